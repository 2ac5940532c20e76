/*
 * Feeds two grids from seat records: a paged list of seats, and the stocks that one seat traded.
 * The paged model sizes its record array from the server's total, and slices are then copied in at
 * their offsets; a row without data yet draws as an empty record. Cells are built a row at a time
 * into row_cache, so changes to the records clear it. A header click on the seat list moves no
 * rows but hands a field name to a callback, whereas the stock list sorts locally with the rules
 * of GridModelStockSeatStock.
 */
#include "app/panels/longhubang/grid_model_branch_seat.h"

#include <algorithm>
#include <memory>

#include "app/grid/grid_cell_data.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr COLORREF kLightGrey = RGB(0xbc, 0xbf, 0xc4);
constexpr COLORREF kCyan = RGB(0x02, 0xe2, 0xf4);

// Indexed by column position, not by column id, so the order must match kColumnIds: position 2 is
// id 106 and gives successRateNext.
constexpr const wchar_t* kSortFields[] = {
    L"branchName",      L"onlistCount",      L"successRateNext",  L"successRateDay3",
    L"successRateDay5", L"successRateDay10", L"successRateDay20", L"pricechgAvgNext",
    L"pricechgAvgDay3", L"pricechgAvgDay5",  L"pricechgAvgDay10", L"pricechgAvgDay20"};

// The index is not checked and must be 0 to 4. FillRowCache passes the column id less 106, so id
// 108 gives 2, the day-5 rate.
double Rate(const GridModelBranchSeat::Item& r, int i) {
  const double v[] = {r.successRateNext, r.successRateDay3, r.successRateDay5, r.successRateDay10,
                      r.successRateDay20};
  return v[i];
}
double Change(const GridModelBranchSeat::Item& r, int i) {
  const double v[] = {r.pricechgAvgNext, r.pricechgAvgDay3, r.pricechgAvgDay5, r.pricechgAvgDay10,
                      r.pricechgAvgDay20};
  return v[i];
}

std::vector<GridColumnDef> Columns(const int* ids, size_t n) {
  std::vector<GridColumnDef> out;
  for (size_t i = 0; i < n; ++i)
    out.push_back(GridColumnTable[ids[i]]);
  return out;
}

}  // namespace

// ---- GridModelBranchSeat ----

void GridModelBranchSeat::SetData(const std::vector<Item>& items, int period, int total) {
  columns = Columns(kColumnIds, std::size(kColumnIds));
  period_ = period;
  total_ = total;
  // Sized to the total before any slice is copied, because FillRows drops whatever falls outside
  // the array.
  records_.assign(static_cast<size_t>(std::max(total, 0)), Item{});
  FillRows(0, items);
  // Without a total the array above has no rows and FillRows kept nothing, so the items themselves
  // become the rows.
  if (total <= 0)
    records_ = items;
  row_cache.clear();
}

void GridModelBranchSeat::FillRows(int first, const std::vector<Item>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    // A negative start counts as 0. With 50 rows, 20 items from row 40 fill rows 40 to 49 and the
    // last ten are dropped.
    const size_t at = static_cast<size_t>(std::max(first, 0)) + i;
    if (at < records_.size())
      records_[at] = items[i];
  }
  // Rows may have been cached while still empty; keeping those cells would hide the data just
  // received.
  row_cache.clear();
}

// Keeps the array's size and total_, so the row count stays the same while the contents go blank.
void GridModelBranchSeat::ClearRows() {
  std::fill(records_.begin(), records_.end(), Item{});
  row_cache.clear();
}

int GridModelBranchSeat::GetRowCount() {
  return total_ > 0 ? total_ : static_cast<int>(records_.size());
}

const wchar_t* GridModelBranchSeat::SortField(int column) {
  return column >= 0 && column < static_cast<int>(std::size(kSortFields)) ? kSortFields[column]
                                                                          : nullptr;
}

bool GridModelBranchSeat::OnColumnSorted(int column) {
  if (const wchar_t* field = SortField(column)) {
    if (on_sort_field)
      on_sort_field(field);
  }
  // True also for a column without a field or when no callback is set.
  return true;
}

bool GridModelBranchSeat::OnSortColumnChanged(int column) {
  // The reset comes first, so a handler of on_sort_field runs with the page already reset.
  ResetPage();
  return OnColumnSorted(column);
}

