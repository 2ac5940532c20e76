/*
 * Runs one private-fund pool page, whose kind chooses its control names, its row layout and its
 * pool request. Data comes in a chain: the report periods, then the pool of the chosen period,
 * then the funds of the selected stock, then the holder changes of the selected fund, which the
 * chart draws. Each step starts from the selection made by the one before, and answers are matched
 * to the latest request by id. Criteria only hide pool rows, so records_ keeps the whole pool and
 * rows refer back to it by index. Quotes are taken only while the panel is visible.
 */
#include "app/panels/private_funds/pe_pool_panel.h"

#include <cwchar>
#include <set>

#include "app/charts/kline/kline_chart.h"
#include "app/panels/private_funds/a_share_lists.h"
#include "app/panels/private_funds/internal/control_casts.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/time_format.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

using data_wapi_signal::CirHolderRobberyItem;
using data_wapi_signal::CirHolderStockHoldStatsItem;
using private_funds::FollowChange;
using private_funds::PoolKind;

using private_funds::AsCombo;
using private_funds::AsList;
using private_funds::AsOption;
using private_funds::AsTab;
using private_funds::TagInt;
using private_funds::UserDataInt;

namespace {

// These page numbers are shared by the main, stock and fund tabs, so their layouts have to keep
// the same page order.
constexpr int kContentPage = 0;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;
constexpr wchar_t kAllBlocks[] = L"全部";
constexpr wchar_t kChangeIndicator[] = L"私募变动";

// True when |c| lies inside |ancestor|.
bool Within(DuiLib::CControlUI* c, DuiLib::CControlUI* ancestor) {
  // A control counts as inside itself. If either pointer is null the answer is false, so without a
  // fund tab no retry is taken for a fund retry.
  for (; c && ancestor; c = c->GetParent()) {
    if (c == ancestor)
      return true;
  }
  return false;
}

}  // namespace

// The table is searched from the top and the first match wins, so the clicks bound to a control
// name must stay above the general click entry, or OnClick would take them.
DUI_BEGIN_MESSAGE_MAP(PePoolPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"sm_name", PePoolPanel::OnFundNameClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zdnsmname", PePoolPanel::OnFundNameClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zdbtnsmmc", PePoolPanel::OnFundNameClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"retry_load", PePoolPanel::OnRetryLoad)
DUI_ON_MSGTYPE_CTRNAME(L"textchanged", L"edit_pe_stock_search", PePoolPanel::OnSearchTextChanged)
DUI_ON_MSGTYPE(L"selectchanged", PePoolPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"itemselect", PePoolPanel::OnItemSelect)
DUI_ON_MSGTYPE(L"click", PePoolPanel::OnClick)
DUI_ON_MSGTYPE(L"headerclick", PePoolPanel::OnHeaderClick)
DUI_ON_MSGTYPE(L"visibleseted", PePoolPanel::OnVisibleChanged)
DUI_END_MESSAGE_MAP()

PePoolPanel::PePoolPanel(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* container, PoolKind kind)
    : PanelBase(pm, private_funds::NamesOf(kind).instance),
      kind_(kind),
      names_(private_funds::NamesOf(kind)),
      container_(container),
      cells_(private_funds::QuoteCells::Program()),
      lookup_(private_funds::StoreCodeLookup()),
      build_row_(&private_funds::BuildRow) {
  // The sort reads cell values from this panel's store, so the context must not outlive the panel.
  sort_.values = &values_;
  auto& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetFunctionExplainInfo.connect(this, &PePoolPanel::OnGetFunctionExplainInfoRsp);
  hub.sigGetCirHolderEndDateIntList.connect(this, &PePoolPanel::OnGetCirHolderEndDateIntListRsp);
  // Only the signal that belongs to this kind is connected, and RequestPool makes the same choice;
  // the two must change together. The hub is shared, so answers to other askers arrive here too
  // and each handler checks the request id.
  if (kind_ == PoolKind::kBidding)
    hub.sigGetCirHolderRobbery.connect(this, &PePoolPanel::OnRobberyRsp);
  else
    hub.sigGetCirHolderStockPeriodStatsList.connect(this, &PePoolPanel::OnPeriodStatsRsp);
  hub.sigGetCirHolderStockHoldStatsLatList.connect(
      this, &PePoolPanel::OnGetCirHolderStockHoldStatsLatListRsp);
  hub.sigGetCirHolderChangeZbData.connect(this, &PePoolPanel::OnGetCirHolderChangeZbDataRsp);
  hub.sigCirHolderAddAttention.connect(this, &PePoolPanel::OnCirHolderAddAttentionRsp);
  hub.sigCirHolderDelAttention.connect(this, &PePoolPanel::OnCirHolderDelAttentionRsp);
}

