/*
 * Runs a paged, server-sorted grid of series, a list of the funds related to the picked series,
 * and a records area for whichever of the two was picked last. Picking a grid row loads that
 * series' records and asks for its related funds; picking a related fund switches the records to
 * that fund. The grid's filters go to the server as text in filter_, while the list's filters only
 * hide rows already loaded. Web answers come through shared signals and are matched by request id,
 * so a newer request makes older answers void. Flags set at each pick decide whether the follow
 * buttons and the return figures speak for the series or the fund.
 */
#include "app/panels/private_funds/market_private_equity_series_panel.h"

#include <algorithm>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/private_funds/a_share_lists.h"
#include "app/panels/private_funds/grid_model_pe_smlj.h"
#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/internal/fund_grid_host.h"
#include "app/panels/private_funds/internal/holder_filters.h"
#include "app/panels/private_funds/market_private_equity_myconcern_panel.h"
#include "app/panels/private_funds/market_private_equity_nsm_panel.h"
#include "app/panels/private_funds/pe_pool_rows.h"
#include "app/panels/private_funds/pe_reward_frame.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/base64.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

using data_wapi_signal::CirHolderData;
using private_funds::PagedFundGrid;

using private_funds::AsList;
using private_funds::AsOption;
using private_funds::AsTab;
using private_funds::Box;
using private_funds::TagInt;
using private_funds::UserDataInt;

namespace {

// The period edits of the two filter areas and their option groups.
constexpr const wchar_t* kSeriesEdits[] = {L"edit_pe_avgchg", L"edit_pe_risetwentypercentratio"};
// Both edit arrays need the same length, because SwitchDataRange loops over their addresses in one
// braced list, and the same order, because OnSelectChanged passes entry 0 and entry 1 on by
// position.
constexpr const wchar_t* kListEdits[] = {L"edit_pe_sm_avgchg",
                                         L"edit_pe_sm_risetwentypercentratio"};
constexpr wchar_t kSeriesPeriods[] = L"group_series_filter_data";
constexpr wchar_t kListPeriods[] = L"group_series_sm_filter_data";

}  // namespace

// DuiLib takes the first entry that matches, so the retry_load click has to stand above the
// general click, which would otherwise take it.
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquitySeriesPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"retry_load", MarketPrivateEquitySeriesPanel::OnRetryLoad)
DUI_ON_MSGTYPE(L"selectchanged", MarketPrivateEquitySeriesPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"click", MarketPrivateEquitySeriesPanel::OnClick)
DUI_ON_MSGTYPE(L"headerclick", MarketPrivateEquitySeriesPanel::OnHeaderClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketPrivateEquitySeriesPanel::OnVisibleChanged)
DUI_END_MESSAGE_MAP()

MarketPrivateEquitySeriesPanel::MarketPrivateEquitySeriesPanel(DuiLib::CPaintManagerUI* pm,
                                                               DuiLib::CControlUI* container)
    : PanelBase(pm, L"market_hs_pe_smlj_series_container"),
      container_(container),
      cells_(private_funds::QuoteCells::Program()) {
  // The sort context reads its cell values from values_, so it is wired up before any list can be
  // filled or sorted.
  sort_.values = &values_;
  auto& hub = data_wapi_signal::GetCommonSignals();
  // The hub is shared, so answers to other callers' requests reach these slots too; each slot
  // therefore compares the request id with the one it saved.
  hub.sigGetCirHolderDataPageList.connect(
      this, &MarketPrivateEquitySeriesPanel::OnGetCirHolderDataPageListRsp);
  hub.sigGetCirHolderSeriesRelaPageList.connect(
      this, &MarketPrivateEquitySeriesPanel::OnGetCirHolderSeriesRelaPageListRsp);
  hub.sigCirHolderAddAttention.connect(this,
                                       &MarketPrivateEquitySeriesPanel::OnCirHolderAddAttentionRsp);
  hub.sigCirHolderDelAttention.connect(this,
                                       &MarketPrivateEquitySeriesPanel::OnCirHolderDelAttentionRsp);
  // The follow's own arguments are ignored; the container only learns that a stock follow was done
  // (1). Series follows send 2 from OnClick.
  area_.set_follow_done(
      [this](bool, int, int, int) { NotifyContainer(L"UpdateMyConcernPage", 1, 0); });
  area_.set_row_notify([this](void* param) { return OnTradeRowNotify(param); });
  area_.set_records_shown([this] { LogPlaces(); });
}

MarketPrivateEquitySeriesPanel::~MarketPrivateEquitySeriesPanel() {
  *alive_ = false;
  // Both the quote subscription and the signal slots point at this panel, so they are dropped
  // while its members still exist.
  UnregisterQuotes();
  disconnect_all();
  // The reward frame can outlive the panel, so its closed callback is removed to keep it from
  // calling into a destroyed object.
  if (reward_frame_)
    reward_frame_->set_on_closed(nullptr);
}

LPVOID MarketPrivateEquitySeriesPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketPrivateEquitySeriesPanel"))
    return this;
  // The result travels as an untyped pointer and the base may lie at another address than the
  // panel, so the cast must happen here. A caller has to cast back to exactly the type it named.
  if (DuiLib::EqualNoCase(name, L"PeFollowView"))
    return static_cast<PeFollowView*>(this);
  return PanelBase::GetInterface(name);
}

