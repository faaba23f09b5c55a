#!/usr/bin/env bash
# Installs what is missing, builds the programs and their files (not the
# tests and benchmarks) and starts the suite.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
BUILD_TARGET=suite_programs "$top/scripts/build.sh"
bin="${BUILD_DIR:-$top/build}/bin"
for first in RKAINIT RKAGATE RKAMENU; do
  if [ -x "$bin/$first" ]; then
    exec "$bin/$first"
  fi
done
echo "The start programs are not built yet; the programs built so far are in $bin:"
ls "$bin"