PePoolPanel::~PePoolPanel() {
  // The quote subscription is ended first, while the slots still exist, and then the hub
  // connections, so no late answer reaches a destroyed panel.
  UnregisterQuotes();
  disconnect_all();
  criteria_.clear();
}

LPVOID PePoolPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"PePoolPanel") || DuiLib::EqualNoCase(name, names_.class_name))
    return this;
  // The cast matters: the follow view is a base class that may lie at another address than the
  // panel, and the caller gets an untyped pointer.
  if (DuiLib::EqualNoCase(name, L"PeFollowView"))
    return static_cast<PeFollowView*>(this);
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* PePoolPanel::CreateControl(LPCTSTR pstrClass) {
  // The chart is the one class in the layout that is built here; null leaves other names to the
  // rest of the layout builder.
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

bool PePoolPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(private_funds::kPeLayoutFolder) + names_.layout;
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  // The lookups need the controls, so they run only after the layout has been built.
  InitControls();
  return true;
}

// Caches the controls and hooks the lists. Any lookup may fail and leave null, which the other
// methods test for. Finding the period combo starts the chain of requests; without it nothing is
// loaded.
void PePoolPanel::InitControls() {
  header_ = FindSubControl(names_.header);
  filter_layout_ = FindSubControl(names_.filter);
  open_filter_ = FindSubControl(L"btn_open_filter");
  close_filter_ = FindSubControl(L"btn_close_filter");
  main_tab_ = AsTab(FindSubControl(L"tab_main"));
  stock_list_ = AsList(FindSubControl(names_.stock_list));
  if (stock_list_)
    stock_list_->OnNotify += DuiLib::MakeDelegate(this, &PePoolPanel::OnStockListNotify);
  fund_list_ = AsList(FindSubControl(L"list_sm_analysis"));
  if (fund_list_)
    fund_list_->OnNotify += DuiLib::MakeDelegate(this, &PePoolPanel::OnFundListNotify);
  stock_tab_ = AsTab(FindSubControl(L"tab_sm_stock"));
  fund_tab_ = AsTab(FindSubControl(L"tab_sm_analysis"));
  block_combo_ = AsCombo(FindSubControl(names_.block_combo));
  if (block_combo_)
    block_combo_->SetAttribute(L"scrollselect", L"false");
  period_combo_ = AsCombo(FindSubControl(names_.period_combo));
  if (period_combo_) {
    period_combo_->SetAttribute(L"scrollselect", L"false");
    RequestPeriods();
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"kchart_sm"))
    chart_ = static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"));
  if (chart_)
    chart_->SetPeriod(0);
  search_edit_ = FindSubControl(L"edit_pe_stock_search");
  period_label_ = FindSubControl(names_.period_label);
  ShowFilter(false);
}

int PePoolPanel::TabPage(const wchar_t* name) const {
  DuiLib::CTabLayoutUI* tab = AsTab(const_cast<PePoolPanel*>(this)->FindSubControl(name));
  return tab ? tab->GetCurSel() : -1;
}

int PePoolPanel::VisibleRows() const {
  int n = 0;
  for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i)
    n += stock_list_->GetItemAt(i)->IsOwnVisible() ? 1 : 0;
  return n;
}

void PePoolPanel::SetTabPage(DuiLib::CTabLayoutUI* tab, int page) {
  // A page the tab does not have is ignored: asking a three-page tab for page 3 leaves the current
  // page showing.
  if (tab && page < tab->GetCount())
    tab->SelectItem(page);
}

void PePoolPanel::NotifyContainer(const wchar_t* type, WPARAM w, LPARAM l) {
  // The notification is sent in the container's name and handled before this call returns, which
  // lets callers pass addresses of locals.
  if (container_ && GetManager())
    GetManager()->SendNotify(container_, type, w, l, false);
}

