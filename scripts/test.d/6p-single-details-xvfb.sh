#!/usr/bin/env bash
# Single-stock details Xvfb stage: runs the real VSKAControl under a virtual
# X server against the simulators (the quote simulator's daily money flow
# ends with a record dated today and has one record without values; the
# web-API server answers the top holders with its fixture), opens a stock
# of 沪深A股 as 68-single-stock-xvfb.sh does, shows the day K-line (F8
# twice) and then, a screenshot after each click: the analysis switch on
# the money-flow tab (ssd_1.png), "fundflowtwentydayBtn" (ssd_2.png, which
# must differ from the one-day view), the details page's "股东" tab
# (ssd_3.png; the web-API server's request log holds the holder request),
# its "筹码" tab (ssd_4.png) and the "4图" option (ssd_5.png, four charts
# side by side). Ends with SIGTERM and the ordered shutdown. Skips, saying
# why, when the tools are missing or no X server can start.
# Screenshots: ssd_*.png
# Duration: 40 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=single-details-xvfb

# Every security's day lines as the simulators' default, their money flow
# with today's record at the end and the third newest without values.
first="$(python3 -c 'import datetime; print((datetime.date.today() - datetime.timedelta(days=300)).strftime("%Y%m%d"))')"
export VSKA_SIM_KLINE="{\"*\": {\"bars\": 300, \"base\": \"live\", \"first_date\": $first, \"mflow_today\": true, \"mflow_sentinel\": 3}}"

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "ssd_*.png" ssd
status="$work/ssd.status"
python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
for route, fixture in (("/IDR_URL_GET_BLOCKTRADE_KLINE", "GetBlockTradeList/ok"),
                       ("/IDR_URL_STOCKHOLDER_LIST", "GetStockHolderList/ok")):
    order = json.dumps({"route": route, "fixture": fixture}).encode()
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 沪深 button, 5 no grid rows,
# 6 no single-stock page, 8 no day K-line, 10 no money flow or no
# analysis area, 11 the twenty days did not show, 12 no holder page or
# request, 13 no chip page, 14 no side-by-side charts, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" root="$6" wapi_port="$7"
  start_app
  header_line() { grep "\[SingleStockPanel\] header market\[" "$log" 2>/dev/null | tail -n 1; }
  header_code() { header_line | sed -n "s/.*code\[\([0-9]*\)\].*/\1/p"; }
  quoted() { header_line | grep -q "price\[[0-9][0-9.]*\]"; }
  rect_of() { sed -n "s/.* $1 rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"; }
  click_at() { xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1; xdotool mousemove 1270 790; }
  wait_ready
  wait_line "navigation button\[nav_hq_hs_btn\]" 50
  button="$(last_rect "navigation button\[nav_hq_hs_btn\]")"
  [ -n "$button" ] || { echo "no position of nav_hq_hs_btn in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenPanel\] grid screen rect\[" 80 &&
    wait_line "\[MarketHushenPanel\] grid top row\[[0-9]*\] of \[[1-9][0-9]*\]" 300 ||
    { echo "the 沪深 list shows no rows" >"$status"; stop 5; }
  read -r gl gt gr gb <<<"$(last_rect "\[MarketHushenPanel\] grid screen rect\[")"
  read -r hl ht hr hb <<<"$(last_rect "\[MarketHushenPanel\] grid header\[")"
  row_y=$(( hb + 14 + 28 * 2 ))
  # The first click may only give the window the focus.
  xdotool mousemove $(( gl + 420 )) "$row_y" click 1
  # Apart by more than the double-click time: two clicks, then Enter opens.
  sleep 0.6
  xdotool mousemove $(( gl + 420 )) "$row_y" click 1
  sleep 0.3
  xdotool key Return
  wait_line "\[MainPanel\] detail switch stock market\[[0-9]*\] code\[[0-9]*\] entry\[[1-9][0-9]*\] shown" 50 ||
    { echo "Enter on a row opened no single-stock page" >"$status"; stop 6; }
  vska_wait --while alive 15 "a price in the single-stock header" quoted
  quoted || { echo "the single-stock header shows no price" >"$status"; stop 6; }
  code="$(header_code)"

  xdotool key F8
  sleep 0.5
  xdotool key F8
  wait_line "\[SingleStockPanel\] view kind\[2\] period\[0\]" 80 ||
    { echo "F8 twice did not show the day K-line" >"$status"; stop 8; }

  # The money flow of the day with its history, and the positions of the
  # controls to click.
  mflow_line() { grep "\[SingleStockPanel\] money flow code\[$code\] days\[$1\] history\[[1-9][0-9]*\] inflow\[[0-9]" "$log" 2>/dev/null | tail -n 1; }
  has_mflow() { mflow_line 1 | rect_of "holder tab" | grep -q "[1-9]"; }
  vska_wait --while alive 15 "the day'"'"'s money flow with its history on the page" has_mflow
  has_mflow || { echo "no money flow of the day and its history reached the page" >"$status"; stop 10; }
  read -r sl st sr sb <<<"$(mflow_line 1 | sed -n "s/.*switch screen rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "${sb:-}" ] && [ "$sr" -gt "$sl" ] || { echo "no position of the analysis switch" >"$status"; stop 10; }
  click_at "$sl" "$st" "$sr" "$sb"
  wait_line "\[SingleStockPanel\] analysis area shown\[1\] page\[0\]" 80 ||
    { echo "the switch did not open the analysis area" >"$status"; stop 10; }
  sleep 1.5
  shoot "$out/ssd_1.png" >/dev/null

  twenty() { mflow_line 1 | rect_of "twenty days" | grep -q "[1-9]"; }
  vska_wait --while alive 10 "the position of the twenty-day button" twenty
  read -r tl tt tr tb <<<"$(mflow_line 1 | rect_of "twenty days")"
  [ -n "${tb:-}" ] && [ "$tr" -gt "$tl" ] || { echo "no position of the twenty-day button" >"$status"; stop 11; }
  click_at "$tl" "$tt" "$tr" "$tb"
  shown20() { [ -n "$(mflow_line 20)" ]; }
  vska_wait --while alive 10 "the twenty days of money flow" shown20
  shown20 || { echo "the twenty-day button showed no twenty days" >"$status"; stop 11; }
  sleep 1.5
  shoot "$out/ssd_2.png" >/dev/null
  diff_px="$(crop_diff "$out/ssd_1.png" "$out/ssd_2.png" "1280x800+0+0")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "twenty days look as one day" >"$status"; stop 11; }
  mflow_line 20 >"$work/twenty.txt"

  read -r ol ot or ob <<<"$(mflow_line 20 | rect_of "holder tab")"
  [ -n "${ob:-}" ] && [ "$or" -gt "$ol" ] || { echo "no position of the holder tab" >"$status"; stop 12; }
  # A click that a busy program took before the tab was live is given again.
  pages=$(count_lines "\[SingleStockPanel\] details page\[2\]" "$log")
  holder_page() { [ "$(count_lines "\[SingleStockPanel\] details page\[2\]" "$log")" -gt "$pages" ]; }
  for _ in 1 2 3; do
    click_at "$ol" "$ot" "$or" "$ob"
    vska_wait --while alive 3 "the holder page" holder_page && break
  done
  wait_line "\[SingleStockPanel\] holder reports code\[$code\] ok\[1\] count\[[1-9]" 100 ||
    { echo "the holder page showed no reports" >"$status"; stop 12; }
  sleep 1.5
  shoot "$out/ssd_3.png" >/dev/null
  python3 - "$wapi_port" <<PY || { echo "the web-API server saw no holder request" >"$status"; stop 12; }
import json, sys, urllib.request
log = json.loads(urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10).read())
sys.exit(0 if any("IDR_URL_STOCKHOLDER_LIST" in json.dumps(e) for e in log) else 1)
PY

  read -r cl ct cr cb <<<"$(mflow_line 20 | rect_of "chip tab")"
  [ -n "${cb:-}" ] && [ "$cr" -gt "$cl" ] || { echo "no position of the chip tab" >"$status"; stop 13; }
  click_at "$cl" "$ct" "$cr" "$cb"
  wait_line "\[SingleStockPanel\] details page\[1\] code\[$code\]" 80 ||
    { echo "the chip tab showed no chip page" >"$status"; stop 13; }
  sleep 2
  shoot "$out/ssd_4.png" >/dev/null

  read -r ml mt mr mb <<<"$(mflow_line 20 | rect_of "multi period")"
  [ -n "${mb:-}" ] && [ "$mr" -gt "$ml" ] || { echo "no position of the 4图 option" >"$status"; stop 14; }
  click_at "$ml" "$mt" "$mr" "$mb"
  wait_line "\[MarketHushenHangqingDuoZhouqiTongLiePanel\] market\[[0-9]*\] code\[$code\] layout\[1\] charts\[4\]" 80 ||
    { echo "the 4图 option showed no four charts" >"$status"; stop 14; }
  sleep 3
  shoot "$out/ssd_5.png" >/dev/null

  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 110 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$root" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainPanel|SingleStockPanel|DuoZhouqi|ERROR" "$log" | tail -n 25
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|8|10|11|12|13|14) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 110 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
for shot in ssd_1 ssd_2 ssd_3 ssd_4 ssd_5; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed ($(sed -n 's/.*\(inflow\[[^]]*\]\).*/\1/p' "$work/twenty.txt") over twenty days):"
for shot in ssd_1 ssd_2 ssd_3 ssd_4 ssd_5; do
  echo "  $out/$shot.png"
done
