#!/usr/bin/env bash
# Account-login Xvfb stage: the real VSKAControl under a virtual X server
# against the simulators, with the QR confirmation left undone
# (VSKA_WAPI_DEMO=0), signs in on the start window's account tab. The
# captcha page is a page of the web-API server on 127.0.0.1 shown by the
# WebKit page engine in the window's web view control (h5web, a
# CCefWebUI); the program fills its address (the current domain
# and the edition's product code) before loading it, and the page's other
# command (user.info) reaches the shared page-command handler. Typed account
# and password alone leave the login button disabled
# (account_login_typed.png); a click on the page's slider sends the captcha
# result, which enables it (account_login_enabled.png). The login signs in,
# the main window comes up and the home advertisement shows the exit
# banners' pictures over it (account_login_advert.png); its close button
# closes it. A click on the navigation bar's 数据 button opens its menu
# with its items (account_login_menu.png); Escape closes it. Then SIGTERM
# and exit 0.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: account_login_*.png
# Duration: 26 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=account-login-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert || exit 0
export VSKA_WAPI_DEMO=0
vska_xvfb_stage_start "$root" "$debug" "$out" "account_login_*.png" account-login

# The captcha page: it tells the program it is there (user.info) and sends
# the captcha result when its slider is clicked.
mkdir -p "$work/wapi_files/http/web"
cat >"$work/wapi_files/http/web/captcha.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>验证</title>
<style>html,body{margin:0;height:100%;background:#1e2228;font:13px sans-serif;color:#bcbfc4}
#slider{display:flex;align-items:center;justify-content:center;height:100%;cursor:pointer;
background:linear-gradient(90deg,#2a3a52 0,#2a3a52 18%,#1e2228 18%)}
#slider.done{background:#1a7f37;color:#fff}</style></head>
<body><div id="slider">按住滑块，拖动到最右边</div>
<script>
function send(text) { window.webkit.messageHandlers.vkbridge.postMessage(text); }
var q = new URLSearchParams(location.search);
send('vk://["user.info",cb_1,{"from":"captcha","domain":"' + q.get('domain') + '"}]');
document.getElementById('slider').addEventListener('click', function () {
  this.className = 'done';
  this.textContent = '验证通过';
  send('vk://["getCaptchaVerifyParam",cb_2,{"captchaVerifyParam":"cv-sim","sceneId":"sc-sim"}]');
});
</script></body></html>
HTML
# The captcha page's address: the server's plain listener, with the
# placeholders the program fills (the domain and the edition's code).
python3 - "$work/install/url_bundle.xml" \
  "http://127.0.0.1:$vska_wapi_port/web/captcha.html?domain=#DOMAINNAME#&amp;pc=\$productCode\$" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_LOGIN_CAPTCHA" value=")[^"]*(")', lambda m: m.group(1) + sys.argv[2] + m.group(2), text)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY
# The exit banners come back: the home advertisement shows after the sign-in.
vska_wapi_route /IDR_URL_GET_EXIT_BANNER GetExitBanner/ok

# Exit codes: 0 done, 2 no ready line, 3 no login window, 5 no filled
# captcha address, 6 the page's command did not reach the shared handler,
# 7 the captcha result did not come, 8 the login button was enabled
# before the captcha or not after it, 9 no sign-in, 10 no advert, 11 no
# 数据 menu, 12 no navigation button rectangle, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  start_app
  wait_line "\[WeChatLoginFrame\] login window shown" 200 || stop 3
  wait_line "\[WeChatLoginFrame\] login page shown" 200 || stop 3
  sleep 0.5
  wid="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1)"
  if [ -n "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$wid")"
  else
    X=460 Y=133
  fi
  # The account tab, the two edits, the captcha row and the login button
  # of the 360 x 534 window.
  xdotool mousemove $((X + 270)) $((Y + 178)) click 1
  wait_line "\[WeChatLoginFrame\] captcha page http://127.0.0.1:[0-9]*/web/captcha.html?domain=127.0.0.1:[0-9]*&pc=5" 50 || stop 5
  wait_line "cmdline:user.info, jsoncode:{\"from\":\"captcha\",\"domain\":\"127.0.0.1:[0-9]*\"}" 150 || stop 6
  xdotool mousemove $((X + 180)) $((Y + 232)) click 1
  sleep 0.3
  xdotool type --delay 40 trader01
  xdotool mousemove $((X + 180)) $((Y + 278)) click 1
  sleep 0.3
  xdotool type --delay 40 secret99
  xdotool mousemove $((X + 250)) $((Y + 470))
  sleep 1
  shoot "$out/account_login_typed.png" >/dev/null
  # The login button is disabled: a click on it signs nobody in.
  xdotool mousemove $((X + 180)) $((Y + 408)) click 1
  sleep 1
  grep -q "\[WeChatLoginFrame\] signed in" "$log" && stop 8
  xdotool mousemove $((X + 157)) $((Y + 326)) click 1
  wait_line "\[WeChatLoginFrame\] captcha done" 100 || stop 7
  xdotool mousemove $((X + 250)) $((Y + 470))
  sleep 1
  shoot "$out/account_login_enabled.png" >/dev/null
  xdotool mousemove $((X + 180)) $((Y + 408)) click 1
  wait_line "\[WeChatLoginFrame\] signed in$" 100 || stop 9
  wait_ready
  wait_line "\[HomeAdvertFrame\] advert shown with [1-9]" 150 || stop 10
  sleep 1
  shoot "$out/account_login_advert.png" >/dev/null
  read -r l t r b <<<"$(last_rect "\[HomeAdvertFrame\] advert shown")"
  [ -n "$b" ] && xdotool mousemove $((r - 16)) $((t + 16)) click 1
  sleep 1
  # The 数据 button of the navigation bar opens its menu.
  wait_line "navigation button\[sjjk_btn\]" 100 || stop 12
  read -r l t r b <<<"$(last_rect "navigation button\[sjjk_btn\]")"
  [ -n "$b" ] || stop 12
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_sjjk.xml opened at" 50 || stop 11
  xdotool mousemove $(((l + r) / 2)) $((b + 40))
  sleep 1
  shoot "$out/account_login_menu.png" >/dev/null
  xdotool key Escape
  sleep 1
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 120 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "WeChatLoginFrame|HomeAdvertFrame|MainFrame|PageCommands|not available|ERROR" \
    "$log" | tail -n 25
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line after the sign-in" ;;
  3) fail "no login window, or its login page did not show" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "the captcha page was not loaded with its domain and product code filled in" ;;
  6) fail "the captcha page's user.info did not reach the shared page-command handler" ;;
  7) fail "a click on the captcha page's slider sent no captcha result" ;;
  8) fail "the login button worked before the captcha was done" ;;
  9) fail "the account login did not sign in" ;;
  10) fail "the home advertisement did not show after the sign-in" ;;
  11) fail "a click on the 数据 button opened no menu" ;;
  12) fail "no screen rectangle of the data menu's button was logged" ;;
  124) fail "the run did not finish within 120 s" ;;
  *) fail "exit code $rc" ;;
esac
grep -q "App::Run | login window result 1" "$log" || fail "the login window did not end with 1"
grep -q "captcha page .*#DOMAINNAME#" "$log" && fail "the captcha page kept its domain placeholder"
# One account login reached the server: the one after the captcha (the
# click on the disabled button sent none).
logins="$(vska_wapi_log /IDR_URL_GET_ACCOUNT_PWD_LOGIN | wc -l)"
[ "$logins" -eq 1 ] || fail "the server got $logins account logins, expected the one after the captcha"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
for n in typed enabled advert menu; do
  [ -s "$out/account_login_$n.png" ] || fail "no screenshot account_login_$n.png"
done
passed=1
echo "$stage: passed: $out/account_login_typed.png $out/account_login_enabled.png" \
  "$out/account_login_advert.png $out/account_login_menu.png"
