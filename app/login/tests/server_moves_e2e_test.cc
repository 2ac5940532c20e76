// The quote-server manager against quote-server simulators over the real
// network runtime and data center, with the data-center adapter bringing
// the connection's status and the speed-test results to a UI loop: the
// moves between a level-1 and a level-2 simulator (each simulator's LOGIN
// event says which one got the login), a level-2 move that has no target
// or whose start is refused, the proxy through microsocks with a sealed
// password, a speed test over a live and a refusing server, and the
// level-2 login object's verification, sent through the manager's move to
// the level-2 simulator and answered there.
#include "app/data_center_adapter/tests/backbone_test_env.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/data_center_adapter/data_center_adapter.h"
#include "app/data_center_adapter/tests/backbone_fixture.h"
#include "app/login/auth_object.h"
#include "app/login/proxy_and_server_manager.h"
#include "app/login/tests/login_test_util.h"
#include "app/webapi/data_wapi.h"
#include "base/app_loops.h"
#include "base/base64.h"
#include "base/logic_thread.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace login {
namespace {

namespace fs = std::filesystem;
using qnet::test::QuoteSim;

// A quote server that accepts the simulator-only account and stays.
constexpr char kQuoteScript[] = R"({"lifetime_s": 60,
  "login": {"user": "sim_only_user", "password": "sim_only_secret"},
  "connections": [{"answers": [{"type": "*", "handler": "quote"}],
                   "steps": [{"op": "wait_login"}, {"op": "wait_closed", "timeout_s": 60}]}]})";

class ServerMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string install = sysapi::InstallDir();
    user_ = sysapi::UserDataDir();
    fs::create_directories(install + "config");
    fs::create_directories(user_ + "data");
    fs::create_directories(user_ + "work");
    std::ofstream(install + "config/hq_account.ini")
        << "[HqAccount]\nUserName=sim_only_user\nPassword=sim_only_secret\n";
    config_ = install + "config/server.ini";
    fs::remove(config_);
    fs::remove(user_ + "data/custom.ini");
    // The runtime with this fixture's options, not one left by another.
    login_test::EndNetworkRuntime();
    factory_ = backbone_test::InitNetFactory();
    ASSERT_NE(factory_, nullptr);
    ASSERT_TRUE(logic_.Start());
    data_center::AppLoops::Publish(&ui_loop_, logic_.message_loop_proxy());
    // Registers the callbacks that bring the data center's reports here.
    data_center::DataCenterAdapter::GetInstance();
    ProxyAndServerManager::DestroyInstance();
    manager_ = ProxyAndServerManager::GetInstance();
  }
  void TearDown() override {
    manager_->disconnect_all();
    ProxyAndServerManager::DestroyInstance();
    // The web API's tasks use the runtime's HTTP manager: they end before
    // the runtime does. The client itself stays for the fixtures after.
    DataWapi::GetInstance()->WaitIdle();
    EXPECT_TRUE(backbone_test::ShutDownBackbone(factory_));
    data_center::AppLoops::Clear();
    logic_.Stop();
  }

  void WriteServers(const std::string& level1, const std::string& level2) {
    std::ofstream(config_) << "[hqserverL1]\n" << level1 << "[hqserverL2]\n" << level2;
  }
  static std::string Entry(int i, uint16_t port, const char* name) {
    const std::string n = std::to_string(i);
    return "ip" + n + "=127.0.0.1\nport" + n + "=" + std::to_string(port) + "\nservername" + n +
           "=" + name + "\nweight" + n + "=10\n";
  }
  // Runs the UI loop until the manager's current server is |addr|.
  bool ConnectedTo(const std::string& addr) {
    return backbone_test::RunUntil(&ui_loop_,
                                   [&] { return manager_->current_server().addr == addr; });
  }
  std::string Custom(const wchar_t* section, const wchar_t* key) {
    wchar_t buffer[261] = {};
    const std::wstring file = sysapi::Utf8ToWide(user_ + "data/custom.ini");
    sysapi::GetPrivateProfileStringW(section, key, L"<none>", buffer, 261, file.c_str());
    return sysapi::WideToUtf8(buffer);
  }

  std::string user_;
  std::string config_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
  async_task::MessageLoop ui_loop_;
  CLogicThread logic_;
  ProxyAndServerManager* manager_ = nullptr;
  qnet::test::LogCapture log_{"client"};
};

