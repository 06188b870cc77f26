#!/usr/bin/env python3
"""The desktop game's command line: --help lists the options and exits 0; a
bad --renderer or GLEAMDROP_RENDERER is refused with a message naming it and
exit code 2, before any window; the option wins over the variable; a
--wall-clock that is not whole seconds is refused the same way.

Without a display a game that got past its options cannot open its window
and exits 1, which tells it apart from a refusal (2).
Usage: command_line.py path/to/gleamdrop
"""
import os
import subprocess
import sys
import tempfile

CASES = [
    # (arguments, GLEAMDROP_RENDERER or None, exit code, text the output must hold)
    (["--help"], None, 0, "--renderer=auto|gl|software"),
    (["-h"], "nonsense", 0, "GLEAMDROP_RENDERER"),
    (["--renderer=vulkan"], None, 2, 'unknown renderer "vulkan" in --renderer'),
    (["--renderer="], None, 2, 'unknown renderer "" in --renderer'),
    (["--renderer=GL"], None, 2, 'unknown renderer "GL" in --renderer'),
    ([], "soft", 2, 'unknown renderer "soft" in GLEAMDROP_RENDERER'),
    (["--renderer=software"], "soft", 1, "needs a display"),
    ([], "", 1, "needs a display"),
    (["--frobnicate"], None, 2, "usage:"),
    (["--wall-clock=1798113604"], None, 1, "needs a display"),
    (["--wall-clock=12x"], None, 2, "usage:"),
    (["--wall-clock="], None, 2, "usage:"),
]


def main():
    if len(sys.argv) != 2:
        print("usage: command_line.py path/to/gleamdrop")
        return 2
    game = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="gleamdrop-cli-") as home:
        for args, renderer, code, text in CASES:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "GLEAMDROP_RENDERER")}
            env.update(XDG_DATA_HOME=home, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11")
            if renderer is not None:
                env["GLEAMDROP_RENDERER"] = renderer
            r = subprocess.run([game] + args, env=env, capture_output=True, text=True, timeout=30)
            out = r.stdout + r.stderr
            label = "%s with GLEAMDROP_RENDERER=%r" % (" ".join(args) or "(no options)", renderer)
            if r.returncode != code or text not in out:
                failures.append("%s: exit %d, want %d with %r in:\n%s" % (
                    label, r.returncode, code, text, out))
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
