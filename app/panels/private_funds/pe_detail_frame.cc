/*
 * Fills and runs an enlarged detail window whose outer tab has a trade page (0) and a
 * joint-operation page (1). ShowTrade and ShowUnion pick the page, rebuild its list and keep what
 * later events need: the current trade list, the selected row and a copy of the joint records.
 * Cell values live beside the rows in one store that filling, quote updates, filtering and sorting
 * share. InitWindow must have run before either Show call, since without the outer tab they fill
 * nothing.
 */
#include "app/panels/private_funds/pe_detail_frame.h"

#include <algorithm>

#include "app/panels/private_funds/a_share_lists.h"
#include "app/panels/private_funds/internal/control_casts.h"
#include "app/panels/private_funds/pe_invest_detail_frame.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"

using private_funds::AsTab;

namespace {

// Searches depth first, so a list nested at any depth under a page is found, and the first in
// child order wins. A null control, or one that is neither list nor container, gives null.
DuiLib::CListUI* FirstList(DuiLib::CControlUI* c) {
  if (!c)
    return nullptr;
  if (auto* l = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")))
    return l;
  auto* box = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
  for (int i = 0; box && i < box->GetCount(); ++i) {
    if (DuiLib::CListUI* l = FirstList(box->GetItemAt(i)))
      return l;
  }
  return nullptr;
}

void Register(int flag) {
  private_funds::RequestAShareLists(flag);
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(PEDetailFrame, duilib_base::FrameBase)
DUI_ON_MSGTYPE(L"click", PEDetailFrame::OnClick)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", L"op_wdzx", PEDetailFrame::OnSelectChanged)
DUI_ON_MSGTYPE(L"headerclick", PEDetailFrame::OnHeaderClick)
DUI_END_MESSAGE_MAP()

PEDetailFrame::PEDetailFrame() : cells_(private_funds::QuoteCells::Program()) {
  // The sort context points into this frame's own store, so the two must live together.
  sort_.values = &values_;
}

PEDetailFrame::~PEDetailFrame() {
  // The feed is cancelled only if this frame registered it. Disconnecting comes first, so no
  // answer can reach the frame while it is being destroyed.
  if (quotes_registered_) {
    data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
    Register(data_center::structs::E_HQ_PUSH_CANCEL);
  }
  on_gone_ = nullptr;
}

DuiLib::CDuiString PEDetailFrame::GetSkinFile() {
  return (std::wstring(private_funds::kPeLayoutFolder) + L"private_equity_detail_frame.xml")
      .c_str();
}

DuiLib::CControlUI* PEDetailFrame::CreateControl(LPCTSTR) {
  return nullptr;
}

void PEDetailFrame::InitWindow() {
  // Either lookup may give null when the layout lacks the control, which is why the Show methods
  // test both.
  title_ = m_pm.FindControl(L"label_sm_detail");
  detail_tab_ = AsTab(m_pm.FindControl(L"tab_sm_detail"));
}

void PEDetailFrame::OnFinalMessage(HWND hWnd) {
  FrameBase::OnFinalMessage(hWnd);
  // With no current list, a quote answer that comes after the window has gone updates nothing.
  trade_list_ = nullptr;
  // The callback is moved to the stack because deleting the frame destroys on_gone_; a function
  // must not be destroyed while it runs. The move also keeps it from being called twice.
  if (std::function<void()> gone = std::move(on_gone_))
    gone();  // May delete this frame: nothing after it.
}

DuiLib::CListUI* PEDetailFrame::union_list() const {
  auto* self = const_cast<PEDetailFrame*>(this);
  DuiLib::CControlUI* tab = self->m_pm.FindControl(L"tab_sm_union");
  return FirstList(tab);
}

void PEDetailFrame::ShowTrade(
    int kind,
    const std::wstring& title,
    const std::vector<data_wapi_signal::CirHolderHoldRecordItem>& records) {
  if (!title.empty() && title_)
    title_->SetText(title.c_str());
  // The list shown last is emptied before the kind may change, so rows and stored values stay with
  // one trade list at a time.
  if (trade_list_)
    values_.ClearList(trade_list_);
  if (!detail_tab_)
    return;
  detail_tab_->SelectItem(0);
  DuiLib::CTabLayoutUI* trade = AsTab(m_pm.FindControl(L"tab_sm_trade"));
  // The kind is both the page index and the choice of row layout: with three pages, 0 to 2 are
  // accepted, and 3 leaves the page as it was.
  if (!trade || kind < 0 || kind >= trade->GetCount())
    return;
  trade->SelectItem(kind);
  DuiLib::CTabLayoutUI* page = AsTab(trade->GetItemAt(kind));
  DuiLib::CListUI* list = FirstList(trade->GetItemAt(kind));
  if (!list)
    return;
  trade_list_ = list;
  // Each list gets its delegate once, however often its kind is shown again.
  if (std::find(hooked_.begin(), hooked_.end(), list) == hooked_.end()) {
    list->OnNotify += DuiLib::MakeDelegate(this, &PEDetailFrame::OnTradeListNotify);
    hooked_.push_back(list);
  }
  // The list is already current here, and selected_row_ is left alone, so a later answer with rows
  // can still restore the selection.
  if (records.empty()) {
    if (page)
      page->SelectItem(2);
    return;
  }
  if (page)
    page->SelectItem(0);
  // Asked on each filled answer because registration is skipped while the quote connection is
  // down; a later answer then gets another chance.
  RegisterQuotes();
  values_.ClearList(list);
  for (const auto& r : records) {
    DuiLib::CControlUI* row = private_funds::BuildRow(private_funds::TradeRowLayout(kind), &m_pm);
    if (!row)
      continue;
    list->Add(row);
    // The row is already in the list, so its zero-based index is the count less one: the third row
    // gets 2.
    private_funds::FillTradeRow(row, list->GetCount() - 1, r, true, false, &values_, cells_);
  }
  if (DuiLib::CListHeaderUI* header = list->GetHeader()) {
    if (DuiLib::CControlUI* item = header->FindSubControl(L"sm_name_header")) {
      item->SetFixedWidth(250);
      item->SetVisible(true);
    }
  }
  // With row 5 remembered and only three rows now, nothing is selected and 5 stays remembered.
  if (selected_row_ < list->GetCount())
    list->SelectItem(selected_row_, false, false);
}

bool PEDetailFrame::OnTradeListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Lists of other kinds stay hooked, so the sender is compared with the current one. A cleared
  // selection of -1 is stored as 0.
  if (msg && msg->sType == L"itemselect" && msg->pSender == trade_list_ && trade_list_)
    selected_row_ = std::max(0, trade_list_->GetCurSel());
  // True lets the list's other delegates run as well.
  return true;
}

void PEDetailFrame::RegisterQuotes() {
  if (quotes_registered_ || !data_center::net::HqConnection::GetInstance()->connected())
    return;
  // The slot is connected before the request goes out, so the first answer finds a receiver. The
  // flag set at the end makes repeated calls harmless and tells the destructor what to undo.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &PEDetailFrame::OnType2StockSimpleAns);
  Register(data_center::structs::E_HQ_PUSH_REG);
  quotes_registered_ = true;
}

void PEDetailFrame::OnType2StockSimpleAns(const data_center::structs::RegType2StockSimple_ans&,
                                          const data_center::structs::RegType2StockSimple_req&,
                                          const data_center::structs::ResultMsg& msg) {
  // The answer serves only as a signal that prices changed; the rows get their figures through
  // cells_.
  if (msg.code != 0 || !trade_list_)
    return;
  for (int i = 0; i < trade_list_->GetCount(); ++i)
    private_funds::UpdateRowQuote(trade_list_->GetItemAt(i), &values_, cells_);
}

void PEDetailFrame::ShowUnion(
    const std::wstring& title,
    const std::vector<data_wapi_signal::CirHolderJointOperationItem>& records) {
  if (!title.empty() && title_)
    title_->SetText(title.c_str());
  if (!detail_tab_)
    return;
  detail_tab_->SelectItem(1);
  DuiLib::CTabLayoutUI* tab = AsTab(m_pm.FindControl(L"tab_sm_union"));
  DuiLib::CListUI* list = FirstList(tab);
  if (!tab || !list)
    return;
  if (records.empty()) {
    tab->SelectItem(2);
    return;
  }
  // Kept because the detail button works later from an index into these records, when the caller's
  // vector may be gone.
  union_records_ = records;
  values_.ClearList(list);
  for (size_t k = 0; k < records.size(); ++k) {
    DuiLib::CControlUI* row = private_funds::BuildRow(L"pe_union_fight_item.xml", &m_pm);
    if (!row)
      continue;
    list->Add(row);
    // The count numbers the visible rows, while k names the record. If record 1 yields no row,
    // record 2 is filled with count 2 but k 2, and after record 0 they were 1 and 0.
    private_funds::FillUnionRow(row, list->GetCount(), records[k], static_cast<int>(k), &values_);
  }
  if (list->GetCount() > 0)
    list->SelectItem(0, false, false);
}

void PEDetailFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"close_btn") {
    if (::IsWindow(GetHWND()))
      Close(1);
  } else if (name == L"investment_detail_btn") {
    OnInvestDetailClick(msg);
  } else if (name == L"btn_listitem_add_attention") {
    OnAddAttentionClick(msg);
  } else if (name == L"btn_listitem_del_attention") {
    OnDelAttentionClick(msg);
  } else {
    FrameBase::OnClick(msg);
  }
}

