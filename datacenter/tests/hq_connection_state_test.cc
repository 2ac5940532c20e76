// The quote connection's state rules through a recording connection
// manager: starting over an open connection, statuses of other connections,
// and the choice of the next address.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/hq_connection.h"
#include "datacenter/hq_protocal.h"
#include "datacenter/tests/quote_test_util.h"
#include "qnet/tests/net_test_util.h"

namespace data_center::test {
namespace {

using net::HqConnection;
using net::HqServerAddr;

// HqConnection is a singleton that outlives each test, so the fixture lends it a recorder and
// TearDown takes back everything a test left in it. Tests play the network's part themselves by
// calling the status callback with a connection id.
class HqConnectionStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An installation with the quote-server account (without one nothing
    // would be sent at all).
    std::filesystem::create_directories(install_.path() + "/config");
    // These values come back in the login text that the first test compares.
    install_.Write("config/hq_account.ini",
                   "[HqAccount]\nUserName=sim_only_user\nPassword=sim_only_secret\n");
    ::setenv("VSKA_INSTALL_DIR", install_.path().c_str(), 1);
    conn_->SetConnectionManagerForTesting(&manager_);
    // A fixed seed keeps the weighted draws repeatable, so the share limits below do not depend on
    // the run.
    conn_->SeedAddressChoiceForTesting(11);
  }
  void TearDown() override {
    // Stop comes while the recorder is still installed, so the close goes to it. The pointer must
    // then be cleared before manager_ is destroyed with the fixture.
    conn_->Stop();
    conn_->SetReconnectAddrList({}, {});
    conn_->SetConnectionManagerForTesting(nullptr);
    ::unsetenv("VSKA_INSTALL_DIR");
  }

  qnet::test::TempDir install_;
  CapturingConnectionManager manager_;
  HqConnection* conn_ = HqConnection::GetInstance();
  ClientLogCapture log_;
};

TEST_F(HqConnectionStateTest, StartReplacesAnOpenConnectionAndKeepsALiveOne) {
  ASSERT_TRUE(conn_->Start("127.0.0.1:1", "S", {}));
  const long first = conn_->conn_id();
  // Still trying (never connected): a new start closes it first.
  ASSERT_TRUE(conn_->Start("127.0.0.1:2", "S", {}));
  EXPECT_EQ(std::vector<long>{first}, manager_.closed_ids);
  const long second = conn_->conn_id();
  EXPECT_NE(first, second);

  // Only this status makes the connection count as connected; Start alone leaves it trying.
  HqConnection::ConnStatusChangedCallback(second, qnet::CONN_STATUS_CONNECTED);
  EXPECT_TRUE(conn_->connected());
  // Login and the "GlobalInfo.dat" query went out.
  std::vector<std::string> frames = manager_.Take();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ("Version=1.20\nUserName=sim_only_user\nPassword=sim_only_secret",
            Decode(frames[0]).text);
  EXPECT_EQ("GlobalInfo.dat=?", Decode(frames[1]).text);

  // The same address while connected: nothing is opened or closed.
  ASSERT_TRUE(conn_->Start("127.0.0.1:2", "S", {}));
  EXPECT_EQ(second, conn_->conn_id());
  // The one entry is the first connection, closed by the replacement above.
  EXPECT_EQ(1u, manager_.closed_ids.size());
  EXPECT_TRUE(log_.Contains("HqConnection::Start|has connected."));
}

TEST_F(HqConnectionStateTest, StatusesOfOtherConnectionsChangeNothing) {
  ASSERT_TRUE(conn_->Start("127.0.0.1:2", "S", {}));
  const long id = conn_->conn_id();
  HqConnection::ConnStatusChangedCallback(id, qnet::CONN_STATUS_CONNECTED);
  // Empties the recorder of the login and the query, so that the checks below see only frames sent
  // later.
  manager_.Take();
  // Two opposite mistakes are tried: a foreign disconnect could drop the live connection, and a
  // foreign connect could log in again.
  HqConnection::ConnStatusChangedCallback(id - 1, qnet::CONN_STATUS_DISCONNECTED);
  HqConnection::ConnStatusChangedCallback(id + 7, qnet::CONN_STATUS_CONNECTED);
  EXPECT_TRUE(conn_->connected());
  EXPECT_TRUE(manager_.refreshed_addrs.empty());
  EXPECT_TRUE(manager_.Take().empty());  // no second login or query
  // A heartbeat request of another connection sends nothing either.
  HqConnection::SendHeartbeat(id - 1);
  EXPECT_TRUE(manager_.Take().empty());
  // The current id does send, which shows that the silence above came from the id check and not
  // from heartbeats being off.
  HqConnection::SendHeartbeat(id);
  EXPECT_EQ(1u, manager_.Take().size());

  ASSERT_TRUE(conn_->Stop());
  EXPECT_FALSE(conn_->connected());
  EXPECT_TRUE(conn_->Stop());  // a second stop returns at once
}

TEST_F(HqConnectionStateTest, NextAddressKeepsLongHostNamesWhole) {
  // The name has 60 + 13 = 73 characters, or 79 with the port, so a short fixed buffer would show
  // as a cut address.
  const std::string host(60, 'h');
  conn_->SetReconnectAddrList({{host + ".example.test", 10003, "S", 1}}, {});
  ASSERT_TRUE(conn_->Start("127.0.0.1:2", "S", {}));
  // A disconnect of the current connection makes it pick the next address and hand it to the
  // manager. With a single candidate the pick is certain.
  HqConnection::ConnStatusChangedCallback(conn_->conn_id(), qnet::CONN_STATUS_DISCONNECTED);
  ASSERT_EQ(1u, manager_.refreshed_addrs.size());
  EXPECT_EQ(host + ".example.test:10003", manager_.refreshed_addrs[0]);
  EXPECT_EQ(host + ".example.test:10003", conn_->current_addr());
}

// With a total weight of 0 there is nothing to divide by share, yet each call must still return an
// address. The floor of 50 is far enough below the expected 100 to allow for chance.
TEST_F(HqConnectionStateTest, ZeroWeightsChooseEveryCandidateAlike) {
  std::vector<HqServerAddr> primary;
  for (int port = 1; port <= 4; ++port)
    primary.push_back({"10.0.0.1", port, "S", 0});
  conn_->SetReconnectAddrList(primary, {});
  std::map<std::string, int> chosen;
  for (int i = 0; i < 400; ++i) {
    std::string addr, name;
    conn_->GetNextAddr(&addr, &name);
    ASSERT_FALSE(addr.empty());
    EXPECT_EQ("S", name);
    ++chosen[addr];
  }
  ASSERT_EQ(4u, chosen.size());
  for (const auto& [addr, n] : chosen)
    EXPECT_GT(n, 50) << addr;  // about 100 each
}

TEST_F(HqConnectionStateTest, WeightsDecideTheShareOfEachCandidate) {
  conn_->SetReconnectAddrList({{"10.0.0.1", 1, "S", 9}, {"10.0.0.1", 2, "S", 1}}, {});
  int first = 0;
  for (int i = 0; i < 1000; ++i) {
    std::string addr, name;
    conn_->GetNextAddr(&addr, &name);
    first += addr == "10.0.0.1:1";
  }
  // Weights 9 and 1 predict about 900 of 1000. An even split, near 500, fails the lower limit, and
  // choosing the heavier address every time, 1000, fails the upper one.
  EXPECT_GT(first, 800);
  EXPECT_LT(first, 980);
}

}  // namespace
}  // namespace data_center::test

