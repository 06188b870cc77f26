"""Draws the CPU time of every frame of the 100-tile pop benchmark, for one
or more builds: the median over the warm iterations as a line, the first
(cold) iteration as dots.

The input of each build is what the benchmark prints with every frame logged:

    GLEAMDROP_BENCH_FRAME_LOG=0 build/bench/gleamdrop_bench \\
        --benchmark_filter='BM_GameScreenBusiestFrameOfAHundredTilePop/' 2> NAME.log

    /usr/bin/python3 bench/plot_pop_frames.py OUT.png NAME=NAME.log [NAME=NAME.log ...]

Several logs of one build may be given as NAME=a.log,b.log (runs taken in
turns with the other builds); their iterations are pooled.
"""
import re
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

FRAME = re.compile(r"^frame (\d+): (\d+) us$")


def iterations(paths):
    """The iterations of the logs, each a list of frame times (us)."""
    runs = []
    for path in paths:
        current = None
        with open(path) as f:
            for line in f:
                m = FRAME.match(line.strip())
                if not m:
                    continue
                i, us = int(m.group(1)), int(m.group(2))
                if i == 0:
                    current = []
                    runs.append(current)
                if current is not None:
                    current.append(us)
    return [r for r in runs if r]


def main(out, builds):
    fig, ax = plt.subplots(figsize=(9, 4.5), dpi=100)
    for name, paths in builds:
        runs = iterations(paths)
        if not runs:
            sys.exit(f"no frames in {', '.join(paths)}")
        n = min(len(r) for r in runs)
        # Every log's first iteration is the process's first pop: cold.
        cold = [r for k, r in enumerate(runs) if k % 5 == 0]
        warm = [r for k, r in enumerate(runs) if k % 5 != 0] or runs
        median = [statistics.median(r[i] for r in warm) for i in range(n)]
        line, = ax.plot(range(n), median, linewidth=1.2,
                        label=f"{name}: median of {len(warm)} warm pops, busiest {max(median):.0f} us")
        ax.plot(range(n), [statistics.median(r[i] for r in cold) for i in range(n)], ".",
                markersize=2, color=line.get_color(), alpha=0.6,
                label=f"{name}: first pop of a process (median of {len(cold)})")
    ax.axhline(1000, color="grey", linewidth=0.8, linestyle="--")
    ax.text(2, 1010, "1 ms", fontsize=8, color="grey", va="bottom")
    ax.set_xlabel("frame after the tap (1/60 s each)")
    ax.set_ylabel("CPU time of the frame (us)")
    ax.set_title("Gleamdrop: every frame of a 100-tile pop, null renderer")
    ax.set_xlim(-4, 720)
    ax.set_ylim(0, None)
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=8, loc="upper right")
    fig.tight_layout()
    # No timestamp or version in the file: the same figures give the same bytes.
    fig.savefig(out, metadata={"Software": None})


if __name__ == "__main__":
    if len(sys.argv) < 3 or any("=" not in a for a in sys.argv[2:]):
        sys.exit("usage: plot_pop_frames.py OUT.png NAME=LOG[,LOG...] [NAME=LOG...]")
    main(sys.argv[1], [(a.split("=", 1)[0], a.split("=", 1)[1].split(",")) for a in sys.argv[2:]])
