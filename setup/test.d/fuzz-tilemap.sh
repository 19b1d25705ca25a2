#!/usr/bin/env bash
# Fuzzes the map reader for 30 seconds, seeded with the map fixtures; any
# crash, leak or sanitizer report fails the run.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target tilemap_fuzzer
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
find tests/tilemap/fixtures tests/stage/fixtures -type f \( -name '*.tmx' -o -name '*.tsx' -o -name '*.tx' \) \
  -exec cp {} "$corpus/" \;
# Reproducers of a failure are kept in the build folder.
artifacts="$top/build/fuzz/tilemap-artifacts"
mkdir -p "$artifacts"
build/fuzz/fuzz/tilemap/tilemap_fuzzer -max_total_time=30 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"
