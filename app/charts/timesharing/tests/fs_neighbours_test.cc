// The chart's neighbours in a real window: the main window's replay bar
// bound through the right-click menu (taking and giving back the minutes,
// prefixes, every way the replay ends), the call-auction tip that follows
// the mouse over the strip, the drawing layer over the price area, and the
// indicator explanation window of the help button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/charts/base_line.h"
#include "app/charts/fs_jhjj_tip.h"
#include "app/charts/indicators/tests/support/kernel_folder.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/charts/zb_set_wnd.h"
#include "app/controls/live_time_bar.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/recording_dc.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

// The bar with its buttons clickable from the test.
class Bar : public CLiveTimeBar {
 public:
  // Hands the click notification straight to the bar's Notify, without mouse input. A missing
  // button fails the test, but the ASSERT returns only from this method, so the caller runs on.
  void Click(const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_CLICK;
    msg.pSender = pm()->FindControl(name);
    ASSERT_NE(nullptr, msg.pSender);
    Notify(msg);
  }
};

// Sums the minutes over all stored days. During a replay the chart stores only the part shown so
// far, so this count tells how far the replay has got.
int Points(const CFSLineChartPanelUI& chart) {
  int n = 0;
  for (const auto& [day, points] : chart.mapDayPoints)
    n += static_cast<int>(points.size());
  return n;
}

// The chart's areas are relative to its own corner while mouse messages carry window coordinates,
// hence the added offset. The const_cast only allows GetPos to be called through the const
// reference.
LPARAM At(const CFSLineChartPanelUI& chart, int x, int y) {
  const RECT& pos = const_cast<CFSLineChartPanelUI&>(chart).GetPos();
  return MAKELPARAM(x + pos.left, y + pos.top);
}

class FsNeighboursTest : public ::testing::Test {
 protected:
  // The order matters: the bar needs the host's window handle as its parent, and it is registered
  // as the main bar before any chart is added or opens a menu.
  void SetUp() override {
    ASSERT_TRUE(testing::LoadSkinPackage());
    g_bShowCross = false;
    host_ = new testing::ChartHost;
    ASSERT_NE(nullptr, host_->Create(nullptr, _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 900, 560));
    bar_ = std::make_unique<Bar>();
    ASSERT_TRUE(bar_->Create(host_->GetHWND()));
    // Registers a plain pointer; bar_ keeps the ownership.
    CLiveTimeBar::SetMainBar(bar_.get());
    root_ = host_->root();
    ASSERT_NE(nullptr, root_);
    chart_ = AddChart();
  }
  // Menus go first, while their charts still exist, then the window with the charts, and the bar
  // object last, so that charts being deleted can still reach it.
  void TearDown() override {
    testing::CloseAllMenus();
    ::DestroyWindow(host_->GetHWND());  // the layout deletes the charts
    delete host_;
    bar_.reset();
    EXPECT_EQ(nullptr, CLiveTimeBar::MainBar());  // the bar unregisters itself
    // The tip is a single instance shared by all charts; destroying it keeps its visibility from
    // reaching the next test.
    CFsJhjjTip::DestroyInstance();
    g_bShowCross = false;
  }
  // Adds a further chart of one day with data and leaves the earlier ones in the layout. It uses
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  CFSLineChartPanelUI* AddChart() {
    auto* chart = new CFSLineChartPanelUI;
    EXPECT_TRUE(root_->Add(chart));
    testing::FillChart(chart, 900, 560, 1, false);
    return chart;
  }
  // Opens the chart's menu with a right click in its price area.
  void OpenMenu(CFSLineChartPanelUI* chart) {
    const POINT p{chart->rcPrice.left + 50, chart->rcPrice.top + 50};
    ASSERT_EQ(1, chart->OnRButtonUp(p.x, p.y));
    ASSERT_NE(nullptr, chart->RightMenuList());
  }
  DuiLib::CMenuElementUI* Item(CFSLineChartPanelUI* chart, const wchar_t* text) {
    return testing::MenuItem(chart, text);
  }
  // "分时重播" from the chart's menu: the bar shows with the first minute.
  void StartReplay(CFSLineChartPanelUI* chart) {
    OpenMenu(chart);
    DuiLib::CMenuElementUI* item = Item(chart, L"分时重播");
    ASSERT_NE(nullptr, item);
    ASSERT_TRUE(item->IsVisible());
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_ITEMCLICK;
    msg.pSender = item;
    chart->OnRightMenuNotify(&msg);
    // The item click was delivered by hand and not through the menu window, so closing the menus
    // is asked for here as well.
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
  }
  bool BarShown() const { return ::IsWindowVisible(bar_->GetHWND()) != FALSE; }

