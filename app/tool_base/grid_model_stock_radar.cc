/*
 * Shows a list of stocks with their risk findings: a count icon in column 126, a strip of risk
 * icons or a plain text in column 127, and ordinary quote columns between them. InitColumns keeps
 * a copy of the items next to the rows, and formatting and sorting find the item again by market
 * and code. The other columns are left to the base class. The quote feed is started and stopped
 * separately from filling the list.
 */
#include "app/tool_base/grid_model_stock_radar.h"

#include <utility>

#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/list_request.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace structs = data_center::structs;

// (column id, quote field id) in order.
const std::pair<int, const wchar_t*> kColumns[] = {
    {126, nullptr}, {0, nullptr}, {1, nullptr}, {2, L"HS02-ZDF"}, {3, L"HS02-ZXJ"}, {127, nullptr},
};
constexpr int kKindShA = 0;
constexpr int kKindSzA = 2;
// All three channels are equal, a light grey, so the byte order of COLORREF makes no difference.
constexpr COLORREF kNoRiskColor = 0xE5E5E5;

}  // namespace

GridModelStockRadar::GridModelStockRadar() {
  fw::log::LogInfo("GridModelStockRadar::GridModelStockRadar|***GridModelStockRadar():%x",
                   fw::log::LogAddress(this));
}

GridModelStockRadar::~GridModelStockRadar() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelStockRadar::~GridModelStockRadar|***~GridModelStockRadar():%x",
                   fw::log::LogAddress(this));
}

bool GridModelStockRadar::IsRiskKey(const std::string& key) {
  // The key becomes part of an icon path inside a markup tag, so only 1 to 32 ASCII letters,
  // digits or underscores pass. A brace, slash, dot, space or GBK lead byte would change the tag
  // or the path.
  if (key.empty() || key.size() > 32)
    return false;
  for (char ch : key) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                    (ch >= '0' && ch <= '9') || ch == '_';
    if (!ok)
      return false;
  }
  return true;
}

// Builds one icon tag per accepted key of the comma-separated list. The count only decides whether
// there is any markup at all; the number of icons follows from the list. |skipped| is added to,
// not reset, so one counter can run over many items, and null turns counting off.
std::wstring GridModelStockRadar::RiskMarkup(const data_wapi_signal::StockRadarItem& item,
                                             int* skipped) {
  if (item.riskItemCount <= 0)
    return L"";
  std::wstring out;
  size_t start = 0;
  const std::string& list = item.riskItemList;
  while (true) {
    const size_t comma = list.find(',', start);
    // Empty pieces count as keys and are rejected: "a1,,b-2" gives one icon and adds 2 to
    // |skipped|. A trailing comma leaves start at the end of the string, where substr still
    // returns an empty string.
    const std::string key =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (IsRiskKey(key)) {
      out += L"{i res/tool/radar/risk_" + sysapi::GbkToWide(key) + L".png }{x 5}";
    } else if (skipped) {
      ++*skipped;
    }
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return out;
}

void GridModelStockRadar::InitColumns(const std::vector<data_wapi_signal::StockRadarItem>& items) {
  columns.clear();
  rows.clear();
  for (const auto& [id, key] : kColumns) {
    GridColumnDef def = GridColumnTable[id];
    if (key)
      def.key = key;
    columns.push_back(std::move(def));
  }
  items_ = items;
  int skipped = 0;
  for (const data_wapi_signal::StockRadarItem& item : items_) {
    QuoteRow row;
    row.market = static_cast<int16_t>(item.market);
    row.code = item.stockCode;
    data_center::KeySearchStockInfo info;
    // A stock the store does not know still gets its row, only without a name from here.
    if (quote_access::QuoteAccess().GetMarketCodeInfo(row.market, row.code, &info))
      row.name = info.name;
    rows.push_back(std::move(row));
    // Called for the count alone; the markup is dropped. The rejected keys are thus logged once
    // per list, while FormatCell passes no counter.
    RiskMarkup(item, &skipped);
  }
  if (skipped)
    fw::log::LogError("GridModelStockRadar::InitColumns|%d risk keys that name no icon left out",
                      skipped);
  ClearCache();
}

data_wapi_signal::StockRadarItem GridModelStockRadar::FindItem(int16_t market,
                                                               const std::string& code) const {
  // The first match wins, so a stock listed twice has two rows that both show the first entry's
  // risks. With no match the caller gets an empty item, not an error.
  for (const data_wapi_signal::StockRadarItem& item : items_) {
    if (item.market == market && item.stockCode == code)
      return item;
  }
  return {};
}

GridCellData GridModelStockRadar::FormatCell(const QuoteRow& row,
                                             const data_center::StockHqRecord& quote,
                                             const data_center::CWRecord& finance,
                                             const data_center::KeySearchStockInfo& info,
                                             int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != 126 && columnId != 127)
    return cell;
  const data_wapi_signal::StockRadarItem item = FindItem(row.market, row.code);
  if (columnId == 126) {
    // The count is part of the file name: 3 findings show risk_count_3.png.
    cell.text = L"{i res/tool/radar/risk_count_" + std::to_wstring(item.riskItemCount) + L".png}";
    cell.isMarkup = true;
    return cell;
  }
  // A positive count whose keys are all rejected gives an empty cell, not the text for no risks.
  if (item.riskItemCount > 0) {
    cell.text = RiskMarkup(item);
    cell.isMarkup = true;
  } else {
    cell.text = L"无风险项";
    cell.textColor = kNoRiskColor;
    cell.isMarkup = false;
  }
  return cell;
}

GridSortKey GridModelStockRadar::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  // The range check guards the index into rows below; for a row outside it the base class's key is
  // returned.
  if ((columnId != 126 && columnId != 127) || row < 0 || row >= static_cast<int>(rows.size()))
    return key;
  const data_wapi_signal::StockRadarItem item = FindItem(rows[row].market, rows[row].code);
  key.hasValue = true;
  if (columnId == 126) {
    key.kind = GridSortKey::kInt;
    // Sorted as a number, so 10 findings rank above 9, which a text comparison would reverse.
    key.intValue = item.riskItemCount;
  } else {
    key.kind = GridSortKey::kText;
    // Uses the raw key list, so rejected keys still affect the order.
    key.text = item.riskItemList;
  }
  return key;
}

void GridModelStockRadar::StartGetData() {
  if (getting_data_)
    return;
  // The signal is connected before the lists are requested, so an answer that comes at once is not
  // missed.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelStockRadar::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
      fw::log::LogAddress(this));
  // Both lists are requested whatever stocks the items hold, so a new item list needs no new
  // subscription.
  for (int kind : {kKindShA, kKindSzA}) {
    int32_t id = 0;
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_REG), &id);
    request_ids_[kind] = id;
  }
  getting_data_ = true;
}

void GridModelStockRadar::StopGetData() {
  if (!getting_data_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelStockRadar::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
      fw::log::LogAddress(this));
  // Each cancel repeats the kind and id stored at the start. Clearing the map afterwards leaves
  // nothing to cancel twice.
  for (auto [kind, id] : request_ids_) {
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_CANCEL), &id);
  }
  request_ids_.clear();
  getting_data_ = false;
}
