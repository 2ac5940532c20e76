#include "app/main/panel/main_panel_controller.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "app/controls/option_controls.h"
#include "app/login/user_data_mgr.h"
#include "app/main/frame/program_controls.h"
#include "app/main/frame/skin_resources.h"
#include "app/main/frame/tests/test_util.h"
#include "app/main/panel/hs_list_page.h"
#include "app/main/panel/index_detail_host.h"
#include "app/panels/decision/market_celue_panel.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/holders/holder_containers.h"
#include "app/panels/market/market_hushen_panels.h"
#include "app/panels/tools/stock_pick_visual_panel.h"
#include "base/app_loops.h"
#include "base/message_loop.h"
#include "platform/sysapi/encoding.h"

namespace mainpanel {
namespace {

class WindowPump : public DuiLib::CNotifyPump {};

// A detail panel whose layout is broken.
class BrokenDetailPanel : public DetailPlaceholderPanel {
 public:
  using DetailPlaceholderPanel::DetailPlaceholderPanel;
  bool Create(DuiLib::CContainerUI* parent) override {
    return CreateFromXml(parent, L"<Window><NoSuchControlAnywhere/></Window>", nullptr);
  }
};

// The placeholder of every kind: the detail pages of the cases that only
// switch, tag and bind pages.
DetailPanelMaker PlaceholderPages() {
  return [](int kind, DuiLib::CPaintManagerUI* pm) -> DetailPlaceholderPanel* {
    return new DetailPlaceholderPanel(pm, kind);
  };
}

// A detail page with the two charts a detail page hands the indicator
// setup: the time-sharing chart over its indicator strip ("主力控盘" for
// single stocks only) and a day K-line chart that opens with MA, VOL and
// MACD, both bound to the security shown.
class ChartTestPage : public DetailPlaceholderPanel {
 public:
  using DetailPlaceholderPanel::DetailPlaceholderPanel;

  bool Create(DuiLib::CContainerUI* parent) override {
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    if (!factory->IsRegistered(L"COptionSelectNoEventUI"))
      factory->RegistControl(L"COptionSelectNoEventUI", []() -> DuiLib::CControlUI* {
        return new DuiLib::COptionSelectNoEventUI;
      });
    if (!CreateFromXml(parent, Layout().c_str(), nullptr))
      return false;
    auto* box = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"chart_box"));
    time_sharing_ = single_detail::DetailFsChart::CreateIn(box, kind());
    if (!time_sharing_)
      return false;
    auto* day = new kline::CKLineChartPanelUI;
    if (!box->Add(day)) {
      delete day;
      return false;
    }
    day->SetCompact(false);
    day->SetPeriod(kline::kPeriodDay);
    day->InitZBRegions();
    if (!day->ToggleZB(L"MACD"))
      return false;
    kline_ = day;
    return true;
  }

  void Show(int market, const std::wstring& code, const std::wstring& name) override {
    DetailPlaceholderPanel::Show(market, code, name);
    kline_->CBaseLine::m_bVisible = true;
    kline_->SetStock(market, code, true, INT_MAX, 0);
    time_sharing_->CBaseLine::m_bVisible = true;
    time_sharing_->Bind(static_cast<int16_t>(market), code);
  }

  kline::CKLineChartPanelUI* kline_chart() const override { return kline_; }
  fsline::CFSLineChartPanelUI* time_sharing_chart() const override { return time_sharing_; }

 private:
  static std::wstring Layout() {
    std::wstring options;
    for (const wchar_t* name :
         {L"成交量", L"MACD", L"KDJ", L"RSI", L"WR", L"DMI", L"乾坤轨迹", L"资金潜伏", L"主力控盘"})
      options += L"<OptionSelectNoEvent name=\"" + std::wstring(name) + L"\" text=\"" + name +
                 L"\" width=\"60\"/>";
    return L"<Window><VerticalLayout name=\"chart_box\"><HorizontalLayout name=\"fs_zb_strip\" "
           L"height=\"24\"><HorizontalLayout name=\"zbset\">" +
           options + L"</HorizontalLayout></HorizontalLayout></VerticalLayout></Window>";
  }

  single_detail::DetailFsChart* time_sharing_ = nullptr;  // owned by the layout
  kline::CKLineChartPanelUI* kline_ = nullptr;            // owned by the layout
};

// The chart page for single stocks and indices beside the program's own
// detail pages for the rest (the block page).
DetailPanelMaker ChartPagesBesideTheProgramsPages() {
  return [program = DetailPagesMaker()](int kind,
                                        DuiLib::CPaintManagerUI* pm) -> DetailPlaceholderPanel* {
    if (kind == 1 || kind == 3)
      return new ChartTestPage(pm, kind);
    return program(kind, pm);
  };
}

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_test::LoadPackage());
    SetWebPageMaker(nullptr);
    root_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(root_);
    area_ = new DuiLib::CTabLayoutUI;
    market_ = new DuiLib::CTabLayoutUI;
    web_ = new DuiLib::CTabLayoutUI;
    detail_ = new DuiLib::CTabLayoutUI;
    root_->Add(area_);
    area_->Add(market_);
    area_->Add(web_);
    area_->Add(detail_);
    ctl_ = std::make_unique<MainPanelController>([](const std::wstring& key) {
      return key == L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE" ? L"首页" : key;
    });
    ctl_->SetLayouts(area_, market_, detail_);
    ctl_->SetTagStrip(&strip_);
    ctl_->SetDetailPanelMaker(PlaceholderPages());
  }
  void TearDown() override { ctl_.reset(); }

  WindowPump pump_;
  pagetag::TagStrip strip_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* root_ = nullptr;
  DuiLib::CTabLayoutUI *area_ = nullptr, *market_ = nullptr, *web_ = nullptr, *detail_ = nullptr;
  std::unique_ptr<MainPanelController> ctl_;
};

TEST_F(ControllerTest, PanelsAreMadeOnceAndTagged) {
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  ASSERT_TRUE(ctl_->ShowPanel(43, &pump_));
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  EXPECT_EQ(market_->GetCount(), 2);
  EXPECT_EQ(strip_.Count(), 2);
  EXPECT_FALSE(strip_.At(0)->closable);  // the home tag
  EXPECT_EQ(strip_.At(1)->text, L"IDR_TEXT_LHJJ_TITLE");
  EXPECT_FALSE(ctl_->ShowPanel(11, &pump_));
  EXPECT_EQ(strip_.Count(), 2);
  EXPECT_EQ(area_->GetCurSel(), 0);
}

