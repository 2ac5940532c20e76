// The single-stock page's trade-details view: the tick column (30 px rows,
// the newest tick at the bottom), the row of transaction columns beside it
// that continue one another, their scroll bar, the marking of the selected
// tick's transactions, and the order part of each row (the hands of the
// transaction's buy and sell orders, framed per order and written once in
// the middle of the order's rows, large orders tinted).
#include <algorithm>
#include <cmath>

#include "app/controls/list_controls_ui.h"
#include "app/controls/template_layouts.h"
#include "app/panels/detail/single_stock_trades.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;

constexpr int kColumnRowHeight = 30;
constexpr DWORD kMarkedRow = 0xB4373A40;
constexpr DWORD kSellBorder = 0xFF0FBA0F;
constexpr DWORD kBuyBorder = 0xFFEA2827;
constexpr DWORD kSellLarge = 0x460FC351;
constexpr DWORD kBuyLarge = 0x46FF3D3D;
constexpr const wchar_t* kTickRow = L"panel_layout\\TradeTickDataItem.xml";
constexpr const wchar_t* kColumnRow = L"panel_layout\\TradeTranDataItem.xml";
constexpr const wchar_t* kColumnHead = L"panel_layout\\TradeDetailsListHead.xml";
constexpr const wchar_t* kColumn = L"panel_layout\\TradeDetailsList.xml";

// The lower bound is open and the upper one closed, so neighbouring ticks never share a
// transaction: with bounds 93000 and 93003, a transaction at 93000 belongs to the tick before and
// one at 93003 to this tick.
bool InRange(int64_t time, int lo, int hi) {
  return lo < time && time <= hi;
}

// A volume of 250 gives 2 + 0.50 = 2.5 hands. The result is compared for equality with the order
// totals further down, to tell whether one transaction is the whole order.
float HandsOf(const structs::TransRecord& t) {
  return static_cast<float>(t.volume / 100) + static_cast<float>(t.volume % 100) / 100.0f;
}

// Before the first layout pass the position is still empty, so the fixed height stands in for it.
int Height(DuiLib::CControlUI* c) {
  const RECT& r = c->GetPos();
  const int h = r.bottom - r.top;
  return h > 0 ? h : c->GetFixedHeight();
}

// Hands to two decimals in the order part's two text sizes.
std::wstring OrderHandsText(float hands, const wchar_t* colour) {
  // Works in hundredths and cuts the rest: 12.5 hands become 1250, written as "12" in one size and
  // ".50" in the other, while 12 hands have no decimals at all. The %02d keeps the zero of 12.05.
  const int a = static_cast<int>(hands * 100);
  if (a % 100 != 0)
    return sysapi::FormatW(L"<f 2>{c %s}%d{/c}</f><f 7>{c %s}.%02d{/c}</f>", colour, a / 100,
                           colour, a % 100);
  return sysapi::FormatW(L"<f 2>{c %s}%d{/c}</f>", colour, a / 100);
}

void SetShares(DuiLib::CControlUI* c, double l, double t, double r, double b) {
  if (c)
    c->SetFloatPercent(DuiLib::CControlUI::TPercentInfo{l, t, r, b});
}

// The list must stay the first child of the column's template. A missing column, an empty one or
// another kind of control gives null, so callers test only the result.
DuiLib::CListUI* ColumnList(DuiLib::CControlUI* column) {
  auto* box =
      column ? static_cast<DuiLib::CContainerUI*>(column->GetInterface(L"Container")) : nullptr;
  DuiLib::CControlUI* first = box ? box->GetItemAt(0) : nullptr;
  return first ? static_cast<DuiLib::CListUI*>(first->GetInterface(L"List")) : nullptr;
}

}  // namespace

