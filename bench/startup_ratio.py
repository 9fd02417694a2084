#!/usr/bin/env python3
"""Start-up to exit on the headless display against an empty main linked with the same libraries.

    bench/startup_ratio.py [--runs N] [--repeat K] [--cold] LABEL=PROGRAM,EMPTY [LABEL=PROGRAM,EMPTY ...]

Each PROGRAM runs with a script that closes the About box and quits; each EMPTY is a main that
returns at once. All of them run interleaved, round after round, each round in another order, so
that a change in the machine's load falls on all of them alike. Prints the median wall time of
each, the ratio of each program to its own empty main, and of each to the first pair's.

With --repeat K, the whole measurement is made K times over and each pair's ratio is given for
every one of them, then their median and range: on a shared machine one measurement can fall in a
busy spell, and the spread says how far to trust a single figure.

Each program has a font cache of its own in a scratch directory (the glyph cache belongs to one
build, so two builds sharing one would each throw away the other's at every run): warmed by one run
before the measurement, or, with --cold, removed before every run of that program.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time


def run_once(path, env):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(path, [path], env, file_actions=[
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
    ])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{path} failed with status {os.waitstatus_to_exitcode(status)}")
    return elapsed / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--repeat", type=int, default=1, help="measure this many times over")
    parser.add_argument("--cold", action="store_true", help="no font cache at any start")
    parser.add_argument("pairs", nargs="+", metavar="LABEL=PROGRAM,EMPTY")
    args = parser.parse_args()

    pairs = []
    for p in args.pairs:
        label, _, paths = p.partition("=")
        program, _, empty = paths.partition(",")
        if not label or not program or not empty:
            parser.error(f"{p}: write LABEL=PROGRAM,EMPTY")
        pairs.append((label, os.path.abspath(program), os.path.abspath(empty)))

    if args.repeat < 1:
        parser.error("--repeat needs at least 1")
    if args.repeat == 1:
        report(pairs, measure(pairs, args.runs, args.cold), args.runs, args.cold)
        return
    ratios = {label: [] for label, _, _ in pairs}
    for k in range(args.repeat):
        median = measure(pairs, args.runs, args.cold)
        line = []
        for label, _, _ in pairs:
            ratios[label].append(ratio(median, label))
            line.append(f"{label} {ratios[label][-1]:.2f}")
        print(f"  measurement {k + 1} of {args.repeat}: program / its empty main: " + ", ".join(line), flush=True)
    print(f"{args.repeat} measurements of {args.runs} interleaved runs each, "
          f"{'cold' if args.cold else 'warm'} font cache:")
    for label, _, _ in pairs:
        r = ratios[label]
        print(f"  {label}: program / its empty main = {statistics.median(r):.2f} (median), "
              f"{min(r):.2f} to {max(r):.2f}")


def measure(pairs, runs_each, cold):
    """The median wall time of each program and empty main, in milliseconds, by name."""
    cwd = os.getcwd()
    work = tempfile.mkdtemp(prefix="startup-ratio-")
    os.chdir(work)  # whatever a program writes stays in the scratch directory
    try:
        script = os.path.join(work, "quit.txt")
        with open(script, "w") as f:
            f.write("key Return\nkey alt+F4\n")
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        base.update(PM_DISPLAY="headless", PM_SCREEN="1024x768", PM_SCRIPT=script)

        def environment(n):
            return dict(base, XDG_CACHE_HOME=os.path.join(work, f"cache{n}"))

        runs = [(f"{label} program", program, environment(n)) for n, (label, program, _) in enumerate(pairs)] + \
               [(f"{label} empty main", empty, environment(n)) for n, (label, _, empty) in enumerate(pairs)]
        programs = {name for name, _, _ in runs[:len(pairs)]}
        times = {name: [] for name, _, _ in runs}
        for name, path, env in runs:  # warm the page cache and the font caches
            run_once(path, env)
        for r in range(runs_each):
            # Each in turn goes first, then the same rounds backwards: with two, the second runs
            # first as often as the first (turning every other round alone would undo the turn).
            order = runs[r % len(runs):] + runs[:r % len(runs)]
            if (r // len(runs)) % 2:
                order.reverse()
            for name, path, env in order:
                if name in programs and cold:
                    shutil.rmtree(env["XDG_CACHE_HOME"], ignore_errors=True)
                times[name].append(run_once(path, env))
    finally:
        os.chdir(cwd)
        shutil.rmtree(work, ignore_errors=True)
    return {name: statistics.median(t) for name, t in times.items()}


def ratio(median, label):
    return median[label + " program"] / median[label + " empty main"]


def report(pairs, median, runs_each, cold):
    print(f"{runs_each} interleaved runs each, {'cold' if cold else 'warm'} font cache; medians:")
    for name in median:
        print(f"  {name:32s} {median[name]:8.3f} ms")
    first = pairs[0][0]
    for label, _, _ in pairs:
        print(f"  {label}: program / its empty main = {ratio(median, label):.2f}")
    for label, _, _ in pairs[1:]:
        print(f"  {label} / {first}: program {median[label + ' program'] / median[first + ' program']:.2f}, "
              f"empty main {median[label + ' empty main'] / median[first + ' empty main']:.2f}")


if __name__ == "__main__":
    main()
