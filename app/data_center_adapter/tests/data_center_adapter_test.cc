#include "app/data_center_adapter/data_center_adapter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "app/data_center_adapter/tests/backbone_test_env.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "base/logic_thread.h"
#include "base/tests/async_test_util.h"
#include "datacenter/answer_router.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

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
  DataCenterAdapter::GetInstance();  // Registers the callbacks.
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

// A flood of answers waits for the UI thread at 20,000 queued instead of growing its queue,
// and goes on, in order, once the UI loop has run them.
TEST(DataCenterAdapterTest, DeliveryWaitsWhileTwentyThousandAnswersAreQueued) {
  DataCenterAdapter::GetInstance();
  ASSERT_TRUE(AsyncTaskManager::GetInstance()->Init());  // a running worker keeps the wait on
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  Recorder recorder;
  DataCenterSignals::GetInstance()->stockHq.connect(&recorder, &Recorder::OnStockHq);

  constexpr int kAnswers = 20005;
  std::atomic<int> delivered{0};
  std::thread worker([&] {
    auto stock =
        DataCenterManager::GetInstance()
            ->FindTypedCallback<ResultCallback<structs::RegStockHq_ans, structs::RegStockHq_req>>(
                "stockHq");
    for (int i = 0; i < kAnswers; ++i) {
      structs::RegStockHq_ans ans;
      structs::RegStockHq_req req;
      structs::ResultMsg msg;
      msg.reqId = i;
      stock(&ans, &req, &msg);
      ++delivered;
    }
  });
  while (delivered.load() < 20000)
    std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past a few 100 ms checks
  EXPECT_EQ(20000, delivered.load());
  while (delivered.load() < kAnswers)
    async_test::RunUntilIdle(&ui_loop);
  worker.join();
  async_test::RunUntilIdle(&ui_loop);
  ASSERT_EQ(static_cast<size_t>(kAnswers), recorder.ids.size());
  for (int i = 0; i < kAnswers; ++i)
    ASSERT_EQ(i, recorder.ids[static_cast<size_t>(i)]);
  AppLoops::Clear();
  logic.Stop();
  AsyncTaskManager::GetInstance()->UnInit();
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

// Records the code-table and market-status answers, and whether the market
// store already knew the new code when the signal fired.
class StoreAnswers : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnCodes(const structs::RegCodes_ans& ans,
               const structs::RegCodes_req& req,
               const structs::ResultMsg&) {
    markets.push_back(req.market);
    codes.push_back(ans.codes.size());
    known_at_emit.push_back(CPTDBEngine::GetInstance()->IsCodeExist(1, "600123"));
  }
  void OnStatus(const structs::RegMarketStatus_ans& ans,
                const structs::RegMarketStatus_req& req,
                const structs::ResultMsg&) {
    markets.push_back(req.market);
    codes.push_back(ans.vTypeStatus.size());
  }
  std::vector<int16_t> markets;
  std::vector<size_t> codes;
  std::vector<bool> known_at_emit;
};

// Posts |ans| with |req| to the callback |name| from a worker thread.
template <class Ans, class Req>
void AnswerFromWorker(const char* name, const Ans& ans, const Req& req) {
  std::thread worker([&] {
    auto fn = DataCenterManager::GetInstance()->FindTypedCallback<ResultCallback<Ans, Req>>(name);
    ASSERT_NE(fn, nullptr);
    structs::ResultMsg msg;
    fn(&ans, &req, &msg);
  });
  worker.join();
}

