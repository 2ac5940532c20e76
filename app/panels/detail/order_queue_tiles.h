// The order-queue tiles that the single-stock page and the level-2 window
// both show beside their books: one tile per queued order of a side's best
// level, its volume in hands, marked by the order's flags.
//
// Threads: UI thread only.
#ifndef APP_PANELS_DETAIL_ORDER_QUEUE_TILES_H_
#define APP_PANELS_DETAIL_ORDER_QUEUE_TILES_H_

#include <vector>

#include "datacenter/structs.h"

namespace DuiLib {
class CContainerUI;
class CPaintManagerUI;
}  // namespace DuiLib

namespace single_detail {

// Empties |tiles| and adds a "panel_layout\tileItem.xml" tile for each of
// |orders|, coloured for the sell side when |sell| (green) and the buy side
// otherwise (red). Mark 1 greys the volume, 2 shows the tile's marker, 4
// fills it, 8 writes it in gold and 16 frames it. A null |tiles| does
// nothing.
void FillOrderQueueTiles(DuiLib::CContainerUI* tiles,
                         DuiLib::CPaintManagerUI* manager,
                         const std::vector<data_center::structs::QueuedOrder>& orders,
                         bool sell);

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_ORDER_QUEUE_TILES_H_
