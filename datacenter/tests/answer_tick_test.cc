// Tick answers: query paging with its cache (full, short and empty pages, a
// history that starts again), market alerts and the alert table, pushed
// ticks of frame types 130 and 136, volumes and malformed frames.

#include <vector>

#include <gtest/gtest.h>

#include "datacenter/internal/tick_answer.h"
#include "datacenter/tests/frame_builder.h"
#include "platform/sysapi/encoding.h"

namespace data_center::test {
namespace {

using TickRec = Recorder<structs::GetTickData_ans, structs::GetTickData_req>;

constexpr int32_t kSid = 200000001;     // market 0, 000001
constexpr int32_t kAlerts = 900888001;  // market 9, 888001

struct PageQueries {
  struct Query {
    int32_t sid, first, last, req_id;
  };
  std::vector<Query> sent;
  static PageQueries& Get() {
    static PageQueries q;
    return q;
  }
  static bool Send(int32_t sid, int32_t first, int32_t last, int32_t req_id) {
    Get().sent.push_back({sid, first, last, req_id});
    return true;
  }
};

class TickAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TickRec::Register("tickData");
    TickRec::Get().Take();
    answers::ResetTickPageCache();
    answers::SetTickPageSender(&PageQueries::Send);
    PageQueries::Get().sent.clear();
  }
  void TearDown() override {
    answers::SetTickPageSender(nullptr);
    answers::ResetTickPageCache();
  }
  static std::vector<TickRec::Entry> Take() { return TickRec::Get().Take(); }
  static std::string Push130(const std::vector<WireTick>& ticks) {
    BodyBuilder b;
    for (const WireTick& t : ticks)
      AppendTick(&b, t);
    return b.Body();
  }
  static int32_t LastQueryId() { return PageQueries::Get().sent.back().req_id; }
};

TEST_F(TickAnswerTest, FullPageAsksForTheNextAndTheShortPageDeliversTheDay) {
  ASSERT_TRUE(DispatchReply(TickPage(9, 0, Ticks(kSid, 0, 500))));
  EXPECT_EQ(0u, TickRec::Get().Count());
  ASSERT_EQ(1u, PageQueries::Get().sent.size());
  EXPECT_EQ(kSid, PageQueries::Get().sent[0].sid);
  EXPECT_EQ(500, PageQueries::Get().sent[0].first);
  EXPECT_EQ(999, PageQueries::Get().sent[0].last);
  ASSERT_TRUE(DispatchReply(TickPage(LastQueryId(), 500, Ticks(kSid, 500, 20))));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  const auto& a = got[0].ans;
  EXPECT_EQ(2, a.ansType);
  ASSERT_EQ(520u, a.ticks.size());
  EXPECT_EQ(520, a.count);
  for (size_t i = 0; i < a.ticks.size(); ++i)
    ASSERT_EQ(static_cast<int32_t>(i), a.ticks[i].serialNo);
  EXPECT_EQ(0, got[0].msg.code);
  EXPECT_EQ(-1, got[0].msg.reqId);
  EXPECT_EQ(0, got[0].req.market);
  EXPECT_EQ("000001", got[0].req.code);
  EXPECT_EQ(0, got[0].req.source);
  const structs::TickRecord& t = a.ticks[1];
  EXPECT_EQ("000001", t.code);
  EXPECT_DOUBLE_EQ(12.3401, t.price);
  EXPECT_EQ(2, t.volume);  // 200 hundredths
  EXPECT_EQ(93001000, t.time);
  EXPECT_EQ(9 * 60 + 30, t.minutes);
  EXPECT_EQ(0u, answers::TickPageCacheSize());
}

TEST_F(TickAnswerTest, EmptyPageEndsTheHistory) {
  // 1,000 ticks: two full pages and an empty third.
  ASSERT_TRUE(DispatchReply(TickPage(9, 0, Ticks(kSid, 0, 500))));
  ASSERT_TRUE(DispatchReply(TickPage(LastQueryId(), 500, Ticks(kSid, 500, 500))));
  ASSERT_TRUE(DispatchReply(TickPage(LastQueryId(), 1000, {})));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(1000u, got[0].ans.ticks.size());
  EXPECT_EQ(0, got[0].msg.code);
  EXPECT_EQ(0u, answers::TickPageCacheSize());
  // A day without ticks: an empty answer with the no-data code.
  ASSERT_TRUE(DispatchReply(TickPage(10, 0, {})));
  got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_TRUE(got[0].ans.ticks.empty());
  EXPECT_EQ(-10, got[0].msg.code);
  EXPECT_EQ(-1, got[0].req.market);
}

