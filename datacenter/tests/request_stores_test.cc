// The request stores: keys, shared registrations, cancellations, answer
// lookups, the kept booking of a cancellation without a message, and use
// from two threads at once.

#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/internal/request_stores.h"
#include "datacenter/tests/quote_test_util.h"

namespace datacenter::requst {
namespace {

static_assert(!std::is_copy_constructible_v<RegKLineRequst>);

using data_center::structs::E_HQ_PUSH_CANCEL;
using data_center::structs::E_HQ_PUSH_GET;
using data_center::structs::E_HQ_PUSH_REG;
using data_center::structs::RegKLine_req;
using data_center::structs::RegOrderQueue_req;
using data_center::structs::RegTransData_req;

RegKLine_req KLine(int32_t flag,
                   int16_t market = 1,
                   const char* code = "600000",
                   int32_t line = 0) {
  RegKLine_req r;
  r.market = market;
  r.code = code;
  r.eLineType = line;
  r.iWantNum = 100;
  r.ePushFlag = flag;
  return r;
}

class RequestStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearAllStores(); }
  void TearDown() override { ClearAllStores(); }

  // ManagerReq with the outcome: ok, the push flag to send, no message.
  struct Outcome {
    bool ok;
    int32_t flag;
    bool no_message;
  };
  Outcome Book(int32_t id, const RegKLine_req& r, bool can_cancel = true) {
    RegKLine_req to_send;
    bool no_message = false;
    const bool ok = store_->ManagerReq(id, r, &to_send, &no_message, can_cancel);
    return {ok, to_send.ePushFlag, no_message};
  }

  RegKLineRequst* store_ = RegKLineRequst::GetInstance();
  data_center::test::ClientLogCapture log_;
  const std::string key_ = RegKLineRequst::KeyOf(KLine(E_HQ_PUSH_REG));
};

TEST_F(RequestStoreTest, KeysFollowTheFormatOfEachKind) {
  EXPECT_EQ(" 1_600000_0", RegKLineRequst::KeyOf(KLine(0, 1, "600000", 0)));
  EXPECT_EQ("10_000001_7", RegKLineRequst::KeyOf(KLine(0, 10, "000001", 7)));
  RegTransData_req t;
  t.market = 0;
  t.code = "000002";
  t.startIndex = 5;
  t.wantNum = 50;
  t.option = 9;  // not part of the key
  t.ePushFlag = 1;
  t.date = 20240102;
  EXPECT_EQ(" 0_000002_5_50_20240102", HQ_RegTransData::KeyOf(t));
  RegOrderQueue_req q;
  q.market = 1;
  q.code = "600519";
  EXPECT_EQ(" 1_600519", HQ_RegOrderQueue::KeyOf(q));
  // An over-long code is cut at the key buffer, never written past it.
  EXPECT_EQ(259u, HQ_RegOrderQueue::KeyOf({1, std::string(400, 'x'), 0}).size());
}

TEST_F(RequestStoreTest, SecondRegistrationOfAKeyIsSentAsAOneTimeQuery) {
  Outcome first = Book(1, KLine(E_HQ_PUSH_REG));
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(E_HQ_PUSH_REG, first.flag);
  EXPECT_FALSE(first.no_message);
  EXPECT_TRUE(
      log_.Contains("[datacenter::requst::RegKLineRequst]ManagerReq->Reg,reqid:1,reqStr: "
                    "1_600000_0,count:1,--Reg"));
  Outcome second = Book(2, KLine(E_HQ_PUSH_REG));
  EXPECT_EQ(E_HQ_PUSH_GET, second.flag);
  EXPECT_FALSE(second.no_message);
  EXPECT_EQ(2u, store_->RegCount(key_));
  EXPECT_EQ(1, store_->FirstReqId(key_));
  // The same id again: the count does not grow, still a one-time query.
  Outcome again = Book(2, KLine(E_HQ_PUSH_REG));
  EXPECT_EQ(E_HQ_PUSH_GET, again.flag);
  EXPECT_EQ(2u, store_->RegCount(key_));
}

