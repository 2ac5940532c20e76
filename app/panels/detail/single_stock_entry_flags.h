// The one-shot flags of a single-stock page's entry in the detail layout:
// which view the page opens once after it was bound for that entry.
//
// UI thread only.
#ifndef APP_PANELS_DETAIL_SINGLE_STOCK_ENTRY_FLAGS_H_
#define APP_PANELS_DETAIL_SINGLE_STOCK_ENTRY_FLAGS_H_

#include "app/panels/detail/single_stock_controller.h"
#include "platform/duikit/duilib.h"

namespace single_detail {

// After a single-stock page was bound for entry |entry_id| of |layout| (the
// detail layout): the entry's one-shot flags open a view once. The first
// flag (cleared) opens the company page; else the second, once the layout
// has taken the entry's open command, the trade details; else the third the
// time-sharing view. False when |layout| is no detail layout or holds no
// such entry (nothing opened).
bool RunSingleStockEntryFlags(DuiLib::CControlUI* layout, int entry_id, ISingleStockHanlder* page);

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_SINGLE_STOCK_ENTRY_FLAGS_H_
