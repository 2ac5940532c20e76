/*
 * Links the process-wide quote hub to one page: requests go out through the quote access service,
 * and answers come back as hub signals that are filtered before they reach the handler. The active
 * flag, set by starting and cleared by stopping, decides whether a reconnect registers again.
 */
#include "app/panels/sector_tools/trend_analysis_controller.h"

#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "datacenter/data_center_signals.h"

namespace structs = data_center::structs;

// Signals can arrive as soon as this returns, before a handler is set; OnStockHq drops answers
// until then.
MarketHuShenToolTrendAnalysisController::MarketHuShenToolTrendAnalysisController() {
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  hub->netStatus.connect(this, &MarketHuShenToolTrendAnalysisController::OnNetStatus);
  hub->stockHq.connect(this, &MarketHuShenToolTrendAnalysisController::OnStockHq);
}

MarketHuShenToolTrendAnalysisController::~MarketHuShenToolTrendAnalysisController() {
  // Disconnects while the members still exist, so no signal can enter a half-destroyed object.
  disconnect_all();
}

void MarketHuShenToolTrendAnalysisController::Send(int32_t operation) {
  for (const char* code : {"888002", "888003"}) {
    structs::RegStockHq_req req;
    req.stocks.push_back(structs::StkInfo{9, code});
    req.level = 0;
    req.kind = 9;
    req.ePushFlag = operation;
    // The id is not kept, since answers are recognised by market and code.
    int32_t id = 0;
    quote_access::QuoteAccess().RegStockHq(req, &id);
  }
}

void MarketHuShenToolTrendAnalysisController::StartRequest() {
  active_ = true;
  Send(structs::E_HQ_PUSH_REG);
}

void MarketHuShenToolTrendAnalysisController::StopRequest() {
  // Cleared before sending, so a reconnect signalled meanwhile already finds the page inactive.
  active_ = false;
  Send(structs::E_HQ_PUSH_CANCEL);
}

void MarketHuShenToolTrendAnalysisController::OnNetStatus(const structs::NetStatus& status) {
  // A hidden page registers nothing on reconnection; it registers when shown.
  if (status.state == structs::NET_STATE_CONNECTED && active_)
    StartRequest();
}

void MarketHuShenToolTrendAnalysisController::OnStockHq(const structs::RegStockHq_ans& ans,
                                                        const structs::RegStockHq_req&,
                                                        const structs::ResultMsg& msg) {
  if (msg.code != 0 || !handler_)
    return;
  for (const data_center::StockHqRecord& r : ans.stocks) {
    if (r.market != 9)
      continue;
    if (r.code == "888002")
      handler_->OnMarketBreadthQuote(r);
    else if (r.code == "888003")
      handler_->OnMarketHighLowQuote(r);
  }
}
