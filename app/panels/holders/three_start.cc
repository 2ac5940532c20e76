/*
 * Turns the chosen holder-change conditions into text and request bodies, filters the resulting
 * stocks by quote, board and listing age, and shows them in a grid with long-short columns. The
 * condition set is an array of flags whose index carries the meaning: the condition table, the
 * text functions, the exclusive groups and the body builders all rely on the same order. The
 * filter and the grid read the same quote fields, today's combined net and the stored 3-day and
 * 5-day blocks. The grid model needs InitColumns before its cells are drawn, and StartGetData and
 * StopGetData bracket its list pushes.
 */
#include "app/panels/holders/three_start.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/panels/holders/holder_files.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "base/log.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace holders {
namespace {

using data_center::MFlowStatBlock;
using data_center::StockHqRecord;

// COLORREF keeps red in the low byte, so these read as blue, green, red. Positive figures are red
// and negative ones green.
constexpr COLORREF kRed = 0x2728EA;
constexpr COLORREF kGreen = 0x24ED31;
constexpr COLORREF kGrey = 0xC4BFBC;
constexpr COLORREF kLight = 0xE0E0E0;
// Marks a figure that has no value. It is an ordinary double, so it must be tested for before any
// arithmetic; once added to something it can no longer be recognised.
constexpr double kNo = 7654321.0;
constexpr int32_t kListTypes[] = {0, 2};
// The stored money-flow blocks of the 3-day and 5-day windows.
constexpr size_t kBlock3 = 6;
constexpr size_t kBlock5 = 7;

// Writes the value on one line with raw UTF-8 and a newline at the end. JsonCpp sorts object keys,
// so the order in which the builders set them does not matter.
std::string Compact(const Json::Value& v) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, v) + "\n";
}

// May return kNo; callers must check before adding it to anything.
double NetOf(const MFlowStatBlock& b) {
  return b.values[MFlowStatBlock::kCombinedNet];
}

// Adds the eight amounts of a block. One missing amount makes the whole sum missing, since a
// partial sum would give too small a base for the ratio.
double SumOf(const MFlowStatBlock& b) {
  double sum = 0;
  for (int i = 0; i < 8; ++i) {
    const double v = b.values[MFlowStatBlock::kAmountFirst + i];
    if (v == kNo)
      return kNo;
    sum += v;
  }
  return sum;
}

// The ratio of a window, 0 when a value is missing or the base is 0.
double WindowRatio(const StockHqRecord& q, size_t block) {
  // Today's figures come from the quote and the earlier days from the stored block. With nets of
  // 3e6 and 1e6, an amount of 4e7 and a block sum of 6e7, the ratio is 4e6 / 1e8 = 0.04.
  const double n0 = q.flowValues[MFlowStatBlock::kCombinedNet];
  const MFlowStatBlock b = q.periodBlocks[block];
  const double nb = NetOf(b), sb = SumOf(b);
  if (n0 == kNo || nb == kNo || sb == kNo || q.amount == kNo)
    return 0;
  const double base = q.amount + sb;
  return base == 0 ? 0 : (n0 + nb) / base;
}

// The colour follows the unrounded value, so 0.001 prints as 0.00% but is still red.
void SignedCell(GridCellData* cell, double value) {
  cell->text = sysapi::FormatW(L"%.2f%%", value);
  cell->textColor = value > 0 ? kRed : value < 0 ? kGreen : kGrey;
}

void DashCell(GridCellData* cell) {
  cell->text = L"---";
  cell->textColor = kGrey;
}

// Gives the name of the stock's block of type 6, or a dash when there is none. GetSortValue
// compares against this same dash text, so the two must change together.
std::wstring IndustryText(int16_t market, const std::string& code) {
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  std::vector<std::string> codes;
  if (!blocks->GetBlocksByCode(market, code, &codes))
    return L"---";
  std::vector<data_center::BlockItem> items;
  blocks->GetBlksByBlkCodes(codes, &items);
  std::string name;
  // There is no early exit: if several blocks have type 6, the last one gives the name.
  for (const data_center::BlockItem& item : items) {
    if (blocks->GetBlockType(item.code) == 6)
      name = item.name;
  }
  return name.empty() ? L"---" : sysapi::GbkToWide(name);
}

}  // namespace

