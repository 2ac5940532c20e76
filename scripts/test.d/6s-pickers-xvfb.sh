#!/usr/bin/env bash
# Stock pickers Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh; the
# web-API server gives the pick dates and the pickers' replies set below).
# "zzgj_btn" → "menu_zzgj_dxhgz" opens 多信号共振: its stocks with their
# forms; a row's forms in the strip over its day K-line
# (pks_signal.png), then "op_sell" asks for the first sell signal.
# "zzgj_btn" → "menu_zzgj_zfxg" opens 战法选股: AI智能 and a search for
# "pingan" (平安) with Enter list the tactic's stocks with their signals
# (pks_tactic.png).
# "zzgj_btn" → "menu_zzgj_zbxg" opens 指标选股: the signal pool's stocks
# with their days (pks_pool.png). "AIzx_btn" → "menu_aizx_xtxg" opens
# 形态选股: the form tiles with their counts, the first form's stocks and a
# row's day K-line with the form's interval (pks_form.png); then
# "import_pick_visual_btn" opens 可视化选股 (page 65), whose page logs the
# decoded ids at the web-API server (pks_visual.png). Then SIGTERM and the
# ordered shutdown. Under a minute. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: pks_*.png
# Duration: 41 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=pickers-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "pks_*.png" pks
status="$work/pks.status"
# The web-API replies: the last eight weekdays as pick dates, and for each
# picker six stocks with forms and intervals inside those days.
python3 - "$vska_wapi_port" <<'PY'
import datetime, json, sys, urllib.request
def order(o):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=json.dumps(o).encode(),
        method="POST"), timeout=10).read()
def ok(data):
    return {"body": {"status": 1, "message": "ok", "data": data}}
days, day = [], datetime.date.today()
while len(days) < 8:
    day -= datetime.timedelta(days=1)
    if day.weekday() < 5:
        days.append(int(day.strftime("%Y%m%d")))
days.sort()
order({"route": "/IDR_URL_GET_SEARCHSERVER_DATE_LIST", "inline": ok({"dateList": days})})
ids = [100600000, 100600036, 100600519, 100601318, 200000001, 200000858]
forms = [["锤头", "红三兵"], ["早晨之星"], ["阳吞阴", "多头排列"], ["红三兵"], ["曙光初现"], ["锤头"]]
order({"route": "/IDR_URL_GET_MUTIL_SIGNAL_STOCK_LIST",
       "inline": ok({"dataList": [{"stockId": i, "patternNames": " ".join(f)}
                                  for i, f in zip(ids, forms)]})})
order({"route": "/IDR_URL_GET_STOCK_SHAPE_LIST",
       "inline": ok({"dataList": [{"patternName": "锤头", "startDate": days[2], "endDate": days[4]},
                                  {"patternName": "红三兵", "startDate": days[5], "endDate": days[7]}]})})
tactics = [{"stockId": i, "tradeDate": days[-1 - n % 2], "desc": ",".join(["冰火量能", "资金动量", "多空决策"][:1 + n % 3])}
           for n, i in enumerate(ids)]
order({"route": "/IDR_URL_GET_INDEX_TACTICS", "inline": ok(tactics)})
order({"route": "/IDR_URL_GET_TACTICS_SEARCH", "inline": ok(tactics)})
order({"route": "/IDR_URL_GET_INDEX_SIGNAL_POOL",
       "inline": ok([{"stockId": i, "tradeDate": days[-1 - n % 3]} for n, i in enumerate(ids)])})
stats = [("锤头", 1001, 6), ("长锤头", 1002, 2), ("早晨之星", 1008, 4), ("阳吞阴", 1103, 3),
         ("红三兵", 2001, 5), ("多头排列", 4001, 9), ("曙光初现", 1106, 1)]
order({"route": "/IDR_URL_GET_SHAPE_GROUP_STAT",
       "inline": ok({"dataList": [{"patternName": n, "patternType": t, "patternCount": c,
                                   "oxBearType": 1, "tradeDate": days[-1]} for n, t, c in stats]})})
order({"route": "/IDR_URL_GET_SHAPE_STOCK_LIST",
       "inline": ok({"stockIds": ",".join("%d-%d-%d" % (i, days[3], days[5]) for i in ids)})})
