#!/usr/bin/env bash
# Shared by check-format.sh and format.sh: picks the clang-format the style is
# fixed for and lists the C++ sources it covers, relative to the top folder.
# Another major version lays some lines out differently, so none is taken in
# its place.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
clang_format=/usr/bin/clang-format-14
if [ ! -x "$clang_format" ]; then
  echo "clang-format 14 is missing ($clang_format); scripts/install-deps.sh installs it." >&2
  exit 2
fi
source_files() {
  (cd "$top" && find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
}
