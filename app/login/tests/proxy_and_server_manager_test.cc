// The quote-server manager over its ini files: the configured and line
// lists, the override file, the user's choice and proxy, the weighted
// choice on a seeded generator, and the announced servers with their speed
// test grades. No quote server is needed: a start that the data center
// cannot make is part of what these tests see.

#include "app/login/proxy_and_server_manager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/login/tests/login_test_util.h"
#include "app/login/token_seal.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "qnet/tests/net_test_util.h"

namespace login {
namespace {

namespace fs = std::filesystem;

// Drives one quote-server manager through the ini files it reads and the callbacks it receives,
// and checks what it returns, keeps, logs and writes back. A case writes its files into a
// temporary install and user folder and then calls the manager, which picks them up during that
// call. The manager is a singleton with state, so it is destroyed and made anew around each case,
// and also inside cases that need a fresh one. The speed-test cases first announce servers through
// GetServerIPCallBack, which fills tables keyed by "ip:port", and then feed GetTestSpeedCallBack
// answers that must match a key there.
class ServerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No network runtime: the data center cannot start a connection here.
    login_test::EndNetworkRuntime();
    // Both folders are redirected before the manager is made, so nothing it reads or writes can
    // land in a real installation.
    env_.Set("VSKA_INSTALL_DIR", dir_.path() + "/install/");
    env_.Set("VSKA_USER_DATA_DIR", dir_.path() + "/user/");
    // Write() opens files but creates no folders; without these three directories its output would
    // be lost without an error.
    fs::create_directories(dir_.path() + "/install/config");
    fs::create_directories(dir_.path() + "/user/work");
    fs::create_directories(dir_.path() + "/user/data");
    // A manager of this fixture's own, not one another fixture made under
    // other folders.
    ProxyAndServerManager::DestroyInstance();
    manager_ = ProxyAndServerManager::GetInstance();
    // A fixed seed makes the weighted draws repeatable. A case that makes its own manager loses
    // this seed, so it must not depend on which of several servers is drawn.
    manager_->SeedForTesting(7);
  }
  void TearDown() override {
    // The manager goes first, while the variables still point at the temporary folders; restoring
    // them earlier would let its end run against the real ones.
    ProxyAndServerManager::DestroyInstance();
    env_.Restore();
  }

  // Writes |text| to |rel| under the install ("install/...") or user
  // ("user/...") folder.
  void Write(const std::string& rel, const std::string& text) {
    // The stream truncates an existing file, so a second Write replaces all its sections. The
    // temporary closes at the end of the statement, so the manager finds the complete text. A
    // failed open goes unreported.
    std::ofstream(dir_.path() + "/" + rel, std::ios::binary) << text;
  }
  std::string Custom(const wchar_t* section, const wchar_t* key) {
    wchar_t buffer[261] = {};
    const std::wstring file = sysapi::Utf8ToWide(dir_.path() + "/user/data/custom.ini");
    sysapi::GetPrivateProfileStringW(section, key, L"<none>", buffer, 261, file.c_str());
    return sysapi::WideToUtf8(buffer);
  }

  // Members are destroyed in reverse order, so the folder outlives the variables and the log
  // capture declared after it.
  qnet::test::TempDir dir_;
  login_test::EnvVars env_;
  qnet::test::LogCapture log_{"client"};
  ProxyAndServerManager* manager_ = nullptr;
};

