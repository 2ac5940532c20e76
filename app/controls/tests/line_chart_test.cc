// The line chart and its seasonality and valuation forms: ranges and steps
// as tables, curves probed on the picture, the crosshair, the marker frame
// and the valuation tip through recording fakes of the two frames.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "app/controls/chart_tip_frames.h"
#include "app/controls/line_chart_ex_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/tests/test_util.h"

namespace {

using charts_test::ChartWindow;
using charts_test::ColorDistance;
using charts_test::Pump;
using charts_test::Scene;

constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kBlue = 0xFF2985FF;

std::vector<LineChartPoint> Points(const std::vector<double>& values) {
  std::vector<LineChartPoint> out;
  for (double v : values) {
    LineChartPoint p;
    p.value = v;
    out.push_back(p);
  }
  return out;
}

LineChartHeader Header(int slots) {
  LineChartHeader h;
  for (int i = 0; i < slots; ++i)
    h.x_labels.push_back(L"0" + std::to_wstring(i + 1) + L"月");
  return h;
}

// A line chart whose plot is (50, 10) - (390, 10 + |plot_height|).
std::wstring LineChart(int plot_height, const std::wstring& extra = L"") {
  return L"<LineChart name=\"c\" width=\"400\" height=\"" + std::to_wstring(plot_height + 10) +
         L"\" yscalewidth=\"50\" bordercolor=\"#FF2A2E35\" linewidth=\"3\" " + extra + L"/>";
}

TEST(LineChartTest, RangesAndIntervalsFollowTheValuesAndThePlot) {
  struct Case {
    const char* label;
    bool include_zero;
    std::vector<double> values;
    int plot_height;
    double maximum, minimum;
    int intervals;
  };
  const Case kCases[] = {
      {"include zero: 5 ... 8 gives 0 ... 8.8", true, {5, 6, 8, 7}, 200, 8.8, 0, 10},
      {"zero left out: 4.5 ... 8.8", false, {5, 6, 8, 7}, 200, 8.8, 4.5, 10},
      {"a 130-pixel plot has 6 intervals", true, {5, 8}, 130, 8.8, 0, 6},
      {"a 19-pixel plot has 1", true, {5, 8}, 19, 8.8, 0, 1},
      {"a 400-pixel plot has 10", true, {5, 8}, 400, 8.8, 0, 10},
      {"all negative, zero left out: signed extremes and a tenth of the span",
       false,
       {-8, -5, -6},
       200,
       -4.7,
       -8.3,
       10},
      {"all negative with zero: 0 at the top", true, {-8, -5}, 200, 0, -8.8, 10},
      {"flat at 0 widens to -1 ... 1", true, {0, 0, 0}, 200, 1, -1, 10},
      {"one value, zero left out: 0.9 v ... 1.1 v", false, {10}, 200, 11, 9, 10},
      {"flat negative, zero left out: ±1 margin", false, {-3, -3}, 200, -2, -4, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Scene s(400, 420, LineChart(c.plot_height));
    auto* chart = s.Get<CLineChartUI>(L"c");
    chart->include_zero = c.include_zero;
    chart->SetData(Header(static_cast<int>(c.values.size())), {{kRed, Points(c.values)}}, {});
    s.Render();
    EXPECT_NEAR(c.maximum, chart->range_maximum(), 1e-9);
    EXPECT_NEAR(c.minimum, chart->range_minimum(), 1e-9);
    EXPECT_EQ(c.intervals, chart->interval_count());
    EXPECT_EQ(c.plot_height / c.intervals, chart->pixel_step());
  }
}

TEST(LineChartTest, PointLabelsRaiseTheTopAndLabelsBelowLowerTheBottom) {
  Scene s(400, 220, LineChart(200));
  auto* chart = s.Get<CLineChartUI>(L"c");
  std::vector<LineChartPoint> points = Points({2, 5, 3});
  points[1].label = L"最高 5";
  chart->SetData(Header(3), {{kRed, points}}, {});
  s.Render();
  // 0 ... 5.5 in 10 steps of 0.55, then the top grows by 1.1 steps.
  EXPECT_NEAR(5.5 + 1.1 * 0.55, chart->range_maximum(), 1e-9);
  EXPECT_NEAR(0, chart->range_minimum(), 1e-9);

  points[2].label_below = true;  // On a point without a label: still counts.
  chart->SetData(Header(3), {{kRed, points}}, {});
  s.Render();
  EXPECT_NEAR(5.5 + 1.1 * 0.55, chart->range_maximum(), 1e-9);
  EXPECT_NEAR(-2 * 0.55, chart->range_minimum(), 1e-9);

  points[1].label.clear();  // Without any label the flag changes nothing.
  chart->SetData(Header(3), {{kRed, points}}, {});
  s.Render();
  EXPECT_NEAR(5.5, chart->range_maximum(), 1e-9);
  EXPECT_NEAR(0, chart->range_minimum(), 1e-9);
}

TEST(LineChartTest, PointsLieOnTheDrawnCurveAndGetCurveYAtXReadsIt) {
  Scene s(400, 220, LineChart(200, L"showhcrossring=\"true\""));
  auto* chart = s.Get<CLineChartUI>(L"c");
  const std::vector<double> values = {2, 6, 4, 8, 5};
  std::vector<LineChartPoint> points = Points(values);
  points.insert(points.begin() + 2, LineChartPoint());  // A gap keeps its slot.
  chart->SetData(Header(6), {{kRed, points}}, {});
  s.Render();
  s.Save("line_points_on_curve");
  ASSERT_EQ(6, chart->slot_count);
  // 0 ... 8.8 in 10 steps of 0.88 on 20 pixels; 5 slot steps of 68 pixels.
  EXPECT_DOUBLE_EQ(68, chart->x_step());
  const std::vector<Gdiplus::PointF>& curve = chart->curve_cache().at(kRed);
  ASSERT_EQ(5u, curve.size());
  const int slots[] = {0, 1, 3, 4, 5};
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const int x = 50 + slots[i] * 68;
    const int y = static_cast<int>(210 - values[i] / 0.88 * 20);
    EXPECT_EQ(x, static_cast<int>(curve[i].X));
    EXPECT_EQ(y, static_cast<int>(curve[i].Y));
    const uint32_t at = s.Color(x, y);
    if (i == 0 || i + 1 == values.size()) {
      // The curve ends here: a flat end covers half of the end pixel.
      EXPECT_GT((at >> 16) & 0xFF, 2 * ((at >> 8) & 0xFF)) << std::hex << at;
    } else {
      EXPECT_LE(ColorDistance(0xEA2827, at), 60) << std::hex << at;
    }
    int curve_y = 0;
    ASSERT_TRUE(GetCurveYAtX(curve, x, &curve_y));
    EXPECT_NEAR(y, curve_y, 1);
  }
  // Between two points the curve bridges the gap of slot 2.
  int mid_y = 0;
  ASSERT_TRUE(GetCurveYAtX(curve, 50 + 2 * 68, &mid_y));
  EXPECT_LE(ColorDistance(0xEA2827, s.Color(50 + 2 * 68, mid_y)), 80);
  // Beyond the curve: the last point's y; fewer than two points: none.
  int y = 0;
  ASSERT_TRUE(GetCurveYAtX(curve, 1000, &y));
  EXPECT_EQ(static_cast<int>(curve.back().Y), y);
  EXPECT_FALSE(GetCurveYAtX({Gdiplus::PointF(1, 1)}, 1, &y));
}

TEST(LineChartTest, WithoutLinesTheAxisReadsZeroWithDoubleGridLinesAndTheNoDataText) {
  Scene s(400, 220, LineChart(200, L"textcolor=\"#FFBCBFC4\""));
  auto* chart = s.Get<CLineChartUI>(L"c");
  s.Render();
  s.Save("line_no_data");
  EXPECT_DOUBLE_EQ(0, chart->range_maximum());
  EXPECT_DOUBLE_EQ(0, chart->range_minimum());
  // Every grid line is at the value 0: two pixels wide.
  int rows = 0;
  for (int y = 185; y < 195; ++y)
    rows += s.Count(100, y, 101, y + 1, 0x2A2E35) == 1;
  EXPECT_EQ(2, rows);
  // The no-data text in the middle of the plot.
  EXPECT_GT(s.Count(180, 95, 260, 125, 0xBCBFC4, 60), 10);
}

class LineCrossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<Scene>(
        400, 220, LineChart(200, L"enablecross=\"true\" crosscolor=\"#FFCCCCCC\""));
    chart_ = scene_->Get<CLineChartUI>(L"c");
  }
  std::unique_ptr<Scene> scene_;
  CLineChartUI* chart_ = nullptr;
};

