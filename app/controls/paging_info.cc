/*
 * Works out which page buttons to show and which neighbour pages exist, from the current page and
 * the row count; page_size and button_count must be set before SetPage.
 */
#include "app/controls/paging_info.h"

PagingInfo::PagingInfo() = default;

void PagingInfo::Clear() {
  // Swapping with an empty vector releases the memory, which clear() would keep.
  std::vector<int>().swap(page_numbers);
}

void PagingInfo::SetPage(int current, int total) {
  current_page = current;
  total_count = total;
  // Rounds up: 2500 rows at 200 a page give 2699 / 200 = 13 pages.
  page_count = page_size > 0 && total > 0 ? (total + page_size - 1) / page_size : 0;

  page_numbers.clear();
  if (button_count < page_count) {
    const int half = button_count / 2;
    const int b = current - half;
    // With 13 pages and 10 buttons, page 5 shows 1 to 10, page 7 shows 2 to 11 and page 10 shows 4
    // to 13.
    int first = 1;
    if (b > 0 && page_count < current + half)
      first = page_count - button_count + 1;
    else if (b > 0)
      first = b;
    for (int i = 0; i < button_count; ++i)
      page_numbers.push_back(first + i);
  } else {
    for (int i = 1; i <= page_count; ++i)
      page_numbers.push_back(i);
  }
  if (!page_numbers.empty()) {
    first_shown = page_numbers.front();
    last_shown = page_numbers.back();
  }

  has_previous = current > 1;
  has_next = current < page_count;
  if (has_previous)
    previous_page = current - 1;
  if (has_next)
    next_page = current + 1;
  is_first = current == 1;
  is_last = current == page_count || page_count == 0;
}
