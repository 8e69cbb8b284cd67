#!/usr/bin/env python3
# Reads a PNG as rsvg-convert writes it (8-bit RGB or RGBA, not
# interlaced) and prints, for each "X Y" pair of the arguments, the pixel's
# colour as "#rrggbb", then the count of distinct colours in the box
# given first as "LEFT TOP RIGHT BOTTOM", and the share of white pixels in
# it.  Used by the map tests to compare a render with its SVG.
#   png_pixels.py FILE LEFT TOP RIGHT BOTTOM [X Y]...
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("unexpected PNG layout")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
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
        previous = line
    return width, height, channels, rows


def main():
    path = sys.argv[1]
    left, top, right, bottom = (int(float(v)) for v in sys.argv[2:6])
    width, height, channels, rows = read_png(path)

    def pixel(x, y):
        at = x * channels
        return "#%02x%02x%02x" % tuple(rows[y][at:at + 3])

    points = sys.argv[6:]
    for i in range(0, len(points), 2):
        print(pixel(int(float(points[i])), int(float(points[i + 1]))))
    colours, white, total = set(), 0, 0
    for y in range(max(0, top), min(height, bottom)):
        for x in range(max(0, left), min(width, right)):
            c = pixel(x, y)
            colours.add(c)
            white += c == "#ffffff"
            total += 1
    print(len(colours))
    print("%.4f" % (white / max(total, 1)))


main()