// Lets the layout file create the grid, a class the layout builder does not know by itself; null
// leaves any other class to the builder.
DuiLib::CControlUI* MarketPrivateEquitySeriesPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return CGridCtrlUI::Create();
  return nullptr;
}

bool MarketPrivateEquitySeriesPanel::Create(DuiLib::CContainerUI* parent,
                                            DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(private_funds::kPeLayoutFolder) + kLayout;
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  // The controls are looked up by name, so this can only run once the layout has been built.
  InitControls();
  return true;
}

void MarketPrivateEquitySeriesPanel::InitControls() {
  series_filter_ = FindSubControl(L"hlayout_series_filter");
  list_filter_ = FindSubControl(L"layout_list_filter");
  new_option_ = AsOption(FindSubControl(L"op_new_sm"));
  main_tab_ = AsTab(FindSubControl(L"tab_main"));
  if (DuiLib::CControlUI* g = FindSubControl(L"grid_sm_shareholder"))
    grid_ = dynamic_cast<CGridCtrlUI*>(g);
  series_list_ = AsList(FindSubControl(L"list_sm_series"));
  series_tab_ = AsTab(FindSubControl(L"tab_sm_series"));
  add_like_ = FindSubControl(L"btn_add_like");
  del_like_ = FindSubControl(L"btn_del_like");
  // The area finds its own controls inside this panel, so it too needs the finished layout.
  area_.Init(this, GetManager(), L"tab_sm_series_union");
  if (series_list_)
    series_list_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketPrivateEquitySeriesPanel::OnSeriesListNotify);
  if (grid_) {
    grid_->OnSize += DuiLib::MakeDelegate(this, &MarketPrivateEquitySeriesPanel::OnGridSize);
    grid_->OnNotify += DuiLib::MakeDelegate(this, &MarketPrivateEquitySeriesPanel::OnGridEvent);
  }
  // Both areas start closed; this relies on series_filter_ and list_filter_ having been looked up
  // above.
  ShowSeriesFilter(false);
  ShowListFilter(false);
}

GridModelPeSmlj* MarketPrivateEquitySeriesPanel::model() const {
  return private_funds::FundGridModel(grid_);
}

// Returns -1 when there is no tab of that name. The const_cast is needed because the lookup is not
// const.
int MarketPrivateEquitySeriesPanel::TabPage(const wchar_t* name) const {
  DuiLib::CTabLayoutUI* tab =
      AsTab(const_cast<MarketPrivateEquitySeriesPanel*>(this)->FindSubControl(name));
  return tab ? tab->GetCurSel() : -1;
}

std::vector<int> MarketPrivateEquitySeriesPanel::VisibleFundIds() const {
  std::vector<int> ids;
  for (int i = 0; series_list_ && i < series_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = series_list_->GetItemAt(i);
    // A row's tag is its record's index in related_, which stays right after sorting moves the
    // row. A negative tag becomes a huge size_t and fails the bounds check.
    const size_t at = static_cast<size_t>(TagInt(row));
    if (row->IsOwnVisible() && at < related_.size())
      ids.push_back(related_[at].holderId);
  }
  return ids;
}

void MarketPrivateEquitySeriesPanel::SetTabPage(DuiLib::CTabLayoutUI* tab, int page) {
  // A page the layout does not have is ignored, so the tab stays where it is.
  if (tab && page < tab->GetCount())
    tab->SelectItem(page);
}

void MarketPrivateEquitySeriesPanel::NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l) {
  // Sent synchronously with the container as the sender, so the container's handling is finished
  // when this returns.
  if (container_ && GetManager())
    GetManager()->SendNotify(container_, type, w, l, false);
}

// ---- Filters ----

namespace {

// The open button shows while the area is hidden, the close button while
// it is shown.
void ShowArea(DuiLib::CControlUI* open,
              DuiLib::CControlUI* close,
              DuiLib::CControlUI* area,
              bool show) {
  if (open)
    open->SetVisible(!show);
  if (close)
    close->SetVisible(show);
  if (area) {
    if (show)
      area->NeedParentUpdate();
    area->SetVisible(show);
  }
}

}  // namespace

void MarketPrivateEquitySeriesPanel::ShowSeriesFilter(bool show) {
  ShowArea(FindSubControl(L"btn_series_setting_open_filter"),
           FindSubControl(L"btn_series_setting_close_filter"), series_filter_, show);
}

void MarketPrivateEquitySeriesPanel::ShowListFilter(bool show) {
  ShowArea(FindSubControl(L"btn_series_open_filter"), FindSubControl(L"btn_series_close_filter"),
           list_filter_, show);
}

