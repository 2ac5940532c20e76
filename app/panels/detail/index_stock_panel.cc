// IndexStockPanel: construction, the layout, binding, visibility and the
// main window's state, the page's own notifications, the shortcut keys, the
// full-screen switch and the watchlist buttons.
#include "app/panels/detail/index_stock_panel.h"

#include <climits>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/button_variants_ui.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/indicator_names.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace {

using single_detail::SingleStockServices;

constexpr int kShortcutF8 = 9;
constexpr int kShortcutInsert = 11;
constexpr int kShortcutDelete = 12;
// The constructor registers and the destructor unregisters from this one array, so the two cannot
// drift apart. An id added here also needs its case in OnShortCut.
constexpr int kPanelShortcuts[] = {kShortcutF8, kShortcutInsert, kShortcutDelete};
}  // namespace

DUI_BEGIN_MESSAGE_MAP(IndexStockPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"click", IndexStockPanel::OnClick)
DUI_ON_MSGTYPE(L"selectchanged", IndexStockPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"itemactivate", IndexStockPanel::OnItemActive)
DUI_ON_MSGTYPE(L"headerclick", IndexStockPanel::OnHeaderClickNotify)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_cost_fund", IndexStockPanel::OnCostFundTabClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_news", IndexStockPanel::OnNewsTabClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_index_stock", IndexStockPanel::OnIndexStockTabClick)
DUI_ON_CLICK_CTRNAME(L"simple_analysis_tab_index_valuation_space",
                     IndexStockPanel::OnValuationTabClick)
DUI_ON_CLICK_CTRNAME(L"ss_clear_switch", IndexStockPanel::OnClearSwitchClick)
DUI_END_MESSAGE_MAP()

IndexStockPanel::IndexStockPanel(DuiLib::CPaintManagerUI* pm)
    : SingleDetailPanelBase(pm),
      controller_(std::make_unique<index_detail::CIndexStockController>()),
      header_(std::make_unique<index_detail::IndexStockHeader>(
          static_cast<index_detail::IIndexStockHeaderOwner*>(this))),
      main_list_(std::make_unique<index_detail::MainIndexList>(
          static_cast<index_detail::IMainIndexListOwner*>(this))) {
  // The paint manager may be null or have no window yet; CreateContent then tries again.
  owner_window_ = pm ? pm->GetPaintWindow() : nullptr;
  for (int id : kPanelShortcuts)
    SingleStockServices().RegisterShortcutHandler(id, this, owner_window_);
  GetZxgStockAddedSignal().connect(this, &IndexStockPanel::OnZxgStockAdded);
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetZbDataGztd.connect(this, &IndexStockPanel::OnGetZbDataGztdRsp);
  wapi.sigGetDataGzfw.connect(this, &IndexStockPanel::OnGetDataGzfwRsp);
}

// Cuts whatever could still call into the page or its controller: first the browser's callbacks,
// which refer to the controller, then the quote requests, the shortcuts and the signals. It must
// happen in this body, because controller_ is destroyed right after it.
IndexStockPanel::~IndexStockPanel() {
  if (auto* web = dynamic_cast<CCefWebUI*>(Find(L"dapan_news"))) {
    web->RemoveJsCallbackHandler(controller_.get());
    web->SetFrameHandler(nullptr);
    web->SetLoadStartCallback(nullptr, nullptr);
    web->SetLoadEndCallback(nullptr, nullptr);
    web->SetLoadErrorCallback(nullptr, nullptr);
  }
  controller_->StopHQRequest();
  for (int id : kPanelShortcuts)
    SingleStockServices().UnRegisterShortcutHandler(id, this);
  // Reads the panes from kline_, so it has to run while the chart still exists.
  SaveZBNames();
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetZbDataGztd.disconnect(this);
  wapi.sigGetDataGzfw.disconnect(this);
  OnNotify -= DuiLib::MakeDelegate(this, &IndexStockPanel::OnPanelNotify);
  controller_->SetHandle(nullptr);
  controller_->SetGrid(nullptr);
  disconnect_all();
}

void IndexStockPanel::SaveZBNames() {
  detail_views::SaveIndicatorNames(kline_, &UserItem::indexzbname, &UserItem::indexfszbname);
}

