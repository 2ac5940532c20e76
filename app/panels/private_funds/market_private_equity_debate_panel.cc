/*
 * Hosts eight views in one tab control and builds each one when it is first shown. A view's type
 * number is at once its index in kViews, its control tag and what FindPanel looks for. ShowPanel
 * ties this together: find by tag, create if absent, select. Create binds the tab and the date
 * label, then opens view 1. The views share the page's notify pump, so notices about changed
 * follows and name searches arrive here, and the page passes them on through the interfaces that
 * the target view returns from GetInterface.
 */
#include "app/panels/private_funds/market_private_equity_debate_panel.h"

#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/private_funds/market_private_equity_myconcern_panel.h"
#include "app/panels/private_funds/market_private_equity_nsm_panel.h"
#include "app/panels/private_funds/market_private_equity_overlook_panel.h"
#include "app/panels/private_funds/market_private_equity_series_panel.h"
#include "app/panels/private_funds/market_private_equity_smlj_panel.h"
#include "app/panels/private_funds/pe_pool_panel.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/webview/cef_web_ui.h"

namespace {

constexpr wchar_t kFolder[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_panel_smlj\\";

struct ViewSpec {
  const wchar_t* option;
  const wchar_t* class_name;
  const wchar_t* layout;
  const wchar_t* title;
};

// The order is fixed: CreatePanel, ShowNewFollowedFunds and the notice handlers write these
// indexes out as numbers, so a moved row would open or address the wrong view.
const ViewSpec kViews[MarketPrivateEquityDebatePanel::kViewCount] = {
    {L"option_pe_overlook", L"MarketPrivateEquityOverlookPanel",
     L"market_hushen_tool_pe_overlook_panel.xml", L"私募总览"},
    {L"option_pe_herolist", L"MarketPrivateEquitySmljPanel",
     L"market_hushen_tool_pe_smlj_panel.xml", L"私募英雄榜"},
    {L"option_pe_outstanding", L"MarketPrivateEquityNsmPanel",
     L"market_hushen_tool_pe_nsm_panel.xml", L"牛散大家"},
    {L"option_pe_series", L"MarketPrivateEquitySeriesPanel",
     L"market_hushen_tool_pe_series_panel.xml", L"私募系列"},
    {L"option_pe_myconcerns", L"MarketPrivateEquityMyConcernPanel",
     L"market_hushen_tool_pe_myconcern_panel.xml", L"我的关注"},
    {L"option_pe_building", L"MarketPrivateEquityBuildingPoolPanel",
     L"market_hushen_tool_pe_building_pool_panel.xml", L"私募建仓"},
    {L"option_pe_locked", L"MarketPrivateEquityLockedPoolPanel",
     L"market_hushen_tool_pe_locked_pool_panel.xml", L"私募被套"},
    {L"option_pe_bidding", L"MarketPrivateEquityBidingPoolPanel",
     L"market_hushen_tool_pe_biding_pool_panel.xml", L"私募抢筹"},
};

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquityDebatePanel, duilib_base::TimerPanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketPrivateEquityDebatePanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"UpdateMyConcernPage", MarketPrivateEquityDebatePanel::OnUpdateMyConcernPage)
DUI_ON_MSGTYPE(L"UpdateOtherPage", MarketPrivateEquityDebatePanel::OnUpdateOtherPage)
DUI_ON_MSGTYPE(L"SearchSmName", MarketPrivateEquityDebatePanel::OnSearchSmName)
DUI_END_MESSAGE_MAP()

MarketPrivateEquityDebatePanel::MarketPrivateEquityDebatePanel(DuiLib::CPaintManagerUI* pm)
    : TimerPanelBase(pm, L"market_hs_pe_container") {
  SetStayPageInfo("smlj", "smlj");
}

MarketPrivateEquityDebatePanel::~MarketPrivateEquityDebatePanel() {
  StopStayTimer();
}

LPVOID MarketPrivateEquityDebatePanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketPrivateEquityDebatePanel"))
    return this;
  // Callers get a void pointer and cast it straight to the handler type. Converting to that base
  // first gives the address they expect; a bare |this| could point elsewhere in the object.
  if (DuiLib::EqualNoCase(name, L"IMarketHushenSmHeroListPanelHandler"))
    return static_cast<IMarketHushenSmHeroListPanelHandler*>(this);
  return TimerPanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketPrivateEquityDebatePanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return CGridCtrlUI::Create();
  return nullptr;
}

