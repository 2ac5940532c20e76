#include "app/panels/detail/detail_fs_chart.h"

#include <climits>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/controls/option_controls.h"
#include "base/log.h"

namespace single_detail {

DetailFsChart* DetailFsChart::CreateIn(DuiLib::CContainerUI* box, int panel_kind) {
  if (!box)
    return nullptr;
  auto* chart = new DetailFsChart;
  chart->SetName(kName);
  DuiLib::CControlUI* strip = nullptr;
  int strip_at = -1;
  for (int i = 0; i < box->GetCount() && !strip; ++i) {
    if (box->GetItemAt(i)->GetName() == L"fs_zb_strip") {
      strip = box->GetItemAt(i);
      strip_at = i;
    }
  }
  if (!(strip_at >= 0 ? box->AddAt(chart, strip_at) : box->Add(chart))) {
    delete chart;
    return nullptr;
  }
  chart->StartInput();
  chart->SetPaintLog(true);
  // The full chart (header, auction strip, indicator panes) with a MACD
  // pane under the volume.
  chart->nPanelKind = panel_kind;
  chart->SetCompactMode(0);
  if (chart->pRegionMgr) {
    chart->pRegionMgr->NewRegion();
    int pane = -1;
    if (chart->pRegionMgr->SetZB(L"MACD", &pane) < 0) {
      fw::log::LogError(L"[DetailFsChart] the indicator MACD is not available.");
      chart->pRegionMgr->DeleteRegion(chart->pRegionMgr->region_count() - 1);
    }
  }
  if (strip) {
    // The options show what the chart shows: its panes' indicators and the
    // volume pane.
    chart->BindZBOptions(strip);
    chart->RefreshZBOptions();
    DuiLib::CPaintManagerUI* pm = chart->GetManager();
    if (auto* volume =
            pm ? dynamic_cast<DuiLib::COptionUI*>(pm->FindSubControlByName(strip, L"成交量"))
               : nullptr)
      volume->Selected(chart->bShowVolume, false);
  }
  return chart;
}

DetailFsChart::DetailFsChart() {
  SetCursorInfoSink(&info_box_);
  SetIntervalSink(&interval_box_);
}

DetailFsChart::~DetailFsChart() {
  if (filtering_ && filter_manager_)
    filter_manager_->RemoveMessageFilter(this);
  // The box goes before the sink does; the chart's own end finds none.
  info_box_.Hide();
  SetCursorInfoSink(nullptr);
  SetIntervalSink(nullptr);  // interval_box_ then lets go of the dialog
}

void DetailFsChart::StartInput() {
  if (filtering_ || !GetManager())
    return;
  filter_manager_ = GetManager();
  filtering_ = filter_manager_->AddMessageFilter(this);
}

void DetailFsChart::Bind(int16_t market, const std::wstring& code) {
  SetStock(market, code, INT_MAX, false);
  // A shown chart asks at once (when the quote connection is up; otherwise
  // a reconnect asks); a hidden one when it shows.
  if (CBaseLine::m_bVisible)
    ReConnect();
}

void DetailFsChart::ShowView(int view) {
  if (view == view_ || (view != 0 && view != 1))
    return;
  view_ = view;
  if (view == 0)
    SetDayNum(1, true);
  else if (nDayNum == 1)
    SetDayNum(5, true);
}

void DetailFsChart::OnReconnected() {
  if (!CBaseLine::m_bVisible || nMarket < 0 || strCode.empty())
    return;
  fw::log::LogInfo(L"[DetailFsChart] reconnected: market[%d] code[%ls] asked again.",
                   static_cast<int>(nMarket), strCode.c_str());
  ReConnect();
}

LRESULT DetailFsChart::MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = false;
  if (!IsVisible() || !CBaseLine::m_bVisible) {
    inside_ = pressed_ = false;
    return 0;
  }
  switch (msg) {
    case WM_KEYDOWN:
      CFSLineChartPanelUI::MessageHandler(msg, wparam, lparam);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      break;
    case WM_MOUSELEAVE:
      // The pointer left the window (for another window, the chart's menu
      // among them): the chart gets the leave at the pointer's place. Over
      // the chart's price area it keeps its cursor, and the next move
      // outside the chart sends the leave again.
      if (inside_ && !pressed_) {
        POINT at{};
        ::GetCursorPos(&at);
        ::ScreenToClient(GetManager()->GetPaintWindow(), &at);
        CFSLineChartPanelUI::MessageHandler(WM_MOUSELEAVE, 0, MAKELPARAM(at.x, at.y));
        inside_ = ptMouse.x != INT_MAX;
      }
      return 0;
    default:
      return 0;
  }
  const POINT pt{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
  const RECT& pos = GetPos();
  const bool over = pt.x >= pos.left && pt.x < pos.right && pt.y >= pos.top && pt.y < pos.bottom;
  if (!over && !pressed_) {
    if (inside_) {
      inside_ = false;
      CFSLineChartPanelUI::MessageHandler(WM_MOUSELEAVE, 0, lparam);
    }
    return 0;
  }
  inside_ = over;
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
    pressed_ = true;
  else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP)
    pressed_ = false;
  CFSLineChartPanelUI::MessageHandler(msg, wparam, lparam);
  return 0;
}

}  // namespace single_detail
