#!/usr/bin/env bash
# Chart gallery Xvfb stage: renders the gallery layout of every chart control
# (skin test/chart_gallery.xml, sample data from tools/skin_viewer) to
# <build>/xvfb/gallery_charts_headless.png without a display, then opens it
# in a real GTK window under a virtual X server with tools/skin_viewer
# --window, double-clicks the line chart with xdotool and hovers it, requires
# the chart's crosshair notifications and a changed picture under the mouse
# (the crosshair and its tip), and writes <build>/xvfb/gallery_charts.png.
# It also draws the theme star chart's tooltip over a sample theme
# (skin_viewer --tcxk-frame, <build>/xvfb/gallery_tcxk_frame.png). Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: gallery_charts.png gallery_charts_headless.png gallery_tcxk_frame.png
# Duration: 5 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/tools/skin_viewer/skin_viewer"
zip="$debug/bin/VSKARes.zip"
out="$build/xvfb"
shot="$out/gallery_charts.png"
headless="$out/gallery_charts_headless.png"
screen="-screen 0 1280x800x24"
stage=gallery-xvfb

source "$root/scripts/simulators.sh"

vska_build_skin_viewer "$root" "$debug"

mkdir -p "$out"
tcxk="$out/gallery_tcxk_frame.png"
rm -f "$shot" "$headless" "$tcxk"
# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# Headless first: the same gallery with the tips opened by synthesised input.
if ! "$bin" --open-tips "$zip" IDR_TEST_CHART_GALLERY_XML "$headless" 2>"$out/gallery_headless.log"; then
  echo "$stage: FAILED: the headless gallery render failed"
  cat "$out/gallery_headless.log"
  exit 1
fi
grep -q "custom controls registered (46)" "$out/gallery_headless.log" ||
  { echo "$stage: FAILED: skin_viewer did not register the twelve chart controls, five dialog controls and 29 layout controls"; exit 1; }

"$bin" --tcxk-frame "$zip" "$tcxk" >"$out/gallery_tcxk.log" 2>&1 && [ -s "$tcxk" ] ||
  { echo "$stage: FAILED: the theme tooltip was not drawn"; cat "$out/gallery_tcxk.log"; exit 1; }

vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify compare || exit 0

work="$(mktemp -d "${TMPDIR:-/tmp}/vska-gallery.XXXXXX")"
passed=0
finish() {
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}
trap finish EXIT
viewer_out="$work/viewer.out"
status="$work/status"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no
# painted window, 5 no position of the line chart, 6 no crosshair
# notification, 7 the picture did not change under the mouse, 4 no exit
# after SIGTERM; otherwise the viewer's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" zip="$2" viewer_out="$3" shot="$4" status="$5" work="$6"
  # The waits read the viewer'"'"'s output.
  log="$viewer_out"
  "$bin" --window "$zip" IDR_TEST_CHART_GALLERY_XML 1280 800 >"$viewer_out" 2>&1 &
  app=$!
  wait_line "skin_viewer | ready" 100 || stop 2

  painted() {
    import -window root "$work/before.png" 2>/dev/null &&
      [ "$(identify -format %k "$work/before.png" 2>/dev/null || echo 0)" -gt 64 ]
  }
  vska_wait 15 "a painted gallery window on the screen" painted || stop 3

  rect="$(sed -n "s/.*control\[gallery_line\] screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p" "$viewer_out" | head -n 1)"
  [ -n "$rect" ] || { echo "no screen rect of gallery_line" >"$status"; stop 5; }
  read -r left top right bottom <<<"$rect"
  # A point of the plot: 60% across, 45% down (the plot leaves 44 pixels of
  # labels on the left, 10 at the top and 20 at the bottom).
  x=$(( left + 44 + (right - left - 54) * 60 / 100 ))
  y=$(( top + 10 + (bottom - top - 30) * 45 / 100 ))
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool click --repeat 2 --delay 90 1
  sleep 0.2
  # Hover: the crosshair follows the mouse and the tip shows its slot.
  xdotool mousemove $(( x + 6 )) "$y"
  sleep 0.1
  xdotool mousemove $(( x + 12 )) $(( y + 2 ))
  wait_line "notify\[mousemove_when_drawcross\] sender\[gallery_line\] wParam\[[0-9]*\] lParam\[1\]" 50 || { echo "no crosshair notification of gallery_line after the double click" >"$status"; stop 6; }
  # The picture under the mouse: the crosshair and the tip box.
  region="140x90+$(( x + 12 ))+$(( y + 2 ))"
  tip_drawn() {
    local diff
    import -window root "$shot" 2>/dev/null || return 1
    diff="$(compare -metric AE "$work/before.png[$region]" "$shot[$region]" null: 2>&1 || true)"
    diff="${diff%% *}"
    [ -n "$diff" ] && [ "${diff%.*}" -gt 400 ] 2>/dev/null
  }
  vska_wait 15 "the crosshair and its tip under the mouse ($region)" tip_drawn || { echo "the picture under the mouse did not change (crosshair tip not drawn)" >"$status"; stop 7; }
  echo "$x $y" >"$work/hover.txt"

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
  5|6|7) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 60 s" ;;
  *) fail "exit code $rc" ;;
esac

grep -q "custom controls registered (46)" "$viewer_out" ||
  fail "the viewer did not register the twelve chart controls"
grep -q "gallery charts filled: 9" "$viewer_out" || fail "the gallery's charts were not filled"

passed=1
echo "$stage: passed (hover at $(cat "$work/hover.txt")); screenshots $shot, $headless, $tcxk"
