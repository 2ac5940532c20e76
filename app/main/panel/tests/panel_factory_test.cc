#include "app/main/panel/panel_factory.h"

#include <log4cplus/logger.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/controls/common_grid_ui.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/main/frame/skin_resources.h"
#include "app/main/frame/tests/test_util.h"
#include "app/main/panel/hs_list_page.h"
#include "app/main/panel/main_panel_controller.h"
#include "app/main/panel/message_panels.h"
#include "app/main/panel/navigation_data.h"
#include "app/main/panel/web_rules.h"
#include "app/panels/decision/market_celue_panel.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/market_global_panels.h"
#include "app/panels/market/market_hushen_panels.h"
#include "app/panels/watchlist/market_mine_panel.h"
#include "app/panels/watchlist/market_optional_stock_panel.h"
#include "app/panels/web/web_layout_panel.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "base/client_log_mgr.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "qnet/signed_in_user.h"

namespace mainpanel {
namespace {

constexpr wchar_t kToken[] = L"TOKEN-SECRET-4711";

// The signed-in user every page reads.
void SignInWith(const std::wstring& token, int product_id) {
  SignedInUser::Account account;
  account.centralToken = token;
  account.productId = product_id;
  account.userId = 0;
  SignedInUser::GetInstance()->SetAccount(account);
}

class WindowPump : public DuiLib::CNotifyPump {};

class PanelFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    navigatetab::FillTitleTable(navigatetab::DefaultTextLookup());
    SetServiceDomainsForTesting(ParseServiceDomains(L"svc.vska.test"));
    SignInWith(kToken, 7);
    pages_.clear();
    SetWebPageMaker([this] {
      auto page = std::make_unique<FakeWebPage>();
      pages_.push_back(page.get());
      return page;
    });
    tab_ = new DuiLib::CTabLayoutUI;
    pm_.AttachDialog(tab_);
  }
  // A case's market store on its stack leaves with it however the case
  // ends, so that no later case reaches it.
  void TearDown() override {
    SetWebPageMaker(nullptr);
    data_center::SetMarketStore(nullptr);
  }

  WindowPump pump_;  // outlives the panels registered with it
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;  // owned by pm_
  std::vector<FakeWebPage*> pages_;      // owned by their panels
};

TEST_F(PanelFactoryTest, TypesWithoutAClassAndOutOfRangeFail) {
  PanelFactory f;
  for (uint16_t t : {0, 11, 26, 32, 91}) {
    EXPECT_FALSE(f.CreatePanel(t, tab_, &pump_)) << t;
    EXPECT_EQ(f.FindPanel(t), nullptr);
  }
  EXPECT_FALSE(f.CreatePanel(43, nullptr, &pump_));
  EXPECT_EQ(tab_->GetCount(), 0);
}

