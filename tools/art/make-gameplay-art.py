#!/usr/bin/python3
"""Draws the gameplay pictures into assets/static/: the two stones, the
floor strip, the stroke's dot, the gondola, the four stage backgrounds and
the enemy's poses with the marks that tell its kinds apart.

Everything is procedural and seeded, so running it again gives the same
files. Stones are made from noise that wraps around (filtered in the
frequency domain) so they tile without seams; shapes are drawn at four
times their size and scaled down for smooth edges.
Run:  /usr/bin/python3 tools/art/make-gameplay-art.py
"""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

STATIC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "static")
SUPERSAMPLE = 4


# ---------------------------------------------------------------- helpers

def save(image, name, colours=None):
    """Writes a PNG; colours > 0 stores it with an adaptive palette."""
    path = os.path.join(STATIC, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if colours:
        if image.mode == "RGBA":
            image = image.quantize(colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        else:
            image = image.convert("RGB").quantize(colours, method=Image.Quantize.MEDIANCUT,
                                                  dither=Image.Dither.NONE)
    image.save(path, optimize=True)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def ramp(values, stops):
    """Maps values in [0, 1] through colour stops [(position, 'rrggbb'), ...]."""
    positions = np.array([p for p, _ in stops])
    colours = np.array([hex_rgb(c) for _, c in stops], dtype=np.float64)
    flat = np.clip(values, 0, 1).ravel()
    channels = [np.interp(flat, positions, colours[:, i]) for i in range(3)]
    return np.stack(channels, axis=-1).reshape(values.shape + (3,))


def periodic_noise(size, rng, falloff, lowest=1.0):
    """Fractal noise that wraps at the edges: white noise shaped by
    1 / frequency^falloff; normalised to [0, 1]."""
    white = rng.standard_normal((size, size))
    fy = np.fft.fftfreq(size)[:, None] * size
    fx = np.fft.fftfreq(size)[None, :] * size
    radius = np.sqrt(fx * fx + fy * fy)
    shape = np.where(radius >= lowest, 1.0 / np.maximum(radius, 1e-9) ** falloff, 0.0)
    field = np.real(np.fft.ifft2(np.fft.fft2(white) * shape))
    field -= field.min()
    return field / field.max()


def periodic_cells(size, count, rng):
    """Distances to the nearest and second-nearest of `count` random points
    on a torus (cells that tile), and the index of the nearest."""
    points = rng.random((count, 2)) * size
    ys, xs = np.mgrid[0:size, 0:size].astype(np.float64)
    nearest = np.full((size, size), np.inf)
    second = np.full((size, size), np.inf)
    owner = np.zeros((size, size), dtype=np.int32)
    for index, (px, py) in enumerate(points):
        dx = np.abs(xs - px)
        dy = np.abs(ys - py)
        dx = np.minimum(dx, size - dx)
        dy = np.minimum(dy, size - dy)
        distance = np.sqrt(dx * dx + dy * dy)
        closer = distance < nearest
        second = np.where(closer, nearest, np.minimum(second, distance))
        owner = np.where(closer, index, owner)
        nearest = np.where(closer, distance, nearest)
    return nearest, second, owner


def relief(height, strength, light=(-0.6, -0.8)):
    """Lambert-like shading of a wrapping height field, light from the upper left."""
    gx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * strength
    gy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * strength
    lx, ly = light
    lz = 1.0
    norm = np.sqrt(gx * gx + gy * gy + 1.0)
    shade = (-gx * lx - gy * ly + lz) / norm / math.sqrt(lx * lx + ly * ly + lz * lz)
    return shade


def to_image(rgb):
    return Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")


# ----------------------------------------------------------------- stones

def cobble_stone(size, cell_count, seed, stops):
    """Blue crushable stone: rounded cobbles with dark cracks between them,
    grainy faces and a few light flecks."""
    rng = np.random.default_rng(seed)
    nearest, second, owner = periodic_cells(size, cell_count, rng)
    edge = second - nearest                       # 0 on the cracks
    cell_tone = rng.random(cell_count)[owner]      # each cobble a little different
    grain = periodic_noise(size, rng, 1.1, lowest=2)
    fine = periodic_noise(size, rng, 0.4, lowest=8)
    crack_width = size / 120.0
    bevel = np.clip(edge / (size / 40.0), 0, 1)
    bevel = bevel * bevel * (3 - 2 * bevel)                    # flat faces, rounded rims
    height = bevel * 0.8 + grain * 0.15 + fine * 0.03
    shade = relief(height, size / 10.0)
    tone = 0.38 + 0.28 * cell_tone + 0.22 * (grain - 0.5) + 0.45 * (shade - 0.7)
    crack = np.clip(edge / crack_width, 0, 1)
    tone = tone * (0.2 + 0.8 * crack)
    rgb = ramp(tone, stops)
    flecks = fine > 0.86
    rgb[flecks] = rgb[flecks] * 0.6 + 255 * 0.4
    return to_image(rgb)


def layered_stone(size, seed, stops):
    """Red sliceable stone: smooth sandstone with wavy bands, so that it
    reads as something a blade goes through."""
    rng = np.random.default_rng(seed)
    warp = periodic_noise(size, rng, 1.8, lowest=1)
    grain = periodic_noise(size, rng, 1.4, lowest=2)
    fine = periodic_noise(size, rng, 0.3, lowest=16)
    ys = np.mgrid[0:size, 0:size][0].astype(np.float64)
    phase = ys / size * 5 + warp * 1.6                        # 5 bands wrap exactly
    bands = np.sin(phase * 2 * math.pi)
    seams = np.abs(np.sin(phase * 2 * math.pi * 2 + 0.5))       # thin dark lines between layers
    height = 0.5 + 0.25 * bands + 0.15 * grain + 0.01 * fine
    shade = relief(height, size / 24.0)
    tone = 0.52 + 0.16 * bands + 0.18 * (grain - 0.5) + 0.45 * (shade - 0.85) + 0.04 * (fine - 0.5)
    tone -= 0.12 * np.clip(1 - seams / 0.08, 0, 1)
    rgb = ramp(tone, stops)
    specks = fine > 0.9
    rgb[specks] = rgb[specks] * 0.7 + 255 * 0.3
    return to_image(rgb)


BLUE_STONE = [(0.0, "14234f"), (0.3, "274a96"), (0.55, "3f6fc4"), (0.8, "6d9ce6"), (1.0, "b4d2ff")]
RED_STONE = [(0.0, "4a1010"), (0.3, "8f2a22"), (0.55, "c2473a"), (0.8, "e27a62"), (1.0, "ffc2a8")]


def stones():
    save(cobble_stone(512, 22, 11, BLUE_STONE), "texture_001.png", colours=96)
    save(cobble_stone(128, 6, 12, BLUE_STONE), "texture_001_small.png", colours=96)
    save(layered_stone(512, 21, RED_STONE), "texture_002.png", colours=96)


# ---------------------------------------------------------------- shapes

class Canvas:
    """An RGBA picture drawn at SUPERSAMPLE times its size; coordinates
    are given in final pixels and scaled here."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.image = Image.new("RGBA", (width * SUPERSAMPLE, height * SUPERSAMPLE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def box(cx, cy, rx, ry):
        k = SUPERSAMPLE
        return [(cx - rx) * k, (cy - ry) * k, (cx + rx) * k, (cy + ry) * k]

    def translucent(self, colour):
        """A drawer for `colour`: ImageDraw replaces pixels, so a see-through
        colour is drawn on its own layer and blended in by `blend`."""
        if colour is not None and len(colour) == 4 and colour[3] < 255:
            self.pending = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
            return ImageDraw.Draw(self.pending)
        return self.draw

    def blend(self):
        if getattr(self, "pending", None) is not None:
            self.image.alpha_composite(self.pending)
            self.pending = None
            self.draw = ImageDraw.Draw(self.image)

    def ellipse(self, cx, cy, rx, ry, fill, outline=None, width=0):
        self.translucent(fill).ellipse(self.box(cx, cy, rx, ry), fill=fill, outline=outline,
                                       width=int(width * SUPERSAMPLE))
        self.blend()

    def polygon(self, points, fill, outline=None, width=0):
        k = SUPERSAMPLE
        self.draw.polygon([(x * k, y * k) for x, y in points], fill=fill)
        if outline:
            self.line(points + [points[0]], outline, width)

    def line(self, points, fill, width):
        k = SUPERSAMPLE
        self.draw.line([(x * k, y * k) for x, y in points], fill=fill, width=int(width * k), joint="curve")
        for x, y in (points[0], points[-1]):                      # round caps
            self.ellipse(x, y, width / 2, width / 2, fill)

    def arc(self, cx, cy, rx, ry, start, end, fill, width):
        self.translucent(fill).arc(self.box(cx, cy, rx, ry), start, end, fill=fill, width=int(width * SUPERSAMPLE))
        self.blend()

    def shaded_ellipse(self, cx, cy, rx, ry, base, outline, width, light=(-0.45, -0.6)):
        """An ellipse lit like a soft ball, with a dark rim around it."""
        k = SUPERSAMPLE
        self.ellipse(cx, cy, rx + width, ry + width, outline)
        x0, y0 = int((cx - rx) * k), int((cy - ry) * k)
        x1, y1 = int(math.ceil((cx + rx) * k)), int(math.ceil((cy + ry) * k))
        ys, xs = np.mgrid[y0:y1, x0:x1].astype(np.float64) + 0.5
        nx = (xs / k - cx) / rx
        ny = (ys / k - cy) / ry
        inside = nx * nx + ny * ny
        nz = np.sqrt(np.clip(1 - inside, 0, 1))
        lx, ly = light
        lz = 0.75
        length = math.sqrt(lx * lx + ly * ly + lz * lz)
        lambert = np.clip((nx * lx + ny * ly + nz * lz) / length, 0, 1)
        tone = 0.62 + 0.48 * lambert
        colour = np.array(base, dtype=np.float64)
        rgb = colour[None, None, :] * tone[..., None]
        rim = np.clip((inside - 0.8) / 0.2, 0, 1)[..., None]        # bounce light at the edge
        rgb = rgb * (1 - rim * 0.15) + colour * rim * 0.15
        spot = np.clip(1 - np.hypot(nx + 0.38, ny + 0.5) / 0.32, 0, 1) ** 1.5  # glossy highlight
        rgb = rgb + (255 - rgb) * spot[..., None] * 0.55
        alpha = np.clip((1 - np.sqrt(inside)) * min(rx, ry) * k, 0, 1) * 255
        patch = np.dstack([np.clip(rgb, 0, 255), alpha]).astype(np.uint8)
        layer = Image.fromarray(patch, "RGBA")
        self.image.alpha_composite(layer, (x0, y0))
        self.draw = ImageDraw.Draw(self.image)

    def star(self, cx, cy, outer, inner, fill, outline, width, turn=0.0):
        points = []
        for i in range(10):
            radius = outer if i % 2 == 0 else inner
            angle = math.radians(-90 + 36 * i + turn)
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
        self.line(points + [points[0]], outline, width * 2)
        self.polygon(points, fill)

    def result(self, rotate=0.0):
        image = self.image
        if rotate:
            image = image.rotate(rotate, resample=Image.Resampling.BICUBIC)
        return image.resize((self.width, self.height), Image.Resampling.LANCZOS)


# ---------------------------------------------------------------- creature

INK = (38, 62, 30, 255)
SKIN = (128, 214, 92)
SKIN_DEFEATED = (150, 168, 140)
BELLY = (214, 246, 176, 255)
BLUSH = (255, 140, 150, 150)
LEAF = (86, 176, 64)
STAR_YELLOW = (255, 218, 64, 255)
STAR_EDGE = (176, 110, 20, 255)


def creature(pose):
    """The enemy: a round sprout creature in one of its poses, 160 x 160,
    its body inside the 56-unit circle around the centre."""
    c = Canvas(160, 160)
    skin = SKIN_DEFEATED if pose == "defeated" else SKIN
    ink = (70, 76, 66, 255) if pose == "defeated" else INK
    body = {  # centre x, centre y, radius x, radius y
        "stand": (80, 86, 52, 47), "walk1": (80, 84, 52, 47), "walk2": (80, 84, 52, 47),
        "hop": (80, 78, 46, 52), "stunned": (80, 90, 55, 44), "defeated": (80, 108, 62, 30),
    }[pose]
    feet = {
        "stand": [(56, 132), (104, 132)], "walk1": [(50, 127), (102, 134)],
        "walk2": [(58, 134), (110, 127)], "hop": [(68, 134), (92, 134)],
        "stunned": [(54, 133), (106, 133)], "defeated": [(36, 134), (124, 134)],
    }[pose]
    bx, by, rx, ry = body
    top = by - ry

    # the sprout on its head, drawn first so the head covers the stem
    if pose == "defeated":
        c.line([(bx, top + 6), (bx + 6, top - 6), (bx + 16, top - 8)], ink, 5)
        c.ellipse(bx + 22, top - 4, 9, 5, ink)
        c.ellipse(bx + 22, top - 4, 7, 3.5, (128, 150, 110, 255))
    else:
        c.line([(bx, top + 8), (bx - 1, top - 10)], ink, 5)
        c.line([(bx, top + 8), (bx - 1, top - 10)], (90, 150, 60, 255), 2.4)
        c.shaded_ellipse(bx - 13, top - 13, 12, 6.5, LEAF, ink, 2.2)
        c.shaded_ellipse(bx + 12, top - 15, 11, 6, LEAF, ink, 2.2)

    for fx, fy in feet:
        c.shaded_ellipse(fx, fy, 15, 9, tuple(int(v * 0.82) for v in skin), ink, 3)
    c.shaded_ellipse(bx, by, rx, ry, skin, ink, 3.5)
    if pose != "defeated":
        c.ellipse(bx, by + ry * 0.6, rx * 0.46, ry * 0.28, BELLY[:3] + (130,))

    eye_y = by - ry * 0.18
    eye_dx = rx * 0.36
    if pose == "defeated":
        for side in (-1, 1):
            ex = bx + side * eye_dx
            c.line([(ex - 7, eye_y - 7), (ex + 7, eye_y + 7)], ink, 4)
            c.line([(ex - 7, eye_y + 7), (ex + 7, eye_y - 7)], ink, 4)
        c.arc(bx, by + 12, 12, 7, 200, 340, ink, 3.5)
        c.ellipse(bx + 6, by + 10, 5, 6, (236, 110, 120, 255), ink, 2)
    elif pose == "stunned":
        for side in (-1, 1):
            ex = bx + side * eye_dx
            c.ellipse(ex, eye_y, 11, 11, (255, 255, 255, 255), ink, 2.5)
            points = []
            for i in range(40):                               # a spiral for a dizzy eye
                angle = i / 40 * 3 * math.pi * 2 * side
                radius = 1 + i / 40 * 8
                points.append((ex + radius * math.cos(angle), eye_y + radius * math.sin(angle)))
            c.line(points, ink, 2.2)
        wave = [(bx - 14 + i * 2, by + 18 + 3 * math.sin(i * 0.9)) for i in range(15)]
        c.line(wave, ink, 3)
    elif pose == "hop":
        for side in (-1, 1):                                   # happy closed eyes
            c.arc(bx + side * eye_dx, eye_y + 4, 9, 8, 200, 340, ink, 4)
        c.ellipse(bx, by + 12, 9, 11, (120, 40, 50, 255), ink, 3)
        c.ellipse(bx, by + 17, 6, 4, (236, 110, 120, 255))
    else:
        look = {"stand": 0, "walk1": -2, "walk2": 2}[pose]
        for side in (-1, 1):
            ex = bx + side * eye_dx
            c.ellipse(ex, eye_y, 10, 12.5, (255, 255, 255, 255), ink, 2.5)
            c.ellipse(ex + look, eye_y + 2, 6, 8, (34, 40, 52, 255))
            c.ellipse(ex + look - 2, eye_y - 2, 2.4, 2.8, (255, 255, 255, 255))
        c.arc(bx, by + 6, 13, 11, 25, 155, ink, 3.5)
    if pose != "defeated":
        for side in (-1, 1):
            c.ellipse(bx + side * rx * 0.66, by + ry * 0.12, 8, 5, BLUSH)

    if pose == "stunned":
        c.arc(bx, top - 18, 46, 10, 0, 360, (255, 240, 160, 200), 2)
        for angle, size in ((200, 10), (300, 11), (60, 9)):
            sx = bx + 46 * math.cos(math.radians(angle))
            sy = top - 18 + 10 * math.sin(math.radians(angle))
            c.star(sx, sy, size, size * 0.45, STAR_YELLOW, STAR_EDGE, 1.6, turn=angle)

    tilt = {"walk1": 5, "walk2": -5}.get(pose, 0)
    return c.result(rotate=tilt)


BAND_RED = (226, 58, 48)
SPRING_GOLD = (250, 196, 40)


def kind_mark(kind):
    """What a walking or a jumping enemy wears over its poses, 160 x 160 on
    the same centre: a runner's headband with tails for a walker, a golden
    spring cap for a jumper. Both sit where every pose keeps
    the head, so they follow the hops and squashes."""
    c = Canvas(160, 160)
    if kind == "walker":
        band = [(44, 50), (80, 44), (116, 50), (118, 62), (80, 56), (42, 62)]
        c.polygon(band, BAND_RED + (255,), INK, 3)
        c.polygon([(44, 52), (18, 40), (14, 52), (42, 60)], BAND_RED + (255,), INK, 3)
        c.polygon([(44, 56), (16, 64), (22, 74), (44, 62)], BAND_RED + (255,), INK, 3)
        c.line([(52, 50), (108, 50)], (255, 170, 150, 255), 2.5)
    else:
        rim = [(80 + 56 * math.cos(math.radians(t)), 86 - 50 * math.sin(math.radians(t)))
               for t in range(150, 29, -6)]
        c.polygon(rim + [(80, 64)], SPRING_GOLD + (255,), INK, 3)
        for y in (46, 54):                                     # the coils of a spring cap
            c.arc(80, y, 40, 5, 10, 170, (176, 110, 20, 255), 3)
        c.ellipse(80, 34, 8, 5, SPRING_GOLD + (255,), INK, 2.5)
    return c.result()


def creatures():
    for pose in ("stand", "walk1", "walk2", "hop", "stunned", "defeated"):
        save(creature(pose), f"partsImage/monster/monster_{pose}.png")
    for kind in ("walker", "jumper"):
        save(kind_mark(kind), f"partsImage/monster/mark_{kind}.png")


# ---------------------------------------------------------- stage pieces

def ground():
    """The floor strip, 960 x 80: a grassy lip over dark soil with pebbles.
    The grass top lies 20 pixels below the picture's top edge."""
    width, height = 960, 80
    rng = np.random.default_rng(31)
    soil_top = 20
    ys = np.mgrid[0:height, 0:width][0].astype(np.float64)
    tone = np.clip((ys - soil_top) / (height - soil_top), 0, 1)
    grain = np.tile(periodic_noise(256, rng, 1.2, lowest=2), (1, 4))[:height, :width]
    rgb = ramp(0.75 - 0.55 * tone + 0.2 * (grain - 0.5), [(0, "3b2414"), (0.5, "6b4426"), (1, "9a6a3c")])
    alpha = np.where(ys >= soil_top + 8, 255, 0)
    image = Image.fromarray(np.dstack([rgb, alpha]).astype(np.uint8), "RGBA")
    c = Canvas(width, height)
    c.image = image.resize((width * SUPERSAMPLE, height * SUPERSAMPLE), Image.Resampling.NEAREST)
    c.draw = ImageDraw.Draw(c.image)
    for _ in range(45):                                      # pebbles in the soil
        x = rng.uniform(0, width)
        y = rng.uniform(soil_top + 16, height + 4)
        r = rng.uniform(3, 9)
        grey = int(rng.uniform(110, 160))
        c.shaded_ellipse(x, y, r * 1.3, r, (grey, grey - 12, grey - 28), (50, 32, 20, 255), 1.2)
    # the turf: a wavy band, then blades of grass along its top
    turf = [(x, soil_top + 6 + 2.5 * math.sin(x / 37.0) + 1.5 * math.sin(x / 11.0)) for x in range(0, width + 8, 8)]
    c.polygon([(0, height)] + [(x, y + 10) for x, y in turf] + [(width, height)], None)
    c.polygon([(-2, soil_top + 22)] + turf + [(width + 2, soil_top + 22)], (70, 150, 50, 255))
    c.line(turf, (44, 110, 34, 255), 2)
    for x, y in turf:
        c.line([(x - 4, y + 12), (x + 4, y + 12)], (52, 118, 38, 255), 2)
    for _ in range(420):
        x = rng.uniform(0, width)
        h = rng.uniform(6, 17)
        lean = rng.uniform(-5, 5)
        shade = rng.uniform(0.8, 1.15)
        base_y = soil_top + 9 + 2.5 * math.sin(x / 37.0)
        c.polygon([(x - 2.6, base_y), (x + lean, base_y - h), (x + 2.6, base_y)],
                  tuple(int(min(255, v * shade)) for v in (96, 186, 66)) + (255,))
    for _ in range(18):                                      # a few tiny flowers
        x = rng.uniform(10, width - 10)
        y = soil_top + 2 + rng.uniform(-4, 4)
        petal = [(255, 255, 255, 255), (255, 224, 90, 255), (255, 170, 200, 255)][int(rng.integers(3))]
        for k in range(5):
            angle = k * 2 * math.pi / 5
            c.ellipse(x + 3.2 * math.cos(angle), y + 3.2 * math.sin(angle), 2.6, 2.6, petal)
        c.ellipse(x, y, 1.8, 1.8, (240, 160, 40, 255))
    save(c.result(), "ground.png")


def gondola():
    """The moving platform, 192 x 32: a riveted steel girder with a
    yellow and black warning stripe."""
    c = Canvas(192, 32)
    c.draw.rounded_rectangle(c.box(96, 16, 95, 15), radius=7 * SUPERSAMPLE, fill=(40, 44, 54, 255))
    c.draw.rounded_rectangle(c.box(96, 16, 92.5, 12.5), radius=5 * SUPERSAMPLE, fill=(126, 136, 150, 255))
    c.draw.rectangle(c.box(96, 8, 91, 3.5), fill=(174, 184, 198, 255))        # lit top face
    stripe = Image.new("RGBA", c.image.size, (0, 0, 0, 0))
    stripe_draw = ImageDraw.Draw(stripe)
    k = SUPERSAMPLE
    for i in range(-2, 22):
        x = i * 12
        fill = (250, 200, 40, 255) if i % 2 else (44, 40, 36, 255)
        stripe_draw.polygon([((x) * k, 25 * k), ((x + 12) * k, 25 * k), ((x + 18) * k, 14 * k), ((x + 6) * k, 14 * k)], fill=fill)
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).rectangle(c.box(96, 19.5, 86, 5.5), fill=255)
    c.image.paste(stripe, (0, 0), mask)
    c.draw = ImageDraw.Draw(c.image)
    c.draw.rectangle(c.box(96, 19.5, 86, 5.5), outline=(40, 44, 54, 255), width=int(1.2 * k))
    for x in (9, 183):                                                          # rivets at the ends
        for y in (10, 22):
            c.shaded_ellipse(x, y, 2.6, 2.6, (200, 208, 220), (40, 44, 54, 255), 0.9)
    save(c.result(), "stages/gondola.png")


def line_point():
    """The stroke's dot, 64 x 64: a white core in a soft cyan glow."""
    size = 64
    ys, xs = np.mgrid[0:size, 0:size].astype(np.float64) + 0.5
    r = np.hypot(xs - size / 2, ys - size / 2) / (size / 2)
    core = np.clip((0.42 - r) / 0.06, 0, 1)
    glow = np.clip(1 - r, 0, 1) ** 2.2
    alpha = np.maximum(core, glow * 0.85)
    tint = np.clip(core + 0.2, 0, 1)
    rgb = np.dstack([90 + 165 * tint, 200 + 55 * tint, np.full_like(r, 255)])
    save(Image.fromarray(np.dstack([rgb, alpha * 255]).astype(np.uint8), "RGBA"), "line_point.png")


# ------------------------------------------------------------ backgrounds

BACKGROUND = (960, 1704)
BACKGROUND_SCALE = 2            # backgrounds are mostly soft shapes: 2x is enough


class Scenery:
    """A 960 x 1704 background drawn at twice its size."""

    def __init__(self, sky_stops):
        width, height = BACKGROUND
        k = BACKGROUND_SCALE
        ys = np.linspace(0, 1, height * k)[:, None] * np.ones((1, width * k))
        rgb = ramp(ys, sky_stops)
        self.image = Image.fromarray(np.dstack([rgb, np.full(ys.shape, 255)]).astype(np.uint8), "RGBA")
        self.draw = ImageDraw.Draw(self.image)

    def layer(self):
        return Image.new("RGBA", self.image.size, (0, 0, 0, 0))

    def add(self, layer, blur=0):
        if blur:  # blurred premultiplied, or the edges darken towards transparent black
            layer = layer.convert("RGBa").filter(ImageFilter.GaussianBlur(blur * BACKGROUND_SCALE)).convert("RGBA")
        self.image.alpha_composite(layer)
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def scaled(points):
        k = BACKGROUND_SCALE
        return [(x * k, y * k) for x, y in points]

    def glow(self, cx, cy, radius, colour, strength=1.0):
        """A soft round light: alpha falls off smoothly to the radius."""
        k = BACKGROUND_SCALE
        size = int(radius * 2 * k)
        ys, xs = np.mgrid[0:size, 0:size].astype(np.float64)
        r = np.hypot(xs - size / 2, ys - size / 2) / (size / 2)
        alpha = np.clip(1 - r, 0, 1) ** 2 * 255 * strength
        patch = np.dstack([np.full(r.shape, c) for c in colour] + [alpha]).astype(np.uint8)
        self.image.alpha_composite(Image.fromarray(patch, "RGBA"), (int((cx - radius) * k), int((cy - radius) * k)))
        self.draw = ImageDraw.Draw(self.image)

    def ellipse(self, draw, cx, cy, rx, ry, fill):
        k = BACKGROUND_SCALE
        draw.ellipse([(cx - rx) * k, (cy - ry) * k, (cx + rx) * k, (cy + ry) * k], fill=fill)

    def hill(self, base_y, waves, colour, seed, blur=0, outline=None):
        """A band of rolling ground from a sum of sines down to the bottom edge."""
        width, height = BACKGROUND
        rng = np.random.default_rng(seed)
        phases = rng.uniform(0, 2 * math.pi, len(waves))
        points = []
        for x in range(0, width + 9, 8):
            y = base_y + sum(a * math.sin(x / w + p) for (a, w), p in zip(waves, phases))
            points.append((x, y))
        layer = self.layer()
        draw = ImageDraw.Draw(layer)
        draw.polygon(self.scaled([(0, height)] + points + [(width, height)]), fill=colour)
        if outline:
            draw.line(self.scaled(points), fill=outline, width=3 * BACKGROUND_SCALE)
        self.add(layer, blur)
        return points

    def cloud(self, cx, cy, scale, body, shadow):
        layer = self.layer()
        draw = ImageDraw.Draw(layer)
        puffs = [(-60, 10, 38), (-25, -12, 48), (22, -20, 52), (62, 4, 38), (0, 14, 44)]
        for dx, dy, r in puffs:
            self.ellipse(draw, cx + dx * scale, cy + dy * scale + 6 * scale, r * scale, r * scale * 0.9, shadow)
        for dx, dy, r in puffs:
            self.ellipse(draw, cx + dx * scale, cy + dy * scale, r * scale, r * scale * 0.9, body)
        self.add(layer)

    def tree(self, x, ground_y, size, trunk, leaves, light):
        layer = self.layer()
        draw = ImageDraw.Draw(layer)
        k = BACKGROUND_SCALE
        draw.rectangle([(x - size * 0.09) * k, (ground_y - size * 0.7) * k, (x + size * 0.09) * k, ground_y * k], fill=trunk)
        for dx, dy, r, colour in ((-0.22, -0.75, 0.32, leaves), (0.22, -0.78, 0.3, leaves), (0, -1.0, 0.38, leaves),
                                  (-0.08, -1.08, 0.2, light)):
            self.ellipse(draw, x + dx * size, ground_y + dy * size, r * size, r * size * 0.92, colour)
        self.add(layer)

    def save(self, name):
        save(self.image.resize(BACKGROUND, Image.Resampling.LANCZOS).convert("RGB"), name)


def stars_field(scenery, rng, count, top, bottom, colour):
    width = BACKGROUND[0]
    for _ in range(count):
        x, y = rng.uniform(0, width), rng.uniform(top, bottom)
        r = rng.uniform(1.0, 2.6)
        scenery.ellipse(scenery.draw, x, y, r, r, colour)
        if r > 2.2:
            scenery.glow(x, y, r * 5, colour[:3], 0.35)


def meadow():
    """Easy stages: a bright morning meadow with clouds and round trees."""
    s = Scenery([(0, "5fb8f5"), (0.55, "b6e4ff"), (1, "eaf9ff")])
    s.glow(800, 190, 260, (255, 250, 210), 0.9)
    s.ellipse(s.draw, 800, 190, 70, 70, (255, 246, 190, 255))
    s.cloud(220, 240, 1.2, (255, 255, 255, 235), (206, 228, 246, 235))
    s.cloud(640, 420, 0.8, (255, 255, 255, 220), (206, 228, 246, 220))
    s.cloud(150, 640, 0.7, (255, 255, 255, 200), (214, 234, 248, 200))
    s.cloud(820, 760, 0.9, (255, 255, 255, 190), (214, 234, 248, 190))
    s.hill(1230, [(40, 160), (18, 60)], (150, 205, 200, 255), 1, blur=2)       # far, bluish
    s.hill(1330, [(50, 210), (14, 50)], (126, 200, 110, 255), 2, blur=1)
    s.tree(150, 1300, 150, (120, 84, 50, 255), (76, 160, 70, 255), (120, 200, 100, 255))
    s.tree(820, 1320, 120, (120, 84, 50, 255), (70, 150, 66, 255), (116, 196, 96, 255))
    s.hill(1470, [(36, 180), (10, 40)], (96, 180, 72, 255), 3, outline=(80, 156, 60, 255))
    rng = np.random.default_rng(41)
    for _ in range(90):                                       # flowers in the near grass
        x, y = rng.uniform(0, 960), rng.uniform(1520, 1700)
        colour = [(255, 255, 255, 255), (255, 220, 80, 255), (255, 160, 196, 255)][int(rng.integers(3))]
        s.ellipse(s.draw, x, y, 4, 4, colour)
    s.save("partsImage/background1.png")


def dusk_hill():
    """Normal stages: an orange and violet dusk over a dark hill."""
    s = Scenery([(0, "2a2960"), (0.35, "6a3f8a"), (0.62, "d8708a"), (0.8, "ffb070"), (1, "ffd7a0")])
    rng = np.random.default_rng(51)
    stars_field(s, rng, 70, 20, 520, (255, 244, 220, 255))
    s.glow(300, 1180, 420, (255, 200, 120), 0.8)
    s.ellipse(s.draw, 300, 1180, 110, 110, (255, 214, 130, 255))
    for x, y, w in ((640, 1000, 260), (560, 1050, 200), (760, 880, 150)):   # thin clouds lit from below
        layer = s.layer()
        s.ellipse(ImageDraw.Draw(layer), x, y, w, 10, (255, 190, 160, 200))
        s.add(layer, blur=6)
    s.hill(1250, [(50, 200), (20, 70)], (150, 80, 120, 255), 4, blur=1)
    points = s.hill(1380, [(60, 260), (12, 60)], (92, 46, 92, 255), 5)
    top_x, top_y = min((p for p in points if 560 <= p[0] <= 880), key=lambda p: p[1])
    s.tree(top_x, top_y + 8, 130, (60, 28, 60, 255), (70, 34, 74, 255), (84, 44, 88, 255))
    s.hill(1540, [(30, 170), (8, 50)], (58, 28, 62, 255), 6)
    s.save("partsImage/background2.png")


def night_cave():
    """Hard stages: a dark cave lit by glowing crystals."""
    s = Scenery([(0, "120d22"), (0.5, "22193e"), (1, "2d2040")])
    width, height = BACKGROUND
    s.glow(480, 760, 560, (110, 86, 170), 0.6)                # the far chamber
    rng = np.random.default_rng(61)
    layer = s.layer()
    draw = ImageDraw.Draw(layer)
    for side in (0, 1):                                        # rough walls on both sides
        points = []
        for y in range(-20, height + 40, 40):
            reach = 110 + 50 * math.sin(y / 170.0 + side * 2) + rng.uniform(-16, 16)
            points.append((reach if side == 0 else width - reach, y))
        edge = 0 if side == 0 else width
        draw.polygon(s.scaled([(edge, -20)] + points + [(edge, height + 40)]), fill=(30, 21, 48, 255))
        draw.line(s.scaled(points), fill=(58, 44, 86, 255), width=4 * BACKGROUND_SCALE)
    for _ in range(14):                                        # stalactites
        x = rng.uniform(40, width - 40)
        length = rng.uniform(60, 190)
        half = rng.uniform(16, 30)
        tip = (x + rng.uniform(-6, 6), length)
        draw.polygon(s.scaled([(x - half, -5), (x + half, -5), tip]), fill=(38, 28, 60, 255))
        draw.polygon(s.scaled([(x - half, -5), (x - half * 0.4, -5), tip]), fill=(56, 42, 84, 255))
    s.add(layer)
    s.hill(1480, [(40, 150), (16, 45)], (34, 24, 52, 255), 7, outline=(58, 44, 86, 255))
    crystal_colours = [(110, 240, 230), (200, 130, 255), (120, 200, 255)]
    for x, y, size in ((120, 1470, 60), (860, 1430, 70), (70, 520, 40), (900, 820, 46), (520, 1560, 36)):
        colour = crystal_colours[int(rng.integers(3))]
        s.glow(x, y - size * 0.4, size * 3.2, colour, 0.45)
        layer = s.layer()
        draw = ImageDraw.Draw(layer)
        for lean, scale in ((-22, 0.7), (0, 1.0), (20, 0.8)):
            tip = (x + lean * scale * 1.6, y - size * 1.6 * scale)
            base = [(x + lean * 0.5 - size * 0.22 * scale, y), (x + lean * 0.5 + size * 0.22 * scale, y)]
            draw.polygon(s.scaled([base[0], tip, base[1]]), fill=colour + (235,))
            draw.polygon(s.scaled([base[0], tip, (x + lean * 0.5, y)]), fill=tuple(min(255, c + 60) for c in colour) + (235,))
        s.add(layer)
    for _ in range(40):                                        # drifting motes of light
        x, y = rng.uniform(80, 880), rng.uniform(200, 1400)
        s.glow(x, y, rng.uniform(6, 14), (180, 255, 220), 0.6)
    s.save("partsImage/background3.png")


def plain_sky():
    """Stages of no mood: a calm pastel sky with soft round clouds."""
    s = Scenery([(0, "9fd8f0"), (0.6, "d9f1f4"), (1, "fff4dc")])
    for cx, cy, scale in ((200, 300, 1.0), (760, 520, 0.8), (320, 900, 0.7), (800, 1150, 0.9), (140, 1420, 0.6)):
        s.cloud(cx, cy, scale, (255, 255, 255, 150), (255, 255, 255, 70))
    s.hill(1560, [(24, 190), (8, 60)], (190, 226, 170, 255), 8, blur=1)
    s.save("partsImage/background4.png")


def backgrounds():
    meadow()
    dusk_hill()
    night_cave()
    plain_sky()


def main():
    stones()
    creatures()
    ground()
    gondola()
    line_point()
    backgrounds()


if __name__ == "__main__":
    main()
