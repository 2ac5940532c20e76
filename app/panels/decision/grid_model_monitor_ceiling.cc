#include "app/panels/decision/grid_model_monitor_ceiling.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/grid/hq_quote_fields.h"
#include "app/grid/stock_texts.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

using decision::MonitorCeilingRow;

namespace {

// The columns of each kind, in grid order.
const std::vector<int>& Columns(int kind) {
  static const std::vector<int> kKinds[decision::kMonitorListKinds] = {
      {0, 1, 2, 3, 70, 212, 213, 5, 6, 68, 65, 97, 98, 4, 16},
      {0, 1, 2, 3, 70, 212, 213, 5, 6, 65, 97, 98, 4, 16},
      {0, 1, 2, 3, 5, 6, 68, 214, 97, 98, 4, 16},
  };
  static const std::vector<int> kNone;
  return kind >= 0 && kind < decision::kMonitorListKinds ? kKinds[kind] : kNone;
}

// The market lists the grid keeps subscribed: Shanghai and Shenzhen A.
constexpr int32_t kSubscribedKinds[] = {0, 2};

std::wstring TimeText(int t) {
  return sysapi::FormatW(L"%02d:%02d:%02d", t / 10000000, (t % 10000000) / 100000,
                         (t % 100000) / 1000);
}

GridCellData Cell(std::wstring text, COLORREF color, const GridCellData& base) {
  GridCellData cell = base;
  cell.text = std::move(text);
  cell.textColor = color;
  return cell;
}

}  // namespace

GridModelMonitorCeiling::GridModelMonitorCeiling() {
  fw::log::LogInfo(
      "GridModelMonitorCeiling::GridModelMonitorCeiling|***GridModelMonitorCeiling():%x",
      static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

GridModelMonitorCeiling::~GridModelMonitorCeiling() {
  if (started_)
    StopGetData();
  disconnect_all();
  fw::log::LogInfo(
      "GridModelMonitorCeiling::~GridModelMonitorCeiling|***~GridModelMonitorCeiling():%x",
      static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

std::vector<int> GridModelMonitorCeiling::ColumnIdsOf(int kind) {
  return Columns(kind);
}

void GridModelMonitorCeiling::RebuildRows() {
  rows.clear();
  rows.reserve(records_.size());
  for (size_t i = 0; i < records_.size(); ++i)
    rows.push_back(
        QuoteRow{records_[i].market, records_[i].code, records_[i].name, static_cast<int>(i)});
  row_cache.clear();
}

void GridModelMonitorCeiling::SetMonitorData(int kind,
                                             bool live,
                                             const std::vector<MonitorCeilingRow>& records) {
  kind_ = kind;
  live_ = live;
  columns.clear();
  for (int id : Columns(kind))
    columns.push_back(GridColumnTable[id]);
  records_ = records;
  industry_ranks_.clear();
  RebuildRows();
}

void GridModelMonitorCeiling::UpdateMonitorData(int kind,
                                                bool live,
                                                const std::vector<MonitorCeilingRow>& records) {
  std::vector<MonitorCeilingRow> fresh = records;
  std::vector<char> taken(fresh.size(), 0);
  std::vector<MonitorCeilingRow> result;
  result.reserve(fresh.size());
  for (const QuoteRow& row : rows) {
    for (size_t i = 0; i < fresh.size(); ++i) {
      if (!taken[i] && fresh[i].market == row.market && fresh[i].code == row.code) {
        taken[i] = 1;
        result.push_back(std::move(fresh[i]));
        break;
      }
    }
  }
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (!taken[i])
      result.push_back(std::move(fresh[i]));
  }
  kind_ = kind;
  live_ = live;
  records_ = std::move(result);
  industry_ranks_.clear();
  RebuildRows();
  if (sorted_) {
    int current = sort_current_;
    std::vector<int> multi = sort_multi_;
    GridModelHQBase::SortRows(sort_index_, sort_order_, &current, &multi);
  }
}

std::vector<MonitorCeilingRow> GridModelMonitorCeiling::ShownRecords() const {
  std::vector<MonitorCeilingRow> out;
  out.reserve(rows.size());
  for (const QuoteRow& row : rows) {
    if (const MonitorCeilingRow* r = RecordOf(row))
      out.push_back(*r);
  }
  return out;
}

int GridModelMonitorCeiling::FindRow(const std::string& code, int16_t market) const {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].code == code && rows[i].market == market)
      return static_cast<int>(i);
  }
  return static_cast<int>(rows.size()) - 1;
}

