#include "app/main/panel/main_panel.h"
#include "app/login/auth_object.h"
#include "platform/duikit/edit_ui.h"

#include <gtest/gtest.h>

#include "datacenter/data_center_signals.h"

#include "app/browser/hq_line_switch_frame.h"
#include "app/browser/market_stock_watching_frame.h"
#include "app/browser/pop_web_frame.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/picture_controls_ui.h"
#include "app/controls/tag_tab_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/login/proxy_and_server_manager.h"
#include "app/main/frame/skin_resources.h"
#include "app/main/frame/tests/test_util.h"
#include "app/main/panel/frame_command_services.h"
#include "app/main/panel/hs_list_page.h"
#include "app/main/panel/navigation_data.h"
#include "app/main/panel/web_rules.h"
#include "app/panels/detail/single_detail_tab_layout.h"
#include "app/panels/detail/super_handicap_panel.h"
#include "app/panels/market/market_zj_panels.h"
#include "app/panels/watchlist/market_mine_warning_frame.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "app/webapi/data_wapi.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/headless.h"

#include <algorithm>
#include <filesystem>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include "app/main/panel/status_bar_controller.h"
#include "base/app_loops.h"
#include "base/log_backend.h"
#include "base/logic_thread.h"
#include "base/message_loop.h"
#include "platform/webview/web_view.h"
#include "qnet/signed_in_user.h"

namespace mainpanel {
namespace {

// Every main panel asks the web-API client for the trade days as it starts,
// and with no server in these cases the request takes its three tries 300 ms
// apart on the client's two pool threads. The client lives for the whole
// program, so a case ends only when the pool is idle: no case's requests
// stay queued ahead of the next case's own, or answer into it.
class WebApiIdleAfterEachCase : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { DataWapi::GetInstance()->WaitIdle(); }
};
[[maybe_unused]] const bool kWebApiIdleAfterEachCase = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WebApiIdleAfterEachCase);
  return true;
}();

class WindowPump : public DuiLib::CNotifyPump {};

class MainPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    // The single-stock page opens stocks the market store lists.
    data_center::SetMarketStore(&store_);
    data_center::MarketCodesAnswer codes;
    codes.market = 1;
    codes.fullFlag = 1;
    data_center::KeySearchStockInfo stock;
    stock.code = "600519";
    stock.category = 2;
    codes.codes.push_back(stock);
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, codes);
    SetWebPageMaker(nullptr);
    SetServiceDomainsForTesting({L"svc.vska.test"});
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MainPanel(&pm_, nullptr);
    ASSERT_TRUE(panel_->Init(host_, &pump_));
    pm_.ProcessAsyncNotify();
  }
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->FindSubControl(name);
    ASSERT_NE(c, nullptr) << std::string(name, name + wcslen(name));
    DuiLib::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = c;
    panel_->OnClickMsg(msg);
    pm_.ProcessAsyncNotify();
  }
  void ItemClick(DuiLib::CControlUI* item) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"itemclick";
    msg.pSender = item;
    panel_->OnItemClick(msg);
  }
  std::vector<std::wstring> BarTexts() {
    std::vector<std::wstring> out;
    auto* bar = static_cast<DuiLib::CContainerUI*>(panel_->FindSubControl(L"global_page_tag"));
    for (int i = 0; i < bar->GetCount(); ++i)
      out.push_back(bar->GetItemAt(i)->GetText().str());
    return out;
  }

  void TearDown() override {
    data_center::ForgetMarketCodes(1);
    data_center::SetMarketStore(nullptr);
  }
  data_center::CPTDBMarketStore store_{data_center::CPTDBEngine::GetInstance()};
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;  // owned by pm_
  MainPanel* panel_ = nullptr;                 // owned by host_
};

// The status strip used to show a fixed "未连接" while connected.
TEST_F(MainPanelTest, StatusStripFollowsTheQuoteConnection) {
  struct Case {
    int32_t state;
    const wchar_t* text;
  };
  const Case kCases[] = {{data_center::structs::NET_STATE_CONNECTING, L"连接中"},
                         {data_center::structs::NET_STATE_CONNECTED, L"已连接"},
                         {data_center::structs::NET_STATE_DISCONNECTED, L"未连接"}};
  for (const Case& c : kCases) {
    data_center::structs::NetStatus status;
    status.state = c.state;
    data_center::DataCenterSignals::GetInstance()->netStatus(status);
    EXPECT_EQ(std::wstring(c.text), panel_->FindSubControl(L"connect_status")->GetText().str());
  }
}

// Connected, the status area names the quote line in use in its tooltip.
TEST_F(MainPanelTest, ConnectedStatusNamesTheQuoteLine) {
  login::ProxyAndServerManager* servers = login::ProxyAndServerManager::GetInstance();
  const login::ProxyAndServerManager::Line before = servers->GetCurrentLine();
  servers->SetCurrentLine({L"2", L"电信线路"});
  data_center::structs::NetStatus status;
  status.state = data_center::structs::NET_STATE_CONNECTED;
  data_center::DataCenterSignals::GetInstance()->netStatus(status);
  EXPECT_EQ(panel_->FindSubControl(L"connect_status_container")->GetToolTip().str(), L"电信线路");
  EXPECT_EQ(panel_->FindSubControl(L"connect_status")->GetText().str(), L"已连接");
  servers->SetCurrentLine(before);
}

TEST_F(MainPanelTest, StartsOnTheHomePageWithItsFixedTag) {
  ASSERT_EQ(panel_->tag_strip()->Count(), 1);
  EXPECT_FALSE(panel_->tag_strip()->At(0)->closable);
  EXPECT_EQ(BarTexts().size(), 1u);
  EXPECT_EQ(panel_->FindSubControl(L"appName")->GetText().str(), L"Vantor版");
}

TEST_F(MainPanelTest, ScriptedClicksThroughTheNavigation) {
  const wchar_t* kButtons[] = {
      L"main_mine",    L"main_gold",     L"main_hk_stock", L"main_america_stock", L"main_funds",
      L"main_futures", L"main_exchange", L"zhzs_btn",      L"main_global",        L"quanjing_btn",
      L"nav_lhb_btn",  L"shequ_btn",     L"cyjy_btn"};
  for (const wchar_t* b : kButtons)
    Click(b);
  EXPECT_EQ(panel_->tag_strip()->Count(), 1 + static_cast<int>(std::size(kButtons)));
  EXPECT_EQ(BarTexts().size(), 1 + std::size(kButtons));
  Click(L"nav_hq_kcb_btn");
  EXPECT_EQ(panel_->hs_list_index(), 3);
  Click(L"nav_block_gn_btn");
  EXPECT_EQ(panel_->block_list_index(), 2);
  // Home again activates the existing tag; no new one.
  int before = panel_->tag_strip()->Count();
  Click(L"home_btn");
  EXPECT_EQ(panel_->tag_strip()->Count(), before);
  // The bar's tag options switch pages when clicked.
  auto* bar = static_cast<DuiLib::CContainerUI*>(panel_->FindSubControl(L"global_page_tag"));
  DuiLib::TNotifyUI msg;
  msg.sType = L"click";
  msg.pSender = bar->GetItemAt(1);
  panel_->OnClickMsg(msg);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->action_log().back(), L"navigate 2");
}

TEST_F(MainPanelTest, ServiceItemsClickedQuicklyKeepTheirOwnParameters) {
  DuiLib::CControlUI a, b;
  a.SetName(L"navpnwf");
  a.SetTag(2600);
  a.SetUserData(L"https://svc.vska.test/1?token=SECRET");
  b.SetName(L"navpnwf");
  b.SetTag(2602);
  b.SetUserData(L"https://svc.vska.test/3?token=SECRET");
  ItemClick(&a);
  ItemClick(&b);  // before the first command ran
  pm_.ProcessAsyncNotify();
  std::vector<std::wstring> services;
  for (const std::wstring& s : panel_->action_log()) {
    if (s.rfind(L"service ", 0) == 0)
      services.push_back(s);
  }
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].rfind(L"service 2600 https://svc.vska.test/1?token=", 0), 0u);
  EXPECT_EQ(services[1].rfind(L"service 2602 https://svc.vska.test/3?token=", 0), 0u);
  EXPECT_EQ(services[0].find(L"SECRET"), std::wstring::npos);
  EXPECT_EQ(panel_->GetName().str().find(L"navpnwf"),
            std::wstring::npos);  // the panel keeps its name
  EXPECT_EQ(panel_->GetTag(), 0u);
}

