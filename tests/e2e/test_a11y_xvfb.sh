#!/usr/bin/env bash
# The program as a screen reader's library sees it over AT-SPI2, on a private session bus with the
# accessibility bus turned on as a desktop's switch turns it on, in real windows under Xvfb: the
# tree of each window with roles, names, states and values; actions that change the configuration
# (a spin value set, a check box toggled, SAVE pressed) land in the saved file; each Tab moves
# the focus once.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
. "$E2E_DIR/orca.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
READER="/usr/bin/python3 $E2E_DIR/a11y_reader.py"
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$(dirname "$KIV")/pm-atspi.so" "$DIR/"

orca_desktop || exit 1

# quit_program: Alt+F4 to the program in its window; sets rc.
quit_program() {
    xdotool key --delay 40 Return  # the About box
    win=$(xvfb_wait_window "KiV Configurator ver \.170a" 20 "$about") && sleep 0.3 && focus "$win" &&
        xdotool key alt+F4 2>/dev/null
    wait_or_kill "$pid"
}
no_accessibility_bus() { ! _orca_has_owner org.a11y.Bus; }
# The program runs under timeout, as $pid's child.
bridge_loaded() {
    local child
    child=$(pgrep -P "$pid" -x kivconfig) && grep -q pm-atspi.so "/proc/$child/maps"
}
bridge_not_loaded() { pgrep -P "$pid" -x kivconfig >/dev/null && ! bridge_loaded; }

