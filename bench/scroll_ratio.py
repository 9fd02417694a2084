#!/usr/bin/env python3
"""A one-line scroll of the text view in a real window, against a Tk text widget's, on Xvfb.

    bench/scroll_ratio.py [--scrolls N] [--rounds N] [--interval MS] LABEL=KIVCONFIG [LABEL=KIVCONFIG ...]

Each KIVCONFIG (an executable with its pm-sdl.so beside it) shows the same file of CR LF lines
from its command line, maximised on an Xvfb of its own with no window manager; Tk's text widget
(wish bench/tk_text.tcl, whose Down scrolls by one line) shows it on another, at the size of the
first program's window. Round after round, in a changing order, each gets N presses of Down
through XTEST, one every MS milliseconds (time enough for each to be shown before the next comes,
so that no two scrolls are drawn as one). What a scroll costs is the CPU time that the program and
its X server spent from the first press until both went quiet, per press: the server's copying
and drawing counts as much as the program's own. Prints the median per round of each, and the
ratio of each to Tk's.

    bench/scroll_ratio.py before=/tmp/before/kivconfig after=build/kivconfig
"""
import argparse
import ctypes
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_ratio import X, start_server, stop_server  # noqa: E402

DOWN = 0xFF54
QUIET = 0.25  # s in which neither process may use more than SETTLED of CPU
SETTLED = 0.0005

