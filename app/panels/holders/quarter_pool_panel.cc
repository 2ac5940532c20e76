/*
 * Shows, quarter by quarter, the stocks held by one class of holders, with two charts and a holder
 * list for the selected stock. One set of templates serves the foreign and the private class, and
 * PoolTraits supplies what differs. Control runs from the quarter list to SelectQuarter, then
 * through the download chain to OnFileReady, which parses the file into records_; RefreshStockGrid
 * filters these by the pool kind into a new grid model, and OnStockSelected fills the charts and
 * the list. The kind (0 all holders, 1 added, 2 new) indexes titles, lists and counts alike, so
 * their orders must agree.
 */
#include "app/panels/holders/quarter_pool_panel.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl.h"
#include "app/store/cptdb_engine.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/list_request.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

namespace holders {
namespace {

constexpr const wchar_t* kFolder = L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\";
// A COLORREF holds its bytes as 0x00BBGGRR, the reverse of the web notation: #BFC657 has red BF,
// green C6 and blue 57 and is therefore written 0x57C6BF.
constexpr COLORREF kOlive = 0x57C6BF;  // #BFC657
constexpr COLORREF kWhite = 0xE5E5E5;  // #E5E5E5
constexpr COLORREF kCyan = 0xF4E202;   // #02E2F4
constexpr COLORREF kGrey = 0x999999;   // #999999
constexpr int32_t kListTypes[] = {0, 2};

// What tells the two holder classes apart.
template <class Stat>
struct PoolTraits;

template <>
struct PoolTraits<ForeignCirStockStat> {
  static constexpr bool kForeign = true;
  using Model = GridModelForeignPoolStock;
  // Narrow, unlike the other names, because the model's log lines use narrow format strings.
  static constexpr const char* kModel = "GridModelForeignPoolStock";
  static constexpr const wchar_t* kPanel = L"MarketHuShenToolForeignStockPoolPanel";
  static constexpr const wchar_t* kLayout = L"market_hushen_tool_foreign_pool_panel.xml";
  // The number filled in is the quarter's place in the server's list counted from 1, not the
  // calendar quarter; see SelectQuarter.
  static constexpr const wchar_t* kTimeName = L"foreign_s%d_time.xml";
  static constexpr const wchar_t* kSummaryTab = L"tab_foreign_summary";
  // Indexed by the pool kind, as kTitles is; SummaryList checks the range before using it.
  static constexpr const wchar_t* kLists[3] = {L"list_foreign_position", L"list_foreign_add",
                                               L"list_foreign_enter"};
  static constexpr HolderFamily kFamily = HolderFamily::kForeignPool;
  // The count and date columns have ids of their own in each class, while 146, 147 and 149 are
  // shared and are written as plain numbers in the model.
  static constexpr int kCountColumn = 134;
  static constexpr int kDateColumn = 148;
  static constexpr const wchar_t* kTitles[3] = {L"总外资个数", L"加仓外资个数", L"新进外资个数"};
  static constexpr const wchar_t* kPct = L"外资持股比例";
  static constexpr const wchar_t* kCapital = L"外资总投入资金";
  static double Pct(const ForeignCirStockStat& r) { return r.foreignHoldPct; }
  static double Capital(const ForeignCirStockStat& r) { return r.totalForeignInputCapital; }
  // The two classes date their records differently: this one shows declareTradeDate, the private
  // one endDate.
  static const std::string& Date(const ForeignCirStockStat& r) { return r.declareTradeDate; }
};

template <>
struct PoolTraits<SmCirStockStat> {
  static constexpr bool kForeign = false;
  using Model = GridModelSmPoolStock;
  static constexpr const char* kModel = "GridModelSmPoolStock";
  static constexpr const wchar_t* kPanel = L"MarketHuShenToolSmTrendsPanel";
  static constexpr const wchar_t* kLayout = L"market_hushen_tool_sm_trends_panel.xml";
  static constexpr const wchar_t* kTimeName = L"sm_dynamic_s%d_time.xml";
  static constexpr const wchar_t* kSummaryTab = L"tab_sm_summary";
  static constexpr const wchar_t* kLists[3] = {L"list_sm_position", L"list_sm_add",
                                               L"list_sm_enter"};
  static constexpr HolderFamily kFamily = HolderFamily::kSmTrends;
  static constexpr int kCountColumn = 133;
  static constexpr int kDateColumn = 150;
  static constexpr const wchar_t* kTitles[3] = {L"总私募个数", L"加仓私募个数", L"新进私募个数"};
  static constexpr const wchar_t* kPct = L"私募持股比例";
  static constexpr const wchar_t* kCapital = L"私募总投入资金";
  static double Pct(const SmCirStockStat& r) { return r.retailHoldPct; }
  static double Capital(const SmCirStockStat& r) { return r.totalRetailInputCapital; }
  static const std::string& Date(const SmCirStockStat& r) { return r.endDate; }
};

// A field of a record read from the element of its name.
template <class Stat>
struct Field {
  const char* name;
  // Exactly one of the three member pointers is set, and it also chooses the conversion. The
  // parser tests i, then d, and takes s for granted otherwise, so an entry with none set would go
  // through a null member pointer.
  int Stat::*i = nullptr;
  double Stat::*d = nullptr;
  std::string Stat::*s = nullptr;
};
// I, D and S build the table entries for int, double and string members. The parameter type makes
// the compiler refuse a member entered under the wrong kind.
template <class Stat>
Field<Stat> I(const char* n, int Stat::*m) {
  return Field<Stat>{n, m, nullptr, nullptr};
}
template <class Stat>
Field<Stat> D(const char* n, double Stat::*m) {
  return Field<Stat>{n, nullptr, m, nullptr};
}
template <class Stat>
Field<Stat> S(const char* n, std::string Stat::*m) {
  return Field<Stat>{n, nullptr, nullptr, m};
}

// The fields both record types share under the same names. stockId, stockName and cirHolderTotal
// are in no table, because ParsePoolText converts them specially.
template <class Stat>
std::vector<Field<Stat>> CommonFields() {
  return {I("id", &Stat::id), S("declareDate", &Stat::declareDate), S("endDate", &Stat::endDate),
          D("declareClosePrice", &Stat::declareClosePrice),
          S("declareTradeDate", &Stat::declareTradeDate)};
}

// Declared without a body, so a further record type needs its own specialisation. The names in the
// tables must equal the XML element names letter for letter, as an element without an entry is
// passed over silently.
template <class Stat>
std::vector<Field<Stat>> Fields();

template <>
std::vector<Field<ForeignCirStockStat>> Fields() {
  using F = ForeignCirStockStat;
  std::vector<Field<F>> f = CommonFields<F>();
  const std::vector<Field<F>> more = {I("foreignAddHolderNum", &F::foreignAddHolderNum),
                                      D("foreignAddHoldNum", &F::foreignAddHoldNum),
                                      D("foreignAddNum", &F::foreignAddNum),
                                      I("foreignNewHolderNum", &F::foreignNewHolderNum),
                                      D("foreignNewHoldNum", &F::foreignNewHoldNum),
                                      D("foreignNewNum", &F::foreignNewNum),
                                      I("foreignReduceHolderNum", &F::foreignReduceHolderNum),
                                      D("foreignReduceHoldNum", &F::foreignReduceHoldNum),
                                      D("foreignReduceNum", &F::foreignReduceNum),
                                      I("foreignQuitHolderNum", &F::foreignQuitHolderNum),
                                      D("foreignQuitHoldNum", &F::foreignQuitHoldNum),
                                      D("foreignHoldPct", &F::foreignHoldPct),
                                      I("holderForeignNum", &F::holderForeignNum),
                                      D("foreignHoldNum", &F::foreignHoldNum),
                                      D("totalForeignInputCapital", &F::totalForeignInputCapital)};
  f.insert(f.end(), more.begin(), more.end());
  return f;
}

template <>
std::vector<Field<SmCirStockStat>> Fields() {
  using F = SmCirStockStat;
  std::vector<Field<F>> f = CommonFields<F>();
  const std::vector<Field<F>> more = {I("retailAddHolderNum", &F::retailAddHolderNum),
                                      D("retailAddHoldNum", &F::retailAddHoldNum),
                                      D("retailAddNum", &F::retailAddNum),
                                      I("retailNewHolderNum", &F::retailNewHolderNum),
                                      D("retailNewHoldNum", &F::retailNewHoldNum),
                                      D("retailNewNum", &F::retailNewNum),
                                      I("retailReduceHolderNum", &F::retailReduceHolderNum),
                                      D("retailReduceHoldNum", &F::retailReduceHoldNum),
                                      D("retailReduceNum", &F::retailReduceNum),
                                      I("retailQuitHolderNum", &F::retailQuitHolderNum),
                                      D("retailQuitHoldNum", &F::retailQuitHoldNum),
                                      D("retailHoldPct", &F::retailHoldPct),
                                      I("holderNum", &F::holderNum),
                                      I("holderRetailOrgNum", &F::holderRetailOrgNum),
                                      I("holderRetailPersonalNum", &F::holderRetailPersonalNum),
                                      D("retailHoldNum", &F::retailHoldNum),
                                      D("holdNum", &F::holdNum),
                                      I("totalRetailNum", &F::totalRetailNum),
                                      D("totalRetailInputCapital", &F::totalRetailInputCapital)};
  f.insert(f.end(), more.begin(), more.end());
  return f;
}

// Reads one stock's holders into a map keyed by the GBK name. If a name occurs twice the later
// element replaces the earlier one, and the map's order, by the bytes of the name, is the order
// the summary list shows.
void ReadHolders(pugi::xml_node list, std::map<std::string, CirHolderTotalItem>* out) {
  for (pugi::xml_node h = list.first_child(); h; h = h.next_sibling()) {
    // Comments and text between the elements are siblings too and carry no holder.
    if (h.type() != pugi::node_element)
      continue;
    CirHolderTotalItem item;
    // A missing child leaves the member at its default, whereas an empty one gives 0. atoll stops
    // at the decimal point, so "1234.56" is read as 1234.
    auto read = [&h](const char* name, double* v) {
      if (pugi::xml_node n = h.child(name))
        *v = static_cast<double>(std::atoll(n.text().get()));
    };
    read("holdNum", &item.holdNum);
    read("addNum", &item.addNum);
    read("newNum", &item.newNum);
    read("reduceNum", &item.reduceNum);
    (*out)[sysapi::Utf8ToGbk(h.child("name").text().get())] = item;
  }
}

// Fills the map from the XML, keyed by security id. The map is emptied first, so after a false
// return the caller has lost its former content; an existing but empty "list" is a success with no
// records.
template <class Stat>
bool ParsePoolText(const std::string& bytes, std::map<int32_t, Stat>* records) {
  records->clear();
  pugi::xml_document doc;
  // The bytes are always taken as UTF-8, with no detection of the encoding, and the text
  // conversions below rely on that.
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8) ||
      !doc.child("list"))
    return false;
  // Built once for each record type and then reused by later parses.
  static const std::vector<Field<Stat>> fields = Fields<Stat>();
  for (pugi::xml_node e = doc.child("list").child("cirStockStatVO"); e;
       e = e.next_sibling("cirStockStatVO")) {
    // Starts from the defaults, so a field the file omits keeps its default. Two records of one
    // security share a key and the later wins; market 1 with code 600000, for example, is stored
    // under 100000000 + 600000 = 100600000.
    Stat r;
    for (pugi::xml_node f = e.first_child(); f; f = f.next_sibling()) {
      const std::string_view name = f.name();
      const char* text = f.text().get();
      if (name == "stockId") {
        const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(std::atoi(text));
        r.market = mc.market;
        r.code = mc.code;
      } else if (name == "stockName") {
        // The name is recoded because narrow texts are turned back with GbkToWide for display. The
        // strings read through the table are stored as they come.
        r.stockName = sysapi::Utf8ToGbk(text);
      } else if (name == "cirHolderTotal") {
        ReadHolders(f, &r.cirHolderTotal);
      } else {
        // A linear search through the table; the first entry of that name ends it, and a name not
        // found changes nothing.
        for (const Field<Stat>& d : fields) {
          if (name != d.name)
            continue;
          if (d.i)
            r.*(d.i) = std::atoi(text);
          else if (d.d)
            r.*(d.d) = std::atof(text);
          else
            r.*(d.s) = text;
          break;
        }
      }
    }
    (*records)[SecurityIdOf(r.market, r.code)] = std::move(r);
  }
  return true;
}

