/*
 * Loads a fund's trade records and joint operations through DataWapi and shows them in tabbed
 * lists. Select sends the requests and keeps their ids; the answers come back over shared signals,
 * and a handler drops an answer whose id is not the one kept. Trade records are cached per page,
 * and both the lists and the zoom window are filled from that cache. Stock follows run beside
 * this: a request waits in pending_ until its answer updates rows, cache and zoom and is reported
 * to the view. Init has to run before Select, or answers are cached with no list to show them.
 */
#include "app/panels/private_funds/fund_records_area.h"

#include <cwchar>

#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/pe_detail_frame.h"
#include "app/panels/private_funds/pe_invest_detail_frame.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/format.h"

namespace private_funds {

namespace {

using data_wapi_signal::CirHolderHoldRecordItem;

// Page indices inside each trade page's own tab and inside the joint operations' tab; the layouts
// must keep this order.
constexpr int kListPage = 0;
constexpr int kLoadingPage = 1;
constexpr int kEmptyPage = 2;
constexpr int kFailedPage = 3;

// The first list of |page|, depth first.
DuiLib::CListUI* PageList(DuiLib::CControlUI* page) {
  if (!page)
    return nullptr;
  if (DuiLib::CListUI* l = AsList(page))
    return l;
  DuiLib::CContainerUI* box = Box(page);
  for (int i = 0; box && i < box->GetCount(); ++i) {
    if (DuiLib::CListUI* l = PageList(box->GetItemAt(i)))
      return l;
  }
  return nullptr;
}
// Accepts a null tab, so callers can pass a failed lookup straight in. A page beyond the tab's
// count is ignored and the current page stays.
void SetPage(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab && page < tab->GetCount())
    tab->SelectItem(page);
}

}  // namespace

FundRecordsArea::FundRecordsArea(RowValueStore* values,
                                 RowSortContext* sort,
                                 const QuoteCells* cells,
                                 std::wstring option_prefix)
    : values_(values), sort_(sort), cells_(cells), option_prefix_(std::move(option_prefix)) {
  // The hub is shared, so the area also hears answers to requests made elsewhere; this is why each
  // handler starts with an id check.
  auto& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetCirHolderHoldRecordList.connect(this, &FundRecordsArea::OnHoldRecords);
  hub.sigGetCirHolderQuitAndReduceRecordList.connect(this, &FundRecordsArea::OnQuitRecords);
  hub.sigGetCirHolderJointOperationList.connect(this, &FundRecordsArea::OnJointOperations);
  hub.sigCirHolderAddAttention.connect(this, &FundRecordsArea::OnAddAttention);
  hub.sigCirHolderDelAttention.connect(this, &FundRecordsArea::OnDelAttention);
}

FundRecordsArea::~FundRecordsArea() {
  *alive_ = false;
  disconnect_all();
  // The frame's callback captures this, so it is cleared before the delete. The member is nulled
  // first, so code running during the delete finds no frame.
  if (detail_frame_) {
    PEDetailFrame* frame = detail_frame_;
    detail_frame_ = nullptr;
    frame->set_on_gone(nullptr);
    delete frame;
  }
}

void FundRecordsArea::Init(DuiLib::CContainerUI* root,
                           DuiLib::CPaintManagerUI* pm,
                           const wchar_t* union_tab) {
  root_ = root;
  pm_ = pm;
  if (!root)
    return;
  trade_tab_ = AsTab(root->FindSubControl(L"tab_sm_trade"));
  // The page index is also the record kind and the suffix of the option's name. A page without a
  // list gets no entry, and trade_list then returns null.
  for (int i = 0; trade_tab_ && i < trade_tab_->GetCount(); ++i) {
    if (DuiLib::CListUI* list = PageList(trade_tab_->GetItemAt(i)))
      trade_lists_[i] = list;
  }
  union_tab_ = AsTab(root->FindSubControl(union_tab));
  union_list_ = AsList(root->FindSubControl(L"list_sm_union_fight"));
}

