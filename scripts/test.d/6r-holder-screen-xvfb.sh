#!/usr/bin/env bash
# 外资机构榜, 员工持股, 私募被套股 and 沪深股东监控 Xvfb stage: runs the
# real VSKAControl under a virtual X server of its own against the
# simulators (scripts/simulators.sh), the web-API server serving today's
# hero files of the foreign institutions and the private funds' holdings
# (tools/fixtures/make_holder_files.py) and two foreign follows. It clicks
# 平台 ("kestrixpt_btn"), then "menu_kestrixpt_wzjy": the foreign-capital
# container opens on 外资机构榜, the institutions of the first period
# (foreign_list.png); the first institution, selected by the list, shows
# its details (foreign_detail.png) and is followed through "btn_add_like";
# the filter bar with at least 60 stocks traded (hld_foreign_filter.png);
# the period "近两年" (hld_foreign_periods.png, hld_foreign_period.png);
# "option_waizi_like" lists only the followed institutions
# (hld_foreign_like.png). 数据 ("sjjk_btn") → "menu_sjjk_ygcg" lists the
# employee stock-ownership plans (three pages served in turn) and
# "page_down_btn" shows the second page (staff.png). 工具 ("zzgj_btn") →
# "menu_zzgj_smdt", "option_sm_hook_pool" lists the stocks private funds
# hold above the latest price, the first one with its top-10 holders split
# into private funds and others (sm_hook.png). Then "menu_kestrixpt_gdjk"
# opens the shareholder-monitoring page of the web service (gdjk.png, the
# simulator's tools/wapi_sim/pages/shareholders.html). The server's log
# must hold the foreign follow list (module 200), the hero files and the
# page, and the program's log must not hold the user's token. Ends with
# SIGTERM and the ordered shutdown. Skips, saying why, when the tools are
# missing or no X server can start.
# Screenshots: hld_*.png foreign_list.png foreign_detail.png staff.png sm_hook.png gdjk.png
# Duration: 52 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=holder-screen-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "hld_*.png foreign_list.png foreign_detail.png staff.png sm_hook.png gdjk.png" hld
status="$work/hld.status"

today="$(date +%Y%m%d)"
python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$today" \
  --count 40 --families foreign_hero --seed 11 --base-info "$work/foreign_base_info.json" >/dev/null
# The private funds' holdings of the well-known shares (私募被套股).
python3 "$root/tools/fixtures/make_holder_files.py" "$work/wapi_files/http" --date "$today" \
  --count 14 --families sm_hook --seed 5 >/dev/null
# The shareholder-monitoring page, served as a hosted page.
mkdir -p "$work/wapi_files/http/web"
cp "$root/tools/wapi_sim/pages/shareholders.html" "$work/wapi_files/http/web/"
python3 - "$vska_wapi_port" "$work/foreign_base_info.json" <<'PY'
import json, sys, urllib.request
port = sys.argv[1]
def control(order):
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % port, data=json.dumps(order).encode(), method="POST"),
        timeout=10).read()
# Two followed foreign institutions (摩根士丹利 and 瑞士银行 of the files).
control({"route": "/IDR_URL_GET_LIKE_LIST", "inline": {"body": {"status": 1, "data": [
    {"moduleCode": "200", "moduleName": "外资交易", "followContent": "80001001",
     "followDate": "2026-12-01", "hasNew": False},
    {"moduleCode": "200", "moduleName": "外资交易", "followContent": "80001003",
     "followDate": "2026-12-02", "hasNew": True}]}}})
# Three pages of employee stock-ownership plans, served in turn.
import datetime
names = ["2026年员工持股计划", "第二期员工持股计划", "核心员工持股计划", "事业合伙人持股计划"]
sources = ["二级市场购买", "公司回购专用账户", "非公开发行"]
funds = ["员工合法薪酬", "自筹资金", "员工合法薪酬及自筹资金"]
parts = ["董事、监事、高级管理人员及核心骨干", "公司及子公司核心员工", "中层管理人员及业务骨干"]
day = datetime.date.today()
# The well-known shares of the quote server (tools/quote_sim/market_model.py).
closes = {"600000": 7.62, "600036": 33.85, "600519": 1688.0, "601318": 48.27, "601398": 5.86,
          "601857": 8.12, "688981": 86.3, "000001": 11.38, "000002": 7.05, "000858": 132.6,
          "002415": 29.85, "002594": 262.4, "300750": 198.5, "300059": 15.62}