namespace single_detail {

DuiLib::CHorizontalLayoutExUI* SingleStockTrades::TradeListContainer() const {
  DuiLib::CControlUI* c = Find(L"level2_listContainer");
  return c ? static_cast<DuiLib::CHorizontalLayoutExUI*>(c->GetInterface(L"HorizontalLayoutEx"))
           : nullptr;
}

DuiLib::CListUI* SingleStockTrades::TradeTickColumn() const {
  DuiLib::CControlUI* c = Find(L"trade_tick");
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

DuiLib::CListUI* SingleStockTrades::TradeColumn(int index) const {
  DuiLib::CHorizontalLayoutExUI* box = TradeListContainer();
  return box ? ColumnList(box->GetItemAt(index)) : nullptr;
}

SingleStockTrades::SingleStockTrades(ISingleStockTradesOwner* owner) : owner_(owner) {}

// Needs the built layout: a control that is not found is skipped without a message and its events
// never arrive here.
void SingleStockTrades::Hook() {
  if (DuiLib::CControlUI* c = Find(L"level2_transListContainer"))
    c->OnSize += DuiLib::MakeDelegate(this, &SingleStockTrades::OnTransListContainerEvent);
  if (DuiLib::CListUI* ticks = TradeTickColumn())
    ticks->OnNotify += DuiLib::MakeDelegate(this, &SingleStockTrades::OnTradeTickNotify);
  if (DuiLib::CControlUI* c = Find(L"trade_tick_container"))
    c->OnSize += DuiLib::MakeDelegate(this, &SingleStockTrades::HasStoredTicks);
  if (DuiLib::CHorizontalLayoutExUI* box = TradeListContainer()) {
    box->OnItemsAdded += DuiLib::MakeDelegate(this, &SingleStockTrades::OnTradeColumnsAdded);
    box->OnItemsRemoved += DuiLib::MakeDelegate(this, &SingleStockTrades::OnTradeColumnsRemoved);
    box->OnHeightChanged +=
        DuiLib::MakeDelegate(this, &SingleStockTrades::OnTradeListHeightChanged);
  }
}

void SingleStockTrades::Reset() {
  trans_.clear();
  // A negative first tick counts as "at the newest" in ShowsNewestTicks. The tick column's rows
  // are not removed here, only the transaction lists are.
  trade_tick_first_ = -1;
  trade_first_ = 0;
  for (int c = 0; c < trade_columns_; ++c) {
    if (DuiLib::CListUI* list = TradeColumn(c))
      list->RemoveAll();
  }
  if (DuiLib::CListUI* list = TransList())
    list->RemoveAll();
}

// ---- The tick column ----

void SingleStockTrades::FillTradeTickColumn(int first) {
  DuiLib::CListUI* column = TradeTickColumn();
  if (stored_ticks().empty() || !column)
    return;
  const int height = Height(column);
  const int rows = height / kColumnRowHeight;
  const int remainder = height % kColumnRowHeight;
  trade_tick_rows_ = rows;
  const int n = static_cast<int>(stored_ticks().size());
  // Only the jump to the newest page is decided here. A |first| that leaves ticks below the page
  // does not move it, so the scroll and page methods set trade_tick_first_ before they call. With
  // fewer ticks than rows the value goes negative: 10 ticks in 30 rows give -20, and the loop then
  // runs from 0 up to -20 + 30 = 10.
  if (first < 0 || first + rows >= n)
    trade_tick_first_ = n - rows;
  // Read before RemoveAll, which takes the selected row away. The selection is kept by row number,
  // not by tick, so after a scroll the same row is selected but stands for another tick.
  const int selected = column->GetCurSel();
  column->RemoveAll();
  int placed = 0;
  for (int i = std::max(trade_tick_first_, 0);
       placed < rows && i < n && i < trade_tick_first_ + rows; ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(kTickRow, nullptr, owner_->RowBuilderCallback(), paint_manager(), nullptr);
    if (!row)
      break;
    // Spreads the pixels that whole rows leave over the lowest rows. A height of 605 gives 20 rows
    // and a remainder of 5, so rows 16 to 19 become 31 px high and the rows take 604 px, never
    // more than the column has.
    if (rows - placed < remainder)
      row->SetFixedHeight(kColumnRowHeight + 1);
    const structs::TickRecord& t = stored_ticks()[static_cast<size_t>(i)];
    row->SetUserData(sysapi::FormatW(L"%d", TickTimeKey(t)).c_str());
    owner_->FillTickRow(row, t);
    // The list owns the row only once Add succeeds; until then it must be deleted here.
    if (!column->Add(row)) {
      delete row;
      break;
    }
    // Selected without an event, because the rows below are not there yet. The notification
    // follows once the column is complete.
    if (placed == selected)
      column->SelectItem(placed, false, false);
    ++placed;
  }
  // The stages read the view's state by this line.
  const std::wstring line = sysapi::FormatW(
      L"code[%s] ticks[%d] rows[%d] columns[%d] transactions[%d] rect%s",
      owner_->ShownCode().c_str(), n, column->GetCount(), trade_columns_,
      static_cast<int>(trans_.size()), owner_->ControlRectText(L"tradeDetailsContainer").c_str());
  // Logged only when the text changes, so scrolling through the same ticks does not repeat it.
  if (line != logged_trade_details_) {
    logged_trade_details_ = line;
    fw::log::LogInfo(L"[SingleStockPanel] trade details %s.", line.c_str());
  }
  // The notification is sent synchronously and comes back through OnTradeTickNotify, which marks
  // the tick's transactions before this method returns. Without a selection the lowest row is
  // selected, which on the newest page is the newest tick.
  if (selected >= 0 && selected < column->GetCount()) {
    if (paint_manager())
      paint_manager()->SendNotify(column, DUI_MSGTYPE_ITEMSELECT, selected, 0, false);
  } else if (column->GetCount() > 0) {
    column->SelectItem(column->GetCount() - 1, false, true);
  }
}

// Also true when there are fewer ticks than rows, since the first index is negative then.
bool SingleStockTrades::ShowsNewestTicks() const {
  return trade_tick_first_ < 0 ||
         trade_tick_first_ + trade_tick_rows_ >= static_cast<int>(stored_ticks().size());
}

// While the view is hidden nothing is built; OnViewShown fills both parts when it appears.
void SingleStockTrades::OnTicksReplaced(bool newest) {
  DuiLib::CControlUI* details = Find(L"tradeDetailsContainer");
  if (details && details->IsVisible())
    FillTradeTickColumn(newest ? -1 : trade_tick_first_);
}

// The ticks go first: their selection sets the time bounds that the transaction columns read when
// they mark rows.
void SingleStockTrades::OnViewShown() {
  FillTradeTickColumn(-1);
  FillTradeColumns(trans_, -1, -1);
}

void SingleStockTrades::ScrollTradeTickColumn(bool down) {
  const int n = static_cast<int>(stored_ticks().size());
  if (down) {
    if (trade_tick_first_ + trade_tick_rows_ < n)
      ++trade_tick_first_;
  } else if (trade_tick_first_ > 0) {
    --trade_tick_first_;
  }
  // A negative index means that every tick is already on show, so there is nothing to move or
  // rebuild.
  if (trade_tick_first_ >= 0)
    FillTradeTickColumn(trade_tick_first_);
}

void SingleStockTrades::PageTradeTickColumn(bool down) {
  const int n = static_cast<int>(stored_ticks().size());
  // The last page stays full: with 100 ticks, 20 rows and the page at 70, a page down goes to
  // min(90, 80) = 80.
  if (down)
    trade_tick_first_ = std::min(trade_tick_first_ + trade_tick_rows_, n - trade_tick_rows_);
  else
    // With less than a page above, a page up shows the day's first ticks.
    trade_tick_first_ = std::max(trade_tick_first_ - trade_tick_rows_, 0);
  if (trade_tick_first_ >= 0)
    FillTradeTickColumn(trade_tick_first_);
  DuiLib::CControlUI* details = Find(L"tradeDetailsContainer");
  DuiLib::CListUI* column = TradeTickColumn();
  if (details && details->IsVisible() && column)
    column->SetFocus();
}

bool SingleStockTrades::OnTradeTickNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != TradeTickColumn())
    return true;
  if (msg->sType == L"mousewheel" || msg->sType == DUI_MSGTYPE_ITEMSELECT)
    return OnTradeTickEvent(*msg);
  return true;
}

