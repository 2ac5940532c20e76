// The request functions against the quote-server simulator over the real
// network runtime, in each state of the quote connection: never started,
// connecting (the server refuses), connected, and stopped again. The
// simulator counts and records every frame it receives.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/internal/request_stores.h"
#include "datacenter/tests/request_test_util.h"

namespace data_center::test {
namespace {

namespace api = datacenter::net;
using datacenter::requst::RegKLineRequst;
using net::CurrentRequestId;
using net::HqConnection;
using qnet::test::QuoteSim;
using qnet::test::SimEvent;
using structs::E_HQ_PUSH_CANCEL;
using structs::E_HQ_PUSH_GET;
using structs::E_HQ_PUSH_REG;

enum class IdRule { kNone, kNew, kCaller };

// One call of the table.
struct Call {
  const char* name;
  std::function<bool(int32_t*)> run;
  bool disconnected_result;
  bool connected_result;
  int frames;  // frames the call sends while connected
  IdRule id;   // while connected
};

class RequestApiTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    store_->AddCode(1, "600000", 2);
    store_->AddCode(0, "000001", 6);
    store_->AddMarket(8);
    DataCenterManager::GetInstance()->ClearAllReqInfo();
  }
  void TearDown() override {
    DataCenterManager::GetInstance()->ClearAllReqInfo();
    RuntimeFixture::TearDown();
  }

  static structs::RegKLine_req KLine(int32_t flag, const char* code = "600000") {
    structs::RegKLine_req r;
    r.market = 1;
    r.code = code;
    r.eLineType = 0;
    r.lDate = 202401020000;
    r.iWantNum = -120;
    r.ePushFlag = flag;
    return r;
  }

