#!/usr/bin/env bash
# Stock pickers' pages Xvfb stage: runs the real VSKAControl under a virtual
# X server of its own against the simulators (scripts/simulators.sh; the
# web-API server gives the pick dates, the strategy counts and stocks set
# below, and serves the visual picking page). "AIzx_btn" → "menu_aizx_ltcl"
# opens 策略平台 on 海选策略; once its stocks arrived,
# "import_pick_visual_btn" opens 可视化选股 (page 65): the page lists the
# handed-over stocks and the web-API server's /__log holds the ids the page
# decoded from remoteCallback (pkp_visual.png). "AIzx_btn" →
# "menu_aizx_plgb" opens 股票雷达: two risk items ticked and run, the first
# of three pages of the simulator's 401 stocks with their icons
# (pkp_radar.png), then "page_down_btn" (page 2), the help button twice (the
# first explanation link is a file: address; a recording xdg-open on the
# PATH gets only the second, https one) and "op_mine_stock" (the watchlist's
# stocks, pkp_radar_mine.png). "zzgj_btn" → "menu_zzgj_vantorAI" opens
# 动态选股: the conditions page's button hands the conditions over and the
# grid shows the first of three pages of the simulator's 450 stocks
# (pkp_dynamic.png). /__log holds the "plgb" stay report and the
# token only in the watchlist query; client.log holds no token. Then
# SIGTERM and the ordered shutdown. Under a minute. Skips, saying why, when
# the tools are missing or no X server can start.
# Screenshots: pkp_*.png
# Duration: 40 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=pick-pages-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "pkp_*.png" pkp
status="$work/pkp.status"
# The web-API replies: the last five weekdays as pick dates, three
# strategies with their counts and the stocks of the first one.
python3 - "$vska_wapi_port" <<'PY'
import datetime, json, sys, urllib.request
def order(o):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=json.dumps(o).encode(),
        method="POST"), timeout=10).read()
def ok(data):
    return {"body": {"status": 1, "message": "ok", "data": data}}
days, day = [], datetime.date.today()
while len(days) < 5:
    day -= datetime.timedelta(days=1)
    if day.weekday() < 5:
        days.append(int(day.strftime("%Y%m%d")))
order({"route": "/IDR_URL_GET_SEARCHSERVER_DATE_LIST", "inline": ok({"dateList": sorted(days)})})
counts = [("趋势突破", 6, "qstp"), ("底部放量", 9, "dbfl"), ("均线多头", 14, "jxdt")]
order({"route": "/IDR_URL_GET_MASS_COUNT",
       "inline": ok([{"name": n, "count": c, "type": t} for n, c, t in counts])})
ids = [100600000, 100600036, 100600519, 100601318, 200000001, 200000858]
order({"route": "/IDR_URL_GET_MASS_STOCK", "inline": ok({"stockIds": ",".join(map(str, ids))})})
# The radar's explanation: first a local file (never opened), then the page.
order({"route": "/IDR_URL_FUNCTION_EXPLAIN",
       "inline": [ok([{"link": "file:///etc/passwd"}]), ok([{"link": "https://help.vska.test/plgb"}])]})
