/*
 * Builds the cells and sort keys of two grids: stock statistics joined with live quotes, and the
 * stocks behind a seat's trades. The statistics model finds its record through a security id made
 * from a row's market and code, and receives list pushes between StartGetData and StopGetData. The
 * trade model needs no quotes; its formatting, keys and sorting work on items passed in, so
 * another model can share them. Both fill row_cache one row at a time and drop it when SetData
 * replaces the data.
 */
#include "app/panels/longhubang/grid_model_stock_seat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "app/grid/grid_cell_data.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr COLORREF kLightGrey = RGB(0xbc, 0xbf, 0xc4);
constexpr COLORREF kCyan = RGB(0x02, 0xe2, 0xf4);
constexpr int32_t kListTypes[] = {0, 2};
// kNoInt and kNoReal mark a missing value. IntKey and RealKey compare with them exactly, so a real
// value equal to one would count as missing.
constexpr int kNoInt = 87654321;
constexpr double kNoReal = 7654321;
// Counts the steps of a hundredth of a percent between the two ends; the table needs one slot more
// to hold both ends.
constexpr int kPercentSlots = 20000;  // -100.00% .. 100.00%.
// Counts 0 to 999 have a shared text; others are formatted each time.
constexpr int kCountSlots = 1000;

// The caller picks the colour for zero, since the grids differ in it. NaN gets that colour too, as
// both comparisons fail.
COLORREF SignColour(double v, COLORREF zero) {
  return v > 0 ? GridModelHQBase::kUp : v < 0 ? GridModelHQBase::kDown : zero;
}

// "12.34%", "-0.05%" of a number of hundredths.
std::wstring HundredthsText(long long hundredths) {
  // Filled from the back, so the number's length need not be known first. 1234 writes "%", "4",
  // "3" and ".", then 12 as "2" and "1", which reads "12.34%". The longest long long needs 22
  // characters.
  wchar_t buf[32];
  wchar_t* const end = buf + sizeof buf / sizeof buf[0];
  wchar_t* p = end;
  unsigned long long v = static_cast<unsigned long long>(std::llabs(hundredths));
  *--p = L'%';
  *--p = static_cast<wchar_t>(L'0' + v % 10);
  *--p = static_cast<wchar_t>(L'0' + v / 10 % 10);
  *--p = L'.';
  v /= 100;
  // Runs at least once, so amounts below one percent keep their leading zero: 5 gives "0.05%".
  do {
    *--p = static_cast<wchar_t>(L'0' + v % 10);
    v /= 10;
  } while (v);
  if (hundredths < 0)
    *--p = L'-';
  return std::wstring(p, end);
}

GridSortKey RealKey(double v) {
  GridSortKey k;
  k.kind = GridSortKey::kDouble;
  k.doubleValue = v;
  k.hasValue = v != kNoReal;
  return k;
}
GridSortKey IntKey(int v) {
  GridSortKey k;
  k.kind = GridSortKey::kInt;
  k.intValue = v;
  k.hasValue = v != kNoInt;
  return k;
}
// With |always| an empty text still counts as a value and sorts among the others; without it,
// empty texts are treated as missing.
GridSortKey TextKey(const std::string& v, bool always) {
  GridSortKey k;
  k.kind = GridSortKey::kText;
  k.text = v;
  k.hasValue = always || !v.empty();
  return k;
}

// A money cell: "---" below 0.00001, else the amount with its unit.
void MoneyCell(double v, COLORREF colour, GridCellData* cell) {
  if (v < 0.00001) {
    cell->text = L"---";
    cell->textColor = kLightGrey;
  } else {
    cell->text = miscutil::FormatAmountText(v);
    cell->textColor = colour;
  }
}

}  // namespace

// ---- GridModelStockSeat ----

GridModelStockSeat::GridModelStockSeat() = default;

GridModelStockSeat::~GridModelStockSeat() {
  // Ends a registration that is still active. Called from a destructor, this runs this class's
  // StopGetData, not an override in a derived class.
  StopGetData();
}

