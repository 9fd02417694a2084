#!/usr/bin/env bash
# Sets up, builds and runs every test: the suite, the same suite in the AddressSanitizer and
# UndefinedBehaviorSanitizer build, the monkey against that build, and each fuzz harness for 30 s.
# With an argument, one part alone: default (the suite), sanitize, monkey or fuzz.
set -eu
cd "$(dirname "$0")/.."
part=${1:-all}

suite() {
    bash tools/setup.sh
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j"$(nproc)"
    ctest --preset "$1" -j"$(nproc)"
}

case "$part" in
  default | sanitize) suite "$part" ;;
  monkey) python3 tools/monkey.py ;;
  fuzz) bash tools/fuzz.sh ;;
  all)
    suite default
    suite sanitize
    python3 tools/monkey.py
    bash tools/fuzz.sh
    ;;
  *) echo "usage: $0 [default|sanitize|monkey|fuzz]" >&2; exit 2 ;;
esac
