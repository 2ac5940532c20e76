#!/usr/bin/env bash
# 私募论剑's fund series, Xvfb stage: runs the real VSKAControl under a
# virtual X server of its own against the simulators (scripts/simulators.sh;
# the web-API server's private-fund module answers the series pages, a
# series' related funds and the trade records of a series or of a fund's
# product). "kestrixpt_btn" opens the 平台 menu, whose "menu_kestrixpt_smlj"
# opens 私募论剑; "option_pe_series" shows 私募系列: the series grid, the
# first series' related funds and its own trade records (pes_series.png).
# "btn_series_open_filter" opens the related-fund filter, a click on the
# second related fund shows that fund's records (pes_series_fund.png); "70"
# in the filter's 成功率 edit and 查询 keep the funds with a success rate of
# 70 or more and pick the first of them again (pes_series_filter.png). The
# server holds a user's follows: in 我的关注 (view 4) the first followed
# stock's holding funds offer a follow of a fund not followed yet; after
# that follow, a click on the fund's name opens it in 私募英雄榜 (view 1),
# which takes the follow as it is shown and shows the fund followed
# (pes_follow_hero.png). Ends
# with SIGTERM and the ordered shutdown. Under a minute. Skips, saying why,
# when the tools are missing or no X server can start.
# Screenshots: pes_*.png
# Duration: 35 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=pe-series-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "pes_*.png" pes
status="$work/pes.status"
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
# list or code tables, 7 no series or related funds, 8 no records of a related fund, 9 no
# filtered funds, 10 a follow in 我的关注 did not show in 私募英雄榜, 4 no
# exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4"
  place() { last_rect "\[\(MarketPrivateEquitySmljPanel\|MarketPrivateEquitySeriesPanel\|MarketPrivateEquityMyConcernPanel\)\] place of \[$1\] screen rect\[[0-9]"; }
  click_place() {  # name [clicks]
    read -r l t r b <<<"$(place "$1")"
    [ -n "${b:-}" ] && [ "$b" -gt "$t" ] || { echo "no place of $1 in client.log" >"$status"; stop 3; }
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click --repeat "${2:-1}" --delay 80 1
  }
  fund_records() { count_lines "\[FundRecordsArea\] fund\[[1-9][0-9]*\] trade records\[[1-9]" "$log"; }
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
  wait_line "\[MarketPrivateEquitySmljPanel\] place of \[option_pe_series\] screen rect\[[0-9]" 100 ||
    { echo "私募英雄榜 shows no funds" >"$status"; stop 6; }
  # The record rows name their stocks from the code tables: they come first.
  wait_line "\[MarketPrivateEquitySmljPanel\] new code table: trade rows named\[[1-9]" 300 ||
    { echo "no code tables arrived" >"$status"; stop 6; }
  sleep 0.5

  # 私募系列: the series, the first one'"'"'s related funds and records.
  records=$(fund_records)
  click_place option_pe_series
  xdotool mousemove 1270 790
  wait_line "\[MarketPrivateEquitySeriesPanel\] series\[[1-9][0-9]*\] related funds\[[1-9]" 100 ||
    { echo "私募系列 shows no related funds" >"$status"; stop 7; }
  more_records() { [ "$(fund_records)" -gt "$records" ]; }
  vska_wait 15 "the first series'"'"' records" more_records ||
    { echo "私募系列 shows no records of its first series" >"$status"; stop 7; }
  sleep 1.2
  shoot "$out/pes_series.png" >/dev/null

  # The related-fund filter, then the second related fund.
  click_place btn_series_open_filter
  sleep 0.6
  records=$(fund_records)
  click_place series_fund_1
  xdotool mousemove 1270 790
  vska_wait 15 "the second related fund'"'"'s records" more_records ||
    { echo "a click on a related fund showed no records" >"$status"; stop 8; }
  sleep 1.2
  shoot "$out/pes_series_fund.png" >/dev/null

  # 成功率 ≥ 70 and 查询: the first fund that passes is picked again.
  click_place edit_pe_sm_success
  sleep 0.3
  xdotool type --delay 60 "70"
  records=$(fund_records)
  click_place btn_list_search
  xdotool mousemove 1270 790
  vska_wait 15 "the filtered first fund'"'"'s records" more_records ||
    { echo "the related-fund filter picked no fund" >"$status"; stop 9; }
  sleep 1.2
  shoot "$out/pes_series_filter.png" >/dev/null

  # 我的关注: the follow button of the first holding fund not followed yet.
  click_place option_pe_myconcerns
  xdotool mousemove 1270 790
  add_re="\[MarketPrivateEquityMyConcernPanel\] place of \[btn_add_anlysis_like\] screen rect\[[0-9]*,[0-9]*,[1-9][0-9]*,[1-9][0-9]*\] fund\[[1-9]"
  wait_line "$add_re" 150 ||
    { echo "我的关注 shows no holding fund to follow" >"$status"; stop 10; }
  sleep 0.5
  fund="$(grep "$add_re" "$log" | tail -n 1 | sed -n "s/.* fund\[\([0-9]*\)\].*/\1/p")"
  click_place btn_add_anlysis_like
  xdotool mousemove 1270 790
  wait_line "\[MarketPrivateEquityMyConcernPanel\] holding fund\[$fund\] followed as \[[1-9]" 50 ||
    { echo "the follow of fund $fund in 我的关注 was not answered" >"$status"; stop 10; }
  attention="$(grep "holding fund\[$fund\] followed as" "$log" | tail -n 1 | sed -n "s/.*followed as \[\([0-9]*\)\].*/\1/p")"
  # Its name opens it in 私募英雄榜, which takes the follow when it is
  # shown and shows the fund followed.
  read -r l t r b <<<"$(grep "\[MarketPrivateEquityMyConcernPanel\] place of \[sm_name\] .* fund\[$fund\]" "$log" |
    tail -n 1 | sed -n "s/.*screen rect\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "${b:-}" ] || { echo "no place of the name of fund $fund" >"$status"; stop 10; }
  xdotool mousemove $(( l + 20 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketPrivateEquitySmljPanel\] follow from another view: fund\[$fund\] attention\[$attention\]" 50 ||
    { echo "私募英雄榜 did not take the follow of fund $fund" >"$status"; stop 10; }
  wait_line "\[MarketPrivateEquitySmljPanel\] fund\[$fund\] trade records\[[0-9]*\] follow\[$attention\]" 100 ||
    { echo "私募英雄榜 does not show fund $fund followed" >"$status"; stop 10; }
  sleep 1.2
  shoot "$out/pes_follow_hero.png" >/dev/null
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
  [ -f "$log" ] && grep -E "MainFrame|ERROR|PrivateEquity|FundRecordsArea" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "a button was not logged" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "no 平台 menu" ;;
  6) fail "私募英雄榜 showed no funds or no code tables came" ;;
  7) fail "私募系列 showed no series, related funds or records" ;;
  8) fail "a related fund showed no records" ;;
  9) fail "the related-fund filter picked no fund" ;;
  10) fail "a follow in 我的关注 did not show in 私募英雄榜" ;;
  124) fail "the run did not finish within 100 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in pes_series pes_series_fund pes_series_filter pes_follow_hero; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/pes_series.png $out/pes_series_fund.png $out/pes_series_filter.png $out/pes_follow_hero.png"
