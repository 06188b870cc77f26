"""Layouts (ui/*.gui) and action files (ani/*.ani), written from the
readable descriptions below, plus a rough drawing of every layout for the
contact sheets.

Layout values follow the loader's integer conventions: anchors and scales
in ten-thousandths, positions and sizes in points, colours [r, g, b]. The
design area is 480 x 800 points, origin at the bottom left.

Every button the screens look up is an "ExNode" with a back picture
("image"), so the screens can swap that picture (sound, mode and task
buttons). Every node that is drawn gets an explicit anchor, so nothing
depends on a node kind's default anchor.
"""
import json
import os
import re

from PIL import Image, ImageDraw

from common import ASSETS, font, new, paste, save_contact, write_json

FNT = "fonts/zx.fnt"
NUM_WHITE = "fonts/num_white.png"
NUM_GOLD = "fonts/num_gold.png"
CLICK = "music/click.mp3"
C = [5000, 5000]          # centre anchor
LEFT = [0, 5000]          # left-middle anchor
SHEETS = ["image/newPic.plist"]

CAPTION = [150, 196, 255]
GOLD = [255, 214, 90]
CYAN = [82, 255, 253]
SOFT = [214, 226, 255]


# ------------------------------------------------------------ builders

def node(type_, name, pos, **kw):
    d = {"type": type_, "name": name, "pos": list(pos)}
    children = kw.pop("children", None)
    d.update(kw)
    if children:
        d["children"] = children
    return d


def sprite(name, image, pos, **kw):
    kw.setdefault("anchor", C)
    return node("Sprite", name, pos, image=image, **kw)


def picture(name, path, pos, **kw):
    kw.setdefault("anchor", C)
    return node("Sprite", name, pos, path=path, **kw)


def label(name, text, pos, scale=10000, color=None, anchor=C, **kw):
    d = node("LabelBMFont", name, pos, text=text, font=FNT, anchor=anchor, scale=scale, **kw)
    if color:
        d["color"] = color
    return d


def atlas(name, text, pos, font_path=NUM_WHITE, scale=10000, anchor=C, **kw):
    w, h = (22, 32) if font_path == NUM_WHITE else (26, 36)
    return node("LabelAtlas", name, pos, text=text, font=font_path, itemW=w, itemH=h, startChar=47,
                anchor=anchor, scale=scale, **kw)


