#!/usr/bin/env bash
# The X server ends under the running program (killed, or told to end): the program ends within
# 2 s with one line that says so and a non-zero status, without spinning on the lost connection.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/xvfb.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset PM_DESKTOP PM_SCALE GDK_SCALE QT_SCALE_FACTOR
xvfb_private_session || exit 1

# seconds M S: "0m1.250s" as seconds times 1000.
millis() { awk -F'[ms]' '{ printf "%d", ($1 * 60 + $2) * 1000 }' <<< "$1"; }

# lost CASE SIGNAL [ENV...]: the server gets SIGNAL once the program's window shows.
lost() {
    local name=$1 signal=$2 i user sys
    shift 2
    xvfb_start 1280x1024 || { check "$name: the server starts" false; return; }
    rm -f rc.txt cpu.txt
    # The subshell's "times" gives the CPU time that the program used.
    (env -u PM_DISPLAY -u PM_SCRIPT "$@" timeout 30 "$KIV" 2> stderr.txt; echo $? > rc.txt; times > cpu.txt) &
    local runner=$!
    timeout 20 xdotool search --sync --onlyvisible --class kivconfig >/dev/null 2>&1
    check "$name: the program's window shows" test $? -eq 0
    sleep 0.3
    kill "-$signal" "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null  # without the shell's note of how it ended
    for ((i = 0; i < 20; i++)); do
        [ -s cpu.txt ] && break
        sleep 0.1
    done
    check "$name: the program ends within 2 s" test -s cpu.txt
    if [ ! -s cpu.txt ]; then
        kill $(pgrep -P "$runner") 2>/dev/null
    fi
    wait "$runner"
    check "$name: with a non-zero status, not killed by the time limit ($(cat rc.txt))" \
        sh -c '[ "$(cat rc.txt)" -ne 0 ] && [ "$(cat rc.txt)" -ne 124 ]'
    check "$name: one line that the server is gone and unsaved settings lost ($(cat stderr.txt))" \
        sh -c '[ "$(grep -c . stderr.txt)" -eq 1 ] && grep -q "X server has gone away.*not yet saved are lost" stderr.txt'
    read -r user sys < <(sed -n 2p cpu.txt)
    check "$name: without spinning (CPU $user $sys)" test $(($(millis "$user") + $(millis "$sys"))) -lt 1500
    xvfb_stop
}

lost integrated-killed KILL
lost integrated-ended TERM
lost virtual-desktop-killed KILL PM_DESKTOP=800x600
finish
