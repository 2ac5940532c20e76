// Chip distribution and NMX replies, money flow (pushed and day by day),
// the composite ranking and the quote login reply.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "constants/startup_date.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/tests/frame_builder.h"
#include "datacenter/tests/quote_test_util.h"

namespace data_center::test {
namespace {

using ChipRec = Recorder<structs::GetChip_ans, structs::GetChip_req>;
using NmxRec = Recorder<structs::GetMarketNMX_ans, structs::GetMarketNMX_req>;
using FlowRec = Recorder<structs::GetStockMFlow_ans, structs::GetStockMFlow_req, 0>;
using FlowExRec = Recorder<structs::GetStockMFlow_ans, structs::GetStockMFlow_req, 1>;
using DayRec = Recorder<structs::GetStockMFlowByDay_ans, structs::GetStockMFlowByDay_req, 0>;
using DayExRec = Recorder<structs::GetStockMFlowByDay_ans, structs::GetStockMFlowByDay_req, 1>;
using RankRec = Recorder<structs::GetZhRank_ans, structs::GetZhRank_req>;
using LoginRec = Recorder<structs::GetUserLogin_ans, structs::GetUserLogin_req>;

class MiscAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ChipRec::Register("getChip");
    NmxRec::Register("nmx");
    FlowRec::Register("stockMFlow");
    FlowExRec::Register("stockMFlowEx");
    DayRec::Register("stockMFlowByDay");
    DayExRec::Register("stockMFlowByDayEx");
    RankRec::Register("zhRank");
    LoginRec::Register("userLogin");
    ChipRec::Get().Take();
    NmxRec::Get().Take();
    FlowRec::Get().Take();
    FlowExRec::Get().Take();
    DayRec::Get().Take();
    DayExRec::Get().Take();
    RankRec::Get().Take();
    LoginRec::Get().Take();
  }
};

// --- chips --------------------------------------------------------------

std::string ChipPayload(int32_t count, int items) {
  BodyBuilder p;
  for (int i = 0; i < 32; ++i)
    p.Raw(std::string(1, static_cast<char>(i)));
  p.I32(count);
  for (int i = 0; i < items; ++i)
    p.I64(1000 + i).I32(i);
  return p.payload();
}

std::string ChipReply(const std::string& compressed) {
  return BodyBuilder().QueryHead(-1, 0, 501).Raw(compressed).Body();
}

TEST_F(MiscAnswerTest, ChipReplyInflatesZlibAndGzip) {
  for (bool gzip : {false, true}) {
    SCOPED_TRACE(gzip);
    ASSERT_TRUE(DispatchReply(ChipReply(Compress(ChipPayload(3, 3), gzip))));
    auto got = ChipRec::Get().Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(3, got[0].ans.count);
    ASSERT_EQ(3u, got[0].ans.items.size());
    int64_t v = 0;
    std::memcpy(&v, got[0].ans.items[2].part8, 8);
    EXPECT_EQ(1002, v);
    EXPECT_EQ(17, got[0].ans.head2[1]);
    EXPECT_EQ(-1, got[0].msg.reqId);
  }
  ASSERT_TRUE(DispatchReply(ChipReply(Compress(ChipPayload(0, 0)))));
  auto got = ChipRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_TRUE(got[0].ans.items.empty());
}

TEST_F(MiscAnswerTest, ChipReplyCutAtTheBufferStillCountsWhenItsItemsFit) {
  // Highly compressible tail: the output room (10 x input + 1024) fills.
  std::string payload = ChipPayload(2, 2) + std::string(1 << 20, '\0');
  const std::string z = Compress(payload);
  ASSERT_LT(z.size() * 10 + 1024, payload.size());
  ASSERT_TRUE(DispatchReply(ChipReply(z)));
  EXPECT_EQ(1u, ChipRec::Get().Take().size());
}

