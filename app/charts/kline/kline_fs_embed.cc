// The K-line chart's embedded time-sharing chart: made with the chart,
// joined to the paint manager at DoInit, placed by AdjustLayout, shown for
// the periods 100 and 101 only; the chart hands it its window messages,
// stock and connection there and switches its own period for it. Also the
// pop-ups' DPI and the chart's keyboard shortcuts.
#include <climits>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_his_tline_dlg.h"
#include "app/charts/kline/kline_interval_dlg.h"
#include "app/charts/timesharing/fs_interval_dlg.h"
#include "app/controls/live_time_bar.h"
#include "base/log.h"

namespace kline {

void CKLineChartPanelUI::Init() {
  CVerticalLayoutUI::Init();
  // The host's scale in percent as a 96-based DPI (96 without a scale).
  int dpi = 96;
  if (DuiLib::CPaintManagerUI* pm = GetManager(); pm != nullptr && pm->GetDPIObj() != nullptr)
    dpi = pm->GetDPIObj()->GetScale() * 96 / 100;
  SetPopupsDPI(dpi);
}

void CKLineChartPanelUI::CreateChart() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (pm != nullptr)
    m_hWnd = pm->GetPaintWindow();
  if (m_fsChart == nullptr) {
    // Input reaches it through this chart's MessageHandler: hit tests
    // pass over it to this chart.
    m_fsChart = new fsline::CFSLineChartPanelUI;
    m_fsChart->pOwnerKLine = this;
    m_fsChart->SetChartInfoListener(m_pPeriodListener);
    m_fsChart->SetFloat(true);
    m_fsChart->SetMouseEnabled(false);
    m_fsChart->SetVisible(IsTimeSharing(m_nPeriod));
    // With a manager its Init runs here ("CFSLineChartPanelUI::CreateIt").
    Add(m_fsChart);
  } else if (pm != nullptr && m_fsChart->GetManager() == nullptr) {
    pm->InitControls(m_fsChart, this);
  }
  InitFsChartPanes();
}

void CKLineChartPanelUI::SetChartInfoListener(IChartInfoChangedInterface* listener) {
  CBaseLine::SetChartInfoListener(listener);
  if (m_fsChart != nullptr)
    m_fsChart->SetChartInfoListener(listener);
}

void CKLineChartPanelUI::InitFsChartPanes() {
  if (m_fsChart == nullptr)
    return;
  m_fsChart->nPanelKind = 1;
  if (m_fsChart->nCompactMode != m_nChartMode)
    m_fsChart->SetCompactMode(m_nChartMode);
  // The full chart's time-sharing view: its call-auction strip and one
  // indicator pane under the volume.
  if (m_nChartMode == 0) {
    m_fsChart->bShowAuction = m_fsChart->bIsStock;
    if (m_fsChart->pRegionMgr && m_fsChart->pRegionMgr->region_count() == 0)
      m_fsChart->pRegionMgr->NewRegion();
  }
}

void CKLineChartPanelUI::PlaceFsChart(const RECT& rc) {
  if (m_fsChart == nullptr)
    return;
  RECT r = rc;
  if (r.bottom < r.top)
    r.bottom = r.top;
  m_fsChart->SetPos(r, true);
}

void CKLineChartPanelUI::UpdateFsChartVisibility() {
  if (m_fsChart == nullptr)
    return;
  const bool shown = IsTimeSharing(m_nPeriod);
  if (shown) {
    // One day for 100, several (five unless more are shown) for 101.
    if (m_nPeriod == kPeriodTLine)
      m_fsChart->nDayNum = 1;
    else if (m_fsChart->nDayNum == 1)
      m_fsChart->nDayNum = 5;
    m_fsChart->SwitchPeriod(m_nPeriod);
  }
  // Its own flag: IsVisible also says whether a parent is hidden, and a
  // chart set up inside a hidden page must still hide it.
  m_fsChart->SetVisible(shown);
}

void CKLineChartPanelUI::SetOwnerPeriod(int period) {
  SetPeriod(period);
}

bool CKLineChartPanelUI::FSKLineSwitch(int id, bool keyUp) {
  if (m_hWnd == nullptr || !IsVisible() || !CBaseLine::m_bVisible || !::IsWindowVisible(m_hWnd))
    return true;
  const bool focused = GetManager() != nullptr && GetManager()->GetFocus() == this;
  IKLineWatchlist& zxg = m_pWatchlist ? *m_pWatchlist : WatchlistCentre();
  switch (id) {
    case 7:
      if (keyUp)
        return true;
      if (m_fsChart != nullptr && m_fsChart->nTLineDate != INT_MAX) {
        fw::log::LogInfo(
            "CKLineChartPanelUI::FSKLineSwitch forbid,history tline, market:%d shareCode:%s",
            m_nMarket, m_strCodeA.c_str());
        return true;
      }
      if (!focused)
        return true;
      SetPeriod(IsTimeSharing(m_nPeriod) ? kPeriodDay : kPeriodTLine);
      return false;
    case 11:
      if (!keyUp || !focused || !m_bZxgShortcut)
        return true;
      if (zxg.IsInZxg(static_cast<int16_t>(m_nMarket), m_strCode, -1) != 0)
        return true;
      if (!zxg.AddToZxg(static_cast<int16_t>(m_nMarket), m_strCode, 0, 1))
        return true;
      NotifyZxgChanged();
      return false;
    case 12:
      if (!keyUp || !focused || !m_bZxgShortcut)
        return true;
      if (zxg.IsInZxg(static_cast<int16_t>(m_nMarket), m_strCode, -1) == 0)
        return true;
      if (!zxg.DelFromZxg(static_cast<int16_t>(m_nMarket), m_strCode, 0))
        return true;
      NotifyZxgChanged();
      return false;
    default:
      return true;
  }
}

void CKLineChartPanelUI::NotifyZxgChanged() {
  if (m_pPeriodListener != nullptr)
    m_pPeriodListener->OnZxgChanged();
}

void CKLineChartPanelUI::SetPopupsDPI(int dpi) {
  if (CLiveTimeBar* bar = fsline::CFSLineChartPanelUI::LiveTimeBar())
    bar->pm()->SetDPI(dpi);
  // The interval statistics dialogs (one of each kind serves the process).
  if (fsline::FSIntervalStatisticsDlg* d = fsline::FSIntervalStatisticsDlg::Current(); d != nullptr)
    d->GetPaintManager()->SetDPI(dpi);
  if (CIntervalStatisticsDlg* d = CIntervalStatisticsDlg::Current(); d != nullptr)
    d->GetPaintManager()->SetDPI(dpi);
  if (m_pHisTLineDlg != nullptr && m_pHisTLineDlg->GetHWND() != nullptr) {
    m_pHisTLineDlg->GetPaintManager()->SetDPI(dpi);
    if (::IsWindowVisible(m_pHisTLineDlg->GetHWND()) && m_hWnd != nullptr) {
      RECT host{}, dlg{};
      ::GetClientRect(m_hWnd, &host);
      ::GetWindowRect(m_pHisTLineDlg->GetHWND(), &dlg);
      const int w = dlg.right - dlg.left, h = dlg.bottom - dlg.top;
      ::SetWindowPos(m_pHisTLineDlg->GetHWND(), nullptr, (host.right - host.left - w) / 2,
                     (host.bottom - host.top - h) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

}  // namespace kline
