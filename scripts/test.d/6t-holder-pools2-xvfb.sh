#!/usr/bin/env bash
# Quarterly holder pools Xvfb stage: runs the real VSKAControl under a
# virtual X server of its own against the simulators
# (scripts/simulators.sh), the web-API server listing ten quarters of
# holder data and the file CDN serving the foreign-capital and private-fund
# files of the first two (tools/fixtures/make_holder_files.py,
# foreign_quarters and sm_quarters). 平台 ("kestrixpt_btn") →
# "menu_kestrixpt_wzjy", then "option_waizi_stock_pool": the foreign-capital
# stock pool of the newest quarter with the first stock's foreign holders
# (foreign_pool.png); "op_foreign_add_pool" shows the stocks foreign
# institutions added to, without a new download (hp2_foreign_add.png). 工具
# ("zzgj_btn") → "menu_zzgj_smdt" opens 私募动态 on its position pool and
# "option_sm_jc_pool" switches it to the add pool (sm_pool.png). 平台 →
# "menu_kestrixpt_sxgz" opens 三星高照: 阳光私募 and 高管增持 ticked, "选股"
# lists the screened stocks (screen.png), the first one's holder changes
# (screen_detail.png); "btn_save" saves the condition, which the reloaded
# list then holds (screen_saved.png); its "delete_btn" asks in a modal box
# (hp2_delete_ask.png) whose OK deletes it (hp2_screen_deleted.png). The
# seasons, trade days, screen, details and saved sets are the simulator's
# own answers. The server's log must hold the quarter list, both quarters'
# files, the screen's, save and delete requests and the "sxgz" stay report,
# and no log may hold the user's token. Ends
# with SIGTERM and the ordered shutdown. Skips, saying why, when the tools
# are missing or no X server can start.
# Screenshots: hp2_*.png foreign_pool.png sm_pool.png screen.png screen_detail.png screen_saved.png
# Duration: 47 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=holder-pools2-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify curl || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "hp2_*.png" hp2
rm -f "$out/foreign_pool.png" "$out/sm_pool.png" "$out/screen.png" "$out/screen_detail.png" "$out/screen_saved.png"
status="$work/hp2.status"

today="$(date +%Y%m%d)"
# The institutions (the container opens on their list) and the newest two
# quarters of both pools.
python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$today" \
  --count 40 --families foreign_hero --seed 11 >/dev/null
python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$today" \
  --count 14 --families foreign_quarters,sm_quarters --quarters 2026-3,2026-2 --seed 5 >/dev/null
python3 - "$vska_wapi_port" "$today" <<'PY'
import json, sys, urllib.request
port, today = sys.argv[1], sys.argv[2]
def control(order):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % port, data=json.dumps(order).encode(), method="POST"),
        timeout=10).read()
# The holder service's ten seasons, 三星高照's trade days, screen, details
# and saved sets are the simulator's own (tools/wapi_sim/holder_screens.py).
control({"screens": {"today": today}})
control({"route": "/IDR_URL_GET_LIKE_LIST", "inline": {"body": {"status": 1, "data": []}}})
PY
for id in FOREIGN_TIME_FILES FOREIGN_FILES SM_TIME_FILES SM_FILES; do
  sed -i "s|\(<Text id=\"IDR_URL_GET_$id\" value=\"\)https://cdn.svc.vska.test|\1http://127.0.0.1:$vska_wapi_port|" \
    "$work/install/url_bundle.xml"
done
sed -i "s|\(<Text id=\"IDR_URL_FILE_CDN_DOMAIN_NAME\" value=\"\)[^\"]*|\1127.0.0.1:$vska_wapi_port|" \
  "$work/install/url_bundle.xml"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no
