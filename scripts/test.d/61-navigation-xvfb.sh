#!/usr/bin/env bash
# Navigation Xvfb stage: runs the real VSKAControl under a virtual X server
# against the simulators (scripts/simulators.sh), reads where each top
# navigation button is on the screen from the lines the main panel logs once
# the window is shown, clicks every button that opens a page, waits after
# each click for the panel's "[navigatetab_pagetag] 切换导航，type[N]." line,
# writes a screenshot per page to <build>/xvfb/nav_<N>_<button>.png and
# requires each to differ from the page before. On the 沪深 page (type 3) it
# also clicks the list's 涨幅 header at the place the page logs for it,
# waits for the page's "sorted by column[2]" line and for the simulator's
# quotes, wheels the list and shoots the sorted list again, then
# right-clicks a row and shoots the quote menu it opens
# (nav_3_grid_menu.png). Then it narrows the window until the tag bar
# overflows, opens the overflow menu and brings a hidden tag into view,
# opens a tag's menu by a right click and closes a tag by its close box
# (nav_overflow_menu.png, nav_tag_menu.png, nav_tag_closed.png). Then it
# clicks the connection status and shoots the quote-line switch pop-up that
# opens over it (nav_hq_line_switch.png). Then it sends
# SIGTERM and requires the ordered shutdown and exit code 0. Skips, saying
# why, when the tools are missing or no X server can start.
# Screenshots: nav_*.png
# Duration: 56 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
debug="$build/debug"
bin="$debug/bin/VSKAControl"
out="$build/xvfb"
screen="-screen 0 1280x800x24"
stage=navigation-xvfb

source "$root/scripts/simulators.sh"
vska_xvfb_usable "$stage" "$screen" Xvfb xdotool import identify convert || exit 0
# The simulators' demo sign-in is the user centre's demo account, so page
# 自选 shows its two seeded groups.
vska_xvfb_stage_start "$root" "$debug" "$out" "nav_*.png" nav
status="$work/nav.status"