namespace data_center::test {
namespace {

TEST_F(HqConnectionStateTest, ProtocolStoresTheServerAndStartsTheConnection) {
  net::HqProtocal* protocol = net::HqProtocal::GetInstance();
  // Init starts the same singleton that the fixture prepared, so the recorder sees its connect and
  // its close.
  ASSERT_TRUE(protocol->Init("127.0.0.1:7001", "HQSys.Test", {}));
  EXPECT_EQ("127.0.0.1:7001", protocol->addr());
  EXPECT_EQ("HQSys.Test", protocol->server_name());
  EXPECT_EQ("127.0.0.1:7001", conn_->current_addr());
  EXPECT_EQ(std::vector<std::string>{"127.0.0.1:7001"}, manager_.connected_addrs);
  EXPECT_TRUE(log_.Contains("HqProtocal::Init|addr=127.0.0.1:7001, succ=1"));
  EXPECT_TRUE(protocol->Disconnect());
  // After the disconnect, -1 stands for having no connection.
  EXPECT_EQ(-1, conn_->conn_id());
  EXPECT_EQ(1u, manager_.closed_ids.size());
}

TEST_F(HqConnectionStateTest, ProxySettingsReachTheRuntimeAndThePasswordNoLog) {
  net::HqProxySettings proxy;
  proxy.type = qnet::PROXY_TYPE_SOCKS5;
  proxy.host = "127.0.0.1";
  proxy.port = 1080;
  proxy.user = "proxy_user";
  proxy.password = "proxy_secret";
  ASSERT_TRUE(conn_->Start("127.0.0.1:7002", "S", proxy));
  // The recorder keeps the type as text first, then host and port joined, then user and password.
  // The extra parentheses stop the macro from splitting the braced list at its commas.
  EXPECT_EQ((std::vector<std::string>{"3", "127.0.0.1:1080", "proxy_user", "proxy_secret"}),
            manager_.proxy);
  EXPECT_TRUE(log_.Contains("proxyAddr=127.0.0.1:1080, |proxyType = 3,|proxyUser=proxy_user"));
  // The password must reach the manager, so it is searched for in every captured line, not just
  // the proxy line.
  for (const std::string& line : log_.Lines())
    EXPECT_EQ(std::string::npos, line.find("proxy_secret")) << line;
}

TEST_F(HqConnectionStateTest, DefaultServerHostIsASetting) {
  // The file written in SetUp has no HqServer section, so this is the built-in host.
  EXPECT_EQ("127.0.0.1:10003", net::DefaultHqServerAddr());
  install_.Write("config/hq_account.ini", "[HqServer]\nDefaultHost=quote.example.test\n");
  // The new host appears without a restart, so the setting must not be cached from the first call.
  // The port stays 10003 because only the host is configured.
  EXPECT_EQ("quote.example.test:10003", net::DefaultHqServerAddr());
}

}  // namespace
}  // namespace data_center::test
