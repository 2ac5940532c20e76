#!/usr/bin/env bash
# Dragon-tiger filter bar Xvfb stage: runs the real VSKAControl under a
# virtual X server of its own against the simulators (scripts/simulators.sh;
# the web-API server answers the last trading day's dragon-tiger list).
# Once the 沪深 list brought the market lists in, "nav_lhb_btn" opens 龙虎榜
# on 最新上榜 with compound filter and its eleven main-board rows.
# "star_type_option" drops down its star levels (lhl_star.png); 三星及以上
# keeps the three rows of three stars and more, 全部星级 gives all back.
# "hy_category_btn" opens the Shenwan industries by pinyin initial
# (lhl_menu.png); a click into the search edit closes it. Typing the code
# of the first listed share's industry in the simulated market drops
# down the matching industry (lhl_search.png); "zxsb_search_btn" keeps the
# rows of that industry (lhl_industry.png), "zxsb_reset_btn" gives the
# eleven back. Ends with SIGTERM and the ordered shutdown. Under a minute.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: lhl_*.png
# Duration: 36 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=lhb-list-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "lhl_*.png" lhl
status="$work/lhl.status"
# The second-level Shenwan industry of the first share of the newest
# dragon-tiger list of the simulated market (tools/fixtures/make_lhb_answers.py;
# the data files' blocks 8811xx follow the same seed).
industry=""
if [ -n "$vska_sim_market" ]; then
  industry="$("$vska_python" - "$root/tools/fixtures" "$vska_sim_market" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import make_lhb_answers
