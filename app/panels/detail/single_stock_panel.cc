/*
 * Runs the detail page of one stock: it builds the controls from a layout, binds a stock and
 * switches between chart, multi-period, trade-details and company views. CreateContent must
 * succeed before the views can work. Binding then either loads the stock's content at once or
 * keeps the old content until OnSwitchFinished loads it. The view is held in view_kind_: 0 to 7
 * are chart options, 8 to 11 the longer periods, 12 trade details, 13 company information and 14
 * to 17 the multi-period grids. Menus, shortcuts and option clicks end in the same few switching
 * methods, which compare against that number.
 */
#include "app/panels/detail/single_stock_panel.h"

#include "app/controls/button_variants_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/controls/list_controls_ui.h"
#include "app/controls/template_layouts.h"

#include <climits>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/list_controls_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/detail_services.h"
#include "app/quote_access/quote_access.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/not_available.h"
#include "base/number_format.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

namespace {

namespace structs = data_center::structs;
using single_detail::SingleStockServices;

// These are the ids the shortcut service registers and hands to OnShortCut, not virtual-key codes.
constexpr int kShortcutF1 = 4;
// F5 and Enter: time-sharing and K-line in turn.
constexpr int kShortcutF5 = 7;
constexpr int kShortcutF8 = 9;
constexpr int kShortcutF10 = 10;
constexpr int kShortcutInsert = 11;
constexpr int kShortcutDelete = 12;
// The constructor registers this list and the destructor unregisters it, so a new id belongs here
// as well as in the switch of OnShortCut.
constexpr int kPanelShortcuts[] = {kShortcutF10,    kShortcutF1,     kShortcutF8,
                                   kShortcutInsert, kShortcutDelete, kShortcutF5};

// The twelve view options, in the order of their view kinds (klineweek
// stands for the view kinds 8 to 11).
constexpr const wchar_t* kViewOptions[] = {
    L"timeline", L"moretimeline", L"klineday",  L"kline1",    L"kline5",       L"kline15",
    L"kline30",  L"kline60",      L"klineweek", L"duozhouqi", L"tradedetails", L"stockInfo"};
// The chart period of view kinds 0 to 11.
constexpr int kViewPeriods[] = {100, 101, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
// The same texts, in the same order, as the menu entries in single_stock_notify.cc; the two lists
// must change together, because both are indexed by more_index_.
constexpr const wchar_t* kMorePeriods[] = {L"周线", L"月线", L"季线", L"年线"};
constexpr const wchar_t* kMultiPeriods[] = {L"4图", L"6图", L"9图", L"12图"};
// InitControls reads the group name from the first button, so without that one none of the five is
// regrouped.
constexpr const wchar_t* kDayFlowButtons[] = {L"fundflowonedayBtn", L"fundflowthreedayBtn",
                                              L"fundflowfivedayBtn", L"fundflowtendayBtn",
                                              L"fundflowtwentydayBtn"};

// Appends the object's address in hexadecimal: group "g" on a page at 0x1A2B becomes "g_1A2B".
// DuiLib turns off the other options of an equally named group, so two pages sharing a name would
// switch each other.
std::wstring GroupName(const DuiLib::CDuiString& group, const void* self) {
  return sysapi::FormatW(L"%s_%llX", group.GetData(),
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(self)));
}
}  // namespace

// ---- SingleStockPanel: construction ----

void SingleStockPanel::ShowChartOfView() {
  auto* box = static_cast<DuiLib::CContainerUI*>(Find(L"ss_fs_box"));
  // The time-sharing chart serves view kinds 0 and 1 only. If it or its box is missing, the K-line
  // chart shows these views too; with chart_view_ false both charts are hidden.
  const bool fs = chart_view_ && box && fs_chart_ && (view_kind_ == 0 || view_kind_ == 1);
  if (fs)
    fs_chart_->ShowView(view_kind_);
  if (box)
    box->SetVisible(fs);
  if (kline_)
    kline_->SetVisible(chart_view_ && !fs);
}