// Appends conditions to filter_ as key=value joined by &, so a caller that wants a fresh filter
// clears it first. The grid search asks for encoding because its text goes to the server; the list
// search keeps plain text because FundCondition reads it here.
void MarketPrivateEquitySeriesPanel::CollectFilters(DuiLib::CControlUI* control,
                                                    bool clearing,
                                                    bool encode) {
  if (!encode || clearing) {
    private_funds::CollectEditFilters(control, clearing, &filter_);
    return;
  }
  std::wstring plain;
  private_funds::CollectEditFilters(control, false, &plain);
  // Each value goes to the server URL-encoded (UTF-8); keys are plain.
  size_t start = 0;
  // For "a=1&b=2" the first & is at 3, giving "a=1" and start 4; no further & is found, so the end
  // 7 is used, giving "b=2", and start 8 ends the loop.
  while (start < plain.size()) {
    size_t amp = plain.find(L'&', start);
    if (amp == std::wstring::npos)
      amp = plain.size();
    const std::wstring piece = plain.substr(start, amp - start);
    start = amp + 1;
    const size_t eq = piece.find(L'=');
    if (eq == std::wstring::npos)
      continue;
    // Only the part after the first = is encoded. The encoded text is plain ASCII, which is why it
    // can be widened character by character below.
    const std::string encoded =
        AUtil::UrlEncode(sysapi::GbkToUtf8(sysapi::WideToGbk(piece.substr(eq + 1))));
    if (!filter_.empty())
      filter_ += L"&";
    filter_ += piece.substr(0, eq + 1) + std::wstring(encoded.begin(), encoded.end());
  }
}

void MarketPrivateEquitySeriesPanel::OnGridSearch() {
  filter_.clear();
  CollectFilters(series_filter_, false, true);
  // The option is added by hand only when the collected text has no filterHasNew yet, so the key
  // is not sent twice.
  if (filter_.find(L"filterHasNew") == std::wstring::npos && new_option_ &&
      new_option_->IsSelected()) {
    if (!filter_.empty())
      filter_ += L"&";
    filter_ += L"filterHasNew=1";
  }
  // A new filter changes which rows exist and how many, so the grid starts again from the first
  // page with a new model.
  RequestFirstPage(false);
}

namespace {

void UnselectGroup(DuiLib::CPaintManagerUI* pm, const wchar_t* group) {
  // An unknown group or a missing manager gives null, and there is nothing to unselect.
  std::vector<DuiLib::CControlUI*>* options = pm ? pm->GetOptionGroup(group) : nullptr;
  if (!options)
    return;
  for (DuiLib::CControlUI* c : *options) {
    if (auto* o = AsOption(c))
      o->Selected(false, false);
  }
}

}  // namespace

void MarketPrivateEquitySeriesPanel::OnGridClearSearch() {
  for (const wchar_t* name : kSeriesEdits) {
    if (DuiLib::CControlUI* e = FindSubControl(name))
      e->SetText(L"");
  }
  UnselectGroup(GetManager(), kSeriesPeriods);
  if (new_option_)
    new_option_->Selected(false, false);
  // The old conditions must be gone before RequestFirstPage, which sends filter_ as it stands.
  filter_.clear();
  CollectFilters(series_filter_, true, false);
  RequestFirstPage(false);
}

void MarketPrivateEquitySeriesPanel::SwitchDataRange(int range) {
  // A range of 0 or less falls back to 1. The new range starts unfiltered: the inputs of both
  // filter areas and filter_ are emptied before the request.
  data_range_ = range > 0 ? range : 1;
  for (const auto* edits : {&kSeriesEdits, &kListEdits}) {
    for (const wchar_t* name : *edits) {
      if (DuiLib::CControlUI* e = FindSubControl(name))
        e->SetText(L"");
    }
  }
  UnselectGroup(GetManager(), kSeriesPeriods);
  UnselectGroup(GetManager(), kListPeriods);
  CollectFilters(list_filter_, true, false);
  filter_.clear();
  CollectFilters(series_filter_, true, false);
  if (new_option_)
    new_option_->Selected(false, false);
  RequestFirstPage(false);
}

// ---- The series grid ----

