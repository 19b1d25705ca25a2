#!/usr/bin/env bash
# Builds the asan preset (AddressSanitizer with its leak checker, and
# UndefinedBehaviorSanitizer) and runs every test under it. Leak checks are
# on for every test process except those that start the Java machine, which
# switch them off themselves (engine/jni/JavaVirtualMachine.cpp says why).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$top"
jobs="$(nproc)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
