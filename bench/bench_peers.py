#!/usr/bin/env python3
"""Gleamdrop side by side with three other tile-popping games on this machine.

Every program runs in turn, several rounds, each round in a new order, on a
private Xvfb display with software GL. For each run it takes, from outside
the process:
  first frame  ms from the start of the process to the first pixel it puts
               on the (black) screen, read from Xvfb's screen file;
  idle CPU     user + system time of the process over a quiet window, in %
               of one core, after the program was left alone;
  wake-ups/s   context switches of all its threads over the same window;
  peak RSS     VmHWM of the process at the end of the run.
Gleamdrop also reports the draw calls of the frames it drew in the window: GL
draw calls with the gl renderer; with the software one, which makes no draw
calls, the passes of its rasteriser (a batch once per damaged rectangle it
touches: that renderer keeps rectangles apart, as pixels cost it and calls
do not).

Prints medians and each figure's ratio to Gleamdrop's (menu) run.
Usage: bench_peers.py [--game build/gleamdrop] [--runs 5] [--idle 10]
                      [--renderer gl|software|auto ...] [--against other/gleamdrop] [--no-peers]
                      [--screens menu,game] [--same-board]
--renderer (may be given more than once) starts the game with --renderer=...,
each as a program of its own in the turns; without it the game picks its own.
--against runs a second build of the game (say, main's) in the same turns,
with the same renderers, for a before/after comparison; --no-peers leaves the
three peers out; --screens picks the game's rows. The board is dealt from the
wall clock, so each game-screen run deals a new one and the hint animates a
group of another size; --same-board starts the game with its wall clock
stopped (--wall-clock; frames and timers run on) so every game-screen run, of
either build, plays the same board.
"""
import argparse
import mmap
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PEER_PACKAGES = ["swell-foop", "klickety", "sgt-puzzles"]
TOOLS_PACKAGES = {"xvfb": "Xvfb", "xdotool": "xdotool", "dbus-daemon": "dbus-run-session"}
# 2026-12-24 12:00:04 UTC: a level-1 board whose hint group (8 tiles in a
# 29.6k-pixel box at 480 x 800) is of the size random boards' groups have most.
FIXED_WALL_CLOCK = "--wall-clock=1798113604"
SCREEN = (1024, 1024)
CLK_TCK = os.sysconf("SC_CLK_TCK")


def missing_packages(names):
    out = []
    for name in names:
        r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name], capture_output=True,
                           text=True)
        if "install ok installed" not in r.stdout:
            out.append(name)
    return out


def ensure_packages(names):
    need = missing_packages(names)
    if not need:
        return True
    cmd = ["apt-get", "install", "-y", "--no-install-recommends"] + need
    if os.geteuid() != 0:
        if subprocess.run(["sudo", "-n", "true"], capture_output=True).returncode != 0:
            print("bench-peers: missing packages; install them with:\n  sudo " + " ".join(cmd),
                  file=sys.stderr)
            return False
        cmd = ["sudo", "-n"] + cmd
    print("bench-peers: installing " + " ".join(need), file=sys.stderr)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL).returncode == 0


class Xvfb:
    """A private display whose screen is also a file we can read."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="gleamdrop-bench-")
        for n in range(91, 200):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists(
                    "/tmp/.X%d-lock" % n):
                self.display = ":%d" % n
                break
        self.proc = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", "%dx%dx24" % SCREEN, "-br", "-nolisten",
             "tcp", "-fbdir", self.dir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(self.dir, "Xvfb_screen0")
        # The file grows while Xvfb starts: a map of it taken earlier is short
        # and its header unwritten, and the screen then never reads as blank
        # again (every program's first frame would come at once).
        whole = SCREEN[0] * SCREEN[1] * 4
        for _ in range(500):
            if os.path.exists(path) and os.path.getsize(path) >= whole and os.path.exists(
                    "/tmp/.X11-unix/X" + self.display[1:]):
                break
            time.sleep(0.01)
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        # XWD header: header size and colour-map entries come before the pixels.
        header = int.from_bytes(self.map[0:4], "big")
        ncolors = int.from_bytes(self.map[76:80], "big")
        self.pixels = header + 12 * ncolors
        self.blank = self.snapshot()

    def wait_blank(self, timeout=5.0):
        """Waits until the last program's window has left the screen."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.snapshot() != self.blank:
            time.sleep(0.01)

    def snapshot(self):
        return self.map[self.pixels:]

    def close(self):
        self.map.close()
        self.file.close()
        self.proc.terminate()
        self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def proc_cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def proc_switches(pid):
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass  # the thread ended meanwhile
    return total


