#!/usr/bin/env python3
"""The VNC viewer's round trip while connections that never log in trickle bytes at the program.

    bench/vnc_under_attack.py [--pages N] [--attackers K] BUILD_DIR [BUILD_DIR ...]

Each build's program shows the same long text file (Help > Instructions) on its VNC display, on a
1024 x 768 screen, watched by bench_vnc_page_client. Page_Down goes to each in turn, N times
quiet and N times under attack, interleaved in blocks: under attack, K connections each send the
start of a WebSocket request ("GET ") and then a byte every 60 ms, and connect again whenever the
program closes them. Prints, for each build, the median and the slowest time from the key to the
last screen update of the page, quiet and under attack, and their ratio; a page that took over
10 s (or never came) counts as 10 s.
"""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PAGE_DOWN = 0xFF56
LIMIT = 10.0
BLOCK = 5  # pages in a row of one kind


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, test, limit=30):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if test():
            return
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


class Attackers:
    """K threads that each keep one trickling connection to the port open, whatever it takes."""

    def __init__(self, port, count):
        self.port, self.stop, self.connections = port, threading.Event(), 0
        self.threads = [threading.Thread(target=self.run, daemon=True) for _ in range(count)]
        for t in self.threads:
            t.start()

    def run(self):
        while not self.stop.is_set():
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1) as s:
                    self.connections += 1
                    s.sendall(b"GET ")
                    while not self.stop.is_set():
                        s.sendall(b"a")
                        s.settimeout(0.06)
                        try:
                            if s.recv(4096) == b"":
                                break  # closed by the program
                        except socket.timeout:
                            pass
            except OSError:
                time.sleep(0.01)

    def end(self):
        self.stop.set()
        for t in self.threads:
            t.join()


class Program:
    def __init__(self, build, work):
        self.work = os.path.join(work, str(len(os.listdir(work))))
        os.makedirs(self.work)
        for f in ("kivconfig", "pm-vnc.so"):
            shutil.copy(os.path.join(build, f), self.work)
        with open(f"{self.work}/kiv-help.doc", "w", newline="") as f:
            for i in range(1, 20001):
                f.write(f"Instruction {i}: the sysop's notes on call-back verification, line {i}\r\n")
        with open(f"{self.work}/vnc.pw", "w") as f:
            f.write("bench-pw\n")
        os.chmod(f"{self.work}/vnc.pw", 0o600)
        self.port = free_port()
        env = dict(os.environ, PM_DISPLAY="vnc", PM_SCREEN="1024x768", PM_VNC_LISTEN=f"127.0.0.1:{self.port}",
                   PM_VNC_PASSWORD_FILE=f"{self.work}/vnc.pw", HOME=self.work, XDG_CACHE_HOME=f"{self.work}/cache")
        self.program = subprocess.Popen([f"{self.work}/kivconfig"], cwd=self.work, env=env, stderr=subprocess.DEVNULL)
        wait_for("the VNC display", lambda: socket.socket().connect_ex(("127.0.0.1", self.port)) == 0)
        self.client = subprocess.Popen([os.path.join(build, "bench", "bench_vnc_page_client"), "127.0.0.1",
                                        str(self.port), "bench-pw"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       text=True)
        if self.client.stdout.readline().strip() != "ready":
            sys.exit(f"the VNC client could not connect to {build}")
        self.keys(0xFF0D)            # the About box
        self.keys(0xFFE9, ord("h"))  # Alt+H
        self.keys(ord("i"))          # Instructions

    def keys(self, *keysyms):
        """Seconds from the keys to the last screen update they brought; LIMIT when none came."""
        if self.client.poll() is not None:
            return LIMIT
        self.client.stdin.write(" ".join(f"{k:x}" for k in keysyms) + "\n")
        self.client.stdin.flush()
        line = self.client.stdout.readline()
        return min(LIMIT, float(line) / 1000) if line.strip() else LIMIT

    def end(self):
        for p in (self.client, self.program):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pages", type=int, default=20)
    parser.add_argument("--attackers", type=int, default=50)
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vnc-attack-")
    programs = []
    try:
        programs = [Program(os.path.abspath(b), work) for b in args.builds]
        quiet = [[] for _ in programs]
        attacked = [[] for _ in programs]
        connections = [0 for _ in programs]
        for block in range(2 * ((args.pages + BLOCK - 1) // BLOCK)):
            for i, p in enumerate(programs):
                attack = Attackers(p.port, args.attackers) if block % 2 else None
                if attack:
                    time.sleep(0.5)  # their requests well under way
                for _ in range(BLOCK):
                    (attacked if attack else quiet)[i].append(p.keys(PAGE_DOWN))
                if attack:
                    attack.end()
                    connections[i] += attack.connections
                    time.sleep(0.5)
        print(f"{args.pages} pages quiet and {args.pages} under attack by {args.attackers} trickling "
              f"connections, per build, interleaved in blocks of {BLOCK}")
        print(f"{'build':40}{'quiet ms':>10}{'max':>8}{'attacked ms':>13}{'max':>8}{'ratio':>8}{'conns':>8}")
        for b, q, a, c in zip(args.builds, quiet, attacked, connections):
            mq, ma = statistics.median(q), statistics.median(a)
            print(f"{b:40}{mq * 1000:>10.1f}{max(q) * 1000:>8.0f}{ma * 1000:>13.1f}{max(a) * 1000:>8.0f}"
                  f"{ma / mq:>8.2f}{c:>8}")
    finally:
        for p in programs:
            p.end()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
