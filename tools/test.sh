#!/usr/bin/env bash
# Sets up, builds and runs every test: the checks of the tree's layout (the format and the layers),
# the suite, the same suite built by clang with every warning an error, the suite in the
# AddressSanitizer and UndefinedBehaviorSanitizer build, the monkey against that build, and each
# fuzz harness for 30 s. With an argument, one part alone: checks, default (the suite), clang,
# sanitize, monkey or fuzz.
set -eu
cd "$(dirname "$0")/.."
part=${1:-all}

suite() {
    bash tools/setup.sh test
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j"$(nproc)"
    ctest --preset "$1" -j"$(nproc)"
}

checks() {
    bash tools/setup.sh test
    bash tools/check_format.sh
    python3 tools/check_layers.py
}

case "$part" in
  checks) checks ;;
  default | clang | sanitize) suite "$part" ;;
  monkey) bash tools/setup.sh test && python3 tools/monkey.py ;;
  fuzz) bash tools/setup.sh test && bash tools/fuzz.sh ;;
  all)
    checks
    suite default
    suite clang
    suite sanitize
    python3 tools/monkey.py
    bash tools/fuzz.sh
    ;;
  *) echo "usage: $0 [checks|default|clang|sanitize|monkey|fuzz]" >&2; exit 2 ;;
esac
