// The super handicap panel's two lists under its book: the ticks and the
// trades, each holding only the rows that fit (20 pixels a row), rebuilt on
// every change; a selected tick marks its trades and brings them into view,
// asking for older trades where they are not loaded.
#include <algorithm>

#include "app/panels/detail/single_stock_controller.h"
#include "app/panels/detail/super_handicap_panel.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;

constexpr const wchar_t* kTickRow = L"panel_layout\\TickDataItem.xml";
constexpr const wchar_t* kTransRow = L"panel_layout\\TransDataItem.xml";
constexpr DWORD kMarked = 0xFF373A40;

// Tells how many whole rows fit and leaves the spare pixels in remainder. At 20 pixels a row, a
// list 205 high gives 10 rows and a remainder of 5. A list not laid out yet has no height, so its
// fixed height stands in, and a negative one counts as zero rows.
int ListRows(DuiLib::CListUI* list, int* remainder) {
  const RECT& pos = list->GetPos();
  int height = pos.bottom - pos.top;
  if (height <= 0)
    height = list->GetFixedHeight();
  height = std::max(height, 0);
  *remainder = height % SuperHandicapStockPanel::kRowHeight;
  return height / SuperHandicapStockPanel::kRowHeight;
}

// Gives null when the row is not a container or has no control of that name, so the callers test
// each result before filling it.
DuiLib::CControlUI* Child(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  return box ? box->FindSubControl(name) : nullptr;
}

// The lower end is open and the upper end closed, so a trade at a tick's own time belongs to that
// tick and not to the next one. With lo 100 and hi 103, trades at 101 to 103 are in and one at 100
// is not.
bool InWindow(int64_t time, int64_t lo, int64_t hi) {
  return lo < time && time <= hi;
}

// The small margin keeps rounding in the doubles from colouring an unchanged price: a rise is red,
// a fall green, and equal within 1e-9 blue.
const wchar_t* PriceColour(double price, double reference) {
  if (price > reference + 1e-9)
    return L"#FFEA2827";
  if (price < reference - 1e-9)
    return L"#FF0FBA0F";
  return L"#FF2C7EFF";
}

}  // namespace

// A price five wide at the stock's decimals: the lists' rows and the book's
// levels line up their prices by it.
std::wstring SuperHandicapStockPanel::BookPrice(double v) const {
  // The format is itself built by a format: with two decimals the first call yields "%5.2f", and
  // the second applies it to the price.
  const std::wstring format = sysapi::FormatW(L"%s%d.%df", L"%", 5, static_cast<int>(m_nDecimals));
  return sysapi::FormatW(format.c_str(), v);
}

// Before any trades are drawn there is no series to point at, so callers get a shared empty one
// and need no null test.
const single_detail::TransSeries& SuperHandicapStockPanel::TransCopy() const {
  static const single_detail::TransSeries kNone;
  return m_vecTransCopy ? *m_vecTransCopy : kNone;
}

// ---- Ticks ----

void SuperHandicapStockPanel::PushTickData(const std::vector<structs::TickRecord>& ticks, bool) {
  fw::log::LogDebug(L"[SuperHandicapStockPanel] 成交明细的数据总数为%d",
                    static_cast<int>(ticks.size()));
  if (ticks.empty())
    return;
  // Growth by two or more over a non-empty copy is taken as an older page; growth by one goes to
  // the other branch and shows the newest ticks. With 100 held and 300 arriving, the draw starts
  // at index 200, which was index 0 before.
  if (!m_vecTickCopy.empty() && ticks.size() >= m_vecTickCopy.size() + 2) {
    // An older page came in front: the first row stays the tick it showed.
    const int prepended = static_cast<int>(ticks.size() - m_vecTickCopy.size());
    DrawTickList(ticks, prepended);
    if (m_pTickList && m_pTickList->GetCurSel() >= 0)
      m_pTickList->SetFocus();
  } else {
    DrawTickList(ticks, -1);
  }
  // Copied only after the draw, because the count of prepended ticks needs the old size. The
  // select messages posted by the draw are handled later and then read the new copy.
  m_vecTickCopy = ticks;
}

