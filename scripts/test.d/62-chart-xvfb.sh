#!/usr/bin/env bash
# Time-sharing chart Xvfb stage: runs the real VSKAControl under a virtual X
# server against the simulators (scripts/simulators.sh), opens the 沪深 page
# by its navigation button, double-clicks the first row of the list where
# the page logs it, waits for the detail page's chart to paint minutes and
# then one more pushed minute, points at the chart and writes
# <build>/xvfb/chart_fs.png; four Down keys give chart_fs_5day.png, a
# right-button drag across the chart chart_fs_interval.png, the pointer over
# the call-auction strip chart_fs_tip.png (the tip; the strip switched on
# from the chart's menu), "分时重播" from the
# chart's menu chart_fs_replay.png (the replay bar). F8 twice then shows
# the page's day K-line chart, which must paint its day-line pages and then move its newest bar
# with a pushed quote: chart_kline_day.png, and paint the page's panes, 趋势长盈
# on the price pane and VOL: chart_kline_panes.png; the VOL
# pane's menu button opens its indicator menu: chart_kline_controls.png.
# The tab bar's 常用指标 menu
# puts 主力控盘 on the price pane (its STICKLINE sticks):
# chart_kline_draw_fn.png; the first sub pane's indicator menu puts
# 短线Tarnel in that pane (its DRAWTEXT texts): chart_kline_draw_text.png;
# then 资金潜伏 (the daily money flow the chart asks of the simulator,
# SYS_*) in a pane: chart_kline_mflow.png; the program must log the
# three as calculated with values (and the sticks and texts as marks on
# shown bars). From the K-line chart's menu "画线工具" shows the drawing
# tool bar, whose line tool draws a line dragged over the day bars:
# chart_kline_drawing.png (the bar's close button hides it again); with the
# stock comparison on (the run's user store), a right drag over day bars
# opens the compare menu and 股票对比 the modal compare window:
# chart_kline_compare.png, closed by its ×. F8 on to the week view gives
# week bars: chart_kline_week.png. F8 on round to the time-sharing view:
# the time-sharing chart's indicator strip, a click on its KDJ option adds
# a KDJ pane to the chart: chart_fs_zbset.png. Then SIGTERM, the ordered shutdown and
# exit code 0. Skips, saying why, when the tools are missing or no X server
# can start.
# Screenshots: chart_*.png
# Duration: 78 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=chart-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "chart_*.png" chart
status="$work/chart.status"
# The user store of the run turns the K-line chart's stock comparison on
# (comparison on the chart), so a right drag opens the compare menu.
mkdir -p "$work/user/work"
cat >"$work/user/work/custom.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<userdata crt_user="stage"><useritem><id>stage</id><kline_setting_gpdb>1</kline_setting_gpdb></useritem></userdata>
XML

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 沪深 button, 4 no exit after
# SIGTERM, 5 no list row or no row opened, 6 no chart with minutes, 7 no
# pushed minute, 8 no five-day chart, 9 no interval, 10 no day K-line bars,
# 11 no pushed quote in the newest day bar, 12 no K-line crosshair, 13 no
# K-line menu, 14 no week bars from F8, 15 no 趋势长盈 and VOL
# K-line panes, 16 no call-auction strip or no replay from the chart menu,
# 17 no pane buttons, tab bar or pane menu, 18 no sticks of 主力控盘 from the
# tab bar's menu, 19 no money-flow lines of 资金潜伏 from it, 20 no texts of
# 短线Tarnel from the first sub pane's indicator menu, 21 no KDJ pane from
# the time-sharing chart's indicator strip or no way back to it, 22 no drawing tool bar, line or
# close from the K-line menu, 23 no compare menu, window or close of the
# window by its ×; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  # The number of log lines matching $1, and a wait for more than $2 of them.
  lines() { grep -c "$1" "$log" 2>/dev/null || true; }
  more_lines() { [ "$(lines "$1")" -gt "$2" ]; }
  wait_more() {
    vska_wait --while alive "$(($3 / 10)).$(($3 % 10))" "more than $2 lines matching \"$1\" in $log" \
      more_lines "$1" "$2"
  }
  # The points of the chart line last logged, 0 without one.
  chart_points() {
    grep "\[CFSLineChartPanelUI\] painted" "$log" 2>/dev/null | tail -n 1 |
      sed -n "s/.*points\[\([0-9]*\)\].*/\1/p" | grep . || echo 0
  }
  wait_ready
  wait_line "navigation button\[nav_hq_hs_btn\]" 50
  rect="$(last_rect "navigation button\[nav_hq_hs_btn\]")"
  [ -n "$rect" ] || { echo "no position of the 沪深 button in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$rect"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  # The list has rows once the code tables arrived (seconds on a loaded
  # machine); then the page logs its first row.
  wait_line "\[MarketHushenPanel\] grid row\[" 300 ||
    { echo "the 沪深 list logged no row position" >"$status"; stop 5; }
  sleep 1
  read -r l t r b <<<"$(last_rect "\[MarketHushenPanel\] grid row\[")"
  # The list opens sorted by 涨幅, the shares sealed at the limit up on top,
  # whose price no push moves: the wheel takes the list well into the
  # shares that trade, and the first row shown there opens.
  xdotool mousemove $(( l + 60 )) $(( (t + b) / 2 + 100 ))
  xdotool click --repeat 100 --delay 10 5
  # Each step repaints the list; a busy machine takes seconds for the 100.
  wait_line "\[MarketHushenPanel\] grid top row\[[1-9][0-9][0-9][0-9]*\]" 300 ||
    { echo "the wheel did not scroll the 沪深 list" >"$status"; stop 5; }
  sleep 0.5
  xdotool mousemove $(( l + 60 )) $(( (t + b) / 2 )) click --repeat 2 --delay 60 1
  wait_line "\[MainPanel\] detail switch [a-z]* market\[[0-9]*\] code\[[0-9]*\] entry\[[0-9]*\] shown" 50 ||
    { echo "the double-click on the first row opened nothing" >"$status"; stop 5; }
  points_over() { [ "$(chart_points)" -gt "$1" ]; }
  vska_wait --while alive 15 "the chart to paint its minutes" points_over 0
  first="$(chart_points)"
  [ "$first" -gt 0 ] || { echo "the chart painted no minutes" >"$status"; stop 6; }
  pushed=0
  vska_wait --while alive 15 "a pushed minute on the chart (now $first points)" points_over "$first" &&
    pushed=1
  [ "$pushed" -eq 1 ] ||
    { echo "no pushed minute reached the chart (points stay $first)" >"$status"; stop 7; }
  read -r l t r b <<<"$(last_rect "\[CFSLineChartPanelUI\] painted")"
  w=$(( r - l )) h=$(( b - t ))
  # A double-click turns the crosshair on; then the pointer rests on the chart.
  xdotool mousemove $(( l + w * 50 / 100 )) $(( t + h * 30 / 100 )) click --repeat 2 --delay 60 1
  sleep 0.3
  xdotool mousemove $(( l + w * 55 / 100 )) $(( t + h * 30 / 100 ))
  sleep 1
  import -window root "$out/chart_fs.png" 2>/dev/null
  for _ in 1 2 3 4; do
    xdotool key Down
    sleep 0.2
  done
  if ! wait_line "\[CFSLineChartPanelUI\] painted.*days\[5\]" 50; then
    import -window root "$out/chart_fs_5day.png" 2>/dev/null
    echo "four Down keys gave no five-day chart" >"$status"
    stop 8
  fi
  sleep 1
  import -window root "$out/chart_fs_5day.png" 2>/dev/null
  for _ in 1 2 3 4; do
    xdotool key Up
    sleep 0.2
  done
  sleep 0.5
  y=$(( t + h * 35 / 100 ))
  # A drag with the right button selects an interval.
  xdotool mousemove $(( l + w * 25 / 100 )) "$y" mousedown 3
  for step in 30 35 40 45 50 55 60; do
    xdotool mousemove $(( l + w * step / 100 )) "$y"
    sleep 0.05
  done
  xdotool mouseup 3
  if ! wait_line "\[CFSLineChartPanelUI\] right button up.*interval\[1\]" 30; then
    echo "the right-button drag selected no interval" >"$status"
    stop 9
  fi
  sleep 1
  import -window root "$out/chart_fs_interval.png" 2>/dev/null

  # "开启集合竞价" from the chart menu shows the call-auction strip left
  # of the price area; the tip follows the pointer over it and the price
  # area hides it again.
  xdotool mousemove $(( l + w * 60 / 100 )) $(( t + h * 30 / 100 ))
  sleep 0.3
  xdotool click 3
  if ! wait_line "\[CFSLineChartPanelUI\] menu item\[开启集合竞价\]" 30; then
    echo "the chart menu offered no call-auction strip" >"$status"
    stop 16
  fi
  sleep 0.5
  read -r ml mt mr mb <<<"$(last_rect "\[CFSLineChartPanelUI\] menu item\[开启集合竞价\]")"
  xdotool mousemove $(( (ml + mr) / 2 )) $(( (mt + mb) / 2 ))
  sleep 0.3
  xdotool click 1
  sleep 0.5
  xdotool mousemove $(( l + 110 )) $(( t + h * 30 / 100 ))
  sleep 0.2
  xdotool mousemove $(( l + 115 )) $(( t + h * 32 / 100 ))
  sleep 0.8
  import -window root "$out/chart_fs_tip.png" 2>/dev/null
  # The tip sits under the pointer: the pointer moves on to the price area
  # clear of it.
  xdotool mousemove $(( l + w * 80 / 100 )) $(( t + h * 15 / 100 ))
  sleep 0.3
  # "分时重播" from the right-click menu: the replay bar shows and the chart
  # starts again at its first minute. A right click then gives the minutes
  # back (and the menu it opens goes with Escape).
  menus="$(lines "\[CFSLineChartPanelUI\] menu item\[分时重播\]")"
  xdotool click 3
  if ! wait_more "\[CFSLineChartPanelUI\] menu item\[分时重播\]" "$menus" 30; then
    import -window root "$out/chart_fs_replay.png" 2>/dev/null
    echo "the chart menu offered no replay" >"$status"
    stop 16
  fi
  sleep 0.5
  read -r ml mt mr mb <<<"$(last_rect "\[CFSLineChartPanelUI\] menu item\[分时重播\]")"
  xdotool mousemove $(( (ml + mr) / 2 )) $(( (mt + mb) / 2 ))
  sleep 0.3
  xdotool click 1
  if ! wait_line "\[CFSLineChartPanelUI\] painted.* points\[1\]" 30; then
    import -window root "$out/chart_fs_replay.png" 2>/dev/null
    echo "the replay showed no first minute" >"$status"
    stop 16
  fi
  xdotool mousemove $(( l + w * 60 / 100 )) $(( t + h * 30 / 100 ))
  sleep 1
  import -window root "$out/chart_fs_replay.png" 2>/dev/null
  # Away from the bar, which sits in the middle of the main window, and from
  # the strip, where the tip would take the click.
  xdotool mousemove $(( l + w * 40 / 100 )) $(( t + h * 15 / 100 ))
  sleep 0.2
  xdotool click 3
  sleep 0.5
  xdotool key Escape
  sleep 0.3
  # The minutes come back; a push refused while replaying may make the
  # chart load its day again first.
  vska_wait --while alive 10 "the chart'"'"'s minutes back after the replay" points_over 100
  [ "$(chart_points)" -gt 100 ] ||
    { echo "the right click left the chart without its minutes" >"$status"; stop 16; }

  # F8 twice: the view of the page goes on from the time-sharing view (0) over
  # the multi-day view (1) to the day K-line (2). A click on the price area
  # first gives the main window the keys again (the menu had them).
  xdotool mousemove $(( l + w * 80 / 100 )) $(( t + h * 15 / 100 )) click 1
  sleep 0.5
  for _ in 1 2; do
    xdotool key F8
    sleep 0.5
  done
  wait_line "\[SingleStockPanel\] view kind\[2\] period\[0\]" 50 ||
    { echo "F8 twice did not show the day K-line" >"$status"; stop 10; }

  # The day K-line chart: its pages, then its newest bar after a push.
  kline_line() { grep "\[CKLineChartPanelUI\] painted" "$log" 2>/dev/null | tail -n 1; }
  kline_bars() { kline_line | sed -n "s/.*bars\[\([0-9]*\)\].*/\1/p" | grep . || echo 0; }
  kline_newest() { kline_line | sed -n "s/.*newest\[\([^]]*\)\].*/\1/p"; }
  bars_shown() { [ "$(kline_bars)" -gt 1 ]; }
  vska_wait --while alive 10 "day bars on the K-line chart" bars_shown
  [ "$(kline_bars)" -gt 1 ] || { echo "the day K-line chart painted no bars" >"$status"; stop 10; }
  newest="$(kline_newest)"
  moved=0
  newest_moved() { [ "$(kline_newest)" != "$newest" ]; }
  vska_wait --while alive 30 "a pushed quote to move the newest day bar ($newest)" newest_moved && moved=1
  [ "$moved" -eq 1 ] ||
    { echo "no pushed quote moved the newest day bar (stays $newest)" >"$status"; stop 11; }
  sleep 0.5
  import -window root "$out/chart_kline_day.png" 2>/dev/null

  # The K-line chart painted for real: the panes of the page, 趋势长盈 on the
  # price pane and VOL.
  kline_says() { kline_line | grep -q "$1"; }
  vska_wait --while alive 10 "the 趋势长盈 and VOL panes of the K-line chart" \
    kline_says "panes\[趋势长盈,VOL\] bodies\[[1-9]"
  kline_line | grep -q "panes\[趋势长盈,VOL\] bodies\[[1-9]" ||
    { echo "the day K-line chart painted no 趋势长盈 and VOL panes" >"$status"; stop 15; }
  sleep 0.3
  import -window root "$out/chart_kline_panes.png" 2>/dev/null

  # The indicator controls: the menu button of the VOL pane (at the
  # rectangle the chart logs) opens the indicator menu of that pane.
  zbmenu="$(kline_line | sed -n "s/.*zbmenu\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  read -r ml mt mr mb <<<"${zbmenu:-0 0 0 0}"
  [ "$mr" -gt "$ml" ] && kline_line | grep -q "zbtab\[1\]" ||
    { echo "the K-line chart shows no pane buttons or tab bar" >"$status"; stop 17; }
  xdotool mousemove $(( (ml + mr) / 2 )) $(( (mt + mb) / 2 ))
  sleep 0.2
  xdotool click 1
  wait_line "CKLineChartPanelUI::ShowPaneMenu,pane:1" 50 ||
    { echo "the menu button of the VOL pane opened no menu" >"$status"; stop 17; }
  sleep 0.5
  import -window root "$out/chart_kline_controls.png" 2>/dev/null
  xdotool key Escape
  sleep 0.3

  # A menu window without the keyboard focus stays after Escape: its own
  # item (VOL, the pane keeps it) closes it.
  if kline_line | grep -q "menuopen\[1\]"; then
    read -r il it ir ib <<<"$(last_rect "\[CKLineChartPanelUI\] pane menu item\[VOL\]")"
    xdotool mousemove $(( (il + ir) / 2 )) $(( (it + ib) / 2 ))
    sleep 0.2
    xdotool click 1
    vska_wait 3 "the pane menu to close by its own item" kline_says "menuopen\[0\]"
  fi

  # A menu button the chart logs (field $1 of the kline line: zbct the
  # 常用指标 button of the tab bar, whose menu opens above it; zbmenu the
  # indicator menu button of the first sub pane) opens its menu, whose
  # items the chart logs too; a click on item $2 shows that indicator (in
  # that pane for a pane menu). The chart logs each indicator as
  # calculated: outputs, shown bars with a value, shown bars its drawings
  # mark.
  menu_item() {
    local c cl ct cr cb il it ir ib items
    c="$(kline_line | sed -n "s/.*$1\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
    read -r cl ct cr cb <<<"${c:-0 0 0 0}"
    [ "$cr" -gt "$cl" ] || return 1
    items="$(lines "\[CKLineChartPanelUI\] pane menu item\[$2\]")"
    xdotool mousemove $(( (cl + cr) / 2 )) $(( (ct + cb) / 2 ))
    sleep 0.2
    xdotool click 1
    wait_more "\[CKLineChartPanelUI\] pane menu item\[$2\]" "$items" 50 || return 1
    sleep 0.5
    read -r il it ir ib <<<"$(last_rect "\[CKLineChartPanelUI\] pane menu item\[$2\]")"
    xdotool mousemove $(( (il + ir) / 2 )) $(( (it + ib) / 2 ))
    sleep 0.3
    xdotool click 1
  }
  group_item() { menu_item zbct "$1"; }
  pane_item() { menu_item zbmenu "$1"; }
  formulas() { grep "\[CKLineChartPanelUI\] formulas" "$log" 2>/dev/null | tail -n 1; }
  formula_says() { formulas | grep -q "$1"; }
  wait_formula() { vska_wait --while alive 10 "the formula line \"$1\"" formula_says "$1"; }
  read -r kl kt kr kb <<<"$(kline_line | sed -n "s/.*screen rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  # $1 the item, $2 what the formula line must say, $3 the screenshot, $4
  # the exit code, $5 what it should have drawn, $6 the menu (group_item:
  # the 常用指标 button of the tab bar; pane_item: the indicator menu of
  # the first sub pane).
  show_formula() {
    "${6:-group_item}" "$1" ||
      { echo "the ${6:-group_item} menu offered no $1" >"$status"; stop "$4"; }
    if ! wait_formula "$2"; then
      import -window root "$out/$3.png" 2>/dev/null
      echo "$1 drew no $5: $(formulas)" >"$status"
      stop "$4"
    fi
    xdotool mousemove $(( (kl + kr) / 2 )) $(( kb + 40 ))
    sleep 1
    import -window root "$out/$3.png" 2>/dev/null
  }
  # Sticks on the price pane where the control rate rises.
  show_formula 主力控盘 \
    "主力控盘{pane:0 outputs:[1-9][0-9]* values:[1-9][0-9]* marks:[1-9][0-9]* drawings:STICKLINE" \
    chart_kline_draw_fn 18 "sticks on the price pane"
  # Texts: 短线Tarnel in the first sub pane, a "买" at each low crossing
  # (in place of VOL, while two sub panes leave it room).
  show_formula 短线Tarnel \
    "短线Tarnel{pane:[1-9][0-9]* outputs:[1-9][0-9]* values:[1-9][0-9]* marks:[1-9][0-9]* drawings:DRAWTEXT" \
    chart_kline_draw_text 20 "texts in its pane" pane_item
  # Its lines sum the daily net inflow of extra-large and large orders.
  show_formula 资金潜伏 "资金潜伏{pane:[1-9][0-9]* outputs:[1-9][0-9]* values:[1-9][0-9]*" \
    chart_kline_mflow 19 "money-flow lines"

  # The K-line chart driven at the rectangle it logs: a double click turns
  # the crosshair on when it is off (information box), a right click opens
  # its menu, F8 on to the week view switches to week bars.
  kline_rect() {
    kline_line | sed -n "s/.*screen rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  kline_field() { kline_line | sed -n "s/.* $1\[\([-0-9]*\)\].*/\1/p"; }
  read -r kl kt kr kb <<<"$(kline_rect)"
  kw=$(( kr - kl ))
  kh=$(( kb - kt ))
  # The crosshair is one switch of all charts: the time-sharing chart may
  # have turned it on already.
  xdotool mousemove $(( kl + kw * 60 / 100 )) $(( kt + kh * 55 / 100 ))
  sleep 0.3
  [ "$(kline_field cross)" = 1 ] || xdotool click --repeat 2 --delay 60 1
  field_is() { [ "$(kline_field "$1")" = "$2" ]; }
  vska_wait 5 "the K-line crosshair on after the double click" field_is cross 1
  [ "$(kline_field cross)" = 1 ] || { echo "a double click left the K-line crosshair off" >"$status"; stop 12; }
  xdotool mousemove $(( kl + kw * 70 / 100 )) $(( kt + kh * 50 / 100 ))
  has_cursor() { [ "$(kline_field cursor)" -ge 0 ] 2>/dev/null; }
  vska_wait 5 "a cursor bar of the K-line crosshair" has_cursor
  [ "$(kline_field cursor)" -ge 0 ] 2>/dev/null ||
    { echo "the K-line crosshair has no cursor bar" >"$status"; stop 12; }
  sleep 0.5
  import -window root "$out/chart_kline_cursor.png" 2>/dev/null
  items="$(lines "\[CKLineChartPanelUI\] right menu item\[画线工具\]")"
  xdotool click 3
  wait_line "CKLineChartPanelUI::ShowRightMenu" 50 ||
    { echo "a right click opened no K-line menu" >"$status"; stop 13; }
  sleep 0.5
  import -window root "$out/chart_kline_menu.png" 2>/dev/null

  # The drawing tool bar: "画线工具" from that menu of the chart shows it,
  # its line tool draws a line dragged over the day bars (the chart
  # logs the buttons of the bar and its shapes): chart_kline_drawing.png;
  # the close button of the bar hides it again.
  kline_box() {
    kline_line | sed -n "s/.* $1\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  # A mouse move over the chart that repaints it (the crosshair is on).
  nudge() {
    xdotool mousemove $(( kl + kw * 55 / 100 )) $(( kt + kh * 45 / 100 + $1 ))
    sleep 0.2
  }
  kline_nudged() {
    kline_says "$1" && return 0
    nudge $(( RANDOM % 7 ))
    return 1
  }
  wait_kline() {
    vska_wait --while alive "$(( ${2:-50} * 3 / 10 ))" "the K-line line to say \"$1\" (the pointer nudged)" \
      kline_nudged "$1"
  }
  wait_more "\[CKLineChartPanelUI\] right menu item\[画线工具\]" "$items" 50 ||
    { echo "the K-line menu logged no 画线工具" >"$status"; stop 22; }
  read -r il it ir ib <<<"$(last_rect "\[CKLineChartPanelUI\] right menu item\[画线工具\]")"
  xdotool mousemove $(( (il + ir) / 2 )) $(( (it + ib) / 2 ))
  sleep 0.3
  xdotool click 1
  wait_line "CKLineChartPanelUI::OpenDrawToolBar,screen rect" 50 ||
    { import -window root "$out/chart_kline_drawing.png" 2>/dev/null
      echo "画线工具 opened no drawing tool bar" >"$status"; stop 22; }
  wait_kline "drawbar\[1\] linebtn\[[1-9]" ||
    { echo "the drawing tool bar is not shown: $(kline_line)" >"$status"; stop 22; }
  read -r sl st sr sb <<<"$(kline_box linebtn)"
  xdotool mousemove $(( (sl + sr) / 2 )) $(( (st + sb) / 2 ))
  sleep 0.3
  xdotool click 1
  sleep 0.3
  # From an older bar low in the price pane up to a newer one, right of
  # the information box.
  ax=$(( kl + kw * 25 / 100 )) ay=$(( kt + kh * 40 / 100 ))
  bx=$(( kl + kw * 60 / 100 )) by=$(( kt + kh * 22 / 100 ))
  xdotool mousemove "$ax" "$ay"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(( ax + (bx - ax) * step / 8 )) $(( ay + (by - ay) * step / 8 ))
    sleep 0.05
  done
  xdotool mouseup 1
  wait_kline "shapes\[1\]" ||
    { import -window root "$out/chart_kline_drawing.png" 2>/dev/null
      echo "the line tool drew no line: $(kline_line)" >"$status"; stop 22; }
  xdotool mousemove $(( kl + kw * 60 / 100 )) $(( kt + kh * 45 / 100 ))
  sleep 1
  import -window root "$out/chart_kline_drawing.png" 2>/dev/null
  read -r cl ct cr cb <<<"$(kline_box drawclose)"
  # The click settles before the pointer moves on to nudge the chart: with
  # no window manager the focus follows the pointer, and a focus change
  # that comes in one round with the release of the click cancels it.
  # A click lost that way is given again.
  close_bar() {
    xdotool mousemove $(( (cl + cr) / 2 )) $(( (ct + cb) / 2 ))
    sleep 0.3
    xdotool click 1
    sleep 0.6
    wait_kline "drawbar\[0\]" 20
  }
  close_bar || close_bar ||
    { echo "the close button of the drawing tool bar left it shown" >"$status"; stop 22; }

  # The stock compare window: with the comparison on (the user store), a
  # right drag over day bars opens the compare menu; 股票对比 runs the
  # window modally: chart_kline_compare.png; its × closes it.
  items="$(lines "\[CKLineChartPanelUI\] compare menu item\[股票对比\]")"
  y=$(( kt + kh * 35 / 100 ))
  xdotool mousemove $(( kl + kw * 50 / 100 )) "$y" mousedown 3
  for step in 54 58 62 66 70; do
    xdotool mousemove $(( kl + kw * step / 100 )) "$y"
    sleep 0.05
  done
  xdotool mouseup 3
  wait_more "\[CKLineChartPanelUI\] compare menu item\[股票对比\]" "$items" 50 ||
    { echo "a right drag over day bars opened no compare menu" >"$status"; stop 23; }
  sleep 0.3
  read -r il it ir ib <<<"$(last_rect "\[CKLineChartPanelUI\] compare menu item\[股票对比\]")"
  xdotool mousemove $(( (il + ir) / 2 )) $(( (it + ib) / 2 ))
  sleep 0.3
  xdotool click 1
  wait_line "CKLineChartPanelUI::ShowStockCompare,kind:[0-9]* screen rect" 50 ||
    { echo "股票对比 opened no compare window" >"$status"; stop 23; }
  sleep 1
  import -window root "$out/chart_kline_compare.png" 2>/dev/null
  close="$(grep "CKLineChartPanelUI::ShowStockCompare,kind:" "$log" | tail -n 1 |
    sed -n "s/.*close\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  read -r cl ct cr cb <<<"${close:-0 0 0 0}"
  [ "$cr" -gt "$cl" ] || { echo "the compare window logged no close button" >"$status"; stop 23; }
  xdotool mousemove $(( (cl + cr) / 2 )) $(( (ct + cb) / 2 ))
  sleep 0.3
  xdotool click 1
  if ! wait_line "CKLineChartPanelUI::ShowStockCompare,closed:" 50; then
    import -window root "$out/chart_kline_compare_open.png" 2>/dev/null
    echo "the × of the compare window did not close it" >"$status"
    stop 23
  fi
  sleep 0.3
  # F8 six times more: from the day K-line (view 2) over the minute
  # periods to the week (view 8).
  for _ in 1 2 3 4 5 6; do
    xdotool key F8
    sleep 0.4
  done
  week_bars() { field_is period 7 && bars_shown; }
  vska_wait --while alive 10 "week bars after F8 to the week view" week_bars
  [ "$(kline_field period)" = 7 ] && [ "$(kline_bars)" -gt 1 ] ||
    { echo "F8 did not switch to week bars" >"$status"; stop 14; }
  xdotool mousemove $(( kl + kw * 50 / 100 )) $(( kb + 40 ))
  sleep 0.5
  import -window root "$out/chart_kline_week.png" 2>/dev/null

  # F8 four times more: over the month, quarter and year back to the
  # time-sharing view (0), whose chart shows again.
  for _ in 1 2 3 4; do
    xdotool key F8
    sleep 0.4
  done
  wait_line "\[SingleStockPanel\] view kind\[0\] period\[100\]" 50 ||
    { echo "F8 did not come back to the time-sharing view" >"$status"; stop 21; }
  sleep 1

  # The indicator strip ("zbset") of the time-sharing chart: its KDJ option adds
  # a KDJ pane, the option shows selected.
  wait_line "\[CFSLineChartPanelUI\] strip option\[KDJ\] selected\[0\]" 50 ||
    { echo "the time-sharing chart logged no indicator strip" >"$status"; stop 21; }
  read -r zl zt zr zb <<<"$(last_rect "\[CFSLineChartPanelUI\] strip option\[KDJ\]")"
  xdotool mousemove $(( (zl + zr) / 2 )) $(( (zt + zb) / 2 )) click 1
  if ! wait_line "\[CFSLineChartPanelUI\] strip option\[KDJ\] selected\[1\] volume\[[01]\] panes\[[^]]*KDJ" 50; then
    import -window root "$out/chart_fs_zbset.png" 2>/dev/null
    echo "the KDJ option of the strip added no KDJ pane" >"$status"
    stop 21
  fi
  # Off the chart, where no tip covers the strip.
  xdotool mousemove $(( zr + 300 )) $(( (zt + zb) / 2 ))
  sleep 1
  import -window root "$out/chart_fs_zbset.png" 2>/dev/null

  term_app
  exit $?
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 150 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] &&
    grep -E "MainFrame|MarketHushenPanel|SingleStockPanel|CFSLineChartPanelUI|CKLineChartPanelUI|ERROR" "$log" |
    tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }

case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 150 s" ;;
  *) fail "exit code $rc" ;;
esac

msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
for shot in chart_fs chart_fs_5day chart_fs_interval chart_fs_tip chart_fs_replay chart_kline_day chart_kline_cursor \
  chart_kline_menu chart_kline_drawing chart_kline_compare chart_kline_week; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
[ -s "$out/chart_kline_panes.png" ] || fail "no chart_kline_panes.png"
[ -s "$out/chart_kline_controls.png" ] || fail "no chart_kline_controls.png"
[ -s "$out/chart_kline_draw_fn.png" ] || fail "no chart_kline_draw_fn.png"
[ -s "$out/chart_kline_mflow.png" ] || fail "no chart_kline_mflow.png"
[ -s "$out/chart_kline_draw_text.png" ] || fail "no chart_kline_draw_text.png"
[ -s "$out/chart_fs_zbset.png" ] || fail "no chart_fs_zbset.png"
passed=1
echo "$stage: passed: $out/chart_fs.png $out/chart_fs_5day.png $out/chart_fs_interval.png" \
  "$out/chart_fs_tip.png $out/chart_fs_replay.png" \
  "$out/chart_kline_day.png $out/chart_kline_panes.png $out/chart_kline_cursor.png" \
  "$out/chart_kline_menu.png $out/chart_kline_drawing.png $out/chart_kline_compare.png" \
  "$out/chart_kline_week.png $out/chart_kline_controls.png" \
  "$out/chart_kline_draw_fn.png $out/chart_kline_mflow.png" \
  "$out/chart_kline_draw_text.png" "$out/chart_fs_zbset.png"
