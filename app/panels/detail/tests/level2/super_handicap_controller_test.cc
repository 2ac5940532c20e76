// The level-2 window's controller against the recording services, its
// answers coming through the data center's hub as the adapter emits them:
// the tick parts it asks for, the tick mark a failed send or answer frees,
// ticks made from pushed snapshots, and the trade pages and pushes.
#include "app/panels/detail/super_handicap_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/panels/detail/single_stock_controller.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "datacenter/data_center_signals.h"
#include "qnet/tests/net_test_util.h"

namespace {

namespace structs = data_center::structs;
using single_detail::CSuperHandicapStockController;

class Recorder : public single_detail::ISuperHandicapStockHanlder {
 public:
  void PushHQInfo(const data_center::StockHqRecord& hq) override { quotes.push_back(hq.lastPrice); }
  void PushTickData(const std::vector<structs::TickRecord>& t, bool) override { ticks = t; }
  void SetHQRequest(bool) override {}
  void PushMarketTime(const single_detail::MarketTimeRecord&) override {}
  void OnNetReconnected(bool r) override { reconnected += r ? 1 : 0; }
  bool IsHandlerVisible() override { return visible; }
  void PushStockName(const std::wstring& n) override { names.push_back(n); }
  void PushMarketStatus(int* s) override { statuses.push_back(s ? *s : -1); }
  void PushOrderQueue(const structs::RegOrderQueue_ans& q) override { queues.push_back(q); }
  void PushTransData(const single_detail::TransSeries& t, int start) override {
    trades.assign(t.begin(), t.end());
    starts.push_back(start);
  }

  bool visible = true;
  std::vector<double> quotes;
  std::vector<structs::TickRecord> ticks;
  std::vector<std::wstring> names;
  std::vector<int> statuses, starts;
  std::vector<structs::RegOrderQueue_ans> queues;
  std::vector<structs::TransRecord> trades;
  int reconnected = 0;
};

structs::TickRecord Tick(int hhmmss) {
  structs::TickRecord t;
  t.market = 1;
  t.code = "600000";
  t.time = hhmmss * 1000;
  t.minutes = static_cast<int16_t>(hhmmss / 10000 * 60 + hhmmss / 100 % 100);
  t.price = 10.0;
  t.volume = 5;
  t.kind = 1;
  return t;
}

std::vector<structs::TickRecord> Ticks(int first, int n) {
  std::vector<structs::TickRecord> out;
  for (int i = first; i < first + n; ++i)
    out.push_back(Tick(93000 + (i / 20) * 100 + (i % 20) * 3));
  return out;
}

std::vector<structs::TransRecord> Trades(int first, int n) {
  std::vector<structs::TransRecord> out;
  for (int i = first; i < first + n; ++i) {
    structs::TransRecord t;
    t.time = 93000 + i;
    t.serialNo = i;
    t.side = 1 + i % 2;
    t.price = 10.0;
    t.volume = 100;
    out.push_back(t);
  }
  return out;
}

data_center::StockHqRecord Quote(int64_t volume, double last) {
  data_center::StockHqRecord q;
  q.market = 1;
  q.code = "600000";
  q.lastPrice = last;
  q.volume = volume;
  q.minuteOfDay = 600;
  q.tradeTime = 100000;
  q.book.Edit().bidPrices = {9.99};
  q.book.Edit().askPrices = {10.01};
  return q;
}

class SuperHandicapControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services_.AddCode(1, "600000", "PF", 2);
    services_.market_status = 5;
    controller_.SetHandler(&handler_);
  }
  auto* Hub() { return data_center::DataCenterSignals::GetInstance(); }
  void AnswerTicks(const std::vector<structs::TickRecord>& ticks, int32_t total, int32_t code = 0) {
    structs::GetTickData_ans ans;
    ans.ticks = ticks;
    ans.count = total;
    structs::ResultMsg msg;
    msg.code = code;
    msg.reqId = controller_.m_nTickReqId;
    Hub()->tickData(ans, {}, msg);
  }
  const structs::GetTickData_req& LastTickQuery() { return services_.tick_requests.back(); }

  single_detail_test::RecordingServices services_;
  Recorder handler_;
  CSuperHandicapStockController controller_;
};

