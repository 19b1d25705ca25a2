#!/usr/bin/env python3
"""Writes the stage maps of masterdata/stages from the plans below.

The maps are ordinary Tiled maps (embedded tileset, CSV layers, object
layers) and stay editable in Tiled; this script is how the first area was
laid out, with the geometry in one readable place. Run it again only to
start over from the plans: it overwrites the maps.

Map: 24 x 32 tiles of 40 points (960 x 1280). Rows count from the top;
the floor fills rows 30 and 31 (its top is at y = 80 in map points).
"""
import os
import sys

COLUMNS, ROWS, TILE = 24, 32, 40
HEIGHT = ROWS * TILE
FLOOR_TOP = 80  # map points from the bottom

# Tileset: local id -> properties (name, type, value).
KIND = {"blue": 1, "red": 2, "gray": 3}
TILES = {
    0: [("edge", "string", "TOP_LEFT_CORNER"), ("object", "int", 1)],
    1: [("edge", "string", "TOP_LEFT_CORNER"), ("object", "int", 2)],
    2: [("edge", "string", "TOP_LEFT_CORNER"), ("object", "int", 3)],
    3: [("edge", "string", "TOP_RIGHT_CORNER")],
    4: [("edge", "string", "BOTTOM_RIGHT_CORNER")],
    5: [("edge", "string", "TOP_RIGHT_CORNER"), ("edge2", "string", "BOTTOM_RIGHT_CORNER")],
    6: [("object", "int", 1)],
    7: [("object", "int", 2)],
    8: [("object", "int", 3)],
    9: [("edge", "string", "TOP_RIGHT_45"), ("line", "string", "UNDER"), ("object", "int", 1)],
    10: [("edge", "string", "BOTTOM_LEFT_45"), ("line", "string", "UNDER")],
    11: [("edge", "string", "TOP_LEFT_45"), ("line", "string", "UNDER"), ("object", "int", 1)],
    12: [("edge", "string", "BOTTOM_RIGHT_45"), ("line", "string", "UNDER")],
    13: [("edge", "string", "TOP_RIGHT_45"), ("edge2", "string", "BOTTOM_LEFT_45"), ("line", "string", "UNDER"), ("object", "int", 2)],
    14: [("edge", "string", "TOP_LEFT_30"), ("line", "string", "UNDER"), ("object", "int", 1)],
    15: [("edge", "string", "BOTTOM_RIGHT_30"), ("line", "string", "UNDER")],
    16: [("edge", "string", "TOP_RIGHT_45"), ("line", "string", "UNDER"), ("object", "int", 3)],
    17: [("edge", "string", "TOP_LEFT_45"), ("line", "string", "UNDER"), ("object", "int", 3)],
    18: [("PhysicsBody", "bool", "true")],
    19: [("edge", "string", "TOP_RIGHT_45"), ("line", "string", "UNDER"), ("object", "int", 2)],
}
FILL = {"blue": 6, "red": 7, "gray": 8}
CORNER = {"blue": 0, "red": 1, "gray": 2}


