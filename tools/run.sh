#!/usr/bin/env bash
# Sets up, builds and starts kivconfig in a desktop window (arguments go to the program).
set -eu
cd "$(dirname "$0")/.."
bash tools/setup.sh run
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target kivconfig
exec build/kivconfig "$@"