// Keeps the date part of a date with time: "2023-09-30 00:00:00" gives "2023-09-30". A shorter
// text is returned whole and an empty one stays empty.
std::wstring Head10(const std::string& text) {
  return sysapi::GbkToWide(text.substr(0, 10));
}

}  // namespace

// These two plain functions give callers outside this unit access to the parser template, which is
// local to it. They inherit its rule that the map is cleared even on failure.
bool ParseForeignPoolText(const std::string& bytes,
                          std::map<int32_t, ForeignCirStockStat>* records) {
  return ParsePoolText(bytes, records);
}

bool ParseSmPoolText(const std::string& bytes, std::map<int32_t, SmCirStockStat>* records) {
  return ParsePoolText(bytes, records);
}

// Gives the number the count column shows and sorts by: all holders, those that added, or those
// that are new. -1 marks a kind outside 0 to 2.
int PoolHolderCount(const ForeignCirStockStat& r, int kind) {
  switch (kind) {
    case 0:
      return r.holderForeignNum;
    case 1:
      return r.foreignAddHolderNum;
    case 2:
      return r.foreignNewHolderNum;
    default:
      return -1;
  }
}

int PoolHolderCount(const SmCirStockStat& r, int kind) {
  switch (kind) {
    case 0:
      return r.totalRetailNum;
    case 1:
      return r.retailAddHolderNum;
    case 2:
      return r.retailNewHolderNum;
    default:
      return -1;
  }
}

