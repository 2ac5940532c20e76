#!/usr/bin/env bash
# Page bridge Xvfb stage. The real VSKAControl, in a network namespace of
# its own (only the loopback device, with a default route on it, so the
# machine counts as on-line), against the simulators: the home page is the
# page bridge's test page (tools/wapi_sim/pages/bridge.html) on the
# web-API server's plain listener, the service domain is 127.0.0.1, and the
# page's report pages come from its HTTPS listener, whose certificate
# config/browser.ini pins for 127.0.0.1; the page holds a frame from
# 127.0.0.2, which must get no token and command nothing.
# xdotool clicks every button of the page; the stage requires the program's
# lines for each command: the single-stock page of 600000, nothing for a
# code given as a number, the PDF's web tag, the common web pop-up (closed
# with its ×),
# the system browser (a recorder stands in for xdg-open) with the page's
# UTF-8 address and no file: address, no expired-token notice for an empty
# parameter and one for "{}" (its question's OK restarts the program
# through the restarter, and the stage ends the new instance; without a
# restarter the second login window shows and is closed), two getToken
# answers in the page, a web tag
# whose address cannot load (the failed layer), and, after the default
# route is taken away, the same tag shown again (the off-line layer).
# No log of the run holds the user's token. Skips, saying why, when the
# tools are missing, no X server can start or no network namespace can be
# made. The pictures go to <build>/xvfb/.
# Screenshots: web_bridge.png web_token.png web_failed.png web_offnet.png
# Duration: 46 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=web-bridge-xvfb

# A network namespace of its own: loopback only, so the stage's ports meet
# no other stage's, and the network can be taken away.
if [ -z "${VSKA_WEB_BRIDGE_NETNS:-}" ]; then
  if ! command -v unshare >/dev/null 2>&1 || ! command -v ip >/dev/null 2>&1 ||
    ! unshare -rn true 2>/dev/null; then
    echo "$stage: SKIPPED: no network namespace can be made (unshare -rn, ip)"
    exit 0
  fi
  exec unshare -rn env VSKA_WEB_BRIDGE_NETNS=1 bash "$0" "$@"
fi
ip link set lo up
ip route add default dev lo

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert || exit 0
if [ ! -f "$debug/bin/webext/libVSKABrowser.so" ] && [ -f "$debug/build.ninja" ]; then
  echo "$stage: building the browser helper"
  cmake --build "$debug" --target VSKABrowser
