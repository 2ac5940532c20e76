// The K-line chart's drawings inside a real window, with the main window's
// two tool bars: the chart attaches the K-line bar, a line drawn with the
// mouse lands on the day bars under it and goes to the drawing file of the
// stock and period, the live layer paints it without a body rebuild, the
// right-click menu acts on the selected shape, and the bar follows the
// chart's activation, period, close button and end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/charts/base_line.h"
#include "app/charts/drawing/draw_manager.h"
#include "app/charts/drawing/draw_tool_bar.h"
#include "app/charts/drawing/draw_tools.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/gfx/recording_dc.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

namespace fs = std::filesystem;
using testing::MakeDays;
using testing::RecordingServices;
using testing::ShowChart;

constexpr int32_t kToday = 20261218;
constexpr int kToolSegment = 21;  // "ot3_segment"

class KLineDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fsline::testing::LoadSkinPackage());
    testing::UseTestKernel();  // the chart's panes, as in the program
    services_.SetTradeDate(kToday);
    g_bShowCross = false;
    folder_ = fs::temp_directory_path() /
              ("kline_draw_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    host_ = std::make_unique<testing::HostWindow>();
    ASSERT_NE(nullptr, bar_.Create(host_->GetHWND()));
    ASSERT_NE(nullptr, bar_fs_.Create(host_->GetHWND()));
    ::ShowWindow(bar_.GetHWND(), SW_HIDE);
    ::ShowWindow(bar_fs_.GetHWND(), SW_HIDE);
    CDrawToolBar::SetMainBars(&bar_, &bar_fs_);
    chart_ = new CKLineChartPanelUI;
    host_->Add(chart_);
    chart_->GetDrawManager()->SetFolder(folder_.wstring());
    Show(1, L"600000");
  }
  void TearDown() override {
    host_.reset();  // the layout deletes the chart
    CDrawToolBar::SetMainBars(nullptr, nullptr);
    g_bShowCross = false;
    fs::remove_all(folder_);
  }
  void Show(int16_t market, const std::wstring& code) {
    services_.requests.clear();
    ShowChart(chart_, kPeriodDay, market, code);
    if (const auto* k = services_.Last("kline"))
      services_.EmitKLine(*k, MakeDays(kToday - 1, 299, 10, 3));
    Paint();
  }
  // One paint: sets the panes' scales and the pane the shapes are placed in.
  void Paint() {
    HDC dc = gfx::CreateRecordingDc(1200, 600);
    chart_->PaintChart(dc);
    DeleteDC(dc);
  }
  CDrawManager& m() { return *chart_->GetDrawManager(); }
  bool BarShown(CDrawToolBar& bar) { return ::IsWindowVisible(bar.GetHWND()) != 0; }
  // The middle of bar |index|'s range, and its pixel.
  double Mid(int index) {
    const KLineBar* bar = chart_->Data().Series().GetShowItem(index);
    return (bar->high + bar->low) / 2;
  }
  POINT At(int index) {
    return POINT{chart_->IndexToCenterX(index), chart_->ValueToYInPane(Mid(index), 0)};
  }
  void Send(UINT msg, POINT p) { chart_->MessageHandler(msg, 0, MAKELPARAM(p.x, p.y)); }
  // Draws a segment from the middle of bar |from| to that of bar |to| with
  // the bar's segment tool: press, drag, release.
  void DrawSegment(int from, int to) {
    chart_->OpenDrawToolBar();
    bar_.SelectToolButton(L"tb3_zxd");
    const POINT a = At(from), b = At(to);
    Send(WM_MOUSEMOVE, a);
    Send(WM_LBUTTONDOWN, a);
    for (int i = 1; i <= 4; ++i) {
      Send(WM_MOUSEMOVE, POINT{a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4});
      // The window lays the chart out again meanwhile: the shape being
      // placed stays.
      if (i == 2)
        chart_->SetPos({0, 0, 1200, 600}, false);
    }
    Send(WM_LBUTTONUP, b);
    Paint();
  }
  fs::path DrawFile(int market, const char* code, int period) const {
    return folder_ / (std::to_string(market) + "_" + code + "_" + std::to_string(period) + ".draw");
  }

  RecordingServices services_;
  fs::path folder_;
  std::unique_ptr<testing::HostWindow> host_;
  CDrawToolBar bar_;
  CDrawToolBarFS bar_fs_;
  CKLineChartPanelUI* chart_ = nullptr;
};

