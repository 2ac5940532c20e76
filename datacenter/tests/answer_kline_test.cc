// K-line replies: day-line paging with its summary, continuation rules,
// the abandoned-history and endless-continuation cases, minute bars by the
// UTC calendar, bar filtering and the sub-code 300 variants.

#include <cstdlib>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/internal/kline_answer.h"
#include "datacenter/tests/frame_builder.h"

namespace data_center::test {
namespace {

using KLineRec = Recorder<structs::RegKLine_ans, structs::RegKLine_req>;
using HisMinRec = Recorder<structs::GetHisMinData_ans, structs::GetHisMinData_req>;

constexpr int32_t kSid = 100600000;  // market 1, 600000

// Stands in for the sender of follow-up page requests: it records what would be sent and hands out
// the id under which a test then feeds the next page. The state is one static object, so a test
// starts fresh only because SetUp assigns a new value to it.
struct Continuations {
  std::vector<structs::RegKLine_req> sent;
  // Incremented before use, so the first continuation gets 5001. Afterwards the field holds the
  // last id issued, which the tests use as the awaited id of the next page.
  int32_t next_id = 5000;
  bool fail = false;
  static Continuations& Get() {
    static Continuations c;
    return c;
  }
  static bool Send(structs::RegKLine_req* req, int32_t* id) {
    Continuations& c = Get();
    if (c.fail)
      return false;
    EXPECT_EQ(-1, *id);
    *id = ++c.next_id;
    c.sent.push_back(*req);
    return true;
  }
};

// Knows a single request, id 77. For other ids, those of continuations from 5001 up included, it
// returns false and leaves req untouched, so a later page that shows this request got it from the
// first page of its history.
bool SavedLookup(int32_t req_id,
                 int16_t marker,
                 structs::RegKLine_req* req,
                 std::vector<int32_t>*) {
  EXPECT_EQ(0, marker);
  if (req_id != 77)
    return false;
  req->market = 1;
  req->code = "600000";
  req->eLineType = 0;
  req->iWantNum = 1000;
  req->ePushFlag = structs::E_HQ_PUSH_GET;
  return true;
}

class KLineAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KLineRec::Register("regKLine");
    HisMinRec::Register("hisRtMinute");
    // The recorders outlive a test, so Take is called here for its side effect of emptying them;
    // otherwise answers left by an earlier test would be counted in this one.
    KLineRec::Get().Take();
    HisMinRec::Get().Take();
    answers::ResetKLinePageCache();
    answers::SetKLineContinuationSender(&Continuations::Send);
    answers::SetKLineSavedRequestLookup(&SavedLookup);
    Continuations::Get() = Continuations();
  }
  void TearDown() override {
    answers::SetKLineContinuationSender(nullptr);
    answers::SetKLineSavedRequestLookup(nullptr);
    answers::ResetKLinePageCache();
  }
  static std::vector<KLineRec::Entry> Take() { return KLineRec::Get().Take(); }
};

