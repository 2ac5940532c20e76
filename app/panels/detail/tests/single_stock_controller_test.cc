/*
 * Drives the controller through its public calls and data center callbacks, then checks what it
 * sent and what it told its page. RecordingServices holds the outgoing requests and supplies
 * connection state, market status and request ids, while RecordingHandler stands in for the page
 * and logs each call of interest. The fixture binds market 1, code 600000, before each test, but
 * subscribes nothing: a test that needs a live subscription calls DoHQRequest first. Answers are
 * then fed in by hand, so everything runs synchronously and the order of calls within a test is
 * the scenario.
 */
#include "app/panels/detail/single_stock_controller.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/panels/detail/tests/support/single_stock_fixture.h"

namespace {

namespace structs = data_center::structs;
using single_detail::CSingleStockMarketController;

// Records what the controller hands its page.
class RecordingHandler : public single_detail::ISingleStockHanlder {
 public:
  void PushHQInfo(const data_center::StockHqRecord& hq) override { pushed.push_back(hq.code); }
  // Counts calls as well as keeping the map, so a test can tell "never called" from "called with
  // no ticks".
  void OnOwnTicks(const single_detail::TickMap& t) override {
    ++own_calls;
    own = t;
  }
  void OnWatchingTicks(const single_detail::TickMap& t) override { watching = t; }
  // Acts as a page would: enabling sends the quote request before this returns, so a caller finds
  // the new subscription in place straight away.
  void EnableHqRequest(bool on) override {
    enabled.push_back(on);
    if (on && controller)
      controller->DoHQRequest();
  }
  void OnStockMFlow(const structs::GetStockMFlow_ans&) override { ++mflow_today; }
  void OnStockMFlowByDay(const structs::GetStockMFlowByDay_ans&) override { ++mflow_days; }
  void ReapplyViewKind() override {}
  void SelectCompanyPageOption() override {}
  void SelectTradeDetailsOption() override {}
  void SelectTimeSharingView() override {}
  void OnMarketTime(const structs::RegCPTMin_ans&) override {}
  void NetStatusChanged(bool c) override { net.push_back(c); }
  bool IsPanelVisible() override { return visible; }
  void OnStockNameChanged(const std::wstring& n) override { names.push_back(n); }
  void SetLimitPrices(double, double) override {}
  void OnTradeStatusChanged(int s) override { statuses.push_back(s); }
  void SelectViewKind(int16_t) override {}
  void OnOrderQueue(const structs::RegOrderQueue_ans&) override {}
  void OnTransData(const structs::RegTransData_ans&) override {}
  int16_t GetViewKind() override { return 0; }

  // Not owned. SetUp sets it before handing the handler to the controller; while it is null,
  // enabling is recorded but requests nothing.
  CSingleStockMarketController* controller = nullptr;
  bool visible = true;
  std::vector<std::string> pushed;
  single_detail::TickMap own, watching;
  int own_calls = 0;
  int mflow_days = 0;
  int mflow_today = 0;
  std::vector<bool> enabled, net;
  std::vector<int> statuses;
  std::vector<std::wstring> names;
};

structs::TickRecord Tick(int hhmmss, double price) {
  structs::TickRecord t;
  t.market = 1;
  t.code = "600000";
  // The record carries three more digits than the argument: 93100 becomes 93100000, and the
  // controller's tick map holds it under 93100 again.
  t.time = hhmmss * 1000;
  t.price = price;
  return t;
}

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services_.AddCode(1, "600000", "PF", 2);
    handler_.controller = &controller_;
    controller_.SetHandler(&handler_);
    // The name N differs from the PF in the code table above. A code list update has a change to
    // report because of that difference.
    controller_.SetStock(1, L"600000", L"N");
  }
  // Built before controller_ and destroyed after it, since members follow declaration order. The
  // controller is never handed this object.
  single_detail_test::RecordingServices services_;
  CSingleStockMarketController controller_;
  RecordingHandler handler_;
};

TEST_F(ControllerTest, DoHQRequestTwiceSubscribesOnceAndAsksTheMoneyFlowTwice) {
  controller_.DoHQRequest();
  controller_.DoHQRequest();
  ASSERT_EQ(services_.Subscribes(), 1);
  // Indexing is safe because the assertion above stops the test unless exactly one subscription
  // was sent.
  const structs::RegStockHq_req& req = services_.hq_requests[0];
  ASSERT_EQ(req.stocks.size(), 1u);
  EXPECT_EQ(req.stocks[0].market, 1);
  EXPECT_EQ(req.stocks[0].code, "600000");
  EXPECT_EQ(req.level, 15);
  EXPECT_EQ(req.kind, 0);
  ASSERT_EQ(services_.mflow_requests.size(), 2u);
  EXPECT_EQ(services_.mflow_requests[0].count, 20);
  EXPECT_EQ(services_.mflow_requests[0].date, 0);
  // Each call reports the market status to the page, including the second one, which subscribes
  // nothing.
  EXPECT_EQ(handler_.statuses, (std::vector<int>{5, 5}));
  EXPECT_TRUE(controller_.subscribed());
}

