/*
 * Fills and formats a stock grid from pushed quotes, handling four columns itself and leaving the
 * rest to GridModelHQBase. SetStocks lays down the columns and rows, StartGetData subscribes to
 * the two lists, and a base class handler receives their answers. FormatCell and GetSortValue then
 * turn a stock's quote into text or a sort key, both working from OpenChange and LimitUpDays. A
 * non-empty request_ids_ marks the model as subscribed, so starting and stopping both depend on
 * it.
 */
#include "app/panels/tools/grid_model_tcxk.h"

#include <cmath>

#include "app/browser/tcxk_frames.h"
#include "app/grid/hq_quote_fields.h"
#include "app/quote_access/quote_access.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/list_request.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;

// (column id, quote field id) in column order; the code and name columns
// keep the table's entry.
const std::pair<int, const wchar_t*> kColumns[] = {
    {0, nullptr},        {1, nullptr},      {3, L"HS02-ZXJ"},    {2, L"HS02-ZDF"},
    {187, L"HS02-KPZF"}, {16, L"HS02-HSL"}, {190, L"HS02-ZTBQ"}, {191, L"HS02-SSTC"},
};
constexpr int kKindShA = 0;
constexpr int kKindSzA = 2;
constexpr COLORREF kNone = RGB(0xbc, 0xbf, 0xc4);
constexpr COLORREF kText = RGB(0xe5, 0xe5, 0xe5);

// A quote without a last price (none, or at most 0.00001).
bool NoPrice(const data_center::StockHqRecord& q) {
  // The negated comparison also counts a NaN as no price.
  return !(q.lastPrice > 0.00001) || q.lastPrice == data_center::kNoValueDouble;
}

bool NoOpen(const data_center::StockHqRecord& q) {
  return q.openPrice == data_center::kNoValueDouble || std::fabs(q.openPrice) <= 1e-6;
}

int LimitUpDays(const data_center::StockHqRecord& q) {
  return hq_fields::RisingMembers(q);
}

}  // namespace

GridModelTcxk::GridModelTcxk() : theme_names_(&MarketTcxkSstcFrame::ThemeNamesOf) {
  fw::log::LogInfo("GridModelTcxk::GridModelTcxk|***GridModelTcxk():%x", fw::log::LogAddress(this));
}

GridModelTcxk::~GridModelTcxk() {
  // Cancels the lists if they are still registered; after an earlier stop this does nothing.
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelTcxk::~GridModelTcxk|***~GridModelTcxk():%x",
                   fw::log::LogAddress(this));
}

void GridModelTcxk::SetStocks(const std::vector<QuoteRow>& list) {
  columns.clear();
  rows.clear();
  for (const auto& [id, key] : kColumns) {
    // This is a copy of the table entry, so a replaced key stays within this model.
    GridColumnDef def = GridColumnTable[id];
    if (key)
      def.key = key;
    columns.push_back(std::move(def));
  }
  rows = list;
  ClearCache();
}

void GridModelTcxk::StartGetData() {
  if (getting_data())
    return;
  // Connected before the requests go out, so that an early answer already finds its handler.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelTcxk::StartGetData|***GridModelTcxk GetType2StockSimpleSignal connect:%x",
      fw::log::LogAddress(this));
  for (int kind : {kKindShA, kKindSzA}) {
    int32_t id = 0;
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_REG), &id);
    // The entry itself, even with an id of 0, makes getting_data() true and blocks a second
    // registration.
    request_ids_[kind] = id;
  }
}

void GridModelTcxk::StopGetData() {
  if (!getting_data())
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  fw::log::LogInfo(
      "GridModelTcxk::StopGetData|***GridModelTcxk GetType2StockSimpleSignal disconnect:%x",
      fw::log::LogAddress(this));
  for (auto [kind, id] : request_ids_) {
    quote_access::QuoteAccess().RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(kind, structs::E_HQ_PUSH_CANCEL), &id);
  }
  request_ids_.clear();
}

// An open of 10.50 after a close of 10.00 gives 0.50 * 100 / 10.00 = 5. The open is not tested
// here: an open of 0 would give -100, so callers check NoOpen themselves.
double GridModelTcxk::OpenChange(const data_center::StockHqRecord& q) {
  if (q.preClosePrice == data_center::kNoValueDouble || std::fabs(q.preClosePrice) <= 1e-6)
    return 0;
  return (q.openPrice - q.preClosePrice) * 100 / q.preClosePrice;
}

GridCellData GridModelTcxk::FormatCell(const QuoteRow& row,
                                       const data_center::StockHqRecord& q,
                                       const data_center::CWRecord& finance,
                                       const data_center::KeySearchStockInfo& info,
                                       int id) {
  // The base cell is the starting point; set() replaces its text and colour and keeps its other
  // fields.
  GridCellData cell = GridModelHQBase::FormatCell(row, q, finance, info, id);
  auto set = [&](std::wstring text, COLORREF color) {
    cell.text = std::move(text);
    cell.textColor = color;
    return cell;
  };
  switch (id) {
    case kLastColumn:
      return NoPrice(q) ? set(L"---", kNone) : cell;
    case kOpenChangeColumn: {
      if (NoPrice(q) || NoOpen(q))
        return set(L"---", kNone);
      const double r = OpenChange(q);
      return set(sysapi::FormatW(L"%.2f%%", r), r > 0 ? kUp : r < 0 ? kDown : kGrey);
    }
    case kLimitUpTagColumn: {
      const int days = LimitUpDays(q);
      if (NoPrice(q) || days == data_center::kNoValueInt || days < 1)
        return set(L"---", kNone);
      return set(days == 1 ? std::wstring(L"首板") : sysapi::FormatW(L"%d连板", days), kText);
    }
    case kThemesColumn: {
      std::wstring text;
      if (theme_names_) {
        for (const std::wstring& name : theme_names_(row.market, row.code))
          text += name + L"|";
      }
      // The loop leaves a trailing bar, so "A|B|" becomes "A|B". The test matters because pop_back
      // on an empty string is undefined.
      if (!text.empty())
        text.pop_back();
      return set(std::move(text), kText);
    }
    default:
      return cell;
  }
}

GridSortKey GridModelTcxk::GetSortValue(int row, int id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, id);
  if ((id != kOpenChangeColumn && id != kLimitUpTagColumn) || row < 0 ||
      row >= static_cast<int>(rows.size()))
    return key;
  VisitQuote(rows[row], [&](const data_center::StockHqRecord& q) {
    key.hasValue = true;
    if (id == kOpenChangeColumn) {
      key.kind = GridSortKey::kDouble;
      key.doubleValue = OpenChange(q);
      // OpenChange yields a number even without an open, so the key is marked as having no value
      // here.
      key.hasValue = !NoOpen(q);
    } else {
      key.kind = GridSortKey::kInt;
      // A missing day count sorts as 0 and still counts as a value.
      key.intValue = LimitUpDays(q) == data_center::kNoValueInt ? 0 : LimitUpDays(q);
    }
  });
  return key;
}
