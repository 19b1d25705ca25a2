#!/usr/bin/env python3
"""Draws the boot pictures: the four splash sizes and the title art.

Standard library only (the PNG is written by hand), so it runs anywhere:
    python3 tools/art/boot_art.py assets/static
A stone block cut along a diagonal, its two pieces drifting apart, on a
white ground (the splash) or as the title's emblem on a transparent ground.
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def inside(polygon, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def emblem(size):
    """Two halves of a square stone cut from top-left to bottom-right, in
    unit coordinates, with their colours."""
    gap = 0.05
    upper = [(0.15, 0.2), (0.8, 0.2), (0.8, 0.85 - gap)]
    lower = [(0.15 + gap, 0.2 + gap * 2), (0.8 - gap, 0.85), (0.15 + gap, 0.85)]
    return [(upper, (70, 130, 230)), (lower, (40, 90, 190))]


def draw(width, height, background):
    pixels = bytearray(background * (width * height))
    side = min(width, height) * 0.7
    left, top = (width - side) / 2, (height - side) / 2 - height * 0.05
    shapes = [([(left + u * side, top + v * side) for u, v in poly], colour) for poly, colour in emblem(side)]
    x0, y0, x1, y1 = int(left), int(top), int(left + side) + 1, int(top + side) + 1
    for y in range(max(0, y0), min(height, y1)):
        for x in range(max(0, x0), min(width, x1)):
            for polygon, colour in shapes:
                if inside(polygon, x + 0.5, y + 0.5):
                    i = (y * width + x) * 4
                    pixels[i:i + 4] = bytes(colour + (255,))
    # The cut: a bright line along the diagonal.
    steps = int(side * 1.5)
    for k in range(steps):
        t = k / steps
        cx, cy = left + (0.1 + 0.75 * t) * side, top + (0.15 + 0.75 * t) * side
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                x, y = int(cx + dx), int(cy + dy)
                if 0 <= x < width and 0 <= y < height:
                    i = (y * width + x) * 4
                    pixels[i:i + 4] = bytes((255, 236, 120, 255))
    return pixels


def main(folder):
    white = (255, 255, 255, 255)
    for width, height in ((960, 1440), (640, 960), (480, 720), (320, 480)):
        write_png(os.path.join(folder, f"{width}x{height}.png"), width, height, draw(width, height, white))
    write_png(os.path.join(folder, "title_art.png"), 600, 600, draw(600, 600, (0, 0, 0, 0)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "assets/static"))
