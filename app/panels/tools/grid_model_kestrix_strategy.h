// GridModelKestrixStrategy: the stocks of one tag of a Kestrix strategy
// article (code, name, 状态, 入选日期, 浮动盈亏, 调出日期, 实际收益率) with
// their floating profit or loss from the quote snapshots of every stock of
// every tag, subscribed at InitColumns and cancelled after the first
// snapshot that follows a shown profit, by StopGetData and by the
// destructor. Only the answers of the model's own request refresh it.
//
// UI thread only; the grid owns the model.
#ifndef APP_PANELS_TOOLS_GRID_MODEL_KESTRIX_STRATEGY_H_
#define APP_PANELS_TOOLS_GRID_MODEL_KESTRIX_STRATEGY_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/juece_records.h"

class GridModelKestrixStrategy : public GridModelHQBase {
 public:
  using Item = data_wapi_signal::KestrixStrategyStockItem;
  using DataReady = std::function<void(GridModelKestrixStrategy*)>;

  GridModelKestrixStrategy();
  ~GridModelKestrixStrategy() override;

  void set_data_ready(DataReady ready) { data_ready_ = std::move(ready); }
  // The columns and the subscription of every stock of |tags|; the data
  // is ready at once when they hold no stock.
  void InitColumns(const std::map<int, std::vector<Item>>& tags, const std::string& entry_time);
  // The rows of one tag.
  void SetTagStocks(const std::vector<Item>& items);

  void StartGetData() override;
  void StopGetData() override;
  void RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                            const data_center::structs::RegStockHq_req& req,
                            const data_center::structs::ResultMsg& msg) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  // The floating profit or loss in percent of a held stock bought at
  // |price| from the quote's last price (or its previous close before the
  // first trade); false without a price or with an entry price of 0.
  static bool FloatingProfit(double price, const data_center::StockHqRecord& quote, double* p);

  bool getting_data() const { return getting_; }
  int32_t request_id() const { return request_id_; }
  const std::vector<data_center::structs::StkInfo>& subscription() const { return stocks_; }

 private:
  const Item* ItemOf(const QuoteRow& row) const;
  data_center::structs::RegStockHq_req Request(int32_t flag) const;

  std::string entry_time_;
  std::vector<data_center::structs::StkInfo> stocks_;
  std::map<int, Item> items_;
  bool profit_shown_ = false;
  bool getting_ = false;
  int32_t request_id_ = 0;
  DataReady data_ready_;
};

#endif  // APP_PANELS_TOOLS_GRID_MODEL_KESTRIX_STRATEGY_H_
