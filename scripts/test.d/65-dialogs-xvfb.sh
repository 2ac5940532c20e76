#!/usr/bin/env bash
# Dialog gallery Xvfb stage: skin_viewer --dialogs opens a kit window of the
# virtual display and shows the program's modal windows over it in turn.
# The stage photographs the OK/Cancel warning box with its sub title
# (<build>/xvfb/dialogs_box.png), presses its Cancel button with xdotool
# where the box's log line puts it and requires the answer 1; then it
# photographs the block switch's pop-up (dialogs_block_switch.png), the
# replay bar (dialogs_replay_bar.png), the web pop-up with its title and its
# page-engine notice (dialogs_pop_web.png) and the stock picker over the market
# store's fixture (dialogs_stock_picker.png), moving on with SIGUSR1, and
# requires the program's exit code 0. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: dialogs_*.png
# Duration: 7 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/tools/skin_viewer/skin_viewer"
zip="$debug/bin/VSKARes.zip"
fixture="$root/app/store/tests/data/small"
out="$build/xvfb"
names=(box block_switch replay_bar pop_web stock_picker)
screen="-screen 0 1280x800x24"
stage=dialogs-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_build_skin_viewer "$root" "$debug"

mkdir -p "$out"
for n in "${names[@]}"; do rm -f "$out/dialogs_$n.png"; done
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d "${TMPDIR:-/tmp}/vska-dialogs.XXXXXX")"
passed=0
finish() {
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}
trap finish EXIT
viewer_out="$work/viewer.out"
log="$work/client.log"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no box
# line, 4 no answer of the box, 5 the answer was not 1, 6x window x was not
# shown, 7 no exit after the last window, 8 a screenshot failed; otherwise
# the viewer's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" zip="$2" viewer_out="$3" log="$4" fixture="$5" out="$6"
  "$bin" --dialogs "$zip" "$log" "$fixture" >"$viewer_out" 2>&1 &
  app=$!
  stop() {
    kill -KILL "$app" 2>/dev/null
    exit "$1"
  }
  wait_for() {  # pattern file tenths
    vska_wait --while alive "$(($3 / 10)).$(($3 % 10))" "a line matching \"$1\" in $2" has_line "$1" "$2"
  }
  rect_re="\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\]"
  shoot() {  # name l t r b: the screen part, once painted
    sleep 0.5
    import -window root -crop "$(( $4 - $2 ))x$(( $5 - $3 ))+$2+$3" +repage "$out/dialogs_$1.png" || stop 8
  }
  wait_for "dialog_gallery | ready" "$viewer_out" 100 || stop 2
  wait_for "\[CMsgBoxWnd\]\[ShowMessageBox\]" "$log" 100 || stop 3
  line="$(grep "\[CMsgBoxWnd\]\[ShowMessageBox\]" "$log" | head -n 1)"
  read -r l t r b <<<"$(echo "$line" | sed -n "s/.*modal at $rect_re.*/\1 \2 \3 \4/p")"
  shoot box "$l" "$t" "$r" "$b"
  read -r cl ct cr cb <<<"$(echo "$line" | sed -n "s/.*btn_cancel$rect_re.*/\1 \2 \3 \4/p")"
  xdotool mousemove $(( (cl + cr) / 2 )) $(( (ct + cb) / 2 ))
  sleep 0.2
  xdotool click 1
  wait_for "dialog_gallery | box result" "$viewer_out" 50 || stop 4
  grep -q "dialog_gallery | box result\[1\]" "$viewer_out" || stop 5
  i=0
  for name in block_switch replay_bar pop_web stock_picker; do
    kill -USR1 "$app"
    wait_for "dialog_gallery | shown $name" "$viewer_out" 100 || stop 6$i
    read -r l t r b <<<"$(sed -n "s/.*shown $name rect$rect_re.*/\1 \2 \3 \4/p" "$viewer_out" | head -n 1)"
    shoot "$name" "$l" "$t" "$r" "$b"
    i=$(( i + 1 ))
  done
  kill -USR1 "$app"
  vska_wait 10 "skin_viewer to end after the last window" ended || stop 7
  wait "$app"
'

set +e
GDK_BACKEND=x11 NO_AT_BRIDGE=1 VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$zip" "$viewer_out" "$log" "$fixture" "$out" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$viewer_out" ] && tail -n 20 "$viewer_out"
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no ready line of skin_viewer --dialogs" ;;
  3) fail "the message box logged no placement" ;;
  4) fail "the message box gave no answer after the click on Cancel" ;;
  5) fail "the message box did not answer 1 to Cancel" ;;
  60|61|62|63) fail "the window ${names[$(( ${rc:1} + 1 ))]} was not shown" ;;
  7) fail "skin_viewer did not end after the last window" ;;
  8) fail "a screenshot failed" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for n in "${names[@]}"; do
  [ -s "$out/dialogs_$n.png" ] || fail "no screenshot dialogs_$n.png"
done
grep -q "dialog_gallery | replay shows 1 minutes" "$viewer_out" ||
  fail "the replay bar did not show the first minute of the sample day"
passed=1
echo "$stage: passed (Cancel answered 1); screenshots $out/dialogs_{box,block_switch,replay_bar,pop_web,stock_picker}.png"
