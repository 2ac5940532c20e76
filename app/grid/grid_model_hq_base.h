// GridModelHQBase: the base of every quote list. It holds the list's rows
// (securities) and columns, builds the formatted cells of a row from the
// market store on demand and keeps them in a row cache, formats the
// standard quote columns (FormatCell) with their colours and no-value
// rules, sorts the rows by any of them while the current row and the
// multi-selection follow their records, and turns the grid's visibility,
// the panel's activity and the quote connection into start and stop calls
// for the subscriptions of its subclasses.
//
// Subclasses fill |rows| and |columns|, subscribe their rows in
// StartGetData, unsubscribe in StopGetData, connect the data center's
// answer signals to the reply slots below and override FormatCell and
// GetSortValue for their own column ids, delegating the standard ones.
// Subscriptions run only while the model is visible, active (the panel's
// flag) and connected; every change calls Start or Stop again, so
// subclasses keep their subscriptions counted.
//
// Sorting is stable: rows with equal keys keep their order, rows without a
// value go last in both directions, and the current row and the selection
// stay on their securities.
//
// UI thread only: the reply slots are called by the data center's signal
// hub on the UI thread. Every signal connection is cut when the model is
// destroyed.
#ifndef APP_GRID_GRID_MODEL_HQ_BASE_H_
#define APP_GRID_GRID_MODEL_HQ_BASE_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_cell_data.h"
#include "app/grid/grid_list_data_model.h"
#include "base/sigslot.h"
#include "constants/grid_column_def.h"
#include "datacenter/market_store_records.h"
#include "datacenter/quote_changes.h"
#include "datacenter/structs.h"

// One row: a security (GBK texts) and an integer subclasses use.
struct QuoteRow {
  int16_t market = 0;
  std::string code;
  std::string name;
  int user = 0;
};

// The sort key of one row for one column.
struct GridSortKey {
  enum Kind { kInt = 0, kDouble = 1, kText = 2, kInt64 = 3 };
  int intValue = 0;
  double doubleValue = 0;
  std::string text;  // GBK.
  int64_t int64Value = 0;
  bool hasValue = true;
  int kind = kInt;
  int row = 0;  // The row's index before sorting.
  bool selected = false;
  std::string secondaryText;  // Tie-break of texts; empty in this base.
};

// The order of two keys of one kind for |ascending|: true when |a| goes
// first. Texts compare in the GBK text order; equal texts with both
// secondary texts set go by those bytes.
bool GridSortKeyBefore(const GridSortKey& a, const GridSortKey& b, bool ascending);
// A number key holding a NaN has no value: |key->hasValue| becomes false,
// so that it sorts with the rows without value, after the others.
void GridSortKeyMarkNaN(GridSortKey* key);

