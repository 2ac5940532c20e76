// The client object and its pool, the delivery of results to their loops,
// the token-expiry notice, the hubs and the operation table.
#include "app/webapi/data_wapi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/webapi/client_info.h"
#include "app/webapi/internal/worker_pool.h"
#include "app/webapi/operation_table.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/tests/async_test_util.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

using data_wapi::WorkerPool;
using wapi_test::Peers;

static_assert(!std::is_copy_constructible_v<WorkerPool>);

// --- Request ids ---------------------------------------------------------------

TEST(DataWapiTest, RequestIdsCountUpAndCarryIntoTheHighWord) {
  DataWapi* wapi = DataWapi::GetInstance();
  EXPECT_EQ(wapi, DataWapi::GetInstance());
  EXPECT_EQ(1, wapi->reference_count());
  wapi->SetLastTaskIdForTesting(0);
  EXPECT_EQ(1, wapi->AllocTaskId());
  EXPECT_EQ(2, wapi->AllocTaskId());
  wapi->SetLastTaskIdForTesting(0xFFFFFFFELL);
  EXPECT_EQ(0xFFFFFFFFLL, wapi->AllocTaskId());
  const int64_t carried = wapi->AllocTaskId();
  EXPECT_EQ(0x100000000LL, carried);
  EXPECT_EQ(1u, static_cast<uint64_t>(carried) >> 32);
  EXPECT_EQ(0u, static_cast<uint64_t>(carried) & 0xFFFFFFFFu);
}

TEST(DataWapiTest, IdsOfTwoThreadsNeverRepeat) {
  DataWapi* wapi = DataWapi::GetInstance();
  std::vector<int64_t> a, b;
  std::thread ta([&] {
    for (int i = 0; i < 5000; ++i)
      a.push_back(wapi->AllocTaskId());
  });
  std::thread tb([&] {
    for (int i = 0; i < 5000; ++i)
      b.push_back(wapi->AllocTaskId());
  });
  ta.join();
  tb.join();
  std::set<int64_t> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  EXPECT_EQ(10000u, all.size());
}

// --- The pool ---------------------------------------------------------------------

// A gate the tasks wait at until the test opens it.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(mu_);
    open_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool open_ = false;
};

class StartLog {
 public:
  void Add(int n) {
    std::lock_guard<std::mutex> lock(mu_);
    started_.push_back(n);
    cv_.notify_all();
  }
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return started_.size() >= count; });
  }
  std::vector<int> started() {
    std::lock_guard<std::mutex> lock(mu_);
    return started_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<int> started_;
};