TEST_F(PanelFactoryTest, EveryTypeWithAClassBuildsAPanelThatSaysWhatItShows) {
  PanelFactory f;
  int built = 0;
  for (uint16_t t = 1; t <= 90; ++t) {
    const PanelRow* row = FindPanelRow(t);
    ASSERT_NE(row, nullptr);
    if (!row->class_name)
      continue;
    ASSERT_TRUE(f.CreatePanel(t, tab_, &pump_)) << t;
    ++built;
    auto* ph = static_cast<PlaceholderPanel*>(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"));
    if (std::wstring(row->class_name) == L"HomePagePanel" ||
        std::wstring(row->class_name) == L"MarketSheQuPanel") {
      continue;
    }
    // The message centre and the live broadcast are web panels.
    if (std::wstring(row->class_name) == L"MarketMsgCenterPanel" ||
        std::wstring(row->class_name) == L"MarketZhiBoPanel") {
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr);
      continue;
    }
    // The real pages.
    if (std::wstring(row->class_name) == L"MarketHushenPanel" ||
        std::wstring(row->class_name) == L"MarketHushenHangqingZJPMPanel" ||
        std::wstring(row->class_name) == L"MarketHushenHangqingZJXGPanel" ||
        std::wstring(row->class_name) == L"MarketHushenHangqingZJPHPanel" ||
        std::wstring(row->class_name) == L"MarketHushenHangqingZLZZPanel" ||
        std::wstring(row->class_name) == L"MarketHushenHangqingRMBKPanel") {
      EXPECT_NE(f.FindPanel(t)->GetInterface(row->class_name), nullptr) << t;
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr);
      continue;
    }
    if (t == 40) {  // The connect page.
      EXPECT_NE(f.FindPanel(t)->GetInterface(L"MarketHushenHangqingHSGTPanel"), nullptr);
      continue;
    }
    if ((t >= 4 && t <= 10) || t == 14) {
      // The global market: its container (14) and its pages on their own,
      // gold (4) … indices (10), each knowing its market.
      DuiLib::CControlUI* page = f.FindPanel(t);
      EXPECT_EQ(page->GetInterface(L"PlaceholderPanel"), nullptr);
      if (t == 14)
        EXPECT_NE(page->GetInterface(L"IMarketGlobalPanelHandler"), nullptr);
      else
        EXPECT_EQ(GlobalPageType(page), t - 3);
      continue;
    }
    if (std::wstring(row->class_name) == L"MarketStockWatchingPanel") {  // The stock watching.
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr);
      EXPECT_NE(f.FindPanel(t)->GetInterface(L"MarketStockWatchingPanel"), nullptr);
      continue;
    }
    if (std::wstring(row->class_name) == L"MarketMonitorCeilingPanel") {  // The limit-up monitor.
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr);
      EXPECT_NE(f.FindPanel(t)->GetInterface(L"MarketMonitorCeilingPanel"), nullptr);
      continue;
    }
    // The holder-pool containers: 私募动态, 高管交易, 外资交易.
    if (t == 59 || t == 60 || t == 71) {
      static const wchar_t* const kHandlers[] = {
          L"IMarketHushenToolPrivatePlacementListPanelHandler", L"IMarketHushenExecPanelHandler",
          L"IMarketHushenForeignPanelHandler"};
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr) << t;
      EXPECT_NE(f.FindPanel(t)->GetInterface(kHandlers[t == 59   ? 0
                                                       : t == 60 ? 1
                                                                 : 2]),
                nullptr)
          << t;
      continue;
    }
    if (t == 43 || t == 56 || t == 85 || t == 87 || t == 88 || t == 89 || t == 90) {
      // 龙虎榜, 私募论剑, 估值空间, 智能诊股, 产业精研, a report and a chain.
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr) << t;
      EXPECT_NE(f.FindPanel(t)->GetInterface(row->class_name), nullptr) << t;
      continue;
    }
    if (t == 50) {  // 资金流向: the block money-flow page.
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr) << t;
      EXPECT_NE(f.FindPanel(t)->GetInterface(row->class_name), nullptr) << t;
      continue;
    }
    // The sector tools' real pages: 大势分析, 板块热力, 板块指数, 板块风向, and
    // the strategy platform, visual picking, the risk radar, dynamic
    // selection, form picking, 多信号共振, the signal pools and the tactics;
    // Kestrix策略, 盘口杀, 题材星空, 季节分析, 龙头模型, 三星高照, 四维追踪榜 and 卡位.
    if (t == 46 || t == 47 || t == 48 || t == 49 || t == 54 || t == 65 || t == 66 || t == 67 ||
        t == 61 || t == 62 || t == 63 || t == 64 || t == 52 || t == 55 || t == 75 || t == 83 ||
        t == 86 || t == 68 || t == 76 || t == 69) {
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr) << t;
      EXPECT_NE(f.FindPanel(t)->GetInterface(row->class_name), nullptr) << t;
      continue;
    }
    // The web page panels: the strategy pages, 决策伏击, 融资融券, 股权质押,
    // 机构挖掘, 舆情监控, the two 直播 pages; 沪深股东监控 and 员工持股.
    if (std::wstring(row->class_name) == L"MarketCeluePanel" || t == 25 || t == 41 || t == 42 ||
        t == 44 || t == 51 || t == 57 || t == 58 || t == 53 || t == 70) {
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr) << t;
      EXPECT_NE(f.FindPanel(t)->GetInterface(row->class_name), nullptr) << t;
      continue;
    }
    if (t == 17 || t == 18 || t == 22 || t == 45) {  // The decision stock pools.
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr);
      EXPECT_NE(f.FindPanel(t)->GetInterface(row->class_name), nullptr) << t;
      continue;
    }
    if (std::wstring(row->class_name) == L"MarketZongHeKanPanPanel") {
      // 全景: the comprehensive board.
      EXPECT_EQ(f.FindPanel(t)->GetInterface(L"PlaceholderPanel"), nullptr);
      EXPECT_NE(f.FindPanel(t)->GetInterface(L"MarketZongHeKanPanPanel"), nullptr);
      continue;
    }
    if (std::wstring(row->class_name) == L"MarketOptionalStockPanel") {
      // The watchlist container on its list view, the my-stocks page
      // (its bar and grid need the program's controls:
      // WatchlistRowsShowTheMarketsNames).
      auto* box = static_cast<MarketOptionalStockPanel*>(
          f.FindPanel(t)->GetInterface(L"MarketOptionalStockPanel"));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->GetInterface(L"PlaceholderPanel"), nullptr);
      ASSERT_NE(box->FindPanel(1), nullptr);
      EXPECT_NE(box->FindPanel(1)->GetInterface(L"MarketMinePanel"), nullptr);
      continue;  // Its grid: the navigation stage's picture of page 2.
    }
    ASSERT_NE(ph, nullptr) << t;
    EXPECT_EQ(ph->page_type(), t);
    auto* label = ph->FindSubControl(L"placeholder_text");
    ASSERT_NE(label, nullptr);
    // The page's title and what it will hold; never a class name or a
    // layout path.
    EXPECT_EQ(label->GetText().str().find(row->class_name), std::wstring::npos);
    EXPECT_EQ(label->GetText().str().find(L".xml"), std::wstring::npos);
    EXPECT_NE(label->GetText().str().find(L"此处将显示"), std::wstring::npos);
  }
  EXPECT_EQ(built, 87);
  EXPECT_EQ(tab_->GetCount(), 87);
  EXPECT_EQ(f.FindPanel(34)->GetTag(), 34u);
  // Types 15 and 16 are two strategy panels, each knowing its own type.
  auto* a =
      static_cast<decision::MarketCeluePanel*>(f.FindPanel(15)->GetInterface(L"MarketCeluePanel"));
  auto* b =
      static_cast<decision::MarketCeluePanel*>(f.FindPanel(16)->GetInterface(L"MarketCeluePanel"));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->page_id(), 15);
  EXPECT_EQ(b->page_id(), 16);
}

