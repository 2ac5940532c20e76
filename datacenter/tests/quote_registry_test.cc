// The frame handler registry's key set, the answer callback table and the
// signal hub.

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/hq_connection.h"
#include "datacenter/tests/quote_test_util.h"
#include "qnet/frame.h"
#include "qnet/frame_check.h"

namespace data_center::test {
namespace {

// The frame types the program registers. Test programs add probes of their
// own with keys from 990000 to 999999, which are left out of the comparison.
const std::set<int32_t> kRegisteredFrameTypes = {
    10020,      10001,      100,        101,        102, 110, 170,  // replies and quote pushes
    0x10000000, 0x19000000, 0x20000000, 0x23000000,                 // whole-market blocks
    120,        123,        130,        136,        132, 134, 165,  // minute, tick, flow, queue
    160,        166};                                               // level-2 trades, queues
// The query-reply sub-codes the program registers.
const std::set<int32_t> kRegisteredSubCodes = {90, 91, 92, 93, 94, 300, 301, 302, 303, 304,
                                               61, 62, 71, 76, 77, 98,  99,  380, 501};

bool IsTestProbe(int32_t key) {
  return key >= 990000 && key <= 999999;
}

// A set alone would hide a repeated key, so the keys are also counted: {100, 100, 990001} gives
// two program keys but one unique key.
void ExpectUniqueSet(const std::vector<int32_t>& keys, const std::set<int32_t>& expected) {
  std::set<int32_t> unique;
  size_t program_keys = 0;
  for (int32_t key : keys) {
    if (IsTestProbe(key))
      continue;
    ++program_keys;
    unique.insert(key);
  }
  EXPECT_EQ(program_keys, unique.size()) << "a key is registered twice";
  EXPECT_EQ(expected, unique);
}

// A registration missing from the expected sets fails here just as a lost one does, so the sets
// must change together with the registrations.
TEST(FrameHandlerRegistryTest, HoldsExactlyTheProgramsRegistrations) {
  ExpectUniqueSet(net::RegisteredFrameTypes(), kRegisteredFrameTypes);
  ExpectUniqueSet(net::RegisteredQueryReplySubCodes(), kRegisteredSubCodes);
  for (int32_t key : kRegisteredFrameTypes)
    EXPECT_NE(nullptr, net::FindFrameHandler(key)) << key;
  for (int32_t key : kRegisteredSubCodes)
    EXPECT_NE(nullptr, net::FindQueryReplyHandler(key)) << key;
  // ExpectUniqueSet skips the probe, so its lookup is tested separately. The keys 103 and 63 are
  // in neither expected set and must yield null.
  EXPECT_NE(nullptr, net::FindFrameHandler(kProbeFrameType));
  EXPECT_EQ(nullptr, net::FindFrameHandler(103));
  EXPECT_EQ(nullptr, net::FindQueryReplyHandler(63));
}

TEST(FrameHandlerRegistryTest, FramesOfUnregisteredTypesAreDroppedSilently) {
  ClientLogCapture log;
  net::HqConnection* conn = net::HqConnection::GetInstance();
  // ProbeRecord lives for the whole process and may already hold bodies from other tests, so the
  // count is compared with this earlier value, not with zero.
  const size_t probes = ProbeRecord::Get().Count();
  const std::string frame = qnet::frame::EncodeFrame(103, "abcd", qnet::FrameCheckMask());
  conn->HandleRecvDataWrapper(conn->conn_id(), frame);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(probes, ProbeRecord::Get().Count());
}

// Neither function is called here; the test below compares their addresses to see which one was
// kept.
void FirstCallback(const structs::NetStatus*) {}
void SecondCallback(const structs::NetStatus*) {}

TEST(AnswerCallbackTableTest, FirstRegistrationWins) {
  DataCenterManager* dcm = DataCenterManager::GetInstance();
  EXPECT_TRUE(dcm->AddTypedCallback("testFirstWins", &FirstCallback));
  // Registering a taken name also returns true, so the result does not tell whether the callback
  // was installed; only the lookup shows that the first one stays.
  EXPECT_TRUE(RegisterCallback("testFirstWins", reinterpret_cast<AnswerCallback>(&SecondCallback)));
  EXPECT_EQ(&FirstCallback, dcm->FindTypedCallback<NetStatusCallback>("testFirstWins"));
  EXPECT_FALSE(dcm->AddTypedCallback("", &FirstCallback));
  // A refused null callback must leave no entry under its name.
  EXPECT_FALSE(dcm->AddCallback("testNull", nullptr));
  EXPECT_EQ(nullptr, dcm->FindCallback("testNull"));
  EXPECT_EQ(nullptr, dcm->FindCallback("neverRegistered"));
}

// The has_slots base disconnects the panel when it is destroyed. The hub outlives this local
// object, and a later emit would otherwise call into a dead panel.
class Panel : public sigslot::has_slots<> {
 public:
  void OnKLine(const structs::RegKLine_ans&,
               const structs::RegKLine_req& req,
               const structs::ResultMsg& msg) {
    codes.push_back(req.code);
    ids.push_back(msg.reqId);
  }
  std::vector<std::string> codes;
  std::vector<int32_t> ids;
};

TEST(DataCenterSignalsTest, OneHubWhoseSignalsAreSeparate) {
  // Each thread writes its own element and the joins order both writes before the reads, so plain
  // pointers need no lock.
  DataCenterSignals* seen[2] = {};
  std::thread a([&] { seen[0] = DataCenterSignals::GetInstance(); });
  std::thread b([&] { seen[1] = DataCenterSignals::GetInstance(); });
  a.join();
  b.join();
  ASSERT_NE(nullptr, seen[0]);
  EXPECT_EQ(seen[0], seen[1]);

  DataCenterSignals* hub = seen[0];
  Panel panel;
  // Both K-line signals take the same arguments, so this slot would fit either; a mix-up would
  // show as a code recorded after the first emit. Slots run inside emit, so the vectors can be
  // read at once.
  hub->regKLineOverlay.connect(&panel, &Panel::OnKLine);
  structs::RegKLine_req req;
  req.code = "600000";
  structs::ResultMsg msg;
  msg.reqId = 12;
  hub->regKLine.emit(structs::RegKLine_ans(), req, msg);
  EXPECT_TRUE(panel.codes.empty());
  hub->regKLineOverlay.emit(structs::RegKLine_ans(), req, msg);
  EXPECT_EQ(std::vector<std::string>{"600000"}, panel.codes);
  EXPECT_EQ(std::vector<int32_t>{12}, panel.ids);

  // A new result record describes pushed data.
  const structs::ResultMsg pushed;
  EXPECT_EQ(-1, pushed.reqId);
  EXPECT_EQ(0, pushed.code);
  EXPECT_TRUE(pushed.text.empty());
}

}  // namespace
}  // namespace data_center::test