TEST_F(MainPanelTest, MenuNavigationItemsAndShortcuts) {
  DuiLib::CControlUI item;
  item.SetName(L"MENU_SJJK_HSGT");  // names compare without case
  ItemClick(&item);
  pm_.ProcessAsyncNotify();
  // "navsjjk" compares the carried name exactly, as the group lists it.
  item.SetName(L"menu_sjjk_hsgt");
  ItemClick(&item);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->action_log().back(), L"navigate 40");
  item.SetName(L"menu_hsph_cyb");
  ItemClick(&item);
  EXPECT_EQ(panel_->hs_list_index(), 5);
  panel_->OnShortCut(5, true);
  EXPECT_EQ(panel_->last_detail_kind(), 16);
  panel_->OnShortCut(8, true);
  EXPECT_EQ(panel_->action_log().back(), L"navigate 2");
  int tags = panel_->tag_strip()->Count();
  panel_->OnShortCut(19, true);  // Esc acts on press only
  EXPECT_EQ(panel_->tag_strip()->Count(), tags);
  panel_->OnShortCut(19, false);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->tag_strip()->Count(), tags - 1);
}

// Every navigation menu of the bar ships with its items: each layout of
// the menu table is in the skin, every item shows a text (never an id) and
// a click on it reaches a page (a navigation type, a list, the message
// centre or the indicator menu).
TEST_F(MainPanelTest, EveryNavigationMenuShipsItemsThatOpenAPage) {
  int items = 0;
  for (int index = 0; index <= 12; ++index) {
    if (index == 11)
      continue;  // The service menu is filled from the server's answer.
    const std::wstring layout = NavMenuLayout(index);
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(layout.c_str());
    ASSERT_NE(root, nullptr) << sysapi::WideToUtf8(layout);
    std::vector<DuiLib::CControlUI*> todo{root};
    int in_menu = 0;
    while (!todo.empty()) {
      DuiLib::CControlUI* c = todo.back();
      todo.pop_back();
      if (auto* box = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"))) {
        for (int i = 0; i < box->GetCount(); ++i)
          todo.push_back(box->GetItemAt(i));
      }
      const std::wstring name = c->GetName().str();
      if (name.rfind(L"menu_", 0) != 0 || name == L"menu")
        continue;
      ++in_menu;
      const std::string where = sysapi::WideToUtf8(layout + L" " + name);
      const std::wstring text = c->GetText().str();
      EXPECT_FALSE(text.empty()) << where;
      EXPECT_NE(text.rfind(L"IDR_", 0), 0u) << where;
      ItemClickResult r = ResolveItemClick(name);
      ASSERT_TRUE(r.command || r.immediate) << where;
      if (r.command)
        EXPECT_NE(ResolveNavNotify(r.command->type, name).kind, NavOutcomeKind::kNone) << where;
    }
    EXPECT_GE(in_menu, 5) << sysapi::WideToUtf8(layout);
    items += in_menu;
    delete root;
  }
  EXPECT_GE(items, 80);
  // A placeholder page opens for an item whose page is not built yet.
  DuiLib::CControlUI item;
  item.SetName(L"menu_zzgj_smdt");
  ItemClick(&item);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->action_log().back(), L"navigate 59");
}

TEST_F(MainPanelTest, IndicatorKeepsTheShownStock) {
  panel_->controller()->ShowDetail(1, 1, L"600519", L"贵州茅台");
  DuiLib::CControlUI item;
  item.SetName(L"menu_zb_1");
  item.SetText(L"乾坤轨迹");  // for stocks, indices and blocks
  ItemClick(&item);
  pm_.ProcessAsyncNotify();
  ASSERT_TRUE(panel_->controller()->ShownDetail(1).has_value());
  EXPECT_EQ(panel_->controller()->ShownDetail(1)->code, L"600519");
  EXPECT_EQ(panel_->action_log().back(), L"indicator 乾坤轨迹 kind 1");
}

// The catalogue decides the detail kind: an indicator for every kind goes to
// the detail kind shown last (here the index detail); a name the catalogue
// does not hold opens nothing.
TEST_F(MainPanelTest, IndicatorGoesToTheDetailKindItIsFor) {
  panel_->OnShortCut(5, true);  // shows the Shanghai composite: index detail
  ASSERT_EQ(panel_->last_detail_kind(), 16);
  DuiLib::CControlUI item;
  item.SetName(L"menu_zb_2");
  item.SetText(L"趋势长盈");
  ItemClick(&item);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->action_log().back(), L"indicator 趋势长盈 kind 16");
  EXPECT_EQ(panel_->last_detail_kind(), 16);
  ASSERT_TRUE(panel_->controller()->ShownDetail(3).has_value());
  EXPECT_EQ(panel_->controller()->ShownDetail(3)->code, L"000001");
  item.SetText(L"MACD");
  ItemClick(&item);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->action_log().back(), L"indicator MACD kind 0");
  EXPECT_EQ(panel_->last_detail_kind(), 16);
}

TEST_F(MainPanelTest, ZoomTogglesBetween96And120) {
  Click(L"zoom_btn");
  EXPECT_EQ(pm_.GetScale(), 125);
  Click(L"zoom_btn");
  EXPECT_EQ(pm_.GetScale(), 100);
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// Renders the panel after each navigation click into
// <build>/main_panel_shots/NN_<button>.png for people to look at.
TEST_F(MainPanelTest, ScreenshotPerPage) {
  pm_.SetInitSize(1280, 720);
  panel_->tag_strip()->SetAvailableWidth(1270);
  const std::string dir = std::string(VSKA_BINARY_DIR) + "/main_panel_shots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const wchar_t* kButtons[] = {L"home_btn",  L"main_mine",   L"nav_hq_hs_btn", L"nav_block_all_btn",
                               L"zhzs_btn",  L"main_global", L"main_gold",     L"nav_lhb_btn",
                               L"shequ_btn", L"cyjy_btn"};
  int n = 0;
  for (const wchar_t* b : kButtons) {
    Click(b);
    HBITMAP bmp = pm_.RenderToBitmap();
    ASSERT_NE(bmp, nullptr);
    char name[64];
    std::string button(b, b + wcslen(b));
    snprintf(name, sizeof(name), "/%02d_%s.png", n++, button.c_str());
    EXPECT_TRUE(gfx::WritePng(bmp, dir + name));
    DeleteObject(bmp);
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/09_cyjy_btn.png"));
}

}  // namespace
}  // namespace mainpanel

#include "app/main/panel/main_panel_entry.h"

