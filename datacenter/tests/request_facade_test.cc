// The data-center facade: start-up with the market store, ConnectHqServer
// against the simulator (same server: nothing happens; changed proxy or
// address: a new connection), the block-to-stock bookkeeping, clearing and
// the shutdown order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "datacenter/request_stores.h"
#include "datacenter/tests/request_test_util.h"

namespace data_center::test {
namespace {

using net::HqConnection;
using qnet::test::QuoteSim;
using qnet::test::SimEvent;
using structs::E_HQ_PUSH_CANCEL;
using structs::E_HQ_PUSH_REG;
using structs::RegBlock2Stock_req;

class DataCenterFacadeTest : public RuntimeFixture {
 protected:
  void TearDown() override {
    manager_->ClearAllReqInfo();
    RuntimeFixture::TearDown();
  }
  DataCenterManager* manager_ = DataCenterManager::GetInstance();
  ScopedFakeStore store_;
};

TEST_F(DataCenterFacadeTest, InitChecksFoldersAndTheStore) {
  DataCenterInitParam param;
  param.homeDir = L"/tmp/home";
  EXPECT_FALSE(manager_->Init(param));
  EXPECT_TRUE(log_.Contains("[DataCenterManager::Init] param error!"));
  EXPECT_EQ(0, store_->init_calls.load());

  param.cacheDir = L"/tmp/cache";
  param.compress = true;
  store_->FailInit(true);
  EXPECT_FALSE(manager_->Init(param));
  EXPECT_TRUE(log_.Contains("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Init fail"));
  EXPECT_FALSE(manager_->Init());
  EXPECT_TRUE(log_.Contains("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Reload fail"));

  store_->FailInit(false);
  EXPECT_TRUE(manager_->Init(param));
  EXPECT_EQ(L"/tmp/home", store_->init_home);
  EXPECT_EQ(L"/tmp/cache", store_->init_cache);
  EXPECT_EQ(L"/tmp/cache", manager_->cache_dir());
  EXPECT_TRUE(manager_->compress());
  EXPECT_TRUE(manager_->Init());
  EXPECT_TRUE(log_.Contains("AsyncTaskManager::Init|"));
  EXPECT_TRUE(log_.Contains("[DataCenterManager::Init]sHomeDir:/tmp/home,sCacheDir:/tmp/cache"));
}

TEST_F(DataCenterFacadeTest, ConnectingTwiceToTheSameServerDoesNothing) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(Script(R"([{"answers": [{"type": "*", "handler": "quote"}]}])"), kMask));
  HqServerParam param;
  param.addr = sim.addr();
  param.serverName = "HQSys.HqProxy.HqPrxoyObj";
  ASSERT_TRUE(manager_->ConnectHqServer(param));
  ASSERT_TRUE(sim.WaitFor("QUERY"));  // connected, logged in
  const long id = HqConnection::GetInstance()->conn_id();
  EXPECT_TRUE(manager_->ConnectHqServer(param));
  EXPECT_EQ(id, HqConnection::GetInstance()->conn_id());
  EXPECT_EQ(1u, log_.Count("HqProtocal::Init|addr="));

  // Another server name on the same address is a new connection.
  param.serverName = "Other";
  EXPECT_TRUE(manager_->ConnectHqServer(param));
  ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
  EXPECT_NE(id, HqConnection::GetInstance()->conn_id());
  EXPECT_EQ("Other", manager_->hq_server_param().serverName);
}

// A changed proxy used to be ignored while address and server name stayed
// the same, so the old direct connection stayed up.
TEST_F(DataCenterFacadeTest, AChangedProxyReconnects) {
  QuoteSim sim;
  // The first connection is direct; the second comes through the simulator
  // acting as a SOCKS5 proxy in front of itself.
  ASSERT_TRUE(sim.Start(Script(R"([
      {"answers": [{"type": "*", "handler": "quote"}]},
      {"handshake": [{"op": "read", "n": 4}, {"op": "write", "hex": "0500"},
                     {"op": "read", "n": 10}, {"op": "write", "hex": "05000001000000000000"}],
       "answers": [{"type": "*", "handler": "quote"}]}])"),
                        kMask));
  HqServerParam param;
  param.addr = sim.addr();
  param.serverName = "S";
  ASSERT_TRUE(manager_->ConnectHqServer(param));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"0"}));
  param.proxy.type = qnet::PROXY_TYPE_SOCKS5;
  param.proxy.host = "127.0.0.1";
  param.proxy.port = sim.port();
  ASSERT_TRUE(manager_->ConnectHqServer(param));
  ASSERT_TRUE(sim.WaitFor("CLOSED", nullptr, {"0"}));
  ASSERT_TRUE(sim.WaitFor("HANDSHAKE", nullptr, {"1"}));
  ASSERT_TRUE(sim.WaitFor("LOGIN", nullptr, {"1"}));
  EXPECT_TRUE(log_.Contains("HqConnection::Start|connected. set proxyInfo |conn_id="));
  // Same proxy again: nothing happens.
  ASSERT_TRUE(sim.WaitFor("QUERY", nullptr, {"1"}));
  ASSERT_TRUE(HqConnection::GetInstance()->connected());
  const long id = HqConnection::GetInstance()->conn_id();
  EXPECT_TRUE(manager_->ConnectHqServer(param));
  EXPECT_EQ(id, HqConnection::GetInstance()->conn_id());
  EXPECT_EQ(2u, log_.Count("HqProtocal::Init|addr="));
}

TEST_F(DataCenterFacadeTest, ReconnectListsNeedOneEntry) {
  EXPECT_FALSE(manager_->SetReconnectAddrList({}, {}));
  EXPECT_TRUE(log_.Contains("[DataCenterManager::SetReconnectAddrList] param empty"));
  EXPECT_TRUE(manager_->SetReconnectAddrList({{"127.0.0.1", 1, "S", 1}}, {}));
  HqConnection::GetInstance()->SetReconnectAddrList({}, {});
}

