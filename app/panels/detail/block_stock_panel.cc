/*
 * Builds the block page from its layout, binds it to a block and switches it between the chart and
 * the trade-detail view. CreateContent finds and wires the controls; BindDetail then hands the
 * block to the controller and the chart, and quote, state and time answers go on to the header.
 * Buttons, F8, the week menu and the chart can each change the period, and they meet in
 * m_nPeriodIndex and m_bChartShown, which the selection handler compares to avoid applying a
 * period twice. Focus and full-screen changes are queued as notifications to the page itself and
 * carried out in OnSelfNotify.
 */
#include "app/panels/detail/block_stock_panel.h"

#include <climits>

#include "app/charts/indicators/zb_region.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/list_controls_ui.h"
#include "app/controls/template_layouts.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/detail/detail_page_paint.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/indicator_names.h"
#include "app/panels/detail/money_flow_view.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace {

namespace structs = data_center::structs;
using single_detail::SingleStockServices;

constexpr int kShortcutF8 = 9;
constexpr int kShortcutInsert = 11;
constexpr int kShortcutDelete = 12;
// The constructor registers and the destructor unregisters from this one list, so an id added here
// is covered at both ends. It also needs a case in OnShortCut.
constexpr int kPanelShortcuts[] = {kShortcutF8, kShortcutInsert, kShortcutDelete};

// The period buttons of the indices 0 to 7, then "klineweek" (8 to 11) and
// "tradedetails" (12).
constexpr const wchar_t* kPeriodButtons[] = {L"timeline", L"moretimeline", L"klineday", L"kline1",
                                             L"kline5",   L"kline15",      L"kline30",  L"kline60"};
// The chart's period code for each index: index 2 ("klineday") is code 0 and index 8 (the first
// week entry) is code 7. Index 12 has no entry, as the trade-detail view is no chart period.
constexpr int kPeriodCodes[] = {100, 101, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
// In the order of the indices 8 to 11 and of the codes 7 to 10; the position is also the menu
// entry's tag and m_nWeekMenuIndex.
constexpr const wchar_t* kWeekEntries[] = {L"周线", L"月线", L"季线", L"年线"};

// Adds the page's address in hex to the group name: "period" on a page at 0x1A2B becomes
// "period_1A2B". Options with the same group name exclude each other, so a shared name would let
// one page clear another's choice.
std::wstring GroupName(const DuiLib::CDuiString& group, const void* self) {
  return sysapi::FormatW(L"%s_%llX", group.GetData(),
                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(self)));
}
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// The constituent grid: the common grid, whose watchlist limit boxes (a
// full watchlist, more than 10 stocks added or 50 removed at once) come up
// as the page's other warning boxes.
class ConstituentGrid : public CCommonGridUI {
 protected:
  void ShowLimitBox(HWND owner, const std::wstring& body) override {
    single_detail::ISingleStockServices& s = SingleStockServices();
    s.ShowWarningBox(owner, s.Text(L"IDR_MSGBOX_CATION_STR"), body);
  }
};

}  // namespace

// An entry with a control name is preferred to the plain one for its message type. OnClick and
// OnVisibleChanged therefore get what no named entry takes.
DUI_BEGIN_MESSAGE_MAP(BlockStockPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"click", BlockStockPanel::OnClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"simple_analysis_tab_cost_fund",
                       BlockStockPanel::OnAnalysisTabCostFundClicked)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"simple_analysis_tab_block_stock",
                       BlockStockPanel::OnAnalysisTabBlockStockItemClicked)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"simple_analysis_tab_ticai_news",
                       BlockStockPanel::OnAnalysisTabNewsClicked)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"analysis_panel_switch", BlockStockPanel::OnAnalysisSwitchClicked)
