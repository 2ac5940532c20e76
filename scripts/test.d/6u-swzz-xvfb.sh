#!/usr/bin/env bash
# 四维追踪榜 Xvfb stage: runs the real VSKAControl under a virtual X server
# of its own against the simulators (scripts/simulators.sh; the web-API
# server answers the four-dimension trade days, sectors, resonance
# conditions and pools itself, tools/wapi_sim/four_dimensions.py).
# "AIzx_btn" → "menu_aizx_swxg" opens the page: the newest day's sectors
# and conditions, then the short-line pool with the four index lamps; a
# row's day K-line with the four-dimension indicators (sdz_swxg.png).
# "op_qlc" asks for the all-lit pool (with 四维共振亮灯天数), "3" typed into
# the 3-day limit filters it on the client (sdz_limit.png); 重置 goes back
# to the short-line pool without a limit, and a row's stock menu →
# 查看所属题材 ("menu_check_tc") shows the stock's themes (sdz_themes.png). Then SIGTERM and the ordered shutdown.
# Under a minute. Skips, saying why, when the tools are missing or no X
# server can start.
# Screenshots: sdz_*.png
# Duration: 37 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=swzz-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "sdz_*.png" sdz
status="$work/sdz.status"

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button or menu, 5 no pool
# shown, 6 no chart, 7 no all-lit pool, 8 no filtered rows, 9 no themes
# pop-up, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4"
  click_rect() {  # log pattern of a "screen rect" line; optional x and y offsets
    read -r l t r b <<<"$(last_rect "$1")"
    [ -n "$b" ] || return 1
    local x=$(( (l + r) / 2 )) y=$(( (t + b) / 2 ))
    [ -n "${2:-}" ] && x=$(( l + $2 ))
    [ -n "${3:-}" ] && y=$(( t + $3 ))
    xdotool mousemove "$x" "$y" click "${4:-1}"
  }
  start_app
  wait_ready
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait --while alive 30 "the code lists in the market store" codes ||
    { echo "no code lists stored" >"$status"; stop 3; }
  wait_line "navigation button\[AIzx_btn\]" 80 || { echo "no AIzx_btn" >"$status"; stop 3; }

  # 四维追踪榜: the third item of the 智选 menu (a retry when a busy
  # program took no click).
  S="\[MarketHuShenToolSWXGPanel\]"
  opened=0
  for attempt in 1 2; do
    menus=$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")
    click_rect "navigation button\[AIzx_btn\]"
    menu_up() { [ "$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")" -gt "$menus" ]; }
    vska_wait 8 "the 智选 menu" menu_up || continue
    read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + 2 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
    shown() { [ "$(count_lines "$S pick\[[0-9]*\] pool\[1\] stocks\[[1-9][0-9]*\] shown\[[1-9]" "$log")" -gt 0 ]; }
    if vska_wait 40 "the short-line pool" shown; then opened=1; break; fi
  done
  [ "$opened" = 1 ] || { echo "四维追踪榜 showed no pool" >"$status"; stop 5; }
  wait_line "$S grid_swxg screen rect" 30 || { echo "no grid position" >"$status"; stop 5; }
  sleep 0.8
  click_rect "$S grid_swxg screen rect" 200 46
  xdotool mousemove 1270 790
  wait_line "$S chart\[" 30 || { echo "a row put no stock on the chart" >"$status"; stop 6; }
  sleep 2.5
  shoot "$out/sdz_swxg.png" >/dev/null

  # The all-lit pool, then the 3-day limit on the client.
  click_rect "$S op_qlc screen rect" || { echo "no op_qlc" >"$status"; stop 7; }
  xdotool mousemove 1270 790
  wait_line "$S pick\[[0-9]*\] pool\[3\] stocks\[[1-9]" 40 ||
    { echo "no all-lit pool" >"$status"; stop 7; }
  # (The new grid takes the focus with its first row: the edit is clicked
  # after that, again when the first typing went elsewhere.)
  sleep 1.5
  limited() { [ "$(count_lines "$S limit\[3\] shown\[" "$log")" -gt 0 ]; }
  for attempt in 1 2 3; do
    click_rect "$S edit_day_num screen rect" || { echo "no edit_day_num" >"$status"; stop 8; }
    sleep 0.4
    xdotool type --delay 80 "3"
    xdotool mousemove 1270 790
    if vska_wait 5 "the 3-day limit" limited; then break; fi
    xdotool key Escape
  done
  limited || { echo "the limit filtered nothing" >"$status"; stop 8; }
  sleep 1.5
  shoot "$out/sdz_limit.png" >/dev/null

  # 重置: the short-line pool, no limit; then a row'"'"'s stock menu and
  # 查看所属题材 (its last item).
  picks=$(count_lines "$S pick\[[0-9]*\] pool\[1\] stocks\[[1-9][0-9]*\] shown\[[1-9]" "$log")
  click_rect "$S reset_filter_btn screen rect" || { echo "no reset_filter_btn" >"$status"; stop 8; }
  xdotool mousemove 1270 790
  reset_done() { [ "$(count_lines "$S pick\[[0-9]*\] pool\[1\] stocks\[[1-9][0-9]*\] shown\[[1-9]" "$log")" -gt "$picks" ]; }
  vska_wait 30 "the pools after 重置" reset_done || { echo "重置 showed no pool" >"$status"; stop 8; }
  sleep 1.5
  click_rect "$S grid_swxg screen rect" 200 46
  sleep 0.5
  click_rect "$S grid_swxg screen rect" 200 46 3
  wait_line "\[CMenuHQ\] quote menu of \[[0-9]*\] shown at .* screen rect\[" 30 ||
    { echo "the right click opened no stock menu" >"$status"; stop 9; }
  read -r ml mt mr mb <<<"$(last_rect "\[CMenuHQ\] quote menu of")"
  xdotool mousemove $(( ml + 50 )) $(( mb - 2 - 14 ))
  sleep 0.4
  xdotool click 1
  wait_line "$S themes of " 30 || { echo "查看所属题材 opened no themes pop-up" >"$status"; stop 9; }
  sleep 1
  shoot "$out/sdz_themes.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|SWXG" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no navigation button or menu" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "四维追踪榜 showed no pool" ;;
  6) fail "a row put no stock on the chart" ;;
  7) fail "the all-lit pool was not shown" ;;
  8) fail "the 3-day limit did not filter" ;;
  9) fail "no themes pop-up" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in sdz_swxg sdz_limit sdz_themes; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
# The pools were asked for as the page chose them.
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
grep -q '\\"poolType\\":3' <<<"$requests" || fail "the all-lit pool was not asked for"
echo "$stage: passed: $out/sdz_swxg.png $out/sdz_limit.png $out/sdz_themes.png"
