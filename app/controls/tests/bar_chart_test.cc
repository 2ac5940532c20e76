// The bar chart and the money-flow bar chart: divisions and slots as
// tables, bars and lines probed on the picture, crosshair and clicks as
// events.
#include <gtest/gtest.h>

#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/bar_chart_ui.h"
#include "app/controls/internal/chart_draw.h"
#include "app/controls/tests/test_util.h"

namespace {

using charts_test::ColorDistance;
using charts_test::Scene;

constexpr uint32_t kBackground = 0x101216;
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF26DE5B;

BarChartItem Bar(int32_t value, DWORD color, std::wstring label = L"", std::wstring tip = L"") {
  BarChartItem item;
  item.segments[value] = {color, color};
  item.x_label = std::move(label);
  item.tip = std::move(tip);
  return item;
}

TEST(BarChartTest, DivisionsFollowThePlotHeight) {
  using app_controls::internal::DivisionCount;
  struct Case {
    int height;
    int divisions;
  };
  // Below 40 pixels one division; an odd height / 20 rounds down to even;
  // never more than 10.
  const Case kCases[] = {{19, 1}, {39, 1}, {40, 2}, {130, 6}, {150, 6}, {200, 10}, {600, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(c.divisions, DivisionCount(c.height));
    // The same through a painted chart: an empty legend gives its 30 pixels
    // to the plot.
    Scene s(400, 700,
            L"<BarChart name=\"b\" width=\"400\" height=\"700\" innerpadding=\"50,0,40," +
                std::to_wstring(730 - c.height) + L"\"/>");
    auto* chart = s.Get<CBarChartUI>(L"b");
    BarChartData data;
    data.items.push_back(Bar(100, kRise));
    chart->data = data;
    s.Render();
    EXPECT_EQ(c.height, chart->plot_rect().bottom - chart->plot_rect().top);
    EXPECT_EQ(c.divisions, chart->division_count());
  }
}

// A 400 x 300 chart whose plot is (50, 20) - (360, 280): 10 divisions of 26
// pixels; four slots of 77.5 pixels.
class BarPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<Scene>(
        400, 300,
        L"<BarChart name=\"b\" width=\"400\" height=\"300\" innerpadding=\"50,20,40,50\" "
        L"linecolor=\"#FF2A2E35\" enablecross=\"true\"/>");
    chart_ = scene_->Get<CBarChartUI>(L"b");
    ASSERT_NE(nullptr, chart_);
  }
  std::unique_ptr<Scene> scene_;
  CBarChartUI* chart_ = nullptr;
};

TEST_F(BarPictureTest, BarsGrowUpAndDownFromTheZeroLine) {
  BarChartData data;
  data.minimum = -1000;
  data.maximum = 1000;
  data.items = {Bar(500, kRise), Bar(-500, kFall), Bar(1000, kRise), Bar(0, kRise)};
  chart_->data = data;
  scene_->Render();
  scene_->Save("bar_up_down");
  // V = 200 per division: the zero line at trunc(280 - 130 - 1) = 149; 500
  // is 65 pixels.
  const Scene& s = *scene_;
  EXPECT_EQ(0xEA2827u, s.Color(88, 84));   // The top row of the rising bar.
  EXPECT_EQ(0xEA2827u, s.Color(88, 148));  // Its bottom row, on the zero line.
  EXPECT_NE(0xEA2827u, s.Color(88, 83));
  EXPECT_NE(0xEA2827u, s.Color(88, 149));
  EXPECT_EQ(0x26DE5Bu, s.Color(165, 149));  // The falling bar starts on the zero line
  EXPECT_EQ(0x26DE5Bu, s.Color(165, 213));  // and reaches 65 pixels down.
  EXPECT_NE(0x26DE5Bu, s.Color(165, 214));
  EXPECT_NE(0x26DE5Bu, s.Color(165, 148));
  EXPECT_EQ(0xEA2827u, s.Color(243, 19 + 1));          // 1000: the full upper half.
  EXPECT_EQ(0, s.Count(311, 20, 359, 280, 0xEA2827));  // 0: nothing.
  EXPECT_EQ(0, s.Count(0, 0, 400, 300, 0xEA2827) - s.Count(50, 19, 360, 280, 0xEA2827));
}

