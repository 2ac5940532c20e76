/*
 * Grid models that show picked stocks with live quotes, plus a date, shape or signal column taken
 * from the pick result. Each setter rebuilds the columns, adds one row per record and ends with
 * ClearCache, so cells of the former list are not shown again. A cell is formatted by the quote
 * base first, then blanked by GridModelPickBase if the stock is not trading, and last overwritten
 * by the derived model for its own column. StartGetData and StopGetData bracket the quote
 * subscription, whose request ids are kept for the cancel.
 */
#include "app/panels/tools/pick_list_models.h"

#include <utility>

#include "app/quote_access/quote_access.h"
#include "app/store/cptdb_engine.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "base/time_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/list_request.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;

// The quote field ids of the table positions.
const std::map<int, const wchar_t*> kQuoteKeys = {
    {178, L"HS02-XTXH"}, {182, L"HS02-ZBXH"}, {2, L"HS02-ZDF"},  {3, L"HS02-ZXJ"},
    {4, L"HS02-ZDE"},    {19, L"HS02-ZS"},    {5, L"HS02-CJL"},  {6, L"HS02-CJE"},
    {16, L"HS02-HSL"},   {18, L"HS02-ZF"},    {20, L"HS02-SYL"}, {21, L"HS02-LTGB"},
    {22, L"HS02-LTSZ"},  {23, L"HS02-ZGB"},   {24, L"HS02-ZSZ"}, {25, L"HS02-MGSY"},
    {26, L"HS02-SJL"},
};
// The order here is the order on screen. Column 92, the date, is filled from QuoteRow::user and
// not from a quote.
const std::vector<int> kStockColumns = {0,  1,  92, 2,  3,  4,  19, 5,  6,
                                        16, 18, 20, 21, 22, 23, 24, 25, 26};
const std::vector<int> kFormColumns = {0, 1, 2, 3, 4, 19, 5, 6, 16, 18, 20, 21, 22, 23, 24, 25, 26};
// Column 178 leads this list and holds the pattern names of the stock.
const std::vector<int> kSignalColumns = {178, 0,  1,  2,  3,  4,  19, 5,  6,
                                         16,  18, 20, 21, 22, 23, 24, 25, 26};
constexpr int kDateColumn = 92;
// Present only when SetStockList of GridModelPickZhanFaList is given category 2 or 3.
constexpr int kSignalColumn = 182;
constexpr int kShapeColumn = 178;
constexpr COLORREF kBuyColour = RGB(0xea, 0x28, 0x27);
constexpr COLORREF kSellColour = RGB(0x60, 0xe7, 0x6a);
constexpr COLORREF kNoTrade = GridModelHQBase::kPale;  // #BCBFC4

// Replaces what the base has formatted; the markup flag is cleared so that the dashes are drawn as
// plain text.
void NoTrade(GridCellData* cell) {
  cell->text = L"--";
  cell->textColor = kNoTrade;
  cell->isMarkup = false;
}

}  // namespace

GridModelPickBase::GridModelPickBase(const char* class_name) : class_name_(class_name) {
  fw::log::LogInfo("%s::%s|***%s():%x", class_name_, class_name_, class_name_,
                   fw::log::LogAddress(this));
}

// StopGetData comes first because it needs the saved request ids to cancel the registrations;
// disconnect_all then drops whatever signal connections remain.
GridModelPickBase::~GridModelPickBase() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("%s::~%s|***~%s():%x", class_name_, class_name_, class_name_,
                   fw::log::LogAddress(this));
}

// The guard matters: a second run would register again and overwrite the ids in request_ids_,
// leaving the first registrations with no id to cancel them by.
void GridModelPickBase::StartGetData() {
  if (getting_data_)
    return;
  // Connected before the requests go out, so that an answer arriving at once already finds its
  // handler.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  fw::log::LogInfo("%s::StartGetData|***StartGetData GetType2StockSimpleSignal connect:%x",
                   class_name_, fw::log::LogAddress(this));
  for (int kind : {0, 2, 30}) {
    int32_t id = 0;
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_REG), &id);
    request_ids_[kind] = id;
  }
  getting_data_ = true;
}

