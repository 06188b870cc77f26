"""Sounds: the looping tune (music/music.ogg and music/music.mp3, the same
piece) and the effects, synthesised here in plain Python and encoded with
the packaged encoders (oggenc with a fixed stream serial, lame), so that a
second run gives the same bytes.

The palette is soft and bright: bell and music-box tones (sines with a few
decaying partials), airy pads, gentle noise for the fireworks.
"""
import math
import os
import random
import subprocess
import tempfile
import wave
from array import array

from common import asset_path

RATE = 44100
TWO_PI = 2 * math.pi
OGG_SERIAL = "20261223"


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def buf(seconds):
    return array("f", bytes(4 * int(seconds * RATE)))


def add_tone(out, start, freq, dur, amp, partials=((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05)),
             attack=0.004, decay=3.0, pan=None, wrap=False, vibrato=0.0):
    """A bell-like tone: partials with exponential decay, a short attack.
    With wrap=True, the tail past the buffer's end is added at its start,
    which is how the loop stays seamless."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    L = len(out)
    incs = [(TWO_PI * freq * m / RATE, a, 1.0 + 0.6 * (m - 1), freq * m * vibrato / 5.0)
            for m, a in partials]
    norm = amp / sum(a for _, a in partials)
    for i in range(n):
        j = s0 + i
        if j >= L:
            if not wrap:
                break
            j -= L
        t = i / RATE
        env = (t / attack if t < attack else 1.0) * math.exp(-decay * t)
        if env < 1e-4 and t > attack:
            break
        v = 0.0
        # vibrato as a small phase wobble: the pitch swings by about
        # +-vibrato of the note, five times a second
        wob = math.sin(TWO_PI * 5.0 * t) if vibrato else 0.0
        for inc, a, dk, beta in incs:
            v += a * math.exp(-(dk - 1.0) * decay * t) * math.sin(inc * i + beta * wob)
        out[j] += v * env * norm


def add_pad(out, start, freqs, dur, amp, wrap=True, attack=0.6, release=0.8, detune=0.003):
    """A soft pad: two slightly detuned sines per note with a slow swell."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    L = len(out)
    oscs = []
    for f in freqs:
        for d in (1 - detune, 1 + detune):
            oscs.append(TWO_PI * f * d / RATE)
    norm = amp / len(oscs)
    for i in range(n + int(release * RATE)):
        j = s0 + i
        if j >= L:
            if not wrap:
                break
            j -= L
        t = i / RATE
        if t < attack:
            env = 0.5 - 0.5 * math.cos(math.pi * t / attack)
        elif i < n:
            env = 1.0
        else:
            env = max(0.0, 1.0 - (i - n) / (release * RATE))
        v = 0.0
        for inc in oscs:
            v += math.sin(inc * i)
        out[j] += v * env * norm


def add_noise_burst(out, start, dur, amp, rng, cutoff=0.2, decay=4.0, crackle=0):
    """Filtered noise with a decaying envelope, optionally with crackles."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    y = 0.0
    for i in range(n):
        j = s0 + i
        if j >= len(out):
            break
        t = i / RATE
        y += cutoff * (rng.uniform(-1, 1) - y)
        out[j] += y * amp * math.exp(-decay * t) * min(1.0, t / 0.003)
    for _ in range(crackle):
        t0 = start + rng.uniform(0.15, dur * 0.8)
        a = amp * rng.uniform(0.3, 0.8) * math.exp(-decay * 0.5 * (t0 - start))
        j0 = int(t0 * RATE)
        for i in range(int(0.006 * RATE)):
            if j0 + i < len(out):
                out[j0 + i] += a * rng.uniform(-1, 1) * (1 - i / (0.006 * RATE))


def add_sweep(out, start, f0, f1, dur, amp, shape=1.0):
    """A sine gliding from f0 to f1 with a smooth bump envelope (pops, blips)."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    ph = 0.0
    for i in range(n):
        j = s0 + i
        if j >= len(out):
            break
        x = i / n
        f = f0 + (f1 - f0) * x ** shape
        ph += TWO_PI * f / RATE
        env = math.sin(math.pi * x) ** 1.5
        out[j] += amp * env * math.sin(ph)


def lowpass(x, a, circular=False):
    y = 0.0
    if circular:
        # start from the state the end of the buffer leaves, for loops
        for i in range(len(x) - 4000, len(x)):
            y += a * (x[i] - y)
    for i in range(len(x)):
        y += a * (x[i] - y)
        x[i] = y
    return x


def echo(x, delay, gain, taps=3):
    d = int(delay * RATE)
    for k in range(1, taps + 1):
        g = gain ** k
        for i in range(len(x) - 1, d * k - 1, -1):
            x[i] += x[i - d * k] * g
    return x


