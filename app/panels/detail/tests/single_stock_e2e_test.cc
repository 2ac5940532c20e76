// The single-stock page end to end: the real network runtime and data
// center started by the adapter over the store fixture, and the quote-server
// simulator running the live market. The page's header follows the pushes,
// Page Down in the container quotes the next stock of the list, minimising
// the main window releases the subscription and restoring it subscribes
// again, and after the server drops the connection the shown page is quoted
// on the new one. A second time-sharing chart of a security another chart
// already shows gets the day's minutes too. The side-by-side charts hold
// the bars single charts of their periods get. Without level-2 pushes the
// newest transaction follows the newest tick. The page's time-sharing chart
// shows the bound stock's minutes and follows a rebind and a reconnect.
#include "app/data_center_adapter/tests/backbone_test_env.h"  // Roots first.

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/store/cptdb_engine.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "platform/sysapi/encoding.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center {
namespace {

using backbone_test::NetWatcher;

constexpr char kScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 60},
      {"op": "close"}]},
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 0}]}]})";

class SingleStockEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    names_ = backbone_test::PrepareStoreFiles();
    factory_ = backbone_test::InitNetFactory();
    backbone_test::InstallMarketStore();
    ASSERT_NE(factory_, nullptr);
  }

  void TearDown() override { EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_)); }

  // The code of the Shanghai stock after 600000 in the fixture's store;
  // empty, with a test failure, when there is none.
  static std::wstring SecondCode() {
    KeySearchStockInfo second;
    if (!CPTDBEngine::GetInstance()->GetMarketCodeNextCodeInfo(1, "600000", true, &second)) {
      ADD_FAILURE() << "no stock after 600000";
      return std::wstring();
    }
    return std::wstring(second.code.begin(), second.code.end());
  }

  std::vector<std::string> names_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
};

std::wstring Price(SingleStockPanel* page) {
  DuiLib::CLabelUI* l = page->Label(L"level2_stockPrice");
  return l ? std::wstring(l->GetText().GetData()) : L"";
}

TEST_F(SingleStockEndToEndTest, PushesPageDownMinimiseAndReconnect) {
  ASSERT_TRUE(single_detail_test::LoadSkin());
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));
  // Two neighbouring Shanghai stocks of the fixture.
  const std::wstring second_code = SecondCode();
  ASSERT_FALSE(second_code.empty());

  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kScript, &net));
  {
    dialog_test::HostWindow window(1200, 900);
    DuiLib::CContainerUI* host = window.host;
    ASSERT_NE(host, nullptr);
    auto* layout = new CSingleDetailTabLayoutUI;
    host->Add(layout);
    auto* page = new SingleStockPanel(&window.pm());
    page->set_holder(layout);
    ASSERT_TRUE(page->CreateContent(layout));
    layout->SelectItem(0);
    single_detail_test::PageHandler pages(page);
    auto entry = std::make_shared<SingleDetailListEnterInfo>();
    entry->list.list = {StockKey{1, L"600000"}, StockKey{1, second_code}};
    entry->list.index = 0;
    ASSERT_TRUE(page->BindDetail(1, L"600000", layout->AddEnter(entry)));

    // Pushes move the header.
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return Price(page) != L"---"; }));
    const std::wstring first = Price(page);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return Price(page) != first; }));

    // Page Down: the next row of the list, quoted.
    shortcut_rel::ShortCutKey key;
    layout->OnShortCut(single_detail::kShortcutPageDown, false, key);
    layout->OnShortCut(single_detail::kShortcutPageDown, true, key);
    EXPECT_EQ(page->code(), second_code);
    EXPECT_EQ(Price(page), L"---");
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return Price(page) != L"---"; }));
    EXPECT_TRUE(page->controller()->subscribed());

    // Minimising releases the subscription; restoring asks again.
    MainFrameStateSignal().emit(0, window.GetHWND());
    EXPECT_FALSE(page->controller()->subscribed());
    MainFrameStateSignal().emit(1, window.GetHWND());
    EXPECT_TRUE(page->controller()->subscribed());

    // The server drops the line: the shown page subscribes on the new one.
    ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
    ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return net.Count(structs::NET_STATE_CONNECTED) == 2; }));
    EXPECT_GE(net.Count(structs::NET_STATE_DISCONNECTED), 1);
    EXPECT_TRUE(page->controller()->subscribed());
    ASSERT_TRUE(sim.WaitFor("SUBSCRIBE", nullptr, {"1"}));
    const std::wstring before = Price(page);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return Price(page) != before; }));
    host->Remove(layout);
    window.Close();
    dialog_test::Pump();
  }
  ASSERT_TRUE(backbone_test::DisconnectQuoteSim(&sim, &net, &logic));
}

