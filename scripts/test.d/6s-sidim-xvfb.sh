#!/usr/bin/env bash
# 盘口杀 Xvfb stage: runs the real VSKAControl under a virtual X server of
# its own against the simulators (scripts/simulators.sh). "zzgj_btn" →
# "menu_zzgj_pkyy" opens 盘口杀 (page 55) on a fresh profile: the code
# 600000 typed and added shows on the 2 × 3 chart wall beside the watchlist's
# stocks (monitor_2x3.png); the wheel over the column combo chooses 2 × 2
# (monitor_2x2.png). "AIzx_btn" → "menu_aizx_tcxk" opens 题材星空 (page 75)
# on the file source's latest star file (tcxk.png); the hottest star
# hovered shows its frame (tcxk_hover.png); "op_his_time" shows the last
# pick date's file from the file CDN (tcxk_history.png). "menu_aizx_kestrixcl"
# opens Kestrix策略 (page 52): the simulator's article page reports its
# article and the panel shows its two tags and the first tag's stocks
# (kestrix.png); the page's address and client.log hold no token. After SIGTERM and a restart of the program the page
# lists the stock again from the user's "monitorstockinfo.dat": with
# "jkzx_check" off it is the only stock on the wall (swz_monitor_restart.png). Under a minute. Skips, saying why, when the
# tools are missing or no X server can start.
# Screenshots: swz_*.png monitor_2x3.png monitor_2x2.png tcxk.png tcxk_hover.png
# Screenshots: tcxk_history.png kestrix.png
# Duration: 50 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=sidim-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "swz_*.png" swz
rm -f "$out/monitor_2x3.png" "$out/monitor_2x2.png" "$out/tcxk.png" "$out/tcxk_hover.png" \
  "$out/tcxk_history.png" "$out/kestrix.png"
status="$work/swz.status"
# 题材星空's files: the latest on the file source (the quote server's HTTP
# service), the day before on the file CDN; the pick dates of the date
# control end with that day.
sed -i "s|\(<Text id=\"IDR_URL_CDN\" value=\"\)[^\"]*\"|\1http://127.0.0.1:$vska_wapi_port/cdnz\"|" \
  "$work/install/url_bundle.xml"
printf '[files]\nquote_server_prefix=http://127.0.0.1:%s/qs/\n' "$vska_wapi_port" \
  >>"$work/install/config/wapi.ini"
# The Kestrix strategy's article page is the simulator's.
sed -i "s|\(<Text id=\"IDR_URL_KESTRIXCL\" value=\"\)[^?\"]*|\1http://127.0.0.1:$vska_wapi_port/pages/kestrix.html|" \
  "$work/install/url_bundle.xml"
stars="$("$vska_python" - "$vska_wapi_port" "$root/tools/quote_sim" "${vska_sim_market:-1,5000,0}" <<'PY'
import base64, datetime, json, random, sys, urllib.request
sys.path.insert(0, sys.argv[2])
import market_model
seed, shares, day = (int(v) for v in sys.argv[3].split(","))
m = market_model.Market(seed=seed, shares=shares,
                        today=datetime.date(day // 10000, day // 100 % 100, day % 100) if day else None)
def control(o):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=json.dumps(o).encode(),
        method="POST"), timeout=10).read()
days, day = [], m.today
while len(days) < 5:
    day -= datetime.timedelta(days=1)
    if day.weekday() < 5:
        days.append(int(day.strftime("%Y%m%d")))
control({"route": "/IDR_URL_GET_SEARCHSERVER_DATE_LIST",
         "inline": {"body": {"status": 1, "message": "ok", "data": {"dateList": sorted(days)}}}})
# The star files of today and of the day before: the 18 hottest concept
# themes of that day by their members at the limit up, then their change,
# as the simulated market has them (today now, the day before at its
# close), so that the stars and their tips agree with the quotes.
_, _, returns = m.history()
live = m._share_live(None)
concepts = [b for b in m.blocks if b.type_name == "概念板块" and len(b.members)]
def figures(b, today):
    if today:
        q = m.quote(b.sid)
        ups = int((live["last"][b.members] >= m.limit_up[b.members] - 0.005).sum())
        return ups, round((q["last"] / q["pre"] - 1) * 10000)
    days_of = m._composite_days(b)
    ups = int((returns[b.members, -1] >= m.limit[b.members] - 1e-9).sum())
    return ups, round((days_of[3][-1] / days_of[6][-1] - 1) * 10000)
def star_file(seed, last, today):
    rnd = random.Random(seed)
    hottest = sorted(concepts, key=lambda b: figures(b, today), reverse=True)[:18]
    lines = ["time\tid\tname\theat\tlimit\tchg\tmain"]
    minutes = [t for t in range(930, 1131) if t % 100 < 60] + [t for t in range(1300, last + 1) if t % 100 < 60]
    for k, b in enumerate(hottest):
        ups, chg = figures(b, today)
        lines.append("%d\t%d\tx\t%d\t%d\t%d\t%d" % (
            rnd.choice(minutes), b.sid, k + 1, ups, chg, rnd.randint(2, 45) * 10 ** 9))
    return ("\n".join(lines) + "\n").encode(), hottest[0].code
