// The block page's capital flow (1 to 20 days of money flow by order size)
// and its analysis area below the chart: the constituents in a live grid
// and the theme news page.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/controls/common_grid_ui.h"
#include "app/controls/template_layouts.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/detail/block_stock_panel.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/money_flow_view.h"
#include "app/quote_access/quote_access.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace {

namespace structs = data_center::structs;
using single_detail::SingleStockServices;

// The open state uses the left part of one image strip and kSwitchShow the right part for the
// collapsed state. The switch gets the same part as normalimage and hotimage, so hovering does not
// change the picture.
constexpr const wchar_t* kSwitchHide =
    L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'";
constexpr const wchar_t* kSwitchShow =
    L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'";

// A null control passes through as null, as does one without the Option interface, so callers need
// a single test.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// The user pointer is itself the log format, so each text registered with this callback must hold
// exactly one %s for the address and must live as long as the web control; string literals do.
void LoadCallback(const std::wstring& url, WebPageState*, void* user) {
  fw::log::LogInfo(reinterpret_cast<const wchar_t*>(user), url.c_str());
}

}  // namespace

// ---- Capital flow ----

namespace block_detail {

// The window of the block's capital flow: today's record alone for one
// day; otherwise the newest |days| of the daily records followed by today's.
// Records without a date (87654321) or holding the no-value marker are not
// counted, and today's record only when it is newer than the newest daily
// record (the daily answer may already hold today).
std::vector<const structs::MoneyFlowRecord*> FlowWindow(
    const structs::MoneyFlowRecord& today,
    const std::vector<structs::MoneyFlowRecord>& days,
    int count) {
  // One bad amount drops the whole record. The finite test is needed beside the marker test
  // because a NaN compares false with 0.005, would slip through and would turn every sum it joins
  // into NaN.
  auto usable = [](const structs::MoneyFlowRecord& r) {
    if (r.date == data_center::kNoValueInt || r.market == data_center::kNoValueInt)
      return false;
    for (double v : r.amounts)
      if (!std::isfinite(v) || std::fabs(v - data_center::kNoValueDouble) < 0.005)
        return false;
    return true;
  };
  // The pointers refer to the caller's record and vector, so the window is valid only until either
  // is changed or destroyed.
  std::vector<const structs::MoneyFlowRecord*> window;
  // Zero and negative counts are treated as one day. An unusable record for today gives an empty
  // window here; no daily record takes its place.
  if (count <= 1) {
    if (usable(today))
      window.push_back(&today);
    return window;
  }
  // The newest date is searched over all usable records and stays 0 when there are none, so any
  // positive date of today then passes the test below.
  int newest = 0;
  for (const structs::MoneyFlowRecord& r : days)
    if (usable(r))
      newest = std::max(newest, r.date);
  if (usable(today) && today.date > newest)
    window.push_back(&today);
  // Walking backwards relies on the vector running from oldest to newest. Today's record, when
  // taken, comes first and uses up one place: with a count of 5 it is joined by the last 4 usable
  // daily records, otherwise the last 5 are taken. Unusable records are skipped without using a
  // place, and too few records give a shorter window.
  for (auto it = days.rbegin(); it != days.rend() && static_cast<int>(window.size()) < count;
       ++it) {
    if (usable(*it))
      window.push_back(&*it);
  }
  return window;
}

}  // namespace block_detail

// Today's record and the daily records arrive separately and in either order; each handler stores
// its part and redraws from whatever is held by then.
void BlockStockPanel::OnMoneyFlow(const structs::MoneyFlowRecord& record) {
  m_stTodayFlow = record;
  RedrawCapitalFlow();
}

// An empty answer keeps the records already held, so it cannot wipe the figures on display.
void BlockStockPanel::OnMoneyFlowByDay(const std::vector<structs::MoneyFlowRecord>& records) {
  if (records.empty())
    return;
  m_vecFlowByDay = records;
  RedrawCapitalFlow();
}

