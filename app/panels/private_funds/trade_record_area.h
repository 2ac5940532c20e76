// The rows of a fund's trade records and joint operations, shared by the
// fund lists and their zoom window: the cells, colours and sort values of
// a trade row, its live price and change (QuoteCells), and a joint
// operation's row. Watchlist membership colours a stock's code and name;
// the market store gives names, decimals and quotes.
//
// UI thread only. Rows belong to their lists; the sort values go into the
// caller's RowValueStore under the cell's index in the row.
#ifndef APP_PANELS_PRIVATE_FUNDS_TRADE_RECORD_AREA_H_
#define APP_PANELS_PRIVATE_FUNDS_TRADE_RECORD_AREA_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/panels/private_funds/row_sort.h"
#include "app/webapi/holder_records.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"

namespace DuiLib {
class CControlUI;
class CDialogBuilder;
class CListUI;
class CPaintManagerUI;
}  // namespace DuiLib

namespace private_funds {

inline constexpr wchar_t kPeLayoutFolder[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_panel_smlj\\";

// The four trade-record kinds and their titles.
enum TradeRecordKind { kTradeAll = 0, kTradeNewOrAdd = 1, kTradeStay = 2, kTradeReduceOrQuit = 3 };
const wchar_t* TradeKindTitle(int kind);
// The row layout of a kind (below kPeLayoutFolder).
const wchar_t* TradeRowLayout(int kind);

// What the rows read of the program; tests give their own.
struct QuoteCells {
  std::function<bool(int16_t, const std::string&, data_center::KeySearchStockInfo*)> code_info;
  std::function<bool(int16_t, const std::string&)> in_watchlist;
  std::function<bool(int16_t, const std::string&, data_center::StockHqRecord*)> quote;
  // The market store's and the watchlist centre's.
  static QuoteCells Program();
};

// Fills one trade row. |zoom|: the zoom window's variant (end date and
// realised return of exited positions, the fund name always shown).
// |personal|: the fund is a personal one (the fund-name cell hides).
void FillTradeRow(DuiLib::CControlUI* row,
                  int position,
                  const data_wapi_signal::CirHolderHoldRecordItem& r,
                  bool zoom,
                  bool personal,
                  RowValueStore* values,
                  const QuoteCells& cells);
// The row's price and change from the current quote; true when a shown
// text or colour changed (only then is anything written).
bool UpdateRowQuote(DuiLib::CControlUI* row, RowValueStore* values, const QuoteCells& cells);
// The row layouts, each read and parsed once and then built again from
// the parsed document for every row.
class RowLayoutCache {
 public:
  // A new row of |layout| (below kPeLayoutFolder); null when it fails.
  DuiLib::CControlUI* Build(const wchar_t* layout, DuiLib::CPaintManagerUI* pm);
  static RowLayoutCache& Shared();

 private:
  std::map<std::wstring, std::unique_ptr<DuiLib::CDialogBuilder>> builders_;
};
DuiLib::CControlUI* BuildRow(const wchar_t* layout, DuiLib::CPaintManagerUI* pm);
// One joint operation's row (|ordinal| is its index in the list given).
void FillUnionRow(DuiLib::CControlUI* row,
                  int number,
                  const data_wapi_signal::CirHolderJointOperationItem& r,
                  int ordinal,
                  RowValueStore* values);
// "screen rect[l,t,r,b]" of |c| in its window's screen coordinates, for
// the log lines the program's stages read; "screen rect[]" without a place.
std::wstring ScreenRectText(DuiLib::CControlUI* c);
// The named cell of a row (null when absent).
DuiLib::CControlUI* Cell(DuiLib::CControlUI* row, const wchar_t* name);
// The follow buttons of the rows of |list| for |stock_id|: the add button
// shows when |attention_id| is -1, the remove button otherwise (its tag
// |attention_id|). Returns the rows changed.
int ApplyStockFollow(DuiLib::CListUI* list, int stock_id, int attention_id);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_TRADE_RECORD_AREA_H_