// With several base classes the address of IIndexStockHandle can differ from that of the page. The
// result is an untyped pointer, so the cast is made here, and the caller must cast back to exactly
// the type it named.
LPVOID IndexStockPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"IIndexStockHandle"))
    return static_cast<index_detail::IIndexStockHandle*>(this);
  if (DuiLib::EqualNoCase(name, L"IndexStockPanel"))
    return this;
  return SingleDetailPanelBase::GetInterface(name);
}

// Makes the control classes that the page's layout uses beyond the stock ones; null means the
// class name is not one of these.
DuiLib::CControlUI* IndexStockPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  if (DuiLib::EqualNoCase(pstrClass, L"CommonGrid"))
    return new CCommonGridUI;
  if (DuiLib::EqualNoCase(pstrClass, L"LineChartValSEx"))
    return new CLineChartValSExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"ButtonTipEx"))
    return new DuiLib::CButtonTipExUI;
  return nullptr;
}

// Only a layout that does not build makes this fail; a missing analysis area or full-screen switch
// is logged and the page goes on without it. InitKLine sets kline_ and fs_chart_, which the
// binding and visibility code tests for null before use.
bool IndexStockPanel::CreateContent(DuiLib::CContainerUI* container) {
  if (!CreateFromXml(container, kLayout, duilib_base::NotifyPumpAbove(container))) {
    fw::log::LogError(L"[IndexStockPanel] 创建“指数”窗格失败！！！");
    return false;
  }
  RegisterBaseShortcut();
  if (!owner_window_ && paint_manager())
    owner_window_ = paint_manager()->GetPaintWindow();
  InitControls();
  InitKLine();
  main_list_->Init();
  if (!InitSimpleAnalysis())
    fw::log::LogError(L"[IndexStockPanel] InitSimpleAnalysis 初始化指数分析面板失败！！！");
  // The delegate is added before the first PostSelf, since "setklinefocus" is handled in
  // OnPanelNotify.
  OnNotify += DuiLib::MakeDelegate(this, &IndexStockPanel::OnPanelNotify);
  PostSelf(L"setklinefocus");
  MainFrameStateSignal().connect(this, &IndexStockPanel::OnMainWndStateChanged);
  if (!InitAllScreen())
    fw::log::LogError(L"[IndexStockPanel] InitAllScreen 初始化 个股全屏看盘 失败！！！");
  InitValuation();
  UpdateMoneyFlowView();
  return true;
}

void IndexStockPanel::InitKLine() {
  DuiLib::CControlUI* c = Find(L"kline");
  kline_ =
      c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI")) : nullptr;
  // Without a K-line chart the time-sharing chart is not created either, so both pointers stay
  // null.
  if (!kline_)
    return;
  kline_->SetCompact(false);
  kline_->SetPaintLog(true);
  // The time-sharing views show in the page's own time-sharing chart.
  fs_chart_ = single_detail::DetailFsChart::CreateIn(
      static_cast<DuiLib::CContainerUI*>(Find(L"idx_fs_box")), 3);
  kline_->InitZBRegions();
  kline_->SetPeriod(100);
  // The chart is handed a pointer to the page's own member, so chip_view_ must stay in place for
  // as long as the chart uses it.
  kline_->Chips().m_pChipView = &chip_view_;
}

// ---- Binding ----

bool IndexStockPanel::BindDetail(int setcode, const std::wstring& code, int enter_id) {
  return Bind(setcode, code, enter_id);
}

void IndexStockPanel::UnbindDetail() {
  Unbind();
}

// Tells the controller which index is bound but loads no content. That is left to OnBoundNormally,
// or to OnSwitchFinished after a run of quick steps.
bool IndexStockPanel::Bind(int market, const std::wstring& code, int enter_id) {
  if (!SingleDetailPanelBase::BindDetail(market, code, enter_id)) {
    // The index already bound: its requests keep running.
    SelectViewOption(view_index_);
    SetPeriodByIndex(view_index_);
    return false;
  }
  controller_->SetHandle(this);
  controller_->SetStock(static_cast<int16_t>(m_nSetCode), m_strCode, m_strName);
  return true;
}

void IndexStockPanel::Unbind() {
  // Makes a second call harmless and keeps the base's unbinding to once per binding.
  if (!m_bBound)
    return;
  SwitchHQ(false);
  detail_views::ResetMoneyFlow(mflow_);
  UpdateMoneyFlowView();
  // Without this, a later OnSwitchFinished could load content for a binding that has ended.
  content_kept_ = false;
  SingleDetailPanelBase::UnbindDetail();
}

