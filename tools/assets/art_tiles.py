"""The board's pictures: the five glossy tiles with their symbols, the
selection overlay and the ten hammer frames."""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from common import (SS, TILE_COLOURS, down, mask_round_rect, new, paste, shadow, solid,
                    vgradient, with_mask)

TILE = 64


def mix(c, other, t):
    return tuple(int(round(c[i] + (other[i] - c[i]) * t)) for i in range(3))


def shade(c, f):
    return tuple(max(0, min(255, int(round(v * f)))) for v in c)


# ------------------------------------------------------------- symbols
# Each symbol is drawn as a polygon list in a unit box (-1..1, y down) and
# turned into a soft-cornered mask.

def _heart(n=120):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x / 17.0, -y / 17.0 + 0.12))
    return [pts]


def _star(points=5, inner=0.47):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + math.pi * i / points
        r = 1.0 if i % 2 == 0 else inner
        pts.append((r * math.cos(a), r * math.sin(a) + 0.08))
    return [pts]


def _drop(n=120):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = math.sin(t) * math.sin(t / 2) ** 1.3 * 0.78
        y = -math.cos(t)
        pts.append((x, y * 0.98 + 0.02))
    # the curve has its point at the top (t = 0); widen the round bottom
    return [[(x * 1.05, y) for x, y in pts]]


def _leaf(n=80):
    # a lens along the diagonal, pointing up-right
    top, bottom = [], []
    for i in range(n + 1):
        u = -1 + 2 * i / n
        w = 0.52 * (1 - u * u) ** 0.8 * (1 + 0.15 * u)
        top.append((u, -w))
        bottom.append((u, w))
    pts = top + bottom[::-1]
    a = -math.pi / 4
    rot = [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)) for x, y in pts]
    return [[(x * 0.95 + 0.03, y * 0.95 - 0.03) for x, y in rot]]


def symbol_mask(kind, size, cx, cy, radius):
    """Mask (size x size) of a symbol centred at (cx, cy) with the given radius."""
    S = size * SS
    m = Image.new("L", (S, S), 0)
    d = ImageDraw.Draw(m)

    def tr(p):
        return ((cx + p[0] * radius) * SS, (cy + p[1] * radius) * SS)

    if kind == "moon":
        r = radius * 0.98 * SS
        c = (cx * SS, cy * SS)
        d.ellipse([c[0] - r, c[1] - r, c[0] + r, c[1] + r], fill=255)
        r2 = r * 0.86
        c2 = (c[0] + r * 0.52, c[1] - r * 0.30)
        d.ellipse([c2[0] - r2, c2[1] - r2, c2[0] + r2, c2[1] + r2], fill=0)
    else:
        polys = {"heart": _heart, "star": _star, "drop": _drop, "leaf": _leaf}[kind]()
        for poly in polys:
            d.polygon([tr(p) for p in poly], fill=255)
        if kind == "leaf":
            # the midrib and the stalk
            w = max(1, int(radius * 0.11 * SS))
            a = (cx - radius * 0.62, cy + radius * 0.62)
            b = (cx + radius * 0.45, cy - radius * 0.45)
            d.line([(a[0] * SS, a[1] * SS), (b[0] * SS, b[1] * SS)], fill=0, width=w)
            s0 = (cx - radius * 0.55, cy + radius * 0.55)
            s1 = (cx - radius * 0.98, cy + radius * 0.98)
            d.line([(s0[0] * SS, s0[1] * SS), (s1[0] * SS, s1[1] * SS)], fill=255, width=int(w * 1.4))
    # soften the corners a little: blur and re-threshold at full resolution
    m = m.filter(ImageFilter.GaussianBlur(SS * 0.9))
    m = m.point(lambda v: max(0, min(255, (v - 128) * 4 + 128)))
    return down(m, size, size)


SYMBOLS = {"green": "leaf", "red": "heart", "yellow": "star", "purple": "moon", "blue": "drop"}