// Each part gets the page as its own owner interface. The page's controls do not exist yet at this
// point; the parts look for them once CreateContent has loaded the layout.
SingleStockPanel::SingleStockPanel(DuiLib::CPaintManagerUI* pm)
    : SingleDetailPanelBase(pm),
      controller_(std::make_unique<single_detail::CSingleStockMarketController>()),
      trades_(std::make_unique<single_detail::SingleStockTrades>(
          static_cast<single_detail::ISingleStockTradesOwner*>(this))),
      lists_(std::make_unique<single_detail::SingleStockLists>(
          static_cast<single_detail::ISingleStockListsOwner*>(this))),
      valuation_(std::make_unique<single_detail::SingleStockValuation>(
          static_cast<single_detail::ISingleStockValuationOwner*>(this))),
      book_(std::make_unique<single_detail::SingleStockBook>(
          static_cast<single_detail::ISingleStockBookOwner*>(this))),
      quotes_(std::make_unique<single_detail::SingleStockQuotes>(
          static_cast<single_detail::ISingleStockQuotesOwner*>(this))),
      analysis_(std::make_unique<single_detail::SingleStockAnalysis>(
          static_cast<single_detail::ISingleStockAnalysisOwner*>(this))),
      details_(std::make_unique<single_detail::SingleStockDetails>(
          static_cast<single_detail::ISingleStockDetailsOwner*>(this))),
      indicators_(std::make_unique<single_detail::SingleStockIndicators>(
          static_cast<single_detail::ISingleStockIndicatorsOwner*>(this))) {
  // Without a paint manager the window stays null here, and CreateContent tries again.
  owner_window_ = pm ? pm->GetPaintWindow() : nullptr;
  for (int id : kPanelShortcuts)
    SingleStockServices().RegisterShortcutHandler(id, this, owner_window_);
  // Stocks added to a watchlist anywhere switch the page's watchlist buttons.
  GetZxgStockAddedSignal().connect(this, &SingleStockPanel::OnZxgStockAdded);
}

SingleStockPanel::~SingleStockPanel() {
  for (int id : kPanelShortcuts)
    SingleStockServices().UnRegisterShortcutHandler(id, this);
  // Only an active subscription is cancelled.
  controller_->CancelQuote();
  // The delegate and the signals go before the members do, so that no notification reaches a
  // half-destroyed page.
  OnNotify -= DuiLib::MakeDelegate(this, &SingleStockPanel::OnSelfNotify);
  disconnect_all();
  // Last step while the controller is still alive: it must not keep a pointer to the page as its
  // answer handler.
  controller_->SetHandler(nullptr);
}

LPVOID SingleStockPanel::GetInterface(LPCTSTR name) {
  // The result travels as a void pointer and is cast straight back by the caller, so it must
  // already point to the interface's own base subobject; returning plain this could give a wrong
  // address.
  if (DuiLib::EqualNoCase(name, L"ISingleStockHanlder"))
    return static_cast<single_detail::ISingleStockHanlder*>(this);
  if (DuiLib::EqualNoCase(name, L"SingleStockPanel"))
    return this;
  return SingleDetailPanelBase::GetInterface(name);
}

// Creates the controls for the layout's class names that this page knows. A null result leaves the
// class to the builder's other means.
DuiLib::CControlUI* SingleStockPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  if (DuiLib::EqualNoCase(pstrClass, L"TickList"))
    return new DuiLib::CTickListUI;
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return new CGridCtrlUI;
  if (DuiLib::EqualNoCase(pstrClass, L"HorizontalLayoutEx"))
    return new DuiLib::CHorizontalLayoutExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"TickListContainerElement"))
    return new DuiLib::CTickListContainerElementUI;
  if (DuiLib::EqualNoCase(pstrClass, L"LineChartValSEx"))
    return new CLineChartValSExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"ButtonTipEx"))
    return new DuiLib::CButtonTipExUI;
  return nullptr;
}

bool SingleStockPanel::CreateContent(DuiLib::CContainerUI* container, void*) {
  // Only a failed layout makes creation fail. A missing analysis panel or full-screen switch is
  // logged and the page is still created.
  if (!CreateFromXml(container, kLayout, duilib_base::NotifyPumpAbove(container))) {
    fw::log::LogError(L"[SingleStockPanel] 创建“个股”窗格失败！！！");
    return false;
  }
  RegisterBaseShortcut();
  if (!owner_window_ && paint_manager())
    owner_window_ = paint_manager()->GetPaintWindow();
  // InitControls comes first because it initialises details_, whose chip view InitKLine hands to
  // the chart.
  InitControls();
  InitKLine();
  valuation_->Init();
  if (!analysis_->Init())
    fw::log::LogInfo(L"[SingleStockPanel] InitSimpleAnalysis 初始化分析面板失败");
  analysis_->UpdateMoneyFlowView();
  MainFrameStateSignal().connect(this, &SingleStockPanel::OnMainWndStateChanged);
  OnNotify += DuiLib::MakeDelegate(this, &SingleStockPanel::OnSelfNotify);
  if (DuiLib::CControlUI* sw = Find(L"ss_clear_switch")) {
    // Tag 0 stands for the normal state and non-zero for full screen; OnSelfNotify compares the
    // tag with the holder.
    sw->SetTag(0);
    sw->SetToolTip(
        SingleStockServices().Text(L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON").c_str());
    sw->SetAttribute(L"normalimage", m_clearSwitchImages[0].c_str());
    sw->SetAttribute(L"hotimage", m_clearSwitchImages[1].c_str());
    sw->SetAttribute(L"pushedimage", m_clearSwitchImages[1].c_str());
    // Sent asynchronously, so OnSelfNotify handles it after the page has been built.
    if (GetHolderFullScreen() && paint_manager())
      paint_manager()->SendNotify(this, L"applyallscreen", 0, 0, true);
  } else {
    fw::log::LogInfo(L"[SingleStockPanel] InitAllScreen 初始化 个股全屏看盘 失败！！！");
  }
  return true;
}

void SingleStockPanel::ApplyLevelLayout() {
  // The page always shows its level-2 layout.
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"ss_details_layout"))) {
    tab->SetFixedWidth(560);
    tab->SelectItem(1);
  }
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"trade_details_layout")))
    tab->SelectItem(1);
  FindLevel2Controls();
}

