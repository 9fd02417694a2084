#!/usr/bin/env bash
# Configuration > 5 All Settings on the headless screen: settings that no other dialog has are found
# by typing part of their keys, edited and saved into the file; Esc drops an edit; and a file's
# settings looked through and left as they were leave nothing to save.
. "$(dirname "$0")/common.sh"
DIR=$(realpath "$WORK")
cp "$KIV" "$DIR/kivconfig"
PROGRAM="$DIR/kivconfig"
CFG="$DIR/rez-configuration"

# Two edits and SAVE, then File > New (the proposal beside the program) and File > Save.
KIV=$PROGRAM run_headless "$(cat <<EOF
key Return
key alt+c 5
type logtype
key Return
type 3
key Return
type menutocallwhenquit
key Return
type Goodbye menu
key Return
key alt+s
key alt+f n
key Return
key alt+f s
key alt+F4
EOF
)"
check "All Settings, two edits, SAVE, New, Save, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
expected_file "$CFG" "$PROGRAM" LogType=3 > expected.cfg
sed -i 's/^\(MenuToCallWhenQuit *=\)\r$/\1Goodbye menu\r/' expected.cfg
check "the file holds both values and nothing else changed" same_file expected.cfg "$CFG"

# An edit, then Esc: the file saved is the start-up one.
rm -f "$CFG"
KIV=$PROGRAM run_headless "$(cat <<EOF
key Return
key alt+c 5
type brtht
key Return
type 9
key Return
key Escape
key alt+f n
key Return
key alt+f s
key alt+F4
EOF
)"
check "All Settings, an edit, Esc, New, Save, quit (got $rc: $err)" test "$rc" -eq 0 -a -z "$err"
expected_file "$CFG" "$PROGRAM" > expected.cfg
check "Esc dropped the edit" same_file expected.cfg "$CFG"

# A file edited by hand, opened; OK on values as they stand and SAVE: Alt+F4 quits without asking
# whether to save, and the file is as it was.
printf '%s\r\n' 'EnableBrthCheck = yes' 'DateFormat =   DD.MM.YYYY' 'LoGroup=12' > hand.cfg
cp hand.cfg hand.before
run_headless "$(cat <<EOF
key Return
key alt+f o
type $DIR/hand.cfg
key Return
key alt+c 5
type enablebrth
key Return Return
type dateformat
key Return Return
type logroup
key Return Return
key alt+s
key alt+F4
EOF
)"
check "Open, All Settings, OK on three values, SAVE, quit without a question (got $rc: $err)" \
    test "$rc" -eq 0 -a -z "$err"
check "the file is as it was" cmp -s hand.cfg hand.before

finish
