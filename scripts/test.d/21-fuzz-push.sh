#!/usr/bin/env bash
# Fuzz smoke of the quote push and whole-market block decoders: builds the
# libFuzzer target with clang, AddressSanitizer and UBSan, and runs it for
# about 45 seconds over the seed corpus with bounded memory. Any finding
# (crash, leak, UB, out-of-memory, timeout) fails the stage.
# Duration: 47 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-push"
seconds="${VSKA_FUZZ_SECONDS:-45}"
mkdir -p "$build/corpus" "$build/artifacts"

source "$root/scripts/fuzz_build.sh"
dc="$root/datacenter"
echo "fuzz-push: building"
fuzz_cflags=(-std=c++20 -I"$root")
fuzz_libs=(-lz)
vska_fuzz_build "$build" push_decode_fuzzer \
  "$dc/fuzz/push_decode_fuzzer.cc" "$dc/fuzz/log_stub.cc" "$dc/fuzz/connection_stub.cc" \
  "$dc/quote_changes.cc" \
  "$dc/internal/full_market_data.cc" "$dc/internal/quote_push_handlers.cc" \
  "$dc/internal/statistic_item_push.cc" "$dc/internal/query_reply_dispatch.cc" \
  "$dc/internal/quote_data_cache.cc" "$dc/internal/index_security.cc" "$dc/stock_hq_record.cc" \
  "$dc/market_store_iface.cc" "$dc/frame_handler_registry.cc" \
  "$dc/data_center_manager.cc" "$dc/internal/unzip_buffer.cc" \
  "$root/constants/startup_date.cc"

# New inputs go to a scratch corpus in the build folder; the committed seeds
# are only read.
echo "fuzz-push: running ${seconds}s"
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
"$build/push_decode_fuzzer" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$dc/fuzz/corpus"
echo "fuzz-push: no finding"