TEST_F(ServerMovesTest, MovesFromLevelOneToLevelTwoAndBack) {
  QuoteSim l1, l2;
  ASSERT_TRUE(l1.Start(kQuoteScript, qnet::kFrameCheckMask));
  ASSERT_TRUE(l2.Start(kQuoteScript, qnet::kFrameCheckMask));
  WriteServers("total=1\n" + Entry(1, l1.port(), "L1"), "total=1\n" + Entry(1, l2.port(), "L2"));
  // A manual choice: the save on level 2 goes under bestlv2hqserver.
  std::ofstream(user_ + "data/custom.ini")
      << "[selecthqserver]\nisAuto=0\naddress=" << l1.addr() << "\nservername=L1\n";

  ASSERT_TRUE(manager_->Init());
  ASSERT_TRUE(l1.WaitFor("LOGIN"));
  ASSERT_TRUE(ConnectedTo(l1.addr()));
  EXPECT_TRUE(log_.Contains("Connecting hq server!Addr=" + l1.addr() + ",ServerName=L1"));

  bool switched = false;
  HqServerInfo server;
  ASSERT_TRUE(manager_->ReConnectLV2HqServer(&switched, &server));
  EXPECT_TRUE(switched);
  EXPECT_EQ(l2.addr(), server.addr);
  EXPECT_TRUE(manager_->on_level2());
  ASSERT_TRUE(l2.WaitFor("LOGIN"));
  EXPECT_TRUE(l1.WaitFor("CLOSED"));
  ASSERT_TRUE(ConnectedTo(l2.addr()));
  EXPECT_TRUE(log_.Contains("Reconnecting L2 hq server!Addr=" + l2.addr()));

  manager_->SaveServers();
  EXPECT_EQ(l1.addr(), Custom(L"bestlv2hqserver", L"address"));
  EXPECT_EQ(l1.addr(), Custom(L"selecthqserver", L"address"));

  // No speed test ran: back to the level-1 server in use before.
  ASSERT_TRUE(manager_->ReConnectHqServerFromlv2Tolv1());
  ASSERT_TRUE(l1.WaitFor("LOGIN"));
  EXPECT_TRUE(l2.WaitFor("CLOSED"));
  ASSERT_TRUE(ConnectedTo(l1.addr()));
  EXPECT_TRUE(manager_->on_level2());  // left as it was
  EXPECT_TRUE(manager_->ReConnectHqServerAuto(false));
  EXPECT_FALSE(manager_->on_level2());
  EXPECT_EQ(l1.addr(), data_center::net::HqConnection::GetInstance()->current_addr());
}

// The level-2 move stopped the connection before it had a target: with no
// level-2 server, or a start the data center refused, nothing was left.
TEST_F(ServerMovesTest, NoLevelTwoServerOrARefusedStartKeepsLevelOne) {
  QuoteSim l1;
  ASSERT_TRUE(l1.Start(kQuoteScript, qnet::kFrameCheckMask));
  WriteServers("total=1\n" + Entry(1, l1.port(), "L1"), "total=0\n");
  ASSERT_TRUE(manager_->Init());
  ASSERT_TRUE(l1.WaitFor("LOGIN"));
  ASSERT_TRUE(ConnectedTo(l1.addr()));

  bool switched = true;
  HqServerInfo server;
  EXPECT_FALSE(manager_->ReConnectLV2HqServer(&switched, &server));
  EXPECT_FALSE(switched);
  EXPECT_FALSE(manager_->on_level2());
  backbone_test::RunFor(&ui_loop_, 200);
  EXPECT_TRUE(l1.EventsOf("CLOSED").empty());
  EXPECT_TRUE(data_center::net::HqConnection::GetInstance()->connected());

  // A stored level-2 server whose address (no port) the runtime refuses.
  std::ofstream(user_ + "data/custom.ini")
      << "[bestlv2hqserver]\naddress=127.0.0.1\nservername=L2\n";
  EXPECT_FALSE(manager_->ReConnectLV2HqServer(&switched, &server));
  EXPECT_FALSE(switched);
  EXPECT_FALSE(manager_->on_level2());
  EXPECT_TRUE(log_.Contains("Reconnect L2 hq server fail！！！"));
  // The previous server is started again.
  ASSERT_TRUE(l1.WaitFor("LOGIN"));
  ASSERT_TRUE(backbone_test::RunUntil(
      &ui_loop_, [] { return data_center::net::HqConnection::GetInstance()->connected(); }));
  EXPECT_EQ(l1.addr(), data_center::net::HqConnection::GetInstance()->current_addr());
}