// A page control that counts its destruction.
class CountedPage : public FakeWebPage {
 public:
  explicit CountedPage(int* destroyed) : destroyed_(destroyed) {}
  ~CountedPage() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

// A strategy page on a service address used to be loaded into a page
// control that was destroyed at once, so the page it opened showed nothing.
TEST_F(ControllerTest, AServicePageStaysWithThePlaceholderThatShowsIt) {
  std::vector<FakeWebPage*> pages;
  int destroyed = 0;
  SetWebPageMaker([&] {
    auto page = std::make_unique<CountedPage>(&destroyed);
    pages.push_back(page.get());
    return page;
  });
  const std::wstring url = L"https://svc.test/celue/index.html?id=7";
  ASSERT_TRUE(ctl_->ShowPanel(60, &pump_, 0, &url, true));
  ASSERT_EQ(1u, pages.size());
  EXPECT_EQ(0, destroyed);
  DuiLib::CControlUI* panel = ctl_->factory().FindPanel(60);
  ASSERT_NE(nullptr, panel);
  auto* celue = static_cast<decision::MarketCeluePanel*>(panel->GetInterface(L"MarketCeluePanel"));
  ASSERT_NE(nullptr, celue);
  EXPECT_EQ(0, celue->page_id());
  ASSERT_NE(nullptr, celue->web());
  EXPECT_EQ(pages[0], celue->web()->page());
  ASSERT_EQ(1u, pages[0]->loads.size());
  // The address with the date parameter: "&date=" and eight digits.
  EXPECT_EQ(0u, pages[0]->loads[0].rfind(url + L"&date=", 0));
  EXPECT_EQ(url.size() + 14, pages[0]->loads[0].size());
  EXPECT_EQ(panel, market_->GetItemAt(market_->GetCurSel()));

  // Shown again, the page stays the one it has; it goes with its panel.
  ASSERT_TRUE(ctl_->ShowPanel(60, &pump_, 0, &url, true));
  EXPECT_EQ(1u, pages.size());
  EXPECT_EQ(0, destroyed);
  ctl_->factory().ErasePanel(60);
  ASSERT_TRUE(market_->Remove(panel, /*bDoNotDestroy=*/true));
  delete panel;
  EXPECT_EQ(1, destroyed);
  SetWebPageMaker(nullptr);
}

TEST_F(ControllerTest, SecondLevelItemTitlesTheListTag) {
  ASSERT_TRUE(ctl_->ShowHsList(3, &pump_));
  EXPECT_EQ(strip_.At(0)->text, L"IDR_TEXT_BIZ_HQ_3");
  ctl_->OnItemEvent(3, 5);
  EXPECT_EQ(strip_.Count(), 1);
  EXPECT_EQ(strip_.At(0)->text, L"IDR_TEXT_BIZ_HQ_5");
}

// The 沪深 page's quote list shows the list type of the chosen item; the
// other list pages name the list they show, as their tags do.
TEST_F(ControllerTest, TheListPageNamesTheChosenList) {
  SupplyGridControlCreators();  // The quote list's grid.
  app_main_frame::RegisterCustomControls();
  auto list_type = [this] {
    DuiLib::CControlUI* panel = ctl_->factory().FindPanel(3);
    auto* hs = panel ? static_cast<MarketHushenPanel*>(panel->GetInterface(L"MarketHushenPanel"))
                     : nullptr;
    DuiLib::CControlUI* sub = hs ? hs->FindPanel(1) : nullptr;
    auto* list = sub ? static_cast<MarketHushenHangqingBaojiaPanel*>(
                           sub->GetInterface(L"MarketHushenHangqingBaojiaPanel"))
                     : nullptr;
    return list ? list->list_type() : -1;
  };
  auto text = [this](uint16_t type) {
    DuiLib::CControlUI* panel = ctl_->factory().FindPanel(type);
    DuiLib::CControlUI* label =
        panel ? panel->GetManager()->FindSubControlByName(panel, L"placeholder_text") : nullptr;
    return label ? label->GetText().str() : std::wstring(L"<none>");
  };
  ASSERT_TRUE(ctl_->ShowHsList(1, &pump_));
  EXPECT_EQ(list_type(), 1);
  ASSERT_TRUE(ctl_->ShowHsList(2, &pump_));
  EXPECT_EQ(list_type(), 2);
  EXPECT_EQ(strip_.At(0)->text, L"IDR_TEXT_BIZ_HQ_2");
  ASSERT_TRUE(ctl_->ShowBlockList(0, &pump_));
  EXPECT_EQ(text(34).find(L"「MarketHushenHangqingRMBKPanel」"), std::wstring::npos) << text(34);
}

TEST_F(ControllerTest, DetailsShareTagsByKind) {
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  ASSERT_TRUE(ctl_->ShowDetail(1, 1, L"600000", L"浦发银行"));
  ASSERT_TRUE(ctl_->ShowDetail(3, 1, L"000001", L"上证指数"));
  ASSERT_TRUE(ctl_->ShowDetail(2, 8, L"BK0001", L"银行"));
  EXPECT_EQ(strip_.Count(), 3);
  EXPECT_EQ(area_->GetCurSel(), 2);
  EXPECT_EQ(ctl_->last_detail_kind(), 2);
  ASSERT_TRUE(ctl_->ShownDetail(1).has_value());
  EXPECT_EQ(ctl_->ShownDetail(1)->code, L"600000");
}

class OnlineServiceActions : public IPageCommandActions {
 public:
  bool ShowWebTagPanel(uint16_t, const std::wstring&, const std::wstring&, bool) override {
    return false;
  }
  void ShowWebPopWindow(const std::wstring&, const std::wstring&) override {}
  void PostTask(std::function<void()>) override {}
  void RunLoginWindow() override {}
  void OpenOnlineService() override { ++opened; }
  int opened = 0;
};

// The single-stock page's web panes pass the commands they do not answer
// to the main panel's page-command handler, and only while it exists.
TEST_F(ControllerTest, SingleStockPageCommandsReachThePageCommandHandler) {
  OnlineServiceActions actions;
  ctl_->SetPageCommandActions(&actions, {});
  auto panel = std::make_unique<SingleStockPanel>(&pm_);
  EXPECT_TRUE(
      panel->analysis().OnjsCallback("click.id", R"({"type":"onlineservice"})", L"stockInfoWeb"));
  EXPECT_EQ(actions.opened, 1);
  ctl_.reset();
  EXPECT_FALSE(
      panel->analysis().OnjsCallback("click.id", R"({"type":"onlineservice"})", L"stockInfoWeb"));
  EXPECT_EQ(actions.opened, 1);
}

// A detail panel whose build failed used to be bound and shown anyway.
TEST_F(ControllerTest, AFailedDetailBuildIsDiscarded) {
  ctl_->SetDetailPanelMaker([](int kind, DuiLib::CPaintManagerUI* pm) -> DetailPlaceholderPanel* {
    return new BrokenDetailPanel(pm, kind);
  });
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  EXPECT_FALSE(ctl_->ShowDetail(1, 1, L"600000", L"浦发银行"));
  EXPECT_EQ(detail_->GetCount(), 0);
  EXPECT_EQ(strip_.Count(), 1);
  EXPECT_FALSE(ctl_->ShownDetail(1).has_value());
}

// Single stocks and indices show a live time-sharing chart of the shown
// security in the page installed for them; blocks get the program's block
// page. A second security reuses the page.
TEST_F(ControllerTest, StocksAndIndicesBindTheChartsOfTheirInstalledPage) {
  fsline::testing::RecordingServices services;
  ctl_->SetDetailPanelMaker(ChartPagesBesideTheProgramsPages());
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  struct Case {
    int kind;
    int market;
    const wchar_t* code;
    bool chart;
  };
  for (const Case& c : {Case{1, 1, L"600000", true}, Case{3, 1, L"000001", true},
                        Case{2, 8, L"BK0001", false}, Case{1, 0, L"000001", true}}) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(ctl_->ShowDetail(c.kind, c.market, c.code, L"name"));
    auto* shown = static_cast<DetailPlaceholderPanel*>(detail_->GetItemAt(detail_->GetCurSel()));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, ctl_->DetailPanel(c.kind));
    auto* page = dynamic_cast<ChartTestPage*>(shown);
    ASSERT_EQ(page != nullptr, c.chart);
    if (!page)
      continue;
    fsline::CFSLineChartPanelUI* chart = page->time_sharing_chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->nMarket, c.market);
    EXPECT_EQ(chart->strCode, c.code);
    EXPECT_EQ(chart->nCompactMode, 0);
    ASSERT_NE(page->kline_chart(), nullptr);
    EXPECT_EQ(page->kline_chart()->m_nMarket, c.market);
    EXPECT_EQ(page->kline_chart()->m_strCode, c.code);
  }
  EXPECT_EQ(detail_->GetCount(), 3);
}

