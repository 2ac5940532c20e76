/*
 * Feeds a quote grid from a list of securities: cells are formatted from the market store the
 * first time a row is asked for and then served from a cache by row index. Visibility, activity
 * and connection changes meet in one place that starts or stops the data. Whole answers drop the
 * cache and notify the views, while a quote tick touches just the rows it names and tells the
 * views whether a re-sort is due. That re-sort runs inside the notification and relies on state
 * the tick prepared: the dirty marks, the kept sort keys and the row ids. Rows, ids, key indexes
 * and cached cells share one row order, so a sort has to move them together.
 */
#include "app/grid/grid_model_hq_base.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/format.h"

using data_center::CWRecord;
using data_center::KeySearchStockInfo;
using data_center::StockHqRecord;

// Expects |kind| to be set already. A key of another kind is left alone, whatever its
// |doubleValue| holds.
void GridSortKeyMarkNaN(GridSortKey* key) {
  if (key->kind == GridSortKey::kDouble && std::isnan(key->doubleValue))
    key->hasValue = false;
}

bool GridSortKeyBefore(const GridSortKey& a, const GridSortKey& b, bool ascending) {
  switch (a.kind) {
    case GridSortKey::kText: {
      // GBK bytes compared without sign keep the GBK text order of the
      // lists (base/text_collation.h) for every text GBK can hold.
      const size_t n = std::min(a.text.size(), b.text.size());
      // The comparison covers the common length; on a tie there the shorter text counts as
      // smaller. Ascending, "AB" goes before "ABC"; descending, after it.
      int c = std::memcmp(a.text.data(), b.text.data(), n);
      if (c == 0)
        c = a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
      // The secondary texts are compared bytewise in ascending order for both directions. If
      // either is empty the two keys are equal, and a stable sort keeps their row order.
      if (c == 0 && !a.secondaryText.empty() && !b.secondaryText.empty())
        return a.secondaryText < b.secondaryText;
      return ascending ? c < 0 : c > 0;
    }
    case GridSortKey::kDouble:
      // A NaN compares with nothing, which no sort survives: it goes after
      // every number in both directions (and equals another NaN).
      if (std::isnan(a.doubleValue) || std::isnan(b.doubleValue))
        return !std::isnan(a.doubleValue);
      return ascending ? a.doubleValue < b.doubleValue : a.doubleValue > b.doubleValue;
    case GridSortKey::kInt:
      return ascending ? a.intValue < b.intValue : a.intValue > b.intValue;
    case GridSortKey::kInt64:
      return ascending ? a.int64Value < b.int64Value : a.int64Value > b.int64Value;
    // An unknown kind makes all its keys equal, so a stable sort leaves those rows in place.
    default:
      return false;
  }
}

GridModelHQBase::GridModelHQBase() = default;

GridModelHQBase::~GridModelHQBase() {
  // Done in the body, while the members that the slots use still exist; the base classes are
  // destroyed after them.
  disconnect_all();
}

int GridModelHQBase::GetColumnCount() {
  return static_cast<int>(columns.size());
}

int GridModelHQBase::GetRowCount() {
  return static_cast<int>(rows.size());
}

int GridModelHQBase::GetColumnWidth(int column) {
  if (column < 0 || column >= GetColumnCount())
    return 0;
  return columns[static_cast<size_t>(column)].width;
}

int GridModelHQBase::GetColumnHeader(int column,
                                     std::wstring* title,
                                     COLORREF* textColor,
                                     COLORREF* backColor,
                                     UINT* format) {
  // Past the last column, or with no columns at all, the output arguments stay as the caller set
  // them. The return value is 0 here too, so it does not tell the cases apart.
  if (columns.empty() || column >= GetColumnCount())
    return 0;
  if (column < 0) {
    *title = L"序号";
    *format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  } else {
    *title = columns[static_cast<size_t>(column)].title;
    *format = columns[static_cast<size_t>(column)].format;
  }
  *textColor = kHeaderText;
  *backColor = kHeaderBack;
  return 0;
}

int GridModelHQBase::GetColumnTextColor(int column, COLORREF* color) {
  if (column >= 0 && column < GetColumnCount() && color)
    *color = columns[static_cast<size_t>(column)].text_color;
  return 0;
}

