#!/usr/bin/env bash
# Sector pages Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh; the
# quote simulator's live market pushes the statistic indices 888002 and
# 888003, the store fixtures hold 250 days of breadth and change-grade
# statistics, the web-API server answers the north- and south-bound
# connect funds from its fixtures). It opens the 大盘 menu and its item
# 大势分析 ("menu_dpyt_dslp"), waits for the live breadth, the strength
# counts and the north-bound days and writes <build>/xvfb/dsfx_1.png, three
# seconds and another breadth push later dsfx_2.png (the heat differs);
# "op_nxzj" draws the south-bound balances (dsfx_south.png, the newest 360
# of 400 points). Then SIGTERM, exit code 0 and the ordered shutdown. Under
# a minute. Skips, saying why, when the tools are missing or no X server
# can start.
# Screenshots: secp_*.png dsfx_1.png dsfx_2.png dsfx_south.png
# Duration: 32 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=sector-pages-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "secp_*.png" secp
rm -f "$out"/dsfx_*.png
for op in SNFUNDDATA:GetSnFundDataInfo SNFUND_SOUTH:GetSnFundSouthInfo; do
  vska_wapi_route "/IDR_URL_HSGT_${op%%:*}" "${op#*:}/hsgt"
done
# The trend page from the web-API server's plain listener.
python3 - "$work/install/url_bundle.xml" "http://127.0.0.1:$vska_wapi_port/pages/trend_analysis" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_TREND_ANALYSIS" value=")[^"]*(")', r"\g<1>%s\g<2>" % sys.argv[2], text)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no 大盘
# button or menu item, 5 大势分析 not filled, 6 no second breadth push or the
# heat stood still, 7 no south-bound chart, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  T="\[MarketTrendAnalysisPanel\]"
  start_app
  wait_ready
  wait_line "navigation button\[dpyt_btn\]" 100 || stop 3
  read -r l t r b <<<"$(last_rect "navigation button\[dpyt_btn\]")"
  [ -n "$b" ] || stop 3
  # The index charts need the code lists, the history charts the statistics
  # files (both cached after the first start).
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait --while alive 30 "the code lists in the market store" codes || stop 3
  stats() { grep -q "md5 saved,file:ude_percent_day_900888203" "$log" &&
    grep -q "md5 saved,file:ude_day_900888003" "$log"; }
  vska_wait --while alive 30 "the statistics files" stats || stop 3
  # The menu opens at the button'"'"'s bottom left: 2 px of inset, then items
  # of 28 px (大势分析 the 3rd). A try that finds no menu yet is made again.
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
  item 2 46 || stop 3
  wait_line "$T breadth counted\[[1-9]" 150 || stop 5
  wait_line "$T strength highs\[" 100 || stop 5
  wait_line "$T north-bound days\[[1-9]" 100 || stop 5
  sleep 1.5
  shoot "$out/dsfx_1.png" >/dev/null || stop 5
  heat() { grep "$T breadth counted" "$log" | tail -n 1 | sed -n "s/.*heat\[\([0-9.]*\)\].*/\1/p"; }
  heat1="$(heat)"
  sleep 3
  # The market moves: a later push with another heat (a push may repeat one).
  moved() { [ "$(heat)" != "$heat1" ]; }
  vska_wait 15 "a breadth push with another heat" moved || stop 6
  sleep 0.5
  shoot "$out/dsfx_2.png" >/dev/null || stop 6
  read -r bl bt br bb <<<"$(last_rect "$T op_nxzj screen rect")"
  [ -n "$bb" ] || stop 7
  xdotool mousemove $(( (bl + br) / 2 )) $(( (bt + bb) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "$T south-bound points\[360\]" 50 || stop 7
  sleep 1
  shoot "$out/dsfx_south.png" >/dev/null || stop 7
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
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketTrendAnalysis" "$log" | tail -n 30
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no 大盘 button or no 大势分析 item" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "大势分析 got no breadth, strength or north-bound days" ;;
  6) fail "no second breadth push with another heat between dsfx_1.png and dsfx_2.png" ;;
  7) fail "op_nxzj drew no south-bound chart of 360 points" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in dsfx_1 dsfx_2 dsfx_south; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/dsfx_1.png $out/dsfx_2.png $out/dsfx_south.png"