TEST_F(BarPictureTest, GradientReferenceLineAndAFlatRange) {
  BarChartData data;
  data.minimum = 0;
  data.maximum = 1000;
  data.reference_value = 500;
  data.reference_color = 0xFFFFC75C;
  data.reference_text = L"均值";
  BarChartItem item = Bar(1000, 0);
  item.segments[1000] = {0xFFFF0000, 0xFF0000FF};
  data.items = {item};
  chart_->SetAttribute(L"vgradient", L"true");
  chart_->data = data;
  scene_->Render();
  // Vertical gradient: red at the top, blue at the bottom.
  EXPECT_LE(ColorDistance(0xFF0000, scene_->Color(200, 21)), 24);
  EXPECT_LE(ColorDistance(0x0000FF, scene_->Color(200, 277)), 24);
  // The dotted reference line at trunc(280 - 500 / 100 * 26) = 150 runs over
  // the plot with gaps.
  const int on_line = scene_->Count(50, 150, 360, 151, 0xFFC75C);
  EXPECT_GT(on_line, 60);
  EXPECT_LT(on_line, 250);

  // Equal ends (a flat range) widen to ±1 instead of dividing by zero.
  data.minimum = data.maximum = 5;
  data.reference_value = 0;
  data.items = {Bar(5, kRise), Bar(6, kRise)};
  chart_->data = data;
  scene_->Render();
  EXPECT_EQ(10, chart_->division_count());
}

TEST_F(BarPictureTest, DoubleClickTogglesTheCrosshairAndTheTipStaysInsideThePlot) {
  BarChartData data;
  for (int i = 0; i < 4; ++i)
    data.items.push_back(Bar(100 * (i + 1), kRise, L"", L"第" + std::to_wstring(i + 1) + L"项"));
  chart_->data = data;
  scene_->Render();
  ASSERT_FALSE(chart_->cross_mode());

  // Near the plot's lower right corner the tip ends exactly at its corner.
  const POINT corner{359, 279};
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK, corner);
  EXPECT_TRUE(chart_->cross_mode());
  scene_->Render();
  scene_->Save("bar_tip_corner");
  const RECT tip = chart_->last_tip_rect();
  EXPECT_EQ(360, tip.right);
  EXPECT_EQ(280, tip.bottom);
  EXPECT_LT(tip.left, corner.x);
  EXPECT_LT(tip.top, corner.y);
  EXPECT_GT(tip.right - tip.left, 20);
  // The dotted vertical line of the crosshair.
  EXPECT_GT(scene_->Count(359, 20, 360, 200, 0xCCCCCC), 40);

  // The plot's right edge maps to index 4 (= the item count): no tip.
  scene_->Event(chart_, DuiLib::UIEVENT_MOUSEMOVE, POINT{360, 100});
  scene_->Render();
  EXPECT_EQ(0, chart_->last_tip_rect().right);

  // A second double click turns the crosshair off.
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK, corner);
  EXPECT_FALSE(chart_->cross_mode());
  scene_->Render();
  EXPECT_EQ(0, chart_->last_tip_rect().right);
  EXPECT_EQ(0, scene_->Count(359, 20, 360, 200, 0xCCCCCC));
}

TEST(FitBarValueTextTest, AmountsLoseDecimalsUntilTheyFit) {
  // Six pixels a character.
  auto width = [](const std::wstring& t) { return static_cast<int>(t.size()) * 6; };
  struct Case {
    const wchar_t* text;
    int max_width;
    const wchar_t* fitted;
  };
  const Case kCases[] = {
      {L"32.12万", 60, L"32.12万"},     // Fits: unchanged.
      {L"1023.81万", 42, L"1023.8万"},  // One decimal less.
      {L"1023.81万", 30, L"1024万"},    // Rounded, no decimals left.
      {L"-2608.55万", 40, L"-2609万"},  // Still wider: as short as it gets.
      {L"1.96亿", 24, L"2.0亿"},
      {L"1.96亿", 18, L"2亿"},
      {L"---", 6, L"---"},    // Not an amount.
      {L"12万", 6, L"12万"},  // No decimals to drop.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.max_width);
    EXPECT_EQ(c.fitted, FitBarValueText(c.text, c.max_width, width));
  }
}

