#!/usr/bin/env python3
"""Writes the drawing tool bars' layouts and group menus into
skin/draw_layout/ from one table, so that the buttons, their tips and the
menu items agree:

    python3 tools/skin_art/make_draw_layouts.py [skin folder]

DrawToolBar.xml    the K-line chart's bar (child row at y 60)
DrawToolBarFS.xml  the time-sharing chart's bar (child row at y 76)
menu_obj1..9.xml   the group menus: items "menu_" + the tool button's name
menu_width.xml     the width menu: items "menu_width" + the width

Color_Bar.xml, Width_Bar.xml, ConfirmDelete.xml and SetText.xml are written
by hand.
"""
import os
import sys

GROUPS = {
    1: [("tb1_spx", "水平线"), ("tb1_hjfgx", "黄金分割线"), ("tb1_kzhjfgx", "扩展黄金分割线"),
        ("tb1_hjycx", "黄金预测线"), ("tb1_bfbx", "百分比线"), ("tb1_yjx", "八度线"),
        ("tb1_skwg", "网格线"), ("tb1_fdc", "幅度尺")],
    2: [("tb2_czx", "垂直线"), ("tb2_zqx", "周期线"), ("tb2_sjhjfgx", "时间黄金分割"),
        ("tb2_kzsjhjfgx", "扩展时间黄金分割"), ("tb2_smszx", "斐波那契线")],
    3: [("tb3_zx", "直线"), ("tb3_zxd", "线段"), ("tb3_sx", "射线"), ("tb3_pxx", "平行线"),
        ("tb3_sxx", "栅栏线"), ("tb3_jewg", "江恩网格"), ("tb3_hxhjfgx", "弧线黄金分割")],
    5: [("tb5_sdx", "速度阻力线"), ("tb5_hjsxx", "黄金扇形线"), ("tb5_jex", "江恩角度线")],
    6: [("tb6_wtmd", "M头W底"), ("tb6_tjx", "头肩形"), ("tb6_slx", "三浪线"), ("tb6_wlx", "五浪线"),
        ("tb6_blx", "八浪线")],
    7: [("tb7_jx", "矩形"), ("tb7_pxsbx", "平行四边形"), ("tb7_sjx", "三角形"), ("tb7_yx", "圆"),
        ("tb7_ty", "椭圆")],
    9: [("tb9_wzgj", "文字注释"), ("tb9_sjt", "上涨箭头"), ("tb9_xjt", "下跌箭头"),
        ("tb9_dxjt", "单向箭头"), ("tb9_sxjt", "双向箭头"), ("tb9_lxzx", "连续折线")],
}
IMG = "draw_layout/images"


def tool_group(g, indent):
    sp = " " * indent
    out = [sp + '<HorizontalLayout width="34" height="26">']
    for i, (name, tip) in enumerate(GROUPS[g]):
        vis = "" if i == 0 else ' visible="false"'
        out.append(sp + '  <Option name="%s" width="24" height="26" tooltip="%s" group="draw_tools"%s'
                   % (name, tip, vis))
        out.append(sp + '          normalimage="file=\'%s/tools/%s.png\' dest=\'0,1,24,25\'"' % (IMG, name))
        out.append(sp + '          disabledimage="file=\'%s/tools/%s.png\' dest=\'0,1,24,25\' fade=\'70\'"'
                   % (IMG, name))
        out.append(sp + '          hotbkcolor="#FF2E343D" selectedbkcolor="#FF33404F" bordercolor="#FF409EFF"/>')
    out.append(sp + '  <Button name="select%d" width="10" height="26" tooltip="更多工具" hotbkcolor="#FF2E343D"' % g)
    out.append(sp + '          normalimage="file=\'%s/bar/select_arrow.png\' dest=\'0,1,10,25\'"' % IMG)
    out.append(sp + '          disabledimage="file=\'%s/bar/select_arrow.png\' dest=\'0,1,10,25\' fade=\'70\'"/>'
               % IMG)
    out.append(sp + '</HorizontalLayout>')
    return "\n".join(out)


def bar_button(name, tip, icon, indent, visible=True):
    sp = " " * indent
    vis = "" if visible else ' visible="false"'
    return (sp + '<Button name="%s" width="24" height="26" tooltip="%s" hotbkcolor="#FF2E343D"%s\n'
            % (name, tip, vis) +
            sp + '        normalimage="file=\'%s/bar/%s.png\' dest=\'0,1,24,25\'"\n' % (IMG, icon) +
            sp + '        disabledimage="file=\'%s/bar/%s.png\' dest=\'0,1,24,25\' fade=\'70\'"/>'
            % (IMG, icon))


def title(text, indent):
    sp = " " * indent
    return "\n".join([
        sp + '<HorizontalLayout height="20" bkcolor="#FF22262C">',
        sp + '  <Label text="%s" padding="6,0,0,0" width="120" textcolor="#FFBCBFC4" font="1"/>' % text,
        sp + '  <Control/>',
        sp + '  <Button name="close_btn" width="20" height="20" tooltip="关闭" hotbkcolor="#FFEA2827"',
        sp + '          normalimage="file=\'%s/bar/close.png\'" hotimage="file=\'%s/bar/close_hot.png\'"/>'
        % (IMG, IMG),
        sp + '</HorizontalLayout>'])


