// The holder-change screen's parts (三星高照): the eleven conditions and
// their text, the JSON bodies of the stock-list and detail requests, the
// local filters over the screened stocks and the grid model
// GridModelStockThreeStart with its long-short (多空) columns.
//
// UI thread only. The grid owns its model.
#ifndef APP_PANELS_HOLDERS_THREE_START_H_
#define APP_PANELS_HOLDERS_THREE_START_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/pick_records.h"

namespace holders {

using ThreeFlowersStockItem = data_wapi_signal::DynamicStockItem;

// One of the eleven screening conditions, in their fixed order.
struct HolderChangeCondition {
  const wchar_t* option;  // "op_SMZC".
  const char* item_key;   // "newPriFundAdd".
  const wchar_t* label;   // Group label ("私募增持"), or null.
};
inline constexpr int kConditionCount = 11;
const std::array<HolderChangeCondition, kConditionCount>& HolderChangeConditions();

// The flags and trade date of one run.
struct HolderChangeConditionSet {
  std::array<bool, kConditionCount> flags{};
  std::string trade_date;  // yyyymmdd digits, empty for no date.
  bool Any() const;
};

// The condition text of |flags|: the set conditions' |names| joined by "+".
std::wstring ComposeConditionText(const std::array<bool, kConditionCount>& flags,
                                  const std::array<std::wstring, kConditionCount>& names);
// The flags a condition text names (pieces naming none are ignored).
std::array<bool, kConditionCount> ParseConditionText(
    const std::wstring& text,
    const std::array<std::wstring, kConditionCount>& names);
// The options of a group (0-3, 7-10) are exclusive: ticking |changed|
// unticks the others of its group in |selected|.
void KeepGroupExclusive(int changed, std::array<bool, kConditionCount>* selected);

// The request bodies (compact JSON with a trailing newline, GBK texts).
std::string StockListBody(const HolderChangeConditionSet& set);
std::string DetailBody(const HolderChangeConditionSet& set,
                       int32_t security_id,
                       const std::string& code);

// The long-short values of a quote: window 1, 3 or 5 days; false when the
// quote gives no value (no price, no net, no turnover).
bool LongShortValue(const data_center::StockHqRecord& q, int days, double* value);

// What the local filters read of a stock.
struct ScreenFilterSources {
  std::function<bool(int16_t, const std::string&, data_center::StockHqRecord*)> quote;
  std::function<bool(int16_t, const std::string&, data_center::KeySearchStockInfo*)> info;
  std::function<int32_t(int16_t, const std::string&)> listing_date;  // 0 none.
  int32_t today = 0;                                                 // yyyymmdd.
};
// The six filter options: 1, 3, 5 days net buying; hide STAR, ChiNext,
// listed less than 365 days.
struct ScreenFilters {
  bool day1 = false, day3 = false, day5 = false;
  bool hide_kcb = false, hide_cyb = false, hide_new = false;
  bool Any() const { return day1 || day3 || day5 || hide_kcb || hide_cyb || hide_new; }
};
std::vector<ThreeFlowersStockItem> FilterStockList(const std::vector<ThreeFlowersStockItem>& all,
                                                   const ScreenFilters& filters,
                                                   const ScreenFilterSources& sources);
// Days from |from| to |to| (yyyymmdd each).
int DaysBetween(int32_t from, int32_t to);

// "2023年第3季度" of a "%Y-%m-%d" date; "日期解析失败" when it is none.
std::wstring FundQuarterText(const std::string& end_date);
// The height a detail tile layout needs for |count| items of |item| size
// in |width|, with the layout's child padding, top and bottom insets and
// the section caption's height; one column when none fits.
int DetailTileHeight(int width,
                     SIZE item,
                     int count,
                     int padding,
                     int top,
                     int bottom,
                     int caption);

class GridModelStockThreeStart : public GridModelHQBase {
 public:
  GridModelStockThreeStart();
  ~GridModelStockThreeStart() override;
  static std::vector<int> ColumnIds() { return {0, 1, 2, 3, 16, 12, 13, 14, 97}; }

  void InitColumns(const std::vector<ThreeFlowersStockItem>& stocks);
  // Brings the rows in line with |stocks|: gone stocks leave, new ones
  // come at the end; the cached cells of every row are dropped (they are
  // kept by position, which the removals shift).
  void SyncStocks(const std::vector<ThreeFlowersStockItem>& stocks);
  // Raised by every quote push before the cells refresh.
  std::function<void(GridModelStockThreeStart*)> on_data;

  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& msg) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  bool getting_data() const { return getting_; }

 private:
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  QuoteRow MakeRow(int16_t market, const std::string& code) const;
  std::map<int, bool> list_types_;
  bool getting_ = false;
  int32_t req_id_ = 0;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_THREE_START_H_