def proc_hwm_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def find_window(display, pid, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True, env=dict(os.environ, DISPLAY=display))
        ids = r.stdout.split()
        if ids:
            return ids[-1]
        time.sleep(0.05)
    return None


def descendant(pid, comm):
    """The process named comm that pid started (directly or not), or pid itself."""
    parents, names = {}, {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                head, rest = f.read().rsplit(")", 1)
            names[int(name)] = head.split("(", 1)[1]
            parents[int(name)] = int(rest.split()[1])
        except OSError:
            pass
    for child, name in names.items():
        p = child
        while p in parents and p != pid:
            p = parents[p]
        if p == pid and name == comm:
            return child
    return pid


def run_once(xvfb, prog, settle, idle):
    home = tempfile.mkdtemp(prefix="gleamdrop-bench-home-")
    env = dict(os.environ, DISPLAY=xvfb.display, HOME=home, XDG_DATA_HOME=home + "/data",
               XDG_CONFIG_HOME=home + "/config", XDG_CACHE_HOME=home + "/cache",
               LIBGL_ALWAYS_SOFTWARE="1")
    env.pop("WAYLAND_DISPLAY", None)
    xvfb.wait_blank()
    blank = xvfb.blank
    log = open(os.path.join(home, "log"), "w+")
    start = time.monotonic()
    p = subprocess.Popen(prog["cmd"], env=env, stdout=log, stderr=subprocess.STDOUT,
                         start_new_session=True)
    first = None
    while time.monotonic() - start < 15:
        if xvfb.map[xvfb.pixels:] != blank:
            first = (time.monotonic() - start) * 1000
            break
        if p.poll() is not None:
            break
        time.sleep(0.002)
    if prog.get("tap"):
        win = find_window(xvfb.display, p.pid)
        time.sleep(1.5)  # the menu is up and its buttons take touches
        if win:
            x, y = prog["tap"]
            subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"],
                           env=dict(os.environ, DISPLAY=xvfb.display))
    time.sleep(max(0.0, settle - (time.monotonic() - start)))
    result = {"first": first}
    if p.poll() is None:
        # Behind a launcher (a session bus for a desktop program), the game's own process.
        pid = descendant(p.pid, prog["measure"]) if prog.get("measure") else p.pid
        cpu0, sw0, t0 = proc_cpu_ticks(pid), proc_switches(pid), time.monotonic()
        time.sleep(idle)
        cpu1, sw1, t1 = proc_cpu_ticks(pid), proc_switches(pid), time.monotonic()
        result["cpu"] = 100.0 * (cpu1 - cpu0) / CLK_TCK / (t1 - t0)
        result["wakeups"] = (sw1 - sw0) / (t1 - t0)
        result["rss"] = proc_hwm_kib(pid) / 1024.0
    try:
        os.killpg(p.pid, signal.SIGTERM)
        p.wait(timeout=5)
    except ProcessLookupError:
        p.wait()
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.wait()
    log.seek(0)
    text = log.read()
    log.close()
    # Logged on the way out, for the frames drawn in the last seconds (the quiet window).
    m = re.findall(r"draw calls per drawn frame .*?: median (\d+), max (\d+), (\d+) frames", text)
    if m:
        result["draws"] = "%s (max %s, %s frames)" % m[-1]
    m = re.search(r"first frame drawn (\d+) ms", text)
    if m:
        result["own_first"] = float(m.group(1))
    shutil.rmtree(home, ignore_errors=True)
    return result


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default="build/gleamdrop")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle", type=float, default=10.0, help="seconds of the quiet window")
    ap.add_argument("--settle", type=float, default=4.0,
                    help="seconds after start before the quiet window")
    ap.add_argument("--against", help="another build of the game, measured in the same turns")
    ap.add_argument("--no-peers", action="store_true", help="only the game (and --against)")
    ap.add_argument("--renderer", action="append", choices=["auto", "gl", "software"],
                    help="start the game with this renderer (repeat for several)")
    ap.add_argument("--screens", default="menu,game",
                    help="the game's rows: menu, game or both (comma separated)")
    ap.add_argument("--same-board", action="store_true",
                    help="every game-screen run deals the same board (a stopped wall clock)")
    args = ap.parse_args()
    screens = set(args.screens.split(","))
    if not screens or not screens <= {"menu", "game"}:
        print("bench-peers: --screens takes menu, game or menu,game", file=sys.stderr)
        return 2

    if not ensure_packages(list(TOOLS_PACKAGES)):
        return 1
    have_peers = not args.no_peers and ensure_packages(PEER_PACKAGES)
    def game_progs(cmd, label, renderer):
        progs = []
        if "menu" in screens:
            progs.append({"name": label + ", menu", "cmd": cmd, "settle": args.settle + 6,
                          "screen": "menu", "renderer": renderer})
        if "game" in screens:
            # "New Game" on the 480 × 800 window; the hint starts 5 s after the board rests.
            board = [FIXED_WALL_CLOCK] if args.same_board else []
            progs.append({"name": label + ", game screen left alone", "cmd": cmd + board,
                          "tap": (240, 330), "settle": args.settle + 9, "screen": "game screen",
                          "renderer": renderer})
        return progs

    def build_progs(game, label):
        progs = []
        for renderer in args.renderer or [None]:
            if renderer:
                progs += game_progs([game, "--renderer=" + renderer],
                                    "%s (%s)" % (label, renderer), renderer)
            else:
                progs += game_progs([game], label, None)
        return progs

    progs = build_progs(os.path.abspath(args.game), "Gleamdrop")
    mine = list(progs)
    theirs = []
    if args.against:
        theirs = build_progs(os.path.abspath(args.against), "Gleamdrop (%s)" % args.against)
        progs += theirs
    if have_peers:
        progs += [
            {"name": "Swell Foop", "cmd": ["/usr/games/swell-foop"], "settle": args.settle},
            # A KDE program waits long for a session bus that Xvfb alone does not give.
            {"name": "Klickety", "cmd": ["dbus-run-session", "--", "/usr/games/klickety"],
             "measure": "klickety", "settle": args.settle},
            {"name": "SGT Same Game", "cmd": ["/usr/games/sgt-samegame"], "settle": args.settle},
        ]
    xvfb = Xvfb()
    results = {p["name"]: [] for p in progs}
    try:
        for r in range(args.runs):
            # A different order each round, so no program always runs first or last.
            order = progs[r % len(progs):] + progs[:r % len(progs)]
            for prog in order:
                res = run_once(xvfb, prog, prog["settle"], args.idle)
                results[prog["name"]].append(res)
                print("  round %d %-36s %s" % (r + 1, prog["name"], res), file=sys.stderr)
    finally:
        xvfb.close()

    def fig(name, key):
        return med([r.get(key) for r in results[name]])

    def cell(v, fmt):
        return fmt % v if v is not None else "–"

    print("\n%d runs each, in turns, medians\n" % args.runs)
    print("| | first frame (ms) | idle CPU (% of a core) | peak RSS (MiB) | wake-ups/s |"
          " draw calls per drawn frame | first frame, own log (ms) |")
    print("|---|---|---|---|---|---|---|")
    for p in progs:
        n = p["name"]
        draws = [r.get("draws") for r in results[n] if r.get("draws")]
        print("| %s | %s | %s | %s | %s | %s | %s |" % (
            n, cell(fig(n, "first"), "%.0f"), cell(fig(n, "cpu"), "%.2f"),
            cell(fig(n, "rss"), "%.1f"), cell(fig(n, "wakeups"), "%.1f"),
            draws[len(draws) // 2] if draws else "", cell(fig(n, "own_first"), "%.0f")))
    if any("software" in p["name"] for p in progs):
        print("\nDraw calls of the software renderer are its rasteriser's passes: a batch once"
              " per damaged rectangle it touches.")
    if args.against:
        print("\nThis build / %s, same turns\n" % args.against)
        print("| screen | idle CPU | wake-ups/s | first frame | peak RSS |")
        print("|---|---|---|---|---|")
        for m in mine:
            t = next(p for p in theirs
                     if p["screen"] == m["screen"] and p["renderer"] == m["renderer"])

            def ratio(key):
                a, b = fig(m["name"], key), fig(t["name"], key)
                return "%.2f" % (a / b) if a is not None and b else "–"

            print("| %s | %s | %s | %s | %s |" % (m["name"], ratio("cpu"), ratio("wakeups"),
                                                  ratio("first"), ratio("rss")))
    peers = [p["name"] for p in progs if not p["name"].startswith("Gleamdrop")]
    if peers:
        for base in [m["name"] for m in mine if m["screen"] == "menu"]:
            print("\nRatios, %s / peer (idle CPU and wake-ups: the difference, "
                  "since the peers sit at 0)\n" % base)
            print("| peer | first frame | peak RSS | idle CPU (points) | wake-ups/s (difference) |")
            print("|---|---|---|---|---|")
            for n in peers:
                def ratio(key):
                    a, b = fig(base, key), fig(n, key)
                    return "%.2f" % (a / b) if a is not None and b else "–"

                def diff(key, fmt):
                    a, b = fig(base, key), fig(n, key)
                    return fmt % (a - b) if a is not None and b is not None else "–"

                print("| %s | %s | %s | %s | %s |" % (
                    n, ratio("first"), ratio("rss"), diff("cpu", "%+.2f"),
                    diff("wakeups", "%+.1f")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
