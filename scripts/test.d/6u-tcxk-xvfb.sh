#!/usr/bin/env bash
# 题材星空 lower-part Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh).
# "AIzx_btn" → "menu_aizx_tcxk" opens 题材星空 (page 75) on the file
# source's latest star file: the hottest theme is current, its information
# bar shows the theme's live quote and member counts and 成分股 its stocks
# with their limit-up tags and themes (tcx_stocks.png). "option_zx" shows
# the theme's news page, which the program tells the theme with getInit
# (tcx_news.png, the page's call in the web-API log). "option_rddj" shows
# the overlay: the theme sharing the most stocks with the hottest, typed
# into the search edit and added, leaves their common stocks
# (tcx_overlay.png); a row's stock menu → "查看所属题材" opens the stock's
# themes (tcx_themes.png). "tcxk_setting_btn" opens the settings pop-up
# (tcx_settings.png); 交易时间 and 确定 put the stars on the time axis
# (tcx_axes.png); the pointer on "tip_btn" shows the help frame
# (tcx_tip.png), and after SIGTERM and a restart the page opens on the
# time axis again (the user's settings). About a minute. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: tcx_*.png
# Duration: 52 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=tcxk-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "tcx_*.png" tcx
status="$work/tcx.status"
printf '[files]\nquote_server_prefix=http://127.0.0.1:%s/qs/\n' "$vska_wapi_port" \
  >>"$work/install/config/wapi.ini"
# The latest star file on the file source; the theme sharing the most
# stocks with the hottest is the one the overlay adds.
themes="$("$vska_python" - "$vska_wapi_port" "$root/tools/quote_sim" "${vska_sim_market:-1,5000,0}" <<'PY'
import base64, datetime, json, random, sys, urllib.request
sys.path.insert(0, sys.argv[2])
import market_model
seed, shares, day = (int(v) for v in sys.argv[3].split(","))
today = datetime.date(day // 10000, day // 100 % 100, day % 100) if day else None
m = market_model.Market(seed=seed, shares=shares, today=today)
# The day's 18 hottest concept themes by their limit-ups and change as the
# simulated market has them now, so that the stars agree with the
# information bar and the grids; heat ranks them in that order.
rnd = random.Random(3)
live = m._share_live(None)
def figures(b):
    q = m.quote(b.sid)
    ups = int((live["last"][b.members] >= m.limit_up[b.members] - 0.005).sum())
    return ups, round((q["last"] / q["pre"] - 1) * 10000)
concepts = sorted((b for b in m.blocks if b.type_name == "概念板块"), key=figures, reverse=True)[:18]
first = set(concepts[0].members)
partner = max(concepts[1:], key=lambda b: len(first & set(b.members)))
lines = ["time\tid\tname\theat\tlimit\tchg\tmain"]
minutes = [t for t in range(930, 1131) if t % 100 < 60] + [t for t in range(1300, 1331) if t % 100 < 60]
for k, b in enumerate(concepts):
    ups, chg = figures(b)
    lines.append("%d\t%d\tx\t%d\t%d\t%d\t%d" % (
        rnd.choice(minutes), b.sid, k + 1, ups, chg, rnd.randint(2, 45) * 10 ** 9))
data = ("\n".join(lines) + "\n").encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], method="POST", data=json.dumps(
        {"file": {"listener": "http", "path": "/qs/127.0.0.1/DataFile/sector_star_chart.txt",
                  "base64": base64.b64encode(data).decode()}}).encode()), timeout=10).read()
print(concepts[0].code, partner.code)
PY
)"
read -r hottest partner <<<"$themes"
[ -n "$partner" ] || { echo "$stage: FAILED: no star file"; exit 1; }

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no button or menu, 5 no page or
# stocks, 6 no news page call, 7 no overlay, 8 no themes pop-up, 9 no
# settings, 10 settings not kept, 11 no help frame, 4 no exit after SIGTERM; otherwise the
# program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" partner="$6" port="$7" hottest="$8"
  T="\[MarketHuShenToolTCXKPanel\]"
  click_rect() {
    read -r l t r b <<<"$(last_rect "$1")"
    [ -n "$b" ] || return 1
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  }
  codes() { [ "$(grep -c "CPTDBEngine::StoreMarketCodes" "$log")" -ge "$1" ]; }
  ready_count() { [ "$(count_lines "\[MainFrame\] ready" "$log")" -ge "$1" ]; }
  news_called() {
    python3 - "$port" "$hottest" <<PY
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=5) as r:
    log = json.load(r)
