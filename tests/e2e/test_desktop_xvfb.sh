#!/usr/bin/env bash
# The program at home on a desktop with a window manager (openbox under Xvfb): each of its windows
# a desktop window of its own with the manager's title bar, dialogs transient for the main window,
# the manager's close box, the keyboard road of the basic dialog, the wheel, a German keyboard's
# AltGr and dead keys, the compose key, the primary selection, the manager's maximise, restore and
# minimise, a screen of 800 x 600.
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
    bar=$($PNG run shot.png $((X + W - 40)) "$Y" CCCCCC)  # the menu bar's height, near enough
    check "the menu bar is some 20 pixels high ($bar)" test "$bar" -ge 16 -a "$bar" -le 24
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
        keys $(tabs 12) Return   # SAVE
        check "SAVE closes the dialog" gone "$dialog"
    fi
    focus "$main"
    keys alt+f s                 # File > Save
    expected_file "$DIR/rez-configuration" "$DIR/kivconfig" \
        EnableBrthCheck=YES MaxBrthTries=7 DeBotchPhoneNum=YES DoNotAllowEscape=YES > expected.cfg
    check "the road through the basic dialog saves exactly its changes" same_file expected.cfg "$DIR/rez-configuration"

    # The manager's close box on a dialog is Esc: the dialog goes, the program stays; the main
    # window shows again what the dialog covered.
    geometry "$main"
    xvfb_shot before.png
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        check "opened again, it is transient and modal again" sh -c \
            "xprop -id $dialog WM_TRANSIENT_FOR _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL"
        check "and transient for the main window" transient_for "$dialog" "$main"
        keys space               # a change, which Esc drops
        wmctrl -i -c "$dialog"
        check "the close box closes the dialog" gone "$dialog"
        check "the program goes on" kill -0 "$pid"
        sleep 0.3
        xvfb_shot after.png
        check "the main window shows again what the dialog covered" test \
            "$($PNG area after.png $X $((Y + 30)) $W $((H - 30)))" = "$($PNG area before.png $X $((Y + 30)) $W $((H - 30)))"
    fi
    check "the change in the closed dialog is dropped" same_file expected.cfg "$DIR/rez-configuration"

    # An unsaved change, then the close box of the main window: the question in a box of its own.
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        keys space $(tabs 20) Return  # "Enable Birth Check" back off, SAVE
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

# --- The wheel in the view, a CJK line drawn with real glyphs. ---
{
    printf '%s\n\n\n\n' "中中中中文文文文"  # blank lines keep the rest out of its band
    for ((i = 1; i <= 300; i++)); do echo "line $i of a file longer than the screen"; done
} > long.txt
start "$DIR/long.txt"
if [ -n "$main" ]; then
    geometry "$main"
    xvfb_shot view.png
    # The first line: four of one character and four of another. Boxes for missing glyphs would
    # make both halves alike.
    read -r ix iy iw ih <<< "$($PNG ink view.png $((X + 4)) $((Y + 24)) 400 40)"
    half=$((iw / 2))
    check "the CJK line is drawn ($iw x $ih)" test "$iw" -gt 40 -a "$ih" -gt 8 -a "$ih" -lt 30
    check "with a glyph of its own for each character"         test "$($PNG area view.png $ix $iy $half $ih)" != "$($PNG area view.png $((ix + half)) $iy $half $ih)"
    VIEW="$((X + 4)) $((Y + 30)) 600 400"
    before=$($PNG area view.png $VIEW)
    xdotool mousemove $((X + W / 2)) $((Y + H / 2)) click 5
    sleep 0.5
    xvfb_shot view.png
    rolled=$($PNG area view.png $VIEW)
    check "the wheel scrolls the view" test "$rolled" != "$before"
    xdotool click 4
    sleep 0.5
    xvfb_shot view.png
    check "and back" test "$($PNG area view.png $VIEW)" = "$before"

    # The file dialog's lists take the wheel too.
    mkdir -p many && for ((i = 1; i <= 80; i++)); do : > "many/file$i.txt"; done
    keys alt+f o
    open=$(window '^Open$')
    check "the file dialog is a window of its own" test -n "$open"
    if [ -n "$open" ]; then
        check "transient for the main window" transient_for "$open" "$main"
        focus "$open"
        xdotool type "$DIR/many/"
        keys Return              # into the folder of many files
        geometry "$open"
        # The list of files: the right half of the dialog, a little below its middle.
        xdotool mousemove $((X + W * 3 / 4)) $((Y + H * 55 / 100))
        sleep 0.3
        xvfb_shot open.png
        before=$($PNG area open.png $X $Y $W $H)
        xdotool click 5
        sleep 0.5
        xvfb_shot open.png
        check "the wheel scrolls the list of files" test "$($PNG area open.png $X $Y $W $H)" != "$before"
        keys Escape
        gone "$open"
    fi
    focus "$main"
    keys alt+F4