TEST_F(MiscAnswerTest, BadChipRepliesDeliverNothing) {
  const std::vector<std::string> bodies = {
      ChipReply(Compress(ChipPayload(4, 3))),           // items past the inflated bytes
      ChipReply(Compress(ChipPayload(0x7FFFFFFF, 1))),  // a count that overflows 32 bits
      ChipReply(Compress(ChipPayload(0, 0).substr(0, 35))),
      ChipReply("not a compressed stream at all"),
      BodyBuilder().QueryHead(-1, 0, 501).payload(),  // 16 bytes: nothing to inflate
  };
  for (const std::string& b : bodies)
    DispatchReply(b);
  EXPECT_EQ(0u, ChipRec::Get().Count());
}

TEST_F(MiscAnswerTest, NmxValueIsTruncatedAndOtherRepliesIgnored) {
  struct Case {
    int32_t sid, count, value;
    bool delivered;
    int32_t want;
  };
  const Case cases[] = {{100000300, 1, 123456789, true, 12345},
                        {100000300, 1, -15000, true, -1},
                        {100000300, 2, 10000, false, 0},
                        {100000001, 1, 10000, false, 0}};
  for (const Case& c : cases) {
    DispatchReply(BodyBuilder().QueryHead(0, 0, 98).I32(c.sid).I32(c.count).I32(c.value).Body());
    auto got = NmxRec::Get().Take();
    ASSERT_EQ(c.delivered ? 1u : 0u, got.size());
    if (c.delivered) {
      EXPECT_EQ(c.want, got[0].ans.value);
    }
  }
  DispatchReply(BodyBuilder().QueryHead(0, 0, 98).I32(100000300).I32(1).payload());
  EXPECT_EQ(0u, NmxRec::Get().Count());
}

// --- money flow ---------------------------------------------------------

std::string FlowRecord(int32_t sid, int32_t date, bool extended) {
  BodyBuilder b;
  b.I32(sid).I32(date).Zeros(64);
  for (int64_t v : {100, 200, 300, 400})
    b.I64(v);
  for (int k = 0; k < 4; ++k)
    b.I64(50);
  if (extended)
    b.I64(111).I64(-222).I64(333);
  else
    b.Zeros(8);
  return b.payload();
}

TEST_F(MiscAnswerTest, PushedMoneyFlowOfBothKinds) {
  const int32_t saved = StartupDate.load();
  StartupDate.store(20240105);
  ASSERT_TRUE(DispatchFrame(132, BodyBuilder().Raw(FlowRecord(100600000, 19990101, false)).Body()));
  ASSERT_TRUE(DispatchFrame(134, BodyBuilder().Raw(FlowRecord(100600000, 19990101, true)).Body()));
  auto plain = FlowRec::Get().Take();
  auto ext = FlowExRec::Get().Take();
  StartupDate.store(saved);
  ASSERT_EQ(1u, plain.size());
  ASSERT_EQ(1u, ext.size());
  const structs::MoneyFlowRecord& r = plain[0].ans;
  EXPECT_EQ(20240105, r.date);  // not the wire date
  EXPECT_EQ(1, r.market);
  EXPECT_STREQ("600000", r.code);
  const double want_amounts[] = {1.0, 0.5, 2.0, 0.5, 3.0, 0.5, 4.0, 0.5};
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ(want_amounts[i], r.amounts[i]);
  const double want_net[] = {0.5, 1.5, 2.5, 3.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(want_net[i], r.net[i]);
    EXPECT_DOUBLE_EQ(want_net[i], ext[0].ans.net[i]);
  }
  EXPECT_DOUBLE_EQ(2.0, r.extra[0]);
  EXPECT_EQ(kNoValueDouble, r.extra[1]);
  EXPECT_EQ(kNoValueDouble, r.extra[2]);
  EXPECT_EQ(kNoValueDouble, r.field5);
  EXPECT_EQ(kNoValueDouble, r.tail[5]);
  EXPECT_DOUBLE_EQ(1.11, ext[0].ans.extra[0]);
  EXPECT_DOUBLE_EQ(-2.22, ext[0].ans.extra[1]);
  EXPECT_DOUBLE_EQ(3.33, ext[0].ans.extra[2]);
  EXPECT_EQ(kNoValueDouble, ext[0].ans.field5);
  EXPECT_EQ(-1, plain[0].msg.reqId);
}