def button(name, image, pos, text=None, text_scale=7000, text_color=None, **kw):
    """A touchable node with a back picture and, optionally, a caption on it."""
    kw.setdefault("anchor", C)
    kw.setdefault("audio", CLICK)
    children = kw.pop("children", [])
    if text is not None:
        w, h = FRAME_SIZES[image]
        children = [label(name + "_text", text, [w // 2, h // 2 + 4], scale=text_scale, color=text_color)] + children
    return node("ExNode", name, pos, image=image, children=children, **kw)


def armature(name, base, key, pos, **kw):
    """A skeletal animation of skeleton `key` from base + ".xml" / ".plist" / ".png"."""
    return node("Armature", name, pos, keyPre=base, key=key, **kw)


def dim(opacity=150):
    return node("LayerColor", "dim", [0, 0], size=[480, 800], color=[0, 0, 0], opacity=opacity,
                anchor=[0, 0], zorder=-2)


def ribbon(text, pos, gold=False):
    img = "ribbon_gold.png" if gold else "ribbon.png"
    w, h = FRAME_SIZES[img]
    return sprite("ribbon", img, pos, children=[label("ribbon_text", text, [w // 2, h // 2 + 6], scale=8000)])


FRAME_SIZES = {}


# ------------------------------------------------------------- screens

def scene_gui():
    top = 760
    out = [
        picture("bg", "image/bg_game.png", [240, 400], zorder=-10),
        picture("board_well", "image/board_well.png", [240, 288], zorder=-5),
        button("_btn_pause", "btn_pause.png", [42, top]),
    ]
    for key, caption, x, value, colour in (("level", "LEVEL", 140, "1", None),
                                           ("goal", "GOAL", 268, "1000", GOLD),
                                           ("best", "BEST", 400, "0", None)):
        out.append(sprite("plate_" + key, "plate.png", [x, top]))
        out.append(label("cap_" + key, caption, [x, top + 14], scale=4000, color=CAPTION))
        name = {"level": "_levelNum", "goal": "_goalScore", "best": "_highScore"}[key]
        out.append(label(name, value, [x, top - 8], scale=6000, color=colour))
    out += [
        sprite("plate_score", "plate_score.png", [240, 700]),
        label("_curScore", "0", [240, 702], scale=9500),
        # tools on the left, lucky stars on the right
        button("_item_reset", "tool_reset.png", [52, 624], scale=8000),
        sprite("plate_reset", "plate_count.png", [84, 596], scale=7000),
        atlas("_resetNum", "5", [84, 598], scale=6500),
        button("_item_hammer", "tool_hammer.png", [140, 624], scale=8000),
        sprite("plate_hammer", "plate_count.png", [172, 596], scale=7000),
        atlas("_hammerNum", "5", [172, 598], scale=6500),
        sprite("plate_stars", "plate.png", [410, 622]),
        sprite("icon_stars", "icon_star.png", [372, 624]),
        label("_starNum", "0", [420, 620], scale=6500, color=GOLD),
    ]
    return out


def menu_gui():
    kids = [
        sprite("title", "title.png", [0, 236], scale=9200),
    ]
    # a few tiles around the title; they bob twice as the menu opens, then
    # rest: an endless bob would keep the host drawing a menu nobody touches
    for i, (frame, x, y, rot, sc) in enumerate((("block_red.png", -190, 150, -18, 7000),
                                                ("block_yellow.png", 196, 156, 14, 6500),
                                                ("block_blue.png", -204, -6, 10, 5000),
                                                ("block_green.png", 206, -30, -12, 5500),
                                                ("block_purple.png", 0, 350, 6, 4500))):
        kids.append(sprite("deco%d" % i, frame, [x, y], rotation=rot, scale=sc, opacity=230,
                           sequenceActions=[{"type": "Repeat", "times": 2, "sequenceActions": [
                               {"type": "MoveBy", "dur": 1400 + 200 * i, "pos": [0, 8]},
                               {"type": "MoveBy", "dur": 1400 + 200 * i, "pos": [0, -8]}]}]))
    kids += [
        button("_btn_start", "btn_green.png", [0, 70], "New Game", text_scale=9000),
        button("_btn_conitune", "btn_blue.png", [0, -40], "Continue", text_scale=9000),
    ]
    row = [("_btn_setting", "btn_setting.png", "Settings"), ("_menu_quest", "btn_quest.png", "Tasks"),
           ("_btn_rank", "btn_rank.png", "Ranks"), ("_gameCenter", "btn_gamecenter.png", "Games"),
           ("faceBtn", "btn_social.png", "Friends"), ("_menu_about", "btn_shop.png", "Items")]
    for i, (name, img, cap) in enumerate(row):
        x = -190 + 76 * i
        kids.append(button(name, img, [x, -170], scale=7500))
        kids.append(label(name.strip("_") + "_cap", cap, [x, -214], scale=4200, color=SOFT))
    # the task badge on the task button
    kids += [
        sprite("_red", "badge_red.png", [-88, -142], zorder=2),
        atlas("_task_completed", "1", [-88, -141], scale=5500, zorder=3),
    ]
    return [
        picture("bg", "image/bg_menu.png", [240, 400], zorder=-10),
        node("Node", "node", [240, 400], children=kids),
        # the top bar: lucky stars on the left, the shop on the right
        sprite("plate_stars", "plate.png", [82, 762], scale=12000),
        sprite("icon_stars", "icon_star.png", [44, 764]),
        atlas("_numstar", "0", [70, 762], font_path=NUM_GOLD, scale=7500, anchor=LEFT),
        button("_btn_shop", "btn_shop.png", [430, 756], scale=7000),
        # on the shop button's corner, far enough in that its pulse to 1.3x
        # stays on the screen
        sprite("_all_star", "icon_star.png", [452, 770], zorder=2),
        # Gleam, the mascot, on the hills below the buttons: idles, waves, then
        # rests (an endless loop would keep the host drawing a still menu)
        armature("mascot", "ani/mascot", "mascot", [240, 104], names=["idle", "wave"], loop=0),
    ]


def pause_gui():
    out = [
        dim(150),
        picture("panel", "image/panel_m.png", [240, 410]),
        ribbon("Paused", [240, 644]),
        sprite("icon_stars", "icon_star.png", [204, 582]),
        atlas("_xx_num", "/0", [226, 582], font_path=NUM_GOLD, scale=8000, anchor=LEFT),
    ]
    grid = [("_op_back", "btn_play.png", "Resume"), ("_op_menu", "btn_home.png", "Menu"),
            ("_op_quest", "btn_quest.png", "Tasks"), ("_op_help", "btn_help.png", "Help"),
            ("_op_sound", "sound_on.png", "Sound"), ("_op_mode", "mode01.png", "Touch")]
    for i, (name, img, cap) in enumerate(grid):
        x, y = 130 + 110 * (i % 3), 490 - 140 * (i // 3)
        out.append(button(name, img, [x, y]))
        out.append(label(name + "_cap", cap, [x, y - 58], scale=5000, color=SOFT))
    out.append(label("hint", "Touch 1: tap pops a group\nTouch 2: tap, then tap again", [92, 238],
                     scale=4200, color=CAPTION, anchor=LEFT))
    return out


def fresh3_gui():
    # Opened over the pause dialog: its panel and ribbon lie exactly over the
    # pause dialog's, so no edge of the ribbon below peeks out above its own.
    return [
        picture("panel", "image/panel_m.png", [240, 410]),
        ribbon("Touch Mode", [240, 644]),
        sprite("_tips3", "tips_mode1.png", [240, 450]),
        button("_btn_ok", "btn_green_s.png", [240, 260], "OK", text_scale=8000),
    ]


TASK_TEXT_SCALE = 4800
TASK_TEXT_WIDTH = 238   # from the row's left edge to the collect button


def quest_gui():
    out = [
        picture("panel", "image/panel_l.png", [240, 400]),
        ribbon("Daily Tasks", [240, 706], gold=True),
    ]
    for i in (1, 2, 3):
        y = 600 - (i - 1) * 130
        out += [
            sprite("row0%d" % i, "plate_row.png", [240, y]),
            label("_text0%d" % i, "Pop 40 red tiles", [62, y + 22], scale=TASK_TEXT_SCALE, anchor=LEFT),
            label("_percent0%d" % i, "0/40", [62, y - 20], scale=5000, anchor=LEFT, color=CYAN),
            sprite("gift0%d" % i, "icon_gift.png", [220, y - 20], scale=8000),
            atlas("_xx_0%d" % i, ":3", [240, y - 20], font_path=NUM_GOLD, scale=7000, anchor=LEFT),
            button("_btn_get0%d" % i, "disable_mission.png", [372, y], scale=9000),
        ]
    out += [
        label("note", "New tasks every day!", [240, 218], scale=4800, color=CAPTION),
        button("_btn_refresh", "btn_blue_s.png", [146, 140], "New Tasks", text_scale=6000),
        button("_btn_know", "btn_green_s.png", [334, 140], "OK", text_scale=8000),
    ]
    return out


def buy_gui():
    kids = [
        picture("panel", "image/panel_s.png", [0, 0]),
        ribbon("Tool Pack", [0, 160], gold=True),
        sprite("pack_hammer", "tool_hammer.png", [-80, 56], scale=8500),
        label("pack_hammer_num", "x10", [-80, 2], scale=6500, color=GOLD),
        sprite("pack_reset", "tool_reset.png", [80, 56], scale=8500),
        label("pack_reset_num", "x10", [80, 2], scale=6500, color=GOLD),
        label("pack_text", "10 hammers and 10 shuffles", [0, -44], scale=4800, color=SOFT),
        button("ok", "btn_green_s.png", [-96, -108], "Buy", text_scale=8000),
        button("no", "btn_red_s.png", [96, -108], "Close", text_scale=8000),
    ]
    return [node("Node", "node", [240, 400], children=kids)]


def over_gui():
    kids = [
        picture("panel", "image/panel_m.png", [0, 0]),
        ribbon("Game Over", [0, 234], gold=True),
        label("score_cap", "SCORE", [0, 150], scale=5500, color=CAPTION),
        label("score", "0", [0, 100], scale=12000, color=GOLD),
    ]
    for i, (name, img, cap) in enumerate((("btn_shop", "btn_shop.png", "Items"),
                                          ("btn_rank", "btn_rank.png", "Ranks"),
                                          ("btn_gameCenter", "btn_gamecenter.png", "Games"),
                                          ("btn_fb", "btn_social.png", "Friends"))):
        x = -150 + 100 * i
        kids.append(button(name, img, [x, 10], scale=7500))
        kids.append(label(name + "_cap", cap, [x, -34], scale=4200, color=SOFT))
    kids += [
        button("_btn_close", "btn_home.png", [-140, -120], scale=8000),
        label("close_cap", "Menu", [-140, -162], scale=4200, color=SOFT),
        button("_btn_continue", "btn_green.png", [56, -126], "Play Again", text_scale=9000, scale=8000),
    ]
    return [node("Node", "node", [240, 400], children=kids)]


def tips_gui():
    return [
        picture("panel", "image/panel_s.png", [240, 400]),
        ribbon("New Game?", [240, 560]),
        label("text", "Start a new game from level 1?\nThe saved game will be lost.", [76, 440],
              scale=5000, anchor=LEFT, color=SOFT),
        button("_btn_ok", "btn_green_s.png", [146, 300], "Yes", text_scale=8000),
        button("_btn_no", "btn_red_s.png", [334, 300], "No", text_scale=8000),
    ]


HELP_W, HELP_H = 400, 470   # one page of the help's page view


def help_page(name, children):
    """One page of the help: a node the size of the view, laid out from its
    bottom-left corner (the page view lines the pages up side by side)."""
    return node("Node", name, [0, 0], size=[HELP_W, HELP_H], anchor=[0, 0], children=children)


def help_gui():
    tools = [
        ("tool_hammer.png", 6000, "Hammer: smash any one tile."),
        ("tool_reset.png", 6000, "Shuffle: every tile gets a\nnew colour."),
    ]
    modes = [
        ("mode01.png", 5500, "Touch 1: a tap pops a group."),
        ("mode02.png", 5500, "Touch 2: tap to select, tap\nthe group again to pop."),
    ]
    def rows(items, top):
        out = []
        for i, (img, sc, text) in enumerate(items):
            y = top - 100 * i
            out.append(sprite("help_icon_%s" % img[:-4], img, [50, y], scale=sc))
            out.append(label("help_text_%s" % img[:-4], text, [96, y], scale=4300, anchor=LEFT, color=SOFT))
        return out
    pages = [
        help_page("page_rules", [
            sprite("help_pop", "help_pop.png", [HELP_W // 2, 350]),
            label("rule", "Tap 2 or more touching tiles of one\ncolour to pop them: n tiles score\n"
                          "5 x n x n. Reach the goal to go on!", [22, 176], scale=4300, anchor=LEFT),
        ]),
        help_page("page_tools", [label("tools_title", "Tools", [HELP_W // 2, 420], scale=6000, color=GOLD)]
                  + rows(tools, 330)),
        help_page("page_modes", [label("modes_title", "Touch modes", [HELP_W // 2, 420], scale=6000,
                                       color=GOLD)]
                  + rows(modes, 330)
                  + [label("bonus", "Few tiles left at the end = big bonus.", [HELP_W // 2, 110],
                           scale=4300, color=GOLD)]),
        help_page("page_keys", [label("keys_title", "Keys", [HELP_W // 2, 420], scale=6000, color=GOLD)]
                  + [label("keys_%d" % i, text, [22, 350 - 46 * i], scale=4300, anchor=LEFT, color=SOFT)
                     for i, text in enumerate([
                         "Arrows or WASD: move the cursor",
                         "Enter or Space: pop under the cursor",
                         "H: hammer    R: shuffle    P: pause",
                         "Tab and arrows: go over the buttons",
                         "Enter: press the button shown",
                         "Esc: back    F11: full screen",
                     ])]),
    ]
    return [
        picture("panel", "image/panel_l.png", [240, 400]),
        ribbon("How to Play", [240, 706]),
        # swipe sideways through the pages; the dots say which one is shown
        node("PageView", "_pages", [240, 416], size=[HELP_W, HELP_H], anchor=C, scroll=0,
             dotOn="dot_on.png", dotOff="dot_off.png", dotPos=[HELP_W // 2, 14], dotGap=24,
             children=pages),
        button("_exit", "btn_green_s.png", [240, 122], "Got it!", text_scale=7500, scale=9000),
    ]


RANK_ROW_W, RANK_ROW_H = 360, 46


def ranks_gui():
    return [
        picture("panel", "image/panel_l.png", [240, 400]),
        ribbon("Best Scores", [240, 706], gold=True),
        # over the row's columns (the list's left edge is at x 60)
        label("head_score", "SCORE", [60 + 120, 640], scale=4200, color=CAPTION),
        label("head_level", "LEVEL", [60 + 236, 640], scale=4200, color=CAPTION),
        label("head_date", "DATE", [60 + 318, 640], scale=4200, color=CAPTION),
        # up to ten rows, one "ui/rank_row.gui" each, scrolled when they do not fit
        node("ScrollView", "_list", [240, 410], size=[RANK_ROW_W, 420], anchor=C, scroll=1, vInterval=6),
        label("_empty", "No games yet.\nPlay one to set a score!", [240, 430], scale=5000, color=SOFT),
        button("_close", "btn_green_s.png", [240, 140], "OK", text_scale=8000),
    ]


def rank_row_gui():
    cy = RANK_ROW_H // 2
    return [node("LayerColor", "row", [0, 0], size=[RANK_ROW_W, RANK_ROW_H], color=[60, 80, 170],
                 opacity=110, anchor=[0, 0], children=[
                     label("_rank", "1", [22, cy + 2], scale=5000, color=GOLD),
                     label("_score", "0", [120, cy + 2], scale=5500),
                     label("_level", "Level 1", [236, cy + 2], scale=4200, color=SOFT),
                     label("_date", "2026-1-1", [318, cy + 2], scale=3600, color=CAPTION),
                 ])]


STATS = [("_games", "Games played"), ("_bestLevel", "Best level"), ("_bestScore", "Best score"),
         ("_largestGroup", "Largest group"), ("_tilesPopped", "Tiles popped"), ("_toolsUsed", "Tools used")]


def stats_gui():
    out = [
        picture("panel", "image/panel_l.png", [240, 400]),
        ribbon("Statistics", [240, 706], gold=True),
    ]
    for i, (name, caption) in enumerate(STATS):
        y = 600 - 70 * i
        out += [
            sprite("stat_row%d" % i, "plate_row.png", [240, y], scaleY=5500, scaleX=9000),
            label("cap" + name, caption, [80, y], scale=5000, anchor=LEFT, color=SOFT),
            label(name, "0", [400, y], scale=6000, anchor=[10000, 5000], color=GOLD),
        ]
    out.append(button("_close", "btn_green_s.png", [240, 140], "OK", text_scale=8000))
    return out


def stageclear_gui():
    w, h = FRAME_SIZES["stage_clear.png"]
    # The intro stands between the level-end words (tiles left at y 250, the
    # bonus at y 400), which are up at the same moment when the last pop or
    # the bonus reaches the goal.
    return [sprite("clear_banner", "stage_clear.png", [240, 325], zorder=11, scale=2000, children=[
        sprite("clear_spark1", "sparkle.png", [12, h - 10], sequenceActions=[
            {"type": "RepeatForever", "action": {"type": "RotateBy", "dur": 1200, "rotate": 360}}]),
        sprite("clear_spark2", "sparkle.png", [w - 14, 14], sequenceActions=[
            {"type": "RepeatForever", "action": {"type": "RotateBy", "dur": 1500, "rotate": -360}}]),
    ], sequenceActions=[
        {"type": "EaseOut", "rate": 2500, "action": {"type": "ScaleTo", "dur": 350, "scale": 13000}},
        {"type": "ScaleTo", "dur": 150, "scale": 10000},
        {"type": "DelayTime", "dur": 1100},
        {"type": "Spawn", "actions": [
            {"type": "EaseIn", "rate": 2000, "action": {"type": "MoveTo", "dur": 500, "pos": [240, 24]}},
            {"type": "ScaleTo", "dur": 500, "scale": 6000}]},
    ])]


LAYOUTS = {
    "ui/scene.gui": scene_gui, "ui/menu.gui": menu_gui, "ui/pause.gui": pause_gui,
    "ui/fresh3.gui": fresh3_gui, "ui/quest.gui": quest_gui, "ui/buy.gui": buy_gui,
    "ui/over.gui": over_gui, "ui/tips.gui": tips_gui, "ui/help.gui": help_gui,
    "ui/stageclear.gui": stageclear_gui, "ui/ranks.gui": ranks_gui, "ui/rank_row.gui": rank_row_gui,
    "ui/stats.gui": stats_gui,
}

# What the screens look up, with the kind each expects.
EXPECTED = {
    "ui/scene.gui": {"_levelNum": "LabelBMFont", "_highScore": "LabelBMFont", "_goalScore": "LabelBMFont",
                     "_curScore": "LabelBMFont", "_starNum": "LabelBMFont", "_resetNum": "LabelAtlas",
                     "_hammerNum": "LabelAtlas", "_btn_pause": "ExNode", "_item_reset": "ExNode",
                     "_item_hammer": "ExNode"},
    "ui/over.gui": {"score": "LabelBMFont", "node": "Node", "_btn_close": "ExNode", "_btn_continue": "ExNode",
                    "btn_fb": "ExNode", "btn_rank": "ExNode", "btn_shop": "ExNode", "btn_gameCenter": "ExNode"},
    "ui/pause.gui": {"_op_back": "ExNode", "_op_menu": "ExNode", "_op_quest": "ExNode", "_op_help": "ExNode",
                     "_op_sound": "ExNode", "_op_mode": "ExNode", "_xx_num": "LabelAtlas",
                     "ribbon_text": "LabelBMFont"},
    "ui/fresh3.gui": {"_tips3": "Sprite", "_btn_ok": "ExNode"},
    "ui/menu.gui": {"_btn_start": "ExNode", "_btn_conitune": "ExNode", "_btn_shop": "ExNode",
                    "_btn_setting": "ExNode", "faceBtn": "ExNode", "_btn_rank": "ExNode",
                    "_menu_quest": "ExNode", "_menu_about": "ExNode", "_gameCenter": "ExNode",
                    "_numstar": "LabelAtlas", "_task_completed": "LabelAtlas", "_red": "Sprite",
                    "_all_star": None, "node": None},
    "ui/quest.gui": dict([("_xx_0%d" % i, "LabelAtlas") for i in (1, 2, 3)]
                         + [("_text0%d" % i, "LabelBMFont") for i in (1, 2, 3)]
                         + [("_percent0%d" % i, "LabelBMFont") for i in (1, 2, 3)]
                         + [("_btn_get0%d" % i, "ExNode") for i in (1, 2, 3)]
                         + [("_btn_know", "ExNode"), ("_btn_refresh", "ExNode")]),
    "ui/buy.gui": {"ok": "ExNode", "no": "ExNode", "node": None},
    "ui/tips.gui": {"_btn_ok": "ExNode", "_btn_no": "ExNode"},
    "ui/help.gui": {"_exit": "ExNode", "_pages": "PageView"},
    "ui/ranks.gui": {"_list": "ScrollView", "_empty": "LabelBMFont", "_close": "ExNode"},
    "ui/rank_row.gui": {"_rank": "LabelBMFont", "_score": "LabelBMFont", "_level": "LabelBMFont",
                        "_date": "LabelBMFont"},
    "ui/stats.gui": dict([(name, "LabelBMFont") for name, _ in STATS] + [("_close", "ExNode")]),
    "ui/stageclear.gui": {},
}


# ---------------------------------------------------------- action files

ACTIONS = {
    # The combo banner: pops in from small, holds, swells while fading, hides.
    "ani/comobo.ani": {"type": "Sequence", "actions": [
        {"type": "FadeTo", "dur": 0, "opacity": 0},
        {"type": "ScaleTo", "dur": 0, "scale": 3000},
        {"type": "Show"},
        {"type": "Spawn", "actions": [
            {"type": "EaseOut", "rate": 2500, "action": {"type": "ScaleTo", "dur": 260, "scale": 11500}},
            {"type": "FadeTo", "dur": 160, "opacity": 255}]},
        {"type": "ScaleTo", "dur": 120, "scale": 10000},
        {"type": "DelayTime", "dur": 600},
        {"type": "Spawn", "actions": [
            {"type": "FadeOut", "dur": 320},
            {"type": "EaseIn", "rate": 2000, "action": {"type": "ScaleTo", "dur": 320, "scale": 13000}}]},
        {"type": "Hide"},
    ]},
    # The idle hint (tiles) and the armed hammer button: a soft pulse by a
    # relative scale, so it works at whatever scale the node rests.
    "ani/ani_grid_mess.ani": {"type": "RepeatForever", "sequenceActions": [
        {"type": "ScaleBy", "dur": 260, "scale": 11000},
        {"type": "ScaleBy", "dur": 260, "scale": 9091},
        {"type": "DelayTime", "dur": 280},
    ]},
    # The star on the menu's shop button: a bounce and a wiggle now and then.
    "ani/show_shop_icon.ani": {"type": "RepeatForever", "sequenceActions": [
        {"type": "DelayTime", "dur": 1400},
        {"type": "EaseOut", "rate": 2000, "action": {"type": "ScaleTo", "dur": 160, "scale": 13000}},
        {"type": "ScaleTo", "dur": 200, "scale": 10000},
        {"type": "RotateBy", "dur": 90, "rotate": 18},
        {"type": "RotateBy", "dur": 180, "rotate": -36},
        {"type": "RotateBy", "dur": 90, "rotate": 18},
    ]},
}


# ------------------------------------------------------------- drawing

class Font:
    def __init__(self, fnt_path, page):
        self.page = page
        self.chars = {}
        for line in open(fnt_path, encoding="utf-8"):
            if line.startswith("char "):
                kv = {k: int(v) for k, v in re.findall(r"(\w+)=(-?\d+)", line)}
                self.chars[kv["id"]] = kv
            elif line.startswith("common "):
                self.line_h = int(re.search(r"lineHeight=(\d+)", line).group(1))

    def render(self, text):
        lines = text.split("\n")
        widths = [sum(self.chars.get(ord(c), self.chars[32])["xadvance"] for c in ln) for ln in lines]
        W, H = max(widths + [1]), self.line_h * len(lines)
        img = new(W + 8, H + 8)
        for li, ln in enumerate(lines):
            x = 0
            for c in ln:
                ch = self.chars.get(ord(c), self.chars[32])
                if ch["width"]:
                    g = self.page.crop((ch["x"], ch["y"], ch["x"] + ch["width"], ch["y"] + ch["height"]))
                    img.alpha_composite(g, (max(0, x + ch["xoffset"] + 4), max(0, li * self.line_h + ch["yoffset"] + 4)))
                x += ch["xadvance"]
        return img.crop((4, 4, W + 4, H + 4))


def tinted(img, colour, opacity=255):
    if colour is None and opacity == 255:
        return img
    r, g, b, a = img.split()
    if colour is not None:
        r = r.point(lambda v: v * colour[0] // 255)
        g = g.point(lambda v: v * colour[1] // 255)
        b = b.point(lambda v: v * colour[2] // 255)
    if opacity != 255:
        a = a.point(lambda v: v * opacity // 255)
    return Image.merge("RGBA", (r, g, b, a))


class Renderer:
    """Draws a layout roughly the way the loader builds it: positions,
    anchors, scales, z-orders, colours, opacity, visibility; rotation only
    on leaf pictures. Good enough to review composition, not a reference."""

    def __init__(self, frames, zx, atlases):
        self.frames = frames
        self.zx = zx
        self.atlases = atlases
        self.files = {}

    def file(self, path):
        if path not in self.files:
            self.files[path] = Image.open(ASSETS + "/" + path).convert("RGBA")
        return self.files[path]

    def content(self, d):
        t = d["type"]
        if t == "Sprite":
            if "path" in d:
                return self.file(d["path"])
            if "image" in d:
                return self.frames.get(d["image"]) or self.file("error.png")
            return None
        if t == "ExNode":
            return self.frames.get(d.get("image")) or self.file("error.png")
        if t == "LabelBMFont":
            return self.zx.render(d.get("text", ""))
        if t == "LabelAtlas":
            mp = self.atlases[d["font"]]
            w, h, s = d["itemW"], d["itemH"], d["startChar"]
            text = d.get("text", "")
            img = new(max(1, w * len(text)), h)
            for i, c in enumerate(text):
                k = ord(c) - s
                img.alpha_composite(mp.crop((k * w, 0, k * w + w, h)), (i * w, 0))
            return img
        if t == "LayerColor":
            w, h = d.get("size", [0, 0])
            c = d.get("color", [0, 0, 0])
            return Image.new("RGBA", (max(1, w), max(1, h)), tuple(c) + (d.get("opacity", 0),))
        return None

    def draw(self, canvas, d, ox, oy, sx, sy, opacity=255):
        if d.get("visible", True) is False:
            return
        img = self.content(d)
        if d["type"] in ("Node", "ScrollView", "PageView"):
            w, h = d.get("size", [0, 0])
        else:
            w, h = img.size if img is not None else (0, 0)
        ax, ay = [v / 10000 for v in d.get("anchor", [0, 0])]
        if d["type"] in ("LabelBMFont", "Sprite", "ExNode") and "anchor" not in d:
            ax, ay = 0.5, 0.5
        kx = d.get("scale", d.get("scaleX", 10000)) / 10000
        ky = d.get("scale", d.get("scaleY", 10000)) / 10000
        px, py = d["pos"]
        # node-local (bottom-left origin) -> world
        nox = ox + sx * (px - ax * w * kx)
        noy = oy + sy * (py - ay * h * ky)
        nsx, nsy = sx * kx, sy * ky
        op = opacity * d.get("opacity", 255) // 255 if d["type"] != "LayerColor" else opacity
        if img is not None:
            pic = tinted(img, d.get("color") if d["type"] != "LayerColor" else None, op)
            W, H = max(1, int(round(w * nsx))), max(1, int(round(h * nsy)))
            pic = pic.resize((W, H), Image.LANCZOS)
            rot = d.get("rotation", 0)
            cx, cy = nox + W / 2, noy + H / 2
            if rot:
                pic = pic.rotate(-rot, resample=Image.BICUBIC, expand=True)
            x = int(round(cx - pic.width / 2))
            y = int(round(800 - (cy + pic.height / 2)))
            layer = new(*canvas.size)
            layer.paste(pic, (x, y))
            canvas.alpha_composite(layer)
        kids = sorted(enumerate(d.get("children", [])), key=lambda e: (e[1].get("zorder", 0), e[0]))
        if d["type"] == "PageView":
            kids = kids[:1]  # the first page, as the view opens
        for _, child in kids:
            self.draw(canvas, child, nox, noy, nsx, nsy, op)

    def layout(self, roots, base=None):
        canvas = base.copy() if base is not None else new(480, 800, (0, 0, 0, 255))
        order = sorted(enumerate(roots), key=lambda e: (e[1].get("zorder", 0), e[0]))
        for _, r in order:
            self.draw(canvas, r, 0, 0, 1, 1)
        return canvas


def check(path, roots):
    """Fails loudly when a layout misses a node its screen looks up, or has
    it with another kind; also checks the integer-only rule."""
    found = {}

    def walk(d):
        found.setdefault(d["name"], d["type"])
        for c in d.get("children", []):
            walk(c)
        for v in d.values():
            if isinstance(v, float):
                raise SystemExit("%s: fractional value in node %s" % (path, d["name"]))
    for r in roots:
        walk(r)
    for name, kind in EXPECTED[path].items():
        if name not in found:
            raise SystemExit("%s: missing node %s" % (path, name))
        if kind and found[name] != kind:
            raise SystemExit("%s: node %s is %s, expected %s" % (path, name, found[name], kind))
    text = json.dumps(roots)
    for img in re.findall(r'"image": "([^"]+)"', text):
        if img not in FRAME_SIZES:
            raise SystemExit("%s: unknown frame %s" % (path, img))
    for key in ("path", "font", "audio"):
        for rel in re.findall(r'"%s": "([^"]+)"' % key, text):
            if not os.path.exists(os.path.join(ASSETS, rel)):
                raise SystemExit("%s: %s names a missing file %s" % (path, key, rel))
    for base in re.findall(r'"keyPre": "([^"]+)"', text):
        for ext in (".xml", ".plist", ".png"):
            if not os.path.exists(os.path.join(ASSETS, base + ext)):
                raise SystemExit("%s: armature %s has no %s" % (path, base, ext))


def check_texts(zx, shots):
    """Every character a label can show must be in its font, and the task
    descriptions, which share a row with the collect button, must fit."""
    import gen_data
    texts = [t for _, t in gen_data.TEXTS] + [t["item3"] for t in gen_data.task_pool()]

    def walk(d):
        if d["type"] == "LabelBMFont":
            texts.append(d.get("text", ""))
        if d["type"] == "LabelAtlas" and set(d.get("text", "")) - set("/0123456789:"):
            raise SystemExit("atlas label %s shows characters outside its map" % d["name"])
        for c in d.get("children", []):
            walk(c)
    for roots in shots.values():
        for r in roots:
            walk(r)
    for t in texts:
        missing = {c for c in t if c != "\n" and ord(c) not in zx.chars}
        if missing:
            raise SystemExit("font has no glyph for %r in %r" % ("".join(sorted(missing)), t))
    # The words over the board stand on one line; the longest the game makes
    # must fit across the screen.
    words = dict(gen_data.TEXTS)
    for t in ("100" + words["link"] + ":50000" + words["score"], words["left"] + ":100" + words["ge"],
              words["award"] + ":2500" + words["score"]):
        if zx.render(t).width > 480:
            raise SystemExit("in-game message wider than the screen: %r" % t)
    for t in gen_data.task_pool():
        w = zx.render(t["item3"]).width * TASK_TEXT_SCALE / 10000
        if w > TASK_TEXT_WIDTH:
            raise SystemExit("task text too wide for the task row: %r (%d points)" % (t["item3"], w))


def main(frames, zx_page, atlases):
    FRAME_SIZES.update({k: v.size for k, v in frames.items()})
    renderer = Renderer(frames, Font(ASSETS + "/" + FNT, zx_page), atlases)
    shots = {}
    for path, build in LAYOUTS.items():
        roots = build()
        # The sheets are loaded at start-up; naming them on the first root
        # as well lets a layout load on its own (tools, tests).
        roots[0] = dict([("type", roots[0]["type"]), ("name", roots[0]["name"]), ("plists", SHEETS)]
                        + [(k, v) for k, v in roots[0].items() if k not in ("type", "name")])
        check(path, roots)
        write_json(path, roots if len(roots) > 1 else roots[0])
        shots[path] = roots
    check_texts(renderer.zx, shots)
    for path, a in ACTIONS.items():
        write_json(path, a)
    # contact sheet of the layouts; dialogs over the screen they open on
    game = renderer.layout(shots["ui/scene.gui"])
    menu = renderer.layout(shots["ui/menu.gui"])
    views = [("menu", menu), ("scene", game)]
    over = {"ui/pause.gui": game, "ui/fresh3.gui": game, "ui/quest.gui": menu, "ui/buy.gui": menu,
            "ui/over.gui": game, "ui/tips.gui": menu, "ui/help.gui": game, "ui/stageclear.gui": game,
            "ui/ranks.gui": menu, "ui/stats.gui": menu}
    backdrop = {"ui/fresh3.gui": 110, "ui/quest.gui": 150, "ui/buy.gui": 110, "ui/over.gui": 110,
                "ui/tips.gui": 110, "ui/help.gui": 150, "ui/ranks.gui": 150, "ui/stats.gui": 150}
    drawn = {}
    for path, base in over.items():
        if path == "ui/fresh3.gui":
            base = drawn["ui/pause.gui"]  # it opens inside the pause dialog
        b = base.copy()
        if path in backdrop:
            b.alpha_composite(Image.new("RGBA", b.size, (0, 0, 0, backdrop[path])))
        roots = shots[path]
        if path == "ui/stageclear.gui":
            # drawn as it rests after its intro
            roots = json.loads(json.dumps(roots))
            roots[0]["pos"], roots[0]["scale"] = [240, 24], 6000
        drawn[path] = renderer.layout(roots, b)
        views.append((path[3:-4], drawn[path]))
    W = 4 * 490
    sheet = new(W, 2 * 830, (20, 20, 30, 255))
    d = ImageDraw.Draw(sheet)
    for i, (name, img) in enumerate(views):
        x, y = (i % 4) * 490 + 5, (i // 4) * 830 + 25
        if i >= 8:
            continue
        sheet.paste(img, (x, y))
        d.text((x, y - 20), name, font=font(16), fill=(230, 230, 255))
    save_contact("layouts_1.png", sheet)
    rest = views[8:]
    sheet2 = new(len(rest) * 490 + 10, 830, (20, 20, 30, 255))
    d = ImageDraw.Draw(sheet2)
    for i, (name, img) in enumerate(rest):
        x, y = i * 490 + 5, 25
        sheet2.paste(img, (x, y))
        d.text((x, y - 20), name, font=font(16), fill=(230, 230, 255))
    save_contact("layouts_2.png", sheet2)
    return shots, renderer
