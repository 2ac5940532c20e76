/*
 * Supplies rows, cells and sort keys for three stock lists of net money flow, and parses the
 * ranking text behind the third. Configure stores the selectors, has the concrete model append its
 * columns, then loads the rows; StartGetData registers for quotes and StopGetData cancels that.
 * Cells begin as the GridModelHQBase result, and each model replaces only its flow columns. Two
 * lists add today's figures to a period block of the live quote record, while GridModelZJPH reads
 * records kept by security id. A missing number travels as kNoValue until it turns into dashes or
 * a sort key.
 */
#include "app/panels/market/grid_model_zj.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "datacenter/quote_changes.h"
#include "platform/sysapi/format.h"

using data_center::CWRecord;
using data_center::KeySearchStockInfo;
using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

namespace market {
namespace {

// Marks a missing number. It is matched by exact equality, so test for it before any arithmetic:
// once added to or divided, it is no longer recognised.
constexpr double kNoValue = data_center::kNoValueDouble;
constexpr uint32_t kRightSingleLine = 0x26;

// The extended period block of a day count (3, 5, 10).
size_t PeriodBlockOf(int days) {
  // 3 gives block 1 and 5 gives block 2; any other count, not just 10, falls through to block 3.
  return days == 3 ? 1 : days == 5 ? 2 : 3;
}

// k is the same MFlowStatBlock index that Period takes, so one k names one figure in both. It must
// be valid: the cast would turn a negative k into a huge index.
double Today(const StockHqRecord& q, int k) {
  return q.flowValues[static_cast<size_t>(k)];
}

double Period(const StockHqRecord& q, int days, int k) {
  return q.periodBlocks.value(PeriodBlockOf(days), k);
}

// Looks at the sign alone, so kNoValue would be coloured like a real figure; callers filter it out
// first.
COLORREF SignColor(double v) {
  return v > 0 ? kGridRiseColor : v < 0 ? kGridFallColor : kGridEqualColor;
}

void Dash(GridCellData* cell) {
  cell->text = SharedWString(std::wstring(L"---"));
  cell->textColor = kGridEqualColor;
}

// Zero counts as no figure here and shows as dashes, just like kNoValue.
void Amount(double v, GridCellData* cell) {
  if (v == kNoValue || miscutil::IsZero(v))
    return Dash(cell);
  cell->text = SharedWString(miscutil::FormatAmountText(v));
  cell->textColor = SignColor(v);
}

void Share(double v, GridCellData* cell) {
  if (v == kNoValue || miscutil::IsZero(v))
    return Dash(cell);
  cell->text = SharedWString(sysapi::FormatW(L"%.2f%%", v));
  cell->textColor = SignColor(v);
}

// Works on a copy of the table entry, so a key or width changed afterwards stays with the one
// model. A null key keeps the table's own; id must be a valid table index.
GridColumnDef TableColumn(int id, const wchar_t* key) {
  GridColumnDef def = GridColumnTable[id];
  if (key)
    def.key = key;
  return def;
}

// Only kNoValue clears hasValue. A 0 is a real value to the sort, which the live models use for
// figures they cannot work out.
GridSortKey NumberKey(int row, double v) {
  GridSortKey key;
  key.row = row;
  key.kind = GridSortKey::kDouble;
  key.doubleValue = v;
  key.hasValue = v != kNoValue;
  return key;
}

}  // namespace

std::string ZjphRankingFileName(int32_t date) {
  return "inst_percent_ranking_" + std::to_string(date) + ".txt";
}

// Fills the map with one list per period key and returns the number of records taken. Bad lines
// are skipped singly, so one garbled record does not cost the rest of the file.
int ParseZjphRanking(const std::string& text, ZjphDayRanking* out) {
  out->clear();
  const size_t header_end = text.find('\n');
  // No header, or one cut before its end: the file says nothing.
  if (header_end == std::string::npos)
    return 0;
  // The header's wording is not checked, only that something is left once carriage returns are
  // removed.
  std::string header = text.substr(0, header_end);
  std::erase(header, '\r');
  if (header.empty())
    return 0;
  int taken = 0;
  size_t at = header_end + 1;
  std::string cleaned;
  while (at < text.size()) {
    // The last line needs no line feed: it then runs to the end of the text, and the next start
    // lies past the end, which stops the loop.
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    // Blanks and carriage returns are not part of the fields; a line that
    // has any is read from a copy without them.
    if (line.find_first_of(" \r") != std::string_view::npos) {
      // The line view points into this buffer from here on, so the buffer must outlive the field
      // views; it is declared outside the loop and refilled only when a later line needs it.
      cleaned.assign(line);
      std::erase_if(cleaned, [](char c) { return c == ' ' || c == '\r'; });
      line = cleaned;
    }
    std::string_view fields[6];
    size_t count = 0;
    // Splits off at most six fields. A line with fewer is dropped below, and whatever follows a
    // sixth comma is ignored. The first field is split off but not read.
    for (size_t from = 0; count < 6;) {
      const size_t comma = line.find(',', from);
      fields[count++] = line.substr(
          from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
      if (comma == std::string_view::npos)
        break;
      from = comma + 1;
    }
    if (count < 6)
      continue;
    // Accepts a field only if it is an integer from first to last character: "12" passes, while an
    // empty field, "12a", "+12" or a number too large for 64 bits fails.
    auto number = [](std::string_view f, int64_t* v) {
      if (f.empty())
        return false;
      const char* end = f.data() + f.size();
      auto [p, ec] = std::from_chars(f.data(), end, *v);
      return ec == std::errc() && p == end;
    };
    int64_t rank = 0, period = 0, id = 0, amount = 0, share = 0;
    // Every number of a record must be one: a record cut short or garbled
    // is left out rather than shown with zeros.
    if (!number(fields[1], &rank) || !number(fields[2], &period) || !number(fields[3], &id) ||
        !number(fields[4], &amount) || !number(fields[5], &share))
      continue;
    // Periods 1, 3 and 5 become keys 0, 2 and 3, the ones GridModelZJPH::BuildColumns tells apart;
    // a record of any other period is dropped.
    const int32_t key = period == 1 ? 0 : period == 3 ? 2 : period == 5 ? 3 : -1;
    // The upper bound keeps the narrowing of id to 32 bits below from changing its value.
    if (key < 0 || id <= 0 || id > INT32_MAX)
      continue;
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(id));
    ZjphRankRecord r;
    r.market = mc.market;
    r.code = mc.code;
    r.rank = static_cast<int32_t>(rank);
    r.periodKey = key;
    // The file holds hundredths as whole numbers: 12345 becomes 123.45.
    r.amount = static_cast<double>(amount) / 100;
    r.share = static_cast<double>(share) / 100;
    (*out)[key].push_back(std::move(r));
    ++taken;
  }
  // This order becomes the row order in GridModelZJPH::Configure. The sort is stable, so records
  // of equal rank stay in file order.
  for (auto& [key, list] : *out)
    std::stable_sort(
        list.begin(), list.end(),
        [](const ZjphRankRecord& a, const ZjphRankRecord& b) { return a.rank < b.rank; });
  if (taken == 0)
    out->clear();
  return taken;
}

// The period block and today's figure are separate parts and are added: 30 in the block and 20
// today make 50. If either is missing there is no sum, rather than a partial one.
double NDaysNetBuy(const StockHqRecord& q, int days) {
  const double period = Period(q, days, MFlowStatBlock::kCombinedNet);
  const double today = Today(q, MFlowStatBlock::kCombinedNet);
  if (period == kNoValue || today == kNoValue)
    return kNoValue;
  return period + today;
}

// The net buy as a percentage of the flow values summed over the same days. With a net of 50 and a
// base of 1000 the result is 5, meaning 5%. A missing part or a zero base gives kNoValue.
double NDaysNetShare(const StockHqRecord& q, int days, bool all) {
  // The two stored shares only serve as a presence test; their values do not enter the result.
  if (Period(q, days, MFlowStatBlock::kCombinedShare) == kNoValue ||
      Today(q, MFlowStatBlock::kCombinedShare) == kNoValue)
    return kNoValue;
  const double net = NDaysNetBuy(q, days);
  if (net == kNoValue)
    return kNoValue;
  double base = 0;
  // With all set, the base takes the eight values 0 to 7; otherwise only 0, 2, 4 and 6. The base
  // is therefore larger or smaller for the same net, and the two settings give different
  // percentages.
  for (int k = 0; k < 8; k += all ? 1 : 2) {
    const double p = Period(q, days, k);
    const double t = Today(q, k);
    if (p == kNoValue || t == kNoValue)
      return kNoValue;
    base += p + t;
  }
  if (base == 0)
    return kNoValue;
  return net * 100 / base;
}

}  // namespace market

