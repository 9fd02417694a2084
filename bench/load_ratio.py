#!/usr/bin/env python3
"""A whole headless run that shows a file and goes to its end, against `wc -l` on the same file.

    bench/load_ratio.py [--runs N] FILE LABEL=PROGRAM [LABEL=PROGRAM ...]

Each PROGRAM opens FILE from its command line, the script closes the About box, goes to the
file's last line and ends; `wc -l FILE` is the yardstick. All of them run interleaved, round after
round, each round in another order, so that a change in the machine's load falls on all alike.
Prints the median wall time of each and its ratio to `wc -l`'s. bench/board_log.py writes a log
as the board writes it to try it on.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def timed(argv, env, ok=(0,)):
    start = time.perf_counter()
    rc = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    if rc not in ok:
        sys.exit(f"{argv[0]} failed with status {rc}")
    return time.perf_counter() - start


def interleaved_medians(commands, envs, runs, ok=None):
    """The median wall time of each command (label: argv, each with envs[label]), after a first run
    of each that fills the page cache and the font caches, over rounds in a changing order. ok:
    the statuses that count as success for a label, 0 alone for the others."""
    ok = ok or {}
    for label, argv in commands.items():
        timed(argv, envs[label], ok.get(label, (0,)))
    times = {label: [] for label in commands}
    for _ in range(runs):
        order = list(commands)
        random.shuffle(order)
        for label in order:
            times[label].append(timed(commands[label], envs[label], ok.get(label, (0,))))
    return {label: statistics.median(t) for label, t in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("file")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    work = tempfile.mkdtemp()
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write("key Return\nkey ctrl+End\nkey alt+F4\n")
    env = dict(os.environ, PM_DISPLAY="headless", PM_SCREEN="1024x768", PM_SCRIPT=script,
               XDG_CACHE_HOME=os.path.join(work, "cache"))
    commands = {"wc -l": ["wc", "-l", args.file]}
    for p in args.programs:
        label, path = p.split("=", 1)
        commands[label] = [os.path.realpath(path), args.file]
    medians = interleaved_medians(commands, {label: env for label in commands}, args.runs)
    base = medians["wc -l"]
    for label, m in medians.items():
        print(f"  {label:10s} {m * 1000:8.1f} ms   {m / base:5.2f} x wc -l")

if __name__ == "__main__":
    main()