// Shows just the new name and marks the old content as kept. Called for five indices in a row, it
// writes five names, and OnSwitchFinished then loads the charts and requests of the last one only.
void IndexStockPanel::OnBoundWhileSwitching() {
  content_kept_ = true;
  SetStockName(m_strName);
}

void IndexStockPanel::OnSwitchFinished() {
  if (m_bBound && content_kept_)
    OnBoundNormally();
}

void IndexStockPanel::OnBoundNormally() {
  // Cleared before loading, so that an OnSwitchFinished that follows does not load the same index
  // twice.
  content_kept_ = false;
  ResetStockContent();
  SelectViewOption(view_index_);
  SetPeriodByIndex(view_index_);
}

void IndexStockPanel::BindCharts() {
  const int16_t market = static_cast<int16_t>(m_nSetCode);
  // Worked out afresh at each binding, so the flag drops as soon as the code tables know the
  // index.
  charts_refused_ = !quote_access::QuoteAccess().IsCodeExist(market, sysapi::WideToGbk(m_strCode));
  if (kline_) {
    // The visible flag is raised before the chart gets its index, and only when the page and all
    // its parents are visible; a hidden page gets it through OnPanelVisibleChanged.
    if (IsPanelVisible())
      kline_->CBaseLine::m_bVisible = true;
    kline_->SetStock(market, m_strCode, true, INT_MAX, 0);
  }
  if (fs_chart_) {
    if (IsPanelVisible())
      fs_chart_->CBaseLine::m_bVisible = true;
    fs_chart_->Bind(market, m_strCode);
  }
}

void IndexStockPanel::OnCodesRenewed() {
  // Acts only after a refusal that the new tables resolve. BindCharts then clears charts_refused_,
  // so further renewals do not reload charts that already work.
  if (!charts_refused_ || !quote_access::QuoteAccess().IsCodeExist(static_cast<int16_t>(m_nSetCode),
                                                                   sysapi::WideToGbk(m_strCode)))
    return;
  fw::log::LogInfo(L"[IndexStockPanel] code tables renewed, charts bound to market[%d] code[%ls].",
                   m_nSetCode, m_strCode.c_str());
  BindCharts();
  ShowChartOfView();
}

// Loads everything for the bound index. The controller must have the index before SwitchHQ(true),
// which starts the requests, and m_bBound must already be set, or SwitchHQ does nothing.
void IndexStockPanel::ResetStockContent() {
  const int16_t market = static_cast<int16_t>(m_nSetCode);
  BindCharts();
  ShowChartOfView();
  controller_->SetHandle(this);
  controller_->SetStock(market, m_strCode, m_strName);
  SwitchHQ(true);
  SetStockName(m_strName);
  // Fills the clock and date at once from the trade minute already at hand, without waiting for
  // the controller's next answer.
  data_center::TradeMinute previous, current;
  quote_access::QuoteAccess().GetCPTMin(market, &previous, &current);
  index_detail::structs::RegCPTMin_ans time;
  time.dwTradeDate = current.dwTradeDate;
  time.dwTradeTime = current.dwTradeTime;
  SetTradeTime(time);
  RefreshZxgButtons();
  // The main list marks the index shown.
  if (auto* list = static_cast<DuiLib::CListUI*>(Find(L"main_index_list"))) {
    // Code and market must both match, since a code alone is not unique: 000001 exists in Shanghai
    // and in Shenzhen. When the index is not among the rows, -1 clears the old mark.
    int shown = -1;
    for (int i = 0; i < list->GetCount(); ++i) {
      if (m_strCode == list->GetItemAt(i)->GetUserData().GetData() &&
          list->GetItemAt(i)->GetTag() == m_nSetCode)
        shown = i;
    }
    if (shown >= 0)
      list->SelectItem(shown, false, false);
    else
      list->SelectItem(-1, false, false);
  }
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  // The news is loaded here only while its page (1) is selected and the area is open.
  if (tab && tab->GetCurSel() == 1 && tab->IsOwnVisible()) {
    std::wstring url;
    auto* web = dynamic_cast<CCefWebUI*>(Find(L"dapan_news"));
    if (web && BuildNewsUrl(&url))
      web->LoadUrl(url);
  }
  RequestGztd();
  RequestGzfw();
}

