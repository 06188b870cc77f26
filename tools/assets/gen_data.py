"""Writes the two data files: dat/ini.dat (sheets, effects, goal and bonus
tables, texts, tuning values, task pool) and dat/level.dat (the fixed board
layouts).

Every value in both files is a JSON string, numbers included; durations are
milliseconds, fractions thousandths ("star_scale" 750 is 0.75, and
"star_blank_height" is in thousandths of a point too), "disUpY" whole points.

The fixed layouts are made from a handful of seeded pattern styles and kept
only when a small solver agrees they are good boards: enough moves at the
start, no group so large that it decides the board, not cleared by simply
popping the biggest group each time, and a best line (beam search) that
scores well enough to be worth a level.
"""
import random
import sys

from common import write_json

SHEETS = ["image/newPic.plist", "image/hammer.plist"]

EFFECTS = [
    "music/readygo.ogg", "music/pop.ogg",
    "music/combo_1.ogg", "music/combo_2.ogg", "music/combo_3.ogg",
    "music/logo.mp3", "music/button_start.mp3", "music/glimmerfall.mp3",
    "music/fireworks_01.mp3", "music/fireworks_02.mp3", "music/fireworks_03.mp3",
    "music/click.mp3",
]

# Goal of each level as a running total. After the table each level adds
# 4000, so the last entries climb toward that step.
GOAL_SCORES = [1000, 3000, 5500, 8000, 10500, 13500, 16500, 19500, 23000, 26500, 30000, 33500]

# Level-end bonus by the number of tiles left (0, 1, 2, ...). With the last
# entry's index or more tiles left there is no bonus.
STAR_AWARD = [2000, 1900, 1750, 1550, 1300, 1050, 800, 550, 300, 100]

# In-game words; the game joins them with numbers without adding spaces,
# for example "Level" + ":" + "3", or 4 + " tiles" + ":" + 80 + " pts".
TEXTS = [
    ("level", "Level"),
    ("goal", "Goal"),
    ("link", " tiles"),
    ("score", " pts"),
    ("left", "Left"),
    ("ge", " tiles"),
    ("award", "Bonus"),
    ("noEnough", "Not enough!"),
]

TUNING = [
    ("delayEliminate", "50"),          # ms between the tiles of a popping group
    ("maxStarsDelayEliminate", "10"),  # the delay stops growing after this many tiles
    ("accUpY", "2000"),                # hop ease rate x1000
    ("disUpY", "10"),                  # hop height, points
    ("durUpY", "100"),                 # hop duration, ms
    ("accDownY", "2000"),              # fall ease rate x1000
    ("durDownY", "260"),               # fall duration, ms
    ("durX", "220"),                   # sideways slide, ms
    ("clearOneByOneTime", "180"),      # level end: one leftover tile every 180 ms
    ("starBlinkDur", "900"),           # level end blink, ms
    ("starBlinkNum", "3"),
    ("allBlinkDelay", "600"),          # level end: message shown this long before the blink
    ("star_scale", "750"),             # 64 px tiles at 0.75: a 48 point pitch, 480 wide
    ("star_blank_height", "48000"),    # board bottom edge at y = 48 points
    ("maxMess", "5000"),               # idle ms before the hint plays
    ("wait_select_size", "3"),         # groups that may wait to pop
    ("socialUrl", ""),                 # the social page link; empty: the buttons do nothing
]

COLOUR_NAMES = ["green", "red", "yellow", "purple", "blue"]


def task_pool():
    tasks = []

    def add(main, sub, dec, award, count):
        tasks.append({"item1": str(main), "item2": str(sub), "item3": dec,
                      "item4": award, "item5": str(count)})

    for c, name in enumerate(COLOUR_NAMES):
        add(1, c, "Pop %d %s tiles" % (40, name), "3*LuckyStar", 40)
    for c, name in enumerate(COLOUR_NAMES):
        add(1, c, "Pop %d %s tiles" % (90, name), "1*Hammer", 90)
    add(2, 0, "Pass 2 levels", "1*Hammer", 2)
    add(2, 0, "Pass 5 levels", "2*Reset", 5)
    # "sub" 1 follows the level number of the game in play, which is the
    # number of levels passed in a row since the game began.
    add(2, 1, "Pass 3 levels in a row", "5*LuckyStar", 3)
    add(2, 1, "Pass 6 levels in a row", "2*Hammer", 6)
    add(5, 1, "Use 2 hammers", "3*LuckyStar", 2)
    add(5, 1, "Use 5 hammers", "1*Reset", 5)
    add(5, 2, "Shuffle once", "2*LuckyStar", 1)
    add(5, 2, "Shuffle 3 times", "1*Hammer", 3)
    return tasks


