/*
 * Reaches through the host control to its grid, with a fixed fallback result when the host or its
 * grid is null.
 */
#include "app/panels/private_funds/internal/fund_grid_host.h"

#include <string>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/private_funds/grid_model_pe_smlj.h"

namespace private_funds {

int FitGridToHost(CGridCtrlUI* host) {
  GridCtrl* g = host ? host->grid() : nullptr;
  if (!g)
    return -1;
  const RECT rc = host->GetPos();
  g->SetRect(&rc);
  return g->rows_per_page;
}

int GridTopRow(CGridCtrlUI* host) {
  GridCtrl* g = host ? host->grid() : nullptr;
  return g ? g->top_row : -1;
}

GridModelPeSmlj* FundGridModel(CGridCtrlUI* host) {
  GridCtrl* g = host ? host->grid() : nullptr;
  // The dynamic cast gives null when the grid carries another kind of model.
  return g ? dynamic_cast<GridModelPeSmlj*>(g->model()) : nullptr;
}

GridNotice ReadGridNotice(void* param, CGridCtrlUI* host, int* row) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Comparing the sender first keeps another control's notice of the same type from being taken
  // for this grid's. |*row| is written only for a selection.
  if (!msg || msg->pSender != host)
    return GridNotice::kOther;
  const std::wstring type = msg->sType.GetData();
  if (type == L"notify_grid_scroll")
    return GridNotice::kScroll;
  if (type != L"notify_grid_select")
    return GridNotice::kOther;
  *row = static_cast<int>(msg->wParam);
  return GridNotice::kSelect;
}

}  // namespace private_funds