// Kind 0 accepts every record, and so does an unknown kind; only kinds 1 and 2 ask for at least
// one holder of their sort.
bool InPool(const ForeignCirStockStat& r, int kind) {
  return kind == 1 ? r.foreignAddHolderNum > 0 : kind == 2 ? r.foreignNewHolderNum > 0 : true;
}

bool InPool(const SmCirStockStat& r, int kind) {
  return kind == 1 ? r.retailAddHolderNum > 0 : kind == 2 ? r.retailNewHolderNum > 0 : true;
}

std::wstring QuarterText(int year, int quarter) {
  return sysapi::FormatW(L"%d年%d季度", year, quarter);
}

// Year 2023 and quarter 3 give "foreign2023-S3.xml.gz" or "dynamicCondition2023-S3.xml.gz". The
// text must match what the server publishes, since it is the requested name.
std::wstring QuarterDataName(bool foreign, int year, int quarter) {
  return sysapi::FormatW(foreign ? L"foreign%d-S%d.xml.gz" : L"dynamicCondition%d-S%d.xml.gz", year,
                         quarter);
}

// The negated comparison also catches NaN, which would pass a plain "volume <= 0" test and then
// reach the integer cast. Zero and negative volumes show the dashes too, and a fraction of a share
// is cut off.
std::wstring HolderVolumeText(double volume) {
  // The no-value mark is not a volume either.
  if (!(volume > 0) || volume == kNoValue)
    return L"---";
  return miscutil::FormatInt64AmountWithUnit(static_cast<int64_t>(volume)) + L"股";
}

// ---- GridModelPoolStock ----

template <class Stat>
GridModelPoolStock<Stat>::GridModelPoolStock() {
  fw::log::LogInfo("%s::%s|***%s():%x", PoolTraits<Stat>::kModel, PoolTraits<Stat>::kModel,
                   PoolTraits<Stat>::kModel, fw::log::LogAddress(this));
}

template <class Stat>
GridModelPoolStock<Stat>::~GridModelPoolStock() {
  // The push registrations are cancelled while the model is still whole, then any slot left is
  // dropped, so no quote answer can reach a destroyed model.
  StopGetData();
  this->disconnect_all();
  fw::log::LogInfo("%s::~%s|***~%s():%x", PoolTraits<Stat>::kModel, PoolTraits<Stat>::kModel,
                   PoolTraits<Stat>::kModel, fw::log::LogAddress(this));
}