namespace mainpanel {
namespace {

TEST(MainPanelEntryTest, BuildsIntoTheRootOrGivesNull) {
  ASSERT_TRUE(frame_test::LoadPackage());
  WindowPump pump;
  DuiLib::CPaintManagerUI pm;
  auto* root = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(root);
  IMainPanelHandle* handle = CreateMainPanel(&pm, root, &pump, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->IsModeValue(1));
  EXPECT_EQ(root->GetCount(), 1);
  EXPECT_EQ(CreateMainPanel(&pm, nullptr, &pump, nullptr), nullptr);
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// The bar is a strip of closable tags: it hides what does not fit behind
// its more button, whose menu brings a hidden tag back, and a release on a
// tag's close box closes that tag.
TEST_F(MainPanelTest, PageTagBarOverflowsAndClosesByTheBox) {
  pm_.SetInitSize(1280, 720);
  auto* bar = static_cast<DuiLib::CTagTabLayoutUI*>(
      panel_->FindSubControl(L"global_page_tag")->GetInterface(L"TagTabLayout"));
  ASSERT_NE(bar, nullptr);
  bar->SetAvailableWidth(500);
  for (const wchar_t* b :
       {L"main_mine", L"main_gold", L"main_hk_stock", L"main_america_stock", L"main_funds",
        L"main_futures", L"main_exchange", L"zhzs_btn", L"main_global", L"quanjing_btn"})
    Click(b);
  ASSERT_EQ(bar->GetCount(), 11);
  DeleteObject(pm_.RenderToBitmap());
  DeleteObject(pm_.RenderToBitmap());
  ASSERT_TRUE(bar->IsOverflow());
  ASSERT_FALSE(bar->hidden_tags.empty());
  // Every tag is a closable tag; the current one is among the shown ones.
  for (int i = 0; i < bar->GetCount(); ++i)
    EXPECT_NE(bar->GetItemAt(i)->GetInterface(L"CloseTab"), nullptr);
  for (DuiLib::CControlUI* hidden : bar->hidden_tags)
    EXPECT_FALSE(static_cast<DuiLib::COptionUI*>(hidden)->IsSelected());

  // The more button's menu, then its first entry.
  EXPECT_TRUE(panel_->ShowHiddenTagsMenu(bar));
  EXPECT_EQ(panel_->action_log().back().rfind(L"hidden tags menu ", 0), 0u);
  DuiLib::CControlUI* wanted = bar->hidden_tags.front();
  DuiLib::TNotifyUI pick;
  pick.sType = L"tagtabshowitem";
  pick.lParam = 0;
  panel_->OnTagTabShowItem(pick);
  EXPECT_EQ(bar->GetItemIndex(wanted), bar->GetVisibleCount() - 1);
  EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(wanted)->IsSelected());

  // A press and release on a shown page tag's close box closes it.
  auto* tab = static_cast<DuiLib::CCloseTabUI*>(bar->GetItemAt(1)->GetInterface(L"CloseTab"));
  ASSERT_NE(tab, nullptr);
  const RECT box = tab->GetCloseRect();
  ASSERT_LT(box.left, box.right);
  const int before = panel_->tag_strip()->Count();
  const POINT at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  DuiLib::TEventUI e;
  e.pSender = tab;
  e.ptMouse = at;
  e.Type = DuiLib::UIEVENT_BUTTONDOWN;
  tab->Event(e);
  e.Type = DuiLib::UIEVENT_BUTTONUP;
  tab->Event(e);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->tag_strip()->Count(), before - 1);
  EXPECT_EQ(bar->GetCount(), before - 1);
}

// A right click on a page tag opens its control menu under the tag: the
// first entry closes that tag (never the home tag, which has no close box),
// the second every tag but the fixed ones; an entry chosen after its tag
// went closes nothing else.
TEST_F(MainPanelTest, PageTagRightClickMenuClosesTheTagOrAllTags) {
  pm_.SetInitSize(1280, 720);
  for (const wchar_t* b : {L"main_mine", L"main_gold", L"main_hk_stock", L"main_funds"})
    Click(b);
  auto* bar = static_cast<DuiLib::CTagTabLayoutUI*>(
      panel_->FindSubControl(L"global_page_tag")->GetInterface(L"TagTabLayout"));
  ASSERT_NE(bar, nullptr);
  auto lay_out = [&] {
    pm_.ProcessAsyncNotify();
    DeleteObject(pm_.RenderToBitmap());
    DeleteObject(pm_.RenderToBitmap());
  };
  lay_out();
  const std::vector<std::wstring> start = BarTexts();
  ASSERT_EQ(start.size(), 5u);
  auto center = [](DuiLib::CControlUI* c) {
    const RECT& r = c->GetPos();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // Right-clicks the bar's tag |index|; the menu it opened, or null.
  auto right_click = [&](int index) {
    DuiLib::CControlUI* tab = bar->GetItemAt(index);
    DuiLib::TEventUI e;
    e.pSender = tab;
    e.ptMouse = center(tab);
    e.Type = DuiLib::UIEVENT_RBUTTONDOWN;
    tab->Event(e);
    e.Type = DuiLib::UIEVENT_RBUTTONUP;
    tab->Event(e);
    frame_test::PumpMessages();
    return panel_->tag_control_menu();
  };
  // Clicks entry |entry| of the open menu with the mouse.
  auto choose = [&](CCControlMenu* menu, int entry) {
    DuiLib::CControlUI* item = menu->GetMenuUI()->GetItemAt(entry);
    const HWND h = menu->GetHWND();
    const POINT at = center(item);
    winc::headless::InjectMouse(h, WM_MOUSEMOVE, at);
    winc::headless::InjectMouse(h, WM_LBUTTONDOWN, at, MK_LBUTTON);
    winc::headless::InjectMouse(h, WM_LBUTTONUP, at);
    frame_test::PumpMessages();
    lay_out();
  };

  // The menu: two entries of 110 x 25, its top-left at the tag's
  // bottom-left.
  CCControlMenu* menu = right_click(2);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetMenuUI()->GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    DuiLib::CControlUI* item = menu->GetMenuUI()->GetItemAt(i);
    EXPECT_EQ(item->GetText().str(), pagetag::PageItemBase::ControlMenuEntries()[i]);
    EXPECT_EQ(item->GetFixedWidth(), 110);
    EXPECT_EQ(item->GetFixedHeight(), 25);
  }
  RECT wr{};
  ::GetWindowRect(menu->GetHWND(), &wr);
  EXPECT_EQ(wr.left, bar->GetItemAt(2)->GetPos().left);
  EXPECT_EQ(wr.top, bar->GetItemAt(2)->GetPos().bottom);
  EXPECT_EQ(panel_->action_log().back(), L"tag menu " + start[2]);

  // "关闭当前页面" closes the right-clicked tag, not the current one.
  choose(menu, 0);
  EXPECT_EQ(panel_->tag_control_menu(), nullptr);  // The menu closed.
  std::vector<std::wstring> expected = start;
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(BarTexts(), expected);
  EXPECT_EQ(panel_->tag_strip()->Count(), 4);

  // The home tag stays.
  choose(right_click(0), 0);
  EXPECT_EQ(BarTexts(), expected);

  // The tag goes while its menu is open: the entry closes nothing else.
  menu = right_click(3);
  ASSERT_NE(menu, nullptr);
  auto* last = static_cast<DuiLib::CCloseTabUI*>(bar->GetItemAt(3)->GetInterface(L"CloseTab"));
  last->OnClose(last);
  lay_out();
  expected.pop_back();
  ASSERT_EQ(BarTexts(), expected);
  choose(menu, 0);
  EXPECT_EQ(BarTexts(), expected);

  // "全部关闭" keeps the home and watchlist tags.
  Click(L"main_futures");
  lay_out();
  choose(right_click(2), 1);
  EXPECT_EQ(BarTexts(), (std::vector<std::wstring>{start[0], start[1]}));
  EXPECT_EQ(panel_->tag_strip()->Count(), 2);
}

TEST_F(MainPanelTest, UserIconGoesToTheHeadIcon) {
  auto* icon =
      static_cast<DuiLib::CHeadIconUI*>(pm_.FindControl(L"head_Icon")->GetInterface(L"HeadIcon"));
  ASSERT_NE(icon, nullptr);
  const std::wstring fallback = icon->GetDefaultPicture();
  panel_->SetUserIcon(L"/tmp/none/user.png", false, false);
  EXPECT_EQ(icon->GetPicture(), L"/tmp/none/user.png");
  panel_->SetUserIcon(L"", false, false);  // Empty: unchanged.
  EXPECT_EQ(icon->GetPicture(), L"/tmp/none/user.png");
  panel_->SetUserIcon(L"", true, false);
  EXPECT_EQ(icon->GetPicture(), fallback);
  panel_->SetUserIcon(L"/tmp/none/user.png", false, true);
  EXPECT_EQ(icon->GetPicture(), fallback);
}

// The status bar's stock-watching item opens the stock its user data names
// ("<market>,<code>"); any other user data does nothing.
TEST_F(MainPanelTest, LastStockWatchingItemOpensItsStock) {
  panel_->controller()->SetSecurityLookup(
      [](int market, const std::wstring& code) -> std::optional<ListedSecurity> {
        if (market == 1 && code == L"600519")
          return ListedSecurity{2, L"贵州茅台"};
        return std::nullopt;
      });
  DuiLib::CControlUI* button = panel_->FindSubControl(L"last_stock_watching_btn");
  ASSERT_NE(button, nullptr);
  for (const wchar_t* data : {L"", L"1600519", L"1,600519,x", L",600519", L"1,", L"x,600519"}) {
    button->SetUserData(data);
    Click(L"last_stock_watching_btn");
    EXPECT_FALSE(panel_->controller()->ShownDetail(1)) << std::wstring(data).size();
  }
  button->SetUserData(L"1,600519");
  Click(L"last_stock_watching_btn");
  ASSERT_TRUE(panel_->controller()->ShownDetail(1));
  EXPECT_EQ(panel_->controller()->ShownDetail(1)->code, L"600519");
  EXPECT_EQ(panel_->last_detail_kind(), 1);
}

// The page requests of other windows reach the controller; the mini-window
// forms leave the last detail kind; closing all tags keeps the home and
// watchlist tags.
TEST_F(MainPanelTest, PageRequestsReachTheController) {
  panel_->controller()->SetSecurityLookup(
      [](int market, const std::wstring& code) -> std::optional<ListedSecurity> {
        if (market == 1 && code == L"600519")
          return ListedSecurity{2, L"贵州茅台"};
        if (market == 8 && code == L"BK0001")
          return ListedSecurity{22, L"银行"};
        return std::nullopt;
      });
  EXPECT_TRUE(panel_->ShowSingleStock(1, L"600519", L"given", 0, 0, 18, {}));
  EXPECT_EQ(panel_->last_detail_kind(), 1);
  // The single-stock page is shown under a tag with the listed name.
  ASSERT_TRUE(panel_->controller()->ShownDetail(1));
  EXPECT_EQ(panel_->controller()->ShownDetail(1)->code, L"600519");
  pagetag::TagStrip* strip = panel_->tag_strip();
  ASSERT_GE(strip->current(), 0);
  EXPECT_EQ(strip->At(strip->current())->text, L"贵州茅台");
  EXPECT_TRUE(panel_->ShowBlockStock(L"BK0001", L"", 0, 0, 18, {}));
  EXPECT_EQ(panel_->last_detail_kind(), 256);
  EXPECT_EQ(panel_->controller()->ShownDetail(2)->market, 8);
  EXPECT_EQ(panel_->controller()->ShownDetail(2)->name, L"银行");
  EXPECT_TRUE(panel_->ShowSingleStockForMiniFrame(1, L"600519", L"", 0));
  EXPECT_EQ(panel_->last_detail_kind(), 256);
  panel_->ShowBlockPanel(2);
  EXPECT_EQ(panel_->block_list_index(), 2);
  panel_->ShowOptionalStockPanel();
  EXPECT_EQ(panel_->action_log().back(), L"navigate 2");
  panel_->SwitchNavigate(43);
  pm_.ProcessAsyncNotify();
  ASSERT_GT(panel_->tag_strip()->Count(), 3);
  panel_->CloseAllPageTags();
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->tag_strip()->Count(), 2);
  EXPECT_TRUE(panel_->controller()->tags().history().empty());
}

