/*
 * Sends one request per A-share list, so a single push flag subscribes or cancels both alike, and
 * undoes a panel's subscription through that same path.
 */
#include "app/panels/private_funds/a_share_lists.h"

#include <cstdint>

#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/structs.h"

namespace private_funds {

void RequestAShareLists(int push_flag) {
  for (int kind : {0, 2}) {
    data_center::structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = kind;
    req.reserved[0] = 15;
    req.reserved[1] = 0;
    req.ePushFlag = push_flag;
    int32_t id = 0;
    datacenter::net::HQ_RegType2StockSimple(req, &id);
  }
}

void UnsubscribeAShareQuotes(QuoteListener* panel, bool* registered) {
  if (!*registered)
    return;
  // The slot goes before the cancel, so no answer still arriving reaches the panel.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(panel);
  RequestAShareLists(data_center::structs::E_HQ_PUSH_CANCEL);
  *registered = false;
}

}  // namespace private_funds
