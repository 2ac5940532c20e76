// The data-center facade: start-up with the market store, ConnectHqServer
// against the simulator (same server: nothing happens; changed proxy or
// address: a new connection), the block-to-stock bookkeeping, clearing, the
// shutdown order, and the market-store lookups over a small fake store.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "datacenter/internal/request_stores.h"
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
  EXPECT_TRUE(
      log_.Contains(",RegBlock2Stock->Reg,reqid:1,vBlockCode:BK0001,E_STOCK_HQ_DATA:3,"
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
  EXPECT_TRUE(log_.Contains(
      "vBlockCode:BK9,E_STOCK_HQ_DATA:3,E_STOCK_DATA_ENV:1,--cancel fail,no reqinfo"));
  EXPECT_FALSE(manager_->ManagerReq_block2Stock(4, Block(5), &get, &reg));
  EXPECT_TRUE(log_.Contains(
      "[datacenter::DataCenterManager::ManagerReq_block2Stock] push_flag error,reqid:4"));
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

// The fake store with the lookup tables: per-market answers of the facade's
// lookups, and the markets each per-market lookup was asked about.
class LookupStore : public FakeMarketStore {
 public:
  std::vector<int16_t> MarketIds() const override {
    std::vector<int16_t> ids;
    for (int16_t m : {0, 1, 8}) {
      if (IsMarketLoaded(m))
        ids.push_back(m);
    }
    return ids;
  }
  bool GetMarketCodes(int16_t market, std::vector<KeySearchStockInfo>* codes) const override {
    asked.push_back(market);
    auto it = codes_.find(market);
    if (it == codes_.end())
      return false;
    *codes = it->second;
    return true;
  }
  bool GetMarketRecords(int16_t market,
                        const std::vector<int32_t>& types,
                        std::vector<StockDateItem>* out) const override {
    asked.push_back(market);
    for (int32_t type : types) {
      for (const KeySearchStockInfo& e : codes_.at(market)) {
        if (e.category == type)
          out->push_back({market, e.code, e.name, 0});
      }
    }
    return true;
  }
  bool GetCWData(int16_t market, const std::string& code, CWRecord* record) const override {
    if (market != 1 || code != "600000")
      return false;
    record->epsText = "0.10";
    return true;
  }
  bool GetHistoryShareChgData(int16_t market,
                              const std::string& code,
                              ShareChgEntry* entry) const override {
    if (market != 1 || code != "600000")
      return false;
    entry->market = 1;
    entry->code = code;
    entry->historyA = {{20200101, 1000}};
    return true;
  }
  bool GetBlockStocks(const std::string& block_code,
                      std::vector<MarketCode>* stocks) const override {
    auto it = blocks.find(block_code);
    if (it == blocks.end())
      return false;
    *stocks = it->second;
    return true;
  }
  bool GetMarketStocks(int16_t market,
                       int32_t kind,
                       int32_t date,
                       std::vector<StockDateItem>* out) const override {
    asked.push_back(market);
    out->push_back({market, "K" + std::to_string(kind), "N", date});
    return true;
  }
  bool GetMarketStocksEx(int16_t market,
                         const std::string& code,
                         int32_t kind,
                         std::vector<StockDateItem>* out) const override {
    asked.push_back(market);
    out->push_back({market, code, "N" + std::to_string(kind), 20240101});
    return false;  // a market not listing the code: still no failure overall
  }

  void AddCodes(int16_t market, std::vector<KeySearchStockInfo> list) {
    AddMarket(market);
    codes_[market] = std::move(list);
  }

  mutable std::vector<int16_t> asked;
  std::map<std::string, std::vector<MarketCode>> blocks;

 private:
  std::map<int16_t, std::vector<KeySearchStockInfo>> codes_;
};

KeySearchStockInfo Code(const char* code, int16_t category) {
  KeySearchStockInfo e;
  e.code = code;
  e.name = std::string("N") + code;
  e.category = category;
  return e;
}

class FacadeLookupFakeTest : public ::testing::Test {
 protected:
  FacadeLookupFakeTest() {
    store_.AddCodes(1, {Code("600000", 2), Code("600001", 4), Code("000001", 1)});
    store_.AddCodes(0, {Code("000001", 9), Code("399001", 6)});
    store_.blocks["880301"] = {{1, "600000"}, {0, "000001"}};
    store_.blocks["880399"] = {};
    SetMarketStore(&store_);
  }
  ~FacadeLookupFakeTest() override { SetMarketStore(nullptr); }

  LookupStore store_;
  DataCenterManager* manager_ = DataCenterManager::GetInstance();
};

TEST_F(FacadeLookupFakeTest, AllMarketCodesWalkTheMarketTable) {
  std::map<int16_t, std::vector<KeySearchStockInfo>> codes;
  codes[1] = {Code("stale", 0)};
  codes[7] = {Code("kept", 0)};
  manager_->GetAllMarketCodes(&codes);
  EXPECT_EQ((std::vector<int16_t>{0, 1}), store_.asked);
  ASSERT_EQ(3u, codes.size());
  EXPECT_EQ(2u, codes[0].size());
  ASSERT_EQ(3u, codes[1].size());  // replaced, not appended to
  EXPECT_EQ("600000", codes[1][0].code);
  EXPECT_EQ("kept", codes[7][0].code);
  manager_->GetAllMarketCodes(nullptr);  // no crash
}

TEST_F(FacadeLookupFakeTest, ListLookupsCheckTheirListsAndSkipUnloadedMarkets) {
  using Items = std::vector<StockDateItem>;
  Items items;
  // Empty lists and a missing output are refused before the store is asked.
  EXPECT_FALSE(manager_->GetMarketRecords({}, &items, {2}));
  EXPECT_FALSE(manager_->GetMarketRecords({1}, &items, {}));
  EXPECT_FALSE(manager_->GetMarketRecords({1}, nullptr, {2}));
  EXPECT_FALSE(manager_->GetMarketStocks({}, 8192, &items, 20240104));
  EXPECT_FALSE(manager_->GetMarketStocksEx({}, "000001", 8192, &items));
  EXPECT_TRUE(store_.asked.empty());
  EXPECT_TRUE(items.empty());

  // Market 5 is not loaded; the others are asked in the listed order.
  ASSERT_TRUE(manager_->GetMarketRecords({1, 5, 0}, &items, {9, 2}));
  EXPECT_EQ((std::vector<int16_t>{1, 0}), store_.asked);
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ((StockDateItem{1, "600000", "N600000", 0}), items[0]);
  EXPECT_EQ((StockDateItem{0, "000001", "N000001", 0}), items[1]);

  store_.asked.clear();
  items.clear();
  ASSERT_TRUE(manager_->GetMarketStocks({0, 5, 1}, 12288, &items, 20240104));
  EXPECT_EQ((std::vector<int16_t>{0, 1}), store_.asked);
  EXPECT_EQ((Items{{0, "K12288", "N", 20240104}, {1, "K12288", "N", 20240104}}), items);

  store_.asked.clear();
  items.clear();
  ASSERT_TRUE(manager_->GetMarketStocksEx({5, 1}, "600000", 20480, &items));
  EXPECT_EQ((std::vector<int16_t>{1}), store_.asked);
  EXPECT_EQ((Items{{1, "600000", "N20480", 20240101}}), items);
}

TEST_F(FacadeLookupFakeTest, SecurityLookupsAndBlocksAnswerFromTheStore) {
  CWRecord cw;
  EXPECT_TRUE(manager_->GetCWData(1, "600000", &cw));
  EXPECT_EQ("0.10", cw.epsText);
  EXPECT_FALSE(manager_->GetCWData(0, "600000", &cw));
  EXPECT_FALSE(manager_->GetCWData(1, "600000", nullptr));
  ShareChgEntry share;
  EXPECT_TRUE(manager_->GetHistoryShareChgData(1, "600000", &share));
  EXPECT_EQ(1u, share.historyA.size());
  EXPECT_FALSE(manager_->GetHistoryShareChgData(1, "600001", &share));

  std::vector<MarketCode> stocks = {{9, "old"}};
  ASSERT_TRUE(manager_->GetBlockStocks("880301", &stocks));
  EXPECT_EQ((std::vector<MarketCode>{{1, "600000"}, {0, "000001"}}), stocks);
  // A known block without constituents is found and empties the list; an
  // unknown one is refused and leaves it.
  ASSERT_TRUE(manager_->GetBlockStocks("880399", &stocks));
  EXPECT_TRUE(stocks.empty());
  stocks = {{9, "old"}};
  EXPECT_FALSE(manager_->GetBlockStocks("889999", &stocks));
  EXPECT_FALSE(manager_->GetBlockStocks("", &stocks));
  EXPECT_EQ((std::vector<MarketCode>{{9, "old"}}), stocks);
}

// A store that answers none of the lookups (the interface's defaults).
TEST(FacadeLookupDefaultsTest, AStoreWithoutLookupsFindsNothing) {
  ScopedFakeStore store;
  store->AddCode(1, "600000", 2);
  DataCenterManager* manager = DataCenterManager::GetInstance();
  std::map<int16_t, std::vector<KeySearchStockInfo>> codes;
  manager->GetAllMarketCodes(&codes);
  EXPECT_TRUE(codes.empty());
  CWRecord cw;
  std::vector<MarketCode> stocks;
  std::vector<StockDateItem> items;
  EXPECT_FALSE(manager->GetCWData(1, "600000", &cw));
  EXPECT_FALSE(manager->GetBlockStocks("880301", &stocks));
  EXPECT_TRUE(manager->GetMarketRecords({1}, &items, {2}));
  EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace data_center::test
