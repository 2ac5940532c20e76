/*
 * Keeps a paged, server-sorted list of funds beside the trade records and joint operations of the
 * fund selected in it. A filter, sort or scroll asks for pages; the answer fills the grid model,
 * and a row selection then asks for that fund's records, which are split by kind into the trade
 * lists. Web answers come back through common signals and are matched by request id, so a newer
 * request makes an older answer void. Follows are tracked by request, so an answer reaches the
 * fund or stock it was asked for even after the selection has moved. Quote pushes refresh the
 * trade list in front while the quotes are registered.
 */
#include "app/panels/private_funds/market_private_equity_smlj_panel.h"

#include <algorithm>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/private_funds/a_share_lists.h"
#include "app/panels/private_funds/grid_model_pe_smlj.h"
#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/internal/fund_grid_host.h"
#include "app/panels/private_funds/internal/holder_filters.h"
#include "app/panels/private_funds/pe_detail_frame.h"
#include "app/panels/private_funds/pe_invest_detail_frame.h"
#include "app/panels/private_funds/pe_reward_frame.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/base64.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

using data_wapi_signal::CirHolderHoldRecordItem;
using private_funds::FollowChange;
using private_funds::PagedFundGrid;

using private_funds::AsList;
using private_funds::AsOption;
using private_funds::AsTab;
using private_funds::UserDataInt;

namespace {

// Joined directly to kLayout in Create, so the trailing separator is needed.
constexpr wchar_t kFolder[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_panel_smlj\\";
// Used for the joint operation's detail window; the zoom windows take PEDetailFrame::kStyle.
constexpr DWORD kPopupStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
// The trade pages' states.
constexpr int kListPage = 0;
// The same numbers serve tab_sm_union, whose pages follow the same order.
constexpr int kLoadingPage = 1;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;

// The first list of |page| of class |cls|, depth first.
DuiLib::CListUI* FindListOfClass(DuiLib::CControlUI* page, const wchar_t* cls) {
  // Also ends the recursion when a container hands back a null child.
  if (!page)
    return nullptr;
  // The class name must match exactly, so a search for ListUI doesn't accept a ListFixExUI.
  if (std::wstring(page->GetClass()) == cls)
    return AsList(page);
  auto* box = static_cast<DuiLib::CContainerUI*>(page->GetInterface(L"Container"));
  // A list of another class ends this branch: its rows are not searched, so a list nested in a row
  // can't be taken for the page's own.
  if (!box || AsList(page))
    return nullptr;
  for (int i = 0; i < box->GetCount(); ++i) {
    if (DuiLib::CListUI* l = FindListOfClass(box->GetItemAt(i), cls))
      return l;
  }
  return nullptr;
}

}  // namespace

// op_wdzx and retry_load have handlers of their own, since OnSelectChanged and OnClick have no
// branch for those names.
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquitySmljPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"op_wdzx",
                       MarketPrivateEquitySmljPanel::OnFollowedOnlyChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"retry_load", MarketPrivateEquitySmljPanel::OnRetryLoad)
DUI_ON_MSGTYPE(L"selectchanged", MarketPrivateEquitySmljPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"click", MarketPrivateEquitySmljPanel::OnClick)
DUI_ON_MSGTYPE(L"headerclick", MarketPrivateEquitySmljPanel::OnHeaderClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketPrivateEquitySmljPanel::OnVisibleChanged)
DUI_END_MESSAGE_MAP()

MarketPrivateEquitySmljPanel::MarketPrivateEquitySmljPanel(DuiLib::CPaintManagerUI* pm,
                                                           DuiLib::CControlUI* container)
    : PanelBase(pm, L"market_hs_pe_smlj_container"),
      container_(container),
      cells_(private_funds::QuoteCells::Program()) {
  // The fill functions write sort values into values_ and the sort reads them from there. Both are
  // members, so the pointer holds as long as the panel does.
  sort_.values = &values_;
  // The hub is common, so an answer arriving here need not be this panel's. Each web handler
  // therefore compares the request id before it touches any state.
  auto& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetFunctionExplainInfo.connect(this,
                                        &MarketPrivateEquitySmljPanel::OnGetFunctionExplainInfoRsp);
  hub.sigGetCirHolderHoldRecordList.connect(
      this, &MarketPrivateEquitySmljPanel::OnGetCirHolderHoldRecordListRsp);
  hub.sigGetCirHolderQuitAndReduceRecordList.connect(
      this, &MarketPrivateEquitySmljPanel::OnGetCirHolderQuitAndReduceRecordListRsp);
  hub.sigGetCirHolderJointOperationList.connect(
      this, &MarketPrivateEquitySmljPanel::OnGetCirHolderJointOperationListRsp);
  hub.sigCirHolderAddAttention.connect(this,
                                       &MarketPrivateEquitySmljPanel::OnCirHolderAddAttentionRsp);
  hub.sigCirHolderDelAttention.connect(this,
                                       &MarketPrivateEquitySmljPanel::OnCirHolderDelAttentionRsp);
  hub.sigGetCirHolderDataPageList.connect(
      this, &MarketPrivateEquitySmljPanel::OnGetCirHolderDataPageListRsp);
  // Connected for the panel's whole life, unlike the quote signals, which RegisterQuotes and
  // UnregisterQuotes connect and disconnect. This is how the quotes come back after a lost
  // connection.
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketPrivateEquitySmljPanel::OnNetStatusChanged);
  // The fund's records may come before the code tables.
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(
      this, &MarketPrivateEquitySmljPanel::OnMarketCodesChanged);
}

// The alive flag goes false first, because callbacks given to the grid model and the pop-ups
// capture this and test the flag before they use it. After that the signals are cut, and the
// frames last.
MarketPrivateEquitySmljPanel::~MarketPrivateEquitySmljPanel() {
  *alive_ = false;
  UnregisterQuotes();
  disconnect_all();
  // The member and the callback are cleared before the delete. Otherwise the frame's going could
  // run OnDetailFrameGone, which would delete the same frame again.
  if (detail_frame_) {
    PEDetailFrame* frame = detail_frame_;
    detail_frame_ = nullptr;
    frame->set_on_gone(nullptr);
    delete frame;
  }
  // This frame isn't deleted here. It may outlive the panel, so it just loses the callback that
  // points back.
  if (reward_frame_)
    reward_frame_->set_on_closed(nullptr);
}

LPVOID MarketPrivateEquitySmljPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketPrivateEquitySmljPanel"))
    return this;
  // The caller receives a bare void pointer, so the cast has to pick the PeFollowView part of the
  // object here; that part can lie at a different address than this.
  if (DuiLib::EqualNoCase(name, L"PeFollowView"))
    return static_cast<PeFollowView*>(this);
  return PanelBase::GetInterface(name);
}

// Called while the layout is being built, before InitControls has run, so it must not rely on the
// control pointers. Null means that the class isn't one the panel supplies.
DuiLib::CControlUI* MarketPrivateEquitySmljPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return CGridCtrlUI::Create();
  return nullptr;
}

bool MarketPrivateEquitySmljPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kFolder) + kLayout;
  // On failure InitControls is skipped, as there is no control tree to look things up in.
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  InitControls();
  return true;
}

