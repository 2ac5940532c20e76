// The answer decoders end to end: the real data center (quote connection,
// network runtime, data_worker_thread, frame and query-reply dispatch)
// against the quote-server simulator: the login answer, "GlobalInfo.dat"
// setting the trading date, a paged day K-line history, a paged tick
// history and a file fetched in pieces.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/startup_date.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/tests/frame_builder.h"
#include "datacenter/tests/quote_test_util.h"
#include "qnet/frame_check.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center::test {
namespace {

using net::HqConnection;
using qnet::test::QuoteSim;
using qnet::test::SimEvent;

using LoginRec = Recorder<structs::GetUserLogin_ans, structs::GetUserLogin_req>;
using CptRec = Recorder<structs::RegCPTMin_ans, structs::RegCPTMin_req>;
using KLineRec = Recorder<structs::RegKLine_ans, structs::RegKLine_req>;
using TickRec = Recorder<structs::GetTickData_ans, structs::GetTickData_req>;
using FileRec = Recorder<structs::GetFile_ans, structs::GetFile_req>;

// Goes both to the process's frame checker and to the simulator, so the two ends check frames with
// the same value.
constexpr uint32_t kMask = 0x3C5A7E11u;
constexpr int32_t kSid = 100600000;  // market 1, 600000

// A market store that knows one security.
class OneSecurityStore : public IMarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t market) const override { return market == 1; }
  // Only this one pair exists, so a test that used another code or market would meet a store that
  // does not know it.
  bool IsCodeExist(int16_t market, const std::string& code) const override {
    return market == 1 && code == "600000";
  }
  // This and the two lookups below report nothing found and leave the output record untouched.
  bool GetMarketCodeInfo(int16_t, const std::string&, MarketCodeInfo*) const override {
    return false;
  }
  bool GetMarketStatus(int16_t, const std::string&, MarketStatusRecord*) const override {
    return false;
  }
  bool GetCurrStockData(int16_t, const std::string&, StockHqRecord*) const override {
    return false;
  }
};

// Builds the data center from the bottom up: install directory, recorders, store, network factory,
// worker threads. The connection is only fetched here; the test starts it, because it needs the
// address of a running simulator.
class AnswerEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qnet::SetFrameCheckMask(kMask);
    ASSERT_EQ(0, ::system(("mkdir -p " + install_.path() + "/config").c_str()));
    // The simulator script in the test expects the same user and password, so the two must change
    // together.
    install_.Write("config/hq_account.ini",
                   "[HqAccount]\nUserName=sim_only_user\nPassword=sim_only_secret\n");
    ::setenv("VSKA_INSTALL_DIR", install_.path().c_str(), 1);
    LoginRec::Register("userLogin");
    CptRec::Register("regCPTMin");
    KLineRec::Register("regKLine");
    TickRec::Register("tickData");
    FileRec::Register("getFile");
    // Drains the shared recorders, so that the exact counts in the test include nothing recorded
    // earlier.
    LoginRec::Get().Take();
    CptRec::Get().Take();
    KLineRec::Get().Take();
    TickRec::Get().Take();
    FileRec::Get().Take();
    saved_date_ = StartupDate.load();
    // Differs from the 20240105 the simulator serves, so the later check can pass only if the
    // received file changed it.
    StartupDate.store(19991231);
    SetMarketStore(&store_);
    factory_ = static_cast<qnet::WindowsQnetFactory*>(qnet::GetQnetFactory());
    ASSERT_TRUE(factory_->Init());
    ASSERT_TRUE(AsyncTaskManager::GetInstance()->Init());
    conn_ = HqConnection::GetInstance();
  }

  void TearDown() override {
    // The connection stops while the threads and the factory are still up. The store pointer is
    // cleared only after both are shut down, and before the fixture member it points to is
    // destroyed.
    conn_->Stop();
    AsyncTaskManager::GetInstance()->UnInit();
    EXPECT_TRUE(factory_->UnInit());
    qnet::DestoryFactory();
    SetMarketStore(nullptr);
    ::unsetenv("VSKA_INSTALL_DIR");
    // The mask and the date are process-wide, so both are put back for the tests that follow.
    qnet::SetFrameCheckMask(qnet::kFrameCheckMask);
    StartupDate.store(saved_date_);
  }

  qnet::test::TempDir install_;
  OneSecurityStore store_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
  HqConnection* conn_ = nullptr;
  int32_t saved_date_ = 0;
};

