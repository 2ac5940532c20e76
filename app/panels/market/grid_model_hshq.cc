/*
 * Turns a list type into a quote grid: its rows, its columns, its market-list pushes and its
 * special cells. One table, read through RowOf, decides which securities are listed, which lists
 * are registered and which answers count. Configure fills columns and rows and has to come before
 * ApplyColumnOrder and StartGetData, which work on what it set. Formatting an industry cell fills
 * a cache that sorting and clicks then read without a lookup. A dragged column goes to the order
 * file, from which ApplyColumnOrder takes it.
 */
#include "app/panels/market/grid_model_hshq.h"

#include <algorithm>
#include <cmath>

#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/market/column_order_file.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/quote_changes.h"
#include "qnet/signed_in_user.h"

using data_center::CWRecord;
using data_center::KeySearchStockInfo;
using data_center::StockHqRecord;

namespace market {
namespace {

constexpr double kNoValue = data_center::kNoValueDouble;

// The first list picks the securities that become rows, the second the market lists registered for
// pushes. The two are independent: type 6 lists kind 75 but registers kind 10.
struct ListTypeRow {
  std::vector<int16_t> kinds;  // Security kinds of the rows.
  std::vector<int32_t> subscribed;
  int accepted;  // Market of the answers taken: -1 any, -2 none.
};

// Types 0-7, 9 and 10; everything else is type 8.
const ListTypeRow* RowOf(int listType) {
  using data_center::net::EBT_SH_A;
  using data_center::net::EBT_SH_B;
  using data_center::net::EBT_SZ_A;
  using data_center::net::EBT_SZ_B;
  // The position in this array is the list type, so a line inserted in the middle would shift the
  // types after it.
  static const ListTypeRow kRows[] = {
      {{2, 4, 9, 10, 7}, {EBT_SH_A, EBT_SZ_A}, -1},
      {{2, 4}, {EBT_SH_A}, 1},
      {{9, 10, 7}, {EBT_SZ_A}, 0},
      {{4}, {EBT_SH_A}, 1},
      {{9}, {EBT_SZ_A}, 0},
      {{10}, {EBT_SZ_A}, 0},
      {{75}, {10}, -2},
      {{3, 8}, {EBT_SH_B, EBT_SZ_B}, -1},
  };
  // The kinds stay empty because RowsOf reads constituents by block code and returns before it
  // would use them.
  static const ListTypeRow kConstituents = {{}, {EBT_SH_A, EBT_SZ_A}, -1};
  if (listType >= 0 && listType <= 7)
    return &kRows[listType];
  if (listType == 9 || listType == 10)
    return &kConstituents;
  // Callers read null as an empty list type: no rows, no kinds to register and no answers taken.
  return nullptr;
}

struct ColumnEntry {
  int id;
  const wchar_t* key;  // Null keeps the table's key.
};

// The default display order. There are 26 entries with the industry column and 25 without it, so
// an order saved for one layout fails the length check of the other and is not applied.
constexpr ColumnEntry kColumns[] = {
    {0, nullptr},
    {1, nullptr},
    {2, L"HS02-ZDF"},
    {3, L"HS02-ZXJ"},
    {4, L"HS02-ZDE"},
    {19, L"HS02-ZS"},
    {57, nullptr},
    {58, nullptr},
    {17, L"HS02-LB"},
    {5, L"HS02-CJL"},
    {6, L"HS02-CJE"},
    {16, L"HS02-HSL"},
    {kIndustryColumnId, nullptr},
    {18, L"HS02-ZF"},
    {20, L"HS02-SYL"},
    {59, nullptr},
    {60, nullptr},
    {61, nullptr},
    {62, nullptr},
    {63, nullptr},
    {21, L"HS02-LTGB"},
    {22, L"HS02-LTSZ"},
    {23, L"HS02-ZGB"},
    {24, L"HS02-ZSZ"},
    {25, L"HS02-MGSY"},
    {26, L"HS02-SJL"},
};

// The signed-in user's folder, which the watchlist centre makes at sign-in.
std::wstring UserFolder() {
  return SignedInUser::GetInstance()->UserFolder();
}

// Either sign is enough: volume 0 with an open price of 10.5 counts as traded, volume 0 with an
// open price of 0 does not. Unknown figures count as zero, and the tolerance keeps a tiny rounding
// remainder from passing as a price.
bool TradedToday(const StockHqRecord& q) {
  return (q.volume != 0 && q.volume != data_center::kNoValueInt64) ||
         (q.openPrice != kNoValue && std::fabs(q.openPrice) > 1e-6);
}

// The quote record's change over the column's span (5, 10, 20, 30, 60
// days, half a year, a year) in percent; kNoValue when unknown.
double SpanChange(const StockHqRecord& q, int columnId) {
  // Ids 57 to 63 map to indexes 0 to 6, so column 60 reads values[3], the 30-day change. The
  // caller checks the range first; a smaller id would turn into a huge index in the cast.
  return q.nDays->values[static_cast<size_t>(columnId - 57)];
}

// The market-list request of |kind|: market 0, the words 1, 0, 48, 2, -1.
data_center::structs::RegType2StockSimple_req ListRequest(int32_t kind, int32_t flag) {
  data_center::structs::RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = kind;
  req.reserved[0] = 1;
  req.reserved[1] = 0;
  req.reserved[2] = 48;
  req.reserved[3] = 2;
  req.reserved[4] = -1;
  // Registering and cancelling differ in this flag alone, so a cancel describes the same list as
  // the registration it ends.
  req.ePushFlag = flag;
  return req;
}

}  // namespace

std::vector<int32_t> SubscribedKindsOf(int listType) {
  const ListTypeRow* r = RowOf(listType);
  if (!r)
    return {};
  // The table row is shared by all models, so a copy is sorted.
  std::vector<int32_t> kinds = r->subscribed;
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

std::vector<QuoteRow> RowsOf(int listType, const std::string& blockCode) {
  std::vector<QuoteRow> rows;
  const ListTypeRow* r = RowOf(listType);
  if (!r)
    return rows;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Membership comes from the block or index itself here, with no filter by security kind. An
  // unknown list type has already returned an empty list above.
  if (listType == 9 || listType == 10) {
    std::vector<data_center::StockDateItem> items;
    if (listType == 9)
      store->GetBlockStockInfos(blockCode, &items);
    else
      store->GetIndexStockInfos(blockCode, &items);
    rows.reserve(items.size());
    for (data_center::StockDateItem& item : items)
      rows.push_back(QuoteRow{item.market, std::move(item.code), std::move(item.name), 0});
    return rows;
  }
  std::vector<data_center::StockDateItem> items;
  // The markets are the same for types 0 to 7; the kinds alone separate the segments. Type 3, for
  // example, keeps kind 4 and type 1 keeps kinds 2 and 4.
  store->GetMarketRecords({1, 0, 3}, r->kinds, &items);
  rows.reserve(items.size());
  for (data_center::StockDateItem& item : items)
    rows.push_back(QuoteRow{item.market, std::move(item.code), std::move(item.name), 0});
  return rows;
}

void SetCurrentUserFolder(const std::wstring& folder) {
  SignedInUser::GetInstance()->SetUserFolder(folder);
}

std::wstring CurrentUserFolder() {
  return UserFolder();
}

// The parts are joined as they stand, with no separator added. An empty result handed to
// SetColumnOrderFile makes both ApplyColumnOrder and MoveColumn return at once.
std::wstring GetUserFilePath(const std::wstring& fileName) {
  const std::wstring folder = UserFolder();
  if (folder.empty() || fileName.empty())
    return std::wstring();
  return folder + fileName;
}

}  // namespace market

// The code-list signal is connected for the whole life of the model, not just between StartGetData
// and StopGetData, so a new code list also reaches a model whose pushes are off.
GridModelHSHQ::GridModelHSHQ() {
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(
      this, &GridModelHSHQ::RegCodesHandleData);
  fw::log::LogInfo("GridModelHSHQ::GridModelHSHQ|***GridModelHSHQ():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

GridModelHSHQ::~GridModelHSHQ() {
  // The pushes are cancelled before the signals go, since disconnecting alone would send no cancel
  // request. In a destructor the virtual call runs this class's StopGetData, so a subclass with
  // its own cleanup has to do it in its own destructor.
  if (started_)
    StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelHSHQ::~GridModelHSHQ|***~GridModelHSHQ():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

// Replaces all columns, rows and cached cells but leaves subscriptions alone. StartGetData takes
// its kinds from the list type set here, so a running model has to be stopped and started again to
// follow a new type. The columns return to the default order, which is why a saved order is
// applied afterwards.
void GridModelHSHQ::Configure(int listType, const std::string& blockCode, bool withIndustryColumn) {
  columns.clear();
  rows.clear();
  industryCache_.clear();
  row_cache.clear();
  for (const market::ColumnEntry& c : market::kColumns) {
    // This id has no entry in the column table, so its definition is built here, or left out when
    // the caller does not want it.
    if (c.id == market::kIndustryColumnId) {
      if (withIndustryColumn)
        columns.emplace_back(market::kIndustryColumnId, 130, 0x26, L"所属行业",
                             market::kIndustryHeaderColor);
      continue;
    }
    // A copy, so that replacing the key below does not change the table other grids use.
    GridColumnDef def = GridColumnTable[c.id];
    if (c.key)
      def.key = c.key;
    columns.push_back(std::move(def));
  }
  listType_ = listType;
  blockCode_ = blockCode;
  rows = market::RowsOf(listType_, blockCode_);
}

void GridModelHSHQ::SetColumnOrderFile(const std::wstring& path, const std::wstring& key) {
  columnOrderFile_ = path;
  columnOrderKey_ = key;
}

// All or nothing: a missing file name, an unreadable order, another length or an unknown id leaves
// the columns as they are. Positions are matched first and the definitions moved only after every
// id has found its column.
void GridModelHSHQ::ApplyColumnOrder() {
  if (columnOrderFile_.empty() || columns.empty())
    return;
  std::vector<int> ids;
  if (!market::ParseColumnOrder(market::ReadColumnOrder(columnOrderFile_, columnOrderKey_), &ids))
    return;
  if (ids.size() != columns.size())
    return;
  // A column can be claimed once. With columns 0, 1, 2 a saved order of 0, 0, 2 finds nothing for
  // the second 0 and is refused; an order that gets through therefore uses each column exactly
  // once.
  std::vector<char> taken(columns.size(), 0);
  std::vector<size_t> order;
  order.reserve(ids.size());
  for (int id : ids) {
    size_t found = columns.size();
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!taken[i] && columns[i].id == id) {
        found = i;
        break;
      }
    }
    if (found == columns.size())
      return;  // An id no column has: the default order stays.
    taken[found] = 1;
    order.push_back(found);
  }
  std::vector<GridColumnDef> reordered;
  reordered.reserve(columns.size());
  for (size_t i : order)
    reordered.push_back(std::move(columns[i]));
  columns = std::move(reordered);
  // Cells cached under the old column order must not be shown under the new one.
  row_cache.clear();
}

void GridModelHSHQ::StartGetData() {
  if (started_)
    return;
  // The handlers are connected before the requests go out, so that an answer finds its receiver in
  // place.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelHSHQ::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelHSHQ::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
      static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  // The kinds are stored when they are registered, and StopGetData cancels from this map instead
  // of asking the table again. That keeps the two matched even if Configure changed the list type
  // in between.
  subscribedKinds_.clear();
  for (int32_t kind : market::SubscribedKindsOf(listType_))
    subscribedKinds_[kind] = true;
  for (const auto& [kind, on] : subscribedKinds_)
    datacenter::net::HQ_RegType2StockSimple(
        market::ListRequest(kind, data_center::structs::E_HQ_PUSH_REG), &reqId_);
  started_ = true;
}

void GridModelHSHQ::StopGetData() {
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelHSHQ::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
      static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  for (const auto& [kind, on] : subscribedKinds_) {
    if (!on)
      continue;
    // Each cancel gets a fresh copy of the id. Type 0 sends two of them, and whatever the first
    // call does to its argument cannot affect the second.
    int32_t id = reqId_;
    datacenter::net::HQ_RegType2StockSimple(
        market::ListRequest(kind, data_center::structs::E_HQ_PUSH_CANCEL), &id);
  }
  subscribedKinds_.clear();
  started_ = false;
}

// A type without a table row, such as 8, refuses everything. Otherwise -1 passes each market,
// while type 2, with 0 in the table, passes market 0 and drops market 1.
bool GridModelHSHQ::AcceptsMarket(int32_t m) const {
  const market::ListTypeRow* r = market::RowOf(listType_);
  if (!r || r->accepted == -2)
    return false;
  return r->accepted == -1 || r->accepted == m;
}

void GridModelHSHQ::OnQuotesChanged(const data_center::QuoteDirtySet& set) {
  const market::ListTypeRow* r = market::RowOf(listType_);
  if (!r || r->accepted == -2)
    return;
  // The list type is all that is tested; the dirty set goes on whole, without being narrowed to
  // the type's market.
  GridModelHQBase::OnQuotesChanged(set);
}

void GridModelHSHQ::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req& req,
    const data_center::structs::ResultMsg& msg) {
  // Markets above 1 are dropped before the table is asked, so "any" in the table does not let a
  // block list of market 8 through.
  if (req.market > 1 || !AcceptsMarket(req.market))
    return;
  if (msg.code == 0) {
    // With the quote changes published, the tick's dirty set names the
    // securities the block changed (OnQuotesChanged): no whole refresh.
    if (!data_center::HasQuoteChangeSink())
      RefreshData();
    return;
  }
  // Reached for a failed answer only. Nothing is refreshed, and the grid keeps what it shows.
  fw::log::LogInfo(
      "GridModelHQBase::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
      static_cast<int>(ans.stocks.size()));
}

void GridModelHSHQ::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                       const data_center::structs::RegCodes_req&,
                                       const data_center::structs::ResultMsg& msg) {
  fw::log::LogInfo("GridModelHSHQ::RegCodesHandleData|retcode:%d, flag:%d, setcode:%d", msg.code,
                   ans.fullFlag, ans.market);
  // A partial or failed answer leaves the rows alone; they are rebuilt from a complete list only.
  if (msg.code != 0 || ans.fullFlag != 1)
    return;
  fw::log::LogInfo("GridModelHSHQ::RegCodesHandleData|Reget Code list");
  // The answer's market is not compared with the list type, so a full list of either market
  // rebuilds the rows. The industry cache can stay, because it is keyed by market and code and not
  // by row number.
  rows = market::RowsOf(listType_, blockCode_);
  RefreshData();
}

