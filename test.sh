#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds the suite with
# warnings as errors and runs every test; then builds the tests that do not
# start the spreadsheet engine with the address and undefined-behaviour
# sanitizers into ./build-asan and runs them there.
# Arguments go to the first test run (ctest -R name, ...).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/check-format.sh"
"$top/scripts/build.sh" -DSUITE_WERROR=ON
(cd "${BUILD_DIR:-$top/build}" && ctest --output-on-failure -j "$(nproc)" "$@")
# Unoptimised: it builds in half the time an optimised build takes.
asan=${ASAN_BUILD_DIR:-$top/build-asan}
BUILD_DIR=$asan BUILD_TARGET=suite_tests_without_engine "$top/scripts/build.sh" \
  -DCMAKE_BUILD_TYPE=Debug -DSUITE_WERROR=ON -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCH=OFF
(cd "$asan" && ctest --output-on-failure -j "$(nproc)" -LE engine)
