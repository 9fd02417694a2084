#!/usr/bin/env python3
"""Fails when the folders of the sources include each other in a cycle.

    tools/check_layers.py [TOP]

Reads every C++ source and header below TOP (the repository by default) that git tracks, or every
one when TOP is not a checkout, resolves each #include "..." the way the build does (beside the
file, then in the include folders below), and draws an edge from the file's folder to the folder
of the file it includes. A cycle of folders means that no layer stands below another: each cycle
is printed with one include that makes each of its edges, and the exit status is 1.
"""
import os
import re
import subprocess
import sys

# Where the build looks for quoted includes, after the including file's own folder.
INCLUDE_DIRS = ["pm/include", "pm/src", "model", "."]
SOURCE = re.compile(r"\.(cpp|h|c)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(top):
    try:
        out = subprocess.run(["git", "-C", top, "ls-files", "--cached", "--others", "--exclude-standard"],
                             capture_output=True, text=True, check=True).stdout.split("\n")
        return [f for f in out if SOURCE.search(f) and os.path.exists(os.path.join(top, f))]
    except (subprocess.CalledProcessError, FileNotFoundError):
        found = []
        for folder, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            found += [os.path.relpath(os.path.join(folder, f), top) for f in files if SOURCE.search(f)]
        return found


def resolve(top, including, name):
    for base in [os.path.dirname(including)] + INCLUDE_DIRS:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(top, candidate)):
            return candidate
    return None


def cycles(graph):
    """The strongly connected components of more than one folder (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    graph, example = {}, {}
    for f in sources(top):
        with open(os.path.join(top, f), encoding="utf-8", errors="replace") as text:
            names = INCLUDE.findall(text.read())
        for name in names:
            target = resolve(top, f, name)
            if not target:
                continue
            a, b = os.path.dirname(f) or ".", os.path.dirname(target) or "."
            if a != b:
                graph.setdefault(a, set()).add(b)
                example.setdefault((a, b), f"{f} includes {target}")
    found = cycles(graph)
    for component in found:
        print("these folders include each other: " + ", ".join(component))
        for a in component:
            for b in sorted(graph[a]):
                if b in component:
                    print(f"    {a} -> {b}: {example[(a, b)]}")
    if found:
        return 1
    print(f"no include cycle between the {len(graph)} folders that include others")
    return 0


if __name__ == "__main__":
    sys.exit(main())
