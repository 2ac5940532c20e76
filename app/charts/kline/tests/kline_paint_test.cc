// The chart's paint on recording DCs: the pane scales and their mapping,
// the value, percent and date axes, candles at 400 and 401 bars, gaps and
// extremes, formula outputs (broken lines, two VOL indicators in a pane,
// STICKLINE widths, FILLRGN crossing), pane titles, the interval clamp and
// the body picture kept over mouse moves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/charts/base_line.h"
#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/webapi/reply_texts.h"
#include "platform/gfx/recording_dc.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

namespace fs = std::filesystem;
using testing::MakeDays;
using testing::RecordingServices;

void Kernel() {
  testing::UseTestKernel();
}

struct Dc {
  explicit Dc(int w = 1200, int h = 600) : dc(gfx::CreateRecordingDc(w, h)) {}
  ~Dc() { DeleteDC(dc); }
  std::vector<gfx::DcOp> Ops() { return gfx::TakeRecordedOps(dc); }
  HDC dc;
};

std::vector<std::wstring> Texts(const std::vector<gfx::DcOp>& ops) {
  std::vector<std::wstring> out;
  for (const auto& op : ops) {
    if (op.kind == gfx::DcOp::kText)
      out.push_back(op.text);
  }
  return out;
}

bool HasText(const std::vector<gfx::DcOp>& ops, const std::wstring& t) {
  const auto texts = Texts(ops);
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

int Count(const std::vector<gfx::DcOp>& ops, gfx::DcOp::Kind kind) {
  return static_cast<int>(
      std::count_if(ops.begin(), ops.end(), [&](const gfx::DcOp& op) { return op.kind == kind; }));
}

// A full day chart of |bars| shown whole, with MA and VOL panes.
class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override { Kernel(); }

  void Show(BarMap bars, int width = 1200, int height = 600) {
    chart_.Data().Series().m_nMarket = 1;
    chart_.Data().Series().m_strCode = L"600000";
    chart_.Data().Series().m_strCodeA = "600000";
    chart_.CBaseLine::m_bVisible = true;
    chart_.SetCompact(false);
    chart_.SetPeriod(kPeriodDay);
    chart_.SetPos({0, 0, width, height}, false);
    chart_.InitZBRegions();
    chart_.Data().Series().m_pCurPeriodData->swap(bars);
    chart_.Data().Series().m_vecQXData.clear();
    chart_.Data().Series().SelectShowData();
    chart_.Window().nShowBegin = 0;
    chart_.Window().nShowEnd = static_cast<int>(chart_.Data().Series().m_pShowData->size()) - 1;
    chart_.ResetCurShowData(true);
  }

  RecordingServices services_;
  CKLineChartPanelUI chart_;
};

TEST_F(PaintTest, PaneScalesFollowTheShownBars) {
  BarMap bars = MakeDays(20261217, 150, 10, 3);
  Show(bars);
  ASSERT_NE(chart_.ZBPanes(), nullptr);
  ASSERT_EQ(chart_.ZBPanes()->region_count(), 2);
  const _tagTREGION* main = chart_.ZBPanes()->GetRegion(0);
  const _tagTREGION* vol = chart_.ZBPanes()->GetRegion(1);
  // The volume pane starts at 0 with two decimals.
  EXPECT_EQ(vol->min, 0);
  EXPECT_EQ(chart_.GetZBDecimal(1, false), 2);
  // About 15 pixels (15 of the range before widening) stay above the highest
  // high and below the lowest low.
  const int high_y = chart_.GetZBValueY(chart_.Window().dShowHigh, 0);
  const int low_y = chart_.GetZBValueY(chart_.Window().dShowLow, 0);
  EXPECT_GE(high_y - main->inner.top, 12);
  EXPECT_GE(main->inner.bottom - low_y, 12);
  // The axes follow the scales.
  ASSERT_EQ(chart_.m_vecPaneAxes.size(), 2u);
  EXPECT_TRUE(chart_.m_vecPaneAxes[0].bValid);
  EXPECT_GT(chart_.m_vecPaneAxes[0].nGridCount, 0);
  // A pane that does not exist has no place (not the chart's top).
  EXPECT_EQ(chart_.GetZBValueY(10, 7), INT_MAX);
  EXPECT_EQ(chart_.GetZBValueY(main->min - 1, 0), INT_MAX);
}

TEST_F(PaintTest, APaneWithoutHeightStaysUnscaled) {
  BarMap bars = MakeDays(20261217, 150, 10, 3);
  Show(bars);
  _tagTREGION* vol = chart_.ZBPanes()->GetRegion(1);
  vol->inner.bottom = vol->inner.top;
  EXPECT_TRUE(chart_.CalcOneZB(1, false));
  EXPECT_FALSE(chart_.m_vecPaneScale[1].bScaled);
  EXPECT_EQ(chart_.GetZBValueY(1, 1), INT_MAX);
  chart_.BuildPaneAxes();
  EXPECT_FALSE(chart_.m_vecPaneAxes[1].bValid);
}

TEST(AlignToStepTest, Cases) {
  struct Case {
    int decimals;
    bool up;
    double value, step, want;
  } cases[] = {
      {2, true, 1.234, 0.05, 1.25},  {2, false, 1.234, 0.05, 1.2}, {2, true, 1.0, 2.0, 1.0},
      {2, true, 1.234, 1e-7, 1.234}, {0, true, 123, 10, 130},      {0, false, 123, 10, 120},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CKLineChartPanelUI::AlignToStep(c.decimals, c.up, c.value, c.step), c.want, 1e-9)
        << c.value << " " << c.step;
  }
  EXPECT_NEAR(CKLineChartPanelUI::NegPow10(10), 1e-10, 1e-22);
}

TEST_F(PaintTest, ValueAxisNeedsFortyPixelsAndLabelsTheChosenLines) {
  PaneAxis axis;
  axis.bValid = true;
  axis.bMain = true;
  axis.dMin = 10;
  axis.dMax = 18;
  axis.dStep = 1;
  axis.nGridCount = 8;
  axis.nDecimals = 2;
  axis.rcPlot = {70, 100, 1140, 180};
  axis.rcLeft = {0, 100, 65, 180};  // 80 pixels: room for 2 labels
  axis.rcRight = {1145, 100, 1200, 180};
  axis.dPixelsPerStep = 10;
  Dc dc;
  chart_.Painter().DrawValueAxis(dc.dc, axis);
  // g = 4, step = 3, first = 4: the grid lines 4 and 7.
  EXPECT_EQ(Texts(dc.Ops()), (std::vector<std::wstring>{L"14.00", L"17.00"}));
  axis.rcLeft.bottom = axis.rcLeft.top + 39;
  chart_.Painter().DrawValueAxis(dc.dc, axis);
  EXPECT_TRUE(dc.Ops().empty());
}

