#!/usr/bin/env bash
# Close-confirmation Xvfb stage: runs the real VSKAControl under a virtual X
# server against the simulators, clicks the main window's × (the user's close
# behaviour is "exit", so the program asks), requires the 380 x 200
# confirmation to appear, clicks its Cancel and requires the program to keep
# running with the cancel line in client.log; then SIGTERM and exit code 0.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: close_*.png
# Duration: 18 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=close-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "close_*.png" close

# Exit codes: 0 done, 2 no ready line, 3 no painted window, 5 no dialog
# after the click on ×, 6 the program ended or logged no cancel, 4 no exit
# after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3"
  start_app
  wait_ready
  painted() {
    shoot "$out/close_0_main.png" >/dev/null &&
      [ "$(identify -format %k "$out/close_0_main.png")" -gt 16 ]
  }
  vska_wait 30 "a painted main window on the screen" painted || stop 3
  sleep 1
  main="$(shoot "$out/close_0_main.png")"
  # The × is the last button of the 32-pixel title bar.
  xdotool mousemove 1265 16 click 1
  xdotool mousemove 640 790
  screen_changed() {
    local now
    now="$(shoot "$out/close_1_ask.png")" && [ "$now" != "$main" ]
  }
  vska_wait 25 "the confirmation on the screen after the click on ×" screen_changed || stop 5
  sleep 0.5
  shoot "$out/close_1_ask.png" >/dev/null
  # The dialog is centred on the window: Cancel is the right one of the two
  # buttons of its bottom row.
  xdotool mousemove 760 471 click 1
  xdotool mousemove 640 790
  wait_line "退出操作在退出对话框中被中止" 50 || stop 6
  sleep 1
  alive || exit 6
  shoot "$out/close_2_kept.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 60 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the screenshot shows no painted window" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "no close confirmation appeared after the click on ×" ;;
  6) fail "Cancel in the close confirmation did not keep the program" ;;
  124) fail "the run did not finish within 60 s" ;;
  *) fail "exit code $rc" ;;
esac
passed=1
echo "$stage: passed: $out/close_0_main.png $out/close_1_ask.png $out/close_2_kept.png"
