#!/usr/bin/env bash
# Configures and builds the suite into ./build (or $BUILD_DIR), with warnings
# as errors. Arguments are passed to the configure step (-DSUITE_SANITIZE=ON,
# ...); a target to build alone may be given in $BUILD_TARGET, the number of
# compile jobs in $CMAKE_BUILD_PARALLEL_LEVEL (all cores unless given).
# ./run.sh and ./test.sh share one configuration of ./build, so that one
# never rebuilds what the other built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_WERROR=ON "$@")

# True when the build folder is configured with every value of the arguments
# (-DNAME=VALUE or -DNAME:TYPE=VALUE): a configure step takes seconds, and the
# build configures again by itself when a CMakeLists.txt changes.
configured() {
  local cache=$build/CMakeCache.txt arg
  [ -f "$cache" ] && [ -f "$build/Makefile" ] || return 1
  for arg in "${args[@]}"; do
    [[ $arg =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || return 1
    [ "$(sed -n "s/^${BASH_REMATCH[1]}:[A-Z]*=//p" "$cache")" = "${BASH_REMATCH[3]}" ] || return 1
  done
}

configured || cmake -S "$top" -B "$build" "${args[@]}" >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
