// Minute points (frame type 120, with the 888004 pairs), snapshot points
// (frame type 123) and the historic minute answers of sub-code 300.

#include <vector>

#include <gtest/gtest.h>

#include "constants/startup_date.h"
#include "datacenter/tests/frame_builder.h"

namespace data_center::test {
namespace {

using MinRec = Recorder<structs::GetMinData_ans, structs::GetMinData_req>;
using SnapRec = Recorder<structs::GetStockHqSnap_ans, structs::GetStockHqSnap_req>;
using HisRec = Recorder<structs::GetHisMinData_ans, structs::GetHisMinData_req>;
using BatchRec = Recorder<structs::GetHisMinBatchData_ans, structs::GetHisMinBatchData_req>;

// Prices are in units of 0.0001, so the defaults read 10.0 previous close, 10.1 open, 10.3 high,
// 9.9 low and 10.2 close; the differing values show which field an answer took.
struct WireMinute {
  int32_t index = 0;
  uint32_t preClose = 100000, open = 101000, high = 103000, low = 99000, close = 102000;
  int64_t volume = 12345, amount = 67890;
};

// After the security come records of 44 bytes: six 32-bit fields, two 64-bit ones and 4 bytes of
// filling. The same layout serves types 120 and 123, and the pair records below have the same
// size.
std::string MinuteFrame(int32_t sid, const std::vector<WireMinute>& recs) {
  BodyBuilder b;
  b.I32(sid);
  for (const WireMinute& r : recs) {
    b.I32(r.index).U32(r.preClose).U32(r.open).U32(r.high).U32(r.low).U32(r.close);
    b.I64(r.volume).I64(r.amount).Zeros(4);
  }
  return b.Body();
}

class MinuteAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MinRec::Register("rtMinData");
    SnapRec::Register("stockHqSnap");
    HisRec::Register("hisRtMinute");
    BatchRec::Register("hisMinBatch");
    MinRec::Get().Take();
    SnapRec::Get().Take();
    HisRec::Get().Take();
    BatchRec::Get().Take();
    // Minute frames carry an index but no date; bar keys take theirs from the global StartupDate.
    // It is pinned so that keys can be compared, and put back in TearDown since it outlives the
    // test.
    saved_date_ = StartupDate.load();
    StartupDate.store(20240105);
  }
  void TearDown() override { StartupDate.store(saved_date_); }
  int32_t saved_date_ = 0;
};

TEST_F(MinuteAnswerTest, IndexZeroAddsTheOpeningPointAndSetsThePreviousClose) {
  std::vector<WireMinute> recs(3);
  recs[0].index = 0;
  // Indices leave out the lunch break: 119 is 570 + 119 = 689 (11:29), and 120 is already 780
  // (13:00).
  recs[1].index = 119;
  recs[2].index = 120;
  ASSERT_TRUE(DispatchFrame(120, MinuteFrame(200000001, recs)));
  auto got = MinRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  const auto& a = got[0].ans;
  EXPECT_DOUBLE_EQ(10.0, a.preClose);
  // Three records give four points: index 0 yields an extra point at minute 0 with the open as
  // price and no volume. It gets no bar, so mapKLine stays at three.
  ASSERT_EQ(4u, a.vecMinute.size());
  EXPECT_EQ(0, a.vecMinute[0].minute);
  EXPECT_DOUBLE_EQ(10.1, a.vecMinute[0].price);
  EXPECT_EQ(0, a.vecMinute[0].volume);
  EXPECT_EQ(570, a.vecMinute[1].minute);
  EXPECT_EQ(689, a.vecMinute[2].minute);
  EXPECT_EQ(780, a.vecMinute[3].minute);
  EXPECT_EQ(12345, a.vecMinute[1].volume);  // unscaled
  EXPECT_DOUBLE_EQ(678.9, a.vecMinute[1].amount);
  EXPECT_DOUBLE_EQ(10.2, a.vecMinute[1].price2);
  ASSERT_EQ(3u, a.mapKLine.size());
  const auto& bar = a.mapKLine.at(202401051300);
  EXPECT_EQ(20240105, bar.date);
  EXPECT_EQ(780, bar.minutes);
  EXPECT_EQ(123, bar.volume);
  EXPECT_DOUBLE_EQ(10.3, bar.high);
  EXPECT_EQ(1, got[0].msg.reqId);  // code 000001
  EXPECT_EQ("000001", got[0].req.code);
}