// The minute lines of the live market: the day so far on subscription (150
// minutes), then one more minute every three rounds.
constexpr char kMinutesScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "live", "interval_ms": 150, "rounds": 0, "minutes_start": 150,
       "minute_every": 3}]}]})";

// The time-sharing chart of the list beside a page and the page's own chart
// show the same stock: the second subscription of its minute lines adds a
// reference in the data center, and the second chart still gets the day so
// far (the same minutes as the first), not only the minutes after it.
// A server without level-2 pushes: every pushed tick brings the newest
// transactions with it, so that the newest transaction is the newest tick's
// trade, at its price, as soon as the tick shows (not only once the page is
// opened again).
TEST_F(SingleStockEndToEndTest, TheNewestTransactionFollowsTheNewestTick) {
  ASSERT_TRUE(single_detail_test::LoadSkin());
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));
  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kMinutesScript, &net));
  {
    dialog_test::HostWindow window(1200, 900);
    DuiLib::CContainerUI* host = window.host;
    ASSERT_NE(host, nullptr);
    auto* page = new SingleStockPanel(&window.pm());
    ASSERT_TRUE(page->CreateContent(host));
    ASSERT_TRUE(page->Bind(1, L"600000", 0));
    single_detail::CSingleStockMarketController* c = page->controller();
    auto newest_tick = [&] {
      return page->quotes().ticks().empty() ? 0.0 : page->quotes().ticks().back().price;
    };
    auto newest_trade = [&] {
      const auto& held = c->transactions().records;
      return held.empty() ? -1.0 : held.back().price;
    };
    auto caught_up = [&] {
      // The tick's volume in hands, the trade's in shares.
      return newest_tick() > 0 && std::abs(newest_trade() - newest_tick()) < 1e-6 &&
             c->transactions().records.back().volume == page->quotes().ticks().back().volume * 100;
    };
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, caught_up))
        << "tick " << newest_tick() << " trade " << newest_trade();
    EXPECT_FALSE(c->trans_pushed());
    // Three more ticks at new prices: each one's trade follows.
    for (int i = 0; i < 3; ++i) {
      const double before = newest_tick();
      ASSERT_TRUE(backbone_test::RunUntil(
          &ui_loop, [&] { return newest_tick() != before && newest_tick() > 0; }));
      ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, caught_up, std::chrono::seconds(2)))
          << i << ": tick " << newest_tick() << " trade " << newest_trade();
    }
    const auto& held = c->transactions().records;
    for (size_t i = 1; i < held.size(); ++i)
      ASSERT_LT(held[i - 1].serialNo, held[i].serialNo) << i;
    window.Close();
    dialog_test::Pump();
  }
  ASSERT_TRUE(backbone_test::DisconnectQuoteSim(&sim, &net, &logic));
}

