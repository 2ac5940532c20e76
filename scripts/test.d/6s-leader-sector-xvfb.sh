#!/usr/bin/env bash
# Seasonality Xvfb stage: runs the real VSKAControl under a virtual X server
# of its own against the simulators (scripts/simulators.sh; the quote
# simulator scripts the Shanghai composite 000001 as trading weeks from
# 2010 on, whose month lines are its days summed up by month). It opens the
# 大盘 menu and its item 季节分析 ("menu_dpyt_jjfx"), waits for the ten
# years' curves and month grid and writes <build>/xvfb/jjfx.png; a click on
# the 3月 header opens the month pop-up (jjfx_month.png), the mouse over the
# chart the cross-hair tip with each year's close (jjfx_tip.png). Then
# SIGTERM, exit code 0 and the ordered shutdown. Under a minute. Skips,
# saying why, when the tools are missing or no X server can start.
# Screenshots: lds_*.png jjfx.png jjfx_month.png jjfx_tip.png
# Duration: 28 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=leader-sector-xvfb

# The composite's day lines: Monday to Friday from 4 January 2010 up to
# yesterday, a walk from 3000 that moves at most 30 points a day.
bars="$(python3 -c 'import datetime as d
a, b = d.date(2010, 1, 4), d.date.today() - d.timedelta(days=1)
print(sum(1 for i in range((b - a).days + 1) if (a + d.timedelta(days=i)).weekday() < 5))')"
export VSKA_SIM_KLINE="{\"100000001\": {\"bars\": $bars, \"first_date\": 20100104,
  \"weekdays\": true, \"walk\": true, \"wave\": 300000, \"base\": 30000000}}"

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "lds_*.png" lds
rm -f "$out"/jjfx.png "$out"/jjfx_month.png "$out"/jjfx_tip.png

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no 大盘
# button or menu item, 5 季节分析 not filled, 6 no month pop-up, 7 no tip,
# 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  T="\[MarketHuShenToolSeasonalPanel\]"
  start_app
  wait_ready
  wait_line "navigation button\[dpyt_btn\]" 100 || stop 3
  read -r l t r b <<<"$(last_rect "navigation button\[dpyt_btn\]")"
  [ -n "$b" ] || stop 3
  # The requests name the composite, which the code lists bring.
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait --while alive 30 "the code lists in the market store" codes || stop 3
  # The menu opens at the button'"'"'s bottom left: 2 px of inset, then items
  # of 28 px (季节分析 the 7th). A try that finds no menu yet is made again.
  item() {
    local try
    for try in 1 2 3; do
      xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
      sleep 0.8
      xdotool mousemove $(( l + 60 )) $(( b + 2 + 28 * $1 + 14 )) click 1
      xdotool mousemove 1270 790
      wait_line "切换导航，type\[$2\]" 50 && return 0
    done
    return 1
  }
  item 6 83 || stop 3
  wait_line "$T chart years\[10\]" 200 || stop 5
  wait_line "$T grid years\[1[0-9]\] rows\[13\]" 200 || stop 5
  sleep 1.5
  shoot "$out/jjfx.png" >/dev/null || stop 5
  read -r hl ht hr hb <<<"$(last_rect "$T month header\[3\] screen rect")"
  [ -n "$hb" ] || stop 6
  xdotool mousemove $(( (hl + hr) / 2 )) $(( (ht + hb) / 2 )) click 1
  wait_line "$T month pop-up month\[3\] years\[10\]" 50 || stop 6
  wait_line "\[MarketSeasonalFloatingFrame\] 10 series, visible\[1\]" 50 || stop 6
  sleep 1
  shoot "$out/jjfx_month.png" >/dev/null || stop 6
  read -r cl ct cr cb <<<"$(last_rect "$T chart screen rect")"
  [ -n "$cb" ] || stop 7
  # A double click turns the cross-hair on; the tip follows the mouse.
  xdotool mousemove $(( cl + (cr - cl) * 2 / 3 )) $(( (ct + cb) / 2 )) click --repeat 2 --delay 80 1
  sleep 0.3
  xdotool mousemove $(( cl + (cr - cl) * 2 / 3 + 4 )) $(( (ct + cb) / 2 + 2 ))
  wait_line "$T tip day\[" 50 || stop 7
  sleep 1
  shoot "$out/jjfx_tip.png" >/dev/null || stop 7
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
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketHuShenToolSeasonal" "$log" | tail -n 30
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no 大盘 button or no 季节分析 item" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "季节分析 drew no ten years of curves and month grid" ;;
  6) fail "the 3月 header opened no month pop-up of ten years" ;;
  7) fail "the mouse over the chart showed no tip" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in jjfx jjfx_month jjfx_tip; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/jjfx.png $out/jjfx_month.png $out/jjfx_tip.png"
