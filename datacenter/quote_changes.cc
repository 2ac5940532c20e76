/*
 * Holds one process-wide sink pointer in an atomic, so installing it and publishing through it
 * need no lock.
 */
#include "datacenter/quote_changes.h"

#include <atomic>

namespace data_center {

namespace {

std::atomic<QuoteChangeSink>& Sink() {
  static std::atomic<QuoteChangeSink> sink{nullptr};
  return sink;
}

}  // namespace

void SetQuoteChangeSink(QuoteChangeSink sink) {
  Sink().store(sink, std::memory_order_release);
}

bool HasQuoteChangeSink() {
  return Sink().load(std::memory_order_acquire) != nullptr;
}

void PublishQuoteChanges(const int32_t* ids, size_t count) {
  if (count == 0)
    return;
  // Loaded once, so the pointer tested is also the one called.
  if (QuoteChangeSink sink = Sink().load(std::memory_order_acquire))
    sink(ids, count);
}

}  // namespace data_center
