#include "app/panels/holders/cir_holder_stock_models.h"

#include <cstdint>

#include "app/panels/holders/holder_files.h"
#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

constexpr COLORREF kRed = 0x2728EA;      // #EA2827
constexpr COLORREF kGreen = 0x24ED31;    // #31ED24
constexpr COLORREF kZero = 0x999999;     // #999999
constexpr COLORREF kPlain = 0xE5E5E5;    // #E5E5E5
constexpr COLORREF kPale = 0xC4BFBC;     // #BCBFC4
constexpr COLORREF kMagenta = 0xFD3FFF;  // #FF3FFD

constexpr int32_t kListTypes[] = {0, 2};

bool NoPrice(double v) {
  return v < 0.00001 || v == kNoValue;
}

COLORREF SignColor(double v) {
  return v > 0 ? kRed : v < 0 ? kGreen : kZero;
}

void Set(GridCellData* cell, std::wstring text, COLORREF color) {
  cell->text = std::move(text);
  cell->textColor = color;
}

double StorePrice(int market, const std::string& code) {
  data_center::StockHqRecord quote;
  if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(market), code,
                                                                 &quote))
    return kNoValue;
  return quote.lastPrice;
}

GridSortKey RealKey(double v, bool valid) {
  GridSortKey key;
  key.kind = GridSortKey::kDouble;
  key.doubleValue = v;
  key.hasValue = valid;
  GridSortKeyMarkNaN(&key);
  return key;
}

GridSortKey TextKey(const std::string& t) {
  GridSortKey key;
  key.kind = GridSortKey::kText;
  key.text = t;
  key.hasValue = !t.empty();
  return key;
}

}  // namespace

bool FloatingResult(double latest, double declare_price, double* percent) {
  if (NoPrice(latest) || NoPrice(declare_price))
    return false;
  *percent = (latest - declare_price) / declare_price * 100;
  return true;
}

// ---- GridModelCirHolderStockBase ----

GridModelCirHolderStockBase::GridModelCirHolderStockBase(const char* name)
    : name_(name), price_(StorePrice) {}

GridModelCirHolderStockBase::~GridModelCirHolderStockBase() {
  StopGetData();
  disconnect_all();
}

void GridModelCirHolderStockBase::AddRow(int market, const std::string& code) {
  data_center::KeySearchStockInfo info;
  std::string name;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(market), code,
                                                                 &info))
    name = info.name;
  rows.push_back(QuoteRow{static_cast<int16_t>(market), code, name, static_cast<int>(rows.size())});
}

double GridModelCirHolderStockBase::LatestPrice(int market, const std::string& code) const {
  return price_ ? price_(market, code) : kNoValue;
}

void GridModelCirHolderStockBase::StartGetData() {
  if (getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelCirHolderStockBase::OnListAnswer);
  fw::log::LogInfo("%s::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x", name_,
                   fw::log::LogAddress(this));
  list_types_.clear();
  for (int32_t type : kListTypes)
    list_types_[type] = true;
  for (const auto& [type, on] : list_types_)
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  getting_ = true;
}