fi
xvfb_wait_program
check "Alt+F4 ends it (got $rc: $(cat stderr.txt))" test "$rc" -eq 0

# --- A German keyboard: AltGr types its characters, Alt still opens menus. The primary selection. ---
setxkbmap de
start
if [ -n "$main" ]; then
    keys alt+f n                 # File > New
    box=$(xdotool getwindowfocus)
    check "File > New opens with Alt+F on a German keyboard" test "$box" != "$main"
    check "its proposal, selected, is the primary selection" \
        test "$(timeout 5 xclip -o -selection primary 2>/dev/null)" = "$DIR/rez-configuration"
    xdotool type "$DIR/a"
    keys ISO_Level3_Shift+q ISO_Level3_Shift+e ISO_Level3_Shift+8
    xdotool type "b"
    keys Return
    keys alt+f s                 # File > Save
    check "AltGr+Q, AltGr+E and AltGr+8 typed @, € and [" test -f "$DIR/a@€[b"

    # Dead keys: an accent, then the letter; before a space, the accent alone.
    keys alt+f n
    xdotool type "$DIR/"
    keys dead_acute e dead_circumflex a dead_circumflex space
    xdotool type "d"
    keys Return
    keys alt+f s
    check "the dead keys of a German keyboard type é, â and ^" test -f "$DIR/éâ^d"

    keys alt+f n
    box=$(xdotool getwindowfocus)
    # xclip serves the selection until it is read once; it is stopped in any case below.
    printf '%s' "$DIR/pasted.cfg" | timeout 20 xclip -quiet -loops 1 -i -selection primary 2>/dev/null &
    xclip_pid=$!
    sleep 0.3
    keys BackSpace
    geometry "$box"
    xdotool mousemove $((X + W / 2)) $((Y + H * 27 / 100)) click 2  # into the emptied field
    sleep 0.4
    keys Return
    keys alt+f s
    check "the middle button pastes the primary selection" test -f "$DIR/pasted.cfg"
    kill "$xclip_pid" 2>/dev/null
    wait "$xclip_pid" 2>/dev/null
    keys alt+F4
    [ "$(xdotool getwindowfocus)" != "$main" ] && keys Tab Return  # no question is expected
fi
xvfb_wait_program
setxkbmap us
check "Alt+F4 ends it (got $rc: $(cat stderr.txt))" test "$rc" -eq 0

# --- In the C locale too, the compose key and dead keys type what they type in UTF-8 locales,
# beyond the Latin-1 characters that the C locale's own table holds. ---
setxkbmap de -option compose:ralt
LC_ALL=C start
if [ -n "$main" ]; then
    keys alt+f n
    xdotool type "$DIR/"
    keys Multi_key o c Multi_key e apostrophe Multi_key C equal dead_caron c dead_acute e
    xdotool type "x"
    keys Return
    keys alt+f s
    check "in the C locale, Compose O C, E ', C = and the dead keys of č and é type ©é€čé" test -f "$DIR/©é€čéx"
    keys alt+F4
fi
xvfb_wait_program
setxkbmap -option
setxkbmap us
check "Alt+F4 ends it (got $rc: $(cat stderr.txt))" test "$rc" -eq 0