TEST_F(PaintTest, PercentAxisLabelsEachLineByItsValue) {
  PaneAxis axis;
  axis.bValid = axis.bMain = axis.bPercent = true;
  axis.dMin = 9;
  axis.dMax = 11;
  axis.dRefPrice = 10;
  axis.nGridCount = 8;
  axis.dPixelsPerStep = 25;
  axis.rcPlot = {70, 0, 1140, 200};
  axis.rcLeft = {0, 0, 65, 200};
  axis.rcRight = {1145, 0, 1200, 200};
  Dc dc;
  chart_.Painter().DrawPercentAxis(dc.dc, axis);
  const auto texts = Texts(dc.Ops());
  // 25 pixels are 0.25 of price, 2.5 %: not truncated to whole percent.
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"0"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"2.5%"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"-5%"), texts.end());
  // No reference price or no height: no percent axis at all.
  for (auto change : {+[](PaneAxis* a) { a->dRefPrice = 0; },
                      +[](PaneAxis* a) { a->rcLeft.bottom = a->rcLeft.top; }}) {
    PaneAxis broken = axis;
    change(&broken);
    chart_.Painter().DrawPercentAxis(dc.dc, broken);
    EXPECT_TRUE(dc.Ops().empty());
  }
}

TEST_F(PaintTest, DateLabelsAreThinnedFromTheRight) {
  chart_.m_rcPlot = {70, 0, 1140, 500};
  chart_.m_rcDateAxis = {0, 500, 1200, 520};
  for (int i = 0; i < 6; ++i)
    chart_.Window().vecDateLabels.push_back({100 + 50 * i, L"L" + std::to_wstring(i)});
  Dc dc;
  chart_.Painter().DrawDateAxis(dc.dc);
  EXPECT_EQ(Texts(dc.Ops()), (std::vector<std::wstring>{L"L5", L"L3", L"L1"}));
}

// A series that rises bar by bar: every candle hollow (two wick pieces).
BarMap Rising(int count) {
  BarMap bars;
  for (int i = 0; i < count; ++i) {
    KLineBar b{};
    b.date = 20200101 + i;  // the keys only need to rise
    b.preClose = 10 + i * 0.01;
    b.open = 10 + i * 0.01;
    b.close = b.open + 0.5;
    b.high = b.close + 0.2;
    b.low = b.open - 0.2;
    b.volume = 1000 + i;
    bars[BarKey(b)] = b;
  }
  return bars;
}

TEST_F(PaintTest, CandleBodiesUpTo400BarsLinesFrom401) {
  struct Case {
    int bars;
    int lines_per_bar;
  } cases[] = {{400, 2}, {401, 1}};
  for (const Case& c : cases) {
    CKLineChartPanelUI chart;
    chart.Data().Series().m_nMarket = 1;
    chart.Data().Series().m_strCodeA = "600000";
    chart.SetCompact(false);
    chart.SetPeriod(kPeriodDay);
    chart.SetPos({0, 0, 1600, 900}, false);
    chart.InitZBRegions();
    BarMap bars = Rising(c.bars);
    chart.Data().Series().m_pCurPeriodData->swap(bars);
    chart.Data().Series().SelectShowData();
    chart.Window().nShowBegin = 0;
    chart.Window().nShowEnd = c.bars - 1;
    chart.ResetCurShowData(true);
    ASSERT_EQ(chart.Window().nShowEnd - chart.Window().nShowBegin + 1, c.bars);
    Dc dc(1600, 900);
    chart.Painter().DrawCandles(dc.dc);
    const auto ops = dc.Ops();
    EXPECT_EQ(Count(ops, gfx::DcOp::kLine), c.bars * c.lines_per_bar) << c.bars;
  }
}

// Every pixel of two DCs of |w| x |h|.
int DifferentPixels(HDC a, HDC b, int w, int h) {
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      differ += GetPixel(a, x, y) != GetPixel(b, x, y);
  return differ;
}

// A chart of more bars than pixel columns draws the pixels its candle
// wicks, volume sticks and MACD sticks leave when drawn bar by bar.
TEST_F(PaintTest, ADenseChartDrawsThePixelsOfItsBarsDrawnOneByOne) {
  Show(MakeDays(20261217, 3000, 10, 3), 1600, 900);
  ASSERT_TRUE(chart_.ToggleZB(L"MACD"));
  chart_.ResetCurShowData(true);
  ASSERT_LT(chart_.Window().dItemWidth, 1);
  const BarMap& bars = *chart_.Data().Series().m_pShowData;
  const COLORREF rise = ChartColor(kChartRise), fall = ChartColor(kChartFall), flat = ChartColor(8);
  auto line = [](HDC dc, COLORREF c, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  {
    Dc dense(1600, 900), one_by_one(1600, 900);
    chart_.Painter().DrawCandles(dense.dc);
    int i = 0;
    for (const auto& [key, b] : bars) {
      const int c = chart_.IndexToCenterX(i++);
      const int yh = chart_.GetZBValueY(b.high, 0), yl = chart_.GetZBValueY(b.low, 0);
      const COLORREF colour = std::fabs(b.close - b.open) > 1e-6 ? (b.open > b.close ? fall : rise)
                              : b.close > b.preClose + 1e-6      ? rise
                              : b.close < b.preClose - 1e-6      ? fall
                                                                 : flat;
      line(one_by_one.dc, colour, c, yh, c, yl);
    }
    EXPECT_EQ(DifferentPixels(dense.dc, one_by_one.dc, 1600, 900), 0) << "candles";
    EXPECT_LT(Count(dense.Ops(), gfx::DcOp::kFillRect), static_cast<int>(bars.size()));
  }
  {
    _tagTREGION* vol = chart_.ZBPanes()->GetRegion(1);
    ASSERT_TRUE(IsVolIndicator(vol->moduls[0]->name.c_str()));
    Dc dense(1600, 900), one_by_one(1600, 900);
    chart_.Painter().DrawVolumeSticks(dense.dc, 1, 0, 0, false, 0);
    const std::vector<float>& v = vol->moduls[0]->outputs[0];
    HPEN pens[2] = {CreatePen(PS_SOLID, 1, rise), CreatePen(PS_SOLID, 1, fall)};
    HBRUSH fall_brush = CreateSolidBrush(fall);
    const int bottom = vol->inner.bottom;
    double previous = bars.begin()->second.close;
    int i = 0;
    for (const auto& [key, b] : bars) {
      const int l = chart_.IndexToLeftX(i), r = 2 * chart_.IndexToCenterX(i) - l;
      int top = chart_.GetZBValueY(v[static_cast<size_t>(i++)], 1);
      if (v[static_cast<size_t>(i - 1)] > 0.1 && top >= bottom)
        top = bottom + 1;
      const bool falling =
          std::fabs(b.close - b.open) > 1e-6 ? b.close < b.open : b.close < previous;
      previous = b.close;
      SelectObject(one_by_one.dc, pens[falling]);
      SelectObject(one_by_one.dc,
                   falling ? static_cast<HGDIOBJ>(fall_brush) : GetStockObject(NULL_BRUSH));
      if (bottom <= top) {
        MoveToEx(one_by_one.dc, l, top, nullptr);
        LineTo(one_by_one.dc, r, bottom);
      } else {
        Rectangle(one_by_one.dc, l, top, r, bottom);
      }
    }
    SelectObject(one_by_one.dc, GetStockObject(BLACK_PEN));
    SelectObject(one_by_one.dc, GetStockObject(NULL_BRUSH));
    DeleteObject(pens[0]);
    DeleteObject(pens[1]);
    DeleteObject(fall_brush);
    EXPECT_EQ(DifferentPixels(dense.dc, one_by_one.dc, 1600, 900), 0) << "volume sticks";
  }
  {
    _tagTREGION* macd = chart_.ZBPanes()->GetRegion(2);
    ASSERT_NE(macd, nullptr);
    ASSERT_EQ(macd->moduls[0]->name, "MACD");
    Dc dense(1600, 900), one_by_one(1600, 900);
    chart_.Painter().DrawColorSticks(dense.dc, 2, 0, 2);
    const std::vector<float>& v = macd->moduls[0]->outputs[2];
    const int y0 = chart_.GetZBValueY(0, 2);
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
        const float x = v[static_cast<size_t>(i)];
        if (NoValue(x) || (pass == 0) != (x >= 0.001f))
          continue;
        line(one_by_one.dc, pass == 0 ? rise : fall, chart_.IndexToCenterX(i), y0,
             chart_.IndexToCenterX(i), chart_.GetZBValueY(x, 2));
      }
    EXPECT_EQ(DifferentPixels(dense.dc, one_by_one.dc, 1600, 900), 0) << "MACD sticks";
  }
}

