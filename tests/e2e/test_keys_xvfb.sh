#!/usr/bin/env bash
# The keys of today's desktop programs, on a desktop with a window manager (openbox under Xvfb):
# F1 and the search keys (Ctrl+F, F3, Shift+F3, /, n, N), each said in the title; Ctrl+N names the
# file and the title bar says so, a change (Enter pressing SAVE in each configuration dialog) marks
# it, Ctrl+S writes it and the title says that it is saved; every menu item by its underlined
# letters opens its dialog; File > Open of a board's file over a change not saved asks, a letter
# answers, and Save writes it back; Ctrl+O opens another file, Ctrl+Q and File > Quit ask about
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

# through TITLE TYPED ANSWER KEYS...: KEYS bring up a dialog of the main window titled TITLE; the
# text TYPED (if any) and then the keys ANSWER close it.
through() {
    local title=$1 typed=$2 answer=$3 box name
    shift 3
    keys "$@"
    box=$(dialog_up) || return 1
    name=$(xdotool getwindowname "$box" 2>/dev/null)
    [ "$name" = "$title" ] || echo "the dialog is \"$name\", not \"$title\"" >&2
    [ -z "$typed" ] || xdotool type --delay 20 "$typed"
    # shellcheck disable=SC2086  # a list of keys
    keys $answer
    # One that stays is cancelled, so that the steps after it still show what they do.
    gone "$box" || { keys Escape && gone "$box" && focus "$main"; return 1; }
    focus "$main" && [ "$name" = "$title" ]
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
main=$(xvfb_past_about "$PROGRAM")
check "the main window opens, past the About box" test -n "$main"
[ -n "$main" ] || { finish; exit 1; }
focus "$main"
check "with no file the title is the program's" title_shows "$PROGRAM"

# The searches, each told in the title. The instructions hold "needle" on one line, the log none.
printf 'How to use it\r\nthe needle is here\r\nthat is all\r\n' > "$DIR/kiv-help.doc"
printf 'call-back %d verified\r\n' 1 2 3 > "$DIR/kiv.log"
while IFS='|' read -r what press dialog typed note; do
    if [ -n "$dialog" ]; then
        # shellcheck disable=SC2086  # a list of keys
        check "$what: the dialog \"$dialog\"" through "$dialog" "$typed" Return $press
    else
        # shellcheck disable=SC2086  # a list of keys
        keys $press
    fi
    check "$what: the title says ${note:-no more}" title_shows "$PROGRAM${note:+ $DASH Find: $note}"
done <<'SEARCHES'
/ with nothing shown|slash|Find|needle|"needle" not found
F1 shows the instructions|F1|||
Ctrl+F finds it in them|ctrl+f|Find|needle|
F3 finds it again round the end|F3|||wrapped to the top
Shift+F3 back round the start|shift+F3|||wrapped to the end
n|n|||wrapped to the top
N|N|||wrapped to the end
Search > Find Next|alt+s n|||wrapped to the top
Search > Find Previous|alt+s p|||wrapped to the end
Kiv-Control > View KIV Log shows the log|alt+k v|View KIV Log|kiv.log|
n in the log|n|||"needle" not found
Help > Instructions shows them again|alt+h i|||
Search > Find… finds "all" in them|alt+s f|Find|all|
SEARCHES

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

# Enter presses SAVE in the other configuration dialogs too: a change typed at the first focus.
while IFS='|' read -r n dialog edit written; do
    check "Enter presses SAVE in \"$dialog\" after $edit" through "$dialog" "" "$edit Return" alt+c "$n"
    check "a change in \"$dialog\" marks the title" title_shows "*board1.cfg $DASH $PROGRAM"
    keys ctrl+s
    check "Ctrl+S writes the change in \"$dialog\"" eventually grep -q "^$written"$'\r$' "$DIR/board1.cfg"
    check "and the title says that it is saved" title_shows "board1.cfg (saved) $DASH $PROGRAM"
done <<'DIALOGS'
2|Extended Config|End 9|DateFormat *=.*9
3|Call Classes|4 3 2 1|LoGroup *=4321
4|Time Tables|0 8 0 0|Monday1 *=0800
DIALOGS

# Every menu item by its underlined letters brings up its dialog or box, which a key closes
# without a change: the title stays. The About box, untitled, goes by its owner's title; the
# message boxes by the program's name.
while IFS='|' read -r press dialog answer; do
    # shellcheck disable=SC2086  # a list of keys
    check "$press brings up \"$dialog\", and $answer closes it" through "$dialog" "" "$answer" $press
    check "after $press $answer the file is still saved" title_shows "board1.cfg (saved) $DASH $PROGRAM"
done <<ITEMS
alt+f n|Newfile|Escape
alt+f o|Open|Escape
alt+f a|Newfile|Escape
alt+f b|board1.cfg (saved) $DASH $PROGRAM|Return
alt+s f|Find|Escape
alt+c 1|Basic Configuration|Escape
alt+c 2|Extended Config|Escape
alt+c 3|Call Classes|Escape
alt+c 4|Time Tables|Escape
alt+c 5|All Settings|Escape
alt+g 1|$PROGRAM|o
alt+g 2|$PROGRAM|alt+o
alt+k v|View KIV Log|Escape
alt+k s|$PROGRAM|Return
ITEMS

# File > Open of a board's file over a change not saved asks whether its settings replace the
# change: No keeps the change, Yes reads them; either way Save writes the file opened now. File >
# Save then writes it back as the board does.
cp "$E2E_DIR/../fixtures/startup.cfg" "$DIR/board2.cfg"
keys alt+c 1
answer space Return
check "changed" title_shows "*board1.cfg $DASH $PROGRAM"
# The question may come in the window that the file dialog had: the file dialog is over once that
# is gone or named otherwise.
not_named() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" != "$2" ]; }
while read -r reply changed; do
    keys alt+f o
    box=$(dialog_up) && xdotool type --delay 20 "$DIR/board2.cfg" && keys Return && eventually not_named "$box" Open
    check "File > Open over a change asks; $reply answers" answer "$reply"
    check "after $reply the title names the file opened" title_shows "${changed}board2.cfg $DASH $PROGRAM"
done <<'REPLIES'
alt+n *
y
REPLIES
keys alt+c 1
answer space Return
check "a change marks it" title_shows "*board2.cfg $DASH $PROGRAM"
keys alt+f s
check "File > Save writes it" eventually grep -q "^EnableBrthCheck *="$'YES\r$' "$DIR/board2.cfg"
check "and the title says that it is saved" title_shows "board2.cfg (saved) $DASH $PROGRAM"
check "every line as the board writes it, ending in CR LF" \
    test "$(grep -c $'\r$' "$DIR/board2.cfg")" -eq "$(wc -l < "$E2E_DIR/../fixtures/startup.cfg")" -a \
    "$(wc -l < "$DIR/board2.cfg")" -eq "$(wc -l < "$E2E_DIR/../fixtures/startup.cfg")"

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
keys alt+f q
check "File > Quit asks as well; Alt+C answers Cancel" answer alt+c
check "and the program goes on again, its menu bar not taken by the Alt let go" kill -0 "$pid"
keys ctrl+q
box=$(dialog_up) && keys n
xvfb_wait_program
check "n answers No: the program ends (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
check "without writing the file" cmp -s other.before "$DIR/other.cfg"

finish
