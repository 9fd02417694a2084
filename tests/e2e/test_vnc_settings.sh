#!/usr/bin/env bash
# The VNC display listens on the loopback addresses only unless told otherwise, asks for a
# password that it makes at each start, moves on to the next port when one is taken, and a bad
# setting ends the program with one line before anything is shown.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/vnc.sh"
command -v ss >/dev/null || { echo "ss is not installed" >&2; exit 1; }
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-vnc.so" "$DIR/"

# Sockets that the program under PID (the timeout that runs it) listens on, as "ADDRESS:PORT".
listening() {
    local child
    child=$(tr -d ' ' < "/proc/$1/task/$1/children" 2>/dev/null)
    [ -n "$child" ] && ss -Hltnp | awk -v pid="pid=$child," 'index($0, pid) { print $4 }'
}

# An ordinary listener on the loopback address, to take a port; its port goes to the file taken.
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(1)
print(s.getsockname()[1], flush=True)
time.sleep(60)
' > taken &
taker=$!
for ((i = 0; i < 100; i++)); do [ -s taken ] && break; sleep 0.1; done
TAKEN=$(cat taken)
trap 'kill $taker 2>/dev/null; kill "$VNC_PID" 2>/dev/null; rm -rf "$WORK"' EXIT

# --- the default: loopback only, a password of its own ---------------------------------------------
vnc_start "$DIR" PM_VNC_WEB="$TAKEN" 2>/dev/null
# PM_VNC_WEB names a port that is taken: the program must refuse, so start it again without.
vnc_stop
check "a web port in use ends the program (got $VNC_RC)" test "$VNC_RC" -ne 0 -a "$VNC_RC" -ne 124
check "a web port in use is said in one line ($(cat vnc.err))" \
    bash -c '[ "$(wc -l < vnc.err)" -eq 1 ] && grep -q "cannot serve the web page on 127.0.0.1:$1: Address already in use" vnc.err' _ "$TAKEN"

web=$((TAKEN + 1))
vnc_start "$DIR" PM_VNC_WEB=$web || exit 1
first_pid=$VNC_PID first_port=$VNC_PORT
first_password=$(sed -n 's/.*password \([^ ]*\)$/\1/p' vnc.err)
sockets=$(listening "$first_pid")
check "it listens for viewers and for the web page ($sockets)" \
    bash -c 'grep -qx "127.0.0.1:$2" <<< "$1" && grep -qx "127.0.0.1:$3" <<< "$1"' _ "$sockets" "$first_port" "$web"
check "it listens on no address but the loopback ones ($sockets)" \
    bash -c '! grep -qvE "^(127\.0\.0\.1|\[::1\]):[0-9]+$" <<< "$1"' _ "$sockets"
check "it says the password that it made ($(cat vnc.err))" bash -c '[[ $1 =~ ^[A-Za-z0-9]{8}$ ]]' _ "$first_password"
check "it says where the web page is" grep -q "http://127.0.0.1:$web/vnc.html?port=$first_port&autoconnect=true" vnc.err

mv vnc.err first.err
vnc_start "$DIR" || exit 1
second_password=$(sed -n 's/.*password \([^ ]*\)$/\1/p' vnc.err)
check "a second program takes another port ($first_port, $VNC_PORT)" test "$VNC_PORT" -ne "$first_port"
check "each start makes its own password" test "$second_password" != "$first_password"
kill "$VNC_PID" "$first_pid"
wait "$VNC_PID" "$first_pid" 2>/dev/null
VNC_PID=

