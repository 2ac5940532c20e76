// GridModelLeadingBlock: the model of the heat-map page's leading-block
// grid. One row per block of a leading-block answer (market 8), with the
// block's heat, its change ratio and its leading stock: the member with the
// largest circulating market value among those the store holds a quote
// for. Cells are formatted from the store's cached quotes at every paint, so
// the grid follows the market lists others keep pushed; the model itself
// subscribes nothing and refreshes on every successful list push.
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_SECTOR_TOOLS_GRID_MODEL_LEADING_BLOCK_H_
#define APP_PANELS_SECTOR_TOOLS_GRID_MODEL_LEADING_BLOCK_H_

#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/juece_records.h"

using LeadingBlockRowInfo = data_wapi_signal::LeadingBlockItem;

struct LeadingStockInfo {
  int market = 0;
  std::string code;
  std::string name;  // GBK
  double circulating_value = 0;
};

class GridModelLeadingBlock : public GridModelHQBase {
 public:
  static constexpr int kColumnIds[] = {128, 129, 130, 131, 132, 3, 2};

  GridModelLeadingBlock();
  ~GridModelLeadingBlock() override;

  void StartGetData() override {}
  void StopGetData() override {}
  // Rows, heats and leading stocks of |items|, in answer order.
  virtual void SetLeadingBlocks(const std::vector<data_wapi_signal::LeadingBlockItem>& items);

  LeadingBlockRowInfo GetBlockInfo(const std::string& block_code) const;
  bool GetLeadingStock(const std::string& block_code, LeadingStockInfo* out) const;

  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

 protected:
  void ReadRecords(const QuoteRow& row,
                   data_center::StockHqRecord* quote,
                   data_center::CWRecord* finance,
                   data_center::KeySearchStockInfo* info) override;
  bool VisitQuote(const QuoteRow& row,
                  const std::function<void(const data_center::StockHqRecord&)>& read) override;

 private:
  std::map<int, LeadingBlockRowInfo> block_infos_;
  std::map<std::string, LeadingStockInfo> leading_stocks_;
};

#endif  // APP_PANELS_SECTOR_TOOLS_GRID_MODEL_LEADING_BLOCK_H_