void GridModelStockSeat::SetData(const std::vector<lhb::HeroStockStat>& records, int period) {
  columns.clear();
  for (int id : kColumnIds)
    columns.push_back(GridColumnTable[id]);
  period_ = period;
  records_ = records;
  // The map holds positions in records_, so the two must be replaced together.
  by_id_.clear();
  percent_texts_.clear();
  count_texts_.clear();
  rows.clear();
  rows.reserve(records_.size());
  for (size_t i = 0; i < records_.size(); ++i) {
    const lhb::HeroStockStat& r = records_[i];
    rows.push_back(QuoteRow{static_cast<int16_t>(r.market), r.stockCode, r.stockName, 0});
    // When two records share a security id, the first keeps the entry and both rows show its
    // figures.
    by_id_.emplace(data_center::SecurityIdFromMarketCode(r.stockCode, r.market), i);
  }
  row_cache.clear();
}

// Looks up by id rather than by row index, so rows can change order without records_ following.
// The pointer goes into records_ and is void after the next SetData.
const lhb::HeroStockStat* GridModelStockSeat::RecordOf(int16_t market,
                                                       const std::string& code) const {
  auto it = by_id_.find(data_center::SecurityIdFromMarketCode(code, market));
  return it == by_id_.end() ? nullptr : &records_[it->second];
}

void GridModelStockSeat::StartGetData() {
  // A second start would connect the slot and register the lists again.
  if (getting_)
    return;
  // Connected before the requests go out, so no answer can come while nothing is listening.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  for (int32_t type : kListTypes)
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  getting_ = true;
}

void GridModelStockSeat::StopGetData() {
  if (!getting_)
    return;
  // Disconnected before the cancel requests, so nothing they trigger reaches this model through
  // the signal.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (int32_t type : kListTypes) {
    // A copy for each call, so the cancel requests cannot change req_id_.
    int32_t id = req_id_;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  getting_ = false;
}

GridCellData GridModelStockSeat::FormatCell(const QuoteRow& row,
                                            const data_center::StockHqRecord& quote,
                                            const data_center::CWRecord& finance,
                                            const data_center::KeySearchStockInfo& info,
                                            int columnId) {
  // Only the quote columns come from the base; the others from the record.
  if (columnId <= 3)
    return GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const lhb::HeroStockStat* r = RecordOf(row.market, row.code);
  // A row without a record falls back to the base's formatting; FillRowCache makes the same
  // choice.
  if (!r)
    return GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  return RecordCell(*r, columnId);
}

void GridModelStockSeat::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  // The record and the quote data are read once for the whole row, not again for each cell as a
  // FormatCell call per column would need. |row| is not checked and must be a valid index into
  // rows.
  const lhb::HeroStockStat* r = RecordOf(q.market, q.code);
  data_center::StockHqRecord quote;
  data_center::CWRecord finance;
  data_center::KeySearchStockInfo info;
  ReadRecords(q, &quote, &finance, &info);
  std::vector<GridCellData> cells;
  cells.reserve(columns.size());
  for (const GridColumnDef& c : columns) {
    GridCellData cell = c.id <= 3 || !r ? GridModelHQBase::FormatCell(q, quote, finance, info, c.id)
                                        : RecordCell(*r, c.id);
    // RecordCell leaves the format unset, so the column's own is applied here to both kinds of
    // cell.
    cell.format = c.format;
    cells.push_back(std::move(cell));
  }
  // Rows are mostly filled in order: the end is the usual place.
  row_cache.emplace_hint(row_cache.end(), row, std::move(cells));
}

