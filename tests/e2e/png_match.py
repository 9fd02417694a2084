#!/usr/bin/env python3
"""png_match.py EXPECTED.png ACTUAL.png X0 Y0 X1 Y1: how well ACTUAL shows EXPECTED's pixels in the
rectangle [X0, X1) x [Y0, Y1), sampled on a grid, at the best of small shifts (a browser may place
the picture a pixel or two off). A sample matches when no channel is off by more than a lossy
encoding's few steps. Prints the fraction of samples that match; exits 0 when it is at least GOOD."""
import struct
import sys
import zlib

TOLERANCE = 24
STEP = 3
SHIFT = 3
GOOD = 0.98


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing is read")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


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