TEST_F(RequestStoreTest, CancellationsOfTwoRegistrants) {
  struct Case {
    const char* label;
    int32_t first_cancel;
    bool first_saved_after;   // saved request of id 1 after the first cancel
    bool second_saved_after;  // of id 2
  };
  const Case kCases[] = {
      {"the second cancels first", 2, true, false},
      {"the first cancels first", 1, true, true},  // the first registrant's request stays
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ClearAllStores();
    Book(1, KLine(E_HQ_PUSH_REG));
    Book(2, KLine(E_HQ_PUSH_REG));
    Outcome cancel = Book(c.first_cancel, KLine(E_HQ_PUSH_CANCEL));
    EXPECT_TRUE(cancel.ok);
    EXPECT_TRUE(cancel.no_message);
    EXPECT_EQ(1u, store_->RegCount(key_));
    EXPECT_EQ(c.first_saved_after, store_->HasSaved(1));
    EXPECT_EQ(c.second_saved_after, store_->HasSaved(2));
    // The last registrant's cancellation is sent and forgets everything.
    Outcome last = Book(3 - c.first_cancel, KLine(E_HQ_PUSH_CANCEL));
    EXPECT_FALSE(last.no_message);
    EXPECT_EQ(E_HQ_PUSH_CANCEL, last.flag);
    EXPECT_EQ(0u, store_->KeyCount());
    EXPECT_EQ(0u, store_->SavedCount());
    EXPECT_EQ(-1, store_->FirstReqId(key_));
  }
}

TEST_F(RequestStoreTest, CancelOfAnUnknownKeyIsStillSent) {
  Outcome r = Book(9, KLine(E_HQ_PUSH_CANCEL));
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.no_message);
  EXPECT_TRUE(
      log_.Contains("ManagerReq->Reg,reqid:9,reqStr: 1_600000_0, --cancel fail, no reqinfo"));
}

TEST_F(RequestStoreTest, InvalidPushFlagIsRefused) {
  Outcome r = Book(4, KLine(7));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(0u, store_->SavedCount());
  EXPECT_TRUE(
      log_.Contains("[datacenter::requst::RegKLineRequst] ePushFlag error,reqid:4,reqStr: "
                    "1_600000_0,push_flag:7"));
}

// The K-line builder has no cancellation message: cancelling the last
// registrant used to erase the booking although the server kept the
// registration. Now the booking stays and the caller's send fails.
TEST_F(RequestStoreTest, CancelWithoutAMessageKeepsTheLastBooking) {
  Book(1, KLine(E_HQ_PUSH_REG));
  Book(2, KLine(E_HQ_PUSH_REG));
  // Not the last: counted down, no message needed.
  EXPECT_TRUE(Book(2, KLine(E_HQ_PUSH_CANCEL), /*can_cancel=*/false).no_message);
  EXPECT_EQ(1u, store_->RegCount(key_));
  // The last: nothing changes, a message would be needed.
  Outcome last = Book(1, KLine(E_HQ_PUSH_CANCEL), /*can_cancel=*/false);
  EXPECT_TRUE(last.ok);
  EXPECT_FALSE(last.no_message);
  EXPECT_EQ(1u, store_->RegCount(key_));
  EXPECT_EQ(1, store_->FirstReqId(key_));
  EXPECT_TRUE(store_->HasSaved(1));
}