class GridModelHQBase : public GridListDataModel,
                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Colours of the cells (COLORREF of #rrggbb).
  static constexpr COLORREF kUp = RGB(0xea, 0x28, 0x27);
  static constexpr COLORREF kDown = RGB(0x31, 0xed, 0x24);
  static constexpr COLORREF kGrey = RGB(0x99, 0x99, 0x99);
  static constexpr COLORREF kLight = RGB(0xe6, 0xe6, 0xe6);
  static constexpr COLORREF kPale = RGB(0xbc, 0xbf, 0xc4);
  static constexpr COLORREF kSilver = RGB(0xd4, 0xd4, 0xd4);
  static constexpr COLORREF kCyan = RGB(0x02, 0xe2, 0xf4);
  static constexpr COLORREF kYellow = RGB(0xf4, 0xf6, 0x36);
  static constexpr COLORREF kLime = RGB(0xf1, 0xff, 0x59);
  static constexpr COLORREF kOlive = RGB(0xbf, 0xc6, 0x57);
  static constexpr COLORREF kHeaderText = RGB(0xbc, 0xbf, 0xc4);
  static constexpr COLORREF kHeaderBack = RGB(0x25, 0x26, 0x2a);
  static constexpr COLORREF kRowNumberSelected = RGB(0x32, 0x33, 0x37);
  static constexpr COLORREF kRowNumberBack = RGB(0x1c, 0x1d, 0x21);

  GridModelHQBase();
  ~GridModelHQBase() override;

  int GetColumnCount() override;
  int GetRowCount() override;
  int GetColumnWidth(int column) override;
  int GetColumnHeader(int column,
                      std::wstring* title,
                      COLORREF* textColor,
                      COLORREF* backColor,
                      UINT* format) override;
  int GetColumnTextColor(int column, COLORREF* color) override;
  int GetRowHeader(int row,
                   bool selected,
                   std::wstring* text,
                   COLORREF* textColor,
                   COLORREF* backColor,
                   UINT* format) override;
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override;
  std::shared_ptr<HQRowIndex> GetRowUserData(int row) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  bool IsKeepSelectionOnSort() override;
  void SetVisible(bool visible) override;
  void OnActive(bool active) override;
  void OnConnectionChanged(bool connected) override;
  void ClearCache() override;
  void GetStockList(std::vector<StockKey>* out, int count) override;
  void OnPageChanged(int sortColumn, int topRow, int rows) override;
  bool OnSortColumnChanged(int column) override;
  void ResetPage() override;

  virtual void SetKeepSelectionOnSort(bool keep);
  // Empties the row cache and tells the views (with the first-refresh
  // flag once).
  virtual void RefreshData();
  virtual void RegType2StockSimpleHandleData(
      const data_center::structs::RegType2StockSimple_ans& ans,
      const data_center::structs::RegType2StockSimple_req& req,
      const data_center::structs::ResultMsg& msg);
  virtual void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                  const data_center::structs::RegCodes_req& req,
                                  const data_center::structs::ResultMsg& msg);
  virtual void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                    const data_center::structs::RegStockHq_req& req,
                                    const data_center::structs::ResultMsg& msg);
  // One tick of quote changes (the hub's quotesChanged). Nothing at all while
  // the model gets no data (hidden, inactive or offline). Otherwise the rows
  // of the changed securities lose their cached cells, their sort keys for
  // the last sorted column are read anew, and the views hear once:
  // kModelSortKeysChanged when one of those keys changed (or none are
  // cached), else kModelCellsChanged; nothing when no row changed.
  virtual void OnQuotesChanged(const data_center::QuoteDirtySet& set);
  // Connect and disconnect OnQuotesChanged to the hub (subclasses do it in
  // StartGetData and StopGetData).
  void ConnectQuoteChanges();
  void DisconnectQuoteChanges();
  const std::vector<int>* ChangedRows() const override { return &changed_rows_; }
  // What the quote ticks cost this model (tests and benchmarks).
  struct QuoteWork {
    int64_t ticks = 0;         // Ticks that reached a model getting data.
    int64_t rows_updated = 0;  // Rows whose cells were dropped.
    int64_t key_reads = 0;     // Sort keys read from the store.
    int64_t resorts = 0;       // Sorts over the cached keys.
  };
  const QuoteWork& quote_work() const { return quote_work_; }
  // Formats every column of |row| into the cache (nothing when cached).
  virtual void FillRowCache(int row);
  // The cell of one standard column id; the format is the column table's.
  virtual GridCellData FormatCell(const QuoteRow& row,
                                  const data_center::StockHqRecord& quote,
                                  const data_center::CWRecord& finance,
                                  const data_center::KeySearchStockInfo& info,
                                  int columnId);
  // The sort key of |row| (in range) for a column id.
  virtual GridSortKey GetSortValue(int row, int columnId);

  // The cell of (row, column) from the cache, formatting the row first.
  GridCellData GetDataFromCache(int row, int column);
  // True when the subscriptions should run: visible, active and connected.
  bool ShouldGetData() const { return visible && active && connected; }

  std::vector<QuoteRow> rows;
  std::vector<GridColumnDef> columns;
  bool first_refresh = true;
  int page_top_row = 0;
  int page_rows = 0;
  int sort_column = 0;
  std::map<int, std::vector<GridCellData>> row_cache;
  int row_number_offset = 0;
  bool keep_selection_on_sort = false;

 protected:
  // The store's records of a row's security; a security the store does not
  // hold leaves them as constructed (full of no-value markers).
  virtual void ReadRecords(const QuoteRow& row,
                           data_center::StockHqRecord* quote,
                           data_center::CWRecord* finance,
                           data_center::KeySearchStockInfo* info);
  // Start or stop after a change of visible, active or connected.
  void UpdateGetData(bool reset_page_when_stopping);
  // Calls |read| with the current quote of |row|'s security in the store,
  // in place (no copy; the N-day changes are not filled in); false when the
  // store holds none. Models that supply their own records override it
  // together with ReadRecords.
  virtual bool VisitQuote(const QuoteRow& row,
                          const std::function<void(const data_center::StockHqRecord&)>& read);

 private:
  // Rebuilds the rows' security ids when |rows| was replaced, which also
  // forgets the cached sort keys.
  void SyncRowIds();
  void ForgetSortKeys() { sort_keys_id_ = -1; }

  std::vector<int32_t> row_ids_;  // Security id of each row, in row order.
  const QuoteRow* row_ids_of_ = nullptr;
  // The sort keys of the last sorted column (|sort_keys_id_|, -1 none), in
  // the order they were read; |key_of_row_| holds each row's index in it, so
  // that a sort moves indexes, not keys.
  std::vector<GridSortKey> sort_keys_;
  std::vector<int> key_of_row_;
  int sort_keys_id_ = -1;
  std::vector<char> dirty_;  // Rows of the current tick, in row order.
  std::vector<int> changed_rows_;
  QuoteWork quote_work_;
};

#endif  // APP_GRID_GRID_MODEL_HQ_BASE_H_
