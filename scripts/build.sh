#!/usr/bin/env bash
# Configures and builds the suite into ./build (or $BUILD_DIR).
# Arguments are passed to the configure step (-DSUITE_WERROR=ON, ...); a
# target to build alone may be given in $BUILD_TARGET, the number of compile
# jobs in $CMAKE_BUILD_PARALLEL_LEVEL (all cores unless given).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_WERROR=OFF "$@" >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