// The newest page comes first and the history is walked backwards. A page of 1000 bars counts as
// full and triggers a request for older ones; 999 is one short of that and ends the history.
TEST_F(KLineAnswerTest, FullDayPageContinuesAndTheShortPageCarriesTheMergedSummary) {
  const auto older = DayBars(20150101, 999);
  const auto newer = DayBars(AddDays(20150101, 998), 1000);  // overlaps one date
  ASSERT_TRUE(DispatchReply(KLineReply(77, 0, 90, kSid, newer)));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(1000u, got[0].ans.mapKLine.size());
  // Until the history ends, a page carries only its bars: summary, market and code stay blank and
  // flagB is 0. The closing page below has them filled in and flagB 1.
  EXPECT_TRUE(got[0].ans.mapDaySummary.empty());
  EXPECT_EQ(0, got[0].ans.market);
  EXPECT_EQ("", got[0].ans.code);
  EXPECT_EQ(0, got[0].msg.flagB);
  EXPECT_EQ(77, got[0].msg.reqId);
  EXPECT_EQ("600000", got[0].req.code);  // the saved request
  EXPECT_EQ(1000, got[0].req.iWantNum);

  ASSERT_EQ(1u, Continuations::Get().sent.size());
  const structs::RegKLine_req& next = Continuations::Get().sent[0];
  EXPECT_EQ(1, next.market);
  EXPECT_EQ("600000", next.code);
  EXPECT_EQ(0, next.eLineType);
  // The next page is asked for from the oldest date at hand, in the form YYYYMMDDHHMM with the
  // time left at 0000.
  EXPECT_EQ(int64_t{newer[0].time} * 10000, next.lDate);
  EXPECT_EQ(-1000, next.iWantNum);
  EXPECT_EQ(structs::E_HQ_PUSH_REG, next.ePushFlag);
  EXPECT_EQ(1, next.extra);

  ASSERT_TRUE(DispatchReply(KLineReply(Continuations::Get().next_id, 0, 90, kSid, older)));
  got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(1, got[0].msg.flagB);
  EXPECT_EQ(1, got[0].ans.market);
  EXPECT_EQ("600000", got[0].ans.code);
  // 1000 + 999 dates less the shared one make 1998. The bar map is not merged: it holds the 999
  // bars of this page alone.
  EXPECT_EQ(1998u, got[0].ans.mapDaySummary.size());
  EXPECT_EQ(999u, got[0].ans.mapKLine.size());
  // The continuation's page goes out under the id the requester issued,
  // with its saved request.
  EXPECT_EQ(77, got[0].msg.reqId);
  EXPECT_EQ(1, got[0].req.market);
  EXPECT_EQ(1000, got[0].req.iWantNum);
  EXPECT_EQ(1u, Continuations::Get().sent.size());
  EXPECT_EQ(0u, answers::KLinePageCacheSize());
}

// Five pages of one history (4,500 bars): every page, the last one with
// the whole summary, carries the first page's id and saved request.
TEST_F(KLineAnswerTest, EveryPageOfAHistoryCarriesTheFirstPagesId) {
  int32_t first = 20300101;
  int32_t id = 77;
  for (int page = 0; page < 5; ++page) {
    const int n = page < 4 ? 1000 : 500;
    // Stepping back n - 1 days makes a page end on the date the previous one began with. Page 0
    // covers the 1000 days up to 20300101, page 1 the 1000 days up to page 0's first date.
    first = AddDays(first, -(n - 1));
    ASSERT_TRUE(DispatchReply(KLineReply(id, 0, 90, kSid, DayBars(first, n))));
    id = Continuations::Get().next_id;
  }
  const auto got = Take();
  ASSERT_EQ(5u, got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(77, got[i].msg.reqId);
    EXPECT_EQ("600000", got[i].req.code);
    EXPECT_EQ(1000, got[i].req.iWantNum);
    EXPECT_EQ(i == 4 ? 1 : 0, got[i].msg.flagB);
  }
  EXPECT_EQ(4u, Continuations::Get().sent.size());
  EXPECT_EQ(4500u - 4, got[4].ans.mapDaySummary.size());  // four dates overlap
  EXPECT_EQ(0u, answers::KLinePageCacheSize());
}

TEST_F(KLineAnswerTest, EmptyDayPageEndsTheHistoryWithTheEarlierSummary) {
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 90, kSid, DayBars(20150101, 1000))));
  // A page of zero bars ends the history like a short one. The summary gathered so far must go out
  // with it, as no later page will bring it.
  ASSERT_TRUE(DispatchReply(KLineReply(Continuations::Get().next_id, 0, 90, kSid, {})));
  auto got = Take();
  ASSERT_EQ(2u, got.size());
  EXPECT_TRUE(got[1].ans.mapKLine.empty());
  EXPECT_EQ(1, got[1].msg.flagB);
  EXPECT_EQ(1000u, got[1].ans.mapDaySummary.size());
  EXPECT_EQ(0u, answers::KLinePageCacheSize());
}

