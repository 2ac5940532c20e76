#!/usr/bin/env bash
# Fuzz smoke of the push connection's packet decoder (Engine.IO and
# socket.io packets with their JSON payloads): builds the libFuzzer target
# with clang, AddressSanitizer and UBSan, and runs it for about 30 seconds
# over the seed corpus with bounded memory. Any finding (crash, leak, UB,
# out-of-memory, timeout) fails the stage.
# Duration: 32 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-sio"
seconds="${VSKA_FUZZ_SECONDS:-30}"
mkdir -p "$build/corpus" "$build/artifacts"

source "$root/scripts/fuzz_build.sh"
echo "fuzz-sio: building"
fuzz_cflags=(-std=c++20 -I"$root" -I/usr/include/jsoncpp)
fuzz_libs=(-ljsoncpp)
vska_fuzz_build "$build" sio_packet_fuzzer \
  "$root/qnet/fuzz/sio_packet_fuzzer.cc" \
  "$root/qnet/internal/sio_packet.cc" "$root/qnet/sio_message.cc"

# New inputs go to a scratch corpus in the build folder; the committed seeds
# are only read.
echo "fuzz-sio: running ${seconds}s"
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
"$build/sio_packet_fuzzer" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$root/qnet/fuzz/sio_corpus"
echo "fuzz-sio: no finding"
