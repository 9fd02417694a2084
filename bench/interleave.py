#!/usr/bin/env python3
"""Runs two builds of a benchmark program in turn, round after round, and prints for each
benchmark the median time of each and the ratio of the second to the first.

    bench/interleave.py BEFORE AFTER [--filter REGEX] [--rounds N]

BEFORE and AFTER are benchmark executables (say, bench_viewer of the base commit and of the change)."""
import argparse
import json
import statistics
import subprocess


def run(program, pattern):
    out = subprocess.run([program, "--benchmark_filter=" + pattern, "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b["run_name"] if "run_name" in b else b["name"]
        times[name] = b["real_time"]
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--filter", default=".")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    before, after = {}, {}
    for _ in range(args.rounds):
        for program, into in ((args.before, before), (args.after, after)):
            for name, t in run(program, args.filter).items():
                into.setdefault(name, []).append(t)
    print(f"{'benchmark':50} {'before':>10} {'after':>10} {'after/before':>13}")
    for name in before:
        if name not in after:
            continue
        b, a = statistics.median(before[name]), statistics.median(after[name])
        print(f"{name:50} {b:10.1f} {a:10.1f} {a / b:13.3f}")


if __name__ == "__main__":
    main()
