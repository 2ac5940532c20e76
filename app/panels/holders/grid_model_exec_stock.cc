/*
 * Builds the rows, cell texts and sort keys of the stock and trade-record grids. An InitColumns or
 * SetRecords call empties and refills columns and rows, then keeps its own copy of the records;
 * FormatCell and GetSortValue later look each record up again, by security id or, for position
 * changes, through the row's user index, so sorting the rows does not break the link. The two
 * stock models also run a list subscription: StartGetData connects the answer signal and registers
 * the lists, answers go to the base's handler, and StopGetData undoes both. The position-change
 * model has no subscription of its own.
 */
#include "app/panels/holders/grid_model_exec_stock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

// Cell colours (COLORREF: blue, green, red).
constexpr COLORREF kRed = 0x2728EA;    // #EA2827
constexpr COLORREF kPlain = 0xE5E5E5;  // #E5E5E5
constexpr COLORREF kCyan = 0xF4E202;   // #02E2F4
// The three colour bytes are equal, so this grey reads the same in either byte order.
constexpr COLORREF kNoValueColor = 0x999999;

// The market lists the model keeps subscribed: Shanghai and Shenzhen A.
constexpr int32_t kListTypes[] = {0, 2};

// Works on a copy of |base|, so whatever else the cell carries, such as its format, survives; just
// the text and its colour are replaced.
GridCellData Cell(std::wstring text, COLORREF color, const GridCellData& base) {
  GridCellData cell = base;
  cell.text = std::move(text);
  cell.textColor = color;
  return cell;
}

}  // namespace

// The switch picks the period's three fields and |which| picks one of them: day type 7 with
// |which| 1 gives chngVolMonth6. The day types are codes, not month counts: 2, 3 and 4 stand for
// one, two and three months, 7 for six.
double PeriodValue(const TopManagerTradeStockStat& r, int day_type, int which) {
  const double* fields[3] = {nullptr, nullptr, nullptr};
  // The default case must return here, as the pointers are still null and the last line would
  // dereference one.
  switch (day_type) {
    case 2:
      fields[0] = &r.chngPctMonth1, fields[1] = &r.chngVolMonth1, fields[2] = &r.chngMoneyMonth1;
      break;
    case 3:
      fields[0] = &r.chngPctMonth2, fields[1] = &r.chngVolMonth2, fields[2] = &r.chngMoneyMonth2;
      break;
    case 4:
      fields[0] = &r.chngPctMonth3, fields[1] = &r.chngVolMonth3, fields[2] = &r.chngMoneyMonth3;
      break;
    case 7:
      fields[0] = &r.chngPctMonth6, fields[1] = &r.chngVolMonth6, fields[2] = &r.chngMoneyMonth6;
      break;
    default:
      return 0;
  }
  return which >= 0 && which < 3 ? *fields[which] : 0;
}

GridModelExecStock::GridModelExecStock(Kind kind) : kind_(kind) {}

// The subscription has to end while the object is still whole: without StopGetData the lists would
// stay registered after the model is gone. disconnect_all then drops any signal connection that is
// left.
GridModelExecStock::~GridModelExecStock() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo(
      kind_ == Kind::kAdd
          ? "GridModelExecAddStock::~GridModelExecAddStock|***~GridModelExecAddStock():%x"
      : kind_ == Kind::kHold
          ? "GridModelExecHoldStock::~GridModelExecHoldStock|***~"
            "GridModelExecMonitorPoolStock():%x"
          : "GridModelExecDecStock::~GridModelExecDecStock|***~GridModelExecDecStock():%x",
      fw::log::LogAddress(this));
}

const char* GridModelExecStock::Name() const {
  return kind_ == Kind::kAdd    ? "GridModelExecAddStock"
         : kind_ == Kind::kHold ? "GridModelExecHoldStock"
                                : "GridModelExecDecStock";
}

// The ids index GridColumnTable and are also the cases of FormatCell and GetSortValue, so a new
// statistics column needs an entry in all three places. The decrease pool has its own ids (159 to
// 161) for the same period values that the other pools show under 156 to 158.
std::vector<int> GridModelExecStock::ColumnIdsOf(Kind kind) {
  if (kind == Kind::kDec)
    return {0, 1, 161, 159, 160, 3, 2};
  return {0, 1, 152, 154, 153, 158, 156, 157, 3, 2};
}

