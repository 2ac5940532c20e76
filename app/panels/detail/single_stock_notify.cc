// The single-stock page's notifications (its message map) and clicks
// routed to the page and its parts, the two period menus, the entry flags,
// and the parts' owner interfaces with the controller's answers they take.
#include "app/panels/detail/single_stock_panel.h"

#include "app/controls/ccontrol_menu.h"
#include "app/panels/detail/detail_page_paint.h"
#include "app/panels/detail/detail_services.h"
#include "app/panels/detail/single_stock_entry_flags.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using single_detail::SingleStockServices;

// A null control and a control without the Option interface both count as not selected, so callers
// can pass the result of Find unchecked.
bool IsSelectedOption(DuiLib::CControlUI* c) {
  auto* o = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  return o && o->IsSelected();
}

// The index of an entry is its period choice: index i becomes view kind 8 + i, so the third entry,
// index 2, opens view kind 10. Reordering the texts would change what a click opens.
constexpr const wchar_t* kMorePeriodEntries[] = {L"周线", L"月线", L"季线", L"年线"};
// Index i becomes view kind 14 + i here, so the second entry, index 1, opens view kind 15.
constexpr const wchar_t* kMultiPeriodEntries[] = {L"4图", L"6图", L"9图", L"12图"};

}  // namespace

// Dispatches by message type alone, so the handlers check the sender themselves. The notices the
// page sends to itself, such as setklinefocus, are not in this map; OnSelfNotify takes them.
DUI_BEGIN_MESSAGE_MAP(SingleStockPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", SingleStockPanel::OnNotifySelectChanged)
DUI_ON_MSGTYPE(L"click", SingleStockPanel::OnNotifyClick)
DUI_ON_MSGTYPE(L"dbclick", SingleStockPanel::OnTickListDbClick)
DUI_ON_MSGTYPE(L"itemselect", SingleStockPanel::OnNotifyItemSelect)
DUI_ON_MSGTYPE(L"scroll", SingleStockPanel::OnNotifyScroll)
DUI_ON_MSGTYPE(L"itemactivate", SingleStockPanel::OnNotifyItemActivate)
DUI_ON_MSGTYPE(L"data_time_ex_notify_set_time", SingleStockPanel::OnNewsDateChanged)
DUI_ON_MSGTYPE(L"block_changed", SingleStockPanel::OnBlockChanged)
DUI_END_MESSAGE_MAP()

// ---- Notifications ----

void SingleStockPanel::OnNotifySelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  auto* o = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  const std::wstring name = msg.pSender->GetName().GetData();
  // Handled before the selection test below because switching this option off matters as much as
  // switching it on.
  if (o && name == L"trans_restore_opt") {
    trades_->ShowOrderNumbers(o->IsSelected());
    return;
  }
  // An option that went off chooses no view. Senders without the Option interface still pass and
  // are judged by name.
  if (o && !o->IsSelected())
    return;
  // The parts are asked in turn and the first to claim the name ends the search. OnOptionSelected
  // empties the multi-period charts for names other than duozhouqi, so a part's own option has to
  // be claimed before it.
  if (valuation_->OnOption(name))
    return;
  // The news page's date range shows only with the news tab.
  if (analysis_->OnTabSelected(name))
    return;
  OnOptionSelected(name);
}

void SingleStockPanel::OnNotifyClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  // These names are compared with case, unlike those in OnAnalysisClick.
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"level2_addSelfBtn") {
    AddSelfStock();
  } else if (name == L"level2_delSelfBtn") {
    // Removing needs its own button refresh afterwards; AddSelfStock does that itself.
    SingleStockServices().DelFromZxg(static_cast<int16_t>(m_nSetCode), m_strCode);
    OnZxgChanged();
  } else if (name == L"ss_clear_switch") {
    ToggleClearSwitch();
  } else if (name == L"level2_foldBtn") {
    book_->FoldSingleInfo(false);
  } else if (name == L"level2_spreadBtn") {
    // Despite the method's name, true is the spread state and false the folded one.
    book_->FoldSingleInfo(true);
  } else if (name == L"pageup_btn" || name == L"pagedown_btn") {
    trades_->PageTradeTickColumn(name == L"pagedown_btn");
  } else {
    OnAnalysisClick(name);
  }
}

