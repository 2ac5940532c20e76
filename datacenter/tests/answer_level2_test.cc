// Level-2 answers: pages of trades to the request that asked, pushed trades
// and order queues to every registrant of the security under its own id,
// malformed bodies dropped with one log line; and the tick query of a part
// of the day, and two tick histories of one security paging at once.

#include <vector>

#include <gtest/gtest.h>

#include "datacenter/internal/level2_answer.h"
#include "datacenter/internal/request_stores.h"
#include "datacenter/internal/tick_answer.h"
#include "datacenter/tests/frame_builder.h"
#include "datacenter/tests/quote_test_util.h"

namespace data_center::test {
namespace {

using TransRec = Recorder<structs::RegTransData_ans, structs::RegTransData_req>;
using QueueRec = Recorder<structs::RegOrderQueue_ans, structs::RegOrderQueue_req>;
using TickRec = Recorder<structs::GetTickData_ans, structs::GetTickData_req>;
using datacenter::requst::HQ_RegOrderQueue;
using datacenter::requst::HQ_RegTransData;

constexpr int32_t kSid = 100600000;  // market 1, 600000

struct Trade {
  int32_t time, side;
  uint32_t price;
  int64_t serial, volume, buy, sell;
};

// The body starts with security, day total and record count at offsets 0, 4 and 8, followed by 48
// bytes per trade. The total is independent of the records sent, and tests that need a false count
// overwrite the field at offset 8.
void AppendTrades(BodyBuilder* b, int32_t sid, int32_t total, const std::vector<Trade>& trades) {
  b->I32(sid).I32(total).I32(static_cast<int32_t>(trades.size()));
  for (const Trade& t : trades) {
    b->I32(t.time).I32(t.side).U32(t.price).I32(0);
    b->I64(t.serial).I64(t.volume).I64(t.buy).I64(t.sell);
  }
}

// Values are derived from the index, so a mixed-up field shows. For i = 1401: time 94401, side 2,
// price 106401 (10.6401), volume 140134, buy 2000 + 700 = 2700, sell 3000 + 467 = 3467.
std::vector<Trade> Trades(int first, int n) {
  std::vector<Trade> out;
  for (int i = first; i < first + n; ++i)
    out.push_back({93000 + i, 1 + i % 2, 105000u + static_cast<uint32_t>(i), i, 100 * i + 34,
                   2000 + i / 2, 3000 + i / 3});
  return out;
}

std::string TransPage(int32_t req_id, int32_t total, const std::vector<Trade>& trades) {
  BodyBuilder b;
  b.QueryHead(req_id, 0, net::kTransQuerySubCode);
  AppendTrades(&b, kSid, total, trades);
  return b.Body();
}

// Unlike a page, a push has no query head and so no request id; it can only be routed by the
// security in its body.
std::string TransPush(int32_t total, const std::vector<Trade>& trades) {
  BodyBuilder b;
  AppendTrades(&b, kSid, total, trades);
  return b.Body();
}

structs::RegTransData_req TransReq(int32_t flag, int32_t position, int32_t count, int32_t start) {
  structs::RegTransData_req r;
  r.market = 1;
  r.code = "600000";
  r.startIndex = position;
  r.wantNum = count;
  r.ePushFlag = flag;
  r.date = start;
  return r;
}

class Level2AnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TransRec::Register("transData");
    QueueRec::Register("orderQueue");
    TransRec::Get().Take();
    QueueRec::Get().Take();
    // The request stores are singletons; without clearing, a registration from another test could
    // receive this test's pushes as well.
    HQ_RegTransData::GetInstance()->Clear();
    HQ_RegOrderQueue::GetInstance()->Clear();
  }
  void TearDown() override {
    HQ_RegTransData::GetInstance()->Clear();
    HQ_RegOrderQueue::GetInstance()->Clear();
  }
  // A reply finds its requester through the store, so booking has to come before the dispatch.
  static void Book(int32_t id, const structs::RegTransData_req& r) {
    structs::RegTransData_req sent;
    bool no_message = false;
    ASSERT_TRUE(HQ_RegTransData::GetInstance()->ManagerReq(id, r, &sent, &no_message));
  }
  ClientLogCapture log_;
};