void PePoolPanel::ShowFilter(bool show) {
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

// ---- Requests ----

void PePoolPanel::RequestPeriods() {
  // Only the newest id is kept. After requests 7 and 8, the answer to 7 no longer matches and is
  // dropped. The pool, fund and chart requests work alike.
  period_id_ = DataWapi::GetInstance()->GetCirHolderEndDateIntList();
}

void PePoolPanel::RequestPool() {
  // The date stays unset until a period has been selected, so an early call asks nothing.
  if (end_date_ <= 0)
    return;
  if (kind_ == PoolKind::kBidding)
    pool_id_ = DataWapi::GetInstance()->GetCirHolderRobbery(end_date_);
  else
    pool_id_ =
        DataWapi::GetInstance()->GetCirHolderStockPeriodStatsList(end_date_, names_.service_type);
}

void PePoolPanel::RequestFunds() {
  // The funds depend on both the stock and the period; with either missing there is nothing to
  // ask.
  if (selected_stock_ <= 0 || end_date_ <= 0)
    return;
  fund_id_ = DataWapi::GetInstance()->GetCirHolderStockHoldStatsLatList(selected_stock_, end_date_);
}

// ---- Periods and the pool ----

void PePoolPanel::OnGetCirHolderEndDateIntListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderEndDateIntListRsp& rsp) {
  // An id of 0 means nothing was asked, so an answer carrying 0 must not match.
  if (period_id_ == 0 || rsp.request.requestId != period_id_ || !period_combo_)
    return;
  if (!ok) {
    // A failure is not an empty list: the retry button asks again.
    fw::log::LogError(L"[%s] the report periods failed", names_.class_name);
    SetTabPage(main_tab_, kFailedPage);
    // Enabled here as well because PoolAnswerDone, which does it otherwise, runs only after a pool
    // answer.
    if (header_)
      header_->SetEnabled(true);
    return;
  }
  // A retry fills the same combo, so the old items go first.
  period_combo_->RemoveAll();
  for (int d : rsp.endDates) {
    auto* item = new DuiLib::CListLabelElementUI();
    item->SetText(miscutil::FormatDateYmd(d).c_str());
    item->SetFixedHeight(35);
    // The tag keeps the date as the number that requests need; SelectPeriod reads it back, so the
    // text can be formatted freely.
    item->SetTag(static_cast<UINT_PTR>(d));
    period_combo_->Add(item);
  }
  if (period_combo_->GetCount() == 0) {
    SetTabPage(main_tab_, kEmptyPage);
    if (header_)
      header_->SetEnabled(true);
    return;
  }
  // The newest period, as its choice would load it.
  period_combo_->SelectItem(0, false, false);
  // The selection above raises no notification, so OnItemSelect does not load this period a second
  // time.
  SelectPeriod(0);
}

// Makes the item at the index the current period and asks for its pool. An index with no item
// changes nothing.
void PePoolPanel::SelectPeriod(int index) {
  DuiLib::CControlUI* item = period_combo_ ? period_combo_->GetItemAt(index) : nullptr;
  if (!item)
    return;
  if (period_label_)
    period_label_->SetText(
        sysapi::FormatW(L"当前持有私募分析(%s)", item->GetText().GetData()).c_str());
  // Must be set before RequestPool, which sends it.
  end_date_ = TagInt(item);
  if (stock_list_) {
    if (kind_ != PoolKind::kLocked)
      stock_list_->SetVisible(false);
    // The rows of the former period go at once, so they are not shown under the new date while the
    // answer is awaited.
    values_.ClearList(stock_list_);
    if (kind_ != PoolKind::kLocked)
      stock_list_->SetVisible(true);
  }
  RequestPool();
}

void PePoolPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender == period_combo_) {
    SelectPeriod(static_cast<int>(msg.wParam));
  } else if (msg.pSender && msg.pSender == block_combo_) {
    DuiLib::CControlUI* item = block_combo_->GetItemAt(static_cast<int>(msg.wParam));
    if (!item)
      return;
    const std::wstring text = item->GetText().GetData();
    // Choosing "全部" removes the block criterion instead of looking for a block of that name.
    SetCriterion(0, text, text == kAllBlocks);
  }
}

void PePoolPanel::OnPeriodStatsRsp(
    int ok,
    const data_wapi_signal::GetCirHolderStockPeriodStatsListRsp& rsp) {
  if (pool_id_ == 0 || rsp.request.requestId != pool_id_)
    return;
  // The three outcomes differ: rows replace the pool, an empty answer clears it, and a failure
  // keeps records and rows so that they still match each other.
  if (ok && !rsp.items.empty()) {
    // Set before the fill, which reads records_ when it gets no bids.
    records_ = rsp.items;
    FillPoolList(nullptr);
    SetTabPage(stock_tab_, kContentPage);
  } else if (ok) {
    records_.clear();
    values_.ClearList(stock_list_);
    SetTabPage(stock_tab_, kEmptyPage);
    SetTabPage(fund_tab_, kEmptyPage);
  } else {
    fw::log::LogError(L"[%s] the pool of %d failed; %d rows kept", names_.class_name, end_date_,
                      stock_list_ ? stock_list_->GetCount() : 0);
    SetTabPage(stock_tab_, kFailedPage);
    SetTabPage(fund_tab_, kFailedPage);
  }
  PoolAnswerDone();
}

