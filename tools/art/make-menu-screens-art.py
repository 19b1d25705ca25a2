#!/usr/bin/python3
"""Draws the pictures of the menu screens into assets/static/res/menu/: the
stage select's sky, clouds, hills and gear, the header ribbon, the stage
frames and stars, the round and pill buttons, the arrows, the badge, and
the settings' switch and sound icons.

The look follows the popup's: warm cream faces, a dark brown frame, round
friendly shapes. Shapes are drawn at four times their size and scaled
down for smooth edges; everything is deterministic.
Run:  /usr/bin/python3 tools/art/make-menu-screens-art.py
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "static", "res", "menu")
S = 4  # supersampling

BROWN = (91, 58, 31, 255)
BROWN_LIGHT = (138, 90, 46, 255)
CREAM_TOP = (255, 248, 230, 255)
CREAM_BOTTOM = (241, 217, 168, 255)


def save(image, name):
    os.makedirs(OUT, exist_ok=True)
    image.resize((image.width // S, image.height // S), Image.LANCZOS).save(os.path.join(OUT, name), optimize=True)


def canvas(width, height):
    return Image.new("RGBA", (width * S, height * S), (0, 0, 0, 0))


def gradient(width, height, top, bottom):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line([(0, y), (width, y)], fill=tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(4)))
    return image


def masked(fill, mask):
    """fill where mask is set, clear elsewhere."""
    out = Image.new("RGBA", fill.size, (0, 0, 0, 0))
    out.paste(fill, (0, 0), mask)
    return out


def rounded_mask(size, box, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    return mask


def shadow_under(image, offset=3, blur=4, alpha=90):
    """A soft brown drop shadow under the picture's shape."""
    shape = image.getchannel("A").point(lambda a: alpha if a > 0 else 0)
    shade = Image.new("RGBA", image.size, (40, 20, 6, 0))
    shade.putalpha(shape)
    shade = shade.filter(ImageFilter.GaussianBlur(blur * S))
    out = Image.new("RGBA", image.size, (0, 0, 0, 0))
    out.alpha_composite(shade, (0, offset * S))
    out.alpha_composite(image)
    return out


def framed_tile(width, height, top, bottom, border=BROWN, radius=34):
    """A rounded face over a dark frame with a bright rim, like the popup."""
    w, h = width * S, height * S
    image = canvas(width, height)
    m = 6 * S
    frame = rounded_mask(image.size, (m, m, w - m, h - m - 3 * S), radius * S)
    image.alpha_composite(masked(Image.new("RGBA", image.size, border), frame))
    inset = m + 7 * S
    face = rounded_mask(image.size, (inset, inset, w - inset, h - inset - 3 * S), (radius - 7) * S)
    image.alpha_composite(masked(gradient(w, h, top, bottom), face))
    rim = rounded_mask(image.size, (inset, inset, w - inset, h - inset - 3 * S), (radius - 7) * S)
    inner = rounded_mask(image.size, (inset + 3 * S, inset + 3 * S, w - inset - 3 * S, h - inset - 6 * S),
                         (radius - 10) * S)
    rim.paste(0, (0, 0), inner)
    image.alpha_composite(masked(Image.new("RGBA", image.size, (255, 255, 255, 130)), rim))
    return shadow_under(image)


