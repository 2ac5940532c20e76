// The K-line chart's embedded time-sharing chart: made with the chart,
// joined to the paint manager at DoInit, placed by AdjustLayout, shown for
// the periods 100 and 101 only; the chart hands it its window messages,
// stock and connection there and switches its own period for it. Also the
// pop-ups' DPI and the chart's keyboard shortcuts.
#include <climits>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_fs_embed.h"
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
  m_fsEmbed.Create(this, this, m_pPeriodListener, m_nPeriod, pm);
  m_fsEmbed.InitPanes(m_nChartMode);
}

void CKLineChartPanelUI::SetChartInfoListener(IChartInfoChangedInterface* listener) {
  CBaseLine::SetChartInfoListener(listener);
  m_fsEmbed.SetListener(listener);
}

void KLineFsEmbed::Create(DuiLib::CContainerUI* parent,
                          fsline::IFsOwnerKLine* owner,
                          IChartInfoChangedInterface* listener,
                          int period,
                          DuiLib::CPaintManagerUI* pm) {
  if (chart_ == nullptr) {
    // Input reaches it through the owner's MessageHandler: hit tests
    // pass over it to the owner.
    chart_ = new fsline::CFSLineChartPanelUI;
    chart_->pOwnerKLine = owner;
    chart_->SetChartInfoListener(listener);
    chart_->SetFloat(true);
    chart_->SetMouseEnabled(false);
    chart_->SetVisible(IsTimeSharing(period));
    // With a manager its Init runs here ("CFSLineChartPanelUI::CreateIt").
    parent->Add(chart_);
  } else if (pm != nullptr && chart_->GetManager() == nullptr) {
    pm->InitControls(chart_, parent);
  }
}

void KLineFsEmbed::SetListener(IChartInfoChangedInterface* listener) {
  if (chart_ != nullptr)
    chart_->SetChartInfoListener(listener);
}

void KLineFsEmbed::ForgetOwner() {
  if (chart_ != nullptr)
    chart_->pOwnerKLine = nullptr;
}

void KLineFsEmbed::InitPanes(int chart_mode) {
  if (chart_ == nullptr)
    return;
  chart_->nPanelKind = 1;
  if (chart_->nCompactMode != chart_mode)
    chart_->SetCompactMode(chart_mode);
  // The full chart's time-sharing view: its call-auction strip and one
  // indicator pane under the volume.
  if (chart_mode == 0) {
    chart_->bShowAuction = chart_->bIsStock;
    if (chart_->pRegionMgr && chart_->pRegionMgr->region_count() == 0)
      chart_->pRegionMgr->NewRegion();
  }
}

void KLineFsEmbed::Place(const RECT& rc) {
  if (chart_ == nullptr)
    return;
  RECT r = rc;
  if (r.bottom < r.top)
    r.bottom = r.top;
  chart_->SetPos(r, true);
}

void KLineFsEmbed::UpdateVisibility(int period) {
  if (chart_ == nullptr)
    return;
  const bool shown = IsTimeSharing(period);
  if (shown) {
    // One day for 100, several (five unless more are shown) for 101.
    if (period == kPeriodTLine)
      chart_->nDayNum = 1;
    else if (chart_->nDayNum == 1)
      chart_->nDayNum = 5;
    chart_->SwitchPeriod(period);
  }
  // Its own flag: IsVisible also says whether a parent is hidden, and a
  // chart set up inside a hidden page must still hide it.
  chart_->SetVisible(shown);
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
      if (m_fsEmbed.Chart() != nullptr && m_fsEmbed.Chart()->nTLineDate != INT_MAX) {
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
