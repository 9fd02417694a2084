#!/usr/bin/env python3
"""Writes a log as the board writes it, for the load benchmarks: CR LF line ends, dated lines of
60 to 100 characters, mostly ASCII, with code page 437 in a few (callers' accented names, and the
box drawing of the banner that each start of the verifier writes). The same bytes every time.

    bench/board_log.py [--mb N] [--ascii] FILE

--ascii leaves the code page 437 out, for a file that is taken as UTF-8 as it is.
"""
import argparse
import random

EVENTS = [
    "Call-back to {phone} for {name}: connected at {speed} bps",
    "Call-back to {phone} for {name}: no carrier, retry {retry} of 3",
    "Caller {name} on line {line} asks for verification, security level {level}",
    "Verified {name}, phone {phone}, level raised from {level} to {level2}",
    "Modem on COM{line} answered: CONNECT {speed}/ARQ/V42BIS",
    "Hung up on {name} after {retry} failed attempts to reach {phone}",
    "User {name} already verified on {date}, call-back skipped",
]
NAMES = ["John Smith", "Mary Jones", "Bob Miller", "Alice Brown", "Tom Wilson", "Sue Taylor",
         "Dave Clark", "Ann Lewis", "Jim Walker", "Kate Young", "Paul Allen", "Lisa King"]
# Names with letters of code page 437: é, ü, ö, ñ, å, ç, è, ä.
NAMES_437 = [b"Ren\x82 Dub\x82", b"J\x81rgen M\x81ller", b"S\x94ren Kr\x94ger", b"Jos\x82 Ord\xa4ez",
             b"\x86sa Str\x94m", b"Fran\x87ois L\x8aque", b"M\x84rta H\x84kkinen"]
BANNER = [b"\xc9" + b"\xcd" * 58 + b"\xbb", b"\xba  Call-back verifier started, nodes 1 to 8" + b" " * 15 + b"\xba",
          b"\xc8" + b"\xcd" * 58 + b"\xbc"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--mb", type=int, default=100)
    parser.add_argument("--ascii", action="store_true")
    parser.add_argument("file")
    args = parser.parse_args()
    rnd = random.Random(437)
    want = args.mb * 1000 * 1000
    written = 0
    second = 0
    with open(args.file, "wb") as out:
        chunk = []
        while written < want:
            second += rnd.randint(1, 20)
            stamp = "2026-%02d-%02d %02d:%02d:%02d" % (1 + second // 2600000 % 12, 1 + second // 86400 % 28,
                                                      second // 3600 % 24, second // 60 % 60, second % 60)
            node = "Node %d" % rnd.randint(1, 8)
            if not args.ascii and rnd.random() < 0.0005:
                lines = [stamp.encode() + b"  " + b for b in BANNER]
            else:
                exotic = not args.ascii and rnd.random() < 0.02
                event = rnd.choice(EVENTS).format(
                    phone="%03d-%04d" % (rnd.randint(200, 999), rnd.randint(0, 9999)), name="\0",
                    speed=rnd.choice([2400, 9600, 14400, 28800]), retry=rnd.randint(1, 3), line=rnd.randint(1, 4),
                    level=rnd.randint(10, 50), level2=rnd.randint(51, 99), date=stamp[:10])
                name = rnd.choice(NAMES_437) if exotic else rnd.choice(NAMES).encode()
                lines = [("%s  %s  " % (stamp, node)).encode() + event.encode().replace(b"\0", name)]
            for line in lines:
                chunk.append(line + b"\r\n")
                written += len(line) + 2
            if len(chunk) >= 10000:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk))


if __name__ == "__main__":
    main()