// Without a chart or its configuration the day count and period are left untouched, so the
// caller's defaults survive even though the result is true.
bool IndexStockPanel::GetRememberStateInfo(SingleDetailRememberState* state) {
  state->stockType = m_nStockType;
  state->viewKind = view_index_;
  if (kline_) {
    kline::KLineConfig config;
    if (kline_->GetConfig(&config)) {
      state->dayCount = config.nDayCount;
      state->period = config.nPeriod;
    }
  }
  return true;
}

void IndexStockPanel::UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) {
  SingleDetailRememberState state;
  // Defaults for whatever the getter leaves unset; see GetRememberStateInfo, which may skip the
  // day count and the period.
  state.dayCount = 1;
  state.value2 = 1;
  state.period = 100;
  state.flag = 1;
  if (!getter || !getter->GetRememberStateInfo(&state) || !kline_)
    return;
  const int t = state.stockType;
  if (!stockcategory::IsSingleStockType(t))
    return;
  kline::KLineConfig config;
  // The current configuration is read first so that only the day count and the period change when
  // it is written back.
  kline_->GetConfig(&config);
  config.nDayCount = state.dayCount;
  config.nPeriod = state.period;
  kline_->SetConfig(&config);
}

void IndexStockPanel::OnZbSbqlzfClick() {
  if (auto* day = static_cast<DuiLib::COptionUI*>(Find(L"klineday")))
    day->Selected(true, true);
  if (!kline_)
    return;
  // Goes from the last pane down, because deleting a pane shifts those behind it: three panes go
  // as 2, 1, 0. Without a pane manager the start is -1 and the loop does not run.
  for (int i = kline_->ZBPanes() ? kline_->ZBPanes()->region_count() - 1 : -1; i >= 0; --i)
    kline_->DeleteZBPane(i);
  kline_->SetZBByName(0, L"趋势长盈12");
  for (const wchar_t* name : {L"冰火量能", L"多空决策", L"四维共振"}) {
    // Toggling an indicator that is already shown would take it away, hence the test.
    if (kline_->FindShownZB(name) < 0)
      kline_->ToggleZB(name);
  }
}

void IndexStockPanel::OnLiveTimeChanged(int time) {
  if (kline_)
    kline_->OnLiveTimeChanged(time);
}

void IndexStockPanel::SetUpdateSignals(const std::vector<std::wstring>& signals) {
  if (kline_)
    kline_->SetUpdateSignals(signals);
}

// ---- Quotes on and off ----

void IndexStockPanel::SwitchHQ(bool on) {
  // Turning on needs a bound index and sets the handle again first, so that answers have somewhere
  // to go. Turning off has no such condition.
  if (on) {
    if (!m_bBound)
      return;
    controller_->SetHandle(this);
    controller_->DoHQRequest();
    return;
  }
  controller_->StopHQRequest();
}

// The page's own flag is not enough: a visible page inside a hidden parent is not on screen, so
// each ancestor is asked.
bool IndexStockPanel::IsPanelVisible() {
  for (const CControlUI* c = this; c; c = c->GetParent()) {
    if (!c->IsVisible())
      return false;
  }
  return true;
}

void IndexStockPanel::OnPanelVisibleChanged(bool visible) {
  if (kline_) {
    kline_->OnVisible(visible);
    kline_->SetActive(visible);
    kline_->HideInfoBox();
  }
  if (fs_chart_)
    fs_chart_->OnVisible(visible);
  SwitchHQ(visible);
  FollowGridVisibility();
  fw::log::LogInfo(L"[IndexStockPanel] 窗格显示状态改变[%d] code[%s]", visible ? 1 : 0,
                   m_strCode.c_str());
  if (!visible)
    return;
  // The holder's full-screen state may have changed while this page was hidden; the message brings
  // the switch into line with it.
  PostSelf(L"zs_applyallscreen");
  PostSelf(L"setklinefocus");
  // OnZxgStockAdded ignores additions while the page is hidden, so the buttons catch up here.
  RefreshZxgButtons();
}