TEST_F(ServerManagerTest, ConfiguredListsClampWeightsAndFillDefaults) {
  Write("install/config/hq_account.ini", "[HqServer]\nDefaultHost=10.9.8.7\n");
  // Weights are brought into 1 to 99: 0 and -5 become 1, 150 becomes 99. Entry 4 is within total
  // but has just a weight, so its host comes from DefaultHost, with port 8601 and the name BJ1.
  Write("install/config/server.ini",
        "[hqserverL1]\ntotal=4\n"
        "ip1=1.1.1.1\nport1=81\nservername1=A\nweight1=0\n"
        "ip2=2.2.2.2\nport2=82\nservername2=B\nweight2=-5\n"
        "ip3=3.3.3.3\nport3=83\nservername3=C\nweight3=150\n"
        "weight4=99\n"
        "[hqserverL2]\ntotal=0\nip1=9.9.9.9\n");
  std::vector<ServerAddrItem> list;
  manager_->ReadServerList(L"hqserverL1", &list);
  EXPECT_EQ((std::vector<ServerAddrItem>{{"1.1.1.1", 81, "A", 1},
                                         {"2.2.2.2", 82, "B", 1},
                                         {"3.3.3.3", 83, "C", 99},
                                         {"10.9.8.7", 8601, "BJ1", 99}}),
            list);
  // The list still holds the four entries of the first read, so this also shows that a read clears
  // it. With total=0 the ip1 key is not looked at.
  manager_->ReadServerList(L"hqserverL2", &list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ServerManagerTest, OnlyTheExactTextOneKeepsThePort443EntriesAlone) {
  // One entry on 8601 and two on 443: the filter leaves two, no filter leaves three. The text "01"
  // separates a text comparison from a numeric one, which would take it as 1.
  Write("install/config/server.ini",
        "[hqserverL1]\ntotal=3\nip1=a\nport1=8601\nip2=b\nport2=443\nip3=c\nport3=443\n");
  const struct {
    const char* file;  // hq_line.ini, null: none
    size_t entries;
  } cases[] = {
      {"[hqserver]\nonly443=1\n", 2},
      {"[hqserver]\nonly443=01\n", 3},
      {"[hqserver]\nonly443=true\n", 3},
      {"[hqserver]\nonly443=0\n", 3},
      {nullptr, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    // The null case needs the file gone, not just unwritten, as the case before it left one
    // behind.
    fs::remove(dir_.path() + "/user/work/hq_line.ini");
    if (c.file)
      Write("user/work/hq_line.ini", c.file);
    std::vector<ServerAddrItem> list;
    manager_->ReadServerList(L"hqserverL1", &list);
    ASSERT_EQ(c.entries, list.size());
    if (c.entries == 2) {
      EXPECT_EQ("b", list[0].ip);
    }
  }
}

TEST_F(ServerManagerTest, NoServerToChooseFailsInit) {
  // No server.ini at all, then one whose level-1 list is empty.
  EXPECT_FALSE(manager_->Init());
  EXPECT_TRUE(log_.Contains("Get net config fail！！！"));
  Write("install/config/server.ini", "[hqserverL1]\ntotal=0\n");
  HqServerInfo info;
  // An empty level-1 list fails the read as a missing server.ini does, and the failure leaves no
  // trace in the configured list or the fixed-server flag.
  EXPECT_FALSE(manager_->ReadServerConfig(&info));
  EXPECT_TRUE(manager_->config_level1().empty());
  EXPECT_FALSE(manager_->fixed_server());
}

TEST_F(ServerManagerTest, StoredChoiceIsUsedOnlyWhenComplete) {
  Write("install/config/server.ini",
        "[hqserverL1]\ntotal=1\nip1=5.5.5.5\nport1=555\nservername1=L1\nweight1=5\n");
  // Both address and servername must have text. The second case has an address but an empty name,
  // so the manager falls back to the level-1 list, whose one entry makes the draw certain.
  const struct {
    const char* custom;
    const char* addr;
    const char* name;
    bool manual;
  } cases[] = {
      {"[selecthqserver]\nisAuto=0\naddress=7.7.7.7:77\nservername=S\n", "7.7.7.7:77", "S", true},
      {"[selecthqserver]\naddress=7.7.7.7:77\nservername=\n", "5.5.5.5:555", "L1", false},
      {"", "5.5.5.5:555", "L1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.custom);
    // A fresh manager per case, since the manual server or picked host of the previous case would
    // otherwise still be set and could satisfy the checks.
    ProxyAndServerManager::DestroyInstance();
    manager_ = ProxyAndServerManager::GetInstance();
    Write("user/data/custom.ini", c.custom);
    HqServerInfo info;
    ASSERT_TRUE(manager_->ReadServerConfig(&info));
    EXPECT_EQ(c.addr, info.addr);
    EXPECT_EQ(c.name, info.serverName);
    EXPECT_EQ(!c.manual, manager_->auto_select());
    // A manual choice is kept as the manual server and leaves the picked host empty, because no
    // draw took place. An automatic choice does the opposite.
    EXPECT_EQ(c.manual ? info : HqServerInfo(), manager_->manual_server());
    EXPECT_EQ(c.manual ? "" : "5.5.5.5", manager_->GetPickedHost());
  }
}

TEST_F(ServerManagerTest, OverrideFileFixesTheServerAndNoMoveIsMade) {
  Write("install/config/hq_account.ini", "[HqServer]\nDefaultHost=10.0.0.9\n");
  // The file's presence is enough to fix the server: its section has no keys, so the address is
  // built from DefaultHost and port 8601. It also wins over the complete user choice in
  // custom.ini.
  Write("install/config/xxxx.ini", "[hqserver]\n");
  Write("install/config/server.ini", "[hqserverL2]\ntotal=1\nip1=2.2.2.2\nport1=2\n");
  Write("user/data/custom.ini", "[selecthqserver]\naddress=7.7.7.7:77\nservername=S\n");
  HqServerInfo info;
  ASSERT_TRUE(manager_->ReadServerConfig(&info));
  EXPECT_TRUE(manager_->fixed_server());
  EXPECT_EQ("10.0.0.9:8601", info.addr);
  EXPECT_EQ("BJ1", info.serverName);
  EXPECT_EQ(1u, manager_->config_level2().size());  // read also with the override

  // Preset to the opposite of the expected result, and the server to odd values, so the checks can
  // tell "set to false" and "left untouched" from values that merely happened to fit.
  bool switched = true;
  HqServerInfo server{"x", "y"};
  EXPECT_TRUE(manager_->ReConnectLV2HqServer(&switched, &server));
  EXPECT_FALSE(switched);
  EXPECT_EQ((HqServerInfo{"x", "y"}), server);
  EXPECT_FALSE(manager_->on_level2());
  // With a fixed server the moves report success without doing anything; the log check below
  // confirms that no reconnection was even begun.
  EXPECT_TRUE(manager_->ReConnectHqServerFromlv2Tolv1());
  EXPECT_TRUE(manager_->ReConnectHqServerAuto(true));
  EXPECT_FALSE(log_.Contains("Reconnect"));
  // The user's own choice was not read, so the save leaves it.
  manager_->SaveServers();
  EXPECT_EQ("7.7.7.7:77", Custom(L"selecthqserver", L"address"));
  EXPECT_EQ("<none>", Custom(L"selecthqserver", L"isAuto"));
}

TEST_F(ServerManagerTest, LineListsSplitAtTheFirstColon) {
  // Empty server_1 and colonless server_2 are skipped but still use up their places in count=7, so
  // server_7, the eighth key, is not read. A port is the digits up to a second colon: "12:34"
  // gives 12, while "x", "+5" and a number too large give 0. Such entries stay in the list with
  // port 0. The whole text serves as the name and the weight is 50.
  Write("user/work/harbor_idc_svr.pc.ini",
        "[auto]\ncount=7\nserver_0=1.2.3.4:80\nserver_1=\nserver_2=nocolon\n"
        "server_3=h:x\nserver_4=h:99999999999\nserver_5=h:12:34\nserver_6=h:+5\n"
        "server_7=8.8.8.8:8\n");
  std::vector<ServerAddrItem> list;
  manager_->ReadLineServerList(L"auto", &list);
  EXPECT_EQ((std::vector<ServerAddrItem>{{"1.2.3.4", 80, "1.2.3.4:80", 50},
                                         {"h", 0, "h:x", 50},
                                         {"h", 0, "h:99999999999", 50},
                                         {"h", 12, "h:12:34", 50},
                                         {"h", 0, "h:+5", 50}}),
            list);
}

TEST_F(ServerManagerTest, OnlyExactlyAutoMeansAutomaticSelection) {
  Write("user/work/harbor_idc_svr.pc.ini", "[auto]\ncount=1\nserver_0=127.0.0.1:1\n");
  // "auto" is a named line: its server is chosen (the data center cannot
  // start it here).
  manager_->SwitchHqServer(L"auto");
  EXPECT_EQ(1u, manager_->line_list().size());
  // The picked host is recorded although the connection then fails, so it tells what was chosen,
  // not what is connected.
  EXPECT_EQ("127.0.0.1", manager_->GetPickedHost());
  EXPECT_TRUE(log_.Contains("Connect hq server fail！！！"));
  // "Auto" reads the configuration, which has no server.
  manager_->SwitchHqServer(L"Auto");
  EXPECT_TRUE(log_.Contains("Get net config fail！！！"));
  // Automatic selection leaves the list of the last named line in place.
  EXPECT_EQ(1u, manager_->line_list().size());
  // The current line is only stored.
  manager_->SetCurrentLine({L"L7", L"七"});
  EXPECT_EQ((ProxyAndServerManager::Line{L"L7", L"七"}), manager_->GetCurrentLine());
}

// A last entry of weight 1 was never chosen: the first running total at or
// above the draw won.
TEST_F(ServerManagerTest, EachEntryWinsTheDrawsBelowItsRunningTotal) {
  // The running totals are 10 and 30, so draws 0 to 9 give index 0 and 10 to 29 give index 1. With
  // two weights of 1 the totals are 1 and 2, and draw 1 must reach the second entry. Draws start
  // at 0 and stay below the sum of the weights.
  const std::vector<ServerAddrItem> two{{"a", 1, "A", 10}, {"b", 2, "B", 20}};
  const std::vector<ServerAddrItem> ones{{"a", 1, "A", 1}, {"b", 2, "B", 1}};
  const struct {
    const std::vector<ServerAddrItem>* list;
    int64_t draw;
    size_t index;
  } cases[] = {{&two, 0, 0},  {&two, 9, 0},  {&two, 10, 1},
               {&two, 29, 1}, {&ones, 0, 0}, {&ones, 1, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.index, ProxyAndServerManager::ChosenIndex(*c.list, c.draw)) << c.draw;
}

TEST_F(ServerManagerTest, SeededChoiceFollowsTheWeights) {
  const std::vector<ServerAddrItem> two{{"a", 1, "A", 10}, {"b", 2, "B", 20}};
  HqServerInfo out;
  // A marker: PickServer fills in the address and name but must leave the proxy already in the
  // output.
  out.proxy.address = "kept";
  constexpr int kDraws = 1000000;
  int first = 0;
  std::vector<std::string> opening;
  for (int i = 0; i < kDraws; ++i) {
    ASSERT_TRUE(manager_->PickServer(two, &out));
    if (out.addr == "a:1")
      ++first;
    if (i < 20)
      opening.push_back(out.addr);
  }
  // Weight 10 of 30 is one third. Over a million draws the spread is about 0.0005, so a tolerance
  // of 0.01 does not fail by chance yet still exposes a wrong weighting.
  EXPECT_NEAR(1.0 / 3, static_cast<double>(first) / kDraws, 0.01);
  EXPECT_EQ("kept", out.proxy.address);
  // The same seed draws the same sequence; draws within one second differ.
  manager_->SeedForTesting(7);
  std::vector<std::string> again;
  for (int i = 0; i < 20; ++i) {
    manager_->PickServer(two, &out);
    again.push_back(out.addr);
  }
  EXPECT_EQ(opening, again);
  // Twenty equal results would mean that the generator restarts for each draw.
  EXPECT_NE(std::count(again.begin(), again.end(), again[0]), 20);
  // An empty list chooses nothing and leaves the output alone.
  EXPECT_FALSE(manager_->PickServer({}, &out));
  EXPECT_EQ(again.back(), out.addr);
}

TEST_F(ServerManagerTest, ProxyPasswordOpensOnlyWithThisInstallationsKey) {
  const std::string sealed = TokenSeal().Seal("s3cret");
  ASSERT_FALSE(sealed.empty());
  // An empty password is a valid setting and gives no warning. Text that cannot be opened gives an
  // empty password and one warning, while the type, address, port and user are still taken.
  const struct {
    std::string pwd;
    const char* password;
    bool warned;
  } cases[] = {
      {sealed, "s3cret", false},
      {"", "", false},
      {"g1:" + std::string(80, '0'), "", true},  // sealed under another key
      {std::string(2048, 'A'), "", true},        // the old cipher's form
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pwd.substr(0, 12));
    Write("user/data/custom.ini",
          "[Proxy]\nType=3\nIP=127.0.0.1\nPort=1080\nUser=vska\nPwd=" + c.pwd + "\n");
    // The capture gathers messages over all the cases, so each one is judged by the increase from
    // this count.
    const size_t warnings = log_.Count("does not open");
    manager_->ReadProxySettings();
    EXPECT_EQ((ProxyInfo{3, "127.0.0.1", 1080, "vska", c.password}), manager_->proxy());
    EXPECT_EQ(c.warned ? warnings + 1 : warnings, log_.Count("does not open"));
  }
  EXPECT_FALSE(log_.Contains("s3cret"));
}

TEST_F(ServerManagerTest, SaveWritesTheBestServersWhenAutomatic) {
  Write("install/config/server.ini", "[hqserverL1]\ntotal=1\nip1=5.5.5.5\nport1=5\n");
  Write("user/data/custom.ini", "[bosskey]\nnoremindbosskey=1\n");
  // A shutdown before any Init writes nothing.
  manager_->SaveServers();
  EXPECT_EQ("<none>", Custom(L"selecthqserver", L"isAuto"));
  HqServerInfo info;
  ASSERT_TRUE(manager_->ReadServerConfig(&info));
  manager_->SaveServers();
  EXPECT_EQ("1", Custom(L"selecthqserver", L"isAuto"));
  // No speed test ran, so there is no best server: the keys are written empty rather than left
  // out. The unrelated bosskey section must survive the save.
  EXPECT_EQ("", Custom(L"selecthqserver", L"address"));
  EXPECT_EQ("", Custom(L"bestlv2hqserver", L"servername"));
  EXPECT_EQ("1", Custom(L"bosskey", L"noremindbosskey"));

  ProxyAndServerManager::DestroyInstance();
  manager_ = ProxyAndServerManager::GetInstance();
  Write("user/data/custom.ini", "[selecthqserver]\nisAuto=0\naddress=7.7.7.7:77\nservername=M\n");
  ASSERT_TRUE(manager_->ReadServerConfig(&info));
  manager_->SaveServers();
  EXPECT_EQ("0", Custom(L"selecthqserver", L"isAuto"));
  EXPECT_EQ("7.7.7.7:77", Custom(L"selecthqserver", L"address"));
  EXPECT_EQ("<none>", Custom(L"bestlv2hqserver", L"address"));
}

// --- The announced servers and their speed test.

HQSys::HServerListEntry Entry(const char* ip, int port, bool l2) {
  // The display name and the servant name both derive from the address but differ in prefix, so a
  // check shows which one was used: the graded tables show the first, the server lists and best
  // servers the second.
  return {ip, port, std::string("name_") + ip, l2, std::string("servant_") + ip};
}

// The defaults describe a usable server: state 0, with 1 of 100 connections taken. State 1 means
// disconnected, and the cases use 2 as a state the manager does not know.
data_center::structs::GetTestNetRes_ans Result(const char* ip,
                                               int port,
                                               int64_t ticks,
                                               int state = 0,
                                               int connections = 1,
                                               int max_connections = 100) {
  data_center::structs::GetTestNetRes_ans ans;
  ans.ip = ip;
  ans.port = port;
  ans.tickTime = ticks;
  ans.state = state;
  ans.rspValue0 = connections;
  ans.rspValue1 = max_connections;
  return ans;
}

// Adds the loaded skin to the base fixture. The base SetUp must run first, as it makes the manager
// and its folders; a skin that fails to load ends the case before its body.
class SpeedTestGradesTest : public ServerManagerTest {
 protected:
  void SetUp() override {
    ServerManagerTest::SetUp();
    ASSERT_TRUE(login_test::LoadSkin());
  }
  std::string Name(const std::string& key, bool l2 = false) {
    const auto& table = l2 ? manager_->test_level2() : manager_->test_level1();
    auto it = table.find(key);
    return it == table.end() ? "<none>" : sysapi::WideToUtf8(sysapi::GbkToWide(it->second.name));
  }
};

TEST_F(SpeedTestGradesTest, TickTimesGiveTheirGrades) {
  // The upper bounds belong to the faster grade: up to 100, up to 300, up to 500, and slower
  // beyond. A negative time falls under the first bound and gets the fastest grade.
  const struct {
    int64_t ticks;
    const char* grade;
  } cases[] = {{100, " | 极快"}, {101, " | 较快"}, {300, " | 较快"}, {301, " | 较慢"},
               {500, " | 较慢"}, {501, " | 很慢"}, {-1, " | 极快"}};
  HQSys::HServerListRsp rsp;
  // One address with seven ports gives seven table keys, so each time is graded in a row of its
  // own.
  for (int i = 0; i < 7; ++i)
    rsp.servers.push_back(Entry("10.0.0.1", 1000 + i, false));
  manager_->GetServerIPCallBack(0, rsp, 0);
  for (int i = 0; i < 7; ++i) {
    manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1000 + i, cases[i].ticks));
    EXPECT_EQ(std::string("name_10.0.0.1") + cases[i].grade,
              Name("10.0.0.1:" + std::to_string(1000 + i)))
        << cases[i].ticks;
  }
  // The first usable answer is the best server, with the servant name.
  EXPECT_EQ("10.0.0.1:1000", manager_->best_level1().addr);
  EXPECT_EQ("servant_10.0.0.1", manager_->best_level1().serverName);
}

TEST_F(SpeedTestGradesTest, AnswersOutsideTheTablesAndFailuresChangeNothing) {
  HQSys::HServerListRsp rsp{{Entry("10.0.0.1", 1, false), Entry("10.0.0.2", 2, false)}};
  manager_->GetServerIPCallBack(5, rsp, 0);  // not the manager's request
  EXPECT_TRUE(manager_->test_level1().empty());
  // The last argument is the error code: a nonzero one rejects the answer even though its list is
  // filled.
  manager_->GetServerIPCallBack(0, rsp, 3);
  EXPECT_TRUE(log_.Contains("Get server ip fail！！！"));
  manager_->GetServerIPCallBack(0, {}, 0);
  EXPECT_TRUE(log_.Contains("Get server ip is empty！！！"));
  manager_->GetServerIPCallBack(0, rsp, 0);
  // The test itself cannot start without the network runtime.
  EXPECT_TRUE(log_.Contains("Test server speed fail！！！"));

  manager_->GetTestSpeedCallBack(Result("10.9.9.9", 9, 50));
  EXPECT_TRUE(log_.Contains("Test server speed call back error！！！"));
  // An unknown state is logged and leaves the row open, as the next answer for the same server is
  // still taken.
  manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1, 50, 2));
  EXPECT_TRUE(log_.Contains("Test server speed call back UNKNOWN！！！"));
  // Disconnected: graded so, and later answers do not revive it.
  manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1, 0, 1));
  manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1, 50));
  EXPECT_EQ("name_10.0.0.1 | 不可用", Name("10.0.0.1:1"));
  // The comma operator delivers the answer first and then yields the best address. The
  // disconnected server did not take that place, so the second one gets it.
  EXPECT_EQ("10.0.0.2:2", (manager_->GetTestSpeedCallBack(Result("10.0.0.2", 2, 50)),
                           manager_->best_level1().addr));
}

