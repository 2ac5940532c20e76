#!/usr/bin/env bash
# Keyboard wizard Xvfb stage: runs the real VSKAControl under a virtual X
# server against the simulators (scripts/simulators.sh). The home page is a
# page the web-API simulator serves on 127.0.0.1 that asks for the keyboard
# (an autofocus field, window.focus() and focus() on load and after it);
# once it shows over the home panel, "6" is typed with the pointer over the
# page, without a click into it: the key must still reach the main window,
# whose wizard window must appear (<build>/xvfb/kbsearch_6.png shows it over
# the page); then it clicks the first security row
# (Enter reaches the wizard only through a window manager's focus, which
# Xvfb has not; the headless tests press it), waits for the main panel's
# "[MainPanel] detail switch" line and writes kbsearch_open.png.
# Then it sends SIGTERM and requires the ordered shutdown and exit code 0.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: kbsearch_*.png
# Duration: 29 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=keyboard-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "kbsearch_*.png" kbsearch
status="$work/kb.status"
# The hosted home page: it asks for the keyboard as greedily as a page can.
mkdir -p "$work/wapi_files/http/web"
cat >"$work/wapi_files/http/web/home.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>首页</title>
<style>body{margin:0;background:#e8f1f4;color:#222;font:18px sans-serif}
input{margin:20px 28px;width:360px;height:36px;font:18px sans-serif}</style></head>
<body><input id="q" autofocus placeholder="输入股票代码、名称或拼音">
<script>
const q = document.getElementById('q');
window.focus();
q.focus();
setTimeout(() => { window.focus(); q.focus(); }, 500);
</script></body></html>
HTML
python3 - "$work/install/url_bundle.xml" "http://127.0.0.1:$vska_wapi_port/web/home.html" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_HOMEPAGE_URL" value=")[^"?]*', r"\g<1>%s" % sys.argv[2], text)
open(sys.argv[1], "w", encoding="utf-8").write(text)
PY

# Exit codes: 0 done, 2 no ready line, 3 no painted window, 7 the home
# page did not show, 5 no wizard window after typing, 6 no detail switch
# after the click on a row, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  wait_ready
  painted() {
    import -window root "$work/start.png" 2>/dev/null &&
      [ "$(identify -format %k "$work/start.png" 2>/dev/null || echo 0)" -gt 16 ]
  }
  vska_wait 25 "a painted main window on the screen" painted || stop 3
  # The code tables are renewed after the first init; the index is built
  # again then.
  wait_line "announce renewed code tables" 100
  # The index is built again without a line of its own: a while for it.
  sleep 2
  # The home page paints over the panel (its background at the panel
  # centre), and has asked for the keyboard by then.
  home_shown() {
    import -window root "$work/home.png" 2>/dev/null &&
      [ "$(convert "$work/home.png" -format "%[hex:p{640,450}]" info: 2>/dev/null | cut -c1-6)" = "E8F1F4" ]
  }
  vska_wait 40 "the hosted home page over the home panel (E8F1F4 at 640,450)" home_shown || { echo "the hosted home page did not show over the home panel" >"$status"; stop 7; }
  sleep 1
  # No window manager gives the focus: the keys go to the window under the
  # pointer, here the main window with its page. There is no click: one
  # into the page would give the page the keyboard, and one on the
  # area of the main window itself takes the keyboard back from any page.
  main="$(xdotool search --onlyvisible --name . 2>/dev/null | head -n 1)"
  [ -n "$main" ] && xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove 640 450
  sleep 0.5
  xdotool type --delay 50 6
  wizard() { xdotool search --onlyvisible --name keyboard_search_frame >/dev/null 2>&1; }
  vska_wait 5 "a visible keyboard_search_frame window after typing 6" wizard
  wiz="$(xdotool search --onlyvisible --name keyboard_search_frame 2>/dev/null | head -n 1)"
  [ -n "$wiz" ] || { echo "no visible keyboard_search_frame window after typing 6" >"$status"; stop 5; }
  sleep 1
  import -window root "$out/kbsearch_6.png" 2>/dev/null
  # A click on the fifth row (the first four are function rows): the
  # detail page of that security opens.
  eval "$(xdotool getwindowgeometry --shell "$wiz")"
  xdotool mousemove $((X + 60)) $((Y + 57 + 24 * 4 + 12))
  sleep 0.3
  import -window root "$work/hover.png" 2>/dev/null
  xdotool click 1
  wait_line "\[MainPanel\] detail switch" 50 ||
    { echo "no \"[MainPanel] detail switch\" line after Enter" >"$status"; stop 6; }
  sleep 1
  import -window root "$out/kbsearch_open.png" 2>/dev/null

  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 60 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|MainPanel|KeyboardSearch|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }

case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the screenshot shows no painted window" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5|6|7) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 60 s" ;;
  *) fail "exit code $rc" ;;
esac

msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/kbsearch_6.png $out/kbsearch_open.png"
grep -m1 "\[MainPanel\] detail switch" "$log" | sed 's/^/  /'
