// The right-click menu window of a chart inside a real window: the items
// shown follow the chart's state, each carries its command tag, and the
// commands change the chart.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/recording_dc.h"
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

// The day-count sub-menu marks the current count, also after a change.
TEST_F(FsMenuTest, TheDayCountSubMenuMarksTheCurrentCount) {
  for (int days : {1, 5}) {
    SCOPED_TRACE(days);
    chart_->SetDayNum(days, false);
    const POINT p = InPrice();
    ASSERT_EQ(1, chart_->OnRButtonUp(p.x, p.y));
    DuiLib::CMenuElementUI* item = Item(L"多日分时图");
    ASSERT_NE(nullptr, item);
    int marked = 0;
    for (DuiLib::CMenuElementUI* sub : item->GetSubMenuElements()) {
      const bool current = sub->GetUserData() == std::to_wstring(days).c_str();
      EXPECT_EQ(current, sub->GetChecked()) << sub->GetText().GetData();
      marked += sub->GetChecked() ? 1 : 0;
    }
    EXPECT_EQ(1, marked);
    testing::CloseAllMenus();
  }
}

// The watchlist items by membership and group count: where the security
// goes when added, and that removing it asks the centre.
TEST_F(FsMenuTest, WatchlistItemsFollowTheCentreAndAddToTheChosenGroup) {
  using Group = IFsLineServices::WatchGroup;
  struct Case {
    const char* name;
    bool watched;
    std::vector<Group> groups;
    bool add_shown;
    bool del_shown;
    UINT_PTR add_tag;
    size_t subs;
    int chosen_group;  // the group a click adds to; -1 none
  } const cases[] = {
      {"no group", false, {}, false, false, 0, 0, -1},
      {"one group", false, {{7, L"默认"}}, true, false, 0, 0, 7},
      {"three groups",
       false,
       {{0, L"默认"}, {3, L"银行"}, {9, L"券商"}},
       true,
       false,
       static_cast<UINT_PTR>(-1),
       3,
       3},
      {"already watched", true, {{0, L"默认"}}, false, true, 0, 0, -1},
  };
  const std::wstring code = chart_->strCode;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services_.watched.clear();
    if (c.watched)
      services_.watched.insert({chart_->nMarket, code});
    services_.groups = c.groups;
    services_.requests.clear();
    const POINT p = InPrice();
    ASSERT_EQ(1, chart_->OnRButtonUp(p.x, p.y));
    DuiLib::CMenuElementUI* add = Item(L"添加自选");
    DuiLib::CMenuElementUI* del = Item(L"删除自选");
    ASSERT_NE(nullptr, add);
    ASSERT_NE(nullptr, del);
    EXPECT_EQ(c.add_shown, add->IsVisible());
    EXPECT_EQ(c.del_shown, del->IsVisible());
    EXPECT_EQ(c.add_tag, add->GetTag());
    const auto subs = add->GetSubMenuElements();
    ASSERT_EQ(c.subs, subs.size());
    for (size_t i = 0; i < subs.size(); ++i) {
      EXPECT_EQ(c.groups[i].name, subs[i]->GetText().GetData());
      EXPECT_EQ(std::to_wstring(c.groups[i].id), subs[i]->GetUserData().GetData());
      EXPECT_EQ(0u, subs[i]->GetTag());
    }
    if (c.chosen_group >= 0) {
      Click(subs.empty() ? add : subs[1]);
      ASSERT_EQ(1, services_.Count("zxg+"));
      EXPECT_EQ(c.chosen_group, services_.requests.back().id);
      EXPECT_EQ(chart_->strCodeA, services_.requests.back().code);
    }
    if (c.del_shown) {
      Click(del);
      EXPECT_EQ(1, services_.Count("zxg-"));
      EXPECT_TRUE(services_.watched.empty());
    }
    if (c.add_tag == static_cast<UINT_PTR>(-1)) {
      Click(add);  // the parent only opens its groups
      EXPECT_EQ(1, services_.Count("zxg+"));
    }
    testing::CloseAllMenus();
  }
}

