/*
 * Hands one store pointer between threads through an atomic, null until set.
 */
#include "datacenter/market_store_iface.h"

#include <atomic>

namespace data_center {

namespace {
std::atomic<IMarketStore*> g_market_store{nullptr};
}  // namespace

void SetMarketStore(IMarketStore* store) {
  // Pairs with the acquire load: a reader of this pointer also sees writes made before it.
  g_market_store.store(store, std::memory_order_release);
}

IMarketStore* MarketStore() {
  return g_market_store.load(std::memory_order_acquire);
}

}  // namespace data_center
