#include "app/panels/private_funds/paged_fund_grid.h"

#include <algorithm>

namespace private_funds {

PagedFundGrid::PagedFundGrid(int total_cap) : total_cap_(total_cap > 0 ? total_cap : 1) {}

bool PagedFundGrid::OnVisibleRows(int visible) {
  visible_ = std::max(visible_, visible);
  wanted_size_ = std::max(wanted_size_, visible);
  if (!ever_asked_)
    page_size_ = wanted_size_;
  return page_size_ > 0 && !ever_asked_;
}

std::optional<PagedFundGrid::Range> PagedFundGrid::FirstPage() {
  page_size_ = std::max(page_size_, wanted_size_);
  if (page_size_ <= 0)
    return std::nullopt;
  total_ = 0;
  in_flight_ = false;
  last_top_ = 0;
  std::fill(loaded_.begin(), loaded_.end(), false);
  return Ask(0, 2 * page_size_);
}

std::optional<PagedFundGrid::Range> PagedFundGrid::Ask(int start, int end) {
  if (start >= end)
    return std::nullopt;
  in_flight_ = true;
  ever_asked_ = true;
  return Range{start, end};
}

int PagedFundGrid::Span() const {
  if (page_size_ <= 0)
    return 3;
  return std::max(3, (visible_ + page_size_ - 1) / page_size_ + 1);
}

bool PagedFundGrid::PageLoaded(int page) const {
  return page >= 1 && page <= static_cast<int>(loaded_.size()) && loaded_[page - 1];
}

std::optional<PagedFundGrid::Range> PagedFundGrid::OnScroll(int top_row) {
  if (in_flight_ || page_size_ <= 0 || top_row < 0)
    return std::nullopt;
  const int p = top_row;
  const int q = p / page_size_;
  const int count = static_cast<int>(loaded_.size());
  const int span = Span();
  int first = 0;
  int last = 0;
  bool down = p > last_top_;
  if (p == last_top_) {
    // The same place again: only after an answer that may have left pages
    // of the window unasked, in the direction of the last move.
    if (!recheck_)
      return std::nullopt;
    down = last_down_;
  }
  recheck_ = false;
  last_down_ = down;
  if (down) {
    first = q + 1;
    last = std::min(q + span, count);
  } else {
    last = std::min(q + span - 1, count);
    first = std::max(last - (span - 1), 1);
  }
  last_top_ = p;
  int lo = last;
  for (int n = first; n <= last; ++n) {
    if (!loaded_[n - 1]) {
      lo = n - 1;
      break;
    }
  }
  if (last <= lo)
    return std::nullopt;
  // Only the run of missing pages from |lo|: a loaded page is never asked
  // again, the rest of the window on the check after the answer.
  int hi = lo + 1;
  while (hi < last && !loaded_[hi])
    ++hi;
  if (hi < last)
    recheck_ = true;
  return Ask(std::max(lo * page_size_ + 1, 0), std::min(hi * page_size_, total_));
}

PagedFundGrid::Answer PagedFundGrid::OnAnswer(bool ok,
                                              int total,
                                              int limit_start,
                                              int limit_end,
                                              int records,
                                              bool rebuild,
                                              Placement* placement) {
  in_flight_ = false;
  if (!ok) {
    recheck_ = true;  // A failed page is asked again at the next check.
    return Answer::kFailed;
  }
  if (total <= 0)
    return Answer::kEmpty;
  if (total > total_cap_)
    return Answer::kTooLarge;
  total_ = total;
  if (rebuild || loaded_.empty())
    loaded_.assign(static_cast<size_t>(total_ / page_size_ + 1), false);
  if (records <= 0 || page_size_ <= 0) {
    *placement = Placement{};
    return Answer::kRows;
  }
  // A first page answers limitStart 0: its records start at row 1.
  const int start = std::max(limit_start, 1);
  const int first = start - 1;
  const int count = std::max(0, std::min(records, total_ - first));
  *placement = Placement{first, count, 0};
  if (limit_start < limit_end && count > 0) {
    const int last_row = first + count - 1;
    const int to = std::min(last_row / page_size_ + 1, static_cast<int>(loaded_.size()));
    for (int b = first / page_size_; b < to; ++b)
      loaded_[b] = true;
  }
  return Answer::kRows;
}

}  // namespace private_funds