// A day count outside the shared table is ignored and the current one stays. A valid one is
// applied to the records already held, without a new request.
void BlockStockPanel::SetFlowDays(int days) {
  if (std::find(std::begin(detail_views::kMoneyFlowDayCounts),
                std::end(detail_views::kMoneyFlowDayCounts),
                days) == std::end(detail_views::kMoneyFlowDayCounts))
    return;
  m_nFlowDays = days;
  RedrawCapitalFlow();
}

// The window points into the two members, so it is summed up at once and not kept. The drawing
// also receives the full daily vector, not just the window, and finds its controls by name through
// this panel.
void BlockStockPanel::RedrawCapitalFlow() {
  const std::vector<const structs::MoneyFlowRecord*> window =
      block_detail::FlowWindow(m_stTodayFlow, m_vecFlowByDay, m_nFlowDays);
  // The block's own window over the detail pages' money-flow drawing.
  detail_views::MoneyFlowSums sums;
  for (const structs::MoneyFlowRecord* r : window)
    sums.Add(*r);
  const std::wstring inflow = detail_views::DrawMoneyFlowSums(
      sums, m_vecFlowByDay, [this](const wchar_t* name) { return Find(name); });
  fw::log::LogInfo(L"[BlockStockPanel] capital flow code[%s] days[%d] records[%d] inflow[%s]",
                   m_strCode.c_str(), m_nFlowDays, static_cast<int>(window.size()), inflow.c_str());
}

// ---- Analysis area ----

bool BlockStockPanel::InitSimpleAnalysis() {
  // The strip is only checked for presence. With any of the three controls missing, the method
  // returns before changing anything.
  DuiLib::CControlUI* strip = Find(L"analysis_tabitem_layout");
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* tab = Find(L"simple_analysis_tab");
  if (!strip || !sw || !tab)
    return false;
  sw->SetAttribute(L"normalimage", kSwitchHide);
  sw->SetAttribute(L"hotimage", kSwitchHide);
  // The dynamic cast yields null both for a missing control and for one of another class, so one
  // test covers both.
  auto* grid = dynamic_cast<CCommonGridUI*>(Find(L"component_stocks_list"));
  if (!grid) {
    fw::log::LogInfo(L"[BlockStockPanel] InitOwnerBlock list == null???");
    return false;
  }
  grid->SetAttribute(L"defaultsortcolumn", L"2");
  // The grid opens constituents with all of them as the entry list and
  // runs the stock menu and its watchlist boxes itself.
  grid->SetMenuOwner(paint_manager(), this);
  grid->SetMenuSkin(L"menu_layout/menu_hq.xml");
  // The controller receives the grid only after the checks above, so a failed return hands it
  // nothing.
  m_pController->SetConstituentGrid(grid);
  DuiLib::CControlUI* cost = Find(L"simple_analysis_tab_cost_fund");
  DuiLib::CControlUI* stocks = Find(L"simple_analysis_tab_block_stock");
  if (cost && stocks) {
    cost->SetVisible(false);
    if (auto* o = AsOption(stocks))
      o->Selected(true, false);
    // Page 1 holds the constituents; the tab handlers below use 0 for cost and fund and 2 for the
    // news.
    static_cast<DuiLib::CTabLayoutUI*>(tab)->SelectItem(1);
  }
  // The area starts collapsed (the page may not be shown yet: its own
  // flag, not the shown state, is what counts).
  if (tab->IsVisible() || !IsVisible()) {
    sw->SetAttribute(L"normalimage", kSwitchShow);
    sw->SetAttribute(L"hotimage", kSwitchShow);
    sw->SetToolTip(SingleStockServices().Text(L"IDR_TEXT_SHOW_DIBU").c_str());
    tab->SetVisible(false);
  }
  return true;
}