void SingleStockPanel::InitControls() {
  ApplyLevelLayout();
  // Two pages in one window keep their own option groups.
  if (auto* first = static_cast<DuiLib::COptionUI*>(Find(kDayFlowButtons[0]))) {
    dayflow_group_ = GroupName(first->GetGroup(), this);
    for (const wchar_t* name : kDayFlowButtons) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(name)))
        o->SetGroup(dayflow_group_.c_str());
    }
  }
  // The view options are regrouped together or not at all. This check is also what allows the
  // second loop to use the result of Find without a null test.
  bool all = true;
  for (const wchar_t* name : kViewOptions)
    all = all && Find(name) != nullptr;
  if (all) {
    auto* timeline = static_cast<DuiLib::COptionUI*>(Find(L"timeline"));
    view_group_ = GroupName(timeline->GetGroup(), this);
    for (const wchar_t* name : kViewOptions)
      static_cast<DuiLib::COptionUI*>(Find(name))->SetGroup(view_group_.c_str());
  }
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"stock_watching_tab")))
    tab->SelectItem(1);
  details_->Init();
  // The details tabs of two pages in one window keep their own group.
  if (auto* first = static_cast<DuiLib::COptionUI*>(Find(L"details_tab_info"))) {
    // The name is read before the loop, since the loop overwrites the group of the first tab.
    const std::wstring group = GroupName(first->GetGroup(), this);
    for (const wchar_t* name : {L"details_tab_info", L"details_tab_chip", L"details_tab_holder"}) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(name)))
        o->SetGroup(group.c_str());
    }
  }
  if (DuiLib::CControlUI* b = Find(L"zb_shzjzf_btn"))
    b->SetVisible(true);
}

void SingleStockPanel::FindLevel2Controls() {
  quotes_->Hook();
  book_->Hook();
  trades_->Hook();
}

void SingleStockPanel::InitKLine() {
  DuiLib::CControlUI* c = Find(L"kline");
  // Another kind of control under this name yields null. The page then has no K-line chart and
  // OnOptionSelected returns at once.
  kline_ =
      c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI")) : nullptr;
  if (!kline_)
    return;
  kline_->SetCompact(false);
  kline_->SetPaintLog(true);
  // The time-sharing views show in the page's own time-sharing chart.
  fs_chart_ = single_detail::DetailFsChart::CreateIn(
      static_cast<DuiLib::CContainerUI*>(Find(L"ss_fs_box")), 1);
  // The page's chart is a full chart: its panes (MA, VOL), header strips
  // and indicator tab bars. Without them it draws nothing but its buttons.
  kline_->InitZBRegions();
  // Period 100 belongs to view kind 0, the time-sharing view.
  kline_->SetPeriod(100);
  // The chart chooses the chip record and the cursor's level; the page
  // paints it beside the chart.
  kline_->Chips().m_pChipView = &details_->chip_view();
  ApplyUserKMarks();
  if (paint_manager())
    paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
}

void SingleStockPanel::ApplyUserKMarks() {
  UserDataMgr* store = UserDataMgr::GetInstance();
  const UserItem* user = store ? store->GetLoginUserItem() : nullptr;
  // With nobody logged in the chart keeps the switches it has.
  if (!kline_ || !user)
    return;
  // The user's eight mark switches, in the chart's order; a change redraws
  // the chart with the marks the user chose.
  bool changed = false;
  for (size_t i = 0; i < kline_->m_bMarkSwitch.size(); ++i) {
    // Reduced to 0 or 1 before comparing: a stored 5 counts as on and equals a switch that is
    // already 1, so it causes no redraw.
    const uint8_t on = user->kmark[i] != 0 ? 1 : 0;
    if (kline_->m_bMarkSwitch[i] != on) {
      kline_->m_bMarkSwitch[i] = on;
      changed = true;
    }
  }
  if (!changed)
    return;
  kline_->m_bRedrawAll = true;
  kline_->Invalidate();
}

// ---- Binding ----

bool SingleStockPanel::BindDetail(int setcode, const std::wstring& code, int enter_id) {
  return Bind(setcode, code, enter_id);
}

void SingleStockPanel::UnbindDetail() {
  Unbind();
}

