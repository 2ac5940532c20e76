// The single-stock page's analysis area below the chart: its switch and
// tabs, the money-flow view, the web tabs' shared view and the web pages'
// addresses.
#include "app/panels/detail/single_stock_analysis.h"

#include "app/controls/template_layouts.h"
#include "app/panels/detail/detail_services.h"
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

bool IsSelectedOption(DuiLib::CControlUI* c) {
  auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  return o && o->IsSelected();
}

}  // namespace
namespace single_detail {

SingleStockAnalysis::SingleStockAnalysis(ISingleStockAnalysisOwner* owner) : owner_(owner) {}

SingleStockAnalysis::~SingleStockAnalysis() {
  // The web views outlive the part: they forget it.
  for (CCefWebUI* web : {analysis_web_, company_web_}) {
    if (!web)
      continue;
    web->RemoveJsCallbackHandler(analysis_receiver_.get());
    web->RemoveJsCallbackHandler(company_receiver_.get());
    web->SetFrameHandler(nullptr);
    web->SetLoadStartCallback(nullptr, nullptr);
    web->SetLoadEndCallback(nullptr, nullptr);
    web->SetLoadErrorCallback(nullptr, nullptr);
  }
}

// ---- Money flow ----

void SingleStockAnalysis::SetMoneyFlowDayCount(int days) {
  if (detail_views::SetMoneyFlowDayCount(mflow_, days))
    UpdateMoneyFlowView();
}

void SingleStockAnalysis::OnStockMFlow(const structs::GetStockMFlow_ans& flow) {
  mflow_.today = flow;
  UpdateMoneyFlowView();
}

void SingleStockAnalysis::OnStockMFlowByDay(const structs::GetStockMFlowByDay_ans& flows) {
  if (detail_views::TakeMoneyFlowHistory(mflow_, flows.records, true))
    UpdateMoneyFlowView();
}

void SingleStockAnalysis::UpdateMoneyFlowView() {
  LogMoneyFlow(
      detail_views::DrawMoneyFlowView(mflow_, [this](const wchar_t* name) { return Find(name); }));
}

void SingleStockAnalysis::LogMoneyFlow(const std::wstring& inflow) {
  // The stages find the area's switch and its block-trade tab by this line.
  auto rect = [this](const wchar_t* name) { return owner_->ControlRectText(name); };
  const std::wstring line =
      sysapi::FormatW(L"code[%s] days[%d] history[%d] inflow[%s]", owner_->ShownCode().c_str(),
                      mflow_.day_count, static_cast<int>(mflow_.days.size()), inflow.c_str()) +
      L" switch screen rect" + rect(L"analysis_panel_switch") + L" block trade tab rect" +
      rect(L"simple_analysis_tab_block_trade") + L" valuation tab rect" +
      rect(L"simple_analysis_tab_index_valuation_space") + L" trade details option rect" +
      rect(L"tradedetails") + L" twenty days rect" + rect(L"fundflowtwentydayBtn") +
      L" chip tab rect" + rect(L"details_tab_chip") + L" holder tab rect" +
      rect(L"details_tab_holder") + L" multi period rect" + rect(L"duozhouqi");
  if (line == logged_mflow_)
    return;
  logged_mflow_ = line;
  fw::log::LogInfo(L"[SingleStockPanel] money flow %s.", line.c_str());
}

// ---- Analysis area ----

bool SingleStockAnalysis::Init() {
  DuiLib::CControlUI* tabs = Find(L"analysis_tabitem_layout");
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* pane = Find(L"simple_analysis_tab");
  if (!tabs || !sw || !pane)
    return false;
  DuiLib::COptionUI* options[7] = {};
  for (int i = 0; i < 7; ++i) {
    DuiLib::CControlUI* c = Find(kAnalysisOptions[i]);
    options[i] = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  }
  if (options[5])
    options[5]->SetVisible(true);
  if (!options[0] || !options[1] || !options[2] || !options[3] || !options[4])
    return false;
  options[1]->SetVisible(true);
  options[1]->Selected(true, false);
  options[2]->Selected(false, false);
  analysis_group_ = sysapi::FormatW(
      L"%s_%llX", options[0]->GetGroup(),
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(owner_->PageControl())));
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
  pane->SetVisible(false);
  if (DuiLib::CControlUI* dates = Find(L"news_datetime_layout"))
    dates->SetVisible(false);
  return true;
}

