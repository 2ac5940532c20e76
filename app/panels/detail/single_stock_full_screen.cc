// The single-stock page's remembered state (the K-line's day count and
// period handed from page to page) and its full-screen switch, which hides
// the details column and the analysis area around the chart.
#include "app/charts/kline/kline_chart.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_stock_panel.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"

using single_detail::SingleStockServices;

// ---- Remembered state and full screen ----

bool SingleStockPanel::GetRememberStateInfo(SingleDetailRememberState* state) {
  // These two fields are filled on every call, while the day count and period are written only
  // when a chart exists and hands out its configuration. Otherwise the caller's values in them
  // stay as they were.
  state->stockType = m_nStockType;
  state->viewKind = view_kind_;
  if (kline_) {
    kline::KLineConfig config;
    if (kline_->GetConfig(&config)) {
      state->dayCount = config.nDayCount;
      state->period = config.nPeriod;
    }
  }
  return true;
}

// Pulls the state from the page being left. It is applied only for stock types 1 and 6 and only
// when this page has a chart; the log line is written in either case.
void SingleStockPanel::UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) {
  SingleDetailRememberState state;
  if (getter && getter->GetRememberStateInfo(&state) &&
      (state.stockType == 1 || state.stockType == 6) && kline_) {
    kline::KLineConfig config;
    // Starts from the chart's own configuration, so that SetConfig replaces just the day count and
    // the period.
    kline_->GetConfig(&config);
    config.nDayCount = state.dayCount;
    config.nPeriod = state.period;
    kline_->SetConfig(&config);
  }
  fw::log::LogInfo(
      L"[SingleStockPanel] UpdateRemeberState, k线相关记忆是：nTLineDayNum[%d], "
      L"emPeriod[%d]",
      state.dayCount, state.period);
}

void SingleStockPanel::TakeOverState(ISingleDetailPanelRememberStateInfoGetter* getter) {
  UpdateRemeberState(getter);
}

// A raised state flag, as HideSideAreas leaves it, keeps the switch from being flipped here.
void SingleStockPanel::SyncClearSwitch() {
  if (m_pHolder && !m_pHolder->GetStateFlag())
    ToggleClearSwitch();
}

// The tag of the switch control holds the state: 0 is the normal view, 1 is full screen. Each call
// flips it, and a layout without the switch changes nothing.
void SingleStockPanel::ToggleClearSwitch() {
  DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
  if (!sw) {
    fw::log::LogError(L"SingleStockPanel::ToggleClearSwitch|ss_clear_switch_ is null!");
    return;
  }
  DuiLib::CControlUI* details = Find(L"ss_details_layout");
  DuiLib::CControlUI* tabs = Find(L"analysis_tabitem_layout");
  DuiLib::CControlUI* analysis = Find(L"simple_analysis_tab");
  const bool on = sw->GetTag() != 0;
  if (on) {
    if (details)
      details->SetVisible(true);
    if (tabs)
      tabs->SetVisible(true);
    // The analysis area comes back only if it was hidden from here; one that was already closed
    // stays closed. The memory is then cleared for the next round.
    if (analysis && analysis_was_visible_ && !analysis->IsVisible())
      analysis->SetVisible(true);
    analysis_was_visible_ = false;
    sw->SetTag(0);
    sw->SetToolTip(
        SingleStockServices().Text(L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON").c_str());
    // Images 0 and 1 are the normal and hot faces of the normal view, 2 and 3 those of full
    // screen.
    sw->SetAttribute(L"normalimage", m_clearSwitchImages[0].c_str());
    sw->SetAttribute(L"hotimage", m_clearSwitchImages[1].c_str());
    if (m_pHolder)
      m_pHolder->SetFullScreen(false);
  } else {
    if (details)
      details->SetVisible(false);
    if (tabs)
      tabs->SetVisible(false);
    if (analysis && analysis->IsVisible()) {
      analysis_was_visible_ = true;
      analysis->SetVisible(false);
    }
    sw->SetTag(1);
    sw->SetToolTip(
        SingleStockServices().Text(L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_OFF").c_str());
    sw->SetAttribute(L"normalimage", m_clearSwitchImages[2].c_str());
    sw->SetAttribute(L"hotimage", m_clearSwitchImages[3].c_str());
    if (m_pHolder)
      m_pHolder->SetFullScreen(true);
  }
}

// Hides the areas together with the switch itself, but leaves the switch's tag alone and does not
// call SetFullScreen.
void SingleStockPanel::HideSideAreas() {
  DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
  if (!sw)
    return;
  for (const wchar_t* name : {L"ss_details_layout", L"analysis_tabitem_layout"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  }
  if (DuiLib::CControlUI* a = Find(L"simple_analysis_tab")) {
    // Only ever raises the memory: a second call finds the area hidden and must not forget that it
    // was open before.
    if (a->IsVisible())
      analysis_was_visible_ = true;
    a->SetVisible(false);
  }
  sw->SetVisible(false);
  if (m_pHolder)
    m_pHolder->SetStateFlag(true);
}