def ini_dat():
    return {
        "images": SHEETS,
        "effects": EFFECTS,
        "goalscore": [str(v) for v in GOAL_SCORES],
        "staraward": [str(v) for v in STAR_AWARD],
        "chinese": [{"name": k, "text": v} for k, v in TEXTS],
        "others": [{"name": k, "text": v} for k, v in TUNING],
        "task": task_pool(),
    }


# ------------------------------------------------------------------ solver
# A grid is a list of 10 columns, each a list of colours from the bottom up;
# popping removes cells, the column shrinks, empty columns are dropped. That
# is exactly the game's fall-and-close-left rule.

def to_columns(rows):
    return [[rows[r][c] for r in range(9, -1, -1)] for c in range(10)]


def groups(cols):
    seen = set()
    out = []
    for c, col in enumerate(cols):
        for r in range(len(col)):
            if (c, r) in seen:
                continue
            colour = col[r]
            stack = [(c, r)]
            seen.add((c, r))
            g = []
            while stack:
                x, y = stack.pop()
                g.append((x, y))
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if 0 <= nx < len(cols) and 0 <= ny < len(cols[nx]) and (nx, ny) not in seen \
                            and cols[nx][ny] == colour:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if len(g) >= 2:
                out.append(g)
    return out


def pop(cols, g):
    gone = {}
    for x, y in g:
        gone.setdefault(x, set()).add(y)
    out = []
    for x, col in enumerate(cols):
        if x in gone:
            col = [v for i, v in enumerate(col) if i not in gone[x]]
        if col:
            out.append(col)
    return out


def left(cols):
    return sum(len(c) for c in cols)


def bonus(n_left):
    return STAR_AWARD[n_left] if n_left < len(STAR_AWARD) - 1 else 0


def greedy(cols):
    score = 0
    while True:
        gs = groups(cols)
        if not gs:
            return score + bonus(left(cols)), left(cols)
        g = max(gs, key=len)
        score += 5 * len(g) ** 2
        cols = pop(cols, g)


def beam(cols, width=10):
    """Best total found by a beam search over (score + a little look-ahead)."""
    frontier = [(0, cols)]
    best = 0
    while frontier:
        nxt = []
        for score, cs in frontier:
            gs = groups(cs)
            if not gs:
                best = max(best, score + bonus(left(cs)))
                continue
            for g in gs:
                ns = pop(cs, g)
                nxt.append((score + 5 * len(g) ** 2, ns))
        # Rank by score plus the square sums of the groups still available.
        def key(item):
            s, cs = item
            return s + sum(5 * len(g) ** 2 for g in groups(cs)) * 0.5
        nxt.sort(key=key, reverse=True)
        frontier = nxt[:width]
    return best


# -------------------------------------------------------- layout styles

def style_clusters(rng):
    g = [[rng.randrange(5) for _ in range(10)] for _ in range(10)]
    for _ in range(rng.randrange(60, 140)):
        r, c = rng.randrange(10), rng.randrange(10)
        dr, dc = rng.choice(((0, 1), (1, 0), (0, -1), (-1, 0)))
        if 0 <= r + dr < 10 and 0 <= c + dc < 10:
            g[r + dr][c + dc] = g[r][c]
    return g


