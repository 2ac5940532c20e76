#!/usr/bin/env bash
# Fuzz smoke of the TBC decoder over the market records: builds the libFuzzer target with clang,
# AddressSanitizer and UBSan, and runs it for about a minute over the seed
# corpus with bounded memory. Any finding (crash, leak, UB, out-of-memory,
# timeout) fails the stage.
# Duration: 62 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-tbc"
seconds="${VSKA_FUZZ_SECONDS:-60}"
mkdir -p "$build/corpus" "$build/artifacts"

source "$root/scripts/fuzz_build.sh"
echo "fuzz-tbc: building"
fuzz_cflags=(-std=c++20 -I"$root")
fuzz_libs=()
vska_fuzz_build "$build" tbc_decode_fuzzer \
  "$root/datacenter/fuzz/tbc_decode_fuzzer.cc" \
  "$root"/qnet/tbc_exception.cc "$root"/qnet/tbc_input_stream.cc \
  "$root"/qnet/tbc_output_stream.cc "$root"/qnet/tbc_request_packet.cc \
  "$root/datacenter/market_records.cc"

# New inputs go to a scratch corpus in the build folder; the committed seeds
# are only read.
echo "fuzz-tbc: running ${seconds}s"
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
"$build/tbc_decode_fuzzer" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$root/datacenter/fuzz/tbc_corpus"
echo "fuzz-tbc: no finding"