// All exchanges run over one connection, one after another. Each section takes its recorder's
// content, which keeps the counts of the next section exact.
TEST_F(AnswerEndToEndTest, LoginTradingDateKLineTicksAndFile) {
  QuoteSim sim;
  ASSERT_TRUE(sim.Start(R"({"lifetime_s": 60,
      "login": {"user": "sim_only_user", "password": "sim_only_secret"},
      "answer_pages": {
        "kline": {"100600000": {"bars": 2500, "first_date": 20100104}},
        "ticks": {"100600000": 1020},
        "files": {"GlobalInfo.dat": {"size": 50000, "seed": 1, "trade_date": 20240105},
                  "data/sample.bin": {"size": 50000, "seed": 9}}},
      "connections": [{"answers": [{"type": "*", "handler": "answer_pages"}]}]})",
                        kMask));
  ASSERT_TRUE(conn_->Start(sim.addr(), "HQSys.HqProxy.HqPrxoyObj", {}));

  // The login answer.
  ASSERT_TRUE(LoginRec::Get().WaitUntil([](const auto& e) { return !e.empty(); }));
  auto login = LoginRec::Get().Take();
  ASSERT_EQ(1u, login.size());
  EXPECT_EQ(0, login[0].ans.result);
  // 100 marks a pushed answer: the test sends no login request of its own.
  EXPECT_EQ(100, login[0].msg.ansType);

  // "GlobalInfo.dat" in three pieces: the trading date and its announcements.
  ASSERT_TRUE(CptRec::Get().WaitUntil([](const auto& e) { return e.size() >= 3; }));
  auto cpt = CptRec::Get().Take();
  ASSERT_EQ(3u, cpt.size());
  EXPECT_EQ(20240105, StartupDate.load());
  // The announcements come one per market and in this order.
  const int16_t markets[] = {1, 0, 8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(markets[i], cpt[i].req.market);
    EXPECT_EQ(20240105, cpt[i].ans.dwTradeDate);
  }
  for (int i = 0; i < 3; ++i) {
    SimEvent piece;
    // Field 3 of the event is the piece's first byte, so the offsets must be 0, 20480 and 40960.
    ASSERT_TRUE(sim.WaitFor("PIECE", &piece, {"0", "GlobalInfo.dat"}));
    EXPECT_EQ(std::to_string(20480 * i), piece.fields[3]);
  }
  // The data center uses this file itself, so no "getFile" answer may reach receivers.
  EXPECT_EQ(0u, FileRec::Get().Count());

  // A 2,500-bar day line in three pages (the second and third ask up to the
  // first bar's date of the page before).
  structs::RegKLine_req kline;
  kline.market = 1;
  kline.code = "600000";
  kline.eLineType = 0;
  // This sets the page size, not the total: the history goes on until all 2,500 bars have come.
  kline.iWantNum = 1000;
  kline.ePushFlag = structs::E_HQ_PUSH_GET;
  int32_t kline_id = -1;
  ASSERT_TRUE(datacenter::net::HQ_RegKLine(kline, &kline_id));
  // Waiting just for a first answer would end after page one; flagB 1 marks the last page.
  ASSERT_TRUE(KLineRec::Get().WaitUntil(
      [](const auto& e) { return !e.empty() && e.back().msg.flagB == 1; }));
  auto pages = KLineRec::Get().Take();
  ASSERT_EQ(3u, pages.size());
  EXPECT_EQ(kline_id, pages[0].msg.reqId);
  EXPECT_EQ(0, pages[0].msg.flagB);
  EXPECT_EQ(0, pages[1].msg.flagB);
  // The day summary of the last page covers the whole history, while mapKLine holds only the bars
  // of its own page.
  const structs::RegKLine_ans& last = pages[2].ans;
  EXPECT_EQ(1, last.market);
  EXPECT_EQ("600000", last.code);
  ASSERT_EQ(2500u, last.mapDaySummary.size());
  EXPECT_EQ(20100104, last.mapDaySummary.begin()->first);
  size_t bars = 0;
  std::map<int64_t, int> keys;
  // The pages carry 1000 + 1000 + 502 = 2502 bars. Two boundary days come twice, which leaves 2500
  // different keys.
  for (const auto& p : pages) {
    bars += p.ans.mapKLine.size();
    for (const auto& [key, bar] : p.ans.mapKLine)
      ++keys[key];
  }
  EXPECT_EQ(2500u, keys.size());
  EXPECT_EQ(2502u, bars);  // each continuation repeats its boundary day
  SimEvent kpage;
  for (const char* n : {"1000", "1000", "502"}) {
    ASSERT_TRUE(sim.WaitFor("KPAGE", &kpage));
    EXPECT_EQ(n, kpage.fields[3]);
  }

  // A 1,020-tick history: one answer with every tick in order.
  ASSERT_TRUE(conn_->SendTickQuery(1, "600000", 0, 499, 0));
  ASSERT_TRUE(TickRec::Get().WaitUntil([](const auto& e) { return !e.empty(); }));
  auto ticks = TickRec::Get().Take();
  ASSERT_EQ(1u, ticks.size());
  // A serial number equal to its index for every tick shows that the pages were joined without a
  // gap, a repeat or a swap.
  ASSERT_EQ(1020u, ticks[0].ans.ticks.size());
  for (size_t i = 0; i < ticks[0].ans.ticks.size(); ++i)
    ASSERT_EQ(static_cast<int32_t>(i), ticks[0].ans.ticks[i].serialNo);
  EXPECT_EQ(0, ticks[0].msg.code);
  EXPECT_EQ("600000", ticks[0].req.code);
  EXPECT_EQ(1020, ticks[0].ans.ticks[1019].volume);  // 102,000 hundredths

  // A 50,000-byte file: three pieces, one "getFile".
  ASSERT_TRUE(conn_->SendFileInfoQuery("data/sample.bin", 4321));
  ASSERT_TRUE(FileRec::Get().WaitUntil([](const auto& e) { return !e.empty(); }));
  auto files = FileRec::Get().Take();
  ASSERT_EQ(1u, files.size());
  EXPECT_EQ(4321, files[0].msg.reqId);
  // The loop below samples every 997th byte, 51 in all, which touches each of the three pieces.
  // Byte 997, for example, must be (9 + 997) % 251 = 2.
  ASSERT_EQ(50000u, files[0].ans.vBuf.size());
  // The simulator's pattern: byte i is (seed + i) % 251.
  for (size_t i = 0; i < files[0].ans.vBuf.size(); i += 997)
    ASSERT_EQ((9 + i) % 251, files[0].ans.vBuf[i]) << i;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(sim.WaitFor("PIECE", nullptr, {"0", "data/sample.bin"}));
  // Still empty after the take above: the pieces did not cause further answers.
  EXPECT_EQ(0u, FileRec::Get().Count());
}

}  // namespace
}  // namespace data_center::test
