#!/usr/bin/env bash
# Dragon-tiger statistics Xvfb stage: runs the real VSKAControl under a
# virtual X server of its own against the simulators (scripts/simulators.sh;
# the web-API server's file folder holds the statistics files of the four
# periods, tools/fixtures/make_hero_stat_files.py, and answers the seats of
# a stock). Once the 沪深 list brought the market lists in, "nav_lhb_btn"
# opens 龙虎榜 and "opggts" its 个股统计 tab: the week's statistics are
# downloaded, their rows and the first stock's seats shown (lhs_ggts.png).
# A click on another stock asks for its seats; "op_period_month" downloads
# the month's file and shows it (lhs_month.png). "opxwjj" opens 席位追踪:
# the first slice of the simulator's 400 seats and the first seat's stocks
# (lhs_xwjj.png); the wheel over the grid asks for a later slice. "opyztp"
# opens 游资图谱: the funds, the first fund's seats and stocks
# (lhs_yztp.png); its follow buttons unfollow and follow it again. Then
# VSKATrial, the second edition, opens 龙虎榜 on the plain latest-on-list
# page (lhs_zxsb_trial.png) and its industry button the Shenwan
# industries (lhs_zxsb_menu.png). No log line may hold the
# signed-in user's token. Ends with SIGTERM and the ordered shutdown. Under
# a minute. Skips, saying why, when the tools are missing or no X server
# can start.
# Screenshots: lhs_*.png
# Duration: 51 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=lhb-stats-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "lhs_*.png" lhs
status="$work/lhs.status"
# The statistics files of the last trading day under one version stamp.
# The statistics name the simulated market's shares, its listed ones first;
# the stock and seat summaries are its dragon-tiger lists' (lhb_lists.py of
# the web-API server).
[ -n "$vska_sim_market" ] || { echo "$stage: FAILED: the simulated market is off (VSKA_SIM_MARKET=0)"; exit 1; }
last_day="$(python3 -c 'import datetime as d
t = d.date.today() - d.timedelta(days=1)
while t.weekday() > 4: t -= d.timedelta(days=1)
print(t.strftime("%Y%m%d"))')"
"$vska_python" "$root/tools/fixtures/make_hero_stat_files.py" "$work/wapi_files/https_a" \
  --date "$last_day" --stamp "v$(date +%s)" --market "$vska_sim_market"
for r in CAP_INFO_LIST:GetCapInfoList CAP_SEAT_LIST:GetCapSeatList CAP_STOCK_LIST:GetCapStockList \
  ADD_FOLLOW_CAP:AddFollowCap CANCEL_FOLLOW_CAP:CancelFollowCap; do
  vska_wapi_route "/IDR_URL_${r%%:*}" "${r#*:}/ok"
done
# The first fund's seats as the service names their kinds and strengths.
python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
seats = [
    {"branchName": "国泰君安上海江苏路", "branchCode": 80012345, "seatType": "龙头席位",
     "onlistCount": 128, "strengthType": "实力雄厚", "followFlag": True, "followId": 301},
    {"branchName": "华泰证券深圳益田路荣超商务中心", "branchCode": 80023456, "seatType": "敢死队",
     "onlistCount": 76, "strengthType": "实力中等", "followFlag": False, "followId": -1},
    {"branchName": "中信证券杭州延安路"}]
answer = {"status": 200, "body": {"status": 1, "message": "ok", "data": {
    "refCapDec": "擅长打板与趋势接力，偏好中小盘题材股，常与多路游资协同进出。", "list": seats}}}