// A click-selected stick line gets a square in the unchanged colour at the
// end of a stick every 40 pixels at most, over the sticks, on sparse and on
// dense charts; the other lines of the pane stay as they were.
TEST_F(PaintTest, TheSelectedStickLineIsMarkedAtMostEveryFortyPixels) {
  struct Case {
    const char* name;
    int bars, width, height, pane, line;
  } cases[] = {
      {"MACD sticks, 100 bars", 100, 1200, 600, 2, 2},
      {"MACD sticks, 3000 bars", 3000, 1600, 900, 2, 2},
      {"volume sticks, 100 bars", 100, 1200, 600, 1, 0},
      {"volume sticks, 3000 bars", 3000, 1600, 900, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(MakeDays(20261217, c.bars, 10, 3), c.width, c.height);
    ASSERT_TRUE(chart_.ToggleZB(L"MACD"));
    chart_.ResetCurShowData(true);
    _tagTREGION* pane = chart_.ZBPanes()->GetRegion(c.pane);
    ASSERT_NE(pane, nullptr);
    Dc plain(c.width, c.height), marked(c.width, c.height);
    chart_.Painter().SetSelectedLine(SelectedLine{});
    chart_.Painter().DrawPaneFormulas(plain.dc, c.pane);
    chart_.Painter().ClearSelectedMarker();
    chart_.Painter().SetSelectedLine(SelectedLine{true, c.pane, 0, pane->moduls[0]->kind, c.line});
    chart_.Painter().DrawPaneFormulas(marked.dc, c.pane);
    EXPECT_TRUE(chart_.Painter().selected_marker_drawn());
    // The columns where the pictures differ (the pane's anti-aliased lines
    // drawn later blend over a marker's edge), mostly in the unchanged
    // colour.
    std::vector<int> columns;
    int differing = 0, flat = 0;
    for (int x = 0; x < c.width; ++x) {
      bool differs = false;
      for (int y = 0; y < c.height; ++y) {
        const COLORREF m = GetPixel(marked.dc, x, y);
        if (m == GetPixel(plain.dc, x, y))
          continue;
        differs = true;
        ++differing;
        flat += m == ChartColor(8);
      }
      if (differs)
        columns.push_back(x);
    }
    EXPECT_GT(flat, differing / 2);
    // Runs of at most four columns (a marker), starting over 40 apart (less
    // the edge columns of a marker that already had its colour).
    std::vector<int> starts;
    for (size_t i = 0; i < columns.size(); ++i)
      if (i == 0 || columns[i] != columns[i - 1] + 1)
        starts.push_back(columns[i]);
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i)
      EXPECT_GT(starts[i] - starts[i - 1], 40 - 3) << starts[i];
    for (size_t i = 0; i < columns.size(); ++i)
      EXPECT_LT(columns[i] - *std::prev(std::upper_bound(starts.begin(), starts.end(), columns[i])),
                4);
  }
  chart_.Painter().SetSelectedLine(SelectedLine{});
}

TEST_F(PaintTest, ExtremesOnOneBarDrawOnlyTheLow) {
  BarMap bars = Rising(20);
  // Bar 10 holds both the highest high and the lowest low.
  auto it = std::next(bars.begin(), 10);
  it->second.high = 100;
  it->second.low = 1;
  Show(bars);
  Dc dc;
  chart_.Painter().DrawExtremeMarks(dc.dc);
  const auto texts = Texts(dc.Ops());
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"1.00", L"100.00"}));
  // Flat bars: high = low on the same bar at the same y gives the low only.
  BarMap flat;
  for (int i = 0; i < 5; ++i) {
    KLineBar b{};
    b.date = 20200101 + i;
    b.open = b.close = b.high = b.low = b.preClose = 10;
    flat[BarKey(b)] = b;
  }
  Show(flat);
  chart_.Painter().DrawExtremeMarks(dc.dc);
  EXPECT_EQ(Texts(dc.Ops()).size(), 1u);
}

// Bars with given lows and highs (open = low, close = high).
BarMap Ranges(const std::vector<std::pair<double, double>>& ranges) {
  BarMap bars;
  int i = 0;
  for (auto [lo, hi] : ranges) {
    KLineBar b{};
    b.date = 20200101 + i++;
    b.low = b.open = lo;
    b.high = b.close = hi;
    b.preClose = lo;
    bars[BarKey(b)] = b;
  }
  return bars;
}

