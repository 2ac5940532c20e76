// The block page's tick lists: the newest ticks beside the chart and the
// trade-detail view that replaces the chart with as many columns of ticks
// as its width holds, paged by its buttons and the mouse wheel.
#include <algorithm>

#include "app/controls/list_controls_ui.h"
#include "app/controls/template_layouts.h"
#include "app/panels/detail/block_stock_panel.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;

// The fixed trailing children of the header and of the column container
// (the columns go in front of them).
constexpr int kHeaderTrailing = 2;
// The number of columns is the container's child count less these three, so 7 children mean 4
// columns. A child added to or taken from the layout's fixed tail has to change this number as
// well.
constexpr int kListTrailing = 3;
// The state flag of a selected row.
constexpr UINT kSelectedState = 8;

// A column is a container whose first child is its list. The result is null for a null column, an
// empty one or one whose first child is no list, so callers test it before use.
DuiLib::CListUI* ColumnList(DuiLib::CControlUI* column) {
  auto* box =
      column ? static_cast<DuiLib::CContainerUI*>(column->GetInterface(L"Container")) : nullptr;
  DuiLib::CControlUI* first = box ? box->GetItemAt(0) : nullptr;
  return first ? static_cast<DuiLib::CListUI*>(first->GetInterface(L"List")) : nullptr;
}

// Before the first layout pass the rectangle is empty; the fixed height then stands in, so that
// rows can be counted early.
int HeightOf(DuiLib::CControlUI* c) {
  const int h = c->GetPos().bottom - c->GetPos().top;
  return h > 0 ? h : c->GetFixedHeight();
}

}  // namespace

// Columns sit at the front of "listContainer". An index that falls on the trailing children gives
// null instead of one of them.
DuiLib::CListUI* BlockStockPanel::DetailsColumn(int c) const {
  auto* box = static_cast<DuiLib::CContainerUI*>(Find(L"listContainer"));
  if (!box || c < 0 || c >= box->GetCount() - kListTrailing)
    return nullptr;
  return ColumnList(box->GetItemAt(c));
}

void BlockStockPanel::FillRow(DuiLib::CControlUI* row, const structs::TickRecord& t) {
  auto label = [this, row](const wchar_t* name) -> DuiLib::CControlUI* {
    return paint_manager() ? paint_manager()->FindSubControlByName(row, name) : nullptr;
  };
  const int minutes = t.minutes;
  if (DuiLib::CControlUI* l = label(L"tickTime"))
    l->SetText(sysapi::FormatW(L"%02d:%02d  ", minutes / 60, minutes % 60).c_str());
  if (DuiLib::CControlUI* l = label(L"tickPrice")) {
    // The format is itself built by a format: "%s" puts in the percent sign, so 2 decimals give
    // "%5.2f" and 3 give "%5.3f". A row keeps the decimals and colour it was filled with until the
    // next redraw.
    const std::wstring format =
        sysapi::FormatW(L"%s%d.%df", L"%", 5, static_cast<int>(header_->decimals()));
    l->SetText(sysapi::FormatW(format.c_str(), t.price).c_str());
    l->SetAttribute(L"textcolor", t.price > header_->pre_close()   ? L"#FFEA2827"
                                  : t.price < header_->pre_close() ? L"#FF0FBA0F"
                                                                   : L"#FFBCBFC4");
  }
  // A negative volume shows as dashes. The colour follows the tick's kind, not its price: 0 is
  // grey, 1 red and the rest green.
  if (DuiLib::CControlUI* l = label(L"tickAccount")) {
    l->SetText(t.volume < 0 ? L"---" : miscutil::FormatInt64AmountWithUnit(t.volume).c_str());
    l->SetAttribute(L"textcolor", t.kind == 0   ? L"#FFBCBFC4"
                                  : t.kind == 1 ? L"#FFEA2827"
                                                : L"#FF0FBA0F");
  }
}

// Only the tick view that is showing gets redrawn. The incoming ticks are stored as well, because
// sizing, paging and the wheel draw again from m_vecTicks without asking for data.
void BlockStockPanel::OnTickData(const std::vector<structs::TickRecord>& ticks) {
  fw::log::LogInfo(L"[BlockStockPanel] [%s]分笔的数据总数为%d", m_strCode.c_str(),
                   static_cast<int>(ticks.size()));
  DuiLib::CControlUI* details = Find(L"tradeDetailsContainer");
  if (!details || details->IsVisible())
    RedrawTradeDetails(ticks, -1);
  else
    RedrawTickList(ticks);
  m_vecTicks = ticks;
}