known = sorted(closes)
pages = []
for page in (1, 2, 3):
    plans = []
    for k in range(14 if page < 3 else 9):
        i = (page - 1) * 14 + k
        code = known[(k + page * 5) % len(known)]
        plans.append({"mktType": 2 if code.startswith("6") else 1, "stockCode": code,
                      "planName": names[i % 4] if i % 9 != 5 else "",
                      "stkSrc": sources[i % 3], "fundSrc": funds[i % 3], "prg": 1 + i % 3,
                      "partyTarg": parts[i % 3], "objStkNum": 1200000 + i * 53000,
                      "objStkPct": round(0.2 + i * 0.03, 2),
                      "refCostPrc": 0 if i % 11 == 7 else
                          round(closes[code] * (0.8 + (i * 37 % 40) / 100.0), 2),
                      "declareDay": int((day - datetime.timedelta(days=3 + i * 4)).strftime("%Y%m%d"))})
    pages.append({"body": {"status": 1, "message": "ok", "data": {
        "total": 37, "pages": 3, "pageNum": page, "pageSize": 100, "size": len(plans),
        "prePage": page - 1, "nextPage": page + 1 if page < 3 else 0,
        "isFirstPage": page == 1, "isLastPage": page == 3,
        "hasPreviousPage": page > 1, "hasNextPage": page < 3, "list": plans}}})
control({"route": "/IDR_URL_GET_STAFF_STOCK", "inline": pages})
# The chosen institution's details: base information and trade records of
# the web API's fixtures, latest positions in well-known shares.
# Each institution's own details, as its row of the list has them.
for code, answer in json.load(open(sys.argv[2], encoding="utf-8")).items():
    control({"route": "/IDR_URL_GET_CIRHOLDER_BASE_INFO?CODE=" + code, "inline": {"body": answer}})
# The top-10 holders of a hooked stock.
control({"route": "/IDR_URL_GET_SM_STOCK_TOP10_HOLDERS", "fixture": "GetLastSeasonTop10Holders/ok"})
control({"route": "/IDR_URL_GET_CIRHOLDER_TRADE_RECORD", "fixture": "GetCirHolderTradeRecord/ok"})
held = [("600519", 1, 1652.3, 2326000, "增持"), ("601318", 1, 45.8, 90320000, "减持"),
        ("000858", 0, 128.4, 10550000, "新进"), ("300750", 0, 186.2, 25760000, "增持"),
        ("600036", 1, 31.9, 143200000, "不变"), ("002594", 0, 248.0, 5810000, "减持"),
        ("601398", 1, 5.7, 860300000, "增持")]
positions = [{"declareClosePrice": price, "declareDate": "2026-10-30", "endDate": "2026-09-30",
              "holdNum": num, "holderForeignNum": 3 + k, "holdDirection": way, "industry": "",
              "stockId": (100000000 if sh else 200000000) + int(code), "highestProfitRatio": 0.2}
             for k, (code, sh, price, num, way) in enumerate(held)]
control({"route": "/IDR_URL_GET_CIRHOLDER_LAST_POSITION", "inline": {"body": {
    "status": 1, "message": "ok", "data": {"total": len(positions), "pages": 1, "pageNum": 1,
    "pageSize": 20, "size": len(positions), "hasPreviousPage": False, "hasNextPage": False,
    "list": positions}}}})
PY
for id in FOREIGN_TIME_FILES FOREIGN_FILES SM_TIME_FILES SM_FILES; do
  sed -i "s|\(<Text id=\"IDR_URL_GET_$id\" value=\"\)https://cdn.svc.vska.test|\1http://127.0.0.1:$vska_wapi_port|" \
    "$work/install/url_bundle.xml"
done
sed -i "s|\(<Text id=\"IDR_URL_SHAREHOLDERS_MONITORING\" value=\"\)https://[^/]*/|\1http://127.0.0.1:$vska_wapi_port/web/|" \
  "$work/install/url_bundle.xml"
sed -i "s|\(<Text id=\"IDR_URL_FILE_CDN_DOMAIN_NAME\" value=\"\)[^\"]*|\1127.0.0.1:$vska_wapi_port|" \
  "$work/install/url_bundle.xml"

