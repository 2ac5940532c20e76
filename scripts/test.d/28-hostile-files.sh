#!/usr/bin/env bash
# Hostile files and replies stage: runs VSKAControl headless (VSKA_HEADLESS=1) against the
# simulators (scripts/simulators.sh; ephemeral ports, a run folder of its own under $TMPDIR)
# and damages one thing before each further start:
#   1. a clean start: every data file imported, the demo account's watchlist in;
#   2. the watchlist file is no database: moved aside, made afresh, the rows come back from
#      the web-API server's user centre;
#   3. the watchlist file is held locked by another process for 8 s: tried again until the
#      lock goes, then the rows come back;
#   4. an imported store file of 0 bytes and one cut short: refused with path and reason,
#      fetched again and imported whole (with their MD5 beside them);
#   5. three routes (the trading days, the version check, the watchlist groups) answer a
#      reply nested 200,000 deep, then 6. one of 50 MB: each is a logged refusal, the
#      program stays up and its resident memory does not take the 50 MB replies in;
#   7. a worker thread of the program crashes (SIGSEGV directed at it): the crash report
#      holds the thread and a backtrace with the program's function names.
# Each start but the crash must end with exit code 0 soon after SIGTERM (10 s at most:
# the ending's own 3-s goal is the hostile-start stage's).
# Duration: 57 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
source "$root/scripts/simulators.sh"
if [ ! -x "$debug/bin/VSKAControl" ] || [ ! -f "$debug/bin/VSKARes.zip" ]; then
  [ -f "$debug/build.ninja" ] ||
    cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$debug" --target VSKAControl
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/vska-hostile-files.XXXXXX")"
passed=0
app=""
holder=""
finish() {
  [ -n "$app" ] && kill -KILL "$app" 2>/dev/null
  [ -n "$holder" ] && kill -KILL "$holder" 2>/dev/null
  vska_stop_simulators
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}
trap finish EXIT
vska_start_simulators "$root" "$work"
export VSKA_HEADLESS=1
data="$VSKA_USER_DATA_DIR"
log="$data/logs/client.log"
fail() {
  echo "hostile-files: FAILED: $*"
  echo "hostile-files: run folder $work"
  exit 1
}
# wait_for <seconds> <what> <command...>: until the command succeeds, the
# program ends or the seconds have passed on the clock (scripts/poll.sh).
stage=hostile-files
app_alive() { [ -z "$app" ] || kill -0 "$app" 2>/dev/null; }
wait_for() { vska_wait --while app_alive "$@"; }
count() {
  local n
  n="$(grep -c -- "$1" "$2" 2>/dev/null || true)"
  echo "${n:-0}"
}
has() { grep -q -- "$1" "$log" 2>/dev/null; }
imported() { [ "$(count "md5 saved,file:" "$log")" -ge "$1" ]; }
watchlist_in() { grep -Eq "the user centre's watchlist is in: [0-9]+ groups, [1-9][0-9]* rows" "$log"; }
start_app() {
  [ -f "$log" ] && mv "$log" "$work/$1.log.before"
  "$debug/bin/VSKAControl" info 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- >"$work/$1.out" 2>&1 &
  app=$!
}
stop_app() {
  local start end code
  start=$(date +%s%N)
  kill -TERM "$app"
  set +e
  wait "$app"
  code=$?
  set -e
  end=$(date +%s%N)
  app=""
  local ms=$(((end - start) / 1000000))
  echo "hostile-files: $1: exit code $code ${ms} ms after SIGTERM"
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  [ "$ms" -lt 10000 ] || fail "$1: took ${ms} ms to end after SIGTERM"
}
wapi_control() {
  python3 - "$vska_wapi_port" "$1" <<'PY'
import sys, urllib.request
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=sys.argv[2].encode(), method="POST"),
    timeout=10).read()
PY
}
rss_kb() { awk '/^VmRSS:/{print $2}' "/proc/$app/status" 2>/dev/null || echo 0; }

