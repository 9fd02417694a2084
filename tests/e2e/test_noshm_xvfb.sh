#!/usr/bin/env bash
# The program's own windows on X servers that share no memory with it: one without the MIT-SHM
# extension, a client let in with an untrusted cookie (as "ssh -X" makes one), and a program in
# another IPC namespace, whose segments the server cannot attach (as a server on another machine).
# Each time the windows show what they draw, a short road works and Alt+F4 ends with status 0.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR XAUTHORITY
xvfb_private_session || exit 1
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-sdl.so" "$DIR/"

keys() {
    xdotool key --delay 60 "$@" 2>/dev/null
    sleep 0.4
}
tabs() { printf 'Tab %.0s' $(seq "$1"); }
# grey_at X Y: the screen's pixel there is the menu bar's pale grey.
grey_at() { timeout 20 import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | grep -qi '#CCCCCC'; }
# What the program said on stderr, less Xlib's note on an extension that an untrusted client is
# not shown (SDL asks for it regardless).
said() { grep -v '^Xlib:  extension ".*" missing' stderr.txt; }

# A cookie for every display number that xvfb_start may pick, which the server is started with.
TRUSTED="$WORK/trusted"
cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
command -v xauth >/dev/null &&
    for ((n = 90; n < 190; n++)); do echo "add :$n . $cookie"; done | xauth -q -f "$TRUSTED" source - 2>/dev/null

# road CASE XVFB-OPTIONS [WRAPPER...]: the program (run through WRAPPER) on a fresh server.
road() {
    local name=$1 options=$2 main box
    shift 2
    [ -n "${TRUSTED:-}" ] && export XAUTHORITY=$TRUSTED
    XVFB_OPTIONS="$options" xvfb_start 1280x1024 || { check "$name: the server starts" false; return; }
    local client=${TRUSTED:-}
    if [ "$name" = untrusted ]; then
        client="$WORK/untrusted"
        cp "$TRUSTED" "$client"
        XAUTHORITY=$client xauth generate "$DISPLAY" . untrusted timeout 3600 2>/dev/null
    fi
    XAUTHORITY=$client env -u PM_DISPLAY -u PM_SCRIPT timeout 60 "$@" "$DIR/kivconfig" 2> stderr.txt &
    pid=$!
    about=$(timeout 20 xdotool search --sync --onlyvisible --class kivconfig 2>/dev/null | head -n 1)
    sleep 0.5
    keys Return
    main=$(xvfb_wait_window 'KiV Configurator ver \.170a' 10 "$about")
    check "$name: the main window shows" test -n "$main"
    check "$name: with its menu bar drawn" grey_at 600 8
    keys alt+f n                  # File > New
    keys Return                   # OK on the proposal beside the program
    keys alt+c 1
    check "$name: the basic dialog shows" xvfb_wait_window 'Basic Configuration' 10
    keys space $(tabs 20) Return  # "Enable Birth Check", SAVE
    keys alt+F4
    keys Return                   # Yes: save, then end
    xvfb_wait_program
    check "$name: Alt+F4 ends it with status 0 (got $rc)" test "$rc" -eq 0
    check "$name: nothing on stderr ($(said))" test -z "$(said)"
    expected_file "$DIR/rez-configuration" "$DIR/kivconfig" EnableBrthCheck=YES > expected.cfg
    check "$name: the file holds the change" same_file expected.cfg "$DIR/rez-configuration"
    rm -f "$DIR/rez-configuration"
    xvfb_stop
}

if ! command -v xauth >/dev/null; then
    echo "skipped: xauth is not installed (package xauth): only the server without MIT-SHM is tried"
    unset TRUSTED
    road no-extension "-extension MIT-SHM"
    finish
    exit
fi
road no-extension "-auth $TRUSTED -noreset -extension MIT-SHM"
road untrusted "-auth $TRUSTED -noreset"
if unshare --ipc true 2>/dev/null; then
    road other-namespace "-auth $TRUSTED -noreset" unshare --ipc
else
    echo "skipped: unshare --ipc is not permitted here"
fi
finish
