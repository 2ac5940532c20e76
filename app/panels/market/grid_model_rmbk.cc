/*
 * Lists stock blocks with their quotes and lets the user check blocks and narrow the list to the
 * checked ones. LoadBlocks fills allRows_ by block kind, and ApplyFilter copies from it into rows,
 * the list on show, so a filter can be undone without loading again. Checks are kept as block
 * codes, not row numbers, and so survive sorting, filtering and reloading. StartGetData and
 * StopGetData hold a single push registration for all blocks. Changes to checks and rows are
 * passed on through listener lists.
 */
#include "app/panels/market/grid_model_rmbk.h"

#include <algorithm>
#include <cmath>

#include "app/panels/market/column_order_file.h"
#include "app/store/block_file_data.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/quote_changes.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/format.h"

using data_center::CWRecord;
using data_center::KeySearchStockInfo;
using data_center::StockHqRecord;

namespace market {
namespace {

constexpr double kNoValue = data_center::kNoValueDouble;
// Each row is created with this market, and an answer is dropped unless its request names it.
constexpr int16_t kBlockMarket = 8;

struct ColumnEntry {
  int id;
  const wchar_t* key;  // Null keeps the table's key.
};

// The default order, 19 columns; for kind 4 Configure puts the box column in front, which makes
// 20. A saved order of one length is not applied to the other.
constexpr ColumnEntry kColumns[] = {
    {218, nullptr},     {0, nullptr},       {1, nullptr},     {2, L"HS04-ZDF"}, {3, L"HS02-ZXJ"},
    {4, L"HS02-ZDE"},   {19, L"HS04-ZS"},   {57, nullptr},    {58, nullptr},    {43, L"HS04-SZJS"},
    {44, L"HS04-XDJS"}, {41, L"HS04-ZTJS"}, {5, L"HS04-CJL"}, {6, L"HS04-CJE"}, {59, nullptr},
    {60, nullptr},      {61, nullptr},      {62, nullptr},    {63, nullptr},
};

// The block categories of a kind; empty for kind 7 and unknown kinds.
std::vector<std::string> CategoriesOf(int kind) {
  switch (kind) {
    case 0:
      // Kind 0 joins the categories that kinds 1 to 5 ask for singly, so a new category needs an
      // entry here as well as its own case.
      return {"HYBK", "CONCEPT", "DYBK", "FGBK", "CYBK"};
    case 1:
      return {"HYBK"};
    case 2:
      return {"CONCEPT"};
    case 3:
      return {"DYBK"};
    case 4:
      return {"FGBK"};
    case 5:
      return {"CYBK"};
    default:
      return {};
  }
}

// Not traded today: no price, no amount and no volume.
bool NotTraded(const StockHqRecord& q) {
  // Unknown and zero are treated alike, and all three figures must be missing. A block with a last
  // price but no volume or amount does not count as untraded here.
  auto zero = [](double v) { return v == kNoValue || miscutil::IsZero(v); };
  return zero(q.lastPrice) && zero(q.amount) &&
         (q.volume == 0 || q.volume == data_center::kNoValueInt64);
}

// Names the columns FormatCell turns into dashes while NotTraded holds. Ids 3 and 4 are absent and
// keep the base class's text; the span columns 57 to 63 have a test of their own.
bool DashedWhenNotTraded(int id) {
  switch (id) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 12:
    case 16:
    case 19:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 55:
    case 56:
      return true;
    default:
      return false;
  }
}

// Not the exact opposite of NotTraded, which looks at other figures. With a last price of 1000 but
// volume and open price 0, both return false: column 2 keeps its figure while columns 57 to 63
// show dashes.
bool TradedToday(const StockHqRecord& q) {
  return (q.volume != 0 && q.volume != data_center::kNoValueInt64) ||
         (q.openPrice != kNoValue && std::fabs(q.openPrice) > 1e-6);
}

data_center::structs::RegType2StockSimple_req ListRequest(int32_t flag) {
  data_center::structs::RegType2StockSimple_req req;
  req.market = 0;
  // One list covers all blocks, so the registration is the same for every block kind.
  req.blockType = data_center::net::EBT_BLK_ALL;
  req.reserved[0] = 1;
  req.reserved[1] = 0;
  req.reserved[2] = 48;
  req.reserved[3] = 2;
  req.reserved[4] = -1;
  req.ePushFlag = flag;
  return req;
}

}  // namespace