TEST_F(KLineAnswerTest, AbandonedHistoryIsNotMergedIntoTheNextOne) {
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 90, kSid, DayBars(20150101, 1000))));
  ASSERT_EQ(1u, answers::KLinePageCacheSize());
  // A new request of the same security, not the continuation asked for.
  ASSERT_TRUE(DispatchReply(KLineReply(2, 0, 90, kSid, DayBars(20200101, 10))));
  auto got = Take();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(1, got[1].msg.flagB);
  ASSERT_EQ(10u, got[1].ans.mapDaySummary.size());
  EXPECT_EQ(20200101, got[1].ans.mapDaySummary.begin()->first);
}

// A pushed short update between two pages of a history is delivered on its
// own; the pages gathered so far stay for the awaited continuation.
TEST_F(KLineAnswerTest, ForeignShortReplyMidHistoryKeepsTheGatheredPages) {
  ASSERT_TRUE(DispatchReply(KLineReply(77, 0, 90, kSid, DayBars(20150101, 1000))));
  const int32_t awaited = Continuations::Get().next_id;
  // Id 77 was already answered by the first page, yet this reply must not pass for the next one:
  // only the id kept in awaited marks the continuation.
  ASSERT_TRUE(DispatchReply(KLineReply(77, 0, 90, kSid, DayBars(20240102, 1))));
  ASSERT_EQ(1u, answers::KLinePageCacheSize());
  ASSERT_TRUE(DispatchReply(KLineReply(awaited, 0, 90, kSid, DayBars(20100101, 500))));
  auto got = Take();
  ASSERT_EQ(3u, got.size());
  // The update: its own bar and day, as an answer of its own.
  EXPECT_EQ(1u, got[1].ans.mapKLine.size());
  ASSERT_EQ(1u, got[1].ans.mapDaySummary.size());
  EXPECT_EQ(20240102, got[1].ans.mapDaySummary.begin()->first);
  EXPECT_EQ("600000", got[1].req.code);
  // The end of the history carries both of its pages and not the update.
  EXPECT_EQ(1, got[2].msg.flagB);
  EXPECT_EQ(1500u, got[2].ans.mapDaySummary.size());
  EXPECT_EQ(0u, got[2].ans.mapDaySummary.count(20240102));
  EXPECT_EQ(1u, Continuations::Get().sent.size());
  EXPECT_EQ(0u, answers::KLinePageCacheSize());
}

TEST_F(KLineAnswerTest, WithinOneHistoryTheNewerPageValueOfADateWins) {
  auto first = DayBars(20150101, 1000);
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 90, kSid, first)));
  std::vector<WireBar> last = {first[0]};
  last[0].high = 999999;
  ASSERT_TRUE(DispatchReply(KLineReply(Continuations::Get().next_id, 0, 90, kSid, last)));
  auto got = Take();
  ASSERT_EQ(2u, got.size());
  EXPECT_DOUBLE_EQ(99.9999, got[1].ans.mapDaySummary.at(first[0].time).high);
}

TEST_F(KLineAnswerTest, ContinuationStopsWhenTheDateDoesNotMoveBack) {
  const auto page = DayBars(20150101, 1000);
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 90, kSid, page)));
  // The reply repeats the page, so its oldest date equals the one just asked from. Asking again
  // could fetch the same bars without end; the history closes instead, and merging equal dates
  // leaves 1000 entries.
  ASSERT_TRUE(DispatchReply(KLineReply(Continuations::Get().next_id, 0, 90, kSid, page)));
  auto got = Take();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(1, got[1].msg.flagB);
  EXPECT_EQ(1000u, got[1].ans.mapDaySummary.size());
  EXPECT_EQ(1u, Continuations::Get().sent.size());
  EXPECT_EQ(0u, answers::KLinePageCacheSize());
}