bool SingleStockTrades::OnTradeTickEvent(DuiLib::TNotifyUI& msg) {
  DuiLib::CListUI* column = TradeTickColumn();
  if (!column)
    return false;
  if (msg.sType == L"mousewheel") {
    // The wheel moves other ticks under a selection that keeps its row number, so the selection is
    // announced again below to mark the transactions of the tick now in that row.
    ScrollTradeTickColumn(msg.wParam == 0);
    if (paint_manager())
      paint_manager()->SendNotify(column, DUI_MSGTYPE_ITEMSELECT, column->GetCurSel(), 0, false);
    return true;
  }
  if (msg.sType != DUI_MSGTYPE_ITEMSELECT)
    return true;
  std::wstring low, high;
  // Without bounds for the selected row, the marks of the earlier selection stay as they are.
  if (!TickRowBounds(column, column->GetCurSel(), &low, &high))
    return false;
  HighlightColumnTransactions(low, high);
  return true;
}

// Has no effect of its own: its answer to the size event just tells whether there are ticks to
// show.
bool SingleStockTrades::HasStoredTicks(void*) {
  return !stored_ticks().empty();
}

// ---- Column geometry ----

bool SingleStockTrades::OnTradeColumnsAdded(void*) {
  return OnTradeColumnCountChanged(true);
}

bool SingleStockTrades::OnTradeColumnsRemoved(void*) {
  return OnTradeColumnCountChanged(false);
}

