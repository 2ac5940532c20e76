#!/usr/bin/env bash
# Index page Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh, whose quote simulator runs
# the live market), presses F3: the index page of 000001 must log its
# header's screen rectangle with a price, and once the data files renew the
# code tables its charts take the index and its time-sharing chart draws its
# minutes;
# idx_1.png and, quote rounds later,
# idx_2.png follow, and the header's crops must differ. A click on the
# change-rate header sorts the main index list ascending (idx_sorted.png); a
# double click on the 399001 row opens that index (idx_399001.png); the
# constituent tab shows its stocks in the live grid (idx_constituents.png);
# with the two valuation files of 399001 on the web-API server's file CDN
# (tools/wapi_sim/make_file_fixtures.py --valuation) the valuation tab shows
# the channel (idx_valuation.png); F8 twice shows the day K-line with its
# bars (idx_f8.png); Page Down steps to the next main index (idx_next.png). Ends
# with SIGTERM and the ordered shutdown. Skips, saying why, when the tools
# are missing or no X server can start.
# Screenshots: idx_*.png
# Duration: 45 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=index-page-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "idx_*.png" idx
status="$work/idx.status"
# The indicator files come from the web-API server's file CDN too.
python3 - "$work/install/url_bundle.xml" "127.0.0.1:$vska_wapi_tls_port" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_GET_ZB_DATA" value="https://)[^/"]*', r"\g<1>%s" % sys.argv[2], text)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY
python3 "$root/tools/wapi_sim/make_file_fixtures.py" "$work/wapi_files/https_a" --valuation 200399001 ||
  { echo "$stage: FAILED: the valuation files of 399001 were not written"; exit 1; }

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 F3 opened no index page, 5 the
# header did not move, 6 the sort gave no ascending list, 7 the 399001 row
# opened nothing, 8 no constituents, 9 no valuation channel, 10 F8 showed no
# day K-line, 11 Page Down quoted no next index, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  header_line() { grep "\[IndexStockPanel\] header market\[" "$log" 2>/dev/null | tail -n 1; }
  header_code() { header_line | sed -n "s/.*code\[\([0-9]*\)\].*/\1/p"; }
  quoted_as() { header_line | grep -q "code\[$1\] price\[[0-9][0-9.]*\]"; }
  rect_of() { sed -n "s/.* $1 rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"; }
  click_at() { xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1; }
  wait_ready
  wait_line "navigation button\[nav_hq_hs_btn\]" 50
  # The window takes the keys once it has been clicked.
  xdotool mousemove 640 12 click 1
  sleep 0.3
  xdotool key F3
  wait_line "MainPanel::ShowIndexStock code\[000001\]" 30 ||
    { echo "F3 opened no index page" >"$status"; stop 3; }
  vska_wait --while alive 20 "a price of 000001 in the index header" quoted_as 000001
  quoted_as 000001 || { echo "the index header shows no price" >"$status"; stop 3; }
  # F3 mostly comes before the data files bring the code tables on this
  # first start: the charts refuse the index then and take it when the
  # tables are renewed.
  charts_bound() {
    has_line "\[IndexStockPanel\] code tables renewed, charts bound to market\[1\] code\[000001\]" ||
      ! has_line "CKLineChartPanelUI::SetStock,非法的 market:1 shareCode:000001"
  }
  vska_wait --while alive 30 "the charts of 000001 after the code tables" charts_bound
  charts_bound || { echo "the charts never took 000001" >"$status"; stop 3; }
  # The page opens on its time-sharing chart, which painted minutes of it
  # (its day bars are checked once F8 showed the day K-line).
  charts_drawn() {
    grep -q "\[CFSLineChartPanelUI\] painted market\[1\] code\[000001\] days\[[0-9]*\] points\[[1-9]" "$log"
  }
  vska_wait --while alive 20 "the minutes of 000001 in its time-sharing chart" charts_drawn
  charts_drawn || { echo "the time-sharing chart of 000001 drew no data" >"$status"; stop 3; }
  sleep 1
  read -r pl pt pr pb <<<"$(last_rect "\[IndexStockPanel\] header market\[")"
  crop="$((pr - pl))x$((pb - pt))+$pl+$pt"
  shoot "$out/idx_1.png" >/dev/null
  # Three seconds and more rounds of the live market, up to six rounds until
  # one moves the index.
  sleep 3
  for _ in 1 2 3 4 5 6; do
    shoot "$out/idx_2.png" >/dev/null
    diff_px="$(crop_diff "$out/idx_1.png" "$out/idx_2.png" "$crop")"
    [ -n "$diff_px" ] && [ "$diff_px" != "0" ] && break
    wait_rounds 1 10 LIVE
    sleep 0.5
  done
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the header crops ($crop) do not differ" >"$status"; stop 5; }
  echo "$diff_px" >"$work/diff.txt"

  # A click on a place the latest header line names; tried again (the place
  # read anew) while the page has not answered it: a loaded machine may lose
  # a click.
  click_named() {
    local what="$1" until="$2" tries l t r b
    for tries in 1 2 3; do
      read -r l t r b <<<"$(header_line | rect_of "$what")"
      [ -n "${b:-}" ] && [ "$r" -gt "$l" ] || return 1
      click_at "$l" "$t" "$r" "$b"
      xdotool mousemove 1270 790
      wait_line "$until" 40 && return 0
    done
    return 1
  }
  click_named "updown header" "\[IndexStockPanel\] main list sorted type\[4\]" ||
    { echo "the change-rate header did not sort ascending" >"$status"; stop 6; }
  xdotool mousemove 1270 790
  sleep 1.5
  shoot "$out/idx_sorted.png" >/dev/null

  row_line() { grep "\[IndexStockPanel\] main list type\[4\]" "$log" 2>/dev/null | tail -n 1; }
  read -r rl rt rr rb <<<"$(row_line | sed -n "s/.* 399001\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "${rb:-}" ] && [ "$rr" -gt "$rl" ] || { echo "no position of the 399001 row" >"$status"; stop 7; }
  xdotool mousemove $(( (rl + rr) / 2 )) $(( (rt + rb) / 2 )) click --repeat 2 --delay 80 1
  wait_line "MainPanel::ShowIndexStock code\[399001\]" 30 ||
    { echo "the 399001 row opened nothing" >"$status"; stop 7; }
  vska_wait --while alive 20 "a price of 399001 in the index header" quoted_as 399001
  quoted_as 399001 || { echo "399001 shows no price" >"$status"; stop 7; }
  xdotool mousemove 1270 790
  sleep 1.5
  shoot "$out/idx_399001.png" >/dev/null

  click_named "constituent tab" "\[IndexStockPanel\] constituents code\[399001\] rows\[[1-9][0-9]*\]" ||
    { echo "the constituent tab shows no stocks" >"$status"; stop 8; }
  sleep 2
  shoot "$out/idx_constituents.png" >/dev/null

  channel_re="\[IndexStockPanel\] valuation channel code\[399001\] records\[[1-9][0-9]*\] ok\[1\]"
  channels="$(count_lines "$channel_re" "$log")"
  click_named "valuation tab" "\[IndexStockPanel\] valuation page code\[399001\]" ||
    { echo "the valuation tab did not open" >"$status"; stop 9; }
  answered() { [ "$(count_lines "$channel_re" "$log")" -gt "$channels" ]; }
  # The page answers the quotes of its 500 constituents first: under load the
  # valuation answer may wait behind them for several seconds.
  vska_wait --while alive 20 "the channel answer of the valuation tab" answered ||
    { echo "the valuation tab showed no channel" >"$status"; stop 9; }
  sleep 1.5
  shoot "$out/idx_valuation.png" >/dev/null

  xdotool key F8
  sleep 0.5
  xdotool key F8
  wait_line "\[IndexStockPanel\] view\[2\] period\[0\]" 30 ||
    { echo "F8 twice did not show the day K-line" >"$status"; stop 10; }
  # The K-line chart painted day bars of the index.
  wait_line "\[CKLineChartPanelUI\] painted market\[[0-9]*\] code\[399001\] period\[0\] bars\[[1-9]" 30 ||
    { echo "the day K-line chart of 399001 drew no bars" >"$status"; stop 10; }
  sleep 2
  shoot "$out/idx_f8.png" >/dev/null

  xdotool key Next
  wait_line "SwitchStockFromSingleDetail next\[0\]" 30 ||
    { echo "Page Down made no step" >"$status"; stop 11; }
  next_quoted() {
    local now
    now="$(header_code)"
    [ -n "$now" ] && [ "$now" != 399001 ] && quoted_as "$now"
  }
  vska_wait --while alive 15 "the next index (not 399001) quoted in the header" next_quoted
  next_quoted || { echo "Page Down quoted no next index (header: $(header_line))" >"$status"; stop 11; }
  header_code >"$work/next.txt"
  sleep 1.5
  shoot "$out/idx_next.png" >/dev/null

  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 110 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainPanel|IndexStockPanel|CIndexStockController|SingleDetail|ERROR" "$log" | tail -n 25
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 110 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
shots="idx_1 idx_2 idx_sorted idx_399001 idx_constituents idx_valuation idx_f8 idx_next"
for shot in $shots; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed ($(cat "$work/diff.txt") pixels of the header changed; Page Down went to $(cat "$work/next.txt")):"
for shot in $shots; do
  echo "  $out/$shot.png"
done
