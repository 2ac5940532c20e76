#!/usr/bin/env bash
# Sector tools Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh; the
# web-API server answers the leading blocks, the bull-stock styles, the
# market comment and a block's constituent heat with the replies set
# below). It opens the 大盘 menu and its item 板块风向 ("menu_dpyt_bkfx"),
# waits for the page's first drawing (the comment answer) and the style
# indices' quotes and writes <build>/xvfb/bkfx_1.png, three seconds later
# bkfx_2.png (with index quotes between them); rests on the first tile
# until its constituent heat pop-up shows (bkfx_hover.png), clicks
# "copy_btn" (the comment is copied) and double-clicks the tile
# ("MainPanel::ShowBlockStock"); then 板块指数 ("menu_dpyt_bkzs", bkzs.png)
# and 板块热力 ("menu_dpyt_bkrl"): its 行业板块 map (bkrl_1.png), the members
# of the largest tile while the mouse rests on it (bkrl_hover.png), the
# leading concept blocks of "lead_block_btn" (bkrl_lead.png) and the
# tile's stocks after a click (bkrl_stocks.png). Then SIGTERM, exit code 0 and the
# ordered shutdown. Skips, saying why, when the tools are missing or no X
# server can start.
# Screenshots: bkfx_*.png bkzs.png bkrl_*.png
# Duration: 45 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=sector-tools-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "bkfx_*.png" bkfx
rm -f "$out/bkzs.png" "$out"/bkrl_*.png
# The web-API replies: twenty industry blocks, twenty concept blocks (by
# the block type the page asks for), seven bull-stock styles, a
# comment and the constituent heat of any block.
python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.parse, urllib.request
def order(o):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=json.dumps(o).encode(),
        method="POST"), timeout=10).read()
def ok(data):
    return {"body": {"status": 1, "data": data}}
industry = [{"blockCode": str(880301 + i), "blockHotValue": 95 - 4.5 * i} for i in range(20)]
concept = [{"blockCode": str(885301 + i), "blockHotValue": 101 - 5 * i} for i in range(20)]
for kind, blocks in (("行业板块", industry), ("概念板块", concept)):
    query = urllib.parse.urlencode({"LIMIT": "20", "BLOCKTYPE": kind}, quote_via=urllib.parse.quote)
    order({"route": "/IDR_URL_GET_LEADING_STOCK?" + query, "inline": ok(blocks)})
# Shares of the simulated market under the names its code tables give them.
styles = [{"stockId": 100000000 + c, "stockCode": str(c), "styleName": n,
           "stockName": s, "description": d, "styleValue": v, "calculateDate": "2026-12-28"}
          for c, n, s, d, v in [
              (600000, "价值", "浦发银行", "低估值高股息", 0.82),
              (600001, "成长", "北锦药业", "业绩高增长", 0.71),
              (600003, "动量", "四川煤业", "趋势延续", 0.64),
              (600004, "反转", "永源纺织", "超跌反弹", 0.52),
              (600006, "质量", "天津农业", "盈利稳定", 0.45),
              (600008, "小盘", "汇晨锂业", "市值较小", 0.33),
              (600009, "低波", "深圳通信", "波动较低", 0.21)]]
order({"route": "/IDR_URL_GET_BULL_STOCK_STYLE", "inline": ok(styles)})
order({"route": "/IDR_URL_GET_COMMENT", "inline": ok(
    "两市震荡走强，半导体与算力板块领涨，成交额较上一交易日温和放大，"
    "资金继续流向科技成长方向，短线关注量能能否持续。")})
# Twelve Shanghai shares the simulated market lists (its codes have gaps).
hot_codes = [600000, 600001, 600003, 600004, 600006, 600008, 600009, 600010, 600011, 600018,
             600019, 600020]
hot = [{"blockId": 100000000 + c, "blockCode": str(c), "blockHotValue": 99 - 3 * i}
       for i, c in enumerate(hot_codes)]