DuiLib::CListUI* FundRecordsArea::trade_list(int kind) const {
  auto it = trade_lists_.find(kind);
  return it == trade_lists_.end() ? nullptr : it->second;
}

const std::vector<CirHolderHoldRecordItem>& FundRecordsArea::records(int kind) {
  // Indexing creates an empty entry for a kind not loaded yet, which is why the method is not
  // const. The reference ends at the next Select or ShowNone, as both clear the map.
  return records_[kind];
}

void FundRecordsArea::Select(int holder_id, bool personal, int product) {
  holder_ = holder_id;
  personal_ = personal;
  for (int i = 0; trade_tab_ && i < trade_tab_->GetCount(); ++i) {
    SetPage(AsTab(trade_tab_->GetItemAt(i)), kLoadingPage);
    if (DuiLib::CListUI* list = trade_list(i)) {
      list->SetVisible(false);
      values_->ClearList(list);
      list->SetVisible(true);
    }
  }
  // The old fund's records go before the requests are sent, so a zoom opened while loading shows
  // no rows of that fund.
  records_.clear();
  DataWapi* wapi = DataWapi::GetInstance();
  // The new id replaces the old one: after selecting fund 7 and then fund 9, a late answer for 7
  // carries the earlier id and is dropped.
  hold_id_ = wapi->GetCirHolderHoldRecordList(holder_id, product, product > 0, L"");
  quit_id_ = wapi->GetCirHolderQuitAndReduceRecordList(holder_id, product, product > 0);
  if (union_list_) {
    union_list_->SetVisible(false);
    values_->ClearList(union_list_);
    union_list_->SetVisible(true);
    SetPage(union_tab_, kLoadingPage);
    // In a layout without this list no request is sent and union_id_ stays 0, which
    // OnJointOperations rejects.
    union_id_ = wapi->GetCirHolderJointOperationList(holder_id);
  }
}

void FundRecordsArea::ShowNone() {
  holder_ = 0;
  // An id of 0 means no answer is awaited. pending_ is left alone, so a stock follow still out is
  // reported when it is answered.
  hold_id_ = quit_id_ = union_id_ = 0;
  records_.clear();
  union_records_.clear();
  for (int i = 0; trade_tab_ && i < trade_tab_->GetCount(); ++i) {
    SetPage(AsTab(trade_tab_->GetItemAt(i)), kEmptyPage);
    if (DuiLib::CControlUI* option =
            root_ ? root_->FindSubControl((option_prefix_ + std::to_wstring(i)).c_str()) : nullptr)
      option->SetText((std::wstring(TradeKindTitle(i)) + L"：---").c_str());
  }
  SetPage(union_tab_, kEmptyPage);
  if (DuiLib::CControlUI* count = root_ ? root_->FindSubControl(L"op_sm_union_fight") : nullptr)
    count->SetText(L"联合作战记录：0");
}

void FundRecordsArea::OnHoldRecords(int ok,
                                    const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp) {
  if (hold_id_ == 0 || rsp.request.requestId != hold_id_)
    return;
  if (ok) {
    // One answer feeds three pages. Records with statuses 0, 1, 2 and 3 put four rows on page 0,
    // two on page 1 (statuses 1 and 2) and one on page 2 (status 0). Pages 1 and 2 are appended
    // to, so they rely on Select having emptied them.
    records_[0] = rsp.records;
    for (const CirHolderHoldRecordItem& r : rsp.records) {
      if (r.holdingStatus == 0)
        records_[2].push_back(r);
      else if (r.holdingStatus == 1 || r.holdingStatus == 2)
        records_[1].push_back(r);
    }
  }
  for (int kind = 0; kind < 3; ++kind)
    FillTradeTab(kind, ok != 0);
  fw::log::LogInfo(L"[FundRecordsArea] fund[%d] trade records[%d]", holder_,
                   static_cast<int>(records_[0].size()));
  // This runs after a failed answer too, when the three pages show the failed page.
  if (records_shown_)
    records_shown_();
}

