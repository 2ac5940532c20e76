#!/usr/bin/env bash
# 涨停监控 Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh, whose quote simulator runs
# the live market). The web-API server's trading days end today, so the
# limit-up monitor opens live; its three live list files (GBK, tab-separated)
# are served by the web-API server as the quote server's file service, the
# dated ones of the day before as the file CDN. The stage clicks 数据, then
# "menu_sjjk_ztjk", waits for the limit-up grid's logged screen rectangle
# with its rows and writes <build>/xvfb/ztjk_1.png and, about 3 s of live
# quotes later, ztjk_2.png, whose grids must differ. A click on the second
# row shows its stock on the charts (ztjk_charts.png); its right click opens
# the stock menu, whose "menu_check_tc" opens the stock's themes
# (ztjk_themes.png), closed by its close button. The day before, picked in
# the date control's calendar, shows that day's dated files from the CDN
# (ztjk_history.png).
# 排行 → 市场监控 ("menu_hsph_scjk") then shows the stock-watching page over
# the quote server's alerts of 888001 (watching.png). Ends with SIGTERM
# and the ordered shutdown; no log line may hold the signed-in user's token.
# Skips, saying why, when the tools are missing or no X server can start.
# 决策 → 财报掘金 shows the stock-pool page beside its web page, whose pool
# it pages (juece_45.png), then 今日风口, Kestrix形态 and 价值策略
# (juece_17.png, juece_18.png, juece_22.png); a search of 600000 in the pool
# reaches the server. 决策 → 集合竞价 shows a strategy
# page that asks for live quotes and draws the answer (celue.png); 智选 →
# 舆情监控 ("menu_aizx_yqjk") the block-sentiment page with its blocks'
# figures (yqjk.png); the simulator logs each answer the pages got.
# Screenshots: ztjk_*.png watching.png juece_*.png celue.png yqjk.png
# Duration: 55 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=ztjk-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "ztjk_*.png" ztjk
rm -f "$out/watching.png" "$out"/juece_*.png "$out/celue.png" "$out/yqjk.png"
status="$work/ztjk.status"

# The trading days up to today; the list files of today (live) and of the
# day before (dated): the live ones where the file download asks the quote
# server (the prefix below, then the server's host), the dated ones on the
# CDN.
today="$(date +%Y%m%d)"
second="$("$vska_python" - "$vska_wapi_port" "$today" "$root/tools/quote_sim" "$vska_sim_market" <<'PY'
import base64, datetime, json, random, sys, urllib.request
port, today = sys.argv[1], sys.argv[2]
def control(order):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % port, data=json.dumps(order).encode(), method="POST"),
        timeout=10).read()
day = datetime.datetime.strptime(today, "%Y%m%d").date()
days = []
while len(days) < 10:
    if day.weekday() < 5 or not days:
        days.append(int(day.strftime("%Y%m%d")))
    day -= datetime.timedelta(days=1)
control({"route": "/IDR_URL_GET_TRADE_DATE_LIST",
         "inline": {"body": {"status": 1, "message": "ok", "data": {"dateList": days}}}})
SH, SZ = 100000000, 200000000
# The lists' stocks: with the simulated market, its first five Shanghai and
# Shenzhen shares that are at the limit up (连续涨停: at it again after the
# day before; 涨停打开: reached it and fell back), today as they stand now,
# the day before as it closed, so that the lists agree with the quotes the
# grids show; else five well-known shares with made-up figures.
def made_up(kind, shift):
    stocks = [(SH + 600000, "浦发银行"), (SH + 600001, "北锦药业"), (SH + 600003, "四川煤业"),
              (SZ + 1, "平安银行"), (SZ + 2, "万科A")]
    out = []
    for i, (sid, name) in enumerate(stocks):
        rate, price = 1000 - i * 3, (101000 + i * 5000 + shift)
        vol, amount = 1234560 + i * 100000, 1300000000 + i * 7000000
        out.append((sid, name, rate - (300 if kind == 2 else 0), price, 1 + i % 3 + (kind == 1),
                    123456 + i * 98765, 1250000000 + i * 3000000, vol, amount, 215 + i * 37))
    return out
