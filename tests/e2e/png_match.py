#!/usr/bin/env python3
"""png_match.py EXPECTED.png ACTUAL.png X0 Y0 X1 Y1: how well ACTUAL shows EXPECTED's pixels in the
rectangle [X0, X1) x [Y0, Y1), sampled on a grid, at the best of small shifts (a browser may place
the picture a pixel or two off). A sample matches when no channel is off by more than a lossy
encoding's few steps. Prints the fraction of samples that match; exits 0 when it is at least GOOD."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

TOLERANCE = 24
STEP = 3
SHIFT = 3
GOOD = 0.98


def read_png(path):
    width, height, channels = png.header(path)
    return width, height, channels, png.pixels(path)


def pixel(img, x, y):
    width, height, channels, rows = img
    if not (0 <= x < width and 0 <= y < height):
        return None
    return tuple(rows[y][x * channels:x * channels + 3])


def match(expected_path, actual_path, x0, y0, x1, y1):
    """The fraction of samples of the rectangle that match, at the best shift."""
    expected, actual = read_png(expected_path), read_png(actual_path)
    samples = [(x, y) for y in range(y0, y1, STEP) for x in range(x0, x1, STEP)]
    best = 0.0
    for dy in range(-SHIFT, SHIFT + 1):
        for dx in range(-SHIFT, SHIFT + 1):
            good = 0
            for x, y in samples:
                e, a = pixel(expected, x, y), pixel(actual, x + dx, y + dy)
                if e and a and all(abs(p - q) <= TOLERANCE for p, q in zip(e, a)):
                    good += 1
            best = max(best, good / len(samples))
    return best


def main():
    best = match(sys.argv[1], sys.argv[2], *map(int, sys.argv[3:7]))
    print("%.4f" % best)
    return 0 if best >= GOOD else 1


if __name__ == "__main__":
    sys.exit(main())
