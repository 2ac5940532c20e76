// The multi-stock monitor's store (a real SQLite file in a temporary user
// data folder) and its controller (quote lists, sign-ins, the watchlist).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/duilib_base/main_frame_state.h"
#include "app/panels/tools/handicap_kill_controller.h"
#include "app/panels/tools/monitor_stock_store.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "app/tool_base/tool_services.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "base/tests/scoped_temp_dir.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "qnet/signed_in_user.h"

namespace {

namespace structs = data_center::structs;

bool Exists(const std::wstring& path) {
  struct stat st {};
  return ::stat(sysapi::WideToUtf8(path).c_str(), &st) == 0;
}

// Shanghai knows 600000 and 600519, Shenzhen 000001 and 600000 (a code in
// both markets); everything else is unknown.
bool Known(int16_t market, const std::string& code) {
  static const std::set<std::pair<int, std::string>> codes = {
      {1, "600000"}, {1, "600519"}, {0, "000001"}, {0, "600000"}};
  return codes.count({market, code}) > 0;
}

// The quote access's fake; the market lists as "<push flag>:<block type>".
class Quotes : public quote_access::testing::FakeQuoteAccess {
 public:
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& req : list_requests)
      out.push_back(std::to_string(req.ePushFlag) + ":" + std::to_string(req.blockType));
    return out;
  }
};

class Recorder : public IHqToolHandicapKillHanlder {
 public:
  void OnMonitorStocksChanged(const std::vector<MonitorStockItem>& stocks, int flag) override {
    last = stocks;
    flags.push_back(flag);
  }
  std::vector<MonitorStockItem> last;
  std::vector<int> flags;
};

class MonitorStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VSKA_USER_DATA_DIR", (dir_.path() + "/data").c_str(), 1);
    store_->SetCodeCheckForTesting(&Known);
    SignIn(5, L"alice");
    ZxgGroupStore::GetGroup(0).Clear();
  }
  void TearDown() override {
    ZxgGroupStore::GetGroup(0).Clear();
    ::unsetenv("VSKA_USER_DATA_DIR");
  }
  static void SignIn(int status, const std::wstring& user) {
    SignedInUser::Account account;
    account.currentUserId = user;
    account.loginStatus = status;
    SignedInUser::GetInstance()->SetAccount(account);
  }
  void Open(const std::wstring& user) {
    ASSERT_TRUE(store_->InitUserDir(user));
    ASSERT_TRUE(store_->InitMonitorStockDB());
    store_->LoadMonitorStocks();
  }

  base_test::ScopedTempDir dir_;
  CMonitorStockDBObject* store_ = CMonitorStockDBObject::GetInstance();
};

TEST_F(MonitorStoreTest, AddsDeletesAndKeepsRowsAcrossInits) {
  // A fresh profile: no "work" folder yet; the user folder and its parents
  // are made.
  ASSERT_TRUE(store_->InitUserDir(L"alice"));
  EXPECT_EQ(ZxgMgrCenter::GetInstance()->UserDirOf(L"alice"), store_->user_dir());
  // An unknown code is refused before the file is touched.
  EXPECT_EQ(3, store_->AddMonitorStock(1, L"999999"));
  EXPECT_FALSE(Exists(store_->db_path()));

  ASSERT_TRUE(store_->InitMonitorStockDB());
  store_->LoadMonitorStocks();
  struct Step {
    int market;
    const wchar_t* code;
    bool add;
    int result;
  } steps[] = {
      {1, L"600000", true, 0}, {1, L"600000", true, 1},  {1, L"600519", true, 0},
      {0, L"000001", true, 0}, {0, L"000002", false, 1}, {0, L"000001", false, 0},
  };
  for (const Step& s : steps) {
    const int got = s.add ? store_->AddMonitorStock(s.market, s.code)
                          : store_->DeleteMonitorStock(s.market, s.code);
    EXPECT_EQ(s.result, got) << (s.add ? "add " : "delete ") << s.market << " "
                             << sysapi::WideToUtf8(s.code);
  }
  const std::vector<MonitorStockItem> newest_first = {{1, L"600519"}, {1, L"600000"}};
  EXPECT_EQ(newest_first, store_->stocks());
  EXPECT_TRUE(store_->IsMonitorStock(1, L"600000"));
  EXPECT_FALSE(store_->IsMonitorStock(0, L"600000"));

  // A second initialisation keeps the table; a reload gives the table's
  // order (oldest first).
  Open(L"alice");
  const std::vector<MonitorStockItem> oldest_first = {{1, L"600000"}, {1, L"600519"}};
  EXPECT_EQ(oldest_first, store_->stocks());
}