void MarketPrivateEquitySeriesPanel::RequestFirstPage(bool keep_model) {
  // With keep_model the present model is emptied and refilled by the answer, which suits a change
  // of sort order. Otherwise rebuild_ makes the next page answer create a new model. FirstPage may
  // give no range, and then nothing is requested yet.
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

void MarketPrivateEquitySeriesPanel::RequestRows(int start, int end) {
  // An empty range such as 40 to 40 sends nothing and leaves page_id_ alone, so an answer still on
  // its way stays valid.
  if (start >= end)
    return;
  // Saving the new id voids any earlier page request, including one made under another sort order,
  // range or filter.
  page_id_ = DataWapi::GetInstance()->GetCirHolderDataPageList(start, end, sort_flag_, false, 0,
                                                               data_range_, sort_field_, filter_);
}

bool MarketPrivateEquitySeriesPanel::OnGridSize(void*) {
  OnGridResized();
  return true;
}

void MarketPrivateEquitySeriesPanel::OnGridResized() {
  // The grid is fitted to its host first, and the resulting row count goes to paging_, which
  // decides whether the pages have to be asked for again.
  if (paging_.OnVisibleRows(private_funds::FitGridToHost(grid_)))
    RequestFirstPage(false);
}

bool MarketPrivateEquitySeriesPanel::OnGridEvent(void* param) {
  int row = 0;
  // Returning true below lets the notice go on to other handlers of the grid.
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
  return true;
}

void MarketPrivateEquitySeriesPanel::OnGridScroll() {
  // paging_ gives a range only when the top row calls for more rows, so most of the paging logic
  // stays out of the panel.
  if (auto range = paging_.OnScroll(private_funds::GridTopRow(grid_)))
    RequestRows(range->start, range->end);
}

void MarketPrivateEquitySeriesPanel::OnGetCirHolderDataPageListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderDataPageListRsp& rsp) {
  // page_id_ is 0 until the first request, so answers to others are dropped even before this panel
  // has asked for anything.
  if (page_id_ == 0 || rsp.request.requestId != page_id_)
    return;
  PagedFundGrid::Placement where;
  // paging_ checks the answer against what it expects and fills where: how many leading records to
  // skip, how many to use and the grid row of the first one. It is also told whether a new model
  // is about to be built.
  switch (paging_.OnAnswer(ok != 0, rsp.total, rsp.limitStart, rsp.limitEnd,
                           static_cast<int>(rsp.records.size()), rebuild_ || !model(), &where)) {
    case PagedFundGrid::Answer::kFailed:
    case PagedFundGrid::Answer::kTooLarge:
      SetTabPage(main_tab_, kPageFailed);
      return;
    case PagedFundGrid::Answer::kEmpty:
      SetTabPage(main_tab_, kPageEmpty);
      return;
    case PagedFundGrid::Answer::kRows:
      break;
  }
  if (!grid_ || rsp.records.empty())
    return;
  SetTabPage(main_tab_, kPageList);
  SetTabPage(AsTab(FindSubControl(L"tab_sm_shareholder")), 0);
  // Copies only the records paging_ accepted: with skip 2 and count 3 these are records 2, 3 and 4
  // of the answer.
  const std::vector<CirHolderData> placed(rsp.records.begin() + where.skip,
                                          rsp.records.begin() + where.skip + where.count);
  // The grid stays hidden until its rows or model have been replaced.
  grid_->SetVisible(false);
  GridModelPeSmlj* m = model();
  const bool fresh = !m || rebuild_;
  if (fresh) {
    m = new GridModelPeSmlj;
    // Fund-list mode off: the series columns.
    m->SetData({}, false, paging_.total());
    // The model is sized for the full total, while this page fills only the rows from where.first
    // on; later pages land in the same model.
    m->FillRows(placed, where.first);
    // The model's handler holds a weak reference and tests it before touching the panel, since the
    // destructor sets the flag to false and then releases it.
    std::weak_ptr<bool> alive = alive_;
    m->on_sort_key = [this, alive](const std::wstring& key) {
      if (alive.expired() || !*alive.lock())
        return;
      // Clicking the current key again flips the direction; a different key keeps the present
      // direction. The order is the server's work, so the rows are asked for again rather than
      // sorted here.
      if (key == sort_field_)
        sort_flag_ = !sort_flag_;
      else
        sort_field_ = key;
      RequestFirstPage(true);
    };
    grid_->SetDataModel(m, 0);
    rebuild_ = false;
  } else {
    m->FillRows(placed, where.first);
  }
  grid_->SetVisible(true);
  // A new model's first series is selected afresh unless it is the one
  // shown, so that the related funds and records belong to the rows shown.
  CirHolderData first;
  // If the first row is the series already shown, its related funds and records are left alone and
  // not loaded again. Otherwise a row is selected only when none is.
  if (fresh && where.first == 0 && m->RecordAt(0, &first) && first.holderId != holder_)
    grid_->SeleteRowFocus(0);
  else if (grid_->GetCurRow() < 0)
    grid_->SelectRow(0);
  fw::log::LogInfo(L"[MarketPrivateEquitySeriesPanel] page from[%d] rows[%d] of [%d] range[%d]",
                   where.first + 1, where.count, paging_.total(), data_range_);
  // Posted rather than sent, so it is handled after this answer is finished; the scroll step can
  // then ask for further rows if the view needs them. An answer with an empty range posts nothing.
  if (rsp.limitStart < rsp.limitEnd && GetManager())
    GetManager()->SendNotify(grid_, L"notify_grid_scroll", 0, 0, true);
}

// Makes a series the current pick: stores its record and follow id, loads its records and asks for
// its related funds. A row without a record or with a holder id of 0 or less changes nothing.
void MarketPrivateEquitySeriesPanel::OnGridSelect(int row) {
  GridModelPeSmlj* m = model();
  CirHolderData record;
  if (!m || !m->RecordAt(row, &record) || record.holderId <= 0)
    return;
  // Read from the model by row, because SetSeriesLook writes follow changes there.
  attention_ = m->GetAttentionId(row);
  SetSeriesFollowButtons(attention_);
  // picked_in_grid_ and series_level_ are both set here and both cleared by OnSeriesFundSelected.
  // The first guards the follow buttons and chooses the figures of the reward frame; the second
  // keeps SelectFirstSeriesFund from replacing the series' records.
  picked_in_grid_ = true;
  series_record_ = record;
  holder_ = record.holderId;
  for (const wchar_t* name : {L"label_sm_or_series_name", L"label_sm_series"}) {
    if (DuiLib::CControlUI* label = FindSubControl(name))
      label->SetText(record.holderName.c_str());
  }
  series_level_ = true;
  if (DuiLib::CControlUI* reward = FindSubControl(L"btn_reward"))
    reward->SetEnabled(true);
  area_.Select(record.holderId, false);
  RegisterQuotes();
  if (series_list_) {
    series_list_->SetVisible(false);
    values_.ClearList(series_list_);
    // Emptied together with the rows, so no fund of the previous series can be found while the new
    // answer is awaited.
    related_.clear();
    series_list_->SetVisible(true);
    SetTabPage(series_tab_, kPageLoading);
    // If series A and then B is picked quickly, rela_id_ holds B's id and A's late answer is
    // dropped.
    rela_id_ = DataWapi::GetInstance()->GetCirHolderSeriesRelaPageList(record.holderId);
  }
}

