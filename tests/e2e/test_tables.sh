#!/usr/bin/env bash
# The call classes and the time tables by the keyboard alone on the headless screen: values typed
# into both grids reach the file that File > Save writes, values that were not touched keep the
# form in which the file held them, SAVE on untouched dialogs changes nothing, and a refused
# number keeps the dialog open for the operator to type it again.
. "$(dirname "$0")/common.sh"
CFG="$WORK/tables.cfg"
tabs() { printf ' Tab%.0s' $(seq "$1"); }
line() {  # line KEY VALUE: the file holds that line
    grep -q "^$(printf '%-35s=%s' "$1" "$2")"$'\r$' "$CFG"
}

printf 'LoGroup = +007\r\nMonday1 = 0800-1700\r\n' > "$CFG"

# LDTimeDay is the 21st field of the call classes, Wednesday's second table the 6th of the times.
run_headless "$(cat <<EOF
key Return
key alt+f o
type $CFG
key Return
key alt+c 3
key$(tabs 20)
type 120
key Return
key alt+c 4
key$(tabs 5)
type 0900-1000
key Return
key alt+f s
key alt+F4
EOF
)"
check "typed into both grids, saved, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "the call class's number is written" line LDTimeDay 120
check "the day table is written" line Wednesday2 0900-1000
check "a number not touched keeps its form" line LoGroup +007
check "a table not touched stays" line Monday1 0800-1700
check "the whole file is written" test "$(wc -l < "$CFG")" -eq 151
cp "$CFG" first.cfg

run_headless "$(printf 'key Return\nkey alt+f o\ntype %s\nkey Return\nkey alt+c 3\nkey Return\nkey alt+c 4\nkey Return\nkey alt+f s\nkey alt+F4' "$CFG")"
check "SAVE on both untouched, saved, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "the file is as it was, byte for byte" same_file first.cfg "$CFG"

# The first field opens selected: "12a" replaces LoGroup's value, is refused, and stays selected.
run_headless "$(printf 'key Return\nkey alt+f o\ntype %s\nkey Return\nkey alt+c 3\ntype 12a\nkey Return\nkey Return\ntype 8\nkey Return\nkey alt+f s\nkey alt+F4' "$CFG")"
check "a refused number typed again, saved, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "the number typed again is written" line LoGroup 8
check "the other values stay" line LDTimeDay 120

finish
