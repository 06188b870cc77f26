"""Pictures and sprite sheets: image/newPic.plist (tiles and interface
frames), image/hammer.plist (the hammer animation), the plain pictures, and
a contact sheet of every frame for review."""
from PIL import ImageDraw

import art_tiles
import art_ui
from common import font, new, paste, save_contact, save_png
from sheets import write_sheet


def newpic_frames():
    frames = {}
    frames.update(art_tiles.tiles())
    frames.update(art_ui.frames())
    return frames


def contact(sheets, width=1200):
    """Every frame on a night-blue ground with its name under it."""
    label = font(12)
    items = [(n, im) for frames in sheets for n, im in sorted(frames.items())]
    x = y = row_h = 0
    pos = []
    for name, im in items:
        w = max(im.width, 90) + 12
        h = im.height + 22
        if x + w > width:
            x, y, row_h = 0, y + row_h, 0
        pos.append((name, im, x, y, w))
        x += w
        row_h = max(row_h, h)
    sheet = new(width, y + row_h, (30, 38, 92, 255))
    d = ImageDraw.Draw(sheet)
    for name, im, x, y, w in pos:
        paste(sheet, im, x + (w - im.width) // 2, y + 4)
        d.text((x + 4, y + im.height + 6), name, font=label, fill=(210, 220, 255))
    return sheet


def main():
    pic = newpic_frames()
    ham = art_tiles.hammer_frames()
    write_sheet("image/newPic.plist", pic)
    write_sheet("image/hammer.plist", ham, max_width=512)
    plain = art_ui.pictures()
    for rel, img in plain.items():
        save_png(rel, img)
    save_contact("frames.png", contact([pic, ham]))
    return pic, ham, plain


if __name__ == "__main__":
    main()