TEST_F(PanelFactoryTest, HomePagesLoadOneAddressWithVersionAndEncodedToken) {
  PanelFactory f;
  std::vector<std::wstring> loads;
  for (uint16_t t : {1, 77, 78, 79, 80, 81, 82}) {
    ASSERT_TRUE(f.CreatePanel(t, tab_, &pump_)) << t;
    ASSERT_FALSE(pages_.empty());
    ASSERT_EQ(pages_.back()->loads.size(), 1u);
    loads.push_back(pages_.back()->loads[0]);
  }
  for (const std::wstring& url : loads)
    EXPECT_EQ(url, loads[0]);
  EXPECT_NE(loads[0].find(L"version=VANTOR"), std::wstring::npos);
  EXPECT_NE(loads[0].find(L"productid=7"), std::wstring::npos);
  EXPECT_NE(loads[0].find(L"token=TOKEN-SECRET-4711"), std::wstring::npos);
  EXPECT_NE(loads[0].find(L"date="), std::wstring::npos);
  EXPECT_EQ(
      pages_.back()->commands,
      (std::vector<std::wstring>{L"user.info", L"open.stock", L"open.loginframe", L"open_browser",
                                 L"open.web", L"click.id", L"tokenExpired"}));
}

TEST_F(PanelFactoryTest, HomePageOffTheServiceDomainsGetsNoToken) {
  SetServiceDomainsForTesting({L"elsewhere.test"});
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(1, tab_, &pump_));
  EXPECT_EQ(pages_.back()->loads[0].find(kToken), std::wstring::npos);
}

