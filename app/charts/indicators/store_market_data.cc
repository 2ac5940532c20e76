// The provider's view of the market store (CPTDBEngine).

#include "app/charts/indicators/zb_mgr.h"
#include "app/store/cptdb_engine.h"

namespace {

// Holds no state: each call asks the engine singleton again, so nothing here can go stale. The
// market id is narrowed to 16 bits on the way.
class StoreMarketData : public ZBMarketData {
 public:
  // The engine fills two minutes in one call; the date is taken from the current one and the
  // previous one is dropped.
  int32_t Today(int market) override {
    data_center::TradeMinute previous, current;
    data_center::CPTDBEngine::GetInstance()->GetCPTMin(static_cast<int16_t>(market), &previous,
                                                       &current);
    return current.dwTradeDate;
  }

  // On false, *out keeps what the caller had in it.
  bool GetQuote(int market, const std::string& code, Quote* out) override {
    data_center::StockHqRecord r;
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(market),
                                                                   code, &r))
      return false;
    out->last_price = r.lastPrice;
    out->change_percent = r.changePercent;
    out->pre_close = r.preClosePrice;
    out->open = r.openPrice;
    out->high = r.highPrice;
    out->low = r.lowPrice;
    out->volume = r.volume;
    out->amount = r.amount;
    return true;
  }

  // Appends without clearing, so a caller that reuses its vectors must empty them first. On false
  // neither vector is touched.
  bool GetShareHistory(int market,
                       const std::string& code,
                       std::vector<SharePoint>* first,
                       std::vector<SharePoint>* second) override {
    data_center::ShareChgEntry entry;
    if (!data_center::CPTDBEngine::GetInstance()->GetHistoryShareChgData(
            static_cast<int16_t>(market), code, &entry))
      return false;
    for (const auto& p : entry.historyA)
      first->push_back({p.date, p.count});
    for (const auto& p : entry.historyB)
      second->push_back({p.date, p.count});
    return true;
  }

  // Both outputs are written only on success.
  bool GetFinance(int market, const std::string& code, double* total, double* floating) override {
    data_center::CWRecord r;
    if (!data_center::CPTDBEngine::GetInstance()->GetCWData(static_cast<int16_t>(market), code, &r))
      return false;
    *total = r.values[data_center::FinanceRecord::kTotalShares];
    *floating = r.values[data_center::FinanceRecord::kFloatShares];
    return true;
  }
};

}  // namespace

// The class is local to this file, so callers reach it only through the interface; the returned
// pointer owns the object.
std::unique_ptr<ZBMarketData> MakeStoreMarketData() {
  return std::make_unique<StoreMarketData>();
}
