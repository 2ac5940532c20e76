/*
 * Keeps the server's row count beside a sparse map of the rows fetched so far, and formats cells
 * from it on demand. SetData starts a list: it rebuilds the columns with their sort keys, takes
 * the total and drops the old rows; FillRows then adds further pages at their own row indexes.
 * GetCellData reads through the row cache, which FillRowCache fills by way of RowRecord and
 * FormatRecordCell, so a changed record shows only once its cached cells are gone. Sorting is left
 * to the server.
 */
#include "app/panels/private_funds/grid_model_pe_smlj.h"

#include "base/number_format.h"
#include "platform/sysapi/format.h"

namespace private_funds {

// Each character is replaced by exactly one, so the reserved size is enough and the length does
// not change.
std::wstring EscapeMarkup(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'{':
        out += L'\xFF5B';
        break;
      case L'}':
        out += L'\xFF5D';
        break;
      case L'<':
        out += L'\xFF1C';
        break;
      case L'>':
        out += L'\xFF1E';
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace private_funds

namespace {

constexpr UINT kLeft = 0x8024;
constexpr UINT kRight = 0x26;

struct ColumnSpec {
  int id;
  int width;
  UINT format;
  const wchar_t* title;
  const wchar_t* key;
};

// The columns after the name (both modes).
const ColumnSpec kCommon[] = {
    {138, 100, kRight, L"操作股票数", L"stockCountOperate"},
    {135, 100, kRight, L"当前持股数", L"stockCountCurrentHold"},
    {106, 70, kRight, L"成功率", L"successRate"},
    {139, 100, kRight, L"平均收益率", L"returnAvg"},
    {140, 130, kRight, L"最大平均收益率", L"maxReturnAvg"},
    {136, 155, kRight, L"平均持股报告期(个)", L"holdPeriodAvg"},
    {141, 115, kRight, L"当前持仓市值", L"holdMoneyCurrent"},
    {116, 170, kRight, L"建仓后30日平均涨幅", L"avgChangeThirtyDays"},
    {119, 110, kRight, L"上涨20%占比", L"riseTwentyPercentRatioThirtyDays"},
    {117, 170, kRight, L"建仓后60日平均涨幅", L"avgChangeSixtyDays"},
    {120, 110, kRight, L"上涨20%占比", L"riseTwentyPercentRatioSixtyDays"},
    {118, 170, kRight, L"建仓后90日平均涨幅", L"avgChangeNinetyDays"},
    {121, 110, kRight, L"上涨20%占比", L"riseTwentyPercentRatioNinetyDays"},
};

// Works on the unrounded value: 0.001 is shown as "0.00%" but still gets the rise colour. Zero
// comes out neutral, as does a NaN, which fails both comparisons.
COLORREF SignColour(double v) {
  return v > 0 ? GridModelPeSmlj::kRise
               : (v < 0 ? GridModelPeSmlj::kFall : GridModelPeSmlj::kNeutral);
}

// The value is already in percent and is not scaled: 12.5 gives "12.50%".
std::wstring Percent(double v) {
  return sysapi::FormatW(L"%.2f%%", v);
}

}  // namespace

GridModelPeSmlj::GridModelPeSmlj() = default;
GridModelPeSmlj::~GridModelPeSmlj() = default;

int GridModelPeSmlj::SetData(const std::vector<Record>& records, bool fund_list, int total) {
  columns.clear();
  sort_keys_.clear();
  // The two vectors grow together, so one column index serves both; a column added without its key
  // would make the headers after it send the wrong sort key.
  auto add = [this](const ColumnSpec& c) {
    columns.emplace_back(c.id, c.width, c.format, c.title);
    sort_keys_.push_back(c.key);
  };
  if (fund_list) {
    add({137, 200, kLeft, L"私募名称", L"holderName"});
  } else {
    add({137, 200, kLeft, L"私募系列名称", L"holderName"});
    add({133, 100, kRight, L"关联私募数", L"relatedFunds"});
  }
  for (const ColumnSpec& c : kCommon)
    add(c);
  fund_list_ = fund_list;
  // A negative total counts as 0. The loop below stops at this limit: five records with a total of
  // 3 fill rows 0 to 2 and the result is 3.
  total_ = total > 0 ? total : 0;
  records_.clear();
  row_cache.clear();
  int placed = 0;
  for (const Record& r : records) {
    if (placed >= total_)
      break;
    records_[placed++] = r;
  }
  return placed;
}

void GridModelPeSmlj::FillRows(const std::vector<Record>& records, int first, int skip) {
  if (records.empty())
    return;
  // records[skip] lands on row |first|: with first 100 and skip 2, records[2] goes to row 100 and
  // records[3] to row 101. A row fetched before is overwritten.
  for (size_t i = static_cast<size_t>(skip < 0 ? 0 : skip); i < records.size(); ++i) {
    const int row = first + static_cast<int>(i) - skip;
    if (row < 0)
      continue;
    // Row numbers rise with i, so the first one past the total ends the loop, while a negative one
    // may still be followed by valid rows.
    if (row >= total_)
      break;
    records_[row] = records[i];
  }
  RefreshData();
}

void GridModelPeSmlj::ClearRows() {
  records_.clear();
  row_cache.clear();
}

void GridModelPeSmlj::SetAttentionId(int row, int id) {
  if (row < 0 || row >= total_)
    return;
  records_[row].attentionId = id;
  // FillRowCache leaves a cached row alone, so without this the name would keep its old followed
  // or plain colour.
  row_cache.erase(row);
}

int GridModelPeSmlj::GetAttentionId(int row) const {
  if (row < 0 || row >= total_)
    return -1;
  return RowRecord(row).attentionId;
}

const GridModelPeSmlj::Record& GridModelPeSmlj::RowRecord(int row) const {
  // Static because the function returns a reference, which must outlive the call. A reference into
  // the map is good only until SetData or ClearRows drops the records.
  static const Record kEmpty;
  auto it = records_.find(row);
  return it == records_.end() ? kEmpty : it->second;
}

bool GridModelPeSmlj::RecordAt(int row, Record* out) const {
  if (row < 0 || row >= total_)
    return false;
  *out = RowRecord(row);
  return true;
}

std::wstring GridModelPeSmlj::SortKeyOf(int column) const {
  if (column < 0 || column >= static_cast<int>(sort_keys_.size()))
    return std::wstring();
  return sort_keys_[static_cast<size_t>(column)];
}

int GridModelPeSmlj::GetRowCount() {
  return total_;
}

std::shared_ptr<HQRowIndex> GridModelPeSmlj::GetRowUserData(int row) {
  if (row < 0 || row >= total_)
    return nullptr;
  auto index = std::make_shared<HQRowIndex>();
  // The fund's id travels in the market field.
  index->market = RowRecord(row).holderId;
  return index;
}

int GridModelPeSmlj::SetSortColumn(int, bool) {
  return 0;  // Also called when the grid re-sorts after a refresh: no request.
}

bool GridModelPeSmlj::OnSortColumnChanged(int column) {
  // Only a click on a header gets here.
  const std::wstring key = SortKeyOf(column);
  if (!key.empty() && on_sort_key)
    on_sort_key(key);
  return true;
}

int GridModelPeSmlj::SortRows(int, bool, int*, std::vector<int>*) {
  return 0;  // The server sorts.
}

void GridModelPeSmlj::FillRowCache(int row) {
  if (row_cache.count(row))
    return;
  const Record& r = RowRecord(row);
  std::vector<GridCellData> cells;
  cells.reserve(columns.size());
  // One cell per column in the same order, because GetCellData looks cells up by column index.
  for (const GridColumnDef& c : columns)
    cells.push_back(FormatRecordCell(r, c.id));
  row_cache[row] = std::move(cells);
}

GridCellData GridModelPeSmlj::FormatRecordCell(const Record& r, int column_id) const {
  GridCellData cell;
  cell.format = kRight;
  cell.textColor = kNeutral;
  switch (column_id) {
    case 137: {
      cell.format = kLeft;
      // Only -1 reads as not followed; any other id, 0 included, gives the followed colour.
      const bool followed = r.attentionId != -1;
      cell.textColor = followed ? kFollowedName : kPlainName;
      const std::wstring name = private_funds::EscapeMarkup(r.holderName);
      if (r.hasNew != 0) {
        // The colours in the markup repeat kFollowedName and kPlainName, so a change to those has
        // to be made here too. Only this branch needs the escaped name; the other one is not
        // marked as markup and shows holderName as it is.
        cell.text = sysapi::FormatW(L"{i util/new.png} {f 1600}{c %s}%s{/c}{/f}",
                                    followed ? L"#02E2F4" : L"#F4F636", name.c_str());
        cell.isMarkup = true;
      } else {
        cell.text = r.holderName;
      }
      break;
    }
    case 133:
      cell.text = sysapi::FormatW(L"%d", r.relatedFunds);
      break;
    case 138:
      cell.text = sysapi::FormatW(L"%d", r.stockCountOperate);
      break;
    case 135:
      cell.text = sysapi::FormatW(L"%d", r.stockCountCurrentHold);
      break;
    case 106:
      cell.text = Percent(r.successRate);
      cell.textColor = kRise;
      break;
    case 139:
      cell.text = Percent(r.returnAvg);
      cell.textColor = SignColour(r.returnAvg);
      break;
    case 140:
      cell.text = Percent(r.maxReturnAvg);
      cell.textColor = SignColour(r.maxReturnAvg);
      break;
    case 136:
      cell.text = sysapi::FormatW(L"%.2f", r.holdPeriodAvg);
      break;
    case 141:
      cell.text = miscutil::FormatAmountText(r.holdMoneyCurrent);
      break;
    case 116:
      cell.text = Percent(r.avgChangeThirtyDays);
      cell.textColor = SignColour(r.avgChangeThirtyDays);
      break;
    case 117:
      cell.text = Percent(r.avgChangeSixtyDays);
      cell.textColor = SignColour(r.avgChangeSixtyDays);
      break;
    case 118:
      cell.text = Percent(r.avgChangeNinetyDays);
      cell.textColor = SignColour(r.avgChangeNinetyDays);
      break;
    case 119:
      cell.text = Percent(r.riseTwentyPercentRatioThirtyDays);
      break;
    case 120:
      cell.text = Percent(r.riseTwentyPercentRatioSixtyDays);
      break;
    case 121:
      cell.text = Percent(r.riseTwentyPercentRatioNinetyDays);
      break;
    // An id without a case gives an empty neutral cell, so a column added to kCommon needs a case
    // here as well.
    default:
      break;
  }
  return cell;
}

int GridModelPeSmlj::GetCellData(int row,
                                 int column,
                                 bool selected,
                                 std::wstring* text,
                                 COLORREF* textColor,
                                 COLORREF* tint,
                                 UINT* format,
                                 bool* markup) {
  if (total_ <= 0 || row < 0 || row >= total_ || column < 0 ||
      column >= static_cast<int>(columns.size()))
    return -1;
  // From here on every out pointer except |markup| must be valid. A backColor of 0 counts as not
  // set, and the selection then picks the tint.
  const GridCellData cell = GetDataFromCache(row, column);
  *text = cell.text.str();
  *textColor = cell.textColor;
  *format = cell.format;
  *tint = cell.backColor ? cell.backColor : (selected ? kSelectedBack : kBack);
  if (markup)
    *markup = cell.isMarkup;
  return 0;
}