  std::vector<Call> Table() {
    structs::RegStockHq_req hq;
    hq.stocks = {{1, "600000"}};
    hq.level = 1;
    hq.kind = 0;
    hq.ePushFlag = E_HQ_PUSH_REG;
    structs::RegStockHq_req hq_cancel = hq;
    hq_cancel.ePushFlag = E_HQ_PUSH_CANCEL;
    structs::RegType2StockSimple_req t2;
    t2.market = 1;
    t2.blockType = 0;
    t2.ePushFlag = E_HQ_PUSH_REG;
    structs::RegType2StockSimple_req t2_cancel = t2;
    t2_cancel.ePushFlag = E_HQ_PUSH_CANCEL;
    structs::RegBlock2Stock_req block;
    block.market = 8;
    block.vBlockCode = {"BK0001"};
    block.ePushFlag = E_HQ_PUSH_REG;
    structs::RegTransData_req trans;
    trans.market = 1;
    trans.code = "600000";
    trans.ePushFlag = E_HQ_PUSH_REG;
    structs::RegOrderQueue_req queue{1, "600000", E_HQ_PUSH_REG};
    structs::GetMinData_req min;
    min.market = 1;
    min.code = "600000";
    min.ePushFlag = E_HQ_PUSH_REG;
    structs::GetHisMinBatchData_req his{1, "600000", 20240102, 5};
    structs::GetStockMFlowByDay_req flow{0, "000001", 20240102, 30};
    structs::GetZhRank_req rank{1, 0, 50, 1, E_HQ_PUSH_GET};
    return {
        {"RegStockHq",
         [=](int32_t* id) {
           *id = 77;
           return api::HQ_RegStockHq(hq, id);
         },
         false, true, 1, IdRule::kCaller},
        {"RegStockHq cancel",
         [=](int32_t* id) {
           *id = 77;
           return api::HQ_RegStockHq(hq_cancel, id);
         },
         true, true, 2, IdRule::kCaller},
        {"RegType2StockSimple", [=](int32_t* id) { return api::HQ_RegType2StockSimple(t2, id); },
         false, true, 1, IdRule::kNew},
        {"RegType2StockSimple cancel",
         [=](int32_t* id) { return api::HQ_RegType2StockSimple(t2_cancel, id); }, true, true, 1,
         IdRule::kNone},
        {"RegBlock2Stock", [=](int32_t* id) { return api::HQ_RegBlock2Stock(block, id); }, false,
         false, 0, IdRule::kNew},
        {"RegKLine",
         [this](int32_t* id) {
           const bool ok = api::HQ_RegKLine(KLine(E_HQ_PUSH_REG), id);
           kline_id_ = *id;
           return ok;
         },
         false, true, 1, IdRule::kNew},
        {"RegKLine shared", [](int32_t* id) { return api::HQ_RegKLine(KLine(E_HQ_PUSH_REG), id); },
         false, true, 1, IdRule::kNew},
        {"RegKLineOverlay",
         [](int32_t* id) {
           *id = 4242;
           return api::HQ_RegKLineOverlay(KLine(E_HQ_PUSH_GET), id);
         },
         false, true, 1, IdRule::kCaller},
        {"RegKLine cancel of the first",
         [this](int32_t* id) {
           *id = kline_id_;
           return api::HQ_RegKLine(KLine(E_HQ_PUSH_CANCEL), id);
         },
         true, true, 0, IdRule::kNone},
        {"RegKLine unknown code",
         [](int32_t* id) { return api::HQ_RegKLine(KLine(E_HQ_PUSH_REG, "999999"), id); }, false,
         false, 0, IdRule::kNone},
        {"RegTransData",
         [this, trans](int32_t* id) {
           const bool ok = api::HQ_RegTransData(trans, id);
           trans_id_ = *id;
           return ok;
         },
         false, true, 2, IdRule::kNew},
        {"RegOrderQueue",
         [this, queue](int32_t* id) {
           const bool ok = api::HQ_RegOrderQueue(queue, id);
           queue_id_ = *id;
           return ok;
         },
         false, true, 1, IdRule::kNew},
        {"GetTickData",
         [](int32_t* id) {
           return api::HQ_GetTickData({1, "600000"}, id);
         },
         false, true, 1, IdRule::kNew},
        {"GetMinData",
         [=](int32_t* id) {
           *id = 55;
           return api::HQ_GetMinData(min, id);
         },
         false, true, 1, IdRule::kCaller},
        {"GetHisMinBatchData",
         [=](int32_t* id) {
           *id = 56;
           return api::HQ_GetHisMinBatchData(his, id);
         },
         false, true, 1, IdRule::kCaller},
        {"GetStockMFlowByDay", [=](int32_t* id) { return api::HQ_GetStockMFlowByDay(flow, id); },
         false, true, 1, IdRule::kNew},
        {"GetStockMFlowByDayEx",
         [=](int32_t* id) { return api::HQ_GetStockMFlowByDayEx(flow, id); }, false, true, 1,
         IdRule::kNew},
        {"GetZhRank", [=](int32_t* id) { return api::HQ_GetZhRank(rank, id); }, false, true, 1,
         IdRule::kNew},
        {"GetQXData", [](int32_t* id) { return api::HQ_GetQXData({}, id); }, false, false, 0,
         IdRule::kNew},
        {"GetCWData", [](int32_t* id) { return api::HQ_GetCWData({}, id); }, false, false, 0,
         IdRule::kNew},
        {"GetLTGData", [](int32_t* id) { return api::HQ_GetLTGData(id); }, false, false, 0,
         IdRule::kNew},
        {"GetUserLogin", [](int32_t* id) { return api::HQ_GetUserLogin({}, id); }, false, false, 0,
         IdRule::kNew},
    };
  }

  // Every call while not connected: its disconnected result, no id taken.
  void RunDisconnected(const char* state) {
    SCOPED_TRACE(state);
    ASSERT_FALSE(HqConnection::GetInstance()->connected());
    const int32_t before = CurrentRequestId();
    const size_t saved = RegKLineRequst::GetInstance()->SavedCount();
    for (const Call& c : Table()) {
      SCOPED_TRACE(c.name);
      int32_t id = -5;
      EXPECT_EQ(c.disconnected_result, c.run(&id));
    }
    EXPECT_EQ(before, CurrentRequestId());
    EXPECT_EQ(saved, RegKLineRequst::GetInstance()->SavedCount());
    EXPECT_TRUE(log_.Contains("[datacenter::net::HQ_RegStockHq] Net disconnect!"));
    EXPECT_TRUE(log_.Contains("[datacenter::net::HQ_GetZhRank] Net disconnect!"));
  }

