// Anti-aliased rasteriser for thin opaque polylines drawn straight into the
// pixels of a 32-bit image surface. Cairo's general scan converter spends
// ~100 ns on every pixel row a slanted stroke crosses; chart curves cross
// tens of thousands of rows per frame, so the GDI+ layer hands the common
// case (solid opaque pen of at most kMaxThinLineWidth device pixels,
// translation-only transform, one clip rectangle) to this one.
//
// Every pixel has 32 coverage samples; each segment marks the samples
// inside its band and its two end cuts (half-plane sample masks come from a
// table), overlapping parts of the line mark the same samples, so a pixel
// is covered by the union as in Cairo's stroke and a shared vertex is never
// blended twice. The mask is blended into the surface in one pass.
// The clip is drawn in bands of 32 rows so the mask stays in cache.
// Dense lines whose x never goes back (a chart's curve: thousands of
// points, on average one or more every four pixel columns) are instead cut
// into vertical slices in Begin: eight sample columns a pixel, each holding the
// stroke's interval of y there, so that a pixel's coverage is exact down
// the column and only the pixels the line reaches are visited.
// Private to platform/gfx; every thread has its own scratch mask (4 bytes
// per pixel of a band as wide as the widest clip drawn on that thread).
#ifndef PLATFORM_GFX_INTERNAL_THIN_LINE_H_
#define PLATFORM_GFX_INTERNAL_THIN_LINE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gfx::internal {

// Widest pen (device pixels) the rasteriser draws.
constexpr double kMaxThinLineWidth = 1.5;

enum class ThinCap { kFlat, kSquare, kRound };
enum class ThinJoin { kMiter, kBevel, kRound };

struct ThinLineTarget {
  unsigned char* data = nullptr;  // First row of the surface.
  int stride = 0;                 // Bytes per row.
  bool has_alpha = false;         // ARGB32 (premultiplied) or RGB24.
  // Clip rectangle in device pixels, already inside the surface.
  int clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
};

struct ThinPoint {
  double x, y;  // Device coordinates; pixel (i, j) covers [i, i+1) x [j, j+1).
};

// A thin polyline drawn band after band of rows, so that a caller can fill
// a band's background and draw the line over it while those rows are in
// the cache (a pixel's coverage does not depend on when its band is
// drawn). Bands are kBand rows from top(); the last may be shorter.
class ThinPolylineRaster {
 public:
  static constexpr int kBand = 32;
  ThinPolylineRaster();
  ~ThinPolylineRaster();
  ThinPolylineRaster(ThinPolylineRaster&&) noexcept;
  ThinPolylineRaster& operator=(ThinPolylineRaster&&) noexcept;

  // Takes the polyline through |points| (|count| >= 2, finite) with a pen
  // of |width| (0 < width <= kMaxThinLineWidth) in the opaque colour |rgb|
  // (0xRRGGBB), ending in |cap| at both ends and joined like |join| (with
  // |miter_limit| as Cairo takes it). Zero-length segments are skipped; a
  // polyline with no length draws nothing. The target's pixels are not
  // touched until DrawBand. The points are copied.
  void Begin(const ThinLineTarget& target,
             const ThinPoint* points,
             size_t count,
             double width,
             uint32_t rgb,
             ThinCap cap,
             ThinJoin join,
             double miter_limit);
  // Nothing (more) to draw.
  bool done() const;
  // The rows the next DrawBand draws: [next_row(), band_bottom()).
  int next_row() const;
  int band_bottom() const;
  // The box drawn in: columns [left(), right()), rows [top(), bottom());
  // empty when the line misses the clip.
  int left() const;
  int right() const;
  int top() const;
  int bottom() const;
  // Blends the next band's rows of the line into the target.
  void DrawBand();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace gfx::internal

#endif  // PLATFORM_GFX_INTERNAL_THIN_LINE_H_
