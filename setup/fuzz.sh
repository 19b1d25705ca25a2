#!/usr/bin/env bash
# Builds the fuzz preset whole, then runs every libFuzzer target in fuzz/
# for SECONDS each (30 unless given), seeded with its committed corpus
# (fuzz/<target>/corpus) and the files that fuzz/<target>/seeds names (globs
# from the top folder). Any crash, leak, time-out or sanitizer report fails
# the run; the input that caused it is kept in build/fuzz/<target>-artifacts.
#   ./setup/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
shopt -s globstar nullglob
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
seconds="${1:-30}"
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in fuzz/*/; do
    [ -e "$folder/CMakeLists.txt" ] && targets+=("$(basename "$folder")")
  done
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=()
for target in "${targets[@]}"; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  [ -d "fuzz/$target/corpus" ] && cp -r "fuzz/$target/corpus/." "$corpus/"
  if [ -f "fuzz/$target/seeds" ]; then
    while read -r pattern; do
      [ -z "$pattern" ] || [ "${pattern#\#}" != "$pattern" ] && continue
      for seed in $pattern; do cp "$seed" "$corpus/"; done
    done <"fuzz/$target/seeds"
  fi
  artifacts="build/fuzz/$target-artifacts"
  mkdir -p "$artifacts"
  echo "== fuzz $target: ${seconds} s from $(ls "$corpus" | wc -l) seeds"
  if ! "build/fuzz/fuzz/$target/${target}_fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    failed+=("$target")
  else
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "$work/$target.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs in build/fuzz/<target>-artifacts)"
  exit 1
fi
