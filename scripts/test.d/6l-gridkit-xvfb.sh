#!/usr/bin/env bash
# Grid library Xvfb stage: tools/gridkit_host, a host program linked against
# lib/libgridkit.so, shows the library's grid control in a real window of
# the virtual display with 40 made-up shares in 15 columns. The stage
# clicks the 涨幅 header where the host's ready line puts it, requires the
# host's "sorted column 3 falling" line (the model's sort through the
# library), photographs the window (<build>/xvfb/gridkit.png: 40 rows,
# largest 涨幅 first, the header's falling mark), then SIGTERM and exit
# code 0. Skips, saying why, when the tools are missing or no X server can
# start.
# Screenshots: gridkit.png
# Duration: 4 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/tools/gridkit_host/gridkit_host"
zip="$debug/bin/VSKARes.zip"
out="$build/xvfb"
screen="-screen 0 1280x1200x24"
stage=gridkit-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
if [ ! -x "$bin" ] || [ ! -f "$zip" ]; then
  echo "building gridkit_host in $debug"
  [ -f "$debug/build.ninja" ] || cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$debug" --target gridkit_host skin_package
fi

mkdir -p "$out"
rm -f "$out/gridkit.png"
work="$(mktemp -d "${TMPDIR:-/tmp}/vska-gridkit.XXXXXX")"
passed=0
finish() { [ "$passed" -eq 1 ] && rm -rf "$work"; return 0; }
trap finish EXIT
log="$work/host.out"

# Exit codes: 0 done, 2 no ready line, 3 no sort after the click, 5 no
# screenshot, 4 no exit after SIGTERM; otherwise the host's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" zip="$2" log="$3" out="$4"
  "$bin" "$zip" >"$log" 2>&1 &
  app=$!
  wait_line "gridkit_host | ready window" 150 || stop 2
  read -r hl ht hr hb <<<"$(sed -n "s/.* header\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\].*/\1 \2 \3 \4/p" "$log" | tail -n 1)"
  [ -n "$hb" ] || stop 2
  xdotool mousemove $(( (hl + hr) / 2 )) $(( (ht + hb) / 2 ))
  sleep 0.3
  xdotool click 1
  wait_line "gridkit_host | sorted column 3 falling" 50 || stop 3
  xdotool mousemove 1270 1190
  sleep 0.8
  read -r wl wt wr wb <<<"$(sed -n "s/.* window\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\].*/\1 \2 \3 \4/p" "$log" | tail -n 1)"
  import -window root -crop "$(( wr - wl ))x$(( wb - wt ))+$wl+$wt" +repage "$out/gridkit.png" 2>/dev/null || stop 5
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 60 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$zip" "$log" "$out" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && tail -n 20 "$log"
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "gridkit_host printed no ready line" ;;
  3) fail "a click on the 涨幅 header did not sort" ;;
  4) fail "gridkit_host did not end within 10 s of SIGTERM" ;;
  5) fail "the screenshot failed" ;;
  124) fail "the run did not finish within 60 s" ;;
  *) fail "exit code $rc" ;;
esac
[ -s "$out/gridkit.png" ] || fail "no screenshot gridkit.png"
passed=1
echo "$stage: passed (the library's control, sorted by a header click); screenshot $out/gridkit.png"
