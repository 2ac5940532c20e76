#!/usr/bin/env bash
# The updater end to end, with the built bin/Update in an installation of
# root's under TMPDIR: the web-API server (tools/wapi_sim) answers the
# version query with a forced update and serves a release of 30 files
# signed by a key made for the run (tools/make_md5txt.py); the stand-in
# program (tools/fake_main) runs as bin/VSKAControl and holds its file; the
# updater is started through the elevation prompt of the tests
# (tools/fake_elevate, as pkexec would, with PKEXEC_UID) under an X server
# of its own. Afterwards every listed file is the release's, the stand-in
# has ended and been started again with "update.exe" as the user of
# PKEXEC_UID, in the installation folder, and the cache folder is gone.
#
#   tools/update_e2e.sh [<build dir, default build/debug>]
#
# Exit 0 and "update_e2e: passed ..." when all of that holds; otherwise
# "update_e2e: FAILED: <why>" and 1 (the run folder is kept). Needs root
# (the updater takes only a root-owned installation): skipped otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
debug="${1:-$root/build/debug}"
source "$root/scripts/poll.sh"
name=update_e2e
[ "$(id -u)" = 0 ] || { echo "$name: SKIPPED: the updater takes a root-owned installation only; not run as root"; exit 0; }
for f in "$debug/bin/Update" "$debug/tools/fake_main/fake_main"; do
  [ -x "$f" ] || { echo "$name: FAILED: no $f (build the targets Update and fake_main)"; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/vska-update-e2e.XXXXXX")"
chmod 755 "$work"
sim=""
program=""
passed=0
cleanup() {
  exec 6>&- 2>/dev/null || true
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null || true
  [ -n "$program" ] && kill -KILL "$program" 2>/dev/null || true
  pkill -KILL -f -- "$work/install/bin/" 2>/dev/null || true
  if [ "$passed" = 1 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT
fail() { echo "$name: FAILED: $1 (run folder $work)"; [ -f "$work/update.err" ] && tail -n 20 "$work/update.err"; exit 1; }

install="$work/install"
mkdir -p "$install/bin" "$install/config" "$install/share" "$install/data/update"
cp "$debug/bin/Update" "$install/bin/Update"
cp "$debug/tools/fake_main/fake_main" "$install/bin/VSKAControl"
python3 "$root/tools/make_md5txt.py" --make-key "$work/keys" >/dev/null
cp "$work/keys/update-key.pem" "$install/share/update-key.pem"

# The release: the program itself, 28 data files and the upgrade's version.
release="$work/files/http/update/control/20240101"
mkdir -p "$release/bin" "$release/data/update" "$release/data/quote"
{ cat "$debug/tools/fake_main/fake_main"; printf 'release 20240101'; } >"$release/bin/VSKAControl"
chmod 755 "$release/bin/VSKAControl"
for i in $(seq 1 28); do
  head -c $((i * 4096 + 17)) /dev/urandom >"$release/data/quote/part$i.dat"
done
printf '[VersionInfo]\r\nCurrentVersion=20240101\r\n' >"$release/data/update/version.ini"
python3 "$root/tools/make_md5txt.py" "$release" --key "$work/keys/release-key.pem" >/dev/null
[ "$(wc -l <"$release/md5.txt")" = 30 ] || fail "the release lists $(wc -l <"$release/md5.txt") files, not 30"
# Ten of the data files are installed already in an older form.
mkdir -p "$install/data/quote"
for i in $(seq 1 10); do echo "old $i" >"$install/data/quote/part$i.dat"; done

mkfifo "$work/wapi.in"
python3 "$root/tools/wapi_sim/wapi_sim.py" --fixtures "$root/app/webapi/tests/fixtures" \
  --files "$work/files" <"$work/wapi.in" >"$work/wapi.out" 2>&1 &
sim=$!
exec 6>"$work/wapi.in"
port_line() { grep -q "^PORT " "$work/wapi.out"; }
vska_wait 10 "the web-API server's PORT line" port_line || fail "the web-API server did not start"
port="$(awk '/^PORT /{print $2; exit}' "$work/wapi.out")"
query=/vkgp/client/clientVersion/queryClientVersion.htm
printf '[update]\nfile_server=http://127.0.0.1:%s/update/\nversion_query=http://127.0.0.1:%s%s?\n' \
  "$port" "$port" "$query" >"$install/config/update.ini"
python3 - "$port" "$query" <<'PY'
import json, sys, urllib.request
reply = {"status": "1", "data": {"description": "行情刷新更快\n修复若干问题", "updateTime": 1700000000000,
         "productName": "CorvelVeska", "versionCode": "2.0.10", "checkCode": "5",
         "upgradeCode": 20240101, "isUpgrade": 1}}
order = json.dumps({"route": sys.argv[2], "inline": {"status": 200, "body": reply}}).encode()
urllib.request.urlopen(urllib.request.Request("http://127.0.0.1:%s/__control" % sys.argv[1],
                       data=order, method="POST"), timeout=10).read()
PY

# The program, holding its file.
export FAKE_MAIN_RECORD="$work/record.txt"
: >"$FAKE_MAIN_RECORD"
"$install/bin/VSKAControl" --live-ms=60000 &
program=$!
held() { grep -q "pid=$program " "$FAKE_MAIN_RECORD"; }
vska_wait 5 "the stand-in program's start" held || fail "the stand-in program did not start"

set +e
FAKE_ELEVATE=run ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  timeout 60 "$root/scripts/xvfb_run" -s "-screen 0 1024x768x24" \
  "$root/tools/fake_elevate/fake_elevate" "$install/bin/Update" 2.0.7.0 5 0 \
  >"$work/update.out" 2>"$work/update.err"
rc=$?
set -e
[ "$rc" = 0 ] || fail "the updater ended with $rc"
gone() { ! kill -0 "$program" 2>/dev/null; }
vska_wait 5 "the held program to end" gone || fail "the held program still runs"
wait "$program" 2>/dev/null || true
program=""
while IFS=$'\t' read -r words size path; do
  rel="${path//\\//}"
  rel="${rel#/}"
  rel="${rel%$'\r'}"
  cmp -s "$release/$rel" "$install/$rel" || fail "$rel is not the release's"
done <"$release/md5.txt"
[ ! -e "$install/data/update/cache" ] || fail "the cache folder is left"
again() { grep -q "argv=update.exe" "$FAKE_MAIN_RECORD"; }
vska_wait 5 "the program started again with update.exe" again || fail "the program was not started again"
line="$(grep "argv=update.exe" "$FAKE_MAIN_RECORD" | tail -n 1)"
case "$line" in
  *" uid=$(id -u) cwd=$install "*" argv=update.exe") ;;
  *) fail "the restart was not as the user in the installation folder: $line" ;;
esac
grep -q "\[Main Fun\]update is end" "$work/update.err" || fail "no end line of the updater"
passed=1
echo "$name: passed (30 files replaced, the program closed and started again with update.exe as uid $(id -u), no cache left)"
