/*
 * Fills a quote grid with the stocks of one pool and adds columns taken from their server records,
 * such as the sector and its colour. InitColumns builds columns, rows and records; UpdateRows
 * later adjusts the rows to a new list while keeping the cells of those that stay. StartGetData
 * and StopGetData bracket the pushed market lists, whose successful answers first run the
 * listeners and then refresh the grid. Rows hold only market and code, so formatting, sorting and
 * clicks turn these into a security id to find the record in stocks_.
 */
#include "app/panels/tools/grid_model_swxg.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/grid/hq_quote_fields.h"
#include "app/grid/stock_texts.h"
#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/list_request.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;

constexpr uint32_t kRight = 38;  // Right, vertically centred, one line.
constexpr uint32_t kRightEllipsis = 0x8026;
constexpr COLORREF kPlain = 0xC4BFBC;  // (GDI values: blue, green, red.)
constexpr COLORREF kRise = 0x2728EA;
constexpr COLORREF kFall = 0x24ED31;
constexpr COLORREF kSectorText = 0x2C7EFF;
constexpr COLORREF kSectorColumn = 0xFF8A00;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kConcept = 0xE0E0E0;
constexpr double kNoValue = data_center::kNoValueDouble;

// Gives the key under which stocks_ holds the row's record; it must match the stockId the server
// sent.
int32_t IdOf(const QuoteRow& row) {
  return data_center::SecurityIdFromMarketCode(row.code, row.market);
}

// The sector's block page, as the tool pages open a security.
void OpenSectorPage(int16_t market, const std::string& code, const std::string&) {
  const std::vector<StockKey> list = {StockKey{market, sysapi::GbkToWide(code)}};
  tool_base::OpenStockDetail(market, code, list, false, false, false);
}

}  // namespace

GridModelSwxg::GridModelSwxg() : sector_opener_(&OpenSectorPage) {}

GridModelSwxg::~GridModelSwxg() {
  // Pushes are cancelled while request_ids_ still exists; after that the remaining signal
  // connections are dropped.
  StopGetData();
  disconnect_all();
}

void GridModelSwxg::InitColumns(int pool_type, const std::vector<SwxgStockItem>& stocks) {
  columns.clear();
  rows.clear();
  // The order is the display order: column 3 stands before column 2.
  for (int id : {0, 1, 3, 2})
    columns.push_back(GridColumnTable[id]);
  // This column is optional, so the positions of those after it vary; code that needs a certain
  // column must compare ids, not positions.
  if (pool_type != 1 && pool_type != 2)
    columns.emplace_back(kResonanceDays, 150, kRight, L"四维共振亮灯天数");
  columns.emplace_back(kThreeDayChange, 110, kRight, L"近3日涨幅");
  columns.emplace_back(kSector, 140, kRight, L"所属板块", kSectorColumn);
  columns.emplace_back(kSectorColour, 105, kRight, L"板块成色");
  columns.emplace_back(kConceptBlocks, 230, kRightEllipsis, L"概念分类（右键查看全部）");
  stocks_.clear();
  for (const SwxgStockItem& stock : stocks) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(stock.stockId);
    data_center::KeySearchStockInfo info;
    // A stock the lookup does not know gets neither a row nor a record.
    if (!quote_access::QuoteAccess().GetMarketCodeInfo(mc.market, mc.code, &info))
      continue;
    rows.push_back(QuoteRow{mc.market, mc.code, info.name, 0});
    stocks_[stock.stockId] = stock;
  }
  ClearCache();
}

