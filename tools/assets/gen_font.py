"""The bitmap fonts: fonts/zx.fnt (text BMFont format) with its page
fonts/zx.png, and the character-map pictures of the atlas labels.

zx is rendered from the packaged Comfortaa Bold: white glyphs (a faint
cool shade toward the bottom) inside a navy outline, so a label tinted
with any colour keeps a readable dark edge. It covers printable ASCII,
which is every character the texts and layouts use.

The atlas maps hold twelve cells starting at "/" (code 47): "/", the ten
digits, then ":" (code 58, the cell right after "9"). Both "/" and ":" are
drawn as a multiplication sign, so a label showing ":5" or "/5" reads as
"x5" next to an icon.
"""
from PIL import Image, ImageDraw, ImageFilter

from sheets import quantized
from common import (FONT_ROUND_BOLD, INK, SS, down, font, new, outline_mask, paste, save_png,
                    solid, vgradient, with_mask, write_text)

SIZE = 38        # em size in pixels
OUTLINE = 3      # navy edge around every glyph
PAGE_W = 512
CHARS = [chr(c) for c in range(32, 127)]
KERN_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:!?'-"


def glyph(ch, f, ascent):
    """Returns (picture, xoffset, yoffset) of one glyph with its outline."""
    l, t, r, b = f.getbbox(ch, anchor="ls")
    pad = OUTLINE + 2
    w, h = (r - l) // SS + 2 * pad, (b - t) // SS + 2 * pad + 1
    m = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(m).text((-l + pad * SS, -t + pad * SS), ch, font=f, fill=255, anchor="ls")
    m = down(m, w, h)
    o = outline_mask(m, OUTLINE)
    img = new(w, h)
    # a soft drop under the outline gives the letters some weight
    drop = Image.new("L", (w, h), 0)
    drop.paste(o, (0, 1))
    paste(img, with_mask(solid(w, h, INK), drop.point(lambda v: v * 150 // 255)))
    paste(img, with_mask(solid(w, h, INK), o))
    fill = vgradient(w, h, (255, 255, 255), (214, 224, 244))
    paste(img, with_mask(fill, m))
    xoff = l // SS - pad
    yoff = ascent + t // SS - pad
    # crop to what was drawn, keeping the offsets right
    bx = img.getchannel("A").getbbox()
    if bx:
        img = img.crop(bx)
        xoff += bx[0]
        yoff += bx[1]
    return img, xoff, yoff


def zx():
    f = font(SIZE * SS)
    fs = font(SIZE)
    ascent, descent = fs.getmetrics()
    ascent += OUTLINE
    line_h = ascent + descent + OUTLINE + 2
    entries = []
    for ch in CHARS:
        adv = int(round(fs.getlength(ch))) + 2 * OUTLINE - 4
        if ch == " ":
            entries.append((ch, None, 0, 0, adv))
            continue
        img, xo, yo = glyph(ch, f, ascent)
        entries.append((ch, img, xo, yo, adv))
    # shelf-pack the glyphs on the page
    x = y = 2
    row_h = 0
    placed = []
    for ch, img, xo, yo, adv in entries:
        if img is None:
            placed.append((ch, 0, 0, 0, 0, 0, 0, adv))
            continue
        if x + img.width + 2 > PAGE_W:
            x, y, row_h = 2, y + row_h + 2, 0
        placed.append((ch, x, y, img.width, img.height, xo, yo, adv))
        x += img.width + 2
        row_h = max(row_h, img.height)
    page_h = 64
    while page_h < y + row_h + 2:
        page_h *= 2
    page = new(PAGE_W, page_h)
    for (ch, img, *_), (_, px, py, *_r) in zip(entries, placed):
        if img is not None:
            page.alpha_composite(img, (px, py))
    # kerning pairs, as the font's own layout gives them
    kerns = []
    for a in KERN_CHARS:
        for b in KERN_CHARS:
            k = fs.getlength(a + b) - fs.getlength(a) - fs.getlength(b)
            k = int(round(k))
            if k:
                kerns.append((ord(a), ord(b), k))
    lines = [
        'info face="Comfortaa Bold" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 '
        'smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline=%d' % (SIZE, OUTLINE),
        'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0' % (line_h, ascent, PAGE_W, page_h),
        'page id=0 file="zx.png"',
        'chars count=%d' % len(placed),
    ]
    for ch, px, py, w, h, xo, yo, adv in placed:
        lines.append('char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d '
                     'xadvance=%-5d page=0  chnl=15' % (ord(ch), px, py, w, h, xo, yo, adv))
    lines.append('kernings count=%d' % len(kerns))
    for a, b, k in kerns:
        lines.append('kerning first=%-3d second=%-3d amount=%d' % (a, b, k))
    write_text("fonts/zx.fnt", "\n".join(lines) + "\n")
    save_png("fonts/zx.png", quantized(page))
    return page


ATLAS_CHARS = "/0123456789:"
ATLASES = {
    # name: (cell width, cell height, glyph size, top colour, bottom colour)
    "fonts/num_white.png": (22, 32, 30, (255, 255, 255), (210, 222, 246)),
    "fonts/num_gold.png": (26, 36, 34, (255, 246, 170), (255, 170, 30)),
}


def atlas(cell_w, cell_h, size, top, bottom):
    f = font(size * SS, FONT_ROUND_BOLD)
    img = new(cell_w * len(ATLAS_CHARS), cell_h)
    for i, ch in enumerate(ATLAS_CHARS):
        shown = "\u00d7" if ch in "/:" else ch
        m = Image.new("L", (cell_w * SS, cell_h * SS), 0)
        d = ImageDraw.Draw(m)
        scale = 1.0
        g = font(int(size * scale) * SS, FONT_ROUND_BOLD) if shown != ch else f
        d.text((cell_w * SS / 2, cell_h * SS / 2 + SS), shown, font=g, fill=255, anchor="mm")
        m = down(m, cell_w, cell_h)
        o = outline_mask(m, 2.4)
        cell = new(cell_w, cell_h)
        paste(cell, with_mask(solid(cell_w, cell_h, INK), o))
        paste(cell, with_mask(vgradient(cell_w, cell_h, top, bottom), m))
        img.alpha_composite(cell, (i * cell_w, 0))
    return img


def atlases():
    out = {}
    for rel, params in ATLASES.items():
        out[rel] = atlas(*params)
        save_png(rel, out[rel])
    return out


def main():
    page = zx()
    maps = atlases()
    return page, maps


if __name__ == "__main__":
    main()
