# vnc.sh - the program on its VNC display, for end-to-end tests with real viewers. Source it from
# bash after common.sh:
#
#   vnc_start DIR [VAR=VALUE...]    # starts DIR/kivconfig with PM_DISPLAY=vnc and only the PM_VNC_
#                                   # settings given; sets VNC_PID, VNC_PORT
#   vnc_stop                        # ends it if it still runs; sets VNC_RC
#
# Every function prints one line on stderr and returns non-zero when it fails, and never waits
# without a time limit.

VNC_PID=
VNC_PORT=
VNC_RC=

# vnc_start DIR [VAR=VALUE...]: waits (up to 20 s) until the program says where viewers connect.
# Its standard error goes to vnc.err in the current directory.
vnc_start() {
    local dir=$1 i line
    shift
    env -u PM_SCRIPT -u PM_VNC_LISTEN -u PM_VNC_PASSWORD_FILE -u PM_VNC_WEB PM_DISPLAY=vnc "$@" timeout 120 "$dir/kivconfig" 2> vnc.err &
    VNC_PID=$!
    for ((i = 0; i < 200; i++)); do
        line=$(grep -m1 'VNC viewers connect to' vnc.err)
        if [[ $line =~ 127\.0\.0\.1:([0-9]+) ]]; then
            VNC_PORT=${BASH_REMATCH[1]}
            return 0
        fi
        kill -0 "$VNC_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "vnc_start: the program did not say where viewers connect: $(cat vnc.err)" >&2
    return 1
}

# vnc_stop: waits up to 20 s for the program to end by itself, then ends it.
vnc_stop() {
    [[ -n $VNC_PID ]] || return 0
    local rc
    wait_or_kill "$VNC_PID"
    VNC_RC=$rc
    VNC_PID=
}

# vnc_wait_log FILE TEXT TIMEOUT: waits until FILE holds TEXT (a regular expression).
vnc_wait_log() {
    local i
    for ((i = 0; i < $3 * 10; i++)); do
        grep -qE "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "vnc_wait_log: no '$2' in $1 within $3 s: $(tail -n 3 "$1" 2>/dev/null)" >&2
    return 1
}
