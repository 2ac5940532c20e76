/*
 * Holds the funds behind a two-column grid and turns them into cells, row keys and a sort order.
 * Replacing the list, changing a followed flag or sorting empties row_cache; FillRowCache then
 * builds a row's cells again, and GetCellData hands them out. Sorting reorders funds_ itself, so a
 * row number is a plain index into that vector in each method and stops being valid once the order
 * changes.
 */
#include "app/panels/longhubang/grid_model_yztp.h"

#include <algorithm>

#include "app/grid/grid_cell_data.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr COLORREF kCyan = RGB(0x02, 0xe2, 0xf4);
constexpr COLORREF kTime = RGB(0xe5, 0xe5, 0xe5);
constexpr UINT kCentred = 37;

}  // namespace

GridModelYZTP::GridModelYZTP() {
  // Narrower than the shared table: both columns fit the page's left pane.
  columns = {GridColumnDef(1, 170, kCentred, L"游资名称"),
             GridColumnDef(92, 180, kCentred, L"最近更新时间")};
}

void GridModelYZTP::SetFunds(const std::vector<data_wapi_signal::Cap>& funds) {
  funds_ = funds;
  row_cache.clear();
}

// The name colour is baked into the cached cells, so the cache must be dropped along with the flag
// change; otherwise the row would keep its old colour.
void GridModelYZTP::SetFollowed(int id, bool followed) {
  for (data_wapi_signal::Cap& f : funds_) {
    if (f.refCapId == id)
      f.followFlag = followed;
  }
  row_cache.clear();
}

// Expects a valid row, since funds_ is indexed without a check here.
void GridModelYZTP::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  const data_wapi_signal::Cap& f = funds_[static_cast<size_t>(row)];
  GridCellData name;
  name.text = f.refCapName;
  name.textColor = f.followFlag ? kCyan : kYellow;
  name.format = kCentred;
  GridCellData time;
  time.text = f.updateTime;
  time.textColor = kTime;
  time.format = kCentred;
  // The cells must stand in the order of the columns set by the constructor: name first, then
  // time.
  row_cache[row] = {name, time};
}

int GridModelYZTP::GetCellData(int row,
                               int column,
                               bool selected,
                               std::wstring* text,
                               COLORREF* textColor,
                               COLORREF* tint,
                               UINT* format,
                               bool* markup) {
  // On a bad position the outputs are left untouched and only the -1 tells the caller.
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

std::shared_ptr<HQRowIndex> GridModelYZTP::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount())
    return nullptr;
  auto key = std::make_shared<YztpCapRowIndex>();
  // The key carries its own copy of the fund, so it stays usable after a later sort or a new list.
  key->cap = funds_[static_cast<size_t>(row)];
  key->name = sysapi::WideToGbk(key->cap.refCapName);
  return key;
}

int GridModelYZTP::SortRows(int column,
                            bool order,
                            int* currentRow,
                            std::vector<int>* multiSelection) {
  if (columns.empty() || column < -1 || column >= GetColumnCount())
    return -1;
  if (column == -1)
    column = 0;
  const bool by_name = columns[static_cast<size_t>(column)].id == 1;
  std::vector<size_t> keyed, keyless;
  std::vector<GridSortKey> keys(funds_.size());
  for (size_t i = 0; i < funds_.size(); ++i) {
    keys[i].kind = GridSortKey::kText;
    keys[i].text = sysapi::WideToGbk(by_name ? funds_[i].refCapName : funds_[i].updateTime);
    // A name counts as a value even when empty, an empty time does not. With times "b", "", "a" in
    // rows 0 to 2, keyed is {0, 2} and keyless {1}, so row 1 ends last in either direction.
    keys[i].hasValue = by_name || !keys[i].text.empty();
    (keys[i].hasValue ? keyed : keyless).push_back(i);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [&](size_t a, size_t b) { return GridSortKeyBefore(keys[a], keys[b], order); });
  keyed.insert(keyed.end(), keyless.begin(), keyless.end());
  std::vector<char> marked(funds_.size(), 0);
  if (multiSelection) {
    for (int r : *multiSelection) {
      if (r >= 0 && static_cast<size_t>(r) < funds_.size())
        marked[static_cast<size_t>(r)] = 1;
    }
  }
  const int current = currentRow ? *currentRow : -1;
  std::vector<data_wapi_signal::Cap> sorted;
  std::vector<int> selection;
  int new_current = current;
  // keyed now lists old rows by new position. For {2, 0, 1}, old row 2 becomes row 0, and a
  // current row of 2 becomes 0.
  for (size_t was : keyed) {
    const int now = static_cast<int>(sorted.size());
    if (static_cast<int>(was) == current)
      new_current = now;
    if (marked[was])
      selection.push_back(now);
    sorted.push_back(funds_[was]);
  }
  funds_ = std::move(sorted);
  if (currentRow)
    *currentRow = new_current;
  if (multiSelection && selection.size() >= 2)
    *multiSelection = std::move(selection);
  row_cache.clear();
  return 0;
}
