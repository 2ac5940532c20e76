#include "datacenter/internal/quote_data_cache.h"

#include "datacenter/data_center_manager.h"
#include "datacenter/market_store_iface.h"
#include "datacenter/quote_changes.h"
#include "datacenter/subscribed_ids.h"

namespace data_center {

QuoteDataCache* QuoteDataCache::GetInstance() {
  static QuoteDataCache* const instance = new QuoteDataCache();
  return instance;
}

StockQuoteData& QuoteDataCache::FindOrInsert(int32_t security_id) {
  return records_[security_id];
}

const StockQuoteData* QuoteDataCache::Find(int32_t security_id) const {
  auto it = records_.find(security_id);
  return it == records_.end() ? nullptr : &it->second;
}

StockQuoteData& CachedQuoteRecord(int32_t security_id) {
  StockQuoteData& rec = QuoteDataCache::GetInstance()->FindOrInsert(security_id);
  rec.kind = 2;
  if (rec.code.empty()) {
    // The id fixes market and code; a new record has an empty code.
    MarketCodeFromSecurityIdInto(rec, security_id);
  }
  return rec;
}

StockQuoteData* ListedQuoteRecord(int32_t security_id) {
  if (QuoteDataCache::GetInstance()->Find(security_id) == nullptr) {
    // Only ids the store lists, or that the program subscribed, get a record: a flood of
    // other ids would grow the cache for good. A subscribed id counts before the store lists
    // it: on a first start the code tables arrive seconds after the first quotes of the
    // status bar's indices, which would be dropped until then.
    if (IMarketStore* store = MarketStore()) {
      const MarketCode mc = MarketCodeFromSecurityId(security_id);
      if (!store->IsCodeExist(mc.market, mc.code) && !IsSubscribedSecurity(security_id))
        return nullptr;
    }
  }
  return &CachedQuoteRecord(security_id);
}

int IMarketStore::MergeQuotePushes(const QuotePushItem* items,
                                   size_t count,
                                   bool counts,
                                   const StockDataUpdateInfo& info,
                                   std::vector<StockHqRecord>* out,
                                   std::vector<int32_t>* changed) {
  // Reused between pushes on this thread: assigning into kept elements
  // keeps their strings' and lists' storage.
  thread_local std::vector<StockQuoteData> list;
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const int32_t id = items[i].securityId;
    if (QuoteDataCache::GetInstance()->Find(id) == nullptr) {
      // The same rule as ListedQuoteRecord(): listed or subscribed ids only.
      const MarketCode mc = MarketCodeFromSecurityId(id);
      if (!IsCodeExist(mc.market, mc.code) && !IsSubscribedSecurity(id))
        continue;
    }
    StockQuoteData& rec = CachedQuoteRecord(id);
    items[i].write(rec, items[i].context);
    if (counts) {
      StockHqRecord current;
      if (GetCurrStockData(rec.market, rec.code, &current)) {
        if (current.stat.riseCount != kNoValueInt)
          rec.riseCount = current.stat.riseCount;
        if (current.stat.fallCount != kNoValueInt)
          rec.fallCount = current.stat.fallCount;
        if (current.stat.kind3Value != kNoValueInt)
          rec.kind3Value = current.stat.kind3Value;
      }
    }
    if (used == list.size())
      list.push_back(rec);
    else
      list[used] = rec;
    ++used;
  }
  if (used == 0)
    return 0;
  list.resize(used);
  thread_local std::vector<StockHqRecord> merged;
  std::vector<StockHqRecord>* to = out;
  if (to == nullptr && changed != nullptr) {
    merged.clear();
    to = &merged;
  }
  const size_t first = to ? to->size() : 0;
  const int n = UpdateCurrStockData(list, info, to);
  if (changed != nullptr && to != nullptr) {
    for (size_t i = first; i < to->size(); ++i)
      changed->push_back(SecurityIdFromMarketCode((*to)[i].code, (*to)[i].market));
  }
  return n;
}

void DeliverQuotePushes(const QuotePushItem* items,
                        size_t count,
                        bool counts,
                        const structs::ResultMsg& result) {
  IMarketStore* store = MarketStore();
  if (store == nullptr) {
    // No store: the pushed records are kept, nothing is merged or delivered.
    for (size_t i = 0; i < count; ++i)
      items[i].write(CachedQuoteRecord(items[i].securityId), items[i].context);
    return;
  }
  StockDataUpdateInfo info;
  info.answerName = "stockHq";
  info.answerType = result.ansType;
  info.groupSelector = 15;
  info.kind = 0;
  using Callback = ResultCallback<structs::RegStockHq_ans, structs::RegStockHq_req>;
  auto fn = DataCenterManager::GetInstance()->FindTypedCallback<Callback>(AnswerKind::stockHq);
  // The answer and the ids are reused between pushes on this thread; the
  // callback copies what it keeps.
  thread_local structs::RegStockHq_ans answer;
  thread_local std::vector<int32_t> ids;
  answer.stocks.clear();
  ids.clear();
  const bool publish = HasQuoteChangeSink();
  store->MergeQuotePushes(items, count, counts, info, fn ? &answer.stocks : nullptr,
                          publish ? &ids : nullptr);
  PublishQuoteChanges(ids);
  if (fn == nullptr || answer.stocks.empty())
    return;
  const structs::RegStockHq_req request;
  fn(&answer, &request, &result);
}

structs::ResultMsg PushResult(int32_t code, int32_t req_id) {
  structs::ResultMsg result;
  result.code = code;
  result.reqId = req_id;
  result.ansType = 100;
  result.flag = false;
  return result;
}

void DeliverStockHq(const std::vector<StockQuoteData>& items, const structs::ResultMsg& result) {
  IMarketStore* store = MarketStore();
  if (store == nullptr || items.empty())
    return;
  StockDataUpdateInfo info;
  info.answerName = "stockHq";
  info.answerType = result.ansType;
  info.groupSelector = 15;
  info.kind = 0;
  // The answer record is reused between pushes on this thread; the callback
  // copies what it keeps.
  thread_local structs::RegStockHq_ans answer;
  answer.stocks.clear();
  store->UpdateCurrStockData(items, info, &answer.stocks);
  if (answer.stocks.empty())
    return;
  if (HasQuoteChangeSink()) {
    thread_local std::vector<int32_t> ids;
    ids.clear();
    for (const StockHqRecord& r : answer.stocks)
      ids.push_back(SecurityIdFromMarketCode(r.code, r.market));
    PublishQuoteChanges(ids);
  }
  using Callback = ResultCallback<structs::RegStockHq_ans, structs::RegStockHq_req>;
  auto fn = DataCenterManager::GetInstance()->FindTypedCallback<Callback>(AnswerKind::stockHq);
  if (fn == nullptr)
    return;
  const structs::RegStockHq_req request;
  fn(&answer, &request, &result);
}

}  // namespace data_center
