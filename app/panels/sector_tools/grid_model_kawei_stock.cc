#include "app/panels/sector_tools/grid_model_kawei_stock.h"

#include <cstdint>

#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

GridModelKaWeiStock::~GridModelKaWeiStock() {
  StopGetData();
}

void GridModelKaWeiStock::SendLists(int32_t action) {
  for (const auto& [kind, registered] : lists_) {
    if (!registered)
      continue;
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = kind;
    req.reserved[0] = 15;
    req.ePushFlag = action;
    quote_access::QuoteAccess().RegType2StockSimple(req, nullptr);
  }
}

void GridModelKaWeiStock::StartGetData() {
  if (started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  fw::log::LogInfo(
      "GridModelKaWeiStock::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
      fw::log::LogAddress(this));
  lists_ = {{0, true}, {2, true}};
  SendLists(structs::E_HQ_PUSH_REG);
  started_ = true;
}

void GridModelKaWeiStock::StopGetData() {
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo(
      "GridModelKaWeiStock::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
      fw::log::LogAddress(this));
  SendLists(structs::E_HQ_PUSH_CANCEL);
  lists_.clear();
  started_ = false;
}

void GridModelKaWeiStock::SetStocks(const std::vector<KaWeiStockItem>& items) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  items_.clear();
  for (int id : kColumnIds) {
    if (id >= 0 && id < kGridColumnCount)
      columns.push_back(GridColumnTable[id]);
  }
  for (const KaWeiStockItem& item : items) {
    data_center::KeySearchStockInfo info;
    const std::string name =
        quote_access::QuoteAccess().GetMarketCodeInfo(item.market, item.code, &info)
            ? info.name
            : std::string();
    rows.push_back(QuoteRow{item.market, item.code, name, 0});
    items_[data_center::SecurityIdFromMarketCode(item.code, item.market)] = item;
  }
}

KaWeiStockItem GridModelKaWeiStock::GetStockItem(int16_t market, const std::string& code) const {
  auto it = items_.find(data_center::SecurityIdFromMarketCode(code, market));
  return it == items_.end() ? KaWeiStockItem{} : it->second;
}

void GridModelKaWeiStock::ReadRecords(const QuoteRow& row,
                                      data_center::StockHqRecord* quote,
                                      data_center::CWRecord*,
                                      data_center::KeySearchStockInfo* info) {
  if (quote)
    quote_access::QuoteAccess().GetCurrStockData(row.market, row.code, quote);
  if (info)
    quote_access::QuoteAccess().GetMarketCodeInfo(row.market, row.code, info);
}

GridCellData GridModelKaWeiStock::FormatCell(const QuoteRow& row,
                                             const data_center::StockHqRecord& quote,
                                             const data_center::CWRecord& finance,
                                             const data_center::KeySearchStockInfo& info,
                                             int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != kAttributeColumn)
    return cell;
  std::string text;
  auto it = items_.find(data_center::SecurityIdFromMarketCode(row.code, row.market));
  if (it != items_.end()) {
    for (const std::string& a : it->second.attributes)
      text += "[" + a + "] ";
  }
  cell.text = sysapi::GbkToWide(text);
  cell.textColor = RGB(0x99, 0x99, 0x99);
  return cell;
}

GridSortKey GridModelKaWeiStock::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  if (columnId != kAttributeColumn || row < 0 || static_cast<size_t>(row) >= rows.size())
    return key;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  auto it = items_.find(data_center::SecurityIdFromMarketCode(r.code, r.market));
  key.kind = GridSortKey::kInt;
  key.intValue = it == items_.end() ? 0 : static_cast<int>(it->second.attributes.size());
  key.hasValue = true;
  return key;
}