// ---- GridModelZJLiveBase ----

GridModelZJLiveBase::GridModelZJLiveBase(const char* name) : name_(name) {
  // These two connections last from construction to destruction, whether or not quotes are being
  // received, so code list and market status changes also reach a model that is not started.
  auto* hub = data_center::DataCenterSignals::GetInstance();
  fw::log::LogInfo("%s::%s|GetRegMarketStatusSignal().connect", name_, name_);
  hub->regStatus.connect(this, &GridModelZJLiveBase::RegMarketStatusHandleData);
  fw::log::LogInfo("%s::%s|GetMarketCodesSignal().connect", name_, name_);
  hub->regCodes.connect(this, &GridModelZJLiveBase::RegCodesHandleData);
}

// StopGetData comes first, to cancel registrations still open; it does nothing if the model is not
// started. disconnect_all then drops the connections made in the constructor.
GridModelZJLiveBase::~GridModelZJLiveBase() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("%s::~%s|~%s()", name_, name_, name_);
}

// BuildColumns only appends, so the columns are cleared first and Configure can be called again.
// It belongs to the concrete model, which is why the columns are built here and not in the base
// constructor, where a derived override would not be reached.
void GridModelZJLiveBase::Configure(int listSelector, int secondWord, const std::string& code) {
  listSelector_ = listSelector;
  secondWord_ = secondWord;
  code_ = code;
  columns.clear();
  BuildColumns();
  RebuildRows();
}

