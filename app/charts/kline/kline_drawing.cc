// The K-line chart's drawings: its draw manager maps the shapes' bar keys
// and prices through the chart (IRectMapData) onto the price pane, keeps
// one drawing file per security and period in the data folder's "Draw",
// and is driven by the main window's K-line drawing tool bar, which the
// chart attaches when it lays out, changes stock or period, or is shown.
// The time-sharing chart's bar is hidden whenever the K-line bar is used.
#include <algorithm>

#include "app/charts/drawing/draw_tool_bar.h"
#include "app/charts/kline/kline_chart.h"
#include "base/log.h"
#include "platform/winc/winc.h"

namespace kline {

namespace {

bool BarWindow(CDrawToolBar* bar) {
  return bar != nullptr && ::IsWindow(bar->GetHWND());
}

}  // namespace

void CKLineChartPanelUI::TakeDrawToolBars() {
  // The main window's bars, read again each time: they go before the pages
  // when the main window closes. A compact chart has no drawing tools.
  const bool full = m_nChartMode != 1 && m_pDrawMgr;
  m_pDrawToolBar = full ? CDrawToolBar::MainBar() : nullptr;
  m_pDrawToolBarFS = full ? CDrawToolBar::MainBarFS() : nullptr;
}

void CKLineChartPanelUI::BindDrawToolBars() {
  TakeDrawToolBars();
  if (m_pDrawToolBar == nullptr)
    return;
  if (m_pDrawToolBar->manager() == m_pDrawMgr.get())
    return;
  m_pDrawToolBar->AttachManager(m_pDrawMgr.get());
  if (BarWindow(m_pDrawToolBar)) {
    m_pDrawToolBar->UpdateColorWidthButtons();
    m_pDrawToolBar->EnableToolButtons();
  }
}

void CKLineChartPanelUI::SwitchDrawStock() {
  if (!m_pDrawMgr)
    return;
  // Time-sharing periods keep no K-line drawings.
  const bool none = m_nMarket == 0xFFFF || m_strCode.empty() || IsTimeSharing(m_nPeriod);
  const int market = none ? 0 : m_nMarket;
  const std::wstring code = none ? std::wstring() : m_strCode;
  // A layout of the same stock and period keeps the selection and a shape
  // being placed.
  if (market == m_pDrawMgr->market() && code == m_pDrawMgr->code() &&
      m_nPeriod == m_pDrawMgr->period())
    return;
  m_pDrawMgr->SetSelected(nullptr);
  m_pDrawMgr->SetStock(market, code, m_nPeriod);
}

void CKLineChartPanelUI::ShowDrawToolBar(bool show) {
  TakeDrawToolBars();
  if (m_pDrawToolBar == nullptr)
    return;
  const bool shown = show && m_nChartMode != 1 && !IsTimeSharing(m_nPeriod);
  const bool ours = m_pDrawToolBar->manager() == m_pDrawMgr.get();
  if (BarWindow(m_pDrawToolBar)) {
    if (!shown) {
      // Another chart may drive the bar now: only this chart's bar goes.
      if (ours && ::IsWindowVisible(m_pDrawToolBar->GetHWND()))
        ::ShowWindow(m_pDrawToolBar->GetHWND(), SW_HIDE);
    } else if (m_pDrawToolBar->opened()) {
      if (!ours)
        BindDrawToolBars();
      if (!::IsWindowVisible(m_pDrawToolBar->GetHWND()))
        ::ShowWindow(m_pDrawToolBar->GetHWND(), SW_SHOWNOACTIVATE);
      if (BarWindow(m_pDrawToolBarFS))
        ::ShowWindow(m_pDrawToolBarFS->GetHWND(), SW_HIDE);
    }
  }
  if (!(shown && m_nPeriod == kPeriodDay) && m_nSmHoverShown != -1) {
    m_nSmHoverShown = -1;
    UpdateSmHover(POINT{kNoneIndex, kNoneIndex});
  }
  fw::log::LogDebug("CKLineChartPanelUI::ShowDrawToolBar,%d opened:%d", shown ? 1 : 0,
                    m_pDrawToolBar->opened() ? 1 : 0);
}

void CKLineChartPanelUI::OpenDrawToolBar() {
  TakeDrawToolBars();
  if (!BarWindow(m_pDrawToolBar)) {
    fw::log::LogInfo("CKLineChartPanelUI::OpenDrawToolBar: the chart has no drawing tool bar");
    return;
  }
  m_pDrawToolBar->AttachManager(m_pDrawMgr.get());
  m_pDrawToolBar->UpdateColorWidthButtons();
  m_pDrawToolBar->EnableToolButtons();
  ::ShowWindow(m_pDrawToolBar->GetHWND(), SW_SHOWNOACTIVATE);
  m_pDrawToolBar->set_opened(true);
  if (BarWindow(m_pDrawToolBarFS))
    ::ShowWindow(m_pDrawToolBarFS->GetHWND(), SW_HIDE);
  RECT r{0, 0, 0, 0};
  ::GetWindowRect(m_pDrawToolBar->GetHWND(), &r);
  fw::log::LogInfo("CKLineChartPanelUI::OpenDrawToolBar,screen rect[%d,%d,%d,%d]",
                   static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                   static_cast<int>(r.bottom));
}

bool CKLineChartPanelUI::DrawToolsBusy() const {
  return m_nChartMode != 1 && m_pDrawMgr && m_pDrawMgr->drag_state() != CDrawManager::kStateIdle;
}

void CKLineChartPanelUI::ReleaseDrawToolBars() {
  TakeDrawToolBars();
  if (m_pDrawToolBar != nullptr && m_pDrawMgr && m_pDrawToolBar->manager() == m_pDrawMgr.get()) {
    if (BarWindow(m_pDrawToolBar))
      ::ShowWindow(m_pDrawToolBar->GetHWND(), SW_HIDE);
    m_pDrawToolBar->AttachManager(nullptr);
  }
  m_pDrawToolBar = m_pDrawToolBarFS = nullptr;
}

void CKLineChartPanelUI::OnDrawToolBarClosed(int) {
  // The user closed the bar: the chart no longer shows it by itself.
  TakeDrawToolBars();
  if (m_pDrawToolBar != nullptr)
    m_pDrawToolBar->set_opened(false);
}

}  // namespace kline