TEST_F(MonitorStoreTest, CorruptFileIsMovedAsideForAFreshStore) {
  ASSERT_TRUE(store_->InitUserDir(L"bob"));
  std::ofstream(sysapi::NativePath(store_->db_path()), std::ios::binary)
      << std::string(4096, '\x5a') << "not a database";
  ASSERT_TRUE(store_->InitMonitorStockDB());
  EXPECT_TRUE(Exists(store_->db_path() + L".corrupt"));
  store_->LoadMonitorStocks();
  EXPECT_TRUE(store_->stocks().empty());
  EXPECT_EQ(0, store_->AddMonitorStock(1, L"600000"));
  Open(L"bob");
  EXPECT_EQ(1u, store_->stocks().size());
}

TEST_F(MonitorStoreTest, ControllerTellsThePanelAndFollowsSignIns) {
  Quotes quotes;
  Open(L"alice");
  for (const MonitorStockItem& s : std::vector<MonitorStockItem>(store_->stocks()))
    store_->DeleteMonitorStock(s.market, s.code);
  ZxgGroupStore::GetGroup(0).SetRows({{1, L"600519", L"", L""},
                                      {1, L"600000", L"", L""},
                                      {2, L"00700", L"", L""},
                                      {0, L"300999", L"", L""}});
  MarketHuShenToolHandicapKillController controller;
  Recorder panel;
  controller.set_handler(&panel);

  // Add → flag 0, an add the store refuses → silent, delete → flag 1.
  controller.AddStock(1, L"600000");
  controller.AddStock(1, L"600000");
  controller.AddStock(1, L"123456");
  controller.AddStock(0, L"000001");
  controller.DeleteStock(0, L"000001");
  EXPECT_EQ((std::vector<int>{0, 0, 1}), panel.flags);

  // With the watchlist: a stock in both is listed once, at its monitored
  // place; other markets and unknown codes never show.
  controller.set_include_watchlist(true);
  controller.NotifyHandler(1);
  EXPECT_EQ((std::vector<MonitorStockItem>{{1, L"600000"}, {1, L"600519"}}), panel.last);

  // A guest works in the guest's own folder; the account's stocks come
  // back with the account.
  LoginStateSignal()(7);
  EXPECT_EQ(ZxgMgrCenter::kGuestName, controller.user_name());
  EXPECT_EQ(ZxgMgrCenter::GetInstance()->UserDirOf(ZxgMgrCenter::kGuestName), store_->user_dir());
  EXPECT_TRUE(controller.monitored().empty());
  EXPECT_EQ(1, panel.flags.back());
  SignIn(5, L"alice");
  LoginStateSignal()(5);
  EXPECT_EQ((std::vector<MonitorStockItem>{{1, L"600000"}}), controller.monitored());
  SignIn(5, L"carol");
  LoginStateSignal()(5);
  EXPECT_EQ(L"carol", controller.user_name());
  EXPECT_TRUE(controller.monitored().empty());
}

TEST_F(MonitorStoreTest, ControllerRegistersOnceAndAgainAfterAReconnection) {
  Quotes quotes;
  MarketHuShenToolHandicapKillController controller;
  Recorder panel;
  controller.set_handler(&panel);
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  structs::NetStatus up, down;
  up.state = structs::NET_STATE_CONNECTED;
  down.state = structs::NET_STATE_DISCONNECTED;

  // Hidden: a connection registers nothing.
  hub->netStatus(up);
  EXPECT_TRUE(quotes.Sent().empty());
  controller.StartRequest();
  controller.StartRequest();
  EXPECT_EQ((std::vector<std::string>{"1:0", "1:2"}), quotes.Sent());
  structs::ResultMsg ok;
  hub->type2StockSimple(structs::RegType2StockSimple_ans{}, structs::RegType2StockSimple_req{}, ok);
  EXPECT_EQ(1u, panel.flags.size());

  // A reconnection while shown registers again (nothing is cancelled on a
  // dead connection); answers keep coming to the panel.
  quotes.list_requests.clear();
  hub->netStatus(down);
  EXPECT_FALSE(controller.registered());
  hub->netStatus(up);
  EXPECT_EQ((std::vector<std::string>{"1:0", "1:2"}), quotes.Sent());
  hub->type2StockSimple(structs::RegType2StockSimple_ans{}, structs::RegType2StockSimple_req{}, ok);
  EXPECT_EQ(2u, panel.flags.size());

  quotes.list_requests.clear();
  controller.StopRequest();
  EXPECT_EQ((std::vector<std::string>{"2:0", "2:2"}), quotes.Sent());
  hub->netStatus(down);
  hub->netStatus(up);
  EXPECT_EQ(2u, quotes.Sent().size());
}

}  // namespace