X.XKeysymToKeycode.restype = ctypes.c_ubyte
X.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XFlush.argtypes = [ctypes.c_void_p]
XTEST = ctypes.CDLL("libXtst.so.6")
XTEST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def cpu_seconds(pid):
    """The CPU time of every thread of the process so far, to the nanosecond (schedstat)."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def xdotool(env, *args):
    r = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)
    return r.stdout.split() if r.returncode == 0 else []


def wait_window(env, name, other=None, limit=30):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        found = [w for w in xdotool(env, "search", "--onlyvisible", "--name", name) if w != other]
        if found:
            return found[0]
        time.sleep(0.1)
    sys.exit(f"no window named {name!r} within {limit} s")


def geometry(env, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", window], env=env, capture_output=True, text=True).stdout
    return out.split("Geometry: ")[1].split()[0]


class Shown:
    """A program on an Xvfb of its own, with its window focused."""

    def __init__(self, label, argv, name, work, size, about=False):
        self.label = label
        self.server, self.display, self.dpy = start_server(size)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "PM_DISPLAY", "PM_SCRIPT", "PM_DESKTOP", "PM_SCALE", "GDK_SCALE")}
        home = os.path.join(work, label)
        os.makedirs(home)
        self.env.update(DISPLAY=self.display, HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"),
                        XDG_CONFIG_HOME=os.path.join(home, "config"), DBUS_SESSION_BUS_ADDRESS="disabled:")
        self.proc = subprocess.Popen(argv, cwd=home, env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        first = None
        if about:  # the program's About box comes first, under the program's name
            first = wait_window(self.env, name)
            time.sleep(0.5)
            self.press(0xFF0D)
        self.window = wait_window(self.env, name, first)
        time.sleep(0.5)
        xdotool(self.env, "windowfocus", "--sync", self.window)
        self.code = X.XKeysymToKeycode(self.dpy, DOWN)

    def press(self, keysym):
        code = X.XKeysymToKeycode(self.dpy, keysym)
        XTEST.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        XTEST.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        X.XFlush(self.dpy)

    def cpu(self):
        return cpu_seconds(self.proc.pid), cpu_seconds(self.server.pid)

    def grab(self):
        attrs = subprocess.run(["xdotool", "getwindowgeometry", self.window], env=self.env,
                               capture_output=True, text=True).stdout
        w, h = map(int, attrs.split("Geometry: ")[1].split()[0].split("x"))
        image = X.XGetImage(self.dpy, int(self.window), 0, 0, w, h, 0xFFFFFFFF, 2)
        if not image:
            return []
        try:
            return [X.XGetPixel(image, x, y) for y in range(0, h, 7) for x in range(0, w, 5)]
        finally:
            X.XDestroyImage(image)

    def scrolls(self, n, interval):
        """CPU seconds of the program and of its server per press, over n presses of Down."""
        X.XSync(self.dpy, 0)
        before_picture = self.grab()
        program0, server0 = self.cpu()
        next_at = time.perf_counter()
        for _ in range(n):
            XTEST.XTestFakeKeyEvent(self.dpy, self.code, 1, 0)
            XTEST.XTestFakeKeyEvent(self.dpy, self.code, 0, 0)
            X.XFlush(self.dpy)
            next_at += interval
            time.sleep(max(0.0, next_at - time.perf_counter()))
        X.XSync(self.dpy, 0)  # the server has taken every press
        last = self.cpu()
        while True:
            time.sleep(QUIET)
            now = self.cpu()
            if all(b - a < SETTLED for a, b in zip(last, now)):
                break
            last = now
        if self.grab() == before_picture:
            sys.exit(f"{self.label}: the window did not change after {n} presses of Down")
        return (last[0] - program0) / n, (last[1] - server0) / n

    def close(self):
        self.proc.kill()
        self.proc.wait()
        X.XCloseDisplay(self.dpy)
        stop_server(self.server)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scrolls", type=int, default=200, help="presses of Down per round")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--interval", type=float, default=8, help="milliseconds from one press to the next")
    parser.add_argument("--size", default="1280x1024", help="of each X server's screen")
    parser.add_argument("programs", nargs="+", metavar="LABEL=KIVCONFIG")
    args = parser.parse_args()
    programs = []
    for p in args.programs:
        label, _, path = p.partition("=")
        if not label or not path or not os.path.exists(path):
            parser.error(f"{p}: write LABEL=KIVCONFIG, with an executable that exists")
        programs.append((label, os.path.abspath(path)))
    lines = (args.rounds + 2) * args.scrolls + 1000

    work = tempfile.mkdtemp(prefix="scroll-ratio-")
    shown = []
    try:
        text = os.path.join(work, "calls.log")
        with open(text, "w", newline="") as f:
            for i in range(lines):
                f.write(f"{i:06d} 23:59:{i % 60:02d} Node {i % 8 + 1}: caller {i % 977} called back at "
                        f"555-{i % 10000:04d} and verified\r\n")
        for label, path in programs:
            # Each run its own copy, with its module beside it.
            where = os.path.join(work, "bin-" + label)
            os.makedirs(where)
            for f in ("kivconfig", "pm-sdl.so"):
                shutil.copy(os.path.join(os.path.dirname(path), f), where)
            shown.append(Shown(label, [os.path.join(where, "kivconfig"), text], "KiV Configurator ver", work,
                               args.size, about=True))
        size = geometry(shown[0].env, shown[0].window)
        tcl = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tk_text.tcl")
        shown.append(Shown("tk", ["wish", tcl, text, size], "Tk text", work, args.size))

        for s in shown:  # warm up: the glyphs of the lines to come, the server's first copies
            s.scrolls(20, args.interval / 1000)
        per_round = {s.label: [] for s in shown}
        for r in range(args.rounds):
            order = shown[r % len(shown):] + shown[:r % len(shown)]
            if (r // len(shown)) % 2:
                order.reverse()
            for s in order:
                per_round[s.label].append(s.scrolls(args.scrolls, args.interval / 1000))
    finally:
        for s in shown:
            s.close()
        shutil.rmtree(work, ignore_errors=True)

    med = statistics.median
    tk = med(p + x for p, x in per_round["tk"])
    print(f"window {size}, {args.rounds} interleaved rounds of {args.scrolls} one-line scrolls each, "
          f"one every {args.interval:g} ms; CPU per scroll, medians over the rounds:")
    print(f"  {'':12}{'program us':>12}{'Xvfb us':>10}{'total us':>10}{'total / tk':>12}")
    for label, rounds in per_round.items():
        program, server = med(p for p, _ in rounds), med(x for _, x in rounds)
        total = med(p + x for p, x in rounds)
        print(f"  {label:12}{program * 1e6:12.1f}{server * 1e6:10.1f}{total * 1e6:10.1f}{total / tk:12.2f}")


if __name__ == "__main__":
    main()