// 卡位 has no menu item and no navigation control: the page request opens
// it under its tag, and its tag shows the same page again.
TEST_F(MainPanelTest, PositioningPageByItsPageRequestAndItsTag) {
  panel_->ActivatePageTag(69);
  pm_.ProcessAsyncNotify();
  DuiLib::CControlUI* page = panel_->controller()->factory().FindPanel(69);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->GetInterface(L"MarketHuShenToolKaWeiPanel"), nullptr);
  EXPECT_TRUE(page->IsVisible());
  pagetag::TagStrip* strip = panel_->tag_strip();
  const int tags = strip->Count();
  const int own = strip->current();
  Click(L"home_btn");
  pm_.ProcessAsyncNotify();
  EXPECT_FALSE(page->IsVisible());
  // A click on the page's tag in the bar.
  auto* bar = static_cast<DuiLib::CContainerUI*>(panel_->FindSubControl(L"global_page_tag"));
  DuiLib::TNotifyUI msg;
  msg.sType = L"click";
  msg.pSender = bar->GetItemAt(own);
  panel_->OnClickMsg(msg);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(panel_->controller()->factory().FindPanel(69), page);
  EXPECT_TRUE(page->IsVisible());
  EXPECT_EQ(strip->Count(), tags);
}

// 资金选股 has no menu item: its page tag opens it with the 50 A shares at
// the top of the net-buy order. The key openings of a list row: F1 opens
// only stocks, F10 also indices.
TEST_F(MainPanelTest, MoneyPickingPageByItsTagAndTheKeyOpenings) {
  data_center::MarketCodesAnswer codes;
  codes.market = 1;
  codes.fullFlag = 1;
  for (int i = 0; i < 120; ++i) {
    data_center::KeySearchStockInfo stock;
    stock.code = std::to_string(600000 + i);
    stock.name = "N";
    stock.category = 2;
    codes.codes.push_back(stock);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, codes);
  SupplyGridControlCreators();
  app_main_frame::RegisterCustomControls();
  pm_.SetInitSize(1280, 720);
  panel_->tag_strip()->SetAvailableWidth(1270);
  panel_->ActivatePageTag(39);
  pm_.ProcessAsyncNotify();
  pm_.ProcessAsyncNotify();
  DuiLib::CControlUI* page = panel_->controller()->factory().FindPanel(39);
  ASSERT_NE(page, nullptr);
  auto* zjxg =
      static_cast<MarketZjListPanel*>(page->GetInterface(L"MarketHushenHangqingZJXGPanel"));
  ASSERT_NE(zjxg, nullptr);
  CCommonGridUI* grid = zjxg->grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(zjxg->IsVisible());
  ASSERT_TRUE(grid->grid() && grid->grid()->model());
  EXPECT_TRUE(grid->IsVisible());
  EXPECT_EQ(grid->grid()->model()->GetRowCount(), 50);
  const std::string dir = std::string(VSKA_BINARY_DIR) + "/main_panel_shots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  HBITMAP bmp = pm_.RenderToBitmap();
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(gfx::WritePng(bmp, dir + "/zjxg_page_39.png"));
  DeleteObject(bmp);

  panel_->controller()->SetSecurityLookup(
      [](int market, const std::wstring& code) -> std::optional<ListedSecurity> {
        if (market == 1 && code == L"000001")
          return ListedSecurity{1, L"上证指数"};
        if (market == 1 && code == L"600000")
          return ListedSecurity{2, L"浦发银行"};
        return std::nullopt;
      });
  global::IPageTagHandler* pages = panel_;
  pages->ShowStockDeferred(1, L"000001", L"上证指数", 0);
  EXPECT_FALSE(panel_->controller()->ShownDetail(3));
  pages->ShowStockOrIndexDeferred(1, L"000001", L"上证指数", 0);
  ASSERT_TRUE(panel_->controller()->ShownDetail(3));
  EXPECT_EQ(panel_->controller()->ShownDetail(3)->code, L"000001");
  pages->ShowStockDeferred(1, L"600000", L"浦发银行", 0);
  ASSERT_TRUE(panel_->controller()->ShownDetail(1));
  EXPECT_EQ(panel_->controller()->ShownDetail(1)->code, L"600000");
}

// Records the usage events; everything else does nothing.
class UsageServices : public ICommandServices {
 public:
  int RunModal(CommandWindow) override { return 0; }
  bool AccountChanged() override { return false; }
  void SettingsCacheFlags(bool*, bool*) override {}
  void DeleteUserCacheFile() override {}
  void UpdateUserLoginType(int) override {}
  void PostMainClose(int) override {}
  void PostMainMessage(unsigned) override {}
  bool Relaunch(bool, bool) override { return false; }
  void OpenBrowser(const std::wstring&) override {}
  void ShowPopWeb(const std::wstring&, const std::wstring&) override {}
  std::wstring Text(const std::wstring& key) override { return key; }
  std::wstring Token() override { return L""; }
  std::vector<std::wstring> ServiceDomains() override { return {}; }
  bool ReportUsageEvent(const std::string& text) override {
    events.push_back(text);
    return true;
  }
  std::vector<std::string> events;
};

// The online event goes once at Init and again on each tick of timer
// 78219 (other timers: nothing); each carries its own event id.
TEST_F(MainPanelTest, OnlineReportAtInitAndOnItsTimer) {
  UsageServices usage;
  auto* host = new DuiLib::CVerticalLayoutUI;
  DuiLib::CPaintManagerUI pm;
  pm.AttachDialog(host);
  auto* panel = new MainPanel(&pm, &usage);
  ASSERT_TRUE(panel->Init(host, &pump_));
  ASSERT_EQ(usage.events.size(), 1u);
  DuiLib::TEventUI tick;
  tick.Type = DuiLib::UIEVENT_TIMER;
  tick.wParam = 1;
  panel->DoEvent(tick);
  EXPECT_EQ(usage.events.size(), 1u);
  tick.wParam = MainPanel::kOnlineTimerId;
  panel->DoEvent(tick);
  ASSERT_EQ(usage.events.size(), 2u);
  for (const std::string& e : usage.events) {
    EXPECT_NE(e.find("\"eventCode\" : \"online\""), std::string::npos) << e;
    EXPECT_NE(e.find("\"moduleCode\" : \"user\""), std::string::npos) << e;
  }
  EXPECT_NE(usage.events[0].substr(0, 60), usage.events[1].substr(0, 60));
  host->Remove(panel);  // the timer goes with the panel
}

// The user-area and service commands of the title bar: the guest's
// question, the copied account, the browser page and the title-bar windows.
class UserAreaServices : public UsageServices {
 public:
  int RunModal(CommandWindow w) override {
    windows.push_back(w);
    return 0;
  }
  bool Relaunch(bool clear_browser, bool clear_data) override {
    relaunches.push_back({clear_browser, clear_data});
    return true;
  }
  void OpenBrowser(const std::wstring& url) override { opened.push_back(url); }
  int AskOkCancel(const std::wstring& title, const std::wstring& body) override {
    questions.push_back(title + L"|" + body);
    return answer;
  }
  void ShowNotice(const std::wstring& title, const std::wstring& body) override {
    notices.push_back(title + L"|" + body);
  }
  int answer = 1;
  std::vector<std::wstring> notices;
  std::vector<CommandWindow> windows;
  std::vector<std::pair<bool, bool>> relaunches;
  std::vector<std::wstring> opened;
  std::vector<std::wstring> questions;
};

