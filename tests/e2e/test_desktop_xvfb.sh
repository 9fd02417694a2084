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
# Debian's Python, to which setup gives PIL: each screen shot is decoded once, and quickly.
PNG="/usr/bin/python3 $E2E_DIR/png.py"
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"
TITLE='KiV Configurator ver \.170a'

# start [ARG...]: the program in its own windows; sets pid. Past the About box, main is its window.
start() {
    xvfb_release_keys || return 1
    env -u PM_DISPLAY -u PM_SCRIPT timeout 90 "$DIR/kivconfig" "$@" 2> stderr.txt &
    pid=$!
    main=
    local about i
    for ((i = 0; i < 200; i++)); do
        about=$(xdotool search --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
        [ -n "$about" ] && break
        sleep 0.1
    done
    [ -n "$about" ] || { echo "start: no window of the program within 20 s" >&2; return 1; }
    focus "$about" && keys Return || return 1
    # The About box goes, unless it is drawn in the one window of a virtual desktop; the main window
    # has the same title.
    if [ -n "${PM_DESKTOP:-}" ]; then
        main=$(xvfb_wait_window "$TITLE" 20) && focus "$main"
    else
        gone "$about" && main=$(xvfb_wait_window "$TITLE" 20 "$about") && focus "$main"
    fi
}

# keys KEY...: key presses to the window with the keyboard. The server keeps them in order; what
# needs their effect waits for it.
keys() { xdotool key --delay 20 "$@" 2>/dev/null; }


# dialog_up: the id of a dialog of the main window, once it shows and has the keyboard.
dialog_up() { xvfb_dialog_of "$main"; }

# closed ID: waits until that dialog is gone and the main window has the keyboard again.
closed() { gone "$1" && focus "$main"; }

# watch FILE TEST QUERY...: screen shots into FILE until TEST, a shell condition on png.py's answers
# to the QUERYs about the shot ($1, $2, ...; $last is the last answer about the shot before), holds;
# at most 10 s. Prints the answers about the last shot.
watch() {
    local file=$1 test=$2 i answers last=
    shift 2
    for ((i = 0; i < 40; i++)); do
        xvfb_shot "$file" || return 1
        answers=$($PNG "$1" "$file" "${@:2}" | tr '\n' ' ')
        answers=${answers% }
        (set -- $answers; eval "$test") && break
        last=${answers##* }
        sleep 0.1
    done
    echo $answers
}

# still FILE X Y W H: the digest of that rectangle once two shots running show it alike, so that what
# the program was drawing there is drawn.
still() { watch "$1" '[ "$1" = "$last" ]' area "${@:2}"; }

# window NAME: the id of the program's visible window titled NAME, waiting up to 10 s.
window() { xvfb_wait_window "$1" 10; }

# gone ID: waits (up to 10 s) until that window is no longer mapped.
gone() { xvfb_gone "$1"; }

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


tabs() { printf 'Tab %.0s' $(seq "$1"); }

xvfb_private_session || exit 1
xvfb_start 1280x1024 || exit 1
xvfb_start_wm || exit 1

# --- One title bar a window, the manager's; the basic dialog transient; the keyboard road. ---
start
check "the main window opens, past the About box" test -n "$main"
if [ -n "$main" ]; then
    check "the manager frames the main window and draws its title bar" managed "$main"
    geometry "$main"
    check "maximised, it is as wide as the screen ($W)" test "$W" -eq 1280
    # Our title bar would be dark blue across the top; the menu bar is pale grey with black text.
    # The run down its right end is the menu bar's height, near enough.
    read -r top bar <<< "$(watch shot.png '[ "$1" = CCCCCC ]' \
        pixel $((X + W / 2)) $((Y + 2)) run $((X + W - 40)) "$Y" CCCCCC)"
    check "the top of the window is the menu bar, not a title bar of ours ($top)" test "$top" = CCCCCC
    check "the menu bar is some 20 pixels high ($bar)" test "$bar" -ge 16 -a "$bar" -le 24
    keys alt+f n                 # File > New
    box=$(dialog_up) && keys Return && closed "$box"  # OK on the proposal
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
    eventually cmp -s expected.cfg "$DIR/rez-configuration"
    check "the road through the basic dialog saves exactly its changes" same_file expected.cfg "$DIR/rez-configuration"

    # The manager's close box on a dialog is Esc: the dialog goes, the program stays; the main
    # window shows again what the dialog covered.
    geometry "$main"
    SHOWN="$X $((Y + 30)) $W $((H - 30))"
    before=$(still before.png $SHOWN)
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        focus "$dialog"
        check "opened again, it is transient and modal again" sh -c \
            "xprop -id $dialog WM_TRANSIENT_FOR _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL"
        check "and transient for the main window" transient_for "$dialog" "$main"
        keys space               # a change, which Esc drops
        wmctrl -i -c "$dialog"
        check "the close box closes the dialog" gone "$dialog"
        check "the program goes on" kill -0 "$pid"
        after=$(watch after.png '[ "$1" = "$before" ]' area $SHOWN)
        check "the main window shows again what the dialog covered" test "$after" = "$before"
    fi
    check "the change in the closed dialog is dropped" same_file expected.cfg "$DIR/rez-configuration"

    # An unsaved change, then the close box of the main window: the question in a box of its own.
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        focus "$dialog"
        keys space $(tabs 20) Return  # "Enable Birth Check" back off, SAVE
        gone "$dialog"
    fi
    focus "$main"
    wmctrl -i -c "$main"
    box=$(dialog_up)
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
    # The first line: four of one character and four of another. Boxes for missing glyphs would
    # make both halves alike.
    LINE="$((X + 4)) $((Y + 24)) 400 40"
    VIEW="$((X + 4)) $((Y + 30)) 600 400"
    read -r ix iy iw ih left right before <<< "$(watch view.png '[ "$3" -gt 40 ] && [ "$7" = "$last" ]' \
        ink $LINE halves $LINE area $VIEW)"
    check "the CJK line is drawn ($iw x $ih)" test "$iw" -gt 40 -a "$ih" -gt 8 -a "$ih" -lt 30
    check "with a glyph of its own for each character" test "$left" != "$right"
    xdotool mousemove $((X + W / 2)) $((Y + H / 2)) click 5
    rolled=$(watch view.png '[ "$1" != "$before" ] && [ "$1" = "$last" ]' area $VIEW)
    check "the wheel scrolls the view" test "$rolled" != "$before"
    xdotool click 4
    check "and back" test "$(watch view.png '[ "$1" = "$before" ]' area $VIEW)" = "$before"

    # The file dialog's lists take the wheel too.
    mkdir -p many && for ((i = 1; i <= 80; i++)); do : > "many/file$i.txt"; done
    keys alt+f o
    open=$(window '^Open$')
    check "the file dialog is a window of its own" test -n "$open"
    if [ -n "$open" ]; then
        check "transient for the main window" transient_for "$open" "$main"
        focus "$open"
        geometry "$open"
        xdotool type "$DIR/many/"
        typed=$(still open.png $X $Y $W $H)
        keys Return              # into the folder of many files
        watch open.png '[ "$1" != "$typed" ] && [ "$1" = "$last" ]' area $X $Y $W $H > /dev/null
        # The list of files: the right half of the dialog, a little below its middle.
        xdotool mousemove $((X + W * 3 / 4)) $((Y + H * 55 / 100))
        before=$(still open.png $X $Y $W $H)
        xdotool click 5
        check "the wheel scrolls the list of files" test \
            "$(watch open.png '[ "$1" != "$before" ] && [ "$1" = "$last" ]' area $X $Y $W $H)" != "$before"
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
    box=$(dialog_up)
    check "File > New opens with Alt+F on a German keyboard" test -n "$box"
    check "its proposal, selected, is the primary selection" eventually \
        test "$(timeout 5 xclip -o -selection primary 2>/dev/null)" = "$DIR/rez-configuration"
    xdotool type "$DIR/a"
    keys ISO_Level3_Shift+q ISO_Level3_Shift+e ISO_Level3_Shift+8
    xdotool type "b"
    keys Return
    closed "$box"
    keys alt+f s                 # File > Save
    check "AltGr+Q, AltGr+E and AltGr+8 typed @, € and [" eventually test -f "$DIR/a@€[b"

    # Dead keys: an accent, then the letter; before a space, the accent alone.
    keys alt+f n
    box=$(dialog_up)
    xdotool type "$DIR/"
    keys dead_acute e dead_circumflex a dead_circumflex space
    xdotool type "d"
    keys Return
    closed "$box"
    keys alt+f s
    check "the dead keys of a German keyboard type é, â and ^" eventually test -f "$DIR/éâ^d"

    keys alt+f n
    box=$(dialog_up)
    # xclip serves the selection until it is stopped below.
    printf '%s' "$DIR/pasted.cfg" | timeout 20 xclip -quiet -i -selection primary 2>/dev/null &
    xclip_pid=$!
    eventually test "$(timeout 5 xclip -o -selection primary 2>/dev/null)" = "$DIR/pasted.cfg"
    keys BackSpace
    geometry "$box"
    emptied=$(still paste.png $X $Y $W $H)
    xdotool mousemove $((X + W / 2)) $((Y + H * 27 / 100)) click 2  # into the emptied field
    watch paste.png '[ "$1" != "$emptied" ] && [ "$1" = "$last" ]' area $X $Y $W $H > /dev/null
    keys Return
    closed "$box"
    keys alt+f s
    check "the middle button pastes the primary selection" eventually test -f "$DIR/pasted.cfg"
    kill "$xclip_pid" 2>/dev/null
    wait "$xclip_pid" 2>/dev/null
    keys alt+F4
    # No question is expected; should one come, it is answered.
    eventually sh -c "! kill -0 $pid 2>/dev/null || [ \"\$(xdotool getwindowfocus)\" != $main ]"
    kill -0 "$pid" 2>/dev/null && [ "$(xdotool getwindowfocus)" != "$main" ] && keys Tab Return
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
    box=$(dialog_up)
    xdotool type "$DIR/"
    keys Multi_key o c Multi_key e apostrophe Multi_key C equal dead_caron c dead_acute e
    xdotool type "x"
    keys Return
    closed "$box"
    keys alt+f s
    check "in the C locale, Compose O C, E ', C = and the dead keys of č and é type ©é€čé" \
        eventually test -f "$DIR/©é€čéx"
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
    for ((i = 0; i < 40; i++)); do  # where the manager puts it back, once it has
        geometry "$main"
        xvfb_shot back.png
        top=$($PNG pixel back.png $((X + W / 2)) $((Y + 2)))
        [ "$top" = CCCCCC ] && break
        sleep 0.1
    done
    check "back from its icon it shows its menu bar ($top)" test "$top" = CCCCCC
    keys alt+F5
    check "and knows it is maximised: Alt+F5 restores it to the size before" eventually restored_to "$main" 700 500

    # A dialog goes to its icon with the main window, and comes back with the keyboard where it was.
    keys alt+c 1
    dialog=$(window 'Basic Configuration')
    if [ -n "$dialog" ]; then
        focus "$dialog"
        keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab  # the birth-date tries
        xdotool windowminimize "$main"
        check "the basic dialog goes to its icon with the main window" eventually iconic "$dialog"
        xdotool windowactivate "$dialog" 2>/dev/null
        focus "$dialog"
        xdotool type 5
        keys $(tabs 27) Return   # SAVE
        gone "$dialog"
    fi
    focus "$main"
    keys alt+f n
    box=$(dialog_up)
    xdotool type "$DIR/icon.cfg"
    keys Return
    closed "$box"
    keys alt+f s
    check "back from the icon, the keyboard was in the field it had left" \
        eventually grep -q "^MaxBrthTries *=5" "$DIR/icon.cfg"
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
        read -r top high <<< "$(watch dpi.png '[ "$1" = CCCCCC ]' \
            pixel $((X + W / 2)) $((Y + 2)) run $((X + W - 40)) "$Y" CCCCCC)"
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
            check "Alt+F9 leaves it iconic" eventually sh -c "xprop -id $main WM_STATE | grep -q Iconic"
            xdotool windowactivate "$main" 2>/dev/null
        else
            # Another program takes the keyboard: our title bar in the window goes inactive.
            active=$(watch before.png '[ "$1" = 000080 ]' pixel $((X + W / 4)) $((Y + 6)))
            wish <<< 'wm title . other; wm geometry . 120x60-0-0; focus -force .; after 10000 exit' &
            other=$!
            inactive=$(watch after.png '[ "$1" = CCCCCC ]' pixel $((X + W / 4)) $((Y + 6)))
            kill "$other" 2>/dev/null
            wait "$other" 2>/dev/null
            check "the title bar in the window is active ($active), then not ($inactive)" \
                test "$active" = 000080 -a "$inactive" = CCCCCC
        fi
        focus "$main" && keys alt+F4
    fi
    xvfb_wait_program
    check "Alt+F4 ends it (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
done

finish