// ---- The related funds ----

void MarketPrivateEquitySeriesPanel::OnGetCirHolderSeriesRelaPageListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderSeriesRelaPageListRsp& rsp) {
  if (rela_id_ == 0 || rsp.request.requestId != rela_id_)
    return;
  if (ok && !rsp.records.empty()) {
    SetTabPage(series_tab_, kPageList);
    FillSeriesList(rsp.records);
  } else {
    // A successful answer without funds shows the empty page; only a failed one shows the failure
    // page.
    SetTabPage(series_tab_, ok ? kPageEmpty : kPageFailed);
  }
  fw::log::LogInfo(L"[MarketPrivateEquitySeriesPanel] series[%d] related funds[%d]", holder_,
                   static_cast<int>(rsp.records.size()));
}

void MarketPrivateEquitySeriesPanel::FillSeriesList(
    const std::vector<CirHolderSeriesRelaItem>& items) {
  if (!series_list_)
    return;
  // The records are replaced before the rows are built, because each row's tag points into
  // related_.
  related_ = items;
  values_.ClearList(series_list_);
  for (size_t i = 0; i < related_.size(); ++i) {
    DuiLib::CControlUI* row = private_funds::BuildRow(L"pe_nsm_sm_panel_Item.xml", GetManager());
    if (!row)
      continue;
    MarketPrivateEquityMyConcernPanel::FillFundRow(series_list_, row, related_[i], false, &values_);
    // The tag is the record's index, not the row's place: after sorting, the top row may carry tag
    // 3 and still lead to related_[3].
    row->SetTag(static_cast<UINT_PTR>(i));
    // The list owns a row once Add succeeds; a refused row is still ours and is deleted.
    if (!series_list_->Add(row))
      delete row;
  }
  if (series_list_->GetCount() > 0) {
    // SortList works on the list named by last_sorted, so this is set first. The numbers are given
    // out afterwards to follow the sorted order.
    sort_.last_sorted = sort_.IndexOf(series_list_);
    private_funds::SortList(series_list_, &sort_);
    private_funds::RenumberRows(series_list_, true);
  }
  LogPlaces();
}

void MarketPrivateEquitySeriesPanel::ApplyListFilter(const std::wstring& key,
                                                     const std::wstring& value) {
  // The same keys as the outstanding-fund list: counts and the hold cost
  // read as integers, the rest as numbers.
  const auto keeps = MarketPrivateEquityNsmPanel::FundCondition(key, value);
  // An unknown key yields no condition, and the rows stay as they are.
  if (!keeps || !series_list_)
    return;
  for (int i = 0; i < series_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = series_list_->GetItemAt(i);
    const size_t at = static_cast<size_t>(TagInt(row));
    // Rows are hidden here and never shown, so several conditions add up: a row that fails the
    // first stays hidden even if it meets the second.
    if (row->IsOwnVisible() && at < related_.size() && !keeps(related_[at]))
      row->SetVisible(false);
  }
}

void MarketPrivateEquitySeriesPanel::OnListSearch() {
  // filter_ holds the grid's server filter, which later page requests still need. It is borrowed
  // as scratch space here and put back at the end.
  const std::wstring kept = filter_;
  filter_.clear();
  CollectFilters(list_filter_, false, false);
  // All rows are shown again first, since ApplyListFilter can only hide; otherwise a wider search
  // would keep the rows hidden by the last one.
  for (int i = 0; series_list_ && i < series_list_->GetCount(); ++i)
    series_list_->GetItemAt(i)->SetVisible(true);
  SetTabPage(series_tab_, kPageList);
  bool any = false;
  size_t start = 0;
  while (start < filter_.size()) {
    size_t amp = filter_.find(L'&', start);
    if (amp == std::wstring::npos)
      amp = filter_.size();
    const std::wstring piece = filter_.substr(start, amp - start);
    start = amp + 1;
    const size_t eq = piece.find(L'=');
    if (eq == std::wstring::npos)
      continue;
    ApplyListFilter(piece.substr(0, eq), piece.substr(eq + 1));
    any = true;
  }
  // Hidden rows leave gaps in the numbers, and the selected fund may be among them, so both are
  // settled once after the last condition.
  if (any) {
    private_funds::RenumberRows(series_list_, true);
    SelectFirstSeriesFund();
  }
  filter_ = kept;
}