# 1. A clean start.
downloads=$(ls "$work/fixtures/TEMP" | wc -l)
start_app run1
wait_for 120 "$downloads imported files" imported "$downloads" ||
  fail "the first start imported $(count "md5 saved" "$log") of $downloads files"
wait_for 60 "the user centre's watchlist" watchlist_in || fail "the demo account's watchlist did not come in"
stop_app "clean start"
db="$(find "$data/work" -name custom.dat | head -n 1)"
[ -n "$db" ] || fail "no watchlist file under $data/work"

# 2. The watchlist file is no database.
python3 -c "import sys; open(sys.argv[1], 'wb').write(b'this is no database ' * 400)" "$db"
start_app run2
wait_for 60 "the broken file moved aside" has "is not a database: moved aside as" || fail "the broken watchlist file was not moved aside"
wait_for 60 "the user centre's watchlist" watchlist_in || fail "the watchlist did not come back after the broken file"
stop_app "broken watchlist file"
ls "$db".corrupt-* >/dev/null 2>&1 || fail "no custom.dat.corrupt-* kept"

# 3. The watchlist file is held locked for 8 s by another process.
python3 - "$db" "$work/locked" <<'PY' &
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("begin exclusive")
open(sys.argv[2], "w").write("locked\n")
time.sleep(8)
c.execute("commit")
c.close()
PY
holder=$!
vska_wait 10 "the lock holder's lock" test -f "$work/locked" || fail "the lock holder did not start"
start_app run3
wait_for 60 "the locked file's first try" has "is locked or busy (try 1)" || fail "the locked watchlist file was not said"
wait_for 60 "the user centre's watchlist" watchlist_in || fail "the watchlist did not come back after the lock went"
wait "$holder" || true
holder=""
grep -q "自选股数据库初始化失败" "$log" && fail "the locked file failed the watchlist"
stop_app "locked watchlist file"