// The page's own time-sharing chart shows the bound stock's day so far in
// views 0 and 1 (one day, then five), gives way to the K-line chart in a
// K-line view, follows a rebind to another stock, and asks again after a
// reconnect (its subscription dropped before).
TEST_F(SingleStockEndToEndTest, TheTimeSharingViewsShowTheBoundStockAndFollowARebind) {
  ASSERT_TRUE(single_detail_test::LoadSkin());
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  TradeMinute day;
  day.dwTradeSequence = day.dwTradeDate = 20261228;
  engine->UpdateCPTMin(1, day);
  const std::wstring second_code = SecondCode();
  ASSERT_FALSE(second_code.empty());
  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kMinutesScript, &net));
  {
    dialog_test::HostWindow window(1200, 900);
    DuiLib::CContainerUI* host = window.host;
    ASSERT_NE(host, nullptr);
    auto* page = new SingleStockPanel(&window.pm());
    ASSERT_TRUE(page->CreateContent(host));
    ASSERT_TRUE(page->Bind(1, L"600000", 0));
    ::single_detail::DetailFsChart* fs = page->fs_chart();
    ASSERT_NE(fs, nullptr);
    DuiLib::CControlUI* box = page->Find(L"ss_fs_box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(fs->GetParent(), box);
    EXPECT_EQ(fs->nPanelKind, 1);
    auto today = [&]() -> size_t {
      auto it = fs->mapDayPoints.find(fs->cptMin.dwTradeSequence);
      return fs->cptMin.dwTradeSequence == 0 || it == fs->mapDayPoints.end() ? 0
                                                                             : it->second.size();
    };
    auto shows = [&](const std::wstring& code) {
      return fs->nMarket == 1 && fs->strCode == code && today() >= 150;
    };
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return shows(L"600000"); }))
        << sysapi::WideToUtf8(fs->strCode) << " " << today();
    struct Step {
      int16_t view;
      bool time_sharing;
      int days;
    };
    for (const Step& s :
         {Step{0, true, 1}, Step{1, true, 5}, Step{2, false, 5}, Step{0, true, 1}}) {
      SCOPED_TRACE(s.view);
      page->SelectViewKind(s.view);
      EXPECT_EQ(box->IsVisible(), s.time_sharing);
      EXPECT_EQ(page->kline()->IsVisible(), !s.time_sharing);
      EXPECT_EQ(fs->nDayNum, s.days);
    }
    // Another stock: the chart takes it and its day so far.
    ASSERT_TRUE(page->Bind(1, second_code, 0));
    EXPECT_EQ(fs->strCode, second_code);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return shows(second_code); }))
        << sysapi::WideToUtf8(fs->strCode) << " " << today();
    // Without its subscription the chart gets nothing until the page is
    // told the connection is back.
    fs->OnDisConnect();
    fs->mapDayPoints.clear();
    page->NetStatusChanged(true);
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return shows(second_code); })) << today();
    window.Close();
    dialog_test::Pump();
  }
  ASSERT_TRUE(backbone_test::DisconnectQuoteSim(&sim, &net, &logic));
}

TEST_F(SingleStockEndToEndTest, ASecondChartOfAStockGetsTheDaySoFar) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  // Today's trading day, as the global data file gives it at start-up.
  TradeMinute day;
  day.dwTradeSequence = day.dwTradeDate = 20261228;
  engine->UpdateCPTMin(1, day);
  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kMinutesScript, &net));
  {
    auto today = [](fsline::CFSLineChartPanelUI& chart) -> std::vector<fsline::MinutePoint> {
      if (chart.cptMin.dwTradeSequence == 0)
        return {};
      auto it = chart.mapDayPoints.find(chart.cptMin.dwTradeSequence);
      return it == chart.mapDayPoints.end() ? std::vector<fsline::MinutePoint>{} : it->second;
    };
    fsline::CFSLineChartPanelUI list_chart;
    list_chart.SetPos({0, 0, 600, 300});
    list_chart.SetStock(1, L"600000", INT_MAX, false);
    ASSERT_TRUE(list_chart.OnConnect());
    ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return today(list_chart).size() >= 150; }))
        << "seq " << list_chart.cptMin.dwTradeSequence << " days " << list_chart.mapDayPoints.size()
        << " size " << today(list_chart).size();
    // Past the first pushes of single minutes.
    const size_t shown = today(list_chart).size();
    ASSERT_TRUE(
        backbone_test::RunUntil(&ui_loop, [&] { return today(list_chart).size() >= shown + 2; }));

    fsline::CFSLineChartPanelUI page_chart;
    page_chart.SetPos({0, 0, 600, 300});
    page_chart.SetStock(1, L"600000", INT_MAX, false);
    ASSERT_TRUE(page_chart.OnConnect());
    // Well before the single minutes could add up to a day (one every 450
    // ms).
    ASSERT_TRUE(backbone_test::RunUntil(
        &ui_loop, [&] { return today(page_chart).size() >= shown; }, std::chrono::seconds(10)));
    const std::vector<fsline::MinutePoint> a = today(list_chart), b = today(page_chart);
    ASSERT_GE(a.size(), shown);
    for (size_t i = 0; i < shown; ++i) {
      EXPECT_EQ(a[i].nTime, b[i].nTime) << i;
      EXPECT_DOUBLE_EQ(a[i].dPrice, b[i].dPrice) << i;
    }
    page_chart.OnDisConnect();
    list_chart.OnDisConnect();
  }
  ASSERT_TRUE(backbone_test::DisconnectQuoteSim(&sim, &net, &logic));
}

}  // namespace
}  // namespace data_center