// The position in this table is the condition's number everywhere else. 0 to 3 are the holder
// group, 4 to 6 stand alone and 7 to 10 are the block-trade group. Reordering the entries would
// break KeepGroupExclusive and DetailBody, which use the numbers directly. The last text is null
// for 4 to 6, so a reader of it must check.
const std::array<HolderChangeCondition, kConditionCount>& HolderChangeConditions() {
  static const std::array<HolderChangeCondition, kConditionCount> kConditions = {{
      {L"op_SMZC", "newPriFundAdd", L"私募增持"},
      {L"op_SMZC_NSM", "newBullCirHolder", L"牛私募增持"},
      {L"op_SMZC_YGSM", "newInstitutionCirHolder", L"阳光私募增持"},
      {L"op_SMZC_GRSM", "newIndividualCirHolder", L"个人私募增持"},
      {L"op_GGZC", "managerAdd", nullptr},
      {L"op_GMCG", "pubFundAdd", nullptr},
      {L"op_XWYD", "seatPreDay10Add", nullptr},
      {L"op_DZJY", "blockTrade", L"大宗交易"},
      {L"op_DZJY_YJ", "blockTradeUp", L"大宗溢价"},
      {L"op_DZJY_ZJ", "blockTradeDown", L"大宗折价"},
      {L"op_DZJY_PJ", "blockTradeFlat", L"大宗平价"},
  }};
  return kConditions;
}

