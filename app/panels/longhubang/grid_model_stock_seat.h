// The grid models of the stock statistics page: GridModelStockSeat, one
// row per statistics record of a period with the live change and price of
// its stock, and GridModelStockSeatStock, the selected stock's on-list
// trades of its seats. Both sort locally; rows without a value for the
// sort column go last in either direction.
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_LONGHUBANG_GRID_MODEL_STOCK_SEAT_H_
#define APP_PANELS_LONGHUBANG_GRID_MODEL_STOCK_SEAT_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/panels/longhubang/lhb_stat_files.h"
#include "app/webapi/lhb_records.h"

using LhbSeatStockItem = data_wapi_signal::LhbStockSummaryItem;

class GridModelStockSeat : public GridModelHQBase {
 public:
  static constexpr int kColumnIds[] = {0,   1,   2,   3,   102, 104, 106, 107,
                                       108, 109, 110, 111, 112, 113, 114, 115};
  // The display column of the on-list count: the page's first sort.
  static constexpr int kOnListColumn = 4;

  GridModelStockSeat();
  ~GridModelStockSeat() override;

  void SetData(const std::vector<lhb::HeroStockStat>& records, int period);
  int period() const { return period_; }
  // The record of a row's stock; null when it has none.
  const lhb::HeroStockStat* RecordOf(int16_t market, const std::string& code) const;

  void StartGetData() override;
  void StopGetData() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  // One record lookup and one quote read per row; the record's texts are
  // shared between the cells that show the same one.
  void FillRowCache(int row) override;
  GridSortKey GetSortValue(int row, int columnId) override;

 private:
  // A record column's cell (id above 3).
  GridCellData RecordCell(const lhb::HeroStockStat& r, int columnId);
  // "%.2f%%" of a fraction as a percentage, never "-0.00%".
  SharedWString PercentText(double fraction);
  // A text table's slot (the table made on first use); empty until set.
  static SharedWString& Slot(std::vector<SharedWString>* table, size_t slots, size_t slot);

  std::vector<lhb::HeroStockStat> records_;
  // The texts made since the last SetData: percentages from -100.00% to
  // 100.00% by their hundredths, counts below 1,000 (they repeat a lot).
  std::vector<SharedWString> percent_texts_, count_texts_;
  std::unordered_map<int32_t, size_t> by_id_;  // Security id -> first record.
  int period_ = 1;
  bool getting_ = false;
  int32_t req_id_ = 0;
};

// The on-list trades of one stock's seats. It makes no quote rows, so it
// has no row user data and no stock list.
class GridModelStockSeatStock : public GridModelHQBase {
 public:
  static constexpr int kColumnIds[] = {92, 93, 101, 37, 38, 39, 122};

  void SetData(const std::vector<LhbSeatStockItem>& items);
  const std::vector<LhbSeatStockItem>& items() const { return items_; }

  void StartGetData() override {}
  void StopGetData() override {}
  int GetRowCount() override { return static_cast<int>(items_.size()); }
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override;
  std::shared_ptr<HQRowIndex> GetRowUserData(int) override { return nullptr; }
  void GetStockList(std::vector<StockKey>*, int) override {}
  void FillRowCache(int row) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  // The cell of one column of an item (shared with the seat page's model).
  static GridCellData ItemCell(const LhbSeatStockItem& item, int columnId);
  static GridSortKey ItemSortKey(const LhbSeatStockItem& item, int columnId);
  static void NarrowListingColumn(std::vector<GridColumnDef>* columns);
  // Sorts |items| by a column id: the items with a key in the direction
  // (equal keys keep their order), then those without, in their order; the
  // current row and the selection follow their items.
  static void SortItems(std::vector<LhbSeatStockItem>* items,
                        int columnId,
                        bool order,
                        int* currentRow,
                        std::vector<int>* multiSelection);

 private:
  std::vector<LhbSeatStockItem> items_;
};

#endif  // APP_PANELS_LONGHUBANG_GRID_MODEL_STOCK_SEAT_H_
