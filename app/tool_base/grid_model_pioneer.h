// The quote-grid models of the strategy pages:
// - GridModelPioneerStock: a stock list with the standard quote columns;
//   while shown it keeps the Shanghai and Shenzhen A-share lists pushed
//   (kinds 0 and 2), so its rows follow the market whatever their number.
// - GridModelPioneerBlock: a block list (代码 名称 涨幅 最新 成交量 换手率)
//   with each block's number of the pioneer reply; it keeps the all-blocks
//   list (kind 30) pushed and refreshes only on block-market answers.
// Rows come from SetStockList / SetBlockList in list order; a security the
// market store does not know gives no row (a reply's foreign code shows
// nothing rather than an empty line). The grid sorts the view.
//
// UI thread only. The grid owns a model once it is set; a model still
// subscribed cancels its lists when it is destroyed.
#ifndef APP_TOOL_BASE_GRID_MODEL_PIONEER_H_
#define APP_TOOL_BASE_GRID_MODEL_PIONEER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/pick_records.h"

class GridModelPioneerStock : public GridModelHQBase {
 public:
  GridModelPioneerStock();
  ~GridModelPioneerStock() override;

  // Columns and rows of |list| ((market, code) pairs; codes GBK). The
  // number of rows made.
  size_t SetStockList(const std::vector<data_wapi_signal::DynamicStockItem>& list);
  void StartGetData() override;
  void StopGetData() override;
  bool getting_data() const { return getting_data_; }

 private:
  std::map<int, int32_t> request_ids_;
  bool getting_data_ = false;
};

class GridModelPioneerBlock : public GridModelHQBase {
 public:
  GridModelPioneerBlock();
  ~GridModelPioneerBlock() override;

  size_t SetBlockList(const std::vector<data_wapi_signal::PoineerBlockItem>& list);
  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& msg) override;
  bool getting_data() const { return getting_data_; }
  // The reply's entry of a block by its security id; null when absent.
  const data_wapi_signal::PoineerBlockItem* Block(int32_t security_id) const;

 private:
  std::map<int32_t, data_wapi_signal::PoineerBlockItem> blocks_;
  int32_t request_id_ = 0;
  bool getting_data_ = false;
};

#endif  // APP_TOOL_BASE_GRID_MODEL_PIONEER_H_
