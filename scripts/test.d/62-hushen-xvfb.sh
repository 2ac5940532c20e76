#!/usr/bin/env bash
# 沪深 page Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh, whose quote simulator runs
# the live market), clicks "nav_hq_hs_btn", waits for the quote grid's
# logged screen rectangle, writes <build>/xvfb/hs_list_1.png and, two
# rounds of the live market later, hs_list_2.png and requires the grid's
# crops to differ with quote rounds between them. Then it clicks the 涨幅 header, right-clicks a row and
# writes hs_list_menu.png: the menu's logged rectangle must show the menu
# (its pixels differ from the same place before the click, and the menu's
# background colour fills most of it). The signed-in user has two
# watchlist groups, so its 加入自选 opens their submenu (默认, 科技;
# zxg_groups_menu.png), and 科技 adds the row's stock there: the web-API
# server's user centre holds it in 科技 alone, the user's watchlist file
# (custom.dat) has it in that group and no other stock, and the list shows
# its row in the watchlist colour (zxg_added.png); the keyboard wizard,
# opened by typing the code, marks the row as in the watchlist, and its
# Enter opens the stock: the main panel logs "[MainPanel] detail switch"
# and the detail page shows (hs_open_detail.png); F8 on to its day K-line,
# the right-click menu of that chart offers 删除自选 (menu_delete), which removes the stock:
# gone from the watchlist file and the user centre (zxg_removed.png). Ends
# with SIGTERM and the
# ordered shutdown. Skips, saying why, when the tools are missing or no X
# server can start.
# Screenshots: hs_*.png zxg_added.png zxg_removed.png zxg_groups_menu.png
# Duration: 42 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=hushen-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert compare || exit 0
vska_xvfb_stage_start "$root" "$debug" "$out" "hs_*.png" hs
rm -f "$out/zxg_added.png" "$out/zxg_removed.png" "$out/zxg_groups_menu.png"
status="$work/hs.status"
# The signed-in user's watchlist in the user centre: the default group and
# an empty group 科技, so 加入自选 offers both.
python3 - "$vska_wapi_port" <<'PY'
import json, sys, urllib.request
order = json.dumps({"zxg": {"seed": {"token": "sim-user-token",
                                     "groups": [{"name": "科技", "stocks": []}]}}}).encode()
urllib.request.urlopen(urllib.request.Request(
    "http://127.0.0.1:%s/__control" % sys.argv[1], data=order, method="POST"), timeout=10).read()
PY
# Exit 0 when the watchlist file $1 holds a row (not deleted) of code $2;
# with a group name $3, only when that row is in that group and it is the
# only row of the file.
cat >"$work/in_watchlist.py" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute("select groupid, stock from newplate where status != '1'").fetchall()
mine = [r for r in rows if r[1].endswith(sys.argv[2])]
if len(sys.argv) < 4:
    sys.exit(0 if mine else 1)
groups = dict(db.execute("select id, name from newplatesinfo").fetchall())
sys.exit(0 if len(rows) == 1 and mine and groups.get(mine[0][0]) == sys.argv[3] else 1)
PY
# Exit 0 when the groups of the user centre (web-API port $1) that hold
# code $2 are exactly those named by the further arguments (none: no group
# holds it).
cat >"$work/in_centre.py" <<'PY'
import json, sys, urllib.request
def get(path):
    req = urllib.request.Request("http://127.0.0.1:%s/%s" % (sys.argv[1], path),
                                 headers={"centralToken": "sim-user-token"})
    with urllib.request.urlopen(req, timeout=10) as r:
        return json.load(r)["data"]
names = {g["id"]: g["groupName"] for g in get("IDR_URL_GET_ZXG_GROUP")}
holders = [names.get(g["groupId"]) for g in get("IDR_URL_GET_ALL_ZXG_LIST")
           if any(s["stockCode"].split(".")[0] == sys.argv[2] for s in g["list"])]
sys.exit(0 if holders == sys.argv[3:] else 1)
PY