void GridModelPickBase::StopGetData() {
  if (!getting_data_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  fw::log::LogInfo("%s::StopGetData|***%s GetType2StockSimpleSignal disconnect:%x", class_name_,
                   class_name_, fw::log::LogAddress(this));
  // Kind and id are copies of the map entry, so the call gets the address of a local id and the
  // map is not altered while it is walked.
  for (auto [kind, id] : request_ids_) {
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_CANCEL), &id);
  }
  request_ids_.clear();
  getting_data_ = false;
}

// Combines the stored market status with the quote. A last price of practically zero forces status
// 2 whatever the store says: price 0 gives 2, while price 12.5 keeps the store's value. A row
// whose quote has not arrived yet, with its price still 0, therefore also counts as 2.
int GridModelPickBase::TradingStatus(const QuoteRow& row, const data_center::StockHqRecord& quote) {
  int32_t status = 0;
  if (data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance())
    store->GetMarketStatus(row.market, row.code, &status);
  if (quote.lastPrice <= 0.00001)
    status = 2;
  return status;
}

GridCellData GridModelPickBase::FormatCell(const QuoteRow& row,
                                           const data_center::StockHqRecord& quote,
                                           const data_center::CWRecord& finance,
                                           const data_center::KeySearchStockInfo& info,
                                           int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const int status = TradingStatus(row, quote);
  const bool price = columnId == 2 || columnId == 3 || columnId == 4;
  // Status 2 blanks the price and the volume columns, status 3 only the volume ones. With status
  // 3, column 3 keeps its last price while column 5 shows "--"; columns in neither group, such as
  // 20, are left as the base made them.
  const bool volume =
      columnId == 5 || columnId == 6 || columnId == 16 || columnId == 18 || columnId == 19;
  if ((price && status == 2) || (volume && (status == 2 || status == 3)))
    NoTrade(&cell);
  return cell;
}

// Also clears the rows, so a setter must call it before its first AddRow.
void GridModelPickBase::BuildColumns(const std::vector<int>& ids) {
  columns.clear();
  rows.clear();
  for (int id : ids) {
    // A copy of the table entry, so that the key set below changes this grid's column and not the
    // shared table. An id without an entry in kQuoteKeys keeps the table's own key.
    GridColumnDef def = GridColumnTable[id];
    if (auto it = kQuoteKeys.find(id); it != kQuoteKeys.end())
      def.key = it->second;
    columns.push_back(std::move(def));
  }
}

// The meaning of |user| is up to the calling model: the pick date in the lists with a date column,
// 0 in the others.
void GridModelPickBase::AddRow(int16_t market, const std::string& code, int user) {
  QuoteRow row;
  row.market = market;
  row.code = code;
  row.user = user;
  data_center::KeySearchStockInfo info;
  // If the code is unknown the row is still added, with an empty name.
  if (quote_access::QuoteAccess().GetMarketCodeInfo(market, code, &info))
    row.name = info.name;
  rows.push_back(std::move(row));
}

// ---- GridModelPickStockList ----

GridModelPickStockList::GridModelPickStockList() : GridModelPickBase("GridModelPickStockList") {}
GridModelPickStockList::~GridModelPickStockList() = default;

void GridModelPickStockList::InitColumns(
    const std::vector<data_wapi_signal::IndexSignalItem>& list) {
  BuildColumns(kStockColumns);
  // Records are not merged, so a stock picked on two dates takes two rows, each with its own date.
  for (const data_wapi_signal::IndexSignalItem& item : list)
    AddRow(item.market, item.code, item.tradeDate);
  ClearCache();
}

namespace {

// The 日期 cell of a row dated |date|.
void DateCell(int status, int date, GridCellData* cell) {
  // Takes the stricter test of the volume columns: the date is hidden at status 3 too, and when
  // the record carried no date.
  if (status == 2 || status == 3 || date == 0) {
    NoTrade(cell);
  } else {
    cell->text = miscutil::FormatDateYmd(date);
    cell->textColor = GridModelHQBase::kLight;
  }
}

}  // namespace

GridCellData GridModelPickStockList::FormatCell(const QuoteRow& row,
                                                const data_center::StockHqRecord& quote,
                                                const data_center::CWRecord& finance,
                                                const data_center::KeySearchStockInfo& info,
                                                int columnId) {
  GridCellData cell = GridModelPickBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != kDateColumn)
    return cell;
  DateCell(TradingStatus(row, quote), row.user, &cell);
  return cell;
}