// The code-table and market-status answers used to reach the hub without
// touching the market store: their records had no members to read.
TEST(DataCenterAdapterTest, CodeTableAndStatusAnswersUpdateTheStoreBeforeTheirSignals) {
  const std::string root = backbone_test::TestRoot() + "/store_answers";
  std::filesystem::create_directories(root + "/home");
  std::filesystem::create_directories(root + "/cache");
  DataCenterAdapter::GetInstance();  // registers the callbacks
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  ASSERT_TRUE(
      engine->Init(sysapi::Utf8ToWide(root + "/cache/"), sysapi::Utf8ToWide(root + "/home/")));
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  StoreAnswers got;
  DataCenterSignals::GetInstance()->regCodes.connect(&got, &StoreAnswers::OnCodes);
  DataCenterSignals::GetInstance()->regStatus.connect(&got, &StoreAnswers::OnStatus);

  KeySearchStockInfo entry;
  entry.code = "600123";
  entry.name = "\xB2\xE2\xCA\xD4";  // GBK
  entry.tradeUnit = 100;
  entry.category = 2;
  structs::RegCodes_ans whole;
  whole.market = 1;
  whole.fullFlag = 1;
  whole.checkCode = "c1";
  whole.codes = {entry};
  structs::RegCodes_req req;
  req.market = 1;
  AnswerFromWorker("regCodes", whole, req);
  // Not the whole table: only the check code counts, the list stays.
  structs::RegCodes_ans partial = whole;
  partial.fullFlag = 0;
  partial.codes[0].code = "600999";
  AnswerFromWorker("regCodes", partial, req);
  // A market the store does not list: a warning, and the signal still fires.
  structs::RegCodes_ans unlisted = whole;
  unlisted.market = 3;
  structs::RegCodes_req unlisted_req;
  unlisted_req.market = 3;
  AnswerFromWorker("regCodes", unlisted, unlisted_req);
  structs::RegMarketStatus_ans status;
  status.vTypeStatus = {{1, 5}, {2, 7}};
  structs::RegMarketStatus_req status_req;
  status_req.market = 1;
  AnswerFromWorker("regStatus", status, status_req);
  async_test::RunUntilIdle(&ui_loop);

  EXPECT_EQ(got.markets, (std::vector<int16_t>{1, 1, 3, 1}));
  EXPECT_EQ(got.codes, (std::vector<size_t>{1, 1, 1, 2}));
  EXPECT_EQ(got.known_at_emit, (std::vector<bool>{true, true, true}));
  KeySearchStockInfo stored;
  ASSERT_TRUE(engine->GetMarketCodeInfo(1, "600123", &stored));
  EXPECT_EQ(stored.name, entry.name);
  EXPECT_EQ(stored.category, 2);
  EXPECT_FALSE(engine->IsCodeExist(1, "600999"));
  const auto table = engine->GetMarketStatusTable();
  ASSERT_EQ(table.count(1), 1u);
  EXPECT_EQ(table.at(1).at(1), 5);
  EXPECT_EQ(table.at(1).at(2), 7);
  DataCenterSignals::GetInstance()->regCodes.disconnect(&got);
  DataCenterSignals::GetInstance()->regStatus.disconnect(&got);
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

// Whole-market blocks as the quote server sends them: 96-word records of
// {security id, previous close, open, high, low, last price, ...} in a
// 24-byte head {prefix, group, 0 full / 1 delta, count, width, zlib length},
// the zlib data and the frame's check word.
class MarketBlocks {
 public:
  static constexpr int kWords = 96;
  explicit MarketBlocks(int count) : records_(static_cast<size_t>(count) * kWords * 4, 0) {
    for (int i = 0; i < count; ++i) {
      Put(i, 0, 100600000 + i);
      Put(i, 1, 100000);           // previous close 10.00
      Put(i, 5, 100000 + 10 * i);  // last price
    }
  }
  int32_t Id(int i) const { return 100600000 + i; }
  std::vector<char> Full() const { return Block(0, std::string(records_.begin(), records_.end())); }
  // Moves the last price of the records |rows| and gives the delta block.
  std::vector<char> Move(const std::vector<int>& rows, int step) {
    const size_t bitmap = kWords / 8;
    std::string delta;
    const int count = static_cast<int>(records_.size() / (kWords * 4));
    for (int r = 0; r < count; ++r) {
      std::string bits(bitmap, '\0');
      std::string words;
      if (std::find(rows.begin(), rows.end(), r) != rows.end()) {
        int32_t last = Get(r, 5) + step;
        Put(r, 5, last);
        bits[0] = static_cast<char>(0x80 >> 5);
        words.append(reinterpret_cast<const char*>(&last), 4);
      }
      delta += bits + words;
    }
    return Block(1, delta);
  }

 private:
  void Put(int r, int word, int32_t v) {
    std::memcpy(&records_[(static_cast<size_t>(r) * kWords + word) * 4], &v, 4);
  }
  int32_t Get(int r, int word) const {
    int32_t v;
    std::memcpy(&v, &records_[(static_cast<size_t>(r) * kWords + word) * 4], 4);
    return v;
  }
  std::vector<char> Block(int32_t kind, const std::string& raw) const {
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::string z(zlen, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    z.resize(zlen);
    const int32_t head[6] = {100000000, 1,
                             kind,      static_cast<int32_t>(records_.size() / (kWords * 4)),
                             kWords,    static_cast<int32_t>(zlen)};
    std::vector<char> body(sizeof(head));
    std::memcpy(body.data(), head, sizeof(head));
    body.insert(body.end(), z.begin(), z.end());
    body.resize(body.size() + 4, 0);  // the check word
    return body;
  }
  std::vector<char> records_;
};

class DirtySets : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void OnQuotes(const QuoteDirtySet& set) { sets.push_back(set); }
  std::vector<QuoteDirtySet> sets;
};

// Pushes of the same securities between two UI ticks reach the UI thread as
// one dirty set, each id once, however many pushes changed it; the store
// holds the last values. Through the real decoder and the real store.
TEST(DataCenterAdapterTest, TheDirtySetCoalesces) {
  DataCenterAdapter* adapter = DataCenterAdapter::GetInstance();
  adapter->SetQuoteTickForTesting(0);
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  constexpr int kCount = 50;
  {
    MarketCodesAnswer codes;
    codes.market = 1;
    codes.fullFlag = 1;
    for (int i = 0; i < kCount; ++i) {
      KeySearchStockInfo info;
      info.code = std::to_string(600000 + i);
      info.name = "N" + info.code;
      info.category = 2;
      codes.codes.push_back(info);
    }
    engine->UpdateMarketCodes(1, codes);
  }
  CPTDBMarketStore bridge(engine);
  SetMarketStore(&bridge);
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  DirtySets recorder;
  DataCenterSignals::GetInstance()->quotesChanged.connect(&recorder, &DirtySets::OnQuotes);
  net::FrameHandler handler = net::FindFrameHandler(0x10000000);
  ASSERT_NE(nullptr, handler);
  MarketBlocks blocks(kCount);
  auto push = [&](const std::vector<char>& body) {
    std::thread worker([&] { handler(0, 0, body.data(), static_cast<int32_t>(body.size())); });
    worker.join();
  };
  const auto stats = adapter->quote_tick_stats();

  // The full block changes every record: one set of all fifty.
  push(blocks.Full());
  async_test::RunUntilIdle(&ui_loop);
  ASSERT_EQ(1u, recorder.sets.size());
  EXPECT_EQ(static_cast<size_t>(kCount), recorder.sets[0].ids.size());
  EXPECT_TRUE(std::is_sorted(recorder.sets[0].ids.begin(), recorder.sets[0].ids.end()));

  // 300 deltas over three securities before the UI runs: one set of three.
  for (int i = 0; i < 100; ++i) {
    push(blocks.Move({4}, 1));
    push(blocks.Move({9, 4}, 1));
    push(blocks.Move({30}, 2));
  }
  async_test::RunUntilIdle(&ui_loop);
  ASSERT_EQ(2u, recorder.sets.size());
  const QuoteDirtySet& set = recorder.sets[1];
  EXPECT_EQ((std::vector<int32_t>{blocks.Id(4), blocks.Id(9), blocks.Id(30)}), set.ids);
  EXPECT_EQ(400, set.merges);
  EXPECT_TRUE(set.Contains(blocks.Id(9)));
  EXPECT_FALSE(set.Contains(blocks.Id(5)));
  const auto after = adapter->quote_tick_stats();
  EXPECT_EQ(stats.ticks + 2, after.ticks);
  EXPECT_EQ(stats.ids + kCount + 3, after.ids);
  EXPECT_EQ(stats.merges + kCount + 400, after.merges);
  // The store holds the last pushed prices: 10.00 + 0.004 + 200 steps of 0.0001.
  StockHqRecord rec;
  ASSERT_TRUE(engine->GetCurrStockData(1, "600004", &rec));
  EXPECT_NEAR(10.0040 + 200 * 0.0001, rec.lastPrice, 1e-9);
  ASSERT_TRUE(engine->GetCurrStockData(1, "600030", &rec));
  EXPECT_NEAR(10.0300 + 100 * 0.0002, rec.lastPrice, 1e-9);

  // No change, no tick.
  async_test::RunUntilIdle(&ui_loop);
  EXPECT_EQ(2u, recorder.sets.size());

  DataCenterSignals::GetInstance()->quotesChanged.disconnect(&recorder);
  SetMarketStore(nullptr);
  AppLoops::Clear();
  logic.Stop();
  adapter->SetQuoteTickForTesting(16);
  ForgetMarketCodes(1);
}

// The tick timing through the adapter, a UI loop on a manual clock and the
// hub: each tick's slot advances the clock by the tick's work, as a list's
// update and paint take that time.
class TickTiming : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  TickTiming() : ui_loop_(async_task::MessageLoop::TYPE_DEFAULT, &clock_) {
    adapter_->SetQuoteTickForTesting(16);
    adapter_->SetQuoteClockForTesting(&clock_);
    started_ = logic_.Start();
    AppLoops::Publish(&ui_loop_, logic_.message_loop_proxy());
    DataCenterSignals::GetInstance()->quotesChanged.connect(this, &TickTiming::OnQuotes);
  }
  ~TickTiming() override {
    DataCenterSignals::GetInstance()->quotesChanged.disconnect(this);
    AppLoops::Clear();
    logic_.Stop();
    adapter_->SetQuoteClockForTesting(nullptr);
  }
  void OnQuotes(const QuoteDirtySet& set) {
    sets.push_back(set);
    starts.push_back(clock_.NowUs());
    if (during_tick) {
      during_tick();
      during_tick = nullptr;
    }
    clock_.AdvanceUs(work_us);
  }
  void Change(int32_t id) { adapter_->AddQuoteChanges(&id, 1); }
  int64_t PostedDelay() const { return adapter_->quote_tick_stats().last_delay_ms; }
  // Runs the loop |ms| later; true when a tick ran.
  bool TickAfter(int64_t ms) {
    const size_t before = sets.size();
    clock_.AdvanceMs(ms);
    async_test::RunUntilIdle(&ui_loop_);
    return sets.size() > before;
  }
  // The posted tick runs at its delay and not a millisecond sooner.
  void ExpectTickAtPostedDelay() {
    const int64_t delay = PostedDelay();
    ASSERT_GE(delay, 1);
    EXPECT_FALSE(TickAfter(delay - 1));
    EXPECT_TRUE(TickAfter(1));
  }
  bool started() const { return started_; }

  int64_t work_us = 0;  // Each tick's work.
  std::function<void()> during_tick;
  std::vector<QuoteDirtySet> sets;
  std::vector<int64_t> starts;  // The clock at each tick, us.

 private:
  DataCenterAdapter* adapter_ = DataCenterAdapter::GetInstance();
  async_test::TestClock clock_;
  async_task::MessageLoop ui_loop_;
  CLogicThread logic_;
  bool started_ = false;
};

