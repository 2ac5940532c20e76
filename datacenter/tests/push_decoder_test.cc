// The quote push handlers (types 100, 101, 102, 110), the statistic items
// (type 170), the quote record cache, the index security test and the
// query-reply dispatch, called the way the quote connection calls them.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/startup_date.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/index_security.h"
#include "datacenter/internal/quote_data_cache.h"
#include "datacenter/internal/quote_push_handlers.h"
#include "datacenter/internal/statistic_item_push.h"
#include "datacenter/tests/push_test_util.h"
#include "datacenter/tests/quote_test_util.h"

namespace data_center::test {
namespace {

// The sub-code the probe node is listed under. The query-reply test writes it at byte 12 of a type
// 10020 body, which is where the dispatch looks for it.
constexpr int32_t kProbeSubCode = 990077;

// Handlers are plain function pointers and cannot carry state, so what ProbeReply receives is kept
// in one process-wide object that the tests read back.
struct ReplyProbe {
  std::vector<std::string> bodies;
  static ReplyProbe& Get() {
    // The object is never deleted, so no destructor runs at exit while something might still refer
    // to it.
    static ReplyProbe* p = new ReplyProbe();
    return *p;
  }
};

void ProbeReply(const char* body, int32_t len) {
  // The string is built from pointer and length because the body is binary: a zero byte inside it
  // must not end the copy.
  ReplyProbe::Get().bodies.emplace_back(body, static_cast<size_t>(len));
}

// Puts a probe node at the head of the sub-code list for one test (the
// program's own list is complete before main and stays as it was after).
class ScopedReplyProbe {
 public:
  ScopedReplyProbe() : node_{kProbeSubCode, &ProbeReply, nullptr} {
    // The recorded bodies outlive a test, so they are emptied here and each probe starts counting
    // from zero.
    ReplyProbe::Get().bodies.clear();
    // This is a reference to the list's head pointer, so the assignment below changes the registry
    // itself and not a local copy.
    net::QueryReplyHandlerNode*& head = net::QueryReplyHandlerRegistry();
    node_.next = head;
    head = &node_;
  }
  // Restoring the head to the node behind this one is right as long as node_ is still first.
  // Probes that overlap must therefore end in reverse order. The node is a member, so it has to
  // leave the list before the object goes away.
  ~ScopedReplyProbe() { net::QueryReplyHandlerRegistry() = node_.next; }