def from_market(kind, today_list):
    import numpy as np
    sys.path.insert(0, sys.argv[3])
    import market_model
    seed, shares, day = (int(v) for v in sys.argv[4].split(","))
    m = market_model.Market(seed=seed, shares=shares,
                            today=datetime.date(day // 10000, day // 100 % 100, day % 100))
    _, vols, returns = m.history()
    streaks = m.limit_up_streaks()
    live = m._share_live(None)
    rnd = random.Random(kind)
    out = []
    for e in m.shares:
        i = e.row
        if e.sid // 100000000 not in (1, 2) or m.suspended[i]:
            continue
        if today_list:
            last, pre, high = float(live["last"][i]), float(m.pre[i]), float(live["high"][i])
            top = float(m.limit_up[i])
            sealed, touched = last >= top - 0.005, high >= top - 0.005
            boards = int(streaks[i]) + 1
            volume, amount = float(live["volume"][i]), float(live["amount"][i])
        else:
            if returns[i, -1] < m.limit[i] - 0.05:
                continue
            o, hi, lo, c, v, a, prevs = m._day_row(e)
            last, pre, high = float(c[-1]), float(prevs[-1]), float(hi[-1])
            top = round(pre * (1 + m.limit[i]) + 1e-9, 2)
            sealed, touched = returns[i, -1] >= m.limit[i] - 1e-9, high >= top - 0.005
            boards = int(streaks[i])
            volume, amount = float(vols[i, -1]), float(vols[i, -1]) * last
        if not (sealed if kind == 0 else sealed and boards >= 2 if kind == 1 else
                touched and not sealed):
            continue
        seal = 0 if kind == 2 else int(e.float_shares * rnd.uniform(0.001, 0.01)) // 100 * 100
        out.append((e.sid, e.name, round((last / pre - 1) * 10000), round(last * 10000), boards,
                    seal, round(seal * last * 100), int(volume // 100), round(amount * 100),
                    round(volume / e.float_shares * 10000)))
        if len(out) == 5:
            break
    return out
def rows(kind, today_list):
    lines = ["代码\t名称\t涨幅\t最新\t..."]
    stocks = from_market(kind, today_list) if sys.argv[4] else made_up(kind, 0 if today_list else -700)
    for i, (sid, name, rate, price, board, seal_vol, seal_amt, vol, amount, turnover) in \
            enumerate(stocks):
        t1, t2 = 93000000 + i * 1500000, 101500000 + i * 100000
        change = 9180 + i * 450
        if kind == 0:
            f = [rate, price, board, seal_vol, seal_amt, vol, amount, t1, t2, change, turnover]
        elif kind == 1:
            f = [rate, price, board, seal_vol, seal_amt, vol, amount, t2, change, turnover]
        else:
            f = [rate, price, vol, amount, t1, t2 + 2000000, change, turnover]
        lines.append("\t".join([str(sid), name] + [str(v) for v in f]))
    return ("\r\n".join(lines) + "\r\n").encode("gbk"), stocks
stems = ["up_lmt_moni_normal", "up_lmt_moni_continue", "up_lmt_moni_break"]
for kind, stem in enumerate(stems):
    live, shown = rows(kind, True)
    if kind == 0:
        second = shown[1][0]
    for path, data in (("/qs/127.0.0.1/DataFile/%s.txt" % stem, live),
                       ("/cdnz/KData/up_lmt_moni/%s_%d.txt" % (stem, days[1]), rows(kind, False)[0])):
        control({"file": {"listener": "http", "path": path,
                          "base64": base64.b64encode(data).decode()}})
# The second row of today's limit-ups: its market (1 Shanghai, 0 Shenzhen)
# and code, which the charts are asked to show.
print(1 if second // 100000000 == 1 else 0, "%06d" % (second % 1000000))
PY
)"
read -r second_market second_code <<<"$second"
[ -n "$second_code" ] || { echo "$stage: FAILED: no limit-up lists"; exit 1; }
# The day before in the date control's calendar (252 x 246 under the
# control, right edges flush; 6-pixel inset, a 26-pixel navigation row, a
# 22-pixel week-day row, then 34 x 26 cells from the week of the 1st, a
# month starting on Sunday leading with a whole week of the month before):
# "<past day> <back a month 0/1> <cell x> <cell y>" from the popup's corner.
read -r past back cell_x cell_y <<<"$(python3 - "$today" <<'PY'
import datetime, sys
today = datetime.datetime.strptime(sys.argv[1], "%Y%m%d").date()
day = today - datetime.timedelta(days=1)
while day.weekday() >= 5:
    day -= datetime.timedelta(days=1)
first = day.replace(day=1)
lead = (first.weekday() + 1) % 7 or 7
index = lead + day.day - 1
print(day.strftime("%Y%m%d"), 0 if day.month == today.month else 1,
      6 + (index % 7) * 34 + 17, 6 + 26 + 22 + (index // 7) * 26 + 13)
PY
)"
printf '[files]\nquote_server_prefix=http://127.0.0.1:%s/qs/\n' "$vska_wapi_port" \
  >>"$work/install/config/wapi.ini"
sed -i "s|\(<Text id=\"IDR_URL_CDN\" value=\"\)[^\"]*\"|\1http://127.0.0.1:$vska_wapi_port/cdnz\"|" \
  "$work/install/url_bundle.xml"
# The decision pages' web pages are the simulator's, which hand over a pool.
for page in JRFK CBJJ JZCL KESTRIXXT; do
  lower="$(printf '%s' "$page" | tr 'A-Z' 'a-z')"
  sed -i "s|\(<Text id=\"IDR_URL_$page\" value=\"\)[^?\"]*|\1http://127.0.0.1:$vska_wapi_port/pages/$lower.html|" \
    "$work/install/url_bundle.xml"
done
# The strategy page 集合竞价 and 舆情监控 are the simulator's pages that ask
# for live figures; answered() tells whether page $1 drew $2 rows.
for pair in SENTIMENT:yqjk JHQF:jhqf; do
  IFS=: read -r key name <<<"$pair"
  sed -i "s|\(<Text id=\"IDR_URL_$key\" value=\"\)[^?\"]*|\1http://127.0.0.1:$vska_wapi_port/pages/$name.html|" \
    "$work/install/url_bundle.xml"
done
cat >"$work/answered.py" <<'PY'
import json, sys, urllib.request
port, name, rows = sys.argv[1], sys.argv[2], sys.argv[3]
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % port, timeout=5) as r:
    log = json.load(r)
sys.exit(0 if any(e["path"] == "/pages/%s_call" % name and e["query"] == "rows=" + rows
                   for e in log) else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 数据 button or menu, 5 no
# limit-up grid with rows, 6 the grid did not change, 7 no themes pop-up,
# 8 no stock-watching page with alerts, 9 no past day, 10 no answered
# strategy or sentiment page, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" today="$6" past="$7" back="$8"
  cell_x="$9" cell_y="${10}" second_market="${11}" second_code="${12}"
  start_app
  wait_ready
  wait_line "navigation button\[sjjk_btn\]" 50
  button="$(last_rect "navigation button\[sjjk_btn\]")"
  [ -n "$button" ] || { echo "no position of sjjk_btn in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_sjjk.xml opened at" 50 ||
    { echo "a click on 数据 opened no menu" >"$status"; stop 3; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_sjjk.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  # The fifth item, 涨停监控 (28 pixels each under a 3-pixel border and inset;
  # the menu leaves its first row, 龙虎榜, out).
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 4 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketMonitorCeilingPanel\] kind\[0\] date\[0\] rows\[5\]" 150 ||
    { echo "the live limit-up board was not read" >"$status"; stop 5; }
  wait_line "\[MarketMonitorCeilingPanel\] grid kind\[0\] rows\[5\] screen rect\[" 100 ||
    { echo "no limit-up grid with its rows on the screen" >"$status"; stop 5; }
  read -r gl gt gr gb <<<"$(last_rect "\[MarketMonitorCeilingPanel\] grid kind\[0\] rows\[5\] screen rect\[")"
  crop="$((gr - gl))x$((gb - gt))+$gl+$gt"
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 10 "a round of the live market from the quote simulators" live
  sleep 1.2
  shoot "$out/ztjk_1.png" >/dev/null
  wait_rounds 3 10 LIVE
  sleep 0.5
  shoot "$out/ztjk_2.png" >/dev/null
  diff_px="$(crop_diff "$out/ztjk_1.png" "$out/ztjk_2.png" "$crop")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] ||
    { echo "the limit-up grid did not change with the live quotes" >"$status"; stop 6; }
  echo "$diff_px" >"$work/diff.txt"
  # The second row: selected, its stock on both charts; then its stock
  # menu and 查看所属题材 (the fourth item).
  read -r rl rt rr rb <<<"$(last_rect "\[MarketMonitorCeilingPanel\] first row screen rect\[")"
  row_y=$(( rb + (rb - rt) / 2 ))
  xdotool mousemove $(( rl + 80 )) "$row_y" click 1
  wait_line "\[MarketMonitorCeilingPanel\] charts show market\[$second_market\] code\[$second_code\]" 30 ||
    { echo "selecting the second row put no stock on the charts" >"$status"; stop 7; }
  wait_line "CKLineChartPanelUI::SetStock,market:$second_market shareCode:$second_code" 30 ||
    { echo "the charts were not given the second row" >"$status"; stop 7; }
  # The bars and the day line arrive and paint.
  sleep 2
  shoot "$out/ztjk_charts.png" >/dev/null
  # A busy program may take no click: the right click is given again once.
  xdotool click 3
  wait_line "\[CMenuHQ\] quote menu of \[[0-9]*\] shown at .* screen rect\[" 50 || {
    xdotool click 3
    wait_line "\[CMenuHQ\] quote menu of \[[0-9]*\] shown at .* screen rect\[" 100
  } || { echo "the right click opened no stock menu" >"$status"; stop 7; }
  read -r ml mt mr mb <<<"$(last_rect "\[CMenuHQ\] quote menu of")"
  # 加入自选 or 删除自选 is hidden: three items shown, the themes last.
  xdotool mousemove $(( ml + 50 )) $(( mb - 2 - 14 ))
  sleep 0.4
  xdotool click 1
  wait_line "\[MarketTcxkSstcFrame\] themes of market\[" 50 ||
    { echo "查看所属题材 opened no themes pop-up" >"$status"; stop 7; }
  sleep 1
  shoot "$out/ztjk_themes.png" >/dev/null
  wid="$(xdotool search --name "题材星空所属题材" 2>/dev/null | head -n 1)"
  if [ -n "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $(( X + WIDTH - 20 )) $(( Y + 20 )) click 1
    sleep 0.5
  fi
  # A past day: the dated files from the CDN, shown as the files have them.
  read -r dl dt dr db <<<"$(last_rect "\[MarketMonitorCeilingPanel\] date control screen rect\[")"
  [ -n "$db" ] || { echo "no position of the date control in client.log" >"$status"; stop 9; }
  xdotool mousemove $(( (dl + dr) / 2 )) $(( (dt + db) / 2 )) click 1
  sleep 0.8
  px=$(( dr - 252 )) py="$db"
  if [ "$back" = 1 ]; then
    xdotool mousemove $(( px + 6 + 22 + 11 )) $(( py + 6 + 13 )) click 1
    sleep 0.5
  fi
  xdotool mousemove $(( px + cell_x )) $(( py + cell_y )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketMonitorCeilingPanel\] date\[$past\] live\[0\]" 50 ||
    { echo "picking $past in the calendar changed no date" >"$status"; stop 9; }
  wait_line "\[MarketMonitorCeilingPanel\] kind\[0\] date\[$past\] rows\[5\]" 100 ||
    { echo "the limit-up board of $past was not read" >"$status"; stop 9; }
  sleep 1.5
  shoot "$out/ztjk_history.png" >/dev/null
  # 排行, then 市场监控 (the seventh item): the stock-watching page with
  # the alerts of the day from the quote server.
  button="$(last_rect "navigation button\[hsph_btn\]")"
  [ -n "$button" ] || { echo "no position of hsph_btn in client.log" >"$status"; stop 8; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  wait_line "\[MainPanel\] menu menu_layout/menu_nav2_hsph.xml opened at" 50 ||
    { echo "a click on 排行 opened no menu" >"$status"; stop 8; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav2_hsph.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 6 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketStockWatchingPanel\] mode\[0\] records\[[1-9][0-9]*\] start\[[0-9]*\] columns\[[1-9]\] rows\[[1-9]" 100 ||
    { echo "the stock-watching page shows no alerts" >"$status"; stop 8; }
  # Then an alert pushed by the quote server (numbered after those of the
  # day) joins them: the page holds more records than the day answered.
  records_now() {
    grep -o "\[MarketStockWatchingPanel\] mode\[0\] records\[[0-9]*\]" "$log" | tail -n 1 |
      sed "s/.*records\[\([0-9]*\)\]/\1/"
  }
  day_records="$(records_now)"
  pushed() { [ "$(records_now)" -gt "$day_records" ]; }
  vska_wait 15 "a pushed alert on the stock-watching page" pushed ||
    { echo "no pushed alert reached the stock-watching page" >"$status"; stop 8; }
  sleep 0.5
  shoot "$out/watching.png" >/dev/null
  # 决策 → 财报掘金 ("menu_cpjc_cbjj", the fifth entry): the stock-pool page
  # beside its web page, waiting for the page to hand over its pool.
  button="$(last_rect "navigation button\[cpjc_btn\]")"
  [ -n "$button" ] || { echo "no position of cpjc_btn in client.log" >"$status"; stop 8; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_cpjc.xml opened at" 50 ||
    { echo "a click on 决策 opened no menu" >"$status"; stop 8; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_cpjc.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 4 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketJueceCbjjPanel\] pool\[23\] page\[1/3\] search edit" 150 ||
    { echo "决策 → 财报掘金 showed no pool of its web page" >"$status"; stop 8; }
  sleep 1
  shoot "$out/juece_45.png" >/dev/null
  # A search of 600000 in the pool asks the server (its log shows it).
  pool="\[MarketJueceCbjjPanel\] pool\[23\] page\[1/3\] search edit"
  read -r el et er eb <<<"$(grep "$pool" "$log" | tail -n 1 |
    sed -n "s/.*search edit screen rect\[\([0-9-]*\),\([0-9-]*\),\([0-9-]*\),\([0-9-]*\)\].*/\1 \2 \3 \4/p")"
  read -r sl st sr sb <<<"$(last_rect "$pool")"
  xdotool mousemove $(( (el + er) / 2 )) $(( (et + eb) / 2 )) click 1
  sleep 0.3
  xdotool type --delay 60 600000
  xdotool mousemove $(( (sl + sr) / 2 )) $(( (st + sb) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketJueceCbjjPanel\] search\[600000\] request id\[" 30 ||
    { echo "a search of 600000 in 财报掘金 sent no request" >"$status"; stop 8; }
  # The other three pools: 今日风口 (first entry), Kestrix形态 (third), 价值策略 (sixth).
  for entry in "0 MarketJueceJrfkPanel 17 1/3" "2 MarketJueceKestrixxtPanel 18 1/3" \
               "5 MarketJueceJzclPanel 22 1/5"; do
    read -r index cls page label <<<"$entry"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    sleep 0.5
    read -r mx my <<<"$(grep "menu menu_layout/menu_nav_cpjc.xml opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + index * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
    wait_line "\[$cls\] pool\[23\] page\[$label\] search edit" 150 ||
      { echo "决策 page $page showed no pool of its web page" >"$status"; stop 8; }
    sleep 1
    shoot "$out/juece_$page.png" >/dev/null
  done
  # 决策 → 集合竞价 (the second entry): the strategy page with live quotes.
  answered() { python3 "$work/answered.py" "$VSKA_WAPI_PORT" "$1" "$2"; }
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  sleep 0.5
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_cpjc.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 1 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  vska_wait 20 "the strategy page drawing five quotes" answered jhqf 5 ||
    { echo "决策 → 集合竞价 got no quotes for its page" >"$status"; stop 10; }
  sleep 1
  shoot "$out/celue.png" >/dev/null
  # 智选 → 舆情监控 (the eighth entry): the figures of its blocks on the page.
  button="$(last_rect "navigation button\[AIzx_btn\]")"
  [ -n "$button" ] || { echo "no position of AIzx_btn in client.log" >"$status"; stop 10; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  wait_line "\[MainPanel\] menu menu_layout/menu_nav_aizx.xml opened at" 50 ||
    { echo "a click on 智选 opened no menu" >"$status"; stop 10; }
  read -r mx my <<<"$(grep "menu menu_layout/menu_nav_aizx.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 7 * 28 + 14 ))
  sleep 0.4
  xdotool click 1
  xdotool mousemove 1270 790
  vska_wait 20 "the sentiment page drawing five blocks" answered yqjk 5 ||
    { echo "智选 → 舆情监控 got no block figures for its page" >"$status"; stop 10; }
  sleep 1
  shoot "$out/yqjk.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_WAPI_PORT="$vska_wapi_port" VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 120 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" "$today" "$past" "$back" \
  "$cell_x" "$cell_y" "$second_market" "$second_code" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "CKLineChartPanelUI::SetStock|MainFrame|MainPanel\] menu|MarketMonitorCeiling|CMenuHQ|MarketTcxk|MarketStockWatching|DoHttpRequestFileCDNFirst|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 120 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
# The signed-in user's token never reaches the log.
! grep -q "sim-user-token" "$log" || fail "a log line holds the user's token"
# The live lists came from the quote server's file service, the dated ones
# from the CDN.
python3 - "$vska_wapi_port" <<'PY' || fail "the list files were not fetched from the file service and the CDN"
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
paths = [e["path"] for e in log if "up_lmt_moni_" in e["path"]]
sys.exit(0 if any(p.endswith("/DataFile/up_lmt_moni_normal.txt") for p in paths) and
         any(p.startswith("/cdnz/KData/up_lmt_moni/up_lmt_moni_normal_") for p in paths) else 1)
PY
# The pool's search of 600000 reached the server.
python3 - "$vska_wapi_port" <<'PY' || fail "the pool's search of 600000 did not reach the server"
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
sys.exit(0 if any(e["path"].endswith("/IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT") and
                  "600000" in e["query"] + e["body"] for e in log) else 1)
PY
for shot in ztjk_1 ztjk_2 ztjk_charts ztjk_themes ztjk_history watching juece_45 juece_17 juece_18 juece_22 celue yqjk; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed ($(cat "$work/diff.txt") pixels of the limit-up grid changed with the live quotes):"
for f in ztjk_1 ztjk_2 ztjk_charts ztjk_themes ztjk_history watching juece_45 juece_17 juece_18 juece_22 celue yqjk; do echo "  $out/$f.png"; done