bool SingleStockTrades::OnTradeColumnCountChanged(bool added) {
  DuiLib::CHorizontalLayoutExUI* box = TradeListContainer();
  auto* header = static_cast<DuiLib::CContainerUI*>(Find(L"level2_headerContainer"));
  if (!box || !header)
    return true;
  const int old_count = box->GetPreviousCount();
  const int new_count = box->GetCurrentCount();
  // Set before the fill below, which walks this many columns. The controls are added or removed
  // first, so that each index finds its list.
  trade_columns_ = new_count;
  if (added)
    AddTradeColumns(box, header, old_count, new_count);
  else
    RemoveTradeColumns(box, header, old_count, new_count);
  FillTradeColumns(trans_, -1, -1);
  return true;
}

void SingleStockTrades::AddTradeColumns(DuiLib::CHorizontalLayoutExUI* box,
                                        DuiLib::CContainerUI* header,
                                        int old_count,
                                        int new_count) {
  if (old_count > 0)
    fw::log::LogDebug(L"[SingleStockPanel] 成交明细增加列表%d列.", new_count - old_count);
  for (int k = old_count; k < new_count; ++k) {
    DuiLib::CDialogBuilder head_builder;
    DuiLib::CControlUI* cell = head_builder.Create(
        kColumnHead, nullptr, owner_->RowBuilderCallback(), paint_manager(), nullptr);
    if (cell) {
      PlaceOrderPart(cell, L"restore_header_container");
      bool added;
      // The first cells are appended in order. Later ones go in front of the last two, so the end
      // of the header keeps its place; which cell is which does not matter, as they all come from
      // one template.
      if (old_count == 0)
        added = header->Add(cell);
      else
        added = header->AddAt(cell, header->GetCount() >= 2 ? header->GetCount() - 2
                                                            : std::max(header->GetCount() - 1, 0));
      if (!added)
        delete cell;
    }
    DuiLib::CDialogBuilder column_builder;
    DuiLib::CControlUI* column = column_builder.Create(
        kColumn, nullptr, owner_->RowBuilderCallback(), paint_manager(), nullptr);
    if (!column)
      continue;
    // Each new list gets its own wheel handler, as Hook runs for the page's fixed controls only.
    if (DuiLib::CListUI* list = ColumnList(column)) {
      list->OnEvent += DuiLib::MakeDelegate(this, &SingleStockTrades::OnTradeColumnWheel);
      // The view beneath paints the column's background colour already:
      // filling it again would write every pixel of the columns twice.
      if (DuiLib::CControlUI* view = Find(L"tradeDetailsContainer");
          view && view->GetBkColor() == list->GetBkColor())
        list->SetBkColor(0);
    }
    // The box keeps one child behind the columns, so the first columns go in just before it. Later
    // ones also stay in front of the last two columns: with 3 columns and that child the count is
    // 4 and the new column lands at index 1. The order is harmless because all columns are
    // refilled by position afterwards.
    const int count = box->GetCount();
    const int at = old_count == 0 ? std::max(count - 1, 0)
                   : count >= 3   ? count - 3
                                  : std::max(count - 2, 0);
    if (!box->AddAt(column, at))
      delete column;
  }
}

void SingleStockTrades::RemoveTradeColumns(DuiLib::CHorizontalLayoutExUI* box,
                                           DuiLib::CContainerUI* header,
                                           int old_count,
                                           int new_count) {
  fw::log::LogDebug(L"[SingleStockPanel] 成交明细减少列表%d列.", old_count - new_count);
  for (int k = new_count; k < old_count; ++k) {
    if (header->GetCount() >= 2)
      header->RemoveAt(header->GetCount() - 2);
    else if (header->GetCount() == 1)
      header->RemoveAt(0);
    // Takes the column before the last one, so the last column and the child behind it survive.
    // With a single column left beside that child, index 0 is the column.
    if (box->GetCount() >= 3)
      box->RemoveAt(box->GetCount() - 3);
    else if (box->GetCount() == 2)
      box->RemoveAt(0);
  }
}

bool SingleStockTrades::OnTradeListHeightChanged(void*) {
  DuiLib::CHorizontalLayoutExUI* box = TradeListContainer();
  if (!box)
    return true;
  // Stored for the later fills, which measure the box themselves only while no height is known.
  // trade_rows_ is also what HighlightColumnTransactions uses to turn a row and column into one
  // position.
  trade_list_height_ = Height(box);
  trade_rows_ = trade_list_height_ / kColumnRowHeight;
  FillTradeTickColumn(static_cast<int>(stored_ticks().size()) - trade_rows_);
  FillTradeColumns(trans_, -1, -1);
  return true;
}