TEST_F(ControllerTest, OfflineSendsNothing) {
  services_.connected = false;
  controller_.DoHQRequest();
  EXPECT_TRUE(services_.hq_requests.empty());
  EXPECT_TRUE(services_.mflow_requests.empty());
  EXPECT_FALSE(controller_.subscribed());
  // A cancel without a subscription sends nothing either.
  EXPECT_FALSE(controller_.CancelQuote());
  EXPECT_EQ(services_.Cancels(), 0);
}

TEST_F(ControllerTest, OnlyTheBoundStocksSnapshotsOfASubscriptionReachThePage) {
  structs::RegStockHq_ans ans;
  data_center::StockHqRecord mine, other;
  mine.market = 1;
  mine.code = "600000";
  other.market = 1;
  other.code = "600001";
  // The foreign record comes first, so the match has to be made by market and code and not by
  // position.
  ans.stocks = {other, mine};
  controller_.OnRegStockHq(ans, {}, {});
  EXPECT_TRUE(handler_.pushed.empty());  // not subscribed yet
  controller_.DoHQRequest();
  controller_.OnRegStockHq(ans, {}, {});
  structs::ResultMsg failed;
  failed.code = 1;
  controller_.OnRegStockHq(ans, {}, failed);
  // The bound stock was in all three answers. The first came before the subscription and the third
  // carried an error code, which leaves one entry.
  EXPECT_EQ(handler_.pushed, (std::vector<std::string>{"600000"}));
}

TEST_F(ControllerTest, TheAllMarketTickFeedNeverReachesTheOwnTicks) {
  structs::GetTickData_req req;
  req.market = 9;
  req.code = "888001";
  structs::GetTickData_ans ans;
  ans.ticks = {Tick(93000, 10.0)};
  controller_.OnGetTickData(ans, req, {});
  EXPECT_EQ(handler_.own_calls, 0);
}

TEST_F(ControllerTest, AQueryAnswerReplacesTheTicksAPushAddsAndAFailureKeepsThem) {
  structs::GetTickData_req query;
  query.market = 1;
  query.code = "600000";
  query.source = 0;
  structs::GetTickData_ans first, second;
  first.ticks = {Tick(93000, 10.0), Tick(93003, 10.1)};
  second.ticks = {Tick(93100, 10.2)};
  controller_.OnGetTickData(first, query, {});
  controller_.OnGetTickData(second, query, {});
  ASSERT_EQ(handler_.own.size(), 1u);
  // Had the second query answer been merged, the first key would still be 93000 and the size 3.
  EXPECT_EQ(handler_.own.begin()->first, 93100);
  structs::GetTickData_req push = query;
  push.source = -1;
  controller_.OnGetTickData(first, push, {});
  // The push adds 93000 and 93003 to the held 93100, which makes three.
  EXPECT_EQ(handler_.own.size(), 3u);
  structs::ResultMsg failed;
  failed.code = 3;
  controller_.OnGetTickData(structs::GetTickData_ans{}, query, failed);
  // The failed answer holds no ticks, so treating it as a query answer would have emptied the map.
  EXPECT_EQ(controller_.ticks().size(), 3u);
  // Another stock's ticks are not this page's.
  structs::GetTickData_req other = query;
  // The source is still that of a query, so accepting this answer would replace the three held
  // ticks with one and the count would show it.
  other.code = "600001";
  controller_.OnGetTickData(second, other, {});
  EXPECT_EQ(controller_.ticks().size(), 3u);
}