TEST_F(TickAnswerTest, HistoryThatStartsAgainDropsTheAbandonedOne) {
  ASSERT_TRUE(DispatchReply(TickPage(9, 0, Ticks(kSid, 1000, 500))));
  ASSERT_TRUE(DispatchReply(TickPage(11, 0, Ticks(kSid, 0, 10))));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(10u, got[0].ans.ticks.size());
  EXPECT_EQ(9, got[0].ans.ticks.back().serialNo);
}

TEST_F(TickAnswerTest, RepeatedSerialKeepsTheLastAndPageKindTwoBecomesMinusOne) {
  auto ticks = Ticks(kSid, 0, 3);
  ticks[2].serialNo = 1;
  ticks[2].price = 999900;
  ticks[0].kind = 2;
  ASSERT_TRUE(DispatchReply(TickPage(9, 0, ticks)));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(2u, got[0].ans.ticks.size());
  EXPECT_DOUBLE_EQ(99.99, got[0].ans.ticks[1].price);
  EXPECT_EQ(-1, got[0].ans.ticks[0].kind);
  // The same tick pushed keeps its kind.
  ASSERT_TRUE(DispatchFrame(130, Push130({ticks[0]})));
  got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(2, got[0].ans.ticks[0].kind);
  EXPECT_EQ(-1, got[0].req.source);
}

TEST_F(TickAnswerTest, AlertsTakeTheirTableEntry) {
  struct Case {
    int32_t type;
    uint32_t price;
    int64_t volume;
    double want_price;
    int64_t want_volume;
    uint32_t colour;
    const char* name;
  };
  const Case cases[] = {
      {10300, 123400, 5000, 12.34, 5000, 0xFFEA2827u, "主力买入"},
      {11100, 1000, 25000, 10.0, 250, 0xFFEA2827u, "区间放量"},
      {10400, static_cast<uint32_t>(-250), 7, -2.5, 700, 0xFFEA2827u, "加速拉升"},
      {11102, 0, 0, 0, 0, 0xFFFFFF11u, "区间放量"},
      {11800, 0, 0, 0, 0, 0xFFDEDEDEu, "大单压盘"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    WireTick t = Ticks(kAlerts, 1, 1)[0];
    t.kind = c.type;
    t.price = c.price;
    t.volume = c.volume;
    t.alertSecurityId = 100600519;
    ASSERT_TRUE(DispatchFrame(130, Push130({t})));
    auto got = Take();
    ASSERT_EQ(1u, got.size());
    ASSERT_EQ(1u, got[0].ans.ticks.size());
    const structs::TickRecord& r = got[0].ans.ticks[0];
    EXPECT_DOUBLE_EQ(c.want_price, r.price);
    EXPECT_EQ(c.want_volume, r.volume);
    EXPECT_EQ(1, r.market);
    EXPECT_EQ("600519", r.code);
    EXPECT_EQ(c.colour, r.colour);
    EXPECT_EQ(sysapi::Utf8ToGbk(c.name), r.eventName);
    EXPECT_EQ(static_cast<int16_t>(c.type), r.kind);
    EXPECT_EQ(9, got[0].req.market);
    EXPECT_EQ("888001", got[0].req.code);
  }
  EXPECT_EQ(46u, answers::TickAlertCount());
}

// Pushes are decoded into records kept from the push before: nothing of an
// alert (its name, format, colour, security) may stay on a trade that takes
// its place, and runs of alerts of changing securities keep each one's code.
TEST_F(TickAnswerTest, PushesInARowLeaveNothingOfThePushBefore) {
  auto alerts = Ticks(kAlerts, 1, 4);
  const int32_t securities[] = {100600519, 100600519, 200000002, 100600519};
  const char* codes[] = {"600519", "600519", "000002", "600519"};
  const int16_t markets[] = {1, 1, 0, 1};
  for (size_t i = 0; i < alerts.size(); ++i) {
    alerts[i].kind = 10300;
    alerts[i].alertSecurityId = securities[i];
  }
  ASSERT_TRUE(DispatchFrame(130, Push130(alerts)));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(4u, got[0].ans.ticks.size());
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(codes[i], got[0].ans.ticks[i].code);
    EXPECT_EQ(markets[i], got[0].ans.ticks[i].market);
    EXPECT_EQ(sysapi::Utf8ToGbk("主力买入"), got[0].ans.ticks[i].eventName);
    EXPECT_FALSE(got[0].ans.ticks[i].valueFormat.empty());
  }

  ASSERT_TRUE(DispatchFrame(130, Push130(Ticks(kSid, 7, 2))));
  got = Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(2u, got[0].ans.ticks.size());
  for (const structs::TickRecord& r : got[0].ans.ticks) {
    EXPECT_EQ("000001", r.code);
    EXPECT_EQ(0, r.market);
    EXPECT_TRUE(r.eventName.empty());
    EXPECT_TRUE(r.valueFormat.empty());
    EXPECT_EQ(0u, r.colour);
  }
  EXPECT_EQ(7, got[0].ans.ticks[0].serialNo);
  EXPECT_EQ(2, got[0].ans.count);
}

