#!/usr/bin/env bash
# Account windows and web pop-ups Xvfb stage: the real VSKAControl under a
# virtual X server of its own against the simulators (scripts/simulators.sh),
# whose web-API server serves the pages of these windows
# (tools/wapi_sim's local pages) and whose socket.io peer pushes.
#
# The home page opens a web tag ("open.web") whose page asks for a common
# web pop-up ("popup.webwnd"): it shows at 970 x 670 over the main window
# (program_pop_web.png) and its × hides it.
# The 更多 menu's 我的信息 shows the user-information page
# (program_user_info.png; its corner close button closes it), 关于 the About
# box (program_about.png; closed with its ×), and 意见反馈 the feedback page,
# which its page's command closes. A pushed customer-service alert (kind 6)
# shows the notice at the bottom right of the screen
# (program_push_notice.png); its button (message 1554) opens the online
# customer service (program_online_service.png) and hides the notice; the
# chat page then reports an agent's message: the window is active, so it
# tells the main window (1555), which hides a customer-service notice still
# shown. Last, 账号管理's page logs the user out (loginOut
# type 2): the program restarts through the restarter and the new instance
# comes up (a second "[MainFrame] ready"); SIGTERM ends it.
# Skips, saying why, when the tools are missing or no X server can start.
# Screenshots: program_pop_web.png program_user_info.png program_about.png
# Screenshots: program_push_notice.png program_online_service.png
# Duration: 55 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=account-windows-xvfb
shots=(program_pop_web program_user_info program_about program_push_notice program_online_service)

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify node || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "program_pop_web.png" account-windows
rm -f "$out"/program_user_info.png "$out"/program_about.png "$out"/program_push_notice.png \
  "$out"/program_online_service.png
[ -n "$vska_sio_port" ] || { echo "$stage: SKIPPED: the push peer is not installed"; passed=1; exit 0; }
# The restart goes through the installation's restarter.
cp "$debug/bin/Revive" "$work/install/bin/Revive"

# The pages' own commands: the home page's tag opens a pop-up, the account page
# logs out at once, the feedback page sends its click, the chat page an
# agent's message.
python3 - "$work/install/url_bundle.xml" "$vska_wapi_port" <<'PY'
import json, re, sys, urllib.parse
path, port = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
def add(rid, cmd, arg, after):
    query = "cmd=%s&arg=%s&after=%d" % (cmd, urllib.parse.quote(json.dumps(arg, ensure_ascii=False)),
                                         after)
    global text
    text, n = re.subn(r'(<Text id="%s" value=")([^"]*)(")' % rid,
                      lambda m: m.group(1) + m.group(2) + ("&amp;" if "?" in m.group(2) else "?")
                      + query.replace("&", "&amp;") + m.group(3), text)
    assert n == 1, rid
# The home page opens a web tag whose page asks for the pop-up.
popup = {"url": "http://127.0.0.1:%s/pages/report" % port, "title": "研报精选", "type": 1}
tag = "http://127.0.0.1:%s/pages/news?cmd=popup.webwnd&arg=%s&after=1500" % (
    port, urllib.parse.quote(json.dumps(popup, ensure_ascii=False)))
add("IDR_URL_HOMEPAGE_URL", "open.web", {"url": tag, "title": "市场资讯", "popuptype": 0}, 2500)
add("IDR_URL_ACCOUNT_MANAGER", "loginOut", {"type": 2}, 1500)
add("IDR_URL_FEEDBACK", "click.id", {"type": "submitted"}, 2000)
add("IDR_URL_ONLINE_SERVICE", "user.info", {"type": "kefu", "msg": "kefuMsg"}, 2500)
open(path, "w", encoding="utf-8").write(text)
PY
# The customer-service alert for the simulators' user (42), as the push
# service receives it: Base64 of the UTF-8 text.
push_line="push \"$(python3 -c '
import base64, json
body = {"messageId": "m-6", "sendType": 1,
        "body": {"msgType": "2", "userId": 42, "msgTitle": "您有一条新的客服消息"}}
print(base64.b64encode(json.dumps(body, ensure_ascii=False).encode("utf-8")).decode())')\""

