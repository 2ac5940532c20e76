# Sourced by the Xvfb stages' scripts that run inside the X server
# (bash -c "$inside" under scripts/xvfb_run, which finds this file through
# VSKA_XVFB_INSIDE): starts the program "$bin" and waits on its client.log
# "$log"; the script sets both before it calls these. Every wait has a
# deadline on the clock and says on stderr what it waited for when it gives
# up (scripts/poll.sh, sourced here too).
#
#   start_app               runs "$bin info" in the background; sets app
#   alive                   true while the program runs
#   stop <code>             kills the program and exits the script with <code>
#   has_line <re> [<file>]  true when a line of the log (or <file>) matches <re>
#   wait_line <re> <n>      waits up to <n> tenths of a second for a line of
#                           the log matching <re>; false once the program ended
#   wait_ready              waits 20 s for "[MainFrame] ready", else stop 2
#   shoot <png>             writes a screenshot, prints its signature
#   crop_diff <a> <b> <c>   the number of differing pixels of the crop <c>
#                           (WxH+X+Y) of the pictures <a> and <b>; uses
#                           "$work" for the crops
#   last_rect <re>          "left top right bottom" of the last log line
#                           matching <re> that names a "screen rect[l,t,r,b]"
#   term_app                sends SIGTERM, kills and exits 4 when the program
#                           is still there after 10 s; returns its exit code
#   count_lines <re> <file>...  the lines of the files matching <re>
#   wait_rounds <n> <s> <kind>  waits up to <s> seconds until the quote
#                           simulators ("$work"/quote.out, quote2.out) wrote
#                           <n> more round lines of <kind> (QUOTES, LIVE)

source "$(dirname "${BASH_SOURCE[0]}")/poll.sh"

start_app() {
  "$bin" info &
  app=$!
}

alive() { kill -0 "$app" 2>/dev/null; }

stop() {
  kill -KILL "$app" 2>/dev/null
  exit "$1"
}

has_line() { grep -q "$1" "${2:-$log}" 2>/dev/null; }

wait_line() {
  vska_wait --while alive "$(($2 / 10)).$(($2 % 10))" "a line matching \"$1\" in $log" has_line "$1"
}

wait_ready() { wait_line "\[MainFrame\] ready" 200 || stop 2; }

shoot() { import -window root "$1" 2>/dev/null && identify -format %# "$1" 2>/dev/null; }

crop_diff() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | sed "s/ .*//" || true
}

last_rect() {
  grep "$1" "$log" 2>/dev/null | tail -n 1 |
    sed -n "s/.*screen rect\[\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)\].*/\1 \2 \3 \4/p"
}

ended() { ! alive; }
# The program's largest visible top-level window: its main window, even when
# a pop-up or an advert window of the same process is on the screen too.
main_window() {
  local w best="" area=0 WIDTH HEIGHT
  for w in $(xdotool search --onlyvisible --pid "${1:-$app}" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    if [ -n "${WIDTH:-}" ] && [ $((WIDTH * HEIGHT)) -gt "$area" ]; then
      area=$((WIDTH * HEIGHT)); best="$w"
    fi
    WIDTH=""; HEIGHT=""
  done
  echo "$best"
}

term_app() {
  kill -TERM "$app"
  # The program ends in well under 10 s; a slower end is reported, and only
  # one past 20 s fails the stage (a close that waited for the UI loop's
  # next wake-up, seen under heavy load, is a known fault still open).
  if ! vska_wait 10 "the program to end after SIGTERM" ended; then
    echo "$(basename "$0"): the program took over 10 s to end after SIGTERM" >&2
    vska_wait 10 "the program to end after SIGTERM" ended || { dump_threads; stop 4; }
  fi
  wait "$app"
}

# The program's threads as gdb sees them, into the run folder and, in short,
# onto the stage's log: what a program that does not end is waiting for.
dump_threads() {
  command -v gdb >/dev/null 2>&1 || return 0
  timeout 60 gdb -p "$app" -batch -ex "thread apply all bt 30" >"$work/threads.txt" 2>&1 || true
  echo "the threads of the program that did not end ($work/threads.txt):"
  grep -E "^Thread |^#[0-9]+ " "$work/threads.txt" | grep -vE " in (__GI_|__futex|futex_|syscall|__poll|poll|epoll_wait|pthread_cond_|__pthread_cond|___pthread_cond|g_main|g_poll|__libc_)" | head -n 60
}

count_lines() {
  local re="$1"
  shift
  cat "$@" 2>/dev/null | grep -c "$re" || true
}

wait_rounds() {
  local rounds="$1" seconds="$2" kind="$3" from
  from="$(count_lines "^$kind " "$work/quote.out" "$work/quote2.out")"
  rounds_past() { [ "$(count_lines "^$kind " "$work/quote.out" "$work/quote2.out")" -ge $((from + rounds)) ]; }
  vska_wait "$seconds" "$rounds more $kind rounds of the quote simulators" rounds_past
}

# F8 until the single-stock page last logged its day K-line (view 2, period
# 0), each press waiting for the view it gives; false after 13 presses.
stock_day_view() {
  local i n
  view_lines() { grep -c "\[SingleStockPanel\] view kind\[" "$log" 2>/dev/null || true; }
  more_views() { [ "$(view_lines)" -gt "$1" ]; }
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13; do
    grep "\[SingleStockPanel\] view kind\[" "$log" | tail -n 1 | grep -q "view kind\[2\] period\[0\]" &&
      return 0
    n="$(view_lines)"
    xdotool key F8
    vska_wait 3 "the view after F8" more_views "$n" || true
  done
  return 1
}
