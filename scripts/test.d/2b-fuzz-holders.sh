#!/usr/bin/env bash
# Fuzz smoke of the dated holder-data files' readers: the time list and the
# executive records of a data file (app/panels/holders/holder_files.cc over
# pugixml). The libFuzzer target is built with clang, AddressSanitizer and
# UBSan (scripts/fuzz_build.sh) and runs for a bounded time
# (VSKA_FUZZ_SECONDS, 35 s) with bounded memory over seeds that
# tools/fixtures/make_holder_files.py writes at run time (a small data file,
# its time list and the malformed corpus); the stage prints the target's
# exec/s and coverage. Any finding (crash, leak, UB, a reader that breaks
# its own rules, out-of-memory, timeout) fails the stage.
# Duration: 37 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-holders"
seconds="${VSKA_FUZZ_SECONDS:-35}"
name=holder_files_fuzzer

source "$root/scripts/fuzz_build.sh"
echo "fuzz-holders: building"
fuzz_cflags=(-std=c++20 -I"$root")
fuzz_libs=(-lpugixml)
vska_fuzz_build "$build" "$name" \
  "$root/app/panels/holders/fuzz/holder_files_fuzzer.cc" "$root/app/panels/holders/holder_files.cc" \
  "$root"/platform/sysapi/{encoding,files,ini_profile,paths}.cc

tmp_base="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$tmp_base/vska-fuzz-holders.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# The seeds: a data file of a few records (unpacked), its time list and the
# malformed corpus, all made here.
seeds="$scratch/seeds"
python3 "$root/tools/fixtures/make_holder_files.py" "$scratch/files" --count 4 \
  --families exec_incr --malformed "$seeds" >/dev/null
gzip -dc "$scratch/files/manage/20261218/TopManagerTrade_Incr.xml.gz" >"$seeds/data_small.xml"
cp "$scratch/files/manage/20261218/Top_Manage_Trade_Date.xml" "$seeds/time_list.xml"

mkdir -p "$build/$name.corpus" "$build/$name.artifacts"
echo "fuzz-holders: running $name ${seconds}s"
log="$build/$name.log"
if ! TMPDIR="$scratch" ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$build/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/$name.artifacts/" \
  "$build/$name.corpus" "$seeds" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz-holders: $name found a fault (artifacts in $build/$name.artifacts)"
  exit 1
fi
done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)"
echo "fuzz-holders: $name: $(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+|exec/s: [0-9]+' |
  tr '\n' ' ' || true)"
echo "fuzz-holders: no finding"
