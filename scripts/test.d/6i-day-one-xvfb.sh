#!/usr/bin/env bash
# A newcomer's first day, Xvfb stage: runs the real VSKAControl under a
# virtual X server with a small window manager (matchbox-window-manager,
# which gives the focus as a desktop does) against the simulators as
# scripts/run starts them (the simulated market of five thousand shares),
# and walks the day: the QR sign-in confirms itself and the home page (the
# web-API simulator's local page) shows; the 沪深 list fills and moves; a
# click on 涨幅 sorts it; a row goes to the watchlist through the quote
# menu; "600" typed into the keyboard wizard (focus moving to it under the
# window manager) lists Shanghai shares and Enter opens the first; the
# single-stock page shows the day's minutes and its newest trade beside the
# book at the newest tick's price; 5日分时 of the chart menu
# shows five days with their dates; 日K, 周线, 1分 and 5分 switch
# the chart; F10 shows its page; 自选 shows the stock added; 后退 goes back
# to the page shown before; × and the confirmation end the program with
# exit code 0. Each step waits for a log line or a changed screen with a
# deadline and the stage fails naming the step that did not come. Pictures:
# <build>/xvfb/day1_NN_<step>.png. Skips, saying why, when the tools are
# missing or no X server can start.
#
# It may take up to 115 s on a loaded machine: the day is seventeen steps of
# the Debug program with the sanitizers, each waiting for its page to load
# and paint (the five thousand rows of the 沪深 list, four chart periods, a
# web page), which is longer than one page of the other stages.
# Screenshots: day1_*.png
# Duration: 64 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=day-one-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare \
  matchbox-window-manager || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "day1_*.png" day1
status="$work/day1.status"
shots="$work/day1.shots"
: >"$shots"
export VSKA_WAPI_PORT="$vska_wapi_port"

inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" shots="$6"
  step=""
  failed() { echo "step $step: $1" >"$status"; stop 9; }
  begin() { step="$1"; }
  n=0
  picture() {
    n=$((n + 1))
    local file
    file="$out/$(printf "day1_%02d_%s.png" "$n" "$1")"
    sleep "${2:-0.8}"
    shoot "$file" >/dev/null || failed "no screenshot"
    echo "$file" >>"$shots"
    last_shot="$file"
  }
  # The screen differs from |1| (a picture) in the crop |2|.
  changed_from() {
    shoot "$work/now.png" >/dev/null || return 1
    local px
    px="$(crop_diff "$1" "$work/now.png" "$2")"
    [ -n "$px" ] && [ "$px" -gt 200 ]
  }

  # Matchbox fills the screen with every normal window, as on a phone; the
  # close confirmation (a window of its own, "closeApptip") is named a
  # dialog so that it keeps its size and place over the main window, as a
  # desktop window manager keeps it.
  matchbox-window-manager -use_titlebar no -use_cursor yes -force_dialogs closeApptip \
    >"$work/wm.log" 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null" EXIT
  begin "sign-in by QR"
  start_app
  wait_line "\[MainFrame\] ready" 300 || failed "no main window after the QR sign-in"
  begin "home page"
  wait_line "\[HomePagePanel\] home page" 100 || failed "the home page was not loaded"
  home_shown() {
    shoot "$work/home.png" >/dev/null &&
      [ "$(convert "$work/home.png" -format "%[hex:p{640,300}]" info: 2>/dev/null | cut -c1-6)" = "1C1D21" ] &&
      [ "$(identify -format %k "$work/home.png")" -gt 40 ]
  }
  vska_wait 40 "the local home page over the home panel" home_shown || failed "the home page did not paint"
  indices() { grep -q "^QUOTES [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 20 "the index quotes of the status bar" indices || failed "no index quotes"
  # A newcomer has no code tables yet: the status bar shows its indices
  # from their first pushes, before the downloaded tables are stored.
  shown="\[MainPanelStatusController\] OnDataChanged first index quote shown"
  wait_line "$shown" 100 || failed "the status bar shows no index quote"
  renewed="$(grep -n "announce renewed code tables" "$log" | head -n 1 | cut -d: -f1)"
  [ -z "$renewed" ] || [ "$(grep -n "$shown" "$log" | head -n 1 | cut -d: -f1)" -lt "$renewed" ] ||
    failed "the status bar showed its indices only once the code tables were stored"
  picture signed_in 2

  begin "沪深 list fills"
  wait_line "navigation button\[nav_hq_hs_btn\]" 50 || failed "no position of the 沪深 list button"
  read -r l t r b <<<"$(last_rect "navigation button\[nav_hq_hs_btn\]")"
  nav_bottom="$b"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenPanel\] grid screen rect\[" 80 || failed "no grid of the 沪深 list"
  wait_line "\[MarketHushenPanel\] grid top row\[[0-9]*\] of \[[1-9][0-9]*\]" 300 ||
    failed "the 沪深 list shows no rows"
  read -r gl gt gr gb <<<"$(last_rect "\[MarketHushenPanel\] grid screen rect\[")"
  grid="$((gr - gl))x$((gb - gt))+$gl+$gt"
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 15 "whole-market blocks of the live market" live || failed "no live market blocks"
  # The first row is selected once the list has rows, and the page'"'"'s two
  # charts show it.
  wait_line "CKLineChartPanelUI::SetStock,market:[0-9]* shareCode:[0-9]" 300 ||
    failed "the charts beside the list show no stock"
  picture hushen 1.5
  first="$last_shot"
  begin "沪深 list moves"
  vska_wait 20 "the 沪深 list to change with the live market" changed_from "$first" "$grid" ||
    failed "the list did not move"
  picture hushen_moved 0.3

  begin "sort by 涨幅"
  read -r hl ht hr hb <<<"$(last_rect "\[MarketHushenPanel\] grid header\[涨幅\]")"
  answers="$(grep -c "CKLineChartPanelUI::KLineSyncResponse" "$log" || true)"
  xdotool mousemove $(( (hl + hr) / 2 )) $(( (ht + hb) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenPanel\] grid sorted by column\[2\]" 50 || failed "no sort by 涨幅"
  # The charts beside the list show the new first row once its day bars came.
  answered() { [ "$(grep -c "CKLineChartPanelUI::KLineSyncResponse" "$log" || true)" -gt "$answers" ]; }
  vska_wait --while alive 15 "the day bars of the new first row" answered ||
    failed "the charts beside the list got no day bars of the new first row"
  picture sorted 1.5

  begin "add a row to the watchlist"
  row_y=$(( hb + 14 + 28 * 2 ))
  xdotool mousemove $(( gl + 120 )) "$row_y"
  sleep 0.4
  xdotool click 3
  wait_line "\[CMenuHQ\] quote menu of \[[0-9]*\] shown at .* screen rect\[" 30 ||
    failed "no quote menu on the row"
  code="$(grep "\[CMenuHQ\] quote menu of \[" "$log" | tail -n 1 | sed -n "s/.*quote menu of \[\([0-9]*\)\].*/\1/p")"
  read -r ml mt mr mb <<<"$(last_rect "\[CMenuHQ\] quote menu of")"
  add_y=$(( mt + 2 + 28 + 14 ))
  xdotool mousemove $(( ml + 50 )) "$add_y"
  sleep 0.8
  xdotool mousemove $(( mr - 10 )) "$add_y"
  sleep 0.2
  xdotool mousemove $(( mr + 30 )) "$add_y"
  sleep 0.4
  picture watchlist_menu 0.3
  xdotool click 1
  wait_line "ZxgMgrCenter.*AddToZxg" 50 ||
    failed "加入自选 of $code did not reach the watchlist"
  echo "$code" >"$work/day1_code.txt"

  begin "keyboard wizard"
  xdotool mousemove 640 450
  xdotool type --delay 60 600
  wizard() { xdotool search --onlyvisible --name keyboard_search_frame >/dev/null 2>&1; }
  vska_wait 10 "the keyboard wizard window" wizard || failed "no wizard window after typing"
  # Every key reaches the search, also those typed while the focus moved.
  wait_line "\[SearchResultFrame\] row market\[1\] code\[600[0-9]*\]" 50 ||
    failed "the wizard lists no Shanghai share for 600"
  picture wizard 0.8
  begin "pick a result"
  # Enter goes to the window with the focus: wait until the window manager
  # gave it to the wizard (an Enter that reaches the main window opens the
  # selected row of the list there as well).
  wizard_focused() {
    local w
    w="$(xdotool search --onlyvisible --name keyboard_search_frame 2>/dev/null | head -n 1)"
    [ -n "$w" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]
  }
  vska_wait 10 "the focus in the keyboard wizard" wizard_focused || failed "the wizard did not get the focus"
  xdotool key Return
  wait_line "\[MainPanel\] detail switch [a-z]* market\[[0-9]*\] code\[600[0-9]*\] entry\[[0-9]*\] shown" 50 ||
    failed "Enter in the wizard opened no single-stock page"
  stock="$(grep "\[MainPanel\] detail switch" "$log" | tail -n 1 | sed -n "s/.*code\[\([0-9]*\)\].*/\1/p")"
  begin "minutes of the day"
  minutes() { grep -q "^MINUTES [0-9]* 100$stock 0 [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 15 "the minutes of $stock from the quote simulator" minutes || failed "no minutes of $stock"
  wait_line "\[SingleStockPanel\] header market\[" 50 || failed "no quote header"
  wait_line "\[SingleStockPanel\] limit prices code\[$stock\] up\[[1-9][0-9.]*\] down\[[1-9][0-9.]*\]" 100 ||
    failed "the header of $stock shows no limit prices"
  read -r pl pt pr pb <<<"$(last_rect "\[SingleStockPanel\] header market\[")"
  picture single_stock 2

  begin "the newest trade"
  # The trades beside the book keep up with the ticks without level-2
  # pushes: twice (at two moments) the newest trade has the newest tick'"'"'s
  # price.
  newest_trades() {
    [ "$(grep "\[SingleStockPanel\] newest trade code\[$stock\] " "$log" 2>/dev/null |
      grep -c "price\[\([0-9.]*\)\] tick time\[[0-9:]*\] tick price\[\1\]")" -ge 2 ]
  }
  vska_wait --while alive 20 "the newest trade of $stock at its tick'"'"'s price" newest_trades ||
    failed "the trades beside the book lag the ticks ($(grep "newest trade code" "$log" | tail -n 1))"
  picture newest_trade 0.3

  begin "5日分时 from the chart menu"
  # A right click in the price area of the time-sharing chart opens its menu;
  # 多日分时图 opens the day counts to its right (26 px items), where
  # 5日分时 is the fifth; the chart then shows five days, four of them
  # finished days from the quote simulator, each with its date below.
  chart_line() {
    grep "\[CFSLineChartPanelUI\] painted market\[[0-9]*\] code\[$stock\]" "$log" 2>/dev/null | tail -n 1
  }
  read -r cl ct cr cb <<<"$(chart_line | sed -n "s/.*screen rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "${cb:-}" ] || failed "no position of the time-sharing chart of $stock"
  xdotool mousemove $(( cl + (cr - cl) / 2 )) $(( ct + (cb - ct) / 4 ))
  sleep 0.3
  xdotool click 3
  wait_line "\[CFSLineChartPanelUI\] menu item\[多日分时图\]" 30 || failed "no 多日分时图 in the chart menu"
  sleep 0.5
  read -r dl dt dr db <<<"$(last_rect "\[CFSLineChartPanelUI\] menu item\[多日分时图\]")"
  xdotool mousemove $(( dl + 40 )) $(( (dt + db) / 2 ))
  sleep 1
  xdotool mousemove $(( dr - 5 )) $(( (dt + db) / 2 ))
  sleep 0.3
  xdotool mousemove $(( dr + 40 )) $(( dt + 4 * 26 + 15 ))
  sleep 0.6
  xdotool click 1
  xdotool mousemove 700 790
  five_days() {
    local points
    points="$(chart_line | sed -n "s/.*days\[5\] points\[\([0-9]*\)\].*/\1/p")"
    [ -n "$points" ] && [ "$points" -gt $(( 4 * 241 )) ]
  }
  vska_wait --while alive 15 "five days of $stock in the time-sharing chart" five_days ||
    failed "5日分时 did not show five days ($(chart_line))"
  picture five_days 1.5
  # The view bar above the chart: 日K, 1分, 5分, 周线 and F10 at their
  # places in the bar (44 and 40 px options two pixels apart).
  bar_y=$(( pt + 14 ))
  view() {
    local name="$1" x="$2" before
    begin "$name"
    before="$(grep -c "\[SingleStockPanel\] view kind\[" "$log" || true)"
    xdotool mousemove "$x" "$bar_y" click 1
    xdotool mousemove 700 790
    switched() { [ "$(grep -c "\[SingleStockPanel\] view kind\[" "$log" || true)" -gt "$before" ]; }
    vska_wait --while alive 10 "the view switch after $name" switched || failed "no view switch"
    picture "$3" 2.5
  }
  view 日K 114 kline_day
  view 周线 380 kline_week
  view 1分 158 kline_1min
  view 5分 200 kline_5min
  begin F10
  xdotool mousemove 556 "$bar_y" click 1
  xdotool mousemove 700 790
  wait_line "个股F10 WEB url" 50 || failed "F10 loaded no page"
  picture f10 3

  begin "我的自选"
  read -r l t r b <<<"$(last_rect "navigation button\[main_mine\]")"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketMinePanel\] groups\[" 50 || failed "no watchlist page"
  picture watchlist 2
  begin "后退"
  # The page shown before the watchlist is the single-stock page of $stock:
  # 后退 binds it again.
  rebind="\[SingleStockPanel\] Bind Begin， setcode\[[0-9]\], code\[$stock\]"
  before="$(grep -c "$rebind" "$log" || true)"
  # 后退 is the eighth 44-pixel button of the bar under the navigation bar.
  xdotool mousemove $(( 7 * 46 + 22 )) $(( nav_bottom + 13 )) click 1
  xdotool mousemove 1270 790
  back() { [ "$(grep -c "$rebind" "$log" || true)" -gt "$before" ]; }
  vska_wait --while alive 10 "the single-stock page of $stock again after 后退" back ||
    failed "后退 did not go back to the page shown before"
  picture back 2

  begin "close with ×"
  main="$(shoot "$work/before_close.png")"
  xdotool mousemove 1265 16 click 1
  xdotool mousemove 640 790
  asked() { local now; now="$(shoot "$work/ask.png")" && [ "$now" != "$main" ]; }
  vska_wait 20 "the close confirmation after ×" asked || failed "no close confirmation"
  picture close_confirm 0.6
  begin "confirm"
  # OK is the left one of the confirmation'"'"'s two buttons.
  xdotool mousemove 640 471 click 1
  ended() { ! alive; }
  vska_wait 20 "the program to end after the confirmation" ended || failed "the program did not end"
  wait "$app"
  exit $?
'

set +e
started=$SECONDS
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 115 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$shots" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|MainPanel|KeyboardSearch|SearchResult|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  9) fail "$(cat "$status" 2>/dev/null || echo "a step failed")" ;;
  124) fail "the day did not finish within 115 s ($(cat "$status" 2>/dev/null || echo "no step failed"))" ;;
  *) fail "exit code $rc$( [ -s "$status" ] && echo ": $(cat "$status")")" ;;
esac
passed=1
echo "$stage: passed in $((SECONDS - started)) s: $(tr '\n' ' ' <"$shots")"
