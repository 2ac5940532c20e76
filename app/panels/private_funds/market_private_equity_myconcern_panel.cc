/*
 * Shows followed stocks on one tab page and followed funds on another, with details of the
 * selected row beside each list. Requests go out through DataWapi and answers come back on signals
 * shared with other listeners, so a member holds the id of the request being waited for. Selecting
 * a row drives the next step: a stock row loads the chart and its holding funds, and a holding
 * fund loads the chart's indicator. Row tags index the vectors funds_ and stocks_, which must be
 * replaced before rows are built. Sort values live beside the lists in values_, keyed by row.
 */
#include "app/panels/private_funds/market_private_equity_myconcern_panel.h"

#include <cwchar>
#include <functional>

#include "app/charts/kline/kline_chart.h"
#include "app/panels/private_funds/a_share_lists.h"
#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/internal/holder_filters.h"
#include "app/panels/private_funds/internal/row_colours.h"
#include "app/panels/private_funds/pe_pool_rows.h"
#include "app/panels/private_funds/pe_reward_frame.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

using data_wapi_signal::CirHolderAttentionStockItem;
using data_wapi_signal::CirHolderData;
using private_funds::Cell;

using private_funds::AsList;
using private_funds::AsOption;
using private_funds::AsTab;
using private_funds::Box;
using private_funds::PutCell;
using private_funds::TagInt;
using private_funds::UserDataInt;

namespace {

using namespace private_funds::row_colours;  // NOLINT: the rows' shared colours.

constexpr wchar_t kFundRow[] = L"pe_myconcern_sm_panel_Item.xml";
constexpr wchar_t kStockRow[] = L"pe_myconcern_stock_panel_Item.xml";
// The name handed to AddZBPane when a holding fund's change points arrive; it selects the
// indicator pane to open.
constexpr wchar_t kChangeIndicator[] = L"私募变动";

// Colour for returns and for the change since the follow: red above zero, green below, neutral at
// exactly zero.
DWORD SchemeA(double v) {
  return v > 0 ? kRed : (v < 0 ? kGreen : kNeutral);
}
// The same rule as SchemeA with other shades: a fall is deep green and zero is pale. The choice
// between the two is made per column in FillFundRow and FillStockRow.
DWORD SchemeB(double v) {
  return v > 0 ? kRed : (v < 0 ? kDeepGreen : kPale);
}

}  // namespace

// Clicks on gssmmc_btn, sm_name and retry_load have their own entries. OnClick has no branch for
// these names, so dropping an entry would leave its control without an action.
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquityMyConcernPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"gssmmc_btn", MarketPrivateEquityMyConcernPanel::OnFundNameClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"sm_name", MarketPrivateEquityMyConcernPanel::OnFundNameClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"retry_load", MarketPrivateEquityMyConcernPanel::OnRetryLoad)
DUI_ON_MSGTYPE(L"selectchanged", MarketPrivateEquityMyConcernPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"click", MarketPrivateEquityMyConcernPanel::OnClick)
DUI_ON_MSGTYPE(L"headerclick", MarketPrivateEquityMyConcernPanel::OnHeaderClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketPrivateEquityMyConcernPanel::OnVisibleChanged)
DUI_END_MESSAGE_MAP()

MarketPrivateEquityMyConcernPanel::MarketPrivateEquityMyConcernPanel(DuiLib::CPaintManagerUI* pm,
                                                                     DuiLib::CControlUI* container)
    : PanelBase(pm, kInstanceName),
      container_(container),
      cells_(private_funds::QuoteCells::Program()) {
  // sort_ reads the cell values through this pointer, so values_ has to live as long as sort_
  // does. Both are members of this view.
  sort_.values = &values_;
  auto& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetCirHolderAttentionOrgStatsList.connect(
      this, &MarketPrivateEquityMyConcernPanel::OnGetCirHolderAttentionOrgStatsListRsp);
  // The two fund list requests answer on different signals but share one handler; fund_list_id_
  // decides which answer is taken.
  hub.sigGetCirHolderAttentionOrgStats2YearList.connect(
      this, &MarketPrivateEquityMyConcernPanel::OnGetCirHolderAttentionOrgStatsListRsp);
  hub.sigGetCirHolderAttentionStockStatsList.connect(
      this, &MarketPrivateEquityMyConcernPanel::OnGetCirHolderAttentionStockStatsListRsp);
  hub.sigGetCirHolderStockHoldStatsLatList.connect(
      this, &MarketPrivateEquityMyConcernPanel::OnGetCirHolderStockHoldStatsLatListRsp);
  hub.sigGetCirHolderChangeZbData.connect(
      this, &MarketPrivateEquityMyConcernPanel::OnGetCirHolderChangeZbDataRsp);
  hub.sigCirHolderAddAttention.connect(
      this, &MarketPrivateEquityMyConcernPanel::OnCirHolderAddAttentionRsp);
  hub.sigCirHolderDelAttention.connect(
      this, &MarketPrivateEquityMyConcernPanel::OnCirHolderDelAttentionRsp);
  // A stock follow from a record row goes to the other views; the followed
  // stocks are asked again when next shown.
  area_.set_follow_done([this](bool ok, int attention, int holder, int stock) {
    if (ok)
      SendFollowChange(attention, holder, stock);
    stock_stale_ = true;
  });
  // The rows of area_ open their stock through the same quote cells that the followed stocks use.
  area_.set_row_notify(
      [this](void* param) { return private_funds::OpenTradeRowStock(param, cells_); });
}

// Callbacks are cut before the members go. The flag behind alive_ is cleared first because it was
// also given to the reward frame helper, which can then tell that this view has gone.
MarketPrivateEquityMyConcernPanel::~MarketPrivateEquityMyConcernPanel() {
  *alive_ = false;
  // The frame may still be open here, so its close callback is removed before the view it would
  // report to is destroyed.
  if (reward_frame_)
    reward_frame_->set_on_closed(nullptr);
  UnregisterQuotes();
  disconnect_all();
}

// The result travels as a bare LPVOID, so the pointer must already be adjusted to the base that
// the caller asked for. The static_casts do that; returning plain this for a secondary base would
// give the wrong address.
LPVOID MarketPrivateEquityMyConcernPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketPrivateEquityMyConcernPanel"))
    return this;
  if (DuiLib::EqualNoCase(name, L"IMarketHushenSmHeroListPanelHandler"))
    return static_cast<IMarketHushenSmHeroListPanelHandler*>(this);
  if (DuiLib::EqualNoCase(name, L"interface_notify_pump"))
    return static_cast<DuiLib::CNotifyPump*>(this);
  if (DuiLib::EqualNoCase(name, L"PeFollowView"))
    return static_cast<PeFollowView*>(this);
  return PanelBase::GetInterface(name);
}

// Called while the layout is parsed. The KLineChartPanel tag becomes a chart, which InitControls
// later finds by its control name; null means that this view doesn't make the class.
DuiLib::CControlUI* MarketPrivateEquityMyConcernPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// InitControls looks controls up by name, so it can run only once the layout has been built. On
// failure no lookup is made and no request is sent.
bool MarketPrivateEquityMyConcernPanel::Create(DuiLib::CContainerUI* parent,
                                               DuiLib::CNotifyPump* pump) {
  const std::wstring layout =
      std::wstring(private_funds::kPeLayoutFolder) + L"market_hushen_tool_pe_myconcern_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  InitControls();
  return true;
}

