#!/usr/bin/env bash
# 高管交易 Xvfb stage: runs the real VSKAControl under a virtual X server of
# its own against the simulators (scripts/simulators.sh), the web-API
# server giving two executive trade dates (the weekday before today and
# today) and serving their dated files (tools/fixtures/make_holder_files.py).
# It clicks 平台 ("kestrixpt_btn"), then "menu_kestrixpt_ggjy": the
# executive-trade container opens on its monitor pool, the short-term
# stocks of today (exec_monitor.png), filtered by an amount typed in its
# filter bar (exec_filter.png); "op_long_term" shows the long term
# (exec_long.png) and "btn_pre_day" the day before (exec_pre_day.png);
# "option_add_position_pool" the increase pool (exec_add.png), where a right
# click opens the follow menu (exec_like_menu.png) whose
# "menu_add_zx_and_like" follows the stock (exec_like_done.png; the follow's
# body must be in the server's request log);
# "option_exec_like" lists the stock followed (exec_like.png). The keyboard
# wizard opens 600006, whose day K-line takes its executive marks from the
# dated mark file the web-API server announces and serves; 高管变动 in the
# chart's mark label window shows them (exec_kline_marks.png) and a click
# on the first mark opens the executives' increases up to that day
# (exec_kline_manager.png),
# closed by its close button. Back in 高管交易,
# "option_exec_position_per_month" the monthly increase and reduction
# counts (exec_month.png) and "option_dec_position_pool" the decrease pool
# (exec_dec.png). Then "menu_kestrixpt_wzjy"
# shows the foreign-capital container on today's institution lists
# (exec_foreign.png) and 工具 → "menu_zzgj_smdt" the private-fund container
# on the newest quarter's pool (exec_sm.png). The web-API
# server's request log must hold the follow-list request and the "ggjy"
# stay report. Ends with SIGTERM and the ordered shutdown. Skips, saying
# why, when the tools are missing or no X server can start.
# Screenshots: exec_*.png
# Duration: 66 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=exec-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "exec_*.png" exec
status="$work/exec.status"

# The executive trade dates: the weekday before today and today; each has
# its dated files on the file CDN (made by tools/fixtures/make_holder_files.py;
# one time list for the four files, announcing one MD5 as the server does).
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
# The foreign-capital container's institutions (with each one's details)
# and the newest two finished quarters of the foreign and private-fund
# pools, as the server publishes them today.
quarters="$(python3 -c 'import datetime as d
t = d.date.today(); q = (t.month - 1) // 3; y = t.year
out = []
for _ in range(2):
    y, q = (y - 1, 4) if q == 0 else (y, q)
    out.append("%d-%d" % (y, q)); q -= 1
print(",".join(out))')"
python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$today" \
  --count 40 --families foreign_hero --seed 11 --base-info "$work/foreign_base_info.json" >/dev/null
python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$today" \
  --count 14 --families foreign_quarters,sm_quarters --quarters "$quarters" --seed 5 >/dev/null
python3 - "$vska_wapi_port" "$past" "$today" "$work/foreign_base_info.json" <<'PY'
import json, sys, urllib.request
port, past, today = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def control(order):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % port, data=json.dumps(order).encode(), method="POST"),
        timeout=10).read()
# The holder service's seasons and screens (tools/wapi_sim/holder_screens.py)
# and each foreign institution's details.
control({"screens": {"today": str(today)}})
for code, answer in json.load(open(sys.argv[4], encoding="utf-8")).items():
    control({"route": "/IDR_URL_GET_CIRHOLDER_BASE_INFO?CODE=" + code, "inline": {"body": answer}})
# The chosen institution's trade records and latest positions.
control({"route": "/IDR_URL_GET_CIRHOLDER_TRADE_RECORD", "fixture": "GetCirHolderTradeRecord/ok"})
held = [("600519", 1, 1652.3, 2326000, "增持"), ("601318", 1, 45.8, 90320000, "减持"),
        ("000858", 0, 128.4, 10550000, "新进"), ("300750", 0, 186.2, 25760000, "增持"),
        ("600036", 1, 31.9, 143200000, "不变")]
