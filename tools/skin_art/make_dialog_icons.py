#!/usr/bin/env python3
"""Draws the pictures of the message boxes, the block switch and the stock
picker into the skin folder, with the drawing tool bar's rasteriser (plain
vector drawings, 4 x 4 samples per pixel, PNG with the standard library):

    python3 tools/skin_art/make_dialog_icons.py [skin folder]

msgbox/        icon_ok, icon_info, icon_warning, icon_error (40 x 40) and
               the close button (close, close_hot; 16 x 16)
block_switch/  the option's triangle (normal, hot, pushed, selected;
               16 x 28) and text background (normal, hot, pushed,
               selected; 12 x 28, drawn with corners 4 wide)
share_info/    tree_expand.png: the class tree's expander, two 12 x 12
               parts side by side (collapsed, expanded); the hide button
               (hide, hide_hot; 16 x 16)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_draw_icons import Canvas  # noqa: E402

WHITE = (255, 255, 255, 255)
GREY = (188, 191, 196, 255)
DIM = (122, 128, 138, 255)
GREEN = (25, 173, 98, 255)
BLUE = (47, 128, 237, 255)
AMBER = (245, 166, 35, 255)
RED = (234, 40, 39, 255)
INK = (25, 28, 33, 255)


def round_rect(c, x0, y0, x1, y1, r, color):
    c.fill_rect(x0 + r, y0, x1 - r, y1, color)
    c.fill_rect(x0, y0 + r, x1, y1 - r, color)
    for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
        c.dot(cx, cy, r, color)


def msgbox_icons():
    icons = {}
    # OK: a green disc with a white tick.
    c = Canvas(40, 40)
    c.dot(20, 20, 17, GREEN)
    c.polyline([(11.5, 20.5), (17.5, 26.5), (29, 14)], 3.6, WHITE)
    icons["icon_ok"] = c
    # Information: a blue disc with a white "i".
    c = Canvas(40, 40)
    c.dot(20, 20, 17, BLUE)
    c.dot(20, 12.2, 2.4, WHITE)
    round_rect(c, 18, 16.5, 22, 29, 1.6, WHITE)
    icons["icon_info"] = c
    # Warning: an amber triangle with rounded corners and a dark "!".
    c = Canvas(40, 40)
    # The inner triangle stroked with round joints gives the round corners.
    top, left, right = (20, 7.5), (5.5, 32.5), (34.5, 32.5)
    c.polygon([top, left, right], AMBER)
    c.polyline([top, left, right, top], 4.6, AMBER)
    c.polyline([(20, 14), (20, 24.5)], 3.4, INK)
    c.dot(20, 29.5, 2.1, INK)
    icons["icon_warning"] = c
    # Error: a red disc with a white cross.
    c = Canvas(40, 40)
    c.dot(20, 20, 17, RED)
    c.line(13.5, 13.5, 26.5, 26.5, 3.4, WHITE)
    c.line(26.5, 13.5, 13.5, 26.5, 3.4, WHITE)
    icons["icon_error"] = c
    for name, color in (("close", GREY), ("close_hot", WHITE)):
        c = Canvas(16, 16)
        c.line(3.5, 3.5, 12.5, 12.5, 1.5, color)
        c.line(12.5, 3.5, 3.5, 12.5, 1.5, color)
        icons[name] = c
    return icons


def block_switch_icons():
    icons = {}
    # The triangle area: a small filled triangle pointing up (the pop-up
    # opens above the option) on the state's background.
    looks = {
        "triangle_normal": ((43, 48, 56, 255), DIM),
        "triangle_hot": ((52, 58, 68, 255), GREY),
        "triangle_pushed": ((34, 38, 45, 255), GREY),
        "triangle_selected": ((234, 40, 39, 255), WHITE),
    }
    for name, (bk, mark) in looks.items():
        c = Canvas(16, 28)
        c.fill_rect(0, 0, 12, 28, bk)
        round_rect(c, 8, 0, 16, 28, 4, bk)
        c.polygon([(4.5, 16.5), (11.5, 16.5), (8, 11.5)], mark)
        c.fill_rect(0, 6, 1, 22, (25, 28, 33, 255))
        icons[name] = c
    texts = {
        "textbg_normal": (43, 48, 56, 255),
        "textbg_hot": (52, 58, 68, 255),
        "textbg_pushed": (34, 38, 45, 255),
        "textbg_selected": (234, 40, 39, 255),
    }
    for name, bk in texts.items():
        c = Canvas(12, 28)
        round_rect(c, 0, 0, 8, 28, 4, bk)
        c.fill_rect(4, 0, 12, 28, bk)
        icons[name] = c
    return icons


def share_info_icons():
    c = Canvas(24, 12)
    # Collapsed: a triangle pointing right; expanded: pointing down.
    c.polygon([(4, 2.5), (9, 6), (4, 9.5)], GREY)
    c.polygon([(14.5, 4), (21.5, 4), (18, 9)], GREY)
    icons = {"tree_expand": c}
    # The hide button: a short bar.
    for name, color in (("hide", GREY), ("hide_hot", WHITE)):
        h = Canvas(16, 16)
        h.line(3.5, 8.5, 12.5, 8.5, 1.5, color)
        icons[name] = h
    return icons


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "skin")
    for sub, icons in (("msgbox", msgbox_icons()), ("block_switch", block_switch_icons()),
                       ("share_info", share_info_icons())):
        folder = os.path.join(skin, sub)
        os.makedirs(folder, exist_ok=True)
        for name, canvas in sorted(icons.items()):
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(canvas.png())
    print("dialog pictures written to", skin)


if __name__ == "__main__":
    main()
