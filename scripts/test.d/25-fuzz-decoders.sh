#!/usr/bin/env bash
# Fuzz smoke of the decoders of outside input beside the TBC and push stages: the answer
# decoders of the quote connection, the market store's files and download parsers (inputs up
# to 1 MiB, so deep nesting is reachable), the archive readers (zip, LZMA), the
# configuration loaders (registry file, ini) and the network runtime's cached server list
# (JSON). Each libFuzzer target is built with clang,
# AddressSanitizer and UBSan (objects compiled in parallel through ccache when it is there)
# and runs for a bounded time over its seed corpus with bounded memory, the five side by
# side (one core each); the stage prints each target's exec/s and coverage. Any finding (crash, leak, UB, out-of-memory, timeout)
# fails the stage.
# Duration: 39 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-decoders"
seconds="${VSKA_FUZZ_SECONDS:-35}"
jobs="${VSKA_FUZZ_JOBS:-6}"
mkdir -p "$build"

cxx="$(command -v clang++-14 || command -v clang++)"
cc="$(command -v clang-14 || command -v clang)"
launcher="$(command -v ccache || true)"
lzmadec=/usr/include/lzma/LzmaDec.c

# One object: C++ with the project's flags, C (the LZMA SDK's decoder) without warnings.
cat >"$build/compile.sh" <<SH
#!/bin/sh
case "\$1" in
  *.c) exec $launcher "$cc" -g -O1 -w -fsanitize=fuzzer-no-link,address,undefined -c "\$1" -o "\$2" ;;
  *) exec $launcher "$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer \
       -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
       -I"$root" -I/usr/include/jsoncpp -c "\$1" -o "\$2" ;;
esac
SH
chmod +x "$build/compile.sh"

# build_target <name> <source>...: objects under $build/obj, the program $build/<name>;
# $extra_libs (set around a call) adds libraries to its link.
extra_libs=""
build_target() {
  local name=$1
  shift
  local objs=() pairs=() src obj
  mkdir -p "$build/obj"
  for src in "$@"; do
    obj="$build/obj/$(echo "${src#"$root"/}" | tr / _).o"
    objs+=("$obj")
    pairs+=("$src" "$obj")
  done
  printf '%s\n' "${pairs[@]}" | xargs -P "$jobs" -n 2 "$build/compile.sh"
  "$cxx" -fsanitize=fuzzer,address,undefined "${objs[@]}" -lz $extra_libs -o "$build/$name"
}

dc="$root/datacenter"
st="$root/app/store"
sy="$root/platform/sysapi"
echo "fuzz-decoders: building with $cxx"
build_target answer_decode_fuzzer \
  "$dc/fuzz/answer_decode_fuzzer.cc" "$dc/fuzz/answer_stubs.cc" "$dc/fuzz/log_stub.cc" \
  "$dc"/internal/{answer_common,chip_answer,file_transfer,his_minute_answer,kline_answer}.cc \
  "$dc"/internal/{login_answer,mflow_answer,minute_answer,tick_answer,zhrank_answer}.cc \
  "$dc"/internal/{query_reply_dispatch,request_stores,text_trim}.cc \
  "$dc"/{stock_hq_record,market_store_iface,frame_handler_registry,data_center_manager}.cc \
  "$dc/dc_file_util.cc" "$root/constants/startup_date.cc" "$sy"/{encoding,format,paths,files}.cc
build_target store_files_fuzzer \
  "$st/fuzz/store_files_fuzzer.cc" "$dc/fuzz/log_stub.cc" "$dc/fuzz/connection_stub.cc" \
  "$root/base/perf_log.cc" "$root/base/md5.cc" \
  "$st"/{block_file_data,cache_file,cptdb_engine,curr_stock_data,global_data_import,market}.cc \
  "$root"/qnet/{tbc_exception,tbc_input_stream,tbc_output_stream,tbc_request_packet}.cc \
  "$dc"/{market_records,stock_hq_record}.cc "$root/constants/startup_date.cc" \
  "$sy"/{encoding,format,paths,files,ini_profile}.cc
build_target archive_fuzzer \
  "$root/base/fuzz/archive_fuzzer.cc" "$root/base/lzma_decoder.cc" "$lzmadec" \
  "$sy"/{zip_reader,encoding,paths,files}.cc
build_target config_fuzzer \
  "$sy/fuzz/config_fuzzer.cc" "$sy"/{registry,diagnostics,ini_profile,encoding,paths,files}.cc
extra_libs="-ljsoncpp"
build_target server_list_fuzzer \
  "$root/qnet/fuzz/server_list_fuzzer.cc" "$root/qnet/fuzz/qnet_log_stub.cc" \
  "$root"/qnet/internal/{qnet_config,address_manager,qnet_util}.cc \
  "$root"/base/{base64,vk_base}.cc "$root/base/internal/base64_table.cc" \
  "$sy"/{registry,diagnostics,ini_profile,encoding,format,paths,files,guid,network_adapters}.cc
extra_libs=""

# The store and the configuration loaders write their files through the crash-safe writer,
# which flushes every file: on a memory folder that costs nothing.
tmp_base="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp_base=/dev/shm; fi
scratch="$(mktemp -d "$tmp_base/vska-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# run_target <name> <corpus> <max_len>: new inputs go to a scratch corpus in the build
# folder; the committed seeds are only read. The targets run side by side, each for the
# whole time on a core of its own (one worker each), with its own scratch folder.
run_target() {
  local name=$1 seeds=$2 max_len=$3
  mkdir -p "$build/$name.corpus" "$build/$name.artifacts" "$scratch/$name"
  TMPDIR="$scratch/$name" ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -timeout=10 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$build/$name.artifacts/" \
    "$build/$name.corpus" "$seeds" >"$build/$name.log" 2>&1
}
targets=(answer_decode_fuzzer store_files_fuzzer archive_fuzzer config_fuzzer server_list_fuzzer)
echo "fuzz-decoders: running ${targets[*]} side by side, ${seconds}s each"
pids=()
run_target answer_decode_fuzzer "$dc/fuzz/answer_corpus" 65536 &
pids+=($!)
run_target store_files_fuzzer "$st/fuzz/corpus" 1048576 &
pids+=($!)
run_target archive_fuzzer "$root/base/fuzz/corpus" 1048576 &
pids+=($!)
run_target config_fuzzer "$sy/fuzz/corpus" 1048576 &
pids+=($!)
run_target server_list_fuzzer "$root/qnet/fuzz/server_list_corpus" 65536 &
pids+=($!)
failed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    tail -n 60 "$build/$name.log"
    echo "fuzz-decoders: $name found a fault (artifacts in $build/$name.artifacts)"
    failed=1
    continue
  fi
  done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/$name.log" | tail -1 || true)"
  echo "fuzz-decoders: $name: $(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+|exec/s: [0-9]+' |
    tr '\n' ' ' || true)"
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzz-decoders: no finding"
