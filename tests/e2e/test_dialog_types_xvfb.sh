#!/usr/bin/env bash
# What the window manager (openbox under Xvfb) is told of the program's dialogs: the basic dialog and
# a message box are dialogs, offered no maximise; the minimise that openbox still offers a dialog
# takes the main window with it and loses nothing.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"
TITLE='KiV Configurator ver \.170a'

keys() { xdotool key --delay 20 "$@" 2>/dev/null; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
gone() { eventually sh -c "! xwininfo -id $1 2>/dev/null | grep -q IsViewable"; }
iconic() { xprop -id "$1" WM_STATE | grep -q Iconic; }
a_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG$'; }
# A dialog that asks the manager for no decoration at all (the Motif hints: decorations, none).
undecorated_dialog() { a_dialog "$1" && xprop -id "$1" _MOTIF_WM_HINTS | grep -q '= 0x2, 0x0, 0x0,'; }
# The actions that the manager allows, once it has set them (it does so as it takes the window).
allowed() { eventually sh -c "xprop -id $1 _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE" &&
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
no_maximise() { ! allowed "$1" | grep -q _NET_WM_ACTION_MAXIMIZE; }
# The Motif hints of a window with a title bar ask for moving and closing only (a window manager
# that heeds them then offers neither minimise nor maximise).
move_and_close_only() { xprop -id "$1" _MOTIF_WM_HINTS | grep -q '= 0x1, 0x24,'; }
# box_up: the id of a window of the program transient for the main window, once it has the keyboard.
box_up() { xvfb_dialog_of "$main"; }

xvfb_private_session || exit 1
xvfb_start 1024x768 || exit 1
xvfb_start_wm || exit 1
xvfb_release_keys || exit 1

env -u PM_DISPLAY -u PM_SCRIPT timeout 90 "$DIR/kivconfig" 2> stderr.txt &
pid=$!
about=$(xvfb_wait_window 'kivconfig|KiV' 20)
check "the About box at start is an undecorated dialog too, before its main window shows" \
    undecorated_dialog "$about"
focus "$about" && keys Return
main=$(xvfb_wait_window "$TITLE" 20 "$about")
check "the main window opens, past the About box" test -n "$main"
[ -n "$main" ] || { finish; exit 1; }
focus "$main"
check "the main window is a normal window" sh -c "xprop -id $main _NET_WM_WINDOW_TYPE | grep -q _NORMAL"
# The dialogs without a title bar in their templates, over the main window.
keys alt+f b                     # File > About
box=$(box_up)
check "the About box is an undecorated dialog" undecorated_dialog "$box"
keys Return
gone "$box"
focus "$main"
keys alt+c 2
box=$(box_up)
check "the extended dialog is an undecorated dialog" undecorated_dialog "$box"
keys Escape
gone "$box"
focus "$main"
keys alt+f n
box=$(box_up)
check "the new-file dialog is an undecorated dialog" undecorated_dialog "$box"
keys Return
gone "$box"
focus "$main"

keys alt+c 1
dialog=$(xvfb_wait_window 'Basic Configuration' 10)
check "the basic dialog shows" test -n "$dialog"
if [ -n "$dialog" ]; then
    focus "$dialog"
    check "the basic dialog is a dialog to the manager" a_dialog "$dialog"
    check "it asks to be moved and closed only" move_and_close_only "$dialog"
    check "the manager offers it no maximise" no_maximise "$dialog"
    keys space                   # "Enable Birth Check", to be kept through the icon
    if allowed "$dialog" | grep -q _NET_WM_ACTION_MINIMIZE; then
        xdotool windowminimize "$dialog"
        check "minimised, the basic dialog takes the main window to its icon" eventually iconic "$main"
        check "and is itself an icon" iconic "$dialog"
        xdotool windowactivate "$main" 2>/dev/null
        check "the main window brought back brings the dialog back" eventually viewable "$dialog"
        check "and the dialog has the keyboard" focus "$dialog"
    fi
    keys $(printf 'Tab %.0s' $(seq 20)) Return  # SAVE
    check "SAVE closes it" gone "$dialog"
fi
focus "$main"
keys alt+F4
box=$(box_up)
check "the question about the unsaved change shows" test -n "$box"
if [ -n "$box" ]; then
    check "the message box is a dialog to the manager" a_dialog "$box"
    check "it asks to be moved and closed only" move_and_close_only "$box"
    check "the manager offers it no maximise" no_maximise "$box"
    keys Return              # Yes: save, then end
fi
xvfb_wait_program
check "Alt+F4 and Yes end it with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
expected_file "$DIR/rez-configuration" "$DIR/kivconfig" EnableBrthCheck=YES > expected.cfg
check "the change made before the icon is saved" same_file expected.cfg "$DIR/rez-configuration"

finish
