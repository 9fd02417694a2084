#!/usr/bin/env bash
# The operator's road through a real VNC viewer (TigerVNC's, under Xvfb, driven by xdotool): a
# wrong password is refused; the right one connects beside connections that never log in, which
# are closed; a second viewer is refused while the first is there, and told why; halfway through
# the basic dialog the viewer goes away and another one comes back to finish the road. The file holds the same bytes as the same road on the headless screen writes
# (test_road.sh).
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
. "$E2E_DIR/vnc.sh"
for tool in vncviewer vncpasswd; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
xvfb_start 1280x1024 || exit 1
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-vnc.so" "$DIR/"

tabs() { printf 'Tab %.0s' $(seq "$1"); }

printf 'Vnc-Pass\n' > server.pw
chmod 600 server.pw
printf 'Vnc-Pass\n' | vncpasswd -f > right.pw
printf 'wrong-pw\n' | vncpasswd -f > wrong.pw
vnc_start "$DIR" PM_VNC_PASSWORD_FILE=server.pw PM_SCREEN=800x600 || exit 1

VIEWER_PID=
# viewer PASSWORD-FILE LOG: a viewer of the program in the background; sets VIEWER_PID.
viewer() {
    vncviewer -passwd "$1" -Shared=0 -ReconnectOnError=0 "127.0.0.1::$VNC_PORT" > "$2" 2>&1 &
    VIEWER_PID=$!
}
end_viewer() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
ATTACKERS_PID=
trap 'end_viewer "$VIEWER_PID"; kill "$VNC_PID" $ATTACKERS_PID 2>/dev/null; xvfb_stop; rm -rf "$WORK"' EXIT

# The viewer's window, focused, as soon as it shows the program's screen.
connected_window() {
    local win
    win=$(xvfb_wait_window 'KiV Configurator.*TigerVNC' 20) || return 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 1
    echo "$win"
}

keys() {
    xdotool key --delay 150 "$@" 2>/dev/null
    sleep 0.5
}

viewer wrong.pw wrong.log
check "a wrong password is refused" vnc_wait_log wrong.log 'Authentication failure|authentication failed' 20
end_viewer "$VIEWER_PID"
check "and said, with the address that has to wait" \
    grep -q 'a wrong VNC password from 127.0.0.1; its next try is in 1 s' vnc.err
sleep 1.2  # the wait that a wrong password costs

# Connections that never log in, opened first: the operator's viewer comes in beside them.
python3 "$E2E_DIR/vnc_attackers.py" "$VNC_PORT" > attackers.log 2>&1 &
ATTACKERS_PID=$!
check "connections that never log in are open" vnc_wait_log attackers.log '^ready' 10
viewer right.pw first.log
first=$VIEWER_PID
win=$(connected_window)
check "the right password connects beside connections that never log in" test -n "$win"

viewer right.pw second.log
second=$VIEWER_PID
check "a second viewer is told that another viewer is connected" \
    vnc_wait_log second.log 'another viewer is connected' 20
end_viewer "$second"
check "the second viewer never had the screen" bash -c '! grep -q "Using pixel format" second.log'
check "the first viewer is still connected" \
    bash -c 'kill -0 "$1" && ! grep -qE "End of stream|dropped by the server" first.log' _ "$first"
VIEWER_PID=$first

if [ -n "$win" ]; then
    keys Return                  # the About box
    keys alt+f n                 # File > New
    keys Return                  # OK on the proposal
    keys alt+c 1                 # Configuration > 1
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
                                 # back over the spin buttons to "Max Birth Tries", its text selected
    xdotool type --delay 150 7
    sleep 0.5
    keys $(tabs 7) space         # "Enable Birth Check"
    keys $(tabs 2) space         # "Fix Invalid Phone#"
    keys $(tabs 6) space         # "Allow Escape", unchecked
    sleep 1                      # for the viewer to have sent them all, on a loaded machine too
fi
check "each connection that did not log in was closed by now" \
    vnc_wait_log attackers.log '^idle: 20 closed' 12
check "the trickling one and the one at the challenge too" \
    bash -c "grep -q '^trickling: 1 closed' attackers.log && grep -q '^at the challenge: 1 closed' attackers.log"
end_viewer "$first"
check "the program keeps running when the viewer goes away" kill -0 "$VNC_PID"

viewer right.pw again.log
win=$(connected_window)
check "a viewer connects again after the first has gone" test -n "$win"
if [ -n "$win" ]; then
    keys $(tabs 12) Return       # SAVE, in the dialog as the first viewer left it
    keys alt+f s                 # File > Save
    keys alt+F4
fi

vnc_stop
check "Alt+F4 ends the program with status 0 (got $VNC_RC)" test "$VNC_RC" -eq 0
expected_file "$DIR/rez-configuration" "$DIR/kivconfig" \
    EnableBrthCheck=YES MaxBrthTries=7 DeBotchPhoneNum=YES DoNotAllowEscape=YES > expected.cfg
check "the file holds exactly the road's changes" same_file expected.cfg rez-configuration

finish
