#!/usr/bin/env bash
# Set-up, build, then start the game in a window.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
./setup/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target cleavix
exec ./build/default/desktop/cleavix "$@"