TEST_F(MainPanelTest, UserAreaAndServiceCommands) {
  UserAreaServices s;
  auto* host = new DuiLib::CVerticalLayoutUI;
  DuiLib::CPaintManagerUI pm;
  pm.AttachDialog(host);
  auto* panel = new MainPanel(&pm, &s);
  ASSERT_TRUE(panel->Init(host, &pump_));
  // The guest's 游客登录: Cancel keeps everything, OK restarts to the login.
  panel->OnGuestLoginClick();
  EXPECT_EQ(s.questions,
            std::vector<std::wstring>{L"提示|该功能需要登录后使用，是否退出并重新登录？"});
  EXPECT_TRUE(s.relaunches.empty());
  s.answer = 0;
  panel->OnGuestLoginClick();
  ASSERT_EQ(s.relaunches.size(), 1u);
  EXPECT_EQ(s.relaunches[0], std::make_pair(false, false));
  // The page of 学习园地 in the browser, with the product's version word.
  panel->OnXxydClick();
  EXPECT_EQ(s.opened, std::vector<std::wstring>{L"https://www.svc.vska.test/xxyd?version=vantor"});
  // The account text goes to the clipboard.
  panel->OnLoginState(5, L"138****0000");
  panel->OnCopyAccountClick();
  EXPECT_EQ(L"138****0000", std::wstring(DuiLib::GetClipboardText().str()));
  // The level-2 account signed in elsewhere: one OK box with the tip.
  int status = 5;
  login::GetLv2LoginStatusSignal()(status);
  EXPECT_EQ(s.notices, std::vector<std::wstring>{
                           L"提示|您的Level-2账号已在其他设备登录，行情已切换为Level-1。"});
  host->Remove(panel);
}

// The simulated-trading button with its account answers and the trading
// client of the installation.
class SimTradeServices : public UserAreaServices {
 public:
  bool TradingClientRunning() override { return running; }
  void BringTradingClientForward() override { ++forwards; }
  void StartTradingClient() override { ++starts; }
  void RequestSimTradeAccount() override { ++requests; }
  bool running = false;
  int forwards = 0;
  int starts = 0;
  int requests = 0;
};

void SignInAs(const std::wstring& account_text) {
  SignedInUser::Account account;
  account.accountText = account_text;
  SignedInUser::GetInstance()->SetAccount(account);
}

void AnswerSimTradeAccount(int flag, bool timed_out) {
  data_wapi_signal::GetSimulatedTradeUserInfoRsp rsp;
  rsp.timedOut = timed_out ? 1 : 0;
  data_wapi_signal::GetSimulatedTradeUserInfoSignal()(flag, rsp);
}

// Only the whole guest name is the guest: it is asked to sign in (OK
// restarts), anyone else's click asks for the account.
TEST_F(MainPanelTest, SimulatedTradingAsksTheGuestToSignIn) {
  struct Case {
    const wchar_t* account;
    int answer;
    size_t relaunches;
    int requests;
  };
  const Case kCases[] = {
      {L"visit7346", 1, 0, 0},
      {L"visit7346", 0, 1, 0},
      {L"visit73461", 0, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.account));
    SimTradeServices s;
    s.answer = c.answer;
    auto* host = new DuiLib::CVerticalLayoutUI;
    DuiLib::CPaintManagerUI pm;
    pm.AttachDialog(host);
    auto* panel = new MainPanel(&pm, &s);
    ASSERT_TRUE(panel->Init(host, &pump_));
    SignInAs(c.account);
    panel->OnSimTradeClick();
    EXPECT_EQ(c.relaunches, s.relaunches.size());
    EXPECT_EQ(c.requests, s.requests);
    EXPECT_EQ(c.requests == 0 ? 1u : 0u, s.questions.size());
    host->Remove(panel);
  }
  SignInAs(L"");
}

// One request at a time; the time-out asks again (Cancel gives up), a
// failure offers a retry that asks the server again, success starts the
// client and each later click starts it or brings the running one forward.
TEST_F(MainPanelTest, SimulatedTradingWaitsForItsAnswerAndStartsTheClient) {
  SimTradeServices s;
  auto* host = new DuiLib::CVerticalLayoutUI;
  DuiLib::CPaintManagerUI pm;
  pm.AttachDialog(host);
  auto* panel = new MainPanel(&pm, &s);
  ASSERT_TRUE(panel->Init(host, &pump_));
  SignInAs(L"13800000000");
  panel->OnSimTradeClick();
  panel->OnSimTradeClick();  // the answer is still out
  EXPECT_EQ(1, s.requests);
  EXPECT_TRUE(panel->sim_trade_busy());
  // The fallback's time-out, cancelled: idle again, and no longer listening.
  s.answer = 1;
  AnswerSimTradeAccount(0, true);
  EXPECT_EQ(s.questions.back(), L"提示|获取模拟交易账户超时，是否重新获取。");
  EXPECT_FALSE(panel->sim_trade_busy());
  AnswerSimTradeAccount(1, false);
  EXPECT_EQ(0, s.starts);
  // A failed answer, retried with OK: the server is asked again.
  panel->OnSimTradeClick();
  s.answer = 0;
  AnswerSimTradeAccount(0, false);
  EXPECT_EQ(s.questions.back(), L"提示|获取模拟交易账户失败，是否重新获取。");
  EXPECT_EQ(3, s.requests);
  EXPECT_TRUE(panel->sim_trade_busy());
  // Its answer starts the client once; the fallback after it finds nobody
  // waiting.
  AnswerSimTradeAccount(1, false);
  AnswerSimTradeAccount(0, true);
  EXPECT_EQ(1, s.starts);
  EXPECT_TRUE(panel->trading_client_mode());
  EXPECT_FALSE(panel->sim_trade_busy());
  panel->OnSimTradeClick();
  EXPECT_EQ(2, s.starts);
  s.running = true;
  panel->OnSimTradeClick();
  EXPECT_EQ(2, s.starts);
  EXPECT_EQ(1, s.forwards);
  EXPECT_EQ(3, s.requests);
  EXPECT_FALSE(panel->sim_trade_busy());
  host->Remove(panel);
  SignInAs(L"");
}

// 大盘 in the market menu opens the Shanghai Composite's index detail with
// an entry record of its own.
TEST_F(MainPanelTest, MarketMenuItemOpensTheShanghaiComposite) {
  DuiLib::CControlUI item;
  item.SetName(L"menu_dp_dp");
  ItemClick(&item);
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(16, panel_->last_detail_kind());
  const std::vector<std::wstring> tags = BarTexts();
  EXPECT_NE(std::find(tags.begin(), tags.end(), L"上证指数"), tags.end());
}

TEST_F(MainPanelTest, SignedInAccountReplacesTheGuestButtons) {
  panel_->OnLoginState(3, L"someone");
  EXPECT_TRUE(panel_->FindSubControl(L"login_guest_Opt")->IsVisible());
  panel_->OnLoginState(5, L"张三");
  EXPECT_FALSE(panel_->FindSubControl(L"login_guest_Opt")->IsVisible());
  EXPECT_FALSE(panel_->FindSubControl(L"register_guest_Opt")->IsVisible());
  EXPECT_TRUE(panel_->FindSubControl(L"login_user_Opt")->IsVisible());
  EXPECT_EQ(panel_->FindSubControl(L"login_user_Opt")->GetText().str(), L"张三");
}

// Each sign-in state change clears the pages' cookies of the state before.
TEST_F(MainPanelTest, SignInStateChangesDeleteTheBrowserCookies) {
  webview::FakeEngine engine;
  webview::SetEngine(&engine);
  panel_->OnLoginState(3, L"someone");
  panel_->OnLoginState(5, L"张三");
  webview::SetEngine(nullptr);
  EXPECT_EQ(2, engine.delete_cookies_count());
}

// The bars are worked with the mouse. A page switch moves the focus on to
// the next tab stop, and Return or Space then acts on it: a bar button there
// opened the personal centre right after Return had opened a stock. No tab
// stop may lie in a bar.
TEST_F(MainPanelTest, NoBarButtonTakesTheFocusOnTheWayThroughTheTabStops) {
  panel_->OnLoginState(5, L"张三");
  Click(L"nav_hq_hs_btn");
  std::vector<DuiLib::CControlUI*> bars;
  for (const wchar_t* name : {L"title_bar", L"nav_bar", L"sub_nav_bar", L"status_bar_layout"}) {
    bars.push_back(panel_->FindSubControl(name));
    ASSERT_NE(bars.back(), nullptr);
  }
  for (int step = 0; step < 200; ++step) {
    pm_.SetNextTabControl();
    for (DuiLib::CControlUI* c = pm_.GetFocus(); c != nullptr; c = c->GetParent()) {
      ASSERT_EQ(std::find(bars.begin(), bars.end(), c), bars.end())
          << "tab stop " << step
          << " in a bar: " << sysapi::WideToUtf8(pm_.GetFocus()->GetName().GetData());
    }
  }
}

