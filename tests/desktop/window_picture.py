#!/usr/bin/env python3
"""The desktop game's real window under a virtual display: resized wide and
tall, switched to full screen with F11 and back, the picture keeps its shape
and its tiles stay square; a click reaches the button under it through the
letterbox; the window opens again where it was left.

Reads the screen from Xvfb's frame-buffer file (XWD format), drives the
window with xdotool. Usage: window_picture.py path/to/gleamdrop [gl|software]
(the renderer the game is started with; the game's own choice without one)
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1280, 1024
DESIGN_W, DESIGN_H = 480, 800


class Mismatch(Exception):
    pass


def fail(msg):
    raise Mismatch(msg)


class Screen:
    """The Xvfb screen as an XWD file that the server keeps up to date."""

    def __init__(self, path):
        self.path = path

    def grab(self):
        with open(self.path, "rb") as f:
            data = f.read()
        (header_size, _version, _format, depth, width, height, _xoff, _byte_order, _unit,
         _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
         blue_mask, _bits_rgb, _colormap_entries, ncolors, _ww, _wh, _wx, _wy,
         _border) = struct.unpack(">25I", data[:100])
        if bits_per_pixel != 32:
            fail("unexpected frame buffer depth %d" % bits_per_pixel)
        start = header_size + ncolors * 12
        self.width, self.height, self.stride = width, height, bytes_per_line
        self.pixels = data[start:start + bytes_per_line * height]
        return self

    def rgb(self, x, y):
        i = y * self.stride + x * 4
        b, g, r = self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]  # little-endian BGRX
        return r, g, b


def edge(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2])) > 60


def lit(c):
    return max(c) > 12


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=20).stdout


def geometry(wid):
    """The window's own area on the screen (without the frame around it)."""
    out = subprocess.run(["xwininfo", "-id", wid], check=True, capture_output=True, text=True,
                         timeout=20).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def wait_until(cond, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def picture_box(screen, win):
    """The lit part of the window: the picture inside its black bars."""
    x0, y0, w, h = win
    xs = [x for x in range(x0, x0 + w) if lit(screen.rgb(x, y0 + h // 2))]
    ys = [y for y in range(y0, y0 + h) if lit(screen.rgb(x0 + w // 2, y))]
    if not xs or not ys:
        fail("nothing drawn in the window %s" % (win,))
    return xs[0], ys[0], xs[-1] - xs[0] + 1, ys[-1] - ys[0] + 1


def busy_run(counts, least, gap=6):
    """The longest stretch of entries of at least `least`, bridging quiet
    stretches of up to `gap` entries (the lines where tiles meet): (start, length)."""
    best = (0, 0)
    start = last = None
    for i, n in enumerate(counts):
        if n < least:
            continue
        if last is None or i - last > gap + 1:
            start = i
        last = i
        if last - start + 1 > best[1]:
            best = (start, last - start + 1)
    return best


def board_box(screen, pic):
    """The block of tiles in the lower part of the picture. Lines through
    the board cross many colour edges (tile borders, their symbols); the sky
    around it is a smooth gradient with a few single-pixel stars, and a gap
    of sky separates the board from the display above it."""
    px, py, pw, ph = pic
    y_from = py + ph // 4
    grid = [[screen.rgb(x, y) for x in range(px, px + pw)] for y in range(y_from, py + ph)]
    busy = [[edge(row[x], row[x + 1]) or (r + 1 < len(grid) and edge(row[x], grid[r + 1][x]))
             for x in range(pw - 1)] for r, row in enumerate(grid)]
    gap = max(6, ph // 40)
    top, height = busy_run([sum(b) for b in busy], 4, gap)
    cols = [sum(busy[r][x] for r in range(top, top + height)) for x in range(pw - 1)]
    left, width = busy_run(cols, 4, gap)
    if height < 20 or width < 20:
        fail("no board of tiles in the picture %s" % (pic,))
    return px + left, y_from + top, width + 1, height + 1


def check_shape(screen, wid, label, in_game, seconds=4.0):
    """check_once until it holds: a resized window takes a few frames to be
    drawn anew (and the window manager a moment to settle it)."""
    end = time.time() + seconds
    while True:
        try:
            return check_once(screen, wid, label, in_game)
        except Mismatch:
            if time.time() > end:
                raise
            time.sleep(0.2)


def check_once(screen, wid, label, in_game):
    win = geometry(wid)
    pic = picture_box(screen.grab(), win)
    aspect = pic[2] / pic[3]
    print("%s: window %dx%d at %d,%d, picture %dx%d at %d,%d in it (aspect %.3f)" %
          (label, win[2], win[3], win[0], win[1], pic[2], pic[3], pic[0] - win[0], pic[1] - win[1],
           aspect))
    if abs(aspect - DESIGN_W / DESIGN_H) > 0.01:
        fail("%s: the picture is %dx%d, not of the design's shape" % (label, pic[2], pic[3]))
    # Centred, and as large as the window allows.
    if abs((pic[0] - win[0]) * 2 + pic[2] - win[2]) > 2 or abs((pic[1] - win[1]) * 2 + pic[3] - win[3]) > 2:
        fail("%s: the picture is not centred" % label)
    if pic[2] < win[2] - 2 and pic[3] < win[3] - 2:
        fail("%s: the picture could be larger" % label)
    if in_game:
        board = board_box(screen, pic)
        ratio = board[2] / board[3]
        print("%s: board %dx%d (ten tiles by ten: %.3f)" % (label, board[2], board[3], ratio))
        if abs(ratio - 1.0) > 0.04:
            fail("%s: the tiles are not square (board %dx%d)" % (label, board[2], board[3]))
    return win, pic


def design_to_screen(pic, x, y):
    return pic[0] + round(x * pic[2] / DESIGN_W), pic[1] + round((DESIGN_H - y) * pic[3] / DESIGN_H)


def start_game(game, env, screen):
    proc = subprocess.Popen(game, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    wid = xdo("search", "--sync", "--onlyvisible", "--name", "^Gleamdrop$").split()[0]
    time.sleep(1.5)  # the menu pops in
    return proc, wid


def stop_game(proc):
    proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit: the game saves and closes
    try:
        out, _ = proc.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the game did not close")
    return out.decode(errors="replace")


def main():
    if len(sys.argv) not in (2, 3):
        fail("usage: window_picture.py path/to/gleamdrop [gl|software]")
    game = [os.path.abspath(sys.argv[1])] + ["--renderer=" + a for a in sys.argv[2:]]
    for tool in ("Xvfb", "xdotool", "xwininfo", "openbox"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    tmp = tempfile.mkdtemp(prefix="gleamdrop-window-")
    # Xvfb picks a free display itself and writes its number to the pipe, so
    # test runs side by side never meet on one display.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "%dx%dx24" % (SCREEN_W, SCREEN_H), "-fbdir", tmp, "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number.isdigit():
        fail("the virtual display did not start")
    display = int(number)
    proc = wm = None
    try:
        os.environ["DISPLAY"] = ":%d" % display  # for xdotool too
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"), SDL_AUDIODRIVER="dummy")
        fb = os.path.join(tmp, "Xvfb_screen0")
        wait_until(lambda: os.path.exists(fb), 10, "the virtual display")
        screen = Screen(fb)
        # A window manager, as on a desktop: full screen is its business.
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        time.sleep(1)
        proc, wid = start_game(game, env, screen)

        _, pic = check_shape(screen, wid, "as opened", False)
        # A click on the new-game button through the letterbox starts a game.
        xdo("windowsize", "--sync", wid, "1000", "600")
        time.sleep(0.5)
        _, pic = check_shape(screen, wid, "wide", False)
        bx, by = design_to_screen(pic, 240, 470)
        xdo("mousemove", "--sync", str(bx), str(by))
        xdo("click", "1")
        time.sleep(4.5)  # the level's words, then the board fills
        check_shape(screen, wid, "wide, in a game", True)
        xdo("windowmove", "--sync", wid, "10", "10")
        xdo("windowsize", "--sync", wid, "500", "1000")
        time.sleep(0.5)
        check_shape(screen, wid, "tall, in a game", True)
        xdo("windowfocus", "--sync", wid)
        xdo("key", "F11")
        wait_until(lambda: geometry(wid)[2:] == (SCREEN_W, SCREEN_H), 5, "full screen")
        time.sleep(0.5)
        check_shape(screen, wid, "full screen", True)
        xdo("key", "alt+Return")
        wait_until(lambda: geometry(wid)[2:] != (SCREEN_W, SCREEN_H), 5, "a window again")
        xdo("windowsize", "--sync", wid, "420", "700")
        xdo("windowmove", "--sync", wid, "150", "120")
        time.sleep(0.5)
        left = geometry(wid)
        stop_game(proc)

        # Opened again: where it was left, the same size.
        proc, wid = start_game(game, env, screen)
        again = geometry(wid)
        print("left at %s, opened again at %s" % (left, again))
        # The same size; the same place, give or take the frame the window
        # manager draws around it.
        if again[2:] != left[2:] or abs(again[0] - left[0]) > 40 or abs(again[1] - left[1]) > 40:
            fail("the window did not open where it was left: %s, not %s" % (again, left))
        check_shape(screen, wid, "opened again", False)
        stop_game(proc)
        proc = None
        print("PASS")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        if wm and wm.poll() is None:
            wm.terminate()
        xvfb.terminate()
        xvfb.wait(timeout=10)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Mismatch as e:
        print("FAIL: %s" % e)
        sys.exit(1)