// The home page's text used to show its address with "token=&…".
TEST_F(PanelFactoryTest, HomePageTextShowsItsTitleNotItsAddress) {
  for (const wchar_t* token : {L"", L"TOKEN-SECRET-4711"}) {
    SignInWith(token, 7);
    PanelFactory f;
    ASSERT_TRUE(f.CreatePanel(1, tab_, &pump_));
    auto* home = static_cast<DuiLib::CContainerUI*>(f.FindPanel(1));
    DuiLib::CControlUI* label = home->GetManager()->FindSubControlByName(home, L"xuanguWeb");
    ASSERT_NE(label, nullptr);
    const std::wstring text = label->GetText().str();
    EXPECT_NE(text.find(L"首页"), std::wstring::npos);
    EXPECT_EQ(text.find(L"token"), std::wstring::npos);
    EXPECT_EQ(text.find(L"http"), std::wstring::npos);
    tab_->RemoveAll();
  }
}

TEST_F(PanelFactoryTest, CommunityPageAndChatRoom) {
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(84, tab_, &pump_));
  auto* shequ = static_cast<MarketSheQuPanel*>(f.FindPanel(84)->GetInterface(L"MarketSheQuPanel"));
  ASSERT_NE(shequ, nullptr);
  FakeWebPage* page = pages_.back();
  EXPECT_TRUE(page->loads.empty());  // nothing loads at creation
  EXPECT_EQ(std::find(page->commands.begin(), page->commands.end(), L"click.id"),
            page->commands.end());

  shequ->LoadPage(true, 1234);
  EXPECT_EQ(page->loads.back(), L"https://community.svc.vska.test/chatroom");
  page->FinishLoad();
  EXPECT_EQ(page->scripts, std::vector<std::wstring>{L"getTeacherId(1234)"});
  page->FinishLoad();  // a reload runs no script
  EXPECT_EQ(page->scripts.size(), 1u);

  shequ->LoadPage(true, -1);
  EXPECT_NE(page->loads.back().find(L"index?token=TOKEN-SECRET-4711"), std::wstring::npos);
  EXPECT_NE(page->loads.back().find(L"date="), std::wstring::npos);
  shequ->LoadPage(false, 1234);
  EXPECT_NE(page->loads.back().find(L"index?token="), std::wstring::npos);
  EXPECT_EQ(shequ->pending_teacher(), 1234);
  page->FinishLoad();
  EXPECT_EQ(page->scripts.back(), L"getTeacherId(1234)");
  EXPECT_EQ(shequ->pending_teacher(), -1);
}

TEST_F(PanelFactoryTest, TabVisibilityReachesThePage) {
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(84, tab_, &pump_));
  FakeWebPage* page = pages_.back();
  auto* panel = static_cast<MarketSheQuPanel*>(f.FindPanel(84)->GetInterface(L"MarketSheQuPanel"));
  // Scripts reach a page that exists: the community page is loaded first.
  panel->LoadPage(false, -1);
  for (WPARAM shown : {1, 0}) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"visibleseted";
    msg.pSender = panel;
    msg.wParam = shown;
    panel->OnSelfNotify(&msg);
  }
  EXPECT_EQ(page->scripts, (std::vector<std::wstring>{L"isTabActive(1)", L"isTabActive(0)"}));
}

