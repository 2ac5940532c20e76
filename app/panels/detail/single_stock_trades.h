// SingleStockTrades: the single-stock page's level-2 transactions: the list
// of one page of transactions beside the tick list, the trade-details view
// (its tick column, the row of transaction columns that continue one
// another, their scroll bar, the order part of each row with its order
// grouping), the marking of a selected tick's transactions in both, and the
// stored transactions they show.
//
// The page owns one and is its owner: it finds the controls of the page's
// layout, stores the ticks, builds the tick rows and the prices, and asks
// the controller for the transactions.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_TRADES_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_TRADES_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/panels/detail/single_stock_controller.h"
#include "platform/duikit/duilib.h"

namespace DuiLib {
class CHorizontalLayoutExUI;
}  // namespace DuiLib

namespace single_detail {

// What the transactions ask of the page that shows them.
class ISingleStockTradesOwner {
 public:
  virtual ~ISingleStockTradesOwner() = default;
  // A control of the page's layout by name (null when absent).
  virtual DuiLib::CControlUI* FindPageControl(const wchar_t* name) const = 0;
  virtual DuiLib::CPaintManagerUI* PagePaintManager() const = 0;
  // The callback the page's row layouts are built with.
  virtual DuiLib::IDialogBuilderCallback* RowBuilderCallback() = 0;
  // The page's stored ticks, oldest first, and its tick list beside the
  // book (null without one).
  virtual const std::vector<structs::TickRecord>& StoredTicks() const = 0;
  virtual DuiLib::CListUI* TickList() const = 0;
  // One tick row's texts.
  virtual void FillTickRow(DuiLib::CControlUI* row, const structs::TickRecord& t) = 0;
  // Asks for the transactions again; false when no request went out.
  virtual bool RequestTransactions() = 0;
  // |v| with the stock's decimals, right-aligned in |width| characters.
  virtual std::wstring FormatPrice(double v, int width) const = 0;
  // The price the transactions' prices are coloured against.
  virtual double ReferencePrice() const = 0;
  virtual const std::wstring& ShownCode() const = 0;
  // The screen rectangle of a control as the stages' log lines write it.
  virtual std::wstring ControlRectText(const wchar_t* name) const = 0;
};

class SingleStockTrades {
 public:
  explicit SingleStockTrades(ISingleStockTradesOwner* owner);
  SingleStockTrades(const SingleStockTrades&) = delete;
  SingleStockTrades& operator=(const SingleStockTrades&) = delete;

  // Hooks the size, item and notify events of the area's controls (once,
  // after the page's layout was built).
  void Hook();
  // A new stock: the stored transactions, the windows and the rows go.
  void Reset();

  // Transactions of the controller: the trade-details columns take them
  // while they show, else the list beside the book.
  void OnTransData(const structs::RegTransData_ans& trans);
  const std::vector<structs::TransRecord>& transactions() const { return trans_; }
  size_t trans_count() const { return trans_.size(); }

  // The list beside the ticks: one page from |first| (-1 the newest) of
  // |count| rows (-1 a page); the marking of the transactions after time
  // key |low| up to |high|.
  DuiLib::CListUI* TransList() const;
  void FillTransList(int first, int count);
  void FillTransRow(DuiLib::CControlUI* row, const structs::TransRecord& t, bool first_row);
  void HighlightTickTransactions(const std::wstring& low, const std::wstring& high);
  // The tick list's selection changed: its tick's transactions are marked.
  void OnTickListEvent();
  int trans_first_index() const { return trans_first_; }
  int trans_rows_per_page() const { return trans_rows_; }

  // The trade-details columns' order grouping: the hands of every order
  // number on each side, rebuilt on each arrival of transactions, and the
  // group flags of one row of a column.
  struct OrderGroupFlags {
    bool sell_start = false;
    bool buy_start = false;
    bool sell_end = false;
    bool buy_end = false;
    bool show_sell_total = false;
    bool show_buy_total = false;
    bool sell_top_border = true;
    bool buy_top_border = true;
  };
  void BuildOrderTotals(const std::vector<structs::TransRecord>& trans);
  // Flags of row |index| of the column |column_start| .. |column_end| - 1;
  // rows of one column are asked in order (the label rows of open groups
  // are remembered between them).
  OrderGroupFlags GetOrderGroupFlags(const std::vector<structs::TransRecord>& trans,
                                     int index,
                                     int column_start,
                                     int column_end);
  float SellOrderTotal(int64_t order) const;
  float BuyOrderTotal(int64_t order) const;