// |first| is the index of the oldest tick to show. A negative value asks for the newest page, and
// -1 also puts the scroll bar back to 0. When the columns are filled, m_nFirstTick holds the start
// really used, which can differ from |first|.
void BlockStockPanel::RedrawTradeDetails(const std::vector<structs::TickRecord>& ticks, int first) {
  if (m_nColumns <= 0)
    return;
  if (first == -1) {
    if (auto* bar = static_cast<DuiLib::CScrollBarUI*>(Find(L"scrollbar_for_files_list")))
      bar->SetScrollPos(0);
  }
  // The rows selected before, by column, to select again at their place.
  std::vector<int> selected(static_cast<size_t>(m_nColumns), -1);
  // The selection has to be read before RemoveAll drops the rows. It is kept by row position, so
  // after a page turn the same place is selected with another tick in it.
  for (int c = 0; c < m_nColumns; ++c) {
    DuiLib::CListUI* list = DetailsColumn(c);
    if (!list)
      continue;
    for (int r = 0; r < list->GetCount(); ++r) {
      auto* row = dynamic_cast<DuiLib::CTickListContainerElementUI*>(list->GetItemAt(r));
      if (row && (row->GetState() & kSelectedState))
        selected[static_cast<size_t>(c)] = r;
    }
    list->RemoveAll();
  }
  const int rows = m_nListHeight / kDetailsRowHeight;
  // A height below one row gives 0, which must not reach the divisions by |rows| further down. The
  // columns then stay empty until a later redraw finds more room.
  if (rows < 1)
    return;
  m_nRowsPerColumn = rows;
  const int page = rows * m_nColumns;
  const int n = static_cast<int>(ticks.size());
  if (DuiLib::CControlUI* bar = Find(L"scrollbar_for_files_list"))
    bar->SetVisible(false);
  // One parse of the row layout for the whole redraw.
  DuiLib::CDialogBuilder builder;
  bool parsed = false;
  // Fills column |c| with the ticks from |from| up to but not including |to|, cut at the last
  // tick. |parsed| is shared by all columns: the first Create reads the row layout, later ones
  // build from what it read.
  auto fill = [&](int c, int from, int to) {
    DuiLib::CListUI* list = DetailsColumn(c);
    if (!list)
      return;
    for (int i = from; i < to && i < n; ++i) {
      DuiLib::CControlUI* row =
          parsed ? builder.Create(this, paint_manager(), nullptr)
                 : builder.Create(kDetailsItem, nullptr, this, paint_manager(), nullptr);
      parsed = true;
      if (!row)
        return;
      FillRow(row, ticks[static_cast<size_t>(i)]);
      // A row the list did not take has no other owner, so it is deleted here.
      if (!list->Add(row)) {
        delete row;
        return;
      }
      auto* element = dynamic_cast<DuiLib::CTickListContainerElementUI*>(row);
      if (element && i - from == selected[static_cast<size_t>(c)])
        element->SetState(element->GetState() | kSelectedState);
    }
  };
  // More ticks than places. With 20 rows and 3 columns a page is 60; of 100 ticks, a negative
  // |first| starts at 40, and 50 is pulled back to 40 because 50 + 60 passes the end.
  if (page < n) {
    if (first < 0)
      m_nFirstTick = n - page;
    else
      m_nFirstTick = first + page > n ? n - page : first;
    auto* box = static_cast<DuiLib::CContainerUI*>(Find(L"listContainer"));
    if (!box || box->GetCount() != m_nColumns + kListTrailing)
      return;
    for (int c = 0; c < m_nColumns; ++c) {
      const int from = m_nFirstTick + rows * c;
      fill(c, from, std::min(from + rows, n));
    }
    LogTradeDetails(n, rows);
    return;
  }
  // Everything fits: full columns from the oldest, the rest in the next.
  m_nFirstTick = 0;
  if (auto* header = static_cast<DuiLib::CContainerUI*>(Find(L"headerContainer")))
    header->SetPadding(RECT{0, 0, 0, 0});
  // With 20 rows, 45 ticks fill columns 0 and 1 and leave 5 for column 2. An exactly full page
  // leaves no remainder, so no column past the last one is asked for.
  const int full = n / rows;
  for (int c = 0; c < full; ++c)
    fill(c, rows * c, rows * (c + 1));
  if (n % rows > 0)
    fill(full, n - n % rows, n);
  LogTradeDetails(n, rows);
}

