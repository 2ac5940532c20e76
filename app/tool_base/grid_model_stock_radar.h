// GridModelStockRadar: the risk radar's result grid (风险数量 代码 名称 涨幅
// 最新 风险项). A row per reply item, in reply order; the risk-count column
// draws the count's icon and the risk column one icon per risk key, both as
// kit markup. While shown it keeps the Shanghai and Shenzhen A-share lists
// pushed (kinds 0 and 2).
//
// The risk keys come from the server and end up in markup and in an image
// path, so only keys of 1 to 32 letters, digits and "_" are drawn; any
// other key is left out (one error line per list given).
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_TOOL_BASE_GRID_MODEL_STOCK_RADAR_H_
#define APP_TOOL_BASE_GRID_MODEL_STOCK_RADAR_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/juece_records.h"

class GridModelStockRadar : public GridModelHQBase {
 public:
  GridModelStockRadar();
  ~GridModelStockRadar() override;

  // Columns, a copy of |items| and one row per item (the name from the
  // market store, empty for a code it lacks).
  void InitColumns(const std::vector<data_wapi_signal::StockRadarItem>& items);
  void StartGetData() override;
  void StopGetData() override;
  // The first item of (market, GBK code); an empty item when none.
  data_wapi_signal::StockRadarItem FindItem(int16_t market, const std::string& code) const;
  // The risk column's markup of |item|; "" when the count is 0 or below.
  static std::wstring RiskMarkup(const data_wapi_signal::StockRadarItem& item,
                                 int* skipped = nullptr);
  // A key that may name an icon: [A-Za-z0-9_]{1,32}.
  static bool IsRiskKey(const std::string& key);

  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  bool getting_data() const { return getting_data_; }

 private:
  std::vector<data_wapi_signal::StockRadarItem> items_;
  std::map<int, int32_t> request_ids_;
  bool getting_data_ = false;
};

#endif  // APP_TOOL_BASE_GRID_MODEL_STOCK_RADAR_H_
