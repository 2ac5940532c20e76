#include "datacenter/tests/push_test_util.h"

#include <memory>

#include "datacenter/data_center_manager.h"
#include "datacenter/data_center_threads.h"
#include "datacenter/frame_handler_registry.h"

namespace data_center::test {

namespace {

constexpr std::chrono::milliseconds kWait{15000};

void OnStockHq(const structs::RegStockHq_ans* ans,
               const structs::RegStockHq_req*,
               const structs::ResultMsg* msg) {
  PushCallbackLog& log = PushCallbackLog::Get();
  PushCallbackLog::StockHq entry{*ans, *msg, AsyncTaskManager::GetInstance()->OnWorkerThread()};
  std::lock_guard<std::mutex> lock(log.mutex);
  log.stock_hq.push_back(std::move(entry));
  log.changed.notify_all();
}

void OnType2(const structs::RegType2StockSimple_ans*,
             const structs::RegType2StockSimple_req* req,
             const structs::ResultMsg* msg) {
  PushCallbackLog& log = PushCallbackLog::Get();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.type2.push_back({req->market, 0, *msg});
  log.changed.notify_all();
}

}  // namespace

void PushFakeStore::Add(int16_t market, const std::string& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  StockHqRecord& rec = current_[{market, code}];
  rec.market = market;
  rec.code = code;
  markets_.insert(market);
}

void PushFakeStore::SetCurrent(int16_t market, const std::string& code, const StockHqRecord& rec) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_[{market, code}] = rec;
  markets_.insert(market);
}

bool PushFakeStore::IsMarketLoaded(int16_t market) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return markets_.count(market) != 0;
}

bool PushFakeStore::IsCodeExist(int16_t market, const std::string& code) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_.count({market, code}) != 0;
}

bool PushFakeStore::GetCurrStockData(int16_t market,
                                     const std::string& code,
                                     StockHqRecord* record) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = current_.find({market, code});
  if (it == current_.end())
    return false;
  *record = it->second;
  return true;
}

int PushFakeStore::UpdateCurrStockData(const std::vector<StockQuoteData>& items,
                                       const StockDataUpdateInfo& info,
                                       std::vector<StockHqRecord>* out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (keep_calls_)
    hq_calls_.push_back({items, info});
  int merged = 0;
  for (const StockQuoteData& q : items) {
    auto it = current_.find({q.market, q.code});
    if (it == current_.end())
      continue;
    StockHqRecord& r = it->second;
    r.kind = q.kind;
    r.lastPrice = q.lastPrice;
    r.openPrice = q.openPrice;
    r.highPrice = q.highPrice;
    r.lowPrice = q.lowPrice;
    r.preClosePrice = q.preClosePrice;
    r.volume = q.volume;
    r.amount = q.amount;
    r.avgPrice = q.avgPrice;
    r.minuteOfDay = q.minuteOfDay;
    r.tradeDate = q.tradeDate;
    r.tradeTime = q.tradeTime;
    if (!q.bidPrices.empty() || !q.bidVolumes.empty() || !q.askPrices.empty() ||
        !q.askVolumes.empty()) {
      QuoteBookLevels& book = r.book.Edit();
      book.bidPrices = q.bidPrices;
      book.bidVolumes = q.bidVolumes;
      book.askPrices = q.askPrices;
      book.askVolumes = q.askVolumes;
    }
    r.stat.totalCount = q.totalCount;
    r.stat.riseCount = q.riseCount;
    r.stat.fallCount = q.fallCount;
    r.stat.flatCount = q.flatCount;
    r.stat.kind3Value = q.kind3Value;
    out->push_back(r);
    ++merged;
  }
  return merged;
}

void PushFakeStore::UpdateCurrStockDataFields(const std::vector<StockQuoteData>& items,
                                              const StockDataUpdateInfo& info) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (keep_calls_)
    type2_calls_.push_back({items, info});
}

std::vector<PushFakeStore::Call> PushFakeStore::HqCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hq_calls_;
}

std::vector<PushFakeStore::Call> PushFakeStore::Type2Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return type2_calls_;
}

void PushFakeStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  hq_calls_.clear();
  type2_calls_.clear();
}

void PushFakeStore::KeepCalls(bool keep) {
  std::lock_guard<std::mutex> lock(mutex_);
  keep_calls_ = keep;
}

PushCallbackLog& PushCallbackLog::Get() {
  static PushCallbackLog* log = [] {
    auto* l = new PushCallbackLog();
    DataCenterManager* dcm = DataCenterManager::GetInstance();
    dcm->AddTypedCallback("stockHq", &OnStockHq);
    dcm->AddTypedCallback("type2StockSimple", &OnType2);
    return l;
  }();
  return *log;
}

void PushCallbackLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex);
  stock_hq.clear();
  type2.clear();
}

std::vector<PushCallbackLog::StockHq> PushCallbackLog::StockHqs() {
  std::lock_guard<std::mutex> lock(mutex);
  return stock_hq;
}

std::vector<PushCallbackLog::Type2> PushCallbackLog::Type2s() {
  std::lock_guard<std::mutex> lock(mutex);
  return type2;
}

bool PushCallbackLog::WaitStockHq(size_t n) {
  std::unique_lock<std::mutex> lock(mutex);
  return changed.wait_for(lock, kWait, [&] { return stock_hq.size() >= n; });
}

bool PushCallbackLog::WaitType2(size_t n) {
  std::unique_lock<std::mutex> lock(mutex);
  return changed.wait_for(lock, kWait, [&] { return type2.size() >= n; });
}

std::vector<char> MarketBlock(int32_t prefix,
                              int32_t key,
                              int32_t delta_flag,
                              int32_t count,
                              int32_t width,
                              const std::string& compressed) {
  Body b(24);
  b.I32(0, prefix).I32(4, key).I32(8, delta_flag).I32(12, count).I32(16, width);
  b.I32(20, static_cast<int32_t>(compressed.size()));
  b.Append(compressed);
  b.Append(std::string(4, '\x5a'));  // check word
  return b.bytes();
}

void Dispatch(int32_t frame_type, const std::vector<char>& body) {
  net::FrameHandler handler = net::FindFrameHandler(frame_type);
  if (handler == nullptr)
    return;
  const size_t n = body.size();
  std::unique_ptr<char[]> exact(new char[n == 0 ? 1 : n]);
  if (n != 0)
    std::memcpy(exact.get(), body.data(), n);
  handler(-1, 0, n == 0 ? exact.get() : exact.get(), static_cast<int32_t>(n));
}

}  // namespace data_center::test