const MonitorCeilingRow* GridModelMonitorCeiling::RecordOf(const QuoteRow& row) const {
  if (row.user >= 0 && static_cast<size_t>(row.user) < records_.size()) {
    const MonitorCeilingRow& r = records_[static_cast<size_t>(row.user)];
    if (r.market == row.market && r.code == row.code)
      return &r;
  }
  for (const MonitorCeilingRow& r : records_) {
    if (r.market == row.market && r.code == row.code)
      return &r;
  }
  return nullptr;
}

void GridModelMonitorCeiling::StartGetData() {
  if (started_)
    return;
  // Live or not, the answers refresh the grid: a model started on a past
  // day may be given the live list later.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelMonitorCeiling::OnListAnswer);
  ConnectQuoteChanges();
  for (int32_t kind : kSubscribedKinds) {
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
    registered_[kind] = true;
  }
  started_ = true;
}

void GridModelMonitorCeiling::StopGetData() {
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  for (const auto& [kind, on] : registered_) {
    if (!on)
      continue;
    int32_t id = req_id_;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  registered_.clear();
  started_ = false;
}

void GridModelMonitorCeiling::OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                                           const data_center::structs::RegType2StockSimple_req& req,
                                           const data_center::structs::ResultMsg& msg) {
  RegType2StockSimpleHandleData(ans, req, msg);
}

int GridModelMonitorCeiling::SortRows(int column,
                                      bool order,
                                      int* currentRow,
                                      std::vector<int>* multiSelection) {
  sorted_ = true;
  sort_index_ = column;
  sort_order_ = order;
  sort_current_ = currentRow ? *currentRow : -1;
  sort_multi_ = multiSelection ? *multiSelection : std::vector<int>();
  return GridModelHQBase::SortRows(column, order, currentRow, multiSelection);
}

GridCellData GridModelMonitorCeiling::FormatCell(const QuoteRow& row,
                                                 const data_center::StockHqRecord& quote,
                                                 const data_center::CWRecord& finance,
                                                 const data_center::KeySearchStockInfo& info,
                                                 int columnId) {
  const MonitorCeilingRow* r = RecordOf(row);
  if (!r)
    return GridCellData();
  // Until the code table holds the security (the first seconds after the
  // start) its decimals are unknown and a price would lose its cents; the
  // lists hold A shares, priced to the cent.
  const data_center::KeySearchStockInfo* shown = &info;
  data_center::KeySearchStockInfo cents;
  if (info.decimals <= 0) {
    cents = info;
    cents.decimals = 2;
    shown = &cents;
  }
  GridCellData base;
  if (live_) {
    base = GridModelHQBase::FormatCell(row, quote, finance, *shown, columnId);
  } else {
    // The day as the file has it: its price and volumes, no flash tint.
    data_center::StockHqRecord q = quote;
    q.lastPrice = r->price;
    q.changePercent = r->changeRate;
    q.change = r->change;
    q.volume = r->volume;
    q.amount = r->amount;
    q.extPrices2[2] = r->turnoverRate;
    q.tickChange = decision::kNoValueDouble;
    base = GridModelHQBase::FormatCell(row, q, finance, *shown, columnId);
  }
  switch (columnId) {
    case 70:
      if (r->boardCount == decision::kNoValueInt)
        return Cell(L"---", kBoardColor, base);
      return Cell(
          r->boardCount == 1 ? std::wstring(L"首板") : sysapi::FormatW(L"%d连板", r->boardCount),
          kBoardColor, base);
    case 212:
      if (r->sealVolume == decision::kNoValueInt64)
        return Cell(L"---", kSealVolumeColor, base);
      return Cell(miscutil::FormatInt64AmountCompact(r->sealVolume / 100) + L"手", kSealVolumeColor,
                  base);
    case 213:
      if (r->sealAmount == decision::kNoValueDouble)
        return Cell(L"---", kSealAmountColor, base);
      return Cell(miscutil::FormatAmountText(r->sealAmount), kSealAmountColor, base);
    case 68:
    case 65:
    case 214: {
      const int t = columnId == 68   ? r->firstLimitTime
                    : columnId == 65 ? r->lastLimitTime
                                     : r->lastOpenTime;
      if (t == decision::kNoValueInt)
        return Cell(L"---", kTimeColor, base);
      return Cell(TimeText(t), kTimeColor, base);
    }
    case 97:
      return Cell(IndustryText(row.market, row.code), kBlockColor, base);
    case 98:
      return Cell(GetStockConceptBlocksText(row.market, row.code), kBlockColor, base);
    default:
      return base;
  }
}

