#!/usr/bin/env bash
# What a second ./run.sh does before it starts the first program, with
# nothing to install and nothing to compile: the package check and the build
# of the programs (the target suite_programs), in rounds, each printed, then
# their median. The program's own start to its window is bench_launcher's.
#
#   bench/build/run_again.sh [--runs N]   (5 when not given)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=5
[ "${1:-}" = --runs ] && runs=${2:?}
"$top/scripts/install-deps.sh" >/dev/null
BUILD_TARGET=suite_programs "$top/scripts/build.sh" >/dev/null
times=()
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s%N)
  "$top/scripts/install-deps.sh" >/dev/null
  check=$(date +%s%N)
  BUILD_TARGET=suite_programs "$top/scripts/build.sh" >/dev/null
  end=$(date +%s%N)
  printf 'round %d: package check %d ms, build %d ms, together %d ms\n' "$i" \
    $(((check - start) / 1000000)) $(((end - check) / 1000000)) $(((end - start) / 1000000))
  times+=($(((end - start) / 1000000)))
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {printf "median: %d ms\n", a[int((NR + 1) / 2)]}'
