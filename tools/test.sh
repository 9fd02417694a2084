#!/usr/bin/env bash
# Sets up, builds and runs every test: with "sanitize", in the AddressSanitizer and
# UndefinedBehaviorSanitizer build instead.
set -eu
cd "$(dirname "$0")/.."
preset=${1:-default}
bash tools/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"