// The 沪深 page is the market container; its quote list shows the list the
// navigation chose.
TEST_F(PanelFactoryTest, HsPageShowsTheChosenListInAQuoteGrid) {
  SupplyGridControlCreators();
  app_main_frame::RegisterCustomControls();
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(3, tab_, &pump_));
  auto* hs = static_cast<MarketHushenPanel*>(f.FindPanel(3)->GetInterface(L"MarketHushenPanel"));
  ASSERT_NE(hs, nullptr);
  EXPECT_EQ(f.FindPanel(3)->GetInterface(L"PlaceholderPanel"), nullptr);
  auto* list = static_cast<MarketHushenHangqingBaojiaPanel*>(
      hs->FindPanel(1)->GetInterface(L"MarketHushenHangqingBaojiaPanel"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->grid(), nullptr);
  hs->ShowQuoteList(HsQuoteListType(kHsShanghai));
  auto* model = dynamic_cast<GridModelHSHQ*>(list->grid()->grid()->model());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->list_type(), 1);
  ASSERT_EQ(model->columns.size(), 26u);
  EXPECT_EQ(model->columns[0].title, L"代码");
  EXPECT_EQ(model->columns[2].title, L"涨幅");
  EXPECT_EQ(list->grid()->grid()->last_fixed_column, 1);  // 代码 and 名称 stay.
  EXPECT_EQ(list->grid()->grid()->empty_text, L"暂无数据");
}

// The store is empty when the page first shows (the data files come after
// the start); the list is read again when a code list is fetched anew and
// keeps its model and the order the user chose.
TEST_F(PanelFactoryTest, HsListIsReadAgainWhenTheCodeTablesAreRenewed) {
  SupplyGridControlCreators();
  app_main_frame::RegisterCustomControls();
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  data_center::CPTDBMarketStore bridge(engine);
  data_center::SetMarketStore(&bridge);
  auto announce = [](int code) {
    data_center::structs::RegCodes_ans ans;
    ans.market = 1;
    ans.fullFlag = 1;
    data_center::structs::ResultMsg msg;
    msg.code = code;
    data_center::DataCenterSignals::GetInstance()->regCodes(ans, {}, msg);
  };
  auto fill = [engine](std::vector<std::string> codes) {
    data_center::MarketCodesAnswer answer;
    answer.market = 1;
    answer.fullFlag = 1;
    for (const std::string& c : codes) {
      data_center::KeySearchStockInfo info;
      info.code = c;
      info.name = "N" + c;
      info.category = c[0] == '6' ? 2 : 1;  // Shanghai A shares; an index.
      answer.codes.push_back(info);
    }
    engine->UpdateMarketCodes(1, answer);
  };
  data_center::ForgetMarketCodes(1);  // No Shanghai shares yet.
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(3, tab_, &pump_));
  auto* hs = static_cast<MarketHushenPanel*>(f.FindPanel(3)->GetInterface(L"MarketHushenPanel"));
  ASSERT_NE(hs, nullptr);
  hs->ShowQuoteList(HsQuoteListType(kHsShanghai));
  auto* list = static_cast<MarketHushenHangqingBaojiaPanel*>(
      hs->FindPanel(1)->GetInterface(L"MarketHushenHangqingBaojiaPanel"));
  GridCtrl* grid = list->grid()->grid();
  ASSERT_EQ(grid->GetRowCount(), 0);
  grid->OnSortChanged(2, 0);  // 涨幅, falling first.
  grid->ApplySort(2, false, true);
  GridListDataModel* model = grid->model();
  fill({"600000", "600001", "688001", "000001"});
  announce(1);  // A failed answer changes nothing.
  EXPECT_EQ(grid->GetRowCount(), 0);
  announce(0);
  ASSERT_EQ(grid->GetRowCount(), 3);  // The Shanghai A shares only.
  EXPECT_EQ(grid->model(), model);
  EXPECT_EQ(grid->sort_column, 2);
  EXPECT_EQ(grid->sort_ascending, 0);
  fill({});
  data_center::SetMarketStore(nullptr);
}

