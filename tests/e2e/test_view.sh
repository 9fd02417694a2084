#!/usr/bin/env bash
# The text view end to end on the headless screen: Help > Instructions with and without
# kiv-help.doc, and File > Open through the file dialog by keyboard, then File > Save, which asks
# before it writes the configuration over the text file that was opened, and Yes writes it.
. "$(dirname "$0")/common.sh"

# Without kiv-help.doc: a message box (Enter dismisses it), and the program goes on.
run_headless $'key Return\nkey alt+h i\nshot missing.png\nkey Return\nkey alt+F4'
check "Instructions without kiv-help.doc end normally (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"

# With it: shown, scrolled, and nothing written anywhere.
for i in $(seq 1 300); do printf 'Instruction %d\r\n' "$i"; done > kiv-help.doc
cp kiv-help.doc kiv-help.before
run_headless $'key Return\nkey alt+h i\nkey Page_Down Down\nshot help.png\nkey alt+f s\nkey Return\nkey alt+F4'
check "Instructions shown, then a refused save, end normally (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "the instructions file is never written" cmp -s kiv-help.doc kiv-help.before

# File > Open by keyboard: the name field has the focus; Enter opens what it holds.
printf 'old notes that will be replaced\n' > notes.txt
run_headless $'key Return\nkey alt+f o\ntype notes.txt\nkey Return\nshot opened.png\nkey alt+f s\nkey Left Return\nkey alt+F4'
check "Open then Save and Yes ends normally (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
first=$(head -n 1 notes.txt)
check "Save wrote over the opened file ($first)" test "$first" = $'; **** Filename was '"$WORK"$'/notes.txt \r'
check "it has the 151 lines of a configuration file" test "$(wc -l < notes.txt)" -eq 151
check "line 3 names the program by its full path" grep -q $'^;argv\\[0\\] = '"$KIV"$'\r$' notes.txt

finish
