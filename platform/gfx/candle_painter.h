// CandlePainter: paints a candle chart (wicks, bodies and average lines over
// a solid background) into a DC and, on the next frame of the same chart,
// repaints only the pixel columns whose content changed.
//
// A chart of thousands of candles on a screen of 1,920 columns puts two or
// three candles on every column. Drawn one at a time, each is two fills and
// the average line crosses every candle; here the candles of a column are
// drawn as the few vertical runs of colour they make (consecutive candles of
// one colour whose rows touch are one run, so the pixels are those of the
// candles drawn one after the other), and a frame in which one candle moved
// fills and draws only the columns that candle and the lines' changed points
// reach.
//
// UI thread: one painter per chart; not shareable between threads.
#ifndef PLATFORM_GFX_CANDLE_PAINTER_H_
#define PLATFORM_GFX_CANDLE_PAINTER_H_

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"

namespace gfx {

namespace internal {
class ThinPolylineRaster;
}

// One candle in DC coordinates: its left column |x|, the wick's rows
// [high, low] (high <= low; the wick is drawn like LineTo from high to low,
// the end row left out) and the body's rows [body_top, body_bottom).
struct CandleBar {
  int x = 0;
  int high = 0;
  int low = 0;
  int body_top = 0;
  int body_bottom = 0;
  bool rising = true;
};

// A line through points in DC coordinates whose x never decreases (the
// average lines of a chart), drawn anti-aliased with a solid pen.
struct CandleLine {
  std::span<const Gdiplus::PointF> points;
  Gdiplus::ARGB color = 0xffffffff;
  float width = 1.0f;
};

struct CandleStyle {
  COLORREF background = RGB(0, 0, 0);
  COLORREF rise = RGB(255, 0, 0);
  COLORREF fall = RGB(0, 255, 0);
  // Body width in pixels; the wick stands in its middle column. 1 gives the
  // thin candles of a dense chart.
  int body_width = 1;
  bool operator==(const CandleStyle&) const = default;
};

class CandlePainter {
 public:
  CandlePainter();
  ~CandlePainter();
  CandlePainter(const CandlePainter&) = delete;
  CandlePainter& operator=(const CandlePainter&) = delete;

  // Paints the chart into |area| of |dc|. When the last Paint drew the same
  // area of the same DC with the same style (and Invalidate was not called
  // since), only the columns whose candles or line points changed are filled
  // and drawn again; everything else is left as that Paint drew it.
  // Everything drawn is clipped to |area|. Bars may come in any order;
  // later bars of a column are drawn over earlier ones.
  void Paint(HDC dc,
             const RECT& area,
             std::span<const CandleBar> bars,
             std::span<const CandleLine> lines,
             const CandleStyle& style);

  // The next Paint draws everything (after the DC's pixels were changed by
  // someone else, for example).
  void Invalidate() { last_dc_ = nullptr; }

  // Columns the last Paint filled and drew (for tests and the bench).
  int repainted_columns() const { return repainted_columns_; }

 private:
  struct Run {
    int left, right;  // Columns [left, right), relative to the area.
  };
  // Per column of the area a digest of what lands on it.
  void Digest(const RECT& area,
              std::span<const CandleBar> bars,
              std::span<const CandleLine> lines,
              std::vector<uint64_t>* out) const;
  void PaintRun(HDC dc,
                const RECT& area,
                Run run,
                std::span<const CandleBar> bars,
                std::span<const CandleLine> lines);
  void EnsureBrushes(const CandleStyle& style);
  // Fills |fill| with the background and draws spans_ and then |lines| over
  // it straight into the DC's pixels; false (nothing drawn) when the DC's
  // target does not allow that.
  bool FillDirect(HDC dc, const RECT& fill, std::span<internal::ThinPolylineRaster> lines);
  // The points of |line| that reach columns [left, right) of |area|; false
  // when no segment does.
  static bool LinePoints(const RECT& area,
                         int left,
                         int right,
                         const CandleLine& line,
                         size_t* first,
                         size_t* last);
  // Sets rasters_ up for the lines that reach the run, in order; the
  // number set up, 0 when one of them is not for the thin-line rasteriser.
  size_t PrepareLines(HDC dc,
                      const RECT& area,
                      int left,
                      int right,
                      std::span<const CandleLine> lines);

  struct Span {
    int x, top, bottom;  // DC coordinates, rows [top, bottom).
    bool rising;
  };
  // Cuts from spans_ the rows that a later run of the same column (among
  // the consecutive runs of that column) paints over, so that every pixel
  // is written once with the colour it ends with.
  void DropHiddenRows();

  HDC last_dc_ = nullptr;  // Not owned; only compared.
  RECT last_area_{};
  CandleStyle style_;
  HBRUSH background_ = nullptr;                        // Owned, of style_.
  HBRUSH rise_ = nullptr;                              // Owned.
  HBRUSH fall_ = nullptr;                              // Owned.
  std::vector<uint64_t> digest_;                       // Of the last Paint, per column.
  std::vector<uint64_t> next_digest_;                  // Scratch.
  std::vector<Span> spans_;                            // Scratch: the candles' runs of a paint.
  std::vector<Span> resolved_;                         // Scratch of DropHiddenRows.
  std::vector<std::pair<int, int>> covered_;           // Scratch of DropHiddenRows.
  std::vector<internal::ThinPolylineRaster> rasters_;  // Scratch: the lines of a run.
  // Scratch: the runs of each band of rows of FillDirect.
  std::vector<uint32_t> band_first_, band_next_, band_spans_;
  // After a Paint that drew everything: a copy of what it drew. Its digest
  // is taken only when the next Paint is of the same chart and compares
  // with it, so a frame painted whole (after Invalidate, or on a new area
  // or style) hashes nothing.
  bool digest_deferred_ = false;
  std::vector<CandleBar> kept_bars_;
  std::vector<Gdiplus::PointF> kept_points_;
  std::vector<CandleLine> kept_lines_;
  int repainted_columns_ = 0;
};

}  // namespace gfx

#endif  // PLATFORM_GFX_CANDLE_PAINTER_H_
