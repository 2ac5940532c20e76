// The K-line chart's mouse and keyboard handling on scripted bars: zoom
// steps, box zoom, drag scrolling, arrow keys at the edge, the right
// button's selection against a plain click, the cursor information rows and
// the interval statistics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_input.h"
#include "app/charts/kline/kline_interaction.h"
#include "app/charts/kline/kline_window.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/webapi/data_wapi.h"
#include "platform/duikit/resource_manager.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

using testing::MakeDays;
using testing::RecordingServices;
using testing::ShowChart;

constexpr int32_t kToday = 20261218;

class RecordingBox : public IKLineInfoBox {
 public:
  bool IsShown() override { return shown; }
  bool MouseInside() override { return inside; }
  void SetRows(const std::vector<FxtInfoItem>& r, int m, int) override {
    rows = r;
    mode = m;
    ++updates;
  }
  void ShowAt(int x, int y) override {
    shown = true;
    at = {x, y};
  }
  void Hide(bool forget) override {
    shown = false;
    forgot = forget;
  }
  std::vector<FxtInfoItem> rows;
  int mode = -1, updates = 0;
  bool shown = false, inside = false, forgot = false;
  POINT at{0, 0};
};

class RecordingDialog : public IKLineIntervalDialog {
 public:
  void ShowRecord(const KLineIntervalRecord& r, const RECT&, int, int, bool p) override {
    records.push_back(r);
    positioned.push_back(p);
  }
  void Hide() override { ++hides; }
  std::vector<KLineIntervalRecord> records;
  std::vector<bool> positioned;
  int hides = 0;
};

class RecordingNeighbours : public IKLineNeighbours {
 public:
  void ShowHisTLineDlg(int, bool, int) override { ++history; }
  bool HisTLineDlgVisible() override { return false; }
  void UpdateChipView(int) override {}
  void ShowTip(const std::wstring&, int, int) override {}
  void HideTip() override {}
  void ShowStockCompareMenu(int, int) override { ++compare_menus; }
  int history = 0, compare_menus = 0;
};

// The skin's texts (weekdays, labels) before any test reads them. At the
// end the web API's workers stop: a mark-file request still running at exit
// would be torn down half made.
class SkinEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(fsline::testing::LoadSkinPackage()); }
  void TearDown() override { DataWapi::GetInstance()->Stop(); }
};
const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new SkinEnvironment);

LPARAM Pt(int x, int y) {
  return MAKELPARAM(x, y);
}

class KLineInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services_.SetTradeDate(kToday);
    g_bShowCross = false;
    g_nKLineSettingGpdb = 0;
    host_ = std::make_unique<testing::HostWindow>();
    chart_ = new CKLineChartPanelUI;
    host_->Add(chart_);
    ASSERT_NE(nullptr, chart_->GetHostWnd());
    chart_->SetInfoBox(&box_);
    chart_->SetIntervalDialog(&dialog_);
    chart_->SetNeighbours(&neighbours_);
    ShowChart(chart_, kPeriodDay, 1, L"600000");
    const auto* k = services_.Last("kline");
    ASSERT_NE(nullptr, k);
    services_.EmitKLine(*k, MakeDays(kToday - 1, 999, 10, 3));  // plus today's bar
    ASSERT_EQ(1000u, chart_->Data().Series().m_pShowData->size());
  }
  void TearDown() override {
    host_.reset();  // the layout deletes the chart
    g_bShowCross = false;
  }
  void Window(int begin, int end) {
    chart_->Window().nShowBegin = begin;
    chart_->Window().nShowEnd = end;
    chart_->ResetCurShowData(false);
  }
  int Visible() const { return chart_->Window().nShowEnd - chart_->Window().nShowBegin + 1; }
  int X(int index) const { return chart_->IndexToCenterX(index); }
  int MidY() const { return (chart_->Window().rcPlot.top + chart_->Window().rcPlot.bottom) / 2; }
  void Send(UINT message, int x, int y) { chart_->MessageHandler(message, 0, Pt(x, y)); }

  RecordingServices services_;
  RecordingBox box_;
  RecordingDialog dialog_;
  RecordingNeighbours neighbours_;
  std::unique_ptr<testing::HostWindow> host_;
  CKLineChartPanelUI* chart_ = nullptr;
};

