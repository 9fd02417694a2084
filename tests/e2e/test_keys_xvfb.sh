#!/usr/bin/env bash
# The keys of today's desktop programs, on a desktop with a window manager (openbox under Xvfb):
# Ctrl+N names the file and the title bar says so, a change (Enter pressing SAVE) marks it, Ctrl+S
# writes it and the title says that it is saved, Ctrl+O opens another file, Ctrl+Q asks about
# unsaved changes and a letter answers the question.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
# The desktop's libraries keep memory until the process ends; the headless runs check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"
PROGRAM='KiV Configurator ver .170a'
DASH=$'\xe2\x80\x93'

keys() { xdotool key --delay 20 "$@" 2>/dev/null; }

gone() { xvfb_gone "$1"; }

dialog_up() { xvfb_dialog_of "$main"; }

# answer KEY...: the keys to the dialog that comes up, then the main window has the keyboard again.
answer() {
    local box
    box=$(dialog_up) || return 1
    keys "$@"
    gone "$box" && focus "$main"
}

# title_is TEXT: the main window's title, as the window manager reads it.
title_is() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }
title_shows() {
    eventually title_is "$1" || echo "the title is \"$(xdotool getwindowname "$main" 2>/dev/null)\", not \"$1\"" >&2
    title_is "$1"
}

xvfb_private_session || exit 1
xvfb_start 1280x1024 || exit 1
xvfb_start_wm || exit 1
xvfb_release_keys || exit 1

env -u PM_DISPLAY -u PM_SCRIPT timeout 90 "$DIR/kivconfig" 2> stderr.txt &
pid=$!
about=$(xvfb_wait_window "$PROGRAM" 20) && focus "$about" && keys Return && gone "$about"
main=$(xvfb_wait_window "$PROGRAM" 20 "$about")
check "the main window opens, past the About box" test -n "$main"
[ -n "$main" ] || { finish; exit 1; }
focus "$main"
check "with no file the title is the program's" title_shows "$PROGRAM"

# The path typed over the proposal, which is selected.
keys ctrl+n
box=$(dialog_up) && xdotool type --delay 20 "$DIR/board1.cfg" && keys Return && gone "$box" && focus "$main"
check "after Ctrl+N the title names the file" title_shows "board1.cfg $DASH $PROGRAM"

keys alt+c 1
check "Enter presses SAVE in the basic dialog, after a box is checked" answer space Return
check "a change not saved marks the title" title_shows "*board1.cfg $DASH $PROGRAM"

keys ctrl+s
check "Ctrl+S writes the file" eventually grep -q "^EnableBrthCheck *=YES" "$DIR/board1.cfg"
check "and the title says that it is saved" title_shows "board1.cfg (saved) $DASH $PROGRAM"

printf 'MaxNameTries=4\r\n' > "$DIR/other.cfg"
cp "$DIR/other.cfg" other.before
keys ctrl+o
box=$(dialog_up) && xdotool type --delay 20 "$DIR/other.cfg" && keys Return && gone "$box" && focus "$main"
check "after Ctrl+O the title names the file opened" title_shows "other.cfg $DASH $PROGRAM"

keys alt+c 1
answer space Return
check "changed again" title_shows "*other.cfg $DASH $PROGRAM"
keys ctrl+q
check "Ctrl+Q asks about the changes; c answers Cancel" answer c
check "and the program goes on" kill -0 "$pid"
keys ctrl+q
box=$(dialog_up) && keys n
xvfb_wait_program
check "n answers No: the program ends (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
check "without writing the file" cmp -s other.before "$DIR/other.cfg"

finish