RegBlock2Stock_req Block(int32_t flag, std::vector<std::string> codes = {"BK0001"}) {
  RegBlock2Stock_req r;
  r.market = 8;
  r.vBlockCode = std::move(codes);
  r.eStockHqData = 3;
  r.eStockDataEnv = 1;
  r.ePushFlag = flag;
  return r;
}

TEST_F(DataCenterFacadeTest, BlockToStockRegistrationsAreShared) {
  const std::string key = DataCenterManager::Block2StockKey(Block(E_HQ_PUSH_REG), "BK0001");
  EXPECT_EQ("08BK000131", key);
  RegBlock2Stock_req get, reg;
  ASSERT_TRUE(manager_->ManagerReq_block2Stock(1, Block(E_HQ_PUSH_REG), &get, &reg));
  EXPECT_EQ(std::vector<std::string>{"BK0001"}, reg.vBlockCode);
  EXPECT_TRUE(get.vBlockCode.empty());
  ASSERT_TRUE(manager_->ManagerReq_block2Stock(2, Block(E_HQ_PUSH_REG), &get, &reg));
  EXPECT_TRUE(reg.vBlockCode.empty());
  EXPECT_EQ(std::vector<std::string>{"BK0001"}, get.vBlockCode);
  EXPECT_EQ(structs::E_HQ_PUSH_GET, get.ePushFlag);
  EXPECT_EQ(2u, manager_->BlockRegCount(key));

  ASSERT_TRUE(manager_->ManagerReq_block2Stock(1, Block(E_HQ_PUSH_CANCEL), &get, &reg));
  EXPECT_TRUE(reg.vBlockCode.empty());
  EXPECT_TRUE(log_.Contains(",RegBlock2Stock->Reg,reqid:1,vBlockCode:BK0001,E_STOCK_HQ_DATA:3,"
                            "E_STOCK_DATA_ENV:1,COUNT:1,--UnReg"));
  EXPECT_TRUE(manager_->HasBlockReq(1));  // the first registrant stays saved
  ASSERT_TRUE(manager_->ManagerReq_block2Stock(2, Block(E_HQ_PUSH_CANCEL), &get, &reg));
  EXPECT_EQ(std::vector<std::string>{"BK0001"}, reg.vBlockCode);
  EXPECT_EQ(E_HQ_PUSH_CANCEL, reg.ePushFlag);
  EXPECT_EQ(0u, manager_->BlockRegCount(key));
  EXPECT_FALSE(manager_->HasBlockReq(1));
  EXPECT_FALSE(manager_->HasBlockReq(2));

  // A cancel of a block never registered is logged and still true.
  EXPECT_TRUE(manager_->ManagerReq_block2Stock(3, Block(E_HQ_PUSH_CANCEL, {"BK9"}), &get, &reg));
  EXPECT_TRUE(log_.Contains("vBlockCode:BK9,E_STOCK_HQ_DATA:3,E_STOCK_DATA_ENV:1,--cancel fail,no reqinfo"));
  EXPECT_FALSE(manager_->ManagerReq_block2Stock(4, Block(5), &get, &reg));
  EXPECT_TRUE(log_.Contains("[datacenter::DataCenterManager::ManagerReq_block2Stock] push_flag error,reqid:4"));
}

TEST_F(DataCenterFacadeTest, ClearAllReqInfoEmptiesEveryStore) {
  RegBlock2Stock_req get, reg;
  manager_->ManagerReq_block2Stock(1, Block(E_HQ_PUSH_REG), &get, &reg);
  structs::RegKLine_req k;
  k.market = 1;
  k.code = "600000";
  k.ePushFlag = E_HQ_PUSH_REG;
  structs::RegKLine_req to_send;
  bool no_message = false;
  auto* klines = datacenter::requst::RegKLineRequst::GetInstance();
  klines->ManagerReq(7, k, &to_send, &no_message);
  manager_->ClearAllReqInfo();
  EXPECT_FALSE(manager_->HasBlockReq(1));
  EXPECT_EQ(0u, klines->SavedCount());
  EXPECT_EQ(0u, klines->KeyCount());
  EXPECT_TRUE(log_.Contains("[DataCenterManager::ClearAllReqInfo] ClearAllReqInfo begin"));
  EXPECT_TRUE(log_.Contains("[DataCenterManager::ClearAllReqInfo] ClearAllReqInfo end"));
}

TEST_F(DataCenterFacadeTest, UnInitStopsTheThreadsBeforeTheConnection) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(Script(R"([{"answers": [{"type": "*", "handler": "quote"}]}])"), kMask));
  ASSERT_TRUE(manager_->ConnectHqServer({sim.addr(), "S", {}}));
  ASSERT_TRUE(sim.WaitFor("QUERY"));
  manager_->UnInit();
  EXPECT_EQ(-1, HqConnection::GetInstance()->conn_id());
  EXPECT_FALSE(AsyncTaskManager::GetInstance()->OnWorkerThread());
  ASSERT_TRUE(sim.WaitFor("CLOSED"));
  std::vector<std::string> lines = log_.Lines();
  size_t threads = lines.size(), connection = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (threads == lines.size() && lines[i].find("AsyncTaskManager::UnInit|") != std::string::npos)
      threads = i;
    if (lines[i].find("HqProtocal::UnInit") != std::string::npos)
      connection = i;
  }
  EXPECT_LT(threads, connection);
  EXPECT_LT(connection, lines.size());
}

}  // namespace
}  // namespace data_center::test
