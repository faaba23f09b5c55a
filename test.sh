#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds the suite with
# warnings as errors and runs every test.
# Arguments go to the test run (ctest -R name, ...).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/check-format.sh"
"$top/scripts/build.sh" -DSUITE_WERROR=ON
cd "${BUILD_DIR:-$top/build}"
ctest --output-on-failure -j "$(nproc)" "$@"