def style_stripes(rng):
    w = rng.choice((2, 2, 3))
    order = rng.sample(range(5), 5)
    vertical = rng.random() < 0.5
    g = [[order[((c if vertical else r) // w) % 5] for c in range(10)] for r in range(10)]
    return g


def style_diagonal(rng):
    order = rng.sample(range(5), 5)
    w = rng.choice((2, 3))
    flip = rng.random() < 0.5
    return [[order[(((9 - c) if flip else c) + r) // w % 5] for c in range(10)] for r in range(10)]


def style_rings(rng):
    order = rng.sample(range(5), 5)
    return [[order[int(max(abs(r - 4.5), abs(c - 4.5))) % 5] for c in range(10)] for r in range(10)]


def style_mirror(rng):
    half = [[rng.randrange(5) for _ in range(5)] for _ in range(10)]
    for _ in range(40):
        r, c = rng.randrange(10), rng.randrange(5)
        if c + 1 < 5:
            half[r][c + 1] = half[r][c]
    return [row + row[::-1] for row in half]


def style_blocks(rng):
    size = rng.choice((2, 2, 3))
    colours = {}
    g = []
    for r in range(10):
        row = []
        for c in range(10):
            key = (r // size, c // size)
            if key not in colours:
                colours[key] = rng.randrange(5)
            row.append(colours[key])
        g.append(row)
    return g


def style_checks(rng):
    a, b = rng.sample(range(5), 2)
    others = [x for x in range(5) if x not in (a, b)]
    g = []
    for r in range(10):
        row = []
        for c in range(10):
            if (r // 2 + c // 2) % 2 == 0:
                row.append(a if (r + c) % 3 else b)
            else:
                row.append(others[(r * 3 + c) % 3])
        g.append(row)
    return g


def style_waves(rng):
    order = rng.sample(range(5), 5)
    import math
    phase = rng.random() * 6.28
    return [[order[int((r + 2.2 * math.sin(c * 0.7 + phase) + 10)) // 2 % 5] for c in range(10)]
            for r in range(10)]


STYLES = [style_clusters, style_stripes, style_diagonal, style_rings, style_mirror,
          style_blocks, style_checks, style_waves]


def noise(rng, g, amount):
    g = [row[:] for row in g]
    for _ in range(amount):
        r, c = rng.randrange(10), rng.randrange(10)
        g[r][c] = rng.randrange(5)
    return g


def verdict(rows):
    cols = to_columns(rows)
    gs = groups(cols)
    biggest = max((len(g) for g in gs), default=0)
    gscore, gleft = greedy(cols)
    best = beam(cols)
    colours = len({v for row in rows for v in row})
    # Popping the biggest group each time must not be the whole answer: it
    # leaves tiles over and plays clearly worse than the search.
    ok = (len(gs) >= 8 and biggest <= 24 and colours >= 4 and gleft >= 3
          and 1800 <= best and gscore <= 7500 and best - gscore >= 300)
    return ok, {"moves": len(gs), "biggest": biggest, "greedy": gscore,
                "greedy_left": gleft, "best": best, "colours": colours}


def make_layouts(count=24, seed=20261223):
    rng = random.Random(seed)
    layouts = []
    reports = []
    attempt = 0
    while len(layouts) < count:
        style = STYLES[len(layouts) % len(STYLES)]
        attempt += 1
        rows = noise(rng, style(rng), rng.randrange(12, 30))
        ok, info = verdict(rows)
        if ok and rows not in layouts:
            layouts.append(rows)
            reports.append((style.__name__[6:], info))
        if attempt > 5000:
            sys.exit("gen_data: could not make enough good layouts")
    return layouts, reports


def level_dat(layouts):
    out = {"config": {"size": str(len(layouts))}}
    for k, rows in enumerate(layouts, 1):
        out["level-%d" % k] = [{"item%d" % (c + 1): str(v) for c, v in enumerate(row)} for row in rows]
    return out


def main():
    write_json("dat/ini.dat", ini_dat())
    layouts, reports = make_layouts()
    write_json("dat/level.dat", level_dat(layouts), width=200)
    if "-v" in sys.argv:
        for i, (style, info) in enumerate(reports, 1):
            print("level-%-2d %-9s %s" % (i, style, info))
    return layouts, reports


if __name__ == "__main__":
    main()