# --- The manager's maximise, restore and minimise are the window's own: what it does next goes
# from the state that the manager left it in. ---
maximized() {
    local state
    state=$(xprop -id "$1" _NET_WM_STATE)
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}
iconic() { xprop -id "$1" WM_STATE | grep -q Iconic; }
restored_to() {  # restored_to ID WIDTH HEIGHT: not maximised, and of that size
    ! maximized "$1" && geometry "$1" && [ "$W" -eq "$2" ] && [ "$H" -eq "$3" ]
}
# eventually COMMAND...: true once the command is, within 5 s.
eventually() {
    local i
    for ((i = 0; i < 50; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
start
if [ -n "$main" ]; then
    wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
    eventually sh -c "! xprop -id $main _NET_WM_STATE | grep -q MAXIMIZED"
    wmctrl -i -r "$main" -e 0,100,100,700,500
    check "the manager restores the main window and sizes it" eventually restored_to "$main" 700 500
    keys alt+F10
    check "Alt+F10 then maximises it: it knows the manager restored it" eventually maximized "$main"

    wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
    eventually restored_to "$main" 700 500
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    eventually maximized "$main"
    keys alt+F5
    check "maximised by the manager, Alt+F5 restores it to the size before" eventually restored_to "$main" 700 500

    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    eventually maximized "$main"
    xdotool windowminimize "$main"
    check "the manager minimises it" eventually iconic "$main"
    xdotool windowactivate "$main" 2>/dev/null
    focus "$main"
    sleep 0.5
    geometry "$main"
    xvfb_shot back.png
    top=$($PNG pixel back.png $((X + W / 2)) $((Y + 2)))
    check "back from its icon it shows its menu bar ($top)" test "$top" = CCCCCC
    keys alt+F5
    check "and knows it is maximised: Alt+F5 restores it to the size before" eventually restored_to "$main" 700 500

    # A dialog goes to its icon with the main window, and comes back with the keyboard where it was.
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab  # the birth-date tries
        xdotool windowminimize "$main"
        check "the basic dialog goes to its icon with the main window" eventually iconic "$dialog"
        xdotool windowactivate "$dialog" 2>/dev/null
        focus "$dialog"
        xdotool type 5
        sleep 0.3
        keys $(tabs 27) Return   # SAVE
        gone "$dialog"
    fi
    focus "$main"
    keys alt+f n
    xdotool type "$DIR/icon.cfg"
    keys Return alt+f s
    check "back from the icon, the keyboard was in the field it had left" grep -q "^MaxBrthTries *=5" "$DIR/icon.cfg"
    keys alt+F4
fi
xvfb_wait_program
check "Alt+F4 ends it (got $rc: $(cat stderr.txt))" test "$rc" -eq 0

# --- A screen of 192 dpi: everything twice as large, unless PM_SCALE says otherwise. ---
xvfb_stop
XVFB_OPTIONS="-dpi 192" xvfb_start 1600x1200 || exit 1
xvfb_start_wm || exit 1
for scale in "" 1; do
    PM_SCALE=$scale start
    if [ -n "$main" ]; then
        geometry "$main"
        xvfb_shot dpi.png
        high=$($PNG run dpi.png $((X + W - 40)) "$Y" CCCCCC)
        expected=$((${scale:-2} * bar))
        check "at 192 dpi${scale:+ with PM_SCALE=$scale} the menu bar is $expected pixels high ($high)" \
            test "$high" -ge $((expected - 1)) -a "$high" -le $((expected + 1))
        keys alt+F4
    fi
    xvfb_wait_program
    check "Alt+F4 ends it (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
done

# --- A screen of 800 x 600: the window fits, its menu bar on the screen. ---
xvfb_stop
xvfb_start 800x600 || exit 1
xvfb_start_wm || exit 1
for desktop in "" 1024x768; do
    what=${desktop:+"the virtual desktop of $desktop"}
    what=${what:-"the main window"}
    PM_DESKTOP=$desktop start
    if [ -n "$main" ]; then
        geometry "$main"
        check "on 800 x 600, $what fits the screen ($W x $H at $X, $Y)" \
            test "$X" -ge 0 -a "$Y" -gt 0 -a $((X + W)) -le 800 -a $((Y + H)) -le 600
        check "and the manager frames it" managed "$main"
        if [ -z "$desktop" ]; then
            # Alt+F9 minimises it as the desktop does: an icon of the manager's, no window inside.
            keys alt+F9
            check "Alt+F9 leaves it iconic" sh -c "xprop -id $main WM_STATE | grep -q Iconic"
            xdotool windowactivate "$main" 2>/dev/null
        else
            # Another program takes the keyboard: our title bar in the window goes inactive.
            xvfb_shot before.png
            wish <<< 'wm title . other; wm geometry . 120x60-0-0; focus -force .; after 4000 exit' &
            other=$!
            sleep 1.5
            xvfb_shot after.png
            kill "$other" 2>/dev/null
            wait "$other" 2>/dev/null
            active=$($PNG pixel before.png $((X + W / 4)) $((Y + 6)))
            inactive=$($PNG pixel after.png $((X + W / 4)) $((Y + 6)))
            check "the title bar in the window is active ($active), then not ($inactive)" \
                test "$active" = 000080 -a "$inactive" = CCCCCC
        fi
        focus "$main" && keys alt+F4
    fi
    xvfb_wait_program
    check "Alt+F4 ends it (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
done

finish