// Binds the controls, sends the first two list requests and starts with the filter panel closed. A
// control missing from the layout leaves a null pointer, which is why the other methods test these
// members before use.
void MarketPrivateEquityMyConcernPanel::InitControls() {
  main_tab_ = AsTab(FindSubControl(L"tab_myconcern_main"));
  funds_area_ = AsTab(FindSubControl(L"tab_main"));
  fund_tab_ = AsTab(FindSubControl(L"tab_pe_sm"));
  stock_tab_ = AsTab(FindSubControl(L"tab_stock_sm"));
  analysis_tab_ = AsTab(FindSubControl(L"tab_myconcern_sm_analysis"));
  filter_layout_ = FindSubControl(L"layout_myconcern_filter");
  open_filter_ = FindSubControl(L"btn_myconcern_open_filter");
  close_filter_ = FindSubControl(L"btn_myconcern_close_filter");
  new_option_ = AsOption(FindSubControl(L"op_new_sm"));
  name_label_ = FindSubControl(L"label_sm_or_series_name");
  end_date_label_ = FindSubControl(L"label_end_date");
  fund_list_ = AsList(FindSubControl(L"list_sm_shareholder"));
  if (fund_list_) {
    fund_list_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketPrivateEquityMyConcernPanel::OnFundListNotify);
    // The same request that RequestFundList sends when year_choice_ is 1.
    fund_list_id_ = DataWapi::GetInstance()->GetCirHolderAttentionOrgStatsList();
  }
  stock_list_ = AsList(FindSubControl(L"list_myconcern_sm_stock"));
  if (stock_list_) {
    stock_list_id_ = DataWapi::GetInstance()->GetCirHolderAttentionStockStatsList();
    stock_list_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketPrivateEquityMyConcernPanel::OnStockListNotify);
  }
  // The chart is fetched by interface name, so a control of another class under this name leaves
  // chart_ without a chart to drive.
  if (DuiLib::CControlUI* c = FindSubControl(L"kchart_sm_myconcern"))
    chart_ = static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"));
  if (chart_)
    chart_->SetPeriod(0);
  area_.Init(this, GetManager());
  analysis_list_ = AsList(FindSubControl(L"list_sm_analysis"));
  if (analysis_list_)
    analysis_list_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketPrivateEquityMyConcernPanel::OnAnalysisListNotify);
  if (open_filter_)
    open_filter_->SetVisible(true);
  if (close_filter_)
    close_filter_->SetVisible(false);
  if (filter_layout_)
    filter_layout_->SetVisible(false);
}

// Gives -1 when the tab is missing, which differs from every page number used here. The const_cast
// is there because FindSubControl is not a const method.
int MarketPrivateEquityMyConcernPanel::TabPage(const wchar_t* name) const {
  DuiLib::CTabLayoutUI* tab =
      AsTab(const_cast<MarketPrivateEquityMyConcernPanel*>(this)->FindSubControl(name));
  return tab ? tab->GetCurSel() : -1;
}

// A page the layout doesn't have is ignored and the tab stays where it was. For the fund and stock
// tabs, page 0 is the list, 3 a failure and 5 nothing followed; page 2 of the fund tab means that
// no row passes the filters. The analysis tab uses 0, 2 and 3 for rows, no rows and failure.
void MarketPrivateEquityMyConcernPanel::SetTabPage(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab && page < tab->GetCount())
    tab->SelectItem(page);
}

// The notice is sent in the container's name, not this view's. The last argument asks for a
// synchronous send, so the receiver has finished when this returns; callers rely on that to pass
// addresses of local variables.
void MarketPrivateEquityMyConcernPanel::NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l) {
  if (container_ && GetManager())
    GetManager()->SendNotify(container_, type, w, l, false);
}

// Packs attention id, holder id and stock id, in that order. An attention id of -1 reports an
// unfollow.
void MarketPrivateEquityMyConcernPanel::SendFollowChange(int attention_id,
                                                         int holder_id,
                                                         int stock_id) {
  // The array lives on this stack frame, so a receiver that needs the numbers later must copy them
  // during the notification.
  int32_t change[3] = {attention_id, holder_id, stock_id};
  NotifyContainer(L"UpdateOtherPage", static_cast<WPARAM>(holder_id),
                  reinterpret_cast<LPARAM>(change));
}

// Notes that a list is out of date without asking for it: 1 is the stock list, 2 the fund list,
// and other values are ignored. ShowFundsPage and OnVisibleChanged act on the flags.
void MarketPrivateEquityMyConcernPanel::MarkStale(int which) {
  if (which == 1)
    stock_stale_ = true;
  else if (which == 2)
    fund_stale_ = true;
}

// Holder ids of the rows that the filters left visible, in list order. A missing list gives an
// empty result, the same as a list whose rows are all hidden.
std::vector<int> MarketPrivateEquityMyConcernPanel::VisibleFundIds() const {
  std::vector<int> ids;
  for (int i = 0; fund_list_ && i < fund_list_->GetCount(); ++i) {
    if (fund_list_->GetItemAt(i)->IsOwnVisible())
      ids.push_back(UserDataInt(fund_list_->GetItemAt(i)));
  }
  return ids;
}

// Selects with notification, so the list's itemselect handler loads the details of that row. When
// all rows are hidden, the selection is left as it is.
void MarketPrivateEquityMyConcernPanel::SelectFirstVisible(DuiLib::CListUI* list) {
  for (int i = 0; list && i < list->GetCount(); ++i) {
    if (list->GetItemAt(i)->IsOwnVisible()) {
      list->SelectItem(i, false, true);
      return;
    }
  }
}

// ---- The application shell ----

void MarketPrivateEquityMyConcernPanel::ShowNewFollowedFunds(int) {
  // The option that opens this view belongs to the surrounding page, so it is looked up through
  // the manager and not among this view's own controls.
  if (GetManager()) {
    if (auto* option = AsOption(GetManager()->FindControl(L"option_pe_myconcerns")))
      option->Selected(true, true);
  }
  if (!main_tab_)
    return;
  // Selected without a notification, because ShowFundsPage is called directly below and would
  // otherwise run a second time through OnSelectChanged.
  if (auto* funds = AsOption(FindSubControl(L"op_pe_sm")))
    funds->Selected(true, false);
  ShowFundsPage(true);
  // This must come after ShowFundsPage, whose OnClearSearch turns the option off again. If the
  // funds are still on their way, the answer runs OnSearch too and finds the option still
  // selected.
  if (new_option_) {
    new_option_->Selected(true, false);
    OnSearch();
  }
  SetTabPage(main_tab_, 1);
}