// Rebuilds the list from index start; a negative start means the newest screenful. The selection
// is kept by row position, not by tick, so after a scroll the same position is selected but holds
// another tick.
void SuperHandicapStockPanel::DrawTickList(const std::vector<structs::TickRecord>& ticks,
                                           int start) {
  if (ticks.empty() || !m_pTickList)
    return;
  int remainder = 0;
  const int rows = ListRows(m_pTickList, &remainder);
  const int count = static_cast<int>(ticks.size());
  // A start too near the end is pulled back so that the last tick fills the last row. With 6 ticks
  // and 10 rows it becomes -4: the loop begins at 0, but the negative value is kept as the first
  // row and ScrollTickList reads it as nothing to scroll.
  if (start < 0 || start + rows >= count)
    start = count - rows;
  m_nTickFirstRow = start;
  m_nTickRows = rows;
  const int selected = m_pTickList->GetCurSel();
  m_pTickList->RemoveAll();
  int position = 0;
  for (int i = std::max(start, 0); position < rows && i < count; ++i, ++position) {
    const structs::TickRecord& t = ticks[static_cast<size_t>(i)];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kTickRow, nullptr, nullptr, paint_manager(), nullptr);
    if (!row)
      continue;
    // Part of the leftover height goes to the last rows, one pixel each. With 10 rows and a
    // remainder of 5, positions 6 to 9 become one pixel higher.
    if (rows - position < remainder)
      row->SetFixedHeight(kRowHeight + 1);
    // The time key travels with the row as text; OnTickListNotify reads it back to find the span
    // of trades that belong to the tick.
    row->SetUserData(sysapi::FormatW(L"%d", single_detail::TickTimeKey(t)).c_str());
    const bool first_row = position == 0;
    // Tag 1 marks a row that opens a new minute. The first row is tested first, which also keeps
    // index i - 1 from going below zero.
    row->SetTag(first_row || t.minutes != ticks[static_cast<size_t>(i - 1)].minutes ? 1 : 0);
    SetListElementTickData(row, t, first_row);
    if (!m_pTickList->Add(row)) {
      delete row;
      continue;
    }
    if (position == selected)
      m_pTickList->SelectItem(position, false, false);
  }
  // Posted rather than sent, so the trades are linked again only once this rebuild is finished.
  if (selected >= 0 && m_pTickList->GetCurSel() >= 0 && paint_manager())
    paint_manager()->SendNotify(m_pTickList, DUI_MSGTYPE_ITEMSELECT, m_pTickList->GetCurSel(), 0,
                                true);
}

void SuperHandicapStockPanel::SetListElementTickData(DuiLib::CControlUI* row,
                                                     const structs::TickRecord& tick,
                                                     bool first_row) {
  // The time is written only where the minute changes, and the dividing line above such a row is
  // left out at the top of the list, where it would divide nothing.
  const bool new_minute = first_row || row->GetTag() == 1;
  if (DuiLib::CControlUI* time = Child(row, L"tickTime")) {
    time->SetText(new_minute ? miscutil::FormatMinSec(tick.minutes).c_str() : L"");
  }
  if (DuiLib::CControlUI* line = Child(row, L"line"))
    line->SetVisible(new_minute && !first_row);
  if (DuiLib::CControlUI* price = Child(row, L"tickPrice")) {
    const std::wstring text = BookPrice(tick.price);
    if (text.empty())
      fw::log::LogError(
          L"[SuperHandicapStockPanel]市场[%d]代码[%s]SetListElementTickData 价格为空， 价格为[%f], "
          L"时间[%d]！！！",
          m_nMarket, m_strCode.c_str(), tick.price, tick.minutes);
    price->SetText(text.c_str());
    price->SetAttribute(L"textcolor", PriceColour(tick.price, m_dPreClose));
  }
  if (DuiLib::CControlUI* hands = Child(row, L"tickAccount")) {
    const std::wstring value =
        tick.volume > 0 ? miscutil::FormatInt64AmountWithUnit(tick.volume) : std::wstring(L"---");
    hands->SetText((L"<f 2>{c #fdbe41}" + value + L"{/c}</f>").c_str());
  }
  if (DuiLib::CControlUI* side = Child(row, L"tickIdentify")) {
    // The data center's direction codes: 1 a buy, 0 none, others a sell.
    if (tick.kind == 1) {
      side->SetText(L"B");
      side->SetAttribute(L"textcolor", L"#FFEA2827");
    } else if (tick.kind == 0) {
      side->SetText(L"N");
      side->SetAttribute(L"textcolor", L"#FF2C7EFF");
    } else {
      side->SetText(L"S");
      side->SetAttribute(L"textcolor", L"#FF0FBA0F");
    }
  }
}

