#!/usr/bin/env bash
# Money-flow lists and side-by-side charts Xvfb stage: runs the real
# VSKAControl under a virtual X server of its own against the simulators
# (scripts/simulators.sh; the quote simulator runs the live market with
# today's money-flow words). "zzgj_btn" opens the 工具 menu, whose
# "menu_zzgj_zlgj" (资金排名) opens the list of every A share by main-force
# net buy: once it shows rows and the live market reached it, zjpm_1.png;
# a click on the first row shows its stock in both charts, and two live
# rounds later zjpm_2.png; the grid's crops must differ. Its
# "menu_zzgj_zlzz" (主力追踪) opens the last trading day's 2-day tracking
# list (zlzz.png). "nav_block_all_btn" opens the blocks of every kind
# (热门板块); a click on a block row shows its constituents and chart
# (rmbk_block.png). "AIzx_btn" → "menu_aizx_fgbk" opens the style blocks
# with their boxes: two ticked (rmbk_style.png) and saved reach the
# web-API server (its /__log). "AIzx_btn" → "menu_aizx_zjph" (the first
# item) opens 资金排行: today's ranking file is not out yet (the file CDN
# has none, nor has the quote server's HTTP service of the web-API server),
# so the page falls back to the trading day before, which the quote
# server serves, in three grids (zjph.png); the server's /__log holds
# the page's opening "zjph" stay report. Then
# "nav_hq_hs_btn" opens the 沪深 list and its "switch_btn" the
# side-by-side charts: four cells (dgtl_4.png), then "dgtl_bt_9" nine cells
# of the list's first nine rows (dgtl_9.png). Ends with SIGTERM and the
# ordered shutdown. Under a minute. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: zjpm_*.png dgtl_*.png zlzz.png rmbk_*.png zjph.png
# Duration: 53 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=money-lists-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "zjpm_*.png dgtl_*.png" money
rm -f "$out"/zjpm_*.png "$out"/dgtl_*.png "$out/zlzz.png" "$out"/rmbk_*.png "$out/zjph.png"
status="$work/money.status"
# The signed-in user has saved no style-block filter yet; saving one
# succeeds.
python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
for order in ({"route": "/IDR_URL_GET_FG_BLOCK_LIST",
               "inline": {"status": 200, "body": {"status": 1, "message": "ok", "data": []}}},
              {"route": "/IDR_URL_UPDATE_FG_BLOCK_LIST", "fixture": "UpdateFgBlockList/ok"}):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=json.dumps(order).encode(),
        method="POST"), timeout=10).read()
PY
# Exit 0 when the web-API server (port $1) was asked for today's ranking
# file on the file CDN (which has none) and for the day before's on the
# quote server's path, which it served.
cat >"$work/ranking_via_source.py" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
asks = [e for e in log if "/KData/stat_ranking/inst_percent_ranking_" in e["path"]]
cdn = [e for e in asks if e["path"].lstrip("/").startswith("KData/") and e["fixture"] == "(no file)"]
source = [e for e in asks if e["path"].lstrip("/").startswith("qs/") and e["fixture"] == "(file)"]
sys.exit(0 if cdn and source and cdn[0]["path"].rsplit("/", 1)[1] > source[-1]["path"].rsplit("/", 1)[1]
         else 1)
PY
# Exit 0 when the web-API server (port $1) holds an opening "stay" report
# of 资金排行.
cat >"$work/zjph_stay.py" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
stays = [e for e in log if e["path"] == "/IDR_URL_BURIED_POINT_ADD_LOG" and
         "zjph" in (e.get("body") or "") and "stay" in (e.get("body") or "")]