std::wstring CheckBoxImageName(int scale) {
  std::wstring name = L"common\\check_box_1.png";
  if (scale != 100)
    name.replace(name.rfind(L'.'), 1, sysapi::FormatW(L"@%d.", scale));
  return name;
}

int CheckBoxSide(int scale) {
  // The side is 15 pixels at scale 100 and at least 12. Scale 150 gives 22, as the integer
  // division cuts 22.5, and scale 60 would give 9 and is raised to 12.
  return std::max(12, scale * 15 / 100);
}

std::wstring FilterIds(const std::set<std::string>& codes) {
  std::wstring out;
  for (const std::string& code : codes) {
    // Eight digits at most: 800000000 + the code stays a 32-bit id.
    if (code.empty() || code.size() > 8 ||
        code.find_first_not_of("0123456789") != std::string::npos)
      continue;
    if (!out.empty())
      out += L',';
    // The code is added as a number, so leading zeros merge into the base: 000123 becomes
    // 800000123. The largest result, 899999999, fits a signed 32-bit integer. Ids follow the text
    // order of the set.
    out += std::to_wstring(800000000LL + std::stoll(code));
  }
  return out;
}

bool StockIdStrOf(const std::wstring& request, std::wstring* value) {
  static const std::wstring kKey = L"stockIdStr=";
  size_t at = 0;
  // The parameter's own name: at the start or after "?" or "&".
  while ((at = request.find(kKey, at)) != std::wstring::npos) {
    // A hit inside a longer name does not count. In "xstockIdStr=1&stockIdStr=5,6&p=1" the first
    // hit follows an x and is passed over, and the second gives "5,6".
    if (at == 0 || request[at - 1] == L'&' || request[at - 1] == L'?')
      break;
    // Moves past the refused hit; without this the search would find the same place for ever.
    at += kKey.size();
  }
  // The output is left untouched when the parameter is missing. A parameter that is present but
  // empty returns true with an empty value.
  if (at == std::wstring::npos)
    return false;
  const size_t from = at + kKey.size();
  const size_t end = request.find(L'&', from);
  *value = request.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
  return true;
}

bool IsBlankFilter(const std::wstring& value) {
  // An empty value is blank too, since the search finds no other character in it.
  return value.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

}  // namespace market

GridModelRMBK::GridModelRMBK() {
  // Connected from construction on, whether or not quotes are running. The handler does not look
  // at the message, so each one on this signal reloads the blocks.
  data_center::DataCenterSignals::GetInstance()->resultMsg.connect(this,
                                                                   &GridModelRMBK::ReloadBlocks);
}

