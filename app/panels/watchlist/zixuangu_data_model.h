// ZiXuanGuDataModel: one watchlist group as a live quote grid.
//
// Rows are the group's listed stocks in the group's own order; columns are
// a fixed set of 35 quote, finance and watchlist columns whose order the
// user changes by dragging a header (stored in the user's "zxglisthead.xml"
// and applied at the next construction). Groups of up to 50 stocks
// subscribe one snapshot per stock; larger ones subscribe the market lists
// their stocks belong to. Quote answers repaint the grid at most once per
// 1, 2 or 3 seconds by row count, except while both markets are closed.
// Subscriptions count as made only when the data center took them, so a
// start while disconnected is repeated by the reconnect's start.
//
// The host creates the model, sets the grid, the charts, the handler and
// the listeners, hands it to the grid (which owns it) and calls
// SetListVisible and SwitchGroup. UI thread only.
#ifndef APP_PANELS_WATCHLIST_ZIXUANGU_DATA_MODEL_H_
#define APP_PANELS_WATCHLIST_ZIXUANGU_DATA_MODEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_list_data_model.h"
#include "app/zxg/zxg_object.h"
#include "base/sigslot.h"
#include "datacenter/answer_records.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

class CGridCtrlUI;
namespace kline {
class CKLineChartPanelUI;
}
using kline::CKLineChartPanelUI;

// The hosts' listeners (the my-stocks panel, the comprehensive board).
class IZxgPanelHanlder {
 public:
  virtual ~IZxgPanelHanlder() = default;
  virtual void OnCurrentStockQuote(const data_center::StockHqRecord& quote) {}
  // The current stock's ticks in ascending key order (the comprehensive
  // board's controller).
  virtual void OnCurrentStockTicks(const std::vector<data_center::structs::TickRecord>& ticks,
                                   bool flag) {}
  virtual void OnGroupEmpty(bool empty) {}
};

// One entry of the display order.
struct ZxgSortItem {
  int row = 0;
  int kind = 0;  // 0 no value, 1 number, 2 text.
  float value = 0.0f;
  std::string text;  // GBK.
};

// A row's quote snapshot and finance record.
struct ZxgRowData {
  data_center::StockHqRecord quote;
  data_center::CWRecord finance;
};

// Sort order of two items (a first): texts byte by byte as unsigned bytes,
// numbers as floats; |ascending| picks the direction. Items of different
// kinds or of kind 0 are equal. A strict weak order for a stable sort.
bool CompareSortValues(const ZxgSortItem& a, const ZxgSortItem& b, bool ascending);

