#!/usr/bin/env bash
# Pop-ups Xvfb stage, in two parts, each under a virtual X server of its
# own.
#
# First tools/skin_viewer --popups (the pop-up gallery over the market
# store's fixture, as 64-gallery-xvfb.sh runs the viewer): a click into the
# search edit and "600" typed with xdotool drop the result pop-up down with
# the matching securities (<build>/xvfb/gallery_search.png); SIGUSR1 shows
# the block category menu under the block button
# (gallery_block_menu.png), and a click on its first block must reach the
# owner with that block's code; SIGUSR1 opens the money-flow settings
# dialog of "主力资金" with the saved custom count 7. A click into its edit,
# "300" typed and the confirm button show the error line and keep the
# dialog (gallery_zb_setting.png); "120" and the confirm button close it
# with result 1 and 120 days.
#
# Then the real VSKAControl against the simulators: the web-API server
# serves three exit banners (two with pictures, one of them not to be
# opened, and one without a picture) and a watchlist whose default group is
# empty while the group 科技 holds 600003 and 600004. After the home
# advertisement is closed, the stock-watching toggle docks the window and
# its 自选股 filter lists the alerts of the group's stocks
# (program_stock_watching.png). Then the main window's × asks with the
# close prompt beside the exit banner's carousel of the two pictures
# (program_close_prompt.png); "minimise" and OK hide the main window to the
# tray and the program keeps running; SIGTERM, exit 0.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: gallery_search.png gallery_block_menu.png gallery_zb_setting.png
# Screenshots: program_stock_watching.png program_close_prompt.png
# Duration: 41 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
viewer="$debug/tools/skin_viewer/skin_viewer"
zip="$debug/bin/VSKARes.zip"
fixture="$root/app/store/tests/data/small"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=popups-xvfb
gallery_shots=(gallery_search gallery_block_menu gallery_zb_setting)
program_shots=(program_stock_watching program_close_prompt)

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_build_skin_viewer "$root" "$debug"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
vska_xvfb_stage_start "$root" "$debug" "$out" "program_close_prompt.png" popups
rm -f "$out"/gallery_search.png "$out"/gallery_block_menu.png "$out"/gallery_zb_setting.png \
  "$out"/program_stock_watching.png
status="$work/status"

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$work/viewer.out" ] && tail -n 15 "$work/viewer.out"
  [ -f "$log" ] && grep -E "PopcloseAppTipFrame|MarketStockWatchingFrame|HomeAdvert|ERROR" "$log" | tail -n 15
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }

# ---- Part 1: the pop-up gallery -------------------------------------------
# Exit codes: 0 done, 2 no ready line, 3 no search pop-up, 4 no block menu,
# 5 no chosen block, 6 no dialog, 7 no error line, 8 the dialog did not
# close with 120 days, 9 the viewer did not end.
inside_gallery='
  source "$VSKA_XVFB_INSIDE"
  viewer="$1" zip="$2" work="$3" fixture="$4" out="$5" status="$6"
  vout="$work/viewer.out"
  VSKA_USER_DATA_DIR="$work/viewer_user/" "$viewer" --popups "$zip" "$work/viewer.log" "$fixture" >"$vout" 2>&1 &
  app=$!
  wait_for() {  # pattern tenths
    vska_wait --while alive "$(($2 / 10)).$(($2 % 10))" "a line matching \"$1\" of skin_viewer" has_line "$1" "$vout"
  }
  rect_of() {  # what
    sed -n "s/.*popup_gallery | $1 rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p" "$vout" | head -n 1
  }
  shoot_part() {  # name l t r b
    sleep 0.4
    import -window root -crop "$(( $4 - $2 ))x$(( $5 - $3 ))+$2+$3" +repage "$out/$1.png"
  }
  wait_for "popup_gallery | ready" 150 || stop 2
  read -r l t r b <<<"$(rect_of "control\[gallery_search\]")"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  sleep 0.3
  xdotool type --delay 80 600
  wait_for "popup_gallery | shown search rect" 80 || stop 3
  read -r pl pt pr pb <<<"$(rect_of "shown search")"
  shoot_part gallery_search $(( l - 80 )) $(( t - 44 )) $(( pr + 120 )) $(( pb + 20 ))

  kill -USR1 "$app"
  wait_for "popup_gallery | shown block_menu" 80 || stop 4
  read -r ml mt mr mb <<<"$(rect_of "shown block_menu")"
  read -r bl bt br bb <<<"$(rect_of "control\[gallery_block_btn\]")"
  shoot_part gallery_block_menu $(( bl - 80 )) $(( bt - 10 )) $(( mr + 10 )) $(( mb + 10 ))
  read -r kl kt kr kb <<<"$(rect_of "block button")"
  xdotool mousemove $(( (kl + kr) / 2 )) $(( (kt + kb) / 2 )) click 1
  wait_for "popup_gallery | block chosen\[[0-9]\{6\}\]" 50 || stop 5

  kill -USR1 "$app"
  wait_for "popup_gallery | control\[op_days_x\]" 80 || stop 6
  read -r dl dt dr db <<<"$(rect_of "shown zb_setting")"
  read -r el et er eb <<<"$(rect_of "control\[edit_period\]")"
  read -r ol ot or ob <<<"$(rect_of "control\[ok_btn\]")"
  sleep 0.3
  xdotool mousemove $(( er - 6 )) $(( (et + eb) / 2 )) click 1
  sleep 0.3
  xdotool key --delay 60 End BackSpace BackSpace BackSpace
  xdotool type --delay 80 300
  xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
  wait_for "popup_gallery | zb_setting error shown" 50 || stop 7
  xdotool mousemove $(( dl + 20 )) $(( db - 60 ))
  shoot_part gallery_zb_setting $(( dl - 10 )) $(( dt - 10 )) $(( dr + 10 )) $(( db + 10 ))
  xdotool mousemove $(( er - 6 )) $(( (et + eb) / 2 )) click 1
  sleep 0.2
  xdotool key --delay 60 End BackSpace BackSpace BackSpace
  xdotool type --delay 80 120
  xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
  wait_for "popup_gallery | zb_setting result\[1\] days\[120\]" 50 || stop 8
  ended() { ! alive; }
  vska_wait 10 "skin_viewer to end after the dialog" ended || stop 9
  wait "$app"
'

set +e
GDK_BACKEND=x11 NO_AT_BRIDGE=1 VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" \
  timeout 60 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside_gallery" "$stage" "$viewer" "$zip" "$work" "$fixture" "$out" "$status" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e
case "$rc" in
  0) ;;
  2) fail "no ready line of skin_viewer --popups" ;;
  3) fail "typing 600 into the search edit dropped no result pop-up down" ;;
  4) fail "the block category menu was not shown" ;;
  5) fail "a click on a block of the menu did not reach its owner" ;;
  6) fail "the money-flow settings dialog was not shown" ;;
  7) fail "a typed count of 300 did not show the dialog's error line" ;;
  8) fail "a typed count of 120 did not close the dialog with result 1 and 120 days" ;;
  9) fail "skin_viewer did not end after the dialog" ;;
  124) fail "the gallery part did not finish within 60 s" ;;
  *) fail "the gallery part ended with exit code $rc" ;;
esac
grep -q "popup_gallery | shown search rect\[[-0-9,]*\] rows\[[1-9]" "$work/viewer.out" ||
  fail "the search pop-up showed no rows"