TEST_F(PaintTest, GapsNarrowCloseAndTheNewestAreShown) {
  // Up gap after bar 0 (10-11 then 12-13), half filled by bar 2 (low 11.5),
  // a second up gap after bar 3, filled by bar 5; then three more gaps.
  Show(Ranges({{10, 11},
               {12, 13},
               {11.5, 12.5},
               {11.6, 12.6},
               {14, 15},
               {12, 16},
               {17, 18},
               {19, 20},
               {21, 22},
               {23, 24}}));
  chart_.Painter().set_gap_count(3);
  Dc dc;
  chart_.Painter().DrawPriceGaps(dc.dc);
  EXPECT_EQ(Texts(dc.Ops()),
            (std::vector<std::wstring>{L"22.00-23.00", L"20.00-21.00", L"18.00-19.00"}));
  chart_.Painter().set_gap_count(10);
  chart_.Painter().DrawPriceGaps(dc.dc);
  const auto texts = Texts(dc.Ops());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"11.00-11.50"), texts.end());  // narrowed
  EXPECT_EQ(std::find(texts.begin(), texts.end(), L"12.60-14.00"), texts.end());  // filled
}

// The first indicator of a pane, its outputs and the pane.
ZBModul* Indicator(CKLineChartPanelUI& chart, int pane) {
  return chart.ZBPanes()->GetRegion(pane)->moduls.at(0);
}

TEST_F(PaintTest, AMissingValueBreaksTheLine) {
  Show(Rising(10));
  ZBModul* ma = Indicator(chart_, 0);
  // MA5's first values are missing; set bar 5 missing too: bars 4 and 6
  // must not be joined.
  ma->outputs[0][5] = std::bit_cast<float>(0xF8F8F8F8u);
  Dc dc;
  chart_.Painter().DrawFormulaLine(dc.dc, 0, 0, 0, RGB(255, 255, 255), 1);
  const int x4 = chart_.IndexToCenterX(4), x6 = chart_.IndexToCenterX(6);
  const int x5 = chart_.IndexToCenterX(5);
  const int y4 = chart_.GetZBValueY(ma->outputs[0][4], 0);
  const int y6 = chart_.GetZBValueY(ma->outputs[0][6], 0);
  int lit = 0;
  for (int y = std::min(y4, y6) - 3; y <= std::max(y4, y6) + 3; ++y)
    lit += GetPixel(dc.dc, x5, y) != RGB(0, 0, 0);
  EXPECT_EQ(lit, 0) << x4 << " " << x6;
  // Bars 6 to 9 are one run: the pixel between 7 and 8 is drawn.
  const int x78 = (chart_.IndexToCenterX(7) + chart_.IndexToCenterX(8)) / 2;
  const int y78 =
      (chart_.GetZBValueY(ma->outputs[0][7], 0) + chart_.GetZBValueY(ma->outputs[0][8], 0)) / 2;
  int near = 0;
  for (int y = y78 - 3; y <= y78 + 3; ++y)
    near += GetPixel(dc.dc, x78, y) != RGB(0, 0, 0);
  EXPECT_GT(near, 0);
}

TEST_F(PaintTest, TwoVolIndicatorsInAPaneDrawOutlinedSticksInTheirColours) {
  BarMap bars = MakeDays(20261217, 30, 10, 5);
  Show(bars);
  _tagTREGION* vol = chart_.ZBPanes()->GetRegion(1);
  ASSERT_TRUE(IsVolIndicator(vol->moduls[0]->name.c_str()));
  vol->moduls.push_back(vol->moduls[0]);  // the one instance twice
  ++vol->moduls[0]->refs;
  Dc dc;
  chart_.Painter().DrawPaneFormulas(dc.dc, 1);
  // Sticks are rectangles (not recorded); their outlines are in the pixels:
  // palette colours 15 and 16 (indicator 0 and 1), no rise or fall colour.
  bool rise = false, first = false, second = false;
  const RECT& r = vol->inner;
  for (int x = r.left; x < r.right; x += 1)
    for (int y = r.top; y < r.bottom; y += 1) {
      const COLORREF c = GetPixel(dc.dc, x, y);
      rise = rise || c == ChartColor(kChartRise);
      first = first || c == ChartColor(15);
      second = second || c == ChartColor(16);
    }
  EXPECT_FALSE(rise);
  EXPECT_TRUE(first || second);
  vol->moduls.pop_back();
  --vol->moduls[0]->refs;
}

TEST_F(PaintTest, StickLineWidthsFollowThePitchOrTheBody) {
  struct Case {
    const wchar_t* formula;
    bool whole_slot;
  } cases[] = {{L"STK16", true}, {L"STK8", false}};
  for (const Case& c : cases) {
    Show(Rising(20));
    ASSERT_TRUE(chart_.SetZBByName(1, c.formula));
    Dc dc;
    chart_.Painter().DrawPaneFormulas(dc.dc, 1);
    const auto ops = dc.Ops();
    int fills = 0;
    for (const auto& op : ops) {
      if (op.kind != gfx::DcOp::kFillRect)
        continue;
      ++fills;
      const int width = op.rect.right - op.rect.left;
      if (c.whole_slot)
        EXPECT_EQ(width, static_cast<int>(chart_.Window().dItemWidth) + 1);
      else
        EXPECT_LE(std::abs(width - static_cast<int>(chart_.Window().dCandleWidth)), 1);
    }
    EXPECT_EQ(fills, 20) << c.formula;
  }
}

TEST_F(PaintTest, FillRgnChangesColourAtTheCrossing) {
  // Close rises then falls: A > B (red, 255) then A <= B (green, 65280).
  BarMap bars;
  const double closes[] = {10, 11, 12, 13, 12, 11, 10};
  int i = 0;
  for (double c : closes) {
    KLineBar b{};
    b.date = 20200101 + i++;
    b.open = b.preClose = c;
    b.close = c;
    b.high = c + 0.1;
    b.low = c - 0.1;
    bars[BarKey(b)] = b;
  }
  Show(bars);
  ASSERT_TRUE(chart_.SetZBByName(1, L"CROSSFILL"));
  Dc dc;
  chart_.Painter().DrawPaneFormulas(dc.dc, 1);
  const RECT& r = chart_.ZBPanes()->GetRegion(1)->inner;
  bool red = false, green = false;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y) {
      const COLORREF c = GetPixel(dc.dc, x, y);
      red = red || c == RGB(255, 0, 0);
      green = green || c == RGB(0, 255, 0);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(green);
  // Between bar 3 (A 13 > B 12) and bar 4 (A 12 < B 13) the series cross in
  // the middle: left of it red, right of it green.
  const int x3 = chart_.IndexToCenterX(3), x4 = chart_.IndexToCenterX(4);
  const int yc = chart_.GetZBValueY(12.5, 1);
  EXPECT_EQ(GetPixel(dc.dc, x3 + (x4 - x3) / 4, yc), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc.dc, x4 - (x4 - x3) / 4, yc), RGB(0, 255, 0));
}

