"""png.py - what the end-to-end tests read from PNG files.

    python3 png.py size FILE          prints WIDTHxHEIGHT and RGB or RGBA
    python3 png.py same A B           status 0 when both show the same pixels
    python3 png.py doubles SMALL BIG  status 0 when BIG is SMALL with every pixel doubled
    python3 png.py pixel FILE X Y     prints the colour there as RRGGBB
    python3 png.py area FILE X Y W H  prints a digest of the pixels of that rectangle
    python3 png.py run FILE X Y RRGGBB  prints how many pixels from X, Y down have that colour
    python3 png.py ink FILE X Y W H   prints X Y W H of what in that rectangle is not white
    python3 png.py halves FILE X Y W H  prints digests of the left and the right half of that ink

pixel, area, run, ink and halves may be followed by more of them without the FILE, as in
"png.py pixel FILE 5 5 area 0 0 8 8": each prints its line, and the picture is decoded once.
Pictures are decoded with PIL (python3-pil) where Python has it, else by the code here.
"""
import hashlib
import struct
import sys
import zlib

CHANNELS = {2: 3, 6: 4}  # colour type: bytes a pixel, at 8 bits a channel


def header(path):
    data = open(path, "rb").read(33)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError(path + " is not a PNG")
    w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace} not read here")
    return w, h, CHANNELS[colour]


def pixels(path):
    """The rows of the image, each as bytes of its pixels, filters undone."""
    w, h, bpp = header(path)
    try:
        from PIL import Image
    except ImportError:
        return decode(path, w, h, bpp)
    with Image.open(path) as image:
        data = image.tobytes()  # RGB or RGBA at 8 bits a channel, as header() allows
    stride = w * bpp
    return [data[y * stride:(y + 1) * stride] for y in range(h)]


def decode(path, w, h, bpp):
    """pixels() in plain Python, slow on a whole screen."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return rows


QUERIES = {"pixel": 2, "area": 4, "run": 3, "ink": 4, "halves": 4}  # how many arguments each takes


def answer(rows, bpp, query, args):
    x, y = int(args[0]), int(args[1])
    colour = lambda px, py: rows[py][px * bpp:px * bpp + 3].hex().upper()
    if query == "pixel":
        return colour(x, y)
    if query == "area":
        w, h = int(args[2]), int(args[3])
        return hashlib.sha1(b"".join(r[x * bpp:(x + w) * bpp] for r in rows[y:y + h])).hexdigest()
    if query == "ink" or query == "halves":
        w, h = int(args[2]), int(args[3])
        inked = [(px, py) for py in range(y, y + h) for px in range(x, x + w) if colour(px, py) != "FFFFFF"]
        if not inked:
            return "0 0 0 0" if query == "ink" else "none none"
        xs, ys = [p[0] for p in inked], [p[1] for p in inked]
        ix, iy, iw, ih = min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        if query == "ink":
            return f"{ix} {iy} {iw} {ih}"
        half = iw // 2
        return answer(rows, bpp, "area", [ix, iy, half, ih]) + " " + answer(rows, bpp, "area", [ix + half, iy, half, ih])
    n = 0
    while y + n < len(rows) and colour(x, y + n) == args[2].upper():
        n += 1
    return str(n)


def main(args):
    if args[0] == "size":
        w, h, bpp = header(args[1])
        print(f"{w}x{h}", "RGBA" if bpp == 4 else "RGB")
        return 0
    if args[0] == "same":
        if header(args[1]) != header(args[2]):
            return 1
        return 0 if pixels(args[1]) == pixels(args[2]) else 1
    if args[0] == "doubles":
        small, big = pixels(args[1]), pixels(args[2])
        w, _, bpp = header(args[1])
        if header(args[2]) != (2 * w, 2 * len(small), bpp):
            return 1
        for y, row in enumerate(big):
            for x in range(2 * w):
                if row[x * bpp:(x + 1) * bpp] != small[y // 2][(x // 2) * bpp:(x // 2 + 1) * bpp]:
                    return 1
        return 0
    if args[0] in QUERIES:
        rows, (_, _, bpp) = pixels(args[1]), header(args[1])
        queries, rest = [], [args[0]] + args[2:]
        while rest:
            if rest[0] not in QUERIES or len(rest) <= QUERIES[rest[0]]:
                break
            queries.append(rest[:QUERIES[rest[0]] + 1])
            rest = rest[QUERIES[rest[0]] + 1:]
        if rest:
            print(__doc__, file=sys.stderr)
            return 2
        for query in queries:
            print(answer(rows, bpp, query[0], query[1:]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