PY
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
# Exit codes: 0 done, 2 no ready line, 3 no button or menu, 5 no
# 多信号共振 stocks, 6 no forms of a stock, 7 no sell request, 8 no
# 指标选股 stocks, 9 no 形态选股 stocks, 10 no interval on the chart, 11 no
# import, 12 the page did not log the ids, 13 no 战法选股 stocks or
# search, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" wapi_port="$6"
  click_rect() {  # log pattern of a "screen rect" line; optional x and y offsets
    read -r l t r b <<<"$(last_rect "$1")"
    [ -n "$b" ] || return 1
    local x=$(( (l + r) / 2 )) y=$(( (t + b) / 2 ))
    [ -n "${2:-}" ] && x=$(( l + $2 ))
    [ -n "${3:-}" ] && y=$(( t + $3 ))
    xdotool mousemove "$x" "$y" click 1
  }
  # Opens item $2 (from 0) of the menu of navigation button $1 ($3 the menu file).
  open_item() {
    menu_file="$3"
    menus=$(count_lines "menu menu_layout/$menu_file opened at" "$log")
    click_rect "navigation button\[$1\]"
    menu_up() { [ "$(count_lines "menu menu_layout/$menu_file opened at" "$log")" -gt "$menus" ]; }
    vska_wait 8 "the $1 menu" menu_up || return 1
    read -r mx my <<<"$(grep "menu menu_layout/$3 opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + $2 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
  }
  start_app
  wait_ready
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait --while alive 30 "the code lists in the market store" codes ||
    { echo "no code lists stored" >"$status"; stop 3; }
  wait_line "navigation button\[zzgj_btn\]" 80 || { echo "no zzgj_btn" >"$status"; stop 3; }

  # 多信号共振: the eighth item of the 工具 menu.
  S="\[MarketHuShenToolStockPickFormMultiSignalPanel\]"
  open_item zzgj_btn 7 menu_nav_zzgj.xml || { echo "no 工具 menu" >"$status"; stop 3; }
  wait_line "$S request\[[0-9]*\] techType\[qscyDkDot\] type\[1\] date\[2" 50 ||
    { echo "多信号共振 asked for no day" >"$status"; stop 5; }
  wait_line "$S ok\[1\] stocks\[6\]" 50 || { echo "多信号共振 showed no stocks" >"$status"; stop 5; }
  wait_line "$S grid_stock screen rect" 30 || { echo "no 多信号共振 grid" >"$status"; stop 5; }
  sleep 0.8
  click_rect "$S grid_stock screen rect" 300 46 || { echo "no grid" >"$status"; stop 6; }
  xdotool mousemove 1270 790
  wait_line "$S forms\[2\] of" 50 || { echo "no forms of the stock" >"$status"; stop 6; }
  sleep 2
  shoot "$out/pks_signal.png" >/dev/null
  click_rect "$S op_sell screen rect" || { echo "no op_sell" >"$status"; stop 7; }
  xdotool mousemove 1270 790
  wait_line "$S request\[[0-9]*\] techType\[qscyDkDot\] type\[2\]" 30 ||
    { echo "no sell request" >"$status"; stop 7; }

  # 战法选股: the fourth item of the 工具 menu; AI智能, then a search.
  Z="\[MarketHuShenToolStockPickZhanfaPanel\]"
  open_item zzgj_btn 3 menu_nav_zzgj.xml || { echo "no 工具 menu" >"$status"; stop 3; }
  wait_line "$Z category\[0\] ok\[1\] rows\[6\]" 50 || { echo "战法选股 showed no stocks" >"$status"; stop 13; }
  wait_line "$Z option_aizn screen rect" 30 || { echo "no 战法选股 options" >"$status"; stop 13; }
  sleep 0.5
  click_rect "$Z option_aizn screen rect"
  xdotool mousemove 1270 790
  wait_line "$Z category\[2\] ok\[1\] rows\[6\]" 50 || { echo "AI智能 showed no stocks" >"$status"; stop 13; }
  # The pinyin of 平安 (the characters of an input method do not reach an X
  # server without one).
  click_rect "$Z zhanfa_search_edit screen rect"
  sleep 0.3
  xdotool type --delay 80 "pingan"
  sleep 0.3
  xdotool key Return
  xdotool mousemove 1270 790
  searched() { [ "$(count_lines "$Z request\[[0-9]*\] category\[2\].* search\[6 chars\]" "$log")" -gt 0 ]; }
  vska_wait 10 "the search for pingan" searched || { echo "no search request" >"$status"; stop 13; }
  wait_line "$Z category\[2\] ok\[1\] rows\[6\]" 30 || { echo "the search showed no stocks" >"$status"; stop 13; }
  sleep 1.5
  shoot "$out/pks_tactic.png" >/dev/null

  # 指标选股: the third item of the 工具 menu.
  P="\[MarketHuShenToolStockPickIndicatorPanel\]"
  open_item zzgj_btn 2 menu_nav_zzgj.xml || { echo "no 工具 menu" >"$status"; stop 3; }
  wait_line "$P request\[[0-9]*\] techType\[dkjcShortBsSignal\] date\[2" 50 ||
    { echo "指标选股 asked for no day" >"$status"; stop 8; }
  wait_line "$P rows\[6\] stocks\[6\]" 50 || { echo "指标选股 showed no stocks" >"$status"; stop 8; }
  wait_line "$P grid_stock screen rect" 30 || { echo "no 指标选股 grid" >"$status"; stop 8; }
  sleep 0.8
  click_rect "$P grid_stock screen rect" 200 46
  xdotool mousemove 1270 790
  sleep 2
  shoot "$out/pks_pool.png" >/dev/null

  # 形态选股: the seventh item of the 智选 menu.
  F="\[MarketHuShenToolStockPickFormPanel\]"
  open_item AIzx_btn 6 menu_nav_aizx.xml || { echo "no 智选 menu" >"$status"; stop 3; }
  wait_line "$F form\[1001\] stocks\[6\]" 50 || { echo "形态选股 showed no stocks" >"$status"; stop 9; }
  wait_line "$F grid_stock screen rect" 30 || { echo "no 形态选股 grid" >"$status"; stop 9; }
  sleep 0.8
  click_rect "$F grid_stock screen rect" 200 46
  xdotool mousemove 1270 790
  wait_line "$F chart .* interval\[" 30 || { echo "no interval on the chart" >"$status"; stop 10; }
  sleep 2
  shoot "$out/pks_form.png" >/dev/null
  click_rect "$F import_pick_visual_btn screen rect" || { echo "no import button" >"$status"; stop 11; }
  xdotool mousemove 1270 790
  wait_line "\[MarketHuShenStockPickVisualPanel\] imported 6 stocks" 50 ||
    { echo "the visual picking page got no stocks" >"$status"; stop 11; }
  visual_log() { python3 "$work/visual_log.py" "$wapi_port"; }
  vska_wait 15 "the page'"'"'s decoded ids at the web-API server" visual_log ||
    { echo "the page logged no ids" >"$status"; stop 12; }
  sleep 1
  shoot "$out/pks_visual.png" >/dev/null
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
  [ -f "$log" ] && grep -E "MainFrame|ERROR|StockPick|MarketZhiBo" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no navigation button or menu" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "多信号共振 showed no stocks" ;;
  6) fail "多信号共振 showed no forms of the stock" ;;
  7) fail "多信号共振 sent no sell request" ;;
  8) fail "指标选股 showed no stocks" ;;
  9) fail "形态选股 showed no stocks" ;;
  10) fail "形态选股 marked no interval" ;;
  11) fail "no import into the visual picking page" ;;
  12) fail "the visual picking page did not log the ids" ;;
  13) fail "战法选股 showed no stocks or sent no search" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in pks_signal pks_tactic pks_pool pks_form pks_visual; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
# The search reached the server.
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
grep -q '\\"searchItem\\":\\"pingan\\"' <<<"$requests" || fail "the search did not reach the server"
echo "$stage: passed: $out/pks_signal.png $out/pks_tactic.png $out/pks_pool.png $out/pks_form.png $out/pks_visual.png"