// Looks at the flags alone; a trade date by itself does not count as a condition.
bool HolderChangeConditionSet::Any() const {
  return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

// Joins the names of the set flags in table order, so the order of clicking is lost.
// ParseConditionText can only reverse this when the names are distinct, not empty and free of plus
// signs.
std::wstring ComposeConditionText(const std::array<bool, kConditionCount>& flags,
                                  const std::array<std::wstring, kConditionCount>& names) {
  std::wstring text;
  for (int i = 0; i < kConditionCount; ++i) {
    if (flags[i])
      text += names[i] + L"+";
  }
  // With no flag set the text is empty, and pop_back on an empty string is undefined.
  if (!text.empty())
    text.pop_back();
  return text;
}

// Splits at the plus signs and compares whole pieces with the names. Empty and unknown pieces are
// skipped, and a repeated name just sets its flag again.
std::array<bool, kConditionCount> ParseConditionText(
    const std::wstring& text,
    const std::array<std::wstring, kConditionCount>& names) {
  std::array<bool, kConditionCount> flags{};
  size_t start = 0;
  // start may equal the size, after a trailing plus sign or for an empty text; substr then yields
  // an empty piece. The last piece ends at the size, so start moves past it and the loop stops.
  while (start <= text.size()) {
    size_t end = text.find(L'+', start);
    if (end == std::wstring::npos)
      end = text.size();
    const std::wstring piece = text.substr(start, end - start);
    if (!piece.empty()) {
      for (int i = 0; i < kConditionCount; ++i) {
        if (piece == names[i]) {
          flags[i] = true;
          break;
        }
      }
    }
    start = end + 1;
  }
  return flags;
}

// Clears the rest of the group of the condition that was just switched on. Switching one off
// changes nothing, so a group may be left empty.
void KeepGroupExclusive(int changed, std::array<bool, kConditionCount>* selected) {
  if (changed < 0 || changed >= kConditionCount || !(*selected)[changed])
    return;
  // The groups are 0 to 3 and 7 to 10; -1 marks conditions 4 to 6, which combine freely.
  const int first = changed <= 3 ? 0 : changed >= 7 ? 7 : -1;
  if (first < 0)
    return;
  for (int i = first; i < first + 4; ++i) {
    if (i != changed)
      (*selected)[i] = false;
  }
}

// Asks for one page of up to 5000 stocks. An empty trade_date is sent as an empty string here,
// unlike in DetailBody.
std::string StockListBody(const HolderChangeConditionSet& set) {
  Json::Value body(Json::objectValue);
  body["pageNum"] = 1;
  body["pageSize"] = 5000;
  body["tradeDate"] = set.trade_date;
  // Created as an array so that a set without flags is written as [] and not as null.
  Json::Value items(Json::arrayValue);
  for (int i = 0; i < kConditionCount; ++i) {
    if (!set.flags[i])
      continue;
    Json::Value item;
    item["key"] = HolderChangeConditions()[i].item_key;
    item["value"] = "1";
    items.append(item);
  }
  body["itemJsonArr"] = items;
  return Compact(body);
}

// Builds one part per group or single condition, in a fixed order, for one stock. The caller
// passes the stock twice because cirholdernew takes the numeric id and the other methods take the
// code.
std::string DetailBody(const HolderChangeConditionSet& set,
                       int32_t security_id,
                       const std::string& code) {
  const auto& f = set.flags;
  Json::Value parts(Json::arrayValue);
  auto part = [&parts](const char* name, Json::Value param) {
    Json::Value p;
    p["executeMethod"] = name;
    p["reqParam"] = std::move(param);
    parts.append(p);
  };
  // The four holder flags share one part. Flags 0 and 1 send no holderType, so their parts are the
  // same.
  if (f[0] || f[1] || f[2] || f[3]) {
    Json::Value p;
    p["stockId"] = security_id;
    p["endDate"] = set.trade_date.empty() ? "0" : set.trade_date;
    if (f[2])
      p["holderType"] = 1;
    else if (f[3])
      p["holderType"] = 2;
    part("cirholdernew", p);
  }
  if (f[4]) {
    Json::Value p;
    p["stockCode"] = code;
    p["dayType"] = 4;
    p["statType"] = 2;
    part("manage", p);
  }
  if (f[5]) {
    Json::Value p;
    p["stockCode"] = code;
    part("fundFight", p);
  }
  if (f[6]) {
    Json::Value p;
    p["stockCode"] = code;
    p["dayType"] = 4;
    p["pageNo"] = 1;
    p["pageSize"] = 10;
    part("herostock", p);
  }
  // Flag 7 alone leaves premiunRatioType out; 8, 9 and 10 send 1, 2 and 3. The key must keep this
  // spelling, as it is part of the request.
  if (f[7] || f[8] || f[9] || f[10]) {
    Json::Value p;
    p["stockCode"] = code;
    p["dateType"] = 6;
    if (f[8] || f[9] || f[10])
      p["premiunRatioType"] = f[8] ? 1 : f[9] ? 2 : 3;
    p["pageNo"] = 1;
    p["pageSize"] = 100;
    part("blocktrade", p);
  }
  return Compact(parts);
}

// Gives the long-short figure in percent. On false, *value is left as it was, so callers must look
// at the result first.
bool LongShortValue(const StockHqRecord& q, int days, double* value) {
  // Written as a negated comparison so that NaN fails too. kNo is far above the limit and needs
  // its own test.
  if (!(q.lastPrice > 0.00001) || q.lastPrice == kNo)
    return false;
  const double n0 = q.flowValues[MFlowStatBlock::kCombinedNet];
  // One day is computed apart from the windows because missing inputs are told from a zero net
  // here: a net of 0 shows as 0.00%.
  if (days == 1) {
    if (n0 == kNo || q.amount == kNo || std::fabs(q.amount) <= 0.000001)
      return false;
    *value = n0 * 100 / q.amount;
    return true;
  }
  // Any days other than 1 and 3 reads the 5-day block. WindowRatio returns 0 for missing data as
  // well, so a zero result is refused and shows as a dash.
  const double v = WindowRatio(q, days == 3 ? kBlock3 : kBlock5) * 100;
  if (std::fabs(v) <= 0.000001)
    return false;
  *value = v;
  return true;
}

// Counts calendar days between two yyyymmdd numbers, negative when to is the earlier one. timegm
// works in UTC, so no clock change can shorten or lengthen a day.
int DaysBetween(int32_t from, int32_t to) {
  auto days = [](int32_t d) {
    std::tm tm{};
    tm.tm_year = d / 10000 - 1900;
    tm.tm_mon = (d / 100) % 100 - 1;
    tm.tm_mday = d % 100;
    tm.tm_hour = 12;
    return static_cast<long long>(timegm(&tm) / 86400);
  };
  return static_cast<int>(days(to) - days(from));
}

// Keeps the order of the input. Once any filter is on, a stock without a quote is dropped, even if
// only a board or listing filter is set.
std::vector<ThreeFlowersStockItem> FilterStockList(const std::vector<ThreeFlowersStockItem>& all,
                                                   const ScreenFilters& filters,
                                                   const ScreenFilterSources& sources) {
  if (!filters.Any())
    return all;
  std::vector<ThreeFlowersStockItem> kept;
  for (const ThreeFlowersStockItem& s : all) {
    StockHqRecord q;
    if (!sources.quote || !sources.quote(s.market, s.code, &q))
      continue;
    const bool priced = q.lastPrice > 0.00001 && q.lastPrice != kNo;
    const double n0 = q.flowValues[MFlowStatBlock::kCombinedNet];
    // A day filter keeps the stocks whose main force bought on balance
    // over its window: the numerator of its long-short column positive.
    auto bought = [&](size_t block, bool today_only) {
      if (!priced || n0 == kNo)
        return false;
      // The limit is DBL_EPSILON, so a net of exactly 0 is not buying. The 1-day case ignores the
      // block argument.
      if (today_only)
        return n0 >= 2.220446049250313e-16;
      const double nb = NetOf(q.periodBlocks[block]);
      return nb != kNo && n0 + nb >= 2.220446049250313e-16;
    };
    // The day filters add up: with day1 and day3 both set, a stock must pass both.
    if (filters.day1 && !bought(0, true))
      continue;
    if (filters.day3 && !bought(kBlock3, false))
      continue;
    if (filters.day5 && !bought(kBlock5, false))
      continue;
    // Without code information the category is unknown, and the board filters leave the stock in.
    data_center::KeySearchStockInfo info;
    if (sources.info && sources.info(s.market, s.code, &info)) {
      if ((filters.hide_kcb && info.category == 4) || (filters.hide_cyb && info.category == 10))
        continue;
    }
    if (filters.hide_new) {
      // A stock without a listing date is not taken for a new one.
      const int32_t listed = sources.listing_date ? sources.listing_date(s.market, s.code) : 0;
      // Listed 364 days ago is still new, 365 is not.
      if (listed > 0 && DaysBetween(listed, sources.today) < 365)
        continue;
    }
    kept.push_back(s);
  }
  return kept;
}

// Accepts year, month and day joined by dashes with nothing after them. The extra %c catches
// trailing text: "2023-09-30x" yields 4 fields instead of 3 and fails.
std::wstring FundQuarterText(const std::string& end_date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(end_date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 ||
      d < 1 || d > 31)
    return L"日期解析失败";
  return sysapi::FormatW(L"%d年第%d季度", y, (m - 1) / 3 + 1);
}

int DetailTileHeight(int width,
                     SIZE item,
                     int count,
                     int padding,
                     int top,
                     int bottom,
                     int caption) {
  // No column fitting (or no item width) gives one column.
  const int columns = item.cx > 0 ? std::max(1, width / static_cast<int>(item.cx)) : 1;
  // Rounds up: 5 tiles in 2 columns give (5 + 1) / 2 = 3 rows. A count of 0 gives no rows, and the
  // max below keeps the gap term from going negative.
  const int rows = (count + columns - 1) / columns;
  return rows * static_cast<int>(item.cy) + std::max(rows - 1, 0) * padding + top + bottom +
         caption + 1;
}

// ---- GridModelStockThreeStart ----

GridModelStockThreeStart::GridModelStockThreeStart() {
  fw::log::LogInfo(
      "GridModelStockThreeStart::GridModelStockThreeStart|***GridModelStockThreeStart():%x",
      fw::log::LogAddress(this));
}

// The pushes are cancelled and the slots disconnected before the members go, so no signal can
// reach a destroyed model.
GridModelStockThreeStart::~GridModelStockThreeStart() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo(
      "GridModelStockThreeStart::~GridModelStockThreeStart|***~GridModelStockThreeStart():%x",
      fw::log::LogAddress(this));
}

