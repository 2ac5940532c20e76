/*
 * Lists stocks from the stored money-flow history and narrows them by live quotes. Configure
 * stores the settings, builds the columns and reads candidates_ from the store; a later
 * market-list answer makes UpdateRows turn them into rows. StartGetData and StopGetData bracket
 * that list subscription, while the code-list, market-status and minute signals stay connected
 * from constructor to destructor. A row's user field carries its selection date, which is the key
 * to its history record when cells are formatted or sorted.
 */
#include "app/panels/market/grid_model_ggzj.h"

#include <cmath>
#include <map>

#include "app/store/cptdb_engine.h"
#include "app/store/market.h"
#include "app/store/store_records.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/quote_changes.h"

using data_center::CWRecord;
using data_center::KeySearchStockInfo;
using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

namespace {

constexpr double kNoValue = data_center::kNoValueDouble;

// The money-flow history kind of a day kind; 0 for none.
int32_t HistoryKindOf(int dayKind) {
  switch (dayKind) {
    case 1:
      return data_center::kHisMFlow2Days;
    case 2:
      return data_center::kHisMFlow3Days;
    case 3:
      return data_center::kHisMFlow5Days;
    // The 0 doubles as an off switch: RebuildCandidates leaves the list empty when it gets it.
    default:
      return 0;
  }
}

// The market lists of a market type.
std::vector<int32_t> KindsOf(int marketType) {
  using data_center::net::EBT_SH_A;
  using data_center::net::EBT_SH_B;
  using data_center::net::EBT_SZ_A;
  using data_center::net::EBT_SZ_B;
  switch (marketType) {
    case 0:
    case 9:
      return {EBT_SH_A, EBT_SZ_A};
    case 1:
    case 3:
      return {EBT_SH_A};
    case 2:
    case 4:
    case 5:
      return {EBT_SZ_A};
    case 7:
      return {EBT_SH_B, EBT_SZ_B};
    default:
      return {};
  }
}

// Registering and cancelling differ in the flag alone, so a cancel names the same list that was
// registered.
data_center::structs::RegType2StockSimple_req ListRequest(int32_t kind, int32_t flag) {
  data_center::structs::RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = kind;
  req.ePushFlag = flag;
  return req;
}

// The market's trading date (the minute record's second word); 0 unknown.
int32_t TradingDateOf(int16_t market) {
  data_center::TradeMinute previous, current;
  data_center::CPTDBEngine::GetInstance()->GetCPTMin(market, &previous, &current);
  return current.dwTradeDate;
}

double TodayNetBuy(const StockHqRecord& q) {
  return q.flowValues[MFlowStatBlock::kCombinedNet];
}

void Dash(GridCellData* cell) {
  cell->text = SharedWString(std::wstring(L"---"));
  cell->textColor = kGridEqualColor;
}

}  // namespace

// These three signals stay connected for the model's life, so candidates and minute date keep up
// while no list is subscribed. type2StockSimple is left to StartGetData.
GridModelGGZJ::GridModelGGZJ() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  fw::log::LogInfo("GridModelGGZJ::GridModelGGZJ|GetRegMarketStatusSignal().connect");
  hub->regStatus.connect(this, &GridModelGGZJ::RegMarketStatusHandleData);
  fw::log::LogInfo("GridModelGGZJ::GridModelGGZJ|GetMarketCodesSignal().connect");
  hub->regCodes.connect(this, &GridModelGGZJ::RegCodesHandleData);
  hub->regCPTMin.connect(this, &GridModelGGZJ::OnMinute);
}

// StopGetData comes first because it needs subscribedKinds_ and reqId_ to cancel the lists;
// disconnect_all then drops the signals connected in the constructor.
GridModelGGZJ::~GridModelGGZJ() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelGGZJ::~GridModelGGZJ|~GridModelGGZJ()");
}