TEST_F(LineCrossTest, DoubleClickShowsTheCrosshairAndMovesReportTheSlot) {
  chart_->SetData(Header(5), {{kRed, Points({1, 2, 3, 2, 1})}},
                  {L"一月", L"二月", L"三月", L"四月", L"五月"});
  scene_->Render();
  auto& log = scene_->recorder.log;
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK, POINT{100, 100});
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(L"mousemove_when_drawcross", log[0].type);
  EXPECT_EQ(0u, log[0].wparam);
  EXPECT_EQ(1, log[0].lparam);
  EXPECT_TRUE(chart_->cross_shown());

  // A move is reported after the event (queued), with the slot: 85-pixel
  // slots from x = 50.
  scene_->Event(chart_, DuiLib::UIEVENT_MOUSEMOVE, POINT{220, 100});
  EXPECT_EQ(1u, log.size());
  scene_->pm.ProcessAsyncNotify();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(2u, log[1].wparam);
  EXPECT_EQ(1, log[1].lparam);
  scene_->Render();
  EXPECT_EQ(230, chart_->last_tip_rect().left);
  EXPECT_EQ(110, chart_->last_tip_rect().top);

  // Near the lower right corner the tip is pushed back inside the plot,
  // never to the other side of the mouse.
  scene_->Event(chart_, DuiLib::UIEVENT_MOUSEMOVE, POINT{385, 205});
  scene_->Render();
  scene_->Save("line_tip_corner");
  const RECT tip = chart_->last_tip_rect();
  EXPECT_EQ(390, tip.right);
  EXPECT_EQ(210, tip.bottom);
  EXPECT_LT(tip.left, 385);
  EXPECT_LT(tip.top, 205);

  // A second double click hides it and says so.
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK, POINT{100, 100});
  EXPECT_FALSE(chart_->cross_shown());
  EXPECT_EQ(0, log.back().lparam);
}

