#!/usr/bin/python3
"""Draws the pictures of a stage's screens into assets/static/res/stage/:
the display bar and its counter boxes, the cream panels with their dark
brown frame, the round friendly buttons, stars, the finger and the tap
ring of the lessons, the clouds of the animated backgrounds and the puff
of a defeated enemy.

Shapes are drawn at four times their size and scaled down for smooth
edges; nothing is random, so running it again gives the same files.
Run:  /usr/bin/python3 tools/art/make-stage-screens-art.py
"""

import math
import os

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "static", "res", "stage")
S = 4  # supersampling

CREAM = (250, 238, 210)
CREAM_LIGHT = (255, 248, 232)
BROWN = (92, 58, 30)
BROWN_DARK = (60, 36, 16)
GOLD = (255, 200, 40)
GOLD_DARK = (200, 130, 10)


def canvas(w, h):
    return Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))


def save(image, name):
    w, h = image.size
    image = image.resize((w // S, h // S), Image.LANCZOS)
    os.makedirs(OUT, exist_ok=True)
    image.save(os.path.join(OUT, name))


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3])


def rounded(draw, box, radius, fill, outline=None, width=0):
    x0, y0, x1, y1 = [v * S for v in box]
    draw.rounded_rectangle((x0, y0, x1, y1), radius * S, fill=fill, outline=outline, width=width * S)


def panel(name, w, h, radius, frame, fill=CREAM, inner=CREAM_LIGHT):
    """A cream panel with a dark brown frame and a lighter inner glow."""
    image = canvas(w, h)
    d = ImageDraw.Draw(image)
    rounded(d, (2, 5, w - 2, h - 1), radius, (40, 22, 8, 90))
    rounded(d, (2, 2, w - 2, h - 4), radius, BROWN)
    rounded(d, (2 + frame, 2 + frame, w - 2 - frame, h - 4 - frame), radius - frame, fill)
    rounded(d, (2 + frame * 2, 2 + frame * 2, w - 2 - frame * 2, h * 0.45), radius - frame * 2, inner)
    save(image, name)


