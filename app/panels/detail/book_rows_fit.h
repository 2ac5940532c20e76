// How much of a scrolled order book a viewport cuts at its bottom edge: the
// page's details area scrolls over its quote rows and order book, and a box
// shorter than the whole book (an embedded page) would end in the middle of
// a level. The area keeps that part of the cut row out of sight instead,
// so that only whole levels show.
//
// Plain functions; any thread.
#ifndef APP_PANELS_DETAIL_BOOK_ROWS_FIT_H_
#define APP_PANELS_DETAIL_BOOK_ROWS_FIT_H_

#include <vector>

namespace single_stock {

// A row of the book as offsets from the top of the scrolled content:
// [top, bottom).
struct RowSpan {
  int top;
  int bottom;
};

// The height of the part of the row that the viewport's bottom edge
// (|viewport_bottom|, a content offset) cuts: the rows above the edge stay
// whole, a row that reaches below it shows |viewport_bottom| - its top; 0
// when the edge falls between rows or outside them.
inline int CutRowHeight(int viewport_bottom, const std::vector<RowSpan>& rows) {
  for (const RowSpan& row : rows) {
    if (row.top < viewport_bottom && viewport_bottom < row.bottom)
      return viewport_bottom - row.top;
  }
  return 0;
}

}  // namespace single_stock

#endif  // APP_PANELS_DETAIL_BOOK_ROWS_FIT_H_
