#!/usr/bin/env bash
# Block money-flow Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh; the
# simulated market's Shenwan level-1 and level-2 industries carry their
# members' money flow in the whole-market block pushes, and a block's
# subscribers get one big order a round). 平台 → "menu_kestrixpt_zjlx"
# opens 资金流向: the level-1 industries' net inflow as bars, the first
# industry's constituents ranked (zjlx_1.png); 3 s later the live market
# has moved the bars (zjlx_2.png, another net sum in the log). A click on a
# bar makes its industry current: its constituents (zjlx_block.png) and,
# on "op_dd", its big orders (zjlx_big.png). "op_his_time" asks the web-API server for the history
# of the latest money-flow trade day, which the trade-day answer set on
# the date picker: the blocks' and the current block's stocks' history
# (zjlx_his.png). The web-API server's log must hold the "zjlx" stay
# report, and no log line the signed-in user's token. Ends with SIGTERM and
# the ordered shutdown. Under a minute. Skips, saying why, when the tools
# are missing or no X server can start.
# Screenshots: zjlx_*.png
# Duration: 38 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=block-mflow-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "zjlx_*.png" zjlx
status="$work/zjlx.status"

# The money-flow history: three trade days, the level-1 industries of the
# simulated market (801010 on, names from the market store) and the stocks
# of the industry the stage clicks (the middle bar of the name order).
"$vska_python" - "$vska_wapi_port" "$root/tools/quote_sim" "${VSKA_SIM_SEED:-1}" \
  "${VSKA_SIM_SHARES:-5000}" <<'PY'
import datetime, json, sys, urllib.request
port = sys.argv[1]
sys.path.insert(0, sys.argv[2])
import market_model
model = market_model.Market(seed=int(sys.argv[3]), shares=int(sys.argv[4]),
                            today=datetime.date.today())
level1 = sorted((b for b in model.blocks if b.type_name == "申万一级行业"),
                key=lambda b: b.name.encode("gbk"))
clicked = level1[len(level1) // 2]
members = [model.shares[int(i)].sid for i in clicked.members][:8]
def control(order):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % port, data=json.dumps(order).encode(), method="POST"),
        timeout=10).read()
days, day = [], datetime.date.today()
while len(days) < 3:
    day -= datetime.timedelta(days=1)
    if day.weekday() < 5:
        days.append(int(day.strftime("%Y%m%d")))
control({"route": "/IDR_URL_GET_HIS_MFLOW_TRADE_DATE",
         "inline": {"body": {"status": 1, "message": "ok", "data": sorted(days)}}})
blocks = [{"blockId": 800801010 + k, "value": ((k * 7919) % 2000 - 900) * 1.7e6}
          for k in range(len(level1))]
control({"route": "/IDR_URL_GET_BLOCK_HIS_MFLOW",
         "inline": {"body": {"status": 1, "message": "ok", "data": blocks}}})
stocks = [{"stockId": sid, "value": (3 - k) * 1.9e7 + 3.1e6, "cirShare": (3 - k) * 0.07 + 0.01}
          for k, sid in enumerate(members[:5])]
