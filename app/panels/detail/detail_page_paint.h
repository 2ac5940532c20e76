// Small pieces the detail pages share: a control's screen rectangle for
// their log lines, and the chip page drawn against the K-line's price pane.

#ifndef APP_PANELS_DETAIL_DETAIL_PAGE_PAINT_H_
#define APP_PANELS_DETAIL_DETAIL_PAGE_PAINT_H_

#include <string>

#include "platform/duikit/duilib.h"

namespace kline {
class CKLineChartPanelUI;
class ChipDistView;
}  // namespace kline

namespace single_detail {

// |control|'s place in screen coordinates through |window|; all zero when
// there is no control or window, or the control has no width yet.
RECT ScreenRectOf(DuiLib::CControlUI* control, HWND window);

// ScreenRectOf as "[left,top,right,bottom]".
std::wstring ScreenRectText(DuiLib::CControlUI* control, HWND window);

// Draws |view| into the chip page |page| (when it shows), its price rows
// matched to the main price pane of |chart| and clipped to the page, so
// the bars beyond it stay off the controls around it.
void PaintChipPage(HDC hdc,
                   DuiLib::CControlUI* page,
                   kline::CKLineChartPanelUI* chart,
                   kline::ChipDistView* view);

// The entry a click of a period menu (|param|, a TNotifyUI) chose among its
// |count| entries, tagged 0 to count - 1; -1 for any other notification.
int ClickedMenuEntry(void* param, int count);

}  // namespace single_detail

#endif  // APP_PANELS_DETAIL_DETAIL_PAGE_PAINT_H_