DUI_ON_MSGTYPE(L"selectchanged", BlockStockPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"visibleseted", BlockStockPanel::OnVisibleChanged)
DUI_ON_MSGTYPE_CTRNAME(L"visibleseted",
                       L"analysis_tabitem_layout",
                       BlockStockPanel::OnSimpleAnalysisLayoutVisibleChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"ss_clear_switch", BlockStockPanel::OnClearSwitchClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zb_sbqlzf_btn", BlockStockPanel::OnPresetClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"pageup_btn", BlockStockPanel::OnPageUpClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"pagedown_btn", BlockStockPanel::OnPageDownClick)
DUI_END_MESSAGE_MAP()

int BlockStockPanel::PeriodCodeOf(int index) {
  return index >= 0 && index < 12 ? kPeriodCodes[index] : -1;
}

// ---- Construction ----

BlockStockPanel::BlockStockPanel(DuiLib::CPaintManagerUI* pm)
    : SingleDetailPanelBase(pm),
      m_pController(std::make_unique<block_detail::CBlockStockController>()),
      header_(std::make_unique<block_detail::BlockStockHeader>(
          static_cast<block_detail::IBlockStockHeaderOwner*>(this))) {
  // Without a paint manager the window stays null here and CreateContent fetches it later.
  m_hOwner = pm ? pm->GetPaintWindow() : nullptr;
  for (int id : kPanelShortcuts)
    SingleStockServices().RegisterShortcutHandler(id, this, m_hOwner);
  GetZxgStockAddedSignal().connect(this, &BlockStockPanel::OnZxgStockAdded);
}

// The page is taken out of everything that can call it before its members go. The web view's
// callbacks come first, then the controller is stopped and loses its handle and grid before it is
// deleted. The child controls still exist at this point, since the base class destroys them
// afterwards.
BlockStockPanel::~BlockStockPanel() {
  if (m_pNewsWeb) {
    m_pNewsWeb->SetFrameHandler(nullptr);
    m_pNewsWeb->SetLoadStartCallback(nullptr, nullptr);
    m_pNewsWeb->SetLoadEndCallback(nullptr, nullptr);
    m_pNewsWeb->SetLoadErrorCallback(nullptr, nullptr);
  }
  m_pController->Stop();
  for (int id : kPanelShortcuts)
    SingleStockServices().UnRegisterShortcutHandler(id, this);
  // Has to run here, while the chart is still there to be asked for its indicators.
  SaveIndicatorLists();
  m_vecTicks.clear();
  m_vecFlowByDay.clear();
  m_pController->SetHandle(nullptr);
  m_pController->SetConstituentGrid(nullptr);
  m_pController.reset();
  m_newsHolder.reset();
  OnNotify -= DuiLib::MakeDelegate(this, &BlockStockPanel::OnSelfNotify);
  disconnect_all();
}

// The caller gets a bare pointer and casts it to the type it named. The handle interface is a base
// with an address that may differ from the page's, so it is cast to that base before the type is
// lost.
LPVOID BlockStockPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"IBlockStockHandle"))
    return static_cast<block_detail::IBlockStockHandle*>(this);
  if (DuiLib::EqualNoCase(name, L"BlockStockPanel"))
    return this;
  return SingleDetailPanelBase::GetInterface(name);
}

// Creates the layout classes the page supplies itself; null leaves a name to the builder's other
// sources. The tick rows and columns built later pass the page as callback and come through here
// too. "CCommonGridUI" gives the derived ConstituentGrid, which brings its own limit box.
DuiLib::CControlUI* BlockStockPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  if (DuiLib::EqualNoCase(pstrClass, L"TickList"))
    return new DuiLib::CTickListUI;
  if (DuiLib::EqualNoCase(pstrClass, L"TickListContainerElement"))
    return new DuiLib::CTickListContainerElementUI;
  if (DuiLib::EqualNoCase(pstrClass, L"HorizontalLayoutEx"))
    return new DuiLib::CHorizontalLayoutExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"CCommonGridUI"))
    return new ConstituentGrid;
  return nullptr;
}

bool BlockStockPanel::CreateContent(DuiLib::CContainerUI* container, void*) {
  // Only a layout that can't be built makes the page fail. A failed analysis panel or full-screen
  // switch is logged and the page goes on without it.
  if (!CreateFromXml(container, kLayout, duilib_base::NotifyPumpAbove(container))) {
    fw::log::LogError(L"[BlockStockPanel] 创建“板块”窗格失败！！！");
    return false;
  }
  RegisterBaseShortcut();
  if (!m_hOwner && paint_manager())
    m_hOwner = paint_manager()->GetPaintWindow();
  FindControls();
  InitKLine();
  if (!InitSimpleAnalysis())
    fw::log::LogInfo(L"[BlockStockPanel] InitSimpleAnalysis 初始化板块分析面板失败！！！");
  // The notifications queued during setup, including the one from InitKLine, are delivered later,
  // when this handler is in place.
  OnNotify += DuiLib::MakeDelegate(this, &BlockStockPanel::OnSelfNotify);
  if (paint_manager())
    paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
  MainFrameStateSignal().connect(this, &BlockStockPanel::OnMainWndStateChanged);
  if (!InitAllScreen())
    fw::log::LogInfo(L"[BlockStockPanel] InitAllScreen 初始化 个股全屏看盘 失败！！！");
  RedrawCapitalFlow();
  return true;
}

