#!/usr/bin/env bash
# The checks that keep the tree in order pass on it, and fail on a scratch copy with a fault
# planted: tools/check_layers.py on an include that closes a cycle between folders,
# tools/check_format.sh on a line laid out off the style.
. "$(dirname "$0")/common.sh"
TOP=$(cd "$E2E_DIR/../.." && pwd)
command -v clang-format-14 >/dev/null || command -v clang-format >/dev/null || {
    echo "clang-format is not installed" >&2
    exit 1
}

# A copy of the tracked tree, as a repository of its own for the format check's file list.
(cd "$TOP" && git ls-files -z | xargs -0 cp --parents -t "$WORK" 2>/dev/null)
git -C "$WORK" init -q && git -C "$WORK" add -A

check "the layers stand in one direction" python3 "$WORK/tools/check_layers.py" "$WORK"
check "the tree is laid out as .clang-format says" bash "$WORK/tools/check_format.sh"

# The drawing code including a control closes the cycle gpi -> controls -> window core -> gpi.
sed -i '0,/#include "/s//#include "controls\/controls.h"\n#include "/' "$WORK/pm/src/gpi/ps.cpp"
python3 "$WORK/tools/check_layers.py" "$WORK" > layers.txt
check "an include that closes a cycle fails the layer check" test $? -eq 1
check "and the check names the cycle and the include" \
    grep -q 'pm/src/gpi -> pm/src/controls: pm/src/gpi/ps.cpp includes pm/src/controls/controls.h' layers.txt

printf 'namespace pm { int  badlyLaidOut ( ) {return 1;} }\n' >> "$WORK/pm/src/look.cpp"
bash "$WORK/tools/check_format.sh" > format.txt 2>&1
check "a line off the style fails the format check" test $? -eq 1
check "and the check names its file, and no other" bash -c '[ "$(grep -c "\.cpp$\|\.h$" format.txt)" = 1 ] && grep -qx pm/src/look.cpp format.txt'

finish