bool SuperHandicapStockPanel::OnTickListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != m_pTickList || !m_pTickList)
    return true;
  if (msg->sType == L"mousewheel") {
    // A wheel step moves the window over the ticks while the selected position stays, so the
    // select message is posted again to link the trades to the tick now in that position.
    ScrollTickList(msg->wParam == 0);
    if (m_pTickList->GetCurSel() >= 0 && paint_manager())
      paint_manager()->SendNotify(m_pTickList, DUI_MSGTYPE_ITEMSELECT, m_pTickList->GetCurSel(), 0,
                                  true);
    return true;
  }
  if (msg->sType != DUI_MSGTYPE_ITEMSELECT)
    return true;
  const int d = m_pTickList->GetCurSel();
  if (d < 0)
    return true;
  DuiLib::CControlUI* row = m_pTickList->GetItemAt(d);
  if (!row)
    return true;
  const std::wstring selected = row->GetUserData().GetData();
  std::wstring lower;
  // The trades of a tick begin after the tick before it. That one is normally the row above; for
  // the top row it is off the screen and has to be looked up in the held ticks by its time key.
  if (d >= 1) {
    if (DuiLib::CControlUI* above = m_pTickList->GetItemAt(d - 1))
      lower = above->GetUserData().GetData();
  } else {
    const int key = miscutil::WStrToInt(selected.c_str());
    auto it = std::find_if(
        m_vecTickCopy.begin(), m_vecTickCopy.end(),
        [key](const structs::TickRecord& t) { return single_detail::TickTimeKey(t) == key; });
    if (it == m_vecTickCopy.begin())
      return true;  // the oldest tick held: nothing before it
    if (it != m_vecTickCopy.end())
      lower = sysapi::FormatW(L"%d", single_detail::TickTimeKey(*(it - 1)));
  }
  LinkTradesToTick(lower, selected);
  int marked = 0;
  for (int i = 0; m_pTransList && i < m_pTransList->GetCount(); ++i)
    if (DuiLib::CControlUI* trade = m_pTransList->GetItemAt(i))
      marked += trade->GetBkColor() == kMarked ? 1 : 0;
  const std::wstring line =
      sysapi::FormatW(L"tick[%ls] after[%ls] marks trades[%d] of rows[%d]", selected.c_str(),
                      lower.c_str(), marked, m_pTransList ? m_pTransList->GetCount() : 0);
  // Redraws post the same selection many times; only a changed result is logged.
  if (line != logged_link_) {
    logged_link_ = line;
    fw::log::LogInfo(L"[SuperHandicapStockPanel] %ls.", line.c_str());
  }
  return true;
}

// Moves the window by one row. It stops at the newest tick, and on reaching index 0 it asks the
// controller for an older page, whose arrival through PushTickData redraws the list.
void SuperHandicapStockPanel::ScrollTickList(bool newer) {
  const int held = static_cast<int>(m_vecTickCopy.size());
  if (newer) {
    if (m_nTickFirstRow + m_nTickRows >= held)
      return;
    ++m_nTickFirstRow;
  } else {
    if (m_nTickFirstRow <= 0) {
      if (m_nTickFirstRow == 0)
        DrawTickList(m_vecTickCopy, 0);
      return;
    }
    --m_nTickFirstRow;
  }
  if (m_nTickFirstRow <= 0) {
    if (!m_pController || m_pController->RequestTickData(true))
      return;  // the answer draws the list
    m_nTickFirstRow = 0;
  }
  DrawTickList(m_vecTickCopy, m_nTickFirstRow);
}

// ---- Trades ----

void SuperHandicapStockPanel::PushTransData(const single_detail::TransSeries& trades, int start) {
  if (!m_pTransList || trades.empty())
    return;
  DrawTransList(trades, start, -1);
}

