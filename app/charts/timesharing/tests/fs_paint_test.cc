// Painting into recording DCs: the reference row, time labels by day count,
// the volume bars in hands, the cursor boxes and the header.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/charts/base_line.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/gfx/recording_dc.h"

namespace fsline {
namespace {

using testing::RecordingServices;

// Keeps drawing order and duplicates, which the tests that index into the result depend on.
std::vector<std::wstring> Texts(const std::vector<gfx::DcOp>& ops) {
  std::vector<std::wstring> out;
  for (const auto& op : ops)
    if (op.kind == gfx::DcOp::kText)
      out.push_back(op.text);
  return out;
}

// Compares whole strings, so "11:30" is not found in "11:30/13:00"; the day-count table relies on
// this when it lists "11:30" as absent.
bool Has(const std::vector<std::wstring>& texts, const std::wstring& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

class FsPaintTest : public ::testing::Test {
 protected:
  // The crosshair flag is a global that outlives the fixture, so it is cleared on both sides of a
  // test.
  void SetUp() override { g_bShowCross = false; }
  void TearDown() override { g_bShowCross = false; }
  // Paints the chart's background layer straight into a recording DC.
  std::vector<gfx::DcOp> Layer(int w = 900, int h = 560) {
    HDC dc = gfx::CreateRecordingDc(w, h);
    chart.DrawBackground(dc);
    chart.DrawTimeAxis(dc);
    chart.DrawScales(dc);
    chart.DrawTimeLines(dc);
    auto ops = gfx::TakeRecordedOps(dc);
    DeleteDC(dc);
    return ops;
  }
  RecordingServices services;
  CFSLineChartPanelUI chart;
};

TEST_F(FsPaintTest, ReferenceRowIsTwoPixelsInItsColourWithEqualLabels) {
  testing::FillChart(&chart, 900, 560, 1, false);
  HDC dc = gfx::CreateRecordingDc(900, 560);
  chart.DrawPriceScale(dc);
  const auto ops = gfx::TakeRecordedOps(dc);
  const int rows = chart.nPriceRows;
  const int mid_row = rows / 2;
  // The cast drops the fraction while the 8 is still added: with bottom 400, mid_row 4 and a row
  // height of 40.3, 246.8 becomes 246 and y is 238.
  const int y = static_cast<int>(chart.rcPrice.bottom - mid_row * chart.dRowHeight + 8) - 8;
  const int x = (chart.rcPrice.left + chart.rcPrice.right) / 2;
  EXPECT_EQ(GetPixel(dc, x, y), RGB(0x38, 0x3e, 0x47));
  // The line is two pixels thick and the second may fall on either side of y, so one matching
  // neighbour is enough.
  EXPECT_EQ(GetPixel(dc, x, y - 1) == RGB(0x38, 0x3e, 0x47) ||
                GetPixel(dc, x, y + 1) == RGB(0x38, 0x3e, 0x47),
            true);
  int labels = 0;
  for (const auto& op : ops) {
    if (op.kind == gfx::DcOp::kText && op.text == L"0.00%") {
      EXPECT_EQ(op.color, RGB(0xbc, 0xbf, 0xc4));
      ++labels;
    }
    // Percentages carry no sign.
    if (op.kind == gfx::DcOp::kText) {
      // Runs on every text drawn, so a minus in a price label would fail here too.
      EXPECT_EQ(op.text.find(L'-'), std::wstring::npos) << op.text;
    }
  }
  EXPECT_EQ(labels, 1);
  // The top label moves down by a quarter of the font height.
  const double top_value = chart.dBottomPrice + rows * chart.dPriceStep;
  wchar_t top_text[32];
  std::swprintf(top_text, 32, L"%.2lf", top_value);
  for (const auto& op : ops)
    if (op.kind == gfx::DcOp::kText && op.text == top_text) {
      EXPECT_EQ(op.rect.bottom,
                static_cast<int>(chart.rcPrice.bottom - rows * chart.dRowHeight + 8) + 4);
    }
  DeleteDC(dc);
}

TEST_F(FsPaintTest, TimeLabelsByDayCount) {
  const struct {
    int days;
    std::vector<std::wstring> present;
    std::vector<std::wstring> absent;
  } cases[] = {
      {1, {L"09:30", L"10:30", L"11:30/13:00", L"14:00", L"15:00"}, {L"11:30"}},
      {2, {L"10:30", L"11:30/13:00", L"15:00"}, {}},
      {3, {L"09:30", L"11:30", L"15:00"}, {L"10:30", L"14:00", L"11:30/13:00"}},
      {6, {L"09:30", L"15:00"}, {L"11:30", L"10:30"}},
  };
  for (const auto& c : cases) {
    // A fresh chart for each case keeps the days filled for one count out of the next.
    CFSLineChartPanelUI ch;
    testing::FillChart(&ch, 1200, 560, c.days, false);
    HDC dc = gfx::CreateRecordingDc(1200, 560);
    ch.DrawTimeAxis(dc);
    const auto texts = Texts(gfx::TakeRecordedOps(dc));
    DeleteDC(dc);
    for (const auto& t : c.present)
      EXPECT_TRUE(Has(texts, t)) << c.days << " days lack " << std::string(t.begin(), t.end());
    for (const auto& t : c.absent)
      EXPECT_FALSE(Has(texts, t)) << c.days << " days show " << std::string(t.begin(), t.end());
    // Every past day gets its date label.
    int dates = 0;
    // A date such as "12-17" has five characters with a dash at index 2; "09:30" is as long but
    // has a colon there. The current day gets no date, so one day gives 0 labels and six give 5.
    for (const auto& t : texts)
      dates += t.size() == 5 && t[2] == L'-';
    EXPECT_EQ(dates, c.days - 1) << c.days;
  }
}

TEST_F(FsPaintTest, LabelsNeverOverlap) {
  // Two days in 420 pixels leave little room between labels. Filtering on the colon drops the date
  // labels, and comparing neighbours relies on the times being drawn from left to right.
  testing::FillChart(&chart, 420, 400, 2, false);
  HDC dc = gfx::CreateRecordingDc(420, 400);
  chart.DrawTimeAxis(dc);
  std::vector<RECT> rects;
  for (const auto& op : gfx::TakeRecordedOps(dc))
    if (op.kind == gfx::DcOp::kText && op.text.find(L':') != std::wstring::npos)
      rects.push_back(op.rect);
  DeleteDC(dc);
  for (size_t i = 1; i < rects.size(); ++i)
    EXPECT_GE(rects[i].left, rects[i - 1].right) << i;
}

// The volume scale's labels (the unit, then a value a row) never overlap one
// another, and in the compact chart none lies under the "指标" button; the
// unit and at least one value stay.
TEST_F(FsPaintTest, VolumeLabelsKeepClearOfEachOtherAndOfTheButton) {
  // Two rectangles are clear when they are apart on one axis at least; a shared edge counts as
  // clear, so a label ending at 40 may sit on one starting at 40.
  auto clear = [](const RECT& a, const RECT& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
  };
  for (int mode : {0, 1}) {
    // Walks 44 heights, 160 to 418, in each mode, because label spacing depends on how the rows
    // fall into the height.
    for (int h = 160; h <= 420; h += 6) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " height " << h);
      CFSLineChartPanelUI ch;
      testing::FillChart(&ch, 420, h, 1, false);
      ch.SetCompactMode(mode);
      // Positioned again after the mode change, so that the rectangles belong to the mode under
      // test.
      ch.SetPos({0, 0, 420, h});
      HDC dc = gfx::CreateRecordingDc(420, h);
      ch.DrawVolumeScale(dc);
      std::vector<RECT> rects;
      for (const auto& op : gfx::TakeRecordedOps(dc))
        if (op.kind == gfx::DcOp::kText)
          rects.push_back(op.rect);
      DeleteDC(dc);
      ASSERT_GE(rects.size(), 2u);
      for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j)
          EXPECT_TRUE(clear(rects[i], rects[j])) << i << " and " << j;
        if (mode == 1)
          EXPECT_TRUE(clear(rects[i], ch.CompactZbButtonRect())) << i;
      }
    }
  }
}

