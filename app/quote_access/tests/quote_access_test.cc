// The quote access: the installed access, the real one over a data center
// without a connection, and the fake's ids, outcomes, tables and answers
// that every module's tests rely on.
#include <gtest/gtest.h>

#include "app/quote_access/real_quote_access.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "datacenter/data_center_signals.h"

namespace quote_access {
namespace {

using testing::FakeQuoteAccess;

TEST(QuoteAccessTest, AFakeIsInstalledWhileItLivesAndTheOneBeforeComesBack) {
  IQuoteAccess* real = &QuoteAccess();
  {
    FakeQuoteAccess outer;
    EXPECT_EQ(&QuoteAccess(), &outer);
    {
      FakeQuoteAccess inner;
      EXPECT_EQ(&QuoteAccess(), &inner);
    }
    EXPECT_EQ(&QuoteAccess(), &outer);
  }
  EXPECT_EQ(&QuoteAccess(), real);
}

// Without a quote connection the data center refuses registrations and
// queries and counts cancellations as done; the real access passes that on.
TEST(QuoteAccessTest, TheRealAccessWithoutAConnection) {
  RealQuoteAccess real;
  ASSERT_FALSE(real.IsQuoteConnected());
  structs::RegStockHq_req hq;
  hq.stocks.push_back({1, "600000"});
  hq.ePushFlag = structs::E_HQ_PUSH_REG;
  int32_t id = 7;
  EXPECT_FALSE(real.RegStockHq(hq, &id));
  hq.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  EXPECT_TRUE(real.RegStockHq(hq, &id));
  structs::GetMinData_req min;
  min.market = 1;
  min.code = "600000";
  EXPECT_FALSE(real.GetMinData(min, &id));
  EXPECT_EQ(id, 7);
  data_center::KeySearchStockInfo info;
  EXPECT_FALSE(real.GetMarketCodeInfo(1, "600000", &info));
  EXPECT_EQ(NameOf(real, 1, "600000"), "");
}

// Which kinds take a new id and what each returns, connected or not.
TEST(QuoteAccessTest, TheFakeSettlesIdsAndOutcomesAsTheDataCenter) {
  struct Case {
    const char* kind;
    bool cancel;
    bool connected;
    bool ok;
    bool new_id;
  };
  const Case cases[] = {
      {"hq+", false, true, true, false},   {"hq-", true, true, true, false},
      {"hq+", false, false, false, false}, {"hq-", true, false, true, false},
      {"list", false, true, true, true},   {"list", true, true, true, false},
      {"kline", false, true, true, true},  {"kline", true, false, true, false},
      {"min", false, true, true, false},   {"batch", false, false, false, false},
      {"tick", false, true, true, true},   {"tick", false, false, false, false},
      {"mflow", false, true, true, true},  {"trans", false, true, true, true},
      {"trans", true, true, true, false},  {"queue", false, true, true, true},
      {"queue", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.cancel ? " cancel" : "") +
                 (c.connected ? "" : " disconnected"));
    FakeQuoteAccess fake;
    fake.connected = c.connected;
    const int32_t flag = c.cancel ? structs::E_HQ_PUSH_CANCEL : structs::E_HQ_PUSH_REG;
    int32_t id = 5;
    bool ok = false;
    const std::string kind = c.kind;
    if (kind == "hq+" || kind == "hq-") {
      structs::RegStockHq_req r;
      r.stocks.push_back({1, "600000"});
      r.ePushFlag = flag;
      ok = fake.RegStockHq(r, &id);
    } else if (kind == "list") {
      structs::RegType2StockSimple_req r;
      r.market = 1;
      r.ePushFlag = flag;
      ok = fake.RegType2StockSimple(r, &id);
    } else if (kind == "kline") {
      structs::RegKLine_req r;
      r.market = 1;
      r.code = "600000";
      r.ePushFlag = flag;
      ok = fake.RegKLine(r, &id);
    } else if (kind == "min") {
      structs::GetMinData_req r;
      r.market = 1;
      r.code = "600000";
      ok = fake.GetMinData(r, &id);
    } else if (kind == "batch") {
      structs::GetHisMinBatchData_req r;
      ok = fake.GetHisMinBatchData(r, &id);
    } else if (kind == "tick") {
      structs::GetTickData_req r;
      ok = fake.GetTickData(r, &id);
    } else if (kind == "mflow") {
      structs::GetStockMFlowByDay_req r;
      ok = fake.GetStockMFlowByDayEx(r, &id);
    } else if (kind == "trans") {
      structs::RegTransData_req r;
      r.ePushFlag = flag;
      ok = fake.RegTransData(r, &id);
    } else {
      structs::RegOrderQueue_req r;
      r.ePushFlag = flag;
      ok = fake.RegOrderQueue(r, &id);
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(id, c.new_id ? 101 : 5);
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0].kind, c.kind);
    EXPECT_EQ(fake.requests[0].id, id);
    EXPECT_EQ(fake.Count(c.kind), 1);
  }
}