void SingleStockPanel::OnNotifyItemSelect(DuiLib::TNotifyUI& msg) {
  // The sender is tested for null first, because a missing tick list or date control would
  // otherwise equal a null sender.
  if (msg.pSender && msg.pSender == quotes_->tick_list())
    trades_->OnTickListEvent();
  else if (msg.pSender && msg.pSender == Find(L"com_holder_date"))
    lists_->OnHolderDateSelected(msg);
}

void SingleStockPanel::OnNotifyItemActivate(DuiLib::TNotifyUI& msg) {
  // A double click or Enter on a transaction opens the trade details.
  DuiLib::CListUI* trans = trades_->TransList();
  // The sender may be a row or something nested in one, so the walk goes up through the parents
  // until it meets the list. Without a transaction list the loop does not start.
  for (DuiLib::CControlUI* c = msg.pSender; c && trans; c = c->GetParent()) {
    if (c == trans) {
      SelectTradeDetailsOption();
      return;
    }
  }
}

void SingleStockPanel::OnTickListDbClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName() != L"level2_tickList")
    return;
  if (owner_window_ && Find(L"tradedetails"))
    SelectTradeDetailsOption();
}

// ---- Clicks ----

bool SingleStockPanel::OnAnalysisClick(const std::wstring& name) {
  // Short-circuit order: once a part takes the click, the later ones are not asked. False at the
  // end means that no part and no button here knew the name.
  if (analysis_->OnClick(name) || details_->OnClick(name) || indicators_->OnClick(name))
    return true;
  auto is = [&name](const wchar_t* n) { return DuiLib::EqualNoCase(name.c_str(), n); };
  if (is(L"level2_allDetailsBtn")) {
    SelectTradeDetailsOption();
  } else if (is(L"ss_more_period_arrow")) {
    ShowMorePeriodMenu();
  } else if (is(L"ss_multi_period_arrow")) {
    ShowMultiPeriodMenu();
  } else {
    return false;
  }
  return true;
}

// ---- Period menus ----

void SingleStockPanel::ShowMorePeriodMenu() {
  ShowPeriodMenu(L"klineweek", true);
}

void SingleStockPanel::ShowMultiPeriodMenu() {
  ShowPeriodMenu(L"duozhouqi", false);
}

