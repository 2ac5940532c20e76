#!/usr/bin/env bash
# Program Xvfb stage: runs both editions of the real program, VSKAControl and
# VSKATrial, at once for one user under a virtual X server against the
# quote-server simulator and the local file source (started as scripts/run
# starts them, scripts/simulators.sh) with the guest stand-in login. The
# user's data root is shared, so each edition must keep its own data folder
# (VSKA-Control/, VSKA-Trial/) and its own lock file; neither may exit
# because the other runs, while a second start of one edition exits with -1.
# For each edition the stage waits for the main window's ready line in its
# own client.log, checks that the window came up visible and maximised with
# its tray icon registered, that the twelve chart controls were registered
# as custom controls, that its two drawing tool bars were created hidden and
# that the calc kernel started with the formula plug-in's 325 functions and
# the catalogue's formulas (and stopped at shutdown), and writes a
# screenshot of the screen:
# <build>/xvfb/program_main.png (VSKAControl, "Vantor版") and
# <build>/xvfb/program_trial_main.png (VSKATrial, "体验版", on top). The
# boss key Alt+Z is a system-wide hot key: VSKAControl, started first,
# registers it as hot key 1; VSKATrial finds it held by another client and
# logs id 0. `xdotool key alt+z` (the focus in the VSKATrial window) reaches
# VSKAControl, which shows the boss-key box
# (<build>/xvfb/program_bosskey_box.png); "check_remind" and OK hide the
# window and store the preference; a second Alt+Z shows it again
# (<build>/xvfb/program_bosskey_restored.png). The status bar of VSKAControl
# shows the simulator's index quotes and its newest stock-watching alert in
# program_main.png (taken again once the first quote and alert are shown); before the shutdown the quote server VSKAControl
# chose is stopped, and it must move to the other instance of server.ini;
# then that one is stopped too and the reconnection window is photographed
# (<build>/xvfb/program_reconnect.png). The level-2 server of server.ini
# (the simulator's level-2 mode) sees no login of these level-1 users,
# while each edition's level-2 login object hears the connection's reports;
# each edition's push session connects to the socket.io peer of push.ini
# (the push connect line and the peer's namespace connect).
# Then it sends SIGTERM to both and requires the ordered shutdown lines (the tool
# bars destroyed before the main window) and exit code 0 of each. Each
# edition's login stand-in chooses the service domain: the chosen-domain
# line must name the local web-API server, whose request log must hold the
# probes, and the web API client must stop first at shutdown. The global
# data files come from the web-API server's file CDN (one from the file
# source): each file's route line, its import and the announcement of the
# renewed code tables are required, and the version check's newer client
# must reach the recording launcher with the updater's argument vector.
# Skips, saying
# why, when the tools are missing or no X server can start.
# Screenshots: program_main.png program_trial_main.png program_bosskey_box.png
# Screenshots: program_bosskey_restored.png program_reconnect.png
# Duration: 42 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
out="$build/xvfb"
shots=("$out/program_main.png" "$out/program_trial_main.png")
boss_shot="$out/program_bosskey_box.png"
reconnect_shot="$out/program_reconnect.png"
restored_shot="$out/program_bosskey_restored.png"
screen="-screen 0 1280x800x24"

source "$root/scripts/simulators.sh"
vska_xvfb_usable program-xvfb "$screen" Xvfb xdotool import identify || exit 0
vska_build_program "$root" "$debug"

mkdir -p "$out"
rm -f "${shots[@]}" "$boss_shot" "$reconnect_shot" "$restored_shot"
work="$(mktemp -d "${TMPDIR:-/tmp}/vska-xvfb.XXXXXX")"
passed=0
finish() {
  vska_stop_simulators
  # The run folder stays for a look when the stage failed.
  [ "$passed" -eq 1 ] && rm -rf "$work"
  return 0
}
trap finish EXIT
vska_start_simulators "$root" "$work"
# One user, one data root: each edition finds its own folder under it.
unset VSKA_USER_DATA_DIR
export XDG_DATA_HOME="$work/xdg"
export XDG_CONFIG_HOME="$work/config"
logs=("$XDG_DATA_HOME/VSKA-Control/logs/client.log" "$XDG_DATA_HOME/VSKA-Trial/logs/client.log")
locks=("$VSKA_RUNTIME_DIR/VSKA_CONTROL_MUTEX.lock" "$VSKA_RUNTIME_DIR/VSKA_Trial_MUTEX.lock")

