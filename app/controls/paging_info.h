// PagingInfo: the record behind the page buttons of paged list panels. It
// keeps the current page, the page count for a total row count and the
// numbers of at most |button_count| page buttons around the current page.
//
// A plain value; one thread at a time.
#ifndef APP_CONTROLS_PAGING_INFO_H_
#define APP_CONTROLS_PAGING_INFO_H_

#include <vector>

struct PagingInfo {
  PagingInfo();

  // Frees the page numbers.
  void Clear();
  // Sets the current page (1-based) and the total row count, and works out
  // the page count, the page numbers and the neighbour pages and flags.
  void SetPage(int current, int total);

  int current_page = 0;
  int page_size = 200;
  int total_count = 0;
  int page_count = 0;
  int previous_page = 0;  // Set only when current > 1.
  int next_page = 0;      // Set only when current < page count.
  bool is_first = false;
  bool is_last = false;
  bool has_previous = false;
  bool has_next = false;
  int button_count = 10;
  std::vector<int> page_numbers;
  int first_shown = 0;  // Kept when the list comes out empty.
  int last_shown = 0;
};

#endif  // APP_CONTROLS_PAGING_INFO_H_
