#!/usr/bin/env bash
# Strategy platform Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh; the
# quote simulator's live market gives the heat index 888002 and the CSI
# 300's market state, the web-API server the pick dates, the strategy
# counts and stocks and the pioneer blocks and stocks set below, and the
# pioneer form page). "AIzx_btn" → "menu_aizx_ltcl" opens 策略平台 on
# 海选策略: once the counts, the largest strategy's stocks, the heat and the
# market state arrived, pick_mass.png (dial, state, counts, grid, charts);
# the second strategy (pick_mass_2.png); a right click on the first row
# (pick_mass_menu.png); Insert on it adds it to the watchlist (the
# watchlist's add line). "option_wanward_stratefy" opens 先锋策略: two form
# tiles and a signal ticked, "calc_shape_btn", then the second block
# (pick_pioneer.png); the web-API server's /__log holds both request bodies
# and the form page's remoteFunc call. Minimising the main window cancels
# 888002. "import_pick_visual_btn" opens
# the visual picking page with the stocks (pick_import.png). Then SIGTERM
# and the ordered shutdown. Under a minute. Skips, saying why, when the
# tools are missing or no X server can start.
# Screenshots: pick_*.png
# Duration: 42 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=strategy-pick-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "pick_*.png" pick
status="$work/pick.status"
# The web-API replies: the last five weekdays as pick dates, six strategies
# with their counts, the stocks of the first two strategies asked for, five
# pioneer blocks and the stocks of the ticked signal.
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
counts = [("趋势突破", 18, "qstp"), ("底部放量", 9, "dbfl"), ("均线多头", 14, "jxdt"),
          ("超跌反弹", 6, "cdft"), ("龙头回踩", 11, "lthc"), ("资金流入", 4, "zjlr")]
order({"route": "/IDR_URL_GET_MASS_COUNT",
       "inline": ok([{"name": n, "count": c, "type": t} for n, c, t in counts])})
# (The first list is of the seeded watchlists' shares, the second of others.)
first = [100600000, 100600001, 100600002, 100600003, 200000001, 200000002, 200000004, 200000005]
second = [100600036, 100600519, 100601318, 200000858, 200300750]
order({"route": "/IDR_URL_GET_MASS_STOCK",
       "inline": [ok({"stockIds": ",".join(map(str, ids))}) for ids in (first, second)]})
blocks = ",".join("%d-%d" % (800880301 + i, 20 - 3 * i) for i in range(5))
order({"route": "/IDR_URL_GET_POINTEER_BLOCK", "inline": ok({"blockIds": blocks})})
stocks = [100600000, 100600036, 200000001, 200000002, 100600519]
order({"route": "/IDR_URL_GET_POINTEER_STOCK",
       "inline": ok({"stockIds": ",".join(map(str, stocks))})})