def tile(colour, kind):
    W = TILE
    img = new(W, W)
    body = mask_round_rect(W, W, 15, inset=3)
    # soft drop shadow inside the frame
    sh = shadow(body, 1.6, 0.45, offset=(0, 2))
    paste(img, sh)
    # body: light top to deep bottom
    light = mix(colour, (255, 255, 255), 0.26)
    deep = shade(colour, 0.70)
    g = vgradient(W, W, light, deep)
    paste(img, with_mask(g, body))
    # inner bottom glow, to round the body
    glow = mask_round_rect(W, W, 12, inset=8)
    glow = glow.filter(ImageFilter.GaussianBlur(4))
    paste(img, with_mask(solid(W, W, mix(colour, (255, 255, 255), 0.15)), glow.point(lambda v: v * 70 // 255)))
    # rim: a darker edge line
    rim = ImageChops.subtract(body, mask_round_rect(W, W, 13, inset=5))
    paste(img, with_mask(solid(W, W, shade(colour, 0.5)), rim.point(lambda v: v * 150 // 255)))
    # top bevel: a thin light line just inside the upper edge
    bev = ImageChops.subtract(mask_round_rect(W, W, 13, inset=5), mask_round_rect(W, W, 12, inset=6))
    top_half = Image.new("L", (W, W), 0)
    ImageDraw.Draw(top_half).rectangle([0, 0, W, W // 2], fill=255)
    top_half = top_half.filter(ImageFilter.GaussianBlur(6))
    bev = ImageChops.multiply(bev, top_half)
    paste(img, with_mask(solid(W, W, (255, 255, 255)), bev.point(lambda v: v * 170 // 255)))
    # gloss: a rounded band over the top, fading downward
    gl = mask_round_rect(W, W, 11, inset=7)
    cut = Image.new("L", (W, W), 0)
    ImageDraw.Draw(cut).rectangle([0, 0, W, 30], fill=255)
    gl = ImageChops.multiply(gl, cut)
    fade = vgradient(W, W, (150, 150, 150), (0, 0, 0)).getchannel("R")
    fade = fade.point(lambda v: min(255, v * 2))
    gl = ImageChops.multiply(gl, fade.crop((0, 0, W, W)))
    gl = gl.filter(ImageFilter.GaussianBlur(0.6))
    paste(img, with_mask(solid(W, W, (255, 255, 255)), gl.point(lambda v: v * 120 // 255)))
    # the symbol, white with a soft coloured shadow
    sym = symbol_mask(kind, W, 32, 34, 15.5 if kind != "star" else 17)
    ssh = Image.new("L", (W, W), 0)
    ssh.paste(sym, (0, 2))
    ssh = ssh.filter(ImageFilter.GaussianBlur(1.3))
    paste(img, with_mask(solid(W, W, shade(colour, 0.42)), ssh.point(lambda v: v * 200 // 255)))
    sym_fill = vgradient(W, W, (255, 255, 255), mix(colour, (255, 255, 255), 0.78))
    paste(img, with_mask(sym_fill, sym))
    # a small spark in the top-left corner of the gloss
    sp = Image.new("L", (W * SS, W * SS), 0)
    ImageDraw.Draw(sp).ellipse([12 * SS, 11 * SS, 19 * SS, 16 * SS], fill=200)
    sp = down(sp.filter(ImageFilter.GaussianBlur(SS * 1.2)), W, W)
    paste(img, with_mask(solid(W, W, (255, 255, 255)), sp))
    return img


def select_overlay():
    """Drawn over a selected tile: a bright rounded frame with a glow and a faint veil."""
    W = TILE
    img = new(W, W)
    outer = mask_round_rect(W, W, 16, inset=1)
    inner = mask_round_rect(W, W, 12, inset=5)
    ring = ImageChops.subtract(outer, inner)
    glow = ring.filter(ImageFilter.GaussianBlur(2.5))
    paste(img, with_mask(solid(W, W, (255, 250, 210)), glow.point(lambda v: min(255, v * 2))))
    paste(img, with_mask(solid(W, W, (255, 255, 255)), ring))
    veil = mask_round_rect(W, W, 12, inset=5)
    paste(img, with_mask(solid(W, W, (255, 255, 255)), veil.point(lambda v: v * 60 // 255)))
    return img


def tiles():
    frames = {}
    for name, colour in TILE_COLOURS:
        frames["block_%s.png" % name] = tile(colour, SYMBOLS[name])
    frames["block_select.png"] = select_overlay()
    return frames


# -------------------------------------------------------------- hammer

HAMMER = 80
# Where the grip sits in the frame and where the tile it hits lies. The
# sprite is placed up and to the right of the target tile, so the head comes
# down on the lower left.
GRIP = (62, 62)
# Swing angle of each frame in degrees above the striking pose; frame 7 is
# the strike itself (it is also the still picture shown before the loop).
ANGLES = [58, 64, 66, 60, 42, 18, 0, 7, 18, 38]


def _hammer_at(angle_deg, impact=False):
    S = HAMMER * SS
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    # Drawn lying flat, the handle running left from the grip, then turned
    # about the grip: 18 degrees gives the striking pose (head on the target
    # at the lower left), the swing angle lifts it from there.
    L = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(L)
    gx, gy = GRIP[0] * SS, GRIP[1] * SS
    length = 44 * SS
    hw = 4.0 * SS
    x0, x1 = gx - length * 0.86, gx + 3 * SS
    # handle: an outlined wooden bar with a light stripe and a red grip
    d.rounded_rectangle([x0, gy - hw - SS, x1 + SS, gy + hw + SS], radius=hw + SS, fill=(70, 36, 20, 255))
    d.rounded_rectangle([x0, gy - hw, x1, gy + hw], radius=hw, fill=(200, 128, 64, 255))
    d.rounded_rectangle([x0, gy - hw * 0.75, x1 - SS, gy - hw * 0.15], radius=hw * 0.3, fill=(240, 184, 112, 255))
    d.rounded_rectangle([gx - 12 * SS, gy - hw - 0.5 * SS, x1, gy + hw + 0.5 * SS], radius=hw, fill=(214, 56, 70, 255))
    for k in range(3):
        xx = gx - 10 * SS + k * 4 * SS
        d.line([(xx, gy - hw), (xx + 2 * SS, gy + hw)], fill=(150, 30, 50, 255), width=int(1.2 * SS))
    # head: a rounded steel mallet with a gold band where the handle enters
    hx = gx - length * 0.92
    hl, hh = 10 * SS, 17 * SS      # half width (along the handle), half height (across)
    d.rounded_rectangle([hx - hl - 1.5 * SS, gy - hh - 1.5 * SS, hx + hl + 1.5 * SS, gy + hh + 1.5 * SS],
                        radius=6 * SS, fill=(30, 34, 70, 255))
    d.rounded_rectangle([hx - hl, gy - hh, hx + hl, gy + hh], radius=5 * SS, fill=(124, 138, 178, 255))
    d.rounded_rectangle([hx - hl, gy - hh, hx + hl, gy + hh * 0.15], radius=5 * SS, fill=(168, 182, 218, 255))
    d.rounded_rectangle([hx - hl * 0.8, gy - hh * 0.85, hx + hl * 0.8, gy - hh * 0.45], radius=3 * SS,
                        fill=(226, 234, 250, 255))
    d.rectangle([hx - hl * 0.38, gy - hh, hx + hl * 0.38, gy + hh], fill=(240, 186, 46, 255))
    d.rectangle([hx - hl * 0.38, gy - hh, hx + hl * 0.38, gy - hh * 0.3], fill=(255, 226, 120, 255))
    # striking faces: darker ends
    for sgn in (-1, 1):
        y0, y1 = (gy + hh - 3 * SS, gy + hh) if sgn > 0 else (gy - hh, gy - hh + 3 * SS)
        d.rounded_rectangle([hx - hl, y0, hx + hl, y1], radius=1.5 * SS, fill=(84, 94, 134, 255))
    rot = L.rotate(-(18 + angle_deg), resample=Image.BICUBIC, center=(gx, gy))
    img.alpha_composite(rot)
    out = down(img, HAMMER, HAMMER)
    # soft shadow so the hammer reads on top of the tiles
    a = out.getchannel("A").filter(ImageFilter.GaussianBlur(2)).point(lambda v: v * 100 // 255)
    sh = solid(HAMMER, HAMMER, (0, 0, 20))
    sh.putalpha(Image.new("L", (HAMMER, HAMMER), 0))
    tmp = Image.new("L", (HAMMER, HAMMER), 0)
    tmp.paste(a, (1, 3))
    sh.putalpha(tmp)
    final = new(HAMMER, HAMMER)
    paste(final, sh)
    paste(final, out)
    if impact:
        # a little burst where the head lands
        burst = Image.new("L", (HAMMER * SS, HAMMER * SS), 0)
        bd = ImageDraw.Draw(burst)
        cx, cy = 9 * SS, 60 * SS
        for i in range(8):
            a = math.pi * 2 * i / 8 + 0.2
            r0, r1 = 5 * SS, (12 if i % 2 == 0 else 9) * SS
            bd.line([(cx + math.cos(a) * r0, cy + math.sin(a) * r0),
                     (cx + math.cos(a) * r1, cy + math.sin(a) * r1)], fill=255, width=int(2.2 * SS))
        burst = down(burst, HAMMER, HAMMER)
        glow = burst.filter(ImageFilter.GaussianBlur(1.5))
        paste(final, with_mask(solid(HAMMER, HAMMER, (255, 200, 60)), glow))
        paste(final, with_mask(solid(HAMMER, HAMMER, (255, 255, 230)), burst))
    return final


def hammer_frames():
    return {"hammer%03d.png" % (i + 1): _hammer_at(a, impact=(i == 6)) for i, a in enumerate(ANGLES)}
