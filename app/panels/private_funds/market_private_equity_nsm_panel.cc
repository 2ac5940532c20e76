/*
 * Shows one list of funds and, below it, the records of the fund selected there. The list is asked
 * for by kind and year range, and the answer becomes funds_ plus one row per record, each row
 * tagged with its index into funds_. Filters hide rows, sorting moves them, and both end by
 * selecting the first visible row. That selection sets the follow buttons and tells area_ which
 * fund's records to load. Answers come through a signal hub, so handlers compare request ids
 * before they act. Follow changes made in other views wait in pending_follows() until this panel
 * is shown.
 */
#include "app/panels/private_funds/market_private_equity_nsm_panel.h"

#include <algorithm>
#include <cwchar>

#include "app/panels/private_funds/a_share_lists.h"
#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/internal/holder_filters.h"
#include "app/panels/private_funds/internal/row_colours.h"
#include "app/panels/private_funds/market_private_equity_myconcern_panel.h"
#include "app/panels/private_funds/pe_pool_rows.h"
#include "app/panels/private_funds/pe_reward_frame.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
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
using private_funds::Cell;

using private_funds::AsList;
using private_funds::AsOption;
using private_funds::AsTab;
using private_funds::Box;
using private_funds::TagInt;
using private_funds::UserDataInt;

namespace {

using namespace private_funds::row_colours;  // NOLINT: the rows' shared colours.

// Page indexes of tab_main, which must keep the order of the pages in the layout. Page 1 is not
// selected by this code.
constexpr int kListPage = 0;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;

}  // namespace

// DuiLib takes the first entry that matches, so the click entry named retry_load must stand before
// the plain click entry. After it, OnClick would receive the click and no reload would start.
DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquityNsmPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"retry_load", MarketPrivateEquityNsmPanel::OnRetryLoad)
DUI_ON_MSGTYPE(L"selectchanged", MarketPrivateEquityNsmPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"click", MarketPrivateEquityNsmPanel::OnClick)
DUI_ON_MSGTYPE(L"headerclick", MarketPrivateEquityNsmPanel::OnHeaderClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketPrivateEquityNsmPanel::OnVisibleChanged)
DUI_END_MESSAGE_MAP()

MarketPrivateEquityNsmPanel::MarketPrivateEquityNsmPanel(DuiLib::CPaintManagerUI* pm,
                                                         DuiLib::CControlUI* container)
    : PanelBase(pm, L"market_hs_pe_smlj_nsm_container"),
      container_(container),
      cells_(private_funds::QuoteCells::Program()) {
  // sort_ only borrows values_, the store that FillFundRow writes the cell values to. Both are
  // members, so the pointer stays good for the panel's whole life.
  sort_.values = &values_;
  auto& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetCirHolderBullList.connect(this,
                                      &MarketPrivateEquityNsmPanel::OnGetCirHolderBullListRsp);
  hub.sigCirHolderAddAttention.connect(this,
                                       &MarketPrivateEquityNsmPanel::OnCirHolderAddAttentionRsp);
  hub.sigCirHolderDelAttention.connect(this,
                                       &MarketPrivateEquityNsmPanel::OnCirHolderDelAttentionRsp);
  // An answered stock follow goes to the followed view.
  area_.set_follow_done(
      [this](bool, int, int, int) { NotifyContainer(L"UpdateMyConcernPage", 1, 0); });
  // The callbacks given to area_ capture this without a guard. That holds because area_ is a
  // member and cannot outlive the panel.
  area_.set_row_notify([this](void* param) { return OnTradeRowNotify(param); });
  area_.set_records_shown([this] { LogPlaces(); });  // The fund rows are laid out by now.
}

MarketPrivateEquityNsmPanel::~MarketPrivateEquityNsmPanel() {
  *alive_ = false;
  // The reward frame is not a child of the panel and may still be open here, so its closing
  // callback is removed before the panel it would reach is gone.
  if (reward_frame_)
    reward_frame_->set_on_closed(nullptr);
  UnregisterQuotes();
  // The signals are cut while the members still exist. The sigslot base would disconnect too, but
  // its destructor runs after the members are destroyed, and a slot called in between would use
  // dead data.
  disconnect_all();
}

LPVOID MarketPrivateEquityNsmPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketPrivateEquityNsmPanel"))
    return this;
  // The result travels as a void pointer, so the cast has to happen here. With several base
  // classes the PeFollowView part can lie at another address than this, and a caller casting the
  // plain this pointer would call through the wrong table.
  if (DuiLib::EqualNoCase(name, L"PeFollowView"))
    return static_cast<PeFollowView*>(this);
  return PanelBase::GetInterface(name);
}

bool MarketPrivateEquityNsmPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout =
      std::wstring(private_funds::kPeLayoutFolder) + L"market_hushen_tool_pe_nsm_panel.xml";
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  // The controls are looked up by name, so this can run only after the layout has been built.
  InitControls();
  return true;
}

void MarketPrivateEquityNsmPanel::InitControls() {
  main_tab_ = AsTab(FindSubControl(L"tab_main"));
  filter_layout_ = FindSubControl(L"layout_nsm_filter");
  new_option_ = AsOption(FindSubControl(L"op_new_sm"));
  // area_ is set up before the funds are requested, because filling the list selects a row and
  // that selection goes straight to area_.
  area_.Init(this, GetManager());
  fund_list_ = AsList(FindSubControl(L"list_nsm_shareholder"));
  if (fund_list_) {
    // Several rows can be selected so that SortFunds can sort just those and bring them to the
    // top.
    fund_list_->SetMultiSelect(true);
    fund_list_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketPrivateEquityNsmPanel::OnFundListNotify);
    RequestFunds();
  }
}

int MarketPrivateEquityNsmPanel::TabPage(const wchar_t* name) const {
  // The cast is there because FindSubControl is not const; nothing is changed. An unknown tab name
  // gives -1, which no real page has.
  DuiLib::CTabLayoutUI* tab =
      AsTab(const_cast<MarketPrivateEquityNsmPanel*>(this)->FindSubControl(name));
  return tab ? tab->GetCurSel() : -1;
}

void MarketPrivateEquityNsmPanel::SetTabPage(DuiLib::CTabLayoutUI* tab, int page) {
  // A layout with fewer pages keeps its present page instead of being sent to one it lacks.
  if (tab && page < tab->GetCount())
    tab->SelectItem(page);
}

void MarketPrivateEquityNsmPanel::NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l) {
  if (container_ && GetManager())
    GetManager()->SendNotify(container_, type, w, l, false);
}

std::vector<int> MarketPrivateEquityNsmPanel::VisibleFundIds() const {
  std::vector<int> ids;
  for (int i = 0; fund_list_ && i < fund_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
    // The row's position says nothing about its record once the list is sorted; the tag does. A
    // negative tag becomes a huge size_t, so the one comparison with size() rejects it as well.
    // The ids come out in the order shown.
    const size_t at = static_cast<size_t>(TagInt(row));
    if (row->IsOwnVisible() && at < funds_.size())
      ids.push_back(funds_[at].holderId);
  }
  return ids;
}

// ---- The fund list ----

void MarketPrivateEquityNsmPanel::RequestFunds() {
  // Storing the new id also retires the earlier request. If the user changes the year twice and
  // the requests get ids 41 and 42, the answer to 41 is dropped whenever it arrives.
  if (fund_list_)
    list_id_ = DataWapi::GetInstance()->GetCirHolderBullList(sunshine_, data_range_);
}

void MarketPrivateEquityNsmPanel::OnGetCirHolderBullListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderBullListRsp& rsp) {
  // The hub delivers the answers to other callers' requests too. The test for 0 keeps an answer
  // without an id from matching before this panel has asked for anything.
  if (list_id_ == 0 || rsp.request.requestId != list_id_)
    return;
  if (DuiLib::CControlUI* header = FindSubControl(L"tab_pe_nsm_datalist"))
    header->SetEnabled(true);
  if (ok && !rsp.records.empty()) {
    SetTabPage(main_tab_, kListPage);
    FillFundList(rsp.records);
  } else if (ok) {
    SetTabPage(main_tab_, kEmptyPage);
  } else {
    // After a failure funds_ and the rows stay as they were and still match each other; only the
    // page changes.
    fw::log::LogError(L"[MarketPrivateEquityNsmPanel] the fund list failed; %d rows kept",
                      fund_list_ ? fund_list_->GetCount() : 0);
    SetTabPage(main_tab_, kFailedPage);
  }
}