TEST_F(LineCrossTest, WithoutTipTextsNoSlotIsHit) {
  chart_->SetData(Header(5), {{kRed, Points({1, 2, 3, 2, 1})}}, {});
  scene_->Render();
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK, POINT{100, 100});
  scene_->Event(chart_, DuiLib::UIEVENT_MOUSEMOVE, POINT{220, 100});
  scene_->pm.ProcessAsyncNotify();
  ASSERT_EQ(2u, scene_->recorder.log.size());
  EXPECT_EQ(static_cast<WPARAM>(INT_MAX), scene_->recorder.log[1].wparam);
  scene_->Render();
  EXPECT_EQ(0, chart_->last_tip_rect().right);
}

TEST(SeasonalRangeTest, RoundedRangeHoldsTheData) {
  struct Case {
    double maximum, minimum, top, bottom;
  };
  const Case kCases[] = {
      {180, 0, 200, 0},              // 198 cuts to 100, below 180: out to 200.
      {1234, 0, 1300, 0},            // 1357 cuts to 1300.
      {950, 0, 1000, 0},             // 1045 cuts to 1000.
      {950, -950, 1000, -1000},      // -855 cuts to -800, above -950: out to -1000.
      {95, -20, 100, -20},           // 104 cuts to 100; -18 keeps no unit: out to -20.
      {9.5, 0, 10, 0},               // trunc(9 * 1.1) = 9 < 9.5: out to 10.
      {45000, -1200, 49000, -1200},  // 49500 cuts to 49000; -1080 to -1000, out to -1200.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.maximum);
    double top = 0, bottom = 0;
    SeasonalRoundedRange(c.maximum, c.minimum, &top, &bottom);
    EXPECT_DOUBLE_EQ(c.top, top);
    EXPECT_DOUBLE_EQ(c.bottom, bottom);
  }
}

// Records what the seasonality chart does with its floating frame; the
// frame's window is a real (headless) kit window.
class FakeFloatingFrame : public app_controls::ISeasonalFloatingFrame {
 public:
  HWND Create(HWND owner,
              LPCTSTR class_name,
              DWORD style,
              DWORD ex_style,
              int x,
              int y,
              int cx,
              int cy) override {
    created_class = class_name;
    created_style = style;
    created_ex_style = ex_style;
    created_owner = owner;
    return window.Create(owner, L"frame", style, ex_style, x, y, cx, cy);
  }
  HWND GetHWND() const override { return window.GetHWND(); }
  void SetSeriesMap(const std::map<DWORD, std::vector<double>>& s) override {
    series = s;
    ++series_sets;
  }
  ChartWindow window{charts_test::Window(484, 254, L"")};
  std::wstring created_class;
  DWORD created_style = 0, created_ex_style = 0;
  HWND created_owner = nullptr;
  std::map<DWORD, std::vector<double>> series;
  int series_sets = 0;
};

class SeasonalChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_controls::SetSeasonalFloatingFrameFactory([this](HWND owner) {
      auto frame = std::make_unique<FakeFloatingFrame>();
      frames_.push_back(frame.get());
      return frame;
    });
    window_ = std::make_unique<ChartWindow>(
        charts_test::Window(1000, 400,
                            L"<LineChartEx name=\"c\" yscalewidth=\"50\" xscaleheight=\"30\" "
                            L"bordercolor=\"#FF2A2E35\" linewidth=\"2\"/>"));
    ASSERT_NE(nullptr, window_->Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 400));
    Pump();
    chart_ = static_cast<CLineChartExUI*>(window_->pm().FindControl(L"c"));
    ASSERT_NE(nullptr, chart_);
    const std::map<DWORD, std::vector<double>> values = {
        {kRed, {120, 180, 90, 60, 30, 10, 40, 70, 100, 150, 170, 160}},
        {kBlue, {20, 40, 60, 80, 100, 120, 110, 90, 70, 50, 30, 10}}};
    LineChartLineMap lines;
    for (const auto& [color, v] : values) {
      lines[color] = Points(v);
      for (int i = 0; i < 12; ++i)
        chart_->marker_values[color][i] = v[i];
    }
    chart_->SetData(Header(12), lines, {});
  }
  void TearDown() override {
    DestroyWindow(window_->GetHWND());
    Pump();
    window_.reset();
    app_controls::SetSeasonalFloatingFrameFactory(nullptr);
  }
  HBITMAP Render() { return window_->pm().RenderToBitmap(); }

  std::unique_ptr<ChartWindow> window_;
  CLineChartExUI* chart_ = nullptr;
  std::vector<FakeFloatingFrame*> frames_;
};

TEST_F(SeasonalChartTest, RangeIsRoundedAndLabelsStandOnBothSides) {
  HBITMAP bmp = Render();
  // 180 -> 198 -> 100 would cut the data; the top goes out to 200.
  EXPECT_DOUBLE_EQ(200, chart_->range_maximum());
  EXPECT_DOUBLE_EQ(0, chart_->range_minimum());
  // Labels both sides: ink left of the plot and right of it.
  int left_ink = 0, right_ink = 0;
  for (int y = 10; y < 370; ++y) {
    for (int x = 0; x < 45; ++x)
      left_ink += charts_test::Rgb(charts_test::PixelOf(bmp, x, y)) != 0x101216;
    for (int x = 955; x < 1000; ++x)
      right_ink += charts_test::Rgb(charts_test::PixelOf(bmp, x, y)) != 0x101216;
  }
  EXPECT_GT(left_ink, 50);
  EXPECT_GT(right_ink, 50);
  DeleteObject(bmp);
}

TEST_F(SeasonalChartTest, MarkerOnTheLastSlotOpensTheFrameToTheLeft) {
  chart_->owner_window = window_->GetHWND();
  chart_->frame_series = {{kRed, {1, 2, 3}}};
  chart_->marker_shown = true;
  chart_->marker_slot = 11;
  chart_->refresh_frame = true;
  HBITMAP bmp = Render();
  ASSERT_EQ(1u, frames_.size());
  FakeFloatingFrame* frame = frames_[0];
  EXPECT_EQ(L"MarketSeasonalFloatingFrame", frame->created_class);
  EXPECT_EQ(WS_CHILD, frame->created_style);
  EXPECT_EQ(WS_EX_NOACTIVATE, frame->created_ex_style);
  EXPECT_EQ(window_->GetHWND(), frame->created_owner);
  EXPECT_FALSE(chart_->refresh_frame);
  EXPECT_EQ(1, frame->series_sets);
  EXPECT_EQ(chart_->frame_series, frame->series);
  // The plot is (50, 10) - (950, 370): the last slot at x = 950, the frame
  // 494 pixels to its left, centred on the 360-pixel line.
  const RECT line = chart_->marker_line_rect();
  EXPECT_NEAR(950, line.left, 1);
  EXPECT_EQ(10, line.top);
  EXPECT_EQ(370, line.bottom);
  RECT placed{};
  GetWindowRect(frame->GetHWND(), &placed);
  EXPECT_EQ(line.left - 494, placed.left);
  EXPECT_EQ(10 + (360 - 254) / 2, placed.top);
  EXPECT_EQ(484, placed.right - placed.left);
  EXPECT_TRUE(IsWindowVisible(frame->GetHWND()));
  // The marker line and a ring on the red curve at 160.
  int marker_ink = 0;
  for (int x = line.left - 2; x <= line.left + 2; ++x)
    marker_ink += charts_test::Rgb(charts_test::PixelOf(bmp, x, 100)) == 0xBCBFC4;
  EXPECT_GE(marker_ink, 1);
  const int ring_y = static_cast<int>(370 - 160.0 / 20 * 36);
  EXPECT_LE(
      ColorDistance(0xEA2827, charts_test::Rgb(charts_test::PixelOf(bmp, line.left, ring_y - 3))),
      90);
  DeleteObject(bmp);

  // The first slot opens it to the right; hiding ends the marker.
  chart_->marker_slot = 0;
  chart_->refresh_frame = true;
  DeleteObject(Render());
  EXPECT_EQ(1u, frames_.size());  // Created once.
  GetWindowRect(frame->GetHWND(), &placed);
  EXPECT_EQ(50 + 10, placed.left);
  chart_->HideFloatingFrame();
  EXPECT_FALSE(chart_->marker_shown);
  EXPECT_FALSE(IsWindowVisible(frame->GetHWND()));
}

