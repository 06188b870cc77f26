"""Review pictures under docs/contact/ that need several generators' output:
the fixed board layouts, the particle bursts (a rough simulation), and the
game screen in play (tiles, hammer, combo banner, message label)."""
import math
import random

from PIL import Image, ImageChops, ImageDraw

from common import ASSETS, TILE_COLOURS, font, new, paste, save_contact

NAMES = [n for n, _ in TILE_COLOURS]


def levels(layouts, frames, reports):
    pitch = 22
    cell = 10 * pitch + 16
    cols = 6
    rows = (len(layouts) + cols - 1) // cols
    sheet = new(cols * cell, rows * (cell + 30), (24, 30, 80, 255))
    d = ImageDraw.Draw(sheet)
    small = {n: frames["block_%s.png" % n].resize((pitch, pitch), Image.LANCZOS) for n in NAMES}
    for k, rows_ in enumerate(layouts):
        ox, oy = (k % cols) * cell + 8, (k // cols) * (cell + 30) + 26
        style, info = reports[k]
        d.text((ox, oy - 20), "level-%d %s  moves %d  best %d" % (k + 1, style, info["moves"], info["best"]),
               font=font(11), fill=(220, 230, 255))
        for r, row in enumerate(rows_):
            for c, v in enumerate(row):
                paste(sheet, small[NAMES[v]], ox + c * pitch, oy + r * pitch)
    save_contact("levels.png", sheet)


def _particle_frame(e, tex, t_snap, rng, size=200):
    img = new(size, size)
    acc = Image.new("RGB", (size, size), (0, 0, 0))
    life, dur, mx = e["particleLifespan"], e["duration"], e["maxParticles"]
    rate = e.get("emissionRate") or mx / life
    count = min(mx, int(dur * rate) + 1)
    cx, cy = size / 2, size / 2
    for _ in range(count):
        born = rng.uniform(0, dur)
        lf = max(0.05, life + rng.uniform(-1, 1) * e["particleLifespanVariance"])
        a = t_snap - born
        if a < 0 or a > lf:
            continue
        u = a / lf
        ang = math.radians(e["angle"] + rng.uniform(-1, 1) * e["angleVariance"])
        sp = e["speed"] + rng.uniform(-1, 1) * e["speedVariance"]
        x = cx + math.cos(ang) * sp * a + rng.uniform(-1, 1) * e["sourcePositionVariancex"]
        y = cy - (math.sin(ang) * sp * a + 0.5 * e["gravityy"] * a * a)
        s0 = e["startParticleSize"] + rng.uniform(-1, 1) * e["startParticleSizeVariance"]
        s = max(2, int(s0 + (e["finishParticleSize"] - s0) * u))
        col = [e["startColor" + k] + rng.uniform(-1, 1) * e["startColorVariance" + k] for k in ("Red", "Green", "Blue")]
        end = [e["finishColor" + k] for k in ("Red", "Green", "Blue")]
        col = [max(0.0, min(1.0, c0 + (c1 - c0) * u)) for c0, c1 in zip(col, end)]
        alpha = 1 - u
        p = tex.resize((s, s), Image.LANCZOS)
        r, g, b, al = p.split()
        p = Image.merge("RGBA", (r.point(lambda v: int(v * col[0])), g.point(lambda v: int(v * col[1])),
                                 b.point(lambda v: int(v * col[2])), al.point(lambda v: int(v * alpha))))
        if e["blendFuncDestination"] == 1:
            layer = Image.new("RGB", (size, size), (0, 0, 0))
            pre = Image.merge("RGB", [ImageChops.multiply(ch, p.getchannel("A")) for ch in p.split()[:3]])
            layer.paste(pre, (int(x - s / 2), int(y - s / 2)))
            acc = ImageChops.add(acc, layer)
        else:
            layer = new(size, size)
            layer.paste(p, (int(x - s / 2), int(y - s / 2)))
            img.alpha_composite(layer)
    out = Image.new("RGB", (size, size), (20, 28, 80))
    out = ImageChops.add(out, acc).convert("RGBA")
    out.alpha_composite(img)
    return out


def particles(systems):
    """Each file at 0.15 s and 0.4 s after it starts."""
    names = sorted(systems)
    cell = 200
    sheet = new(len(names) * (cell + 6), 2 * (cell + 24), (10, 10, 30, 255))
    d = ImageDraw.Draw(sheet)
    for i, name in enumerate(names):
        e = systems[name]
        tex = Image.open(ASSETS + "/particles/" + e["textureFileName"]).convert("RGBA")
        for j, t in enumerate((0.15, 0.4)):
            rng = random.Random(i * 10 + j)
            pic = _particle_frame(e, tex, t, rng, cell)
            x, y = i * (cell + 6), j * (cell + 24) + 20
            sheet.paste(pic, (x, y))
            d.text((x + 2, y - 16), "%s  t=%.2f" % (name.split("/")[-1], t), font=font(11), fill=(220, 230, 255))
    save_contact("particles.png", sheet)


def _group(rows, r0, c0):
    colour, seen, todo = rows[r0][c0], {(r0, c0)}, [(r0, c0)]
    while todo:
        r, c = todo.pop()
        for nr, nc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
            if 0 <= nr < 10 and 0 <= nc < 10 and (nr, nc) not in seen and rows[nr][nc] == colour:
                seen.add((nr, nc))
                todo.append((nr, nc))
    return sorted(seen)


def playing(renderer, scene_roots, layouts, frames):
    """The game screen in play, with a board of level-1, the hammer armed
    on one tile, a combo banner, the message label and the score."""
    base = renderer.layout(scene_roots)
    tiles = {n: frames["block_%s.png" % n].resize((48, 48), Image.LANCZOS) for n in NAMES}
    sel = frames["block_select.png"].resize((48, 48), Image.LANCZOS)
    rows = layouts[0]
    for r in range(10):
        for c in range(10):
            x, y = c * 48, 800 - (48 + (10 - r) * 48)
            paste(base, tiles[NAMES[rows[r][c]]], x, y)
    # highlight a real group, as the second touch mode shows it
    for r, c in _group(rows, 8, 0):
        paste(base, sel, c * 48, 800 - (48 + (10 - r) * 48))
    # the hammer over the tile at row 3, column 2 (found automatically: +18, +12)
    tx, ty = 2 * 48 + 24, 48 + (10 - 3) * 48 - 24
    hx, hy = tx + 18, ty + 12
    ham = renderer.frames_hammer["hammer007.png"]
    paste(base, ham, hx - ham.width // 2, 800 - hy - ham.height // 2)
    banner = frames["combo3.png"]
    paste(base, banner, 240 - banner.width // 2, 800 - 500 - banner.height // 2)
    msg = renderer.zx.render("6 tiles:180 pts")
    r, g, b, a = msg.split()
    msg = Image.merge("RGBA", (r.point(lambda v: v * 82 // 255), g, b.point(lambda v: v * 253 // 255), a))
    paste(base, msg, 240 - msg.width // 2, 800 - 550 - msg.height // 2)
    save_contact("scene_playing.png", base)