// Must run after the layout is built and before the first request. A control that the layout lacks
// leaves its pointer null, and the handlers go on without it.
void MarketPrivateEquitySmljPanel::InitControls() {
  open_filter_ = FindSubControl(L"btn_smlj_open_filter");
  close_filter_ = FindSubControl(L"btn_smlj_close_filter");
  filter_layout_ = FindSubControl(L"layout_smlj_filter");
  new_option_ = AsOption(FindSubControl(L"op_new_sm"));
  main_tab_ = AsTab(FindSubControl(L"tab_main"));
  if (DuiLib::CControlUI* g = FindSubControl(L"grid_smlj_shareholder"))
    grid_ = dynamic_cast<CGridCtrlUI*>(g);
  name_label_ = FindSubControl(L"label_sm_or_series_name");
  add_like_ = FindSubControl(L"btn_add_like");
  del_like_ = FindSubControl(L"btn_del_like");
  trade_tab_ = AsTab(FindSubControl(L"tab_sm_trade"));
  union_tab_ = AsTab(FindSubControl(L"tab_sm_union"));
  union_count_ = FindSubControl(L"op_sm_union_fight");
  union_list_ = AsList(FindSubControl(L"list_sm_union_fight"));
  // A list is stored under its page index, and that index is also the record kind used by
  // records_, FillTradeTab and the op_sm_trade_ options. Reordering the pages would show records
  // under the wrong title.
  if (trade_tab_) {
    for (int i = 0; i < trade_tab_->GetCount(); ++i) {
      // The fixed-column class is tried over the whole page first; a plain ListUI is taken when
      // there is none.
      DuiLib::CListUI* list = FindListOfClass(trade_tab_->GetItemAt(i), L"ListFixExUI");
      if (!list)
        list = FindListOfClass(trade_tab_->GetItemAt(i), L"ListUI");
      if (list)
        trade_lists_[i] = list;
    }
    // Quote updates go to this list, so it has to agree with the page that is in front at the
    // start.
    current_trade_list_ = trade_list(0);
  }
  if (union_list_)
    union_list_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketPrivateEquitySmljPanel::OnUnionListNotify);
  if (grid_) {
    grid_->OnSize += DuiLib::MakeDelegate(this, &MarketPrivateEquitySmljPanel::OnGridSize);
    grid_->OnNotify += DuiLib::MakeDelegate(this, &MarketPrivateEquitySmljPanel::OnGridEvent);
  }
  // Starts with the filter closed, which also brings the two filter buttons into agreement.
  ShowFilter(false);
}

GridModelPeSmlj* MarketPrivateEquitySmljPanel::model() const {
  return private_funds::FundGridModel(grid_);
}

DuiLib::CListUI* MarketPrivateEquitySmljPanel::trade_list(int kind) const {
  auto it = trade_lists_.find(kind);
  return it == trade_lists_.end() ? nullptr : it->second;
}

// A kind without records gives a shared empty vector and adds no entry to the map. The reference
// refers into records_ and ends when RequestFundRecords clears it, so don't hold it across a new
// selection.
const std::vector<CirHolderHoldRecordItem>& MarketPrivateEquitySmljPanel::records(int kind) const {
  static const std::vector<CirHolderHoldRecordItem> kNone;
  auto it = records_.find(kind);
  return it == records_.end() ? kNone : it->second;
}

// Gives -1 when there is no tab of that name. The const_cast is there because FindSubControl is
// not a const method.
int MarketPrivateEquitySmljPanel::TabPage(const wchar_t* name) const {
  DuiLib::CTabLayoutUI* tab =
      AsTab(const_cast<MarketPrivateEquitySmljPanel*>(this)->FindSubControl(name));
  return tab ? tab->GetCurSel() : -1;
}

// A missing option counts as not personal. The result picks the type sent with a page request, 2
// or 1, and whether the trade lists hide their fund name column.
bool MarketPrivateEquitySmljPanel::IsPersonal() const {
  DuiLib::COptionUI* o = AsOption(
      const_cast<MarketPrivateEquitySmljPanel*>(this)->FindSubControl(L"op_personal_smlj"));
  return o && o->IsSelected();
}

// A page the tab doesn't have is ignored and the current one stays: on a tab of three pages,
// asking for page 3 changes nothing.
void MarketPrivateEquitySmljPanel::SetTabPage(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab && page < tab->GetCount())
    tab->SelectItem(page);
}

// ---- Filters ----

void MarketPrivateEquitySmljPanel::ShowFilter(bool show) {
  // The two buttons are opposites: the open button shows while the filter is hidden, the close
  // button while it is visible.
  if (open_filter_)
    open_filter_->SetVisible(!show);
  if (close_filter_)
    close_filter_->SetVisible(show);
  if (filter_layout_) {
    if (show)
      filter_layout_->NeedParentUpdate();
    filter_layout_->SetVisible(show);
  }
}

// Walks the filter layout in one of two modes: it appends key=value pairs to filter_, or it
// empties the edits. It adds to whatever filter_ holds, so callers clear that first. Edits with
// user data a and b and texts 5 and 10 give a=5&b=10.
void MarketPrivateEquitySmljPanel::CollectFilters(DuiLib::CControlUI* control, bool clearing) {
  if (!control)
    return;
  const std::wstring cls = control->GetClass();
  if (cls == L"EditUI") {
    // An empty edit adds no pair at all, so the server sees no condition for it.
    const std::wstring text = control->GetText().GetData();
    if (text.empty())
      return;
    if (clearing) {
      control->SetText(L"");
      return;
    }
    if (!filter_.empty())
      filter_ += L"&";
    // The key is read from the control at search time, which lets SetPeriodFilterKeys change what
    // the two period edits filter on.
    filter_ += control->GetUserData().GetData();
    filter_ += L"=";
    // The value is turned into UTF-8 and percent-encoded, so an & or = typed by the user can't
    // split the pair. The key is added as it stands. The encoded text is plain ASCII, so widening
    // it byte by byte loses nothing.
    const std::string encoded = AUtil::UrlEncode(sysapi::GbkToUtf8(sysapi::WideToGbk(text)));
    filter_ += std::wstring(encoded.begin(), encoded.end());
    return;
  }
  // The walk enters these two layout classes and no others. An edit placed in another kind of
  // container would be neither sent nor cleared.
  if (cls == L"HorizontalLayoutUI" || cls == L"VerticalLayoutUI") {
    auto* box = static_cast<DuiLib::CContainerUI*>(control->GetInterface(L"Container"));
    for (int i = 0; box && i < box->GetCount(); ++i)
      CollectFilters(box->GetItemAt(i), clearing);
  }
}

// Adds the option's user data as a key with the value 1, so user data x gives x=1. An unselected
// option adds nothing rather than a 0.
void MarketPrivateEquitySmljPanel::AppendOptionFilter(DuiLib::CControlUI* option) {
  DuiLib::COptionUI* o = AsOption(option);
  if (!o || !o->IsSelected())
    return;
  if (!filter_.empty())
    filter_ += L"&";
  filter_ += std::wstring(o->GetUserData().GetData()) + L"=1";
}

// Builds the filter from scratch out of the controls' present state, then starts a new list from
// its first page.
void MarketPrivateEquitySmljPanel::Refilter() {
  filter_.clear();
  CollectFilters(filter_layout_, false);
  // The layout walk comes first, and the option adds its pair if the walk left no such key, so the
  // key isn't sent twice.
  if (filter_.find(L"filterHasNew") == std::wstring::npos && new_option_)
    AppendOptionFilter(new_option_);
  RequestFirstPage(false);
}

void MarketPrivateEquitySmljPanel::ResetFilters() {
  // The second false keeps the option from raising selectchanged. That notice would run Refilter
  // and send a page request of its own before the reset is done.
  if (new_option_)
    new_option_->Selected(false, false);
  if (filter_layout_) {
    for (const wchar_t* name : {L"edit_pe_avgchg", L"edit_pe_risetwentypercentratio"}) {
      if (DuiLib::CControlUI* e = FindSubControl(name))
        e->SetText(L"");
    }
    for (const wchar_t* name : {L"op_filter_data_30", L"op_filter_data_60", L"op_filter_data_90"}) {
      if (DuiLib::COptionUI* o = AsOption(FindSubControl(name)))
        o->Selected(false, false);
    }
  }
  filter_.clear();
  // In clearing mode the walk empties the edits and adds no pairs, so filter_ stays empty and the
  // request below goes out unfiltered.
  CollectFilters(filter_layout_, true);
  RequestFirstPage(false);
}

