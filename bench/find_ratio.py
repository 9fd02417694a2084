#!/usr/bin/env python3
"""A whole headless run that shows a file and finds a text in it, against `grep -c` on the file.

    bench/find_ratio.py [--runs N] FILE TEXT PROGRAM

PROGRAM opens FILE from its command line; the script closes the About box, asks for TEXT with
Ctrl+F (best a text that occurs only in the file's last line, so that the search goes through
all of it from the top) and ends. The same run without the search tells what the search itself
takes; `grep -c TEXT FILE` is the yardstick. All run interleaved, round after round, each round in
another order, so that a change in the machine's load falls on all alike. Prints the median wall
time of each, its ratio to grep's, and the search's own time (the difference of the two runs).
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load_ratio import interleaved_medians  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("file")
    parser.add_argument("text")
    parser.add_argument("program")
    args = parser.parse_args()
    work = tempfile.mkdtemp()
    scripts = {"show": "key Return\nkey alt+F4\n",
               "show+find": f"key Return\nkey ctrl+f\ntype {args.text}\nkey Return\nkey alt+F4\n"}
    env = dict(os.environ, PM_DISPLAY="headless", PM_SCREEN="1024x768", HOME=work,
               XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_CONFIG_HOME=os.path.join(work, "config"))
    envs = {"grep -c": env}
    commands = {"grep -c": ["grep", "-c", args.text, args.file]}
    for label, text in scripts.items():
        path = os.path.join(work, label + ".txt")
        with open(path, "w") as f:
            f.write(text)
        envs[label] = dict(env, PM_SCRIPT=path)
        commands[label] = [os.path.realpath(args.program), args.file]
    # grep -c says 1 when it finds nothing, which is a measurement too.
    medians = interleaved_medians(commands, envs, args.runs, ok={"grep -c": (0, 1)})
    base = medians["grep -c"]
    for label, m in medians.items():
        print(f"  {label:10s} {m * 1000:8.1f} ms   {m / base:5.2f} x grep -c")
    search = medians["show+find"] - medians["show"]
    print(f"  {'the search':10s} {search * 1000:8.1f} ms   {search / base:5.2f} x grep -c")


if __name__ == "__main__":
    main()