// Splits a number made of year, month and day digits: 20010203 / 10000 is 2001, 203 / 100 is 2 and
// the last two digits are 3, padded to "2001-02-03".
std::wstring MarketPrivateEquityDebatePanel::DateText(uint32_t d) {
  return miscutil::IntToPaddedWString(static_cast<int32_t>(d / 10000), 4) + L"-" +
         miscutil::IntToPaddedWString(static_cast<int32_t>(d % 10000 / 100), 2) + L"-" +
         miscutil::IntToPaddedWString(static_cast<int32_t>(d % 100), 2);
}

std::wstring MarketPrivateEquityDebatePanel::date_text() const {
  return date_ ? date_->GetText().GetData() : std::wstring();
}

bool MarketPrivateEquityDebatePanel::Create(DuiLib::CContainerUI* parent,
                                            DuiLib::CNotifyPump* pump) {
  // The views register with the same pump as the page, so that their
  // controls' notifications reach them.
  pump_ = pump ? pump : this;
  if (!CreateFromXml(parent, kLayoutFile, pump)) {
    fw::log::LogError(L"MarketPrivateEquityDebatePanel::Create| 创建“私募论剑”窗格失败！！！");
    return false;
  }
  // Without the tab the page is still created and Create returns true, but no view can be shown.
  if (DuiLib::CControlUI* c = FindSubControl(L"privatequity_tab"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"label_pe_newst_date"))
    date_ = static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label"));
  if (date_) {
    data_center::TradeMinute previous;
    data_center::TradeMinute current;
    data_center::CPTDBEngine::GetInstance()->GetCPTMin(1, &previous, &current);
    if (current.dwTradeDate > 0)
      date_->SetText(DateText(static_cast<uint32_t>(current.dwTradeDate)).c_str());
  }
  if (tab_)
    ShowPanel(1);
  return true;
}

// Views join the tab in the order they are first opened, so a type number is not a tab index and
// the tag has to be compared.
DuiLib::CControlUI* MarketPrivateEquityDebatePanel::FindPanel(int type) const {
  if (!tab_)
    return nullptr;
  for (int i = 0; i < tab_->GetCount(); ++i) {
    DuiLib::CControlUI* c = tab_->GetItemAt(i);
    if (c && static_cast<int>(c->GetTag()) == type)
      return c;
  }
  return nullptr;
}