void BlockStockPanel::FindControls() {
  // Two pages in one window keep their own option groups.
  if (auto* first = AsOption(Find(L"timeline"))) {
    m_strPeriodGroup = GroupName(first->GetGroup(), this);
    for (const wchar_t* name : kPeriodButtons) {
      if (auto* o = AsOption(Find(name)))
        o->SetGroup(m_strPeriodGroup.c_str());
    }
    for (const wchar_t* name : {L"klineweek", L"tradedetails"}) {
      if (auto* o = AsOption(Find(name)))
        o->SetGroup(m_strPeriodGroup.c_str());
    }
  }
  for (const wchar_t* first : {L"fundflowonedayBtn", L"details_tab_info"}) {
    auto* o = AsOption(Find(first));
    if (!o)
      continue;
    const std::wstring group = GroupName(o->GetGroup(), this);
    // The first option's name decides which set is regrouped. The comparison goes through
    // std::wstring so that it compares the text and not the addresses of the literals.
    const std::vector<const wchar_t*> names =
        first == std::wstring(L"details_tab_info")
            ? std::vector<const wchar_t*>{L"details_tab_info", L"details_tab_chip"}
            : std::vector<const wchar_t*>{L"fundflowonedayBtn", L"fundflowthreedayBtn",
                                          L"fundflowfivedayBtn", L"fundflowtendayBtn",
                                          L"fundflowtwentydayBtn"};
    for (const wchar_t* name : names) {
      if (auto* each = AsOption(Find(name)))
        each->SetGroup(group.c_str());
    }
  }
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"trade_details_layout")))
    tab->SelectItem(0);
  if (DuiLib::CControlUI* c = Find(L"tickListContainer"))
    c->OnSize += DuiLib::MakeDelegate(this, &BlockStockPanel::OnTickListSized);
  // The three events exist only in the extended layout class, hence the checked cast. They drive
  // the trade-detail view: without them no columns are made and m_nColumns is not brought up to
  // date.
  if (auto* box = dynamic_cast<DuiLib::CHorizontalLayoutExUI*>(Find(L"listContainer"))) {
    box->OnItemsAdded += DuiLib::MakeDelegate(this, &BlockStockPanel::OnColumnsAdded);
    box->OnItemsRemoved += DuiLib::MakeDelegate(this, &BlockStockPanel::OnColumnsRemoved);
    box->OnHeightChanged += DuiLib::MakeDelegate(this, &BlockStockPanel::OnListSizeChanged);
  }
  m_chipView.m_pOwner = Find(L"ss_details_chip_layout");
}

void BlockStockPanel::InitKLine() {
  DuiLib::CControlUI* c = Find(L"kline");
  m_pKLine =
      c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI")) : nullptr;
  if (!m_pKLine)
    return;
  m_pKLine->SetCompact(false);
  // The time-sharing views inside the chart are those of a block.
  if (m_pKLine->FsChart())
    m_pKLine->FsChart()->nPanelKind = 2;
  m_pKLine->InitZBRegions();
  // Code 100 is index 0, the "timeline" button.
  m_pKLine->SetPeriod(100);
  m_pKLine->Chips().m_pChipView = &m_chipView;
  if (paint_manager())
    paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
}

// ---- Binding ----

bool BlockStockPanel::BindDetail(int setcode, const std::wstring& code, int enter_id) {
  if (!SingleDetailPanelBase::BindDetail(setcode, code, enter_id)) {
    // The same block: only the current period again.
    SelectCurrentPeriod();
    ApplyPeriodToChart(m_nPeriodIndex);
    return false;
  }
  // Set before either branch, so the controller knows the page and the block even when the holder
  // is switching and OnBoundNormally is not run.
  m_pController->SetHandle(this);
  m_pController->SetStock(static_cast<int16_t>(m_nSetCode), m_strCode, m_strName);
  if (m_pHolder && m_pHolder->IsSwitching())
    OnBoundWhileSwitching();
  else
    OnBoundNormally();
  return true;
}

// The chart gets its stock before its period. The news page loads only when its web view already
// has a parent and the block yields an address.
void BlockStockPanel::OnBoundNormally() {
  LoadStock(m_nSetCode, m_strCode, m_strName);
  SelectCurrentPeriod();
  ApplyPeriodToChart(m_nPeriodIndex);
  SetActive(true);
  if (m_pNewsWeb && m_pNewsWeb->GetParent()) {
    const std::wstring url = BuildNewsUrl(m_nSetCode, m_strCode);
    if (!url.empty())
      m_pNewsWeb->LoadUrl(miscutil::AppendDateParam(url));
  }
}

