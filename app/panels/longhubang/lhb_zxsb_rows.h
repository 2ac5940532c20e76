// The rows of the latest-on-list page with compound filter: the header's
// columns, one row control per stock of the list (lhb_zxsb_item.xml) filled
// from its record, its quote snapshot and its code-list entry, the per-row
// sort values and the row order of a header sort.
//
// UI thread only.
#ifndef APP_PANELS_LONGHUBANG_LHB_ZXSB_ROWS_H_
#define APP_PANELS_LONGHUBANG_LHB_ZXSB_ROWS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/controls/item_variant_map.h"
#include "app/webapi/lhb_records.h"

namespace DuiLib {
class CControlUI;
class CContainerUI;
}  // namespace DuiLib

namespace lhb {

// One column of the header: id, width, text format, title.
struct LhbColumn {
  int id = 0;
  int width = 0;
  uint32_t format = 0;
  std::wstring title;
};
// The 19 columns in header order.
std::vector<LhbColumn> ZxsbHeaderColumns();

// A row's values by column id, in the program's one header-sort order.
using RowSortValues = ItemVariantMap;

// Row order of a header sort under |column| (SortsBefore: rows without a
// value last in both directions); equal values by |index_a| < |index_b|.
bool RowGoesFirst(const RowSortValues& a,
                  int index_a,
                  const RowSortValues& b,
                  int index_b,
                  int column,
                  bool ascending);

// What a fill reads beside the record.
struct FillContext {
  // The list date against the trading day before the last (1 later, 2
  // equal, 3 earlier); the next-day cell is written at 2 only.
  int date_relation = 0;
  // Seat kinds: sort priority and icon index; unknown kinds are added
  // with 0.
  std::map<std::string, int>* seat_priority = nullptr;
  std::map<std::string, int>* seat_icon = nullptr;
};

// The two seat-kind maps of a page.
void DefaultSeatKinds(std::map<std::string, int>* priority, std::map<std::string, int>* icon);

// Fills |row| (a container of the named cells) for the stock (market, code)
// from |record|; with |quotes_only| only the four quote cells. |values|
// gets the sort values of the cells written.
void FillRow(DuiLib::CControlUI* row,
             int16_t market,
             const data_wapi_signal::LhbOnListStockItem& record,
             int index,
             bool quotes_only,
             const std::string& code,
             const FillContext& context,
             RowSortValues* values);

// "%d" from 1 into the first child of every visible row of |list|.
void RenumberRows(DuiLib::CContainerUI* list);

// The texts of single cells, shared with the tests.
std::wstring StarText(int star_type);
std::wstring BuyRateText(double buy_all, double trade_money, float* value);
std::wstring PercentText(double value);  // "%.2f%%", no "-0.00%".
std::wstring IndustryText(int16_t market, const std::string& code);
std::wstring ConceptText(int16_t market, const std::string& code);

}  // namespace lhb

#endif  // APP_PANELS_LONGHUBANG_LHB_ZXSB_ROWS_H_
