// The single-stock page's notifications (its message map, its own notify
// event) routed to the page and its parts, its remembered state and its
// full-screen switch, and the parts' owner interfaces.
#include "app/panels/detail/single_stock_panel.h"

#include "app/charts/kline/kline_chart.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/detail_services.h"
#include "base/log.h"
#include "platform/duikit/duilib.h"

namespace {

namespace structs = data_center::structs;
using single_detail::SingleStockServices;

}  // namespace

DUI_BEGIN_MESSAGE_MAP(SingleStockPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", SingleStockPanel::OnNotifySelectChanged)
DUI_ON_MSGTYPE(L"click", SingleStockPanel::OnNotifyClick)
DUI_ON_MSGTYPE(L"dbclick", SingleStockPanel::OnTickListDbClick)
DUI_ON_MSGTYPE(L"itemselect", SingleStockPanel::OnNotifyItemSelect)
DUI_ON_MSGTYPE(L"scroll", SingleStockPanel::OnNotifyScroll)
DUI_ON_MSGTYPE(L"itemactivate", SingleStockPanel::OnNotifyItemActivate)
DUI_ON_MSGTYPE(L"data_time_ex_notify_set_time", SingleStockPanel::OnNewsDateChanged)
DUI_ON_MSGTYPE(L"block_changed", SingleStockPanel::OnBlockChanged)
DUI_END_MESSAGE_MAP()

// ---- Remembered state and full screen ----

bool SingleStockPanel::GetRememberStateInfo(SingleDetailRememberState* state) {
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

void SingleStockPanel::UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) {
  SingleDetailRememberState state;
  if (getter && getter->GetRememberStateInfo(&state) &&
      (state.stockType == 1 || state.stockType == 6) && kline_) {
    kline::KLineConfig config;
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

void SingleStockPanel::SyncClearSwitch() {
  if (m_pHolder && !m_pHolder->GetStateFlag())
    ToggleClearSwitch();
}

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
    if (analysis && analysis_was_visible_ && !analysis->IsVisible())
      analysis->SetVisible(true);
    analysis_was_visible_ = false;
    sw->SetTag(0);
    sw->SetToolTip(
        SingleStockServices().Text(L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON").c_str());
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

void SingleStockPanel::HideSideAreas() {
  DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
  if (!sw)
    return;
  for (const wchar_t* name : {L"ss_details_layout", L"analysis_tabitem_layout"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  }
  if (DuiLib::CControlUI* a = Find(L"simple_analysis_tab")) {
    if (a->IsVisible())
      analysis_was_visible_ = true;
    a->SetVisible(false);
  }
  sw->SetVisible(false);
  if (m_pHolder)
    m_pHolder->SetStateFlag(true);
}

// ---- Notifications ----

void SingleStockPanel::OnNotifySelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  auto* o = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  const std::wstring name = msg.pSender->GetName().GetData();
  if (o && name == L"trans_restore_opt") {
    trades_->ShowOrderNumbers(o->IsSelected());
    return;
  }
  if (o && !o->IsSelected())
    return;
  if (valuation_->OnOption(name))
    return;
  // The news page's date range shows only with the news tab.
  if (analysis_->OnTabSelected(name))
    return;
  OnOptionSelected(name);
}

void SingleStockPanel::OnNotifyClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"level2_addSelfBtn") {
    AddSelfStock();
  } else if (name == L"level2_delSelfBtn") {
    SingleStockServices().DelFromZxg(static_cast<int16_t>(m_nSetCode), m_strCode);
    OnZxgChanged();
  } else if (name == L"ss_clear_switch") {
    ToggleClearSwitch();
  } else if (name == L"level2_foldBtn") {
    book_->FoldSingleInfo(false);
  } else if (name == L"level2_spreadBtn") {
    book_->FoldSingleInfo(true);
  } else if (name == L"pageup_btn" || name == L"pagedown_btn") {
    trades_->PageTradeTickColumn(name == L"pagedown_btn");
  } else {
    OnAnalysisClick(name);
  }
}

void SingleStockPanel::OnNotifyItemSelect(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender == quotes_->tick_list())
    trades_->OnTickListEvent();
  else if (msg.pSender && msg.pSender == Find(L"com_holder_date"))
    lists_->OnHolderDateSelected(msg);
}

void SingleStockPanel::OnNotifyItemActivate(DuiLib::TNotifyUI& msg) {
  // A double click or Enter on a transaction opens the trade details.
  DuiLib::CListUI* trans = trades_->TransList();
  for (DuiLib::CControlUI* c = msg.pSender; c && trans; c = c->GetParent()) {
    if (c == trans) {
      SelectTradeDetailsOption();
      return;
    }
  }
}

void SingleStockPanel::OnTickListDbClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName() != L"level2_tickList")
    return;
  if (owner_window_ && Find(L"tradedetails"))
    SelectTradeDetailsOption();
}

bool SingleStockPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return false;
  if (msg->sType == L"visibleseted" && msg->pSender == this) {
    OnPanelVisibleChanged(msg->wParam != 0);
  } else if (msg->sType == L"visibleseted" &&
             msg->pSender->GetName() == L"analysis_tabitem_layout") {
    analysis_->OnSimpleAnalysisLayoutVisibleChanged(msg->wParam != 0);
  } else if (msg->sType == L"setklinefocus") {
    // The chart of the view shown takes the keys.
    DuiLib::CControlUI* chart = nullptr;
    if (kline_ && kline_->IsVisible())
      chart = kline_;
    else if (fs_chart_ && fs_chart_->IsVisible())
      chart = fs_chart_;
    if (chart && paint_manager() && paint_manager()->GetPaintWindow())
      paint_manager()->SetFocus(chart, false);
  } else if (msg->sType == L"applyallscreen") {
    DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
    if (sw && (sw->GetTag() != 0) != GetHolderFullScreen())
      ToggleClearSwitch();
  }
  return true;
}

// ---- The parts' owner interfaces and the controller's answers they take ----

void SingleStockPanel::OnOrderQueue(const structs::RegOrderQueue_ans& queues) {
  book_->OnOrderQueue(queues);
}

void SingleStockPanel::OnTransData(const structs::RegTransData_ans& trans) {
  trades_->OnTransData(trans);
}

const std::vector<structs::TickRecord>& SingleStockPanel::StoredTicks() const {
  return quotes_->ticks();
}

void SingleStockPanel::RequestBlockTrades() {
  lists_->SetBlockTradeModelStock(static_cast<int16_t>(m_nSetCode), m_strCode);
  lists_->RequestBlockTradeList(m_strCode);
}

void SingleStockPanel::RequestValuation() {
  valuation_->RequestChannel();
  valuation_->RequestPeBand();
}

bool SingleStockPanel::RequestTransactions() {
  return controller_->RegisterTransData();
}