TEST_F(Level2AnswerTest, APageGoesToItsRequestAndAPushToEveryRegistrant) {
  Book(7, TransReq(structs::E_HQ_PUSH_REG, -1, 100, 0));
  Book(8, TransReq(structs::E_HQ_PUSH_REG, -1, 100, 0));  // shares the key
  Book(9, TransReq(structs::E_HQ_PUSH_GET, 0, 1000, 600));

  ASSERT_TRUE(DispatchReply(TransPage(7, 1500, Trades(1400, 100))));
  auto got = TransRec::Get().Take();
  // Id 8 has the same key as 7, yet the page goes to 7 alone, since a page names the request it
  // answers.
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(7, got[0].msg.reqId);
  EXPECT_EQ(0, got[0].msg.ansType);
  EXPECT_EQ(1500, got[0].ans.total);
  ASSERT_EQ(100u, got[0].ans.records.size());
  const structs::TransRecord& t = got[0].ans.records[1];
  EXPECT_EQ(94401, t.time);
  EXPECT_EQ(1401, t.serialNo);
  EXPECT_EQ(2, t.side);
  EXPECT_DOUBLE_EQ(10.6401, t.price);
  EXPECT_EQ(140134, t.volume);
  EXPECT_EQ(2700, t.buyOrderNo);
  EXPECT_EQ(3467, t.sellOrderNo);
  EXPECT_EQ(-1, got[0].req.startIndex);

  // The one-time page is answered once.
  ASSERT_TRUE(DispatchReply(TransPage(9, 600, Trades(0, 600))));
  // The second copy of the same page finds no request: a one-time request is finished with its
  // first answer, so two replies produce one answer.
  ASSERT_TRUE(DispatchReply(TransPage(9, 600, Trades(0, 600))));
  got = TransRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(600, got[0].req.date);

  // A push: both registrants, each under its own id, marked as a push.
  ASSERT_TRUE(DispatchFrame(answers::kTransFrameType, TransPush(1503, Trades(1500, 3))));
  got = TransRec::Get().Take();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(7, got[0].msg.reqId);
  EXPECT_EQ(8, got[1].msg.reqId);
  for (const auto& e : got) {
    // 100 in ansType is what separates a push from a requested page, which has 0.
    EXPECT_EQ(100, e.msg.ansType);
    EXPECT_EQ(1503, e.ans.total);
    EXPECT_EQ(3u, e.ans.records.size());
  }
  // Once the last registrant left, pushes reach nobody.
  structs::RegTransData_req sent;
  bool no_message = false;
  // Ids 7 and 8 share one key, so both have to cancel before the security is left without a
  // registrant.
  for (int32_t id : {7, 8}) {
    HQ_RegTransData::GetInstance()->ManagerReq(id, TransReq(structs::E_HQ_PUSH_CANCEL, -1, 100, 0),
                                               &sent, &no_message);
  }
  ASSERT_TRUE(DispatchFrame(answers::kTransFrameType, TransPush(1504, Trades(1503, 1))));
  EXPECT_EQ(0u, TransRec::Get().Count());
}

