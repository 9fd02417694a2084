#!/usr/bin/env bash
# The text view scrolled line by line and by a page in a real window, where the X server moves the
# window's pixels itself and is sent only the lines uncovered: the window then shows what the
# headless screen shows after the same keys, with shared memory and without, at scale 1 and 2. In
# windows of their own, on the bare server and under openbox, what a line showed before the scroll
# shows that many lines higher after it.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
xvfb_private_session || exit 1
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"
PNG="python3 $E2E_DIR/png.py"

# A log as the board writes it: CR LF, each line told apart by its number.
for i in $(seq 1 3000); do printf '%05d 23:59:%02d Node %d: caller %d called back and verified\r\n' \
    "$i" $((i % 60)) $((i % 8 + 1)) $((i % 977)); done > calls.log

# The keys after the About box: down by lines, back up by a few, a page down, down again.
KEYS=$(printf 'Down %.0s' $(seq 40); printf 'Up %.0s' $(seq 7); echo Page_Down; printf 'Down %.0s' $(seq 5))

# start [VAR=VALUE...]: the program on the file in a desktop window; sets pid and win.
start() {
    env -u PM_DISPLAY -u PM_SCRIPT "$@" timeout 60 "$DIR/kivconfig" "$DIR/calls.log" 2> stderr.txt &
    pid=$!
    local about
    about=$(timeout 20 xdotool search --sync --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
    sleep 0.5
    xdotool key --delay 60 Return
    # The virtual desktop's one window shows the About box inside it, and then the main window.
    if [[ "$*" == *PM_DESKTOP=* ]]; then
        win=$about
    else
        win=$(xvfb_wait_window 'KiV Configurator ver \.170a' 10 "$about")
    fi
    [ -n "$win" ] && xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.3
}

# keys KEY...: quickly, so that some scrolls come between two presents, then time to show them.
keys() {
    xdotool key --delay 15 "$@" 2>/dev/null
    sleep 1
}

stop() {
    xdotool key --delay 60 alt+F4
    xvfb_wait_program
    xvfb_release_keys
}

# The virtual desktop is the headless screen's framebuffer in one window: its pixels must be those.
for case in "shared memory|" "no shared memory|-extension MIT-SHM" "scale 2|" ; do
    name=${case%%|*}
    scale=1
    [ "$name" = "scale 2" ] && scale=2
    size=1024x768
    [ "$scale" = 2 ] && size=1920x1200
    printf 'key Return\n' > script.txt
    for k in $KEYS; do printf 'key %s\n' "$k"; done >> script.txt
    printf 'shot %s\nkey alt+F4\n' "$DIR/headless.png" >> script.txt
    PM_DISPLAY=headless PM_SCREEN=$size PM_SCALE=$scale PM_SCRIPT=script.txt timeout 60 "$KIV" "$DIR/calls.log" \
        2> stderr.txt
    check "$name: the headless run ends with 0 ($(cat stderr.txt))" test $? -eq 0
    XVFB_OPTIONS="${case#*|}" xvfb_start 2048x1280 || exit 1
    start PM_DESKTOP=$size PM_SCALE=$scale
    check "$name: the window shows" test -n "$win"
    # shellcheck disable=SC2086
    keys $KEYS
    timeout 20 import -window "$win" "PNG24:$DIR/window.png"
    check "$name: the window is the headless screen's size ($($PNG size window.png))" \
        test "$($PNG size window.png | cut -d' ' -f1)" = "$size"
    check "$name: after the scrolls the window shows what the headless screen shows" \
        $PNG same headless.png window.png
    stop
    check "$name: Alt+F4 ends it with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
    xvfb_stop
done

# moved_by BEFORE AFTER: prints the rise in pixels at which the view's middle rows of BEFORE show in
# AFTER (the view's columns left of the scroll bar), or nothing.
moved_by() {
    python3 - "$E2E_DIR" "$1" "$2" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
import png
w, h, c = png.header(sys.argv[2])
before, after = png.pixels(sys.argv[2]), png.pixels(sys.argv[3])
cols = slice(0, (w - 40) * c)
rows = range(h // 2 - 150, h // 2 + 150)
for rise in range(1, h // 2 - 150):
    if all(after[y - rise][cols] == before[y][cols] for y in rows):
        print(rise)
        break
PYTHON
}

# Integrated, on the bare server and under openbox: the main window is an X window of its own. The
# rows of its view before ten presses of Down show, by then, ten lines higher (the copy on the
# server lands where it should in the window), and ten more Down and ten Up come back to the same
# picture.
for on in "integrated" "integrated under openbox"; do
    xvfb_start 1280x1024 || exit 1
    if [ "$on" != integrated ]; then xvfb_start_wm || exit 1; fi
    xvfb_release_keys
    start
    check "$on: the window shows" test -n "$win"
    timeout 20 import -window "$win" "PNG24:$DIR/before.png"
    # shellcheck disable=SC2046
    keys $(printf 'Down %.0s' $(seq 10))
    timeout 20 import -window "$win" "PNG24:$DIR/after.png"
    # shellcheck disable=SC2046
    keys $(printf 'Down %.0s' $(seq 10)) $(printf 'Up %.0s' $(seq 10))
    timeout 20 import -window "$win" "PNG24:$DIR/again.png"
    rise=$(moved_by before.png after.png)
    check "$on: ten lines down, the view's rows rose by ten lines (${rise:-none} pixels)" \
        test -n "$rise" -a $((${rise:-1} % 10)) -eq 0
    check "$on: the picture after Down, Down and Up is the one after Down" $PNG same after.png again.png
    stop
    check "$on: Alt+F4 ends it with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
    xvfb_stop
done
finish
