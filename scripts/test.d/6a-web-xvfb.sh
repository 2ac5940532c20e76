#!/usr/bin/env bash
# Web page engine Xvfb stage. First the engine's own tests with real pages
# (webview_webkit_xvfb_tests: a page served on 127.0.0.1 runs a script and
# sends page commands back, a page of another origin is refused; the web
# view control over real pages: getToken for the service frames only, a
# foreign frame's command refused, 404, a refused port, off-line, an
# unpinned certificate, a killed page process and its retry; picture:
# <build>/xvfb/web_engine_page.png). Then the real VSKAControl against the
# simulators: the personal centre's address is a page the web-API simulator
# serves on 127.0.0.1; a click on the user option opens it as a web tag of
# the main panel, the page shows over the panel and sends the page command
# "user.info", whose line the panel logs; a click on the home tag hides the
# page with its panel. Screenshots: <build>/xvfb/web_tag_page.png,
# web_tag_home.png. Then SIGTERM and exit code 0. Skips, saying
# why, when the tools are missing or no X server can start.
# Screenshots: web_engine_page.png web_tag_*.png
# Duration: 36 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
tests="$debug/platform/webview/webkit/webview_webkit_xvfb_tests"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=web-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
if [ ! -x "$tests" ]; then
  echo "$stage: building webview_webkit_xvfb_tests"
  cmake --build "$debug" --target webview_webkit_xvfb_tests
fi
mkdir -p "$out"
rm -f "$out"/web_engine_page.png
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_WEBKIT_XVFB=1 VSKA_WEBKIT_SHOT="$out/web_engine_page.png" \
  timeout 120 "$root/scripts/xvfb_run" -s "-screen 0 800x600x24" "$tests" >"$out/web_engine_tests.log" 2>&1
rc=$?
set -e
if [ "$rc" -ne 0 ] || ! grep -q "\[  PASSED  \] 11 tests" "$out/web_engine_tests.log"; then
  echo "$stage: FAILED: the page engine's tests (exit $rc):"
  # The failures first (the engine's dated log lines would hide them), then the end.
  grep -v "^\[20" "$out/web_engine_tests.log" | grep -A12 "Failure" | head -n 60 || true
  tail -n 30 "$out/web_engine_tests.log"
  exit 1
fi

vska_xvfb_stage_start "$root" "$debug" "$out" "web_tag_*.png" web
# The hosted page: it says what it is and sends one page command.
mkdir -p "$work/wapi_files/http/web"
cat >"$work/wapi_files/http/web/personal.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>个人中心</title>
<style>body{margin:0;background:#f4f1e8;color:#222;font:18px sans-serif}
h1{margin:0;padding:20px 28px;background:#c8372d;color:#fff;font-size:26px}
p{margin:18px 28px}#sent{color:#1a7f37;font-weight:bold}</style></head>
<body><h1>个人中心 · 网页标签</h1>
<p>本页由 127.0.0.1 上的网页接口模拟器提供，由 WebKit 页面引擎显示。</p>
<p id="sent">正在发送页面命令 user.info…</p>
<script>
window.webkit.messageHandlers.vkbridge.postMessage('vk://["user.info",cb_1,{"from":"personal centre"}]');
document.getElementById('sent').textContent = '页面命令 user.info 已发送';
</script></body></html>
HTML
python3 - "$work/install/url_bundle.xml" "http://127.0.0.1:$vska_wapi_port/web/personal.html" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_PERSONER_CENTER" value=")[^"]*(")', r"\g<1>%s\g<2>" % sys.argv[2], text)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY

# Exit codes: 0 done, 2 no ready line, 5 no user option position, 6 no web
# tag opened, 7 no page command line, 8 the page did not show, 9 the page
# did not hide on a switch to the home tag, 4 no exit
# after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4"
  start_app
  wait_ready
  wait_line "\[MainPanel\] user option screen rect\[" 100 || stop 5
  read -r l t r b <<<"$(last_rect "\[MainPanel\] user option screen rect\[")"
  [ -n "$b" ] || stop 5
  sleep 1
  before="$(shoot "$out/web_tag_before.png")"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
  xdotool mousemove 640 790
  wait_line "ShowWebTagPanel|title:个人中心" 100 || stop 6
  wait_line "\[WebLayoutPanel\] page command\[user.info\]" 150 || stop 7
  # The page paints over the panel: the screen changes from the page before.
  screen_changed() {
    local now
    now="$(shoot "$out/web_tag_page.png")" && [ "$now" != "$before" ]
  }
  vska_wait 20 "the page painted over the panel (a changed screen)" screen_changed || stop 8
  sleep 1
  shoot "$out/web_tag_page.png" >/dev/null
  rm -f "$out/web_tag_before.png"
  page_px() { convert "$1" -format "%[hex:p{640,400}]" info: 2>/dev/null | cut -c1-6; }
  [ "$(page_px "$out/web_tag_page.png")" = "F4F1E8" ] || stop 8
  # Back to the home tag: the page hides with its panel.
  xdotool mousemove 40 106 click 1
  xdotool mousemove 640 790
  page_hidden() {
    shoot "$out/web_tag_home.png" >/dev/null && [ "$(page_px "$out/web_tag_home.png")" != "F4F1E8" ]
  }
  vska_wait 20 "the page hidden after the switch to the home tag" page_hidden || stop 9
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
  [ -f "$log" ] && grep -E "MainFrame|WebLayoutPanel|page engine|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "no user option position in client.log" ;;
  6) fail "the click on the user option opened no web tag" ;;
  7) fail "the hosted page's command user.info did not reach the panel" ;;
  8) fail "the page did not show over the web tag" ;;
  9) fail "the page stayed on the screen after a switch to the home tag" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
passed=1
echo "$stage: passed: $out/web_engine_page.png $out/web_tag_page.png $out/web_tag_home.png"
