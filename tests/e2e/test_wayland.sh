#!/usr/bin/env bash
# The program on a Wayland desktop (weston, itself a window on Xvfb, which gives it a keyboard):
# its windows show, the keyboard reaches them, and Alt+F4 ends it with status 0.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"  # as in the other real-window tests
for tool in weston weston-screenshooter; do
    command -v $tool >/dev/null || { echo "$tool is not installed: bash tools/setup.sh installs it" >&2; exit 1; }
done
xvfb_private_session || exit 1
xvfb_start 1280x1024 || exit 1

socket=pm-test-wayland
weston --backend=x11-backend.so --socket=$socket --use-pixman --width=1024 --height=768 --idle-time=0 \
    --debug > weston.log 2>&1 &
weston_pid=$!
trap 'kill $weston_pid 2>/dev/null; xvfb_stop' EXIT
for ((i = 0; i < 300; i++)); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
check "weston starts (weston.log: $(tail -1 weston.log))" test -S "$XDG_RUNTIME_DIR/$socket"

# count RRGGBB: how many pixels of a screen shot of the compositor have that colour.
count() {
    rm -f wayland-screenshot-*.png
    WAYLAND_DISPLAY=$socket timeout 10 weston-screenshooter >/dev/null 2>&1
    convert wayland-screenshot-*.png -alpha off -fill black +opaque "#$1" -fill white -opaque "#$1" \
        -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
}

# until_count RRGGBB MIN: waits (up to 30 s on a loaded machine) until at least MIN pixels have that
# colour; prints the count.
until_count() {
    local n=0 i
    for ((i = 0; i < 60; i++)); do
        n=$(count "$1")
        [ "$n" -ge "$2" ] && break
        sleep 0.5
    done
    echo "$n"
}

env -u DISPLAY -u PM_DISPLAY -u PM_SCRIPT WAYLAND_DISPLAY=$socket timeout 60 "$KIV" 2> stderr.txt &
pid=$!
# The About box: a dialog's grey face.
about=$(until_count cccccc 20000)
check "the About box shows ($about pixels of a dialog's grey)" test "$about" -ge 20000
check "the program runs (stderr: $(head -c 300 stderr.txt))" kill -0 $pid

# The keyboard: Return closes the About box, and the main window shows its empty white view.
xdotool mousemove 1000 700 key Return
view=$(until_count ffffff 200000)
check "Return closes the About box and the main window shows ($view pixels of white)" \
    test "$view" -ge 200000
xdotool key alt+F4
wait_or_kill $pid
check "Alt+F4 ends it with status 0 (got $rc)" test $rc -eq 0
finish
