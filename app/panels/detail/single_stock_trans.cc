// The single-stock page's transaction list beside the tick list: one page
// of level-2 transactions, one row per trade, the marking of the
// transactions of the tick selected in the tick list, and the order
// grouping of the trade-details columns.
#include <algorithm>

#include "app/panels/detail/single_stock_trades.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;

// Keeps one page of transactions beside the tick list in step with the selected tick. Arriving
// records either go to the trade-details columns or are stored in trans_ and drawn by
// FillTransList. A tick selection becomes a pair of time bounds, which HighlightTickTransactions
// leaves in the list's tag and user data so that a later refill marks the same rows while building
// them. When no stored transaction falls within the bounds, the owner is asked for the
// transactions again. The order totals and group flags serve the trade-details columns, and the
// totals are rebuilt before those columns are filled.
constexpr int kTransRowHeight = 20;
constexpr DWORD kMarkedRow = 0xFF373A40;
constexpr const wchar_t* kTransRow = L"panel_layout\\TransDataItem.xml";

// The lower bound is excluded and the upper included, so neighbouring ticks never share a
// transaction: with bounds 100 and 103, time 100 belongs to the earlier tick and 103 to this one.
bool InRange(int64_t time, int lo, int hi) {
  return lo < time && time <= hi;
}

}  // namespace

