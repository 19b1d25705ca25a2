#!/bin/sh
# Runs every benchmark of a build and prints one table: figure, value, goal,
# met or not. Usage: bench/run-all.sh [build folder] (default build/default).
# Each benchmark measures its figures as ratios against a baseline taken in
# the same run; a missed goal is reported here, never failed: the machines
# are shared and noisy. Progress and each benchmark's own output go to
# standard error.
set -u
build="${1:-build/default}"
if [ ! -d "$build/bench" ]; then
  echo "no benchmarks under $build/bench: build first (cmake --build --preset default)" >&2
  exit 1
fi
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
for program in $(find "$build/bench" -type f -perm -u+x -name '*bench*' | sort); do
  echo "running $(basename "$program")" >&2
  "$program" --benchmark_color=false 2>&2 | tee /dev/stderr | sed -n 's/^.*\(figure	\)/\1/p' >>"$figures" || true
done
awk -F '\t' '
  BEGIN { printf "%-72s %12s %-6s %12s  %s\n", "figure", "value", "unit", "goal", "met"; missed = 0 }
  {
    met = ($5 == "<=") ? ($3 <= $6) : ($3 >= $6)
    if (!met) ++missed
    printf "%-72s %12s %-6s %3s %8s  %s\n", $2, $3, $4, $5, $6, met ? "yes" : "NO"
  }
  END { printf "\n%d of %d figures miss their goal\n", missed, NR }
' "$figures"