// The pointer leads into industryCache_ and holds until Configure clears it, since later
// insertions do not move the entries of a std::map. Null means no industry block was found. That
// result is not cached, so such a stock is looked up again the next time its cell is formatted.
const std::pair<std::string, std::string>* GridModelHSHQ::Industry(const QuoteRow& row) {
  const auto key = std::make_pair(row.market, row.code);
  auto it = industryCache_.find(key);
  if (it != industryCache_.end())
    return &it->second;
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  std::vector<std::string> codes;
  if (!blocks->GetBlocksByCode(row.market, row.code, &codes) || codes.empty())
    return nullptr;
  std::vector<data_center::BlockItem> items;
  blocks->GetBlksByBlkCodes(codes, &items);
  for (const data_center::BlockItem& item : items) {
    // The first industry block of the stock is the one shown and cached.
    if (blocks->GetBlockType(item.code) == market::kIndustryBlockCategory)
      return &industryCache_.emplace(key, std::make_pair(item.code, item.name)).first->second;
  }
  return nullptr;
}

// The base class formats every cell first; the industry and span columns then replace text and
// colour and keep the other settings it made.
GridCellData GridModelHSHQ::FormatCell(const QuoteRow& row,
                                       const StockHqRecord& quote,
                                       const CWRecord& finance,
                                       const KeySearchStockInfo& info,
                                       int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId == market::kIndustryColumnId) {
    // Without an industry the base text stays, and the colour is set either way.
    if (const auto* industry = Industry(row))
      cell.text = SharedWString(miscutil::AnsiToWide(industry->second.c_str()));
    cell.textColor = market::kIndustryCellColor;
    return cell;
  }
  if (columnId >= 57 && columnId <= 63) {
    // The dashes are set up front so that both early returns below, not traded and unknown change,
    // leave them in place.
    cell.text = SharedWString(std::wstring(L"---"));
    cell.textColor = kGridEqualColor;
    if (!market::TradedToday(quote))
      return cell;
    const double v = market::SpanChange(quote, columnId);
    if (v == market::kNoValue)
      return cell;
    std::wstring text = miscutil::FormatFixed2(v) + L"%";
    miscutil::StripNegativeZeroSign(&text);
    cell.text = SharedWString(std::move(text));
    // The sign is read from the unrounded number, not from the text: a change of -0.001 takes the
    // fall colour even where its two decimals show zero.
    cell.textColor = v > 0 ? kGridRiseColor : v < 0 ? kGridFallColor : kGridEqualColor;
  }
  return cell;
}