TEST_F(MiscAnswerTest, MoneyFlowBodiesTooShortForTheRecordDeliverNothing) {
  DispatchFrame(132, BodyBuilder().Raw(FlowRecord(100600000, 1, false).substr(0, 100)).payload());
  DispatchFrame(134, BodyBuilder().Raw(FlowRecord(100600000, 1, false)).payload());  // 144 < 160
  DispatchFrame(132, std::string());
  EXPECT_EQ(0u, FlowRec::Get().Count());
  EXPECT_EQ(0u, FlowExRec::Get().Count());
}

TEST_F(MiscAnswerTest, DayByDayMoneyFlow) {
  BodyBuilder b;
  b.QueryHead(42, 0, 99).I32(200000002).I32(2);
  b.Raw(FlowRecord(0, 20240102, false)).Raw(FlowRecord(0, 20240103, false));
  ASSERT_TRUE(DispatchReply(b.Body()));
  auto got = DayRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(2u, got[0].ans.records.size());
  EXPECT_EQ(20240103, got[0].ans.records[1].date);
  EXPECT_STREQ("000002", got[0].ans.records[1].code);
  EXPECT_EQ(0, got[0].ans.records[1].market);
  EXPECT_EQ(42, got[0].msg.reqId);

  BodyBuilder x;
  x.QueryHead(43, 0, 380).I32(200000002).I32(1).Raw(FlowRecord(0, 20240102, true));
  ASSERT_TRUE(DispatchReply(x.Body()));
  auto ex = DayExRec::Get().Take();
  ASSERT_EQ(1u, ex.size());
  EXPECT_DOUBLE_EQ(3.33, ex[0].ans.records[0].extra[2]);

  DispatchReply(BodyBuilder().QueryHead(1, 0, 99).I32(200000002).I32(0).Body());
  DispatchReply(BodyBuilder()
                    .QueryHead(1, 0, 99)
                    .I32(200000002)
                    .I32(3)
                    .Raw(FlowRecord(0, 1, false))
                    .Body());  // count past the body
  DispatchReply(BodyBuilder()
                    .QueryHead(1, 0, 380)
                    .I32(200000002)
                    .I32(1)
                    .Raw(FlowRecord(0, 1, false))
                    .Body());  // plain records under 380
  EXPECT_EQ(0u, DayRec::Get().Count());
  EXPECT_EQ(0u, DayExRec::Get().Count());
}

// --- composite ranking --------------------------------------------------

std::string RankReply(int32_t variant,
                      int32_t range,
                      int32_t field,
                      int32_t m,
                      int32_t len,
                      int items,
                      int32_t value = 12345) {
  BodyBuilder b;
  b.QueryHead(0, variant, 71).I32(range).I32(field).Zeros(12).I32(m).I32(len);
  for (int i = 0; i < items; ++i) {
    BodyBuilder item;
    item.I32(100600000 + i).Zeros(20).U32(105000).Zeros(32).I32(value).Zeros(44).I32(value * 2);
    std::string bytes = item.payload();
    bytes.resize(static_cast<size_t>(len), '\0');
    b.Raw(bytes);
  }
  return b.Body();
}

TEST_F(MiscAnswerTest, RankingItemsByField) {
  ClientLogCapture log;
  ASSERT_TRUE(DispatchReply(RankReply(10003, 131, 2007, 2, 120, 2)));
  auto got = RankRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(2u, got[0].ans.items.size());
  const structs::ZhRankItem& it = got[0].ans.items[1];
  EXPECT_EQ(1, it.kind);
  EXPECT_EQ("600001", it.code);
  EXPECT_DOUBLE_EQ(10.5, it.price);
  EXPECT_NEAR(123.45, it.value, 1e-9);
  EXPECT_EQ(32, got[0].req.rankType);
  EXPECT_EQ(2, got[0].req.count);
  EXPECT_EQ(1, got[0].req.sortType);
  EXPECT_TRUE(log.Contains("[HARBOR_REQUEST_SORT]code:1,type:3"));
  EXPECT_TRUE(log.Contains("[HARBOR_REQUEST_SORT]item len:120,item num:2"));

  ASSERT_TRUE(DispatchReply(RankReply(3, 5, 2016, 1, 112, 1)));
  got = RankRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(4, got[0].ans.items[0].kind);
  EXPECT_NEAR(246.9, got[0].ans.items[0].value, 1e-9);
  EXPECT_EQ(0, got[0].req.rankType);

  ASSERT_TRUE(DispatchReply(RankReply(3, 6, 0, 1, 112, 1)));
  got = RankRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(0, got[0].ans.items[0].kind);
  EXPECT_EQ("", got[0].ans.items[0].code);
  EXPECT_DOUBLE_EQ(10.5, got[0].ans.items[0].price);
  EXPECT_EQ(0, got[0].req.sortType);

  ASSERT_TRUE(DispatchReply(RankReply(3, 13, 2007, -4, 112, 0)));
  got = RankRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_TRUE(got[0].ans.items.empty());
  EXPECT_EQ(30, got[0].req.rankType);
}

