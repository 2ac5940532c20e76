#!/usr/bin/env bash
# Module include and format stage. Fails on an #include "<module>/..." whose
# module is not among the includer's declared dependencies (header-only
# includes CMake cannot see; a configure of its own, with the tests and the
# benchmarks, writes every module's declared dependencies to
# <build>/module-check/module_deps.txt and builds nothing), shows that a planted
# undeclared include in a copy of the tree is refused, refuses an edition
# code written outside edition/ (and shows that planted ones are refused),
# checks the README's list of features not there yet, and runs
# clang-format-14 --dry-run --Werror over the tree's C/C++ files with the
# project's .clang-format. It also refuses a temporary folder made under a
# literal /tmp instead of TMPDIR (scripts/check_temp_folders.py), and
# checks that every resource id the skin and the code use is in a bundle
# (scripts/check_resource_ids.py).
# VSKA_SKIP_FORMAT_CHECK=1 skips the format check.
# Duration: 26 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}"
# A tree of its own, so that the Debug tree the other stages run from is not
# configured again under them.
modules="$build/module-check"

# The configure makes the module list (and refuses a bad module graph).
cmake -S "$root" -B "$modules" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DVSKA_BENCH=ON >/dev/null
check="$root/scripts/check_module_includes.py"
python3 "$check" --root "$root" --deps "$modules/module_deps.txt"
python3 "$check" --root "$root" --deps "$modules/module_deps.txt" --self-test
python3 "$root/scripts/check_log_literals.py" "$root"
python3 "$root/scripts/check_not_available.py" "$root"
python3 "$root/scripts/check_edition_literals.py" "$root"
python3 "$root/scripts/check_edition_literals.py" --self-test
python3 "$root/scripts/check_temp_folders.py" "$root"
python3 "$root/scripts/check_resource_ids.py" "$root"
python3 "$root/scripts/check_resource_ids.py" "$root" --self-test

if [ "${VSKA_SKIP_FORMAT_CHECK:-0}" = "1" ]; then
  echo "format: SKIPPED (VSKA_SKIP_FORMAT_CHECK=1)"
  exit 0
fi
if ! command -v clang-format-14 >/dev/null 2>&1; then
  echo "format: FAILED: clang-format-14 is not installed (scripts/deps installs it)"
  exit 1
fi
mapfile -t sources < <(git -C "$root" ls-files '*.h' '*.cc' '*.c' '*.cpp')
cd "$root"
if ! clang-format-14 --dry-run --Werror "${sources[@]}" 2>"$build/format.log"; then
  unformatted="$(grep -Eo '^[^:]+:[0-9]+:[0-9]+: error' "$build/format.log" | cut -d: -f1 | sort -u)"
  echo "format: FAILED: $(echo "$unformatted" | wc -l) file(s) differ from .clang-format" \
       "(clang-format-14 -i <file>; details in $build/format.log):"
  echo "$unformatted" | head -n 40 | sed 's/^/  /'
  exit 1
fi
echo "format: ${#sources[@]} files match .clang-format"