void PePoolPanel::OnRobberyRsp(int ok, const data_wapi_signal::GetCirHolderRobberyRsp& rsp) {
  if (pool_id_ == 0 || rsp.request.requestId != pool_id_)
    return;
  if (ok && !rsp.list.empty()) {
    // The fill appends one converted record per bid, so it must start from an empty vector for the
    // two to line up by index.
    records_.clear();
    FillPoolList(&rsp.list);
    SetTabPage(stock_tab_, kContentPage);
  } else if (ok) {
    records_.clear();
    values_.ClearList(stock_list_);
    SetTabPage(stock_tab_, kEmptyPage);
    SetTabPage(fund_tab_, kEmptyPage);
  } else {
    fw::log::LogError(L"[%s] the pool of %d failed; %d rows kept", names_.class_name, end_date_,
                      stock_list_ ? stock_list_->GetCount() : 0);
    SetTabPage(stock_tab_, kFailedPage);
    SetTabPage(fund_tab_, kFailedPage);
  }
  PoolAnswerDone();
}

void PePoolPanel::PoolAnswerDone() {
  // The stock and fund tabs show how the answer went, so the main tab goes back to its content
  // page even after a failure.
  if (main_tab_ && header_) {
    SetTabPage(main_tab_, kContentPage);
    header_->SetEnabled(true);
  }
  LogPlaces();
}

// Builds the pool rows, from records_ alone or from bids that are converted on the way. With bids,
// the caller must have emptied records_, because records_[i] has to describe bids[i].
void PePoolPanel::FillPoolList(const std::vector<CirHolderRobberyItem>* bids) {
  if (!stock_list_)
    return;
  // A new answer replaces the rows (a retry must not append a copy).
  values_.ClearList(stock_list_);
  // A set gives each block once and in order: records in B, A and B yield A, B.
  std::set<std::wstring> blocks;
  const size_t count = bids ? bids->size() : records_.size();
  for (size_t i = 0; i < count; ++i) {
    if (bids)
      records_.push_back(private_funds::PoolRecordOf((*bids)[i]));
    DuiLib::CControlUI* row = build_row_ ? build_row_(names_.row_layout, GetManager()) : nullptr;
    if (!row)
      continue;
    // The row gets the record's index, not its place in the list, so a record without a row, or a
    // later sort, does not break the link to records_.
    private_funds::FillPoolRow(kind_, stock_list_, row, static_cast<int>(i), records_[i],
                               bids ? &(*bids)[i] : nullptr, &values_, cells_);
    blocks.insert(records_[i].blockName);
    row->OnNotify += DuiLib::MakeDelegate(this, &PePoolPanel::OnStockRowNotify);
    // A list that refuses the row does not own it, so it is freed here.
    if (!stock_list_->Add(row))
      delete row;
  }
  fw::log::LogInfo(L"[%s] pool of %d: %d records, %d rows", names_.class_name, end_date_,
                   static_cast<int>(records_.size()), stock_list_->GetCount());
  // The new blocks with "全部" chosen: the block filter goes and the
  // criteria apply to the new rows (done here, not through the combo's
  // notification, so the rows are ready when the answer is handled).
  if (!blocks.empty() && block_combo_) {
    private_funds::FillBlockCombo(block_combo_, blocks, false);
    // Key 20 is the block criterion, as SetCriterion forms it from 20 plus kind 0. Search text and
    // filter fields stay in force for the new rows.
    criteria_.erase(20);
  }
  ApplyCriteria();
}

// ---- Criteria ----

void PePoolPanel::SetCriterion(int kind, const std::wstring& text, bool remove) {
  // Kinds 0, 1 and 2 are the block, the search text and the filter fields, giving keys 20 to 22.
  // Stock types use keys 0 to 2 in the same map, so the offset keeps them apart.
  const int key = 20 + kind;
  if (remove) {
    criteria_.erase(key);
  } else {
    auto it = criteria_.find(key);
    if (it == criteria_.end())
      criteria_[key] = std::make_unique<private_funds::PeCriteriaByColumn>(kind, text, lookup_);
    else
      static_cast<private_funds::PeCriteriaByColumn*>(it->second.get())->SetPattern(text);
  }
  ApplyCriteria();
}

void PePoolPanel::SetStockTypeCriterion(int type, bool on) {
  // The type itself is the key, so switching a type on again replaces its criterion.
  if (on)
    criteria_[type] = std::make_unique<private_funds::PeCriteriabyStockType>(type, lookup_);
  else
    criteria_.erase(type);
  ApplyCriteria();
}

void PePoolPanel::SelectFirstVisible() {
  if (!stock_list_)
    return;
  for (int i = 0; i < stock_list_->GetCount(); ++i) {
    if (stock_list_->GetItemAt(i)->IsOwnVisible()) {
      // The selection is made with its notification, which loads the chart and the funds through
      // OnStockListNotify.
      stock_list_->SelectItem(i, false, true);
      return;
    }
  }
}