// A kind whose page is not installed opens nothing: no page, no tag, and
// the switch says it failed; the kinds installed still open.
TEST_F(ControllerTest, AKindWithoutAnInstalledPageOpensNothing) {
  struct Case {
    const char* what;
    DetailPanelMaker maker;
    int kind;
    bool opens;
  };
  const Case kCases[] = {
      {"no maker: a single stock", nullptr, 1, false},
      {"no maker: an index", nullptr, 3, false},
      {"the program's pages: a single stock", DetailPagesMaker(), 1, false},
      {"the program's pages: a block", DetailPagesMaker(), 2, true},
  };
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ctl_->SetDetailPanelMaker(c.maker);
    ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
    const int tags = strip_.Count();
    const int pages = detail_->GetCount();
    EXPECT_EQ(ctl_->ShowDetail(c.kind, c.kind == 2 ? 8 : 1, L"000001", L"name"), c.opens);
    EXPECT_EQ(ctl_->DetailPanel(c.kind) != nullptr, c.opens);
    EXPECT_EQ(ctl_->ShownDetail(c.kind).has_value(), c.opens);
    EXPECT_EQ(strip_.Count(), tags + (c.opens ? 1 : 0));
    EXPECT_EQ(detail_->GetCount(), pages + (c.opens ? 1 : 0));
    EXPECT_EQ(area_->GetCurSel(), c.opens ? 2 : 0);
  }
}

// The detail switch runs the indicator setup on the page's real charts: a
// new index page takes the user's index lists (an unknown name is left
// out), a reused one the settings it is handed.
TEST_F(ControllerTest, DetailSwitchAppliesTheIndicatorSetupToTheCharts) {
  fsline::testing::RecordingServices services;
  kline::testing::UseTestKernel();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vska_zbsetup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    UserDataMgr store(dir.wstring());
    store.current.indexzbname = L"KDJ,不存在的指标";
    store.current.indexfszbname = L"成交量";
    UserDataMgr::SetInstance(&store);
    ctl_->SetDetailPanelMaker(ChartPagesBesideTheProgramsPages());
    ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
    ASSERT_TRUE(ctl_->ShowIndexStock(1, L"000001", L"上证指数", 0, &pump_, {}));
    auto* page = dynamic_cast<ChartTestPage*>(ctl_->DetailPanel(3));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->kline_chart(), nullptr);
    auto panes = [&] {
      std::vector<std::wstring> names;
      ZBRegionMgr* mgr = page->kline_chart()->ZBPanes();
      for (int i = 0; mgr && i < mgr->region_count(); ++i)
        names.push_back(mgr->GetRegionZBNames(i));
      return names;
    };
    using Names = std::vector<std::wstring>;
    // The page opens with MA, VOL and MACD; the list adds KDJ behind them.
    EXPECT_EQ(panes(), (Names{L"MA", L"VOL", L"MACD", L"KDJ"}));
    page->time_sharing_chart()->bShowVolume = false;
    // Reused: show MACD anew (keep clear: it moves to the end), take KDJ
    // away, show VOL with keep set (it stays where it is).
    ASSERT_TRUE(ctl_->ShowIndexStock(1, L"000001", L"上证指数", 0, &pump_,
                                     {{L"MACD", 1}, {L"KDJ", 0}, {L"VOL", 257}}));
    EXPECT_EQ(panes(), (Names{L"MA", L"VOL", L"MACD"}));
    ASSERT_TRUE(ctl_->ShowIndexStock(1, L"000001", L"上证指数", 0, &pump_, {{L"VOL", 1}}));
    EXPECT_EQ(panes(), (Names{L"MA", L"MACD", L"VOL"}));
    // Settings do not select time-sharing options; only a new page's list
    // does.
    EXPECT_FALSE(page->time_sharing_chart()->bShowVolume);
    UserDataMgr::SetInstance(nullptr);
  }
  std::filesystem::remove_all(dir);
}