TEST_F(SuperHandicapControllerTest, TicksComeInPartsAndTheLastOneWarns) {
  qnet::test::LogCapture log("client");
  controller_.SetStock(1, L"600000", L"PF");
  ASSERT_EQ(1u, services_.tick_requests.size());
  EXPECT_EQ(0, LastTickQuery().start);
  EXPECT_EQ(40, LastTickQuery().count);
  EXPECT_FALSE(controller_.RequestTickData(true)) << "one query at a time";
  AnswerTicks(Ticks(110, 40), 150);
  EXPECT_EQ(40u, handler_.ticks.size());
  struct Step {
    const char* what;
    int start, count;  // of the query sent
    int got;           // ticks it brings
  } steps[] = {{"100 before the 40 held", 40, 100, 90}, {"130 of 150: the 20 left", 130, 20, 20}};
  int first = 110;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(controller_.RequestTickData(true));
    EXPECT_EQ(s.start, LastTickQuery().start);
    EXPECT_EQ(s.count, LastTickQuery().count);
    first -= s.got;
    AnswerTicks(Ticks(first, s.got), 150);
  }
  EXPECT_EQ(150u, controller_.ticks().size());
  const size_t sent = services_.tick_requests.size();
  // 150 of 150: nothing is asked, the warning says so, and nothing stays
  // pending.
  EXPECT_FALSE(controller_.RequestTickData(true));
  EXPECT_EQ(sent, services_.tick_requests.size());
  EXPECT_TRUE(log.Contains("该股票所有分笔成交数目已请求，总数目为[150]"));
  EXPECT_FALSE(controller_.tick_pending());
}

// A tick query whose send failed, or whose answer was a failure, used to
// keep the mark of an outstanding query: no tick query went out again until
// a reset.
TEST_F(SuperHandicapControllerTest, AFailedSendOrAnswerFreesTheMark) {
  services_.connected = true;
  controller_.SetStock(1, L"600000", L"PF");
  ASSERT_TRUE(controller_.tick_pending());
  AnswerTicks({}, 0, -10);  // the failure of the pending query
  EXPECT_FALSE(controller_.tick_pending());
  services_.connected = false;  // the next send fails
  EXPECT_FALSE(controller_.RequestTickData(false));
  EXPECT_FALSE(controller_.tick_pending());
  services_.connected = true;
  EXPECT_TRUE(controller_.RequestTickData(false));
  // An answer to another request changes nothing.
  structs::GetTickData_ans other;
  other.ticks = Ticks(0, 3);
  structs::ResultMsg msg;
  msg.reqId = controller_.m_nTickReqId + 1000;
  Hub()->tickData(other, {}, msg);
  EXPECT_TRUE(controller_.tick_pending());
  EXPECT_TRUE(controller_.ticks().empty());
}