latest, hottest = star_file(1, 1430, True)
for path, data in (("/qs/127.0.0.1/DataFile/sector_star_chart.txt", latest),
                   ("/cdnz/KData/sector_star_chart/sector_star_chart_%d.txt" % days[0],
                    star_file(2, 1500, False)[0])):
    control({"file": {"listener": "http", "path": path, "base64": base64.b64encode(data).decode()}})
print(days[0], hottest)
PY
)"
read -r past_day hottest <<<"$stars"
[ -n "$hottest" ] || { echo "$stage: FAILED: no star files"; exit 1; }

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button or menu, 5 no page, 6 the
# add failed, 7 no 2 × 2, 8 the stock was not there after the restart, 4 no
# exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" past_day="$6" hottest="$7"
  P="\[MarketHuShenToolHandicapKillPanel\]"
  C="\[MarketHuShenToolHandicapKillController\]"
  click_rect() {
    read -r l t r b <<<"$(last_rect "$1")"
    [ -n "$b" ] || return 1
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  }
  # Opens 盘口杀 (the second item of the 智能工具 menu).
  # 盘口杀 from the 智能工具 menu; a busy program may miss the click on the
  # menu item (the menu is not up under the pointer yet): the page is asked
  # again, up to three times, until it loads its monitored stocks.
  open_page() {
    local tries=0 loads
    loads=$(count_lines "$C monitored stocks\[" "$log")
    page_loaded() { [ "$(count_lines "$C monitored stocks\[" "$log")" -gt "$loads" ]; }
    while [ "$tries" -lt 3 ]; do
      tries=$((tries + 1))
      open_page_once
      vska_wait --while alive 8 "the 盘口杀 page" page_loaded && return 0
      xdotool key Escape
    done
    return 0
  }
  open_page_once() {
    local menus
    menus=$(count_lines "menu menu_layout/menu_nav_zzgj.xml opened at" "$log")
    wait_line "navigation button\[zzgj_btn\]" 80 || { echo "no zzgj_btn" >"$status"; stop 3; }
    click_rect "navigation button\[zzgj_btn\]"
    menu_up() { [ "$(count_lines "menu menu_layout/menu_nav_zzgj.xml opened at" "$log")" -gt "$menus" ]; }
    vska_wait 5 "the 智能工具 menu" menu_up || { echo "a click on zzgj_btn opened no menu" >"$status"; stop 3; }
    read -r mx my <<<"$(grep "menu menu_layout/menu_nav_zzgj.xml opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + 1 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
  }
  ready_count() { [ "$(count_lines "\[MainFrame\] ready" "$log")" -ge "$1" ]; }
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge "$1" ]; }

  start_app
  wait_ready
  vska_wait --while alive 30 "the code lists in the market store" codes 3 ||
    { echo "no code lists stored" >"$status"; stop 3; }
  open_page
  wait_line "$P stock_code_edit screen rect" 60 || { echo "no 盘口杀 page" >"$status"; stop 5; }
  sleep 0.5
  click_rect "$P stock_code_edit screen rect"
  sleep 0.2
  xdotool type --delay 40 600000
  click_rect "$P add_monitor_stock_btn screen rect"
  xdotool mousemove 1270 790
  wait_line "$C AddStock market\[1\] code\[600000\] result\[0\]" 50 ||
    { echo "600000 was not added" >"$status"; stop 6; }
  wait_line "$P stocks\[[1-9][0-9]*\] checked\[[1-9][0-9]*\] charts\[6\]" 50 ||
    { echo "the wall showed no stock" >"$status"; stop 6; }
  sleep 1.5
  shoot "$out/monitor_2x3.png" >/dev/null

  read -r l t r b <<<"$(last_rect "$P handicap_kill_column_num_combo screen rect")"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 4
  xdotool mousemove 1270 790
  wait_line "$P stocks\[[0-9]*\] checked\[[0-9]*\] charts\[4\]" 50 ||
    { echo "the wheel over the column combo chose no 2 × 2" >"$status"; stop 7; }
  sleep 1.5
  shoot "$out/monitor_2x2.png" >/dev/null

  # 题材星空: the second item of the 智选 menu.
  T="\[MarketHuShenToolTCXKPanel\]"
  wait_line "navigation button\[AIzx_btn\]" 80 || { echo "no AIzx_btn" >"$status"; stop 3; }
  click_rect "navigation button\[AIzx_btn\]"
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_aizx.xml opened at" 50 ||
    { echo "a click on AIzx_btn opened no menu" >"$status"; stop 3; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 1 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "$T latest star file: [1-9][0-9]* themes" 100 || { echo "no latest star file" >"$status"; stop 9; }
  wait_line "$T star\[$hottest\] screen rect" 50 || { echo "no star drawn" >"$status"; stop 9; }
  sleep 1
  shoot "$out/tcxk.png" >/dev/null
  read -r l t r b <<<"$(last_rect "$T star\[$hottest\] screen rect")"
  xdotool mousemove $(( (l + r) / 2 - 3 )) $(( (t + b) / 2 - 3 ))
  sleep 0.2
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 ))
  wait_line "$T star hovered \[$hottest\]" 50 || { echo "the hover showed no frame" >"$status"; stop 9; }
  sleep 1
  shoot "$out/tcxk_hover.png" >/dev/null
  xdotool mousemove 1270 790
  click_rect "$T op_his_time screen rect"
  xdotool mousemove 1270 790
  wait_line "$T star file of \[$past_day\]: [1-9][0-9]* themes" 100 ||
    { echo "no star file of the past day" >"$status"; stop 9; }
  sleep 1.5
  shoot "$out/tcxk_history.png" >/dev/null

  # Kestrix策略: the ninth item of the 智选 menu.
  K="\[MarketHuShenToolKestrixStrategyPanel\]"
  menus=$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")
  click_rect "navigation button\[AIzx_btn\]"
  aizx_again() { [ "$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")" -gt "$menus" ]; }
  vska_wait 5 "the 智选 menu again" aizx_again || { echo "no second 智选 menu" >"$status"; stop 3; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 8 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "$K article\[101\] request" 100 || { echo "the Kestrix page reported no article" >"$status"; stop 10; }
  wait_line "$K tags\[2\]" 100 || { echo "no Kestrix tags" >"$status"; stop 10; }
  sleep 2.5
  shoot "$out/kestrix.png" >/dev/null

  # A restart: the stock comes back from the user folder.
  navs=$(count_lines "navigation button\[zzgj_btn\]" "$log")
  term_app
  start_app
  vska_wait --while alive 20 "a second [MainFrame] ready" ready_count 2 || stop 2
  nav_again() { [ "$(count_lines "navigation button\[zzgj_btn\]" "$log")" -gt "$navs" ]; }
  vska_wait --while alive 30 "the navigation buttons again" nav_again ||
    { echo "no navigation buttons after the restart" >"$status"; stop 3; }
  open_page
  wait_line "$C monitored stocks\[1\]" 60 || { echo "600000 was gone after the restart" >"$status"; stop 8; }
  # Without the watchlist stocks only the monitored 600000 is left.
  rects=$(count_lines "$P jkzx_check screen rect" "$log")
  rects_again() { [ "$(count_lines "$P jkzx_check screen rect" "$log")" -gt "$rects" ]; }
  vska_wait --while alive 10 "the page controls after the restart" rects_again ||
    { echo "no 盘口杀 page after the restart" >"$status"; stop 8; }
  sleep 0.5
  click_rect "$P jkzx_check screen rect"
  xdotool mousemove 1270 790
  wait_line "$P stocks\[1\] checked\[1\] charts\[6\]" 50 ||
    { echo "the monitored stock was not on the wall after the restart" >"$status"; stop 8; }
  sleep 2
  shoot "$out/swz_monitor_restart.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 100 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$past_day" "$hottest" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|HandicapKill" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no navigation button or menu" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "盘口杀 did not open" ;;
  6) fail "the typed code was not added to the wall" ;;
  7) fail "no 2 × 2 arrangement" ;;
  8) fail "the monitored stock was not kept across the restart" ;;
  9) fail "题材星空 showed no stars, no hover frame or no past day" ;;
  10) fail "Kestrix策略 showed no article or no tags" ;;
  124) fail "the run did not finish within 100 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in monitor_2x3.png monitor_2x2.png tcxk.png tcxk_hover.png tcxk_history.png kestrix.png \
  swz_monitor_restart.png; do
  [ -s "$out/$p" ] || fail "no screenshot $p"
done
# The Kestrix page's address carries no token, and client.log holds none.
python3 - "$vska_wapi_port" <<'PY' || fail "the Kestrix page was asked for with a token"
import json, sys, urllib.parse, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
pages = [e for e in log if e["path"] == "/pages/kestrix.html"]
tokens = [v for e in pages for v in urllib.parse.parse_qs(e.get("query") or "").get("token", [])]
sys.exit(0 if pages and not any(tokens) else 1)
PY
! grep -q "sim-user-token" "$log" || fail "client.log holds the user's token"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/monitor_2x3.png $out/monitor_2x2.png $out/tcxk.png" \
  "$out/tcxk_hover.png $out/tcxk_history.png $out/kestrix.png $out/swz_monitor_restart.png"
