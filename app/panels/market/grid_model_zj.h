// The main-force money lists of the 沪深 page:
//
// GridModelZJPM (资金排名): every A share (kinds 2, 4, 9, 10, 7 of markets
// 1 and 0) with today's and the 3-, 5- and 10-day main-force net buy and
// its share of turnover, computed live from the quote snapshots: the
// N-day net is the period block's combined net plus today's, its share
// that net against the four inflows of both blocks.
//
// GridModelZJXG (资金选股): the same A shares with today's and the 3-day
// net buy and share (against all eight inflows and outflows) and the usual
// quote columns; only the first 50 rows of the current sort order are
// shown.
//
// GridModelZJPH (资金排行): one period (1, 3 or 5 days) of the day's
// ranking file, in rank order, with the ranked share and amount as the
// file gives them (also before the day's first trade) and live latest
// price and change.
//
// All three subscribe the Shanghai and Shenzhen A-share market lists
// while the grid shows them, repaint from the market store on every quote
// tick and rebuild their rows when a code list is fetched anew; a market
// status that reports the market opening or closing repaints them.
//
// UI thread only: the data center's answers arrive on the UI thread. The
// owner configures a model and hands it to its grid, which owns it.
#ifndef APP_PANELS_MARKET_GRID_MODEL_ZJ_H_
#define APP_PANELS_MARKET_GRID_MODEL_ZJ_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"

namespace market {

// One record of the day's ranking file.
struct ZjphRankRecord {
  int16_t market = 0;
  std::string code;   // GBK, six digits.
  std::string text2;  // Not filled.
  int32_t value = 0;  // Not filled.
  double share = 0;   // Percent.
  double amount = 0;  // Yuan.
  int32_t rank = 0;
  int32_t periodKey = 0;  // 0 one day, 2 three days, 3 five days.
};

// Period key → records sorted by rank.
using ZjphDayRanking = std::map<int32_t, std::vector<ZjphRankRecord>>;

// The ranking file of a trading day (yyyymmdd): "inst_percent_ranking_"
// + date + ".txt".
std::string ZjphRankingFileName(int32_t date);
// Parses a ranking file: line 1 is a header; every further line, spaces
// removed, is "x,rank,period,security id,net buy (yuan x 100),share
// (percent x 100)" for the periods 1, 3 and 5 days (keys 0, 2, 3). Lines
// with fewer than six fields or another period are skipped. Each period's
// list is sorted by rank. Returns the number of records taken; 0 for a
// file without a header (an empty first line, or none ended by a line
// break) or without one valid record, such as a cut download or an error
// page, which the caller must not keep.
int ParseZjphRanking(const std::string& text, ZjphDayRanking* out);

// The N-day main-force net of a snapshot (period block of |days| 3, 5 or
// 10 plus today's); kNoValueDouble when either is missing.
double NDaysNetBuy(const data_center::StockHqRecord& q, int days);
// Its share in percent against the period's and today's inflows (|all|
// false: values 0, 2, 4, 6) or inflows and outflows (|all| true: 0 to 7);
// kNoValueDouble when a share is missing or the base is 0.
double NDaysNetShare(const data_center::StockHqRecord& q, int days, bool all);

}  // namespace market

// What the two live lists share: rows, subscriptions and answers.
class GridModelZJLiveBase : public GridModelHQBase {
 public:
  ~GridModelZJLiveBase() override;

  void Configure(int listSelector, int secondWord, const std::string& code);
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

  bool started() const { return started_; }
  const std::map<int32_t, bool>& subscribed_kinds() const { return subscribedKinds_; }

 protected:
  // |name| leads the log lines ("GridModelZJPM").
  explicit GridModelZJLiveBase(const char* name);
  // Builds the columns of the model.
  virtual void BuildColumns() = 0;
  void RebuildRows();
  // True when the money-flow cells show "---": no price yet.
  static bool NoPrice(const data_center::StockHqRecord& q);

 private:
  const char* name_;
  int listSelector_ = 9;
  int secondWord_ = 0;
  std::string code_;
  std::map<int32_t, bool> subscribedKinds_;
  bool started_ = false;
  int32_t reqId_ = 0;
};

class GridModelZJPM : public GridModelZJLiveBase {
 public:
  GridModelZJPM();
  ~GridModelZJPM() override;

  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

 protected:
  void BuildColumns() override;
};

class GridModelZJXG : public GridModelZJLiveBase {
 public:
  static constexpr int kMaxRows = 50;

  GridModelZJXG();
  ~GridModelZJXG() override;

  int GetRowCount() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

 protected:
  void BuildColumns() override;
};

class GridModelZJPH : public GridModelZJLiveBase {
 public:
  GridModelZJPH();
  ~GridModelZJPH() override;

  // One period (|periodKey| 0, 2, 3: 1, 3, 5 days) of a day's ranking, in
  // rank order: a row for every record whose security the market store
  // knows, with the store's name. |unused| is not read.
  void Configure(int32_t periodKey, bool unused, const market::ZjphDayRanking& day);
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                          const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& msg) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  int32_t period_key() const { return periodKey_; }
  // The records by security id (every record of the period, known or not).
  const std::map<int32_t, market::ZjphRankRecord>& records() const { return records_; }

 protected:
  void BuildColumns() override;

 private:
  int32_t periodKey_ = 0;
  std::map<int32_t, market::ZjphRankRecord> records_;
};

#endif  // APP_PANELS_MARKET_GRID_MODEL_ZJ_H_