// The title-bar buttons open their windows (the simulated-trading button
// asks for its account first); the navigation buttons open their menus;
// the connection status reacts to clicks only.
TEST_F(MainPanelTest, ButtonsOfWindowsNotBuiltSayNotAvailable) {
  struct Case {
    const wchar_t* button;
    const wchar_t* logged;
  } cases[] = {{L"customer_service_btn", L"window customer_service_btn"},
               {L"open_account_btn", L"window open_account_btn"},
               {L"monichaogu_btn", L"simulated-trading account asked"},
               {L"sjjk_btn", L"menu menu_layout/menu_nav_sjjk.xml"},
               {L"morebtn", L"menu menu_layout/hideItems_menu.xml"}};
  for (const Case& c : cases) {
    if (!panel_->FindSubControl(c.button))
      continue;  // the skin has no such button
    SCOPED_TRACE(std::string(c.button, c.button + wcslen(c.button)));
    Click(c.button);
    EXPECT_EQ(panel_->action_log().back(), c.logged);
  }
  DuiLib::CControlUI* status = panel_->FindSubControl(L"connect_status_container");
  ASSERT_NE(status, nullptr);
  const size_t before = panel_->action_log().size();
  DuiLib::TNotifyUI msg;
  msg.sType = L"setfocus";
  msg.pSender = status;
  EXPECT_TRUE(panel_->OnConnectStatusNotify(&msg));
  EXPECT_EQ(panel_->action_log().size(), before);
  msg.sType = L"click";
  EXPECT_TRUE(panel_->OnConnectStatusNotify(&msg));
  EXPECT_EQ(panel_->action_log().back(), L"no window hq_line_switch");
}

// An answer to no trading-day request of the panel does not reach the
// date cache.
TEST_F(MainPanelTest, TradeDatesOfNoRequestAreIgnored) {
  const std::vector<int32_t> before = DateListCache::GetInstance()->trade_dates();
  panel_->OnTradeDates(true, panel_->trade_date_request() + 1000, {20260105, 20260106});
  EXPECT_EQ(DateListCache::GetInstance()->trade_dates(), before);
}