namespace single_detail {

DuiLib::CListUI* SingleStockTrades::TransList() const {
  DuiLib::CControlUI* c = Find(L"level2_transList");
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

void SingleStockTrades::OnTransData(const structs::RegTransData_ans& trans) {
  if (!TransList() || trans.records.empty())
    return;
  // Must run before either branch below, so that the columns find totals that match the records
  // they are about to show.
  BuildOrderTotals(trans.records);
  // The trade-details view shows them in its columns (which store them);
  // the list beside the book takes them from the stored ones when it shows
  // again.
  DuiLib::CControlUI* details = Find(L"tradeDetailsContainer");
  if (details && details->IsVisible() && trade_columns_ >= 1) {
    FillTradeColumns(trans.records, -1, -1);
    return;
  }
  trans_ = trans.records;
  if (!details || !details->IsVisible())
    FillTransList(-1, -1);
}

// With count zero or less it shows one page and pulls the start back to keep that page full; a
// positive count is taken as given and may exceed a page.
void SingleStockTrades::FillTransList(int first, int count) {
  DuiLib::CListUI* list = TransList();
  if (!list)
    return;
  const RECT& pos = list->GetPos();
  int height = pos.bottom - pos.top;
  if (height <= 0)
    height = list->GetFixedHeight();
  const int rows = height / kTransRowHeight;
  const int remainder = height % kTransRowHeight;
  const int n = static_cast<int>(trans_.size());
  // Kept because first is overwritten below, while the last step needs to know whether the caller
  // asked for the newest page.
  const int requested = first;
  if (count <= 0) {
    count = rows;
    // With 50 transactions and 20 rows, a start of 35 would leave the page short, so it becomes
    // 30. Fewer transactions than rows gives a negative start, which the next line raises to 0.
    if (first < 0 || first + rows >= n)
      first = n - rows;
    first = std::max(first, 0);
  }
  first = std::max(first, 0);
  trans_rows_ = rows;
  trans_first_ = first;
  DuiLib::CListUI* tick_list = owner_->TickList();
  const int selected = tick_list ? tick_list->GetCurSel() : -1;
  list->RemoveAll();
  // The bounds of the last marked tick, left on the list itself by HighlightTickTransactions; they
  // outlive the rows removed above.
  const int lo = static_cast<int>(list->GetTag());
  const int hi = miscutil::WStrToInt(list->GetUserData().GetData());
  bool marked = false;
  int visited = 0;
  for (int i = first; visited < count && i < n; ++i, ++visited) {
    const structs::TransRecord& t = trans_[static_cast<size_t>(i)];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kTransRow, nullptr, nullptr, paint_manager(), nullptr);
    if (!row)
      continue;
    // Spreads the pixels left over by the division across the lower rows: at 410 px there are 20
    // rows and a remainder of 10, so rows 11 to 19 become 21 px high.
    if (rows - visited < remainder)
      row->SetFixedHeight(kTransRowHeight + 1);
    // HighlightTickTransactions reads this time back to decide which rows to mark.
    row->SetUserData(sysapi::FormatW(L"%d", static_cast<int>(t.time)).c_str());
    const bool first_row = visited == 0;
    // Tag 1 means the row opens a new time, and FillTransRow reads it, so it is set first. Testing
    // first_row before the comparison also keeps i - 1 from reaching below index 0.
    row->SetTag(first_row || t.time != trans_[static_cast<size_t>(i - 1)].time ? 1 : 0);
    FillTransRow(row, t, first_row);
    if (selected >= 0 && InRange(t.time, lo, hi)) {
      row->SetBkColor(kMarkedRow);
      marked = true;
    }
    // A row the list refuses has no other owner and is freed here.
    if (!list->Add(row))
      delete row;
  }
  // The stages read by this line that the list got its rows.
  const std::wstring line = sysapi::FormatW(L"code[%s] rows[%d] of page[%d]",
                                            owner_->ShownCode().c_str(), list->GetCount(), rows);
  if (line != logged_trans_list_) {
    logged_trans_list_ = line;
    fw::log::LogInfo(L"[SingleStockPanel] transactions %s.", line.c_str());
  }
  // The newest trade beside the newest tick, when the page shows it: the
  // stages read by it that the list keeps up with the ticks.
  if (n > 0 && first + visited >= n && !stored_ticks().empty()) {
    const structs::TransRecord& t = trans_.back();
    const structs::TickRecord& tick = stored_ticks().back();
    const std::wstring newest = sysapi::FormatW(
        L"code[%s] time[%s] price[%s] tick time[%s] tick price[%s]", owner_->ShownCode().c_str(),
        miscutil::FormatTimeHms(static_cast<int>(t.time)).c_str(),
        owner_->FormatPrice(t.price, 0).c_str(), miscutil::FormatTimeHms(tick.time / 1000).c_str(),
        owner_->FormatPrice(tick.price, 0).c_str());
    if (newest != logged_newest_trade_) {
      logged_newest_trade_ = newest;
      fw::log::LogInfo(L"[SingleStockPanel] newest trade %s.", newest.c_str());
    }
  }
  // Posts the tick list's selection again, queued rather than handled inside this call, so the new
  // rows can be matched to the selected tick. Nothing is posted once a call with an explicit start
  // has marked a row, which keeps refills and selections from triggering each other endlessly.
  if ((requested == -1 || !marked) && selected >= 0 && paint_manager())
    paint_manager()->SendNotify(tick_list, DUI_MSGTYPE_ITEMSELECT, selected, 0, true);
}

void SingleStockTrades::FillTransRow(DuiLib::CControlUI* row,
                                     const structs::TransRecord& t,
                                     bool first_row) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  if (!box)
    return;
  if (DuiLib::CControlUI* time = box->FindSubControl(L"tickTime")) {
    // Only the first row of a run with equal times shows the time; the others show their serial
    // number plus one. The page's top row shows the time even in mid-run.
    if (first_row || row->GetTag() == 1) {
      time->SetText(miscutil::FormatTimeHms(static_cast<int>(t.time)).c_str());
    } else {
      time->SetText(sysapi::FormatW(L"%d", static_cast<int>(t.serialNo + 1)).c_str());
      time->SetAttribute(L"align", L"right");
    }
  }
  if (DuiLib::CControlUI* price = box->FindSubControl(L"tickPrice")) {
    price->SetText(owner_->FormatPrice(t.price, 5).c_str());
    price->SetAttribute(L"textcolor", t.price > owner_->ReferencePrice()   ? L"#FFEA2827"
                                      : t.price < owner_->ReferencePrice() ? L"#FF0FBA0F"
                                                                           : L"#FF2C7EFF");
  }
  if (DuiLib::CControlUI* hands = box->FindSubControl(L"tickAccount")) {
    // Volume is shown in hands of 100, with the rest as a smaller two-digit fraction: 1205 gives
    // 12 and .05, while 1200 gives just 12.
    const int64_t q = t.volume / 100, r = t.volume % 100;
    std::wstring text = sysapi::FormatW(L"<f 2>{c #fdbe41}%lld{/c}</f>", static_cast<long long>(q));
    if (r != 0)
      text += sysapi::FormatW(L"<f 7>{c #fdbe41}.%02lld{/c}</f>", static_cast<long long>(r));
    hands->SetText(text.c_str());
  }
  if (DuiLib::CControlUI* side = box->FindSubControl(L"tickIdentify")) {
    side->SetText(t.side == 1 ? L"S" : t.side == 2 ? L"B" : L"N");
    side->SetAttribute(L"textcolor", t.side == 1   ? L"#FF0FBA0F"
                                     : t.side == 2 ? L"#FFEA2827"
                                                   : L"#FF2C7EFF");
  }
}