GridCellData GridModelStockSeat::RecordCell(const lhb::HeroStockStat& r, int columnId) {
  GridCellData cell;
  if (columnId == 102) {
    const int count = r.OnListCount(period_);
    // Slot does not check its index, so counts outside the table must take the other branch.
    if (count >= 0 && count < kCountSlots) {
      SharedWString& text = Slot(&count_texts_, kCountSlots, static_cast<size_t>(count));
      // Empty means not formatted yet; a formatted number has at least one digit, so the two
      // cannot be confused.
      if (text.empty())
        text = std::to_wstring(count);
      cell.text = text;
    } else {
      cell.text = std::to_wstring(count);
    }
    cell.textColor = kLightGrey;
  } else if (columnId == 104) {
    cell.text = PercentText(r.tradingLimitUp2);
    cell.textColor = kLightGrey;
  } else if (columnId >= 106 && columnId <= 110) {
    // Ids 106 to 110 map to entries 0 to 4, so 108 reads successRate[2]. The price changes below
    // follow the same pattern from 111.
    cell.text = PercentText(r.successRate[columnId - 106]);
    cell.textColor = kCyan;
  } else if (columnId >= 111 && columnId <= 115) {
    const double v = r.pricechgAvg[columnId - 111];
    cell.text = PercentText(v);
    cell.textColor = SignColour(v, kGrey);
  }
  return cell;
}

SharedWString GridModelStockSeat::PercentText(double fraction) {
  const double percent = fraction * 100;
  // printf's "%.2f" rounds the double's exact value, ties to even. The
  // double times 100 is exact in a long double (53 + 7 bits of mantissa),
  // so rounding that to an integer in the default mode gives the same
  // hundredths without formatting the number.
  if (std::isfinite(percent) && std::fabs(percent) < 1e15) {
    // The limit above keeps the result under 1e17, well inside long long. A fraction of 0.1234
    // gives 1234. Tiny losses round to the integer 0, which has no sign, so "-0.00%" cannot appear
    // here.
    const long long hundredths = std::llrint(static_cast<long double>(percent) * 100);
    // Only -100% to 100% is shared; a gain of 150% gives 15000 and is formatted directly.
    if (hundredths < -kPercentSlots / 2 || hundredths > kPercentSlots / 2)
      return HundredthsText(hundredths);
    // Shifted by 10000 to make the index non-negative: -10000 lands in slot 0, 1234 in slot 11234
    // and 10000 in the last slot, 20000.
    SharedWString& text = Slot(&percent_texts_, kPercentSlots + 1,
                               static_cast<size_t>(hundredths + kPercentSlots / 2));
    if (text.empty())
      text = HundredthsText(hundredths);
    return text;
  }
  // std::to_chars rounds as printf does, without its locale.
  char buf[64];
  // Reached by values that are not finite or too large for the table's path. The last byte of the
  // buffer is held back for the percent sign; a number too long for the rest reports an error and
  // goes to FormatW.
  const auto end = std::to_chars(buf, buf + sizeof buf - 1, percent, std::chars_format::fixed, 2);
  if (end.ec != std::errc())
    return sysapi::FormatW(L"%.2f%%", percent);
  *end.ptr = '%';
  const bool negative_zero =
      buf[0] == '-' && std::none_of(buf + 1, end.ptr, [](char c) { return c >= '1' && c <= '9'; });
  return std::wstring(negative_zero ? buf + 1 : buf, end.ptr + 1);
}

SharedWString& GridModelStockSeat::Slot(std::vector<SharedWString>* table,
                                        size_t slots,
                                        size_t slot) {
  // Allocated on first use, and again after SetData has cleared the table. A table must get the
  // same |slots| on each call, and |slot| must be below it.
  if (table->empty())
    table->resize(slots);
  return (*table)[slot];
}

GridSortKey GridModelStockSeat::GetSortValue(int row, int columnId) {
  // The quote columns sort by the base's values, matching where FormatCell gets their text.
  if (columnId <= 3)
    return GridModelHQBase::GetSortValue(row, columnId);
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  const lhb::HeroStockStat* r = RecordOf(q.market, q.code);
  GridSortKey none = RealKey(kNoReal);
  if (!r)
    return none;
  if (columnId == 102)
    return IntKey(r->OnListCount(period_));
  if (columnId == 104)
    return RealKey(r->tradingLimitUp2);
  // Sorts by the raw fraction, not the shown text, so two rates that both read "12.34%" can still
  // be told apart.
  if (columnId >= 106 && columnId <= 110)
    return RealKey(r->successRate[columnId - 106]);
  if (columnId >= 111 && columnId <= 115)
    return RealKey(r->pricechgAvg[columnId - 111]);
  return none;
}