TEST(WorkerPoolTest, ThirdTaskStartsWhenOneOfTwoEnds) {
  WorkerPool pool(2, "test_pool");
  Gate first, second;
  StartLog log;
  pool.Schedule([&] {
    log.Add(1);
    first.Wait();
  });
  pool.Schedule([&] {
    log.Add(2);
    second.Wait();
  });
  pool.Schedule([&] { log.Add(3); });
  ASSERT_TRUE(log.WaitFor(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(2u, log.started().size()) << "a third task ran beside two running ones";
  EXPECT_EQ(1u, pool.queued());
  second.Open();
  ASSERT_TRUE(log.WaitFor(3));
  first.Open();
  pool.Wait();
  EXPECT_EQ(3, log.started()[2]);
}

TEST(WorkerPoolTest, TasksStartInScheduleOrder) {
  WorkerPool pool(1, "test_pool");
  StartLog log;
  for (int i = 0; i < 50; ++i)
    pool.Schedule([&log, i] { log.Add(i); });
  pool.Wait();
  const std::vector<int> started = log.started();
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(i, started[i]);
}

TEST(WorkerPoolTest, ClearDropsQueuedTasksAndShutdownRefusesNewOnes) {
  WorkerPool pool(2, "test_pool");
  Gate gate;
  StartLog log;
  std::atomic<int> ran{0};
  pool.Schedule([&] {
    log.Add(1);
    gate.Wait();
  });
  pool.Schedule([&] {
    log.Add(2);
    gate.Wait();
  });
  ASSERT_TRUE(log.WaitFor(2));
  for (int i = 0; i < 5; ++i)
    pool.Schedule([&] { ++ran; });
  EXPECT_EQ(5u, pool.Clear());
  gate.Open();
  pool.Wait();
  EXPECT_EQ(0, ran.load());
  EXPECT_EQ(0, pool.Shutdown(std::chrono::milliseconds(2000)));
  EXPECT_FALSE(pool.Schedule([&] { ++ran; }));
}

TEST(WorkerPoolTest, ShutdownLeavesABusyThreadBehindAfterItsLimit) {
  // Kept for the rest of the program, as DataWapi::Stop keeps its pool.
  static WorkerPool* pool = new WorkerPool(2, "test_pool");
  auto gate = std::make_shared<Gate>();
  pool->Schedule([gate] { gate->Wait(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(1, pool->Shutdown(std::chrono::milliseconds(200)));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
  gate->Open();
  // The detached thread still needs the pool; it is left alive, as
  // DataWapi::Stop leaves it.
}

// --- Delivery -------------------------------------------------------------------

// Records each member's firings with the thread they ran on.
class Recorder : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  template <class Arg>
  void On(int flag, Arg) {
    std::lock_guard<std::mutex> lock(mu_);
    ++count_;
    threads_.push_back(std::this_thread::get_id());
    flags_.push_back(flag);
  }
  void OnToken() {
    std::lock_guard<std::mutex> lock(mu_);
    ++tokens_;
    token_threads_.push_back(std::this_thread::get_id());
  }
  int count() {
    std::lock_guard<std::mutex> lock(mu_);
    return count_;
  }
  int tokens() {
    std::lock_guard<std::mutex> lock(mu_);
    return tokens_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard<std::mutex> lock(mu_);
    return threads_;
  }
  std::vector<int> flags() {
    std::lock_guard<std::mutex> lock(mu_);
    return flags_;
  }
  std::vector<std::thread::id> token_threads() {
    std::lock_guard<std::mutex> lock(mu_);
    return token_threads_;
  }

 private:
  std::mutex mu_;
  int count_ = 0;
  int tokens_ = 0;
  std::vector<std::thread::id> threads_;
  std::vector<int> flags_;
  std::vector<std::thread::id> token_threads_;
};

// The accessor expression of each hub list.
#define HUB_OF_WAPI_FILES_HUB(Member) data_wapi_signal::GetFilesDownloadedSignal()
#define HUB_OF_WAPI_SIMULATED_TRADE_HUB(Member) data_wapi_signal::GetSimulatedTradeUserInfoSignal()
#define HUB_OF_WAPI_BANNER_HUB(Member) data_wapi_signal::GetBannerSignals().Member
#define HUB_OF_WAPI_LOGIN_HUB(Member) data_wapi_signal::GetLoginSignals().Member
#define HUB_OF_WAPI_ZXG_HUB(Member) data_wapi_signal::GetZxgSignals().Member
#define HUB_OF_WAPI_LHB_HUB(Member) data_wapi_signal::GetLhbSignals().Member
#define HUB_OF_WAPI_JUECE_HUB(Member) data_wapi_signal::GetJueceSignals().Member
#define HUB_OF_WAPI_COMMON_HUB(Member) data_wapi_signal::GetCommonSignals().Member

struct RowCheck {
  const char* name;
  data_wapi::TargetLoop loop;
  std::function<void(Recorder*)> connect;
  std::function<void()> emit;  // From a worker.
};

std::vector<RowCheck> RowChecks() {
  std::vector<RowCheck> rows;
#define ROW_OP(Op, Task, Record, Member, Pass, Loop, ...)                             \
  rows.push_back({#Op, WAPI_LOOP_##Loop,                                              \
                  [](Recorder* r) {                                                   \
                    HUB_OF(Member).connect(                                           \
                        r, &Recorder::On<WAPI_ARG_##Pass(data_wapi_signal::Record)>); \
                  },                                                                  \
                  [] {                                                                \
                    data_wapi_signal::Record rsp{};                                   \
                    DataWapi::GetInstance()->Op##Emit(1, rsp);                        \
                  }});
#define ROW_SIG(Member, Record, Pass)
#define HUB_OF(Member) HUB_OF_WAPI_FILES_HUB(Member)
  WAPI_FILES_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#define HUB_OF(Member) HUB_OF_WAPI_SIMULATED_TRADE_HUB(Member)
  WAPI_SIMULATED_TRADE_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#define HUB_OF(Member) HUB_OF_WAPI_BANNER_HUB(Member)
  WAPI_BANNER_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#define HUB_OF(Member) HUB_OF_WAPI_LOGIN_HUB(Member)
  WAPI_LOGIN_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#define HUB_OF(Member) HUB_OF_WAPI_ZXG_HUB(Member)
  WAPI_ZXG_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#define HUB_OF(Member) HUB_OF_WAPI_LHB_HUB(Member)
  WAPI_LHB_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#define HUB_OF(Member) HUB_OF_WAPI_JUECE_HUB(Member)
  WAPI_JUECE_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#define HUB_OF(Member) HUB_OF_WAPI_COMMON_HUB(Member)
  WAPI_COMMON_HUB(ROW_OP, ROW_SIG)
#undef HUB_OF
#undef ROW_SIG
#undef ROW_OP
  return rows;
}

class DeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(DataWapi::GetInstance()->stopped()); }
};

// Login, banner and group-edit results used to fire on the logic thread
// into windows; and with no loop every result ran its slots on the worker.
TEST_F(DeliveryTest, EveryRowReachesItsLoopThread) {
  const std::vector<RowCheck> rows = RowChecks();
  EXPECT_EQ(145u, rows.size());
  wapi_test::AppLoopsEnv loops;
  std::thread::id logic_thread;
  ASSERT_TRUE(data_center::AppLoops::PostToLogic(
      async_test::Fn([&logic_thread] { logic_thread = std::this_thread::get_id(); })));
  ASSERT_TRUE(loops.RunUntil([&] { return logic_thread != std::thread::id(); }));
  int logic_rows = 0;
  for (const RowCheck& row : rows) {
    SCOPED_TRACE(row.name);
    Recorder recorder;
    row.connect(&recorder);
    std::thread worker(row.emit);
    worker.join();
    ASSERT_TRUE(loops.RunUntil([&] { return recorder.count() == 1; }));
    const std::thread::id want =
        row.loop == data_wapi::TargetLoop::kLogic ? logic_thread : std::this_thread::get_id();
    EXPECT_EQ(want, recorder.threads()[0]);
    // Every emitter hands on the task's flag, but the alert-settings read's.
    EXPECT_EQ(std::string(row.name) == "GetMineMonitorWarning" ? 0 : 1, recorder.flags()[0]);
    logic_rows += row.loop == data_wapi::TargetLoop::kLogic;
  }
  EXPECT_EQ(2, logic_rows);  // The quote server list and the single-login check.
}

TEST_F(DeliveryTest, WithoutALoopTheResultIsDroppedNotRunOnTheWorker) {
  Recorder recorder;
  data_wapi_signal::GetCommonSignals().sigGetLeadingBlock.connect(
      &recorder, &Recorder::On<const data_wapi_signal::GetLeadingBlockRsp&>);
  const int64_t dropped = DataWapi::GetInstance()->dropped_results();
  std::thread worker([] {
    DataWapi::GetInstance()->GetLeadingBlockEmit(1, data_wapi_signal::GetLeadingBlockRsp());
  });
  worker.join();
  EXPECT_EQ(0, recorder.count());
  EXPECT_EQ(dropped + 1, DataWapi::GetInstance()->dropped_results());
}

TEST_F(DeliveryTest, ResultsOfOneOperationArriveInPostingOrder) {
  wapi_test::AppLoopsEnv loops;
  struct Ids : public sigslot::has_slots<sigslot::multi_threaded_local> {
    void On(int, const data_wapi_signal::GetChainListRsp& rsp) {
      ids.push_back(rsp.request.requestId);
    }
    std::vector<int64_t> ids;
  } ids;
  data_wapi_signal::GetCommonSignals().sigGetChainList.connect(&ids, &Ids::On);
  std::thread worker([] {
    for (int i = 1; i <= 20; ++i) {
      data_wapi_signal::GetChainListRsp rsp;
      rsp.request.requestId = i;
      DataWapi::GetInstance()->GetChainListEmit(1, rsp);
    }
  });
  worker.join();
  ASSERT_TRUE(loops.RunUntil([&] { return ids.ids.size() == 20; }));
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(i + 1, ids.ids[i]);
}

TEST_F(DeliveryTest, ASlotThatDisconnectsItselfDoesNotStopTheOthers) {
  wapi_test::AppLoopsEnv loops;
  struct Quitter : public sigslot::has_slots<sigslot::multi_threaded_local> {
    void On(int, const data_wapi_signal::GetChainDetailRsp&) {
      ++calls;
      data_wapi_signal::GetCommonSignals().sigGetChainDetail.disconnect(this);
    }
    int calls = 0;
  } quitter;
  Recorder after;
  auto& member = data_wapi_signal::GetCommonSignals().sigGetChainDetail;
  member.connect(&quitter, &Quitter::On);
  member.connect(&after, &Recorder::On<const data_wapi_signal::GetChainDetailRsp&>);
  for (int i = 0; i < 2; ++i) {
    std::thread worker([] {
      DataWapi::GetInstance()->GetChainDetailEmit(1, data_wapi_signal::GetChainDetailRsp());
    });
    worker.join();
  }
  ASSERT_TRUE(loops.RunUntil([&] { return after.count() == 2; }));
  EXPECT_EQ(1, quitter.calls);
}

TEST_F(DeliveryTest, AReceiverDestroyedBeforeItsResultIsNotCalled) {
  wapi_test::AppLoopsEnv loops;
  auto gone = std::make_unique<Recorder>();
  Recorder stays;
  auto& member = data_wapi_signal::GetCommonSignals().sigGetChainDetailReportList;
  member.connect(gone.get(), &Recorder::On<const data_wapi_signal::GetChainDetailReportListRsp&>);
  member.connect(&stays, &Recorder::On<const data_wapi_signal::GetChainDetailReportListRsp&>);
  std::thread worker([] {
    DataWapi::GetInstance()->GetChainDetailReportListEmit(
        1, data_wapi_signal::GetChainDetailReportListRsp());
  });
  worker.join();
  gone.reset();
  ASSERT_TRUE(loops.RunUntil([&] { return stays.count() == 1; }));
}

// --- Token expiry ---------------------------------------------------------------

// Each expired reply used to raise its own modal notice.
TEST_F(DeliveryTest, FourParallelExpiriesGiveOneNoticePerSignInEpisode) {
  ASSERT_TRUE(Peers().sim->ok());
  wapi_test::ResetPeers();
  wapi_test::AppLoopsEnv loops;
  DataWapi* wapi = DataWapi::GetInstance();
  wapi->ResetTokenNoticeForTesting();
  SignedInUser::GetInstance()->SetCentralToken(L"tok-episode-1");
  ASSERT_TRUE(Peers().sim->Mode("expired"));
  Recorder recorder;
  data_wapi_signal::GetCommonSignals().sigTokenExpired.connect(&recorder, &Recorder::OnToken);
  data_wapi_signal::GetCommonSignals().sigGetLeadingBlock.connect(
      &recorder, &Recorder::On<const data_wapi_signal::GetLeadingBlockRsp&>);
  auto four = [wapi] {
    for (int i = 0; i < 4; ++i) {
      HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_GET_LEADING_STOCK", nullptr, false);
      wapi->Schedule([wapi, request] {
        wapi->RunJsonTask<data_wapi::ops::GetLeadingBlock>(
            request, [](const data_wapi::JsonValue&, data_wapi_signal::GetLeadingBlockRsp*) {
              return true;
            });
      });
    }
  };
  four();
  ASSERT_TRUE(
      loops.RunUntil([&] { return Peers().sim->Log("/IDR_URL_GET_LEADING_STOCK").size() == 4; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  loops.RunPending();
  EXPECT_EQ(1, recorder.tokens());
  EXPECT_EQ(0, recorder.count()) << "an expired request delivered an operation result";
  ASSERT_EQ(1u, recorder.token_threads().size());
  EXPECT_EQ(std::this_thread::get_id(), recorder.token_threads()[0]);

  // A new sign-in starts a new episode.
  SignedInUser::GetInstance()->SetCentralToken(L"tok-episode-2");
  four();
  ASSERT_TRUE(loops.RunUntil([&] { return recorder.tokens() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  loops.RunPending();
  EXPECT_EQ(2, recorder.tokens());
  ASSERT_TRUE(Peers().sim->Mode("loose"));
  SignedInUser::GetInstance()->SetCentralToken(L"");
}

// --- Hubs and the table --------------------------------------------------------

TEST(SignalHubsTest, HubSizesAndOrderFollowTheTable) {
  std::ifstream file(std::string(VSKA_SOURCE_DIR) + "/app/webapi/tests/data/hub_members.txt");
  std::vector<std::string> want;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line[0] != '#')
      want.push_back(line);
  }
  std::vector<std::string> got;
  std::map<std::string, int> sizes;
  for (const data_wapi::HubMemberInfo& m : data_wapi::HubMembers()) {
    got.push_back(std::string(m.hub) + " " + m.member + " " + m.record + " " +
                  (m.fired ? "fired" : "unfired"));
    ++sizes[m.hub];
  }
  EXPECT_EQ(want, got);
  const std::map<std::string, int> kSizes = {{"FilesDownloadedSignals", 1},
                                             {"SimulatedTradeUserInfoSignals", 1},
                                             {"BannerSignals", 3},
                                             {"LoginSignals", 9},
                                             {"ZxgSignals", 8},
                                             {"LhbSignals", 8},
                                             {"JueceSignals", 5},
                                             {"CommonSignals", 141}};
  EXPECT_EQ(kSizes, sizes);
  EXPECT_EQ("sigTokenExpired", std::string(data_wapi::HubMembers().back().member));
}

TEST(SignalHubsTest, MembersAreLaidOutInDeclarationOrder) {
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  std::vector<const void*> addresses;
#define ADDR_OP(Op, Task, Record, Member, ...) addresses.push_back(&hub.Member);
#define ADDR_SIG(Member, Record, Pass) addresses.push_back(&hub.Member);
  WAPI_COMMON_HUB(ADDR_OP, ADDR_SIG)
#undef ADDR_OP
#undef ADDR_SIG
  addresses.push_back(&hub.sigTokenExpired);
  ASSERT_EQ(141u, addresses.size());
  for (size_t i = 1; i < addresses.size(); ++i)
    EXPECT_LT(addresses[i - 1], addresses[i]) << i;
}

TEST(SignalHubsTest, FirstAccessFromTwoThreadsMakesOneHub) {
  std::atomic<bool> go{false};
  data_wapi_signal::LhbSignals* seen[2] = {};
  std::thread a([&] {
    while (!go) {
    }
    seen[0] = &data_wapi_signal::GetLhbSignals();
  });
  std::thread b([&] {
    while (!go) {
    }
    seen[1] = &data_wapi_signal::GetLhbSignals();
  });
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
}

TEST(OperationTableTest, RowsNameTheirTasksAndKeys) {
  const std::vector<data_wapi::OperationInfo>& ops = data_wapi::Operations();
  EXPECT_EQ(148u, ops.size());
  std::set<std::string> names;
  for (const data_wapi::OperationInfo& op : ops) {
    SCOPED_TRACE(op.name);
    EXPECT_TRUE(names.insert(op.name).second) << "listed twice";
    if (std::string(op.name) != "GetSimulatedTradeUserInfo") {
      EXPECT_EQ(std::string("Do") + op.name, op.task);
    }
    const std::string key = op.url_key;
    EXPECT_TRUE(key.empty() || key.rfind("IDR_UR", 0) == 0) << key;
    const bool no_check = op.variant == data_wapi::FrameVariant::kFile ||
                          op.variant == data_wapi::FrameVariant::kXml ||
                          op.variant == data_wapi::FrameVariant::kNoReply;
    if (no_check) {
      EXPECT_FALSE(op.token_check);
    }
  }
}

// The skin's URL bundle holds the keys of the client's own requests.
TEST(OperationTableTest, TheSkinBundleHoldsTheClientsKeys) {
  std::ifstream bundle(std::string(VSKA_SOURCE_DIR) + "/skin/url_bundle.xml");
  std::stringstream text;
  text << bundle.rdbuf();
  for (const char* key :
       {"IDR_URL_DOMAIN_NAME1", "IDR_URL_TEST", "IDR_URL_GET_NOW_TIME_FROM_SERVER",
        "IDR_URL_GET_AUTH_TOKEN", "IDR_URL_GET_XCX_QRCODE", "IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN",
        "IDR_URL_DOWN_STATIC_FILE_CDN"}) {
    SCOPED_TRACE(key);
    EXPECT_NE(std::string::npos, text.str().find(std::string("id=\"") + key + "\""));
  }
  EXPECT_NE(std::string::npos,
            text.str().find("value=\"https://#DOMAINNAME#/IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN?"
                            "TOKENMD5=$TOKENMD5$\""));
}

}  // namespace