// The row number is taken from the present size of rows, so the result must be appended right
// away. A stock unknown to the code table gets an empty name.
QuoteRow GridModelStockThreeStart::MakeRow(int16_t market, const std::string& code) const {
  data_center::KeySearchStockInfo info;
  std::string name;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info))
    name = info.name;
  return QuoteRow{market, code, name, static_cast<int>(rows.size())};
}

void GridModelStockThreeStart::InitColumns(const std::vector<ThreeFlowersStockItem>& stocks) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  for (int id : ColumnIds()) {
    columns.push_back(GridColumnTable[id]);
    // The entry is a copy, so the changes below leave the shared table alone.
    GridColumnDef& c = columns.back();
    if (id == 2)
      c.title = L"涨跌幅";
    else if (id == 12)
      c.title = L"1日多空";
    else if (id == 13)
      c.title = L"3日多空";
    else if (id == 14)
      c.title = L"5日多空";
    // 97 has to be tested before the range check, which would also match it.
    if (id == 97) {
      c.width = 210;
      c.format = 0x25;
    } else if (id >= 2) {
      c.width = 85;
      c.format = 0x26;
    } else {
      c.width = 90;
      c.format = 0x24;
    }
  }
  for (const ThreeFlowersStockItem& s : stocks)
    rows.push_back(MakeRow(s.market, s.code));
}

