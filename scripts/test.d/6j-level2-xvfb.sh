#!/usr/bin/env bash
# Level-2 Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh), quoting from the level-2
# instance of the quote simulator, whose live market pushes trades and
# order queues beside the quotes. After the sign-in the program sends the
# user-centre login to the web-API server, whose answer makes the user
# level-2, and the level-2 server accepts the verification (exit 14 when
# not). It opens 沪深A股, selects a row and
# presses Enter as the single-stock stage does; the page shows its
# order-queue rows beside the book (l2_ss_queues.png); "超级盘口" from the
# time-sharing chart's right-click menu opens the level-2 window, which
# must log its screen rectangle with filled tick and trade lists, and its
# book's change columns a moved volume: l2_1.png, and 3 s later l2_2.png,
# whose book crops must differ with quote rounds between them. A click on a tick marks its trades: l2_link.png.
# Esc hides the window and cancels its quote, trade and order-queue
# subscriptions. The single-stock page's transaction list holds the
# level-2 trades then (l2_ss_trans.png), and its 成交明细 option shows them
# in the trade-details columns beside the tick column:
# l2_ss_trade_details.png. Ends with SIGTERM and the ordered shutdown.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: l2_*.png
# Duration: 40 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
# Taller than the other stages: on a level-2 login the page's right column
# holds the ten-level book and the order-queue rows above its two lists.
screen="-screen 0 1280x1024x24"
stage=level2-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
# The program's level-1 list names the level-2 instance alone.
export VSKA_SIM_ON_LEVEL2=1
# The signed-in user holds level-2 quotes at the user centre.
export VSKA_SIM_LEVEL2_USER=1
started=$SECONDS
vska_xvfb_stage_start "$root" "$debug" "$out" "l2_*.png" l2
status="$work/l2.status"

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 沪深 button, 5 no grid rows,
# 6 no single-stock page, 7 no chart or no "超级盘口" in its menu, 8 the
# window did not show or its lists stayed empty, 9 the book did not move,
# 10 a tick marked no trades, 11 Esc did not hide the window or cancel its
# subscriptions, 12 the page's transaction list stayed empty, 13 the
# trade details showed no transactions, 14 the level-2 login did not
# hold, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  header_line() { grep "\[SingleStockPanel\] header market\[" "$log" 2>/dev/null | tail -n 1; }
  header_code() { header_line | sed -n "s/.*code\[\([0-9]*\)\].*/\1/p"; }
  quoted() { header_line | grep -q "price\[[0-9][0-9.]*\]"; }
  rect_of() { sed -n "s/.* $1\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"; }
  rounds() { count_lines "^LIVE " "$work/quote_l2.out"; }
  wait_ready
  # The sign-in'"'"'s user-centre login: the web-API server says the user holds
  # level-2 quotes, and the level-2 server accepts the verification.
  wait_line "\[CAuthObjectWapi\]GetUserLoginHandleData success" 150 ||
    { echo "the level-2 login did not hold ($(grep "CAuthObjectWapi" "$log" | tail -n 3 | tr "\n" " "))" >"$status"; stop 14; }
  grep -q "^LEVEL2 [0-9]* [0-9]* 1" "$work/quote_l2.out" ||
    { echo "the level-2 server saw no accepted verification" >"$status"; stop 14; }
  wait_line "navigation button\[nav_hq_hs_btn\]" 50
  button="$(last_rect "navigation button\[nav_hq_hs_btn\]")"
  [ -n "$button" ] || { echo "no position of nav_hq_hs_btn in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 1014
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
  # The order-queue rows beside the book: shown, with their volumes.
  # A share sealed at a limit price has only the queue of the near side: the
  # simulator then sends one level.
  sealed() { grep -Eq "^QUEUES [0-9]+ [0-9]*$code [0-9]+ 1\$" "$work/quote_l2.out"; }
  queues_shown() {
    local line
    line="$(grep "order queues code\[$code\] shown\[1\] rect\[[-0-9,]*\]" "$log" | tail -n 1)"
    case "$line" in
      *"filled[1,1]"*) return 0 ;;
      *"filled[1,0]"* | *"filled[0,1]"*) sealed ;;
      *) return 1 ;;
    esac
  }
  vska_wait --while alive 5 "the order queues of $code" queues_shown
  queues_shown ||
    { echo "the page'"'"'s order-queue rows stayed hidden or empty ($(grep "order queues" "$log" | tail -n 1))" >"$status"; stop 6; }
  sleep 0.5
  shoot "$out/l2_ss_queues.png" >/dev/null

  # The page'"'"'s time-sharing chart with its minutes; a right click in its
  # price area opens the menu.
  chart_line() { grep "\[CFSLineChartPanelUI\] painted market\[[0-9]*\] code\[$code\] days\[1\] points\[[1-9]" "$log" 2>/dev/null | tail -n 1; }
  charted() { [ -n "$(chart_line)" ]; }
  vska_wait --while alive 10 "the minutes of the page'"'"'s time-sharing chart of $code" charted
  [ -n "$(chart_line)" ] || { echo "the page'"'"'s time-sharing chart of $code painted no minutes" >"$status"; stop 7; }
  read -r cl ct cr cb <<<"$(chart_line | rect_of "screen rect")"
  xdotool mousemove $(( cl + (cr - cl) / 2 )) $(( ct + (cb - ct) / 4 ))
  sleep 0.3
  xdotool click 3
  wait_line "\[CFSLineChartPanelUI\] menu item\[超级盘口\]" 30 ||
    { echo "the chart menu offered no 超级盘口" >"$status"; stop 7; }
  sleep 0.5
  read -r ml mt mr mb <<<"$(last_rect "\[CFSLineChartPanelUI\] menu item\[超级盘口\]")"
  xdotool mousemove $(( (ml + mr) / 2 )) $(( (mt + mb) / 2 ))
  sleep 0.3
  xdotool click 1
  xdotool mousemove 1270 1014

  # The window: its rectangle, the book, and both lists with rows.
  shown_line() { grep "\[SuperHandicapStockPanel\] shown market\[[0-9]*\] code\[$code\] window screen rect\[" "$log" 2>/dev/null | tail -n 1; }
  filled() { shown_line | grep -q "rows\[[1-9][0-9]*,[1-9][0-9]*\]"; }
  wait_line "\[MainPanel\] super handicap of market\[[0-9]*\] code\[$code\]" 30 ||
    { echo "the menu item opened no level-2 window" >"$status"; stop 8; }
  vska_wait --while alive 15 "the level-2 window of $code with ticks and trades" filled
  filled || { echo "the level-2 window of $code shows no ticks or trades ($(shown_line))" >"$status"; stop 8; }
  # The book'"'"'s change columns: a level whose volume moved shows by how much.
  wait_line "\[SuperHandicapStockPanel\] book changes code\[$code\] level2_[BS][a-z]*change[0-9]*\[[0-9.]*\] change\[-\?[1-9]" 50 ||
    { echo "the level-2 window'"'"'s change columns stayed empty" >"$status"; stop 8; }
  grep "\[SuperHandicapStockPanel\] book changes code\[$code\]" "$log" | tail -n 1 |
    sed -n "s/.*\(level2_[A-Za-z]*[0-9]*\[.*\]\)\./\1/p" >"$work/changes.txt"
  sleep 1
  read -r bl bt br bb <<<"$(shown_line | rect_of "book")"
  crop="$((br - bl))x$((bb - bt))+$bl+$bt"
  shoot "$out/l2_1.png" >/dev/null
  before="$(rounds)"
  sleep 3
  # Quote rounds of the level-2 server between the pictures.
  moved() { [ "$(rounds)" -gt "$before" ]; }
  vska_wait --while alive 5 "a quote round of the level-2 simulator" moved
  shoot "$out/l2_2.png" >/dev/null
  after="$(rounds)"
  [ "$after" -gt "$before" ] || { echo "no quote rounds between the pictures" >"$status"; stop 9; }
  diff_px="$(crop_diff "$out/l2_1.png" "$out/l2_2.png" "$crop")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the book crops ($crop) do not differ" >"$status"; stop 9; }
  echo "$diff_px" >"$work/diff.txt"

  # A tick of the list (its fourth row) marks its trades.
  read -r tl tt tr tb <<<"$(shown_line | rect_of "ticks")"
  xdotool mousemove $(( tl + (tr - tl) / 2 )) $(( tt + 21 * 3 + 10 )) click 1
  xdotool mousemove 1270 1014
  wait_line "\[SuperHandicapStockPanel\] tick\[[0-9]*\] after\[[0-9]*\] marks trades\[[1-9]" 30 ||
    { echo "the selected tick marked no trades ($(grep "marks trades" "$log" | tail -n 1))" >"$status"; stop 10; }
  grep "marks trades" "$log" | tail -n 1 | sed -n "s/.*\(tick\[.*\)\./\1/p" >"$work/link.txt"
  sleep 0.5
  shoot "$out/l2_link.png" >/dev/null

  # Esc hides the window and cancels its three subscriptions.
  xdotool key Escape
  for what in UnHQRequest UnOrderQueueRequest UnTransDataRequest; do
    wait_line "\[SuperHandicapStockController\] $what setcode\[[0-9]*\], code\[$code\]" 30 ||
      { echo "Esc did not cancel the window'"'"'s subscription ($what)" >"$status"; stop 11; }
  done
  wait_line "\[SuperHandicapStockPanel\] 窗格显示状态改变\[0\]" 10 ||
    { echo "Esc did not hide the level-2 window" >"$status"; stop 11; }

  # The single-stock page: its transaction list beside the ticks.
  wait_line "\[SingleStockPanel\] transactions code\[$code\] rows\[[1-9]" 50 ||
    { shoot "$out/l2_ss_trans.png" >/dev/null; echo "the page'"'"'s transaction list shows no trades" >"$status"; stop 12; }
  sleep 1
  shoot "$out/l2_ss_trans.png" >/dev/null

  # Its trade-details view: the transaction columns beside the tick column.
  page_line() { grep "\[SingleStockPanel\] money flow code\[$code\] " "$log" 2>/dev/null | tail -n 1; }
  option() {
    read -r dl dt dr db <<<"$(page_line | rect_of "trade details option rect")"
    [ -n "${db:-}" ] && [ "$dr" -gt "$dl" ]
  }
  vska_wait --while alive 10 "the position of the trade-details option of $code" option
  [ -n "${db:-}" ] && [ "$dr" -gt "$dl" ] || { echo "no position of the trade-details option" >"$status"; stop 13; }
  xdotool mousemove $(( (dl + dr) / 2 )) $(( (dt + db) / 2 )) click 1
  xdotool mousemove 1270 1014
  wait_line "\[SingleStockPanel\] trade details code\[$code\] ticks\[[1-9][0-9]*\] rows\[[1-9][0-9]*\] columns\[[1-9][0-9]*\] transactions\[[1-9]" 80 ||
    { echo "the trade-details view showed no transactions" >"$status"; stop 13; }
  sleep 1.5
  shoot "$out/l2_ss_trade_details.png" >/dev/null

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
  [ -f "$log" ] && grep -E "MainPanel|SuperHandicap|SingleStockPanel|ERROR" "$log" | tail -n 25
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11|12|13|14) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
shots="l2_ss_queues l2_1 l2_2 l2_link l2_ss_trans l2_ss_trade_details"
for shot in $shots; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed in $((SECONDS - started)) s ($(cat "$work/diff.txt") pixels of the book changed; first change $(cat "$work/changes.txt"); $(cat "$work/link.txt")):"
for shot in $shots; do
  echo "  $out/$shot.png"
done
