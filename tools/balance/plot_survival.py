"""Draws the survival curve of the balance report: the share of games still
alive at the start of each level, one line per player model.

    /usr/bin/python3 tools/balance/plot_survival.py docs/balance/survival.csv docs/balance/survival.png
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main(src, dst):
    with open(src, newline="") as f:
        rows = list(csv.reader(f))
    names, data = rows[0][1:], rows[1:]
    levels = [int(r[0]) for r in data]
    fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
    for i, name in enumerate(names):
        share = [100.0 * float(r[i + 1]) for r in data]
        # The runs without tools are the dashed twins of their models.
        ax.plot(levels, share, label=name, linewidth=2 if "no tools" not in name else 1.2,
                linestyle="--" if "no tools" in name else "-", drawstyle="steps-post")
    ax.set_xlabel("level")
    ax.set_ylabel("games still playing (%)")
    ax.set_title("Gleamdrop: share of games alive at the start of each level")
    ax.set_xlim(1, max(levels))
    ax.set_ylim(0, 102)
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    # No timestamp or version in the file: the same figures give the same bytes.
    fig.savefig(dst, metadata={"Software": None})


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: plot_survival.py survival.csv survival.png")
    main(sys.argv[1], sys.argv[2])
