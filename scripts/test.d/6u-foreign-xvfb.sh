#!/usr/bin/env bash
# Foreign markets Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh: the data
# files carry the Hong Kong, US, forex, gold and fund securities of
# tools/quote_sim/foreign_markets.py and the global lists' block file, the
# quote simulators push them live), clicks "main_global" and then, each
# once the market's first block shows rows whose ids the quote simulator
# was asked for and two rounds of pushes went out: 港股 (fgn_hk.png),
# 美股 (fgn_us.png), 基金 (fgn_fund.png), 外汇 (fgn_fx.png, with its bid
# and ask) and 黄金 (fgn_gold.png), then the gold page's 国际黄金 block
# (fgn_world_gold.png). Then SIGTERM, exit code 0 and the ordered shutdown.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: fgn_*.png
# Duration: 45 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=foreign-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "fgn_*.png" fgn
status="$work/foreign.status"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no
# global page, 5 a market showed no rows, 6 its rows were not subscribed or
# not pushed, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  # "l t r b" of option $1 in the last line of the global page`s options.
  option_rect() {
    grep "\[MarketGlobalPanel\] markets" "$log" 2>/dev/null | tail -n 1 |
      sed -n "s/.*option\[$1\] screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  click_rect() {
    read -r l t r b <<<"$1"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
  }
  # open <option> <panel class> <model class> <id pattern> <picture>
  #      [<subscription line>]
  open() {
    local rect
    rect="$(option_rect "$1")"
    [ -n "$rect" ] || { echo "no position of $1 in client.log" >"$status"; stop 3; }
    click_rect "$rect"
    wait_line "\[$2\] block\[0\].* rows\[[1-9]" 80 ||
      { echo "$1: the first block of $2 shows no rows" >"$status"; stop 5; }
    wait_line "${6:-$3::StartGetData|block 0: [1-9][0-9]* rows subscribed}" 50 ||
      { echo "$1: $3 subscribed no rows" >"$status"; stop 6; }
    asked() { grep -q "^SUBSCRIBE .*$4" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
    vska_wait 10 "the quote simulator asked for $4" asked ||
      { echo "$1: the quote simulators got no subscription of $4" >"$status"; stop 6; }
    wait_rounds 2 10 QUOTES
    sleep 1
    shoot "$out/$5" >/dev/null || { echo "no picture $5" >"$status"; stop 5; }
  }
  # "l t r b" of block option $2 in the last block line of panel $1.
  block_rect() {
    grep "\[$1\] block\[" "$log" 2>/dev/null | grep "option\[$2\]" | tail -n 1 |
      sed -n "s/.*option\[$2\] screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  start_app
  wait_ready
  wait_line "navigation button\[main_global\]" 50
  button="$(last_rect "navigation button\[main_global\]")"
  [ -n "$button" ] || { echo "no position of main_global in client.log" >"$status"; stop 3; }
  click_rect "$button"
  wait_line "\[MarketGlobalPanel\] markets.*option\[global_ganggu\]" 80 ||
    { echo "the global page logged no market options" >"$status"; stop 3; }
  # The code tables number the foreign securities.
  wait_line "CPTDBEngine::StoreMarketCodes|" 300 ||
    { echo "the market code tables did not arrive" >"$status"; stop 5; }
  open global_ganggu MarketGangguPanel GridModelGanggu "1020000[0-9]" fgn_hk.png
  open global_meigu MarketMeiguPanel GridModelMeigu "1150000[0-9]" fgn_us.png
  open global_jijin MarketJijinPanel GridModelJijin "1005[01][0-9]" fgn_fund.png
  open global_waihui MarketWaihuiPanel GridModelWaihui "1390000[0-9]" fgn_fx.png
  # Gold: the whole-market blocks of market 49, with the open interest.
  open global_huangjin MarketHuangjinPanel GridModelHuangjin "1490000000=+" fgn_gold.png \
    "AddFullMarketTypeRef\]Type:EBT_GOLD"
  # 国际黄金: the international contracts of market 9, numbered by its table.
  rect="$(block_rect MarketHuangjinPanel bk_gjhj)"
  [ -n "$rect" ] || { echo "no position of bk_gjhj in client.log" >"$status"; stop 3; }
  click_rect "$rect"
  wait_line "\[MarketHuangjinPanel\] block\[1\].* rows\[[1-9]" 80 ||
    { echo "bk_gjhj: the international gold block shows no rows" >"$status"; stop 5; }
  world() { grep -q "^SUBSCRIBE .*1090000000=+" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 10 "the quote simulator asked for the international contracts" world ||
    { echo "bk_gjhj: the quote simulators got no subscription of market 9" >"$status"; stop 6; }
  wait_rounds 2 10 QUOTES
  sleep 1
  shoot "$out/fgn_world_gold.png" >/dev/null || { echo "no picture fgn_world_gold.png" >"$status"; stop 5; }
  term_app
  exit $?
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|MarketGlobal|GridModel(Ganggu|Meigu|Jijin|Waihui|Huangjin)|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
shots="fgn_hk fgn_us fgn_fund fgn_fx fgn_gold fgn_world_gold"
for shot in $shots; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed:"
for f in $shots; do echo "  $out/$f.png"; done