positions = [{"declareClosePrice": price, "declareDate": "2026-10-30", "endDate": "2026-09-30",
              "holdNum": num, "holderForeignNum": 3 + k, "holdDirection": way, "industry": "",
              "stockId": (100000000 if sh else 200000000) + int(code), "highestProfitRatio": 0.2}
             for k, (code, sh, price, num, way) in enumerate(held)]
control({"route": "/IDR_URL_GET_CIRHOLDER_LAST_POSITION", "inline": {"body": {
    "status": 1, "message": "ok", "data": {"total": len(positions), "pages": 1, "pageNum": 1,
    "pageSize": 20, "size": len(positions), "hasPreviousPage": False, "hasNextPage": False,
    "list": positions}}}})
control({"route": "/IDR_URL_GET_EXEC_DATE_LIST",
         "inline": {"body": {"status": 1, "message": "ok", "data": [past, today]}}})
# The follows: none yet; a follow of 天津农业 (600006, in no watchlist
# group of the user) is confirmed.
control({"route": "/IDR_URL_GET_LIKE_LIST", "inline": {"body": {"status": 1, "data": []}}})
# The monthly counts of the last twelve months, newest first.
import datetime
months, day = [], datetime.date.today().replace(day=1)
for k in range(12):
    last = day - datetime.timedelta(days=1)
    months.append({"incrNum": 30 + (k * 17) % 41, "decrNum": 12 + (k * 23) % 37,
                   "incrRatio": 0.6, "decrRatio": 0.3, "lastTradeDay": int(last.strftime("%Y%m%d"))})
    day = last.replace(day=1)
control({"route": "/IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST",
         "inline": {"body": {"status": 1, "data": months}}})
# The executives' changes of a chosen stock.
changes = []
people = [("李建国", "李建国", "董事长", "本人"), ("王秀英", "王秀英", "财务总监", "本人"),
          ("李明", "李建国", "董事长", "子女")]
for k in range(6):
    name, manager, post, relation = people[k % 3]
    vol = 12000 + k * 8300
    changes.append({"stockCode": "600006", "mngName": manager, "post": post,
                    "holder": name, "relation": relation, "chngRsn": "二级市场买卖",
                    "chngDay": today - 3 - k * 5 if (today % 100) > 3 + k * 5 else today,
                    "chngVol": vol, "chngMoney": vol * 20.1, "chngPct": 0.0123 * (k + 1),
                    "endVol": 1000000 + vol * 3})
control({"route": "/IDR_URL_GET_EXEC_LIST",
         "inline": {"body": {"status": 1, "data": {"total": len(changes), "list": changes}}}})
control({"route": "/IDR_URL_ADD_LIKE",
         "inline": {"body": {"status": 1, "data": {"followContent": "100600006"}}}})
PY
# The K-line's executive marks: the dated mark file (600006 increased 3 and
# 12 trading days ago, reduced 20 days ago) on the file CDN, announced by
# the MD5 of its .gz.
python3 - "$vska_wapi_port" "$work/wapi_files/http/manage" <<'PY'
import datetime, gzip, hashlib, json, os, sys, urllib.request
port, folder = sys.argv[1], sys.argv[2]
days, day = [], datetime.date.today()
while len(days) < 20:
    day -= datetime.timedelta(days=1)
    if day.weekday() < 5:
        days.append(int(day.strftime("%Y%m%d")))
xml = ('<?xml version="1.0" encoding="utf-8"?>\n<list><manageOnListDate><stockCode>600006</stockCode>'
       '<incrListDates>%d,%d</incrListDates><decrListDates>%d</decrListDates></manageOnListDate>'
       '</list>\n' % (days[11], days[2], days[19]))