# Runs inside the X server; writes what went wrong to the status file.
# Exit codes: 0 done, 2 no ready line, 3 no 沪深 button, 5 no grid
# rectangle, 6 the list did not change, 7 no sort, 8 no detail page, 9 no
# menu on screen, 10 the add did not reach the watchlist, 11 no mark in the
# keyboard wizard, 12 no 删除自选 or the removal did not reach the
# watchlist, 4 no exit after SIGTERM; otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  start_app
  wait_ready
  wait_line "navigation button\[nav_hq_hs_btn\]" 50
  button="$(last_rect "navigation button\[nav_hq_hs_btn\]")"
  [ -n "$button" ] || { echo "no position of nav_hq_hs_btn in client.log" >"$status"; stop 3; }
  read -r l t r b <<<"$button"
  xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1
  xdotool mousemove 1270 790
  wait_line "\[MarketHushenPanel\] grid screen rect\[" 80 && wait_line "GridModelHSHQ::StartGetData|" 80 ||
    { echo "no grid rectangle of the 沪深 list in client.log" >"$status"; stop 5; }
  read -r gl gt gr gb <<<"$(last_rect "\[MarketHushenPanel\] grid screen rect\[")"
  crop="$((gr - gl))x$((gb - gt))+$gl+$gt"
  # The first picture once the list has rows and the live market reached it.
  wait_line "\[MarketHushenPanel\] grid top row\[[0-9]*\] of \[[1-9][0-9]*\]" 300 ||
    { echo "the 沪深 list shows no rows" >"$status"; stop 5; }
  live() { grep -q "^LIVE [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null; }
  vska_wait 8 "a round of the live market from the quote simulators" live
  sleep 1.2
  shoot "$out/hs_list_1.png" >/dev/null
  before="$(count_lines "^LIVE " "$work/quote.out" "$work/quote2.out")"
  # Two more rounds of the live market, then the second picture.
  wait_rounds 2 10 LIVE
  sleep 0.5
  shoot "$out/hs_list_2.png" >/dev/null
  after="$(count_lines "^LIVE " "$work/quote.out" "$work/quote2.out")"
  [ "$after" -gt "$before" ] || { echo "no quote rounds between the pictures" >"$status"; stop 6; }
  diff_px="$(crop_diff "$out/hs_list_1.png" "$out/hs_list_2.png" "$crop")"
  [ -n "$diff_px" ] && [ "$diff_px" != "0" ] || { echo "the grid crops do not differ" >"$status"; stop 6; }
  echo "$diff_px" >"$work/diff.txt"

  read -r hl ht hr hb <<<"$(last_rect "\[MarketHushenPanel\] grid header\[涨幅\]")"
  xdotool mousemove $(( (hl + hr) / 2 )) $(( (ht + hb) / 2 )) click 1
  wait_line "\[MarketHushenPanel\] grid sorted by column\[2\]" 50 ||
    { echo "the list did not sort after the click on 涨幅" >"$status"; stop 7; }
  row_y=$(( hb + 14 + 28 * 2 ))
  xdotool mousemove $(( gl + 120 )) "$row_y"
  sleep 0.5
  shoot "$work/before_menu.png" >/dev/null
  xdotool click 3
  wait_line "\[CMenuHQ\] quote menu of \[[0-9]*\] shown at .* screen rect\[" 30 ||
    { echo "the right click opened no quote menu" >"$status"; stop 9; }
  sleep 1
  shoot "$out/hs_list_menu.png" >/dev/null
  read -r ml mt mr mb <<<"$(last_rect "\[CMenuHQ\] quote menu of")"
  mw=$(( mr - ml )) mh=$(( mb - mt ))
  [ "$mw" -gt 20 ] && [ "$mh" -gt 20 ] ||
    { echo "the menu window is ${mw}x${mh}" >"$status"; stop 9; }
  mcrop="${mw}x${mh}+$ml+$mt"
  changed="$(crop_diff "$work/before_menu.png" "$out/hs_list_menu.png" "$mcrop")"
  # The menu background #22262C (with the item texts and the border on it).
  convert "$out/hs_list_menu.png" -crop "$mcrop" +repage "$work/menu.png"
  filled="$(convert "$work/menu.png" -fill black +opaque "#22262C" -fill white -opaque "#22262C" \
    -format "%[fx:int(mean*100)]" info: 2>/dev/null || echo 0)"
  echo "$changed $filled" >"$work/menu.txt"
  [ -n "$changed" ] && [ "$changed" -gt $(( mw * mh / 3 )) ] && [ "$filled" -ge 50 ] ||
    { echo "no menu on screen at ${mcrop} (${changed:-?} pixels changed, ${filled}% menu colour)" >"$status"; stop 9; }
  # 加入自选, the second item of the menu (the stock is in no group yet),
  # opens the groups at its right when hovered: 默认, then 科技, one item
  # height apart from the top of 加入自选 (the menu inset above them).
  code="$(grep "\[CMenuHQ\] quote menu of \[" "$log" | tail -n 1 | sed -n "s/.*quote menu of \[\([0-9]*\)\].*/\1/p")"
  add_y=$(( mt + 2 + 28 + 14 ))
  xdotool mousemove $(( ml + 50 )) "$add_y"
  sleep 0.8
  shoot "$out/zxg_groups_menu.png" >/dev/null
  # Along the item onto the submenu, then down to 科技.
  xdotool mousemove $(( mr - 10 )) "$add_y"
  sleep 0.2
  xdotool mousemove $(( mr + 30 )) "$add_y"
  sleep 0.3
  xdotool mousemove $(( mr + 30 )) $(( add_y + 2 + 28 ))
  sleep 0.3
  xdotool click 1
  in_file() {
    local db
    db="$(find "$work/user" -name custom.dat 2>/dev/null | head -n 1)"
    [ -n "$db" ] && python3 "$work/in_watchlist.py" "$db" "$@"
  }
  vska_wait --while alive 10 "$code in the watchlist file" in_file "$code" || { echo "科技 in 加入自选 of $code did not reach the watchlist file" >"$status"; stop 10; }
  in_file "$code" 科技 ||
    { echo "the watchlist file does not hold $code alone, in 科技" >"$status"; stop 10; }
  python3 "$work/in_centre.py" "$VSKA_WAPI_PORT" "$code" 科技 ||
    { echo "the user centre does not hold $code in 科技 alone" >"$status"; stop 10; }
  echo "$code" >"$work/zxg_code.txt"
  sleep 1
  shoot "$out/zxg_added.png" >/dev/null
  # The keyboard wizard: typing the code lists the stock marked as added.
  xdotool mousemove $(( gl + 420 )) $(( row_y + 28 * 4 ))
  xdotool type --delay 80 "$code"
  wait_line "\[SearchResultFrame\] row market\[[0-9]*\] code\[$code\] watchlist mark\[1\]" 50 ||
    { echo "the keyboard wizard does not mark $code as in the watchlist" >"$status"; stop 11; }
  sleep 0.5
  shoot "$work/zxg_wizard.png" >/dev/null
  # Enter in the wizard: the single-stock page of the stock (the live list
  # re-sorts, so its row may have moved).
  xdotool key Return
  wait_line "\[MainPanel\] detail switch [a-z]* market\[[0-9]*\] code\[$code\] entry\[[0-9]*\] shown" 50 ||
    { echo "Enter in the keyboard wizard opened no detail page of $code" >"$status"; stop 8; }
  grep -q "\[KeyboardSearchFrame\] OnJPJLSearchReturnNotify code\[$code\]" "$log" ||
    { echo "the detail page of $code was not opened by the keyboard wizard" >"$status"; stop 8; }
  sleep 1
  shoot "$out/hs_open_detail.png" >/dev/null
  # The right-click menu of its K-line chart offers 删除自选 first (no 加入自选).
  wait_line "\[SingleStockPanel\] header market\[" 50 ||
    { echo "the single-stock page logged no header" >"$status"; stop 8; }
  read -r pl pt pr pb <<<"$(last_rect "\[SingleStockPanel\] header market\[")"
  # F8 steps the view of the page on to its day K-line (view 2).
  stock_day_view || { echo "F8 did not show the day K-line of $code" >"$status"; stop 12; }
  sleep 0.5
  # The day K-line in the lower left, beside the header on the right.
  cx=$(( pl * 40 / 100 )) cy=$(( pt + 430 ))
  xdotool mousemove "$cx" "$cy"
  sleep 0.5
  xdotool click 3
  wait_line "CKLineChartPanelUI::ShowRightMenu,$code items\[menu_delete," 50 ||
    { echo "the K-line menu of the single-stock page offers no 删除自选 for $code" >"$status"; stop 12; }
  sleep 0.8
  shoot "$work/zxg_kline_menu.png" >/dev/null
  xdotool mousemove $(( cx + 40 )) $(( cy + 1 + 2 + 13 )) click 1
  out_of_file() { ! in_file "$1"; }
  vska_wait --while alive 10 "$code gone from the watchlist file" out_of_file "$code" || { echo "删除自选 of $code did not reach the watchlist file" >"$status"; stop 12; }
  python3 "$work/in_centre.py" "$VSKA_WAPI_PORT" "$code" ||
    { echo "the user centre still holds $code after 删除自选" >"$status"; stop 12; }
  sleep 1
  shoot "$out/zxg_removed.png" >/dev/null

  term_app
  exit $?
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_WAPI_PORT="$vska_wapi_port" VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 180 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|MainPanel|MarketHushen|GridModelHSHQ|CMenuHQ|ZxgMgrCenter|ShowRightMenu|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }
case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  3|5|6|7|8|9|10|11|12) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 180 s" ;;
  *) fail "exit code $rc" ;;
esac
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"
for shot in hs_list_1 hs_list_2 hs_list_menu hs_open_detail zxg_groups_menu zxg_added zxg_removed; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
passed=1
read -r menu_changed menu_filled <"$work/menu.txt"
echo "$stage: passed ($(cat "$work/diff.txt") pixels of the grid changed; the menu changed" \
  "$menu_changed pixels, ${menu_filled}% in its colour; $(cat "$work/zxg_code.txt") added and" \
  "removed through the watchlist, added to 科技 through the groups submenu):"
for f in hs_list_1 hs_list_2 hs_list_menu hs_open_detail zxg_groups_menu zxg_added zxg_removed; do echo "  $out/$f.png"; done