 private:
  net::QueryReplyHandlerNode node_;
};

TEST(IndexSecurityTest, ReservedCodeRangesOnly) {
  struct Case {
    // An id is the market's prefix plus the six-digit code: 200399001 is prefix 200000000 and code
    // 399001. The cases sit on both sides of each range's edges: codes 1 to 999 under prefix
    // 100000000, and 390000 to 399999 under 200000000.
    int32_t id;
    int32_t prefix;
    bool index;
  } cases[] = {
      {100000001, 100000000, true},  {100000999, 100000000, true},  {100000000, 100000000, false},
      {100001000, 100000000, false}, {100600000, 100000000, false}, {200399001, 200000000, true},
      {200390000, 200000000, true},  {200399999, 200000000, true},  {200389999, 200000000, false},
      {200400000, 200000000, false}, {200000001, 200000000, false}, {300000001, 300000000, false},
      {800399001, 800000000, false}, {800000001, 800000000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.index, IsIndexSecurity(c.id, c.prefix)) << c.id;
}

// A type-100 body: id, time, the five prices, raw volume and amount.
std::vector<char> Snapshot(int32_t id,
                           int32_t time,
                           uint32_t pre,
                           uint32_t open,
                           uint32_t high,
                           uint32_t low,
                           uint32_t last,
                           int64_t volume,
                           int64_t amount) {
  Body b(net::kSnapshotBodyLen);
  // Prices are unsigned units of 0.0001, so 124500 stands for 12.45. The time is HHMMSS followed
  // by milliseconds, without a leading zero: 93005123 is 09:30:05.123.
  b.I32(0, id).I32(4, time).U32(8, pre).U32(12, open).U32(16, high).U32(20, low).U32(24, last);
  // The volume is stored raw and comes out divided by 100; the amount is in hundredths, so 1234567
  // becomes 12345.67.
  b.I64(36, volume).I64(44, amount);
  return b.bytes();
}

// Builds a type 110 body with ten bid levels from byte 8 and ten ask levels from byte 140. A level
// takes 12 bytes, a 32-bit price and then a 64-bit volume. The last ask level starts at 248 and
// ends at byte 259, so the layout needs 260 bytes.
std::vector<char> OrderBook(int32_t id, uint32_t price0, int64_t volume0) {
  Body b(net::kOrderBookBodyLen);
  b.I32(0, id);
  for (int i = 0; i < 10; ++i) {
    // Bids fall by 100 units a level and asks rise from one step above price0. The volumes differ
    // by level, and the ask base is twice the bid base, so swapped sides would show. price0 must
    // be at least 900, or the unsigned subtraction wraps at level 9.
    b.U32(8 + 12 * i, price0 - 100 * i).I64(12 + 12 * i, volume0 + i);
    b.U32(140 + 12 * i, price0 + 100 * (i + 1)).I64(144 + 12 * i, volume0 * 2 + i);
  }
  return b.bytes();
}

struct StatItem {
  int32_t id, a, b, c, selector, kind;
};

// Packs the items back to back at 28 bytes each: the id at 0, three values at 8, 12 and 16, the
// selector at 20 and the kind at 24. Bytes 4 to 7 of an item are not set here.
std::vector<char> StatItems(const std::vector<StatItem>& items) {
  Body b(items.size() * 28 + 4);  // items and the check word
  for (size_t i = 0; i < items.size(); ++i) {
    const StatItem& it = items[i];
    b.I32(28 * i, it.id).I32(28 * i + 8, it.a).I32(28 * i + 12, it.b).I32(28 * i + 16, it.c);
    b.I32(28 * i + 20, it.selector).I32(28 * i + 24, it.kind);
  }
  return b.bytes();
}

class PushDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback log is shared by the whole process, so entries of an earlier test have to go
    // before this one counts its own.
    cb_.Clear();
    // The handlers pass over securities that are neither listed nor subscribed, so the ids used
    // below need these entries. Market 1 matches ids from 100000000, market 0 ids from 200000000
    // and market 9 ids from 900000000.
    scoped_.store.Add(1, "600000");
    scoped_.store.Add(1, "000001");
    scoped_.store.Add(0, "399001");
    scoped_.store.Add(0, "000002");
    scoped_.store.Add(9, "000001");
    scoped_.store.Add(9, "000100");
  }
  PushFakeStore& store() { return scoped_.store; }

