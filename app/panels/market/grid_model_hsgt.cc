/*
 * Turns two lists of fund-flow stock items into grid rows and cells. In both models SetData takes
 * the whole list, lays out the columns, drops the cached cells and sorts a copy of the items in
 * descending order; FillRowCache then formats a row on first use and keeps it. GridModelGGT
 * publishes its items through the inherited rows, whose user field leads back to the item, and
 * supplies sort keys. GridModelHSGT answers the grid's queries straight from items_, so its row
 * number is the item index and its order is fixed. Cached cells are stored by row and column
 * position, so a change to either must clear row_cache.
 */
#include "app/panels/market/grid_model_hsgt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/grid/grid_services.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"

using data_wapi_signal::SnFundSouthStockItem;
using data_wapi_signal::SnFundTopStockItem;

namespace {

// COLORREF values read 0x00BBGGRR: 0xF4E202 is red 0x02, green 0xE2, blue 0xF4, a cyan, not a
// yellow.
constexpr COLORREF kSignGrey = 0x999999;
constexpr COLORREF kInWatchlist = 0xF4E202;
constexpr COLORREF kNotInWatchlist = 0x36F6F4;
constexpr COLORREF kVolume = 0xF4E202;
constexpr COLORREF kPale = 0xD4D4D4;

// Zero gets the grey, as neither comparison holds for it.
COLORREF Sign(double v) {
  return v > 0 ? kGridRiseColor : v < 0 ? kGridFallColor : kSignGrey;
}

// "%.2f" (with "%" when |percent|), a minus sign before only zeros dropped.
std::wstring Fixed2(double v, bool percent) {
  // The percent sign is added last, so the sign helper sees a bare number: -0.001 becomes "-0.00",
  // then "0.00", then "0.00%".
  std::wstring text = miscutil::FormatFixed2(v);
  miscutil::StripNegativeZeroSign(&text);
  if (percent)
    text += L"%";
  return text;
}

// A decimal text as a number; a text that is not one counts as 0.
double Number(const std::string& text) {
  if (text.empty())
    return 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The end pointer only has to have moved, so a leading number is enough: "12.5x" gives 12.5,
  // while "x12.5" gives 0.
  return end && end != text.c_str() ? v : 0;
}

// Column ids index GridColumnTable directly, so the range check keeps an unknown id from reading
// outside it; such an id gets format 0.
uint32_t FormatOf(int id) {
  return id >= 0 && id < kGridColumnCount ? GridColumnTable[id].format : 0;
}

// Looked up when the cell is formatted, so a cached row keeps its colour until row_cache is
// cleared, even if the watchlist changes meanwhile.
COLORREF NameColor(int market, const std::string& code) {
  return grid::GridShellServices().IsInZxg(static_cast<int16_t>(market),
                                           miscutil::AnsiToWide(code.c_str()), -1) != 0
             ? kInWatchlist
             : kNotInWatchlist;
}

GridCellData Cell(std::wstring text, COLORREF color, uint32_t format) {
  GridCellData cell;
  cell.text = SharedWString(std::move(text));
  cell.textColor = color;
  cell.format = format;
  return cell;
}

}  // namespace

// ---- GridModelGGT ----

GridModelGGT::GridModelGGT() {
  // The cast keeps the low 32 bits of the address to fit %x; the destructor logs the same value,
  // so the two lines can be paired.
  fw::log::LogInfo("GridModelGGT::GridModelGGT|***GridModelGGT():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

GridModelGGT::~GridModelGGT() {
  fw::log::LogInfo("GridModelGGT::~GridModelGGT|***~GridModelGGT():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

void GridModelGGT::SetData(const std::vector<SnFundSouthStockItem>& items) {
  // The formats here belong to the column definitions; FormatCell takes its cells' formats from
  // GridColumnTable, so a change of alignment has to be made in both places.
  columns = {GridColumnDef(0, 120, 0x24, L"代码"),    GridColumnDef(1, 150, 0x24, L"名称"),
             GridColumnDef(3, 150, 0x26, L"最新"),    GridColumnDef(4, 150, 0x26, L"涨跌"),
             GridColumnDef(54, 150, 0x26, L"涨跌幅"), GridColumnDef(5, 170, 0x26, L"成交量")};
  // Cleared before the empty check because the columns were just replaced. An empty list then
  // leaves the earlier items_ and rows in place.
  row_cache.clear();
  if (items.empty())
    return;
  items_ = items;
  // Largest change rate first; the stable sort keeps items of equal rate in the order they
  // arrived.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const SnFundSouthStockItem& a, const SnFundSouthStockItem& b) {
                     return a.px_change_rate > b.px_change_rate;
                   });
  rows.clear();
  rows.reserve(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    const SnFundSouthStockItem& it = items_[i];
    // The last field is the item's index in the sorted items_, so the rows must be rebuilt
    // whenever items_ is replaced or reordered.
    rows.push_back(
        QuoteRow{static_cast<int16_t>(it.market), it.stockCode, it.stockName, static_cast<int>(i)});
  }
}

// Goes through the row's user index instead of using the row number, so the right item is found
// even if rows are ordered differently from items_. The pointer is into items_ and does not
// outlive the next SetData; a bad row or index gives nullptr.
const SnFundSouthStockItem* GridModelGGT::ItemOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(rows.size()))
    return nullptr;
  const int k = rows[static_cast<size_t>(row)].user;
  return k >= 0 && k < static_cast<int>(items_.size()) ? &items_[static_cast<size_t>(k)] : nullptr;
}