TEST_F(Level2AnswerTest, MalformedTradeBodiesAreDroppedWithOneLine) {
  Book(7, TransReq(structs::E_HQ_PUSH_REG, -1, 100, 0));
  struct Case {
    const char* what;
    std::string body;
  };
  BodyBuilder beyond;  // claims 3 records, holds 2
  AppendTrades(&beyond, kSid, 10, Trades(0, 2));
  // Offset 8 is the record count, behind security and total. Patching it after the build leaves
  // the two real records in place under a false count.
  beyond.PatchI32(8, 3);
  BodyBuilder negative;
  AppendTrades(&negative, kSid, 10, {});
  negative.PatchI32(8, -1);
  BodyBuilder huge;
  AppendTrades(&huge, kSid, 10, Trades(0, 1));
  // At 48 bytes a record, this count times the record size does not fit 32 bits, so a size check
  // made in that width could wrap and let the body through.
  huge.PatchI32(8, INT32_MAX);
  const Case cases[] = {{"short head", std::string("\x01\x02\x03", 3)},
                        {"count beyond the frame", beyond.payload()},
                        {"negative count", negative.payload()},
                        {"count overflowing", huge.payload()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log keeps growing over the cases, so the check is for one more line than before and not
    // for an absolute number. DispatchFrame still returns true: a dropped body counts as handled.
    const size_t before = log_.Count("[datacenter::processor::TransData]");
    ASSERT_TRUE(DispatchFrame(answers::kTransFrameType, c.body));
    EXPECT_EQ(0u, TransRec::Get().Count());
    EXPECT_EQ(before + 1, log_.Count("[datacenter::processor::TransData]"));
  }
}

TEST_F(Level2AnswerTest, OrderQueuesReachEveryRegistrantAndBadOnesNobody) {
  structs::RegOrderQueue_req reg{1, "600000", structs::E_HQ_PUSH_REG};
  structs::RegOrderQueue_req sent;
  bool no_message = false;
  ASSERT_TRUE(HQ_RegOrderQueue::GetInstance()->ManagerReq(3, reg, &sent, &no_message));
  ASSERT_TRUE(HQ_RegOrderQueue::GetInstance()->ManagerReq(4, reg, &sent, &no_message));
  BodyBuilder b;
  b.I32(kSid).I32(2);
  // A level is price, side, volume, order count and the number of queued orders listed, followed
  // by volume and mark for each of those. The first level states 7 orders but lists 3, and the two
  // numbers are kept apart below.
  b.U32(105000).I32(1).I64(1500).I64(7).I32(3);
  b.I64(100).I32(1).I64(200).I32(16).I64(300).I32(2);
  b.U32(105100).I32(2).I64(40).I64(1).I32(1);
  b.I64(40).I32(4);
  ASSERT_TRUE(DispatchFrame(answers::kOrderQueueFrameType, b.Body()));
  auto got = QueueRec::Get().Take();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(3, got[0].msg.reqId);
  EXPECT_EQ(4, got[1].msg.reqId);
  EXPECT_EQ(100, got[1].msg.ansType);
  const auto& levels = got[0].ans.levels;
  ASSERT_EQ(2u, levels.size());
  EXPECT_DOUBLE_EQ(10.5, levels[0].price);
  EXPECT_EQ(1, levels[0].side);
  EXPECT_EQ(1500, levels[0].volume);
  EXPECT_EQ(7, levels[0].orderCount);
  ASSERT_EQ(3u, levels[0].orders.size());
  EXPECT_EQ(200, levels[0].orders[1].volume);
  EXPECT_EQ(16, levels[0].orders[1].mark);
  EXPECT_EQ(2, levels[1].side);
  ASSERT_EQ(1u, levels[1].orders.size());
  EXPECT_EQ(4, levels[1].orders[0].mark);

  // Queued orders beyond the frame, levels beyond the frame.
  BodyBuilder cut;
  cut.I32(kSid).I32(1).U32(105000).I32(1).I64(1).I64(1).I32(5).I64(1).I32(1);
  BodyBuilder levels_cut;
  // Three levels are announced and one is present. That one is intact, and still nothing is
  // delivered: a frame is dropped whole, not cut to its readable part.
  levels_cut.I32(kSid).I32(3).U32(105000).I32(1).I64(1).I64(1).I32(0);
  for (const BodyBuilder* bad : {&cut, &levels_cut}) {
    const size_t before = log_.Count("[datacenter::processor::OrderQueue]");
    ASSERT_TRUE(DispatchFrame(answers::kOrderQueueFrameType, bad->payload()));
    EXPECT_EQ(0u, QueueRec::Get().Count());
    EXPECT_EQ(before + 1, log_.Count("[datacenter::processor::OrderQueue]"));
  }
}

struct NoSend {
  // Returning true tells the caller that the next page was requested, and last keeps the id its
  // reply must carry.
  static bool Send(int32_t, int32_t, int32_t, int32_t req_id) {
    last = req_id;
    return true;
  }
  static int32_t last;
};
int32_t NoSend::last = 0;

class TickSliceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TickRec::Register("tickData");
    TickRec::Get().Take();
    answers::ResetTickPageCache();
    answers::SetTickPageSender(&NoSend::Send);
  }
  void TearDown() override {
    answers::SetTickPageSender(nullptr);
    answers::ResetTickPageCache();
  }
};