void SingleStockAnalysis::ToggleAnalysisPanel() {
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  if (!pane || !sw)
    return;
  const bool v = pane->IsVisible();
  sw->SetAttribute(L"normalimage", kSwitchImages[v ? 1 : 0]);
  sw->SetToolTip(
      SingleStockServices().Text(v ? L"IDR_TEXT_SHOW_DIBU" : L"IDR_TEXT_HIDE_DIBU").c_str());
  const int page = pane->GetCurSel();
  if ((page == 0 || page == 4) && !v)
    owner_->RequestMoneyFlowHistory();
  if (page == 5 && !v && IsSelectedOption(Find(L"simple_analysis_tab_block_trade"))) {
    owner_->RequestBlockTrades();
  }
  pane->SetVisible(!v);
  fw::log::LogInfo(L"[SingleStockPanel] analysis area shown[%d] page[%d]", v ? 0 : 1, page);
}

void SingleStockAnalysis::OpenAnalysisPane() {
  DuiLib::CControlUI* pane = Find(L"simple_analysis_tab");
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  if (!pane || !sw || pane->IsVisible())
    return;
  sw->SetAttribute(L"normalimage", kSwitchImages[0]);
  sw->SetToolTip(SingleStockServices().Text(L"IDR_TEXT_HIDE_DIBU").c_str());
  pane->SetVisible(true);
}

void SingleStockAnalysis::ReloadShownWebPage() {
  if (web_current_name_.empty())
    return;
  std::wstring url;
  GetWebUrlByName(web_current_name_, &url);
  if (!url.empty() && analysis_web_)
    analysis_web_->LoadUrl(miscutil::AppendDateParam(url));
}

void SingleStockAnalysis::RefreshBlockTradeTab() {
  DuiLib::CControlUI* pane = Find(L"simple_analysis_tab");
  if (pane && pane->IsVisible() && IsSelectedOption(Find(L"simple_analysis_tab_block_trade")))
    owner_->RequestBlockTrades();
}

void SingleStockAnalysis::OnCostFundTabClick() {
  fw::log::LogDebug(L"%s", TabOf(0).log);
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    pane->SelectItem(0);
  OpenAnalysisPane();
  owner_->RequestMoneyFlowHistory();
}

void SingleStockAnalysis::OnOwnerBlockTabClick() {
  fw::log::LogDebug(L"%s", TabOf(4).log);
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    pane->SelectItem(4);
  OpenAnalysisPane();
  owner_->RequestMoneyFlowHistory();
}

void SingleStockAnalysis::ShowBlockTradeTab() {
  if (auto* o = static_cast<DuiLib::COptionUI*>(Find(L"simple_analysis_tab_block_trade")))
    o->Selected(true, false);
  OnBlockTradeTabClick();
}

void SingleStockAnalysis::OnIndexValuationSpaceClick() {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  if (!tab)
    return;
  tab->SelectItem(6);
  OpenAnalysisPane();
  owner_->RequestValuation();
}

void SingleStockAnalysis::OnBlockTradeTabClick() {
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    pane->SelectItem(5);
  OpenAnalysisPane();
  owner_->RequestBlockTrades();
  fw::log::LogInfo(L"[SingleStockPanel] analysis area shown[1] page[5]");
}

void SingleStockAnalysis::OpenWebTab(int page, const wchar_t* container) {
  fw::log::LogDebug(L"%s", TabOf(page).log);
  if (auto* pane = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"))) {
    pane->SelectItem(page);
    if (auto* box = static_cast<DuiLib::CContainerUI*>(pane->GetItemAt(page)))
      CreateWebPanelByName(static_cast<DuiLib::CContainerUI*>(box->FindSubControl(container)));
  }
  OpenAnalysisPane();
}

void SingleStockAnalysis::OnNewsTabClick() {
  OpenWebTab(1, L"st_news_web");
}