bool SingleStockTrades::OnTradeColumnWheel(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  // True lets other events go on to the list. The false at the end keeps the list from scrolling
  // by itself, which would break the run from one column into the next.
  if (!event || event->Type != DuiLib::UIEVENT_SCROLLWHEEL || !event->pSender)
    return true;
  if (!event->pSender->IsFocused())
    event->pSender->SetFocus();
  // The columns move with the scroll bar and the page buttons only.
  return false;
}

void SingleStockTrades::OnTradeScrollBar(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName() != L"level2_scrollbar_for_files_list" ||
      trans_.empty())
    return;
  auto* bar = static_cast<DuiLib::CScrollBarUI*>(msg.pSender->GetInterface(L"ScrollBar"));
  if (!bar)
    return;
  int p = bar->GetScrollPos();
  const int q = trade_scroll_last_;
  if (p > q && p == bar->GetScrollRange() && trade_first_ == 0)
    return;
  if (p < q && p == 0 && trade_first_ == trade_scroll_base_)
    return;
  if (p == q)
    return;
  // The top 16 steps snap to 0, so a drag back to nearly the top shows the very first transaction
  // of the span again.
  if (p <= 16)
    p = 0;
  trade_scroll_last_ = p;
  // The ratio maps the bar's whole range onto the span less one page. With 20 rows, 3 columns and
  // a span of 200, the range is 4000 and the ratio 140 / 4000 = 0.035, so the bottom gives the
  // base + 140 and the last 60 of the span are shown. The bar's tag carries the span on to the
  // next fill.
  trade_first_ = static_cast<int>(std::trunc(p * trade_scroll_ratio_ + trade_scroll_base_));
  FillTradeColumns(trans_, trade_first_, static_cast<int>(bar->GetTag()));
}

// ---- The transaction columns ----