  ScopedFakeStore store_;
  int32_t kline_id_ = 0;
  int32_t trans_id_ = 0;
  int32_t queue_id_ = 0;
};

TEST_F(RequestApiTest, EveryFunctionInEachConnectionState) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(Script(R"([{"answers": [{"type": "*", "handler": "quote"}]}])"), kMask));
  HqConnection* conn = HqConnection::GetInstance();

  RunDisconnected("never started");
  ASSERT_TRUE(conn->Start(Refused(), "S", {}));
  RunDisconnected("connecting");
  ASSERT_TRUE(conn->Stop());

  ASSERT_TRUE(conn->Start(sim.addr(), "S", {}));
  // The connected flag is set before the login and the "GlobalInfo.dat"
  // query are sent.
  ASSERT_TRUE(sim.WaitFor("QUERY"));
  ASSERT_TRUE(conn->connected());

  int expected_frames = 2;  // login and the file query
  for (const Call& c : Table()) {
    SCOPED_TRACE(c.name);
    const int32_t before = CurrentRequestId();
    int32_t id = -5;
    EXPECT_EQ(c.connected_result, c.run(&id));
    switch (c.id) {
      case IdRule::kNew:
        EXPECT_EQ(before + 1, CurrentRequestId());
        EXPECT_EQ(CurrentRequestId(), id);
        break;
      case IdRule::kCaller:
      case IdRule::kNone:
        EXPECT_EQ(before, CurrentRequestId());
        break;
    }
    expected_frames += c.frames;
  }
  // The last frame arrives, then nothing more comes before the close.
  ASSERT_TRUE(sim.WaitFor("FRAME", nullptr, {"0", std::to_string(expected_frames - 1)}));
  ASSERT_TRUE(conn->Stop());
  ASSERT_TRUE(sim.WaitFor("CLOSED"));
  std::vector<SimEvent> frames = sim.EventsOf("FRAME");
  EXPECT_EQ(static_cast<size_t>(expected_frames), frames.size());

  // What the server was told, in order.
  std::vector<std::string> subscribes, queries;
  for (const SimEvent& e : sim.EventsOf("SUBSCRIBE"))
    subscribes.push_back(e.fields[2] + " " + e.fields[3] + " " + e.fields[4]);
  for (const SimEvent& e : sim.EventsOf("QUERY"))
    queries.push_back(e.fields[3] + " " + e.fields[4]);
  ASSERT_EQ(8u, subscribes.size());
  EXPECT_EQ("77 0 100600000=+100,+102", subscribes[0]);
  EXPECT_EQ("0 0 100600000=-100", subscribes[1]);
  EXPECT_EQ("0 0 100600000=-102", subscribes[2]);
  EXPECT_EQ("0 1 100000000=+536870912", subscribes[3]);
  EXPECT_EQ("0 1 100000000=-536870912", subscribes[4]);
  EXPECT_EQ(std::to_string(trans_id_) + " 0 100600000=+160", subscribes[5]);
  EXPECT_EQ(std::to_string(queue_id_) + " 0 100600000=+166", subscribes[6]);
  EXPECT_EQ("55 0 100600000=+120", subscribes[7]);
  ASSERT_EQ(10u, queries.size());
  EXPECT_EQ("77 GlobalInfo.dat=?", queries[0]);
  EXPECT_EQ("90 100600000=20240102,120", queries[1]);  // the registration
  EXPECT_EQ("90 100600000=20240102,120", queries[2]);  // the shared one, once
  EXPECT_EQ("90 100600000=20240102,120", queries[3]);  // the overlay
  EXPECT_EQ("62 100600000=0,0,0", queries[4]);         // the trades' first page
  EXPECT_EQ("61 100600000=0-499", queries[5]);
  EXPECT_EQ("300 100600000=20240102,5", queries[6]);
  EXPECT_EQ("99 200000001=20240102,30", queries[7]);
  EXPECT_EQ("380 200000001=20240102,30", queries[8]);
  EXPECT_EQ("71 5=-2007;0-50;100,102", queries[9]);
  std::vector<SimEvent> login = sim.EventsOf("LOGIN");
  ASSERT_EQ(1u, login.size());

  // The shared registration is still booked (one message was needed).
  EXPECT_EQ(1u,
            RegKLineRequst::GetInstance()->RegCount(RegKLineRequst::KeyOf(KLine(E_HQ_PUSH_REG))));

  RunDisconnected("stopped");
  sim.Stop();
  EXPECT_EQ(frames.size(), sim.EventsOf("FRAME").size());
  EXPECT_EQ(1u, sim.EventsOf("ACCEPT").size());

  EXPECT_TRUE(log_.Contains("[datacenter::net::HQ_RegKLine] CheckReqVailde fail!!!"));
  EXPECT_TRUE(log_.Contains("[datacenter::net::HQ_GetQXData] HQ_GetQXData fail,nReqId:"));
}