void BlockStockPanel::ToggleAnalysisArea() {
  DuiLib::CControlUI* sw = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* tab = Find(L"simple_analysis_tab");
  if (!sw || !tab)
    return;
  // The target state is read once, before SetVisible changes it, and the images, tooltip and log
  // all follow it. From collapsed, open becomes true and the switch gets the hide picture and the
  // hide text.
  const bool open = !tab->IsVisible();
  tab->SetVisible(open);
  sw->SetAttribute(L"normalimage", open ? kSwitchHide : kSwitchShow);
  sw->SetAttribute(L"hotimage", open ? kSwitchHide : kSwitchShow);
  sw->SetToolTip(
      SingleStockServices().Text(open ? L"IDR_TEXT_HIDE_DIBU" : L"IDR_TEXT_SHOW_DIBU").c_str());
  fw::log::LogInfo(L"[BlockStockPanel] analysis area shown[%d] page[%d].", open ? 1 : 0,
                   static_cast<DuiLib::CTabLayoutUI*>(tab)->GetCurSel());
}

// Opens but never closes: the toggle runs only when the tab is not visible, so a click on a tab of
// an open area merely changes the page.
void BlockStockPanel::ShowAnalysisArea() {
  DuiLib::CControlUI* tab = Find(L"simple_analysis_tab");
  if (Find(L"analysis_panel_switch") && tab && !tab->IsVisible())
    ToggleAnalysisArea();
}

void BlockStockPanel::OnAnalysisSwitchClicked(DuiLib::TNotifyUI&) {
  ToggleAnalysisArea();
}

void BlockStockPanel::OnAnalysisTabCostFundClicked(DuiLib::TNotifyUI&) {
  // The page is selected before the area opens, so it opens on the right page and the toggle's log
  // line shows the new index.
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    tab->SelectItem(0);
  ShowAnalysisArea();
}

void BlockStockPanel::OnAnalysisTabBlockStockItemClicked(DuiLib::TNotifyUI&) {
  fw::log::LogInfo(
      L"[BlockStockPanel] OnAnalysisTabBlockStockItemClicked 点击分析面板tab按钮： 成份股 "
      L"尝试打开分析面板");
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab")))
    tab->SelectItem(1);
  ShowAnalysisArea();
}

void BlockStockPanel::OnAnalysisTabNewsClicked(DuiLib::TNotifyUI&) {
  fw::log::LogInfo(
      L"[BlockStockPanel] OnAnalysisTabBlockStockItemClicked 点击分析面板tab按钮： 题材新闻 "
      L"尝试打开分析面板");
  // The browser control is made on the first click on this tab, not with the panel, and the flag
  // keeps it to one holder. The cast to CCefWebUI is valid because CreateHeldControl returns
  // nothing but what CreateNewsWeb builds.
  if (!m_bNewsCreated) {
    m_newsHolder = std::make_unique<duilib_base::ControlHolder>(
        static_cast<duilib_base::CtrlHolderHandler*>(this));
    m_pNewsWeb = static_cast<CCefWebUI*>(m_newsHolder->GetControl());
    m_bNewsCreated = true;
  }
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  if (tab) {
    tab->SelectItem(2);
    // Runs on every click, but a page that already has a child is left alone.
    CreateWebPanelByName(static_cast<DuiLib::CContainerUI*>(tab->GetItemAt(2)));
  }
  ShowAnalysisArea();
}

void BlockStockPanel::OnSimpleAnalysisLayoutVisibleChanged(DuiLib::TNotifyUI& msg) {
  if (!m_bBound) {
    fw::log::LogInfo(
        L"[BlockStockPanel] OnSimpleAnalysisLayoutVisibleChanged setcode[%d], code[%s].",
        m_nSetCode, m_strCode.c_str());
    return;
  }
  // A non-zero wParam means the area became visible; the daily records are requested each time
  // that happens and not when it is hidden.
  if (msg.wParam != 0)
    m_pController->RequestMoneyFlowByDay();
}

DuiLib::CControlUI* BlockStockPanel::CreateHeldControl() {
  return CreateNewsWeb();
}

