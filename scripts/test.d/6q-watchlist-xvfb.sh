#!/usr/bin/env bash
# 自选 page Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh, the quote simulator running
# the live market). The demo account's user centre holds 默认 (8 shares),
# 科技 (60 shares: the grid subscribes market lists) and 空组. The stage
# signs in, clicks "main_mine" and writes <build>/xvfb/zxg_default.png and,
# 3 s of live quotes later, zxg_default_2.png (the grid's pixels differ);
# clicks the tab 科技 (zxg_list_mode.png, its list subscriptions
# logged), the 涨幅 header (zxg_sorted.png), drags the 涨速 header onto 涨幅
# (the user's zxglisthead.xml is written; zxg_dragged.png), right-clicks a
# row (zxg_menu.png) and copies it to 空组 ("空组(1)" in the bar;
# zxg_add_stock.png), clicks "addzxggroupbtn" (zxg_dialog.png), saves a
# group "自选abc" (zxg_new_group.png), deletes it from its tab's
# menu, presses F10 on a row (the stock's page: zxg_f10.png) and, back on
# 自选, Enter on a row ("MainPanel::ShowSingleStock"); the
# web-API server's request log holds the group edit and delete. Ends with
# SIGTERM and the ordered shutdown. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: zxg_default.png zxg_default_2.png zxg_list_mode.png zxg_sorted.png
# Screenshots: zxg_dragged.png zxg_menu.png zxg_add_stock.png zxg_dialog.png zxg_new_group.png
# Screenshots: zxg_f10.png
# Duration: 51 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=watchlist-xvfb
pictures="default default_2 list_mode sorted dragged menu add_stock dialog new_group f10"

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" \
  "zxg_default.png zxg_default_2.png zxg_list_mode.png zxg_sorted.png zxg_dragged.png zxg_menu.png zxg_add_stock.png zxg_dialog.png zxg_new_group.png zxg_f10.png" zxg
status="$work/zxg.status"
# The demo account's watchlist: 默认 with 8 shares of the live market's
# pushes, 科技 with 60 Shanghai A shares of the simulated market and 空组.
"$vska_python" - "$vska_wapi_port" "$root/tools/quote_sim" "$vska_sim_market" <<'PY'
import datetime, json, sys, urllib.request
sys.path.insert(0, sys.argv[2])
import market_model as m
seed, shares, today = sys.argv[3].split(",")
mk = m.from_spec({"seed": seed, "shares": shares, "today": today})
listed = set(mk.ids_of_prefix(m.SH)) | set(mk.ids_of_prefix(m.SZ))
live = [s for s in [100600000 + i for i in range(8)] + [200000001 + i for i in range(8)] if s in listed]
pre = {e.sid: float(mk.pre[e.row]) for e in mk.shares}
# Added a while ago at a price within 15 % of the previous close.
name = lambda s: "%06d.%s@%.2f" % (s % 100000000, "XSHG" if s < m.SZ else "XSHE",
                                   pre[s] * (0.85 + (s % 31) / 100.0))