// The order here is the order of the columns in the grid. The other ids are formatted by the base
// model alone.
template <class Stat>
std::vector<int> GridModelPoolStock<Stat>::ColumnIds() {
  using T = PoolTraits<Stat>;
  return {0, 1, T::kCountColumn, 146, 147, 3, 2, T::kDateColumn, 149};
}

// Rebuilds the model from nothing, so it may be called again with other records. It has to run
// before the grid receives the model, as it makes both the columns and the rows.
template <class Stat>
void GridModelPoolStock<Stat>::InitColumns(const std::vector<Stat>& records, int pool_kind) {
  using T = PoolTraits<Stat>;
  columns.clear();
  rows.clear();
  row_cache.clear();
  records_.clear();
  kind_ = pool_kind;
  for (int id : ColumnIds()) {
    // The table entry is copied, so the title and width set below change this model only and not
    // the shared table.
    columns.push_back(GridColumnTable[id]);
    GridColumnDef& c = columns.back();
    if (id == T::kCountColumn) {
      // Any other kind keeps the title from the table, which also protects the array index.
      if (pool_kind >= 0 && pool_kind <= 2)
        c.title = T::kTitles[pool_kind];
      c.width = 160;
    } else if (id == 146) {
      c.title = T::kPct;
    } else if (id == 147) {
      c.title = T::kCapital;
    }
  }
  for (const Stat& r : records) {
    // The foreign model keeps only its pool's records; the private one all.
    if (T::kForeign && !InPool(r, pool_kind))
      continue;
    const int32_t id = SecurityIdOf(r.market, r.code);
    // A security gets one row even if it comes twice: the first occurrence fixes the row's place,
    // while the assignment after this block lets the last occurrence supply the data.
    if (records_.count(id) == 0) {
      data_center::KeySearchStockInfo info;
      std::string name;
      // A security the local code table does not hold still gets its row, with an empty name.
      if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(r.market),
                                                                     r.code, &info))
        name = info.name;
      // The size is read before the row is added, so the stored number equals the row's own index:
      // 0 for the first, 1 for the second.
      rows.push_back(
          QuoteRow{static_cast<int16_t>(r.market), r.code, name, static_cast<int>(rows.size())});
    }
    records_[id] = r;
  }
}

// Returns a copy, and a default record when the security is unknown, so callers need no null test
// but see the default values.
template <class Stat>
Stat GridModelPoolStock<Stat>::FindRecord(int market, const std::string& code) const {
  auto it = records_.find(SecurityIdOf(market, code));
  return it != records_.end() ? it->second : Stat();
}

template <class Stat>
void GridModelPoolStock<Stat>::StartGetData() {
  // getting_ pairs the connection with the registrations; without it a second call would register
  // the lists twice while StopGetData cancels them once.
  if (getting_)
    return;
  // Connected before registering, so that an answer to the first registration cannot be missed.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.connect(
      this, &GridModelPoolStock::OnListAnswer);
  fw::log::LogInfo("%s::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%x",
                   PoolTraits<Stat>::kModel, fw::log::LogAddress(this));
  // Remembers what was registered, because StopGetData builds its cancel requests from this map.
  list_types_.clear();
  for (int32_t type : kListTypes) {
    list_types_[type] = true;
    datacenter::net::HQ_RegType2StockSimple(
        data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_REG),
        &req_id_);
  }
  getting_ = true;
}

template <class Stat>
void GridModelPoolStock<Stat>::StopGetData() {
  if (!getting_)
    return;
  // The slot goes first, so pushes still under way while the cancels are sent no longer touch the
  // model.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  fw::log::LogInfo("%s::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%x",
                   PoolTraits<Stat>::kModel, fw::log::LogAddress(this));
  for (const auto& [type, on] : list_types_) {
    // A copy is passed, so the call cannot change the stored id between one cancel and the next.
    int32_t id = req_id_;
    if (on)
      datacenter::net::HQ_RegType2StockSimple(
          data_center::structs::AllFieldsListRequest(type, data_center::structs::E_HQ_PUSH_CANCEL),
          &id);
  }
  list_types_.clear();
  getting_ = false;
}

template <class Stat>
void GridModelPoolStock<Stat>::OnListAnswer(
    const data_center::structs::RegType2StockSimple_ans& ans,
    const data_center::structs::RegType2StockSimple_req& req,
    const data_center::structs::ResultMsg& msg) {
  this->RegType2StockSimpleHandleData(ans, req, msg);
}

// The base formats the cell first; for the five holder columns the text and colour are then
// replaced from the record. All other columns return the base's cell unchanged.
template <class Stat>
GridCellData GridModelPoolStock<Stat>::FormatCell(const QuoteRow& row,
                                                  const data_center::StockHqRecord& quote,
                                                  const data_center::CWRecord& finance,
                                                  const data_center::KeySearchStockInfo& info,
                                                  int columnId) {
  using T = PoolTraits<Stat>;
  GridCellData cell = GridModelHQBase::FormatCell(row, quote, finance, info, columnId);
  if (columnId != T::kCountColumn && columnId != 146 && columnId != 147 &&
      columnId != T::kDateColumn && columnId != 149)
    return cell;
  const Stat r = FindRecord(row.market, row.code);
  if (columnId == T::kCountColumn) {
    const int n = PoolHolderCount(r, kind_);
    // For a kind outside 0 to 2 the count is -1 and the base's cell stands.
    if (n >= 0 || (kind_ >= 0 && kind_ <= 2)) {
      cell.text = sysapi::FormatW(L"%d", n);
      cell.textColor = kOlive;
    }
  } else if (columnId == 146 || columnId == 147) {
    const double v = columnId == 146 ? T::Pct(r) : T::Capital(r);
    // The negated test sends zero, negative, tiny and NaN values to the dashes, together with the
    // no-value mark: 0.000005 is not shown as "0.00%".
    if (!(v >= 0.00001) || v == kNoValue) {
      cell.text = L"---";
      cell.textColor = kGrey;
    } else if (columnId == 146) {
      // The value is already in percent and is not multiplied: 12.5 becomes "12.50%".
      cell.text = sysapi::FormatW(L"%.2f%%", v);
      cell.textColor = kWhite;
    } else {
      cell.text = miscutil::FormatAmountText(v);
      cell.textColor = kCyan;
    }
  } else {
    cell.text = Head10(columnId == 149 ? r.declareDate : T::Date(r));
    cell.textColor = kWhite;
  }
  return cell;
}