TEST_F(SuperHandicapControllerTest, PushedSnapshotsMakeTicks) {
  controller_.SetStock(1, L"600000", L"PF");
  AnswerTicks(Ticks(0, 2), 2);
  structs::RegStockHq_ans ans;
  // The first snapshot has no previous volume to take from.
  ans.stocks = {Quote(1000, 10.0)};
  Hub()->stockHq(ans, {}, {});
  EXPECT_EQ(2u, controller_.ticks().size());
  struct Case {
    const char* what;
    int64_t volume;
    double last;
    bool tick;
    int64_t volume_made;
    int16_t kind;
  } cases[] = {{"1,000 to 1,800: 800", 1800, 10.0, true, 800, 0},
               {"at the best bid: a sell", 1900, 9.99, true, 100, 2},
               {"at the best ask: a buy", 2000, 10.01, true, 100, 1},
               {"the same volume again: none", 2000, 10.01, false, 0, 0},
               {"volume down: none", 1500, 10.0, false, 0, 0},
               {"price 0: none", 2500, 0.0, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = controller_.ticks().size();
    ans.stocks = {Quote(c.volume, c.last)};
    Hub()->stockHq(ans, {}, {});
    ASSERT_EQ(before + (c.tick ? 1 : 0), controller_.ticks().size());
    if (c.tick) {
      EXPECT_EQ(c.volume_made, controller_.ticks().back().volume);
      EXPECT_EQ(c.kind, controller_.ticks().back().kind);
      EXPECT_EQ(100000000, controller_.ticks().back().time);
      EXPECT_EQ(handler_.ticks.size(), controller_.ticks().size());
    }
  }
}

// Each push of a round (snapshot, calculated values, book) delivers the
// whole quote again. The first delivery after the ticks arrived has no
// volume before it; the second one used to make a tick of its difference,
// 0, which the list showed as a tick without hands ("---"). Whatever the
// market status, only the next round's new volume makes the tick.
TEST_F(SuperHandicapControllerTest, ARoundsRepeatedDeliveriesMakeNoEmptyTick) {
  const struct {
    const char* what;
    int status;
  } kStatuses[] = {{"closed: a tick per new minute", 1}, {"trading", 5}, {"afternoon", 8}};
  for (const auto& c : kStatuses) {
    SCOPED_TRACE(c.what);
    services_.market_status = c.status;
    CSuperHandicapStockController controller;
    Recorder handler;
    controller.SetHandler(&handler);
    controller.SetStock(1, L"600000", L"PF");
    structs::GetTickData_ans ticks;
    ticks.ticks = {Tick(95955)};  // minute 599, before the snapshots' 600
    ticks.count = 1;
    structs::ResultMsg msg;
    msg.reqId = controller.m_nTickReqId;
    Hub()->tickData(ticks, {}, msg);
    ASSERT_EQ(1u, controller.ticks().size());
    structs::RegStockHq_ans ans;
    ans.stocks = {Quote(1000, 10.0)};
    for (int push = 0; push < 3; ++push)
      Hub()->stockHq(ans, {}, {});
    EXPECT_EQ(1u, controller.ticks().size());
    ans.stocks = {Quote(1300, 10.0)};
    for (int push = 0; push < 3; ++push)
      Hub()->stockHq(ans, {}, {});
    ASSERT_EQ(2u, controller.ticks().size());
    EXPECT_EQ(300, controller.ticks().back().volume);
    EXPECT_EQ(2u, handler.ticks.size());
  }
}

TEST_F(SuperHandicapControllerTest, TradePagesSetTheFirstIndexAndPushesKeepIt) {
  controller_.SetStock(1, L"600000", L"PF");
  ASSERT_TRUE(controller_.trans_registered());
  const structs::RegTransData_req& sub = services_.trans_requests.back();
  EXPECT_EQ(-1, sub.startIndex);
  EXPECT_EQ(100, sub.wantNum);
  EXPECT_EQ(structs::E_HQ_PUSH_REG, sub.ePushFlag);
  EXPECT_EQ(0, sub.date);
  structs::RegTransData_ans page;
  page.records = Trades(1400, 100);
  page.total = 1500;
  structs::ResultMsg msg;
  msg.reqId = controller_.m_nTransReqId;
  Hub()->transData(page, {}, msg);
  EXPECT_EQ(1400, controller_.trans_first_index());
  // A push (kind 100) appends and keeps the first index.
  structs::RegTransData_ans push;
  push.records = Trades(1500, 3);
  push.total = 1503;
  msg.ansType = 100;
  Hub()->transData(push, {}, msg);
  EXPECT_EQ(1400, controller_.trans_first_index());
  EXPECT_EQ(103u, controller_.trades().size());
  EXPECT_EQ(-1, handler_.starts.back());
  // The older page: the 1,000 before the first index, in front.
  ASSERT_TRUE(controller_.RequestTransHistory());
  const structs::RegTransData_req& older = services_.trans_requests.back();
  EXPECT_EQ(structs::E_HQ_PUSH_GET, older.ePushFlag);
  EXPECT_EQ(0, older.startIndex);
  EXPECT_EQ(1000, older.wantNum);
  EXPECT_EQ(1400, older.date);
  EXPECT_FALSE(controller_.RequestTransHistory()) << "one page at a time";
  structs::RegTransData_ans history;
  history.records = Trades(400, 1000);
  history.total = 1400;
  msg.ansType = 0;
  msg.reqId = controller_.m_nTransHisReqId;
  Hub()->transData(history, {}, msg);
  EXPECT_EQ(400, controller_.trans_first_index());
  ASSERT_EQ(1103u, controller_.trades().size());
  EXPECT_EQ(400, controller_.trades().front().serialNo);
  EXPECT_EQ(1502, controller_.trades().back().serialNo);
  // A push that overlaps what is held adds only the new trades.
  push.records = Trades(1501, 4);
  msg.ansType = 100;
  msg.reqId = controller_.m_nTransReqId;
  Hub()->transData(push, {}, msg);
  EXPECT_EQ(1105u, controller_.trades().size());
  // Not before the open nor in the call auction.
  controller_.m_nMarketStatus = 3;
  EXPECT_FALSE(controller_.RequestTransHistory());
}

TEST_F(SuperHandicapControllerTest, CancellingStopsAllThreeAndForgetsTheSeries) {
  controller_.SetStock(1, L"600000", L"PF");
  ASSERT_TRUE(controller_.hq_registered());
  ASSERT_TRUE(controller_.queue_registered());
  ASSERT_TRUE(controller_.trans_registered());
  const int queue_reg = services_.QueueRequests(structs::E_HQ_PUSH_REG);
  controller_.DoHQRequest();  // what runs is not asked again
  EXPECT_EQ(queue_reg, services_.QueueRequests(structs::E_HQ_PUSH_REG));
  structs::RegOrderQueue_ans queues;
  queues.levels.resize(1);
  structs::ResultMsg msg;
  msg.reqId = controller_.m_nQueueReqId;
  Hub()->orderQueue(queues, {}, msg);
  EXPECT_EQ(1u, handler_.queues.size());
  controller_.UnHQRequest();
  EXPECT_EQ(1, services_.Cancels());
  EXPECT_EQ(1, services_.QueueRequests(structs::E_HQ_PUSH_CANCEL));
  EXPECT_EQ(1, services_.TransRequests(structs::E_HQ_PUSH_CANCEL));
  EXPECT_FALSE(controller_.hq_registered() || controller_.queue_registered() ||
               controller_.trans_registered());
  EXPECT_TRUE(controller_.trades().empty());
  Hub()->orderQueue(queues, {}, msg);
  EXPECT_EQ(1u, handler_.queues.size()) << "no queue after the cancel";
}

}  // namespace