void MarketPrivateEquityNsmPanel::FillFundList(const std::vector<CirHolderData>& records) {
  funds_ = records;
  // The old rows must go before new ones are added, since their tags would now point into the new
  // funds_.
  values_.ClearList(fund_list_);
  for (size_t i = 0; i < funds_.size(); ++i) {
    DuiLib::CControlUI* row = private_funds::BuildRow(L"pe_nsm_sm_panel_Item.xml", GetManager());
    if (!row)
      continue;
    MarketPrivateEquityMyConcernPanel::FillFundRow(fund_list_, row, funds_[i], false, &values_);
    // The tag is the index in funds_, not the row's place in the list. If the row for record 3
    // cannot be built, the next row still gets tag 4 and finds its own record.
    row->SetTag(static_cast<UINT_PTR>(i));
    // The list owns a row once Add succeeds. A refused row still belongs to this function and
    // would leak without the delete.
    if (!fund_list_->Add(row))
      delete row;
  }
  // sort_ serves several lists and last_sorted tells which one its current state is for. Only if
  // that is the fund list are the new rows sorted again; after a sort of a trade list they keep
  // the order of the answer. The check for an empty lists comes first because last_sorted is used
  // as an index.
  if (fund_list_->GetCount() > 0 && !sort_.lists.empty() &&
      sort_.lists[static_cast<size_t>(sort_.last_sorted)] == fund_list_)
    private_funds::SortList(fund_list_, &sort_);
  fw::log::LogInfo(L"[MarketPrivateEquityNsmPanel] funds[%d]", fund_list_->GetCount());
  // The filters shown apply to the new rows.
  OnSearch();
  LogPlaces();
}

void MarketPrivateEquityNsmPanel::CollectFilters(DuiLib::CControlUI* control, bool clearing) {
  private_funds::CollectEditFilters(control, clearing, &filter_);
}

