#!/usr/bin/env bash
# Fuzz smoke of the formula plug-in: builds the libFuzzer target with clang,
# OpenMP (libomp), AddressSanitizer and UBSan, and runs it for about a minute
# over the seed corpus with bounded memory. Any finding (crash, leak, UB,
# out-of-memory, timeout, a changed argument) fails the stage.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-extcalc"
seconds="${VSKA_FUZZ_SECONDS:-60}"
mkdir -p "$build/corpus" "$build/artifacts"

cxx="$(command -v clang++-14 || command -v clang++)"
cp="$root/calc_plugin"
echo "fuzz-extcalc: building with $cxx"
"$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer -fopenmp -ffp-contract=off \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" \
  "$cp/fuzz/fuzz_extcalc.cc" "$cp"/*.cc \
  -o "$build/fuzz_extcalc"

# New inputs go to a scratch corpus in the build folder; the committed seeds
# are only read. Two workers keep the runs light and still parallel.
echo "fuzz-extcalc: running ${seconds}s"
OMP_NUM_THREADS=2 \
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
"$build/fuzz_extcalc" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$cp/fuzz/corpus"
echo "fuzz-extcalc: no finding"