// ---- The fund list ----

void MarketPrivateEquitySmljPanel::RequestFirstPage(bool keep_model) {
  // Starts paging over. With keep_model the rows are emptied at once and the model stays; without
  // it the old rows stay on screen until an answer arrives and replaces the model. If paging gives
  // no range, nothing is asked now, but rebuild_ stays set for the next answer.
  auto range = paging_.FirstPage();
  if (keep_model) {
    if (GridModelPeSmlj* m = model())
      m->ClearRows();
    if (grid_)
      grid_->ClearSelectRows();
  } else {
    rebuild_ = true;
  }
  if (range)
    RequestRows(range->start, range->end);
}

void MarketPrivateEquitySmljPanel::RequestRows(int start, int end) {
  if (start >= end)
    return;
  // Storing the new id voids the answer to any page request still under way. The sort, period and
  // filter go with each page, so all pages of one list must be asked with the same values.
  page_id_ = DataWapi::GetInstance()->GetCirHolderDataPageList(
      start, end, sort_flag_, true, IsPersonal() ? 2 : 1, period_, sort_field_, filter_);
}

bool MarketPrivateEquitySmljPanel::OnGridSize(void*) {
  OnGridResized();
  return true;
}

void MarketPrivateEquitySmljPanel::OnGridResized() {
  // Paging is told how many rows fit. When it says the list has to be loaded for that size,
  // loading starts from the first page.
  if (paging_.OnVisibleRows(private_funds::FitGridToHost(grid_)))
    RequestFirstPage(false);
}

bool MarketPrivateEquitySmljPanel::OnGridEvent(void* param) {
  int row = 0;
  switch (private_funds::ReadGridNotice(param, grid_, &row)) {
    case private_funds::GridNotice::kScroll:
      OnGridScroll();
      break;
    case private_funds::GridNotice::kSelect:
      OnGridSelect(row);
      break;
    case private_funds::GridNotice::kOther:
      break;
  }
  // DuiLib stops calling the remaining delegates once one returns false, so true is returned for
  // notices that aren't handled too.
  return true;
}

void MarketPrivateEquitySmljPanel::OnGridScroll() {
  // Paging decides whether the rows now in view need a request; most of the loading logic is in
  // that range, and no range means no request.
  if (auto range = paging_.OnScroll(private_funds::GridTopRow(grid_)))
    RequestRows(range->start, range->end);
}

void MarketPrivateEquitySmljPanel::OnGetCirHolderDataPageListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderDataPageListRsp& rsp) {
  // The id starts at 0, so the second test keeps an answer with id 0 from passing before anything
  // was asked.
  if (rsp.request.requestId != page_id_ || page_id_ == 0)
    return;
  PagedFundGrid::Placement where;
  const PagedFundGrid::Answer answer =
      paging_.OnAnswer(ok != 0, rsp.total, rsp.limitStart, rsp.limitEnd,
                       static_cast<int>(rsp.records.size()), rebuild_ || !model(), &where);
  switch (answer) {
    // These early exits leave rebuild_ as it was. If a new list was due, it is still due at the
    // next answer that brings rows.
    case PagedFundGrid::Answer::kFailed:
      SetTabPage(main_tab_, kPageFailed);
      return;
    case PagedFundGrid::Answer::kEmpty:
      SetTabPage(main_tab_, kPageEmpty);
      return;
    // A total above the cap counts as a failure, not as a shortened list; the rows that came with
    // it are dropped.
    case PagedFundGrid::Answer::kTooLarge:
      fw::log::LogError(
          "MarketPrivateEquitySmljPanel::OnGetCirHolderDataPageListRsp | total %d above the cap %d",
          rsp.total, paging_.total_cap());
      SetTabPage(main_tab_, kPageFailed);
      return;
    case PagedFundGrid::Answer::kRows:
      break;
  }
  if (!grid_ || rsp.records.empty())
    return;
  SetTabPage(main_tab_, kPageGrid);
  GridModelPeSmlj* m = model();
  // Takes the part of the answer that paging wants placed. With skip 10 and count 40, records 10
  // to 49 go into the grid, starting at row where.first.
  std::vector<data_wapi_signal::CirHolderData> placed(
      rsp.records.begin() + where.skip, rsp.records.begin() + where.skip + where.count);
  if (!m || rebuild_) {
    m = new GridModelPeSmlj;
    std::vector<data_wapi_signal::CirHolderData> first_rows(where.first,
                                                            data_wapi_signal::CirHolderData{});
    // The model gets the total and no rows, and then this page goes in at its place. Later pages
    // are filled into the same model.
    m->SetData({}, true, paging_.total());
    m->FillRows(placed, where.first);
    std::weak_ptr<bool> alive = alive_;
    // Set before the grid gets the model, so no header click can find it missing. The model may
    // call this after the panel has gone, hence the test of the flag.
    m->on_sort_key = [this, alive](const std::wstring& key) {
      if (!alive.expired() && *alive.lock())
        OnGridSortKey(key);
    };
    grid_->SetDataModel(m, 0);
    rebuild_ = false;
  } else {
    m->FillRows(placed, where.first);
  }
  // A new list starts on its first row. When a later page arrives the user's row is kept, so
  // scrolling doesn't reload the records.
  if (grid_->GetCurRow() < 0)
    grid_->SelectRow(0);
  SetFundFollowButtons(selected_attention_, true);
  fw::log::LogInfo(
      L"[MarketPrivateEquitySmljPanel] page from[%d] rows[%d] of [%d] sort[%s] grid %s",
      where.first + 1, where.count, paging_.total(), sort_field_.c_str(),
      private_funds::ScreenRectText(grid_).c_str());
  LogPlaces();
  // Queued rather than sent at once, so its handlers run after this method has returned and the
  // page is in place. An answer with an empty range queues nothing.
  if (rsp.limitStart < rsp.limitEnd && GetManager())
    GetManager()->SendNotify(grid_, L"notify_grid_scroll", 0, 0, true);
}

void MarketPrivateEquitySmljPanel::LogPlaces() {
  for (const wchar_t* name :
       {L"btn_smlj_open_filter", L"btn_search", L"edit_pe_success", L"btn_add_like",
        L"btn_del_like", L"btn_reward", L"btn_trade_record_ZoomIn", L"list_sm_union_fight",
        L"option_pe_overlook", L"option_pe_building", L"option_pe_locked", L"option_pe_bidding",
        L"option_pe_myconcerns", L"option_pe_series"}) {
    DuiLib::CControlUI* c = FindSubControl(name);
    // The view options can lie outside the panel, so a name not found in it is looked up in the
    // whole window.
    if (!c && GetManager())
      c = GetManager()->FindControl(name);
    fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] place of [%s] %s", name,
                     private_funds::ScreenRectText(c).c_str());
  }
  // The name of this button repeats in each row, so it is looked up inside the first row, not in
  // the panel.
  DuiLib::CControlUI* detail =
      union_list_ && union_list_->GetCount() > 0
          ? private_funds::Cell(union_list_->GetItemAt(0), L"investment_detail_btn")
          : nullptr;
  fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] place of [investment_detail_btn] %s",
                   private_funds::ScreenRectText(detail).c_str());
}

