// Speed of the web API client against the local web-API server
// tools/wapi_sim on 127.0.0.1:
//   - builder cost: the steps of a builder (placeholders, template,
//     request id, client-information headers) and the two signed builders'
//     requests, per call (goal p99 <= 100 us);
//   - delivery: results posted from a worker at 1,000 per second until
//     their slot runs on the UI loop (goal p99 <= 2 ms);
//   - a 1 MB reply parsed and walked as a task reads it (goal <= 5 ms);
//   - the domain probe with the server answering (goal <= 1 s) and with
//     one and three domains that accept no connection under a 1-s connect
//     limit (goal <= 3 s);
//   - a soak of 10,000 requests through the pool, the response frame and
//     the UI loop (goal: resident memory grows by 5 MB at most);
//   - the market families' readers and builders (see their section);
//   - the holder and stock-picking families' large replies and the
//     holder-change series' text (see their section).
// Figures are counters of the runs; nothing here asserts a time.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/json_reply.h"
#include "app/webapi/market_readers.h"
#include "app/webapi/reply_texts.h"
#include "base/message_loop.h"
#include "base/param_builder.h"
#include "platform/sysapi/encoding.h"
#include "qnet/internal/http_globals.h"
#include "qnet/signed_in_user.h"

// The test peers (the server, its authorities, the run's secrets, the
// loops) are shared with the tests.
#include "app/webapi/tests/wapi_test_util.cc"
#include "qnet/tests/http_test_util.cc"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double at) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>((values.size() - 1) * at)];
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

// Stops the client and the server when the program ends.
struct PeersGuard {
  ~PeersGuard() { wapi_test::StopPeers(); }
};

wapi_test::SharedPeers& BenchPeers() {
  wapi_test::SharedPeers& peers = wapi_test::Peers();
  // Made after the client, so it runs before the client's holder at exit.
  static PeersGuard guard;
  return peers;
}

// --- Builder cost ---------------------------------------------------------------

void BM_BuilderSteps(benchmark::State& state) {
  BenchPeers();
  DataWapi* wapi = DataWapi::GetInstance();
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    miscutil::ParamBuilder params;
    params.SetParam(L"STOCKCODE", L"600519");
    params.SetParam(L"PAGENO", L"1");
    params.SetParam(L"PAGESIZE", L"50");
    HttpRequestInfo request =
        wapi->NewRequest(data_wapi::ops::GetStockRadar::kUrlKey, &params, true, L"{}\n");
    benchmark::DoNotOptimize(request);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["p50_us"] = Percentile(us, 0.5);
  state.counters["p99_us"] = Percentile(us, 0.99);
}
BENCHMARK(BM_BuilderSteps)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_SignedBuilders(benchmark::State& state) {
  BenchPeers();
  DataWapi* wapi = DataWapi::GetInstance();
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    HttpRequestInfo token;
    HttpRequestInfo exchange;
    std::wstring qr_url;
    const bool made = wapi->MakeAuthTokenRequest("", &token, &qr_url) &&
                      wapi->MakeTokenExchangeRequest("auth-token-of-the-bench", "", &exchange);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 2);
    if (!made) {
      state.SkipWithError("the signed requests were not made (no signing key?)");
      return;
    }
  }
  state.counters["p50_us"] = Percentile(us, 0.5);
  state.counters["p99_us"] = Percentile(us, 0.99);
}
BENCHMARK(BM_SignedBuilders)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// --- Delivery -------------------------------------------------------------------

class LatencySlot : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit LatencySlot(int want) : want_(want) {}
  void On(int, const data_wapi_signal::GetLeadingBlockRsp& rsp) {
    const int64_t now = Clock::now().time_since_epoch().count();
    ms_.push_back(static_cast<double>(now - rsp.request.requestId) / 1e6);
    if (static_cast<int>(ms_.size()) == want_)
      async_task::MessageLoop::current()->Quit();
  }
  const std::vector<double>& ms() const { return ms_; }

 private:
  int want_;
  std::vector<double> ms_;
};

