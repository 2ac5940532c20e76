// The block page: its controller on the recording services, and the page
// built from the skin package in a headless window whose notifications
// reach it (its header, periods, lists, capital flow, analysis area and
// notify map).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/dialog_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/list_controls_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/detail/block_stock_controller.h"
#include "app/panels/detail/block_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using block_detail::CBlockStockController;
using data_center::StockHqRecord;

// Market and code go together here: the controller's stock, the helpers' records and the page
// binding all use this pair, so a test makes a foreign block by changing the code alone.
constexpr int16_t kMarket = 8;
constexpr char kBlock[] = "880301";

// ---- Controller ----

class RecordingHandle : public block_detail::IBlockStockHandle {
 public:
  void LoadStock(int, const std::wstring&, const std::wstring&) override {}
  // Just the code is kept, because the tests ask which snapshots got through the controller's
  // filter and not what they held.
  void OnStockHq(const StockHqRecord& hq) override { quotes.push_back(hq.code); }
  // A whole list is appended per delivery, so ticks.back() is the state last handed over, and an
  // emptied list shows up as an empty entry.
  void OnTickData(const std::vector<structs::TickRecord>& t) override { ticks.push_back(t); }
  void OnMoneyFlow(const structs::MoneyFlowRecord&) override { ++today_flows; }
  void OnMoneyFlowByDay(const std::vector<structs::MoneyFlowRecord>& r) override {
    // The record count stands for the delivery, so an answer the controller drops leaves no entry
    // at all.
    day_flows.push_back(r.size());
  }
  void SetActive(bool) override {}
  void SelectCurrentPeriod() override {}
  void OnMarketTime(const structs::RegCPTMin_ans& t) override { times.push_back(t.dwTradeTime); }
  bool IsPanelVisible() override { return visible; }
  void SetStockName(const std::wstring& n) override { names.push_back(n); }
  void OnTradeStatus(int s) override { statuses.push_back(s); }
  void OnNetStatusChangedCallback(int s) override { net.push_back(s); }
  void ResetPeriod() override {}
  void SelectPeriodIndex(int) override {}
  int GetPeriodIndex() override { return period; }

  // visible and period are inputs: a test sets them and the controller reads them back through
  // IsPanelVisible and GetPeriodIndex. The fields below them are what the controller delivered.
  bool visible = true;
  int period = 0;
  int today_flows = 0;
  std::vector<std::string> quotes;
  std::vector<std::vector<structs::TickRecord>> ticks;
  std::vector<size_t> day_flows;
  std::vector<int> times, statuses, net;
  std::vector<std::wstring> names;
};

// The key becomes serialNo, by which the controller merges and sorts. Minutes count from midnight,
// so 570 is 09:30 and 600 is 10:00. A volume of -1 makes a tick without volume.
structs::TickRecord Tick(int key, int minutes, double price, int64_t volume = 100) {
  structs::TickRecord t;
  t.market = kMarket;
  t.code = kBlock;
  t.serialNo = key;
  t.minutes = static_cast<int16_t>(minutes);
  t.price = price;
  t.volume = volume;
  t.kind = 1;
  return t;
}

// Fills the four in/out pairs at even and odd places of amounts. Flow(d, 10000, 5000, 0) gives
// 10000, 5000 four times over, a net of 5000 per pair, and 0, 20000, 10000 in extra. main_net is
// passed separately, so it need not agree with in less out.
structs::MoneyFlowRecord Flow(int date, double in, double out, double main_net) {
  structs::MoneyFlowRecord r;
  r.date = date;
  r.market = kMarket;
  // strncpy pads the rest of the array with zeros, so nothing is left behind the six characters of
  // the code.
  std::strncpy(r.code, kBlock, sizeof r.code);
  for (int k = 0; k < 4; ++k) {
    r.amounts[2 * k] = in;
    r.amounts[2 * k + 1] = out;
    r.net[k] = in - out;
  }
  // A default-constructed record counts as having no value, which CapitalFlowWindows relies on, so
  // the remaining figures are written out here to make this one a real record.
  r.field5 = 0;
  r.extra[0] = main_net;
  r.extra[1] = 2 * in;
  r.extra[2] = 2 * out;
  for (double& v : r.tail)
    v = 0;
  return r;
}

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_.SetHandle(&handle_);
    controller_.SetStock(kMarket, L"880301", L"银行");
  }
  // The order matters on destruction: members go in reverse, so the controller is gone before the
  // handle it points to and before the recording services.
  single_detail_test::RecordingServices services_;
  RecordingHandle handle_;
  CBlockStockController controller_;
};

