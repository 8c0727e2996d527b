#!/usr/bin/env python3
"""Makes the program's three cues: open.wav, taskstart.wav and click.wav.

Run from anywhere: python3 assets/sounds/make_cues.py. The output is deterministic (no randomness),
so running it again gives the same bytes. Each cue has a fixed format, length and file size; the
sizes are reached with ordinary RIFF chunks (the pad byte of an odd data chunk, a `fact` chunk, a
LIST/INFO chunk naming the software) and checked before a file is written.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SOFTWARE = b"Vesperon make_cues.py"


def chunk(tag, payload):
    """A RIFF chunk: tag, size, payload and the pad byte an odd payload needs."""
    pad = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + pad


def fmt_chunk(rate, bits):
    block = bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits))


def info_chunk(name):
    """LIST/INFO with the cue's name (INAM) and the software that made it (ISFT); strings end in NUL."""
    return chunk(b"LIST", b"INFO" + chunk(b"INAM", name + b"\0") + chunk(b"ISFT", SOFTWARE + b"\0"))


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def envelope(t, attack, decay):
    """A soft start over `attack` seconds, then an exponential fall with time constant `decay`."""
    rise = 0.5 - 0.5 * math.cos(math.pi * min(t / attack, 1.0))
    return rise * math.exp(-max(t - attack, 0.0) / decay)


def bell(t, freq, attack, decay):
    """A sine with a little of its octave and twelfth: a soft bell."""
    if t < 0:
        return 0.0
    w = 2 * math.pi * freq * t
    tone = math.sin(w) + 0.25 * math.sin(2 * w) * math.exp(-t / (decay * 0.5)) + 0.08 * math.sin(3 * w)
    return envelope(t, attack, decay) * tone / 1.33


def fade_out(i, count, length):
    """Brings the last `length` samples to silence so no cue ends in a click."""
    left = count - 1 - i
    return 1.0 if left >= length else 0.5 - 0.5 * math.cos(math.pi * left / length)


def pcm8(values):
    return bytes(max(1, min(255, 128 + round(127 * v))) for v in values)


def pcm16(values):
    return b"".join(struct.pack("<h", max(-32767, min(32767, round(32767 * v)))) for v in values)


def open_cue():
    """Two quick rising notes (A5, E6): something opens."""
    rate, count = 22050, 4688
    values = []
    for i in range(count):
        t = i / rate
        v = 0.55 * bell(t, 880.0, 0.004, 0.05) + 0.5 * bell(t - 0.06, 1318.5, 0.004, 0.06)
        values.append(v * fade_out(i, count, 220))
    data = pcm8(values)
    return riff(fmt_chunk(rate, 8), chunk(b"data", data))


def task_start_cue():
    """A rising major arpeggio (C5, E5, G5, C6) that rings out: the task is set."""
    rate, count = 8000, 6001
    notes = [(0.00, 523.25), (0.09, 659.25), (0.18, 783.99), (0.27, 1046.5)]
    values = []
    for i in range(count):
        t = i / rate
        v = sum(0.42 * bell(t - start, freq, 0.006, 0.16) for start, freq in notes)
        values.append(v * fade_out(i, count, 400))
    data = pcm8(values)
    return riff(fmt_chunk(rate, 8), info_chunk(b"Task start"), chunk(b"data", data))


def click_cue():
    """A short, dry tick: two high partials that die within a few milliseconds."""
    rate, count = 22050, 297
    values = []
    for i in range(count):
        t = i / rate
        env = envelope(t, 0.0004, 0.0025)
        v = env * (0.45 * math.sin(2 * math.pi * 2200 * t) + 0.25 * math.sin(2 * math.pi * 3700 * t + 1.0))
        values.append(v * fade_out(i, count, 40))
    data = pcm16(values)
    return riff(fmt_chunk(rate, 16), chunk(b"fact", struct.pack("<I", count)), chunk(b"data", data))


def main():
    cues = [("open.wav", open_cue(), 4732), ("taskstart.wav", task_start_cue(), 6108), ("click.wav", click_cue(), 650)]
    for name, data, size in cues:
        if len(data) != size:
            raise SystemExit(f"{name}: {len(data)} bytes, expected {size}")
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
