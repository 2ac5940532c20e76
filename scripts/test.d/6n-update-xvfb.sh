#!/usr/bin/env bash
# Updater Xvfb stage: first tools/update_e2e.sh (the updater alone, a
# forced update of 30 files through the elevation prompt of the tests).
# Then the real VSKAControl, run from an installed copy (the build's bin/
# linked into the run folder's installation, with the built bin/Update, the
# release key share/update-key.pem and config/update.ini naming the web-API
# server: the version query over HTTPS, checked against the run's
# authority, the files over HTTP), with tools/fake_elevate as the
# elevation prompt. The program's version check announces a newer client
# and starts the real updater, which offers it (<build>/xvfb/
# update_offer.png); 立即更新 downloads the signed release's files at a
# throttled rate (update_download.png), then the updater closes the program
# (held still by SIGSTOP until the replacement panel is taken,
# update_replace.png) and replaces the files and starts the program again
# with "update.exe"; the new instance comes up to its main window and ends
# on SIGTERM. Last the updater is started once more for a further upgrade
# whose one file the server cuts short: after its rounds the window shows
# the failure panel (update_failed.png) and 放弃安装 ends it. Skips, saying
# why, when the tools are missing, no X server can start or it does not
# run as root (the updater takes a root-owned installation only).
# A stall of the new instance prints the program's threads.
# Screenshots: update_*.png
# Duration: 50 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=update-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify iconv || exit 0
[ "$(id -u)" = 0 ] || { echo "$stage: SKIPPED: the updater takes a root-owned installation only; not run as root"; exit 0; }
for f in "$debug/bin/Update" "$debug/tools/fake_main/fake_main"; do
  [ -x "$f" ] || { echo "$stage: FAILED: no $f"; exit 1; }
done
"$root/tools/update_e2e.sh" "$debug" || { echo "$stage: FAILED: tools/update_e2e.sh"; exit 1; }

vska_xvfb_stage_start "$root" "$debug" "$out" "update_*.png" update
chmod 755 "$work"
install="$work/install"
# The installed copy: the build's programs linked in (no copy on disk).
rm -f "$install/bin/Update"
cp -al "$debug/bin/." "$install/bin/"
rm -f "$install/bin/Update"
cp "$debug/bin/Update" "$install/bin/Update"
bin="$install/bin/VSKAControl"
mkdir -p "$install/share" "$install/data/update"
python3 "$root/tools/make_md5txt.py" --make-key "$work/keys" >/dev/null
cp "$work/keys/update-key.pem" "$install/share/update-key.pem"
cp "$work/wapi_cas/A_ca.pem" "$install/config/update-ca.pem"
query=/vkgp/client/clientVersion/queryClientVersion.htm
printf '[update]\nfile_server=http://127.0.0.1:%s/update/\nversion_query=https://127.0.0.1:%s%s?\nca_file=config/update-ca.pem\n' \
  "$vska_wapi_port" "$vska_wapi_tls_port" "$query" >"$install/config/update.ini"
export VSKA_ELEVATED_LAUNCHER="$root/tools/fake_elevate/fake_elevate"
export FAKE_ELEVATE=run

# A release under the file server's folder of the edition (control) and the
# upgrade code: the program as installed, twenty data files and the new
# version.ini; signed with the run's key.
make_release() {
  local code="$1" dir="$work/wapi_files/http/update/control/$1"
  mkdir -p "$dir/bin" "$dir/data/quote" "$dir/data/update"
  ln "$install/bin/VSKAControl" "$dir/bin/VSKAControl"
  for i in $(seq 1 20); do head -c $((150000 + i * 1000)) /dev/urandom >"$dir/data/quote/part$i.dat"; done
  printf '[VersionInfo]\r\nCurrentVersion=%s\r\n' "$code" >"$dir/data/update/version.ini"
  python3 "$root/tools/make_md5txt.py" "$dir" --key "$work/keys/release-key.pem" >/dev/null
}
make_release 999
make_release 1000
control() {
  python3 - "$vska_wapi_port" "$1" <<'PY'
import sys, urllib.request
urllib.request.urlopen(urllib.request.Request("http://127.0.0.1:%s/__control" % sys.argv[1],
                       data=sys.argv[2].encode(), method="POST"), timeout=10).read()
PY
}
reply() {
  printf '{"route": "%s", "inline": {"status": 200, "body": {"status": "1", "data": {"description": "行情刷新速度提升\\r\\n新增私募持仓分析页面\\r\\n修复若干已知问题", "updateTime": 1700000000000, "productName": "CorvelVeska", "versionCode": "%s", "checkCode": "5", "upgradeCode": %s, "isUpgrade": 0}}}}' \
    "$query" "$1" "$2"
}
control "$(reply 99.0.0 999)"