TEST_F(RequestStoreTest, AnswersFindTheirRequests) {
  Book(1, KLine(E_HQ_PUSH_REG));
  Book(2, KLine(E_HQ_PUSH_REG));
  Book(3, KLine(E_HQ_PUSH_GET, 0, "000001"));
  Book(1, KLine(E_HQ_PUSH_CANCEL));  // the first leaves, the second keeps the key

  RegKLine_req saved;
  // The first registrant's request is still saved but no longer counted.
  EXPECT_FALSE(store_->GetReqInfo(1, 0, &saved));
  EXPECT_EQ("600000", saved.code);
  EXPECT_TRUE(log_.Contains("GetReqInfo->PUSH,REG,NO COUNT1,reqid:1,reqStr: 1_600000_0,"));
  // A pushed update finds it through the key.
  EXPECT_TRUE(store_->GetReqInfo(1, 100, &saved));
  EXPECT_TRUE(store_->GetReqInfo(2, 0, &saved));
  // A one-time query is answered once.
  EXPECT_TRUE(store_->GetReqInfo(3, 0, &saved));
  EXPECT_EQ("000001", saved.code);
  RegKLine_req untouched = KLine(0, 5, "keep");
  EXPECT_FALSE(store_->GetReqInfo(3, 0, &untouched));
  EXPECT_EQ("keep", untouched.code);
  EXPECT_TRUE(
      log_.Contains("[datacenter::requst::RegKLineRequst]GetReqInfo->PUSH, NO SAVE,reqid:3"));
  // After the key is gone, the remaining saved request has no count.
  ClearAllStores();
  EXPECT_FALSE(store_->GetReqInfo(2, 100, &saved));
}

TEST_F(RequestStoreTest, TheKindsHaveSeparateStores) {
  RegTransData_req t;
  t.market = 1;
  t.code = "600000";
  t.ePushFlag = E_HQ_PUSH_REG;
  RegTransData_req t_send;
  bool no_message = false;
  EXPECT_TRUE(HQ_RegTransData::GetInstance()->ManagerReq(1, t, &t_send, &no_message));
  RegOrderQueue_req q{1, "600000", E_HQ_PUSH_REG};
  RegOrderQueue_req q_send;
  EXPECT_TRUE(HQ_RegOrderQueue::GetInstance()->ManagerReq(1, q, &q_send, &no_message));
  EXPECT_TRUE(
      log_.Contains("[datacenter::requst::HQ_RegTransData]ManagerReq->Reg,reqid:1,reqStr: "
                    "1_600000_0_0_0,count:1,--Reg"));
  EXPECT_TRUE(
      log_.Contains("[datacenter::requst::HQ_RegOrderQueue]ManagerReq->Reg,reqid:1,reqStr: "
                    "1_600000,count:1,--Reg"));
  EXPECT_EQ(0u, store_->SavedCount());
  ClearAllStores();
  EXPECT_EQ(0u, HQ_RegTransData::GetInstance()->SavedCount());
  EXPECT_EQ(0u, HQ_RegOrderQueue::GetInstance()->SavedCount());
}

// The request thread books and cancels while data_worker_thread looks
// answers up: every booking ends cancelled and the maps stay consistent.
// (Without the store's lock this is a data race that ThreadSanitizer shows
// and the maps may be corrupted.)
TEST_F(RequestStoreTest, BookingAndLookupsFromTwoThreads) {
  constexpr int kRounds = 2000;
  std::thread booker([&] {
    for (int i = 0; i < kRounds; ++i) {
      const int32_t id = 1000 + i;
      const std::string code = std::to_string(600000 + i % 8);
      RegKLine_req to_send;
      bool no_message = false;
      store_->ManagerReq(id, KLine(E_HQ_PUSH_REG, 1, code.c_str()), &to_send, &no_message);
      no_message = false;
      store_->ManagerReq(id, KLine(E_HQ_PUSH_CANCEL, 1, code.c_str()), &to_send, &no_message);
    }
  });
  std::thread answers([&] {
    RegKLine_req saved;
    for (int i = 0; i < kRounds; ++i)
      store_->GetReqInfo(1000 + i, i % 2 ? 100 : 0, &saved);
  });
  booker.join();
  answers.join();
  EXPECT_EQ(0u, store_->KeyCount());
  EXPECT_EQ(0u, store_->SavedCount());
}

}  // namespace
}  // namespace datacenter::requst