TEST_F(FsPaintTest, VolumeBarsStayInsideTheAreaInHands) {
  testing::FillChart(&chart, 900, 560, 1, false);
  const auto ops = Layer();
  int bars = 0;
  for (const auto& op : ops) {
    // A bar is a vertical line drawn upwards from the area's bottom edge. The op's top therefore
    // holds the start and its bottom the upper end, and a taller bar has a smaller rect.bottom.
    if (op.kind != gfx::DcOp::kLine || op.rect.left != op.rect.right ||
        op.rect.top != chart.rcVolume.bottom)
      continue;
    ++bars;
    EXPECT_GE(op.rect.bottom, chart.rcVolume.top - 1);
  }
  // Every minute but the opening point (volume 0 bars have no length).
  EXPECT_GE(bars, 230);
  // The tallest bar reaches the top of the scale, which is in hands.
  int top_most = chart.rcVolume.bottom;
  for (const auto& op : ops)
    if (op.kind == gfx::DcOp::kLine && op.rect.left == op.rect.right &&
        op.rect.top == chart.rcVolume.bottom)
      top_most = std::min<int>(top_most, op.rect.bottom);
  // Bars in hands against a scale in shares would reach a hundredth of the height, far from these
  // 3 pixels.
  EXPECT_LE(top_most, chart.rcVolume.top + 3);
}

