#!/usr/bin/env bash
# Dragon-tiger list Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh; the
# web-API server answers the last trading day's dragon-tiger list and the
# seats of a listed stock, its file CDN the day's sector star chart file).
# Once the 沪深 list brought the market lists in, "nav_lhb_btn" opens 龙虎榜
# on 最新上榜 with compound filter: once its rows show and the live market
# reached them, lhb_1.png; three live rounds later lhb_2.png, whose list
# crop must differ (the quote cells follow the whole-market lists).
# "op_mrxw" keeps the stocks with other than ordinary buying seats (fewer
# rows) and is switched off again. "rmgnbk" opens the day's hot concepts
# from the star chart file (lhb_rmgn.png). "zxsb_compound_filter_btn" opens the
# compound sort's editor with its three default conditions
# (lhb_compound.png), whose OK switches the sort on.
# "lhb_zxsb_sub_ZoomIn_btn" opens the enlarged seat window of the selected
# first row (lhb_seat_frame.png), closed by its button. A click on the
# second row shows its K-line and seats (lhb_seats.png), its menu's
# "menu_check_tc" the stock's themes (lhb_themes.png), and Return on it
# opens the stock's detail page ("MainPanel::ShowSingleStock"). The web-API
# server's /__log holds the page's opening "lhjj" stay report. Ends with
# SIGTERM and the ordered shutdown. Under a minute. Skips, saying why, when
# the tools are missing or no X server can start.
# Screenshots: lhb_*.png
# Duration: 44 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=lhb-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "lhb_*.png" lhb
status="$work/lhb.status"
# The sector star chart files of the market's last trading days on the
# file CDN: the fixtures' blocks with their three ranking numbers.
python3 - "$work/wapi_files/https_a/KData/sector_star_chart" <<'PY'
import datetime, os, sys
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
day, days = datetime.date.today(), []
while len(days) < 10:
    day -= datetime.timedelta(days=1)
    if day.weekday() < 5:
        days.append(day.strftime("%Y%m%d"))
for date in days:
    lines = ["date\tid\tname\thot\tlimit\tchg\tmain"]
    for n, bid in enumerate((800880301, 800880302, 800880319, 800881001)):
        lines.append("%s\t%d\tx\t%d\t%d\t%d\t%d" % (date, bid, 4 - n, 2 + n, 150 - n * 20,
                                                   380000000 - n * 7000000))
    with open(os.path.join(folder, "sector_star_chart_%s.txt" % date), "w") as f:
        f.write("\n".join(lines) + "\n")
PY
sed -i "s|<Text id=\"IDR_URL_CDN\" value=\"[^\"]*\"|<Text id=\"IDR_URL_CDN\" value=\"https://127.0.0.1:$vska_wapi_tls_port/\"|" \
  "$work/install/url_bundle.xml"
# Exit 0 when the web-API server (port $1) holds an opening "lhjj" stay
# report.
cat >"$work/lhb_stay.py" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
stays = [e for e in log if e["path"] == "/IDR_URL_BURIED_POINT_ADD_LOG" and
         "lhjj" in (e.get("body") or "") and "stay" in (e.get("body") or "")]