void PePoolPanel::ApplyCriteria() {
  if (!stock_list_)
    return;
  // All rows are shown first and the criteria then applied in turn, so removing one criterion
  // brings back the rows that only it had hidden.
  for (int i = 0; i < stock_list_->GetCount(); ++i)
    stock_list_->GetItemAt(i)->SetVisible(true);
  SetTabPage(main_tab_, kContentPage);
  for (auto& [key, criterion] : criteria_)
    criterion->Apply(stock_list_, records_);
  // Numbering comes after the criteria because it depends on which rows remain visible.
  private_funds::RenumberRows(stock_list_, true);
  if (VisibleRows() > 0) {
    SetTabPage(main_tab_, kContentPage);
    // The selection is dropped first because selecting the index that is already current raises no
    // notification, and the chart and funds would stay on the old stock.
    stock_list_->SelectItem(-1, false, false);
    SelectFirstVisible();
  } else if (stock_list_->GetCount() > 0 || !records_.empty()) {
    SetTabPage(main_tab_, kEmptyPage);
  }
}

// ---- The selected stock and its funds ----

bool PePoolPanel::OnStockListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // True is returned for notifications of no interest too, so that other delegates still get them.
  if (!msg || msg->sType != L"itemselect" || msg->pSender != stock_list_)
    return true;
  DuiLib::CControlUI* row = stock_list_->GetItemAt(static_cast<int>(msg->wParam));
  if (!row)
    return true;
  // The row's user data holds the security id, from which both the chart's market and code and the
  // fund request are derived.
  const int id = UserDataInt(row);
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  if (chart_)
    chart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 0x7FFFFFFF, 0);
  selected_stock_ = id;
  // The funds of the former stock go before the request, so they do not appear to belong to the
  // new one.
  if (fund_list_) {
    fund_list_->SetVisible(false);
    values_.ClearList(fund_list_);
    fund_list_->SetVisible(true);
  }
  RequestFunds();
  return true;
}

void PePoolPanel::OnGetCirHolderStockHoldStatsLatListRsp(
    int ok,
    const data_wapi_signal::GetCirHolderStockHoldStatsLatListRsp& rsp) {
  // When the user moves quickly from one stock to another, only the answer for the last one
  // passes.
  if (fund_id_ == 0 || rsp.request.requestId != fund_id_)
    return;
  if (ok && !rsp.items.empty()) {
    FillAnalysisList(rsp.items);
    SetTabPage(fund_tab_, kContentPage);
  } else if (ok) {
    SetTabPage(fund_tab_, kEmptyPage);
  } else {
    fw::log::LogError(L"[%s] the funds of %d failed", names_.class_name, selected_stock_);
    SetTabPage(fund_tab_, kFailedPage);
  }
}

void PePoolPanel::FillAnalysisList(const std::vector<CirHolderStockHoldStatsItem>& items) {
  if (!fund_list_)
    return;
  values_.ClearList(fund_list_);
  for (const CirHolderStockHoldStatsItem& item : items) {
    DuiLib::CControlUI* row =
        build_row_ ? build_row_(L"pe_analysis_pool_Item.xml", GetManager()) : nullptr;
    if (!row)
      continue;
    private_funds::FillAnalysisRow(fund_list_, row, item, &values_);
    // Going through an unsigned 32-bit value keeps a negative id from filling the upper half of a
    // 64-bit tag: -1 is stored as 0xFFFFFFFF.
    row->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(item.holderId)));
    if (!fund_list_->Add(row))
      delete row;
  }
  if (fund_list_->GetCount() > 0)
    fund_list_->SelectItem(0, false, true);
}

bool PePoolPanel::OnFundListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"itemselect" || msg->pSender != fund_list_ || selected_stock_ <= 0)
    return true;
  DuiLib::CControlUI* row = fund_list_->GetItemAt(static_cast<int>(msg->wParam));
  if (!row)
    return true;
  zb_id_ = DataWapi::GetInstance()->GetCirHolderChangeZbData(selected_stock_, TagInt(row));
  return true;
}

void PePoolPanel::OnGetCirHolderChangeZbDataRsp(
    int ok,
    const data_wapi_signal::GetCirHolderChangeZbDataRsp& rsp) {
  // A failed or empty answer leaves the chart's indicator as it was.
  if (zb_id_ == 0 || rsp.request.requestId != zb_id_ || !ok || rsp.points.empty())
    return;
  // The points are stored before the pane is added, and through the class, so this works without a
  // chart as well.
  kline::CKLineChartPanelUI::StoreHolderChange(rsp.points);
  if (!chart_)
    return;
  // Earlier panes go first, so selecting one fund after another does not pile them up.
  chart_->RemoveAllZB();
  chart_->AddZBPane(kChangeIndicator);
  chart_->Invalidate();
  LogPlaces();  // The rows are laid out by now.
}