GridCellData GridModelGGT::FormatCell(const SnFundSouthStockItem& item, int id) {
  const uint32_t format = FormatOf(id);
  switch (id) {
    case 0:
      return Cell(miscutil::AnsiToWide(item.stockCode.c_str()),
                  NameColor(item.market, item.stockCode), format);
    case 1:
      return Cell(miscutil::AnsiToWide(item.stockName.c_str()),
                  NameColor(item.market, item.stockCode), format);
    case 3:
      return Cell(Fixed2(item.latest_price, false), Sign(item.latest_price), format);
    case 4:
      return Cell(Fixed2(item.px_change_balance, false), Sign(item.px_change_balance), format);
    case 5:
      return Cell(miscutil::FormatAmountWithUnit(item.business_amount), kVolume, format);
    case 54:
      return Cell(Fixed2(item.px_change_rate, true), Sign(item.px_change_rate), format);
    default:
      return Cell(std::wstring(), 0, format);
  }
}

// Builds one cell per entry of columns, in that order. A row without an item leaves no cache
// entry.
void GridModelGGT::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  const SnFundSouthStockItem* item = ItemOfRow(row);
  if (!item)
    return;
  std::vector<GridCellData> cells;
  cells.reserve(columns.size());
  for (const GridColumnDef& c : columns)
    cells.push_back(FormatCell(*item, c.id));
  row_cache[row] = std::move(cells);
}

// Code and name compare as text, the figures as doubles taken from the raw item, not from the
// rounded cell text. A bad row or an id without a case returns with hasValue false.
GridSortKey GridModelGGT::GetSortValue(int row, int id) {
  GridSortKey key;
  key.row = row;
  key.hasValue = false;
  const SnFundSouthStockItem* item = ItemOfRow(row);
  if (!item)
    return key;
  if (id == 0 || id == 1) {
    key.kind = GridSortKey::kText;
    key.text = id == 0 ? item->stockCode : item->stockName;
    key.hasValue = true;
    return key;
  }
  double v = 0;
  switch (id) {
    case 3:
      v = item->latest_price;
      break;
    case 4:
      v = item->px_change_balance;
      break;
    case 5:
      v = item->business_amount;
      break;
    case 54:
      v = item->px_change_rate;
      break;
    default:
      return key;
  }
  key.kind = GridSortKey::kDouble;
  key.doubleValue = v;
  // The store's no-value marker must not take part in the ordering as if it were a real figure.
  key.hasValue = v != data_center::kNoValueDouble;
  return key;
}

// ---- GridModelHSGT ----