bool SingleStockPanel::Bind(int market, const std::wstring& code, int flag) {
  fw::log::LogInfo(L"[SingleStockPanel] Bind Begin， setcode[%d], code[%s]", m_nSetCode,
                   m_strCode.c_str());
  // When the base binds nothing, only the view and its period are applied again; the controller
  // keeps its stock and handler.
  if (!SingleDetailPanelBase::BindDetail(market, code, flag)) {
    ReapplyViewKind();
    ApplyViewKindPeriod(view_kind_);
    fw::log::LogInfo(L"[SingleStockPanel] [Bind] return false， setcode[%d], code[%s]", market,
                     code.c_str());
    return false;
  }
  // When the old content is kept, ResetStockContent has not run, so this is where the controller
  // learns the new stock. The handler is set first, so that answers find a receiver.
  controller_->SetHandler(this);
  controller_->SetStock(static_cast<int16_t>(m_nSetCode), m_strCode, m_strName);
  return true;
}

void SingleStockPanel::Unbind() {
  // A second call without a bind in between does nothing.
  if (!m_bBound)
    return;
  fw::log::LogInfo(L"[SingleStockPanel] [Unbind]， setcode[%d], code[%s]", m_nSetCode,
                   m_strCode.c_str());
  // Quotes stop before the book and the lists are emptied; otherwise a late answer could fill them
  // again with the old stock.
  EnableHqRequest(false);
  book_->ResetOrderBook();
  quotes_->ResetTradeLists();
  analysis_->ResetMoneyFlow();
  content_kept_ = false;
  SingleDetailPanelBase::UnbindDetail();
}

void SingleStockPanel::OnBoundWhileSwitching() {
  OnBindKeepContent();
}

void SingleStockPanel::OnBoundNormally() {
  OnBindNewContent();
}

void SingleStockPanel::OnBindKeepContent() {
  // Marks the load as still due. Only the name and the quote header change now, so the previous
  // stock's price does not stand under the new name, while charts and requests wait for
  // OnSwitchFinished.
  content_kept_ = true;
  OnStockNameChanged(m_strName);
  quotes_->ResetQuoteHeader();
  quotes_->ResetFigure(L"level2_stockPrice");
}

void SingleStockPanel::OnSwitchFinished() {
  // The security reached by the step sequence was bound with its content
  // kept: load it now, so it is quoted.
  if (m_bBound && content_kept_)
    OnBindNewContent();
}

void SingleStockPanel::OnBindNewContent() {
  // Cleared before loading, so a following OnSwitchFinished does not load the same stock again.
  content_kept_ = false;
  ResetStockContent();
  ReapplyViewKind();
  ApplyViewKindPeriod(view_kind_);
  RefreshShownTabs();
}

void SingleStockPanel::RefreshShownTabs() {
  // A hidden page asks for no quotes; OnPanelVisibleChanged requests them when it is shown.
  if (IsPanelVisible())
    EnableHqRequest(true);
  analysis_->ReloadShownWebPage();
  DuiLib::CControlUI* holder = Find(L"details_tab_holder");
  auto* tab = holder ? static_cast<DuiLib::COptionUI*>(holder->GetInterface(L"Option")) : nullptr;
  if (tab && tab->IsSelected())
    lists_->RequestStockHolderList();
  analysis_->RefreshBlockTradeTab();
}

void SingleStockPanel::ResetStockContent() {
  const int16_t market = static_cast<int16_t>(m_nSetCode);
  const std::string gbk = sysapi::WideToGbk(m_strCode);
  // Only for the multi-period views. In other views the panel is left alone, because
  // ApplyMultiPeriod gives it the stock when such a view opens.
  if (view_kind_ >= 14 && view_kind_ <= 17 && multi_panel_)
    multi_panel_->SetStock(market, gbk, 0);
  if (kline_) {
    // A shown page's chart takes its data at once.
    if (IsPanelVisible())
      kline_->CBaseLine::m_bVisible = true;
    kline_->SetStock(market, m_strCode, true, INT_MAX, 0);
  }
  if (fs_chart_) {
    if (IsPanelVisible())
      fs_chart_->CBaseLine::m_bVisible = true;
    fs_chart_->Bind(market, m_strCode);
  }
  controller_->SetHandler(this);
  controller_->SetStock(market, m_strCode, m_strName);
  auto* trade = static_cast<DuiLib::COptionUI*>(Find(L"tradedetails"));
  // The trade-details view lives on ticks, so it asks for these in place of the ordinary quote
  // request.
  if (trade && trade->IsSelected()) {
    controller_->RequestTickData();
  } else {
    controller_->DoHQRequest();
  }
  OnStockNameChanged(m_strName);
  // A stock without limit prices shows none, not those of the stock before.
  data_center::BaseInfoRecord base;
  double up = 0, down = 0;
  // Both prices are zeroed if either step fails, so a half-filled pair cannot remain.
  if (!quote_access::QuoteAccess().GetBaseInfo(market, gbk, &base) ||
      !single_detail::LimitPricesOf(base, &up, &down))
    up = down = 0;
  SetLimitPrices(up, down);
  data_center::TradeMinute previous, current;
  quote_access::QuoteAccess().GetCPTMin(market, &previous, &current);
  // The stored minute is packed like a server answer so that it goes through the same OnMarketTime
  // as a live one.
  structs::RegCPTMin_ans time;
  time.dwTradeDate = current.dwTradeDate;
  time.dwTradeTime = current.dwTradeTime;
  OnMarketTime(time);
  OnZxgChanged();
  quotes_->WriteStockFacts(m_nStockType);
  if (DuiLib::CLabelUI* title = Label(L"tradeDetailsStockName"))
    title->SetText(m_strName.c_str());
  if (DuiLib::CLabelUI* n = Label(L"stock_name"))
    n->SetText(m_strName.c_str());
  lists_->BindOwnerBlockGrid();
  valuation_->RequestChannel();
  valuation_->RequestPeBand();
  // The company page belongs to one stock; clearing the flag makes the next switch to that view
  // load it for the new one.
  company_loaded_ = false;
  quotes_->ForgetTickPage();
}

