/*
 * Turns DuiLib control positions into screen rectangles for log text, paints the chip page and
 * reads menu clicks. ScreenRectText formats what ScreenRectOf computes. PaintChipPage copies the
 * price range and rows of the chart's first region into the view, then draws the view under a
 * clip.
 */
#include "app/panels/detail/detail_page_paint.h"

#include "app/charts/indicators/zb_region.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_data_features.h"
#include "platform/sysapi/format.h"

namespace single_detail {

RECT ScreenRectOf(DuiLib::CControlUI* control, HWND window) {
  if (!control || !window || control->GetPos().right <= control->GetPos().left)
    return RECT{0, 0, 0, 0};
  POINT tl{control->GetPos().left, control->GetPos().top};
  POINT br{control->GetPos().right, control->GetPos().bottom};
  ClientToScreen(window, &tl);
  ClientToScreen(window, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

std::wstring ScreenRectText(DuiLib::CControlUI* control, HWND window) {
  const RECT r = ScreenRectOf(control, window);
  return sysapi::FormatW(L"[%d,%d,%d,%d]", static_cast<int>(r.left), static_cast<int>(r.top),
                         static_cast<int>(r.right), static_cast<int>(r.bottom));
}

void PaintChipPage(HDC hdc,
                   DuiLib::CControlUI* page,
                   kline::CKLineChartPanelUI* chart,
                   kline::ChipDistView* view) {
  if (!page || !page->IsVisible() || !view)
    return;
  const RECT rc = page->GetPos();
  if (chart && chart->ZBPanes() && chart->ZBPanes()->region_count() > 0) {
    if (const _tagTREGION* pane = chart->ZBPanes()->GetRegion(0)) {
      // Without a set, non-empty range the view is drawn with the prices and rows it already had.
      if (!ZBIsUnset(pane->max) && !ZBIsUnset(pane->min) && pane->max > pane->min) {
        view->m_dHighPrice = pane->max;
        view->m_dLowPrice = pane->min;
        // The view maps prices to rows below its own top: the chart's
        // price pane in the chip page's coordinates.
        view->m_nPriceTop = pane->inner.top - rc.top;
        // With the pane's bottom at 400 and the page's top at 60, the bottom row is 340.
        view->m_nPriceBottom = pane->inner.bottom - rc.top;
      }
    }
  }
  // Saved so that RestoreDC drops the clip set next; otherwise later painting on this DC would
  // stay cut to the page.
  const int saved = SaveDC(hdc);
  IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
  view->Draw(hdc, rc);
  RestoreDC(hdc, saved);
}

int ClickedMenuEntry(void* param, int count) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return -1;
  const int index = static_cast<int>(msg->pSender->GetTag());
  // With a count of 5, tag 4 gives 4, while 5 or -1 gives -1.
  return index >= 0 && index < count ? index : -1;
}

}  // namespace single_detail
