#!/usr/bin/env bash
# With PM_VNC_WEB the VNC display serves the web viewer's page: headless Chromium opens it with the
# password that the program made, and its screenshot shows the About box where the headless screen
# has it. The page's server gives nothing outside its folder.
. "$(dirname "$0")/common.sh"
. "$E2E_DIR/vnc.sh"
command -v chromium >/dev/null || { echo "chromium is not installed" >&2; exit 1; }
DIR=$(realpath "$WORK")
cp "$KIV" "$(dirname "$KIV")/pm-vnc.so" "$DIR/"
trap 'kill "$VNC_PID" 2>/dev/null; rm -rf "$WORK"' EXIT

# The About box's place on an 800 x 600 screen, with a margin.
ABOUT="205 205 595 395"
printf 'shot about.png\nkey Return\nkey alt+F4\n' > about.txt
PM_DISPLAY=headless PM_SCREEN=800x600 PM_SCRIPT=about.txt timeout 30 "$DIR/kivconfig"
check "the headless screen shows the About box" test -s about.png

web=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
vnc_start "$DIR" PM_SCREEN=800x600 PM_VNC_WEB="$web" || exit 1
password=$(sed -n 's/.*password \([^ ]*\)$/\1/p' vnc.err)
page="http://127.0.0.1:$web/vnc.html?port=$VNC_PORT&autoconnect=true"

# The browser takes a picture every half second until one shows the About box, for up to 60 s:
# a loaded machine may need long for the page and the first frame.
match=$(python3 "$E2E_DIR/browser_shot.py" "$page&password=$password" web.png about.png $ABOUT 60)
check "the page shows the About box with the program's password (match ${match:-none})" test $? -eq 0

# status PATH: the HTTP status that the page's server answers for PATH, sent as it is.
status() {
    python3 - "$web" "$1" <<'PYTHON'
import http.client, sys
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=10)
c.request("GET", sys.argv[2])
r = c.getresponse()
print(r.status, r.getheader("Content-Type"))
PYTHON
}
script=$(status /app/ui.js)
outside=$(status /app/../../../../etc/passwd)
check "the page's scripts are JavaScript, as module scripts must be ($script)" \
    test "${script%%;*}" = "200 text/javascript"
check "nothing outside the folder (got $outside)" test "${outside%% *}" = 404

# One client that trickles its request a byte at a time holds up nobody: a second one is served
# at once, a request with bare LF line ends too, and the trickler is given up within the limit.
read -r _ served bare given_up < <(python3 - "$web" <<'PYTHON'
import socket, sys, threading, time
port = int(sys.argv[1])
start = time.monotonic()
ended = []
def trickle():
    s = socket.create_connection(("127.0.0.1", port))
    try:
        for byte in b"GET /vnc.html HTTP/1.1\r\nHost: x\r\n":
            s.send(bytes([byte]))
            time.sleep(0.4)
        s.settimeout(3)
        ended.append(s.recv(100) == b"")
    except OSError:
        ended.append(True)
    ended.append(time.monotonic() - start)
t = threading.Thread(target=trickle)
t.start()
time.sleep(1)
def ask(request):
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    begun = time.monotonic()
    s.sendall(request)
    reply = s.recv(20)
    return reply.startswith(b"HTTP/1.1 200"), time.monotonic() - begun
ok, took = ask(b"GET /vnc.html HTTP/1.1\r\nHost: x\r\n\r\n")
lf, _ = ask(b"GET /vnc.html HTTP/1.0\n\n")
t.join()
print("yes", "yes" if ok and took < 1 else "no:%.2f" % took, "yes" if lf else "no",
      "yes" if ended and ended[0] and ended[-1] < 7 else "no:%s" % ended)
PYTHON
)
check "a second client is served at once while one trickles ($served)" test "$served" = yes
check "a request with bare LF line ends is served ($bare)" test "$bare" = yes
check "the trickling client is given up within the time limit ($given_up)" test "$given_up" = yes
check "the program still runs" kill -0 "$VNC_PID"

finish