// A tick is due a frame (16 ms) after the first change it carries, less the
// work a tick is expected to take: half a frame before any tick, then the
// recent ticks' own work (rounded down to the millisecond, never later),
// capped at half a frame. The changes until then are one set.
TEST(DataCenterAdapterTest, ATickIsPostedAFrameAfterItsFirstChangeLessTheExpectedWork) {
  struct Case {
    int64_t work_ms;        // Every tick's work.
    int64_t settled_delay;  // The delay once the estimate has followed it.
  };
  const Case cases[] = {
      {1, 14},  // 16 less 1, rounded down below the estimate's remnant.
      {3, 12},
      {6, 9},
      {12, 8},  // Capped: ticks at least half a frame apart.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.work_ms);
    TickTiming t;
    ASSERT_TRUE(t.started());
    t.work_us = c.work_ms * 1000;
    // Nothing known yet: half a frame. Three changes of two ids: one set.
    t.Change(7);
    EXPECT_EQ(8, t.PostedDelay());
    EXPECT_FALSE(t.TickAfter(3));
    t.Change(9);
    t.Change(7);
    EXPECT_FALSE(t.TickAfter(4));
    EXPECT_TRUE(t.TickAfter(1));
    ASSERT_EQ(1u, t.sets.size());
    EXPECT_EQ((std::vector<int32_t>{7, 9}), t.sets[0].ids);
    EXPECT_EQ(3, t.sets[0].merges);
    // A change after each tick ended: the delay follows the ticks' work.
    for (int i = 0; i < 40; ++i) {
      t.Change(i);
      t.ExpectTickAtPostedDelay();
    }
    const auto stats = DataCenterAdapter::GetInstance()->quote_tick_stats();
    const int64_t expected = std::min<int64_t>(c.work_ms, 8) * 1000;
    EXPECT_GE(stats.expected_work_us, expected);
    EXPECT_LE(stats.expected_work_us, expected + 100);
    EXPECT_EQ(c.settled_delay, t.PostedDelay());
    EXPECT_EQ((16000 - stats.expected_work_us) / 1000, t.PostedDelay());
  }
}