sys.exit(0 if stays else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button, 6 no rows, 7 the rows
# did not change, 8 op_mrxw kept every row, 9 no seats, 10 no seat window,
# 11 no detail page, 12 no stay report, 13 no compound sort editor or no sort, 14 no row menu
# or no themes, 15 no hot concepts, 4 no exit after SIGTERM; otherwise
# the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" wapi_port="$6"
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
  # The quote server'"'"'s code lists follow the data files'"'"' ones.
  sleep 3
  wait_line "navigation button\[nav_lhb_btn\]" 80 || { echo "no position of nav_lhb_btn" >"$status"; stop 3; }
  click_rect "navigation button\[nav_lhb_btn\]"
  xdotool mousemove 1270 790
  wait_line "$page list rows\[11\] screen rect\[" 100 &&
    wait_line "$page first row screen rect\[" 20 ||
    { echo "the dragon-tiger list shows no rows" >"$status"; stop 6; }
  read -r gl gt gr gb <<<"$(last_rect "$page list rows\[11\] screen rect\[")"
  crop="$((gr - gl))x$((gb - gt))+$gl+$gt"
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 8 "a round of the live market from the quote simulators" live
  wait_rounds 1 10 LIVE
  sleep 0.5
  shoot "$out/lhb_1.png" >/dev/null
  wait_rounds 3 12 LIVE
  sleep 0.5
  shoot "$out/lhb_2.png" >/dev/null
  diff_px="$(crop_diff "$out/lhb_1.png" "$out/lhb_2.png" "$crop")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the dragon-tiger rows do not change with the live market" >"$status"; stop 7; }
  echo "$diff_px" >"$work/diff.txt"
  lhb_stay() { python3 "$work/lhb_stay.py" "$wapi_port"; }
  vska_wait 8 "the opening lhjj stay report at the web-API server" lhb_stay ||
    { echo "the dragon-tiger page sent no stay report" >"$status"; stop 12; }

  # 买入席位: fewer rows; off again: the eleven of the main boards (the
  # STAR and ChiNext stocks stay out while their options are off).
  click_rect "$page control\[op_mrxw\] screen rect\["
  xdotool mousemove 1270 790
  wait_line "$page list rows\[\([1-9]\|10\)\] screen rect\[" 30 ||
    { echo "op_mrxw kept every row" >"$status"; stop 8; }
  rows11=$(count_lines "$page list rows\[11\]" "$log")
  click_rect "$page control\[op_mrxw\] screen rect\["
  xdotool mousemove 1270 790
  back11() { [ "$(count_lines "$page list rows\[11\]" "$log")" -gt "$rows11" ]; }
  vska_wait 5 "all eleven rows again" back11 || { echo "op_mrxw did not give the rows back" >"$status"; stop 8; }

  # The hot concepts of the star chart file; a second click closes
  # the pop-up again.
  click_rect "$page control\[rmgnbk\] screen rect\["
  wait_line "$page hot concepts shown with \[[1-9][0-9]*\] tiles" 50 ||
    { echo "rmgnbk showed no hot concepts" >"$status"; stop 15; }
  xdotool mousemove 1270 790
  sleep 0.8
  shoot "$out/lhb_rmgn.png" >/dev/null
  click_rect "$page control\[rmgnbk\] screen rect\["
  sleep 0.5

  # 复合排序: the editor with its three default conditions; OK switches the
  # compound sort on.
  click_rect "$page control\[zxsb_compound_filter_btn\] screen rect\["
  wait_line "\[ZxsbFilterFrame\] 3 conditions, ok button screen rect\[" 50 ||
    { echo "zxsb_compound_filter_btn opened no editor" >"$status"; stop 13; }
  xdotool mousemove 1270 790
  sleep 0.8
  shoot "$out/lhb_compound.png" >/dev/null
  click_rect "\[ZxsbFilterFrame\] 3 conditions, ok button screen rect\["
  wait_line "$page compound sort of \[3\] steps on" 50 ||
    { echo "OK of the compound sort editor switched nothing on" >"$status"; stop 13; }
  sleep 0.5

  # The enlarged seat window of the selected first row, closed by its
  # button.
  vska_wait 8 "the seats of the first row" grep -q "$page seats: \[[1-9]" "$log" ||
    { echo "the first row showed no seats" >"$status"; stop 9; }
  click_rect "$page control\[lhb_zxsb_sub_ZoomIn_btn\] screen rect\["
  wait_line "\[LongHuBangPopFrame\] close button screen rect\[" 50 ||
    { echo "lhb_zxsb_sub_ZoomIn_btn opened no seat window" >"$status"; stop 10; }
  xdotool mousemove 1270 790
  sleep 0.8
  shoot "$out/lhb_seat_frame.png" >/dev/null
  click_rect "\[LongHuBangPopFrame\] close button screen rect\["
  sleep 0.8

  # The second row: its K-line and its seats.
  seats=$(count_lines "$page seats: \[[1-9]" "$log")
  read -r l t r b <<<"$(last_rect "$page first row screen rect\[")"
  wid="$(main_window)"
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool mousemove 300 $(( (t + b) / 2 + (b - t) )) click 1
  more_seats() { [ "$(count_lines "$page seats: \[[1-9]" "$log")" -gt "$seats" ]; }
  vska_wait 8 "the seats of the clicked row" more_seats ||
    { echo "a click on the second row showed no seats" >"$status"; stop 9; }
  xdotool mousemove 1270 790
  sleep 1.5
  shoot "$out/lhb_seats.png" >/dev/null

  # The row'"'"'s menu (查看, 加入自选, 查看所属题材 for a stock in no watchlist
  # group): its third item lists the stock'"'"'s themes.
  xdotool mousemove 300 $(( (t + b) / 2 + (b - t) )) click 3
  wait_line "$page row menu of \[[0-9]*\] opened at" 30 ||
    { echo "a right click on a row opened no menu" >"$status"; stop 14; }
  read -r mx my <<<"$(grep "row menu of \[[0-9]*\] opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  sleep 0.4
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 2 * 26 + 13 ))
  sleep 0.3
  xdotool click 1
  wait_line "$page themes of \[" 30 ||
    { echo "menu_check_tc listed no themes" >"$status"; stop 14; }
  xdotool mousemove 1270 790
  sleep 0.8
  shoot "$out/lhb_themes.png" >/dev/null
  tw="$(xdotool search --onlyvisible --name "题材星空所属题材" 2>/dev/null | head -n 1)"
  if [ -n "$tw" ]; then
    eval "$(xdotool getwindowgeometry --shell "$tw")"
    xdotool mousemove $(( X + WIDTH - 20 )) $(( Y + 20 )) click 1
    sleep 0.5
  fi

  # Return on the selected row: the stock'"'"'s detail page.
  wid="$(main_window)"
  xdotool mousemove 300 $(( (t + b) / 2 + (b - t) )) click 1
  sleep 0.5
  [ -n "$wid" ] && xdotool key --window "$wid" Return
  xdotool key Return
  wait_line "MainPanel::ShowSingleStock setcode\[" 30 ||
    { echo "Return on a row opened no detail page" >"$status"; stop 11; }
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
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
  3) fail "a navigation button was not logged" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  6) fail "the dragon-tiger list showed no rows" ;;
  7) fail "the dragon-tiger rows did not change with the live market" ;;
  8) fail "op_mrxw did not narrow the list or give its rows back" ;;
  9) fail "a click on a row showed no seats" ;;
  10) fail "no enlarged seat window" ;;
  11) fail "Return on a row opened no detail page" ;;
  12) fail "no lhjj stay report" ;;
  13) fail "no compound sort editor, or its OK switched no sort on" ;;
  14) fail "no row menu, or 查看所属题材 showed no themes" ;;
  15) fail "rmgnbk showed no hot concepts" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in lhb_1 lhb_2 lhb_rmgn lhb_compound lhb_seats lhb_seat_frame lhb_themes; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/lhb_{1,2,rmgn,compound,seats,seat_frame,themes}.png (list crops differ by $(cat "$work/diff.txt" 2>/dev/null) pixels)"
