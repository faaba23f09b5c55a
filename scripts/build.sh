#!/usr/bin/env bash
# Configures and builds the suite into ./build (or $BUILD_DIR) with Ninja and
# warnings as errors. Arguments are passed to the configure step
# (-DSUITE_SANITIZE=ON, ...); a target to build alone may be given in
# $BUILD_TARGET, the number of compile jobs in $CMAKE_BUILD_PARALLEL_LEVEL
# (all cores unless given).
# ./run.sh and ./test.sh share one configuration of ./build, so that one
# never rebuilds what the other built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_WERROR=ON "$@")
cache=$build/CMakeCache.txt

# The value a configured build folder holds for NAME, empty when none.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }

# True when the build folder is configured for Ninja with every value of the
# arguments (-DNAME=VALUE or -DNAME:TYPE=VALUE): a configure step takes
# seconds, and the build configures again by itself when a CMakeLists.txt
# changes.
configured() {
  local arg
  [ -f "$cache" ] && [ -f "$build/build.ninja" ] && [ "$(cached CMAKE_GENERATOR)" = Ninja ] || return 1
  for arg in "${args[@]}"; do
    [[ $arg =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || continue
    [ "$(cached "${BASH_REMATCH[1]}")" = "${BASH_REMATCH[3]}" ] || return 1
  done
}

if ! configured; then
  # A folder configured earlier for another generator (make) cannot be
  # configured for Ninja in place: its cache and CMake's own files go, the
  # rest is overwritten by the new build.
  if [ -f "$cache" ] && [ "$(cached CMAKE_GENERATOR)" != Ninja ]; then
    echo "build.sh: $build was configured for $(cached CMAKE_GENERATOR); configuring it anew for Ninja"
    rm -rf "$cache" "$build/CMakeFiles"
  fi
  cmake -S "$top" -B "$build" "${args[@]}" >/dev/null
fi
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
