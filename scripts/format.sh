#!/usr/bin/env bash
# Formats every source in place as .clang-format says.
set -euo pipefail
source "$(dirname "$0")/format-files.sh"
cd "$top"
source_files | xargs -d '\n' "$clang_format" --style=file -i
