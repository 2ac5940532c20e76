// The comprehensive board's controller over recorded requests and a
// replaced steady clock: the current stock, the ranking batch and its
// throttle, the reconnect and the ticks.
#include "app/panels/watchlist/market_zonghekanpan_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace structs = data_center::structs;

// Implements both handler interfaces, so one object serves as both arguments of SetHandlers. Each
// callback keeps just what a test compares: codes, list names or counters.
struct Recorder : IZxgPanelHanlder, IHqZhkpHanlder {
  void OnCurrentStockQuote(const data_center::StockHqRecord& q) override {
    quotes.push_back(q.code);
  }
  void OnCurrentStockTicks(const std::vector<structs::TickRecord>& t, bool) override {
    // Keeps the number of ticks in each report, not the ticks, so the size of |ticks| is the
    // number of reports.
    ticks.push_back(t.size());
  }
  void OnRiseFallCountQuote(const data_center::StockHqRecord&) override { ++counts; }
  void OnRiseFallDistributionQuote(const data_center::StockHqRecord&) override { ++distributions; }
  void OnBlockRank(const std::vector<structs::ZhRankItem>&) override { ranks.push_back("block"); }
  void OnShanghaiRank(const std::vector<structs::ZhRankItem>&) override { ranks.push_back("sh"); }
  void OnShenzhenRank(const std::vector<structs::ZhRankItem>&) override { ranks.push_back("sz"); }
  void OnIndexQuote(const data_center::StockHqRecord& q) override { indices.push_back(q.code); }
  std::vector<std::string> quotes, ranks, indices;
  std::vector<size_t> ticks;
  int counts = 0, distributions = 0;
};

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ranking clock is reset through a static call and so is shared by all controllers. Every
    // test starts at second 1000, and a time left by an earlier test could hold back its first
    // batch.
    MarketZonghekanpanController::ResetRankingClock();
    MarketZonghekanpanController::Requests r;
    r.connected = [this] { return connected_; };
    // The request is recorded even when it then fails for lack of a connection, so |subs_| shows
    // attempts as well as successes.
    r.reg_stock_hq = [this](const structs::RegStockHq_req& req) {
      subs_.push_back(req);
      return connected_;
    };
    r.get_zh_rank = [this](const structs::GetZhRank_req& req) {
      rank_reqs_.push_back(req);
      return true;
    };
    // Reads the member at each call, which lets a test move time by changing |now_|.
    r.now_seconds = [this] { return now_; };
    c_ = std::make_unique<MarketZonghekanpanController>(r);
    c_->SetHandlers(&rec_, &rec_);
  }
  // The default minute 600 is 10:00, well past the 09:25 at which rankings begin.
  static data_center::StockHqRecord Quote(int16_t market, const char* code, int minute = 600) {
    data_center::StockHqRecord q;
    q.market = market;
    q.code = code;
    q.minuteOfDay = minute;
    return q;
  }
  // Hands the quotes straight to the controller as an answer; a |code| other than 0 makes it a
  // failed one.
  void Push(std::vector<data_center::StockHqRecord> quotes, int code = 0) {
    structs::RegStockHq_ans ans;
    ans.stocks = std::move(quotes);
    structs::ResultMsg msg;
    msg.code = code;
    c_->OnRegStockHq(ans, {}, msg);
  }
  bool connected_ = true;
  int64_t now_ = 1000;
  std::vector<structs::RegStockHq_req> subs_;
  std::vector<structs::GetZhRank_req> rank_reqs_;
  Recorder rec_;
  // Declared after |rec_| and so destroyed before it: the handlers outlive the controller that
  // points to them.
  std::unique_ptr<MarketZonghekanpanController> c_;
};

