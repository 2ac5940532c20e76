// The watchlist as every view of the program sees it at once: the 沪深 list
// (its common grid with the quote menu and its day K-line with the chart's
// menu), the keyboard wizard's result rows and the single-stock page, all
// over the process's real watchlist centre, which synchronises with the user
// centre of tools/wapi_sim through the real web API client. A change made
// in one view reaches the user centre and the watchlist file, and every
// other view shows it.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_menu.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/menu_hq.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_model_hq_base.h"
#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/keyboard_search_frame.h"
#include "app/keyboard/search_result_frame.h"
#include "app/keyboard/tests/test_util.h"
#include "app/panels/detail/single_detail_tab_layout.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/market/market_hushen_panels.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "app/zxg/tests/zxg_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/duikit/menu_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/headless.h"
#include "qnet/autil_net.h"
#include "qnet/qnet_factory.h"
#include "qnet/signed_in_user.h"

namespace {

// This one token ties three places together: the watchlist seeded in the simulator, the signed-in
// account's centralToken and the header that CentreGroupsOf() sends. Change it in one and the test
// asks about a different user.
constexpr char kToken[] = "views-user-token";
constexpr wchar_t kUser[] = L"views-user";

// The URL bundle of the watchlist keys on |server|, as the program's
// bundle names them.
bool LoadWatchlistUrls(const std::wstring& server) {
  // A null |query| gives the bare address, while an empty one still gets the common parameters. So
  // IDR_URL_ADD_ZXG_TO_GROUP becomes server/IDR_URL_ADD_ZXG_TO_GROUP, and IDR_URL_GET_ZXG_GROUP
  // becomes server/IDR_URL_GET_ZXG_GROUP?PRODUCTID=... with the $NAME$ marks left in place.
  struct Key {
    const wchar_t* key;
    const wchar_t* query;
  };
  // The text ends up inside an XML attribute, so each ampersand is written as an entity; a bare
  // one would break the markup.
  const std::wstring common =
      L"PRODUCTID=$PRODUCTID$&amp;CLIENTVERSION=$CLIENTVERSION$&amp;VERSIONCODE=$VERSIONCODE$";
  const Key keys[] = {
      {L"IDR_URL_GET_ALL_ZXG_LIST", L""},
      {L"IDR_URL_GET_ZXG_LIST", L"&amp;GROUPID=$GROUPID$"},
      {L"IDR_URL_ADD_ZXG_TO_GROUP", nullptr},
      {L"IDR_URL_DELETE_ZXG", L"&amp;STOCKCODE=$STOCKCODE$"},
      {L"IDR_URL_SORT_GROUP_ZXG", nullptr},
      {L"IDR_URL_GET_ZXG_GROUP", L""},
      {L"IDR_URL_EDIT_ZXG_GROUP", nullptr},
      {L"IDR_URL_DELETE_ZXG_GROUP", nullptr},
      {L"IDR_URL_DELETE_ZXG_FROM_GROUP", nullptr},
      {L"IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS",
       L"&amp;STOCKCODE=$STOCKCODE$&amp;DELGROUPID=$DELGROUPID$&amp;ADDGROUPID=$ADDGROUPID$"},
  };
  std::wstring xml = L"<Language>";
  // The key itself serves as the path, which is why CentreGroupsOf() can ask for the same
  // resources by key.
  for (const Key& k : keys) {
    xml += L"<Text id=\"" + std::wstring(k.key) + L"\" value=\"" + server + L"/" + k.key +
           (k.query ? L"?" + common + k.query : L"") + L"\"/>";
  }
  xml += L"</Language>";
  return DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str());
}

// The program's grid services, keeping the quote menu each right click
// opens (the menu owns itself).
class MenuKeepingServices : public common_grid::DefaultCommonGridServices {
 public:
  void ShowQuoteMenu(const common_grid::QuoteMenuRequest& request) override {
    menu = CMenuHQ::ShowFor(request);
  }
  // Borrowed, since the menu deletes itself once closed. The test copies the pointer and sets it
  // back to null before the menu goes away.
  CMenuHQ* menu = nullptr;
};