// "叠加" reaches the chart as its own notification, which opens the stock
// picker: a pick is overlaid and asked for, a cancel changes nothing, and a
// fifth overlay is refused with the warning box.
TEST_F(FsMenuTest, TheOverlayItemOpensThePickerAndOverlaysTheChoice) {
  auto choose_overlay = [&] {
    const POINT p = InPrice();
    ASSERT_EQ(1, chart_->OnRButtonUp(p.x, p.y));
    Click(Item(L"叠加"));
    testing::CloseAllMenus();
    host_->pm().ProcessAsyncNotify();
  };
  choose_overlay();  // cancelled
  EXPECT_EQ(1, services_.Count("pick"));
  EXPECT_EQ(1, services_.requests.back().id);  // the chart handed its picker
  EXPECT_FALSE(chart_->bOverlay);

  const std::pair<int16_t, std::string> picks[] = {
      {0, "000001"}, {1, "000001"}, {0, "399001"}, {0, "000002"}, {0, "000003"}};
  for (const auto& pick : picks) {
    services_.pick = pick;
    choose_overlay();
  }
  EXPECT_EQ(6, services_.Count("pick"));
  EXPECT_TRUE(chart_->bOverlay);
  EXPECT_EQ(4u, chart_->mapOverlays.size());
  EXPECT_FALSE(chart_->mapOverlays.count({0, "000003"}));
  EXPECT_TRUE(chart_->mapOverlays.count({1, "000001"}));
  ASSERT_EQ(1u, services_.warnings.size());
  EXPECT_EQ(L"叠加个数超过4个，请先删除", services_.warnings[0]);
  int overlay_requests = 0;
  for (const auto& r : services_.requests)
    if (r.kind == "min" && r.code != chart_->strCodeA)
      ++overlay_requests;
  EXPECT_EQ(4, overlay_requests);
}

// A confined cursor is set free by a left button up, and by the mouse
// leaving once it was outside the price area; inside it stays confined.
TEST_F(FsMenuTest, ButtonUpAndLeavingReleaseTheConfinedCursor) {
  struct Case {
    const char* name;
    UINT msg;
    bool mouse_in_price;
    bool released;
  } const cases[] = {
      {"left button up", WM_LBUTTONUP, true, true},
      {"leave from outside", WM_MOUSELEAVE, false, true},
      {"leave from the price area", WM_MOUSELEAVE, true, false},
  };
  const RECT confined{10, 10, 60, 60};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(::ClipCursor(&confined));
    const POINT in = InPrice();
    chart_->ptMouse = c.mouse_in_price ? in : POINT{chart_->rcPrice.left - 3, in.y};
    chart_->MessageHandler(c.msg, 0, MAKELPARAM(chart_->ptMouse.x, chart_->ptMouse.y));
    RECT now{};
    ASSERT_TRUE(::GetClipCursor(&now));
    const bool same = now.left == confined.left && now.top == confined.top &&
                      now.right == confined.right && now.bottom == confined.bottom;
    EXPECT_EQ(c.released, !same);
    ::ClipCursor(nullptr);
  }
}

// The mouse's crosshair labels (the time box on the date axis, the price
// and change boxes beside the price area) go once the pointer has left the
// chart: in one step, or through the chart's menu, whose command changes
// what the chart shows. A leave onto a window over the price area keeps
// them; the next move over the chart brings them back.
TEST_F(FsMenuTest, TheMouseLabelsGoWhenThePointerLeavesOrAMenuCommandRuns) {
  const int row_top = chart_->rcControl.bottom - CFSLineChartPanelUI::kAxisHeight;
  const std::wregex time_box(L"\\d\\d-\\d\\d \\d\\d:\\d\\d");
  // Whether the chart shows the mouse's time box at |x|: its fill in the
  // painted image beside the text, and the text the cursor layer draws.
  auto time_box_at = [&](int x) {
    HDC image = gfx::CreateRecordingDc(900, 560);
    chart_->PaintChart(image);
    const COLORREF fill = ::GetPixel(image, x - 40, row_top + 2);
    ::DeleteDC(image);
    HDC dc = gfx::CreateRecordingDc(900, 560);
    chart_->DrawCursor(dc);
    bool text = false;
    for (const gfx::DcOp& op : gfx::TakeRecordedOps(dc))
      text = text || (op.kind == gfx::DcOp::kText && std::regex_match(op.text, time_box));
    ::DeleteDC(dc);
    EXPECT_EQ(text, fill == RGB(0x29, 0x3e, 0x63))
        << "text and image disagree at x " << x << ": fill " << std::hex << fill;
    return text;
  };
  const POINT in = InPrice();
  const POINT below{in.x, chart_->rcControl.bottom + 20};
  struct Case {
    const char* name;
    bool menu;    // 5日分时 from the menu opened at the point
    POINT leave;  // where the pointer is at the leave (without the menu)
    bool kept;
  } const cases[] = {
      {"leaving below the chart in one step", false, below, false},
      {"leaving onto a window over the price area", false, in, true},
      {"5日分时 from the chart's menu", true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_->SetDayNum(1, false);
    chart_->MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(in.x, in.y));
    const int x = chart_->ptMouse.x;
    ASSERT_TRUE(time_box_at(x));
    if (c.menu) {
      ASSERT_EQ(1, chart_->OnRButtonUp(in.x, in.y));
      DuiLib::CMenuElementUI* five = nullptr;
      if (DuiLib::CMenuElementUI* days = Item(L"多日分时图"))
        for (DuiLib::CMenuElementUI* sub : days->GetSubMenuElements())
          if (sub->GetUserData() == L"5")
            five = sub;
      ASSERT_NE(nullptr, five);
      Click(five);
      ASSERT_EQ(5, chart_->nDayNum);
      testing::CloseAllMenus();
    } else {
      chart_->MessageHandler(WM_MOUSELEAVE, 0, MAKELPARAM(c.leave.x, c.leave.y));
    }
    EXPECT_EQ(c.kept, time_box_at(x));
    EXPECT_EQ(c.kept, chart_->ptMouse.x != INT_MAX);
    // Back over the chart (of one day: the test's five days have no data),
    // the labels follow the mouse again.
    chart_->SetDayNum(1, false);
    chart_->MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(in.x + 7, in.y));
    EXPECT_TRUE(time_box_at(chart_->ptMouse.x));
    chart_->MessageHandler(WM_MOUSELEAVE, 0, MAKELPARAM(below.x, below.y));
  }
}

