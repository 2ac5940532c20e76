// CMarketHsToolPoineerStrategyController: the quote controller of the two
// strategy pages. While its page is shown it keeps the market-sentiment
// index 888002 (market 9) registered for snapshots and asks the market
// state of the CSI 300 (market 1, 000300) at every start; it registers
// again after the quote connection comes back while the page is shown.
// Answers go to the page through IHsToolPoineerStrategyHandle.
//
// UI thread only: the data center's hub emits there. The page owns the
// controller and sets the handler right after constructing it.
#ifndef APP_TOOL_BASE_PIONEER_STRATEGY_CONTROLLER_H_
#define APP_TOOL_BASE_PIONEER_STRATEGY_CONTROLLER_H_

#include <cstdint>
#include <vector>

#include "base/sigslot.h"
#include "datacenter/structs.h"

class IHsToolPoineerStrategyHandle {
 public:
  virtual ~IHsToolPoineerStrategyHandle() = default;
  // Every snapshot answer of the process; the page picks 888002 itself.
  virtual void OnIndexQuote(const std::vector<data_center::StockHqRecord>& answers,
                            int16_t value) = 0;
  // 1 bull, 0 range-bound, -1 bear.
  virtual void OnMarketState(int state) = 0;
  virtual bool IsPanelVisible() = 0;
};

class CMarketHsToolPoineerStrategyController
    : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  CMarketHsToolPoineerStrategyController();
  ~CMarketHsToolPoineerStrategyController() override;

  void set_handler(IHsToolPoineerStrategyHandle* handler) { handler_ = handler; }
  // Registers 888002 (once, while connected) and asks the market state.
  virtual void StartRequest();
  // Cancels the registration when there is one.
  virtual void StopRequest();

  bool registered() const { return registered_; }
  bool connected() const { return connected_; }
  int32_t request_id() const { return request_id_; }

  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);
  void OnStockHq(const data_center::structs::RegStockHq_ans& ans,
                 const data_center::structs::RegStockHq_req& req,
                 const data_center::structs::ResultMsg& msg);
  void OnMarketNmx(const data_center::structs::GetMarketNMX_ans& ans,
                   const data_center::structs::GetMarketNMX_req& req,
                   const data_center::structs::ResultMsg& msg);

 private:
  data_center::structs::RegStockHq_req Request(int32_t flag) const;

  IHsToolPoineerStrategyHandle* handler_ = nullptr;  // Not owned.
  int32_t request_id_ = 0;
  bool registered_ = false;
  bool connected_ = false;
};

// The market heat of an 888002 snapshot: rising × 100 ÷ counted; false
// when the record is another security or the count is not positive.
bool MarketHeatOf(const data_center::StockHqRecord& record, double* heat);

#endif  // APP_TOOL_BASE_PIONEER_STRATEGY_CONTROLLER_H_