m = make_lhb_answers.market_of(sys.argv[2])
lists = make_lhb_answers.make(m, 1)
first = next(iter(lists["days"].values()))[0]
print(881101 + next(e for e in m.shares if e.code == first["stockCode"]).industry)
PY
)"
fi
[ -n "$industry" ] || { echo "$stage: FAILED: the simulated market is off (VSKA_SIM_MARKET=0)"; exit 1; }

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button, 6 no rows, 7 no star
# list or its choice kept every row, 8 no industry menu, 9 no search
# suggestion, 10 the search kept every row, 11 the reset kept the
# industry, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" industry="$5"
  page="\[MarketLongHuBangZxsbCompoundFilterPanel\]"
  click_rect() {  # pattern
    read -r l t r b <<<"$(last_rect "$1")"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  }
  start_app
  wait_ready
  # The list names stocks of the market lists: the 沪深 list brings both
  # markets into the store first.
  wait_line "navigation button\[nav_hq_hs_btn\]" 80 || { echo "no position of nav_hq_hs_btn" >"$status"; stop 3; }
  click_rect "navigation button\[nav_hq_hs_btn\]"
  codes() { grep -q "ALL DATA Market:1," "$log" && grep -q "ALL DATA Market:0," "$log" &&
    [ "$(count_lines "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait 40 "the whole-market lists of both markets in the store" codes ||
    { echo "the market lists never reached the store" >"$status"; stop 6; }
  sleep 3
  wait_line "navigation button\[nav_lhb_btn\]" 80 || { echo "no position of nav_lhb_btn" >"$status"; stop 3; }
  click_rect "navigation button\[nav_lhb_btn\]"
  xdotool mousemove 1270 790
  wait_line "$page list rows\[11\] screen rect\[" 100 &&
    wait_line "$page control\[star_type_option\] screen rect\[" 20 ||
    { echo "the dragon-tiger list shows no rows" >"$status"; stop 6; }
  rows_since() {  # count pattern: a new "list rows[count]" line after |count| of them
    [ "$(count_lines "$page list rows\[$1\]" "$log")" -gt "$2" ]
  }

  # The star levels drop down; 三星及以上 keeps three rows, 全部星级 all.
  click_rect "$page control\[star_type_option\] screen rect\["
  wait_line "\[LhbStarDropDownFrame\] \[4\] items shown at" 30 ||
    { echo "star_type_option dropped down no list" >"$status"; stop 7; }
  read -r sx sy <<<"$(grep "\[LhbStarDropDownFrame\] \[4\] items shown at" "$log" | tail -n 1 |
    sed -n "s/.*shown at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( sx + 30 )) $(( sy + 3 * 28 + 14 ))
  sleep 0.8
  shoot "$out/lhl_star.png" >/dev/null
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "$page list rows\[3\] screen rect\[" 30 ||
    { echo "三星及以上 did not keep the three rows" >"$status"; stop 7; }
  n11=$(count_lines "$page list rows\[11\]" "$log")
  shown=$(count_lines "\[LhbStarDropDownFrame\] \[4\] items shown at" "$log")
  click_rect "$page control\[star_type_option\] screen rect\["
  again() { [ "$(count_lines "\[LhbStarDropDownFrame\] \[4\] items shown at" "$log")" -gt "$shown" ]; }
  vska_wait 5 "the star list again" again || { echo "star_type_option dropped down no list" >"$status"; stop 7; }
  xdotool mousemove $(( sx + 30 )) $(( sy + 14 )) click 1
  xdotool mousemove 1270 790
  vska_wait 5 "all eleven rows again" rows_since 11 "$n11" ||
    { echo "全部星级 did not give the rows back" >"$status"; stop 7; }

  # The industries by pinyin initial; a click into the search edit closes
  # the menu.
  click_rect "$page control\[hy_category_btn\] screen rect\["
  wait_line "$page industry menu of \[[1-9][0-9]*\] industries" 30 ||
    { echo "hy_category_btn showed no industry menu" >"$status"; stop 8; }
  xdotool mousemove 1270 790
  sleep 0.8
  shoot "$out/lhl_menu.png" >/dev/null

  # The search: the typed code drops down its industry; 搜索 keeps its rows.
  n11=$(count_lines "$page list rows\[11\]" "$log")
  fewer="$page list rows\[\([1-9]\|10\)\] screen rect\["
  nfewer=$(count_lines "$fewer" "$log")
  narrowed() { [ "$(count_lines "$fewer" "$log")" -gt "$nfewer" ]; }
  drops=$(count_lines "\[EditSearchFrame\] shown with [1-9][0-9]* rows" "$log")
  dropped() { [ "$(count_lines "\[EditSearchFrame\] shown with [1-9][0-9]* rows" "$log")" -gt "$drops" ]; }
  click_rect "$page control\[zxsb_search_edit\] screen rect\["
  sleep 0.3
  xdotool type --delay 80 "$industry"
  vska_wait 5 "the suggestions of the search edit" dropped ||
    { echo "the search edit suggested no industry for $industry" >"$status"; stop 9; }
  sleep 0.8
  shoot "$out/lhl_search.png" >/dev/null
  click_rect "$page control\[zxsb_search_btn\] screen rect\["
  xdotool mousemove 1270 790
  found=0
  wait_line "$page industry \[$industry\] searched" 30 && found=1
  [ "$found" = 1 ] && vska_wait 5 "fewer rows" narrowed ||
    { echo "the search of $industry kept every row" >"$status"; stop 10; }
  sleep 0.8
  shoot "$out/lhl_industry.png" >/dev/null
  click_rect "$page control\[zxsb_reset_btn\] screen rect\["
  xdotool mousemove 1270 790
  vska_wait 5 "all eleven rows again" rows_since 11 "$n11" ||
    { echo "zxsb_reset_btn kept the industry" >"$status"; stop 11; }
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$industry" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|LongHuBang|EditSearchFrame|LhbStar" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "a navigation button was not logged" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  6) fail "the dragon-tiger list showed no rows" ;;
  7) fail "the star drop-down did not filter the rows or give them back" ;;
  8) fail "hy_category_btn showed no industry menu" ;;
  9) fail "the search edit suggested no industry" ;;
  10) fail "the industry search did not narrow the rows" ;;
  11) fail "zxsb_reset_btn did not give the rows back" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in lhl_star lhl_menu lhl_search lhl_industry; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/lhl_{star,menu,search,industry}.png"
