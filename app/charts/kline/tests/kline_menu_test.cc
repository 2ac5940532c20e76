// The K-line chart's menus and shortcuts inside a real window: which items
// the right-click menu keeps for the chart's state, the marks of the
// current choices, what each item does, the watchlist items, and the
// shortcuts that say whether they acted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_menu.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/zxg/tests/zxg_test_util.h"
#include "platform/gfx/recording_dc.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

using testing::MakeDays;
using testing::RecordingServices;
using testing::ShowChart;

class RecordingWatchlist : public IKLineWatchlist {
 public:
  int IsInZxg(int16_t, const std::wstring&, int) override { return in ? 1 : 0; }
  bool AddToZxg(int16_t, const std::wstring& code, int group, int flag) override {
    calls.push_back(L"add " + code + L" " + std::to_wstring(group) + L" " + std::to_wstring(flag));
    return true;
  }
  bool DelFromZxg(int16_t, const std::wstring& code, int group) override {
    calls.push_back(L"del " + code + L" " + std::to_wstring(group));
    return true;
  }
  std::vector<WatchGroup> Groups() override { return groups; }
  bool in = false;
  std::vector<WatchGroup> groups;
  std::vector<std::wstring> calls;
};

class KLineMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fsline::testing::LoadSkinPackage());
    g_bShowCross = false;
    host_ = std::make_unique<testing::HostWindow>();
    chart_ = new CKLineChartPanelUI;
    host_->Add(chart_);
    chart_->SetWatchlist(&watchlist_);
  }
  void TearDown() override {
    host_.reset();
    g_bShowCross = false;
  }
  void Show(int period, int16_t market, const std::wstring& code) {
    services_.requests.clear();
    ShowChart(chart_, period, market, code);
    if (const auto* k = services_.Last("kline"))
      services_.EmitKLine(*k, MakeDays(20261217, 300, 10, 1));
  }
  // Opens the menu with the mouse on the newest bar's middle.
  DuiLib::CMenuUI* Open() {
    // One paint sets the panes' scales that map the mouse to prices.
    HDC dc = gfx::CreateRecordingDc(1200, 600);
    chart_->PaintChart(dc);
    DeleteDC(dc);
    const int index = chart_->Window().nShowEnd;
    const KLineBar* bar = chart_->Data().Series().GetShowItem(index);
    chart_->Input().pointer().mouse = {
        chart_->IndexToCenterX(index),
        bar ? chart_->ValueToYInPane((bar->high + bar->low) / 2, 0) : 100};
    chart_->ShowRightMenu();
    return chart_->OpenRightMenuList();
  }
  static DuiLib::CMenuElementUI* Item(DuiLib::CMenuUI* list, const wchar_t* name) {
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* e =
          static_cast<DuiLib::CMenuElementUI*>(list->GetItemAt(i)->GetInterface(_T("MenuElement")));
      if (e != nullptr && e->GetName() == name)
        return e;
    }
    return nullptr;
  }

  RecordingServices services_;
  RecordingWatchlist watchlist_;
  std::unique_ptr<testing::HostWindow> host_;
  CKLineChartPanelUI* chart_ = nullptr;
};

TEST_F(KLineMenuTest, RightMenuItemsFollowTheChartState) {
  struct Case {
    const char* what;
    int period;
    int16_t market;
    const wchar_t* code;
    bool in_watchlist, cross;
    std::vector<const wchar_t*> present, absent;
  } cases[] = {
      {"day, not in the watchlist",
       kPeriodDay,
       1,
       L"600000",
       false,
       false,
       {L"menu_add", L"menu_cycle", L"menu_qx", L"menu_showcross", L"menu_overlay",
        L"menu_his_timeline", L"menu_tools"},
       {L"menu_delete", L"menu_hidecross", L"menu_set_color", L"menu_set_width", L"menu_edit_text",
        L"menu_delete_obj"}},
      {"in the watchlist, crosshair on",
       kPeriodDay,
       1,
       L"600000",
       true,
       true,
       {L"menu_delete", L"menu_hidecross"},
       {L"menu_add", L"menu_showcross"}},
      {"week",
       kPeriodWeek,
       1,
       L"600000",
       false,
       false,
       {L"menu_cycle"},
       {L"menu_his_timeline", L"menu_overlay"}},
      {"an index", kPeriodDay, 1, L"000001", false, false, {L"menu_cycle"}, {L"menu_qx"}},
  };
  for (const Case& c : cases) {
    watchlist_.in = c.in_watchlist;
    g_bShowCross = c.cross;
    Show(c.period, c.market, c.code);
    DuiLib::CMenuUI* list = Open();
    ASSERT_NE(nullptr, list) << c.what;
    for (const wchar_t* name : c.present)
      EXPECT_NE(nullptr, Item(list, name)) << c.what << ": " << sysapi::WideToUtf8(name);
    for (const wchar_t* name : c.absent)
      EXPECT_EQ(nullptr, Item(list, name)) << c.what << ": " << sysapi::WideToUtf8(name);
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
  }
}