// Switches between the stocks (page 0) and the funds (page 1). The year, new-fund and filter
// controls belong to the funds alone, so the stock page hides them and folds the filter panel
// away. A list marked stale is asked for on the way in.
void MarketPrivateEquityMyConcernPanel::ShowFundsPage(bool funds) {
  for (const wchar_t* name :
       {L"hLayout_myconcern", L"op_pe_10yeardata", L"op_pe_2yeardata", L"op_new_sm"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->SetVisible(funds);
  }
  if (!funds) {
    if (open_filter_)
      open_filter_->SetVisible(true);
    if (close_filter_)
      close_filter_->SetVisible(false);
    if (filter_layout_)
      filter_layout_->SetVisible(false);
    if (stock_stale_)
      RequestStockList();
    SetTabPage(main_tab_, 0);
    return;
  }
  if (fund_stale_)
    RequestFundList();
  SetTabPage(main_tab_, 1);
  // The funds page opens unfiltered: the filter inputs are reset and the search is run again.
  OnClearSearch();
}

// ---- Requests ----

void MarketPrivateEquityMyConcernPanel::RequestFundList() {
  // The flag is cleared before sending, so a follow that changes while the answer is on its way
  // marks the list stale anew.
  fund_stale_ = false;
  if (!fund_list_)
    return;
  values_.ClearList(fund_list_);
  DataWapi* wapi = DataWapi::GetInstance();
  // Overwriting the id abandons the earlier request. If the user switches the year choice twice
  // quickly, the first answer still arrives, but its id no longer matches and the handler drops
  // it.
  fund_list_id_ = year_choice_ == 1 ? wapi->GetCirHolderAttentionOrgStatsList()
                                    : wapi->GetCirHolderAttentionOrgStats2YearList();
}

// Works like RequestFundList for the stocks. The rows are emptied at once, and stocks_ keeps its
// old records until a new answer replaces them.
void MarketPrivateEquityMyConcernPanel::RequestStockList() {
  stock_stale_ = false;
  if (!stock_list_)
    return;
  values_.ClearList(stock_list_);
  stock_list_id_ = DataWapi::GetInstance()->GetCirHolderAttentionStockStatsList();
}

// ---- The followed funds ----

void MarketPrivateEquityMyConcernPanel::OnGetCirHolderAttentionOrgStatsListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderAttentionOrgStatsListRsp& rsp) {
  // The signal also delivers answers to requests made elsewhere, so anything without this view's
  // id is ignored. An id of 0 means that no request is being waited for.
  if (fund_list_id_ == 0 || rsp.request.requestId != fund_list_id_)
    return;
  if (DuiLib::CControlUI* header = FindSubControl(L"tab_pe_header"))
    header->SetEnabled(true);
  if (ok && !rsp.items.empty()) {
    SetTabPage(fund_tab_, 0);
    SetTabPage(funds_area_, 0);
    FillFundList(rsp.items);
  } else if (ok) {
    // A successful but empty answer means that nothing is followed, so records and rows are
    // dropped together. A failure, in the branch below, only switches pages and leaves funds_
    // alone.
    funds_.clear();
    values_.ClearList(fund_list_);
    SetTabPage(fund_tab_, 5);
    SetTabPage(funds_area_, 2);
  } else {
    fw::log::LogError(
        L"[MarketPrivateEquityMyConcernPanel] the followed funds failed; %d rows kept",
        fund_list_ ? fund_list_->GetCount() : 0);
    SetTabPage(fund_tab_, 3);
    SetTabPage(funds_area_, 3);
  }
}

// Rebuilds the list from an answer. The records are stored before the rows are made, because the
// row tags are indexes into funds_.
void MarketPrivateEquityMyConcernPanel::FillFundList(const std::vector<CirHolderData>& records) {
  if (!fund_list_)
    return;
  funds_ = records;
  values_.ClearList(fund_list_);
  for (size_t i = 0; i < funds_.size(); ++i) {
    DuiLib::CControlUI* row = private_funds::BuildRow(kFundRow, GetManager());
    // A row that can't be built is skipped while i still advances, so the tags of the later rows
    // keep matching their records.
    if (!row)
      continue;
    FillFundRow(fund_list_, row, funds_[i], true, &values_);
    row->SetUserData(sysapi::FormatW(L"%d", funds_[i].holderId).c_str());
    // Sorting moves rows and unfollowing removes them, so a row's position says nothing about its
    // record. The tag does: a row built from funds_[7] still leads to funds_[7] after it was
    // sorted to the top.
    row->SetTag(static_cast<UINT_PTR>(i));
    // The list owns the row once Add succeeds; before that it belongs to this loop, which has to
    // delete it.
    if (!fund_list_->Add(row))
      delete row;
  }
  fw::log::LogInfo(L"[MarketPrivateEquityMyConcernPanel] followed funds[%d]",
                   fund_list_->GetCount());
  // The filters shown apply to the new rows (the answer may come after
  // the user's choice).
  OnSearch();
  LogPlaces();
}

// Fills one fund row and stores a sort value next to each sortable text. The list serves only to
// number the row: the row is not added yet, so its number is the count plus one, or 1 without a
// list.
void MarketPrivateEquityMyConcernPanel::FillFundRow(DuiLib::CListUI* list,
                                                    DuiLib::CControlUI* row,
                                                    const CirHolderData& r,
                                                    bool always_followed,
                                                    private_funds::RowValueStore* v) {
  if (!row)
    return;
  PutCell(row, v, L"index", sysapi::FormatW(L"%d", list ? list->GetCount() + 1 : 1), kNeutral,
          nullptr);
  SortValue s = SortValue::Text(r.holderName);
  // An attention id of -1 means that the fund is not followed. always_followed gives the watched
  // colour regardless of the id, as FillFundList asks for.
  PutCell(row, v, L"sm_name", r.holderName,
          always_followed || r.attentionId != -1 ? kWatched : kPlain, &s, L"hlayout_sm");
  if (DuiLib::CControlUI* name = Cell(row, L"sm_name"))
    name->SetToolTip(r.holderName.c_str());
  if (DuiLib::CControlUI* badge = Cell(row, L"label_new")) {
    // Only 0 and 1 decide the badge; any other value leaves it as the layout set it.
    if (r.hasNew == 1 || r.hasNew == 0)
      badge->SetVisible(r.hasNew == 1);
  }
  // The three helpers store the number itself for sorting and show a formatted text. Sorting by
  // the text would put \"10\" before \"9\".
  auto put_int = [&](const wchar_t* name, int value) {
    SortValue sv = SortValue::Int(value);
    PutCell(row, v, name, sysapi::FormatW(L"%d", value), kNeutral, &sv);
  };
  auto put_pct = [&](const wchar_t* name, double value, DWORD colour) {
    SortValue sv = SortValue::Float(static_cast<float>(value));
    PutCell(row, v, name, sysapi::FormatW(L"%.2f%%", value), colour, &sv);
  };
  auto put_large = [&](const wchar_t* name, double value) {
    SortValue sv = SortValue::Float(static_cast<float>(value));
    PutCell(row, v, name, miscutil::FormatLargeNumberW64(value), kNeutral, &sv);
  };
  put_int(L"operate_num", r.stockCountOperate);
  put_int(L"holder_num", r.stockCountCurrentHold);
  put_pct(L"succuessrate", r.successRate, kRed);
  put_pct(L"avgrtn", r.returnAvg, SchemeA(r.returnAvg));
  put_large(L"maxholder", r.holdCostMax);
  put_large(L"curmoney", r.holdMoneyCurrent);
  put_large(L"avgperied", r.holdPeriodAvg);
  put_pct(L"maxrtn", r.maxReturnAvg, SchemeB(r.maxReturnAvg));
  put_pct(L"avgprice_30day", r.avgChangeThirtyDays, SchemeB(r.avgChangeThirtyDays));
  put_pct(L"avgprice_60day", r.avgChangeSixtyDays, SchemeB(r.avgChangeSixtyDays));
  put_pct(L"avgprice_90day", r.avgChangeNinetyDays, SchemeB(r.avgChangeNinetyDays));
  put_pct(L"avgprice_30day_zb", r.riseTwentyPercentRatioThirtyDays, kNeutral);
  put_pct(L"avgprice_60day_zb", r.riseTwentyPercentRatioSixtyDays, kNeutral);
  put_pct(L"avgprice_90day_zb", r.riseTwentyPercentRatioNinetyDays, kNeutral);
}

