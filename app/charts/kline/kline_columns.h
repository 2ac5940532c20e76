// What the K-line chart's painters use when more bars are shown than the
// plot has pixel columns: the rows of a pane's values with the pane read
// once, and the vertical spans of many bars painted as the few fills they
// leave visible per column.
#ifndef APP_CHARTS_KLINE_KLINE_COLUMNS_H_
#define APP_CHARTS_KLINE_KLINE_COLUMNS_H_

#include <cfloat>
#include <climits>
#include <utility>
#include <vector>

#include "app/charts/indicators/zb_region.h"
#include "platform/gfx/gdi.h"

namespace kline {

// The row of a value in one pane (INT_MAX when the pane has no range or
// height, or the value lies outside the range): the pane's bottom less the
// value's share of its height, its vertical middle when the range is one
// value.
class PaneRows {
 public:
  explicit PaneRows(const _tagTREGION* pane) {
    if (!pane || ZBIsUnset(pane->min) || ZBIsUnset(pane->max))
      return;
    min_ = pane->min;
    max_ = pane->max;
    top_ = pane->inner.top;
    bottom_ = pane->inner.bottom;
    height_ = bottom_ > top_ ? bottom_ - top_ : top_ - bottom_;
    valid_ = height_ >= 1;
  }
  int Y(double value) const {
    if (!valid_ || value == DBL_MAX || value < min_ || value > max_)
      return INT_MAX;
    if (max_ == min_)
      return top_ + height_ / 2;
    return bottom_ - static_cast<int>((value - min_) / (max_ - min_) * height_);
  }

 private:
  bool valid_ = false;
  double min_ = 0, max_ = 0;
  int top_ = 0, bottom_ = 0, height_ = 0;
};

// Vertical spans of opaque colour in pixel columns, painted at once with
// the pixels that drawing them one after the other would leave: in every
// column a later span hides what it covers of earlier ones. The visible
// pieces of one colour that meet in a column, and equal pieces of
// neighbouring columns, are one fill each, so a chart of thousands of bars
// on fewer columns paints a few fills per column instead of a shape or two
// per bar. Spans may come in any column order.
class ColumnSpans {
 public:
  // Rows [top, bottom) of column x.
  void Add(int x, int top, int bottom, COLORREF colour) {
    if (bottom > top)
      spans_.push_back(Span{x, top, bottom, colour});
  }
  // Rows [top, bottom) of columns [left, right).
  void AddRect(int left, int top, int right, int bottom, COLORREF colour) {
    for (int x = left; x < right; ++x)
      Add(x, top, bottom, colour);
  }
  // The pixels of a solid 1-pixel line from (x0, y0) to (x1, y1), the end
  // point left out, as the DC's cosmetic pens draw it.
  void AddLine(int x0, int y0, int x1, int y1, COLORREF colour);
  bool empty() const { return spans_.empty(); }
  // Paints the spans added since the last Paint into |dc| (within its clip)
  // and forgets them.
  void Paint(HDC dc);

 private:
  struct Span {
    int x, top, bottom;
    COLORREF colour;
  };
  // A visible piece being widened over neighbouring columns.
  struct Piece {
    int left, right, top, bottom;
    COLORREF colour;
  };
  void Fill(HDC dc, const Piece& p);

  std::vector<Span> spans_;
  // Scratch of Paint, kept for the next one.
  std::vector<int> starts_;
  std::vector<int> order_;
  std::vector<int> next_slot_;
  std::vector<std::pair<int, int>> covered_;
  std::vector<Piece> column_;
  std::vector<Piece> open_, next_open_;
  std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_COLUMNS_H_