std::wstring GridModelMonitorCeiling::IndustryText(int16_t market, const std::string& code) {
  return GetStockIndustryText(market, code);
}

int GridModelMonitorCeiling::IndustryRank(size_t index) {
  if (industry_ranks_.size() != records_.size()) {
    // The texts of every record, then each one's place among the distinct
    // ones: std::string orders bytes without sign, as the text keys do.
    std::vector<const std::string*> texts(records_.size());
    std::vector<std::string> distinct;
    for (size_t i = 0; i < records_.size(); ++i) {
      const MonitorCeilingRow& rec = records_[i];
      const std::string id = std::to_string(rec.market) + rec.code;
      auto it = industry_texts_.find(id);
      if (it == industry_texts_.end())
        it = industry_texts_.emplace(id, sysapi::WideToGbk(IndustryText(rec.market, rec.code)))
                 .first;
      texts[i] = &it->second;
      distinct.push_back(it->second);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    industry_ranks_.resize(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) {
      industry_ranks_[i] =
          texts[i]->empty()
              ? decision::kNoValueInt
              : static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), *texts[i]) -
                                 distinct.begin());
    }
  }
  return index < industry_ranks_.size() ? industry_ranks_[index] : decision::kNoValueInt;
}

GridSortKey GridModelMonitorCeiling::GetSortValue(int row, int columnId) {
  GridSortKey key;
  key.hasValue = false;
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return key;
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  const MonitorCeilingRow* r = RecordOf(q);
  if (!r)
    return key;
  // On the live day the quote columns show the live quote: they sort by it.
  const bool quote_column = columnId == 2 || columnId == 3 || columnId == 4 || columnId == 5 ||
                            columnId == 6 || columnId == 16;
  if (live_ && quote_column)
    return GridModelHQBase::GetSortValue(row, columnId);
  auto dbl = [&key](double v) {
    key.kind = GridSortKey::kDouble;
    key.doubleValue = v;
    key.hasValue = v != decision::kNoValueDouble;
  };
  auto i64 = [&key](int64_t v) {
    key.kind = GridSortKey::kInt64;
    key.int64Value = v;
    key.hasValue = v != decision::kNoValueInt64;
  };
  auto i32 = [&key](int v) {
    key.kind = GridSortKey::kInt;
    key.intValue = v;
    key.hasValue = v != decision::kNoValueInt;
  };
  auto text = [&key](std::string t) {
    key.kind = GridSortKey::kText;
    key.hasValue = !t.empty();
    key.text = std::move(t);
  };
  switch (columnId) {
    case 0:
      text(r->code);
      key.hasValue = true;
      break;
    case 1:
      text(r->name);
      key.hasValue = true;
      break;
    case 2:
      dbl(r->changeRate);
      break;
    case 3:
      dbl(r->price);
      break;
    case 4:
      dbl(r->change);
      break;
    case 6:
      dbl(r->amount);
      break;
    case 16:
      dbl(r->turnoverRate);
      break;
    case 213:
      dbl(r->sealAmount);
      break;
    case 5:
      i64(r->volume);
      break;
    case 212:
      i64(r->sealVolume);
      break;
    case 65:
      i32(r->lastLimitTime);
      break;
    case 68:
      i32(r->firstLimitTime);
      break;
    case 70:
      i32(r->boardCount);
      break;
    case 214:
      i32(r->lastOpenTime);
      break;
    case 97:
      i32(IndustryRank(static_cast<size_t>(r - records_.data())));
      break;
    case 98:
      text(sysapi::WideToGbk(GetStockConceptBlocksText(q.market, q.code)));
      break;
    default:
      break;
  }
  return key;
}