class ZiXuanGuDataModel : public GridListDataModel,
                          public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  class IModalForPanelHanlder {
   public:
    virtual ~IModalForPanelHanlder() = default;
    virtual void OnCurrStockChanged(short market, const std::wstring& code) = 0;
    virtual HWND GetOwnerHwnd() = 0;
  };
  using RefreshCallback = std::function<void(uint32_t row)>;
  using RightClickCallback = std::function<void(int16_t market,
                                                const std::string& code,
                                                const std::string& name,
                                                int x,
                                                int y,
                                                uint32_t,
                                                const std::vector<HQRowIndex>& selected)>;
  using TickClock = std::function<uint32_t()>;

  static constexpr int kSimpleModeRows = 50;
  static constexpr uint32_t kAllRows = 0xFFFFFFFF;

  // The 35 default column ids in display order.
  static const std::vector<int>& DefaultColumns();

  ZiXuanGuDataModel(RefreshCallback refresh, RightClickCallback rightClick);
  ~ZiXuanGuDataModel() override;

  // ---- Wiring by the host ----
  void SetGrid(CGridCtrlUI* grid) { grid_ = grid; }
  void SetCharts(CKLineChartPanelUI* a, CKLineChartPanelUI* b) {
    chart_a_ = a;
    chart_b_ = b;
  }
  void SetStockChangeHandler(IModalForPanelHanlder* h) { stock_handler_ = h; }
  void SetQuoteListener(IZxgPanelHanlder* l) { quote_listener_ = l; }
  void SetGroupListener(IZxgPanelHanlder* l) { group_listener_ = l; }
  // Tests: the millisecond tick of the refresh throttle.
  void SetTickClock(TickClock clock) { clock_ = std::move(clock); }

  // ---- Groups and visibility ----
  void SwitchGroup(int groupId);
  void SetListVisible(bool visible);
  void ResetSortZxgIndex(int groupId);
  void SetChartStock(short market, const wchar_t* code);
  int GetDisplayedCodes(std::vector<StockKey>* out);
  void OnEnterKeyDown(int row);
  bool TakePendingSelect();

  // ---- GridListDataModel ----
  int GetColumnCount() override;
  int GetRowCount() override;
  int GetColumnWidth(int column) override;
  int GetColumnHeader(int column,
                      std::wstring* title,
                      COLORREF* textColor,
                      COLORREF* backColor,
                      UINT* format) override;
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
  void StartGetData() override;
  void StopGetData() override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  void OnRowSelected(int row, int column) override;
  void OnRowDoubleClicked(int row, int unused) override;
  void OnKeyReturn(int currentRow) override { OnEnterKeyDown(currentRow); }
  void OnKeyF5(int currentRow) override;
  void OnRightClick(int row, int displayColumn, int x, int y) override;
  void MoveRows(std::vector<int> rows, int targetRow) override;
  void MoveColumn(int fromDisplayColumn, int toDisplayColumn) override;
  void ClearCache() override;
  void GetStockList(std::vector<StockKey>* out, int count) override;

  // ---- Cells and sorting ----
  // 0 no value, 1 number (|*value|), 2 text (|*text|).
  int GetColumnValue(int columnId,
                     double* value,
                     std::wstring* text,
                     const data_center::StockHqRecord& quote,
                     const data_center::CWRecord& finance);
  void SortByColumn();
  // Applies a stored order text to |columns|: taken only when it names
  // every known column id exactly once, as many as |columns| holds.
  static bool ParseColumnOrder(const std::string& text, std::vector<int>* columns);
  static std::string FormatColumnOrder(const std::vector<int>& columns);

  // ---- Answers ----
  void OnStockHqAns(const data_center::structs::RegStockHq_ans& ans,
                    const data_center::structs::RegStockHq_req& req,
                    const data_center::structs::ResultMsg& msg);
  void OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans& ans,
                             const data_center::structs::RegType2StockSimple_req& req,
                             const data_center::structs::ResultMsg& msg);
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  void OnMarketStatusChanged(const data_center::structs::RegMarketStatus_ans& ans,
                             const data_center::structs::RegMarketStatus_req& req,
                             const data_center::structs::ResultMsg& msg);
  void OnMarketCodesChanged(const data_center::structs::RegCodes_ans& ans,
                            const data_center::structs::RegCodes_req& req,
                            const data_center::structs::ResultMsg& msg);
  void OnZxgDataUpdate(int& code, int& row, int& groupId);
  void RefreshThrottled();
  void RefreshNow();

  // ---- State (tests, hosts) ----
  int group_id() const { return group_id_; }
  bool registered() const { return registered_; }
  bool simple_mode() const { return simple_mode_; }
  const std::map<int32_t, bool>& list_types() const { return list_types_; }
  const std::vector<ZxgStockRecord>& rows() const { return rows_; }
  const std::vector<ZxgStockRecord>& registered_rows() const { return registered_rows_; }
  const std::vector<int>& columns() const { return columns_; }
  const std::vector<ZxgSortItem>& sort_index() const { return sort_index_; }
  int sort_column() const { return sort_column_; }
  bool list_visible() const { return list_visible_; }
  void set_market_closed_for_testing(bool closed) { sh_status_ = sz_status_ = closed ? 1 : 0; }

 protected:
  // The stock's snapshot and finance record from the market store; false
  // when the store has no snapshot. Tests put their own records in.
  virtual bool ReadStock(short market, const std::string& code, ZxgRowData* out);

 private:
  int StockIndex(int row) const;
  bool IsDisplayedRow(int row) const {
    return row >= 0 && row < static_cast<int>(sort_index_.size());
  }
  void RegistHqToSvr();
  void RegistHqStockSimple();
  void UnRegistHqToSvr();
  void OnUpdatazxgRegist();
  void EmptyGroupStep();
  void LoadRowCache(int stock);
  const ZxgRowData& RowDataOf(int row);
  void OpenRow(int row, int flag, const wchar_t* who);
  void NotifyEmpty(bool empty);
  uint32_t Now() const;
  double NDayChange(int columnId, const data_center::StockHqRecord& q, bool* ok);
  double ChangeSinceAdded(const data_center::StockHqRecord& q, bool* ok);

  std::vector<ZxgStockRecord> registered_rows_;
  std::vector<ZxgStockRecord> rows_;
  std::vector<std::string> gbk_codes_;  // The rows' codes as GBK, made with the rows.
  CKLineChartPanelUI* chart_a_ = nullptr;
  CKLineChartPanelUI* chart_b_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  int32_t hq_req_id_ = 0;
  std::vector<int> columns_;
  std::vector<ZxgSortItem> sort_index_;
  int sort_column_ = -1;
  bool sort_ascending_ = false;
  RightClickCallback right_click_;
  RefreshCallback refresh_;
  int group_id_ = 0;
  short chart_market_ = 0;
  std::wstring chart_code_;
  IModalForPanelHanlder* stock_handler_ = nullptr;
  bool list_visible_ = false;
  int row_count_ = 0;
  bool pending_select_ = false;
  uint32_t last_refresh_tick_ = 0;
  // Per stock index: its data and whether it is filled. Emptying only
  // clears the marks, so the next fill reuses the records' storage.
  std::vector<ZxgRowData> row_cache_;
  std::vector<char> row_cached_;
  int sh_status_ = 0;
  int sz_status_ = 0;
  int m2_status_ = 0;
  IZxgPanelHanlder* quote_listener_ = nullptr;
  IZxgPanelHanlder* group_listener_ = nullptr;
  bool registered_ = false;
  bool simple_mode_ = false;
  std::map<int32_t, bool> list_types_;
  TickClock clock_;
  // The row GetCellData served last and its data; reset with the cache.
  int served_row_ = -1;
  const ZxgRowData* served_ = nullptr;
};

#endif  // APP_PANELS_WATCHLIST_ZIXUANGU_DATA_MODEL_H_