class RequestApiSimTest : public RequestApiTest {
 protected:
  void Connect(QuoteSim* sim) {
    ASSERT_TRUE(sim->Start(Script(R"([{"answers": [{"type": "*", "handler": "quote"}]}])"), kMask));
    ASSERT_TRUE(HqConnection::GetInstance()->Start(sim->addr(), "S", {}));
    ASSERT_TRUE(sim->WaitFor("QUERY"));  // sent once the connected flag is set
    ASSERT_TRUE(HqConnection::GetInstance()->connected());
  }
  // Frames the simulator received, once the connection is closed: waits for
  // frame |expected| - 1 first, so that a missing frame fails and an extra
  // one shows in the count.
  size_t FramesAfterClose(QuoteSim* sim, size_t expected) {
    EXPECT_TRUE(sim->WaitFor("FRAME", nullptr, {"0", std::to_string(expected - 1)}));
    HqConnection::GetInstance()->Stop();
    EXPECT_TRUE(sim->WaitFor("CLOSED"));
    return sim->EventsOf("FRAME").size();
  }
};

// The K-line builder has no cancellation message. The last registrant's
// cancellation used to erase the booking and then send nothing while
// reporting the send failure; now the booking stays and the call fails.
TEST_F(RequestApiSimTest, KLineCancellationWithoutMessageKeepsTheBooking) {
  QuoteSim sim;
  Connect(&sim);
  int32_t id = 0;
  ASSERT_TRUE(api::HQ_RegKLine(KLine(E_HQ_PUSH_REG), &id));
  RegKLineRequst* store = RegKLineRequst::GetInstance();
  const std::string key = RegKLineRequst::KeyOf(KLine(E_HQ_PUSH_REG));
  const int32_t before = CurrentRequestId();
  EXPECT_FALSE(api::HQ_RegKLine(KLine(E_HQ_PUSH_CANCEL), &id));
  EXPECT_EQ(before, CurrentRequestId());  // a cancellation keeps its id
  EXPECT_EQ(1u, store->RegCount(key));
  EXPECT_EQ(id, store->FirstReqId(key));
  EXPECT_TRUE(store->HasSaved(id));
  EXPECT_TRUE(
      log_.Contains("[datacenter::net::HQ_RegKLine],HQ_RegKLine fail,reqid:" + std::to_string(id) +
                    ",market:1,code:600000,eLineType:0,"
                    "iWantNum:-120,lDate:202401020000,ePushFlag:2"));
  // A line type without a query is refused before anything is booked.
  structs::RegKLine_req odd = KLine(E_HQ_PUSH_REG);
  odd.eLineType = 6;
  EXPECT_FALSE(api::HQ_RegKLine(odd, &id));
  EXPECT_EQ(0u, store->RegCount(RegKLineRequst::KeyOf(odd)));
  EXPECT_FALSE(store->HasSaved(id));
  EXPECT_EQ(3u, FramesAfterClose(&sim, 3));  // login, file query, the registration
}

