#!/usr/bin/env bash
# Web decision pages Xvfb stage: runs the real VSKAControl under a virtual X
# server of its own against the simulators (scripts/simulators.sh). The
# pages shown whole in the browser control are the web-API server's own
# (tools/wapi_sim: "rzrq", "gqzy", "jgwj", "offering", "public_test",
# "yqjk", put in the address texts by scripts/simulators.sh, their
# parameters kept), each logging its load and its row clicks in the
# server's request log. The stage clicks 数据 → 融资融券 ("menu_sjjk_rzrq",
# <build>/xvfb/jcw_rzrq.png) and 数据 → 股权质押 ("menu_sjjk_gqzy",
# jcw_gqzy.png); 决策 → 机构挖掘 ("menu_cpjc_tarnelcl", jcw_jgwj.png),
# whose address carries the signed-in user's token and product id, and
# whose first row opens 浦发银行's detail page through the page's
# "open.stock" (jcw_jgwj_stock.png); 平台 → 公募地图
# ("menu_kestrixpt_gmlw", jcw_offering.png), whose address carries the
# version code; Ctrl+F12 the test page (jcw_test.png); 智选 → 舆情监控
# ("menu_aizx_yqjk"), whose page asks for the figures of its blocks with
# "get_data" and draws the program's answer, the blocks' figures once the
# block quotes the panel subscribed arrive (jcw_yqjk.png). Then the quote
# server the program chose stops: on the other one 股权质押 and 融资融券
# load their pages again and 舆情监控 is still answered (jcw_reconnect.png).
# No log line may hold the token. Ends with SIGTERM and the ordered
# shutdown. Skips, saying why, when the tools are missing or no X server
# can start.
# Screenshots: jcw_*.png
# Duration: 45 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=decision-web-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "jcw_*.png" jcw
status="$work/jcw.status"

# told <page> <query> [<times>]: the page <page> reported <query>
# ("loaded=1", "row=600000", "rows=5", "priced=5") to the server, at least
# <times> times (1).
cat >"$work/told.py" <<'PY'
import json, sys, urllib.request
port, name, query, times = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % port, timeout=5) as r:
    log = json.load(r)
