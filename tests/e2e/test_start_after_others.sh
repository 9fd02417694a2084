#!/usr/bin/env bash
# A start is immune to what earlier ones left on the X server: two starts closed with Alt+F4 sent
# to their windows (whose releases find the windows gone, so that Alt and F4 stay down on the
# server), then a start as another user, with the D-Bus library free to look for a session bus
# through the display: the window shows and the program runs on. A start with Alt+F4 held and
# repeating shows its window too. No start looks for a bus through the display or starts one.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb_private_session || exit 1
unset DBUS_SESSION_BUS_ADDRESS  # as on a desktop where the library finds its own way
xvfb_start 1280x1024 || exit 1
export PM_DESKTOP=1024x768
TITLE='KiV Configurator ver \.170a'

# held: the keycodes that the server reports down.
held() {
    python3 - <<'PY'
import ctypes
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = x.XOpenDisplay(None)
keys = (ctypes.c_char * 32)()
x.XQueryKeymap(ctypes.c_void_p(d), keys)
print(" ".join(str(i * 8 + b) for i in range(32) for b in range(8) if keys[i][0] & (1 << b)))
PY
}
# Whether anything looked for a session bus through this display: the D-Bus library's way of doing
# so names a selection on the server.
no_bus_sought() { ! xlsatoms 2>/dev/null | grep -q _DBUS_SESSION_BUS_SELECTION; }

for n in 1 2; do
    env -u PM_DISPLAY -u PM_SCRIPT timeout 60 "$KIV" 2> stderr.txt &
    pid=$!
    win=$(xvfb_wait_window "$TITLE" 20)
    check "start $n shows its window" test -n "$win"
    if [ -n "$win" ] && [ "$n" -eq 2 ]; then
        sleep 1
        check "start 2 runs on with the keys that start 1 left held ($(held))" kill -0 "$pid"
        xdotool keyup F4 alt  # as the user lets them go
    fi
    # The window maps before the About box in it takes the keyboard; a slow build takes a while.
    [ -n "$win" ] && sleep 1 && xdotool key --window "$win" Return && sleep 0.3 &&
        xdotool key --window "$win" alt+F4 2>/dev/null
    xvfb_wait_program
    check "start $n ends with Alt+F4, status 0 (got $rc)" test "$rc" -eq 0
done
echo "note: held on the server after them: $(held)"

# another_user: the program started as nobody, in a folder of its own; sets pid.
another_user() {
    user_dir=$(mktemp -d)
    cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$user_dir/"
    mkdir -m 700 "$user_dir/run"
    chown -R nobody "$user_dir"
    (cd "$user_dir" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -u PM_DISPLAY -u PM_SCRIPT -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$user_dir" \
        XDG_CACHE_HOME="$user_dir/cache" XDG_RUNTIME_DIR="$user_dir/run" timeout 60 ./kivconfig) 2> stderr.txt &
    pid=$!
}

if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    another_user
    win=$(xvfb_wait_window "$TITLE" 20)
    check "a start as another user after them shows its window" test -n "$win"
    sleep 1
    check "and runs on" kill -0 "$pid"
    [ -n "$win" ] && xvfb_close_window "$win"
    xvfb_wait_program
    rm -rf "$user_dir"
else
    echo "note: not root, or no user nobody: the start as another user is not checked"
fi

# Alt+F4 held and repeating before a start: it runs nothing, and is a key like any once let go.
xvfb_release_keys || exit 1
xdotool keydown alt F4
env -u PM_DISPLAY -u PM_SCRIPT timeout 60 "$KIV" 2> stderr.txt &
pid=$!
win=$(xvfb_wait_window "$TITLE" 20)
check "a start with Alt+F4 held shows its window" test -n "$win"
sleep 1
check "and runs on while the keys repeat" kill -0 "$pid"
xdotool keyup F4 alt
if [ -n "$win" ]; then
    xdotool key --window "$win" Return  # the About box
    sleep 0.3
    xdotool key --window "$win" alt+F4 2>/dev/null
fi
xvfb_wait_program
check "once let go, Alt+F4 ends it with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
xvfb_release_keys || exit 1
check "no start looked for a session bus through the display" no_bus_sought

finish