void BM_DeliveryAt1000PerSecond(benchmark::State& state) {
  BenchPeers();
  constexpr int kResults = 2000;
  wapi_test::AppLoopsEnv loops;
  for (auto _ : state) {
    LatencySlot slot(kResults);
    data_wapi_signal::GetCommonSignals().sigGetLeadingBlock.connect(&slot, &LatencySlot::On);
    std::thread worker([] {
      DataWapi* wapi = DataWapi::GetInstance();
      auto next = Clock::now();
      for (int i = 0; i < kResults; ++i) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(1);
        data_wapi_signal::GetLeadingBlockRsp rsp;
        rsp.request.requestId = Clock::now().time_since_epoch().count();
        rsp.request.url = L"https://127.0.0.1/IDR_URL_GET_LEADING_BLOCK?NAME=";
        wapi->GetLeadingBlockEmit(1, rsp);
      }
    });
    loops.ui_loop()->Run();
    worker.join();
    data_wapi_signal::GetCommonSignals().sigGetLeadingBlock.disconnect(&slot);
    state.counters["p50_ms"] = Percentile(slot.ms(), 0.5);
    state.counters["p99_ms"] = Percentile(slot.ms(), 0.99);
    state.counters["max_ms"] = Percentile(slot.ms(), 1.0);
  }
}
BENCHMARK(BM_DeliveryAt1000PerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- A 1 MB reply ---------------------------------------------------------------

std::string MegabyteReply() {
  std::string text = "{\"status\":1,\"data\":[";
  for (int i = 0; text.size() < 1024 * 1024; ++i) {
    if (i > 0)
      text += ",";
    text += "{\"stockCode\":\"" + std::to_string(600000 + i % 4000) +
            "\",\"stockName\":\"半导体\",\"marketType\":1,\"price\":" + std::to_string(i) +
            ".25,\"rate\":-1.5,\"date\":20261218}";
  }
  return text + "]}";
}

void BM_ParseOneMegabyteReply(benchmark::State& state) {
  const std::string reply = MegabyteReply();
  for (auto _ : state) {
    data_wapi::JsonDocument doc;
    const bool parsed = static_cast<bool>(data_wapi::ParseWapiReply(reply, &doc));
    int status = 0;
    if (!parsed || !data_wapi::ReadStatus(doc, data_wapi::FrameVariant::kInteger, &status)) {
      state.SkipWithError("the reply did not parse");
      return;
    }
    double sum = 0;
    for (const data_wapi::JsonValue& item : doc["data"].GetArray()) {
      sum += item["price"].GetDouble();
      benchmark::DoNotOptimize(data_wapi::JsonWText(item, "stockName"));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParseOneMegabyteReply)->Unit(benchmark::kMillisecond);

// The parse alone, as the frame makes it before a reader runs.
void BM_ParseOneMegabyteReplyParseOnly(benchmark::State& state) {
  const std::string reply = MegabyteReply();
  for (auto _ : state) {
    data_wapi::JsonDocument doc;
    const bool parsed = static_cast<bool>(data_wapi::ParseWapiReply(reply, &doc));
    if (!parsed || !doc.IsObject()) {
      state.SkipWithError("the reply did not parse");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParseOneMegabyteReplyParseOnly)->Unit(benchmark::kMillisecond);

// The peer: RapidJSON's own parse of the same bytes, its default flags and
// allocator (goal: the web API's parse at most 1.0 x its time).
void BM_ParseOneMegabyteReplyPeerRapidJson(benchmark::State& state) {
  const std::string reply = MegabyteReply();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    if (doc.HasParseError() || !doc.IsObject()) {
      state.SkipWithError("the reply did not parse");
      return;
    }
    benchmark::DoNotOptimize(doc.MemberCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParseOneMegabyteReplyPeerRapidJson)->Unit(benchmark::kMillisecond);

// --- The probe ------------------------------------------------------------------

void BM_ProbeAnsweringServer(benchmark::State& state) {
  wapi_test::SharedPeers& peers = BenchPeers();
  for (auto _ : state) {
    wapi_test::ResetPeers();
    wapi_test::LoadUrlBundle({peers.sim->Domain("https_a")});
    const auto start = Clock::now();
    const bool chosen = DataWapi::GetInstance()->TestDomainName();
    state.counters["seconds"] = std::chrono::duration<double>(Clock::now() - start).count();
    if (!chosen) {
      state.SkipWithError("no domain chosen");
      return;
    }
  }
}
BENCHMARK(BM_ProbeAnsweringServer)->Iterations(3)->Unit(benchmark::kMillisecond);

// A listener whose accept queue is full: later connections are never
// answered, as with a host that is gone.
class DeadListener {
 public:
  DeadListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 || listen(fd_, 0) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    // Fill the queue without accepting.
    for (int i = 0; i < 2; ++i) {
      const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
      fillers_.push_back(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~DeadListener() {
    for (int c : fillers_)
      close(c);
    if (fd_ >= 0)
      close(fd_);
  }
  std::wstring Domain() const { return L"127.0.0.1:" + std::to_wstring(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// The shipped bundle names one domain; three show the cost per domain.
void BM_ProbeEveryDomainDead(benchmark::State& state) {
  BenchPeers();
  std::vector<std::unique_ptr<DeadListener>> dead;
  std::vector<std::wstring> domains;
  for (int i = 0; i < state.range(0); ++i) {
    dead.push_back(std::make_unique<DeadListener>());
    domains.push_back(dead.back()->Domain());
  }
  for (auto _ : state) {
    wapi_test::ResetPeers();
    qnet::http::SetConnectTimeoutMs(1000);
    wapi_test::LoadUrlBundle(domains);
    const auto start = Clock::now();
    DataWapi::GetInstance()->TestDomainName();
    state.counters["seconds"] = std::chrono::duration<double>(Clock::now() - start).count();
    qnet::http::SetConnectTimeoutMs(0);
  }
}
BENCHMARK(BM_ProbeEveryDomainDead)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Soak -----------------------------------------------------------------------

class CountSlot : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  void On(int flag, const data_wapi_signal::GetStockRadarRsp&) {
    ++count;
    ok += flag;
  }
  int count = 0;
  int ok = 0;
};

void RunRequests(wapi_test::AppLoopsEnv* loops, CountSlot* slot, int n) {
  DataWapi* wapi = DataWapi::GetInstance();
  const int base = slot->count;
  for (int i = 0; i < n; ++i) {
    HttpRequestInfo request = wapi->NewRequest(data_wapi::ops::GetStockRadar::kUrlKey, nullptr,
                                               true, L"{\"blockCode\":\"880001\"}\n");
    wapi->Schedule([wapi, request] {
      wapi->RunJsonTask<data_wapi::ops::GetStockRadar>(
          request, [](const data_wapi::JsonValue& root, data_wapi_signal::GetStockRadarRsp*) {
            return data_wapi::JsonMember(root, "data") != nullptr;
          });
    });
    // A few requests in flight, as panels ask: at most 16 unanswered.
    if (i % 8 == 7)
      loops->RunUntil([&] { return slot->count >= base + i + 1 - 16; });
  }
  loops->RunUntil([&] { return slot->count >= base + n; }, std::chrono::minutes(5));
}

void BM_SoakTenThousandRequests(benchmark::State& state) {
  wapi_test::SharedPeers& peers = BenchPeers();
  wapi_test::AppLoopsEnv loops;
  for (auto _ : state) {
    wapi_test::ResetPeers();
    peers.sim->Route("/" + sysapi::WideToUtf8(data_wapi::ops::GetStockRadar::kUrlKey),
                     "ResponseFrame/status_int_1");
    CountSlot slot;
    data_wapi_signal::GetCommonSignals().sigGetStockRadar.connect(&slot, &CountSlot::On);
    RunRequests(&loops, &slot, 500);  // Warm-up: connections, caches, allocator.
    const long rss_start = RssKb();
    const auto start = Clock::now();
    RunRequests(&loops, &slot, 10000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long rss_end = RssKb();
    data_wapi_signal::GetCommonSignals().sigGetStockRadar.disconnect(&slot);
    state.counters["requests"] = slot.count - 500;
    state.counters["succeeded"] = slot.ok - 500;
    state.counters["requests_per_s"] = (slot.count - 500) / seconds;
    state.counters["rss_start_kb"] = static_cast<double>(rss_start);
    state.counters["rss_growth_kb"] = static_cast<double>(rss_end - rss_start);
    if (slot.ok != slot.count)
      state.SkipWithError("requests failed");
  }
}
BENCHMARK(BM_SoakTenThousandRequests)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- The market families' readers and builders ------------------------------------
// A latest on-list reply of 300 entries (the stock keys with their seat
// lists) read as the task reads it, each code looked up in the market store
// (goal <= 5 ms), and a stock diagnosis detail with nine metrics of ten
// years each and four valuations (goal <= 2 ms); each beside the parse of
// the same bytes alone, measured in the same benchmark, alternating (goal:
// within 1.5x), and beside RapidJSON's own parse of them (its default
// flags), the parse the web API ran before its one-pass reader. The makers of three requests (a URL
// with free text percent-encoded, a JSON body with exact bounds, a JSON body with the token) per
// call (goal p99 <= 100 us), beside BM_BuilderSteps' steps measured the same way (goal: within 2x).

std::string LatestOnListReply(int entries) {
  std::string text = "{\"status\":1,\"message\":\"ok\",\"data\":[";
  for (int i = 0; i < entries; ++i) {
    if (i > 0)
      text += ",";
    text += "{\"tradeDate\":20261218,\"marketType\":2,\"stockCode\":\"" +
            std::to_string(600000 + i) +
            "\",\"waveType\":1,\"waveName\":\"日涨幅偏离值达7%\",\"tradeMoney\":" +
            std::to_string(1000 + i) +
            ".5,\"buyAllMoney\":356000000.0,\"sellAllMoney\":210500000.0,\"starType\":2,"
            "\"mainNetTurnover\":81200000.0,\"allNetDealAmt\":145500000.0,"
            "\"continueLimitDays\":2,\"highAndLow\":1,\"nextDayMainNetTurnover\":12000000.0,"
            "\"seatTypeList\":[\"1\",\"4\",\"2\"],\"sellSeatTypeList\":[\"1\"],"
            "\"seatNameList\":[\"中信证券上海溧阳路\",\"机构专用\",\"华泰证券深圳益田路\"],"
            "\"fiveHighChg\":18.25}";
  }
  return text + "]}";
}

std::string DiagnoseDetailReply() {
  auto metric = [](const char* name, double value) {
    std::string m = std::string("\"") + name + "\":{\"value\":" + std::to_string(value) +
                    ",\"rank\":\"3/20\",\"trend\":[";
    for (int year = 2016; year <= 2025; ++year) {
      if (year > 2016)
        m += ",";
      m += "{\"year\":\"" + std::to_string(year) +
           "\",\"stockValue\":" + std::to_string(value - (2025 - year)) +
           ",\"industryValue\":" + std::to_string(value - 3.5 - (2025 - year)) + "}";
    }
    return m + "]}";
  };
  auto valuation = [](const char* name, double value) {
    return std::string("\"") + name + "\":{\"value\":" + std::to_string(value) +
           ",\"percentile\":0.41,\"rank\":\"6/20\"}";
  };
  return "{\"status\":1,\"data\":{\"basicInfo\":{\"stockId\":100600519,\"stockCode\":\"600519\","
         "\"stockName\":\"贵州茅台\",\"industryName\":\"白酒\",\"totalScore\":86.5,"
         "\"peerBetterRatio\":0.92,\"aiSummary\":\"盈利能力突出，估值处于历史中位。\"},"
         "\"profitability\":{" +
         metric("roe", 33.2) + "," + metric("grossMargin", 91.5) + "," +
         metric("operatingMargin", 67.1) + "},\"operation\":{" + metric("arTurnover", 520.0) + "," +
         metric("assetTurnover", 0.52) + "," + metric("inventoryTurnover", 0.31) +
         "},\"growth\":{" + metric("netProfitGrowth", 15.2) + "," + metric("revenueGrowth", 16.1) +
         "," + metric("assetGrowth", 9.8) + "},\"valuation\":{" + valuation("pe", 24.8) + "," +
         valuation("pb", 8.1) + "," + valuation("pcf", 28.0) + "," + valuation("ps", 12.3) + "}}}";
}

// The market list of the on-list reply's codes.
void FillOnListCodes(int entries) {
  data_center::MarketCodesAnswer answer;
  answer.market = 1;
  answer.fullFlag = 1;
  for (int i = 0; i < entries; ++i) {
    data_center::KeySearchStockInfo info;
    info.code = std::to_string(600000 + i);
    info.name = sysapi::WideToGbk(L"测试股份" + std::to_wstring(i));
    answer.codes.push_back(info);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, answer);
}

// Parse and read (as the task does), alternating with the parse alone.
// |read|(root, &rsp) is true when the record came out whole.
template <class Rsp, class Read>
void MeasureReply(benchmark::State& state, const std::string& reply, Read read) {
  std::vector<double> read_us, parse_us, peer_us;
  for (auto _ : state) {
    auto start = Clock::now();
    {
      data_wapi::JsonDocument doc;
      const bool parsed = static_cast<bool>(data_wapi::ParseWapiReply(reply, &doc));
      Rsp rsp;
      if (!parsed || !read(doc, &rsp)) {
        state.SkipWithError("the reply was not read whole");
        return;
      }
      benchmark::DoNotOptimize(rsp);
    }
    read_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    start = Clock::now();
    {
      data_wapi::JsonDocument doc;
      const bool parsed = static_cast<bool>(data_wapi::ParseWapiReply(reply, &doc));
      if (!parsed) {
        state.SkipWithError("the reply did not parse");
        return;
      }
    }
    parse_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // The same bytes through RapidJSON's own parse (its default flags).
    start = Clock::now();
    {
      rapidjson::Document doc;
      doc.Parse(reply.c_str(), reply.size());
      if (doc.HasParseError()) {
        state.SkipWithError("the reply did not parse by RapidJSON");
        return;
      }
    }
    peer_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["read_p50_us"] = Percentile(read_us, 0.5);
  state.counters["read_p99_us"] = Percentile(read_us, 0.99);
  state.counters["parse_p50_us"] = Percentile(parse_us, 0.5);
  state.counters["ratio_p50"] = Percentile(read_us, 0.5) / Percentile(parse_us, 0.5);
  state.counters["peer_parse_p50_us"] = Percentile(peer_us, 0.5);
  state.counters["ratio_over_peer_parse_p50"] = Percentile(read_us, 0.5) / Percentile(peer_us, 0.5);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}

void BM_LatestOnListReply300(benchmark::State& state) {
  FillOnListCodes(300);
  MeasureReply<data_wapi_signal::GetLhbLastestOnListStockRsp>(
      state, LatestOnListReply(300),
      [](const data_wapi::JsonValue& root, data_wapi_signal::GetLhbLastestOnListStockRsp* rsp) {
        return data_wapi::ReadGetLhbLastestOnListStock(root, rsp) && rsp->items.size() == 300;
      });
}
BENCHMARK(BM_LatestOnListReply300)->Unit(benchmark::kMillisecond);

void BM_LatestOnListReply300ParseOnly(benchmark::State& state) {
  const std::string reply = LatestOnListReply(300);
  for (auto _ : state) {
    data_wapi::JsonDocument doc;
    const bool parsed = static_cast<bool>(data_wapi::ParseWapiReply(reply, &doc));
    if (!parsed) {
      state.SkipWithError("the reply did not parse");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_LatestOnListReply300ParseOnly)->Unit(benchmark::kMillisecond);

void BM_DiagnoseDetailReply(benchmark::State& state) {
  MeasureReply<data_wapi_signal::GetDiagnoseStockDetailRsp>(
      state, DiagnoseDetailReply(),
      [](const data_wapi::JsonValue& root, data_wapi_signal::GetDiagnoseStockDetailRsp* rsp) {
        return data_wapi::ReadGetDiagnoseStockDetail(root, rsp) && rsp->roe.trend.size() == 10 &&
               rsp->ps.value == 12.3;
      });
}
BENCHMARK(BM_DiagnoseDetailReply)->Unit(benchmark::kMicrosecond);

void BM_DiagnoseDetailReplyParseOnly(benchmark::State& state) {
  const std::string reply = DiagnoseDetailReply();
  for (auto _ : state) {
    data_wapi::JsonDocument doc;
    const bool parsed = static_cast<bool>(data_wapi::ParseWapiReply(reply, &doc));
    if (!parsed) {
      state.SkipWithError("the reply did not parse");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_DiagnoseDetailReplyParseOnly)->Unit(benchmark::kMicrosecond);

void BM_MarketBuilders(benchmark::State& state) {
  BenchPeers();
  DataWapi* wapi = DataWapi::GetInstance();
  SignedInUser::GetInstance()->SetCentralToken(L"bench-token-0123456789abcdef");
  std::vector<double> market_us, summary_us, flow_us, radar_us, steps_us;
  auto time_us = [](auto&& make) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(make());
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    summary_us.push_back(time_us(
        [&] { return wapi->MakeLhbSeatToStocksSummaryRequest(1, 3, L"中信证券 上海溧阳路"); }));
    flow_us.push_back(time_us([&] {
      return wapi->MakeBlockStockHisMFlowRequest(20261218, "885728", 5, "value", "desc",
                                                 1234567890.0, 12.5);
    }));
    radar_us.push_back(time_us(
        [&] { return wapi->MakeStockRadarRequest(L"商誉减值", true, 2, 50, L"浦发 600000"); }));
    market_us.push_back((summary_us.back() + flow_us.back() + radar_us.back()) / 3);
    steps_us.push_back(time_us([&] {
      miscutil::ParamBuilder params;
      params.SetParam(L"STOCKCODE", L"600519");
      params.SetParam(L"PAGENO", L"1");
      params.SetParam(L"PAGESIZE", L"50");
      return wapi->NewRequest(data_wapi::ops::GetStockRadar::kUrlKey, &params, true, L"{}\n");
    }));
  }
  SignedInUser::GetInstance()->SetCentralToken(L"");
  state.counters["p50_us"] = Percentile(market_us, 0.5);
  state.counters["p99_us"] = Percentile(market_us, 0.99);
  state.counters["summary_p50_us"] = Percentile(summary_us, 0.5);
  state.counters["flow_p50_us"] = Percentile(flow_us, 0.5);
  state.counters["radar_p50_us"] = Percentile(radar_us, 0.5);
  state.counters["steps_p50_us"] = Percentile(steps_us, 0.5);
  state.counters["summary_p99_us"] = Percentile(summary_us, 0.99);
  state.counters["flow_p99_us"] = Percentile(flow_us, 0.99);
  state.counters["radar_p99_us"] = Percentile(radar_us, 0.99);
  state.counters["steps_p99_us"] = Percentile(steps_us, 0.99);
  state.counters["ratio_p99"] = Percentile(market_us, 0.99) / Percentile(steps_us, 0.99);
}
BENCHMARK(BM_MarketBuilders)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// --- The holder and stock-picking families -------------------------------------------
// Replies of 5,000 elements read as the task reads them: a circulating
// holders' data page (each holder with its return statistics and two
// industries) and an indicator signal pool (goal <= 15 ms each); the parse
// of the same bytes alone, alternating in the same benchmark (goal <= 5 ms,
// and per byte within 1.2x of the 1 MB reply's parse, also measured there);
// and a holder-change series of 2,000 records read from its text (goal
// <= 2 ms).

std::string HolderDataPageReply(int holders) {
  std::string text =
      "{\"status\":1,\"message\":\"ok\",\"data\":{\"total\":" + std::to_string(holders) +
      ",\"limitStart\":0,\"limitEnd\":" + std::to_string(holders) + ",\"records\":[";
  for (int i = 0; i < holders; ++i) {
    if (i > 0)
      text += ",";
    text += "{\"holderId\":" + std::to_string(1000 + i) + ",\"holderName\":\"高毅资产-邻山" +
            std::to_string(i % 97) +
            "号私募证券投资基金\",\"stockCountOperate\":36,\"stockCountCurrentHold\":8,"
            "\"successRate\":0.6812,\"returnAvg\":0.2141,\"holdCostMax\":18.62,"
            "\"holdMoneyCurrent\":" +
            std::to_string(320000000 + i) +
            ".5,\"holdPeriodAvg\":143.5,\"relatedFunds\":5,\"attentionId\":" +
            (i % 3 == 0 ? std::to_string(300 + i) : std::string("null")) +
            ",\"companyId\":11,\"productsId\":" + std::to_string(i) +
            ",\"holderLinksType\":1,\"hasNew\":1,\"maxReturnAvg\":0.9204,"
            "\"avgChangeThirtyDays\":0.0312,\"avgChangeSixtyDays\":0.0583,"
            "\"avgChangeNinetyDays\":0.0871,\"riseTwentyPercentRatioThirtyDays\":0.12,"
            "\"riseTwentyPercentRatioSixtyDays\":0.21,\"riseTwentyPercentRatioNinetyDays\":0.33,"
            "\"industryStatistics\":[{\"blockName\":\"银行\",\"ratio\":0.35},"
            "{\"blockName\":\"半导体\",\"ratio\":0.4}]}";
  }
  return text + "]}}";
}

std::string SignalPoolReply(int stocks) {
  std::string text = "{\"status\":1,\"message\":\"ok\",\"data\":[";
  for (int i = 0; i < stocks; ++i) {
    if (i > 0)
      text += ",";
    text += "{\"stockId\":" + std::to_string((i % 2 == 0 ? 100600000 : 200000001) + i) +
            ",\"tradeDate\":" + std::to_string(20261218 - i % 20) +
            ",\"stockName\":\"测试股份\",\"signalName\":\"主力资金连续流入\",\"price\":" +
            std::to_string(10 + i % 50) + ".25,\"changeRate\":-1.52}";
  }
  return text + "]}";
}

std::string ChangeText(int records) {
  std::string text;
  int date = 20180105;
  for (int i = 0; i < records; ++i) {
    if (i > 0)
      text += ",";
    text += std::to_string(date) + "-" + std::to_string(12000000 + i * 100) + "-" +
            (i % 3 == 0 ? "~" : "") + std::to_string(300000 + i) + "-" + (i % 5 == 0 ? "~" : "") +
            std::to_string(8 + i % 7) + ".95-" + std::to_string(i % 5);
    date += 1;  // Days, crossing months and quarters as it goes.
    if (date % 100 > 28)
      date += 100 - date % 100 + 1;
    if (date / 100 % 100 > 12)
      date += 10000 - 1200;
  }
  return text;
}

// The calling thread's CPU time in µs: on a shared machine the wall clock
// also counts the time the thread waited for a core.
double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The wall and thread times of the runs of one step.
struct StepTimes {
  std::vector<double> wall_us, cpu_us;
  template <class Step>
  auto Time(Step step) {
    const double cpu = ThreadCpuUs();
    const auto start = Clock::now();
    auto result = step();
    wall_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    cpu_us.push_back(ThreadCpuUs() - cpu);
    return result;
  }
};

// Parse and read as the task does, the parse of the same bytes alone and
// the 1 MB reply's parse, in turn; |read| is true for a whole record. The
// counters give each step's p50 in wall and thread time (the ratios from
// thread time).
template <class Rsp, class Read>
void MeasureLargeReply(benchmark::State& state, const std::string& reply, Read read) {
  const std::string megabyte = MegabyteReply();
  StepTimes read_t, parse_t, mb_t;
  // The one reply parse the frame runs; false when it refused the bytes.
  auto parse = [](const std::string& text) {
    data_wapi::JsonDocument doc;
    return static_cast<bool>(data_wapi::ParseWapiReply(text, &doc)) && doc.IsObject();
  };
  for (auto _ : state) {
    const bool whole = read_t.Time([&] {
      data_wapi::JsonDocument doc;
      const bool parsed = static_cast<bool>(data_wapi::ParseWapiReply(reply, &doc));
      Rsp rsp;
      const bool ok = parsed && read(doc, &rsp);
      benchmark::DoNotOptimize(rsp);
      return ok;
    });
    const bool reply_parsed = parse_t.Time([&] { return parse(reply); });
    const bool megabyte_parsed = mb_t.Time([&] { return parse(megabyte); });
    if (!whole || !reply_parsed || !megabyte_parsed) {
      state.SkipWithError("a reply was not parsed or read whole");
      return;
    }
  }
  const double parse_ns_per_byte = Percentile(parse_t.cpu_us, 0.5) * 1000 / reply.size();
  const double mb_ns_per_byte = Percentile(mb_t.cpu_us, 0.5) * 1000 / megabyte.size();
  state.counters["reply_bytes"] = static_cast<double>(reply.size());
  state.counters["read_p50_us"] = Percentile(read_t.wall_us, 0.5);
  state.counters["read_p99_us"] = Percentile(read_t.wall_us, 0.99);
  state.counters["read_cpu_p50_us"] = Percentile(read_t.cpu_us, 0.5);
  state.counters["parse_p50_us"] = Percentile(parse_t.wall_us, 0.5);
  state.counters["parse_cpu_p50_us"] = Percentile(parse_t.cpu_us, 0.5);
  state.counters["parse_ns_per_byte"] = parse_ns_per_byte;
  state.counters["mb_parse_ns_per_byte"] = mb_ns_per_byte;
  state.counters["per_byte_ratio"] = parse_ns_per_byte / mb_ns_per_byte;
  state.counters["read_over_parse"] =
      Percentile(read_t.cpu_us, 0.5) / Percentile(parse_t.cpu_us, 0.5);
}

void BM_HolderDataPageReply5000(benchmark::State& state) {
  MeasureLargeReply<data_wapi_signal::GetCirHolderDataPageListRsp>(
      state, HolderDataPageReply(5000),
      [](const data_wapi::JsonValue& root, data_wapi_signal::GetCirHolderDataPageListRsp* rsp) {
        return data_wapi::ReadGetCirHolderDataPageList(root, rsp) && rsp->records.size() == 5000 &&
               rsp->records.back().industryStatistics.size() == 2;
      });
}
BENCHMARK(BM_HolderDataPageReply5000)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_SignalPoolReply5000(benchmark::State& state) {
  MeasureLargeReply<data_wapi_signal::GetIndexSignalPoolRsp>(
      state, SignalPoolReply(5000),
      [](const data_wapi::JsonValue& root, data_wapi_signal::GetIndexSignalPoolRsp* rsp) {
        return data_wapi::ReadGetIndexSignalPool(root, rsp) && rsp->data.size() == 5000;
      });
}
BENCHMARK(BM_SignalPoolReply5000)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ChangeText2000(benchmark::State& state) {
  const std::string text = ChangeText(2000);
  StepTimes times;
  std::map<int, data_wapi_signal::CirHolderChangeZbPoint> points;
  for (auto _ : state) {
    times.Time([&] {
      data_wapi::ReadCirHolderChangeText(text, &points);
      return true;
    });
    if (points.size() < 2000) {
      state.SkipWithError("the series lost records");
      return;
    }
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["p50_us"] = Percentile(times.wall_us, 0.5);
  state.counters["p99_us"] = Percentile(times.wall_us, 0.99);
  state.counters["cpu_p50_us"] = Percentile(times.cpu_us, 0.5);
}
BENCHMARK(BM_ChangeText2000)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
