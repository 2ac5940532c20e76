#!/usr/bin/env bash
# Restarter Xvfb stage: the real VSKAControl against the simulators. The
# 更多 menu's 系统设置 item opens the system settings window; its cache page
# option shows the page, a click ticks the browser-cache box (screenshot
# <build>/xvfb/restart_settings.png, the window) and 确定 asks whether to
# restart; the question's OK closes the window, the program starts the
# restarter bin/Revive of its installation (the build's, copied into the
# run folder's installation) and ends, and the restarter starts the program again
# with "-proname=Revive.exe -clearcefcache=1 -cleardatacahce=0" once the old
# process has gone. The new instance (found by its executable and command
# line) comes up to its main window (<build>/xvfb/restart_again.png), then
# SIGTERM and exit code 0. Skips, saying why, when the tools are missing or
# no X server can start.
# A stall of the new instance prints the program's threads.
# Screenshots: restart_*.png
# Duration: 35 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=restarter-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
[ -x "$debug/bin/Revive" ] || { echo "$stage: FAILED: no restarter $debug/bin/Revive"; exit 1; }
vska_xvfb_stage_start "$root" "$debug" "$out" "restart_*.png" restarter
# The installation's restarter, beside the updater of the run folder's
# installation.
cp "$debug/bin/Revive" "$work/install/bin/Revive"

# Exit codes: 0 done, 2 no ready line, 5 no 更多 button, 6 no menu, 7 no
# settings window or cache page, 8 the box or 确定 not shown, 9 no restart
# question, 10 no restart, 11 a screenshot failed, 12 the old process did
# not end, 13 no new instance, 14 the new instance not ready, 15 the new
# instance ended before it was ready, 4 no exit after SIGTERM; otherwise
# the new instance's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  center() { xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )); }
  start_app
  wait_ready
  wait_line "\[MainPanel\] button\[morebtn\]" 100 || stop 5
  read -r ol ot or ob <<<"$(last_rect "\[MainPanel\] button\[morebtn\]")"
  [ -n "$ob" ] || stop 5
  sleep 1
  center $ol $ot $or $ob
  xdotool click 1
  wait_line "\[MainPanel\] menu menu_layout/hideItems_menu.xml opened at" 50 || stop 6
  read -r mx my <<<"$(grep "menu menu_layout/hideItems_menu.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  # The second item, 系统设置 (26 pixels each under a 3-pixel border and inset).
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 1 * 26 + 13 ))
  sleep 0.4
  xdotool click 1
  wait_line "\[SystemSettingFrame\] page option\[set_clear_cache\] screen rect" 100 || stop 7
  read -r pl pt pr pb <<<"$(last_rect "\[SystemSettingFrame\] page option\[set_clear_cache\]")"
  center $pl $pt $pr $pb
  xdotool click 1
  wait_line "\[SystemSettingFrame\] option\[setClearHtmlCache\] screen rect" 100 || stop 8
  wait_line "\[SystemSettingFrame\] button\[setCacheConfirmbtn\] screen rect" 100 || stop 8
  read -r bl bt br bb <<<"$(last_rect "\[SystemSettingFrame\] option\[setClearHtmlCache\]")"
  # The box is at the option'"'"'s left.
  xdotool mousemove $(( bl + 8 )) $(( (bt + bb) / 2 ))
  xdotool click 1
  xdotool mousemove 1270 790
  sleep 0.8
  read -r wl wt wr wb <<<"$(last_rect "\[SystemSettingFrame\] window screen rect")"
  import -window root -crop "$(( wr - wl ))x$(( wb - wt ))+$wl+$wt" +repage \
    "$out/restart_settings.png" 2>/dev/null || stop 11
  box_line="\[CMsgBoxWnd\]\[ShowMessageBox\].* btn_ok\["
  boxes() { count_lines "$box_line" "$log"; }
  shown=$(boxes)
  more_boxes() { [ "$(boxes)" -gt "$shown" ]; }
  read -r cl ct cr cb <<<"$(last_rect "\[SystemSettingFrame\] button\[setCacheConfirmbtn\]")"
  center $cl $ct $cr $cb
  xdotool click 1
  vska_wait --while alive 10 "the restart question in $log" more_boxes || stop 9
  read -r kl kt kr kb <<<"$(grep "$box_line" "$log" | tail -n 1 |
    sed -n "s/.* btn_ok\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "$kb" ] || stop 9
  sleep 0.5
  center $kl $kt $kr $kb
  xdotool click 1
  vska_wait 10 "the restart in $log" has_line "\[MainFrame\] restarting: clear browser cache 1, clear data cache 0" || stop 10
  vska_wait 20 "the program to end for its restart" ended || stop 12
  wait "$app" || true
  readies=$(count_lines "\[MainFrame\] ready" "$log")
  again() {
    local p
    for p in $(pgrep -f -- "-proname=Revive.exe -clearcefcache=1 -cleardatacahce=0" || true); do
      if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$bin" ]; then
        new="$p"
        return 0
      fi
    done
    return 1
  }
  new=""
  vska_wait 10 "the program started again by the restarter" again || exit 13
  # The restarter'"'"'s child is not ours to wait for: its end shows as a
  # zombie under the reaper or as a gone id.
  gone() { [ ! -e "/proc/$new" ] || [ "$(sed -n "s/^State:[[:space:]]*\([A-Z]\).*/\1/p" "/proc/$new/status" 2>/dev/null)" = Z ]; }
  running() { ! gone; }
  end_new() { kill -TERM "$new"; vska_wait 10 "the restarted program to end after SIGTERM" gone || { kill -KILL "$new"; exit 4; }; }
  ready_again() { [ "$(count_lines "\[MainFrame\] ready" "$log")" -gt "$readies" ]; }
  vska_wait --while running 30 "the restarted program'"'"'s \"[MainFrame] ready\" in $log" ready_again || {
    gone && exit 15
    # Where it stands, for the log: every thread of the program that hangs.
    timeout 60 gdb -p "$new" -batch -ex "thread apply all bt 25" >"$work/hang_stack.txt" 2>&1
    grep -E "^Thread|^#" "$work/hang_stack.txt" | head -120 >&2
    end_new
    exit 14
  }
  xdotool mousemove 1270 790
  sleep 1.5
  shoot "$out/restart_again.png" >/dev/null || { end_new; exit 11; }
  end_new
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
  [ -f "$log" ] && grep -E "MainFrame|SystemSettingFrame|RelaunchApp|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the restarted program did not end within 10 s of SIGTERM" ;;
  5) fail "no 更多 button position in client.log" ;;
  6) fail "a click on 更多 opened no menu" ;;
  7) fail "the 系统设置 item opened no settings window with a cache page" ;;
  8) fail "the cache page showed no browser-cache box or no 确定" ;;
  9) fail "确定 with the browser-cache box ticked asked no restart question" ;;
  10) fail "the question's OK did not restart the program clearing the browser cache" ;;
  11) fail "a screenshot failed" ;;
  12) fail "the program did not end within 20 s of its restart" ;;
  13) fail "the restarter did not start the program again with its switches within 10 s" ;;
  14) fail "the restarted program did not come up within 30 s" ;;
  15) fail "the restarted program ended before its main window came up" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for shot in restart_settings.png restart_again.png; do
  [ -s "$out/$shot" ] || fail "no screenshot $shot"
done
[ "$(grep -c "wWinMain | InitCmdLine" "$log")" -ge 2 ] || fail "client.log holds one start only"
passed=1
echo "$stage: passed (restarted through bin/Revive); screenshots $out/restart_{settings,again}.png"