// ---- Visibility, window state, connection ----

bool SingleStockPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return false;
  // Children report their visibility under the same message type, hence the comparison with the
  // page itself.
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
    // Toggles only when the button and the holder disagree: tag 0 with a full-screen holder
    // toggles, tag 1 with a full-screen holder does not. A repeated notice therefore changes
    // nothing.
    if (sw && (sw->GetTag() != 0) != GetHolderFullScreen())
      ToggleClearSwitch();
  }
  return true;
}

bool SingleStockPanel::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  const bool result = SingleDetailPanelBase::DoPaint(hdc, paint, stop);
  // Painted after the base class so that the children's drawing does not cover it.
  details_->Paint(hdc);
  return result;
}

void SingleStockPanel::OnMarketTime(const structs::RegCPTMin_ans& time) {
  quotes_->OnMarketTime(time);
}

bool SingleStockPanel::IsPanelVisible() {
  // The ancestors count too: a page inside a hidden holder is not shown, whatever its own flag
  // says.
  for (const CControlUI* c = this; c; c = c->GetParent()) {
    if (!c->IsVisible())
      return false;
  }
  return true;
}

void SingleStockPanel::EnableHqRequest(bool on) {
  if (on) {
    controller_->SetHandler(this);
    controller_->DoHQRequest();
    return;
  }
  controller_->CancelQuote();
}

void SingleStockPanel::OnPanelVisibleChanged(bool visible) {
  if (kline_) {
    kline_->OnVisible(visible);
    // The chart's pop-ups, drawing tool bar and overlay quotes follow.
    kline_->SetActive(visible);
  }
  if (fs_chart_)
    fs_chart_->OnVisible(visible);
  // A visible page without a bound stock has nothing to ask for, so the call cancels instead.
  EnableHqRequest(visible && m_bBound);
  fw::log::LogInfo(L"[SingleStockPanel] 窗格显示状态改变[%d] name [%s]", visible ? 1 : 0,
                   GetName().GetData());
  if (visible) {
    if (paint_manager())
      paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
    OnZxgChanged();
    book_->ShowOrderQueues();
  } else if (view_kind_ >= 14 && view_kind_ <= 17) {
    // Hiding the page leaves a multi-period view. With view_kind_ already 0, OnOptionSelected sees
    // no change and skips ShowKLineView, which is why that is called separately below.
    view_kind_ = 0;
    SelectViewKind(0);
    ShowKLineView();
    quotes_->FillTickList(-1);
  }
}

void SingleStockPanel::OnMainWndStateChanged(int state, HWND window) {
  // The signal can concern another window. A hidden page ignores it as well, since its quotes were
  // cancelled when it was hidden. States 4 and 5 change nothing.
  if (!owner_window_ || window != owner_window_ || !IsPanelVisible() || state == 4 || state == 5)
    return;
  // States 0 and 3 stop quotes and charts; the remaining states start them again.
  const bool active = state != 0 && state != 3;
  EnableHqRequest(active);
  if (kline_) {
    kline_->OnVisible(active);
    kline_->SetActive(active);
  }
  if (fs_chart_)
    fs_chart_->OnVisible(active);
}

void SingleStockPanel::NetStatusChanged(bool connected) {
  if (!connected)
    return;
  // Reconnecting drops the remembered tick page, as a change of stock does.
  quotes_->ForgetTickPage();
  if (fs_chart_ && IsPanelVisible())
    fs_chart_->OnReconnected();
}

void SingleStockPanel::OnStockNameChanged(const std::wstring& name) {
  m_strName = name;
  if (DuiLib::CLabelUI* l = Label(L"level2_stockName"))
    l->SetText(name.c_str());
}

// ---- Watchlist ----