void PEDetailFrame::OnInvestDetailClick(DuiLib::TNotifyUI& msg) {
  ShowInvestDetail(static_cast<int>(msg.pSender->GetTag()));
}

// The row button's tag: the stock id to follow, the follow id to remove.
void PEDetailFrame::OnAddAttentionClick(DuiLib::TNotifyUI& msg) {
  // The tag is cut to 32 bits before it is passed on, so a tag of 0xFFFFFFFF arrives as -1 on a
  // 64-bit build too.
  msg.wParam = msg.pSender->GetTag();
  if (AddAttentionEvent)
    AddAttentionEvent(static_cast<int>(static_cast<int32_t>(msg.wParam)));
}

void PEDetailFrame::OnDelAttentionClick(DuiLib::TNotifyUI& msg) {
  msg.wParam = msg.pSender->GetTag();
  if (DelAttentionEvent)
    DelAttentionEvent(static_cast<int>(static_cast<int32_t>(msg.wParam)));
}

void PEDetailFrame::ShowInvestDetail(int index) {
  // The index comes from a control's tag, so it is checked against the stored records before use.
  if (index < 0 || index >= static_cast<int>(union_records_.size()))
    return;
  // The frame can live on the stack because ShowModal returns only when the window is done. Create
  // must precede SetData, which does nothing until InitWindow has found the list.
  PEInvestDetailFrame frame;
  if (!frame.Create(GetHWND(), L"交易记录", kStyle, 0))
    return;
  frame.SetDpi(m_pm.GetDPIObj()->GetDPI());
  frame.SetData(union_records_[static_cast<size_t>(index)].operateStockList);
  frame.CenterWindow();
  frame.ShowModal();
}