GridModelRMBK::~GridModelRMBK() {
  // Needs no test, as it returns at once when nothing was started. It has to come first, because
  // disconnect_all sends no cancel for the push.
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelRMBK::~GridModelRMBK|~GridModelRMBK():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

// Checks and the checked-only switch are not reset, so a filter that is on applies to the newly
// loaded blocks straight away.
void GridModelRMBK::Configure(int blockKind, const std::vector<std::string>& codes) {
  columns.clear();
  // Kind 4 alone gets the check box. It goes in first, the place ApplyColumnOrder also holds it
  // to.
  if (blockKind == 4)
    columns.push_back(GridColumnTable[market::kRmbkCheckColumnId]);
  for (const market::ColumnEntry& c : market::kColumns) {
    GridColumnDef def = GridColumnTable[c.id];
    if (c.key)
      def.key = c.key;
    columns.push_back(std::move(def));
  }
  // Set before loading, because LoadBlocks chooses its source by it.
  blockKind_ = blockKind;
  LoadBlocks(codes);
}

void GridModelRMBK::LoadBlocks(const std::vector<std::string>& codes) {
  std::vector<data_center::BlockItem> items;
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  // Kind 7 shows the blocks named by the codes. The other kinds ignore the codes and go by
  // category, and a kind without categories leaves the list empty.
  if (blockKind_ == 7)
    blocks->GetBlksByBlkCodes(codes, &items);
  else if (std::vector<std::string> categories = market::CategoriesOf(blockKind_);
           !categories.empty())
    blocks->GetBlks(categories, &items);
  rows.clear();
  allRows_.clear();
  allRows_.reserve(items.size());
  for (data_center::BlockItem& item : items)
    allRows_.push_back(
        QuoteRow{market::kBlockMarket, std::move(item.code), std::move(item.name), 0});
  ApplyFilter();
}

// Rows are copied, not moved, so allRows_ stays complete and switching the filter off brings every
// block back. The result is in loaded order, whatever order the rows had before. Listeners are not
// told here; that is left to the callers.
void GridModelRMBK::ApplyFilter() {
  rows.clear();
  for (const QuoteRow& r : allRows_) {
    if (!showCheckedOnly_ || checked_.count(r.code))
      rows.push_back(r);
  }
  row_cache.clear();
}

void GridModelRMBK::SetShowCheckedOnly(bool on) {
  // Setting the same state again neither rebuilds the rows nor calls the listeners.
  if (on == showCheckedOnly_)
    return;
  showCheckedOnly_ = on;
  ApplyFilter();
  // Told after the filter has run, so that listeners find the new rows.
  Tell(kRowsListener);
}

void GridModelRMBK::ClearChecked() {
  if (checked_.empty() && !showCheckedOnly_)
    return;
  checked_.clear();
  // The switch goes off along with the checks, since showing only checked blocks with none checked
  // would leave an empty list. Setting the field directly keeps it to one rebuild and one notice.
  showCheckedOnly_ = false;
  ApplyFilter();
  Tell(kRowsListener);
}

void GridModelRMBK::ReloadBlocks(const data_center::structs::ResultMsg&) {
  LoadBlocks({});
  RefreshData();
}

GridEventList& GridModelRMBK::Listeners(Listener which) {
  // A value other than the first two ends at the rows list.
  return which == kCheckListener    ? checkListeners_
         : which == kLayoutListener ? layoutListeners_
                                    : rowsListeners_;
}

void GridModelRMBK::Tell(Listener which) {
  // The loop walks the live list, so a handler should not add or remove listeners of the same kind
  // while it is being told.
  for (const std::unique_ptr<IHandler>& h : Listeners(which))
    h->Invoke(0, 0);
}

// Gives -1 for a column out of range, so callers can compare the result with an id without
// checking the index first.
int GridModelRMBK::ColumnId(int column) const {
  return column >= 0 && column < static_cast<int>(columns.size())
             ? columns[static_cast<size_t>(column)].id
             : -1;
}

void GridModelRMBK::SetColumnOrderFile(const std::wstring& path, const std::wstring& key) {
  columnOrderFile_ = path;
  columnOrderKey_ = key;
}

// A missing or unfit saved order does not end the method: the box and the row number are put in
// their places in any case.
void GridModelRMBK::ApplyColumnOrder() {
  if (!columnOrderFile_.empty() && !columns.empty()) {
    std::vector<int> ids;
    if (market::ParseColumnOrder(market::ReadColumnOrder(columnOrderFile_, columnOrderKey_),
                                 &ids) &&
        ids.size() == columns.size()) {
      std::vector<char> taken(columns.size(), 0);
      std::vector<size_t> order;
      for (int id : ids) {
        size_t found = columns.size();
        for (size_t i = 0; i < columns.size(); ++i) {
          if (!taken[i] && columns[i].id == id) {
            found = i;
            break;
          }
        }
        if (found == columns.size()) {
          // Emptying the order makes the size test below fail, so no column has been moved when an
          // id is unknown.
          order.clear();
          break;  // An id no column has: the default order stays.
        }
        taken[found] = 1;
        order.push_back(found);
      }
      if (order.size() == columns.size()) {
        std::vector<GridColumnDef> reordered;
        for (size_t i : order)
          reordered.push_back(std::move(columns[i]));
        columns = std::move(reordered);
      }
    }
  }
  // The box stays first and the row number after it, whatever the file says.
  auto move_to = [this](int id, size_t to) {
    // Takes the column out and puts it back at the target, shifting those between: A B C with C to
    // 0 becomes C A B. It returns right after the change, as the loop's index no longer fits the
    // altered list.
    for (size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].id == id && i != to && to < columns.size()) {
        GridColumnDef def = std::move(columns[i]);
        columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i));
        columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(to), std::move(def));
        return;
      }
    }
  };
  const bool box = std::any_of(columns.begin(), columns.end(), [](const GridColumnDef& c) {
    return c.id == market::kRmbkCheckColumnId;
  });
  // The box goes first, then the row number behind it. With R as the row number and B as the box,
  // X R B becomes B X R and then B R X; without a box the row number takes place 0.
  move_to(market::kRmbkCheckColumnId, 0);
  move_to(market::kRmbkRowNumberColumnId, box ? 1 : 0);
  row_cache.clear();
}