// A view that fails to build is logged but still added to the tab and returned, so FindPanel finds
// it next time and the build is not tried again. Null comes back for a type outside the table or
// when there is no tab.
DuiLib::CControlUI* MarketPrivateEquityDebatePanel::CreatePanel(int type) {
  if (type < 0 || type >= kViewCount || !tab_)
    return nullptr;
  const std::wstring layout = std::wstring(kFolder) + kViews[type].layout;
  DuiLib::CNotifyPump* pump = pump_ ? pump_ : this;
  ++created_[type];
  // This view is built straight from its layout file and loads its page only if that worked. The
  // other types receive |this| and no layout path.
  if (type == 0) {
    auto* view = new MarketPrivateEquityOverlookPanel(GetManager());
    view->SetTag(0);
    if (view->CreateFromXml(tab_, layout.c_str(), pump))
      view->LoadPage();
    else
      fw::log::LogError(L"MarketPrivateEquityOverlookPanel::Create创建“私募总览”窗格失败！！！");
    // Added only when building it did not already put it in the tab, so the view does not get two
    // entries.
    if (tab_->GetItemIndex(view) < 0)
      tab_->Add(view);
    return view;
  }
  if (type == 1) {
    auto* view = new MarketPrivateEquitySmljPanel(GetManager(), this);
    view->SetTag(1);
    if (!view->Create(tab_, pump))
      fw::log::LogError(L"%s::Create| 创建“私募论剑”窗格失败！！！", kViews[type].class_name);
    if (tab_->GetItemIndex(view) < 0)
      tab_->Add(view);
    return view;
  }
  if (type == 2) {
    auto* view = new MarketPrivateEquityNsmPanel(GetManager(), this);
    view->SetTag(2);
    if (!view->Create(tab_, pump))
      fw::log::LogError(L"%s::Create| 创建“私募论剑”窗格失败！！！", kViews[type].class_name);
    if (tab_->GetItemIndex(view) < 0)
      tab_->Add(view);
    return view;
  }
  if (type == 3) {
    auto* view = new MarketPrivateEquitySeriesPanel(GetManager(), this);
    view->SetTag(3);
    if (!view->Create(tab_, pump))
      fw::log::LogError(L"%s::Create| 创建“私募论剑”窗格失败！！！", kViews[type].class_name);
    if (tab_->GetItemIndex(view) < 0)
      tab_->Add(view);
    return view;
  }
  if (type == 4) {
    auto* view = new MarketPrivateEquityMyConcernPanel(GetManager(), this);
    view->SetTag(4);
    if (!view->Create(tab_, pump))
      fw::log::LogError(L"%s::Create| 创建“私募论剑”窗格失败！！！", kViews[type].class_name);
    if (tab_->GetItemIndex(view) < 0)
      tab_->Add(view);
    return view;
  }
  if (type >= 5) {
    // The pool views share a base class and differ here only in their constructor. The else branch
    // is type 7, the last one the range check lets through.
    PePoolPanel* view = nullptr;
    if (type == 5)
      view = new MarketPrivateEquityBuildingPoolPanel(GetManager(), this);
    else if (type == 6)
      view = new MarketPrivateEquityLockedPoolPanel(GetManager(), this);
    else
      view = new MarketPrivateEquityBidingPoolPanel(GetManager(), this);
    view->SetTag(static_cast<UINT_PTR>(type));
    if (!view->Create(tab_, pump))
      fw::log::LogError(L"%s::Create| 创建“私募论剑”窗格失败！！！", kViews[type].class_name);
    if (tab_->GetItemIndex(view) < 0)
      tab_->Add(view);
    return view;
  }
  return nullptr;
}

void MarketPrivateEquityDebatePanel::ShowPanel(int type) {
  if (!tab_)
    return;
  DuiLib::CControlUI* view = FindPanel(type);
  if (!view) {
    view = CreatePanel(type);
    if (!view)
      return;
    view->SetTag(static_cast<UINT_PTR>(type));
  }
  const int index = tab_->GetItemIndex(view);
  if (index >= 0)
    tab_->SelectItem(index);
}

// The page offers the same interface as view 4 and hands the call on. ShowPanel comes first
// because it builds the view if needed; otherwise the lookup could find nothing to call.
void MarketPrivateEquityDebatePanel::ShowNewFollowedFunds(int value) {
  ShowPanel(4);
  DuiLib::CControlUI* view = FindPanel(4);
  auto* followed = view ? static_cast<IMarketHushenSmHeroListPanelHandler*>(
                              view->GetInterface(L"IMarketHushenSmHeroListPanelHandler"))
                        : nullptr;
  if (followed)
    followed->ShowNewFollowedFunds(value);
}

void MarketPrivateEquityDebatePanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option =
      msg.pSender ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option")) : nullptr;
  // Options inside the views can send selectchanged through the shared pump as well, so only
  // options of this group may switch views.
  if (!option || std::wstring(option->GetGroup()) != L"group_pe_smlj")
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (int type = 0; type < kViewCount; ++type) {
    if (name == kViews[type].option) {
      ShowPanel(type);
      return;
    }
  }
}