TEST_F(KLineMenuTest, WatchlistGroupsAndTheirIds) {
  Show(kPeriodDay, 1, L"600000");
  // One group: a plain item that adds to that group's id (the layout's tag
  // is no group).
  watchlist_.groups = {{L"我的自选", 7, 0}};
  DuiLib::CMenuElementUI* add = Item(Open(), L"menu_add");
  ASSERT_NE(nullptr, add);
  EXPECT_FALSE(add->HasSubMenu());
  EXPECT_EQ(7u, add->GetTag());
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_ITEMCLICK;
  click.pSender = add;
  static_cast<CMenuKLineRight*>(chart_->Controls().m_pRightMenu)->OnItemNotify(&click);
  ASSERT_EQ(1u, watchlist_.calls.size());
  EXPECT_EQ(L"add 600000 7 1", watchlist_.calls[0]);
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
      DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});

  // Several: the default group first as "默认", then the user's groups.
  watchlist_.groups = {{L"A", 3, 1}, {L"自选", 1, 0}, {L"B", 4, 1}, {L"other", 9, 2}};
  add = Item(Open(), L"menu_add");
  ASSERT_NE(nullptr, add);
  const auto subs = add->GetSubMenuElements();
  ASSERT_EQ(3u, subs.size());
  EXPECT_EQ(std::wstring(L"默认"), subs[0]->GetText().GetData());
  EXPECT_EQ(1u, subs[0]->GetTag());
  EXPECT_EQ(4u, subs[2]->GetTag());
  click.pSender = subs[2];
  static_cast<CMenuKLineRight*>(chart_->Controls().m_pRightMenu)->OnItemNotify(&click);
  EXPECT_EQ(L"add 600000 4 1", watchlist_.calls.back());
}

TEST_F(KLineMenuTest, SubMenusMarkTheCurrentChoices) {
  Show(kPeriodWeek, 1, L"600000");
  chart_->SetQXType(kQXBack);
  DuiLib::CMenuUI* list = Open();
  auto checked = [&](const wchar_t* name) {
    int at = -1;
    const auto subs = Item(list, name)->GetSubMenuElements();
    for (size_t i = 0; i < subs.size(); ++i)
      if (subs[i]->GetChecked())
        at = static_cast<int>(i);
    return at;
  };
  EXPECT_EQ(8, checked(L"menu_cycle"));    // week
  EXPECT_EQ(2, checked(L"menu_qx"));       // back-adjusted
  EXPECT_EQ(2, checked(L"menu_showgap"));  // gap mode 0: the last item
}

TEST_F(KLineMenuTest, RightMenuCommands) {
  Show(kPeriodDay, 1, L"600000");
  using Item = CKLineChartPanelUI::RightMenuItem;
  struct Case {
    const wchar_t* group;
    const wchar_t* name;
    bool in_watchlist;
    bool handled;
  } cases[] = {
      {L"menu_add", L"menu_add", true, false},         // already in a group
      {L"menu_delete", L"menu_delete", false, false},  // in none
      {L"menu_delete", L"menu_delete", true, true},
      {L"menu_qx", L"kline_qx_none", false, true},
      {L"menu_showgap", L"menu_gap_2", false, true},
      {L"menu_showcross", L"menu_showcross", false, true},
      {L"menu_cycle", L"kline_cycle_week", false, true},
      {L"menu_unknown", L"x", false, false},
  };
  for (const Case& c : cases) {
    watchlist_.in = c.in_watchlist;
    Item item;
    item.group = c.group;
    item.name = c.name;
    EXPECT_EQ(c.handled, chart_->OnRightMenuItem(item)) << sysapi::WideToUtf8(c.group);
  }
  EXPECT_EQ(kQXNone, chart_->Data().Series().m_nQXType);
  EXPECT_EQ(2, chart_->m_nGapMode);
  EXPECT_TRUE(g_bShowCross);
  EXPECT_EQ(kPeriodWeek, chart_->Data().Series().m_nPeriod);
  ASSERT_EQ(1u, watchlist_.calls.size());
  EXPECT_EQ(L"del 600000 -1", watchlist_.calls[0]);
}

TEST_F(KLineMenuTest, PeriodMenuMarksAndSwitches) {
  Show(kPeriodMonth, 1, L"600000");
  chart_->ShowPeriodMenu();
  DuiLib::CMenuUI* list = chart_->OpenPeriodMenuList();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(PeriodMenuIndex(kPeriodMonth, false), list->GetCurSel());
  DuiLib::TNotifyUI click;
  click.sType = DUI_MSGTYPE_ITEMCLICK;
  click.pSender = Item(list, L"kline_cycle_5min");
  EXPECT_TRUE(chart_->OnPeriodMenuItem(&click));
  EXPECT_EQ(kPeriod5Min, chart_->Data().Series().m_nPeriod);
  click.pSender = list;  // not a period
  EXPECT_FALSE(chart_->OnPeriodMenuItem(&click));
  EXPECT_EQ(-1, PeriodMenuIndex(kPeriodMoreTLine, false));
  EXPECT_EQ(1, PeriodMenuIndex(kPeriodMoreTLine, true));
}