# Runs inside the X server. The buttons of the top bar that open a menu
# instead of a page are not clicked; the home button goes last, since the
# program starts on the home page. Writes what went wrong to the status
# file. Exit codes: 0 done, 2 no ready line, 3 no painted window, 5 no
# button positions, 6 no page switch after a click, 7 the screen did not
# change, 8 the 沪深 list did not sort or show quotes, 9 the tag bar's
# overflow menu, tag menu or close box failed, 10 no quote-line switch
# over the connection status, 4 no exit after SIGTERM;
# otherwise the program's own code.
inside='
  source "$VSKA_XVFB_INSIDE"
  bin="$1" log="$2" out="$3" status="$4" work="$5"
  menus=" sjjk_btn AIzx_btn cpjc_btn zzgj_btn dpyt_btn hsph_btn bkph_btn kestrixpt_btn pnwf_btn "
  switch_re="\[navigatetab_pagetag\] 切换导航，type\[[0-9]*\]\."
  start_app
  wait_ready

  # "name left top right bottom" of each button, the last line per button,
  # in the order of the bar.
  positions() {
    sed -n "s/.*\[MainPanel\] navigation button\[\([^]]*\)\] text\[[^]]*\] screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\]\..*/\1 \2 \3 \4 \5/p" "$log" |
      awk "{ if (!(\$1 in pos)) order[n++] = \$1; pos[\$1] = \$0 } END { for (i = 0; i < n; i++) print pos[order[i]] }"
  }
  # The connection status is the last line of the batch that logs the
  # buttons; before it the log may hold only part of the batch.
  vska_wait 20 "the connection status position, the last of the button batch" \
    has_line "\[MainPanel\] connection status screen rect\["
  [ -n "$(positions)" ] || { echo "no navigation button positions in client.log" >"$status"; stop 5; }

  # The 沪深 list: a click on its 涨幅 header sorts it, the wheel scrolls
  # it; $1 is the screenshot to write once the sorted list shows quotes.
  hs_list() {
    header_re="\[MarketHushenPanel\] grid header\[涨幅\] screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\]\."
    vska_wait 20 "the position of the 涨幅 header of the 沪深 list" has_line "$header_re"
    rect="$(sed -n "s/.*$header_re.*/\1 \2 \3 \4/p" "$log" | tail -n 1)"
    [ -n "$rect" ] || { echo "no 涨幅 header position of the 沪深 list in client.log" >"$status"; return 1; }
    read -r hl ht hr hb <<<"$rect"
    # Quotes first: the list subscribed and the simulator pushed some.
    quoted() {
      has_line "\[MarketHushenHangqingBaojiaPanel\] list type\[[0-9]*\] rows\[[1-9][0-9]*\]" &&
        has_line "GridModelHSHQ::StartGetData|" &&
        grep -q "^QUOTES [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null
    }
    vska_wait 8 "rows of the 沪深 list, its subscription and the simulator'"'"'s first quotes" quoted
    grep -q "^QUOTES [0-9]* [0-9]* [1-9]" "$work/quote.out" "$work/quote2.out" 2>/dev/null ||
      { echo "the simulator pushed no quotes for the 沪深 list" >"$status"; return 1; }
    xdotool mousemove $(( (hl + hr) / 2 )) $(( (ht + hb) / 2 )) click 1
    wait_line "\[MarketHushenPanel\] grid sorted by column\[2\]" 50 ||
      { echo "the 沪深 list did not sort after the click on its header" >"$status"; return 1; }
    xdotool mousemove $(( (hl + hr) / 2 )) $(( hb + 150 )) click 5 click 5
    xdotool mousemove 1270 790
    # Two more rounds of quotes, then the picture.
    wait_rounds 2 10 QUOTES
    sleep 0.5
    import -window root "$1" 2>/dev/null
    # A right click on a row opens the quote menu of the common grid.
    xdotool mousemove $(( (hl + hr) / 2 )) $(( hb + 45 )) click 3
    wait_line "\[CMenuHQ\] quote menu of \[" 50 ||
      { echo "no quote menu after a right click on a row of the 沪深 list" >"$status"; return 1; }
    sleep 0.5
    import -window root "$(dirname "$1")/nav_3_grid_menu.png" 2>/dev/null
    xdotool key Escape
    xdotool mousemove 1270 790
    sleep 0.3
  }
  # The first painted screen: a bare screen has a colour or two.
  painted() {
    import -window root "$work/start.png" 2>/dev/null &&
      [ "$(identify -format %k "$work/start.png" 2>/dev/null || echo 0)" -gt 16 ]
  }
  vska_wait 20 "a painted window on the screen" painted || stop 3
  prev="$(identify -format %# "$work/start.png")"

  mapfile -t buttons < <(positions | awk -v menus="$menus" "index(menus, \" \" \$1 \" \") == 0 && \$1 != \"home_btn\"")
  home="$(positions | awk "\$1 == \"home_btn\"")"
  [ -n "$home" ] && buttons+=("$home")
  pages=0
  for line in "${buttons[@]}"; do
    read -r name left top right bottom <<<"$line"
    before="$(grep -c "$switch_re" "$log" || true)"
    xdotool mousemove $(( (left + right) / 2 )) $(( (top + bottom) / 2 )) click 1
    # Away from the bar, so no hover colour is in the picture.
    xdotool mousemove 1270 790
    switched() { [ "$(grep -c "$switch_re" "$log" || true)" -gt "$before" ]; }
    vska_wait --while alive 20 "the page switch line after the click on $name" switched
    type="$(grep "$switch_re" "$log" | sed -n "$((before + 1))s/.*type\[\([0-9]*\)\].*/\1/p")"
    if [ -z "$type" ]; then
      echo "no page switch line after clicking $name" >"$status"
      stop 6
    fi
    # The page is painted on later passes of the UI loop: wait until the
    # screen differs from the page before and its bars (title, navigation
    # and tag bars, the top 125 pixels) hold still; the live market moves
    # the rest of the screen every second.
    shot="$out/nav_${type}_${name}.png"
    last="" sig="" top=""
    changed_and_still() {
      last="$top"
      sig="$(shoot "$work/now.png" || true)"
      top="$(convert "$work/now.png" -crop 1280x125+0+0 +repage -format %# info: 2>/dev/null || true)"
      [ -n "$sig" ] && [ "$sig" != "$prev" ] && [ -n "$top" ] && [ "$top" = "$last" ]
    }
    if ! vska_wait 15 "page $type ($name) painted and its bars holding still" changed_and_still; then
      cp "$work/now.png" "$shot" 2>/dev/null
      echo "the screen did not change after clicking $name (type $type)" >"$status"
      stop 7
    fi
    mv "$work/now.png" "$shot"
    if [ "$type" = 2 ]; then
      # Page 自选: the watchlist arrives after the sign-in; once both seeded
      # groups and rows of the current group are in, shoot again when the
      # quotes have painted.
      zxg_re="\[MarketMinePanel\] groups\[.*科技.*\] rows\[[1-9]"
      if ! wait_line "$zxg_re" 150; then
        echo "page 自选 showed no seeded watchlist group with rows" >"$status"
        stop 7
      fi
      # Two rounds of quotes for its rows, then the picture.
      wait_rounds 2 10 QUOTES
      sleep 1
      sig="$(shoot "$shot" || true)"
    fi
    if [ "$type" = 3 ]; then
      hs_list "$shot" || stop 8
      sig="$(identify -format %# "$shot" 2>/dev/null)"
    fi
    prev="$sig"
    pages=$((pages + 1))
    echo "$name $type" >>"$work/pages.txt"
  done

  # The tag bar: the pages opened above no longer fit once the window is
  # narrowed to its least width. The more button opens the overflow menu
  # (nav_overflow_menu.png), whose first entry brings its hidden tag into
  # view; a right click on a tag opens the tag menu (nav_tag_menu.png); a
  # click on the close box of the last shown tag closes that tag
  # (nav_tag_closed.png).
  tags_line() { grep "\[MainPanel\] page tags shown\[" "$log" | tail -n 1; }
  bar_fail() { echo "$1; last tag bar line: $(tags_line)" >"$status"; stop 9; }
  wid="$(main_window)"
  [ -n "$wid" ] || bar_fail "no window of the program to narrow"
  xdotool windowsize "$wid" 1024 760
  overflowed() { tags_line | grep -q "hidden\[[1-9]"; }
  vska_wait 20 "hidden tags in the tag bar of the narrowed window" overflowed || bar_fail "the tag bar did not overflow at 1024 pixels"
  read -r ml mt mr mb <<<"$(last_rect "\[MainPanel\] page tags shown\[.*more button")"
  [ -n "$mb" ] || bar_fail "no more button position"
  xdotool mousemove $(( (ml + mr) / 2 )) $(( (mt + mb) / 2 )) click 1
  wait_line "\[MainPanel\] hidden tags menu of \[" 50 || bar_fail "no overflow menu after a click on the more button"
  # Hover the first entry, so its selected icon shows too.
  xdotool mousemove $(( ml + 60 )) $(( mb + 14 ))
  sleep 0.5
  import -window root "$out/nav_overflow_menu.png" 2>/dev/null
  xdotool click 1
  wait_line "\[MainPanel\] hidden tag\[.*\] brought into view\." 50 ||
    bar_fail "the first entry of the overflow menu brought no tag into view"
  xdotool mousemove 1270 790
  sleep 0.5
  box_re="\[MainPanel\] page tag\[.*\] close box screen rect"
  read -r bl bt br bb <<<"$(last_rect "$box_re")"
  [ -n "$bb" ] || bar_fail "no close box position"
  # Inside the same tag, left of its close box.
  xdotool mousemove $(( bl - 30 )) $(( (bt + bb) / 2 )) click 3
  wait_line "\[MainPanel\] page tag menu of \[" 50 || bar_fail "no tag menu after a right click on a tag"
  xdotool mousemove 1270 790
  sleep 0.5
  import -window root "$out/nav_tag_menu.png" 2>/dev/null
  xdotool key Escape
  sleep 0.3
  read -r bl bt br bb <<<"$(last_rect "$box_re")"
  before="$(tags_line)"
  xdotool mousemove $(( (bl + br) / 2 )) $(( (bt + bb) / 2 )) click 1
  wait_line "\[MainPanel\] page tag\[.*\] closed by its close box\." 50 ||
    bar_fail "a click on a close box closed no tag"
  xdotool mousemove 1270 790
  bar_changed() { [ "$(tags_line)" != "$before" ]; }
  vska_wait 20 "a changed tag bar line after the close" bar_changed || bar_fail "the tag bar did not change after a tag closed"
  sleep 0.5
  import -window root "$out/nav_tag_closed.png" 2>/dev/null

  # The connection status opens the quote-line switch pop-up over it.
  line_fail() { echo "$1" >"$status"; stop 10; }
  read -r sl st sr sb <<<"$(last_rect "\[MainPanel\] connection status screen rect")"
  [ -n "$sb" ] || line_fail "no connection status position"
  xdotool mousemove $(( (sl + sr) / 2 )) $(( (st + sb) / 2 )) click 1
  wait_line "\[MainPanel\] quote-line switch shown" 50 ||
    line_fail "a click on the connection status opened no quote-line switch"
  read -r hl ht hr hb <<<"$(last_rect "\[MainPanel\] quote-line switch shown")"
  [ "$hr" -eq "$sr" ] && [ "$hb" -eq "$sb" ] ||
    line_fail "the quote-line switch [$hl,$ht,$hr,$hb] does not end at the status [$sl,$st,$sr,$sb]"
  sleep 0.5
  import -window root -crop "$(( hr - hl ))x$(( hb - ht ))+$hl+$ht" +repage \
    "$out/nav_hq_line_switch.png" 2>/dev/null

  # 更多 opens the user menu; its 风险测评 item shows the web pop-up.
  menu_fail() { echo "$1" >"$status"; stop 10; }
  read -r ol ot or ob <<<"$(last_rect "\[MainPanel\] button\[morebtn\]")"
  [ -n "$ob" ] || menu_fail "no 更多 button position"
  xdotool mousemove $(( (ol + or) / 2 )) $(( (ot + ob) / 2 )) click 1
  wait_line "\[MainPanel\] menu menu_layout/hideItems_menu.xml opened at" 50 ||
    menu_fail "a click on 更多 opened no menu"
  read -r mx my <<<"$(grep "menu menu_layout/hideItems_menu.xml opened at" "$log" | tail -n 1 |
    sed -n "s/.*opened at \[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2/p")"
  # The fifth item (26 pixels each under a 3-pixel border and inset).
  xdotool mousemove $(( mx + 60 )) $(( my + 3 + 4 * 26 + 13 ))
  sleep 0.4
  import -window root "$out/nav_more_menu.png" 2>/dev/null
  xdotool click 1
  wait_line "PopWebFrame::ShowWebPopWindow|title:风险测评" 50 ||
    menu_fail "the 风险测评 item showed no web pop-up"
  sleep 0.8
  import -window root "$out/nav_pop_web_risk.png" 2>/dev/null

  # The stock-watching toggle docks the stock-watching window at the
  # bottom-right corner of the main window.
  read -r wl wt wr wb <<<"$(last_rect "\[MainPanel\] button\[stock_watching_on_btn\]")"
  [ -n "$wb" ] || menu_fail "no stock-watching toggle position"
  xdotool mousemove $(( (wl + wr) / 2 )) $(( (wt + wb) / 2 )) click 1
  wait_line "\[MarketStockWatchingFrame\] docked, screen rect" 50 ||
    menu_fail "the stock-watching toggle opened no window"
  sleep 1.5
  import -window root "$out/nav_stock_watching.png" 2>/dev/null

  term_app
  code=$?
  [ "$code" -ne 0 ] && exit "$code"
  [ "$pages" -gt 0 ] || { echo "no page button was clicked" >"$status"; exit 6; }
  exit 0
