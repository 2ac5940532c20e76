/*
 * Brings up and tears down what a data-center test runs on: store files, the market store, the net
 * factory, the published loops and a simulated quote server. Net status reaches a watcher as a
 * task on the UI loop, so it is seen only while RunFor or RunUntil pumps that loop.
 * StartDataCenter comes before ConnectQuoteSim, because the adapter drops answers while no UI loop
 * is published. DisconnectQuoteSim and then ShutDownBackbone undo the setup.
 */
#include "app/data_center_adapter/tests/backbone_fixture.h"

#include <filesystem>
#include <fstream>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "base/logic_thread.h"
#include "base/tests/async_test_util.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "datacenter/market_store_iface.h"
#include "platform/sysapi/paths.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

#include <gtest/gtest.h>

namespace backbone_test {

namespace fs = std::filesystem;

std::vector<std::string> PrepareStoreFiles() {
  const fs::path install = sysapi::InstallDir();
  const fs::path temp = fs::path(sysapi::UserDataDir()) / "data" / "TEMP";
  fs::create_directories(install / "config");
  fs::create_directories(temp);
  std::ofstream(install / "config" / "hq_account.ini")
      << "[HqAccount]\nUserName=sim_only_user\nPassword=sim_only_secret\n";
  const fs::path fixture = fs::path(VSKA_SOURCE_DIR) / "app/store/tests/data/small/TEMP";
  // This name heads the result whether or not the fixture folder holds the file; the check in the
  // loop keeps it from being listed twice.
  std::vector<std::string> names{"security_history_name.txt.gz"};
  for (const auto& entry : fs::directory_iterator(fixture)) {
    fs::copy_file(entry.path(), temp / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
    if (entry.path().filename() != names[0])
      names.push_back(entry.path().filename().string());
  }
  return names;
}

void InstallMarketStore() {
  // Static, so the installed pointer stays valid across tests; a later call installs the same
  // object again after ShutDownBackbone has set it to null.
  static data_center::CPTDBMarketStore store(data_center::CPTDBEngine::GetInstance());
  data_center::SetMarketStore(&store);
}

qnet::WindowsQnetFactory* InitNetFactory(bool fixed_clock) {
  qnet::NetOptions options;
  options.check_period = std::chrono::milliseconds(25);
  if (fixed_clock)
    options.now_s = [] { return int64_t{1700000000}; };
  auto* factory = static_cast<qnet::WindowsQnetFactory*>(qnet::GetQnetFactory());
  factory->SetNetOptions(options);
  return factory->Init() ? factory : nullptr;
}

// The quote line and the worker stop before the store is uninstalled, so it is not taken from
// under them. A null factory, as from a failed InitNetFactory, counts as ended.
bool ShutDownBackbone(qnet::WindowsQnetFactory* factory) {
  data_center::net::HqConnection::GetInstance()->Stop();
  data_center::AsyncTaskManager::GetInstance()->UnInit();
  data_center::SetMarketStore(nullptr);
  const bool ended = factory == nullptr || factory->UnInit();
  qnet::DestoryFactory();
  return ended;
}

void RunFor(async_task::MessageLoop* loop, int ms) {
  loop->PostTask(async_test::Fn([loop] { loop->Quit(); }), ms);
  loop->Run();
}

bool RunUntil(async_task::MessageLoop* loop,
              const std::function<bool()>& done,
              std::chrono::milliseconds limit,
              const std::function<void()>& each,
              int slice_ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so success in the last slice still counts. With a
  // limit of 100 ms and slices of 30, the fourth slice ends near 120 and a condition true by then
  // returns true.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    RunFor(loop, slice_ms);
    if (each)
      each();
  }
  return true;
}

int NetWatcher::Count(int state) const {
  int n = 0;
  for (int s : states)
    n += s == state;
  return n;
}

bool StartDataCenter(async_task::MessageLoop* ui_loop,
                     CLogicThread* logic,
                     const std::vector<std::string>& names) {
  if (!logic->Start()) {
    ADD_FAILURE() << "the logic thread did not start";
    return false;
  }
  data_center::AppLoops::Publish(ui_loop, logic->message_loop_proxy());
  data_center::DataCenterAdapter* adapter = data_center::DataCenterAdapter::GetInstance();
  // The adapter lives for the whole process, so a starter set by an earlier test would still
  // replace the real start.
  adapter->SetStarterForTesting(nullptr);
  if (!adapter->Init()) {
    ADD_FAILURE() << "the data center adapter did not start";
    return false;
  }
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  engine->ImportDownloadedFiles(names);
  if (!engine->Reload(names)) {
    ADD_FAILURE() << "the store fixture did not load";
    return false;
  }
  return true;
}

bool ConnectQuoteSim(async_task::MessageLoop* ui_loop,
                     qnet::test::QuoteSim* sim,
                     const char* script,
                     NetWatcher* net) {
  // Connected before the line starts, so that the first status is not missed.
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(net, &NetWatcher::On);
  if (!sim->Start(script, qnet::kFrameCheckMask))
    return false;
  if (!data_center::net::HqConnection::GetInstance()->Start(sim->addr(), "S", {})) {
    ADD_FAILURE() << "the quote line did not start";
    return false;
  }
  if (!sim->WaitFor("LOGIN", nullptr, {"0"}))
    return false;
  // Exactly one connected state is expected, so the watcher must come in with none recorded.
  if (!RunUntil(ui_loop,
                [&] { return net->Count(data_center::structs::NET_STATE_CONNECTED) == 1; })) {
    ADD_FAILURE() << "the data center announced no connection";
    return false;
  }
  return true;
}

bool DisconnectQuoteSim(qnet::test::QuoteSim* sim, NetWatcher* net, CLogicThread* logic) {
  // Disconnected first, so the watcher records nothing from the stop that follows.
  data_center::DataCenterSignals::GetInstance()->netStatus.disconnect(net);
  const bool stopped = data_center::net::HqConnection::GetInstance()->Stop();
  if (!stopped)
    ADD_FAILURE() << "the quote line did not stop";
  sim->Stop();
  data_center::AppLoops::Clear();
  logic->Stop();
  return stopped;
}

}  // namespace backbone_test
