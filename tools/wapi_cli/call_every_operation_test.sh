#!/usr/bin/env bash
# Runs "wapi_cli call <Operation> --sim" for every operation that --list
# names and requires "ok 1" with a record; then a code that is not digits
# only must be refused unsent ("ok 0", exit 1) and an unknown argument must
# be a usage error (exit 2).
set -uo pipefail
cli="$1"
failed=0
count=0
while read -r op _; do
  count=$((count + 1))
  out="$("$cli" call "$op" --sim 2>&1)"
  rc=$?
  if [ "$rc" -ne 0 ] || [ "$(printf '%s\n' "$out" | head -n 1)" != "ok 1" ] ||
    [ "$(printf '%s\n' "$out" | wc -l)" -lt 3 ]; then
    echo "FAILED: $op (exit $rc)"
    printf '%s\n' "$out" | head -n 5
    failed=1
  fi
done < <("$cli" call --list)
[ "$count" -gt 40 ] || { echo "FAILED: only $count operations listed"; failed=1; }
out="$("$cli" call GetLhbLastestOnListStockBranch stockCode=6000x0 --sim 2>&1)"
rc=$?
[ "$rc" -eq 1 ] && [ "$(printf '%s\n' "$out" | head -n 1)" = "ok 0" ] ||
  { echo "FAILED: a code with a letter was not refused (exit $rc)"; failed=1; }
"$cli" call GetCapInfoList bogus=1 --sim >/dev/null 2>&1
rc=$?
[ "$rc" -eq 2 ] || { echo "FAILED: an unknown argument gave exit $rc"; failed=1; }
[ "$failed" -eq 0 ] && echo "wapi_cli call: $count operations answered"
exit "$failed"
