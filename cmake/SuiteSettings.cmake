# Build policy shared by every target of the suite, attached through an
# INTERFACE target so that it is linked for real, not set globally.
add_library(suite_settings INTERFACE)
target_compile_options(suite_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)

# The test command builds with this on, so a new warning fails the build
# instead of scrolling past.
option(SUITE_WERROR "Treat warnings in the suite's own code as errors" OFF)
if(SUITE_WERROR)
  target_compile_options(suite_settings INTERFACE -Werror)
endif()

option(SUITE_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
set(SUITE_SANITIZER_ENV "")
if(SUITE_SANITIZE)
  # Undefined behaviour stops the test like a memory error does, rather than
  # printing a line that a passing test hides.
  target_compile_options(suite_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    # a target that calls through proxies built at run time sets SUITE_NO_VPTR_CHECK
    $<$<BOOL:$<TARGET_PROPERTY:SUITE_NO_VPTR_CHECK>>:-fno-sanitize=vptr>)
  target_link_options(suite_settings INTERFACE -fsanitize=address,undefined)
  set(SUITE_SANITIZER_ENV
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()
