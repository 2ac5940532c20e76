# Sourced by scripts/run and the program's Xvfb stage: starts the local file
# source, the quote-server simulator and the local web-API server on
# 127.0.0.1 for one run of VSKAControl and points the program at them.
#
#   source scripts/simulators.sh
#   vska_start_simulators <root> <work folder>
#   ... run "$build/bin/VSKAControl" ...
#   vska_stop_simulators
#
# vska_start_simulators makes the data files (tools/store_fixtures) and their
# list, serves them with tools/file_source (the list's source host, named
# in config/qnet.ini [datafile] source) and from the web-API server's file
# CDN under today's date ("/cdn/<yyyymmdd>/<name>"; "ShareChgInfoHis.dat.gz"
# is left off the CDN so that it comes from the source), scripts the quote simulator
# (tools/quote_sim/quote_sim_files.py) to answer the list, the trade date,
# the day-line pages and the daily money flow and to run the live market of the fixture's A shares (pushes to security
# subscribers, whole-market blocks to list subscribers),
# (VSKA_SIM_KLINE, a JSON object of day-line specs, lays a stage's own over
# the 300 days every security gets), prepares the program's folders under <work> and exports VSKA_INSTALL_DIR,
# VSKA_USER_DATA_DIR, VSKA_LOCAL_DATA_DIR and VSKA_RUNTIME_DIR, and names
# two instances of the quote simulator as the level-1 servers of
# config/server.ini (the second one's pid in vska_quote2_pid) and a third,
# in the simulator's level-2 mode (it answers level-2 verifications), as its
# level-2 server (vska_quote_port_l2, vska_quote_l2_pid), and starts the
# socket.io push peer (tools/sio_peer, when its npm modules are installed)
# named in config/push.ini (vska_sio_port; empty without the peer). The web-API server (tools/wapi_sim) makes two test
# certificate authorities for the run: the program verifies with A
# (VSKA_CA_BUNDLE) and stands B in for the system store
# (VSKA_SYSTEM_CA_FILE); the version check is answered with a newer client,
# the updater is the build's bin/Update (a stub when it is not built) in the
# installation and the elevated
# launcher is a recorder (VSKA_ELEVATED_LAUNCHER) that appends each
# argument vector to "$work/launches.txt"; a loose url_bundle.xml in the installation folder
# names the server's HTTPS listener as the one service domain (and as the
# version check's and the data files' CDN host), and the
# run's own secrets go to config/wapi.ini, whose quote_server_prefix makes
# the server's "/qs/<host>/" path the quote server's HTTP service (the
# files the CDN lacks: the day's fund rankings). It sets vska_file_port,
# vska_quote_port, vska_quote_port2, vska_wapi_tls_port (the service domain's port) and
# vska_wapi_port (the server's plain listener, for its request log /__log). The simulators read their standard input from fifos
# held open on descriptors 4, 5, 6, 7, 8 (the level-2 instance) and 9 (the
# push peer); vska_stop_simulators closes them, which ends all of them, and
# waits. Whatever a stage starts must close 4 to 9 (4>&- ... 9>&-).
#
# For the Xvfb stages that run the program: vska_xvfb_usable <stage> <screen>
# <tools...> says whether the tools are there and an X server starts (it
# prints the SKIPPED line otherwise), vska_build_program <root> <debug dir>
# builds both editions and their skin package when missing, and
# vska_xvfb_stage_start <root> <debug dir> <out> <png glob> <name> builds the
# program, removes the stage's old screenshots, makes the run folder "$work",
# starts the simulators, sets "$log" and "$passed" (set it to 1 when the stage
# passed: the run folder is removed then, kept for a look otherwise) and stops
# the simulators on exit (it routes the exit banners to none, so no home
# advertisement covers the main window);
# vska_wapi_route <path> <fixture> routes a path of the web-API server;
# vska_check_shutdown_order <client.log> checks the ordered shutdown lines;
# vska_wapi_log <path> prints the web-API server's requests of one path.
# vska_wait (scripts/poll.sh, sourced here) waits for something with a
# deadline on the clock and says what it waited for when it gives up. The
# X server of a stage comes from scripts/xvfb_run, never from xvfb-run,
# and its run folder from TMPDIR (see scripts/test.d/README.md).

