#!/usr/bin/env python3
"""The monkey: random headless scripts against the sanitizer build of kivconfig.

Each seed gives one script and one screen size, always the same for the same seed: key presses
with modifiers, typed text with multi-byte characters, clicks and drags with the first and the
middle button, pointer motion and the wheel. Each run has a folder of its own with a copy of the
program in it (the New dialog proposes a path beside the program), HOME and the working
directory there, and under bubblewrap every other file of the system read-only, so that whatever
the operator's path or the file dialog leads to, nothing outside the folder is written. Typed
text may therefore name any path.

A run ends normally when the program exits with status 0, or with status 1 and its one line saying
that the script is used up. A sanitizer report, a signal, a hang or any other status is a fault:
the seed is reported with the command that replays it.

    tools/monkey.py                     the fixed seeds that CI runs
    tools/monkey.py --first 1000 --count 5000 --jobs 8
    tools/monkey.py --seed 17 --keep    replay one seed and keep its folder
    tools/monkey.py --seed 17 --print   only print its script
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build-sanitize", "kivconfig")
CI_SEEDS = (1, 400)  # first seed and count
TIMEOUT = 120  # seconds a run may take before it counts as a hang, unless --timeout says

SCREENS = ["1024x768", "800x600", "640x480", "1280x1024", "320x200", "1600x400", "200x900", "1x1", "37x23"]

NAMED_KEYS = ["Return", "KP_Enter", "Escape", "Tab", "BackSpace", "Delete", "Insert", "Home", "End",
              "Page_Up", "Page_Down", "Prior", "Next", "Left", "Right", "Up", "Down", "space",
              "F1", "F2", "F3", "F5", "F6", "F10", "F12", "minus", "period", "slash", "backslash",
              "plus", "asterisk", "underscore", "at", "numbersign", "Shift_L", "Control_L", "Alt_L"]
# The menu bar's and the dialogs' underlined letters come up often: they reach the most code.
MNEMONICS = "fcghkonsai12vtlbmpedry"
LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
MODIFIERS = ["", "", "", "shift+", "ctrl+", "alt+", "ctrl+shift+", "alt+shift+"]
WHEEL_DIRECTIONS = ["up", "down", "left", "right", "shift+up", "shift+down"]
# Every command of the menu bar, by its underlined letters, for visits to the dialogs behind them.
MENU_COMMANDS = ["alt+f n", "alt+f o", "alt+f s", "alt+f a", "alt+f b", "alt+s f", "alt+s n", "alt+s p",
                 "alt+c 1", "alt+c 2", "alt+g 1", "alt+g 2", "alt+k v", "alt+k s", "alt+h i"]
# What an operator does in a dialog.
DIALOG_KEYS = ["Tab", "shift+Tab", "space", "Up", "Down", "Left", "Right", "Home", "End", "BackSpace",
               "Delete", "Page_Up", "Page_Down", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "shift+End"]

# Typed text: plain ASCII, paths, and characters of every UTF-8 length, with some that fonts lack.
TEXT_PIECES = ["a", "Z", "7", " ", "-", ".", "_", "/", "..", "~", "#", "=", "\\", "é", "ü", "ß",
               "€", "│", "╔", "中", "文", "\u00a0", "\u3000", "\ufffd", "\U0001d11e", "😀", "\u0301",
               "rez-configuration", "kiv-help.doc", "/tmp", "./x", "YES", "NO", "-1", "2147483648"]


def script_for(seed):
    """The screen size and the script of a seed."""
    rng = random.Random(seed)
    screen = rng.choice(SCREENS)
    width, height = (int(v) for v in screen.split("x"))
    lines = []

    def point():
        # Mostly where the menus and dialogs stand: the top rows and the middle of the screen.
        r = rng.random()
        if r < 0.3:
            return rng.randrange(width), rng.randrange(min(height, 40))
        if r < 0.7:
            return (min(width - 1, max(0, int(rng.gauss(width / 2, width / 5)))),
                    min(height - 1, max(0, int(rng.gauss(height / 2, height / 5)))))
        return rng.randrange(width), rng.randrange(height)

    def key_word():
        r = rng.random()
        if r < 0.35:
            return "alt+" + rng.choice(MNEMONICS)
        if r < 0.45:
            return rng.choice(MODIFIERS) + rng.choice(LETTERS)
        return rng.choice(MODIFIERS) + rng.choice(NAMED_KEYS)

    def text():
        # The script's lines lose their trailing blanks, and a type line needs something left.
        typed = "".join(rng.choice(TEXT_PIECES) for _ in range(rng.randrange(1, 12)))
        return typed.rstrip(" ") or "x"

    for _ in range(rng.randrange(100, 800)):
        r = rng.random()
        if r < 0.1:
            # A visit: a command, a few things done in its dialog, and mostly a way out again.
            lines.append("key " + rng.choice(MENU_COMMANDS))
            for _ in range(rng.randrange(1, 15)):
                q = rng.random()
                if q < 0.5:
                    lines.append("key " + rng.choice(DIALOG_KEYS))
                elif q < 0.75:
                    lines.append("type " + text())
                else:
                    lines.append("click %d %d" % point())
            if rng.random() < 0.8:
                lines.append("key " + rng.choice(["Return", "Escape", "alt+s", "alt+c"]))
        elif r < 0.45:
            lines.append("key " + " ".join(key_word() for _ in range(rng.randrange(1, 4))))
        elif r < 0.6:
            lines.append("type " + text())
        elif r < 0.75:
            lines.append("click %d %d" % point() + (" middle" if rng.random() < 0.1 else ""))
        elif r < 0.8:
            lines.append("wheel %d %d " % point() + rng.choice(WHEEL_DIRECTIONS) +
                         (" %d" % rng.randrange(1, 10) if rng.random() < 0.5 else ""))
        elif r < 0.88:
            (x0, y0), (x1, y1) = point(), point()
            button = " middle" if rng.random() < 0.1 else ""
            lines.append("press %d %d" % (x0, y0) + button)
            for _ in range(rng.randrange(0, 4)):
                lines.append("move %d %d" % point())
            lines.append("release %d %d" % (x1, y1) + button)
        elif r < 0.95:
            lines.append("move %d %d" % point())
        elif r < 0.955:
            lines.append("shot shot%d.png" % len(lines))
        else:
            lines.append("key Return")
    if rng.random() < 0.3:
        lines.append("key alt+F4")  # closing, with whatever question that brings, at the end
    return screen, "\n".join(lines) + "\n"


# A child between fork and exec holds every descriptor open in the parent, so that exec of a copy
# that another thread is still writing fails with "Text file busy": copies and starts take turns.
SPAWNING = threading.Lock()


def prepare(folder):
    """A folder with the program and a few files for the dialogs to find."""
    with SPAWNING:
        shutil.copy2(PROGRAM, os.path.join(folder, "kivconfig"))
    shutil.copy(os.path.join(ROOT, "tests", "fixtures", "startup.cfg"), os.path.join(folder, "rez-configuration"))
    with open(os.path.join(folder, "kiv-help.doc"), "wb") as f:
        f.write("Instructions\r\n\r\n".encode() + "Überprüfung des Rückrufs – ä ö ü\n".encode() * 40)
    with open(os.path.join(folder, "board.txt"), "wb") as f:
        f.write(bytes([0xC9, 0xCD, 0xBB, 0x0A, 0xBA, 0x20, 0xBA, 0x0A, 0xC8, 0xCD, 0xBC, 0x0A]) * 30)
    os.mkdir(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "sub", "long.txt"), "w") as f:
        f.write(("x" * 300 + "\n") * 50)


def sandboxed(folder, command):
    """The command with every file but the folder's read-only."""
    return ["bwrap", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--bind", folder, folder,
            "--chdir", folder, "--die-with-parent", "--"] + command


SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: ")


def verdict(rc, stderr, timeout):
    """None for a normal end, otherwise what went wrong."""
    if any(mark in stderr for mark in SANITIZER_MARKS):
        return "a sanitizer report"
    if rc == "timeout":
        return "a hang (no end within %d s)" % timeout
    if rc < 0:
        return "killed by signal %d" % -rc
    lines = [line for line in stderr.splitlines() if line.strip()]
    if rc == 0:
        return None
    if rc == 1 and len(lines) == 1 and "used up" in lines[0]:
        return None
    return "exit status %d" % rc


def run(seed, keep=False, timeout=TIMEOUT):
    """Runs one seed; returns (seed, what went wrong or None, stderr, folder)."""
    screen, script = script_for(seed)
    folder = tempfile.mkdtemp(prefix="kivconfig-monkey-%d-" % seed)
    try:
        prepare(folder)
        with open(os.path.join(folder, "script.txt"), "w") as f:
            f.write(script)
        env = dict(os.environ, HOME=folder, TMPDIR=folder, PM_DISPLAY="headless", PM_SCREEN=screen,
                   PM_SCRIPT="script.txt",
                   LSAN_OPTIONS="suppressions=%s:print_suppressions=0" % os.path.join(ROOT, "tests", "lsan.supp"),
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        with SPAWNING:  # Popen returns once the child has run exec
            child = subprocess.Popen(sandboxed(folder, ["./kivconfig"]), cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            _, err = child.communicate(timeout=timeout)
            rc, stderr = child.returncode, err.decode(errors="replace")
        except subprocess.TimeoutExpired:
            child.kill()
            _, err = child.communicate()
            rc, stderr = "timeout", (err or b"").decode(errors="replace")
        return seed, verdict(rc, stderr, timeout), stderr, folder
    finally:
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)


def replay_command(seed):
    return "python3 tools/monkey.py --seed %d --keep" % seed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, help="run this one seed")
    parser.add_argument("--first", type=int, default=CI_SEEDS[0], help="the first seed of a series")
    parser.add_argument("--count", type=int, default=CI_SEEDS[1], help="how many seeds from the first")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)), help="runs at once")
    parser.add_argument("--timeout", type=int, default=TIMEOUT, help="seconds before a run counts as a hang")
    parser.add_argument("--keep", action="store_true", help="keep each run's folder (with --seed)")
    parser.add_argument("--print", action="store_true", help="print the seed's screen size and script, run nothing")
    args = parser.parse_args()

    if args.print:
        if args.seed is None:
            parser.error("--print needs --seed")
        screen, script = script_for(args.seed)
        sys.stdout.write("# PM_SCREEN=%s\n%s" % (screen, script))
        return 0
    if not os.access(PROGRAM, os.X_OK):
        print("monkey: %s is missing: build it with `bash tools/test.sh sanitize`" % PROGRAM, file=sys.stderr)
        return 2
    if not shutil.which("bwrap"):
        print("monkey: bwrap (bubblewrap) is missing: `bash tools/setup.sh` installs it", file=sys.stderr)
        return 2
    # Without its sandbox the monkey does not run at all: it would save wherever its typing leads.
    probe = tempfile.mkdtemp(prefix="kivconfig-monkey-probe-")
    try:
        trial = subprocess.run(sandboxed(probe, ["true"]), stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
    finally:
        shutil.rmtree(probe, ignore_errors=True)
    if trial.returncode != 0:
        print("monkey: cannot make its sandbox here: %s" % trial.stderr.decode(errors="replace").strip(),
              file=sys.stderr)
        return 2

    seeds = [args.seed] if args.seed is not None else list(range(args.first, args.first + args.count))
    jobs = max(1, min(args.jobs, len(seeds)))
    print("monkey: %d seeds from %d, %d at once" % (len(seeds), seeds[0], jobs), flush=True)
    failures = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for seed, wrong, stderr, folder in pool.map(lambda s: run(s, args.keep, args.timeout), seeds):
            if args.keep:
                print("monkey: seed %d ran in %s" % (seed, folder), file=sys.stderr)
            if wrong is None:
                continue
            failures.append(seed)
            print("monkey: seed %d: %s" % (seed, wrong), file=sys.stderr)
            print("\n".join(stderr.splitlines()[:40]), file=sys.stderr)
            print("monkey: replay: %s" % replay_command(seed), file=sys.stderr)
    passed = len(seeds) - len(failures)
    print("monkey: %d passed, %d failed" % (passed, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