TEST_F(MinuteAnswerTest, ZeroCloseEndsTheMinutesAndAFrameWithoutIndexZeroKeepsPreClose) {
  std::vector<WireMinute> recs(3);
  recs[0].index = 5;
  recs[1].index = 6;
  recs[2].index = 7;
  recs[2].close = 0;
  ASSERT_TRUE(DispatchFrame(120, MinuteFrame(100600000, recs)));
  auto got = MinRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(2u, got[0].ans.vecMinute.size());
  EXPECT_EQ(2u, got[0].ans.mapKLine.size());
  // The previous close is taken from the record with index 0; this frame starts at 5, so the field
  // keeps its 0.
  EXPECT_EQ(0.0, got[0].ans.preClose);
  EXPECT_EQ(600000, got[0].msg.reqId);
}

TEST_F(MinuteAnswerTest, PseudoSecurity888004CarriesPairs) {
  BodyBuilder b;
  b.I32(900888004);
  // A pair record is index, presence mark, first security and value, second security and value,
  // then filling up to 44 bytes. Values are in units of 0.0001, so -15000 becomes -1.5. The record
  // after it has mark 0 and yields no pair.
  b.I32(3).U32(1).I32(100600000).I32(-15000).I32(200000002).I32(25000).Zeros(20);
  b.I32(4).U32(0).I32(100600000).I32(1).I32(200000002).I32(1).Zeros(20);
  ASSERT_TRUE(DispatchFrame(120, b.Body()));
  auto got = MinRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(1u, got[0].ans.vecPair.size());
  const auto& p = got[0].ans.vecPair[0];
  EXPECT_EQ(573, p.minute);
  EXPECT_EQ(1, p.market);
  EXPECT_EQ("600000", p.code);
  EXPECT_DOUBLE_EQ(-1.5, p.valueA);
  EXPECT_EQ("000002", p.codeB);
  EXPECT_DOUBLE_EQ(2.5, p.valueB);
  EXPECT_TRUE(got[0].ans.vecMinute.empty());
  // A first record without presence mark: empty lists, still one callback.
  BodyBuilder e;
  e.I32(900888004).I32(0).U32(0).Zeros(36);
  ASSERT_TRUE(DispatchFrame(120, e.Body()));
  got = MinRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_TRUE(got[0].ans.vecPair.empty());
}

TEST_F(MinuteAnswerTest, SnapshotPointsFrom0915SkipZeroCloses) {
  std::vector<WireMinute> recs(3);
  recs[0].index = 0;
  recs[1].index = 5;
  recs[1].close = 0;
  recs[2].index = 10;
  ASSERT_TRUE(DispatchFrame(123, MinuteFrame(200000001, recs)));
  auto got = SnapRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  const auto& pts = got[0].ans.points;
  // Snapshot minutes start at 555 (09:15): index 10 gives 565, which is 09:25, written as 92500.
  // The zero close at index 5 drops only its own record; the one behind it survives.
  ASSERT_EQ(2u, pts.size());
  EXPECT_EQ(555, pts[0].tick.minutes);
  EXPECT_EQ(91500, pts[0].tick.time);
  EXPECT_EQ(92500, pts[1].tick.time);
  EXPECT_EQ(123, pts[0].tick.volume);
  EXPECT_DOUBLE_EQ(10.2, pts[0].tick.price);
  EXPECT_EQ(kNoValueDouble, pts[0].hq.lastPrice);
  EXPECT_EQ(1, got[0].msg.reqId);
}

