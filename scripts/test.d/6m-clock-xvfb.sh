#!/usr/bin/env bash
# Clock tool Xvfb stage: the real VSKAControl against the simulators, with
# the QR confirmation left to the stage (VSKA_WAPI_DEMO=0) and the
# web-API server's time one hour ahead of the machine's. The login window's
# clock check shows the question "更新时间" (<build>/xvfb/clock_window.png);
# its 更新 runs the real clock tool bin/VSKATool of the installation (the
# build's, copied into the run folder's root-owned installation) through
# the elevation prompt, which this stage stands in for with a launcher that
# runs the tool as the user nobody, without the right to set the clock: the
# tool ends with -3 within the program's 1,000 ms, the program logs the
# failed change and counts the clock as not set, the login window stays
# (<build>/xvfb/clock_refused.png) and the machine's clock is unchanged.
# Then SIGTERM and exit code 0. Skips, saying why, when the tools are
# missing, no X server can start or the stage does not run as root (the
# elevated start runs only root-owned tools).
# Screenshots: clock_*.png
# Duration: 16 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=clock-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify setpriv || exit 0
if [ "$(id -u)" != 0 ]; then
  echo "$stage: SKIPPED: the elevated start runs only root-owned tools; the stage needs root"
  exit 0
fi
[ -x "$debug/bin/VSKATool" ] || { echo "$stage: FAILED: no clock tool $debug/bin/VSKATool"; exit 1; }
export VSKA_WAPI_DEMO=0
vska_xvfb_stage_start "$root" "$debug" "$out" "clock_*.png" clock
cp "$debug/bin/VSKATool" "$work/install/bin/VSKATool"
chmod 755 "$work/install/bin/VSKATool"
# The elevation prompt: the tool runs as nobody, and only once the
# stand-in has seen that such a process holds no capability at all, so the
# machine's clock cannot change whatever the tool does.
cat >"$work/elevate.sh" <<SH
#!/bin/sh
drop="setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all --bounding-set=-all --"
caps=\$(\$drop sh -c 'sed -n "s/^CapEff:[[:space:]]*//p" /proc/self/status')
[ "\$caps" = 0000000000000000 ] || { echo "refused: CapEff \$caps" >>"$work/clock_runs.txt"; exit 127; }
\$drop "\$@"
rc=\$?
echo "\$rc \$*" >>"$work/clock_runs.txt"
exit \$rc
SH
chmod 755 "$work/elevate.sh"
export VSKA_ELEVATED_LAUNCHER="$work/elevate.sh"
ahead_ms=$(( ($(date +%s) + 3600) * 1000 ))
python3 - "$vska_wapi_port" "$ahead_ms" <<'PY'
import json, sys, urllib.request
body = json.dumps({"status": 1, "data": {"timeStr": "", "time": int(sys.argv[2])}})
order = json.dumps({"route": "/IDR_URL_GET_NOW_TIME_FROM_SERVER",
                    "inline": {"body_text": body}}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY
wall0=$(date +%s)
mono0=$(cut -d. -f1 /proc/uptime)

# Exit codes: 0 done, 3 no login window, 5 no clock question, 6 no run of
# the tool, 7 the tool did not end with -3 or the program counted the clock
# as set, 11 a screenshot failed, 4 no exit after SIGTERM; otherwise the
# program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  start_app
  wait_line "\[WeChatLoginFrame\] login window shown" 200 || stop 3
  wait_line "需要校正时间" 200 || stop 5
  question() { wid="$(xdotool search --onlyvisible --name "^更新时间$" 2>/dev/null | head -n 1)"; [ -n "$wid" ]; }
  vska_wait --while alive 10 "the window 更新时间" question || stop 5
  sleep 1
  xdotool mousemove 1270 790
  sleep 0.3
  shoot "$out/clock_window.png" >/dev/null || stop 11
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # 更新 (ok_btn): 84 x 30 at the lower right, inside a 24,14 inset of the
  # 340 x 170 window.
  xdotool mousemove $((X + 340 - 24 - 42)) $((Y + 170 - 14 - 15))
  sleep 0.2
  xdotool click 1
  ran() { [ -s "$work/clock_runs.txt" ]; }
  vska_wait --while alive 10 "a run of the clock tool in $work/clock_runs.txt" ran || stop 6
  wait_line "RunProcessAsAdmin 未知错误:.*/install/bin/VSKATool [0-9]*\[-3\]" 50 || stop 7
  grep -q "^253 .*/install/bin/VSKATool [0-9]*$" "$work/clock_runs.txt" || stop 7
  gone() { ! xdotool search --onlyvisible --name "^更新时间$" >/dev/null 2>&1; }
  vska_wait --while alive 5 "the window 更新时间 to close" gone || stop 7
  sleep 1
  xdotool mousemove 1270 790
  sleep 0.3
  shoot "$out/clock_refused.png" >/dev/null || stop 11
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "WeChatLoginFrame|ERROR" "$log" | tail -n 20
  [ -f "$work/clock_runs.txt" ] && cat "$work/clock_runs.txt"
  exit 1
}
case "$rc" in
  0) ;;
  3) fail "no login window" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "a server time one hour ahead brought no clock question" ;;
  6) fail "更新 ran no clock tool through the elevation prompt" ;;
  7) fail "the clock tool did not end with -3, or the program did not log the failed change" ;;
  11) fail "a screenshot failed" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for shot in clock_window.png clock_refused.png; do
  [ -s "$out/$shot" ] || fail "no screenshot $shot"
done
# The machine's clock went on with the uptime: nothing set it.
drift=$(( ($(date +%s) - wall0) - ($(cut -d. -f1 /proc/uptime) - mono0) ))
[ "${drift#-}" -le 30 ] || fail "the machine's clock moved by $drift s"
passed=1
echo "$stage: passed (the tool ended with -3, clock unchanged); screenshots $out/clock_{window,refused}.png"