void SingleStockPanel::OnZxgChanged() {
  DuiLib::CControlUI* add = Find(L"level2_addSelfBtn");
  DuiLib::CControlUI* del = Find(L"level2_delSelfBtn");
  if (!add || !del)
    return;
  // The two buttons exclude each other; the service is asked each time, so no copy of the
  // membership has to be kept here.
  const bool in = SingleStockServices().IsInZxg(static_cast<int16_t>(m_nSetCode), m_strCode, -1);
  add->SetVisible(!in);
  del->SetVisible(in);
}

void SingleStockPanel::OnZxgStockAdded(int& first, int&, int&) {
  // A hidden page can skip this, because it refreshes its buttons on becoming visible.
  if (first != 0 || !IsPanelVisible())
    return;
  OnZxgChanged();
}

void SingleStockPanel::AddSelfStock() {
  single_detail::ISingleStockServices& s = SingleStockServices();
  const int16_t market = static_cast<int16_t>(m_nSetCode);
  if (s.IsInZxg(market, m_strCode, -1))
    return;
  // To the current group (the my-stocks page's, else the default group):
  // -1 names no group to add to, so the acknowledged stock would be kept
  // nowhere.
  const int result = s.AddToZxg(market, m_strCode, -2, true);
  // A full watchlist answers 4 or 5.
  if (result == 4 || result == 5) {
    s.ShowWarningBox(owner_window_, s.Text(L"IDR_MSGBOX_CATION_STR"),
                     s.Text(L"IDR_TIP_ZXG_NUM_MAX"));
  } else if (result == 2) {
    fw::log::LogError(L"[SingleStockPanel] 添加自选失败... setcode[%d], code[%s], name[%s].",
                      m_nSetCode, m_strCode.c_str(), m_strName.c_str());
  }
  // Runs whatever the result was: the buttons follow the watchlist's real state, not the hoped-for
  // outcome.
  OnZxgChanged();
}

// ---- Shortcuts ----

bool SingleStockPanel::OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) {
  // A hidden page or a minimised window answers true here without reaching the base class.
  if (!owner_window_ || !IsPanelVisible() || !::IsWindowVisible(owner_window_) ||
      ::IsIconic(owner_window_))
    return true;
  // The actions run on key down only, while the base class below receives both key down and key
  // up.
  if (!key_up) {
    switch (id) {
      case kShortcutF1:
        SelectTradeDetailsOption();
        break;
      case kShortcutF8:
        // Steps to the next view and wraps: kind 3 goes to 4, kind 7 to the weekly view 8, and
        // kind 11 or above, including trade details and the grids, back to 0.
        SelectViewKind(view_kind_ < 11 ? static_cast<int16_t>(view_kind_ + 1) : int16_t{0});
        break;
      case kShortcutF5:
        // The K-line chart turns itself back to the time-sharing view; the
        // page's own time-sharing chart, focused, turns to the day K-line.
        if (fs_chart_ && fs_chart_->IsVisible() && paint_manager() &&
            paint_manager()->GetFocus() == fs_chart_)
          SelectViewKind(2);
        break;
      case kShortcutF10:
        SelectCompanyPageOption();
        break;
      case kShortcutInsert:
        if (view_kind_ != 12 && view_kind_ != 13)
          AddSelfStock();
        break;
      case kShortcutDelete:
        if (view_kind_ != 12 && view_kind_ != 13 &&
            SingleStockServices().IsInZxg(static_cast<int16_t>(m_nSetCode), m_strCode, -1)) {
          // Reached only if the stock is in the watchlist, so the key does nothing for other
          // stocks.
          SingleStockServices().DelFromZxg(static_cast<int16_t>(m_nSetCode), m_strCode);
          OnZxgChanged();
        }
        break;
      default:
        break;
    }
  }
  return SingleDetailPanelBase::OnShortCut(id, key_up, key);
}

// ---- Views ----

void SingleStockPanel::SelectOption(const wchar_t* name) {
  auto* o = static_cast<DuiLib::COptionUI*>(Find(name));
  if (!o)
    return;
  // The false argument suppresses the option's own notification, so the switch is made by the
  // direct call below and happens once, even if the option was already selected.
  o->Selected(true, false);
  OnOptionSelected(name);
}

void SingleStockPanel::SelectDayKLineView() {
  if (Find(L"klineday"))
    SelectOption(L"klineday");
}

void SingleStockPanel::LogViewKind() const {
  fw::log::LogInfo(L"[SingleStockPanel] view kind[%d] period[%d] code[%s].", view_kind_,
                   kline_ ? kline_->Period() : -1, m_strCode.c_str());
}