TEST(KLineZoomStepTest, StepsByTheVisibleCount) {
  struct Case {
    int count;
    int in, out;
  } cases[] = {{3000, 1000, 5000}, {1700, 700, 2700}, {1200, 700, 1700}, {800, 400, 1200},
               {500, 200, 800},    {300, 100, 500},   {200, 100, 300},   {150, 100, 200},
               {100, 50, 150},     {60, 20, 100},     {35, 15, 55},      {20, 0, 40},
               {10, 0, 20},        {9, 4, 14}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.in, NextZoomCount(c.count, true)) << c.count;
    EXPECT_EQ(c.out, NextZoomCount(c.count, false)) << c.count;
  }
}

// What the input part asks of the chart for each key, in order, over a
// window of its own: the host is only told, never asked to move anything.
// The mouse is the input's own pointer state (none here).
class RecordingInputHost : public IKLineInputHost {
 public:
  void CursorStepped(int index) override { calls += "step" + std::to_string(index) + " "; }
  void RequestOlderBars(KLStruct::EHisDataType reason) override {
    calls += reason == KLStruct::eZoomOut ? "older-zoom " : "older-shift ";
  }
  void ShowCursorInfo() override { calls += "info "; }
  void ResetSelection() override { calls += "unselect "; }
  void ViewMoved() override { calls += "moved "; }
  void Repaint() override { calls += "repaint "; }
  std::string calls;
};