order({"route": "/IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT", "inline": ok(hot)})
PY

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no 大盘
# button, 5 板块风向 not drawn, 6 its index rows did not change, 7 板块指数
# not drawn, 8 板块热力 not shown, 9 no pop-up on the tile, 10 nothing
# copied, 11 the double click opened nothing, 4 no exit after SIGTERM; otherwise the
# program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  start_app
  wait_ready
  wait_line "navigation button\[dpyt_btn\]" 100 || stop 3
  read -r l t r b <<<"$(last_rect "navigation button\[dpyt_btn\]")"
  [ -n "$b" ] || stop 3
  # The blocks are named from the market store: the pages open once the
  # code lists of the quote server are stored (as they are, cached, on
  # every start after the first).
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait --while alive 30 "the code lists in the market store" codes || stop 3
  # The menu opens at the button'"'"'s bottom left: 2 px of inset, then items
  # of 28 px (板块热力 the 4th, 板块指数 the 5th, 板块风向 the 6th).
  # A try that finds no menu yet (the first one may come before the window
  # takes clicks) is made again.
  item() {
    local try
    for try in 1 2 3; do
      xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
      sleep 0.8
      xdotool mousemove $(( l + 60 )) $(( b + 2 + 28 * $1 + 14 )) click 1
      xdotool mousemove 1270 790
      wait_line "切换导航，type\[$2\]" 50 && return 0
    done
    return 1
  }
  item 5 49 || stop 5
  wait_line "\[MarketBlockTrendPanel\] comment chars\[[1-9]" 200 || stop 5
  wait_line "\[MarketBlockTrendPanel\] index\[000016\] price\[[1-9]" 100 || stop 5
  sleep 1
  shoot "$out/bkfx_1.png" >/dev/null || stop 5
  before="$(grep -c "\[MarketBlockTrendPanel\] index\[" "$log")"
  sleep 3
  shoot "$out/bkfx_2.png" >/dev/null || stop 5
  after="$(grep -c "\[MarketBlockTrendPanel\] index\[" "$log")"
  [ "$after" -gt "$before" ] || stop 6
  # Resting on the first industry tile shows its constituents beside it.
  wait_line "\[MarketBlockTrendPanel\] industry_block_info_1 screen rect\[" 50 || stop 9
  read -r tl tt tr tb <<<"$(last_rect "\[MarketBlockTrendPanel\] industry_block_info_1 screen rect")"
  xdotool mousemove $(( (tl + tr) / 2 - 3 )) $(( (tt + tb) / 2 ))
  sleep 0.2
  xdotool mousemove $(( (tl + tr) / 2 )) $(( (tt + tb) / 2 ))
  wait_line "\[MarketBlockConstituentStockRankingFrame\] block\[880301\] rows\[[1-9]" 50 || stop 9
  sleep 1
  shoot "$out/bkfx_hover.png" >/dev/null || stop 9
  # The copy button takes the comment.
  read -r cl ct cr cb <<<"$(last_rect "\[MarketBlockTrendPanel\] copy_btn screen rect")"
  xdotool mousemove $(( (cl + cr) / 2 )) $(( (ct + cb) / 2 )) click 1
  wait_line "\[MarketBlockTrendPanel\] comment copied bytes\[[1-9]" 50 || stop 10
  # A double click on the tile opens the block.
  xdotool mousemove $(( (tl + tr) / 2 )) $(( (tt + tb) / 2 ))
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  wait_line "MainPanel::ShowBlockStock code\[880301\]" 50 || stop 11
  sleep 0.5
  item 4 48 || stop 7
  wait_line "\[MarketBlockZhishuPanel\] concept tiles\[[1-9]" 100 || stop 7
  sleep 1.5
  shoot "$out/bkzs.png" >/dev/null || stop 7
  item 3 47 || stop 8
  wait_line "\[MarketBlockHeatMapPanel\] block_type_combo screen rect\[" 100 || stop 8
  # The simulated market has no Shenwan level-1 industries: the category
  # combo'"'"'s second row (行业板块; rows of 24 px under the combo).
  read -r kl kt kr kb <<<"$(last_rect "\[MarketBlockHeatMapPanel\] block_type_combo screen rect")"
  xdotool mousemove $(( (kl + kr) / 2 )) $(( (kt + kb) / 2 )) click 1
  sleep 0.8
  xdotool mousemove $(( kl + 30 )) $(( kb + 1 + 24 + 12 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketBlockHeatMapPanel\] block tiles\[[1-9][0-9]*\] type\[1\]" 50 || stop 12
  sleep 1.5
  shoot "$out/bkrl_1.png" >/dev/null || stop 8
  # Resting on the largest tile (top left) shows its members.
  wait_line "\[MarketBlockHeatMapPanel\] block_heat_treemap screen rect\[[0-9]*,[1-9]" 50 || stop 13
  read -r ml mt mr mb <<<"$(last_rect "\[MarketBlockHeatMapPanel\] block_heat_treemap screen rect")"
  xdotool mousemove $(( ml + 40 )) $(( mt + 40 ))
  sleep 0.2
  xdotool mousemove $(( ml + 44 )) $(( mt + 44 ))
  wait_line "\[MarketBlockFloatingStockRankingFrame\] block\[" 50 || stop 13
  sleep 1
  shoot "$out/bkrl_hover.png" >/dev/null || stop 13
  # The leading concept blocks at the side.
  read -r bl bt br bb <<<"$(last_rect "\[MarketBlockHeatMapPanel\] lead_block_btn screen rect")"
  xdotool mousemove $(( (bl + br) / 2 )) $(( (bt + bb) / 2 )) click 1
  wait_line "\[MarketBlockHeatMapPanel\] leading blocks rows\[[1-9]" 50 || stop 14
  sleep 1.5
  shoot "$out/bkrl_lead.png" >/dev/null || stop 14
  # A click on the largest tile shows its stocks.
  xdotool mousemove $(( ml + 40 )) $(( mt + 40 )) click 1
  wait_line "\[MarketBlockHeatMapPanel\] stock tiles\[[1-9]" 50 || stop 15
  sleep 1.5
  shoot "$out/bkrl_stocks.png" >/dev/null || stop 15
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketBlock" "$log" | tail -n 30
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no position of the 大盘 button in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "板块风向 was not drawn (no comment or no index quote)" ;;
  6) fail "no index quotes between bkfx_1.png and bkfx_2.png" ;;
  7) fail "板块指数 drew no concept tiles" ;;
  8) fail "板块热力 was not shown" ;;
  9) fail "resting on the first tile showed no constituent pop-up" ;;
  10) fail "copy_btn copied no comment" ;;
  11) fail "the double click on the tile opened no block page" ;;
  12) fail "板块热力 drew no tiles for 行业板块" ;;
  13) fail "resting on a heat-map tile showed no members" ;;
  14) fail "lead_block_btn filled no grid" ;;
  15) fail "a click on a heat-map tile showed no stocks" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for f in bkfx_1 bkfx_2 bkfx_hover bkzs bkrl_1 bkrl_hover bkrl_lead bkrl_stocks; do
  [ -s "$out/$f.png" ] || fail "no screenshot $f.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/bkfx_1.png $out/bkfx_2.png $out/bkfx_hover.png $out/bkzs.png $out/bkrl_1.png $out/bkrl_hover.png $out/bkrl_lead.png $out/bkrl_stocks.png"