// ---- Rows ----

bool PePoolPanel::OnStockRowNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || (msg->sType != L"dbclick" && msg->sType != L"itemactivate"))
    return true;
  OpenRow(msg->pSender);
  return true;
}

bool PePoolPanel::OpenRow(DuiLib::CControlUI* row) {
  if (!row || !row->GetParent())
    return false;
  // A row's parent is the list's body, and the body's parent is the list. When that does not hold,
  // the pool list is used.
  DuiLib::CListUI* list = AsList(row->GetParent()->GetParent());
  if (!list)
    list = stock_list_;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(UserDataInt(row));
  data_center::KeySearchStockInfo info;
  // The detail view needs the stock's name, so without a lookup, or for a code it does not know,
  // nothing opens and false is returned.
  if (!cells_.code_info || !cells_.code_info(mc.market, mc.code, &info))
    return false;
  return private_funds::OpenStockDetailFromList(list, mc.market, mc.code, info.name);
}

void PePoolPanel::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item)
    return;
  const std::wstring name = item->GetName().GetData();
  if (name == L"num_header" || name == L"operate_header")
    return;
  DuiLib::CControlUI* header = item->GetParent();
  DuiLib::CListUI* list = header ? AsList(header->GetParent()) : nullptr;
  if (!list || std::wstring(list->GetClass()) != L"ListUI")
    return;
  // Set before LastState is used, so that the click changes the state of the clicked list and not
  // of the one sorted before.
  sort_.last_sorted = sort_.IndexOf(list);
  auto* box = static_cast<DuiLib::CContainerUI*>(header->GetInterface(L"Container"));
  const int column = box ? box->GetItemIndex(item) : -1;
  if (column < 0)
    return;
  private_funds::RowSortState& state = sort_.LastState();
  private_funds::ApplyHeaderClick(&state, column);
  private_funds::ShowSortArrow(box, column, state.ascending);
  private_funds::SortList(list, &sort_);
  private_funds::RenumberRows(list, true);
  // Sorting may put a row hidden by the criteria on top, so the pool selects the first visible row
  // and not simply row 0. Both selections notify, so the dependent views follow.
  if (list == stock_list_)
    SelectFirstVisible();
  else if (list->GetCount() > 0)
    list->SelectItem(0, false, true);
}

// ---- Follows ----

void PePoolPanel::OnCirHolderAddAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderAddAttentionRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  // At most one fund follow is awaited, in fund_follow_id_, where 0 means none. Stock follows wait
  // in pending_, so several can be under way at once.
  if (id != 0 && id == fund_follow_id_) {
    fund_follow_id_ = 0;
    if (!ok || !fund_list_)
      return;
    for (int i = 0; i < fund_list_->GetCount(); ++i) {
      DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
      if (TagInt(row) == rsp.holderId)
        private_funds::SetAnalysisFollow(row, rsp.id);
    }
    return;
  }
  auto it = pending_.find(id);
  if (it == pending_.end())
    return;
  // Copied before the erase, which destroys the entry. The entry goes on failure too, as no second
  // answer is awaited.
  const StockAsk ask = it->second;
  pending_.erase(it);
  if (!ok || !stock_list_)
    return;
  // The loop does not stop at the first match, since a stock may have several rows.
  for (int i = 0; i < stock_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = stock_list_->GetItemAt(i);
    if (UserDataInt(row) == ask.stock)
      private_funds::SetStockRowFollow(row, rsp.id);
  }
}

void PePoolPanel::OnCirHolderDelAttentionRsp(
    int ok,
    const data_wapi_signal::CirHolderDelAttentionRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  if (id != 0 && id == fund_unfollow_id_) {
    fund_unfollow_id_ = 0;
    if (!ok || !fund_list_)
      return;
    for (int i = 0; i < fund_list_->GetCount(); ++i) {
      DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
      // A follow id of -1 marks the row as not followed.
      if (TagInt(row) == rsp.holderId)
        private_funds::SetAnalysisFollow(row, -1);
    }
    return;
  }
  auto it = pending_.find(id);
  if (it == pending_.end())
    return;
  // The request named only the follow id, so the stock whose rows must change comes from the
  // remembered ask.
  const StockAsk ask = it->second;
  pending_.erase(it);
  if (!ok || !stock_list_)
    return;
  for (int i = 0; i < stock_list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = stock_list_->GetItemAt(i);
    if (UserDataInt(row) == ask.stock)
      private_funds::SetStockRowFollow(row, -1);
  }
}