sys.exit(0 if any(e["path"] == "/pages/tcxk_news_call" and sys.argv[2] in (e.get("query") or "")
                  for e in log) else 1)
PY
  }

  start_app
  wait_ready
  vska_wait --while alive 30 "the code lists in the market store" codes 3 ||
    { echo "no code lists stored" >"$status"; stop 3; }
  # The themes are named by the code table and their stocks come from the
  # block file: both in place before the page opens.
  wait_line "OnFilesDownloaded\] md5 saved,file:SecurityInfo.dat.gz" 300 ||
    { echo "no code table" >"$status"; stop 3; }
  wait_line "OnFilesDownloaded\] md5 saved,file:sector_SecuritySample.xml.gz" 300 ||
    { echo "no block file" >"$status"; stop 3; }
  # 题材星空: the second item of the 智选 menu.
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
  wait_line "$T latest star file: [1-9][0-9]* themes" 100 || { echo "no latest star file" >"$status"; stop 5; }
  wait_line "$T theme\[$hottest\] stocks\[[1-9][0-9]*\]" 50 || { echo "no stocks of $hottest" >"$status"; stop 5; }
  wait_line "$T theme quote \[$hottest\] price\[[1-9][0-9.]*\] members\[[0-9]*,[0-9]*,[0-9]*\]" 100 ||
    { echo "no quote of $hottest in the information bar" >"$status"; stop 5; }
  wait_line "GridModelTcxk::StartGetData" 50 || { echo "the stocks grid took no quotes" >"$status"; stop 5; }
  wait_line "$T option_zx screen rect" 50 || { echo "no view options" >"$status"; stop 5; }
  sleep 2
  shoot "$out/tcx_stocks.png" >/dev/null

  # The news page, told the current theme.
  click_rect "$T option_zx screen rect"
  xdotool mousemove 1270 790
  wait_line "$T lower view\[1\]" 30 || { echo "option_zx showed no news page" >"$status"; stop 6; }
  vska_wait --while alive 30 "the news page'"'"'s getInit call" news_called ||
    { echo "the news page was not told the theme" >"$status"; stop 6; }
  sleep 1
  shoot "$out/tcx_news.png" >/dev/null

  # The overlay: the partner theme typed and added.
  click_rect "$T option_rddj screen rect"
  xdotool mousemove 1270 790
  wait_line "$T rddj_search_edit screen rect" 30 || { echo "option_rddj showed no overlay" >"$status"; stop 7; }
  sleep 0.5
  click_rect "$T rddj_search_edit screen rect"
  sleep 0.3
  xdotool type --delay 40 "$partner"
  sleep 0.5
  # The button beside the edit (the result pop-up opens under it).
  click_rect "$T zxsb_search_btn screen rect"
  xdotool mousemove 1270 790
  wait_line "$T searched theme\[$partner\]" 30 || { echo "the typed theme was not added" >"$status"; stop 7; }
  wait_line "$T overlay themes\[2\] stocks\[[1-9][0-9]*\]" 30 ||
    { echo "the two themes left no common stocks" >"$status"; stop 7; }
  sleep 2
  shoot "$out/tcx_overlay.png" >/dev/null

  # A row'"'"'s stock menu: 查看所属题材, the last item.
  read -r gl gt gr gb <<<"$(last_rect "$T grid_rddj screen rect")"
  [ -n "$gb" ] || { echo "no position of the overlay grid" >"$status"; stop 8; }
  xdotool mousemove $(( gl + 120 )) $(( gt + 28 + 14 )) click 1
  sleep 0.3
  xdotool click 3
  wait_line "\[CMenuHQ\] quote menu of \[[0-9]*\] shown at .* screen rect\[" 30 ||
    { echo "the right click opened no stock menu" >"$status"; stop 8; }
  read -r ml mt mr mb <<<"$(last_rect "\[CMenuHQ\] quote menu of")"
  xdotool mousemove $(( ml + 50 )) $(( mb - 2 - 14 ))
  sleep 0.4
  xdotool click 1
  wait_line "\[MarketTcxkSstcFrame\] themes of market\[[0-9]\] code\[[0-9]*\]: [1-9][0-9]*" 50 ||
    { echo "查看所属题材 opened no themes pop-up" >"$status"; stop 8; }
  sleep 1
  shoot "$out/tcx_themes.png" >/dev/null
  wid="$(xdotool search --name "题材星空所属题材" 2>/dev/null | head -n 1)"
  if [ -n "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $(( X + WIDTH - 20 )) $(( Y + 20 )) click 1
    sleep 0.5
  fi

  # The settings pop-up: 交易时间 across, then 确定.
  wait_line "$T tcxk_setting_btn screen rect" 30 || { echo "no settings button" >"$status"; stop 9; }
  click_rect "$T tcxk_setting_btn screen rect"
  wait_line "\[TcxkSettingFrame\] window screen rect\[" 30 || { echo "no settings pop-up" >"$status"; stop 9; }
  read -r fl ft fr fb <<<"$(last_rect "\[TcxkSettingFrame\] window screen rect")"
  sleep 0.8
  shoot "$out/tcx_settings.png" >/dev/null
  # The layout: 交易时间 right of the 80-pixel row label, 确定 at the
  # bottom right (32-pixel insets, 40-pixel caption).
  xdotool mousemove $(( fl + 1 + 32 + 80 + 20 + 40 )) $(( ft + 1 + 40 + 20 + 13 )) click 1
  sleep 0.3
  xdotool mousemove $(( fr - 1 - 32 - 40 )) $(( fb - 1 - 16 - 15 )) click 1
  xdotool mousemove 1270 790
  wait_line "$T axes\[1,1,0\]" 30 || { echo "确定 did not put the stars on the time axis" >"$status"; stop 9; }
  sleep 1.5
  shoot "$out/tcx_axes.png" >/dev/null

  # The help button: its tip frame while the pointer is on it.
  read -r l t r b <<<"$(last_rect "$T tip_btn screen rect")"
  [ -n "$b" ] || { echo "no help button" >"$status"; stop 11; }
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 ))
  wait_line "\[TcxkTipFrame\] shown at" 10 || { echo "no tip frame on the help button" >"$status"; stop 11; }
  sleep 0.8
  shoot "$out/tcx_tip.png" >/dev/null
  xdotool mousemove 1270 790

  # A restart: the page opens with the signed-in user'"'"'s axes.
  navs=$(count_lines "navigation button\[AIzx_btn\]" "$log")
  menus=$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")
  term_app
  start_app
  vska_wait --while alive 20 "a second [MainFrame] ready" ready_count 2 || stop 2
  nav_again() { [ "$(count_lines "navigation button\[AIzx_btn\]" "$log")" -gt "$navs" ]; }
  vska_wait --while alive 30 "the navigation buttons again" nav_again ||
    { echo "no navigation buttons after the restart" >"$status"; stop 3; }
  # Just after the start a busy program may take no click: the menu and
  # its item are clicked again until the page opens (three tries).
  axes_again() { [ "$(count_lines "$T axes\[" "$log")" -ge 3 ]; }
  open_again() {
    menus=$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")
    click_rect "navigation button\[AIzx_btn\]"
    aizx_again() { [ "$(count_lines "menu menu_layout/menu_nav_aizx.xml opened at" "$log")" -gt "$menus" ]; }
    vska_wait 5 "the 智选 menu again" aizx_again || return 1
    read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + 1 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
    vska_wait --while alive 8 "the axes of the page opened again" axes_again
  }
  open_again || { sleep 1; open_again; } || { sleep 1; open_again; } ||
    { echo "题材星空 did not open after the restart" >"$status"; stop 10; }
  grep "$T axes\[" "$log" | tail -n 1 | grep -q "axes\[1,1,0\]" ||
    { echo "the axes were not kept across the restart" >"$status"; stop 10; }
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 120 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$partner" "$vska_wapi_port" "$hottest" \
  4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|TCXK|Tcxk" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "no navigation button or menu" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "题材星空 showed no current theme, stocks or quote" ;;
  6) fail "the news page was not shown or not told the theme" ;;
  7) fail "the overlay took no second theme or had no common stocks" ;;
  8) fail "the stock menu opened no themes pop-up" ;;
  9) fail "the settings pop-up did not change the axes" ;;
  10) fail "the axes chosen were not there after a restart" ;;
  11) fail "the help button showed no tip frame" ;;
  124) fail "the run did not finish within 120 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in stocks news overlay themes settings axes tip; do
  [ -s "$out/tcx_$p.png" ] || fail "no screenshot tcx_$p.png"
done
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/tcx_{stocks,news,overlay,themes,settings,axes,tip}.png"