# Exit codes: 0 done, 2 no ready line, 3 no offer, 5 no download, 6 no
# replacement, 7 no restart, 8 the new instance not ready, 9 no failure
# panel, 10 the updater did not end, 11 a screenshot failed, 4 no exit
# after SIGTERM.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4" install="$5"
  ulog() { iconv -f UTF-16LE -t UTF-8 "$install"/bin/log/*.log 2>/dev/null | tr -d "\r"; }
  has_u() { ulog | grep -q "$1"; }
  u_rect() {
    ulog | grep "$1" | tail -n 1 | sed -n "s/.* $2\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  window_shot() {
    local l t r b
    read -r l t r b <<<"$(u_rect "$1" window)"
    [ -n "$b" ] || return 1
    xdotool mousemove 1270 790
    sleep 0.6
    import -window root -crop "$(( r - l ))x$(( b - t ))+$l+$t" +repage "$2" 2>/dev/null
  }
  click_in() {
    local l t r b
    read -r l t r b <<<"$(u_rect "$1" "$2")"
    [ -n "$b" ] || return 1
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 ))
    sleep 0.3
    xdotool click 1
  }
  start_app
  wait_ready
  vska_wait 30 "the update offer in the updater log" has_u "state\[offer\]" || stop 3
  window_shot "state\[offer\]" "$out/update_offer.png" || stop 11
  control "{\"throttle_bps\": 700000}"
  # The restarted program finds no newer client.
  control "{\"route\": \"/IDR_URL_UPGRADE\", \"fixture\": \"ClientVersion/older_same_code\"}"
  click_in "state\[offer\]" confirmbtn || stop 3
  vska_wait 30 "the first downloaded file" has_u "state\[download\] files\[" || stop 5
  window_shot "state\[offer\]" "$out/update_download.png" || stop 11
  # The program holds still until the replacement panel is on the screen:
  # the updater'"'"'s SIGTERM waits for it, and its shutdown follows.
  kill -STOP "$app"
  vska_wait 60 "the replacement" has_u "state\[replace\]" || { kill -CONT "$app"; stop 6; }
  window_shot "state\[offer\]" "$out/update_replace.png" || { kill -CONT "$app"; stop 11; }
  kill -CONT "$app"
  control "{\"throttle_bps\": 0}"
  vska_wait 30 "the updater done" has_u "state\[done\]" || stop 7
  vska_wait 20 "the program to end for the update" ended || stop 7
  wait "$app" || true
  readies=$(count_lines "\[MainFrame\] ready" "$log")
  again() {
    local p
    for p in $(pgrep -f -- "VSKAControl update.exe" || true); do
      if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$bin" ]; then new="$p"; return 0; fi
    done
    return 1
  }
  new=""
  vska_wait 10 "the program started again by the updater" again || exit 7
  gone() { ! kill -0 "$new" 2>/dev/null; }
  end_new() { kill -TERM "$new"; vska_wait 10 "the updated program to end after SIGTERM" gone || { kill -KILL "$new"; exit 4; }; }
  ready_again() { [ "$(count_lines "\[MainFrame\] ready" "$log")" -gt "$readies" ]; }
  vska_wait 40 "the updated program'"'"'s ready line" ready_again || {
    # Where it stands, for the log: every thread of the program that hangs.
    timeout 60 gdb -p "$new" -batch -ex "thread apply all bt 25" >"$work/hang_stack.txt" 2>&1
    grep -E "^Thread|^#" "$work/hang_stack.txt" | head -120 >&2
    end_new
    exit 8
  }
  end_new
  # A further upgrade with a file cut short by the server.
  control "$(reply 99.0.1 1000)"
  control "{\"file_fault\": {\"path\": \"/update/control/1000/data/quote/part7.dat\", \"fault\": \"cut\", \"bytes\": 5000}}"
  fails=$(ulog | grep -c "state\[failed\]" || true)
  "$VSKA_ELEVATED_LAUNCHER" "$install/bin/Update" 3.8.7.0 5 0 2>>"$work/update2.err" &
  upd=$!
  offers=$(ulog | grep -c "state\[offer\]" || true)
  more_offers() { [ "$(ulog | grep -c "state\[offer\]")" -gt "$offers" ]; }
  vska_wait 30 "the second offer" more_offers || { kill "$upd"; exit 9; }
  click_in "state\[offer\]" confirmbtn || { kill "$upd"; exit 9; }
  failed() { [ "$(ulog | grep -c "state\[failed\]")" -gt "$fails" ]; }
  vska_wait 40 "the failure panel" failed || { kill "$upd"; exit 9; }
  window_shot "state\[failed\]" "$out/update_failed.png" || { kill "$upd"; exit 11; }
  click_in "state\[failed\]" closebtn || { kill "$upd"; exit 9; }
  upd_gone() { ! kill -0 "$upd" 2>/dev/null; }
  vska_wait 10 "the updater to end after 放弃安装" upd_gone || { kill -KILL "$upd"; exit 10; }
  exit 0
'

control_fn="$(declare -f control reply)"
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" vska_wapi_port="$vska_wapi_port" query="$query" \
  timeout 150 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$control_fn"$'\n'"$inside" "$stage" "$bin" "$log" "$out" "$work" "$install" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  iconv -f UTF-16LE -t UTF-8 "$install"/bin/log/*.log 2>/dev/null | tr -d '\r' | tail -n 25
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the updater offered no update" ;;
  4) fail "the updated program did not end within 10 s of SIGTERM" ;;
  5) fail "立即更新 downloaded no file" ;;
  6) fail "the download did not end in the replacement" ;;
  7) fail "the updater did not finish and start the program again" ;;
  8) fail "the updated program did not come up" ;;
  9) fail "the cut file did not end in the failure panel" ;;
  10) fail "放弃安装 did not end the updater" ;;
  11) fail "a screenshot failed" ;;
  124) fail "the run did not finish within 150 s" ;;
  *) fail "exit code $rc" ;;
esac
for shot in update_offer.png update_download.png update_replace.png update_failed.png; do
  [ -s "$out/$shot" ] || fail "no screenshot $shot"
done
cmp -s "$work/wapi_files/http/update/control/999/data/quote/part1.dat" "$install/data/quote/part1.dat" ||
  fail "the installed files are not the release's"
grep -q "CurrentVersion=999" "$install/data/update/version.ini" || fail "version.ini was replaced by the failed upgrade"
passed=1
echo "$stage: passed (update_e2e, then offered, downloaded, replaced and restarted through bin/Update; a cut file failed); screenshots $out/update_{offer,download,replace,failed}.png"