# Exit codes: 0 done, 2 no ready line, 5 no pop-up, 6 no 更多 menu, 7 no
# user-information window, 8 no About box, 9 the feedback page did not
# close its window, 10 no push notice, 11 no online customer service, 12
# the notice stayed, 13 the account page did not restart the program, 14
# the new instance not ready, 15 a window did not close, 16 a screenshot
# failed, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" work="$4" push_line="$5"
  center() { xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )); }
  crop() {  # name l t r b
    import -window root -crop "$(( $4 - $2 ))x$(( $5 - $3 ))+$2+$3" +repage "$out/$1.png" 2>/dev/null || stop 16
  }
  menu_item() {  # index
    read -r ol ot or ob <<<"$(last_rect "\[MainPanel\] button\[morebtn\]")"
    [ -n "$ob" ] || stop 6
    menus=$(count_lines "menu menu_layout/hideItems_menu.xml opened at" "$log")
    more_menus() { [ "$(count_lines "menu menu_layout/hideItems_menu.xml opened at" "$log")" -gt "$menus" ]; }
    center $ol $ot $or $ob
    xdotool click 1
    vska_wait --while alive 5 "the 更多 menu" more_menus || stop 6
    read -r mx my <<<"$(grep "menu menu_layout/hideItems_menu.xml opened at" "$log" | tail -n 1 |
      sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
    # 26 pixels an item under a 3-pixel border and inset.
    xdotool mousemove $(( mx + 60 )) $(( my + 3 + $1 * 26 + 13 ))
    sleep 0.4
    xdotool click 1
  }
  start_app
  wait_ready

  # The pop-up of the home page'"'"'s web tag.
  wait_line "\[CommonPopWebFrm\] shown, screen rect" 150 || stop 5
  read -r pl pt pr pb <<<"$(last_rect "\[CommonPopWebFrm\] shown")"
  wait_line "PdfPopWebFrame\] success to load url\[http://127.0.0.1:[0-9]*/pages/report" 80 || true
  xdotool mousemove 1270 790
  sleep 1
  crop program_pop_web $pl $pt $pr $pb
  xdotool mousemove $(( pr - 18 )) $(( pt + 18 )) click 1
  sleep 0.5

  # 我的信息 (the eleventh item).
  menu_item 10
  wait_line "\[MainPanel\] UserInfoFrame modal, screen rect" 50 || stop 7
  read -r ul ut ur ub <<<"$(last_rect "\[MainPanel\] UserInfoFrame modal")"
  sleep 2
  crop program_user_info $ul $ut $ur $ub
  xdotool mousemove $(( ul + 858 )) $(( ut + 22 )) click 1
  wait_line "\[MainPanel\] UserInfoFrame closed with" 30 || stop 15

  # 关于 (the tenth item).
  menu_item 9
  wait_line "\[MainPanel\] AboutVKFrame modal, screen rect" 50 || stop 8
  read -r al at ar ab <<<"$(last_rect "\[MainPanel\] AboutVKFrame modal")"
  xdotool mousemove 1270 790
  sleep 0.8
  crop program_about $al $at $ar $ab
  xdotool mousemove $(( ar - 18 )) $(( at + 18 )) click 1
  wait_line "\[MainPanel\] AboutVKFrame closed with 1" 30 || stop 15

  # 意见反馈 (the fourth item): its page closes it.
  menu_item 3
  wait_line "\[MainPanel\] FeedbackFrame modal, screen rect" 50 || stop 9
  wait_line "\[MainPanel\] FeedbackFrame closed with 0" 80 || stop 9

  # The pushed customer-service alert.
  printf "%s\n" "$push_line" >"$work/sio.in"
  wait_line "\[BottomRightFrame\] shown page 6, screen rect" 100 || stop 10
  read -r nl nt nr nb <<<"$(last_rect "\[BottomRightFrame\] shown page 6")"
  xdotool mousemove 640 400
  sleep 0.8
  crop program_push_notice $(( nl - 10 )) $(( nt - 10 )) $nr $nb
  # Its 立即查看 button: the bottom-right corner of the page.
  xdotool mousemove $(( nr - 69 )) $(( nb - 32 )) click 1
  wait_line "\[OnlineServiceFrame\] shown, screen rect" 50 || stop 11
  read -r sl st sr sb <<<"$(last_rect "\[OnlineServiceFrame\] shown")"
  wait_line "\[OnlineServiceFrame\] an agent" 80 || true
  sleep 0.5
  crop program_online_service $sl $st $sr $sb
  # The window is active: the main window hears so (1555); the notice went
  # with its button already.
  wait_line "\[MainFrame\] the online customer service is active" 50 || stop 12
  xdotool mousemove $(( sr - 18 )) $(( st + 18 )) click 1
  sleep 0.3

  # 账号管理 (the thirteenth item): its page logs out, the program restarts.
  readies=$(count_lines "\[MainFrame\] ready" "$log")
  menu_item 12
  wait_line "\[MainPanel\] ManagerAccountFrame closed with 1" 80 || stop 13
  vska_wait 20 "the program to end for its restart" ended || stop 13
  wait "$app" || true
  again() {
    local p
    for p in $(pgrep -f -- "-proname=Revive.exe -clearcefcache=0 -cleardatacahce=0" || true); do
      if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$bin" ]; then
        new="$p"
        return 0
      fi
    done
    return 1
  }
  new=""
  vska_wait 10 "the program started again by the restarter" again || exit 13
  gone() { ! kill -0 "$new" 2>/dev/null; }
  end_new() { kill -TERM "$new"; vska_wait 10 "the restarted program to end after SIGTERM" gone || { kill -KILL "$new"; exit 4; }; }
  ready_again() { [ "$(count_lines "\[MainFrame\] ready" "$log")" -gt "$readies" ]; }
  vska_wait 30 "the restarted program'"'"'s \"[MainFrame] ready\" in $log" ready_again || { end_new; exit 14; }
  end_new
  exit 0