order = json.dumps({"route": "/IDR_URL_CAP_SEAT_LIST", "inline": answer}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button, 6 no statistics rows,
# 7 no market lists, 9 no seats, 10 no month download, 11 no seat list,
# 12 no later slice, 13 no fund, 14 no follow, 15 no plain list in the
# trial edition, 16 no industry menu, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" trial="$6"
  page="\[MarketLongHuBangGgtsPanel\]"
  click_rect() {  # pattern
    read -r l t r b <<<"$(last_rect "$1")"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  }
  start_app
  wait_ready
  # The grid names stocks of the market lists: the 沪深 list brings both
  # markets into the store first.
  wait_line "navigation button\[nav_hq_hs_btn\]" 80 || { echo "no position of nav_hq_hs_btn" >"$status"; stop 3; }
  click_rect "navigation button\[nav_hq_hs_btn\]"
  codes() { grep -q "ALL DATA Market:1," "$log" && grep -q "ALL DATA Market:0," "$log" &&
    [ "$(count_lines "CPTDBEngine::StoreMarketCodes" "$log")" -ge 3 ]; }
  vska_wait 40 "the whole-market lists of both markets in the store" codes ||
    { echo "the market lists never reached the store" >"$status"; stop 7; }
  # The quote server'"'"'s code lists (with the price decimals) follow the
  # data files'"'"' ones.
  sleep 3
  wait_line "navigation button\[nav_lhb_btn\]" 80 || { echo "no position of nav_lhb_btn" >"$status"; stop 3; }
  click_rect "navigation button\[nav_lhb_btn\]"
  wait_line "\[MarketLongHuBangPanel\] option\[opggts\] screen rect\[" 100 ||
    { echo "no position of opggts" >"$status"; stop 3; }
  click_rect "\[MarketLongHuBangPanel\] option\[opggts\] screen rect\["
  xdotool mousemove 1270 790
  wait_line "$page data file of period\[1\]: \[60\] rows" 150 &&
    wait_line "$page period\[1\] grid rows\[60\] screen rect\[" 50 ||
    { echo "the week'"'"'s statistics showed no rows" >"$status"; stop 6; }
  wait_line "$page seats of \[[0-9]*\]: \[[1-9]" 80 ||
    { echo "the first stock showed no seats" >"$status"; stop 9; }
  sleep 1
  shoot "$out/lhs_ggts.png" >/dev/null
  # The fourth row: its seats.
  seats=$(count_lines "$page seats of \[" "$log")
  read -r gl gt gr gb <<<"$(last_rect "$page period\[1\] grid rows\[60\] screen rect\[")"
  wid="$(main_window)"
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
  more_seats() { [ "$(count_lines "$page seats of \[" "$log")" -gt "$seats" ]; }
  # A click on the fourth row; when the window took it for its focus, the
  # arrow key moves the row of the grid.
  xdotool mousemove $(( gl + 150 )) $(( gt + 30 + 3 * 28 + 14 )) mousedown 1 sleep 0.1 mouseup 1
  vska_wait 4 "the seats of the clicked row" more_seats || {
    xdotool key Down
    vska_wait 8 "the seats of the next row" more_seats ||
      { echo "a click on a stock asked for no seats" >"$status"; stop 9; }
  }
  # The month: its own file.
  click_rect "$page control\[op_period_month\] screen rect\["
  xdotool mousemove 1270 790
  wait_line "$page data file of period\[2\]: \[60\] rows" 100 &&
    wait_line "$page period\[2\] grid rows\[60\] screen rect\[" 50 ||
    { echo "op_period_month downloaded no month file" >"$status"; stop 10; }
  sleep 1
  shoot "$out/lhs_month.png" >/dev/null

  # 席位追踪: the first slice of the 400 seats and the first seat'"'"'s stocks;
  # the wheel over the grid until a later slice is asked for.
  seat="\[MarketLongHuBangXwjjPanel\]"
  click_rect "\[MarketLongHuBangPanel\] option\[opxwjj\] screen rect\["
  xdotool mousemove 1270 790
  wait_line "$seat seat rows \[0, [1-9][0-9]*\] of \[400\]" 100 &&
    wait_line "$seat stocks of seat \[[0-9]*\]: \[[1-9]" 80 &&
    wait_line "$seat seat grid of \[400\] screen rect\[" 50 ||
    { echo "席位追踪 showed no seats" >"$status"; stop 11; }
  sleep 1
  shoot "$out/lhs_xwjj.png" >/dev/null
  read -r sl st sr sb <<<"$(last_rect "$seat seat grid of \[400\] screen rect\[")"
  xdotool mousemove $(( sl + 300 )) $(( (st + sb) / 2 ))
  later() { grep -q "$seat seat rows \[[1-9][0-9]*, [1-9][0-9]*\] of \[400\]" "$log"; }
  wheel() { xdotool click 5; sleep 0.15; later; }
  vska_wait 20 "a later slice of the seats" wheel ||
    { echo "the wheel asked for no later slice" >"$status"; stop 12; }

  # 游资图谱: the funds, the first fund with its seats and stocks
  # (lhs_yztp.png); the followed fund is unfollowed, then followed again.
  yz="\[MarketLongHuBangYztpPanel\]"
  click_rect "\[MarketLongHuBangPanel\] option\[opyztp\] screen rect\["
  xdotool mousemove 1270 790
  wait_line "$yz stocks of fund \[[0-9]*\]: \[[1-9]" 100 &&
    wait_line "$yz control\[btn_del_like\] screen rect\[" 50 ||
    { echo "游资图谱 showed no fund" >"$status"; stop 13; }
  sleep 1
  shoot "$out/lhs_yztp.png" >/dev/null
  click_rect "$yz control\[btn_del_like\] screen rect\["
  wait_line "$yz unfollow fund \[" 30 || { echo "btn_del_like unfollowed nothing" >"$status"; stop 14; }
  # "btn_add_like" takes the place of the button it replaces.
  sleep 0.5
  click_rect "$yz control\[btn_del_like\] screen rect\["
  wait_line "$yz follow fund \[" 30 || { echo "btn_add_like followed nothing" >"$status"; stop 14; }
  term_app || exit $?

  # The second edition opens 龙虎榜 on the plain latest-on-list page.
  bin="$trial"
  mark=$(wc -l <"$log")
  since() { tail -n "+$((mark + 1))" "$log" | grep -q "$1"; }
  start_app
  vska_wait --while alive 40 "the trial edition ready" since "\[MainFrame\] ready" || stop 2
  vska_wait --while alive 40 "the trial edition navigation" since "navigation button\[nav_hq_hs_btn\]" ||
    { echo "no position of nav_hq_hs_btn in the trial edition" >"$status"; stop 3; }
  click_rect "navigation button\[nav_hq_hs_btn\]"
  trial_codes() { since "ALL DATA Market:1," && since "ALL DATA Market:0,"; }
  vska_wait --while alive 40 "the market lists in the trial edition" trial_codes ||
    { echo "the market lists never reached the trial edition" >"$status"; stop 7; }
  vska_wait --while alive 40 "the trial edition navigation" since "navigation button\[nav_lhb_btn\]" ||
    { echo "no position of nav_lhb_btn in the trial edition" >"$status"; stop 3; }
  click_rect "navigation button\[nav_lhb_btn\]"
  xdotool mousemove 1270 790
  vska_wait --while alive 40 "the plain list with rows" since "\[MarketLongHuBangZxsbPanel\] grid rows\[[1-9]" &&
    vska_wait --while alive 20 "its seats" since "\[MarketLongHuBangZxsbPanel\] seats: \[" ||
    { echo "the trial edition showed no plain list" >"$status"; stop 15; }
  sleep 1.5
  shoot "$out/lhs_zxsb_trial.png" >/dev/null
  # The industry button: the Shenwan industries by pinyin initial.
  click_rect "\[MarketLongHuBangZxsbPanel\] control\[hy_category_btn\] screen rect\["
  vska_wait --while alive 10 "the industry menu" since "\[MarketLongHuBangZxsbPanel\] industry menu of \[[1-9]" ||
    { echo "hy_category_btn showed no industry menu" >"$status"; stop 16; }
  sleep 0.8
  shoot "$out/lhs_zxsb_menu.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$debug/bin/VSKATrial" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|LongHuBang" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "a button was not logged" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  6) fail "the stock statistics showed no rows" ;;
  7) fail "the market lists never reached the store" ;;
  9) fail "a stock showed no seats" ;;
  10) fail "op_period_month downloaded no month file" ;;
  11) fail "席位追踪 showed no seats" ;;
  12) fail "the wheel over the seats asked for no later slice" ;;
  13) fail "游资图谱 showed no fund" ;;
  14) fail "a follow button of 游资图谱 asked nothing" ;;
  15) fail "the trial edition did not open on the plain latest-on-list page" ;;
  16) fail "hy_category_btn showed no industry menu" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in lhs_ggts lhs_month lhs_xwjj lhs_yztp lhs_zxsb_trial lhs_zxsb_menu; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
! grep -q "sim-user-token" "$log" || fail "a log line holds the user's token"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/lhs_{ggts,month,xwjj,yztp,zxsb_trial,zxsb_menu}.png"
