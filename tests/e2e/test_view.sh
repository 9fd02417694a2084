#!/usr/bin/env bash
# The text view end to end on the headless screen: Help > Instructions with and without
# kiv-help.doc, File > Open through the file dialog by keyboard, then File > Save, which asks
# before it writes the configuration over the text file that was opened, and Yes writes it; the
# view of a file that Save wrote showing what is in it now; and Kiv-Control's and Group Control's
# items.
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

# After Save, a view of the file saved shows what is in it now: a configuration opened, a box of the
# basic dialog ticked (SAVE is its 21st tab stop), then File > Save shows the screen that opening the
# saved file in a new run shows.
tabs() { printf ' Tab%.0s' $(seq "$1"); }
expected_file "$WORK/board.cfg" "$KIV" > board.cfg
run_headless "$(printf 'key Return\nkey alt+f o\ntype board.cfg\nkey Return\nshot unsaved.png\nkey alt+c 1\nkey space\nkey%s Return\nkey alt+f s\nshot saved.png\nkey alt+F4' "$(tabs 20)")"
check "Open, a change, Save, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "Save wrote the change" grep -q $'^EnableBrthCheck                    =YES\r$' board.cfg
run_headless $'key Return\nkey alt+f o\ntype board.cfg\nkey Return\nshot reopened.png\nkey alt+F4'
check "the saved file opened anew ends normally (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
# The title bar differs: it says "(saved)" after a save. The rest of the screen is compared.
below_title() {
    local size w h
    size=$(python3 "$E2E_DIR/png.py" size "$1") || return 1
    w=${size%%x*} h=${size#*x} h=${h%% *}
    python3 "$E2E_DIR/png.py" area "$1" 0 30 "$w" $((h - 30))
}
same_below_title() { [ "$(below_title "$1")" = "$(below_title "$2")" ]; }
check "after Save the view shows the file as saved" same_below_title saved.png reopened.png
check "and no longer as it was" bash -c 'test -s unsaved.png && ! cmp -s unsaved.png saved.png'
check "the view itself changed" test "$(below_title unsaved.png)" != "$(below_title saved.png)"

# Kiv-Control > View KIV Log by keyboard: the log shows (the same screen as File > Open of it gives)
# and File > Save still writes the file named at start; the log is never written.
for i in $(seq 1 50); do printf 'call-back %d verified\r\n' "$i"; done > kiv.log
cp kiv.log kiv.log.before
# The file named at start is a configuration file, so that nothing about its settings is asked.
expected_file /elsewhere/kiv.cfg "$KIV" > target.cfg  # an earlier configuration
printf 'key Return\nkey alt+k v\ntype kiv.log\nkey Return\nshot log.png\nkey alt+f s\nkey alt+F4\n' > script.txt
PM_DISPLAY=headless PM_SCRIPT=script.txt timeout 30 "$KIV" target.cfg 2> stderr.txt
rc=$?
check "View KIV Log, then Save, ends normally (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
check "the log is never written" cmp -s kiv.log kiv.log.before
expected_file "$WORK/target.cfg" "$KIV" > expected.cfg
check "Save wrote the file named at start" same_file expected.cfg target.cfg
run_headless $'key Return\nkey alt+f o\ntype kiv.log\nkey Return\nshot opened-log.png\nkey alt+F4'
check "the log shows as File > Open shows it (the title names the file that Save writes)" \
    same_below_title log.png opened-log.png

# The items that this version does not carry out answer with a message box (the screen changes)
# that Enter dismisses (the screen is as before).
run_headless $'key Return\nshot plain.png\nkey alt+g 1\nshot g1.png\nkey Return\nshot after-g1.png
key alt+g 2\nshot g2.png\nkey Return\nkey alt+k s\nshot stats.png\nkey Return\nshot after.png\nkey alt+F4'
check "Groups to Upgrade, Groups Not To Upgrade and Statistics, each answered, end normally (got $rc: $err)" \
    test "$rc" -eq 0 -a -z "$err"
for shot in g1 g2 stats; do
    check "$shot: a message comes" bash -c 'test -s "$1" -a -s plain.png && ! cmp -s plain.png "$1"' _ $shot.png
done
check "Enter dismisses it" bash -c 'cmp -s plain.png after-g1.png && cmp -s plain.png after.png'

# A file of 128 MB of empty lines that 120 MB of address space cannot hold: refused like a file that
# cannot be read, and the configuration then goes to the file chosen before. In 260 MB (the
# program, the text, a quarter more for its 134 million lines, and room to spare) it is shown. A
# program built with AddressSanitizer needs far more address space than any such limit, so it is
# not run under one.
if ldd "$KIV" | grep -q libasan; then
    echo "skipped: loading under a memory limit, as AddressSanitizer takes all address space"
else
    DIR=$(realpath "$WORK")
    cp "$KIV" "$DIR/kivconfig"
    head -c $((128 << 20)) /dev/zero | tr '\0' '\n' > empty-lines.txt
    open_big=$'key Return\nkey alt+f n\nkey Return\nkey alt+f o\ntype '"$DIR"$'/empty-lines.txt\nkey Return'
    rm -f rez-configuration
    printf '%s\n' "$open_big"$'\nshot refused.png\nkey Return\nkey alt+f s\nkey alt+F4' > script.txt
    PM_DISPLAY=headless PM_SCRIPT=script.txt prlimit --as=$((120 << 20)) "$DIR/kivconfig" 2> stderr.txt
    rc=$?
    check "a file too large for the memory left is refused, and the program goes on (got $rc)" test "$rc" -eq 0
    check "the configuration went to the file chosen with New" \
        test "$(head -n 1 rez-configuration 2>/dev/null)" = $'; **** Filename was '"$DIR"$'/rez-configuration \r'
    check "the refused file is untouched" test "$(tr -d '\n' < empty-lines.txt | wc -c)" -eq 0
    printf '%s\n' "$open_big"$'\nkey ctrl+End\nshot shown.png\nkey alt+F4' > script.txt
    PM_DISPLAY=headless PM_SCRIPT=script.txt prlimit --as=$((260 << 20)) "$DIR/kivconfig" 2> stderr.txt
    rc=$?
    check "in 260 MB it is shown (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
    rm -f empty-lines.txt
fi

finish
