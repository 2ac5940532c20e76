#ifndef DATACENTER_QUOTE_CHANGES_H_
#define DATACENTER_QUOTE_CHANGES_H_

// The ids of the securities whose current quote record a merge changed.
//
// The decoders of quote pushes and whole-market blocks merge into the market
// store and publish the security ids the merge changed through the installed
// sink (the data-center adapter, which gathers them into one dirty set per UI
// tick). QuoteDirtySet is what the UI thread receives: each id once, however
// many pushes changed it during the tick.
//
// Threads: SetQuoteChangeSink runs on the UI thread at start-up and shutdown;
// PublishQuoteChanges on data_worker_thread (and in tests on the test
// thread). Ownership: the sink is a plain function; nothing is owned.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace data_center {

// The changed securities of one tick.
struct QuoteDirtySet {
  std::vector<int32_t> ids;  // Ascending, each id once.
  int64_t merges = 0;        // Changed records published into this set (with repeats).

  bool Contains(int32_t id) const { return std::binary_search(ids.begin(), ids.end(), id); }
  bool empty() const { return ids.empty(); }
};

// Receives the ids of one merge (|count| may be 0). Data thread.
using QuoteChangeSink = void (*)(const int32_t* ids, size_t count);

// Installs the sink (null: none; the ids are dropped).
void SetQuoteChangeSink(QuoteChangeSink sink);
// True when a sink is installed.
bool HasQuoteChangeSink();
// Hands |ids| to the installed sink; nothing when there is none or no ids.
void PublishQuoteChanges(const int32_t* ids, size_t count);
inline void PublishQuoteChanges(const std::vector<int32_t>& ids) {
  PublishQuoteChanges(ids.data(), ids.size());
}

}  // namespace data_center

#endif  // DATACENTER_QUOTE_CHANGES_H_
