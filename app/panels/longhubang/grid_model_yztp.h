// GridModelYZTP: the fund grid of the hot-money page, one row per fund
// (name, last update time); a followed fund's name is cyan. Rows are funds,
// not stocks: it subscribes nothing.
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_LONGHUBANG_GRID_MODEL_YZTP_H_
#define APP_PANELS_LONGHUBANG_GRID_MODEL_YZTP_H_

#include <memory>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/lhb_records.h"

// A fund row's user data.
struct YztpCapRowIndex : HQRowIndex {
  data_wapi_signal::Cap cap;
};

class GridModelYZTP : public GridModelHQBase {
 public:
  GridModelYZTP();
  void SetFunds(const std::vector<data_wapi_signal::Cap>& funds);
  // The followed flag of the fund |id| in every row of it.
  void SetFollowed(int id, bool followed);
  const std::vector<data_wapi_signal::Cap>& funds() const { return funds_; }

  void StartGetData() override {}
  void StopGetData() override {}
  int GetRowCount() override { return static_cast<int>(funds_.size()); }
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
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;

 private:
  std::vector<data_wapi_signal::Cap> funds_;
};

#endif  // APP_PANELS_LONGHUBANG_GRID_MODEL_YZTP_H_
