#!/usr/bin/env bash
# Watchlist charts, price alert and 全景 Xvfb stage: runs the real
# VSKAControl under a virtual X server against the simulators
# (scripts/simulators.sh, the quote simulator running the live market). The
# demo account's default group holds 10 shares. The stage signs in, clicks
# "main_mine" and "op_switch_dgtl" (4 charts of the group:
# <build>/xvfb/zhkp_charts_4.png), "dgtl_bt_9" (zhkp_charts_9.png), presses
# Page Down (the page from the 10th stock: zhkp_charts_next.png); back on
# the list it right-clicks a row and picks "menu_warn" (the price-alert
# window reads the stock's alerts: alert_window.png), types 12.5 as the
# upper price and clicks OK (the window hides once the save is answered;
# the web-API log holds the read and the save with alertPriceHigh=12.5);
# clicks "quanjing_btn" (the comprehensive board: zhkp_board_1.png and, 3 s
# of live quotes later, zhkp_board_2.png, the grid's prices differ),
# "op_scln" (two months of turnover: zhkp_board_turnover.png),
# "op_cybz" (the Shenzhen chart on 399006: zhkp_board_cyb.png) and "明细"
# beside the tick list (the grid's stock opens on its trade details:
# zhkp_tick_detail.png). Ends with SIGTERM and the ordered shutdown. Skips,
# saying why, when the tools are missing or no X server can start.
# Screenshots: zhkp_*.png alert_*.png
# Duration: 50 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=watch-board-xvfb
pictures="zhkp_charts_4 zhkp_charts_9 zhkp_charts_next alert_window zhkp_board_1 zhkp_board_2 zhkp_board_turnover zhkp_board_cyb zhkp_tick_detail"

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "zhkp_*.png alert_*.png" zhkp
status="$work/zhkp.status"
# The demo account's watchlist: 10 shares of the live market's pushes in
# the default group.
"$vska_python" - "$vska_wapi_port" "$root/tools/quote_sim" "$vska_sim_market" <<'PY'
import json, sys, urllib.request
sys.path.insert(0, sys.argv[2])
import market_model as m
seed, shares, today = sys.argv[3].split(",")
mk = m.from_spec({"seed": seed, "shares": shares, "today": today})
listed = set(mk.ids_of_prefix(m.SH)) | set(mk.ids_of_prefix(m.SZ))
live = [s for s in [100600000 + i for i in range(8)] + [200000001 + i for i in range(8)] if s in listed]
pre = {e.sid: float(mk.pre[e.row]) for e in mk.shares}
name = lambda s: "%06d.%s@%.2f" % (s % 100000000, "XSHG" if s < m.SZ else "XSHE", pre[s])
order = json.dumps({"zxg": {"seed": {"token": "sim-user-token", "groups": [
    {"name": "", "default": True, "stocks": [name(s) for s in live[:10]]}]}}}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY

inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  failed() { echo "$1" >"$status"; stop 7; }
  centre() { read -r l t r b <<<"$(last_rect "$1")"; [ -n "${l:-}" ] || return 1; echo "$(( (l + r) / 2 )) $(( (t + b) / 2 ))"; }
  click_at() { xdotool mousemove $1 $2 click ${3:-1}; }
  picture() { xdotool mousemove 1275 795; sleep "${2:-1}"; shoot "$out/$1.png" >/dev/null || failed "no picture $1"; }
  start_app
  wait_ready
  wait_line "navigation button\[main_mine\]" 100 || failed "no navigation button main_mine"
  click_at $(centre "navigation button\[main_mine\]")
  wait_line "\[MarketMinePanel\] groups\[.*\] rows\[10\]" 150 || failed "the list showed no 10 rows"
  wait_line "\[MarketOptionalStockPanel\] control\[op_switch_dgtl\]" 50 || failed "no chart-view option placed"
  click_at $(centre "\[MarketOptionalStockPanel\] control\[op_switch_dgtl\]")
  wait_line "\[MarketOptionalDuoGuTongLiePanel\] charts\[4\] period\[100\] from\[0\] of\[10\]" 50 ||
    failed "the chart view showed no 4 charts of the 10 stocks"
  wait_rounds 2 10 QUOTES
  picture zhkp_charts_4 1.5
  wait_line "\[MarketOptionalDuoGuTongLiePanel\] control\[dgtl_bt_9\]" 50 || failed "no 9-chart button placed"
  click_at $(centre "\[MarketOptionalDuoGuTongLiePanel\] control\[dgtl_bt_9\]")
  wait_line "charts\[9\] period\[100\] from\[0\] of\[10\]" 50 || failed "9 charts not shown"
  picture zhkp_charts_9 1.5
  xdotool key Next
  wait_line "charts\[9\] period\[100\] from\[9\] of\[10\]" 8 ||
    { xdotool key Next; wait_line "charts\[9\] period\[100\] from\[9\] of\[10\]" 30; } ||
    failed "Page Down turned no page"
  picture zhkp_charts_next 1.5

  click_at $(centre "\[MarketOptionalStockPanel\] control\[op_switch_zx\]")
  wait_line "\[MarketOptionalStockPanel\] view\[1\] shown" 30 || failed "no way back to the list"
  read -r gl gt gr gb <<<"$(last_rect "\[MarketMinePanel\] grid screen rect")"
  ry=$((gt + 24 + 12))
  sleep 0.5
  click_at $((gl + 120)) $ry 3
  wait_line "\[CMenuZXG\] item\[menu_warn\]" 20 ||
    { sleep 1; click_at $((gl + 120)) $ry 3; wait_line "\[CMenuZXG\] item\[menu_warn\]" 30; } ||
    failed "the right click opened no menu with 预警"
  click_at $(centre "\[CMenuZXG\] item\[menu_warn\]")
  wait_line "\[MarketMineWarningFrame\] shown code" 30 || failed "预警 opened no alert window"
  wait_line "\[MarketMineWarningFrame\] alert read answer" 30 || failed "the alert read got no answer"
  read -r al at ar ab <<<"$(last_rect "\[MarketMineWarningFrame\] shown code")"
  picture alert_window 0.8
  click_at $((al + 210)) $((at + 186))
  sleep 0.3
  xdotool type --delay 60 "12.5"
  sleep 0.5
  click_at $((al + 150)) $((at + 438))
  wait_line "\[MarketMineWarningFrame\] alert save answer\[[0-9]*\] ok\[1\]" 30 ||
    failed "the alert save got no ok answer"
  wait_line "\[MarketMineWarningFrame\] hidden" 10 || failed "the alert window stayed after the save"

  wait_line "navigation button\[quanjing_btn\]" 20 || failed "no navigation button quanjing_btn"
  click_at $(centre "navigation button\[quanjing_btn\]")
  wait_line "\[MarketZongHeKanPanPanel\] shown" 50 || failed "全景 showed no board"
  wait_line "\[MarketZongHeKanPanPanel\] control\[zxg_grid\]" 50 || failed "the board placed no grid"
  wait_rounds 2 10 QUOTES
  picture zhkp_board_1 1.5
  read -r bl bt br bb <<<"$(last_rect "\[MarketZongHeKanPanPanel\] control\[zxg_grid\]")"
  crop="$((br - bl - 10))x$(( 10 * 24 ))+$((bl + 5))+$((bt + 24))"
  wait_rounds 3 10 QUOTES
  picture zhkp_board_2 1
  [ "$(crop_diff "$out/zhkp_board_1.png" "$out/zhkp_board_2.png" "$crop")" -gt 0 ] ||
    failed "the board grid did not change with the live quotes"
  click_at $(centre "\[MarketZongHeKanPanPanel\] control\[op_scln\]")
  wait_line "\[MarketZongHeKanPanPanel\] turnover bars" 30 || failed "op_scln drew no turnover"
  wait_line "day bars of 399001 asked" 10 || failed "no day bars asked"
  picture zhkp_board_turnover 1.5
  click_at $(centre "\[MarketZongHeKanPanPanel\] control\[op_cybz\]")
  wait_line "index chart 2 shows 399006" 30 || failed "op_cybz moved no chart"
  picture zhkp_board_cyb 1.5
  wait_line "\[MarketZongHeKanPanPanel\] control\[bt_tick_detail\]" 10 || failed "no 明细 button placed"
  click_at $(centre "\[MarketZongHeKanPanPanel\] control\[bt_tick_detail\]")
  wait_line "\[MarketMinePanel\] OnNotifyThis ShowSingleStock\[" 20 || failed "明细 opened no stock"
  wait_line "\[SingleStockPanel\] view kind\[12\]" 30 || failed "the stock did not open on its ticks"
  picture zhkp_tick_detail 1.5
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
  [ -f "$log" ] && grep -E "MarketOptional|MarketMineWarningFrame|MarketZongHeKanPan|ERROR" "$log" | tail -n 30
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
for p in $pictures; do [ -s "$out/$p.png" ] || fail "no screenshot $p.png"; done
requests="$(python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
log = json.load(urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10))
read = any(e.get("path") == "/IDR_URL_ALERTSETING" and "stockCode=" in e.get("query", "") for e in log)
save = any(e.get("path") == "/IDR_URL_UPDATE_MINE_MONITOR_WARNING" and
           "alertPriceHigh=12.5&" in e.get("body", "") for e in log)
print("read" if read else "", "save" if save else "")
PY
)"
[ "$requests" = "read save" ] || fail "the web-API log lacks the alert read and save (has: $requests)"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/zhkp_{charts_4,charts_9,charts_next,board_1,board_2,board_turnover,board_cyb,tick_detail}.png $out/alert_window.png"