void FundRecordsArea::OnQuitRecords(int ok,
                                    const data_wapi_signal::GetCirHolderHoldRecordListRsp& rsp) {
  if (quit_id_ == 0 || rsp.request.requestId != quit_id_)
    return;
  // Page 3 has its own request and may be filled before or after the other three; neither handler
  // touches the other's entries.
  if (ok)
    records_[3] = rsp.records;
  FillTradeTab(3, ok != 0);
}

void FundRecordsArea::FillTradeTab(int kind, bool ok) {
  DuiLib::CTabLayoutUI* page = trade_tab_ ? AsTab(trade_tab_->GetItemAt(kind)) : nullptr;
  DuiLib::CListUI* list = trade_list(kind);
  const auto& rows = records_[kind];
  if (DuiLib::CControlUI* option =
          root_ ? root_->FindSubControl((option_prefix_ + std::to_wstring(kind)).c_str())
                : nullptr) {
    // The option tells failure from emptiness: a failed load reads "---", an answer without
    // records reads 0.
    const std::wstring count = ok ? sysapi::FormatW(L"%d", static_cast<int>(rows.size())) : L"---";
    option->SetText((std::wstring(TradeKindTitle(kind)) + L"：" + count).c_str());
  }
  if (!ok) {
    SetPage(page, kFailedPage);
    return;
  }
  if (!list || rows.empty()) {
    SetPage(page, kEmptyPage);
    return;
  }
  values_->ClearList(list);
  for (const CirHolderHoldRecordItem& r : rows) {
    DuiLib::CControlUI* row = BuildRow(TradeRowLayout(kind), pm_);
    if (!row)
      continue;
    // The row is added before it is filled, so GetCount() - 1 is its own index: 0 for the first,
    // with no gap where a row could not be built.
    list->Add(row);
    FillTradeRow(row, list->GetCount() - 1, r, false, personal_, values_, *cells_);
    if (row_notify_)
      row->OnNotify += DuiLib::MakeDelegate(this, row_notify_);
  }
  if (DuiLib::CListHeaderUI* header = list->GetHeader()) {
    if (DuiLib::CControlUI* item = header->FindSubControl(L"sm_name_header")) {
      // Set on every fill, because the same list serves personal and other funds in turn.
      item->SetFixedWidth(personal_ ? 0 : 250);
      item->SetVisible(!personal_);
    }
  }
  SetPage(page, kListPage);
  // The order matters: the sort moves rows, so numbering comes after it, and the selection comes
  // last to land on the top row as shown.
  SortList(list, sort_);
  RenumberRows(list, true);
  list->SelectItem(0, false, false);
}

void FundRecordsArea::OnJointOperations(
    int ok,
    const data_wapi_signal::GetCirHolderJointOperationListRsp& rsp) {
  if (union_id_ == 0 || rsp.request.requestId != union_id_)
    return;
  if (DuiLib::CControlUI* count = root_ ? root_->FindSubControl(L"op_sm_union_fight") : nullptr)
    count->SetText((std::wstring(L"联合作战记录：") +
                    (ok ? sysapi::FormatW(L"%d", static_cast<int>(rsp.items.size())) : L"---"))
                       .c_str());
  if (!ok || rsp.items.empty() || !union_list_) {
    union_records_.clear();
    SetPage(union_tab_, ok ? kEmptyPage : kFailedPage);
    return;
  }
  SetPage(union_tab_, kListPage);
  union_records_ = rsp.items;
  values_->ClearList(union_list_);
  for (size_t k = 0; k < rsp.items.size(); ++k) {
    DuiLib::CControlUI* row = BuildRow(L"pe_union_fight_item.xml", pm_);
    if (!row)
      continue;
    union_list_->Add(row);
    // The position counts rows from 1, while k is the record's index in union_records_, the index
    // ShowInvestDetail takes. The third record normally gets 3 and 2; if an earlier row could not
    // be built, it gets 2 and 2.
    FillUnionRow(row, union_list_->GetCount(), rsp.items[k], static_cast<int>(k), values_);
  }
  if (union_list_->GetCount() > 0)
    union_list_->SelectItem(0, false, false);
}