// The fields are stored first because BuildColumns and RebuildCandidates read them. The
// subscription is not touched, so a new market type takes effect at the next start after a stop.
void GridModelGGZJ::Configure(int marketType,
                              int dayKind,
                              int mode,
                              int32_t selectionDate,
                              const std::string& searchCode) {
  marketType_ = marketType;
  dayKind_ = dayKind;
  mode_ = mode;
  selectionDate_ = selectionDate;
  searchCode_ = searchCode;
  BuildColumns();
  RebuildCandidates();
}

// Ids index GridColumnTable. The definition is copied, so a key set here leaves the shared table
// unchanged; a null key keeps the table's own.
void GridModelGGZJ::BuildColumns() {
  columns.clear();
  auto add = [this](int id, const wchar_t* key) {
    GridColumnDef def = GridColumnTable[id];
    if (key)
      def.key = key;
    columns.push_back(std::move(def));
  };
  add(0, nullptr);
  add(1, nullptr);
  add(2, L"HS03-ZAF");
  add(3, L"HS03-ZXJ");
  if (dayKind_ >= 1 && dayKind_ <= 3) {
    static const wchar_t* const kKeys[] = {L"HS03-ZJJLR2D", L"HS03-ZJJLR3D", L"HS03-ZJJLR5D"};
    // Day kind 2 gives 87 + 2 = 89 with the 3-day key; the range is 88 to 90. FormatCell and
    // GetSortValue rely on these ids.
    add(87 + dayKind_, kKeys[dayKind_ - 1]);
  }
  add(91, L"HS03-RXSJ");
  static const std::pair<int, const wchar_t*> kRest[] = {
      {4, L"HS03-ZDE"},   {19, L"HS03-ZS"},  {5, L"HS03-CJL"},  {6, L"HS03-CJE"},
      {16, L"HS03-HSL"},  {18, L"HS03-ZF"},  {20, L"HS03-SYL"}, {21, L"HS03-LTGB"},
      {22, L"HS03-LTSZ"}, {23, L"HS03-ZGB"}, {24, L"HS03-ZSZ"}, {25, L"HS03-MGSY"},
      {26, L"HS03-SJL"},
  };
  for (const auto& [id, key] : kRest)
    add(id, key);
  row_cache.clear();
}

void GridModelGGZJ::RebuildCandidates() {
  candidates_.clear();
  const int32_t kind = HistoryKindOf(dayKind_);
  if (kind == 0)
    return;
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  // Market 1 is read before market 0, which fixes the order of the candidates. A market the store
  // does not return is passed over and the other still lists.
  for (int16_t market : {int16_t{1}, int16_t{0}}) {
    data_center::CMarket* m = engine->GetMarket(market);
    if (!m)
      continue;
    std::vector<data_center::StockDateItem> items;
    if (mode_ == 1)
      m->GetHisMFlowStocksByDate(selectionDate_, kind, &items);
    else
      m->GetHisMFlowDatesByCode(searchCode_, kind, &items);
    // The last field, user, takes the selection date. Code and name can be moved because items
    // ends with this pass.
    for (data_center::StockDateItem& item : items)
      candidates_.push_back(
          QuoteRow{item.market, std::move(item.code), std::move(item.name), item.date});
  }
}

// Filters candidates_ afresh on each call, so a stock dropped while its net buy was negative can
// return once it turns positive.
void GridModelGGZJ::UpdateRows() {
  // minuteDate_ is 0 until a minute answer has come; the shortcut is then skipped and the check
  // per row decides.
  if (mode_ == 1 && minuteDate_ != 0 && minuteDate_ != selectionDate_) {
    rows = candidates_;
    return;
  }
  // Each market's trading date is read once, and a quote only for a stock
  // selected on that date: older selections always stay.
  std::map<int16_t, int32_t> trading;
  std::vector<QuoteRow> kept;
  kept.reserve(candidates_.size());
  for (const QuoteRow& c : candidates_) {
    auto day = trading.find(c.market);
    if (day == trading.end())
      day = trading.emplace(c.market, TradingDateOf(c.market)).first;
    if (c.user != day->second) {
      kept.push_back(c);
      continue;
    }
    // If the visitor is not run, net stays kNoValue and the stock is dropped, as it is with a net
    // buy of exactly 0.
    double net = kNoValue;
    VisitQuote(c, [&net](const StockHqRecord& q) { net = TodayNetBuy(q); });
    if (net != kNoValue && net > 0)
      kept.push_back(c);
  }
  rows = std::move(kept);
}

