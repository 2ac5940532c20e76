#!/usr/bin/env python3
"""Draws the drawing tool bar's icons into skin/draw_layout/images/.

The pictures are plain vector drawings rasterised here (4 x 4 samples per
pixel) and written as PNG with only the standard library, so the skin can be
rebuilt on any machine:

    python3 tools/skin_art/make_draw_icons.py [skin folder]

tools/   one 24 x 24 icon per tool button (tb<group>_<name>.png)
bar/     the bar's own buttons (group arrow, stop, show, hide, delete,
         delete all, close, line width, colour)
menu/    the width menu's line samples (line_1.png ... line_5.png)
red.png, green.png: the up and down arrow marks drawn on charts (10 x 12).
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # Samples per pixel along each axis.

GREY = (201, 205, 212, 255)
DIM = (120, 126, 136, 255)
GOLD = (252, 186, 94, 255)
BLUE = (64, 158, 255, 255)
RED = (234, 40, 39, 255)
GREEN = (15, 186, 15, 255)
WHITE = (255, 255, 255, 255)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.W * self.H)]

    def _put(self, i, color):
        r, g, b, a = color
        a /= 255.0
        d = self.px[i]
        out_a = a + d[3] * (1 - a)
        if out_a <= 0:
            return
        for k, c in enumerate((r, g, b)):
            d[k] = (c * a + d[k] * d[3] * (1 - a)) / out_a
        d[3] = out_a

    def _samples(self, x0, y0, x1, y1):
        sx0 = max(0, int(math.floor(x0 * SS)))
        sy0 = max(0, int(math.floor(y0 * SS)))
        sx1 = min(self.W, int(math.ceil(x1 * SS)) + 1)
        sy1 = min(self.H, int(math.ceil(y1 * SS)) + 1)
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SS
            for sx in range(sx0, sx1):
                yield sy * self.W + sx, (sx + 0.5) / SS, y

    def line(self, x0, y0, x1, y1, width=1.4, color=GREY, dash=None):
        half = width / 2
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy
        length = math.sqrt(ll)
        for i, x, y in self._samples(min(x0, x1) - half, min(y0, y1) - half,
                                     max(x0, x1) + half, max(y0, y1) + half):
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
            px, py = x0 + t * dx, y0 + t * dy
            if (x - px) ** 2 + (y - py) ** 2 > half * half:
                continue
            if dash and (t * length) % (dash[0] + dash[1]) > dash[0]:
                continue
            self._put(i, color)

    def polyline(self, pts, width=1.4, color=GREY, dash=None):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], width, color, dash)

    def polygon(self, pts, color):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        for i, x, y in self._samples(min(xs), min(ys), max(xs), max(ys)):
            inside = False
            j = len(pts) - 1
            for k in range(len(pts)):
                xi, yi = pts[k]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
                j = k
            if inside:
                self._put(i, color)

    def ellipse(self, cx, cy, rx, ry, width=1.4, color=GREY, fill=None, a0=0, a1=360):
        half = width / 2
        for i, x, y in self._samples(cx - rx - half, cy - ry - half, cx + rx + half, cy + ry + half):
            nx, ny = (x - cx) / rx, (y - cy) / ry
            r = math.hypot(nx, ny)
            if fill and r <= 1:
                self._put(i, fill)
            ang = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
            if not (a0 <= ang <= a1):
                continue
            if abs(r - 1) * min(rx, ry) <= half:
                self._put(i, color)

    def dot(self, x, y, r=1.6, color=GOLD):
        self.ellipse(x, y, r, r, 0.01, color, fill=color)

    def rect(self, x0, y0, x1, y1, width=1.4, color=GREY):
        self.polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], width, color)

    def fill_rect(self, x0, y0, x1, y1, color):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color)

    def arrow_head(self, tip, start, color=GREY, size=5.0, spread=0.42):
        a = math.atan2(start[1] - tip[1], start[0] - tip[0])
        p1 = (tip[0] + size * math.cos(a + spread), tip[1] + size * math.sin(a + spread))
        p2 = (tip[0] + size * math.cos(a - spread), tip[1] + size * math.sin(a - spread))
        self.polygon([tip, p1, p2], color)

    def png(self):
        rows = []
        n = SS * SS
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    for sx in range(SS):
                        d = self.px[(y * SS + sy) * self.W + x * SS + sx]
                        for k in range(3):
                            acc[k] += d[k] * d[3]
                        acc[3] += d[3]
                a = acc[3] / n
                if acc[3] > 0:
                    rgb = [int(round(acc[k] / acc[3])) for k in range(3)]
                else:
                    rgb = [0, 0, 0]
                row += bytes(rgb + [int(round(a * 255))])
            rows.append(bytes(row))

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        ihdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


# ---- Tool icons (24 x 24) ----

def tool_icons():
    icons = {}

    def icon(name):
        def wrap(fn):
            c = Canvas(24, 24)
            fn(c)
            icons[name] = c
            return fn
        return wrap

    @icon("tb1_spx")
    def _(c):
        c.line(3, 12, 21, 12, 1.6)
        c.dot(12, 12, 2.2)

    @icon("tb1_hjfgx")
    def _(c):
        c.line(3, 4, 21, 4, 1.4)
        for y in (9, 12, 15):
            c.line(3, y, 21, y, 1.0, GREY, (2, 1.5))
        c.line(3, 20, 21, 20, 1.4)
        c.line(5, 20, 19, 4, 1.0, GOLD)

    @icon("tb1_kzhjfgx")
    def _(c):
        for y, solid in ((3, False), (7, True), (10, False), (14, False), (17, True), (21, False)):
            c.line(3, y, 21, y, 1.4 if solid else 1.0, GREY, None if solid else (2, 1.5))
        c.line(6, 17, 14, 7, 1.0, GOLD)
        c.dot(6, 17, 1.6)
        c.dot(14, 7, 1.6)

    @icon("tb1_hjycx")
    def _(c):
        c.line(5, 4, 5, 20, 1.0, DIM, (2, 1.5))
        for y in (7, 12, 17):
            c.line(5, y, 21, y, 1.4)
        c.dot(5, 4, 1.8)
        c.dot(5, 20, 1.8)

    @icon("tb1_bfbx")
    def _(c):
        for i, y in enumerate(range(3, 22, 3)):
            c.line(9, y, 22, y, 1.2 if i in (0, 6) else 0.9, GREY, None if i in (0, 6) else (2, 1.5))
        c.ellipse(3.5, 7, 1.6, 1.6, 1.0, GOLD)
        c.ellipse(6.5, 16, 1.6, 1.6, 1.0, GOLD)
        c.line(7.5, 5, 2.5, 18, 1.0, GOLD)

    @icon("tb1_yjx")
    def _(c):
        for y, solid in ((2.5, True), (5, False), (8, False), (9.5, False), (12, True),
                         (16, False), (18.5, False), (21.5, True)):
            c.line(3, y, 21, y, 1.3 if solid else 0.9, GREY, None if solid else (2, 1.5))
        c.dot(12, 12, 2)

    @icon("tb1_skwg")
    def _(c):
        for v in (3, 9, 15, 21):
            c.line(v, 3, v, 21, 1.1)
            c.line(3, v, 21, v, 1.1)
        c.dot(9, 9, 1.8)
        c.dot(15, 15, 1.8)

    @icon("tb1_fdc")
    def _(c):
        c.line(4, 5, 20, 5, 1.4)
        c.line(4, 19, 20, 19, 1.4)
        c.line(12, 7, 12, 17, 1.0, GOLD, (2, 1.2))
        c.arrow_head((12, 6.5), (12, 12), GOLD, 4)
        c.arrow_head((12, 17.5), (12, 12), GOLD, 4)

    @icon("tb2_czx")
    def _(c):
        c.line(12, 3, 12, 21, 1.6)
        c.dot(12, 12, 2.2)

    @icon("tb2_zqx")
    def _(c):
        for x in (4, 9, 14, 19):
            c.line(x, 4, x, 21, 1.3)
        c.line(4, 4, 19, 4, 1.0, GOLD, (2, 1.2))

    @icon("tb2_sjhjfgx")
    def _(c):
        c.line(3, 3, 3, 21, 1.4)
        for x in (10, 12, 14):
            c.line(x, 3, x, 21, 1.0, GREY, (2, 1.5))
        c.line(21, 3, 21, 21, 1.4)
        c.dot(3, 12, 1.8)
        c.dot(21, 12, 1.8)

    @icon("tb2_kzsjhjfgx")
    def _(c):
        for base in (2, 12):
            c.line(base, 3, base, 21, 1.3)
            for f in (0.382, 0.5, 0.618):
                x = base + f * 10
                c.line(x, 6, x, 21, 0.9, GREY, (2, 1.5))
        c.line(22, 3, 22, 21, 1.3)

    @icon("tb2_smszx")
    def _(c):
        for off in (0, 1, 2, 3, 5, 8):
            x = 3 + off * 2.3
            c.line(x, 4, x, 21, 1.2)
        c.dot(3, 4, 1.6)

    @icon("tb3_zx")
    def _(c):
        c.line(1, 21, 23, 3, 1.5)
        c.dot(7, 16, 1.9)
        c.dot(17, 8, 1.9)

    @icon("tb3_zxd")
    def _(c):
        c.line(5, 19, 19, 5, 1.5)
        c.dot(5, 19, 2.1)
        c.dot(19, 5, 2.1)

    @icon("tb3_sx")
    def _(c):
        c.line(4, 20, 21, 3, 1.5)
        c.dot(4, 20, 2.1)
        c.arrow_head((22, 2), (16, 8), GREY, 5)

    @icon("tb3_pxx")
    def _(c):
        c.line(2, 15, 15, 2, 1.5)
        c.line(9, 22, 22, 9, 1.5)
        c.dot(15.5, 15.5, 1.8)

    @icon("tb3_sxx")
    def _(c):
        for off in (-10, -5, 0, 5, 10):
            c.line(2 + off, 22, 22 + off, 2, 1.2)

    @icon("tb3_jewg")
    def _(c):
        for off in (-8, 0, 8):
            c.line(2 + off, 22, 22 + off, 2, 1.0)
            c.line(2 + off, 2, 22 + off, 22, 1.0)
        c.dot(12, 12, 1.8)

    @icon("tb3_hxhjfgx")
    def _(c):
        for r in (6, 11, 16):
            c.ellipse(4, 20, r, r, 1.1, GREY, a0=0, a1=90)
        c.line(4, 20, 20, 4, 1.0, GOLD)

    @icon("tb5_sdx")
    def _(c):
        c.line(3, 21, 21, 3, 1.4)
        c.line(3, 21, 21, 9, 1.0, GREY, (2, 1.5))
        c.line(3, 21, 21, 15, 1.0, GREY, (2, 1.5))
        c.dot(3, 21, 2)

    @icon("tb5_hjsxx")
    def _(c):
        for y in (3, 8, 11, 14):
            c.line(3, 21, 21, y, 1.2)
        c.ellipse(3, 21, 9, 9, 1.0, GOLD, a0=0, a1=90)
        c.dot(3, 21, 2)

    @icon("tb5_jex")
    def _(c):
        for ang in (10, 20, 30, 37, 45, 53, 60, 70, 80):
            a = math.radians(ang)
            w = 1.5 if ang == 45 else 0.9
            c.line(3, 21, 3 + 20 * math.cos(a), 21 - 20 * math.sin(a), w,
                   GREY if ang == 45 else DIM if ang % 20 else GREY)
        c.dot(3, 21, 2)

    def zigzag(c, pts):
        c.polyline(pts, 1.4)
        for p in pts:
            c.dot(p[0], p[1], 1.5)

    @icon("tb6_wtmd")
    def _(c):
        zigzag(c, [(2, 20), (7, 5), (12, 14), (17, 5), (22, 20)])

    @icon("tb6_tjx")
    def _(c):
        zigzag(c, [(1, 19), (5, 10), (8, 15), (12, 3), (16, 15), (19, 10), (23, 19)])

    @icon("tb6_slx")
    def _(c):
        zigzag(c, [(3, 20), (9, 8), (14, 15), (21, 3)])

    @icon("tb6_wlx")
    def _(c):
        zigzag(c, [(2, 21), (6, 13), (10, 17), (14, 6), (18, 11), (22, 3)])

    @icon("tb6_blx")
    def _(c):
        zigzag(c, [(1, 20), (4, 12), (7, 16), (10, 6), (13, 11), (16, 3), (18, 12), (20, 8),
                   (23, 18)])

    @icon("tb7_jx")
    def _(c):
        c.rect(4, 6, 20, 18, 1.5)
        c.dot(4, 6, 1.8)
        c.dot(20, 18, 1.8)

    @icon("tb7_pxsbx")
    def _(c):
        c.polyline([(3, 18), (8, 6), (21, 6), (16, 18), (3, 18)], 1.5)

    @icon("tb7_sjx")
    def _(c):
        c.polyline([(3, 19), (12, 4), (21, 19), (3, 19)], 1.5)

    @icon("tb7_yx")
    def _(c):
        c.ellipse(12, 12, 8.5, 8.5, 1.5)
        c.dot(12, 12, 1.4, DIM)

    @icon("tb7_ty")
    def _(c):
        c.ellipse(12, 12, 10, 6, 1.5)

    @icon("tb9_wzgj")
    def _(c):
        c.line(6, 5, 18, 5, 2.2)
        c.line(12, 5, 12, 20, 2.2)
        c.line(9, 20, 15, 20, 1.4)
        c.line(3, 22, 21, 22, 1.0, GOLD, (2, 1.2))

    @icon("tb9_sjt")
    def _(c):
        c.polygon([(12, 3), (20, 12), (15, 12), (15, 21), (9, 21), (9, 12), (4, 12)], RED)

    @icon("tb9_xjt")
    def _(c):
        c.polygon([(12, 21), (20, 12), (15, 12), (15, 3), (9, 3), (9, 12), (4, 12)], GREEN)

    @icon("tb9_dxjt")
    def _(c):
        c.line(4, 20, 18, 6, 1.5)
        c.arrow_head((21, 3), (12, 12), GREY, 7)

    @icon("tb9_sxjt")
    def _(c):
        c.line(6, 18, 18, 6, 1.5)
        c.arrow_head((21, 3), (12, 12), GREY, 7)
        c.arrow_head((3, 21), (12, 12), GREY, 7)

    @icon("tb9_lxzx")
    def _(c):
        zigzag(c, [(2, 17), (7, 8), (12, 19), (16, 5), (22, 11)])

    return icons


# ---- The bar's buttons ----

def bar_icons():
    icons = {}

    c = Canvas(10, 24)
    c.polygon([(2, 10), (8, 10), (5, 14)], GREY)
    icons["select_arrow"] = c

    c = Canvas(24, 24)  # Select (stop drawing): the pointer arrow.
    c.polygon([(7, 3), (7, 19), (11, 15), (14, 21), (16.5, 20), (13.5, 14), (19, 14)], GREY)
    icons["stop"] = c

    def eye(c, color):
        c.ellipse(12, 12, 9, 5, 1.4, color, a0=0, a1=180)
        c.ellipse(12, 12, 9, 5, 1.4, color, a0=180, a1=360)
        c.ellipse(12, 12, 2.6, 2.6, 0.01, color, fill=color)

    c = Canvas(24, 24)
    eye(c, GREY)
    icons["show"] = c
    c = Canvas(24, 24)
    eye(c, DIM)
    c.line(4, 20, 20, 4, 1.6, GREY)
    icons["hide"] = c

    c = Canvas(24, 24)  # Delete the selected shape: a line crossed out.
    c.line(3, 19, 15, 7, 1.4, DIM)
    c.dot(3, 19, 1.6, DIM)
    c.dot(15, 7, 1.6, DIM)
    c.line(14, 14, 21, 21, 1.8, RED)
    c.line(21, 14, 14, 21, 1.8, RED)
    icons["delete"] = c

    c = Canvas(24, 24)  # Delete all: the waste bin.
    c.line(5, 6, 19, 6, 1.6)
    c.line(10, 3.5, 14, 3.5, 1.6)
    c.polyline([(7, 8), (8, 21), (16, 21), (17, 8)], 1.4)
    for x in (10, 12, 14):
        c.line(x, 10, x, 18.5, 1.0)
    icons["delete_all"] = c

    c = Canvas(20, 20)
    c.line(6, 6, 14, 14, 1.4)
    c.line(14, 6, 6, 14, 1.4)
    icons["close"] = c
    c = Canvas(20, 20)
    c.line(6, 6, 14, 14, 1.6, WHITE)
    c.line(14, 6, 6, 14, 1.6, WHITE)
    icons["close_hot"] = c

    c = Canvas(44, 24)  # Line width: three lines of growing width.
    for y, w in ((7, 1.0), (12, 2.0), (17.5, 3.2)):
        c.line(4, y, 32, y, w)
    c.polygon([(36, 10), (42, 10), (39, 14)], GREY)
    icons["linewidth"] = c

    c = Canvas(34, 24)  # Colour: the arrow right of the swatch.
    c.polygon([(26, 10), (32, 10), (29, 14)], GREY)
    icons["color"] = c
    return icons


def menu_icons():
    icons = {}
    for w in range(1, 6):
        c = Canvas(60, 14)
        c.fill_rect(4, 7 - w / 2, 56, 7 + w / 2, GREY)
        icons["line_%d" % w] = c
    return icons


def mark_icons():
    up = Canvas(10, 12)
    up.polygon([(5, 0.5), (9.5, 6), (6.8, 6), (6.8, 11.5), (3.2, 11.5), (3.2, 6), (0.5, 6)], RED)
    down = Canvas(10, 12)
    down.polygon([(5, 11.5), (9.5, 6), (6.8, 6), (6.8, 0.5), (3.2, 0.5), (3.2, 6), (0.5, 6)], GREEN)
    return {"red": up, "green": down}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "skin")
    images = os.path.join(skin, "draw_layout", "images")
    for sub, icons in (("tools", tool_icons()), ("bar", bar_icons()), ("menu", menu_icons()),
                       ("", mark_icons())):
        folder = os.path.join(images, sub)
        os.makedirs(folder, exist_ok=True)
        for name, canvas in sorted(icons.items()):
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(canvas.png())
    print("icons written to", images)


if __name__ == "__main__":
    main()