sys.exit(0 if stays else 1)
PY
# Exit 0 when the web-API server (port $1) received a save of exactly two
# style blocks (market 8 ids).
cat >"$work/saved_two.py" <<'PY'
import json, re, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
saves = [e for e in log if e["path"] == "/IDR_URL_UPDATE_FG_BLOCK_LIST"]
text = " ".join((e.get("query") or "") + " " + (e.get("body") or "") for e in saves)
sys.exit(0 if re.search(r"BLOCKIDS=8008859[0-9]{2},8008859[0-9]{2}(&|\s|$)", text) else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button, 5 no 工具 menu, 6 no
# 资金排名 rows, 7 the list did not change, 8 no side-by-side charts, 9 no
# nine cells, 10 no 主力追踪 rows, 11 no blocks or constituents, 12 no
# style blocks or no save, 13 no 资金排行 ranking or stay report, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" wapi_port="$6"
  click_button() {  # name
    wait_line "navigation button\[$1\]" 80 || { echo "no position of $1 in client.log" >"$status"; stop 3; }
    read -r l t r b <<<"$(last_rect "navigation button\[$1\]")"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  }
  start_app
  wait_ready

  # 工具 → 资金排名, the fifth item (28 pixels each under a 1-pixel border
  # and a 2-pixel inset).
  click_button zzgj_btn
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_zzgj.xml opened at" 50 ||
    { echo "a click on zzgj_btn opened no menu" >"$status"; stop 5; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_zzgj.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 4 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  # On a fresh profile the page may open before the code tables are in:
  # its rows come with the tables.
  wait_line "\[MarketHushenHangqingZJPMPanel\] grid shows \[[1-9][0-9]*\] rows" 450 &&
    wait_line "\[MarketHushenHangqingZJPMPanel\] grid screen rect\[" 50 ||
    { echo "the 资金排名 list shows no rows" >"$status"; stop 6; }
  read -r gl gt gr gb <<<"$(last_rect "\[MarketHushenHangqingZJPMPanel\] grid screen rect\[")"
  crop="$((gr - gl))x$((gb - gt))+$gl+$gt"
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 8 "a round of the live market from the quote simulators" live
  wait_rounds 1 10 LIVE
  sleep 0.5
  shoot "$out/zjpm_1.png" >/dev/null
  # The first row: both charts show its stock.
  xdotool mousemove $(( gl + 120 )) $(( gt + 42 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingZJPMPanel\] charts show \[" 50 ||
    { echo "a click on the first row of 资金排名 bound no chart" >"$status"; stop 6; }
  wait_rounds 2 10 LIVE
  sleep 0.5
  shoot "$out/zjpm_2.png" >/dev/null
  diff_px="$(crop_diff "$out/zjpm_1.png" "$out/zjpm_2.png" "$crop")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the 资金排名 crops do not differ" >"$status"; stop 7; }
  echo "$diff_px" >"$work/diff.txt"

  # 工具 → 主力追踪, the seventh item: the 2-day list of the last trading day.
  menus=$(count_lines "menu menu_layout/menu_nav_zzgj.xml opened at" "$log")
  click_button zzgj_btn
  more_menus() { [ "$(count_lines "menu menu_layout/menu_nav_zzgj.xml opened at" "$log")" -gt "$menus" ]; }
  vska_wait 5 "the 工具 menu again" more_menus || { echo "a second click on zzgj_btn opened no menu" >"$status"; stop 5; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_zzgj.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 6 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingZLZZPanel\] grid shows \[[1-9][0-9]*\] rows" 100 ||
    { echo "the 主力追踪 list shows no rows" >"$status"; stop 10; }
  wait_rounds 2 10 LIVE
  sleep 0.5
  shoot "$out/zlzz.png" >/dev/null

  # 板块: the blocks of every kind; a click on the second row shows its
  # constituents and its chart.
  click_button nav_block_all_btn
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingRMBKPanel\] grid shows \[[1-9][0-9]*\] rows" 100 &&
    wait_line "\[MarketHushenHangqingRMBKPanel\] grid screen rect\[" 50 ||
    { echo "the 板块 list shows no blocks" >"$status"; stop 11; }
  read -r bl bt br bb <<<"$(last_rect "\[MarketHushenHangqingRMBKPanel\] grid screen rect\[")"
  blocks=$(count_lines "\[MarketHushenHangqingRMBKPanel\] block \[" "$log")
  xdotool mousemove $(( bl + 120 )) $(( bt + 28 + 28 + 14 )) click 1
  xdotool mousemove 1270 790
  shown_block() { [ "$(count_lines "\[MarketHushenHangqingRMBKPanel\] block \[[0-9]*\] of \[[1-9]" "$log")" -gt 0 ] &&
    [ "$(count_lines "\[MarketHushenHangqingRMBKPanel\] block \[" "$log")" -gt "$blocks" ]; }
  vska_wait 8 "the constituents of the clicked block" shown_block ||
    { echo "a click on a block row showed no constituents" >"$status"; stop 11; }
  wait_rounds 2 10 LIVE
  sleep 0.5
  shoot "$out/rmbk_block.png" >/dev/null

  # AI → 风格板块 (the fourth item): the style blocks with their boxes; two
  # ticked and saved reach the server.
  menus=$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")
  click_button AIzx_btn
  aizx_menu() { [ "$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")" -gt "$menus" ]; }
  vska_wait 5 "the AI menu" aizx_menu || { echo "a click on AIzx_btn opened no menu" >"$status"; stop 12; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 3 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingRMBKPanel\] kind\[4\] blocks\[[1-9][0-9]*\]" 50 &&
    wait_line "\[MarketHushenHangqingRMBKPanel\] save button screen rect\[" 50 ||
    { echo "风格板块 showed no style blocks" >"$status"; stop 12; }
  sleep 1
  read -r bl bt br bb <<<"$(last_rect "\[MarketHushenHangqingRMBKPanel\] grid screen rect\[")"
  for row in 0 2; do
    xdotool mousemove $(( bl + 25 )) $(( bt + 28 + 28 * row + 14 )) click 1
    sleep 0.3
  done
  xdotool mousemove 1270 790
  sleep 0.5
  shoot "$out/rmbk_style.png" >/dev/null
  read -r vl vt vr vb <<<"$(last_rect "\[MarketHushenHangqingRMBKPanel\] save button screen rect\[")"
  xdotool mousemove $(( (vl + vr) / 2 )) $(( (vt + vb) / 2 )) click 1
  xdotool mousemove 1270 790
  saved_two() { python3 "$work/saved_two.py" "$wapi_port"; }
  vska_wait 8 "the save of two style blocks at the web-API server" saved_two ||
    { echo "the two ticked style blocks were not saved" >"$status"; stop 12; }

  # AI → 资金排行 (the first item): the rankings of the last trading day.
  menus=$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")
  click_button AIzx_btn
  vska_wait 5 "the AI menu" aizx_menu || { echo "a second click on AIzx_btn opened no menu" >"$status"; stop 13; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingZJPHPanel\] ranking of \[[0-9]*\]: \[[1-9][0-9]*\] records" 100 ||
    { echo "资金排行 read no ranking" >"$status"; stop 13; }
  python3 "$work/ranking_via_source.py" "$wapi_port" ||
    { echo "资金排行 did not fall back from the CDN to the quote server and the day before" >"$status"; stop 13; }
  zjph_stay() { python3 "$work/zjph_stay.py" "$wapi_port"; }
  vska_wait 8 "the opening zjph stay report at the web-API server" zjph_stay ||
    { echo "资金排行 sent no stay report" >"$status"; stop 13; }
  wait_rounds 2 10 LIVE
  sleep 0.5
  shoot "$out/zjph.png" >/dev/null

  # 沪深 → 多股同列: four cells, then nine.
  click_button nav_hq_hs_btn
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenPanel\] switch button screen rect\[" 80 &&
    wait_line "\[MarketHushenPanel\] grid top row\[[0-9]*\] of \[[1-9][0-9]*\]" 100 ||
    { echo "the 沪深 list shows no rows" >"$status"; stop 8; }
  read -r sl st sr sb <<<"$(last_rect "\[MarketHushenPanel\] switch button screen rect\[")"
  read -r gl gt gr gb <<<"$(last_rect "\[MarketHushenPanel\] grid screen rect\[")"
  xdotool mousemove $(( (sl + sr) / 2 )) $(( (st + sb) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingDuoGuTongLiePanel\] cells\[4\] from row\[0\] of \[[1-9][0-9]*\]" 50 ||
    { echo "the side-by-side charts showed no four cells" >"$status"; stop 8; }
  wait_rounds 2 10 LIVE
  sleep 0.5
  shoot "$out/dgtl_4.png" >/dev/null
  # "dgtl_bt_9", the second option of the bar at the top of the page.
  xdotool mousemove $(( gl + 75 )) $(( sb + 14 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenHangqingDuoGuTongLiePanel\] cells\[9\] from row\[0\] of \[[1-9][0-9]*\]" 50 ||
    { echo "dgtl_bt_9 showed no nine cells" >"$status"; stop 9; }
  wait_rounds 4 12 LIVE
  sleep 0.5
  shoot "$out/dgtl_9.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 110 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|ZJPM|ZJPH|DuoGuTongLie" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "a navigation button was not logged" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "no 工具 menu" ;;
  6) fail "the 资金排名 list showed no rows" ;;
  7) fail "the 资金排名 list did not change with the live market" ;;
  8) fail "no side-by-side charts" ;;
  9) fail "no nine side-by-side charts" ;;
  10) fail "the 主力追踪 list showed no rows" ;;
  11) fail "the 板块 page showed no blocks or no constituents" ;;
  12) fail "风格板块: no style blocks, or two ticked blocks were not saved" ;;
  13) fail "资金排行: no ranking read or no stay report" ;;
  124) fail "the run did not finish within 110 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in zjpm_1 zjpm_2 zlzz rmbk_block rmbk_style zjph dgtl_4 dgtl_9; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/zjpm_1.png $out/zjpm_2.png $out/zlzz.png $out/rmbk_block.png $out/rmbk_style.png $out/zjph.png $out/dgtl_4.png $out/dgtl_9.png (zjpm crops differ by $(cat "$work/diff.txt" 2>/dev/null) pixels)"