// Empties the ticks, both tick views and the capital flow, so that the next block does not start
// with this one's values. The flow is redrawn after its records are cleared, because it draws from
// them.
void BlockStockPanel::UnbindDetail() {
  if (m_bBound)
    SetActive(false);
  m_vecTicks.clear();
  if (DuiLib::CControlUI* c = Find(L"tickList"))
    if (auto* list = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")))
      list->RemoveAll();
  for (int col = 0; col < m_nColumns; ++col)
    if (DuiLib::CListUI* list = DetailsColumn(col))
      list->RemoveAll();
  m_stTodayFlow = structs::MoneyFlowRecord();
  m_vecFlowByDay.clear();
  RedrawCapitalFlow();
  SingleDetailPanelBase::UnbindDetail();
}

void BlockStockPanel::LoadStock(int market, const std::wstring& code, const std::wstring& name) {
  if (m_pKLine)
    m_pKLine->SetStock(market, code, true, INT_MAX, 0);
  m_pController->SetHandle(this);
  m_pController->SetStock(static_cast<int16_t>(market), code, name);
  // Ticks are asked for here only while the trade-detail option is selected. m_nFirstTick is set
  // to the newest page of the ticks at hand: 100 ticks with 20 rows in 3 columns give 40.
  if (auto* o = AsOption(Find(L"tradedetails")); o && o->IsSelected()) {
    m_pController->RequestTickData();
    m_nFirstTick = static_cast<int>(m_vecTicks.size()) - m_nRowsPerColumn * m_nColumns;
  }
  m_pController->DoHqDataRequest();
  SetStockName(name);
  RefreshZxgButtons();
  header_->ShowMarketClock();
}

// Starts the quote requests or stops the controller. Binding, page visibility and the main
// window's state all come through here, so a page that can't be seen does not keep asking for
// data.
void BlockStockPanel::SetActive(bool active) {
  if (active)
    m_pController->DoHqDataRequest();
  else
    m_pController->Stop();
}

void BlockStockPanel::SetStockName(const std::wstring& name) {
  m_strName = name;
  header_->ShowName(name);
}

// The view index is saved even when the chart is absent or gives no configuration; the period is
// then left as the caller set it.
bool BlockStockPanel::GetRememberStateInfo(SingleDetailRememberState* state) {
  state->stockType = m_nStockType;
  state->viewKind = static_cast<int32_t>(static_cast<int16_t>(m_nPeriodIndex));
  if (m_pKLine) {
    kline::KLineConfig config;
    if (m_pKLine->GetConfig(&config)) {
      state->period = m_pKLine->Period();
    }
  }
  return true;
}

// ---- Quote header ----

void BlockStockPanel::OnStockHq(const data_center::StockHqRecord& hq) {
  header_->OnStockHq(hq);
}

void BlockStockPanel::OnTradeStatus(int status) {
  header_->OnTradeStatus(status);
}

void BlockStockPanel::OnMarketTime(const structs::RegCPTMin_ans& time) {
  header_->OnMarketTime(time);
}

// 0 means the connection is back. The news is reloaded only while its tab, number 2, is the one
// selected.
void BlockStockPanel::OnNetStatusChangedCallback(int status) {
  fw::log::LogInfo(L"[BlockStockPanel] OnNetStatusChangedCallback 网络状态改变[%d]，%s", status,
                   status != 0 ? L"网络断了？？？" : L"长连接正常");
  if (status != 0 || !m_pNewsWeb)
    return;
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  if (tab && tab->GetCurSel() == 2) {
    fw::log::LogInfo(L"[BlockStockPanel][NetStatusChanged]断线重连重新加载底部资讯!!!");
    m_pNewsWeb->Reload();
  }
}

// ---- Periods ----

void BlockStockPanel::ApplyPeriodToChart(int index) {
  const int code = PeriodCodeOf(index);
  if (m_pKLine && code >= 0)
    m_pKLine->SetPeriod(code);
}

void BlockStockPanel::SelectPeriodIndex(int index) {
  DuiLib::COptionUI* o = nullptr;
  if (index >= 0 && index <= 7)
    o = AsOption(Find(kPeriodButtons[index]));
  else if (index >= 8 && index <= 11)
    o = AsOption(Find(L"klineweek"));
  else if (index == block_detail::kTradeDetailsPeriod)
    o = AsOption(Find(L"tradedetails"));
  if (index >= 8 && index <= 11) {
    m_nWeekMenuIndex = index - 8;
    if (o)
      o->SetText(kWeekEntries[m_nWeekMenuIndex]);
  }
  // The index is left alone here: ShowTradeDetailsView stores it once the selection arrives. The
  // handler compares the index with this view's to tell whether there is anything to do.
  if (index == block_detail::kTradeDetailsPeriod) {
    // The selection shows the trade-detail view.
    if (o && !o->IsSelected())
      o->Selected(true, true);
    return;
  }
  m_nPeriodIndex = index;
  if (o && !o->IsSelected())
    o->Selected(true, true);
  // The selection handler sees the index stored and leaves the chart as it
  // is: the period is applied here (F8 and the week entries change the
  // chart through this).
  ApplyPeriodToChart(index);
  // Covers an option that was selected already and so raised no selection: the chart still has to
  // replace the trade details.
  if (o && !m_bChartShown)
    ShowChartView();
}

void BlockStockPanel::ShowChartView() {
  if (m_pKLine)
    m_pKLine->SetVisible(true);
  if (DuiLib::CControlUI* c = Find(L"tradeDetailsContainer"))
    c->SetVisible(false);
  m_bChartShown = true;
  // The flag was set by ShowTradeDetailsView and marks the way back from it. ToggleFullScreen goes
  // to the opposite of the tag, so the tag is first set against the holder's state: a full-screen
  // holder gives tag 0, and the toggle then ends in full screen. Clearing the flag keeps a second
  // call from toggling again.
  if (m_pHolder && m_pHolder->GetStateFlag()) {
    if (DuiLib::CControlUI* sw = Find(L"ss_clear_switch")) {
      sw->SetVisible(true);
      sw->SetTag(m_pHolder->GetFullScreen() ? 0 : 1);
      ToggleFullScreen();
    }
    m_pHolder->SetStateFlag(false);
  } else if (m_bRestoreAnalysisTab) {
    // Back from the trade-detail view outside a detail container.
    for (const wchar_t* name : {L"ss_details_layout", L"analysis_tabitem_layout"})
      if (DuiLib::CControlUI* c = Find(name))
        c->SetVisible(true);
    if (DuiLib::CControlUI* tab = Find(L"simple_analysis_tab"))
      tab->SetVisible(true);
    if (DuiLib::CControlUI* sw = Find(L"ss_clear_switch"))
      sw->SetVisible(true);
    m_bRestoreAnalysisTab = false;
  }
}

// Hides the chart with its info box and drawing bar and gives the ticks the room of the side and
// analysis panes. Whether the analysis tab was open is remembered in m_bRestoreAnalysisTab for the
// way back.
void BlockStockPanel::ShowTradeDetailsView() {
  m_nPeriodIndex = block_detail::kTradeDetailsPeriod;
  if (m_pKLine) {
    m_pKLine->SetVisible(false);
    m_pKLine->HideInfoBox();
    m_pKLine->ShowDrawToolBar(false);
  }
  m_bChartShown = false;
  // Shown before the request, because OnTickData picks the view to fill by this container's
  // visibility. The redraw below shows the ticks at hand until the answer comes.
  if (DuiLib::CControlUI* c = Find(L"tradeDetailsContainer"))
    c->SetVisible(true);
  m_pController->RequestTickData();
  RedrawTradeDetails(m_vecTicks, -1);
  for (const wchar_t* name : {L"ss_details_layout", L"analysis_tabitem_layout"})
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  if (DuiLib::CControlUI* tab = Find(L"simple_analysis_tab"); tab && tab->IsVisible()) {
    tab->SetVisible(false);
    m_bRestoreAnalysisTab = true;
  }
  if (DuiLib::CControlUI* sw = Find(L"ss_clear_switch"))
    sw->SetVisible(false);
  if (m_pHolder)
    m_pHolder->SetStateFlag(true);
  if (paint_manager())
    paint_manager()->SendNotify(this, L"setwndfoucus", 0, 0, true);
}

void BlockStockPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  DuiLib::COptionUI* o = AsOption(msg.pSender);
  // An option that loses its selection needs no handling; the one that gains it does the work.
  if (o && !o->IsSelected())
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  fw::log::LogInfo(L"[BlockStockPanel] selected[%s] period index[%d].", name.c_str(),
                   m_nPeriodIndex);
  if (const int days = detail_views::MoneyFlowDayCountOf(name)) {
    SetFlowDays(days);
    return;
  }
  for (int i = 0; i < 8; ++i) {
    if (name != kPeriodButtons[i])
      continue;
    // Nothing to switch when the index is already stored and the chart shows, as after
    // SelectPeriodIndex. Coming back from the trade details, m_bChartShown is false and the chart
    // is shown again.
    if (i != m_nPeriodIndex || !m_bChartShown) {
      m_nPeriodIndex = i;
      ApplyPeriodToChart(i);
      ShowChartView();
    }
    if (paint_manager())
      paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
    return;
  }
  if (name == L"klineweek") {
    // The week button stands for four periods. With the second entry chosen the index is 8 + 1 =
    // 9, which is chart code 8.
    const int index = 8 + m_nWeekMenuIndex;
    if (index != m_nPeriodIndex || !m_bChartShown) {
      m_nPeriodIndex = index;
      ApplyPeriodToChart(index);
    }
    ShowChartView();
    return;
  }
  // When this view is already showing, the condition fails and the selection has no effect.
  if (name == L"tradedetails" &&
      (m_nPeriodIndex != block_detail::kTradeDetailsPeriod || m_bChartShown)) {
    ShowTradeDetailsView();
    return;
  }
  if (name == L"details_tab_info")
    SelectDetailsTab(0);
  else if (name == L"details_tab_chip")
    SelectDetailsTab(1);
}

