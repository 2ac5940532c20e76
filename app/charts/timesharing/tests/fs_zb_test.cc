// The chart's indicator choice inside a real window: the host's option
// strip switches indicators on and off, the saved set is restored, several
// days drop the one-day money-flow indicators, and the volume menu behind
// zbButton.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/indicators/tests/support/kernel_folder.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/controls/option_controls.h"
#include "platform/duikit/duilib.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

class FsZbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::LoadSkinPackage());
    ZBMgr::GetInstance()->InitWithFolder(kernel_.path());
    g_bShowCross = false;
    host_ = new testing::ChartHost;
    ASSERT_NE(nullptr, host_->Create(nullptr, _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 900, 560));
    DuiLib::CContainerUI* root = host_->root();
    ASSERT_NE(nullptr, root);
    // The host's strip: the volume option first (the refresh leaves it),
    // then one option per indicator.
    strip_ = new DuiLib::CHorizontalLayoutUI;
    strip_->SetName(L"zbset");
    strip_->SetFixedHeight(20);
    ASSERT_TRUE(root->Add(strip_));
    for (const wchar_t* name : {L"成交量", L"MACD", L"KDJ", L"资金潜伏", L"主力控盘"}) {
      auto* option = new DuiLib::COptionSelectNoEventUI;
      option->SetName(name);
      option->SetText(name);
      strip_->Add(option);
    }
    chart_ = new CFSLineChartPanelUI;
    ASSERT_TRUE(root->Add(chart_));
    testing::FillChart(chart_, 900, 540, 1, false);
    ASSERT_NE(nullptr, chart_->pRegionMgr);
    if (chart_->pRegionMgr->region_count() == 0)
      chart_->pRegionMgr->NewRegion();  // the price pane
    chart_->BindZBOptions(strip_);
    // The layout shows the volume pane's option selected, as the chart
    // starts with the volume pane.
    Option(L"成交量")->Selected(chart_->bShowVolume, false);
  }
  void TearDown() override {
    testing::CloseAllMenus();
    ::DestroyWindow(host_->GetHWND());  // the layout deletes the chart and the strip
    delete host_;
  }
  DuiLib::COptionUI* Option(const wchar_t* name) {
    return static_cast<DuiLib::COptionUI*>(
        host_->pm().FindSubControlByName(strip_, name)->GetInterface(_T("Option")));
  }
  bool Shown(const wchar_t* name) { return chart_->pRegionMgr->FindRegionByZB(name) >= 0; }
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    chart_->GetZBNames(&names);
    return names;
  }
  static bool Has(const std::vector<std::wstring>& names, const wchar_t* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  zb_testing::KernelFolder kernel_;
  testing::RecordingServices services_;
  testing::ChartHost* host_ = nullptr;
  DuiLib::CContainerUI* strip_ = nullptr;  // owned by the host's layout
  CFSLineChartPanelUI* chart_ = nullptr;   // owned by the host's layout
};

TEST_F(FsZbTest, StripOptionsSwitchIndicatorsAndTheSetIsRestored) {
  Option(L"MACD")->Selected(true, true);
  EXPECT_TRUE(Shown(L"MACD"));
  Option(L"KDJ")->Selected(true, true);
  EXPECT_TRUE(Shown(L"KDJ"));
  EXPECT_TRUE(Option(L"MACD")->IsSelected());  // the refresh keeps what the panes show
  std::vector<std::wstring> saved = Names();
  EXPECT_TRUE(Has(saved, L"MACD"));
  EXPECT_TRUE(Has(saved, L"KDJ"));
  EXPECT_TRUE(Has(saved, L"成交量"));

  Option(L"MACD")->Selected(false, true);
  EXPECT_FALSE(Shown(L"MACD"));
  Option(L"成交量")->Selected(false, true);
  EXPECT_FALSE(chart_->bShowVolume);
  Option(L"成交量")->Selected(true, true);
  EXPECT_TRUE(chart_->bShowVolume);

  // Closing a pane deselects its option.
  const int kdj = chart_->pRegionMgr->FindRegionByZB(L"KDJ");
  ASSERT_GE(kdj, 0);
  EXPECT_TRUE(chart_->RemovePane(kdj));
  EXPECT_FALSE(Option(L"KDJ")->IsSelected());

  // A set without "成交量" hides the volume pane.
  chart_->SelectZBOptions({L"MACD"});
  EXPECT_TRUE(Shown(L"MACD"));
  EXPECT_FALSE(chart_->bShowVolume);
  EXPECT_FALSE(Option(L"成交量")->IsSelected());
  EXPECT_FALSE(Has(Names(), L"成交量"));
}

