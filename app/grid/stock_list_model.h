// StockListModel: a quote list over a fixed list of securities with columns
// of the standard column table. It subscribes the quotes of its rows
// (quote kinds 100 and 102) while it is visible, active and connected,
// cancels them otherwise, and refreshes on every quote answer. The pages
// whose own list models have not landed show their lists through it.
//
// UI thread only.
#ifndef APP_GRID_STOCK_LIST_MODEL_H_
#define APP_GRID_STOCK_LIST_MODEL_H_

#include <cstdint>
#include <vector>

#include "app/grid/grid_model_hq_base.h"

class StockListModel : public GridModelHQBase {
 public:
  // |column_ids| index the standard column table.
  StockListModel(std::vector<QuoteRow> securities, const std::vector<int>& column_ids);
  ~StockListModel() override;

  void StartGetData() override;
  void StopGetData() override;
  bool subscribed() const { return subscribed_; }
  // Quote answers handled so far (each clears the cache and repaints).
  int answers() const { return answers_; }

  void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                            const data_center::structs::RegStockHq_req& req,
                            const data_center::structs::ResultMsg& msg) override;

 private:
  data_center::structs::RegStockHq_req Request(int32_t operation) const;

  bool subscribed_ = false;
  int32_t req_id_ = 0;
  int answers_ = 0;
};

#endif  // APP_GRID_STOCK_LIST_MODEL_H_
