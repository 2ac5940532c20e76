// The grid models of the seat statistics page: GridModelBranchSeat, the
// seats of a period as the server sends them in slices (it holds a row
// for every seat of the total, the ones not received yet empty, and sorts
// on the server: a header click reports the column's field), and
// GridModelBranchSeatStock, the stocks one seat traded on the list.
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_LONGHUBANG_GRID_MODEL_BRANCH_SEAT_H_
#define APP_PANELS_LONGHUBANG_GRID_MODEL_BRANCH_SEAT_H_

#include <functional>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/panels/longhubang/grid_model_stock_seat.h"
#include "app/webapi/lhb_records.h"

// A seat row's user data: the seat id (in market) and its branch code.
class GridModelBranchSeat : public GridModelHQBase {
 public:
  static constexpr int kColumnIds[] = {123, 102, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115};
  using Item = data_wapi_signal::LhbHeroBranchStatItem;

  // |total| rows (the received |items| first); the record count when the
  // total is 0 or below.
  void SetData(const std::vector<Item>& items, int period, int total);
  // Copies |items| into the rows from |first| on (rows that exist only).
  void FillRows(int first, const std::vector<Item>& items);
  // Every row back to an empty record.
  void ClearRows();
  const std::vector<Item>& records() const { return records_; }
  int total() const { return total_; }

  // The server field of a clicked column, or nothing for other columns.
  std::function<void(const std::wstring& field)> on_sort_field;
  static const wchar_t* SortField(int column);

  void StartGetData() override {}
  void StopGetData() override {}
  int GetRowCount() override;
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override;
  std::shared_ptr<HQRowIndex> GetRowUserData(int row) override;
  void GetStockList(std::vector<StockKey>*, int) override {}
  void FillRowCache(int row) override;
  int SortRows(int, bool, int*, std::vector<int>*) override { return 0; }
  bool OnSortColumnChanged(int column) override;
  bool OnColumnSorted(int column);

 private:
  std::vector<Item> records_;
  int period_ = 1;
  int total_ = 0;
};

// The stocks of one seat: as GridModelStockSeatStock with the code and
// name columns, and one quote row per item (user data, stock list).
class GridModelBranchSeatStock : public GridModelHQBase {
 public:
  static constexpr int kColumnIds[] = {92, 0, 1, 93, 101, 37, 38, 39, 122};

  void SetData(const std::vector<LhbSeatStockItem>& items);
  const std::vector<LhbSeatStockItem>& items() const { return items_; }

  void StartGetData() override {}
  void StopGetData() override {}
  void FillRowCache(int row) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;

 private:
  std::vector<LhbSeatStockItem> items_;
};

#endif  // APP_PANELS_LONGHUBANG_GRID_MODEL_BRANCH_SEAT_H_