def star_points(cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    result = []
    for k in range(points * 2):
        radius = outer if k % 2 == 0 else inner
        angle = turn + k * math.pi / points
        result.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return result


def star(size, fill_top, fill_bottom, outline, name):
    image = canvas(size, size)
    c = size * S / 2
    mask = Image.new("L", image.size, 0)
    ImageDraw.Draw(mask).polygon(star_points(c, c + S, c - 2 * S, (c - 2 * S) * 0.5), fill=255)
    image.alpha_composite(masked(Image.new("RGBA", image.size, outline), mask))
    inner = Image.new("L", image.size, 0)
    ImageDraw.Draw(inner).polygon(star_points(c, c + S, c - 8 * S, (c - 8 * S) * 0.5), fill=255)
    image.alpha_composite(masked(gradient(image.width, image.height, fill_top, fill_bottom), inner))
    gloss = Image.new("L", image.size, 0)
    ImageDraw.Draw(gloss).ellipse((c - 14 * S, c - 18 * S, c + 2 * S, c - 6 * S), fill=110)
    gloss.paste(0, (0, 0), Image.eval(inner, lambda a: 255 - a))
    image.alpha_composite(masked(Image.new("RGBA", image.size, (255, 255, 255, 255)), gloss))
    save(image, name)


def round_button(name, face_top, face_bottom, icon):
    size = 150
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    s = size * S
    d.ellipse((6 * S, 10 * S, s - 6 * S, s - 2 * S), fill=BROWN)
    d.ellipse((6 * S, 4 * S, s - 6 * S, s - 8 * S), fill=BROWN)
    face = Image.new("L", image.size, 0)
    ImageDraw.Draw(face).ellipse((15 * S, 13 * S, s - 15 * S, s - 17 * S), fill=255)
    image.alpha_composite(masked(gradient(s, s, face_top, face_bottom), face))
    gloss = Image.new("L", image.size, 0)
    ImageDraw.Draw(gloss).ellipse((34 * S, 20 * S, s - 34 * S, 62 * S), fill=80)
    image.alpha_composite(masked(Image.new("RGBA", image.size, (255, 255, 255, 255)), gloss))
    icon(ImageDraw.Draw(image), s / 2, s / 2 - 2 * S)
    save(shadow_under(image), name)


def gear_shape(draw, cx, cy, outer, inner, hole, teeth, fill, hole_fill):
    points = []
    for k in range(teeth * 4):
        angle = k * math.pi * 2 / (teeth * 4)
        radius = outer if k % 4 in (1, 2) else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    draw.polygon(points, fill=fill)
    draw.ellipse((cx - inner * 0.82, cy - inner * 0.82, cx + inner * 0.82, cy + inner * 0.82), fill=fill)
    draw.ellipse((cx - hole, cy - hole, cx + hole, cy + hole), fill=hole_fill)


def gear_icon(draw, cx, cy):
    gear_shape(draw, cx, cy, 46 * S, 36 * S, 14 * S, 8, BROWN, (255, 244, 220, 255))


def present_icon(draw, cx, cy):
    draw.rounded_rectangle((cx - 36 * S, cy - 14 * S, cx + 36 * S, cy + 38 * S), radius=6 * S, fill=(214, 72, 58, 255),
                           outline=BROWN, width=5 * S)
    draw.rounded_rectangle((cx - 42 * S, cy - 30 * S, cx + 42 * S, cy - 10 * S), radius=6 * S,
                           fill=(236, 96, 76, 255), outline=BROWN, width=5 * S)
    draw.rectangle((cx - 7 * S, cy - 30 * S, cx + 7 * S, cy + 38 * S), fill=(255, 214, 90, 255))
    draw.ellipse((cx - 30 * S, cy - 48 * S, cx - 2 * S, cy - 26 * S), outline=(255, 214, 90, 255), width=6 * S)
    draw.ellipse((cx + 2 * S, cy - 48 * S, cx + 30 * S, cy - 26 * S), outline=(255, 214, 90, 255), width=6 * S)


def back_icon(draw, cx, cy):
    draw.polygon([(cx - 36 * S, cy), (cx - 2 * S, cy - 32 * S), (cx - 2 * S, cy - 14 * S), (cx + 34 * S, cy - 14 * S),
                  (cx + 34 * S, cy + 14 * S), (cx - 2 * S, cy + 14 * S), (cx - 2 * S, cy + 32 * S)], fill=BROWN)


def pill(name, width, height, top, bottom, lip):
    image = canvas(width, height)
    w, h = width * S, height * S
    r = (height // 2 - 6) * S
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((4 * S, 10 * S, w - 4 * S, h - 2 * S), radius=r, fill=BROWN)
    d.rounded_rectangle((4 * S, 4 * S, w - 4 * S, h - 10 * S), radius=r, fill=BROWN)
    d.rounded_rectangle((12 * S, 12 * S, w - 12 * S, h - 14 * S), radius=r - 8 * S, fill=lip)
    face = rounded_mask(image.size, (12 * S, 12 * S, w - 12 * S, h - 22 * S), r - 8 * S)
    image.alpha_composite(masked(gradient(w, h, top, bottom), face))
    gloss = rounded_mask(image.size, (34 * S, 18 * S, w - 34 * S, h * 0.42), 14 * S)
    image.alpha_composite(masked(Image.new("RGBA", image.size, (255, 255, 255, 70)), gloss))
    save(shadow_under(image), name)


def arrow(name, pointing_right):
    width, height = 96, 140
    image = canvas(width, height)
    w, h = width * S, height * S
    tip, back = (w - 10 * S, 10 * S) if pointing_right else (10 * S, w - 10 * S)
    outline = [(back, 12 * S), (tip, h / 2), (back, h - 12 * S)]
    d = ImageDraw.Draw(image)
    d.line(outline, fill=BROWN, width=44 * S, joint="curve")
    for x, y in (outline[0], outline[2], outline[1]):
        d.ellipse((x - 22 * S, y - 22 * S, x + 22 * S, y + 22 * S), fill=BROWN)
    d.line(outline, fill=(255, 196, 84, 255), width=26 * S, joint="curve")
    for x, y in (outline[0], outline[2], outline[1]):
        d.ellipse((x - 13 * S, y - 13 * S, x + 13 * S, y + 13 * S), fill=(255, 196, 84, 255))
    save(shadow_under(image), name)


def badge(name, fill, text_fill):
    width, height = 120, 64
    image = canvas(width, height)
    d = ImageDraw.Draw(image)
    w, h = width * S, height * S
    d.rounded_rectangle((4 * S, 4 * S, w - 4 * S, h - 4 * S), radius=26 * S, fill=(255, 255, 255, 255))
    d.rounded_rectangle((9 * S, 9 * S, w - 9 * S, h - 9 * S), radius=21 * S, fill=fill)
    # "NEW" in strokes, so that no font is needed
    ink = dict(fill=text_fill, width=7 * S)
    x0, y0, y1 = 26 * S, 20 * S, 44 * S
    d.line([(x0, y1), (x0, y0), (x0 + 16 * S, y1), (x0 + 16 * S, y0)], **ink, joint="curve")
    x1 = x0 + 27 * S
    d.line([(x1 + 14 * S, y0), (x1, y0), (x1, y1), (x1 + 14 * S, y1)], **ink)
    d.line([(x1, (y0 + y1) / 2), (x1 + 11 * S, (y0 + y1) / 2)], **ink)
    x2 = x1 + 23 * S
    d.line([(x2, y0), (x2 + 6 * S, y1), (x2 + 12 * S, y0 + 8 * S), (x2 + 18 * S, y1), (x2 + 24 * S, y0)], **ink,
           joint="curve")
    save(shadow_under(image, offset=2, blur=2), name)


def sky():
    width, height = 480, 852
    image = gradient(width * S, height * S, (120, 190, 236, 255), (255, 236, 196, 255))
    rays = Image.new("L", image.size, 0)
    d = ImageDraw.Draw(rays)
    cx, cy = width * S * 0.5, height * S * 0.08
    for k in range(14):
        a0 = k * math.pi / 7
        a1 = a0 + math.pi / 16
        far = height * S * 2
        d.polygon([(cx, cy), (cx + far * math.cos(a0), cy + far * math.sin(a0)),
                   (cx + far * math.cos(a1), cy + far * math.sin(a1))], fill=26)
    image.alpha_composite(masked(Image.new("RGBA", image.size, (255, 255, 255, 255)), rays))
    save(image, "sky.png")


def cloud():
    width, height = 360, 150
    image = canvas(width, height)
    d = ImageDraw.Draw(image)
    for x, y, r in ((90, 96, 50), (160, 70, 62), (240, 84, 54), (300, 104, 38), (60, 112, 34), (190, 110, 44)):
        d.ellipse(((x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S), fill=(255, 255, 255, 235))
    d.rectangle((60 * S, 104 * S, 300 * S, 142 * S), fill=(255, 255, 255, 235))
    save(image, "cloud.png")


def hills():
    width, height = 480, 300
    image = canvas(width, height)
    d = ImageDraw.Draw(image)
    w, h = width * S, height * S
    back = [(0, h * 0.55)] + [(x, h * 0.42 - 40 * S * math.sin(x / w * math.pi * 2.2)) for x in range(0, w + 1, 8 * S)]
    d.polygon(back + [(w, h), (0, h)], fill=(150, 196, 112, 255))
    front = [(x, h * 0.62 - 30 * S * math.sin(x / w * math.pi * 1.4 + 1.1)) for x in range(0, w + 1, 8 * S)]
    d.polygon(front + [(w, h), (0, h)], fill=(108, 166, 84, 255))
    # stones lying about on the grass
    for x, y, bw, bh, colour in ((70, 206, 60, 42, (96, 140, 200, 255)), (400, 196, 72, 50, (200, 96, 84, 255)),
                                 (250, 238, 44, 30, (96, 140, 200, 255))):
        d.rounded_rectangle(((x - bw / 2) * S, (y - bh / 2) * S, (x + bw / 2) * S, (y + bh / 2) * S), radius=8 * S,
                            fill=colour, outline=BROWN, width=4 * S)
    save(image, "hills.png")


def decoration_gear():
    size = 220
    image = canvas(size, size)
    gear_shape(ImageDraw.Draw(image), size * S / 2, size * S / 2, 104 * S, 84 * S, 30 * S, 10,
               (138, 90, 46, 150), (0, 0, 0, 0))
    save(image, "gear.png")


def floating_stone():
    size = 110
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((8 * S, 8 * S, 102 * S, 102 * S), radius=16 * S, fill=BROWN)
    face = rounded_mask(image.size, (16 * S, 16 * S, 94 * S, 94 * S), 10 * S)
    image.alpha_composite(masked(gradient(image.width, image.height, (140, 186, 240, 255), (70, 116, 190, 255)), face))
    d.line([(30 * S, 40 * S), (56 * S, 58 * S), (80 * S, 46 * S)], fill=(50, 84, 150, 255), width=4 * S)
    save(shadow_under(image), "stone.png")


def header():
    width, height = 660, 150
    image = canvas(width, height)
    d = ImageDraw.Draw(image)
    w, h = width * S, height * S
    for side in (1, -1):
        x = 70 * S if side == 1 else w - 70 * S
        tail = [(x, 40 * S), (x - side * 66 * S, 40 * S), (x - side * 40 * S, 80 * S), (x - side * 66 * S, 122 * S),
                (x, 122 * S)]
        d.polygon(tail, fill=BROWN_LIGHT, outline=BROWN)
        d.line(tail + [tail[0]], fill=BROWN, width=6 * S)
    d.rounded_rectangle((50 * S, 14 * S, w - 50 * S, h - 26 * S), radius=30 * S, fill=BROWN)
    face = rounded_mask(image.size, (60 * S, 24 * S, w - 60 * S, h - 38 * S), 22 * S)
    image.alpha_composite(masked(gradient(w, h, (255, 196, 84, 255), (236, 130, 52, 255)), face))
    gloss = rounded_mask(image.size, (80 * S, 30 * S, w - 80 * S, 58 * S), 12 * S)
    image.alpha_composite(masked(Image.new("RGBA", image.size, (255, 255, 255, 70)), gloss))
    save(shadow_under(image), "header_ribbon.png")


def switch_parts():
    width, height = 170, 80
    for name, top, bottom in (("switch_track_off.png", (190, 178, 160, 255), (160, 146, 126, 255)),
                              ("switch_track_on.png", (143, 219, 85, 255), (63, 154, 42, 255))):
        image = canvas(width, height)
        d = ImageDraw.Draw(image)
        d.rounded_rectangle((4 * S, 4 * S, (width - 4) * S, (height - 4) * S), radius=36 * S, fill=BROWN)
        face = rounded_mask(image.size, (11 * S, 11 * S, (width - 11) * S, (height - 11) * S), 29 * S)
        image.alpha_composite(masked(gradient(image.width, image.height, top, bottom), face))
        save(image, name)
    size = 72
    image = canvas(size, size)
    d = ImageDraw.Draw(image)
    d.ellipse((3 * S, 3 * S, (size - 3) * S, (size - 3) * S), fill=BROWN)
    face = Image.new("L", image.size, 0)
    ImageDraw.Draw(face).ellipse((9 * S, 9 * S, (size - 9) * S, (size - 9) * S), fill=255)
    image.alpha_composite(masked(gradient(image.width, image.height, CREAM_TOP, CREAM_BOTTOM), face))
    save(shadow_under(image, offset=2, blur=2), "switch_knob.png")


def sound_icons():
    size = 96

    def note(d, colour):
        d.ellipse((18 * S, 56 * S, 44 * S, 78 * S), fill=colour)
        d.ellipse((54 * S, 48 * S, 80 * S, 70 * S), fill=colour)
        d.line([(41 * S, 66 * S), (41 * S, 20 * S)], fill=colour, width=7 * S)
        d.line([(77 * S, 58 * S), (77 * S, 12 * S)], fill=colour, width=7 * S)
        d.polygon([(38 * S, 18 * S), (80 * S, 8 * S), (80 * S, 22 * S), (38 * S, 32 * S)], fill=colour)

    def speaker(d, colour):
        d.polygon([(14 * S, 36 * S), (32 * S, 36 * S), (54 * S, 16 * S), (54 * S, 80 * S), (32 * S, 60 * S),
                   (14 * S, 60 * S)], fill=colour)
        for r in (16, 28):
            d.arc(((56 - r) * S, (48 - r) * S, (56 + r) * S, (48 + r) * S), -50, 50, fill=colour, width=6 * S)

    def bell(d, colour):
        d.pieslice((20 * S, 14 * S, 76 * S, 70 * S), 180, 360, fill=colour)
        d.rectangle((20 * S, 42 * S, 76 * S, 66 * S), fill=colour)
        d.rounded_rectangle((12 * S, 62 * S, 84 * S, 72 * S), radius=4 * S, fill=colour)
        d.ellipse((40 * S, 70 * S, 56 * S, 86 * S), fill=colour)

    for name, draw_icon in (("icon_bgm", note), ("icon_se", speaker), ("icon_notice", bell)):
        for state, colour in (("on", BROWN), ("off", (170, 150, 130, 255))):
            image = canvas(size, size)
            d = ImageDraw.Draw(image)
            draw_icon(d, colour)
            if state == "off":
                d.line([(14 * S, 84 * S), (84 * S, 12 * S)], fill=(214, 72, 58, 255), width=9 * S)
            save(image, f"{name}_{state}.png")


def locked_cover():
    """The dark cover of a locked stage frame, with a padlock."""
    width, height = 250, 270
    image = canvas(width, height)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((6 * S, 6 * S, (width - 6) * S, (height - 9) * S), radius=34 * S, fill=(0, 0, 0, 200))
    # Small and low, over the stars, so that the stage's number (a line of
    # 100-unit digits around 160 units up the frame) stays clear of it.
    k = 0.7
    u = S * k
    cx, cy = width * S / 2, (height - 22) * S - 56 * u
    metal, dark = (150, 138, 124, 255), (60, 52, 44, 255)
    d.arc((cx - 26 * u, cy - 50 * u, cx + 26 * u, cy + 10 * u), 180, 360, fill=metal, width=round(12 * u))
    d.line([(cx - 20 * u, cy - 20 * u), (cx - 20 * u, cy)], fill=metal, width=round(12 * u))
    d.line([(cx + 20 * u, cy - 20 * u), (cx + 20 * u, cy)], fill=metal, width=round(12 * u))
    d.rounded_rectangle((cx - 40 * u, cy - 6 * u, cx + 40 * u, cy + 56 * u), radius=10 * u, fill=metal, outline=dark,
                        width=round(5 * u))
    d.ellipse((cx - 8 * u, cy + 12 * u, cx + 8 * u, cy + 28 * u), fill=dark)
    d.rectangle((cx - 3 * u, cy + 22 * u, cx + 3 * u, cy + 42 * u), fill=dark)
    save(image, "frame_locked.png")


def main():
    sky()
    cloud()
    hills()
    decoration_gear()
    floating_stone()
    header()
    frame_size = (250, 270)
    save(framed_tile(*frame_size, CREAM_TOP, CREAM_BOTTOM), "frame_open.png")
    save(framed_tile(*frame_size, (255, 236, 150, 255), (246, 182, 66, 255)), "frame_cleared.png")
    save(framed_tile(*frame_size, (255, 214, 236, 255), (226, 140, 200, 255), border=(104, 44, 86, 255)),
         "frame_bonus_cleared.png")
    locked_cover()
    star(64, (255, 240, 120, 255), (246, 168, 30, 255), BROWN, "star.png")
    star(64, (226, 208, 176, 255), (206, 184, 148, 255), (160, 128, 96, 255), "star_slot.png")
    round_button("button_setting.png", CREAM_TOP, CREAM_BOTTOM, gear_icon)
    round_button("button_wall.png", CREAM_TOP, CREAM_BOTTOM, present_icon)
    round_button("button_return.png", CREAM_TOP, CREAM_BOTTOM, back_icon)
    pill("button_review.png", 380, 130, (255, 196, 84, 255), (236, 120, 48, 255), (180, 80, 30, 255))
    pill("button_menu.png", 330, 104, CREAM_TOP, CREAM_BOTTOM, (200, 160, 110, 255))
    arrow("arrow_left.png", False)
    arrow("arrow_right.png", True)
    badge("badge_new.png", (226, 52, 52, 255), (255, 255, 255, 255))
    badge("badge_new_pressed.png", (170, 34, 34, 255), (255, 220, 220, 255))
    switch_parts()
    sound_icons()


if __name__ == "__main__":
    main()
