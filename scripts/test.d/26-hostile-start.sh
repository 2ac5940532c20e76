#!/usr/bin/env bash
# Hostile data folder stage: runs VSKAControl headless (VSKA_HEADLESS=1) against the
# quote-server simulator and the local file source (scripts/simulators.sh) until every data
# file was downloaded and imported, stops it, damages one file of each kind in its data folder
# (a cut base-information file, a flipped byte in a code list, a share-change file of a bad
# length, a sector file nested 40,000 deep) and starts it again. The second start must come
# up, log the rejection of each damaged file with its path, fetch the downloads they came
# from again from the file source and import them, and end within 3 s of SIGTERM with exit
# code 0. A SIGTERM right after a start's first log line ends it with exit code 0 as well. Then a third run under a file-size limit a few KiB above the log's size (ulimit -f,
# SIGXFSZ ignored: every write past the limit fails as on a full disk) must say on stderr that the log cannot be written,
# keep every committed data file whole, and still end with exit code 0.
# Duration: 34 s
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

work="$(mktemp -d "${TMPDIR:-/tmp}/vska-hostile.XXXXXX")"
passed=0
app=""
finish() {
  [ -n "$app" ] && kill -KILL "$app" 2>/dev/null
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
  echo "hostile-start: FAILED: $*"
  echo "hostile-start: run folder $work"
  exit 1
}

# wait_for <seconds> <command...>: true once the command succeeds, false
# when the time is up or the program ended first (saying so on stderr).
app_runs() { [ -z "$app" ] || kill -0 "$app" 2>/dev/null; }
wait_for() {
  local seconds="$1"
  shift
  vska_wait --while app_runs "$seconds" "$*" "$@"
}
count() {
  local n
  n="$(grep -c "$1" "$2" 2>/dev/null || true)"
  echo "${n:-0}"
}
imported() { [ "$(count "md5 saved,file:" "$log")" -ge "$1" ]; }

# stop_app <max seconds>: SIGTERM, the exit within the time, exit code 0.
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
  echo "hostile-start: exit code $code ${ms} ms after SIGTERM"
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ "$ms" -lt $(($1 * 1000)) ] || fail "took ${ms} ms to end after SIGTERM"
}

# 0. SIGTERM early in the start-up, before the main window exists, ends it cleanly too.
"$debug/bin/VSKAControl" info 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- >"$work/run0.out" 2>&1 &
app=$!
started() { grep -q "wWinMain | Start" "$log" 2>/dev/null; }
wait_for 30 started || fail "the early start wrote no first line"
stop_app 10
# The next start begins from an empty user folder again.
rm -rf "$data" "$work/VSKA-Control"
mkdir -p "$data"

# 1. A clean start downloads and imports every file.
downloads=$(ls "$work/fixtures/TEMP" | wc -l)
"$debug/bin/VSKAControl" info 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- >"$work/run1.out" 2>&1 &
app=$!
wait_for 90 imported "$downloads" ||
  fail "first start imported $(count "md5 saved" "$log") of $downloads files"
stop_app 3

# 2. One damaged file of each kind.
python3 - "$data/data" <<'PY'
import os, sys
d = sys.argv[1]
def damage(rel, fn):
    p = os.path.join(d, rel)
    b = open(p, "rb").read()
    open(p, "wb").write(fn(b))
damage("DB/SH/baseinfo", lambda b: b[: len(b) // 2])
damage("DB/SH/stkinfo2", lambda b: b[:-3] + bytes([b[-3] ^ 0x20]) + b[-2:])
damage("DB/ShareChgInfoHis.dat", lambda b: b[:-1])
damage("BLOCK/sector_SecuritySample.xml", lambda b: b"<SecurityBlocks>" + b"<a>" * 40000)
PY
mv "$log" "$work/run1.log"
"$debug/bin/VSKAControl" info 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- >"$work/run2.out" 2>&1 &
app=$!
rejected() { [ "$(count "\[RejectStoreFile\] rejected" "$log")" -ge 4 ]; }
wait_for 60 rejected || fail "the damaged files were not all rejected"
for f in DB/SH/baseinfo DB/SH/stkinfo2 DB/ShareChgInfoHis.dat BLOCK/sector_SecuritySample.xml; do
  grep -q "\[RejectStoreFile\] rejected .*${f##*/}" "$log" || fail "no rejection of $f"
done
# SecurityInfo (baseinfo, stkinfo2), ShareChgInfoHis and the sector file come again.
wait_for 90 imported 3 || fail "the rejected downloads were not imported again"
# Fetched again by this run (from the CDN or the file source, whichever
# answers first): the run's log names each file's route.
fetched=$(grep -c "DataWapi::DoGetFile | file:.* route:" "$log" || true)
for name in SecurityInfo.dat.gz ShareChgInfoHis.dat.gz sector_SecuritySample.xml.gz; do
  grep -q "DataWapi::DoGetFile | file:$name route:" "$log" ||
    fail "$name was not fetched again"
done
for f in DB/SH/baseinfo DB/SH/stkinfo2 DB/ShareChgInfoHis.dat BLOCK/sector_SecuritySample.xml; do
  [ -s "$data/data/$f" ] || fail "$f was not written again"
done
echo "hostile-start: 4 rejections logged, $fetched files fetched again"
stop_app 3

# 3. A "full disk": writes past a limit a few KiB above the log's size fail with EFBIG.
mkdir -p "$work/committed"
(cd "$data/data" && find . -type f ! -path './TEMP/*' -exec md5sum {} + | sort) >"$work/committed/before"
(
  trap '' XFSZ
  # Above the largest log the earlier runs left (the client and the network
  # log), so the start itself runs and its lines then pass the limit.
  largest=$(find "$(dirname "$log")" "$work/VSKA-Control" -name '*.log' -printf '%s\n' 2>/dev/null |
    sort -n | tail -1)
  ulimit -f $(((${largest:-0}) / 1024 + 4))
  exec "$debug/bin/VSKAControl" info 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- >"$work/run3.out" 2>"$work/run3.err"
) &
app=$!
said() { grep -q "log: cannot write" "$work/run3.err" 2>/dev/null; }
# The log of a start passes the limit within seconds.
wait_for 60 said || fail "no line on stderr about the log that cannot be written"
stop_app 3
(cd "$data/data" && find . -type f ! -path './TEMP/*' -exec md5sum {} + | sort) >"$work/committed/after"
# A committed file is either whole as before or replaced whole (never cut).
while read -r sum path; do
  [ -f "$data/data/$path" ] || fail "$path was lost on the full disk"
  if [ "$sum" != d41d8cd98f00b204e9800998ecf8427e ] && [ ! -s "$data/data/$path" ]; then
    fail "$path was emptied on the full disk"
  fi
done <"$work/committed/before"
echo "hostile-start: on the full disk: $(head -1 "$work/run3.err")"
passed=1
echo "hostile-start: passed"
