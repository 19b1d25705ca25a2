#!/usr/bin/python3
"""Contact sheets of the stages as a player meets them: one 640 x 1136 PNG
per area of nine stages (area-1.png, area-2.png, ...) and one of the bonus
stages (bonus.png), each a three-by-three grid of the headless host's
screenshots at the stage's entry, numbered.

The stages are the rows of masterdata/sheets/stage.tsv and reviewstage.tsv;
the host plays them from the build's master data, so build first.
Run:  /usr/bin/python3 tools/art/contact-sheet.py [--build build/default] [--out DIR]
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHEET_SIZE = (640, 1136)
GRID = 3
PER_SHEET = GRID * GRID
# The stage's first frames: the entry freeze holds everything still there.
ENTRY_FRAME = 2
# The first start imports the master data before the stage opens.
FRAMES = 700


def stage_ids(sheet):
    ids = []
    with open(os.path.join(ROOT, "masterdata", "sheets", sheet), encoding="utf-8") as rows:
        for line in rows:
            first = line.split("\t", 1)[0]
            if first.isdigit():
                ids.append(int(first))
    return ids


def screenshot(host, stage, bonus, folder):
    picture = os.path.join(folder, "%s%02d.png" % ("bonus" if bonus else "stage", stage))
    script = picture + ".script"
    with open(script, "w", encoding="utf-8") as out:
        out.write("%d screenshot %s\n" % (ENTRY_FRAME, picture))
    flags = [host, "--headless", "--window", "%dx%d" % SHEET_SIZE, "--stage", str(stage), "--frames", str(FRAMES),
             "--script", script, "--data-dir", tempfile.mkdtemp(dir=folder), "--seed", "1"]
    if bonus:
        flags.append("--bonus")
    run = subprocess.run(flags, capture_output=True, text=True, check=False)
    if run.returncode != 0 or not os.path.exists(picture):
        return None, "%s %d: the host ended with %d: %s" % ("bonus" if bonus else "stage", stage, run.returncode,
                                                           run.stderr.strip()[-300:])
    return picture, None


def label_font():
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",):
        if os.path.exists(path):
            return ImageFont.truetype(path, 28)
    return ImageFont.load_default()


def contact_sheet(pictures, labels, target):
    sheet = Image.new("RGB", SHEET_SIZE, "#202020")
    cell = (SHEET_SIZE[0] // GRID, SHEET_SIZE[1] // GRID)
    draw = ImageDraw.Draw(sheet)
    font = label_font()
    for k, (picture, label) in enumerate(zip(pictures, labels)):
        x, y = (k % GRID) * cell[0], (k // GRID) * cell[1]
        if picture:
            with Image.open(picture) as shot:
                sheet.paste(shot.convert("RGB").resize(cell, Image.LANCZOS), (x, y))
        draw.rectangle((x, y, x + cell[0] - 1, y + cell[1] - 1), outline="#000000", width=2)
        draw.rectangle((x + 4, y + 4, x + 70, y + 40), fill="#000000")
        draw.text((x + 10, y + 6), label, fill="#ffffff", font=font)
    sheet.save(target)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--out", default=None, help="where the sheets go (default: BUILD/contact-sheets)")
    parser.add_argument("--jobs", type=int, default=2)
    options = parser.parse_args()
    host = os.path.join(options.build, "desktop", "cleavix")
    out = options.out or os.path.join(options.build, "contact-sheets")
    os.makedirs(out, exist_ok=True)

    groups = []
    stages = stage_ids("stage.tsv")
    for first in range(0, len(stages), PER_SHEET):
        groups.append(("area-%d.png" % (first // PER_SHEET + 1), False, stages[first:first + PER_SHEET]))
    bonus = stage_ids("reviewstage.tsv")
    for first in range(0, len(bonus), PER_SHEET):
        name = "bonus.png" if len(bonus) <= PER_SHEET else "bonus-%d.png" % (first // PER_SHEET + 1)
        groups.append((name, True, bonus[first:first + PER_SHEET]))

    failures = []
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for name, is_bonus, ids in groups:
            shots = list(pool.map(lambda n, b=is_bonus: screenshot(host, n, b, folder), ids))
            failures += [error for _, error in shots if error]
            labels = [("B%d" if is_bonus else "%d") % n for n in ids]
            contact_sheet([picture for picture, _ in shots], labels, os.path.join(out, name))
            print(os.path.join(out, name))
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