// The three callers empty filter_ first. OnSearch then reads the result as pieces of the form
// key=value, joined by &.
void MarketPrivateEquityMyConcernPanel::CollectFilters(DuiLib::CControlUI* control, bool clearing) {
  private_funds::CollectEditFilters(control, clearing, &filter_);
}

// Turns one key and its typed value into a test on a fund record. The key is matched against two
// tables, one for values typed as whole numbers and one for doubles, and each entry knows how to
// read its field. Amounts are scaled to the unit the user types: a holdCostMax of 5,000,000 is
// compared as 500.
std::function<bool(const CirHolderData&)> MarketPrivateEquityMyConcernPanel::FundCondition(
    const std::wstring& key,
    const std::wstring& value) {
  // Integer keys (the user types whole numbers; amounts in ten-thousands),
  // then the keys read as doubles.
  static const private_funds::HolderFilterKey kInts[] = {
      {L"filterStockCountOperate",
       [](const CirHolderData& r) { return double(r.stockCountOperate); }},
      {L"filterStockCountCurrentHold",
       [](const CirHolderData& r) { return double(r.stockCountCurrentHold); }},
      {L"filterSuccessRate", [](const CirHolderData& r) { return r.successRate; }},
      {L"filterReturnAvg", [](const CirHolderData& r) { return r.returnAvg; }},
      {L"filterHoldCostMax", [](const CirHolderData& r) { return r.holdCostMax / 10000; }},
      {L"filterHoldMoneyCurrent",
       [](const CirHolderData& r) { return r.holdMoneyCurrent / 10000; }},
      {L"filterHoldPeriodAvg", [](const CirHolderData& r) { return r.holdPeriodAvg; }},
  };
  static const private_funds::HolderFilterKey kDoubles[] = {
      {L"filterMaxReturnAvg", [](const CirHolderData& r) { return r.maxReturnAvg; }},
      {L"filterAvgChgThirtyDays", [](const CirHolderData& r) { return r.avgChangeThirtyDays; }},
      {L"filterAvgChgSixtyDays", [](const CirHolderData& r) { return r.avgChangeSixtyDays; }},
      {L"filterAvgChgNinetyDays", [](const CirHolderData& r) { return r.avgChangeNinetyDays; }},
      {L"filterRiseTwentyPercentRatioThirtyDays",
       [](const CirHolderData& r) { return r.riseTwentyPercentRatioThirtyDays; }},
      {L"filterRiseTwentyPercentRatioSixtyDays",
       [](const CirHolderData& r) { return r.riseTwentyPercentRatioSixtyDays; }},
      {L"filterRiseTwentyPercentRatioNinetyDays",
       [](const CirHolderData& r) { return r.riseTwentyPercentRatioNinetyDays; }},
  };
  return private_funds::HolderConditionOf(key, value, kInts, kDoubles);
}

// Applying a condition hides rows and shows none, so several conditions narrow the list together.
// OnSearch has to make all rows visible beforehand.
void MarketPrivateEquityMyConcernPanel::ApplyFilterCondition(const std::wstring& key,
                                                             const std::wstring& value) {
  private_funds::HideFailingFundRows(fund_list_, funds_, FundCondition(key, value));
}

// Applies the typed filters and then the new-fund option to the rows already loaded, without a
// request. It can be run again at any time, because it starts by showing every row.
void MarketPrivateEquityMyConcernPanel::OnSearch() {
  if (!fund_list_)
    return;
  filter_.clear();
  CollectFilters(filter_layout_, false);
  // Without this, rows hidden by the previous search would stay hidden after a filter was
  // loosened.
  for (int i = 0; i < fund_list_->GetCount(); ++i)
    fund_list_->GetItemAt(i)->SetVisible(true);
  if (fund_list_->GetCount() > 0)
    SetTabPage(fund_tab_, 0);
  size_t start = 0;
  // Cuts filter_ at each & and splits each piece at its first equals sign. For
  // filterSuccessRate=60&filterReturnAvg=5 the first & is at index 20, so the first piece is
  // filterSuccessRate=60 and the next starts at 21. The last piece ends with the string, and a
  // piece without an equals sign is skipped.
  while (start < filter_.size()) {
    size_t amp = filter_.find(L'&', start);
    if (amp == std::wstring::npos)
      amp = filter_.size();
    const std::wstring piece = filter_.substr(start, amp - start);
    start = amp + 1;
    const size_t eq = piece.find(L'=');
    if (eq != std::wstring::npos)
      ApplyFilterCondition(piece.substr(0, eq), piece.substr(eq + 1));
  }
  if (new_option_ && new_option_->IsSelected()) {
    for (int i = 0; i < fund_list_->GetCount(); ++i) {
      DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
      // The record is found by tag, and the bound check covers a tag that lies outside the current
      // funds_.
      const size_t at = static_cast<size_t>(TagInt(row));
      if (row->IsOwnVisible() && at < funds_.size() && funds_[at].hasNew != 1)
        row->SetVisible(false);
    }
  }
  // Numbering comes after all hiding, so that it can take the final visibility into account.
  private_funds::RenumberRows(fund_list_, true);
  ShowFilteredFunds();
}

// Resets the options and inputs and then searches, which brings all loaded rows back. The options
// are unselected without a notification, so OnSelectChanged doesn't start further searches on the
// way.
void MarketPrivateEquityMyConcernPanel::OnClearSearch() {
  if (new_option_)
    new_option_->Selected(false, false);
  for (const wchar_t* name : {L"edit_pe_avgchg", L"edit_pe_risetwentypercentratio"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->SetUserData(L"");
  }
  for (const wchar_t* name : {L"op_filter_data_30", L"op_filter_data_60", L"op_filter_data_90"}) {
    if (auto* o = AsOption(FindSubControl(name)))
      o->Selected(false, false);
  }
  filter_.clear();
  CollectFilters(filter_layout_, true);
  OnSearch();
}

// Picks the page after filtering and selects the first row left. With no records at all it returns
// early, so the page chosen by the answer, such as nothing followed, stays up.
void MarketPrivateEquityMyConcernPanel::ShowFilteredFunds() {
  if (!fund_list_ || funds_.empty())
    return;
  if (VisibleFundIds().empty()) {
    SetTabPage(fund_tab_, 2);
    return;
  }
  SetTabPage(fund_tab_, 0);
  // Dropping the selection first makes the next one a real change even when the same row is chosen
  // again, so its details are loaded. The drop itself raises no notification.
  fund_list_->SelectItem(-1, false, false);
  SelectFirstVisible(fund_list_);
}

// Loads the details of the fund just selected; wParam is the row's index. All paths return true so
// that other handlers on the same event still run.
bool MarketPrivateEquityMyConcernPanel::OnFundListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"itemselect" || msg->pSender != fund_list_)
    return true;
  DuiLib::CControlUI* row = fund_list_->GetItemAt(static_cast<int>(msg->wParam));
  if (!row)
    return true;
  const size_t at = static_cast<size_t>(TagInt(row));
  if (at >= funds_.size()) {
    // Values for no selection: the btn_del_like click tests the attention id for -1 and sends
    // nothing then.
    selected_holder_ = 0;
    selected_attention_ = -1;
    return true;
  }
  selected_holder_ = funds_[at].holderId;
  selected_attention_ = funds_[at].attentionId;
  // Each fund in this list is a followed one, so the details offer the unfollow button and hide
  // the follow button.
  if (DuiLib::CControlUI* add = FindSubControl(L"btn_add_like"))
    add->SetVisible(false);
  if (DuiLib::CControlUI* del = FindSubControl(L"btn_del_like"))
    del->SetVisible(true);
  if (name_label_)
    name_label_->SetText(funds_[at].holderName.c_str());
  area_.Select(selected_holder_, false);
  RegisterQuotes();
  return true;
}