vska_sim_pids=()
vska_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$vska_scripts/poll.sh"

# The simulated market (tools/quote_sim/market_model.py) needs numpy: the
# first Python 3 that has it (scripts/deps installs Debian's python3-numpy).
vska_python=python3
for _p in python3 /usr/bin/python3; do
  if "$_p" -c "import numpy" >/dev/null 2>&1; then vska_python="$_p"; break; fi
done
unset _p

# Prints the port of the first "PORT <n>" line of file $1 (10 s at most).
vska_port_line() { grep -q "^PORT " "$1" 2>/dev/null; }
vska_wait_port() {
  vska_wait 10 "a \"PORT <n>\" line of the server in $1" vska_port_line "$1" || return 1
  awk '/^PORT /{print $2; exit}' "$1"
}

vska_start_simulators() {
  local root="$1" work="$2"
  # The programs the stage starts keep their temporary files (the page
  # engine's cache among them) in the run folder, so they go with it.
  mkdir -p "$work/tmp"
  export TMPDIR="$work/tmp"
  # The market: about 5,000 A shares of both exchanges with their indices
  # and blocks, from one seed (VSKA_SIM_SEED, VSKA_SIM_SHARES); the data
  # files and the quote simulators make it alike. VSKA_SIM_MARKET=0 keeps
  # the twenty securities of the store fixtures instead.
  vska_sim_market=""
  if [ "${VSKA_SIM_MARKET:-1}" != 0 ]; then
    vska_sim_market="${VSKA_SIM_SEED:-1},${VSKA_SIM_SHARES:-5000},$(date +%Y%m%d)"
    "$vska_python" "$root/tools/store_fixtures/make_store_fixtures.py" "$work/fixtures" \
      --market "$vska_sim_market" >/dev/null
  else
    python3 "$root/tools/store_fixtures/make_store_fixtures.py" "$work/fixtures" >/dev/null
  fi
  local files="$work/fixtures/TEMP"
  mkfifo "$work/files.in" "$work/quote.in" "$work/quote2.in" "$work/quote_l2.in" "$work/sio.in"
  python3 "$root/tools/file_source/file_source.py" "$files" \
    <"$work/files.in" >"$work/files.out" 2>&1 &
  vska_sim_pids+=($!)
  exec 4>"$work/files.in"
  vska_file_port="$(vska_wait_port "$work/files.out")"

  python3 - "$files" "$vska_file_port" "$work" "$vska_sim_market" <<'PY'
import hashlib, json, os, sys, datetime, time
files, port, work, market = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
items = []
for name in sorted(os.listdir(files)):
    md5 = hashlib.md5(open(os.path.join(files, name), "rb").read()).hexdigest()
    items.append("<FileInfo><ID>%s</ID><Name>%s</Name><URL>http://127.0.0.1:%s/%s</URL></FileInfo>"
                 % (md5, name, port, name))
xml = '<?xml version="1.0" encoding="utf-8"?><FileList>%s</FileList>' % "".join(items)
path = os.path.join(work, "data_file_list.xml")
open(path, "w").write(xml)
today = int(datetime.date.today().strftime("%Y%m%d"))
script = {
    "lifetime_s": 86400,
    # The live market every second: the fixture's A shares walk, pushed to
    # every security subscriber and as whole-market blocks to the list
    # subscribers; a minute-line subscription gets the day up to 11:30 and
    # 13:00-13:29, then one more minute every three seconds.
    "connections": [{"answers": [{"type": "*", "handler": "answer_pages"}],
                     "steps": [{"op": "wait_login", "timeout_s": 86400},
                               {"op": "live", "interval_ms": 1000,
                                "minutes_start": 150, "minute_every": 3,
                                "securities": [100600000 + i for i in range(8)] +
                                              [200000001 + i for i in range(8)]}]}],
    # Day-line pages for every security: 300 calendar days up to yesterday
    # that swing around the security's previous close in the live market
    # and end there, with days of 200 to 600 thousand lots, and their daily
    # money flow.
    "answer_pages": {"files": {
        "data_file_list.xml": {"size": os.path.getsize(path), "path": path},
        "GlobalInfo.dat": {"size": 64, "trade_date": today},
    }, "kline": {"*": {"bars": 300, "base": "live", "first_date": int(
        (datetime.date.today() - datetime.timedelta(days=300)).strftime("%Y%m%d"))}}},
}
# VSKA_SIM_KLINE: a JSON object of day-line specs (answer_pages' "kline") laid over these
# (a stage that needs a long history, say).
extra = os.environ.get("VSKA_SIM_KLINE")
if extra:
    script["answer_pages"]["kline"].update(json.loads(extra))
# VSKA_SIM_FLOOD_SECONDS: after a quiet start, a push flood of that many seconds takes the
# live market's place (the flood stage).
flood = os.environ.get("VSKA_SIM_FLOOD_SECONDS")
if flood:
    steps = script["connections"][0]["steps"]
    live = steps[1]
    steps[1:] = [{"op": "sleep", "ms": int(os.environ.get("VSKA_SIM_FLOOD_AFTER_MS", "15000"))},
                 {"op": "flood", "seconds": float(flood), "securities": live["securities"]},
                 dict(live)]
if market:
    # The simulated market: every instance reads the same seed and clock
    # (the market stands at 13:30 now and moves a minute every three
    # rounds), the day lines and minute lines come from it, and the live
    # round quotes every subscribed security and whole-market block.
    seed, shares, day = market.split(",")
    script["market"] = {"seed": int(seed), "shares": int(shares), "today": int(day),
                        "anchor": time.time(), "minutes_start": 150, "minute_every": 3,
                        "interval_ms": 1000}
    script["answer_pages"]["kline"]["*"]["base"] = "market"
    if extra:
        script["answer_pages"]["kline"].update(json.loads(extra))
    live = script["connections"][0]["steps"][-1]
    # The fixtures' shares first (600000 to 600007 and 000001 to 000008,
    # the seeded watchlists' stocks, which the market alerts name), then a
    # few large ones of the market.
    live["securities"] = ([100600000 + i for i in range(8)] + [200000001 + i for i in range(8)] +
                          [100600036, 100600519, 100601318, 200000858, 200300750])
json.dump(script, open(os.path.join(work, "quote_script.json"), "w"))
PY

  "$vska_python" "$root/tools/quote_sim/quote_sim_files.py" --script "$work/quote_script.json" \
    <"$work/quote.in" >"$work/quote.out" 2>&1 &
  vska_sim_pids+=($!)
  exec 5>"$work/quote.in"
  vska_quote_port="$(vska_wait_port "$work/quote.out")"
  # A second instance of the same market: the other server of the list,
  # where the program moves when its server drops.
  "$vska_python" "$root/tools/quote_sim/quote_sim_files.py" --script "$work/quote_script.json" \
    <"$work/quote2.in" >"$work/quote2.out" 2>&1 &
  vska_quote2_pid=$!
  exec 7>"$work/quote2.in"
  vska_quote_port2="$(vska_wait_port "$work/quote2.out")"
  # The level-2 server of the list: the same market, and it accepts the
  # level-2 verification of a logged-in connection; its day has the ticks
  # and trade-by-trade records of every security (the last scripted
  # Shenzhen share suspended), and its live market pushes trades and order
  # queues (tools/quote_sim/level2_day.py).
  python3 - "$work/quote_script.json" "$work/quote_script_l2.json" <<'PY'
import json, sys
script = json.load(open(sys.argv[1]))
script["level2"] = {}
script["answer_pages"]["level2_day"] = {"suspended": [200000008]}
for step in script["connections"][0]["steps"]:
    if step.get("op") == "live":
        step["level2"] = True
json.dump(script, open(sys.argv[2], "w"))
PY
  "$vska_python" "$root/tools/quote_sim/quote_sim_files.py" --script "$work/quote_script_l2.json" \
    <"$work/quote_l2.in" >"$work/quote_l2.out" 2>&1 &
  vska_quote_l2_pid=$!
  exec 8>"$work/quote_l2.in"
  vska_quote_port_l2="$(vska_wait_port "$work/quote_l2.out")"
  # The push peer: plain socket.io on 127.0.0.1 serving "/client" (its
  # idle limit outlasts any run; it ends when its input closes).
  vska_sio_port=
  if command -v node >/dev/null 2>&1 && [ -e "$root/tools/sio_peer/node_modules/socket.io/package.json" ]; then
    node "$root/tools/sio_peer/sio_peer.js" --idle 86400 <"$work/sio.in" >"$work/sio.out" 2>&1 &
    vska_sim_pids+=($!)
    exec 9>"$work/sio.in"
    vska_sio_port="$(vska_wait_port "$work/sio.out")"
  else
    echo "simulators: the push peer is not installed (scripts/deps runs npm ci in tools/sio_peer)" >&2
  fi

  mkdir -p "$work/install/config" "$work/install/bin" "$work/user" "$work/local" "$work/runtime"
  printf '[datafile]\nsource=http://127.0.0.1:%s/\n' "$vska_file_port" >"$work/install/config/qnet.ini"
  # The file CDN of the web-API server: today's copies of the data files.
  local cdn
  cdn="$work/wapi_files/https_a/cdn/$(date +%Y%m%d)"
  mkdir -p "$cdn"
  cp "$files"/*.gz "$cdn"/
  rm -f "$cdn/ShareChgInfoHis.dat.gz"
  # Its static address: today's hot-sector change file of the simulated market.
  if [ -d "$work/fixtures/static" ]; then
    mkdir -p "$work/wapi_files/https_a/static"
    cp "$work/fixtures/static"/* "$work/wapi_files/https_a/static/"
  fi
  # The updater the version check starts (the build's, linked in; a stub
  # when it is not built), and the launcher that records instead of asking
  # for rights.
  local updater="${VSKA_BUILD_DIR:-$root/build}/debug/bin/Update"
  if [ -x "$updater" ]; then
    ln -f "$updater" "$work/install/bin/Update" 2>/dev/null || cp "$updater" "$work/install/bin/Update"
  else
    printf '#!/bin/sh\nexit 0\n' >"$work/install/bin/Update"
    chmod 755 "$work/install/bin/Update"
  fi
  printf '#!/bin/sh\necho "$*" >>"%s/launches.txt"\n' "$work" >"$work/record_launch.sh"
  chmod 755 "$work/record_launch.sh"
  export VSKA_ELEVATED_LAUNCHER="$work/record_launch.sh"
  # The shared values of the web API, made for this run only.
  python3 - "$work/install/config/wapi.ini" <<'PY'
import base64, os, secrets, string, sys
alphabet = string.ascii_letters + string.digits
pick = lambda n: "".join(secrets.choice(alphabet) for _ in range(n))
with open(sys.argv[1], "w") as f:
    f.write("[wapi]\nsign_key=%s\ndes_key=%s\nclient_type=%s\n"
            % (pick(11), base64.b64encode(os.urandom(8)).decode(), pick(3)))
os.chmod(sys.argv[1], 0o600)
PY
  mkfifo "$work/wapi.in"
  # The sign-in: the QR code confirms itself at its first exchange, so the
  # program reaches its main window by itself; VSKA_WAPI_DEMO=0 leaves the
  # confirmation to the caller (POST /__control/confirm).
  local demo=(--demo --demo-polls 1)
  [ "${VSKA_WAPI_DEMO:-1}" = 0 ] && demo=()
  python3 "$root/tools/wapi_sim/wapi_sim.py" --fixtures "$root/app/webapi/tests/fixtures" \
    --make-cas "$work/wapi_cas" --secrets "$work/install/config/wapi.ini" --files "$work/wapi_files" \
    "${demo[@]}" <"$work/wapi.in" >"$work/wapi.out" 2>&1 &
  vska_sim_pids+=($!)
  exec 6>"$work/wapi.in"
  vska_wapi_port="$(vska_wait_port "$work/wapi.out")"
  vska_wapi_tls_port="$(awk '/^HTTPS_A /{print $2; exit}' "$work/wapi.out")"
  # The quote server's HTTP service (the files the CDN lacks, such as the
  # day's fund rankings) is the web-API server's "/qs/<host>/" path.
  printf '[files]\nquote_server_prefix=http://127.0.0.1:%s/qs/\n' "$vska_wapi_port" \
    >>"$work/install/config/wapi.ini"
  python3 - "$vska_wapi_port" "$vska_sim_market" <<'PY'
import json, os, sys, urllib.request
market = sys.argv[2] if len(sys.argv) > 2 else ""
order = json.dumps({"route": "/IDR_URL_UPGRADE", "fixture": "ClientVersion/newer"}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
# The sign-in's answers: the banners and their pictures, the QR code, the
# account login and the user's information (the server time is the
# server's own clock).
for route, fixture in (("/IDR_URL_GET_LOGIN_BANNER", "GetLoginBanner/ok"),
                       ("/IDR_URL_GET_EXIT_BANNER", "GetExitBanner/ok"),
                       ("/img/banner.png", "GetXcxQrcode/png"),
                       ("/IDR_URL_GET_AUTH_TOKEN", "GetAuthTokenAndXcxQrcode/ok"),
                       ("/IDR_URL_GET_XCX_QRCODE", "GetXcxQrcode/png"),
                       ("/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/ok"),
                       ("/IDR_URL_GET_USER_INFO", "GetUserInfo/ok"),
                       # The K-line chart's dragon-tiger details and the
                       # real-time values of its two leader-model indicators.
                       ("/IDR_URL_GET_LHB_ZXSB_KLINE", "GetLhbLastestOnListStockInfo/ok"),
                       # The dragon-tiger page's list of the last trading
                       # day and the seats of a listed stock (the simulated
                       # market's own lists instead when it runs).
                       ("/IDR_URL_GET_LHB_ZXSB_STOCK", "GetLhbLastestOnListStock/day"),
                       ("/IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH", "GetLhbLastestOnListStockBranch/day"),
                       ("/IDR_URL_GET_LTMX_ZB_DATA_REAL_TIME_GZZZ", "GetLtmxZbDataRealTimeGzzz/ok"),
                       ("/IDR_URL_GET_LTMX_ZB_DATA_REAL_TIME_QSQB", "GetLtmxZbDataRealTimeQsqb/ok")):
    if market and route.startswith("/IDR_URL_GET_LHB_ZXSB_STOCK"):
        continue
    order = json.dumps({"route": route, "fixture": fixture}).encode()
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"),
        timeout=10).read()
# The user centre's login: the signed-in user holds no level-2 quotes
# unless the stage says so (VSKA_SIM_LEVEL2_USER=1).
if os.environ.get("VSKA_SIM_LEVEL2_USER", "0") != "1":
    order = json.dumps({"crm": {"level2": False}}).encode()
    urllib.request.urlopen(urllib.request.Request(
        "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"),
        timeout=10).read()
# The trading days of the main panel's date controls: the simulated
# market's last ten (weekdays before today) when it runs.
order = {"route": "/IDR_URL_GET_TRADE_DATE_LIST", "fixture": "GetSearchServerDayList/trade_days"}
if market:
    import datetime
    days, day = [], datetime.date.today()
    while len(days) < 10:
        day -= datetime.timedelta(days=1)
        if day.weekday() < 5:
            days.append(int(day.strftime("%Y%m%d")))
    order = {"route": order["route"], "inline": {"body": {"status": 1, "message": "ok",
                                                          "data": {"dateList": days}}}}
order = json.dumps(order).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
# The stock-diagnosis answers follow the stock the program asks about.
order = json.dumps({"made_answers": True}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
# The branded service's menu of the title bar's 服务 button.
order = json.dumps({"route": "/IDR_URL_GET_PNWF_MENU", "fixture": "GetPnwfMenu/ok"}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY
  # The simulated market's dragon-tiger lists of its last ten trading days
  # (tools/fixtures/make_lhb_answers.py): the listed shares, their seats
  # and summaries, named as the code table names them.
  if [ -n "$vska_sim_market" ]; then
    "$vska_python" "$root/tools/fixtures/make_lhb_answers.py" --market "$vska_sim_market" \
      --port "$vska_wapi_port"
  fi
  # The loose bundle wins over the packaged one: all of its texts, with the
  # server as the service domain.
  python3 - "$root/skin/url_bundle.xml" "$work/install/url_bundle.xml" "127.0.0.1:$vska_wapi_tls_port" \
    "$vska_wapi_port" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
text = re.sub(r'(<Text id="IDR_URL_DOMAIN_NAME1" value=")[^"]*(")', r"\g<1>%s\g<2>" % sys.argv[3], text)
# The web tags' pages are the web-API server's local pages (plain HTTP on
# 127.0.0.1), their query parameters kept.
pages = {"IDR_URL_HOMEPAGE_URL": "home", "IDR_URL_SHEQU": "community",
         "IDR_URL_CHAT_ROOM": "community", "IDR_URL_ZSWD": "messages", "IDR_URL_BIZ_LIVE": "home",
         "IDR_URL_SHSTOCK_F10": "f10", "IDR_URL_SZSTOCK_F10": "f10",
         "IDR_URL_ST_DLG_NEWS": "news", "IDR_URL_ST_DLG_NOTICE": "notice",
         "IDR_URL_BIG_BOARD_NEWS": "news",
         "IDR_URL_ST_DLG_REPORT": "report",
         # The account and service windows' pages.
         "IDR_URL_USER_INFO": "user_info", "IDR_URL_POINTS": "points",
         "IDR_URL_ACCOUNT_MANAGER": "account", "IDR_URL_WECHAT_BIND_STATUS": "wechat",
         "IDR_URL_OPEN_ACCOUNT": "open_account", "IDR_URL_CUSTOMER_SERVICE": "service",
         "IDR_URL_FEEDBACK": "feedback", "IDR_URL_ONLINE_SERVICE": "kefu",
         # The 沪深港通 page's information and stock-list pages.
         "IDR_URL_HSGT_INFO": "hsgt_info", "IDR_URL_HSGT_LIST": "hsgt_list",
         # The block page's theme news.
         "IDR_URL_HANGYE_NEWS": "hangye_news", "IDR_URL_DIYU_NEWS": "diyu_news",
         "IDR_URL_TICAI_NEWS": "ticai_news",
         # 题材星空's theme news page.
         "IDR_URL_GET_TCXK_ZX": "tcxk_news",
         # 私募论剑's overview page.
         "IDR_URL_PAGE_PE_OVERLOOK": "pe_overview",
         # 龙虎榜 个股统计's and 席位追踪's pages beside their grids.
         "IDR_URL_LHB_GGTS": "lhb_ggts", "IDR_URL_LHB_XWJJ": "lhb_xwjj",
         # 可视化选股's and 动态选股's pages.
         "IDR_URL_STOCK_PICK_VISUAL": "pick_visual", "IDR_URL_DYNAMIC_STOCK": "pick_dynamic",
         # The 自选 page's monitor page and its stock's article lists.
         "IDR_URL_MINE_MONITOR": "mine_monitor", "IDR_URL_ZX_LIST_NEWS": "zx_news",
         "IDR_URL_ZX_LIST_NOTICE": "zx_notice", "IDR_URL_ZX_LIST_REPORT": "zx_report",
         # The web pages of 融资融券, 股权质押, 机构挖掘, 公募地图, the test
         # page and 舆情监控.
         "IDR_URL_RZRQ_INFO": "rzrq.html", "IDR_URL_GQZY_INFO": "gqzy.html",
         "IDR_URL_JGWJ": "jgwj.html", "IDR_URL_PUBLIC_OFFERING": "offering.html",
         "IDR_URL_PUBLIC_TEST": "public_test.html", "IDR_URL_SENTIMENT": "yqjk.html"}
for rid, page in pages.items():
    text = re.sub(r'(<Text id="%s" value=")[^"?]*' % rid,
                  r"\g<1>http://127.0.0.1:%s/pages/%s" % (sys.argv[4], page), text)
# The run's services are on 127.0.0.1: its pages get the signed-in user's
# token as the service's pages do (127.0.0.2, say, stays foreign).
text = re.sub(r'(<Text id="IDR_URL_SERVICE_DOMAINS" value=")([^"]*)(")', r"\g<1>\g<2>,127.0.0.1\g<3>",
              text)
# Files asked of the CDN first (chip years, rankings, dated lists) go to
# the server too: it answers at once, where the unresolvable default name
# can keep a download waiting on the resolver for seconds.
text = re.sub(r'(<Text id="IDR_URL_CDN" value=")[^"]*(")',
              r"\g<1>https://%s/\g<2>" % sys.argv[3], text)
# The valuation files (of a security and the market's PE file) come from
# the server's file CDN too, which makes them on first use.
for rid in ("IDR_URL_GET_ZB_DATA", "IDR_URL_GET_PE_DAILY"):
    text = re.sub(r'(<Text id="%s" value="https://)[^/"]*' % rid, r"\g<1>%s" % sys.argv[3], text)
# The version check goes to the server too.
text = re.sub(r'(<Text id="IDR_URL_UPGRADE" value=")[^"]*(")',
              r"\g<1>https://#DOMAINNAME#/IDR_URL_UPGRADE?CHECKCODE=$CHECKCODE$\g<2>", text)
open(sys.argv[2], "w", encoding="utf-8").write(text)
PY
  export VSKA_CA_BUNDLE="$work/wapi_cas/A_ca.pem"
  export VSKA_SYSTEM_CA_FILE="$work/wapi_cas/B_ca.pem"
  # A simulator-only quote-server account, so the program logs in; the file holds a password,
  # so it is made readable by its owner only.
  (umask 077 && printf '[HqAccount]\nUserName=sim-user\nPassword=sim-pass\n' \
    >"$work/install/config/hq_account.ini")
  chmod 600 "$work/install/config/hq_account.ini"
  export VSKA_INSTALL_DIR="$work/install/"
  export VSKA_USER_DATA_DIR="$work/user/"
  export VSKA_LOCAL_DATA_DIR="$work/local/"
  export VSKA_RUNTIME_DIR="$work/runtime/"
  # The quote-server manager's configured lists: both level-1 instances,
  # equally weighted, and the level-2 instance. VSKA_SIM_ON_LEVEL2=1 (a
  # stage of the level-2 views) lists the level-2 instance alone, so that
  # the program quotes from it from the start.
  local l1_first="$vska_quote_port" l1_second="$vska_quote_port2"
  if [ "${VSKA_SIM_ON_LEVEL2:-0}" = 1 ]; then
    l1_first="$vska_quote_port_l2"
    l1_second="$vska_quote_port_l2"
  fi
  printf '[hqserverL1]\ntotal=2\nip1=127.0.0.1\nport1=%s\nservername1=HQSys.HqProxy.HqPrxoyObj\nweight1=50\nip2=127.0.0.1\nport2=%s\nservername2=HQSys.HqProxy.HqPrxoyObj\nweight2=50\n[hqserverL2]\ntotal=1\nip1=127.0.0.1\nport1=%s\nservername1=HQSys.HqProxy.HqPrxoyObj\nweight1=50\n' \
    "$l1_first" "$l1_second" "$vska_quote_port_l2" >"$work/install/config/server.ini"
  # The push session's server: the local peer (plain http only to 127.0.0.1).
  if [ -n "$vska_sio_port" ]; then
    printf '[push]\npush_url=http://127.0.0.1:%s\n' "$vska_sio_port" >"$work/install/config/push.ini"
  fi
}

vska_stop_simulators() {
  { exec 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; } 2>/dev/null || true
  local pid
  for pid in "${vska_sim_pids[@]}" ${vska_quote2_pid:-} ${vska_quote_l2_pid:-}; do
    wait "$pid" 2>/dev/null || true
  done
  vska_sim_pids=()
  vska_quote2_pid=
  vska_quote_l2_pid=
}

# True when every tool named after the screen is installed and an X server
# can start with -s <screen>; otherwise prints "<stage>: SKIPPED: why".
vska_xvfb_usable() {
  local stage="$1" screen="$2" tool
  shift 2
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$stage: SKIPPED: $tool is not installed (scripts/deps installs it)"
      return 1
    fi
  done
  if ! timeout 20 "$vska_scripts/xvfb_run" -s "$screen" true >/dev/null 2>&1; then
    echo "$stage: SKIPPED: no X server could be started (scripts/xvfb_run failed)"
    return 1
  fi
}

# Builds both editions of the program (VSKAControl, VSKATrial) and the skin
# package under <debug dir> when missing.
vska_build_program() {
  local root="$1" debug="$2"
  [ -x "$debug/bin/VSKAControl" ] && [ -x "$debug/bin/VSKATrial" ] &&
    [ -f "$debug/bin/VSKARes.zip" ] && return 0
  echo "building VSKAControl and VSKATrial in $debug"
  if [ ! -f "$debug/build.ninja" ]; then
    cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  fi
  cmake --build "$debug" --target VSKAControl VSKATrial
}

# The common start of a stage that runs VSKAControl: see the top of the file.
vska_xvfb_stage_start() {
  local root="$1" debug="$2" out="$3" shots="$4" name="$5"
  vska_build_program "$root" "$debug"
  mkdir -p "$out"
  # shellcheck disable=SC2086 # the glob names the stage's screenshots
  rm -f "$out"/$shots
  work="$(mktemp -d "${TMPDIR:-/tmp}/vska-$name.XXXXXX")"
  passed=0
  trap vska_xvfb_stage_finish EXIT
  vska_start_simulators "$root" "$work"
  # The stages click where their pages are: the home advertisement (the
  # exit banners' pictures over the main window) stays away unless a stage
  # routes the banners back (vska_wapi_route).
  vska_wapi_route /IDR_URL_GET_EXIT_BANNER GetExitBanner/empty
  log="$work/user/logs/client.log"
}

# Routes <path> of the web-API server to the fixture <Operation/case>.
vska_wapi_route() {
  python3 - "$vska_wapi_port" "$1" "$2" <<'PY'
import json, sys, urllib.request
order = json.dumps({"route": sys.argv[2], "fixture": sys.argv[3]}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY
}

vska_xvfb_stage_finish() {
  vska_stop_simulators
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}

# Builds skin_viewer and the skin package in <debug> when either is missing.
vska_build_skin_viewer() {
  local root="$1" debug="$2"
  [ -x "$debug/tools/skin_viewer/skin_viewer" ] && [ -f "$debug/bin/VSKARes.zip" ] && return 0
  echo "building skin_viewer in $debug"
  if [ ! -f "$debug/build.ninja" ]; then
    cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  fi
  cmake --build "$debug" --target skin_viewer skin_package
}

# Prints, one per line, "<listener> <method> <path>" of each request the
# web-API server received for <path>.
vska_wapi_log() {
  python3 - "$vska_wapi_port" "$1" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    for entry in json.load(r):
        if entry["path"] == sys.argv[2]:
            print(entry["listener"], entry["method"], entry["path"])
PY
}

# Checks that client.log <log> holds the shutdown lines after SIGTERM, in
# order; prints the first missing one.
vska_check_shutdown_order() {
  python3 - "$1" <<'PY'
import sys
want = [
    "wWinMain | signal 15, closing the main window",
    "AppImpl::OnMainWndDestroy | begin",
    "AppImpl::UninitAfterWndDestroy | DataWapi stop",
    "AppImpl::UninitAfterWndDestroy | ZxgMgrCenter exit",
    "AppImpl::UninitAfterWndDestroy | DataCenterAdapter Uninit",
    "AppImpl::UninitAfterWndDestroy | ProxyAndServerManager Uninit",
    "AppImpl::UninitAfterWndDestroy |  ShortcutMgr Delete",
    "AppImpl::UninitAfterWndDestroy |  ZBMgr Uninit",
    "AppImpl::UninitAfterWndDestroy | end",
    "AppImpl::ShowUI | end",
    "AppImpl::Uninit | begin",
    "AppImpl::Uninit | end",
    "wWinMain | Bye!",
]
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
pos = 0
for w in want:
    while pos < len(lines) and w not in lines[pos]:
        pos += 1
    if pos == len(lines):
        print("missing after the previous line: " + w)
        sys.exit(1)
    pos += 1
PY
}