void SingleStockTrades::FillTradeColumns(const std::vector<structs::TransRecord>& trans,
                                         int first,
                                         int span_count) {
  DuiLib::CHorizontalLayoutExUI* box = TradeListContainer();
  if (trade_columns_ < 1 || trans.empty() || !box)
    return;
  auto* bar = static_cast<DuiLib::CScrollBarUI*>(Find(L"level2_scrollbar_for_files_list"));
  auto* header = Find(L"level2_headerContainer");
  // Must stand before the copy below, because it compares the new size with that of the
  // transactions still stored.
  if (first == -1 && trans.size() != trans_.size() && trade_first_ == 0 && bar)
    bar->SetScrollPos(0);
  DuiLib::CListUI* ticks = TradeTickColumn();
  const int selected = ticks ? ticks->GetCurSel() : -1;
  // Most callers pass trans_ itself, which needs no copy.
  if (&trans != &trans_)
    trans_ = trans;
  if (trade_list_height_ <= 0)
    trade_list_height_ = Height(box);
  const int rows = trade_list_height_ / kColumnRowHeight;
  const int remainder = trade_list_height_ % kColumnRowHeight;
  // Also guards the division by |rows| further down.
  if (rows <= 0)
    return;
  const int n = static_cast<int>(trans_.size());
  const int capacity = trade_columns_ * rows;
  auto hide_bar = [&] {
    if (bar)
      bar->SetVisible(false);
    if (header)
      header->SetPadding(RECT{0, 0, 0, 0});
  };
  bool marked = false;
  // Fills column |c| with the transactions [begin, end) of the stored ones;
  // |tall| makes rows whose countdown is below the remainder a pixel taller.
  auto fill_column = [&](int c, int begin, int end, bool tall) {
    DuiLib::CListUI* list = TradeColumn(c);
    if (!list)
      return;
    list->RemoveAll();
    // The list's own selected and hover colours are switched off, so the marking of the tick's
    // transactions is the only row colour.
    list->GetListInfo()->dwSelectedBkColor = 0;
    list->GetListInfo()->dwHotBkColor = 0;
    // HighlightColumnTransactions leaves the selected tick's time bounds on each list, the lower
    // one as the tag and the upper one as user data. A refill can so mark its rows at once,
    // without waiting for a new selection.
    const int lo = static_cast<int>(list->GetTag());
    const int hi = miscutil::WStrToInt(list->GetUserData().GetData());
    DuiLib::CControlUI* above = nullptr;
    int placed = 0;
    sell_label_row_ = buy_label_row_ = -1;
    for (int i = begin; i < end; ++i, ++placed) {
      if (i < 0 || i >= n)
        continue;
      const structs::TransRecord& t = trans_[static_cast<size_t>(i)];
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* row = builder.Create(kColumnRow, nullptr, owner_->RowBuilderCallback(),
                                               paint_manager(), nullptr);
      if (!row)
        continue;
      if (auto* e = static_cast<DuiLib::CTickListContainerElementUI*>(
              row->GetInterface(L"TickListContainerElement"))) {
        e->selected_background = false;
        e->hot_background = false;
      }
      if (tall && rows - placed < remainder)
        row->SetFixedHeight(kColumnRowHeight + 1);
      // The time is kept on the row so that a later selection can mark it again without a refill.
      row->SetUserData(sysapi::FormatW(L"%d", static_cast<int>(t.time)).c_str());
      OrderGroupFlags flags = GetOrderGroupFlags(trans_, i, begin, end);
      DecorateTradeColumnRow(row, above, i, &flags, i == begin || above == nullptr, c == 0);
      if (selected >= 0 && InRange(t.time, lo, hi)) {
        row->SetAttribute(L"drawbkinalternatebk", L"true");
        row->SetBkColor(kMarkedRow);
        marked = true;
      }
      if (!list->Add(row)) {
        delete row;
        continue;
      }
      // Moves on only for rows really added, so the border test always looks at the neighbour that
      // is on the screen.
      above = row;
    }
  };
  // Everything fits. A visible view first asks for transactions, and when that request answers
  // true the columns stay as they are for now; the passed transactions are already stored.
  if (capacity >= n) {
    if (box->IsVisible() && owner_->RequestTransactions())
      return;
    hide_bar();
    trade_first_ = 0;
    // 50 transactions in 3 columns of 20 rows give two full columns and a third with 40 to 49.
    // Columns left over are emptied, or they would keep rows of an earlier fill.
    const int full = n / rows;
    int c = 0;
    for (; c < full && c < trade_columns_; ++c)
      fill_column(c, c * rows, c * rows + rows, false);
    if (c < trade_columns_ && n % rows != 0) {
      fill_column(c, c * rows, n, false);
      ++c;
    }
    for (; c < trade_columns_; ++c) {
      if (DuiLib::CListUI* list = TradeColumn(c))
        list->RemoveAll();
    }
  } else {
    trade_rows_ = rows;
    // Both arguments negative mean the newest page: 500 transactions and 60 places start at 440,
    // so the newest is at the bottom of the last column. Otherwise the caller's first transaction
    // stands.
    trade_first_ = first < 0 && span_count < 0 ? n - capacity : first;
    // |span_count| is positive only when one tick has more transactions than the columns can hold;
    // the bar then scrolls within that tick and not through the whole day.
    if (span_count <= 0) {
      hide_bar();
    } else if (bar) {
      bar->SetScrollRange(rows * span_count);
      // The base is taken only when the bar appears, while trade_first_ is still the span's first
      // transaction. Fills caused by the bar itself must leave it alone, or each move would add to
      // the one before.
      if (!bar->IsVisible()) {
        bar->SetVisible(true);
        if (header)
          header->SetPadding(RECT{0, 0, 8, 0});
        bar->SetScrollPos(0);
        trade_scroll_last_ = 0;
        trade_scroll_base_ = trade_first_;
      }
      bar->SetTag(static_cast<UINT_PTR>(span_count));
      trade_scroll_ratio_ =
          static_cast<float>(span_count - capacity) / static_cast<float>(rows * span_count);
    }
    // The columns and the one child behind them; any other count means that the box does not match
    // trade_columns_, and indices would hit the wrong control.
    if (box->GetCount() != trade_columns_ + 1)
      return;
    for (int c = 0; c < trade_columns_; ++c)
      fill_column(c, trade_first_ + c * rows, trade_first_ + c * rows + rows, true);
  }
  // The selection handler runs inside this call and may start another fill through
  // HighlightColumnTransactions. That fill passes a first transaction, and when it finds rows to
  // mark it sends nothing more, so a first value of -1 must be kept for "newest page".
  if ((first == -1 || !marked) && selected >= 0 && paint_manager())
    paint_manager()->SendNotify(ticks, DUI_MSGTYPE_ITEMSELECT, selected, 0, false);
}