// Shows trades from index start. A count of zero or less means one screenful, with start moved
// back if it would leave empty rows: for 500 trades and 10 rows, 495 becomes 490. A positive count
// keeps start and may add more rows than fit.
void SuperHandicapStockPanel::DrawTransList(const single_detail::TransSeries& trades,
                                            int start,
                                            int count) {
  if (!m_pTransList)
    return;
  int remainder = 0;
  const int rows = ListRows(m_pTransList, &remainder);
  const int n = static_cast<int>(trades.size());
  const int requested = start;
  if (count <= 0) {
    if (start < 0 || start + rows >= n)
      start = std::max(0, n - rows);
    count = rows;
  }
  start = std::max(start, 0);
  m_nTransRows = rows;
  // Only the address is kept, so the caller's series must outlive its use here; TransCopy hands
  // the same object out again.
  if (&trades != m_vecTransCopy)
    m_vecTransCopy = &trades;
  const int selected = m_pTickList ? m_pTickList->GetCurSel() : -1;
  m_pTransList->RemoveAll();
  // The list itself carries the selected tick's span, the lower end in its tag and the upper end
  // in its user data. LinkTradesToTick sets both before it redraws, so new rows are marked as they
  // are made.
  const int64_t lo = static_cast<int64_t>(m_pTransList->GetTag());
  const int64_t hi = miscutil::WStrToInt(m_pTransList->GetUserData().GetData());
  bool marked = false;
  int visited = 0;
  for (int i = start; visited < count && i < n; ++i, ++visited) {
    const structs::TransRecord& t = trades[static_cast<size_t>(i)];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kTransRow, nullptr, nullptr, paint_manager(), nullptr);
    if (!row)
      continue;
    if (rows - visited < remainder)
      row->SetFixedHeight(kRowHeight + 1);
    row->SetUserData(sysapi::FormatW(L"%d", static_cast<int>(t.time)).c_str());
    const bool first_row = visited == 0;
    row->SetTag(first_row || t.time != trades[static_cast<size_t>(i - 1)].time ? 1 : 0);
    SetListElementTransData(row, t, first_row);
    if (selected >= 0 && InWindow(t.time, lo, hi)) {
      row->SetBkColor(kMarked);
      marked = true;
    }
    if (!m_pTransList->Add(row))
      delete row;
  }
  // A draw of the newest trades, or one that marked nothing, has to be linked to the tick again. A
  // draw made by LinkTradesToTick starts at a real index inside the span, so it marks rows and
  // posts nothing, which ends the round.
  if (selected >= 0 && (requested == -1 || !marked) && paint_manager())
    paint_manager()->SendNotify(m_pTickList, DUI_MSGTYPE_ITEMSELECT, selected, 0, true);
}

void SuperHandicapStockPanel::SetListElementTransData(DuiLib::CControlUI* row,
                                                      const structs::TransRecord& t,
                                                      bool first_row) {
  if (DuiLib::CControlUI* time = Child(row, L"tickTime")) {
    // Trades that share a time show it once; the ones below show their serial number plus one
    // instead, aligned right.
    if (first_row || row->GetTag() == 1) {
      time->SetText(miscutil::FormatTimeHms(static_cast<int>(t.time)).c_str());
    } else {
      time->SetText(sysapi::FormatW(L"%d", static_cast<int>(t.serialNo + 1)).c_str());
      time->SetAttribute(L"align", L"right");
    }
  }
  if (DuiLib::CControlUI* price = Child(row, L"tickPrice")) {
    price->SetText(BookPrice(t.price).c_str());
    price->SetAttribute(L"textcolor", PriceColour(t.price, m_dPreClose));
  }
  if (DuiLib::CControlUI* hands = Child(row, L"tickAccount")) {
    // The volume is shown in hundreds, with any rest as two smaller digits: 250 becomes 2 followed
    // by .50, and 300 is just 3.
    const int64_t q = t.volume / 100, r = t.volume % 100;
    std::wstring text = sysapi::FormatW(L"<f 2>{c #fdbe41}%d{/c}</f>", static_cast<int>(q));
    if (r != 0)
      text += sysapi::FormatW(L"<f 7>{c #fdbe41}.%02d{/c}</f>", static_cast<int>(r));
    hands->SetText(text.c_str());
  }
  if (DuiLib::CControlUI* side = Child(row, L"tickIdentify")) {
    // The codes differ from the ticks': here 1 shows a sell and 2 a buy, while a tick's 1 shows a
    // buy.
    if (t.side == 1) {
      side->SetText(L"S");
      side->SetAttribute(L"textcolor", L"#FF0FBA0F");
    } else if (t.side == 2) {
      side->SetText(L"B");
      side->SetAttribute(L"textcolor", L"#FFEA2827");
    } else {
      side->SetText(L"N");
      side->SetAttribute(L"textcolor", L"#FF2C7EFF");
    }
  }
}