// Rows A, B, C with the new list C, D, A become A, C, D: B leaves, D is added at the end, and the
// list's own order is not applied to rows already there.
void GridModelSwxg::UpdateRows(const std::vector<SwxgStockItem>& stocks) {
  std::set<int32_t> wanted;
  for (const SwxgStockItem& stock : stocks) {
    // Records of stocks that leave are kept as well, so one that returns later shows its first
    // record until InitColumns clears the map.
    stocks_.emplace(stock.stockId, stock);  // An older record stays.
    wanted.insert(stock.stockId);
  }
  std::set<int32_t> present;
  size_t leaving = 0;
  for (const QuoteRow& row : rows) {
    const int32_t id = IdOf(row);
    if (wanted.count(id))
      present.insert(id);
    else
      ++leaving;
  }
  std::vector<const SwxgStockItem*> coming;
  for (const SwxgStockItem& stock : stocks) {
    // Inserting into the same set also catches duplicates: a stock listed twice is added once.
    if (present.insert(stock.stockId).second)
      coming.push_back(&stock);
  }
  // A list with the same stocks in another order ends here, leaving rows and cells untouched.
  if (leaving == 0 && coming.empty())
    return;
  // Rows that left go with their cells; the others keep order and cells.
  // The new list is allocated while the old one lives and never grows
  // afterwards, so the base sees replaced rows and maps its row ids anew.
  std::vector<QuoteRow> kept;
  // Exactly the final size. In the example, 3 rows less 1 leaving plus 1 coming is 3. The
  // subtraction cannot go below zero, because leaving counts a part of rows.
  kept.reserve(rows.size() - leaving + coming.size());
  std::map<int, std::vector<GridCellData>> cache;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!wanted.count(IdOf(rows[i])))
      continue;
    // Cells are cached by row index, so they move to the row's new index: when B leaves, the cells
    // of C go from 2 to 1. The index is kept.size() before the row is appended, so this must come
    // before the push_back.
    if (auto it = row_cache.find(static_cast<int>(i)); it != row_cache.end())
      cache[static_cast<int>(kept.size())] = std::move(it->second);
    kept.push_back(std::move(rows[i]));
  }
  const size_t first_new = kept.size();
  for (const SwxgStockItem* stock : coming) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(stock->stockId);
    data_center::KeySearchStockInfo info;
    std::string name;
    if (quote_access::QuoteAccess().GetMarketCodeInfo(mc.market, mc.code, &info))
      name = info.name;
    kept.push_back(QuoteRow{mc.market, mc.code, name, 0});
  }
  // Rows and cache are replaced together, since the cache's indices fit only the new list.
  rows = std::move(kept);
  row_cache = std::move(cache);
  // Surviving rows brought their cells along; only the added ones, from first_new on, need
  // filling, and that needs them to be in rows already.
  for (size_t i = first_new; i < rows.size(); ++i)
    FillRowCache(static_cast<int>(i));
}

// The handler is connected before the requests go out, so an early answer is not missed. The flag
// keeps a second call from connecting and registering again.
void GridModelSwxg::StartGetData() {
  if (getting_data_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  for (int kind : {0, 2}) {
    int32_t id = 0;
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_REG), &id);
    // Kept by kind, so that StopGetData can cancel each list with the id it was registered under.
    request_ids_[kind] = id;
  }
  getting_data_ = true;
}

void GridModelSwxg::StopGetData() {
  if (!getting_data_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  // The pair is a copy: an id written by the call changes the local variable and not the map being
  // walked.
  for (auto [kind, id] : request_ids_) {
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_CANCEL), &id);
  }
  request_ids_.clear();
  getting_data_ = false;
}

