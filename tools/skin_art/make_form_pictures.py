#!/usr/bin/env python3
"""Draws the K-line form pictures into skin/res/tool/form/.

Every form of the client's K-line form table gets three pictures named by
its form id: <id>.png (the tile, 72 x 48), <id>_sel.png (the chosen tile,
gold frame) and l_<id>.png (the detail picture, 220 x 140). Id 0 (a name
outside the table) gets empty frames. Rising candles are red, falling ones
green, moving averages gold, white and purple. Written as PNG with only the
standard library:

    python3 tools/skin_art/make_form_pictures.py [skin folder]
"""
import os
import struct
import sys
import zlib

BG = (27, 28, 33)
BG_SEL = (40, 41, 48)
FRAME = (58, 60, 68)
FRAME_SEL = (244, 226, 2)
RED = (234, 40, 39)
GREEN = (15, 186, 15)
DOJI = (201, 205, 212)
VOL = (96, 100, 110)
LINE_COLOURS = [(252, 186, 94), (230, 230, 230), (190, 110, 230)]


def C(o, c, h=None, l=None):
    """One candle: open, close, high, low (wicks one unit past the body by
    default)."""
    return (o, c, max(o, c) + 1 if h is None else h, min(o, c) - 1 if l is None else l)


DOWN = [C(80, 74), C(74, 68), C(68, 62)]
UP = [C(24, 30), C(30, 36), C(36, 42)]


# form id -> (candles, moving-average lines (one value per candle), volumes)
FORMS = {
    1001: (DOWN + [C(55, 58, 59, 40)],),
    1002: (DOWN + [C(55, 58, 58.5, 30)],),
    1003: (DOWN + [C(56, 59, 74, 55)],),
    1005: (UP + [C(49, 46, 50, 32)],),
    1006: (UP + [C(47, 45, 62, 44)],),
    1008: ([C(80, 70), C(70, 55), C(51, 52, 54, 49), C(55, 68)],),
    1010: ([C(20, 30), C(30, 45), C(48, 49, 51, 46), C(45, 32)],),
    1012: (UP + [C(46, 46, 62, 46)],),
    1101: ([C(30, 36), C(40, 50), C(50, 45), C(45, 56)],),
    1102: ([C(70, 64), C(60, 50), C(50, 55), C(55, 44)],),
    1103: (DOWN + [C(62, 57), C(55, 65)],),
    1104: (UP + [C(42, 47), C(49, 39)],),
    1105: (UP + [C(42, 54), C(57, 46)],),
    1106: (DOWN + [C(62, 50), C(47, 58)],),
    1107: (DOWN + [C(62, 50), C(42, 50)],),
    1108: (UP + [C(42, 54), C(62, 54)],),
    1109: (UP + [C(42, 44, 54, 41), C(44, 46, 47, 34)],),
    1110: (DOWN + [C(62, 52), C(54, 65)],),
    1111: (UP + [C(42, 52), C(50, 38)],),
    1112: (DOWN + [C(60, 57), C(55, 63), C(63, 67)],),
    1113: (UP + [C(42, 50, 54, 41), C(50, 44, 54, 43)],),
    1114: (DOWN + [C(62, 54, 63, 50), C(54, 60, 61, 50)],),
    1115: (DOWN + [C(62, 47), C(52, 56)],),
    1116: (DOWN + [C(62, 55), C(65, 75)],),
    1117: (DOWN + [C(64, 52), C(47, 47, 48, 46), C(53, 64)],),
    1118: (DOWN + [C(60, 52, 61, 48), C(51, 57, 58, 48), C(57, 62)],),
    1120: ([C(70, 64), C(64, 58), C(58, 52), C(50, 72)],),
    1121: ([C(36, 40), C(40, 48), C(52, 58), C(58, 54)],),
    1122: ([C(36, 40), C(40, 48), C(51, 58), C(57, 50, 58, 49.5)],),
    1123: ([C(36, 40), C(40, 48), C(52, 58), C(52, 58.5)],),
    1124: ([C(80, 72), C(72, 64), C(64, 56), C(56, 53, 62, 52), C(55, 67)],),
    1125: (DOWN + [C(62, 52), C(54, 60), C(62, 52)],),
    1126: ([C(80, 72), C(70, 58), C(54, 54, 56, 52), C(56, 67)],),
    1127: ([C(74, 66), C(66, 50), C(52, 58), C(58, 68)],),
    1128: ([C(66, 60), C(56, 52), C(50, 60), C(60, 68)],),
    1129: (DOWN + [C(60, 55), C(53, 55, 65, 52)],),
    1130: (DOWN + [C(62, 48), C(52, 56)],),
    1131: (DOWN + [C(60, 56), C(54, 64)],),
    1132: (DOWN + [C(62, 52), C(49, 49, 51, 47)],),
    1133: ([C(76, 70), C(70, 56), C(58, 54, 59, 46), C(50, 53)],),
    1134: ([C(40, 44), C(44, 42), C(42, 52), C(52, 56), C(56, 55)], [], [20, 24, 100, 46, 30]),
    1135: ([C(60, 56), C(56, 52), C(52, 48), C(48, 44)],),
    1136: ([C(40, 39), C(39, 40), C(40, 39), C(39, 52)], [[41, 41, 41, 41.5], [40, 40, 40, 40.5],
                                                         [39.5, 39.5, 39.5, 40]]),
    1137: ([C(40, 46), C(46, 44, 48, 43), C(44, 50), C(50, 58, 60, 49)],),
    1138: ([C(40, 46), C(46, 50), C(50, 48, 51, 44), C(48, 56)], [[39, 41.5, 44, 46.5]]),
    1139: ([C(68, 64), C(64, 60), C(60, 56), C(48, 62)],),
    1140: ([C(40, 44), C(44, 48), C(53, 58), C(58, 62)],),
    1141: ([C(40, 55), C(55, 54, 56, 53), C(54, 55, 56, 53), C(55, 54, 56, 53), C(54, 60)],),
    1142: ([C(40, 44), C(44, 48), C(48, 52), C(52, 56)],),
    1143: ([C(60, 54), C(54, 56), C(56, 50), C(50, 42, 51, 40)],),
    1144: (UP + [C(50, 38)],),
    2001: ([C(40, 46), C(45, 51), C(50, 56)],),
    2002: ([C(60, 54), C(55, 49), C(50, 44)],),
    2003: (UP + [C(42, 54), C(57, 55, 58, 54), C(56, 50)],),
    2004: (UP + [C(52, 47), C(48, 43), C(44, 39)],),
    3001: (DOWN + [C(62, 50, 63, 49.5), C(57, 50, 58, 49.5)],),
    3002: ([C(40, 54), C(53, 50), C(51, 48), C(49, 46), C(46, 60)],),
    4001: ([C(40, 44), C(44, 47), C(47, 51), C(51, 55), C(55, 59)],
           [[42, 45, 48.5, 52.5, 56.5], [40, 42.5, 45, 48, 51.5], [38, 40, 42, 44.5, 47]]),
    4002: ([C(38, 42), C(42, 48), C(48, 52), C(52, 47), C(47, 45), C(45, 52), C(52, 58)],
           [[38, 41, 46, 49, 47, 48, 52], [36, 38, 41, 44, 45, 46, 48]]),
    4003: ([C(62, 56), C(56, 51), C(51, 48, 52, 43), C(48, 50), C(50, 55)],),
    4004: ([C(44, 48), C(48, 45), C(45, 49), C(49, 46), C(46, 58)], [[50, 50, 50, 50, 50]]),
    4101: (UP + [C(45, 44, 72, 43.5)],),
    4102: ([C(60, 56), C(56, 53), C(53, 49), C(49, 45), C(45, 41)],
           [[58, 55, 51.5, 47.5, 43.5], [60, 57.5, 55, 52, 48.5], [62, 60, 58, 55.5, 53]]),
}


