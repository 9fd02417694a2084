#!/usr/bin/env bash
# The operator's typical road in a real desktop window under Xvfb, driven by xdotool: the About
# box, File > New with the proposal beside the program, Configuration > 1 with a few changes and
# SAVE, File > Save, Alt+F4. The file holds exactly those changes.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
# The desktop's libraries keep memory until the process ends, which LeakSanitizer cannot
# attribute; the headless runs check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb_private_session || exit 1
xvfb_start 1280x1024 || exit 1
# The virtual desktop: one desktop window that is the whole screen the program sees.
export PM_DESKTOP=1024x768
DIR=$(realpath "$WORK")

# keys KEY...: key presses to the program's window, and time for it to answer them.
keys() {
    xdotool key --window "$win" "$@" 2>/dev/null  # Alt+F4's release may find the window gone
    sleep 0.4
}

tabs() { printf 'Tab %.0s' $(seq "$1"); }

# The proposal is "rez-configuration" in the program's directory: here, the scratch directory.
# The desktop window's module goes with the program, as the build has it beside it.
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"
env -u PM_DISPLAY -u PM_SCRIPT timeout 60 "$DIR/kivconfig" 2> stderr.txt &
pid=$!
win=$(xvfb_wait_window 'KiV Configurator ver \.170a' 20)
check "the program's window opens" test -n "$win"
if [ -n "$win" ]; then
    sleep 0.5
    keys Return              # the About box
    keys alt+f n             # File > New
    keys Return              # OK on the proposal
    keys alt+c 1             # Configuration > 1
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
                             # back over the spin buttons to "Max Birth Tries", its text selected
    xdotool type --window "$win" 7
    sleep 0.3
    keys $(tabs 7) space     # "Enable Birth Check"
    keys $(tabs 2) space     # "Fix Invalid Phone#"
    keys $(tabs 6) space     # "Allow Escape", unchecked
    keys $(tabs 12) Return   # SAVE
    keys alt+f s             # File > Save
    keys alt+F4
fi

# The program ends by itself; at most 20 s.
xvfb_wait_program
err=$(cat stderr.txt)
check "Alt+F4 ends it with status 0 (got $rc)" test "$rc" -eq 0
check "nothing on stderr ($err)" test -z "$err"
expected_file "$DIR/rez-configuration" "$DIR/kivconfig" \
    EnableBrthCheck=YES MaxBrthTries=7 DeBotchPhoneNum=YES DoNotAllowEscape=YES > expected.cfg
if ! cmp -s expected.cfg rez-configuration; then
    diff <(tr -d '\r' < expected.cfg) <(tr -d '\r' < rez-configuration 2>/dev/null) | head -20 >&2
fi
check "the file beside the program holds exactly the changes" cmp -s expected.cfg rez-configuration

finish