tech = [s for s in sorted(listed) if 100600100 <= s < 100700000][:60]
order = json.dumps({"zxg": {"seed": {"token": "sim-user-token", "groups": [
    {"name": "", "default": True, "stocks": [name(s) for s in live[:8]]},
    {"name": "科技", "stocks": [name(s) for s in tech]},
    {"name": "空组", "stocks": []}]}}}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY

inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  failed() { echo "$1" >"$status"; stop 7; }
  centre() { read -r l t r b <<<"$(last_rect "$1")"; [ -n "${l:-}" ] || return 1; echo "$(( (l + r) / 2 )) $(( (t + b) / 2 ))"; }
  click_at() { xdotool mousemove $1 $2 click ${3:-1}; }
  picture() { xdotool mousemove 1275 795; sleep "${2:-1}"; shoot "$out/zxg_$1.png" >/dev/null || failed "no picture zxg_$1"; }
  start_app
  wait_ready
  wait_line "navigation button\[main_mine\]" 100 || failed "no navigation button main_mine"
  click_at $(centre "navigation button\[main_mine\]")
  wait_line "\[MarketMinePanel\] groups\[.*科技(60).*空组(0).*\] rows\[8\]" 150 ||
    failed "the page showed no seeded groups with the 8 rows of 默认"
  wait_line "\[MarketMinePanel\] group tab\[空组(0)\]" 50 || failed "no tab 空组 placed"
  wait_rounds 2 10 QUOTES
  picture default
  read -r gl gt gr gb <<<"$(last_rect "\[MarketMinePanel\] grid screen rect")"
  crop="$((gr - gl - 60))x$(( 8 * 24 ))+$((gl + 55))+$((gt + 24))"
  wait_rounds 3 10 QUOTES
  picture default_2
  [ "$(crop_diff "$out/zxg_default.png" "$out/zxg_default_2.png" "$crop")" -gt 0 ] ||
    failed "the grid did not change with the live quotes"

  click_at $(centre "\[MarketMinePanel\] group tab\[科技(60)\]")
  wait_line "切换对应的自选股分组 PlateID\[1\]" 50 || failed "the 科技 tab switched nothing"
  wait_line "StartGetData::RegistHqStockSimple" 50 || failed "60 rows subscribed no market lists"
  wait_rounds 2 10 QUOTES
  picture list_mode

  # Header cells: 55 px row numbers, 代码 90, 名称 90, 涨幅 85, 最新 85, 涨跌 85, 涨速 85.
  hy=$((gt + 12))
  click_at $((gl + 55 + 180 + 42)) $hy
  wait_line "SortRows column\[2\]" 50 || failed "the 涨幅 header sorted nothing"
  picture sorted
  xdotool mousemove $((gl + 55 + 180 + 85 * 3 + 42)) $hy mousedown 1
  # The first step stays in the pressed header cell, so the drag begins there.
  xdotool mousemove $((gl + 522)) $hy; sleep 0.3
  for x in $((gl + 500)) $((gl + 460)) $((gl + 420)) $((gl + 380)) $((gl + 55 + 180 + 42)); do xdotool mousemove $x $hy; sleep 0.1; done
  xdotool mouseup 1
  wait_line "SwapColumn\[.*zxglisthead.xml" 50 || failed "the header drag wrote no zxglisthead.xml"
  [ -n "$(find "$work" -name zxglisthead.xml | head -n 1)" ] || failed "no zxglisthead.xml in the user folder"
  picture dragged

  ry=$((gt + 24 + 12 + 24))
  click_at $((gl + 120)) $ry 3
  wait_line "\[CMenuZXG\] item\[menu_add\]" 50 || failed "the right click opened no menu"
  picture menu
  read -r ml mt mr mb <<<"$(last_rect "\[CMenuZXG\] item\[menu_add\]")"
  xdotool mousemove $(( (ml + mr) / 2 )) $(( (mt + mb) / 2 ))
  sleep 0.8
  # The submenu of the other groups (默认, 空组) opens at its right.
  click_at $((mr + 30)) $((mt + 14 + 28))
  wait_line "group tab\[空组(1)\]" 80 || failed "the copy to 空组 did not count in its tab"
  picture add_stock

  # A click that only closed what was left of the menu opens no dialog: once more.
  click_at $(centre "\[MarketMinePanel\] add group button")
  wait_line "\[GroupName\] add dialog shown" 8 ||
    { click_at $(centre "\[MarketMinePanel\] add group button"); wait_line "\[GroupName\] add dialog shown" 30; } ||
    failed "the add button opened no name dialog"
  read -r dl dt dr db <<<"$(last_rect "\[GroupName\] add dialog shown")"
  picture dialog 0.5
  # The layout: the edit right of its 60 px label, OK left of the middle.
  click_at $((dl + 190)) $((dt + 69))
  sleep 0.5
  xdotool key End
  xdotool type --delay 60 "abc"
  sleep 0.5
  click_at $((dl + 102)) $((dt + 133))
  wait_line "\[GroupName\] submit name" 30 || { sleep 1; click_at $((dl + 102)) $((dt + 133)); }
  wait_line "group tab\[[^]]*abc(0)\]" 80 || failed "the saved group got no tab"
  picture new_group
  click_at $(centre "group tab\[[^]]*abc(0)\]") 3
  wait_line "\[MarketMinePanel\] item\[menu_group_delete\]" 50 || failed "no menu on the new tab"
  click_at $(centre "\[MarketMinePanel\] item\[menu_group_delete\]")
  wait_line "\[MarketMinePanel\] group\[[0-9]*\] deleted" 80 || failed "the group was not deleted"

  click_at $((gl + 120)) $ry
  xdotool key F10
  wait_line "OnNotifyGrid ShowStockInfof10" 30 || failed "F10 opened no stock"
  wait_line "MainPanel::ShowSingleStock" 50 || failed "F10 opened no single-stock page"
  picture f10 1.5
  # Back to 自选; Enter on a row opens its stock again.
  click_at $(centre "navigation button\[main_mine\]")
  sleep 1
  opened=$(count_lines "MainPanel::ShowSingleStock" "$log")
  click_at $((gl + 120)) $ry
  xdotool key Return
  vska_wait 5 "Enter opening the stock" bash -c "[ \$(grep -c MainPanel::ShowSingleStock \"$log\") -gt $opened ]" ||
    failed "Enter opened no stock"
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MarketMinePanel|ZiXuanGuDataModel|ERROR" "$log" | tail -n 30
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  7) fail "$(cat "$status" 2>/dev/null)" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in $pictures; do [ -s "$out/zxg_$p.png" ] || fail "no screenshot zxg_$p.png"; done
requests="$(python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
log = json.load(urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10))
paths = [e.get("path", "") for e in log]
print(" ".join(p for p in ("/IDR_URL_EDIT_ZXG_GROUP", "/IDR_URL_DELETE_ZXG_GROUP") if p in paths))
PY
)"
[ "$requests" = "/IDR_URL_EDIT_ZXG_GROUP /IDR_URL_DELETE_ZXG_GROUP" ] ||
  fail "the web-API log lacks the group requests (has: $requests)"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/zxg_{default,default_2,list_mode,sorted,dragged,menu,add_stock,dialog,new_group,f10}.png"