def pill(name, w, h, colour, pressed=False):
    """A round friendly button: a pill with a darker rim and a shine."""
    image = canvas(w, h)
    d = ImageDraw.Draw(image)
    r = h // 2 - 2
    drop = 2 if pressed else 6
    rounded(d, (2, 2 + drop, w - 2, h - 2), r, shade(colour, 0.6))
    top = 2 + (4 if pressed else 0)
    rounded(d, (2, top, w - 2, h - 2 - 6), r, BROWN_DARK)
    base = shade(colour, 0.85) if pressed else colour
    rounded(d, (6, top + 4, w - 6, h - 2 - 10), r - 4, base)
    shine = tuple(min(255, c + 45) for c in base)
    rounded(d, (16, top + 8, w - 16, top + (h - 16) * 0.42), (h - 16) // 4, shine)
    save(image, name)


def round_button(name, size, colour, icon):
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    c = size * S / 2
    r = size * S / 2 - 2 * S
    d.ellipse((c - r, c - r + 4 * S, c + r, c + r), fill=shade(colour, 0.55))
    d.ellipse((c - r, c - r, c + r, c + r - 4 * S), fill=BROWN_DARK)
    r2 = r - 5 * S
    d.ellipse((c - r2, c - r2, c + r2, c + r2 - 4 * S), fill=colour)
    d.ellipse((c - r2 * 0.7, c - r2 * 0.92, c + r2 * 0.7, c - r2 * 0.2), fill=tuple(min(255, v + 40) for v in colour))
    icon(d, c, c - 2 * S, r2)
    save(image, name)


def menu_icon(d, cx, cy, r):
    for dy in (-0.38, 0, 0.38):
        y = cy + dy * r
        d.rounded_rectangle((cx - r * 0.5, y - r * 0.1, cx + r * 0.5, y + r * 0.1), r * 0.1, fill=CREAM_LIGHT)


def star_points(cx, cy, outer, inner, points=5):
    result = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / points
        result.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return result


def star(name, size, fill, rim):
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    c = size * S / 2
    outer = size * S * 0.48
    d.polygon(star_points(c, c + 3 * S, outer, outer * 0.5), fill=(40, 22, 8, 110))
    d.polygon(star_points(c, c, outer, outer * 0.5), fill=rim)
    d.polygon(star_points(c, c, outer * 0.8, outer * 0.4), fill=fill)
    shine = tuple(min(255, v + 50) for v in fill[:3])
    d.polygon(star_points(c - outer * 0.08, c - outer * 0.1, outer * 0.35, outer * 0.17), fill=shine)
    save(image, name)


def enemy_icon(name, size):
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    s = size * S
    d.ellipse((s * 0.1, s * 0.15, s * 0.9, s * 0.95), fill=BROWN_DARK)
    d.ellipse((s * 0.15, s * 0.2, s * 0.85, s * 0.9), fill=(126, 210, 90))
    for ex in (0.38, 0.62):
        d.ellipse((s * (ex - 0.09), s * 0.42, s * (ex + 0.09), s * 0.62), fill=(255, 255, 255))
        d.ellipse((s * (ex - 0.04), s * 0.48, s * (ex + 0.04), s * 0.6), fill=BROWN_DARK)
    d.polygon([(s * 0.3, s * 0.22), (s * 0.36, s * 0.02), (s * 0.44, s * 0.2)], fill=BROWN_DARK)
    d.polygon([(s * 0.56, s * 0.2), (s * 0.64, s * 0.02), (s * 0.7, s * 0.22)], fill=BROWN_DARK)
    save(image, name)


def blade_icon(name, size):
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    s = size * S
    d.polygon([(s * 0.12, s * 0.88), (s * 0.78, s * 0.1), (s * 0.9, s * 0.22), (s * 0.24, s * 0.96)], fill=BROWN_DARK)
    d.polygon([(s * 0.17, s * 0.85), (s * 0.78, s * 0.16), (s * 0.84, s * 0.22), (s * 0.23, s * 0.9)],
              fill=(230, 240, 250))
    for k in range(3):
        x = s * (0.2 + k * 0.08)
        d.line((x, s * 0.3, x + s * 0.25, s * 0.05), fill=(255, 255, 255, 160), width=S * 2)
    save(image, name)


def finger(name):
    """A pointing hand, finger up, in the cream and brown of the panels."""
    w, h = 150, 210
    image = canvas(w, h)
    d = ImageDraw.Draw(image)
    skin, rim = (255, 226, 196), BROWN

    def shape(grow, colour):
        g = grow * S
        d.rounded_rectangle((52 * S - g, 8 * S - g, 84 * S + g, 130 * S + g), 16 * S + g, fill=colour)
        d.rounded_rectangle((22 * S - g, 96 * S - g, 132 * S + g, 200 * S + g), 34 * S + g, fill=colour)
        for x in (84, 106):
            d.rounded_rectangle(((x - 2) * S - g, 84 * S - g, (x + 26) * S + g, 140 * S + g), 14 * S + g, fill=colour)
        d.rounded_rectangle((6 * S - g, 120 * S - g, 48 * S + g, 160 * S + g), 18 * S + g, fill=colour)

    shape(5, rim)
    shape(0, skin)
    d.ellipse((58 * S, 14 * S, 78 * S, 34 * S), fill=(255, 240, 225))
    save(image, name)


def ring(name, size, colour, width):
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    c = size * S / 2
    r = size * S / 2 - 2 * S
    d.ellipse((c - r, c - r, c + r, c + r), outline=BROWN_DARK, width=(width + 4) * S)
    d.ellipse((c - r + 2 * S, c - r + 2 * S, c + r - 2 * S, c + r - 2 * S), outline=colour, width=width * S)
    save(image, name)


def tap_label(name):
    """The word-free tap sign: a small cream bubble with a brown dot."""
    image = canvas(120, 120)
    d = ImageDraw.Draw(image)
    c = 60 * S
    d.ellipse((c - 40 * S, c - 40 * S, c + 40 * S, c + 40 * S), fill=BROWN_DARK)
    d.ellipse((c - 34 * S, c - 34 * S, c + 34 * S, c + 34 * S), fill=CREAM_LIGHT)
    d.ellipse((c - 14 * S, c - 14 * S, c + 14 * S, c + 14 * S), fill=(240, 120, 60))
    save(image, name)


def cloud(name, w, h, alpha):
    image = canvas(w, h)
    d = ImageDraw.Draw(image)
    colour = (255, 255, 255, alpha)
    for (x, y, r) in ((0.3, 0.6, 0.28), (0.5, 0.45, 0.35), (0.72, 0.6, 0.26), (0.5, 0.7, 0.28)):
        d.ellipse(((x - r * h / w) * w * S, (y - r) * h * S, (x + r * h / w) * w * S, (y + r) * h * S), fill=colour)
    save(image, name)


def puff(name, size):
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    s = size * S
    for (x, y, r, a) in ((0.5, 0.5, 0.34, 230), (0.28, 0.55, 0.2, 210), (0.72, 0.52, 0.22, 210), (0.5, 0.3, 0.2, 200),
                         (0.45, 0.72, 0.2, 200)):
        d.ellipse(((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s), fill=(250, 246, 236, a))
    save(image, name)


def sparkle(name, size):
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    c = size * S / 2
    d.polygon(star_points(c, c, size * S * 0.48, size * S * 0.12, 4), fill=(255, 250, 200))
    save(image, name)


def band(name, w, h):
    """The display's bar: a wooden strip with a cream inner band."""
    image = canvas(w, h)
    d = ImageDraw.Draw(image)
    d.rectangle((0, 0, w * S, (h - 8) * S), fill=BROWN)
    d.rectangle((0, (h - 10) * S, w * S, h * S), fill=(40, 22, 8, 120))
    d.rectangle((0, 6 * S, w * S, (h - 16) * S), fill=(132, 86, 46))
    for x in range(0, w, 48):
        d.line((x * S, 8 * S, (x + 20) * S, (h - 18) * S), fill=(120, 76, 40), width=2 * S)
    save(image, name)


def main():
    band("navi_bar.png", 96, 222)
    panel("panel.png", 128, 128, 40, 7)
    panel("counter_box.png", 96, 96, 26, 5, fill=CREAM, inner=CREAM)
    panel("text_area.png", 64, 64, 16, 3, fill=(255, 253, 246), inner=(255, 253, 246))
    for name, colour in (("green", (106, 190, 65)), ("orange", (245, 150, 50)), ("brown", (170, 118, 70)),
                         ("blue", (70, 160, 230)), ("navy", (60, 90, 170)), ("purple", (170, 100, 200)),
                         ("pale", (218, 210, 197))):
        pill("pill_%s.png" % name, 200, 110, colour)
        pill("pill_%s_pressed.png" % name, 200, 110, colour, pressed=True)
    round_button("button_menu.png", 120, (240, 150, 60), menu_icon)
    star("star_big.png", 180, (255, 206, 48), GOLD_DARK)
    star("star_empty.png", 180, (200, 188, 168), (140, 120, 96))
    star("star_small.png", 56, (255, 206, 48), GOLD_DARK)
    enemy_icon("icon_enemy.png", 64)
    blade_icon("icon_cut.png", 64)
    finger("finger.png")
    ring("tap_ring.png", 160, (255, 250, 230), 8)
    tap_label("tap_dot.png")
    cloud("cloud.png", 320, 160, 235)
    cloud("cloud_faint.png", 260, 130, 150)
    puff("puff.png", 160)
    sparkle("sparkle.png", 48)


if __name__ == "__main__":
    main()
