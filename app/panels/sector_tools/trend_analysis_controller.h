// MarketHuShenToolTrendAnalysisController: the quote source of the market
// trend page (大势分析). It registers the two statistic indices of market 9,
// 888002 (rising, flat, falling and limit counts) and 888003 (new highs and
// lows, crossings of the 5-day average), for snapshots while its page is
// active, cancels them when the page goes, and registers them again after
// the quote connection comes back, but only while the page is active. Every
// snapshot answer of the process reaches it; it hands the two indices'
// snapshots to the page through IToolTrendAnalysisHanlder.
//
// UI thread only: the data center's hub emits there. The page owns it.
#ifndef APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_CONTROLLER_H_
#define APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_CONTROLLER_H_

#include "base/sigslot.h"
#include "datacenter/structs.h"

class IToolTrendAnalysisHanlder {
 public:
  virtual ~IToolTrendAnalysisHanlder() = default;
  // The snapshot of 888002.
  virtual void OnMarketBreadthQuote(const data_center::StockHqRecord& record) = 0;
  // The snapshot of 888003.
  virtual void OnMarketHighLowQuote(const data_center::StockHqRecord& record) = 0;
};

class MarketHuShenToolTrendAnalysisController
    : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  MarketHuShenToolTrendAnalysisController();
  ~MarketHuShenToolTrendAnalysisController() override;

  void set_handler(IToolTrendAnalysisHanlder* handler) { handler_ = handler; }
  // Registers 888002, then 888003; the page is active from now on.
  virtual void StartRequest();
  // Cancels both; the page is inactive from now on.
  virtual void StopRequest();

  bool active() const { return active_; }

  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnStockHq(const data_center::structs::RegStockHq_ans& ans,
                 const data_center::structs::RegStockHq_req& req,
                 const data_center::structs::ResultMsg& msg);

 private:
  void Send(int32_t operation);

  IToolTrendAnalysisHanlder* handler_ = nullptr;  // Not owned.
  bool active_ = false;
};

#endif  // APP_PANELS_SECTOR_TOOLS_TREND_ANALYSIS_CONTROLLER_H_
