/*
 * Joins a list of on-list records with live quotes to fill one grid row per record. SetRows stores
 * the records and makes a quote row for each, whose user field is the record's index in items_;
 * cells, sort values and row keys find their record through that index, whatever order the rows
 * are in. Columns not handled here fall through to GridModelHQBase. Live data flows only between
 * StartGetData and StopGetData, which the started_ flag keeps in pairs.
 */
#include "app/panels/longhubang/grid_model_zxsb.h"

#include "app/grid/stock_texts.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr COLORREF kCyan = RGB(0x02, 0xe2, 0xf4);
constexpr COLORREF kIndustry = RGB(0xe0, 0xe0, 0xe0);
constexpr int32_t kListTypes[] = {0, 2};
// Stands for "no number" when passed to Real, which tests for exactly this value and then marks
// the key as having none.
constexpr double kNoReal = 7654321;

// Amounts below 0.00001, so zero and negative ones too, become grey dashes; the given colour
// applies only to a real amount.
void Amount(double v, COLORREF colour, GridCellData* cell) {
  if (v < 1e-5) {
    cell->text = L"---";
    cell->textColor = GridModelHQBase::kGrey;
  } else {
    cell->text = miscutil::FormatAmountText(v);
    cell->textColor = colour;
  }
}

GridSortKey Real(double v) {
  GridSortKey k;
  k.kind = GridSortKey::kDouble;
  k.doubleValue = v;
  k.hasValue = v != kNoReal;
  return k;
}

// With always set, an empty text still counts as a value and is sorted among the others; without
// it, an empty text has no sort value.
GridSortKey Text(const std::string& v, bool always) {
  GridSortKey k;
  k.kind = GridSortKey::kText;
  k.text = v;
  k.hasValue = always || !v.empty();
  return k;
}

}  // namespace

// Ends the subscription if it is still running, so that the signal does not keep a pointer to a
// destroyed model.
GridModelZxsb::~GridModelZxsb() {
  StopGetData();
}

void GridModelZxsb::SetRows(const std::vector<data_wapi_signal::LhbOnListStockItem>& rows) {
  columns.clear();
  for (int id : kColumnIds)
    columns.push_back(GridColumnTable[id]);
  // The columns are already set at this point, so an empty answer still gives the grid its
  // headings; the rows held before stay as they are.
  if (rows.empty())
    return;
  items_ = rows;
  // The parameter hides the member of the same name, hence the explicit this.
  this->rows.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& r = items_[i];
    this->rows.push_back(
        QuoteRow{static_cast<int16_t>(r.market), r.stockCode, r.stockName, static_cast<int>(i)});
  }
  row_cache.clear();
}

bool GridModelZxsb::BuyShare(const data_wapi_signal::LhbOnListStockItem& item, double* share) {
  // Written as a negated test so that NaN is refused as well as zero and negative amounts, which
  // keeps the division below defined. A buy amount of 30 on a trade amount of 120 gives 0.25; a
  // buy amount of 0 gives a share of 0, which is still a value.
  if (!(item.tradeMoney > 0))
    return false;
  *share = item.buyAllMoney > 0 ? item.buyAllMoney / item.tradeMoney : 0;
  return true;
}

void GridModelZxsb::StartGetData() {
  if (started_)
    return;
  // Connected before the registrations go out, so that a push arriving straight after them already
  // finds its handler.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  fw::log::LogInfo(
      "GridModelZxsb::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
      fw::log::LogAddress(this));
  for (int32_t type : kListTypes)
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  started_ = true;
}

void GridModelZxsb::StopGetData() {
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo(
      "GridModelZxsb::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
      fw::log::LogAddress(this));
  for (int32_t type : kListTypes) {
    // Each cancel gets its own copy of the id, so both list types start from the same number even
    // if the call writes to it.
    int32_t id = req_id_;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  started_ = false;
}

std::shared_ptr<HQRowIndex> GridModelZxsb::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount())
    return nullptr;
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  auto key = std::make_shared<HuShenLHB::GridLHBStockRowIndex>();
  key->market = q.market;
  key->code = q.code;
  key->name = q.name;
  // Goes through q.user because the row's position may no longer match the record's index after a
  // sort.
  key->waveType = items_[static_cast<size_t>(q.user)].waveType;
  return key;
}

GridCellData GridModelZxsb::FormatCell(const QuoteRow& row,
                                       const data_center::StockHqRecord& quote,
                                       const data_center::CWRecord& finance,
                                       const data_center::KeySearchStockInfo& info,
                                       int columnId) {
  // The base cell comes first and supplies the defaults; the cases below replace only text and
  // colour, so the other attributes are kept.
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const auto& item = items_[static_cast<size_t>(row.user)];
  switch (columnId) {
    case 6:
      Amount(item.tradeMoney, kYellow, &cell);
      break;
    case 37:
      Amount(item.buyAllMoney, kUp, &cell);
      break;
    case 38:
      Amount(item.sellAllMoney, kDown, &cell);
      break;
    case 93:
      cell.text = sysapi::GbkToWide(item.waveName);
      cell.textColor = kCyan;
      break;
    case 94: {
      double share = 0;
      // The share is a fraction and is scaled only for display: 0.25 is shown as 25.00%, while
      // GetSortValue compares the 0.25.
      cell.text =
          BuyShare(item, &share) ? sysapi::FormatW(L"%.2f%%", share * 100) : std::wstring(L"---");
      cell.textColor = kCyan;
      break;
    }
    case 97:
      cell.text = GetStockIndustryText(row.market, row.code);
      cell.textColor = kIndustry;
      break;
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelZxsb::GetSortValue(int row, int columnId) {
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  const auto& item = items_[static_cast<size_t>(q.user)];
  switch (columnId) {
    case 0:
      return Text(q.code, true);
    case 1:
      return Text(q.name, true);
    case 6:
      // The raw amount is the key, so a row whose amount is displayed as dashes still has a sort
      // value and takes its place by number.
      return Real(item.tradeMoney);
    case 37:
      return Real(item.buyAllMoney);
    case 38:
      return Real(item.sellAllMoney);
    case 93:
      return Text(item.waveName.str(), false);
    case 94: {
      double share = 0;
      return Real(BuyShare(item, &share) ? share : kNoReal);
    }
    case 97:
      return Text(sysapi::WideToGbk(GetStockIndustryText(q.market, q.code)), false);
    default:
      return GridModelHQBase::GetSortValue(row, columnId);
  }
}
