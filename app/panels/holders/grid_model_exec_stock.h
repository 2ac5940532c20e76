// The grid models of the executive-trade pools: one stock a row with its
// code, name, the pool's statistics of the executives' trades and the live
// change and price. GridModelExecAddStock (increase pool) and
// GridModelExecHoldStock (monitor pool) take the pool's records keyed by
// security id; GridModelExecDecStock (decrease pool) takes them in file
// order, so a stock listed twice has two rows. The day type (2, 3, 4, 7)
// picks the period of the ratio, volume and amount columns; another type
// shows 0 there.
//
// A missing value shows "---" and sorts after every value, in both
// directions. While started the model keeps the Shanghai and Shenzhen
// A-share lists subscribed; each answer refreshes the quote columns.
//
// UI thread only. The grid owns the model.
#ifndef APP_PANELS_HOLDERS_GRID_MODEL_EXEC_STOCK_H_
#define APP_PANELS_HOLDERS_GRID_MODEL_EXEC_STOCK_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/panels/holders/holder_files.h"
#include "app/webapi/exec_records.h"

namespace holders {

// The value of a record's period column for |day_type|: |which| 0 ratio,
// 1 volume, 2 amount; 0 for a day type without a period.
double PeriodValue(const TopManagerTradeStockStat& r, int day_type, int which);

class GridModelExecStock : public GridModelHQBase {
 public:
  enum class Kind { kAdd, kHold, kDec };
  explicit GridModelExecStock(Kind kind);
  ~GridModelExecStock() override;

  // The column ids of |kind|, in grid order.
  static std::vector<int> ColumnIdsOf(Kind kind);

  // Columns, rows (names from the code table; empty when it lacks the
  // stock), records and day type.
  void InitColumns(const std::map<int32_t, TopManagerTradeStockStat>& records, int day_type);
  void InitColumns(const std::vector<TopManagerTradeStockStat>& records, int day_type);
  // The record of a stock; all presets when there is none.
  TopManagerTradeStockStat FindRecord(int market, const std::string& code) const;

  void StartGetData() override;
  void StopGetData() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  Kind kind() const { return kind_; }
  int day_type() const { return day_type_; }
  bool getting_data() const { return getting_; }
  const std::map<int, bool>& list_types() const { return list_types_; }

 private:
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  void AddRow(const TopManagerTradeStockStat& r);
  const char* Name() const;

  const Kind kind_;
  int day_type_ = 7;
  std::map<int32_t, TopManagerTradeStockStat> records_;
  std::map<int, bool> list_types_;
  bool getting_ = false;
  int32_t req_id_ = 0;
};

class GridModelExecAddStock : public GridModelExecStock {
 public:
  GridModelExecAddStock() : GridModelExecStock(Kind::kAdd) {}
};
class GridModelExecHoldStock : public GridModelExecStock {
 public:
  GridModelExecHoldStock() : GridModelExecStock(Kind::kHold) {}
};
class GridModelExecDecStock : public GridModelExecStock {
 public:
  GridModelExecDecStock() : GridModelExecStock(Kind::kDec) {}
};

// The followed stocks of the executive module: one row per follow (its
// content a security id), live quote columns only; the code of a follow
// with new data carries the "new" mark.
class GridModelExecLikeStock : public GridModelHQBase {
 public:
  GridModelExecLikeStock();
  ~GridModelExecLikeStock() override;

  static std::vector<int> ColumnIds() { return {0, 1, 2, 3, 4, 19, 5, 6}; }
  // |in_watchlist| tells the mark's colour.
  void InitColumns(const std::map<std::string, data_wapi_signal::LikeListItem>& follows,
                   std::function<bool(int market, const std::string& code)> in_watchlist);
  void StartGetData() override;
  void StopGetData() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;

 private:
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  std::map<std::string, data_wapi_signal::LikeListItem> follows_;
  std::function<bool(int, const std::string&)> in_watchlist_;
  std::map<int, bool> list_types_;
  bool getting_ = false;
  int32_t req_id_ = 0;
};

// The executives' position changes in one stock, a row per change: date,
// person, executive, post, relation, kind, the changed volume, amount and
// ratio and the holding after. kBoth (followed trades) titles the three
// change columns 增减持…; kIncrease and kDecrease keep the table's titles
// of their own columns, and kIncrease colours the volume by its sign.
// Sorting is the base's: stable, and the current row and the selection
// stay on their changes, as every row is its own record.
class GridModelExecPositionChg : public GridModelHQBase {
 public:
  enum class Kind { kBoth, kIncrease, kDecrease };
  explicit GridModelExecPositionChg(Kind kind = Kind::kBoth);

  static std::vector<int> ColumnIdsOf(Kind kind);
  void SetRecords(const std::vector<data_wapi_signal::ExecListItem>& records);
  // The change shown in |row|; null outside the rows.
  const data_wapi_signal::ExecListItem* RecordOfRow(int row) const;

  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  // A right-button release over a cell: the right-click callback, when
  // set, gets the row, the shown column, the cell's text and the point.
  void OnRightClick(int row, int displayColumn, int x, int y) override;

  // Set by the owner before the model goes to its grid; empty by default.
  using RightClick = std::function<void(int row, int column, const std::wstring& text, POINT pt)>;
  RightClick right_click;

 private:
  const Kind kind_;
  std::vector<data_wapi_signal::ExecListItem> records_;
};

// The increase and decrease tables of the K-line executive window.
class GridModelExecAddPositionChg : public GridModelExecPositionChg {
 public:
  GridModelExecAddPositionChg() : GridModelExecPositionChg(Kind::kIncrease) {}
};
class GridModelExecDecPositionChg : public GridModelExecPositionChg {
 public:
  GridModelExecDecPositionChg() : GridModelExecPositionChg(Kind::kDecrease) {}
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_GRID_MODEL_EXEC_STOCK_H_
