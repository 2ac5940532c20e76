#!/usr/bin/env bash
# Fuzz smoke of the one parse every web-API reply goes through
# (data_wapi::ParseWapiReply in app/webapi/json_reply.cc): builds the libFuzzer target with
# clang, AddressSanitizer and UBSan, and runs it for a bounded time over its seed corpus
# (the web-API server's reply fixtures and nesting at the limit) with inputs up to 1 MiB,
# so nesting far past the limit is reachable, and bounded memory. The stage prints the
# target's exec/s and coverage. Any finding (crash, stack overflow, leak, UB,
# out-of-memory, timeout) fails the stage.
# Duration: 32 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-wapi-reply"
seconds="${VSKA_FUZZ_SECONDS:-30}"
mkdir -p "$build/corpus" "$build/artifacts"

source "$root/scripts/fuzz_build.sh"
echo "fuzz-wapi-reply: building"
fuzz_cflags=(-std=c++20 -I"$root" -fsanitize-ignorelist="$root/app/webapi/fuzz/ubsan_ignore.txt")
fuzz_libs=()
vska_fuzz_build "$build" wapi_reply_fuzzer \
  "$root/app/webapi/fuzz/wapi_reply_fuzzer.cc" "$root/app/webapi/json_reply.cc" \
  "$root/datacenter/fuzz/log_stub.cc"

# New inputs go to a scratch corpus in the build folder; the committed seeds are only read.
echo "fuzz-wapi-reply: running ${seconds}s"
log="$build/run.log"
if ! ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$build/wapi_reply_fuzzer" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=1048576 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$root/app/webapi/fuzz/reply_corpus" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz-wapi-reply: found a fault (artifacts in $build/artifacts)"
  exit 1
fi
done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)"
echo "fuzz-wapi-reply: $(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+|exec/s: [0-9]+' |
  tr '\n' ' ' || true)"
echo "fuzz-wapi-reply: no finding"