TEST_F(SeasonalChartTest, WithoutAnOwnerOrAFactoryNoFrameOpens) {
  chart_->marker_shown = true;
  chart_->marker_slot = 3;
  chart_->refresh_frame = true;
  DeleteObject(Render());
  EXPECT_TRUE(frames_.empty());
  EXPECT_EQ(nullptr, chart_->floating_frame());

  app_controls::SetSeasonalFloatingFrameFactory(nullptr);
  chart_->owner_window = window_->GetHWND();
  chart_->refresh_frame = true;
  DeleteObject(Render());
  EXPECT_EQ(nullptr, chart_->floating_frame());
  // A marker slot beyond the marker values draws no ring and reads nothing.
  chart_->marker_slot = 40;
  DeleteObject(Render());
}

// |slots| values per curve, a walk of steep daily steps.
std::map<DWORD, std::vector<double>> SeasonalWalks(int slots, double shift) {
  std::map<DWORD, std::vector<double>> out;
  for (DWORD color : {kRed, kBlue}) {
    double v = color == kRed ? 300 : 200;
    for (int i = 0; i < slots; ++i) {
      v += 25 * std::sin(i * 0.7 + color % 7 + shift);
      out[color].push_back(v);
    }
  }
  return out;
}

// A seasonality chart (plot (50, 10) - (950, 370) at 1000 x 400) of
// |values| with the red curve |red_width| wide; a colour's alpha 0 hides
// its curve and keeps the range.
std::unique_ptr<Scene> SeasonalScene(const std::map<DWORD, std::vector<double>>& values,
                                     int red_width,
                                     bool hidden) {
  auto s =
      std::make_unique<Scene>(1000, 400,
                              L"<LineChartEx name=\"c\" yscalewidth=\"50\" xscaleheight=\"30\" "
                              L"bordercolor=\"#FF2A2E35\" linewidth=\"1\"/>");
  auto* chart = s->Get<CLineChartExUI>(L"c");
  LineChartLineMap lines;
  for (const auto& [color, v] : values)
    lines[hidden ? color & 0x00FFFFFF : color] = Points(v);
  chart->line_widths[hidden ? kRed & 0x00FFFFFF : kRed] = red_width;
  chart->SetData(Header(static_cast<int>(values.begin()->second.size())), lines, {});
  s->Render();
  return s;
}

// Pixels of two pictures further apart than |tolerance| (largest channel).
int PixelsApart(const Scene& a, const Scene& b, int tolerance) {
  int n = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 1000; ++x)
      n += ColorDistance(a.Color(x, y), b.Color(x, y)) > tolerance;
  return n;
}