# 平台 or 工具 menu, 5 a container or pool did not show, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" port="$6"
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
  fp=MarketHuShenToolForeignStockPoolPanel
  sp=MarketHuShenToolSmTrendsPanel
  start_app
  wait_ready
  wait_since "navigation button\[kestrixpt_btn\]" 5
  codes_ready() { since "announce renewed code tables" || since "no file need download"; }
  vska_wait --while alive 30 "the code tables" codes_ready ||
    { echo "the quote server gave no code table" >"$status"; stop 5; }
  sleep 1
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 5
  wait_since "\[MarketHushenToolForeignPanel\] pool\[0\] shown" 10 ||
    { echo "平台 → 外资交易 showed no institution list" >"$status"; stop 5; }
  wait_since "\[MarketHushenToolForeignPanel\] option screen rects:.*option_waizi_stock_pool" 10 || stop 5
  click_of "\[MarketHushenToolForeignPanel\] option screen rects:" option_waizi_stock_pool
  wait_since "\[$fp\] pool kind\[0\] rows\[[1-9]" 15 ||
    { echo "外资股票池 listed no stock" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/foreign_pool.png" >/dev/null
  wait_since "\[$fp\] screen rects:.*op_foreign_add_pool" 5 || stop 5
  click_of "\[$fp\] screen rects:" op_foreign_add_pool
  wait_since "\[$fp\] pool kind\[1\] rows\[[1-9]" 10 ||
    { echo "the foreign add pool listed no stock" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hp2_foreign_add.png" >/dev/null
  nav_item zzgj_btn menu_nav_zzgj.xml 0
  wait_since "\[MarketHushenToolSmMapPanel\] pool\[0\] shown" 10 ||
    { echo "工具 → 私募动态 showed no private-fund pool" >"$status"; stop 5; }
  wait_since "\[$sp\] pool kind\[0\] rows\[[1-9]" 15 ||
    { echo "私募动态 listed no stock" >"$status"; stop 5; }
  wait_since "\[MarketHushenToolSmMapPanel\] option screen rects:.*option_sm_jc_pool" 5 || stop 5
  click_of "\[MarketHushenToolSmMapPanel\] option screen rects:" option_sm_jc_pool
  wait_since "\[$sp\] pool kind\[1\] rows\[[1-9]" 10 ||
    { echo "the private-fund add pool listed no stock" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/sm_pool.png" >/dev/null
  # 三星高照: two conditions, then the screen.
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 3
  tf=MarketHushenToolFlowersPanel
  wait_since "\[$tf\] trade dates\[[1-9]" 15 ||
    { echo "三星高照 got no trade date" >"$status"; stop 5; }
  wait_since "\[$tf\] screen rects:.*btn_filter_search" 5 || stop 5
  click_of "\[$tf\] screen rects:" op_SMZC_YGSM
  click_of "\[$tf\] screen rects:" op_GGZC
  click_of "\[$tf\] screen rects:" btn_filter_search
  wait_since "\[$tf\] ok\[1\] date\[[0-9]*\] stocks\[[1-9][0-9]*\] shown\[[1-9]" 10 ||
    { echo "三星高照 showed no screened stock" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/screen.png" >/dev/null
  # The first row: its holder changes beside the grid.
  read -r gl gt gr gb <<<"$(rect_of "\[$tf\] screen rects:" grid_stock)"
  [ -n "$gb" ] || stop 5
  xdotool mousemove $(( gl + 160 )) $(( gt + 45 )) click 1
  xdotool mousemove 1270 790
  wait_since "\[$tf\] detail\[[0-9]*\] seats\[0\] funds\[3\] execs\[2\]" 10 ||
    { echo "三星高照 showed no holder change of the selected stock" >"$status"; stop 5; }
  sleep 1
  shoot "$out/screen_detail.png" >/dev/null
  # Save the condition: the reloaded list holds it.
  click_of "\[$tf\] screen rects:" btn_save
  wait_since "\[$tf\] saved sets\[1\]" 10 ||
    { echo "三星高照 did not list the saved condition" >"$status"; stop 5; }
  sleep 1
  shoot "$out/screen_saved.png" >/dev/null
  # Delete it: the row'"'"'s button, then OK in the modal question, both where
  # the program says they are.
  set_re="\[$tf\] saved set\[阳光私募增持+高管增持\] delete_btn"
  wait_since "$set_re" 5 || { echo "no place of the saved set'"'"'s delete button" >"$status"; stop 5; }
  read -r l t r b <<<"$(grep "$set_re" "$log" | tail -n 1 |
    sed -n "s/.*delete_btn\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
  mark="$(wc -l <"$log")"
  box_re="\[CMsgBoxLargeWnd\]\[ShowMessageBox\].* modal at"
  for try in 1 2 3; do
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 ))
    sleep 0.3
    xdotool click 1
    wait_since "$box_re" 3 && break
  done
  since "$box_re" || { echo "the delete button asked nothing" >"$status"; stop 5; }
  sleep 0.5
  shoot "$out/hp2_delete_ask.png" >/dev/null
  for try in 1 2 3; do
    click_of "$box_re" btn_ok
    wait_since "\[$tf\] deleted a set, rows\[0\]" 3 && break
  done
  since "\[$tf\] deleted a set, rows\[0\]" ||
    { echo "三星高照 kept the deleted condition" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hp2_screen_deleted.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$vska_wapi_port" \
  4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketHushenTool|MarketHuShenTool|DatedFileChain" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the 平台 or 工具 menu did not open" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "a container or one of its pools did not show" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in foreign_pool.png hp2_foreign_add.png sm_pool.png screen.png screen_detail.png screen_saved.png \
  hp2_delete_ask.png hp2_screen_deleted.png; do
  [ -s "$out/$p" ] || fail "no screenshot $p"
done
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
for path in IDR_URL_GET_CIRHOLDER_QUARTER foreign2026-S3.xml.gz dynamicCondition2026-S3.xml.gz \
  IDR_URL_GET_FLOWSER newInstitutionCirHolder IDR_URL_THREE_STAR_DETAIL \
  IDR_URL_SAVE_THREE_STAR_CONDITION IDR_URL_DELETE_THREE_STAR_CONDITION sxgz; do
  grep -q "$path" <<<"$requests" || fail "the server was not asked for $path"
done
token="sim-user-token"  # the simulator's user token (wapi_sim.py --user-token)
grep -qF "$token" "$log" && fail "the program's log holds the user's token"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/foreign_pool.png $out/hp2_foreign_add.png $out/sm_pool.png $out/screen{,_detail,_saved}.png $out/hp2_delete_ask.png $out/hp2_screen_deleted.png"