void MarketPrivateEquitySmljPanel::OnGridSelect(int row) {
  GridModelPeSmlj* m = model();
  data_wapi_signal::CirHolderData record;
  // A row whose record hasn't been loaded has nothing to ask for, so the previous fund stays
  // selected together with its records.
  if (!m || !m->RecordAt(row, &record) || record.holderId <= 0)
    return;
  // Read through the model's own getter, as follow answers change it there with SetAttentionId.
  // The value -1 means not followed.
  selected_attention_ = m->GetAttentionId(row);
  SetFundFollowButtons(selected_attention_, true);
  // A copy, so the reward window still has the fund after the grid's rows have been replaced.
  selected_fund_ = record;
  selected_holder_ = record.holderId;
  if (name_label_)
    name_label_->SetText(record.holderName.c_str());
  RequestFundRecords(record.holderId);
}

void MarketPrivateEquitySmljPanel::OnGridSortKey(const std::wstring& key) {
  // The same column again turns the direction; a new column keeps the direction in force. With
  // sort_flag_ true on key A, clicking A makes it false, and clicking B then sorts by B with it
  // still false.
  if (key == sort_field_)
    sort_flag_ = !sort_flag_;
  else
    sort_field_ = key;
  // The sorting is the server's, so the rows on hand are emptied and asked for again. Keeping the
  // model keeps its header callback.
  RequestFirstPage(true);
}

// ---- Records ----

void MarketPrivateEquitySmljPanel::RequestFundRecords(int holder_id) {
  // Empties the lists and shows the loading pages before the new requests go out, so no row of the
  // previous fund stays beside the new name.
  if (trade_tab_) {
    for (int i = 0; i < trade_tab_->GetCount(); ++i) {
      if (DuiLib::CListUI* list = trade_list(i)) {
        // Hidden while its rows go, so the list isn't laid out for each removal. ClearList is used
        // because the rows' sort values in values_ must go with them.
        list->SetVisible(false);
        values_.ClearList(list);
        list->SetVisible(true);
      }
      // Each trade page is itself a tab with a list, loading, empty and failed page.
      SetTabPage(AsTab(trade_tab_->GetItemAt(i)), kLoadingPage);
    }
  }
  records_.clear();
  DataWapi* wapi = DataWapi::GetInstance();
  // Two requests serve four pages: this answer fills kinds 0, 1 and 2, the next one kind 3.
  // Replacing the ids also voids answers still under way for the previous fund.
  hold_id_ = wapi->GetCirHolderHoldRecordList(holder_id, 0, false, L"");
  quit_id_ = wapi->GetCirHolderQuitAndReduceRecordList(holder_id, 0, false);
  if (union_list_) {
    union_list_->SetVisible(false);
    values_.ClearList(union_list_);
    union_list_->SetVisible(true);
    SetTabPage(union_tab_, kLoadingPage);
    union_id_ = wapi->GetCirHolderJointOperationList(holder_id);
  }
}

void MarketPrivateEquitySmljPanel::OnGetCirHolderHoldRecordListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp) {
  if (rsp.request.requestId != hold_id_ || hold_id_ == 0)
    return;
  // Kind 0 holds all the records, kind 2 those with status 0, and kind 1 those with status 1 or 2.
  // Statuses 0, 1, 2 and 3 thus give four, two and one rows in kinds 0, 1 and 2. Appending relies
  // on RequestFundRecords having cleared records_.
  if (ok && !rsp.records.empty()) {
    records_[0] = rsp.records;
    for (const CirHolderHoldRecordItem& r : rsp.records) {
      if (r.holdingStatus == 0)
        records_[2].push_back(r);
      else if (r.holdingStatus == 1 || r.holdingStatus == 2)
        records_[1].push_back(r);
    }
  }
  // All three pages are filled even when there are no records, since each has to leave its loading
  // page.
  for (int kind = 0; kind < 3; ++kind)
    FillTradeTab(kind, ok != 0);
  fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] fund[%d] trade records[%d] follow[%d]",
                   selected_holder_, static_cast<int>(records(0).size()), selected_attention_);
  LogPlaces();
}

void MarketPrivateEquitySmljPanel::OnGetCirHolderQuitAndReduceRecordListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp) {
  if (rsp.request.requestId != quit_id_ || quit_id_ == 0)
    return;
  // An empty answer stores nothing; records(3) then reads as empty and the page shows its empty
  // state.
  if (ok && !rsp.records.empty())
    records_[3] = rsp.records;
  FillTradeTab(3, ok != 0);
}

void MarketPrivateEquitySmljPanel::FillTradeTab(int kind, bool ok) {
  // The page and the count tell no records from a failure: an empty answer gives the empty page
  // and a count of 0, a failed one gives the failed page and three dashes.
  if (ok)
    ShowTradeRecords(kind);
  else if (trade_tab_)
    SetTabPage(AsTab(trade_tab_->GetItemAt(kind)), kFailedPage);
  DuiLib::CControlUI* option = FindSubControl(sysapi::FormatW(L"op_sm_trade_%d", kind).c_str());
  if (option) {
    const std::wstring count =
        ok ? sysapi::FormatW(L"%d", static_cast<int>(records(kind).size())) : L"---";
    option->SetText((std::wstring(private_funds::TradeKindTitle(kind)) + L"：" + count).c_str());
  }
}

void MarketPrivateEquitySmljPanel::ShowTradeRecords(int kind) {
  DuiLib::CListUI* list = trade_list(kind);
  if (!list)
    return;
  DuiLib::CTabLayoutUI* page = trade_tab_ ? AsTab(trade_tab_->GetItemAt(kind)) : nullptr;
  const auto& rows = records(kind);
  // The list was already emptied when the fund was selected, so switching the page is enough.
  if (rows.empty()) {
    SetTabPage(page, kEmptyPage);
    return;
  }
  FillTradeList(list, kind, rows);
  SetTabPage(page, kListPage);
  if (list->GetCount() > 0) {
    // The user's last header sort is applied again if it was made on this list. The test for an
    // empty list of lists comes before the index, and a column of -1 means no sort yet.
    if (sort_.LastState().column >= 0 && !sort_.lists.empty() &&
        sort_.lists[static_cast<size_t>(sort_.last_sorted)] == list)
      private_funds::SortList(list, &sort_);
    // Numbers are given after the sort, so they follow the order shown.
    private_funds::RenumberRows(list, false);
    list->SelectItem(0, false, false);
  }
  // Tried whenever rows are shown; it does nothing if the quotes are already registered or the
  // connection is down.
  RegisterQuotes();
}

void MarketPrivateEquitySmljPanel::FillTradeList(DuiLib::CListUI* list,
                                                 int kind,
                                                 const std::vector<CirHolderHoldRecordItem>& rows) {
  values_.ClearList(list);
  const bool personal = IsPersonal();
  for (const CirHolderHoldRecordItem& r : rows) {
    DuiLib::CControlUI* row =
        private_funds::BuildRow(private_funds::TradeRowLayout(kind), GetManager());
    // A row whose layout can't be built is left out. The row index below comes from the list's
    // count, not from the record's place, so the numbering has no gap.
    if (!row)
      continue;
    list->Add(row);
    private_funds::FillTradeRow(row, list->GetCount() - 1, r, false, personal, &values_, cells_);
  }
  if (DuiLib::CListHeaderUI* header = list->GetHeader()) {
    if (DuiLib::CControlUI* item = header->FindSubControl(L"sm_name_header")) {
      // In the personal view the name column gets width 0 as well as being hidden. FillTradeRow
      // receives the same flag, so header and cells have to change together.
      item->SetFixedWidth(personal ? 0 : 250);
      item->SetVisible(!personal);
    }
  }
}

