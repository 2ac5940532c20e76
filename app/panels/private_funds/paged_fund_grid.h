// PagedFundGrid: the paging of a server-sorted fund list that the grid
// loads as it scrolls. Rows are fetched in pages of the grid's height; page
// n (from 1) covers the rows (n - 1) × size .. n × size - 1 and one bit per
// page says it is loaded. The first request asks LIMITSTART 0 and two
// pages; later requests are 1-based and inclusive.
//
// What the server says is checked before it is used: a total above the cap
// (a setting, 100,000 by default) is refused, a limitStart of 0 or less
// reads as 1, and only rows inside [0, total) are written. The page size
// is fixed from a first page until the next one, so the bits always match
// the geometry they were made with; a taller grid asks more pages ahead.
// A scroll asks the first run of missing pages of its window, never a
// loaded page again; the rest of the window (or a page whose answer
// failed) is asked at the next check, which the panel runs after every
// answer.
//
// Pure: no controls, no requests; the panel sends what it returns.
#ifndef APP_PANELS_PRIVATE_FUNDS_PAGED_FUND_GRID_H_
#define APP_PANELS_PRIVATE_FUNDS_PAGED_FUND_GRID_H_

#include <cstdint>
#include <optional>
#include <vector>

namespace private_funds {

inline constexpr int kDefaultFundTotalCap = 100000;

class PagedFundGrid {
 public:
  // A request's LIMITSTART and LIMITEND.
  struct Range {
    int start = 0;
    int end = 0;
    bool operator==(const Range&) const = default;
  };
  // Where an accepted answer's records go: rows first .. first + count - 1
  // (0-based), the records from |skip| on.
  struct Placement {
    int first = 0;
    int count = 0;
    int skip = 0;
  };
  enum class Answer { kRows, kEmpty, kTooLarge, kFailed };

  explicit PagedFundGrid(int total_cap = kDefaultFundTotalCap);

  // The grid's visible rows (-1 without a grid). True when the first
  // request may go now: a size is known and nothing was ever asked.
  bool OnVisibleRows(int visible);
  // Starts a new first page: forgets the total and the loaded pages, takes
  // the page size the grid asked for meanwhile. Nothing without a size.
  std::optional<Range> FirstPage();
  // The scroll check for the grid's top row; nothing while a request is out.
  std::optional<Range> OnScroll(int top_row);
  // A page answer. kRows fills |placement| and marks the pages loaded;
  // |rebuild| is the answer to a first page that makes a new model.
  Answer OnAnswer(bool ok,
                  int total,
                  int limit_start,
                  int limit_end,
                  int records,
                  bool rebuild,
                  Placement* placement);

  int page_size() const { return page_size_; }
  int total() const { return total_; }
  int total_cap() const { return total_cap_; }
  bool in_flight() const { return in_flight_; }
  bool ever_asked() const { return ever_asked_; }
  const std::vector<bool>& loaded() const { return loaded_; }
  bool PageLoaded(int page) const;  // 1-based.

 private:
  std::optional<Range> Ask(int start, int end);
  // Pages asked around a scroll: three, or the visible rows' pages and one
  // more when the grid shows more than two pages at once.
  int Span() const;

  int total_cap_;
  int page_size_ = 0;
  int wanted_size_ = 0;  // The largest visible row count seen.
  int visible_ = 0;
  int total_ = 0;
  int last_top_ = 0;
  bool in_flight_ = false;
  bool recheck_ = false;  // The next check runs even at the same place.
  bool last_down_ = true;
  bool ever_asked_ = false;
  std::vector<bool> loaded_;
};

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_PAGED_FUND_GRID_H_