// Block-to-stock requests have no message to the server. They used to book
// a registration and report failure without sending (or even success): now
// they are refused with one error line before anything is booked.
TEST_F(RequestApiSimTest, BlockToStockIsRefusedBeforeBooking) {
  QuoteSim sim;
  Connect(&sim);
  structs::RegBlock2Stock_req block;
  block.market = 8;
  block.vBlockCode = {"BK0001", "BK0002"};
  for (int32_t flag : {E_HQ_PUSH_REG, E_HQ_PUSH_CANCEL, E_HQ_PUSH_GET}) {
    SCOPED_TRACE(flag);
    block.ePushFlag = flag;
    int32_t id = 0;
    EXPECT_FALSE(api::HQ_RegBlock2Stock(block, &id));
  }
  structs::RegBlock2Stock_req probe = block;
  EXPECT_EQ(0u, DataCenterManager::GetInstance()->BlockRegCount(
                    DataCenterManager::Block2StockKey(probe, "BK0001")));
  EXPECT_EQ(3u, log_.Count("[datacenter::net::HQ_RegBlock2Stock] HQ_RegBlock2Stock fail,nReqId:"));
  EXPECT_FALSE(log_.Contains("ManagerReq->Reg"));
  EXPECT_EQ(2u, FramesAfterClose(&sim, 2));
}

// The level-2 kinds: the first registrant subscribes (trades with their
// first page), a further one only asks for its page, a one-time page is one
// query, the last cancellation withdraws; order queues have no query.
TEST_F(RequestApiSimTest, Level2RegistrationsAreSharedAndWithdrawnByTheLast) {
  QuoteSim sim;
  Connect(&sim);
  structs::RegTransData_req trans;
  trans.market = 1;
  trans.code = "600000";
  trans.startIndex = -1;
  trans.wantNum = 100;
  trans.ePushFlag = E_HQ_PUSH_REG;
  int32_t first = 0, second = 0, page = 0;
  ASSERT_TRUE(api::HQ_RegTransData(trans, &first));
  ASSERT_TRUE(api::HQ_RegTransData(trans, &second));
  structs::RegTransData_req older = trans;
  older.startIndex = 0;
  older.wantNum = 1000;
  older.date = 4200;
  older.ePushFlag = E_HQ_PUSH_GET;
  ASSERT_TRUE(api::HQ_RegTransData(older, &page));
  trans.ePushFlag = E_HQ_PUSH_CANCEL;
  EXPECT_TRUE(api::HQ_RegTransData(trans, &first));  // one left: nothing sent
  EXPECT_TRUE(api::HQ_RegTransData(trans, &second));
  structs::RegOrderQueue_req queue{1, "600000", E_HQ_PUSH_REG};
  int32_t q1 = 0, q2 = 0;
  ASSERT_TRUE(api::HQ_RegOrderQueue(queue, &q1));
  ASSERT_TRUE(api::HQ_RegOrderQueue(queue, &q2));
  EXPECT_NE(q1, q2);
  queue.ePushFlag = E_HQ_PUSH_GET;
  EXPECT_FALSE(api::HQ_RegOrderQueue(queue, &q2));
  queue.ePushFlag = E_HQ_PUSH_CANCEL;
  EXPECT_TRUE(api::HQ_RegOrderQueue(queue, &q1));
  EXPECT_TRUE(api::HQ_RegOrderQueue(queue, &q2));
  // Login, file query, then: +160 with its page, the second page, the
  // one-time page, -160, +166, -166.
  EXPECT_EQ(9u, FramesAfterClose(&sim, 9));
  std::vector<std::string> subscribes, queries;
  for (const SimEvent& e : sim.EventsOf("SUBSCRIBE"))
    subscribes.push_back(e.fields[2] + " " + e.fields[4]);
  for (const SimEvent& e : sim.EventsOf("QUERY"))
    queries.push_back(e.fields[2] + " " + e.fields[3] + " " + e.fields[4]);
  const std::string f = std::to_string(first), s = std::to_string(second);
  EXPECT_EQ((std::vector<std::string>{f + " 100600000=+160", s + " 100600000=-160",
                                      std::to_string(q1) + " 100600000=+166",
                                      std::to_string(q2) + " 100600000=-166"}),
            subscribes);
  ASSERT_EQ(4u, queries.size());
  EXPECT_EQ(f + " 62 100600000=-1,100,0", queries[1]);
  EXPECT_EQ(s + " 62 100600000=-1,100,0", queries[2]);
  EXPECT_EQ(std::to_string(page) + " 62 100600000=0,1000,4200", queries[3]);
  EXPECT_EQ(0u, datacenter::requst::HQ_RegOrderQueue::GetInstance()->KeyCount());
  EXPECT_EQ(0u, datacenter::requst::HQ_RegTransData::GetInstance()->KeyCount());
}

