#!/usr/bin/env python3
"""Draws the pictures of the sector-positioning page (卡位) into the skin
folder, with the drawing tool bar's rasteriser (PNG with the standard
library):

    python3 tools/skin_art/make_kawei_pictures.py [skin folder]

res/tool/kawei/
  block_rotation_bk_1.png, block_bye_bk_1.png  an index's state ("轮动中"
      red, "轮空" grey): a 10 px tab on the left over a filled body
      (72 x 24, drawn with corners 10,1,1,1)
  block_rotation_bk_2.png, block_bye_bk_2.png  a foreign-capital group's
      state: a rounded box (56 x 24, corners 2,2,2,2)
  group_check.png  the white tick over a ticked group's box (16 x 16)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_draw_icons import Canvas  # noqa: E402

ROTATING = (214, 48, 44, 255)
ROTATING_TAB = (255, 110, 90, 255)
BYE = (62, 66, 80, 255)
BYE_TAB = (110, 116, 132, 255)
WHITE = (255, 255, 255, 255)


def index_state(body, tab):
    c = Canvas(72, 24)
    c.fill_rect(0, 0, 72, 24, body)
    c.polygon([(0, 0), (10, 0), (6, 24), (0, 24)], tab)
    return c.png()


def group_state(body):
    c = Canvas(56, 24)
    c.fill_rect(1, 0, 55, 24, body)
    c.fill_rect(0, 1, 56, 23, body)
    return c.png()


def check():
    c = Canvas(16, 16)
    c.polyline([(3.5, 8.5), (6.8, 11.6), (12.6, 4.6)], 2.0, WHITE)
    return c.png()


def main():
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "skin")
    folder = os.path.join(skin, "res", "tool", "kawei")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "block_rotation_bk_1": index_state(ROTATING, ROTATING_TAB),
        "block_bye_bk_1": index_state(BYE, BYE_TAB),
        "block_rotation_bk_2": group_state(ROTATING),
        "block_bye_bk_2": group_state(BYE),
        "group_check": check(),
    }
    for name, data in pictures.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
