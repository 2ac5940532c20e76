#include "base/not_available.h"

#include <mutex>
#include <utility>

#include "base/log.h"

namespace fw {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

NotAvailableSink& Sink() {
  static NotAvailableSink sink;
  return sink;
}

}  // namespace

void NotAvailable(const char* feature) {
  log::LogInfo("%s is not available", feature ? feature : "(unnamed feature)");
}

void NotAvailableNotice(const char* feature) {
  NotAvailable(feature);
  NotAvailableSink sink;
  {
    std::lock_guard<std::mutex> lock(SinkMutex());
    sink = Sink();
  }
  // Called outside the lock, so a sink may itself name a missing feature.
  if (sink)
    sink(kNotAvailableNotice);
}

NotAvailableSink SetNotAvailableSink(NotAvailableSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace fw
