// The right-click menu window of a chart inside a real window: the items
// shown follow the chart's state, each carries its command tag, and the
// commands change the chart.
#include <gtest/gtest.h>

#include <string>

#include "app/charts/base_line.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

class FsMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::LoadSkinPackage());
    g_bShowCross = false;
    host_ = new testing::ChartHost;
    ASSERT_NE(nullptr, host_->Create(nullptr, _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 900, 560));
    DuiLib::CContainerUI* root = host_->root();
    ASSERT_NE(nullptr, root);
    chart_ = new CFSLineChartPanelUI;
    ASSERT_TRUE(root->Add(chart_));
    testing::FillChart(chart_, 900, 560, 1, false);
  }
  void TearDown() override {
    testing::CloseAllMenus();
    ::DestroyWindow(host_->GetHWND());  // the layout deletes the chart
    delete host_;
    g_bShowCross = false;
  }
  DuiLib::CMenuElementUI* Item(const wchar_t* text) { return testing::MenuItem(chart_, text); }
  DuiLib::CMenuUI* OpenMenuList() { return chart_->RightMenuList(); }
  void Click(DuiLib::CControlUI* item) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_ITEMCLICK;
    msg.pSender = item;
    EXPECT_TRUE(chart_->OnRightMenuNotify(&msg));
  }
  POINT InPrice() const { return {chart_->rcPrice.left + 50, chart_->rcPrice.top + 50}; }

  testing::RecordingServices services_;
  testing::ChartHost* host_ = nullptr;
  CFSLineChartPanelUI* chart_ = nullptr;  // owned by the host's layout
};

TEST_F(FsMenuTest, ItemsFollowTheChartAndTheirCommandsChangeIt) {
  const POINT p = InPrice();
  ASSERT_EQ(1, chart_->OnRButtonUp(p.x, p.y));
  ASSERT_NE(nullptr, chart_->RightMenuList());
  struct Row {
    const wchar_t* text;
    bool shown;
    int tag;
  } const rows[] = {
      {L"添加自选", false, 0},  // no watchlist groups here
      {L"删除自选", false, 1},  // in no watchlist
      {L"多日分时图", true, 2},    {L"显示十字线", true, 4},
      {L"隐藏十字线", false, 5},   {L"开启集合竞价", true, 6},
      {L"关闭集合竞价", false, 7}, {L"超级盘口", true, 8},
      {L"叠加", true, 9},          {L"删除叠加", true, 10},
      {L"分时重播", false, 11},  // no live-time bar
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    DuiLib::CMenuElementUI* item = Item(r.text);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(r.shown, item->IsVisible());
    EXPECT_EQ(static_cast<UINT_PTR>(r.tag), item->GetTag());
  }
  // Day-count sub-items carry the tag and their day count.
  DuiLib::CMenuElementUI* days = Item(L"多日分时图");
  ASSERT_NE(nullptr, days);
  auto subs = days->GetSubMenuElements();
  ASSERT_FALSE(subs.empty());
  DuiLib::CMenuElementUI* five = nullptr;
  for (auto* s : subs) {
    EXPECT_EQ(2u, s->GetTag());
    if (s->GetUserData() == L"5")
      five = s;
  }
  ASSERT_NE(nullptr, five);

  Click(Item(L"显示十字线"));
  EXPECT_TRUE(g_bShowCross);
  Click(Item(L"开启集合竞价"));
  EXPECT_TRUE(chart_->bShowAuction);
  Click(five);
  EXPECT_EQ(5, chart_->nDayNum);
  Click(Item(L"关闭集合竞价"));
  EXPECT_FALSE(chart_->bShowAuction);
  Click(Item(L"隐藏十字线"));
  EXPECT_FALSE(g_bShowCross);
  chart_->mapOverlays.insert({0, "000001"});
  chart_->bOverlay = true;
  Click(Item(L"删除叠加"));
  EXPECT_FALSE(chart_->bOverlay);
  EXPECT_TRUE(chart_->mapOverlays.empty());
}

TEST_F(FsMenuTest, OnlyAClickInThePriceAreaOpensAMenu) {
  EXPECT_EQ(0, chart_->OnRButtonUp(chart_->rcPrice.left - 5, chart_->rcPrice.top + 50));
  EXPECT_EQ(nullptr, chart_->RightMenuList());
  chart_->SetCompactMode(2);
  const POINT p = InPrice();
  EXPECT_EQ(0, chart_->OnRButtonUp(p.x, p.y));
  EXPECT_EQ(nullptr, chart_->RightMenuList());
}

TEST_F(FsMenuTest, AChartGoingAwayClosesItsMenu) {
  const POINT p = InPrice();
  ASSERT_EQ(1, chart_->OnRButtonUp(p.x, p.y));
  DuiLib::CMenuUI* list = chart_->RightMenuList();
  ASSERT_NE(nullptr, list);
  const HWND menu = list->GetManager()->GetPaintWindow();
  ASSERT_TRUE(::IsWindow(menu));
  DuiLib::CContainerUI* root = host_->root();
  root->SetDelayedDestroy(false);
  root->Remove(chart_);  // deletes the chart now
  chart_ = nullptr;
  EXPECT_FALSE(::IsWindow(menu));
}

}  // namespace
}  // namespace fsline
