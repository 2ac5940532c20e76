#!/usr/bin/env bash
# Holder pools Xvfb stage: runs the real VSKAControl twice under a virtual
# X server of its own against the simulators (scripts/simulators.sh), the
# web-API server giving two executive trade dates (the weekday before today
# and today) and serving their dated files on the file CDN
# (tools/fixtures/make_holder_files.py). First run: 平台 ("kestrixpt_btn")
# → "menu_kestrixpt_ggjy" opens the executive-trade container on its
# monitor pool of today (hp1_exec_monitor.png); "op_long_term" and
# "btn_pre_day" step term and date (hp1_exec_pre_day.png); the increase
# pool "option_add_position_pool" (hp1_exec_add.png); then 平台 →
# "menu_kestrixpt_wzjy" shows the foreign-capital container
# (hp1_foreign.png). The data files of both dates came down once. Second
# run, on the same user folder: the monitor pool shows today's stocks again
# (hp1_exec_again.png) having asked only the time list, no data file; and
# 工具 → "menu_zzgj_smdt" shows the private-fund container (hp1_sm.png).
# The web-API server's request log must hold the "ggjy" stay report. Each
# run ends with SIGTERM, the second with the ordered shutdown. Skips, saying
# why, when the tools are missing or no X server can start.
# Screenshots: hp1_*.png
# Duration: 48 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=holder-pools-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify curl || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "hp1_*.png" hp1
status="$work/hp1.status"

# The executive trade dates: the weekday before today and today, each with
# its dated files on the file CDN.
read -r past today <<<"$(python3 - <<'PY'
import datetime
day = datetime.date.today()
past = day - datetime.timedelta(days=1)
while past.weekday() >= 5:
    past -= datetime.timedelta(days=1)
print(past.strftime("%Y%m%d"), day.strftime("%Y%m%d"))
PY
)"
seed=8  # The day before has other changes than today (seed 7).
for date in "$past" "$today"; do
  python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$date" \
    --count 40 --families exec_short,exec_long,exec_incr,exec_decr --seed "$seed" >/dev/null
  seed=7
done
# The foreign institutions of the four periods (外资机构榜).
python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$today" \
  --count 40 --families foreign_hero --seed 11 >/dev/null
python3 - "$vska_wapi_port" "$past" "$today" <<'PY'
import json, sys, urllib.request
port, past, today = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def control(order):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % port, data=json.dumps(order).encode(), method="POST"),
        timeout=10).read()
control({"route": "/IDR_URL_GET_EXEC_DATE_LIST",
         "inline": {"body": {"status": 1, "message": "ok", "data": [past, today]}}})
control({"route": "/IDR_URL_GET_LIKE_LIST", "inline": {"body": {"status": 1, "data": []}}})
PY
for id in EXEC_FILES FOREIGN_TIME_FILES FOREIGN_FILES SM_TIME_FILES SM_FILES; do
  sed -i "s|\(<Text id=\"IDR_URL_GET_$id\" value=\"\)https://cdn.svc.vska.test|\1http://127.0.0.1:$vska_wapi_port|" \
    "$work/install/url_bundle.xml"
done
sed -i "s|\(<Text id=\"IDR_URL_FILE_CDN_DOMAIN_NAME\" value=\"\)[^\"]*|\1127.0.0.1:$vska_wapi_port|" \
  "$work/install/url_bundle.xml"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no
