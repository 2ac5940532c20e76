#!/usr/bin/env bash
# Program Xvfb stage: runs the real VSKAControl under a virtual X server
# against the quote-server simulator and the local file source (started as
# scripts/run starts them, scripts/simulators.sh) with the guest stand-in
# login; waits for the main window's ready line in client.log, checks that
# it came up visible and maximised with its tray icon registered and that the
# twelve chart controls were registered as custom controls, writes a
# screenshot of the screen to <build>/xvfb/program_main.png, then sends
# SIGTERM and requires the ordered shutdown lines and exit code 0. Skips,
# saying why, when the tools are missing or no X server can start.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
shot="$out/program_main.png"
screen="-screen 0 1280x800x24"

source "$root/scripts/simulators.sh"
vska_xvfb_usable program-xvfb "$screen" xvfb-run Xvfb import identify || exit 0
vska_build_program "$root" "$debug"

mkdir -p "$out"
rm -f "$shot"
work="$(mktemp -d /tmp/vska-xvfb.XXXXXX)"
passed=0
finish() {
  vska_stop_simulators
  # The run folder stays for a look when the stage failed.
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}
trap finish EXIT
vska_start_simulators "$root" "$work"
log="$work/user/logs/client.log"

# Runs inside the X server: the program, the wait for its ready line, the
# screenshot once the window has been painted, the SIGTERM and the wait for
# the exit. Exit codes: 0 done, 2 no ready line, 3 no painted screenshot,
# 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  bin="$1" log="$2" shot="$3"
  "$bin" info &
  app=$!
  for _ in $(seq 200); do
    grep -q "\[MainFrame\] ready" "$log" 2>/dev/null && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q "\[MainFrame\] ready" "$log" 2>/dev/null; then
    kill -KILL "$app" 2>/dev/null
    exit 2
  fi
  # The window is drawn on the next passes of the UI loop: a bare screen
  # has a colour or two, the painted window many.
  painted=0
  for _ in $(seq 50); do
    if import -window root "$shot" 2>/dev/null &&
       [ "$(identify -format %k "$shot" 2>/dev/null || echo 0)" -gt 16 ]; then
      painted=1
      break
    fi
    sleep 0.1
  done
  kill -TERM "$app"
  for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null; then
    kill -KILL "$app" 2>/dev/null
    exit 4
  fi
  wait "$app"
  code=$?
  [ "$code" -ne 0 ] && exit "$code"
  [ "$painted" -eq 1 ] || exit 3
  exit 0
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= timeout 40 xvfb-run -a -s "$screen" \
  bash -c "$inside" program-xvfb "$bin" "$log" "$shot" 4>&- 5>&-
rc=$?
set -e

fail() {
  echo "program-xvfb: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|UI backend|ERROR" "$log" | tail -n 20
  exit 1
}

case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the screenshot shows no painted window" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  124) fail "the run did not finish within 40 s" ;;
  *) fail "exit code $rc" ;;
esac

grep -q "wWinMain | UI backend: gtk" "$log" || fail "the GTK backend was not installed"
grep -Eq "\[MainFrame\] ready \(visible, maximised, [0-9]+x[0-9]+ at 0,0, gtk backend\)" "$log" ||
  fail "the main window is not visible and maximised"
grep -Eq "\[MainFrame\] tray icon added \(backend (gtk|fake), 1 icon\(s\)\)" "$log" ||
  fail "the tray icon was not registered"

# The custom controls the program registered before any page was built:
# the twelve chart controls must be among them.
registered="$(grep -o "\[DuilibResourceInit\] custom controls registered ([0-9]*): .*" "$log" | head -n 1)"
[ -n "$registered" ] || fail "no line of the custom controls registered"
for name in CChartPieUI CBarChartUI CBarChartExUI CDashboardUI CPolygonLabelUI \
            CPolygonMultiLabelUI CTreeMapUI CLineChartUI CLineChartExUI CLineChartValSExUI \
            CSubjectStarPanelUI CRingProgressUI; do
  echo "$registered" | grep -Eq "(: |, )$name(,|\$)" || fail "the custom control $name was not registered"
done

msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"

passed=1
tray="$(grep -Eo "tray icon added \(backend [a-z]+" "$log" | awk '{print $NF}' | head -n 1)"
controls="$(echo "$registered" | sed -n "s/.*registered (\([0-9]*\)).*/\1/p")"
echo "program-xvfb: passed (tray backend $tray, $controls custom controls); screenshot $shot"
