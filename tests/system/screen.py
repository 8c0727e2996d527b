#!/usr/bin/python3
"""Reads what a desktop drew, from a screenshot (any picture ImageMagick's convert reads).

  screen.py icon SHOT [X Y W H]     finds the program's tray icon (the still or the lit one) as the
                                     host drew it, in that part of the picture (default: all of it);
                                     prints "x y width height kind" (kind: still or lit) of the
                                     largest, exits 1 when there is none
  screen.py rows SHOT X Y W H       the rows of text in that part (a menu): one line per row,
                                     "centre-y height on|off", off for text drawn faint (greyed out);
                                     a separator line is not a row
  screen.py last-word SHOT X Y W H  the centre "x y" of the rightmost word drawn in that part (a
                                     button at the end of a row); exits 1 when nothing is drawn
  screen.py colour SHOT X Y         prints the colour at that point as rrggbb

Every failure (no such file, a picture convert cannot read) exits 2 with the reason on stderr.
"""
import subprocess
import sys

import commands  # tests/system/commands.py, beside this file

# The icons' colours (assets/make-pictures.sh) are warm: brown, orange, amber and cream. A host draws
# one of our pictures at its own size, blending them a little; a panel is grey, black, white or blue.
WARM_HUE = (12, 50)  # degrees
WARM_SATURATION = 0.12  # the lit icon's rim is a pale cream
WARM_VALUE = 0.2  # the lit icon's rim is a dark brown
# The lit icon is an amber square: most of it is bright and saturated; the still one is a dark
# square where only the sign and the rim are bright.
LIT_SHARE = 0.45


def fail(message):
    print(f'screen.py: {message}', file=sys.stderr)
    sys.exit(2)


def load(path, box=None):
    """(width, height, rows of (r, g, b)) of the picture, or of the box x, y, w, h of it."""
    args = ['convert', path]
    if box:
        x, y, w, h = box
        args += ['-crop', f'{w}x{h}+{x}+{y}', '+repage']
    try:
        out = subprocess.run(args + ['-depth', '8', 'ppm:-'], capture_output=True, check=True,
                             timeout=60).stdout
    except (OSError, subprocess.SubprocessError) as e:
        fail(f'convert could not read {path}: {e}')
    # P6 header: magic, width, height, maxval, each followed by white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while out[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not out[pos:pos + 1].isspace():
            pos += 1
        fields.append(out[start:pos])
    pos += 1
    if fields[0] != b'P6':
        fail(f'convert gave no PPM for {path}')
    width, height = int(fields[1]), int(fields[2])
    data = out[pos:]
    rows = []
    for y in range(height):
        line = data[y * width * 3:(y + 1) * width * 3]
        rows.append([tuple(line[i:i + 3]) for i in range(0, len(line), 3)])
    return width, height, rows


def hsv(pixel):
    """(hue in degrees, saturation, value), each of 0-255 channels."""
    r, g, b = (c / 255 for c in pixel)
    high, low = max(r, g, b), min(r, g, b)
    if high == low:
        return 0.0, 0.0, high
    span = high - low
    if high == r:
        hue = 60 * (((g - b) / span) % 6)
    elif high == g:
        hue = 60 * ((b - r) / span + 2)
    else:
        hue = 60 * ((r - g) / span + 4)
    return hue, span / high, high


def warm(pixel):
    hue, saturation, value = hsv(pixel)
    return WARM_HUE[0] <= hue <= WARM_HUE[1] and saturation >= WARM_SATURATION and value >= WARM_VALUE


def bright(pixel):
    _, saturation, value = hsv(pixel)
    return warm(pixel) and saturation >= 0.6 and value >= 0.8