void BlockStockPanel::LogTradeDetails(int ticks, int rows) {
  DuiLib::CControlUI* details = Find(L"tradeDetailsContainer");
  if (!details || !details->IsVisible())
    return;
  const std::wstring line =
      sysapi::FormatW(L"code[%s] ticks[%d] columns[%d] rows[%d] first[%d]", m_strCode.c_str(),
                      ticks, m_nColumns, rows, m_nFirstTick);
  if (line == m_strLoggedDetails)
    return;
  m_strLoggedDetails = line;
  fw::log::LogInfo(L"[BlockStockPanel] trade details %s.", line.c_str());
}

void BlockStockPanel::RedrawTickList(const std::vector<structs::TickRecord>& ticks) {
  DuiLib::CControlUI* c = Find(L"tickList");
  auto* list = c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
  if (!list)
    return;
  // The newest ticks that fit, the oldest of them on top: 100 ticks in 12 rows start at index 88,
  // and fewer ticks than rows start at 0.
  const int rows = HeightOf(list) / kTickRowHeight;
  const int kept = list->GetCurSel();
  list->RemoveAll();
  const int n = static_cast<int>(ticks.size());
  for (int i = std::max(0, n - rows); i < n; ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kTickItem, nullptr, this, paint_manager(), nullptr);
    if (!row)
      break;
    FillRow(row, ticks[static_cast<size_t>(i)]);
    row->SetUserData(sysapi::FormatW(L"%d", ticks[static_cast<size_t>(i)].serialNo).c_str());
    row->OnNotify += DuiLib::MakeDelegate(this, &BlockStockPanel::OnTickRowNotify);
    if (!list->Add(row)) {
      delete row;
      break;
    }
  }
  if (kept >= 0 && kept < list->GetCount()) {
    // The selection goes back to its row position, not to its tick. The "itemselect" below is
    // queued, so its handlers run after this redraw.
    list->SelectItem(kept, false, false);
    if (kept > 0 && kept < n && paint_manager())
      paint_manager()->SendNotify(list, L"itemselect", kept, 0, true);
  }
}

bool BlockStockPanel::OnTickListSized(void*) {
  if (!m_vecTicks.empty())
    RedrawTickList(m_vecTicks);
  return true;
}

// Brings the header cells and tick columns to the count the layout reports, then draws the newest
// page. Cells and columns are added and removed in pairs to keep the headings over their lists.
void BlockStockPanel::SetColumnCount(int previous, int count) {
  auto* box = static_cast<DuiLib::CContainerUI*>(Find(L"listContainer"));
  auto* header = static_cast<DuiLib::CContainerUI*>(Find(L"headerContainer"));
  if (!box || !header)
    return;
  // The layout's first report starts from no columns; later ones from the
  // columns made.
  const int made = std::max(0, box->GetCount() - kListTrailing);
  previous = std::min(previous, made);
  for (int k = previous; k < count; ++k) {
    DuiLib::CDialogBuilder head_builder;
    if (DuiLib::CControlUI* cell =
            head_builder.Create(kHeaderCell, nullptr, this, paint_manager(), nullptr)) {
      // Blocks have no order numbers: the cell's plain part only.
      if (DuiLib::CControlUI* orders = paint_manager() ? paint_manager()->FindSubControlByName(
                                                             cell, L"restore_header_container")
                                                       : nullptr)
        orders->SetVisible(false);
      if (!header->AddAt(cell, std::max(0, header->GetCount() - kHeaderTrailing)))
        delete cell;
    }
    DuiLib::CDialogBuilder column_builder;
    DuiLib::CControlUI* column =
        column_builder.Create(kColumnLayout, nullptr, this, paint_manager(), nullptr);
    if (!column)
      continue;
    if (DuiLib::CListUI* list = ColumnList(column))
      list->OnEvent += DuiLib::MakeDelegate(this, &BlockStockPanel::OnColumnNotify);
    if (!box->AddAt(column, std::max(0, box->GetCount() - kListTrailing)))
      delete column;
  }
  // The last column stands just before the trailing children: 4 columns and 3 trailing children
  // make 7, so index 7 - 3 - 1 = 3 goes. The header does the same with its 2.
  for (int k = previous; k > count; --k) {
    if (header->GetCount() > kHeaderTrailing)
      header->RemoveAt(header->GetCount() - kHeaderTrailing - 1);
    if (box->GetCount() > kListTrailing)
      box->RemoveAt(box->GetCount() - kListTrailing - 1);
  }
  // Counted from the container rather than taken from |count|, so a column that could not be built
  // or added is left out.
  m_nColumns = std::max(0, box->GetCount() - kListTrailing);
  RedrawTradeDetails(m_vecTicks, -1);
}

