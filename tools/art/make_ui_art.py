#!/usr/bin/env python3
"""Draws the popup's images and the particle textures as small PNG files.

Only Python's standard library: shapes are signed-distance functions,
sampled 4 x 4 times per pixel for smooth edges, and written as RGBA PNGs.
Run from the repository root:  python3 tools/art/make_ui_art.py
"""

import math
import os
import struct
import zlib

STATIC = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "static")
SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                  + chunk(b"IEND", b""))


def rounded_box(x, y, cx, cy, half_w, half_h, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(x - cx) - (half_w - radius)
    qy = abs(y - cy) - (half_h - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def segment(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def star(x, y, cx, cy, outer, inner, points=5):
    """Signed distance (approximate) to a star polygon."""
    angle = math.atan2(y - cy, x - cx) + math.pi / 2
    sector = 2 * math.pi / points
    a = (angle % sector) - sector / 2
    r = math.hypot(x - cx, y - cy)
    px, py = r * math.cos(a), abs(r * math.sin(a))
    ox, oy = outer, 0.0
    ix, iy = inner * math.cos(sector / 2), inner * math.sin(sector / 2)
    d = segment(px, py, ox, oy, ix, iy)
    cross = (ix - ox) * (py - oy) - (iy - oy) * (px - ox)
    return -d if cross > 0 else d


def blend(under, over):
    """'over' composited on 'under', both (r, g, b, a) with a in 0..1."""
    r1, g1, b1, a1 = under
    r2, g2, b2, a2 = over
    a = a2 + a1 * (1 - a2)
    if a <= 0:
        return (0, 0, 0, 0)
    mix = lambda c1, c2: (c2 * a2 + c1 * a1 * (1 - a2)) / a
    return (mix(r1, r2), mix(g1, g2), mix(b1, b2), a)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) in 0..1 at a point (y down from the top)."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                color = [min(255, round(c / acc[3] * 255)) for c in acc[:3]]
            else:
                color = [0, 0, 0]
            row.append((color[0], color[1], color[2], min(255, round(alpha * 255))))
        rows.append(row)
    return rows


def hex_color(text, alpha=1.0):
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def lerp_color(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def coverage(distance):
    return 1.0 if distance < 0 else 0.0


def dialog_panel(size=128, radius=40):
    """A cream dialog with a dark brown frame, a soft bevel and a drop shadow."""
    border = hex_color("5b3a1f")
    top, bottom = hex_color("fff8e6"), hex_color("f1d9a8")
    half = size / 2

    def shade(x, y):
        result = (0, 0, 0, 0)
        shadow = rounded_box(x, y, half, half + 3, half - 4, half - 4, radius - 2)
        if shadow < 3:
            result = blend(result, (0.15, 0.08, 0.02, 0.35 * max(0.0, min(1.0, (3 - shadow) / 6))))
        outer = rounded_box(x, y, half, half, half - 5, half - 5, radius - 4)
        if outer < 0:
            result = blend(result, border)
            inner = rounded_box(x, y, half, half, half - 12, half - 12, radius - 11)
            if inner < 0:
                fill = lerp_color(top, bottom, y / size)
                if inner > -3:  # bright rim just inside the frame
                    fill = lerp_color(fill, (1, 1, 1, 1), 0.55)
                result = blend(result, fill)
            elif inner < 2:
                result = blend(result, hex_color("8a5a2e"))
        return result

    return render(size, size, shade)


def text_area(size=64, radius=18):
    """A slightly darker inset for the message."""
    half = size / 2

    def shade(x, y):
        d = rounded_box(x, y, half, half, half - 2, half - 2, radius)
        if d >= 0:
            return (0, 0, 0, 0)
        base = hex_color("e9cf9b", 0.55)
        if d > -2.5:
            return hex_color("c9a46a", 0.8)
        if y < 10:  # inner shadow along the top
            return lerp_color(hex_color("d8b980", 0.7), base, y / 10)
        return base

    return render(size, size, shade)


def pill_button(face, lip, pressed, width=160, height=96, radius=40):
    """A chunky game button: a face over a darker lip that sinks when pressed."""
    face_top, face_bottom = face
    sink = 6 if pressed else 0

    def shade(x, y):
        result = (0, 0, 0, 0)
        body = rounded_box(x, y, width / 2, height / 2 + 2, width / 2 - 4, height / 2 - 6, radius)
        if body < 0:
            result = blend(result, lip)
        top = rounded_box(x, y, width / 2, height / 2 - 4 + sink, width / 2 - 4, height / 2 - 10, radius)
        if top < 0:
            t = (y - 8 - sink) / (height - 28)
            fill = lerp_color(face_top, face_bottom, max(0.0, min(1.0, t)))
            gloss = rounded_box(x, y, width / 2, 26 + sink, width / 2 - 22, 12, 12)
            if gloss < 0:
                fill = lerp_color(fill, (1, 1, 1, 1), 0.28)
            if top > -2.5:
                fill = lerp_color(fill, lip, 0.6)
            result = blend(result, fill)
        return result

    return render(width, height, shade)


def ok_badge(size=112):
    """A green round badge with a white check mark."""
    c = size / 2

    def shade(x, y):
        result = (0, 0, 0, 0)
        shadow = math.hypot(x - c, y - c - 4) - (c - 6)
        if shadow < 0:
            result = blend(result, hex_color("2d5e1b", 0.9))
        disc = math.hypot(x - c, y - c) - (c - 8)
        if disc < 0:
            fill = lerp_color(hex_color("8fdb55"), hex_color("3f9a2a"), y / size)
            if disc > -4:
                fill = lerp_color(fill, (1, 1, 1, 1), 0.5)
            result = blend(result, fill)
            mark = min(segment(x, y, c - 24, c + 2, c - 6, c + 20), segment(x, y, c - 6, c + 20, c + 26, c - 18)) - 8
            if mark < 0:
                result = blend(result, (1, 1, 1, 1))
            elif mark < 3:
                result = blend(result, hex_color("2d6e1b", 0.6))
        return result

    return render(size, size, shade)


def soft_dot(size=32, softness=1.6):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c) / c
        if d >= 1:
            return (1, 1, 1, 0)
        return (1, 1, 1, (1 - d) ** softness)

    return render(size, size, shade)


def star_texture(size=48):
    c = size / 2

    def shade(x, y):
        d = star(x, y, c, c, c - 2, (c - 2) * 0.45)
        if d < 0:
            glow = 1 - math.hypot(x - c, y - c) / c
            return lerp_color((1, 1, 1, 1), (1, 1, 0.85, 1), 1 - glow)
        if d < 2:
            return (1, 1, 1, 0.4 * (1 - d / 2))
        return (1, 1, 1, 0)

    return render(size, size, shade)


def smoke_puff(size=64):
    c = size / 2
    lobes = [(0, 0, 0.62), (-0.28, 0.12, 0.42), (0.3, 0.1, 0.44), (0.05, -0.3, 0.4)]

    def shade(x, y):
        alpha = 0.0
        for ox, oy, r in lobes:
            d = math.hypot(x - c - ox * c, y - c - oy * c) / (r * c)
            if d < 1:
                alpha = max(alpha, (1 - d) ** 1.3)
        return (1, 1, 1, alpha * 0.8)

    return render(size, size, shade)


def save(name, pixels):
    write_png(os.path.join(STATIC, name), len(pixels[0]), len(pixels), pixels)


def main():
    green = (hex_color("9be35b"), hex_color("48a52f"))
    grey = (hex_color("f4efe6"), hex_color("c9bfae"))
    save("res/popup/popup_panel.png", dialog_panel())
    save("res/popup/popup_text_area.png", text_area())
    save("res/popup/button_yes.png", pill_button(green, hex_color("2f6e1f"), False))
    save("res/popup/button_yes_pressed.png", pill_button(green, hex_color("2f6e1f"), True))
    save("res/popup/button_no.png", pill_button(grey, hex_color("7d6e58"), False))
    save("res/popup/button_no_pressed.png", pill_button(grey, hex_color("7d6e58"), True))
    save("res/popup/popup_ok.png", ok_badge())
    save("particle/particle_dot.png", soft_dot())
    save("particle/particle_star_texture.png", star_texture())
    save("particle/particle_smog_texture.png", smoke_puff())


if __name__ == "__main__":
    main()