TEST_F(KLineAnswerTest, HistoryEndsAfterThePageCap) {
  int32_t id = 1;
  int32_t first = 20990101;
  for (int page = 0; page < answers::kKLineMaxPages + 5; ++page) {
    // Full pages whose dates move back without overlap leave the page cap as the only thing that
    // can stop this history.
    first = AddDays(first, -1000);
    ASSERT_TRUE(DispatchReply(KLineReply(id, 0, 90, kSid, DayBars(first, 1000))));
    id = Continuations::Get().next_id;
    if (answers::KLinePageCacheSize() == 0)
      break;
  }
  auto got = Take();
  ASSERT_EQ(static_cast<size_t>(answers::kKLineMaxPages), got.size());
  EXPECT_EQ(1, got.back().msg.flagB);
  // One less than the pages: the first was not asked for by a continuation, and the last sends
  // none.
  EXPECT_EQ(static_cast<size_t>(answers::kKLineMaxPages - 1), Continuations::Get().sent.size());
}

TEST_F(KLineAnswerTest, FailedContinuationEndsTheHistoryWithThePageAtHand) {
  Continuations::Get().fail = true;
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 90, kSid, DayBars(20150101, 1000))));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(1, got[0].msg.flagB);
  EXPECT_EQ(1000u, got[0].ans.mapDaySummary.size());
  EXPECT_EQ(0u, answers::KLinePageCacheSize());
}

TEST_F(KLineAnswerTest, WeekLineFullPageDoesNotContinue) {
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 91, kSid, DayBars(20000101, 1000))));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(1000u, got[0].ans.mapKLine.size());
  EXPECT_EQ(0, got[0].ans.market);
  EXPECT_EQ("", got[0].ans.code);
  // A full week-line page is delivered as it is, with flagB 0 and no summary owner filled in,
  // although nothing follows. The 0 therefore announces further pages for day lines only.
  EXPECT_EQ(0, got[0].msg.flagB);
  EXPECT_TRUE(Continuations::Get().sent.empty());
}

TEST_F(KLineAnswerTest, BarsWithoutOpenAreSummarisedButNotKeptAndTheFirstOfAKeyWins) {
  auto bars = DayBars(20240102, 3);
  // The bar without an open drops out of mapKLine but keeps its summary entry. The third bar
  // repeats the first one's date with close 1 and must lose to it. That leaves one bar and two
  // summary dates.
  bars[1].open = 0;
  bars[2].time = bars[0].time;
  bars[2].close = 1;
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 90, kSid, bars)));
  auto got = Take();
  ASSERT_EQ(1u, got.size());
  const auto& k = got[0].ans.mapKLine;
  ASSERT_EQ(1u, k.size());
  EXPECT_DOUBLE_EQ(bars[0].close * 0.0001, k.begin()->second.close);
  EXPECT_EQ(int64_t{20240102} * 10000, k.begin()->first);
  EXPECT_EQ(2u, got[0].ans.mapDaySummary.size());
  EXPECT_TRUE(got[0].ans.mapDaySummary.count(bars[1].time));
}