  testing::RecordingServices services_;
  testing::ChartHost* host_ = nullptr;
  std::unique_ptr<Bar> bar_;
  DuiLib::CContainerUI* root_ = nullptr;
  CFSLineChartPanelUI* chart_ = nullptr;  // owned by the host's layout
};

// ---- Replay ----

TEST_F(FsNeighboursTest, TheMenuAttachesTheBarAndShowingItReplaysFromTheFirstMinute) {
  // A copy of the values, since the replay changes the chart's own map.
  const auto before = chart_->mapDayPoints;
  const int all = Points(*chart_);
  ASSERT_GT(all, 100);
  // Set when the bar already exists, so the bar has to take over the host's DPI later than at its
  // creation.
  host_->pm().SetDPI(120);
  StartReplay(chart_);
  EXPECT_EQ(static_cast<IFsReplayChart*>(chart_), bar_->chart());
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(120, bar_->pm()->GetDPIObj()->GetDPI());
  EXPECT_TRUE(chart_->bReplay);
  EXPECT_EQ(1, Points(*chart_));
  // The bar knows the full number of minutes although the chart holds just one of them.
  EXPECT_EQ(all, bar_->total());
  // Live minutes are refused while replaying.
  testing::EmitMinutes(1, "600000", testing::MakeDay(10.0, 5), 10.0);
  EXPECT_EQ(1, Points(*chart_));

  bar_->Click(L"backward_btn");  // three steps of one minute on
  EXPECT_EQ(4, Points(*chart_));
  // Against its name, this button goes back in time, by the same three minutes: 4 - 3 = 1.
  bar_->Click(L"forward_btn");
  EXPECT_EQ(1, Points(*chart_));

  // A right button press gives every minute back, unchanged.
  chart_->MessageHandler(WM_RBUTTONDOWN, 0, At(*chart_, chart_->rcPrice.left + 10, 100));
  EXPECT_FALSE(BarShown());
  EXPECT_FALSE(chart_->bReplay);
  ASSERT_EQ(before.size(), chart_->mapDayPoints.size());
  for (const auto& [day, points] : before) {
    const auto& back = chart_->mapDayPoints.at(day);
    // Sizes are compared before the elements, so that back[i] below stays in range.
    ASSERT_EQ(points.size(), back.size());
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(points[i].nTime, back[i].nTime);
      EXPECT_DOUBLE_EQ(points[i].dPrice, back[i].dPrice);
      EXPECT_DOUBLE_EQ(points[i].dAvgPrice, back[i].dAvgPrice);
      EXPECT_EQ(points[i].llVolume, back[i].llVolume);
      EXPECT_DOUBLE_EQ(points[i].dAmount, back[i].dAmount);
    }
  }
}