// The caller takes over the new control. The callbacks are set before it is returned, so the first
// load is already logged.
CCefWebUI* BlockStockPanel::CreateNewsWeb() {
  auto* web = new CCefWebUI();
  web->SetLoadErrorCallback(&LoadCallback,
                            const_cast<wchar_t*>(L"[BlockStockPanel] failed to load url[%s]."));
  web->SetLoadStartCallback(&LoadCallback,
                            const_cast<wchar_t*>(L"[BlockStockPanel] loading url[%s]."));
  web->SetLoadEndCallback(&LoadCallback,
                          const_cast<wchar_t*>(L"[BlockStockPanel] success to load url[%s]."));
  web->SetAttribute(L"loadfailedpage", L"control_layout/web_load_error_s.xml");
  web->SetAttribute(L"offnetpage", L"control_layout/web_off_net_s.xml");
  return web;
}

// Returns an empty string when the block has no news page, which the caller takes as a reason to
// load nothing.
std::wstring BlockStockPanel::BuildNewsUrl(int market, const std::wstring& code) {
  // Industry, region and concept blocks by their security type, tested in
  // that order; a code the market list does not know is none of them.
  struct Kind {
    int16_t type;
    // Used only as the name in the log line of a failed lookup; the match itself compares the
    // type.
    const wchar_t* test;
    const wchar_t* url;
  };
  static constexpr Kind kKinds[] = {{22, L"stockcategory::IsHangYeBlock", L"IDR_URL_HANGYE_NEWS"},
                                    {23, L"stockcategory::IsDiYuBlock", L"IDR_URL_DIYU_NEWS"},
                                    {24, L"stockcategory::IsGaiNianBlock", L"IDR_URL_TICAI_NEWS"}};
  const std::string gbk = sysapi::WideToGbk(code);
  const wchar_t* url_key = nullptr;
  for (const Kind& kind : kKinds) {
    // A market with bit 0x8000 set, such as 0x8001, would turn negative in the int16_t cast below,
    // so it is never looked up; neither is an empty code. Both end without a key.
    if ((market & 0x8000) || code.empty())
      break;
    data_center::KeySearchStockInfo info;
    if (!quote_access::QuoteAccess().GetMarketCodeInfo(static_cast<int16_t>(market), gbk, &info)) {
      fw::log::LogInfo(
          L"[stockcategory] name[%s] failed to GetMarketCodeInfoByCode, setcode[%d], code[%s].",
          kind.test, market, code.c_str());
      continue;
    }
    // For category 23 the first pass finds 22 and goes on, the second matches and picks
    // IDR_URL_DIYU_NEWS, and the third is not tried.
    if (info.category == kind.type) {
      url_key = kind.url;
      break;
    }
  }
  if (!url_key) {
    fw::log::LogInfo(L"[BlockStockPanel] no news page for setcode[%d], code[%s].", market,
                     code.c_str());
    return std::wstring();
  }
  miscutil::ParamBuilder params;
  // The code is percent-encoded from its GBK bytes, so the address carries GBK rather than UTF-8
  // escapes.
  params.SetParam(L"CODE", sysapi::GbkToWide(miscutil::UrlEncodeA(gbk)).c_str());
  const std::wstring url = params.Build(SingleStockServices().Text(url_key).c_str());
  fw::log::LogInfo(L"[BlockStockPanel] [fordebug] 个股分析页面 WEB url [%s]", url.c_str());
  return url;
}

void BlockStockPanel::CreateWebPanelByName(DuiLib::CContainerUI* page) {
  if (!page || page->GetName().IsEmpty() || page->GetCount() > 0 || !m_newsHolder)
    return;
  // The address is built before the control is moved. Without one the page stays empty, so the
  // next click on the tab tries again.
  const std::wstring url = BuildNewsUrl(m_nSetCode, m_strCode);
  if (url.empty()) {
    fw::log::LogInfo(L"[BlockStockPanel] CreateWebPanelByName name[%s].",
                     page->GetName().GetData());
    return;
  }
  auto* web = static_cast<CCefWebUI*>(m_newsHolder->SwitchTo(page));
  if (!web)
    return;
  // The handler and the names are set before LoadUrl so that they already apply to the first load.
  web->SetFrameHandler(this);
  web->SetName(page->GetName().GetData());
  web->SetAttribute(L"cef_web_attr_current_name", page->GetName().GetData());
  web->LoadUrl(miscutil::AppendDateParam(url));
}