namespace data_center {
namespace {

// Bar pages for every security and period; no pushes move them.
constexpr char kBarsScript[] = R"({"lifetime_s": 120,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [
    {"answers": [{"type": "*", "handler": "answer_pages"}], "steps": [
      {"op": "wait_login"},
      {"op": "sleep", "ms": 110000}]}],
  "answer_pages": {"kline": {"*": {"bars": 400, "first_date": 20250102}}}})";

// The bars a chart holds in its period.
std::vector<std::pair<int64_t, double>> BarsOf(kline::CKLineChartPanelUI* chart) {
  std::vector<std::pair<int64_t, double>> out;
  if (kline::KLStruct::CycleData* cycle = chart->GetCycleData(chart->Period())) {
    for (const auto& [key, bar] : cycle->bars)
      out.emplace_back(key, bar.close);
  }
  return out;
}

// Layout 3 of the side-by-side charts: every chart's bars are those of one
// chart of its period alone, from the same server.
TEST_F(SingleStockEndToEndTest, SideBySideChartsHoldTheBarsOfSingleCharts) {
  ASSERT_TRUE(single_detail_test::LoadSkin());
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(backbone_test::StartDataCenter(&ui_loop, &logic, names_));
  NetWatcher net;
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(backbone_test::ConnectQuoteSim(&ui_loop, &sim, kBarsScript, &net));
  {
    dialog_test::HostWindow window(1200, 900);
    DuiLib::CContainerUI* host = window.host;
    ASSERT_NE(host, nullptr);
    auto* page = new SingleStockPanel(&window.pm());
    ASSERT_TRUE(page->CreateContent(host));
    ASSERT_TRUE(page->Bind(1, L"600000", 0));
    page->ApplyMultiPeriod(2);
    MarketHushenHangqingDuoZhouqiTongLiePanel* grid = page->multi_period_panel();
    ASSERT_NE(grid, nullptr);
    const std::vector<kline::CKLineChartPanelUI*> charts = grid->Charts();
    ASSERT_EQ(charts.size(), 9u);
    for (kline::CKLineChartPanelUI* chart : charts) {
      SCOPED_TRACE(chart->Period());
      ASSERT_TRUE(backbone_test::RunUntil(&ui_loop, [&] { return !BarsOf(chart).empty(); }));
      kline::CKLineChartPanelUI single;
      single.SetPeriod(chart->Period());
      single.OnVisible(true);
      single.SetStock(1, L"600000", true, INT_MAX, 0);
      ASSERT_TRUE(backbone_test::RunUntil(
          &ui_loop, [&] { return BarsOf(&single).size() >= BarsOf(chart).size(); }));
      EXPECT_EQ(BarsOf(&single), BarsOf(chart));
      single.OnVisible(false);
    }
    window.Close();
    dialog_test::Pump();
  }
  ASSERT_TRUE(backbone_test::DisconnectQuoteSim(&sim, &net, &logic));
}

}  // namespace
}  // namespace data_center