// Applies the follow changes collected in the shared mirror to the rows. A change with a positive
// stock id concerns a stock, any other a fund. The mirror is cleared at the end, so each change is
// applied once.
void PePoolPanel::RefreshFollowButtons() {
  private_funds::FollowMirror& pending = pending_follows();
  if (pending.empty())
    return;
  for (const FollowChange& c : pending.Changes()) {
    if (c.stockId > 0) {
      // A stock follow changes the row of that stock under that fund only.
      for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i) {
        DuiLib::CControlUI* row = stock_list_->GetItemAt(i);
        // The tag is the index into records_. A negative one becomes a huge unsigned value and
        // fails the bounds test below.
        const size_t at = static_cast<size_t>(TagInt(row));
        if (UserDataInt(row) == c.stockId && at < records_.size() &&
            records_[at].holderId == c.holderId)
          private_funds::SetStockRowFollow(row, c.attentionId);
      }
      continue;
    }
    for (int i = 0; fund_list_ && i < fund_list_->GetCount(); ++i) {
      DuiLib::CControlUI* row = fund_list_->GetItemAt(i);
      if (TagInt(row) == c.holderId)
        private_funds::SetAnalysisFollow(row, c.attentionId);
    }
  }
  pending.Clear();
}

// ---- Quotes ----

void PePoolPanel::RegisterQuotes() {
  private_funds::SubscribeAShareQuotes(this, &PePoolPanel::OnType2StockSimpleAns,
                                       &quotes_registered_);
}

void PePoolPanel::UnregisterQuotes() {
  private_funds::UnsubscribeAShareQuotes(this, &quotes_registered_);
}

void PePoolPanel::OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans&,
                                        const data_center::structs::RegType2StockSimple_req&,
                                        const data_center::structs::ResultMsg& msg) {
  if (msg.code != 0 || !stock_list_)
    return;
  // Hidden rows are updated too, so their prices are current when a criterion is lifted.
  for (int i = 0; i < stock_list_->GetCount(); ++i)
    private_funds::UpdateRowQuote(stock_list_->GetItemAt(i), &values_, cells_);
}

// ---- Notifications ----

void PePoolPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  // This option does not stay selected: the stock option is selected in its place, without events,
  // so the change does not come back here.
  if (name == L"op_pe_sm") {
    if (auto* stock = AsOption(FindSubControl(L"op_stock_sm")))
      stock->Selected(true, false);
    if (auto* fund = AsOption(msg.pSender))
      fund->Selected(false, false);
    return;
  }
  // The place of the name in hide_options is the stock type: a match at index 1 switches criterion
  // 1.
  for (int type = 0; type < 3; ++type) {
    if (name == names_.hide_options[type]) {
      auto* option = AsOption(msg.pSender);
      SetStockTypeCriterion(type, option && option->IsSelected());
      return;
    }
  }
}

void PePoolPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  DataWapi* wapi = DataWapi::GetInstance();
  if (name == L"btn_pe_jump2detail") {
    help_id_ = wapi->GetFunctionExplainInfo(L"PCSMLJ");
  } else if (name == L"btn_pe_stock_search") {
    if (search_edit_) {
      const std::wstring text = search_edit_->GetText().GetData();
      // Searching with an empty box lifts the search criterion instead of matching empty text.
      SetCriterion(1, text, text.empty());
    }
  } else if (name == L"btn_open_filter") {
    ShowFilter(true);
  } else if (name == L"btn_close_filter") {
    ShowFilter(false);
  } else if (name == L"btn_search" || name == L"btn_clear_search") {
    auto* box = filter_layout_
                    ? static_cast<DuiLib::CContainerUI*>(filter_layout_->GetInterface(L"Container"))
                    : nullptr;
    std::wstring filter;
    for (int i = 0; box && i < box->GetCount(); ++i) {
      DuiLib::CControlUI* c = box->GetItemAt(i);
      if (std::wstring(c->GetClass()) != L"EditUI")
        continue;
      if (name == L"btn_clear_search") {
        c->SetText(L"");
      } else if (!c->GetText().IsEmpty()) {
        if (!filter.empty())
          filter += L"&";
        // Each filled edit adds its user data as the key: edits keyed a and b holding 1 and 2 give
        // "a=1&b=2". Only direct children of the filter layout are read.
        filter += std::wstring(c->GetUserData().GetData()) + L"=" + c->GetText().GetData();
      }
    }
    if (name == L"btn_clear_search")
      SetCriterion(2, L"", true);
    else if (!filter.empty())
      SetCriterion(2, filter, false);
  } else if (name == L"btn_listitem_add_attention") {
    const StockAsk ask{UserDataInt(msg.pSender), TagInt(msg.pSender), true};
    const int64_t id = wapi->CirHolderAddAttention(1, ask.holder, ask.stock);
    NotifyContainer(L"UpdateMyConcernPage", 1, 0);
    // The ask is stored under the request id so that the answer can find the stock's rows.
    pending_[id] = ask;
  } else if (name == L"btn_listitem_del_attention") {
    DuiLib::CControlUI* row = msg.pSender->GetParent();
    // The button may be nested at any depth in its row, so this climbs until the grandparent is a
    // list; the control reached is then the row, which carries the stock id.
    while (row && row->GetParent() && !AsList(row->GetParent()->GetParent()))
      row = row->GetParent();
    const StockAsk ask{UserDataInt(row), 0, false};
    pending_[wapi->CirHolderDelAttention(TagInt(msg.pSender))] = ask;
  } else if (name == L"btn_add_anlysis_like") {
    // Type 2 follows a fund and passes -1 for the stock, whereas the stock button uses type 1 with
    // both ids.
    fund_follow_id_ = wapi->CirHolderAddAttention(2, TagInt(msg.pSender), -1);
    NotifyContainer(L"UpdateMyConcernPage", 2, 0);
  } else if (name == L"btn_del_anlysis_like") {
    fund_unfollow_id_ = wapi->CirHolderDelAttention(TagInt(msg.pSender));
    NotifyContainer(L"UpdateMyConcernPage", 2, 0);
  }
}