// The watchlist page's rows show the names of the market's code tables
// (the watchlist keeps codes only), also for codes that come after the
// page was made.
TEST_F(PanelFactoryTest, WatchlistRowsShowTheMarketsNames) {
  SupplyGridControlCreators();
  app_main_frame::RegisterCustomControls();
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  data_center::CPTDBMarketStore bridge(engine);
  data_center::SetMarketStore(&bridge);
  SetZxgListedLookup([](short, const std::wstring&) { return true; });
  const ZxgStockRecord a(1, L"600000", 10.0);
  const ZxgStockRecord b(1, L"600519", 10.0);
  const int group = ZxgMgrCenter::GetInstance()->current_group;
  ZxgGroupStore::GetGroup(group).SetFirstRowOfEachStock({&a, &b});
  auto fill = [engine](bool both) {
    data_center::MarketCodesAnswer answer;
    answer.market = 1;
    answer.fullFlag = 1;
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"600000", "浦发银行"}, {"600519", "贵州茅台"}}) {
      if (!both && code == "600519")
        continue;
      data_center::KeySearchStockInfo info;
      info.code = code;
      info.name = sysapi::Utf8ToGbk(name);
      info.category = 2;
      answer.codes.push_back(info);
    }
    engine->UpdateMarketCodes(1, answer);
  };
  fill(false);
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(2, tab_, &pump_));
  auto* box = static_cast<MarketOptionalStockPanel*>(
      f.FindPanel(2)->GetInterface(L"MarketOptionalStockPanel"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->FindPanel(1), nullptr);
  auto* zxg = static_cast<MarketMinePanel*>(box->FindPanel(1)->GetInterface(L"MarketMinePanel"));
  ASSERT_NE(zxg, nullptr);
  ASSERT_NE(zxg->model(), nullptr);
  auto names = [zxg] {
    std::vector<std::wstring> out;
    ZiXuanGuDataModel* model = zxg->model();
    for (int row = 0; row < model->GetRowCount(); ++row) {
      std::wstring text;
      COLORREF color = 0, tint = 0;
      UINT format = 0;
      model->GetCellData(row, 1, false, &text, &color, &tint, &format, nullptr);
      out.push_back(text);
    }
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"浦发银行", L""}));
  // The code tables renewed: the page reads its rows again.
  fill(true);
  data_center::structs::RegCodes_ans ans;
  ans.market = 1;
  ans.fullFlag = 1;
  data_center::DataCenterSignals::GetInstance()->regCodes(ans, {},
                                                          data_center::structs::ResultMsg{});
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"浦发银行", L"贵州茅台"}));
  ZxgGroupStore::GetGroup(group).Clear();
  SetZxgListedLookup(nullptr);
  data_center::ForgetMarketCodes(1);
  data_center::SetMarketStore(nullptr);
}

// The program supplies both grid hosts (and the level-2 window's chart and
// the watchlist's group bar) to the custom control table, which registers
// them with the kit's control factory.
TEST(HsListPageTest, FactoryTableListsBothGridHosts) {
  ASSERT_TRUE(frame_test::LoadPackage());
  // Only these: an earlier case of the program may have supplied the
  // program's other controls (every case supplies what it uses).
  app_main_frame::ForgetCustomControlCreatorsForTesting();
  SupplyGridControlCreators();
  EXPECT_EQ((std::vector<std::wstring>{L"CGridCtrlUI", L"COptionExUI", L"CDelButtonExUI",
                                       L"CContainerzxgExUI", L"CZXGTabLayoutUI", L"CMiniGridCtrlUI",
                                       L"CSuperFSLineChartUI", L"CCommonGridUI"}),
            app_main_frame::RegisterCustomControls());
  DuiLib::CPaintManagerUI pm;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(
      L"<Window><VerticalLayout><GridCtrl name=\"g\"/><MiniGridCtrl name=\"m\"/>"
      L"</VerticalLayout></Window>",
      nullptr, nullptr, &pm);
  ASSERT_NE(root, nullptr);
  pm.AttachDialog(root);
  EXPECT_NE(dynamic_cast<CGridCtrlUI*>(pm.FindControl(L"g")), nullptr);
  EXPECT_NE(pm.FindControl(L"m"), nullptr);
  EXPECT_EQ(dynamic_cast<CGridCtrlUI*>(pm.FindControl(L"m")), nullptr);
}