std::function<bool(const CirHolderData&)> MarketPrivateEquityNsmPanel::FundCondition(
    const std::wstring& key,
    const std::wstring& value) {
  // Counts and the hold cost (in ten-thousands) read as integers, the
  // rest as doubles.
  static const private_funds::HolderFilterKey kInts[] = {
      {L"filterStockCountOperate",
       [](const CirHolderData& r) { return double(r.stockCountOperate); }},
      {L"filterStockCountCurrentHold",
       [](const CirHolderData& r) { return double(r.stockCountCurrentHold); }},
      {L"filterHoldCostMax", [](const CirHolderData& r) { return r.holdCostMax / 10000; }},
  };
  // Money is compared in ten-thousands, so the record is divided before the comparison:
  // holdMoneyCurrent of 2500000 is tested as 250. The key strings are the contract with the filter
  // edits; a key renamed on one side only no longer finds its getter.
  static const private_funds::HolderFilterKey kDoubles[] = {
      {L"filterSuccessRate", [](const CirHolderData& r) { return r.successRate; }},
      {L"filterReturnAvg", [](const CirHolderData& r) { return r.returnAvg; }},
      {L"filterHoldMoneyCurrent",
       [](const CirHolderData& r) { return r.holdMoneyCurrent / 10000; }},
      {L"filterHoldPeriodAvg", [](const CirHolderData& r) { return r.holdPeriodAvg; }},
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

void MarketPrivateEquityNsmPanel::ApplyFilterCondition(const std::wstring& key,
                                                       const std::wstring& value) {
  // This only hides rows. Conditions therefore add up when applied one after another, and OnSearch
  // has to show all rows before the first one.
  private_funds::HideFailingFundRows(fund_list_, funds_, FundCondition(key, value));
}

void MarketPrivateEquityNsmPanel::OnSearch() {
  if (!fund_list_)
    return;
  // The filters are read from the controls at each run and not remembered, so a refill through
  // FillFundList applies what the controls say at that time.
  filter_.clear();
  CollectFilters(filter_layout_, false);
  SetTabPage(main_tab_, kListPage);
  // Every row is shown again first, otherwise rows hidden by the previous search would stay hidden
  // under looser conditions.
  for (int i = 0; i < fund_list_->GetCount(); ++i)
    fund_list_->GetItemAt(i)->SetVisible(true);
  size_t start = 0;
  while (start < filter_.size()) {
    // Splits key=value pieces at the ampersands. For a=1&b=2 the first pass finds amp at 3, takes
    // a=1 and sets start to 4. The second finds none, so amp becomes the length 7, the piece is
    // b=2, and start 8 ends the loop. A piece without an equals sign, such as an empty one, is
    // skipped.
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
      const size_t at = static_cast<size_t>(TagInt(row));
      // Only a hasNew of exactly 1 keeps the row. Rows already hidden by a value condition stay
      // hidden, so this option narrows the result further.
      if (row->IsOwnVisible() && at < funds_.size() && funds_[at].hasNew != 1)
        row->SetVisible(false);
    }
  }
  private_funds::RenumberRows(fund_list_, true);
  SelectFirstVisibleFund();
}

void MarketPrivateEquityNsmPanel::OnClearSearch() {
  // The user data of these two edits depends on the chosen period, so it is emptied together with
  // the 30, 60 and 90 options. Leaving it would keep a period in force that no option shows.
  for (const wchar_t* name : {L"edit_pe_avgchg", L"edit_pe_risetwentypercentratio"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->SetUserData(L"");
  }
  for (const wchar_t* name : {L"op_nsm_data_30", L"op_nsm_data_60", L"op_nsm_data_90"}) {
    // The second false asks DuiLib not to send selectchanged. The reset is thus done silently and
    // the list is filtered once, by the OnSearch at the end.
    if (auto* o = AsOption(FindSubControl(name)))
      o->Selected(false, false);
  }
  if (new_option_)
    new_option_->Selected(false, false);
  filter_.clear();
  CollectFilters(filter_layout_, true);
  OnSearch();
}

void MarketPrivateEquityNsmPanel::SelectFirstVisibleFund() {
  // Before any funds have arrived the page is left as it is, since an empty list does not yet mean
  // that nothing matched.
  if (!fund_list_ || funds_.empty())
    return;
  for (int i = 0; i < fund_list_->GetCount(); ++i) {
    if (fund_list_->GetItemAt(i)->IsOwnVisible()) {
      SetTabPage(main_tab_, kListPage);
      // The selection is dropped first because DuiLib ignores a request to select the index
      // already current. After a sort or filter the same index may hold another fund, and without
      // this step no itemselect would come and the old fund's records would remain.
      fund_list_->SelectItem(-1, false, false);
      fund_list_->SelectItem(i, false, true);
      return;
    }
  }
  // Rows exist but the filters have hidden them all, so the empty page replaces the list.
  SetTabPage(main_tab_, kEmptyPage);
}

void MarketPrivateEquityNsmPanel::SortFunds(int column) {
  if (!fund_list_)
    return;
  // last_sorted must be set before LastState() is used, because it chooses whose column and
  // direction the click changes.
  sort_.last_sorted = sort_.IndexOf(fund_list_);
  private_funds::ApplyHeaderClick(&sort_.LastState(), column);
  std::vector<int> selected = fund_list_->GetSelectedItems();
  // With two or more rows selected only those are sorted. If rows 7, 2 and 5 are selected, they
  // are collected as 2, 5, 7, sorted by the column, and moved to places 0, 1 and 2 above the rest.
  if (selected.size() >= 2) {
    // The selected rows, sorted among themselves, go to the top.
    std::sort(selected.begin(), selected.end());
    // The row pointers are collected before anything moves, because each move shifts the indexes
    // of other rows.
    std::vector<DuiLib::CControlUI*> rows;
    for (int i : selected)
      rows.push_back(fund_list_->GetItemAt(i));
    // The three-way result is turned into a strict less-than, as std::stable_sort requires;
    // accepting 0 as well would break its ordering rule. Rows with equal values keep the order
    // they had on screen.
    std::stable_sort(
        rows.begin(), rows.end(), [this](DuiLib::CControlUI* a, DuiLib::CControlUI* b) {
          return private_funds::CompareRowsByColumn(reinterpret_cast<UINT_PTR>(a),
                                                    reinterpret_cast<UINT_PTR>(b),
                                                    reinterpret_cast<UINT_PTR>(&sort_)) < 0;
        });
    fund_list_->SelectItem(-1, false, false);
    // Going upwards, each row lands just below those already placed, so the sorted order survives
    // the moves.
    for (size_t k = 0; k < rows.size(); ++k)
      fund_list_->SetItemIndex(rows[k], static_cast<int>(k));
    for (size_t k = 0; k < rows.size(); ++k)
      fund_list_->SelectMultiItem(static_cast<int>(k), false);
  } else {
    private_funds::SortList(fund_list_, &sort_);
  }
  private_funds::RenumberRows(fund_list_, true);
  // The first row shown is the one selected (a multiple choice ends).
  SelectFirstVisibleFund();
}

bool MarketPrivateEquityNsmPanel::OnFundListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Other notifications of the list pass through the same delegate, and only itemselect carries
  // the selected row's index in wParam.
  if (!msg || msg->sType != L"itemselect" || msg->pSender != fund_list_)
    return true;
  DuiLib::CControlUI* row = fund_list_->GetItemAt(static_cast<int>(msg->wParam));
  if (!row)
    return true;
  const size_t at = static_cast<size_t>(TagInt(row));
  // A row whose tag matches no record selects fund 0, which stands for no fund here.
  if (at >= funds_.size()) {
    selected_holder_ = 0;
    SelectFund(0);
    return true;
  }
  selected_holder_ = funds_[at].holderId;
  selected_attention_ = funds_[at].attentionId;
  // An attention id of -1 means the fund is not followed. Exactly one of the two buttons is shown,
  // and SetFundLook keeps the same rule when the state changes later.
  if (DuiLib::CControlUI* add = FindSubControl(L"btn_add_like"))
    add->SetVisible(selected_attention_ == -1);
  if (DuiLib::CControlUI* del = FindSubControl(L"btn_del_like"))
    del->SetVisible(selected_attention_ != -1);
  if (DuiLib::CControlUI* name = FindSubControl(L"label_nsm_name"))
    name->SetText(funds_[at].holderName.c_str());
  SelectFund(selected_holder_);
  return true;
}

// ---- The selected fund's records ----

void MarketPrivateEquityNsmPanel::SelectFund(int holder_id) {
  // Each selection also asks for quotes, so the prices in the records are refreshed even if the
  // panel got no visibility notification before its first fund.
  area_.Select(holder_id, !sunshine_);
  RegisterQuotes();
}

bool MarketPrivateEquityNsmPanel::OnTradeRowNotify(void* param) {
  return private_funds::OpenTradeRowStock(param, cells_);
}

// ---- Follows ----

void MarketPrivateEquityNsmPanel::SetFundLook(int holder_id, int attention_id) {
  // Brings the record, the name's colour and the buttons to one follow state. The record comes
  // first in importance: OnFundListNotify reads attentionId from it, so a colour change alone
  // would be contradicted at the next selection.
  for (size_t i = 0; i < funds_.size(); ++i) {
    if (funds_[i].holderId == holder_id)
      funds_[i].attentionId = attention_id;
  }
  for (int i = 0; fund_list_ && i < fund_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
    const size_t at = static_cast<size_t>(TagInt(row));
    if (at >= funds_.size() || funds_[at].holderId != holder_id)
      continue;
    if (auto* name = static_cast<DuiLib::CLabelUI*>(
            Cell(row, L"sm_name") ? Cell(row, L"sm_name")->GetInterface(L"Label") : nullptr)) {
      name->SetTextColor(attention_id == -1 ? kPlain : kWatched);
      name->Invalidate();
    }
  }
  // The buttons belong to the selected fund only. An answer for a fund the user has since left
  // changes its row but not the buttons.
  if (holder_id == selected_holder_) {
    selected_attention_ = attention_id;
    if (DuiLib::CControlUI* add = FindSubControl(L"btn_add_like"))
      add->SetVisible(attention_id == -1);
    if (DuiLib::CControlUI* del = FindSubControl(L"btn_del_like"))
      del->SetVisible(attention_id != -1);
  }
}

void MarketPrivateEquityNsmPanel::OnCirHolderAddAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderAddAttentionRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  // The id is cleared once matched, and 0 stands for no request waiting. If the request failed,
  // the fund keeps its present look because nothing was changed ahead of the answer.
  if (id != 0 && id == fund_follow_id_) {
    fund_follow_id_ = 0;
    // The fund it was asked for, whatever is selected now.
    if (ok)
      SetFundLook(fund_follow_holder_, rsp.id);
    return;
  }
}