class Stage:
    def __init__(self, name):
        self.name = name
        self.layers = {n: [[0] * COLUMNS for _ in range(ROWS)] for n in ("block", "textureBlock", "complexBlock")}
        self.enemies = []
        self.machines = []
        self.walls = [(0, 0, 20, HEIGHT), (940, 0, 20, HEIGHT)]

    def put(self, layer, col, row, tile):
        assert 0 <= col < COLUMNS and 0 <= row < ROWS, (self.name, col, row)
        assert self.layers[layer][row][col] == 0, (self.name, layer, col, row)
        self.layers[layer][row][col] = tile + 1

    def rect(self, kind, col, row, width, height):
        """A block of width x height tiles, top-left tile at (col, row)."""
        assert width >= 2 and height >= 1
        for r in range(row, row + height):
            for c in range(col, col + width):
                right = c == col + width - 1
                if r == row and c == col:
                    tile = CORNER[kind]
                elif r == row and right:
                    tile = 5 if height == 1 else 3
                elif right and r == row + height - 1:
                    tile = 4
                else:
                    tile = FILL[kind]
                self.put("block", c, r, tile)

    def ramp_left(self, kind, col, row, size):
        """A 45-degree triangle falling to the left, solid below the slope:
        its top-right tile at (col, row), size tiles high and wide."""
        start = {"blue": 9, "gray": 16, "red": 19}[kind]
        for k in range(size):
            tile = start if k == 0 else (10 if k == size - 1 else FILL[kind])
            self.put("block", col - k, row + k, tile)

    def ramp_right(self, kind, col, row, size):
        """A 45-degree triangle falling to the right: top-left tile at (col, row)."""
        start = {"blue": 11, "gray": 17}[kind]
        for k in range(size):
            tile = start if k == 0 else (12 if k == size - 1 else FILL[kind])
            self.put("block", col + k, row + k, tile)

    def wedge(self, col, row):
        """A one-tile red triangle."""
        self.put("block", col, row, 13)

    def long_ramp(self, col, row):
        """A 30-degree blue slope falling to the right over four columns and two rows."""
        self.put("block", col, row, 14)
        self.put("block", col + 1, row, FILL["blue"])
        self.put("block", col + 2, row + 1, FILL["blue"])
        self.put("block", col + 3, row + 1, 15)

    def stone(self, kind, col, row, width):
        """A round stone (octagon) from the left edge of (col, row) to the
        right edge of the tile width - 1 further right."""
        self.put("complexBlock", col, row, CORNER[kind])
        self.put("complexBlock", col + width - 1, row, 3)

    def diamond(self, col, row, size):
        """A square on its corner: top-right tile (col, row), its bottom-left
        tile size - 1 down and to the left."""
        self.put("complexBlock", col, row, 9)
        self.put("complexBlock", col - size + 1, row + size - 1, 10)

    def pillar(self, col, row):
        """A textured fixed tile with a body of its own."""
        self.put("textureBlock", col, row, 18)

    def enemy(self, centre_x, move=False, only_jump=False, stand_on=FLOOR_TOP):
        """An enemy whose centre is at centre_x, standing on stand_on (map points)."""
        self.enemies.append((centre_x - 60, stand_on + 40, move, only_jump))

    def gondola(self, start_x, start_y, return_x, speed_x, speed_y=0):
        self.machines.append((start_x, start_y, return_x, speed_x, speed_y))

    def tmx(self):
        out = []
        add = out.append
        add('<?xml version="1.0" encoding="UTF-8"?>')
        add(f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
            f'width="{COLUMNS}" height="{ROWS}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" '
            f'nextlayerid="9" nextobjectid="{100 + len(self.enemies) + 2 * len(self.machines) + 3}">')
        add(' <tileset firstgid="1" name="stage-tiles" tilewidth="40" tileheight="40" tilecount="24" columns="6">')
        add('  <image source="stage-tiles.png" width="240" height="160"/>')
        for tile_id, properties in TILES.items():
            add(f'  <tile id="{tile_id}">')
            add('   <properties>')
            for name, kind, value in properties:
                kind_attr = "" if kind == "string" else f' type="{kind}"'
                add(f'    <property name="{name}"{kind_attr} value="{value}"/>')
            add('   </properties>')
            add('  </tile>')
        add(' </tileset>')
        for layer_id, name in enumerate(("block", "textureBlock", "complexBlock"), start=1):
            add(f' <layer id="{layer_id}" name="{name}" width="{COLUMNS}" height="{ROWS}">')
            add('  <data encoding="csv">')
            grid = self.layers[name]
            add(",\n".join(",".join(str(t) for t in row) for row in grid))
            add('</data>')
            add(' </layer>')
        object_id = 1
        add(' <objectgroup id="4" name="wall">')
        for x, y, w, h in self.walls:
            add(f'  <object id="{object_id}" x="{x}" y="{HEIGHT - y - h}" width="{w}" height="{h}"/>')
            object_id += 1
        add(' </objectgroup>')
        add(' <objectgroup id="5" name="floor">')
        add(f'  <object id="{object_id}" x="0" y="{HEIGHT - FLOOR_TOP}" width="960" height="{FLOOR_TOP}"/>')
        object_id += 1
        add(' </objectgroup>')
        add(' <objectgroup id="6" name="enemy">')
        for x, bottom, move, only_jump in self.enemies:
            add(f'  <object id="{object_id}" name="enemy" x="{x}" y="{HEIGHT - bottom - 40}" width="40" height="40">')
            add('   <properties>')
            add(f'    <property name="color" value="{"onlyJump" if only_jump else "red"}"/>')
            add(f'    <property name="move" type="bool" value="{"true" if move else "false"}"/>')
            add('   </properties>')
            add('  </object>')
            object_id += 1
        add(' </objectgroup>')
        if self.machines:
            add(' <objectgroup id="7" name="machine">')
            for start_x, start_y, _, speed_x, speed_y in self.machines:
                add(f'  <object id="{object_id}" name="G_START" x="{start_x}" y="{HEIGHT - start_y - 40}" width="40" height="40">')
                add('   <properties>')
                add(f'    <property name="speedX" type="int" value="{speed_x}"/>')
                add(f'    <property name="speedY" type="int" value="{speed_y}"/>')
                add('   </properties>')
                add('  </object>')
                object_id += 1
            for start_x, start_y, return_x, _, _ in self.machines:
                add(f'  <object id="{object_id}" name="G_RETURN" x="{return_x}" y="{HEIGHT - start_y - 40}" width="40" height="40"/>')
                object_id += 1
            add(' </objectgroup>')
        add('</map>')
        return "\n".join(out) + "\n"


