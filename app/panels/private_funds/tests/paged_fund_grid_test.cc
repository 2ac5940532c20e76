/*
 * Plays the server for PagedFundGrid: the grid names a range of rows to ask for, the test answers
 * with a total and a count, and the grid says where the rows go. The calls run in the order
 * OnVisibleRows, FirstPage, OnAnswer, OnScroll. Ranges count rows from 1, with a start of 0 read
 * as 1, while placements count from 0.
 */
#include "app/panels/private_funds/paged_fund_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace private_funds {
namespace {

using Range = PagedFundGrid::Range;
using Answer = PagedFundGrid::Answer;

// Answers |r| as the server does: rows max(start, 1) .. end (1-based),
// limitStart echoed; the placement is checked against the total.
Answer Serve(PagedFundGrid* grid,
             const Range& r,
             int total,
             bool rebuild,
             PagedFundGrid::Placement* where) {
  const int from = std::max(r.start, 1);
  const int to = std::min(r.end, total);
  // With a total of 60 the range {41, 80} gives 20 rows. A range that starts past the total gives
  // 0 and not a negative count.
  const int n = std::max(0, to - from + 1);
  return grid->OnAnswer(true, total, r.start, r.end, n, rebuild, where);
}

TEST(PagedFundGridTest, FirstPageWaitsForTheHeightAndAsksTwoPagesFromZero) {
  PagedFundGrid grid;
  // A height of -1 means there is no measure yet, so no page is due.
  EXPECT_FALSE(grid.OnVisibleRows(-1));
  ASSERT_TRUE(grid.OnVisibleRows(20));
  auto first = grid.FirstPage();
  ASSERT_TRUE(first);
  EXPECT_EQ((Range{0, 40}), *first);
  // A later resize neither asks again nor shrinks the page.
  EXPECT_FALSE(grid.OnVisibleRows(10));
  EXPECT_EQ(20, grid.page_size());
}

TEST(PagedFundGridTest, ScrollDownAsksTheMissingPagesAndScrollUpNothing) {
  PagedFundGrid grid;
  grid.OnVisibleRows(20);
  PagedFundGrid::Placement where;
  ASSERT_EQ(Answer::kRows, Serve(&grid, *grid.FirstPage(), 100, true, &where));
  EXPECT_EQ(0, where.first);
  EXPECT_EQ(40, where.count);
  // With 20 rows to a page, a top row of 25 shows rows past the 40 loaded ones, so the next two
  // pages are asked at once.
  auto next = grid.OnScroll(25);
  ASSERT_TRUE(next);
  EXPECT_EQ((Range{41, 80}), *next);
  ASSERT_EQ(Answer::kRows, Serve(&grid, *next, 100, false, &where));
  // Row 41 of the request is index 40 of the grid.
  EXPECT_EQ(40, where.first);
  EXPECT_FALSE(grid.OnScroll(5));
}

// Once the server said limitStart 0 for a later page, the rows went to -1.
TEST(PagedFundGridTest, LimitStartZeroOrBelowReadsAsTheFirstRow) {
  for (int start : {0, -7}) {
    PagedFundGrid grid;
    grid.OnVisibleRows(20);
    grid.FirstPage();
    PagedFundGrid::Placement where;
    ASSERT_EQ(Answer::kRows, grid.OnAnswer(true, 100, start, 40, 40, true, &where));
    EXPECT_EQ(0, where.first);
    EXPECT_EQ(40, where.count);
  }
}

// A total of 10^9 sized the rows and the bits to it and exhausted memory.
TEST(PagedFundGridTest, TotalAboveTheCapIsRefused) {
  PagedFundGrid grid(100000);
  grid.OnVisibleRows(20);
  grid.FirstPage();
  PagedFundGrid::Placement where;
  // The total is checked against the cap before the page bits are sized, which is why loaded() is
  // still empty afterwards.
  EXPECT_EQ(Answer::kTooLarge, grid.OnAnswer(true, 1000000000, 0, 40, 40, true, &where));
  EXPECT_TRUE(grid.loaded().empty());
  EXPECT_EQ(Answer::kEmpty, grid.OnAnswer(true, 0, 0, 40, 0, true, &where));
  EXPECT_EQ(Answer::kFailed, grid.OnAnswer(false, 100, 0, 40, 40, true, &where));
  EXPECT_FALSE(grid.in_flight());
}

TEST(PagedFundGridTest, RecordsPastTheTotalAreNotPlaced) {
  PagedFundGrid grid;
  grid.OnVisibleRows(20);
  grid.FirstPage();
  PagedFundGrid::Placement where;
  ASSERT_EQ(Answer::kRows, grid.OnAnswer(true, 30, 0, 40, 40, true, &where));
  // The server sent 40 records for a total of 30; the last 10 have no row to go to.
  EXPECT_EQ(30, where.count);
}

// The page size grew after the first request while the bits kept the old
// geometry: rows 41-60 were never asked.
TEST(PagedFundGridTest, ATallerGridKeepsThePageSizeUntilTheNextFirstPageAndLoadsEveryRow) {
  PagedFundGrid grid;
  grid.OnVisibleRows(20);
  std::vector<int> asked(200, 0);
  PagedFundGrid::Placement where;
  auto serve = [&](const Range& r, bool rebuild) {
    // Turns the 1-based range into 0-based rows: {0, 40} counts rows 0 to 39 and {41, 80} rows 40
    // to 79.
    for (int row = std::max(r.start, 1) - 1; row < std::min(r.end, 200); ++row)
      ++asked[row];
    Serve(&grid, r, 200, rebuild, &where);
  };
  serve(*grid.FirstPage(), true);
  grid.OnVisibleRows(30);
  EXPECT_EQ(20, grid.page_size());
  // 170 is the last top row of 200 with 30 rows in view. Moving one row at a time gives the grid a
  // chance to ask at every position.
  for (int top = 1; top <= 170; ++top) {
    if (auto r = grid.OnScroll(top))
      serve(*r, false);
  }
  EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](int n) { return n >= 1; }));
  auto again = grid.FirstPage();
  ASSERT_TRUE(again);
  EXPECT_EQ(30, grid.page_size());
  EXPECT_EQ((Range{0, 60}), *again);
}