TEST_F(PaintTest, ARangeReadsNoDirectiveSlotOfOneValueAtEveryBar) {
  // DRAWTEXTEX and DRAWSL hold one value in their middle slots: scaling the
  // pane over 100 bars must read them only where they are series (the
  // sanitizers catch a read past a slot).
  Show(MakeDays(20261217, 100, 10, 4));
  ASSERT_TRUE(chart_.SetZBByName(1, L"TEXTEX"));
  ASSERT_EQ(chart_.ZBPanes()->GetRegionZBNames(1), L"TEXTEX");
  EXPECT_TRUE(chart_.CalcOneZB(1, false));
}

TEST_F(PaintTest, TitlesShowNamesParametersAndValues) {
  Show(MakeDays(20261217, 100, 10, 4));
  ASSERT_TRUE(chart_.SetZBByName(1, L"KDJ2"));
  Dc dc;
  chart_.Input().pointer().mouse = {INT_MAX, INT_MAX};
  chart_.Painter().DrawPaneTitles(dc.dc);
  const auto ops = dc.Ops();
  EXPECT_TRUE(HasText(ops, L"MA(5,10,20,60) "));
  const ZBModul* ma = Indicator(chart_, 0);
  wchar_t buf[64];
  std::swprintf(buf, 64, L"MA5 : %.2f",
                static_cast<double>(ma->outputs[0][static_cast<size_t>(chart_.Window().nShowEnd)]));
  EXPECT_TRUE(HasText(ops, buf));
  EXPECT_TRUE(HasText(ops, L"KDJ(9) "));  // digits removed from the name
}

// In a narrow chart the main pane's title stops before the leftmost of the
// header's buttons on the right, whichever of them the period placed.
TEST_F(PaintTest, ANarrowTitleEndsBeforeTheHeaderButtons) {
  for (const int width : {550, 1200}) {
    SCOPED_TRACE(width);
    Show(MakeDays(20261217, 100, 10, 4), width, 384);
    int leftmost = INT_MAX;
    for (size_t k = 1; k < chart_.Controls().m_btnHeader.size(); ++k) {
      RECT r{0, 0, 0, 0};
      chart_.Controls().m_btnHeader[k].GetRect(&r);
      if (r.right > r.left)
        leftmost = std::min(leftmost, static_cast<int>(r.left));
    }
    ASSERT_LT(leftmost, width);
    RECT strip;
    chart_.ZBPanes()->GetRegion(0)->GetHeaderRect(&strip);
    Dc dc(width, 384);
    chart_.Input().pointer().mouse = {INT_MAX, INT_MAX};
    chart_.Painter().DrawPaneTitles(dc.dc);
    int titles = 0;
    for (const gfx::DcOp& op : dc.Ops()) {
      if (op.kind != gfx::DcOp::kText || op.rect.top != strip.top)
        continue;
      ++titles;
      EXPECT_LE(op.rect.right, leftmost - 8) << sysapi::WideToUtf8(op.text);
    }
    EXPECT_GE(titles, 2);  // The name and at least one value.
  }
}

TEST(FormatValueWithUnitTest, Cases) {
  struct Case {
    float value;
    const wchar_t* want;
  } cases[] = {{123456789.0f, L"1.23亿"},
               {1500, L"1500"},
               {2.5f, L"2.5"},
               {25000, L"2.5万"},
               {-3e12f, L"-3万亿"}};
  for (const Case& c : cases)
    EXPECT_EQ(KLinePainter::FormatValueWithUnit(c.value), c.want) << c.value;
}

TEST_F(PaintTest, AnIntervalEndOffScreenStandsAtThePlotEdge) {
  BarMap bars = MakeDays(20261217, 300, 10, 2);
  Show(bars);
  chart_.Window().nShowBegin = 150;
  chart_.Window().nShowEnd = 299;
  chart_.ResetCurShowData(false);
  chart_.Painter().interval().begin =
      std::next(chart_.Data().Series().m_pShowData->begin(), 10)->first;  // off screen
  chart_.Painter().interval().end =
      std::next(chart_.Data().Series().m_pShowData->begin(), 200)->first;
  chart_.Painter().interval().dirty = true;
  ASSERT_TRUE(chart_.Painter().UpdateIntervalPos());
  EXPECT_EQ(chart_.Painter().interval().x1, chart_.m_rcPlot.left);
  EXPECT_GT(chart_.Painter().interval().x2, chart_.m_rcPlot.left);
  EXPECT_LE(chart_.Painter().interval().x2, chart_.m_rcPlot.right);
  Dc dc;
  chart_.Painter().DrawInterval(dc.dc);
  for (const auto& op : dc.Ops()) {
    EXPECT_LE(op.rect.right - op.rect.left, chart_.m_rcPlot.right - chart_.m_rcPlot.left);
  }
  // Keys that are no longer in the series clear the interval.
  chart_.Painter().interval().begin = 1;
  chart_.Painter().interval().end = INT64_MAX / 2;  // after every bar
  chart_.Painter().interval().dirty = true;
  EXPECT_FALSE(chart_.Painter().UpdateIntervalPos());
}

// The x of the dotted vertical lines of |ops| in |argb|.
std::set<int> VerticalLines(const std::vector<gfx::DcOp>& ops, uint32_t argb) {
  std::set<int> xs;
  for (const auto& op : ops) {
    if (op.kind == gfx::DcOp::kLine && op.rect.left == op.rect.right &&
        op.color == RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF))
      xs.insert(op.rect.left);
  }
  return xs;
}