// A user store in a temporary folder, the process's current one while it
// lives.
class ScopedUserStore {
 public:
  explicit ScopedUserStore(const std::string& prefix)
      : dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<UserDataMgr>(dir_.wstring());
    UserDataMgr::SetInstance(store_.get());
  }
  ~ScopedUserStore() {
    UserDataMgr::SetInstance(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  UserDataMgr& store() { return *store_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<UserDataMgr> store_;
};

// A new page's time-sharing list acts through the chart's indicator strip:
// each named option is selected and its indicator gets a pane, the volume
// pane stays only when "成交量" is listed, and the strip's options go on
// switching the chart's indicators.
TEST_F(ControllerTest, TimeSharingListSelectsTheStripOptionsOfANewPage) {
  fsline::testing::RecordingServices services;
  kline::testing::UseTestKernel();
  {
    ScopedUserStore user("vska_fszbset_");
    UserDataMgr& store = user.store();
    store.current.indexfszbname = L"成交量,KDJ,不存在的指标";
    store.current.stockfszbname = L"RSI";
    ctl_->SetDetailPanelMaker(ChartPagesBesideTheProgramsPages());
    ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
    struct Case {
      const char* what;
      int kind;
      std::vector<const wchar_t*> shown;     // panes of the time-sharing chart
      std::vector<const wchar_t*> selected;  // options of its strip
      std::vector<const wchar_t*> unselected;
      bool volume;
      bool main_control_option;  // "主力控盘" offered (single stocks)
    };
    const Case kCases[] = {
        {"index: volume, KDJ, the page's MACD",
         3,
         {L"KDJ", L"MACD"},
         {L"成交量", L"KDJ", L"MACD"},
         {L"RSI"},
         true,
         false},
        {"stock: RSI without the volume pane",
         1,
         {L"RSI", L"MACD"},
         {L"RSI", L"MACD"},
         {L"成交量", L"KDJ"},
         false,
         true},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(c.kind == 3 ? ctl_->ShowIndexStock(1, L"000001", L"上证指数", 0, &pump_)
                              : ctl_->ShowDetail(1, 1, L"600000", L"浦发银行"));
      auto* page = dynamic_cast<ChartTestPage*>(ctl_->DetailPanel(c.kind));
      ASSERT_NE(page, nullptr);
      fsline::CFSLineChartPanelUI* chart = page->time_sharing_chart();
      ASSERT_NE(chart, nullptr);
      ASSERT_NE(chart->pRegionMgr, nullptr);
      auto option = [&](const wchar_t* name) {
        return dynamic_cast<DuiLib::COptionUI*>(page->FindSubControl(name));
      };
      for (const wchar_t* name : c.shown)
        EXPECT_GE(chart->pRegionMgr->FindRegionByZB(name), 0) << sysapi::WideToUtf8(name);
      for (const wchar_t* name : c.selected) {
        ASSERT_NE(option(name), nullptr) << sysapi::WideToUtf8(name);
        EXPECT_TRUE(option(name)->IsSelected()) << sysapi::WideToUtf8(name);
      }
      for (const wchar_t* name : c.unselected) {
        ASSERT_NE(option(name), nullptr) << sysapi::WideToUtf8(name);
        EXPECT_FALSE(option(name)->IsSelected()) << sysapi::WideToUtf8(name);
      }
      EXPECT_EQ(chart->bShowVolume, c.volume);
      ASSERT_NE(option(L"主力控盘"), nullptr);
      EXPECT_EQ(option(L"主力控盘")->IsVisible(), c.main_control_option);
      // The strip goes on acting: DMI on, then off again.
      option(L"DMI")->Selected(true, true);
      EXPECT_GE(chart->pRegionMgr->FindRegionByZB(L"DMI"), 0);
      option(L"DMI")->Selected(false, true);
      EXPECT_LT(chart->pRegionMgr->FindRegionByZB(L"DMI"), 0);
    }
  }
}

// The program's block and index pages hand the detail switch their own
// charts: a new page takes the user's K-line list of its kind, the index
// page also its time-sharing list.
TEST_F(ControllerTest, TheProgramsBlockAndIndexPagesTakeTheUsersLists) {
  fsline::testing::RecordingServices services;
  kline::testing::UseTestKernel();
  // The pages' layouts use the program's controls.
  app_main_frame::SupplyProgramControls();
  app_main_frame::RegisterCustomControls();
  ScopedUserStore user("vska_hostzbset_");
  user.store().current.blockzbname = L"KDJ";
  user.store().current.indexzbname = L"RSI";
  user.store().current.indexfszbname = L"KDJ";
  ctl_->SetDetailPanelMaker(DetailPagesMaker());
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  struct Case {
    int kind;
    int market;
    const wchar_t* code;
    const wchar_t* listed;    // on the K-line chart
    const wchar_t* unlisted;  // the other kind's, not on it
    bool time_sharing;        // the page has a time-sharing chart
  };
  for (const Case& c : {Case{2, 8, L"BK0001", L"KDJ", L"RSI", false},
                        Case{3, 1, L"000001", L"RSI", L"KDJ", true}}) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(ctl_->ShowDetail(c.kind, c.market, c.code, L"name"));
    DetailPlaceholderPanel* page = ctl_->DetailPanel(c.kind);
    ASSERT_NE(page, nullptr);
    kline::CKLineChartPanelUI* kline = page->kline_chart();
    ASSERT_NE(kline, nullptr);
    ASSERT_NE(kline->ZBPanes(), nullptr);
    EXPECT_GE(kline->ZBPanes()->FindRegionByZB(c.listed), 0);
    EXPECT_LT(kline->ZBPanes()->FindRegionByZB(c.unlisted), 0);
    fsline::CFSLineChartPanelUI* chart = page->time_sharing_chart();
    ASSERT_EQ(chart != nullptr, c.time_sharing);
    if (chart) {
      ASSERT_NE(chart->pRegionMgr, nullptr);
      EXPECT_GE(chart->pRegionMgr->FindRegionByZB(L"KDJ"), 0);
    }
  }
}

// Step 6 of the detail switch: a reused page handed settings with a clear
// flag byte for a security whose code and name both differ from its own
// stays on its own security (an index page only when it shows 深证成指 or
// the settings have no 北向资金流入); set, empty or on a new page, the
// page moves.
TEST_F(ControllerTest, ReusedDetailPageKeepsItsStockForSettingsWithAClearFlagByte) {
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  global::ZBConfigs macd{{L"MACD", 1}};
  global::ZBConfigs northbound{{L"北向资金流入", 1}};
  global::ZBConfigs macd_flagged = macd;
  macd_flagged.flag = 1;
  // A new page takes the requested security whatever the settings.
  ASSERT_TRUE(ctl_->ShowDetail(2, 8, L"BK0002", L"证券", macd));
  ASSERT_TRUE(ctl_->ShownDetail(2));
  EXPECT_EQ(ctl_->ShownDetail(2)->code, L"BK0002");
  struct Side {
    int market;
    const wchar_t* code;
    const wchar_t* name;
  };
  struct Case {
    const char* what;
    int kind;
    Side own;
    Side requested;
    const global::ZBConfigs* settings;
    bool kept;
  };
  const global::ZBConfigs none;
  const Side sh{1, L"000001", L"上证指数"};
  const Side cyb{0, L"399006", L"创业板指"};
  const Side sz{0, L"399001", L"深证成指"};
  const Case kCases[] = {
      {"index, other index, no 北向资金流入", 3, sh, cyb, &macd, true},
      {"index, 北向资金流入, not 深证成指", 3, sh, cyb, &northbound, false},
      {"index 深证成指 keeps with 北向资金流入", 3, sz, sh, &northbound, true},
      {"flag byte set", 3, sh, cyb, &macd_flagged, false},
      {"no settings", 3, sh, cyb, &none, false},
      {"same code, other name", 3, sh, {1, L"000001", L"沪指"}, &macd, false},
      {"other code, same name", 3, sh, {1, L"000002", L"上证指数"}, &macd, false},
      {"block, other block", 2, {8, L"BK0001", L"银行"}, {8, L"BK0003", L"保险"}, &macd, true},
      {"block, flag byte set",
       2,
       {8, L"BK0001", L"银行"},
       {8, L"BK0003", L"保险"},
       &macd_flagged,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ctl_->ShowDetail(c.kind, c.own.market, c.own.code, c.own.name));
    ASSERT_TRUE(ctl_->ShowDetail(c.kind, c.requested.market, c.requested.code, c.requested.name,
                                 *c.settings));
    const Side& expected = c.kept ? c.own : c.requested;
    std::optional<ShownSecurity> shown = ctl_->ShownDetail(c.kind);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->market, expected.market);
    EXPECT_EQ(shown->code, expected.code);
    EXPECT_EQ(shown->name, expected.name);
    bool titled = false;
    for (int i = 0; i < strip_.Count(); ++i)
      titled = titled || strip_.At(i)->text == expected.name;
    EXPECT_TRUE(titled) << "the tag names the shown security";
  }
}

