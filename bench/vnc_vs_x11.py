#!/usr/bin/env python3
"""A page of the text view scrolled over VNC against the same over SSH's X11 forwarding.

    bench/vnc_vs_x11.py [--pages N] BUILD_DIR

Two copies of the program show the same long text file (Help > Instructions), each on a
1024 x 768 screen: one on its VNC display, watched by bench_vnc_page_client; one in a desktop
window on a private Xvfb, run through an SSH server of its own with X11 forwarding (ssh -Y), all
on 127.0.0.1. Page_Down goes to each in turn, N times. For each page it takes the bytes that the
viewer's TCP connection received (ss's bytes_received on the viewer's socket: for X11, the SSH
connection, encrypted, as it crosses the network) and the time from the key to the last screen
update of that page (for X11, the window's pixels on the X server, polled). Prints the median of
each and the ratios of X11 forwarding to VNC.

Needs Xvfb, xdotool, ss, ssh, sshd (openssh-server) and xauth; runs as any user that may start
sshd on a high port (root here).
"""
import argparse
import ctypes
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

QUIET = 0.3  # s without a change that ends a frame
LIMIT = 10.0  # s at most for one frame
PAGE_DOWN = 0xFF56


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def bytes_received(port):
    """bytes_received of the established connection to 127.0.0.1:PORT, on the connecting side."""
    out = subprocess.run(["ss", "-tinH", "state", "established", "dst", f"127.0.0.1:{port}"],
                         capture_output=True, text=True, check=True).stdout
    found = re.findall(r"bytes_received:(\d+)", out)
    if len(found) != 1:
        sys.exit(f"expected one connection to port {port}, found {len(found)}:\n{out}")
    return int(found[0])


def wait_for(what, test, limit=30):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XScreen:
    """The pixels of one window on an X server, grabbed with XGetImage."""

    def __init__(self, display, window):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit(f"cannot open X display {display}")
        self.window = window

    def press(self, keysym):
        """A key press and release through XTEST, to the focused window, with no process to start."""
        code = self.x.XKeysymToKeycode(self.dpy, keysym)
        self.xtest.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtest.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x.XFlush(self.dpy)

    def grab(self, w, h):
        img = self.x.XGetImage(self.dpy, self.window, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return b""
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * img.contents.height)
        self.x.XFree(img.contents.data)
        self.x.XFree(img)
        return data

    def frame_after(self, press, w, h):
        """Presses, then the seconds until the window's last change before it stays still."""
        before = self.grab(w, h)
        start = time.perf_counter()
        press()
        last_change, shown = None, before
        while True:
            now = time.perf_counter()
            if now - start > LIMIT or (last_change and now - last_change > QUIET):
                break
            pixels = self.grab(w, h)
            if pixels != shown:
                shown, last_change = pixels, time.perf_counter()
        if last_change is None:
            sys.exit("the forwarded window did not change after Page_Down")
        return last_change - start


def start_sshd(work):
    os.makedirs("/run/sshd", exist_ok=True)
    for name in ("host", "user"):
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", f"{work}/{name}"], check=True)
    shutil.copy(f"{work}/user.pub", f"{work}/authorized_keys")
    port = free_port()
    with open(f"{work}/sshd_config", "w") as f:
        f.write(f"""ListenAddress 127.0.0.1
Port {port}
HostKey {work}/host
AuthorizedKeysFile {work}/authorized_keys
PidFile {work}/sshd.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
X11Forwarding yes
X11UseLocalhost yes
XAuthLocation /usr/bin/xauth
""")
    sshd = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", f"{work}/sshd_config"],
                            stderr=open(f"{work}/sshd.log", "w"))
    wait_for("sshd", lambda: sshd.poll() is None and socket.socket().connect_ex(("127.0.0.1", port)) == 0)
    return sshd, port


