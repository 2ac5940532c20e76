#!/usr/bin/env bash
# Login pages Xvfb stage: tools/login_pages opens the second login window in
# a real window of the virtual display against the simulators
# (scripts/simulators.sh); the window starts with the trading days and the
# banners, and once it logged the end of its start the stage photographs
# the form with the login banner's picture
# (<build>/xvfb/account_pages_form.png), clicks the register link with
# xdotool where the program's ready line puts it, requires the window's
# "account page registerCefWeb shown" line and photographs the register
# page shown in place of the form (account_pages_register.png; without a page
# engine its place names the address it would load). SIGUSR1 closes the
# window; then the home advertisement shows the exit banners' pictures
# (account_pages_advert.png) and a second SIGUSR1 closes it; the program
# must end with 0. Skips, saying why, when the tools are missing or no X
# server can start.
# Screenshots: account_pages_*.png
# Duration: 17 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/tools/login_pages/login_pages"
zip="$debug/bin/VSKARes.zip"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=login-pages-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
if [ ! -x "$bin" ] || [ ! -f "$zip" ]; then
  echo "building login_pages in $debug"
  [ -f "$debug/build.ninja" ] || cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$debug" --target login_pages skin_package
fi

mkdir -p "$out"
rm -f "$out/account_pages_form.png" "$out/account_pages_register.png" "$out/account_pages_advert.png"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d "${TMPDIR:-/tmp}/vska-login-pages.XXXXXX")"
passed=0
trap vska_xvfb_stage_finish EXIT
vska_start_simulators "$root" "$work"
app_out="$work/app.out"
log="$work/client.log"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no page
# shown after the click, 4 no exit after SIGUSR1, 5 no end of the start,
# 6 no advert, 8 a screenshot failed.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" zip="$2" app_out="$3" log="$4" work="$5" out="$6"
  "$bin" "$zip" "$log" "$work" >"$app_out" 2>&1 &
  app=$!
  stop() {
    kill -KILL "$app" 2>/dev/null
    exit "$1"
  }
  wait_for() {  # pattern file tenths
    vska_wait --while alive "$(($3 / 10)).$(($3 % 10))" "a line matching \"$1\" in $2" has_line "$1" "$2"
  }
  rect_re="\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\]"
  shoot() {  # name: the window, once painted
    sleep 0.8
    import -window root -crop "$(( r - l ))x$(( b - t ))+$l+$t" +repage "$out/account_pages_$1.png" || stop 8
  }
  wait_for "login_pages | ready" "$app_out" 150 || stop 2
  wait_for "start sequence done: the login form" "$log" 150 || stop 5
  line="$(grep "login_pages | ready" "$app_out" | head -n 1)"
  read -r l t r b <<<"$(echo "$line" | sed -n "s/.*window$rect_re.*/\1 \2 \3 \4/p")"
  read -r bl bt br bb <<<"$(echo "$line" | sed -n "s/.*goto_register_btn$rect_re.*/\1 \2 \3 \4/p")"
  shoot form
  xdotool mousemove $(( (bl + br) / 2 )) $(( (bt + bb) / 2 ))
  sleep 0.2
  xdotool click 1
  wait_for "account page registerCefWeb shown" "$log" 50 || stop 3
  shoot register
  kill -USR1 "$app"
  wait_for "login_pages | advert window" "$app_out" 150 || stop 6
  line="$(grep "login_pages | advert window" "$app_out" | head -n 1)"
  read -r l t r b <<<"$(echo "$line" | sed -n "s/.*window$rect_re.*/\1 \2 \3 \4/p")"
  shoot advert
  kill -USR1 "$app"
  vska_wait 10 "login_pages to end after the second SIGUSR1" ended || stop 4
  wait "$app"
'

set +e
GDK_BACKEND=x11 NO_AT_BRIDGE=1 VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$zip" "$app_out" "$log" "$work" "$out" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$app_out" ] && tail -n 20 "$app_out"
  [ -f "$log" ] && grep -E "LoginFrame|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no ready line of login_pages" ;;
  3) fail "the register link showed no page" ;;
  4) fail "login_pages did not end after SIGUSR1" ;;
  5) fail "the login window logged no end of its start" ;;
  6) fail "the home advertisement did not show" ;;
  8) fail "a screenshot failed" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for n in form register advert; do
  [ -s "$out/account_pages_$n.png" ] || fail "no screenshot account_pages_$n.png"
done
grep -q "login_pages | closed 2" "$app_out" || fail "the window did not close with 2"
grep -q "\[LoginFrame\] login window shown" "$log" || fail "the login window logged no start"
cmp -s "$out/account_pages_form.png" "$out/account_pages_register.png" &&
  fail "the register link changed nothing on the screen"
# The start asked the trading days, then the banners, in this order.
days="$(vska_wapi_log /IDR_URL_GET_TRADE_DATE_LIST | wc -l)"
[ "$days" -ge 1 ] || fail "the server got no trading-day request"
grep -q "\[HomeAdvertFrame\] advert shown with [1-9]" "$log" || fail "the advert showed no picture"
passed=1
echo "$stage: passed: $out/account_pages_form.png $out/account_pages_register.png $out/account_pages_advert.png"
