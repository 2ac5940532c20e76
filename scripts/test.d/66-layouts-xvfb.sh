#!/usr/bin/env bash
# Layout gallery Xvfb stage: renders the layout gallery (skin
# test/layout_gallery.xml: tag strip with overflow, rounded, waterfall and
# scale layouts, container options, carousel, tiles, fixed-column list,
# avatar and a date edit near the bottom) to
# <build>/xvfb/gallery_layouts_headless.png, then opens it in a real GTK
# window under a virtual X server with tools/skin_viewer --window, clicks the
# date edit with xdotool, requires the calendar to open above the edit (it
# would reach below the screen), writes <build>/xvfb/gallery_layouts.png
# with the calendar open, clicks a day of the first row and requires
# "data_time_ex_notify_set_time" from the edit.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: gallery_layouts.png gallery_layouts_headless.png
# Duration: 5 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/tools/skin_viewer/skin_viewer"
zip="$debug/bin/VSKARes.zip"
out="$build/xvfb"
shot="$out/gallery_layouts.png"
headless="$out/gallery_layouts_headless.png"
screen="-screen 0 1280x800x24"
stage=layouts-xvfb

source "$root/scripts/simulators.sh"

vska_build_skin_viewer "$root" "$debug"

mkdir -p "$out"
rm -f "$shot" "$headless"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

if ! "$bin" "$zip" IDR_TEST_LAYOUT_GALLERY_XML "$headless" 2>"$out/gallery_layouts_headless.log"; then
  echo "$stage: FAILED: the headless layout gallery render failed"
  cat "$out/gallery_layouts_headless.log"
  exit 1
fi
grep -q "gallery layouts filled: 3" "$out/gallery_layouts_headless.log" ||
  { echo "$stage: FAILED: the layout gallery's carousel, tiles and date edit were not filled"; exit 1; }

vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0

work="$(mktemp -d "${TMPDIR:-/tmp}/vska-layouts.XXXXXX")"
passed=0
finish() {
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}
trap finish EXIT
viewer_out="$work/viewer.out"
status="$work/status"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no
# painted window, 5 no position of the date edit, 6 no calendar, 7 the
# calendar is not above the edit, 8 no date notification after a day
# click, 4 no exit after SIGTERM.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" zip="$2" viewer_out="$3" shot="$4" status="$5" work="$6"
  # The waits read the viewer'"'"'s output.
  log="$viewer_out"
  "$bin" --window "$zip" IDR_TEST_LAYOUT_GALLERY_XML 1280 800 >"$viewer_out" 2>&1 &
  app=$!
  wait_line "skin_viewer | ready" 100 || stop 2
  painted() {
    import -window root "$work/before.png" 2>/dev/null &&
      [ "$(identify -format %k "$work/before.png" 2>/dev/null || echo 0)" -gt 64 ]
  }
  vska_wait 15 "a painted gallery window on the screen" painted || stop 3

  rect="$(sed -n "s/.*control\[gallery_date\] screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p" "$viewer_out" | head -n 1)"
  [ -n "$rect" ] || { echo "no screen rect of gallery_date" >"$status"; stop 5; }
  read -r left top right bottom <<<"$rect"
  xdotool mousemove $(( (left + right) / 2 )) $(( (top + bottom) / 2 ))
  sleep 0.2
  xdotool click 1
  wait_line "calendar screen rect\[" 50
  cal="$(sed -n "s/.*calendar screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p" "$viewer_out" | head -n 1)"
  [ -n "$cal" ] || { echo "no calendar opened by the click on the date edit" >"$status"; stop 6; }
  read -r cl ct cr cb <<<"$cal"
  [ "$cb" -le "$top" ] || { echo "the calendar [$cal] is not above the edit (top $top)" >"$status"; stop 7; }
  sleep 0.5
  import -window root "$shot" 2>/dev/null || true
  echo "$cal" >"$work/calendar.txt"
  # A day of the first row (the previous month: always in the past), the
  # second column (Monday: not a weekend).
  xdotool mousemove $(( cl + 6 + 34 + 17 )) $(( ct + 6 + 26 + 22 + 13 ))
  sleep 0.2
  xdotool click 1
  wait_line "notify\[data_time_ex_notify_set_time\] sender\[gallery_date\]" 50 || { echo "no data_time_ex_notify_set_time after the day click" >"$status"; stop 8; }

  term_app
'

set +e
GDK_BACKEND=x11 NO_AT_BRIDGE=1 VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 60 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$zip" "$viewer_out" "$shot" "$status" "$work"
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  tail -n 20 "$viewer_out" 2>/dev/null
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }

case "$rc" in
  0) ;;
  2) fail "no \"skin_viewer | ready\" line from the viewer" ;;
  3) fail "the screenshot shows no painted window" ;;
  4) fail "the viewer did not end within 10 s of SIGTERM" ;;
  5|6|7|8) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 60 s" ;;
  *) fail "exit code $rc" ;;
esac

passed=1
echo "$stage: passed (calendar at $(cat "$work/calendar.txt")); screenshots $shot, $headless"