// Indices outside the trading day, among them values whose minute-of-day sum overflows int:
// each is dropped before any arithmetic, the valid record beside it is kept.
TEST_F(MinuteAnswerTest, IndicesOutsideTheTradingDayAreDropped) {
  struct Case {
    int32_t frame_type;
    int32_t sid;
    int32_t bad_index;
  };
  constexpr int32_t kPair = 900888004;
  constexpr int32_t kStock = 200000001;
  // Valid indices are 0 to 240 for type 120 and 0 to 345 for type 123, so 241 and 346 are the
  // first beyond. INT32_MAX - 554 is the smallest index that overflows once 555 is added, and -570
  // would turn into minute 0.
  const Case kCases[] = {
      {120, kStock, -1},        {120, kStock, 241},        {120, kStock, INT32_MIN},
      {120, kStock, INT32_MAX}, {120, kStock, 0x7fffff00}, {120, kPair, -570},
      {120, kPair, INT32_MAX},  {123, kStock, -1},         {123, kStock, 346},
      {123, kStock, INT32_MIN}, {123, kStock, INT32_MAX},  {123, kStock, INT32_MAX - 554},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.frame_type << " sid " << c.sid << " index " << c.bad_index);
    std::vector<WireMinute> recs(3);
    recs[0].index = 1;
    recs[1].index = c.bad_index;
    // Both reach minute 900: 780 + 120 for type 120, which skips lunch, and 555 + 345 for type
    // 123, which counts straight through.
    recs[2].index = c.frame_type == 120 ? 240 : 345;  // the day's last minute: 15:00
    if (c.sid == kPair) {
      for (WireMinute& r : recs) {
        // The second and third fields of MinuteFrame sit where a pair record has its mark and
        // first security, so the same builder can produce pairs. Without the mark, the valid
        // records would yield no pairs either.
        r.preClose = 1;      // presence mark
        r.open = 200000001;  // security A
      }
    }
    ASSERT_TRUE(DispatchFrame(c.frame_type, MinuteFrame(c.sid, recs)));
    if (c.frame_type == 123) {
      auto got = SnapRec::Get().Take();
      ASSERT_EQ(1u, got.size());
      ASSERT_EQ(2u, got[0].ans.points.size());
      EXPECT_EQ(556, got[0].ans.points[0].tick.minutes);
      EXPECT_EQ(900, got[0].ans.points[1].tick.minutes);
      EXPECT_EQ(150000, got[0].ans.points[1].tick.time);
      continue;
    }
    auto got = MinRec::Get().Take();
    ASSERT_EQ(1u, got.size());
    const auto& a = got[0].ans;
    if (c.sid == kPair) {
      ASSERT_EQ(2u, a.vecPair.size());
      EXPECT_EQ(571, a.vecPair[0].minute);
      EXPECT_EQ(900, a.vecPair[1].minute);
      continue;
    }
    ASSERT_EQ(2u, a.vecMinute.size());
    EXPECT_EQ(571, a.vecMinute[0].minute);
    EXPECT_EQ(900, a.vecMinute[1].minute);
    ASSERT_EQ(2u, a.mapKLine.size());
    EXPECT_EQ(1u, a.mapKLine.count(202401050931));
    EXPECT_EQ(1u, a.mapKLine.count(202401051500));
  }
}

TEST(KLineBarKeyTest, WireSizedMinutesDoNotOverflow) {
  EXPECT_EQ(202401051500, structs::KLineBarKey(20240105, 900));
  // 2^31-1 minutes are 35791394 hours and 7 minutes: computed in 64 bits.
  EXPECT_EQ(int64_t{20240105} * 10000 + int64_t{35791394} * 100 + 7,
            structs::KLineBarKey(20240105, INT32_MAX));
  // Division truncates toward zero in C++, so INT32_MIN minutes split into -35791394 hours and -8
  // minutes, and both parts are subtracted.
  EXPECT_EQ(int64_t{INT32_MAX} * 10000 - int64_t{35791394} * 100 - 8,
            structs::KLineBarKey(INT32_MAX, INT32_MIN));
}

