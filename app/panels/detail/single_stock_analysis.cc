// The single-stock page's money-flow hooks, its analysis area below the
// chart (tabs, switch, web-page addresses), the details column's pages, the
// K-line indicator sets, the watchlist follow-up and the two period menus.
#include <algorithm>
#include <cmath>

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/template_layouts.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/quote_access/quote_access.h"
#include "app/store/block_file_data.h"
#include "app/webapi/web_rules.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

namespace {

namespace structs = data_center::structs;
using single_detail::SingleStockServices;

// ---- Analysis area ----

constexpr const wchar_t* kSwitchImages[] = {
    L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'",
    L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'"};

// The order matters: InitSimpleAnalysis reads these by position, with the first five required and
// the last two (5 and 6) optional. A position here is not a page number: the owner-block option is
// entry 0 but opens page 4.
constexpr const wchar_t* kAnalysisOptions[] = {L"simple_analysis_tab_owner_block",
                                               L"simple_analysis_tab_cost_fund",
                                               L"simple_analysis_tab_news",
                                               L"simple_analysis_tab_notice",
                                               L"simple_analysis_tab_research_report",
                                               L"simple_analysis_tab_block_trade",
                                               L"simple_analysis_tab_index_valuation_space"};

// Tab option -> page of "simple_analysis_tab" and the debug line of its
// click ("" for none).
struct AnalysisTab {
  const wchar_t* option;
  // The index handed to SelectItem on "simple_analysis_tab", so it must follow the order of the
  // pages in the layout.
  int page;
  const wchar_t* log;
};
constexpr AnalysisTab kAnalysisTabs[] = {
    {L"simple_analysis_tab_cost_fund", 0,
     L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：资金 尝试打开分析面板"},
    {L"simple_analysis_tab_news", 1,
     L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：新闻 尝试打开分析面板"},
    {L"simple_analysis_tab_notice", 2,
     L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：公告 尝试打开分析面板"},
    {L"simple_analysis_tab_research_report", 3,
     L"[SingleStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：研报 尝试打开分析面板"},
    {L"simple_analysis_tab_owner_block", 4,
     L"[SingleStockPanel] OnAnalysisPanelSwitchClicked "
     L"点击分析面板tab按钮：所属板块 尝试打开分析面板"},
    {L"simple_analysis_tab_block_trade", 5, L""},
};

// Looks the row up by page number, not by array position. A page without a row, such as 6 (index
// valuation), gives the cost-fund row, so the reference returned is valid for any argument.
const AnalysisTab& TabOf(int page) {
  for (const AnalysisTab& t : kAnalysisTabs) {
    if (t.page == page)
      return t;
  }
  return kAnalysisTabs[0];
}

// A URL for the log: its secret values masked.
std::wstring MaskedUrl(const std::wstring& url) {
  return mainpanel::RedactForLog(url);
}

// |c|'s rectangle on the screen; empty while it has no size.
RECT ScreenRectOf(DuiLib::CControlUI* c, HWND window) {
  // Only the width is tested, so a control that has a width but no height still gives its
  // position. Without a control or a window the result is all zeros, which the log lines print as
  // they are.
  if (!c || !window || c->GetPos().right <= c->GetPos().left)
    return RECT{0, 0, 0, 0};
  // GetPos is relative to the client area of the paint window, so both corners are converted
  // before they make up a screen rectangle.
  POINT tl{c->GetPos().left, c->GetPos().top};
  POINT br{c->GetPos().right, c->GetPos().bottom};
  ClientToScreen(window, &tl);
  ClientToScreen(window, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

// A missing control and a control that is not an option both count as not selected, so callers can
// pass the result of Find unchecked.
bool IsSelectedOption(DuiLib::CControlUI* c) {
  auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  return o && o->IsSelected();
}

// The position of an entry is its menu item's tag and the index passed on to ApplyMorePeriod or
// ApplyMultiPeriod. ShowPeriodMenu and the click handlers rely on exactly four entries in both
// arrays; a change of order or length has to reach all of them.
constexpr const wchar_t* kMorePeriodEntries[] = {L"周线", L"月线", L"季线", L"年线"};
constexpr const wchar_t* kMultiPeriodEntries[] = {L"4图", L"6图", L"9图", L"12图"};

}  // namespace

// ---- Money flow ----

void SingleStockPanel::SetMoneyFlowDayCount(int days) {
  // The helper tells whether the view has to be redrawn; when it returns false nothing is drawn or
  // logged.
  if (detail_views::SetMoneyFlowDayCount(mflow_, days))
    UpdateMoneyFlowView();
}

void SingleStockPanel::OnStockMFlow(const structs::GetStockMFlow_ans& flow) {
  // Replaces today's record as a whole and redraws without a test, unlike the history below, which
  // redraws only when TakeMoneyFlowHistory accepts the records.
  mflow_.today = flow;
  UpdateMoneyFlowView();
}

void SingleStockPanel::OnStockMFlowByDay(const structs::GetStockMFlowByDay_ans& flows) {
  if (detail_views::TakeMoneyFlowHistory(mflow_, flows.records, true))
    UpdateMoneyFlowView();
}

void SingleStockPanel::UpdateMoneyFlowView() {
  // The drawing code finds its controls through the lambda and so needs no knowledge of this page.
  // The text it returns becomes the inflow part of the log line.
  LogMoneyFlow(
      detail_views::DrawMoneyFlowView(mflow_, [this](const wchar_t* name) { return Find(name); }));
}

std::wstring SingleStockPanel::ScreenRectText(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  const RECT r = ScreenRectOf(Find(name), pm ? pm->GetPaintWindow() : nullptr);
  return sysapi::FormatW(L"[%d,%d,%d,%d]", static_cast<int>(r.left), static_cast<int>(r.top),
                         static_cast<int>(r.right), static_cast<int>(r.bottom));
}

void SingleStockPanel::LogMoneyFlow(const std::wstring& inflow) {
  // The stages find the area's switch and its block-trade tab by this line.
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND window = pm ? pm->GetPaintWindow() : nullptr;
  const RECT r = ScreenRectOf(Find(L"analysis_panel_switch"), window);
  const RECT bt = ScreenRectOf(Find(L"simple_analysis_tab_block_trade"), window);
  const std::wstring line =
      sysapi::FormatW(
          L"code[%s] days[%d] history[%d] inflow[%s] switch screen rect[%d,%d,%d,%d] block trade "
          L"tab rect[%d,%d,%d,%d]",
          m_strCode.c_str(), mflow_.day_count, static_cast<int>(mflow_.days.size()), inflow.c_str(),
          static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
          static_cast<int>(r.bottom), static_cast<int>(bt.left), static_cast<int>(bt.top),
          static_cast<int>(bt.right), static_cast<int>(bt.bottom)) +
      L" valuation tab rect" + ScreenRectText(L"simple_analysis_tab_index_valuation_space") +
      L" trade details option rect" + ScreenRectText(L"tradedetails") + L" twenty days rect" +
      ScreenRectText(L"fundflowtwentydayBtn") + L" chip tab rect" +
      ScreenRectText(L"details_tab_chip") + L" holder tab rect" +
      ScreenRectText(L"details_tab_holder") + L" multi period rect" + ScreenRectText(L"duozhouqi");
  // Repeated updates with the same content are logged once. The screen rectangles are part of the
  // compared text, so a moved window or a changed layout is logged again at the next update even
  // if the figures stayed the same.
  if (line == logged_mflow_)
    return;
  logged_mflow_ = line;
  fw::log::LogInfo(L"[SingleStockPanel] money flow %s.", line.c_str());
}

// ---- Analysis area ----

bool SingleStockPanel::InitSimpleAnalysis() {
  DuiLib::CControlUI* tabs = Find(L"analysis_tabitem_layout");
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* pane = Find(L"simple_analysis_tab");
  // Without the tab row, the switch or the pane nothing is changed, and analysis_ready_ is left as
  // it was. It is set at the very end, after every required control was found.
  if (!tabs || !sw || !pane)
    return false;
  DuiLib::COptionUI* options[7] = {};
  for (int i = 0; i < 7; ++i) {
    DuiLib::CControlUI* c = Find(kAnalysisOptions[i]);
    options[i] = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  }
  // Done ahead of the check below because the block-trade tab is optional: it is shown if it
  // exists, but its absence does not make the call fail.
  if (options[5])
    options[5]->SetVisible(true);
  if (!options[0] || !options[1] || !options[2] || !options[3] || !options[4])
    return false;
  options[1]->SetVisible(true);
  options[1]->Selected(true, false);
  options[2]->Selected(false, false);
  // Options of one group exclude each other, and groups are told apart by name. The page's address
  // makes the name unique: group "g" on a page at 0x1F00 becomes "g_1F00", so two pages made from
  // the same layout do not deselect each other's tabs.
  analysis_group_ =
      sysapi::FormatW(L"%s_%llX", options[0]->GetGroup(),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
  // All seven are moved to the new group, the optional ones included where they exist; one left
  // behind in the old group would stay selected next to another tab.
  for (DuiLib::COptionUI* o : options) {
    if (o)
      o->SetGroup(analysis_group_.c_str());
  }
  // The news, notice and report pages share one web view: the control
  // holder makes it now and moves it into the page that is opened.
  if (!analysis_web_) {
    analysis_web_ = CreateHeldControl();
    analysis_holder_ = std::make_unique<duilib_base::ControlHolder>(analysis_web_);
  }
  // The area starts closed (its own visibility, whether or not the page is
  // shown yet).
  sw->SetAttribute(L"normalimage", kSwitchImages[1]);
  sw->SetToolTip(SingleStockServices().Text(L"IDR_TEXT_SHOW_DIBU").c_str());
  // Matches the closed image and the "show" tip set just above. ToggleAnalysisPanel derives its
  // next state from this visibility, so the three have to change together.
  pane->SetVisible(false);
  if (DuiLib::CControlUI* dates = Find(L"news_datetime_layout"))
    dates->SetVisible(false);
  analysis_ready_ = true;
  return true;
}

void SingleStockPanel::ToggleAnalysisPanel() {
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  if (!pane || !sw)
    return;
  // The state before the click. When it is true the pane is closing and the switch gets image 1
  // with the "show" tip; when false it is opening and gets image 0 with the "hide" tip.
  const bool v = pane->IsVisible();
  sw->SetAttribute(L"normalimage", kSwitchImages[v ? 1 : 0]);
  sw->SetToolTip(
      SingleStockServices().Text(v ? L"IDR_TEXT_SHOW_DIBU" : L"IDR_TEXT_HIDE_DIBU").c_str());
  const int page = pane->GetCurSel();
  // Data is asked for only when the pane opens, and only for the page it opens on. Pages 0 (funds)
  // and 4 (owner block) both draw on the by-day money flow; the web pages and the valuation page
  // ask for nothing here.
  if ((page == 0 || page == 4) && !v)
    controller_->RequestMFlowByDay();
  // The page number alone is not enough: the block-trade option must be selected too. The model is
  // given the stock before the request goes out, the same order as in RefreshShownTabs and
  // OnBlockTradeTabClick.
  if (page == 5 && !v && IsSelectedOption(Find(L"simple_analysis_tab_block_trade"))) {
    lists_->SetBlockTradeModelStock(static_cast<int16_t>(m_nSetCode), m_strCode);
    lists_->RequestBlockTradeList(m_strCode);
  }
  pane->SetVisible(!v);
  fw::log::LogInfo(L"[SingleStockPanel] analysis area shown[%d] page[%d]", v ? 0 : 1, page);
}

// Opens but does not toggle: an open pane is left as it is, so each tab handler can call this on
// every click. It requests no data; that is left to the handlers.
void SingleStockPanel::OpenAnalysisPane() {
  DuiLib::CControlUI* pane = Find(L"simple_analysis_tab");
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  if (!pane || !sw || pane->IsVisible())
    return;
  sw->SetAttribute(L"normalimage", kSwitchImages[0]);
  sw->SetToolTip(SingleStockServices().Text(L"IDR_TEXT_HIDE_DIBU").c_str());
  pane->SetVisible(true);
}

void SingleStockPanel::RefreshShownTabs() {
  if (IsPanelVisible())
    EnableHqRequest(true);
  // The name is set once a web tab was opened successfully, and the page is reloaded whether or
  // not the pane is open at the moment. The URL is rebuilt rather than reused because it contains
  // the market and code of the bound security.
  if (!web_current_name_.empty()) {
    std::wstring url;
    GetWebUrlByName(web_current_name_, &url);
    if (!url.empty() && analysis_web_)
      analysis_web_->LoadUrl(miscutil::AppendDateParam(url));
  }
  // The holder list and, below, the block-trade list are requested only while their tab is
  // selected. The handlers that open those tabs make the same requests themselves, so a list
  // skipped here is asked for when its tab is opened.
  if (IsSelectedOption(Find(L"details_tab_holder")))
    lists_->RequestStockHolderList();
  DuiLib::CControlUI* pane = Find(L"simple_analysis_tab");
  if (pane && pane->IsVisible() && IsSelectedOption(Find(L"simple_analysis_tab_block_trade"))) {
    lists_->SetBlockTradeModelStock(static_cast<int16_t>(m_nSetCode), m_strCode);
    lists_->RequestBlockTradeList(m_strCode);
  }
}

void SingleStockPanel::OnCostFundTabClick() {
  fw::log::LogDebug(L"%s", TabOf(0).log);
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    pane->SelectItem(0);
  OpenAnalysisPane();
  // Asked for on each click, also when the pane was already open, unlike ToggleAnalysisPanel,
  // which asks only on opening.
  controller_->RequestMFlowByDay();
}

void SingleStockPanel::OnOwnerBlockTabClick() {
  fw::log::LogDebug(L"%s", TabOf(4).log);
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    pane->SelectItem(4);
  OpenAnalysisPane();
  controller_->RequestMFlowByDay();
}

// The arguments are not used: the list is the one of the security this page is bound to. The
// option is selected first so that the tab row agrees with the page OnBlockTradeTabClick then
// shows.
void SingleStockPanel::ShowBlockTradeTab(int, const std::wstring&, int) {
  if (auto* o = static_cast<DuiLib::COptionUI*>(Find(L"simple_analysis_tab_block_trade")))
    o->Selected(true, false);
  OnBlockTradeTabClick();
}

void SingleStockPanel::OnIndexValuationSpaceClick() {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  if (!tab)
    return;
  // Page 6 has no row in kAnalysisTabs, so the number stands here and no click line is logged
  // through TabOf. Unlike the other tab handlers, this one asks for no data when the tab control
  // is missing.
  tab->SelectItem(6);
  OpenAnalysisPane();
  valuation_->RequestChannel();
  valuation_->RequestPeBand();
}

void SingleStockPanel::OnBlockTradeTabClick() {
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    pane->SelectItem(5);
  OpenAnalysisPane();
  lists_->SetBlockTradeModelStock(static_cast<int16_t>(m_nSetCode), m_strCode);
  lists_->RequestBlockTradeList(m_strCode);
  fw::log::LogInfo(L"[SingleStockPanel] analysis area shown[1] page[5]");
}

// Shared by the three web tabs: selects the page, finds the named container inside it and has the
// web view moved there. The result of CreateWebPanelByName is not tested, so the pane also opens
// when nothing new was loaded, for instance when the clicked tab already holds the view.
void SingleStockPanel::OpenWebTab(int page, const wchar_t* container) {
  fw::log::LogDebug(L"%s", TabOf(page).log);
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"))) {
    pane->SelectItem(page);
    if (auto* box = static_cast<DuiLib::CContainerUI*>(pane->GetItemAt(page)))
      CreateWebPanelByName(static_cast<DuiLib::CContainerUI*>(box->FindSubControl(container)));
  }
  OpenAnalysisPane();
}

void SingleStockPanel::OnNewsTabClick() {
  OpenWebTab(1, L"st_news_web");
}

void SingleStockPanel::OnNoticeTabClick() {
  OpenWebTab(2, L"st_notice_web");
}

void SingleStockPanel::OnReportTabClick() {
  OpenWebTab(3, L"st_report_web");
}

void SingleStockPanel::OnSimpleAnalysisLayoutVisibleChanged(bool visible) {
  // An unbound page has set code -1 and would have no security to request for; the call is logged
  // and dropped.
  if (m_nSetCode < 0 || m_strCode.empty()) {
    fw::log::LogWarning(
        L"[SingleStockPanel] OnSimpleAnalysisLayoutVisibleChanged setcode[%d], "
        L"code[%s].",
        m_nSetCode, m_strCode.c_str());
    return;
  }
  // B shares: Shanghai 900xxx, Shenzhen 200xxx.
  const bool b_share = (m_nSetCode == 1 && m_strCode.rfind(L"900", 0) == 0) ||
                       (m_nSetCode == 0 && m_strCode.rfind(L"200", 0) == 0);
  // The prefix counts only together with its market: set code 1 with 900901 stops here, while set
  // code 0 with 900901 or set code 1 with 600000 goes on to the request.
  if (b_share) {
    fw::log::LogDebug(L"[SingleStockPanel] b股没什么板块吧，不显示了。。。 setcode[%d], code[%s].",
                      m_nSetCode, m_strCode.c_str());
    return;
  }
  if (visible)
    controller_->RequestMFlowByDay();
}

namespace {

// The web views' load callbacks: the panel's three log lines.
void WebLoading(const std::wstring& url, WebPageState*, void* panel) {
  // The callbacks are plain function pointers, so the panel travels as the untyped argument that
  // SetWebLoadCallbacks registers. The cast is right only because that argument is the
  // SingleStockPanel itself; the two functions below work the same way.
  static_cast<SingleStockPanel*>(panel)->OnWebLoading(url);
}
void WebLoaded(const std::wstring& url, WebPageState*, void* panel) {
  static_cast<SingleStockPanel*>(panel)->OnWebLoaded(url);
}
void WebLoadFailed(const std::wstring& url, WebPageState*, void* panel) {
  static_cast<SingleStockPanel*>(panel)->OnWebLoadFailed(url);
}

}  // namespace

void SingleStockPanel::SetWebLoadCallbacks(CCefWebUI* web) {
  // The view keeps this raw pointer, so the panel has to outlive any load whose callbacks can
  // still arrive.
  web->SetLoadStartCallback(&WebLoading, this);
  web->SetLoadEndCallback(&WebLoaded, this);
  web->SetLoadErrorCallback(&WebLoadFailed, this);
}

CCefWebUI* SingleStockPanel::CreateHeldControl() {
  auto* web = new CCefWebUI();
  // One receiver is made at first use and kept by the panel; the view gets only a raw pointer to
  // it, so it must live as long as the view can send commands. The lambda reads web_current_name_
  // when a command arrives, so the sender is the tab holding the view at that time, not at
  // creation.
  if (!analysis_receiver_) {
    // The tab's container the view shows in is the command's sender.
    analysis_receiver_ =
        std::make_unique<cefrel::JsCallbackFunction>([this](const cefrel::JsonInfo& c, CCefWebUI*) {
          OnjsCallback(c.name, c.json, web_current_name_);
        });
  }
  // A failed registration is logged and the view is still returned: its pages load, but this
  // command does not reach the panel.
  if (!web->AddJsCallbackHandler("open.zx-info-list", analysis_receiver_.get()))
    fw::log::LogError(L"[SingleStockPanel] open.zx-info-list OnjsCallback 注册失败");
  SetWebLoadCallbacks(web);
  web->SetAttribute(L"loadfailedpage", L"control_layout/web_load_error_s.xml");
  web->SetAttribute(L"offnetpage", L"control_layout/web_off_net_s.xml");
  return web;
}

webview::IWebPage* SingleStockPanel::analysis_page() const {
  return analysis_web_ ? analysis_web_->page() : nullptr;
}

webview::IWebPage* SingleStockPanel::company_page() const {
  return company_web_ ? company_web_->page() : nullptr;
}

// Returns true only when the view was moved and a load was started. The container's name selects
// the URL, so the names in the layout must match those tested in GetWebUrlByName.
bool SingleStockPanel::CreateWebPanelByName(DuiLib::CContainerUI* container) {
  if (!container)
    return false;
  const std::wstring name = container->GetName().GetData();
  // A container that already has a child holds the view, so clicking the same tab again does not
  // reload the page. Reloads of the current page go through RefreshShownTabs and OnNewsDateChanged
  // instead.
  if (name.empty() || container->GetCount() > 0)
    return false;
  std::wstring url;
  GetWebUrlByName(name, &url);
  // Checked before the view is touched: with no URL the view stays in its present container and
  // keeps its page.
  if (url.empty()) {
    fw::log::LogError(L"[SingleStockPanel] CreateWebPanelByName name[%s].", name.c_str());
    return false;
  }
  // One web view serves the news, notice and report tabs: the holder moves
  // it into the container shown (made here when the pane had none).
  if (!analysis_web_) {
    analysis_web_ = CreateHeldControl();
    analysis_holder_ = std::make_unique<duilib_base::ControlHolder>(analysis_web_);
  }
  if (!analysis_holder_->SwitchTo(container))
    return false;
  // Recorded only after the move succeeded, so that refreshes and page commands refer to the
  // container that really holds the view.
  web_current_name_ = name;
  analysis_web_->SetFrameHandler(this);
  analysis_web_->LoadUrl(miscutil::AppendDateParam(url));
  return true;
}

void SingleStockPanel::GetWebUrlByName(const std::wstring& name, std::wstring* url) {
  // Cleared first, so a name that matches none of the three leaves an empty string. Callers take
  // that as "nothing to load" and not as an error code.
  url->clear();
  if (name == L"st_news_web")
    BuildAnalysisUrl(L"IDR_URL_ST_DLG_NEWS", url);
  else if (name == L"st_notice_web")
    BuildAnalysisUrl(L"IDR_URL_ST_DLG_NOTICE", url);
  else if (name == L"st_report_web")
    BuildAnalysisUrl(L"IDR_URL_ST_DLG_REPORT", url);
}

void SingleStockPanel::BuildAnalysisUrl(const wchar_t* template_id, std::wstring* url) {
  miscutil::ParamBuilder params;
  params.SetParam(L"MARKET",
                  sysapi::FormatW(L"%lu", static_cast<unsigned long>(m_nSetCode)).c_str());
  // The code is turned into GBK bytes, percent-encoded and widened again for the builder. The
  // encoded text is plain ASCII, so the last conversion loses nothing; digits such as 600000 pass
  // through unchanged.
  params.SetParam(L"CODE",
                  sysapi::GbkToWide(miscutil::UrlEncodeA(sysapi::WideToGbk(m_strCode))).c_str());
  params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());
  // Only the news address carries a date range, read from the two date controls at the time of the
  // call. If either control is missing, neither date is set.
  if (std::wstring(template_id) == L"IDR_URL_ST_DLG_NEWS") {
    DuiLib::CControlUI* start = Find(L"news_start_datetime");
    DuiLib::CControlUI* end = Find(L"news_end_datetime");
    if (start && end) {
      params.SetParam(L"STARTTIME", start->GetText().GetData());
      params.SetParam(L"ENDTIME", end->GetText().GetData());
    }
  }
  *url = params.Build(SingleStockServices().Text(template_id).c_str());
  fw::log::LogInfo(L"[SingleStockPanel] [fordebug] 个股分析页面 WEB url [%s]",
                   MaskedUrl(*url).c_str());
}

void SingleStockPanel::BuildF10Url(std::wstring* url) {
  // The user's token goes only to a page on the service domains, encoded.
  single_detail::ISingleStockServices& services = SingleStockServices();
  // The domain list comes from the text resources and is handed to BuildTokenUrl together with the
  // token, so the decision about the token is made there, for the address being built.
  const std::vector<std::wstring> domains =
      mainpanel::ParseServiceDomains(services.Text(mainpanel::kServiceDomainsKey));
  *url = miscutil::AppendDateParam(mainpanel::BuildTokenUrl(
      services.Text(m_nSetCode != 0 ? L"IDR_URL_SHSTOCK_F10" : L"IDR_URL_SZSTOCK_F10"),
      {{L"CODE", m_strCode}}, services.UserToken(), domains));
  fw::log::LogInfo(L"[SingleStockPanel] [fordebug] 个股F10 WEB url [%s]", MaskedUrl(*url).c_str());
}

// ---- Details column ----

void SingleStockPanel::SelectDetailsTab(int page) {
  // Each of the three pages is optional in a layout. Pages are numbered 0 for info, 1 for chips
  // and 2 for holders, the order OnAnalysisClick lists their tabs in.
  DuiLib::CControlUI* info = Find(L"ss_details_info_layout");
  DuiLib::CControlUI* chip = Find(L"ss_details_chip_layout");
  DuiLib::CControlUI* holder = Find(L"ss_details_holder_layout");
  if (info)
    info->SetVisible(page == 0);
  if (chip)
    chip->SetVisible(page == 1);
  if (holder)
    holder->SetVisible(page == 2);
  chip_view_.m_bShown = page == 1;
  // Remembered so that ShowDetailsSwitchBar can return to this page after the switch bar was
  // hidden.
  details_page_ = page;
  if (page == 0 || page == 2) {
    // Info and holder page each have header labels of their own. After rebinding, the current
    // quote is pushed once so that the new labels are filled at once and do not wait for the next
    // update; if no quote is available they are left as they are.
    BindHeaderLabels(page);
    data_center::StockHqRecord hq;
    if (quote_access::QuoteAccess().GetCurrStockData(static_cast<int16_t>(m_nSetCode),
                                                     sysapi::WideToGbk(m_strCode), &hq))
      PushHQInfo(hq);
    if (page == 2)
      lists_->RequestStockHolderList();
  } else if (page == 1) {
    if (kline_) {
      // The chip figures follow the last bar shown in the chart, and the price area below follows
      // the chart's main pane, so both are refreshed each time the page is opened.
      kline_->Chips().UpdateChipView(kline_->Window().nShowEnd, 0, true);
      const RECT main = kline_->GetMainPaneRect();
      chip_view_.SetPriceArea(main.top, main.bottom);
      // The chip query goes out once for each new range: another stock or
      // another price pane; opening the page again asks nothing.
      const std::wstring range =
          sysapi::FormatW(L"%d/%s/%d/%d", m_nSetCode, m_strCode.c_str(), static_cast<int>(main.top),
                          static_cast<int>(main.bottom));
      // The key joins market, code and the pane's top and bottom. For example "1/600000/40/300" is
      // asked once; a pane resized to end at 320 gives "1/600000/40/320" and a second query.
      if (range != chip_range_asked_) {
        chip_range_asked_ = range;
        kline_->SendMFlowCmd();
      }
    }
    if (chip)
      chip->Invalidate();
  }
  fw::log::LogInfo(
      L"[SingleStockPanel] details page[%d] code[%s] chip tab rect%s holder tab "
      L"rect%s",
      page, m_strCode.c_str(), ScreenRectText(L"details_tab_chip").c_str(),
      ScreenRectText(L"details_tab_holder").c_str());
}

bool SingleStockPanel::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  // The base paints the controls first, so the chips are drawn on top of the page's background;
  // the other order would cover them. The base's result is returned unchanged on both paths.
  const bool result = SingleDetailPanelBase::DoPaint(hdc, paint, stop);
  DuiLib::CControlUI* chip = Find(L"ss_details_chip_layout");
  if (!chip || !chip->IsVisible())
    return result;
  const RECT rc = chip->GetPos();
  // Region 0 is the price pane. Without a chart or without panes the prices and rows set earlier
  // stay in force, and the chip view is still drawn.
  if (kline_ && kline_->ZBPanes() && kline_->ZBPanes()->region_count() > 0) {
    if (const _tagTREGION* pane = kline_->ZBPanes()->GetRegion(0)) {
      // Prices are taken over only from a pane with a real range. An unset or flat one (max equal
      // to min) would give the view a price span of zero to scale by.
      if (!ZBIsUnset(pane->max) && !ZBIsUnset(pane->min) && pane->max > pane->min) {
        chip_view_.m_dHighPrice = pane->max;
        chip_view_.m_dLowPrice = pane->min;
        // The view maps prices to rows below its own top: the chart's
        // price pane in the chip page's coordinates.
        chip_view_.m_nPriceTop = pane->inner.top - rc.top;
        // With a pane reaching from 100 to 400 and the chip page starting at 60, the view gets
        // rows 40 to 340, which puts each price level with the chart beside it.
        chip_view_.m_nPriceBottom = pane->inner.bottom - rc.top;
      }
    }
  }
  // The bars and lines of prices beyond the page stay off the controls
  // around it.
  const int saved = SaveDC(hdc);
  // The clip is narrowed, not replaced, so the region being painted still applies. The RestoreDC
  // below undoes it; otherwise everything painted later on this device context would be cut to the
  // chip page.
  IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
  chip_view_.Draw(hdc, rc);
  RestoreDC(hdc, saved);
  return result;
}

void SingleStockPanel::ShowDetailsSwitchBar(bool show) {
  // A layout without the switch bar has only the level-2 page.
  DuiLib::CControlUI* bar = Find(L"switch_bar");
  if (!bar)
    return;
  // Hiding the bar does not touch details_page_, so showing it again brings back the page that was
  // open before.
  bar->SetVisible(show);
  if (show) {
    SelectDetailsTab(details_page_);
    return;
  }
  if (DuiLib::CControlUI* info = Find(L"ss_details_info_layout"))
    info->SetVisible(true);
  for (const wchar_t* name : {L"ss_details_chip_layout", L"ss_details_holder_layout"}) {
    if (DuiLib::CControlUI* c = Find(name))
      c->SetVisible(false);
  }
  // Kept in step with the hidden chip layout, as in SelectDetailsTab; the header labels then go
  // back to those of the info page, the only one left visible.
  chip_view_.m_bShown = false;
  BindHeaderLabels(0);
}

// ---- Indicator sets ----

int SingleStockPanel::IndicatorPaneCount() const {
  // Zero without a chart, which also keeps the loop in DeleteIndicatorPanesFrom from running and
  // so from using a null chart.
  return kline_ && kline_->ZBPanes() ? kline_->ZBPanes()->region_count() : 0;
}

void SingleStockPanel::DeleteIndicatorPanesFrom(int first) {
  // Goes from the last pane down because deleting one moves those after it. With four panes and
  // first = 1 it deletes 3, 2 and 1; counting upwards would skip panes. The list of indicator
  // names is then cut to the same length, also when there is no chart.
  for (int i = IndicatorPaneCount() - 1; i >= first; --i)
    kline_->DeleteZBPane(i);
  if (indicators_.size() > static_cast<size_t>(first))
    indicators_.resize(static_cast<size_t>(first));
}

void SingleStockPanel::AddIndicatorPane(const std::wstring& name) {
  // An indicator that is not shown yet gets a pane of its own.
  if (kline_ && kline_->FindShownZB(name) < 0)
    kline_->ToggleZB(name);
  // Done whether or not a pane was added above, so the page's own record covers indicators the
  // chart was already showing.
  AddZBByName(name);
}

void SingleStockPanel::OnZbSbqlzfClick() {
  if (Find(L"klineday"))
    SelectOption(L"klineday");
  // All panes go, then the first indicator is put into pane 0 and the other three are added behind
  // it. The day period is selected before this, if the layout has that option.
  DeleteIndicatorPanesFrom(0);
  if (kline_)
    kline_->SetZBByName(0, L"趋势长盈12");
  AddZBByName(L"趋势长盈12");
  for (const wchar_t* name : {L"冰火量能", L"多空决策", L"四维共振"})
    AddIndicatorPane(name);
}

void SingleStockPanel::OnZbShzjzfClick() {
  if (Find(L"klineday"))
    SelectOption(L"klineday");
  // These three names come from the text resources and must be names the chart knows, as they are
  // passed to it unchanged.
  const std::wstring names[] = {SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_7"),
                                SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_8"),
                                SingleStockServices().Text(L"IDR_TEXT_KLINE_ZBCOMM_36")};
  // Pane 0 keeps its indicator; the others are replaced.
  DeleteIndicatorPanesFrom(1);
  AddIndicatorPane(L"VOL");
  for (const std::wstring& n : names)
    AddIndicatorPane(n);
}

void SingleStockPanel::ResetIndicators() {
  if (!kline_)
    return;
  // The chart's indicators and the page's list are emptied together, since the list must describe
  // what the chart shows. MA then goes into pane 0 before VOL is added.
  kline_->RemoveAllZB();
  indicators_.clear();
  kline_->SetZBByName(0, L"MA");
  AddZBByName(L"MA");
  AddIndicatorPane(L"VOL");
}

// ---- Watchlist follow-up ----

void SingleStockPanel::OnZxgStockAdded(int& first, int&, int&) {
  // A nonzero first value or a hidden page ends the call. The parameters are references but are
  // not written to.
  if (first != 0 || !IsPanelVisible())
    return;
  OnZxgChanged();
}

// ---- Period menus ----

void SingleStockPanel::ShowMorePeriodMenu() {
  ShowPeriodMenu(L"klineweek", true);
}

void SingleStockPanel::ShowMultiPeriodMenu() {
  ShowPeriodMenu(L"duozhouqi", false);
}

void SingleStockPanel::ShowPeriodMenu(const wchar_t* option, bool more) {
  DuiLib::CControlUI* o = Find(option);
  if (!o || !owner_window_ || !paint_manager())
    return;
  // The lower left corner of the option, converted to screen coordinates, so the menu drops down
  // right below it.
  POINT pt{o->GetPos().left, o->GetPos().bottom};
  ::ClientToScreen(owner_window_, &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify +=
      DuiLib::MakeDelegate(this, more ? &SingleStockPanel::OnMorePeriodMenuClick
                                      : &SingleStockPanel::OnMultiPeriodMenuClick);
  menu->Init(nullptr, L"menu_layout/menu_kline.xml", pt, paint_manager(), nullptr,
             CCControlMenu::kChartAlignment);
  // The layout file may bring items of its own; they are removed so that the tags 0 to 3 set below
  // belong to the only entries.
  menu->ClearItems();
  const wchar_t* const* entries = more ? kMorePeriodEntries : kMultiPeriodEntries;
  for (int i = 0; i < 4; ++i)
    menu->AddItem(entries[i], static_cast<UINT_PTR>(i), 56, 26);
  menu->Relayout();
  // The current entry is marked only while its option is the selected one. With more_index_ at 2
  // the menu marks 季线; if the day chart is active, nothing is marked.
  if (IsSelectedOption(o) && menu->GetMenuUI())
    menu->GetMenuUI()->SelectItem(more ? more_index_ : multi_index_);
}

bool SingleStockPanel::OnMorePeriodMenuClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  // The tag is the index ShowPeriodMenu gave the item. It is checked against 0 to 3 before it is
  // used on the four-entry array.
  const int index = static_cast<int>(msg->pSender->GetTag());
  if (index < 0 || index > 3)
    return true;
  // Kept for the mark at the next opening of the menu. The option then takes the entry's text, so
  // choosing index 1 makes the button read 月线.
  more_index_ = index;
  ApplyMorePeriod(index);
  if (DuiLib::CControlUI* o = Find(L"klineweek"))
    o->SetText(kMorePeriodEntries[index]);
  return true;
}

bool SingleStockPanel::OnMultiPeriodMenuClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  const int index = static_cast<int>(msg->pSender->GetTag());
  if (index < 0 || index > 3)
    return true;
  // Same course as for the longer periods, with a separate index, so each menu remembers its own
  // last choice.
  multi_index_ = index;
  ApplyMultiPeriod(index);
  if (DuiLib::CControlUI* o = Find(L"duozhouqi"))
    o->SetText(kMultiPeriodEntries[index]);
  return true;
}

// ---- Clicks ----

bool SingleStockPanel::OnAnalysisClick(const std::wstring& name) {
  // Names are compared without regard to case. The function returns true once a name was handled;
  // false tells the caller that the click belongs to something else.
  auto is = [&name](const wchar_t* n) { return DuiLib::EqualNoCase(name.c_str(), n); };
  // The two arrays run in parallel: the option at position i stands for the day count at the same
  // position.
  for (size_t i = 0; i < std::size(detail_views::kMoneyFlowDayOptions); ++i) {
    if (is(detail_views::kMoneyFlowDayOptions[i])) {
      SetMoneyFlowDayCount(detail_views::kMoneyFlowDayCounts[i]);
      return true;
    }
  }
  const wchar_t* details[] = {L"details_tab_info", L"details_tab_chip", L"details_tab_holder"};
  for (int i = 0; i < 3; ++i) {
    if (is(details[i])) {
      SelectDetailsTab(i);
      return true;
    }
  }
  if (is(L"level2_allDetailsBtn")) {
    SelectTradeDetailsOption();
  } else if (is(L"reset_zb_btn")) {
    ResetIndicators();
  } else if (is(L"zb_sbqlzf_btn")) {
    OnZbSbqlzfClick();
  } else if (is(L"zb_shzjzf_btn")) {
    OnZbShzjzfClick();
  } else if (is(L"analysis_panel_switch")) {
    ToggleAnalysisPanel();
  } else if (is(L"simple_analysis_tab_cost_fund")) {
    OnCostFundTabClick();
  } else if (is(L"simple_analysis_tab_news")) {
    OnNewsTabClick();
  } else if (is(L"simple_analysis_tab_notice")) {
    OnNoticeTabClick();
  } else if (is(L"simple_analysis_tab_research_report")) {
    OnReportTabClick();
  } else if (is(L"simple_analysis_tab_owner_block")) {
    OnOwnerBlockTabClick();
  } else if (is(L"simple_analysis_tab_block_trade")) {
    OnBlockTradeTabClick();
  } else if (is(L"simple_analysis_tab_index_valuation_space")) {
    OnIndexValuationSpaceClick();
  } else if (is(L"ss_more_period_arrow")) {
    ShowMorePeriodMenu();
  } else if (is(L"ss_multi_period_arrow")) {
    ShowMultiPeriodMenu();
  } else {
    return false;
  }
  return true;
}

// ---- Entry flags ----

bool single_detail::RunSingleStockEntryFlags(DuiLib::CControlUI* layout,
                                             int entry_id,
                                             ISingleStockHanlder* page) {
  auto* tab =
      layout
          ? static_cast<CSingleDetailTabLayoutUI*>(layout->GetInterface(L"SingleDetailTabLayout"))
          : nullptr;
  uint8_t flags[3] = {0, 0, 0};
  // False means that there was no layout, page or entry to work with. An entry with no flag set
  // still gives true, as the end of the function is reached.
  if (!tab || !page || !tab->GetDetailEnterFlags(entry_id, flags))
    return false;
  // At most one flag is acted on per call, the first taking precedence. With {1, 1, 0} this call
  // clears the first flag and opens the company page; the second flag is not touched and takes
  // effect in a later call.
  if (flags[0]) {
    tab->ClearDetailEnterFlag(entry_id);
    page->SelectCompanyPageOption();
  } else if (flags[1]) {
    tab->GetSingleDetailEnterCommandByID(entry_id);
    page->SelectTradeDetailsOption();
  } else if (flags[2]) {
    page->SelectTimeSharingView();
  }
  return true;
}

// ---- Industry buttons ----

void SingleStockPanel::BindIndustryButton(const wchar_t* name) {
  DuiLib::CControlUI* button = Find(name);
  if (!button)
    return;
  // Binding runs again for each new security, but the click handler is attached once per button
  // name.
  if (!industry_clicks_.count(name)) {
    button->OnNotify += DuiLib::MakeDelegate(this, &SingleStockPanel::OnIndustryButtonClick);
    industry_clicks_.insert(name);
  }
  std::vector<std::string> codes;
  std::vector<data_center::BlockItem> blocks;
  data_center::BlockFileData* data = data_center::BlockFileData::GetInstance();
  if (data &&
      data->GetBlocksByCode(static_cast<int16_t>(m_nSetCode), sysapi::WideToGbk(m_strCode),
                            &codes) &&
      !codes.empty())
    data->GetBlksByBlkCodes(codes, &blocks);
  // The first second-level industry block (kind 6).
  for (const data_center::BlockItem& b : blocks) {
    // Without block data the list is empty and this loop does not run, so the pointer is not used
    // when it is null. The first block of the wanted kind decides: if it has no name, the search
    // stops and the button is hidden.
    if (data->GetBlockType(b.code) != 6)
      continue;
    if (b.name.empty())
      break;
    // The block's code travels in the button's user data and its name in the text;
    // OnIndustryButtonClick reads both back from there, so they must be set together.
    button->SetUserData(sysapi::GbkToWide(b.code).c_str());
    button->SetText(sysapi::GbkToWide(b.name).c_str());
    button->SetVisible(true);
    return;
  }
  button->SetVisible(false);
}

bool SingleStockPanel::OnIndustryButtonClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_CLICK)
    return true;
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  const std::wstring code = msg->pSender->GetUserData().GetData();
  // An empty code means the button was not bound to a block, and the click then does nothing.
  if (pages && !code.empty())
    pages->ShowBlockStock(code, msg->pSender->GetText().GetData(), 0, 0, 18, {});
  return true;
}

// ---- Web pages ----

void SingleStockPanel::OnNewsDateChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (!DuiLib::EqualNoCase(name.c_str(), L"news_start_datetime") &&
      !DuiLib::EqualNoCase(name.c_str(), L"news_end_datetime"))
    return;
  // No web tab has been opened yet, so there is nothing to reload; the dates are read from the
  // controls when the news page is first loaded.
  if (web_current_name_.empty())
    return;
  std::wstring url;
  // Rebuilds the address of whichever web tab is current. On the notice and report tabs it carries
  // no dates, so a change there only reloads the page.
  GetWebUrlByName(web_current_name_, &url);
  // The news page with the new date range.
  if (!url.empty() && analysis_web_)
    analysis_web_->LoadUrl(miscutil::AppendDateParam(url));
}

void SingleStockPanel::OnWebLoading(const std::wstring& url) {
  fw::log::LogInfo(L"[SingleStockPanel] loading url[%s].", MaskedUrl(url).c_str());
}

void SingleStockPanel::OnWebLoaded(const std::wstring& url) {
  fw::log::LogDebug(L"[SingleStockPanel] success to load url[%s].", MaskedUrl(url).c_str());
}

void SingleStockPanel::OnWebLoadFailed(const std::wstring& url) {
  fw::log::LogError(L"[SingleStockPanel] failed to load url[%s].", MaskedUrl(url).c_str());
}
