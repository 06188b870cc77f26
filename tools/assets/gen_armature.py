"""The menu's mascot, a skeletal animation: ani/mascot.xml (bones and
animations, the format of docs/armature-format.md), ani/mascot.plist and
ani/mascot.png (its part images as one sprite sheet).

Gleam is a gold star with a face and two little arms. Its animations:
"idle" (a slow bob with a blink, for ever), "wave" (the right arm waves
three times) and "cheer" (a jump with both arms up)."""
from xml.sax.saxutils import quoteattr

from PIL import ImageDraw, ImageFilter

from art_ui import star_icon
from common import INK, mask_ellipse, mask_round_rect, new, outline_mask, paste, solid, vgradient, with_mask, write_text
from sheets import write_sheet

BASE = "ani/mascot"
FPS = 60
ARM_GOLD_TOP = (255, 232, 120)
ARM_GOLD_BOTTOM = (250, 170, 30)


def body():
    return star_icon(112)


def face():
    w, h = 60, 34
    img = new(w, h)
    for cx in (16, 44):
        white = mask_ellipse(w, h, (cx - 8, 1, cx + 8, 23))
        paste(img, with_mask(solid(w, h, INK), outline_mask(white, 1.5)))
        paste(img, with_mask(solid(w, h, (255, 255, 255)), white))
        paste(img, with_mask(solid(w, h, INK), mask_ellipse(w, h, (cx - 4, 8, cx + 4, 20))))
        paste(img, with_mask(solid(w, h, (255, 255, 255)), mask_ellipse(w, h, (cx - 2, 9, cx + 1, 12))))
    smile = new(w, h)
    ImageDraw.Draw(smile).arc((22, 18, 38, 32), 20, 160, fill=INK + (255,), width=3)
    paste(img, smile)
    return img


def arm():
    """Points right from its shoulder at the left end (anchor 0.15, 0.5)."""
    w, h = 44, 20
    m = mask_round_rect(w, h, 9, inset=2)
    img = new(w, h)
    paste(img, with_mask(solid(w, h, (150, 80, 10)), outline_mask(m, 1.5)))
    paste(img, with_mask(vgradient(w, h, ARM_GOLD_TOP, ARM_GOLD_BOTTOM), m))
    return img


