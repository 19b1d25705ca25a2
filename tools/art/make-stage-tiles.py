#!/usr/bin/python3
"""Draws the stage maps' tileset, assets/static/stages/stage-tiles.png:
24 tiles of 40 x 40 in 6 columns, in the order of the tileset that
masterdata/design/draw_stages.py writes into every map.

Blue crushable, red sliceable and grey fixed stone use the gameplay
stones of make-gameplay-art.py (the grey one is its cobbles in grey);
slope tiles are the stone below the slope's line; the tiles that only
close an outline (right corners, slope ends) carry no kind of their own,
so they are pale stone with a mark at the corner or edge they stand for.
Run:  /usr/bin/python3 tools/art/make-stage-tiles.py
"""

import importlib.util
import os

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
art_module_spec = importlib.util.spec_from_file_location("gameplay_art", os.path.join(HERE, "make-gameplay-art.py"))
art = importlib.util.module_from_spec(art_module_spec)
art_module_spec.loader.exec_module(art)

TILE, COLUMNS, ROWS = 40, 6, 4
BIG = TILE * art.SUPERSAMPLE
GREY_STONE = [(0.0, "1e2024"), (0.3, "474b52"), (0.55, "6d727b"), (0.8, "9aa0a8"), (1.0, "d6dadf")]
PALE_STONE = [(0.0, "5a5f6a"), (0.3, "8a909c"), (0.55, "aab0bb"), (0.8, "c8ccd4"), (1.0, "eef0f4")]


def stone_textures():
    size = BIG * 2
    return {
        "blue": art.cobble_stone(size, 8, 11, art.BLUE_STONE).convert("RGBA"),
        "red": art.layered_stone(size, 21, art.RED_STONE).convert("RGBA"),
        "grey": art.cobble_stone(size, 6, 31, GREY_STONE).convert("RGBA"),
        "pale": art.cobble_stone(size, 6, 41, PALE_STONE).convert("RGBA"),
    }


# Shapes in unit tile coordinates, y downwards (0, 0 the top-left corner).
FULL = [(0, 0), (1, 0), (1, 1), (0, 1)]
LOWER_RIGHT = [(1, 0), (1, 1), (0, 1)]          # under a 45 degree line rising to the right
LOWER_LEFT = [(0, 0), (1, 1), (0, 1)]           # under a 45 degree line falling to the right
THIRTY_HIGH = [(0, 0), (1, 0.5), (1, 1), (0, 1)]  # first tile under a 1 : 2 line falling to the right
THIRTY_LOW = [(0, 0.5), (1, 1), (0, 1)]          # last tile under it

# id: (stone, shape, mark); marks show the corner or edge an outline tile closes.
TILES = {
    0: ("blue", FULL, "top-left"), 1: ("red", FULL, "top-left"), 2: ("grey", FULL, "top-left"),
    3: ("pale", FULL, "top-right"), 4: ("pale", FULL, "bottom-right"), 5: ("pale", FULL, "right"),
    6: ("blue", FULL, None), 7: ("red", FULL, None), 8: ("grey", FULL, None),
    9: ("blue", LOWER_RIGHT, None), 10: ("pale", LOWER_RIGHT, "bottom-left"),
    11: ("blue", LOWER_LEFT, None), 12: ("pale", LOWER_LEFT, "bottom-right"),
    13: ("red", LOWER_RIGHT, None), 14: ("blue", THIRTY_HIGH, None), 15: ("pale", THIRTY_LOW, "bottom-right"),
    16: ("grey", LOWER_RIGHT, None), 17: ("grey", LOWER_LEFT, None), 18: ("grey", FULL, "body"),
    19: ("red", LOWER_RIGHT, None),
}


def scaled(points):
    return [(x * BIG, y * BIG) for x, y in points]


def tile(textures, tile_id, stone, shape, mark):
    column, row = tile_id % COLUMNS, tile_id // COLUMNS
    # Each tile takes its own piece of the stone, so neighbours do not repeat.
    left, top = (column * 37 % BIG), (row * 53 % BIG)
    face = textures[stone].crop((left, top, left + BIG, top + BIG))
    mask = Image.new("L", (BIG, BIG), 0)
    ImageDraw.Draw(mask).polygon(scaled(shape), fill=255)
    picture = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    picture.paste(face, (0, 0), mask)
    draw = ImageDraw.Draw(picture)
    # A light rim along the shape's sloped or top edge, a dark one below.
    outline = scaled(shape)
    s = art.SUPERSAMPLE
    draw.line(outline + outline[:1], fill=(255, 255, 255, 70), width=2 * s)
    if mark == "body":
        for k in range(-BIG, BIG, 10 * s):
            draw.line([(k, BIG), (k + BIG, 0)], fill=(30, 32, 36, 110), width=2 * s)
    elif mark:
        corner = {"top-left": (0, 0), "top-right": (1, 0), "bottom-right": (1, 1), "bottom-left": (0, 1),
                  "right": (1, 0.5)}[mark]
        cx, cy = corner[0] * BIG, corner[1] * BIG
        r = 9 * s
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 214, 90, 230))
    return picture.resize((TILE, TILE), Image.Resampling.LANCZOS)


def main():
    textures = stone_textures()
    sheet = Image.new("RGBA", (TILE * COLUMNS, TILE * ROWS), (0, 0, 0, 0))
    for tile_id, (stone, shape, mark) in TILES.items():
        sheet.paste(tile(textures, tile_id, stone, shape, mark), (tile_id % COLUMNS * TILE, tile_id // COLUMNS * TILE))
    path = os.path.join(art.STATIC, "stages", "stage-tiles.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sheet.save(path, optimize=True)


if __name__ == "__main__":
    main()