// ---- The followed stocks ----

void MarketPrivateEquityMyConcernPanel::OnGetCirHolderAttentionStockStatsListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderAttentionStockStatsListRsp& rsp) {
  // Takes only the answer to the latest stock request, as the fund handler does.
  if (stock_list_id_ == 0 || rsp.request.requestId != stock_list_id_)
    return;
  if (ok && !rsp.items.empty()) {
    SetTabPage(stock_tab_, 0);
    // Stored before FillStockList runs, because that method reads stocks_ and tags the rows with
    // its indexes.
    stocks_ = rsp.items;
    FillStockList();
  } else if (ok) {
    SetTabPage(stock_tab_, 5);
  } else {
    fw::log::LogError(L"[MarketPrivateEquityMyConcernPanel] the followed stocks failed");
    SetTabPage(stock_tab_, 3);
  }
}

// Rebuilds the stock rows from stocks_. Selecting the first row at the end starts the chain that
// fills the chart and the holding funds.
void MarketPrivateEquityMyConcernPanel::FillStockList() {
  if (!stock_list_)
    return;
  values_.ClearList(stock_list_);
  for (size_t i = 0; i < stocks_.size(); ++i) {
    DuiLib::CControlUI* row = private_funds::BuildRow(kStockRow, GetManager());
    if (!row)
      continue;
    FillStockRow(row, stocks_[i]);
    // The row's own record: its index in the answer.
    row->SetTag(static_cast<UINT_PTR>(i));
    row->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketPrivateEquityMyConcernPanel::OnStockRowNotify);
    if (!stock_list_->Add(row))
      delete row;
  }
  fw::log::LogInfo(L"[MarketPrivateEquityMyConcernPanel] followed stocks[%d]",
                   stock_list_->GetCount());
  if (stock_list_->GetCount() > 0)
    stock_list_->SelectItem(0, false, true);
  LogPlaces();
}

// Fills one stock row and leaves in its controls the ids that later clicks read back. The row is
// not yet in the list, hence the count plus one for its number.
void MarketPrivateEquityMyConcernPanel::FillStockRow(DuiLib::CControlUI* row,
                                                     const CirHolderAttentionStockItem& r) {
  private_funds::RowValueStore* v = &values_;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(r.stockId);
  data_center::KeySearchStockInfo info;
  // Both lookups in cells_ can be unset and are tested before the call. A stock that isn't found
  // gets an empty name but still shows its code.
  const bool known = cells_.code_info && cells_.code_info(mc.market, mc.code, &info);
  const std::wstring code = sysapi::GbkToWide(mc.code);
  const std::wstring name = known ? sysapi::GbkToWide(info.name) : std::wstring();
  const DWORD colour =
      cells_.in_watchlist && cells_.in_watchlist(mc.market, mc.code) ? kWatched : kPlain;
  PutCell(row, v, L"index", sysapi::FormatW(L"%d", stock_list_->GetCount() + 1), kNeutral, nullptr);
  SortValue s = SortValue::Text(code);
  PutCell(row, v, L"code", code, colour, &s);
  s = SortValue::Text(name);
  PutCell(row, v, L"name", name, colour, &s);
  s = SortValue::Text(r.holderName);
  PutCell(row, v, L"gssmmc_btn", r.holderName, 0, &s);
  if (DuiLib::CControlUI* fund = Cell(row, L"gssmmc_btn")) {
    fund->SetToolTip(r.holderName.c_str());
    // OnFundNameClick sends this tag along with the fund's name.
    fund->SetTag(static_cast<UINT_PTR>(r.holderType));
  }
  s = SortValue::Float(static_cast<float>(r.maxHoldingCost));
  PutCell(row, v, L"zdcccb", miscutil::FormatLargeNumberW64(r.maxHoldingCost), kNeutral, &s);
  s = SortValue::Float(static_cast<float>(r.floatingProfitLoss));
  PutCell(row, v, L"float_yk", miscutil::FormatLargeNumberW64(r.floatingProfitLoss) + L"%",
          SchemeB(r.floatingProfitLoss), &s);
  s = SortValue::Text(r.attentionStockTime);
  PutCell(row, v, L"gztime", r.attentionStockTime, kNeutral, &s);
  s = SortValue::Text(r.blockName);
  PutCell(row, v, L"sshy", r.blockName, kPlain, &s);
  // The follow price is kept in the cell's tag as whole hundredths, since a tag holds only an
  // integer: 12.50 is stored as 1250. UpdateFollowChange divides it by 100 again with each quote.
  if (DuiLib::CControlUI* change = Cell(row, L"gzZd"))
    change->SetTag(
        static_cast<UINT_PTR>(static_cast<uint32_t>(static_cast<int>(r.attentionPriceFwd * 100))));
  row->SetUserData(sysapi::FormatW(L"%d", r.stockId).c_str());
  DuiLib::CControlUI* add = Cell(row, L"btn_stock_add_attention");
  DuiLib::CControlUI* del = Cell(row, L"btn_stock_del_attention");
  // The follow button carries the holder id; the unfollow button carries the attention id as its
  // tag and the holder id as its user data. The unfollow answer finds the row by the first and
  // reports the change with the second.
  if (add && del) {
    add->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(r.holderId)));
    add->SetVisible(false);
    del->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(r.attentionId)));
    del->SetUserData(sysapi::FormatW(L"%d", r.holderId).c_str());
    del->SetVisible(true);
  }
  // The quote must be written first, because UpdateFollowChange takes the price from the cell that
  // this call updates.
  private_funds::UpdateRowQuote(row, v, cells_);
  UpdateFollowChange(row, v);
}