// ---- GridModelStockSeatStock ----

void GridModelStockSeatStock::NarrowListingColumn(std::vector<GridColumnDef>* columns) {
  // The listing reasons are short: the lower grids fit beside their pages.
  for (GridColumnDef& c : *columns) {
    // The list holds copies of the column definitions, so the shared GridColumnTable keeps its own
    // width.
    if (c.id == 93)
      c.width = 240;
  }
}

void GridModelStockSeatStock::SetData(const std::vector<LhbSeatStockItem>& items) {
  columns.clear();
  for (int id : kColumnIds)
    columns.push_back(GridColumnTable[id]);
  NarrowListingColumn(&columns);
  // Cells and sort keys are read from items_ by row index, so cached rows of the former items must
  // go as well.
  items_ = items;
  row_cache.clear();
}

GridCellData GridModelStockSeatStock::ItemCell(const LhbSeatStockItem& item, int columnId) {
  GridCellData cell;
  cell.textColor = kLightGrey;
  // Also gives the colour of the buy-sell ratio, so the ratio and the net amount agree in sign
  // colour.
  const double net = item.buyAllMoney - item.sellAllMoney;
  switch (columnId) {
    case 0:
      cell.text = sysapi::GbkToWide(item.stockCode);
      cell.textColor = kYellow;
      break;
    case 1:
      cell.text = sysapi::GbkToWide(item.stockName);
      cell.textColor = kYellow;
      break;
    case 92:
      cell.text = sysapi::FormatW(L"%d", item.tradeDate);
      break;
    case 93:
      cell.text = sysapi::GbkToWide(item.waveName);
      cell.textColor = kCyan;
      break;
    case 101:
      // Already in percent, unlike the fractions PercentText takes: 5.2 shows as "5.20%".
      cell.text = sysapi::FormatW(L"%.2f%%", item.priceChg);
      cell.textColor = SignColour(item.priceChg, kLightGrey);
      break;
    case 37:
      MoneyCell(item.buyAllMoney, kUp, &cell);
      break;
    case 38:
      MoneyCell(item.sellAllMoney, kDown, &cell);
      break;
    case 39:
      cell.text = miscutil::FormatAmountText(net);
      cell.textColor = SignColour(net, kLightGrey);
      break;
    case 122:
      // Guards the division. Buying 300 against selling 200 gives "1.50" in the rising colour;
      // with no sales the cell shows dashes.
      if (item.sellAllMoney > 0) {
        cell.text = sysapi::FormatW(L"%.2f", item.buyAllMoney / item.sellAllMoney);
        cell.textColor = SignColour(net, kLightGrey);
      } else {
        cell.text = L"---";
      }
      break;
    default:
      break;
  }
  // The id indexes the table directly, so an id outside it keeps the cell's default format.
  if (columnId >= 0 && columnId < kGridColumnCount)
    cell.format = GridColumnTable[columnId].format;
  return cell;
}

GridSortKey GridModelStockSeatStock::ItemSortKey(const LhbSeatStockItem& item, int columnId) {
  switch (columnId) {
    case 0:
      return TextKey(item.stockCode, true);
    case 1:
      return TextKey(item.stockName, true);
    case 92:
      return IntKey(item.tradeDate);
    case 93:
      // An item without a listing reason has no value here and sorts behind the rest, while an
      // empty code or name still takes part.
      return TextKey(item.waveName, false);
    case 101:
      return RealKey(item.priceChg);
    case 37:
      return RealKey(item.buyAllMoney);
    case 38:
      return RealKey(item.sellAllMoney);
    case 39:
      return RealKey(item.buyAllMoney - item.sellAllMoney);
    case 122:
      // Without sales there is no ratio, matching the dashes in the cell.
      return RealKey(item.sellAllMoney > 0 ? item.buyAllMoney / item.sellAllMoney : kNoReal);
    default:
      return RealKey(kNoReal);
  }
}

