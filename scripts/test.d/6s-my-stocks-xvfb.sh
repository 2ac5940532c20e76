#!/usr/bin/env bash
# 自选 page web-area Xvfb stage: runs the real VSKAControl under a virtual X
# server against the simulators (scripts/simulators.sh). The demo account's
# user centre holds 默认 (8 shares), 科技 and 空组. The stage signs in,
# clicks "main_mine" and writes <build>/xvfb/mys_default.png (the monitor
# page 自选监控 left of the grid, the analysis tabs under it); clicks the tab
# 公告 (the analysis area opens on the current stock's notices:
# mys_notice.png), clicks the first notice (the main panel's web pop-up
# shows it, captioned 自选股公告: mys_article.png), closes the pop-up, folds
# the monitor page away (mys_folded.png) and unfolds it again; the web-API
# server's request log holds the monitor page, the notice list and the
# article. Ends with SIGTERM and the ordered shutdown. Skips, saying why,
# when the tools are missing or no X server can start.
# Screenshots: mys_*.png
# Duration: 38 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=my-stocks-xvfb
pictures="default notice article folded"

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "mys_*.png" mys
status="$work/mys.status"
# The demo account's watchlist: 默认 with 8 shares of the live market's
# pushes, 科技 with 60 Shanghai A shares of the simulated market and 空组.
"$vska_python" - "$vska_wapi_port" "$root/tools/quote_sim" "$vska_sim_market" <<'PY'
import datetime, json, sys, urllib.request
sys.path.insert(0, sys.argv[2])
import market_model as m
seed, shares, today = sys.argv[3].split(",")
mk = m.from_spec({"seed": seed, "shares": shares, "today": today})
listed = set(mk.ids_of_prefix(m.SH)) | set(mk.ids_of_prefix(m.SZ))
live = [s for s in [100600000 + i for i in range(8)] + [200000001 + i for i in range(8)] if s in listed]
pre = {e.sid: float(mk.pre[e.row]) for e in mk.shares}
# Added a while ago at a price within 15 % of the previous close.
name = lambda s: "%06d.%s@%.2f" % (s % 100000000, "XSHG" if s < m.SZ else "XSHE",
                                   pre[s] * (0.85 + (s % 31) / 100.0))
tech = [s for s in sorted(listed) if 100600100 <= s < 100700000][:60]
order = json.dumps({"zxg": {"seed": {"token": "sim-user-token", "groups": [
    {"name": "", "default": True, "stocks": [name(s) for s in live[:8]]},
    {"name": "科技", "stocks": [name(s) for s in tech]},
    {"name": "空组", "stocks": []}]}}}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY


inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  failed() { echo "$1" >"$status"; stop 7; }
  centre() { read -r l t r b <<<"$(last_rect "$1")"; [ -n "${l:-}" ] || return 1; echo "$(( (l + r) / 2 )) $(( (t + b) / 2 ))"; }
  click_at() { xdotool mousemove $1 $2 click ${3:-1}; }
  picture() { xdotool mousemove 1275 795; sleep "${2:-1}"; shoot "$out/mys_$1.png" >/dev/null || failed "no picture mys_$1"; }
  start_app
  wait_ready
  wait_line "navigation button\[main_mine\]" 100 || failed "no navigation button main_mine"
  click_at $(centre "navigation button\[main_mine\]")
  wait_line "\[MarketMinePanel\] groups\[.*空组(0).*\] rows\[8\]" 150 ||
    failed "the page showed no seeded groups with the 8 rows of 默认"
  wait_line "\[MarketMinePanel\] monitor web screen rect" 50 || failed "no monitor page placed"
  wait_line "\[MarketMinePanel\] analysis tab\[公告\] screen rect" 50 || failed "no analysis tabs placed"
  wait_line "\[MarketMinePanel\] analysis page\[zxg_news_web\]" 50 || failed "the current stock got no news page"
  wait_rounds 2 10 QUOTES
  picture default 1.5

  click_at $(centre "\[MarketMinePanel\] analysis tab\[公告\]")
  wait_line "\[MarketMinePanel\] analysis page\[zxg_notice_web\]" 30 || failed "the 公告 tab loaded no notices"
  wait_line "\[MarketMinePanel\] analysis area shown\[1\]" 30 || failed "the 公告 tab opened no analysis area"
  wait_line "\[MarketMinePanel\] analysis web screen rect" 30 || failed "the analysis view was not placed"
  picture notice 2

  # The first notice: the page rows are 30 px high.
  read -r al at ar ab <<<"$(last_rect "\[MarketMinePanel\] analysis web screen rect")"
  click_at $((al + 120)) $((at + 15))
  wait_line "\[MarketMineController\] open.zx-info-list caption\[自选股公告\]" 20 ||
    { click_at $((al + 120)) $((at + 15)); wait_line "\[MarketMineController\] open.zx-info-list" 20; } ||
    failed "the notice opened nothing"
  wait_line "PopWebFrame::ShowWebPopWindow" 20 || failed "no web pop-up for the notice"
  picture article 2
  xdotool key Escape
  sleep 0.5
  pop="$(xdotool search --name "自选股公告" 2>/dev/null | head -n 1 || true)"
  [ -z "$pop" ] || xdotool windowunmap "$pop" || true
  sleep 0.5

  click_at $(centre "\[MarketMinePanel\] fold web button")
  wait_line "\[MarketMinePanel\] web area folded\[1\]" 20 || failed "the fold button folded nothing"
  wait_line "\[MarketMinePanel\] unfold web button screen rect" 20 || failed "no unfold button placed"
  picture folded 1.5
  click_at $(centre "\[MarketMinePanel\] unfold web button")
  wait_line "\[MarketMinePanel\] web area folded\[0\]" 20 || failed "the unfold button unfolded nothing"
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MarketMinePanel|MarketMineController|PopWebFrame|ERROR" "$log" | tail -n 30
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  7) fail "$(cat "$status" 2>/dev/null)" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in $pictures; do [ -s "$out/mys_$p.png" ] || fail "no screenshot mys_$p.png"; done
requests="$(python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
log = json.load(urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10))
paths = [e.get("path", "") for e in log]
print(" ".join(p for p in ("/pages/mine_monitor", "/pages/zx_notice", "/pages/notice") if p in paths))
PY
)"
[ "$requests" = "/pages/mine_monitor /pages/zx_notice /pages/notice" ] ||
  fail "the web-API log lacks the page requests (has: $requests)"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/mys_{default,notice,article,folded}.png"
