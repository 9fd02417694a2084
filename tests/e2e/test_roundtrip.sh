#!/usr/bin/env bash
# A round trip that loses nothing: a file with every one of its 147 settings set (counts at the
# ends of their ranges, texts as long as they may be, day tables with "=" and blanks in them),
# comments, a key of another program and a stray line, given on the command line. Each of the five
# configuration dialogs opened and left with SAVE untouched, then File > Save: the same bytes. One
# change in each dialog: exactly that line differs.
. "$(dirname "$0")/common.sh"
DIR=$(realpath "$WORK")
CFG="$DIR/board.cfg"
tabs() { printf ' Tab%.0s' $(seq "$1"); }

# The fixture, its first and third lines naming this file and this program, as Save writes them.
fixture() {
    sed -e "1s|.*|; **** Filename was $CFG \r|" -e "3s|.*|;argv[0] = $KIV\r|" \
        "$E2E_DIR/../fixtures/every-setting.cfg"
}
fixture > original.cfg

# The dialogs by the keyboard alone, each ending with SAVE.
basic="key alt+c 1
key$(tabs 20) space"
extended="key alt+c 2
key$(tabs 12) space"
classes="key alt+c 3
key Return"
tables="key alt+c 4
key Return"
everything="key alt+c 5
key alt+s"

# run_road NAME STEPS: the program on a fresh copy of the fixture, the About box and the list of
# lines not taken answered, the steps, File > Save, Alt+F4.
run_road() {
    fixture > "$CFG"
    printf '%s\n' 'key Return' 'key Return' "$2" 'key alt+f s' 'key alt+F4' > script.txt
    PM_DISPLAY=headless PM_SCRIPT=script.txt timeout 30 "$KIV" "$CFG" 2> stderr.txt
    rc=$?
    check "$1: ends normally (got $rc: $(cat stderr.txt))" test "$rc" -eq 0 -a ! -s stderr.txt
}

# with_value KEY VALUE: the fixture with that one line's value changed.
with_value() {
    awk -v key="$1" -v value="$2" 'BEGIN { ORS = "\r\n" }
        { sub(/\r$/, "") }
        index($0, key " ") == 1 && substr($0, 36, 1) == "=" { $0 = substr($0, 1, 36) value; found = 1 }
        { print }
        END { if (!found) { print "no key " key > "/dev/stderr"; exit 1 } }' original.cfg
}

run_road "all five dialogs, SAVE untouched" "$basic
$extended
$classes
$tables
$everything"
check "the same bytes after all five dialogs and Save" same_file original.cfg "$CFG"

# One change in each dialog.
while IFS='|' read -r what steps key value; do
    run_road "$what" "$(printf '%b' "$steps")"
    with_value "$key" "$value" > expected.cfg
    check "$what: exactly the $key line differs" same_file expected.cfg "$CFG"
done <<'EOF'
Configuration > 1, Enable Birth Check ticked|key alt+c 1\nkey space\nkey Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space|EnableBrthCheck|YES
Configuration > 2, the date format's last letter|key alt+c 2\nkey End BackSpace\ntype X\nkey Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space|DateFormat|DD.MM.YYYY hh:mm:sX
Configuration > 3, the local group number|key alt+c 3\ntype 5\nkey Return|LoGroup|5
Configuration > 4, Monday's first table|key alt+c 4\ntype 0900-1700 = LD\nkey Return|Monday1|0900-1700 = LD
Configuration > 5, the log type|key alt+c 5\ntype LogType\nkey Return\ntype 42\nkey Return\nkey alt+s|LogType|42
EOF

finish