TEST(QuoteAccessTest, TheFakeRefusesEveryRequestWhenToldTo) {
  FakeQuoteAccess fake;
  fake.accept = false;
  structs::RegStockHq_req r;
  r.stocks.push_back({1, "600000"});
  r.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  EXPECT_FALSE(fake.RegStockHq(r, nullptr));
  structs::GetTickData_req tick;
  int32_t id = 3;
  EXPECT_FALSE(fake.GetTickData(tick, &id));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(fake.Cancels(), 1);
}

TEST(QuoteAccessTest, TheFakesCodeTableAndLookUps) {
  FakeQuoteAccess fake;
  fake.AddCode(1, "600000", "PF");
  fake.AddCode(1, "600004", "BY");
  fake.AddCode(1, "600009", "SH");
  fake.AddCode(0, "000001", "PA");
  EXPECT_TRUE(fake.IsCodeExist(1, "600004"));
  EXPECT_FALSE(fake.IsCodeExist(0, "600004"));
  EXPECT_EQ(NameOf(fake, 0, "000001"), "PA");
  // Neighbours stay inside the market and wrap round.
  const struct {
    const char* code;
    bool next;
    const char* neighbour;
  } steps[] = {{"600000", true, "600004"},
               {"600009", true, "600000"},
               {"600000", false, "600009"},
               {"600009", false, "600004"}};
  for (const auto& s : steps) {
    data_center::KeySearchStockInfo info;
    ASSERT_TRUE(fake.GetMarketCodeNextCodeInfo(1, s.code, s.next, &info)) << s.code;
    EXPECT_EQ(info.code, s.neighbour) << s.code << (s.next ? " next" : " previous");
  }
  data_center::KeySearchStockInfo info;
  EXPECT_FALSE(fake.GetMarketCodeNextCodeInfo(1, "688001", true, &info));

  double up = 0, down = 0;
  EXPECT_FALSE(LimitPrices(fake, 1, "600000", &up, &down));
  fake.previous_minute = {7, 20261217, 1500};
  fake.current_minute = {6, 20261218, 930};
  EXPECT_EQ(NewerMinute(fake, 1).dwTradeDate, 20261217);
  fake.current_minute.dwTradeSequence = 8;
  EXPECT_EQ(NewerMinute(fake, 1).dwTradeDate, 20261218);

  fake.index_stocks["1"] = {{1, "600000", "PF", 0}};
  std::vector<data_center::StockDateItem> out{{0, "000001", "PA", 0}};
  EXPECT_EQ(fake.GetIndexStockInfos("1", &out), 2u);
  EXPECT_EQ(fake.index_lookups, std::vector<std::string>{"1"});
  EXPECT_TRUE(fake.GetKind(1, "600000").a_share);
  fake.kinds[{1, "000001"}].index = true;
  EXPECT_TRUE(fake.GetKind(1, "000001").index);
  EXPECT_FALSE(fake.GetKind(1, "000001").a_share);
}

// An answer reaches the hub with the recorded request and its id.
TEST(QuoteAccessTest, ATestAnswersTheLastRequestOfAKind) {
  struct Receiver : sigslot::has_slots<sigslot::multi_threaded_local> {
    void OnMin(const structs::GetMinData_ans& ans,
               const structs::GetMinData_req& req,
               const structs::ResultMsg& msg) {
      code = req.code;
      id = msg.reqId;
      points = ans.vecMinute.size();
    }
    std::string code;
    int32_t id = 0;
    size_t points = 0;
  } receiver;
  data_center::DataCenterSignals::GetInstance()->rtMinData.connect(&receiver, &Receiver::OnMin);
  FakeQuoteAccess fake;
  structs::GetMinData_req req;
  req.market = 1;
  req.code = "600000";
  int32_t id = 41;
  fake.GetMinData(req, &id);
  req.code = "600004";
  id = 42;
  fake.GetMinData(req, &id);
  structs::GetMinData_ans ans;
  ans.vecMinute.resize(3);
  fake.AnswerMinData(ans);
  EXPECT_EQ(receiver.code, "600004");
  EXPECT_EQ(receiver.id, 42);
  EXPECT_EQ(receiver.points, 3u);
  data_center::DataCenterSignals::GetInstance()->rtMinData.disconnect(&receiver);
}

}  // namespace
}  // namespace quote_access