TEST_F(KLineDrawingTest, TheChartDrivesTheMainBarAndItsMenuShowsIt) {
  // Laid out and bound: the K-line bar drives this chart's manager, which
  // holds the stock's day drawings; nothing shows before the user asks.
  EXPECT_EQ(&m(), bar_.manager());
  EXPECT_EQ(&bar_, m().tool_bar());
  EXPECT_EQ(nullptr, bar_fs_.manager());
  EXPECT_EQ(1, m().market());
  EXPECT_EQ(L"600000", m().code());
  EXPECT_EQ(kPeriodDay, m().period());
  EXPECT_FALSE(BarShown(bar_));
  chart_->SetActive(true);
  EXPECT_FALSE(BarShown(bar_)) << "never opened by the user";

  ::ShowWindow(bar_fs_.GetHWND(), SW_SHOWNOACTIVATE);
  CKLineChartPanelUI::RightMenuItem item;
  item.group = item.name = L"menu_tools";
  EXPECT_TRUE(chart_->OnRightMenuItem(item));
  EXPECT_TRUE(BarShown(bar_));
  EXPECT_TRUE(bar_.opened());
  EXPECT_FALSE(BarShown(bar_fs_)) << "the time-sharing chart's bar goes";

  // Hidden with the chart, shown again with it; the close button ends that.
  chart_->SetActive(false);
  EXPECT_FALSE(BarShown(bar_));
  chart_->SetActive(true);
  EXPECT_TRUE(BarShown(bar_));
  bar_.OnToolClick(L"close_btn");
  EXPECT_FALSE(BarShown(bar_));
  EXPECT_FALSE(bar_.opened());
  chart_->SetActive(false);
  chart_->SetActive(true);
  EXPECT_FALSE(BarShown(bar_));

  // Time-sharing periods show no bar and keep no K-line drawings.
  EXPECT_TRUE(chart_->OnRightMenuItem(item));
  chart_->SetPeriod(kPeriodTLine);
  EXPECT_FALSE(BarShown(bar_));
  EXPECT_TRUE(m().code().empty());
  chart_->SetPeriod(kPeriodDay);
  EXPECT_TRUE(BarShown(bar_));
  EXPECT_EQ(L"600000", m().code());
}

TEST_F(KLineDrawingTest, ALineDrawnOverDayBarsKeepsToThemAndToItsFile) {
  const int from = chart_->Window().nShowEnd - 40, to = chart_->Window().nShowEnd - 10;
  const int first = chart_->Window().nShowBegin, last = chart_->Window().nShowEnd;
  const int marks_before = static_cast<int>(services_.requests.size());
  DrawSegment(from, to);
  ASSERT_EQ(1u, m().shapes().size());
  const CDrawBase& line = *m().shapes()[0];
  EXPECT_EQ(kToolSegment, line.type());
  ASSERT_EQ(2, line.count());
  // Its ends are the two bars' keys at the middles of their ranges (to a
  // pixel's worth of price).
  const double pixel = (chart_->YToValue(0, 0) - chart_->YToValue(1, 0));
  EXPECT_EQ(chart_->Data().Series().GetShowItemKey(from), line.point(0).key);
  EXPECT_EQ(chart_->Data().Series().GetShowItemKey(to), line.point(1).key);
  EXPECT_NEAR(Mid(from), line.point(0).price, std::abs(pixel) + 1e-9);
  EXPECT_NEAR(Mid(to), line.point(1).price, std::abs(pixel) + 1e-9);
  // The drag was the tools' alone: no box zoom, no selection.
  EXPECT_EQ(first, chart_->Window().nShowBegin);
  EXPECT_EQ(last, chart_->Window().nShowEnd);
  EXPECT_FALSE(chart_->Input().pointer().selection);
  EXPECT_EQ(marks_before, static_cast<int>(services_.requests.size()));

  // Zooming keeps the line on the same bars.
  chart_->Input().ZoomIn();
  Paint();
  ASSERT_GE(from, chart_->Window().nShowBegin);
  EXPECT_NEAR(chart_->IndexToCenterX(from), chart_->TimeToX(line.point(0).key), 1);

  // Another stock saves it to this stock's day file and shows none; back
  // again, the file gives it back; the week has a drawing of its own.
  Show(0, L"000001");
  EXPECT_TRUE(fs::exists(DrawFile(1, "600000", kPeriodDay)));
  EXPECT_TRUE(m().shapes().empty());
  Show(1, L"600000");
  ASSERT_EQ(1u, m().shapes().size());
  EXPECT_EQ(chart_->Data().Series().GetShowItemKey(from), m().shapes()[0]->point(0).key);
  chart_->SetPeriod(kPeriodWeek);
  EXPECT_EQ(kPeriodWeek, m().period());
  EXPECT_TRUE(m().shapes().empty());
}

