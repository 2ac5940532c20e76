# Sourced by the Xvfb stages' scripts that run inside the X server
# (bash -c "$inside" under xvfb-run, which finds this file through
# VSKA_XVFB_INSIDE): starts the program "$bin" and waits on its client.log
# "$log"; the script sets both before it calls these.
#
#   start_app               runs "$bin info" in the background; sets app
#   alive                   true while the program runs
#   stop <code>             kills the program and exits the script with <code>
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

start_app() {
  "$bin" info &
  app=$!
}

alive() { kill -0 "$app" 2>/dev/null; }

stop() {
  kill -KILL "$app" 2>/dev/null
  exit "$1"
}

wait_line() {
  for _ in $(seq "$2"); do
    grep -q "$1" "$log" 2>/dev/null && return 0
    alive || return 1
    sleep 0.1
  done
  return 1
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

term_app() {
  kill -TERM "$app"
  for _ in $(seq 100); do
    alive || break
    sleep 0.1
  done
  alive && stop 4
  wait "$app"
}