void SingleStockTrades::HighlightTickTransactions(const std::wstring& low,
                                                  const std::wstring& high) {
  DuiLib::CListUI* list = TransList();
  if (!list || high.empty() || trans_.empty())
    return;
  // Without a lower bound, everything with a positive time up to the upper bound matches.
  const int lo = low.empty() ? 0 : miscutil::WStrToInt(low.c_str());
  const int hi = miscutil::WStrToInt(high.c_str());
  list->SetTag(static_cast<UINT_PTR>(lo));
  list->SetUserData(high.c_str());
  int first_marked = -1, last_marked = -1;
  for (int r = 0; r < list->GetCount(); ++r) {
    DuiLib::CControlUI* row = list->GetItemAt(r);
    if (InRange(miscutil::WStrToInt(row->GetUserData().GetData()), lo, hi)) {
      if (row->GetBkColor() != kMarkedRow)
        row->SetBkColor(kMarkedRow);
      if (first_marked < 0)
        first_marked = r;
      last_marked = r;
    } else if (row->GetBkColor() != 0) {
      row->SetBkColor(0);
    }
  }
  // The rows cover only part of trans_, so the stored transactions are searched too, to learn
  // whether the tick has more than is visible.
  const auto begin =
      std::find_if(trans_.begin(), trans_.end(),
                   [lo, hi](const structs::TransRecord& t) { return InRange(t.time, lo, hi); });
  if (begin == trans_.end()) {
    owner_->RequestTransactions();
    return;
  }
  const int count =
      static_cast<int>(std::count_if(begin, trans_.end(), [lo, hi](const structs::TransRecord& t) {
        return InRange(t.time, lo, hi);
      }));
  const int n = static_cast<int>(trans_.size());
  // The marked rows already cover all the tick's stored transactions, so the list is not scrolled.
  if (first_marked >= 0 && last_marked - first_marked + 1 >= count) {
    if (last_marked != list->GetCount() - 1 && first_marked == 0 && count >= n)
      owner_->RequestTransactions();
    return;
  }
  // Every stored transaction lies within the tick, so its beginning may not be stored; scrolling
  // could not reveal more.
  if (first_marked == 0 && count >= n) {
    owner_->RequestTransactions();
    return;
  }
  const int i = static_cast<int>(begin - trans_.begin());
  // A tick with more transactions than a page gets a list longer than the page, starting at its
  // first one. Otherwise one page is shown, moved back near the end: 50 stored, 20 rows and a
  // start of 40 give 30.
  if (count > trans_rows_) {
    FillTransList(i, count);
  } else {
    FillTransList(n - i < trans_rows_ ? n - trans_rows_ : i, -1);
  }
}

void SingleStockTrades::OnTickListEvent() {
  DuiLib::CListUI* ticks = owner_->TickList();
  const int d = ticks ? ticks->GetCurSel() : -1;
  if (d < 0)
    return;
  std::wstring low, high;
  if (TickRowBounds(ticks, d, &low, &high))
    HighlightTickTransactions(low, high);
}

bool SingleStockTrades::TickRowBounds(DuiLib::CListUI* list,
                                      int d,
                                      std::wstring* low,
                                      std::wstring* high) const {
  DuiLib::CControlUI* row = d >= 0 ? list->GetItemAt(d) : nullptr;
  if (!row)
    return false;
  *high = row->GetUserData().GetData();
  low->clear();
  if (d >= 1) {
    *low = list->GetItemAt(d - 1)->GetUserData().GetData();
    return true;
  }
  // The top row: the tick before it is the stored one before its time.
  const int key = miscutil::WStrToInt(high->c_str());
  // The first stored tick with this key is taken, so the one before it has a different key and the
  // range is not empty. If none matches, low stays empty and the result is still true.
  for (size_t k = 0; k < stored_ticks().size(); ++k) {
    if (TickTimeKey(stored_ticks()[k]) != key)
      continue;
    if (k == 0)
      return false;
    *low = sysapi::FormatW(L"%d", TickTimeKey(stored_ticks()[k - 1]));
    break;
  }
  return true;
}