TEST_F(KLineDrawingTest, DraggingAShapeRepaintsTheLiveLayerOnly) {
  DrawSegment(chart_->Window().nShowEnd - 40, chart_->Window().nShowEnd - 10);
  ASSERT_EQ(1u, m().shapes().size());
  const int64_t key = m().shapes()[0]->point(0).key;
  const int bodies = chart_->Painter().body_rebuilds();
  // The segment's first end, grabbed and moved five bars right.
  const POINT a = At(chart_->Window().nShowEnd - 40);
  Send(WM_MOUSEMOVE, a);
  Send(WM_LBUTTONDOWN, a);
  EXPECT_TRUE(chart_->DrawToolsBusy());
  for (int i = 1; i <= 5; ++i) {
    Send(WM_MOUSEMOVE, At(chart_->Window().nShowEnd - 40 + i));
    Paint();
  }
  Send(WM_LBUTTONUP, At(chart_->Window().nShowEnd - 35));
  Paint();
  EXPECT_FALSE(chart_->DrawToolsBusy());
  EXPECT_EQ(bodies, chart_->Painter().body_rebuilds());
  EXPECT_EQ(chart_->Data().Series().GetShowItemKey(chart_->Window().nShowEnd - 35),
            m().shapes()[0]->point(0).key);
  EXPECT_NE(key, m().shapes()[0]->point(0).key);

  // The live layer paints it: the paint records its line between the two
  // bars, and none while the shapes are hidden.
  const CDrawBase& line = *m().shapes()[0];
  const POINT a2 = At(chart_->Window().nShowEnd - 35), b2 = At(chart_->Window().nShowEnd - 10);
  auto lines_of_shape = [&]() {
    HDC dc = gfx::CreateRecordingDc(1200, 600);
    chart_->PaintChart(dc);
    int n = 0;
    for (const gfx::DcOp& op : gfx::TakeRecordedOps(dc)) {
      if (op.kind == gfx::DcOp::kLine && op.color == line.color() &&
          std::abs(op.rect.left - a2.x) <= 1 && std::abs(op.rect.top - a2.y) <= 1 &&
          std::abs(op.rect.right - b2.x) <= 1 && std::abs(op.rect.bottom - b2.y) <= 1)
        ++n;
    }
    DeleteDC(dc);
    return n;
  };
  EXPECT_EQ(1, lines_of_shape());
  m().set_visible(false);
  EXPECT_EQ(0, lines_of_shape());
  m().set_visible(true);
  EXPECT_EQ(bodies, chart_->Painter().body_rebuilds());
}

TEST_F(KLineDrawingTest, TheRightMenuActsOnTheShapeUnderThePoint) {
  DrawSegment(chart_->Window().nShowEnd - 40, chart_->Window().nShowEnd - 10);
  ASSERT_EQ(1u, m().shapes().size());
  CDrawBase* line = m().shapes()[0].get();
  // A right click on the line selects it for the menu.
  const POINT mid{
      (At(chart_->Window().nShowEnd - 40).x + At(chart_->Window().nShowEnd - 10).x) / 2,
      (At(chart_->Window().nShowEnd - 40).y + At(chart_->Window().nShowEnd - 10).y) / 2};
  Send(WM_MOUSEMOVE, mid);
  Send(WM_RBUTTONDOWN, mid);
  Send(WM_RBUTTONUP, mid);
  EXPECT_EQ(line, m().selected());
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
      DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});

  using Item = CKLineChartPanelUI::RightMenuItem;
  Item width;
  width.group = L"menu_set_width";
  width.name = L"menu_width3";
  EXPECT_TRUE(chart_->OnRightMenuItem(width));
  EXPECT_EQ(3, line->width());
  EXPECT_EQ(1, m().current_width()) << "the width of new shapes stays";

  // Colour, note text and delete-all are the tool bar's: posted to it.
  struct Posted {
    const wchar_t* group;
    UINT message;
  } posted[] = {{L"menu_set_color", kMsgDrawPickColor},
                {L"menu_edit_text", kMsgDrawEditText},
                {L"menu_delete_all", kMsgDrawDeleteAll}};
  for (const Posted& p : posted) {
    Item item;
    item.group = item.name = p.group;
    EXPECT_TRUE(chart_->OnRightMenuItem(item));
    MSG msg{};
    EXPECT_TRUE(::PeekMessageW(&msg, bar_.GetHWND(), p.message, p.message, PM_REMOVE))
        << static_cast<int>(p.message);
  }

  Item remove;
  remove.group = remove.name = L"menu_delete_obj";
  EXPECT_TRUE(chart_->OnRightMenuItem(remove));
  EXPECT_TRUE(m().shapes().empty());
  EXPECT_EQ(nullptr, m().selected());
}

TEST_F(KLineDrawingTest, ACompactChartHasNoDrawingToolsAndAnEndedChartLetsTheBarGo) {
  auto* compact = new CKLineChartPanelUI;
  host_->Add(compact);
  compact->SetCompact(true);
  compact->CBaseLine::m_bVisible = true;
  compact->SetPos({0, 0, 600, 300}, false);
  compact->SetPeriod(kPeriodDay);
  compact->SetActive(true);
  EXPECT_EQ(&m(), bar_.manager()) << "the compact chart took the bar";

  DrawSegment(chart_->Window().nShowEnd - 40, chart_->Window().nShowEnd - 10);
  ASSERT_TRUE(BarShown(bar_));
  compact->SetActive(false);
  EXPECT_TRUE(BarShown(bar_)) << "a chart that does not drive the bar hides it";

  host_.reset();
  EXPECT_EQ(nullptr, bar_.manager());
  EXPECT_TRUE(fs::exists(DrawFile(1, "600000", kPeriodDay))) << "saved at the end";
  host_ = std::make_unique<testing::HostWindow>();
}

}  // namespace
}  // namespace kline
