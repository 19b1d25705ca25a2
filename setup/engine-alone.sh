#!/usr/bin/env bash
# Set-up, then builds engine/ as a project of its own, without the game,
# and runs the engine's tests in that build (build/engine-alone). Fails when
# the engine names the game, includes a file outside engine/, links a game
# target, or a test fails.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
./setup/setup.sh
jobs="${JOBS:-$(nproc)}"
# The game's names belong to its host, which hands them to the engine.
if grep -rniE 'cleavix|brenvik' engine/; then
  echo "engine-alone: the engine names the game (above)" >&2
  exit 1
fi
# No build type: no optimisation and no debug info, the quickest build.
cmake -S engine -B build/engine-alone -G Ninja -DCMAKE_BUILD_TYPE= \
  -DENGINE_TEST_LIST="$top/tests/EngineTests.cmake" >/dev/null
cmake --build build/engine-alone -j "$jobs"
ctest --test-dir build/engine-alone -j "$jobs" --output-on-failure --no-tests=error --timeout 300