void MarketPrivateEquitySeriesPanel::OnListClearSearch() {
  for (const wchar_t* name : kListEdits) {
    if (DuiLib::CControlUI* e = FindSubControl(name))
      e->SetText(L"");
  }
  UnselectGroup(GetManager(), kListPeriods);
  // The new-only option belongs to the server filter, so switching it off means a new grid request
  // and not just showing rows again.
  if (new_option_ && new_option_->IsSelected()) {
    new_option_->Selected(false, false);
    OnGridSearch();
  }
  // Collected into a scratch string so that the grid's filter_ is not touched.
  std::wstring scratch;
  private_funds::CollectEditFilters(list_filter_, true, &scratch);
  for (int i = 0; series_list_ && i < series_list_->GetCount(); ++i)
    series_list_->GetItemAt(i)->SetVisible(true);
  SetTabPage(series_tab_, kPageList);
  private_funds::RenumberRows(series_list_, true);
  SelectFirstSeriesFund();
}

// Settles the selection after filtering. While a fund is picked, the first visible row becomes the
// new pick; while the series itself is picked, its records stay on show. With no visible row the
// empty page appears, and the records are cleared only at fund level.
void MarketPrivateEquitySeriesPanel::SelectFirstSeriesFund() {
  DuiLib::CControlUI* reward = FindSubControl(L"btn_reward");
  for (int i = 0; series_list_ && i < series_list_->GetCount(); ++i) {
    if (!series_list_->GetItemAt(i)->IsOwnVisible())
      continue;
    SetTabPage(series_tab_, kPageList);
    if (reward)
      reward->SetEnabled(true);
    if (!series_level_) {
      // Unselect first, so that the row's selection is heard again.
      series_list_->SelectItem(-1, false, false);
      series_list_->SelectItem(i, false, true);
    }
    return;
  }
  SetTabPage(series_tab_, kPageEmpty);
  if (series_level_)
    return;
  area_.ShowNone();
  if (DuiLib::CControlUI* label = FindSubControl(L"label_sm_or_series_name"))
    label->SetText(L"---");
  if (add_like_)
    add_like_->SetVisible(false);
  if (del_like_)
    del_like_->SetVisible(false);
  if (reward)
    reward->SetEnabled(false);
}

bool MarketPrivateEquitySeriesPanel::OnSeriesListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // For itemselect, wParam is the index of the newly selected row.
  if (msg && msg->sType == L"itemselect" && msg->pSender == series_list_)
    OnSeriesFundSelected(static_cast<int>(msg->wParam));
  return true;
}

void MarketPrivateEquitySeriesPanel::OnSeriesFundSelected(int index) {
  // Follow buttons are for series only.
  if (add_like_)
    add_like_->SetVisible(false);
  if (del_like_)
    del_like_->SetVisible(false);
  // Cleared before the row is looked up, so the panel leaves the series level even when the index
  // has no row.
  series_level_ = false;
  DuiLib::CControlUI* row = series_list_ ? series_list_->GetItemAt(index) : nullptr;
  if (!row)
    return;
  picked_in_grid_ = false;
  const size_t at = static_cast<size_t>(TagInt(row));
  if (at >= related_.size())
    return;
  fund_record_ = related_[at];
  // From here holder_ is a fund's id and no longer a series', which is why the follow buttons also
  // check picked_in_grid_.
  holder_ = fund_record_.holderId;
  if (DuiLib::CControlUI* label = FindSubControl(L"label_sm_or_series_name"))
    label->SetText(fund_record_.holderName.c_str());
  area_.Select(fund_record_.holderId, false, fund_record_.productsId);
}

bool MarketPrivateEquitySeriesPanel::OnTradeRowNotify(void* param) {
  return private_funds::OpenTradeRowStock(param, cells_);
}

// ---- Follows ----

void MarketPrivateEquitySeriesPanel::SetSeriesFollowButtons(int attention_id) {
  // An attention id of -1 means not followed; any other value is the id an unfollow request needs.
  // Exactly one of the two buttons is shown.
  if (add_like_)
    add_like_->SetVisible(attention_id == -1);
  if (del_like_)
    del_like_->SetVisible(attention_id != -1);
}

// Carries a follow change to each place that shows the holder: grid rows, related records, list
// name colours and, if it is the current pick, the buttons. An attention id of -1 marks it as not
// followed.
void MarketPrivateEquitySeriesPanel::SetSeriesLook(int holder_id, int attention_id) {
  if (GridModelPeSmlj* m = model()) {
    CirHolderData r;
    // Runs over the full total, so rows without a loaded record occur and are passed over when
    // RecordAt fails.
    for (int row = 0; row < m->total(); ++row) {
      if (m->RecordAt(row, &r) && r.holderId == holder_id)
        m->SetAttentionId(row, attention_id);
    }
  }
  for (auto& f : related_) {
    if (f.holderId == holder_id)
      f.attentionId = attention_id;
  }
  // A followed related fund's name shows in the followed colour.
  for (int i = 0; series_list_ && i < series_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = series_list_->GetItemAt(i);
    const size_t at = static_cast<size_t>(TagInt(row));
    DuiLib::CControlUI* name = private_funds::Cell(row, L"sm_name");
    auto* label = name ? static_cast<DuiLib::CLabelUI*>(name->GetInterface(L"Label")) : nullptr;
    if (at >= related_.size() || related_[at].holderId != holder_id || !label)
      continue;
    label->SetTextColor(attention_id == -1 ? 0xFFF4F636 : 0xFF02E2F4);
    label->Invalidate();
  }
  // The user may have moved on: if the answer is for series 7 and 9 is now picked, the rows of 7
  // change but the buttons stay with 9.
  if (holder_id == holder_ && picked_in_grid_) {
    attention_ = attention_id;
    SetSeriesFollowButtons(attention_id);
  }
}