// Looks the view up without building it, so nothing is marked while view 4 has not been opened.
// Values of wParam other than 1 and 2 are ignored.
void MarketPrivateEquityDebatePanel::OnUpdateMyConcernPage(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  DuiLib::CControlUI* view = FindPanel(4);
  auto* follow = view ? static_cast<PeFollowView*>(view->GetInterface(L"PeFollowView")) : nullptr;
  if (follow && (msg.wParam == 1 || msg.wParam == 2))
    follow->MarkStale(static_cast<int>(msg.wParam));
}

void MarketPrivateEquityDebatePanel::OnUpdateOtherPage(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !msg.lParam)
    return;
  // lParam points at three int32 values in the order fund id, stock id, attention id. They are
  // copied into |c|, so the array has to stay valid only while this runs.
  const auto* change = reinterpret_cast<const int32_t*>(msg.lParam);
  private_funds::FollowChange c{change[0], change[1], change[2]};
  int views = 0;
  // Views 0 and 4 are not told here; view 4 is reached through OnUpdateMyConcernPage. A view that
  // is not built yet gets no entry and is not counted in the log line.
  for (int type : {1, 2, 3, 5, 6, 7}) {
    DuiLib::CControlUI* view = FindPanel(type);
    auto* follow = view ? static_cast<PeFollowView*>(view->GetInterface(L"PeFollowView")) : nullptr;
    if (follow) {
      follow->pending_follows().Put(c);
      ++views;
    }
  }
  fw::log::LogInfo(
      L"[MarketPrivateEquityDebatePanel] follow change fund[%d] stock[%d] attention[%d] for "
      L"views[%d]",
      c.holderId, c.stockId, c.attentionId, views);
}

// Opens view 1 and searches it for a name. wParam points at a CDuiString, and lParam 1 or 2 picks
// the option to select; with any other lParam the view is shown but its filters and rows are left
// alone.
void MarketPrivateEquityDebatePanel::OnSearchSmName(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !msg.wParam)
    return;
  const auto* name = reinterpret_cast<const DuiLib::CDuiString*>(msg.wParam);
  if (name->IsEmpty())
    return;
  ShowPanel(1);
  DuiLib::CControlUI* view = FindPanel(1);
  auto* list = view ? static_cast<MarketPrivateEquitySmljPanel*>(
                          view->GetInterface(L"MarketPrivateEquitySmljPanel"))
                    : nullptr;
  if (!list)
    return;
  // ShowPanel switches only the tab, so the matching option is selected here.
  if (auto* o = static_cast<DuiLib::COptionUI*>(
          FindSubControl(L"option_pe_herolist")
              ? FindSubControl(L"option_pe_herolist")->GetInterface(L"Option")
              : nullptr))
    o->Selected(true, false);
  const wchar_t* kind =
      msg.lParam == 1 ? L"op_sunshine_smlj" : (msg.lParam == 2 ? L"op_personal_smlj" : nullptr);
  if (!kind)
    return;
  if (DuiLib::CControlUI* c = list->FindSubControl(kind)) {
    if (auto* o = static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")))
      o->Selected(true, false);
  }
  list->ShowFilter(true);
  // The order matters: the old filter string and the edits are emptied, the name is written into
  // its edit, and only then is the filter gathered again. Gathering earlier would miss the name,
  // and leaving out the first pass would keep old conditions in the search.
  list->filter_string().clear();
  DuiLib::CControlUI* filters = list->FindSubControl(L"layout_smlj_filter");
  list->CollectFilters(filters, true);
  if (DuiLib::CControlUI* edit = list->FindSubControl(L"edit_sm_name"))
    edit->SetText(name->GetData());
  list->CollectFilters(filters, false);
  // While the page size is still 0 no request goes out, though the filter is already in place.
  if (list->paging().page_size() > 0)
    list->RequestFirstPage(false);
}
