#!/usr/bin/env bash
# Settings quote-line Xvfb stage: the real VSKAControl against the
# simulators. The 更多 menu's 系统设置 item opens the system settings window;
# a click on its quote-line page option shows the page, whose line list the
# window asked the web API for when it opened: the web-API simulator serves
# the group file (HqServerList/lines), the answer comes on the logic loop
# and the window takes it to the UI loop, where it lists the groups beside
# "自动选择". Screenshot: <build>/xvfb/program_settings_hq_line.png (the
# window). Then a click on the first group and on 确定 hands its key to the
# quote connectivity ("SwitchHqServer <key>" in client.log), the window
# closes. The window opened again, SIGTERM closes it and then the program,
# in order, exit code 0. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: program_settings_hq_line.png
# Duration: 23 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=settings-hq-line-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "program_settings_hq_line*.png" settings-hq-line

# Exit codes: 0 done, 2 no ready line, 5 no 更多 button, 6 no menu, 7 no
# settings window, 8 no group listed, 9 no switch after the confirmation,
# 10 the window did not close, 11 a screenshot failed, 12 the window open
# at SIGTERM did not close, 4 no exit after SIGTERM; otherwise the
# program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  start_app
  # The number of log lines matching $1, and a wait for more than $2 of them.
  lines() { grep -c "$1" "$log" 2>/dev/null || true; }
  more_lines() { [ "$(lines "$1")" -gt "$2" ]; }
  wait_more() {
    vska_wait --while alive "$(($3 / 10)).$(($3 % 10))" "more than $2 lines matching \"$1\" in $log" \
      more_lines "$1" "$2"
  }
  wait_ready
  wait_line "\[MainPanel\] button\[morebtn\]" 100 || stop 5
  read -r ol ot or ob <<<"$(last_rect "\[MainPanel\] button\[morebtn\]")"
  [ -n "$ob" ] || stop 5
  sleep 1
  # 更多 and its second item, 系统设置 (26 pixels each under a 3-pixel
  # border and inset): the settings window, shown modally.
  open_settings() {
    local menus windows
    menus="$(lines "menu menu_layout/hideItems_menu.xml opened at")"
    windows="$(lines "\[SystemSettingFrame\] page option\[hq_line_switch\] screen rect")"
    xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
    wait_more "menu menu_layout/hideItems_menu.xml opened at" "$menus" 50 || stop 6
    read -r mx my <<<"$(grep "menu menu_layout/hideItems_menu.xml opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + 1 * 26 + 13 ))
    sleep 0.4
    xdotool click 1
    wait_more "\[SystemSettingFrame\] page option\[hq_line_switch\] screen rect" "$windows" 100 || stop 7
  }
  open_settings
  read -r pl pt pr pb <<<"$(last_rect "\[SystemSettingFrame\] page option\[hq_line_switch\]")"
  xdotool mousemove $(( (pl + pr) / 2 )) $(( (pt + pb) / 2 )) click 1
  # The groups of the file beside the automatic choice.
  wait_line "\[SystemSettingFrame\] line option\[dx\] screen rect" 100 || stop 8
  sleep 0.3
  xdotool mousemove 1270 790
  sleep 0.7
  read -r wl wt wr wb <<<"$(last_rect "\[SystemSettingFrame\] window screen rect")"
  import -window root -crop "$(( wr - wl ))x$(( wb - wt ))+$wl+$wt" +repage \
    "$out/program_settings_hq_line.png" 2>/dev/null || stop 11
  read -r gl gt gr gb <<<"$(last_rect "\[SystemSettingFrame\] line option\[dx\]")"
  xdotool mousemove $(( (gl + gr) / 2 )) $(( (gt + gb) / 2 )) click 1
  wait_line "\[SystemSettingFrame\] quote line dx chosen" 30 || stop 9
  read -r cl ct cr cb <<<"$(last_rect "\[SystemSettingFrame\] button\[hq_line_confirm_btn\]")"
  xdotool mousemove $(( (cl + cr) / 2 )) $(( (ct + cb) / 2 )) click 1
  wait_line "SwitchHqServer dx" 50 || stop 9
  # The window closes with the confirmation; the main window goes on.
  wait_line "\[SystemSettingFrame\] closed with 2" 30 || stop 10
  sleep 0.5
  # SIGTERM while the window is open again: it closes first (no restart),
  # then the program ends in order.
  open_settings
  sleep 0.5
  term_app
  grep -q "wWinMain | a modal window is open: closing it first" "$log" || stop 12
  exit 0
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|SystemSettingFrame|HqServerList|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "no 更多 button position in client.log" ;;
  6) fail "a click on 更多 opened no menu" ;;
  7) fail "the 系统设置 item opened no settings window" ;;
  8) fail "the quote-line page listed no group of the web-API simulator's file" ;;
  9) fail "choosing the group dx and 确定 switched no quote line" ;;
  10) fail "the settings window stayed open after 确定" ;;
  11) fail "the screenshot failed" ;;
  12) fail "SIGTERM with the settings window open did not close that window first" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
[ -s "$out/program_settings_hq_line.png" ] || fail "no screenshot program_settings_hq_line.png"
[ -n "$(vska_wapi_log /IDR_URL_HQ_SERVER_FILE/harbor_idc_svr.pc.ini)" ] ||
  fail "the web-API simulator saw no request of the group file"
grep -q "\[SystemSettingFrame\] line option\[lt\]" "$log" &&
  grep -q "\[SystemSettingFrame\] line option\[yd\]" "$log" &&
  grep -q "\[SystemSettingFrame\] line option\[Auto\]" "$log" ||
  fail "the page did not list 自动选择 and the three groups"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed (SwitchHqServer dx); screenshot $out/program_settings_hq_line.png"
