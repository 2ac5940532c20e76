// Test helpers of the request API: a small market store standing in for the
// local market database, and a fixture that runs the real network runtime
// and the data center's threads against the quote-server simulator.
#ifndef DATACENTER_TESTS_REQUEST_TEST_UTIL_H_
#define DATACENTER_TESTS_REQUEST_TEST_UTIL_H_

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "datacenter/market_store_iface.h"
#include "datacenter/tests/quote_test_util.h"
#include "qnet/qnet_factory.h"
#include "qnet/tests/net_test_util.h"

namespace data_center::test {

// The market store's surface with a few securities: a market is loaded when
// it has an entry; a code is known when its market lists it. Lookups count
// their calls and log as the real store does.
class FakeMarketStore : public IMarketStore {
 public:
  void AddMarket(int16_t market) {
    std::lock_guard<std::mutex> lock(mutex_);
    markets_[market];
  }
  void AddCode(int16_t market, const std::string& code, int16_t type) {
    std::lock_guard<std::mutex> lock(mutex_);
    markets_[market][code] = type;
  }
  void SetStatus(int16_t market, int32_t status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_[market] = status;
  }
  void FailInit(bool fail) { fail_init_ = fail; }

  bool Init(const std::wstring& home, const std::wstring& cache) override {
    ++init_calls;
    std::lock_guard<std::mutex> lock(mutex_);
    init_home = home;
    init_cache = cache;
    return !fail_init_;
  }
  bool LoadData() override {
    ++load_calls;
    return !fail_init_;
  }
  bool IsMarketLoaded(int16_t market) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return markets_.count(market) != 0;
  }
  bool IsCodeExist(int16_t market, const std::string& code) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto m = markets_.find(market);
    return m != markets_.end() && m->second.count(code) != 0;
  }
  bool GetMarketCodeInfo(int16_t market,
                         const std::string& code,
                         MarketCodeInfo* info) const override;
  bool GetMarketStatus(int16_t market,
                       const std::string&,
                       MarketStatusRecord* record) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = status_.find(market);
    if (it == status_.end())
      return false;
    record->status = it->second;
    return true;
  }
  bool GetCurrStockData(int16_t market, const std::string& code, StockHqRecord*) const override {
    return IsCodeExist(market, code);
  }
  int UpdateCurrStockData(const std::vector<StockQuoteData>&,
                          const StockDataUpdateInfo&,
                          std::vector<StockHqRecord>*) override {
    return 0;
  }
  void UpdateCurrStockDataFields(const std::vector<StockQuoteData>&,
                                 const StockDataUpdateInfo&) override {}

  mutable std::atomic<int> code_info_calls{0};
  std::atomic<int> init_calls{0};
  std::atomic<int> load_calls{0};
  std::wstring init_home, init_cache;

 private:
  mutable std::mutex mutex_;
  std::map<int16_t, std::map<std::string, int16_t>> markets_;
  std::map<int16_t, int32_t> status_;
  std::atomic<bool> fail_init_{false};
};

// Installs a FakeMarketStore for the scope.
class ScopedFakeStore {
 public:
  ScopedFakeStore() { SetMarketStore(&store_); }
  ~ScopedFakeStore() { SetMarketStore(nullptr); }
  FakeMarketStore* operator->() { return &store_; }
  FakeMarketStore& get() { return store_; }

 private:
  FakeMarketStore store_;
};

// The real runtime (short check period, test clock) and the data center's
// threads; the quote account of the simulator in a temporary installation.
class RuntimeFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kMask = 0x5A5A1234u;

  void SetUp() override;
  void TearDown() override;

  // Script text with the simulator's login.
  static std::string Script(const std::string& connections);
  // A new address that refuses connections until the case ends.
  std::string Refused() { return refused_.emplace_back().addr(); }

  qnet::test::TempDir install_;
  std::deque<qnet::test::RefusingPort> refused_;
  qnet::WindowsQnetFactory* factory_ = nullptr;
  ClientLogCapture log_;
};

}  // namespace data_center::test

#endif  // DATACENTER_TESTS_REQUEST_TEST_UTIL_H_
