#!/usr/bin/env bash
# 估值空间, 智能诊股 and 产业 Xvfb stage: runs the real VSKAControl under a
# virtual X server of its own against the simulators (scripts/simulators.sh;
# the web-API server makes every security's valuation files and the
# market's PE file on first use and answers the diagnosis operations).
# 数据 → "menu_sjjk_gzkj" shows the valuation-space page with the 22 indices,
# the first one's valuation channel and PE-TTM percentile (gzkj_1.png); the
# channel's 10年 option draws ten years (gzkj_10y.png); hovering the
# percentile chart shows the hovered day's tip (gzkj_tip.png). 智选 →
# "menu_aizx_swzg" shows the diagnosis page of the first hot stock
# (swzg.png); 600000 typed into its search box and Enter diagnoses that
# stock (swzg_600000.png). 产业 shows the industrial-chain map's reports and
# chain tiles (cyjy_1.png) whose first blocks' rates move with the live
# quotes (cyjy_2.png, 3 s later, must differ); a tile opens its chain's
# page with the chain map, the constituents and the K-line chart
# (cyjy_detail.png); a constituent's double click opens its stock. Ends
# with SIGTERM and the ordered shutdown; no
# log line may hold the signed-in user's token. Skips, saying why, when the
# tools are missing or no X server can start.
# Screenshots: gzkj_*.png swzg*.png cyjy_1.png cyjy_2.png cyjy_detail.png
# Duration: 40 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=valuation-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "gzkj_*.png" gzkj
rm -f "$out"/swzg*.png "$out"/cyjy_1.png "$out"/cyjy_2.png "$out"/cyjy_detail.png
status="$work/valuation.status"
# The support and resistance prices come from the quote server's service,
# which the web-API server's plain listener stands for.
printf '[quote_service]\nscheme=http\nport=%s\n' "$vska_wapi_port" >>"$work/install/config/wapi.ini"

inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  rect_of() { sed -n "s/.* $1 rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"; }
  open_menu() {  # <button> <menu layout> <item index>
    local button l t r b mx my
    wait_line "navigation button\[$1\]" 50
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
  start_app
  wait_ready
  # 数据 → 估值空间 (the seventh item shown; the menu leaves 龙虎榜 out).
  open_menu sjjk_btn menu_nav_sjjk.xml 6
  wait_line "\[MarketGZKJPanel\] valuation channel id\[100000001\] records\[[1-9][0-9]*\] shown\[[1-9]" 150 ||
    { echo "the valuation-space page drew no channel of 上证指数" >"$status"; stop 5; }
  wait_line "\[MarketGZKJPanel\] PE percentile id\[100000001\] records\[[1-9][0-9]*\] shown\[[1-9]" 100 ||
    { echo "the valuation-space page drew no PE percentile of 上证指数" >"$status"; stop 5; }
  line="$(grep "\[MarketGZKJPanel\] PE percentile id\[100000001\]" "$log" | tail -n 1)"
  read -r ol ot or ob <<<"$(printf "%s" "$line" | rect_of "ten years screen")"
  sleep 1.5
  shoot "$out/gzkj_1.png" >/dev/null
  xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketGZKJPanel\] channel period\[10\] shown\[[1-9]" 50 ||
    { echo "the 10年 option drew no ten years" >"$status"; stop 6; }
  read -r cl ct cr cb <<<"$(grep "\[MarketGZKJPanel\] channel period\[10\]" "$log" | tail -n 1 |
    rect_of "percentile screen")"
  sleep 1
  shoot "$out/gzkj_10y.png" >/dev/null
  # The cross-hair of the percentile chart (a double click), then a third of
  # the way along.
  xdotool mousemove $(( cl + (cr - cl) / 3 )) $(( (ct + cb) / 2 )) click --repeat 2 --delay 80 1
  sleep 0.3
  xdotool mousemove $(( cl + (cr - cl) / 3 + 3 )) $(( (ct + cb) / 2 + 2 ))
  sleep 0.3
  xdotool mousemove $(( cl + (cr - cl) / 3 + 6 )) $(( (ct + cb) / 2 + 4 ))
  sleep 1
  shoot "$out/gzkj_tip.png" >/dev/null
  xdotool mousemove 1270 790
  # 智选 → 智能诊股 (the tenth item): the first hot stock diagnosed.
  open_menu AIzx_btn menu_nav_aizx.xml 9
  wait_line "\[MarketDiagnosisStockPanel\] detail code\[600519\]" 100 ||
    { echo "智能诊股 diagnosed no hot stock" >"$status"; stop 7; }
  wait_line "\[MarketDiagnosisStockPanel\] price\[[0-9.]*\] marker" 50 ||
    { echo "the diagnosis page placed no price on its gauge" >"$status"; stop 7; }
  sleep 1.5
  shoot "$out/swzg.png" >/dev/null
  # 600000 and Enter in the search box.
  read -r sl st sr sb <<<"$(grep "\[MarketDiagnosisStockPanel\] detail code\[600519\]" "$log" | tail -n 1 |
    rect_of "search edit screen")"
  xdotool mousemove $(( (sl + sr) / 2 )) $(( (st + sb) / 2 )) click 1
  sleep 0.3
  # The code in one go: the pop-up the first digit shows leaves the
  # keyboard in the box.
  xdotool type --delay 120 600000
  wait_line "\\[EditSearchFrame\\] shown with [1-9][0-9]* rows" 30
  sleep 1
  # The first match, then Enter.
  xdotool key Down
  sleep 0.3
  xdotool key Return
  xdotool mousemove 1270 790
  wait_line "\[MarketDiagnosisStockPanel\] detail code\[600000\]" 100 ||
    { echo "600000 and Enter diagnosed no 600000" >"$status"; stop 8; }
  wait_line "\[MarketDiagnosisStockPanel\] price\[[0-9.]*\] marker" 50
  sleep 1.5
  shoot "$out/swzg_600000.png" >/dev/null
  # 产业 (cyjy_btn): the reports and the chain tiles, whose rates follow the
  # live quotes of their first blocks (cyjy_1.png, 3 s later cyjy_2.png).
  button="$(last_rect "navigation button\[cyjy_btn\]")"
  [ -n "$button" ] || { echo "no position of cyjy_btn in client.log" >"$status"; stop 9; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketCYJYPanel\] chains\[6\]" 100 ||
    { echo "产业精研 showed no chain tiles" >"$status"; stop 9; }
  wait_line "\[MarketCYJYPanel\] reports\[10\] first page\[1\]" 50 ||
    { echo "产业精研 showed no reports" >"$status"; stop 9; }
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 10 "a round of the live market from the quote simulators" live
  sleep 1.5
  shoot "$out/cyjy_1.png" >/dev/null
  wait_rounds 3 10 LIVE
  sleep 0.5
  shoot "$out/cyjy_2.png" >/dev/null
  diff_px="$(crop_diff "$out/cyjy_1.png" "$out/cyjy_2.png" "700x560+560+160")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the chain tiles did not change with the live quotes" >"$status"; stop 9; }
  # The first tile: the detail page of its chain, with the chain map.
  read -r tl tt tr tb <<<"$(grep "\[MarketCYJYPanel\] chains\[6\]" "$log" | tail -n 1 |
    rect_of "tiles screen")"
  xdotool mousemove $(( tl + 110 )) $(( tt + 55 )) click 1
  xdotool mousemove 1270 790
  wait_line "MainPanel::ShowCYZTDetailPanel chainId\[[0-9]*\]" 50 ||
    { echo "a click on a chain tile opened no chain" >"$status"; stop 10; }
  wait_line "\[MarketCYJYDetailPanel\] chain\[[0-9]*\] nodes\[[1-9][0-9]*\]" 100 ||
    { echo "the chain page showed no chain map" >"$status"; stop 10; }
  wait_line "CKLineChartPanelUI::SetStock,market:[01] shareCode:[0-9]*" 50
  sleep 2.5
  shoot "$out/cyjy_detail.png" >/dev/null
  # A double click on the first constituent opens its single-stock page.
  read -r ll lt lr lb <<<"$(grep "\[MarketCYJYDetailPanel\] chain\[" "$log" | tail -n 1 |
    rect_of "stock list screen")"
  xdotool mousemove $(( ll + 100 )) $(( lt + 28 + 15 )) click --repeat 2 --delay 60 1
  xdotool mousemove 1270 790
  wait_line "MainPanel::ShowSingleStock setcode\[[01]\], code\[[0-9]*\]" 50 ||
    { echo "a double click on a constituent opened no stock" >"$status"; stop 10; }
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
  [ -f "$log" ] && grep -E "MainFrame|MainPanel\] menu|MarketGZKJPanel|MarketDiagnosisStockPanel|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
! grep -q "sim-user-token" "$log" || fail "a log line holds the user's token"
shots="gzkj_1 gzkj_10y gzkj_tip swzg swzg_600000 cyjy_1 cyjy_2 cyjy_detail"
for shot in $shots; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed:"
for f in $shots; do echo "  $out/$f.png"; done