TEST(PagedFundGridTest, RandomScrollsNeverPlaceOutsideTheTotalNorAskARowTwiceOver) {
  // The fixed seed gives the same runs each time, so a failing run number can be repeated.
  std::mt19937 gen(86);
  for (int run = 0; run < 10000; ++run) {
    std::uniform_int_distribution<int> total_of(1, 400);
    std::uniform_int_distribution<int> height_of(1, 40);
    const int total = total_of(gen);
    PagedFundGrid grid;
    grid.OnVisibleRows(height_of(gen));
    std::vector<int> asked(static_cast<size_t>(total), 0);
    // True for the first answer of a run, then cleared in serve, so the later pages add to the
    // rows.
    bool rebuild = true;
    auto serve = [&](const Range& r) {
      for (int row = std::max(r.start, 1) - 1; row < std::min(r.end, total); ++row)
        ++asked[static_cast<size_t>(row)];
      PagedFundGrid::Placement where;
      // A fatal assertion inside a lambda leaves the lambda and not the test, so the loop around
      // it goes on after a failure.
      ASSERT_EQ(Answer::kRows, Serve(&grid, r, total, rebuild, &where));
      rebuild = false;
      ASSERT_GE(where.first, 0);
      ASSERT_LE(where.first + where.count, total);
    };
    serve(*grid.FirstPage());
    std::uniform_int_distribution<int> top_of(0, total);
    std::uniform_int_distribution<int> grow(0, 20);
    for (int step = 0; step < 12; ++step) {
      // About one step in 21 changes the height, to mix resizes with the scrolls.
      if (grow(gen) == 0)
        grid.OnVisibleRows(height_of(gen));
      if (auto r = grid.OnScroll(top_of(gen)))
        serve(*r);
    }
    // A row may be asked twice, but not a third time.
    for (int n : asked)
      ASSERT_LE(n, 2) << "run " << run;
  }
}

}  // namespace
}  // namespace private_funds