void MarketPrivateEquitySeriesPanel::OnCirHolderAddAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderAddAttentionRsp& rsp) {
  if (follow_id_ == 0 || rsp.request.requestId != follow_id_)
    return;
  // The id is used up at once, so the same answer cannot be applied twice. A failed request leaves
  // the look unchanged.
  follow_id_ = 0;
  if (ok)
    SetSeriesLook(follow_holder_, rsp.id);
}

void MarketPrivateEquitySeriesPanel::OnCirHolderDelAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderDelAttentionRsp& rsp) {
  if (unfollow_id_ == 0 || rsp.request.requestId != unfollow_id_)
    return;
  unfollow_id_ = 0;
  // Uses the holder saved at the click, not holder_, which may have changed before the answer
  // came.
  if (ok)
    SetSeriesLook(follow_holder_, -1);
}

void MarketPrivateEquitySeriesPanel::RefreshFollowButtons() {
  private_funds::FollowMirror& pending = pending_follows();
  for (const private_funds::FollowChange& c : pending.Changes()) {
    // A change without a stock id concerns a holder; one with a stock id goes to the records area.
    // The list is emptied afterwards so that no change is applied again at the next show.
    if (c.stockId <= 0)
      SetSeriesLook(c.holderId, c.attentionId);
    else
      area_.ApplyStockFollowChange(c.stockId, c.attentionId);
  }
  pending.Clear();
}

// ---- Quotes ----

void MarketPrivateEquitySeriesPanel::RegisterQuotes() {
  // Reached both from picking a series and from becoming visible; quotes_registered_ is shared
  // with UnregisterQuotes to keep track of the subscription.
  private_funds::SubscribeAShareQuotes(this, &MarketPrivateEquitySeriesPanel::OnType2StockSimpleAns,
                                       &quotes_registered_);
}

void MarketPrivateEquitySeriesPanel::UnregisterQuotes() {
  private_funds::UnsubscribeAShareQuotes(this, &quotes_registered_);
}

void MarketPrivateEquitySeriesPanel::OnType2StockSimpleAns(
    const data_center::structs::RegType2StockSimple_ans&,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  // The answer's own data is not used: a result code of 0 just tells the records area to refresh
  // its prices.
  if (msg.code == 0)
    area_.RefreshQuotes();
}

// ---- The return distribution ----

void MarketPrivateEquitySeriesPanel::ShowRewardFrame(DuiLib::CControlUI* button) {
  // The series' figures when the grid was used last, else the fund's.
  private_funds::ShowRewardBelow(button, &reward_frame_, alive_,
                                 picked_in_grid_ ? series_record_ : fund_record_);
}

// ---- Notifications ----

void MarketPrivateEquitySeriesPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = AsOption(msg.pSender);
  if (!option)
    return;
  const std::wstring name = option->GetName().GetData();
  // GetGroup may return null, from which a std::wstring must not be built.
  const std::wstring group = option->GetGroup() ? option->GetGroup() : L"";
  if (group == L"group_sm_trade" && option->IsSelected()) {
    area_.SelectPage(UserDataInt(option));
  } else if (group == L"group_series_yeardata" && option->IsSelected()) {
    SwitchDataRange(UserDataInt(option));
  } else if ((group == kSeriesPeriods || group == kListPeriods) && option->IsSelected()) {
    // Each period group rewrites the keys of its own two edits, so the next search asks about the
    // chosen period.
    const auto& edits = group == kSeriesPeriods ? kSeriesEdits : kListEdits;
    private_funds::SetPeriodFilterKeys(FindSubControl(edits[0]), FindSubControl(edits[1]),
                                       option->GetUserData().GetData());
  }
  // No test for IsSelected here: switching the option off changes the filter as much as switching
  // it on.
  if (name == L"op_new_sm")
    OnGridSearch();
}

void MarketPrivateEquitySeriesPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  DataWapi* wapi = DataWapi::GetInstance();
  if (name == L"btn_series_setting_open_filter") {
    // Opening one filter area closes the other, so at most one is open after a click.
    ShowSeriesFilter(true);
    ShowListFilter(false);
  } else if (name == L"btn_series_setting_close_filter") {
    ShowSeriesFilter(false);
  } else if (name == L"btn_series_open_filter") {
    ShowListFilter(true);
    ShowSeriesFilter(false);
    LogPlaces();
  } else if (name == L"btn_series_close_filter") {
    ShowListFilter(false);
  } else if (name == L"btn_grid_search") {
    OnGridSearch();
  } else if (name == L"btn_grid_clear_search") {
    OnGridClearSearch();
  } else if (name == L"btn_list_search") {
    OnListSearch();
  } else if (name == L"btn_list_clear_search") {
    OnListClearSearch();
  } else if (name == L"btn_reward") {
    ShowRewardFrame(msg.pSender);
  } else if (name == L"btn_add_like") {
    // A follow needs a series picked in the grid that is not followed yet. follow_holder_ is saved
    // before the request so the answer can find its series.
    if (attention_ == -1 && holder_ > 0 && picked_in_grid_) {
      follow_holder_ = holder_;
      follow_id_ = wapi->CirHolderAddAttention(2, holder_, -1);
      NotifyContainer(L"UpdateMyConcernPage", 2, 0);
    }
  } else if (name == L"btn_del_like") {
    if (attention_ != -1 && picked_in_grid_) {
      follow_holder_ = holder_;
      // Unfollowing takes the follow's own id from attention_, not the holder id.
      unfollow_id_ = wapi->CirHolderDelAttention(attention_);
      NotifyContainer(L"UpdateMyConcernPage", 2, 0);
    }
  } else if (name == L"investment_detail_btn") {
    area_.ShowInvestDetail(TagInt(msg.pSender));
  } else if (name == L"btn_listitem_add_attention" || name == L"btn_listitem_del_attention") {
    area_.FollowStock(msg.pSender, name == L"btn_listitem_add_attention");
  } else if (name == L"btn_trade_record_ZoomIn") {
    area_.ShowTradeZoom();
  } else if (name == L"btn_union_fight_ZoomIn") {
    area_.ShowUnionZoom(1200, 550);
  }
}

void MarketPrivateEquitySeriesPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item)
    return;
  const std::wstring name = item->GetName().GetData();
  // These columns hold row numbers and buttons, so there is nothing to sort by.
  if (name == L"num_header" || name == L"operate_header" || name == L"investment_detail_header")
    return;
  // The clicked item sits in the header and the header in its list, so one handler serves the
  // related funds as well as the other lists with this structure.
  DuiLib::CControlUI* header = item->GetParent();
  DuiLib::CListUI* list = header ? AsList(header->GetParent()) : nullptr;
  DuiLib::CContainerUI* box = Box(header);
  const int column = box ? box->GetItemIndex(item) : -1;
  if (!list || column < 0)
    return;
  // last_sorted has to name the clicked list before LastState and SortList are used, as both work
  // on the state it points to.
  sort_.last_sorted = sort_.IndexOf(list);
  private_funds::ApplyHeaderClick(&sort_.LastState(), column);
  private_funds::SortList(list, &sort_);
  private_funds::RenumberRows(list, true);
  // The related funds keep no selection; every other list selects its
  // first row.
  if (list != series_list_ && list->GetCount() > 0)
    list->SelectItem(0, false, false);
  const private_funds::RowSortState& state = sort_.LastState();
  // The arrow takes its direction from the state just sorted by, so it matches the order of the
  // rows.
  private_funds::ShowSortArrow(box, column, state.ascending);
}

void MarketPrivateEquitySeriesPanel::OnVisibleChanged(DuiLib::TNotifyUI& msg) {
  // Child controls send this notice as well; only the panel's own visibility matters here.
  if (msg.pSender != this)
    return;
  if (msg.wParam) {
    RegisterQuotes();
    // Applies follow changes noted while the panel was hidden. Clearing the list on hiding means
    // the next show replays only what was added since.
    RefreshFollowButtons();
  } else {
    UnregisterQuotes();
    pending_follows().Clear();
  }
}

void MarketPrivateEquitySeriesPanel::OnRetryLoad(DuiLib::TNotifyUI&) {
  // Filter, sort order and range are kept; only the pages start again with a new model.
  RequestFirstPage(false);
}

void MarketPrivateEquitySeriesPanel::LogPlaces() {
  // Rows added or an area shown since the last paint get their places now.
  if (IsVisible())
    SetPos(GetPos(), false);
  // Logs at most the first two rows; a missing row passes null on to the text.
  for (int i = 0; i < 2; ++i) {
    DuiLib::CControlUI* row =
        series_list_ && i < series_list_->GetCount() ? series_list_->GetItemAt(i) : nullptr;
    fw::log::LogInfo(
        L"[MarketPrivateEquitySeriesPanel] place of [series_fund_%d] %s", i,
        private_funds::ScreenRectText(row ? private_funds::Cell(row, L"operate_num") : nullptr)
            .c_str());
  }
  for (const wchar_t* name :
       {L"btn_series_open_filter", L"btn_list_search", L"edit_pe_sm_success", L"btn_reward"}) {
    DuiLib::CControlUI* c = FindSubControl(name);
    // Falls back to the whole window when the control is not found below this panel.
    if (!c && GetManager())
      c = GetManager()->FindControl(name);
    fw::log::LogInfo(L"[MarketPrivateEquitySeriesPanel] place of [%s] %s", name,
                     private_funds::ScreenRectText(c).c_str());
  }
}
