#!/usr/bin/env bash
# Fuzz smoke of the lists the web API's replies pack into one text: the
# holder-change series that the K-line chart's private-fund indicator
# reads ("date-v1-v2-v3-v4,..." with "~" for a minus sign) and the
# SplitString readers of the stock-picking lists (pattern stocks, pioneer
# blocks, security ids). The libFuzzer target is built with clang,
# AddressSanitizer and UBSan (scripts/fuzz_build.sh) and runs for a
# bounded time (VSKA_FUZZ_SECONDS, 35 s) over its seed corpus with bounded
# memory; the stage prints the target's
# exec/s and coverage. Any finding (crash, leak, UB, a series that breaks
# its own rules, out-of-memory, timeout) fails the stage.
# Duration: 37 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-wapi-holder"
seconds="${VSKA_FUZZ_SECONDS:-35}"
name=reply_texts_fuzzer

source "$root/scripts/fuzz_build.sh"
echo "fuzz-wapi-holder: building"
fuzz_cflags=(-std=c++20 -I"$root")
fuzz_libs=()
vska_fuzz_build "$build" "$name" \
  "$root/app/webapi/fuzz/reply_texts_fuzzer.cc" "$root/app/webapi/reply_texts.cc" \
  "$root/datacenter/stock_hq_record.cc" \
  "$root"/base/{miscutil_text,number_format,time_format,vk_base}.cc \
  "$root/base/internal/base64_table.cc" \
  "$root"/platform/sysapi/{encoding,format,paths,files}.cc

tmp_base="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$tmp_base/vska-fuzz-holder.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# New inputs go to a scratch corpus in the build folder; the committed seeds
# are only read.
mkdir -p "$build/$name.corpus" "$build/$name.artifacts"
echo "fuzz-wapi-holder: running $name ${seconds}s"
log="$build/$name.log"
if ! TMPDIR="$scratch" ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$build/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/$name.artifacts/" \
  "$build/$name.corpus" "$root/app/webapi/fuzz/texts_corpus" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz-wapi-holder: $name found a fault (artifacts in $build/$name.artifacts)"
  exit 1
fi
done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)"
echo "fuzz-wapi-holder: $name: $(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+|exec/s: [0-9]+' |
  tr '\n' ' ' || true)"
echo "fuzz-wapi-holder: no finding"
