#!/usr/bin/env bash
# Long K-line history Xvfb stage: runs the real VSKAControl under a virtual X
# server against the simulators (scripts/simulators.sh), whose quote
# simulator gives every security 1,200 day bars (VSKA_SIM_KLINE), so that the
# day line the week to year bars are built from comes in two pages. It opens
# 沪深A股 by its navigation button, selects a row and presses Enter; on the
# single-stock page F8 steps the view to 周K, 月K, 季K and 年K. Each of 周K,
# 月K and 年K must log its bars built from all 1,200 day bars and draw them:
# kline_week_1200.png, kline_month_1200.png, kline_year_1200.png. Ends with
# SIGTERM and the ordered shutdown.
#
# The quote server's pushes carry no trading status (a suspended stock
# cannot come from the wire), so the picture of a suspended stock's header
# comes from the single-stock page's own test in a real window under the
# same virtual display: the details column after a trading and then a
# suspended snapshot, 停牌 shown and 委比/委差 empty: suspended_header.png.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: kline_*_1200.png suspended_header.png
# Duration: 35 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=kline-history-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
# 1,200 calendar days up to yesterday for every security, swinging around
# 13 yuan as the stage's other day lines do.
first_date="$(date -d "-1200 days" +%Y%m%d)"
export VSKA_SIM_KLINE="{\"*\": {\"bars\": 1200, \"wave\": 8000, \"base\": 130000, \"first_date\": $first_date}}"
vska_xvfb_stage_start "$root" "$debug" "$out" "kline_*_1200.png" kline_history
rm -f "$out/suspended_header.png"
status="$work/kh.status"

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 沪深 button, 5 no grid rows,
# 6 no single-stock page, 7 F8 did not reach a period, 8 a period's bars
# were not built from the whole history, 9 a period's chart is empty, 4 no
# exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  header_line() { grep "\[SingleStockPanel\] header market\[" "$log" 2>/dev/null | tail -n 1; }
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
  read -r hl ht hr hb <<<"$(last_rect "\[MarketHushenPanel\] grid header\[")"
  row_y=$(( hb + 14 + 28 ))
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
  code="$(header_line | sed -n "s/.*code\[\([0-9]*\)\].*/\1/p")"
  echo "$code" >"$work/code.txt"
  xdotool mousemove 1270 790

  # F8 steps the view one kind at a time (each press waits up to 3 s for
  # its view line), at most 14 presses, until the view kind $1 with the
  # chart period $2 is shown.
  views() { grep -c "\[SingleStockPanel\] view kind\[" "$log" 2>/dev/null || true; }
  views_past() { [ "$(views)" -gt "$1" ]; }
  step_to() {
    local want="[SingleStockPanel] view kind[$1] period[$2]" shown n presses
    for ((presses = 0; presses < 14; presses++)); do
      shown="$(grep -o "\[SingleStockPanel\] view kind\[[0-9]*\] period\[[0-9-]*\]" "$log" | tail -n 1)"
      [ "$shown" = "$want" ] && return 0
      n="$(views)"
      xdotool key F8
      vska_wait --while alive 3 "a view line after F8" views_past "$n" || true
    done
    return 1
  }
  # The bars of period $1 built from all 1,200 day bars (and today'"'"'s bar
  # from the quote); then the picture,
  # whose chart area must hold the drawn bars (an empty one has a colour
  # or two).
  shoot_period() {
    local period="$1" name="$2" least="$3" bars="" built
    built="CKLineChartPanelUI::BuildCycleBars, market:[0-9]* shareCode:$code period:$period bars\[[0-9]*\] from day bars\[12[0-9][0-9]\]"
    wait_line "$built" 150
    bars="$(grep "$built" "$log" | tail -n 1 | sed -n "s/.* bars\[\([0-9]*\)\] from.*/\1/p")"
    [ -n "$bars" ] && [ "$bars" -ge "$least" ] ||
      { echo "period $period: no bars built from the 1,200 day bars (bars: ${bars:-none})" >"$status"; stop 8; }
    echo "$period $bars" >>"$work/bars.txt"
    sleep 1.5
    shoot "$out/$name" >/dev/null
    colours="$(convert "$out/$name" -crop 640x380+20+170 +repage -unique-colors -format %w info:)"
    [ "${colours:-0}" -ge 8 ] ||
      { echo "the chart of period $period is empty (${colours:-0} colours)" >"$status"; stop 9; }
  }
  step_to 8 7 || { echo "F8 did not reach 周K" >"$status"; stop 7; }
  shoot_period 7 kline_week_1200.png 170
  step_to 9 8 || { echo "F8 did not reach 月K" >"$status"; stop 7; }
  shoot_period 8 kline_month_1200.png 39
  step_to 10 9 || { echo "F8 did not reach 季K" >"$status"; stop 7; }
  step_to 11 10 || { echo "F8 did not reach 年K" >"$status"; stop 7; }
  shoot_period 10 kline_year_1200.png 4

  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 150 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainPanel|SingleStockPanel|CKLineChartPanelUI|KLine|ERROR" "$log" | tail -n 25
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 150 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
for shot in kline_week_1200 kline_month_1200 kline_year_1200; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done

# The suspended header: the page's own picture test in a real window under
# a virtual display.
tests="$debug/app/panels/detail/app_panels_detail_tests"
if [ ! -x "$tests" ]; then
  echo "building app_panels_detail_tests in $debug"
  cmake --build "$debug" --target app_panels_detail_tests
fi
picture="$debug/test_output/single_stock/suspended_header.png"
rm -f "$picture"
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  timeout 60 "$root/scripts/xvfb_run" -s "$screen" "$tests" --gtest_filter=PanelTest.ThePictureOfASuspendedHeader \
  >"$work/suspended.log" 2>&1 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e
[ "$rc" -eq 0 ] && [ -s "$picture" ] ||
  { tail -n 20 "$work/suspended.log"; fail "the suspended header's picture was not made (exit $rc)"; }
cp "$picture" "$out/suspended_header.png"
passed=1
echo "$stage: passed ($(tr '\n' ' ' <"$work/bars.txt" | sed 's/ $//') as period bars of $(cat "$work/code.txt")):" \
  "$out/kline_{week,month,year}_1200.png $out/suspended_header.png"
