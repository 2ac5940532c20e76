/*
 * Keeps a quote subscription for a fixed set of rows and passes the answers to the base model. The
 * constructor fills rows and columns and connects to the stockHq signal; StartGetData registers
 * the rows and StopGetData cancels them, with subscribed_ keeping the two paired.
 */
#include "app/grid/stock_list_model.h"

#include "base/log.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"

StockListModel::StockListModel(std::vector<QuoteRow> securities,
                               const std::vector<int>& column_ids) {
  rows = std::move(securities);
  for (int id : column_ids) {
    // An id outside the table, such as -1, adds no column, so later columns move up.
    if (id >= 0 && id < kGridColumnCount)
      columns.push_back(GridColumnTable[id]);
  }
  data_center::DataCenterSignals::GetInstance()->stockHq.connect(
      this, &StockListModel::RegStockHqHandleData);
}

StockListModel::~StockListModel() {
  disconnect_all();
  StopGetData();
}

data_center::structs::RegStockHq_req StockListModel::Request(int32_t operation) const {
  data_center::structs::RegStockHq_req req;
  for (const QuoteRow& r : rows)
    req.stocks.push_back(data_center::structs::StkInfo{r.market, r.code});
  req.level = 1;  // With kind 0: the quote kinds 100 and 102.
  req.kind = 0;
  req.ePushFlag = operation;
  return req;
}

void StockListModel::StartGetData() {
  // If the registration returns false the flag stays false, so a later call tries again.
  if (subscribed_ || rows.empty())
    return;
  subscribed_ =
      datacenter::net::HQ_RegStockHq(Request(data_center::structs::E_HQ_PUSH_REG), &req_id_);
  fw::log::LogInfo("StockListModel::StartGetData|rows:%d, subscribed:%d",
                   static_cast<int>(rows.size()), subscribed_ ? 1 : 0);
}

void StockListModel::StopGetData() {
  if (!subscribed_)
    return;
  subscribed_ = false;
  int32_t id = req_id_;
  // The cancel list is rebuilt from the current rows, so they must still be the ones registered.
  datacenter::net::HQ_RegStockHq(Request(data_center::structs::E_HQ_PUSH_CANCEL), &id);
  fw::log::LogInfo("StockListModel::StopGetData|rows:%d", static_cast<int>(rows.size()));
}

void StockListModel::RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                          const data_center::structs::RegStockHq_req& req,
                                          const data_center::structs::ResultMsg& msg) {
  // Failed or empty answers are not counted but still reach the base class.
  if (msg.code == 0 && !ans.stocks.empty())
    ++answers_;
  GridModelHQBase::RegStockHqHandleData(ans, req, msg);
}