  ScopedPushStore scoped_;
  PushCallbackLog& cb_ = PushCallbackLog::Get();
  ClientLogCapture log_;
};

TEST_F(PushDecoderTest, SnapshotScalesPricesTruncatesVolumeAndDerivesTheTimes) {
  // 09:30:05.123; a previous close of 2^31 units stays positive.
  Dispatch(100, Snapshot(100600000, 93005123, 0x80000000u, 123400, 125000, 122000, 124500, 12399,
                         1234567));
  auto calls = store().HqCalls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("stockHq", calls[0].info.answerName);
  EXPECT_EQ(100, calls[0].info.answerType);
  EXPECT_EQ(15, calls[0].info.groupSelector);
  EXPECT_EQ(0, calls[0].info.kind);
  ASSERT_EQ(1u, calls[0].items.size());
  const StockQuoteData& q = calls[0].items[0];
  EXPECT_EQ(2, q.kind);
  EXPECT_EQ(1, q.market);
  EXPECT_EQ("600000", q.code);
  // The milliseconds are cut off: 93005123 / 1000 = 93005.
  EXPECT_EQ(93005, q.tradeTime);
  // Minutes since midnight: 9 * 60 + 30 = 570.
  EXPECT_EQ(570, q.minuteOfDay);
  // 0x80000000 * 0.0001 = 214748.3648. Read as a signed number, the same four bytes would give a
  // negative price.
  EXPECT_DOUBLE_EQ(214748.3648, q.preClosePrice);
  EXPECT_DOUBLE_EQ(12.34, q.openPrice);
  EXPECT_DOUBLE_EQ(12.5, q.highPrice);
  EXPECT_DOUBLE_EQ(12.2, q.lowPrice);
  EXPECT_DOUBLE_EQ(12.45, q.lastPrice);
  EXPECT_EQ(123, q.volume);
  EXPECT_DOUBLE_EQ(12345.67, q.amount);
  // The average divides the scaled amount by the raw volume of 12399, not by the truncated 123,
  // which would make it about a hundred times too large.
  EXPECT_DOUBLE_EQ(12345.67 / 12399, q.avgPrice);
  // The snapshot body built here carries a time but no date, so the trade date is compared with
  // the program's startup date.
  EXPECT_EQ(StartupDate.load(), q.tradeDate);

  const auto hqs = cb_.StockHqs();
  ASSERT_EQ(1u, hqs.size());
  const auto& hq = hqs[0];
  ASSERT_EQ(1u, hq.ans.stocks.size());
  EXPECT_EQ("600000", hq.ans.stocks[0].code);
  EXPECT_DOUBLE_EQ(12.45, hq.ans.stocks[0].lastPrice);
  EXPECT_EQ(0, hq.msg.code);
  EXPECT_EQ(-1, hq.msg.reqId);
  EXPECT_EQ(100, hq.msg.ansType);
  EXPECT_FALSE(hq.msg.flag);
  EXPECT_TRUE(hq.msg.text.empty());
}

TEST_F(PushDecoderTest, AveragePriceRules) {
  struct Case {
    int32_t id;
    int64_t raw_volume;
    int64_t raw_amount;
    double avg;
  } cases[] = {
      {100000001, 5000, 100000, 24.5},         // Shanghai index: the last price
      {200399001, 0, 0, 24.5},                 // Shenzhen index
      {100600000, 0, 100000, 0},               // no volume: 0, no division
      {100600000, -7, 100000, 0},              // a negative volume is no volume
      {200000002, 400, 100000, 1000.0 / 400},  // amount / raw volume
  };
  for (const Case& c : cases) {
    // Clearing forgets the recorded calls, so each case can expect exactly one. The listed
    // securities stay, otherwise the next push would not be delivered.
    store().Clear();
    Dispatch(100, Snapshot(c.id, 100000000, 0, 0, 0, 0, 245000, c.raw_volume, c.raw_amount));
    auto calls = store().HqCalls();
    ASSERT_EQ(1u, calls.size()) << c.id;
    // The raw amount 100000 is 1000.00, so the ordinary security with volume 400 averages 2.5,
    // while an index repeats its last price, 245000 * 0.0001 = 24.5.
    EXPECT_DOUBLE_EQ(c.avg, calls[0].items[0].avgPrice) << c.id << " " << c.raw_volume;
  }
}

TEST_F(PushDecoderTest, SnapshotOfMarketNineIsDroppedButCalcAndBookPushesAreTaken) {
  // The size is compared with its value before the push, not with zero, so records already in the
  // cache do not disturb the check.
  const size_t cached = QuoteDataCache::GetInstance()->size();
  Dispatch(100, Snapshot(900000001, 93000000, 1, 1, 1, 1, 1, 100, 100));
  EXPECT_TRUE(store().HqCalls().empty());
  // SetUp lists this security in market 9, so the missing record comes from the rule for type 100
  // and not from an unknown code.
  EXPECT_EQ(nullptr, QuoteDataCache::GetInstance()->Find(900000001));
  EXPECT_EQ(cached, QuoteDataCache::GetInstance()->size());

  Body calc(net::kExtQuoteBodyLen);
  calc.I32(0, 900000001);
  Dispatch(102, calc.bytes());
  Dispatch(110, OrderBook(900000001, 50000, 300));
  auto calls = store().HqCalls();
  // The two calls belong to types 102 and 110 in that order, so calls[1] is the order book push.
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(9, calls[1].items[0].market);
  EXPECT_EQ("000001", calls[1].items[0].code);
  EXPECT_EQ(2u, cb_.StockHqs().size());
}

TEST_F(PushDecoderTest, SnapshotAndBookAccumulateInTheCachedRecord) {
  Dispatch(100, Snapshot(100000001, 145959000, 30000000, 30100000, 30200000, 29900000, 30150000,
                         250000, 99999999));
  Dispatch(110, OrderBook(100000001, 30150000, 12399));
  auto calls = store().HqCalls();
  ASSERT_EQ(2u, calls.size());
  // The second call came from the book body, which has no last price, average or time. Those
  // values can be here only because both pushes write into one cached record. The minute is 14 *
  // 60 + 59 = 899.
  const StockQuoteData& q = calls[1].items[0];
  EXPECT_DOUBLE_EQ(3015.0, q.lastPrice);
  EXPECT_DOUBLE_EQ(3015.0, q.avgPrice);  // an index
  EXPECT_EQ(899, q.minuteOfDay);
  ASSERT_EQ(10u, q.bidPrices.size());
  ASSERT_EQ(10u, q.bidVolumes.size());
  ASSERT_EQ(10u, q.askPrices.size());
  ASSERT_EQ(10u, q.askVolumes.size());
  for (int i = 0; i < 10; ++i) {
    EXPECT_DOUBLE_EQ((30150000 - 100 * i) * 0.0001, q.bidPrices[i]) << i;
    // Volumes are divided by 100 with integer division: level 0 gives 12399 / 100 = 123 and level
    // 1 gives 12400 / 100 = 124.
    EXPECT_EQ((12399 + i) / 100, q.bidVolumes[i]) << i;
    EXPECT_DOUBLE_EQ((30150000 + 100 * (i + 1)) * 0.0001, q.askPrices[i]) << i;
    EXPECT_EQ((2 * 12399 + i) / 100, q.askVolumes[i]) << i;
  }
  const auto hqs = cb_.StockHqs();
  ASSERT_EQ(2u, hqs.size());
  EXPECT_DOUBLE_EQ(3015.0, hqs[1].ans.stocks[0].lastPrice);
  EXPECT_EQ(10u, hqs[1].ans.stocks[0].book->askVolumes.size());
  EXPECT_EQ(123, hqs[1].ans.stocks[0].book->bidVolumes[0]);
}

TEST_F(PushDecoderTest, CalculatedValuesAndCountsFromTheStore) {
  StockHqRecord current;
  current.market = 0;
  current.code = "399001";
  current.stat.riseCount = 812;
  current.stat.kind3Value = 17;  // fallCount stays the sentinel
  store().SetCurrent(0, "399001", current);
  // The record is created beforehand with a fallCount of its own, so the test can tell a value
  // that was kept from one that was overwritten.
  StockQuoteData& cached = QuoteDataCache::GetInstance()->FindOrInsert(200399001);
  cached.fallCount = 5;

  Body b(net::kExtQuoteBodyLen);
  // This body sets calculated values but no rise, fall or kind 3 counts; the handler fills those
  // in from the store's current record.
  b.I32(0, 200399001).I32(20, 1234).I32(28, 56789).I64(36, 12399).I64(44, -12399);
  b.I32(60, -250).I32(64, 110000).I32(68, 90000).I64(92, 123456).I64(100, -5);
  Dispatch(102, b.bytes());
  auto calls = store().HqCalls();
  ASSERT_EQ(1u, calls.size());
  const StockQuoteData& q = calls[0].items[0];
  EXPECT_DOUBLE_EQ(12.34, q.extRatio1);
  // The raw value is scaled to a fraction and then to a percentage: 56789 * 0.0001 * 100 = 567.89.
  EXPECT_DOUBLE_EQ(56789 * 0.0001 * 100, q.extPercent);
  EXPECT_EQ(123, q.extVolume1);
  EXPECT_EQ(-123, q.extVolume2);  // truncated toward zero
  EXPECT_DOUBLE_EQ(-2.5, q.extRatio2);
  EXPECT_DOUBLE_EQ(11.0, q.extPrice1);
  EXPECT_DOUBLE_EQ(9.0, q.extPrice2);
  EXPECT_DOUBLE_EQ(1234.56, q.extValue1);
  EXPECT_DOUBLE_EQ(-0.05, q.extValue2);
  EXPECT_EQ(812, q.riseCount);
  EXPECT_EQ(5, q.fallCount);  // the store's sentinel does not overwrite it
  EXPECT_EQ(17, q.kind3Value);
}

// A security the store does not list used to get a cache record for good (+740 MB for a
// flood of 750,000 ids): it gets none, and nothing is merged or delivered.
TEST_F(PushDecoderTest, AnUnlistedSecurityGetsNoRecordAndNothingIsDelivered) {
  Dispatch(100, Snapshot(100600999, 93000000, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(0u, store().HqCalls().size());
  EXPECT_EQ(nullptr, QuoteDataCache::GetInstance()->Find(100600999));
  EXPECT_TRUE(cb_.StockHqs().empty());
  const size_t cached = QuoteDataCache::GetInstance()->size();
  for (int32_t i = 0; i < 5000; ++i) {
    // The ids run from 100700000 to 100704999, none of which SetUp lists. Each is sent through all
    // four push types, since any one of them could create a record.
    const int32_t id = 100700000 + i;
    Dispatch(100, Snapshot(id, 93000000, 1, 1, 1, 1, 1, 1, 1));
    Body calc(net::kExtQuoteBodyLen);
    calc.I32(0, id);
    Dispatch(102, calc.bytes());
    Dispatch(110, OrderBook(id, 50000, 300));
    Dispatch(170, StatItems({{id, 1, 2, 3, 0, 1}}));
  }
  EXPECT_EQ(cached, QuoteDataCache::GetInstance()->size());
  EXPECT_EQ(0u, store().HqCalls().size());
  // A listed one is cached and merged as before.
  Dispatch(100, Snapshot(100600000, 93000000, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_NE(nullptr, QuoteDataCache::GetInstance()->Find(100600000));
  EXPECT_EQ(1u, store().HqCalls().size());
  // Type 101 is registered and ignored.
  Dispatch(101, Snapshot(100600000, 93000000, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(1u, store().HqCalls().size());
}

// On a first start the code tables come seconds after the quotes: a security the program
// subscribed is cached, merged and delivered before the store lists it (the status bar's
// indices show from their first push); its neighbour, not subscribed, still gets nothing.
TEST_F(PushDecoderTest, ASubscribedSecurityIsDeliveredBeforeTheStoreListsIt) {
  structs::RegStockHq_req req;
  // Market 1 with code "000016" corresponds to id 100000016, which SetUp does not list. The
  // subscription is what lets its push through.
  req.stocks.push_back({1, "000016"});
  net::HqConnection* connection = net::HqConnection::GetInstance();
  connection->AddHqRef(req, 100);
  Dispatch(100, Snapshot(100000017, 93000000, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(nullptr, QuoteDataCache::GetInstance()->Find(100000017));
  EXPECT_TRUE(store().HqCalls().empty());
  Dispatch(100,
           Snapshot(100000016, 93000500, 30500000, 30600000, 30700000, 30400000, 30550000, 1, 1));
  // The connection is a singleton that outlives the test, so the reference is given back here. It
  // is released before the ASSERT lines, because a failing one returns at once and would leave the
  // subscription behind for later tests.
  connection->ReleaseHqRef(req, 100);
  EXPECT_EQ(0, connection->HqRefCount(100000016, 100));
  ASSERT_NE(nullptr, QuoteDataCache::GetInstance()->Find(100000016));
  auto calls = store().HqCalls();
  ASSERT_EQ(1u, calls.size());
  ASSERT_EQ(1u, calls[0].items.size());
  EXPECT_EQ("000016", calls[0].items[0].code);
  EXPECT_EQ(1, calls[0].items[0].market);
  EXPECT_DOUBLE_EQ(3055.0, calls[0].items[0].lastPrice);
}

TEST_F(PushDecoderTest, BodiesShorterThanTheirLayoutAreDroppedWithOneWarning) {
  ScopedReplyProbe probe;  // the dispatch also runs with a non-empty list
  // For each type one length is a single byte short: 51 of 52, 107 of 108, 259 of 260, 27 of one
  // 28-byte item and 15 of the 16-byte reply head. The type 110 body of 52 bytes would do for a
  // snapshot but not for a book, so the minimum depends on the type.
  struct Case {
    int32_t type;
    int32_t len;
  } cases[] = {{100, 51}, {100, 4},  {100, 0}, {102, 107},  {110, 259},
               {110, 52}, {170, 27}, {170, 4}, {10020, 15}, {10020, 4}};
  for (const Case& c : cases) {
    log_.Lines();
    const size_t before = log_.Lines().size();
    std::vector<char> body(static_cast<size_t>(c.len), '\x11');
    Dispatch(c.type, body);
    EXPECT_TRUE(store().HqCalls().empty()) << c.type << "/" << c.len;
    const std::string text = "type=" + std::to_string(c.type) + ",len=" + std::to_string(c.len);
    EXPECT_EQ(1u, log_.Count(text)) << text;
    // The check above finds one line with this type and length; this one shows that nothing else
    // was logged for the same body.
    EXPECT_EQ(before + 1, log_.Lines().size()) << text;
  }
  EXPECT_TRUE(cb_.StockHqs().empty());
  EXPECT_TRUE(ReplyProbe::Get().bodies.empty());
}

TEST_F(PushDecoderTest, AggregateCodesFillOneFreshRecordDeliveredDirectly) {
  // All items of one aggregate id in a body go into a single record. The values of 99 mark items
  // whose kind or selector does not fit the code, so one showing up in the result would mean such
  // an item was taken.
  Dispatch(170, StatItems({{900888002, 10, 20, 30, 0, 1},
                           {900888002, 3, 4, 0, 0, 3},
                           {900888002, 5, 6, 0, 0, 4},
                           {900888002, 7, 8, 0, 0, 5},
                           {900888002, 9, 10, 0, 0, 6},
                           {900888002, 99, 99, 99, 1, 2},  // not a kind of this code
                           {900888002, 99, 99, 99, 0, 7}}));
  Dispatch(170, StatItems({{900888003, 11, 12, 13, 0, 7},
                           {900888003, 14, 15, 0, 0, 8},
                           {900888003, 99, 99, 99, 0, 1}}));
  Dispatch(170, StatItems({{900888201, 1, 2, 3, 3, 2},
                           {900888201, 4, 5, 6, -2, 2},
                           {900888201, 7, 8, 9, 0, 2},
                           {900888201, 1, 1, 1, 0, 1}}));
  EXPECT_TRUE(store().HqCalls().empty());  // the store is not involved
  auto hqs = cb_.StockHqs();
  // Three bodies give three callbacks, in the order they were dispatched.
  ASSERT_EQ(3u, hqs.size());
  for (const auto& hq : hqs) {
    ASSERT_EQ(1u, hq.ans.stocks.size());
    EXPECT_EQ(2, hq.ans.stocks[0].kind);
    EXPECT_EQ(9, hq.ans.stocks[0].market);
    EXPECT_EQ(100, hq.msg.ansType);
    EXPECT_EQ(-1, hq.msg.reqId);
  }
  const StockStatBlock& a = hqs[0].ans.stocks[0].stat;
  EXPECT_EQ("888002", hqs[0].ans.stocks[0].code);
  // The total is the sum of the three kind 1 values: 10 + 20 + 30 = 60.
  EXPECT_EQ(60, a.totalCount);
  EXPECT_EQ(10, a.riseCount);
  EXPECT_EQ(20, a.fallCount);
  EXPECT_EQ(30, a.flatCount);
  EXPECT_EQ(3, a.kind3Value);
  EXPECT_EQ(4, a.extra->kind3Second);
  EXPECT_EQ(5, a.extra->kind4First);
  EXPECT_EQ(6, a.extra->kind4Second);
  EXPECT_EQ(7, a.extra->kind5First);
  EXPECT_EQ(8, a.extra->kind5Second);
  EXPECT_EQ(9, a.extra->kind6First);
  EXPECT_EQ(10, a.extra->kind6Second);
  EXPECT_EQ(0, a.extra->kind7First);  // kind 7 belongs to 888003
  EXPECT_TRUE(a.extra->kind2Pairs.empty());

  const StockStatBlock& b = hqs[1].ans.stocks[0].stat;
  EXPECT_EQ("888003", hqs[1].ans.stocks[0].code);
  EXPECT_EQ(36, b.totalCount);
  EXPECT_EQ(11, b.extra->kind7First);
  EXPECT_EQ(12, b.extra->kind7Second);
  EXPECT_EQ(14, b.extra->kind8First);
  EXPECT_EQ(15, b.extra->kind8Second);
  // The sentinel also shows that the record was started afresh: the rise count of 10 from the
  // previous aggregate has not carried over.
  EXPECT_EQ(kNoValueInt, b.riseCount);  // kind 1 belongs to 888002

  const StockStatBlock& c = hqs[2].ans.stocks[0].stat;
  EXPECT_EQ("888201", hqs[2].ans.stocks[0].code);
  // The selector's sign picks the value that is paired with it: 3 is positive and takes the first
  // value, 1; -2 is negative and takes the second, 5; 0 takes the third, 9. Pairs keep the order
  // of the items.
  EXPECT_EQ((std::vector<StatCountPair>{{1, 3}, {5, -2}, {9, 0}}), c.extra->kind2Pairs);
  EXPECT_EQ(kNoValueInt, c.totalCount);
}

TEST_F(PushDecoderTest, OrdinaryStatisticItemsUpdateTheCacheAndGoThroughTheStore) {
  Dispatch(170, StatItems({{100000001, 700, 600, 50, 0, 1},
                           {200399001, 300, 200, 10, 0, 1},
                           {100000001, 1, 2, 3, 5, 2},  // kind 2 of an ordinary security
                           {100000001, 42, 0, 0, 0, 3},
                           {900000100, 1, 2, 3, 0, 1}}));  // market 9, not an aggregate
  auto calls = store().HqCalls();
  ASSERT_EQ(1u, calls.size());
  const auto& items = calls[0].items;
  // Five items went in and four come out, in the order sent. The kind 2 item is skipped without
  // stopping the ones after it.
  ASSERT_EQ(4u, items.size());
  EXPECT_EQ("000001", items[0].code);
  EXPECT_EQ(1, items[0].market);
  EXPECT_EQ(1350, items[0].totalCount);
  EXPECT_EQ(700, items[0].riseCount);
  EXPECT_EQ(600, items[0].fallCount);
  EXPECT_EQ(50, items[0].flatCount);
  EXPECT_EQ("399001", items[1].code);
  EXPECT_EQ(0, items[1].market);
  EXPECT_EQ(510, items[1].totalCount);
  EXPECT_EQ(42, items[2].kind3Value);  // the same record, a later copy
  EXPECT_EQ(700, items[2].riseCount);
  EXPECT_EQ(9, items[3].market);
  EXPECT_EQ("000100", items[3].code);
  EXPECT_EQ(42, QuoteDataCache::GetInstance()->Find(100000001)->kind3Value);

  auto hqs = cb_.StockHqs();
  // The whole body leads to one callback with four stocks, not one callback per item.
  ASSERT_EQ(1u, hqs.size());
  EXPECT_EQ(4u, hqs[0].ans.stocks.size());

  // Only kinds without a use: nothing is delivered.
  store().Clear();
  Dispatch(170, StatItems({{100000001, 1, 2, 3, 1, 2}}));
  EXPECT_TRUE(store().HqCalls().empty());
}

TEST_F(PushDecoderTest, QueryRepliesReachTheHandlerOfTheirSubCode) {
  ScopedReplyProbe probe;
  // A reply is a 16-byte head, with the sub-code in its last four bytes, followed here by 8 bytes
  // of content.
  Body reply(16 + 8);
  reply.I32(0, 77).I32(12, kProbeSubCode).I32(16, 0x01020304);
  Dispatch(10020, reply.bytes());
  ASSERT_EQ(1u, ReplyProbe::Get().bodies.size());
  // The handler receives all 24 bytes, head included, so it has to skip the first 16 itself to
  // reach the content.
  EXPECT_EQ(std::string(reply.data(), 24), ReplyProbe::Get().bodies[0]);

  // A head alone is long enough; unknown sub-codes are dropped silently.
  Body head(16);
  head.I32(12, kProbeSubCode);
  Dispatch(10020, head.bytes());
  EXPECT_EQ(2u, ReplyProbe::Get().bodies.size());
  const size_t lines = log_.Lines().size();
  for (int32_t sub : {95, 305, 0, -1}) {
    // At 20 bytes these bodies pass the length check, so it is the sub-code that gets them
    // dropped. Unlike a short body, they leave no line in the log.
    Body other(20);
    other.I32(12, sub);
    Dispatch(10020, other.bytes());
  }
  EXPECT_EQ(2u, ReplyProbe::Get().bodies.size());
  EXPECT_EQ(lines, log_.Lines().size());
}

}  // namespace
}  // namespace data_center::test