// The name stays empty when the lookup fails, but the row is added all the same. The last member
// is the row's index, taken before the push: the first row gets 0.
void GridModelExecStock::AddRow(const TopManagerTradeStockStat& r) {
  data_center::KeySearchStockInfo info;
  std::string name;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(r.market),
                                                                 r.stockCode, &info))
    name = info.name;
  rows.push_back(
      QuoteRow{static_cast<int16_t>(r.market), r.stockCode, name, static_cast<int>(rows.size())});
}

// Rows come out in ascending order of the map's key. That key must be SecurityIdOf of the record's
// own market and code, because FindRecord searches with that id; under another key the row would
// show presets.
void GridModelExecStock::InitColumns(const std::map<int32_t, TopManagerTradeStockStat>& records,
                                     int day_type) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  // FormatCell and GetSortValue read the period from here, and nothing else sets it, so a change
  // of period takes a new InitColumns call.
  day_type_ = day_type;
  for (int id : ColumnIdsOf(kind_))
    columns.push_back(GridColumnTable[id]);
  for (const auto& entry : records)
    AddRow(entry.second);
  records_ = records;
}

// Keeps the order of the vector, one row per entry. For stocks A, B, A it makes three rows but two
// records.
void GridModelExecStock::InitColumns(const std::vector<TopManagerTradeStockStat>& records,
                                     int day_type) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  records_.clear();
  day_type_ = day_type;
  for (int id : ColumnIdsOf(kind_))
    columns.push_back(GridColumnTable[id]);
  for (const TopManagerTradeStockStat& r : records) {
    AddRow(r);
    // The later record of a stock listed twice is the one both rows show.
    records_[SecurityIdOf(r.market, r.stockCode)] = r;
  }
}

// Returns a copy, so the caller holds nothing that a later InitColumns could invalidate.
TopManagerTradeStockStat GridModelExecStock::FindRecord(int market, const std::string& code) const {
  auto it = records_.find(SecurityIdOf(market, code));
  return it != records_.end() ? it->second : TopManagerTradeStockStat();
}

// Connects before it registers, so that an answer that comes at once already finds its slot. A
// second call while started returns early and neither connects nor registers twice.
void GridModelExecStock::StartGetData() {
  if (getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelExecStock::OnListAnswer);
  fw::log::LogInfo("%s::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x", Name(),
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

// Does nothing unless started, so the destructor can call it after an explicit stop. The slot is
// disconnected before the cancels go out, and afterwards the model can be started again.
void GridModelExecStock::StopGetData() {
  if (!getting_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo("%s::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
                   Name(), fw::log::LogAddress(this));
  // Cancels the types recorded at the start, which is why the map is cleared after this loop and
  // not before.
  for (const auto& [type, on] : list_types_) {
    if (!on)
      continue;
    // The cancel call gets the address of a copy, so it cannot change req_id_ for the next round.
    int32_t id = req_id_;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
        &id);
  }
  list_types_.clear();
  getting_ = false;
}

// Needs no check of getting_, as the disconnect in StopGetData ends the delivery.
void GridModelExecStock::OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                                      const data_center::structs::RegType2StockSimple_req& req,
                                      const data_center::structs::ResultMsg& msg) {
  RegType2StockSimpleHandleData(ans, req, msg);
}

// The base's cell is made first and is the result for any column not handled here. The statistics
// columns replace its text and colour with values from the stock's record, found by market and
// code and not by row position.
GridCellData GridModelExecStock::FormatCell(const QuoteRow& row,
                                            const data_center::StockHqRecord& quote,
                                            const data_center::CWRecord& finance,
                                            const data_center::KeySearchStockInfo& info,
                                            int columnId) {
  const GridCellData base = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  const TopManagerTradeStockStat r = FindRecord(row.market, row.code);
  auto real = [&](double v, COLORREF color, const wchar_t* format) {
    // An exact comparison is right here, since kNoValue is a marker that is stored and not
    // computed. It must come before the formatting, or the marker itself would be printed as a
    // number.
    if (v == kNoValue)
      return Cell(L"---", kNoValueColor, base);
    return Cell(sysapi::FormatW(format, v), color, base);
  };
  auto amount = [&](double v) {
    if (v == kNoValue)
      return Cell(L"---", kNoValueColor, base);
    return Cell(miscutil::FormatAmountText(v), kCyan, base);
  };
  switch (columnId) {
    case 152:
      return real(r.incrStrength, kRed, L"%.2f");
    case 153:
      if (r.limitUpProfitDay == kNoValueInt)
        return Cell(L"---", kNoValueColor, base);
      return Cell(sysapi::FormatW(L"%d天", r.limitUpProfitDay), kPlain, base);
    case 154:
      // The percent sign is only appended, nothing is scaled: 12.5 shows as "12.50%". The same
      // holds for the per-mille column, where 1.5 shows as "1.5000‰".
      return real(r.rateReturnMonth6, kCyan, L"%.2f%%");
    case 156:
    case 159:
      return amount(PeriodValue(r, day_type_, 1));
    case 157:
    case 160:
      return amount(PeriodValue(r, day_type_, 2));
    case 158:
    case 161:
      return real(PeriodValue(r, day_type_, 0), kPlain, L"%.4f‰");
    default:
      return base;
  }
}

// Its cases must match those of FormatCell: a column missing here would show the pool's statistic
// but sort by the base's key.
GridSortKey GridModelExecStock::GetSortValue(int row, int columnId) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return key;
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  const TopManagerTradeStockStat r = FindRecord(q.market, q.code);
  double value = 0;
  switch (columnId) {
    case 152:
      value = r.incrStrength;
      break;
    case 153:
      // A missing day count sorts as no value.
      value = r.limitUpProfitDay == kNoValueInt ? kNoValue : r.limitUpProfitDay;
      break;
    case 154:
      value = r.rateReturnMonth6;
      break;
    case 156:
    case 159:
      value = PeriodValue(r, day_type_, 1);
      break;
    case 157:
    case 160:
      value = PeriodValue(r, day_type_, 2);
      break;
    case 158:
    case 161:
      value = PeriodValue(r, day_type_, 0);
      break;
    default:
      return key;
  }
  key.kind = GridSortKey::kDouble;
  key.doubleValue = value;
  // The marker stays in doubleValue, so hasValue is what tells a missing value from a real one.
  key.hasValue = value != kNoValue;
  return key;
}

