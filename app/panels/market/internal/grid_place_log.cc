/*
 * Converts the grid's client rectangle to screen coordinates and logs it and the row count, each
 * only when it differs from the value kept in the object, so one object should serve one grid.
 */
#include "app/panels/market/internal/grid_place_log.h"

#include "app/grid/grid_ctrl.h"
#include "base/log.h"
#include "platform/sysapi/format.h"

namespace market_panels {

void GridPlaceLog::Log(const wchar_t* who, GridCtrl* grid, HWND window) {
  if (!grid || !grid->model() || !window)
    return;
  POINT tl{grid->rect.left, grid->rect.top};
  POINT br{grid->rect.right, grid->rect.bottom};
  ClientToScreen(window, &tl);
  ClientToScreen(window, &br);
  const std::wstring rect =
      sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                      static_cast<int>(br.x), static_cast<int>(br.y));
  if (rect != rect_) {
    rect_ = rect;
    fw::log::LogInfo(L"[%ls] grid screen rect[%ls].", who, rect.c_str());
  }
  // rows_ starts at -1, so the first call logs the count even for an empty grid.
  if (grid->GetRowCount() != rows_) {
    rows_ = grid->GetRowCount();
    fw::log::LogInfo(L"[%ls] grid shows [%d] rows.", who, rows_);
  }
}

}  // namespace market_panels