// Only selector 0 loads securities from the engine; any other value leaves the list empty for the
// derived model to fill. The row cache is cleared with the rows because its contents belong to the
// old ones.
void GridModelZJLiveBase::RebuildRows() {
  rows.clear();
  row_cache.clear();
  if (listSelector_ != 0)
    return;
  std::vector<data_center::StockDateItem> items;
  data_center::CPTDBEngine::GetInstance()->GetMarketRecords({1, 0}, {2, 4, 9, 10, 7}, &items);
  rows.reserve(items.size());
  for (data_center::StockDateItem& item : items)
    rows.push_back(QuoteRow{item.market, std::move(item.code), std::move(item.name), 0});
}

// A missing price, zero, a negative number and anything up to 0.00001 all count as no price; the
// live models then show dashes in their flow columns.
bool GridModelZJLiveBase::NoPrice(const StockHqRecord& q) {
  return q.lastPrice == market::kNoValue || q.lastPrice <= 1e-5;
}

void GridModelZJLiveBase::StartGetData() {
  fw::log::LogInfo("%s::StartGetData|Enter, m_bGettingData:%d", name_, started_ ? 1 : 0);
  if (started_)
    return;
  // The handler is connected before the requests go out, so an early answer already finds it.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelZJLiveBase::RegType2StockSimpleHandleData);
  ConnectQuoteChanges();
  // Records which kinds are registered; StopGetData walks this map to send one cancel for each.
  subscribedKinds_.clear();
  subscribedKinds_[data_center::net::EBT_SH_A] = true;
  subscribedKinds_[data_center::net::EBT_SZ_A] = true;
  for (const auto& [kind, on] : subscribedKinds_)
    datacenter::net::HQ_RegType2StockSimple(
        ::data_center::structs::AllFieldsListRequest(kind, data_center::structs::E_HQ_PUSH_REG),
        &reqId_);
  started_ = true;
}