def stages():
    plans = []

    # 1. One cut: a blue block on a grey ledge over a single enemy.
    s = Stage("stage01")
    s.rect("gray", 4, 20, 10, 2)
    s.rect("blue", 8, 14, 5, 6)
    s.enemy(640)
    plans.append(s)

    # 2. Red blocks only stun: the blue one must fall, the red one is a lid.
    s = Stage("stage02")
    s.rect("gray", 2, 18, 8, 2)
    s.rect("gray", 14, 18, 8, 2)
    s.rect("blue", 5, 12, 4, 6)
    s.rect("red", 15, 13, 4, 5)
    s.enemy(420)
    s.enemy(560)
    plans.append(s)

    # 3. A walking enemy: time the cut, or stun it with the red block first.
    s = Stage("stage03")
    s.rect("gray", 6, 16, 12, 2)
    s.rect("red", 7, 11, 4, 5)
    s.rect("blue", 13, 10, 4, 6)
    s.enemy(300, move=True)
    s.enemy(700)
    plans.append(s)

    # 4. Two ledges, two ramps that carry the pieces inwards.
    s = Stage("stage04")
    s.rect("gray", 1, 17, 7, 2)
    s.rect("gray", 16, 17, 7, 2)
    s.ramp_right("gray", 8, 19, 3)
    s.ramp_left("gray", 15, 19, 3)
    s.rect("blue", 3, 11, 4, 6)
    s.rect("blue", 17, 11, 4, 6)
    s.enemy(380)
    s.enemy(480)
    s.enemy(580)
    plans.append(s)

    # 5. Round stones: cut the stone's shelf and it rolls.
    s = Stage("stage05")
    s.rect("gray", 2, 14, 9, 1)
    s.rect("blue", 3, 15, 3, 6)
    s.stone("blue", 5, 12, 3)
    s.rect("gray", 15, 20, 7, 2)
    s.stone("blue", 17, 17, 3)
    s.enemy(240, move=True)
    s.enemy(560)
    s.enemy(800, stand_on=FLOOR_TOP)
    plans.append(s)

    # 6. Jumpers: they only hop, so pieces must land where they come down.
    s = Stage("stage06")
    s.rect("gray", 4, 15, 16, 1)
    s.rect("blue", 5, 9, 5, 6)
    s.rect("blue", 14, 9, 5, 6)
    s.diamond(12, 6, 2)
    s.enemy(300, only_jump=True)
    s.enemy(480, only_jump=True)
    s.enemy(660, only_jump=True)
    plans.append(s)

    # 7. The gondola: a blue block rides across; cut it over the enemies.
    s = Stage("stage07")
    s.rect("gray", 0, 8, 5, 1)
    s.rect("blue", 1, 3, 3, 5)
    s.gondola(40, 520, 760, 120)
    s.rect("red", 18, 18, 4, 4)
    s.enemy(300, move=True)
    s.enemy(520)
    s.enemy(740, move=True)
    plans.append(s)

    # 8. A long slope and a wedge: pieces slide a long way.
    s = Stage("stage08")
    s.rect("gray", 2, 13, 6, 2)
    s.long_ramp(8, 13)
    s.rect("blue", 3, 7, 4, 6)
    s.rect("gray", 14, 21, 8, 1)
    s.rect("blue", 15, 15, 3, 6)
    s.wedge(19, 20)
    s.pillar(11, 24)
    s.enemy(360)
    s.enemy(600, move=True)
    s.enemy(820)
    plans.append(s)

    # 9. Everything at once: the plan matters more than the speed.
    s = Stage("stage09")
    s.rect("gray", 1, 12, 7, 1)
    s.rect("gray", 16, 12, 7, 1)
    s.rect("blue", 2, 5, 5, 7)
    s.rect("red", 17, 6, 4, 6)
    s.stone("blue", 9, 9, 4)
    s.rect("gray", 9, 10, 5, 1)
    s.ramp_left("blue", 21, 15, 3)
    s.rect("gray", 17, 18, 6, 1)
    s.gondola(400, 760, 700, 90)
    s.enemy(200, move=True)
    s.enemy(420, only_jump=True)
    s.enemy(560)
    s.enemy(700, move=True)
    s.enemy(840, only_jump=True)
    plans.append(s)

    # Bonus 1. A tower of blocks over a crowd.
    s = Stage("bonus01")
    s.rect("gray", 8, 22, 8, 1)
    s.rect("blue", 9, 16, 6, 6)
    s.rect("blue", 9, 10, 6, 6)
    s.rect("red", 10, 5, 4, 5)
    for x in (120, 240, 360, 600, 720, 840):
        s.enemy(x, move=x in (240, 720))
    plans.append(s)

    # Bonus 2. Two gondolas crossing.
    s = Stage("bonus02")
    s.rect("gray", 0, 6, 4, 1)
    s.rect("blue", 1, 2, 2, 4)
    s.rect("gray", 20, 12, 4, 1)
    s.rect("blue", 21, 8, 2, 4)
    s.gondola(40, 1000, 760, 140)
    s.gondola(760, 760, 40, -110)
    s.enemy(240, only_jump=True)
    s.enemy(480, move=True)
    s.enemy(720, only_jump=True)
    plans.append(s)

    # Bonus 3. Stones and diamonds on a staircase.
    s = Stage("bonus03")
    s.rect("gray", 1, 10, 6, 1)
    s.rect("gray", 7, 14, 6, 1)
    s.rect("gray", 13, 18, 6, 1)
    s.stone("blue", 2, 8, 3)
    s.stone("blue", 8, 12, 3)
    s.diamond(16, 15, 2)
    s.ramp_left("gray", 22, 21, 4)
    s.enemy(200, move=True)
    s.enemy(440)
    s.enemy(680, move=True)
    s.enemy(860, only_jump=True)
    plans.append(s)
    return plans


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stages")
    for stage in stages():
        with open(os.path.join(folder, stage.name + ".tmx"), "w", encoding="utf-8") as out:
            out.write(stage.tmx())
    return 0


if __name__ == "__main__":
    sys.exit(main())