TEST_F(PaintTest, TheLiveLayerDrawsTheInputsSelectionAndGivesItsHandles) {
  Show(MakeDays(20261217, 100, 10, 3));
  const int x1 = chart_.IndexToCenterX(30), x2 = chart_.IndexToCenterX(40);
  // As the right drag leaves it.
  chart_.Input().pointer().selection = true;
  chart_.Input().pointer().sel_start = {x1, 200};
  chart_.Input().pointer().sel_end = {x2, 200};
  Dc dc;
  chart_.PaintLiveLayer(dc.dc);
  EXPECT_EQ(VerticalLines(dc.Ops(), chart_.Painter().colours().interval), (std::set<int>{x1, x2}));
  // The handles the input hit-tests are where the edges are drawn.
  EXPECT_TRUE(PtInRect(&chart_.Input().pointer().start_handle, POINT{x1, 200}));
  EXPECT_TRUE(PtInRect(&chart_.Input().pointer().end_handle, POINT{x2, 200}));
  // A dragged edge is drawn where the input moved it.
  const int x3 = chart_.IndexToCenterX(45);
  chart_.Input().pointer().sel_end.x = x3;
  chart_.PaintLiveLayer(dc.dc);
  EXPECT_EQ(VerticalLines(dc.Ops(), chart_.Painter().colours().interval), (std::set<int>{x1, x3}));
  // No selection, no interval.
  chart_.ResetSelection();
  chart_.PaintLiveLayer(dc.dc);
  EXPECT_TRUE(VerticalLines(dc.Ops(), chart_.Painter().colours().interval).empty());
  EXPECT_FALSE(chart_.Painter().interval().shown);
}

TEST_F(PaintTest, DragBoxesFollowTheInputsPresses) {
  Show(MakeDays(20261217, 100, 10, 3));
  auto box_lines = [](const std::vector<gfx::DcOp>& ops) {
    return static_cast<int>(std::count_if(
        ops.begin(), ops.end(), [](const gfx::DcOp& op) { return op.kind == gfx::DcOp::kLine; }));
  };
  Dc dc;
  // The left button held and moved: the box zoom's box.
  chart_.Input().pointer().left_down = true;
  chart_.Input().pointer().left_down_at = {300, 100};
  chart_.Input().pointer().mouse = {300, 100};
  chart_.Painter().DrawDragBoxes(dc.dc);
  EXPECT_EQ(box_lines(dc.Ops()), 0);  // not moved yet
  chart_.Input().pointer().mouse = {500, 250};
  chart_.Painter().DrawDragBoxes(dc.dc);
  EXPECT_EQ(box_lines(dc.Ops()), 4);
  // Pressed on the date strip it scrolls: no box.
  chart_.Input().pointer().left_down_at = {
      300, (chart_.m_rcDateLabels.top + chart_.m_rcDateLabels.bottom) / 2};
  chart_.Painter().DrawDragBoxes(dc.dc);
  EXPECT_EQ(box_lines(dc.Ops()), 0);
  chart_.Input().pointer().left_down = false;
  chart_.Input().pointer().left_down_at = {kNoneIndex, kNoneIndex};
  // The right drag from its press to the bar under the mouse.
  chart_.Input().pointer().right_drag = true;
  chart_.Input().pointer().right_drag_start = {chart_.IndexToCenterX(20), 150};
  chart_.Input().pointer().cross = {chart_.IndexToCenterX(30), 220};
  chart_.Painter().DrawDragBoxes(dc.dc);
  const auto ops = dc.Ops();
  EXPECT_EQ(box_lines(ops), 4);
  EXPECT_EQ(VerticalLines(ops, chart_.Painter().colours().drag_box),
            (std::set<int>{chart_.IndexToCenterX(20), chart_.IndexToCenterX(30)}));
}

TEST_F(PaintTest, AnOverlayHoleLeavesItsPlaceEmptyAndTheOwnStockIsNotOverlaid) {
  BarMap bars = Rising(30);
  Show(bars);
  // An overlay of another security with the same keys but one missing.
  KLStruct::OverlayStock o;
  o.market = 0;
  o.code = L"000001";
  o.codeA = "000001";
  o.slot = 0;
  o.bars = bars;
  const int64_t hole = std::next(o.bars.begin(), 12)->first;
  o.bars.erase(hole);
  for (auto& [key, b] : o.bars) {
    b.open += 0.1;  // not flat, so each bar has the overlay's own pen
    b.close += 0.3;
    b.high += 0.3;
  }
  KLStruct::OverlayStock& added =
      chart_.Data().Series().m_mapOverlay.emplace(1, std::move(o)).first->second;
  added.shown = &added.bars;
  chart_.ResetCurShowData(true);
  ASSERT_GT(chart_.Data().Series().m_mapOverlay.at(1).scale, 0);
  Dc dc;
  chart_.Painter().DrawOverlayCandles(dc.dc);
  std::set<int> xs;
  for (const auto& op : dc.Ops()) {
    if (op.kind == gfx::DcOp::kLine && op.color == ChartColor(0) && op.rect.left == op.rect.right)
      xs.insert(op.rect.left);
  }
  EXPECT_EQ(xs.size(), 29u);
  EXPECT_EQ(xs.count(chart_.IndexToCenterX(12)), 0u);
  EXPECT_EQ(xs.count(chart_.IndexToCenterX(11)), 1u);
  EXPECT_EQ(xs.count(chart_.IndexToCenterX(13)), 1u);
  // The chart's own security as an overlay draws nothing.
  KLStruct::OverlayStock& own = chart_.Data().Series().m_mapOverlay.at(1);
  own.market = 1;
  own.codeA = "600000";
  chart_.Painter().DrawOverlayCandles(dc.dc);
  EXPECT_TRUE(dc.Ops().empty());
}

TEST_F(PaintTest, DwellReportsOpenOncePerKindAndCloseAfterTheReply) {
  std::vector<data_wapi::DurationStatisticInfo> sent;
  CKLineChartPanelUI::SetZBStaySender([&sent](const data_wapi::DurationStatisticInfo& info) {
    sent.push_back(info);
    return static_cast<int64_t>(sent.size());
  });
  Show(MakeDays(20261217, 100, 10, 4));
  // Two indicators of one kind: one opening report.
  ASSERT_TRUE(chart_.ToggleZB(L"冰火量能"));
  ASSERT_TRUE(chart_.ToggleZB(L"四维共振"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].eventPage, "swgz");
  EXPECT_EQ(sent[0].eventCode, "stay");
  EXPECT_TRUE(sent[0].id.empty());
  // 黄金筹码 shown and hidden before its reply: no closing report, the
  // record stays.
  ASSERT_TRUE(chart_.ToggleZB(L"黄金筹码"));
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_TRUE(chart_.ToggleZB(L"黄金筹码"));
  EXPECT_EQ(sent.size(), 2u);
  ASSERT_EQ(chart_.m_mapZBStay.count(L"hjcm"), 1u);
  // The reply arrives: the next report closes it with the session id.
  chart_.TakeZBStaySession(chart_.m_mapZBStay.at(L"hjcm").requestId, "S-2");
  chart_.ReportZBStay(false, false);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].id, "S-2");
  EXPECT_EQ(sent[2].eventPage, "hjcm");
  EXPECT_EQ(chart_.m_mapZBStay.count(L"hjcm"), 0u);
  // "swgz" closes only when neither of its indicators is shown.
  chart_.TakeZBStaySession(chart_.m_mapZBStay.at(L"swgz").requestId, "S-1");
  ASSERT_TRUE(chart_.ToggleZB(L"冰火量能"));
  EXPECT_EQ(sent.size(), 3u);
  ASSERT_TRUE(chart_.ToggleZB(L"四维共振"));
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3].id, "S-1");
  CKLineChartPanelUI::SetZBStaySender(nullptr);
}