void GridModelGGZJ::OnMinute(const data_center::structs::RegCPTMin_ans& ans,
                             const data_center::structs::RegCPTMin_req&,
                             const data_center::structs::ResultMsg&) {
  minuteDate_ = ans.dwTradeDate;
}

// The handler is connected before the requests go out, so an early answer finds it. A call while
// already started returns without subscribing twice.
void GridModelGGZJ::StartGetData() {
  fw::log::LogInfo("GridModelGGZJ::StartGetData|Enter, m_bGettingData:%d", started_ ? 1 : 0);
  if (started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelGGZJ::RegType2StockSimpleHandleData);
  // Keeps what StopGetData must cancel, so a Configure with another market type in between cannot
  // make the cancel miss a list.
  subscribedKinds_.clear();
  for (int32_t kind : KindsOf(marketType_))
    subscribedKinds_[kind] = true;
  for (const auto& [kind, on] : subscribedKinds_)
    datacenter::net::HQ_RegType2StockSimple(ListRequest(kind, data_center::structs::E_HQ_PUSH_REG),
                                            &reqId_);
  started_ = true;
}

// Disconnecting first keeps answers to the cancels from rebuilding the rows. Without a preceding
// start nothing happens, so the destructor can call this unconditionally.
void GridModelGGZJ::StopGetData() {
  fw::log::LogInfo("GridModelGGZJ::StopGetData|Enter, m_bGettingData:%d", started_ ? 1 : 0);
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  for (const auto& [kind, on] : subscribedKinds_) {
    if (!on)
      continue;
    // The cancel works on a copy, which leaves reqId_ unchanged.
    int32_t id = reqId_;
    datacenter::net::HQ_RegType2StockSimple(
        ListRequest(kind, data_center::structs::E_HQ_PUSH_CANCEL), &id);
  }
  subscribedKinds_.clear();
  started_ = false;
}

void GridModelGGZJ::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req&,
    const data_center::structs::ResultMsg& msg) {
  UpdateRows();
  if (msg.code == 0) {
    RefreshData();
    return;
  }
  fw::log::LogInfo(
      "GridModelHQBase::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
      static_cast<int>(ans.stocks.size()));
}

void GridModelGGZJ::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                       const data_center::structs::RegCodes_req&,
                                       const data_center::structs::ResultMsg& msg) {
  fw::log::LogInfo("GridModelGGZJ::RegCodesHandleData|retcode:%d, flag:%d, setcode:%d", msg.code,
                   ans.fullFlag, ans.market);
  if (msg.code != 0 || ans.fullFlag != 1)
    return;
  fw::log::LogInfo("GridModelGGZJ::RegCodesHandleData|Reget Code list");
  RebuildCandidates();
  if (dayKind_ >= 1 && dayKind_ <= 3) {
    row_cache.clear();
    NotifyViews(0, 0);
  }
}

void GridModelGGZJ::RegMarketStatusHandleData(const data_center::structs::RegMarketStatus_ans& ans,
                                              const data_center::structs::RegMarketStatus_req&,
                                              const data_center::structs::ResultMsg& msg) {
  fw::log::LogInfo("GridModelGGZJ::RegMarketStatusHandleData|flag:%d", msg.code);
  if (msg.code != 0)
    return;
  for (const data_center::structs::MarketTypeStatus& s : ans.vTypeStatus) {
    fw::log::LogInfo("GridModelGGZJ::RegMarketStatusHandleData|eType:%d", s.type);
    // One entry of type 0 or 1 is enough, since the whole cache is dropped; returning spares a
    // second redraw.
    if (s.type == 0 || s.type == 1) {
      row_cache.clear();
      NotifyViews(0, 0);
      return;
    }
  }
}