def floor_shadow():
    w, h = 96, 22
    m = mask_ellipse(w, h, (4, 3, w - 4, h - 3)).filter(ImageFilter.GaussianBlur(2))
    return with_mask(solid(w, h, (6, 10, 34)), m.point(lambda v: v * 120 // 255))


def frames():
    return {
        "mascot_body.png": body(),
        "mascot_face.png": face(),
        "mascot_arm.png": arm(),
        "mascot_shadow.png": floor_shadow(),
    }


# ------------------------------------------------------------- skeleton
# Bones: (name, attributes, children). Positions in points from the parent
# bone, rotations in degrees clockwise; the left arm is the right one
# mirrored (scaleX -1), so it turns the other way: its rotations are the
# right arm's negated.
BONES = [
    ("shadow", dict(y=-62, z=-2, image="mascot_shadow.png"), []),
    ("body", dict(image="mascot_body.png"), [
        ("face", dict(y=2, z=1, image="mascot_face.png"), []),
        ("arm_r", dict(x=36, y=-10, z=-1, rotation=20, image="mascot_arm.png", anchorX=0.15), []),
        ("arm_l", dict(x=-36, y=-10, z=-1, rotation=-20, scaleX=-1, image="mascot_arm.png",
                       anchorX=0.15), []),
    ]),
]

IN_OUT = 3
OUT = 2
IN = 1


def keys(*points):
    """Keys as (frame, {values}, ease) triples."""
    return [(f, v, e) for f, v, e in points]


def mirrored(ks):
    """The keys of the mirrored arm: the same moves with the rotations negated."""
    return [(f, dict(v, rotation=-v["rotation"]) if "rotation" in v else v, e) for f, v, e in ks]


ANIMATIONS = [
    ("idle", dict(frames=120, loop=0, blend=8), {
        "body": keys((0, dict(y=0), IN_OUT), (60, dict(y=6), IN_OUT), (120, dict(y=0), 0)),
        "shadow": keys((0, dict(scale=1), IN_OUT), (60, dict(scale=0.9), IN_OUT), (120, dict(scale=1), 0)),
        "arm_r": keys((0, dict(rotation=20), IN_OUT), (60, dict(rotation=5), IN_OUT), (120, dict(rotation=20), 0)),
        "arm_l": mirrored(keys((0, dict(rotation=20), IN_OUT), (60, dict(rotation=5), IN_OUT),
                               (120, dict(rotation=20), 0))),
        "face": keys((0, dict(scaleY=1), 0), (96, dict(scaleY=1), IN), (100, dict(scaleY=0.15), OUT),
                     (104, dict(scaleY=1), 0)),
    }),
    ("wave", dict(frames=90, loop=1, blend=8), {
        "arm_r": keys((0, dict(rotation=20), OUT), (15, dict(rotation=-70), IN_OUT),
                      (30, dict(rotation=-35), IN_OUT), (45, dict(rotation=-70), IN_OUT),
                      (60, dict(rotation=-35), IN_OUT), (75, dict(rotation=-70), IN),
                      (90, dict(rotation=20), 0)),
        "body": keys((0, dict(rotation=0), IN_OUT), (45, dict(rotation=-6), IN_OUT), (90, dict(rotation=0), 0)),
    }),
    ("cheer", dict(frames=60, loop=1, blend=6), {
        "body": keys((0, dict(y=0, scaleY=0.9), OUT), (10, dict(y=0, scaleY=1), OUT),
                     (30, dict(y=40, scaleY=1.05), IN), (50, dict(y=0, scaleY=1), OUT),
                     (56, dict(y=0, scaleY=0.92), IN_OUT), (60, dict(y=0, scaleY=1), 0)),
        "shadow": keys((10, dict(scale=1, opacity=255), OUT), (30, dict(scale=0.6, opacity=140), IN),
                       (50, dict(scale=1, opacity=255), 0)),
        "arm_r": keys((0, dict(rotation=20), OUT), (14, dict(rotation=-60), 0), (46, dict(rotation=-60), IN_OUT),
                      (60, dict(rotation=20), 0)),
        "arm_l": mirrored(keys((0, dict(rotation=20), OUT), (14, dict(rotation=-60), 0),
                               (46, dict(rotation=-60), IN_OUT), (60, dict(rotation=20), 0))),
    }),
]


def _attrs(d):
    return "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in d.items())


def _bone_xml(name, attrs, children, indent):
    pad = "  " * indent
    head = '%s<bone name="%s"%s' % (pad, name, _attrs(attrs))
    if not children:
        return [head + "/>"]
    out = [head + ">"]
    for c in children:
        out += _bone_xml(*c, indent + 1)
    return out + [pad + "</bone>"]


def skeleton_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Made by tools/assets/gen_armature.py; the format is docs/armature-format.md. -->",
           '<skeletons version="1">', '  <skeleton name="mascot" fps="%d">' % FPS]
    for b in BONES:
        out += _bone_xml(*b, 2)
    for name, attrs, tracks in ANIMATIONS:
        out.append('    <animation name="%s"%s>' % (name, _attrs(attrs)))
        for bone, ks in tracks.items():
            out.append('      <track bone="%s">' % bone)
            for frame, values, ease in ks:
                extra = {"ease": ease} if ease else {}
                out.append('        <key frame="%d"%s/>' % (frame, _attrs(dict(values, **extra))))
            out.append("      </track>")
        out.append("    </animation>")
    out += ["  </skeleton>", "</skeletons>", ""]
    return "\n".join(out)


def main():
    parts = frames()
    write_sheet(BASE + ".plist", parts, max_width=256)
    write_text(BASE + ".xml", skeleton_xml())
    return parts


if __name__ == "__main__":
    main()