# Without a screen reader: nothing is asked of the accessibility bus, so nothing starts one, and
# the bridge's module is not even loaded.
(cd "$DIR" && exec env -u PM_DISPLAY -u PM_SCRIPT timeout 60 ./kivconfig) 2> stderr.txt &
pid=$!
about=$(timeout 20 xdotool search --sync --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
sleep 1
check "without a screen reader the program runs" kill -0 "$pid"
check "the session bus has no accessibility bus after its start" no_accessibility_bus
check "the bridge's module is not loaded" bridge_not_loaded
quit_program
check "it ends with status 0 (got $rc: $(head -c 300 stderr.txt))" test "$rc" -eq 0

registered() { /usr/bin/python3 -c 'import pyatspi; print([a.name for a in pyatspi.Registry.getDesktop(0)])' |
    grep -q kivconfig; }
not_registered() { ! registered; }

# The desktop's accessibility bus, with accessibility off as a session starts it: the module waits,
# and registers once a screen reader turns accessibility on.
orca_bus_start off || exit 1
GOLDEN=$E2E_DIR/a11y

# matches NAME: the tree of the active window, as the reader lists it, is the one in a11y/NAME.txt
# (the scratch folder written as DIR).
matches() {
    $READER tree kivconfig 20 2>&1 | sed "s|$DIR|DIR|g" > "$1.txt"
    diff -u "$GOLDEN/$1.txt" "$1.txt" >&2
}
keys() { xdotool key --delay 40 "$@" 2>/dev/null; }

cd "$DIR" || exit 1
env -u PM_DISPLAY -u PM_SCRIPT timeout 120 ./kivconfig 2> stderr.txt &
pid=$!
TITLE="KiV Configurator ver .170a"
timeout 20 xdotool search --sync --onlyvisible --class kivconfig >/dev/null 2>&1
check "with the accessibility bus there, the module is loaded" eventually bridge_loaded
check "but while accessibility is off it does not register" not_registered
orca_bus_enable || exit 1
check "turned on, the program registers" eventually registered
check "the About box is read as a modal dialog named by the program's title" \
    $READER wait kivconfig dialog "$TITLE" 20
check "with its labels and its focused OK button" matches about
keys Return
check "then the main window, a frame" $READER wait kivconfig frame "$TITLE" 20
check "with its menus, their items and key bindings" matches main

keys alt+k s                   # Kiv-Control > Statistics: not carried out, says a message box
check "a message box is an alert" $READER wait kivconfig alert "$TITLE" 20
check "with its text and its buttons" matches message
keys Return
$READER wait kivconfig frame "$TITLE" 20

keys alt+f n                   # File > New: the proposal of a file beside the program
$READER wait kivconfig dialog Newfile 20
check "the entry field is named by its label" matches newfile
keys Return
# The title bar names the file that Save writes, with "*" while a change is not saved yet.
DASH=$'\xe2\x80\x93'
NAMED="rez-configuration $DASH $TITLE"
check "the main window is named by the file that Save writes" $READER wait kivconfig frame "$NAMED" 20
keys alt+c 1                   # Configuration > 1
check "the basic dialog shows" $READER wait kivconfig dialog "Basic Configuration" 20
check "each spin button named by the label on its row" matches basic

# Each Tab moves the focus once: one event for the node that gains it, one for the one that loses it.
$READER listen 6 > events.txt 2>&1 &
listener=$!
eventually grep -q listening events.txt
keys Tab Tab Tab
sleep 1.5
keys shift+Tab
wait "$listener"
gained=$(grep -c "focused 1" events.txt)
lost=$(grep -c "focused 0" events.txt)
check "four Tabs, four nodes gain the focus ($gained: $(tr '\n' ';' < events.txt))" test "$gained" -eq 4
check "and four lose it ($lost)" test "$lost" -eq 4
check "the third Tab reaches the third check box" \
    grep -q 'object:state-changed:focused 1 check box "Fix Invalid Phone#"' events.txt

# Actions of the screen reader: a spin value set, a check box toggled, SAVE pressed, then File > Save.
check "the reader sets Max Birth Tries to 5" $READER set-value kivconfig "Max Birth Tries" 5
check "and toggles Enable Birth Check" $READER press kivconfig "check box" "Enable Birth Check"
check "the check box is checked" eventually sh -c \
    "$READER tree kivconfig | grep -q 'check box \"Enable Birth Check\" \[checkable checked'"
check "the spin button shows 5" eventually sh -c \
    "$READER tree kivconfig | grep -q 'spin button \"Max Birth Tries\".* value=5 '"
check "the reader gives Maximum Name Tries the keyboard" $READER focus kivconfig "spin button" "Maximum Name Tries"
check "which then has it" eventually sh -c \
    "$READER tree kivconfig | grep -q 'spin button \"Maximum Name Tries\" \[editable focusable focused'"
check "SAVE is pressed" $READER press kivconfig "push button" SAVE
check "which closes the dialog" $READER wait kivconfig frame "*$NAMED" 20
check "the reader chooses File > Save" $READER press kivconfig "menu item" Save
expected_file "$DIR/rez-configuration" "$DIR/kivconfig" EnableBrthCheck=YES MaxBrthTries=5 > expected.cfg
eventually cmp -s expected.cfg "$DIR/rez-configuration"
check "the saved file has exactly those changes" same_file expected.cfg "$DIR/rez-configuration"

keys alt+F4
wait_or_kill "$pid"
check "Alt+F4 ends it with status 0 (got $rc: $(head -c 300 stderr.txt))" test "$rc" -eq 0
check "nothing on stderr" test ! -s stderr.txt

# Turned off by the operator: not in the registry's list of applications, the module not loaded.
(cd "$DIR" && exec env -u PM_DISPLAY -u PM_SCRIPT PM_A11Y=0 timeout 60 ./kivconfig) 2> stderr.txt &
pid=$!
about=$(timeout 20 xdotool search --sync --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
sleep 1
check "with PM_A11Y=0 a screen reader does not find it" not_registered
check "nor is the module loaded" bridge_not_loaded
quit_program

# The viewer is a multi-line text of the lines in view, not of the whole file; they follow it.
for ((i = 1; i <= 3000; i++)); do printf 'line %d of a long log\r\n' "$i"; done > long.log
env -u PM_DISPLAY -u PM_SCRIPT timeout 120 ./kivconfig "$DIR/long.log" 2> stderr.txt &
pid=$!
$READER wait kivconfig dialog "$TITLE" 20
keys Return
$READER wait kivconfig frame "long.log $DASH $TITLE" 20
view() { $READER tree kivconfig | grep '^  text ""'; }
first=$(view)
check "the view's text begins with the file's first line, without its CR" \
    grep -q 'text="line 1 of a long log\\nline 2 of a long log\\n' <<< "$first"
lacks() { ! grep -q "$1" <<< "$2"; }
check "and holds only the lines in view ($(grep -o 'line [0-9]* of' <<< "$first" | wc -l))" lacks 'line 300 of' "$first"
keys Page_Down
check "a page down later it begins further down" eventually sh -c \
    "$READER tree kivconfig | grep '^  text \"\"' | grep -qv 'text=\"line 1 of'"
keys alt+F4
wait_or_kill "$pid"
finish
