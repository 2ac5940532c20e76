// The quote-server manager against quote-server simulators over the real
// network runtime, with the data-center adapter bringing the reports to the
// UI loop: a move from the level-1 to the level-2 simulator until the
// manager sees the new server connected, and a speed test over 20
// simulators until the first usable answer made a best choice.
#include "app/data_center_adapter/tests/backbone_test_env.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/login/proxy_and_server_manager.h"
#include "app/webapi/data_wapi.h"
#include "base/app_loops.h"
#include "base/logic_thread.h"
#include "platform/sysapi/paths.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace {

using login::ProxyAndServerManager;

constexpr char kQuoteScript[] = R"({"lifetime_s": 600,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [{"answers": [{"type": "*", "handler": "quote"}],
                   "steps": [{"op": "wait_login"}, {"op": "wait_closed", "timeout_s": 600}]}]})";
constexpr char kSpeedScript[] = R"({"lifetime_s": 600, "connections": [{"recv": "none",
  "steps": [{"op": "serve_speed_test", "return_code": 0, "value0": 1, "value1": 100}]}]})";

// The runtime, the UI loop and the manager connected to a first server.
struct Backbone {
  explicit Backbone(const std::string& level1, const std::string& level2) {
    const std::string install = sysapi::InstallDir();
    const std::string user = sysapi::UserDataDir();
    std::filesystem::create_directories(install + "config");
    std::filesystem::create_directories(user + "data");
    std::ofstream(install + "config/hq_account.ini")
        << "[HqAccount]\nUserName=sim_only_user\nPassword=sim_only_secret\n";
    std::ofstream(install + "config/server.ini") << "[hqserverL1]\n"
                                                 << level1 << "[hqserverL2]\n"
                                                 << level2;
    factory = backbone_test::InitNetFactory();
    const bool started = logic.Start();
    data_center::AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
    data_center::DataCenterAdapter::GetInstance();
    manager = ProxyAndServerManager::GetInstance();
    ok = started && factory != nullptr && manager->Init();
  }
  ~Backbone() {
    manager->disconnect_all();
    ProxyAndServerManager::DestroyInstance();
    backbone_test::ShutDownBackbone(factory);
    DataWapi::GetInstance()->Stop();
    data_center::AppLoops::Clear();
    logic.Stop();
  }
  bool RunUntil(const std::function<bool()>& done) {
    return backbone_test::RunUntil(&ui_loop, done, std::chrono::seconds(20), {}, 1);
  }

  qnet::WindowsQnetFactory* factory = nullptr;
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ProxyAndServerManager* manager = nullptr;
  bool ok = false;
};

std::string Entry(uint16_t port, const char* name) {
  return "total=1\nip1=127.0.0.1\nport1=" + std::to_string(port) + "\nservername1=" + name +
         "\nweight1=10\n";
}

void BM_LevelOneToLevelTwoConnected(benchmark::State& state) {
  qnet::test::QuoteSim l1, l2;
  if (!l1.Start(kQuoteScript, qnet::kFrameCheckMask) ||
      !l2.Start(kQuoteScript, qnet::kFrameCheckMask)) {
    state.SkipWithError("the simulators did not start");
    return;
  }
  Backbone bb(Entry(l1.port(), "L1"), Entry(l2.port(), "L2"));
  if (!bb.ok || !bb.RunUntil([&] { return bb.manager->current_server().addr == l1.addr(); })) {
    state.SkipWithError("no level-1 connection");
    return;
  }
  for (auto _ : state) {
    bool switched = false;
    login::HqServerInfo server;
    if (!bb.manager->ReConnectLV2HqServer(&switched, &server) ||
        !bb.RunUntil([&] { return bb.manager->current_server().addr == l2.addr(); })) {
      state.SkipWithError("the move to level 2 failed");
      return;
    }
    state.PauseTiming();
    bb.manager->ReConnectHqServerFromlv2Tolv1();
    bb.RunUntil([&] { return bb.manager->current_server().addr == l1.addr(); });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelOneToLevelTwoConnected)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SpeedTestOfTwentyToABestChoice(benchmark::State& state) {
  std::vector<std::unique_ptr<qnet::test::QuoteSim>> sims;
  for (int i = 0; i < 20; ++i) {
    sims.push_back(std::make_unique<qnet::test::QuoteSim>());
    if (!sims.back()->Start(kSpeedScript, qnet::kFrameCheckMask)) {
      state.SkipWithError("a simulator did not start");
      return;
    }
  }
  qnet::test::QuoteSim quote;
  if (!quote.Start(kQuoteScript, qnet::kFrameCheckMask)) {
    state.SkipWithError("the quote simulator did not start");
    return;
  }
  Backbone bb(Entry(quote.port(), "L1"), "total=0\n");
  HQSys::HServerListRsp rsp;
  for (const auto& sim : sims)
    rsp.servers.push_back({"127.0.0.1", sim->port(), "s", false, "HQSys.Speed"});
  const auto any_usable = [&] {
    const auto& table = bb.manager->test_level1();
    return std::any_of(table.begin(), table.end(), [](const auto& e) {
      return e.second.status == login::ServerTestInfo::kUsable;
    });
  };
  const auto all_done = [&] {
    const auto& table = bb.manager->test_level1();
    return std::none_of(table.begin(), table.end(), [](const auto& e) {
      return e.second.status == login::ServerTestInfo::kPending;
    });
  };
  for (auto _ : state) {
    login::ServerIPListSignal()(0, rsp, 0);
    if (!bb.RunUntil(any_usable)) {
      state.SkipWithError("no usable answer");
      return;
    }
    state.PauseTiming();
    bb.RunUntil(all_done);
    backbone_test::RunFor(&bb.ui_loop, 50);  // the test connections close
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SpeedTestOfTwentyToABestChoice)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