void SingleStockTrades::HighlightColumnTransactions(const std::wstring& low,
                                                    const std::wstring& high) {
  DuiLib::CHorizontalLayoutExUI* box = TradeListContainer();
  if (!box || high.empty())
    return;
  // An empty lower bound reaches back to the start, so the first tick takes every transaction up
  // to its own time.
  const int lo = low.empty() ? 0 : miscutil::WStrToInt(low.c_str());
  const int hi = miscutil::WStrToInt(high.c_str());
  const int rows = std::max(trade_rows_, 1);
  int first_marked = -1, last_marked = -1;
  for (int c = 0; c < trade_columns_; ++c) {
    DuiLib::CListUI* list = TradeColumn(c);
    if (!list)
      continue;
    // Left on the list for the next fill, also for columns where no row is marked now.
    list->SetTag(static_cast<UINT_PTR>(lo));
    list->SetUserData(high.c_str());
    for (int r = 0; r < list->GetCount(); ++r) {
      DuiLib::CControlUI* row = list->GetItemAt(r);
      if (InRange(miscutil::WStrToInt(row->GetUserData().GetData()), lo, hi)) {
        row->SetAttribute(L"drawbkinalternatebk", L"true");
        row->SetBkColor(kMarkedRow);
        // One position across all columns: row 5 of the third column is 5 + 2 * 20 = 45 with 20
        // rows each.
        const int at = r + c * rows;
        if (first_marked < 0)
          first_marked = at;
        last_marked = at;
      } else {
        row->SetAttribute(L"drawbkinalternatebk", L"false");
        row->SetBkColor(0);
      }
    }
  }
  const auto begin =
      std::find_if(trans_.begin(), trans_.end(),
                   [lo, hi](const structs::TransRecord& t) { return InRange(t.time, lo, hi); });
  // Nothing stored falls in the tick's time. More is requested only if the stored transactions
  // begin after the lower bound or there are none; otherwise the tick simply has none among them.
  if (begin == trans_.end()) {
    if (trans_.empty() || trans_.front().time > lo)
      owner_->RequestTransactions();
    return;
  }
  const int count =
      static_cast<int>(std::count_if(begin, trans_.end(), [lo, hi](const structs::TransRecord& t) {
        return InRange(t.time, lo, hi);
      }));
  const int i = static_cast<int>(begin - trans_.begin());
  const int n = static_cast<int>(trans_.size());
  const int capacity = trade_columns_ * rows;
  // No move is needed when all the tick's transactions are marked and end in the very last place,
  // as with 5 of them at 55 to 59 of 60.
  if (first_marked >= 0 && last_marked - first_marked + 1 >= count && last_marked == capacity - 1)
    return;
  // More than a page starts at the tick's first transaction and gets the scroll bar. Otherwise the
  // page starts there too, but no later than the last full page: with 500 stored, 60 places and
  // the first at 470, it starts at 440.
  if (count > capacity)
    FillTradeColumns(trans_, i, count);
  else
    FillTradeColumns(trans_, n - i < capacity ? n - capacity : i, -1);
}

void SingleStockTrades::PlaceOrderPart(DuiLib::CControlUI* row_or_cell, const wchar_t* order_part) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row_or_cell->GetInterface(L"Container"));
  if (!box)
    return;
  DuiLib::CControlUI* normal = box->FindSubControl(L"normal_container");
  DuiLib::CControlUI* orders = box->FindSubControl(order_part);
  if (!normal || !orders)
    return;
  // Header cells and rows pass through the same split, 56 to 44, so the captions stay above their
  // figures. The share of the hidden part goes wholly to the transaction part.
  if (show_order_numbers_) {
    SetShares(normal, 0, 0, 0.56, 1.0);
    SetShares(orders, 0.56, 0, 1.0, 1.0);
  } else {
    SetShares(normal, 0, 0, 1.0, 1.0);
    SetShares(orders, 0, 0, 0, 0);
  }
  orders->SetVisible(show_order_numbers_);
}

void SingleStockTrades::ShowOrderNumbers(bool show) {
  auto* header = static_cast<DuiLib::CContainerUI*>(Find(L"level2_headerContainer"));
  DuiLib::CHorizontalLayoutExUI* box = TradeListContainer();
  if (!header || !box)
    return;
  // Set before the cells are placed, since PlaceOrderPart reads it, as do cells and rows created
  // later.
  show_order_numbers_ = show;
  box->SetTemplateMaxWidth(show ? 560 : 300);
  box->SetTemplateMinWidth(show ? 480 : 240);
  for (int k = 0; k < header->GetCount(); ++k)
    PlaceOrderPart(header->GetItemAt(k), L"restore_header_container");
  // The rows take their order part with the next fill.
  FillTradeColumns(trans_, trans_.empty() ? -1 : trade_first_, -1);
}