int GridModelHQBase::GetRowHeader(int row,
                                  bool selected,
                                  std::wstring* text,
                                  COLORREF* textColor,
                                  COLORREF* backColor,
                                  UINT* format) {
  *text = sysapi::FormatW(L"%d", row + row_number_offset + 1);
  *format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  *textColor = kHeaderText;
  *backColor = selected ? kRowNumberSelected : kRowNumberBack;
  return 0;
}

// |row| has to be in range, because FillRowCache indexes |rows| without a check; GetCellData tests
// it first. The lookup uses find, since operator[] would insert an empty row that FillRowCache
// would later take for a cached one. The cell is returned by value, so it outlives a cache clear.
GridCellData GridModelHQBase::GetDataFromCache(int row, int column) {
  FillRowCache(row);
  auto it = row_cache.find(row);
  if (it == row_cache.end()) {
    fw::log::LogError("[GridModelHQBase][GetDataFromCache]Can't find data!row:%d col:%d", row,
                      column);
    return GridCellData();
  }
  if (column < 0 || column >= static_cast<int>(it->second.size())) {
    fw::log::LogError("[GridModelHQBase][GetDataFromCache]col out of range!row:%d col:%d", row,
                      column);
    return GridCellData();
  }
  return it->second[static_cast<size_t>(column)];
}

int GridModelHQBase::GetCellData(int row,
                                 int column,
                                 bool selected,
                                 std::wstring* text,
                                 COLORREF* textColor,
                                 COLORREF* tint,
                                 UINT* format,
                                 bool* markup) {
  // Header positions (-1) are refused as well, and on -1 none of the outputs has been written.
  if (rows.empty() || row < 0 || row >= GetRowCount() || columns.empty() || column < 0 ||
      column >= GetColumnCount())
    return -1;
  const GridCellData cell = GetDataFromCache(row, column);
  *text = cell.text.str();
  *textColor = cell.textColor;
  *format = cell.format;
  *markup = cell.isMarkup;
  *tint = GridCellPaintColors(cell, selected, false, 0).back;
  return 0;
}

std::shared_ptr<HQRowIndex> GridModelHQBase::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount())
    return nullptr;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  // A new object is filled from the row, so what the panel holds does not change when the list is
  // sorted or replaced.
  auto out = std::make_shared<HQRowIndex>();
  out->market = r.market;
  out->code = r.code;
  out->name = r.name;
  return out;
}

bool GridModelHQBase::IsKeepSelectionOnSort() {
  return keep_selection_on_sort;
}

void GridModelHQBase::SetKeepSelectionOnSort(bool keep) {
  keep_selection_on_sort = keep;
}

// Compares nothing with the previous state: StartGetData or StopGetData runs on each call, even
// when the outcome is the same as before. Hiding a model and then deactivating it calls
// StopGetData twice.
void GridModelHQBase::UpdateGetData(bool reset_page_when_stopping) {
  if (ShouldGetData()) {
    StartGetData();
  } else {
    // The ticks missed from now on leave the kept keys behind.
    ForgetSortKeys();
    StopGetData();
    if (reset_page_when_stopping)
      ResetPage();
  }
}

void GridModelHQBase::SetVisible(bool v) {
  visible = v;
  // With true, the page returns to the top whenever the model ends up without data. That covers
  // hiding it, and also showing it while it is inactive or offline.
  UpdateGetData(true);
}

void GridModelHQBase::OnActive(bool a) {
  fw::log::LogInfo("GridModelHQBase::OnActive|Enter, bActive:%d", a ? 1 : 0);
  active = a;
  UpdateGetData(false);
}

void GridModelHQBase::OnConnectionChanged(bool c) {
  // A repeated state ends here, so a second "connected" does not start the data again. SetVisible
  // and OnActive have no such test.
  if (c == connected)
    return;
  connected = c;
  UpdateGetData(false);
}

// The views are not told; RefreshData does the same clearing and notifies them.
void GridModelHQBase::ClearCache() {
  row_cache.clear();
  ForgetSortKeys();
}

void GridModelHQBase::GetStockList(std::vector<StockKey>* out, int count) {
  if (!out)
    return;
  // A count of 0, a negative one or one above the row count means the whole list: with 30 rows, 0
  // and 50 both give 30, and 10 gives the first 10. The entries are appended to what |out| already
  // holds.
  const int n = count <= 0 || count > GetRowCount() ? GetRowCount() : count;
  for (int i = 0; i < n; ++i) {
    const QuoteRow& r = rows[static_cast<size_t>(i)];
    out->push_back(StockKey{r.market, miscutil::AnsiToWide(r.code.c_str())});
  }
}

