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
if(SUITE_SANITIZE)
  target_compile_options(suite_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(suite_settings INTERFACE -fsanitize=address,undefined)
endif()