void GridModelRMBK::MoveColumn(int from, int to) {
  // The first two display columns never move.
  if (from <= 1 || to <= 1 || columnOrderFile_.empty())
    return;
  std::vector<int> ids;
  // The saved order is the starting point, because a move changes the file and not columns; two
  // moves in a row would otherwise keep just the second. An unreadable order, or one of another
  // length, is replaced by the ids of the present columns.
  if (!market::ParseColumnOrder(market::ReadColumnOrder(columnOrderFile_, columnOrderKey_), &ids) ||
      ids.size() != columns.size()) {
    ids.clear();
    for (const GridColumnDef& c : columns)
      ids.push_back(c.id);
  }
  if (!market::MoveColumnId(&ids, from, to))
    return;
  market::WriteColumnOrder(columnOrderFile_, columnOrderKey_, market::FormatColumnOrder(ids));
}

void GridModelRMBK::StartGetData() {
  if (started_)
    return;
  // The handler is in place before the request is sent, so that the first answer is not missed.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelRMBK::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  datacenter::net::HQ_RegType2StockSimple(market::ListRequest(data_center::structs::E_HQ_PUSH_REG),
                                          &reqId_);
  started_ = true;
}

void GridModelRMBK::StopGetData() {
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  // The cancel works on a copy, so reqId_ keeps its value whatever the call does to its argument.
  int32_t id = reqId_;
  datacenter::net::HQ_RegType2StockSimple(
      market::ListRequest(data_center::structs::E_HQ_PUSH_CANCEL), &id);
  started_ = false;
}

void GridModelRMBK::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req& req,
    const data_center::structs::ResultMsg& msg) {
  if (req.market != market::kBlockMarket)
    return;
  if (msg.code == 0) {
    // While quote changes are published, the connected quote ticks bring the updates, and a full
    // refresh here would repeat the work.
    if (!data_center::HasQuoteChangeSink())
      RefreshData();
    return;
  }
  fw::log::LogInfo(
      "GridModelHQBase::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
      static_cast<int>(ans.stocks.size()));
}