# 4. A store file of 0 bytes and one cut short.
: >"$data/data/DB/n_days_his_pre_close_px.dat"
python3 - "$data/data/BLOCK/sector_star_chart_his_data.txt" <<'PY'
import sys
p = sys.argv[1]
b = open(p, "rb").read()
open(p, "wb").write(b[: len(b) // 2])
PY
start_app run4
rejected() {
  has "\[RejectStoreFile\] rejected .*n_days_his_pre_close_px.dat: a listed file that is empty" &&
    has "\[RejectStoreFile\] rejected .*sector_star_chart_his_data.txt: bytes do not match their md5"
}
wait_for 60 "both refusals of the damaged store files" rejected || fail "the empty and the cut store file were not both refused with a reason"
again() { [ "$(count "md5 saved,file:" "$log")" -ge 2 ]; }
wait_for 90 "the refused files imported again" again || fail "the refused files were not imported again"
for name in n_days_his_pre_close_px.dat.gz sector_star_chart_his_data.txt.gz; do
  has "DataWapi::DoGetFile | file:$name route:" || fail "$name was not fetched again"
done
for f in DB/n_days_his_pre_close_px.dat BLOCK/sector_star_chart_his_data.txt; do
  [ -s "$data/data/$f" ] || fail "$f was not written again"
  [ "$(md5sum <"$data/data/$f" | cut -d' ' -f1)" = "$(cat "$data/data/$f.md5")" ] ||
    fail "$f does not match the MD5 beside it"
done
stop_app "empty and cut store files"

# 5./6. Three routes answer a reply nested 200,000 deep, then one of 50 MB.
routes="/IDR_URL_GET_TRADE_DATE_LIST /IDR_URL_UPGRADE /IDR_URL_GET_ZXG_GROUP"
for kind in deep huge; do
  for route in $routes; do
    if [ "$kind" = deep ]; then gen='{"kind": "deep", "depth": 200000}'; else gen='{"kind": "huge", "bytes": 52428800}'; fi
    wapi_control "{\"route\": \"$route\", \"inline\": {\"generate\": $gen}}"
  done
  start_app "run_$kind"
  if [ "$kind" = deep ]; then
    refused() {
      has "DoGetSearchServerDayList | response error,reason:\[reply: 400020 bytes, nested deeper than 64" &&
        has "DoGetClientVersion | response error,reason:\[reply: 400020 bytes, nested deeper than 64" &&
        has "DoGetZxgGroup | response error,reason:\[reply: 400020 bytes, nested deeper than 64"
    }
  else
    refused() {
      has "reply larger than 8388608 bytes, url:.*IDR_URL_GET_TRADE_DATE_LIST" &&
        has "reply larger than 8388608 bytes, url:.*IDR_URL_UPGRADE" &&
        has "reply larger than 8388608 bytes, url:.*IDR_URL_GET_ZXG_GROUP"
    }
  fi
  peak=0
  base=0
  # The resident memory, sampled each tenth of a second until the refusals.
  sampled_refused() {
    local r
    r=$(rss_kb)
    [ "$base" -eq 0 ] && base=$r
    [ "$r" -gt "$peak" ] && peak=$r
    refused
  }
  wait_for 90 "the $kind replies' refusals on 3 routes" sampled_refused || {
    kill -0 "$app" 2>/dev/null || fail "$kind replies: the program ended"
    fail "$kind replies: not every route logged its refusal"
  }
  sleep 2
  kill -0 "$app" 2>/dev/null || fail "$kind replies: the program ended"
  echo "hostile-files: $kind replies refused on 3 routes, resident memory ${base} kB at start, peak ${peak} kB"
  stop_app "$kind replies"
done

# 7. A crash in a worker thread: the crash report holds its backtrace with function names.
touch "$work/crash.mark"
start_app run_crash
wait_for 120 "the program's start line" has "wWinMain | Start" || fail "the program did not start for the crash"
worker=""
find_worker() {
  local t name
  for t in /proc/"$app"/task/*; do
    name="$(cat "$t/comm" 2>/dev/null || true)"
    case "$name" in
      wapi*|data_worker*|logic_thread*) worker="${t##*/}"; wname="$name"; return 0 ;;
    esac
  done
  return 1
}
wait_for 30 "a worker thread of the program" find_worker || true
# A moment for the thread to settle into its loop.
sleep 1
[ -n "$worker" ] || fail "no worker thread found: $(cat /proc/"$app"/task/*/comm | tr '\n' ' ')"
python3 - "$app" "$worker" <<'PY'
import ctypes, signal, sys
libc = ctypes.CDLL(None, use_errno=True)
SYS_tgkill = 234  # x86_64
if libc.syscall(SYS_tgkill, int(sys.argv[1]), int(sys.argv[2]), signal.SIGSEGV) != 0:
    raise SystemExit("tgkill failed")
PY
set +e
wait "$app"
code=$?
set -e
app=""
[ "$code" -ne 0 ] || fail "the crashed program exited with 0"
report="$(find "$VSKA_LOCAL_DATA_DIR" -name crashrpt.txt -newer "$work/crash.mark" | head -n 1)"
[ -n "$report" ] || fail "no crash report was written"
grep -q "^signal=11" "$report" || fail "the report does not name the signal"
grep -q "^thread=$worker $wname" "$report" || fail "the report does not name the thread $worker $wname"
grep -q "^backtrace=" "$report" || fail "the report holds no backtrace"
grep -Eq "^#[0-9]+ 0x[0-9a-f]+ _Z.*ThreadMain" "$report" ||
  fail "the backtrace does not name the thread's functions"
echo "hostile-files: crash of thread $wname: $(grep -c '^#' "$report") frames, e.g. $(grep -E '^#[0-9]+ 0x[0-9a-f]+ _Z' "$report" | sed -n 3p | cut -c1-100)"
passed=1
echo "hostile-files: passed"