// Every line the web panels log hides the token.
TEST_F(PanelFactoryTest, NoLogLineCarriesTheToken) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vska_panel_log_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::filesystem::path dir = tmpl;
  std::filesystem::path log = dir / "client.log";
  {
    std::unique_ptr<fw::log::ClientLogMgr> mgr = fw::log::ClientLogMgr::Create({"info"});
    mgr->Init(log.wstring(), 1 << 20, 1);
    PanelFactory f;
    ASSERT_TRUE(f.CreatePanel(1, tab_, &pump_));
    ASSERT_TRUE(f.CreatePanel(84, tab_, &pump_));
    auto* shequ =
        static_cast<MarketSheQuPanel*>(f.FindPanel(84)->GetInterface(L"MarketSheQuPanel"));
    shequ->LoadPage(false, -1);
    pages_.back()->FinishLoad();
    fw::log::LogInfo(L"[test] marker %s", RedactForLog(shequ->current_address()).c_str());
    log4cplus::Logger::getInstance("client").removeAllAppenders();
  }
  std::string text;
  EXPECT_TRUE(sysapi::ReadFileToString(log, &text));
  EXPECT_NE(text.find("success to load url"), std::string::npos);
  EXPECT_NE(text.find("[test] marker"), std::string::npos);
  EXPECT_EQ(text.find("TOKEN-SECRET-4711"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

// The message centre and the live broadcast load their pages (the token
// only because the address lies on the service domain) and register their
// page commands; the page's unread count reaches the message centre.
class UnreadRecorder : public IPushMsgUI {
 public:
  void OnPushMsgUI(bool show, const std::wstring&) override { seen.push_back(show); }
  std::vector<bool> seen;
};

TEST_F(PanelFactoryTest, MessagePanelsLoadTheirPagesAndPassTheUnreadCount) {
  PanelFactory f;
  ASSERT_TRUE(f.CreatePanel(37, tab_, &pump_));
  ASSERT_TRUE(f.CreatePanel(36, tab_, &pump_));
  ASSERT_EQ(pages_.size(), 2u);
  ASSERT_EQ(pages_[0]->loads.size(), 1u);
  EXPECT_EQ(pages_[0]->loads[0].rfind(
                L"https://msg.svc.vska.test/center?token=TOKEN-SECRET-4711&userid=0&productid=7&"
                L"versioncode=5",
                0),
            0u);
  EXPECT_EQ(pages_[0]->commands.size(), 8u);
  EXPECT_EQ(pages_[1]->loads[0].rfind(
                L"https://live.svc.vska.test/index?token=TOKEN-SECRET-4711&productid=7", 0),
            0u);
  EXPECT_EQ(pages_[1]->commands,
            (std::vector<std::wstring>{L"user.info", L"open.stock", L"open.loginframe",
                                       L"open_browser", L"tokenExpired"}));
  // The label never shows the token.
  auto* panel =
      static_cast<MarketMsgCenterPanel*>(f.FindPanel(37)->GetInterface(L"MarketMsgCenterPanel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->FindSubControl(L"xuanguWeb")->GetText().str().find(kToken), std::wstring::npos);

  UnreadRecorder unread;
  MsgCenter::GetInstance()->RegisterPushMsgUI(&unread);
  std::vector<std::string> passed_on;
  panel->SetAdditionalHandler([&](const PageCommand& c) { passed_on.push_back(c.name); });
  const char* kCount = "msgcenter.notify_unread_msg_count";
  panel->OnjsCallback({kCount, "1", R"({"count":3})"});
  panel->OnjsCallback({kCount, "2", R"({"count":0})"});
  panel->OnjsCallback({kCount, "3", R"({"other":1})"});
  panel->OnjsCallback({kCount, "4", R"({"count":)"});
  panel->OnjsCallback({"open.stock", "5", "{}"});
  MsgCenter::GetInstance()->RemovePushMsgUI(&unread);
  EXPECT_EQ(unread.seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(passed_on, std::vector<std::string>{"open.stock"});
  // A command sent by the page itself takes the same way.
  ASSERT_TRUE(pages_[0]->SendCommand({"open.web", "6", "{}"}));
  EXPECT_EQ(passed_on.back(), "open.web");
}

class TitleRecorder : public IWebTitleChangedHandler {
 public:
  void OnWebTitleChanged(uint16_t type, const std::wstring&, const std::wstring& title) override {
    titles.push_back(std::to_wstring(type) + L" " + title);
  }
  std::vector<std::wstring> titles;
};

TEST_F(PanelFactoryTest, WebLayoutPanelReloadsTitlesAndPopups) {
  auto* panel = new WebLayoutPanel(&pm_);
  ASSERT_TRUE(panel->Create(tab_));
  ASSERT_EQ(pages_.size(), 1u);
  FakeWebPage* page = pages_[0];
  auto* other = new DuiLib::CContainerUI;
  tab_->Add(other);
  auto show = [&](bool on) {
    tab_->SelectItem(on ? tab_->GetItemIndex(panel) : tab_->GetItemIndex(other));
  };
  show(false);
  panel->LoadWebLayout(L"https://a.svc.vska.test/p", 8);
  EXPECT_EQ(page->commands.size(), 8u);
  EXPECT_EQ(page->loads.size(), 1u);
  // The showing right after a new address does not reload it; later ones
  // do when asked to.
  panel->set_reload_on_show(true);
  show(true);
  EXPECT_EQ(page->loads.size(), 1u);
  EXPECT_EQ(page->reloads, 0);
  show(false);
  show(true);
  EXPECT_EQ(page->reloads, 1);
  // The address the page shows is not loaded again (the web view's rule).
  panel->LoadWebLayout(L"https://a.svc.vska.test/p", 8);
  EXPECT_EQ(page->loads.size(), 1u);
  panel->LoadWebLayout(L"https://a.svc.vska.test/q", 8);
  EXPECT_EQ(page->loads.size(), 2u);

  TitleRecorder titles;
  panel->SetTitleHandler(&titles);
  panel->OnTitleChange(L"T");
  panel->OnTitleChange(L"T");
  panel->OnTitleChange(L"U");
  EXPECT_EQ(titles.titles, (std::vector<std::wstring>{L"8 T", L"8 U"}));

  std::vector<std::wstring> tabs;
  panel->SetWebTagOpener([&](int kind, const std::wstring& title, const std::wstring& url) {
    tabs.push_back(std::to_wstring(kind) + L" " + title + L" " + url);
  });
  EXPECT_FALSE(panel->OnBeforePopup(L"https://x/mystockmodel/1", page));
  EXPECT_FALSE(panel->OnBeforePopup(L"https://x/stockmodel/2", page));
  EXPECT_FALSE(panel->OnBeforePopup(L"https://x/other", page));
  EXPECT_TRUE(panel->OnBeforePopup(L"https://x/other", nullptr));
  EXPECT_EQ(tabs,
            (std::vector<std::wstring>{L"5 我的选股模型 https://x/mystockmodel/1",
                                       L"3 云选股 https://x/stockmodel/2", L"8  https://x/other"}));
  // The connection coming back reloads the page.
  const int reloads = page->reloads;
  data_center::structs::NetStatus up;
  up.state = 0;
  data_center::DataCenterSignals::GetInstance()->netStatus(up);
  EXPECT_EQ(page->reloads, reloads + 1);
}

// Texts from pages and securities go into layout attributes unchanged in
// meaning: the markup's own characters are escaped, nothing else is.
TEST(XmlAttributeTextTest, EscapesTheMarkupCharactersOnly) {
  EXPECT_EQ(XmlAttributeText(L"平安银行 A"), L"平安银行 A");
  EXPECT_EQ(XmlAttributeText(L"a\" onclick=\"x"), L"a&quot; onclick=&quot;x");
  EXPECT_EQ(XmlAttributeText(L"<Label/>&amp;"), L"&lt;Label/&gt;&amp;amp;");
  EXPECT_EQ(XmlAttributeText(L"'"), L"'");
  EXPECT_EQ(XmlAttributeText(L""), L"");
}

}  // namespace
}  // namespace mainpanel