void MarketPrivateEquitySmljPanel::OnGetCirHolderJointOperationListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderJointOperationListRsp& rsp) {
  if (rsp.request.requestId != union_id_ || union_id_ == 0)
    return;
  const std::wstring text =
      std::wstring(L"联合作战记录：") +
      (ok ? sysapi::FormatW(L"%d", static_cast<int>(rsp.items.size())) : L"---");
  if (ok && !rsp.items.empty()) {
    SetTabPage(union_tab_, kListPage);
    FillUnionList(rsp.items);
  } else {
    // A good answer without items shows the empty page with a count of 0; a failed one shows the
    // failed page and dashes.
    SetTabPage(union_tab_, ok ? kEmptyPage : kFailedPage);
  }
  if (union_count_)
    union_count_->SetText(text.c_str());
  DuiLib::CControlUI* first =
      union_list_ && union_list_->GetCount() > 0
          ? private_funds::Cell(union_list_->GetItemAt(0), L"investment_detail_btn")
          : nullptr;
  fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] joint operations[%d] first detail %s",
                   static_cast<int>(union_records_.size()),
                   private_funds::ScreenRectText(first).c_str());
}

void MarketPrivateEquitySmljPanel::FillUnionList(
    const std::vector<data_wapi_signal::CirHolderJointOperationItem>& rows) {
  // Stored before the list is checked, because the zoom and the detail window read these records
  // even if the layout has no list.
  union_records_ = rows;
  if (!union_list_)
    return;
  values_.ClearList(union_list_);
  for (size_t k = 0; k < rows.size(); ++k) {
    DuiLib::CControlUI* row = private_funds::BuildRow(L"pe_union_fight_item.xml", GetManager());
    if (!row)
      continue;
    union_list_->Add(row);
    // Two different numbers: the list's count is the number shown, starting at 1, while k is the
    // index into union_records_. If the second row can't be built, the third record shows as 2 but
    // keeps index 2.
    private_funds::FillUnionRow(row, union_list_->GetCount(), rows[k], static_cast<int>(k),
                                &values_);
  }
  if (union_list_->GetCount() > 0)
    union_list_->SelectItem(0, false, false);
}

// Handles the check boxes in the list's header: wParam is the column, lParam whether it is
// checked. Checking hides the rows whose value in that column is -1; unchecking shows the hidden
// rows again.
bool MarketPrivateEquitySmljPanel::OnUnionListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"listheaditemchecked" || !union_list_)
    return true;
  const int column = static_cast<int>(msg->wParam);
  for (int i = 0; i < union_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = union_list_->GetItemAt(i);
    if (msg->lParam) {
      // A row without a stored value, or with one that isn't an integer, stays visible.
      const SortValue* v = values_.Get(row, column);
      if (row->IsVisible() && v && v->kind() == SortValue::Kind::kInt && v->int_value() == -1)
        row->SetVisible(false);
    } else if (!row->IsVisible()) {
      row->SetVisible(true);
    }
  }
  return true;
}

void MarketPrivateEquitySmljPanel::OnFollowedOnlyChanged(DuiLib::TNotifyUI& msg) {
  DuiLib::COptionUI* o = AsOption(msg.pSender);
  if (!o || !union_list_)
    return;
  for (int i = 0; i < union_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = union_list_->GetItemAt(i);
    if (o->IsSelected()) {
      // Column 2 holds the follow mark, with 1 for a followed row. Rows without an integer there
      // are left as they are.
      const SortValue* v = values_.Get(row, 2);
      if (v && v->kind() == SortValue::Kind::kInt && v->int_value() != 1)
        row->SetVisible(false);
    } else {
      row->SetVisible(true);
    }
  }
}

// ---- Follows ----

void MarketPrivateEquitySmljPanel::SetFundFollowButtons(int attention_id, bool enabled) {
  // An attention id of -1 shows the follow button, any other id the unfollow button. They are
  // disabled while a request is under way and enabled again by its answer.
  if (add_like_) {
    add_like_->SetVisible(attention_id == -1);
    add_like_->SetEnabled(enabled);
  }
  if (del_like_) {
    del_like_->SetVisible(attention_id != -1);
    del_like_->SetEnabled(enabled);
  }
}

void MarketPrivateEquitySmljPanel::NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l) {
  // With false as the last argument the notice is handled before SendNotify returns, not queued.
  if (container_ && GetManager())
    GetManager()->SendNotify(container_, type, w, l, false);
}

void MarketPrivateEquitySmljPanel::FollowFund(bool follow) {
  if (selected_holder_ <= 0 || fund_follow_id_ != 0 || fund_unfollow_id_ != 0)
    return;  // One fund follow at a time: a double click sends one request.
  if (follow && selected_attention_ == -1) {
    // Type 2 follows a fund and carries no stock, so -1 is sent for it; SendFollow uses type 1 for
    // a stock. Unfollowing goes by the attention id instead of the holder id.
    fund_follow_id_ = DataWapi::GetInstance()->CirHolderAddAttention(2, selected_holder_, -1);
  } else if (!follow && selected_attention_ != -1) {
    fund_unfollow_id_ = DataWapi::GetInstance()->CirHolderDelAttention(selected_attention_);
  } else {
    return;
  }
  // The user may select another fund before the answer comes. As just one fund request runs at a
  // time, a single field serves both follow and unfollow.
  fund_follow_holder_ = selected_holder_;
  SetFundFollowButtons(selected_attention_, false);
  NotifyContainer(L"UpdateMyConcernPage", 2, 0);
}

void MarketPrivateEquitySmljPanel::FollowStock(DuiLib::CControlUI* button, bool follow) {
  if (!button)
    return;
  // The tag holds the attention id. Going through a 32-bit signed value brings back -1 even if the
  // wider unsigned tag holds it as 4294967295.
  const int tag = static_cast<int>(static_cast<int32_t>(button->GetTag()));
  const int stock = UserDataInt(button);
  if (stocks_in_flight_.count(stock))
    return;
  if (follow)
    OnZoomAddAttention(stock);
  else
    OnZoomDelAttention(tag);
  // SendFollow marks the stock as in flight when a request really went out, so the button stays
  // usable if nothing was sent.
  if (stocks_in_flight_.count(stock))
    button->SetEnabled(false);
}

void MarketPrivateEquitySmljPanel::OnZoomAddAttention(int stock) {
  SendFollow(stock, true);
}

void MarketPrivateEquitySmljPanel::OnZoomDelAttention(int attention) {
  SendFollow(attention, false);
}

// Both the row buttons and the zoom window end here. The argument is a stock id when following and
// an attention id when unfollowing, and the asking fund is noted with the request.
void MarketPrivateEquitySmljPanel::SendFollow(int stock_or_attention, bool follow) {
  DataWapi* wapi = DataWapi::GetInstance();
  FollowAsk ask{selected_holder_, 0, false};
  int64_t id = 0;
  if (follow) {
    ask.stock = stock_or_attention;
    if (stocks_in_flight_.count(ask.stock))
      return;
    id = wapi->CirHolderAddAttention(1, selected_holder_, ask.stock);
  } else {
    // The stock of the follow entry, from the records of the fund.
    for (const auto& [kind, rows] : records_) {
      for (const CirHolderHoldRecordItem& r : rows) {
        // Unfollowing names just the entry, so its stock is looked up. An id of -1 marks stocks
        // that aren't followed and must not match any of them.
        if (r.attentionId == stock_or_attention && stock_or_attention != -1)
          ask.stock = r.stockId;
      }
    }
    if (stocks_in_flight_.count(ask.stock))
      return;
    id = wapi->CirHolderDelAttention(stock_or_attention);
  }
  // An id of 0 means that no request is under way, so the stock isn't marked; no answer would come
  // to free it.
  if (id == 0)
    return;
  // These two belong together: each pending request has its stock in the set, and both are removed
  // when the answer arrives.
  pending_follow_[id] = ask;
  stocks_in_flight_.insert(ask.stock);
}