TEST_F(PaintTest, AMouseMoveRepaintsTheLiveLayerOnly) {
  Show(MakeDays(20261217, 150, 10, 6));
  g_bShowCross = true;
  Dc dc;
  chart_.PaintChart(dc.dc);
  EXPECT_EQ(chart_.Painter().body_rebuilds(), 1);
  dc.Ops();
  chart_.Input().pointer().mouse_pane = 0;
  chart_.Input().pointer().mouse = {600, 150};
  chart_.PaintChart(dc.dc);
  const auto ops = dc.Ops();
  EXPECT_EQ(chart_.Painter().body_rebuilds(), 1);
  EXPECT_EQ(Count(ops, gfx::DcOp::kBlt), 1);
  // The crosshair's date tag and dotted lines are drawn over the copy.
  const KLineBar* bar = chart_.Data().Series().GetShowItem(chart_.XToIndex(600));
  ASSERT_NE(bar, nullptr);
  bool tag = false;
  for (const auto& t : Texts(ops))
    tag = tag || t.rfind(std::to_wstring(bar->date / 10000), 0) == 0;
  EXPECT_TRUE(tag);
  // New data rebuilds the body.
  chart_.ResetCurShowData(true);
  chart_.PaintChart(dc.dc);
  EXPECT_EQ(chart_.Painter().body_rebuilds(), 2);
  g_bShowCross = false;
}

// The key cursor stands on a bar outside the shown window (the window was
// scrolled away from it): nothing of the crosshair is drawn, and no place is
// computed from the "not shown" position.
TEST_F(PaintTest, AKeyCursorOffTheWindowDrawsNoCrosshair) {
  Show(MakeDays(20261217, 600, 10, 6));
  chart_.Window().nShowBegin = 300;
  chart_.Window().nShowEnd = 599;
  chart_.ResetCurShowData(false);
  g_bShowCross = true;
  Dc dc;
  chart_.PaintChart(dc.dc);
  dc.Ops();
  ASSERT_EQ(chart_.Window().nShowBegin, 300);
  for (bool on_close : {false, true}) {
    chart_.Window().nCursorIndex = chart_.Window().nShowBegin - 1;
    chart_.Input().pointer().key_cursor = on_close;
    chart_.Input().pointer().mouse_pane = 0;
    chart_.Input().pointer().mouse = {600, 150};
    chart_.PaintChart(dc.dc);
    const auto texts = Texts(dc.Ops());
    const KLineBar* bar = chart_.Data().Series().GetShowItem(chart_.Window().nCursorIndex);
    ASSERT_NE(bar, nullptr);
    wchar_t tag[16];
    std::swprintf(tag, 16, L"%.4d-%.2d-%.2d/", bar->date / 10000, bar->date / 100 % 100,
                  bar->date % 100);
    for (const auto& t : texts)
      EXPECT_NE(t.rfind(tag, 0), 0u) << t;
  }
  chart_.Window().nCursorIndex = INT_MAX;
  chart_.Input().pointer().key_cursor = false;
  g_bShowCross = false;
}

TEST_F(PaintTest, ALayoutColourLiesUnderTheChartNotOverIt) {
  Show(MakeDays(20261217, 150, 10, 6));
  chart_.SetBkColor(0xFF123456);
  Dc dc;
  chart_.Paint(dc.dc, RECT{0, 0, 1200, 600}, nullptr);
  const auto ops = dc.Ops();
  const auto is_layout_colour = [](const gfx::DcOp& op) {
    return (op.kind == gfx::DcOp::kFillRect || op.kind == gfx::DcOp::kPlusFill) &&
           (op.color == RGB(0x12, 0x34, 0x56) || op.color == 0x123456);
  };
  const auto first_blt = std::find_if(
      ops.begin(), ops.end(), [](const gfx::DcOp& op) { return op.kind == gfx::DcOp::kBlt; });
  ASSERT_NE(first_blt, ops.end());
  EXPECT_EQ(std::count_if(ops.begin(), first_blt, is_layout_colour), 1);
  EXPECT_EQ(std::count_if(first_blt, ops.end(), is_layout_colour), 0);
}

