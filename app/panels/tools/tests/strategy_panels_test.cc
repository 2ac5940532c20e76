/*
 * Drives the platform panel and its two strategy pages, first with hand-made replies and then over
 * the web-API simulator. The fixture builds the platform in a host under a real owner window, and
 * the tests call the pages' request and reply methods directly. A reply counts only if it carries
 * the page's latest request id, so tests read that id after each request. Dates, tool services and
 * simulator routes are shared by the whole process; they are cleared or reset around the tests
 * that use them. Queued notifications need ProcessAsyncNotify, as no window loop delivers them by
 * itself.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <algorithm>
#include <chrono>
#include "app/controls/chart_controls.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/panels/tools/mass_selection_strategy_panel.h"
#include "app/panels/tools/pioneer_platform_panel.h"
#include "app/panels/tools/pioneer_strategy_panel.h"
#include "app/panels/tools/tests/tool_test_util.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/sysapi/encoding.h"

namespace {

using tools_test::PumpNotifier;
// The store of the tests: 600000, 600036, 000001 (Shenzhen) and block 880301
// holding 600000.
class StoreTools : public quote_access::testing::FakeQuoteAccess, public tool_base::IToolServices {
 public:
  // Only the codes added here are known, unlike a fake that accepts a whole market; 699999 is used
  // below as an unknown one. The object also registers itself as the tool services until it is
  // destroyed.
  StoreTools() {
    for (const auto& [key, type] : std::map<Key, int16_t>{
             {{1, "600000"}, 2}, {{1, "600036"}, 2}, {{0, "000001"}, 7}, {{8, "880301"}, 22}})
      AddCode(key.first, key.second, sysapi::WideToGbk(L"股") + key.second, type);
    block_members["880301"] = {{1, "600000"}};
    tool_base::SetToolServices(this);
  }
  ~StoreTools() override { tool_base::SetToolServices(nullptr); }
  // The quote registrations' push flags in order.
  std::vector<int32_t> Flags() const {
    std::vector<int32_t> out;
    for (const auto& req : hq_requests)
      out.push_back(req.ePushFlag);
    return out;
  }
  void ShowMessageBox(HWND, const std::wstring&, const std::wstring& body, int) override {
    boxes.push_back(body);
  }
  std::vector<std::wstring> boxes;
};

// The panels' top-level window.
class OwnerWindow : public DuiLib::CWindowWnd {
 public:
  // A real window is needed: pm_ is initialised with its handle, and the frame-state reports are
  // matched against it.
  OwnerWindow() { Create(nullptr, _T("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 1400, 800); }
  ~OwnerWindow() override {
    // The window may already be gone, so the handle is checked before it is destroyed.
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::DestroyWindow(m_hWnd);
  }
  LPCTSTR GetWindowClassName() const override { return _T("strategy_owner"); }
};

class StrategyPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto* table :
         {&app_controls::LayoutControlClasses(), &app_controls::ChartControlClasses()}) {
      for (const app_controls::ControlClass& c : *table) {
        if (!factory->IsRegistered(c.name))
          factory->RegistControl(c.name, c.create);
      }
    }
    factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::Create);
    // The list is a singleton's and outlives a test. Cleared here and in TearDown, it lets each
    // page start without dates from another case.
    DateListCache::GetInstance()->list(1).clear();
    host_ = new DuiLib::CVerticalLayoutUI;
    // The window handle goes in before the tree is attached and the platform is created, so the
    // pages find their top-level window from the start.
    pm_.Init(owner_.GetHWND());
    pm_.AttachDialog(host_);
    pm_.AddNotifier(&notifier_);
    platform_ = new MarketHushenToolPioneerPlatformPanel(&pm_);
    ASSERT_TRUE(platform_->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1400, 800});
  }
  void TearDown() override {
    pm_.AttachDialog(nullptr);
    DateListCache::GetInstance()->list(1).clear();
  }
  // A null from FindPanel stays null through the cast, so callers can test the result.
  MarketHuShenToolMassSelectionStrategyPanel* Mass() {
    return static_cast<MarketHuShenToolMassSelectionStrategyPanel*>(platform_->FindPanel(1));
  }
  std::wstring TextOf(DuiLib::CControlUI* in, const wchar_t* name) {
    DuiLib::CControlUI* c = pm_.FindSubControlByName(in, name);
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  // Members are destroyed in reverse order: pm_ goes first, then the window it was initialised
  // with, and the tool services last.
  StoreTools tools_;
  OwnerWindow owner_;
  DuiLib::CNotifyPump pump_;
  PumpNotifier notifier_{&pump_};
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHushenToolPioneerPlatformPanel* platform_ = nullptr;
};

TEST_F(StrategyPanelsTest, MassShownFirstPioneerBuiltOnceAndUnknownTypesRefused) {
  ASSERT_NE(nullptr, Mass());
  // Only the mass page exists after creation. The other is built on the first switch to it and
  // reused on the second, which gives a count of 2.
  EXPECT_EQ(1, platform_->created_count());
  platform_->SwitchToPanel(0);
  platform_->SwitchToPanel(0);
  EXPECT_EQ(2, platform_->created_count());
  EXPECT_EQ(platform_->FindPanel(0), platform_->tab()->GetItemAt(platform_->tab()->GetCurSel()));
  // No page belongs to type 2, so nothing is built and the count stays at 2.
  platform_->SwitchToPanel(2);
  EXPECT_EQ(2, platform_->created_count());
  platform_->SwitchToPanel(1);
  EXPECT_EQ(Mass(), platform_->tab()->GetItemAt(platform_->tab()->GetCurSel()));
}

TEST_F(StrategyPanelsTest, CountsAreLabelledLargestFirstAndOnlyTheLatestReplyShows) {
  MarketHuShenToolMassSelectionStrategyPanel* mass = Mass();
  ASSERT_NE(nullptr, mass);
  mass->RequestMassCounts();
  // Read before the second request replaces it, for use in the late reply.
  const int64_t old_id = mass->count_request_id();
  mass->RequestMassCounts();
  data_wapi_signal::GetMassStrategyCountRsp counts;
  counts.request.requestId = mass->count_request_id();
  // Sent as 3, 12, 7 and expected as 12, 7, 3, so the labels prove that the page sorts.
  for (auto [name, count] : {std::pair{L"低吸", 3}, std::pair{L"突破", 12}, std::pair{L"反转", 7}})
    counts.data.push_back({sysapi::WideToGbk(name), count, sysapi::WideToGbk(name)});
  data_wapi_signal::GetMassStrategyCountRsp late = counts;
  late.request.requestId = old_id;
  // Cut to a single entry, so the labels would change if the late reply were taken.
  late.data.resize(1);
  mass->OnMassCountRsp(1, counts);
  mass->OnMassCountRsp(1, late);  // an earlier request's reply arriving last
  EXPECT_EQ(L"突破(12)", TextOf(mass, L"option_mass_1"));
  EXPECT_EQ(L"反转(7)", TextOf(mass, L"option_mass_2"));
  EXPECT_EQ(L"低吸(3)", TextOf(mass, L"option_mass_3"));
  EXPECT_EQ(L"突破", mass->strategy_type());  // the first option asked for its stocks

  data_wapi_signal::GetMassStrategyStockRsp stocks;
  // This id exists because the count reply selected the first option, which sent the stock request
  // without a click.
  stocks.request.requestId = mass->stock_request_id();
  stocks.stockIds = {{1, "600000"}, {1, "699999"}, {0, "000001"}};
  mass->OnMassStockRsp(1, stocks);
  EXPECT_EQ(0, mass->TabPage(L"tab_sub"));
  ASSERT_EQ(2u, mass->shown_stocks().size());  // the unknown code shows no row
  // An empty reply: "no data", and the import has nothing to hand over.
  mass->RequestMassStocks();
  // The new request has a new id; with the old one the empty reply would be ignored and the two
  // rows would stay.
  stocks.request.requestId = mass->stock_request_id();
  stocks.stockIds.clear();
  mass->OnMassStockRsp(1, stocks);
  EXPECT_EQ(2, mass->TabPage(L"tab_sub"));
  EXPECT_TRUE(mass->shown_stocks().empty());
  DuiLib::TNotifyUI click;
  mass->OnImportClick(click);
  // With no stocks to hand over the import ends in one message box.
  ASSERT_EQ(1u, tools_.boxes.size());
}

TEST_F(StrategyPanelsTest, PioneerBodiesFormsSignalsAndTheBlockScript) {
  platform_->SwitchToPanel(0);
  auto* pioneer = static_cast<MarketHuShenToolPioneerStrategyPanel*>(platform_->FindPanel(0));
  ASSERT_NE(nullptr, pioneer);
  // Compared whole: before a form is ticked the body has no other member, so the two checked
  // further down are new.
  EXPECT_EQ(L"{\"pioneerType\":1}\n", pioneer->BlockBody());
  data_wapi_signal::GetPoineerBlockRsp blocks;
  pioneer->RequestPioneerBlocks();
  blocks.request.requestId = pioneer->block_request_id();
  blocks.blockIds = {{8, "880301", 5}};
  pioneer->OnPioneerBlockRsp(1, blocks);
  EXPECT_FALSE(pioneer->preset_mode());
  for (const wchar_t* form : {L"长锤头", L"锤头"}) {
    // Tile returns a general control; the option interface is needed to tick it.
    auto* tile = static_cast<DuiLib::COptionUI*>(pioneer->Tile(form)->GetInterface(L"Option"));
    tile->Selected(true, false);
  }
  const std::wstring body = pioneer->BlockBody();
  EXPECT_NE(std::wstring::npos, body.find(L"\"patternTypes\":\"1001,1002\"")) << body;
  EXPECT_NE(std::wstring::npos, body.find(L"\"datePeriod\":5")) << body;
  // 资金深度 bought and sold: one member, the later option's direction.
  for (const wchar_t* name : {L"zjsd_buy", L"zlsd_sell"}) {
    auto* o = static_cast<DuiLib::COptionUI*>(
        pm_.FindSubControlByName(pioneer, name)->GetInterface(L"Option"));
    o->Selected(true, false);
  }
  pioneer->SelectBlock(8, "880301", sysapi::WideToGbk(L"算力 概念"));
  int ticked = 0;
  const std::wstring stock_body = pioneer->StockBody(&ticked);
  // ticked counts options, not members: two are ticked although they end up in one member.
  EXPECT_EQ(2, ticked);
  EXPECT_NE(std::wstring::npos, stock_body.find(L"\"fundDepthSignal\":2")) << stock_body;
  // Market and code are packed into one number: 8 times 100000000 plus 880301 is 800880301.
  EXPECT_NE(std::wstring::npos, stock_body.find(L"\"scope_blockIds\":800880301")) << stock_body;
  // The name is given in GBK but reaches the script as percent-encoded UTF-8, with the blank as
  // %20. The script can be built before the page has loaded.
  EXPECT_EQ("remoteFunc('800880301','0','%E7%AE%97%E5%8A%9B%20%E6%A6%82%E5%BF%B5')",
            pioneer->PageScript());
  EXPECT_FALSE(pioneer->page_loaded());
}

TEST_F(StrategyPanelsTest, MinimisingStopsTheShownPageOnlyAndRestoringStartsIt) {
  MarketHuShenToolMassSelectionStrategyPanel* mass = Mass();
  ASSERT_TRUE(mass->IsPanelVisible());
  HWND window = owner_.GetHWND();
  // Each step pairs a reported state with the whole flag history after it. State 1 adds a 1, state
  // 4 adds nothing, state 3 adds a 2 and state 2 adds a 1 again, so the order of the steps is part
  // of the check.
  const std::pair<int, std::vector<int32_t>> steps[] = {
      {0, {}}, {1, {1}}, {4, {1}}, {3, {1, 2}}, {2, {1, 2, 1}}};
  for (const auto& [state, flags] : steps) {
    MainFrameStateSignal()(state, window);
    EXPECT_EQ(flags, tools_.Flags()) << state;
  }
  // Another window's report, or any report while the page is hidden: nothing.
  MainFrameStateSignal()(0, nullptr);
  // The null window does not match the owner, so the history keeps its three entries.
  EXPECT_EQ(3u, tools_.Flags().size());
  platform_->SwitchToPanel(0);
  ASSERT_FALSE(mass->IsPanelVisible());
  auto* pioneer = static_cast<MarketHuShenToolPioneerStrategyPanel*>(platform_->FindPanel(0));
  // Switching pages alone already ends the hidden page's registration.
  EXPECT_FALSE(mass->controller()->registered());
  MainFrameStateSignal()(0, window);
  EXPECT_FALSE(pioneer->controller()->registered());
  // Both pages exist and could hear the report, but only the shown one may register; the mass page
  // must stay unregistered.
  MainFrameStateSignal()(1, window);
  EXPECT_TRUE(pioneer->controller()->registered());  // the shown page
  EXPECT_FALSE(mass->controller()->registered());
}

TEST_F(StrategyPanelsTest, HeatShowsWholePointsAndOnlyKnownStatesChangeTheLabels) {
  platform_->SwitchToPanel(0);
  auto* pioneer = static_cast<MarketHuShenToolPioneerStrategyPanel*>(platform_->FindPanel(0));
  // Placed ahead of the heat record, so the page has to pick its record by market and code and not
  // take the first.
  data_center::StockHqRecord other;
  other.market = 1;
  other.code = "600000";
  data_center::StockHqRecord heat;
  heat.market = 9;
  heat.code = "888002";
  heat.stat.totalCount = 1000;
  // 579 of 1000 is 57.9 percent, and the label shows 57: the fraction is cut off, not rounded.
  heat.stat.riseCount = 579;
  pioneer->OnIndexQuote({other, heat}, 0);
  EXPECT_EQ(L"57分", TextOf(pioneer, L"label_market_hot_value"));
  pioneer->OnMarketState(0);
  EXPECT_EQ(L"处于震荡市", TextOf(pioneer, L"label_market_status"));
  // State 2 has no label of its own here, so the text set by state 0 stays.
  pioneer->OnMarketState(2);
  EXPECT_EQ(L"处于震荡市", TextOf(pioneer, L"label_market_status"));
  heat.stat.totalCount = 0;  // no count: the label keeps its value
  pioneer->OnIndexQuote({heat}, 0);
  EXPECT_EQ(L"57分", TextOf(pioneer, L"label_market_hot_value"));
}

TEST_F(StrategyPanelsTest, ThePageHearsOfTheBlockOnlyOnceLoaded) {
  platform_->SwitchToPanel(0);
  auto* pioneer = static_cast<MarketHuShenToolPioneerStrategyPanel*>(platform_->FindPanel(0));
  pioneer->SelectBlock(8, "880301", "X");
  // Delivers what SelectBlock queued; without it the checks below would run before the selection
  // took effect.
  pm_.ProcessAsyncNotify();
  EXPECT_EQ(0, pioneer->page_calls());
  EXPECT_EQ(1u, pioneer->shown_stocks().size());  // no signal: the block's members
  pioneer->OnPageLoaded(L"https://a/web/pioneer_shape.html");
  // The block chosen before loading is passed on once when the page reports that it is ready.
  EXPECT_EQ(1, pioneer->page_calls());
  pioneer->SelectBlock(8, "880301", "X");
  pm_.ProcessAsyncNotify();
  // The same block chosen again still makes a call; repeated selections are not dropped.
  EXPECT_EQ(2, pioneer->page_calls());
}

// On the client's two-thread pool an earlier request's slow reply can land
// last: only the reply to the latest count request is shown.
TEST_F(StrategyPanelsTest, ASlowEarlierCountReplyThatLandsLastIsNotShown) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  wapi_test::AppLoopsEnv loops;
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  // The page from SetUp goes and a new one takes its place after the reset, so the requests seen
  // below come from a page started with the loops running. Mass() must be fetched again, as it
  // belongs to the new platform.
  host_->Remove(platform_);
  platform_ = new MarketHushenToolPioneerPlatformPanel(&pm_);
  ASSERT_TRUE(platform_->Create(host_, &pump_));
  MarketHuShenToolMassSelectionStrategyPanel* mass = Mass();
  // The page's own date request, and the counts its answer asks for, end
  // before the scripted counts go out.
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1200));
  // The new page has asked for counts by itself, so the checks below count from this number and
  // not from zero.
  const size_t asked_before = sim->Log("/IDR_URL_GET_MASS_COUNT").size();
  auto counts = [](const char* name, int count) {
    Json::Value e;
    e["name"] = name;
    e["count"] = count;
    e["type"] = name;
    Json::Value data(Json::arrayValue);
    data.append(e);
    return data;
  };
  Json::Value slow = wapi_test::Envelope(1, counts("旧日", 5));
  // Held back for 600 ms, long enough for the second request to be sent and answered first.
  slow["delay_ms"] = 600;
  Json::Value order;
  order["route"] = "/IDR_URL_GET_MASS_COUNT";
  // The queued answers are used in order: the first request gets the slow one, the second the
  // quick one.
  order["inline"].append(slow);
  order["inline"].append(wapi_test::Envelope(1, counts("新日", 9)));
  ASSERT_TRUE(sim->Control(order));
  mass->RequestMassCounts();
  // Waits until the first request is at the server. Sent together, the two could arrive in either
  // order and the slow answer could go to the later one.
  loops.RunUntil([&] { return sim->Log("/IDR_URL_GET_MASS_COUNT").size() == asked_before + 1; });
  mass->RequestMassCounts();
  // The label fills with the quick reply while the slow one is still held back.
  ASSERT_TRUE(loops.RunUntil([&] { return !TextOf(mass, L"option_mass_1").empty(); }));
  // The slow reply lands now and changes nothing.
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1200));
  // Shows that both requests were really sent, so the label is not right merely because the slow
  // one never went out.
  EXPECT_EQ(asked_before + 2, sim->Log("/IDR_URL_GET_MASS_COUNT").size());
  EXPECT_EQ(L"新日(9)", TextOf(mass, L"option_mass_1"));
  wapi_test::ResetPeers();
}

TEST_F(StrategyPanelsTest, DateThenCountsThenTheLargestStocksOverTheWebApi) {
  wapi_test::WapiSim* sim = wapi_test::Peers().sim.get();
  ASSERT_TRUE(sim && sim->ok());
  // The requests the earlier cases left on the client's pool end first,
  // unrouted, so that they take none of the replies below.
  wapi_test::AppLoopsEnv loops;
  loops.RunUntil([] { return false; }, std::chrono::milliseconds(1500));
  wapi_test::ResetPeers();
  // One of them may be the first page's date list, answered: the page
  // below starts without pick dates, as the program's first page does.
  DateListCache::GetInstance()->list(1).clear();
  // Two dates, so that the check on trade_date can tell the later one from the earlier.
  Json::Value dates(Json::objectValue);
  dates["dateList"].append(20241230);
  dates["dateList"].append(20241231);
  Json::Value counts(Json::arrayValue);
  for (auto [name, count] : {std::pair{"低吸", 3}, std::pair{"突破", 12}}) {
    Json::Value e;
    e["name"] = name;
    e["count"] = count;
    e["type"] = name;
    counts.append(e);
  }
  Json::Value stocks(Json::objectValue);
  // The packed form again: 100600000 is market 1 and code 600000. Both codes are in the store, so
  // both become rows.
  stocks["stockIds"] = "100600000,100600036";
  const std::pair<const char*, Json::Value> routes[] = {
      {"/IDR_URL_GET_SEARCHSERVER_DATE_LIST", wapi_test::Envelope(1, dates)},
      {"/IDR_URL_GET_MASS_COUNT", wapi_test::Envelope(1, counts)},
      {"/IDR_URL_GET_MASS_STOCK", wapi_test::Envelope(1, stocks)}};
  // All three routes are set before the new page is created, because each answer triggers the next
  // request without a click.
  for (const auto& [route, answer] : routes) {
    Json::Value order;
    order["route"] = route;
    order["inline"] = answer;
    ASSERT_TRUE(sim->Control(order));
  }
  host_->Remove(platform_);
  platform_ = new MarketHushenToolPioneerPlatformPanel(&pm_);
  ASSERT_TRUE(platform_->Create(host_, &pump_));
  MarketHuShenToolMassSelectionStrategyPanel* mass = Mass();
  // The condition also delivers pm_'s queued notifications on each pass; without that the chain
  // would not reach the two rows. A timeout prints the server's log and the date, which show where
  // it stopped.
  ASSERT_TRUE(loops.RunUntil([&] {
    pm_.ProcessAsyncNotify();  // the window's part
    return mass->shown_stocks().size() == 2;
  })) << sim->Log().toStyledString()
      << mass->trade_date();
  EXPECT_EQ(20241231, mass->trade_date());
  EXPECT_EQ(L"突破(12)", TextOf(mass, L"option_mass_1"));
  const Json::Value log = sim->Log("/IDR_URL_GET_MASS_STOCK");
  // One request only: the smaller group, 低吸, is not asked for, and the date and type come from the
  // two earlier answers.
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("{\"tradeDate\":20241231,\"type\":\"突破\"}\n", log[0]["body"].asString());
  EXPECT_NE(std::string::npos,
            sim->Log("/IDR_URL_GET_SEARCHSERVER_DATE_LIST")[0]["query"].asString().find("SIZE=500"))
      << sim->Log().toStyledString();
  // Removes the routes, so later tests do not receive these answers.
  wapi_test::ResetPeers();
}

}  // namespace