// Gives the key the grid sorts a row by. It starts from the base's key and replaces it for the
// holder columns, using the raw values rather than the cell texts, so that amounts shortened for
// display still order by size.
template <class Stat>
GridSortKey GridModelPoolStock<Stat>::GetSortValue(int row, int columnId) {
  using T = PoolTraits<Stat>;
  GridSortKey key = GridModelHQBase::GetSortValue(row, columnId);
  if (row < 0 || static_cast<size_t>(row) >= rows.size())
    return key;
  const QuoteRow& q = rows[static_cast<size_t>(row)];
  if (columnId == T::kCountColumn) {
    if (kind_ < 0 || kind_ > 2)
      return key;
    key.kind = GridSortKey::kInt;
    key.intValue = PoolHolderCount(FindRecord(q.market, q.code), kind_);
    // A row with the no-value mark is flagged as having no value instead of sorting as a very
    // large count.
    key.hasValue = key.intValue != kNoValueInt;
  } else if (columnId == 146 || columnId == 147) {
    const Stat r = FindRecord(q.market, q.code);
    key.kind = GridSortKey::kDouble;
    // The key is a float, so the mark is narrowed in the same way before the comparison. 7654321
    // lies below 2 to the 24th power, 16777216, and so survives the narrowing exactly.
    key.doubleValue = static_cast<float>(columnId == 146 ? T::Pct(r) : T::Capital(r));
    key.hasValue = key.doubleValue != static_cast<float>(kNoValue);
  } else if (columnId == T::kDateColumn || columnId == 149) {
    const Stat r = FindRecord(q.market, q.code);
    key.kind = GridSortKey::kText;
    // The whole stored string is the key, not just the ten characters the cell shows, so two times
    // on one day can still be ordered.
    key.text = columnId == 149 ? r.declareDate : T::Date(r);
    key.hasValue = !key.text.empty();
  }
  // The model's own columns are no quote columns: the base left their keys
  // without value, which would keep the rows in record order under a sorted
  // header.
  return key;
}

// The member bodies live in this source file, so these instantiations are what other units link
// against; a further record type needs its own line here.
template class GridModelPoolStock<ForeignCirStockStat>;
template class GridModelPoolStock<SmCirStockStat>;

// ---- QuarterPoolPanel ----

template <class Stat>
QuarterPoolPanel<Stat>::QuarterPoolPanel(DuiLib::CPaintManagerUI* pm, const std::wstring& title)
    : HolderPoolBase(pm, L"market_stock_pick_fund_container", title),
      chain_(PoolTraits<Stat>::kFamily,
             DatedFileChain::Events{[this](int page) { SelectPage(page); },
                                    [this](const std::wstring& path) { OnFileReady(path); }}) {
  // The signals are connected before Create sends the first request. Like the chain's callbacks,
  // they are bound to this object, which is why the destructor takes them off again.
  data_wapi_signal::GetCommonSignals().sigGetCirHolderSeasons.connect(
      this, &QuarterPoolPanel::OnQuarterList);
  MainFrameStateSignal().connect(this, &QuarterPoolPanel::OnFrameState);
}

template <class Stat>
QuarterPoolPanel<Stat>::~QuarterPoolPanel() {
  data_wapi_signal::GetCommonSignals().sigGetCirHolderSeasons.disconnect(this);
  MainFrameStateSignal().disconnect(this);
  // Create adds this delegate late; if it returned early there is nothing to remove, and the
  // removal does nothing.
  OnNotify -= DuiLib::MakeDelegate(this, &QuarterPoolPanel::OnPanelNotify);
}

template <class Stat>
DuiLib::CControlUI* QuarterPoolPanel<Stat>::CreateControl(LPCTSTR pstrClass) {
  // The chart is the one element of the layout made here; null tells the builder that the class is
  // not ours.
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// Builds the panel, looks up its controls, wires their notifications and then asks for the quarter
// list. A missing chart, grid or button is tolerated; only a layout that cannot be built makes it
// fail.
template <class Stat>
bool QuarterPoolPanel<Stat>::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kFolder) + PoolTraits<Stat>::kLayout;
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  // GetInterface returns the pointer only when the control really is of that class, so the cast
  // cannot mistake another control for a chart.
  auto chart = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = FindSubControl(name);
    return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
             : nullptr;
  };
  kchart_ = chart(L"kchart");
  fchart_ = chart(L"fchart");
  if (kchart_)
    kchart_->SetPeriod(0);
  if (fchart_)
    fchart_->SetPeriod(100);
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_stock"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    grid_->SetMenuOwner(paint_manager(), this);
    if (GridCtrl* g = grid_->grid()) {
      g->default_sort_column = 2;
      g->sort_column = 2;
    }
    grid_->SetEmptyTips(L"暂无数据");
  }
  // A name the layout lacks is skipped, so one list serves both layouts.
  for (const wchar_t* name :
       {L"import_pick_visual_btn", L"retry_load", L"com_period", L"op_foreign_posotion_pool",
        L"op_foreign_add_pool", L"op_foreign_enter_pool"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &QuarterPoolPanel::OnPanelNotify);
  }
  // The panel listens to itself as well: "visibleseted" is accepted only with the panel as sender,
  // and it sends itself "sethqbjgridfocus".
  OnNotify += DuiLib::MakeDelegate(this, &QuarterPoolPanel::OnPanelNotify);
  // Comes last, because it switches the page at once and its answer fills the combo, both of which
  // need the finished controls.
  RequestQuarterList();
  return true;
}