// The owning K-line chart as the menu and the day count reach it.
class RecordingOwner : public IFsOwnerKLine {
 public:
  void SetOwnerPeriod(int period) override { periods.push_back(period); }
  std::vector<int> periods;
};

TEST_F(FsMenuTest, TheAnalysisPeriodItemsSwitchTheOwnersPeriod) {
  const POINT p = InPrice();
  ASSERT_EQ(1, chart_->OnRButtonUp(p.x, p.y));
  DuiLib::CMenuElementUI* period = Item(L"分析周期");
  ASSERT_NE(nullptr, period);
  EXPECT_TRUE(period->IsVisible());
  EXPECT_EQ(3u, period->GetTag());
  auto sub = [&](const wchar_t* text) -> DuiLib::CMenuElementUI* {
    for (auto* s : period->GetSubMenuElements()) {
      EXPECT_EQ(3u, s->GetTag());
      if (s->GetText() == text)
        return s;
    }
    return nullptr;
  };
  ASSERT_NE(nullptr, sub(L"周线"));
  // Without an owner no item switches anything.
  Click(sub(L"周线"));
  RecordingOwner owner;
  chart_->pOwnerKLine = &owner;
  struct Row {
    const wchar_t* userdata;  // null: the item as the layout gives it
    const wchar_t* text;
    bool switches;
    int period;
  } const rows[] = {
      {nullptr, L"周线", true, 7},  {nullptr, L"日线", true, 0}, {nullptr, L"年线", true, 10},
      {L"101", L"日线", true, 101}, {L"6", L"日线", true, 6},    {L"11", L"日线", false, 0},
      {L"-1", L"日线", false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    DuiLib::CMenuElementUI* item = sub(r.text);
    ASSERT_NE(nullptr, item);
    const DuiLib::CDuiString kept = item->GetUserData();
    if (r.userdata != nullptr)
      item->SetUserData(r.userdata);
    owner.periods.clear();
    Click(item);
    item->SetUserData(kept.GetData());
    EXPECT_EQ(r.switches ? std::vector<int>{r.period} : std::vector<int>{}, owner.periods);
  }
  // The parent item carries the tag but names no period.
  owner.periods.clear();
  Click(period);
  EXPECT_TRUE(owner.periods.empty());
  chart_->pOwnerKLine = nullptr;
}

TEST_F(FsMenuTest, TheDayCountOfAnOwnedChartSwitchesTheOwnersPeriod) {
  RecordingOwner owner;
  chart_->pOwnerKLine = &owner;
  struct Row {
    int period, from, to;
    std::vector<int> asked;
  } const rows[] = {
      {100, 1, 5, {101}},
      {101, 5, 1, {100}},
      {101, 5, 3, {}},
      {100, 1, 1, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.period * 100 + r.to);
    chart_->nPeriod = r.period;
    chart_->nDayNum = r.from;
    owner.periods.clear();
    chart_->SetDayNum(r.to, false);
    EXPECT_EQ(r.asked, owner.periods);
    EXPECT_EQ(r.to, chart_->nDayNum);
  }
  chart_->pOwnerKLine = nullptr;
}

}  // namespace
}  // namespace fsline