// Null for a null control and for one that is no menu element, so callers can pass the result of a
// lookup straight in.
DuiLib::CMenuElementUI* Element(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CMenuElementUI*>(c->GetInterface(_T("MenuElement"))) : nullptr;
}

// A hidden item counts as missing, so a non-null answer means the menu offers the item to the
// user. A null |list| gives null too.
DuiLib::CMenuElementUI* Item(DuiLib::CMenuUI* list, const wchar_t* name) {
  for (int i = 0; list && i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* e = Element(list->GetItemAt(i));
    if (e != nullptr && e->GetName() == name && e->IsVisible())
      return e;
  }
  return nullptr;
}

// Works on process-wide singletons (the centre, the account, the market engine, the grid
// services), so whatever SetUp() puts in, TearDown() has to take out again.
class WatchlistViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    qnet::GetQnetFactory()->Init();
    sim_ = std::make_unique<wapi_test::WapiSim>(nullptr, "");
    ASSERT_TRUE(sim_->ok());
    // The addresses hold the simulator's port, which is known only once the simulator is running.
    ASSERT_TRUE(LoadWatchlistUrls(L"http://127.0.0.1:" + std::to_wstring(sim_->http_port())));
    // The signed-in user's watchlist in the user centre: the default group
    // and an empty group 科技.
    Json::Value seed;
    seed["zxg"]["seed"]["token"] = kToken;
    Json::Value tech;
    tech["name"] = "科技";
    // An explicit empty array: a plain Json::Value would be written as null instead of [].
    tech["stocks"] = Json::Value(Json::arrayValue);
    seed["zxg"]["seed"]["groups"].append(tech);
    ASSERT_TRUE(sim_->Control(seed));

    // The market's stocks, for the list, the wizard and the page.
    data_center::SetMarketStore(&bridge_);
    // The three stocks share one name, so only the code tells their rows apart. The grid is later
    // expected to hold exactly these 3 rows.
    data_center::MarketCodesAnswer a;
    a.market = 1;
    a.fullFlag = 1;
    for (const char* code : {"600000", "600001", "600002"}) {
      data_center::KeySearchStockInfo info;
      info.code = code;
      info.name = "浦发";
      info.category = 2;
      a.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
    zxg_test::ListEverythingBut();

    SignedInUser::Account account;
    account.currentUserId = kUser;
    account.accountText = kUser;
    account.centralToken = sysapi::Utf8ToWide(kToken);
    account.productId = 1;
    account.loginStatus = 5;
    SignedInUser::GetInstance()->SetAccount(account);
    ZxgMgrCenter* centre = ZxgMgrCenter::GetInstance();
    // Set before the sign-in, so that the centre works in the temporary directory from the start.
    centre->SetAppDataDir(dir_.wpath() + L"/");
    ASSERT_TRUE(centre->SignIn(kUser, false));
    // SignIn() returning true doesn't mean the groups have arrived; the test body may read
    // plate_list only after this wait.
    ASSERT_TRUE(Settle());
    common_grid::SetCommonGridServices(&grid_services_);
  }

  void TearDown() override {
    // The services and the market store point at members of this fixture. Both are unhooked here
    // because the singletons holding them outlive it.
    common_grid::SetCommonGridServices(nullptr);
    // A failed ASSERT leaves the test body early but still comes through here, perhaps with a menu
    // open. The pump that follows lets the closing finish while the rest is still in place.
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
    dialog_test::Pump();
    ZxgMgrCenter* centre = ZxgMgrCenter::GetInstance();
    centre->Exit();
    centre->SetAppDataDir(L"");
    // The group stores are static and would carry their stocks into the next test of this process.
    for (auto& [id, group] : ZxgGroupStore::All())
      group.Clear();
    centre->plate_list.clear();
    SetZxgListedLookup(nullptr);
    SignedInUser::GetInstance()->SetAccount(SignedInUser::Account{});
    data_center::ForgetMarketCodes(1);
    data_center::SetMarketStore(nullptr);
    // The client stops before the simulator it talks to is destroyed.
    DataWapi::GetInstance()->Stop();
    sim_.reset();
  }

  // Runs the loops until the centre is idle: signed in, nothing in flight,
  // nothing queued or pending.
  bool Settle() {
    ZxgMgrCenter* c = ZxgMgrCenter::GetInstance();
    // The condition also does the work: it pumps window messages and lets the centre check its
    // timeouts on each round. ready() alone isn't enough, as an edit may still be queued or on its
    // way. The limit of 20 seconds turns a stuck exchange into a failed assertion.
    return loops_.RunUntil(
        [c] {
          dialog_test::Pump();
          c->CheckTimeouts();
          return c->ready() && !c->mutation_in_flight() && c->queued_mutations() == 0 &&
                 c->pending_list_id() == 0 && c->pending_group_id() == 0;
        },
        std::chrono::seconds(20));
  }

  // The local id of the group named |name|, -100 without one.
  static int GroupId(const std::wstring& name) {
    // The answer -100 for a missing group stays clear of 0 and -1, which the test passes to
    // IsInZxg() for the default group and for any group.
    for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list) {
      if (p.name == name)
        return p.id;
    }
    return -100;
  }

  // The names of the user centre's groups that hold |code| (plain digits).
  std::vector<std::string> CentreGroupsOf(const std::string& code) {
    // Asks the simulator directly over HTTP, so the answer shows what was really stored there and
    // not what the centre remembers. False when the request fails or the reply is no valid JSON.
    auto get = [this](const std::wstring& key, Json::Value* data) {
      std::wstring reply;
      int status = 0;
      const std::wstring url =
          L"http://127.0.0.1:" + std::to_wstring(sim_->http_port()) + L"/" + key;
      if (!AUtil::Net::HttpRequestMethod(reply, false, url, L"", &status,
                                         AUtil::Net::HeaderMap{{"centralToken", kToken}}))
        return false;
      Json::Value root;
      Json::CharReaderBuilder builder;
      std::string errors;
      // The JSON reader works on bytes, so the wide reply goes back to UTF-8 first.
      const std::string text = sysapi::WideToUtf8(reply);
      std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
      if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        return false;
      *data = root["data"];
      return true;
    };
    std::vector<std::string> out;
    Json::Value groups, lists;
    if (!get(L"IDR_URL_GET_ZXG_GROUP", &groups) || !get(L"IDR_URL_GET_ALL_ZXG_LIST", &lists)) {
      // An empty result is what the test expects after a removal, so a failed request has to look
      // different from it.
      out.push_back("(no answer)");
      return out;
    }
    // One reply has the names and the other the stocks, joined by group id. An id without a name
    // gives an empty string, which fails the comparison instead of hiding the stock.
    std::map<int64_t, std::string> names;
    for (const Json::Value& g : groups)
      names[g["id"].asInt64()] = g["groupName"].asString();
    for (const Json::Value& g : lists) {
      for (const Json::Value& stock : g["list"]) {
        // rfind() from position 0 is a starts-with test. The dot makes it match the whole code:
        // 600000 finds "600000." plus a suffix, but not a longer code that begins with the same
        // digits. A stock held by two groups is listed twice.
        if (stock["stockCode"].asString().rfind(code + ".", 0) == 0)
          out.push_back(names[g["groupId"].asInt64()]);
      }
    }
    return out;
  }

  // The watchlist file's rows (group, stock) not deleted.
  std::vector<std::string> FileRows() {
    // Each row reads "group|stock", the stock being the market followed by the code: market 1 and
    // 600000 give 1600000.
    return zxg_test::Dump(ZxgMgrCenter::GetInstance()->DatabasePath(),
                          "select groupid,stock from newplate where status!='1';");
  }

  // Members are destroyed in reverse order, so the directory and the loops outlive everything
  // declared below them.
  zxg_test::TempDir dir_;
  wapi_test::AppLoopsEnv loops_;
  std::unique_ptr<wapi_test::WapiSim> sim_;
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  MenuKeepingServices grid_services_;
};

