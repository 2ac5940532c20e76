#!/usr/bin/env bash
# 私募论剑 Xvfb stage: runs the real VSKAControl under a virtual X server of
# its own against the simulators (scripts/simulators.sh; the web-API server
# answers the private funds from its private-fund module, 250 funds).
# "kestrixpt_btn" opens the 平台 menu, whose "menu_kestrixpt_smlj" opens
# 私募英雄榜: the fund grid's first two pages and, once the code tables
# come, the first fund's rows with their stock names (pe_list.png); the wheel
# scrolls the grid until the server is asked rows past the first page
# (LIMITSTART above 1); a click on the 成功率 header asks the list sorted
# anew; the filter's 成功率≥ 60 and "btn_search" ask a filtered list. A
# fund's trade records and joint operations (pe_trades.png) and a follow of
# the fund ("btn_add_like", answered by the server); the zoom window of its
# records (pe_detail.png), closed by Alt+F4, and opened again; "btn_reward"
# shows the return distribution (pe_reward.png), which a click away closes;
# a joint operation's stock list (pe_invest.png); "option_pe_overlook"
# shows 私募总览, the server's page (pe_overview.png). The server's /__log
# holds the page's opening "smlj" stay report. Ends with SIGTERM and the
# ordered shutdown. Under a minute. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: pe_*.png
# Duration: 45 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=private-funds-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "pe_*.png" pe
status="$work/pe.status"
# Exit 0 when the web-API server (port $1) logged a request of path $2
# whose query matches the regular expression $3.
cat >"$work/asked.py" <<'PY'
import json, re, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
hits = [e for e in log if e["path"] == sys.argv[2] and
        re.search(sys.argv[3], (e.get("query") or "") + " " + (e.get("body") or ""))]
