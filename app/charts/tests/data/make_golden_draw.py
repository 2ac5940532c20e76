#!/usr/bin/env python3
"""Writes golden.draw, the hand-written drawing file of the drawing tests and
of tools/draw_render: one or more shapes of every shape class, encoded here
independently of the program's writer (UTF-16LE after the byte-order mark
FF FE, every field ended by U+001E, a note's line break stored as CR LF).

Its chart mapping: linear:first=20240102,step=1,bar=8,bars=120,high=12,low=8,pane=0/0/960/540
(bar i has the key 20240102 + i and its centre at x = 8 i + 4; price p sits
at y = (12 - p) * 135).

    python3 make_golden_draw.py [out.draw]
"""
import os
import sys

FIRST = 20240102


def key(bar):
    return FIRST + bar


def bgr(rgb):
    r, g, b = (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF
    return (b << 16) | (g << 8) | r


# (tool name, colour as #RRGGBB, width, tool id, [(bar, price)], note text)
SHAPES = [
    ("ot9_text", 0xFFFF00, 1, 54, [(2, 11.85)], "量价背离\r\n注意风险"),
    ("ot1_hline", 0xEA2827, 1, 1, [(3, 11.60)], None),
    ("ot2_vline", 0x409EFF, 1, 10, [(115, 10.0)], None),
    ("ot1_golden", 0xFCBA5E, 1, 2, [(6, 8.40), (22, 9.60)], None),
    ("ot1_percent", 0xBCBFC4, 1, 5, [(26, 8.25), (34, 8.85)], None),
    ("ot1_goldenEx", 0xC0C000, 1, 3, [(38, 10.40), (44, 11.00)], None),
    ("ot1_forecast", 0xFF80FF, 1, 4, [(50, 10.0), (50, 9.4), (50, 9.8)], None),
    ("ot1_scales", 0x00E600, 1, 6, [(58, 11.0)], None),
    ("ot1_grid", 0x5A5F66, 1, 8, [(64, 11.40), (94, 10.40)], None),
    ("ot1_ruler", 0x00FFFF, 2, 9, [(70, 8.60), (78, 9.40)], None),
    ("ot2_ruler", 0x00FFFF, 1, 19, [(82, 8.50), (92, 8.90)], None),
    ("ot2_cycle", 0x8E6CEF, 1, 11, [(96, 11.5), (101, 11.5)], None),
    ("ot2_fibonacci", 0xF0F888, 1, 15, [(60, 8.10), (63, 8.10)], None),
    ("ot2_goldenTime", 0x00B2F0, 1, 13, [(96, 8.30), (116, 8.30)], None),
    ("ot3_line", 0xE3E3E3, 1, 20, [(8, 9.00), (30, 10.00)], None),
    ("ot3_segment", 0xFFFFFF, 3, 21, [(12, 10.60), (24, 11.30)], None),
    ("ot3_ray", 0xFF62E3, 1, 22, [(40, 9.10), (48, 9.50)], None),
    ("ot9_arrow", 0xFFFF11, 2, 57, [(28, 11.60), (36, 11.20)], None),
    ("ot9_arrowDouble", 0xFFFF11, 1, 58, [(28, 11.00), (36, 11.30)], None),
    ("ot3_parallel", 0x02E2F4, 1, 23, [(66, 9.20), (86, 9.80), (70, 9.00)], None),
    ("ot3_palisades", 0x800080, 1, 24, [(2, 8.30), (20, 8.90), (40, 8.30)], None),
    ("ot5_resistance", 0xFFA500, 1, 32, [(100, 9.00), (110, 10.00)], None),
    ("ot6_mw", 0xEA2827, 2, 35,
     [(100, 10.40), (102, 11.20), (104, 10.40), (106, 11.20), (108, 10.40)], None),
    ("ot7_rect", 0x0FBA0F, 1, 41, [(54, 11.60), (62, 11.20)], None),
    ("ot7_circle", 0x409EFF, 1, 44, [(66, 11.90), (72, 11.60)], None),
    ("ot7_ellipses", 0xFCBA5E, 1, 45, [(74, 11.90), (86, 11.60)], None),
    ("ot7_triangle", 0xE3E3E3, 1, 43, [(14, 9.70), (18, 10.30), (22, 9.80)], None),
    ("ot7_parallelogram", 0x00E600, 1, 42, [(88, 10.20), (94, 10.60), (98, 10.30)], None),
    ("ot9_arrowUp", 0xEA2827, 1, 55, [(44, 8.70)], None),
    ("ot9_arrowDown", 0x0FBA0F, 1, 56, [(47, 9.90)], None),
    ("ot9_polygonal", 0xFF62E3, 1, 59,
     [(104, 9.20), (106, 9.60), (108, 9.40), (111, 9.90), (113, 9.70)], None),
]


def fields():
    yield "%d" % len(SHAPES)
    for name, rgb, width, tool, points, text in SHAPES:
        yield name
        yield "%d" % bgr(rgb)
        yield "%d" % width
        yield "%d" % tool
        yield "%d" % len(points)
        for bar, price in points:
            yield "%d" % key(bar)
            yield "%f" % price
        if text is not None:
            yield text


def encode():
    text = "".join(f + "\x1e" for f in fields())
    text = text.replace("\n", "\r\n")  # The text stream's line ends.
    return b"\xff\xfe" + text.encode("utf-16-le")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "golden.draw")
    with open(out, "wb") as f:
        f.write(encode())


if __name__ == "__main__":
    main()