# --- bad settings ---------------------------------------------------------------------------------
: > empty.pw
printf 'secret\n' > open.pw
printf 'secret\n' > group.pw
printf 'secret\n' > good.pw
chmod 600 empty.pw good.pw
chmod 644 open.pw
chmod 640 group.pw
printf 'secret\n' > writable.pw
chmod 622 writable.pw
printf 'secret\n' > other.pw
chmod 600 other.pw
chown nobody other.pw 2>/dev/null || rm other.pw
mkdir pwdir
chmod 700 pwdir
cases=(
    "a port in use|PM_VNC_LISTEN=127.0.0.1:$TAKEN|cannot listen for VNC viewers on 127.0.0.1:$TAKEN: Address already in use"
    "an address not of this machine|PM_VNC_LISTEN=192.0.2.1:5900|cannot listen for VNC viewers on 192.0.2.1:5900: Cannot assign requested address"
    "a name, not an address|PM_VNC_LISTEN=localhost:5900|PM_VNC_LISTEN=localhost:5900 is not an address to listen on"
    "no port after the colon|PM_VNC_LISTEN=127.0.0.1:|is not an address to listen on"
    "a port out of range|PM_VNC_LISTEN=127.0.0.1:65536|is not an address to listen on"
    "an IPv6 address without its bracket|PM_VNC_LISTEN=[::1:5900|is not an address to listen on"
    "a web port that is not a number|PM_VNC_WEB=http|PM_VNC_WEB=http is not a port"
    "a web port of 0|PM_VNC_WEB=0|PM_VNC_WEB=0 is not a port"
    "the web page on the viewers' port|PM_VNC_LISTEN=127.0.0.1:$web PM_VNC_WEB=$web|is the port of the VNC viewers"
    "a missing password file|PM_VNC_PASSWORD_FILE=$DIR/none.pw|PM_VNC_PASSWORD_FILE=$DIR/none.pw: cannot read it: No such file or directory"
    "a password file that all may read|PM_VNC_PASSWORD_FILE=open.pw|PM_VNC_PASSWORD_FILE=open.pw may be read or changed by others"
    "a password file that the group may read|PM_VNC_PASSWORD_FILE=group.pw|PM_VNC_PASSWORD_FILE=group.pw may be read or changed by others"
    "a password file that others may write|PM_VNC_PASSWORD_FILE=writable.pw|PM_VNC_PASSWORD_FILE=writable.pw may be read or changed by others"
    "an empty password file|PM_VNC_PASSWORD_FILE=empty.pw|holds no password"
    "a folder for a password file|PM_VNC_PASSWORD_FILE=pwdir|PM_VNC_PASSWORD_FILE=pwdir is not a file"
    "a bad screen size|PM_SCREEN=big PM_VNC_PASSWORD_FILE=good.pw|PM_SCREEN=big is not a screen size"
)
[ -e other.pw ] && cases+=("another user's password file|PM_VNC_PASSWORD_FILE=other.pw|PM_VNC_PASSWORD_FILE=other.pw belongs to another user")
for c in "${cases[@]}"; do
    IFS='|' read -r what settings says <<< "$c"
    # shellcheck disable=SC2086  # the settings are words on purpose
    env -u PM_SCRIPT PM_DISPLAY=vnc $settings timeout 10 "$DIR/kivconfig" 2> stderr.txt
    rc=$?
    err=$(cat stderr.txt)
    check "$what: non-zero status (got $rc)" test "$rc" -ne 0 -a "$rc" -ne 124
    check "$what: one line saying so ($err)" \
        bash -c '[ "$(printf "%s\n" "$1" | wc -l)" -eq 1 ] && [[ $1 == *"$2"* ]]' _ "$err" "$says"
done

# Settings that serve, with a warning: a password longer than VNC takes, and an address that others
# on the network can reach.
printf 'a-long-secret\n' > long.pw
chmod 600 long.pw
warned=(
    "a password of more than 8 characters|PM_VNC_PASSWORD_FILE=long.pw|PM_VNC_PASSWORD_FILE=long.pw: only the first 8 characters of the password count in VNC"
    "an address that all the network reaches|PM_VNC_LISTEN=0.0.0.0 PM_VNC_PASSWORD_FILE=good.pw|VNC traffic is not encrypted, and others on the network can read it"
)
for c in "${warned[@]}"; do
    IFS='|' read -r what settings says <<< "$c"
    # shellcheck disable=SC2086  # the settings are words on purpose
    env -u PM_SCRIPT PM_DISPLAY=vnc $settings timeout 3 "$DIR/kivconfig" 2> stderr.txt
    rc=$?
    check "$what: it serves until stopped (got $rc)" test "$rc" -eq 124
    check "$what: it warns ($(cat stderr.txt))" grep -qF "$says" stderr.txt
done

finish