// Marks the trades after lower and up to selected, then checks whether all the held trades of that
// span are on show. If not, it redraws from the first of them, and where the held series may not
// reach back far enough it asks for older ones. An empty lower means from time 0.
void SuperHandicapStockPanel::LinkTradesToTick(const std::wstring& lower,
                                               const std::wstring& selected) {
  const single_detail::TransSeries& trades = TransCopy();
  if (!m_pTransList || selected.empty() || trades.empty())
    return;
  const int64_t lo = lower.empty() ? 0 : miscutil::WStrToInt(lower.c_str());
  const int64_t hi = miscutil::WStrToInt(selected.c_str());
  if (selected != linked_tick_) {
    // Another tick: it may load its own pages of older trades.
    linked_tick_ = selected;
    trade_pages_for_tick_ = 0;
  }
  m_pTransList->SetTag(static_cast<UINT_PTR>(lo));
  m_pTransList->SetUserData(selected.c_str());
  int first_marked = -1, last_marked = -1;
  for (int i = 0; i < m_pTransList->GetCount(); ++i) {
    DuiLib::CControlUI* row = m_pTransList->GetItemAt(i);
    if (!row)
      continue;
    const int64_t t = miscutil::WStrToInt(row->GetUserData().GetData());
    if (InWindow(t, lo, hi)) {
      if (row->GetBkColor() != kMarked)
        row->SetBkColor(kMarked);
      if (first_marked < 0)
        first_marked = i;
      // The rows are in time order, so the first and last marked index are enough to count the
      // marked rows.
      last_marked = i;
    } else if (row->GetBkColor() != 0) {
      row->SetBkColor(0);
    }
  }
  // Each tick may fetch at most kTradePagesPerTick pages, so a tick without trades cannot go on
  // asking. Only a request the controller accepted is counted.
  auto older = [this] {
    if (trade_pages_for_tick_ >= kTradePagesPerTick || !m_pController)
      return;
    if (m_pController->RequestTransHistory())
      ++trade_pages_for_tick_;
  };
  // The trades are in time order: the tick's are found by halving.
  const auto first = std::partition_point(
      trades.begin(), trades.end(), [lo](const structs::TransRecord& t) { return t.time <= lo; });
  const auto end = std::partition_point(
      first, trades.end(), [hi](const structs::TransRecord& t) { return t.time <= hi; });
  const int matching = static_cast<int>(end - first);
  if (matching == 0) {
    older();
    return;
  }
  const int held = static_cast<int>(trades.size());
  const int shown = first_marked < 0 ? 0 : last_marked - first_marked + 1;
  if (shown < matching) {
    if (first_marked == 0 && matching >= held) {
      older();
      return;
    }
    // With 10 rows, a tick of 8 trades gets an ordinary screenful starting at its first trade,
    // while a tick of 25 gets all 25 rows, so that none of its trades is cut off.
    const int i = static_cast<int>(first - trades.begin());
    if (matching > m_nTransRows)
      DrawTransList(trades, i, matching);
    else
      DrawTransList(trades, i, -1);
    return;
  }
  if (first_marked == 0 && last_marked != m_pTransList->GetCount() - 1 && matching >= held)
    older();
}

// A new height changes the number of rows that fit, so the list is built again from the newest
// ticks.
bool SuperHandicapStockPanel::OnTickContainerSize(void*) {
  if (!m_vecTickCopy.empty())
    DrawTickList(m_vecTickCopy, -1);
  return true;
}

bool SuperHandicapStockPanel::OnTransContainerSize(void*) {
  if (!TransCopy().empty())
    DrawTransList(TransCopy(), -1, -1);
  return true;
}
