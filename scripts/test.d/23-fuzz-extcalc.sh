#!/usr/bin/env bash
# Fuzz smoke of the formula plug-in: builds the libFuzzer target with clang,
# OpenMP (libomp), AddressSanitizer and UBSan, and runs it for about a minute
# over the seed corpus with bounded memory. Any finding (crash, leak, UB,
# out-of-memory, timeout, a changed argument) fails the stage.
# Duration: 62 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-extcalc"
seconds="${VSKA_FUZZ_SECONDS:-60}"
mkdir -p "$build/corpus" "$build/artifacts"

source "$root/scripts/fuzz_build.sh"
cp="$root/calc_plugin"
echo "fuzz-extcalc: building"
fuzz_cflags=(-std=c++20 -fopenmp -ffp-contract=off -I"$root")
fuzz_libs=(-fopenmp)
vska_fuzz_build "$build" fuzz_extcalc "$cp/fuzz/fuzz_extcalc.cc" "$cp"/*.cc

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