TEST_F(RequestApiSimTest, TickQueriesTakeConsecutiveIds) {
  QuoteSim sim;
  Connect(&sim);
  int32_t first = 0, second = 0;
  ASSERT_TRUE(api::HQ_GetTickData({1, "600000"}, &first));
  ASSERT_TRUE(api::HQ_GetTickData({1, "600000"}, &second));
  EXPECT_EQ(first + 1, second);
  // A null id pointer is accepted: the id is taken, not handed back.
  EXPECT_TRUE(api::HQ_GetTickData({1, "600000"}, nullptr));
  EXPECT_EQ(second + 1, CurrentRequestId());
  EXPECT_EQ(5u, FramesAfterClose(&sim, 5));
}

// The data-file updater's file requests: the information of a whole file or
// one piece of it, each under a new id; nothing goes out while disconnected
// or for a request without a name or piece length.
TEST_F(RequestApiSimTest, FileRequestsAskForTheInformationOrOnePiece) {
  int32_t id = -5;
  const int32_t before = CurrentRequestId();
  EXPECT_FALSE(api::HQ_GetFile("data_file_list.xml", 0, 20480, &id));
  EXPECT_EQ(before, CurrentRequestId());
  EXPECT_TRUE(log_.Contains("[datacenter::net::HQ_GetFile] Net disconnect!"));

  QuoteSim sim;
  Connect(&sim);
  int32_t info_id = 0, piece_id = 0;
  ASSERT_TRUE(api::HQ_GetFile("data_file_list.xml", 0, 20480, &info_id));
  EXPECT_EQ(CurrentRequestId(), info_id);
  ASSERT_TRUE(api::HQ_GetFile("SecurityInfo.dat.gz", 40960, 20480, &piece_id));
  EXPECT_EQ(info_id + 1, piece_id);
  struct Bad {
    const char* label;
    const char* name;
    int32_t pos;
    int32_t len;
  };
  const Bad kBad[] = {{"no name", "", 0, 20480}, {"piece without length", "a.dat", 100, 0}};
  for (const Bad& b : kBad) {
    SCOPED_TRACE(b.label);
    int32_t refused = -5;
    EXPECT_FALSE(api::HQ_GetFile(b.name, b.pos, b.len, &refused));
    EXPECT_EQ(-5, refused);
  }
  EXPECT_EQ(piece_id, CurrentRequestId());
  EXPECT_EQ(2u, log_.Count("[datacenter::net::HQ_GetFile] CheckReqVailde fail!!!"));
  EXPECT_EQ(4u, FramesAfterClose(&sim, 4));  // login, GlobalInfo.dat, the two requests
  std::vector<std::string> queries;
  for (const SimEvent& e : sim.EventsOf("QUERY"))
    queries.push_back(e.fields[3] + " " + e.fields[4]);
  EXPECT_EQ((std::vector<std::string>{"77 GlobalInfo.dat=?", "77 data_file_list.xml=?",
                                      "76 SecurityInfo.dat.gz=40960-61439"}),
            queries);
}

}  // namespace
}  // namespace data_center::test