// The way back from the chart to the buttons: a period changed in the chart itself is looked up by
// code and its option selected. Code 3 is index 5 ("kline15") and code 8 is week entry 1. A code
// in neither range changes nothing.
void BlockStockPanel::OnChartPeriodChanged(int period) {
  for (int i = 0; i < 8; ++i) {
    if (kPeriodCodes[i] != period)
      continue;
    // Up to 15 minutes the index follows at once (the selection then only
    // asks for the chart's focus); 30 and 60 minutes through the selection.
    if (i < 6)
      m_nPeriodIndex = i;
    if (auto* o = AsOption(Find(kPeriodButtons[i])))
      o->Selected(true, true);
    return;
  }
  if (period >= 7 && period <= 10) {
    m_nWeekMenuIndex = period - 7;
    if (auto* o = AsOption(Find(L"klineweek"))) {
      o->SetText(kWeekEntries[m_nWeekMenuIndex]);
      o->Selected(true, true);
    }
  }
}

// |entry| is the tag of the menu item, 0 to 3; other values are ignored. The index is stored
// before the option is selected, so the selection handler finds no change and does not apply the
// period again.
void BlockStockPanel::SelectWeekMenuEntry(int entry) {
  if (entry < 0 || entry > 3)
    return;
  m_nWeekMenuIndex = entry;
  if (auto* o = AsOption(Find(L"klineweek")))
    o->SetText(kWeekEntries[entry]);
  const int index = 8 + entry;
  if (index != m_nPeriodIndex) {
    m_nPeriodIndex = index;
    ApplyPeriodToChart(index);
    if (auto* o = AsOption(Find(L"klineweek")); o && !o->IsSelected())
      o->Selected(true, true);
  }
  ShowChartView();
}