// ---- GridModelExecLikeStock ----

GridModelExecLikeStock::GridModelExecLikeStock() {
  fw::log::LogInfo("GridModelExecLikeStock::GridModelExecLikeStock|***GridModelPioneerStock():%x",
                   fw::log::LogAddress(this));
}

GridModelExecLikeStock::~GridModelExecLikeStock() {
  StopGetData();
  disconnect_all();
  fw::log::LogInfo("GridModelExecLikeStock::~GridModelExecLikeStock|***~GridModelPioneerStock():%x",
                   fw::log::LogAddress(this));
}

void GridModelExecLikeStock::InitColumns(
    const std::map<std::string, data_wapi_signal::LikeListItem>& follows,
    std::function<bool(int, const std::string&)> in_watchlist) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  for (int id : ColumnIds()) {
    // A copy of the table's entry, so the width set for column 0 stays local to this grid. Column
    // 0 is the one to which FormatCell adds the mark's image.
    GridColumnDef def = GridColumnTable[id];
    if (id == 0)
      def.width = 120;
    columns.push_back(def);
  }
  follows_ = follows;
  in_watchlist_ = std::move(in_watchlist);
  for (const auto& [content, item] : follows_) {
    // The content is a security id; anything else is no stock.
    const long id = std::atol(content.c_str());
    // Text that does not start with a number becomes 0 in atol and is dropped here. A skipped
    // follow takes no row index, so the indexes stay without gaps.
    if (id < 100000000 || id >= 300000000)
      continue;
    // The leading digit tells the market and the rest is the code: 100600000 is market 1,
    // "600000"; 200000001 is market 0 and leaves 1, which the zero padding below turns into
    // "000001".
    const int market = id / 100000000 == 1 ? 1 : 0;
    char code[8];
    std::snprintf(code, sizeof code, "%06ld", id % 100000000);
    data_center::KeySearchStockInfo info;
    std::string name;
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(market),
                                                                   code, &info))
      name = info.name;
    rows.push_back(
        QuoteRow{static_cast<int16_t>(market), code, name, static_cast<int>(rows.size())});
  }
}

