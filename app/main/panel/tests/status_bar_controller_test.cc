/*
 * Checks how market, tick and connection reports turn into what the status bar shows.
 * MainPanelStatusModel filters signals from the shared DataCenterSignals instance and passes the
 * relevant ones to its handler; Recorder takes that role to capture them.
 * MainPanelStatusController is called directly, and its ticker texts and attached button are read
 * back. Tests that need a security's type or name use StockWatchingTest, which fills the
 * process-wide market store and empties it again afterwards.
 */
#include "app/main/panel/status_bar_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;

class Recorder : public MainPanelStatusModel::IDataChangedHandler {
 public:
  // Quotes are dropped because no test reads them from the recorder; the ticker test hands them
  // straight to the controller.
  void OnDataChanged(const std::vector<data_center::StockHqRecord>&, bool) override {}
  void OnNetConnectChanged(int status) override { net.push_back(status); }
  void OnTradingStateChanged(int state) override { states.push_back(state); }
  void OnStockWatchingItem(const structs::TickRecord& item) override {
    // Uses the same "market,code" form as the button's user data, for example "1,600519".
    watching.push_back(std::to_string(item.market) + "," + item.code);
  }
  std::vector<int> net;
  std::vector<int> states;
  std::vector<std::string> watching;
};

structs::TickRecord Alert(int16_t market,
                          const char* code,
                          const char* kind_utf8,
                          uint32_t colour) {
  structs::TickRecord t;
  t.market = market;
  t.code = code;
  // The record holds GBK text, so the UTF-8 literal is converted here; the controller's button
  // text is later compared as wide characters.
  t.eventName = sysapi::Utf8ToGbk(kind_utf8);
  t.colour = colour;
  return t;
}

// The market store lists two A shares, an index and a B share.
class StockWatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_center::SetMarketStore(&store_);
    List(1, {{"600519", "贵州茅台", 2}, {"000001", "上证指数", 1}, {"900901", "云赛B股", 3}});
    List(0, {{"000002", "万科A", 2}});
  }
  // The code lists live in the engine singleton and would outlast the fixture, so both markets are
  // forgotten. The global store pointer is cleared because store_ is destroyed with the fixture.
  void TearDown() override {
    for (int16_t market : {0, 1})
      data_center::ForgetMarketCodes(market);
    data_center::SetMarketStore(nullptr);
  }
  struct Listed {
    const char* code;
    const char* name;
    int16_t type;
  };
  static void List(int16_t market, std::vector<Listed> listed) {
    data_center::MarketCodesAnswer codes;
    codes.market = market;
    codes.fullFlag = 1;
    for (const Listed& l : listed) {
      data_center::KeySearchStockInfo stock;
      stock.code = l.code;
      stock.name = sysapi::Utf8ToGbk(l.name);
      stock.category = l.type;
      codes.codes.push_back(stock);
    }
    // Goes to the same engine that store_ wraps, so lookups through the market store see these
    // lists.
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, codes);
  }
  data_center::CPTDBMarketStore store_{data_center::CPTDBEngine::GetInstance()};
};

structs::RegMarketStatus_ans Answer(std::vector<structs::MarketTypeStatus> entries) {
  structs::RegMarketStatus_ans ans;
  ans.vTypeStatus = std::move(entries);
  return ans;
}

TEST(MainPanelStatusModelTest, TradingStateOfTheIndexSegmentReachesTheHandler) {
  MainPanelStatusModel model;
  Recorder handler;
  model.SetHandler(&handler);
  auto& signal = data_center::DataCenterSignals::GetInstance()->regStatus;
  structs::RegMarketStatus_req req;
  structs::ResultMsg ok;
  structs::ResultMsg failed;
  failed.code = 5;
  // Each entry is a segment and its state. The index segment is 2, so state 3 is forwarded and the
  // 9 of segment 1 is passed over.
  signal(Answer({{1, 9}, {2, 3}}), req, ok);
  signal(Answer({{2, 4}}), req, failed);  // A failed answer changes nothing.
  signal(Answer({{1, 2}}), req, ok);      // No entry of the index segment.
  // Exactly one entry shows that neither the failed answer's 4 nor segment 1's 2 got through.
  EXPECT_EQ(handler.states, std::vector<int>{3});
  EXPECT_EQ(model.trading_state(), 3);
  // The recorder is declared after the model and so destroyed first; detaching it leaves the model
  // no dangling pointer.
  model.SetHandler(nullptr);
}

TEST(MainPanelStatusControllerTest, StateTwoToThreeZeroesTheTickerDashes) {
  MainPanelStatusModel model;
  MainPanelStatusController controller(&model);
  const std::wstring before = controller.ticker_text(0);
  ASSERT_NE(before.find(L"--  --  --"), std::wstring::npos);
  // State 2 alone leaves the dashes in place; the step from 2 to 3 replaces them with zeros.
  controller.OnTradingStateChanged(2);
  EXPECT_EQ(controller.ticker_text(0), before);
  controller.OnTradingStateChanged(3);
  for (int type = 0; type < statusbar::kZhishuTypeCount; ++type) {
    EXPECT_NE(controller.ticker_text(type).find(L"0.00  0.00%  --"), std::wstring::npos) << type;
  }
  // A quote with price 0 shows dashes again.
  data_center::StockHqRecord zero;
  // Market 1 with code 000001 feeds ticker 0, the one compared below.
  zero.market = 1;
  zero.code = "000001";
  zero.lastPrice = 0;
  controller.OnDataChanged({zero}, false);
  // Equality with the initial text shows that a zero price resets the whole ticker, not only the
  // price part.
  EXPECT_EQ(controller.ticker_text(0), before);
  data_center::StockHqRecord live = zero;
  live.lastPrice = 3000;
  live.change = 1;
  // Already a percentage: 0.03 is printed as 0.03%, not 3%.
  live.changePercent = 0.03;
  // Shown in units of 亿 (1e8), so 2e8 becomes 2.00亿.
  live.amount = 2e8;
  controller.OnDataChanged({live}, false);
  EXPECT_NE(controller.ticker_text(0).find(L"3000.00  1.00  0.03%"), std::wstring::npos);
  EXPECT_NE(controller.ticker_text(0).find(L"2.00亿"), std::wstring::npos);
}

