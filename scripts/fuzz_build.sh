# Sourced by the fuzz stages: builds a libFuzzer target with clang,
# AddressSanitizer and UBSan, one object per source compiled side by side
# (through ccache when it is installed, so an unchanged source costs
# nothing the next time) and linked with libFuzzer.
#
#   fuzz_cflags=(...)   compile flags of the C++ sources beyond the sanitizers
#                       (-std, -I, -D, ...); C sources get the sanitizers only
#   fuzz_libs=(...)     libraries of the link
#   vska_fuzz_build <build dir> <program> <source>...
#
# The objects go to <build dir>/obj, the program to <build dir>/<program>.
# VSKA_FUZZ_JOBS compiles at once (4 by default: the stage shares the
# machine with the other stages).

vska_fuzz_build() {
  local build="$1" name="$2"
  shift 2
  local cxx cc launcher jobs src obj
  cxx="$(command -v clang++-14 || command -v clang++)"
  cc="$(command -v clang-14 || command -v clang)"
  launcher="$(command -v ccache || true)"
  jobs="${VSKA_FUZZ_JOBS:-4}"
  mkdir -p "$build/obj"
  local san=(-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
             -fno-sanitize-recover=undefined)
  local objects=() running=0 failed=0 pids=()
  for src in "$@"; do
    obj="$build/obj/$(echo "${src#"$root"/}" | tr / _).o"
    objects+=("$obj")
    case "$src" in
      *.c) $launcher "$cc" "${san[@]}" -w -c "$src" -o "$obj" & ;;
      *) $launcher "$cxx" "${san[@]}" "${fuzz_cflags[@]}" -c "$src" -o "$obj" & ;;
    esac
    pids+=($!)
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait "${pids[0]}" || failed=1
      pids=("${pids[@]:1}")
      running=$((running - 1))
    fi
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || { echo "$name: a source did not compile"; return 1; }
  "$cxx" -fsanitize=fuzzer,address,undefined "${objects[@]}" "${fuzz_libs[@]}" -o "$build/$name"
}