// Shows how far the price has moved since the stock was followed. With a tag of 1250 and a price
// of 13.75 the result is (13.75 - 12.50) / 12.50 * 100, shown as 10.00% in red.
void MarketPrivateEquityMyConcernPanel::UpdateFollowChange(DuiLib::CControlUI* row,
                                                           private_funds::RowValueStore* values) {
  DuiLib::CControlUI* cell = Cell(row, L"gzZd");
  if (!cell)
    return;
  DuiLib::CControlUI* price = Cell(row, L"new_price");
  DuiLib::CContainerUI* box = Box(row);
  const int at = box ? box->GetItemIndex(cell) : -1;
  const int reference = static_cast<int>(static_cast<uint32_t>(cell->GetTag()));
  // The price is taken from the stored sort value, not parsed from the text; the text is only
  // checked for the missing mark.
  const SortValue* p =
      price && values && box ? values->Get(row, box->GetItemIndex(price)) : nullptr;
  auto* label = static_cast<DuiLib::CLabelUI*>(cell->GetInterface(L"Label"));
  // No price, or a follow price below 0.01 (a reference of 0): no change.
  if (!price || price->GetText() == L"---" || !p || reference <= 0) {
    cell->SetText(L"---");
    if (label)
      label->SetTextColor(kMissing);
    // A row without a change still needs a sort value, so it sorts as 0, between gains and losses.
    if (values && at >= 0)
      values->Set(row, at, SortValue::Float(0.f));
    cell->Invalidate();
    return;
  }
  const float r = static_cast<float>(reference) / 100.0f;
  const float value = (p->float_value() - r) / r * 100.0f;
  cell->SetText(sysapi::FormatW(L"%.2f%%", static_cast<double>(value)).c_str());
  if (label)
    label->SetTextColor(SchemeA(value));
  if (values && at >= 0)
    values->Set(row, at, SortValue::Float(value));
  cell->Invalidate();
}

// Moves the chart to the selected stock, empties the holding funds of the previous one and asks
// for the new ones. The chart and selected_stock_ are set before the record check, so they follow
// the row even when its record doesn't match.
bool MarketPrivateEquityMyConcernPanel::OnStockListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"itemselect" || msg->pSender != stock_list_)
    return true;
  DuiLib::CControlUI* row = stock_list_->GetItemAt(static_cast<int>(msg->wParam));
  if (!row)
    return true;
  const int id = UserDataInt(row);
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  if (chart_)
    chart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 2147483647, 0);
  selected_stock_ = id;
  if (analysis_list_) {
    analysis_list_->SetVisible(false);
    values_.ClearList(analysis_list_);
    analysis_list_->SetVisible(true);
  }
  // The row's own record gives the report date.
  const size_t at = static_cast<size_t>(TagInt(row));
  // The tag is used instead of a search by stock id because one stock can stand in several rows
  // with different records. Comparing the ids confirms that the record belongs to the row.
  if (at >= stocks_.size() || stocks_[at].stockId != id)
    return true;
  if (end_date_label_)
    end_date_label_->SetText(
        sysapi::FormatW(L"（%s）", miscutil::FormatDateYmd(stocks_[at].endDateInt).c_str())
            .c_str());
  // The report date of this row's record goes with the request, so two rows of the same stock can
  // ask for different dates. A newer selection replaces the id, and the older answer is then
  // ignored.
  holdings_id_ =
      DataWapi::GetInstance()->GetCirHolderStockHoldStatsLatList(id, stocks_[at].endDateInt);
  return true;
}

void MarketPrivateEquityMyConcernPanel::OnGetCirHolderStockHoldStatsLatListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderStockHoldStatsLatListRsp& rsp) {
  // Answers for a stock selected earlier are dropped here, so the holding funds shown belong to
  // the latest request.
  if (holdings_id_ == 0 || rsp.request.requestId != holdings_id_)
    return;
  if (ok && !rsp.items.empty()) {
    SetTabPage(analysis_tab_, 0);
    FillAnalysisList(rsp.items);
  } else if (ok) {
    SetTabPage(analysis_tab_, 2);
  } else {
    SetTabPage(analysis_tab_, 3);
  }
}

// Lists the funds that hold the selected stock and selects the first, which in turn loads its
// change points.
void MarketPrivateEquityMyConcernPanel::FillAnalysisList(
    const std::vector<data_wapi_signal::CirHolderStockHoldStatsItem>& items) {
  if (!analysis_list_)
    return;
  values_.ClearList(analysis_list_);
  for (const auto& item : items) {
    DuiLib::CControlUI* row = private_funds::BuildRow(L"pe_analysis_pool_Item.xml", GetManager());
    if (!row)
      continue;
    private_funds::FillAnalysisRow(analysis_list_, row, item, &values_);
    // In this list the tag is the holder id itself and not a record index, since the items are not
    // kept. The follow handlers compare it with the holder id in the answer.
    row->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(item.holderId)));
    if (!analysis_list_->Add(row))
      delete row;
  }
  if (analysis_list_->GetCount() == 0)
    return;
  // The rows arrive in the answer's order, so the sort is applied again before numbering and
  // selecting. In another order the numbers and the selected row would not match what is shown.
  private_funds::SortList(analysis_list_, &sort_);
  private_funds::RenumberRows(analysis_list_, true);
  analysis_list_->SelectItem(0, false, true);
}

// Asks for the change points of the selected stock and fund pair. The request needs both ids, so
// nothing is sent until a stock has been selected.
bool MarketPrivateEquityMyConcernPanel::OnAnalysisListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"itemselect" || msg->pSender != analysis_list_ || selected_stock_ <= 0)
    return true;
  DuiLib::CControlUI* row = analysis_list_->GetItemAt(static_cast<int>(msg->wParam));
  if (row)
    zb_id_ = DataWapi::GetInstance()->GetCirHolderChangeZbData(selected_stock_, TagInt(row));
  return true;
}

void MarketPrivateEquityMyConcernPanel::OnGetCirHolderChangeZbDataRsp(
    int ok,
    const data_wapi_signal::GetCirHolderChangeZbDataRsp& rsp) {
  // A failed or empty answer leaves the chart with the indicator it already has.
  if (zb_id_ == 0 || rsp.request.requestId != zb_id_ || !ok || rsp.points.empty())
    return;
  // StoreHolderChange is static, so the points are not tied to chart_. They are stored before the
  // pane is added, so that the new pane finds them in place.
  kline::CKLineChartPanelUI::StoreHolderChange(rsp.points);
  if (!chart_)
    return;
  // Existing indicators go first; otherwise each selected fund would add one more pane.
  chart_->RemoveAllZB();
  chart_->AddZBPane(kChangeIndicator);
  chart_->Invalidate();
  LogPlaces();
}

// Attached to each stock row. Activating a row opens the stock's detail page, and a stock whose
// code can't be looked up opens nothing.
bool MarketPrivateEquityMyConcernPanel::OnStockRowNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"itemactivate" || !msg->pSender)
    return true;
  const data_center::MarketCode mc =
      data_center::MarketCodeFromSecurityId(UserDataInt(msg->pSender));
  data_center::KeySearchStockInfo info;
  if (cells_.code_info && cells_.code_info(mc.market, mc.code, &info))
    private_funds::OpenStockDetailFromList(stock_list_, mc.market, mc.code, info.name);
  return true;
}

// ---- Follows ----