bool BlockStockPanel::OnColumnsAdded(void* param) {
  auto* box = static_cast<DuiLib::CHorizontalLayoutExUI*>(param);
  if (box)
    SetColumnCount(box->GetPreviousCount(), box->GetCurrentCount());
  return true;
}

bool BlockStockPanel::OnColumnsRemoved(void* param) {
  auto* box = static_cast<DuiLib::CHorizontalLayoutExUI*>(param);
  if (box)
    SetColumnCount(box->GetPreviousCount(), box->GetCurrentCount());
  return true;
}

bool BlockStockPanel::OnListSizeChanged(void* param) {
  auto* box = static_cast<DuiLib::CControlUI*>(param);
  if (!box)
    return true;
  m_nListHeight = HeightOf(box);
  m_nRowsPerColumn = m_nListHeight / kDetailsRowHeight;
  // The start of the newest page for the new height. It is negative when there are fewer ticks
  // than places; RedrawTradeDetails sets it to 0 when everything fits.
  m_nFirstTick = static_cast<int>(m_vecTicks.size()) - m_nRowsPerColumn * m_nColumns;
  RedrawTradeDetails(m_vecTicks, m_nFirstTick);
  return true;
}

// Moves a whole page and stops at either end. With 100 ticks and a page of 60, down from 0 gives
// 60, pulled back to 40 as 60 + 60 passes the end; up from 40 gives 0.
void BlockStockPanel::PageTradeDetails(bool down) {
  DuiLib::CControlUI* details = Find(L"tradeDetailsContainer");
  if (!details || !details->IsVisible())
    return;
  const int page = m_nRowsPerColumn * m_nColumns;
  const int n = static_cast<int>(m_vecTicks.size());
  if (down) {
    m_nFirstTick += page;
    if (n < m_nFirstTick + page)
      m_nFirstTick = n - page;
  } else {
    m_nFirstTick = std::max(0, m_nFirstTick - page);
  }
  RedrawTradeDetails(m_vecTicks, std::max(0, m_nFirstTick));
}

// |direction| 0 moves to later ticks, other values to earlier ones. A step is as many ticks as
// there are columns, so 3 columns move by 3. Moving later ends once the last tick is in view.
void BlockStockPanel::WheelTradeDetails(int direction) {
  const int page = m_nRowsPerColumn * m_nColumns;
  const int n = static_cast<int>(m_vecTicks.size());
  if (direction == 0) {
    if (m_nFirstTick + page >= n)
      return;
    m_nFirstTick += m_nColumns;
  } else {
    m_nFirstTick = std::max(0, m_nFirstTick - m_nColumns);
  }
  RedrawTradeDetails(m_vecTicks, m_nFirstTick);
}

bool BlockStockPanel::OnColumnNotify(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event || event->Type != DuiLib::UIEVENT_SCROLLWHEEL || !event->pSender)
    return true;
  if (!event->pSender->IsFocused())
    event->pSender->SetFocus();
  // Wheel down (low word 1) moves to later ticks, up (0) to earlier ones.
  WheelTradeDetails(LOWORD(event->wParam) != 0 ? 0 : 1);
  // False ends the event here, so the list does not scroll by itself too. Other events return true
  // above and go on to the list.
  return false;
}
