#!/usr/bin/env python3
"""Draws the K-line chart's event-mark pictures into the skin folder, with the
drawing tool bar's rasteriser (plain vector drawings, PNG with the standard
library):

    python3 tools/skin_art/make_kline_marks.py [skin folder]

kline/images/  star1, star2, star3 (20 x 15): one to three gold stars, the
               dragon-tiger list's rating; yi, zhe, ping (20 x 20): a red
               badge with an up arrow (premium block trade), a green one
               with a down arrow (discount) and a grey one with two bars
               (at par); sm_add, sm_decr (18 x 18): a red and a green
               rounded badge with a triangle up or down, a private fund
               buying or selling; bull (14 x 11): a small orange bull's
               head, a fund newly holding the stock; dybg_bj (18 x 18): a
               blue report sheet with a folded corner, a research visit.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_draw_icons import Canvas  # noqa: E402

RED = (234, 40, 39, 255)
GREEN = (15, 166, 15, 255)
GREY = (128, 134, 144, 255)
GOLD = (252, 186, 44, 255)
ORANGE = (255, 126, 44, 255)
BLUE = (44, 126, 255, 255)
WHITE = (255, 255, 255, 255)


def star_points(cx, cy, r):
    import math
    pts = []
    for k in range(10):
        radius = r if k % 2 == 0 else r * 0.45
        a = math.radians(-90 + 36 * k)
        pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return pts


def stars(count):
    c = Canvas(20, 15)
    size = {1: 6.5, 2: 5.0, 3: 3.6}[count]
    step = 20 / count
    for k in range(count):
        c.polygon(star_points(step * (k + 0.5), 8, size), GOLD)
    return c


def badge(fill, sign):
    c = Canvas(20, 20)
    c.ellipse(10, 10, 8.6, 8.6, 0.01, fill, fill=fill)
    if sign == "up":
        c.polygon([(10, 4.5), (14.5, 9.5), (5.5, 9.5)], WHITE)
        c.fill_rect(8.4, 9.4, 11.6, 15, WHITE)
    elif sign == "down":
        c.polygon([(10, 15.5), (14.5, 10.5), (5.5, 10.5)], WHITE)
        c.fill_rect(8.4, 5, 11.6, 10.6, WHITE)
    else:
        c.fill_rect(5.5, 7, 14.5, 8.8, WHITE)
        c.fill_rect(5.5, 11.2, 14.5, 13, WHITE)
    return c


def fund(fill, up):
    c = Canvas(18, 18)
    c.polygon([(3, 1), (15, 1), (17, 3), (17, 15), (15, 17), (3, 17), (1, 15), (1, 3)], fill)
    if up:
        c.polygon([(9, 4), (14, 12.5), (4, 12.5)], WHITE)
    else:
        c.polygon([(9, 14), (14, 5.5), (4, 5.5)], WHITE)
    return c


def bull():
    c = Canvas(14, 11)
    # Horns, then the head and two eyes.
    c.polyline([(4.2, 4.2), (2, 3), (1, 0.8)], 1.3, ORANGE)
    c.polyline([(9.8, 4.2), (12, 3), (13, 0.8)], 1.3, ORANGE)
    c.ellipse(7, 6.6, 4.2, 3.9, 0.01, ORANGE, fill=ORANGE)
    c.dot(5.4, 6.0, 0.7, WHITE)
    c.dot(8.6, 6.0, 0.7, WHITE)
    return c


def report():
    c = Canvas(18, 18)
    c.polygon([(3, 1), (11.5, 1), (15, 4.5), (15, 17), (3, 17)], BLUE)
    c.polygon([(11.5, 1), (15, 4.5), (11.5, 4.5)], (150, 190, 255, 255))
    for y in (7.5, 10.5, 13.5):
        c.line(5.5, y, 12.5, y, 1.1, WHITE)
    return c


def kline_marks():
    return {
        "star1": stars(1),
        "star2": stars(2),
        "star3": stars(3),
        "yi": badge(RED, "up"),
        "zhe": badge(GREEN, "down"),
        "ping": badge(GREY, "par"),
        "sm_add": fund(RED, True),
        "sm_decr": fund(GREEN, False),
        "bull": bull(),
        "dybg_bj": report(),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "skin")
    folder = os.path.join(skin, "kline", "images")
    os.makedirs(folder, exist_ok=True)
    for name, canvas in sorted(kline_marks().items()):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(canvas.png())
    print("chart mark pictures written to", folder)


if __name__ == "__main__":
    main()
