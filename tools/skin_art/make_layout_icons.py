#!/usr/bin/env python3
"""Draws the pictures of the page-tag strip, the carousel and the avatar into
the skin folder, with the drawing tool bar's rasteriser:

    python3 tools/skin_art/make_layout_icons.py [skin folder]

util/pagetag.png           a page tag's icon, two 14 x 14 frames side by side
                           (normal, active)
util/pagetag_home.png      the home tag's icon (14 x 14)
util/pagetag_close.png     a tag's close box, three 16 x 16 frames (normal,
                           hot, pushed)
util/pagetag_more.png      the strip's "more" button, three 28 x 30 frames
util/pagetag_menuicon.png  the overflow menu's item icon, two 11 x 11 frames
util/carousel_dot.png      a carousel dot (8 x 8); carousel_dot_sel.png the
                           current one
util/head_default.png      the default avatar (40 x 40)
panel_layout/res/panel_switch.png  the single-stock page's analysis-area switch,
                           two 52 x 14 frames one pixel apart: hide (a
                           downward chevron, while the area is open) and
                           show (an upward chevron)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_draw_icons import Canvas  # noqa: E402

WHITE = (255, 255, 255, 255)
GREY = (188, 191, 196, 255)
DIM = (122, 128, 138, 255)
RED = (234, 40, 39, 255)
HOT = (65, 67, 73, 255)
PUSHED = (40, 42, 48, 255)
BLUE = (47, 128, 237, 255)


def page_glyph(c, x, color):
    # A sheet with a folded corner and two text lines.
    c.polyline([(x + 3, 1.5), (x + 9, 1.5), (x + 11.5, 4), (x + 11.5, 12.5), (x + 3, 12.5), (x + 3, 1.5)], 1.2, color)
    c.line(x + 5, 7, x + 9.5, 7, 1.0, color)
    c.line(x + 5, 9.5, x + 9.5, 9.5, 1.0, color)


def icons():
    out = {}
    c = Canvas(28, 14)
    page_glyph(c, 0, DIM)
    page_glyph(c, 14, WHITE)
    out["pagetag"] = c
    c = Canvas(14, 14)
    c.polygon([(7, 1.5), (1, 7), (13, 7)], GREY)
    c.fill_rect(3, 7, 11, 13, GREY)
    c.fill_rect(6, 9, 8, 13, (0, 0, 0, 0))
    out["pagetag_home"] = c
    c = Canvas(48, 16)
    for i, (bk, fg) in enumerate(((None, DIM), (HOT, WHITE), (PUSHED, RED))):
        x = 16 * i
        if bk:
            c.dot(x + 8, 8, 7, bk)
        c.line(x + 5, 5, x + 11, 11, 1.4, fg)
        c.line(x + 11, 5, x + 5, 11, 1.4, fg)
    out["pagetag_close"] = c
    c = Canvas(84, 30)
    for i, (bk, fg) in enumerate(((None, GREY), (HOT, WHITE), (PUSHED, WHITE))):
        x = 28 * i
        if bk:
            c.fill_rect(x + 2, 3, x + 26, 27, bk)
        for dx in (0, 6):
            c.polyline([(x + 9 + dx, 10), (x + 14 + dx, 15), (x + 9 + dx, 20)], 1.6, fg)
    out["pagetag_more"] = c
    c = Canvas(22, 11)
    page_glyph_small = [(2, 1), (7, 1), (9, 3), (9, 10), (2, 10), (2, 1)]
    c.polyline(page_glyph_small, 1.0, DIM)
    c.polyline([(x + 11, y) for x, y in page_glyph_small], 1.0, WHITE)
    out["pagetag_menuicon"] = c
    c = Canvas(8, 8)
    c.dot(4, 4, 3.2, (255, 255, 255, 120))
    out["carousel_dot"] = c
    c = Canvas(8, 8)
    c.dot(4, 4, 3.4, WHITE)
    out["carousel_dot_sel"] = c
    c = Canvas(40, 40)
    c.fill_rect(0, 0, 40, 40, (58, 63, 71, 255))
    c.dot(20, 15, 7, GREY)
    c.ellipse(20, 38, 13, 11, 1.0, GREY, fill=GREY)
    out["head_default"] = c
    return out


def panel_switch():
    c = Canvas(105, 14)
    for x, down in ((0, True), (53, False)):
        c.fill_rect(x, 0, x + 52, 14, (40, 42, 48, 255))
        y0, y1 = (5, 9) if down else (9, 5)
        c.polyline([(x + 20, y0), (x + 26, y1), (x + 32, y0)], 1.6, GREY)
    return c


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "skin")
    folder = os.path.join(skin, "util")
    os.makedirs(folder, exist_ok=True)
    for name, canvas in sorted(icons().items()):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(canvas.png())
    folder = os.path.join(skin, "panel_layout", "res")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "panel_switch.png"), "wb") as f:
        f.write(panel_switch().png())
    print("layout pictures written to", skin)


if __name__ == "__main__":
    main()