os.makedirs(folder, exist_ok=True)
packed = gzip.compress(xml.encode(), mtime=0)
with open(os.path.join(folder, "Manage_Stock_Dates.xml.gz"), "wb") as f:
    f.write(packed)
def control(order):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % port, data=json.dumps(order).encode(), method="POST"),
        timeout=10).read()
control({"route": "/IDR_URL_MANAGER_MD5OFDATEFILE", "inline": {"body_text":
         "<HeroTradeDate><md5>%s</md5></HeroTradeDate>" % hashlib.md5(packed).hexdigest()}})
# A mark's window: the executives' increases up to the mark's day, one page.
people = [("李建国", "李建国", "董事长", "本人"), ("王秀英", "王秀英", "财务总监", "本人"),
          ("李明", "李建国", "董事长", "子女")]
changes = []
for k in range(6):
    name, manager, post, relation = people[k % 3]
    vol = 15000 + k * 7300
    changes.append({"stockCode": "600006", "mngName": manager, "post": post, "holder": name,
                    "relation": relation, "chngRsn": "二级市场买卖", "chngDay": days[11 + k],
                    "chngVol": vol, "chngMoney": vol * 19.6, "chngPct": 0.0021 * (k + 1),
                    "endVol": 1200000 + vol * 3})
control({"route": "/IDR_URL_GET_MANAGER_KLINE",
         "inline": {"body": {"status": 1, "data": {"total": 6, "pages": 1, "pageNum": 1,
                                                   "pageSize": 50, "size": 6, "isFirstPage": True,
                                                   "isLastPage": True, "list": changes}}}})
PY
for id in EXEC_FILES FOREIGN_TIME_FILES FOREIGN_FILES SM_TIME_FILES SM_FILES; do
  sed -i "s|\(<Text id=\"IDR_URL_GET_$id\" value=\"\)https://cdn.svc.vska.test|\1http://127.0.0.1:$vska_wapi_port|" \
    "$work/install/url_bundle.xml"
done
sed -i "s|\(<Text id=\"IDR_URL_FILE_CDN_DOMAIN_NAME\" value=\"\)[^\"]*|\1127.0.0.1:$vska_wapi_port|" \
  "$work/install/url_bundle.xml"
sed -i "s|\(<Text id=\"IDR_URL_MANAGER_DATEFILE\" value=\"\)https://cdn.svc.vska.test|\1http://127.0.0.1:$vska_wapi_port|" \
  "$work/install/url_bundle.xml"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no
