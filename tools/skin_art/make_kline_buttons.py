#!/usr/bin/env python3
"""Draws the header buttons of the charts into the skin folder, with the
drawing tool bar's rasteriser (plain vector drawings, 4 x 4 samples per
pixel, PNG with the standard library):

    python3 tools/skin_art/make_kline_buttons.py [skin folder]

kline/images/  drop (normal, hover; 12 x 12): a small triangle pointing
               down; zbjs (nor, hover, sel; 74 x 12): a ringed question
               mark at the left of the indicator-help strip; recover
               (normal, hover): a ring with an arrow head, back to the
               default day count; add and dec (normal, hover): a plus and
               a minus in a rounded square; close (normal, hover; 12 x 12):
               a cross; xiala (nor, hover_sel; 96 x 21): a framed box with
               a down triangle at its right, the money-flow buttons' face;
               gnjx (normal, hover, selected; 61 x 12): a ringed "i" at
               the left of the introduction strip; klls_check (432 x 30):
               the label window's check strip of four 108 x 30 cells
               (unchecked normal, unchecked hover, checked hover, checked
               normal).
Normal pictures are grey, hover pictures white, the selected help orange.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_draw_icons import Canvas  # noqa: E402

GREY = (188, 191, 196, 255)
WHITE = (255, 255, 255, 255)
ORANGE = (255, 126, 44, 255)
BLUE = (44, 126, 255, 255)


def drop(color):
    c = Canvas(12, 12)
    c.polygon([(2.5, 4), (9.5, 4), (6, 8.5)], color)
    return c


def zbjs(color):
    c = Canvas(74, 12)
    c.ellipse(6, 6, 5.2, 5.2, 1.1, color)
    c.polyline([(4.3, 4.6), (4.8, 3.4), (6, 2.9), (7.3, 3.4), (7.7, 4.6), (6.9, 5.7), (6, 6.3),
                (6, 7.4)], 1.1, color)
    c.dot(6, 9.1, 0.75, color)
    return c


def recover(color):
    c = Canvas(12, 12)
    c.ellipse(5.6, 6.4, 4.0, 4.0, 1.2, color, a0=60, a1=360)
    c.polyline([(7.7, 5.2), (9.6, 3.2), (11.3, 5.2)], 1.2, color)
    return c


def square_sign(color, plus):
    c = Canvas(12, 12)
    c.rect(1, 1, 11, 11, 1.0, color)
    c.line(3.5, 6, 8.5, 6, 1.2, color)
    if plus:
        c.line(6, 3.5, 6, 8.5, 1.2, color)
    return c


def close(color):
    c = Canvas(12, 12)
    c.line(2.5, 2.5, 9.5, 9.5, 1.3, color)
    c.line(9.5, 2.5, 2.5, 9.5, 1.3, color)
    return c


def xiala(color):
    c = Canvas(96, 21)
    c.rect(0.5, 0.5, 95.5, 20.5, 1.0, color)
    c.polygon([(84, 8.5), (90, 8.5), (87, 12.5)], color)
    return c


def gnjx(color):
    c = Canvas(61, 12)
    c.ellipse(6, 6, 5.2, 5.2, 1.1, color)
    c.dot(6, 3.4, 0.8, color)
    c.line(6, 5.2, 6, 9.2, 1.2, color)
    return c


def klls_check():
    c = Canvas(432, 30)
    for cell in range(4):
        x = cell * 108
        if cell in (1, 2):
            c.fill_rect(x, 0, x + 108, 30, (51, 64, 79, 255))
        box = BLUE if cell >= 2 else GREY
        c.rect(x + 8.5, 9.5, x + 19.5, 20.5, 1.0, box)
        if cell >= 2:
            c.polyline([(x + 10.5, 15), (x + 13.3, 18), (x + 18, 12)], 1.5, box)
    return c


def kline_buttons():
    return {
        "drop_normal": drop(GREY),
        "drop_hover": drop(WHITE),
        "zbjs_nor": zbjs(GREY),
        "zbjs_hover": zbjs(WHITE),
        "zbjs_sel": zbjs(ORANGE),
        "recover_normal": recover(GREY),
        "recover_hover": recover(WHITE),
        "add_normal": square_sign(GREY, True),
        "add_hover": square_sign(WHITE, True),
        "dec_normal": square_sign(GREY, False),
        "dec_hover": square_sign(WHITE, False),
        "close_normal": close(GREY),
        "close_hover": close(WHITE),
        "xiala_nor": xiala(GREY),
        "xiala_hover_sel": xiala(BLUE),
        "gnjx_normal": gnjx(GREY),
        "gnjx_hover": gnjx(WHITE),
        "gnjx_selected": gnjx(ORANGE),
        "klls_check": klls_check(),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "skin")
    folder = os.path.join(skin, "kline", "images")
    os.makedirs(folder, exist_ok=True)
    for name, canvas in sorted(kline_buttons().items()):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(canvas.png())
    print("chart header buttons written to", folder)


if __name__ == "__main__":
    main()
