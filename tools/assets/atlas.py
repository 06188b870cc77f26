"""Packs the small pictures into the free part of the tile sheet's texture
(image/newPic.png), so that the sprites, glyphs, digits and particles of a
screen draw from one texture and share draw calls, and writes the index
`image/atlas.plist`: a sprite-sheet property list whose
frames are named by the packed pictures' asset paths. The game keeps
naming the pictures as before; the engine finds them through the index.
The packed files themselves leave the tree.

Every picture keeps its exact pixels: the sheet is stored as truecolour
(it no longer fits one palette). A whole picture is surrounded by a copy of
its edge pixels, so linear filtering at its border reads what clamping at
the edge of its own texture read. The hammer's and the mascot's sheets keep
their pictures whole, so their frames and sizes stay as written.

Runs last: it reads the files the other generators wrote.
"""
import os
import plistlib

from PIL import Image

from common import ASSETS, asset_path, unfiltered_png_bytes, write_bytes, write_text
from sheets import PAD, plist_xml

SHEET = "image/newPic.plist"
TEXTURE = "image/newPic.png"
INDEX = "image/atlas.plist"

# Whole pictures, drawn edge to edge by what shows them.
WHOLE = [
    "fonts/zx.png",
    "image/board_well.png",
    "fonts/num_gold.png",
    "fonts/num_white.png",
    "particles/spark.png",
    "particles/heart.png",
    "particles/dot.png",
    "image/hammer.png",
    "ani/mascot.png",
]


def frame_rects(rel_plist):
    with open(os.path.join(ASSETS, rel_plist), "rb") as f:
        frames = plistlib.load(f)["frames"]
    out = []
    for d in frames.values():
        (x, y), (w, h) = eval_rect(d["frame"])
        out.append((x, y, w, h))
    return out


def eval_rect(s):
    nums = [int(v) for v in s.replace("{", " ").replace("}", " ").replace(",", " ").split()]
    return (nums[0], nums[1]), (nums[2], nums[3])


def load(rel):
    with Image.open(os.path.join(ASSETS, rel)) as im:
        return im.convert("RGBA")


def extruded(img):
    """The picture with a one-pixel copy of its edges around it."""
    w, h = img.size
    out = Image.new("RGBA", (w + 2, h + 2))
    out.paste(img, (1, 1))
    out.paste(img.crop((0, 0, w, 1)), (1, 0))
    out.paste(img.crop((0, h - 1, w, h)), (1, h + 1))
    out.paste(out.crop((1, 0, 2, h + 2)), (0, 0))
    out.paste(out.crop((w, 0, w + 1, h + 2)), (w + 1, 0))
    return out


def main():
    sheet = load(TEXTURE)
    width, height = sheet.size
    top = max(y + h for _, y, _, h in frame_rects(SHEET)) + PAD

    # (name, picture as placed, where the picture starts inside it)
    items = [(rel, extruded(load(rel)), 1) for rel in WHOLE]

    # Shelves below the sheet's frames, tallest first (stable among equals).
    order = sorted(items, key=lambda it: (-it[1].size[1], -it[1].size[0], it[0]))
    x, y, shelf = 0, top, 0
    rects = {}
    for name, img, inset in order:
        w, h = img.size
        if x + w + PAD > width:
            x, y, shelf = 0, y + shelf, 0
        if y + h + PAD > height:
            raise SystemExit("atlas: %s does not fit in %s" % (name, TEXTURE))
        sheet.alpha_composite(img, (x + PAD, y + PAD))
        pw, ph = img.size[0] - 2 * inset, img.size[1] - 2 * inset
        rects[name] = (x + PAD + inset, y + PAD + inset, pw, ph)
        x += w + PAD
        shelf = max(shelf, h + PAD)

    # Decoded before the first frame: unfiltered rows decode in about half the time.
    write_bytes(TEXTURE, unfiltered_png_bytes(sheet))
    write_text(INDEX, plist_xml(os.path.basename(TEXTURE), rects, (width, height)))
    for name, _, _ in items:
        os.remove(asset_path(name))
    return rects


if __name__ == "__main__":
    main()
