#!/usr/bin/env bash
# Block page Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh, whose quote simulator runs
# the live market), opens a stock of 沪深A股 as 68-single-stock-xvfb.sh does
# and clicks its second-level industry button: the main panel logs
# "MainPanel::ShowBlockStock code[…]." and the block page its header's
# screen rectangle with a price: blk_1.png, and 3 s later blk_2.png, whose
# header crops must differ; by then the 1日 capital flow shows today's
# record. Then the 成交明细 button shows the trade-detail
# view filled with the block's ticks (blk_details.png), the 5日 button the
# capital flow of five days (blk_flow.png), the 成份股 tab the constituents
# (blk_stocks.png); a double click on a constituent opens its single-stock
# page (blk_open.png), and Page Down steps to the next constituent
# (blk_next.png). Ends with SIGTERM and the ordered shutdown. Skips, saying
# why, when the tools are missing or no X server can start.
# Screenshots: blk_*.png
# Duration: 45 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=block-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "blk_*.png" blk
status="$work/blk.status"

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 沪深 button, 5 no grid rows,
# 6 no single-stock page, 7 no industry button or no block page, 8 the
# block header did not move, 9 no trade details, 10 no capital flow,
# 11 no constituents, 12 the double click opened no stock, 13 Page Down
# made no step, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" root="$6"
  start_app
  rect_of() { sed -n "s/.* $1 rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"; }
  click_at() { xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1; xdotool mousemove 1270 790; }
  wait_ready
  wait_line "navigation button\[nav_hq_hs_btn\]" 50
  button="$(last_rect "navigation button\[nav_hq_hs_btn\]")"
  [ -n "$button" ] || { echo "no position of nav_hq_hs_btn in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$button"
  click_at "$l" "$t" "$r" "$b"
  wait_line "\[MarketHushenPanel\] grid screen rect\[" 80 &&
    wait_line "\[MarketHushenPanel\] grid top row\[[0-9]*\] of \[[1-9][0-9]*\]" 300 ||
    { echo "the 沪深 list shows no rows" >"$status"; stop 5; }
  read -r gl gt gr gb <<<"$(last_rect "\[MarketHushenPanel\] grid screen rect\[")"
  read -r hl ht hr hb <<<"$(last_rect "\[MarketHushenPanel\] grid header\[")"
  row_y=$(( hb + 14 + 28 * 2 ))
  xdotool mousemove $(( gl + 420 )) "$row_y" click 1
  # Apart by more than the double-click time: two clicks, then Enter opens.
  sleep 0.6
  xdotool mousemove $(( gl + 420 )) "$row_y" click 1
  sleep 0.3
  xdotool key Return
  wait_line "\[MainPanel\] detail switch stock market\[[0-9]*\] code\[[0-9]*\] entry\[[1-9][0-9]*\] shown" 50 ||
    { echo "Enter on a row opened no single-stock page" >"$status"; stop 6; }

  # The stock'"'"'s second-level industry: its button opens the block page.
  wait_line "\[SingleStockPanel\] industry button\[" 30 ||
    { echo "the single-stock page shows no industry button" >"$status"; stop 7; }
  read -r il it ir ib <<<"$(last_rect "\[SingleStockPanel\] industry button\[")"
  click_at "$il" "$it" "$ir" "$ib"
  wait_line "MainPanel::ShowBlockStock code\[[0-9]*\]\." 30 ||
    { echo "the industry button opened no block page" >"$status"; stop 7; }
  block_line() { grep "\[BlockStockPanel\] header market\[8\]" "$log" 2>/dev/null | tail -n 1; }
  quoted() { block_line | grep -q "price\[[0-9][0-9.]*\]"; }
  vska_wait --while alive 20 "a price in the block header" quoted
  quoted || { echo "the block header shows no price" >"$status"; stop 7; }
  # Today'"'"'s money flow comes with the block'"'"'s quotes: the 1日 window shows it.
  wait_line "\[BlockStockPanel\] capital flow code\[[0-9]*\] days\[1\] records\[1\]" 20 ||
    { echo "the capital flow of one day shows no record" >"$status"; stop 10; }
  sleep 1
  read -r pl pt pr pb <<<"$(last_rect "\[BlockStockPanel\] header market\[8\]")"
  crop="$((pr - pl))x$((pb - pt))+$pl+$pt"
  shoot "$out/blk_1.png" >/dev/null
  sleep 3
  for _ in 1 2 3 4 5 6; do
    shoot "$out/blk_2.png" >/dev/null
    diff_px="$(crop_diff "$out/blk_1.png" "$out/blk_2.png" "$crop")"
    [ -n "$diff_px" ] && [ "$diff_px" != "0" ] && break
    wait_rounds 1 10 LIVE
    sleep 0.5
  done
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the block header crops ($crop) do not differ" >"$status"; stop 8; }
  echo "$diff_px" >"$work/diff.txt"
  controls() { grep "\[BlockStockPanel\] controls " "$log" | tail -n 1; }
  # The controls line comes with a changed header: wait for one that shows
  # the named control on the screen.
  wait_control() {
    vska_wait --while alive 15 "$1 on the screen" \
      bash -c "grep \"\[BlockStockPanel\] controls \" \"$log\" | tail -n 1 | grep -q \"$1 rect\[[0-9]*,[0-9]*,[1-9]\"" || true
  }

  # The trade-detail view with the block'"'"'s ticks.
  read -r dl dt dr db <<<"$(controls | rect_of tradedetails)"
  [ -n "${db:-}" ] && [ "$dr" -gt "$dl" ] || { echo "no position of 成交明细" >"$status"; stop 9; }
  click_at "$dl" "$dt" "$dr" "$db"
  wait_line "\[BlockStockPanel\] trade details code\[[0-9]*\] ticks\[[1-9][0-9]*\] columns\[[1-9]" 30 ||
    { echo "the trade-detail view showed no ticks" >"$status"; stop 9; }
  sleep 1
  shoot "$out/blk_details.png" >/dev/null
  # Back to the chart (F8 from the trade details: the time-sharing view).
  xdotool key F8
  sleep 1

  # Five days of capital flow.
  wait_control fundflowfivedayBtn
  read -r fl ft fr fb <<<"$(controls | rect_of fundflowfivedayBtn)"
  [ -n "${fb:-}" ] && [ "$fr" -gt "$fl" ] || { echo "no position of the 5日 button" >"$status"; stop 10; }
  click_at "$fl" "$ft" "$fr" "$fb"
  wait_line "\[BlockStockPanel\] capital flow code\[[0-9]*\] days\[5\] records\[[1-9]" 30 ||
    { echo "the capital flow of five days shows no records" >"$status"; stop 10; }
  sleep 1
  shoot "$out/blk_flow.png" >/dev/null

  # The constituents tab opens the analysis area on the live grid.
  wait_control simple_analysis_tab_block_stock
  read -r sl st sr sb <<<"$(controls | rect_of simple_analysis_tab_block_stock)"
  [ -n "${sb:-}" ] && [ "$sr" -gt "$sl" ] || { echo "no position of the 成份股 tab" >"$status"; stop 11; }
  click_at "$sl" "$st" "$sr" "$sb"
  wait_line "\[BlockStockPanel\] analysis area shown\[1\] page\[1\]" 20 ||
    { echo "the 成份股 tab did not open the constituents" >"$status"; stop 11; }
  wait_line "\[CBlockStockController\] constituents block\[[0-9]*\] rows\[[1-9]" 10 ||
    { echo "the block has no constituents" >"$status"; stop 11; }
  sleep 2
  shoot "$out/blk_stocks.png" >/dev/null

  # A double click on the second constituent row opens its page.
  grid="$(grep "\[BlockStockPanel\] controls " "$log" | tail -n 1 | rect_of component_stocks_list)"
  read -r cl ct cr cb <<<"$grid"
  if [ -z "${cb:-}" ] || [ "$cr" -le "$cl" ]; then
    # The grid was hidden at the last header line: the line after it.
    vska_wait --while alive 10 "the constituent grid on the screen" \
      bash -c "grep \"\[BlockStockPanel\] controls \" \"$log\" | tail -n 1 | grep -q \"component_stocks_list rect\[[0-9]*,[0-9]*,[1-9]\""
    read -r cl ct cr cb <<<"$(grep "\[BlockStockPanel\] controls " "$log" | tail -n 1 | rect_of component_stocks_list)"
  fi
  [ -n "${cb:-}" ] && [ "$cr" -gt "$cl" ] || { echo "no position of the constituent grid" >"$status"; stop 12; }
  opened_before="$(count_lines "detail switch stock market" "$log")"
  xdotool mousemove $(( cl + 120 )) $(( ct + 24 + 28 + 14 )) click 1
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  opened() { [ "$(count_lines "detail switch stock market\[[0-9]*\] code\[[0-9]*\] entry\[[1-9][0-9]*\] shown" "$log")" -gt "$opened_before" ]; }
  vska_wait --while alive 20 "the constituent'"'"'s single-stock page" opened
  opened || { echo "the double click opened no stock" >"$status"; stop 12; }
  xdotool mousemove 1270 790
  sleep 2
  shoot "$out/blk_open.png" >/dev/null

  xdotool key Next
  wait_line "SwitchStockFromSingleDetail next\[0\]" 30 ||
    { echo "Page Down made no step" >"$status"; stop 13; }
  sleep 2
  shoot "$out/blk_next.png" >/dev/null

  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 110 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$root" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainPanel|BlockStockPanel|CBlockStockController|SingleDetail|ERROR" "$log" | tail -n 25
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11|12|13) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 110 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
shots="blk_1 blk_2 blk_details blk_flow blk_stocks blk_open blk_next"
for shot in $shots; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed ($(cat "$work/diff.txt") pixels of the block header changed):"
for shot in $shots; do
  echo "  $out/$shot.png"
done