// Neither the request nor its id is checked, so any successful answer on this signal runs the
// listeners. A failed one is logged and changes nothing.
void GridModelSwxg::RegType2StockSimpleHandleData(const structs::RegType2StockSimple_ans& ans,
                                                  const structs::RegType2StockSimple_req&,
                                                  const structs::ResultMsg& msg) {
  if (msg.code != 0) {
    fw::log::LogInfo(
        "GridModelSwxg::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  // A listener may refilter and so change the rows: it runs on a copy.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& listener : listeners)
    listener(this);
  // Comes after the listeners, so the refresh works on the rows they leave behind.
  RefreshData();
}

// The pointer stays good through UpdateRows, which only adds records, but not through InitColumns,
// which clears them.
const SwxgStockItem* GridModelSwxg::Find(int32_t security_id) const {
  auto it = stocks_.find(security_id);
  return it == stocks_.end() ? nullptr : &it->second;
}

const SwxgStockItem* GridModelSwxg::RowStock(const QuoteRow& row) const {
  return Find(IdOf(row));
}

double GridModelSwxg::ThreeDayChange(const data_center::StockHqRecord& quote) {
  return hq_fields::DaysChange(quote, 3);
}

std::wstring GridModelSwxg::ThreeDayChangeText(const data_center::StockHqRecord& quote) {
  const double v = ThreeDayChange(quote);
  // The price is tested apart from the change, so a quote without a price shows dashes even if a
  // change could be computed.
  if (quote.lastPrice < 0.00001 || quote.lastPrice == kNoValue || v == kNoValue)
    return L"---";
  std::wstring text = miscutil::FormatFixed2(v) + L"%";
  // Keeps a tiny fall that rounds to zero from being shown with a minus sign.
  miscutil::StripNegativeZeroSign(&text);
  return text;
}

GridCellData GridModelSwxg::FormatCell(const QuoteRow& row,
                                       const data_center::StockHqRecord& quote,
                                       const data_center::CWRecord& finance,
                                       const data_center::KeySearchStockInfo& info,
                                       int columnId) {
  // The model's own ids must stay consecutive, 219 to 223, because this range test and the one in
  // GetSortValue rely on it.
  if (columnId < kResonanceDays || columnId > kConceptBlocks)
    return GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  GridCellData cell;
  cell.format = columnId == kConceptBlocks ? kRightEllipsis : kRight;
  const SwxgStockItem* stock = RowStock(row);
  switch (columnId) {
    case kResonanceDays:
      // A row without a record counts as 0 days, here and in sorting.
      cell.text = SharedWString(std::to_wstring(stock ? stock->resonance_days : 0));
      cell.textColor = kPlain;
      break;
    case kThreeDayChange: {
      std::wstring text = ThreeDayChangeText(quote);
      const double v = ThreeDayChange(quote);
      // Dashes take the plain colour whatever the change is; otherwise the sign of the unrounded
      // change decides, and exactly zero is plain.
      cell.textColor = text == L"---" ? kPlain : v > 0 ? kRise : v < 0 ? kFall : kPlain;
      cell.text = SharedWString(std::move(text));
      break;
    }
    case kSector:
      cell.text = SharedWString(stock ? stock->sector : std::wstring());
      cell.textColor = kSectorText;
      break;
    case kSectorColour: {
      // Only the text "0" means red. Any other value, or no record, gives green, and GetSortValue
      // divides the rows the same way.
      const bool red = stock && stock->sector_color == L"0";
      cell.text = SharedWString(std::wstring(red ? L"红色" : L"绿色"));
      cell.textColor = red ? kRed : kGreen;
      break;
    }
    default: {
      std::wstring text = GetStockConceptBlocksText(row.market, row.code);
      cell.text = SharedWString(text.empty() ? std::wstring(L"---") : std::move(text));
      cell.textColor = kConcept;
      break;
    }
  }
  return cell;
}

GridSortKey GridModelSwxg::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  // The range stops at the sector colour, so the concept column keeps the base's key, as do the
  // standard columns.
  if (columnId < kResonanceDays || columnId > kSectorColour || row < 0 ||
      row >= static_cast<int>(rows.size()))
    return key;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  const SwxgStockItem* stock = RowStock(r);
  key.hasValue = true;
  switch (columnId) {
    case kResonanceDays:
      key.kind = GridSortKey::kInt;
      key.intValue = stock ? stock->resonance_days : 0;
      break;
    case kThreeDayChange: {
      data_center::StockHqRecord quote;
      data_center::CWRecord finance;
      data_center::KeySearchStockInfo info;
      // Reads the stored quote again rather than the cell's text, so the rows sort by number: 10
      // ranks above 9.
      ReadRecords(r, &quote, &finance, &info);
      key.kind = GridSortKey::kDouble;
      key.doubleValue = ThreeDayChange(quote);
      // Overrides the true set above, so the no-value marker is not ranked as an enormous rise.
      key.hasValue = key.doubleValue != kNoValue;
      break;
    }
    case kSector:
      key.kind = GridSortKey::kText;
      key.text = stock ? sysapi::WideToGbk(stock->sector) : std::string();
      break;
    default:
      key.kind = GridSortKey::kInt;
      // Red rows get 0 and green rows 1, so ascending order puts red first.
      key.intValue = stock && stock->sector_color == L"0" ? 0 : 1;
      break;
  }
  return key;
}

// The arguments are positions in the grid, not ids: the sector column is at 5 for pools 1 and 2
// and at 6 for the others, hence the look-up of the id.
void GridModelSwxg::OnCellClicked(int row, int column) {
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 ||
      column >= static_cast<int>(columns.size()) ||
      columns[static_cast<size_t>(column)].id != kSector)
    return;
  const SwxgStockItem* stock = RowStock(rows[static_cast<size_t>(row)]);
  // A click does nothing when the record has no sector code or when an empty opener was set.
  if (!stock || stock->code.empty() || !sector_opener_)
    return;
  // Market and code here are the sector's, not those of the clicked stock.
  sector_opener_(static_cast<int16_t>(stock->market), sysapi::WideToGbk(stock->code),
                 sysapi::WideToGbk(stock->sector));
}
