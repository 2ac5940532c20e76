// GridModelZxsb: the quote grid's model of the plain latest-on-list page,
// one row per stock of a dragon-tiger list answer with its listing reason,
// trade, buy and sell amounts, buy share and industry beside the live
// change and price. 上榜买比 is the listing day's buy amount as a share of
// its trade amount; it sorts by the value it shows ("---" and no key when
// the trade amount is not above 0).
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_LONGHUBANG_GRID_MODEL_ZXSB_H_
#define APP_PANELS_LONGHUBANG_GRID_MODEL_ZXSB_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/lhb_records.h"

namespace HuShenLHB {
// A row's user data: its stock and the listing's wave type.
struct GridLHBStockRowIndex : HQRowIndex {
  int waveType = 0;
};
}  // namespace HuShenLHB

class GridModelZxsb : public GridModelHQBase {
 public:
  static constexpr int kColumnIds[] = {0, 1, 93, 2, 3, 94, 6, 37, 38, 97};

  GridModelZxsb() = default;
  ~GridModelZxsb() override;

  void SetRows(const std::vector<data_wapi_signal::LhbOnListStockItem>& rows);
  const std::vector<data_wapi_signal::LhbOnListStockItem>& items() const { return items_; }
  bool started() const { return started_; }

  void StartGetData() override;
  void StopGetData() override;
  std::shared_ptr<HQRowIndex> GetRowUserData(int row) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  // The 上榜买比 value of an item: buy ÷ trade amount, or no value.
  static bool BuyShare(const data_wapi_signal::LhbOnListStockItem& item, double* share);

 private:
  std::vector<data_wapi_signal::LhbOnListStockItem> items_;  // By QuoteRow::user.
  bool started_ = false;
  int32_t req_id_ = 0;
};

#endif  // APP_PANELS_LONGHUBANG_GRID_MODEL_ZXSB_H_
