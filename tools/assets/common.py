"""Shared helpers of the asset generators: paths, deterministic file output,
fonts from the system's font packages, and a few drawing primitives.

Every generator writes through these helpers so that a second run gives
byte-identical files: JSON is written with a fixed layout, PNGs without any
time or text chunks, and nothing depends on the clock or on dict order
beyond insertion order.
"""
import io
import json
import os
import struct
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
CONTACT = os.path.join(ROOT, "docs", "contact")

# Fonts come from Debian packages (tools/deps.sh installs them for `make assets`).
FONT_ROUND_BOLD = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
FONT_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# The five tile colours, in the order of the colour codes 0-4.
TILE_COLOURS = [
    ("green", (46, 204, 96)),
    ("red", (238, 64, 82)),
    ("yellow", (255, 196, 36)),
    ("purple", (160, 84, 232)),
    ("blue", (40, 146, 246)),
]

# Palette of the interface, picked to sit on the night-sky background.
NAVY = (16, 24, 64)
INK = (22, 28, 72)          # outline of texts and icons
GOLD = (255, 204, 64)
CYAN = (82, 255, 253)


def asset_path(rel):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_bytes(rel, data):
    with open(asset_path(rel), "wb") as f:
        f.write(data)


def write_text(rel, text):
    write_bytes(rel, text.encode("utf-8"))


def _scalar(v):
    return not isinstance(v, (list, dict))


def to_json(obj, indent=0, step=1, width=100):
    """JSON with short arrays and small flat objects kept on one line, so
    layouts and level rows read like tables."""
    flat = json.dumps(obj, ensure_ascii=False)
    pad = " " * indent
    if _scalar(obj) or (len(flat) + indent <= width and
                        all(_scalar(v) for v in (obj.values() if isinstance(obj, dict) else obj))):
        return flat
    inner = " " * (indent + step)
    if isinstance(obj, list):
        items = [inner + to_json(v, indent + step, step, width) for v in obj]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    items = [inner + json.dumps(k, ensure_ascii=False) + ": " + to_json(v, indent + step, step, width)
             for k, v in obj.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


def write_json(rel, obj, width=100):
    write_text(rel, to_json(obj, width=width) + "\n")


def png_bytes(img, optimize=True):
    """PNG encoding without metadata chunks, so the bytes depend only on pixels."""
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=optimize)
    return buf.getvalue()


def unfiltered_png_bytes(img):
    """An RGBA picture as a PNG with no row filters and zlib's best compression.
    Undoing the filters is a pass over every byte, most of a large sheet's
    decoding at start-up; a sheet of flat colour and empty space also comes
    out smaller without them."""
    img = img.convert("RGBA")
    w, h = img.size
    pixels = img.tobytes()
    stride = w * 4
    raw = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(h))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def save_png(rel, img):
    write_bytes(rel, png_bytes(img))


def save_contact(name, img):
    """Review pictures are kept small (palette PNG): they are for eyes only."""
    os.makedirs(CONTACT, exist_ok=True)
    small = img.convert("RGB").quantize(256, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.FLOYDSTEINBERG)
    with open(os.path.join(CONTACT, name), "wb") as f:
        f.write(png_bytes(small))


def gzip_deterministic(data):
    """gzip stream with a zero time stamp and no file name."""
    comp = zlib.compressobj(9, zlib.DEFLATED, -15)
    body = comp.compress(data) + comp.flush()
    header = b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff"
    trailer = zlib.crc32(data).to_bytes(4, "little") + (len(data) & 0xFFFFFFFF).to_bytes(4, "little")
    return header + body + trailer


_font_cache = {}


def font(size, path=FONT_ROUND_BOLD):
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size)
    return _font_cache[key]


# ---------------------------------------------------------------- drawing

SS = 4  # supersampling factor for anti-aliased shapes


def new(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), fill)


def down(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def mask_round_rect(w, h, r, inset=0):
    """Anti-aliased rounded-rectangle mask (mode L) of size w x h."""
    m = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(m)
    i = inset * SS
    d.rounded_rectangle([i, i, w * SS - 1 - i, h * SS - 1 - i], radius=max(0, r * SS), fill=255)
    return down(m, w, h)


def mask_ellipse(w, h, box):
    m = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(m)
    d.ellipse([v * SS for v in box], fill=255)
    return down(m, w, h)


def mask_polygon(w, h, pts):
    m = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(m)
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=255)
    return down(m, w, h)