// A change that arrives while a tick runs is posted when the tick ends: due
// a frame after it less the expected work, but never sooner than half a
// frame after the tick started nor 2 ms (an eighth of a frame) after it
// ended, so ticks come at most twice a frame and the loop keeps time for
// input after a long tick.
TEST(DataCenterAdapterTest, AChangeDuringATickIsPostedWhenItEnds) {
  struct Case {
    int64_t work_us;         // The ticks' work.
    int64_t delay;           // Posted at the tick's end, ms.
    int64_t start_to_start;  // us.
  };
  const Case cases[] = {
      {5000, 3, 8000},    // Half a frame after the last start.
      {5500, 3, 8500},    // The same bound rounded up, not down.
      {10000, 2, 12000},  // 2 ms after the last end.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.work_us);
    TickTiming t;
    ASSERT_TRUE(t.started());
    t.work_us = c.work_us;
    t.Change(1);
    EXPECT_TRUE(t.TickAfter(8));
    // Two rounds: the estimate stays at the cap for both.
    for (int i = 0; i < 2; ++i) {
      t.during_tick = [&t, i] { t.Change(100 + i); };
      t.Change(2);
      ASSERT_GE(t.PostedDelay(), 1);
      EXPECT_TRUE(t.TickAfter(t.PostedDelay()));
      // The change came at the tick's start; it was posted at its end.
      EXPECT_EQ(c.delay, t.PostedDelay());
      t.ExpectTickAtPostedDelay();
      ASSERT_GE(t.starts.size(), 2u);
      EXPECT_EQ(c.start_to_start, t.starts.back() - t.starts[t.starts.size() - 2]);
      EXPECT_EQ((std::vector<int32_t>{100 + i}), t.sets.back().ids);
    }
  }
}