// Each case starts a replay on a new chart, steps it to four minutes and ends it in its own way.
// Afterwards the bar must be hidden and hold no data, whichever way was taken.
TEST_F(FsNeighboursTest, EveryWayTheReplayEndsGivesTheMinutesBack) {
  struct Case {
    const char* name;
    std::function<void(CFSLineChartPanelUI*)> end;
    // False only for the change of security: no minutes were emitted for the new one, so the chart
    // ends up with 0 points.
    bool minutes_back;  // another security loads its own minutes instead
  } const cases[] = {
      {"right button down",
       [](CFSLineChartPanelUI* c) {
         c->MessageHandler(WM_RBUTTONDOWN, 0, At(*c, c->rcPrice.left + 10, 100));
       },
       true},
      {"chart deactivated", [](CFSLineChartPanelUI* c) { c->OnVisibleChanged(false); }, true},
      {"several days", [](CFSLineChartPanelUI* c) { c->SwitchPeriod(101); }, true},
      {"stop button", [this](CFSLineChartPanelUI*) { bar_->Click(L"stop_btn"); }, true},
      {"another security",
       [](CFSLineChartPanelUI* c) { c->SetStock(0, L"000001", INT_MAX, false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new chart for each case, because the endings leave it hidden, on another period or on
    // another security.
    CFSLineChartPanelUI* chart = AddChart();
    const int all = Points(*chart);
    StartReplay(chart);
    bar_->Click(L"backward_btn");
    // One minute at the start plus a step of three; the ending thus has a partial day to restore.
    ASSERT_EQ(4, Points(*chart));
    c.end(chart);
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(chart->bReplay);
    EXPECT_TRUE(bar_->data().empty());
    if (c.minutes_back)
      EXPECT_EQ(all, Points(*chart));
    else
      EXPECT_EQ(0, Points(*chart));
  }
}

TEST_F(FsNeighboursTest, AnotherChartTakingTheBarGivesTheFirstItsMinutes) {
  const int all = Points(*chart_);
  StartReplay(chart_);
  ASSERT_EQ(1, Points(*chart_));
  CFSLineChartPanelUI* second = AddChart();
  // Opening the menu is enough to move the bar to the second chart; its replay item has not been
  // clicked yet. The first chart must get its minutes back at this moment, as the bar no longer
  // refers to it afterwards.
  OpenMenu(second);
  EXPECT_EQ(static_cast<IFsReplayChart*>(second), bar_->chart());
  EXPECT_EQ(all, Points(*chart_));
  EXPECT_FALSE(chart_->bReplay);
  // A right click on the first chart no longer stops the second's replay.
  StartReplay(second);
  chart_->MessageHandler(WM_RBUTTONDOWN, 0, At(*chart_, chart_->rcPrice.left + 10, 100));
  EXPECT_TRUE(BarShown());
  EXPECT_TRUE(second->bReplay);
}

TEST_F(FsNeighboursTest, TheMenuWhileReplayingKeepsTheMinutes) {
  // The menu's own right-click path (no button press first, as the K-line
  // chart may call it) attaches the same chart again.
  const int all = Points(*chart_);
  StartReplay(chart_);
  // Attaching again has to end the running replay first. If the minutes were taken anew before
  // being given back, the bar would keep the single minute shown as if it were the whole day.
  OpenMenu(chart_);
  EXPECT_EQ(all, Points(*chart_));
  EXPECT_FALSE(chart_->bReplay);
  EXPECT_FALSE(BarShown());
}

TEST_F(FsNeighboursTest, ALayoutPassWhileReplayingShowsTheSamePrefix) {
  StartReplay(chart_);
  bar_->Click(L"backward_btn");
  bar_->Click(L"backward_btn");
  // The first minute and two steps of three: 1 + 3 + 3 = 7.
  ASSERT_EQ(7, Points(*chart_));
  const RECT pos = chart_->GetPos();
  // A smaller rectangle forces a new layout, which must neither restore the full day nor move the
  // replay on.
  chart_->SetPos({pos.left, pos.top, pos.right - 100, pos.bottom - 50});
  EXPECT_EQ(7, Points(*chart_));
  EXPECT_TRUE(chart_->bReplay);
  // The hidden bar leaves a layout alone.
  bar_->Click(L"close_btn");
  chart_->SetPos(pos);
  // Unlike the stop button, the close button only hides the bar: the chart still holds its seven
  // minutes.
  EXPECT_EQ(7, Points(*chart_));
}

TEST_F(FsNeighboursTest, AChartGoingAwayWhileReplayingLeavesTheBarEmpty) {
  StartReplay(chart_);
  // With delayed destruction the chart would outlive Remove for a while, and the checks below
  // would run before its destructor.
  root_->SetDelayedDestroy(false);
  root_->Remove(chart_);  // deletes the chart now
  chart_ = nullptr;
  // The bar refers to the chart by plain pointer, so a chart has to detach itself when it is
  // deleted.
  EXPECT_EQ(nullptr, bar_->chart());
  EXPECT_FALSE(BarShown());
  bar_->Click(L"start_btn");  // nothing to call (ASan)
  EXPECT_FALSE(bar_->playing());
}

// The replay item exists in the menu in every case and is merely hidden when not offered. Its
// visibility and the binding of the bar must agree: a chart that does not offer replay must not
// take the bar either.
TEST_F(FsNeighboursTest, ReplayIsOfferedOnlyToAOneDayFullChartWithABar) {
  struct Case {
    const char* name;
    int days;
    bool with_bar;
    bool offered;
  } const cases[] = {
      {"one day", 1, true, true},
      {"five days", 5, true, false},
      {"no bar", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* chart = new CFSLineChartPanelUI;
    ASSERT_TRUE(root_->Add(chart));
    testing::FillChart(chart, 900, 560, c.days, false);
    // Changed after the chart was filled, so the menu has to look the main bar up when it opens.
    CLiveTimeBar::SetMainBar(c.with_bar ? bar_.get() : nullptr);
    OpenMenu(chart);
    DuiLib::CMenuElementUI* item = Item(chart, L"分时重播");
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(c.offered, item->IsVisible());
    EXPECT_EQ(c.offered, bar_->chart() == static_cast<IFsReplayChart*>(chart));
    // Needed after the last case too: with no bar registered, the check in TearDown that the bar
    // unregisters itself would hold without proving anything.
    CLiveTimeBar::SetMainBar(bar_.get());
  }
}

TEST_F(FsNeighboursTest, TheReplayedPrefixIsWhatThePriceLinePaints) {
  // Bright pixels (the price and average lines) of the price area left and
  // right of |x|.
  auto bright = [this](int x_split, int* left, int* right) {
    // Every call paints into a new image, so no pixel of an earlier state is counted.
    HDC dc = gfx::CreateRecordingDc(900, 560);
    chart_->PaintChart(dc);
    *left = *right = 0;
    for (int x = chart_->rcPrice.left + 1; x < chart_->rcPrice.right - 1; ++x)
      for (int y = chart_->rcPrice.top + 1; y < chart_->rcPrice.bottom - 1; ++y) {
        // Red and green must both exceed 160, whatever the blue: white and yellow count, pure red
        // or pure green do not.
        const COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) > 0xa0 && GetGValue(c) > 0xa0)
          ++(x < x_split ? *left : *right);
      }
    DeleteDC(dc);
  };
  int left = 0, right = 0;
  // Three minutes beyond the 31 shown later, which leaves room for the width of the line's end.
  const int split = chart_->IndexToX(34);
  // The full day must have bright pixels on both sides first; otherwise the zero on the right
  // after the replay would mean nothing.
  bright(split, &left, &right);
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  StartReplay(chart_);
  for (int i = 0; i < 10; ++i)
    bar_->Click(L"backward_btn");  // 31 minutes shown
  // One minute at the start and ten steps of three: 1 + 10 × 3 = 31.
  ASSERT_EQ(31, Points(*chart_));
  bright(split, &left, &right);
  EXPECT_GT(left, 0);
  EXPECT_EQ(0, right);
}

// ---- The call-auction tip ----

TEST_F(FsNeighboursTest, TheAuctionTipFollowsTheMouseOverTheStripOnly) {
  // The flag is set directly, without the menu command, so the layout has to run again before
  // rcAuction can be used.
  chart_->bShowAuction = true;
  chart_->LayoutPanes();
  chart_->LayoutAreas();
  CFsJhjjTip* tip = CFsJhjjTip::GetInstance();
  ASSERT_NE(nullptr, tip);
  const int x = chart_->rcAuction.left + 20, y = chart_->rcAuction.top + 40;
  chart_->MessageHandler(WM_MOUSEMOVE, 0, At(*chart_, x, y));
  EXPECT_TRUE(tip->TipWndIsVisible());
  RECT rc{};
  ::GetWindowRect(tip->GetHWND(), &rc);
  // The tip's left edge is 5 pixels left of the pointer and its top is level with it. The point
  // goes from chart to client to screen coordinates, as GetWindowRect reports the latter.
  POINT expect{x + chart_->GetPos().left - 5, y + chart_->GetPos().top};
  ::ClientToScreen(host_->GetHWND(), &expect);
  EXPECT_EQ(expect.x, rc.left);
  EXPECT_EQ(expect.y, rc.top);

  // The steps build on each other, alternating between hidden and shown, so that every one has to
  // change the tip's state.
  struct Step {
    const char* name;
    UINT msg;
    int x, y;
    bool shown;
  } const steps[] = {
      {"into the price area", WM_MOUSEMOVE, chart_->rcPrice.left + 30, y, false},
      {"back over the strip", WM_MOUSEMOVE, x + 5, y + 5, true},
      {"leaving the chart", WM_MOUSELEAVE, x + 5, y + 5, false},
      {"over the strip again", WM_MOUSEMOVE, x + 8, y, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    chart_->MessageHandler(s.msg, 0, At(*chart_, s.x, s.y));
    EXPECT_EQ(s.shown, tip->TipWndIsVisible());
  }
  // The last step left the tip visible, so hiding the chart has something to take away.
  chart_->OnVisibleChanged(false);
  EXPECT_FALSE(tip->TipWndIsVisible());
}

TEST_F(FsNeighboursTest, NoStripOrACompactChartShowsNoTip) {
  CFsJhjjTip* tip = CFsJhjjTip::GetInstance();
  chart_->bShowAuction = false;
  chart_->LayoutAreas();
  // The pointer is near the left edge of the main area, but without the strip that must not bring
  // up the tip.
  chart_->MessageHandler(WM_MOUSEMOVE, 0, At(*chart_, chart_->rcMain.left + 20, 100));
  EXPECT_FALSE(tip->TipWndIsVisible());
  // Here the strip is switched on and the pointer is over it, so only the compact mode can keep
  // the tip away.
  chart_->SetCompactMode(1);
  chart_->bShowAuction = true;
  chart_->LayoutAreas();
  chart_->MessageHandler(WM_MOUSEMOVE, 0, At(*chart_, chart_->rcAuction.left + 20, 100));
  EXPECT_FALSE(tip->TipWndIsVisible());
}

// The tip is shared, so a chart must remember whether it was the one to show it. Otherwise a mouse
// passing over one chart would take away the tip of another.
TEST_F(FsNeighboursTest, AChartHidesOnlyTheTipItShowed) {
  CFsJhjjTip* tip = CFsJhjjTip::GetInstance();
  tip->Show();  // another chart's
  chart_->MessageHandler(WM_MOUSEMOVE, 0, At(*chart_, chart_->rcPrice.left + 30, 100));
  chart_->MessageHandler(WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(tip->TipWndIsVisible());
}

// ---- The drawing layer ----

TEST_F(FsNeighboursTest, TheDrawingLayerMapsThroughTheChartAndPaintsAboveTheAxis) {
  ASSERT_NE(nullptr, chart_->drawLayer);
  // The layer asks the chart, as its IRectMapData, to turn times and prices into pixels.
  EXPECT_EQ(static_cast<IRectMapData*>(chart_), chart_->drawLayer->host());
  // A level line at 10.00 from 09:45 to 14:00, in pure blue.
  CDrawBase* line = chart_->drawLayer->CreateShape(21);
  ASSERT_NE(nullptr, line);
  line->set_count(2);
  // Points hold minutes since midnight and a price, not pixels: 585 is 9 × 60 + 45 and 840 is 14 ×
  // 60.
  line->set_point(0, DrawPoint{585, 10.0});
  line->set_point(1, DrawPoint{840, 10.0});
  line->set_color(RGB(0, 0, 255));
  HDC dc = gfx::CreateRecordingDc(900, 560);
  chart_->PaintChart(dc);
  const int y = chart_->PriceToYValue(10.0);
  const int x0 = chart_->TimeToX(585), x1 = chart_->TimeToX(840);
  ASSERT_LT(x0, x1);
  // Counts columns, not pixels: each one between the ends counts once if blue appears within one
  // pixel of the expected row.
  int blue = 0;
  for (int x = x0 + 2; x < x1 - 2; ++x)
    for (int dy = -1; dy <= 1; ++dy)
      if (GetPixel(dc, x, y + dy) == RGB(0, 0, 255)) {
        ++blue;
        break;
      }
  EXPECT_GT(blue, (x1 - x0) * 9 / 10);
  // Nothing of it below the area above the time axis.
  int below = 0;
  // Every row down to the image's end is read, but only every second column.
  for (int yy = chart_->rcAboveAxis.bottom; yy < 560; ++yy)
    for (int x = 0; x < 900; x += 2)
      below += GetPixel(dc, x, yy) == RGB(0, 0, 255);
  EXPECT_EQ(0, below);
  DeleteDC(dc);
}

TEST_F(FsNeighboursTest, WithoutAToolBarTheDrawingLayerLeavesTheClicksToTheChart) {
  const int x = chart_->rcPrice.left + 100, y = chart_->rcPrice.top + 60;
  chart_->MessageHandler(WM_LBUTTONDOWN, 0, At(*chart_, x, y));
  chart_->MessageHandler(WM_MOUSEMOVE, 0, At(*chart_, x + 40, y + 10));
  chart_->MessageHandler(WM_LBUTTONUP, 0, At(*chart_, x + 40, y + 10));
  // A press, a move and a release would be the gesture for drawing; with no tool bar it must
  // create no shape and leave no drag pending.
  EXPECT_TRUE(chart_->drawLayer->shapes().empty());
  EXPECT_EQ(CDrawManager::kStateIdle, chart_->drawLayer->drag_state());
  // A double click toggles the crosshair flag, which shows that the clicks got past the drawing
  // layer to the chart. The second one switches it off again.
  chart_->MessageHandler(WM_LBUTTONDBLCLK, 0, At(*chart_, x + 40, y + 10));
  EXPECT_TRUE(g_bShowCross);
  chart_->MessageHandler(WM_LBUTTONDBLCLK, 0, At(*chart_, x + 40, y + 10));
  EXPECT_FALSE(g_bShowCross);
}

// ---- The indicator help button ----

// The calc kernel over a program folder with the shipped formulas.
class KernelFolder {
 public:
  // folder_ is a member and so already constructed when this body passes its path to the single
  // ZBMgr instance.
  KernelFolder() { ZBMgr::GetInstance()->InitWithFolder(folder_.path()); }

 private:
  zb_testing::KernelFolder folder_;
};

TEST_F(FsNeighboursTest, TheHelpButtonExplainsThePanesFirstIndicator) {
  // Set up before SetZB below, which needs the formulas to find MACD, and kept until the end of
  // the test.
  KernelFolder kernel;
  ASSERT_NE(nullptr, chart_->pRegionMgr);
  chart_->pRegionMgr->NewRegion();
  int macd = -1;
  // The return value reports success, and macd receives the index of the pane that took the
  // indicator.
  ASSERT_GE(chart_->pRegionMgr->SetZB(L"MACD", &macd), 0);
  ASSERT_GE(macd, 0);
  // Counted so that the loop cannot pass without having met a pane that has nothing to explain.
  int empty_panes = 0;
  for (int k = 0; k < chart_->pRegionMgr->region_count(); ++k) {
    if (!chart_->pRegionMgr->GetRegion(k)->moduls.empty())
      continue;
    ++empty_panes;
    EXPECT_FALSE(chart_->ShowIndicatorHelp(k)) << k;
  }
  EXPECT_GT(empty_panes, 0);
  EXPECT_FALSE(chart_->ShowIndicatorHelp(-1));
  // Indices on either side of the valid range are refused just like an empty pane.
  EXPECT_FALSE(chart_->ShowIndicatorHelp(99));
  // None of the refused calls may have created the window, so the one found below comes from the
  // button.
  EXPECT_EQ(nullptr, KLine_ZBSet::Current());
  // The command carries the pane index in its low 16 bits with a 1 above them: pane 2 gives 65538.
  // A negative index would overwrite the upper part, hence the check on macd above.
  chart_->OnButtonClick((1 << 16) | macd);
  KLine_ZBSet* window = KLine_ZBSet::Current();
  ASSERT_NE(nullptr, window);
  EXPECT_NE(std::wstring::npos, window->title().find(L"MACD")) << window->title();
  EXPECT_FALSE(window->content().empty());
  EXPECT_TRUE(::IsWindowVisible(window->GetHWND()));
  // Being owned by the host keeps the explanation above it in the window order.
  EXPECT_EQ(host_->GetHWND(), ::GetWindow(window->GetHWND(), GW_OWNER));
  // The window is a single instance that TearDown does not destroy, so it is removed here, before
  // the kernel folder goes out of scope.
  KLine_ZBSet::DestroyInstance();
}

}  // namespace
}  // namespace fsline