void GridModelHQBase::OnPageChanged(int sort, int top, int count) {
  sort_column = sort;
  if (top > 0) {
    page_top_row = top;
    page_rows = count;
  }
}

bool GridModelHQBase::OnSortColumnChanged(int column) {
  // The page is reset even when the column turns out to be out of range and false is returned.
  ResetPage();
  return column >= 0 && column < GetColumnCount();
}

void GridModelHQBase::ResetPage() {
  page_top_row = 0;
  page_rows = 0;
}

void GridModelHQBase::RefreshData() {
  // Both caches go before the views are told, because a view may sort or read cells from within
  // the notification and would otherwise get the old values.
  row_cache.clear();
  ForgetSortKeys();
  // The first refresh with rows selects the first row (flag 1). One without
  // rows (quotes before the code tables) keeps that for the refresh after
  // the rows came, or the list would start with nothing selected.
  const bool first = first_refresh && GetRowCount() > 0;
  NotifyViews(first ? 1 : 0, 0);
  if (first)
    first_refresh = false;
}

void GridModelHQBase::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  // An answer without error refreshes the list even if it carries no stocks; the two handlers
  // below also require content.
  if (msg.code != 0) {
    fw::log::LogInfo(
        "GridModelHQBase::RegType2StockSimpleHandleData|Enter, All market data ans "
        "size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  RefreshData();
}

void GridModelHQBase::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                         const data_center::structs::RegCodes_req&,
                                         const data_center::structs::ResultMsg& msg) {
  if (msg.code == 0 && !ans.checkCode.empty())
    RefreshData();
}

void GridModelHQBase::RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                           const data_center::structs::RegStockHq_req&,
                                           const data_center::structs::ResultMsg& msg) {
  if (msg.code != 0 || ans.stocks.empty()) {
    fw::log::LogInfo("GridModelHQBase::RegStockHqHandleData|Enter,  HStockHq ans size=%d",
                     static_cast<int>(ans.stocks.size()));
    return;
  }
  RefreshData();
}

// A null pointer skips that lookup, so a caller pays for just the records it needs.
void GridModelHQBase::ReadRecords(const QuoteRow& row,
                                  StockHqRecord* quote,
                                  CWRecord* finance,
                                  KeySearchStockInfo* info) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  if (quote)
    store->GetCurrStockData(row.market, row.code, quote);
  if (finance)
    store->GetCWData(row.market, row.code, finance);
  if (info)
    store->GetMarketCodeInfo(row.market, row.code, info);
}

bool GridModelHQBase::VisitQuote(const QuoteRow& row,
                                 const std::function<void(const StockHqRecord&)>& read) {
  return data_center::CPTDBEngine::GetInstance()->VisitCurrStockData(row.market, row.code, read);
}

void GridModelHQBase::ConnectQuoteChanges() {
  data_center::DataCenterSignals::GetInstance()->quotesChanged.connect(
      this, &GridModelHQBase::OnQuotesChanged);
}

void GridModelHQBase::DisconnectQuoteChanges() {
  data_center::DataCenterSignals::GetInstance()->quotesChanged.disconnect(this);
}

void GridModelHQBase::SyncRowIds() {
  // The buffer address and the length stand for the identity of |rows|, which keeps this cheap
  // enough to run on each tick and sort. SortRows records the new buffer itself, so its own
  // reordering does not count as a replacement.
  if (row_ids_of_ == rows.data() && row_ids_.size() == rows.size())
    return;
  row_ids_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    row_ids_[i] = data_center::SecurityIdFromMarketCode(rows[i].code, rows[i].market);
  row_ids_of_ = rows.data();
  // The kept keys and |key_of_row_| describe the former rows and would be matched to the wrong
  // securities.
  ForgetSortKeys();
}

namespace {

// Decides whether a tick can change the order. |row| and |selected| are left out because they do
// not take part in the ordering.
bool SameSortKey(const GridSortKey& a, const GridSortKey& b) {
  if (a.kind != b.kind || a.hasValue != b.hasValue)
    return false;
  switch (a.kind) {
    case GridSortKey::kText:
      return a.text == b.text && a.secondaryText == b.secondaryText;
    case GridSortKey::kDouble:
      // Two NaNs are the same key (both sort last).
      return a.doubleValue == b.doubleValue ||
             (std::isnan(a.doubleValue) && std::isnan(b.doubleValue));
    case GridSortKey::kInt:
      return a.intValue == b.intValue;
    default:
      return a.int64Value == b.int64Value;
  }
}

}  // namespace