void SingleStockTrades::DecorateTradeColumnRow(DuiLib::CControlUI* row,
                                               DuiLib::CControlUI* above,
                                               int index,
                                               OrderGroupFlags* flags,
                                               bool first_in_column,
                                               bool first_column) {
  const structs::TransRecord& t = trans_[static_cast<size_t>(index)];
  const float own = HandsOf(t);
  // An order filled by this one transaction has no frame. For a framed order, the attribute on its
  // last row tells the row below that a bottom line is already there.
  if (flags->buy_end && BuyOrderTotal(t.buyOrderNo) != own)
    row->AddCustomAttribute(L"showbuytopborder", L"showbuytopborder");
  if (flags->sell_end && SellOrderTotal(t.sellOrderNo) != own)
    row->AddCustomAttribute(L"showselltopborder", L"showselltopborder");
  // Only the very first row of the first column counts as the first row; the top of a later column
  // continues the one before it.
  bool first_row = false;
  if (first_in_column && first_column) {
    row->SetTag(1);
    first_row = true;
  } else if (first_in_column) {
    row->SetTag(t.serialNo <= 0 ? 1 : 0);
  } else {
    // The tag is 1 where the time differs from the transaction before. The index test keeps the
    // look back inside the list.
    row->SetTag(index > 0 && t.time != trans_[static_cast<size_t>(index - 1)].time ? 1 : 0);
  }
  // Where one framed order ends right above the start of another, the upper row's bottom line
  // serves both; a top line as well would make the border two pixels thick.
  if (above) {
    if (flags->buy_start && above->GetCustomAttribute(L"showbuytopborder"))
      flags->buy_top_border = false;
    if (flags->sell_start && above->GetCustomAttribute(L"showselltopborder"))
      flags->sell_top_border = false;
  }
  FillTradeColumnRow(row, t, *flags, first_row);
}

void SingleStockTrades::FillTradeColumnRow(DuiLib::CControlUI* row,
                                           const structs::TransRecord& t,
                                           const OrderGroupFlags& flags,
                                           bool first_row) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  if (!box)
    return;
  DuiLib::CControlUI* found[10] = {};
  const wchar_t* names[10] = {L"tickTime",         L"tickPrice",
                              L"tickAccount",      L"tickIdentify",
                              L"sellNum",          L"buyNum",
                              L"sell_container",   L"buy_container",
                              L"normal_container", L"restore_trans_container"};
  // All ten controls are looked up before anything is written, so a row whose template lacks one
  // stays unfilled rather than half filled.
  for (int k = 0; k < 10; ++k) {
    found[k] = box->FindSubControl(names[k]);
    if (!found[k])
      return;
  }
  // The transaction part as in the list beside the book.
  FillTransRow(row, t, first_row);
  PlaceOrderPart(row, L"restore_trans_container");
  // The transaction part is complete by now; without the order numbers there is nothing more to
  // write.
  if (!show_order_numbers_)
    return;
  const float own = HandsOf(t);
  struct Side {
    float total;
    bool start, end, top_allowed, show;
    DuiLib::CControlUI* container;
    DuiLib::CControlUI* label;
    DWORD border, large;
    const wchar_t* colour;
  };
  const Side sides[2] = {
      {SellOrderTotal(t.sellOrderNo), flags.sell_start, flags.sell_end, flags.sell_top_border,
       flags.show_sell_total, found[6], found[4], kSellBorder, kSellLarge, L"#0fc351"},
      {BuyOrderTotal(t.buyOrderNo), flags.buy_start, flags.buy_end, flags.buy_top_border,
       flags.show_buy_total, found[7], found[5], kBuyBorder, kBuyLarge, L"#ff3d3d"},
  };
  for (const Side& s : sides) {
    float shown = own;
    // A total that differs from this transaction means the order was filled in several. Each of
    // its rows draws the left and right lines, and just the first and last close the frame.
    if (s.total != own) {
      shown = s.total;
      s.container->SetBorderColor(s.border);
      s.container->SetBorderSize(RECT{1, s.start && s.top_allowed ? 1 : 0, 1, s.end ? 1 : 0});
      // Large is over 1000 hands or over 200000 in value: 150 hands at 15.00 are 150 * 100 * 15 =
      // 225000 and get the tint, 100 hands at that price do not. The price is this row's own, so
      // rows of one order can differ.
      if (s.total > 1000 || static_cast<double>(s.total) * 100 * t.price > 200000)
        s.container->SetBkColor(s.large);
    }
    // The other rows of the group leave the label alone, so the total appears once per order and
    // not on every line.
    if (s.show)
      s.label->SetText(OrderHandsText(shown, s.colour).c_str());
  }
}

}  // namespace single_detail
