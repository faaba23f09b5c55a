#!/usr/bin/env bash
# Fails, listing the files, when a source differs from what .clang-format makes of it.
set -euo pipefail
source "$(dirname "$0")/format-files.sh"
cd "$top"
report=$(source_files | xargs -d '\n' "$clang_format" --style=file --dry-run --Werror 2>&1) && exit 0
differ=$(grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u || true)
if [ -z "$differ" ]; then
  # clang-format failed for another reason: show what it said.
  echo "$report" >&2
  exit 2
fi
echo "These files are not formatted as .clang-format says (scripts/format.sh formats them):" >&2
sed 's/^/  /' <<<"$differ" >&2
exit 1