void PEDetailFrame::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* o =
      msg.pSender ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option")) : nullptr;
  DuiLib::CListUI* list = union_list();
  if (!o || !list)
    return;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    // Selecting the option hides rows whose stored integer in column 2 is not 1; a row with no
    // value there, or one of another kind, stays visible. Deselecting shows all rows again.
    if (o->IsSelected()) {
      const SortValue* v = values_.Get(row, 2);
      if (v && v->kind() == SortValue::Kind::kInt && v->int_value() != 1)
        row->SetVisible(false);
    } else {
      row->SetVisible(true);
    }
  }
}

void PEDetailFrame::OnHeaderClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item)
    return;
  const std::wstring name = item->GetName().GetData();
  if (name == L"num_header" || name == L"operate_header" || name == L"investment_detail_header")
    return;
  DuiLib::CControlUI* header = item->GetParent();
  DuiLib::CControlUI* owner = header ? header->GetParent() : nullptr;
  // The clicked item must sit in a header directly under a plain list, as the sort works on that
  // list's rows.
  if (!owner || std::wstring(owner->GetClass()) != L"ListUI")
    return;
  auto* list = static_cast<DuiLib::CListUI*>(owner->GetInterface(L"List"));
  auto* box = static_cast<DuiLib::CContainerUI*>(header->GetInterface(L"Container"));
  const int column = box ? box->GetItemIndex(item) : -1;
  if (!list || column < 0)
    return;
  // The list is made the current one first, since the state changed, drawn and sorted by below is
  // the one for last_sorted.
  sort_.last_sorted = sort_.IndexOf(list);
  private_funds::ApplyHeaderClick(&sort_.LastState(), column);
  private_funds::ShowSortArrow(box, column, sort_.LastState().ascending);
  private_funds::SortList(list, &sort_);
  private_funds::RenumberRows(list, true);
  if (list->GetCount() > 0)
    list->SelectItem(0, false, false);
}
