// The stock grids of a foreign institution's details: its latest positions
// (GridModelCirHolderPositionStock) and its trade records
// (GridModelCirHolderTradeRecord), one stock a row with the live code,
// name, latest price and change and the record's own columns. Two records
// of one stock give two rows that both show the later record.
//
// While started a model keeps the Shanghai and Shenzhen A-share lists
// subscribed; each answer refreshes the quote columns.
//
// UI thread only. The grid owns the model.
#ifndef APP_PANELS_HOLDERS_CIR_HOLDER_STOCK_MODELS_H_
#define APP_PANELS_HOLDERS_CIR_HOLDER_STOCK_MODELS_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/holder_records.h"

namespace holders {

// The floating result of a position in percent: (latest − price at
// disclosure) / price at disclosure × 100; false when the latest price is
// not a traded price or the price at disclosure is missing.
bool FloatingResult(double latest, double declare_price, double* percent);

// What both stock models share: the stock rows, the subscription and the
// quote columns.
class GridModelCirHolderStockBase : public GridModelHQBase {
 public:
  ~GridModelCirHolderStockBase() override;
  void StartGetData() override;
  void StopGetData() override;
  bool getting_data() const { return getting_; }
  // The latest price sorting reads (the store's by default).
  void set_price_source(std::function<double(int, const std::string&)> source) {
    price_ = std::move(source);
  }

 protected:
  explicit GridModelCirHolderStockBase(const char* name);
  void AddRow(int market, const std::string& code);
  double LatestPrice(int market, const std::string& code) const;
  const char* name_;

 private:
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  std::map<int, bool> list_types_;
  bool getting_ = false;
  int32_t req_id_ = 0;
  std::function<double(int, const std::string&)> price_;
};

class GridModelCirHolderPositionStock : public GridModelCirHolderStockBase {
 public:
  GridModelCirHolderPositionStock();
  ~GridModelCirHolderPositionStock() override;
  static std::vector<int> ColumnIds() { return {0, 1, 147, 151, 149, 150, 163, 134, 3, 2}; }
  void InitColumns(const std::vector<data_wapi_signal::CirHolderLastPositionItem>& items);
  data_wapi_signal::CirHolderLastPositionItem FindRecord(int market, const std::string& code) const;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

 private:
  std::map<int32_t, data_wapi_signal::CirHolderLastPositionItem> records_;
};

class GridModelCirHolderTradeRecord : public GridModelCirHolderStockBase {
 public:
  GridModelCirHolderTradeRecord();
  ~GridModelCirHolderTradeRecord() override;
  static std::vector<int> ColumnIds() { return {0, 1, 147, 140, 149, 3, 2}; }
  void InitColumns(const std::vector<data_wapi_signal::CirHolderTradeItem>& items);
  data_wapi_signal::CirHolderTradeItem FindRecord(int market, const std::string& code) const;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

 private:
  std::map<int32_t, data_wapi_signal::CirHolderTradeItem> records_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_CIR_HOLDER_STOCK_MODELS_H_
