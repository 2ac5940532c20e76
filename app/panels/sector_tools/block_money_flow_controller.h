// MarketBlockMoneyFlowController: the live side of the block money-flow
// page (资金流向, page 50). It keeps three row lists (the Shenwan level-1
// industries, the Shenwan level-2 industries, the A shares of the current
// block), refreshes their money-flow figures from the market store's cached
// quotes whenever a whole-market list push arrives, follows the big-order
// ticks of the current block (of "888001", the whole market, while no block
// is chosen) and hands every result to the page through
// IBlockMoneyFlowHandle. In history mode it keeps only the current block and
// its constituents and asks the page to fetch the history.
//
// The tick answer signal is connected once while a registration is wanted;
// a failed registration cuts it again, so repeated retries never stack
// connections (one callback per tick, however often the call failed).
//
// UI thread only. The page owns the controller; the handle is not owned.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_CONTROLLER_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_CONTROLLER_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/sigslot.h"
#include "datacenter/answer_records.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

namespace sector_tools {

// One block or stock of the page with a copy of its six money-flow records:
// today, then 2, 3, 5, 10 and 20 days. Narrow texts are GBK.
struct BlockMoneyFlowRow {
  int16_t market = 8;
  std::string code;
  std::string name;
  std::array<data_center::MFlowStatBlock, 6> flows;  // no-value blocks at first
  double circulating = data_center::kNoValueDouble;  // stock rows only
};

// The period days the page offers, in the order of the six records.
inline constexpr int kMoneyFlowPeriods[6] = {1, 2, 3, 5, 10, 20};

// The net inflow of |row| over |days| (1, 2, 3, 5, 10, 20): today's net,
// or the period record's net plus today's; the no-value sentinel when a
// record it needs has no figure or the day count is not offered.
double PeriodValue(const BlockMoneyFlowRow& row, int days);

// One big-order tick of the current block.
struct WatchingDataItem {
  int16_t market = 0;
  std::string code;
  std::string name;
  int64_t key = 0;
  int time = 0;                                 // minutes since midnight
  int64_t volume = data_center::kNoValueInt64;  // shares
  double amount = data_center::kNoValueDouble;
  int16_t direction = 0;  // 1 big buy, -1 big sell

  static WatchingDataItem FromTick(const data_center::structs::TickRecord& tick);
};

class IBlockMoneyFlowHandle {
 public:
  virtual ~IBlockMoneyFlowHandle() = default;
  virtual void OnLevel1BlocksChanged(const std::vector<BlockMoneyFlowRow>& rows) = 0;
  virtual void OnLevel2BlocksChanged(const std::vector<BlockMoneyFlowRow>& rows) = 0;
  virtual void OnBlockStocksChanged(const std::vector<BlockMoneyFlowRow>& rows, bool flag) = 0;
  virtual void OnBigOrdersChanged(
      const std::map<int16_t, std::vector<WatchingDataItem>>& groups) = 0;
  virtual void RequestBlockStockHistory() = 0;
};

class MarketBlockMoneyFlowController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const char* kAllBlocks = "all";
  static constexpr const char* kMarketTickCode = "888001";
  static constexpr int32_t kTickDataType = 13;

  MarketBlockMoneyFlowController();
  ~MarketBlockMoneyFlowController() override;

  void Init();
  void Start();
  void Stop();
  void SelectBlock(const std::string& code);
  void SetBlockLevel(bool level1, bool refresh);
  void RefreshLevel1Blocks();
  void RefreshLevel2Blocks();
  void RefreshBlockStocks();
  void PublishBigOrders();
  void LoadBlocks();
  void LoadBlockStocks(const std::string& code);

  void OnNetStatusCallback(const data_center::structs::NetStatus& status);
  void OnBlockDataReloaded(const data_center::structs::ResultMsg& result);
  void OnType2StockSimpleHQInfoCallback(const data_center::structs::RegType2StockSimple_ans& ans,
                                        const data_center::structs::RegType2StockSimple_req& req,
                                        const data_center::structs::ResultMsg& result);
  void OnTickDataCallback(const data_center::structs::GetTickData_ans& ans,
                          const data_center::structs::GetTickData_req& req,
                          const data_center::structs::ResultMsg& result);

  void set_handle(IBlockMoneyFlowHandle* handle) { handle_ = handle; }
  void set_real_time(bool on) { real_time_ = on; }
  void set_trade_date(int date) { trade_date_ = date; }
  bool real_time() const { return real_time_; }
  bool level1_shown() const { return level1_shown_; }
  int trade_date() const { return trade_date_; }
  bool quotes_subscribed() const { return quotes_subscribed_; }
  bool ticks_subscribed() const { return ticks_subscribed_; }
  const std::string& current_block() const { return current_block_; }
  const std::vector<BlockMoneyFlowRow>& level1_rows() const { return level1_rows_; }
  const std::vector<BlockMoneyFlowRow>& level2_rows() const { return level2_rows_; }
  const std::vector<BlockMoneyFlowRow>& stock_rows() const { return stock_rows_; }
  const std::map<int64_t, WatchingDataItem>& ticks() const { return ticks_; }
  // The code whose ticks are followed: the block's, "888001" for "all".
  std::string TickCode() const;

 private:
  void SubscribeTicks();
  void UnsubscribeTicks();
  void Refresh(std::vector<BlockMoneyFlowRow>* rows, bool stocks);
  data_center::structs::RegStockHq_req TickRequest(int32_t operation) const;

  std::vector<BlockMoneyFlowRow> level1_rows_;
  std::vector<BlockMoneyFlowRow> level2_rows_;
  std::vector<BlockMoneyFlowRow> stock_rows_;
  std::string current_block_ = kAllBlocks;
  IBlockMoneyFlowHandle* handle_ = nullptr;  // Not owned.
  std::map<int64_t, WatchingDataItem> ticks_;
  bool quotes_subscribed_ = false;
  bool ticks_subscribed_ = false;
  bool tick_signal_connected_ = false;
  bool first_load_pending_ = true;
  int trade_date_ = 0;
  bool real_time_ = true;
  bool level1_shown_ = true;
};

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_MONEY_FLOW_CONTROLLER_H_