# 平台 button or menu, 5 a container or pool did not show, 7 the K-line
# executive mark did not show or open its window, 4 no exit after
# SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" root="$6" past="$7" today="$8"
  # Clicks control |2| of pool class |1|, whose rects it logged.
  pool_click() {
    local rect
    rect="$(grep "\[$1\] screen rects:" "$log" | tail -n 1 |
      sed -n "s/.* $2\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
    [ -n "$rect" ] || { echo "no position of $2 in client.log" >"$status"; stop 5; }
    read -r l t r b <<<"$rect"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
  }
  # Opens item |index| of the navigation menu of button |1| (layout |2|).
  nav_item() {
    local button l t r b mx my
    button="$(last_rect "navigation button\[$1\]")"
    [ -n "$button" ] || { echo "no position of $1 in client.log" >"$status"; stop 3; }
    read -r l t r b <<<"$button"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    wait_line "\[MainPanel\] menu menu_layout/$2 opened at" 50 ||
      { echo "a click on $1 opened no menu" >"$status"; stop 3; }
    read -r mx my <<<"$(grep "menu menu_layout/$2 opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + $3 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
  }
  # Clicks option |2| of container class |1|, whose rects it logged.
  option() {
    local rect
    rect="$(grep "\[$1\] option screen rects:" "$log" | tail -n 1 |
      sed -n "s/.* $2\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
    [ -n "$rect" ] || { echo "no position of $2 in client.log" >"$status"; stop 5; }
    read -r l t r b <<<"$rect"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
  }
  # The rect |2| ("l,t,r,b" after "|2|[") of the last line matching |1|.
  rect_in() {
    grep "$1" "$log" | tail -n 1 |
      sed -n "s/.* $2\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  # 600006 by the keyboard wizard; 高管变动 in its day K-line'"'"'s mark label
  # window; a click on the first executive mark drawn opens its window.
  kline_mark() {
    local kl="\[CKLineChartPanelUI\] painted market\[[0-9]*\] code\[600006\] period\[0\] bars\[[1-9]"
    local l t r b wx wy
    xdotool mousemove 640 500
    xdotool type --delay 80 600006
    wait_line "\[SearchResultFrame\] row market\[[0-9]*\] code\[600006\]" 50 ||
      { echo "the keyboard wizard does not list 600006" >"$status"; stop 7; }
    xdotool key Return
    wait_line "\[MainPanel\] detail switch [a-z]* market\[[0-9]*\] code\[600006\] entry\[[0-9]*\] shown" 50 ||
      { echo "no page of 600006" >"$status"; stop 7; }
    # F8 steps the view of the page on to the day K-line (view 2).
    stock_day_view
    wait_line "$kl" 100 || { echo "no day K-line of 600006" >"$status"; stop 7; }
    # The chart just shown fetches its files and chip data first.
    sleep 5
    read -r l t r b <<<"$(rect_in "$kl" marklabel)"
    [ -n "${b:-}" ] && [ "$r" -gt "$l" ] || { echo "no place of the mark label button" >"$status"; stop 7; }
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    wait_line "\[CKLineChartPanelUI\] label window at \[" 30 ||
      { echo "the mark label button opened no window" >"$status"; stop 7; }
    read -r wx wy <<<"$(grep "\[CKLineChartPanelUI\] label window at \[" "$log" | tail -n 1 |
      sed -n "s/.*window at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    # 高管变动, the sixth of its 30-pixel rows; then a click on the page
    # beside it closes the window and applies the switches.
    xdotool mousemove $(( wx + 54 )) $(( wy + 1 + 5 * 30 + 15 )) click 1
    sleep 0.4
    xdotool mousemove 1000 460 click 1
    wait_line "\[CKLineChartPanelUI\] mark switches\[[01]\{5\}1[01]\{2\}\] from the label window" 50 ||
      { echo "高管变动 was not switched on" >"$status"; stop 7; }
    xdotool mousemove 1270 790
    drawn() { grep "$kl" "$log" | tail -n 1 | grep -q " execmark\[[a-z]* [0-9]* [0-9]"; }
    vska_wait --while alive 10 "an executive mark on the K-line of 600006" drawn ||
      { echo "the K-line of 600006 drew no executive mark" >"$status"; stop 7; }
    sleep 0.5
    shoot "$out/exec_kline_marks.png" >/dev/null
    read -r l t r b <<<"$(grep "$kl" "$log" | tail -n 1 |
      sed -n "s/.* execmark\[[a-z]* [0-9]* \(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
    # A busy program may take no click: the mark is clicked again once.
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    wait_line "\[ManagerFrame\] type\[[23]\] code\[600006\] page\[[0-9]*/[0-9]*\] rows\[[1-9]" 80 || {
      xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
      wait_line "\[ManagerFrame\] type\[[23]\] code\[600006\] page\[[0-9]*/[0-9]*\] rows\[[1-9]" 100
    } || { echo "a click on the executive mark opened no holding changes" >"$status"; stop 7; }
    xdotool mousemove 1270 790
    sleep 1
    shoot "$out/exec_kline_manager.png" >/dev/null
    read -r l t r b <<<"$(rect_in "\[ManagerFrame\] type" closebtn)"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    wait_line "\[ManagerFrame\] type\[[23]\] code\[600006\] closed" 50 ||
      { echo "the close button left the holding changes open" >"$status"; stop 7; }
    xdotool mousemove 1270 790
  }
  start_app
  wait_ready
  wait_line "navigation button\[kestrixpt_btn\]" 50
  # The pools keep the stocks of the code table: it is there first.
  wait_line "announce renewed code tables" 300 ||
    { echo "the quote server gave no code table" >"$status"; stop 5; }
  sleep 1
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 4
  wait_line "\[MarketHushenToolExecsPanel\] pool\[0\] shown" 100 ||
    { echo "平台 → 高管交易 showed no monitor pool" >"$status"; stop 5; }
  wait_line "\[MarketHushenToolExecsPanel\] option screen rects:" 50 ||
    { echo "the executive container logged no options" >"$status"; stop 5; }
  mon=MarketHuShenToolExecMonitorPoolPanel
  wait_line "\[$mon\] date\[$today\] term\[0\] day type\[7\] rows\[[1-9]" 150 ||
    { echo "the monitor pool showed no stock of $today" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/exec_monitor.png" >/dev/null
  # 条件筛选 with an amount of at least 3000万: fewer stocks.
  pool_click "$mon" btn_open_filter
  sleep 0.6
  pool_click "$mon" edit_chng_money
  xdotool type --delay 60 3000
  pool_click "$mon" btn_search
  wait_line "\[$mon\] date\[$today\] term\[0\] day type\[7\] rows\[[1-9][0-9]*\]" 50 || true
  sleep 1
  shoot "$out/exec_filter.png" >/dev/null
  # The long term, then the day before.
  pool_click "$mon" op_long_term
  wait_line "\[$mon\] date\[$today\] term\[1\] day type\[7\] rows\[[1-9]" 100 ||
    { echo "the long term showed no stock" >"$status"; stop 5; }
  sleep 1
  shoot "$out/exec_long.png" >/dev/null
  pool_click "$mon" btn_pre_day
  wait_line "\[$mon\] date\[$past\] term\[1\] day type\[7\] rows\[[1-9]" 100 ||
    { echo "前一日 showed no stock of $past" >"$status"; stop 5; }
  sleep 1
  shoot "$out/exec_pre_day.png" >/dev/null
  # The increase pool: its own file of the newest date.
  option MarketHushenToolExecsPanel option_add_position_pool
  wait_line "\[MarketHuShenToolExecAddPositionPanel\] date\[$today\] term\[0\] day type\[7\] rows\[[1-9]" 150 ||
    { echo "the increase pool showed no stock" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/exec_add.png" >/dev/null
  # A right click on the fifth row, 600006 (the grid lies under the period
  # bar, its header and rows 28 pixels high): the follow menu; its third
  # item adds to the watchlist and follows.
  add=MarketHuShenToolExecAddPositionPanel
  read -r bl bt br bb <<<"$(grep "\[$add\] screen rects:" "$log" | tail -n 1 |
    sed -n "s/.* op_180_days\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
  [ -n "$bb" ] || { echo "no position of the increase pool period bar" >"$status"; stop 5; }
  xdotool mousemove 200 $(( bb + 6 + 28 + 4 * 28 + 14 )) click 1
  sleep 0.4
  xdotool click 3
  wait_line "\[$add\] follow menu of \[100600006\] shown at" 50 ||
    { echo "the right click opened no follow menu" >"$status"; stop 6; }
  read -r mx my <<<"$(grep "\[$add\] follow menu of" "$log" | tail -n 1 |
    sed -n "s/.*shown at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 50 )) $(( my + 3 + 2 * 28 + 14 ))
  sleep 0.8
  shoot "$out/exec_like_menu.png" >/dev/null
  xdotool click 1
  wait_line "\[$add\] follow menu item\[menu_add_zx_and_like\]" 50 ||
    { echo "加入自选并关注 was not taken" >"$status"; stop 6; }
  sleep 1.5
  shoot "$out/exec_like_done.png" >/dev/null
  # 确定 of the message box, where it logged it.
  wait_line "\[CMsgBoxWnd\]\[ShowMessageBox\].* btn_ok\[" 30 ||
    { echo "no message box after the follow" >"$status"; stop 6; }
  read -r ol ot or ob <<<"$(grep "\[CMsgBoxWnd\]\[ShowMessageBox\]" "$log" | tail -n 1 |
    sed -n "s/.* btn_ok\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\].*/\1 \2 \3 \4/p")"
  xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
  sleep 0.5
  xdotool mousemove 1270 790
  # 高管关注: the stock just followed.
  option MarketHushenToolExecsPanel option_exec_like
  wait_line "\[MarketHuShenToolExecLikePanel\] follows\[1\]" 50 ||
    { echo "高管关注 does not list the stock followed" >"$status"; stop 6; }
  sleep 1.5
  shoot "$out/exec_like.png" >/dev/null
  kline_mark
  # Back to 高管交易 (its page keeps the options where they were).
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 4
  sleep 1
  # 高管每月加减仓: twelve months in each chart.
  option MarketHushenToolExecsPanel option_exec_position_per_month
  wait_line "\[MarketHuShenToolExecPositionPerMonthPanel\] months\[12\]" 50 ||
    { echo "高管每月加减仓 showed no months" >"$status"; stop 5; }
  sleep 1
  shoot "$out/exec_month.png" >/dev/null
  # 高管减仓: its own file under the same time list.
  option MarketHushenToolExecsPanel option_dec_position_pool
  wait_line "\[MarketHuShenToolExecDecPositionPanel\] date\[$today\] term\[0\] day type\[7\] rows\[[1-9]" 150 ||
    { echo "the decrease pool showed no stock" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/exec_dec.png" >/dev/null
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 5
  wait_line "\[MarketHushenToolForeignPanel\] pool\[0\] shown" 100 ||
    { echo "平台 → 外资交易 showed no institution list" >"$status"; stop 5; }
  sleep 1
  shoot "$out/exec_foreign.png" >/dev/null
  nav_item zzgj_btn menu_nav_zzgj.xml 0
  wait_line "\[MarketHushenToolSmMapPanel\] pool\[0\] shown" 100 ||
    { echo "工具 → 私募动态 showed no private-fund pool" >"$status"; stop 5; }
  sleep 1
  shoot "$out/exec_sm.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 120 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$root" "$past" "$today" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketHushenTool" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the 平台 or 工具 menu did not open" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "a container or one of its pools did not show" ;;
  6) fail "the follow menu did not open or follow" ;;
  7) fail "the K-line executive mark did not show or open its window" ;;
  124) fail "the run did not finish within 120 s" ;;
  *) fail "exit code $rc" ;;
esac
pictures=(monitor filter long pre_day add like_menu like_done like kline_marks kline_manager month dec foreign sm)
for p in "${pictures[@]}"; do
  [ -s "$out/exec_$p.png" ] || fail "no screenshot exec_$p.png"
done
# The follow list of module 300 and the "ggjy" stay report reached the
# web-API server.
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
grep -q "IDR_URL_GET_LIKE_LIST" <<<"$requests" || fail "no follow-list request"
grep -q "ggjy" <<<"$requests" || fail "no \"ggjy\" stay report"
python3 - "$requests" <<'PY' || fail "no follow of 100600006 with module 300"
import json, sys
bodies = [e.get("body", "") for e in json.loads(sys.argv[1]) if e.get("path") == "/IDR_URL_ADD_LIKE"]
sys.exit(0 if any("content=100600006&moduleCode=300" in b for b in bodies) else 1)
PY
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/exec_{monitor,filter,long,pre_day,add,like_menu,like_done,like,kline_marks,kline_manager,month,dec,foreign,sm}.png"
