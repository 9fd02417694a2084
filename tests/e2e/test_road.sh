#!/usr/bin/env bash
# The operator's typical road on the headless screen, by the keyboard alone: File > New accepts
# the proposal beside the program, Configuration > 1 changes a few settings, SAVE, File > Save,
# Alt+F4. The file holds exactly those changes. A second road types its own path, sets the date
# format in the extended dialog and leaves the basic one with Esc: the file holds the start-up
# values and that date format.
. "$(dirname "$0")/common.sh"
DIR=$(realpath "$WORK")

# --- the typical road ---------------------------------------------------------------------------
# The proposal is "rez-configuration" in the program's directory: here, the scratch directory.
cp "$KIV" "$DIR/kivconfig"
tabs() { printf ' Tab%.0s' $(seq "$1"); }
road=$(cat <<EOF
key Return
# File > New; Enter accepts the proposal
key alt+f n
key Return
# Configuration > 1: from "Enable Birth Check", Shift+Tab goes back over the seven spin buttons
# to "Max Birth Tries"
key alt+c 1
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
type 7
# on round to "Enable Birth Check", on to "Fix Invalid Phone#", on to "Allow Escape" (unchecked)
key$(tabs 7) space
key$(tabs 2) space
key$(tabs 6) space
# on to SAVE, past the two greyed boxes
key$(tabs 12) Return
key alt+f s
key alt+F4
EOF
)
KIV="$DIR/kivconfig" run_headless "$road"
check "the road ends with status 0 (got $rc)" test "$rc" -eq 0
check "nothing on stderr ($err)" test -z "$err"
expected_file "$DIR/rez-configuration" "$DIR/kivconfig" \
    EnableBrthCheck=YES MaxBrthTries=7 DeBotchPhoneNum=YES DoNotAllowEscape=YES > expected.cfg
check "the file beside the program holds exactly the changes" same_file expected.cfg rez-configuration

# --- a typed path, the date format set, and the basic dialog left without storing ------------------
mkdir -p "$DIR/out dir"
target="$DIR/out dir/kiv.cfg"
road=$(cat <<EOF
key Return
# File > New: the field has the focus with the proposal selected, so typing replaces it
key alt+f n
type $target
key Return
# Configuration > 2: Date Format typed, Tab on to SAVE, which stores it and closes the dialog
key alt+c 2
type YY-MM-DD
key$(tabs 12) Return
# Configuration > 1: "Enable Birth Check" checked, then Esc
key alt+c 1
key space
key Escape
key alt+f s
key alt+F4
EOF
)
run_headless "$road"
check "the second road ends with status 0 (got $rc)" test "$rc" -eq 0
check "nothing on stderr ($err)" test -z "$err"
expected_file "$target" "$(realpath "$KIV")" DateFormat=YY-MM-DD > expected2.cfg
check "the typed path holds the start-up values and the date format" same_file expected2.cfg "$target"

finish