control({"route": "/IDR_URL_GET_BLOCK_STOCK_HIS_MFLOW",
         "inline": {"body": {"status": 1, "message": "ok", "data": stocks}}})
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 平台 button or menu, 5 no bars,
# 6 the bars did not move, 7 no current block, 8 no history, 4 no exit
# after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  page="\[MarketHuShenToolBlockMoneyFlowPanel\]"
  # The centre of rect |2| of the page'"'"'s last "screen rects:" line.
  place() {
    grep "$page screen rects:" "$log" | tail -n 1 |
      sed -n "s/.* $1\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  click_place() {
    local rect l t r b
    rect="$(place "$1")"
    [ -n "$rect" ] || { echo "no position of $1 in client.log" >"$status"; stop "$2"; }
    read -r l t r b <<<"$rect"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
  }
  nav_item() {
    local button l t r b mx my
    button="$(last_rect "navigation button\[$1\]")"
    [ -n "$button" ] || { echo "no position of $1 in client.log" >"$status"; stop 3; }
    read -r l t r b <<<"$button"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    wait_line "\[MainPanel\] menu menu_layout/$2 opened at" 50 ||
      { echo "a click on $1 opened no menu" >"$status"; stop 3; }
    read -r mx my <<<"$(grep "menu menu_layout/$2 opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + $3 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
  }
  last_sum() { grep "$page live bars\[" "$log" | tail -n 1 | sed -n "s/.*net sum\[\(-\{0,1\}[0-9]*\)\].*/\1/p"; }
  start_app
  wait_ready
  wait_line "navigation button\[kestrixpt_btn\]" 50 || { echo "no 平台 button" >"$status"; stop 3; }
  wait_line "announce renewed code tables" 300 || { echo "the quote server gave no code table" >"$status"; stop 5; }
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 6
  moving() { grep -q "$page live bars\[2[0-9]\] period\[1\] net sum\[-\{0,1\}[1-9]" "$log"; }
  vska_wait --while alive 40 "bars with money flow" moving ||
    { echo "资金流向 showed no bars with money flow" >"$status"; stop 5; }
  wait_line "$page screen rects:.* bar0\[" 30 || { echo "no bar positions" >"$status"; stop 5; }
  sleep 1
  first="$(last_sum)"
  shoot "$out/zjlx_1.png" >/dev/null
  sleep 3
  other() { [ "$(last_sum)" != "$first" ]; }
  vska_wait --while alive 20 "bars that moved since zjlx_1.png" other ||
    { echo "the bars did not move in 3 s" >"$status"; stop 6; }
  shoot "$out/zjlx_2.png" >/dev/null
  # A bar in the middle: its industry with its stocks and big orders.
  bar="$(grep "$page screen rects:" "$log" | tail -n 1 | sed -n "s/.* \(bar[1-9][0-9]*\)\[.*/\1/p")"
  click_place "$bar" 7
  wait_line "$page block\[80[0-9]*\] current, stocks\[[1-9]" 30 ||
    { echo "a click on a bar made no block current" >"$status"; stop 7; }
  sleep 1.5
  shoot "$out/zjlx_block.png" >/dev/null
  # Its big orders: one a round about a member share.
  code="$(grep "$page block\[80[0-9]*\] current" "$log" | tail -n 1 | sed -n "s/.*block\[\(80[0-9]*\)\].*/\1/p")"
  click_place op_dd 7
  orders() { grep "$page big orders of \[$code\]: buy\[" "$log" | tail -n 1 | grep -qv "buy\[0\] sell\[0\]"; }
  vska_wait --while alive 20 "big orders of $code" orders ||
    { echo "大单追踪 showed no big orders of $code" >"$status"; stop 7; }
  sleep 1.5
  shoot "$out/zjlx_big.png" >/dev/null
  # History: the latest trade day of the picker.
  click_place op_his_time 8
  wait_line "$page history blocks\[[1-9][0-9]*\] ok\[1\] level\[1\] date\[2[0-9]*\]" 30 &&
    wait_line "$page history stocks\[5\] ok\[1\]" 30 ||
    { echo "op_his_time showed no history" >"$status"; stop 8; }
  sleep 1.5
  shoot "$out/zjlx_his.png" >/dev/null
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
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MoneyFlow" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the 平台 menu did not open" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "资金流向 showed no bars with money flow" ;;
  6) fail "the bars did not move" ;;
  7) fail "a click on a bar made no block current" ;;
  8) fail "op_his_time showed no history" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in zjlx_1 zjlx_2 zjlx_block zjlx_big zjlx_his; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
! cmp -s "$out/zjlx_1.png" "$out/zjlx_2.png" || fail "zjlx_1.png and zjlx_2.png are the same picture"
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
grep -q "zjlx" <<<"$requests" || fail "no \"zjlx\" stay report"
! grep -q "sim-user-token" "$log" || fail "a log line holds the user's token"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/zjlx_{1,2,block,big,his}.png"
