# Build policy shared by every target of the suite, attached through an
# INTERFACE target so that it is linked for real, not set globally.
add_library(suite_settings INTERFACE)
target_compile_options(suite_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)

option(SUITE_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(SUITE_SANITIZE)
  target_compile_options(suite_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(suite_settings INTERFACE -fsanitize=address,undefined)
endif()