void FundRecordsArea::FollowStock(DuiLib::CControlUI* button, bool follow) {
  if (!button)
    return;
  // The button carries both ids: the stock in its user data, the attention id in the low 32 bits
  // of its tag, so 0xFFFFFFFF comes back as -1.
  FollowStockId(UserDataInt(button), static_cast<int>(static_cast<uint32_t>(button->GetTag())),
                follow);
}

void FundRecordsArea::FollowStockId(int stock_id, int attention_id, bool follow) {
  DataWapi* wapi = DataWapi::GetInstance();
  // The holder is noted at the time of asking, so the report names the right fund even if another
  // is selected before the answer.
  const StockAsk ask{stock_id, holder_};
  const int64_t id = follow ? wapi->CirHolderAddAttention(1, holder_, stock_id)
                            : wapi->CirHolderDelAttention(attention_id);
  // The id is known only once the call returns, so the answer has to arrive later than that; a
  // handler that finds no entry drops it.
  pending_[id] = ask;
}

// Rows and cache change together, since the zoom reads the cache. There is no early exit: a stock
// can have several records, and one on page 1 or 2 is also on page 0.
void FundRecordsArea::ApplyStockFollowChange(int stock_id, int attention_id) {
  for (auto& [kind, list] : trade_lists_)
    ApplyStockFollow(list, stock_id, attention_id);
  for (auto& [kind, rows] : records_) {
    for (CirHolderHoldRecordItem& r : rows) {
      if (r.stockId == stock_id)
        r.attentionId = attention_id;
    }
  }
}

UINT FundRecordsArea::RunModal(DuiLib::CWindowWnd* frame) {
  if (modal_)
    return modal_(frame);
  frame->CenterWindow();
  return frame->ShowModal();
}

void FundRecordsArea::ShowTradeZoom() {
  const int kind = trade_tab_ ? trade_tab_->GetCurSel() : -1;
  if (kind < 0 || kind > 3 || !pm_ || !pm_->GetPaintWindow())
    return;
  if (!detail_frame_) {
    auto* frame = new PEDetailFrame;
    if (!frame->Create(pm_->GetPaintWindow(), L"交易记录", PEDetailFrame::kStyle, 0, 0, 0, 1200,
                       750)) {
      delete frame;
      return;
    }
    // The -1 is only a filler, as FollowStockId reads the attention id just for a removal.
    frame->AddAttentionEvent = [this](int stock) { FollowStockId(stock, -1, true); };
    frame->DelAttentionEvent = [this](int attention) {
      // The stock of that follow, for the rows the answer changes.
      int stock = 0;
      for (const auto& [k, rows] : records_) {
        for (const CirHolderHoldRecordItem& r : rows) {
          if (r.attentionId == attention)
            stock = r.stockId;
        }
      }
      FollowStockId(stock, attention, false);
    };
    // The window went (its close button, the window manager): the frame
    // goes with it, so no later answer reaches its controls.
    frame->set_on_gone([this] {
      // The members are reset before the delete, so RefreshZoom skips the frame and the next
      // ShowTradeZoom creates a new one.
      PEDetailFrame* gone = detail_frame_;
      detail_frame_ = nullptr;
      detail_kind_ = -1;
      delete gone;
    });
    detail_frame_ = frame;
  }
  detail_kind_ = kind;
  // The scale is a percentage: 125 gives 96 * 125 / 100 = 120 dpi, and 0 or less counts as 100,
  // giving 96.
  const int scale = pm_->GetScale() > 0 ? pm_->GetScale() : 100;
  detail_frame_->SetDpi(96 * scale / 100);
  detail_frame_->ShowTrade(kind, TradeKindTitle(kind), records_[kind]);
  fw::log::LogInfo(L"[FundRecordsArea] zoom of kind[%d] rows[%d]", kind,
                   static_cast<int>(records_[kind].size()));
  // The modal loop handles messages that may destroy this area. The weak pointer is a local, so it
  // can be tested afterwards without reading a member.
  std::weak_ptr<bool> alive = alive_;
  const UINT result = RunModal(detail_frame_);
  if (alive.expired() || !*alive.lock())
    return;  // The view went while the window was up.
  // The pointer is tested again because on_gone may have cleared it during the loop.
  if (result == 1 && detail_frame_)
    detail_frame_->Close(1);  // Its final message deletes it (on_gone).
}