// Moves the grid to a new stock list without rebuilding it. Rows that stay keep their relative
// order, and new ones go to the end by ascending security id, not in the order of the argument.
void GridModelStockThreeStart::SyncStocks(const std::vector<ThreeFlowersStockItem>& stocks) {
  std::vector<int32_t> now, wanted;
  for (const QuoteRow& r : rows)
    now.push_back(SecurityIdOf(r.market, r.code));
  for (const ThreeFlowersStockItem& s : stocks)
    wanted.push_back(SecurityIdOf(s.market, s.code));
  // Both set_difference and the binary_search below need sorted input.
  std::sort(now.begin(), now.end());
  std::sort(wanted.begin(), wanted.end());
  std::vector<int32_t> removed, added;
  std::set_difference(now.begin(), now.end(), wanted.begin(), wanted.end(),
                      std::back_inserter(removed));
  std::set_difference(wanted.begin(), wanted.end(), now.begin(), now.end(),
                      std::back_inserter(added));
  if (!removed.empty()) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&removed](const QuoteRow& r) {
                                return std::binary_search(removed.begin(), removed.end(),
                                                          SecurityIdOf(r.market, r.code));
                              }),
               rows.end());
  }
  for (int32_t id : added) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    rows.push_back(MakeRow(static_cast<int16_t>(mc.market), mc.code));
  }
  // The cells are cached by row position: after a removal the positions
  // name other stocks, so the cache goes; the rows are formatted again as
  // they are drawn.
  row_cache.clear();
  // MakeRow numbered the rows by their position at the time, which a removal shifts.
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].user = static_cast<int>(i);
}

// A second call does nothing while the pushes are on. The signal is connected before the
// registration so that the first answer finds its listener.
void GridModelStockThreeStart::StartGetData() {
  if (getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelStockThreeStart::OnListAnswer);
  fw::log::LogInfo(
      "GridModelStockThreeStart::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal "
      "connect:%x",
      fw::log::LogAddress(this));
  list_types_.clear();
  for (int32_t type : kListTypes) {
    // Remembered so that StopGetData cancels exactly the types registered here.
    list_types_[type] = true;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  }
  getting_ = true;
}