// A failed log write used to be said on stderr only. The log file here is a
// link to /dev/full (every write fails with ENOSPC, as on a full disk): the
// failure is posted to the UI loop, the status bar shows it once the task
// runs and keeps it, and a status bar made later shows it at once.
TEST_F(MainPanelTest, FailedLogWriteShowsInTheStatusBarUntilTheEnd) {
  DuiLib::CControlUI* notice = panel_->FindSubControl(L"log_failure_notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->IsVisible());
  EXPECT_EQ(LogFailureNoticeText(), L"");
  async_task::MessageLoop loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  data_center::AppLoops::Publish(&loop, logic.message_loop_proxy());

  std::string tmpl = (std::filesystem::temp_directory_path() / "vska_log_notice_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path path = std::filesystem::path(tmpl) / "client.log";
  std::filesystem::create_symlink("/dev/full", path);
  auto* appender = new fw::log::CheckedRollingFileAppender(path.string(), 1 << 20, 3, 0);
  log4cplus::SharedAppenderPtr shared(appender);
  log4cplus::Logger logger = log4cplus::Logger::getInstance("log_failure_notice_test");
  logger.setAdditivity(false);
  logger.addAppender(shared);
  for (int i = 0; i < 3; ++i)
    LOG4CPLUS_WARN(logger, "line on a full disk " << i);
  appender->Flush();
  LOG4CPLUS_WARN(logger, "another line on a full disk");
  ASSERT_GT(appender->dropped(), 0);
  // Nothing is shown from inside the log's lock: the task shows it.
  EXPECT_FALSE(notice->IsVisible());
  loop.RunImmediateWork();
  const std::wstring want = L"日志写入失败：" + sysapi::Utf8ToWide(path.string());
  EXPECT_TRUE(notice->IsVisible());
  EXPECT_EQ(notice->GetText().str(), want);
  EXPECT_NE(notice->GetToolTip().str().find(L"No space left on device"), std::wstring::npos);

  // The file works again and fails again: the notice stays as it is.
  std::filesystem::remove(path);
  LOG4CPLUS_WARN(logger, "space is back");
  EXPECT_EQ(appender->dropped(), 0);
  loop.RunImmediateWork();
  EXPECT_TRUE(notice->IsVisible());
  EXPECT_EQ(LogFailureNoticeText(), want);

  MainPanelStatusModel model;
  MainPanelStatusController later(&model);
  DuiLib::CLabelUI label;
  label.SetVisible(false);
  later.AttachLogFailureNotice(&label);
  EXPECT_TRUE(label.IsVisible());
  EXPECT_EQ(label.GetText().str(), want);

  logger.removeAllAppenders();
  data_center::AppLoops::Clear();
  logic.Stop();
  std::filesystem::remove_all(tmpl);
}

// The panel asks the search server for the trading days once; only the
// answer to its own request fills the date cache, and the panel stops
// listening after it.
TEST_F(MainPanelTest, TradeDayListAnswerOfItsRequestFillsTheDateCache) {
  const int64_t id = panel_->trade_date_request();
  ASSERT_NE(id, 0);
  DateListCache::GetInstance()->list(3) = {20200101};
  auto answer = [](int64_t request_id, std::vector<int> days) {
    data_wapi_signal::GetDayListRsp rsp;
    rsp.request.requestId = request_id;
    rsp.days = std::move(days);
    return rsp;
  };
  struct Case {
    const char* name;
    int flag;
    int64_t id;
    std::vector<int32_t> cache_after;
  };
  const Case kCases[] = {
      {"another request", 1, id + 1000, {20200101}},
      {"its answer", 1, id, {20200101, 20200102, 20200103}},
      {"a second answer after it", 1, id, {20200101, 20200102, 20200103}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto rsp = answer(c.id, {20200102, 20200103});
    if (std::string(c.name) == "a second answer after it")
      rsp.days = {20210101};
    DataWapi::GetInstance()->FireGetSearchServerDayList(c.flag, rsp);
    EXPECT_EQ(DateListCache::GetInstance()->trade_dates(), c.cache_after);
  }
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// The main window's place for the pop-up windows.
class MainWindowStandIn : public DuiLib::CWindowWnd {
 public:
  MainWindowStandIn() { Create(nullptr, _T("main"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1200, 800); }
  ~MainWindowStandIn() override {
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("main_window_stand_in"); }
};

TEST_F(MainPanelTest, PopWebFrameIsMadeOnceOverTheMainWindowAndShowsTheServicesPage) {
  EXPECT_EQ(nullptr, panel_->GetPopWebFrame()) << "no main window yet";
  MainWindowStandIn main_window;
  pm_.Init(main_window.GetHWND());
  PopWebFrame* frame = panel_->GetPopWebFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(frame, panel_->GetPopWebFrame());
  EXPECT_EQ(main_window.GetHWND(), frame->owner());
  EXPECT_EQ(frame, global::MainPanelPageHandler()->GetPopWebFrame());
  // The program's services show pop-up pages in it (they used to log that
  // the window was not available).
  FrameCommandServices services(nullptr, &pm_);
  services.ShowPopWeb(L"https://a.test/risk", L"风险测评");
  EXPECT_TRUE(::IsWindowVisible(frame->GetHWND()));
  auto* page = static_cast<webview::FakeWebPage*>(frame->page());
  ASSERT_EQ(1u, page->loads.size());
  EXPECT_EQ(0u, page->loads[0].find(L"https://a.test/risk"));
}

// The stock-watching toggle opens the window docked at the main window's
// corner and closes it again; the slots of windows not built are made once
// and only when asked for.
TEST_F(MainPanelTest, StockWatchingToggleAndTheWindowSlots) {
  MainWindowStandIn main_window;
  pm_.Init(main_window.GetHWND());
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel_->FindSubControl(L"stock_watching_tab"));
  ASSERT_NE(nullptr, tab);
  EXPECT_EQ(0, tab->GetCurSel());
  EXPECT_EQ(nullptr, panel_->stock_watching_frame());
  Click(L"stock_watching_on_btn");
  MarketStockWatchingFrame* frame = panel_->stock_watching_frame();
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(::IsWindowVisible(frame->GetHWND()));
  EXPECT_TRUE(panel_->stock_watching_shown());
  EXPECT_EQ(1, tab->GetCurSel());
  RECT owner{}, rc{};
  ::GetWindowRect(main_window.GetHWND(), &owner);
  ::GetWindowRect(frame->GetHWND(), &rc);
  EXPECT_EQ(owner.right, rc.right);
  Click(L"stock_watching_off_btn");
  EXPECT_FALSE(::IsWindowVisible(frame->GetHWND()));
  EXPECT_FALSE(panel_->stock_watching_shown());
  EXPECT_EQ(0, tab->GetCurSel());
  Click(L"stock_watching_on_btn");
  EXPECT_EQ(frame, panel_->stock_watching_frame()) << "made once";
  // The window's own close button goes through the main panel's handler.
  DuiLib::TNotifyUI close;
  close.sType = DUI_MSGTYPE_CLICK;
  close.pSender = frame->GetPaintManager()->FindControl(L"closebtn");
  frame->Notify(close);
  EXPECT_FALSE(panel_->stock_watching_shown());
  EXPECT_EQ(0, tab->GetCurSel());

  EXPECT_EQ(nullptr, panel_->GetMineWarningFrame(true)) << "never made";
  MarketMineWarningFrame* warning = panel_->GetMineWarningFrame(false);
  ASSERT_NE(nullptr, warning);
  EXPECT_EQ(warning, panel_->GetMineWarningFrame(false));
  EXPECT_EQ(warning, panel_->GetMineWarningFrame(true));
  EXPECT_EQ(main_window.GetHWND(), warning->owner());
  EXPECT_EQ(warning, static_cast<global::IPageTagHandler*>(panel_)->GetMineWarningFrame(0))
      << "the page interface hands out the same window";
  EXPECT_EQ(nullptr, panel_->GetSuperHandicapFrame(true));
  ::SuperHandicapStockFrame* handicap = panel_->GetSuperHandicapFrame(false);
  ASSERT_NE(nullptr, handicap);
  EXPECT_EQ(handicap, panel_->GetSuperHandicapFrame(true));
  EXPECT_EQ(main_window.GetHWND(), handicap->m_hParent);
  EXPECT_FALSE(handicap->IsShown()) << "made hidden";
  EXPECT_EQ(nullptr, panel_->GetMarketTrendPopWebFrame(true));
  ::MarketTrendPopWebFrame* trend = panel_->GetMarketTrendPopWebFrame(false);
  ASSERT_NE(nullptr, trend);
  EXPECT_EQ(trend, panel_->GetMarketTrendPopWebFrame(true));
  EXPECT_EQ(main_window.GetHWND(), trend->owner());
  EXPECT_FALSE(::IsWindowVisible(trend->GetHWND())) << "made hidden";
  EXPECT_EQ(nullptr, panel_->GetCommonPopWebFrames(true));
  ASSERT_NE(nullptr, panel_->GetCommonPopWebFrames(false));
  // A page's pop-up opens over the main window.
  EXPECT_TRUE(panel_->GetCommonPopWebFrames(true)->OpenPopWeb(L"t", L"https://a.test/x", 1));
  ::CommonPopWebFrm* pop = panel_->GetCommonPopWebFrames(true)->Find(1);
  ASSERT_NE(nullptr, pop);
  EXPECT_EQ(main_window.GetHWND(), pop->owner());
  EXPECT_TRUE(::IsWindowVisible(pop->GetHWND()));
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// A click on the connection status opens the quote-line switch over it (it
// used to log that the window was not available).
TEST(MainPanelHqLineTest, ConnectionStatusClickOpensTheLineSwitchOverIt) {
  ASSERT_TRUE(frame_test::LoadPackage());
  MainWindowStandIn main_window;
  WindowPump pump;  // outlives the panel, which the paint manager destroys
  DuiLib::CPaintManagerUI pm;
  pm.Init(main_window.GetHWND());
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  auto* panel = new MainPanel(&pm, std::make_unique<FrameCommandServices>(nullptr, &pm));
  ASSERT_TRUE(panel->Init(host, &pump));
  host->SetPos(RECT{0, 0, 1200, 800});
  DuiLib::CControlUI* status = panel->FindSubControl(L"connect_status_container");
  ASSERT_NE(nullptr, status);
  DuiLib::TNotifyUI msg;
  msg.sType = L"click";
  msg.pSender = status;
  EXPECT_TRUE(panel->OnConnectStatusNotify(&msg));
  HQLineSwitchFrame* frame = panel->GetHqLineSwitchFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(L"hq_line_switch", panel->action_log().back());
  EXPECT_TRUE(::IsWindowVisible(frame->GetHWND()));
  EXPECT_EQ(std::vector<std::wstring>{L"Auto"}, frame->ItemKeys());
  RECT box{};
  ::GetWindowRect(frame->GetHWND(), &box);
  POINT corner{status->GetPos().right, status->GetPos().bottom};
  ::ClientToScreen(main_window.GetHWND(), &corner);
  EXPECT_EQ(corner.x, box.right);
  EXPECT_EQ(corner.y, box.bottom);
  // Once made, the same pop-up opens again.
  EXPECT_TRUE(panel->OnConnectStatusNotify(&msg));
  EXPECT_EQ(frame, panel->GetHqLineSwitchFrame());
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// The entry a single stock is opened from says what the page opens with it;
// the first flag opens once and is cleared, so a later bind does not open
// it again.
TEST_F(MainPanelTest, TheEntryFlagsOfASingleStockRunOnce) {
  panel_->controller()->SetSecurityLookup(
      [](int market, const std::wstring& code) -> std::optional<ListedSecurity> {
        if (market == 1 && code == L"600519")
          return ListedSecurity{2, L"贵州茅台"};
        return std::nullopt;
      });
  MainPanelController* ctl = panel_->controller();
  DuiLib::CControlUI* tab = panel_->FindSubControl(L"singledetail_tablayout");
  auto* layout =
      tab ? static_cast<CSingleDetailTabLayoutUI*>(tab->GetInterface(L"SingleDetailTabLayout"))
          : nullptr;
  ASSERT_NE(nullptr, layout);
  uint8_t flags[3] = {9, 9, 9};
  EXPECT_FALSE(layout->GetDetailEnterFlags(12345, flags)) << "no entry under the id";
  struct Case {
    uint8_t set[3];
    uint8_t after[3];
  };
  const Case kCases[] = {{{1, 1, 0}, {0, 1, 0}},  // the first wins and is cleared
                         {{0, 1, 1}, {0, 1, 1}},  // the second (kept)
                         {{0, 0, 1}, {0, 0, 1}}};
  for (const Case& c : kCases) {
    auto entry = std::make_shared<SingleDetailPanelEnterInfo>();
    std::copy(std::begin(c.set), std::end(c.set), entry->flags);
    const int id = panel_->UpdateShowSingleDetailEnterInfo(entry);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(ctl->ShowSingleStock(1, L"600519", L"", id, nullptr));
    ASSERT_TRUE(layout->GetDetailEnterFlags(id, flags));
    EXPECT_EQ(std::vector<uint8_t>(std::begin(c.after), std::end(c.after)),
              std::vector<uint8_t>(flags, flags + 3));
  }
}

// Through the main panel's page interface the settings keep their flag
// byte: a reused single-stock page handed settings for another stock stays
// on its own while the byte is clear, and moves once it is set.
TEST_F(MainPanelTest, ReusedSingleStockPageKeepsItsStockWhileTheFlagByteIsClear) {
  data_center::MarketCodesAnswer codes;
  codes.market = 1;
  codes.fullFlag = 1;
  for (const auto& [code, name] :
       {std::pair<const char*, const char*>{"600519", "贵州茅台"}, {"600000", "浦发银行"}}) {
    data_center::KeySearchStockInfo stock;
    stock.code = code;
    stock.name = sysapi::Utf8ToGbk(name);
    stock.category = 2;
    codes.codes.push_back(stock);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, codes);
  panel_->controller()->SetSecurityLookup(
      [](int market, const std::wstring& code) -> std::optional<ListedSecurity> {
        if (market == 1 && code == L"600519")
          return ListedSecurity{2, L"贵州茅台"};
        if (market == 1 && code == L"600000")
          return ListedSecurity{2, L"浦发银行"};
        return std::nullopt;
      });
  MainPanelController* ctl = panel_->controller();
  ASSERT_TRUE(panel_->ShowSingleStock(1, L"600519", L"", 0, 0, 18, {}));
  global::ZBConfigs settings{{L"MACD", 1}};
  ASSERT_TRUE(panel_->ShowSingleStock(1, L"600000", L"", 0, 0, 18, settings));
  ASSERT_TRUE(ctl->ShownDetail(1));
  EXPECT_EQ(ctl->ShownDetail(1)->code, L"600519");
  settings.flag = 1;
  ASSERT_TRUE(panel_->ShowSingleStock(1, L"600000", L"", 0, 0, 18, settings));
  EXPECT_EQ(ctl->ShownDetail(1)->code, L"600000");
}

// The block and index pages take the entry they are opened from: the block
// its third entry, the index its first (cleared, so it opens once) or third.
TEST_F(MainPanelTest, TheEntryFlagsOfBlockAndIndexPages) {
  MainPanelController* ctl = panel_->controller();
  DuiLib::CControlUI* tab = panel_->FindSubControl(L"singledetail_tablayout");
  auto* layout =
      tab ? static_cast<CSingleDetailTabLayoutUI*>(tab->GetInterface(L"SingleDetailTabLayout"))
          : nullptr;
  ASSERT_NE(nullptr, layout);
  struct Case {
    int kind;
    uint8_t set[3];
    int opened;
    uint8_t after[3];
  };
  const Case kCases[] = {
      {2, {1, 1, 1}, 3, {1, 1, 1}},  // block: only the third counts
      {2, {1, 1, 0}, 0, {1, 1, 0}},
      {3, {1, 0, 1}, 1, {0, 0, 1}},  // index: the first wins and is cleared
      {3, {0, 1, 1}, 3, {0, 1, 1}},
      {3, {0, 1, 0}, 0, {0, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind * 1000 + c.set[0] * 100 + c.set[1] * 10 + c.set[2]);
    auto entry = std::make_shared<SingleDetailPanelEnterInfo>();
    std::copy(std::begin(c.set), std::end(c.set), entry->flags);
    const int id = panel_->UpdateShowSingleDetailEnterInfo(entry);
    ASSERT_GT(id, 0);
    const std::pair<int, int> before = ctl->last_detail_entry();
    if (c.kind == 2)
      ASSERT_TRUE(ctl->ShowBlockStock(8, L"BK0001", L"银行", id, nullptr));
    else
      ASSERT_TRUE(ctl->ShowIndexStock(1, L"000001", L"上证指数", id, nullptr));
    EXPECT_EQ(c.opened ? std::make_pair(c.kind, c.opened) : before, ctl->last_detail_entry());
    uint8_t flags[3] = {9, 9, 9};
    ASSERT_TRUE(layout->GetDetailEnterFlags(id, flags));
    EXPECT_EQ(std::vector<uint8_t>(std::begin(c.after), std::end(c.after)),
              std::vector<uint8_t>(flags, flags + 3));
    EXPECT_EQ(0, ctl->RunDetailEntryFlags(c.kind, id + 1000)) << "no entry under the id";
  }
}

TEST_F(MainPanelTest, DetailPagesTellTheControllerOfTheirOptionChanges) {
  MainPanelController* ctl = panel_->controller();
  ASSERT_TRUE(ctl->ShowDetail(2, 8, L"BK0001", L"银行"));
  ASSERT_TRUE(ctl->ShowDetail(3, 1, L"000001", L"上证指数"));
  for (int kind : {2, 3}) {
    DetailPlaceholderPanel* page = ctl->DetailPanel(kind);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->NotifyOptionChanged(2)) << kind;
  }
  DetailPlaceholderPanel orphan(nullptr, 2);
  EXPECT_FALSE(orphan.NotifyOptionChanged(2)) << "no owner to tell";
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// The 服务 button asks for the branded service's menu; only the successful,
// non-empty answer of its own request opens the menu, whose entries with an
// address become "navpnwf" items of types 2600 and up with their titles.
TEST(MainPanelServiceMenuTest, OnlyItsOwnAnswerOpensTheMenu) {
  ASSERT_TRUE(frame_test::LoadPackage());
  SetServiceDomainsForTesting({L"svc.vska.test"});
  MainWindowStandIn main_window;
  WindowPump pump;
  DuiLib::CPaintManagerUI pm;
  pm.Init(main_window.GetHWND());
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  auto* panel = new MainPanel(&pm, std::make_unique<FrameCommandServices>(nullptr, &pm));
  ASSERT_TRUE(panel->Init(host, &pump));
  host->SetPos(RECT{0, 0, 1200, 800});
  DuiLib::CControlUI* button = panel->FindSubControl(L"pnwf_btn");
  ASSERT_NE(nullptr, button);
  DuiLib::TNotifyUI click;
  click.sType = L"click";
  click.pSender = button;
  panel->OnClickMsg(click);
  const int64_t id = panel->service_menu_request();
  ASSERT_NE(0, id);
  EXPECT_EQ(L"service menu asked", panel->action_log().back());
  auto answer = [](int64_t request_id, bool with_items) {
    data_wapi_signal::GetPnwfMenuRsp rsp;
    rsp.request.requestId = request_id;
    if (with_items) {
      rsp.items.push_back({L"投顾服务", L"https://www.svc.vska.test/advisor"});
      rsp.items.push_back({L"暂未开放", L""});
      rsp.items.push_back({L"直播课堂", L"https://www.example.com/live"});
    }
    return rsp;
  };
  struct Case {
    const char* name;
    int flag;
    int64_t id;
    bool with_items;
    bool opens;
  };
  const Case kCases[] = {
      {"another request", 1, id + 1000, true, false},
      {"failed", 0, id, true, false},
      {"no entries", 1, id, false, false},
      {"its answer", 1, id, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t actions = panel->action_log().size();
    auto rsp = answer(c.id, c.with_items);
    DataWapi::GetInstance()->FireGetPnwfMenu(c.flag, rsp);
    EXPECT_EQ(c.opens ? actions + 1 : actions, panel->action_log().size());
  }
  EXPECT_EQ(L"service menu 2", panel->action_log().back());
  std::wstring title;
  ASSERT_TRUE(navigatetab::GetTitle(2600, &title));
  EXPECT_EQ(L"投顾服务", title);
  ASSERT_TRUE(navigatetab::GetTitle(2602, &title));
  EXPECT_EQ(L"直播课堂", title);
  DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
      DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// The ARGB pixels of |bmp| row by row.
std::vector<uint32_t> ReadPixels(HBITMAP bmp, int* width) {
  std::vector<uint32_t> out;
  cairo_surface_t* s = bmp ? gfx::GetBitmapSurface(bmp) : nullptr;
  if (!s)
    return out;
  cairo_surface_flush(s);
  *width = cairo_image_surface_get_width(s);
  const int height = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    out.insert(out.end(), row, row + *width);
  }
  return out;
}

// A rolling ticker page shows inside the ticker container only: at every
// step of a roll the window outside the container looks as before the
// roll, painted whole or, as a window paints, only the dirty rectangles of
// the pages (old and new places, reaching above the status bar) over the
// last frame; on the page with the quote grid.
TEST_F(MainPanelTest, RollingTickerPagesStayInsideTheStatusBar) {
  pm_.SetInitSize(1280, 720);
  Click(L"nav_hq_hs_btn");
  auto* tickers =
      static_cast<DuiLib::CContainerUI*>(panel_->FindSubControl(L"simple_dapan_zhishu_layout"));
  ASSERT_NE(tickers, nullptr);
  HBITMAP buffer = pm_.RenderToBitmap();  // The window's buffer, painted in parts below.
  int w = 0;
  const std::vector<uint32_t> before = ReadPixels(buffer, &w);
  ASSERT_FALSE(before.empty());
  const RECT bar = tickers->GetPos();
  ASSERT_GT(bar.bottom - bar.top, 0);
  ASSERT_GE(tickers->GetCount(), 2);
  DuiLib::TEventUI tick;
  tick.Type = DuiLib::UIEVENT_TIMER;
  tick.wParam = statusbar::ZhishuRoller::kSwitchTimer;
  tickers->DoEvent(tick);
  tick.wParam = statusbar::ZhishuRoller::kMoveTimer;
  for (int step = 1; step <= 4; ++step) {
    RECT dirty = tickers->GetItemAt(0)->GetPos();
    tickers->DoEvent(tick);
    pm_.ProcessAsyncNotify();
    pm_.UpdateLayout();
    ASSERT_LT(tickers->GetItemAt(0)->GetPos().top, bar.top) << step;  // Rolling out.
    for (int i = 0; i < 2; ++i)
      ::UnionRect(&dirty, &dirty, &tickers->GetItemAt(i)->GetPos());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, buffer);
    IntersectClipRect(dc, dirty.left, dirty.top, dirty.right, dirty.bottom);
    pm_.Paint(dc, dirty);
    SelectObject(dc, old);
    DeleteDC(dc);
    HBITMAP whole = pm_.RenderToBitmap();
    const std::pair<const char*, std::vector<uint32_t>> frames[] = {
        {"whole", ReadPixels(whole, &w)}, {"dirty", ReadPixels(buffer, &w)}};
    DeleteObject(whole);
    for (const auto& [how, now] : frames) {
      ASSERT_EQ(now.size(), before.size());
      int outside = 0, inside = 0;
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == before[i])
          continue;
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        const bool in = x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom;
        ++(in ? inside : outside);
      }
      EXPECT_EQ(outside, 0) << how << " paint, step " << step;
      EXPECT_GT(inside, 0) << how << " paint, step " << step;  // The pages did move.
    }
  }
  DeleteObject(buffer);
}

}  // namespace
}  // namespace mainpanel