void GridModelCirHolderStockBase::StopGetData() {
  if (!getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo("%s::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
                   name_, fw::log::LogAddress(this));
  for (const auto& [type, on] : list_types_) {
    if (!on)
      continue;
    int32_t id = req_id_;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  list_types_.clear();
  getting_ = false;
}

void GridModelCirHolderStockBase::OnListAnswer(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req& req,
    const data_center::structs::ResultMsg& msg) {
  RegType2StockSimpleHandleData(ans, req, msg);
}

// ---- GridModelCirHolderPositionStock ----

GridModelCirHolderPositionStock::GridModelCirHolderPositionStock()
    : GridModelCirHolderStockBase("GridModelCirHolderPositionStock") {
  fw::log::LogInfo(
      "GridModelCirHolderPositionStock::GridModelCirHolderPositionStock|***"
      "GridModelCirHolderPositionStock():%x",
      fw::log::LogAddress(this));
}

GridModelCirHolderPositionStock::~GridModelCirHolderPositionStock() {
  StopGetData();
  fw::log::LogInfo(
      "GridModelCirHolderPositionStock::~GridModelCirHolderPositionStock|***"
      "~GridModelCirHolderPositionStock():%x",
      fw::log::LogAddress(this));
}

void GridModelCirHolderPositionStock::InitColumns(
    const std::vector<data_wapi_signal::CirHolderLastPositionItem>& items) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  records_.clear();
  for (int id : ColumnIds())
    columns.push_back(GridColumnTable[id]);
  for (const data_wapi_signal::CirHolderLastPositionItem& item : items) {
    AddRow(item.market, item.stockCode);
    records_[SecurityIdOf(item.market, item.stockCode)] = item;
  }
}

data_wapi_signal::CirHolderLastPositionItem GridModelCirHolderPositionStock::FindRecord(
    int market,
    const std::string& code) const {
  auto it = records_.find(SecurityIdOf(market, code));
  return it != records_.end() ? it->second : data_wapi_signal::CirHolderLastPositionItem();
}

GridCellData GridModelCirHolderPositionStock::FormatCell(
    const QuoteRow& row,
    const data_center::StockHqRecord& quote,
    const data_center::CWRecord& finance,
    const data_center::KeySearchStockInfo& info,
    int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const data_wapi_signal::CirHolderLastPositionItem r = FindRecord(row.market, row.code);
  switch (columnId) {
    case 147:
      Set(&cell, miscutil::FormatAmountText(static_cast<double>(r.holdNum) * r.declareClosePrice),
          kRed);
      break;
    case 134:
      Set(&cell, sysapi::FormatW(L"%d", r.holderForeignNum), kPale);
      break;
    case 149:
    case 150: {
      const std::string& date = columnId == 149 ? r.declareDate : r.endDate;
      Set(&cell, date.empty() ? L"---" : sysapi::GbkToWide(date), kPlain);
      break;
    }
    case 151: {
      const std::wstring d = sysapi::GbkToWide(r.holdDirection);
      if (d == L"增持")
        Set(&cell, d, kRed);
      else if (d == L"减持")
        Set(&cell, d, kGreen);
      else if (d == L"新进")
        Set(&cell, d, kMagenta);
      else if (d == L"不变")
        Set(&cell, d, kPlain);
      else
        Set(&cell, L"---", kPlain);
      break;
    }
    case 163: {
      double percent = 0;
      if (!FloatingResult(quote.lastPrice, r.declareClosePrice, &percent))
        Set(&cell, L"---", kZero);
      else
        Set(&cell, sysapi::FormatW(L"%0.2f%%", percent), SignColor(percent));
      break;
    }
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelCirHolderPositionStock::GetSortValue(int row, int columnId) {
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return GridModelHQBase::GetSortValue(row, columnId);
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  const data_wapi_signal::CirHolderLastPositionItem r = FindRecord(q.market, q.code);
  switch (columnId) {
    case 134: {
      GridSortKey key;
      key.kind = GridSortKey::kInt;
      key.intValue = r.holderForeignNum;
      key.hasValue = r.holderForeignNum != kNoValueInt;
      return key;
    }
    case 147:
      return RealKey(static_cast<double>(r.holdNum) * r.declareClosePrice,
                     r.declareClosePrice != kNoValue);
    case 149:
      return TextKey(r.declareDate);
    case 150:
      return TextKey(r.endDate);
    case 151:
      return TextKey(r.holdDirection);
    case 163: {
      // No usable price: no sort value (the row goes after the others).
      double percent = 0;
      const bool ok = FloatingResult(LatestPrice(q.market, q.code), r.declareClosePrice, &percent);
      return RealKey(percent, ok);
    }
    default:
      return GridModelHQBase::GetSortValue(row, columnId);
  }
}

// ---- GridModelCirHolderTradeRecord ----

GridModelCirHolderTradeRecord::GridModelCirHolderTradeRecord()
    : GridModelCirHolderStockBase("GridModelCirHolderTradeRecord") {
  fw::log::LogInfo(
      "GridModelCirHolderTradeRecord::GridModelCirHolderTradeRecord|***"
      "GridModelCirHolderTradeRecord():%x",
      fw::log::LogAddress(this));
}

GridModelCirHolderTradeRecord::~GridModelCirHolderTradeRecord() {
  StopGetData();
  fw::log::LogInfo(
      "GridModelCirHolderTradeRecord::~GridModelCirHolderTradeRecord|***"
      "~GridModelCirHolderTradeRecord():%x",
      fw::log::LogAddress(this));
}

void GridModelCirHolderTradeRecord::InitColumns(
    const std::vector<data_wapi_signal::CirHolderTradeItem>& items) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  records_.clear();
  for (int id : ColumnIds()) {
    GridColumnDef def = GridColumnTable[id];
    if (id == 149)
      def.title = L"最早入场时间";
    columns.push_back(def);
  }
  for (const data_wapi_signal::CirHolderTradeItem& item : items) {
    AddRow(item.market, item.stockCode);
    records_[SecurityIdOf(item.market, item.stockCode)] = item;
  }
}

data_wapi_signal::CirHolderTradeItem GridModelCirHolderTradeRecord::FindRecord(
    int market,
    const std::string& code) const {
  auto it = records_.find(SecurityIdOf(market, code));
  return it != records_.end() ? it->second : data_wapi_signal::CirHolderTradeItem();
}

GridCellData GridModelCirHolderTradeRecord::FormatCell(const QuoteRow& row,
                                                       const data_center::StockHqRecord& quote,
                                                       const data_center::CWRecord& finance,
                                                       const data_center::KeySearchStockInfo& info,
                                                       int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const data_wapi_signal::CirHolderTradeItem r = FindRecord(row.market, row.code);
  switch (columnId) {
    case 147:
      Set(&cell, miscutil::FormatAmountText(static_cast<double>(r.holdNum) * r.declareClosePrice),
          kRed);
      break;
    case 140:
      Set(&cell, sysapi::FormatW(L"%.2f%%", r.highestProfitRatio), SignColor(r.highestProfitRatio));
      break;
    case 149:
      Set(&cell, sysapi::GbkToWide(r.declareDate), kPlain);
      break;
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelCirHolderTradeRecord::GetSortValue(int row, int columnId) {
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return GridModelHQBase::GetSortValue(row, columnId);
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  const data_wapi_signal::CirHolderTradeItem r = FindRecord(q.market, q.code);
  switch (columnId) {
    case 147:
      return RealKey(static_cast<double>(r.holdNum) * r.declareClosePrice,
                     r.declareClosePrice != kNoValue);
    case 140:
      return RealKey(r.highestProfitRatio, r.highestProfitRatio != kNoValue);
    case 149:
      return TextKey(r.declareDate);
    default:
      return GridModelHQBase::GetSortValue(row, columnId);
  }
}

}  // namespace holders
