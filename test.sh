#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds the suite with
# warnings as errors and runs every test; then builds the tests that do not
# start the spreadsheet engine with the address and undefined-behaviour
# sanitizers into ./build-asan and runs them there.
# Arguments go to the first test run (ctest -R name, ...).
# Every stage runs even when an earlier one failed; the command fails at the
# end, naming the stages that failed.
set -uo pipefail
top=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$top/build}
asan=${ASAN_BUILD_DIR:-$top/build-asan}

# Without the packages nothing below can run.
"$top/scripts/install-deps.sh" || exit

failed=()
# stage NAME COMMAND...: runs the command and notes NAME when it fails.
stage() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    echo "== $name: FAILED"
    failed+=("$name")
    return 1
  fi
}
# skip NAME BECAUSE: a stage that cannot run counts as failed.
skip() {
  echo "== $1: not run, $2"
  failed+=("$1")
}

stage "format check" "$top/scripts/check-format.sh"
if stage "build" "$top/scripts/build.sh"; then
  stage "tests" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
else
  skip "tests" "the build failed"
fi
# Unoptimised: it builds in half the time an optimised build takes.
if stage "sanitizer build" env BUILD_DIR="$asan" BUILD_TARGET=suite_tests_without_engine \
  "$top/scripts/build.sh" -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_BUILD_BENCH=OFF; then
  stage "sanitizer tests" ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" -LE engine
else
  skip "sanitizer tests" "the sanitizer build failed"
fi

if [ ${#failed[@]} -gt 0 ]; then
  printf -v list '%s, ' "${failed[@]}"
  echo "test.sh: FAILED stages: ${list%, }"
  exit 1
fi
echo "test.sh: every stage passed"
