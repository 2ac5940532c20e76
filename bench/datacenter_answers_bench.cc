// Decoded tick records per second: pushed tick frames (frame type 130,
// trades and market alerts) and a paged tick history (two full pages and a
// short one), each delivered to a callback that only counts.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/byte_order.h"
#include "datacenter/data_center_manager.h"
#include "datacenter/internal/tick_answer.h"
#include "datacenter/structs.h"

namespace {

using data_center::structs::GetTickData_ans;
using data_center::structs::GetTickData_req;
using data_center::structs::ResultMsg;

// Counts the records handed to the callback, not the calls to it. It is a plain integer without
// locking, so it must be written and read on one thread.
int64_t g_delivered = 0;

void CountTicks(const GetTickData_ans* ans, const GetTickData_req*, const ResultMsg*) {
  g_delivered += static_cast<int64_t>(ans->ticks.size());
}

// Reports success but sends nothing, so no request for a further page leaves the process and the
// benchmark supplies the pages itself.
bool NoSend(int32_t, int32_t, int32_t, int32_t) {
  return true;
}

void Put32(std::string* s, int32_t v) {
  char b[4];
  byte_order::WriteLe<int32_t>(b, v);
  s->append(b, sizeof(b));
}

void Put64(std::string* s, int64_t v) {
  char b[8];
  byte_order::WriteLe<int64_t>(b, v);
  s->append(b, sizeof(b));
}

// Each record takes 48 bytes, so 500 of them make 24,000. The field order and widths must match
// what the decoder reads. The third field continues from first across pages, while the fourth
// restarts at 0 in each call.
std::string TickRecords(int32_t sid, int32_t first, int n, bool alerts) {
  std::string s;
  static const int32_t kTypes[] = {10300, 11100, 12002, 10400};
  for (int i = 0; i < n; ++i) {
    Put32(&s, sid);
    Put32(&s, 93000000 + (i % 3600) * 1000);
    Put32(&s, first + i);
    Put32(&s, i);
    Put32(&s, 100000 + i);
    Put64(&s, 100 * (i + 1));
    s.append(8, '\0');
    // With alerts the four types take turns, 125 of each in 500 records.
    Put32(&s, alerts ? kTypes[i % 4] : 1);
    Put32(&s, 100600000 + i % 100);
    s.append(4, '\0');
  }
  return s;
}

std::string WithCheck(std::string payload) {
  Put32(&payload, 0);
  return payload;
}

// Seven 4-byte fields precede the records, so a full page is 28 + 24,000 + 4 = 24,032 bytes. The
// caller must pass the n that records was built with, as nothing here compares them.
std::string Page(int32_t start, const std::string& records, int n) {
  std::string s;
  Put32(&s, 1);
  Put32(&s, 0);
  Put32(&s, 0);
  Put32(&s, 61);
  Put32(&s, 0);
  Put32(&s, start);
  Put32(&s, n);
  s += records;
  return WithCheck(s);
}

void Setup() {
  // The library may run a benchmark function several times to settle its iteration count; the
  // static initializer keeps the registration to one per process.
  static bool done = [] {
    data_center::DataCenterManager::GetInstance()->AddTypedCallback("tickData", &CountTicks);
    data_center::answers::SetTickPageSender(&NoSend);
    return true;
  }();
  (void)done;
}

void BM_TickPush(benchmark::State& state, bool alerts) {
  Setup();
  const int32_t sid = alerts ? 900888001 : 200000001;
  const std::string body = WithCheck(TickRecords(sid, 0, 500, alerts));
  // Clears what earlier runs counted, so the rate covers this run's loop alone.
  g_delivered = 0;
  for (auto _ : state)
    data_center::answers::DecodeTickPush(body.data(), static_cast<int32_t>(body.size()));
  state.SetItemsProcessed(g_delivered);
}
BENCHMARK_CAPTURE(BM_TickPush, trades, false);
BENCHMARK_CAPTURE(BM_TickPush, alerts, true);

void BM_TickHistory1020(benchmark::State& state) {
  Setup();
  const int32_t sid = 100600000;
  const std::string p1 = Page(0, TickRecords(sid, 0, 500, false), 500);
  const std::string p2 = Page(500, TickRecords(sid, 500, 500, false), 500);
  const std::string p3 = Page(1000, TickRecords(sid, 1000, 20, false), 20);
  g_delivered = 0;
  for (auto _ : state) {
    // The starts 0, 500 and 1000 follow on from each other, so the replies must stay in this
    // order. One iteration feeds in 1,020 records.
    data_center::answers::OnTickDataReply(p1.data(), static_cast<int32_t>(p1.size()));
    data_center::answers::OnTickDataReply(p2.data(), static_cast<int32_t>(p2.size()));
    data_center::answers::OnTickDataReply(p3.data(), static_cast<int32_t>(p3.size()));
  }
  state.SetItemsProcessed(g_delivered);
}
BENCHMARK(BM_TickHistory1020);

}  // namespace