PY
# The form page from the web-API server's plain listener.
python3 - "$work/install/url_bundle.xml" "http://127.0.0.1:$vska_wapi_port/pages/pioneer_shape" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_POINTEER_BLOCK_SHAPE_COUNT" value=")[^"]*(")', r"\g<1>%s\g<2>" % sys.argv[2], text)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY
# Exit 0 when the web-API server (port $1) logged a block request with the
# two first forms, a stock request with the ticked signal and a remoteFunc call
# of the form page.
cat >"$work/pioneer_log.py" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
bodies = lambda path: [e.get("body") or "" for e in log if e["path"] == path]
# The first two tiles in the table's name order: 三内升 (1127), 三只乌鸦 (2004).
blocks = [b for b in bodies("/IDR_URL_GET_POINTEER_BLOCK") if '"patternTypes":"1127,2004"' in b]
stocks = [b for b in bodies("/IDR_URL_GET_POINTEER_STOCK") if '"fundDepthSignal":1' in b]
calls = [e for e in log if e["path"] == "/pages/pioneer_shape_call" and "block=8008803" in (e.get("query") or "")]
sys.exit(0 if blocks and stocks and calls else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button or menu, 5 海选策略 not
# filled, 6 no second strategy, 7 no quote menu, 8 no watchlist add, 9
# 先锋策略 not filled, 10 the requests or the page call missing, 11 the
# minimised window kept 888002, 12 no visual picking page, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" wapi_port="$6"
  M="\[MarketHuShenToolMassSelectionStrategyPanel\]"
  P="\[MarketHuShenToolPioneerStrategyPanel\]"
  click_rect() {  # log pattern of a "screen rect" line, x offset from the left (default: centre), y offset from the top
    read -r l t r b <<<"$(last_rect "$1")"
    [ -n "$b" ] || return 1
    local x=$(( (l + r) / 2 )) y=$(( (t + b) / 2 ))
    [ -n "${2:-}" ] && x=$(( l + $2 ))
    [ -n "${3:-}" ] && y=$(( t + $3 ))
    xdotool mousemove "$x" "$y" click "${4:-1}"
  }
  start_app
  wait_ready
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait --while alive 30 "the code lists in the market store" codes ||
    { echo "no code lists stored" >"$status"; stop 3; }
  wait_line "navigation button\[AIzx_btn\]" 80 || { echo "no AIzx_btn" >"$status"; stop 3; }
  read -r l t r b <<<"$(last_rect "navigation button\[AIzx_btn\]")"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_aizx.xml opened at" 50 ||
    { echo "a click on AIzx_btn opened no menu" >"$status"; stop 3; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  # 策略平台 is the sixth item (28 pixels each under a 2-pixel inset).
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 5 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790

  wait_line "$M date\[[1-9][0-9]*\] counts\[6\]" 100 &&
    wait_line "$M type\[qstp\] stocks\[[1-9]" 100 &&
    wait_line "$M heat\[[0-9]" 100 && wait_line "$M market state\[" 100 ||
    { echo "海选策略: no counts, stocks, heat or state" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/pick_mass.png" >/dev/null
  click_rect "$M option_mass_2 screen rect" || { echo "no second strategy option" >"$status"; stop 6; }
  xdotool mousemove 1270 790
  wait_line "$M type\[jxdt\] stocks\[[1-9]" 100 || { echo "the second strategy showed no stocks" >"$status"; stop 6; }
  sleep 1.5
  shoot "$out/pick_mass_2.png" >/dev/null
  # A click on the second row (rows of 28 pixels under the header), a right
  # click on the third: the quote menu; then Insert on the third row.
  read -r l t r b <<<"$(last_rect "$M grid_stock screen rect")"
  [ -n "$b" ] || { echo "no stock grid" >"$status"; stop 7; }
  xdotool mousemove $(( l + 300 )) $(( t + 70 )) click 1
  sleep 0.6
  xdotool mousemove $(( l + 300 )) $(( t + 98 )) mousedown 3 sleep 0.1 mouseup 3
  wait_line "\[CMenuHQ\] quote menu of \[" 50 || { echo "no quote menu" >"$status"; stop 7; }
  sleep 0.8
  shoot "$out/pick_mass_menu.png" >/dev/null
  xdotool key Escape
  sleep 0.4
  xdotool mousemove $(( l + 300 )) $(( t + 70 )) click 1
  sleep 0.3
  xdotool mousemove $(( l + 300 )) $(( t + 98 )) click 1
  sleep 0.6
  xdotool key Insert
  wait_line "\[ZxgMgrCenter\] AddToZxg market\[" 50 || { echo "Insert added nothing" >"$status"; stop 8; }

  # 先锋策略: the platform option, two forms, a signal, the form search,
  # the second block.
  click_rect "$M option_wanward_stratefy screen rect" || { echo "no 先锋策略 option" >"$status"; stop 9; }
  xdotool mousemove 1270 790
  wait_line "$P blocks\[5\]" 100 && wait_line "$P block\[[0-9]*\] stocks\[[1-9]" 100 ||
    { echo "先锋策略 showed no blocks or stocks" >"$status"; stop 9; }
  sleep 1
  for tile in tile_1 tile_2; do
    click_rect "$P $tile .* screen rect" 8 || { echo "no $tile" >"$status"; stop 9; }
    sleep 0.2
  done
  click_rect "$P zjsd_buy screen rect" 8 || { echo "no signal option" >"$status"; stop 9; }
  sleep 0.2
  blocks_before=$(count_lines "$P blocks\[5\]" "$log")
  click_rect "$P calc_shape_btn screen rect" || { echo "no form search button" >"$status"; stop 9; }
  more_blocks() { [ "$(count_lines "$P blocks\[5\]" "$log")" -gt "$blocks_before" ]; }
  vska_wait 10 "the form search'"'"'s blocks" more_blocks || { echo "the form search found no blocks" >"$status"; stop 9; }
  sleep 0.8
  # Another block: the second row (rows of 28 pixels under the header), on
  # its name, clear of the column borders.
  calls=$(count_lines "$P remoteFunc(.80088030[1-5].," "$log")
  more_calls() { [ "$(count_lines "$P remoteFunc(.80088030[1-5].," "$log")" -gt "$calls" ]; }
  # A busy program may take no click: the row is clicked again once.
  second_block() {
    click_rect "$P grid_block screen rect" 195 70 || { echo "no block grid" >"$status"; stop 9; }
    xdotool mousemove 1270 790
    vska_wait 5 "the form page told of the second block" more_calls
  }
  second_block || second_block ||
    { echo "the form page was not told" >"$status"; stop 10; }
  wait_line "$P block\[80088030[2-5]\] stocks\[[1-9]" 50 ||
    { echo "the second block showed no stocks" >"$status"; stop 9; }
  pioneer_log() { python3 "$work/pioneer_log.py" "$wapi_port"; }
  vska_wait 10 "both bodies and the page call at the web-API server" pioneer_log ||
    { echo "the block or stock body or the page call is missing" >"$status"; stop 10; }
  sleep 1.5
  shoot "$out/pick_pioneer.png" >/dev/null

  # Minimised: 888002 is cancelled; then the window is shown again.
  wid="$(main_window)"
  cancels=$(count_lines "\[CHsHqAgrdController\] 888002 cancelled" "$log")
  read -r l t r b <<<"$(last_rect "title button\[minbtn\]")"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  cancelled() { [ "$(count_lines "\[CHsHqAgrdController\] 888002 cancelled" "$log")" -gt "$cancels" ]; }
  vska_wait 8 "888002 cancelled on minimising" cancelled || { echo "minimising kept 888002" >"$status"; stop 11; }
  xdotool windowmap "$wid" windowactivate "$wid" 2>/dev/null || true
  sleep 1.5

  click_rect "$P import_pick_visual_btn screen rect" || { echo "no import button" >"$status"; stop 12; }
  xdotool mousemove 1270 790
  wait_line "\[MarketHuShenStockPickVisualPanel\] imported [1-9][0-9]* stocks" 50 ||
    { echo "the visual picking page got no stocks" >"$status"; stop 12; }
  sleep 1
  shoot "$out/pick_import.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MassSelection|PioneerStrategy|CHsHqAgrd" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no AI menu or no 策略平台 item" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "海选策略 was not filled" ;;
  6) fail "the second strategy showed nothing" ;;
  7) fail "no quote menu on the right click" ;;
  8) fail "Insert added no watchlist stock" ;;
  9) fail "先锋策略 was not filled" ;;
  10) fail "the pioneer requests or the page call are missing" ;;
  11) fail "minimising did not cancel 888002" ;;
  12) fail "the visual picking page named no stocks" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in pick_mass pick_mass_2 pick_mass_menu pick_pioneer pick_import; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/pick_mass.png $out/pick_mass_2.png $out/pick_mass_menu.png $out/pick_pioneer.png $out/pick_import.png"