// A full server counted as usable and kept every later server of its level
// from becoming the best.
TEST_F(SpeedTestGradesTest, FullServerIsNotUsable) {
  HQSys::HServerListRsp rsp{{Entry("10.0.0.1", 1, false), Entry("10.0.0.2", 2, false)}};
  manager_->GetServerIPCallBack(0, rsp, 0);
  // Full at 100 of 100 connections: the fast 20 ticks do not count, and the place of best server
  // stays free for the slower one below.
  manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1, 20, 0, 100, 100));
  EXPECT_EQ("name_10.0.0.1 | 不可用", Name("10.0.0.1:1"));
  EXPECT_TRUE(manager_->best_level1().addr.empty());
  manager_->GetTestSpeedCallBack(Result("10.0.0.2", 2, 400));
  EXPECT_EQ("10.0.0.2:2", manager_->best_level1().addr);
  // A second usable answer only gets its grade.
  manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1, 20));
  // The best server is the first usable one, not the fastest: 20 ticks do not displace 400.
  EXPECT_EQ("10.0.0.2:2", manager_->best_level1().addr);
}

TEST_F(SpeedTestGradesTest, ARepeatedTestReplacesTheGrade) {
  HQSys::HServerListRsp rsp{{Entry("10.0.0.1", 1, false)}};
  manager_->GetServerIPCallBack(0, rsp, 0);
  manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1, 20));
  // Puts the rows back to pending even though the test cannot start here; that reset is what lets
  // the next answer be graded anew.
  manager_->DoTestSpeed();
  EXPECT_EQ(ServerTestInfo::kPending, manager_->test_level1().at("10.0.0.1:1").status);
  manager_->GetTestSpeedCallBack(Result("10.0.0.1", 1, 700));
  EXPECT_EQ("name_10.0.0.1 | 很慢", Name("10.0.0.1:1"));
  // A server in neither table has no row to take a result, so it is reported in the log.
  manager_->RealDoTestSpeed({{"10.7.7.7", 7, "x", 50}});
  EXPECT_TRUE(log_.Contains("Real do test speed not find serveraddr！！！"));
}