TEST_F(FsZbTest, SeveralDaysDropTheMoneyFlowIndicatorsAndOneDayOffersThemAgain) {
  Option(L"资金潜伏")->Selected(true, true);
  ASSERT_TRUE(Shown(L"资金潜伏"));
  chart_->SwitchPeriod(101);
  EXPECT_FALSE(Shown(L"资金潜伏"));
  EXPECT_FALSE(Option(L"资金潜伏")->IsVisible());
  EXPECT_FALSE(Option(L"主力控盘")->IsVisible());
  EXPECT_FALSE(Option(L"资金潜伏")->IsSelected());
  chart_->SwitchPeriod(100);
  EXPECT_TRUE(Option(L"资金潜伏")->IsVisible());
  EXPECT_TRUE(Option(L"主力控盘")->IsVisible());  // a stock
  EXPECT_FALSE(Shown(L"资金潜伏"));               // not added again
}

TEST_F(FsZbTest, TheVolumeMenuListsItsItemsAndTogglesTheVolumePane) {
  struct Case {
    const char* name;
    bool index;
    int items;
  } const cases[] = {{"a stock", false, 3}, {"an index", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_->bIsIndex = c.index;
    chart_->OnButtonClick(0x180000);  // zbButton
    DuiLib::CMenuUI* list = chart_->VolumeMenuList();
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(c.items, list->GetCount());
    EXPECT_EQ(L"VOL", list->GetItemAt(0)->GetText());
    EXPECT_EQ(L"潜伏", list->GetItemAt(1)->GetText());
    testing::CloseAllMenus();
  }
  chart_->bIsIndex = false;
  const bool before = chart_->bShowVolume;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(chart_->ShowVolumeZBMenu());
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_ITEMCLICK;
    msg.pSender = chart_->VolumeMenuList()->GetItemAt(0);
    EXPECT_TRUE(chart_->OnVolumeZBMenuItem(&msg));
    EXPECT_EQ(i == 0 ? !before : before, chart_->bShowVolume);
    EXPECT_EQ(0, chart_->nVolumeMenuIndex);
    testing::CloseAllMenus();
  }
}

// A pane's menu offers what no other pane shows, marks its own indicator,
// replaces it, and "不显示" removes a pane but only empties the price pane.
TEST_F(FsZbTest, PaneMenusReplaceOrClearThePanesIndicator) {
  Option(L"MACD")->Selected(true, true);
  Option(L"KDJ")->Selected(true, true);
  const int macd = chart_->pRegionMgr->FindRegionByZB(L"MACD");
  ASSERT_GT(macd, 0);
  chart_->OnButtonClick(macd);  // the pane's menu button
  DuiLib::CMenuUI* list = chart_->PaneMenuList();
  ASSERT_NE(nullptr, list);
  DuiLib::CControlUI* rsi = nullptr;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    const std::wstring text = item->GetText().GetData();
    SCOPED_TRACE(text);
    EXPECT_EQ(static_cast<UINT_PTR>(macd), item->GetTag());
    EXPECT_EQ(text != L"KDJ", item->IsVisible());  // KDJ has a pane of its own
    if (text == L"MACD") {
      EXPECT_EQ(i, list->GetCurSel());
    }
    if (text == L"RSI")
      rsi = item;
  }
  ASSERT_NE(nullptr, rsi);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  msg.pSender = rsi;
  EXPECT_FALSE(chart_->OnPaneZBMenuItem(&msg));  // false: the menu closes
  EXPECT_EQ(macd, chart_->pRegionMgr->FindRegionByZB(L"RSI"));
  EXPECT_FALSE(Shown(L"MACD"));
  EXPECT_FALSE(Option(L"MACD")->IsSelected());
  testing::CloseAllMenus();

  ASSERT_TRUE(chart_->ToggleZB(L"主力控盘"));  // drawn on the price pane
  ASSERT_EQ(L"主力控盘", chart_->pRegionMgr->GetRegionZBNames(0));
  struct Case {
    const char* name;
    int pane;
    int panes_after;  // change in the pane count
  } const cases[] = {{"a sub-pane goes", macd, -1}, {"the price pane stays", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = chart_->pRegionMgr->region_count();
    ASSERT_TRUE(chart_->ShowPaneZBMenu(c.pane));
    DuiLib::CMenuUI* menu = chart_->PaneMenuList();
    ASSERT_NE(nullptr, menu);
    DuiLib::CControlUI* none = nullptr;
    for (int i = 0; i < menu->GetCount(); ++i)
      if (menu->GetItemAt(i)->GetText() == L"不显示")
        none = menu->GetItemAt(i);
    ASSERT_NE(nullptr, none);
    msg.pSender = none;
    chart_->OnPaneZBMenuItem(&msg);
    EXPECT_EQ(before + c.panes_after, chart_->pRegionMgr->region_count());
    if (c.pane == 0) {
      EXPECT_TRUE(chart_->pRegionMgr->GetRegionZBNames(0).empty());
    }
    testing::CloseAllMenus();
  }
  EXPECT_FALSE(Shown(L"RSI"));
}

}  // namespace
}  // namespace fsline