// A UI loop that ends with a tick queued deletes it unrun: its changes are
// dropped with it, and the next loop gets ticks again.
TEST(DataCenterAdapterTest, ATickDeletedUnrunDoesNotStopTheTicks) {
  {
    TickTiming t;
    ASSERT_TRUE(t.started());
    t.Change(1);
    EXPECT_EQ(8, t.PostedDelay());
    EXPECT_FALSE(t.TickAfter(7));
  }
  TickTiming t;
  ASSERT_TRUE(t.started());
  t.Change(2);
  EXPECT_EQ(8, t.PostedDelay());
  t.ExpectTickAtPostedDelay();
  ASSERT_EQ(1u, t.sets.size());
  EXPECT_EQ((std::vector<int32_t>{2}), t.sets[0].ids);
  EXPECT_EQ(1, t.sets[0].merges);
}

// A type-100 snapshot push (52 bytes: id, time, previous close, open, high,
// low, last as price x 10000, state, volume and amount x 100).
std::vector<char> SnapshotBody(int32_t id, int32_t last) {
  std::vector<char> body(56, 0);
  auto put32 = [&](size_t at, int32_t v) { std::memcpy(body.data() + at, &v, 4); };
  auto put64 = [&](size_t at, int64_t v) { std::memcpy(body.data() + at, &v, 8); };
  put32(0, id);
  put32(4, 93000000);
  put32(8, 100000);
  put32(12, 100000);
  put32(16, std::max(100000, last));
  put32(20, std::min(100000, last));
  put32(24, last);
  put64(36, 500000);
  put64(44, 50000000);
  return body;
}