TEST_F(ControllerTest, ConnectionStatusResetsAndResubscribesAShownPage) {
  struct Case {
    const char* what;
    int state;
    bool visible;
    bool want_resubscribe;
  } cases[] = {
      {"status 1 forgets the subscription", 1, true, false},
      {"status 0 while hidden changes nothing", 0, false, false},
      {"status 0 while shown subscribes again", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one controller and one handler. Clearing the requests restarts the
    // subscription count, so each case expects 1 before its own status arrives.
    services_.hq_requests.clear();
    handler_.net.clear();
    controller_.DoHQRequest();
    // A restored connection shows its effect only if the subscription was lost before, so the
    // state 0 cases go through state 1 first. That loss logs its own false in net, which is
    // cleared again.
    if (c.state == 0) {
      structs::NetStatus lost;
      lost.state = 1;
      controller_.OnNetStatusChangedCallback(lost);
      handler_.net.clear();
    }
    EXPECT_EQ(services_.Subscribes(), 1);
    handler_.visible = c.visible;
    structs::NetStatus s;
    s.state = c.state;
    controller_.OnNetStatusChangedCallback(s);
    if (c.state == 1) {
      EXPECT_FALSE(controller_.subscribed());
      EXPECT_EQ(handler_.net, (std::vector<bool>{false}));
    } else if (!c.visible) {
      EXPECT_TRUE(handler_.net.empty());
      EXPECT_FALSE(controller_.subscribed());
    } else {
      EXPECT_EQ(handler_.net, (std::vector<bool>{true}));
      EXPECT_TRUE(controller_.subscribed());
      // One subscription from before the loss and one made on the restored connection.
      EXPECT_EQ(services_.Subscribes(), 2);
    }
    // Leaves the controller unsubscribed however the case ended, so DoHQRequest subscribes afresh
    // in the next one.
    controller_.ResetRequests();
  }
}

TEST_F(ControllerTest, AMarketStatusOfAnotherTypeIsIgnored) {
  structs::RegMarketStatus_ans ans;
  ans.vTypeStatus = {{7, 3}};
  controller_.OnRegMarketStatus(ans, {}, {});
  // DoHQRequest is deliberately absent from this test, because it reports a status itself and the
  // list would not be empty.
  EXPECT_TRUE(handler_.statuses.empty());
  ans.vTypeStatus = {{7, 3}, {1, 8}};
  controller_.OnRegMarketStatus(ans, {}, {});
  // The matching entry stands second, so the whole list is searched and 8 is taken, not the 3 in
  // front of it.
  EXPECT_EQ(handler_.statuses, (std::vector<int>{8}));
}

TEST_F(ControllerTest, TheMoneyFlowHistoryOfAnotherRequestIsIgnored) {
  controller_.DoHQRequest();
  structs::GetStockMFlowByDay_ans ans;
  ans.records.resize(1);
  ans.records[0].market = 1;
  std::strcpy(ans.records[0].code, "600000");
  structs::GetStockMFlowByDay_req req;
  req.market = 1;
  req.code = "600000";
  structs::ResultMsg msg;
  msg.reqId = 12345;
  controller_.OnGetStockMFlowByDay(ans, req, msg);
  EXPECT_EQ(handler_.mflow_days, 0);
  // After DoHQRequest, next_id equals the id of the daily money flow request. A further request
  // sent after that one would move next_id on and break this match.
  msg.reqId = services_.next_id;
  controller_.OnGetStockMFlowByDay(ans, req, msg);
  EXPECT_EQ(handler_.mflow_days, 1);
}

// The data center hands pushes and pages on without their request: the
// records' own market and code decide.
TEST_F(ControllerTest, MoneyFlowIsTakenByTheRecordsOwnStock) {
  controller_.DoHQRequest();
  structs::ResultMsg msg;
  msg.reqId = services_.next_id;
  structs::GetStockMFlowByDay_ans days;
  days.records.resize(1);
  days.records[0].market = 1;
  std::strcpy(days.records[0].code, "600001");
  controller_.OnGetStockMFlowByDay(days, {}, msg);
  EXPECT_EQ(handler_.mflow_days, 0);
  std::strcpy(days.records[0].code, "600000");
  // The same id is accepted here, so the refused answer for 600001 did not use up the pending
  // request.
  controller_.OnGetStockMFlowByDay(days, {}, msg);
  EXPECT_EQ(handler_.mflow_days, 1);
  structs::GetStockMFlow_ans today;
  today.market = 1;
  std::strcpy(today.code, "600000");
  controller_.OnGetStockMFlow(today, {}, structs::ResultMsg{});
  // The code still matches but the market does not, so the count stays at 1. Neither of these two
  // answers carries a request id.
  today.market = 0;
  controller_.OnGetStockMFlow(today, {}, structs::ResultMsg{});
  EXPECT_EQ(handler_.mflow_today, 1);
}

TEST_F(ControllerTest, TransactionsAreAskedOnceFromAPositiveStartOutsideTheAuction) {
  struct Case {
    const char* what;
    int32_t status;
    int32_t start;
    bool sent;
  } cases[] = {{"not yet open", 2, 5, false},
               {"call auction", 3, 5, false},
               {"start 0", 5, 0, false},
               {"trading", 5, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lifts the once-only guard left by an earlier case, and makes DoHQRequest below subscribe
    // under the new market status.
    controller_.ResetRequests();
    services_.market_status = c.status;
    controller_.DoHQRequest();
    controller_.set_trans_start(c.start);
    // Taken after DoHQRequest, so that requests made while subscribing do not count as sent by
    // RegisterTransData.
    const size_t before = services_.trans_requests.size();
    EXPECT_EQ(controller_.RegisterTransData(), c.sent);
    EXPECT_EQ(services_.trans_requests.size(), before + (c.sent ? 1 : 0));
    if (c.sent) {
      // The 1,000 before start index 5: position 0, the index in the last
      // member, as the level-2 window pages.
      EXPECT_EQ(services_.trans_requests.back().startIndex, 0);
      EXPECT_EQ(services_.trans_requests.back().date, 5);
      EXPECT_EQ(services_.trans_requests.back().wantNum, 1000);
      EXPECT_FALSE(controller_.RegisterTransData());  // once until the next reset
    }
  }
}

// Without pushed transactions each pushed tick asks for the newest ones,
// one request at a time; once transactions are pushed no tick asks.
TEST_F(ControllerTest, PushedTicksAskForTheNewestTransactionsUntilTheyArePushed) {
  controller_.DoHQRequest();
  ASSERT_TRUE(controller_.trans_subscribed());
  structs::GetTickData_req push;
  push.market = 1;
  push.code = "600000";
  push.source = -1;
  structs::GetTickData_ans tick;
  tick.ticks = {Tick(93000, 10.0)};
  // Counts one kind of request, which keeps the transaction subscription made by DoHQRequest out
  // of the total.
  auto newest = [&] { return services_.TransRequests(structs::E_HQ_PUSH_GET); };
  controller_.OnGetTickData(tick, push, {});
  ASSERT_EQ(newest(), 1);
  EXPECT_EQ(services_.trans_requests.back().startIndex, -1);
  EXPECT_GT(services_.trans_requests.back().wantNum, 0);
  controller_.OnGetTickData(tick, push, {});  // the first still outstanding
  EXPECT_EQ(newest(), 1);
  // Its answer lands after the held ones; the next tick asks again.
  structs::RegTransData_ans page;
  page.records.resize(1);
  page.records[0].serialNo = 7;
  page.records[0].price = 10.0;
  page.total = 8;
  structs::ResultMsg msg;
  // The tick's request was the last one sent, so next_id is its id. Answering with it ends the
  // wait that held back the second tick.
  msg.reqId = services_.next_id;
  controller_.OnTransData(page, {}, msg);
  ASSERT_EQ(controller_.transactions().records.size(), 1u);
  controller_.OnGetTickData(tick, push, {});
  EXPECT_EQ(newest(), 2);
  // A query answer (not a push) of the day's ticks asks for nothing.
  structs::GetTickData_req query = push;
  query.source = 0;
  // Answers the second request before the query is fed in. Otherwise the silence that follows
  // could come from the outstanding request and not from the query's source.
  msg.reqId = services_.next_id;
  controller_.OnTransData(page, {}, msg);
  controller_.OnGetTickData(tick, query, {});
  EXPECT_EQ(newest(), 2);
  // Pushed transactions: the ticks ask no more.
  structs::ResultMsg pushed;
  // A push bears the id of the standing subscription, unlike the pages above, which bear the id of
  // a single request.
  pushed.reqId = controller_.trans_subscription_id();
  pushed.ansType = 100;
  page.records[0].serialNo = 8;
  controller_.OnTransData(page, {}, pushed);
  EXPECT_TRUE(controller_.trans_pushed());
  controller_.OnGetTickData(tick, push, {});
  EXPECT_EQ(newest(), 2);
  // Serial number 7 arrived twice and 8 once, so a repeated record is held a single time.
  EXPECT_EQ(controller_.transactions().records.size(), 2u);
}

TEST_F(ControllerTest, ACodeListUpdateTellsANewName) {
  structs::ResultMsg ok;
  // The answer is empty, so the new name must come from the code table that SetUp filled. On the
  // second update the name is already PF and nothing is told.
  controller_.OnRegCodesCallBack({}, {}, ok);
  EXPECT_EQ(handler_.names, (std::vector<std::wstring>{L"PF"}));
  controller_.OnRegCodesCallBack({}, {}, ok);
  EXPECT_EQ(handler_.names.size(), 1u);
}

}  // namespace
