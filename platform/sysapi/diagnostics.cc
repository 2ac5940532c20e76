/*
 * Writes each line to standard error and passes it to the sink, or queues it until a sink is set,
 * with one mutex over sink and queue.
 */
#include "platform/sysapi/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace sysapi {
namespace {

constexpr size_t kMaxWaiting = 32;

struct Diagnostics {
  std::mutex lock;
  DiagnosticSink sink = nullptr;     // Guarded by |lock|.
  std::vector<std::string> waiting;  // Said before there was a sink.
};

Diagnostics& State() {
  static Diagnostics* state = new Diagnostics();  // Lives to the end.
  return *state;
}

}  // namespace

void ReportDiagnostic(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  Diagnostics& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  // The sink runs under the lock, which is not recursive: a sink that reports would deadlock.
  if (d.sink != nullptr)
    d.sink(line.c_str());
  else if (d.waiting.size() < kMaxWaiting)
    d.waiting.push_back(line);
}

void SetDiagnosticSink(DiagnosticSink sink) {
  Diagnostics& d = State();
  std::lock_guard<std::mutex> hold(d.lock);
  d.sink = sink;
  if (sink == nullptr)
    return;
  // Replayed under the lock, so queued lines precede new ones.
  for (const std::string& line : d.waiting)
    sink(line.c_str());
  d.waiting.clear();
}

}  // namespace sysapi