TEST_F(KLineAnswerTest, MinuteBarsFollowTheUtcCalendarWhateverTheZone) {
  const char* old = std::getenv("TZ");
  // The value is copied because later setenv calls may invalidate the pointer from getenv; old
  // itself is used afterwards only as a null test.
  std::string saved = old ? old : "";
  for (const char* tz : {"Asia/Shanghai", "America/New_York", "UTC"}) {
    SCOPED_TRACE(tz);
    ::setenv("TZ", tz, 1);
    ::tzset();
    WireBar bar = DayBars(20240101, 1)[0];
    bar.time = 1704147200;  // 2024-01-01 22:13:20 UTC
    bar.volume = 12399;     // 123.99 truncates to 123
    bar.amount = 12345;
    ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 301, kSid, {bar})));
    auto got = Take();
    ASSERT_EQ(1u, got.size());
    ASSERT_EQ(1u, got[0].ans.mapKLine.size());
    const auto& [key, b] = *got[0].ans.mapKLine.begin();
    EXPECT_EQ(20240101, b.date);
    // 22 * 60 + 13 = 1333, and the key appends 2213 to the date; the 20 seconds are dropped. Local
    // time in Shanghai would give 06:13 on the next day.
    EXPECT_EQ(1333, b.minutes);
    EXPECT_EQ(202401012213, key);
    EXPECT_EQ(123, b.volume);
    EXPECT_DOUBLE_EQ(123.45, b.amount);
  }
  if (old)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST_F(KLineAnswerTest, SubCode300RoutesByVariant) {
  WireBar bar = DayBars(20240101, 1)[0];
  bar.time = 1704072600;
  ASSERT_TRUE(DispatchReply(KLineReply(1, 2, 300, kSid, {bar})));
  // Checked before the second reply is sent: variant 2 must reach only the hisRtMinute recorder,
  // while variant 0 of the same sub-code then arrives as an ordinary K-line answer.
  EXPECT_EQ(0u, KLineRec::Get().Count());
  EXPECT_EQ(1u, HisMinRec::Get().Take().size());
  ASSERT_TRUE(DispatchReply(KLineReply(1, 0, 300, kSid, {bar})));
  EXPECT_EQ(1u, Take().size());
}

// A reply whose bars do not fit its body is answered as failed under its
// request id (the requester would wait for it otherwise); a broken
// continuation fails the history under the first page's id.
TEST_F(KLineAnswerTest, MalformedRepliesAreDeliveredAsFailed) {
  struct Case {
    const char* name;
    std::string body;
  };
  std::string cut = KLineReply(1, 0, 90, kSid, DayBars(20240101, 2));
  cut.resize(cut.size() - 44);
  const std::vector<Case> cases = {
      {"head only", BodyBuilder().QueryHead(1, 0, 90).Body()},
      {"count past the body", KLineReply(1, 0, 90, kSid, DayBars(20240101, 2), 3)},
      {"a million bars, five in the body",
       KLineReply(1, 0, 90, kSid, DayBars(20240101, 5), 1000000)},
      {"huge count", KLineReply(1, 0, 90, kSid, DayBars(20240101, 2), 0x7FFFFFFF)},
      {"cut bar", cut},
      {"week line", KLineReply(1, 0, 91, kSid, DayBars(20240101, 5), 1000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DispatchReply(c.body);
    const auto got = Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(answers::kKLineReplyMalformed, got[0].msg.code);
    EXPECT_EQ(1, got[0].msg.reqId);
    EXPECT_TRUE(got[0].ans.mapKLine.empty());
  }
  // Without a body no request id can be read, so unlike the cases above there is nobody to answer
  // and nothing is recorded.
  answers::DecodeKLineReply(nullptr, 100, 0, true);
  EXPECT_EQ(0u, KLineRec::Get().Count());
  EXPECT_EQ(0u, answers::KLinePageCacheSize());

  ASSERT_TRUE(DispatchReply(KLineReply(77, 0, 90, kSid, DayBars(20150101, 1000))));
  ASSERT_EQ(1u, answers::KLinePageCacheSize());
  DispatchReply(
      KLineReply(Continuations::Get().next_id, 0, 90, kSid, DayBars(20100101, 5), 1000000));
  const auto got = Take();
  // The page delivered earlier stands. The failure follows as a second answer under 77, not under
  // the continuation's id, and the gathered page is thrown away with it.
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(answers::kKLineReplyMalformed, got[1].msg.code);
  EXPECT_EQ(77, got[1].msg.reqId);
  EXPECT_EQ("600000", got[1].req.code);
  EXPECT_EQ(0u, answers::KLinePageCacheSize());
}

}  // namespace
}  // namespace data_center::test
