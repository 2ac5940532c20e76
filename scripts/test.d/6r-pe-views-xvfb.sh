#!/usr/bin/env bash
# 私募论剑's stock pools, Xvfb stage: runs the real VSKAControl under a
# virtual X server of its own against the simulators (scripts/simulators.sh;
# the web-API server's private-fund module answers the report periods, the
# pools, the funds holding a stock and a fund's change series).
# "kestrixpt_btn" opens the 平台 menu, whose "menu_kestrixpt_smlj" opens
# 私募论剑; once the code tables have named the fund list's rows,
# "option_pe_building" shows 私募建仓: the newest period's stocks, the first
# stock's K-line with the "私募变动" pane of its first fund and the funds
# holding it (pev_pool_5.png); "option_pe_locked" shows 私募被套
# (pev_pool_6.png) and "option_pe_bidding" 私募抢筹 (pev_pool_7.png). The
# server holds a user's follows (three funds, four stocks): "option_pe_myconcerns"
# shows 我的关注 on its followed stocks ("op_stock_sm"), the first one's
# K-line with its first fund's "私募变动" pane and the funds holding it
# (pev_concern_stocks.png); "op_pe_sm" the followed funds
# (pev_concern_funds.png). "option_pe_outstanding" shows 牛散大家: its
# funds, the first one's trade records; two rows chosen with Ctrl and the
# 成功率 header sort them to the top (pev_nsm.png). Back in 私募抢筹, a
# double click on its first row
# opens its stock's page ("MainPanel::ShowSingleStock") with the pool's
# stocks as its list. Ends with SIGTERM and the ordered
# shutdown. Under a minute. Skips, saying why, when the tools are missing
# or no X server can start.
# Screenshots: pev_*.png
# Duration: 39 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=pe-views-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "pev_*.png" pev
status="$work/pev.status"
# The user's follows, as the server keeps them.
"$vska_python" - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
req = urllib.request.Request("http://127.0.0.1:%s/__control" % sys.argv[1],
                             data=json.dumps({"pe": {"seed_follows": True}}).encode(),
                             headers={"Content-Type": "application/json"}, method="POST")