void MarketPrivateEquitySmljPanel::ApplyFollowAnswer(int64_t id,
                                                     int attention_id,
                                                     int holder_id,
                                                     int stock_id) {
  auto it = pending_follow_.find(id);
  if (it == pending_follow_.end())
    return;
  // Copied first, since erasing the entry ends the iterator.
  const FollowAsk ask = it->second;
  pending_follow_.erase(it);
  // Frees the stock that was marked when asking, even if the answer names it differently.
  stocks_in_flight_.erase(ask.stock);
  // The answer's stock id wins if it is positive. With 0 in the answer and 25 noted at the
  // request, 25 is used.
  const int stock = stock_id > 0 ? stock_id : ask.stock;
  // The answer is the asking fund's: another fund selected meanwhile keeps
  // its rows as they are.
  if (ask.holder == selected_holder_) {
    for (auto& [kind, list] : trade_lists_) {
      // The same stock can stand in several lists, for example among all records and among those
      // of one status, so each list is updated.
      private_funds::ApplyStockFollow(list, stock, attention_id);
      for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* row = list->GetItemAt(i);
        if (UserDataInt(row) != stock)
          continue;
        // FollowStock disabled the button that was clicked, but the answer may have swapped which
        // one shows, so both are enabled.
        for (const wchar_t* name : {L"btn_listitem_add_attention", L"btn_listitem_del_attention"})
          if (DuiLib::CControlUI* b = private_funds::Cell(row, name))
            b->SetEnabled(true);
      }
    }
    // The records must agree with the rows: the zoom window is filled from them, and the next
    // unfollow finds its stock by the attention id stored here.
    for (auto& [kind, rows] : records_) {
      for (CirHolderHoldRecordItem& r : rows) {
        if (r.stockId == stock)
          r.attentionId = attention_id;
      }
    }
    // Comes after the records are updated, because the open zoom is refilled from them.
    RefreshZoom();
  }
  (void)holder_id;
  NotifyContainer(L"UpdateMyConcernPage", 1, 0);
}

void MarketPrivateEquitySmljPanel::OnCirHolderAddAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderAddAttentionRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  // fund_follow_id_ is 0 while nothing is pending, so an answer with id 0 must not match it.
  if (id != 0 && id == fund_follow_id_) {
    // Cleared on success and on failure alike, or FollowFund would refuse every later click.
    fund_follow_id_ = 0;
    const int holder = fund_follow_holder_;
    if (ok) {
      // The fund that asked, by its holder id, wherever it is now.
      if (GridModelPeSmlj* m = model()) {
        for (int row = 0; row < m->GetRowCount(); ++row) {
          data_wapi_signal::CirHolderData r;
          if (m->RecordAt(row, &r) && r.holderId == holder) {
            m->SetAttentionId(row, rsp.id);
            break;
          }
        }
        if (grid_)
          grid_->Invalidate();
      }
      // If the user has moved on, the asking fund's row is updated but the buttons keep the state
      // of the fund now selected.
      if (holder == selected_holder_)
        selected_attention_ = rsp.id;
      fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] fund[%d] followed as [%d]", holder, rsp.id);
    }
    // Also runs after a failure: the attention id is then unchanged, so the same button comes back
    // enabled.
    SetFundFollowButtons(selected_attention_, true);
    return;
  }
  if (pending_follow_.count(id)) {
    if (ok)
      ApplyFollowAnswer(id, rsp.id, rsp.holderId, rsp.stockId);
    else {
      // The stock is read from the pending entry before the entry is erased.
      stocks_in_flight_.erase(pending_follow_[id].stock);
      pending_follow_.erase(id);
    }
  }
}

void MarketPrivateEquitySmljPanel::OnCirHolderDelAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderDelAttentionRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  if (id != 0 && id == fund_unfollow_id_) {
    fund_unfollow_id_ = 0;
    const int holder = fund_follow_holder_;
    if (ok) {
      if (GridModelPeSmlj* m = model()) {
        for (int row = 0; row < m->GetRowCount(); ++row) {
          data_wapi_signal::CirHolderData r;
          if (m->RecordAt(row, &r) && r.holderId == holder) {
            // -1 puts the row back to not followed, the same mark the buttons test for.
            m->SetAttentionId(row, -1);
            break;
          }
        }
        if (grid_)
          grid_->Invalidate();
      }
      if (holder == selected_holder_)
        selected_attention_ = -1;
    }
    SetFundFollowButtons(selected_attention_, true);
    return;
  }
  // Not the fund's own request, so it may be a stock's. Success is applied like a follow, with -1
  // as the new attention id.
  if (pending_follow_.count(id)) {
    if (ok)
      ApplyFollowAnswer(id, -1, rsp.holderId, rsp.stockId);
    else {
      stocks_in_flight_.erase(pending_follow_[id].stock);
      pending_follow_.erase(id);
    }
  }
}

// Brings in follows made in other views. Fund changes go to the grid and, for the selected fund,
// to the buttons; stock changes go to the trade lists. The changes are cleared at the end so that
// none is applied twice.
void MarketPrivateEquitySmljPanel::RefreshFollowButtons() {
  private_funds::FollowMirror& pending = pending_follows();
  if (pending.empty())
    return;
  std::vector<FollowChange> stock_changes;
  GridModelPeSmlj* m = model();
  bool repaint = false;
  for (const FollowChange& c : pending.Changes()) {
    // A positive stock id marks a stock follow. These are set aside because they need no grid
    // model and are applied after the loop.
    if (c.stockId > 0) {
      stock_changes.push_back(c);
      continue;
    }
    if (!m)
      continue;
    int rows = 0;
    for (int row = 0; row < m->GetRowCount(); ++row) {
      data_wapi_signal::CirHolderData r;
      // The holder id must be positive, so a row without a loaded fund can't match a change whose
      // holder id is 0.
      if (m->RecordAt(row, &r) && r.holderId == c.holderId && r.holderId > 0) {
        m->SetAttentionId(row, c.attentionId);
        repaint = true;
        ++rows;
      }
    }
    fw::log::LogInfo(
        L"[MarketPrivateEquitySmljPanel] follow from another view: fund[%d] attention[%d] rows[%d]",
        c.holderId, c.attentionId, rows);
    if (c.holderId == selected_holder_) {
      selected_attention_ = c.attentionId;
      SetFundFollowButtons(selected_attention_, true);
    }
  }
  if (repaint && grid_)
    grid_->Invalidate();
  for (const FollowChange& c : stock_changes) {
    for (auto& [kind, list] : trade_lists_)
      private_funds::ApplyStockFollow(list, c.stockId, c.attentionId);
  }
  pending.Clear();
}

// ---- Quotes ----

void MarketPrivateEquitySmljPanel::RegisterQuotes() {
  // The flag prevents a second connection of the same handlers. If the connection is down nothing
  // is marked, and OnNetStatusChanged tries again when it returns.
  if (quotes_registered_ || !data_center::net::HqConnection::GetInstance()->connected())
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &MarketPrivateEquitySmljPanel::OnType2StockSimpleAns);
  // The store's quote ticks (the pushes of the subscribed lists) refresh
  // the rows too.
  data_center::DataCenterSignals::GetInstance()->quotesChanged.connect(
      this, &MarketPrivateEquitySmljPanel::OnQuotesChanged);
  // The handlers are connected before the lists are requested, so the first answer already finds
  // them.
  private_funds::RequestAShareLists(data_center::structs::E_HQ_PUSH_REG);
  quotes_registered_ = true;
}