// Undoes StartGetData and may be called repeatedly, as the destructor relies on. Handlers are
// disconnected before the cancels are sent, so answers to them no longer reach this model.
void GridModelZJLiveBase::StopGetData() {
  fw::log::LogInfo("%s::StopGetData|Enter, m_bGettingData:%d", name_, started_ ? 1 : 0);
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  DisconnectQuoteChanges();
  for (const auto& [kind, on] : subscribedKinds_) {
    if (!on)
      continue;
    // The cancel gets a copy, so whatever the call writes through the pointer leaves reqId_ as it
    // was.
    int32_t id = reqId_;
    datacenter::net::HQ_RegType2StockSimple(
        ::data_center::structs::AllFieldsListRequest(kind, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  subscribedKinds_.clear();
  started_ = false;
}

void GridModelZJLiveBase::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  if (msg.code == 0) {
    // With the quote changes published, the tick's dirty set names the
    // changed securities (OnQuotesChanged): no whole refresh.
    if (!data_center::HasQuoteChangeSink())
      RefreshData();
    return;
  }
  fw::log::LogInfo(
      "GridModelHQBase::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
      static_cast<int>(ans.stocks.size()));
}

void GridModelZJLiveBase::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                             const data_center::structs::RegCodes_req&,
                                             const data_center::structs::ResultMsg& msg) {
  fw::log::LogInfo("%s::RegCodesHandleData|retcode:%d, flag:%d, setcode:%d", name_, msg.code,
                   ans.fullFlag, ans.market);
  // Only a successful answer with the full flag set reloads the rows; anything else leaves the
  // list as it is.
  if (msg.code != 0 || ans.fullFlag != 1)
    return;
  fw::log::LogInfo("%s::RegCodesHandleData|Reget Code list", name_);
  RebuildRows();
  row_cache.clear();
  NotifyViews(0, 0);
}

void GridModelZJLiveBase::RegMarketStatusHandleData(
    const data_center::structs::RegMarketStatus_ans& ans,
    const data_center::structs::RegMarketStatus_req&,
    const data_center::structs::ResultMsg& msg) {
  fw::log::LogInfo("%s::RegMarketStatusHandleData|flag:%d", name_, msg.code);
  if (msg.code != 0)
    return;
  for (const data_center::structs::MarketTypeStatus& s : ans.vTypeStatus) {
    fw::log::LogInfo("%s::RegMarketStatusHandleData|eType:%d", name_, s.type);
    // One matching entry is enough: the cached cells are dropped, the views told once, and the
    // return keeps further entries from repeating that. The rows themselves stay.
    if (s.type == 0 || s.type == 1) {
      row_cache.clear();
      NotifyViews(0, 0);
      return;
    }
  }
}

// ---- GridModelZJPM ----

GridModelZJPM::GridModelZJPM() : GridModelZJLiveBase("GridModelZJPM") {}

GridModelZJPM::~GridModelZJPM() = default;

// Cells and sort keys are chosen by column id, not by position, so an id here must match the cases
// in FormatCell and GetSortValue. Ids 12 to 14 are built in place with their own width and title
// instead of the table's.
void GridModelZJPM::BuildColumns() {
  columns.push_back(market::TableColumn(0, nullptr));
  columns.push_back(market::TableColumn(1, nullptr));
  columns.push_back(market::TableColumn(2, L"HS03-ZAF"));
  columns.push_back(market::TableColumn(3, L"HS03-ZXJ"));
  columns.push_back(market::TableColumn(7, L"HS03-ZLJM"));
  columns.emplace_back(12, 130, market::kRightSingleLine, L"主力净买占比");
  columns.push_back(market::TableColumn(9, L"HS03-ZLJM3D"));
  columns.emplace_back(13, 150, market::kRightSingleLine, L"3日主力净买占比");
  columns.push_back(market::TableColumn(10, L"HS03-ZLJM5D"));
  columns.emplace_back(14, 150, market::kRightSingleLine, L"5日主力净买占比");
  columns.push_back(market::TableColumn(11, L"HS03-ZLJM10D"));
  columns.push_back(market::TableColumn(15, L"HS03-ZLZB10D"));
}

GridCellData GridModelZJPM::FormatCell(const QuoteRow& row,
                                       const StockHqRecord& q,
                                       const CWRecord& finance,
                                       const KeySearchStockInfo& info,
                                       int columnId) {
  // The base fills the cell first; ids other than 7 and 9 to 15 are returned just as it made them.
  GridCellData cell = GridModelHQBase::FormatCell(row, q, finance, info, columnId);
  if (columnId != 7 && (columnId < 9 || columnId > 15))
    return cell;
  if (NoPrice(q)) {
    market::Dash(&cell);
    return cell;
  }
  switch (columnId) {
    case 7:
      market::Amount(market::Today(q, MFlowStatBlock::kCombinedNet), &cell);
      break;
    case 9:
    case 10:
    case 11:
      market::Amount(market::NDaysNetBuy(q, columnId == 9 ? 3 : columnId == 10 ? 5 : 10), &cell);
      break;
    case 12: {
      const double net = market::Today(q, MFlowStatBlock::kCombinedNet);
      const double share = market::Today(q, MFlowStatBlock::kCombinedShare);
      // Dashes depend on the net amount being zero or missing, not on the share being zero: a
      // share of 0 beside a real net amount shows as 0.00%, which the Share helper would turn into
      // dashes.
      if (share == market::kNoValue || net == market::kNoValue || miscutil::IsZero(net)) {
        market::Dash(&cell);
      } else {
        cell.text = SharedWString(sysapi::FormatW(L"%.2f%%", share));
        cell.textColor = market::SignColor(share);
      }
      break;
    }
    case 13:
    case 14:
    case 15:
      // The last argument selects the four-value base of NDaysNetShare, unlike the 3-day share in
      // GridModelZJXG.
      market::Share(market::NDaysNetShare(q,
                                          columnId == 13   ? 3
                                          : columnId == 14 ? 5
                                                           : 10,
                                          false),
                    &cell);
      break;
  }
  return cell;
}

// Ids 7 and 12 are left to the base although FormatCell draws them here. If VisitQuote hands over
// no quote, the key has no value; if a quote is there but the figure cannot be worked out, the row
// sorts as 0.
GridSortKey GridModelZJPM::GetSortValue(int row, int columnId) {
  if (row < 0 || row >= static_cast<int>(rows.size()) || (columnId < 9 || columnId > 15) ||
      columnId == 12)
    return GridModelHQBase::GetSortValue(row, columnId);
  double v = market::kNoValue;
  VisitQuote(rows[static_cast<size_t>(row)], [&](const StockHqRecord& q) {
    if (columnId <= 11) {
      v = market::NDaysNetBuy(q, columnId == 9 ? 3 : columnId == 10 ? 5 : 10);
    } else {
      v = market::NDaysNetShare(q, columnId == 13 ? 3 : columnId == 14 ? 5 : 10, false);
      // Turns percent into a fraction, 5 into 0.05. The test must come first, since a divided
      // kNoValue would slip past the check below and sort as a number.
      if (v != market::kNoValue)
        v /= 100;
    }
    if (v == market::kNoValue)
      v = 0;
  });
  return market::NumberKey(row, v);
}

// ---- GridModelZJXG ----

GridModelZJXG::GridModelZJXG() : GridModelZJLiveBase("GridModelZJXG") {}

GridModelZJXG::~GridModelZJXG() = default;

void GridModelZJXG::BuildColumns() {
  columns.push_back(market::TableColumn(0, nullptr));
  columns.push_back(market::TableColumn(1, nullptr));
  columns.push_back(market::TableColumn(7, L"HS03-ZLJM"));
  // The two share titles get the widths 资金排名 gives them: at the column
  // table's 85 pixels they are cut.
  columns.push_back(market::TableColumn(12, L"HS03-ZLZB"));
  columns.back().width = 130;
  columns.push_back(market::TableColumn(9, L"HS03-ZLJM3D"));
  columns.push_back(market::TableColumn(13, L"HS03-ZLZB3D"));
  columns.back().width = 150;
  columns.push_back(market::TableColumn(2, L"HS03-ZAF"));
  columns.push_back(market::TableColumn(3, L"HS03-ZXJ"));
  columns.push_back(market::TableColumn(4, L"HS03-ZD"));
  columns.push_back(market::TableColumn(19, L"HS03-ZS"));
  columns.push_back(market::TableColumn(5, L"HS03-CJL"));
  columns.push_back(market::TableColumn(6, L"HS03-CJE"));
  columns.push_back(market::TableColumn(16, L"HS03-HSL"));
}

// Caps only the count given to the grid. The rows beyond it stay in the list, and GetSortValue
// still answers for them.
int GridModelZJXG::GetRowCount() {
  const int n = static_cast<int>(rows.size());
  return n < kMaxRows ? n : kMaxRows;
}

// Replaces only the 3-day amount and share. The share uses all eight flow values as its base, so
// column 13 can differ from GridModelZJPM for the same stock: a net of 50 is 5% of 1000 there but
// 2.5% of 2000 here.
GridCellData GridModelZJXG::FormatCell(const QuoteRow& row,
                                       const StockHqRecord& q,
                                       const CWRecord& finance,
                                       const KeySearchStockInfo& info,
                                       int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, q, finance, info, columnId);
  if (columnId != 9 && columnId != 13)
    return cell;
  if (NoPrice(q)) {
    market::Dash(&cell);
    return cell;
  }
  if (columnId == 9)
    market::Amount(market::NDaysNetBuy(q, 3), &cell);
  else
    market::Share(market::NDaysNetShare(q, 3, true), &cell);
  return cell;
}