// Opens either menu under its option. Only the entries, the click handler and the remembered index
// differ, and the flag chooses these three.
void SingleStockPanel::ShowPeriodMenu(const wchar_t* option, bool more) {
  DuiLib::CControlUI* o = Find(option);
  if (!o || !owner_window_ || !paint_manager())
    return;
  // GetPos is in client coordinates of the host window, while a pop-up needs screen coordinates;
  // the point is the option's lower left corner.
  POINT pt{o->GetPos().left, o->GetPos().bottom};
  ::ClientToScreen(owner_window_, &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  // The click comes back through this delegate, since the page keeps no pointer to the menu.
  menu->OnMenuNotify +=
      DuiLib::MakeDelegate(this, more ? &SingleStockPanel::OnMorePeriodMenuClick
                                      : &SingleStockPanel::OnMultiPeriodMenuClick);
  menu->Init(nullptr, L"menu_layout/menu_kline.xml", pt, paint_manager(), nullptr,
             CCControlMenu::kChartAlignment);
  // Any items already there go first, so that positions 0 to 3 match the entry arrays.
  menu->ClearItems();
  const wchar_t* const* entries = more ? kMorePeriodEntries : kMultiPeriodEntries;
  // The item's data is its array index, which the click handlers use again to index the same
  // array.
  for (int i = 0; i < 4; ++i)
    menu->AddItem(entries[i], static_cast<UINT_PTR>(i), 56, 26);
  menu->Relayout();
  // While another view is shown no entry is current, so none is marked.
  if (IsSelectedOption(o) && menu->GetMenuUI())
    menu->GetMenuUI()->SelectItem(more ? more_index_ : multi_index_);
}

bool SingleStockPanel::OnMorePeriodMenuClick(void* param) {
  const int index = single_detail::ClickedMenuEntry(param, 4);
  if (index < 0)
    return true;
  // Remembered so that selecting klineweek later returns to this period instead of the first one.
  more_index_ = index;
  ApplyMorePeriod(index);
  // ApplyMorePeriod returns early when this period is already shown, so the caption is also set
  // here.
  if (DuiLib::CControlUI* o = Find(L"klineweek"))
    o->SetText(kMorePeriodEntries[index]);
  return true;
}

bool SingleStockPanel::OnMultiPeriodMenuClick(void* param) {
  const int index = single_detail::ClickedMenuEntry(param, 4);
  if (index < 0)
    return true;
  multi_index_ = index;
  ApplyMultiPeriod(index);
  if (DuiLib::CControlUI* o = Find(L"duozhouqi"))
    o->SetText(kMultiPeriodEntries[index]);
  return true;
}

// ---- The parts' owner interfaces and the controller's answers they take ----

void SingleStockPanel::OnOrderQueue(const structs::RegOrderQueue_ans& queues) {
  book_->OnOrderQueue(queues);
}

void SingleStockPanel::OnTransData(const structs::RegTransData_ans& trans) {
  trades_->OnTransData(trans);
}

const std::vector<structs::TickRecord>& SingleStockPanel::StoredTicks() const {
  return quotes_->ticks();
}

void SingleStockPanel::RequestBlockTrades() {
  // The model learns the bound stock before the list for that stock is requested.
  lists_->SetBlockTradeModelStock(static_cast<int16_t>(m_nSetCode), m_strCode);
  lists_->RequestBlockTradeList(m_strCode);
}

void SingleStockPanel::RequestValuation() {
  valuation_->RequestChannel();
  valuation_->RequestPeBand();
}

bool SingleStockPanel::RequestTransactions() {
  return controller_->RegisterTransData();
}

void SingleStockPanel::OnStockMFlow(const structs::GetStockMFlow_ans& flow) {
  analysis_->OnStockMFlow(flow);
}

void SingleStockPanel::OnStockMFlowByDay(const structs::GetStockMFlowByDay_ans& flows) {
  analysis_->OnStockMFlowByDay(flows);
}

void SingleStockPanel::FillTickRow(DuiLib::CControlUI* row, const structs::TickRecord& t) {
  quotes_->FillTickRow(row, t);
}

std::wstring SingleStockPanel::ControlRectText(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* pm = paint_manager();
  return single_detail::ScreenRectText(Find(name), pm ? pm->GetPaintWindow() : nullptr);
}

// ---- Entry flags ----

bool single_detail::RunSingleStockEntryFlags(DuiLib::CControlUI* layout,
                                             int entry_id,
                                             ISingleStockHanlder* page) {
  // Reads the flags stored for this entry and carries out at most one of them.
  auto* tab =
      layout
          ? static_cast<CSingleDetailTabLayoutUI*>(layout->GetInterface(L"SingleDetailTabLayout"))
          : nullptr;
  uint8_t flags[3] = {0, 0, 0};
  if (!tab || !page || !tab->GetDetailEnterFlags(entry_id, flags))
    return false;
  // The first set flag wins: with {1, 1, 0} the company page opens and the second flag is not
  // acted on. The result is true once the flags could be read, even if none is set.
  if (flags[0]) {
    tab->ClearDetailEnterFlag(entry_id);
    page->SelectCompanyPageOption();
  } else if (flags[1]) {
    tab->GetSingleDetailEnterCommandByID(entry_id);
    page->SelectTradeDetailsOption();
  } else if (flags[2]) {
    page->SelectTimeSharingView();
  }
  return true;
}
