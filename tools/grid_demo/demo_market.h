// A made-up market in the process's market store, for the grid demo and
// the grid benchmarks: |count| A shares, the first half Shanghai codes from
// 600000, the rest Shenzhen codes from 000001, with quotes written into the
// store as the data center writes pushed quotes. Every round moves each
// price a small random step, so lists sorted by a price column re-sort.
// Deterministic: the same count, seed and rounds give the same quotes.
//
// UI thread (the store itself locks). While a DemoMarket lives it owns the
// code tables of markets 0 and 1; its destructor empties them.
#ifndef TOOLS_GRID_DEMO_DEMO_MARKET_H_
#define TOOLS_GRID_DEMO_DEMO_MARKET_H_

#include <cstdint>
#include <random>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "datacenter/stock_quote_data.h"

namespace grid_demo {

class DemoMarket {
 public:
  explicit DemoMarket(int count, uint32_t seed = 7);
  ~DemoMarket();
  DemoMarket(const DemoMarket&) = delete;
  DemoMarket& operator=(const DemoMarket&) = delete;

  // One round of quotes of every security, merged into the store.
  void PushRound();
  // A push of |count| securities (the next ones in turn, round the list):
  // their prices move a step and only they are merged into the store, as
  // the data center merges a push. Returns their security ids, ascending.
  std::vector<int32_t> PushSome(int count);
  const std::vector<QuoteRow>& securities() const { return securities_; }

 private:
  std::vector<QuoteRow> securities_;
  std::vector<data_center::StockQuoteData> quotes_;
  std::mt19937 rng_;
  size_t next_ = 0;  // The next security PushSome moves.
};

// The standard column ids of the demo lists: 24 columns, of which the first
// 20 fill a 1920 px wide grid at kDemoColumnWidth.
const std::vector<int>& DemoColumnIds();
inline constexpr int kDemoColumnWidth = 92;

// A plain quote-list model over |rows| showing the demo columns, each
// |width| wide (0: the column table's widths).
GridModelHQBase* MakeDemoModel(const std::vector<QuoteRow>& rows, int width);

}  // namespace grid_demo

#endif  // TOOLS_GRID_DEMO_DEMO_MARKET_H_
