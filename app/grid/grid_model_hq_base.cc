#include "app/grid/grid_model_hq_base.h"

#include <algorithm>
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
      int c = std::memcmp(a.text.data(), b.text.data(), n);
      if (c == 0)
        c = a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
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
    default:
      return false;
  }
}

GridModelHQBase::GridModelHQBase() = default;

GridModelHQBase::~GridModelHQBase() {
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
  UpdateGetData(true);
}

void GridModelHQBase::OnActive(bool a) {
  fw::log::LogInfo("GridModelHQBase::OnActive|Enter, bActive:%d", a ? 1 : 0);
  active = a;
  UpdateGetData(false);
}

void GridModelHQBase::OnConnectionChanged(bool c) {
  if (c == connected)
    return;
  connected = c;
  UpdateGetData(false);
}

void GridModelHQBase::ClearCache() {
  row_cache.clear();
  ForgetSortKeys();
}

void GridModelHQBase::GetStockList(std::vector<StockKey>* out, int count) {
  if (!out)
    return;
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
  ResetPage();
  return column >= 0 && column < GetColumnCount();
}

void GridModelHQBase::ResetPage() {
  page_top_row = 0;
  page_rows = 0;
}

void GridModelHQBase::RefreshData() {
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
  if (row_ids_of_ == rows.data() && row_ids_.size() == rows.size())
    return;
  row_ids_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    row_ids_[i] = data_center::SecurityIdFromMarketCode(rows[i].code, rows[i].market);
  row_ids_of_ = rows.data();
  ForgetSortKeys();
}

namespace {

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
  SyncRowIds();
  changed_rows_.clear();
  for (size_t i = 0; i < row_ids_.size(); ++i) {
    if (set.Contains(row_ids_[i]))
      changed_rows_.push_back(static_cast<int>(i));
  }
  if (changed_rows_.empty())
    return;
  quote_work_.rows_updated += static_cast<int64_t>(changed_rows_.size());
  const bool have_keys = sort_keys_id_ >= 0 && sort_keys_.size() == rows.size();
  bool sort_key_changed = !have_keys;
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
    GridSortKey& cached = sort_keys_[static_cast<size_t>(r)];
    if (!SameSortKey(key, cached)) {
      sort_key_changed = true;
      cached = std::move(key);
    }
  }
  NotifyViews(0, sort_key_changed ? kModelSortKeysChanged : kModelCellsChanged);
  dirty_.clear();
}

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
  for (const GridColumnDef& c : columns) {
    GridCellData cell = FormatCell(r, quote, finance, info, c.id);
    cell.format = c.format;
    cells.push_back(std::move(cell));
  }
  row_cache[row] = std::move(cells);
}

int GridModelHQBase::SortRows(int column,
                              bool order,
                              int* currentRow,
                              std::vector<int>* multiSelection) {
  if (columns.empty() || column < -1 || column >= GetColumnCount())
    return -1;
  if (column == -1)
    column = 0;
  const int id = columns[static_cast<size_t>(column)].id;
  const int old_current = currentRow ? *currentRow : -1;
  std::vector<char> was_multi(rows.size(), 0);
  if (multiSelection) {
    for (int r : *multiSelection) {
      if (r >= 0 && r < GetRowCount())
        was_multi[static_cast<size_t>(r)] = 1;
    }
  }
  SyncRowIds();
  // The keys of this column are kept between sorts: a quote tick reads only
  // the keys of its changed rows, so its re-sort reads nothing else. Any
  // other sort (the user's, a whole refresh) reads every key afresh.
  const bool tick = dirty_.size() == rows.size() && !rows.empty();
  const bool cached = tick && sort_keys_id_ == id && sort_keys_.size() == rows.size();
  if (cached)
    ++quote_work_.resorts;
  // The keys in row order: the kept ones, or read now.
  std::vector<GridSortKey> read;
  if (!cached) {
    read.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      read[i] = GetSortValue(static_cast<int>(i), id);
      GridSortKeyMarkNaN(&read[i]);
    }
  }
  std::vector<GridSortKey>& keys = cached ? sort_keys_ : read;
  std::vector<int> order_of;  // Row indexes in their new order.
  order_of.reserve(rows.size());
  std::vector<int> valueless;
  bool all_double = true;
  for (size_t i = 0; i < keys.size(); ++i) {
    GridSortKey& key = keys[i];
    key.row = static_cast<int>(i);
    key.selected = key.row == old_current || was_multi[i];
    if (key.hasValue) {
      order_of.push_back(key.row);
      all_double = all_double && key.kind == GridSortKey::kDouble;
    } else {
      valueless.push_back(key.row);
    }
  }
  // Stable: rows with equal keys keep their order, so a re-sort after each
  // answer does not make them change places. Number keys sort as bare
  // numbers (a NaN has no value and is among the valueless already).
  if (all_double) {
    std::vector<std::pair<double, int>> bare;
    bare.reserve(order_of.size());
    for (int r : order_of)
      bare.emplace_back(keys[static_cast<size_t>(r)].doubleValue, r);
    if (order)
      std::stable_sort(bare.begin(), bare.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
    else
      std::stable_sort(bare.begin(), bare.end(),
                       [](const auto& x, const auto& y) { return x.first > y.first; });
    for (size_t k = 0; k < bare.size(); ++k)
      order_of[k] = bare[k].second;
  } else {
    std::stable_sort(order_of.begin(), order_of.end(), [&](int x, int y) {
      return GridSortKeyBefore(keys[static_cast<size_t>(x)], keys[static_cast<size_t>(y)], order);
    });
  }
  order_of.insert(order_of.end(), valueless.begin(), valueless.end());

  std::vector<QuoteRow> sorted;
  sorted.reserve(rows.size());
  std::vector<int32_t> sorted_ids;
  sorted_ids.reserve(rows.size());
  std::vector<GridSortKey> sorted_keys;
  sorted_keys.reserve(rows.size());
  std::vector<int> now_of(rows.size(), 0);
  changed_rows_.clear();
  std::vector<int> new_multi;
  int new_current = old_current < 0 || old_current >= GetRowCount() ? old_current : -1;
  for (int was : order_of) {
    const int now = static_cast<int>(sorted.size());
    const size_t w = static_cast<size_t>(was);
    now_of[w] = now;
    sorted.push_back(std::move(rows[w]));
    sorted_ids.push_back(row_ids_[w]);
    if (was != now || (tick && dirty_[w]))
      changed_rows_.push_back(now);
    // The current row and the selection stay on their securities.
    if (was == old_current)
      new_current = now;
    if (was_multi[w])
      new_multi.push_back(now);
    GridSortKey& key = keys[w];
    key.row = now;
    key.selected = false;
    sorted_keys.push_back(std::move(key));
  }
  // The cells formatted before stay with their row.
  std::map<int, std::vector<GridCellData>> sorted_cache;
  if (tick) {
    for (auto& [was, cells] : row_cache) {
      if (was >= 0 && static_cast<size_t>(was) < now_of.size())
        sorted_cache.emplace(now_of[static_cast<size_t>(was)], std::move(cells));
    }
  }
  rows = std::move(sorted);
  row_ids_ = std::move(sorted_ids);
  row_ids_of_ = rows.data();
  sort_keys_ = std::move(sorted_keys);
  sort_keys_id_ = id;
  if (currentRow)
    *currentRow = new_current;
  if (multiSelection)
    *multiSelection = std::move(new_multi);
  if (tick)
    row_cache = std::move(sorted_cache);
  else
    row_cache.clear();
  return 0;
}
