#!/usr/bin/env bash
# Login Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh) with the QR confirmation
# left to the stage (VSKA_WAPI_DEMO=0). The login window must show the QR
# code fed by the web-API server while no main window exists
# (<build>/xvfb/login_qr.png), switch to the account tab on a click
# (login_account.png), and, once the stage confirms the code
# (POST /__control/confirm), sign in and make way for the main window
# (login_main.png, whose user area names the signed-in user instead of
# "游客登录"; a click on it opens the personal centre as a web tag, which
# loads it, or says that there is no page engine: login_web_tag.png). A second start with the same data folder signs in with
# the remembered token alone: the exchange answers "waiting" then, and the
# main window still comes up. custom.xml must hold the token sealed, never
# in clear. Each run ends on SIGTERM with the ordered shutdown and exit 0.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: login_*.png
# Duration: 28 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=login-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
export VSKA_WAPI_DEMO=0
vska_xvfb_stage_start "$root" "$debug" "$out" "login_*.png" login
status="$work/login.status"

# Exit codes: 0 done, 2 no ready line, 3 no login window, 5 no QR code
# shown, 6 a main window before the sign-in, 7 no remembered sign-in,
# 8 no personal-centre web tag, 9 no user-name rectangle logged,
# 4 no exit after SIGTERM; 1x the exit code of run x was not 0.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" port="$5"
  control() {
    python3 - "$port" "$1" "$2" <<PY
import sys, urllib.request
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s%s" % (sys.argv[1], sys.argv[2]), data=sys.argv[3].encode(),
    method="POST"), timeout=10).read()
PY
  }
  start_app
  wait_line "\[WeChatLoginFrame\] login window shown" 200 || stop 3
  wait_line "\[WeChatLoginFrame\] QR code shown" 200 || stop 5
  sleep 1
  shoot "$out/login_qr.png" >/dev/null
  grep -q "\[MainFrame\] ready" "$log" && stop 6
  # The window is centred: its account tab head sits at 270,178 inside it.
  wid="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1)"
  if [ -n "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$wid")"
  else
    X=460 Y=133
  fi
  xdotool mousemove $((X + 270)) $((Y + 178))
  sleep 0.2
  xdotool click 1
  sleep 1
  shoot "$out/login_account.png" >/dev/null
  grep -q "\[MainFrame\] ready" "$log" && stop 6
  # The phone confirms the code: the next exchange signs in.
  control /__control/confirm "{}"
  wait_ready
  sleep 2
  shoot "$out/login_main.png" >/dev/null
  # The user name opens the personal centre as a web tag.
  rect="$(sed -n "s/.*\[MainPanel\] user option screen rect\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\]\..*/\1 \2 \3 \4/p" "$log" | tail -n 1)"
  if [ -n "$rect" ]; then
    read -r l t r b <<<"$rect"
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
    sleep 0.2
    xdotool click 1
    wait_line "MainPanelController::ShowWebTagPanel|title:个人中心" 50 || stop 8
    sleep 1
    shoot "$out/login_web_tag.png" >/dev/null
  else
    stop 9
  fi
  # The 服务 button of the title bar opens the branded service menu of the
  # server answer.
  rect="$(sed -n "s/.*navigation button\[pnwf_btn\] text\[[^]]*\] screen rect\[\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)\]\..*/\1 \2 \3 \4/p" "$log" | tail -n 1)"
  [ -n "$rect" ] || stop 13
  read -r l t r b <<<"$rect"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
  sleep 0.2
  xdotool click 1
  wait_line "\[MainPanel\] service menu of \[2\] items" 50 || stop 14
  sleep 1
  shoot "$out/login_service_menu.png" >/dev/null
  xdotool key Escape
  term_app || exit 11
  # The second start: the exchange only waits, the stored token signs in.
  control /__control "{\"route\": \"/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN\", \"fixture\": \"GetAuthTokenExchangeToken/waiting\"}"
  mv "$log" "$log.first"
  start_app
  wait_line "\[WeChatLoginFrame\] signed in (remembered token)" 200 || stop 7
  wait_ready
  term_app || exit 12
  exit 0
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  for f in "$log.first" "$log"; do
    [ -f "$f" ] && { echo "-- $f"; grep -E "WeChatLoginFrame|MainFrame|App::Run|ERROR" "$f" | tail -n 20; }
  done
  exit 1
}

case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line after the sign-in" ;;
  3) fail "no login window" ;;
  5) fail "the login window showed no QR code" ;;
  6) fail "the main window came up before the sign-in" ;;
  7) fail "the second start did not sign in with the remembered token" ;;
  8) fail "a click on the user name opened no personal-centre web tag" ;;
  9) fail "no screen rectangle of the user name was logged" ;;
  13) fail "no screen rectangle of the 服务 button was logged" ;;
  14) fail "the 服务 button opened no service menu of the server's two entries" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  11|12) fail "run ${rc:1} did not exit with code 0" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac

first="$log.first"
grep -q "App::Run | login window result 1" "$first" || fail "the first run's login window did not end with 1"
grep -q "\[WeChatLoginFrame\] signed in$" "$first" || fail "the first run did not sign in by the QR code"
grep -q "\[WeChatLoginFrame\] login page shown" "$first" || fail "the loading page did not give way to the login page"
# The login banner's picture came from the server into the work folder.
[ -s "$VSKA_USER_DATA_DIR/work/login_bk_control.jpg" ] || fail "no login banner picture in the work folder"
for f in "$first" "$log"; do
  msg="$(vska_check_shutdown_order "$f")" || fail "the shutdown lines are missing or out of order: $msg"
done
# The token is kept sealed: custom.xml names the user, never the token.
store="$VSKA_USER_DATA_DIR/work/custom.xml"
grep -q "<pwd>g1:" "$store" || fail "custom.xml holds no sealed token"
grep -q "sim-user-token" "$store" && fail "custom.xml holds the token in clear"
grep -q "sim-user-token" "$first" "$log" && fail "a log holds the token in clear"
# The sign-in reached the main panel: the user area shows the account, and
# the home page was loaded again with the user's token (redacted in the log).
grep -q "\[MainPanel\] login state 5: the user area shows the signed-in account" "$first" ||
  fail "the main panel did not get the sign-in"
grep -q "\[HomePagePanel\] home page .*token=[^&]" "$first" ||
  fail "the home page was not loaded with the user's token"
# The remembered start asked the server for the user's information with it.
infos="$(vska_wapi_log /IDR_URL_GET_USER_INFO | wc -l)"
[ "$infos" -ge 2 ] || fail "the server got $infos user-information request(s), expected one per run"
passed=1
# Without a page engine the web tag says so; with the WebKit engine it
# loads the page (scripts/test.d/6a-web-xvfb.sh shows one).
grep -q -e "\[WebLayoutPanel\] no page engine" \
  -e "web page engine: webkit" "$first" ||
  fail "the web tag neither loaded its page nor said that there is no page engine"
echo "$stage: passed: $out/login_qr.png $out/login_account.png $out/login_main.png $out/login_web_tag.png $out/login_service_menu.png"