void GridModelBranchSeat::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  // Stands in for a row beyond the records, which then gets ordinary cells with empty values
  // instead of an out-of-range read.
  static const Item kEmpty;
  const Item& r = row >= 0 && static_cast<size_t>(row) < records_.size()
                      ? records_[static_cast<size_t>(row)]
                      : kEmpty;
  std::vector<GridCellData> cells;
  for (const GridColumnDef& c : columns) {
    GridCellData cell;
    cell.format = c.format;
    cell.textColor = kLightGrey;
    if (c.id == 123) {
      cell.text = sysapi::GbkToWide(r.branchName);
      cell.textColor = kYellow;
    } else if (c.id == 102) {
      cell.text = sysapi::FormatW(L"%d", r.onlistCount);
    } else if (c.id >= 106 && c.id <= 110) {
      const double v = Rate(r, c.id - 106);
      // Rates are fractions: 0.4567 shows as "45.67%". Zero and anything below it show as "0.00%".
      cell.text = v > 0 ? sysapi::FormatW(L"%.2f%%", v * 100) : std::wstring(L"0.00%");
      cell.textColor = kCyan;
    } else if (c.id >= 111 && c.id <= 115) {
      const double v = Change(r, c.id - 111);
      std::wstring text = sysapi::FormatW(L"%.2f%%", v * 100);
      // A tiny loss such as -0.00004 would print as "-0.00%"; the colour below still follows the
      // unrounded value.
      miscutil::StripNegativeZeroSign(&text);
      cell.text = text;
      cell.textColor = v > 0 ? kUp : v < 0 ? kDown : kGrey;
    }
    cells.push_back(std::move(cell));
  }
  row_cache[row] = std::move(cells);
}

int GridModelBranchSeat::GetCellData(int row,
                                     int column,
                                     bool selected,
                                     std::wstring* text,
                                     COLORREF* textColor,
                                     COLORREF* tint,
                                     UINT* format,
                                     bool* markup) {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
    return -1;
  const GridCellData cell = GetDataFromCache(row, column);
  *text = cell.text.str();
  *textColor = cell.textColor;
  *format = cell.format;
  *markup = cell.isMarkup;
  *tint = GridCellPaintColors(cell, selected, false, 0).back;
  return 0;
}

std::shared_ptr<HQRowIndex> GridModelBranchSeat::GetRowUserData(int row) {
  // An empty branch code marks a row whose record has not arrived or was cleared; it has no user
  // data.
  if (row < 0 || static_cast<size_t>(row) >= records_.size() ||
      records_[static_cast<size_t>(row)].branchCode.empty())
    return nullptr;
  auto key = std::make_shared<HQRowIndex>();
  key->market = records_[static_cast<size_t>(row)].id;
  key->code = records_[static_cast<size_t>(row)].branchCode;
  key->name = records_[static_cast<size_t>(row)].branchName;
  return key;
}

// ---- GridModelBranchSeatStock ----

void GridModelBranchSeatStock::SetData(const std::vector<LhbSeatStockItem>& items) {
  columns = Columns(kColumnIds, std::size(kColumnIds));
  GridModelStockSeatStock::NarrowListingColumn(&columns);
  items_ = items;
  // Built in the order of items_, so one row index addresses both the quote row and its item.
  rows.clear();
  for (const LhbSeatStockItem& i : items_)
    rows.push_back(QuoteRow{static_cast<int16_t>(i.market), i.stockCode, i.stockName, i.waveType});
  row_cache.clear();
}

void GridModelBranchSeatStock::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  std::vector<GridCellData> cells;
  for (const GridColumnDef& c : columns)
    cells.push_back(GridModelStockSeatStock::ItemCell(items_[static_cast<size_t>(row)], c.id));
  row_cache[row] = std::move(cells);
}

GridSortKey GridModelBranchSeatStock::GetSortValue(int row, int columnId) {
  return GridModelStockSeatStock::ItemSortKey(items_[static_cast<size_t>(row)], columnId);
}

int GridModelBranchSeatStock::SortRows(int column,
                                       bool order,
                                       int* currentRow,
                                       std::vector<int>* multiSelection) {
  if (column == -1)
    column = 0;
  if (column < 0 || column >= GetColumnCount())
    return -1;
  // Sorts a copy and passes it through SetData, which rebuilds rows along with items_; reordering
  // items_ alone would pair rows with the wrong stocks.
  std::vector<LhbSeatStockItem> items = items_;
  GridModelStockSeatStock::SortItems(&items, columns[static_cast<size_t>(column)].id, order,
                                     currentRow, multiSelection);
  SetData(items);
  return 0;
}
