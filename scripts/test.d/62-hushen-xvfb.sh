#!/usr/bin/env bash
# 沪深 page Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh, whose quote simulator runs
# the live market), clicks "nav_hq_hs_btn", waits for the quote grid's
# logged screen rectangle, writes <build>/xvfb/hs_list_1.png and, two
# rounds of the live market later, hs_list_2.png and requires the grid's
# crops to differ with quote rounds between them. Then it clicks the 涨幅 header, right-clicks a row and
# writes hs_list_menu.png: the menu's logged rectangle must show the menu
# (its pixels differ from the same place before the click, and the menu's
# background colour fills most of it). It closes the menu, selects a row
# and presses Enter: the main panel must log "[MainPanel] detail switch"
# and the detail page shows (hs_open_detail.png). Ends with SIGTERM and the
# ordered shutdown. Skips, saying why, when the tools are missing or no X
# server can start.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=hushen-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "hs_*.png" hs
status="$work/hs.status"

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 沪深 button, 5 no grid
# rectangle, 6 the list did not change, 7 no sort, 8 no detail page, 9 no
# menu on screen, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  wait_ready
  wait_line "navigation button\[nav_hq_hs_btn\]" 50
  button="$(last_rect "navigation button\[nav_hq_hs_btn\]")"
  [ -n "$button" ] || { echo "no position of nav_hq_hs_btn in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenPanel\] grid screen rect\[" 80 && wait_line "GridModelHSHQ::StartGetData|" 80 ||
    { echo "no grid rectangle of the 沪深 list in client.log" >"$status"; stop 5; }
  read -r gl gt gr gb <<<"$(last_rect "\[MarketHushenPanel\] grid screen rect\[")"
  crop="$((gr - gl))x$((gb - gt))+$gl+$gt"
  # The first picture once the list has rows and the live market reached it.
  wait_line "\[MarketHushenPanel\] grid top row\[[0-9]*\] of \[[1-9][0-9]*\]" 300 ||
    { echo "the 沪深 list shows no rows" >"$status"; stop 5; }
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 8 "a round of the live market from the quote simulators" live
  sleep 1.2
  shoot "$out/hs_list_1.png" >/dev/null
  before="$(count_lines "^LIVE " "$work/quote.out" "$work/quote2.out")"
  # Two more rounds of the live market, then the second picture.
  wait_rounds 2 10 LIVE
  sleep 0.5
  shoot "$out/hs_list_2.png" >/dev/null
  after="$(count_lines "^LIVE " "$work/quote.out" "$work/quote2.out")"
  [ "$after" -gt "$before" ] || { echo "no quote rounds between the pictures" >"$status"; stop 6; }
  diff_px="$(crop_diff "$out/hs_list_1.png" "$out/hs_list_2.png" "$crop")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] || { echo "the grid crops do not differ" >"$status"; stop 6; }
  echo "$diff_px" >"$work/diff.txt"

  read -r hl ht hr hb <<<"$(last_rect "\[MarketHushenPanel\] grid header\[涨幅\]")"
  xdotool mousemove $(( (hl + hr) / 2 )) $(( (ht + hb) / 2 )) click 1
  wait_line "\[MarketHushenPanel\] grid sorted by column\[2\]" 50 ||
    { echo "the list did not sort after the click on 涨幅" >"$status"; stop 7; }
  row_y=$(( hb + 14 + 28 * 2 ))
  xdotool mousemove $(( gl + 120 )) "$row_y"
  sleep 0.5
  shoot "$work/before_menu.png" >/dev/null
  xdotool click 3
  wait_line "\[CMenuHQ\] quote menu of \[[0-9]*\] shown at .* screen rect\[" 30 ||
    { echo "the right click opened no quote menu" >"$status"; stop 9; }
  sleep 1
  shoot "$out/hs_list_menu.png" >/dev/null
  read -r ml mt mr mb <<<"$(last_rect "\[CMenuHQ\] quote menu of")"
  mw=$(( mr - ml )) mh=$(( mb - mt ))
  [ "$mw" -gt 20 ] && [ "$mh" -gt 20 ] ||
    { echo "the menu window is ${mw}x${mh}" >"$status"; stop 9; }
  mcrop="${mw}x${mh}+$ml+$mt"
  changed="$(crop_diff "$work/before_menu.png" "$out/hs_list_menu.png" "$mcrop")"
  # The menu background #22262C (with the item texts and the border on it).
  convert "$out/hs_list_menu.png" -crop "$mcrop" +repage "$work/menu.png"
  filled="$(convert "$work/menu.png" -fill black +opaque "#22262C" -fill white -opaque "#22262C" \
    -format "%[fx:int(mean*100)]" info: 2>/dev/null || echo 0)"
  echo "$changed $filled" >"$work/menu.txt"
  [ -n "$changed" ] && [ "$changed" -gt $(( mw * mh / 3 )) ] && [ "$filled" -ge 50 ] ||
    { echo "no menu on screen at ${mcrop} (${changed:-?} pixels changed, ${filled}% menu colour)" >"$status"; stop 9; }
  xdotool key Escape
  sleep 0.3
  # Away from where the menu was: the first click may only close it.
  xdotool mousemove $(( gl + 420 )) $(( row_y + 28 )) click 1
  sleep 0.3
  xdotool mousemove $(( gl + 420 )) $(( row_y + 28 )) click 1
  sleep 0.3
  xdotool key Return
  wait_line "\[MainPanel\] detail switch [a-z]* market\[[0-9]*\] code\[[0-9]*\] entry\[[0-9]*\] shown" 50 ||
    { echo "Enter on a row opened no detail page" >"$status"; stop 8; }
  sleep 1
  shoot "$out/hs_open_detail.png" >/dev/null

  term_app
  exit $?
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 120 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|MainPanel|MarketHushen|GridModelHSHQ|CMenuHQ|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 120 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
for shot in hs_list_1 hs_list_2 hs_list_menu hs_open_detail; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
read -r menu_changed menu_filled <"$work/menu.txt"
echo "$stage: passed ($(cat "$work/diff.txt") pixels of the grid changed; the menu changed" \
  "$menu_changed pixels, ${menu_filled}% in its colour):"
for f in hs_list_1 hs_list_2 hs_list_menu hs_open_detail; do echo "  $out/$f.png"; done
