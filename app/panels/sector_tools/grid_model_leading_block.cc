#include "app/panels/sector_tools/grid_model_leading_block.h"

#include <algorithm>
#include <cstdint>

#include "app/grid/hq_quote_fields.h"
#include "app/panels/sector_tools/heat_color_schemes.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr int16_t kBlockMarket = 8;
constexpr COLORREF kText = RGB(0xe5, 0xe5, 0xe5);
constexpr int kSuspended = 9;

bool Suspended(const data_center::StockHqRecord& r) {
  const int status = hq_fields::TradingStatus(r);
  return status == kSuspended && status != 87654321;
}

COLORREF RatioColour(double change) {
  if (change > 0)
    return GridModelHQBase::kUp;
  if (change < 0)
    return GridModelHQBase::kDown;
  return GridModelHQBase::kGrey;
}

// The "%.2f%%" change ratio cell ("+" above 0, no negative zero), or "---".
void RatioCell(const data_center::StockHqRecord& r, bool suspended, GridCellData* cell) {
  if (suspended || sector_tools::PriceMissing(r.lastPrice) ||
      r.changePercent == data_center::kNoValueDouble) {
    cell->text = L"---";
    cell->textColor = GridModelHQBase::kGrey;
    return;
  }
  cell->text = sector_tools::RatioText(r.changePercent, r.change, true);
  cell->textColor = RatioColour(r.change);
}

}  // namespace

GridModelLeadingBlock::GridModelLeadingBlock() {
  fw::log::LogInfo("GridModelLeadingBlock::GridModelLeadingBlock|***GridModelLeadingBlock():%x",
                   fw::log::LogAddress(this));
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  fw::log::LogInfo(
      "GridModelLeadingBlock::GridModelLeadingBlock|***GridModelHSHQ GetType2StockSimpleSignal "
      "connect:%x",
      fw::log::LogAddress(this));
}

GridModelLeadingBlock::~GridModelLeadingBlock() {
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo(
      "GridModelLeadingBlock::~GridModelLeadingBlock|***GridModelHSHQ GetType2StockSimpleSignal "
      "disconnect:%x",
      fw::log::LogAddress(this));
  fw::log::LogInfo("GridModelLeadingBlock::~GridModelLeadingBlock|***~GridModelLeadingBlock():%x",
                   fw::log::LogAddress(this));
}

void GridModelLeadingBlock::SetLeadingBlocks(
    const std::vector<data_wapi_signal::LeadingBlockItem>& items) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  block_infos_.clear();
  leading_stocks_.clear();
  for (int id : kColumnIds) {
    if (id >= 0 && id < kGridColumnCount)
      columns.push_back(GridColumnTable[id]);
  }
  for (const data_wapi_signal::LeadingBlockItem& item : items) {
    data_center::KeySearchStockInfo info;
    const std::string name =
        quote_access::QuoteAccess().GetMarketCodeInfo(kBlockMarket, item.blockCode, &info)
            ? info.name
            : std::string();
    rows.push_back(QuoteRow{kBlockMarket, item.blockCode, name, 0});
    block_infos_[data_center::SecurityIdFromMarketCode(item.blockCode, kBlockMarket)] = item;

    std::vector<data_center::StockDateItem> members;
    quote_access::QuoteAccess().GetBlockStockInfos(item.blockCode, &members);
    std::vector<LeadingStockInfo> candidates;
    for (const data_center::StockDateItem& m : members) {
      data_center::StockHqRecord hq;
      // A member the store holds no quote for cannot lead: its market value
      // is unknown.
      if (!quote_access::QuoteAccess().GetCurrStockData(m.market, m.code, &hq))
        continue;
      const double value = hq_fields::CirculatingMarketValue(hq);
      if (value == data_center::kNoValueDouble || value != value)
        continue;
      candidates.push_back(LeadingStockInfo{m.market, m.code, m.name, value});
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
      return a.circulating_value > b.circulating_value;
    });
    if (!candidates.empty())
      leading_stocks_[item.blockCode] = candidates.front();
  }
  RefreshData();
}

LeadingBlockRowInfo GridModelLeadingBlock::GetBlockInfo(const std::string& block_code) const {
  auto it = block_infos_.find(data_center::SecurityIdFromMarketCode(block_code, kBlockMarket));
  return it == block_infos_.end() ? LeadingBlockRowInfo{} : it->second;
}

bool GridModelLeadingBlock::GetLeadingStock(const std::string& block_code,
                                            LeadingStockInfo* out) const {
  auto it = leading_stocks_.find(block_code);
  if (it == leading_stocks_.end())
    return false;
  *out = it->second;
  return true;
}