template <class Stat>
void QuarterPoolPanel<Stat>::SetPos(RECT rc, bool bNeedInvalidate) {
  HolderPoolBase::SetPos(rc, bNeedInvalidate);
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  const std::wstring text = ScreenRectsText(
      this, {L"op_foreign_posotion_pool", L"op_foreign_add_pool", L"op_foreign_enter_pool",
             L"com_period", L"grid_stock", L"retry_load"});
  // Layout passes come often, so the rectangles are logged only when they differ from the last
  // ones logged.
  if (text.empty() || text == loggedRects_)
    return;
  loggedRects_ = text;
  fw::log::LogInfo(L"[%s] screen rects:%s", PoolTraits<Stat>::kPanel, text.c_str());
}

template <class Stat>
int QuarterPoolPanel<Stat>::page() const {
  // The const_cast is needed because FindSubControl is not const; nothing is changed through it.
  DuiLib::CControlUI* c = const_cast<QuarterPoolPanel*>(this)->FindSubControl(L"tab_main");
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

// The code uses three pages of "tab_main": 0 the stock grid, 1 the loading page and 3 the failed
// page with the retry.
template <class Stat>
void QuarterPoolPanel<Stat>::SelectPage(int page) {
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main")) {
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      tab->SelectItem(page);
  }
}

template <class Stat>
int QuarterPoolPanel<Stat>::failed_step() const {
  // A failed quarter list takes precedence, since without quarters no download can be started at
  // all.
  return quarterFailed_ ? kQuarterListStep : chain_.failed_step();
}

template <class Stat>
void QuarterPoolPanel<Stat>::RequestQuarterList() {
  SelectPage(1);
  quarterFailed_ = false;
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeCirHolderSeasonsRequest();
  // Noted before sending, so that an answer arriving during the call is recognised; a newer
  // request makes the older answer stale.
  seasonsId_ = request.requestId;
  wapi->GetCirHolderSeasons(request);
}

template <class Stat>
void QuarterPoolPanel<Stat>::OnQuarterList(int ok,
                                           const data_wapi_signal::GetCirHolderSeasonsRsp& rsp) {
  // The signal is common to all askers, so only the answer with our id is taken. Clearing the id
  // right after means a repeated answer is ignored.
  if (seasonsId_ == 0 || rsp.request.requestId != seasonsId_)
    return;
  seasonsId_ = 0;
  // A failed or empty list would leave the loading page up for good: the
  // failed page offers the retry instead.
  if (ok != 1 || rsp.seasons.empty()) {
    quarterFailed_ = true;
    SelectPage(3);
    fw::log::LogError(L"[%s] quarter list failed, ok[%d] quarters[%d]", PoolTraits<Stat>::kPanel,
                      ok, static_cast<int>(rsp.seasons.size()));
    return;
  }
  // At most the first eight quarters are kept, in the server's order: eleven give 8, three give 3.
  // The combo's index is therefore also the index into quarters_.
  quarters_.assign(rsp.seasons.begin(),
                   rsp.seasons.begin() + std::min<size_t>(rsp.seasons.size(), 8));
  DuiLib::CControlUI* c = FindSubControl(L"com_period");
  auto* combo = c ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
  if (paint_manager() != nullptr && combo != nullptr) {
    combo->RemoveAll();
    for (const data_wapi_signal::CirHolderSeason& q : quarters_) {
      auto* item = new DuiLib::CListLabelElementUI;
      item->SetText(QuarterText(q.year, q.quarter).c_str());
      item->SetFixedHeight(30);
      combo->Add(item);
    }
    // The selection comes back through OnPanelNotify as SelectQuarter(0), which starts the chain.
    // The test below looks at the chain's request id to see whether that happened, so the first
    // quarter is started once and not twice.
    combo->SelectItem(0, false);
  }
  // The combo's "itemselect" starts quarter 0; without one it starts here.
  if (combo == nullptr || chain_.time_list_id() == 0)
    SelectQuarter(0);
}

// Starts the download of one quarter. An index outside the list, such as the -1 of a combo without
// selection, is ignored and leaves the current quarter.
template <class Stat>
void QuarterPoolPanel<Stat>::SelectQuarter(int index) {
  if (index < 0 || static_cast<size_t>(index) >= quarters_.size())
    return;
  quarter_ = index;
  const data_wapi_signal::CirHolderSeason& q = quarters_[static_cast<size_t>(index)];
  // The time list is named by position and the data file by date: index 0 holding 2023 quarter 3
  // asks for "foreign_s1_time.xml" and "foreign2023-S3.xml.gz" in the foreign class.
  chain_.Start(0, DatedFileSet{sysapi::FormatW(PoolTraits<Stat>::kTimeName, index + 1),
                               QuarterDataName(PoolTraits<Stat>::kForeign, q.year, q.quarter)});
}