TEST_F(ControllerTest, ThirtyTagsRefuseANewDetailPanel) {
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  ASSERT_TRUE(ctl_->ShowDetail(1, 1, L"600000", L"浦发银行"));
  for (uint16_t t = 4; strip_.Count() < MainPanelController::kMaxTags; ++t) {
    if (FindPanelRow(t) && FindPanelRow(t)->class_name)
      ctl_->ShowPanel(t, &pump_);
  }
  std::vector<std::wstring> boxes;
  ctl_->SetWarningBox([&](const std::wstring& body) { boxes.push_back(body); });
  EXPECT_FALSE(ctl_->ShowDetail(2, 8, L"BK0001", L"银行"));
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS"});
  // A kind whose panel exists is still shown.
  EXPECT_TRUE(ctl_->ShowDetail(1, 0, L"000002", L"万科A"));
}

TEST_F(ControllerTest, BackClosesTheCurrentTagAndShowsThePreviousPage) {
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  ASSERT_TRUE(ctl_->ShowPanel(43, &pump_));
  ctl_->NavigateBack();
  EXPECT_EQ(strip_.Count(), 1);
  EXPECT_EQ(ctl_->current_panel_type(), 1);
}

// ---- Page requests ----

// The market store of these cases: a stock, an index, a Beijing stock and a
// block.
std::optional<ListedSecurity> Listed(int market, const std::wstring& code) {
  struct Row {
    int market;
    const wchar_t* code;
    int16_t type;
    const wchar_t* name;
  };
  static const Row kRows[] = {{1, L"600000", 2, L"浦发银行"},
                              {1, L"000001", 1, L"上证指数"},
                              {2, L"830799", 70, L"艾融软件"},
                              {8, L"BK0001", 22, L"银行"}};
  for (const Row& r : kRows) {
    if (r.market == market && code == r.code)
      return ListedSecurity{r.type, r.name};
  }
  return std::nullopt;
}

// The page handler the open-by-type calls reach.
class RecordingPages : public global::IPageTagHandler {
 public:
  bool ShowSingleStock(int16_t m,
                       const std::wstring& code,
                       const std::wstring&,
                       int id,
                       int,
                       int source,
                       const global::ZBConfigs&) override {
    calls.push_back(L"single " + std::to_wstring(m) + L" " + code + L" " + std::to_wstring(id) +
                    L" " + std::to_wstring(source));
    return true;
  }
  bool ShowBlockStock(const std::wstring&,
                      const std::wstring&,
                      int,
                      int,
                      int,
                      const global::ZBConfigs&) override {
    calls.push_back(L"block");
    return true;
  }
  bool ShowIndexStock(int16_t m,
                      const std::wstring& code,
                      const std::wstring&,
                      int id,
                      int,
                      int source,
                      const global::ZBConfigs&) override {
    calls.push_back(L"index " + std::to_wstring(m) + L" " + code + L" " + std::to_wstring(id) +
                    L" " + std::to_wstring(source));
    return true;
  }
  void ShowZixuanPanel() override {}
  void ShowAgrdPanel(int) override {}
  void ShowGlobalListPanel(int) override {}
  int UpdateShowSingleDetailEnterInfo(std::shared_ptr<SingleDetailPanelEnterInfo>) override {
    return 0;
  }
  std::vector<std::wstring> calls;
};

class PageRequestTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ctl_->SetSecurityLookup(Listed);
    ctl_->SetWarningBox([this](const std::wstring& body) { boxes_.push_back(body); });
    ctl_->SetPageHandler(&pages_);
    ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  }
  std::vector<std::wstring> boxes_;
  RecordingPages pages_;
};

// A single stock the store does not list as one is refused with the
// loading message and changes nothing; a listed one takes the store's name.
TEST_F(PageRequestTest, SingleStockNeedsTheStoreAndTakesItsName) {
  struct Case {
    int market;
    const wchar_t* code;
    bool shown;
  } cases[] = {{1, L"600999", false},  // not listed yet
               {1, L"000001", false},  // an index
               {8, L"BK0001", false},  // a block
               {1 | 0x8000, L"600000", false}, {1, L"", false},
               {1, L"600000", true},           {2, L"830799", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.market << " " << c.code);
    boxes_.clear();
    const int tags = strip_.Count();
    EXPECT_EQ(ctl_->ShowSingleStock(c.market, c.code, L"given", 0, &pump_), c.shown);
    if (c.shown) {
      EXPECT_TRUE(boxes_.empty());
      EXPECT_EQ(ctl_->ShownDetail(1)->name, Listed(c.market, c.code)->name);
    } else {
      EXPECT_EQ(boxes_, std::vector<std::wstring>{MainPanelController::kLoadingTip});
      EXPECT_EQ(strip_.Count(), tags);
    }
  }
  EXPECT_EQ(strip_.At(strip_.Count() - 1)->text, L"艾融软件");
}