// Every answer appended to the announced lists, so a server announced twice
// weighed twice in the reconnection.
TEST_F(SpeedTestGradesTest, EachAnswerReplacesTheAnnouncedListsPerLevel) {
  // The level-1 server appears twice and must end up as one entry of weight 50. The two level-2
  // servers go to their own list in the order announced.
  HQSys::HServerListRsp first{{Entry("10.0.0.1", 1, false), Entry("10.0.0.2", 2, true),
                               Entry("10.0.0.1", 1, false), Entry("10.0.0.3", 3, true)}};
  manager_->GetServerIPCallBack(0, first, 0);
  EXPECT_EQ((std::vector<ServerAddrItem>{{"10.0.0.1", 1, "servant_10.0.0.1", 50}}),
            manager_->server_level1());
  EXPECT_EQ((std::vector<ServerAddrItem>{{"10.0.0.2", 2, "servant_10.0.0.2", 50},
                                         {"10.0.0.3", 3, "servant_10.0.0.3", 50}}),
            manager_->server_level2());
  EXPECT_EQ(1u, manager_->test_level1().size());
  EXPECT_TRUE(manager_->test_level2().at("10.0.0.2:2").level2);
  // A level-2 answer sets the level-2 best server only.
  manager_->GetTestSpeedCallBack(Result("10.0.0.3", 3, 30));
  EXPECT_EQ("10.0.0.3:3", manager_->best_level2().addr);
  EXPECT_TRUE(manager_->best_level1().addr.empty());
  EXPECT_EQ("name_10.0.0.3 | 极快", Name("10.0.0.3:3", true));

  // This answer names no level-2 server, so that list must become empty rather than keep its two.
  // The speed-test rows of servers no longer announced go too.
  HQSys::HServerListRsp second{{Entry("10.0.0.4", 4, false)}};
  manager_->GetServerIPCallBack(0, second, 0);
  EXPECT_EQ((std::vector<ServerAddrItem>{{"10.0.0.4", 4, "servant_10.0.0.4", 50}}),
            manager_->server_level1());
  EXPECT_TRUE(manager_->server_level2().empty());
  EXPECT_EQ("<none>", Name("10.0.0.1:1"));
}

}  // namespace
}  // namespace login