void MarketPrivateEquitySmljPanel::UnregisterQuotes() {
  // The flag makes this harmless to call twice, as happens when the panel is hidden and then
  // destroyed.
  if (!quotes_registered_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  data_center::DataCenterSignals::GetInstance()->quotesChanged.disconnect(this);
  private_funds::RequestAShareLists(data_center::structs::E_HQ_PUSH_CANCEL);
  quotes_registered_ = false;
}

void MarketPrivateEquitySmljPanel::OnNetStatusChanged(
    const data_center::structs::NetStatus& status) {
  // State 0 registers the quotes and state 1 cancels them; other states change nothing. After a
  // break the subscription has to be sent anew, which is why the flag is reset in between.
  if (status.state == 0)
    RegisterQuotes();
  else if (status.state == 1)
    UnregisterQuotes();
}

void MarketPrivateEquitySmljPanel::OnQuotesChanged(const data_center::QuoteDirtySet&) {
  if (!current_trade_list_)
    return;
  // Quotes come often, so just the list in front is refreshed, not all four.
  for (int i = 0; i < current_trade_list_->GetCount(); ++i)
    private_funds::UpdateRowQuote(current_trade_list_->GetItemAt(i), &values_, cells_);
}

void MarketPrivateEquitySmljPanel::OnMarketCodesChanged(
    const data_center::structs::RegCodes_ans& ans,
    const data_center::structs::RegCodes_req&,
    const data_center::structs::ResultMsg& msg) {
  // A failed answer or a partial table is ignored; the rows wait for the full one.
  if (msg.code != 0 || ans.fullFlag == 0)
    return;
  int named = 0;
  // All the trade lists are updated here, not just the one in front, since their rows may have
  // been filled before the codes were known.
  for (auto& [kind, list] : trade_lists_) {
    if (!list)
      continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      DuiLib::CControlUI* row = list->GetItemAt(i);
      private_funds::UpdateRowQuote(row, &values_, cells_);
      DuiLib::CControlUI* name = private_funds::Cell(row, L"name");
      if (name && !name->GetText().IsEmpty())
        ++named;
    }
  }
  fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] new code table: trade rows named[%d]", named);
}

void MarketPrivateEquitySmljPanel::OnType2StockSimpleAns(
    const data_center::structs::RegType2StockSimple_ans&,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  // The answer's own data isn't used: it serves as a signal to read the quotes again through
  // cells_.
  if (msg.code != 0 || !current_trade_list_)
    return;
  bool changed = false;
  for (int i = 0; i < current_trade_list_->GetCount(); ++i)
    changed |= private_funds::UpdateRowQuote(current_trade_list_->GetItemAt(i), &values_, cells_);
  (void)changed;
}

// ---- Notifications ----

void MarketPrivateEquitySmljPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  DuiLib::COptionUI* o = AsOption(msg.pSender);
  if (!o)
    return;
  const std::wstring group = o->GetGroup();
  const std::wstring name = o->GetName().GetData();
  if (group == L"group_sm_smlj_type" || group == L"group_smlj_yeardata") {
    // A switch within a group can also report the option that lost its selection. Acting on that
    // one too would send a second request.
    if (!o->IsSelected())
      return;
    // Taken before ResetFilters, which sends the page request with this period.
    if (group == L"group_smlj_yeardata")
      period_ = UserDataInt(o);
    ResetFilters();
  } else if (group == L"group_smlj_trade") {
    if (!o->IsSelected())
      return;
    const int page = UserDataInt(o);
    // The option's user data is the page number, which is also the record kind.
    SetTabPage(trade_tab_, page);
    // Quote updates follow this pointer, so it must change together with the page. A page without
    // a list leaves the previous one in place.
    if (DuiLib::CListUI* list = trade_list(page))
      current_trade_list_ = list;
  } else if (group == L"group_smlj_filter_data") {
    // Changes just the keys of the two edits; the new period takes effect at the next search.
    private_funds::SetPeriodFilterKeys(FindSubControl(L"edit_pe_avgchg"),
                                       FindSubControl(L"edit_pe_risetwentypercentratio"),
                                       o->GetUserData().GetData());
  }
  // Tested by name, apart from the groups above, and without asking whether it is selected:
  // turning it off must reload the list as well.
  if (name == L"op_new_sm")
    Refilter();
}

void MarketPrivateEquitySmljPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"btn_smlj_open_filter") {
    ShowFilter(true);
  } else if (name == L"btn_smlj_close_filter") {
    ShowFilter(false);
  } else if (name == L"btn_search") {
    Refilter();
  } else if (name == L"btn_clear_search") {
    ResetFilters();
  } else if (name == L"btn_pe_jump2detail") {
    help_id_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCSMLJ");
  } else if (name == L"btn_reward") {
    ShowRewardFrame(msg.pSender);
  } else if (name == L"btn_add_like") {
    FollowFund(true);
  } else if (name == L"btn_del_like") {
    FollowFund(false);
  } else if (name == L"btn_trade_record_ZoomIn") {
    // The page index is passed on as the record kind, so it must lie within 0 to 3.
    if (trade_tab_ && trade_tab_->GetCurSel() >= 0 && trade_tab_->GetCurSel() <= 3)
      ShowTradeZoom(trade_tab_->GetCurSel());
  } else if (name == L"btn_union_fight_ZoomIn") {
    ShowUnionZoom();
  } else if (name == L"btn_listitem_add_attention") {
    FollowStock(msg.pSender, true);
  } else if (name == L"btn_listitem_del_attention") {
    FollowStock(msg.pSender, false);
  } else if (name == L"investment_detail_btn") {
    // The button's tag is the record's index in union_records_, not the number shown in the row.
    ShowInvestDetail(static_cast<int>(msg.pSender->GetTag()));
  }
}

void MarketPrivateEquitySmljPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item)
    return;
  const std::wstring name = item->GetName().GetData();
  // These columns hold the row number and buttons, so there is nothing to sort by.
  if (name == L"num_header" || name == L"operate_header" || name == L"investment_detail_header")
    return;
  DuiLib::CControlUI* header = item->GetParent();
  // The list is found from the header, so one handler serves the trade lists and the joint
  // operations.
  DuiLib::CListUI* list = header ? AsList(header->GetParent()) : nullptr;
  if (!list)
    return;
  // Must come before LastState is used, since that returns the sort state of the list chosen here.
  sort_.last_sorted = sort_.IndexOf(list);
  auto* box = static_cast<DuiLib::CContainerUI*>(header->GetInterface(L"Container"));
  // The item's position in the header is the column number under which the row values are stored.
  const int column = box ? box->GetItemIndex(item) : -1;
  if (column < 0)
    return;
  private_funds::RowSortState& state = sort_.LastState();
  // The order matters: the state is changed first, the arrow and the sort read it, and the numbers
  // and the selection follow the new row order.
  private_funds::ApplyHeaderClick(&state, column);
  private_funds::ShowSortArrow(box, column, state.ascending);
  private_funds::SortList(list, &sort_);
  private_funds::RenumberRows(list, true);
  if (list->GetCount() > 0)
    list->SelectItem(0, false, false);
}

void MarketPrivateEquitySmljPanel::OnVisibleChanged(DuiLib::TNotifyUI& msg) {
  // Notices of other controls reach this handler too; just the panel's own visibility counts.
  if (msg.pSender != this)
    return;
  if (msg.wParam) {
    RegisterQuotes();
    // Follows made in other views while this one was hidden are applied now, before the user can
    // click on an outdated button.
    RefreshFollowButtons();
  } else {
    UnregisterQuotes();
    // Changes noted up to now are dropped, so the next showing applies those noted while the panel
    // was hidden.
    pending_follows().Clear();
  }
}

void MarketPrivateEquitySmljPanel::OnRetryLoad(DuiLib::TNotifyUI&) {
  RequestFirstPage(false);
}