PY
# The system browser: a recorder.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod 755 "$work/bin/xdg-open"
# Exit 0 when the visual picking page (web-API server port $1) logged the
# six ids it decoded, in order.
cat >"$work/visual_log.py" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
want = "ids=100600000,100600036,100600519,100601318,200000001,200000858"
calls = [e for e in log if e["path"] == "/pages/pick_visual_call" and want in (e.get("query") or "")]
sys.exit(0 if calls else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button or menu, 5 海选策略 not
# filled, 6 no import, 7 the page did not log the ids, 8 no radar page, 9
# no radar results, 10 no second page, 11 the help link did not open, 12
# the watchlist query showed nothing, 13 no 动态选股 page, 14 no dynamic
# result, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" wapi_port="$6"
  M="\[MarketHuShenToolMassSelectionStrategyPanel\]"
  click_rect() {  # log pattern of a "screen rect" line
    read -r l t r b <<<"$(last_rect "$1")"
    [ -n "$b" ] || return 1
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  }
  start_app
  wait_ready
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait --while alive 30 "the code lists in the market store" codes ||
    { echo "no code lists stored" >"$status"; stop 3; }
  wait_line "navigation button\[AIzx_btn\]" 80 || { echo "no AIzx_btn" >"$status"; stop 3; }
  click_rect "navigation button\[AIzx_btn\]"
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_aizx.xml opened at" 50 ||
    { echo "a click on AIzx_btn opened no menu" >"$status"; stop 3; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  # 策略平台 is the sixth item (28 pixels each under a 2-pixel inset).
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 5 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "$M type\[jxdt\] stocks\[[1-9]" 100 || { echo "海选策略 showed no stocks" >"$status"; stop 5; }
  wait_line "$M import_pick_visual_btn screen rect" 50 || { echo "no import button" >"$status"; stop 6; }
  sleep 0.8
  click_rect "$M import_pick_visual_btn screen rect" || { echo "no import button" >"$status"; stop 6; }
  xdotool mousemove 1270 790
  wait_line "\[MarketHuShenStockPickVisualPanel\] imported 6 stocks" 50 ||
    { echo "the visual picking page got no stocks" >"$status"; stop 6; }
  visual_log() { python3 "$work/visual_log.py" "$wapi_port"; }
  vska_wait 15 "the page'"'"'s decoded ids at the web-API server" visual_log ||
    { echo "the page logged no ids" >"$status"; stop 7; }
  sleep 1
  shoot "$out/pkp_visual.png" >/dev/null

  # 股票雷达: the fifth item of the 智选 menu.
  R="\[MarketHuShenToolStockRadarPanel\]"
  menus=$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")
  click_rect "navigation button\[AIzx_btn\]"
  menu_again() { [ "$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")" -gt "$menus" ]; }
  vska_wait 5 "the 智选 menu again" menu_again || { echo "no second 智选 menu" >"$status"; stop 3; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 4 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "$R excute_radar_btn screen rect" 50 || { echo "no radar page" >"$status"; stop 8; }
  sleep 0.5
  click_rect "$R checkbox_netProfitTtm screen rect" && sleep 0.2 &&
    click_rect "$R checkbox_macd120Signal screen rect" && sleep 0.2 &&
    click_rect "$R excute_radar_btn screen rect" || { echo "no radar buttons" >"$status"; stop 8; }
  xdotool mousemove 1270 790
  wait_line "$R stocks\[200\] page\[1/3\]" 50 || { echo "no radar results" >"$status"; stop 9; }
  sleep 1
  shoot "$out/pkp_radar.png" >/dev/null
  wait_line "$R page_down_btn screen rect" 30 || { echo "no page_down_btn" >"$status"; stop 10; }
  click_rect "$R page_down_btn screen rect" || { echo "no page_down_btn" >"$status"; stop 10; }
  xdotool mousemove 1270 790
  wait_line "$R stocks\[200\] page\[2/3\]" 50 || { echo "no second page" >"$status"; stop 10; }
  for _ in 1 2; do
    click_rect "$R stockradar_btn_jump2detail screen rect" || { echo "no help button" >"$status"; stop 11; }
    sleep 0.8
  done
  opened() { grep -q "https://help.vska.test/plgb" "$work/opened.txt" 2>/dev/null; }
  vska_wait 10 "the explanation page in the browser" opened || { echo "the help link did not open" >"$status"; stop 11; }
  click_rect "$R op_mine_stock screen rect" || { echo "no op_mine_stock" >"$status"; stop 12; }
  xdotool mousemove 1270 790
  wait_line "$R stocks\[[1-9][0-9]*\] page\[1/1\]" 50 || { echo "the watchlist query showed nothing" >"$status"; stop 12; }
  sleep 1
  shoot "$out/pkp_radar_mine.png" >/dev/null

  # 动态选股: the tenth item of the 工具 menu, then the button of the page.
  D="\[MarketHuShenToolDynamicSelectStockPanel\]"
  click_rect "navigation button\[zzgj_btn\]"
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_zzgj.xml opened at" 50 ||
    { echo "a click on zzgj_btn opened no menu" >"$status"; stop 3; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_zzgj.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 9 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "$D web screen rect" 50 || { echo "no 动态选股 page" >"$status"; stop 13; }
  # The button of the page lies 16 pixels in, in its 44-pixel top bar.
  sent() { [ "$(count_lines "$D request\[" "$log")" -gt 0 ]; }
  for _ in 1 2 3 4 5; do
    sleep 1
    read -r l t r b <<<"$(last_rect "$D web screen rect")"
    xdotool mousemove $(( l + 76 )) $(( t + 22 )) click 1
    xdotool mousemove 1270 790
    vska_wait 2 "the page'"'"'s conditions" sent && break
  done
  wait_line "$D stocks\[200\] page\[1/3\]" 50 || { echo "no dynamic result" >"$status"; stop 14; }
  sleep 1.5
  shoot "$out/pkp_dynamic.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  PATH="$work/bin:$PATH" VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MassSelection|StockPickVisual|MarketZhiBo" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no AI menu or no 策略平台 item" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "海选策略 was not filled" ;;
  6) fail "no import into the visual picking page" ;;
  7) fail "the visual picking page did not log the ids" ;;
  8) fail "no 股票雷达 page or buttons" ;;
  9) fail "the radar showed no stocks" ;;
  10) fail "the radar showed no second page" ;;
  11) fail "the explanation link did not open" ;;
  12) fail "the watchlist radar query showed nothing" ;;
  13) fail "no 动态选股 page" ;;
  14) fail "动态选股 showed no stocks" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in pkp_visual pkp_radar pkp_radar_mine pkp_dynamic; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
# Only the https link reached the browser.
! grep -q "file:" "$work/opened.txt" || fail "a file: link reached the browser"
# The "plgb" stay report; the token only in the watchlist query, never in
# client.log.
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
grep -q "plgb" <<<"$requests" || fail "no \"plgb\" stay report"
python3 - "$requests" <<'PY' || fail "the radar bodies carry the token wrongly"
import json, sys
bodies = [e.get("body") or "" for e in json.loads(sys.argv[1]) if e.get("path") == "/IDR_URL_STOCK_RADAR"]
with_token = [b for b in bodies if '"token"' in b]
sys.exit(0 if len(bodies) >= 3 and len(with_token) == 1 else 1)
PY
! grep -q "sim-user-token" "$log" || fail "client.log holds the user's token"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/pkp_visual.png $out/pkp_radar.png $out/pkp_radar_mine.png $out/pkp_dynamic.png"