// Four edits, each from another view, alternately add and remove 600000. After each one Settle()
// waits for the exchange, then the centre's memory and the user centre are compared (for the first
// two edits the file as well), and expect_in() reads all the views again.
TEST_F(WatchlistViewsTest, AChangeInOneViewShowsInEveryOther) {
  ASSERT_EQ(ZxgMgrCenter::GetInstance()->plate_list.size(), 2u);
  const int tech = GroupId(L"科技");
  ASSERT_NE(tech, -100);
  dialog_test::OwnerWindow window(
      L"<Window size=\"1200,800\"><HorizontalLayout name=\"host\"/></Window>");
  ASSERT_NE(window.Create(nullptr, L"views", WS_POPUP, 0, 0, 0, 1200, 800), nullptr);
  ShowWindow(window.GetHWND(), SW_SHOW);
  auto* host = static_cast<DuiLib::CContainerUI*>(window.pm().FindControl(L"host"));
  ASSERT_NE(host, nullptr);
  DuiLib::CNotifyPump pump;

  // The 沪深 list with its grid and its charts, showing 600000.
  auto* hushen = new MarketHushenPanel(&window.pm());
  ASSERT_TRUE(hushen->Create(host, &pump));
  hushen->ShowQuoteList(1);
  auto* list = static_cast<MarketHushenHangqingBaojiaPanel*>(
      hushen->FindPanel(1)->GetInterface(L"MarketHushenHangqingBaojiaPanel"));
  ASSERT_NE(list, nullptr);
  CCommonGridUI* grid = list->grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->grid()->GetRowCount(), 3);
  kline::CKLineChartPanelUI* kchart = list->kchart();
  ASSERT_NE(kchart, nullptr);
  kchart->SetStock(1, L"600000", true, INT_MAX, 0);

  // The single-stock page of 600000 beside it.
  auto* layout = new CSingleDetailTabLayoutUI;
  // The host owns the layout from here on, and RemoveAll() at the end of the test deletes it.
  host->Add(layout);
  auto* page = new SingleStockPanel(&window.pm());
  page->set_holder(layout);
  ASSERT_TRUE(page->CreateContent(layout));
  layout->SelectItem(0);
  ASSERT_TRUE(page->BindDetail(1, L"600000", 0));
  window.pm().UpdateLayout();

  // The keyboard wizard over the window, its index over the market.
  keyboard_test::FixtureSource source(keyboard_test::SmallCodes());
  // The wizard searches an index of its own, filled here from the fixture and not from the market
  // store. The instance is destroyed at the end so that no later test finds it filled.
  keyboard_test::BuildIndex(KeyBoardSearchMgr::GetInstance(), &source);
  KeyboardSearchFrame wizard;
  ASSERT_TRUE(wizard.Create(window.GetHWND()));
  dialog_test::Pump();

  // The row is looked up by code, so the test doesn't depend on how the grid sorts. A row without
  // data is passed over, and -1 fails the assertion below.
  const int row = [&] {
    for (int r = 0; r < grid->grid()->GetRowCount(); ++r) {
      if (std::shared_ptr<HQRowIndex> key = grid->GetRowUserData(r); key && key->code == "600000")
        return r;
    }
    return -1;
  }();
  ASSERT_GE(row, 0);
  // What each view shows of 600000: the grid's name colour (cyan in the
  // watchlist), the wizard row's mark, the page's buttons and the K-line
  // menu's watchlist item.
  struct Seen {
    bool grid_marked = false;
    bool wizard_marked = false;
    bool wizard_offers_add = false;
    bool page_offers_delete = false;
    bool page_offers_add = false;
    bool kline_offers_delete = false;
    bool kline_offers_add = false;
  };
  // Reads every view afresh on each call, and not without side effects: it runs the wizard's
  // search again and opens and closes the K-line menu.
  auto seen = [&] {
    Seen out;
    std::wstring text;
    COLORREF colour = 0, tint = 0;
    UINT format = 0;
    bool markup = false;
    // Column 1 is the name. The remaining outputs are only there because the call fills them.
    grid->grid()->model()->GetCellData(row, 1, false, &text, &colour, &tint, &format, &markup);
    out.grid_marked = colour == GridModelHQBase::kCyan;
    SearchResultFrame* results = wizard.result_frame();
    results->ShowResults(L"600000");
    DuiLib::CPaintManagerUI* rpm = results->GetPaintManager();
    DuiLib::CListUI* rows = results->CurrentList();
    // Without a result row both wizard fields stay false. That fails expect_in() either way, since
    // one of the two must be true.
    DuiLib::CControlUI* first = rows && rows->GetCount() > 0 ? rows->GetItemAt(0) : nullptr;
    auto visible = [&](const wchar_t* name) {
      DuiLib::CControlUI* c = first ? rpm->FindSubControlByName(first, name) : nullptr;
      return c != nullptr && c->IsVisible();
    };
    out.wizard_marked = visible(L"added_prompt");
    out.wizard_offers_add = visible(L"add_btn");
    out.page_offers_delete = page->FindSubControl(L"level2_delSelfBtn")->IsVisible();
    out.page_offers_add = page->FindSubControl(L"level2_addSelfBtn")->IsVisible();
    kchart->ShowRightMenu();
    DuiLib::CMenuUI* menu = kchart->OpenRightMenuList();
    out.kline_offers_delete = Item(menu, L"menu_delete") != nullptr;
    out.kline_offers_add = Item(menu, L"menu_add") != nullptr;
    // The menu is closed and the messages pumped before returning, so the next ShowRightMenu()
    // doesn't meet an open one.
    DuiLib::CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
        DuiLib::ContextMenuParam{DuiLib::kMenuCloseAll, nullptr});
    dialog_test::Pump();
    return out;
  };
  auto expect_in = [&](bool in, const char* after) {
    // The same checks run five times; the trace tells which step a failure belongs to.
    SCOPED_TRACE(after);
    const Seen s = seen();
    EXPECT_EQ(s.grid_marked, in) << "the grid's name colour";
    EXPECT_EQ(s.wizard_marked, in) << "the wizard's mark";
    // Add and delete are checked separately, not one as the opposite of the other, so a view that
    // shows both or neither is caught.
    EXPECT_EQ(s.wizard_offers_add, !in) << "the wizard's add button";
    EXPECT_EQ(s.page_offers_delete, in) << "the page's delete button";
    EXPECT_EQ(s.page_offers_add, !in) << "the page's add button";
    EXPECT_EQ(s.kline_offers_delete, in) << "the K-line menu's 删除自选";
    EXPECT_EQ(s.kline_offers_add, !in) << "the K-line menu's 加入自选";
  };
  // Both groups start empty, so any mark seen later must come from an edit made below.
  expect_in(false, "the start");

  // 1. The grid's quote menu: 加入自选 opens the groups, 科技 adds there.
  POINT at{200, 60};
  // |at| is a local passed by address. That works because the last argument asks for handling at
  // once, not through the message queue.
  window.pm().SendNotify(grid, L"notify_grid_right_click", static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&at), false);
  ASSERT_NE(grid_services_.menu, nullptr);
  CMenuHQ* menu = grid_services_.menu;
  grid_services_.menu = nullptr;
  DuiLib::CMenuElementUI* add = Element(menu->GetManager()->FindControl(L"menu_add"));
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(add->IsVisible());
  ASSERT_TRUE(add->HasSubMenu());
  // Hovering over the item opens its submenu. GetMenuWnd() has a window to return only after the
  // pump has handled the move.
  winc::headless::InjectMouse(menu->GetHWND(), WM_MOUSEMOVE, dialog_test::Center(add));
  dialog_test::Pump();
  DuiLib::CMenuWnd* groups = add->GetMenuWnd();
  ASSERT_NE(groups, nullptr);
  DuiLib::CMenuElementUI* tech_item = nullptr;
  for (DuiLib::CMenuElementUI* e : add->GetSubMenuElements()) {
    if (e->GetText() == L"科技")
      tech_item = e;
  }
  ASSERT_NE(tech_item, nullptr);
  // The click goes to the submenu's own window, because the item's position is relative to that
  // window and not to the parent menu.
  dialog_test::ClickAt(groups->GetHWND(), dialog_test::Center(tech_item));
  dialog_test::Pump();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600000", tech), 1);
  EXPECT_EQ(CentreGroupsOf("600000"), std::vector<std::string>{"科技"});
  EXPECT_EQ(FileRows(), std::vector<std::string>{std::to_string(tech) + "|1600000"});
  expect_in(true, "the grid's menu added it to 科技");

  // 2. The K-line chart's menu: 删除自选 removes it from every group.
  kchart->ShowRightMenu();
  DuiLib::CMenuElementUI* del = Item(kchart->OpenRightMenuList(), L"menu_delete");
  ASSERT_NE(del, nullptr);
  dialog_test::ClickAt(kchart->Controls().m_hRightMenu, dialog_test::Center(del));
  dialog_test::Pump();
  ASSERT_TRUE(Settle());
  // Group -1 asks about all groups, so a copy left behind in any of them would show.
  EXPECT_EQ(ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600000", -1), 0);
  EXPECT_EQ(CentreGroupsOf("600000"), std::vector<std::string>{});
  EXPECT_EQ(FileRows(), std::vector<std::string>{});
  expect_in(false, "the K-line menu removed it");

  // 3. The wizard's row: its add button adds to the current (default) group.
  wizard.result_frame()->ShowResults(L"600000");
  DuiLib::CPaintManagerUI* rpm = wizard.result_frame()->GetPaintManager();
  DuiLib::CControlUI* plus =
      rpm->FindSubControlByName(wizard.result_frame()->CurrentList()->GetItemAt(0), L"add_btn");
  ASSERT_NE(plus, nullptr);
  // The click is sent as a notification from the button through the manager of the wizard's result
  // window, not as a mouse event.
  rpm->SendNotify(plus, DUI_MSGTYPE_CLICK);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600000", 0), 1);
  // SetUp() seeds no group of this name: it is what the user centre calls the default group, whose
  // local id is 0.
  EXPECT_EQ(CentreGroupsOf("600000"), std::vector<std::string>{"我的自选"});
  expect_in(true, "the wizard added it");

  // 4. The page's Delete key removes it.
  shortcut_rel::ShortCutKey key;
  // The handler is called directly with id 12 and the press phase (key_up false), without going
  // through the shortcut manager.
  page->OnShortCut(12, false, key);
  dialog_test::Pump();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ZxgMgrCenter::GetInstance()->IsInZxg(1, L"600000", -1), 0);
  EXPECT_EQ(CentreGroupsOf("600000"), std::vector<std::string>{});
  expect_in(false, "the page removed it");

  // The panels and the page hold a pointer to the window's paint manager, so they are removed
  // while the window still exists.
  wizard.Close();
  host->RemoveAll();
  window.Close();
  dialog_test::Pump();
  KeyBoardSearchMgr::DestroyInstance();
}

}  // namespace
