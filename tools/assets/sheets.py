"""Packs named frames into one texture and writes the XML property-list
sprite sheet that describes it (format 2 of the common texture packers:
untrimmed, unrotated frames).
"""
from xml.sax.saxutils import escape

from PIL import Image

from common import asset_path, new, png_bytes, write_bytes, write_text

PAD = 2


def _next_pow2(v):
    p = 64
    while p < v:
        p *= 2
    return p


def pack(frames, max_width=1024):
    """Shelf packing, tallest frames first; returns ({name: (x, y, w, h)}, (W, H)).
    Frames keep the order given among equal heights, so packing is stable."""
    order = sorted(frames.items(), key=lambda kv: (-kv[1].size[1], -kv[1].size[0], kv[0]))
    x = y = shelf_h = 0
    rects = {}
    used_w = 0
    for name, img in order:
        w, h = img.size
        if x + w + PAD > max_width:
            x = 0
            y += shelf_h
            shelf_h = 0
        rects[name] = (x + PAD, y + PAD, w, h)
        x += w + PAD
        used_w = max(used_w, x)
        shelf_h = max(shelf_h, h + PAD)
    total_h = y + shelf_h + PAD
    return rects, (_next_pow2(used_w + PAD), _next_pow2(total_h))


def plist_xml(texture_name, rects, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(rects):
        x, y, w, h = rects[name]
        out += [
            '        <key>%s</key>' % escape(name),
            '        <dict>',
            '            <key>frame</key>',
            '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
            '            <key>offset</key>',
            '            <string>{0,0}</string>',
            '            <key>rotated</key>',
            '            <false/>',
            '            <key>sourceColorRect</key>',
            '            <string>{{0,0},{%d,%d}}</string>' % (w, h),
            '            <key>sourceSize</key>',
            '            <string>{%d,%d}</string>' % (w, h),
            '        </dict>',
        ]
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>realTextureFileName</key>', '        <string>%s</string>' % texture_name,
            '        <key>size</key>', '        <string>{%d,%d}</string>' % size,
            '        <key>textureFileName</key>', '        <string>%s</string>' % texture_name,
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)


def quantized(img):
    """A 256-colour palette copy (with alpha); sheets shrink to about a
    quarter and the dithering keeps gradients smooth at this pixel size."""
    return img.quantize(256, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.FLOYDSTEINBERG)


def write_sheet(rel_plist, frames, max_width=1024):
    """Writes e.g. image/newPic.plist and image/newPic.png (the texture sits
    beside the list and is named relative to it)."""
    rects, size = pack(frames, max_width)
    tex = new(*size)
    for name, (x, y, w, h) in rects.items():
        tex.alpha_composite(frames[name], (x, y))
    tex_rel = rel_plist[:-len(".plist")] + ".png"
    tex_name = tex_rel.rsplit("/", 1)[-1]
    write_bytes(tex_rel, png_bytes(quantized(tex)))
    write_text(rel_plist, plist_xml(tex_name, rects, size))
    return rects, size