void GridModelHQBase::OnQuotesChanged(const data_center::QuoteDirtySet& set) {
  if (!ShouldGetData() || set.empty() || rows.empty())
    return;
  ++quote_work_.ticks;
  // Has to come before the matching below, which walks |row_ids_| and uses its indexes as row
  // indexes.
  SyncRowIds();
  changed_rows_.clear();
  for (size_t i = 0; i < row_ids_.size(); ++i) {
    if (set.Contains(row_ids_[i]))
      changed_rows_.push_back(static_cast<int>(i));
  }
  if (changed_rows_.empty())
    return;
  quote_work_.rows_updated += static_cast<int64_t>(changed_rows_.size());
  // The sizes are checked along with the id because the loop below indexes |key_of_row_| by row
  // and |sort_keys_| through it.
  const bool have_keys =
      sort_keys_id_ >= 0 && sort_keys_.size() == rows.size() && key_of_row_.size() == rows.size();
  // Without kept keys there is nothing to compare with, so the tick is reported as one that may
  // change the order.
  bool sort_key_changed = !have_keys;
  // A |dirty_| as long as |rows| is how SortRows recognises a sort made during a tick. It must be
  // filled before NotifyViews and emptied after it, or a later sort by the user would pass for a
  // tick and reuse old keys.
  dirty_.assign(rows.size(), 0);
  for (int r : changed_rows_) {
    row_cache.erase(r);
    dirty_[static_cast<size_t>(r)] = 1;
    if (!have_keys)
      continue;  // The sort reads every key.
    GridSortKey key = GetSortValue(r, sort_keys_id_);
    ++quote_work_.key_reads;
    key.row = r;
    GridSortKeyMarkNaN(&key);
    // Keys stay where they were read while rows move, hence the detour. If row 0 came from
    // position 2 in an earlier sort, |key_of_row_[0]| is 2 and its key is |sort_keys_[2]|.
    GridSortKey& cached = sort_keys_[static_cast<size_t>(key_of_row_[static_cast<size_t>(r)])];
    if (!SameSortKey(key, cached)) {
      sort_key_changed = true;
      // The new key must be stored before the views are told: their re-sort takes it from here and
      // does not ask the store again.
      cached = std::move(key);
    }
  }
  NotifyViews(0, sort_key_changed ? kModelSortKeysChanged : kModelCellsChanged);
  dirty_.clear();
}

// Reads the store once for the whole row and formats all columns from those records. |row| must be
// in range.
void GridModelHQBase::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  const QuoteRow r = rows[static_cast<size_t>(row)];
  StockHqRecord quote;
  CWRecord finance;
  KeySearchStockInfo info;
  ReadRecords(r, &quote, &finance, &info);
  std::vector<GridCellData> cells;
  cells.reserve(columns.size());
  // One cell is pushed per column in column order, so a column index is also the index into the
  // cached row.
  for (const GridColumnDef& c : columns) {
    GridCellData cell = FormatCell(r, quote, finance, info, c.id);
    cell.format = c.format;
    cells.push_back(std::move(cell));
  }
  row_cache[row] = std::move(cells);
}