// The second start must find the subscription in place and the second Stop must find it gone, so
// both calls are made twice and the counts have to stay at one.
TEST_F(ControllerTest, TwoStartsRegisterTheQuoteOnceWithKindTwelveAndStopCancelsIt) {
  controller_.DoHqDataRequest();
  controller_.DoHqDataRequest();
  ASSERT_EQ(services_.Subscribes(), 1);
  EXPECT_EQ(services_.hq_requests[0].kind, 12);
  EXPECT_EQ(services_.hq_requests[0].stocks[0].code, kBlock);
  // Only the block's own snapshots go to the page.
  StockHqRecord own, other;
  // Both snapshots share the market and differ in the code, so the filter has to compare the code
  // as well.
  own.market = kMarket;
  own.code = kBlock;
  other.market = kMarket;
  other.code = "880302";
  controller_.OnRegStockHq(structs::RegStockHq_ans{{own, other}}, {}, {});
  EXPECT_EQ(handle_.quotes, std::vector<std::string>{kBlock});
  controller_.Stop();
  EXPECT_EQ(services_.Cancels(), 1);
  controller_.Stop();
  EXPECT_EQ(services_.Cancels(), 1);
  // Disconnected: nothing is asked.
  services_.connected = false;
  // The earlier request is cleared first, so an empty list proves that a start without a
  // connection sends nothing.
  services_.hq_requests.clear();
  controller_.DoHqDataRequest();
  EXPECT_TRUE(services_.hq_requests.empty());
}

// Trace: the first answer brings keys 3 and 1, the second brings 3 again and 2. The page ends with
// 1, 2, 3, and key 3 holds the later price of 2.0 instead of 1.0.
TEST_F(ControllerTest, TicksMergeByKeyAndMinusTenFromTheStartEmptiesThem) {
  ASSERT_TRUE(controller_.RequestTickData());
  ASSERT_EQ(services_.tick_requests.size(), 1u);
  EXPECT_EQ(services_.tick_requests[0].start, 0);
  EXPECT_EQ(services_.tick_requests[0].count, 40);
  structs::GetTickData_req req;
  // The request handed back with the answer carries the block's identity, and the controller
  // matches on it when the answer arrives.
  req.market = kMarket;
  req.code = kBlock;
  controller_.OnGetTickData(structs::GetTickData_ans{2, {Tick(3, 570, 1.0), Tick(1, 570, 1.1)}, 2},
                            req, {});
  // The same key replaces; order by key.
  controller_.OnGetTickData(structs::GetTickData_ans{2, {Tick(3, 571, 2.0), Tick(2, 571, 1.5)}, 3},
                            req, {});
  ASSERT_EQ(handle_.ticks.back().size(), 3u);
  EXPECT_EQ(handle_.ticks.back()[0].serialNo, 1);
  EXPECT_EQ(handle_.ticks.back()[2].serialNo, 3);
  EXPECT_DOUBLE_EQ(handle_.ticks.back()[2].price, 2.0);
  structs::ResultMsg none;
  // Result -10 on a request from the start means that there are no ticks, so the merged list is
  // emptied and the page is told, rather than left with the old rows.
  none.code = -10;
  controller_.OnGetTickData(structs::GetTickData_ans{}, req, none);
  EXPECT_TRUE(handle_.ticks.back().empty());
  // Another block's answer is not this page's.
  req.code = "880302";
  // The tick inside still carries this page's own code, so it is the code in the request that gets
  // the answer dropped. The list is empty beforehand, so a wrongly accepted tick would show.
  controller_.OnGetTickData(structs::GetTickData_ans{2, {Tick(9, 570, 1.0)}, 1}, req, {});
  EXPECT_TRUE(handle_.ticks.back().empty());
}

TEST_F(ControllerTest, TwentyDailyRecordsAreAskedAndTakenMoreAreNot) {
  controller_.RequestMoneyFlowByDay();
  ASSERT_EQ(services_.mflow_requests.size(), 1u);
  EXPECT_EQ(services_.mflow_requests[0].count, 20);
  // 20 is what the controller asked for and 21 is one over. The longer answer is dropped as a
  // whole and not cut to 20, which is why day_flows ends with a single entry.
  for (size_t n : {size_t{20}, size_t{21}}) {
    structs::GetStockMFlowByDay_ans ans;
    for (size_t i = 0; i < n; ++i)
      ans.records.push_back(Flow(20261201 + static_cast<int>(i), 1, 1, 0));
    controller_.OnGetStockMFlowByDay(ans, {}, {});
  }
  EXPECT_EQ(handle_.day_flows, std::vector<size_t>{20});
}