// Refilling recomputes the row count from the list's current height and returns to the newest
// page, wherever the list stood before.
bool SingleStockTrades::OnTransListContainerEvent(void*) {
  if (!trans_.empty())
    FillTransList(-1, -1);
  return true;
}

// ---- Order grouping of the trade-details columns ----

namespace {

// A transaction's hands as the order totals count them.
float HandsOf(const structs::TransRecord& t) {
  // 1234 becomes 12 + 0.34 = 12.34 hands.
  return static_cast<float>(t.volume / 100) + static_cast<float>(t.volume % 100) / 100.0f;
}

}  // namespace

void SingleStockTrades::BuildOrderTotals(const std::vector<structs::TransRecord>& trans) {
  sell_totals_.clear();
  buy_totals_.clear();
  for (const structs::TransRecord& t : trans) {
    sell_totals_[t.sellOrderNo] += HandsOf(t);
    buy_totals_[t.buyOrderNo] += HandsOf(t);
  }
}

// Looks up with find, since indexing the map would insert a zero entry for an unknown order.
float SingleStockTrades::SellOrderTotal(int64_t order) const {
  auto it = sell_totals_.find(order);
  return it != sell_totals_.end() ? it->second : 0.0f;
}

float SingleStockTrades::BuyOrderTotal(int64_t order) const {
  auto it = buy_totals_.find(order);
  return it != buy_totals_.end() ? it->second : 0.0f;
}

// A group is a run of neighbouring rows with one order number, cut at the column's edges. The
// index must lie within the column: the first and last tests are what keep the neighbour accesses
// in bounds.
SingleStockTrades::OrderGroupFlags SingleStockTrades::GetOrderGroupFlags(
    const std::vector<structs::TransRecord>& trans,
    int index,
    int column_start,
    int column_end) {
  OrderGroupFlags f;
  const int n = static_cast<int>(trans.size());
  if (index < 0 || index >= n)
    return f;
  const auto& t = trans[static_cast<size_t>(index)];
  const bool first = index == column_start;
  const bool last = index + 1 == column_end || index + 1 == n;
  f.sell_start = first || t.sellOrderNo != trans[static_cast<size_t>(index - 1)].sellOrderNo;
  f.buy_start = first || t.buyOrderNo != trans[static_cast<size_t>(index - 1)].buyOrderNo;
  f.sell_end = last || t.sellOrderNo != trans[static_cast<size_t>(index + 1)].sellOrderNo;
  f.buy_end = last || t.buyOrderNo != trans[static_cast<size_t>(index + 1)].buyOrderNo;
  // A group's label row: the middle of the rows that follow its first one
  // with the same order number.
  auto label_row = [&](auto order_of) {
    int k = 0;
    for (int j = index + 1; j < n && order_of(trans[static_cast<size_t>(j)]) == order_of(t); ++j)
      ++k;
    // If row 4 is followed by three rows of the same order, k is 3 and the label goes to row 4 + 1
    // = 5; with one follower it stays on row 4.
    return index + k / 2;
  };
  // Only a group's first row sets the label row, and later rows compare against it. Asked out of
  // order, they would be compared with another group's label.
  if (f.sell_start)
    sell_label_row_ = label_row([](const auto& r) { return r.sellOrderNo; });
  if (f.buy_start)
    buy_label_row_ = label_row([](const auto& r) { return r.buyOrderNo; });
  // The second condition covers a group cut to a single row by the column's end, whose label row
  // may lie further on.
  f.show_sell_total = index == sell_label_row_ || (f.sell_start && f.sell_end);
  f.show_buy_total = index == buy_label_row_ || (f.buy_start && f.buy_end);
  return f;
}

}  // namespace single_detail