void IndexStockPanel::OnMainWndStateChanged(int state, HWND window) {
  // States 4 and 5 change nothing. Messages of other windows are ignored, and so are those that
  // reach a hidden page, whose quotes are off until OnPanelVisibleChanged turns them on.
  if (!owner_window_ || window != owner_window_ || !IsPanelVisible() || state == 4 || state == 5)
    return;
  // States 0 and 3 stop the quotes; the remaining ones start them again.
  const bool on = state != 0 && state != 3;
  SwitchHQ(on);
  if (kline_) {
    kline_->OnVisible(on);
    kline_->HideInfoBox();
  }
  if (fs_chart_)
    fs_chart_->OnVisible(on);
}

// DuiLib's event source stops at a delegate that returns false, so true is returned for messages
// this page does not know as well, letting later delegates run.
bool IndexStockPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return false;
  // The sender is checked so that only the page's own visibility counts.
  if (msg->sType == L"visibleseted" && msg->pSender == this) {
    OnPanelVisibleChanged(msg->wParam != 0);
  } else if (msg->sType == L"setklinefocus") {
    if (kline_ && kline_->IsVisible() && paint_manager() && paint_manager()->GetPaintWindow())
      paint_manager()->SetFocus(kline_, false);
  } else if (msg->sType == L"zs_applyallscreen") {
    DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
    // The switch's tag is non-zero in full screen, so it toggles only on a mismatch: tag 0 with a
    // full-screen holder toggles, tag 1 does not. Posting the message twice is therefore harmless.
    if (sw && (sw->GetTag() != 0) != GetHolderFullScreen())
      ToggleClearSwitch();
  } else if (msg->sType == L"errorforioptionzxgindexstock") {
    ShowZxgError(static_cast<int>(msg->wParam));
  }
  return true;
}

void IndexStockPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"addSelfBtn") {
    AddToZxg();
  } else if (name == L"delSelfBtn") {
    SingleStockServices().DelFromZxg(static_cast<int16_t>(m_nSetCode), m_strCode);
  } else if (name == L"details_tab_info") {
    SelectDetailsTab(0);
  } else if (name == L"details_tab_chip") {
    SelectDetailsTab(1);
  } else if (name == L"reset_zb_btn") {
    if (kline_) {
      kline_->RemoveAllZB();
      for (const wchar_t* zb : {L"MA", L"VOL"}) {
        if (kline_->FindShownZB(zb) < 0)
          kline_->ToggleZB(zb);
      }
    }
  } else if (name == L"analysis_panel_switch") {
    ToggleAnalysisPanel();
  } else if (name == L"zb_sbqlzf_btn") {
    OnZbSbqlzfClick();
  } else if (name == L"idx_week_arrow") {
    ShowWeekMenu();
  }
}

// ---- Shortcuts ----

bool IndexStockPanel::OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) {
  if (!owner_window_ || !IsPanelVisible() || !::IsWindowVisible(owner_window_) ||
      ::IsIconic(owner_window_))
    return true;
  // The page acts on key down only; the base at the end gets both key down and key up.
  if (!key_up) {
    switch (id) {
      case kShortcutF8:
        // F8 steps through the views: 0 to 6 move on by one, 7 goes to the week period last kept
        // in week_index_, and any other value starts again at 0.
        if (view_index_ >= 0 && view_index_ <= 6)
          SelectViewOption(static_cast<int16_t>(view_index_ + 1));
        else if (view_index_ == 7)
          SelectWeekPeriod(week_index_);
        else
          SelectViewOption(0);
        break;
      case kShortcutInsert:
        AddToZxg();
        break;
      case kShortcutDelete:
        if (SingleStockServices().IsInZxg(static_cast<int16_t>(m_nSetCode), m_strCode, -1))
          SingleStockServices().DelFromZxg(static_cast<int16_t>(m_nSetCode), m_strCode);
        break;
      default:
        break;
    }
  }
  return SingleDetailPanelBase::OnShortCut(id, key_up, key);
}

// ---- Full-screen switch ----

void IndexStockPanel::OnClearSwitchClick(DuiLib::TNotifyUI&) {
  if (Find(L"analysis_panel_switch"))
    ToggleClearSwitch();
}