// Undoes StartGetData and may be called at any time, even twice. The signal goes first, so answers
// arriving during the cancels are no longer delivered here.
void GridModelStockThreeStart::StopGetData() {
  if (!getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo(
      "GridModelStockThreeStart::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal "
      "disconnect:%x",
      fw::log::LogAddress(this));
  for (const auto& [type, on] : list_types_) {
    // A copy, so the cancel call cannot change req_id_.
    int32_t id = req_id_;
    if (on)
      datacenter::net::HQ_RegType2StockSimple(
          data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
          &id);
  }
  list_types_.clear();
  getting_ = false;
}

void GridModelStockThreeStart::OnListAnswer(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req& req,
    const data_center::structs::ResultMsg& msg) {
  RegType2StockSimpleHandleData(ans, req, msg);
}

void GridModelStockThreeStart::RegType2StockSimpleHandleData(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req& req,
    const data_center::structs::ResultMsg& msg) {
  // The owner is told before the base class handles the answer. The callback must not destroy the
  // model, because the base call still follows.
  if (on_data)
    on_data(this);
  GridModelHQBase::RegType2StockSimpleHandleData(ans, req, msg);
}

GridCellData GridModelStockThreeStart::FormatCell(const QuoteRow& row,
                                                  const data_center::StockHqRecord& quote,
                                                  const data_center::CWRecord& finance,
                                                  const data_center::KeySearchStockInfo& info,
                                                  int columnId) {
  // The base class fills the cell first; the long-short columns then replace only text and colour
  // and keep its format.
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId == 12 || columnId == 13 || columnId == 14) {
    double v = 0;
    if (LongShortValue(quote, columnId == 12 ? 1 : columnId == 13 ? 3 : 5, &v))
      SignedCell(&cell, v);
    else
      DashCell(&cell);
  } else if (columnId == 97) {
    cell.text = IndustryText(row.market, row.code);
    cell.textColor = kLight;
    cell.format = 0x25;
  }
  return cell;
}

// The long-short keys are plain ratios, not percentages, which gives the same order.
GridSortKey GridModelStockThreeStart::GetSortValue(int row, int columnId) {
  if (columnId != 12 && columnId != 13 && columnId != 14 && columnId != 97)
    return GridModelHQBase::GetSortValue(row, columnId);
  GridSortKey key;
  key.row = row;
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) {
    key.hasValue = false;
    return key;
  }
  const QuoteRow& r = rows[static_cast<size_t>(row)];
  if (columnId == 97) {
    key.kind = GridSortKey::kText;
    const std::wstring text = IndustryText(r.market, r.code);
    // The dash means no industry, so it becomes a key without a value and is not sorted as text.
    key.text = text == L"---" ? std::string() : sysapi::WideToGbk(text);
    key.hasValue = !key.text.empty();
  } else {
    key.kind = GridSortKey::kDouble;
  }
  // The quote is read in place, once per row (a sort reads every row).
  bool priced = false;
  VisitQuote(r, [&](const StockHqRecord& q) {
    // The status is matched both as the number 9 and as the character '9'. If no quote is visited,
    // priced stays false.
    priced = !(q.tradeStatus == 9 || q.tradeStatus == '9' || !(q.lastPrice > 0.00001) ||
               q.lastPrice == kNo);
    if (columnId == 12) {
      const double n0 = q.flowValues[MFlowStatBlock::kCombinedNet];
      key.doubleValue =
          n0 == kNo || q.amount == kNo || std::fabs(q.amount) <= 0.000001 ? 0 : n0 / q.amount;
    } else if (columnId != 97) {
      // Missing block data gives 0 here, so a priced stock still sorts as a zero.
      key.doubleValue = WindowRatio(q, columnId == 13 ? kBlock3 : kBlock5);
    }
  });
  // This holds for the industry column too: a stock without a price has no sort value there
  // either.
  if (!priced)
    key.hasValue = false;
  return key;
}

}  // namespace holders