// Sorts by the date as a number and does not look at the trading status, so a row that shows "--"
// because of its status is still ordered by its date.
GridSortKey GridModelPickStockList::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  if (columnId != kDateColumn || row < 0 || row >= static_cast<int>(rows.size()))
    return key;
  key.hasValue = true;
  key.kind = GridSortKey::kInt;
  key.intValue = rows[static_cast<size_t>(row)].user;
  return key;
}

// ---- GridModelPickFormList ----

GridModelPickFormList::GridModelPickFormList() : GridModelPickBase("GridModelPickFormList") {}
GridModelPickFormList::~GridModelPickFormList() = default;

void GridModelPickFormList::InitColumns(
    const std::vector<data_wapi_signal::ShapeStockListItem>& records) {
  BuildColumns(kFormColumns);
  // BuildColumns cleared only the columns and rows; the ranges of the former list have to go
  // separately.
  stocks_.clear();
  for (const data_wapi_signal::ShapeStockListItem& record : records) {
    // The narrowed market is used for both the row and the map key, so that GetRowUserData
    // computes the same security id from the row later.
    const auto market = static_cast<int16_t>(record.market);
    AddRow(market, record.code, 0);
    HuShenTool::ShapeStock stock;
    stock.market = market;
    stock.code = record.code;
    stock.start = record.value1;
    stock.end = record.value2;
    // The key holds no date or range: if a stock comes twice, it has two rows but one entry, and
    // both rows report the later record's start and end.
    stocks_[data_center::SecurityIdFromMarketCode(record.code, market)] = std::move(stock);
  }
  ClearCache();
}

// Builds a new object on each call, so the caller may keep it after the list is replaced. The name
// comes from the row, because the stored ShapeStock was never given one; a row out of range gives
// null.
std::shared_ptr<HQRowIndex> GridModelPickFormList::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount())
    return nullptr;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  auto out = std::make_shared<HuShenTool::ShapeStock>();
  out->market = r.market;
  out->code = r.code;
  out->name = r.name;
  if (const HuShenTool::ShapeStock* s =
          Find(data_center::SecurityIdFromMarketCode(r.code, r.market))) {
    out->start = s->start;
    out->end = s->end;
  }
  return out;
}

// The pointer leads into stocks_ and is valid only until the next InitColumns.
const HuShenTool::ShapeStock* GridModelPickFormList::Find(int32_t security_id) const {
  auto it = stocks_.find(security_id);
  return it == stocks_.end() ? nullptr : &it->second;
}

// ---- GridModelMutilSignal ----

GridModelMutilSignal::GridModelMutilSignal() : GridModelPickBase("GridModelMutilSignal") {}
GridModelMutilSignal::~GridModelMutilSignal() = default;

void GridModelMutilSignal::SetStockList(
    const std::vector<data_wapi_signal::MultiSignalStockItem>& items,
    int trade_type) {
  // Kept for the whole list: FormatCell picks the text colour by it, the sell colour for 2 and the
  // buy colour for any other value.
  trade_type_ = trade_type;
  BuildColumns(kSignalColumns);
  items_.clear();
  for (const data_wapi_signal::MultiSignalStockItem& item : items) {
    const auto market = static_cast<int16_t>(item.market);
    AddRow(market, item.code, 0);
    // Holds the whole item by security id, so the cell text and the sort key are both derived from
    // the same pattern names.
    items_[data_center::SecurityIdFromMarketCode(item.code, market)] = item;
  }
  ClearCache();
}

// Puts each name in brackets with a space behind it, so the names A and B give "[A] [B] ". An id
// that is not in the list gives an empty text.
std::wstring GridModelMutilSignal::ShapeText(int32_t security_id) const {
  std::wstring text;
  auto it = items_.find(security_id);
  if (it == items_.end())
    return text;
  for (const std::string& name : it->second.patternNames)
    text += L"[" + sysapi::GbkToWide(name) + L"] ";
  return text;
}