// Example: a record of 300 and a net buy of 50 today give 350 if the record bears the trading
// date, and 300 if it is older. kNoValue is a sentinel number, so it must be caught before the
// addition or the sum would pass as an amount.
double GridModelGGZJ::TrackedAmount(const QuoteRow& row, const StockHqRecord& q, int32_t* date) {
  data_center::HisMFlowRecord record;
  data_center::CPTDBEngine::GetInstance()->GetStockHisMFlowInfoByDate(row.market, row.code,
                                                                      row.user, &record);
  const int32_t trading = TradingDateOf(row.market);
  // Set before the amount is checked, so the date column can show a record that has no amount for
  // this day kind.
  if (date)
    *date = record.date == data_center::kNoValueInt ? 0 : record.date;
  const double amount = record.ValueOf(HistoryKindOf(dayKind_));
  if (amount == kNoValue)
    return kNoValue;
  if (record.date != trading)
    return amount;
  const double net = TodayNetBuy(q);
  return net == kNoValue ? kNoValue : amount + net;
}

// The base class fills the cell first, and its result stands for columns outside 88 to 91. For
// those four, text and colour are replaced here.
GridCellData GridModelGGZJ::FormatCell(const QuoteRow& row,
                                       const StockHqRecord& q,
                                       const CWRecord& finance,
                                       const KeySearchStockInfo& info,
                                       int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, q, finance, info, columnId);
  if (columnId < 88 || columnId > 91)
    return cell;
  // Without a usable last price the selection date is dashed too, not just the amount.
  if (q.lastPrice == kNoValue || q.lastPrice <= 1e-5) {
    Dash(&cell);
    return cell;
  }
  int32_t date = 0;
  const double v = TrackedAmount(row, q, &date);
  if (columnId == 91) {
    if (date == 0) {
      Dash(&cell);
    } else {
      cell.text = SharedWString(miscutil::FormatDateYmd(date));
      cell.textColor = kGridNeutralColor;
    }
    return cell;
  }
  // Amounts this close to 0 are dashed, so the colour choice below has to tell apart only gains
  // and losses.
  if (v == kNoValue || std::fabs(v) < 1e-6) {
    Dash(&cell);
    return cell;
  }
  cell.text = SharedWString(miscutil::FormatAmountText(v));
  cell.textColor = v > 0 ? kGridRiseColor : kGridFallColor;
  return cell;
}

// The base key is returned as it is for a row out of range. Columns 88 to 91 get their own kind:
// an integer for the date, so that yyyymmdd sorts by time, and a double for the amount.
GridSortKey GridModelGGZJ::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  if (row < 0 || row >= static_cast<int>(rows.size()))
    return key;
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  StockHqRecord q;
  ReadRecords(r, &q, nullptr, nullptr);
  if (columnId >= 88 && columnId <= 91) {
    data_center::HisMFlowRecord record;
    data_center::CPTDBEngine::GetInstance()->GetStockHisMFlowInfoByDate(r.market, r.code, r.user,
                                                                        &record);
    key.row = row;
    if (columnId == 91) {
      key.kind = GridSortKey::kInt;
      key.intValue = record.date;
      key.hasValue = record.date != data_center::kNoValueInt;
    } else {
      double v = record.ValueOf(HistoryKindOf(dayKind_));
      key.hasValue = v != kNoValue;
      if (r.user == TradingDateOf(r.market)) {
        const double net = TodayNetBuy(q);
        v = v == kNoValue || net == kNoValue ? 0 : v + net;
      }
      key.kind = GridSortKey::kDouble;
      key.doubleValue = v;
    }
  }
  // A suspended stock sorts without a value but for its code and name.
  if (columnId != 0 && columnId != 1 && q.statusCode == 9)
    key.hasValue = false;
  return key;
}