void SingleStockPanel::SelectViewKind(int16_t kind) {
  const int16_t before = view_kind_;
  // An option's selection logs the view it switched to itself.
  const bool by_option = kind <= 7 || kind == 12 || kind == 13;
  if (kind >= 0 && kind <= 7) {
    SelectOption(kViewOptions[kind]);
  } else if (kind >= 8 && kind <= 11) {
    // Kinds 8 to 11 share one option and differ by index: kind 10 gives index 2, the quarterly
    // entry.
    more_index_ = kind - 8;
    if (auto* o = static_cast<DuiLib::COptionUI*>(Find(L"klineweek")))
      o->Selected(true, false);
    ApplyMorePeriod(more_index_);
  } else if (kind == 12) {
    SelectOption(L"tradedetails");
  } else if (kind == 13) {
    SelectOption(L"stockInfo");
  }
  // OnOptionSelected logs a changed view itself, so a second line is written only when it had
  // nothing to log.
  const bool logged = by_option && view_kind_ != before;
  // Set after the calls above, because they compare the old value with the new view and would do
  // nothing if the two were already equal.
  view_kind_ = kind;
  if (!logged)
    LogViewKind();
}

void SingleStockPanel::ApplyViewKindPeriod(int16_t kind) {
  // Kinds from 12 up have no entry in the period table. The chart keeps its last period there, and
  // OnBack relies on that.
  if (!kline_ || kind < 0 || kind > 11)
    return;
  // For example, kind 1 gives period 101, kind 2 gives 0 and kind 8 gives 7.
  kline_->SetPeriod(kViewPeriods[kind]);
}

