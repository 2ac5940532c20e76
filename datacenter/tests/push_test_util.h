// Test helpers of the quote pushes and whole-market blocks: a market store
// that knows a few securities and merges what it is given the simple way,
// a capture of the "stockHq" and "type2StockSimple" callbacks, and builders
// of push bodies and whole-market blocks.
#ifndef DATACENTER_TESTS_PUSH_TEST_UTIL_H_
#define DATACENTER_TESTS_PUSH_TEST_UTIL_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/market_store_iface.h"
#include "datacenter/structs.h"

namespace data_center::test {

// Knows the securities added to it. UpdateCurrStockData keeps every list it
// gets and merges the items of known securities into its current records
// (the members the pushes write), returning copies of them;
// UpdateCurrStockDataFields keeps the lists. The benchmarks turn the
// keeping off (KeepCalls(false)) and use it as the market store. Any thread
// (locked).
class PushFakeStore : public IMarketStore {
 public:
  void Add(int16_t market, const std::string& code);
  // The current record GetCurrStockData hands out.
  void SetCurrent(int16_t market, const std::string& code, const StockHqRecord& rec);

  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool LoadData() override { return true; }
  bool IsMarketLoaded(int16_t market) const override;
  bool IsCodeExist(int16_t market, const std::string& code) const override;
  bool GetMarketCodeInfo(int16_t, const std::string&, MarketCodeInfo*) const override {
    return false;
  }
  bool GetMarketStatus(int16_t, const std::string&, MarketStatusRecord*) const override {
    return false;
  }
  bool GetCurrStockData(int16_t market,
                        const std::string& code,
                        StockHqRecord* record) const override;
  int UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                          const StockDataUpdateInfo& info,
                          std::vector<StockHqRecord>* out) override;
  void UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                 const StockDataUpdateInfo& info) override;

  struct Call {
    std::vector<StockQuoteData> items;
    StockDataUpdateInfo info;
  };
  std::vector<Call> HqCalls() const;
  std::vector<Call> Type2Calls() const;
  void Clear();
  // Whether the lists of the two update calls are kept (on at first).
  void KeepCalls(bool keep);

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<int16_t, std::string>, StockHqRecord> current_;
  std::set<int16_t> markets_;
  bool keep_calls_ = true;
  std::vector<Call> hq_calls_;
  std::vector<Call> type2_calls_;
};

// Installs a fresh PushFakeStore for the scope of a test.
class ScopedPushStore {
 public:
  ScopedPushStore() { SetMarketStore(&store); }
  ~ScopedPushStore() { SetMarketStore(nullptr); }
  PushFakeStore store;
};

// Everything the "stockHq" and "type2StockSimple" callbacks received
// (registered once per process by Get()).
struct PushCallbackLog {
  struct StockHq {
    structs::RegStockHq_ans ans;
    structs::ResultMsg msg;
    bool on_worker = false;
  };
  struct Type2 {
    int32_t market = 0;
    size_t ans_size = 0;  // the answer record carries nothing
    structs::ResultMsg msg;
  };
  static PushCallbackLog& Get();
  void Clear();
  std::vector<StockHq> StockHqs();
  std::vector<Type2> Type2s();
  bool WaitStockHq(size_t n);
  bool WaitType2(size_t n);

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<StockHq> stock_hq;
  std::vector<Type2> type2;
};

// Little-endian body builder over a zeroed buffer.
class Body {
 public:
  explicit Body(size_t n) : bytes_(n, 0) {}
  template <typename T>
  Body& Put(size_t offset, T v) {
    std::memcpy(bytes_.data() + offset, &v, sizeof(T));
    return *this;
  }
  Body& I32(size_t o, int32_t v) { return Put(o, v); }
  Body& U32(size_t o, uint32_t v) { return Put(o, v); }
  Body& I64(size_t o, int64_t v) { return Put(o, v); }
  Body& I16(size_t o, int16_t v) { return Put(o, v); }
  const std::vector<char>& bytes() const { return bytes_; }
  std::vector<char>& bytes() { return bytes_; }
  const char* data() const { return bytes_.data(); }
  int32_t size() const { return static_cast<int32_t>(bytes_.size()); }
  void Append(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }

 private:
  std::vector<char> bytes_;
};

// A whole-market block: head (prefix, key, delta flag, count, width, length
// of |compressed|) and |compressed|, plus the 4 bytes of a check word.
std::vector<char> MarketBlock(int32_t prefix,
                              int32_t key,
                              int32_t delta_flag,
                              int32_t count,
                              int32_t width,
                              const std::string& compressed);
// Calls the registered handler of |frame_type| with exactly |body| (heap
// copy of its size, so reads past it are caught by the sanitizer).
void Dispatch(int32_t frame_type, const std::vector<char>& body);

}  // namespace data_center::test

#endif  // DATACENTER_TESTS_PUSH_TEST_UTIL_H_
