#!/usr/bin/env bash
# 全球 page Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh, whose quote simulator runs
# the live market), clicks "main_global" and waits for the index page's
# grid of 22 indices and for the market code tables: global_zhishu_1.png,
# 3 s later global_zhishu_2.png,
# whose grid crops must differ (the live pushes refresh the indices). A
# click on the 沪深300 row fills the constituents (global_zhishu_sub.png);
# "global_ganggu" opens the Hong Kong page (the hidden index page cancels
# its subscriptions at the quote simulator) and "bk_ahb" its AH block
# (global_hk.png); the navigation's "main_gold" opens the gold page
# (gold.png). Then 数据 ("sjjk_btn") → 沪深港通 ("menu_sjjk_hsgt") opens the
# connect page on today's trading day of the web-API simulator
# (tools/wapi_sim/hsgt_flows.py: 60 days, the Hong Kong sessions' minutes
# of the southbound flow, no 深股通 head figures, a text quota, an empty
# Shenzhen day list): the northbound view (hsgt_north.png), "op_nxzj" the
# southbound view (hsgt_south.png), and back north "checkmore_btn" the
# day's top traded stocks (hsgt_date.png); the simulator's request log
# holds the page's five requests and its information page (the web-API
# simulator's local page "hsgt_info", shown in the northbound view). Ends
# with SIGTERM and the ordered shutdown. Skips, saying why, when the tools are missing or no X server
# can start.
# Screenshots: global_*.png gold.png hsgt_*.png
# Duration: 43 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=global-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "global_*.png" global
rm -f "$out/gold.png" "$out"/hsgt_*.png
status="$work/global.status"
# The connect page's answers of today's trading day (tools/wapi_sim/hsgt_flows.py);
# it prints the number of the southbound flow's minutes.
python3 "$root/tools/wapi_sim/hsgt_flows.py" --port "$vska_wapi_port" >"$work/hsgt_minutes"

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no navigation button, 5 no index
# grid, 6 the index grid did not change, 7 no constituents, 8 no Hong Kong
# page or block, 9 no gold page, 10 no connect page or view, 11 no
# reference stock registered again after a dropped connection, 4 no exit
# after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  # "l t r b" of the rectangle logged after "<name> screen rect[" in the
  # last line matching $1.
  named_rect() {
    grep "$1" "$log" 2>/dev/null | tail -n 1 |
      sed -n "s/.*$2 screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  click_rect() {
    read -r l t r b <<<"$1"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
  }
  start_app
  wait_ready
  wait_line "navigation button\[main_global\]" 50
  button="$(last_rect "navigation button\[main_global\]")"
  [ -n "$button" ] || { echo "no position of main_global in client.log" >"$status"; stop 3; }
  click_rect "$button"
  wait_line "\[MarketZhishuPanel\] index grid rows\[22\]" 80 &&
    wait_line "GridModelZhishu::StartGetData|" 80 ||
    { echo "no index grid of 22 rows in client.log" >"$status"; stop 5; }
  read -r gl gt gr gb <<<"$(named_rect "\[MarketZhishuPanel\] index grid rows\[22\]" "grid")"
  read -r fl ft fr fb <<<"$(named_rect "\[MarketZhishuPanel\] index grid rows\[22\]" "first row")"
  crop="$((gr - gl))x$((gb - gt))+$gl+$gt"
  # The indices are pushed one by one: QUOTES rounds with frames.
  pushed() { grep -q "^QUOTES [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 15 "a round of index pushes from the quote simulators" pushed ||
    { echo "the quote simulators pushed no index quotes" >"$status"; stop 6; }
  # The code tables give the indices their decimals and their kind.
  wait_line "CPTDBEngine::StoreMarketCodes|" 300 ||
    { echo "the market code tables did not arrive" >"$status"; stop 5; }
  wait_rounds 2 10 QUOTES
  sleep 1
  shoot "$out/global_zhishu_1.png" >/dev/null
  before="$(count_lines "^QUOTES " "$work/quote.out" "$work/quote2.out")"
  sleep 3
  shoot "$out/global_zhishu_2.png" >/dev/null
  after="$(count_lines "^QUOTES " "$work/quote.out" "$work/quote2.out")"
  [ "$after" -gt "$before" ] || { echo "no quote rounds between the pictures" >"$status"; stop 6; }
  diff_px="$(crop_diff "$out/global_zhishu_1.png" "$out/global_zhishu_2.png" "$crop")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the index grid crops do not differ" >"$status"; stop 6; }
  echo "$diff_px" >"$work/diff.txt"

  # 沪深300 is the seventh row of the list.
  h=$(( fb - ft ))
  xdotool mousemove $(( fl + 60 )) $(( ft + 6 * h + h / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketZhishuPanel\] index market\[1\] code\[000300\] constituents\[[1-9]" 80 ||
    { echo "the 沪深300 row shows no constituents" >"$status"; stop 7; }
  sleep 2
  shoot "$out/global_zhishu_sub.png" >/dev/null

  hk="$(named_rect "\[MarketGlobalPanel\] markets" "option\[global_ganggu\]")"
  [ -n "$hk" ] || { echo "no position of global_ganggu in client.log" >"$status"; stop 8; }
  click_rect "$hk"
  wait_line "\[MarketGangguPanel\] block\[0\] .*option\[bk_ahb\] screen rect" 80 ||
    { echo "the Hong Kong page logged no block options" >"$status"; stop 8; }
  click_rect "$(named_rect "\[MarketGangguPanel\] block\[0\] .*option\[bk_ahb\]" "option\[bk_ahb\]")"
  wait_line "\[MarketGangguPanel\] block\[2\] rows\[" 50 ||
    { echo "a click on bk_ahb chose no AH block" >"$status"; stop 8; }
  # The hidden index page gave its subscriptions back (those the status bar
  # shares stay with the data center).
  cancelled() { grep -q "^SUBSCRIBE .*100000009,.*=-100$" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 10 "the cancellation of the indices at the quote simulators" cancelled ||
    { echo "the hidden index page kept its subscriptions" >"$status"; stop 8; }
  sleep 1.5
  shoot "$out/global_hk.png" >/dev/null

  click_rect "$(last_rect "navigation button\[main_gold\]")"
  wait_line "\[MarketHuangjinPanel\] block\[0\] rows\[" 80 ||
    { echo "a click on main_gold opened no gold page" >"$status"; stop 9; }
  sleep 1.5
  shoot "$out/gold.png" >/dev/null

  click_rect "$(last_rect "navigation button\[sjjk_btn\]")"
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_sjjk.xml opened at" 50 ||
    { echo "a click on sjjk_btn opened no menu" >"$status"; stop 10; }
  at="$(grep "menu menu_layout/menu_nav_sjjk.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  read -r mx my <<<"$at"
  # 沪深港通 is the first item (the menu inset 2, items 28 high; the menu
  # leaves its first row, 龙虎榜, out).
  xdotool mousemove $(( mx + 60 )) $(( my + 2 + 14 ))
  sleep 0.5
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingHSGTPanel\] northbound days\[60\] top sh\[10\]" 80 &&
    wait_line "\[MarketHushenHangqingHSGTPanel\] page\[0\] view\[0\]" 50 ||
    { echo "the connect page showed no northbound answer" >"$status"; stop 10; }
  sleep 1.5
  shoot "$out/hsgt_north.png" >/dev/null
  click_rect "$(named_rect "\[MarketHushenHangqingHSGTPanel\] page\[0\]" "op_nxzj")"
  wait_line "\[MarketHushenHangqingHSGTPanel\] southbound trend\[$(cat "$work/hsgt_minutes")\]" 50 ||
    { echo "a click on op_nxzj showed no southbound answer" >"$status"; stop 10; }
  sleep 1.5
  shoot "$out/hsgt_south.png" >/dev/null
  click_rect "$(named_rect "\[MarketHushenHangqingHSGTPanel\] page\[0\]" "op_bxzj")"
  wait_line "\[MarketHushenHangqingHSGTPanel\] page\[0\] view\[0\].* checkmore_btn screen rect" 50 ||
    { echo "the northbound view did not come back" >"$status"; stop 10; }
  click_rect "$(named_rect "\[MarketHushenHangqingHSGTPanel\] page\[0\] view\[0\].* checkmore_btn" "checkmore_btn")"
  wait_line "\[MarketHushenHangqingHSGTPanel\] top traded stocks of [0-9]*: sh\[10\] sz\[0\]" 50 ||
    { echo "a click on checkmore_btn showed no day of top traded stocks" >"$status"; stop 10; }
  sleep 1.5
  shoot "$out/hsgt_date.png" >/dev/null

  # A dropped connection: the quote simulator the program chose goes away,
  # the program connects to the other one, and the shown connect page
  # registers its reference stock 贵州茅台 there again and reloads its
  # information page (checked after the run: two requests of it).
  read -r pid_a pid_b <<<"$6"
  read -r port_a port_b <<<"$7"
  chosen="$(grep -o "connect hq server succ!Addr=127.0.0.1:[0-9]*" "$log" | tail -n 1 | sed "s/.*://")"
  if [ "$chosen" = "$port_b" ]; then gone="$pid_b" other="$port_a"; else gone="$pid_a" other="$port_b"; fi
  other_out="$(grep -l "^PORT $other\$" "$work/quote.out" "$work/quote2.out" | head -n 1)"
  [ -n "$gone" ] && [ -n "$other_out" ] || { echo "no second quote simulator to move to" >"$status"; stop 11; }
  seen="$(wc -l <"$other_out")"
  kill -TERM "$gone"
  wait_line "connect hq server succ!Addr=127.0.0.1:$other," 200 ||
    { echo "the program did not move to the other quote simulator 127.0.0.1:$other" >"$status"; stop 11; }
  registered() { tail -n +"$((seen + 1))" "$other_out" | grep -q "^SUBSCRIBE .*100600519"; }
  vska_wait 30 "the reference stock subscribed at 127.0.0.1:$other" registered ||
    { echo "the connect page did not register its reference stock again" >"$status"; stop 11; }
  echo "$other" >"$work/moved.txt"

  term_app
  exit $?
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_WAPI_PORT="$vska_wapi_port" VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 120 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" \
  "${vska_sim_pids[1]:-} ${vska_quote2_pid:-}" "$vska_quote_port $vska_quote_port2" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|MainPanel|MarketGlobal|MarketZhishu|MarketGanggu|MarketHuangjin|GridModelZhishu|HSGTPanel|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 120 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
# The connect page's five requests, and its information page (the
# simulator's local page of the northbound view) before and after the
# dropped connection, reached the web-API simulator.
missing="$(python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    entries = json.load(r)
paths = {e["path"] for e in entries}
if sum(e["path"] == "/pages/hsgt_info" for e in entries) < 2:
    paths.discard("/pages/hsgt_info")
want = ["/IDR_URL_HSGT_NETVALMINUTE", "/IDR_URL_HSGT_SNFUNDDATA", "/IDR_URL_HSGT_SNFUND_SOUTH",
        "/IDR_URL_HSGT_CJG", "/IDR_URL_GET_NOW_TIME_FROM_SERVER", "/pages/hsgt_info"]
print(" ".join(p for p in want if p not in paths))
PY
)" || fail "the request log of the web-API simulator could not be read"
[ -z "$missing" ] || fail "the web-API simulator got none of: $missing"
shots="global_zhishu_1 global_zhishu_2 global_zhishu_sub global_hk gold hsgt_north hsgt_south hsgt_date"
for shot in $shots; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed ($(cat "$work/diff.txt") pixels of the index grid changed; the connect page" \
  "registered its reference stock again at 127.0.0.1:$(cat "$work/moved.txt")):"
for f in $shots; do echo "  $out/$f.png"; done