// A chosen private fund's holding spans: one from each change record to the
// next (an exit only moves the start on), a line at the record's price, at
// the main pane's bottom in purple for a negative price, and an icon above
// its start; nothing once the holder-change records are gone.
TEST_F(PaintTest, PrivateFundSpansFollowTheChangeSeries) {
  ZBMgr::GetInstance()->ClearStores();
  Show(MakeDays(20261218, 300, 10, 4));
  data_wapi_signal::SmChangeDetailItem fund;
  fund.holderName = sysapi::Utf8ToGbk("高毅资产");
  fund.holderId = L"7";
  fund.bullFlag = true;
  chart_.ShowPrivateFundSpans(fund);
  ASSERT_NE(0, chart_.m_llCirHolderReqId);
  EXPECT_EQ("7", chart_.m_strPrivateFundHolderId);
  data_wapi_signal::GetCirHolderChangeZbDataRsp rsp;
  rsp.request.requestId = chart_.m_llCirHolderReqId;
  // Prices inside the shown range; the last one below 0.
  const double price =
      std::round((chart_.Window().dShowLow * 0.6 + chart_.Window().dShowHigh * 0.4) * 100) / 100;
  char text[200];
  std::snprintf(text, sizeof text,
                "20260331-1000-1000-%.2f-1,20260630-1500-500-%.2f-2,20260930-0-~1500-~1-4,"
                "20261130-800-800-~2-1",
                price, price);
  data_wapi::ReadCirHolderChangeText(text, &rsp.points);
  chart_.OnCirHolderChangeZbDataRsp(0, rsp);  // A failure stores nothing.
  EXPECT_TRUE(ZBMgr::GetInstance()->HolderChange().empty());
  rsp.request.requestId += 1;  // Another request's answer.
  chart_.OnCirHolderChangeZbDataRsp(1, rsp);
  EXPECT_TRUE(ZBMgr::GetInstance()->HolderChange().empty());
  rsp.request.requestId -= 1;
  chart_.OnCirHolderChangeZbDataRsp(1, rsp);
  const ZBDatedMap& records = ZBMgr::GetInstance()->HolderChange();
  ASSERT_EQ(5u, records.size());  // Four dates and 31 December before the first.
  // The data provider's fields: the holding at byte 12, the change at 28.
  int64_t holding = 0;
  double change = 0;
  std::memcpy(&holding, records.at(20260630).data() + 12, sizeof holding);
  std::memcpy(&change, records.at(20260930).data() + 28, sizeof change);
  EXPECT_EQ(1500, holding);
  EXPECT_EQ(-1500.0, change);
  EXPECT_GE(chart_.FindShownZB(L"私募变动"), 0);  // Added with the series.

  chart_.m_bMarkSwitch[2] = 1;
  chart_.Window().nShowBegin = 0;
  chart_.Window().nShowEnd = static_cast<int>(chart_.Data().Series().m_pShowData->size()) - 1;
  chart_.ResetCurShowData(true);
  Dc dc;
  chart_.PaintChart(dc.dc);
  chart_.Painter().DrawCandles(dc.dc);
  const auto ops = dc.Ops();
  ASSERT_EQ(3u, chart_.m_vecPrivateFundSpans.size());
  const PrivateFundSpan& first = chart_.m_vecPrivateFundSpans[0];
  EXPECT_EQ(1, first.nType);
  EXPECT_EQ(price, first.dPrice);
  EXPECT_EQ(20260331, first.nDate);
  EXPECT_EQ(sysapi::Utf8ToGbk("高毅资产"), first.strHolder);
  EXPECT_TRUE(first.bFlag);
  EXPECT_LT(first.nStartIndex, first.nEndIndex);
  EXPECT_EQ(2, chart_.m_vecPrivateFundSpans[1].nType);
  EXPECT_EQ(first.nEndIndex, chart_.m_vecPrivateFundSpans[1].nStartIndex);
  const PrivateFundSpan& last = chart_.m_vecPrivateFundSpans[2];  // After the exit.
  EXPECT_EQ(20261130, last.nDate);
  EXPECT_EQ(-2.0, last.dPrice);
  auto lines_of = [&](COLORREF colour) {
    int n = 0;
    for (const auto& op : ops)
      n += op.kind == gfx::DcOp::kLine && op.color == colour ? 1 : 0;
    return n;
  };
  EXPECT_GE(lines_of(RGB(0xFF, 0xCC, 0x00)), 2);
  EXPECT_GE(lines_of(RGB(0xB4, 0x32, 0xFF)), 1);
  const int y = chart_.PriceToY(price);
  EXPECT_EQ(y, first.rcIcon.bottom);
  EXPECT_EQ(chart_.IndexToCenterX(first.nStartIndex), first.rcIcon.left);
  EXPECT_EQ(chart_.PriceToY(chart_.m_dMainPaneMin) - 1, last.rcIcon.bottom);

  // The same shown range and holder keep the spans; without records none
  // are drawn.
  const std::string key = chart_.m_strPrivateFundSpanKey;
  chart_.BuildPrivateFundSpans();
  EXPECT_EQ(key, chart_.m_strPrivateFundSpanKey);
  ZBMgr::GetInstance()->ClearStores();
  chart_.ResetCurShowData(true);
  Dc again;
  chart_.Painter().DrawCandles(again.dc);
  int purple = 0;
  for (const auto& op : again.Ops())
    purple += op.kind == gfx::DcOp::kLine && op.color == RGB(0xB4, 0x32, 0xFF) ? 1 : 0;
  EXPECT_EQ(0, purple);
}

TEST(FormatBarChangeTest, TwoDecimalsAndNoSignOnAZeroChange) {
  struct Case {
    double close, prev;
    const wchar_t* text;
    int colour;
  } cases[] = {
      {10, 10, L"0.00%", 8},             // unchanged
      {9.9996, 10, L"0.00%", 8},         // -0.004 %: not "-0.00%" nor "-0%"
      {10.0004, 10, L"0.00%", 8},        // +0.004 %
      {10.1, 10, L"1.00%", kChartRise},  // plain rise, no plus sign
      {9.9, 10, L"-1.00%", kChartFall},
      {10.0006, 10, L"0.01%", kChartRise},  // rounds away from zero: a change
      {9.9994, 10, L"-0.01%", kChartFall},
      {3000.5, 3000, L"0.02%", kChartRise},  // an index's points
      {5, -10, L"-150.00%", kChartFall},     // by the sign of the percentage
  };
  for (const Case& c : cases) {
    const BarChangeText got = FormatBarChange(c.close, c.prev);
    EXPECT_EQ(got.text, c.text) << c.close << " over " << c.prev;
    EXPECT_EQ(got.colour, c.colour) << c.close << " over " << c.prev;
  }
}

// The compact header of an index (whose price pane shows no decimals) writes
// the change of a nearly flat bar as "0.00%" in the unchanged colour.
TEST_F(PaintTest, TheCompactHeaderWritesAFlatChangeAsZeroPercent) {
  BarMap bars = MakeDays(20261217, 60, 3000, 3);
  auto last = std::prev(bars.end());
  last->second.close = std::prev(last)->second.close * (1 - 2e-5);
  chart_.Data().Series().m_nMarket = 1;
  chart_.Data().Series().m_strCode = L"000001";
  chart_.Data().Series().m_strCodeA = "000001";
  chart_.CBaseLine::m_bVisible = true;
  chart_.SetCompact(true);
  chart_.SetPeriod(kPeriodDay);
  chart_.SetPos({0, 0, 800, 300}, false);
  chart_.InitZB();  // the compact chart's one pane
  chart_.Data().Series().m_pCurPeriodData->swap(bars);
  chart_.Data().Series().SelectShowData();
  chart_.Window().nShowBegin = 0;
  chart_.Window().nShowEnd = static_cast<int>(chart_.Data().Series().m_pShowData->size()) - 1;
  chart_.ResetCurShowData(true);
  ASSERT_EQ(chart_.GetZBDecimal(0, false), 0);
  Dc dc(800, 300);
  chart_.PaintChart(dc.dc);
  const auto ops = dc.Ops();
  const auto it = std::find_if(ops.begin(), ops.end(), [](const gfx::DcOp& op) {
    return op.kind == gfx::DcOp::kText && op.text.find(L'%') != std::wstring::npos;
  });
  ASSERT_NE(it, ops.end());
  EXPECT_EQ(it->text, L"0.00%");
  EXPECT_EQ(it->color, ChartColor(8));
}

}  // namespace
}  // namespace kline