void PePoolPanel::OnSearchTextChanged(DuiLib::TNotifyUI& msg) {
  // Emptying the box lifts the search at once, while typed text waits for the search button.
  if (msg.pSender && msg.pSender == search_edit_ && search_edit_->GetText().IsEmpty())
    SetCriterion(1, L"", true);
}

void PePoolPanel::OnFundNameClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetText().IsEmpty())
    return;
  DuiLib::CDuiString text = msg.pSender->GetText();
  // The address of a local is passed, which works because the notification is handled before this
  // call returns. A receiver must copy the text if it needs it later.
  NotifyContainer(L"SearchSmName", reinterpret_cast<WPARAM>(&text),
                  static_cast<LPARAM>(msg.pSender->GetTag()));
}

void PePoolPanel::OnRetryLoad(DuiLib::TNotifyUI& msg) {
  // Repeats the step that the button belongs to: the funds when it lies in the fund tab and a
  // stock is selected, the periods when none were loaded, otherwise the pool.
  if (Within(msg.pSender, fund_tab_) && selected_stock_ > 0 && stock_list_ &&
      stock_list_->GetCount() > 0) {
    RequestFunds();  // The funds of the selected stock again.
  } else if (!period_combo_ || period_combo_->GetCount() == 0) {
    RequestPeriods();
  } else {
    RequestPool();
  }
}

void PePoolPanel::OnVisibleChanged(DuiLib::TNotifyUI& msg) {
  // The same notification may come from other controls, and only the panel's own visibility
  // counts.
  if (msg.pSender != this)
    return;
  if (chart_)
    chart_->OnVisible(msg.wParam != 0);
  if (msg.wParam) {
    RegisterQuotes();
    // Follow changes collected while the panel was hidden are applied now.
    RefreshFollowButtons();
  } else {
    UnregisterQuotes();
    // Changes collected while it was visible are dropped, so the next showing applies only those
    // that come after this point.
    pending_follows().Clear();
  }
}

void PePoolPanel::OnGetFunctionExplainInfoRsp(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  if (help_id_ == 0 || rsp.request.requestId != help_id_)
    return;
  mainpanel::OpenExplainLink(ok, help_id_, rsp);
}

void PePoolPanel::LogPlaces() {
  DuiLib::CControlUI* first = nullptr;
  for (int i = 0; stock_list_ && i < stock_list_->GetCount() && !first; ++i) {
    if (stock_list_->GetItemAt(i)->IsOwnVisible())
      first = stock_list_->GetItemAt(i);
  }
  DuiLib::CControlUI* code = first ? private_funds::Cell(first, L"code") : nullptr;
  // The code cell stands for the row when it exists, otherwise the row itself is measured; with no
  // visible row the pointer is null.
  fw::log::LogInfo(L"[PePool] place of [first_row] %s",
                   private_funds::ScreenRectText(code ? code : first).c_str());
  for (const wchar_t* name : {L"option_pe_building", L"option_pe_locked", L"option_pe_bidding",
                              L"option_pe_myconcerns", L"option_pe_outstanding"}) {
    // Looked up in the whole window and not under this panel.
    DuiLib::CControlUI* c = GetManager() ? GetManager()->FindControl(name) : nullptr;
    fw::log::LogInfo(L"[PePool] place of [%s] %s", name, private_funds::ScreenRectText(c).c_str());
  }
}
