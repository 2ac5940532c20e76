// Row filters of the private-fund stock pools. Each criterion hides the
// visible rows of a pool list that fail it and never shows a row; a row's
// DuiLib tag is the index of its record in the pool's record table. The
// owning pool keeps its criteria in a map by KeyBase() + kind, so the
// stock-type criteria (keys 0..2) apply before the column ones (20..22).
//
// A row whose tag is not an index of the record table is kept, and the
// criterion logs one error line for the whole apply.
//
// UI thread only.
#ifndef APP_PANELS_PRIVATE_FUNDS_PE_CRITERIA_H_
#define APP_PANELS_PRIVATE_FUNDS_PE_CRITERIA_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/webapi/holder_records.h"
#include "datacenter/market_store_records.h"

namespace DuiLib {
class CListUI;
}

namespace private_funds {

using PoolRecords = std::vector<data_wapi_signal::CirHolderStockPeriodStatsItem>;
// The code entry of a security; false when the market store does not hold it.
using CodeLookup =
    std::function<bool(int16_t market, const std::string& code, data_center::KeySearchStockInfo*)>;
// The market store's lookup (CPTDBEngine::GetMarketCodeInfo).
CodeLookup StoreCodeLookup();

class PeCriteria {
 public:
  virtual ~PeCriteria() = default;
  virtual int KeyBase() const = 0;
  virtual void Apply(DuiLib::CListUI* list, const PoolRecords& records) = 0;
};

// Hides the 科创板 (kind 0, stock type 4), 创业板 (kind 1, type 10) or ST
// (kind 2, a name containing "ST") stocks; stocks the store lacks stay.
class PeCriteriabyStockType : public PeCriteria {
 public:
  explicit PeCriteriabyStockType(int kind, CodeLookup lookup = StoreCodeLookup());
  int KeyBase() const override { return 0; }
  void Apply(DuiLib::CListUI* list, const PoolRecords& records) override;

 private:
  int kind_;
  CodeLookup lookup_;
};

// Kind 0: the block name equals the pattern. Kind 1: a pattern with a digit
// is looked for in the six-digit code, else in the name (stocks the store
// lacks stay). Kind 2: "key=value&..." value filters (see the .cc).
class PeCriteriaByColumn : public PeCriteria {
 public:
  PeCriteriaByColumn(int kind, std::wstring pattern, CodeLookup lookup = StoreCodeLookup());
  int KeyBase() const override { return 20; }
  void SetPattern(std::wstring pattern) { pattern_ = std::move(pattern); }
  const std::wstring& pattern() const { return pattern_; }
  void Apply(DuiLib::CListUI* list, const PoolRecords& records) override;

 private:
  int kind_;
  std::wstring pattern_;
  CodeLookup lookup_;
};

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_PE_CRITERIA_H_