TEST(KLineInputPartTest, EachKeyTellsTheHostInOrder) {
  RecordingServices services;
  services.SetTradeDate(kToday);
  KLineData data;
  const BarMap bars = MakeDays(kToday, 100, 10, 3);
  data.Series().m_pShowData = &bars;
  struct Case {
    const char* name;
    int key, begin, end, cursor;
    bool no_more_history;
    const char* calls;
    int want_begin, want_end, want_cursor;
  } cases[] = {
      // Left without a cursor starts right of the window: the newest shown.
      {"left", VK_LEFT, 50, 99, kNoneIndex, false, "key step99 info repaint ", 50, 99, 99},
      // Past the window's left edge the window follows; near the oldest
      // bar older bars are asked for.
      {"left scrolls", VK_LEFT, 20, 69, 20, false, "key step19 older-shift info moved unselect ",
       19, 68, 19},
      {"right scrolls", VK_RIGHT, 20, 69, 69, false, "key step70 info moved unselect ", 21, 70, 70},
      {"right at newest", VK_RIGHT, 50, 99, 99, false, "key step99 info repaint ", 50, 99, 99},
      {"zoom in", VK_UP, 0, 99, kNoneIndex, false, "unselect moved ", 50, 99, kNoneIndex},
      {"zoom out at all", VK_DOWN, 0, 99, kNoneIndex, false, "unselect older-zoom ", 0, 99,
       kNoneIndex},
      {"zoom out, no more", VK_DOWN, 0, 99, kNoneIndex, true, "unselect ", 0, 99, kNoneIndex},
      {"other key", VK_HOME, 50, 99, kNoneIndex, false, "", 50, 99, kNoneIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_bShowCross = false;
    KLineWindow window;
    window.nShowBegin = c.begin;
    window.nShowEnd = c.end;
    window.rcPlot = RECT{70, 20, 1140, 580};
    ResetWindow(&bars, kPeriodDay, nullptr, &window);
    window.nCursorIndex = c.cursor;
    data.Series().m_bNoMoreHis = c.no_more_history;
    RecordingInputHost host;
    KLineInput input(data, window, host);
    input.OnKeyDown(c.key);
    // "key " first: the keys took the cursor over (the input's own state,
    // set before the host hears of the step).
    const std::string want = c.calls;
    const bool key_cursor = want.rfind("key ", 0) == 0;
    EXPECT_EQ(want.substr(key_cursor ? 4 : 0), host.calls);
    EXPECT_EQ(key_cursor, input.pointer().key_cursor);
    EXPECT_EQ(c.want_begin, window.nShowBegin);
    EXPECT_EQ(c.want_end, window.nShowEnd);
    EXPECT_EQ(c.want_cursor, window.nCursorIndex);
  }
  data.Series().m_pShowData = nullptr;
  g_bShowCross = false;
}

// The mouse's drags over a window of the part's own: what each moves and
// what the host is told, in order.
TEST(KLineInputPartTest, DragsMoveTheWindowAndTellTheHost) {
  RecordingServices services;
  services.SetTradeDate(kToday);
  KLineData data;
  const BarMap bars = MakeDays(kToday, 100, 10, 3);
  data.Series().m_pShowData = &bars;
  auto window_of = [&](int begin, int end) {
    KLineWindow window;
    window.nShowBegin = begin;
    window.nShowEnd = end;
    window.rcPlot = RECT{70, 20, 1140, 580};
    ResetWindow(&bars, kPeriodDay, nullptr, &window);
    return window;
  };
  // Box zoom: the left press at the first bar's centre (y 100), released at
  // the second's (y 100 + height).
  struct Box {
    const char* name;
    int begin, end, from_bar, to_bar, height;
    bool zoomed;
    const char* calls;
    int want_begin, want_end;
  } boxes[] = {
      {"widened to 35", 0, 99, 10, 19, 40, true, "unselect moved ", 10, 44},
      {"widened back from the newest", 0, 99, 95, 90, 40, true, "unselect moved ", 65, 99},
      {"right to left", 0, 99, 60, 20, 40, true, "unselect moved ", 20, 60},
      {"too low", 0, 99, 10, 19, 15, false, "", 0, 99},
      {"within a bar", 0, 99, 10, 10, 40, false, "", 0, 99},
      {"all shown bars", 0, 99, 0, 99, 40, false, "unselect ", 0, 99},
      {"35 bars shown", 65, 99, 70, 80, 40, false, "unselect ", 65, 99},
  };
  for (const Box& c : boxes) {
    SCOPED_TRACE(c.name);
    KLineWindow window = window_of(c.begin, c.end);
    RecordingInputHost host;
    KLineInput input(data, window, host);
    input.pointer().left_down = true;
    input.pointer().left_down_at = {IndexToCenterX(window, c.from_bar), 100};
    EXPECT_EQ(c.zoomed, input.BoxZoom(IndexToCenterX(window, c.to_bar), 100 + c.height));
    EXPECT_EQ(c.calls, host.calls);
    EXPECT_EQ(c.want_begin, window.nShowBegin);
    EXPECT_EQ(c.want_end, window.nShowEnd);
  }
  // Drag scroll: |dx| pixels to the left gathered over whole bars.
  struct Drag {
    const char* name;
    int begin, end;
    double bars_dx;  // in bar widths
    const char* calls;
    int want_begin, want_end;
    bool gathered;  // the pixels are still held
  } drags[] = {
      {"under a bar", 20, 69, 0.5, "", 20, 69, true},
      {"two bars right", 20, 69, 2.5, "moved ", 22, 71, false},
      {"two bars left, older asked", 20, 69, -2.5, "older-shift moved ", 18, 67, false},
      {"held at the oldest", 1, 50, -4.5, "older-shift moved ", 0, 49, false},
      {"never right of the newest", 50, 99, 3.5, "", 50, 99, false},
  };
  for (const Drag& c : drags) {
    SCOPED_TRACE(c.name);
    KLineWindow window = window_of(c.begin, c.end);
    RecordingInputHost host;
    KLineInput input(data, window, host);
    const int dx = static_cast<int>(c.bars_dx * window.dItemWidth);
    input.DragScroll(dx);
    EXPECT_EQ(c.calls, host.calls);
    EXPECT_EQ(c.want_begin, window.nShowBegin);
    EXPECT_EQ(c.want_end, window.nShowEnd);
    EXPECT_EQ(c.gathered ? dx : 0, input.pointer().drag_accum);
  }
  // The right drag: from bar 30 to bar 20 selects 20..30, the left edge
  // first; one that ends on its own bar selects nothing.
  {
    KLineWindow window = window_of(0, 99);
    RecordingInputHost host;
    KLineInput input(data, window, host);
    input.OnRightDown(IndexToCenterX(window, 30) + 1, 200);
    EXPECT_TRUE(input.pointer().right_drag);
    EXPECT_EQ(IndexToCenterX(window, 30), input.pointer().right_drag_start.x);
    ASSERT_TRUE(input.EndRightDrag(IndexToCenterX(window, 20), 300));
    EXPECT_TRUE(input.pointer().selection);
    EXPECT_EQ(20, input.pointer().sel_begin_bar);
    EXPECT_EQ(30, input.pointer().sel_end_bar);
    EXPECT_FALSE(input.pointer().right_drag);
    input.OnRightDown(IndexToCenterX(window, 40), 200);
    EXPECT_FALSE(input.EndRightDrag(IndexToCenterX(window, 40) + 1, 300));
    EXPECT_EQ(kNoneIndex, input.pointer().right_drag_start.x);
    EXPECT_EQ("", host.calls);
  }
  data.Series().m_pShowData = nullptr;
}

TEST_F(KLineInputTest, ZoomFrom300LeavesTheNewest100OrAdds200) {
  Window(700, 999);
  chart_->Input().ZoomIn();
  EXPECT_EQ(100, Visible());
  EXPECT_EQ(999, chart_->Window().nShowEnd);  // no cursor: the newest bar stays
  Window(700, 999);
  chart_->Input().ZoomOut();
  EXPECT_EQ(500, Visible());
  EXPECT_EQ(999, chart_->Window().nShowEnd);
  // Around a cursor bar in the middle both sides move.
  Window(400, 699);
  chart_->Window().nCursorIndex = 550;
  chart_->Input().ZoomIn();
  EXPECT_NEAR(100, Visible(), 1);  // the two sides drop whole bars
  EXPECT_LE(chart_->Window().nShowBegin, 550);
  EXPECT_GE(chart_->Window().nShowEnd, 550);
  // 35 bars or fewer: nothing.
  Window(965, 999);
  chart_->Window().nCursorIndex = kNoneIndex;
  chart_->Input().ZoomIn();
  EXPECT_EQ(35, Visible());
  Window(950, 999);
  chart_->Input().ZoomIn();
  EXPECT_EQ(35, Visible());  // 50 - 40 = 10, raised to 35
}

TEST_F(KLineInputTest, ZoomOutWithEverythingShownAsksForOlderBarsOnce) {
  Window(0, 999);
  const int before = services_.Count("kline");
  chart_->Input().ZoomOut();
  chart_->Input().ZoomOut();
  EXPECT_EQ(before + 1, services_.Count("kline"));  // one older-bar round at a time
  EXPECT_EQ(1000, Visible());
}

TEST_F(KLineInputTest, BoxZoomWidensToExactly35Bars) {
  struct Case {
    int from, to;  // bar indexes of the box's edges
    int dy;        // box height
    int visible;   // bars after the release
  } cases[] = {
      {870, 880, 40, 35},   // 11 bars -> 35
      {980, 990, 40, 35},   // near the newest: the last 35
      {860, 940, 40, 81},   // wide enough: exactly the box
      {870, 880, 15, 150},  // 15 px high: no zoom
      {870, 870, 40, 150},  // narrower than a bar + 1 px: no zoom
  };
  for (const Case& c : cases) {
    Window(850, 999);
    const int y = MidY();
    Send(WM_LBUTTONDOWN, X(c.from), y);
    Send(WM_MOUSEMOVE, X(c.to), y + c.dy);
    Send(WM_LBUTTONUP, X(c.to), y + c.dy);
    EXPECT_EQ(c.visible, Visible()) << c.from << "-" << c.to << " h" << c.dy;
    EXPECT_FALSE(chart_->Input().pointer().left_down);
  }
  Window(850, 999);
  Send(WM_LBUTTONDOWN, X(980), MidY());
  Send(WM_LBUTTONUP, X(990), MidY() + 40);
  EXPECT_EQ(965, chart_->Window().nShowBegin);
  EXPECT_EQ(999, chart_->Window().nShowEnd);
}

TEST_F(KLineInputTest, DraggingTheDateAxisScrollsAndStopsAtTheNewest) {
  Window(500, 649);
  const int y = chart_->Window().rcPlot.bottom + 5;
  const int x0 = 600;
  const double pitch = chart_->Window().dItemWidth;
  Send(WM_MOUSEMOVE, x0, y);
  Send(WM_LBUTTONDOWN, x0, y);
  Send(WM_MOUSEMOVE, x0 + static_cast<int>(pitch * 10.5), y);  // right: older bars
  EXPECT_EQ(490, chart_->Window().nShowBegin);
  Send(WM_LBUTTONUP, x0, y);
  Window(850, 999);
  Send(WM_MOUSEMOVE, x0, y);
  Send(WM_LBUTTONDOWN, x0, y);
  Send(WM_MOUSEMOVE, x0 - static_cast<int>(pitch * 10.5), y);  // left: newer, none left
  EXPECT_EQ(999, chart_->Window().nShowEnd);
  EXPECT_EQ(850, chart_->Window().nShowBegin);
  Send(WM_LBUTTONUP, x0, y);
}

TEST_F(KLineInputTest, HeldLeftKeyAtTheEdgeSendsOneOlderBarRound) {
  Window(0, 149);
  chart_->Window().nCursorIndex = 40;
  g_bShowCross = true;
  const int before = services_.Count("kline");
  for (int i = 0; i < 30; ++i)
    chart_->MessageHandler(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(10, chart_->Window().nCursorIndex);
  EXPECT_EQ(before + 1, services_.Count("kline"));
  EXPECT_EQ(KLStruct::eShiftLeft, chart_->Data().Series().m_eHisDataType);
  // The right key never asks for older bars.
  for (int i = 0; i < 5; ++i)
    chart_->MessageHandler(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(15, chart_->Window().nCursorIndex);
  EXPECT_EQ(before + 1, services_.Count("kline"));
  // The view follows a cursor that leaves it.
  Window(500, 649);
  chart_->Window().nCursorIndex = 500;
  chart_->MessageHandler(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(499, chart_->Window().nShowBegin);
  EXPECT_TRUE(chart_->Input().pointer().key_cursor);
  EXPECT_TRUE(g_bShowCross);
}

TEST_F(KLineInputTest, ArrowKeysWithoutACursorStartAtTheEdges) {
  Window(500, 649);
  chart_->MessageHandler(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(649, chart_->Window().nCursorIndex);  // last visible + 1, then one left
  chart_->Window().nCursorIndex = kNoneIndex;
  g_bShowCross = false;
  chart_->MessageHandler(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(500, chart_->Window().nCursorIndex);
  EXPECT_EQ(500, chart_->Window().nShowBegin);
}

TEST_F(KLineInputTest, RightClickIsNoSelectionRightDragIsOne) {
  Window(850, 999);
  const int y = MidY();
  Send(WM_RBUTTONDOWN, X(900), y);
  Send(WM_RBUTTONUP, X(900) + 1, y);
  EXPECT_FALSE(chart_->Input().pointer().selection);
  EXPECT_TRUE(dialog_.records.empty());
  EXPECT_EQ(X(900) + 1, chart_->Input().pointer().mouse.x);  // the menu's point

  Send(WM_RBUTTONDOWN, X(900), y);
  Send(WM_RBUTTONUP, X(909), y);
  EXPECT_TRUE(chart_->Input().pointer().selection);
  EXPECT_EQ(900, chart_->Input().pointer().sel_begin_bar);
  EXPECT_EQ(909, chart_->Input().pointer().sel_end_bar);
  ASSERT_EQ(1u, dialog_.records.size());
  EXPECT_EQ(10, dialog_.records[0].count);
  EXPECT_TRUE(dialog_.positioned[0]);

  // Leftwards works the same; the comparison option opens its menu instead.
  g_nKLineSettingGpdb = 1;
  Send(WM_RBUTTONDOWN, X(930), y);
  Send(WM_RBUTTONUP, X(920), y);
  EXPECT_EQ(920, chart_->Input().pointer().sel_begin_bar);
  EXPECT_EQ(930, chart_->Input().pointer().sel_end_bar);
  EXPECT_EQ(1u, dialog_.records.size());
  EXPECT_EQ(1, neighbours_.compare_menus);

  // A compact chart's right button does nothing.
  chart_->ResetSelection();
  chart_->Data().Series().m_nChartMode = 1;
  Send(WM_RBUTTONDOWN, X(900), y);
  Send(WM_RBUTTONUP, X(909), y);
  EXPECT_FALSE(chart_->Input().pointer().selection);
}

TEST_F(KLineInputTest, SelectionEdgesMoveWithinTheView) {
  Window(850, 999);
  Send(WM_RBUTTONDOWN, X(900), MidY());
  Send(WM_RBUTTONUP, X(902), MidY());
  chart_->MoveSelectionEdge(2);
  chart_->MoveSelectionEdge(2);
  chart_->MoveSelectionEdge(2);  // stops at the end
  EXPECT_EQ(902, chart_->Input().pointer().sel_begin_bar);
  chart_->MoveSelectionEdge(3);  // the end cannot pass the start
  EXPECT_EQ(902, chart_->Input().pointer().sel_end_bar);
  EXPECT_EQ(X(902), chart_->Input().pointer().sel_end.x);
  ASSERT_TRUE(chart_->FillIntervalStatistics(false));
  EXPECT_EQ(1, dialog_.records.back().count);
  const KLineBar* bar = chart_->Data().Series().GetShowItem(902);
  EXPECT_DOUBLE_EQ(bar->close - bar->open, dialog_.records.back().change);
  Window(850, 999);
  chart_->Input().pointer().sel_begin_bar = 851;
  chart_->MoveSelectionEdge(1);
  chart_->MoveSelectionEdge(1);
  EXPECT_EQ(850, chart_->Input().pointer().sel_begin_bar);
}

TEST_F(KLineInputTest, InfoBoxRefreshesTheNewestBarEveryTimeOthersOnChange) {
  Window(850, 999);
  g_bShowCross = true;
  const int y = MidY();
  Send(WM_MOUSEMOVE, X(900), y);
  EXPECT_TRUE(box_.shown);
  EXPECT_EQ(chart_->GetPos().left, box_.at.x);
  EXPECT_EQ(chart_->GetPos().top + 20, box_.at.y);
  EXPECT_EQ(0, box_.mode);
  const int after_first = box_.updates;
  Send(WM_MOUSEMOVE, X(900), y + 5);  // same bar
  EXPECT_EQ(after_first, box_.updates);
  Send(WM_MOUSEMOVE, X(901), y);
  EXPECT_EQ(after_first + 1, box_.updates);
  Send(WM_MOUSEMOVE, X(999), y);
  Send(WM_MOUSEMOVE, X(999), y + 3);
  EXPECT_EQ(after_first + 3, box_.updates);
  // Leaving hides it; switching the crosshair off forgets the dragged place.
  chart_->MessageHandler(WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(box_.shown);
  chart_->ToggleCrossLine();
  EXPECT_FALSE(g_bShowCross);
  EXPECT_TRUE(box_.forgot);
  EXPECT_EQ(kNoneIndex, chart_->Window().nCursorIndex);
}

TEST_F(KLineInputTest, MouseLeaveKeepsStateWhileThePointerIsInTheBox) {
  Window(850, 999);
  g_bShowCross = true;
  Send(WM_MOUSEMOVE, X(900), MidY());
  box_.inside = true;
  chart_->MessageHandler(WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(box_.shown);
  EXPECT_EQ(X(900), chart_->Input().pointer().mouse.x);
}

KLineBar Bar(int32_t date, double pre, double open, double high, double low, double close) {
  KLineBar b{};
  b.date = date;
  b.preClose = pre;
  b.open = open;
  b.high = high;
  b.low = low;
  b.close = close;
  b.volume = 123456;
  b.amount = 1.5e8;
  return b;
}

TEST(KLineInfoRowsTest, RowsFormatsAndColours) {
  // Tests before this one replace the text table with their own.
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  ASSERT_TRUE(rm->LoadLanguage(rm->GetXmlPath(L"IDR_I18N_STRING_XML")));
  const KLineBar b = Bar(20261218, 10, 10.5, 11, 9.5, 9.8);
  const std::wstring turnover = TurnoverText(b.volume, 5e7);
  const auto rows = BuildCursorInfoRows(b, 10, kPeriodDay, 2, &turnover);
  ASSERT_EQ(10u, rows.size());  // date header and nine rows
  EXPECT_EQ(L"2026/12/18 周五", rows[0].value);
  EXPECT_EQ(L"10.50", rows[1].value);
  EXPECT_EQ(0xffea2827u, rows[1].color);  // open above the reference
  EXPECT_EQ(0xff0fba0fu, rows[3].color);  // low below
  EXPECT_EQ(L"-0.20", rows[5].value);
  EXPECT_EQ(L"-2.00%", rows[6].value);
  EXPECT_EQ(0xff0fba0fu, rows[6].color);
  EXPECT_EQ(L"24.69%", rows[9].value);
  EXPECT_EQ(9u, BuildCursorInfoRows(b, 10, kPeriodDay, 2, nullptr).size());

  // A zero reference: "---" for both change rows, in the default colour.
  const auto zero = BuildCursorInfoRows(b, 0, kPeriodDay, 2, nullptr);
  EXPECT_EQ(L"---", zero[5].value);
  EXPECT_EQ(L"---", zero[6].value);
  EXPECT_EQ(FxtInfoFrame::kDefaultColor, zero[5].color);

  KLineBar m = b;
  m.minutes = 9 * 60 + 35;
  EXPECT_EQ(L"12/18 09:35", BuildCursorInfoRows(m, 10, kPeriod5Min, 3, nullptr)[0].value);
  EXPECT_EQ(L"10.500", BuildCursorInfoRows(m, 10, kPeriod5Min, 3, nullptr)[1].value);
  EXPECT_EQ(L"---", TurnoverText(100, 0));
  EXPECT_TRUE(TypeHasTurnover(2));
  EXPECT_TRUE(TypeHasTurnover(75));
  EXPECT_FALSE(TypeHasTurnover(5));
}

TEST(KLineIntervalRecordTest, SumsCountsAndGuardsTheRatios) {
  BarMap bars;
  const KLineBar list[] = {
      Bar(20261214, 10, 10, 10.6, 9.9, 10.5), Bar(20261215, 10.5, 10.5, 10.5, 10.1, 10.2),
      Bar(20261216, 10.2, 10.2, 10.4, 10.0, 10.2), Bar(20261217, 10.2, 10.3, 11.2, 10.2, 11.0)};
  for (const KLineBar& b : list)
    bars[BarKey(b)] = b;
  IntervalInput in;
  in.bars = &bars;
  in.begin = 0;
  in.end = 3;
  KLineIntervalRecord r;
  ASSERT_TRUE(BuildIntervalRecord(in, &r));
  EXPECT_EQ(4, r.count);
  EXPECT_EQ(L"2026-12-14", r.begin_time);
  EXPECT_EQ(L"2026-12-17", r.end_time);
  EXPECT_DOUBLE_EQ(10, r.start_price);
  EXPECT_DOUBLE_EQ(11.2, r.high);
  EXPECT_DOUBLE_EQ(9.9, r.low);
  EXPECT_DOUBLE_EQ(1.0, r.change);  // last close - first open
  EXPECT_NEAR(0.1, r.change_ratio, 1e-12);
  EXPECT_NEAR(0.13, r.amplitude, 1e-12);
  EXPECT_EQ(2, r.rising);
  EXPECT_EQ(1, r.falling);
  EXPECT_EQ(1, r.flat);
  EXPECT_EQ(4 * 123456, r.volume);
  EXPECT_DOUBLE_EQ(6e8 / (4 * 123456) / 100, r.average);
  in.index_or_block = true;
  r = {};
  ASSERT_TRUE(BuildIntervalRecord(in, &r));
  EXPECT_DOUBLE_EQ((10.5 + 10.2 + 10.2 + 11.0) / 4, r.average);

  // A start price near 0 gives no ratios (the dialog shows "---").
  bars.begin()->second.preClose = 1e-9;
  r = {};
  ASSERT_TRUE(BuildIntervalRecord(in, &r));
  EXPECT_FALSE(r.has_ratios);
  EXPECT_EQ(0, r.change_ratio);
  EXPECT_EQ(0, r.amplitude);
  in.end = 9;
  EXPECT_FALSE(BuildIntervalRecord(in, &r));
}

}  // namespace
}  // namespace kline