// Uses the same NDaysNetShare setting as FormatCell; the two must change together, or the order
// would not match the figures shown.
GridSortKey GridModelZJXG::GetSortValue(int row, int columnId) {
  if (row < 0 || row >= static_cast<int>(rows.size()) || (columnId != 9 && columnId != 13))
    return GridModelHQBase::GetSortValue(row, columnId);
  double v = market::kNoValue;
  VisitQuote(rows[static_cast<size_t>(row)], [&](const StockHqRecord& q) {
    v = columnId == 9 ? market::NDaysNetBuy(q, 3) : market::NDaysNetShare(q, 3, true);
    if (v == market::kNoValue)
      v = 0;
    else if (columnId == 13)
      v /= 100;
  });
  return market::NumberKey(row, v);
}

// ---- GridModelZJPH ----

GridModelZJPH::GridModelZJPH() : GridModelZJLiveBase("GridModelZJPH") {}

GridModelZJPH::~GridModelZJPH() = default;

// The period key picks a pair of columns: key 0 gives ids 12 and 8, key 2 gives 13 and 9, key 3
// gives 14 and 10. Any unknown key is treated like 0.
void GridModelZJPH::BuildColumns() {
  const int k = periodKey_ == 2 ? 1 : periodKey_ == 3 ? 2 : 0;
  columns.push_back(market::TableColumn(0, nullptr));
  columns.push_back(market::TableColumn(1, nullptr));
  GridColumnDef share = market::TableColumn(12 + k, nullptr);
  share.width = 140;
  columns.push_back(std::move(share));
  columns.push_back(market::TableColumn(8 + k, nullptr));
  columns.push_back(market::TableColumn(3, nullptr));
  columns.push_back(market::TableColumn(2, nullptr));
}