// Block and index keep a given name and fill an empty one from the store.
TEST_F(PageRequestTest, BlockAndIndexFillAnEmptyName) {
  ASSERT_TRUE(ctl_->ShowBlockStock(8, L"BK0001", L"", 0, &pump_));
  EXPECT_EQ(ctl_->ShownDetail(2)->name, L"银行");
  ASSERT_TRUE(ctl_->ShowIndexStock(1, L"000001", L"", 0, &pump_));
  EXPECT_EQ(ctl_->ShownDetail(3)->name, L"上证指数");
  ASSERT_TRUE(ctl_->ShowIndexStock(1, L"000001", L"沪指", 0, &pump_));
  EXPECT_EQ(ctl_->ShownDetail(3)->name, L"沪指");
}

// OpenSecurity opens stocks and indices, OpenStock only stocks; each with
// origin 18 through the page handler. Other types and unlisted codes: nothing.
TEST_F(PageRequestTest, OpenByTypeSendsEachTypeToItsPage) {
  struct Case {
    int market;
    const wchar_t* code;
    const wchar_t* security;  // OpenSecurity's call, or ""
    const wchar_t* stock;     // OpenStock's call, or ""
  } cases[] = {{1, L"600000", L"single 1 600000 7 18", L"single 1 600000 7 18"},
               {2, L"830799", L"single 2 830799 7 18", L"single 2 830799 7 18"},
               {1, L"000001", L"index 1 000001 7 18", L""},
               {8, L"BK0001", L"", L""},
               {1, L"600999", L"", L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.market << " " << c.code);
    pages_.calls.clear();
    ctl_->OpenSecurity(c.market, c.code, L"n", 7);
    ctl_->OpenStock(c.market, c.code, L"n", 7);
    std::vector<std::wstring> want;
    if (*c.security)
      want.push_back(c.security);
    if (*c.stock)
      want.push_back(c.stock);
    EXPECT_EQ(pages_.calls, want);
  }
}

// With a UI loop the switch runs later from the loop (the block always with
// market 8); a controller gone before the task runs drops it.
TEST_F(PageRequestTest, PostedSwitchesRunLaterAndDieWithTheController) {
  async_task::MessageLoop loop;
  data_center::AppLoops::Publish(&loop, nullptr);
  EXPECT_TRUE(ctl_->PostShowBlockStock(3, L"BK0001", L"银行", 0, &pump_));
  EXPECT_FALSE(ctl_->ShownDetail(2).has_value());
  loop.RunImmediateWork();
  ASSERT_TRUE(ctl_->ShownDetail(2).has_value());
  EXPECT_EQ(ctl_->ShownDetail(2)->market, 8);

  EXPECT_TRUE(ctl_->PostShowSingleStock(1, L"600000", L"", 0, &pump_));
  ctl_->OpenSecurity(1, L"000001", L"上证指数", 0);
  ctl_.reset();
  loop.RunImmediateWork();  // the revoked tasks do nothing
  EXPECT_TRUE(pages_.calls.empty());
  data_center::AppLoops::Clear();
}

// Back: a detail page that takes the step keeps it; otherwise the page
// visited before comes back and every tag stays.
class BackTakingPanel : public DetailPlaceholderPanel {
 public:
  using DetailPlaceholderPanel::DetailPlaceholderPanel;
  bool HandleBack() override {
    ++backs;
    return takes;
  }
  bool takes = true;
  int backs = 0;
};

TEST_F(PageRequestTest, GoBackStepsThroughTheVisitHistory) {
  BackTakingPanel* taking = nullptr;
  ctl_->SetDetailPanelMaker([&](int kind, DuiLib::CPaintManagerUI* pm) -> DetailPlaceholderPanel* {
    auto* p = new BackTakingPanel(pm, kind);
    if (kind == 1)
      taking = p;
    return p;
  });
  ASSERT_TRUE(ctl_->ShowPanel(43, &pump_));
  ASSERT_TRUE(ctl_->ShowSingleStock(1, L"600000", L"", 0, &pump_));
  ASSERT_NE(taking, nullptr);
  ctl_->GoBack();
  EXPECT_EQ(taking->backs, 1);
  EXPECT_EQ(area_->GetCurSel(), 2);  // the page took it
  taking->takes = false;
  ctl_->GoBack();
  EXPECT_EQ(area_->GetCurSel(), 0);
  EXPECT_EQ(ctl_->current_panel_type(), 43);
  EXPECT_EQ(strip_.Count(), 3);
  ctl_->GoBack();  // from a page: the stock's detail again
  EXPECT_EQ(area_->GetCurSel(), 2);
  EXPECT_EQ(taking->backs, 2);
}

// The DPI goes to the detail page of the kind; a kind without one: nothing.
// Binding another kind hides the page of the kind shown last.
TEST_F(PageRequestTest, DpiAndBindingFollowTheKind) {
  ASSERT_TRUE(ctl_->ShowSingleStock(1, L"600000", L"", 0, &pump_));
  ctl_->ForwardDpiChange(1, 144);
  ctl_->ForwardDpiChange(2, 120);
  EXPECT_EQ(ctl_->DetailPanel(1)->dpi(), 144);
  EXPECT_EQ(ctl_->DetailPanel(2), nullptr);
  ASSERT_TRUE(ctl_->ShowBlockStock(8, L"BK0001", L"", 0, &pump_));
  EXPECT_FALSE(ctl_->DetailPanel(1)->IsVisible());
  EXPECT_TRUE(ctl_->DetailPanel(2)->IsVisible());
  ASSERT_TRUE(ctl_->ShowBlockStock(8, L"BK0001", L"", 0, &pump_));
  EXPECT_TRUE(ctl_->DetailPanel(2)->IsVisible());
}