void GridModelExecLikeStock::StartGetData() {
  fw::log::LogInfo("GridModelExecLikeStock::StartGetData|Enter, m_bGettingData:%d",
                   getting_ ? 1 : 0);
  if (getting_)
    return;
  fw::log::LogInfo("GridModelExecLikeStock::StartGetData|GetType2StockSimpleSignal().connect");
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelExecLikeStock::OnListAnswer);
  list_types_.clear();
  for (int32_t type : kListTypes) {
    list_types_[type] = true;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  }
  getting_ = true;
}

void GridModelExecLikeStock::StopGetData() {
  fw::log::LogInfo("GridModelExecLikeStock::StopGetData|Enter, m_bGettingData:%d",
                   getting_ ? 1 : 0);
  if (!getting_)
    return;
  fw::log::LogInfo("GridModelExecLikeStock::StopGetData|GetType2StockSimpleSignal().disconnect");
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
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

void GridModelExecLikeStock::OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                                          const data_center::structs::RegType2StockSimple_req& req,
                                          const data_center::structs::ResultMsg& msg) {
  RegType2StockSimpleHandleData(ans, req, msg);
}

GridCellData GridModelExecLikeStock::FormatCell(const QuoteRow& row,
                                                const data_center::StockHqRecord& quote,
                                                const data_center::CWRecord& finance,
                                                const data_center::KeySearchStockInfo& info,
                                                int columnId) {
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != 0)
    return cell;
  // Rebuilds the map's key from the row, the reverse of the split in InitColumns. The content must
  // be exactly this decimal text for the mark to appear.
  auto it = follows_.find(std::to_string(SecurityIdOf(row.market, row.code)));
  if (it == follows_.end() || !it->second.hasNew)
    return cell;
  // The first test keeps an empty callback from being called, which would throw; the stock then
  // counts as not watched and gets the yellow code.
  const bool watched = in_watchlist_ && in_watchlist_(row.market, row.code);
  cell.text = sysapi::FormatW(watched ? L"{f 1400} {c #02E2F4}%s{/c}{/f}{i util/new.png} "
                                      : L"{f 1400} {c #F4F636}%s{/c}{/f}{i util/new.png} ",
                              sysapi::GbkToWide(row.code).c_str());
  // Marks the text as carrying tags for font, colour and image.
  cell.isMarkup = true;
  return cell;
}

// ---- GridModelExecPositionChg ----

GridModelExecPositionChg::GridModelExecPositionChg(Kind kind) : kind_(kind) {}

// The lists differ only in the three change columns, 159 to 161 against 156 to 158; kBoth shares
// the increase ids and is retitled in SetRecords.
std::vector<int> GridModelExecPositionChg::ColumnIdsOf(Kind kind) {
  if (kind == Kind::kDecrease)
    return {92, 164, 166, 167, 165, 168, 159, 160, 161, 162};
  return {92, 164, 166, 167, 165, 168, 156, 157, 158, 162};
}

void GridModelExecPositionChg::SetRecords(
    const std::vector<data_wapi_signal::ExecListItem>& records) {
  columns.clear();
  rows.clear();
  row_cache.clear();
  for (int id : ColumnIdsOf(kind_)) {
    GridColumnDef def = GridColumnTable[id];
    if (id == 92)
      def.title = L"变动日期";
    if (kind_ == Kind::kBoth && id == 156)
      def.title = L"增减持数量";
    if (kind_ == Kind::kBoth && id == 157)
      def.title = L"增减持金额";
    if (kind_ == Kind::kBoth && id == 158)
      def.title = L"增减持比例";
    columns.push_back(def);
  }
  // The rows carry market 0 and no name because cells and sort keys here come from the record
  // alone.
  records_ = records;
  // Every row is its own change: |user| is its record's index.
  for (size_t i = 0; i < records_.size(); ++i)
    rows.push_back(QuoteRow{0, records_[i].stockCode, "", static_cast<int>(i)});
}

// Goes from the row to its user index and from there to the record: if sorting put user 5 in row
// 0, row 0 gives records_[5]. The pointer leads into records_ and is good only until the next
// SetRecords.
const data_wapi_signal::ExecListItem* GridModelExecPositionChg::RecordOfRow(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return nullptr;
  const int user = rows[static_cast<size_t>(row)].user;
  return user >= 0 && static_cast<size_t>(user) < records_.size()
             ? &records_[static_cast<size_t>(user)]
             : nullptr;
}

