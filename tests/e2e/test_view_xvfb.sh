#!/usr/bin/env bash
# The text view in a real desktop window under Xvfb, with the mouse: File > Open from the menu
# bar, the file's name typed into the file dialog, File > Save from the menu bar, which asks before it
# writes the configuration over the opened text file (Yes by the keyboard), and the desktop's close
# box.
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

# click X Y: button 1 at a point of the program's window, and time for it to answer.
click() {
    xdotool mousemove --window "$win" "$1" "$2" click 1
    sleep 0.4
}

# The menu bar's items and the pull-down rows, in the window's pixels: the bar lies under the
# 22-pixel title bar; each pull-down row is a line of the system font and a few pixels.
FILE_X=18 BAR_Y=33 ROW2_Y=79 ROW4_Y=123

for i in $(seq 1 120); do printf 'Note %d\n' "$i"; done > notes.txt
env -u PM_DISPLAY -u PM_SCRIPT timeout 60 "$KIV" 2> stderr.txt &
pid=$!
win=$(xvfb_wait_window 'KiV Configurator ver \.170a' 20)
check "the program's window opens" test -n "$win"
if [ -n "$win" ]; then
    sleep 0.5
    xdotool key --window "$win" Return  # the About box
    sleep 0.4
    click $FILE_X $BAR_Y                # File
    click $FILE_X $ROW2_Y               # Open
    xdotool type --window "$win" "$DIR/notes.txt"
    xdotool key --window "$win" Return
    sleep 0.5
    click $FILE_X $BAR_Y                # File
    click $FILE_X $ROW4_Y               # Save
    xdotool key --window "$win" Left Return  # Yes, replace the text file
    sleep 0.5
    xvfb_close_window "$win"
fi
xvfb_wait_program
check "the close box ends it with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
check "File > Save wrote over the opened file" \
    test "$(head -n 1 notes.txt)" = $'; **** Filename was '"$DIR"$'/notes.txt \r'
check "a whole configuration file" test "$(wc -l < notes.txt)" -eq 151
finish