# Runs inside the X server: both programs one after the other, each waited
# for and photographed once its window has been painted, a second start of
# the second edition, then SIGTERM to both and the wait for their exits.
# Exit codes: 0 done, 2x no ready line of program x (0 or 1), 3x no painted
# screenshot, 4 no exit after SIGTERM, 5x program x ended early, 6 the
# second start did not exit with -1, 7x program x's exit code was not 0.
inside='
  source "$VSKA_XVFB_INSIDE"
  debug="$1" log0="$2" log1="$3" shot0="$4" shot1="$5" boss_shot="$6" reconnect_shot="$7"
  quote_pids="$8" restored_shot="$9" quote_ports="${10}"
  bins=("$debug/bin/VSKAControl" "$debug/bin/VSKATrial")
  logs=("$log0" "$log1")
  shots=("$shot0" "$shot1")
  pids=()
  stop_all() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  }
  # Program $i runs; the window is drawn on the next passes of its UI loop:
  # a bare screen has a colour or two, the painted window many; the window
  # of the second edition must also have changed the screen the first one
  # left.
  runs() { kill -0 "${pids[$i]}" 2>/dev/null; }
  painted() {
    import -window root "${shots[$i]}" 2>/dev/null &&
      [ "$(identify -format %k "${shots[$i]}" 2>/dev/null || echo 0)" -gt 16 ] &&
      { [ "$i" -eq 0 ] || [ "$(identify -format %# "${shots[$i]}")" != "$first" ]; }
  }
  for i in 0 1; do
    "${bins[$i]}" info &
    pids+=($!)
    if ! vska_wait --while runs 20 "the ready line of ${bins[$i]##*/} in ${logs[$i]}" \
        has_line "\[MainFrame\] ready" "${logs[$i]}"; then
      stop_all
      exit 2$i
    fi
    painted=0
    vska_wait 30 "a painted window of ${bins[$i]##*/} on the screen" painted && painted=1
    if [ "$i" -eq 0 ] && [ "$painted" -eq 1 ]; then
      # The status bar shows the simulator quotes of the indexes: the shot
      # is taken again once the first one is shown and a roll has passed.
      vska_wait 30 "the first index quote in the status bar" \
        has_line "\[MainPanelStatusController\] OnDataChanged first index quote" "${logs[0]}"
      # ... and the newest stock-watching alert of the simulator.
      vska_wait 30 "the first stock-watching alert in the status bar" \
        has_line "\[MainPanelStatusController\] OnStockWatchingItem first item shown" "${logs[0]}"
      sleep 4
      import -window root "${shots[0]}" 2>/dev/null
    fi
    [ "$i" -eq 0 ] && first="$(identify -format %# "${shots[0]}")"
    if [ "$painted" -ne 1 ]; then
      stop_all
      exit 3$i
    fi
  done
  # Neither edition ended because the other runs.
  sleep 1
  for i in 0 1; do
    if ! kill -0 "${pids[$i]}" 2>/dev/null; then
      stop_all
      exit 5$i
    fi
  done
  # The boss key is a system-wide hot key: VSKAControl holds it as hot
  # key 1, VSKATrial (started second) finds it held and logs id 0.
  grep -q "\[ShortcutMgr\] hot key id 1 registered for shortcut 1" "$log0" || { stop_all; exit 83; }
  grep -q "\[ShortcutMgr\]\[RegisterShortcut\]RegisterHotKey failed, rawstring:vk_bosskey" \
    "$log1" || { stop_all; exit 84; }
  # Alt+Z with the focus in the VSKATrial window reaches the holder,
  # VSKAControl: it asks with the boss-key box; "check_remind" and OK hide
  # its window.
  wid="$(xdotool search --onlyvisible --pid "${pids[1]}" 2>/dev/null | head -n 1)"
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
  # Both programs settle after the focus change before the key goes out.
  sleep 0.5
  xdotool key alt+z
  box_re="MsgBoxWndBossKeyClass modal at"
  if ! vska_wait 5 "the boss-key box after Alt+Z" has_line "$box_re" "$log0"; then
    stop_all
    exit 80
  fi
  sleep 0.5
  import -window root "$boss_shot" 2>/dev/null
  line="$(grep "$box_re" "$log0" | tail -n 1)"
  for name in check_remind btn_ok; do
    read -r l t r b <<<"$(echo "$line" | sed -n "s/.* $name\[\([0-9-]*\),\([0-9-]*\),\([0-9-]*\),\([0-9-]*\)\].*/\1 \2 \3 \4/p")"
    if [ -z "$b" ]; then
      stop_all
      exit 82
    fi
    xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 ))
    sleep 0.2
    xdotool click 1
    sleep 0.2
  done
  if ! vska_wait 5 "the hidden window after OK in the boss-key box" \
      has_line "\[MainFrame\] boss key: hidden (asked" "$log0"; then
    stop_all
    exit 81
  fi
  # Alt+Z again: the hidden window comes back (the reminder is off now).
  sleep 0.3
  xdotool key alt+z
  if ! vska_wait 5 "the window shown again by a second Alt+Z" \
      has_line "\[MainFrame\] boss key: shown" "$log0"; then
    stop_all
    exit 85
  fi
  sleep 0.5
  import -window root "$restored_shot" 2>/dev/null
  # A second start of one edition finds the running one and exits with -1.
  timeout 20 "${bins[1]}" info
  second=$?
  if [ "$second" -ne 255 ]; then
    stop_all
    exit 6
  fi
  # The data files arrive after the quote connection: wait for both
  # editions to announce the renewed code tables (checked below).
  renewed() { has_line "announce renewed code tables" "$log0" && has_line "announce renewed code tables" "$log1"; }
  vska_wait 20 "both editions to announce the renewed code tables" renewed
  # The quote servers go away: the reconnection window rises above the
  # connection icon of the window on top.
  # First the one VSKAControl chose: it moves to the other instance.
  read -r pid_a pid_b <<<"$quote_pids"
  read -r port_a port_b <<<"$quote_ports"
  if grep -q "Connecting hq server!Addr=127.0.0.1:$port_b," "$log0" 2>/dev/null; then
    first_pid="$pid_b" last_pid="$pid_a" other_port="$port_a"
  else
    first_pid="$pid_a" last_pid="$pid_b" other_port="$port_b"
  fi
  if [ -n "$first_pid" ] && [ -n "$last_pid" ]; then
    kill -TERM "$first_pid" 2>/dev/null
    vska_wait 20 "VSKAControl to connect to the other quote server 127.0.0.1:$other_port" \
      has_line "connect hq server succ!Addr=127.0.0.1:$other_port" "$log0"
    kill -TERM "$last_pid" 2>/dev/null
    vska_wait 5 "VSKATrial to report the lost quote connection" has_line "OnNetConnectChanged 已断开" "$log1"
    sleep 1
    import -window root "$reconnect_shot" 2>/dev/null
  fi
  for i in 0 1; do kill -TERM "${pids[$i]}"; done
  none_runs() {
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && return 1; done
    return 0
  }
  vska_wait 10 "both editions to end after SIGTERM" none_runs
  for p in "${pids[@]}"; do
    if kill -0 "$p" 2>/dev/null; then
      stop_all
      exit 4
    fi
  done
  for i in 0 1; do
    wait "${pids[$i]}"
    code=$?
    [ "$code" -ne 0 ] && exit 7$i
  done
  exit 0
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The windows must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 80 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" program-xvfb "$debug" "${logs[0]}" "${logs[1]}" "${shots[0]}" "${shots[1]}" \
  "$boss_shot" "$reconnect_shot" "${vska_sim_pids[1]:-} ${vska_quote2_pid:-}" "$restored_shot" \
  "$vska_quote_port $vska_quote_port2" \
  4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