def mask_draw(w, h, fn):
    """Mask drawn by fn(draw, scale) at SS x resolution."""
    m = Image.new("L", (w * SS, h * SS), 0)
    fn(ImageDraw.Draw(m), SS)
    return down(m, w, h)


def vgradient(w, h, top, bottom):
    """Vertical gradient, RGBA, top colour to bottom colour."""
    g = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        g.putpixel((0, y), tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)) + (255,))
    return g.resize((w, h), Image.NEAREST)


def solid(w, h, colour):
    c = tuple(colour) + ((255,) if len(colour) == 3 else ())
    return Image.new("RGBA", (w, h), c)


def with_mask(fill_img, mask):
    """fill_img with its alpha multiplied by mask."""
    out = fill_img.copy()
    a = ImageChops.multiply(out.getchannel("A"), mask)
    out.putalpha(a)
    return out


def paste(dst, src, x=0, y=0):
    dst.alpha_composite(src, (int(x), int(y)))


def shadow(mask, blur, opacity, colour=(0, 0, 0), offset=(0, 0), pad=0):
    """A soft shadow layer from a mask (same size as the mask plus pad)."""
    w, h = mask.size
    m = Image.new("L", (w + 2 * pad, h + 2 * pad), 0)
    m.paste(mask, (pad + offset[0], pad + offset[1]))
    m = m.filter(ImageFilter.GaussianBlur(blur))
    m = m.point(lambda v: int(v * opacity))
    s = solid(w + 2 * pad, h + 2 * pad, colour)
    s.putalpha(m)
    return s


def grow(mask, px):
    """Dilates a mask by px pixels (round-ish), keeping anti-aliased edges."""
    if px <= 0:
        return mask
    m = mask.filter(ImageFilter.GaussianBlur(px * 0.5))
    m = m.point(lambda v: 255 if v > 8 else v * 32)
    return m.filter(ImageFilter.MaxFilter(2 * int(px) + 1 if px >= 1 else 3))


def text_mask(text, size, path=FONT_ROUND_BOLD, pad=0):
    """Mask of a rendered text line, cropped to its ink plus pad, and its offset."""
    f = font(size * SS, path)
    l, t, r, b = f.getbbox(text)
    w, h = r - l + 2 * pad * SS, b - t + 2 * pad * SS
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).text((-l + pad * SS, -t + pad * SS), text, font=f, fill=255)
    return down(m, max(1, w // SS), max(1, h // SS))


def outline_mask(mask, width):
    """The mask grown by `width` pixels with a smooth round edge."""
    w, h = mask.size
    big = mask.resize((w * 2, h * 2), Image.BILINEAR)
    r = int(round(width * 2))
    big = big.filter(ImageFilter.MaxFilter(2 * r + 1)) if r > 0 else big
    big = big.filter(ImageFilter.GaussianBlur(0.8))
    return big.resize((w, h), Image.LANCZOS)


def fancy_text(text, size, top, bottom, outline=INK, outline_w=4, shadow_off=4,
               path=FONT_ROUND_BOLD, gloss=True):
    """A picture of a text with a vertical gradient fill, a thick outline,
    a drop shadow and an optional gloss band; used for the title, banners and
    captions baked into pictures."""
    pad = outline_w + shadow_off + 4
    m = text_mask(text, size, path, pad=pad)
    w, h = m.size
    o = outline_mask(m, outline_w)
    img = new(w, h)
    sh = Image.new("L", (w, h), 0)
    sh.paste(o, (0, shadow_off))
    sh = sh.filter(ImageFilter.GaussianBlur(2)).point(lambda v: int(v * 0.55))
    paste(img, with_mask(solid(w, h, (0, 0, 0)), sh))
    paste(img, with_mask(solid(w, h, outline), o))
    # The ink's vertical extent, for the gradient.
    bbox = m.getbbox() or (0, 0, w, h)
    g = new(w, h)
    g.paste(vgradient(w, bbox[3] - bbox[1] + 1, top, bottom), (0, bbox[1]))
    fill = with_mask(g, m)
    paste(img, fill)
    if gloss:
        band = Image.new("L", (w, h), 0)
        d = ImageDraw.Draw(band)
        mid = bbox[1] + (bbox[3] - bbox[1]) * 0.45
        d.rectangle([0, bbox[1], w, mid], fill=90)
        band = ImageChops.multiply(band, m)
        paste(img, with_mask(solid(w, h, (255, 255, 255)), band))
    return img