TEST_F(MiscAnswerTest, RankingRepliesThatDeliverNothing) {
  struct Case {
    const char* name;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"type 9", RankReply(10009, 5, 2007, 1, 112, 1)},
      {"negative type", RankReply(-1, 5, 2007, 1, 112, 1)},
      {"unknown range", RankReply(3, 7, 2007, 1, 112, 1)},
      {"items overlap", RankReply(3, 5, 2007, 2, 60, 2)},
      {"items past the body", RankReply(3, 5, 2007, 3, 112, 2)},
      {"huge count", RankReply(3, 5, 2007, 0x7FFFFFFF, 112, 1)},
      {"huge length", RankReply(3, 5, 2007, 2, 0x7FFFFFFF, 0)},
      {"short head", BodyBuilder().QueryHead(0, 3, 71).I32(5).payload()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DispatchReply(c.body);
    EXPECT_EQ(0u, RankRec::Get().Count());
  }
}

// --- login --------------------------------------------------------------

TEST_F(MiscAnswerTest, LoginStatusGivesTheResult) {
  ClientLogCapture log;
  struct Case {
    int32_t status, result;
  };
  // The reply's head names the login it answers: the account login (1) or
  // a level-2 verification (its own id).
  for (const Case c : {Case{200, 0}, Case{0, 1}, Case{201, 1}, Case{403, 1}, Case{200, 0}}) {
    ASSERT_TRUE(DispatchFrame(10001, BodyBuilder().I32(1).I32(0).I32(0).I32(c.status).Body()));
    auto got = LoginRec::Get().Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(c.result, got[0].ans.result);
    EXPECT_EQ(1, got[0].msg.reqId);
    EXPECT_EQ(100, got[0].msg.ansType);
    EXPECT_EQ(0, got[0].msg.code);
  }
  ASSERT_TRUE(DispatchFrame(10001, BodyBuilder().I32(57).I32(0).I32(0).I32(200).Body()));
  EXPECT_EQ(57, LoginRec::Get().Take().at(0).msg.reqId);
  DispatchFrame(10001, BodyBuilder().I32(1).I32(0).I32(200).payload());  // 12 bytes
  DispatchFrame(10001, std::string());
  EXPECT_EQ(0u, LoginRec::Get().Count());
  // A refused login is logged with its status.
  for (const char* status : {"status:0", "status:201", "status:403"})
    EXPECT_EQ(1u, log.Count(std::string("login refused, ") + status)) << status;
  EXPECT_EQ(0u, log.Count("status:200"));
}

// --- registration -------------------------------------------------------

TEST(AnswerRegistryTest, EveryAnswerKindHasItsHandler) {
  for (int32_t type : {120, 123, 130, 132, 134, 136, 165, 10001}) {
    SCOPED_TRACE(type);
    EXPECT_NE(nullptr, net::FindFrameHandler(type));
  }
  for (int32_t sub :
       {61, 71, 76, 77, 90, 91, 92, 93, 94, 98, 99, 300, 301, 302, 303, 304, 380, 501}) {
    SCOPED_TRACE(sub);
    EXPECT_NE(nullptr, net::FindQueryReplyHandler(sub));
  }
  // Frame type 165 is accepted and ignored.
  const std::string body = BodyBuilder().Zeros(64).Body();
  EXPECT_TRUE(DispatchFrame(165, body));
}

}  // namespace
}  // namespace data_center::test