void MarketPrivateEquityMyConcernPanel::OnCirHolderAddAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderAddAttentionRsp& rsp) {
  // Handles the follow started from a holding fund's row; other answers on this signal fall
  // through by id.
  const int64_t id = rsp.request.requestId;
  if (id == 0 || id != analysis_follow_id_)
    return;
  // Reset before anything else, so the same answer can't be handled twice, whether it succeeded or
  // not.
  analysis_follow_id_ = 0;
  if (!ok || !analysis_list_)
    return;
  for (int i = 0; i < analysis_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = analysis_list_->GetItemAt(i);
    if (TagInt(row) != rsp.holderId)
      continue;
    // The new attention id is written into the row, because the unfollow button there needs it for
    // its own request.
    private_funds::SetAnalysisFollow(row, rsp.id);
    SendFollowChange(rsp.id, rsp.holderId, rsp.stockId);
    fw::log::LogInfo(L"[MarketPrivateEquityMyConcernPanel] holding fund[%d] followed as [%d]",
                     rsp.holderId, rsp.id);
  }
  fund_stale_ = true;
}

void MarketPrivateEquityMyConcernPanel::OnCirHolderDelAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderDelAttentionRsp& rsp) {
  // One signal answers all unfollow requests. The stored ids tell whether a stock row, the
  // selected fund or a holding fund's row started this one.
  const int64_t id = rsp.request.requestId;
  if (id == 0)
    return;
  if (id == stock_unfollow_id_) {
    stock_unfollow_id_ = 0;
    if (!ok) {
      SetTabPage(stock_tab_, 3);
      return;
    }
    // Only the row of that follow goes (one stock may be followed under
    // several funds).
    const int selected = stock_list_ ? stock_list_->GetCurSel() : -1;
    bool selected_gone = false;
    // Runs from the end because RemoveAt shifts the later rows down: removing row 3 going forwards
    // would move row 4 into its place and skip it.
    for (int i = stock_list_ ? stock_list_->GetCount() - 1 : -1; i >= 0; --i) {
      DuiLib::CControlUI* row = stock_list_->GetItemAt(i);
      DuiLib::CControlUI* del = Cell(row, L"btn_stock_del_attention");
      if (!del || TagInt(del) != stock_unfollow_attention_)
        continue;
      // The holder id sits in the row's own button, so it has to be read before the row is
      // removed.
      const int holder = UserDataInt(del);
      selected_gone |= i == selected;
      // The stored sort values are keyed by the row pointer and are dropped while that pointer is
      // still valid.
      values_.Forget(row);
      stock_list_->RemoveAt(i);
      SendFollowChange(-1, holder, rsp.stockId);
    }
    private_funds::RenumberRows(stock_list_, true);
    // If the selected row went, the chart would go on showing a stock no longer listed, so the
    // first remaining row takes over.
    if (selected_gone && stock_list_->GetCount() > 0)
      stock_list_->SelectItem(0, false, true);
    if (stock_list_->GetCount() == 0)
      SetTabPage(stock_tab_, 5);
    stock_stale_ = true;
  } else if (id == fund_unfollow_id_) {
    fund_unfollow_id_ = 0;
    if (!ok) {
      SetTabPage(fund_tab_, 3);
      return;
    }
    const int selected = fund_list_ ? fund_list_->GetCurSel() : -1;
    bool selected_gone = false;
    for (int i = fund_list_ ? fund_list_->GetCount() - 1 : -1; i >= 0; --i) {
      // Rows are matched by the holder id in their user data. funds_ is left whole on purpose of
      // the tags: removing a record would shift the indexes held by the remaining rows.
      if (UserDataInt(fund_list_->GetItemAt(i)) != rsp.holderId)
        continue;
      selected_gone |= i == selected;
      values_.Forget(fund_list_->GetItemAt(i));
      fund_list_->RemoveAt(i);
      SendFollowChange(-1, rsp.holderId, rsp.stockId);
    }
    if (fund_list_ && fund_list_->GetCount() == 0)
      SetTabPage(fund_tab_, 5);
    private_funds::RenumberRows(fund_list_, true);
    // Filters may have hidden the first row, so the first visible one is selected instead of row
    // 0.
    if (selected_gone && fund_list_ && fund_list_->GetCount() > 0)
      SelectFirstVisible(fund_list_);
    fund_stale_ = true;
  } else if (id == analysis_unfollow_id_) {
    analysis_unfollow_id_ = 0;
    if (!ok || !analysis_list_)
      return;
    for (int i = 0; i < analysis_list_->GetCount(); ++i) {
      DuiLib::CControlUI* row = analysis_list_->GetItemAt(i);
      if (TagInt(row) != rsp.holderId)
        continue;
      // The fund still holds the stock, so its row stays and only its follow state goes back to
      // -1.
      private_funds::SetAnalysisFollow(row, -1);
      SendFollowChange(-1, rsp.holderId, rsp.stockId);
    }
    fund_stale_ = true;
  }
}

// ---- Quotes ----

void MarketPrivateEquityMyConcernPanel::RegisterQuotes() {
  // Called for each fund selection as well as when the view is shown. quotes_registered_ carries
  // the subscription state between this helper and the one that ends it.
  private_funds::SubscribeAShareQuotes(
      this, &MarketPrivateEquityMyConcernPanel::OnType2StockSimpleAns, &quotes_registered_);
}

void MarketPrivateEquityMyConcernPanel::UnregisterQuotes() {
  private_funds::UnsubscribeAShareQuotes(this, &quotes_registered_);
}

void MarketPrivateEquityMyConcernPanel::OnType2StockSimpleAns(
    const data_center::structs::RegType2StockSimple_ans&,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  // An answer refreshes all stock rows, not just one. In each row the quote goes first and the
  // follow change second, since the second is worked out from the first.
  if (msg.code != 0 || !stock_list_)
    return;
  for (int i = 0; i < stock_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = stock_list_->GetItemAt(i);
    private_funds::UpdateRowQuote(row, &values_, cells_);
    UpdateFollowChange(row, &values_);
  }
  area_.RefreshQuotes();
}

// ---- Notifications ----

void MarketPrivateEquityMyConcernPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  // Tells options apart by group and then by name. Most branches also require the option to be
  // selected, so the one losing its selection in a group causes no action.
  auto* option = AsOption(msg.pSender);
  if (!option)
    return;
  const std::wstring name = option->GetName().GetData();
  const std::wstring group = option->GetGroup() ? option->GetGroup() : L"";
  if (group == L"group_myconcern_type" && option->IsSelected()) {
    ShowFundsPage(name != L"op_stock_sm");
  } else if (group == L"group_myconcern_yeardata" && option->IsSelected()) {
    // Anything other than 1 in the option's user data counts as choice 2.
    year_choice_ = UserDataInt(option) == 1 ? 1 : 2;
    // The filters are reset before the request because the answer runs OnSearch, which would
    // otherwise apply the old ones to the new rows.
    filter_.clear();
    CollectFilters(filter_layout_, true);
    if (new_option_)
      new_option_->Selected(false, false);
    RequestFundList();
  } else if (group == L"group_myconcern_filter_data" && option->IsSelected()) {
    private_funds::SetPeriodFilterKeys(FindSubControl(L"edit_pe_avgchg"),
                                       FindSubControl(L"edit_pe_risetwentypercentratio"),
                                       option->GetUserData().GetData());
  }
  if (group == L"group_sm_concern_trade" && option->IsSelected())
    area_.SelectPage(UserDataInt(option));
  // Runs for both states of the option, since turning it off has to bring the hidden rows back. It
  // is skipped on the failure page, which a search could replace with the list page.
  if (name == L"op_new_sm" && TabPage(L"tab_pe_sm") != 3)
    OnSearch();
}