void BlockStockPanel::ShowWeekMenu() {
  DuiLib::CControlUI* o = Find(L"klineweek");
  if (!o || !m_hOwner || !paint_manager())
    return;
  // The menu opens at the button's lower left corner. Control positions are in client coordinates,
  // while the menu is placed on the screen.
  POINT pt{o->GetPos().left, o->GetPos().bottom};
  ::ClientToScreen(m_hOwner, &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &BlockStockPanel::OnSelfNotify);
  menu->Init(nullptr, L"menu_layout/menu_kline.xml", pt, paint_manager(), nullptr,
             CCControlMenu::kChartAlignment);
  // The entries come from kWeekEntries, each with its position as the tag. That tag returns
  // through OnSelfNotify and picks the period, so it has to stay equal to the position.
  menu->ClearItems();
  for (int i = 0; i < 4; ++i)
    menu->AddItem(kWeekEntries[i], static_cast<UINT_PTR>(i), 100, 26);
  menu->Relayout();
  // The current entry is marked only while the week button is the selected period.
  if (auto* week = AsOption(o); week && week->IsSelected() && menu->GetMenuUI())
    menu->GetMenuUI()->SelectItem(m_nWeekMenuIndex);
}

// ---- Shortcuts ----

bool BlockStockPanel::OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey& key) {
  // Keys act only on the press and while both the page and its window are visible, since several
  // pages may be registered for the same key. The base class is called in either case.
  if (!m_hOwner || !IsVisible() || !::IsWindowVisible(m_hOwner) || key_up)
    return SingleDetailPanelBase::OnShortCut(id, key_up, key);
  switch (id) {
    // F8 steps through the indices 0 to 7, then the week entry last chosen, then starts over. With
    // entry 1 chosen, 7 goes to 9 and 9 to 0. The trade-detail view (12) also goes to 0.
    case kShortcutF8:
      if (m_nPeriodIndex >= 0 && m_nPeriodIndex <= 6)
        SelectPeriodIndex(m_nPeriodIndex + 1);
      else if (m_nPeriodIndex == 7)
        SelectPeriodIndex(8 + m_nWeekMenuIndex);
      else
        SelectPeriodIndex(0);
      break;
    case kShortcutInsert:
      AddSelfStock();
      break;
    case kShortcutDelete:
      if (SingleStockServices().IsInZxg(static_cast<int16_t>(m_nSetCode), m_strCode, -1))
        DelSelfStock();
      break;
    default:
      break;
  }
  return SingleDetailPanelBase::OnShortCut(id, key_up, key);
}

// ---- Watchlist ----

void BlockStockPanel::RefreshZxgButtons() {
  DuiLib::CControlUI* add = Find(L"addSelfBtn");
  DuiLib::CControlUI* del = Find(L"delSelfBtn");
  const bool in = SingleStockServices().IsInZxg(static_cast<int16_t>(m_nSetCode), m_strCode, -1);
  if (add)
    add->SetVisible(!in);
  if (del)
    del->SetVisible(in);
}