void GridModelZJPH::Configure(int32_t periodKey, bool, const market::ZjphDayRanking& day) {
  // Must be set before the base Configure runs, because that calls BuildColumns, which reads it.
  periodKey_ = periodKey;
  // Selector 9 is not 0, so the base loads no securities and the rows come from the ranking alone.
  GridModelZJLiveBase::Configure(9, periodKey, std::string());
  rows.clear();
  records_.clear();
  row_cache.clear();
  // A period without records leaves the list empty, but its columns are already built.
  auto it = day.find(periodKey);
  if (it == day.end())
    return;
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  // Rows follow the order of the ranking. A security the engine does not know gets no row, though
  // its record is still stored.
  for (const market::ZjphRankRecord& r : it->second) {
    KeySearchStockInfo info;
    if (engine->GetMarketCodeInfo(r.market, r.code, &info))
      rows.push_back(QuoteRow{r.market, r.code, info.name, 0});
    // Keyed by security id and not by row, so FormatCell and GetSortValue find the record wherever
    // sorting puts the row. If a security occurs twice, the later record replaces the earlier.
    records_[data_center::SecurityIdFromCodeString(r.market, r.code)] = r;
  }
}

// Passing this on to the base handler would empty the list: it calls RebuildRows, which clears the
// rows and, with selector 9, adds none.
void GridModelZJPH::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                       const data_center::structs::RegCodes_req&,
                                       const data_center::structs::ResultMsg& msg) {
  // The rows are the file's: a new code list changes none of them.
  fw::log::LogInfo("GridModelZJPH::RegCodesHandleData|retcode:%d, flag:%d, setcode:%d", msg.code,
                   ans.fullFlag, ans.market);
  if (msg.code == 0 && ans.fullFlag == 1)
    fw::log::LogInfo("GridModelZJPH::RegCodesHandleData|Reget Code list");
}