// Only answers of the pseudo-security count, and of them the newest A
// share: the search runs from the last item back.
TEST_F(StockWatchingTest, AnswersHandTheNewestAShare) {
  struct Case {
    const char* what;
    int16_t req_market;
    const char* req_code;
    int32_t result;
    std::vector<structs::TickRecord> items;
    std::vector<std::string> expected;
  };
  const structs::TickRecord a1 = Alert(1, "600519", "主力买入", 0xFFEA2827u);
  const structs::TickRecord a2 = Alert(0, "000002", "加速下跌", 0xFF0FBA0Fu);
  const structs::TickRecord index = Alert(1, "000001", "加速拉升", 0xFFEA2827u);
  const structs::TickRecord b_share = Alert(1, "900901", "加速拉升", 0xFFEA2827u);
  // In the first case the search starts at the index, skips it as no A share, and stops at a2,
  // giving "0,000002"; a1 is not reached. The last four cases expect nothing: an empty answer, a
  // request with another code or market, and a failed result.
  const Case kCases[] = {
      {"newest A share, others behind it", 9, "888001", 0, {a1, a2, index}, {"0,000002"}},
      {"single item", 9, "888001", 0, {a1}, {"1,600519"}},
      {"no A share at all", 9, "888001", 0, {index, b_share}, {}},
      {"empty answer", 9, "888001", 0, {}, {}},
      {"ticks of a stock", 1, "600519", 0, {a1}, {}},
      {"the code in another market", 1, "888001", 0, {a1}, {}},
      {"failed answer", 9, "888001", -10, {a1}, {}},
  };
  for (const Case& c : kCases) {
    // A new model and recorder for each case, so items recorded earlier cannot satisfy a later
    // expectation.
    MainPanelStatusModel model;
    Recorder handler;
    model.SetHandler(&handler);
    structs::GetTickData_ans ans;
    ans.ticks = c.items;
    structs::GetTickData_req req;
    req.market = c.req_market;
    req.code = c.req_code;
    req.source = -1;
    structs::ResultMsg msg;
    msg.code = c.result;
    // The model judges by the request as well as the answer: market 9 and code 888001 must both
    // match, and the result must be a success.
    data_center::DataCenterSignals::GetInstance()->tickData(ans, req, msg);
    EXPECT_EQ(handler.watching, c.expected) << c.what;
    model.SetHandler(nullptr);
  }
}

// Without a quote connection the feed is not subscribed, and a lost
// connection ends a subscription.
TEST(MainPanelStatusModelTest, StockWatchingNeedsTheConnection) {
  MainPanelStatusModel model;
  structs::NetStatus down;
  down.state = structs::NET_STATE_DISCONNECTED;
  // Delivered straight to the callback, so the model knows the connection is down before it is
  // asked to subscribe.
  model.OnNetStatusChangedCb(down);
  EXPECT_FALSE(model.RequestStockWatching());
  EXPECT_FALSE(model.watching());
  // False because the refused request left no subscription to cancel.
  EXPECT_FALSE(model.StopStockWatching());
}

TEST_F(StockWatchingTest, ButtonShowsNameAndKindInTheItemsColour) {
  MainPanelStatusModel model;
  MainPanelStatusController controller(&model);
  DuiLib::CButtonUI button;
  // Attached before the first item arrives, since the items are shown on this button.
  controller.AttachStockWatchingButton(&button);
  controller.OnStockWatchingItem(Alert(1, "600519", "主力买入", 0xFFEA2827u));
  EXPECT_EQ(button.GetText().str(), L"贵州茅台  主力买入");
  EXPECT_EQ(button.GetTextColor(), 0xFFEA2827u);
  // The user data identifies the security by market and code, which the visible text does not
  // carry.
  EXPECT_EQ(button.GetUserData().str(), L"1,600519");
  // A security the market store does not list changes nothing.
  controller.OnStockWatchingItem(Alert(1, "600000", "加速下跌", 0xFF0FBA0Fu));
  // 600000 is missing from the fixture's list, so there is no name to show and the previous item
  // stays, user data included.
  EXPECT_EQ(button.GetText().str(), L"贵州茅台  主力买入");
  EXPECT_EQ(button.GetUserData().str(), L"1,600519");
  // The next item of a listed stock replaces it.
  controller.OnStockWatchingItem(Alert(1, "600519", "封涨停板", 0xFF0FBA0Fu));
  EXPECT_EQ(button.GetText().str(), L"贵州茅台  封涨停板");
  // The colour follows the new item even though the security is the same as before.
  EXPECT_EQ(button.GetTextColor(), 0xFF0FBA0Fu);
}

}  // namespace
