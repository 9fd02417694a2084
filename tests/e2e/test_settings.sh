#!/usr/bin/env bash
# The operator's settings survive on the headless screen: a file saved in one run is opened in the
# next, one more switch changed and saved, and the file differs in that line only; a file edited
# by hand keeps its values through Open and Save; and every question comes where something would
# otherwise be lost, with the answer doing what it says.
. "$(dirname "$0")/common.sh"
DIR=$(realpath "$WORK")
cp "$KIV" "$DIR/kivconfig"
PROGRAM="$DIR/kivconfig"
CFG="$DIR/rez-configuration"
tabs() { printf ' Tab%.0s' $(seq "$1"); }

# --- the round trip ---------------------------------------------------------------------------------
# Configuration > 1 opens on "Enable Birth Check"; SAVE is the 21st tab stop (greyed boxes take none).
KIV=$PROGRAM run_headless "$(cat <<EOF
key Return
key alt+f n
key Return
key alt+c 1
key space
key Tab space
key$(tabs 19) Return
key alt+f s
key alt+F4
EOF
)"
check "the first run saves and quits without a question (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
cp "$CFG" first.cfg

# The next run opens it, ticks "Fix Invalid Phone#" too and saves: no question, as it read the file.
KIV=$PROGRAM run_headless "$(cat <<EOF
key Return
key alt+f o
type $CFG
key Return
key alt+c 1
key Tab Tab space
key$(tabs 18) Return
key alt+f s
key alt+F4
EOF
)"
check "the second run saves and quits without a question (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
expected_file "$CFG" "$PROGRAM" EnableBrthCheck=YES LookInPhoneCan4BadNumbers=YES DeBotchPhoneNum=YES > expected.cfg
check "the file holds the settings of both runs" same_file expected.cfg "$CFG"
changed=$(diff <(tr -d '\r' < first.cfg) <(tr -d '\r' < "$CFG") | grep -c '^[<>]')
check "it differs from the first file in one line only ($changed lines)" test "$changed" -eq 2

# --- a file edited by hand -------------------------------------------------------------------------
printf '%s\n' '; edited by hand' '' 'EnableBrthCheck = yes' 'DateFormat = DD.MM.YYYY' \
    'MenuToCallWhenQuit = Goodbye  menu' 'LoGroup=12' 'MaxBrthTries = lots' > hand.cfg
cp hand.cfg hand.before
run_headless "$(cat <<EOF
key Return
key alt+f o
type $DIR/hand.cfg
key Return
shot not-taken.png
key Return
shot taken.png
key alt+f s
key alt+F4
EOF
)"
check "Open, the report of the line not taken, Save, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "the report comes, and Enter closes it" bash -c 'test -s not-taken.png && ! cmp -s not-taken.png taken.png'
check "the hand-edited values survive byte for byte" \
    grep -q $'^DateFormat                         =DD.MM.YYYY\r$' hand.cfg
check "blanks inside a value too" grep -q $'^MenuToCallWhenQuit                 =Goodbye  menu\r$' hand.cfg
check "a group table value too" grep -q $'^LoGroup                            =12\r$' hand.cfg
check "the settings read are written back as they stood" grep -q $'^EnableBrthCheck                    =yes\r$' hand.cfg
check "the value that could not be taken is the record's" grep -q $'^MaxBrthTries                       =0\r$' hand.cfg
check "a whole configuration file, and the comment and blank line before their key" \
    test "$(wc -l < hand.cfg)" -eq 153 -a "$(sed -n 6,8p hand.cfg | tr -d '\r')" = "$(printf '; edited by hand\n\nEnableBrthCheck                    =yes')"

# The report of the line not taken fits the smallest screen: at 640 x 480 it comes, Esc closes it,
# and Save writes what it writes at any size.
cp hand.before small.cfg
PM_SCREEN=640x480 run_headless "$(cat <<EOF
key Return
key alt+f o
type $DIR/small.cfg
key Return
shot small-report.png
key Escape
shot small-closed.png
key alt+f s
key alt+F4
EOF
)"
check "at 640 x 480: Open, the report, Esc, Save, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "at 640 x 480 the report comes, and Esc closes it" \
    bash -c 'test -s small-report.png && ! cmp -s small-report.png small-closed.png'
check "at 640 x 480 Save writes the same file" cmp -s <(tail -n +2 hand.cfg) <(tail -n +2 small.cfg)

# --- the questions -------------------------------------------------------------------------------
# Open of a text file, then Save: asked, and No (the default) leaves the file byte for byte.
printf 'my notes\r\nabout the board\r\n' > notes.txt
cp notes.txt notes.before
run_headless "$(printf 'key Return\nkey alt+f o\ntype %s\nkey Return\nkey alt+f s\nkey Return\nkey alt+F4' "$DIR/notes.txt")"
check "a text file, Save, No, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "No leaves the text file as it was" cmp -s notes.txt notes.before

# File > New on a configuration that this run did not read, then Save: asked, No keeps it.
cp first.cfg other.cfg
run_headless "$(printf 'key Return\nkey alt+f n\ntype %s\nkey Return\nkey alt+f s\nkey Return\nkey alt+F4' "$DIR/other.cfg")"
check "New on a configuration, Save, No, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "No leaves the configuration as it was" cmp -s other.cfg first.cfg

# A change, then Alt+F4: Cancel goes back (a Save afterwards shows the program went on), then
# Alt+F4 quits without a question, everything being saved.
rm -f "$CFG"
KIV=$PROGRAM run_headless "$(cat <<EOF
key Return
key alt+f n
key Return
key alt+c 1
key space
key$(tabs 20) Return
key alt+F4
key Tab Tab Return
key alt+f s
key alt+F4
EOF
)"
check "Cancel, then Save, then quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "the program went on after Cancel and saved" grep -q $'^EnableBrthCheck                    =YES\r$' "$CFG"

# No quits without writing; Yes writes, here after the new-file dialog, as no path was chosen.
run_headless "$(printf 'key Return\nkey alt+c 1\nkey space\nkey%s Return\nkey alt+F4\nkey Tab Return' "$(tabs 20)")"
check "a change, Alt+F4, No: quits (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
run_headless "$(printf 'key Return\nkey alt+c 1\nkey space\nkey%s Return\nkey alt+F4\nkey Return\ntype %s\nkey Return' \
    "$(tabs 20)" "$DIR/asked.cfg")"
check "a change, Alt+F4, Yes, a path: quits (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
check "Yes wrote the change" grep -q $'^EnableBrthCheck                    =YES\r$' asked.cfg

finish