def bottom_row(indent):
    sp = " " * indent
    return "\n".join([
        sp + '<HorizontalLayout height="28" inset="0,2,0,0">',
        sp + '  <Button name="linewidth" width="70" height="26" tooltip="线宽" hotbkcolor="#FF2E343D"',
        sp + '          normalimage="file=\'%s/bar/linewidth.png\' dest=\'22,1,66,25\'"/>' % IMG,
        sp + '  <Button name="color" width="34" height="26" tooltip="颜色" hotbkcolor="#FF2E343D"',
        sp + '          normalimage="file=\'%s/bar/color.png\' dest=\'0,1,34,25\'"/>' % IMG,
        sp + '  <Control/>',
        bar_button("show", "显示画线", "show", indent + 2, visible=False),
        bar_button("hide", "隐藏画线", "hide", indent + 2),
        bar_button("delete", "删除选中画线", "delete", indent + 2),
        bar_button("delete_all", "删除全部画线", "delete_all", indent + 2),
        sp + '</HorizontalLayout>'])


def window(size, rows):
    return ('<?xml version="1.0" encoding="utf-8"?>\n' + rows[0] +
            '\n<Window size="%s" caption="0,0,0,20">\n' % size +
            '  <Font id="0" name="微软雅黑" size="12" default="true"/>\n' +
            '  <Font id="1" name="微软雅黑" size="12" bold="true"/>\n' +
            '  <VerticalLayout name="draw_bar_root" bkcolor="#FF191C21" bordercolor="#FF3A3F47" '
            'bordersize="1" inset="1,1,1,1">\n' +
            "\n".join(rows[1:]) + '\n  </VerticalLayout>\n</Window>\n')


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "skin"),
                       "draw_layout")
    os.makedirs(out, exist_ok=True)

    def write(name, text):
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)

    stop = bar_button("stop", "停止画线（选择）", "stop", 6)
    write("DrawToolBar.xml", window("322,84", [
        '<!-- The K-line chart\'s drawing tool bar: the title with the close button; one\n'
        '     button per tool group (its arrow opens the group\'s menu) and the stop\n'
        '     button; the line width, the colour (the child windows WidthBar and\n'
        '     ColorBar sit over these two at y 60) and the show, hide and delete\n'
        '     buttons. -->',
        title("画线工具", 4),
        '    <HorizontalLayout height="34" inset="2,4,2,4">',
        "\n".join(tool_group(g, 6) for g in (1, 2, 3, 5, 6, 7, 9)),
        '      <Control width="6"/>',
        stop,
        '      <Control/>',
        '    </HorizontalLayout>',
        bottom_row(4)]))
    write("DrawToolBarFS.xml", window("206,100", [
        '<!-- The time-sharing chart\'s drawing tool bar: the same controls as the\n'
        '     K-line chart\'s bar with the tool groups in two rows (the child windows\n'
        '     WidthBar and ColorBar sit over the width and colour buttons at y 76). -->',
        title("分时画线", 4),
        '    <HorizontalLayout height="26" inset="2,0,2,0">',
        "\n".join(tool_group(g, 6) for g in (1, 2, 3, 5)),
        '      <Control/>',
        '    </HorizontalLayout>',
        '    <HorizontalLayout height="26" inset="2,0,2,0">',
        "\n".join(tool_group(g, 6) for g in (6, 7, 9)),
        '      <Control width="6"/>',
        stop,
        '      <Control/>',
        '    </HorizontalLayout>',
        bottom_row(4)]))

    menu_head = ('<?xml version="1.0" encoding="utf-8"?>\n'
                 '<!-- %s Item names: "menu_" and the tool button\'s name. -->\n<Window>\n'
                 '  <Font id="0" name="微软雅黑" size="12" default="true"/>\n'
                 '  <Menu name="menu" bkcolor="#FF22262C" bordercolor="#FF3A3F47" bordersize="1" '
                 'inset="1,2,1,2" itemheight="28"\n'
                 '        itemtextcolor="#FFBCBFC4" itemhottextcolor="#FFFFFFFF" itemhotbkcolor="#FF33404F" '
                 'itemtextpadding="34,0,8,0">\n')
    for g in range(1, 10):
        items = GROUPS.get(g, [])
        what = ("The tools of group %d." % g) if items else (
            "Group %d has no tool buttons; the menu stays empty." % g)
        xml = menu_head % what
        for name, text in items:
            xml += ('    <MenuElement name="menu_%s" text="%s" width="150" height="28"\n'
                    '                 bkimage="file=\'%s/tools/%s.png\' dest=\'6,2,30,26\'"/>\n'
                    % (name, text, IMG, name))
        xml += '  </Menu>\n</Window>\n'
        write("menu_obj%d.xml" % g, xml)

    xml = ('<?xml version="1.0" encoding="utf-8"?>\n'
           '<!-- The line widths: item names "menu_width" and the width in pixels. -->\n<Window>\n'
           '  <Font id="0" name="微软雅黑" size="12" default="true"/>\n'
           '  <Menu name="menu" bkcolor="#FF22262C" bordercolor="#FF3A3F47" bordersize="1" '
           'inset="1,2,1,2" itemheight="24"\n'
           '        itemtextcolor="#FFBCBFC4" itemhottextcolor="#FFFFFFFF" itemhotbkcolor="#FF33404F" '
           'itemtextpadding="8,0,8,0">\n')
    for w in range(1, 6):
        xml += ('    <MenuElement name="menu_width%d" text="%d" width="100" height="24"\n'
                '                 bkimage="file=\'%s/menu/line_%d.png\' dest=\'24,5,84,19\'"/>\n'
                % (w, w, IMG, w))
    xml += '  </Menu>\n</Window>\n'
    write("menu_width.xml", xml)
    print("layouts written to", out)


if __name__ == "__main__":
    main()