GridSortKey GridModelHSHQ::GetSortValue(int row, int columnId) {
  if (columnId != market::kIndustryColumnId && (columnId < 57 || columnId > 63))
    return GridModelHQBase::GetSortValue(row, columnId);
  GridSortKey key;
  key.row = row;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  if (columnId == market::kIndustryColumnId) {
    // Reads the cache and starts no lookup, so a sort does not query the block data for each row.
    // A row whose industry is not in the cache gets a key without a value.
    auto it = industryCache_.find(std::make_pair(r.market, r.code));
    key.kind = GridSortKey::kText;
    key.hasValue = it != industryCache_.end();
    if (key.hasValue)
      key.text = it->second.second;
    return key;
  }
  StockHqRecord q;
  ReadRecords(r, &q, nullptr, nullptr);
  key.kind = GridSortKey::kDouble;
  key.hasValue = false;
  // The same two tests as in FormatCell, so a row that shows dashes in this column has no value to
  // sort by.
  if (!market::TradedToday(q))
    return key;
  const double v = market::SpanChange(q, columnId);
  if (v == market::kNoValue)
    return key;
  key.doubleValue = v;
  key.hasValue = true;
  return key;
}

// With selection kept and two or more rows selected, just those rows are sorted and put on top;
// otherwise the base class sorts the list. Take rows a b c d e with 1, 3 and 4 selected: b, d and
// e come first in sorted order, then a and c. The selection becomes 0, 1, 2 and the current row 2.
// A column out of range gives -1 and changes nothing.
int GridModelHSHQ::SortRows(int column,
                            bool order,
                            int* currentRow,
                            std::vector<int>* multiSelection) {
  if (columns.empty() || column < -1 || column >= GetColumnCount())
    return -1;
  if (!keep_selection_on_sort || !multiSelection || multiSelection->size() < 2)
    return GridModelHQBase::SortRows(column, order, currentRow, multiSelection);
  // Column -1 is let through by the check above and means the first display column here; the base
  // class receives it unchanged.
  if (column == -1)
    column = 0;
  const int id = columns[static_cast<size_t>(column)].id;
  // Flags by row drop duplicate and out-of-range selection entries. They also let the rows be
  // gathered from top to bottom, which the stable sort needs to keep equal rows in the order
  // shown.
  std::vector<char> selected(rows.size(), 0);
  for (int r : *multiSelection) {
    if (r >= 0 && r < GetRowCount())
      selected[static_cast<size_t>(r)] = 1;
  }
  std::vector<GridSortKey> valid, invalid;
  std::vector<int> rest;
  for (int i = 0; i < GetRowCount(); ++i) {
    if (!selected[static_cast<size_t>(i)]) {
      rest.push_back(i);
      continue;
    }
    GridSortKey key = GetSortValue(i, id);
    // The row number is set here whichever class built the key, because the rows are fetched by it
    // after the sort.
    key.row = i;
    // A NaN compares false with everything and would break the ordering std::stable_sort relies
    // on, so it is marked before keys are split by hasValue.
    GridSortKeyMarkNaN(&key);
    (key.hasValue ? valid : invalid).push_back(std::move(key));
  }
  // Stable, by the grid's one key order: equal values keep their order.
  std::stable_sort(valid.begin(), valid.end(), [order](const GridSortKey& a, const GridSortKey& b) {
    // The direction is part of the comparison. Sorting upwards and reversing the result would turn
    // equal rows round as well.
    return GridSortKeyBefore(a, b, order);
  });
  // Each row index sits in exactly one of the three lists, so no row is lost or moved from twice.
  // Rows without a value follow the valued ones in both directions.
  std::vector<QuoteRow> sorted;
  sorted.reserve(rows.size());
  for (const GridSortKey& k : valid)
    sorted.push_back(std::move(rows[static_cast<size_t>(k.row)]));
  for (const GridSortKey& k : invalid)
    sorted.push_back(std::move(rows[static_cast<size_t>(k.row)]));
  // Taken before the unselected rows are appended, so it is the number of selected rows and gives
  // the new selection its length.
  const int count = static_cast<int>(sorted.size());
  for (int i : rest)
    sorted.push_back(std::move(rows[static_cast<size_t>(i)]));
  rows = std::move(sorted);
  multiSelection->clear();
  for (int i = 0; i < count; ++i)
    multiSelection->push_back(i);
  if (currentRow)
    *currentRow = count - 1;
  row_cache.clear();
  return 0;
}