TEST(SeasonalChartPictureTest, RepaintsShowTheCurvesAsStrokedInPlace) {
  // Splines of 12 slots and polylines of 365 (2.5 px a slot); the red
  // curve 2 px wide, the blue one 1 px.
  for (int slots : {12, 365}) {
    SCOPED_TRACE(slots);
    const auto values = SeasonalWalks(slots, 0);
    auto shown = SeasonalScene(values, 2, false);
    auto* chart = shown->Get<CLineChartExUI>(L"c");
    // The reference: the same chart with its curves hidden, and the curves
    // stroked straight onto it at the chart's points.
    auto reference = SeasonalScene(values, 2, true);
    {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, reference->bmp);
      Gdiplus::Graphics g(dc);
      g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      const RECT plot = chart->inner_plot_rect();
      for (const auto& [color, v] : values) {
        std::vector<Gdiplus::PointF> points;
        for (size_t j = 0; j < v.size(); ++j)
          points.emplace_back(
              std::trunc(plot.left + j * chart->x_step()),
              std::trunc(plot.bottom - (v[j] - chart->range_minimum()) / chart->value_step() *
                                           chart->pixel_step()));
        Gdiplus::Pen pen(Gdiplus::Color{color}, color == kRed ? 2.0f : 1.0f);
        if (slots == 12)
          g.DrawCurve(&pen, points.data(), static_cast<INT>(points.size()), 0.1f);
        else
          g.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
      }
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    ASSERT_GT(shown->Count(50, 10, 950, 370, 0xEA2827, 40), slots == 12 ? 800 : 3000);
    // Blending the kept picture rounds twice where stroking in place rounds
    // once: a step or two of a channel at the edges.
    EXPECT_EQ(0, PixelsApart(*shown, *reference, 3));
    shown->Render();
    EXPECT_EQ(0, PixelsApart(*shown, *reference, 3));

    // New values, a new pen width or a new size show at once.
    const auto moved = SeasonalWalks(slots, 1.5);
    LineChartLineMap lines;
    for (const auto& [color, v] : moved)
      lines[color] = Points(v);
    chart->SetData(Header(slots), lines, {});
    chart->line_widths[kRed] = 1;
    shown->Render();
    EXPECT_EQ(0, PixelsApart(*shown, *SeasonalScene(moved, 1, false), 0));
    chart->SetFixedWidth(800);
    shown->pm.UpdateLayout();
    shown->Render();
    ASSERT_EQ(800, chart->GetPos().right - chart->GetPos().left);
    EXPECT_GT(shown->Count(50, 10, 750, 370, 0xEA2827, 40), 200);
    EXPECT_EQ(0, shown->Count(760, 0, 1000, 400, 0xEA2827, 40));
  }
}

// A valuation chart of |slots| dates; plot (50, 10) - (950, 370).
std::wstring ValuationChart() {
  return L"<LineChartValSEx name=\"v\" yscalewidth=\"50\" xscaleheight=\"30\" "
         L"bordercolor=\"#FF2A2E35\" enablecross=\"true\" linewidth=\"2\"/>";
}

TEST(ValuationChartTest, RangeMarginsDecimalsAndSlotSteps) {
  Scene s(1000, 400, ValuationChart());
  auto* chart = s.Get<CLineChartValSExUI>(L"v");
  chart->include_zero = false;
  chart->SetData(Header(3), {{kRed, Points({10, 11, 12})}}, {});
  s.Render();
  // Margin 0.1: trunc(12 + 0.1 + 0.9) = 13, trunc(10 - 0.1 - 0.9) = 9; 10
  // intervals over a range of 4: two decimals.
  EXPECT_DOUBLE_EQ(13, chart->range_maximum());
  EXPECT_DOUBLE_EQ(9, chart->range_minimum());
  EXPECT_EQ(10, chart->interval_count());

  for (int slots : {250, 251}) {
    SCOPED_TRACE(slots);
    std::vector<double> values(slots, 5.0);
    chart->SetData(Header(slots), {{kRed, Points(values)}}, {});
    s.Render();
    EXPECT_DOUBLE_EQ(slots == 250 ? 900.0 / 249 : 900.0 / 251, chart->x_step());
  }
}