template <class Stat>
void QuarterPoolPanel<Stat>::OnFileReady(const std::wstring& xml_path) {
  std::string bytes;
  // Parsed into a local map because the parser clears its target first; with records_ itself a bad
  // file would wipe the rows now shown.
  std::map<int32_t, Stat> parsed;
  if (!sysapi::ReadFileToString(sysapi::NativePath(xml_path), &bytes) ||
      !ParsePoolText(bytes, &parsed)) {
    // The rows shown stay; the retry fetches the file again.
    fw::log::LogError(L"%s::ParseFile解析xml文件错误", PoolTraits<Stat>::kPanel);
    SelectPage(3);
    return;
  }
  records_ = std::move(parsed);
  fw::log::LogInfo(L"[%s] quarter[%s] records[%d]", PoolTraits<Stat>::kPanel,
                   chain_.files().data_name.c_str(), static_cast<int>(records_.size()));
  RefreshStockGrid();
}

template <class Stat>
void QuarterPoolPanel<Stat>::SetKind(int kind) {
  // A repeated notification for the current kind would otherwise rebuild the grid and move its
  // state for nothing.
  if (kind == kind_)
    return;
  kind_ = kind;
  RefreshStockGrid();
}

template <class Stat>
void QuarterPoolPanel<Stat>::RefreshStockGrid() {
  // The grid page is shown even when the pool turns out empty; the grid's own tips then fill it.
  SelectPage(0);
  if (!grid_)
    return;
  if (paint_manager() && paint_manager()->GetPaintWindow())
    paint_manager()->SetFocus(grid_);
  // The filter belongs here because the private model keeps every record it is given. The map runs
  // by ascending id, so market 1 (from 100000000) comes before market 0 (from 200000000).
  std::vector<Stat> kept;
  for (const auto& [id, r] : records_) {
    if (InPool(r, kind_))
      kept.push_back(r);
  }
  // A new model each time: the kind and the column titles are fixed in InitColumns, which must
  // have run before the grid sees the model.
  auto* model = new typename PoolTraits<Stat>::Model;
  model->InitColumns(kept, kind_);
  grid_->SetDataModel(model, 1);
  // The summary follows the grid's row (the first after a new model).
  if (!kept.empty()) {
    // The current row may be negative while nothing is selected, hence the lower bound of 0. With
    // an empty pool this block is skipped, and the charts and the summary keep the former stock.
    grid_->SeleteRowFocus(std::max(grid_->GetCurRow(), 0));
    if (std::shared_ptr<HQRowIndex> row = grid_->GetRowUserData(std::max(grid_->GetCurRow(), 0)))
      OnStockSelected(row->market, row->code);
  }
  fw::log::LogInfo(L"[%s] pool kind[%d] rows[%d]", PoolTraits<Stat>::kPanel, kind_,
                   static_cast<int>(kept.size()));
}

template <class Stat>
int QuarterPoolPanel<Stat>::shown_rows() const {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  // A grid without a model counts as no rows.
  return g && g->model() ? g->GetRowCount() : 0;
}

template <class Stat>
DuiLib::CContainerUI* QuarterPoolPanel<Stat>::SummaryList() const {
  // Guards the index into kLists, which has an entry for kinds 0 to 2 only. Callers must expect
  // null, also when the layout lacks the list.
  if (kind_ < 0 || kind_ > 2)
    return nullptr;
  DuiLib::CControlUI* c =
      const_cast<QuarterPoolPanel*>(this)->FindSubControl(PoolTraits<Stat>::kLists[kind_]);
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}

template <class Stat>
int QuarterPoolPanel<Stat>::summary_rows() const {
  DuiLib::CContainerUI* list = SummaryList();
  return list ? list->GetCount() : 0;
}

// Reads one text of a summary row by control name; a row out of range, or a name the row does not
// have, gives an empty text.
template <class Stat>
std::wstring QuarterPoolPanel<Stat>::SummaryText(int row, const wchar_t* name) const {
  DuiLib::CContainerUI* list = SummaryList();
  if (!list || row < 0 || row >= list->GetCount())
    return std::wstring();
  auto* box = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(row)->GetInterface(L"Container"));
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  return c ? std::wstring(c->GetText().GetData()) : std::wstring();
}