TEST_F(MinuteAnswerTest, ShortOrNullPushesDeliverNothing) {
  DispatchFrame(120, BodyBuilder().Body());
  DispatchFrame(120, BodyBuilder().I32(200000001).Zeros(40).Body());  // 48 bytes: no record
  DispatchFrame(123, BodyBuilder().I32(200000001).Body());
  // No callback at all, unlike the unmarked pair record, which is answered with empty lists.
  EXPECT_EQ(0u, MinRec::Get().Count());
  EXPECT_EQ(0u, SnapRec::Get().Count());
}

TEST_F(MinuteAnswerTest, OneDayHistoryKeepsVolumeUnscaled) {
  WireBar bar;
  bar.time = 1704072600;  // 2024-01-01 01:30:00 UTC
  bar.preClose = 99000;
  bar.open = 100000;
  bar.close = 101000;
  bar.volume = 12345;
  bar.amount = 12345;
  ASSERT_TRUE(DispatchReply(KLineReply(5, 2, 300, 100600000, {bar, bar})));
  auto got = HisRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  // Both identical bars stay, since points are a list and not keyed by time; 01:30 UTC is minute
  // 90.
  ASSERT_EQ(2u, got[0].ans.points.size());
  EXPECT_EQ(90, got[0].ans.points[0].minute);
  EXPECT_EQ(12345, got[0].ans.points[0].volume);
  EXPECT_DOUBLE_EQ(123.45, got[0].ans.points[0].amount);
  EXPECT_DOUBLE_EQ(9.9, got[0].ans.refPrice);
  // The 5 in the query head does not come back: the answer goes out under the security's numeric
  // code.
  EXPECT_EQ(600000, got[0].msg.reqId);
  EXPECT_EQ(100, got[0].msg.ansType);
  ASSERT_TRUE(DispatchReply(KLineReply(5, 2, 300, 200000001, {})));
  got = HisRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_TRUE(got[0].ans.points.empty());
  EXPECT_EQ(0.0, got[0].ans.refPrice);
  EXPECT_EQ(1, got[0].msg.reqId);
}

TEST_F(MinuteAnswerTest, SeveralDayHistoryGroupsByUtcDate) {
  std::vector<WireBar> bars(3);
  bars[0].time = 1704072600;          // 2024-01-01 01:30 UTC
  bars[1].time = 1704072600 + 60;     // same day
  bars[2].time = 1704072600 + 86400;  // 2024-01-02
  for (int i = 0; i < 3; ++i) {
    // The previous close differs per bar to tell which one counts: that of a day's first bar.
    // January 1 takes 9.0 and not 9.1; January 2 takes 9.2.
    bars[i].preClose = 90000 + 1000 * i;
    bars[i].open = 100000 + 1000 * i;
    bars[i].close = 110000;
  }
  ASSERT_TRUE(DispatchReply(KLineReply(5, 3, 300, 100600000, bars)));
  auto got = BatchRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  const auto& a = got[0].ans;
  ASSERT_EQ(2u, a.points.size());
  ASSERT_EQ(2u, a.refPrices.size());
  const auto& day1 = a.points.at(20240101);
  // Two bars plus the opening point, which has minute 0 and the open of the day's first bar. The
  // second day likewise turns one bar into two points.
  ASSERT_EQ(3u, day1.size());
  EXPECT_EQ(0, day1[0].minute);
  EXPECT_DOUBLE_EQ(10.0, day1[0].price);
  EXPECT_EQ(90, day1[1].minute);
  EXPECT_EQ(91, day1[2].minute);
  EXPECT_DOUBLE_EQ(9.0, a.refPrices.at(20240101));
  ASSERT_EQ(2u, a.points.at(20240102).size());
  EXPECT_DOUBLE_EQ(10.2, a.points.at(20240102)[0].price);
  EXPECT_DOUBLE_EQ(9.2, a.refPrices.at(20240102));
  EXPECT_EQ(0, got[0].msg.ansType);
  EXPECT_EQ(600000, got[0].msg.reqId);
  EXPECT_EQ("600000", got[0].req.code);
}

}  // namespace
}  // namespace data_center::test
