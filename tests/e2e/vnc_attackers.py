#!/usr/bin/env python3
"""Connections to a VNC port that never log in, as another local user could make them.

    vnc_attackers.py PORT

Opens one that sends the start of a WebSocket request ("GET ") and then a byte every 60 ms, one
that answers the server up to the password challenge and then says nothing, and twenty that say
nothing at all. Prints "ready" once all are open, then keeps them until the server closes them
or SIGTERM comes, and prints, for each kind, how many the server closed and after how long.
"""
import signal
import socket
import sys
import threading
import time

port = int(sys.argv[1])
start = time.monotonic()
closed = {}  # kind -> seconds after the start at which the server closed each
lock = threading.Lock()


def note_closed(kind):
    with lock:
        closed.setdefault(kind, []).append(round(time.monotonic() - start, 1))


def read_exactly(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def wait_closed(s, kind):
    try:
        while s.recv(4096):
            pass
        note_closed(kind)
    except OSError:
        note_closed(kind)


def trickler():
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"GET ")
    s.settimeout(0.06)
    try:
        while True:
            s.sendall(b"a")
            try:
                if s.recv(4096) == b"":
                    break
            except socket.timeout:
                pass
    except OSError:
        pass
    note_closed("trickling")


def at_challenge():
    s = socket.create_connection(("127.0.0.1", port))
    s.settimeout(5)
    read_exactly(s, 12)
    s.sendall(b"RFB 003.008\n")
    count = read_exactly(s, 1)[0]
    if 2 not in read_exactly(s, count):
        sys.exit("the server offers no VNC password")
    s.sendall(b"\x02")
    read_exactly(s, 16)
    s.settimeout(None)
    return s


threading.Thread(target=trickler, daemon=True).start()
time.sleep(0.2)
waiting = [(at_challenge(), "at the challenge")]
waiting += [(socket.create_connection(("127.0.0.1", port)), "idle") for _ in range(20)]
for s, kind in waiting:
    threading.Thread(target=wait_closed, args=(s, kind), daemon=True).start()
print("ready", flush=True)


def report(*_):
    with lock:
        for kind in ("trickling", "at the challenge", "idle"):
            times = closed.get(kind, [])
            print(f"{kind}: {len(times)} closed, after {times} s", flush=True)
    sys.exit(0)


signal.signal(signal.SIGTERM, report)
while True:
    time.sleep(0.5)
    with lock:
        if sum(len(t) for t in closed.values()) == 22:
            break
report()
