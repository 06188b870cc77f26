"""The interface pictures: buttons and icons, panels, plates, banners, the
title, the touch-mode tips, the help pictures, the backgrounds and the
error picture. Everything follows one look: deep night-blue surfaces, big
rounded glossy buttons with soft shadows, white icons with a navy outline."""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from art_tiles import mix, shade, tile, symbol_mask, SYMBOLS, select_overlay
from common import (FONT_ROUND_BOLD, INK, SS, TILE_COLOURS, down, fancy_text, font, mask_ellipse,
                    mask_round_rect, new, outline_mask, paste, shadow, solid, text_mask, vgradient,
                    with_mask)

GREEN = (64, 200, 92)
BLUE = (48, 146, 240)
ORANGE = (255, 150, 36)
RED = (240, 70, 100)
PURPLE = (150, 88, 232)
TEAL = (30, 190, 200)
GREY = (128, 138, 164)
GOLDC = (255, 190, 40)


# ------------------------------------------------------------ surfaces

def glossy(mask, colour, lip=3, rim=True):
    """A glossy surface in the shape of `mask`: gradient body, darker lip
    below it, a light rim, a gloss band and a soft shadow. The mask should
    leave room (lip + shadow) at the bottom of the picture."""
    w, h = mask.size
    img = new(w, h)
    box = mask.getbbox()
    # shadow and lip
    paste(img, shadow(mask, 3, 0.45, offset=(0, lip + 2)))
    lipm = Image.new("L", (w, h), 0)
    lipm.paste(mask, (0, lip))
    paste(img, with_mask(solid(w, h, shade(colour, 0.55)), lipm))
    # body
    top, bottom = mix(colour, (255, 255, 255), 0.3), shade(colour, 0.82)
    g = new(w, h)
    g.paste(vgradient(w, box[3] - box[1], top, bottom), (0, box[1]))
    paste(img, with_mask(g, mask))
    if rim:
        inner = mask.filter(ImageFilter.MinFilter(5))
        ring = ImageChops.subtract(mask, inner)
        paste(img, with_mask(solid(w, h, mix(colour, (255, 255, 255), 0.6)), ring.point(lambda v: v * 150 // 255)))
    # gloss: the upper part of a shrunken copy, fading downward
    gl = mask.filter(ImageFilter.MinFilter(9))
    cut = Image.new("L", (w, h), 0)
    mid = box[1] + (box[3] - box[1]) * 0.48
    ImageDraw.Draw(cut).rectangle([0, 0, w, mid], fill=255)
    cut = cut.filter(ImageFilter.GaussianBlur(1.2))
    gl = ImageChops.multiply(gl, cut)
    fade = new(w, h)
    fade.paste(vgradient(w, max(1, int(mid - box[1])), (255, 255, 255), (60, 60, 60)), (0, box[1]))
    gl = ImageChops.multiply(gl, fade.getchannel("R"))
    paste(img, with_mask(solid(w, h, (255, 255, 255)), gl.point(lambda v: v * 95 // 255)))
    return img


def inked(mask, fill=(255, 255, 255), ink=INK, width=2.2, drop=2):
    """A white shape with a navy outline and a small drop, for icons."""
    w, h = mask.size
    img = new(w, h)
    o = outline_mask(mask, width)
    d = Image.new("L", (w, h), 0)
    d.paste(o, (0, drop))
    paste(img, with_mask(solid(w, h, ink), d.point(lambda v: v * 120 // 255)))
    paste(img, with_mask(solid(w, h, ink), o))
    paste(img, with_mask(solid(w, h, fill), mask))
    return img


def round_button(d, colour, icon_mask=None, icon_scale=1.0):
    W, H = d + 8, d + 12
    m = mask_ellipse(W, H, (4, 3, 4 + d, 3 + d))
    img = glossy(m, colour)
    if icon_mask is not None:
        ic = inked(icon_mask(int(d * 0.62 * icon_scale)))
        paste(img, ic, (W - ic.width) // 2, 3 + (d - ic.height) // 2)
    return img


def pill(w, h, colour, radius=None):
    W, H = w + 8, h + 12
    r = h // 2 if radius is None else radius
    m = Image.new("L", (W, H), 0)
    m.paste(mask_round_rect(w, h, r), (4, 3))
    return glossy(m, colour)


def caption(img, text, size, fill=(255, 255, 255), dy=0):
    """Bakes a centred label into a button picture."""
    t = fancy_text(text, size, fill, mix(fill, (200, 220, 255), 0.35), outline_w=3, shadow_off=2, gloss=False)
    box = img.getchannel("A").getbbox()
    cy = (box[1] + box[3] - 6) // 2
    paste(img, t, (img.width - t.width) // 2, cy - t.height // 2 + dy)
    return img


# --------------------------------------------------------------- icons
# Each icon function takes a size and returns a mask (mode L) of that size.

def _icon(fn):
    def make(s):
        m = Image.new("L", (s * SS, s * SS), 0)
        d = ImageDraw.Draw(m)
        fn(d, s * SS)
        return down(m, s, s)
    return make


def _rr(d, S, x0, y0, x1, y1, r, fill=255):
    d.rounded_rectangle([x0 * S, y0 * S, x1 * S, y1 * S], radius=r * S, fill=fill)


@_icon
def icon_pause(d, S):
    _rr(d, S, 0.2, 0.15, 0.42, 0.85, 0.07)
    _rr(d, S, 0.58, 0.15, 0.8, 0.85, 0.07)


@_icon
def icon_play(d, S):
    d.polygon([(0.26 * S, 0.12 * S), (0.9 * S, 0.5 * S), (0.26 * S, 0.88 * S)], fill=255)


@_icon
def icon_close(d, S):
    w = int(0.2 * S)
    for a, b in (((0.18, 0.18), (0.82, 0.82)), ((0.82, 0.18), (0.18, 0.82))):
        d.line([(a[0] * S, a[1] * S), (b[0] * S, b[1] * S)], fill=255, width=w)
        for p in (a, b):
            d.ellipse([p[0] * S - w / 2, p[1] * S - w / 2, p[0] * S + w / 2, p[1] * S + w / 2], fill=255)


@_icon
def icon_home(d, S):
    d.polygon([(0.5 * S, 0.08 * S), (0.95 * S, 0.5 * S), (0.05 * S, 0.5 * S)], fill=255)
    _rr(d, S, 0.18, 0.42, 0.82, 0.92, 0.06)
    _rr(d, S, 0.41, 0.6, 0.59, 0.93, 0.05, fill=0)


def icon_text(ch, path=FONT_ROUND_BOLD):
    def make(s):
        m = text_mask(ch, int(s * 1.0), path)
        out = Image.new("L", (s, s), 0)
        out.paste(m, ((s - m.width) // 2, (s - m.height) // 2))
        return out
    return make


icon_help = icon_text("?")


@_icon
def icon_quest(d, S):
    _rr(d, S, 0.14, 0.1, 0.86, 0.94, 0.12)
    _rr(d, S, 0.34, 0.02, 0.66, 0.18, 0.06)
    w = int(0.09 * S)
    for i, y in enumerate((0.36, 0.56, 0.76)):
        # a tick and a line on each row, cut out of the sheet
        d.line([(0.24 * S, y * S), (0.3 * S, (y + 0.05) * S), (0.4 * S, (y - 0.06) * S)], fill=0, width=w)
        d.line([(0.48 * S, y * S), (0.76 * S, y * S)], fill=0, width=w)


@_icon
def icon_shop(d, S):
    _rr(d, S, 0.12, 0.32, 0.88, 0.94, 0.12)
    w = int(0.1 * S)
    d.arc([0.3 * S, 0.06 * S, 0.7 * S, 0.5 * S], 180, 360, fill=255, width=w)
    d.line([(0.3 * S, 0.28 * S), (0.3 * S, 0.4 * S)], fill=255, width=w)
    d.line([(0.7 * S, 0.28 * S), (0.7 * S, 0.4 * S)], fill=255, width=w)
    d.ellipse([0.26 * S, 0.4 * S, 0.36 * S, 0.5 * S], fill=0)
    d.ellipse([0.64 * S, 0.4 * S, 0.74 * S, 0.5 * S], fill=0)


@_icon
def icon_gear(d, S):
    c = 0.5 * S
    for i in range(8):
        a = math.pi * 2 * i / 8
        pts = []
        for da, r in ((-0.2, 0.3), (-0.13, 0.47), (0.13, 0.47), (0.2, 0.3)):
            pts.append((c + math.cos(a + da) * r * S, c + math.sin(a + da) * r * S))
        d.polygon(pts, fill=255)
    d.ellipse([c - 0.35 * S, c - 0.35 * S, c + 0.35 * S, c + 0.35 * S], fill=255)
    d.ellipse([c - 0.14 * S, c - 0.14 * S, c + 0.14 * S, c + 0.14 * S], fill=0)


@_icon
def icon_trophy(d, S):
    d.chord([0.22 * S, -0.12 * S, 0.78 * S, 0.62 * S], 0, 180, fill=255)
    _rr(d, S, 0.22, 0.08, 0.78, 0.27, 0.02)
    w = int(0.07 * S)
    d.arc([0.04 * S, 0.12 * S, 0.34 * S, 0.46 * S], 90, 270, fill=255, width=w)
    d.arc([0.66 * S, 0.12 * S, 0.96 * S, 0.46 * S], 270, 90, fill=255, width=w)
    _rr(d, S, 0.44, 0.58, 0.56, 0.76, 0.02)
    _rr(d, S, 0.28, 0.74, 0.72, 0.9, 0.05)
    # a star on the cup
    pts = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        r = 0.12 if i % 2 == 0 else 0.05
        pts.append(((0.5 + r * math.cos(a)) * S, (0.3 + r * math.sin(a)) * S))
    d.polygon(pts, fill=0)


@_icon
def icon_gamepad(d, S):
    _rr(d, S, 0.04, 0.26, 0.96, 0.76, 0.24)
    w = int(0.08 * S)
    d.line([(0.2 * S, 0.51 * S), (0.38 * S, 0.51 * S)], fill=0, width=w)
    d.line([(0.29 * S, 0.42 * S), (0.29 * S, 0.6 * S)], fill=0, width=w)
    for x, y in ((0.66, 0.44), (0.78, 0.56)):
        d.ellipse([(x - 0.055) * S, (y - 0.055) * S, (x + 0.055) * S, (y + 0.055) * S], fill=0)


@_icon
def icon_social(d, S):
    _rr(d, S, 0.06, 0.08, 0.94, 0.74, 0.2)
    d.polygon([(0.22 * S, 0.7 * S), (0.2 * S, 0.94 * S), (0.46 * S, 0.7 * S)], fill=255)
    # a heart cut out of the bubble
    pts = []
    for i in range(80):
        t = 2 * math.pi * i / 80
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append(((0.5 + x / 17 * 0.2) * S, (0.42 - y / 17 * 0.2) * S))
    d.polygon(pts, fill=0)


@_icon
def icon_refresh(d, S):
    w = int(0.13 * S)
    r = 0.33 * S
    c = 0.5 * S
    d.arc([c - r - w / 2, c - r - w / 2, c + r + w / 2, c + r + w / 2], 60, 330, fill=255, width=w)
    # the arrow head sits on the arc's open end and points along it
    a = math.radians(330)
    ex, ey = c + math.cos(a) * r, c + math.sin(a) * r
    tx, ty = -math.sin(a), math.cos(a)          # direction of travel at the end
    nx, ny = math.cos(a), math.sin(a)
    L, B = 0.2 * S, 0.17 * S
    d.polygon([(ex + tx * L, ey + ty * L), (ex + nx * B, ey + ny * B), (ex - nx * B, ey - ny * B)], fill=255)


def _speaker(d, S):
    _rr(d, S, 0.06, 0.36, 0.3, 0.64, 0.04)
    d.polygon([(0.22 * S, 0.36 * S), (0.5 * S, 0.12 * S), (0.5 * S, 0.88 * S), (0.22 * S, 0.64 * S)], fill=255)


@_icon
def icon_sound_on(d, S):
    _speaker(d, S)
    w = int(0.08 * S)
    d.arc([0.36 * S, 0.3 * S, 0.72 * S, 0.7 * S], -50, 50, fill=255, width=w)
    d.arc([0.36 * S, 0.12 * S, 0.96 * S, 0.88 * S], -50, 50, fill=255, width=w)


@_icon
def icon_sound_off(d, S):
    _speaker(d, S)
    w = int(0.1 * S)
    d.line([(0.62 * S, 0.34 * S), (0.92 * S, 0.66 * S)], fill=255, width=w)
    d.line([(0.92 * S, 0.34 * S), (0.62 * S, 0.66 * S)], fill=255, width=w)


def icon_mode(taps):
    @_icon
    def make(d, S):
        # a pointing hand with one ripple per tap around the fingertip
        fx, fy = 0.5 * S, 0.3 * S
        w = int(0.065 * S)
        for i in range(taps):
            r = (0.16 + 0.12 * i) * S
            d.arc([fx - r, fy - r, fx + r, fy + r], 200, 340, fill=255, width=w)
        _rr(d, S, 0.42, 0.24, 0.58, 0.7, 0.08)                 # index finger
        _rr(d, S, 0.3, 0.54, 0.84, 0.98, 0.14)                 # palm and folded fingers
        for x in (0.6, 0.72):
            _rr(d, S, x - 0.005, 0.5, x + 0.115, 0.7, 0.055)
        d.polygon([(0.3 * S, 0.62 * S), (0.16 * S, 0.52 * S), (0.12 * S, 0.6 * S), (0.3 * S, 0.8 * S)], fill=255)
        d.ellipse([0.1 * S, 0.5 * S, 0.2 * S, 0.62 * S], fill=255)  # thumb tip
        # the gaps between the fingers
        d.line([(0.59 * S, 0.56 * S), (0.59 * S, 0.7 * S)], fill=0, width=int(0.03 * S))
        d.line([(0.715 * S, 0.56 * S), (0.715 * S, 0.7 * S)], fill=0, width=int(0.03 * S))
        # and the number of taps, small, at the upper right
        d.text((0.86 * S, 0.12 * S), str(taps), font=font(int(0.36 * S)), fill=255, anchor="mm")
    return make


@_icon
def icon_shuffle(d, S):
    w = int(0.1 * S)
    d.line([(0.08 * S, 0.28 * S), (0.3 * S, 0.28 * S), (0.62 * S, 0.72 * S), (0.8 * S, 0.72 * S)], fill=255, width=w, joint="curve")
    d.line([(0.08 * S, 0.72 * S), (0.3 * S, 0.72 * S), (0.62 * S, 0.28 * S), (0.8 * S, 0.28 * S)], fill=255, width=w, joint="curve")
    for y in (0.28, 0.72):
        d.polygon([(0.76 * S, (y - 0.14) * S), (0.98 * S, y * S), (0.76 * S, (y + 0.14) * S)], fill=255)


def icon_star_shape(s, inner=0.48):
    return symbol_mask("star", s, s / 2, s / 2 - s * 0.03, s * 0.48)


# ------------------------------------------------------------- frames

def star_icon(s):
    """The gold lucky star."""
    m = icon_star_shape(s)
    img = new(s, s)
    o = outline_mask(m, max(1.5, s / 24))
    paste(img, with_mask(solid(s, s, (150, 80, 10)), o))
    g = vgradient(s, s, (255, 240, 140), (255, 160, 20))
    paste(img, with_mask(g, m))
    hl = ImageChops.multiply(m.filter(ImageFilter.MinFilter(3)), vgradient(s, s, (200, 200, 200), (0, 0, 0)).getchannel("R"))
    paste(img, with_mask(solid(s, s, (255, 255, 255)), hl.point(lambda v: v * 90 // 255)))
    return img


def gift_icon(s):
    """A little present: the award of a daily task."""
    img = new(s, s)
    S = SS

    def shapes(fill_body, fill_band):
        m = Image.new("L", (s * S, s * S), 0)
        d = ImageDraw.Draw(m)
        d.rounded_rectangle([0.12 * s * S, 0.42 * s * S, 0.88 * s * S, 0.94 * s * S], radius=0.08 * s * S, fill=fill_body)
        d.rounded_rectangle([0.06 * s * S, 0.28 * s * S, 0.94 * s * S, 0.46 * s * S], radius=0.06 * s * S, fill=fill_body)
        return down(m, s, s)

    body = shapes(255, 255)
    o = outline_mask(body, 1.8)
    paste(img, with_mask(solid(s, s, INK), o))
    paste(img, with_mask(vgradient(s, s, (255, 120, 170), (210, 50, 120)), body))
    band = Image.new("L", (s * S, s * S), 0)
    d = ImageDraw.Draw(band)
    d.rectangle([0.42 * s * S, 0.28 * s * S, 0.58 * s * S, 0.94 * s * S], fill=255)
    d.rectangle([0.06 * s * S, 0.33 * s * S, 0.94 * s * S, 0.4 * s * S], fill=255)
    band = ImageChops.multiply(down(band, s, s), body)
    paste(img, with_mask(vgradient(s, s, (255, 240, 150), (255, 190, 40)), band))
    bow = Image.new("L", (s * S, s * S), 0)
    d = ImageDraw.Draw(bow)
    d.ellipse([0.22 * s * S, 0.06 * s * S, 0.5 * s * S, 0.32 * s * S], fill=255)
    d.ellipse([0.5 * s * S, 0.06 * s * S, 0.78 * s * S, 0.32 * s * S], fill=255)
    d.ellipse([0.3 * s * S, 0.13 * s * S, 0.44 * s * S, 0.26 * s * S], fill=0)
    d.ellipse([0.56 * s * S, 0.13 * s * S, 0.7 * s * S, 0.26 * s * S], fill=0)
    bow = down(bow, s, s)
    paste(img, with_mask(solid(s, s, INK), outline_mask(bow, 1.5)))
    paste(img, with_mask(solid(s, s, (255, 214, 80)), bow))
    return img


def badge(s, colour=RED):
    W = s + 4
    m = mask_ellipse(W, W, (2, 1, 2 + s, 1 + s))
    img = new(W, W)
    paste(img, shadow(m, 1.5, 0.4, offset=(0, 1)))
    paste(img, with_mask(solid(W, W, (255, 255, 255)), m))
    inner = mask_ellipse(W, W, (5, 4, s - 1, s - 2))
    g = vgradient(W, W, mix(colour, (255, 255, 255), 0.25), shade(colour, 0.8))
    paste(img, with_mask(g, inner))
    return img


def plate(w, h, alpha=150, border=(120, 170, 255)):
    """A translucent dark plate for counters on the head-up display."""
    W, H = w + 6, h + 8
    m = Image.new("L", (W, H), 0)
    m.paste(mask_round_rect(w, h, h // 2 - 2), (3, 2))
    img = new(W, H)
    paste(img, shadow(m, 2.5, 0.35, offset=(0, 2)))
    g = new(W, H)
    g.paste(vgradient(W, h, (14, 20, 60), (30, 40, 100)), (0, 2))
    paste(img, with_mask(g, m.point(lambda v: v * alpha // 255)))
    ring = ImageChops.subtract(m, m.filter(ImageFilter.MinFilter(5)))
    paste(img, with_mask(solid(W, H, border), ring.point(lambda v: v * 130 // 255)))
    return img


def panel(w, h, header=False):
    """A dialog panel: a deep indigo body with a light edge and a soft glow."""
    W, H = w + 24, h + 28
    m = Image.new("L", (W, H), 0)
    m.paste(mask_round_rect(w, h, 34), (12, 10))
    img = new(W, H)
    paste(img, shadow(m, 8, 0.6, offset=(0, 6)))
    edge = Image.new("L", (W, H), 0)
    edge.paste(mask_round_rect(w, h, 34), (12, 10))
    g = new(W, H)
    g.paste(vgradient(W, h, (126, 156, 255), (88, 86, 210)), (0, 10))
    paste(img, with_mask(g, edge))
    inner = Image.new("L", (W, H), 0)
    inner.paste(mask_round_rect(w - 12, h - 12, 29), (18, 16))
    g2 = new(W, H)
    g2.paste(vgradient(W, h - 12, (46, 58, 140), (28, 30, 92)), (0, 16))
    paste(img, with_mask(g2, inner))
    # inner shadow under the edge and a faint star dust
    ish = ImageChops.subtract(inner, inner.filter(ImageFilter.MinFilter(9)).filter(ImageFilter.GaussianBlur(4)))
    paste(img, with_mask(solid(W, H, (10, 10, 40)), ish.point(lambda v: v * 90 // 255)))
    rng = random.Random(w * 1000 + h)
    dust = Image.new("L", (W, H), 0)
    dd = ImageDraw.Draw(dust)
    for _ in range(w * h // 1800):
        x, y = rng.uniform(30, W - 30), rng.uniform(30, H - 30)
        r = rng.choice((0.6, 0.8, 1.1))
        dd.ellipse([x - r, y - r, x + r, y + r], fill=rng.randrange(40, 110))
    dust = ImageChops.multiply(dust, inner)
    paste(img, with_mask(solid(W, H, (200, 220, 255)), dust))
    # highlight along the top edge
    top = ImageChops.subtract(edge, edge.filter(ImageFilter.MinFilter(5)))
    cut = Image.new("L", (W, H), 0)
    ImageDraw.Draw(cut).rectangle([0, 0, W, 60], fill=255)
    top = ImageChops.multiply(top, cut.filter(ImageFilter.GaussianBlur(12)))
    paste(img, with_mask(solid(W, H, (255, 255, 255)), top.point(lambda v: v * 160 // 255)))
    return img


def ribbon(w, h, colour=(236, 72, 140)):
    """A header ribbon with folded ends, for dialog titles."""
    W, H = w + 12, h + 16
    img = new(W, H)
    S = SS
    ends = Image.new("L", (W * S, H * S), 0)
    d = ImageDraw.Draw(ends)
    tail = h * 0.55
    for side in (0, 1):
        x0 = 6 if side == 0 else W - 6 - tail * 1.1
        x1 = x0 + tail * 1.1
        cut_x = x0 if side == 0 else x1
        inner_x = x1 if side == 0 else x0
        y0, y1 = 4 + h * 0.3, 4 + h * 0.3 + h * 0.7
        d.polygon([(cut_x * S, y0 * S), (inner_x * S, y0 * S), (inner_x * S, y1 * S), (cut_x * S, y1 * S),
                   ((cut_x + (tail * 0.35 if side == 0 else -tail * 0.35)) * S, (y0 + y1) / 2 * S)], fill=255)
    ends = down(ends, W, H)
    paste(img, shadow(ends, 2, 0.4, offset=(0, 2)))
    paste(img, with_mask(solid(W, H, shade(colour, 0.62)), ends))
    body = Image.new("L", (W, H), 0)
    body.paste(mask_round_rect(int(w - tail * 1.2), int(h * 0.86), 10), (int(6 + tail * 0.6), 3))
    paste(img, shadow(body, 2.5, 0.45, offset=(0, 3)))
    g = vgradient(W, H, mix(colour, (255, 255, 255), 0.3), shade(colour, 0.85))
    paste(img, with_mask(g, body))
    gl = ImageChops.multiply(body.filter(ImageFilter.MinFilter(5)),
                             vgradient(W, H, (255, 255, 255), (0, 0, 0)).getchannel("R").point(lambda v: 255 if v > 150 else 0))
    paste(img, with_mask(solid(W, H, (255, 255, 255)), gl.point(lambda v: v * 70 // 255)))
    return img


def page_dot(s, colour, alpha):
    """A round dot with a navy rim."""
    m = mask_ellipse(s, s, (1, 1, s - 1, s - 1))
    img = new(s, s)
    paste(img, with_mask(solid(s, s, INK), m))
    inner = mask_ellipse(s, s, (3, 3, s - 3, s - 3))
    paste(img, with_mask(solid(s, s, colour), inner.point(lambda v: v * alpha // 255)))
    return img


def sparkle(s, colour=(255, 255, 255)):
    m = Image.new("L", (s * SS, s * SS), 0)
    d = ImageDraw.Draw(m)
    c = s * SS / 2
    d.polygon([(c, 0), (c + s * SS * 0.1, c - s * SS * 0.1), (s * SS, c), (c + s * SS * 0.1, c + s * SS * 0.1),
               (c, s * SS), (c - s * SS * 0.1, c + s * SS * 0.1), (0, c), (c - s * SS * 0.1, c - s * SS * 0.1)], fill=255)
    m = down(m, s, s)
    img = new(s, s)
    paste(img, with_mask(solid(s, s, colour), m.filter(ImageFilter.GaussianBlur(s / 10))))
    paste(img, with_mask(solid(s, s, (255, 255, 255)), m))
    return img


def banner(text, top, bottom, size=62):
    t = fancy_text(text, size, top, bottom, outline_w=5, shadow_off=5)
    W, H = t.width + 40, t.height + 30
    img = new(W, H)
    # a soft coloured glow behind the letters
    glow = Image.new("L", (W, H), 0)
    glow.paste(t.getchannel("A"), (20, 15))
    glow = glow.filter(ImageFilter.GaussianBlur(10)).point(lambda v: v * 150 // 255)
    paste(img, with_mask(solid(W, H, mix(top, (255, 255, 255), 0.3)), glow))
    paste(img, t, 20, 15)
    rng = random.Random(text)
    for _ in range(4):
        s = rng.choice((14, 18, 22))
        paste(img, sparkle(s, top), rng.choice((rng.uniform(0, 40), rng.uniform(W - 60, W - s))), rng.uniform(0, H - s))
    return img


def title():
    a = fancy_text("Gleam", 84, (255, 248, 190), (255, 176, 40), outline_w=6, shadow_off=6)
    b = fancy_text("drop", 84, (190, 240, 255), (60, 150, 255), outline_w=6, shadow_off=6)
    W = a.width + b.width - 44 + 40
    H = max(a.height, b.height) + 60
    img = new(W, H)
    glow = new(W, H)
    paste(glow, a, 20, 40)
    paste(glow, b, 20 + a.width - 44, 40)
    gl = glow.getchannel("A").filter(ImageFilter.GaussianBlur(14)).point(lambda v: v * 120 // 255)
    paste(img, with_mask(solid(W, H, (120, 170, 255)), gl))
    paste(img, glow)
    # a falling drop of light over the "o"
    t = tile(TILE_COLOURS[4][1], "drop").resize((54, 54), Image.LANCZOS)
    paste(img, t, W - 96, 2)
    for x, y, s in ((W - 40, 8, 22), (14, 18, 18), (W // 2 - 30, 4, 16)):
        paste(img, sparkle(s, (255, 230, 150)), x, y)
    return img


def mini_board(cells, pitch=34, highlight=(), finger=None, gone=()):
    """A small picture of tiles: cells is a list of rows of colour indices or None."""
    rows, cols = len(cells), len(cells[0])
    W, H = cols * pitch + 8, rows * pitch + 8
    img = new(W, H)
    for r, row in enumerate(cells):
        for c, v in enumerate(row):
            if v is None:
                continue
            x, y = 4 + c * pitch, 4 + r * pitch
            if (r, c) in gone:
                paste(img, sparkle(pitch - 8, TILE_COLOURS[v][1]), x + 4, y + 4)
                continue
            name, colour = TILE_COLOURS[v]
            t = tile(colour, SYMBOLS[name]).resize((pitch, pitch), Image.LANCZOS)
            paste(img, t, x, y)
            if (r, c) in highlight:
                paste(img, select_overlay().resize((pitch, pitch), Image.LANCZOS), x, y)
    return img


def fingertip(s=44, taps=1):
    img = new(s + 20, s + 20)
    m = mask_ellipse(s + 20, s + 20, (10 + s * 0.3, 10 + s * 0.3, 10 + s * 0.7, 10 + s * 0.7))
    for i in range(taps):
        r = s * (0.32 + 0.16 * i)
        c = (s + 20) / 2
        ring = ImageChops.subtract(mask_ellipse(s + 20, s + 20, (c - r, c - r, c + r, c + r)),
                                   mask_ellipse(s + 20, s + 20, (c - r + 3, c - r + 3, c + r - 3, c + r - 3)))
        paste(img, with_mask(solid(s + 20, s + 20, (255, 255, 255)), ring.point(lambda v: v * (220 - 60 * i) // 255)))
    paste(img, inked(m, fill=(255, 236, 200)))
    return img


def arrow(w=40, h=30):
    m = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(m)
    d.polygon([(0, h * SS * 0.35), (w * SS * 0.55, h * SS * 0.35), (w * SS * 0.55, 0), (w * SS, h * SS / 2),
               (w * SS * 0.55, h * SS), (w * SS * 0.55, h * SS * 0.65), (0, h * SS * 0.65)], fill=255)
    return inked(down(m, w, h), fill=(255, 220, 90))


def text_line(text, size, fill=(255, 255, 255)):
    return fancy_text(text, size, fill, mix(fill, (170, 200, 255), 0.3), outline_w=3, shadow_off=2, gloss=False)


def tips_picture(mode):
    """The touch-mode explanation: a before/after strip of tiles and a line of text."""
    W, H = 400, 250
    img = new(W, H)
    g = [[1, 1, 4], [2, 1, 4], [2, 2, 0]]
    red = {(0, 0), (0, 1), (1, 1)}
    if mode == 1:
        a = mini_board(g)
        b = mini_board(g, gone=red)
        paste(img, a, 24, 20)
        paste(img, fingertip(36, 1), 24 + 34 * 1 - 14, 20 + 34 * 1 - 12)
        paste(img, arrow(), 170, 60)
        paste(img, b, 230, 20)
        t1 = text_line("Tap a group once", 26)
        t2 = text_line("and it pops at once.", 22, (190, 225, 255))
    else:
        a = mini_board(g, highlight=red)
        b = mini_board(g, gone=red)
        paste(img, a, 24, 20)
        paste(img, fingertip(36, 1), 24 + 34 * 1 - 14, 20 + 34 * 1 - 12)
        paste(img, arrow(), 170, 60)
        paste(img, b, 230, 20)
        paste(img, fingertip(36, 2), 230 + 34 * 1 - 18, 20 + 34 * 1 - 16)
        t1 = text_line("Tap once to select,", 26)
        t2 = text_line("tap it again to pop.", 22, (190, 225, 255))
    paste(img, t1, (W - t1.width) // 2, 148)
    paste(img, t2, (W - t2.width) // 2, 192)
    return img


def help_pop():
    g = [[None, 3, 0, 4], [3, 1, 1, 4], [2, 1, 0, 0]]
    grp = {(1, 1), (1, 2), (2, 1)}
    W, H = 360, 126
    img = new(W, H)
    paste(img, mini_board(g, highlight=grp), 6, 8)
    paste(img, fingertip(30, 1), 6 + 34 * 1 + 2, 8 + 34 * 1 + 4)
    paste(img, arrow(36, 28), 158, 46)
    # the tiles above the group fall into its place
    after = [[None, None, None, 4], [3, None, 0, 4], [2, 3, 0, 0]]
    paste(img, mini_board(after), 206, 8)
    return img


def mission_button(state):
    w, h = 128, 54
    if state == "enable":
        img = caption(pill(w, h, GREEN), "Claim", 24)
        paste(img, sparkle(16, (255, 255, 200)), w - 14, 0)
    elif state == "disable":
        img = caption(pill(w, h, GREY), "Claim", 24, fill=(220, 226, 240))
    else:
        img = pill(w, h, (70, 90, 150))
        img = caption(img, "Done", 24, fill=(255, 230, 120), dy=0)
    return img


def error_picture():
    s = 64
    img = new(s, s)
    for y in range(0, s, 16):
        for x in range(0, s, 16):
            c = (255, 0, 200, 255) if (x + y) // 16 % 2 == 0 else (30, 0, 40, 255)
            img.paste(Image.new("RGBA", (16, 16), c), (x, y))
    q = text_line("?", 40)
    paste(img, q, (s - q.width) // 2, (s - q.height) // 2)
    return img


# --------------------------------------------------------- backgrounds

def night_sky(w, h, seed, top=(8, 12, 44), mid=(20, 36, 110), bottom=(52, 70, 170), stars=140, hills=False):
    img = Image.new("RGBA", (w, h))
    # three-stop vertical gradient
    half = int(h * 0.55)
    img.paste(vgradient(w, half, top, mid), (0, 0))
    img.paste(vgradient(w, h - half, mid, bottom), (0, half))
    rng = random.Random(seed)
    layer = Image.new("L", (w * 2, h * 2), 0)
    d = ImageDraw.Draw(layer)
    for _ in range(stars):
        x, y = rng.uniform(0, w * 2), rng.uniform(0, h * 2 * 0.8)
        r = rng.choice((0.9, 1.1, 1.4, 1.8, 2.6))
        d.ellipse([x - r, y - r, x + r, y + r], fill=rng.randrange(60, 170))
    layer = layer.resize((w, h), Image.LANCZOS)
    paste(img, with_mask(solid(w, h, (220, 230, 255)), layer))
    # a few brighter stars with a soft glow
    glow = Image.new("L", (w, h), 0)
    gd = ImageDraw.Draw(glow)
    for _ in range(9):
        x, y = rng.uniform(10, w - 10), rng.uniform(10, h * 0.7)
        gd.ellipse([x - 3, y - 3, x + 3, y + 3], fill=200)
        paste(img, sparkle(rng.choice((10, 12, 14)), (180, 200, 255)), x - 6, y - 6)
    paste(img, with_mask(solid(w, h, (150, 180, 255)), glow.filter(ImageFilter.GaussianBlur(4)).point(lambda v: v // 2)))
    # a faint nebula haze
    haze = Image.new("L", (w // 4, h // 4), 0)
    hd = ImageDraw.Draw(haze)
    for _ in range(5):
        x, y = rng.uniform(0, w / 4), rng.uniform(0, h / 4 * 0.7)
        r = rng.uniform(12, 30)
        hd.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=rng.randrange(20, 45))
    haze = haze.filter(ImageFilter.GaussianBlur(8)).resize((w, h), Image.BICUBIC)
    paste(img, with_mask(solid(w, h, (150, 90, 220)), haze))
    if hills:
        m = Image.new("L", (w * SS, h * SS), 0)
        d = ImageDraw.Draw(m)
        for layer_i, (base, amp, colour) in enumerate(((0.84, 0.05, (26, 30, 90)), (0.9, 0.04, (14, 16, 58)))):
            pts = [(0, h * SS)]
            ph = rng.uniform(0, 6.28)
            for i in range(0, 101):
                x = w * SS * i / 100
                y = h * SS * (base + amp * math.sin(i / 100 * 6.28 * (1.3 + layer_i * 0.6) + ph))
                pts.append((x, y))
            pts.append((w * SS, h * SS))
            mm = Image.new("L", (w * SS, h * SS), 0)
            ImageDraw.Draw(mm).polygon(pts, fill=255)
            paste(img, with_mask(solid(w, h, colour), down(mm, w, h)))
    return img.convert("RGB")


def board_well():
    """The dark, slightly translucent well behind the tiles: 10 x 10 slots of 48 points."""
    W, H = 480, 488
    img = new(W, H)
    m = mask_round_rect(W, H, 18)
    g = vgradient(W, H, (8, 12, 40), (18, 24, 70))
    paste(img, with_mask(g, m.point(lambda v: v * 150 // 255)))
    slots = Image.new("L", (W, H), 0)
    for r in range(10):
        for c in range(10):
            slots.paste(mask_round_rect(44, 44, 10), (c * 48 + 2, 4 + r * 48 + 2))
    paste(img, with_mask(solid(W, H, (70, 90, 170)), slots.point(lambda v: v * 40 // 255)))
    ring = ImageChops.subtract(m, m.filter(ImageFilter.MinFilter(5)))
    paste(img, with_mask(solid(W, H, (120, 160, 255)), ring.point(lambda v: v * 90 // 255)))
    return img


# --------------------------------------------------------------- lists

ROUND = 84


def frames():
    f = {}
    # icon buttons
    f["btn_pause.png"] = round_button(64, BLUE, icon_pause)
    f["btn_play.png"] = round_button(ROUND, GREEN, icon_play)
    f["btn_close.png"] = round_button(60, RED, icon_close)
    f["btn_home.png"] = round_button(ROUND, BLUE, icon_home)
    f["btn_help.png"] = round_button(ROUND, TEAL, icon_help)
    f["btn_quest.png"] = round_button(ROUND, ORANGE, icon_quest)
    f["btn_shop.png"] = round_button(ROUND, RED, icon_shop)
    f["btn_setting.png"] = round_button(ROUND, PURPLE, icon_gear)
    f["btn_rank.png"] = round_button(ROUND, GOLDC, icon_trophy)
    f["btn_gamecenter.png"] = round_button(ROUND, TEAL, icon_gamepad)
    f["btn_social.png"] = round_button(ROUND, (236, 90, 160), icon_social)
    f["btn_refresh.png"] = round_button(64, GREEN, icon_refresh)
    f["sound_on.png"] = round_button(ROUND, BLUE, icon_sound_on)
    f["sound_off.png"] = round_button(ROUND, GREY, icon_sound_off)
    f["mode01.png"] = round_button(ROUND, ORANGE, icon_mode(1))
    f["mode02.png"] = round_button(ROUND, PURPLE, icon_mode(2))
    f["tool_reset.png"] = round_button(88, PURPLE, icon_shuffle)
    hammer = round_button(88, ORANGE)
    from art_tiles import hammer_frames
    hm = hammer_frames()["hammer005.png"].resize((76, 76), Image.LANCZOS)
    paste(hammer, hm, (hammer.width - 76) // 2 - 2, 4)
    f["tool_hammer.png"] = hammer
    # text buttons (labels are laid over them in the layouts)
    f["btn_green.png"] = pill(280, 84, GREEN)
    f["btn_blue.png"] = pill(280, 84, BLUE)
    f["btn_orange.png"] = pill(280, 84, ORANGE)
    f["btn_green_s.png"] = pill(180, 68, GREEN)
    f["btn_red_s.png"] = pill(180, 68, RED)
    f["btn_blue_s.png"] = pill(180, 68, BLUE)
    for state in ("enable", "disable", "already"):
        f["%s_mission.png" % state] = mission_button(state)
    # small pieces
    f["badge_red.png"] = badge(32)
    f["icon_star.png"] = star_icon(40)
    f["icon_star_big.png"] = star_icon(64)
    f["plate.png"] = plate(112, 54)
    f["plate_score.png"] = plate(230, 62, alpha=170, border=(255, 210, 120))
    f["plate_count.png"] = plate(64, 34, alpha=200)
    f["plate_row.png"] = plate(404, 104, alpha=120, border=(140, 170, 255))
    f["icon_gift.png"] = gift_icon(44)
    f["ribbon.png"] = ribbon(330, 70)
    f["ribbon_gold.png"] = ribbon(330, 70, colour=(250, 160, 30))
    f["sparkle.png"] = sparkle(28, (255, 230, 150))
    # page dots of the paged dialogs: the page shown, the others
    f["dot_on.png"] = page_dot(14, (255, 214, 90), 255)
    f["dot_off.png"] = page_dot(14, (170, 190, 255), 110)
    # banners and the title
    f["combo1.png"] = banner("Nice!", (255, 250, 170), (255, 160, 30))
    f["combo2.png"] = banner("Great!", (190, 255, 170), (40, 200, 90))
    f["combo3.png"] = banner("Super!", (180, 235, 255), (40, 140, 255))
    f["combo4.png"] = banner("Amazing!", (255, 200, 240), (220, 60, 200))
    f["stage_clear.png"] = banner("Stage Clear!", (255, 246, 160), (255, 140, 30), size=40)
    f["title.png"] = title()
    # explanation pictures
    f["tips_mode1.png"] = tips_picture(1)
    f["tips_mode2.png"] = tips_picture(2)
    f["help_pop.png"] = help_pop()
    return f


def pictures():
    """Plain pictures (not in a sheet), by asset path."""
    return {
        "image/bg_menu.png": night_sky(480, 800, 7, hills=True),
        "image/bg_game.png": night_sky(480, 800, 11, stars=110),
        "image/board_well.png": board_well(),
        "image/panel_l.png": panel(440, 620),
        "image/panel_m.png": panel(440, 460),
        "image/panel_s.png": panel(420, 320),
        "error.png": error_picture(),
    }