int GridModelRMBK::GetDrawCellData(int row,
                                   int column,
                                   bool selected,
                                   std::wstring* text,
                                   COLORREF* textColor,
                                   COLORREF* tint,
                                   UINT* format,
                                   std::wstring* imagePath,
                                   bool* markup) {
  // Box and row-number cells are answered here without reading a quote. Each output pointer may be
  // null and is then skipped. The number counts from 1 after the offset, so offset 20 and row 0
  // give 21.
  const int id = ColumnId(column);
  if ((id != market::kRmbkCheckColumnId && id != market::kRmbkRowNumberColumnId) || row < 0 ||
      row >= GetRowCount())
    return GridModelHQBase::GetDrawCellData(row, column, selected, text, textColor, tint, format,
                                            imagePath, markup);
  // The painter keeps a cell's picture by these values: the box's state
  // and the row number are in them.
  if (text)
    *text = id == market::kRmbkRowNumberColumnId
                ? std::to_wstring(row_number_offset + row + 1)
                : std::wstring(IsChecked(rows[static_cast<size_t>(row)].code) ? L"\x2611" : L"");
  if (textColor)
    *textColor = selected ? 0xFFFFFF : kGridEqualColor;
  if (tint)
    *tint = 0;
  if (format)
    *format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (markup)
    *markup = false;
  return 0;
}

int GridModelRMBK::DrawCell(int row,
                            int column,
                            HDC hdc,
                            RECT* cell,
                            bool selected,
                            int unused,
                            bool hotRow,
                            bool hotColumn,
                            int sortDirection,
                            Gdiplus::Image* arrowImage,
                            RECT* arrowSource,
                            DuiLib::CPaintManagerUI* paintManager) {
  const int id = ColumnId(column);
  // A negative row, a missing device context or rectangle and ordinary columns go to the base
  // class; below this point the row index can be used unchecked.
  if (row < 0 || row >= GetRowCount() || !hdc || !cell ||
      (id != market::kRmbkCheckColumnId && id != market::kRmbkRowNumberColumnId))
    return GridModelHQBase::DrawCell(row, column, hdc, cell, selected, unused, hotRow, hotColumn,
                                     sortDirection, arrowImage, arrowSource, paintManager);
  if (id == market::kRmbkRowNumberColumnId) {
    const std::wstring text = std::to_wstring(row_number_offset + row + 1);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, selected ? 0xFFFFFF : kGridEqualColor);
    // DrawTextW takes a rectangle it may write to, so it gets a copy and the caller's cell stays
    // as it was.
    RECT r = *cell;
    DrawTextW(hdc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return 0;
  }
  const int scale = paintManager ? paintManager->GetScale() : 100;
  // One image per scale, kept for the process; another name loads anew.
  static std::wstring loaded_name;
  // Shared by all models of this class, and unguarded because drawing stays on the UI thread.
  static Gdiplus::Image* image = nullptr;
  const std::wstring name = market::CheckBoxImageName(scale);
  if (name != loaded_name) {
    // The name is noted before the load, so a picture that fails to load is not tried again at
    // each repaint, but only once another name has been asked for.
    loaded_name = name;
    image = DuiLib::CRenderEngine::GetSkinImage(name.c_str());
  }
  if (!image)
    return 0;
  // The picture holds three states side by side. At 45 pixels wide each is 15, and the checked
  // state, 2, is copied from x = 30. The fallback applies to a picture less than three pixels
  // wide.
  int w = static_cast<int>(image->GetWidth()) / 3;
  if (w <= 0)
    w = 15;
  const int h = static_cast<int>(image->GetHeight());
  // Checked wins over hot, so pointing at a row does not change the look of a checked box.
  const int state = IsChecked(rows[static_cast<size_t>(row)].code) ? 2 : hotRow ? 1 : 0;
  const int side = market::CheckBoxSide(scale);
  // Centred in the cell: a 40-pixel cell starting at 0 with a side of 15 gives x = 12.
  const int x = cell->left + (cell->right - cell->left - side) / 2;
  const int y = cell->top + (cell->bottom - cell->top - side) / 2;
  Gdiplus::Graphics g(hdc);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g.DrawImage(image, Gdiplus::Rect(x, y, side, side), state * w, 0, w, h, Gdiplus::UnitPixel);
  return 0;
}