TEST_F(TickAnswerTest, UnknownAlertTypeSkipsOnlyItsRecord) {
  auto ticks = Ticks(kAlerts, 1, 3);
  ticks[0].kind = 10100;
  ticks[1].kind = 55555;
  ticks[2].kind = 13000;
  ASSERT_TRUE(DispatchFrame(130, Push130(ticks)));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(2u, got[0].ans.ticks.size());
  EXPECT_EQ(1, got[0].ans.ticks[0].serialNo);
  EXPECT_EQ(3, got[0].ans.ticks[1].serialNo);
  // On a last page the cached ticks survive too.
  ASSERT_TRUE(DispatchReply(TickPage(9, 0, ticks)));
  got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(2u, got[0].ans.ticks.size());
}

TEST_F(TickAnswerTest, PushOfOnlyUnknownAlertTypesDeliversNothing) {
  auto ticks = Ticks(kAlerts, 1, 2);
  ticks[0].kind = 55555;
  ticks[1].kind = 55556;
  ASSERT_TRUE(DispatchFrame(130, Push130(ticks)));
  EXPECT_TRUE(Take().empty());
}

TEST_F(TickAnswerTest, VolumesOfBothPushKindsAndLargeValues) {
  WireTick t = Ticks(kSid, 1, 1)[0];
  t.volume = 1200;
  ASSERT_TRUE(DispatchFrame(130, Push130({t})));
  EXPECT_EQ(12, Take()[0].ans.ticks[0].volume);
  t.volume = int64_t{1} << 50;  // beyond 32 bits once scaled
  ASSERT_TRUE(DispatchFrame(130, Push130({t})));
  EXPECT_EQ((int64_t{1} << 50) / 100, Take()[0].ans.ticks[0].volume);
  t.volume = 250;  // 2.5 rounds away from zero
  ASSERT_TRUE(DispatchFrame(130, Push130({t})));
  EXPECT_EQ(3, Take()[0].ans.ticks[0].volume);

  BodyBuilder b;
  b.I32(kSid)
      .I32(100600000)
      .I32(93000500)
      .I32(7)
      .I32(8)
      .U32(105000)
      .I64(1200)
      .I64(12345)
      .I16(3)
      .Zeros(10);
  ASSERT_TRUE(DispatchFrame(136, b.Body()));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  const structs::TickRecord& r = got[0].ans.ticks[0];
  EXPECT_EQ(1200, r.volume);
  EXPECT_DOUBLE_EQ(123.45, r.amount);
  EXPECT_EQ("600000", r.code);
  EXPECT_EQ(3, r.kind);
  EXPECT_EQ(7, r.serialNo);
  EXPECT_EQ("000001", got[0].req.code);
  EXPECT_EQ(-1, got[0].req.source);
}

TEST_F(TickAnswerTest, PushCountsWholeRecordsAndMalformedFramesDeliverNothing) {
  ASSERT_TRUE(DispatchFrame(130, Push130(Ticks(kSid, 0, 2))));
  EXPECT_EQ(2u, Take()[0].ans.ticks.size());
  DispatchFrame(130, BodyBuilder().Body());  // only the check word
  DispatchFrame(136, BodyBuilder().Zeros(40).Body());
  DispatchReply(TickPage(9, 0, Ticks(kSid, 0, 501)));    // more than a page
  DispatchReply(TickPage(9, 0, Ticks(kSid, 0, 3), 4));   // count past the body
  DispatchReply(TickPage(9, 0, Ticks(kSid, 0, 3), -5));  // negative count
  answers::DecodeTickPush(nullptr, 96);
  EXPECT_EQ(0u, TickRec::Get().Count());
  EXPECT_TRUE(PageQueries::Get().sent.empty());
}

}  // namespace
}  // namespace data_center::test
