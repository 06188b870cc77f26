"""Plays every layout candidate of tools/assets/gen_data.py with the balance
tool's player models and prints the candidates worth shipping, as the
PICKED list for gen_data.py.

    /usr/bin/python3 tools/balance/pick_layouts.py [--tool build/tools/balance/gleamdrop_balance]

A candidate is kept when care pays on it: popping the largest group first
makes clearly more than tapping any group, and looking a few moves ahead
makes clearly more than that, but not so much more that the lookahead
player would leave the others far behind; boards so rich that the simple players would
outrun the goals (the rule beyond the goal table adds 4000 a level) are
left out. From those, the candidates are taken in turn
from each style so that every style is represented.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "assets"))
import gen_data  # noqa: E402

MODELS = ["random", "largest", "lookahead", "strong"]


def play(tool, folder, models, repeats):
    out = subprocess.run([tool, "--assets", folder, "--layouts", "--games", str(repeats),
                          "--models", ",".join(models)], check=True, capture_output=True, text=True)
    rows = [line.split() for line in out.stdout.splitlines()[1:]]
    return [[float(v) for v in row[1:]] for row in rows]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", default=os.path.join(HERE, "..", "..", "build", "tools", "balance",
                                                   "gleamdrop_balance"))
    ap.add_argument("--count", type=int, default=30)
    ap.add_argument("--repeats", type=int, default=40)
    ap.add_argument("--largest-over-random", type=float, default=1.3)
    ap.add_argument("--lookahead-over-largest", type=float, default=1.1)
    ap.add_argument("--lookahead-over-largest-at-most", type=float, default=1.4)
    ap.add_argument("--largest-at-most", type=float, default=2800)
    args = ap.parse_args()

    pool = gen_data.candidates()
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "dat"))
        with open(os.path.join(folder, "dat", "ini.dat"), "w") as f:
            json.dump(gen_data.ini_dat(), f)
        with open(os.path.join(folder, "dat", "level.dat"), "w") as f:
            json.dump(gen_data.level_dat([rows for _, rows in pool]), f)
        # The random tapper needs many plays; the others are (nearly)
        # deterministic on a board.
        scores = [r + rest for r, rest in zip(play(args.tool, folder, ["random"], args.repeats),
                                              play(args.tool, folder, MODELS[1:], 1))]
    kept = {}
    for k, ((style, _), (rnd, big, look, strong)) in enumerate(zip(pool, scores)):
        if (big >= args.largest_over_random * rnd and big <= args.largest_at_most
                and args.lookahead_over_largest * big <= look
                and look <= args.lookahead_over_largest_at_most * big):
            kept.setdefault(style, []).append((k, rnd, big, look, strong))
    picked = []
    while len(picked) < args.count and any(kept.values()):
        for style in sorted(kept):
            if kept[style] and len(picked) < args.count:
                picked.append(kept[style].pop(0))
    picked.sort()
    print("# candidate  style     random  largest  lookahead  strong", file=sys.stderr)
    for k, rnd, big, look, strong in picked:
        print("# %4d  %-8s %7.0f %8.0f %10.0f %7.0f" % (k, pool[k][0], rnd, big, look, strong),
              file=sys.stderr)
    print("PICKED = %s" % [k for k, *_ in picked])


if __name__ == "__main__":
    main()