// One snapshot push is one visit of the store and at most one copy of the
// security's record (the pushed answer's), through the real decoder and
// store; its id reaches the UI in the tick's dirty set.
TEST(DataCenterAdapterTest, ASnapshotPushVisitsTheStoreOnceAndCopiesItsRecordOnce) {
  DataCenterAdapter* adapter = DataCenterAdapter::GetInstance();
  adapter->SetQuoteTickForTesting(0);
  CPTDBEngine* engine = CPTDBEngine::GetInstance();
  MarketCodesAnswer codes;
  codes.market = 1;
  codes.fullFlag = 1;
  for (const char* code : {"600000", "600001"}) {
    KeySearchStockInfo info;
    info.code = code;
    info.category = 2;
    codes.codes.push_back(info);
  }
  engine->UpdateMarketCodes(1, codes);
  CPTDBMarketStore bridge(engine);
  SetMarketStore(&bridge);
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  DirtySets sets;
  Recorder answers;
  DataCenterSignals::GetInstance()->quotesChanged.connect(&sets, &DirtySets::OnQuotes);
  DataCenterSignals::GetInstance()->stockHq.connect(&answers, &Recorder::OnStockHq);
  net::FrameHandler handler = net::FindFrameHandler(100);
  ASSERT_NE(nullptr, handler);

  constexpr int kPushes = 40;
  const int64_t visits = engine->quote_visits();
  const int64_t copies = engine->quote_copies();
  std::thread worker([&] {
    for (int i = 0; i < kPushes; ++i) {
      const std::vector<char> body = SnapshotBody(100600000 + i % 2, 100000 + i);
      handler(7, 0, body.data(), static_cast<int32_t>(body.size()));
    }
    // A security the store does not list is neither kept nor merged.
    const std::vector<char> other = SnapshotBody(100699999, 100000);
    handler(7, 0, other.data(), static_cast<int32_t>(other.size()));
  });
  worker.join();
  EXPECT_EQ(visits + kPushes + 1, engine->quote_visits());
  EXPECT_EQ(copies + kPushes, engine->quote_copies());
  async_test::RunUntilIdle(&ui_loop);
  ASSERT_EQ(1u, sets.sets.size());
  EXPECT_EQ((std::vector<int32_t>{100600000, 100600001}), sets.sets[0].ids);
  EXPECT_EQ(kPushes, sets.sets[0].merges);
  ASSERT_EQ(static_cast<size_t>(kPushes), answers.sizes.size());
  StockHqRecord rec;
  ASSERT_TRUE(engine->GetCurrStockData(1, "600001", &rec));
  EXPECT_NEAR(10.0039, rec.lastPrice, 1e-9);
  EXPECT_FALSE(engine->GetCurrStockData(1, "699999", &rec));

  DataCenterSignals::GetInstance()->quotesChanged.disconnect(&sets);
  DataCenterSignals::GetInstance()->stockHq.disconnect(&answers);
  SetMarketStore(nullptr);
  AppLoops::Clear();
  logic.Stop();
  adapter->SetQuoteTickForTesting(16);
  ForgetMarketCodes(1);
}

// Hands an answer of |kind| to the adapter's callback from a worker thread,
// as data_worker_thread does.
template <class Ans, class Req>
void AnswerFromWorker(AnswerKind kind, const Ans& ans, const Req& req, structs::ResultMsg msg) {
  std::thread worker([&] {
    auto fn = DataCenterManager::GetInstance()->FindTypedCallback<ResultCallback<Ans, Req>>(kind);
    ASSERT_NE(nullptr, fn);
    fn(&ans, &req, &msg);
  });
  worker.join();
}

