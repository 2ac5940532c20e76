#include "app/charts/kline/kline_columns.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/line_walk.h"

namespace kline {

void ColumnSpans::AddLine(int x0, int y0, int x1, int y1, COLORREF colour) {
  if (x0 == x1) {
    if (y0 < y1)
      Add(x0, y0, y1, colour);
    else if (y0 > y1)
      Add(x0, y1 + 1, y0 + 1, colour);
    return;
  }
  // The pixels GDI's pen would set, one a step, the end point left out.
  gfx::LineWalk walk(x0, y0, x1, y1);
  for (int i = 0; i < walk.steps; ++i, walk.Step())
    Add(walk.x, walk.y, walk.y + 1, colour);
}

void ColumnSpans::Fill(HDC dc, const Piece& p) {
  HBRUSH brush = nullptr;
  for (const auto& [c, b] : brushes_) {
    if (c == p.colour) {
      brush = b;
      break;
    }
  }
  if (!brush) {
    brush = CreateSolidBrush(p.colour);
    brushes_.emplace_back(p.colour, brush);
  }
  RECT r{p.left, p.top, p.right, p.bottom};
  FillRect(dc, &r, brush);
}

void ColumnSpans::Paint(HDC dc) {
  if (spans_.empty())
    return;
  int lo = INT_MAX, hi = INT_MIN;
  for (const Span& s : spans_) {
    lo = std::min(lo, s.x);
    hi = std::max(hi, s.x);
  }
  // The spans by column, each column's in the order they came.
  const size_t columns = static_cast<size_t>(hi - lo) + 1;
  starts_.assign(columns + 1, 0);
  for (const Span& s : spans_)
    ++starts_[static_cast<size_t>(s.x - lo) + 1];
  for (size_t c = 0; c < columns; ++c)
    starts_[c + 1] += starts_[c];
  order_.resize(spans_.size());
  {
    std::vector<int>& next = next_slot_;
    next.assign(starts_.begin(), starts_.end() - 1);
    for (size_t i = 0; i < spans_.size(); ++i)
      order_[static_cast<size_t>(next[static_cast<size_t>(spans_[i].x - lo)]++)] =
          static_cast<int>(i);
  }
  open_.clear();
  for (size_t c = 0; c < columns; ++c) {
    const int x = lo + static_cast<int>(c);
    // The visible pieces: from the latest span back, what no later span
    // covered.
    column_.clear();
    covered_.clear();
    for (int k = starts_[c + 1] - 1; k >= starts_[c]; --k) {
      const Span& s = spans_[static_cast<size_t>(order_[static_cast<size_t>(k)])];
      int from = s.top;
      for (const auto& [a, b] : covered_) {
        if (b <= from)
          continue;
        if (a >= s.bottom)
          break;
        if (a > from)
          column_.push_back(Piece{x, x + 1, from, a, s.colour});
        from = std::max(from, b);
        if (from >= s.bottom)
          break;
      }
      if (from < s.bottom)
        column_.push_back(Piece{x, x + 1, from, s.bottom, s.colour});
      // The covered rows, kept sorted and joined.
      auto at = std::lower_bound(covered_.begin(), covered_.end(), std::make_pair(s.top, s.bottom));
      at = covered_.insert(at, {s.top, s.bottom});
      if (at != covered_.begin() && std::prev(at)->second >= at->first)
        --at;
      auto end = std::next(at);
      while (end != covered_.end() && end->first <= at->second) {
        at->second = std::max(at->second, end->second);
        ++end;
      }
      covered_.erase(std::next(at), end);
    }
    std::sort(column_.begin(), column_.end(),
              [](const Piece& a, const Piece& b) { return a.top < b.top; });
    // Pieces of one colour that meet are one.
    size_t n = 0;
    for (size_t i = 0; i < column_.size(); ++i) {
      if (n > 0 && column_[n - 1].bottom == column_[i].top &&
          column_[n - 1].colour == column_[i].colour)
        column_[n - 1].bottom = column_[i].bottom;
      else
        column_[n++] = column_[i];
    }
    column_.resize(n);
    // A piece equal to one of the column before widens it; the pieces of
    // the column before that end there are filled.
    next_open_.clear();
    size_t i = 0;
    for (const Piece& p : column_) {
      while (i < open_.size() && open_[i].top < p.top)
        Fill(dc, open_[i++]);
      if (i < open_.size() && open_[i].top == p.top && open_[i].bottom == p.bottom &&
          open_[i].colour == p.colour) {
        next_open_.push_back(open_[i++]);
        next_open_.back().right = x + 1;
      } else {
        next_open_.push_back(p);
      }
    }
    while (i < open_.size())
      Fill(dc, open_[i++]);
    open_.swap(next_open_);
  }
  for (const Piece& p : open_)
    Fill(dc, p);
  open_.clear();
  spans_.clear();
  for (const auto& [c, b] : brushes_)
    DeleteObject(b);
  brushes_.clear();
}

}  // namespace kline