// Sorts clicks out by control name. Actions on a row take their id from the clicked button's tag,
// so they work on that row even when another one is selected.
void MarketPrivateEquityMyConcernPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  DataWapi* wapi = DataWapi::GetInstance();
  if (name == L"btn_myconcern_open_filter" || name == L"btn_myconcern_close_filter") {
    const bool show = name == L"btn_myconcern_open_filter";
    if (open_filter_)
      open_filter_->SetVisible(!show);
    if (close_filter_)
      close_filter_->SetVisible(show);
    if (filter_layout_)
      filter_layout_->SetVisible(show);
  } else if (name == L"btn_search") {
    OnSearch();
  } else if (name == L"btn_clear_search") {
    OnClearSearch();
  } else if (name == L"btn_pe_jump2detail") {
    help_id_ = wapi->GetFunctionExplainInfo(L"PCSMLJ");
  } else if (name == L"btn_add_like") {
    // The -1 tests keep the two buttons apart: a follow is sent only when there is none, an
    // unfollow only when there is an id to remove.
    if (selected_attention_ == -1)
      fund_follow_id_ = wapi->CirHolderAddAttention(2, selected_holder_, -1);
  } else if (name == L"btn_del_like") {
    if (selected_attention_ != -1)
      fund_unfollow_id_ = wapi->CirHolderDelAttention(selected_attention_);
  } else if (name == L"btn_add_anlysis_like") {
    analysis_follow_id_ = wapi->CirHolderAddAttention(2, TagInt(msg.pSender), -1);
  } else if (name == L"btn_del_anlysis_like") {
    analysis_unfollow_id_ = wapi->CirHolderDelAttention(TagInt(msg.pSender));
  } else if (name == L"btn_reward") {
    // The selected fund's figures (all 0 before a fund was selected).
    private_funds::ShowRewardBelow(msg.pSender, &reward_frame_, alive_,
                                   private_funds::FundRecordOf(funds_, selected_holder_));
  } else if (name == L"btn_trade_record_ZoomIn") {
    area_.ShowTradeZoom();
  } else if (name == L"btn_union_fight_ZoomIn") {
    area_.ShowUnionZoom(1200, 550);
  } else if (name == L"investment_detail_btn") {
    area_.ShowInvestDetail(TagInt(msg.pSender));
  } else if (name == L"btn_listitem_add_attention" || name == L"btn_listitem_del_attention") {
    area_.FollowStock(msg.pSender, name == L"btn_listitem_add_attention");
  } else if (name == L"btn_stock_del_attention") {
    // Kept until the answer arrives, which uses it to find the row. The stock id would not do,
    // because it can match several rows.
    stock_unfollow_attention_ = TagInt(msg.pSender);
    stock_unfollow_id_ = wapi->CirHolderDelAttention(stock_unfollow_attention_);
  }
}

// Sorts the list above whose header was clicked, so one handler serves several lists. The number
// and operation columns are left out because they hold nothing to sort by.
void MarketPrivateEquityMyConcernPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item)
    return;
  const std::wstring name = item->GetName().GetData();
  if (name == L"num_header" || name == L"operate_header")
    return;
  DuiLib::CControlUI* header = item->GetParent();
  DuiLib::CListUI* list = header ? AsList(header->GetParent()) : nullptr;
  DuiLib::CContainerUI* box = Box(header);
  // The item's place in the header is used as the column number, and cell values are stored by
  // their place in the row. Header items and row cells must therefore stand in the same order.
  const int column = box ? box->GetItemIndex(item) : -1;
  if (!list || column < 0)
    return;
  // Set before LastState is called, so that the state changed below is the one of the clicked
  // list.
  sort_.last_sorted = sort_.IndexOf(list);
  private_funds::RowSortState& state = sort_.LastState();
  private_funds::ApplyHeaderClick(&state, column);
  private_funds::ShowSortArrow(box, column, state.ascending);
  private_funds::SortList(list, &sort_);
  private_funds::RenumberRows(list, true);
  // Sorting puts another row on top, and selecting it loads its details as well.
  SelectFirstVisible(list);
}

void MarketPrivateEquityMyConcernPanel::OnVisibleChanged(DuiLib::TNotifyUI& msg) {
  // Visibility notices from other controls arrive here too and must not start or stop the quotes.
  if (msg.pSender != this)
    return;
  if (chart_)
    chart_->OnVisible(msg.wParam != 0);
  if (msg.wParam) {
    // Quotes are taken only while the view is shown; the branch for hiding ends the subscription.
    RegisterQuotes();
    if (stock_stale_)
      RequestStockList();
    if (fund_stale_)
      RequestFundList();
  } else {
    UnregisterQuotes();
    stock_stale_ = false;
    fund_stale_ = false;
  }
}

// Passes the clicked fund name on for a lookup, with the control's tag as the second value. An
// empty name is not sent.
void MarketPrivateEquityMyConcernPanel::OnFundNameClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetText().IsEmpty())
    return;
  DuiLib::CDuiString text = msg.pSender->GetText();
  // The address of the local string is passed, which works because the send is synchronous. A
  // receiver that wants the name afterwards has to copy it.
  NotifyContainer(L"SearchSmName", reinterpret_cast<WPARAM>(&text),
                  static_cast<LPARAM>(msg.pSender->GetTag()));
}

// Asks for both lists, whichever one failed. The pages change when the answers arrive.
void MarketPrivateEquityMyConcernPanel::OnRetryLoad(DuiLib::TNotifyUI&) {
  RequestStockList();
  RequestFundList();
}

// Writes the screen positions of some controls to the log and changes nothing in the view. A name
// not found in this view is looked up in the whole window, as some of these options may stand
// outside it.
void MarketPrivateEquityMyConcernPanel::LogPlaces() {
  for (const wchar_t* name : {L"op_stock_sm", L"op_pe_sm", L"option_pe_herolist"}) {
    DuiLib::CControlUI* c = FindSubControl(name);
    if (!c && GetManager())
      c = GetManager()->FindControl(name);
    fw::log::LogInfo(L"[MarketPrivateEquityMyConcernPanel] place of [%s] %s", name,
                     private_funds::ScreenRectText(c).c_str());
  }
  // The follow button and the name of the first holding fund not followed
  // yet.
  DuiLib::CControlUI* add = nullptr;
  DuiLib::CControlUI* name = nullptr;
  int holder = 0;
  // Stops at the first visible row whose follow button is visible too. If there is none, both
  // controls stay null and the fund is logged as 0.
  for (int i = 0; analysis_list_ && i < analysis_list_->GetCount() && !add; ++i) {
    DuiLib::CControlUI* row = analysis_list_->GetItemAt(i);
    DuiLib::CControlUI* b = row && row->IsVisible() ? Cell(row, L"btn_add_anlysis_like") : nullptr;
    if (b && b->IsVisible()) {
      add = b;
      name = Cell(row, L"sm_name");
      holder = TagInt(row);
    }
  }
  for (const auto& [what, c] :
       {std::pair{L"btn_add_anlysis_like", add}, std::pair{L"sm_name", name}})
    fw::log::LogInfo(L"[MarketPrivateEquityMyConcernPanel] place of [%s] %s fund[%d]", what,
                     private_funds::ScreenRectText(c).c_str(), holder);
}
