#!/usr/bin/env bash
# Usage events Xvfb stage: the real VSKAControl against the simulators. The
# main panel reports the program going online at once: the web-API
# simulator's /__log must hold that event (POST
# /IDR_URL_BURIED_POINT_ADD_LOG, "eventCode" "online"). A click on 龙虎榜
# shows the dragon-tiger page, a tracked page; after more than 10 s there a
# click on 首页 ends its use, and the use event must follow ("eventCode"
# "use", "pageName" "龙虎席位", "timeCost" at least 10000). Both bodies must
# be JSON with the signed-in user's token and the edition's check number
# ("checkcode"), and that token must not appear in client.log.
# Screenshot: <build>/xvfb/usage_lhb.png (the page whose use is reported).
# Then SIGTERM and the ordered shutdown. Skips, saying why, when the tools
# are missing or no X server can start. About 30 s.
# Screenshots: usage_*.png
# Duration: 25 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=usage-events-xvfb
route=/IDR_URL_BURIED_POINT_ADD_LOG

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "usage_*.png" usage-events
events="$work/events.json"

# The usage events the web-API simulator received, as a JSON list of their
# bodies (each parsed, or {"unparsed": text}).
cat >"$work/events.py" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
out = []
for entry in log:
    if entry["path"] != sys.argv[2] or entry["method"] != "POST":
        continue
    try:
        out.append(json.loads(entry["body"]))
    except ValueError:
        out.append({"unparsed": entry["body"]})
print(json.dumps(out, ensure_ascii=False))
PY

# Exit codes: 0 done, 2 no ready line, 5 no online event, 6 no 龙虎榜 or 首页
# button, 7 no switch to the dragon-tiger page, 8 no use event after the
# page was left, 11 a screenshot failed, 4 no exit after SIGTERM; otherwise
# the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4" port="$5" route="$6"
  # true when an event with "eventCode" $1 arrived.
  has_event() {
    python3 "$work/events.py" "$port" "$route" >"$work/events.json" 2>/dev/null &&
      python3 -c "import json,sys; sys.exit(0 if any(e.get(\"eventInfo\",{}).get(\"eventCode\")==sys.argv[2] for e in json.load(open(sys.argv[1]))) else 1)" "$work/events.json" "$1"
  }
  # waits up to $2 seconds for an event with "eventCode" $1.
  wait_event() {
    vska_wait --while alive "$2" "a \"$1\" event in the web-API simulator log" has_event "$1"
  }
  start_app
  wait_ready
  wait_event online 10 || stop 5
  wait_line "\[MainPanel\] navigation button\[nav_lhb_btn\] text\[[^]]*\] screen rect" 50 || stop 6
  read -r ll lt lr lb <<<"$(last_rect "\[MainPanel\] navigation button\[nav_lhb_btn\]")"
  read -r hl ht hr hb <<<"$(last_rect "\[MainPanel\] navigation button\[home_btn\]")"
  [ -n "$lb" ] && [ -n "$hb" ] || stop 6
  sleep 0.5
  xdotool mousemove $(( (ll + lr) / 2 )) $(( (lt + lb) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[navigatetab_pagetag\] 切换导航，type\[43\]\." 50 || stop 7
  sleep 1
  shoot "$out/usage_lhb.png" >/dev/null || stop 11
  # The use to report: more than 10 s on the page in all (a dwell the
  # program measures, not a wait for something), then away from it.
  sleep 9.6
  xdotool mousemove $(( (hl + hr) / 2 )) $(( (ht + hb) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_event use 10 || stop 8
  term_app
  exit $?
'

started=$(date +%s)
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" "$vska_wapi_port" "$route" \
  4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|BuriedPoint|navigatetab|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "the web-API simulator received no online event" ;;
  6) fail "no 龙虎榜 or 首页 button position in client.log" ;;
  7) fail "a click on 龙虎榜 showed no dragon-tiger page" ;;
  8) fail "no use event after the dragon-tiger page was left" ;;
  11) fail "the screenshot failed" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
[ -s "$out/usage_lhb.png" ] || fail "no screenshot usage_lhb.png"
python3 "$work/events.py" "$vska_wapi_port" "$route" >"$events" || fail "no request log"
code="$(sed -n 's/.*kEditionCode = \([0-9]*\);.*/\1/p' "$root/edition/edition_control.cc")"
msg="$(python3 - "$events" "$code" "$log" <<'PY'
import json, sys
events = json.load(open(sys.argv[1]))
code = sys.argv[2]
log = open(sys.argv[3], encoding="utf-8", errors="replace").read()
def fail(text):
    print(text)
    sys.exit(1)
for e in events:
    if "unparsed" in e:
        fail("an event body is no JSON: %r" % e["unparsed"][:200])
online = [e for e in events if e.get("eventInfo", {}).get("eventCode") == "online"]
uses = [e for e in events if e.get("eventInfo", {}).get("eventCode") == "use"]
if not online or not uses:
    fail("%d online and %d use events" % (len(online), len(uses)))
use = uses[-1]
info = use["eventInfo"]
if info.get("pageName") != "龙虎席位" or info.get("moduleCode") != "function":
    fail("the use event names %r of %r" % (info.get("pageName"), info.get("moduleCode")))
if int(info.get("timeCost", "0")) < 10000:
    fail("the use lasted %s ms" % info.get("timeCost"))
for e in online + uses:
    app = e.get("appInfo", {})
    if app.get("checkcode") != code or app.get("productType") != "vska_pc":
        fail("appInfo %r, not the edition's check number %s" % (app, code))
    if not isinstance(e.get("userId"), int):
        fail("userId %r is no number" % e.get("userId"))
    token = e.get("centralToken", "")
    if not token:
        fail("an event without the signed-in user's token")
    if token in log:
        fail("the user's token appears in client.log")
print("online %s, use %s ms on %s, checkcode %s" %
      (online[0]["eventInfo"].get("startTime"), info.get("timeCost"), info.get("pageName"), code))
PY
)" || fail "$msg"
msg_shutdown="$(vska_check_shutdown_order "$log")" ||
  fail "the shutdown lines are missing or out of order: $msg_shutdown"
passed=1
echo "$stage: passed ($msg) in $(( $(date +%s) - started )) s; screenshot $out/usage_lhb.png"