// The page shortcuts open their page type (and list item) with a tag.
TEST_F(PageRequestTest, PageShortcutsOpenTheirPages) {
  struct Case {
    std::function<bool()> call;
    uint16_t type;
  } cases[] = {
      {[&] { return ctl_->ShowWatchlistPage(&pump_); }, 2},
      {[&] { return ctl_->ShowGlobalSubPage(1, &pump_); }, 14},
      {[&] { return ctl_->ShowHotBlockSubPage(1, &pump_); }, 34},
      {[&] { return ctl_->ShowMainForcePage(&pump_); }, 13},
      {[&] { return ctl_->ShowVisualPickPage({L"600000"}, L"s", &pump_); }, 65},
      {[&] { return ctl_->ShowShareholderMonitorPage(&pump_); }, 53},
      {[&] { return ctl_->ShowExecsPage(&pump_); }, 60},
      {[&] { return ctl_->ShowSmHeroPage(4, &pump_); }, 56},
      {[&] { return ctl_->ShowForeignPage(&pump_); }, 71},
      {[&] { return ctl_->ShowMarketSubPage(2, &pump_); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_TRUE(c.call());
    EXPECT_EQ(ctl_->current_panel_type(), c.type);
    EXPECT_NE(ctl_->factory().FindPanel(c.type), nullptr);
    EXPECT_EQ(area_->GetCurSel(), 0);
  }
  // The executive page opens on the followed trades, the foreign page on
  // the followed institutions.
  auto* execs = dynamic_cast<holders::MarketHushenToolExecsPanel*>(ctl_->factory().FindPanel(60));
  ASSERT_NE(nullptr, execs);
  EXPECT_EQ(4, execs->shown_type());
  auto* foreign =
      dynamic_cast<holders::MarketHushenToolForeignPanel*>(ctl_->factory().FindPanel(71));
  ASSERT_NE(nullptr, foreign);
  EXPECT_TRUE(foreign->followed_only());
}

// The visual picking page keeps the stocks a picker hands over (security
// ids) and the sender's text.
TEST_F(PageRequestTest, VisualPickingPageGetsTheCodesAndText) {
  ASSERT_TRUE(ctl_->ShowVisualPickPage({L"100600000", L"200000001"}, L"海选", &pump_));
  auto* page = static_cast<MarketHuShenStockPickVisualPanel*>(
      ctl_->factory().FindPanel(65)->GetInterface(L"MarketHuShenStockPickVisualPanel"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ((std::vector<int32_t>{100600000, 200000001}), page->pending());
  EXPECT_TRUE(page->import_pending());
  EXPECT_EQ(L"海选", page->data_text());
}

// A 沪深 page whose list switch asks for another sub page: that inner call
// is ignored.
class ReentrantHsPanel : public duilib_base::PanelBase, public IMarketHushenPanelHandler {
 public:
  ReentrantHsPanel(DuiLib::CPaintManagerUI* pm, MainPanelController* ctl)
      : PanelBase(pm, L"reentrant"), ctl_(ctl) {}
  void ShowQuoteList(int type) override {
    lists.push_back(type);
    inner = ctl_->ShowMarketSubPage(4, nullptr);
  }
  LPVOID GetInterface(LPCTSTR name) override {
    if (std::wstring(name) == L"IMarketHushenPanelHandler")
      return static_cast<IMarketHushenPanelHandler*>(this);
    return PanelBase::GetInterface(name);
  }
  std::vector<int> lists;
  bool inner = true;

 private:
  MainPanelController* ctl_;
};

TEST_F(PageRequestTest, MarketSubPageIgnoresACallFromItsOwnHandler) {
  auto* hs = new ReentrantHsPanel(market_->GetManager(), ctl_.get());
  market_->Add(hs);
  ctl_->factory().RegisterPanel(3, hs);
  EXPECT_TRUE(ctl_->ShowMarketSubPage(1, &pump_));
  EXPECT_EQ(hs->lists, std::vector<int>{1});
  EXPECT_FALSE(hs->inner);
  EXPECT_TRUE(ctl_->ShowMarketSubPage(2, &pump_));  // the flag was cleared
  EXPECT_EQ(hs->lists, (std::vector<int>{1, 2}));
}

// ---- Web tags ----

FakeWebPage* FakePage(WebLayoutPanel* panel) {
  return panel ? dynamic_cast<FakeWebPage*>(panel->page()) : nullptr;
}

std::wstring LabelText(WebLayoutPanel* panel) {
  DuiLib::CControlUI* label = panel->FindSubControl(L"web_layout_web");
  return label ? label->GetText().str() : L"";
}

// Web tags: one web panel per web layout type in the web area.
class WebTagTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    web_->SetName(L"yunying_tablayout");
    ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  }

  // The strip index of the web tag of |type|, or -1.
  int WebTagIndex(uint16_t type) const {
    const pagetag::PageTagInfo* r = WebRecord(type);
    return r ? strip_.IndexOf(r->tag) : -1;
  }
  const pagetag::PageTagInfo* WebRecord(uint16_t type) const {
    for (const pagetag::PageTagInfo& r : ctl_->tags().records())
      if (r.kind == pagetag::kWeb && r.web_type == type)
        return &r;
    return nullptr;
  }
  bool Show(uint16_t type, const std::wstring& title, const std::wstring& url, bool show = true) {
    return ctl_->ShowWebTagPanel(0, type, title, url, &pump_, show);
  }
};

TEST_F(WebTagTest, AWebTypeKeepsOnePanelAndOneTagThatKeepsItsTitle) {
  const std::wstring a = L"https://www.svc.vska.test/a?id=1";
  const std::wstring b = L"https://www.svc.vska.test/b";
  ASSERT_TRUE(Show(8, L"第一页", a));
  WebLayoutPanel* panel = ctl_->FindWebPanel(8);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(web_->GetCount(), 1);
  EXPECT_EQ(web_->GetItemAt(web_->GetCurSel()), panel);
  EXPECT_EQ(area_->GetCurSel(), 1);
  EXPECT_TRUE(panel->reload_on_show());
  ASSERT_EQ(strip_.Count(), 2);
  EXPECT_EQ(strip_.At(WebTagIndex(8))->text, L"第一页");
  ASSERT_EQ(FakePage(panel)->loads.size(), 1u);
  EXPECT_EQ(FakePage(panel)->loads[0].rfind(a + L"&date=", 0), 0u);

  // A second page of the type: same panel and tag, the new address, the
  // tag's title stays.
  ASSERT_TRUE(Show(8, L"第二页", b));
  EXPECT_EQ(ctl_->FindWebPanel(8), panel);
  EXPECT_EQ(web_->GetCount(), 1);
  EXPECT_EQ(strip_.Count(), 2);
  EXPECT_EQ(strip_.At(WebTagIndex(8))->text, L"第一页");
  EXPECT_EQ(WebRecord(8)->url, b);
  ASSERT_EQ(FakePage(panel)->loads.size(), 2u);
  EXPECT_EQ(FakePage(panel)->loads[1].rfind(b + L"?date=", 0), 0u);
  // The same address again is not loaded again.
  ASSERT_TRUE(Show(8, L"第二页", b));
  EXPECT_EQ(FakePage(panel)->loads.size(), 2u);

  // Type 7 always takes the title it is given; each type has its panel.
  ASSERT_TRUE(Show(7, L"研报", a));
  ASSERT_TRUE(Show(7, L"公告", a));
  EXPECT_EQ(strip_.At(WebTagIndex(7))->text, L"公告");
  EXPECT_EQ(web_->GetCount(), 2);
  EXPECT_EQ(ctl_->web_panels().size(), 2u);
}

// No page engine: the panel says so in its window and never shows the
// token of the address.
TEST_F(WebTagTest, WithoutAPageEngineThePanelSaysNotAvailable) {
  ASSERT_TRUE(Show(1, L"个人中心", L"https://www.svc.vska.test/me?token=secret-tok"));
  const std::wstring text = LabelText(ctl_->FindWebPanel(1));
  EXPECT_EQ(text.rfind(WebLayoutPanel::kNoEngineText, 0), 0u) << text;
  EXPECT_NE(text.find(L"svc.vska.test/me"), std::wstring::npos);
  EXPECT_EQ(text.find(L"secret-tok"), std::wstring::npos);
  // With an engine the label carries the address only.
  SetWebPageMaker([] { return std::make_unique<FakeWebPage>(); });
  ASSERT_TRUE(Show(2, L"页", L"https://www.svc.vska.test/x"));
  EXPECT_EQ(LabelText(ctl_->FindWebPanel(2)).find(WebLayoutPanel::kNoEngineText),
            std::wstring::npos);
  SetWebPageMaker(nullptr);
}

TEST_F(WebTagTest, RefusalsOpenNothing) {
  // Not to be shown.
  EXPECT_FALSE(Show(8, L"页", L"https://a.test/", false));
  EXPECT_FALSE(ctl_->HasWebPanel(8));
  // No web area.
  web_->SetName(L"other");
  EXPECT_FALSE(Show(8, L"页", L"https://a.test/"));
  web_->SetName(L"yunying_tablayout");
  EXPECT_EQ(strip_.Count(), 1);
  EXPECT_EQ(web_->GetCount(), 0);
  // Thirty tags: a new type is refused with the warning, an open one still
  // switches.
  ASSERT_TRUE(Show(8, L"页", L"https://a.test/"));
  for (uint16_t t = 4; strip_.Count() < MainPanelController::kMaxTags; ++t) {
    if (FindPanelRow(t) && FindPanelRow(t)->class_name)
      ctl_->ShowPanel(t, &pump_);
  }
  std::vector<std::wstring> boxes;
  ctl_->SetWarningBox([&](const std::wstring& body) { boxes.push_back(body); });
  EXPECT_FALSE(Show(0, L"活动", L"https://a.test/p"));
  EXPECT_FALSE(ctl_->HasWebPanel(0));
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS"});
  EXPECT_TRUE(Show(8, L"页", L"https://a.test/2"));
  EXPECT_EQ(area_->GetCurSel(), 1);
}

TEST_F(WebTagTest, TagsSwitchCloseAndRetitleTheirPanels) {
  ASSERT_TRUE(Show(8, L"页八", L"https://a.test/8"));
  ASSERT_TRUE(Show(5, L"选股", L"https://a.test/5"));
  WebLayoutPanel* eight = ctl_->FindWebPanel(8);
  WebLayoutPanel* five = ctl_->FindWebPanel(5);
  // Back on the home page, then the tag of type 8: its panel in area 1,
  // with the tag's reload flag (1 from the show).
  strip_.Click(0);
  EXPECT_EQ(area_->GetCurSel(), 0);
  strip_.Click(WebTagIndex(8));
  EXPECT_EQ(area_->GetCurSel(), 1);
  EXPECT_EQ(web_->GetItemAt(web_->GetCurSel()), eight);
  EXPECT_TRUE(eight->reload_on_show());
  // The activation stored 0 as the flag: the next one turns reloading off,
  // except for type 5, which reloads on every activation.
  strip_.Click(0);
  strip_.Click(WebTagIndex(8));
  EXPECT_FALSE(eight->reload_on_show());
  strip_.Click(WebTagIndex(5));
  strip_.Click(WebTagIndex(5));
  EXPECT_TRUE(five->reload_on_show());
  EXPECT_EQ(web_->GetItemAt(web_->GetCurSel()), five);

  // The page's title becomes its tag's; type 7 has no title handler.
  five->OnTitleChange(L"我的选股模型");
  EXPECT_EQ(strip_.At(WebTagIndex(5))->text, L"我的选股模型");
  ASSERT_TRUE(Show(7, L"公告", L"https://a.test/7"));
  ctl_->FindWebPanel(7)->OnTitleChange(L"别的标题");
  EXPECT_EQ(strip_.At(WebTagIndex(7))->text, L"公告");

  // Closing the tag removes its panel; the type opens afresh later.
  pagetag::TagControl* tag = strip_.At(WebTagIndex(8));
  ASSERT_TRUE(tag->item->RemoveTag(tag));
  strip_.ProcessRemovals();
  EXPECT_FALSE(ctl_->HasWebPanel(8));
  EXPECT_EQ(web_->GetItemIndex(eight), -1);
  EXPECT_EQ(web_->GetCount(), 2);
  ASSERT_TRUE(Show(8, L"新页", L"https://a.test/8b"));
  EXPECT_EQ(strip_.At(WebTagIndex(8))->text, L"新页");
  // Closing all tags takes every web panel with it.
  ctl_->tags().CloseAll();
  strip_.ProcessRemovals();
  EXPECT_TRUE(ctl_->web_panels().empty());
  EXPECT_EQ(web_->GetCount(), 0);
}

}  // namespace
}  // namespace mainpanel

