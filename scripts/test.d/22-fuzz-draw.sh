#!/usr/bin/env bash
# Fuzz smoke of the drawing files: builds the libFuzzer target over the draw
# manager's Load (with the drawing model and the drawing layer) with clang,
# AddressSanitizer and UBSan, and runs it for about 45 seconds over the seed
# corpus with bounded memory. Any finding (crash, leak, UB, out-of-memory,
# timeout, a saved drawing that loads back different) fails the stage.
# Duration: 50 s
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VSKA_BUILD_DIR:-$root/build}/fuzz-draw"
seconds="${VSKA_FUZZ_SECONDS:-45}"
mkdir -p "$build/corpus" "$build/artifacts" "$build/obj"

source "$root/scripts/fuzz_build.sh"
charts="$root/app/charts"
gfx="$root/platform/gfx"
fuzz_cflags=(-std=c++20 -I"$root"
             $(pkg-config --cflags cairo pangocairo pangofc pangoft2 fontconfig gdk-pixbuf-2.0 pixman-1)
             -DVSKA_GFX_SOURCE_FONTCONF="\"$gfx/fonts/vska-fonts.conf\"")
fuzz_libs=($(pkg-config --libs cairo pangocairo pangofc pangoft2 fontconfig gdk-pixbuf-2.0 pixman-1) -lpthread)
sources=(
  "$charts"/fuzz/draw_load_fuzzer.cc "$charts"/fuzz/manager_ui_stub.cc
  "$charts"/draw_geom.cc "$charts"/tests/support/linear_rect_map.cc
  "$charts"/tests/support/draw_surface.cc
  "$charts"/drawing/draw_base.cc "$charts"/drawing/draw_channels.cc
  "$charts"/drawing/draw_image.cc "$charts"/drawing/draw_levels.cc
  "$charts"/drawing/draw_line.cc "$charts"/drawing/draw_manager.cc
  "$charts"/drawing/draw_polygonal.cc "$charts"/drawing/draw_rect.cc
  "$charts"/drawing/draw_text.cc "$charts"/drawing/draw_time_lines.cc
  "$charts"/drawing/draw_tools.cc "$charts"/drawing/draw_triangle.cc
  "$charts"/drawing/file_keep.cc "$charts"/drawing/internal/draw_record.cc
  "$charts"/drawing/internal/shape_geometry.cc
  "$gfx"/font_config.cc "$gfx"/gdi_draw.cc "$gfx"/gdi_objects.cc "$gfx"/gdi_text.cc
  "$gfx"/gdiplus_graphics.cc "$gfx"/gdiplus_objects.cc "$gfx"/gdiplus_path.cc
  "$gfx"/image_decode.cc "$gfx"/nine_slice.cc "$gfx"/text_engine.cc "$gfx"/thin_line.cc
  "$root"/platform/sysapi/encoding.cc "$root"/platform/sysapi/format.cc
  "$root"/platform/sysapi/paths.cc "$root"/platform/sysapi/files.cc
  "$root"/datacenter/fuzz/log_stub.cc
)
echo "fuzz-draw: building"
vska_fuzz_build "$build" draw_load_fuzzer "${sources[@]}"

# New inputs go to a scratch corpus in the build folder; the committed seeds
# are only read. Fontconfig and GLib keep process-wide caches, which are not
# findings.
echo "fuzz-draw: running ${seconds}s"
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
LSAN_OPTIONS="suppressions=$charts/fuzz/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
"$build/draw_load_fuzzer" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=10 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$charts/fuzz/corpus"
echo "fuzz-draw: no finding"