TEST_F(TickSliceTest, APartOfTheDayComesUnderItsIdWithTheDaysTotal) {
  // start counts back from the newest tick. Of the serials 0 to 149, skipping 40 and taking 100
  // gives 10 to 109; skipping 140 leaves only 0 to 9; skipping 150 leaves none.
  struct Case {
    const char* what;
    int32_t start, count;
    int first_serial, n;
  } cases[] = {{"the newest 40", 0, 40, 110, 40},
               {"100 before the newest 40", 40, 100, 10, 100},
               {"fewer than asked", 140, 100, 0, 10},
               {"past the first", 150, 100, 0, 0}};
  int32_t id = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The page built below has no start or count of its own, so the slice is noted under the id
    // first. A fresh id per case keeps the cases apart.
    answers::NoteTickSlice(++id, {1, "600000", c.start, c.count});
    ASSERT_TRUE(DispatchReply(TickPage(id, 0, Ticks(kSid, 0, 150))));
    auto got = TickRec::Get().Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(id, got[0].msg.reqId);
    // A slice past the first tick is empty but still has code 0, with the day's 150 in count; the
    // no-data code is kept for a day without ticks.
    EXPECT_EQ(0, got[0].msg.code);
    EXPECT_EQ(150, got[0].ans.count);
    EXPECT_EQ(c.start, got[0].req.start);
    EXPECT_EQ(c.count, got[0].req.count);
    EXPECT_EQ("600000", got[0].req.code);
    ASSERT_EQ(static_cast<size_t>(c.n), got[0].ans.ticks.size());
    if (c.n > 0) {
      EXPECT_EQ(c.first_serial, got[0].ans.ticks.front().serialNo);
    }
  }
  // An empty day: the no-data code, still under the id and for the security.
  answers::NoteTickSlice(++id, {1, "600000", 0, 40});
  ASSERT_TRUE(DispatchReply(TickPage(id, 0, {})));
  auto got = TickRec::Get().Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(id, got[0].msg.reqId);
  EXPECT_EQ(answers::kNoTickData, got[0].msg.code);
  EXPECT_EQ(1, got[0].req.market);
}

// Two requesters of one security used to share one history keyed by the
// security: the second start dropped the first's pages, and the first's
// later pages then made a history of their own that delivered part of the
// day as the whole day.
TEST_F(TickSliceTest, TwoHistoriesOfOneSecurityEachDeliverTheWholeDay) {
  ASSERT_TRUE(DispatchReply(TickPage(21, 0, Ticks(kSid, 0, 500))));
  // Read at once, because the next first page overwrites last. The two ids are what tells the
  // histories apart, as both ask for the same security.
  const int32_t next_a = NoSend::last;
  ASSERT_TRUE(DispatchReply(TickPage(22, 0, Ticks(kSid, 0, 500))));
  const int32_t next_b = NoSend::last;
  ASSERT_TRUE(DispatchReply(TickPage(next_a, 500, Ticks(kSid, 500, 20))));
  ASSERT_TRUE(DispatchReply(TickPage(next_b, 500, Ticks(kSid, 500, 20))));
  auto got = TickRec::Get().Take();
  ASSERT_EQ(2u, got.size());
  // Both histories were open at once, with both first pages in before either second page, and each
  // still adds up to 500 + 20 = 520.
  EXPECT_EQ(520u, got[0].ans.ticks.size());
  EXPECT_EQ(520u, got[1].ans.ticks.size());
  EXPECT_EQ(0u, answers::TickPageCacheSize());
  // A continuation nobody waits for is dropped, not delivered as a day.
  ASSERT_TRUE(DispatchReply(TickPage(9999, 500, Ticks(kSid, 500, 20))));
  EXPECT_EQ(0u, TickRec::Get().Count());
}

}  // namespace
}  // namespace data_center::test
