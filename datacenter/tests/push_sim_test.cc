// Quote pushes and whole-market blocks from the quote-server simulator over
// the real network runtime and data_worker_thread: the records of a
// scripted table reach the "stockHq" and "type2StockSimple" callbacks with
// their scaled values, and malformed frames among them are dropped without
// disturbing the frames after them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/startup_date.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/full_market_data.h"
#include "datacenter/tests/push_test_util.h"
#include "datacenter/tests/request_test_util.h"

namespace data_center::test {
namespace {

class PushSimTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    cb_.Clear();
    store_.store.Add(1, "600000");
    store_.store.Add(1, "000001");
    store_.store.Add(0, "000002");
  }

  ScopedPushStore store_;
  PushCallbackLog& cb_ = PushCallbackLog::Get();
};

constexpr char kSteps[] = R"([
  {"op": "wait_login"},
  {"op": "push_records", "type": 100, "records": [
    {"security_id": 100600000, "time": 93005123, "pre_close": 100000, "open": 101000,
     "high": 105000, "low": 99000, "last": 102300, "volume": 12399, "amount": 1268477},
    {"security_id": 100000001, "time": 145959000, "last": 30150000, "volume": 5000,
     "amount": 100},
    {"security_id": 200000002, "time": 100000000, "last": 55000, "volume": 0, "amount": 0},
    {"security_id": 900000001, "time": 100000000, "last": 1, "volume": 1}]},
  {"op": "push_records", "type": 110, "records": [
    {"security_id": 100600000,
     "bids": [[102200, 12399], [102100, 200], [102000, 300], [101900, 400], [101800, 500],
              [101700, 600], [101600, 700], [101500, 800], [101400, 900], [101300, 1000]],
     "asks": [[102300, 99], [102400, 100], [102500, 101], [102600, 102], [102700, 103],
              [102800, 104], [102900, 105], [103000, 106], [103100, 107], [103200, 108]]}]},
  {"op": "push_records", "type": 102, "records": [
    {"security_id": 100600000, "ext_ratio1": 1234, "ext_price1": 112530, "ext_price2": 92070,
     "ext_volume1": 12399}]},
  {"op": "push_records", "type": 170, "records": [
    {"security_id": 900888002, "a": 2100, "b": 2500, "c": 400, "kind": 1},
    {"security_id": 900888002, "a": 55, "b": 7, "kind": 3}]},
  {"op": "push_records", "type": 170, "records": [
    {"security_id": 100600000, "a": 1, "b": 2, "c": 3, "kind": 1},
    {"security_id": 200000002, "a": 9, "kind": 3}]},
  {"op": "market_full", "data_type": 268435456, "prefix": 100000000, "group": 7, "width": 96,
   "records": [{"security_id": 100600000, "pre_close": 100000, "last": 102300, "volume": 12399},
               {"security_id": 100000001, "last": 30150000, "rise": 812, "fall": 1200},
               {"security_id": 100600036, "last": 70000}]},
  {"op": "market_delta", "data_type": 587202560, "prefix": 100000000, "group": 7,
   "changes": [{"index": 1, "fields": {"last": 30200000}},
               {"index": 2, "words": {"0": 100600037}}]},
  {"op": "push_records", "type": 100, "payload_len": 47, "records": [{"security_id": 100600000}]},
  {"op": "push_records", "type": 110, "payload_len": 200, "records": [{"security_id": 100600000}]},
  {"op": "push_records", "type": 170, "payload_len": 23, "records": [{"security_id": 100600000}]},
  {"op": "market_full", "prefix": 100000000, "group": 8, "width": 95,
   "records": [{"security_id": 100600000}]},
  {"op": "market_full", "prefix": 100000000, "group": 9, "width": 96, "count": 1000000,
   "records": [{"security_id": 100600000}]},
  {"op": "market_delta", "prefix": 100000000, "group": 7, "cut_data": 20,
   "changes": [{"index": 0, "fields": {"last": 1}}]},
  {"op": "push_records", "type": 100, "records": [
    {"security_id": 100600000, "time": 150000000, "last": 103000, "volume": 20000,
     "amount": 2000000}]},
  {"op": "market_delta", "prefix": 100000000, "group": 7,
   "changes": [{"index": 2, "fields": {"volume": 5099}}]}
])";