// A 120-pixel money-flow chart: its content area is 100 pixels wide from
// x = 10; the single baseline sits at y = 154.
class MoneyFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<Scene>(
        200, 300,
        L"<BarChartEx name=\"m\" width=\"120\" height=\"300\" clickenable=\"true\" "
        L"xrulecolor=\"#FF2A2E35\" textcolor1=\"#FFEA2827\" textcolor2=\"#FF26DE5B\"/>");
    chart_ = scene_->Get<CBarChartExUI>(L"m");
    ASSERT_NE(nullptr, chart_);
  }
  void SetBars(const std::vector<double>& values) {
    BarChartExData data;
    for (size_t i = 0; i < values.size(); ++i) {
      BarChartExItem item;
      item.value = values[i];
      item.up = i % 2 == 0;
      item.color = item.up ? 0xFF8A2A2A : 0xFF1E6B3A;
      item.x_label = L"B" + std::to_wstring(i);
      data.items.push_back(item);
    }
    chart_->SetData(data);
    scene_->Render();
  }
  std::unique_ptr<Scene> scene_;
  CBarChartExUI* chart_ = nullptr;
};

TEST_F(MoneyFlowTest, SevenBarsOnAHundredPixelsShareTheRemainder) {
  SetBars({700, 600, 500, 400, 300, 200, 100});
  ASSERT_EQ(100, chart_->content_area().right - chart_->content_area().left);
  const std::vector<RECT>& bars = chart_->bar_rects();
  ASSERT_EQ(7u, bars.size());
  // Slot 14, remainder 2, gap trunc(100 * 0.2 / 7) = 2: the first two bars
  // start one and two pixels further right, the rest keep the two.
  const int kLefts[] = {11, 26, 40, 54, 68, 82, 96};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kLefts[i] + 2, bars[i].left);
    EXPECT_EQ(kLefts[i] + 14 - 2, bars[i].right);
  }
  EXPECT_EQ(4, chart_->row_count());  // 174 / 30 = 5, made even.
}

TEST_F(MoneyFlowTest, ClicksSelectBarsOnceAndIgnoreTheGaps) {
  SetBars({700, 600, 500, 400, 300, 200, 100});
  const std::vector<RECT> bars = chart_->bar_rects();
  auto& log = scene_->recorder.log;

  // Between bar 0 and bar 1: nothing.
  scene_->Event(chart_, DuiLib::UIEVENT_BUTTONUP, POINT{(bars[0].right + bars[1].left) / 2, 150});
  EXPECT_EQ(-1, chart_->selected_index());
  EXPECT_TRUE(log.empty());

  // Bar 1 twice: one "click".
  const POINT on_bar1{(bars[1].left + bars[1].right) / 2, 150};
  scene_->Event(chart_, DuiLib::UIEVENT_BUTTONUP, on_bar1);
  scene_->Event(chart_, DuiLib::UIEVENT_BUTTONUP, on_bar1);
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(L"click", log[0].type);
  EXPECT_EQ(1u, log[0].wparam);
  EXPECT_EQ(1, chart_->selected_index());

  // A double click on a bar reports the selected index.
  scene_->Render();
  scene_->Save("money_flow_selected");
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK,
                POINT{on_bar1.x, (bars[1].top + bars[1].bottom) / 2});
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(L"dbclick", log[1].type);
  EXPECT_EQ(1u, log[1].wparam);

  // SelectFirstBar moves the selection without a "click"; again does nothing.
  chart_->SelectFirstBar();
  EXPECT_EQ(0, chart_->selected_index());
  EXPECT_EQ(1, chart_->last_clicked_index());
  chart_->SelectFirstBar();
  EXPECT_EQ(1, chart_->last_clicked_index());
  EXPECT_EQ(2u, log.size());

  // The selected bar is highlighted: the rising-red colour.
  scene_->Render();
  EXPECT_EQ(0xEA2827u, scene_->Color((bars[0].left + bars[0].right) / 2, 150));
}

TEST_F(MoneyFlowTest, TinyValuesGetOnePixelAndZeroGetsNone) {
  SetBars({1000, 0, 0.001, 0});
  const std::vector<RECT>& bars = chart_->bar_rects();
  ASSERT_EQ(4u, bars.size());
  EXPECT_EQ(153, bars[2].top);  // Up: one pixel above the baseline.
  EXPECT_EQ(154, bars[2].bottom);
  EXPECT_EQ(bars[0].bottom, 154);
  EXPECT_GE(bars[1].top, bars[1].bottom - 1);  // Down with 0: lower + 1 ... lower.
  EXPECT_EQ(0, scene_->Count(bars[1].left, 0, bars[1].right, 300, 0x1E6B3A));
  BarChartExItem item;
  EXPECT_TRUE(chart_->GetItem(2, &item));
  EXPECT_DOUBLE_EQ(0.001, item.value);
  EXPECT_FALSE(chart_->GetItem(4, &item));
  EXPECT_FALSE(chart_->GetItem(-1, &item));
}

}  // namespace
