# Sourced by the stages (through scripts/simulators.sh and
# scripts/xvfb_inside.sh): waiting for something with a deadline on the
# clock instead of a fixed sleep.
#
#   vska_wait [--while <fn>] <seconds> <what> <command...>
#       runs <command> every tenth of a second until it succeeds; false once
#       <seconds> (a decimal number) have passed on the clock, however long
#       each try took, or, with --while, once the command <fn> fails (the
#       program whose log is read has ended). Then it says on stderr what it
#       waited for and for how long: "<stage>: waited 20.0 s for <what>".
#   vska_now_ms             the clock in milliseconds
#   vska_ms <seconds>       a decimal number of seconds in milliseconds

vska_now_ms() {
  local t="${EPOCHREALTIME//[.,]/}"
  echo $((t / 1000))
}

vska_ms() {
  local whole="${1%%.*}" part=""
  [[ "$1" == *.* ]] && part="${1#*.}"
  part="${part}000"
  echo $((10#${whole:-0} * 1000 + 10#${part:0:3}))
}

vska_wait() {
  local while_fn=""
  if [ "$1" = "--while" ]; then
    while_fn="$2"
    shift 2
  fi
  local seconds="$1" what="$2" start end now
  shift 2
  start="$(vska_now_ms)"
  end=$((start + $(vska_ms "$seconds")))
  while :; do
    "$@" && return 0
    now="$(vska_now_ms)"
    if [ -n "$while_fn" ] && ! "$while_fn"; then
      printf '%s: gave up waiting for %s: the program ended after %d.%d s of it\n' \
        "${stage:-${0##*/}}" "$what" $(((now - start) / 1000)) $(((now - start) % 1000 / 100)) >&2
      return 1
    fi
    [ "$now" -ge "$end" ] && break
    sleep 0.1
  done
  printf '%s: waited %s s for %s, in vain\n' "${stage:-${0##*/}}" "$seconds" "$what" >&2
  return 1
}