'

# GTK, GLib and fontconfig keep process-wide caches until exit; leak reports
# about them say nothing about our code. The window must use X11 even when
# the calling session runs Wayland.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  VSKA_HEADLESS= VSKA_XVFB_INSIDE="$root/scripts/xvfb_inside.sh" timeout 180 "$root/scripts/xvfb_run" -s "$screen" \
  bash -c "$inside" "$stage" "$bin" "$log" "$out" "$status" "$work" 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
rc=$?
set -e

fail() {
  echo "$stage: FAILED: $1 (run folder $work)"
  [ -f "$log" ] && grep -E "MainFrame|MainPanel|navigatetab|ERROR" "$log" | tail -n 20
  exit 1
}
why() { cat "$status" 2>/dev/null || echo "$1"; }

case "$rc" in
  0) ;;
  2) fail "no \"[MainFrame] ready\" line in client.log" ;;
  3) fail "the screenshot shows no painted window" ;;
  4) fail "the program did not end within 10 s of SIGTERM" ;;
  5|6|7|8|9|10) fail "$(why "exit $rc")" ;;
  124) fail "the run did not finish within 180 s" ;;
  *) fail "exit code $rc" ;;
esac

grep -q "wWinMain | UI backend: gtk" "$log" || fail "the GTK backend was not installed"
msg="$(vska_check_shutdown_order "$log")" || fail "the shutdown lines are missing or out of order: $msg"

passed=1
echo "$stage: passed, $(wc -l <"$work/pages.txt") pages:"
while read -r name type; do
  echo "  $out/nav_${type}_${name}.png"
done <"$work/pages.txt"
echo "  $out/nav_overflow_menu.png"
echo "  $out/nav_tag_menu.png"
echo "  $out/nav_tag_closed.png"
echo "  $out/nav_hq_line_switch.png"
echo "  $out/nav_more_menu.png"
echo "  $out/nav_pop_web_risk.png"
echo "  $out/nav_stock_watching.png"
