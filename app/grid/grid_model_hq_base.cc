#include "app/grid/grid_model_hq_base.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/miscutil_text.h"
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
  std::vector<GridSortKey> valued, valueless;
  valued.reserve(rows.size());
  for (int i = 0; i < GetRowCount(); ++i) {
    GridSortKey key = GetSortValue(i, id);
    key.row = i;
    key.selected = i == old_current || was_multi[static_cast<size_t>(i)];
    GridSortKeyMarkNaN(&key);
    (key.hasValue ? valued : valueless).push_back(std::move(key));
  }
  // Stable: rows with equal keys keep their order, so a re-sort after each
  // answer does not make them change places.
  std::stable_sort(valued.begin(), valued.end(),
                   [order](const GridSortKey& a, const GridSortKey& b) {
                     return GridSortKeyBefore(a, b, order);
                   });
  std::vector<QuoteRow> sorted;
  sorted.reserve(rows.size());
  std::vector<int> new_multi;
  int new_current = old_current < 0 || old_current >= GetRowCount() ? old_current : -1;
  auto place = [&](const GridSortKey& key) {
    const int now = static_cast<int>(sorted.size());
    sorted.push_back(std::move(rows[static_cast<size_t>(key.row)]));
    // The current row and the selection stay on their securities.
    if (key.row == old_current)
      new_current = now;
    if (was_multi[static_cast<size_t>(key.row)])
      new_multi.push_back(now);
  };
  for (const GridSortKey& k : valued)
    place(k);
  for (const GridSortKey& k : valueless)
    place(k);
  rows = std::move(sorted);
  if (currentRow)
    *currentRow = new_current;
  if (multiSelection)
    *multiSelection = std::move(new_multi);
  row_cache.clear();
  return 0;
}