// Shows a stock in both charts and lists its holders. The charts are set before the record is
// looked up, so a security without a record still gets its charts while the holder list stays as
// it was.
template <class Stat>
void QuarterPoolPanel<Stat>::OnStockSelected(int market, const std::string& code) {
  if (kchart_ && fchart_) {
    fchart_->SetStock(market, sysapi::GbkToWide(code), true, INT_MAX, 0);
    kchart_->SetStock(market, sysapi::GbkToWide(code), true, INT_MAX, 0);
  }
  auto it = records_.find(SecurityIdOf(market, code));
  DuiLib::CContainerUI* list = SummaryList();
  if (it == records_.end() || list == nullptr)
    return;
  // The summary tab has one page per kind in the same order, so the kind is also the page index.
  if (DuiLib::CControlUI* c = FindSubControl(PoolTraits<Stat>::kSummaryTab)) {
    if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
      tab->SelectItem(kind_);
  }
  list->RemoveAll();
  const std::wstring item = std::wstring(kFolder) + (kind_ == 1 ? L"cir_holder_add_hold_item.xml"
                                                                : L"cir_holder_hold_item.xml");
  int n = 0;
  for (const auto& [name, h] : it->second.cirHolderTotal) {
    // The figure of the current kind decides whether a holder is listed. Only the no-value mark
    // leaves it out: in kind 1 a holder whose addNum is 0 still gets a row, with "---" as its
    // added volume.
    const double shown = kind_ == 0 ? h.holdNum : kind_ == 1 ? h.addNum : h.newNum;
    if (shown == kNoValue)
      continue;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row =
        builder.Create(item.c_str(), nullptr, nullptr, paint_manager(), nullptr);
    auto* box = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
    if (!box) {
      // The row has not been added to the list yet, so nobody else would free it. Deleting null is
      // harmless when the builder itself failed.
      delete row;
      continue;
    }
    // Controls the item layout does not contain are passed over, so the same calls fill both item
    // layouts. The number is counted up only for rows really listed, so skipped holders leave no
    // gap.
    auto set = [box](const wchar_t* control, const std::wstring& text, bool tip) {
      if (DuiLib::CControlUI* child = box->FindSubControl(control)) {
        child->SetText(text.c_str());
        if (tip)
          child->SetToolTip(text.c_str());
      }
    };
    set(L"index", sysapi::FormatW(L"%d", ++n), false);
    set(L"name", sysapi::GbkToWide(name), true);
    set(L"volume", HolderVolumeText(h.holdNum), true);
    set(L"addvolume", HolderVolumeText(kind_ == 2 ? h.newNum : h.addNum), true);
    list->Add(row);
  }
}

template <class Stat>
void QuarterPoolPanel<Stat>::Retry() {
  // Repeats only the part that failed: the quarter list, or else the chain from its own failed
  // step. When neither failed the click does nothing.
  if (quarterFailed_)
    RequestQuarterList();
  else if (chain_.failed_step() != DatedFileChain::kNoStep)
    chain_.Retry();
}

// Passes the main frame's state on to the charts. The signal reaches panels of other windows and
// hidden ones too, so only a visible panel in the named window reacts.
template <class Stat>
void QuarterPoolPanel<Stat>::OnFrameState(int state, HWND window) {
  if (paint_manager() == nullptr || paint_manager()->GetPaintWindow() == nullptr ||
      paint_manager()->GetPaintWindow() != window || !IsVisible())
    return;
  const bool shown = tool_base::IsActiveState(state);
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->OnVisible(shown);
  }
}

// Handles the notifications of the child controls and of the panel itself. It returns true in
// every case, which lets the event source go on to its other delegates.
template <class Stat>
bool QuarterPoolPanel<Stat>::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  const std::wstring type = msg->sType.GetData();
  const std::wstring name = msg->pSender ? msg->pSender->GetName().GetData() : L"";
  if (type == L"visibleseted" && msg->pSender == this) {
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->OnVisible(msg->wParam != 0);
    }
    // Posted rather than called directly (the last argument), so the focus moves only after this
    // change of visibility has been dealt with.
    if (msg->wParam && paint_manager())
      paint_manager()->SendNotify(this, L"sethqbjgridfocus", 0, 0, true);
  } else if (type == L"sethqbjgridfocus") {
    if (grid_ && paint_manager() && paint_manager()->GetPaintWindow()) {
      paint_manager()->SetFocus(grid_);
      grid_->SeleteRowFocus(grid_->GetCurRow());
    }
  } else if (type == L"stockitemselected") {
    if (grid_) {
      if (std::shared_ptr<HQRowIndex> row = grid_->GetRowUserData(grid_->GetCurRow()))
        OnStockSelected(row->market, row->code);
    }
  } else if (type == DUI_MSGTYPE_ITEMSELECT && name == L"com_period") {
    // For a combo, wParam carries the index of the item now selected.
    SelectQuarter(static_cast<int>(msg->wParam));
  } else if (type == DUI_MSGTYPE_SELECTCHANGED && PoolTraits<Stat>::kForeign) {
    // The position of a name is the kind it selects, so the order must follow the kinds. The
    // private class does not take its kind from these options; its kind changes only through
    // SetKind.
    static const wchar_t* const kOptions[] = {L"op_foreign_posotion_pool", L"op_foreign_add_pool",
                                              L"op_foreign_enter_pool"};
    for (int k = 0; k < 3; ++k) {
      if (DuiLib::EqualNoCase(name.c_str(), kOptions[k]))
        SetKind(k);
    }
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load") {
      Retry();
    } else if (name == L"import_pick_visual_btn") {
      // Exports the whole current pool from the records, in order of security id and not in the
      // order the grid is sorted by.
      std::vector<StockKey> list;
      for (const auto& [id, r] : records_) {
        if (InPool(r, kind_))
          list.push_back(StockKey{static_cast<int16_t>(r.market), sysapi::GbkToWide(r.code)});
      }
      tool_base::ImportToVisualPicking(
          paint_manager() ? paint_manager()->GetPaintWindow() : nullptr, list);
    }
  }
  return true;
}

template class QuarterPoolPanel<ForeignCirStockStat>;
template class QuarterPoolPanel<SmCirStockStat>;

// Hands out the handler interface by name. The static_cast matters because the result is an
// untyped pointer: it moves the address to that base's part of the object, and the caller must
// cast back to exactly that type. The name must not be null, since a wstring is built from it.
LPVOID MarketHuShenToolSmTrendsPanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"IMarketHushenSmPoolHandler")
    return static_cast<IMarketHushenSmPoolHandler*>(this);
  return QuarterPoolPanel::GetInterface(name);
}

}  // namespace holders