GridModelHSGT::GridModelHSGT() {
  fw::log::LogInfo("GridModelHSGT::GridModelHSGT|***GridModelHSGT():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

GridModelHSGT::~GridModelHSGT() {
  fw::log::LogInfo("GridModelHSGT::~GridModelHSGT|***~GridModelHSGT():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

void GridModelHSGT::SetData(const std::vector<SnFundTopStockItem>& items, int mode) {
  // The three arrays run in parallel and the loop bound is 8, so a new column needs an entry in
  // each and a new bound. For id 192, mode 1 gives width 93 and any other mode 231.
  static const int kIds[] = {0, 1, 192, 54, 193, 194, 195, 196};
  static const int kCompact[] = {90, 90, 93, 113, 113, 120, 132, 137};
  static const int kDetail[] = {93, 112, 231, 262, 321, 270, 242, 262};
  columns.clear();
  for (size_t i = 0; i < 8; ++i) {
    const int id = kIds[i];
    // A copy, so the width and format set below leave the shared table untouched.
    GridColumnDef def = GridColumnTable[id];
    if (id == 54)
      def.format = 0x25;
    def.width = mode == 1 ? kCompact[i] : kDetail[i];
    columns.push_back(std::move(def));
  }
  row_cache.clear();
  // With an empty list the earlier items_ stay, so the row count is unchanged and those rows are
  // formatted again.
  if (items.empty())
    return;
  items_ = items;
  std::stable_sort(items_.begin(), items_.end(),
                   [](const SnFundTopStockItem& a, const SnFundTopStockItem& b) {
                     return a.dealAmt > b.dealAmt;
                   });
}

GridCellData GridModelHSGT::FormatCell(const SnFundTopStockItem& item, int id) {
  // Repeats the format SetData gives column 54, keeping its cells in line with the header; change
  // both together.
  const uint32_t format = id == 54 ? 0x25 : FormatOf(id);
  switch (id) {
    case 0:
      return Cell(miscutil::AnsiToWide(item.securityCode.c_str()),
                  NameColor(item.market, item.securityCode), format);
    case 1:
      return Cell(miscutil::AnsiToWide(item.securityName.c_str()),
                  NameColor(item.market, item.securityCode), format);
    case 54:
      return Cell(Fixed2(item.changeRate, true), Sign(item.changeRate), format);
    case 192:
      return Cell(Fixed2(item.closePrice, false), Sign(item.closePrice), format);
    case 193: {
      // The net, buy and sell amounts arrive as text and pass through Number, so an empty one
      // shows as a formatted 0; dealAmt is already numeric.
      const double v = Number(item.netBuyAmt);
      return Cell(miscutil::FormatAmountText(v), Sign(v), format);
    }
    case 194:
      return Cell(miscutil::FormatAmountText(Number(item.buyAmt)), kPale, format);
    case 195:
      return Cell(miscutil::FormatAmountText(Number(item.sellAmt)), kPale, format);
    case 196:
      return Cell(miscutil::FormatAmountText(item.dealAmt), kPale, format);
    default:
      return Cell(std::wstring(), 0, format);
  }
}

int GridModelHSGT::GetRowCount() {
  return static_cast<int>(items_.size());
}

int GridModelHSGT::GetColumnHeader(int column,
                                   std::wstring* title,
                                   COLORREF* textColor,
                                   COLORREF* backColor,
                                   UINT* format) {
  // A column past the end leaves the outputs untouched yet still returns 0. A negative column is
  // valid here and gives the rank heading, whereas GetCellData refuses it with -1.
  if (column >= GetColumnCount())
    return 0;
  if (column < 0) {
    *title = L"排名";
    *format = 0x25;
  } else {
    *title = columns[static_cast<size_t>(column)].title;
    *format = columns[static_cast<size_t>(column)].format;
  }
  *textColor = 0xC4BFBC;
  *backColor = 0x2A2625;
  return 0;
}

int GridModelHSGT::GetCellData(int row,
                               int column,
                               bool selected,
                               std::wstring* text,
                               COLORREF* textColor,
                               COLORREF* tint,
                               UINT* format,
                               bool* markup) {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
    return -1;
  FillRowCache(row);
  // Indexing is in bounds because FillRowCache made one cell per column and the row and column
  // were checked above. A cell's own nonzero backColor takes precedence over the selection tint.
  const GridCellData& cell = row_cache[row][static_cast<size_t>(column)];
  *text = cell.text.str();
  *textColor = cell.textColor;
  *format = cell.format;
  *markup = cell.isMarkup;
  *tint = cell.backColor != 0 ? cell.backColor : selected ? 0x373332 : 0x211D1C;
  return 0;
}

// Returns a fresh copy on each call, so the result stays usable after SetData replaces the items.
std::shared_ptr<HQRowIndex> GridModelHSGT::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount())
    return nullptr;
  const SnFundTopStockItem& it = items_[static_cast<size_t>(row)];
  auto out = std::make_shared<HQRowIndex>();
  out->market = it.market;
  out->code = it.securityCode;
  out->name = it.securityName;
  return out;
}

void GridModelHSGT::GetStockList(std::vector<StockKey>* out, int count) {
  if (!out)
    return;
  // A count of zero, below zero or beyond the list means the whole list: with 10 rows, 0 and 25
  // both give 10, and 3 gives the three largest deal amounts. Entries are appended to whatever the
  // caller's vector holds.
  const int n = count <= 0 || count > GetRowCount() ? GetRowCount() : count;
  for (int i = 0; i < n; ++i) {
    const SnFundTopStockItem& it = items_[static_cast<size_t>(i)];
    out->push_back(
        StockKey{static_cast<int16_t>(it.market), miscutil::AnsiToWide(it.securityCode.c_str())});
  }
}

// Reordering here would also have to move items_ and clear row_cache, since cells, row data and
// the stock list all index items_ by row number.
int GridModelHSGT::SortRows(int, bool, int*, std::vector<int>*) {
  return 0;  // The list keeps the order of the deal amounts.
}

void GridModelHSGT::FillRowCache(int row) {
  if (row_cache.count(row) || row < 0 || row >= GetRowCount())
    return;
  std::vector<GridCellData> cells;
  cells.reserve(columns.size());
  for (const GridColumnDef& c : columns)
    cells.push_back(FormatCell(items_[static_cast<size_t>(row)], c.id));
  row_cache[row] = std::move(cells);
}
