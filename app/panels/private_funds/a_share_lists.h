// The whole-market quote lists the private-fund pages take their prices
// from: the Shanghai and Shenzhen A shares (lists 0 and 2).
#ifndef APP_PANELS_PRIVATE_FUNDS_A_SHARE_LISTS_H_
#define APP_PANELS_PRIVATE_FUNDS_A_SHARE_LISTS_H_

#include "base/sigslot.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/structs.h"

namespace private_funds {

// Subscribes both lists with |push_flag| E_HQ_PUSH_REG, cancels them with
// E_HQ_PUSH_CANCEL.
void RequestAShareLists(int push_flag);

using QuoteListener = sigslot::has_slots<sigslot::multi_threaded_local>;

// While the quote connection is up and |*registered| is false: connects
// |slot| of |panel| to the lists' answers, subscribes both lists and sets
// |*registered|. Otherwise does nothing.
template <class Panel, class Slot>
void SubscribeAShareQuotes(Panel* panel, Slot slot, bool* registered) {
  if (*registered || !data_center::net::HqConnection::GetInstance()->connected())
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(panel, slot);
  RequestAShareLists(data_center::structs::E_HQ_PUSH_REG);
  *registered = true;
}

// When |*registered|: disconnects |panel| from the lists' answers, cancels
// both lists and clears |*registered|.
void UnsubscribeAShareQuotes(QuoteListener* panel, bool* registered);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_A_SHARE_LISTS_H_