// Today's money flow is pushed, never asked: the block's subscription
// brings the extended push, a snapshot subscription elsewhere the plain one.
// Each reaches the page through the hub when it names the block with result
// 0, whichever form it takes.
TEST_F(ControllerTest, TodaysFlowOfBothPushFormsReachesThePage) {
  // The pushes are emitted on the shared hub instead of being passed to the controller's methods,
  // so the controller's own connection to both signals is tested too.
  auto* hub = data_center::DataCenterSignals::GetInstance();
  using Push = data_center::DataCenterSignals::AnswerSignal<structs::GetStockMFlow_ans,
                                                            structs::GetStockMFlow_req>;
  struct Case {
    const char* what;
    Push* signal;
    const char* code;
    int result;
    // Number of deliveries expected at the page for this push: 1 when it is taken, 0 when it is
    // dropped.
    int taken;
  };
  const Case cases[] = {
      {"extended push of the block", &hub->stockMFlowEx, kBlock, 0, 1},
      {"plain push of the block", &hub->stockMFlow, kBlock, 0, 1},
      {"extended push of another block", &hub->stockMFlowEx, "880302", 0, 0},
      {"plain push of another block", &hub->stockMFlow, "880302", 0, 0},
      {"extended push with a failure", &hub->stockMFlowEx, kBlock, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter restarts for each case, so one wrong case does not disturb the expectation of
    // the next.
    handle_.today_flows = 0;
    structs::GetStockMFlow_ans ans;
    // The answer type extends the plain record, so the cast assigns the record part alone. The
    // code is then overwritten with the one the case asks for.
    static_cast<structs::MoneyFlowRecord&>(ans) = Flow(20261230, 10000, 5000, 0);
    std::memset(ans.code, 0, sizeof ans.code);
    std::strncpy(ans.code, c.code, sizeof ans.code);
    structs::ResultMsg msg;
    msg.code = c.result;
    // The request is left empty, as nothing was asked. The controller therefore has to recognise
    // the block from the code in the record itself.
    c.signal->emit(ans, structs::GetStockMFlow_req{}, msg);
    EXPECT_EQ(handle_.today_flows, c.taken);
  }
  // Asking for the daily records asks nothing of today.
  controller_.DoHqDataRequest();
  // The one request is the daily one made by DoHqDataRequest. A count of 1 also shows that the
  // five pushes above triggered none.
  EXPECT_EQ(services_.mflow_requests.size(), 1u);
}

// The block sits in market 8, yet its page runs on market 1's clock. The market is taken from the
// request, since the answer is given just a time here.
TEST_F(ControllerTest, OnlyMarketOnesTimeReachesThePage) {
  structs::RegCPTMin_ans t;
  t.dwTradeTime = 600;
  structs::RegCPTMin_req one, two;
  one.market = 1;
  two.market = 2;
  controller_.OnRegCPTMin(t, two, {});
  controller_.OnRegCPTMin(t, one, {});
  EXPECT_EQ(handle_.times, std::vector<int>{600});
}

// State 1 is the loss and state 0 the return. The loss ends the subscription, a return while
// hidden leaves the count at 1, and a return while shown raises it to 2.
TEST_F(ControllerTest, AReconnectWhileShownRequestsAgain) {
  controller_.DoHqDataRequest();
  structs::NetStatus lost;
  lost.state = 1;
  controller_.OnNetStatusChangedCallback(lost);
  EXPECT_FALSE(controller_.subscribed());
  handle_.visible = false;
  structs::NetStatus back;
  back.state = 0;
  controller_.OnNetStatusChangedCallback(back);
  EXPECT_EQ(services_.Subscribes(), 1);
  handle_.visible = true;
  // The period is switched just before the last return, so that the re-subscription also has to
  // fetch the ticks the trade-detail view shows.
  handle_.period = block_detail::kTradeDetailsPeriod;
  controller_.OnNetStatusChangedCallback(back);
  EXPECT_EQ(services_.Subscribes(), 2);
  EXPECT_EQ(services_.tick_requests.size(), 1u);  // the trade-detail view asks ticks
  // Three status calls leave one entry: the loss is not passed on to the page, and of the two
  // returns just one is.
  EXPECT_EQ(handle_.net, std::vector<int>{0});
}

// ---- The page ----

class RecordingGridServices : public common_grid::DefaultCommonGridServices {
 public:
  bool HasPageTagHandler() override { return true; }
  // Keeps the entry list that a double click hands over, so a test can check that it holds all the
  // constituents.
  int UpdateShowSingleDetailEnterInfo(const SingleDetailPanelListEnter& e) override {
    entries.push_back(e);
    return 5;
  }
  void ShowSingleStock(int16_t m, const std::wstring& code, const std::wstring&, int id) override {
    opened.push_back(sysapi::FormatW(L"%d %s %d", m, code.c_str(), id));
  }
  int DelFromZxgBatchEx(const std::vector<HQRowIndex>& stocks) override {
    // The limit lies above 50: 50 stocks still return 0, while 51 return the code for which the
    // grid shows its limit box.
    return stocks.size() > 50 ? common_grid::kZxgDeleteBatchLimit : 0;
  }
  std::vector<SingleDetailPanelListEnter> entries;
  std::vector<std::wstring> opened;
};

class PageTest : public ::testing::Test {
 protected:
  // The order counts: skin and control classes come first, because the layout is built by class
  // name. The codes, clock and constituent source must be in place before BindDetail, which
  // already uses them.
  void SetUp() override {
    ASSERT_TRUE(single_detail_test::LoadSkin());
    for (const auto* table :
         {&app_controls::DialogControlClasses(), &app_controls::LayoutControlClasses()})
      for (const app_controls::ControlClass& c : *table)
        DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    charts_test::RegisterCharts();
    // The last argument is the block type: 22 here and 21 for the next one. The news address
    // depends on it, so the two blocks give different results in the news test.
    services_.AddCode(kMarket, kBlock, sysapi::WideToGbk(L"银行"), 22);
    services_.AddCode(kMarket, "880399", sysapi::WideToGbk(L"其他"), 21);
    for (int i = 0; i < 3; ++i)
      services_.AddCode(1, sysapi::WideToGbk(sysapi::FormatW(L"60000%d", i)),
                        sysapi::WideToGbk(L"股"), 2);
    services_.texts[L"IDR_URL_HANGYE_NEWS"] = L"http://127.0.0.1:1/hy?code=$CODE$";
    // Minute 9 * 60 + 35 = 575 is what the header shows as 09:35, and the date 20261229 as 12-29.
    services_.current_minute = {20261229, 20261229, 9 * 60 + 35};
    // The source is static and outlives the fixture, so TearDown has to take it out again. It
    // captures nothing and returns the same three stocks for whichever block is asked.
    CBlockStockController::SetConstituentSource([](const std::string&) {
      std::vector<CBlockStockController::Constituent> rows;
      for (int i = 0; i < 3; ++i)
        rows.emplace_back(int16_t{1}, "60000" + std::to_string(i), sysapi::WideToGbk(L"股"));
      return rows;
    });
    common_grid::SetCommonGridServices(&grid_services_);
    window_ = std::make_unique<dialog_test::OwnerWindow>(
        L"<Window size=\"1280,900\"><VerticalLayout name=\"host\"/></Window>");
    ASSERT_NE(window_->Create(nullptr, L"block", WS_POPUP, 0, 0, 0, 1280, 900), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    ASSERT_NE(host_, nullptr);
    panel_ = new BlockStockPanel(&window_->pm());
    ASSERT_TRUE(panel_->CreateContent(host_));
    // DuiLib passes a notification to the virtual window whose name the sender carries. Without
    // this registration the notifications raised in the window would not reach the page.
    window_->AddVirtualWnd(panel_->DuiLib::CControlUI::GetVirtualWnd(), panel_);
    // The first binding must return true. It makes the single subscription that later tests start
    // counting from.
    ASSERT_TRUE(panel_->BindDetail(kMarket, L"880301", 0));
    RECT rc{0, 0, 1280, 900};
    host_->SetPos(rc);
    dialog_test::Pump();
  }
  // Close posts messages, so they are pumped while the window object still exists. The global grid
  // services are reset after the window has gone, because they point into this fixture, which is
  // about to be destroyed.
  void TearDown() override {
    window_->Close();
    dialog_test::Pump();
    window_.reset();
    common_grid::SetCommonGridServices(nullptr);
    CBlockStockController::SetConstituentSource(nullptr);
  }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->Find(name);
    // A missing control gives a text of its own, so a comparison with a blank or with "---" fails
    // instead of passing by accident.
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }
  DWORD Colour(const wchar_t* name) {
    DuiLib::CLabelUI* l = panel_->Label(name);
    // The colours compared against are opaque, so 0 for a missing label cannot match one of them.
    return l ? l->GetTextColor() : 0;
  }
  bool Shown(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->Find(name);
    return c && c->IsVisible();
  }
  bool Selected(const wchar_t* name) {
    // GetInterface gives null when the control is not an option, and the result is then false.
    auto* o = static_cast<DuiLib::COptionUI*>(panel_->Find(name)->GetInterface(L"Option"));
    return o && o->IsSelected();
  }
  // Sends |type| from control |name| through the page's notify map.
  bool Dispatch(const wchar_t* type, DuiLib::CControlUI* sender, WPARAM w = 0) {
    // Calls the page's dispatcher directly and synchronously, without the window manager. The
    // result tells whether the map had a row: a type without one gives false.
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = w;
    return panel_->LoopDispatch(msg);
  }
  void Click(const wchar_t* name) { Dispatch(L"click", panel_->Find(name)); }
  // An up day whose figures agree: 1234.5 - 1200 = 34.5, and 34.5 / 1200 is about 2.88%. The
  // volume 123456789 reads as 1.23亿, extPrices2[2] is the turnover rate, and kind3Value ends up
  // under limitup.
  StockHqRecord Quote() {
    StockHqRecord hq;
    hq.kind = 2;
    hq.market = kMarket;
    hq.code = kBlock;
    hq.lastPrice = 1234.5;
    hq.preClosePrice = 1200;
    hq.openPrice = 1201;
    hq.highPrice = 1240;
    hq.lowPrice = 1199;
    hq.change = 34.5;
    hq.changePercent = 2.88;
    hq.volume = 123456789;
    hq.amount = 2.5e9;
    hq.extPrices2[2] = 1.23;
    hq.stat.riseCount = 30;
    hq.stat.fallCount = 10;
    hq.stat.flatCount = 2;
    hq.stat.kind3Value = 3;
    return hq;
  }
  // Tick i has key i, minute 570 + i and price 1200 + i. The price thus encodes the key, which
  // lets Column find out from the displayed text which ticks are on screen.
  std::vector<structs::TickRecord> Ticks(int n) {
    std::vector<structs::TickRecord> out;
    for (int i = 0; i < n; ++i)
      out.push_back(Tick(i, 570 + i, 1200 + i));
    return out;
  }
  // The keys shown in trade-detail column |c| (its rows' prices less 1200).
  std::vector<int> Column(int c) {
    // A column that does not exist and a column without rows both give an empty list.
    std::vector<int> out;
    DuiLib::CListUI* list = panel_->DetailsColumn(c);
    if (!list)
      return out;
    for (int r = 0; r < list->GetCount(); ++r) {
      DuiLib::CControlUI* price =
          window_->pm().FindSubControlByName(list->GetItemAt(r), L"tickPrice");
      // Reads the drawn text, not the page's data: "1270.00" becomes 1270 and then key 70.
      // Rounding removes any error from the decimal conversion.
      out.push_back(static_cast<int>(std::lround(std::stod(price->GetText().GetData()))) - 1200);
    }
    return out;
  }
  // Both ends are included, so Range(0, 9) has ten keys, one full column.
  std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
      out.push_back(i);
    return out;
  }

  single_detail_test::RecordingServices services_;
  RecordingGridServices grid_services_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
  BlockStockPanel* panel_ = nullptr;
};

