#!/usr/bin/env bash
# Leader-stock model Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh; the
# web-API server makes the models' pools and pool-entry days of
# tools/wapi_sim/leader_pools.py, the quote server the shares' live quotes).
# It opens 平台 ("kestrixpt_btn") and its item 龙头模型
# ("menu_kestrixpt_ltmx"), waits for the 龙头·启动 pools and the first
# row's pool-entry days and writes <build>/xvfb/ltmx.png; once the embedded
# single-stock page's day K-line came with the model's indicators and the
# pool-entry days marked, ltmx_detail.png; a click on the second row shows
# that stock with its days (ltm_row.png) and Page Down steps to the next
# row. Then SIGTERM, exit code 0
# and the ordered shutdown. Under a minute. Skips, saying why, when the
# tools are missing or no X server can start.
# Screenshots: ltm_*.png ltmx.png ltmx_detail.png
# Duration: 32 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=leader-model-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "ltm_*.png" ltm
rm -f "$out"/ltmx.png "$out"/ltmx_detail.png

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no 平台
# button or menu item, 5 no pools, 6 no second row's days, 7 no detail page
# or no day K-line in it, 8 no row stepped by Page Down, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  T="\[MarketLeaderStockModelPanel\]"
  start_app
  wait_ready
  wait_line "navigation button\[kestrixpt_btn\]" 100 || stop 3
  # The rows name their stocks from the code table: it is there first.
  wait_line "announce renewed code tables" 300 || stop 3
  # Opens item |1| of the 平台 menu; a click that opened no menu yet (the
  # window still busy) is made again.
  nav_item() {
    local try l t r b mx my
    for try in 1 2 3; do
      read -r l t r b <<<"$(last_rect "navigation button\[kestrixpt_btn\]")"
      [ -n "$b" ] || return 1
      xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
      wait_line "\[MainPanel\] menu menu_layout/menu_nav_kestrixpt.xml opened at" 50 || continue
      read -r mx my <<<"$(grep "menu menu_layout/menu_nav_kestrixpt.xml opened at" "$log" |
        tail -n 1 | sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
      xdotool mousemove $(( mx + 60 )) $(( my + 3 + $1 * 28 + 14 ))
      sleep 0.4
      xdotool click 1
      xdotool mousemove 1270 790
      wait_line "切换导航，type\[86\]" 50 && return 0
    done
    return 1
  }
  nav_item 8 || stop 3
  wait_line "$T kind\[0\] pool\[1\] rows\[[1-9]" 150 || stop 5
  wait_line "$T kind\[0\] pool\[2\] rows\[[1-9]" 150 || stop 5
  wait_line "$T leader list screen rect" 100 || stop 5
  sleep 1.5
  shoot "$out/ltmx.png" >/dev/null || stop 5
  # The first row opens in the embedded single-stock page on its day K-line.
  wait_line "$T detail page\[0\] code\[" 100 || stop 7
  wait_line "$T stock\[[0-9]*\] entry days\[[1-9]" 100 || stop 7
  wait_line "KLineSyncResponse,nReqId:[0-9]*,get data num :[1-9]" 150 || stop 7
  sleep 1.5
  shoot "$out/ltmx_detail.png" >/dev/null || stop 7
  read -r ll lt lr lb <<<"$(last_rect "$T leader list screen rect")"
  [ -n "$lb" ] || stop 6
  first="$(grep -c "$T stock\[" "$log")"
  # The header is 28 px, each row 28 px: the second row.
  xdotool mousemove $(( ll + 120 )) $(( lt + 28 + 28 + 14 )) click 1
  xdotool mousemove 1270 790
  more() { [ "$(grep -c "$T stock\[" "$log")" -gt "$first" ]; }
  vska_wait --while alive 10 "the second row'"'"'s pool-entry days" more || stop 6
  sleep 1
  shoot "$out/ltm_row.png" >/dev/null || stop 6
  # Page Down steps to the next row, which opens in the detail page.
  shown="$(grep -c "$T detail page\[" "$log")"
  stepped() { [ "$(grep -c "$T detail page\[" "$log")" -gt "$shown" ]; }
  for try in 1 2; do
    xdotool key Next
    vska_wait --while alive 5 "Page Down'"'"'s row in the detail page" stepped && break
    [ "$try" = 2 ] && stop 8
  done
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketLeaderStock" "$log" | tail -n 30
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no 平台 button or no 龙头模型 item" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "龙头模型 filled no leader and monitor pools" ;;
  6) fail "a click on the second row asked no pool-entry days" ;;
  7) fail "the first row showed no embedded detail page with its day K-line" ;;
  8) fail "Page Down stepped to no further row" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in ltmx ltmx_detail ltm_row; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/ltmx.png $out/ltmx_detail.png $out/ltm_row.png"