void MarketPrivateEquitySmljPanel::OnGetFunctionExplainInfoRsp(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  if (help_id_ == 0 || rsp.request.requestId != help_id_)
    return;
  mainpanel::OpenExplainLink(ok, help_id_, rsp, spawn_);
}

// ---- Pop-ups ----

int MarketPrivateEquitySmljPanel::MainScale() const {
  DuiLib::CPaintManagerUI* pm = const_cast<MarketPrivateEquitySmljPanel*>(this)->GetManager();
  const int scale = pm ? pm->GetScale() : 100;
  // The scale is a percentage. Without a window, or with a value of 0 or less, 100 is used, so the
  // sizes computed from it never become 0.
  return scale > 0 ? scale : 100;
}

UINT MarketPrivateEquitySmljPanel::RunModal(DuiLib::CWindowWnd* frame) {
  // When modal_ is set it takes the place of the modal loop, and its result is used as the
  // window's. The frame isn't centred in that case.
  if (modal_)
    return modal_(frame);
  frame->CenterWindow();
  return frame->ShowModal();
}

void MarketPrivateEquitySmljPanel::ShowInvestDetail(int index) {
  // The index comes from a button's tag, so it is checked against the records on hand before use.
  if (index < 0 || index >= static_cast<int>(union_records_.size()) || !GetManager())
    return;
  fw::log::LogInfo(
      L"[MarketPrivateEquitySmljPanel] joint operation[%d] stocks[%d]", index,
      static_cast<int>(union_records_[static_cast<size_t>(index)].operateStockList.size()));
  // Lives on the stack, which works because RunModal returns after the window has closed.
  PEInvestDetailFrame frame;
  if (!frame.Create(GetManager()->GetPaintWindow(), L"交易记录", kPopupStyle, WS_EX_LEFT))
    return;
  // Turns the percentage into dots per inch: a scale of 125 gives 96 * 125 / 100 = 120.
  frame.SetDpi(96 * MainScale() / 100);
  frame.SetData(union_records_[static_cast<size_t>(index)].operateStockList);
  RunModal(&frame);
}

void MarketPrivateEquitySmljPanel::OnDetailFrameGone() {
  // The window went (its close button, the window manager, Alt+F4): the
  // frame goes with it, so no later answer reaches its controls.
  PEDetailFrame* frame = detail_frame_;
  // Both members are cleared before the delete, so RefreshZoom finds no window to write to if it
  // is called meanwhile.
  detail_frame_ = nullptr;
  detail_kind_ = -1;
  delete frame;
  fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] zoom window gone");
}

void MarketPrivateEquitySmljPanel::ShowTradeZoom(int kind) {
  if (!GetManager())
    return;
  // An existing window is used again and just gets new rows; its callbacks are already set.
  if (!detail_frame_) {
    // Held by a unique_ptr until Create succeeds, so a failure frees it and detail_frame_ stays
    // null.
    auto frame = std::make_unique<PEDetailFrame>();
    if (!frame->Create(GetManager()->GetPaintWindow(), L"交易记录", PEDetailFrame::kStyle, 0, 0, 0,
                       1200, 750))
      return;
    // The frame's follow buttons use the same path as the row buttons. Capturing this is sound
    // because the destructor deletes the frame.
    frame->AddAttentionEvent = [this](int stock) { OnZoomAddAttention(stock); };
    frame->DelAttentionEvent = [this](int attention) { OnZoomDelAttention(attention); };
    frame->set_on_gone([this] { OnDetailFrameGone(); });
    detail_frame_ = frame.release();
  }
  // Remembered so that RefreshZoom can refill the open window with the same kind after a follow
  // answer.
  detail_kind_ = kind;
  detail_frame_->SetDpi(96 * MainScale() / 100);
  detail_frame_->ShowTrade(kind, private_funds::TradeKindTitle(kind), records(kind));
  fw::log::LogInfo(L"[MarketPrivateEquitySmljPanel] zoom of kind[%d] rows[%d]", kind,
                   static_cast<int>(records(kind).size()));
  // The modal loop handles messages, so the panel itself may be destroyed before RunModal returns.
  // No member may be touched after it until the flag has been tested.
  std::weak_ptr<bool> alive = alive_;
  const UINT result = RunModal(detail_frame_);
  if (alive.expired() || !*alive.lock())
    return;
  // The window may already have gone through OnDetailFrameGone, which leaves detail_frame_ null.
  if (result == 1 && detail_frame_)
    detail_frame_->Close(1);  // Its final message deletes it (OnDetailFrameGone).
}

void MarketPrivateEquitySmljPanel::RefreshZoom() {
  if (detail_frame_ && detail_kind_ >= 0 && detail_kind_ <= 3)
    detail_frame_->ShowTrade(detail_kind_, private_funds::TradeKindTitle(detail_kind_),
                             records(detail_kind_));
}

void MarketPrivateEquitySmljPanel::ShowUnionZoom() {
  if (!GetManager())
    return;
  // A window of its own on the stack, separate from detail_frame_: it has no follow callbacks, and
  // RefreshZoom doesn't touch it.
  PEDetailFrame frame;
  if (!frame.Create(GetManager()->GetPaintWindow(), L"交易记录", PEDetailFrame::kStyle, 0, 0, 0,
                    1200, 750))
    return;
  frame.SetDpi(96 * MainScale() / 100);
  frame.ShowUnion(L"联合作战记录", union_records_);
  RunModal(&frame);
}

void MarketPrivateEquitySmljPanel::ShowRewardFrame(DuiLib::CControlUI* button) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || !button)
    return;
  LogPlaces();
  // One window is kept and used again until it reports that it has closed; the callback then
  // clears the pointer, so the next click makes a new one.
  if (!reward_frame_) {
    reward_frame_ = PERewardFrame::Make(pm->GetPaintWindow());
    if (!reward_frame_)
      return;
    std::weak_ptr<bool> alive = alive_;
    reward_frame_->set_on_closed([this, alive] {
      if (!alive.expired() && *alive.lock())
        reward_frame_ = nullptr;
    });
  }
  const int scale = MainScale();
  // Integer arithmetic rounds down: at a scale of 125 the size is 607 by 592.
  const int cx = 486 * scale / 100;
  const int cy = 474 * scale / 100;
  const RECT b = button->GetPos();
  // Lines up the right edges of pop-up and button and leaves 10 pixels between them. With the
  // button's right edge at 900 and a scale of 100, the left edge is 900 - 486 = 414 before the
  // change to screen coordinates.
  POINT tl{b.right - cx, b.bottom + 10};
  ::ClientToScreen(pm->GetPaintWindow(), &tl);
  // Below the button as long as it fits on the screen, else above it, so
  // that no part of the pop-up is cut off.
  const int screen_cy = ::GetSystemMetrics(SM_CYSCREEN);
  // With a screen height of 1080, a top of 700 and a height of 474, the bottom would be at 1174.
  // If the button's top is at 660, the pop-up moves to 660 - 10 - 474 = 176.
  if (screen_cy > 0 && tl.y + cy > screen_cy) {
    POINT top{b.left, b.top};
    ::ClientToScreen(pm->GetPaintWindow(), &top);
    // Never above the screen's top edge, so the title stays reachable when there is too little
    // room above the button as well.
    tl.y = std::max<LONG>(0, top.y - 10 - cy);
  }
  // The fund and the scale are set before the window is shown, so a reused window doesn't appear
  // with the previous fund.
  reward_frame_->SetHolderData(selected_fund_);
  reward_frame_->SetDpi(96 * scale / 100);
  reward_frame_->ShowAt(static_cast<int>(tl.x), static_cast<int>(tl.y), cx, cy);
}
