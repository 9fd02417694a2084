#!/usr/bin/env python3
"""browser_shot.py URL OUT.png EXPECTED.png X0 Y0 X1 Y1 SECONDS: opens URL in headless Chromium
(800 x 600, through its DevTools protocol on the loopback address) and takes a screenshot every half
second until one shows EXPECTED's pixels in the rectangle (as png_match.py judges them) or SECONDS
have passed. The last screenshot goes to OUT.png. Exits 0 when one matched. A page that draws late
(a VNC viewer waiting for its first frame on a loaded machine) is waited for, not guessed at."""
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_match  # noqa: E402


class DevTools:
    """Just enough of a WebSocket client for the DevTools protocol: text frames, one at a time."""

    def __init__(self, url):
        host, port, path = re.match(r"ws://([^:/]+):(\d+)(/.*)", url).groups()
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            head += chunk
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError(head.split(b"\r\n")[0].decode())
        self.buffer = head.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError("the browser closed the DevTools connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _message(self):
        payload = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload += self._read(n)
            if b0 & 0x80:
                return json.loads(payload)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        body = json.dumps(message).encode()
        mask = os.urandom(4)
        n = len(body)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + struct.pack(">H", n))
        self.sock.sendall(head + mask + bytes(c ^ mask[i % 4] for i, c in enumerate(body)))
        while True:
            m = self._message()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m.get("result", {})


def main():
    url, out, expected = sys.argv[1:4]
    rect = sys.argv[4:8]
    seconds = float(sys.argv[8])
    profile = tempfile.mkdtemp(prefix="browser-shot-")
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
         "--window-size=800,600", f"--user-data-dir={profile}", "--remote-debugging-address=127.0.0.1",
         "--remote-debugging-port=0", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=open(os.path.join(profile, "stderr.log"), "w"))
    try:
        end = time.monotonic() + 30
        address = None  # of the browser's DevTools
        while address is None and time.monotonic() < end and browser.poll() is None:
            with open(os.path.join(profile, "stderr.log")) as f:
                found = re.search(r"DevTools listening on (ws://127\.0\.0\.1:\d+/\S+)", f.read())
            address = found and found.group(1)
            time.sleep(0.1)
        if not address:
            sys.exit("the browser did not open its DevTools port")
        tools = DevTools(address)
        target = tools.call("Target.createTarget", url=url)["targetId"]
        page = tools.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        best = 0.0
        end = time.monotonic() + seconds
        while True:
            shot = base64.b64decode(tools.call("Page.captureScreenshot", page, format="png")["data"])
            with open(out, "wb") as f:
                f.write(shot)
            best = max(best, png_match.match(expected, out, *map(int, rect)))
            if best >= png_match.GOOD or time.monotonic() > end:
                break
            time.sleep(0.5)
        print("%.4f" % best)
        return 0 if best >= png_match.GOOD else 1
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
