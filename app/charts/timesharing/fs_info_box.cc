/*
 * Passes the time-sharing chart's cursor rows and position to the information box of the chart's
 * host window. Show and SetRows create the box on demand through GetInstance, while IsShown and
 * Hide look at the current one and leave it alone when it belongs to another host.
 */
#include "app/charts/timesharing/fs_info_box.h"

#include "app/charts/base_line.h"

namespace fsline {

uint32_t ArgbOfGdi(COLORREF color) {
  // Zero means "no colour given", so pure black cannot be passed on. Otherwise red and blue swap
  // places: 0x000080ff becomes 0xffff8000.
  if (color == 0)
    return 0;
  return 0xff000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

HWND FxtInfoBoxSink::Host() const {
  return chart_ != nullptr ? chart_->GetHostWnd() : nullptr;
}

bool FxtInfoBoxSink::IsShown() {
  FxtInfoFrame* box = FxtInfoFrame::Current();
  return box != nullptr && box->parent() == Host() && box->IsShown();
}

void FxtInfoBoxSink::Show(int client_x, int client_y) {
  const HWND host = Host();
  FxtInfoFrame* box = host != nullptr ? FxtInfoFrame::GetInstance(host) : nullptr;
  if (box == nullptr)
    return;
  // 100 percent stands in while the chart has no paint manager.
  box->SetDpiScale(chart_->GetManager() != nullptr ? chart_->GetManager()->GetScale() : 100);
  POINT pt{client_x, client_y};
  ::ClientToScreen(host, &pt);
  box->Show();
  box->MoveTo(pt.x, pt.y);
}

void FxtInfoBoxSink::SetRows(const std::vector<CursorInfoRow>& rows, int style) {
  const HWND host = Host();
  FxtInfoFrame* box = host != nullptr ? FxtInfoFrame::GetInstance(host) : nullptr;
  if (box == nullptr)
    return;
  std::vector<FxtInfoItem> items;
  items.reserve(rows.size());
  for (const CursorInfoRow& r : rows)
    items.push_back({r.label, r.value, ArgbOfGdi(r.color)});
  box->SetItems(items, style);
}

void FxtInfoBoxSink::Hide() {
  FxtInfoFrame* box = FxtInfoFrame::Current();
  if (box == nullptr || box->parent() != Host())
    return;
  box->Hide();
  if (!g_bShowCross)
    box->ClearRememberedPosition();
}

}  // namespace fsline