TEST(ValuationChartTest, NonPositiveStretchesAreDashedAndFlat) {
  Scene s(1000, 400, ValuationChart());
  auto* chart = s.Get<CLineChartValSExUI>(L"v");
  chart->SetLineWidthMap({{kRed, 2}});
  // Positive, then three negative values, then positive again: solid, then
  // dashed from the last positive point, then solid from the last negative.
  chart->SetData(Header(9), {{kRed, Points({10, 10, 10, -1, -2, -3, 10, 10, 10})}}, {});
  s.Render();
  s.Save("valuation_runs");
  const auto& runs = chart->drawn_runs().at(kRed);
  ASSERT_EQ(3u, runs.size());
  EXPECT_FALSE(runs[0].dashed);
  EXPECT_TRUE(runs[1].dashed);
  EXPECT_FALSE(runs[2].dashed);
  EXPECT_EQ(4u, runs[1].points.size());  // The last positive point and three flat ones.
  EXPECT_EQ(4u, runs[2].points.size());
  // With the positive-minimum flag every point sits at the height of 10.
  const int y = static_cast<int>(runs[0].points[0].Y);
  for (const auto& run : runs)
    for (const Gdiplus::PointF& p : run.points)
      EXPECT_EQ(y, static_cast<int>(p.Y));
  // On the picture: the solid stretches have no gap, the dashed one has
  // gaps of 6 pixels every 22.
  auto count = [&](float from, float to) {
    int ink = 0, len = 0;
    for (int x = static_cast<int>(from) + 2; x < static_cast<int>(to) - 2; ++x, ++len)
      ink += ColorDistance(0xEA2827, s.Color(x, y)) <= 60;
    return std::pair<int, int>(ink, len);
  };
  auto [solid_ink, solid_len] = count(runs[0].points.front().X, runs[0].points.back().X);
  auto [dash_ink, dash_len] = count(runs[1].points.front().X, runs[1].points.back().X);
  auto [tail_ink, tail_len] = count(runs[2].points.front().X, runs[2].points.back().X);
  EXPECT_EQ(solid_len, solid_ink);
  EXPECT_EQ(tail_len, tail_ink);
  EXPECT_LT(dash_ink, dash_len * 0.85);
  EXPECT_GT(dash_ink, dash_len * 0.6);
}

TEST(ValuationChartTest, BandStartingBelowZeroSitsAtItsBaseLevel) {
  Scene s(1000, 400, ValuationChart());
  auto* chart = s.Get<CLineChartValSExUI>(L"v");
  chart->include_zero = false;
  // Six series; the band of order 2 starts with non-positive values.
  std::map<DWORD, int> order;
  LineChartLineMap lines;
  for (int i = 0; i < 6; ++i) {
    const DWORD color = 0xFF000010 + i;
    order[color] = i;
    lines[color] = Points(i == 2 ? std::vector<double>{-1, -1, 30, 40}
                                 : std::vector<double>{10.0 + i, 20.0 + i, 30, 40});
  }
  chart->SetSeriesOrderMap(order);
  chart->SetData(Header(4), lines, {});
  s.Render();
  const auto& runs = chart->drawn_runs().at(0xFF000012);
  ASSERT_GE(runs.size(), 1u);
  // R - R / 6 * 2 above the minimum, flat.
  const double range = chart->range_maximum() - chart->range_minimum();
  const double base = range - range / 6 * 2;
  const double expect_y = 370 - base / chart->value_step() * chart->pixel_step();
  EXPECT_NEAR(expect_y, runs[0].points[0].Y, 0.5);
  EXPECT_NEAR(expect_y, runs[0].points[1].Y, 0.5);
  EXPECT_TRUE(runs[0].dashed);
}

// Records the rows the valuation chart puts into its tip.
class FakeValuationTip : public app_controls::IValuationTipFrame {
 public:
  FakeValuationTip() { window.Create(nullptr, L"tip", WS_POPUP, WS_EX_NOACTIVATE, 0, 0, 0, 0); }
  ~FakeValuationTip() override { DestroyWindow(window.GetHWND()); }
  HWND GetHWND() const override { return window.GetHWND(); }
  void SetDPI(int d) override { dpi = d; }
  void ClearContent() override {
    rows.clear();
    date_text.clear();
    ++clears;
  }
  void SetDate(int d, const std::wstring& text) override {
    date = d;
    date_text = text;
  }
  void AddTextItem(double value, const std::wstring& text, DWORD color) override {
    rows.push_back(L"text " + text + L" " + std::to_wstring(static_cast<int>(value)) + L" " +
                   std::to_wstring(color & 0xFF));
  }
  void AddValueItem(double multiple, double value, DWORD color) override {
    rows.push_back(L"value " + std::to_wstring(static_cast<int>(multiple)) + L"x " +
                   std::to_wstring(static_cast<int>(value)) + L" " + std::to_wstring(color & 0xFF));
  }
  int GetTipHeight() override { return rows.size() == 1 ? 74 : 150; }
  int GetRowCount() const override { return static_cast<int>(rows.size()); }
  int GetColumnWidth() const override { return 180; }

  ChartWindow window{charts_test::Window(10, 10, L"")};
  int dpi = 0;
  int date = 0;
  std::wstring date_text;
  std::vector<std::wstring> rows;
  int clears = 0;
};

class ValuationTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_controls::SetValuationTipFrameFactory(
        [this](HWND owner, DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* chart) {
          auto tip = std::make_unique<FakeValuationTip>();
          tips_.push_back(tip.get());
          made_for_ = chart;
          return tip;
        });
    window_ = std::make_unique<ChartWindow>(charts_test::Window(1000, 400, ValuationChart()));
    ASSERT_NE(nullptr, window_->Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 400));
    Pump();
    chart_ = static_cast<CLineChartValSExUI*>(window_->pm().FindControl(L"v"));
    // The price (order 0, colour ...01) and three bands (...02 ... 04) over
    // five dates; on the fourth date no band has a positive value.
    std::map<DWORD, int> order;
    std::map<DWORD, CLineChartValSExUI::SeriesValues> series;
    LineChartLineMap lines;
    for (int s = 0; s < 4; ++s) {
      const DWORD color = 0xFF000001 + s;
      order[color] = s;
      std::vector<double> values;
      for (int d = 0; d < 5; ++d) {
        const double v = s == 0 ? 20.0 + d : (d == 3 ? -1.0 : 10.0 * s + d);
        series[color][20240101 + d] = {5.0 * s, v};
        values.push_back(v);
      }
      lines[color] = Points(values);
    }
    chart_->SetSeriesOrderMap(order);
    chart_->SetSeriesMap(series, window_->GetHWND());
    chart_->AppendText(L"收盘价");
    chart_->SetDataEx(LineChartKeyedHeader(), lines, {});
    DeleteObject(window_->pm().RenderToBitmap());
  }
  void TearDown() override {
    DestroyWindow(window_->GetHWND());
    Pump();
    window_.reset();
    app_controls::SetValuationTipFrameFactory(nullptr);
  }
  void HoverSlot(int slot) {
    // Slots of 225 pixels from x = 50.
    const POINT pt{50 + slot * 225, 200};
    DuiLib::TEventUI e;
    e.Type = DuiLib::UIEVENT_MOUSEMOVE;
    e.ptMouse = pt;
    chart_->Event(e);
    DeleteObject(window_->pm().RenderToBitmap());
  }

  std::unique_ptr<ChartWindow> window_;
  CLineChartValSExUI* chart_ = nullptr;
  std::vector<FakeValuationTip*> tips_;
  DuiLib::CControlUI* made_for_ = nullptr;
};

TEST_F(ValuationTipTest, TipListsTheBandsOrThePriceAloneAndOpensRightOfTheLine) {
  HoverSlot(1);
  EXPECT_TRUE(tips_.empty());  // Only while the crosshair is shown.
  DuiLib::TEventUI dbl;
  dbl.Type = DuiLib::UIEVENT_DBLCLICK;
  dbl.ptMouse = POINT{300, 200};
  chart_->Event(dbl);
  HoverSlot(1);
  ASSERT_EQ(1u, tips_.size());
  FakeValuationTip* tip = tips_[0];
  EXPECT_EQ(chart_, made_for_);
  EXPECT_EQ(96, tip->dpi);
  EXPECT_EQ(L"2024-01-02", tip->date_text);
  const std::vector<std::wstring> bands = {L"value 5x 11 2", L"value 10x 21 3", L"value 15x 31 4"};
  EXPECT_EQ(bands, tip->rows);
  RECT placed{};
  GetWindowRect(tip->GetHWND(), &placed);
  EXPECT_TRUE(IsWindowVisible(tip->GetHWND()));
  EXPECT_EQ(50 + 225 + 10, placed.left);  // Right of the cursor line.
  EXPECT_EQ(180 + 20, placed.right - placed.left);
  EXPECT_EQ(150, placed.bottom - placed.top);

  // No band positive on the date: one row, the caption and the price.
  HoverSlot(3);
  EXPECT_EQ(std::vector<std::wstring>{L"text 收盘价 23 1"}, tip->rows);
  EXPECT_EQ(L"2024-01-04", tip->date_text);

  // Near the chart's right edge the visible tip jumps to the left.
  HoverSlot(4);
  GetWindowRect(tip->GetHWND(), &placed);
  EXPECT_EQ(50 + 4 * 225 + 10 - 21 - 220, placed.left);

  // Losing the focus hides and empties it.
  DuiLib::TEventUI kill;
  kill.Type = DuiLib::UIEVENT_KILLFOCUS;
  chart_->Event(kill);
  EXPECT_FALSE(IsWindowVisible(tip->GetHWND()));
  EXPECT_TRUE(tip->rows.empty());
  EXPECT_FALSE(chart_->cross_shown());
}

}  // namespace