void SingleStockAnalysis::OnNoticeTabClick() {
  OpenWebTab(2, L"st_notice_web");
}

void SingleStockAnalysis::OnReportTabClick() {
  OpenWebTab(3, L"st_report_web");
}

void SingleStockAnalysis::OnSimpleAnalysisLayoutVisibleChanged(bool visible) {
  if (owner_->ShownMarket() < 0 || owner_->ShownCode().empty()) {
    fw::log::LogWarning(
        L"[SingleStockPanel] OnSimpleAnalysisLayoutVisibleChanged setcode[%d], "
        L"code[%s].",
        owner_->ShownMarket(), owner_->ShownCode().c_str());
    return;
  }
  // B shares: Shanghai 900xxx, Shenzhen 200xxx.
  const bool b_share = (owner_->ShownMarket() == 1 && owner_->ShownCode().rfind(L"900", 0) == 0) ||
                       (owner_->ShownMarket() == 0 && owner_->ShownCode().rfind(L"200", 0) == 0);
  if (b_share) {
    fw::log::LogDebug(L"[SingleStockPanel] b股没什么板块吧，不显示了。。。 setcode[%d], code[%s].",
                      owner_->ShownMarket(), owner_->ShownCode().c_str());
    return;
  }
  if (visible)
    owner_->RequestMoneyFlowHistory();
}

namespace {

// The web views' load callbacks: the panel's three log lines.
void WebLoading(const std::wstring& url, WebPageState*, void* panel) {
  static_cast<single_detail::SingleStockAnalysis*>(panel)->OnWebLoading(url);
}
void WebLoaded(const std::wstring& url, WebPageState*, void* panel) {
  static_cast<single_detail::SingleStockAnalysis*>(panel)->OnWebLoaded(url);
}
void WebLoadFailed(const std::wstring& url, WebPageState*, void* panel) {
  static_cast<single_detail::SingleStockAnalysis*>(panel)->OnWebLoadFailed(url);
}

}  // namespace

void SingleStockAnalysis::SetWebLoadCallbacks(CCefWebUI* web) {
  web->SetLoadStartCallback(&WebLoading, this);
  web->SetLoadEndCallback(&WebLoaded, this);
  web->SetLoadErrorCallback(&WebLoadFailed, this);
}

CCefWebUI* SingleStockAnalysis::CreateHeldControl() {
  auto* web = new CCefWebUI();
  if (!analysis_receiver_) {
    // The tab's container the view shows in is the command's sender.
    analysis_receiver_ =
        std::make_unique<cefrel::JsCallbackFunction>([this](const cefrel::JsonInfo& c, CCefWebUI*) {
          OnjsCallback(c.name, c.json, web_current_name_);
        });
  }
  if (!web->AddJsCallbackHandler("open.zx-info-list", analysis_receiver_.get()))
    fw::log::LogError(L"[SingleStockPanel] open.zx-info-list OnjsCallback 注册失败");
  SetWebLoadCallbacks(web);
  web->SetAttribute(L"loadfailedpage", L"control_layout/web_load_error_s.xml");
  web->SetAttribute(L"offnetpage", L"control_layout/web_off_net_s.xml");
  return web;
}

webview::IWebPage* SingleStockAnalysis::analysis_page() const {
  return analysis_web_ ? analysis_web_->page() : nullptr;
}

webview::IWebPage* SingleStockAnalysis::company_page() const {
  return company_web_ ? company_web_->page() : nullptr;
}

bool SingleStockAnalysis::CreateWebPanelByName(DuiLib::CContainerUI* container) {
  if (!container)
    return false;
  const std::wstring name = container->GetName().GetData();
  if (name.empty() || container->GetCount() > 0)
    return false;
  std::wstring url;
  GetWebUrlByName(name, &url);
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
  web_current_name_ = name;
  analysis_web_->SetFrameHandler(owner_->WebFrameHandler());
  analysis_web_->LoadUrl(miscutil::AppendDateParam(url));
  return true;
}

