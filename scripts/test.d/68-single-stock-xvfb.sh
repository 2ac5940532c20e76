#!/usr/bin/env bash
# Single-stock page Xvfb stage: runs the real VSKAControl under a virtual X
# server against the simulators (scripts/simulators.sh, whose quote
# simulator runs the live market), opens 沪深A股 by its navigation button,
# writes <build>/xvfb/ss_list.png, selects a row and presses Enter: the
# single-stock page must log its header's screen rectangle with a price;
# ss_page_1.png and, two rounds of the live market later, ss_page_2.png
# follow, and the header's crops
# must differ with quote rounds between them. F8 twice shows the day
# K-line (view kind 2, period 0): ss_kline.png. Once the page logs today's
# money flow, its switch opens the analysis area on the money-flow view:
# ss_money_flow.png. Its 大宗交易 tab then shows the stock's block trades,
# answered by the web-API server's fixture: ss_block_trade.png; the 所属板块
# tab beside it shows the stock's blocks: ss_owner_block.png. Page Down steps to the next
# row of the list, which must be quoted: ss_next.png. For that stock the
# web-API server's file CDN gets its two valuation files
# (tools/wapi_sim/make_file_fixtures.py --valuation): the 估值空间 tab shows
# the valuation channel (ss_valuation.png) and, by its option, the P/E
# position (ss_valuation_pe.png); the 成交明细 option then shows the
# trade-details view with the tick column: ss_trade_details.png. Ends with SIGTERM and
# the ordered shutdown. Skips, saying why, when the tools are missing or no
# X server can start.
# Screenshots: ss_*.png
# Duration: 50 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=single-stock-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "ss_*.png" ss
status="$work/ss.status"
# The indicator files come from the web-API server's file CDN too.
python3 - "$work/install/url_bundle.xml" "127.0.0.1:$vska_wapi_tls_port" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_GET_ZB_DATA" value="https://)[^/"]*', r"\g<1>%s" % sys.argv[2], text)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY
# The web-API server answers the page's block trades and top holders.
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
# 6 no single-stock page, 7 the header did not move, 8 no day K-line,
# 9 Page Down did not quote the next stock, 10 no money flow or the
# analysis area did not open, 11 the block trades did not show, 12 the
# valuation tab showed no channel or P/E position, 13 the trade details
# showed no ticks, 4 no exit
# after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" root="$6"
  start_app
  header_line() { grep "\[SingleStockPanel\] header market\[" "$log" 2>/dev/null | tail -n 1; }
  header_code() { header_line | sed -n "s/.*code\[\([0-9]*\)\].*/\1/p"; }
  quoted() { header_line | grep -q "price\[[0-9][0-9.]*\]"; }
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
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 8 "a round of the live market from the quote simulators" live
  sleep 1
  shoot "$out/ss_list.png" >/dev/null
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
  first_code="$(header_code)"
  sleep 1
  read -r pl pt pr pb <<<"$(last_rect "\[SingleStockPanel\] header market\[")"
  crop="$((pr - pl))x$((pb - pt))+$pl+$pt"
  shoot "$out/ss_page_1.png" >/dev/null
  before="$(count_lines "^LIVE " "$work/quote.out" "$work/quote2.out")"
  # More rounds of the live market, then the second picture: a round moves
  # only some of the securities, so up to six rounds pass until one moves
  # the header of the stock shown.
  for _ in 1 2 3 4 5 6; do
    wait_rounds 1 10 LIVE
    sleep 0.5
    shoot "$out/ss_page_2.png" >/dev/null
    diff_px="$(crop_diff "$out/ss_page_1.png" "$out/ss_page_2.png" "$crop")"
    [ -n "$diff_px" ] && [ "$diff_px" != "0" ] && break
  done
  after="$(count_lines "^LIVE " "$work/quote.out" "$work/quote2.out")"
  [ "$after" -gt "$before" ] || { echo "no quote rounds between the pictures" >"$status"; stop 7; }
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the header crops ($crop) do not differ" >"$status"; stop 7; }
  echo "$diff_px" >"$work/diff.txt"

  xdotool key F8
  sleep 0.5
  xdotool key F8
  wait_line "\[SingleStockPanel\] view kind\[2\] period\[0\]" 30 ||
    { echo "F8 twice did not show the day K-line" >"$status"; stop 8; }
  sleep 2
  shoot "$out/ss_kline.png" >/dev/null
  # The chart draws its bars: an empty area has one or two colours.
  colours="$(convert "$out/ss_kline.png" -crop 640x380+20+170 +repage -unique-colors -format %w info:)"
  [ "${colours:-0}" -ge 8 ] ||
    { echo "the day K-line area is empty (${colours:-0} colours)" >"$status"; stop 8; }

  # The analysis area: the money flow of the day has reached the view; its switch
  # opens the area on the money-flow page.
  mflow_line() { grep "\[SingleStockPanel\] money flow code\[$first_code\] days\[1\] history\[[1-9][0-9]*\] inflow\[[0-9]" "$log" 2>/dev/null | tail -n 1; }
  has_mflow() { [ -n "$(mflow_line)" ]; }
  vska_wait --while alive 10 "the day'"'"'s money flow with its history on the page" has_mflow
  [ -n "$(mflow_line)" ] || { echo "no money flow of the day and its history reached the page" >"$status"; stop 10; }
  read -r sl st sr sb <<<"$(mflow_line | sed -n "s/.*switch screen rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "$sb" ] && [ "$sr" -gt "$sl" ] || { echo "no position of the analysis switch" >"$status"; stop 10; }
  xdotool mousemove $(( (sl + sr) / 2 )) $(( (st + sb) / 2 )) click 1
  wait_line "\[SingleStockPanel\] analysis area shown\[1\] page\[0\]" 30 ||
    { echo "the switch did not open the analysis area" >"$status"; stop 10; }
  xdotool mousemove 1270 790
  sleep 1.5
  shoot "$out/ss_money_flow.png" >/dev/null

  # The block-trade tab: the page asks the web API and fills its grid.
  read -r bl bt br bb <<<"$(mflow_line | sed -n "s/.*block trade tab rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "$bb" ] && [ "$br" -gt "$bl" ] || { echo "no position of the block-trade tab" >"$status"; stop 11; }
  xdotool mousemove $(( (bl + br) / 2 )) $(( (bt + bb) / 2 )) click 1
  wait_line "\[SingleStockPanel\] block trades code\[$first_code\] rows\[3\]" 50 ||
    { echo "the block-trade tab showed no trades" >"$status"; stop 11; }
  xdotool mousemove 1270 790
  sleep 1
  shoot "$out/ss_block_trade.png" >/dev/null
  # The owner-block tab, left of it in the same row (68 px wide, 2 px apart).
  xdotool mousemove $(( bl - 36 )) $(( (bt + bb) / 2 )) click 1
  xdotool mousemove 1270 790
  sleep 1.5
  shoot "$out/ss_owner_block.png" >/dev/null

  xdotool key Next
  wait_line "SwitchStockFromSingleDetail next\[0\]" 30 ||
    { echo "Page Down made no step" >"$status"; stop 9; }
  next_quoted() {
    local now
    now="$(header_code)"
    [ -n "$now" ] && [ "$now" != "$first_code" ] && quoted
  }
  vska_wait --while alive 10 "the next stock (not $first_code) quoted in the header" next_quoted
  code="$(header_code)"
  [ -n "$code" ] && [ "$code" != "$first_code" ] && quoted ||
    { echo "Page Down did not quote the next stock (header: $(header_line))" >"$status"; stop 9; }
  echo "$first_code $code" >"$work/codes.txt"
  sleep 1
  # One key, one step (the shortcut manager and a key fallback once both stepped).
  steps="$(grep -c "SwitchStockFromSingleDetail next\[0\]" "$log" || true)"
  [ "$steps" = 1 ] || { echo "one Page Down made $steps steps" >"$status"; stop 9; }
  shoot "$out/ss_next.png" >/dev/null

  # The valuation tab of the stock now shown: its two files on the file CDN
  # of the web-API server, then the tab, the channel (ss_valuation.png) and
  # the P/E position (ss_valuation_pe.png).
  market="$(header_line | sed -n "s/.*market\[\([0-9]*\)\].*/\1/p")"
  case "$market" in 1) prefix=100000000 ;; 0) prefix=200000000 ;; *) prefix=0 ;; esac
  vid=$(( prefix + 10#$code ))
  python3 "$root/tools/wapi_sim/make_file_fixtures.py" "$work/wapi_files/https_a" --valuation "$vid" ||
    { echo "the valuation files of $vid were not written" >"$status"; stop 12; }
  rect_of() { sed -n "s/.* $1 rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"; }
  page_line() { grep "\[SingleStockPanel\] money flow code\[$code\] " "$log" 2>/dev/null | tail -n 1; }
  valuation_tab() {
    read -r vl vt vr vb <<<"$(page_line | rect_of "valuation tab")"
    [ -n "${vb:-}" ] && [ "$vr" -gt "$vl" ]
  }
  vska_wait --while alive 10 "the position of the valuation tab of $code" valuation_tab
  [ -n "${vb:-}" ] && [ "$vr" -gt "$vl" ] || { echo "no position of the valuation tab" >"$status"; stop 12; }
  xdotool mousemove $(( (vl + vr) / 2 )) $(( (vt + vb) / 2 )) click 1
  xdotool mousemove 1270 790
  # The answer to the request of the tab itself, drawn on the shown tab
  # (one that came before the click has no place of its options).
  wait_line "\[SingleStockPanel\] valuation channel code\[$code\] records\[[1-9][0-9]*\] shown\[[1-9][0-9]*\] ok\[1\] seat option rect\[[0-9-]*,[0-9-]*,[1-9][0-9]*," 80 ||
    { echo "the valuation tab showed no channel" >"$status"; stop 12; }
  sleep 1.5
  shoot "$out/ss_valuation.png" >/dev/null
  read -r ol ot or ob <<<"$(grep "\[SingleStockPanel\] valuation channel code\[$code\]" "$log" | tail -n 1 | rect_of "seat option")"
  [ -n "${ob:-}" ] && [ "$or" -gt "$ol" ] || { echo "no position of the P/E position option" >"$status"; stop 12; }
  xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[SingleStockPanel\] valuation pe code\[$code\] records\[[1-9][0-9]*\] shown\[[1-9][0-9]*\] ok\[1\]" 80 ||
    { echo "the P/E position showed nothing" >"$status"; stop 12; }
  sleep 1.5
  shoot "$out/ss_valuation_pe.png" >/dev/null

  # The trade-details view: the tick column from the quote server'"'"'s ticks
  # beside the transaction columns (ss_trade_details.png).
  read -r dl dt dr db <<<"$(page_line | rect_of "trade details option")"
  [ -n "${db:-}" ] && [ "$dr" -gt "$dl" ] || { echo "no position of the trade-details option" >"$status"; stop 13; }
  xdotool mousemove $(( (dl + dr) / 2 )) $(( (dt + db) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[SingleStockPanel\] trade details code\[$code\] ticks\[[1-9][0-9]*\] rows\[[1-9][0-9]*\] columns\[[1-9]" 80 ||
    { echo "the trade-details view showed no ticks" >"$status"; stop 13; }
  sleep 1.5
  shoot "$out/ss_trade_details.png" >/dev/null

  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 150 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$root" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainPanel|SingleStockPanel|SingleDetail|CSingleStockMarketController|ERROR" "$log" | tail -n 25
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11|12|13) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 150 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
for shot in ss_list ss_page_1 ss_page_2 ss_kline ss_money_flow ss_block_trade ss_owner_block ss_next \
  ss_valuation ss_valuation_pe ss_trade_details; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
read -r c1 c2 <"$work/codes.txt"
echo "$stage: passed ($(cat "$work/diff.txt") pixels of the header changed; Page Down went from $c1 to $c2):"
for shot in ss_list ss_page_1 ss_page_2 ss_kline ss_money_flow ss_block_trade ss_owner_block ss_next \
  ss_valuation ss_valuation_pe ss_trade_details; do
  echo "  $out/$shot.png"
done