def normalise(x, peak=0.8):
    m = max(max(x), -min(x)) or 1.0
    g = peak / m
    for i in range(len(x)):
        x[i] *= g
    return x


def fade_out(x, seconds):
    n = int(seconds * RATE)
    L = len(x)
    for i in range(n):
        x[L - n + i] *= 1 - i / n


def to_wav(path, channels):
    frames = array("h")
    if len(channels) == 1:
        for v in channels[0]:
            frames.append(max(-32767, min(32767, int(round(v * 32767)))))
    else:
        for l, r in zip(*channels):
            frames.append(max(-32767, min(32767, int(round(l * 32767)))))
            frames.append(max(-32767, min(32767, int(round(r * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


def encode(channels, rel, quality=3, mp3_kbps=64):
    dst = asset_path(rel)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        to_wav(wav, channels)
        if rel.endswith(".ogg"):
            subprocess.run(["oggenc", "--quiet", "-q", str(quality), "-s", OGG_SERIAL, "-o", dst, wav], check=True)
        else:
            subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(mp3_kbps), "--cbr",
                            "-m", "m" if len(channels) == 1 else "j", wav, dst], check=True)


# ---------------------------------------------------------------- music

BPM = 80
BEAT = 60.0 / BPM
BARS = 8
# C major, a calm I - vi - IV - V walk twice, the second time ending on V
# to lead back into the top of the loop.
CHORDS = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [59, 62, 67]),
          (48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [59, 62, 67])]
# Melody per bar as (beat, midi note, length in beats); a music-box line over the chords.
MELODY = [
    [(0, 76, 1), (1, 79, 1), (2, 76, 0.5), (2.5, 74, 0.5), (3, 72, 1)],
    [(0, 72, 1), (1, 76, 1), (2, 74, 1.5), (3.5, 72, 0.5)],
    [(0, 69, 1), (1, 72, 1), (2, 77, 1), (3, 76, 0.5), (3.5, 74, 0.5)],
    [(0, 74, 1.5), (1.5, 71, 0.5), (2, 67, 1), (3, 71, 1)],
    [(0, 76, 1), (1, 79, 1), (2, 84, 1), (3, 83, 0.5), (3.5, 81, 0.5)],
    [(0, 79, 1), (1, 76, 1), (2, 81, 1), (3, 79, 1)],
    [(0, 77, 1), (1, 76, 0.5), (1.5, 74, 0.5), (2, 72, 1), (3, 69, 1)],
    [(0, 71, 1), (1, 74, 1), (2, 79, 1.5), (3.5, 74, 0.5)],
]


def music():
    length = BARS * 4 * BEAT
    left, right = buf(length), buf(length)
    box = ((1, 1.0), (2, 0.28), (3, 0.1), (5.4, 0.06))
    for bar, (bass, chord) in enumerate(CHORDS):
        t0 = bar * 4 * BEAT
        freqs = [midi(n) for n in chord]
        add_pad(left, t0, freqs, 4 * BEAT - 0.2, 0.11, detune=0.004)
        add_pad(right, t0, [f * 1.0015 for f in freqs], 4 * BEAT - 0.2, 0.11, detune=0.003)
        for beat in (0, 2):
            for ch in (left, right):
                add_tone(ch, t0 + beat * BEAT, midi(bass), 2 * BEAT, 0.16, partials=((1, 1.0), (2, 0.2)),
                         attack=0.02, decay=1.6, wrap=True)
        # a soft arpeggio in eighths, alternating sides
        arp = chord + [chord[1] + 12]
        for k in range(8):
            n = arp[[0, 1, 2, 3, 2, 1, 2, 3][k]] + 12
            ch = left if k % 2 == 0 else right
            add_tone(ch, t0 + k * BEAT / 2, midi(n), 1.2, 0.05, partials=box, decay=4.0, wrap=True)
        for beat, note, length_beats in MELODY[bar]:
            for ch, g in ((left, 0.2), (right, 0.17)):
                add_tone(ch, t0 + beat * BEAT + (0.0 if ch is left else 0.012), midi(note),
                         max(1.5, length_beats * BEAT + 1.0), g, partials=box, decay=2.2, wrap=True,
                         vibrato=0.0015)
    for ch in (left, right):
        lowpass(ch, 0.55, circular=True)
    # a short stereo echo, wrapped around the loop point like the notes
    for a, b in ((left, right), (right, left)):
        d = int(BEAT * 0.75 * RATE)
        tmp = array("f", a)
        for i in range(len(b)):
            b[i] += tmp[i - d] * 0.18
    peak = max(max(left), -min(left), max(right), -min(right))
    for ch in (left, right):
        for i in range(len(ch)):
            ch[i] *= 0.7 / peak
    encode([left, right], "music/music.ogg", quality=3)
    encode([left, right], "music/music.mp3", mp3_kbps=96)


# -------------------------------------------------------------- effects

def fx(name, seconds, build, peak=0.7, tail=0.05):
    x = buf(seconds)
    build(x)
    fade_out(x, tail)
    normalise(x, peak)
    encode([x], name)


def fx_pop(x):
    add_sweep(x, 0.0, 420, 1100, 0.09, 1.0, shape=0.6)
    add_tone(x, 0.02, 1320, 0.12, 0.3, decay=30)


def fx_click(x):
    add_tone(x, 0.0, 1760, 0.06, 1.0, partials=((1, 1.0), (2.7, 0.3)), attack=0.001, decay=60)
    add_tone(x, 0.0, 880, 0.05, 0.4, attack=0.001, decay=70)


def fx_glimmer(x):
    notes = [96, 91, 88, 84, 79]
    for i, n in enumerate(notes):
        add_tone(x, i * 0.045, midi(n), 0.5, 0.5 - i * 0.05, decay=7.0)
    add_noise_burst(x, 0.0, 0.25, 0.05, random.Random(3), cutoff=0.6, decay=14)
    echo(x, 0.07, 0.3, 2)


def fx_combo(level):
    def build(x):
        steps = {1: [72, 76, 79, 84], 2: [72, 76, 79, 84, 88], 3: [72, 76, 79, 84, 88, 91, 96]}[level]
        gap = 0.07
        for i, n in enumerate(steps):
            add_tone(x, i * gap, midi(n), 0.8, 0.5, decay=4.5)
            add_tone(x, i * gap, midi(n + 12), 0.5, 0.15, decay=8)
        end = len(steps) * gap
        chord = [steps[-1] - 12, steps[-1] - 8, steps[-1] - 5, steps[-1]]
        for n in chord:
            add_tone(x, end, midi(n), 1.0, 0.3, decay=3.0)
        echo(x, 0.11, 0.25, 2)
    return build


def fx_readygo(x):
    add_tone(x, 0.0, midi(79), 0.5, 0.6, decay=5)
    add_tone(x, 0.0, midi(67), 0.5, 0.3, decay=5)
    for n in (84, 88, 91):
        add_tone(x, 0.45, midi(n), 0.9, 0.45, decay=3.5)
    add_sweep(x, 0.4, 500, 1500, 0.12, 0.2)


def fx_logo(x):
    for i, n in enumerate((72, 79, 84, 88, 91, 96)):
        add_tone(x, i * 0.09, midi(n), 1.2, 0.4, decay=3.0)
    add_pad(x, 0.0, [midi(60), midi(67), midi(76)], 1.0, 0.35, wrap=False, attack=0.2, release=0.8)
    echo(x, 0.13, 0.3, 3)


def fx_start(x):
    add_noise_burst(x, 0.0, 0.35, 0.25, random.Random(9), cutoff=0.08, decay=7)
    add_sweep(x, 0.0, 300, 900, 0.25, 0.35, shape=1.5)
    for n in (79, 84, 88):
        add_tone(x, 0.18, midi(n), 0.8, 0.35, decay=4)


def fx_firework(seed, pitch):
    def build(x):
        rng = random.Random(seed)
        # the rising whistle, the bang, the sparkling crackle
        add_sweep(x, 0.0, 700 * pitch, 1500 * pitch, 0.35, 0.12, shape=1.2)
        add_noise_burst(x, 0.35, 1.1, 0.9, rng, cutoff=0.12, decay=5.0, crackle=26)
        add_tone(x, 0.35, 70 * pitch, 0.6, 0.5, partials=((1, 1.0),), attack=0.003, decay=9)
        for i in range(6):
            add_tone(x, 0.45 + i * 0.09 + rng.uniform(0, 0.04), midi(rng.choice((88, 91, 93, 96, 100))), 0.4, 0.1, decay=9)
    return build


def main():
    fx("music/pop.ogg", 0.2, fx_pop)
    fx("music/click.mp3", 0.1, fx_click, peak=0.5)
    fx("music/glimmerfall.mp3", 0.7, fx_glimmer, peak=0.6)
    for level in (1, 2, 3):
        fx("music/combo_%d.ogg" % level, 1.4 + 0.2 * level, fx_combo(level))
    fx("music/readygo.ogg", 1.4, fx_readygo)
    fx("music/logo.mp3", 1.9, fx_logo, peak=0.6)
    fx("music/button_start.mp3", 1.0, fx_start)
    for i, (seed, pitch) in enumerate(((11, 1.0), (23, 0.85), (37, 1.15)), 1):
        fx("music/fireworks_%02d.mp3" % i, 1.6, fx_firework(seed, pitch), peak=0.65)
    music()


if __name__ == "__main__":
    main()