'

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 90 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$work" "$push_line" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainPanel\] .*(modal|closed)|ManagerAccountFrame|CommonPopWebFrm|BottomRightFrame|OnlineServiceFrame|RelaunchApp|ERROR" "$log" | tail -n 20
  exit 1
}
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5) fail "the web tag's popup.webwnd showed no common web pop-up" ;;
  6) fail "a click on 更多 opened no menu" ;;
  7) fail "我的信息 showed no user-information window" ;;
  8) fail "关于 showed no About box" ;;
  9) fail "the feedback page's command did not close the feedback window" ;;
  10) fail "the pushed customer-service alert showed no notice on page 6" ;;
  11) fail "the notice's button opened no online customer service" ;;
  12) fail "the active online customer service did not tell the main window (1555)" ;;
  13) fail "the account page's loginOut type 2 did not restart the program" ;;
  14) fail "the restarted program did not come up within 30 s" ;;
  15) fail "a window did not close with its button" ;;
  16) fail "a screenshot failed" ;;
  124) fail "the run did not finish within 90 s" ;;
  *) fail "exit code $rc" ;;
esac
for n in "${shots[@]}"; do
  [ -s "$out/$n.png" ] || fail "no screenshot $n.png"
done
# The pop-up's client area is 970 x 670.
grep -q "\[CommonPopWebFrm\] shown, screen rect\[-\{0,1\}[0-9]*,-\{0,1\}[0-9]*,-\{0,1\}[0-9]*,-\{0,1\}[0-9]*\]" "$log" ||
  fail "no pop-up placement line"
read -r l t r b <<<"$(grep "\[CommonPopWebFrm\] shown, screen rect" "$log" | head -n 1 |
  sed -n "s/.*screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p")"
[ $((r - l)) -ge 970 ] && [ $((b - t)) -ge 670 ] || fail "the pop-up is $((r - l)) x $((b - t)), not 970 x 670"
# The signed-in user's token is in no log line.
! grep -q "sim-user-token" "$log" || fail "a log line holds the user's token"
passed=1
echo "$stage: passed; screenshots $out/program_{pop_web,user_info,about,push_notice,online_service}.png"