TEST_F(ServerMovesTest, ConnectsThroughTheConfiguredProxy) {
  if (!qnet::test::HaveProgram("microsocks"))
    GTEST_SKIP() << "microsocks is not installed (scripts/deps)";
  QuoteSim l1;
  ASSERT_TRUE(l1.Start(kQuoteScript, qnet::kFrameCheckMask));
  const uint16_t port = qnet::test::PickFreePort();
  qnet::test::ChildProcess socks;
  ASSERT_TRUE(socks.Spawn(
      {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", "vska", "-P", "s3cret"}));
  ASSERT_TRUE(qnet::test::WaitUntilListening(port));
  WriteServers("total=1\n" + Entry(1, l1.port(), "L1"), "total=0\n");
  // The settings as tools/proxy_setting writes them, the password sealed.
  qnet::test::ChildProcess tool;
  ASSERT_TRUE(tool.Spawn({std::string(VSKA_BINARY_DIR) + "/bin/proxy_setting", "3", "127.0.0.1",
                          std::to_string(port), "vska"},
                         {{"VSKA_USER_DATA_DIR", user_}}));
  ASSERT_TRUE(tool.WriteLine("s3cret"));
  tool.CloseInput();
  std::string line;
  ASSERT_TRUE(tool.ReadLine(&line, std::chrono::seconds(10)));
  EXPECT_NE(std::string::npos, line.find("proxy written to")) << line;
  tool.Stop();
  EXPECT_EQ(std::string::npos, Custom(L"Proxy", L"Pwd").find("s3cret"));

  ASSERT_TRUE(manager_->Init());
  ASSERT_TRUE(l1.WaitFor("LOGIN"));
  ASSERT_TRUE(ConnectedTo(l1.addr()));
  EXPECT_EQ((ProxyInfo{3, "127.0.0.1", port, "vska", "s3cret"}), manager_->current_server().proxy);
  EXPECT_TRUE(log_.Contains("ProxyType=3,ProxyIp=127.0.0.1,ProxyPort=" + std::to_string(port)));
  EXPECT_FALSE(log_.Contains("s3cret"));
  data_center::net::HqConnection::GetInstance()->Stop();
  socks.Stop(std::chrono::milliseconds(0));
}

TEST_F(ServerMovesTest, SpeedTestPicksTheLiveServerAndTheSaveKeepsIt) {
  ASSERT_TRUE(login_test::LoadSkin());
  // The live server: its first connection is the quote connection, the
  // next ones are speed-test calls.
  QuoteSim live, refusing;
  ASSERT_TRUE(live.Start(R"({"lifetime_s": 60,
    "login": {"user": "sim_only_user", "password": "sim_only_secret"},
    "connections": [
      {"answers": [{"type": "*", "handler": "quote"}],
       "steps": [{"op": "wait_login"}, {"op": "wait_closed", "timeout_s": 60}]},
      {"recv": "none", "steps": [{"op": "serve_speed_test", "return_code": 0,
                                  "value0": 3, "value1": 100}]}]})",
                         qnet::kFrameCheckMask));
  ASSERT_TRUE(refusing.Start(R"({"connections": [{"refuse": true}]})", qnet::kFrameCheckMask));
  WriteServers("total=1\n" + Entry(1, live.port(), "L1"), "total=0\n");
  ASSERT_TRUE(manager_->Init());
  ASSERT_TRUE(live.WaitFor("LOGIN"));

  HQSys::HServerListRsp rsp;
  rsp.servers.push_back({"127.0.0.1", refusing.port(), "down", false, "HQSys.Down"});
  rsp.servers.push_back({"127.0.0.1", live.port(), "up", false, "HQSys.Up"});
  ServerIPListSignal()(0, rsp, 0);
  const std::string live_key = "127.0.0.1:" + std::to_string(live.port());
  const std::string down_key = "127.0.0.1:" + std::to_string(refusing.port());
  ASSERT_TRUE(backbone_test::RunUntil(&ui_loop_, [&] {
    const auto& table = manager_->test_level1();
    return table.at(live_key).status != ServerTestInfo::kPending &&
           table.at(down_key).status != ServerTestInfo::kPending;
  }));
  EXPECT_TRUE(live.WaitFor("SPEEDTEST"));
  EXPECT_EQ(live_key, manager_->best_level1().addr);
  EXPECT_EQ("HQSys.Up", manager_->best_level1().serverName);
  EXPECT_EQ(ServerTestInfo::kDisconnected, manager_->test_level1().at(down_key).status);
  EXPECT_EQ("down | 不可用",
            sysapi::WideToUtf8(sysapi::GbkToWide(manager_->test_level1().at(down_key).name)));

  manager_->SaveServers();
  EXPECT_EQ("1", Custom(L"selecthqserver", L"isAuto"));
  EXPECT_EQ(live_key, Custom(L"selecthqserver", L"address"));
  EXPECT_EQ("HQSys.Up", Custom(L"selecthqserver", L"servername"));
}

// The level-2 login object on the program's quote side: a login answer
// moves the connection to the level-2 simulator through the manager, and
// the verification goes out there once it is connected. The simulator
// compares the token and data it was told to expect: the same ones are
// accepted (status 0), another token refused (status 3). The level-1
// server never sees a verification.
TEST_F(ServerMovesTest, LevelTwoVerificationGoesToTheManagersLevelTwoServer) {
  struct Results : sigslot::has_slots<sigslot::multi_threaded_local> {
    void OnResult(int& status, std::wstring&) { statuses.push_back(status); }
    std::vector<int> statuses;
  };
  CRM::LoginRsp rsp;
  rsp.upId = "UP123456789";
  rsp.level2Blob = "AQIDBA==";
  rsp.level2KeyText = "bHYyLWtleQ==";  // An empty secret: the key text is used as it came.
  rsp.serverTimeMs = 1720000000999;
  // The answers reach the hub through the data worker.
  ASSERT_TRUE(data_center::AsyncTaskManager::GetInstance()->Init());
  std::string token_bytes, token;
  ASSERT_TRUE(miscutil::Base64DecodeString(
      Level2Token(rsp.upId, rsp.level2KeyText, DefaultLevel2Iv()), &token_bytes));
  miscutil::Base64Encode(token_bytes.data(), token_bytes.size(), &token);

  const struct {
    const char* name;
    std::string expected_token;
    int status;
  } cases[] = {{"the expected token", token, LOGIN_SUCCESS},
               {"another token", "b3RoZXI=", LOGIN_LV2_HQ_FAIL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteSim l1, l2;
    ASSERT_TRUE(l1.Start(kQuoteScript, qnet::kFrameCheckMask));
    std::string level2 = kQuoteScript;
    level2.insert(1,
                  "\"level2\": {\"token\": \"" + c.expected_token + "\", \"data\": \"AQIDBA==\"},");
    ASSERT_TRUE(l2.Start(level2, qnet::kFrameCheckMask));
    WriteServers("total=1\n" + Entry(1, l1.port(), "L1"), "total=1\n" + Entry(1, l2.port(), "L2"));
    ASSERT_TRUE(manager_->Init());
    ASSERT_TRUE(l1.WaitFor("LOGIN"));
    ASSERT_TRUE(ConnectedTo(l1.addr()));

    Results results;
    GetLv2LoginResultSignal().connect(&results, &Results::OnResult);
    {
      CAuthObjectWapi auth("", ProgramLevel2Quotes(), DefaultLevel2Iv());
      auth.SetPendingLogin(0, 7, L"");
      auth.OnWapiSucc(7, rsp);
      EXPECT_TRUE(auth.is_level2());
      EXPECT_TRUE(manager_->on_level2());
      ASSERT_TRUE(l2.WaitFor("LOGIN"));
      // The connected report reaches the object on the UI loop, which sends the verification.
      ASSERT_TRUE(backbone_test::RunUntil(&ui_loop_, [&] { return !results.statuses.empty(); }));
      qnet::test::SimEvent event;
      ASSERT_TRUE(l2.WaitFor("LEVEL2", &event));
      ASSERT_EQ(4u, event.fields.size()) << event.line;
      EXPECT_EQ(c.status == LOGIN_SUCCESS ? "1" : "0", event.fields[3]);
      EXPECT_EQ(std::vector<int>{c.status}, results.statuses);
      EXPECT_TRUE(log_.Contains("Reconnecting L2 hq server!Addr=" + l2.addr()));
      EXPECT_TRUE(log_.Contains("LV2发送验证消息到行情服务器"));
    }
    EXPECT_TRUE(l1.EventsOf("LEVEL2").empty());
    EXPECT_FALSE(log_.Contains(token));
    manager_->disconnect_all();
    data_center::net::HqConnection::GetInstance()->Stop();
    ProxyAndServerManager::DestroyInstance();
    manager_ = ProxyAndServerManager::GetInstance();
  }
}

}  // namespace
}  // namespace login
