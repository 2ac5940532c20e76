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
  structs::RegKLine_req kline;
  kline.market = 1;
  kline.code = "600000";
  EXPECT_FALSE(real.RegKLineOverlay(kline, &id));
  kline.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  EXPECT_TRUE(real.RegKLineOverlay(kline, &id));
  structs::GetStockMFlowByDay_req flow{1, "600000", 0, 20};
  EXPECT_FALSE(real.GetStockMFlowByDay(flow, &id));
  EXPECT_EQ(id, 7);
  // The counter hands out rising ids.
  const int32_t first = real.NextRequestId();
  EXPECT_GT(real.NextRequestId(), first);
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
      {"hq+", false, true, true, false},     {"hq-", true, true, true, false},
      {"hq+", false, false, false, false},   {"hq-", true, false, true, false},
      {"list", false, true, true, true},     {"list", true, true, true, false},
      {"kline", false, true, true, true},    {"kline", true, false, true, false},
      {"min", false, true, true, false},     {"batch", false, false, false, false},
      {"tick", false, true, true, true},     {"tick", false, false, false, false},
      {"mflowex", false, true, true, true},  {"mflow", false, true, true, true},
      {"mflow", false, false, false, false}, {"overlay", false, true, true, false},
      {"overlay", true, false, true, false}, {"overlay", false, false, false, false},
      {"trans", false, true, true, true},    {"trans", true, true, true, false},
      {"queue", false, true, true, true},    {"queue", true, false, true, false},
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
    } else if (kind == "kline" || kind == "overlay") {
      structs::RegKLine_req r;
      r.market = 1;
      r.code = "600000";
      r.ePushFlag = flag;
      ok = kind == "kline" ? fake.RegKLine(r, &id) : fake.RegKLineOverlay(r, &id);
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
    } else if (kind == "mflowex") {
      structs::GetStockMFlowByDay_req r;
      ok = fake.GetStockMFlowByDayEx(r, &id);
    } else if (kind == "mflow") {
      structs::GetStockMFlowByDay_req r;
      ok = fake.GetStockMFlowByDay(r, &id);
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

// K-line requests: a line type without a query is refused after the id is
// taken; the chip query takes no id.
TEST(QuoteAccessTest, TheFakeRefusesKLineRequestsAsTheDataCenter) {
  FakeQuoteAccess fake;
  const struct {
    int32_t line_type;
    bool overlay;
    bool ok;
    int32_t id_after;
  } cases[] = {
      {0, false, true, 101}, {6, false, false, 101}, {100, false, false, 101},
      {10, true, true, 5},   {11, true, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line type " + std::to_string(c.line_type) + (c.overlay ? " overlay" : ""));
    fake.next_id = 100;
    structs::RegKLine_req r;
    r.market = 1;
    r.code = "600000";
    r.eLineType = c.line_type;
    r.lDate = 202612180000;
    r.iWantNum = 300;
    r.ePushFlag = structs::E_HQ_PUSH_REG;
    int32_t id = 5;
    EXPECT_EQ(c.overlay ? fake.RegKLineOverlay(r, &id) : fake.RegKLine(r, &id), c.ok);
    EXPECT_EQ(id, c.id_after);
    const auto* last = fake.Last(c.overlay ? "overlay" : "kline");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->date, 202612180000);
    EXPECT_EQ(last->count, 300);
    EXPECT_EQ(last->line_type, c.line_type);
  }
  EXPECT_EQ(fake.NextRequestId(), 101);
  structs::GetChip_req chip{1, "600000"};
  EXPECT_TRUE(fake.SendChipQuery(chip));
  fake.connected = false;
  EXPECT_FALSE(fake.SendChipQuery(chip));
  EXPECT_EQ(fake.Count("chip"), 2);
  EXPECT_EQ(fake.LastId("chip"), 0);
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
  EXPECT_TRUE(fake.GetKind(1, "600000").single_stock);
  fake.kinds[{1, "000001"}].index = true;
  EXPECT_TRUE(fake.GetKind(1, "000001").index);
  EXPECT_FALSE(fake.GetKind(1, "000001").a_share);

  std::vector<data_center::ExRightsItem> events(1);
  EXPECT_FALSE(fake.GetQXInfo(1, "600000", &events));
  EXPECT_EQ(events.size(), 1u);
  fake.ex_rights[{1, "600000"}].resize(3);
  EXPECT_TRUE(fake.GetQXInfo(1, "600000", &events));
  EXPECT_EQ(events.size(), 3u);
  fake.periods[1] = {{0, 570, 690}, {0, 780, 900}};
  EXPECT_EQ(fake.GetTradePeriods(1).size(), 2u);
  EXPECT_TRUE(fake.GetTradePeriods(0).empty());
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

// A K-line page reaches the signal of its request's kind with the recorded
// request, the request's id, the complete flag and the result code.
TEST(QuoteAccessTest, ATestAnswersAKLineOrOverlayRequest) {
  struct Receiver : sigslot::has_slots<sigslot::multi_threaded_local> {
    void OnKLine(const structs::RegKLine_ans& ans,
                 const structs::RegKLine_req& req,
                 const structs::ResultMsg& msg) {
      heard.push_back(
          {"kline", req.code, req.iWantNum, msg.reqId, msg.flagB, msg.code, ans.mapKLine.size()});
    }
    void OnOverlay(const structs::RegKLine_ans& ans,
                   const structs::RegKLine_req& req,
                   const structs::ResultMsg& msg) {
      heard.push_back(
          {"overlay", req.code, req.iWantNum, msg.reqId, msg.flagB, msg.code, ans.mapKLine.size()});
    }
    struct Heard {
      std::string signal;
      std::string code;
      int32_t count;
      int32_t id;
      uint8_t last_page;
      int32_t result;
      size_t bars;
      bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
  } receiver;
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->regKLine.connect(&receiver, &Receiver::OnKLine);
  hub->regKLineOverlay.connect(&receiver, &Receiver::OnOverlay);
  FakeQuoteAccess fake;
  structs::RegKLine_req req;
  req.market = 1;
  req.code = "600000";
  req.iWantNum = 300;
  int32_t id = 0;
  fake.RegKLine(req, &id);
  const FakeQuoteAccess::Request first = *fake.Last("kline");
  req.iWantNum = 120;
  fake.RegKLine(req, &id);
  req.market = 0;
  req.code = "399001";
  req.iWantNum = 80;
  id = fake.NextRequestId();
  fake.RegKLineOverlay(req, &id);
  structs::RegKLine_ans ans;
  ans.mapKLine[202612180000].close = 10;
  fake.AnswerKLine(ans);
  fake.AnswerKLine(ans, &first, false, 3);
  fake.AnswerKLine(ans, fake.Last("overlay"));
  using Heard = Receiver::Heard;
  EXPECT_EQ(receiver.heard, (std::vector<Heard>{{"kline", "600000", 120, 102, 1, 0, 1},
                                                {"kline", "600000", 300, 101, 0, 3, 1},
                                                {"overlay", "399001", 80, 103, 1, 0, 1}}));
  hub->regKLine.disconnect(&receiver);
  hub->regKLineOverlay.disconnect(&receiver);
}

}  // namespace
}  // namespace quote_access