fi
started=$(date +%s)
rm -f "$out"/web_token.png "$out"/web_failed.png "$out"/web_offnet.png
vska_xvfb_stage_start "$root" "$debug" "$out" "web_bridge.png" web-bridge
other_port="$(awk '/^OTHER /{print $2; exit}' "$work/wapi.out")"
[ -n "$other_port" ] || { echo "$stage: FAILED: the web-API server has no 127.0.0.2 listener"; exit 1; }
for folder in https_a http; do
  mkdir -p "$work/wapi_files/$folder/web"
  cp "$root"/tools/wapi_sim/pages/*.html "$work/wapi_files/$folder/web/"
done
# The home page is the test page on the service domain (the token goes
# only there), the frame's listener its "other" parameter, the HTTPS
# listener of its report pages its "secure" parameter.
python3 - "$work/install/url_bundle.xml" "$vska_wapi_port" "$other_port" "$vska_wapi_tls_port" <<'PY'
import re, socket, sys
path, http, other, tls = sys.argv[1:]
# A port nobody listens on, for the page that cannot load.
probe = socket.socket()
probe.bind(("127.0.0.1", 0))
closed = probe.getsockname()[1]
probe.close()
text = open(path, encoding="utf-8").read()
# Plain HTTP, so that the frame of the other origin (plain HTTP too) is no
# mixed content; the report pages come from the HTTPS listener.
home = ("http://127.0.0.1:%s/web/bridge.html?token=$TOKEN$&amp;productid=$PRODUCTID$"
        "&amp;version=$VERSION$&amp;other=%s&amp;secure=%s&amp;closed=%d" % (http, other, tls, closed))
text = re.sub(r'(<Text id="IDR_URL_HOMEPAGE_URL" value=")[^"]*(")', r"\g<1>%s\g<2>" % home, text)
text = re.sub(r'(<Text id="IDR_URL_SERVICE_DOMAINS" value=")[^"]*(")', r"\g<1>127.0.0.1\g<2>", text)
open(path, "w", encoding="utf-8").write(text)
PY
# The browser trusts the server's own certificate for 127.0.0.1; the page
# engine logs to its run log.
printf '[pinned_certificates]\n127.0.0.1=%s\n' "$work/wapi_cas/A_server.pem" \
  >"$work/install/config/browser.ini"
mkdir -p "$work/local/VSKACef"
printf '[Log]\nseverity=1\n' >"$work/local/VSKACef/cef_config.ini"
runlog="$work/local/VSKACef/main/Runlog/run.log"
# The system browser: a recorder.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod 755 "$work/bin/xdg-open"

# Exit codes: 0 done, 2 no ready line, 3 the home page did not load, 10+i
# the click on button i left out its line, 30 a code given as a number
# opened a page, 31 the empty expired-token parameter counted, 32 a file:
# address reached the browser, 33 the frame of 127.0.0.2 got the token or
# commanded, 34 the tag that cannot load showed no failed layer, 35 the
# off-line layer did not show, 36 no code tables, 24 the notice box did
# not close, 25 the second login window did not show or close, 26 no end
# for the restart, 27 no new instance from the restarter, 4 no exit
# after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4" runlog="$5"
  export PATH="$work/bin:$PATH"
  start_app
  wait_ready
  wait_line "\[HomePagePanel\] page loaded, screen rect\[" 200 || stop 3
  read -r l t r b <<<"$(last_rect "\[HomePagePanel\] page loaded, screen rect\[")"
  [ -n "$b" ] || stop 3
  count() { grep -c "$1" "$2" 2>/dev/null || true; }
  # Button i of a page at (x, y): five a row, 168 x 34, 10 apart, below
  # the heading.
  at() {
    local c=$(($1 % 5)) row=$(($1 / 5))
    xdotool mousemove $(($2 + 24 + 178 * c + 84)) $(($3 + 60 + 44 * row + 17)) click 1
    sleep 0.4
  }
  click() { at "$1" "$l" "$t"; }
  home() { xdotool mousemove 40 106 click 1; sleep 0.8; }
  # Waits with a deadline of <s> seconds: a line of the run log of the engine
  # (wait_run_line <re> <s>) or <n> of them (wait_run_lines <re> <n> <s>);
  # opened <re>: the browser recorder has a line matching <re>.
  run_line() { grep -q "$1" "$runlog" 2>/dev/null; }
  wait_run_line() { vska_wait --while alive "$2" "a line matching \"$1\" in $runlog" run_line "$1"; }
  run_lines() { [ "$(count "$1" "$runlog")" -ge "$2" ]; }
  wait_run_lines() {
    vska_wait --while alive "$3" "$2 lines matching \"$1\" in $runlog" run_lines "$1" "$2"
  }
  opened() { grep -q "$1" "$work/opened.txt" 2>/dev/null; }
  # The program message boxes: ok_box <n> waits for the box after the <n>
  # shown before and clicks its OK button.
  box_line="\[CMsgBoxWnd\]\[ShowMessageBox\].* btn_ok\["
  boxes() { count "$box_line" "$log"; }
  more_boxes() { [ "$(boxes)" -gt "$1" ]; }
  ok_box() {
    local ol ot or ob
    vska_wait --while alive 5 "message box $(($1 + 1)) in $log" more_boxes "$1" || return 1
    read -r ol ot or ob <<<"$(grep "$box_line" "$log" | tail -n 1 |
      sed -n "s/.* btn_ok\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\].*/\1 \2 \3 \4/p")"
    [ -n "$ob" ] || return 1
    sleep 0.5
    xdotool mousemove $(((ol + or) / 2)) $(((ot + ob) / 2)) click 1
    sleep 0.5
  }
  bridge_loads() {
    wait_run_lines "load finished: http://127.0.0.1:[0-9]*/web/bridge.html (200)" "$1" 20
  }
  # The frame of the other origin has asked for the token and commanded.
  wait_line "getToken refused for the frame http://127.0.0.2:" 100 || stop 33
  wait_line "page command \[open.stock\] refused: the frame http://127.0.0.2:" 50 || stop 33
  sleep 1
  shoot "$out/web_bridge.png" >/dev/null
  click 4
  vska_wait 10 "the browser recorder to get the report address" \
    opened "^https://127.0.0.1:[0-9]*/web/report.html?浏览器=1$" || stop 14
  click 5
  wait_line "OpenInBrowser | refused address\[file:///etc/passwd\]" 50 || stop 15
  grep -q "file:" "$work/opened.txt" && stop 32
  click 6
  sleep 1
  grep -q "DataWapi::TokenExpiredEmit" "$log" && stop 31
  click 7
  wait_run_lines "getToken [0-9]* from http://127.0.0.1:[0-9]*/web/bridge.html: answered" 2 10 ||
    stop 17
  sleep 1
  shoot "$out/web_token.png" >/dev/null
  # The pop-up answers "open.pdf": the report opens as a web tag, over
  # HTTPS with the pinned certificate.
  click 11
  wait_line "PopWebFrame::ShowWebPopWindow|title:网页桥接测试（弹窗）" 50 || stop 20
  bridge_loads 2 || stop 20
  pop="$(xdotool search --name "网页桥接测试（弹窗）" | head -n 1)"
  [ -n "$pop" ] || stop 20
  eval "$(xdotool getwindowgeometry --shell "$pop")"
  sleep 1
  at 2 $((X + 1)) $((Y + 37))
  wait_line "MainPanel::ShowWebTagPanel, webtype\[7\], title\[浦发银行 年度报告\]" 50 || stop 12
  wait_run_line "load finished: https://127.0.0.1:[0-9]*/web/report.html (200)" 20 || stop 21
  # The data files come in about now and the window stores the whole
  # market code tables: the clicks below wait until it has, so that none
  # lands while it is busy and before the page it is meant for shows again.
  wait_line "\[GlobalDataMgr::OnFilesDownloaded\] announce renewed code tables" 300 || stop 36
  sleep 0.5
  # The pop-up goes with its close button (without a window manager it
  # does not minimise).
  xdotool mousemove $((X + WIDTH - 18)) $((Y + 18)) click 1
  sleep 0.5
  home
  # A web tag answers "popup.webwnd": the common web pop-up shows the
  # address, and its × hides it again.
  click 10
  wait_line "MainPanelController::ShowWebTagPanel|title:网页桥接测试（标签）" 50 || stop 22
  bridge_loads 3 || stop 22
  sleep 1
  click 3
  wait_line "\[CommonPopWebFrm\] shown, screen rect" 50 || stop 13
  read -r cl ct cr cb <<<"$(grep "\[CommonPopWebFrm\] shown, screen rect" "$log" | tail -n 1 |
    sed -n "s/.*screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "$cb" ] || stop 24
  sleep 1
  xdotool mousemove $((cr - 18)) $((ct + 18)) click 1
  sleep 0.5
  # In the same tag, an address that cannot load: the failed layer.
  click 8
  wait_line "MainPanelController::ShowWebTagPanel|title:不可达页面" 50 || stop 18
  failed="load failed: http://127.0.0.1:[0-9]*/unreachable.html"
  wait_run_line "$failed" 10 || stop 34
  sleep 1
  shoot "$out/web_failed.png" >/dev/null
  # The network goes: the tag shown again reloads and finds it gone.
  ip route del default
  sleep 1
  home
  failures=$(count "$failed" "$runlog")
  click 8
  wait_run_lines "$failed" $((failures + 1)) 10 || stop 35
  sleep 1
  shoot "$out/web_offnet.png" >/dev/null
  ip route add default dev lo
  home
  # The securities are known once the code tables are in (they come while
  # the clicks above run).
  wait_line "announce renewed code tables" 300 || stop 36
  click 0
  wait_line "MainPanel::ShowSingleStock setcode\[1\], code\[600000\]\." 50 || stop 10
  home
  before=$(count "MainPanel::ShowSingleStock" "$log")
  click 1
  sleep 1
  [ "$(count "MainPanel::ShowSingleStock" "$log")" = "$before" ] || stop 30
  home
  # Last: the expired sign-in, which asks to sign in again.
  shown=$(boxes)
  click 9
  wait_line "DataWapi::TokenExpiredEmit | token expired\." 50 || stop 19
  # The main window asks to sign in again; its OK restarts the program
  # through the restarter bin/Revive: the old process ends and the restarter
  # starts the program again ("-proname=Revive.exe", no cache cleared),
  # which the stage ends by its id. Without a restarter the second login
  # window asks instead; its close button leaves the program running,
  # signed out.
  ok_box "$shown" || stop 23
  vska_wait 5 "the restart or its failure in $log" \
    has_line "the restarter could not be started\|\[MainFrame\] restarting" || stop 23
  if has_line "\[MainFrame\] restarting"; then
    vska_wait 20 "the program to end for its restart" ended || stop 26
    wait "$app"
    again() {
      local p
      for p in $(pgrep -f -- "-proname=Revive.exe -clearcefcache=0 -cleardatacahce=0" || true); do
        if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$bin" ]; then
          new="$p"
          return 0
        fi
      done
      return 1
    }
    new=""
    vska_wait 10 "the program started again by the restarter" again || exit 27
    kill -TERM "$new"
    gone() { ! kill -0 "$new" 2>/dev/null; }
    vska_wait 10 "the restarted program to end after SIGTERM" gone || { kill -KILL "$new"; exit 4; }
    exit 0
  fi
  wait_line "\[LoginFrame\] login window shown" 50 || stop 25
  login="$(xdotool search --name "^登录$" | head -n 1)"
  [ -n "$login" ] || stop 25
  eval "$(xdotool getwindowgeometry --shell "$login")"
  sleep 1
  xdotool mousemove $((X + WIDTH - 21)) $((Y + 20)) click 1
  wait_line "\[MainFrame\] second login window result 2" 50 || stop 25
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 120 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" "$runlog" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "HomePagePanel|CBrowserClient|CJsDialogHandlerBase|WebKitPage|ERROR" "$log" | tail -n 20
  [ -f "$runlog" ] && tail -n 10 "$runlog"
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the home page (the page bridge's test page) did not load" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  10) fail "open.stock did not open the single-stock page of 600000" ;;
  12) fail "open.pdf opened no web tag with its UTF-8 title" ;;
  13) fail "popup.webwnd showed no common web pop-up" ;;
  14) fail "open_browser did not start the browser with the page's address" ;;
  15) fail "open_browser did not refuse the file: address" ;;
  17) fail "the page's two getToken calls were not both answered" ;;
  18) fail "open.web opened no web tag for the address that cannot load" ;;
  19) fail "tokenExpired with {} did not report the expired sign-in" ;;
  20) fail "open.web did not show the page in the pop-up web window" ;;
  21) fail "the report did not load over HTTPS with the pinned certificate" ;;
  22) fail "open.web did not show the page in a web tag" ;;
  23) fail "the expired sign-in's question did not close with its OK" ;;
  24) fail "the common web pop-up logged no placement" ;;
  25) fail "the second login window did not show or did not close with its close button" ;;
  26) fail "the program did not end within 20 s of its restart" ;;
  27) fail "the restarter did not start the program again within 10 s" ;;
  30) fail "open.stock with the code as a number opened a page" ;;
  31) fail "tokenExpired with an empty parameter reported the expired sign-in" ;;
  32) fail "a file: address reached the system browser" ;;
  33) fail "the frame of 127.0.0.2 was not refused its token and its command" ;;
  34) fail "the address that cannot load did not fail" ;;
  35) fail "off-line, the reload of the tag did not fail" ;;
  36) fail "the code tables did not come in" ;;
  124) fail "the run did not finish within 120 s" ;;
  *) fail "exit code $rc" ;;
esac
# No log of the run holds the user's token.
token="sim-user-token"
if grep -rlF "$token" "$work/user/logs" "$work/local/VSKACef" 2>/dev/null | grep -q .; then
  fail "a log holds the user's token: $(grep -rlF "$token" "$work/user/logs" "$work/local/VSKACef")"
fi
grep -q "ShowSingleStock setcode\[1\], code\[600004\]" "$log" && fail "the frame of 127.0.0.2 opened a stock"
for shot in web_bridge web_token web_failed web_offnet; do
  [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
done
passed=1
echo "$stage: passed in $(($(date +%s) - started)) s: $out/web_bridge.png $out/web_token.png" \
  "$out/web_failed.png $out/web_offnet.png"