def lock_owner(n):
    try:
        with open(f"/tmp/.X{n}-lock") as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def start_xvfb():
    """Xvfb on the first free display of the tests' range, as tests/e2e/xvfb.sh chooses one: a lock
    file or a socket, of a live or a dead server, means the number is taken."""
    for n in range(90, 190):
        if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        display = f":{n}"
        env = dict(os.environ, DISPLAY=display)
        for _ in range(100):
            if xvfb.poll() is not None:
                break
            # The server that answers must be ours: another run may have taken the number first.
            if lock_owner(n) == xvfb.pid and subprocess.run(["xdotool", "getdisplaygeometry"], env=env,
                                                            capture_output=True).returncode == 0:
                return xvfb, display
            time.sleep(0.1)
        xvfb.terminate()  # SIGTERM: the server removes its lock file and socket
        try:
            xvfb.wait(10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()
    sys.exit("no Xvfb could be started on :90 to :189")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pages", type=int, default=30)
    parser.add_argument("build")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="vnc-x11-")
    procs = []
    try:
        for f in ("kivconfig", "pm-vnc.so", "pm-sdl.so"):
            shutil.copy(os.path.join(build, f), work)
        with open(f"{work}/kiv-help.doc", "w") as f:
            for i in range(1, 20001):
                f.write(f"Instruction {i}: the sysop's notes on call-back verification, line {i}\r\n")
        with open(f"{work}/vnc.pw", "w") as f:
            f.write("bench-pw\n")
        os.chmod(f"{work}/vnc.pw", 0o600)

        # VNC.
        vnc_port = free_port()
        env = dict(os.environ, PM_DISPLAY="vnc", PM_SCREEN="1024x768", PM_VNC_LISTEN=f"127.0.0.1:{vnc_port}",
                   PM_VNC_PASSWORD_FILE=f"{work}/vnc.pw")
        procs.append(subprocess.Popen([f"{work}/kivconfig"], cwd=work, env=env, stderr=subprocess.DEVNULL))
        wait_for("the VNC display", lambda: socket.socket().connect_ex(("127.0.0.1", vnc_port)) == 0)
        client = subprocess.Popen([os.path.join(build, "bench", "bench_vnc_page_client"), "127.0.0.1",
                                   str(vnc_port), "bench-pw"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        procs.append(client)
        if client.stdout.readline().strip() != "ready":
            sys.exit("the VNC client could not connect")

        def vnc_keys(*keysyms):
            client.stdin.write(" ".join(f"{k:x}" for k in keysyms) + "\n")
            client.stdin.flush()
            return float(client.stdout.readline()) / 1000

        vnc_keys(0xFF0D)                  # the About box
        vnc_keys(0xFFE9, ord("h"))        # Alt+H
        vnc_keys(ord("i"))                # Instructions

        # X11 forwarding of the desktop window.
        xvfb, display = start_xvfb()
        procs.append(xvfb)
        sshd, ssh_port = start_sshd(work)
        procs.append(sshd)
        xenv = dict(os.environ, DISPLAY=display)
        xenv.pop("WAYLAND_DISPLAY", None)
        ssh = subprocess.Popen(["ssh", "-Y", "-q", "-p", str(ssh_port), "-i", f"{work}/user",
                                "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
                                "-o", "BatchMode=yes", "root@127.0.0.1",
                                f"cd {work} && env -u PM_DISPLAY ./kivconfig"],
                               env=xenv, stdin=subprocess.DEVNULL, stderr=open(f"{work}/ssh.log", "w"))
        procs.append(ssh)

        def window():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "KiV Configurator"],
                               env=xenv, capture_output=True, text=True)
            return r.stdout.split()[0] if r.returncode == 0 and r.stdout.split() else None
        win = int(wait_for("the forwarded window", window, 60))
        geometry = subprocess.run(["xdotool", "getwindowgeometry", str(win)], env=xenv,
                                  capture_output=True, text=True).stdout
        w, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", geometry).groups())
        screen = XScreen(display, win)

        def x_keys(*keys):
            return screen.frame_after(lambda: subprocess.run(["xdotool", "key", "--window", str(win), *keys],
                                                             env=xenv, check=True), w, h)
        time.sleep(1)
        x_keys("Return")
        x_keys("alt+h")
        x_keys("i")
        subprocess.run(["xdotool", "windowfocus", "--sync", str(win)], env=xenv, check=True)

        vnc_bytes, vnc_times, x_bytes, x_times = [], [], [], []
        for _ in range(args.pages):
            b = bytes_received(vnc_port)
            vnc_times.append(vnc_keys(PAGE_DOWN))
            vnc_bytes.append(bytes_received(vnc_port) - b)
            b = bytes_received(ssh_port)
            x_times.append(screen.frame_after(lambda: screen.press(PAGE_DOWN), w, h))
            x_bytes.append(bytes_received(ssh_port) - b)

        med = statistics.median
        print(f"screen: VNC 1024x768, X11 window {w}x{h}; {args.pages} pages each, interleaved")
        print(f"{'':16}{'bytes/frame':>14}{'ms to viewer':>14}")
        print(f"{'VNC':16}{med(vnc_bytes):>14.0f}{med(vnc_times) * 1000:>14.1f}")
        print(f"{'X11 over SSH':16}{med(x_bytes):>14.0f}{med(x_times) * 1000:>14.1f}")
        print(f"{'X11 / VNC':16}{med(x_bytes) / med(vnc_bytes):>14.2f}{med(x_times) / med(vnc_times):>14.2f}")
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