urllib.request.urlopen(req, timeout=10).read()
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button, 5 no menu, 6 no fund
# list or code tables, 7 no pool rows, 8 no holding funds or 私募变动 pane,
# 9 no stock page, 10 no followed stocks or funds, 11 no outstanding funds
# or sort, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4"
  place() { last_rect "\[\(MarketPrivateEquitySmljPanel\|PePool\|MarketPrivateEquityMyConcernPanel\|MarketPrivateEquityNsmPanel\)\] place of \[$1\] screen rect\[[0-9]"; }
  click_place() {  # name [clicks]
    read -r l t r b <<<"$(place "$1")"
    [ -n "${b:-}" ] || { echo "no place of $1 in client.log" >"$status"; stop 3; }
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click --repeat "${2:-1}" --delay 80 1
  }
  # Shows pool $1 (its option $2) and waits for its rows, its first
  # stock'"'"'s funds and the 私募变动 pane.
  show_pool() {
    local cls="$1" option="$2"
    local pools zbs funds
    pools=$(count_lines "\[$cls\] pool of [0-9]*: [1-9][0-9]* records" "$log")
    zbs=$(count_lines "CKLineChartPanelUI::AddZBPane | \[私募变动\]" "$log")
    click_place "$option"
    xdotool mousemove 1270 790
    more_pools() { [ "$(count_lines "\[$cls\] pool of [0-9]*: [1-9][0-9]* records" "$log")" -gt "$pools" ]; }
    vska_wait 15 "the rows of $cls" more_pools || { echo "$cls showed no rows" >"$status"; stop 7; }
    more_zb() { [ "$(count_lines "CKLineChartPanelUI::AddZBPane | \[私募变动\]" "$log")" -gt "$zbs" ]; }
    vska_wait 15 "the 私募变动 pane of $cls" more_zb || { echo "$cls showed no 私募变动 pane" >"$status"; stop 8; }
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
  # The pools name their stocks from the code tables: they come first.
  wait_line "\[MarketPrivateEquitySmljPanel\] new code table: trade rows named\[[1-9]" 300 ||
    { echo "no code tables arrived" >"$status"; stop 6; }
  sleep 0.5

  show_pool MarketPrivateEquityBuildingPoolPanel option_pe_building
  sleep 1.5
  shoot "$out/pev_pool_5.png" >/dev/null
  show_pool MarketPrivateEquityLockedPoolPanel option_pe_locked
  sleep 1.5
  shoot "$out/pev_pool_6.png" >/dev/null
  show_pool MarketPrivateEquityBidingPoolPanel option_pe_bidding
  sleep 1.5
  shoot "$out/pev_pool_7.png" >/dev/null

  # 我的关注: the followed stocks, then the followed funds.
  zbs=$(count_lines "CKLineChartPanelUI::AddZBPane | \[私募变动\]" "$log")
  click_place option_pe_myconcerns
  xdotool mousemove 1270 790
  wait_line "\[MarketPrivateEquityMyConcernPanel\] followed stocks\[[1-9]" 100 ||
    { echo "我的关注 shows no followed stocks" >"$status"; stop 10; }
  more_zb() { [ "$(count_lines "CKLineChartPanelUI::AddZBPane | \[私募变动\]" "$log")" -gt "$zbs" ]; }
  vska_wait 15 "the 私募变动 pane of a followed stock" more_zb ||
    { echo "the followed stock showed no 私募变动 pane" >"$status"; stop 10; }
  sleep 1.5
  shoot "$out/pev_concern_stocks.png" >/dev/null
  wait_line "\[MarketPrivateEquityMyConcernPanel\] followed funds\[[1-9]" 50 ||
    { echo "我的关注 shows no followed funds" >"$status"; stop 10; }
  click_place op_pe_sm
  xdotool mousemove 1270 790
  sleep 1.2
  shoot "$out/pev_concern_funds.png" >/dev/null

  # 牛散大家: two rows chosen with Ctrl, then the 成功率 header.
  records=$(count_lines "\[FundRecordsArea\] fund\[[1-9][0-9]*\] trade records\[[1-9]" "$log")
  click_place option_pe_outstanding
  xdotool mousemove 1270 790
  wait_line "\[MarketPrivateEquityNsmPanel\] funds\[[1-9]" 100 ||
    { echo "牛散大家 shows no funds" >"$status"; stop 11; }
  more_records() { [ "$(count_lines "\[FundRecordsArea\] fund\[[1-9][0-9]*\] trade records\[[1-9]" "$log")" -gt "$records" ]; }
  vska_wait 10 "the first outstanding fund'"'"'s records" more_records ||
    { echo "牛散大家 shows no trade records" >"$status"; stop 11; }
  sleep 0.5
  read -r l t r b <<<"$(place fund_row_0)"
  [ -n "${b:-}" ] && [ "$b" -gt 0 ] || { echo "no place of the first fund row" >"$status"; stop 11; }
  h=$(( b - t ))
  xdotool mousemove $(( (l + r) / 2 )) $(( t + h * 2 + h / 2 )) click 1
  sleep 0.3
  xdotool keydown ctrl mousemove $(( (l + r) / 2 )) $(( t + h * 4 + h / 2 )) click 1 keyup ctrl
  sleep 0.3
  sorts=$(count_lines "\[MarketPrivateEquityNsmPanel\] sorted by column" "$log")
  click_place succuessrate_header
  more_sorts() { [ "$(count_lines "\[MarketPrivateEquityNsmPanel\] sorted by column" "$log")" -gt "$sorts" ]; }
  vska_wait 5 "the 成功率 sort" more_sorts || { echo "the header click sorted nothing" >"$status"; stop 11; }
  xdotool mousemove 1270 790
  sleep 1
  shoot "$out/pev_nsm.png" >/dev/null

  # Back in 私募抢筹, a double click on the first row opens its stock'"'"'s page.
  click_place option_pe_bidding
  sleep 1
  opened=$(count_lines "MainPanel::ShowSingleStock setcode" "$log")
  more_opened() { [ "$(count_lines "MainPanel::ShowSingleStock setcode" "$log")" -gt "$opened" ]; }
  for _ in 1 2 3; do
    click_place first_row 2
    vska_wait 4 "the first row'"'"'s stock page" more_opened && break
  done
  more_opened || { echo "a double click on a pool row opened no stock page" >"$status"; stop 9; }
  grep -q "\[PePool\] open \[[0-9]*\] of [1-9][0-9]* listed, at 0" "$log" ||
    { echo "the opened page got no list of the pool'"'"'s stocks" >"$status"; stop 9; }
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 100 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|PrivateEquity|PePool|AddZBPane" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "a button was not logged" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "no 平台 menu" ;;
  6) fail "私募英雄榜 showed no funds or no code tables came" ;;
  7) fail "a pool showed no rows" ;;
  8) fail "a pool showed no holding funds or no 私募变动 pane" ;;
  9) fail "a pool row opened no stock page" ;;
  10) fail "我的关注 showed no followed stocks, their 私募变动 pane or followed funds" ;;
  11) fail "牛散大家 showed no funds or records, or its header sorted nothing" ;;
  124) fail "the run did not finish within 100 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in pev_pool_5 pev_pool_6 pev_pool_7 pev_concern_stocks pev_concern_funds pev_nsm; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/pev_pool_5.png $out/pev_pool_6.png $out/pev_pool_7.png $out/pev_concern_stocks.png $out/pev_concern_funds.png $out/pev_nsm.png"