TEST_F(ControllerTest, SelectingTheSameStockSendsNothing) {
  c_->Start(false);
  ASSERT_EQ(subs_.size(), 1u) << "the two breadth securities";
  EXPECT_EQ(subs_[0].kind, 9);
  EXPECT_EQ(subs_[0].stocks.size(), 2u);
  c_->SelectStock(0, L"000002", L"万科A");
  ASSERT_EQ(subs_.size(), 2u);
  // Push flag 1 subscribes; 2, further down, cancels.
  EXPECT_EQ(subs_[1].ePushFlag, 1);
  EXPECT_TRUE(c_->registered());
  structs::GetTickData_req treq;
  treq.market = 0;
  treq.code = "000002";
  treq.count = 10;
  structs::GetTickData_ans tans;
  // Three ticks with the serial numbers 0, 1 and 2, used again for the answers below.
  tans.ticks.resize(3);
  for (int i = 0; i < 3; ++i)
    tans.ticks[i].serialNo = i;
  c_->OnGetTickData(tans, treq, {});
  EXPECT_EQ(c_->tick_count(), 3u);
  // Selecting the current stock again neither sends a request nor drops its ticks.
  c_->SelectStock(0, L"000002", L"万科A");
  EXPECT_EQ(subs_.size(), 2u);
  EXPECT_EQ(c_->tick_count(), 3u) << "ticks kept";
  // Another stock: the old one cancelled first, the ticks dropped.
  c_->SelectStock(1, L"600000", L"浦发银行");
  // Two requests before, plus one cancel and one subscription, make four.
  ASSERT_EQ(subs_.size(), 4u);
  EXPECT_EQ(subs_[2].ePushFlag, 2);
  EXPECT_EQ(subs_[2].stocks[0].code, "000002");
  EXPECT_EQ(subs_[3].stocks[0].code, "600000");
  EXPECT_EQ(c_->tick_count(), 0u);
  // Pushed ticks (source -1) are kept; a whole-day query's answer is not.
  structs::GetTickData_req pushed;
  pushed.market = 1;
  pushed.code = "600000";
  pushed.source = -1;
  c_->OnGetTickData(tans, pushed, {});
  EXPECT_EQ(c_->tick_count(), 3u);
  structs::GetTickData_req whole_day = pushed;
  whole_day.source = 0;
  // Serial 7 is not among the kept 0, 1 and 2, so a merged answer would show as a fourth tick.
  tans.ticks[0].serialNo = 7;
  c_->OnGetTickData(tans, whole_day, {});
  EXPECT_EQ(c_->tick_count(), 3u);
  c_->SelectStock(1, L"600000", L"浦发银行");
  tans.ticks[0].serialNo = 0;
  rec_.ticks.clear();
  // A tick answer of another stock is ignored; a failed one still reports.
  c_->OnGetTickData(tans, treq, {});
  EXPECT_EQ(rec_.ticks.size(), 0u);
  // The request now names the current stock, so only the error code sets this answer apart.
  treq.market = 1;
  treq.code = "600000";
  structs::ResultMsg failed;
  failed.code = 5;
  c_->OnGetTickData(tans, treq, failed);
  ASSERT_EQ(rec_.ticks.size(), 1u);
  // The report carries the three ticks kept from before; the failed answer adds none.
  EXPECT_EQ(rec_.ticks.back(), 3u);
}

TEST_F(ControllerTest, RankingsFromNineTwentyFiveEveryThreeSeconds) {
  c_->Start(false);
  // A stock must be selected first, because pushes are not taken while none is subscribed.
  c_->SelectStock(0, L"000002", L"万科A");
  // Minute 564 is 9 * 60 + 24. The index quote is passed on although it is too early for rankings.
  Push({Quote(1, "000001", 564)});
  EXPECT_TRUE(rank_reqs_.empty()) << "09:24";
  EXPECT_EQ(rec_.indices.size(), 1u);
  Push({Quote(1, "000001", 565)});
  // One batch is three requests, sent together by the first push at or after minute 565.
  ASSERT_EQ(rank_reqs_.size(), 3u) << "09:25";
  EXPECT_EQ(rank_reqs_[0].rankType, 33);
  EXPECT_EQ(rank_reqs_[0].count, 15);
  EXPECT_EQ(rank_reqs_[1].rankType, 0);
  EXPECT_EQ(rank_reqs_[2].rankType, 2);
  EXPECT_EQ(rank_reqs_[2].sortType, 4);
  // The batch went out at 1000, so 1002 is 2 s later and too soon, while 1003 reaches the 3 s.
  now_ += 2;
  Push({Quote(1, "000001")});
  EXPECT_EQ(rank_reqs_.size(), 3u) << "2 s later: none";
  now_ += 1;
  Push({Quote(1, "000001")});
  EXPECT_EQ(rank_reqs_.size(), 6u) << "3 s after the first";
  // A clock that goes back does not stop the rankings.
  now_ -= 3600;
  Push({Quote(1, "000001")});
  EXPECT_EQ(rank_reqs_.size(), 9u);
}