bool IndexStockPanel::InitAllScreen() {
  DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
  if (!sw || !Find(L"ss_details_layout"))
    return false;
  // Tag 0 means normal view; ToggleClearSwitch reads its direction from it.
  sw->SetTag(0);
  sw->SetToolTip(
      SingleStockServices().Text(L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON").c_str());
  sw->SetAttribute(L"normalimage", m_clearSwitchImages[0].c_str());
  sw->SetAttribute(L"hotimage", m_clearSwitchImages[1].c_str());
  sw->SetAttribute(L"pushedimage", m_clearSwitchImages[1].c_str());
  // The holder may already be in full screen when this page is built, and then the page has to
  // follow.
  if (GetHolderFullScreen())
    PostSelf(L"zs_applyallscreen");
  return true;
}

// Flips between the normal and the full-screen view. The details and the tab options simply follow
// the switch, while the analysis area needs a memory, because the user may have closed it before.
void IndexStockPanel::ToggleClearSwitch() {
  DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
  if (!sw)
    return;
  DuiLib::CControlUI* details = Find(L"ss_details_layout");
  DuiLib::CControlUI* tabs = Find(L"analysis_tabitem_layout");
  DuiLib::CControlUI* area = Find(L"simple_analysis_tab");
  const bool to_full = sw->GetTag() == 0;
  if (details)
    details->SetVisible(!to_full);
  if (tabs)
    tabs->SetVisible(!to_full);
  if (to_full) {
    // clear_hid_analysis_ records that full screen, not the user, closed the area. Leaving full
    // screen reopens it only then, so an area closed beforehand stays closed.
    if (area && area->IsOwnVisible()) {
      area->SetVisible(false);
      clear_hid_analysis_ = true;
    }
  } else if (clear_hid_analysis_ && area && !area->IsOwnVisible()) {
    area->SetVisible(true);
    clear_hid_analysis_ = false;
  }
  // Runs after the area has been shown or hidden, since the constituents' quotes depend on whether
  // their grid is visible.
  FollowGridVisibility();
  sw->SetTag(to_full ? 1 : 0);
  sw->SetToolTip(SingleStockServices()
                     .Text(to_full ? L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_OFF"
                                   : L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON")
                     .c_str());
  // Images 0 and 1 belong to the normal view, 2 and 3 to full screen; the second of each pair
  // serves both hot and pushed.
  const int first = to_full ? 2 : 0;
  sw->SetAttribute(L"normalimage", m_clearSwitchImages[first].c_str());
  sw->SetAttribute(L"hotimage", m_clearSwitchImages[first + 1].c_str());
  sw->SetAttribute(L"pushedimage", m_clearSwitchImages[first + 1].c_str());
  // The holder is told last, when the tag already holds the new state, so a comparison of the two
  // during this call finds the switch up to date.
  if (m_pHolder)
    m_pHolder->SetFullScreen(to_full);
}

// ---- Watchlist ----

void IndexStockPanel::RefreshZxgButtons() {
  DuiLib::CControlUI* add = Find(L"addSelfBtn");
  DuiLib::CControlUI* del = Find(L"delSelfBtn");
  if (!add || !del)
    return;
  // Exactly one of the two buttons is shown, and both are left alone if the layout lacks either.
  const bool in = SingleStockServices().IsInZxg(static_cast<int16_t>(m_nSetCode), m_strCode, -1);
  add->SetVisible(!in);
  del->SetVisible(in);
}

// Used by the button and by Insert, so it tests for itself whether the index is already in the
// watchlist. It does not switch the buttons; OnZxgStockAdded does that when the added signal
// arrives.
void IndexStockPanel::AddToZxg() {
  single_detail::ISingleStockServices& s = SingleStockServices();
  const int16_t market = static_cast<int16_t>(m_nSetCode);
  if (s.IsInZxg(market, m_strCode, -1))
    return;
  const int result = s.AddToZxg(market, m_strCode, 0, true);
  // A full watchlist answers 4 or 5: both say so.
  if (result == 4 || result == 5) {
    s.ShowWarningBox(owner_window_, s.Text(L"IDR_MSGBOX_CATION_STR"),
                     s.Text(L"IDR_TIP_ZXG_NUM_MAX"));
  } else if (result == 2) {
    fw::log::LogError(L"[IndexStockPanel] 添加自选失败... setcode[%d], code[%s], name[%s].",
                      m_nSetCode, m_strCode.c_str(), m_strName.c_str());
  }
}

// Refreshes only for code 0 and a visible page. The signal's other arguments are not needed, as
// RefreshZxgButtons asks the watchlist about the bound index itself.
void IndexStockPanel::OnZxgStockAdded(int& code, int&, int&) {
  if (code == 0 && IsPanelVisible())
    RefreshZxgButtons();
}
