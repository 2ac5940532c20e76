// The stock lists of the connect page (沪深港通): GridModelGGT lists the
// southbound stocks of one channel, GridModelHSGT the top traded connect
// stocks of one market. Both show the records of a web-API answer as they
// came and take no quotes: starting and stopping their data does nothing.
// The page makes a new model for every list it shows; the grid owns it.
//
// UI thread only.
#ifndef APP_PANELS_MARKET_GRID_MODEL_HSGT_H_
#define APP_PANELS_MARKET_GRID_MODEL_HSGT_H_

#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/fund_records.h"

class GridModelGGT : public GridModelHQBase {
 public:
  GridModelGGT();
  ~GridModelGGT() override;

  // Six columns; the rows sorted by change rate, highest first. Each row
  // keeps its own item, so two stocks of one name show their own figures.
  void SetData(const std::vector<data_wapi_signal::SnFundSouthStockItem>& items);
  GridCellData FormatCell(const data_wapi_signal::SnFundSouthStockItem& item, int columnId);

  void StartGetData() override {}
  void StopGetData() override {}
  void FillRowCache(int row) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  const data_wapi_signal::SnFundSouthStockItem* ItemOfRow(int row) const;

 private:
  std::vector<data_wapi_signal::SnFundSouthStockItem> items_;  // By QuoteRow::user.
};

class GridModelHSGT : public GridModelHQBase {
 public:
  GridModelHSGT();
  ~GridModelHSGT() override;

  // |mode| 1: the compact list of the main page; 0: the date page. The
  // items sorted by deal amount, highest first; no header sorts them.
  void SetData(const std::vector<data_wapi_signal::SnFundTopStockItem>& items, int mode);
  GridCellData FormatCell(const data_wapi_signal::SnFundTopStockItem& item, int columnId);

  void StartGetData() override {}
  void StopGetData() override {}
  int GetRowCount() override;
  int GetColumnHeader(int column,
                      std::wstring* title,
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
  void GetStockList(std::vector<StockKey>* out, int count) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  void FillRowCache(int row) override;

  const std::vector<data_wapi_signal::SnFundTopStockItem>& items() const { return items_; }

 private:
  std::vector<data_wapi_signal::SnFundTopStockItem> items_;
};

#endif  // APP_PANELS_MARKET_GRID_MODEL_HSGT_H_
