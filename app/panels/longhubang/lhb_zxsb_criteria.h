// The filters of the latest-on-list page with compound filter: one
// LhbZxsbCriteria object per criterion id (the grid column the filter
// relates to), switched on and off independently, and the compound sort,
// which keeps the first N (or N percent) of the rows after a chain of sorts.
// LhbZxsbCriteriaSet keeps the objects and the order in which they were
// last switched on and applies them as a logical AND.
//
// The sorts are strict weak orders: rows without a value follow the valued
// ones in their previous order, and rows with equal values keep theirs.
//
// UI thread only (the criteria read the market store and the watchlist
// through lhb::StockFacts()).
#ifndef APP_PANELS_LONGHUBANG_LHB_ZXSB_CRITERIA_H_
#define APP_PANELS_LONGHUBANG_LHB_ZXSB_CRITERIA_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/webapi/lhb_records.h"

using data_wapi_signal::LhbBranchItem;
using data_wapi_signal::LhbOnListStockItem;
using LhbRows = std::vector<LhbOnListStockItem>;

// One step of the compound sort. mode 0 / 1: the first |value| rows by
// descending / ascending value; 2 / 3: the first |value| percent.
struct LhbZxsbSortCondition {
  uint32_t key = 0;  // 0 change %, 1 turnover, 2 buy/sell, 3 main net, 4 seat net.
  uint32_t mode = 0;
  int32_t value = 0;
  bool operator==(const LhbZxsbSortCondition&) const = default;
};

// What the panel answers the criteria.
class IZxsbCriteriaHandler {
 public:
  virtual ~IZxsbCriteriaHandler() = default;
  // The names of the seats whose code the user follows, sorted, unique.
  virtual std::vector<std::wstring> GetAttentionSeatNames(
      const std::vector<LhbBranchItem>& seats) = 0;
  // The last answer carried next-day values and its date lies before the
  // trading day before the last.
  virtual bool HasOlderListWithNextDay() = 0;
  // The list date is the trading day before the last one.
  virtual bool IsListDateBeforeLatest() = 0;
  // The live one-day main-force net buy (7654321 without a value).
  virtual double GetLiveOneDayMainNetBuy(int16_t market, const std::string& code) = 0;
};

// Criterion ids.
namespace lhb_criteria {
inline constexpr int kBuySeat = 95;
inline constexpr int kAttentionSeat = 219;
inline constexpr int kStarType = 221;
inline constexpr int kZxg = 222;
inline constexpr int kCompound = 223;
inline constexpr int kIndustry = 224;
inline constexpr int kConcept = 225;
inline constexpr int kFlows = 226;
inline constexpr int kNextDayFlow = 227;
inline constexpr int kRemoveKcb = 228;
inline constexpr int kRemoveCyb = 229;
inline constexpr int kRemoveSt = 230;
inline constexpr int kLimitUp = 231;
inline constexpr int kHighLow = 235;
}  // namespace lhb_criteria

class LhbZxsbCriteria {
 public:
  virtual ~LhbZxsbCriteria() = default;
  // The rows that pass, in input order (the compound sort reorders and
  // truncates |rows| itself and returns the same rows).
  virtual LhbRows Filter(LhbRows& rows) = 0;
};

// The value a sort key reads of a row (7654321: none).
double LhbSortKeyValue(const LhbOnListStockItem& row, uint32_t key);

// The compound sort over |rows| (in place); the kept rows.
LhbRows LhbCompoundSort(LhbRows& rows, const std::vector<LhbZxsbSortCondition>& conditions);

// The criteria of one page and the order in which they were switched on.
class LhbZxsbCriteriaSet {
 public:
  explicit LhbZxsbCriteriaSet(IZxsbCriteriaHandler* handler) : handler_(handler) {}

  // Makes the criterion of |id|; false for an id without one.
  bool CreateCriterion(int id);
  // Off: leaves the order. On: made when needed, moved to the end of the
  // order and given the page's current choice (CopyChoice).
  void SetCriterionEnabled(bool enabled, int id);
  bool IsEnabled(int id) const;
  const std::vector<int>& active() const { return active_; }
  LhbZxsbCriteria* Get(int id) const;

  // The choices the criteria test, copied in when one is switched on.
  int star_level = 4;
  int limit_up_kind = 4;
  int high_low_kind = 4;
  std::vector<std::string> industry_codes;
  std::vector<std::string> concept_codes;
  std::vector<LhbZxsbSortCondition> conditions;

  // The rows of |all| that pass every active criterion, the compound sort
  // at its place in the order; every row when none is active.
  LhbRows Apply(const LhbRows& all) const;

 private:
  void CopyChoice(int id);

  IZxsbCriteriaHandler* handler_;  // Not owned; outlives this.
  std::vector<int> active_;
  std::map<int, std::unique_ptr<LhbZxsbCriteria>> table_;
};

#endif  // APP_PANELS_LONGHUBANG_LHB_ZXSB_CRITERIA_H_