TEST_F(FsPaintTest, EmptyChartDrawsTheEmptyGrid) {
  chart.SetStock(1, L"600000", INT_MAX, false);
  chart.SetPos({0, 0, 800, 500});
  // Runs all four layer methods with a stock and a size but no minutes; any text recorded would be
  // a label made from missing data.
  const auto texts = Texts(Layer(800, 500));
  EXPECT_TRUE(texts.empty());
}

TEST_F(FsPaintTest, CursorBoxesOnTheOpeningPointAndByMouse) {
  testing::FillChart(&chart, 900, 560, 1, false);
  g_bShowCross = true;
  chart.ShiftRight();  // the crosshair on, at the first point
  // The cursor index counts from 1, so index 1 goes with element 0 of the day's points, whose
  // price is read below.
  ASSERT_EQ(chart.nCursorIndex, 1);
  HDC dc = gfx::CreateRecordingDc(900, 560);
  chart.DrawCursor(dc);
  auto texts = Texts(gfx::TakeRecordedOps(dc));
  EXPECT_TRUE(Has(texts, L"12-18 开盘"));
  // The boxes follow the point's price, with two decimals.
  const double open = chart.mapDayPoints.rbegin()->second[0].dPrice;
  wchar_t price[32], pct[32];
  std::swprintf(price, 32, L"%.2lf", open);
  // With a previous close of 10.00 and an opening price of 10.10 this gives "1.00%".
  std::swprintf(pct, 32, L"%0.2lf%%", (open - chart.dPreClose) / chart.dPreClose * 100);
  EXPECT_TRUE(Has(texts, price));
  EXPECT_TRUE(Has(texts, pct));
  // The mouse right of the last point snaps the time box to it.
  auto& today = chart.mapDayPoints.rbegin()->second;
  // Cutting the day to 150 points leaves free space on the right for the mouse to stand in. The
  // points are edited behind the chart's back, so Recalculate has to follow before the next draw.
  today.resize(150);
  chart.Recalculate(false);
  wchar_t last_time[32];
  // nTime is in minutes since midnight: 690 gives 690 / 60 = 11 and 690 % 60 = 30, hence "12-18
  // 11:30".
  std::swprintf(last_time, 32, L"12-18 %02d:%02d", today.back().nTime / 60,
                today.back().nTime % 60);
  chart.OnMouseMove(chart.rcPrice.right - 1, (chart.rcPrice.top + chart.rcPrice.bottom) / 2);
  chart.DrawCursor(dc);
  texts = Texts(gfx::TakeRecordedOps(dc));
  EXPECT_TRUE(Has(texts, last_time));
  // In the volume area the boxes show the volume under the mouse.
  chart.OnMouseMove(chart.rcPrice.left + 100, chart.rcVolume.top + 2);
  chart.DrawCursor(dc);
  texts = Texts(gfx::TakeRecordedOps(dc));
  ASSERT_GE(texts.size(), 3u);
  // Over the volume area both value boxes carry the same text, unlike the price and percentage
  // pair above.
  EXPECT_EQ(texts[1], texts[2]);
  DeleteDC(dc);
}

TEST_F(FsPaintTest, CursorVolumeInTenThousandsRoundsHalfAway) {
  // 0.615 has no exact binary form and is stored slightly below the tie, so plain "%.2lf" would
  // print 0.61. RoundTo2 must still give 0.62, and the mirrored result for the negative value.
  EXPECT_DOUBLE_EQ(RoundTo2(0.615), 0.62);
  EXPECT_DOUBLE_EQ(RoundTo2(-0.615), -0.62);
  EXPECT_DOUBLE_EQ(RoundTo2(1.234), 1.23);
}