int GridModelRMBK::SortRows(int column,
                            bool order,
                            int* currentRow,
                            std::vector<int>* multiSelection) {
  const int id = ColumnId(column);
  // These two columns carry no quote figure to sort by, so the rows keep their order and 0 is
  // returned. A column out of range has the id -1 and goes on to the base class.
  if (id == market::kRmbkCheckColumnId || id == market::kRmbkRowNumberColumnId)
    return 0;
  return GridModelHQBase::SortRows(column, order, currentRow, multiSelection);
}

bool GridModelRMBK::IsCellSelectable(int, int column) {
  // Box cells stay out of the selection. A column out of range has the id -1 and so counts as
  // selectable.
  return ColumnId(column) != market::kRmbkCheckColumnId;
}

void GridModelRMBK::OnCellClicked(int row, int column) {
  if (ColumnId(column) != market::kRmbkCheckColumnId || row < 0 || row >= GetRowCount())
    return;
  const std::string code = rows[static_cast<size_t>(row)].code;
  // The count returned by erase tells the old state: 1 means the block was checked and now is not,
  // 0 means it was unchecked and has to be inserted.
  const bool removed = checked_.erase(code) != 0;
  if (!removed)
    checked_.insert(code);
  // Just this row has changed, so the other cached rows are kept.
  row_cache.erase(row);
  // Check listeners hear of every click on a box. After them either the rows or the layout
  // listeners are told, not both.
  Tell(kCheckListener);
  // A block unchecked while only the checked show keeps its row until the
  // filter is applied again.
  Tell(showCheckedOnly_ && removed ? kRowsListener : kLayoutListener);
}

GridCellData GridModelRMBK::FormatCell(const QuoteRow& row,
                                       const StockHqRecord& quote,
                                       const CWRecord& finance,
                                       const KeySearchStockInfo& info,
                                       int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  // This test comes first and returns. The span columns are not in its list, so they fall through
  // to their own rule below.
  if (market::DashedWhenNotTraded(columnId) && market::NotTraded(quote)) {
    cell.text = SharedWString(std::wstring(L"---"));
    cell.textColor = kGridEqualColor;
    return cell;
  }
  if (columnId >= 57 && columnId <= 63) {
    cell.text = SharedWString(std::wstring(L"---"));
    cell.textColor = kGridEqualColor;
    if (!market::TradedToday(quote))
      return cell;
    // Ids 57 to 63 give indexes 0 to 6; the range test above keeps the subtraction from going
    // below zero.
    const double v = quote.nDays->values[static_cast<size_t>(columnId - 57)];
    if (v == market::kNoValue)
      return cell;
    std::wstring text = miscutil::FormatFixed2(v) + L"%";
    miscutil::StripNegativeZeroSign(&text);
    cell.text = SharedWString(std::move(text));
    // Coloured by the number itself, not by the rounded text.
    cell.textColor = v > 0 ? kGridRiseColor : v < 0 ? kGridFallColor : kGridEqualColor;
  }
  return cell;
}

// Builds keys for the span columns and leaves the rest to the base class. The row must be valid,
// as it is used as an index without a check.
GridSortKey GridModelRMBK::GetSortValue(int row, int columnId) {
  if (columnId < 57 || columnId > 63)
    return GridModelHQBase::GetSortValue(row, columnId);
  GridSortKey key;
  key.row = row;
  key.kind = GridSortKey::kDouble;
  key.hasValue = false;
  StockHqRecord q;
  ReadRecords(rows[static_cast<size_t>(row)], &q, nullptr, nullptr);
  // Both tests match those in FormatCell, so a block showing dashes is sorted as having no value
  // and not as a change of 0.
  if (!market::TradedToday(q))
    return key;
  const double v = q.nDays->values[static_cast<size_t>(columnId - 57)];
  if (v == market::kNoValue)
    return key;
  key.doubleValue = v;
  key.hasValue = true;
  return key;
}