void FundRecordsArea::ShowUnionZoom(int cx, int cy) {
  if (!pm_ || !pm_->GetPaintWindow())
    return;
  // Unlike the trade zoom, this frame is a local that ends with the call, and no follow events are
  // connected to it.
  PEDetailFrame frame;
  if (!frame.Create(pm_->GetPaintWindow(), L"交易记录", PEDetailFrame::kStyle, 0, 0, 0, cx, cy))
    return;
  frame.ShowUnion(L"联合作战记录", union_records_);
  RunModal(&frame);
}

void FundRecordsArea::RefreshZoom() {
  // Refills from the cache, so it must come after ApplyStockFollowChange. After the window has
  // gone there is no frame and the call does nothing.
  if (detail_frame_ && detail_kind_ >= 0 && detail_kind_ <= 3)
    detail_frame_->ShowTrade(detail_kind_, TradeKindTitle(detail_kind_), records_[detail_kind_]);
}

void FundRecordsArea::OnAddAttention(int ok,
                                     const data_wapi_signal::CirHolderAddAttentionRsp& rsp) {
  auto it = pending_.find(rsp.request.requestId);
  if (it == pending_.end())
    return;
  // Copied before the erase, which destroys the entry.
  const StockAsk ask = it->second;
  pending_.erase(it);
  if (ok) {
    ApplyStockFollowChange(ask.stock, rsp.id);
    RefreshZoom();
  }
  // The view hears last, when rows and zoom already show the change. A failure is reported as well
  // and leaves both as they were.
  if (follow_done_)
    follow_done_(ok != 0, ok ? rsp.id : -1, ask.holder, ask.stock);
}

void FundRecordsArea::OnDelAttention(int ok,
                                     const data_wapi_signal::CirHolderDelAttentionRsp& rsp) {
  auto it = pending_.find(rsp.request.requestId);
  if (it == pending_.end())
    return;
  const StockAsk ask = it->second;
  pending_.erase(it);
  if (ok) {
    ApplyStockFollowChange(ask.stock, -1);
    RefreshZoom();
  }
  // The id is -1 for success and failure alike, so a listener has to read the first argument to
  // tell them apart.
  if (follow_done_)
    follow_done_(ok != 0, -1, ask.holder, ask.stock);
}

void FundRecordsArea::RefreshQuotes() {
  // Rows on other pages keep their last prices until a refresh finds their page selected.
  DuiLib::CListUI* list = trade_tab_ ? trade_list(trade_tab_->GetCurSel()) : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i)
    UpdateRowQuote(list->GetItemAt(i), values_, *cells_);
}

void FundRecordsArea::SelectPage(int page) {
  SetPage(trade_tab_, page);
  RenumberRows(trade_list(page), true);
}

void FundRecordsArea::ShowInvestDetail(int index) {
  // A row can outlast its record: ShowNone empties union_records_ but leaves the list's rows, so
  // an index from such a row is refused here.
  if (index < 0 || index >= static_cast<int>(union_records_.size()) || !pm_ ||
      !pm_->GetPaintWindow())
    return;
  constexpr DWORD kPopupStyle =
      WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
  PEInvestDetailFrame frame;
  if (!frame.Create(pm_->GetPaintWindow(), L"交易记录", kPopupStyle, WS_EX_LEFT))
    return;
  const int scale = pm_->GetScale() > 0 ? pm_->GetScale() : 100;
  frame.SetDpi(96 * scale / 100);
  frame.SetData(union_records_[static_cast<size_t>(index)].operateStockList);
  frame.CenterWindow();
  frame.ShowModal();
}

}  // namespace private_funds