namespace {

// Unsigned images of the number keys that order as the numbers do, so that
// a key and its row's index pack into plain integers whose ascending order
// is the stable order of the keys (equal keys go by their row index).
uint64_t OrderedImage(int64_t v) {
  // Flipping the sign bit moves the negatives below the rest: -1 becomes 0x7fffffffffffffff and 0
  // becomes 0x8000000000000000.
  return static_cast<uint64_t>(v) ^ (uint64_t{1} << 63);
}
uint64_t OrderedImage(double v) {
  if (v == 0)
    v = 0;  // -0 and +0 are equal keys.
  // Negative doubles have bits that grow with their magnitude, so all bits are inverted; the
  // others just get the top bit set. -2.0 gives 0x3fffffffffffffff, -1.0 gives 0x400fffffffffffff
  // and 1.0 gives 0xbff0000000000000, which is their numeric order. A NaN has no place here and
  // must be filtered out before.
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// The valued rows |valued| (row indexes in row order) put in the order of
// their number keys (row r's is keys[key_of_row[r]]), all of kind |kind|;
// false for a kind that is no number.
bool SortNumberKeys(const std::vector<GridSortKey>& keys,
                    const std::vector<int>& key_of_row,
                    int kind,
                    bool ascending,
                    std::vector<int>* valued) {
  const size_t n = valued->size();
  if (kind == GridSortKey::kInt) {
    // A 32-bit key and a 32-bit index fit one integer.
    std::vector<uint64_t> packed(n);
    for (size_t k = 0; k < n; ++k) {
      const int r = (*valued)[k];
      const GridSortKey& key = keys[static_cast<size_t>(key_of_row[static_cast<size_t>(r)])];
      // The sign bit is flipped as above: -1 gives 0x7fffffff and 0 gives 0x80000000. For
      // descending order the image is inverted, and 0 then goes before -1.
      uint32_t image = static_cast<uint32_t>(key.intValue) ^ 0x80000000u;
      if (!ascending)
        image = ~image;
      // The row index sits in the low half and is not inverted, so equal keys in rows 2 and 5 stay
      // in that order in both directions. This makes the unstable std::sort give a stable result.
      packed[k] = (uint64_t{image} << 32) | static_cast<uint32_t>(r);
    }
    std::sort(packed.begin(), packed.end());
    for (size_t k = 0; k < n; ++k)
      (*valued)[k] = static_cast<int>(packed[k] & 0xffffffffu);
    return true;
  }
  // Text keys, mixed kinds (-2) and an empty list (-1) end here with |valued| untouched, and the
  // caller falls back to the comparison sort.
  if (kind != GridSortKey::kDouble && kind != GridSortKey::kInt64)
    return false;
  std::vector<std::pair<uint64_t, int>> packed(n);
  for (size_t k = 0; k < n; ++k) {
    const int r = (*valued)[k];
    const GridSortKey& key = keys[static_cast<size_t>(key_of_row[static_cast<size_t>(r)])];
    uint64_t image =
        kind == GridSortKey::kDouble ? OrderedImage(key.doubleValue) : OrderedImage(key.int64Value);
    if (!ascending)
      image = ~image;
    // Pairs compare by image first and by row index second, which again keeps equal keys in row
    // order.
    packed[k] = {image, r};
  }
  std::sort(packed.begin(), packed.end());
  for (size_t k = 0; k < n; ++k)
    (*valued)[k] = packed[k].second;
  return true;
}

}  // namespace

// Works out the new order as a list of old row indexes, then applies it in one pass to rows, ids,
// key indexes and selection. During a tick it can reuse the kept keys and carries the formatted
// cells along.
int GridModelHQBase::SortRows(int column,
                              bool order,
                              int* currentRow,
                              std::vector<int>* multiSelection) {
  // A refused column returns -1 before anything has changed. Column -1, the row numbers, sorts by
  // the first column.
  if (columns.empty() || column < -1 || column >= GetColumnCount())
    return -1;
  if (column == -1)
    column = 0;
  const int id = columns[static_cast<size_t>(column)].id;
  const size_t n = rows.size();
  const int old_current = currentRow ? *currentRow : -1;
  std::vector<char> was_multi;
  if (multiSelection && !multiSelection->empty()) {
    // Selected rows become flags by old index, so duplicates collapse and indexes outside the list
    // are dropped.
    was_multi.assign(n, 0);
    for (int r : *multiSelection) {
      if (r >= 0 && static_cast<size_t>(r) < n)
        was_multi[static_cast<size_t>(r)] = 1;
    }
  }
  SyncRowIds();
  // The keys of this column are kept between sorts: a quote tick reads only
  // the keys of its changed rows, so its re-sort reads nothing else. Any
  // other sort (the user's, a whole refresh) reads every key afresh.
  const bool tick = dirty_.size() == n && n != 0;
  // A tick alone is not enough: if the sort column has changed since the keys were read, or they
  // were forgotten, the keys are read again.
  const bool cached =
      tick && sort_keys_id_ == id && sort_keys_.size() == n && key_of_row_.size() == n;
  if (cached)
    ++quote_work_.resorts;
  // The kept keys, or the keys read now in row order.
  if (!cached) {
    std::vector<GridSortKey> read;
    read.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      GridSortKey& key = read.emplace_back(GetSortValue(static_cast<int>(i), id));
      key.row = static_cast<int>(i);
      GridSortKeyMarkNaN(&key);
    }
    sort_keys_ = std::move(read);
    key_of_row_.resize(n);
    for (size_t i = 0; i < n; ++i)
      key_of_row_[i] = static_cast<int>(i);
  }
  const std::vector<GridSortKey>& keys = sort_keys_;
  auto key_of = [&](int r) -> const GridSortKey& {
    return keys[static_cast<size_t>(key_of_row_[static_cast<size_t>(r)])];
  };
  std::vector<int> order_of;  // Row indexes in their new order.
  order_of.reserve(n);
  std::vector<int> valueless;
  int kind = -1;  // The one kind of the valued keys; -2 when mixed.
  for (size_t i = 0; i < n; ++i) {
    const GridSortKey& key = key_of(static_cast<int>(i));
    if (key.hasValue) {
      order_of.push_back(static_cast<int>(i));
      // The first valued key sets the kind and a differing one turns it into -2. From there it
      // stays -2, since no key has that kind.
      kind = kind == -1 || kind == key.kind ? key.kind : -2;
    } else {
      valueless.push_back(static_cast<int>(i));
    }
  }
  // Stable: rows with equal keys keep their order, so a re-sort after each
  // answer does not make them change places. Number keys sort as bare
  // integers (a NaN has no value and is among the valueless already).
  if (!SortNumberKeys(keys, key_of_row_, kind, order, &order_of)) {
    std::stable_sort(order_of.begin(), order_of.end(),
                     [&](int x, int y) { return GridSortKeyBefore(key_of(x), key_of(y), order); });
  }
  // Rows without a value are appended after the sort, in their former order, so the direction does
  // not affect them.
  order_of.insert(order_of.end(), valueless.begin(), valueless.end());

