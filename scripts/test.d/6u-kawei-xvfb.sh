#!/usr/bin/env bash
# Sector-positioning (卡位) Xvfb stage: runs the program as
# tools/page_request builds it (the real program, plus a page request
# file: page 69 has no menu item, it opens by the main panel's page request
# ActivatePageTag) under a virtual X server of its own against the
# simulators (scripts/simulators.sh; the store fixture brings the
# hot-sector groups and their history, the web-API server's static
# address today's change file, the quote server the live quotes). It asks
# for page 69 and waits for today's rotation and the stock grid
# (<build>/xvfb/kaw_day.png), unticks the theme 一带一路红旗下 (kaw_theme.png),
# clicks the grid's third row (kaw_row.png), makes the change file answer
# 404 and picks the hour view, which then shows the live quotes
# (kaw_live.png); then it clicks the 首页 tag and the page's tag again, which
# shows the page as it was (kaw_tag.png). Then SIGTERM, exit code 0 and the
# ordered shutdown. Under a minute. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: kaw_*.png
# Duration: 32 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/page_request"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=kawei-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
if [ ! -x "$bin" ]; then
  echo "building page_request in $debug"
  [ -f "$debug/build.ninja" ] || cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$debug" --target page_request
fi
# A smaller market than the default: the rotating groups list their
# stocks in a second or so.
export VSKA_SIM_SHARES=1500
vska_xvfb_stage_start "$root" "$debug" "$out" "kaw_*.png" kawei

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no page
# 69, 5 no rotation or stocks, 6 no rebuild after the theme, 7 no row
# selected, 8 no live values, 9 the tags did not switch, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4" wapi_port="$5"
  T="\[MarketHuShenToolKaWeiPanel\]"
  start_app
  wait_ready
  # The rows name their stocks from the code table: it is there first.
  wait_line "announce renewed code tables" 300 || stop 3
  count() { grep -c "$1" "$log" 2>/dev/null || true; }
  more_than() { [ "$(count "$1")" -gt "$2" ]; }
  # Asks for page 69 until it is made (a busy window may not have its main
  # panel yet).
  asked() {
    echo 69 >"$PAGE_REQUEST_FILE.part" && mv "$PAGE_REQUEST_FILE.part" "$PAGE_REQUEST_FILE"
    wait_line "\[page_request\] page\[69\] requested" 30
  }
  vska_wait --while alive 30 "the page request of page 69" asked || stop 3
  wait_line "$T values\[[1-9]" 150 || stop 5
  wait_line "$T stocks\[[1-9]" 100 || stop 5
  wait_line "$T import_pick_visual_btn screen rect" 100 || stop 5
  sleep 1.5
  shoot "$out/kaw_day.png" >/dev/null || stop 5

  # Unticking a theme clears its groups: the grid lists the others.
  click_at() {
    local l t r b
    read -r l t r b <<<"$(last_rect "$T $1 screen rect")"
    [ -n "$b" ] || return 1
    xdotool mousemove $(( l + ${2:-10} )) $(( t + ${3:-10} )) click 1
  }
  # The check box of 一带一路红旗下 is at the left of its option; its groups
  # are cleared (and the list rebuilt for each) before the line comes.
  click_at op_ydylhqx 8 14 || stop 6
  xdotool mousemove 1270 790
  wait_line "$T theme\[op_ydylhqx\] groups\[17-31\] ticked\[0\]" 100 || stop 6
  sleep 1
  shoot "$out/kaw_theme.png" >/dev/null || stop 6

  # The third row of the grid (the header and the rows are 28 px high);
  # the grid selects its first row by itself.
  read -r l t r b <<<"$(last_rect "$T grid_stock screen rect")"
  [ -n "$b" ] || stop 7
  # A click that a busy window did not take yet is made again.
  row_click() {
    local rows
    rows="$(count "$T row stock\[")"
    xdotool mousemove $(( l + 120 )) $(( t + 28 * 3 + 14 )) click 1
    vska_wait --while alive 5 "the third row selected" more_than "$T row stock\[" "$rows"
  }
  row_click || row_click || stop 7
  sleep 0.8
  shoot "$out/kaw_row.png" >/dev/null || stop 7

  # Without the change file the hour view shows the live quotes.
  python3 - "$wapi_port" <<PY
import json, sys, urllib.request
order = json.dumps({"file_fault": {"path": "/static/HotSector_PxChgRatio.dat",
                                   "fault": "status", "status": 404}}).encode()
urllib.request.urlopen(urllib.request.Request("http://127.0.0.1:%s/__control" % sys.argv[1],
                       data=order, method="POST"), timeout=10).read()
PY
  values="$(count "$T values\[")"
  hour_click() {
    local n
    n="$(count "$T date\[.*\] window\[0\]")"
    click_at option_hour 20 12 || return 1
    xdotool mousemove 1270 790
    vska_wait --while alive 8 "the hour view" more_than "$T date\[.*\] window\[0\]" "$n"
  }
  hour_click || hour_click || stop 8
  wait_line "\[CHsToolKaWeiController\] day file download failed" 100 || stop 8
  vska_wait --while alive 20 "live values after the failed download" \
    more_than "$T values\[" "$values" || stop 8
  sleep 1
  shoot "$out/kaw_live.png" >/dev/null || stop 8

  # Another tag, then the page tag again: the page shows as it was.
  # The tag of the page is the last: its close box is logged.
  read -r l t r b <<<"$(last_rect "\[MainPanel\] page tag\[[^]]*\] close box")"
  [ -n "$b" ] || stop 9
  tag_click() {
    local n
    n="$(count "$T shown\[$2\]")"
    xdotool mousemove "$1" $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
    vska_wait --while alive 8 "the page shown[$2] after a tag click" more_than "$T shown\[$2\]" "$n"
  }
  tag_click 40 0 || tag_click 40 0 || stop 9
  tag_click $(( l - 50 )) 1 || tag_click $(( l - 50 )) 1 || stop 9
  sleep 1.5
  shoot "$out/kaw_tag.png" >/dev/null || stop 9
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  PAGE_REQUEST_FILE="$work/page_request" VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|KaWei|page_request" "$log" | tail -n 30
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "page 69 was not opened by the page request" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "卡位 showed no rotation or no stocks" ;;
  6) fail "unticking a theme did not rebuild the stock list" ;;
  7) fail "a click on the grid's third row selected no stock" ;;
  8) fail "without the change file the hour view showed no live values" ;;
  9) fail "the 首页 tag and the page's tag did not switch the page" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in kaw_day kaw_theme kaw_row kaw_live kaw_tag; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/kaw_{day,theme,row,live,tag}.png"