void GridModelLeadingBlock::ReadRecords(const QuoteRow& row,
                                        data_center::StockHqRecord* quote,
                                        data_center::CWRecord*,
                                        data_center::KeySearchStockInfo* info) {
  if (quote)
    quote_access::QuoteAccess().GetCurrStockData(row.market, row.code, quote);
  if (info)
    quote_access::QuoteAccess().GetMarketCodeInfo(row.market, row.code, info);
}

bool GridModelLeadingBlock::VisitQuote(
    const QuoteRow& row,
    const std::function<void(const data_center::StockHqRecord&)>& read) {
  data_center::StockHqRecord hq;
  if (!quote_access::QuoteAccess().GetCurrStockData(row.market, row.code, &hq))
    return false;
  read(hq);
  return true;
}

GridCellData GridModelLeadingBlock::FormatCell(const QuoteRow& row,
                                               const data_center::StockHqRecord& quote,
                                               const data_center::CWRecord& finance,
                                               const data_center::KeySearchStockInfo& info,
                                               int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const bool suspended = Suspended(quote);
  LeadingStockInfo lead;
  const bool has_lead = GetLeadingStock(row.code, &lead);
  auto none = [&cell] {
    cell.text = L"---";
    cell.textColor = kGrey;
  };
  switch (columnId) {
    case 128:
      cell.text = sysapi::GbkToWide(row.name);
      cell.textColor = kText;
      break;
    case 129:
      cell.text = sysapi::FormatW(L"%d", GetBlockInfo(row.code).blockHotValue);
      cell.textColor = kText;
      break;
    case 130:
      RatioCell(quote, suspended, &cell);
      break;
    case 131:
      if (!has_lead)
        return none(), cell;
      cell.text = sysapi::GbkToWide(lead.name);
      cell.textColor = kYellow;
      break;
    case 132:
      if (!has_lead)
        return none(), cell;
      cell.text = sysapi::GbkToWide(lead.code);
      cell.textColor = kText;
      break;
    case 3: {
      data_center::StockHqRecord hq;
      if (!has_lead ||
          !quote_access::QuoteAccess().GetCurrStockData(static_cast<int16_t>(lead.market),
                                                        lead.code, &hq) ||
          sector_tools::PriceMissing(hq.lastPrice))
        return none(), cell;
      std::wstring text;
      if (suspended) {
        if (hq.preClosePrice == data_center::kNoValueDouble)
          return none(), cell;
        miscutil::FormatNumber(&text, 2, hq.preClosePrice);
        cell.text = text;
        cell.textColor = kGrey;
        break;
      }
      miscutil::FormatNumber(&text, 2, hq.lastPrice);
      cell.text = text;
      cell.textColor = hq.change > 0 ? kUp : hq.change < 0 ? kDown : kLight;
      break;
    }
    case 2: {
      data_center::StockHqRecord hq;
      if (!has_lead || !quote_access::QuoteAccess().GetCurrStockData(
                           static_cast<int16_t>(lead.market), lead.code, &hq))
        return none(), cell;
      RatioCell(hq, suspended, &cell);
      break;
    }
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelLeadingBlock::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  LeadingStockInfo lead;
  const bool has_lead = GetLeadingStock(r.code, &lead);
  auto lead_quote = [&] {
    data_center::StockHqRecord hq;
    quote_access::QuoteAccess().GetCurrStockData(static_cast<int16_t>(lead.market), lead.code, &hq);
    return hq;
  };
  switch (columnId) {
    case 128:
      key.kind = GridSortKey::kText;
      key.text = r.name;
      break;
    case 129:
      key.kind = GridSortKey::kInt;
      key.intValue = GetBlockInfo(r.code).blockHotValue;
      break;
    case 130: {
      data_center::StockHqRecord hq;
      quote_access::QuoteAccess().GetCurrStockData(r.market, r.code, &hq);
      key.kind = GridSortKey::kDouble;
      key.doubleValue = hq.changePercent;
      key.hasValue = hq.changePercent != data_center::kNoValueDouble;
      break;
    }
    case 131:
    case 132:
      key.kind = GridSortKey::kText;
      key.hasValue = has_lead;
      key.text = has_lead ? (columnId == 131 ? lead.name : lead.code) : std::string();
      break;
    case 3:
    case 2: {
      key.kind = GridSortKey::kDouble;
      const data_center::StockHqRecord hq = has_lead ? lead_quote() : data_center::StockHqRecord();
      key.doubleValue = columnId == 3 ? hq.lastPrice : hq.changePercent;
      key.hasValue = has_lead && key.doubleValue != data_center::kNoValueDouble;
      break;
    }
    default:
      break;
  }
  return key;
}