TEST_F(FsPaintTest, ChangeFromAZeroBaseIsDashes) {
  // The base comes first and the price second: (10.5 - 10) / 10 is +5.00%. A base of 0 or kNoPrice
  // gives no meaningful ratio, hence the dashes.
  EXPECT_EQ(FormatChangePercent(0, 10.5, true), L"---");
  EXPECT_EQ(FormatChangePercent(kNoPrice, 10.5, true), L"---");
  EXPECT_EQ(FormatChangePercent(10, 10.5, true), L"+5.00%");
  EXPECT_EQ(FormatChangePercent(10, 9.5, true), L"-5.00%");
}

TEST_F(FsPaintTest, HeaderLegendShowsLastPriceAndAverage) {
  testing::FillChart(&chart, 900, 560, 1, false);
  HDC dc = gfx::CreateRecordingDc(900, 560);
  chart.DrawHeaderLegend(dc);
  const auto texts = Texts(gfx::TakeRecordedOps(dc));
  DeleteDC(dc);
  ASSERT_EQ(texts.size(), 2u);
  // rfind with position 0 can match at the very start alone, which makes it a prefix test; the
  // prices after the prefix are left open.
  EXPECT_EQ(texts[0].rfind(L"分时走势 : ", 0), 0u);
  EXPECT_EQ(texts[1].rfind(L"均线 : ", 0), 0u);
}

TEST_F(FsPaintTest, HistoryHeaderWithoutHighShowsADash) {
  testing::FillChart(&chart, 900, 560, 1, false);
  chart.daySummary = {10, 10.5, -9.9, 9.8, 123456789};
  HDC dc = gfx::CreateRecordingDc(900, 40);
  chart.DrawHistoryDayHeader(dc, 0, 0, 900, 40);
  const auto texts = Texts(gfx::TakeRecordedOps(dc));
  DeleteDC(dc);
  // Has compares whole texts, so the negative third value must appear as a bare dash; "-9.90"
  // would not pass.
  EXPECT_TRUE(Has(texts, L"-"));
  EXPECT_TRUE(Has(texts, L"10.50"));
}

// The compact title line names the day's high and low only when asked.
TEST_F(FsPaintTest, CompactHeaderShowsHighAndLowWhenAsked) {
  testing::FillChart(&chart, 900, 560, 1, false);
  chart.dHigh = 10.75;
  chart.dLow = 9.5;
  // Each call draws into a DC of its own, so the second result holds nothing from the first.
  auto header = [this] {
    HDC dc = gfx::CreateRecordingDc(900, 40);
    chart.DrawCompactHeader(dc, 0, 0, 900, 40);
    const auto texts = Texts(gfx::TakeRecordedOps(dc));
    DeleteDC(dc);
    return texts;
  };
  EXPECT_FALSE(chart.showHighLow) << "off by default";
  EXPECT_FALSE(Has(header(), L"最高:10.75"));
  chart.showHighLow = true;
  const auto texts = header();
  EXPECT_TRUE(Has(texts, L"最高:10.75"));
  EXPECT_TRUE(Has(texts, L"最低:9.50"));
}

TEST_F(FsPaintTest, CursorMovesRepaintFromTheCache) {
  testing::FillChart(&chart, 900, 560, 1, false);
  HDC target = gfx::CreateRecordingDc(900, 560);
  chart.PaintChart(target);
  // Read after the first paint, which may build the background itself; the nine mouse moves that
  // follow must add nothing to it.
  const int builds = chart.nBackgroundBuilds;
  for (int x = 200; x < 260; x += 7) {
    chart.OnMouseMove(x, 200);
    chart.PaintChart(target);
  }
  EXPECT_EQ(chart.nBackgroundBuilds, builds);
  // A pushed minute rebuilds it once.
  structs::MinutePoint p = testing::MakeDay(10, 99).back();
  // The price is changed so that the pushed minute differs from the generated one.
  p.price += 0.01;
  testing::EmitMinutes(1, "600000", {p}, 10);
  chart.PaintChart(target);
  EXPECT_EQ(chart.nBackgroundBuilds, builds + 1);
  DeleteDC(target);
}

}  // namespace
}  // namespace fsline