TEST(DataCenterAdapterTest, ADestroyedSubscriptionGetsNoAnswer) {
  DataCenterAdapter::GetInstance();
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  AnswerRouter* router = AnswerRouter::GetInstance();
  const size_t routes = router->route_count();
  std::vector<int32_t> got, other;
  int cancels = 0;
  auto answer = [](int32_t id, size_t n) {
    structs::RegStockHq_ans ans;
    ans.stocks.resize(n);
    structs::ResultMsg msg;
    msg.reqId = id;
    AnswerFromWorker(AnswerKind::stockHq, ans, structs::RegStockHq_req(), msg);
  };
  using Handler = std::function<void(const structs::RegStockHq_ans&, const structs::RegStockHq_req&,
                                     const structs::ResultMsg&)>;
  QuoteSubscription mine = router->Route<AnswerKind::stockHq>(
      501,
      Handler(
          [&](const structs::RegStockHq_ans& a, const structs::RegStockHq_req&,
              const structs::ResultMsg& m) { got.push_back(m.reqId * 10 + int(a.stocks.size())); }),
      false, [&] { ++cancels; });
  QuoteSubscription theirs = router->Route<AnswerKind::stockHq>(
      502, Handler([&](const structs::RegStockHq_ans&, const structs::RegStockHq_req&,
                       const structs::ResultMsg& m) { other.push_back(m.reqId); }));
  answer(501, 1);
  answer(502, 0);
  answer(503, 0);  // Nobody's request.
  async_test::RunUntilIdle(&ui_loop);
  EXPECT_EQ(std::vector<int32_t>{5011}, got);
  EXPECT_EQ(std::vector<int32_t>{502}, other);

  // Moved, the route stays; the moved-from object cancels nothing.
  {
    QuoteSubscription moved = std::move(mine);
    EXPECT_TRUE(moved.active());
    EXPECT_FALSE(mine.active());
    answer(501, 2);
    async_test::RunUntilIdle(&ui_loop);
    EXPECT_EQ(0, cancels);
  }
  // Destroyed: cancelled once, and its answers, even those already queued, reach nobody.
  EXPECT_EQ(1, cancels);
  EXPECT_EQ((std::vector<int32_t>{5011, 5012}), got);
  answer(501, 3);
  async_test::RunUntilIdle(&ui_loop);
  EXPECT_EQ((std::vector<int32_t>{5011, 5012}), got);
  theirs.Cancel();
  theirs.Cancel();
  answer(502, 0);
  async_test::RunUntilIdle(&ui_loop);
  EXPECT_EQ(std::vector<int32_t>{502}, other);
  EXPECT_EQ(routes, router->route_count());
  AppLoops::Clear();
  logic.Stop();
}

TEST(DataCenterAdapterTest, AllPagesOfAHistoryReachTheirOwner) {
  DataCenterAdapter::GetInstance();
  async_task::MessageLoop ui_loop;
  CLogicThread logic;
  ASSERT_TRUE(logic.Start());
  AppLoops::Publish(&ui_loop, logic.message_loop_proxy());
  AnswerRouter* router = AnswerRouter::GetInstance();
  std::vector<std::pair<int32_t, size_t>> pages;
  int cancels = 0;
  using Handler = std::function<void(const structs::RegKLine_ans&, const structs::RegKLine_req&,
                                     const structs::ResultMsg&)>;
  QuoteSubscription history = router->Route<AnswerKind::regKLine>(
      77,
      Handler([&](const structs::RegKLine_ans& a, const structs::RegKLine_req&,
                  const structs::ResultMsg& m) {
        pages.emplace_back(m.reqId, a.mapDaySummary.size());
      }),
      /*until_complete=*/true, [&] { ++cancels; });
  // Every page of a day-line history goes out under the first page's id;
  // the last carries the complete flag. Another request's page comes between.
  auto page = [](int32_t id, int bars, bool last) {
    structs::RegKLine_ans ans;
    for (int i = 0; i < bars; ++i)
      ans.mapDaySummary[i];
    structs::ResultMsg msg;
    msg.reqId = id;
    msg.flagB = last ? 1 : 0;
    AnswerFromWorker(AnswerKind::regKLine, ans, structs::RegKLine_req(), msg);
  };
  page(77, 1000, false);
  page(78, 5, true);
  page(77, 1000, false);
  page(77, 300, true);
  async_test::RunUntilIdle(&ui_loop);
  EXPECT_EQ((std::vector<std::pair<int32_t, size_t>>{{77, 1000}, {77, 1000}, {77, 300}}), pages);
  // The history is complete: its route is gone, a late page reaches nobody
  // and nothing is left to cancel.
  EXPECT_FALSE(history.active());
  page(77, 1, true);
  async_test::RunUntilIdle(&ui_loop);
  EXPECT_EQ(3u, pages.size());
  history.Cancel();
  EXPECT_EQ(0, cancels);
  AppLoops::Clear();
  logic.Stop();
}

}  // namespace
}  // namespace data_center
