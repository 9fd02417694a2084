#!/usr/bin/env bash
# The program's own windows on an X server without a window manager (a kiosk session, a shared
# X server): menus show above the main window, dialogs and message boxes above their owner with
# the keyboard, the keyboard goes back to the owner when they close, Alt+F4 ends the program.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
xvfb_private_session || exit 1
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"

keys() {
    xdotool key --delay 60 "$@" 2>/dev/null
    sleep 0.4
}
tabs() { printf 'Tab %.0s' $(seq "$1"); }

# on_top ID: the window is shown and no other shown window lies above it.
on_top() {
    local w
    for w in $(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+'); do
        xwininfo -id "$w" | grep -q IsViewable || continue
        [ $((w)) -eq $(($1)) ]
        return
    done
    return 1
}
has_keyboard() { [ $(($(xdotool getwindowfocus 2>/dev/null || echo 0))) -eq $(($1)) ]; }
# menu: the program's shown pull-down: a viewable window that the window manager would not take.
menu() {
    local w
    for w in $(xdotool search --onlyvisible --class kivconfig 2>/dev/null); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && { echo "$w"; return 0; }
    done
    return 1
}
gone() {
    local i
    for ((i = 0; i < 50; i++)); do
        xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
        sleep 0.1
    done
    return 1
}

xvfb_start 1280x1024 || exit 1
check "no window manager runs" sh -c '! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
env -u PM_DISPLAY -u PM_SCRIPT timeout 60 "$DIR/kivconfig" 2> stderr.txt &
pid=$!
about=$(timeout 20 xdotool search --sync --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
check "the About box shows" test -n "$about"
sleep 0.5
check "the About box has the keyboard" has_keyboard "${about:-0}"
keys Return
main=$(xvfb_wait_window 'KiV Configurator ver \.170a' 10 "$about")
check "the main window has the keyboard once the About box is gone" has_keyboard "${main:-0}"

# File by mouse: the pull-down above the main window; Esc twice leaves the menu.
xdotool mousemove 20 10 click 1
sleep 0.5
m=$(menu)
check "File by mouse shows its pull-down" test -n "$m"
check "above the main window" on_top "${m:-0}"
keys Escape Escape
# File by Alt+F, then New: its dialog above the main window, with the keyboard.
keys alt+f
m=$(menu)
check "Alt+F shows File's pull-down above the main window" on_top "${m:-0}"
keys n
box=$(xdotool search --onlyvisible --class kivconfig 2>/dev/null | grep -v "^$main$" | head -n 1)
check "File > New shows its dialog above the main window" on_top "${box:-0}"
check "with the keyboard" has_keyboard "${box:-0}"
keys Return
check "OK closes it" gone "${box:-0}"
check "and the main window has the keyboard again" has_keyboard "${main:-0}"

# The keyboard road of the basic dialog.
keys alt+c 1
dialog=$(xvfb_wait_window 'Basic Configuration' 10)
check "the basic dialog shows above the main window" on_top "${dialog:-0}"
check "with the keyboard" has_keyboard "${dialog:-0}"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
xdotool type 7
sleep 0.3
keys $(tabs 7) space     # "Enable Birth Check"
keys $(tabs 2) space     # "Fix Invalid Phone#"
keys $(tabs 6) space     # "Allow Escape", unchecked
keys $(tabs 12) Return   # SAVE
check "SAVE closes the dialog" gone "${dialog:-0}"
check "and the main window has the keyboard again" has_keyboard "${main:-0}"

# Alt+F4 with unsaved changes asks first; Yes saves and ends the program.
keys alt+F4
box=$(xdotool search --onlyvisible --class kivconfig 2>/dev/null | grep -v "^$main$" | head -n 1)
check "Alt+F4 asks in a message box above the main window" on_top "${box:-0}"
check "which has the keyboard" has_keyboard "${box:-0}"
keys Return
xvfb_wait_program
check "Yes ends it with status 0 (got $rc)" test "$rc" -eq 0
check "nothing on stderr ($(cat stderr.txt))" test ! -s stderr.txt
expected_file "$DIR/rez-configuration" "$DIR/kivconfig" \
    EnableBrthCheck=YES MaxBrthTries=7 DeBotchPhoneNum=YES DoNotAllowEscape=YES > expected.cfg
check "the file holds exactly the road's changes" same_file expected.cfg "$DIR/rez-configuration"
finish