void SingleStockPanel::ShowKLineView() {
  if (kline_)
    kline_->SetVisible(true);
  for (const wchar_t* name :
       {L"stockInfoContainer", L"tradeDetailsContainer", L"duozhouqi_6_Container"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  }
  // Must be true before ShowChartOfView is called, which otherwise hides both charts.
  chart_view_ = true;
  if (m_pHolder && m_pHolder->GetStateFlag()) {
    if (DuiLib::CControlUI* sw = Find(L"ss_clear_switch")) {
      sw->SetVisible(true);
      // The tag is set to the opposite of the holder's state so that the one toggle ends in the
      // right one: a full-screen holder gives 0, which the toggle turns to full screen.
      sw->SetTag(m_pHolder->GetFullScreen() ? 0 : 1);
      ToggleClearSwitch();
    }
    // The flag is used up here, so later chart switches do not toggle again.
    m_pHolder->SetStateFlag(false);
  }
}

void SingleStockPanel::ApplyMorePeriod(int index) {
  // An index out of range or a period already shown changes nothing, so repeated calls are
  // harmless.
  if (index < 0 || index > 3 || view_kind_ == 8 + index)
    return;
  view_kind_ = static_cast<int16_t>(8 + index);
  ApplyViewKindPeriod(view_kind_);
  ShowKLineView();
  if (auto* o = static_cast<DuiLib::COptionUI*>(Find(L"klineweek"))) {
    o->Selected(true, false);
    o->SetText(kMorePeriods[index]);
  }
}

void SingleStockPanel::ApplyMultiPeriod(int index) {
  if (index < 0 || index > 3 || view_kind_ == 14 + index)
    return;
  view_kind_ = static_cast<int16_t>(14 + index);
  // With the flag off, ShowChartOfView hides the time-sharing box and the K-line chart to make
  // room for the grid.
  chart_view_ = false;
  ShowChartOfView();
  for (const wchar_t* name : {L"tradeDetailsContainer", L"stockInfoContainer"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  }
  auto* box = static_cast<DuiLib::CContainerUI*>(Find(L"duozhouqi_6_Container"));
  if (box) {
    box->SetVisible(true);
    // Built on first use and then kept for later switches.
    if (!multi_panel_) {
      multi_panel_ = new MarketHushenHangqingDuoZhouqiTongLiePanel(paint_manager());
      if (!multi_panel_->Create(box, duilib_base::NotifyPumpAbove(box))) {
        // If creation failed before the panel joined the box, nobody owns it and it is deleted
        // here. Once it is a child of the box it belongs to the box, and deleting it would free it
        // twice.
        if (box->GetItemIndex(multi_panel_) < 0)
          delete multi_panel_;
        multi_panel_ = nullptr;
      } else {
        multi_panel_->set_panel_type(-1);
      }
    }
  }
  // The panel's layout number starts at 1: index 0, the four-chart entry, passes 1 and index 3
  // passes 4.
  if (multi_panel_)
    multi_panel_->SetStock(static_cast<int16_t>(m_nSetCode), sysapi::WideToGbk(m_strCode),
                           index + 1);
  chart_view_ = false;
  HideSideAreas();
  if (auto* o = static_cast<DuiLib::COptionUI*>(Find(L"duozhouqi"))) {
    o->Selected(true, false);
    o->SetText(kMultiPeriods[index]);
  }
}

void SingleStockPanel::OnOptionSelected(const std::wstring& raw) {
  // The later branches use these containers without testing them again, so a layout lacking one of
  // them must stop here.
  if (!kline_ || !Find(L"tradeDetailsContainer") || !Find(L"stockInfoContainer") ||
      !Find(L"duozhouqi_6_Container"))
    return;
  fw::log::LogDebug(L"[SingleStockPanel] k线分时周期切换。。。 strName[%s].", raw.c_str());
  const int16_t before = view_kind_;
  int chart_kind = -1;
  for (int k = 0; k < 8; ++k) {
    if (DuiLib::EqualNoCase(raw.c_str(), kViewOptions[k]))
      chart_kind = k;
  }
  bool chart = false;
  if (chart_kind >= 0) {
    // Choosing the view already shown does not set the period again.
    if (view_kind_ != chart_kind) {
      view_kind_ = static_cast<int16_t>(chart_kind);
      ApplyViewKindPeriod(view_kind_);
      ShowKLineView();
    }
    // Must follow ShowKLineView, which makes the K-line chart visible; for kinds 0 and 1 this call
    // hides it again in favour of the time-sharing chart.
    ShowChartOfView();
    // The bar is shown for the day K-line only, view kind 2.
    details_->ShowSwitchBar(chart_kind == 2);
    chart = true;
  } else if (DuiLib::EqualNoCase(raw.c_str(), L"klineweek")) {
    // Returns to the longer period picked last; the menu handlers and OnChartPeriodChanged keep
    // that index up to date.
    ApplyMorePeriod(more_index_);
    chart = true;
  } else if (DuiLib::EqualNoCase(raw.c_str(), L"tradedetails")) {
    if (view_kind_ != 12) {
      view_kind_ = 12;
      controller_->RequestTickData();
      chart_view_ = false;
      ShowChartOfView();
      for (const wchar_t* name : {L"stockInfoContainer", L"duozhouqi_6_Container"}) {
        if (DuiLib::CControlUI* c = Find(name))
          c->SetVisible(false);
      }
      Find(L"tradeDetailsContainer")->SetVisible(true);
      HideSideAreas();
      // Called once the container is visible and the other views are hidden.
      trades_->OnViewShown();
    }
  } else if (DuiLib::EqualNoCase(raw.c_str(), L"duozhouqi")) {
    ApplyMultiPeriod(multi_index_);
  } else if (DuiLib::EqualNoCase(raw.c_str(), L"stockInfo")) {
    if (view_kind_ != 13) {
      view_kind_ = 13;
      chart_view_ = false;
      ShowChartOfView();
      Find(L"tradeDetailsContainer")->SetVisible(false);
      Find(L"stockInfoContainer")->SetVisible(true);
      HideSideAreas();
      // Loaded at most once per stock: returning to the view keeps the page, and ResetStockContent
      // clears the flag for a new stock.
      if (!company_loaded_)
        analysis_->LoadCompanyPage();
      company_loaded_ = true;
    }
  }
  // Any other choice takes the grid's charts out of their container. ApplyMultiPeriod hands the
  // panel its stock again on the way back.
  if (!DuiLib::EqualNoCase(raw.c_str(), L"duozhouqi") && multi_panel_ &&
      multi_panel_->chart_container())
    multi_panel_->chart_container()->RemoveAll();
  if (view_kind_ != before)
    LogViewKind();
  // Only chart views ask for the key focus. The notice is asynchronous, so OnSelfNotify picks the
  // chart after visibility has settled.
  if (chart && paint_manager())
    paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
}

// Turns a chart period back into its view: 101 selects kind 1 and 0 selects kind 2. A period
// outside the table, such as 6, changes nothing.
void SingleStockPanel::OnChartPeriodChanged(int period) {
  for (int k = 0; k < 8; ++k) {
    if (kViewPeriods[k] == period) {
      if (auto* o = static_cast<DuiLib::COptionUI*>(Find(kViewOptions[k])))
        o->Selected(true, false);
      OnOptionSelected(kViewOptions[k]);
      return;
    }
  }
  // Periods 7 to 10 share one option: period 9 gives index 2 and so view kind 10.
  if (period >= 7 && period <= 10) {
    more_index_ = period - 7;
    if (auto* o = static_cast<DuiLib::COptionUI*>(Find(L"klineweek"))) {
      o->Selected(true, false);
      o->SetText(kMorePeriods[more_index_]);
    }
    ApplyMorePeriod(more_index_);
  }
}

bool SingleStockPanel::OnBack() {
  DuiLib::CControlUI* trade = Find(L"tradeDetailsContainer");
  DuiLib::CControlUI* info = Find(L"stockInfoContainer");
  // Back applies only to the trade-details and company views; false tells the caller that nothing
  // was done here.
  if (!kline_ || !((trade && trade->IsVisible()) || (info && info->IsVisible())))
    return false;
  // Those two views leave the chart's period alone, so it still names the chart shown before:
  // after a weekly chart it is 7, which leads back to view kind 8.
  OnChartPeriodChanged(kline_->Period());
  return true;
}
