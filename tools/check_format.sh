#!/usr/bin/env bash
# Checks that the C++ sources git tracks are laid out as .clang-format says: prints each file that
# is not and fails then. Test fixtures and fuzz inputs are data, not sources. Changes nothing.
set -u
cd "$(dirname "$0")/.."

# Another version lays some lines out differently: the style is measured with clang-format 14.
format=$(command -v clang-format-14 || command -v clang-format) || {
    echo "check_format: clang-format is not installed (tools/setup.sh installs it)" >&2
    exit 2
}

off=$(git ls-files -z -- '*.cpp' '*.h' ':!:tests/fixtures/' ':!:fuzz/corpus/' |
    xargs -0 -r -n 16 -P "$(nproc)" sh -c '
        for f do
            [ -f "$f" ] || continue   # tracked, but moved away in the work tree
            "$0" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"
        done' "$format" | sort)

[ -z "$off" ] && exit 0
echo "$off"
echo "check_format: $(echo "$off" | wc -l) off the layout of .clang-format; $format -i FILE lays a file out" >&2
exit 1