void GridModelStockSeatStock::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  std::vector<GridCellData> cells;
  cells.reserve(columns.size());
  for (const GridColumnDef& c : columns)
    cells.push_back(ItemCell(items_[static_cast<size_t>(row)], c.id));
  row_cache[row] = std::move(cells);
}

int GridModelStockSeatStock::GetCellData(int row,
                                         int column,
                                         bool selected,
                                         std::wstring* text,
                                         COLORREF* textColor,
                                         COLORREF* tint,
                                         UINT* format,
                                         bool* markup) {
  // Rejected before anything is written, so the caller's output variables keep their contents on
  // -1.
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

GridSortKey GridModelStockSeatStock::GetSortValue(int row, int columnId) {
  return ItemSortKey(items_[static_cast<size_t>(row)], columnId);
}

int GridModelStockSeatStock::SortRows(int column,
                                      bool order,
                                      int* currentRow,
                                      std::vector<int>* multiSelection) {
  // No chosen column means the first one; any other index outside the columns is refused.
  if (column == -1)
    column = 0;
  if (column < 0 || column >= GetColumnCount())
    return -1;
  SortItems(&items_, columns[static_cast<size_t>(column)].id, order, currentRow, multiSelection);
  // Cached cells are kept by row position, which the sort has just changed.
  row_cache.clear();
  return 0;
}

void GridModelStockSeatStock::SortItems(std::vector<LhbSeatStockItem>* items,
                                        int columnId,
                                        bool order,
                                        int* currentRow,
                                        std::vector<int>* multiSelection) {
  const int current = currentRow ? *currentRow : -1;
  // Items without a value are set apart and appended after the sort, so they stay at the end in
  // either direction.
  std::vector<size_t> valued, valueless;
  std::vector<GridSortKey> keys(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    keys[i] = ItemSortKey((*items)[i], columnId);
    // Must come before hasValue is read: a NaN among the sorted keys would break the strict
    // ordering std::stable_sort relies on.
    GridSortKeyMarkNaN(&keys[i]);
    (keys[i].hasValue ? valued : valueless).push_back(i);
  }
  // Sorts positions rather than items, so each item's old row stays known. Equal keys keep their
  // former order, which lets an earlier sort by another column act as the tie-break.
  std::stable_sort(valued.begin(), valued.end(),
                   [&](size_t a, size_t b) { return GridSortKeyBefore(keys[a], keys[b], order); });
  valued.insert(valued.end(), valueless.begin(), valueless.end());
  // Marks selected rows by their old position; repeated entries collapse into one and those out of
  // range are dropped.
  std::vector<char> marked(items->size(), 0);
  if (multiSelection) {
    for (int r : *multiSelection) {
      if (r >= 0 && static_cast<size_t>(r) < items->size())
        marked[static_cast<size_t>(r)] = 1;
    }
  }
  std::vector<LhbSeatStockItem> sorted;
  sorted.reserve(items->size());
  std::vector<int> selection;
  int new_current = current;
  // Walks the new order and translates positions. If the order is 2, 0, 1 with row 0 current and
  // rows 0 and 2 selected, the current row becomes 1 and the selection 0, 1.
  for (size_t was : valued) {
    const int now = static_cast<int>(sorted.size());
    if (static_cast<int>(was) == current)
      new_current = now;
    if (marked[was])
      selection.push_back(now);
    // Each old position occurs once in the order, so no item is read after being moved from.
    sorted.push_back(std::move((*items)[was]));
  }
  *items = std::move(sorted);
  if (currentRow)
    *currentRow = new_current;
  if (multiSelection)
    *multiSelection = std::move(selection);
}
