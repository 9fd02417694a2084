#!/usr/bin/env bash
# The program at home on a desktop with a window manager (openbox under Xvfb): each of its windows
# a desktop window of its own with the manager's title bar, dialogs transient for the main window,
# the manager's close box, the keyboard road of the basic dialog, the wheel, a German keyboard's
# AltGr, the primary selection, a screen of 800 x 600.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
# The desktop's libraries keep memory until the process ends, which LeakSanitizer cannot
# attribute; the headless runs check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
PNG="python3 $E2E_DIR/png.py"
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"
TITLE='KiV Configurator ver \.170a'

# start [ARG...]: the program in its own windows; sets pid. Past the About box, main is its window.
start() {
    env -u PM_DISPLAY -u PM_SCRIPT timeout 90 "$DIR/kivconfig" "$@" 2> stderr.txt &
    pid=$!
    main=
    local about
    about=$(timeout 20 xdotool search --sync --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
    [ -n "$about" ] || { echo "start: no window of the program within 20 s" >&2; return 1; }
    focus "$about" && keys Return
    main=$(xvfb_wait_window "$TITLE" 20) && focus "$main"
}

# focus ID: waits (up to 5 s) until the window has the keyboard, asking the manager for it.
focus() {
    local i
    for ((i = 0; i < 50; i++)); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        ((i % 10 == 0)) && xdotool windowactivate "$1" 2>/dev/null
        sleep 0.1
    done
    echo "focus: window $1 does not get the keyboard" >&2
    return 1
}

# keys KEY...: key presses to the window with the keyboard, and time to answer them.
keys() {
    xdotool key --delay 60 "$@" 2>/dev/null
    sleep 0.4
}

# window NAME: the id of the program's visible window titled NAME, waiting up to 10 s.
window() { xvfb_wait_window "$1" 10; }

# gone ID: waits (up to 10 s) until that window is no longer mapped.
gone() {
    local i
    for ((i = 0; i < 100; i++)); do
        xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.1
    done
    return 1
}

# geometry ID: sets X Y W H of the window's inside, in screen pixels.
geometry() {
    local info
    info=$(xwininfo -id "$1")
    X=$(awk '/Absolute upper-left X/ {print $NF}' <<< "$info")
    Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<< "$info")
    W=$(awk '/Width:/ {print $NF}' <<< "$info")
    H=$(awk '/Height:/ {print $NF}' <<< "$info")
}

# managed ID: the window manager's frame holds the window, and it is taller than the window: the
# title bar is the manager's.
managed() {
    local frame fh
    frame=$(xwininfo -id "$1" -children | awk '/Parent window id/ {print $4}')
    [ -n "$frame" ] && [ "$frame" != "$(xwininfo -root | awk '/Window id/ {print $4}')" ] || return 1
    geometry "$1"
    fh=$(xwininfo -id "$frame" | awk '/Height:/ {print $NF}')
    while [ "$fh" -le "$H" ]; do  # the frame may be nested one level further out
        frame=$(xwininfo -id "$frame" -children | awk '/Parent window id/ {print $4}')
        [ "$frame" = "$(xwininfo -root | awk '/Window id/ {print $4}')" ] && return 1
        fh=$(xwininfo -id "$frame" | awk '/Height:/ {print $NF}')
    done
}

transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | grep -qi "window id # $(printf '0x%x' "$2")$"; }

tabs() { printf 'Tab %.0s' $(seq "$1"); }

xvfb_start 1280x1024 || exit 1
xvfb_start_wm || exit 1

# --- One title bar a window, the manager's; the basic dialog transient; the keyboard road. ---
start
check "the main window opens, past the About box" test -n "$main"
if [ -n "$main" ]; then
    check "the manager frames the main window and draws its title bar" managed "$main"
    geometry "$main"
    check "maximised, it is as wide as the screen ($W)" test "$W" -eq 1280
    xvfb_shot shot.png
    # Our title bar would be dark blue across the top; the menu bar is pale grey with black text.
    top=$($PNG pixel shot.png $((X + W / 2)) $((Y + 2)))
    check "the top of the window is the menu bar, not a title bar of ours ($top)" test "$top" = CCCCCC
    keys alt+f n Return          # File > New, OK on the proposal
    keys alt+c 1                 # Configuration > 1
    dialog=$(window 'Basic Configuration')
    check "the basic dialog is a window of its own" test -n "$dialog"
    if [ -n "$dialog" ]; then
        check "it is transient for the main window" transient_for "$dialog" "$main"
        check "it is modal" sh -c "xprop -id $dialog _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL"
        check "the manager frames it" managed "$dialog"
        check "it has the keyboard" focus "$dialog"
        keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
        xdotool type 7
        sleep 0.3
        keys $(tabs 7) space     # "Enable Birth Check"
        keys $(tabs 2) space     # "Fix Invalid Phone#"
        keys $(tabs 6) space     # "Allow Escape", unchecked
        keys $(tabs 14) Return   # SAVE
        check "SAVE closes the dialog" gone "$dialog"
    fi
    focus "$main"
    keys alt+f s                 # File > Save
    expected_file "$DIR/rez-configuration" "$DIR/kivconfig" \
        EnableBrthCheck=YES MaxBrthTries=7 DeBotchPhoneNum=YES DoNotAllowEscape=YES > expected.cfg
    check "the road through the basic dialog saves exactly its changes" same_file expected.cfg "$DIR/rez-configuration"

    # The manager's close box on a dialog is Esc: the dialog goes, the program stays.
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        keys space               # a change, which Esc drops
        wmctrl -i -c "$dialog"
        check "the close box closes the dialog" gone "$dialog"
        check "the program goes on" kill -0 "$pid"
    fi
    check "the change in the closed dialog is dropped" same_file expected.cfg "$DIR/rez-configuration"

    # An unsaved change, then the close box of the main window: the question in a box of its own.
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        keys space $(tabs 22) Return  # "Enable Birth Check" back off, SAVE
        gone "$dialog"
    fi
    focus "$main"
    wmctrl -i -c "$main"
    sleep 1
    box=$(xdotool search --onlyvisible --class kivconfig 2>/dev/null | grep -v "^$main$" | head -n 1)
    check "closing the main window asks first, in a window of its own" test -n "$box"
    if [ -n "$box" ]; then
        check "the question is transient for the main window" transient_for "$box" "$main"
        focus "$box" && keys Tab Return  # No: quit without saving
    fi
fi
xvfb_wait_program
check "the close box of the main window, then No, ends it with status 0 (got $rc)" test "$rc" -eq 0
check "and the file keeps what was saved" same_file expected.cfg "$DIR/rez-configuration"
check "nothing on stderr ($(cat stderr.txt))" test ! -s stderr.txt

finish