# Runs inside the X server. Exit codes: 0 done, 2 no ready line, 3 no
# 平台 button or menu, 5 a page did not show, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" port="$5"
  # The centre of control |2| of class |1|, from its last rects line.
  rect_of() {
    grep "\[$1\] $3screen rects:" "$log" | tail -n 1 |
      sed -n "s/.* $2\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
  }
  click_at() {
    local rect
    rect="$(rect_of "$1" "$2" "${3:-}")"
    [ -n "$rect" ] || { echo "no position of $2 in client.log" >"$status"; stop 5; }
    read -r l t r b <<<"$rect"
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
    xdotool mousemove 1270 790
  }
  # Opens item |3| of the navigation menu of button |1| (layout |2|).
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
  # Clicks control |2| of class |1| until a line matching |3| comes (a
  # click the window took for its activation is made again); |4| the
  # prefix of the rects line.
  click_until() {
    click_at "$1" "$2" "${4:-}"
    wait_line "$3" 40 && return 0
    click_at "$1" "$2" "${4:-}"
    wait_line "$3" 50
  }
  list=MarketForeignBranchListPanel
  start_app
  wait_ready
  wait_line "navigation button\[kestrixpt_btn\]" 50
  # The stock grids name their stocks from the code table: it is there first.
  wait_line "announce renewed code tables" 300 ||
    { echo "the quote server gave no code table" >"$status"; stop 5; }
  sleep 1
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 5
  wait_line "\[$list\] period\[0\] followed only\[0\] rows\[[1-9]" 150 ||
    { echo "平台 → 外资交易 listed no institution" >"$status"; stop 5; }
  wait_line "\[$list\] screen rects:" 50 || { echo "the list logged no controls" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/foreign_list.png" >/dev/null
  # The list selects its first institution: its details beside the list,
  # then its follow (the server confirms the follow of that code).
  wait_line "\[$list\] holder\[[0-9]*\] selected" 50 ||
    { echo "no institution selected" >"$status"; stop 5; }
  org="$(grep "\[$list\] holder\[" "$log" | tail -n 1 | sed -n "s/.*holder\[\([0-9]*\)\] selected.*/\1/p")"
  wait_line "\[$list\] positions\[7\] of \[$org\]" 100 ||
    { echo "the first institution showed no positions" >"$status"; stop 5; }
  wait_line "\[$list\] trades\[[0-9]*\] of \[$org\]" 100 ||
    { echo "the first institution showed no trade records" >"$status"; stop 5; }
  wait_line "\[$list\] screen rects:.* btn_add_like\[[1-9]" 50 ||
    { echo "no follow button shown" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/foreign_detail.png" >/dev/null
  curl -s -X POST --data "{\"route\": \"/IDR_URL_ADD_LIKE\", \"inline\": {\"body\": {\"status\": 1, \"data\": {\"followContent\": \"$org\"}}}}" \
    "http://127.0.0.1:$port/__control" >/dev/null
  click_until "$list" btn_add_like "\[$list\] followed\[$org\]" ||
    { echo "+关注 did not follow" >"$status"; stop 5; }
  wait_line "\[CMsgBoxWnd\]\[ShowMessageBox\].* btn_ok\[" 30 ||
    { echo "no message box after the follow" >"$status"; stop 5; }
  read -r ol ot or ob <<<"$(grep "\[CMsgBoxWnd\]\[ShowMessageBox\]" "$log" | tail -n 1 |
    sed -n "s/.* btn_ok\[\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)\].*/\1 \2 \3 \4/p")"
  xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
  sleep 0.5
  xdotool mousemove 1270 790
  # 条件筛选: at least 60 stocks traded.
  click_until "$list" btn_open_filter "\[$list\] screen rects:.* edit_stock_num\[[1-9]" ||
    { echo "条件筛选 showed no filter bar" >"$status"; stop 5; }
  sleep 0.6
  # Types 60 into the stock-count edit and searches; typing the window
  # took for its activation is done again.
  search_60() {
    click_at "$list" edit_stock_num
    sleep 0.8
    xdotool key --delay 100 ctrl+a BackSpace 6 0
    sleep 0.3
    click_at "$list" btn_search
  }
  search_60
  wait_line "\[$list\] search, filter set\[1\]" 40 ||
    { search_60; wait_line "\[$list\] search, filter set\[1\]" 50; } ||
    { echo "筛选 did not take the typed minimum" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hld_foreign_filter.png" >/dev/null
  # The fourth period through the selector: its own file.
  click_at "$list" com_period
  sleep 0.8
  read -r l t r b <<<"$(rect_of "$list" com_period)"
  xdotool mousemove $(( (l + r) / 2 )) $(( b + 3 * 26 + 14 ))
  sleep 0.3
  shoot "$out/hld_foreign_periods.png" >/dev/null
  xdotool click 1
  xdotool mousemove 1270 790
  wait_line "\[$list\] period\[3\] followed only\[0\] rows\[[1-9]" 100 ||
    { echo "近两年 listed no institution" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hld_foreign_period.png" >/dev/null
  click_until MarketHushenToolForeignPanel option_waizi_like \
    "\[$list\] period\[3\] followed only\[1\] rows\[[1-9]\]" "option " ||
    { echo "外资关注 did not list the followed institutions" >"$status"; stop 5; }
  sleep 1
  shoot "$out/hld_foreign_like.png" >/dev/null
  # 数据 → 员工持股, the third item shown (the main panel leaves out the
  # first item of this menu): the first page of plans, then the next one.
  staff=MarketHuShenToolStaffStockPanel
  nav_item sjjk_btn menu_nav_sjjk.xml 2
  wait_line "\[$staff\] period\[3\] page\[1/3\] plans\[14\]" 50 ||
    nav_item sjjk_btn menu_nav_sjjk.xml 2
  wait_line "\[$staff\] period\[3\] page\[1/3\] plans\[14\]" 100 ||
    { echo "数据 → 员工持股 listed no plan" >"$status"; stop 5; }
  wait_line "\[$staff\] screen rects:.* page_down_btn\[[1-9]" 50 ||
    { echo "员工持股 logged no page buttons" >"$status"; stop 5; }
  sleep 0.5
  click_until "$staff" page_down_btn "\[$staff\] period\[3\] page\[2/3\] plans\[14\]" ||
    { echo "下一页 showed no second page" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/staff.png" >/dev/null
  # 工具 → 私募动态, then 私募被套股 with the first hooked stock analysed.
  nav_item zzgj_btn menu_nav_zzgj.xml 0
  wait_line "\[MarketHushenToolSmMapPanel\] option screen rects:" 100 ||
    { echo "工具 → 私募动态 showed no private-fund container" >"$status"; stop 5; }
  sleep 0.5
  click_until MarketHushenToolSmMapPanel option_sm_hook_pool \
    "\[MarketSmHookStockPanel\] records\[14\] hooked\[[1-9]" "option " ||
    { echo "私募被套股 listed no hooked stock" >"$status"; stop 5; }
  wait_line "\[MarketSmHookStockPanel\] holders\[3\]" 100 ||
    { echo "私募被套股 analysed no holders" >"$status"; stop 5; }
  sleep 1.5
  shoot "$out/sm_hook.png" >/dev/null
  # A menu click lost while the window was busy is made again.
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 7
  wait_line "\[MarketZhiBoPanel\] loading url\[http://127.0.0.1:[0-9]*/web/shareholders.html" 50 ||
    nav_item kestrixpt_btn menu_nav_kestrixpt.xml 7
  wait_line "\[MarketHuShenShareholdersMonitoringPanel\] page loaded" 150 ||
    { echo "平台 → 沪深股东监控 loaded no page" >"$status"; stop 5; }
  sleep 2
  shoot "$out/gdjk.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$vska_wapi_port" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$status" ] && cat "$status"
  [ -f "$log" ] && grep -E "MainFrame|ERROR|MarketForeign|Shareholders|MarketHushenTool" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the 平台 menu did not open" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "a page did not show" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for p in foreign_list foreign_detail hld_foreign_filter hld_foreign_periods hld_foreign_period hld_foreign_like staff sm_hook gdjk; do
  [ -s "$out/$p.png" ] || fail "no screenshot $p.png"
done
requests="$(curl -s "http://127.0.0.1:$vska_wapi_port/__log")" || fail "no request log"
python3 - "$requests" <<'PY' || fail "the follow list, the hero files or the page are missing"
import json, sys
log = json.loads(sys.argv[1])
paths = [e.get("path", "") for e in log]
follows = [e for e in log if e.get("path") == "/IDR_URL_GET_LIKE_LIST"]
ok = (any("200" in (e.get("body", "") + e.get("query", "")) for e in follows)
      and any(p.endswith("/FOREIGN_CIR_HOLDER_HERO.xml") for p in paths)
      and any(p.endswith("/foreignorg-1.xml.gz") for p in paths)
      and any(p.endswith("/foreignorg-4.xml.gz") for p in paths)
      and any(p.startswith("/web/shareholders.html") for p in paths))
sys.exit(0 if ok else 1)
PY
token="sim-user-token"  # the simulator's user token (wapi_sim.py --user-token)
if [ -n "$token" ] && grep -qF "$token" "$log"; then
  fail "the program's log holds the user's token"
fi
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
passed=1
echo "$stage: passed: $out/{foreign_list,foreign_detail,hld_foreign_filter,hld_foreign_periods,hld_foreign_period,hld_foreign_like,staff,sm_hook,gdjk}.png"