// The header part, on the page's layout: the binding shows the name and
// market 1's clock; then the part takes the snapshots and states.
TEST_F(PageTest, TheHeaderShowsTheCountsAndClearsByOpenPriceAndStatus) {
  EXPECT_EQ(Text(L"stockName"), L"银行");
  // Market 1's clock from the binding.
  EXPECT_EQ(Text(L"time"), L"09:35");
  EXPECT_EQ(Text(L"date"), L"12-29");
  // The snapshot goes straight to the header part, past the controller and its filter by block.
  panel_->header().OnStockHq(Quote());
  EXPECT_EQ(Text(L"stockPrice"), L"1234.50");
  EXPECT_EQ(Colour(L"stockPrice"), 0xFFEA2827u);
  EXPECT_EQ(Text(L"advance"), L"30");
  EXPECT_EQ(Text(L"decline"), L"10");
  EXPECT_EQ(Text(L"flatIndex"), L"2");
  EXPECT_EQ(Text(L"limitup"), L"3");
  EXPECT_EQ(Text(L"fTurnoverRate"), L"1.23%");
  EXPECT_EQ(Text(L"lVolume"), L"1.23亿手");
  StockHqRecord closed = Quote();
  // An open price of 0 means the block has not opened: the counts, turnover rate and market values
  // go to "---", while the last price stays.
  closed.openPrice = 0;
  panel_->header().OnStockHq(closed);
  for (const wchar_t* name : {L"advance", L"decline", L"flatIndex", L"limitup", L"fTurnoverRate",
                              L"dTotalMarketValue", L"dCirculateValue"})
    EXPECT_EQ(Text(name), L"---") << sysapi::WideToUtf8(name);
  EXPECT_EQ(Text(L"stockPrice"), L"1234.50");
  struct Case {
    int status;
    std::vector<const wchar_t*> cleared, kept;
  } cases[] = {
      {2, {L"updownrange", L"startPrice", L"lVolume", L"advance", L"limitup"}, {L"stockPrice"}},
      {3, {L"startPrice", L"lVolume", L"fAmount", L"fTurnoverRate"}, {L"updown", L"advance"}},
      {4, {L"startPrice", L"highestPrice", L"lowestPricee"}, {L"lVolume", L"fAmount"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The quote is sent again before each status, because the status before it has blanked labels.
    // Status 2 clears advance, which status 3 must keep, and status 3 clears lVolume, which status
    // 4 must keep.
    panel_->header().OnStockHq(Quote());
    panel_->header().OnTradeStatus(c.status);
    for (const wchar_t* name : c.cleared)
      EXPECT_EQ(Text(name), L"---") << sysapi::WideToUtf8(name);
    for (const wchar_t* name : c.kept)
      EXPECT_NE(Text(name), L"---") << sysapi::WideToUtf8(name);
  }
}

TEST_F(PageTest, TheSameBlockRegistersNothingAndPeriodsFollowTheChartAndF8) {
  EXPECT_EQ(services_.Subscribes(), 1);
  EXPECT_FALSE(panel_->BindDetail(kMarket, L"880301", 0));
  EXPECT_EQ(services_.Subscribes(), 1);
  // The chart changes to 30 minutes by itself.
  panel_->OnChartPeriodChanged(4);
  // The page and the chart number their periods differently: chart period 4 is page index 6. In
  // the same way index 10 goes with chart period 9 here, and index 0 with 100.
  dialog_test::Pump();
  EXPECT_TRUE(Selected(L"kline30"));
  EXPECT_EQ(panel_->period_index(), 6);
  // F8 from 60 minutes goes to the week menu's entry; from there back to
  // the time-sharing view.
  panel_->SelectWeekMenuEntry(2);
  panel_->SelectPeriodIndex(7);
  dialog_test::Pump();
  shortcut_rel::ShortCutKey key{};
  panel_->OnShortCut(9, false, key);
  dialog_test::Pump();
  EXPECT_EQ(panel_->period_index(), 10);
  EXPECT_TRUE(Selected(L"klineweek"));
  // The button takes over the caption of the menu entry chosen above, so the week button can stand
  // for another long period.
  EXPECT_EQ(Text(L"klineweek"), L"季线");
  EXPECT_EQ(panel_->kline()->Period(), 9);
  panel_->OnShortCut(9, false, key);
  dialog_test::Pump();
  EXPECT_EQ(panel_->period_index(), 0);
  EXPECT_TRUE(Selected(L"timeline"));
  EXPECT_EQ(panel_->kline()->Period(), 100);
}

TEST_F(PageTest, TheTradeDetailViewAndBackRestoreTheAnalysisArea) {
  // The area starts collapsed, so it is opened first. Otherwise it would be hidden after the way
  // back too, and the test could not tell restoring from leaving it closed.
  panel_->ToggleAnalysisArea();
  ASSERT_TRUE(Shown(L"simple_analysis_tab"));
  panel_->SelectPeriodIndex(block_detail::kTradeDetailsPeriod);
  dialog_test::Pump();
  EXPECT_TRUE(Shown(L"tradeDetailsContainer"));
  EXPECT_FALSE(Shown(L"kline"));
  EXPECT_FALSE(Shown(L"simple_analysis_tab"));
  EXPECT_FALSE(Shown(L"ss_details_layout"));
  EXPECT_FALSE(services_.tick_requests.empty());
  // Leaving the trade-detail view must bring back the area as the user had it. The full-screen
  // round trip below follows the same rule.
  panel_->SelectPeriodIndex(2);
  dialog_test::Pump();
  EXPECT_TRUE(Shown(L"kline"));
  EXPECT_TRUE(Shown(L"simple_analysis_tab"));
  EXPECT_TRUE(Shown(L"ss_details_layout"));
  // Full screen and back.
  panel_->ToggleFullScreen();
  EXPECT_FALSE(Shown(L"ss_details_layout"));
  EXPECT_FALSE(Shown(L"simple_analysis_tab"));
  panel_->ToggleFullScreen();
  EXPECT_TRUE(Shown(L"ss_details_layout"));
  EXPECT_TRUE(Shown(L"simple_analysis_tab"));
}

TEST_F(PageTest, AFullWatchlistShowsItsBox) {
  // Result 5 is the full watchlist: the box appears. Result 0 is success: no second box is shown,
  // and the add button gives way to the delete button.
  services_.add_result = 5;
  Click(L"addSelfBtn");
  ASSERT_EQ(services_.boxes.size(), 1u);
  services_.add_result = 0;
  Click(L"addSelfBtn");
  EXPECT_EQ(services_.boxes.size(), 1u);
  EXPECT_TRUE(Shown(L"delSelfBtn"));
  EXPECT_FALSE(Shown(L"addSelfBtn"));
}

TEST_F(PageTest, TheIndicatorListsAreSavedForTheUser) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("block_user_" + std::to_string(getpid()));
  {
    // The store lives in its own block, so it is destroyed before its directory is removed. The
    // global instance is reset before that, as it would otherwise point to a dead object.
    UserDataMgr store(dir.wstring());
    store.UpsertUserItem(0, 0, 0, L"user", L"", L"", L"u1", L"");
    store.currentUserId = L"u1";
    UserDataMgr::SetInstance(&store);
    ASSERT_NE(store.GetLoginUserItem(), nullptr);
    // A placeholder that the save has to overwrite, so a save that does nothing is noticed.
    store.GetLoginUserItem()->blockzbname = L"x";
    panel_->SaveIndicatorLists();
    std::vector<std::wstring> names;
    panel_->kline()->ZBPanes()->GetAllZBNames(&names);
    // The expected value is built from the chart's own panes, joined by commas without a trailing
    // one, and not from a fixed list that would break when the default indicators change.
    std::wstring joined;
    for (const std::wstring& n : names)
      joined += (joined.empty() ? L"" : L",") + n;
    EXPECT_EQ(store.GetLoginUserItem()->blockzbname, joined);
    UserDataMgr::SetInstance(nullptr);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(PageTest, TradeDetailColumnsPageAndFollowTheColumnCount) {
  panel_->SelectPeriodIndex(block_detail::kTradeDetailsPeriod);
  dialog_test::Pump();
  // The call takes the old count and the new one. The current count is passed as the old one, so
  // the test does not depend on the page's default.
  panel_->SetColumnCount(panel_->columns(), 3);
  ASSERT_EQ(panel_->columns(), 3);
  panel_->set_list_height(250);  // 10 rows
  // Ten rows in three columns hold 30 ticks, so all 25 fit: 0-9, 10-19 and 20-24, filled column by
  // column.
  panel_->RedrawTradeDetails(Ticks(25), -1);
  EXPECT_EQ(Column(0), Range(0, 9));
  EXPECT_EQ(Column(1), Range(10, 19));
  EXPECT_EQ(Column(2), Range(20, 24));
  panel_->OnTickData(Ticks(100));
  // New data shows the newest page: 100 - 3 * 10 = 70 is the first tick. Paging moves by the full
  // 30, back to 40 and forward to 70 again.
  EXPECT_EQ(panel_->first_tick(), 70);
  EXPECT_EQ(Column(0), Range(70, 79));
  EXPECT_EQ(Column(2), Range(90, 99));
  panel_->PageTradeDetails(false);
  EXPECT_EQ(Column(0), Range(40, 49));
  EXPECT_EQ(Column(2), Range(60, 69));
  panel_->PageTradeDetails(true);
  EXPECT_EQ(Column(0), Range(70, 79));
  // More columns and back: the same page from the newest.
  panel_->SetColumnCount(3, 5);
  // Five columns hold 50 ticks, so the page starts at 100 - 50 = 50. The newest tick stays in the
  // last column, and going back to three columns gives 70 again.
  EXPECT_EQ(panel_->columns(), 5);
  EXPECT_EQ(Column(4), Range(90, 99));
  EXPECT_EQ(Column(0), Range(50, 59));
  panel_->SetColumnCount(5, 3);
  EXPECT_EQ(panel_->columns(), 3);
  EXPECT_EQ(Column(0), Range(70, 79));
  // Column numbers start at 0, so with three columns number 3 no longer exists and gives null.
  EXPECT_EQ(panel_->DetailsColumn(3), nullptr);
  // Lower than a row: nothing is drawn.
  panel_->set_list_height(20);
  panel_->RedrawTradeDetails(Ticks(25), -1);
  EXPECT_TRUE(Column(0).empty());
  // A tick without volume.
  panel_->set_list_height(250);
  std::vector<structs::TickRecord> one = {Tick(1, 600, 1200, -1)};
  panel_->RedrawTradeDetails(one, -1);
  DuiLib::CListUI* list = panel_->DetailsColumn(0);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(window_->pm().FindSubControlByName(list->GetItemAt(0), L"tickAccount")->GetText(),
            L"---");
  EXPECT_EQ(window_->pm().FindSubControlByName(list->GetItemAt(0), L"tickTime")->GetText(),
            L"10:00  ");
}

TEST_F(PageTest, CapitalFlowWindows) {
  auto pie_values = [this] {
    auto* pie = dynamic_cast<CChartPieUI*>(panel_->Find(L"ChartView_Pie"));
    std::vector<double> out;
    if (pie)
      for (const auto& slice : pie->items())
        out.push_back(slice.value);
    return out;
  };
  // Without data the pie shows eight equal slices, 8 * 12.5 = 100. Had the control not been found,
  // the list would be empty and the comparison would fail.
  EXPECT_EQ(pie_values(), std::vector<double>(8, 12.5));
  EXPECT_EQ(Text(L"superintotal"), L"---");
  EXPECT_EQ(Text(L"totalmainnetin"), L"---");
  // 20 daily records (the newest yesterday) and today: the 20 days are
  // today and the newest 19 days.
  std::vector<structs::MoneyFlowRecord> days;
  for (int i = 0; i < 20; ++i)
    days.push_back(Flow(20261201 + i, 10000, 5000, 0));
  panel_->OnMoneyFlowByDay(days);
  panel_->OnMoneyFlow(Flow(20261229, 10000, 5000, 0));
  panel_->SetFlowDays(20);
  // 万 is 10000 and each day brings 10000 in. With today the page has 21 days, the window takes 20,
  // and 20 * 10000 reads 20万.
  EXPECT_EQ(Text(L"superintotal"), L"20万");
  // The main net figure is not worked out as in less out, which would give 5000 a day. A zero sum
  // also gets a neutral colour.
  EXPECT_EQ(Text(L"totalmainnetin"), L"0");
  EXPECT_EQ(Colour(L"totalmainnetin"), 0xFFBCBFC4u);
  // Ten days and today in a 20-day window: 11.
  days.resize(10);
  panel_->OnMoneyFlowByDay(days);
  EXPECT_EQ(Text(L"superintotal"), L"11万");
  // Today's record in its no-value state is not added.
  panel_->OnMoneyFlow(structs::MoneyFlowRecord());
  EXPECT_EQ(Text(L"superintotal"), L"10万");
  // Today already in the daily records counts once.
  days.back().date = 20261229;
  panel_->OnMoneyFlowByDay(days);
  panel_->OnMoneyFlow(Flow(20261229, 10000, 5000, 0));
  EXPECT_EQ(Text(L"superintotal"), L"10万");
  // A record holding the no-value marker is skipped.
  structs::MoneyFlowRecord blank = Flow(20261230, 10000, 5000, 0);
  // One marked amount is enough to leave out the whole record. The one-day window then has nothing
  // to add up and shows "---" rather than 0.
  blank.amounts[0] = data_center::kNoValueDouble;
  panel_->OnMoneyFlow(blank);
  panel_->SetFlowDays(1);
  EXPECT_EQ(Text(L"superintotal"), L"---");
}

TEST_F(PageTest, TheAnalysisAreaStartsCollapsedAndListsTheConstituents) {
  EXPECT_FALSE(Shown(L"simple_analysis_tab"));
  // A tab is selected even while the area is collapsed, so opening it has a page to show at once.
  EXPECT_EQ(static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"))->GetCurSel(),
            1);
  EXPECT_FALSE(Shown(L"simple_analysis_tab_cost_fund"));
  Click(L"simple_analysis_tab_block_stock");
  EXPECT_TRUE(Shown(L"simple_analysis_tab"));
  auto* grid = dynamic_cast<CCommonGridUI*>(panel_->Find(L"component_stocks_list"));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->grid(), nullptr);
  ASSERT_NE(grid->grid()->model(), nullptr);
  // A double click opens the stock with every constituent as the entry.
  DuiLib::TNotifyUI dbl;
  dbl.sType = L"notify_grid_db_click";
  dbl.pSender = grid;
  dbl.wParam = 1;
  grid->OnGridNotify(&dbl);
  ASSERT_EQ(grid_services_.entries.size(), 1u);
  // Three is the number of stocks the constituent source from SetUp returns, so the list was
  // filled when the area opened.
  EXPECT_EQ(grid_services_.entries[0].list.size(), 3u);
  ASSERT_EQ(grid_services_.opened.size(), 1u);
  // Deleting more than 50 stocks shows the limit box.
  common_grid::QuoteMenuItem item;
  item.command = L"menu_delete";
  // One more than the 50 that RecordingGridServices still accepts, so the deletion is refused.
  std::vector<HQRowIndex> many(51, HQRowIndex{1, "600000", "股"});
  DuiLib::TNotifyUI menu;
  menu.sType = L"gridlist_menu";
  menu.pSender = grid;
  // The message carries plain pointers to item and many. Both are locals of the test and so stay
  // alive through the Pump below.
  menu.lParam = reinterpret_cast<LPARAM>(&item);
  menu.wParam = reinterpret_cast<WPARAM>(&many);
  grid->OnGridNotify(&menu);
  dialog_test::Pump();
  ASSERT_EQ(services_.boxes.size(), 1u);
  EXPECT_EQ(services_.boxes[0].second, CCommonGridUI::LimitText(common_grid::kZxgDeleteBatchLimit));
}

TEST_F(PageTest, NewsAddressesByBlockTypeAndTheNewsControlOnce) {
  // $CODE$ in the configured text is replaced by the block's code. A block of another type and a
  // code that was never added both give an empty address.
  EXPECT_EQ(panel_->BuildNewsUrl(kMarket, L"880301"), L"http://127.0.0.1:1/hy?code=880301");
  EXPECT_EQ(panel_->BuildNewsUrl(kMarket, L"880399"), L"");
  EXPECT_EQ(panel_->BuildNewsUrl(kMarket, L"999999"), L"");
  Click(L"simple_analysis_tab_ticai_news");
  CCefWebUI* web = panel_->news_web();
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(panel_->news_created());
  // Having a parent shows that the control has been put into the layout and not merely created.
  EXPECT_NE(web->GetParent(), nullptr);
  Click(L"simple_analysis_tab_block_stock");
  Click(L"simple_analysis_tab_ticai_news");
  // Leaving the tab and coming back must find the same control, so the browser is not built a
  // second time.
  EXPECT_EQ(panel_->news_web(), web);
}

TEST_F(PageTest, TheNotifyMapRoutesByTypeAndName) {
  // Vectors compare element by element, so the order of the rows is checked along with their
  // content. A row with an empty name serves controls that have no row of their own for that type.
  const std::vector<std::pair<std::wstring, std::wstring>> want = {
      {L"click", L""},
      {L"click", L"simple_analysis_tab_cost_fund"},
      {L"click", L"simple_analysis_tab_block_stock"},
      {L"click", L"simple_analysis_tab_ticai_news"},
      {L"click", L"analysis_panel_switch"},
      {L"selectchanged", L""},
      {L"visibleseted", L""},
      {L"visibleseted", L"analysis_tabitem_layout"},
      {L"click", L"ss_clear_switch"},
      {L"click", L"zb_sbqlzf_btn"},
      {L"click", L"pageup_btn"},
      {L"click", L"pagedown_btn"}};
  std::vector<std::pair<std::wstring, std::wstring>> rows;
  // The table has no length. It ends with an entry whose message type is null, which stops the
  // loop.
  for (const DuiLib::DUI_MSGMAP_ENTRY* e = BlockStockPanel::BlockMessageMap()->lpEntries;
       e && e->sMsgType; ++e)
    rows.emplace_back(e->sMsgType, e->sCtrlName ? e->sCtrlName : L"");
  EXPECT_EQ(rows, want);
  // The switch reaches its own row only: the area opens once.
  Dispatch(L"click", panel_->Find(L"analysis_panel_switch"));
  EXPECT_TRUE(Shown(L"simple_analysis_tab"));
  // "visibleseted" of the strip asks the daily flow; of another control it
  // goes to the page's visibility row (not the page: nothing happens).
  const size_t asked = services_.mflow_requests.size();
  Dispatch(L"visibleseted", panel_->Find(L"analysis_tabitem_layout"), 1);
  // Measured against the count before the dispatch, because binding and opening the area may
  // already have asked for the daily flow.
  EXPECT_EQ(services_.mflow_requests.size(), asked + 1);
  Dispatch(L"visibleseted", panel_->Find(L"kline"), 1);
  EXPECT_EQ(services_.mflow_requests.size(), asked + 1);
  // A type without a row goes to the base's map, which has none.
  EXPECT_FALSE(Dispatch(L"itemactivate", panel_->Find(L"kline")));
}

}  // namespace
