// GridModelGGZJ: the main-force tracking list (主力追踪) of 2, 3 or 5 days
// (day kind 1, 2, 3): in mode 1 every A share the money-flow history put on
// the list on one date, in mode 0 every date one A share was put on it;
// with live quotes, the tracked amount (2日主力追踪 …) and the date of
// selection (入选时间). The candidates come from the market store's
// money-flow history (HisMFlowRecord); the rows are rebuilt from them on
// every market-list answer: on the trading day itself a stock selected
// that day stays listed only while today's main-force net buy is above 0,
// older selections always stay, and a past date in mode 1 lists all.
//
// The tracked amount of a record of the trading day is the record's
// amount plus today's net buy; of another day the record's amount.
//
// UI thread only: the data center's answers arrive on the UI thread. The
// page configures the model and hands it to its grid, which owns it.
#ifndef APP_PANELS_MARKET_GRID_MODEL_GGZJ_H_
#define APP_PANELS_MARKET_GRID_MODEL_GGZJ_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"

class GridModelGGZJ : public GridModelHQBase {
 public:
  GridModelGGZJ();
  ~GridModelGGZJ() override;

  // |marketType| picks the market lists to subscribe (0, 9: both A-share
  // lists; 1, 3: Shanghai; 2, 4, 5: Shenzhen; 7: both B-share lists;
  // others none); |dayKind| 1, 2, 3 the 2, 3, 5 days (others list
  // nothing); |mode| 1 by |selectionDate| (yyyymmdd), 0 by |searchCode|.
  // The rows follow at the next market-list answer.
  virtual void Configure(int marketType,
                         int dayKind,
                         int mode,
                         int32_t selectionDate,
                         const std::string& searchCode);
  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& msg) override;
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                          const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& msg) override;
  virtual void RegMarketStatusHandleData(const data_center::structs::RegMarketStatus_ans& ans,
                                         const data_center::structs::RegMarketStatus_req& req,
                                         const data_center::structs::ResultMsg& msg);
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  // The candidates (each row's |user| is its selection date) become the
  // rows as described above.
  void UpdateRows();

  const std::vector<QuoteRow>& candidates() const { return candidates_; }
  const std::map<int32_t, bool>& subscribed_kinds() const { return subscribedKinds_; }
  bool started() const { return started_; }
  int32_t minute_trade_date() const { return minuteDate_; }

 private:
  void BuildColumns();
  void RebuildCandidates();
  void OnMinute(const data_center::structs::RegCPTMin_ans& ans,
                const data_center::structs::RegCPTMin_req& req,
                const data_center::structs::ResultMsg& msg);
  // The tracked amount of |row| (kNoValueDouble for none) and its record's
  // date (0 for none).
  double TrackedAmount(const QuoteRow& row, const data_center::StockHqRecord& q, int32_t* date);

  int marketType_ = 9;
  int dayKind_ = 0;
  int mode_ = 1;
  int32_t selectionDate_ = 0;
  std::string searchCode_;
  std::map<int32_t, bool> subscribedKinds_;
  std::vector<QuoteRow> candidates_;
  int32_t minuteDate_ = 0;
  bool started_ = false;
  int32_t reqId_ = 0;
};

#endif  // APP_PANELS_MARKET_GRID_MODEL_GGZJ_H_
