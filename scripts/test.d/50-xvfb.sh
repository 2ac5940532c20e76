#!/usr/bin/env bash
# Xvfb stage: opens a real GTK window under a virtual X server, paints it,
# injects a click and a key with xdotool, checks that the window messages
# arrive with their Windows packing, and writes screenshots under the build
# folder (xvfb/xvfb_window.png) for people to look at. Skips, saying why, when
# the tools are missing or no X server can start.
# Screenshots: xvfb_window*.png
# Duration: 4 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/platform/winc/gtk/winc_gtk_xvfb_check"
out="$build/xvfb"
screen="-screen 0 800x600x24"

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "xvfb: SKIPPED: $tool is not installed (scripts/deps installs it)"
    exit 0
  fi
done

if [ ! -x "$bin" ]; then
  echo "xvfb: building winc_gtk_xvfb_check"
  if [ ! -f "$debug/build.ninja" ]; then
    cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  fi
  cmake --build "$debug" --target winc_gtk_xvfb_check
fi

if ! timeout 20 "$root/scripts/xvfb_run" -s "$screen" true >/dev/null 2>&1; then
  echo "xvfb: SKIPPED: no X server could be started (scripts/xvfb_run failed)"
  exit 0
fi

mkdir -p "$out"
rm -f "$out"/xvfb_window*.png
# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  timeout 30 "$root/scripts/xvfb_run" -s "$screen" "$bin" "$out"
rc=$?
set -e
case "$rc" in
  0)
    echo "xvfb: passed; screenshots in $out"
    ;;
  77)
    echo "xvfb: SKIPPED: the GTK backend could not open the X display"
    ;;
  124)
    echo "xvfb: FAILED: the window check did not finish within 30 s"
    exit 1
    ;;
  *)
    echo "xvfb: FAILED (exit $rc); screenshots, if any, in $out"
    exit 1
    ;;
esac