// A block already in the list is left alone, so Insert pressed twice adds it once.
void BlockStockPanel::AddSelfStock() {
  single_detail::ISingleStockServices& s = SingleStockServices();
  const int16_t market = static_cast<int16_t>(m_nSetCode);
  if (s.IsInZxg(market, m_strCode, -1))
    return;
  const int result = s.AddToZxg(market, m_strCode, 0, true);
  // A full watchlist answers 4 or 5: the box the other detail pages show.
  if (result == 4 || result == 5)
    s.ShowWarningBox(m_hOwner, s.Text(L"IDR_MSGBOX_CATION_STR"), s.Text(L"IDR_TIP_ZXG_NUM_MAX"));
  RefreshZxgButtons();
}

void BlockStockPanel::DelSelfStock() {
  SingleStockServices().DelFromZxg(static_cast<int16_t>(m_nSetCode), m_strCode);
  RefreshZxgButtons();
}

// A hidden page skips the refresh; OnPanelVisibleChanged does it when the page shows again.
void BlockStockPanel::OnZxgStockAdded(int& first, int&, int&) {
  if (first == 0 && IsVisible() && Find(L"addSelfBtn") && Find(L"delSelfBtn"))
    RefreshZxgButtons();
}

// ---- Full screen ----

bool BlockStockPanel::InitAllScreen() {
  DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
  if (!sw || !Find(L"ss_details_layout"))
    return false;
  sw->SetTag(0);
  sw->SetToolTip(
      SingleStockServices().Text(L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON").c_str());
  sw->SetAttribute(L"normalimage", m_clearSwitchImages[0].c_str());
  sw->SetAttribute(L"hotimage", m_clearSwitchImages[1].c_str());
  sw->SetAttribute(L"pushedimage", m_clearSwitchImages[1].c_str());
  if (GetHolderFullScreen() && paint_manager())
    paint_manager()->SendNotify(this, L"bs_applyallscreen", 0, 0, true);
  return true;
}

// Goes to the opposite of the switch's tag, then updates the tag, the tooltip, the images and the
// holder. Callers that want a particular state compare or set the tag first.
void BlockStockPanel::ToggleFullScreen() {
  DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
  if (!sw)
    return;
  const bool to_full = sw->GetTag() == 0;
  for (const wchar_t* name : {L"ss_details_layout", L"analysis_tabitem_layout"})
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(!to_full);
  DuiLib::CControlUI* tab = Find(L"simple_analysis_tab");
  if (to_full) {
    // The tab is remembered only if it was open, so leaving full screen does not open one the user
    // had closed.
    if (tab && tab->IsVisible()) {
      tab->SetVisible(false);
      m_bRestoreAnalysisTab = true;
    }
  } else if (m_bRestoreAnalysisTab && tab && !tab->IsVisible()) {
    tab->SetVisible(true);
    m_bRestoreAnalysisTab = false;
  }
  sw->SetTag(to_full ? 1 : 0);
  sw->SetToolTip(SingleStockServices()
                     .Text(to_full ? L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_OFF"
                                   : L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON")
                     .c_str());
  sw->SetAttribute(L"normalimage", m_clearSwitchImages[to_full ? 2 : 0].c_str());
  sw->SetAttribute(L"hotimage", m_clearSwitchImages[to_full ? 3 : 1].c_str());
  sw->SetAttribute(L"pushedimage", m_clearSwitchImages[to_full ? 3 : 1].c_str());
  if (m_pHolder)
    m_pHolder->SetFullScreen(to_full);
}

// ---- Detail tabs, indicators ----

void BlockStockPanel::SelectDetailsTab(int tab) {
  m_nDetailsTab = tab;
  if (DuiLib::CControlUI* c = Find(L"ss_details_info_layout"))
    c->SetVisible(tab == 0);
  if (DuiLib::CControlUI* c = Find(L"ss_details_chip_layout"))
    c->SetVisible(tab == 1);
  m_chipView.m_bShown = tab == 1;
  if (tab == 1 && m_pKLine) {
    // The chips are drawn against the chart's price scale, so the pane's top and bottom are read
    // afresh each time the tab is chosen, before the data is asked for.
    const RECT pane = m_pKLine->GetMainPaneRect();
    m_chipView.SetPriceArea(pane.top, pane.bottom);
    m_pKLine->Chips().SendChipDistQuery();
  }
}

// The chip page: painted after the page, against the chart's main price
// pane, while it shows.
bool BlockStockPanel::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  const bool result = SingleDetailPanelBase::DoPaint(hdc, paint, stop);
  single_detail::PaintChipPage(hdc, Find(L"ss_details_chip_layout"), m_pKLine, &m_chipView);
  return result;
}

void BlockStockPanel::ResetIndicators() {
  if (!m_pKLine)
    return;
  m_pKLine->RemoveAllZB();
  m_pKLine->ToggleZB(L"MA");
  m_pKLine->ToggleZB(L"VOL");
}

void BlockStockPanel::ApplyIndicatorPreset() {
  if (!m_pKLine)
    return;
  SelectPeriodIndex(2);
  if (ZBRegionMgr* mgr = m_pKLine->ZBPanes()) {
    // Counts down because the count is read once: removing from the end leaves the lower numbers
    // still to come valid.
    for (int i = mgr->region_count() - 1; i >= 0; --i)
      m_pKLine->DeleteZBPane(i);
  }
  m_pKLine->SetZBByName(0, L"趋势长盈12");
  for (const wchar_t* name : {L"冰火量能", L"多空决策", L"四维共振"})
    m_pKLine->ToggleZB(name);
}

// The two member pointers name the user-data fields that belong to block pages, which keeps their
// indicator names apart from other fields.
void BlockStockPanel::SaveIndicatorLists() {
  detail_views::SaveIndicatorNames(m_pKLine, &UserItem::blockzbname, &UserItem::blockfszbname);
}

// ---- Visibility and window state ----

void BlockStockPanel::OnVisibleChanged(DuiLib::TNotifyUI& msg) {
  // Controls inside the page send the same message, so only the page's own is taken.
  if (msg.pSender == this)
    OnPanelVisibleChanged(msg.wParam != 0);
}

void BlockStockPanel::OnPanelVisibleChanged(bool visible) {
  if (m_pKLine) {
    m_pKLine->OnVisible(visible);
    m_pKLine->HideInfoBox();
    // The trade-detail view is open in the chart's place, so the drawing bar has to stay hidden
    // when the page returns.
    if (visible && !m_bChartShown)
      m_pKLine->ShowDrawToolBar(false);
    m_pKLine->ReportZBStay(!visible, false);
  }
  // An unbound page has no block to ask for, so its requests are neither started nor stopped.
  if (m_bBound)
    SetActive(visible);
  if (!visible)
    return;
  if (paint_manager()) {
    // The holder's full-screen state may have changed while the page was hidden; the handler
    // toggles only if the switch disagrees.
    paint_manager()->SendNotify(this, L"bs_applyallscreen", 0, 0, true);
    paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
  }
  RefreshZxgButtons();
}

// The signal covers other windows too, so the window is compared first. States 4 and 5 change
// nothing, 0 and 3 pause the quotes and the chart, and the remaining ones start them again.
void BlockStockPanel::OnMainWndStateChanged(int state, HWND window) {
  if (window != m_hOwner || !IsVisible() || state == 4 || state == 5)
    return;
  const bool active = state != 0 && state != 3;
  if (m_bBound)
    SetActive(active);
  if (m_pKLine) {
    m_pKLine->OnVisible(active);
    m_pKLine->HideInfoBox();
  }
}

// ---- Clicks and the page's own notifications ----

void BlockStockPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"addSelfBtn")
    AddSelfStock();
  else if (name == L"delSelfBtn")
    DelSelfStock();
  else if (name == L"allDetailsBtn")
    SelectPeriodIndex(block_detail::kTradeDetailsPeriod);
  else if (name == L"details_tab_info")
    SelectDetailsTab(0);
  else if (name == L"details_tab_chip")
    SelectDetailsTab(1);
  else if (name == L"reset_zb_btn")
    ResetIndicators();
  else if (name == L"klineweek_arrow")
    ShowWeekMenu();
}