names=(VSKAControl VSKATrial)
fail() {
  echo "program-xvfb: FAILED: $1 (run folder $work)"
  for log in "${logs[@]}"; do
    [ -f "$log" ] && { echo "-- $log"; grep -E "MainFrame|UI backend|ERROR|wWinMain" "$log" | tail -n 20; }
  done
  exit 1
}

case "$rc" in
  0) ;;
  20|21) fail "no \"[MainFrame] ready\" line in the client.log of ${names[${rc:1}]}" ;;
  30|31) fail "the screenshot of ${names[${rc:1}]} shows no painted window" ;;
  4) fail "a program did not end within 10 s of SIGTERM" ;;
  50|51) fail "${names[${rc:1}]} ended while the other edition ran" ;;
  6) fail "a second start of VSKATrial did not exit with -1" ;;
  70|71) fail "${names[${rc:1}]} did not exit with code 0" ;;
  80) fail "no boss-key box in VSKAControl after Alt+Z$(grep -q "boss key (Alt+Z) from the focused window" "${logs[1]}" && echo " (it reached the VSKATrial window instead of the hot key)")" ;;
  81) fail "check_remind and OK of the boss-key box did not hide the VSKAControl window" ;;
  83) fail "VSKAControl did not register Alt+Z as hot key 1" ;;
  84) fail "VSKATrial did not log id 0 for the Alt+Z that VSKAControl holds" ;;
  85) fail "a second Alt+Z did not show the VSKAControl window again" ;;
  82) fail "the boss-key box logged no place of check_remind or btn_ok" ;;
  124) fail "the run did not finish within 80 s" ;;
  *) fail "exit code $rc" ;;