void MarketPrivateEquityNsmPanel::OnCirHolderDelAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderDelAttentionRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  if (id != 0 && id == fund_unfollow_id_) {
    fund_unfollow_id_ = 0;
    // -1 is the value the rest of the panel reads as not followed.
    if (ok)
      SetFundLook(fund_follow_holder_, -1);
    return;
  }
}

void MarketPrivateEquityNsmPanel::RefreshFollowButtons() {
  private_funds::FollowMirror& pending = pending_follows();
  for (const private_funds::FollowChange& c : pending.Changes()) {
    // A change without a positive stock id is about the fund itself; the others concern a stock
    // and go to area_. For example, stockId 0 with attentionId -1 turns the fund's name back to
    // the plain colour.
    if (c.stockId <= 0) {
      SetFundLook(c.holderId, c.attentionId);
      continue;
    }
    area_.ApplyStockFollowChange(c.stockId, c.attentionId);
  }
  // Cleared after the replay so that an old change cannot overwrite a newer state the next time
  // the panel is shown.
  pending.Clear();
}

// ---- Quotes ----

void MarketPrivateEquityNsmPanel::RegisterQuotes() {
  // quotes_registered_ is passed by address to both the subscribing and the unsubscribing helper,
  // so the two work on one state although RegisterQuotes is called at each selection and each
  // showing.
  private_funds::SubscribeAShareQuotes(this, &MarketPrivateEquityNsmPanel::OnType2StockSimpleAns,
                                       &quotes_registered_);
}