def groups(points, gap=4):
    """Points split into groups whose bounding boxes lie more than gap pixels apart."""
    boxes = []
    for x, y, kind in points:
        for box in boxes:
            if box[0] - gap <= x <= box[2] + gap and box[1] - gap <= y <= box[3] + gap:
                box[0], box[1] = min(box[0], x), min(box[1], y)
                box[2], box[3] = max(box[2], x), max(box[3], y)
                box[4][kind] = box[4].get(kind, 0) + 1
                break
        else:
            boxes.append([x, y, x, y, {kind: 1}])
    # Boxes that grew into each other are one.
    merged = True
    while merged:
        merged = False
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                if a[0] - gap <= b[2] and b[0] - gap <= a[2] and a[1] - gap <= b[3] and b[1] - gap <= a[3]:
                    a[0], a[1], a[2], a[3] = min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])
                    for k, n in b[4].items():
                        a[4][k] = a[4].get(k, 0) + n
                    boxes.remove(b)
                    merged = True
                    break
            if merged:
                break
    return boxes


def cmd_icon(path, *box):
    box = tuple(int(v) for v in box) if box else None
    _, _, rows = load(path, box)
    points = [(x, y, 'warm') for y, row in enumerate(rows) for x, pixel in enumerate(row) if warm(pixel)]
    # An icon is square and at least 10 pixels a side.
    found = []
    for x0, y0, x1, y1, _ in groups(points):
        w, h = x1 - x0 + 1, y1 - y0 + 1
        if min(w, h) >= 10 and abs(w - h) <= 2:
            lit = sum(bright(rows[y][x]) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))
            found.append((w * h, x0, y0, w, h, 'lit' if lit >= LIT_SHARE * w * h else 'still'))
    if not found:
        print('screen.py: no icon of ours in the picture', file=sys.stderr)
        sys.exit(1)
    _, x, y, w, h, kind = max(found)
    ox, oy = (box[0], box[1]) if box else (0, 0)
    print(x + ox, y + oy, w, h, kind)


def luminance(pixel):
    r, g, b = pixel
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def cmd_rows(path, x, y, w, h):
    x, y, w, h = int(x), int(y), int(w), int(h)
    # The menu's frame lines at its sides would join every row into one: left out.
    _, _, rows = load(path, (x + 4, y, max(1, w - 8), h))
    # The menu's ground is its most common shade; ink is what differs from it clearly.
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    ground = luminance(max(counts, key=counts.get))
    contrast = []
    for row in rows:
        inked = [abs(luminance(p) - ground) for p in row if abs(luminance(p) - ground) > 40]
        # A separator is a line across most of the width; text is short runs of ink.
        contrast.append(max(inked) if inked and len(inked) < 0.7 * len(row) else 0)
    start = None
    for i, c in enumerate(contrast + [0]):
        if c and start is None:
            start = i
        elif not c and start is not None:
            height = i - start
            if height >= 5:
                strongest = max(contrast[start:i])
                print(y + (start + i - 1) // 2, height, 'on' if strongest >= 110 else 'off')
            start = None


def cmd_last_word(path, x, y, w, h):
    x, y, w, h = int(x), int(y), int(w), int(h)
    _, _, rows = load(path, (x, y, w, h))
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    ground = luminance(max(counts, key=counts.get))
    inked = [i for i in range(w) if any(abs(luminance(row[i]) - ground) > 60 for row in rows)]
    if not inked:
        print('screen.py: nothing drawn there', file=sys.stderr)
        sys.exit(1)
    # Letters of a word lie a few pixels apart; words and a button's frame lines further off. The
    # word is the rightmost run at least 10 pixels wide.
    runs = []
    for i in inked:
        if runs and i - runs[-1][1] <= 6:
            runs[-1][1] = i
        else:
            runs.append([i, i])
    words = [r for r in runs if r[1] - r[0] >= 10]
    if not words:
        print('screen.py: no word drawn there', file=sys.stderr)
        sys.exit(1)
    start, end = words[-1]
    ink_rows = [j for j, row in enumerate(rows) if any(abs(luminance(row[i]) - ground) > 60
                                                        for i in range(start, end + 1))]
    print(x + (start + end) // 2, y + (ink_rows[0] + ink_rows[-1]) // 2)


def cmd_colour(path, x, y):
    _, _, rows = load(path, (int(x), int(y), 1, 1))
    print('%02x%02x%02x' % rows[0][0])


COMMANDS = {'icon': cmd_icon, 'rows': cmd_rows, 'last-word': cmd_last_word, 'colour': cmd_colour}


if __name__ == '__main__':
    commands.run(COMMANDS, __doc__)