sys.exit(0 if sum(e["path"] == "/pages/%s_call" % name and e["query"] == query
                  for e in log) >= times else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no navigation button or menu,
# 5 a page not shown, 6 a page row opened no stock, 7 no answered
# sentiment page, 8 no reload or answer after the quote server changed,
# 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5" quote_pids="$6" quote_ports="$7"
  told() { python3 "$work/told.py" "$VSKA_WAPI_PORT" "$1" "$2" "${3:-1}"; }
  # Opens item |3| (from 0) of the menu |2| under the navigation button |1|;
  # a second try when the click met a menu still closing.
  nav_item() {
    local button l t r b mx my before menu="$2"
    button="$(last_rect "navigation button\[$1\]")"
    [ -n "$button" ] || { echo "no position of $1 in client.log" >"$status"; stop 3; }
    read -r l t r b <<<"$button"
    for try in 1 2; do
      before="$(count_lines "menu menu_layout/$2 opened at" "$log")"
      xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
      opened() { [ "$(count_lines "menu menu_layout/$menu opened at" "$log")" -gt "$before" ]; }
      vska_wait 5 "the menu $2" opened && break
      [ "$try" = 2 ] && { echo "a click on $1 opened no menu" >"$status"; stop 3; }
      sleep 0.5
    done
    read -r mx my <<<"$(grep "menu menu_layout/$2 opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + $3 * 28 + 14 ))
    sleep 0.4
    xdotool click 1
    xdotool mousemove 1270 790
  }
  # Waits for panel |1| to show its page |2| drawn, then shoots |3|.
  page_shown() {
    wait_line "\[$1\] page loaded, screen rect\[" 150 ||
      { echo "$1 loaded no page" >"$status"; stop 5; }
    vska_wait 15 "the page $2 drawn" told "$2" loaded=1 ||
      { echo "the page of $1 was not drawn" >"$status"; stop 5; }
    sleep 1
    shoot "$out/$3" >/dev/null
  }
  start_app
  wait_ready
  wait_line "navigation button\[sjjk_btn\]" 50
  # 数据: 融资融券 (the second item shown: 龙虎榜 is left out), 股权质押 (the sixth).
  nav_item sjjk_btn menu_nav_sjjk.xml 1
  page_shown MarketRongZiRongQuanPanel rzrq jcw_rzrq.png
  nav_item sjjk_btn menu_nav_sjjk.xml 5
  page_shown MarketGuQuanZhiYaPanel gqzy jcw_gqzy.png
  # 决策 → 机构挖掘 (the fourth item); its first row opens 浦发银行 once the
  # code tables are there.
  nav_item cpjc_btn menu_nav_cpjc.xml 3
  page_shown MarketJueceJgwjPanel jgwj jcw_jgwj.png
  wait_line "announce renewed code tables" 300 ||
    { echo "the quote server gave no code table" >"$status"; stop 6; }
  read -r pl pt pr pb <<<"$(last_rect "\[MarketJueceJgwjPanel\] page loaded, screen rect\[")"
  for try in 1 2 3; do
    xdotool mousemove $(( pl + 60 )) $(( pt + 143 )) click 1
    vska_wait 5 "the row click reaching the page" told jgwj row=600000 && break
  done
  xdotool mousemove 1270 790
  wait_line "MainPanel::ShowSingleStock setcode\[1\], code\[600000\]" 50 ||
    { echo "the first row of 机构挖掘 opened no stock" >"$status"; stop 6; }
  sleep 2
  shoot "$out/jcw_jgwj_stock.png" >/dev/null
  # 平台 → 公募地图 (the third item).
  wait_line "navigation button\[kestrixpt_btn\]" 50
  nav_item kestrixpt_btn menu_nav_kestrixpt.xml 2
  page_shown MarketPublicOfferingPanel offering jcw_offering.png
  # Ctrl+F12: the test page, pressed with the focus on the tag bar (the
  # browser keeps the keys it has); again when a busy program lost it.
  for try in 1 2 3; do
    xdotool mousemove 1200 106 click 1
    sleep 0.3
    xdotool key ctrl+F12
    wait_line "\[MarketPublicTestPanel\] loads " 50 && break
  done
  xdotool mousemove 1270 790
  page_shown MarketPublicTestPanel public_test jcw_test.png
  # 智选 → 舆情监控 (the eighth item): the figures of its five blocks.
  nav_item AIzx_btn menu_nav_aizx.xml 7
  wait_line "\[MarketHuShenToolBlockSentimentPanel\] page loaded, screen rect\[" 150 ||
    { echo "舆情监控 loaded no page" >"$status"; stop 7; }
  vska_wait 20 "the sentiment page drawing five blocks" told yqjk rows=5 ||
    { echo "舆情监控 got no answer for its page" >"$status"; stop 7; }
  # The block quotes come with the lists subscribed when the page showed.
  vska_wait 20 "the sentiment page drawing the figures of five blocks" told yqjk priced=5 ||
    { echo "舆情监控 got no block figures for its page" >"$status"; stop 7; }
  sleep 1
  shoot "$out/jcw_yqjk.png" >/dev/null
  # The quote server the program chose goes away: it moves to the other
  # one, 股权质押 and 融资融券 load their pages again and 舆情监控 keeps
  # drawing its blocks (jcw_reconnect.png).
  read -r pid_a pid_b <<<"$quote_pids"
  read -r port_a port_b <<<"$quote_ports"
  if grep -q "connect hq server succ!Addr=127.0.0.1:$port_b," "$log"; then
    first_pid="$pid_b" other_port="$port_a"
  else
    first_pid="$pid_a" other_port="$port_b"
  fi
  kill -TERM "$first_pid" 2>/dev/null
  wait_line "connect hq server succ!Addr=127.0.0.1:$other_port," 300 ||
    { echo "the program did not move to the other quote server" >"$status"; stop 8; }
  vska_wait 20 "融资融券 loading its page again" told rzrq loaded=1 2 ||
    { echo "融资融券 did not load its page again after the reconnection" >"$status"; stop 8; }
  vska_wait 20 "股权质押 loading its page again" told gqzy loaded=1 2 ||
    { echo "股权质押 did not load its page again after the reconnection" >"$status"; stop 8; }
  answers="$(count_lines "\[MarketHuShenToolBlockSentimentPanel\] get_data reqid" "$log")"
  more() { [ "$(count_lines "\[MarketHuShenToolBlockSentimentPanel\] get_data reqid" "$log")" -gt "$answers" ]; }
  vska_wait 10 "舆情监控 answered after the reconnection" more ||
    { echo "舆情监控 was not answered after the reconnection" >"$status"; stop 8; }
  sleep 1
  shoot "$out/jcw_reconnect.png" >/dev/null
  term_app
  exit $?
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_WAPI_PORT="$vska_wapi_port" VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" \
  timeout 100 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" \
  "${vska_sim_pids[1]:-} ${vska_quote2_pid:-}" "$vska_quote_port $vska_quote_port2" \
  4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainPanel\] menu|page loaded|loads http|ShowSingleStock|get_data|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 100 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
# The signed-in user's token never reaches the log.
! grep -q "sim-user-token" "$log" || fail "a log line holds the user's token"
# 机构挖掘's address held the token and the product id, 公募地图's the
# version code and the token; the pages without parameters none.
python3 - "$vska_wapi_port" <<'PY' || fail "a page's address lacked its parameters or had others"
import json, sys, urllib.parse, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/__log" % sys.argv[1], timeout=10) as r:
    log = json.load(r)
def params(page):
    for e in log:
        if e["path"] == "/pages/%s.html" % page:
            return urllib.parse.parse_qs(e["query"])
    return None
jgwj, offering, rzrq = params("jgwj"), params("offering"), params("rzrq")
ok = (jgwj and jgwj.get("token") == ["sim-user-token"] and jgwj.get("productid", [""])[0].lstrip("-").isdigit()
      and offering and offering.get("versioncode") == ["5"] and
      offering.get("token") == ["sim-user-token"] and rzrq is not None and "token" not in rzrq)
sys.exit(0 if ok else 1)
PY
shots=(jcw_rzrq jcw_gqzy jcw_jgwj jcw_jgwj_stock jcw_offering jcw_test jcw_yqjk jcw_reconnect)
for shot in "${shots[@]}"; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
echo "$stage: passed:"
for f in "${shots[@]}"; do echo "  $out/$f.png"; done
