#!/usr/bin/env bash
# The program in a real desktop window under Xvfb, driven with xdotool: it opens with its title,
# and Alt+F4, or the desktop's close box, ends it with status 0.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
# The desktop's libraries (X and the drivers SDL loads and unloads) keep memory until the process
# ends, which LeakSanitizer cannot attribute; the headless runs check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb_private_session || exit 1
xvfb_start 1280x1024 || exit 1
# The virtual desktop: one desktop window that is the whole screen the program sees.
export PM_DESKTOP=1024x768

# start_program: starts the program in a window; sets pid and win.
start_program() {
    xvfb_release_keys || exit 1  # what an earlier start left held is not this one's
    env -u PM_DISPLAY -u PM_SCRIPT timeout 60 "$KIV" 2> stderr.txt &
    pid=$!
    win=$(xvfb_wait_window 'KiV Configurator ver \.170a' 20)
}

echo "left over" > debug.output
start_program
check "a window titled with the program's title opens" test -n "$win"
if [ -n "$win" ]; then
    geometry=$(xdotool getwindowgeometry "$win")
    check "it is 1024 x 768 ($geometry)" grep -q "Geometry: 1024x768" <<< "$geometry"
    sleep 0.5
    xdotool key --window "$win" Return  # the About box
    sleep 0.3
    xdotool key --window "$win" alt+F4 2>/dev/null  # its key release may find the window gone
fi
xvfb_wait_program
check "Alt+F4 ends it with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
check "debug.output is empty" test -f debug.output -a ! -s debug.output

start_program
check "the window opens again" test -n "$win"
[ -n "$win" ] && sleep 0.5 && xdotool key --window "$win" Return && sleep 0.3 && xvfb_close_window "$win"
xvfb_wait_program
check "the desktop's close box ends it with status 0 (got $rc)" test "$rc" -eq 0

# A user's start leaves the compose sequences that Xlib read in the user's cache, for the next
# start to map rather than read again (Xlib keeps no such cache for root).
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    user_dir=$(mktemp -d)
    cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$user_dir/"
    mkdir -m 700 "$user_dir/run"
    chown -R nobody "$user_dir"
    xvfb_release_keys || exit 1
    (cd "$user_dir" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -u PM_DISPLAY -u PM_SCRIPT -u XCOMPOSECACHE -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
        HOME="$user_dir" XDG_CACHE_HOME="$user_dir/cache" XDG_RUNTIME_DIR="$user_dir/run" \
        LANG=C.UTF-8 timeout 60 ./kivconfig) 2> stderr.txt &
    pid=$!
    win=$(xvfb_wait_window 'KiV Configurator ver \.170a' 20)
    check "the program opens for a user" test -n "$win"
    [ -n "$win" ] && sleep 0.5 && xdotool key --window "$win" Return && sleep 0.3 && xvfb_close_window "$win"
    xvfb_wait_program
    check "and ends with status 0 (got $rc: $(cat stderr.txt))" test "$rc" -eq 0
    check "the compose sequences are kept in the user's cache" \
        sh -c "ls '$user_dir/cache/pm-compose/' | grep -q ."
    rm -rf "$user_dir"
else
    echo "note: not root, or no user nobody: the user's compose cache is not checked"
fi

finish
