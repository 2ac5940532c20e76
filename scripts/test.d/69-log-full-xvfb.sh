#!/usr/bin/env bash
# Log-failure Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh) until its main window is
# ready, which fills its data folder, and ends it with SIGTERM. Then it
# starts it again under a file-size limit a few KiB above its client.log
# (ulimit -S -f, SIGXFSZ ignored: a write past the limit fails with EFBIG, as
# on a full disk). That run must say on stderr that the log cannot be
# written and show the notice "日志写入失败：<the log's path>" in red in the
# main panel's status bar (found by its colour in the bottom rows of the
# screen, which the index tickers' red does not match): <build>/xvfb/log_full_notice.png. Then SIGTERM and exit code 0.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: log_full_*.png
# Duration: 24 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=log-full-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "log_full_*.png" logfull
status="$work/logfull.status"

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 4 no exit after SIGTERM, 5 no line
# on stderr about the log that cannot be written, 6 no notice in the
# status bar; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  wait_ready
  sleep 2
  term_app || exit $?
  # The second run: past the limit every write fails. The limit is set for
  # the program only (the screenshots are written after it is lifted).
  limit=$(( $(stat -c %s "$log") / 1024 + 16 ))
  trap "" XFSZ
  ulimit -S -f "$limit"
  "$bin" info 2>"$work/limited.err" &
  app=$!
  ulimit -S -f unlimited
  trap - XFSZ
  said() { grep -q "log: cannot write .*client.log" "$work/limited.err" 2>/dev/null; }
  vska_wait --while alive 60 "the line on stderr about the log that cannot be written" said
  said || { echo "no line on stderr about the log (limit $limit KiB)" >"$status"; stop 5; }
  # The notice is the only text of its colour (the index tickers are another
  # red): the bottom rows of the screen must hold some of it, within the
  # shades its smoothed glyphs take.
  notice_pixels() {
    import -window root "$work/shot.png" 2>/dev/null || { echo 0; return; }
    convert "$work/shot.png" -crop 1280x40+0+760 +repage -fuzz 10% -fill black +opaque "#FF4D4F" \
      -fill white -opaque "#FF4D4F" -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
  }
  shown=0
  notice_shown() { [ "$(notice_pixels)" -gt 50 ]; }
  vska_wait --while alive 60 "the red notice in the bottom rows of the screen" notice_shown && shown=1
  sleep 1
  import -window root "$out/log_full_notice.png" 2>/dev/null
  [ "$shown" -eq 1 ] ||
    { echo "the status bar shows no notice: $(head -n 1 "$work/limited.err")" >"$status"; stop 6; }
  term_app
  exit $?
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 150 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$work/limited.err" ] && head -n 5 "$work/limited.err"
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }

case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5|6) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 150 s" ;;
  *) fail "exit code $rc" ;;
esac
[ -s "$out/log_full_notice.png" ] || fail "no log_full_notice.png"
passed=1
echo "$stage: passed: $(head -n 1 "$work/limited.err"); $out/log_full_notice.png"