class Picture:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [list(bg) for _ in range(w * h)]

    def rect(self, x0, y0, x1, y1, colour):
        """Fills [x0, x1] x [y0, y1], inclusive, clipped."""
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[y * self.w + x] = list(colour)

    def frame(self, colour):
        self.rect(0, 0, self.w - 1, 0, colour)
        self.rect(0, self.h - 1, self.w - 1, self.h - 1, colour)
        self.rect(0, 0, 0, self.h - 1, colour)
        self.rect(self.w - 1, 0, self.w - 1, self.h - 1, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x, y, x, y, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        return (b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw(form, w, h, selected):
    pic = Picture(w, h, BG_SEL if selected else BG)
    if form:
        candles = form[0]
        lines = form[1] if len(form) > 1 else []
        vols = form[2] if len(form) > 2 else []
        margin = max(4, h // 12)
        vol_h = (h - 2 * margin) // 4 if vols else 0
        top, bottom = margin, h - margin - 1 - (vol_h + 2 if vols else 0)
        values = [v for c in candles for v in (c[2], c[3])] + [v for ln in lines for v in ln]
        hi, lo = max(values), min(values)
        span = max(hi - lo, 1e-6)

        def y_of(p):
            return round(top + (hi - p) / span * (bottom - top))

        n = len(candles)
        slot = (w - 2 * margin) / n
        body = max(3, int(slot * 0.6) | 1)
        xs = [round(margin + slot * (i + 0.5)) for i in range(n)]
        for x, (o, c, hh, ll) in zip(xs, candles):
            colour = RED if c > o else GREEN if c < o else DOJI
            pic.rect(x, y_of(hh), x, y_of(ll), colour)
            pic.rect(x - body // 2, y_of(max(o, c)), x + body // 2, y_of(min(o, c)), colour)
        for k, ln in enumerate(lines):
            pts = [(x, y_of(v)) for x, v in zip(xs, ln)]
            for a, b in zip(pts, pts[1:]):
                pic.line(a[0], a[1], b[0], b[1], LINE_COLOURS[k % len(LINE_COLOURS)])
        if vols:
            vmax = max(vols)
            base = h - margin - 1
            for x, v, (o, c, _, _) in zip(xs, vols, candles):
                bar = max(1, round(v / vmax * vol_h))
                pic.rect(x - body // 2, base - bar + 1, x + body // 2, base,
                         RED if c > o else GREEN if c < o else VOL)
    pic.frame(FRAME_SEL if selected else FRAME)
    return pic.png()


def main():
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "skin")
    out = os.path.join(skin, "res", "tool", "form")
    os.makedirs(out, exist_ok=True)
    for form_id in [0] + sorted(FORMS):
        form = FORMS.get(form_id)
        for name, size, selected in (("%d.png", (72, 48), False), ("%d_sel.png", (72, 48), True),
                                     ("l_%d.png", (220, 140), False)):
            with open(os.path.join(out, name % form_id), "wb") as f:
                f.write(draw(form, size[0], size[1], selected))
    print("%d forms written to %s" % (len(FORMS), out))


if __name__ == "__main__":
    main()