TEST_F(PushSimTest, ScriptedPushesAndBlocksReachTheCallbacksWithTheirValues) {
  qnet::test::QuoteSim sim;
  ASSERT_TRUE(sim.Start(Script(std::string(R"([{"answers": [{"type": "*", "handler": "quote"}],)"
                                           R"( "steps": )") +
                               kSteps + "}]"),
                        kMask));
  ASSERT_TRUE(net::HqConnection::GetInstance()->Start(sim.addr(), "S", {}));
  // The last frame is a good delta: once it is delivered, every frame
  // before it has been handled.
  ASSERT_TRUE(cb_.WaitType2(4));
  const auto hqs = cb_.StockHqs();
  const auto type2 = cb_.Type2s();
  ASSERT_EQ(8u, hqs.size());
  for (const auto& hq : hqs) {
    EXPECT_TRUE(hq.on_worker);
    EXPECT_EQ(100, hq.msg.ansType);
    EXPECT_EQ(-1, hq.msg.reqId);
    ASSERT_FALSE(hq.ans.stocks.empty());
  }

  // Type 100: prices x 0.0001, volume truncated, times, average price.
  const StockHqRecord& s0 = hqs[0].ans.stocks[0];
  EXPECT_EQ("600000", s0.code);
  EXPECT_DOUBLE_EQ(10.23, s0.lastPrice);
  EXPECT_DOUBLE_EQ(10.0, s0.preClosePrice);
  EXPECT_DOUBLE_EQ(10.5, s0.highPrice);
  EXPECT_EQ(123, s0.volume);
  EXPECT_DOUBLE_EQ(12684.77, s0.amount);
  EXPECT_DOUBLE_EQ(12684.77 / 12399, s0.avgPrice);
  EXPECT_EQ(93005, s0.tradeTime);
  EXPECT_EQ(570, s0.minuteOfDay);
  EXPECT_EQ(StartupDate.load(), s0.tradeDate);
  const StockHqRecord& s1 = hqs[1].ans.stocks[0];
  EXPECT_EQ("000001", s1.code);
  EXPECT_DOUBLE_EQ(3015.0, s1.avgPrice);  // an index: the last price
  EXPECT_EQ(899, s1.minuteOfDay);
  EXPECT_DOUBLE_EQ(0.0, hqs[2].ans.stocks[0].avgPrice);  // no volume
  // (market 9 was dropped) Type 110: the book joins the cached prices.
  const StockHqRecord& s3 = hqs[3].ans.stocks[0];
  EXPECT_DOUBLE_EQ(10.23, s3.lastPrice);
  ASSERT_EQ(10u, s3.book->bidPrices.size());
  ASSERT_EQ(10u, s3.book->askVolumes.size());
  EXPECT_DOUBLE_EQ(10.22, s3.book->bidPrices[0]);
  EXPECT_EQ(123, s3.book->bidVolumes[0]);
  EXPECT_EQ(10, s3.book->bidVolumes[9]);
  EXPECT_DOUBLE_EQ(10.32, s3.book->askPrices[9]);
  EXPECT_EQ(0, s3.book->askVolumes[0]);  // 99 hundredths
  // Type 102 went through the store with its values.
  auto calls = store_.store.HqCalls();
  const StockQuoteData* ext = nullptr;
  for (const auto& call : calls) {
    if (!call.items.empty() && call.items[0].extPrice1 != 0)
      ext = &call.items[0];
  }
  ASSERT_NE(nullptr, ext);
  EXPECT_DOUBLE_EQ(12.34, ext->extRatio1);
  EXPECT_DOUBLE_EQ(11.253, ext->extPrice1);
  EXPECT_EQ(123, ext->extVolume1);
  ASSERT_EQ(10u, ext->bidPrices.size());  // the cache kept the book
  // Type 170: the aggregate record, then the ordinary items.
  const StockHqRecord& agg = hqs[5].ans.stocks[0];
  EXPECT_EQ(9, agg.market);
  EXPECT_EQ("888002", agg.code);
  EXPECT_EQ(5000, agg.stat.totalCount);
  EXPECT_EQ(2100, agg.stat.riseCount);
  EXPECT_EQ(55, agg.stat.kind3Value);
  EXPECT_EQ(7, agg.stat.extra->kind3Second);
  ASSERT_EQ(2u, hqs[6].ans.stocks.size());
  EXPECT_EQ(6, hqs[6].ans.stocks[0].stat.totalCount);
  EXPECT_EQ(9, hqs[6].ans.stocks[1].stat.kind3Value);
  // The marker push after the malformed frames.
  EXPECT_DOUBLE_EQ(10.3, hqs[7].ans.stocks[0].lastPrice);
  EXPECT_EQ(900, hqs[7].ans.stocks[0].minuteOfDay);

  // Whole-market: full, delta, the narrow group read zero-padded, then
  // (after the refused frames) a delta on the unchanged data.
  ASSERT_EQ(4u, type2.size());
  for (const auto& t : type2) {
    EXPECT_EQ(1, t.market);
    EXPECT_EQ(0, t.msg.reqId);
    EXPECT_EQ(0, t.msg.ansType);
  }
  auto blocks = store_.store.Type2Calls();
  ASSERT_EQ(4u, blocks.size());
  ASSERT_EQ(3u, blocks[0].items.size());
  EXPECT_EQ("type2StockSimple", blocks[0].info.answerName);
  EXPECT_DOUBLE_EQ(10.23, blocks[0].items[0].lastPrice);
  EXPECT_EQ(123, blocks[0].items[0].volume);
  EXPECT_EQ(812, blocks[0].items[1].riseCount);
  EXPECT_EQ(1200, blocks[0].items[1].fallCount);
  EXPECT_DOUBLE_EQ(3020.0, blocks[1].items[1].lastPrice);
  EXPECT_EQ("600037", blocks[1].items[2].code);
  ASSERT_EQ(1u, blocks[2].items.size());  // the 95-word group
  EXPECT_EQ("600000", blocks[2].items[0].code);
  EXPECT_DOUBLE_EQ(10.23, blocks[3].items[0].lastPrice);  // the cut delta changed nothing
  EXPECT_EQ(50, blocks[3].items[2].volume);
  EXPECT_EQ("600037", blocks[3].items[2].code);

  // Each malformed frame left its line.
  EXPECT_TRUE(log_.Contains("type=100,len=51"));
  EXPECT_TRUE(log_.Contains("type=110,len=204"));
  EXPECT_TRUE(log_.Contains("type=170,len=27"));
  EXPECT_TRUE(log_.Contains("records narrower than 96 words, read zero-padded. Market:1"));
  EXPECT_TRUE(log_.Contains("Count:1000000,Width:96"));
  EXPECT_TRUE(log_.Contains("[FULL_MARKET_DATA]delta shorter than its bitmaps"));
  EXPECT_EQ(1, net::FullMarketData::GetInstance()->Find(100000000, 8)->count);
}

}  // namespace
}  // namespace data_center::test