void MarketPrivateEquityNsmPanel::UnregisterQuotes() {
  private_funds::UnsubscribeAShareQuotes(this, &quotes_registered_);
}

void MarketPrivateEquityNsmPanel::OnType2StockSimpleAns(
    const data_center::structs::RegType2StockSimple_ans&,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  // The answer's own values are not read. It only serves as a signal for area_ to refresh its
  // prices, and an error code leaves the shown ones in place.
  if (msg.code == 0)
    area_.RefreshQuotes();
}

// ---- Notifications ----

void MarketPrivateEquityNsmPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = AsOption(msg.pSender);
  if (!option)
    return;
  const std::wstring name = option->GetName().GetData();
  const std::wstring group = option->GetGroup() ? option->GetGroup() : L"";
  // The option that loses the selection can notify too, so only the selected one counts; otherwise
  // one choice could send two requests.
  if ((group == L"group_nsm_type" || group == L"group_nsm_yeardata") && option->IsSelected()) {
    // A value of 0 or less falls back to 1, while 10 is used as it is.
    if (group == L"group_nsm_yeardata")
      data_range_ = UserDataInt(option) > 0 ? UserDataInt(option) : 1;
    if (name == L"op_sunshine_sm")
      sunshine_ = true;
    else if (name == L"op_personal_sm")
      sunshine_ = false;
    for (const wchar_t* edit : {L"edit_pe_avgchg", L"edit_pe_risetwentypercentratio"}) {
      if (DuiLib::CControlUI* c = FindSubControl(edit))
        c->SetUserData(L"");
    }
    for (const wchar_t* o : {L"op_nsm_data_30", L"op_nsm_data_60", L"op_nsm_data_90"}) {
      if (auto* opt = AsOption(FindSubControl(o)))
        opt->Selected(false, false);
    }
    // The filters are emptied before the new request. FillFundList runs OnSearch on the answer, so
    // leftovers from the former list would hide rows of the new one.
    filter_.clear();
    CollectFilters(filter_layout_, true);
    if (new_option_)
      new_option_->Selected(false, false);
    RequestFunds();
  } else if (group == L"group_nsm_trade" && option->IsSelected()) {
    area_.SelectPage(UserDataInt(option));
  } else if (group == L"group_nsm_filter_data" && option->IsSelected()) {
    // Choosing a period only changes which keys the two edits stand for. The rows do not change
    // until the next search.
    private_funds::SetPeriodFilterKeys(FindSubControl(L"edit_pe_avgchg"),
                                       FindSubControl(L"edit_pe_risetwentypercentratio"),
                                       option->GetUserData().GetData());
  } else if (name == L"op_new_sm") {
    // There is no test for being selected here: switching the option off must also run the search,
    // to bring the hidden rows back.
    OnSearch();
  }
}

void MarketPrivateEquityNsmPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  DataWapi* wapi = DataWapi::GetInstance();
  if (name == L"btn_nsm_open_filter" || name == L"btn_nsm_close_filter") {
    const bool show = name == L"btn_nsm_open_filter";
    if (DuiLib::CControlUI* c = FindSubControl(L"btn_nsm_open_filter"))
      c->SetVisible(!show);
    if (DuiLib::CControlUI* c = FindSubControl(L"btn_nsm_close_filter"))
      c->SetVisible(show);
    // Closing the filter area only hides it; no condition is cleared by this.
    if (filter_layout_)
      filter_layout_->SetVisible(show);
  } else if (name == L"btn_nsm_search") {
    OnSearch();
  } else if (name == L"btn_nsm_clear_search") {
    OnClearSearch();
  } else if (name == L"btn_pe_jump2detail") {
    help_id_ = wapi->GetFunctionExplainInfo(L"PCSMLJ");
  } else if (name == L"btn_add_like") {
    // Needs a selected fund that is not followed yet. The holder is noted with the request because
    // the selection may have moved on when the answer arrives.
    if (selected_attention_ == -1 && selected_holder_ > 0) {
      fund_follow_holder_ = selected_holder_;
      fund_follow_id_ = wapi->CirHolderAddAttention(2, selected_holder_, -1);
      NotifyContainer(L"UpdateMyConcernPage", 2, 0);
    }
  } else if (name == L"btn_del_like") {
    if (selected_attention_ != -1) {
      fund_follow_holder_ = selected_holder_;
      fund_unfollow_id_ = wapi->CirHolderDelAttention(selected_attention_);
      NotifyContainer(L"UpdateMyConcernPage", 2, 0);
    }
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
  }
}

void MarketPrivateEquityNsmPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item)
    return;
  const std::wstring name = item->GetName().GetData();
  // These columns do not take part in sorting. The row numbers, for one, are written anew after
  // each sort.
  if (name == L"num_header" || name == L"operate_header" || name == L"investment_detail_header")
    return;
  DuiLib::CControlUI* header = item->GetParent();
  // The list is found by going up two levels, from the header item to the header to the list, so
  // one handler serves the fund list and the lists of area_. The item's index in the header is the
  // column number.
  DuiLib::CListUI* list = header ? AsList(header->GetParent()) : nullptr;
  DuiLib::CContainerUI* box = Box(header);
  const int column = box ? box->GetItemIndex(item) : -1;
  if (!list || column < 0)
    return;
  if (list == fund_list_) {
    SortFunds(column);
  } else {
    sort_.last_sorted = sort_.IndexOf(list);
    private_funds::ApplyHeaderClick(&sort_.LastState(), column);
    private_funds::SortList(list, &sort_);
    private_funds::RenumberRows(list, true);
  }
  // Read after the sort, since the click itself may have turned the direction. Both branches have
  // set last_sorted to the clicked list, so this is its state and the arrow matches the rows.
  const private_funds::RowSortState& state = sort_.LastState();
  private_funds::ShowSortArrow(box, column, state.ascending);
  fw::log::LogInfo(L"[MarketPrivateEquityNsmPanel] sorted by column %d", column);
}

void MarketPrivateEquityNsmPanel::OnVisibleChanged(DuiLib::TNotifyUI& msg) {
  // Controls inside the panel send the same notification, and only the panel's own showing or
  // hiding matters here.
  if (msg.pSender != this)
    return;
  if (msg.wParam) {
    RegisterQuotes();
    RefreshFollowButtons();
  } else {
    UnregisterQuotes();
    // What has gathered up to the moment of hiding is dropped, so the next showing replays only
    // the changes that came in while the panel was hidden.
    pending_follows().Clear();
  }
}

void MarketPrivateEquityNsmPanel::OnRetryLoad(DuiLib::TNotifyUI&) {
  // Asks again with the kind and year range now chosen, and leaves the filters alone, so they
  // apply to the rows of the new answer.
  RequestFunds();
}

void MarketPrivateEquityNsmPanel::LogPlaces() {
  for (int i = 0; i < 2; ++i) {
    // A list with fewer than two rows gives a null row, which is tested again before Cell is asked
    // for the control.
    DuiLib::CControlUI* row =
        fund_list_ && i < fund_list_->GetCount() ? fund_list_->GetItemAt(i) : nullptr;
    fw::log::LogInfo(
        L"[MarketPrivateEquityNsmPanel] place of [fund_row_%d] %s", i,
        private_funds::ScreenRectText(row ? Cell(row, L"operate_num") : nullptr).c_str());
  }
  DuiLib::CControlUI* header = FindSubControl(L"succuessrate_header");
  fw::log::LogInfo(L"[MarketPrivateEquityNsmPanel] place of [succuessrate_header] %s",
                   private_funds::ScreenRectText(header).c_str());
}
