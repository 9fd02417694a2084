#!/usr/bin/env python3
"""From exec to the first window mapped and painted, on a private X server, against peers.

    bench/desktop_ratio.py [--runs N] [--size WxH] LABEL=COMMAND [LABEL=COMMAND ...]

Each COMMAND (split at spaces) is started on an Xvfb of its own for this run, with no window
manager, interleaved round after round in a changing order. A run ends when the first top-level
window that the command maps shows more than one colour (something drawn in it, not only its
background); the command is then killed. Prints the median time to that point, the median peak
resident memory at that point (VmHWM, as /usr/bin/time -v reports it), and each command's time
as a ratio to the first one's.

    bench/desktop_ratio.py kivconfig=build/kivconfig tk="wish bench/tk_dialog.tcl" \\
        gtk="zenity --info --text=Hello"
"""
import argparse
import ctypes
import ctypes.util
import os
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import time

X = ctypes.CDLL(ctypes.util.find_library("X11"))
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
X.XPending.argtypes = [ctypes.c_void_p]
X.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
X.XGetPixel.restype = ctypes.c_ulong
X.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
X.XDestroyImage.argtypes = [ctypes.c_void_p]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XSetErrorHandler.restype = ctypes.c_void_p
X.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
X.XCloseDisplay.argtypes = [ctypes.c_void_p]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
X.XSetErrorHandler(ERROR_HANDLER)  # a window may go away while it is looked at

SUBSTRUCTURE_NOTIFY = 1 << 19
MAP_NOTIFY = 19
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int), ("pad", ctypes.c_long * 20)]


class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_long * 30)]


def painted(dpy, window):
    """Whether the window shows more than one colour, on a grid of points over it."""
    attrs = Attributes()
    if not X.XGetWindowAttributes(dpy, window, ctypes.byref(attrs)) or attrs.width < 2 or attrs.height < 2:
        return False
    image = X.XGetImage(dpy, window, 0, 0, attrs.width, attrs.height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return False
    try:
        colours = set()
        for gy in range(1, 16):
            for gx in range(1, 16):
                colours.add(X.XGetPixel(image, attrs.width * gx // 16, attrs.height * gy // 16))
                if len(colours) > 1:
                    return True
        return False
    finally:
        X.XDestroyImage(image)


def peak_memory_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run_once(argv, env, dpy, root, timeout=20.0):
    """Seconds from exec to the first painted top-level window, and the peak memory then."""
    while X.XPending(dpy):  # what earlier runs left behind
        X.XNextEvent(dpy, ctypes.byref(MapEvent()))
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = []
    try:
        while time.perf_counter() - start < timeout:
            while X.XPending(dpy):
                ev = MapEvent()
                X.XNextEvent(dpy, ctypes.byref(ev))
                if ev.type == MAP_NOTIFY and ev.event == root and not ev.override_redirect:
                    mapped.append(ev.window)
            for w in mapped:
                if painted(dpy, w):
                    return time.perf_counter() - start, peak_memory_kb(proc.pid)
            if proc.poll() is not None:
                sys.exit(f"{argv[0]} ended with status {proc.returncode} before it showed a window")
            time.sleep(0.0005)
        sys.exit(f"{argv[0]} showed no painted window within {timeout} s")
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait()


def lock_owner(n):
    try:
        with open(f"/tmp/.X{n}-lock") as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def start_server(size):
    """Xvfb on the first free display of the tests' range, as tests/e2e/xvfb.sh chooses one: a lock
    file or a socket, of a live or a dead server, means the number is taken."""
    for n in range(90, 190):
        if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
            continue
        server = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            # The server that answers must be ours: another run may have taken the number first.
            if lock_owner(n) == server.pid:
                dpy = X.XOpenDisplay(f":{n}".encode())
                if dpy:
                    return server, f":{n}", dpy
            if server.poll() is not None:
                break
            time.sleep(0.05)
        stop_server(server)
    sys.exit("no X server could be started on :90 to :189")


def stop_server(server):
    """Ends the server as it asks to be ended, so that it removes its lock file and socket."""
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()  # it hangs: the lock stays, and the number with it
            server.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--size", default="1280x1024")
    parser.add_argument("commands", nargs="+", metavar="LABEL=COMMAND")
    args = parser.parse_args()
    commands = []
    for c in args.commands:
        label, _, command = c.partition("=")
        if not label or not command:
            parser.error(f"{c}: write LABEL=COMMAND")
        # Paths are taken from here: the runs happen in a scratch directory.
        argv = [os.path.abspath(a) if os.path.exists(a) and ("/" in a or i > 0) else a
                for i, a in enumerate(shlex.split(command))]
        commands.append((label, argv))

    server, name, dpy = start_server(args.size)
    work = tempfile.mkdtemp(prefix="desktop-ratio-")
    try:
        root = X.XDefaultRootWindow(dpy)
        X.XSelectInput(dpy, root, SUBSTRUCTURE_NOTIFY)
        X.XSync(dpy, 0)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "PM_DISPLAY", "PM_SCRIPT")}
        env.update(DISPLAY=name, XDG_CACHE_HOME=os.path.join(work, "cache"))
        os.chdir(work)  # what a program writes stays in the scratch directory
        times = {label: [] for label, _ in commands}
        memory = {label: [] for label, _ in commands}
        for label, argv in commands:  # warm the page cache and the font caches
            run_once(argv, env, dpy, root)
        for r in range(args.runs):
            # Each in turn goes first, then the same rounds backwards: with two, the second runs
            # first as often as the first (turning every other round alone would undo the turn).
            order = commands[r % len(commands):] + commands[:r % len(commands)]
            if (r // len(commands)) % 2:
                order.reverse()
            for label, argv in order:
                t, kb = run_once(argv, env, dpy, root)
                times[label].append(t * 1000)
                memory[label].append(kb / 1024)
    finally:
        X.XCloseDisplay(dpy)
        stop_server(server)
        subprocess.run(["rm", "-rf", work])

    first = statistics.median(times[commands[0][0]])
    print(f"{args.runs} interleaved runs each on Xvfb {args.size}, no window manager; medians:")
    for label, _ in commands:
        t = statistics.median(times[label])
        print(f"  {label:28s} {t:8.1f} ms  peak {statistics.median(memory[label]):6.1f} MB"
              f"  ratio to {commands[0][0]}: {t / first:5.2f}")


if __name__ == "__main__":
    main()