TEST_F(ControllerTest, AnswersGoToTheirHandlers) {
  c_->Start(false);
  Push({Quote(9, "888002")});
  EXPECT_EQ(rec_.counts, 0) << "nothing taken while no stock is subscribed";
  c_->SelectStock(0, L"000002", L"万科A");
  // One answer is split by market and code: each of the four quotes reaches a different callback.
  Push({Quote(9, "888002"), Quote(9, "888201"), Quote(0, "399001"), Quote(0, "000002")});
  EXPECT_EQ(rec_.counts, 1);
  EXPECT_EQ(rec_.distributions, 1);
  EXPECT_EQ(rec_.indices, std::vector<std::string>{"399001"});
  EXPECT_EQ(rec_.quotes, std::vector<std::string>{"000002"});
  Push({Quote(9, "888002")}, 3);
  EXPECT_EQ(rec_.counts, 1) << "a failed answer is dropped";
  // The target depends on rank type and sort type together: type 0 goes to the Shanghai list with
  // sort 4 and to nobody with sort 1.
  const struct {
    int type, sort;
    const char* to;
  } kRanks[] = {{0, 4, "sh"}, {2, 4, "sz"}, {31, 1, "block"}, {0, 1, nullptr}};
  for (const auto& k : kRanks) {
    rec_.ranks.clear();
    structs::GetZhRank_req req;
    req.rankType = k.type;
    req.sortType = k.sort;
    // The answer is empty, so the routing can rest only on the request that comes back with it.
    c_->OnGetZhRank({}, req, {});
    if (k.to)
      EXPECT_EQ(rec_.ranks, std::vector<std::string>{k.to}) << k.type;
    else
      EXPECT_TRUE(rec_.ranks.empty()) << k.type;
  }
}

TEST_F(ControllerTest, DropAndReconnectSubscribesTheStockAgain) {
  c_->Start(false);
  c_->SelectStock(0, L"000002", L"万科A");
  ASSERT_TRUE(c_->registered());
  structs::NetStatus down;
  down.state = structs::NET_STATE_DISCONNECTED;
  // Set before the status is delivered, so that a request sent during the drop would fail as well.
  connected_ = false;
  c_->OnNetStatus(down);
  EXPECT_FALSE(c_->registered());
  // Emptied so that the indices below count from the reconnect.
  subs_.clear();
  connected_ = true;
  structs::NetStatus up;
  up.state = structs::NET_STATE_CONNECTED;
  c_->OnNetStatus(up);
  ASSERT_EQ(subs_.size(), 2u) << "breadth and the stock";
  EXPECT_EQ(subs_[1].stocks[0].code, "000002");
  EXPECT_TRUE(c_->registered());
  // Stop cancels everything; a later resume subscribes only the stock.
  subs_.clear();
  c_->Stop();
  // The stock is cancelled first and the breadth request follows, the reverse of the order in
  // which they were subscribed.
  ASSERT_EQ(subs_.size(), 2u);
  EXPECT_EQ(subs_[0].ePushFlag, 2);
  EXPECT_EQ(subs_[1].kind, 9);
  subs_.clear();
  // With true the controller resumes: it still knows the stock from before Stop and leaves the
  // breadth securities out.
  c_->Start(true);
  ASSERT_EQ(subs_.size(), 1u);
  EXPECT_EQ(subs_[0].stocks[0].code, "000002");
}

}  // namespace
