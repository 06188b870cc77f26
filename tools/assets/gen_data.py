"""Writes the two data files: dat/ini.dat (sheets, effects, goal and bonus
tables, texts, tuning values, task pool) and dat/level.dat (the fixed board
layouts).

Every value in both files is a JSON string, numbers included; durations are
milliseconds, fractions thousandths ("star_scale" 750 is 0.75, and
"star_blank_height" is in thousandths of a point too), "disUpY" whole points.

The fixed layouts are natural boards (random, grown, scarce-colour and
mirrored styles; never stripes or slabs), drawn from a seeded pool of
candidates; the ones shipped are listed in PICKED, chosen with the balance
tool (tools/balance) so that careful play pays on them.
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

# Goal of each level as a running total, tuned with the balance tool
# (tools/balance, `make balance`): a player who taps any group usually loses
# within the first three levels, one who pops the largest group reaches
# level 8 or so, one who looks a few moves ahead about twice as far. After
# the table each level adds 4000; the last step leads into that.
GOAL_SCORES = [2400, 5500, 8400, 11200, 13900, 16600, 19300, 22000, 24750, 27550, 30450, 33500]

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
# Natural boards only: no stripes, no slabs of one colour. Each style makes
# a full 10 x 10 board of colour codes 0-4 from the generator it is given.

def style_random(rng):
    """Five colours, uniform: the board the game deals once the layouts run out."""
    return [[rng.randrange(5) for _ in range(10)] for _ in range(10)]


def style_grown(rng):
    """A random board whose colours have spread into their neighbours a little,
    so that medium clusters form where chance put a colour twice."""
    g = style_random(rng)
    for _ in range(rng.randrange(30, 90)):
        r, c = rng.randrange(10), rng.randrange(10)
        dr, dc = rng.choice(((0, 1), (1, 0), (0, -1), (-1, 0)))
        if 0 <= r + dr < 10 and 0 <= c + dc < 10:
            g[r + dr][c + dc] = g[r][c]
    return g


def style_scarce(rng):
    """Four common colours and a scarce fifth, whose few tiles get in the way."""
    weights = [3, 3, 3, 3, 1]
    rng.shuffle(weights)
    return [[rng.choices(range(5), weights=weights)[0] for _ in range(10)] for _ in range(10)]


def style_mirror(rng):
    """Left and right halves mirrored, then disturbed, so the two sides look
    alike without matching."""
    half = [[rng.randrange(5) for _ in range(5)] for _ in range(10)]
    g = [row + row[::-1] for row in half]
    for _ in range(rng.randrange(15, 30)):
        g[rng.randrange(10)][rng.randrange(10)] = rng.randrange(5)
    return g


STYLES = [style_random, style_grown, style_scarce, style_mirror]


def longest_run(rows):
    best = 0
    for line in list(rows) + [list(col) for col in zip(*rows)]:
        run = 1
        for a, b in zip(line, line[1:]):
            run = run + 1 if a == b else 1
            best = max(best, run)
    return best


def natural(rows):
    """A board with real choices: many groups, none that decides the board,
    every colour in play, no line of one colour."""
    gs = groups(to_columns(rows))
    counts = [sum(row.count(v) for row in rows) for v in range(5)]
    return (len(gs) >= 12 and max(len(g) for g in gs) <= 12 and min(counts) >= 6
            and longest_run(rows) <= 5)


CANDIDATE_SEED = 20261224
CANDIDATE_COUNT = 4000


def candidates():
    """The pool the layouts are picked from: (style name, rows), natural boards
    only, the same list on every run."""
    rng = random.Random(CANDIDATE_SEED)
    out = []
    for i in range(CANDIDATE_COUNT):
        style = STYLES[i % len(STYLES)]
        rows = style(rng)
        if natural(rows):
            out.append((style.__name__[6:], rows))
    return out


# The candidates shipped as layouts, by their index in candidates(). They were
# picked with the balance tool (tools/balance/pick_layouts.py), which plays
# every candidate with its player models: kept are boards on which care pays
# (popping the largest group clearly beats tapping any group, and looking
# ahead beats both), across all styles.
PICKED = [127, 164, 181, 289, 452, 891, 935, 951, 972, 1063, 1142, 1219, 1315, 1700, 1745, 1795, 1803, 1931, 2044, 2048, 2196, 2410, 2456, 2508, 2620, 2621, 2875, 2942, 3000]


def make_layouts():
    pool = candidates()
    layouts, reports = [], []
    for k in PICKED:
        style, rows = pool[k]
        cols = to_columns(rows)
        gscore, gleft = greedy(cols)
        info = {"moves": len(groups(cols)), "biggest": max(len(g) for g in groups(cols)),
                "greedy": gscore, "greedy_left": gleft, "best": beam(cols)}
        layouts.append(rows)
        reports.append((style, info))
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