std::vector<int> GridModelHSHQ::SavedOrCurrentOrder() const {
  std::vector<int> ids;
  if (market::ParseColumnOrder(market::ReadColumnOrder(columnOrderFile_, columnOrderKey_), &ids))
    return ids;
  // Whatever a failed parse left behind is dropped before the ids on screen are taken.
  ids.clear();
  for (const GridColumnDef& c : columns)
    ids.push_back(c.id);
  return ids;
}

// The move is written to the file and does not touch columns. The next move must therefore start
// from the saved order; starting from columns would lose the one before.
void GridModelHSHQ::MoveColumn(int from, int to) {
  if (columnOrderFile_.empty())
    return;
  std::vector<int> ids = SavedOrCurrentOrder();
  // A saved order of another length than the columns is not this grid's.
  if (ids.size() != columns.size()) {
    ids.clear();
    for (const GridColumnDef& c : columns)
      ids.push_back(c.id);
  }
  // A move that is refused leaves the file as it was.
  if (!market::MoveColumnId(&ids, from, to))
    return;
  market::WriteColumnOrder(columnOrderFile_, columnOrderKey_, market::FormatColumnOrder(ids));
}

// A click on an industry cell opens that block's page; other cells do nothing. The block comes
// from the cache, so a cell for which no industry was found has nothing to open.
void GridModelHSHQ::OnCellClicked(int row, int column) {
  if (column < 0 || column >= GetColumnCount() || row < 0 || row >= GetRowCount())
    return;
  if (columns[static_cast<size_t>(column)].id != market::kIndustryColumnId)
    return;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  auto it = industryCache_.find(std::make_pair(r.market, r.code));
  if (it == industryCache_.end())
    return;
  global::IPageTagHandler* handler = global::MainPanelPageHandler();
  if (!handler) {
    fw::log::LogInfo("GridModelHSHQ::OnCurrentCellClick|page handler not available");
    return;
  }
  handler->ShowBlockStock(miscutil::AnsiToWide(it->second.first.c_str()),
                          miscutil::AnsiToWide(it->second.second.c_str()), 0, 0, 18, {});
}
