#!/usr/bin/env bash
# A scale that the desktop asks for (GDK_SCALE) or that is set (PM_SCALE) but at which the basic
# dialog would be larger than the screen: everything is drawn at the largest scale at which it
# fits, and the dialog lies whole on the screen, with and without a window manager.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
xvfb_private_session || exit 1
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"

# basic_dialog [VAR=VALUE...]: starts the program with those settings, opens the basic dialog and
# sets X Y W H to where it shows; ends the program.
basic_dialog() {
    X= Y= W= H=
    env -u PM_DISPLAY -u PM_SCRIPT "$@" timeout 60 "$DIR/kivconfig" 2> stderr.txt &
    pid=$!
    local about main dialog info
    about=$(timeout 20 xdotool search --sync --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
    if [ -n "$about" ]; then
        sleep 0.5
        xdotool key --delay 60 Return
        if main=$(xvfb_wait_window 'KiV Configurator ver \.170a' 10 "$about"); then
            xdotool key --delay 60 alt+c 1
            if dialog=$(xvfb_wait_window 'Basic Configuration' 10); then
                sleep 0.5
                info=$(xwininfo -id "$dialog")
                X=$(awk '/Absolute upper-left X/ {print $NF}' <<< "$info")
                Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<< "$info")
                W=$(awk '/Width:/ {print $NF}' <<< "$info")
                H=$(awk '/Height:/ {print $NF}' <<< "$info")
                xdotool key --delay 60 Escape
                sleep 0.5
            fi
        fi
    fi
    xdotool key --delay 60 alt+F4
    xvfb_wait_program
    xvfb_release_keys
}

# on_screen SCREEN-WIDTH SCREEN-HEIGHT: the dialog found last lies whole on the screen.
on_screen() {
    [ -n "$W" ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + W)) -le "$1" ] && [ $((Y + H)) -le "$2" ]
}

for size in 1280x1024 1920x1080; do
    sw=${size%x*} sh=${size#*x}
    xvfb_start "$size" || exit 1
    # The dialog at scale 1, to tell the scale of the others by.
    basic_dialog
    w1=$W h1=$H
    check "on $size at scale 1 the basic dialog shows" test -n "$w1"
    for wm in "" openbox; do
        [ -n "$wm" ] && { xvfb_start_wm || exit 1; }
        for ask in GDK_SCALE=2 PM_SCALE=3; do
            basic_dialog "$ask"
            what="on $size${wm:+ under $wm} with $ask"
            check "$what the basic dialog lies on the screen ($W x $H at $X,$Y)" on_screen "$sw" "$sh"
            check "$what the program ends with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
            # The largest scale that fits: one more and the dialog would not.
            scale=$(( (${W:-0} + w1 / 2) / ${w1:-1} ))
            check "$what it is drawn at a whole scale ($W is $scale x $w1)" test "$scale" -ge 1
            check "$what at no smaller scale than fits" \
                test $((w1 * (scale + 1))) -gt "$sw" -o $((h1 * (scale + 1))) -gt "$sh" -o "$scale" -eq "${ask#*=}"
        done
    done
    xvfb_stop
done

# The headless screen takes the same choice: PM_SCALE=3 on 1024 x 768 draws at the scale at which
# the basic dialog fits, and its script's positions are pixels of that picture.
printf 'key Return\nkey alt+c\nkey 1\nshot %s\nkey Escape\nkey alt+F4\n' "$WORK/h1.png" > h1.txt
printf 'key Return\nkey alt+c\nkey 1\nshot %s\nkey Escape\nkey alt+F4\n' "$WORK/h3.png" > h3.txt
PM_DISPLAY=headless PM_SCREEN=1024x768 PM_SCRIPT=h1.txt timeout 30 "$KIV" 2> stderr.txt
check "headless at scale 1 ends with 0 ($(cat stderr.txt))" test $? -eq 0
PM_DISPLAY=headless PM_SCREEN=1024x768 PM_SCALE=3 PM_SCRIPT=h3.txt timeout 30 "$KIV" 2> stderr.txt
check "headless with PM_SCALE=3 ends with 0 ($(cat stderr.txt))" test $? -eq 0
check "where even scale 2 is too large, PM_SCALE=3 draws the picture of scale 1" cmp -s h1.png h3.png
finish
