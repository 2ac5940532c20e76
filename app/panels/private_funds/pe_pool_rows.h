// The rows of the private-fund stock pools: a pool's stock rows (bidding,
// position-building and trapped), the block combo rebuilt from the blocks
// of an answer, the rows of the funds that hold the selected stock, and the
// opening of a row's stock, index or block page with an entry made of the
// list's visible rows.
//
// A stock row's tag is the index of its record in the answer (also when an
// earlier row could not be built), its user data the security id. A fund
// row's tag ends as the fund's holder id.
//
// UI thread only. Rows belong to their lists; the sort values go into the
// caller's RowValueStore under the cell's index in the row.
#ifndef APP_PANELS_PRIVATE_FUNDS_PE_POOL_ROWS_H_
#define APP_PANELS_PRIVATE_FUNDS_PE_POOL_ROWS_H_

#include <set>
#include <string>
#include <vector>

#include "app/grid/grid_list_data_model.h"
#include "app/panels/private_funds/row_sort.h"
#include "app/panels/private_funds/trade_record_area.h"
#include "app/webapi/holder_records.h"

namespace DuiLib {
class CComboUI;
class CControlUI;
class CListUI;
}  // namespace DuiLib

namespace private_funds {

enum class PoolKind { kBidding = 7, kBuilding = 5, kLocked = 6 };

// The names that differ between the three pools.
struct PoolNames {
  const wchar_t* class_name;
  const wchar_t* instance;
  const wchar_t* layout;
  const wchar_t* header;
  const wchar_t* filter;
  const wchar_t* stock_list;
  const wchar_t* period_combo;
  const wchar_t* block_combo;
  const wchar_t* period_label;
  const wchar_t* hide_options[3];  // 科创板, 创业板, ST
  const wchar_t* row_layout;
  const wchar_t* leader_label;  // The leading fund's name in a stock row.
  int service_type;             // 0 for the bidding pool (no service type).
};
const PoolNames& NamesOf(PoolKind kind);

// A bidding item as a pool record (what the criteria read).
data_wapi_signal::CirHolderStockPeriodStatsItem PoolRecordOf(
    const data_wapi_signal::CirHolderRobberyItem& item);

// Fills one stock row of |kind| from |record| (and, in the bidding pool,
// from |bid|). |answer_index| becomes the row's tag; the index cell counts
// the rows |list| holds before this one.
void FillPoolRow(PoolKind kind,
                 DuiLib::CListUI* list,
                 DuiLib::CControlUI* row,
                 int answer_index,
                 const data_wapi_signal::CirHolderStockPeriodStatsItem& record,
                 const data_wapi_signal::CirHolderRobberyItem* bid,
                 RowValueStore* values,
                 const QuoteCells& cells);

// "全部" followed by |names| in code-unit order, "全部" selected (raising
// the combo's "itemselect" when |notify|).
void FillBlockCombo(DuiLib::CComboUI* combo, const std::set<std::wstring>& names, bool notify);

// One fund holding the selected stock.
void FillAnalysisRow(DuiLib::CListUI* list,
                     DuiLib::CControlUI* row,
                     const data_wapi_signal::CirHolderStockHoldStatsItem& item,
                     RowValueStore* values);
// The follow look of a fund row: name colour and the two buttons.
void SetAnalysisFollow(DuiLib::CControlUI* row, int attention_id);
// The follow buttons of a stock row.
void SetStockRowFollow(DuiLib::CControlUI* row, int attention_id);

// The securities of the visible rows of |list| in row order, each once,
// and in |index| the position of (market, code) in it (0 when absent).
std::vector<StockKey> VisibleStocks(DuiLib::CListUI* list,
                                    int16_t market,
                                    const std::string& code,
                                    int* index);
// Fills the named cell of |row| (its text, and a colour unless 0) and,
// with |value| and |values|, the sort value under |sort_cell| (the cell
// itself when null). Nothing when the row lacks the cell.
void PutCell(DuiLib::CControlUI* row,
             RowValueStore* values,
             const wchar_t* name,
             const std::wstring& text,
             DWORD colour,
             const SortValue* value,
             const wchar_t* sort_cell = nullptr);
// Opens the page of (market, code, name) (GBK texts): a block's, an
// index's or a stock's, with an entry of the list's visible stocks. False
// when nothing was opened (no list, empty code or name, no main panel).
bool OpenStockDetailFromList(DuiLib::CListUI* list,
                             int16_t market,
                             const std::string& code,
                             const std::string& name);

// A trade row's notification |param| (a TNotifyUI): on its double click or
// activation, opens the page of the row's security (its user data is the
// security id) with its list's visible stocks, when |cells| know the code.
// Always true: the notification is handled.
bool OpenTradeRowStock(void* param, const QuoteCells& cells);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_PE_POOL_ROWS_H_