GridCellData GridModelExecPositionChg::FormatCell(const QuoteRow& row,
                                                  const data_center::StockHqRecord&,
                                                  const data_center::CWRecord&,
                                                  const data_center::KeySearchStockInfo&,
                                                  int columnId) {
  // Does not call the base, so the cell's format has to be fetched from the column's definition. A
  // row without a record returns with that format and no text.
  GridCellData cell;
  for (const GridColumnDef& def : columns) {
    if (def.id == columnId)
      cell.format = def.format;
  }
  if (row.user < 0 || static_cast<size_t>(row.user) >= records_.size())
    return cell;
  const data_wapi_signal::ExecListItem& r = records_[static_cast<size_t>(row.user)];
  constexpr COLORREF kYellow = 0x36F6F4;  // #F4F636
  constexpr COLORREF kMoney = 0x59FFF1;   // #F1FF59
  constexpr COLORREF kGreen = 0x24ED31;   // #31ED24
  switch (columnId) {
    case 92:
      return Cell(sysapi::FormatW(L"%d", r.chngDay), kPlain, cell);
    case 156:
    case 159: {
      COLORREF color = kCyan;
      // Only the increase table colours by sign: above 0 is red, 0 and below are green.
      if (kind_ == Kind::kIncrease)
        color = r.chngVol > 0 ? kRed : kGreen;
      return Cell(miscutil::FormatAmountText(r.chngVol), color, cell);
    }
    case 157:
    case 160:
      return Cell(miscutil::FormatAmountText(r.chngMoney), kMoney, cell);
    case 158:
    case 161:
      return Cell(sysapi::FormatW(L"%.3f%%", r.chngPct), kPlain, cell);
    case 162:
      return Cell(miscutil::FormatAmountText(r.endVol), kPlain, cell);
    case 164:
      return Cell(sysapi::GbkToWide(r.holder), kYellow, cell);
    case 165:
      return Cell(sysapi::GbkToWide(r.relation), kPlain, cell);
    case 166:
      return Cell(sysapi::GbkToWide(r.mngName), kYellow, cell);
    case 167:
      return Cell(sysapi::GbkToWide(r.post), kPlain, cell);
    case 168:
      return Cell(sysapi::GbkToWide(r.chngRsn), kPlain, cell);
    default:
      return cell;
  }
}

GridSortKey GridModelExecPositionChg::GetSortValue(int row, int columnId) {
  GridSortKey key;
  // Set first, so that a row without a record or an unlisted column yields a key without a value.
  key.hasValue = false;
  const data_wapi_signal::ExecListItem* r = RecordOfRow(row);
  if (r == nullptr)
    return key;
  auto real = [&key](double v) {
    key.kind = GridSortKey::kDouble;
    key.doubleValue = v;
    key.hasValue = v != kNoValue;
  };
  auto text = [&key](const std::string& t) {
    key.kind = GridSortKey::kText;
    // The key holds the record's GBK bytes, not the wide text the cell shows. An empty string
    // counts as missing.
    key.text = t;
    key.hasValue = !t.empty();
  };
  switch (columnId) {
    case 92:
      key.kind = GridSortKey::kInt;
      key.intValue = r->chngDay;
      key.hasValue = r->chngDay != kNoValueInt;
      break;
    case 156:
    case 159:
      real(r->chngVol);
      break;
    case 157:
    case 160:
      real(r->chngMoney);
      break;
    case 158:
    case 161:
      real(r->chngPct);
      break;
    case 162:
      real(r->endVol);
      break;
    case 164:
      text(r->holder);
      break;
    case 165:
      text(r->relation);
      break;
    case 166:
      text(r->mngName);
      break;
    case 167:
      text(r->post);
      break;
    case 168:
      text(r->chngRsn);
      break;
    default:
      break;
  }
  return key;
}

// Returns early when no callback is set or the row has no record.
void GridModelExecPositionChg::OnRightClick(int row, int displayColumn, int x, int y) {
  if (!right_click || RecordOfRow(row) == nullptr)
    return;
  std::wstring text;
  COLORREF color = 0, back = 0;
  UINT format = 0;
  bool markup = false;
  // The text is fetched by shown column, not by column id. Colours, format and the markup flag are
  // outputs the call requires and are dropped.
  GetCellData(row, displayColumn, false, &text, &color, &back, &format, &markup);
  right_click(row, displayColumn, text, POINT{x, y});
}

}  // namespace holders
