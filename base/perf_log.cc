#include "base/perf_log.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "base/log.h"

namespace {

uint32_t SteadyTick() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::atomic<PerfLog::TickFunction> g_tick{&SteadyTick};

struct PerfTable {
  std::mutex lock;
  std::map<std::string, uint32_t> starts;  // Guarded by lock.
};

PerfTable& Table() {
  static PerfTable* table = new PerfTable();  // Lives until process exit.
  return *table;
}

}  // namespace

void PerfLog::Begin(const char* name) {
  if (name == nullptr)
    return;
  uint32_t now = g_tick.load()();
  PerfTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  table.starts[name] = now;
}

void PerfLog::End(const char* name) {
  if (name == nullptr)
    return;
  uint32_t now = g_tick.load()();
  uint32_t start = 0;
  {
    PerfTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto it = table.starts.find(name);
    if (it == table.starts.end())
      return;
    start = it->second;
    table.starts.erase(it);
  }
  // Unsigned arithmetic keeps the elapsed time right across a counter wrap.
  fw::log::LogInfo("PerfLog|%s|cost = %u ms", name, static_cast<unsigned>(now - start));
}

void PerfLog::SetTickFunctionForTesting(TickFunction tick) {
  g_tick.store(tick != nullptr ? tick : &SteadyTick);
}