  // The new order applied in one pass; the keys stay where they are.
  std::vector<int> sorted_key_of_row(n);
  std::vector<QuoteRow> sorted;
  sorted.reserve(n);
  std::vector<int32_t> sorted_ids(n);
  std::vector<int> now_of;
  if (tick)
    now_of.assign(n, 0);
  changed_rows_.clear();
  std::vector<int> new_multi;
  // An index that names no row, such as -1, is handed back unchanged. Any other is found again in
  // the loop below.
  int new_current = old_current < 0 || static_cast<size_t>(old_current) >= n ? old_current : -1;
  for (size_t now = 0; now < n; ++now) {
    const int was = order_of[now];
    const size_t w = static_cast<size_t>(was);
    const int now_row = static_cast<int>(now);
    if (tick)
      now_of[w] = now_row;
    // |order_of| holds each old index once, so no row is moved from twice.
    sorted.push_back(std::move(rows[w]));
    sorted_ids[now] = row_ids_[w];
    // A row's cells are new to the view if another security has moved into it or its own quote
    // changed in this tick. If rows 0 and 1 swap and row 4 is dirty but stays, the list is 0, 1,
    // 4.
    if (was != now_row || (tick && dirty_[w]))
      changed_rows_.push_back(now_row);
    // The current row and the selection stay on their securities.
    if (was == old_current)
      new_current = now_row;
    if (!was_multi.empty() && was_multi[w])
      new_multi.push_back(now_row);
    // With the order {2, 0, 1} and keys just read as {0, 1, 2}, |key_of_row_| becomes {2, 0, 1}:
    // new row 0 finds the key of old row 2.
    sorted_key_of_row[now] = key_of_row_[w];
  }
  // The cells formatted before stay with their row.
  std::map<int, std::vector<GridCellData>> sorted_cache;
  if (tick) {
    // OnQuotesChanged has already erased the changed rows from the cache, so what is carried over
    // was not touched by this tick. With the order {2, 0, 1}, the cells of old row 0 move to row
    // 1.
    for (auto& [was, cells] : row_cache) {
      if (was >= 0 && static_cast<size_t>(was) < now_of.size())
        sorted_cache.emplace(now_of[static_cast<size_t>(was)], std::move(cells));
    }
  }
  rows = std::move(sorted);
  row_ids_ = std::move(sorted_ids);
  // Without this the next SyncRowIds would see a foreign buffer, rebuild the ids and forget the
  // keys just sorted.
  row_ids_of_ = rows.data();
  key_of_row_ = std::move(sorted_key_of_row);
  sort_keys_id_ = id;
  if (currentRow)
    *currentRow = new_current;
  if (multiSelection)
    *multiSelection = std::move(new_multi);
  // Outside a tick the quotes may have moved on since the cells were formatted, so they are
  // dropped and built again on demand.
  if (tick)
    row_cache = std::move(sorted_cache);
  else
    row_cache.clear();
  return 0;
}
