#!/usr/bin/env bash
# Orca, the screen reader, reads the program as an operator hears it: headless, its speech written
# to a file, the program in real windows under Xvfb with a window manager. The menus item by item;
# the keyboard road through the basic dialog: Orca names the dialog, each check box with its state
# as it is toggled, the spin buttons by their labels with their values, and the SAVE button; the
# question about unsaved changes, read out once.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
. "$E2E_DIR/orca.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$(dirname "$KIV")/pm-atspi.so" "$DIR/"

orca_desktop || exit 1
orca_session_start || exit 1

keys() { xdotool key --delay 60 "$@" 2>/dev/null; }
# heard WHAT REGEX: Orca says what matches within 20 s of the last mark; the mark moves on.
heard() {
    check "Orca says $1" orca_wait_words "$2" 20
    orca_mark
}

# into WINDOW-ID: waits until that window has the keyboard, for the keys that follow: on a loaded
# machine Orca may speak of a window before the X server has given it the keyboard.
into() { focus "$1" || echo "note: window $1 does not have the keyboard" >&2; }
TITLE='KiV Configurator ver \.170a'

cd "$DIR" || exit 1
env -u PM_DISPLAY -u PM_SCRIPT timeout 180 ./kivconfig 2> stderr.txt &
pid=$!
heard "the About box and its OK button" 'KiV Configurator ver \.170a dialog.*OK push button'
about=$(xvfb_wait_window "$TITLE" 20)
into "$about"
keys Return
heard "the main window" 'KiV Configurator ver \.170a frame'
xvfb_gone "$about"
main=$(xvfb_wait_window "$TITLE" 20 "$about")
into "$main"
keys alt+f
heard "the File menu and its first item as Alt+F opens it" 'File menu New'
keys Down
heard "the next item as Down selects it" '^ *Open'
keys Escape Escape
heard "the view again as the menu closes" 'read only text'
keys alt+f n
heard "the proposal of a file, its field named by its label" 'Newfile dialog.*Generate New Configuration File'
into "$(xvfb_wait_window Newfile 20)"
keys Return
heard "the main window again" 'KiV Configurator ver \.170a frame'
into "$main"
keys alt+c 1
heard "the basic dialog and its first check box, not checked" \
    'Basic Configuration dialog.*Enable Birth Check check box not checked'
into "$(xvfb_wait_window 'Basic Configuration' 20)"
keys space
heard "that it is checked once Space toggles it" '(^| )checked'
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
heard "the first spin button by its label, with its value" 'Max Birth Tries 0 spin button'
keys Up Up Up Up Up
heard "each new value as Up steps it" '1 2 3 4 5'
keys Tab shift+Tab
heard "the spin button again, with the value it has now" 'Max Birth Tries 5 spin button'
keys $(printf 'shift+Tab %.0s' $(seq 11))
heard "the SAVE button" 'SAVE push button'
keys Return
heard "the main window once SAVE closed the dialog" 'KiV Configurator ver \.170a frame'
into "$main"
keys alt+F4
heard "the question about the unsaved changes, an alert read out whole, and its first button" \
    'alert KiV Configurator ver \.170a\. Save the changes to [^ ]*rez-configuration\? Yes push button'
keys Tab
heard "the next button" 'No push button'
keys Return
wait_or_kill "$pid"
check "No ends the program, with status 0 (got $rc: $(head -c 300 stderr.txt))" test "$rc" -eq 0
check "Orca said it once: the question is not read twice" \
    test "$(grep -o 'Save the changes to' "$ORCA_SPEECH_LOG" | wc -l)" -eq 1
finish
