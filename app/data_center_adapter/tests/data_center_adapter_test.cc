#include "app/data_center_adapter/data_center_adapter.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/data_center_adapter/tests/backbone_test_env.h"
#include "base/logic_thread.h"
#include "base/tests/async_test_util.h"

namespace data_center {
namespace {

class Recorder : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnStockHq(const structs::RegStockHq_ans& ans,
                 const structs::RegStockHq_req&,
                 const structs::ResultMsg& msg) {
    threads.push_back(std::this_thread::get_id());
    ids.push_back(msg.reqId);
    sizes.push_back(ans.stocks.size());
  }
  void OnNet(const structs::NetStatus& s) { states.push_back(s.state); }
  std::vector<std::thread::id> threads;
  std::vector<int32_t> ids;
  std::vector<size_t> sizes;
  std::vector<int32_t> states;
};

// Calls the registered callbacks from a worker thread, as data_worker_thread does.
void CallFromWorker(int count) {
  std::thread worker([count] {
    auto stock =
        DataCenterManager::GetInstance()
            ->FindTypedCallback<ResultCallback<structs::RegStockHq_ans, structs::RegStockHq_req>>(
                "stockHq");
    auto net = DataCenterManager::GetInstance()->FindTypedCallback<NetStatusCallback>("netStatus");
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(net, nullptr);
    for (int i = 0; i < count; ++i) {
      structs::RegStockHq_ans ans;
      ans.stocks.resize(i);
      structs::RegStockHq_req req;
      structs::ResultMsg msg;
      msg.reqId = i;
      stock(&ans, &req, &msg);
    }
    structs::NetStatus status;
    status.state = structs::NET_STATE_CONNECTED;
    net(&status);
  });
  worker.join();
}

TEST(DataCenterAdapterTest, RegistersEveryAnswerKindOnce) {
  DataCenterAdapter::GetInstance();
  DataCenterManager* dc = DataCenterManager::GetInstance();
  const char* const kNames[] = {"netStatus", "serverInfo", "regCodes", "regCPTMin",      "stockHq",
                                "regStatus", "getFile",    "getChip",  "overlayMinData", "nmx"};
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    EXPECT_NE(dc->FindCallback(name), nullptr);
  }
  // A second registration of a name keeps the adapter's function.
  AnswerCallback before = dc->FindCallback("stockHq");
  EXPECT_TRUE(dc->AddCallback("stockHq", reinterpret_cast<AnswerCallback>(+[] {})));
  EXPECT_EQ(dc->FindCallback("stockHq"), before);
}

TEST(DataCenterAdapterTest, AnswersHopToTheUiThreadInOrder) {
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  Recorder recorder;
  DataCenterSignals::GetInstance()->stockHq.connect(&recorder, &Recorder::OnStockHq);
  DataCenterSignals::GetInstance()->netStatus.connect(&recorder, &Recorder::OnNet);

  CallFromWorker(5);
  EXPECT_TRUE(recorder.ids.empty()) << "slots ran before the UI loop did";
  async_test::RunUntilIdle(&ui_loop);

  EXPECT_EQ(recorder.ids, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(recorder.sizes, (std::vector<size_t>{0, 1, 2, 3, 4}));
  for (std::thread::id id : recorder.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(recorder.states, (std::vector<int32_t>{structs::NET_STATE_CONNECTED}));
  AppLoops::Clear();
  logic.Stop();
}

// Used to emit UI signals on the data thread when no UI loop ran.
TEST(DataCenterAdapterTest, AnswerWithoutUiLoopIsDroppedNotRunOnTheWorker) {
  AppLoops::Clear();
  Recorder recorder;
  DataCenterSignals::GetInstance()->stockHq.connect(&recorder, &Recorder::OnStockHq);
  const int64_t dropped = DataCenterAdapter::GetInstance()->dropped_count();
  CallFromWorker(3);
  EXPECT_TRUE(recorder.ids.empty());
  EXPECT_EQ(DataCenterAdapter::GetInstance()->dropped_count(), dropped + 4);
}

// Used to read a raw loop pointer the UI thread clears: a post after the
// loop is gone must fail and delete the task.
TEST(DataCenterAdapterTest, PostAfterTheUiLoopIsGoneFailsCleanly) {
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  auto ui_loop = std::make_unique<async_task::MessageLoop>();
  AppLoops::Publish(ui_loop.get(), logic.message_loop_proxy());
  ui_loop.reset();  // The loop ends before App::Run clears the globals.
  async_test::Log log;
  std::atomic<bool> posted{true};
  std::thread worker([&] { posted = AppLoops::PostToUi(log.Record("late")); });
  worker.join();
  EXPECT_FALSE(posted.load());
  EXPECT_EQ(log.deleted(), 1);
  EXPECT_TRUE(log.entries().empty());
  AppLoops::Clear();
  logic.Stop();
}

TEST(DataCenterAdapterTest, CompressFlagIsOnOnlyForOne) {
  const std::string dir = backbone_test::TestRoot() + "/compress";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* label;
    const char* content;
    bool on;
  };
  const Case kCases[] = {{"one", "[hqserver]\ncompressflag=1\n", true},
                         {"two", "[hqserver]\ncompressflag=2\n", false},
                         {"zero", "[hqserver]\ncompressflag=0\n", false},
                         {"no key", "[hqserver]\n", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir + "/server.ini";
    FILE* f = fopen(path.c_str(), "w");
    fputs(c.content, f);
    fclose(f);
    EXPECT_EQ(DataCenterAdapter::ReadCompressFlag(std::wstring(path.begin(), path.end())), c.on);
  }
  EXPECT_TRUE(DataCenterAdapter::ReadCompressFlag(L"/nonexistent/server.ini"));
}

}  // namespace
}  // namespace data_center