# ---- Part 2: the program ----------------------------------------------------
# The exit banners with their pictures, and the watchlist: nothing in the
# default group, two of the alert feed's stocks in 科技.
vska_wapi_route /IDR_URL_GET_EXIT_BANNER GetExitBanner/pictures
vska_wapi_route /img/exit_a.png ExitBannerPicture/a
vska_wapi_route /img/exit_b.png ExitBannerPicture/b
python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
order = json.dumps({"zxg": {"seed": {"token": "sim-user-token", "groups": [
    {"name": "科技", "stocks": ["600003.XSHG", "600004.XSHG"]}]}}}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY

# Exit codes: 0 done, 2 no ready line, 10 no advert, 11 no stock-watching
# toggle or window, 12 the filter listed no rows, 13 no close prompt, 14 the
# prompt showed no banner, 15 no minimise to the tray, 16 the program ended
# after the minimise, 4 no exit after SIGTERM; otherwise the program's own
# code.
inside_program='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4" status="$5"
  start_app
  wait_ready
  wait_line "\[HomeAdvertFrame\] advert shown with [1-9]" 150 || stop 10
  sleep 0.5
  read -r l t r b <<<"$(last_rect "\[HomeAdvertFrame\] advert shown")"
  [ -n "$b" ] && xdotool mousemove $((r - 16)) $((t + 16)) click 1
  sleep 0.5

  wait_line "\[MainPanel\] button\[stock_watching_on_btn\]" 50 || stop 11
  read -r wl wt wr wb <<<"$(last_rect "\[MainPanel\] button\[stock_watching_on_btn\]")"
  xdotool mousemove $(( (wl + wr) / 2 )) $(( (wt + wb) / 2 )) click 1
  wait_line "\[MarketStockWatchingFrame\] docked, screen rect" 50 || stop 11
  read -r fl ft fr fb <<<"$(last_rect "\[MarketStockWatchingFrame\] docked")"
  # The 自选股 option: after the border, the title inset, the title and the
  # 沪深A股 option of the window'"'"'s caption row.
  xdotool mousemove $(( fl + 203 )) $(( ft + 16 )) click 1
  wait_line "\[MarketStockWatchingFrame\] filter 1: [1-9][0-9]* rows" 150 ||
    { echo "no row of the watchlist filter (the group 科技)" >"$status"; stop 12; }
  wait_line "\[MarketStockWatchingFrame\] filter 1: [2-9][0-9]* rows" 120 || true
  xdotool mousemove 640 400
  sleep 1
  import -window root "$out/program_stock_watching.png" 2>/dev/null

  # The main window'"'"'s ×: the last button of the 32-pixel title bar.
  xdotool mousemove 1265 16 click 1
  wait_line "\[PopcloseAppTipFrame\] shown, screen rect" 100 || stop 13
  grep -q "\[PopcloseAppTipFrame\] exit banner with 2 pictures" "$log" || stop 14
  read -r cl ct cr cb <<<"$(last_rect "\[PopcloseAppTipFrame\] shown")"
  xdotool mousemove $(( cl + 60 )) $(( cb - 30 ))
  sleep 1
  import -window root -crop "$(( cr - cl + 40 ))x$(( cb - ct + 40 ))+$(( cl - 20 ))+$(( ct - 20 ))" +repage \
    "$out/program_close_prompt.png" 2>/dev/null
  read -r ml mt mr mb <<<"$(last_rect "\[PopcloseAppTipFrame\] control\[miniApptext\]")"
  xdotool mousemove $(( ml + 30 )) $(( (mt + mb) / 2 )) click 1
  sleep 0.3
  read -r kl kt kr kb <<<"$(last_rect "\[PopcloseAppTipFrame\] control\[confirmbtn\]")"
  xdotool mousemove $(( (kl + kr) / 2 )) $(( (kt + kb) / 2 )) click 1
  wait_line "程序最小化到托盘" 50 || stop 15
  sleep 1
  alive || stop 16
  term_app
  exit $?
'

set +e
GDK_BACKEND=x11 NO_AT_BRIDGE=1 VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" \
  timeout 100 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside_program" "$stage" "$bin" "$log" "$out" "$work" "$status" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  10) fail "the home advertisement of the exit banners did not show" ;;
  11) fail "the stock-watching toggle opened no window" ;;
  12) fail "$(why "the watchlist filter listed no rows")" ;;
  13) fail "the main window's × showed no close prompt" ;;
  14) fail "the close prompt showed no exit banner of two pictures" ;;
  15) fail "minimise and OK did not hide the main window to the tray" ;;
  16) fail "the program ended after minimising to the tray" ;;
  124) fail "the program part did not finish within 100 s" ;;
  *) fail "the program ended with exit code $rc" ;;
esac
for n in "${program_shots[@]}"; do
  [ -s "$out/$n.png" ] || fail "no screenshot $n.png"
done
for n in "${gallery_shots[@]}"; do
  [ -s "$out/$n.png" ] || fail "no screenshot $n.png"
done
passed=1
echo "$stage: passed; screenshots $out/gallery_{search,block_menu,zb_setting}.png, $out/program_{stock_watching,close_prompt}.png"