// A double click on a tick row opens the whole trade-detail view, as the
// "allDetailsBtn" does.
bool BlockStockPanel::OnTickRowNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == L"itemactivate")
    SelectPeriodIndex(block_detail::kTradeDetailsPeriod);
  return true;
}

// Serves both the page's own notifications and those of the week menu, which is given this same
// handler.
bool BlockStockPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return false;
  // Has to come before the sender check below: a menu item is the sender here, not the page.
  if (msg->sType == DUI_MSGTYPE_ITEMCLICK && msg->pSender) {
    // An entry of the week button's menu.
    SelectWeekMenuEntry(static_cast<int>(msg->pSender->GetTag()));
    return true;
  }
  if (msg->pSender != this)
    return true;
  if (msg->sType == L"setklinefocus") {
    // Focus moves to the chart only while it shows. In the trade-detail view the chart is hidden,
    // and a queued request that arrives late must not take the focus there.
    if (m_pKLine && m_pKLine->IsVisible() && paint_manager() && paint_manager()->GetPaintWindow())
      paint_manager()->SetFocus(m_pKLine, false);
  } else if (msg->sType == L"bs_applyallscreen") {
    DuiLib::CControlUI* sw = Find(L"ss_clear_switch");
    // The tag and the holder are compared as yes or no, so a repeated notification does not toggle
    // back.
    if (sw && (sw->GetTag() != 0) != GetHolderFullScreen())
      ToggleFullScreen();
  } else if (msg->sType == L"setwndfoucus") {
    if (m_hOwner && ::GetFocus() != m_hOwner)
      ::SetFocus(m_hOwner);
  } else if (msg->sType == L"gridlist_menu") {
    // The constituent grid's commands are the grid's own (CCommonGridUI).
  }
  return true;
}