TEST_F(KLineMenuTest, ShortcutsSayWhetherTheyActed) {
  Show(kPeriodDay, 1, L"600000");
  shortcut_rel::ShortCutKey key;
  // Without the focus nothing acts and the key is handed on.
  EXPECT_TRUE(chart_->OnShortCut(7, false, key));
  EXPECT_EQ(kPeriodDay, chart_->Data().Series().m_nPeriod);
  host_->pm().SetFocus(chart_);
  ASSERT_EQ(chart_, host_->pm().GetFocus());
  EXPECT_FALSE(chart_->OnShortCut(7, false, key));  // F5: day -> time-sharing
  EXPECT_EQ(kPeriodTLine, chart_->Data().Series().m_nPeriod);
  EXPECT_FALSE(chart_->OnShortCut(7, false, key));
  EXPECT_EQ(kPeriodDay, chart_->Data().Series().m_nPeriod);
  EXPECT_TRUE(chart_->OnShortCut(7, true, key));  // key up: nothing
  // Insert and Delete need the host's switch.
  EXPECT_TRUE(chart_->OnShortCut(11, true, key));
  EXPECT_TRUE(watchlist_.calls.empty());
  chart_->SetWatchlistKeys(true);
  EXPECT_FALSE(chart_->OnShortCut(11, true, key));
  EXPECT_TRUE(chart_->OnShortCut(12, true, key));  // in no group: nothing to delete
  watchlist_.in = true;
  EXPECT_TRUE(chart_->OnShortCut(11, true, key));  // already in: nothing to add
  EXPECT_FALSE(chart_->OnShortCut(12, true, key));
  ASSERT_EQ(2u, watchlist_.calls.size());
  EXPECT_EQ(L"add 600000 0 1", watchlist_.calls[0]);
  EXPECT_EQ(L"del 600000 0", watchlist_.calls[1]);
  EXPECT_TRUE(chart_->OnShortCut(99, false, key));
}

// The panel beside the chart: counts the chart's watchlist notices.
class CountingListener : public IChartInfoChangedInterface {
 public:
  void OnZxgChanged() override { ++changes; }
  int changes = 0;
};

// A chart's own watchlist is the centre: the menu offers the centre's
// groups, "menu_add" sends the add that lands once the user centre
// acknowledged it and the chart tells its panel; the next menu offers
// "menu_delete", which removes the stock the same way.
TEST_F(KLineMenuTest, TheChartsWatchlistIsTheCentre) {
  zxg_test::ProcessCenterEnv zxg;
  ASSERT_TRUE(zxg.signed_in);
  CountingListener panel;
  auto* chart = new CKLineChartPanelUI;
  host_->Add(chart);
  chart->SetPeriodListener(&panel);
  ShowChart(chart, kPeriodDay, 1, L"600000");
  using Item = CKLineChartPanelUI::RightMenuItem;
  Item add;
  add.group = L"menu_add";
  add.name = L"menu_add";
  add.tag = 0;
  EXPECT_TRUE(chart->OnRightMenuItem(add));
  EXPECT_EQ(1, panel.changes);
  ASSERT_EQ(1u, zxg.transport.Of("add").size());
  zxg.AcknowledgeAll();
  EXPECT_EQ(1, zxg.center()->IsInZxg(1, L"600000", 0));
  EXPECT_FALSE(chart->OnRightMenuItem(add));  // Already in a group.
  Item del;
  del.group = L"menu_delete";
  del.name = L"menu_delete";
  EXPECT_TRUE(chart->OnRightMenuItem(del));
  EXPECT_EQ(2, panel.changes);
  ASSERT_EQ(1u, zxg.transport.Of("delete").size());
  zxg.AcknowledgeAll();
  EXPECT_EQ(0, zxg.center()->IsInZxg(1, L"600000", -1));
  chart->SetPeriodListener(nullptr);
}

// The panel's listener reaches the embedded time-sharing chart too, whether
// it was set before that chart was made or after.
TEST_F(KLineMenuTest, TheListenerReachesTheEmbeddedTimeSharingChart) {
  CountingListener panel;
  auto* early = new CKLineChartPanelUI;
  early->SetChartInfoListener(&panel);
  ASSERT_EQ(nullptr, early->FsChart());
  host_->Add(early);
  ASSERT_NE(nullptr, early->FsChart());
  EXPECT_EQ(&panel, early->FsChart()->m_pPeriodListener);
  ASSERT_NE(nullptr, chart_->FsChart());
  chart_->SetPeriodListener(&panel);
  EXPECT_EQ(&panel, chart_->m_pPeriodListener);
  EXPECT_EQ(&panel, chart_->FsChart()->m_pPeriodListener);
  chart_->SetChartInfoListener(nullptr);
  EXPECT_EQ(nullptr, chart_->FsChart()->m_pPeriodListener);
  early->SetChartInfoListener(nullptr);
}

}  // namespace
}  // namespace kline