esac

for i in 0 1; do
  log="${logs[$i]}"
  name="${names[$i]}"
  [ -f "${locks[$i]}" ] || fail "$name left no lock file ${locks[$i]}"
  grep -q "wWinMain | UI backend: gtk" "$log" || fail "$name: the GTK backend was not installed"
  grep -Eq "\[MainFrame\] ready \(visible, maximised, [0-9]+x[0-9]+ at 0,0, gtk backend\)" "$log" ||
    fail "$name: the main window is not visible and maximised"
  grep -Eq "\[MainFrame\] tray icon added \(backend (gtk|fake), 1 icon\(s\)\)" "$log" ||
    fail "$name: the tray icon was not registered"
  # The custom controls the program registered before any page was built:
  # the twelve chart controls must be among them.
  registered="$(grep -o "\[DuilibResourceInit\] custom controls registered ([0-9]*): .*" "$log" |
    head -n 1)"
  [ -n "$registered" ] || fail "$name: no line of the custom controls registered"
  for control in CChartPieUI CBarChartUI CBarChartExUI CDashboardUI CPolygonLabelUI \
                 CPolygonMultiLabelUI CTreeMapUI CLineChartUI CLineChartExUI CLineChartValSExUI \
                 CSubjectStarPanelUI CRingProgressUI; do
    echo "$registered" | grep -Eq "(: |, )$control(,|\$)" ||
      fail "$name: the custom control $control was not registered"
  done
  grep -q "\[MainFrame\] draw tool bars created (2 windows, hidden)" "$log" ||
    fail "$name: the two drawing tool bars were not created hidden"
  # The login window chose the web-API server as the service domain, and
  # the web API client stopped first at shutdown.
  grep -q "DataWapi::TestDomainName | domain name: 127.0.0.1:$vska_wapi_tls_port\$" "$log" ||
    fail "$name: no chosen-domain line naming the web-API server (127.0.0.1:$vska_wapi_tls_port)"
  grep -q "DataWapi::Stop | stopped" "$log" || fail "$name: the web API client did not stop"
  # The global data files: each from the web-API server's CDN, but the one
  # left off it from the file source; imported, and the code tables
  # announced as renewed.
  for file in "$work/fixtures/TEMP"/*.gz; do
    file="$(basename "$file")"
    route=cdn
    [ "$file" = ShareChgInfoHis.dat.gz ] && route=data_file_list
    grep -q "DataWapi::DoGetFile | file:$file route:$route\$" "$log" ||
      fail "$name: no route line \"file:$file route:$route\""
    grep -q "DataWapi::DoGetFile | import ok,file:$file\$" "$log" ||
      fail "$name: $file was not imported"
  done
  grep -q "\[GlobalDataMgr::OnFilesDownloaded\] announce renewed code tables" "$log" ||
    fail "$name: the renewed code tables were not announced"
  msg="$(vska_check_shutdown_order "$log")" || fail "$name: the shutdown lines are missing or out of order: $msg"
  # Both tool bars go before the main window itself.
  python3 - "$log" <<'PY' || fail "$name: the drawing tool bars were not destroyed before the main window"
import sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
def first(text):
    return next((i for i, l in enumerate(lines) if text in l), None)
main = first("[MainFrame] main window destroyed")
bars = [first("CDrawToolBar::OnDestroy | DrawToolBar window destroyed"),
        first("CDrawToolBar::OnDestroy | DrawToolBarFS window destroyed")]
sys.exit(0 if main is not None and all(b is not None and b < main for b in bars) else 1)
PY
  # The calc kernel: started without failure, with the plug-in's 325
  # functions and the catalogue's formulas, and stopped at shutdown, in
  # that order.
  kernel="$(python3 - "$log" <<'PY'
import re, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
def first(pattern):
    for i, line in enumerate(lines):
        if re.search(pattern, line):
            return i, line
    return None, None
if any("AppImpl::Init | ZBMgr Init fail" in l for l in lines):
    sys.exit("the indicator manager failed to start")
init, _ = first(r"AppImpl::Init \| ZBMgr Init$")
ready, text = first(r"\[ZBMgr\] calc kernel ready: 325 functions, [0-9]+ formulas")
stop, _ = first(r"AppImpl::UninitAfterWndDestroy \|  ZBMgr Uninit")
if init is None or ready is None or stop is None or not init < ready < stop:
    sys.exit("init %s, kernel line %s, uninit %s" % (init, ready, stop))
print(re.search(r"[0-9]+ formulas", text).group(0))
PY
)" || fail "$name: the calc kernel lines are missing or out of order: $kernel"
done
# The boss key's reminder preference went off in VSKAControl's own data.
grep -rqs "noremindbosskey=1" "$XDG_DATA_HOME/VSKA-Control" ||
  fail "the boss-key box did not store noremindbosskey=1 in VSKAControl's custom.ini"
[ -s "$boss_shot" ] || fail "no screenshot of the boss-key box"
# Both editions' probes reached the server over HTTPS with the bundle.
probes="$(vska_wapi_log /IDR_URL_TEST | grep -c "^https_a GET /IDR_URL_TEST\$" || true)"
[ "$probes" -ge 2 ] || fail "the web-API server's log holds $probes domain probe(s), expected one per edition"
# The version check found a newer client: each edition started the
# installation's updater through the elevated launcher with its version,
# its edition code and 0: it runs under its edition's own program name, not
# the default "vska".
for code in 5 8; do
  grep -Eq "^$work/install/bin/Update [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ $code 0\$" "$work/launches.txt" 2>/dev/null ||
    grep -Eq "^$work/install/bin/Update  $code 0\$" "$work/launches.txt" 2>/dev/null ||
    fail "the elevated launcher got no \"$work/install/bin/Update <version> $code 0\" ($(cat "$work/launches.txt" 2>/dev/null | tr '\n' ';'))"
done
# Each edition wrote only into its own folder.
[ ! -e "$work/user/logs/client.log" ] || fail "an edition wrote into the shared override folder"
# The status bar showed the index quotes; the lost quote server raised the
# reconnection window.
grep -q "\[MainPanelStatusController\] OnDataChanged first index quote" "${logs[0]}" ||
  fail "VSKAControl's status bar showed no index quote of the simulator"
grep -q "\[MainPanelStatusController\] OnStockWatchingItem first item shown" "${logs[0]}" ||
  fail "VSKAControl's status bar showed no stock-watching alert of the simulator"
grep -q "\[MainPanelStatusController\] OnNetConnectChanged 已断开" "${logs[1]}" &&
  [ -s "$reconnect_shot" ] || fail "no reconnection window after the quote server stopped"
# The quote-server manager chose one of the two servers of server.ini and
# saw it connected; VSKAControl moved to the other one when its server
# dropped; the choice was saved at shutdown.
for i in 0 1; do
  chosen="$(grep -Eo "Connecting hq server!Addr=127.0.0.1:($vska_quote_port|$vska_quote_port2)," "${logs[$i]}" |
    head -n 1 | sed 's/.*://; s/,//')"
  [ -n "$chosen" ] && grep -q "connect hq server succ!Addr=127.0.0.1:$chosen" "${logs[$i]}" ||
    fail "edition $i: no chosen-server line naming a quote simulator (127.0.0.1:$vska_quote_port or $vska_quote_port2)"
  [ "$i" -eq 0 ] && moved_from="$chosen"
done
moved_to="$vska_quote_port2"
[ "$moved_from" = "$vska_quote_port2" ] && moved_to="$vska_quote_port"
grep -q "connect hq server succ!Addr=127.0.0.1:$moved_to" "${logs[0]}" ||
  fail "VSKAControl did not move to the other quote server (127.0.0.1:$moved_to) when 127.0.0.1:$moved_from dropped"
grep -rqs "isAuto=1" "$XDG_DATA_HOME/VSKA-Control" ||
  fail "SaveServers wrote no [selecthqserver] isAuto=1 into VSKAControl's custom.ini"
# The level-2 server of server.ini ran for the whole run: the level-2 login
# object of each edition heard its connection's reports (the user holds no
# level-2 rights, so it sent no verification), and neither edition logged
# in there, the drop included (the reconnection lists are level-1 ones).
grep -q "^PORT $vska_quote_port_l2\$" "$work/quote_l2.out" ||
  fail "the level-2 quote simulator did not start"
for i in 0 1; do
  grep -q "\[CAuthObjectWapi\]GetNetStatusHandleData当前不是LV2" "${logs[$i]}" ||
    fail "${names[$i]}: the level-2 login object heard no report of the quote connection"
  ! grep -q "Reconnecting L2 hq server\|Addr=127.0.0.1:$vska_quote_port_l2," "${logs[$i]}" ||
    fail "${names[$i]}: a level-1 user was moved to the level-2 server 127.0.0.1:$vska_quote_port_l2"
done
! grep -q "^LOGIN " "$work/quote_l2.out" || fail "a level-1 user logged in on the level-2 server"
# The push session: each edition connected to the local socket.io peer of
# config/push.ini with its signed-in identity and subscribed "/client".
if [ -n "$vska_sio_port" ]; then
  connects="$(grep -c '"event":"connect","nsp":"/client"' "$work/sio.out" || true)"
  [ "$connects" -ge 2 ] || fail "the push peer saw $connects namespace connect(s), expected one per edition"
  # The token went in the connection query, and no log line holds it.
  token="$(python3 - "$work/sio.out" <<'PY'
import base64, json, sys
for line in open(sys.argv[1]):
    if line.startswith("{") and '"connect"' in line:
        print(base64.b64decode(json.loads(line)["query"].get("userToken", "")).decode())
        break
PY
)"
  [ -n "$token" ] || fail "the push peer got no token in the connection query"
  for i in 0 1; do
    qlog="$(dirname "${logs[$i]}")/qnet.log"
    grep -q "sioclient::SioSession::on_connected|socket io connected:/client" "$qlog" ||
      fail "${names[$i]}: no push connect line (\"socket io connected:/client\") in $qlog"
    ! grep -qF "$token" "${logs[$i]}" "$qlog" || fail "${names[$i]}: a log line holds the push token"
  done
else
  fail "the push peer is not installed (scripts/deps runs npm ci in tools/sio_peer)"
fi

passed=1
tray="$(grep -Eo "tray icon added \(backend [a-z]+" "${logs[0]}" | awk '{print $NF}' | head -n 1)"
controls="$(echo "$registered" | sed -n "s/.*registered (\([0-9]*\)).*/\1/p")"
echo "program-xvfb: passed, both editions at once (tray backend $tray, $controls custom controls," \
  "calc kernel with 325 functions and $kernel);" \
  "screenshots ${shots[*]} $boss_shot $restored_shot $reconnect_shot"
