"""Particle files: a sparkle burst and a heart burst in each tile colour
(particles/star_<colour>.plist, particles/heart_<colour>.plist) and the
stage-clear firework (particles/firework.plist).

They are property lists with the keys the common particle editors write.
Each carries its texture twice: by name (textureFileName, a picture next to
the file) and embedded (textureImageData, base64 of a gzip'd PNG), so a
reader that cannot find the picture still has it.

The bursts give an explicit emissionRate (particles per second) with a
short duration, so most of maxParticles leave at once; a reader that
derives the rate from maxParticles / particleLifespan instead still shows
a smaller burst.
"""
import base64

from PIL import Image, ImageDraw, ImageFilter

from art_tiles import symbol_mask
from common import SS, TILE_COLOURS, down, gzip_deterministic, new, png_bytes, save_png, write_text


def tex_spark(s=32):
    m = Image.new("L", (s * SS, s * SS), 0)
    d = ImageDraw.Draw(m)
    c = s * SS / 2
    k = s * SS * 0.09
    d.polygon([(c, 0), (c + k, c - k), (s * SS, c), (c + k, c + k), (c, s * SS), (c - k, c + k), (0, c), (c - k, c - k)], fill=255)
    m = down(m, s, s)
    glow = Image.new("L", (s, s), 0)
    ImageDraw.Draw(glow).ellipse([s * 0.3, s * 0.3, s * 0.7, s * 0.7], fill=255)
    glow = glow.filter(ImageFilter.GaussianBlur(s / 8))
    out = new(s, s, (255, 255, 255, 0))
    # the star on top of a soft round glow
    alpha = Image.composite(Image.new("L", (s, s), 255), glow, m)
    out.putalpha(alpha)
    return out


def tex_heart(s=32):
    m = symbol_mask("heart", s, s / 2, s / 2, s * 0.45)
    out = new(s, s, (255, 255, 255, 0))
    out.putalpha(m)
    return out


def tex_dot(s=32):
    m = Image.new("L", (s, s), 0)
    ImageDraw.Draw(m).ellipse([s * 0.2, s * 0.2, s * 0.8, s * 0.8], fill=255)
    m = m.filter(ImageFilter.GaussianBlur(s / 9))
    out = new(s, s, (255, 255, 255, 0))
    out.putalpha(m)
    return out


def plist(entries):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>']
    for key in sorted(entries):
        v = entries[key]
        out.append('    <key>%s</key>' % key)
        if isinstance(v, bool):
            out.append('    <%s/>' % ("true" if v else "false"))
        elif isinstance(v, int):
            out.append('    <integer>%d</integer>' % v)
        elif isinstance(v, float):
            out.append('    <real>%s</real>' % repr(round(v, 4)))
        else:
            out.append('    <string>%s</string>' % v)
    out += ['</dict>', '</plist>', '']
    return "\n".join(out)


def system(texture_name, texture, **k):
    colour = k.pop("colour")
    end = k.pop("end_colour", colour)
    cv = k.pop("colour_var", (0.0, 0.0, 0.0))
    e = {
        "configName": k.pop("name"),
        "maxParticles": k.pop("max"),
        "duration": k.pop("duration"),
        "emissionRate": k.pop("rate"),
        "particleLifespan": k.pop("life"),
        "particleLifespanVariance": k.pop("life_var"),
        "angle": 90.0,
        "angleVariance": 180.0,
        "speed": k.pop("speed"),
        "speedVariance": k.pop("speed_var"),
        "gravityx": 0.0,
        "gravityy": k.pop("gravity"),
        "radialAcceleration": k.pop("radial", 0.0),
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0,
        "tangentialAccelVariance": k.pop("tangential_var", 0.0),
        "emitterType": 0,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": k.pop("spread", 6.0),
        "sourcePositionVariancey": k.pop("spread_y", 6.0),
        "startParticleSize": k.pop("size"),
        "startParticleSizeVariance": k.pop("size_var"),
        "finishParticleSize": k.pop("end_size"),
        "finishParticleSizeVariance": k.pop("end_size_var", 0.0),
        "rotationStart": 0.0,
        "rotationStartVariance": k.pop("rot_var", 0.0),
        "rotationEnd": k.pop("rot_end", 0.0),
        "rotationEndVariance": k.pop("rot_end_var", 0.0),
        "rotatePerSecond": 0.0,
        "rotatePerSecondVariance": 0.0,
        "maxRadius": 0.0,
        "maxRadiusVariance": 0.0,
        "minRadius": 0.0,
        "minRadiusVariance": 0.0,
        "blendFuncSource": 770,
        "blendFuncDestination": k.pop("blend_dst"),
        "startColorRed": colour[0] / 255.0,
        "startColorGreen": colour[1] / 255.0,
        "startColorBlue": colour[2] / 255.0,
        "startColorAlpha": 1.0,
        "startColorVarianceRed": cv[0],
        "startColorVarianceGreen": cv[1],
        "startColorVarianceBlue": cv[2],
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": end[0] / 255.0,
        "finishColorGreen": end[1] / 255.0,
        "finishColorBlue": end[2] / 255.0,
        "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0,
        "finishColorVarianceGreen": 0.0,
        "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.0,
        "textureFileName": texture_name,
        "textureImageData": base64.b64encode(gzip_deterministic(png_bytes(texture))).decode("ascii"),
        "yCoordFlipped": 1,
    }
    assert not k, k
    return e


def brighten(c, t):
    return tuple(int(round(v + (255 - v) * t)) for v in c)


def main():
    spark, heart, dot = tex_spark(), tex_heart(), tex_dot()
    save_png("particles/spark.png", spark)
    save_png("particles/heart.png", heart)
    save_png("particles/dot.png", dot)
    out = {}
    for name, colour in TILE_COLOURS:
        out["particles/star_%s.plist" % name] = system(
            "spark.png", spark, name="star_" + name, max=22, duration=0.12, rate=170.0, life=0.55, life_var=0.2,
            speed=170.0, speed_var=70.0, gravity=-380.0, size=26.0, size_var=10.0, end_size=6.0,
            rot_var=180.0, rot_end=360.0, rot_end_var=180.0, blend_dst=1,
            colour=brighten(colour, 0.35), end_colour=brighten(colour, 0.7))
        out["particles/heart_%s.plist" % name] = system(
            "heart.png", heart, name="heart_" + name, max=8, duration=0.12, rate=60.0, life=0.7, life_var=0.2,
            speed=110.0, speed_var=40.0, gravity=-160.0, size=22.0, size_var=6.0, end_size=12.0,
            rot_var=25.0, rot_end=0.0, rot_end_var=40.0, blend_dst=771,
            colour=brighten(colour, 0.15), end_colour=colour)
    out["particles/firework.plist"] = system(
        "dot.png", dot, name="firework", max=220, duration=0.12, rate=1600.0, life=1.1, life_var=0.3,
        speed=230.0, speed_var=30.0, gravity=-140.0, size=20.0, size_var=8.0, end_size=4.0,
        blend_dst=1, spread=4.0, spread_y=4.0, tangential_var=30.0,
        colour=(200, 170, 120), colour_var=(0.45, 0.45, 0.45), end_colour=(255, 240, 200))
    for rel, e in out.items():
        write_text(rel, plist(e))
    return out


if __name__ == "__main__":
    main()