void SingleStockAnalysis::GetWebUrlByName(const std::wstring& name, std::wstring* url) {
  url->clear();
  if (name == L"st_news_web")
    BuildAnalysisUrl(L"IDR_URL_ST_DLG_NEWS", url);
  else if (name == L"st_notice_web")
    BuildAnalysisUrl(L"IDR_URL_ST_DLG_NOTICE", url);
  else if (name == L"st_report_web")
    BuildAnalysisUrl(L"IDR_URL_ST_DLG_REPORT", url);
}

void SingleStockAnalysis::BuildAnalysisUrl(const wchar_t* template_id, std::wstring* url) {
  miscutil::ParamBuilder params;
  params.SetParam(
      L"MARKET",
      sysapi::FormatW(L"%lu", static_cast<unsigned long>(owner_->ShownMarket())).c_str());
  params.SetParam(
      L"CODE",
      sysapi::GbkToWide(miscutil::UrlEncodeA(sysapi::WideToGbk(owner_->ShownCode()))).c_str());
  params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());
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

void SingleStockAnalysis::BuildF10Url(std::wstring* url) {
  // The user's token goes only to a page on the service domains, encoded.
  single_detail::ISingleStockServices& services = SingleStockServices();
  const std::vector<std::wstring> domains =
      mainpanel::ParseServiceDomains(services.Text(mainpanel::kServiceDomainsKey));
  *url = miscutil::AppendDateParam(mainpanel::BuildTokenUrl(
      services.Text(owner_->ShownMarket() != 0 ? L"IDR_URL_SHSTOCK_F10" : L"IDR_URL_SZSTOCK_F10"),
      {{L"CODE", owner_->ShownCode()}}, services.UserToken(), domains));
  fw::log::LogInfo(L"[SingleStockPanel] [fordebug] 个股F10 WEB url [%s]", MaskedUrl(*url).c_str());
}

// ---- Web pages ----

void SingleStockAnalysis::OnNewsDateChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (!DuiLib::EqualNoCase(name.c_str(), L"news_start_datetime") &&
      !DuiLib::EqualNoCase(name.c_str(), L"news_end_datetime"))
    return;
  if (web_current_name_.empty())
    return;
  std::wstring url;
  GetWebUrlByName(web_current_name_, &url);
  // The news page with the new date range.
  if (!url.empty() && analysis_web_)
    analysis_web_->LoadUrl(miscutil::AppendDateParam(url));
}

void SingleStockAnalysis::OnWebLoading(const std::wstring& url) {
  fw::log::LogInfo(L"[SingleStockPanel] loading url[%s].", MaskedUrl(url).c_str());
}

void SingleStockAnalysis::OnWebLoaded(const std::wstring& url) {
  fw::log::LogDebug(L"[SingleStockPanel] success to load url[%s].", MaskedUrl(url).c_str());
}

void SingleStockAnalysis::OnWebLoadFailed(const std::wstring& url) {
  fw::log::LogError(L"[SingleStockPanel] failed to load url[%s].", MaskedUrl(url).c_str());
}

void SingleStockAnalysis::ResetMoneyFlow() {
  detail_views::ResetMoneyFlow(mflow_);
  UpdateMoneyFlowView();
}

bool SingleStockAnalysis::OnTabSelected(const std::wstring& name) {
  if (name.rfind(L"simple_analysis_tab_", 0) != 0)
    return false;
  if (DuiLib::CControlUI* dates = Find(L"news_datetime_layout"))
    dates->SetVisible(name == L"simple_analysis_tab_news");
  return true;
}

bool SingleStockAnalysis::OnClick(const std::wstring& name) {
  auto is = [&name](const wchar_t* n) { return DuiLib::EqualNoCase(name.c_str(), n); };
  for (size_t i = 0; i < std::size(detail_views::kMoneyFlowDayOptions); ++i) {
    if (is(detail_views::kMoneyFlowDayOptions[i])) {
      SetMoneyFlowDayCount(detail_views::kMoneyFlowDayCounts[i]);
      return true;
    }
  }
  if (is(L"analysis_panel_switch")) {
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
  } else {
    return false;
  }
  return true;
}

}  // namespace single_detail