# 平台 or 工具 menu, 5 a container or pool did not show, 7 the second run
# fetched a data file again, 4 no exit after SIGTERM; otherwise the
# program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" past="$6" today="$7" port="$8"
  mark=0
  since() { tail -n "+$((mark + 1))" "$log" | grep -q "$1"; }
  wait_since() { vska_wait --while alive "$2" "a line matching \"$1\" in $log" since "$1"; }
  # The "left top right bottom" of control |2| in the last line of |1|.
  rect_of() {
    tail -n "+$((mark + 1))" "$log" | grep "$1" | tail -n 1 |
      sed -n "s/.* $2\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  click_of() {
    local l t r b
    read -r l t r b <<<"$(rect_of "$1" "$2")"
    [ -n "$b" ] || { echo "no position of $2 in client.log" >"$status"; stop 5; }
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
  }
  # Opens item |3| of the navigation menu of button |1| (layout |2|).
  nav_item() {
    local l t r b mx my
    read -r l t r b <<<"$(tail -n "+$((mark + 1))" "$log" | grep "navigation button\[$1\]" | tail -n 1 |
      sed -n "s/.*screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
    [ -n "$b" ] || { echo "no position of $1 in client.log" >"$status"; stop 3; }
    menu_re="menu menu_layout/$2 opened at"
    opened="$(grep -c "$menu_re" "$log" || true)"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    menu_up() { [ "$(grep -c "$menu_re" "$log" || true)" -gt "$opened" ]; }
    vska_wait --while alive 5 "the menu $2" menu_up ||
      { echo "a click on $1 opened no menu" >"$status"; stop 3; }
    read -r mx my <<<"$(grep "menu menu_layout/$2 opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + $3 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
  }
  # The data files (.gz) the file CDN served so far.
  gz_count() {
    curl -s "http://127.0.0.1:$port/__log" |
      python3 -c "import json,sys; print(sum(1 for e in json.load(sys.stdin) if e.get(\"path\",\"\").startswith(\"/manage/\") and e[\"path\"].endswith(\".gz\")))"
  }
  time_list_count() {
    curl -s "http://127.0.0.1:$port/__log" |
      python3 -c "import json,sys; print(sum(1 for e in json.load(sys.stdin) if e.get(\"path\",\"\").endswith(\"/Top_Manage_Trade_Date.xml\")))"
  }
  mon=MarketHuShenToolExecMonitorPoolPanel
  open_execs() {
    wait_since "navigation button\[kestrixpt_btn\]" 5
    # The pools keep the stocks of the code table: it is there first
    # (renewed by the first run, kept in the user folder for the second).
    codes_ready() { since "announce renewed code tables" || since "no file need download"; }
    vska_wait --while alive 30 "the code tables" codes_ready ||
      { echo "the quote server gave no code table" >"$status"; stop 5; }
    sleep 1
    nav_item kestrixpt_btn menu_nav_kestrixpt.xml 4
    wait_since "\[MarketHushenToolExecsPanel\] pool\[0\] shown" 10 ||
      { echo "平台 → 高管交易 showed no monitor pool" >"$status"; stop 5; }
    wait_since "\[$mon\] date\[$today\] term\[0\] day type\[7\] rows\[[1-9]" 15 ||
      { echo "the monitor pool showed no stock of $today" >"$status"; stop 5; }
  }

  start_app
  wait_ready
  open_execs
  sleep 1.5
  shoot "$out/hp1_exec_monitor.png" >/dev/null
  click_of "\[$mon\] screen rects:" op_long_term
  wait_since "\[$mon\] date\[$today\] term\[1\] day type\[7\] rows\[[1-9]" 10 ||
    { echo "the long term showed no stock" >"$status"; stop 5; }
  click_of "\[$mon\] screen rects:" btn_pre_day
  wait_since "\[$mon\] date\[$past\] term\[1\] day type\[7\] rows\[[1-9]" 10 ||
    { echo "前一日 showed no stock of $past" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hp1_exec_pre_day.png" >/dev/null
  click_of "\[MarketHushenToolExecsPanel\] option screen rects:" option_add_position_pool
  wait_since "\[MarketHuShenToolExecAddPositionPanel\] date\[$today\] term\[0\] day type\[7\] rows\[[1-9]" 15 ||
    { echo "the increase pool showed no stock" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/hp1_exec_add.png" >/dev/null
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 5
  wait_since "\[MarketHushenToolForeignPanel\] pool\[0\] shown" 10 ||
    { echo "平台 → 外资交易 showed no institution list" >"$status"; stop 5; }
  wait_since "\[MarketForeignBranchListPanel\] period\[[0-9]*\] followed only\[0\] rows\[[1-9]" 15 ||
    { echo "外资机构榜 listed no institution" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hp1_foreign.png" >/dev/null
  term_app || exit $?
  first_gz="$(gz_count)"
  first_lists="$(time_list_count)"
  [ "$first_gz" -ge 1 ] || { echo "the first run fetched no data file" >"$status"; exit 7; }

  # The second run on the same user folder: the recorded MD5s match, so
  # only the time lists are asked.
  mark=$(wc -l <"$log")
  start_app
  wait_since "\[MainFrame\] ready" 20 || stop 2
  open_execs
  sleep 1.5
  shoot "$out/hp1_exec_again.png" >/dev/null
  [ "$(time_list_count)" -gt "$first_lists" ] ||
    { echo "the second run asked no time list" >"$status"; stop 7; }
  [ "$(gz_count)" -eq "$first_gz" ] ||
    { echo "the second run fetched a data file again ($first_gz before, $(gz_count) now)" >"$status"; stop 7; }
  nav_item zzgj_btn menu_nav_zzgj.xml 0
  wait_since "\[MarketHushenToolSmMapPanel\] pool\[0\] shown" 10 ||
    { echo "工具 → 私募动态 showed no private-fund pool" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hp1_sm.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 100 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$past" "$today" "$vska_wapi_port" \
  4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketHushenTool|DatedFileChain" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the 平台 or 工具 menu did not open" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "a container or one of its pools did not show" ;;
  7) fail "the second run did not take the recorded data files" ;;
  124) fail "the run did not finish within 100 s" ;;
  *) fail "exit code $rc" ;;
esac
pictures=(exec_monitor exec_pre_day exec_add foreign exec_again sm)
for p in "${pictures[@]}"; do
  [ -s "$out/hp1_$p.png" ] || fail "no screenshot hp1_$p.png"
done
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
grep -q "ggjy" <<<"$requests" || fail "no \"ggjy\" stay report"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/hp1_{exec_monitor,exec_pre_day,exec_add,foreign,exec_again,sm}.png"
