#!/usr/bin/env bash
# Push flood stage: runs VSKAControl headless (VSKA_HEADLESS=1) against the simulators; after
# a quiet start the quote simulator pushes quotes as fast as the program reads them for
# VSKA_FLOOD_SECONDS (60 by default), half of them for securities the code tables do not
# list. The program's resident memory is sampled twice a second; it must stay within
# VSKA_FLOOD_RSS_MB (64) of its size when the flood began, the program must say once that it
# stopped reading behind its queued frames, and SIGTERM during the flood must end it within
# 3 s with exit code 0. The figure line gives the bytes and frames the simulator got through
# and the memory growth.
#
# Runs alone: the flood takes the cores the program and the simulator can
# get, and its memory and shutdown limits hold for the program on its own,
# not behind the load of other stages.
#
# The Debug build runs with a small AddressSanitizer quarantine so that freed frames do not
# count as growth: the sanitizer keeps up to 256 MB of freed memory by default.
# Duration: 89 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
seconds="${VSKA_FLOOD_SECONDS:-60}"
limit_mb="${VSKA_FLOOD_RSS_MB:-64}"
source "$root/scripts/simulators.sh"
if [ ! -x "$debug/bin/VSKAControl" ] || [ ! -f "$debug/bin/VSKARes.zip" ]; then
  [ -f "$debug/build.ninja" ] ||
    cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$debug" --target VSKAControl
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/vska-flood.XXXXXX")"
passed=0
app=""
finish() {
  [ -n "$app" ] && kill -KILL "$app" 2>/dev/null
  vska_stop_simulators
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}
trap finish EXIT
# The flood starts a while after the login, once the start's downloads are done.
export VSKA_SIM_FLOOD_SECONDS="$seconds"
export VSKA_SIM_FLOOD_AFTER_MS="${VSKA_FLOOD_AFTER_MS:-20000}"
vska_start_simulators "$root" "$work"
export VSKA_HEADLESS=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:quarantine_size_mb=8:thread_local_quarantine_size_kb=256"
log="$VSKA_USER_DATA_DIR/logs/client.log"
fail() {
  echo "flood: FAILED: $*"
  echo "flood: run folder $work"
  exit 1
}
rss_kb() { awk '/^VmRSS:/{print $2}' "/proc/$app/status" 2>/dev/null || echo 0; }
flood_line() { grep -h -m1 "^FLOOD .* $1" "$work/quote.out" "$work/quote2.out" 2>/dev/null | head -n 1; }

"$debug/bin/VSKAControl" info 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- >"$work/run.out" 2>&1 &
app=$!
app_runs() { kill -0 "$app" 2>/dev/null; }
flood_said() { flood_line "$1" >/dev/null; }
if ! vska_wait --while app_runs 120 "the simulator's FLOOD start line" flood_said start; then
  app_runs || fail "the program ended before the flood"
  fail "the flood did not start within 120 s"
fi
start_kb=$(rss_kb)
peak_kb=$start_kb
# Sample until a little before the flood ends, then stop the program while it still runs.
end=$(($(date +%s) + seconds - 2))
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended during the flood"
  now_kb=$(rss_kb)
  [ "$now_kb" -gt "$peak_kb" ] && peak_kb=$now_kb
  sleep 0.5
done
grow_mb=$(((peak_kb - start_kb) / 1024))

t0=$(date +%s%N)
kill -TERM "$app"
set +e
wait "$app"
code=$?
set -e
ms=$((($(date +%s%N) - t0) / 1000000))
app=""
vska_wait 10 "the simulator's FLOOD end line" flood_said end || true
read -r _ _ _ sent frames took <<<"$(flood_line end || echo "FLOOD 0 end 0 0 0")"
echo "flood: ${seconds}s: the simulator got $((sent / 1048576)) MiB ($frames frames) through" \
  "in ${took}s; resident memory $((start_kb / 1024)) MiB at the start, peak $((peak_kb / 1024))" \
  "MiB (+${grow_mb} MiB); exit code $code ${ms} ms after SIGTERM"
[ "$code" -eq 0 ] || fail "exit code $code"
[ "$ms" -lt 3000 ] || fail "took ${ms} ms to end after SIGTERM"
[ "$grow_mb" -le "$limit_mb" ] || fail "resident memory grew by ${grow_mb} MiB (limit ${limit_mb})"
grep -q "frame queue" "$log" || fail "no log line about the full frame queue"
passed=1
echo "flood: passed"