namespace mainpanel {
namespace {

// Each shown page gives one usage record, and only when it changes: the
// statistics would otherwise end and restart a use at every click.
TEST_F(WebTagTest, EachShownPageReportsItsUsageRecordOnce) {
  std::vector<std::pair<int, int>> records;
  ctl_->SetUsageSwitch([&](int kind, int id) { records.emplace_back(kind, id); });
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));  // the home page again: no record
  ASSERT_TRUE(ctl_->ShowPanel(2, &pump_));
  ASSERT_TRUE(ctl_->ShowDetail(2, 8, L"880001", L"板块一"));
  ASSERT_TRUE(ctl_->ShowDetail(2, 8, L"880002", L"板块二"));  // same tab kind
  ASSERT_TRUE(ctl_->ShowDetail(3, 1, L"000001", L"上证指数"));
  ASSERT_TRUE(Show(8, L"网页", L"https://www.svc.vska.test/a"));
  ASSERT_TRUE(ctl_->ShowPanel(1, &pump_));
  // The home page (2, 1) and a stock tab (1, 1) share the page id: the
  // kind tells them apart.
  ASSERT_TRUE(ctl_->ShowDetail(1, 1, L"600519", L"贵州茅台"));
  const std::vector<std::pair<int, int>> want = {{2, 2}, {1, 2}, {1, 3}, {0, 0}, {2, 1}, {1, 1}};
  EXPECT_EQ(want, records);
}

}  // namespace
}  // namespace mainpanel
