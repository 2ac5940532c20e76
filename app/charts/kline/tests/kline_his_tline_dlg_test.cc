// The history time-sharing dialog: its title, the size limit and the move
// that keeps it inside its parent, and SetStock without a window.
#include <gtest/gtest.h>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_his_tline_dlg.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace kline {
namespace {

TEST(KLineHisTLineDlgTest, TitleAndPlacement) {
  EXPECT_EQ(L" 浦发银行 600000 2023年01月05日 星期四",
            HisTLineTitle(L"浦发银行", L"600000", 20230105, L"星期四"));
  struct Move {
    RECT proposed, expected;
  };
  const RECT parent{100, 100, 900, 700};
  const Move moves[] = {
      {{200, 200, 400, 300}, {200, 200, 400, 300}},   // inside: unchanged
      {{50, 80, 250, 180}, {101, 101, 301, 201}},     // beyond the top left
      {{800, 650, 1000, 750}, {699, 599, 899, 699}},  // beyond the bottom right
  };
  for (const Move& m : moves) {
    const RECT r = KeepInside(m.proposed, parent);
    EXPECT_EQ(m.expected.left, r.left);
    EXPECT_EQ(m.expected.top, r.top);
    EXPECT_EQ(m.expected.right, r.right);
    EXPECT_EQ(m.expected.bottom, r.bottom);
  }
  const RECT big = LimitSize({10, 20, 2000, 1500}, SIZE{800, 600});
  EXPECT_EQ(810, big.right);
  EXPECT_EQ(620, big.bottom);
  const RECT small = LimitSize({10, 20, 110, 70}, SIZE{800, 600});
  EXPECT_EQ(110, small.right);
}

TEST(KLineHisTLineDlgTest, SetStockNeedsAWindowAndAHostedChart) {
  testing::RecordingServices services;
  CKHis_TLineDlg dlg;
  EXPECT_FALSE(dlg.SetStock(1, L"600000", L"x", 20230105, 1));
  CKLineChartPanelUI hosted;
  dlg.SetHostedChartForTesting(&hosted);
  EXPECT_FALSE(dlg.SetStock(1, L"600000", L"x", 20230105, 1));  // no window
  EXPECT_TRUE(dlg.title().empty());
}

}  // namespace
}  // namespace kline
