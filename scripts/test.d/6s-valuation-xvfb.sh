#!/usr/bin/env bash
# The industrial-chain map in the program: an Xvfb stage that runs the real
# VSKAControl under a virtual X server of its own against the simulators
# (scripts/simulators.sh; the web-API server makes the chains, their
# articles and pictures, and serves the report page). The valuation-space
# and diagnosis pages of the same area are 6q-valuation-xvfb's, which
# clicks them the same way; this stage goes on from there to keep both
# under a minute. "cyjy_btn": the reports and chain tiles
# (val_cyjy_1.png) whose rates follow the live quotes (val_cyjy_2.png, 3 s
# later, must differ); a tile opens its chain's page (val_cyjy_detail.png);
# the 深度调研 tab's first thumbnail opens the picture preview
# (val_cyjy_preview.png); two constituents are opened by double clicks
# (two "MainPanel::ShowSingleStock" lines); a report row opens the report
# page (val_cyjy_report.png), whose "open.chaindetail" opens chain 12. Ends
# with SIGTERM and the ordered shutdown; no log line may hold the signed-in
# user's token. Skips, saying why, when the tools are missing or no X
# server can start.
# Screenshots: val_*.png
# Duration: 38 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=valuation-chain-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "val_*.png" val
status="$work/valuation.status"
# The support and resistance prices come from the quote server's service,
# which the web-API server's plain listener stands for.
printf '[quote_service]\nscheme=http\nport=%s\n' "$vska_wapi_port" >>"$work/install/config/wapi.ini"
# The report page is the simulator's, which asks for chain 12 after 2.5 s.
python3 - "$work/install/url_bundle.xml" "$vska_wapi_port" <<'PY'
import re, sys
path, port = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
page = ("http://127.0.0.1:%s/pages/chain_report.html?id=$REPORTID$&amp;token=$TOKEN$"
        "&amp;cmd=open.chaindetail&amp;arg=%%7B%%22chainid%%22%%3A12%%7D&amp;after=2500" % port)
text = re.sub(r'(<Text id="IDR_URL_CHAIN_INDUSTRY_REPORT" value=")[^"]*"', lambda m: m.group(1) + page + '"', text)
open(path, "w", encoding="utf-8").write(text)
PY

inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  # A click on page tag $1 until the line $2 comes once more (a click while
  # the window still lays out a new page may be lost).
  click_tag() {
    local try l t r b
    tag_before="$(grep -c "$2" "$log")" tag_line="$2"
    for try in 1 2 3; do
      read -r l t r b <<<"$(grep "page tag\[$1\] close box" "$log" | tail -n 1 | rect_of "close box screen")"
      xdotool mousemove $(( l - 50 )) $(( (t + b) / 2 )) click 1
      xdotool mousemove 1270 790
      vska_wait --while alive 3 "page tag $1 shown" tag_shown && return 0
    done
    return 1
  }
  tag_shown() {
    [ "$(grep -c "$tag_line" "$log")" -gt "$tag_before" ] &&
      grep "${tag_line%%shown*}shown\[" "$log" | tail -n 1 | grep -q "shown\[1\]"
  }
  rect_of() { sed -n "s/.* $1 rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p"; }
  start_app
  wait_ready
  # 产业 (cyjy_btn): the reports and the chain tiles, whose rates follow the
  # live quotes of their first blocks (val_cyjy_1.png, 3 s later val_cyjy_2.png).
  wait_line "navigation button\[cyjy_btn\]" 50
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
  shoot "$out/val_cyjy_1.png" >/dev/null
  wait_rounds 3 10 LIVE
  sleep 0.5
  shoot "$out/val_cyjy_2.png" >/dev/null
  diff_px="$(crop_diff "$out/val_cyjy_1.png" "$out/val_cyjy_2.png" "700x560+560+160")"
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
  # The K-line chart draws once its day bars are in: its area then holds
  # many colours (candles, averages), the empty grid only a few.
  chart_drawn() {
    shoot "$work/k.png" >/dev/null
    n="$(convert "$work/k.png" -crop 460x290+425+185 +repage -format %k info: 2>/dev/null)"
    [ "${n:-0}" -gt 30 ]
  }
  vska_wait --while alive 15 "the chain page K-line chart drawn" chart_drawn
  sleep 0.5
  shoot "$out/val_cyjy_detail.png" >/dev/null
  # A double click on the first constituent opens its single-stock page.
  read -r ll lt lr lb <<<"$(grep "\[MarketCYJYDetailPanel\] chain\[" "$log" | tail -n 1 |
    rect_of "stock list screen")"
  xdotool mousemove $(( ll + 100 )) $(( lt + 28 + 15 )) click --repeat 2 --delay 60 1
  xdotool mousemove 1270 790
  wait_line "MainPanel::ShowSingleStock setcode\[[01]\], code\[[0-9]*\]" 50 ||
    { echo "a double click on a constituent opened no stock" >"$status"; stop 10; }
  # Back to the chain (the same chain: nothing is asked again) for its
  # in-depth tab and a second constituent.
  wait_line "\[MainPanel\] detail switch stock market\[[01]\] code\[[0-9]*\] entry\[[0-9]*\] shown" 150
  sleep 1
  click_tag 产业链详情 "\[MarketCYJYDetailPanel\] shown\[1\]" ||
    { echo "the chain page tag did not show the chain page again" >"$status"; stop 10; }
  sleep 1
  # A busy program may take the click while it still lays the page out:
  # the tab is clicked again when no studies come.
  studied=0
  for try in 1 2 3; do
    read -r ol ot or ob <<<"$(grep "\[MarketCYJYDetailPanel\] chain\[" "$log" | tail -n 1 |
      rect_of "in-depth option screen")"
    xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
    xdotool mousemove 1270 790
    if wait_line "\[MarketCYJYDetailPanel\] articles type\[3\] rows\[[1-9]" 80; then
      studied=1
      break
    fi
  done
  [ "$studied" = 1 ] || { echo "the 深度调研 tab showed no studies" >"$status"; stop 11; }
  read -r pl pt pr pb <<<"$(grep "\[MarketCYJYDetailPanel\] articles type\[3\]" "$log" | tail -n 1 |
    rect_of "first thumbnail screen")"
  [ "${pr:-0}" -gt "${pl:-0}" ] || { echo "the first study has no thumbnail" >"$status"; stop 11; }
  sleep 1
  xdotool mousemove $(( (pl + pr) / 2 )) $(( (pt + pb) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[CImagePreviewWnd\] picture [0-9]*x[0-9]* shown" 80 ||
    { echo "a thumbnail opened no picture preview" >"$status"; stop 11; }
  sleep 1
  shoot "$out/val_cyjy_preview.png" >/dev/null
  read -r wl wt wr wb <<<"$(grep "\[CImagePreviewWnd\] picture" "$log" | tail -n 1 | rect_of "window")"
  xdotool mousemove $(( wr - 20 )) $(( wt + 18 )) click 1
  wait_line "\[CImagePreviewWnd\] closed" 50 ||
    { echo "the preview did not close by its close button" >"$status"; stop 11; }
  # The second constituent.
  xdotool mousemove $(( ll + 100 )) $(( lt + 28 + 30 + 15 )) click --repeat 2 --delay 60 1
  xdotool mousemove 1270 790
  two_stocks() { [ "$(grep -c "MainPanel::ShowSingleStock setcode" "$log")" -ge 2 ]; }
  vska_wait --while alive 5 "a second MainPanel::ShowSingleStock line" two_stocks ||
    { echo "a double click on a second constituent opened no stock" >"$status"; stop 10; }
  # A report row of the overview: the report page, whose open.chaindetail
  # opens chain 12.
  two_pages() { [ "$(grep -c "\[MainPanel\] detail switch stock market.* shown" "$log")" -ge 2 ]; }
  # The page switch can take many seconds on a busy machine (the Debug
  # build paints the whole window): the overview is clicked only after it.
  vska_wait --while alive 40 "the second stock page shown" two_pages
  sleep 1
  click_tag 产业研究 "\[MarketCYJYPanel\] shown\[1\]" ||
    { echo "the overview page tag did not show the overview again" >"$status"; stop 12; }
  sleep 1
  read -r rl rt rr rb <<<"$(grep "\[MarketCYJYPanel\] reports\[" "$log" | tail -n 1 |
    rect_of "report list screen")"
  chains_before="$(grep -c "MainPanel::ShowCYZTDetailPanel chainId" "$log")"
  xdotool mousemove $(( rl + 120 )) $(( rt + 60 )) click 1
  xdotool mousemove 1270 790
  wait_line "MainPanel::ShowCYZTReportPanel articleId\[[0-9]*\]" 50 ||
    { echo "a report row opened no report" >"$status"; stop 12; }
  wait_line "\[MarketCYJYReportPanel\] loads http" 50 ||
    { echo "the report page loaded no page" >"$status"; stop 12; }
  sleep 1.5
  shoot "$out/val_cyjy_report.png" >/dev/null
  chain_12() {
    [ "$(grep -c "MainPanel::ShowCYZTDetailPanel chainId" "$log")" -gt "$chains_before" ] &&
      grep "MainPanel::ShowCYZTDetailPanel chainId" "$log" | tail -n 1 | grep -q "chainId\[12\]"
  }
  vska_wait --while alive 10 "the report page opening chain 12" chain_12 ||
    { echo "the report page opened no chain 12 by open.chaindetail" >"$status"; stop 12; }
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
  [ -f "$log" ] && grep -E "MainFrame|MainPanel|MarketGZKJPanel|MarketDiagnosisStockPanel|MarketCYJY|CImagePreviewWnd|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11|12) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
! grep -q "sim-user-token" "$log" || fail "a log line holds the user's token"
shots="val_cyjy_1 val_cyjy_2 val_cyjy_detail val_cyjy_preview val_cyjy_report"
for shot in $shots; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed:"
for f in $shots; do echo "  $out/$f.png"; done