sys.exit(0 if hits else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button, 5 no menu, 6 no fund
# list, 7 no later page, sort or filter, 8 no records, stock names or
# follow, 9 no zoom window, 10 no return pop-up, 11 no stock list, 12 no
# overview or stay report, 4 no exit after SIGTERM; otherwise the
# program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" wapi_port="$6"
  asked() { python3 "$work/asked.py" "$wapi_port" "$@"; }
  place() { last_rect "\[MarketPrivateEquitySmljPanel\] place of \[$1\] screen rect\[[0-9]"; }
  # The newest visible window titled 交易记录 (the zoom and stock-list
  # pop-ups), waited for up to 3 s; Alt+F4 to it.
  popup_win() { xdotool search --onlyvisible --name "^交易记录$" 2>/dev/null | tail -n 1; }
  has_popup() { [ -n "$(popup_win)" ]; }
  close_popup() {
    vska_wait 3 "a window 交易记录" has_popup || return 1
    local w; w=$(popup_win)
    # The pop-up is the modal window with the keys; Alt+F4 goes to it.
    xdotool windowactivate --sync "$w" 2>/dev/null || true
    xdotool key alt+F4 2>/dev/null || xdotool key --window "$w" alt+F4 2>/dev/null || true
  }
  click_place() {  # name
    read -r l t r b <<<"$(place "$1")"
    [ -n "${b:-}" ] || { echo "no place of $1 in client.log" >"$status"; stop 3; }
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  }
  start_app
  wait_ready

  # 平台 → 私募论剑, the second item.
  wait_line "navigation button\[kestrixpt_btn\]" 80 || { echo "no kestrixpt_btn in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$(last_rect "navigation button\[kestrixpt_btn\]")"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_kestrixpt.xml opened at" 50 ||
    { echo "a click on kestrixpt_btn opened no menu" >"$status"; stop 5; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_kestrixpt.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 1 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketPrivateEquitySmljPanel\] page from\[1\] rows\[[1-9][0-9]*\]" 100 ||
    { echo "私募英雄榜 shows no funds" >"$status"; stop 6; }
  wait_line "\[MarketPrivateEquitySmljPanel\] fund\[[1-9][0-9]*\] trade records\[[1-9]" 80 ||
    { echo "the first fund shows no trade records" >"$status"; stop 8; }
  wait_line "\[MarketPrivateEquitySmljPanel\] joint operations\[[1-9]" 50 ||
    { echo "the first fund shows no joint operations" >"$status"; stop 8; }
  # The code tables come with the data files, after the records: the rows
  # get their stock names then.
  wait_line "\[MarketPrivateEquitySmljPanel\] new code table: trade rows named\[[1-9]" 150 ||
    { echo "the first fund'"'"'s rows got no stock names from the code tables" >"$status"; stop 8; }
  sleep 0.5
  shoot "$out/pe_list.png" >/dev/null

  # The wheel over the grid until rows past the first page are asked.
  read -r gl gt gr gb <<<"$(last_rect "\[MarketPrivateEquitySmljPanel\] page from\[1\]")"
  xdotool mousemove $(( gl + 300 )) $(( gt + 120 ))
  later_page() { asked /IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST "LIMITSTART=([2-9]|[1-9][0-9]+)&"; }
  for _ in 1 2 3 4 5 6 7 8; do
    xdotool click 5
    sleep 0.2
    later_page && break
  done
  vska_wait 5 "a page request past the first page" later_page ||
    { echo "scrolling asked no later page" >"$status"; stop 7; }
  # The 成功率 header (the fourth column after the row numbers): sorted anew.
  pages=$(count_lines "\[MarketPrivateEquitySmljPanel\] page from\[1\]" "$log")
  xdotool mousemove $(( gl + 60 + 200 + 100 + 100 + 35 )) $(( gt + 12 )) click 1
  resorted() { [ "$(count_lines "\[MarketPrivateEquitySmljPanel\] page from\[1\]" "$log")" -gt "$pages" ]; }
  vska_wait 8 "the first page sorted anew" resorted || { echo "a header click asked no new first page" >"$status"; stop 7; }
  # The filter: 成功率≥ 60. Its row opens below the bar of the open
  # button; its edit and "btn_search" lie at their layout widths from the
  # page'"'"'s left edge.
  read -r fl ft fr fb <<<"$(place btn_smlj_open_filter)"
  click_place btn_smlj_open_filter
  sleep 0.6
  fy=$(( fb + 4 + 19 ))
  xdotool mousemove $(( gl + 291 )) $fy click 1
  sleep 0.2
  xdotool type --delay 60 "60"
  sleep 0.3
  xdotool mousemove $(( gl + 824 )) $fy click 1
  filtered() { asked /IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST "FILTERSTR=filterSuccessRate(%3D|=)60"; }
  vska_wait 8 "a filtered page request" filtered || { echo "the filter asked no filtered list" >"$status"; stop 7; }
  wait_line "\[MarketPrivateEquitySmljPanel\] joint operations\[[1-9]" 50 || true
  sleep 1
  read -r gl gt gr gb <<<"$(last_rect "\[MarketPrivateEquitySmljPanel\] page from\[1\]")"

  # The selected fund: its records, then a follow.
  records=$(count_lines "\[MarketPrivateEquitySmljPanel\] fund\[[1-9][0-9]*\] trade records" "$log")
  xdotool mousemove $(( gl + 150 )) $(( gt + 28 + 28 + 14 )) click 1
  xdotool mousemove 1270 790
  new_records() { [ "$(count_lines "\[MarketPrivateEquitySmljPanel\] fund\[[1-9][0-9]*\] trade records\[[1-9]" "$log")" -gt "$records" ]; }
  vska_wait 8 "the second fund'"'"'s records" new_records || { echo "a click on a fund showed no records" >"$status"; stop 8; }
  wait_line "\[MarketPrivateEquitySmljPanel\] joint operations\[[1-9]" 50 || true
  sleep 1
  click_place btn_add_like
  wait_line "\[MarketPrivateEquitySmljPanel\] fund\[[1-9][0-9]*\] followed as \[[0-9]" 50 ||
    { echo "the follow of the fund was not answered" >"$status"; stop 8; }
  xdotool mousemove 1270 790
  sleep 0.8
  shoot "$out/pe_trades.png" >/dev/null

  # The zoom window; Alt+F4; the zoom window again.
  zooms=$(count_lines "\[MarketPrivateEquitySmljPanel\] zoom of kind" "$log")
  click_place btn_trade_record_ZoomIn
  zoomed() { [ "$(count_lines "\[MarketPrivateEquitySmljPanel\] zoom of kind" "$log")" -gt "$zooms" ]; }
  vska_wait 5 "the zoom window" zoomed || { echo "btn_trade_record_ZoomIn opened nothing" >"$status"; stop 9; }
  sleep 1.2
  shoot "$out/pe_detail.png" >/dev/null
  close_popup || { echo "no window 交易记录" >"$status"; stop 9; }
  wait_line "\[MarketPrivateEquitySmljPanel\] zoom window gone" 50 ||
    { echo "Alt+F4 did not close the zoom window" >"$status"; stop 9; }
  sleep 1
  zooms=$(count_lines "\[MarketPrivateEquitySmljPanel\] zoom of kind" "$log")
  for _ in 1 2 3; do
    click_place btn_trade_record_ZoomIn
    vska_wait 3 "the zoom window again" zoomed && break
  done
  zoomed || { echo "the zoom window did not open again" >"$status"; stop 9; }
  sleep 0.8
  gone=$(count_lines "\[MarketPrivateEquitySmljPanel\] zoom window gone" "$log")
  close_popup || true
  gone_again() { [ "$(count_lines "\[MarketPrivateEquitySmljPanel\] zoom window gone" "$log")" -gt "$gone" ]; }
  vska_wait 5 "the second zoom window closed" gone_again || { echo "the second zoom window stayed" >"$status"; stop 9; }
  sleep 0.5

  # The return distribution; a click away closes it.
  click_place btn_reward
  wait_line "\[PERewardFrame\] buckets of \[[1-9]" 50 || { echo "btn_reward showed no buckets" >"$status"; stop 10; }
  sleep 1
  shoot "$out/pe_reward.png" >/dev/null
  xdotool mousemove 640 120 click 1
  wait_line "\[PERewardFrame\] closed" 50 || { echo "a click away left the return pop-up open" >"$status"; stop 10; }

  # A joint operation'"'"'s stocks.
  # Its first row'"'"'s 明细 button.
  read -r il it ir ib <<<"$(place investment_detail_btn)"
  [ -n "${ib:-}" ] || { echo "no joint-operation row" >"$status"; stop 11; }
  xdotool mousemove $(( (il + ir) / 2 )) $(( (it + ib) / 2 ))
  sleep 0.3
  xdotool click 1
  wait_line "\[MarketPrivateEquitySmljPanel\] joint operation\[0\] stocks\[[1-9]" 50 ||
    { echo "the joint operation showed no stocks" >"$status"; stop 11; }
  sleep 1
  shoot "$out/pe_invest.png" >/dev/null
  close_popup || true
  sleep 0.8

  # 私募总览 and the stay report.
  click_place option_pe_overlook
  wait_line "\[MarketPrivateEquityOverlookPanel\] loads " 50 || { echo "私募总览 loaded no page" >"$status"; stop 12; }
  page_asked() { asked /pages/pe_overview "."; }
  vska_wait 10 "the overview page at the web-API server" page_asked ||
    { echo "the overview page was not asked" >"$status"; stop 12; }
  stay() { asked /IDR_URL_BURIED_POINT_ADD_LOG "smlj"; }
  vska_wait 8 "the opening smlj stay report" stay || { echo "私募论剑 sent no stay report" >"$status"; stop 12; }
  xdotool mousemove 1270 790
  sleep 2
  shoot "$out/pe_overview.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 100 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|PrivateEquity|PERewardFrame" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "a button was not logged" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "no 平台 menu" ;;
  6) fail "私募英雄榜 showed no funds" ;;
  7) fail "no later page, header sort or filter request" ;;
  8) fail "no trade records, joint operations, stock names or follow" ;;
  9) fail "the zoom window did not open, close with Alt+F4 or open again" ;;
  10) fail "the return pop-up did not show or close" ;;
  11) fail "no joint-operation stock list" ;;
  12) fail "no 私募总览 page or no stay report" ;;
  124) fail "the run did not finish within 100 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in pe_list pe_trades pe_detail pe_reward pe_invest pe_overview; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/pe_list.png $out/pe_trades.png $out/pe_detail.png $out/pe_reward.png $out/pe_invest.png $out/pe_overview.png"