GridCellData GridModelZJPH::FormatCell(const QuoteRow& row,
                                       const StockHqRecord& q,
                                       const CWRecord& finance,
                                       const KeySearchStockInfo& info,
                                       int columnId) {
  // The ranking columns need no price test, since their figures do not depend on the quote; the
  // other columns stay as the base made them.
  GridCellData cell = GridModelHQBase::FormatCell(row, q, finance, info, columnId);
  if (columnId < 8 || columnId > 14 || columnId == 11)
    return cell;
  auto it = records_.find(data_center::SecurityIdFromCodeString(row.market, row.code));
  if (it == records_.end()) {
    market::Dash(&cell);
    return cell;
  }
  // Ids 8 to 10 show the amount and 12 to 14 the share, whatever the period, as the records hold
  // only the configured one. A zero is printed as a number here, not as dashes.
  if (columnId <= 10) {
    cell.text = SharedWString(miscutil::FormatAmountText(it->second.amount));
    cell.textColor = market::SignColor(it->second.amount);
  } else {
    cell.text = SharedWString(sysapi::FormatW(L"%.2f%%", it->second.share));
    cell.textColor = market::SignColor(it->second.share);
  }
  return cell;
}

// A row without a record gets a key without a value, whereas the live models sort an unworkable
// figure as 0.
GridSortKey GridModelZJPH::GetSortValue(int row, int columnId) {
  if (row < 0 || row >= static_cast<int>(rows.size()) || columnId < 8 || columnId > 14 ||
      columnId == 11)
    return GridModelHQBase::GetSortValue(row, columnId);
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  auto it = records_.find(data_center::SecurityIdFromCodeString(r.market, r.code));
  if (it == records_.end())
    return market::NumberKey(row, market::kNoValue);
  // The share stays in percent here, without the division by 100 that the live models apply;
  // within one column the order is the same.
  return market::NumberKey(row, columnId <= 10 ? it->second.amount : it->second.share);
}