GridCellData GridModelMutilSignal::FormatCell(const QuoteRow& row,
                                              const data_center::StockHqRecord& quote,
                                              const data_center::CWRecord& finance,
                                              const data_center::KeySearchStockInfo& info,
                                              int columnId) {
  GridCellData cell = GridModelPickBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != kShapeColumn)
    return cell;
  // Set after the base call and without regard to the trading status, so a suspended stock still
  // shows its patterns.
  cell.text = ShapeText(data_center::SecurityIdFromMarketCode(row.code, row.market));
  cell.textColor = trade_type_ == 2 ? kSellColour : kBuyColour;
  cell.isMarkup = false;
  return cell;
}

GridSortKey GridModelMutilSignal::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  if (columnId != kShapeColumn || row < 0 || row >= static_cast<int>(rows.size()))
    return key;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  auto it = items_.find(data_center::SecurityIdFromMarketCode(r.code, r.market));
  key.hasValue = true;
  key.kind = GridSortKey::kInt;
  // Sorts by how many patterns a stock has, not by their text: "[A] [B] " counts as 2, and a stock
  // without an entry as 0.
  key.intValue = it == items_.end() ? 0 : static_cast<int>(it->second.patternNames.size());
  return key;
}

// ---- GridModelPickZhanFaList ----

GridModelPickZhanFaList::GridModelPickZhanFaList() : GridModelPickBase("GridModelPickZhanFaList") {}
GridModelPickZhanFaList::~GridModelPickZhanFaList() = default;

// The signal column goes right behind the date. Category 2 gives 0, 1, 92, 182, 2 and so on;
// category 1 goes straight from 92 to 2.
void GridModelPickZhanFaList::SetStockList(const std::vector<HuShenTool::IndexTactics>& records,
                                           int category,
                                           int direction) {
  category_ = category;
  direction_ = direction;
  std::vector<int> ids = {0, 1, 92};
  if (category == 2 || category == 3)
    ids.push_back(kSignalColumn);
  for (int id : {2, 3, 4, 19, 5, 6, 16, 18, 20, 21, 22, 23, 24, 25, 26})
    ids.push_back(id);
  BuildColumns(ids);
  // A copy of the caller's records, since Find reads them again whenever a cell is formatted or
  // sorted.
  records_ = records;
  for (const HuShenTool::IndexTactics& record : records_)
    AddRow(record.market, record.code, record.date);
  ClearCache();
}

// The date is part of the match because one stock may be listed for several days with different
// signals. It walks the list, and the first of several equal records wins. The pointer is valid
// until SetStockList replaces the records.
const HuShenTool::IndexTactics* GridModelPickZhanFaList::Find(int16_t market,
                                                              const std::string& code,
                                                              int date) const {
  for (const HuShenTool::IndexTactics& record : records_) {
    if (record.market == market && record.code == code && record.date == date)
      return &record;
  }
  return nullptr;
}

GridCellData GridModelPickZhanFaList::FormatCell(const QuoteRow& row,
                                                 const data_center::StockHqRecord& quote,
                                                 const data_center::CWRecord& finance,
                                                 const data_center::KeySearchStockInfo& info,
                                                 int columnId) {
  GridCellData cell = GridModelPickBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId == kDateColumn) {
    DateCell(TradingStatus(row, quote), row.user, &cell);
  } else if (columnId == kSignalColumn) {
    std::wstring text;
    // The row's |user| is the record's date, so these three values lead back to the record the row
    // was made from.
    if (const HuShenTool::IndexTactics* record = Find(row.market, row.code, row.user)) {
      for (const std::string& name : record->names)
        text += L"[" + sysapi::GbkToWide(name) + L"] ";
    }
    cell.text = text;
    cell.textColor = direction_ == 2 ? kSellColour : kBuyColour;
    cell.isMarkup = false;
  }
  return cell;
}

// The date column sorts by the date number and the signal column by the number of names, 0 without
// a record. Other columns, and rows out of range, keep the base's key.
GridSortKey GridModelPickZhanFaList::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  if ((columnId != kDateColumn && columnId != kSignalColumn) || row < 0 ||
      row >= static_cast<int>(rows.size()))
    return key;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  key.hasValue = true;
  key.kind = GridSortKey::kInt;
  if (columnId == kDateColumn) {
    key.intValue = r.user;
  } else {
    const HuShenTool::IndexTactics* record = Find(r.market, r.code, r.user);
    key.intValue = record ? static_cast<int>(record->names.size()) : 0;
  }
  return key;
}