  // The trade-details view. The tick column from the stored ticks: a page
  // of 30 px rows from |first| (negative or past the end: the newest page),
  // the selected row kept, else the newest selected; one tick up or down, a
  // page up or down (the page buttons).
  void FillTradeTickColumn(int first);
  void ScrollTradeTickColumn(bool down);
  void PageTradeTickColumn(bool down);
  // Whether the tick column shows the newest ticks (or none yet): then it
  // follows new ticks, else it stays where it was scrolled to.
  bool ShowsNewestTicks() const;
  // The page's ticks were replaced: the view, while it shows, fills its
  // tick column again (the newest page when |newest|).
  void OnTicksReplaced(bool newest);
  // The view was opened: its tick column and its columns are filled.
  void OnViewShown();
  // "mousewheel" (0 down, 1 up) and "itemselect" of the tick column; false
  // when the selection cannot be used.
  bool OnTradeTickEvent(DuiLib::TNotifyUI& msg);
  // The transaction columns from |trans| (stored as the page's): the window
  // from |first| (-1 the newest), able to scroll over |span_count|
  // transactions (0 or less: no scroll bar).
  void FillTradeColumns(const std::vector<structs::TransRecord>& trans, int first, int span_count);
  // Marks the transactions after time key |low| up to |high| and brings
  // them into the columns.
  void HighlightColumnTransactions(const std::wstring& low, const std::wstring& high);
  // The order part of the rows and header cells on or off; the column
  // widths follow (560/480 px with it, 300/240 without).
  void ShowOrderNumbers(bool show);
  bool order_numbers_shown() const { return show_order_numbers_; }
  // The scroll bar's "scroll".
  void OnTradeScrollBar(DuiLib::TNotifyUI& msg);
  DuiLib::CHorizontalLayoutExUI* TradeListContainer() const;
  DuiLib::CListUI* TradeTickColumn() const;
  // The list of transaction column |index| (null past the columns).
  DuiLib::CListUI* TradeColumn(int index) const;
  int trade_column_count() const { return trade_columns_; }
  int trade_rows_per_column() const { return trade_rows_; }
  int trade_first_index() const { return trade_first_; }
  int trade_tick_first_index() const { return trade_tick_first_; }
  float trade_scroll_ratio() const { return trade_scroll_ratio_; }

 private:
  DuiLib::CControlUI* Find(const wchar_t* name) const { return owner_->FindPageControl(name); }
  DuiLib::CPaintManagerUI* paint_manager() const { return owner_->PagePaintManager(); }
  const std::vector<structs::TickRecord>& stored_ticks() const { return owner_->StoredTicks(); }
  // The time keys bounding the transactions of row |d| of the tick list
  // |list|: |high| the row's own, |low| the row above's (the top row: the
  // stored tick before it; empty when its time is not stored). False when
  // there is no such row or the row is the first stored tick.
  bool TickRowBounds(DuiLib::CListUI* list, int d, std::wstring* low, std::wstring* high) const;
  bool OnTransListContainerEvent(void* param);
  bool OnTradeTickNotify(void* param);
  bool HasStoredTicks(void* param);
  // The columns' container tells how many columns fit (added, removed) and
  // that its height changed.
  bool OnTradeColumnsAdded(void* param);
  bool OnTradeColumnsRemoved(void* param);
  // Either change: |trade_columns_| set to the new count, header cells and
  // columns added or removed, the columns filled again.
  bool OnTradeColumnCountChanged(bool added);
  void AddTradeColumns(DuiLib::CHorizontalLayoutExUI* box,
                       DuiLib::CContainerUI* header,
                       int old_count,
                       int new_count);
  void RemoveTradeColumns(DuiLib::CHorizontalLayoutExUI* box,
                          DuiLib::CContainerUI* header,
                          int old_count,
                          int new_count);
  bool OnTradeListHeightChanged(void* param);
  bool OnTradeColumnWheel(void* param);
  // One row of a column: the time tag, the order frames' markers for the
  // row below (|flags| loses a top border the row above closes), then its
  // texts and the order part.
  void DecorateTradeColumnRow(DuiLib::CControlUI* row,
                              DuiLib::CControlUI* above,
                              int index,
                              OrderGroupFlags* flags,
                              bool first_in_column,
                              bool first_column);
  void FillTradeColumnRow(DuiLib::CControlUI* row,
                          const structs::TransRecord& t,
                          const OrderGroupFlags& flags,
                          bool first_row);
  // Places the normal and the order part of a row or header cell.
  void PlaceOrderPart(DuiLib::CControlUI* row_or_cell, const wchar_t* order_part);

  ISingleStockTradesOwner* owner_;
  std::vector<structs::TransRecord> trans_;
  int trans_rows_ = 0;
  int trans_first_ = 0;
  std::unordered_map<int64_t, float> sell_totals_, buy_totals_;
  int sell_label_row_ = -1, buy_label_row_ = -1;
  int trade_tick_first_ = -1;
  int trade_tick_rows_ = 0;
  int trade_columns_ = 0;
  int trade_rows_ = 0;
  int trade_list_height_ = 0;
  int trade_first_ = 0;
  int trade_scroll_last_ = 0;
  int trade_scroll_base_ = 0;
  float trade_scroll_ratio_ = 0;
  bool show_order_numbers_ = true;
  std::wstring logged_trade_details_;
  std::wstring logged_trans_list_;
  std::wstring logged_newest_trade_;
};

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_TRADES_H_
