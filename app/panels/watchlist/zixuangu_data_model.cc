/*
 * Feeds a watchlist grid with rows, cells, headers and sorting for one stock group, and keeps the
 * quote subscriptions in step with it. rows_ holds the stocks in group order; gbk_codes_,
 * row_cache_ and row_cached_ run parallel to it, and sort_index_ maps a displayed row to a stock.
 * A quote answer only triggers a throttled refresh, which drops the cache, sorts again if needed
 * and lets the grid ask for cells, now read from the local store. Small groups subscribe stock by
 * stock, larger ones by market list. StartGetData does nothing while registered_ is set, so a
 * restart has to go through StopGetData.
 */
#include "app/panels/watchlist/zixuangu_data_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/hq_quote_fields.h"
#include "app/login/user_data_mgr.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/current_user_info.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/number_format.h"
#include "constants/grid_column_table.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "platform/xmlkit/xml_file.h"

namespace structs = data_center::structs;
using data_center::CWRecord;
using data_center::FinanceRecord;
using data_center::KeySearchStockInfo;
using data_center::StockHqRecord;

namespace {

// Marks a figure that isn't there. It is recognised by exact equality, so a value has to be tested
// before any arithmetic or rounding touches it.
constexpr double kNoValue = data_center::kNoValueDouble;
constexpr int64_t kNoCount = data_center::kNoValueInt64;
constexpr wchar_t kDash[] = L"---";

// Colours (COLORREF, 0x00BBGGRR) of the watchlist grid.
constexpr COLORREF Rgb(int r, int g, int b) {
  // Red sits in the low byte: Rgb(0xF4, 0xF6, 0x36) gives 0x0036F6F4.
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}
constexpr COLORREF kCodeColor = Rgb(0xF4, 0xF6, 0x36);
// Rises are red and falls green, the usual convention of mainland Chinese quote screens.
constexpr COLORREF kRise = Rgb(0xEA, 0x28, 0x27);
constexpr COLORREF kFall = Rgb(0x31, 0xED, 0x24);
constexpr COLORREF kEqual = Rgb(0xE6, 0xE6, 0xE6);
constexpr COLORREF kGrey = Rgb(0x99, 0x99, 0x99);
constexpr COLORREF kVolumeColor = Rgb(0x02, 0xE2, 0xF4);
constexpr COLORREF kAmountColor = Rgb(0xF1, 0xFF, 0x59);
constexpr COLORREF kHeaderText = Rgb(0xBC, 0xBF, 0xC4);
constexpr COLORREF kHeaderBack = Rgb(0x25, 0x26, 0x2A);
constexpr COLORREF kRowBack = Rgb(0x1C, 0x1D, 0x21);
constexpr COLORREF kSelectedBack = Rgb(0x32, 0x33, 0x37);
constexpr COLORREF kFlashUp = Rgb(0x39, 0x0B, 0x08);
constexpr COLORREF kFlashDown = Rgb(0x13, 0x2D, 0x15);

constexpr UINT kLeft = 36;
constexpr UINT kCenter = 37;
constexpr UINT kRight = 38;

bool IsNo(double v) {
  return v == kNoValue;
}
// Separate from IsNo: a caller that shows both a missing and a zero figure as a dash has to ask
// both.
bool NearZero(double v) {
  return std::fabs(v) < 0.000001;
}
std::wstring Fmt2(double v) {
  return miscutil::FormatFixed2(v);
}
std::wstring Percent(double v) {
  return Fmt2(v) + L"%";
}
// A leading minus without a digit 1 to 9 after it goes ("-0.00%").
std::wstring NoNegativeZero(std::wstring text) {
  if (!text.empty() && text[0] == L'-' && text.find_first_of(L"123456789") == std::wstring::npos)
    text.erase(0, 1);
  return text;
}
std::wstring PriceText(double v, int decimals) {
  std::wstring out;
  miscutil::FormatNumber(&out, decimals, v);
  return out;
}
COLORREF SignColor(double v, COLORREF zero) {
  return v > 0 ? kRise : v < 0 ? kFall : zero;
}
std::string Gbk(const std::wstring& w) {
  return sysapi::WideToGbk(w);
}
std::wstring Wide(const std::string& gbk) {
  return sysapi::GbkToWide(gbk);
}
// The code alone doesn't identify a stock: 000001 is used here under market 0 as the chart default
// and under market 1 with a display rule of its own.
bool SameStock(const ZxgStockRecord& a, const ZxgStockRecord& b) {
  return a.market == b.market && a.code == b.code;
}
bool Contains(const std::vector<ZxgStockRecord>& list, const ZxgStockRecord& r) {
  return std::any_of(list.begin(), list.end(),
                     [&](const ZxgStockRecord& x) { return SameStock(x, r); });
}

// Columns the cells know besides the default ones.
const std::vector<int>& ExtraColumns() {
  // ParseColumnOrder accepts these ids in a stored order, but the number of columns stays the
  // same, so each one takes the place of a default id.
  static const std::vector<int> ids = {7, 12, 27};
  return ids;
}
bool IsKnownColumn(int id) {
  const auto& d = ZiXuanGuDataModel::DefaultColumns();
  const auto& e = ExtraColumns();
  return std::find(d.begin(), d.end(), id) != d.end() ||
         std::find(e.begin(), e.end(), id) != e.end();
}

// Without a path the answer is "-1", which has no comma. ParseColumnOrder rejects it and the
// caller keeps the order it already had.
std::string ReadStoredOrder() {
  const std::wstring path = CurrentUserInfo::Instance().GetZxgListHeadPath();
  if (path.empty())
    return "-1";
  std::wstring sort;
  ReadZxgListHeadSort(sysapi::NativePath(path), sort);
  return Gbk(sort);
}

// Builds the whole document anew, so nothing else in an existing file survives. The text is
// digits, signs and commas, which have the same bytes in gb2312, so no conversion is needed.
// Returns false when there is no path or the save fails.
bool WriteStoredOrder(const std::string& text) {
  const std::wstring path = CurrentUserInfo::Instance().GetZxgListHeadPath();
  if (path.empty())
    return false;
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "gb2312";
  doc.append_child("zxglistheadsort").append_attribute("sort") = text.c_str();
  return xmlkit::SaveFile(doc, sysapi::NativePath(path));
}

}  // namespace

// Strict ordering used by SortByColumn. The kind decides first, in the same way for both
// directions, so numbers (1) stand before texts (2) even in a descending sort.
bool CompareSortValues(const ZxgSortItem& a, const ZxgSortItem& b, bool ascending) {
  if (a.kind != b.kind)
    return a.kind < b.kind;  // Keeps the order strict when a column mixes kinds.
  if (a.kind == 2) {
    // Texts are GBK bytes compared as unsigned values, so ASCII sorts before Chinese characters.
    // When one text is a prefix of the other the length decides: "AB" comes before "ABC"
    // ascending.
    const int c = std::memcmp(a.text.data(), b.text.data(), std::min(a.text.size(), b.text.size()));
    const bool less = c < 0 || (c == 0 && a.text.size() < b.text.size());
    const bool greater = c > 0 || (c == 0 && a.text.size() > b.text.size());
    return ascending ? less : greater;
  }
  // Descending swaps the operands instead of negating the result. Equal values then answer false
  // in both directions, which std::stable_sort requires.
  if (a.kind == 1)
    return ascending ? a.value < b.value : b.value < a.value;
  return false;
}

// The position in this list is the display position. The ids index GridColumnTable and select the
// cases in GetColumnValue and GetCellData, so a new id needs handling in both. There are 35 ids,
// which fixes the length a stored order must have.
const std::vector<int>& ZiXuanGuDataModel::DefaultColumns() {
  static const std::vector<int> ids = {0,  1,  2,   3,  4,   19,  215, 216, 57, 58, 30, 31,
                                       29, 28, 187, 16, 189, 188, 17,  18,  5,  6,  20, 59,
                                       60, 61, 62,  63, 21,  22,  23,  24,  25, 26, 40};
  return ids;
}

ZiXuanGuDataModel::ZiXuanGuDataModel(RefreshCallback refresh, RightClickCallback rightClick)
    : right_click_(std::move(rightClick)), refresh_(std::move(refresh)) {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &ZiXuanGuDataModel::OnStockHqAns);
  hub->netStatus.connect(this, &ZiXuanGuDataModel::OnNetStatusChanged);
  hub->regStatus.connect(this, &ZiXuanGuDataModel::OnMarketStatusChanged);
  hub->regCodes.connect(this, &ZiXuanGuDataModel::OnMarketCodesChanged);
  GetZxgStockAddedSignal().connect(this, &ZiXuanGuDataModel::OnZxgDataUpdate);
  GetZxgChangedSignal().connect(this, &ZiXuanGuDataModel::OnZxgDataUpdate);
  // The defaults must be in place before parsing: ParseColumnOrder compares the stored count with
  // the size of this vector, and leaves it untouched when the text is rejected.
  columns_ = DefaultColumns();
  ParseColumnOrder(ReadStoredOrder(), &columns_);
}

ZiXuanGuDataModel::~ZiXuanGuDataModel() {
  fw::log::LogInfo(L"ZiXuanGuDataModel::~ZiXuanGuDataModel|~ZiXuanGuDataModel %x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  // The signals outlive the model; a connection left behind would call into a destroyed object.
  disconnect_all();
}

// Milliseconds cut to 32 bits, so the value wraps after about 49.7 days and only differences
// between two ticks mean anything. clock_, when set, replaces the system clock.
uint32_t ZiXuanGuDataModel::Now() const {
  if (clock_)
    return clock_();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Turns a displayed row into an index into rows_. Without a sort the two are the same and
// sort_index_ is ignored. A row that isn't displayed comes back unchanged, so callers check the
// range before indexing.
int ZiXuanGuDataModel::StockIndex(int row) const {
  if (sort_column_ >= 0 && IsDisplayedRow(row))
    return sort_index_[static_cast<size_t>(row)].row;
  return row;
}

// ---- Subscriptions ---------------------------------------------------------

void ZiXuanGuDataModel::StartGetData() {
  // Safe to repeat in effect: an attempt that failed leaves registered_ false, so the next call
  // tries again, while a successful one makes further calls do nothing.
  if (rows_.empty() || registered_)
    return;
  // The limit itself still counts as small: exactly kSimpleModeRows stocks are registered one by
  // one, one more switches to market lists.
  if (static_cast<int>(rows_.size()) <= kSimpleModeRows) {
    simple_mode_ = false;
    RegistHqToSvr();
    fw::log::LogInfo(L"[ZiXuanGuDataModel] StartGetData::RegistHqToSvr");
    return;
  }
  simple_mode_ = true;
  RegistHqStockSimple();
  fw::log::LogInfo(L"[ZiXuanGuDataModel] StartGetData::RegistHqStockSimple");
}

void ZiXuanGuDataModel::RegistHqToSvr() {
  if (registered_rows_.size() == rows_.size() && registered_)
    return;
  fw::log::LogInfo(L"[ZiXuanGuDataModel] 注册行情RegistHqToSvr");
  structs::RegStockHq_req req;
  for (const ZxgStockRecord& r : rows_)
    req.stocks.push_back({r.market, Gbk(r.code)});
  req.level = 1;
  req.kind = 0;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  // Leaving here keeps registered_ false, so the StartGetData call made on reconnect sends the
  // request then.
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogInfo(L"MiniZiXuanGuDataModel::OnConnect, 行情还未连接，这里不进行数据获取");
    return;
  }
  // Counted as registered only when the data center took the request.
  if (!datacenter::net::HQ_RegStockHq(req, &hq_req_id_))
    return;
  // A copy of what was sent, not a view of rows_. The group may change before the cancel, and both
  // UnRegistHqToSvr and OnUpdatazxgRegist need the list the server knows.
  registered_rows_ = rows_;
  registered_ = true;
}

// Subscribes to whole lists instead of single stocks. The loop collects the list types the group
// needs as map keys, so a hundred A shares of market 1 still yield one key, 0. The bool behind
// each key records whether its request was accepted.
void ZiXuanGuDataModel::RegistHqStockSimple() {
  list_types_.clear();
  for (const ZxgStockRecord& r : rows_) {
    if (stockcategory::IsBlock(r.market, r.code))
      list_types_[30] = false;
    if (stockcategory::IsZhiShu(r.market, r.code))
      list_types_[r.market == 1 ? 10423 : 10424] = false;
    if (stockcategory::Is_A_stock(r.market, r.code))
      list_types_[r.market == 1 ? 0 : 2] = false;
  }
  fw::log::LogInfo(
      L"ZiXuanGuDataModel::RegistHqStockSimple|***ZiXuanGuDataModel GetType2StockSimpleSignal "
      L"connect:%x",
      static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  auto& signal = data_center::DataCenterSignals::GetInstance()->type2StockSimple;
  // Disconnecting first leaves one connection after a repeated start; two would handle each answer
  // twice.
  signal.disconnect(this);
  signal.connect(this, &ZiXuanGuDataModel::OnType2StockSimpleAns);
  // A group that needs no list must not count as registered, and with an empty map the loop below
  // would leave an initial true standing.
  bool all_sent = !list_types_.empty();
  for (auto& [type, sent] : list_types_) {
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = type;
    req.reserved[0] = 15;
    req.reserved[1] = 0;
    req.ePushFlag = structs::E_HQ_PUSH_REG;
    int32_t id = 0;
    // Kept per type because StopGetData cancels just the lists that were accepted. One refusal is
    // enough to make all_sent false.
    sent = datacenter::net::HQ_RegType2StockSimple(req, &id);
    all_sent = all_sent && sent;
  }
  // A refused list (no connection) leaves the model unregistered, so the
  // reconnect's start sends the lists again.
  registered_ = all_sent;
}

// Cancels from registered_rows_, since rows_ may already hold another group's stocks. The copy is
// cleared whatever the cancel request returns.
void ZiXuanGuDataModel::UnRegistHqToSvr() {
  if (registered_rows_.empty())
    return;
  fw::log::LogInfo(L"[ZiXuanGuDataModel] 反注册行情RegistHqToSvr");
  structs::RegStockHq_req req;
  for (const ZxgStockRecord& r : registered_rows_)
    req.stocks.push_back({r.market, Gbk(r.code)});
  req.level = 1;
  req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  registered_rows_.clear();
  int32_t id = 0;
  datacenter::net::HQ_RegStockHq(req, &id);
}

void ZiXuanGuDataModel::StopGetData() {
  fw::log::LogInfo(L"[ZiXuanGuDataModel] ----StopGetData------");
  // The flag tells how the running subscription was made. The row count can't be used for this,
  // because the rows may have changed since the start.
  if (simple_mode_) {
    simple_mode_ = false;
    data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
    fw::log::LogInfo(
        L"ZiXuanGuDataModel::UnRegistHqStockSimple|***ZiXuanGuDataModel "
        L"GetType2StockSimpleSignal disconnect:%x",
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    for (const auto& [type, sent] : list_types_) {
      if (!sent)
        continue;
      structs::RegType2StockSimple_req req;
      req.market = 0;
      req.blockType = type;
      req.reserved[0] = 15;
      req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
      int32_t id = 0;
      datacenter::net::HQ_RegType2StockSimple(req, &id);
    }
    list_types_.clear();
  } else {
    UnRegistHqToSvr();
  }
  // Must be reset in both branches, or the next StartGetData would return at once.
  registered_ = false;
}

// Brings a stock-by-stock subscription in line with changed rows by sending differences. With A,
// B, C registered and B, C, D now in the group, A is cancelled and D is added, while B and C stay
// untouched. Expects rows_ to be rebuilt already. With nothing registered yet, every row counts as
// new.
void ZiXuanGuDataModel::OnUpdatazxgRegist() {
  if (simple_mode_)
    return;
  // The group has outgrown single registration. StopGetData cancels the old stocks while
  // simple_mode_ is still false, then StartGetData switches to market lists.
  if (static_cast<int>(rows_.size()) > kSimpleModeRows) {
    StopGetData();
    StartGetData();
    return;
  }
  structs::RegStockHq_req cancel;
  cancel.level = 1;
  cancel.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  for (const ZxgStockRecord& r : registered_rows_) {
    if (!Contains(rows_, r))
      cancel.stocks.push_back({r.market, Gbk(r.code)});
  }
  if (!cancel.stocks.empty()) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] 股票更新反注册行情");
    int32_t id = 0;
    datacenter::net::HQ_RegStockHq(cancel, &id);
  }
  structs::RegStockHq_req add;
  add.level = 1;
  add.ePushFlag = structs::E_HQ_PUSH_REG;
  for (const ZxgStockRecord& r : rows_) {
    if (!Contains(registered_rows_, r))
      add.stocks.push_back({r.market, Gbk(r.code)});
  }
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogInfo(L"OnUpdatazxgRegist::OnConnect, 行情还未连接，这里不进行数据获取");
    // Forgetting the old registration makes the start after a reconnect send the complete list
    // instead of a difference.
    registered_ = false;
    registered_rows_.clear();
    return;
  }
  if (!add.stocks.empty()) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] 股票更新注册行情");
    if (!datacenter::net::HQ_RegStockHq(add, &hq_req_id_)) {
      registered_ = false;
      return;
    }
  }
  // An emptied group counts as unregistered, so StartGetData isn't blocked once stocks are added
  // again.
  registered_ = !rows_.empty();
  registered_rows_ = rows_;
}

// ---- Answers ---------------------------------------------------------------

void ZiXuanGuDataModel::OnStockHqAns(const structs::RegStockHq_ans&,
                                     const structs::RegStockHq_req&,
                                     const structs::ResultMsg&) {
  // The answer's content isn't used; it only signals that the store may have news. After a cancel
  // registered_rows_ is empty, so late answers cause no repaint.
  if (list_visible_ && !registered_rows_.empty())
    RefreshThrottled();
}

void ZiXuanGuDataModel::OnType2StockSimpleAns(const structs::RegType2StockSimple_ans&,
                                              const structs::RegType2StockSimple_req&,
                                              const structs::ResultMsg& msg) {
  if (list_visible_ && msg.code == 0)
    RefreshThrottled();
}

// Limits how often answers rebuild the grid. An answer inside the interval is dropped rather than
// postponed, so its figures appear with the next refresh.
void ZiXuanGuDataModel::RefreshThrottled() {
  if (row_count_ <= 0)
    return;
  // Larger groups cost more to read and sort, so they wait longer: 100 rows refresh at most once a
  // second, 150 every two seconds, 201 every three.
  const int32_t interval = row_count_ <= 100 ? 1000 : row_count_ <= 200 ? 2000 : 3000;
  const uint32_t now = Now();
  const bool closed = sh_status_ == 1 && sz_status_ == 1;
  // Tick 0 means no refresh has happened yet. The unsigned subtraction survives the wrap: from
  // 0xFFFFFFF0 to 0x10 it gives 32 ms. The interval is waived when both exchanges report status 1.
  if (last_refresh_tick_ != 0 && static_cast<int32_t>(now - last_refresh_tick_) < interval &&
      !closed)
    return;
  // A real tick of 0 is stored as 1, since 0 is reserved for "not refreshed yet".
  last_refresh_tick_ = now == 0 ? 1 : now;
  // Clear before sorting: SortByColumn reads every stock and marks it cached, and clearing
  // afterwards would throw that work away.
  ClearCache();
  if (sort_column_ != -1)
    SortByColumn();
  refresh_(kAllRows);
}

// For changes that must show at once. It leaves last_refresh_tick_ alone, so a throttled refresh
// may still follow directly.
void ZiXuanGuDataModel::RefreshNow() {
  ClearCache();
  if (sort_column_ != -1)
    SortByColumn();
  refresh_(kAllRows);
}

void ZiXuanGuDataModel::ClearCache() {
  // Only the flags are reset. The old records stay in row_cache_ and are overwritten on the next
  // read.
  std::fill(row_cached_.begin(), row_cached_.end(), 0);
  // The served row's data goes with the cache, or a hover after a re-sort
  // would show the row's previous stock.
  served_row_ = -1;
}

void ZiXuanGuDataModel::OnNetStatusChanged(const structs::NetStatus& status) {
  if (status.state == 0) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] OnNetStatusChanged 网络状态改变:连接成功");
    fw::log::LogInfo(L"[MainPanelStatusModel] HQ_RegStock2Block 网络连接上后继续发起请求...");
    // A hidden list isn't subscribed, as its answers wouldn't be painted anyway.
    if (list_visible_)
      StartGetData();
    else
      fw::log::LogWarning(L"[ZiXuanGuDataModel] 列表不可见，不需要RegistHqToSvr");
  } else if (status.state == 1) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] OnNetStatusChanged 网络状态改变:断开连接");
    // The cancel matters less here than the reset of registered_: without it StartGetData would do
    // nothing after the reconnect.
    StopGetData();
  } else {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] OnNetStatusChanged 网络状态改变:正在连接中......");
  }
}

void ZiXuanGuDataModel::OnMarketStatusChanged(const structs::RegMarketStatus_ans& ans,
                                              const structs::RegMarketStatus_req& req,
                                              const structs::ResultMsg& msg) {
  if (msg.code != 0)
    return;
  if (ans.vTypeStatus.empty()) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel]OnMarketStatusChanged, 交易状态为空");
    return;
  }
  // Only the first entry speaks for the market. The range check below affects the log line alone;
  // the status is stored whatever its value.
  const int status = ans.vTypeStatus.front().status;
  if (status >= 0 && status <= 20)
    fw::log::LogInfo(L"[ZiXuanGuDataModel]OnMarketStatusChanged, 收到了交易状态的消息[%d]", status);
  // Market 0 is kept as sz and market 1 as sh. RefreshThrottled needs both to decide whether its
  // interval applies.
  if (req.market == 0)
    sz_status_ = status;
  else if (req.market == 1)
    sh_status_ = status;
  else if (req.market == 2)
    m2_status_ = status;
  RefreshNow();
}

void ZiXuanGuDataModel::OnMarketCodesChanged(const structs::RegCodes_ans& ans,
                                             const structs::RegCodes_req&,
                                             const structs::ResultMsg& msg) {
  fw::log::LogInfo(L"[ZiXuanGuDataModel]OnMarketCodesChanged, 收到了码表改变的消息");
  // Only a successful answer with fullFlag set leads to a rebuild of the rows.
  if (msg.code != 0 || ans.fullFlag == 0)
    return;
  // The watchlist may arrive before the code tables: the rows are listed
  // anew once the codes are in.
  ResetSortZxgIndex(group_id_);
  // Has to follow the rebuild, because the subscription difference is computed from the new rows_.
  if (list_visible_)
    OnUpdatazxgRegist();
  EmptyGroupStep();
  RefreshNow();
}

// ---- Rows and groups -------------------------------------------------------

void ZiXuanGuDataModel::ResetSortZxgIndex(int groupId) {
  // Rebuilds rows_ and everything that runs parallel to it, so indexes and sizes agree again.
  // sort_index_ returns to plain group order even while a sort column is set; a refresh afterwards
  // restores the sorted order.
  fw::log::LogInfo(L"[ZiXuanGuDataModel]ResetSortZxgIndex[plate_id_= %d]", group_id_);
  rows_.clear();
  CZxgObject& group = ZxgGroupStore::GetGroup(groupId);
  // Group -1 is loaded from the database each time; for other groups the rows are taken as the
  // store holds them.
  if (groupId == -1)
    group.Load(ZxgMgrCenter::GetInstance()->DatabasePath());
  group.GetValidRows(rows_);
  // Converted once here, because painting and sorting look up every stock by its GBK code again
  // and again.
  gbk_codes_.clear();
  gbk_codes_.reserve(rows_.size());
  for (const ZxgStockRecord& r : rows_)
    gbk_codes_.push_back(Gbk(r.code));
  row_cache_.resize(rows_.size());
  // resize above may keep records of other stocks in their slots, so every flag has to drop to 0
  // before a slot is used.
  row_cached_.assign(rows_.size(), 0);
  sort_index_.clear();
  for (size_t i = 0; i < rows_.size(); ++i)
    sort_index_.push_back({static_cast<int>(i), 0, 0.0f, {}});
  row_count_ = static_cast<int>(rows_.size());
  // Also resets served_row_, whose pointer into row_cache_ may dangle after the resize.
  ClearCache();
}

void ZiXuanGuDataModel::NotifyEmpty(bool empty) {
  if (quote_listener_)
    quote_listener_->OnGroupEmpty(empty);
  // One object may fill both roles, and then it is told just once.
  if (group_listener_ && group_listener_ != quote_listener_)
    group_listener_->OnGroupEmpty(empty);
}

// An empty group moves the chart to 000001 of market 0, so it doesn't stay on a stock that is no
// longer listed.
void ZiXuanGuDataModel::EmptyGroupStep() {
  if (rows_.empty()) {
    SetChartStock(0, L"000001");
    NotifyEmpty(true);
  } else {
    NotifyEmpty(false);
  }
}

void ZiXuanGuDataModel::OnZxgDataUpdate(int& code, int& row, int& groupId) {
  // Group -1 reacts to changes of every group, any other group only to its own.
  if (group_id_ != -1 && groupId != group_id_)
    return;
  fw::log::LogInfo(L"[ZiXuanGuDataModel]OnZxgDataUpdate[plate_id_= %d]", group_id_);
  // Code 0 brings new rows, a subscription update and possibly a new focus. Code 6 is treated the
  // same way, but only while group -1 is shown.
  if (code == 0 || (code == 6 && group_id_ == -1)) {
    ResetSortZxgIndex(group_id_);
    if (list_visible_)
      OnUpdatazxgRegist();
    EmptyGroupStep();
    const int shown = GetRowCount();
    // A negative row, or one past the end, means there is nothing to focus; the update itself has
    // already been applied.
    if (shown > 0 && row >= 0 && row < shown) {
      if (!list_visible_) {
        // Only the fact that a selection is due is kept, not its row. SetListVisible acts on it
        // later, or TakePendingSelect hands it to a caller.
        pending_select_ = true;
        return;
      }
      if (grid_)
        grid_->SeleteRowFocus(row);
    }
    if (list_visible_)
      RefreshThrottled();
  } else if (code == 1) {
    ResetSortZxgIndex(group_id_);
    if (list_visible_)
      RefreshNow();
  }
}

void ZiXuanGuDataModel::SwitchGroup(int groupId) {
  fw::log::LogInfo(L"[ZiXuanGuDataModel] 切换对应的自选股分组 PlateID[%d]", groupId);
  // Stopping comes first: it clears registered_, without which StartGetData below would ignore the
  // new group.
  StopGetData();
  group_id_ = groupId;
  ResetSortZxgIndex(groupId);
  StartGetData();
  if (rows_.empty()) {
    SetChartStock(0, L"000001");
    NotifyEmpty(true);
  } else {
    GridCtrl* grid = grid_ ? grid_->grid() : nullptr;
    if (grid) {
      // The sort is dropped before a row is selected, so the row number refers to the order the
      // user will see.
      grid->RestoreDefaultSort();
      int row = grid->current_row;
      // The same row number now stands for a different stock. With current_row at -1, SelectRow
      // doesn't find its target already current.
      grid->current_row = -1;
      // A row past the end of the new group falls back to the first: row 12 of the old group
      // becomes row 0 when the new one has 5 stocks.
      if (!IsDisplayedRow(row))
        row = 0;
      grid->SelectRow(row, -1, false);
    }
    NotifyEmpty(false);
  }
  RefreshNow();
}

void ZiXuanGuDataModel::SetListVisible(bool visible) {
  list_visible_ = visible;
  if (visible && pending_select_) {
    pending_select_ = false;
    if (grid_)
      grid_->SeleteRowFocus(0);
  }
}

// Reads and clears in one step, so a pending selection is carried out once, either by the caller
// or by SetListVisible.
bool ZiXuanGuDataModel::TakePendingSelect() {
  const bool was = pending_select_;
  pending_select_ = false;
  return was;
}

// Passes one stock to the charts, the stock handler and the quote listener, each of which may be
// absent.
void ZiXuanGuDataModel::SetChartStock(short market, const wchar_t* code) {
  for (CKLineChartPanelUI* chart : {chart_a_, chart_b_}) {
    if (chart)
      chart->SetStock(market, code, true, 2147483647, 0);
  }
  if (stock_handler_)
    stock_handler_->OnCurrStockChanged(market, code);
  StockHqRecord quote;
  // A failed lookup is only logged. The listener is still called, so it has to cope with a record
  // without figures.
  if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, Gbk(code), &quote))
    fw::log::LogWarning(
        L"[ZiXuanGuDataModel] ZiXuanGuDataModel::SetChartStock, GetCurrStockData failed "
        L"setcode[%d], code[%s]",
        market, code);
  if (quote_listener_)
    quote_listener_->OnCurrentStockQuote(quote);
  chart_market_ = market;
  chart_code_ = code;
}

void ZiXuanGuDataModel::OnRowSelected(int row, int) {
  // Selection changes in a hidden list must not move the chart.
  if (!IsDisplayedRow(row) || !list_visible_)
    return;
  const int stock = StockIndex(row);
  if (stock < 0 || stock >= static_cast<int>(rows_.size()))
    return;
  const ZxgStockRecord& r = rows_[static_cast<size_t>(stock)];
  SetChartStock(r.market, r.code.c_str());
}

// Appends the stocks in the order shown, without clearing the vector first. The return value is
// the number of displayed rows, not the number appended.
int ZiXuanGuDataModel::GetDisplayedCodes(std::vector<StockKey>* out) {
  const int n = GetRowCount();
  for (int r = 0; r < n; ++r) {
    const int stock = StockIndex(r);
    if (stock >= 0 && stock < static_cast<int>(rows_.size()))
      out->push_back(
          {rows_[static_cast<size_t>(stock)].market, rows_[static_cast<size_t>(stock)].code});
  }
  return n;
}

void ZiXuanGuDataModel::GetStockList(std::vector<StockKey>* out, int) {
  GetDisplayedCodes(out);
}

// Shared by Enter (flag 0), F5 (flag 1) and double-click (flag -1). The stock's category picks the
// page, and the displayed list travels along with the position of the opened stock in it.
void ZiXuanGuDataModel::OpenRow(int row, int flag, const wchar_t* who) {
  if (!IsDisplayedRow(row))
    return;
  const int stock = StockIndex(row);
  if (stock < 0 || stock >= static_cast<int>(rows_.size()))
    return;
  const ZxgStockRecord& r = rows_[static_cast<size_t>(stock)];
  const std::string code = Gbk(r.code);
  KeySearchStockInfo info;
  // A failed lookup doesn't stop the call: category and name come from info as it stands, and
  // found is used just for the warning at the end.
  const bool found =
      data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(r.market, code, &info);
  global::IPageTagHandler* pages = nullptr;
  // The page handler of the window that holds the grid comes first; the main panel's is the
  // fallback. With neither there is nowhere to open the stock.
  if (grid_ && grid_->GetManager())
    pages = global::PageTagHandlerOfWindow(grid_->GetManager()->GetPaintWindow());
  if (!pages)
    pages = global::MainPanelPageHandler();
  if (!pages)
    return;
  std::vector<StockKey> list;
  GetDisplayedCodes(&list);
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(SingleDetailPanelListEnter::FindIndex(r.market, code, list),
                                     list, &entry->list);
  // A double-click leaves the entry's default flag in place, while Enter and F5 write 0 and 1.
  if (flag >= 0)
    entry->flags[2] = static_cast<uint8_t>(flag);
  entry->list.f5 = flag == 1;
  const int id = pages->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[ZiXuanGuDataModel] %s UpdateShowSingleDetailEnterInfo[%d]...", who, id);
  const std::wstring wcode = r.code;
  const std::wstring name = Wide(info.name);
  const int type = info.category;
  // The order of the tests matters: categories 1 and 6 go to the index page before the
  // single-stock test gets to see them. Categories 22 to 32 open the block page, which takes no
  // market.
  if (type == 1 || type == 6) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] OnEnterKeyDown ShowIndexStock[%d]...", id);
    pages->ShowIndexStock(r.market, wcode, name, id, 0, 18, {});
  } else if (stockcategory::IsSingleStockType(type)) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] OnEnterKeyDown ShowSingleStock[%d]...", id);
    pages->ShowSingleStock(r.market, wcode, name, id, 0, 18, {});
  } else if (type >= 22 && type <= 32) {
    fw::log::LogInfo(L"[ZiXuanGuDataModel] OnEnterKeyDown ShowBlockStock[%d]...", id);
    pages->ShowBlockStock(wcode, name, id, 0, 18, {});
  } else {
    fw::log::LogWarning(
        L"[ZiXuanGuDataModel] OnDBClick 无法打开不支持的股票类型... is_success[%d], type[%d], "
        L"setcode[%d], code[%s], name[%s].",
        found ? 1 : 0, type, r.market, wcode.c_str(), name.c_str());
  }
}

void ZiXuanGuDataModel::OnEnterKeyDown(int row) {
  OpenRow(row, 0, L"OnEnterKeyDown");
}

void ZiXuanGuDataModel::OnKeyF5(int row) {
  OpenRow(row, 1, L"OnEnterKeyDown");
}

void ZiXuanGuDataModel::OnRowDoubleClicked(int row, int) {
  OpenRow(row, -1, L"OnDBClick");
}

// Returns null for a row that isn't displayed or a stock the code table doesn't know, so callers
// have to check the pointer.
std::shared_ptr<HQRowIndex> ZiXuanGuDataModel::GetRowUserData(int row) {
  if (!IsDisplayedRow(row))
    return nullptr;
  const int stock = StockIndex(row);
  if (stock < 0 || stock >= static_cast<int>(rows_.size()))
    return nullptr;
  const ZxgStockRecord& r = rows_[static_cast<size_t>(stock)];
  KeySearchStockInfo info;
  const std::string code = Gbk(r.code);
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(r.market, code, &info))
    return nullptr;
  auto out = std::make_shared<HQRowIndex>();
  out->market = r.market;
  out->code = code;
  out->name = info.name;
  return out;
}

void ZiXuanGuDataModel::OnRightClick(int row, int, int x, int y) {
  if (!IsDisplayedRow(row))
    return;
  std::vector<HQRowIndex> selected;
  if (grid_ && grid_->grid()) {
    std::vector<int> rows;
    grid_->grid()->GetSelectRows(&rows);
    // Selected rows without a code table entry are left out. The clicked stock is reported
    // separately below even when its own lookup fails.
    for (int r : rows) {
      if (std::shared_ptr<HQRowIndex> rec = GetRowUserData(r))
        selected.push_back(*rec);
    }
  }
  const ZxgStockRecord& r = rows_[static_cast<size_t>(StockIndex(row))];
  KeySearchStockInfo info;
  const std::string code = Gbk(r.code);
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(r.market, code, &info);
  if (right_click_)
    right_click_(r.market, code, info.name, x, y, kAllRows, selected);
}

void ZiXuanGuDataModel::MoveRows(std::vector<int> rows, int target) {
  // Row numbers are used directly as indexes into rows_, which holds only in group order, so
  // nothing may be moved while a sort is active.
  if (sort_column_ != -1 || rows.empty())
    return;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  if (target == -2) {
    // The records are copied before the first move: should a change signal rebuild rows_ in
    // between, the remaining row numbers would point at other stocks.
    std::vector<ZxgStockRecord> picked;
    for (int r : rows) {
      if (r >= 0 && r < static_cast<int>(rows_.size()))
        picked.push_back(rows_[static_cast<size_t>(r)]);
    }
    for (const ZxgStockRecord& r : picked)
      center->MoveToTop(r.market, r.code, group_id_);
    return;
  }
  ClearCache();
  fw::log::LogInfo(L"[ZxgMgrCenter] SwapToRow plate[%d]", group_id_);
  center->SwapToRows(rows, target, group_id_);
}

// ---- Header and columns ----------------------------------------------------

int ZiXuanGuDataModel::GetColumnCount() {
  return static_cast<int>(columns_.size());
}

int ZiXuanGuDataModel::GetRowCount() {
  return static_cast<int>(sort_index_.size());
}

// A negative column is the row number column, 55 wide. Past the end the width is 0, and an id
// outside GridColumnTable gets 85.
int ZiXuanGuDataModel::GetColumnWidth(int column) {
  if (column < 0)
    return 55;
  if (column >= static_cast<int>(columns_.size()))
    return 0;
  const int id = columns_[static_cast<size_t>(column)];
  return id >= 0 && id < kGridColumnCount ? GridColumnTable[id].width : 85;
}

int ZiXuanGuDataModel::GetColumnHeader(int column,
                                       std::wstring* title,
                                       COLORREF* textColor,
                                       COLORREF* backColor,
                                       UINT* format) {
  *textColor = kHeaderText;
  *backColor = kHeaderBack;
  if (column < 0 || column >= static_cast<int>(columns_.size())) {
    *title = L"序号";
    *format = kCenter;
    return 0;
  }
  // Ids beyond GridColumnTable get an empty title instead of being read out of range.
  const int id = columns_[static_cast<size_t>(column)];
  *title = id < 0 ? L"序号" : id < kGridColumnCount ? GridColumnTable[id].title : L"";
  *format = column < 2 ? kLeft : kRight;
  return 0;
}

int ZiXuanGuDataModel::GetRowHeader(int row,
                                    bool selected,
                                    std::wstring* text,
                                    COLORREF* textColor,
                                    COLORREF* backColor,
                                    UINT* format) {
  *text = std::to_wstring(row + 1);
  *format = kCenter;
  *textColor = kHeaderText;
  *backColor = selected ? kSelectedBack : kRowBack;
  return 0;
}

// All or nothing: *columns changes only after every check has passed. Each id carries a trailing
// comma, the last one too, so three columns are written "0,1,2,". "0,1,2" has only two commas and
// is rejected.
bool ZiXuanGuDataModel::ParseColumnOrder(const std::string& text, std::vector<int>* columns) {
  const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
  if (commas == 0 || commas != columns->size())
    return false;
  std::vector<int> ids;
  size_t start = 0;
  while (ids.size() < commas) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma - start);
    char* end = nullptr;
    const long id = std::strtol(item.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "3a" leaves end on the "a" and the
    // whole text is refused. The empty item between two commas needs its own test, as it would
    // read as 0.
    if (item.empty() || *end != '\0')
      return false;
    ids.push_back(static_cast<int>(id));
    start = comma + 1;
  }
  // Only a permutation of known ids is taken: an unknown or repeated id
  // would read past the column table or show a column twice.
  std::vector<int> sorted = ids;
  // Sorting a copy puts repeated ids side by side while ids keeps the stored order.
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    return false;
  if (!std::all_of(ids.begin(), ids.end(), IsKnownColumn))
    return false;
  *columns = std::move(ids);
  return true;
}

// Counterpart of ParseColumnOrder: {0, 1, 2} becomes "0,1,2,". The last comma is required, because
// the parser counts commas.
std::string ZiXuanGuDataModel::FormatColumnOrder(const std::vector<int>& columns) {
  std::string out;
  for (int id : columns)
    out += std::to_string(id) + ",";
  return out;
}

// Changes the stored order only. columns_ stays as it is, and the constructor of a later model
// picks up the file. The stored order is the starting point when it is valid, otherwise the
// current columns.
void ZiXuanGuDataModel::MoveColumn(int from, int to) {
  std::vector<int> order = columns_;
  ParseColumnOrder(ReadStoredOrder(), &order);
  const int n = static_cast<int>(order.size());
  if (from >= 0 && from < n && to >= 0 && to < n) {
    const int id = order[static_cast<size_t>(from)];
    // Moving left places the column behind the target: A B C D E with from 4 and to 1 becomes A B
    // E C D. When to + 1 equals from it already stands there, and nothing moves.
    if (to + 1 < from) {
      order.erase(order.begin() + from);
      order.insert(order.begin() + to + 1, id);
    } else if (from < to) {
      order.erase(order.begin() + from);
      order.insert(order.begin() + to, id);
    }
  }
  // Written even when no column moved, so the file then holds the order as it was read.
  const std::string text = FormatColumnOrder(order);
  if (!WriteStoredOrder(text))
    fw::log::LogWarning(L"[ZiXuanGuDataModel] SwapColumn 列表头顺序文件写入失败");
  else
    fw::log::LogInfo(L"[ZiXuanGuDataModel] SwapColumn[%d,%d] zxglisthead.xml sort[%S]", from, to,
                     text.c_str());
}

// ---- Cells -----------------------------------------------------------------

void ZiXuanGuDataModel::LoadRowCache(int stock) {
  if (stock < 0 || stock >= static_cast<int>(rows_.size()) ||
      row_cached_[static_cast<size_t>(stock)])
    return;
  const ZxgStockRecord& r = rows_[static_cast<size_t>(stock)];
  const std::string& code = gbk_codes_[static_cast<size_t>(stock)];
  ZxgRowData& data = row_cache_[static_cast<size_t>(stock)];
  // A quote without a last price doesn't count as cached. It is tried again later, and until then
  // RowDataOf serves the empty record.
  row_cached_[static_cast<size_t>(stock)] =
      ReadStock(r.market, code, &data) && data.quote.lastPrice != kNoValue;
}

// On failure *out may still hold an older record, so callers must either ignore it or reset it.
bool ZiXuanGuDataModel::ReadStock(short market, const std::string& code, ZxgRowData* out) {
  auto* store = data_center::CPTDBEngine::GetInstance();
  if (!store->GetCurrStockData(market, code, &out->quote))
    return false;
  // The slot may hold another stock's record from before.
  if (!store->GetCWData(market, code, &out->finance))
    out->finance = data_center::CWRecord();
  return true;
}

const ZxgRowData& ZiXuanGuDataModel::RowDataOf(int row) {
  // Cells of one row tend to be asked for together, so the last row's record is kept at hand. With
  // a single row the number never changes, and a quote that arrives late would be missed without
  // the second condition.
  if (row != served_row_ || GetRowCount() == 1) {
    served_row_ = row;
    const int stock = StockIndex(row);
    LoadRowCache(stock);
    const bool cached = stock >= 0 && stock < static_cast<int>(row_cached_.size()) &&
                        row_cached_[static_cast<size_t>(stock)];
    // Static, so the returned reference stays valid for stocks that have no quote.
    static const ZxgRowData kEmpty;
    served_ = cached ? &row_cache_[static_cast<size_t>(stock)] : &kEmpty;
  }
  return *served_;
}

// Change over several days for the ids 57 to 63. *ok tells a missing figure from a true 0.0, as
// both return 0.0.
double ZiXuanGuDataModel::NDayChange(int id, const StockHqRecord& q, bool* ok) {
  *ok = false;
  const int k = id - 57;
  // Large groups use the percentages that come with the quote; small ones compute them from stored
  // closing prices.
  if (row_count_ > kSimpleModeRows) {
    const double v = q.nDays->values[static_cast<size_t>(k)];
    if (IsNo(v))
      return 0.0;
    *ok = true;
    return v;
  }
  data_center::NDaysPreCloseRecord closes;
  if (!data_center::CPTDBEngine::GetInstance()->GetNDaysHisPreClosePriceData(q.market, q.code,
                                                                             &closes) ||
      IsNo(q.lastPrice) || q.lastPrice < 0.00001)
    return 0.0;
  // Position of each column's close in the record, in 4-byte words. Id 59 gives k = 2, word 5,
  // byte offset 20.
  static constexpr int kWords[7] = {2, 3, 5, 6, 7, 8, 9};
  int32_t word = 0;
  std::memcpy(&word, closes.data() + kWords[k] * 4, sizeof word);
  // Zero has to be excluded as well, because the close is the divisor below.
  if (word == data_center::kNoValueInt || word == 0)
    return 0.0;
  // Closes are stored times 10000: 125000 is 12.50, and with a last price of 13.00 the result is
  // 4.00 percent.
  const double base = word / 10000.0;
  *ok = true;
  return (q.lastPrice - base) / base * 100.0;
}

// Percent change against the price recorded when the stock joined the group. Before the first
// trade the previous close stands in for the last price.
double ZiXuanGuDataModel::ChangeSinceAdded(const StockHqRecord& q, bool* ok) {
  *ok = false;
  double price = q.lastPrice;
  if (IsNo(price) || NearZero(price))
    price = q.preClosePrice;
  const double add =
      ZxgMgrCenter::GetInstance()->GetZxgSubmitPrice(q.market, Wide(q.code), group_id_);
  if (IsNo(add) || NearZero(add) || IsNo(price))
    return 0.0;
  // Both prices are cut to thousandths before subtracting. For 10.50 against 10.00 that is 10500 -
  // 10000 = 500, then 0.5 * 100 / 10.00 = 5.00 percent.
  const int32_t diff = static_cast<int32_t>(std::trunc(1000.0 * price)) -
                       static_cast<int32_t>(std::trunc(1000.0 * add));
  *ok = true;
  return static_cast<float>(diff) / 1000.0f * 100.0 / add;
}

// Gives a column's raw value. The result says how to sort it: 0 for none, 1 for the number in
// *value, 2 for the text in *text. SortByColumn relies on the kind; GetCellData takes the value
// and text and decides for itself what counts as missing.
int ZiXuanGuDataModel::GetColumnValue(int id,
                                      double* value,
                                      std::wstring* text,
                                      const StockHqRecord& q,
                                      const CWRecord& fin) {
  int kind = 1;
  const bool suspended = hq_fields::TradingStatus(q) == 9;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  switch (id) {
    // Code, name and industry return early, so the suspension check at the end doesn't push them
    // to the bottom of a sort.
    case 0:
      *text = Wide(q.code);
      return 2;
    case 1:
      *text = Wide(q.name);
      return 2;
    case 40: {
      std::string industry;
      data_center::BlockFileData::GetInstance()->GetIndustryByCode(q.market, q.code, &industry);
      *text = Wide(industry);
      return text->empty() ? 0 : 2;
    }
    case 215:
    case 27:
      *text = id == 215 ? center->GetZxgCreatedDate(q.market, Wide(q.code), group_id_)
                        : center->GetZxgAddTime(q.market, Wide(q.code), group_id_);
      // The text stays filled for a suspended stock: it sorts with the empty ones, yet the cell
      // can still show it.
      return text->empty() || suspended ? 0 : 2;
    case 2:
      *value = q.changePercent;
      break;
    case 3:
      *value = q.lastPrice;
      break;
    case 4:
      *value = q.change;
      break;
    case 5:
      *value = q.volume == kNoCount ? kNoValue : static_cast<double>(q.volume);
      break;
    case 6:
      *value = q.amount;
      break;
    case 16:
      *value = hq_fields::TurnoverRate(q);
      break;
    case 17:
      *value = hq_fields::VolumeRatio(q);
      break;
    case 18:
      *value = q.amplitude;
      break;
    case 19:
      *value = hq_fields::RiseSpeed(q);
      break;
    case 28:
      *value = q.preClosePrice;
      break;
    case 29:
      *value = q.openPrice;
      break;
    case 30:
      *value = q.highPrice;
      break;
    case 31:
      *value = q.lowPrice;
      break;
    case 188:
      *value = q.extValues[2];
      break;
    case 189:
      *value = q.extValues[3];
      break;
    case 7:
      *value = hq_fields::MainNetBuy(q);
      break;
    case 12:
      *value = hq_fields::MainNetRatio(q);
      break;
    case 187:
      // Opening gap in percent: an open of 10.20 after a close of 10.00 gives 2.00. A previous
      // close of zero yields 0.0 instead of a division by zero.
      if (IsNo(q.openPrice) || IsNo(q.preClosePrice))
        *value = kNoValue;
      else
        *value =
            q.preClosePrice == 0 ? 0.0 : (q.openPrice - q.preClosePrice) * 100 / q.preClosePrice;
      break;
    case 216: {
      bool ok = false;
      *value = ChangeSinceAdded(q, &ok);
      if (!ok)
        kind = 0;
      break;
    }
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63: {
      bool ok = false;
      *value = NDayChange(id, q, &ok);
      // Returned directly, so suspension isn't considered, and a missing figure sorts as 0.0 among
      // the numbers.
      return 1;
    }
    case 21:
    case 23:
      *value = fin.values[id == 21 ? FinanceRecord::kFloatShares : FinanceRecord::kTotalShares];
      // Written as a negation so that NaN fails the test too.
      if (!(*value > 0.0))
        kind = 0;
      break;
    case 22:
    case 24:
      *value = id == 22 ? hq_fields::CirculatingMarketValue(q) : hq_fields::TotalMarketValue(q);
      if (!(*value > 0.0))
        kind = 0;
      break;
    case 26:
      *value = hq_fields::PbRatio(q);
      if (!(*value > 0.0))
        kind = 0;
      break;
    case 20:
    case 25: {
      *value = id == 20 ? hq_fields::PeRatio(q) : fin.values[FinanceRecord::kEps];
      const std::wstring code = Wide(q.code);
      // For indexes and blocks a ratio that rounds to 0.00 counts as missing; for other stocks a
      // zero stays a sortable number.
      if (Fmt2(*value) == L"0.00" &&
          (stockcategory::IsZhiShu(q.market, code) || stockcategory::IsBlock(q.market, code)))
        kind = 0;
      break;
    }
    default:
      *value = 0.0;
      return 1;
  }
  if (suspended)
    kind = 0;
  if (*value == kNoValue)
    kind = 0;
  return kind;
}

int ZiXuanGuDataModel::GetCellData(int row,
                                   int col,
                                   bool selected,
                                   std::wstring* text,
                                   COLORREF* textColor,
                                   COLORREF* tint,
                                   UINT* format,
                                   bool* markup) {
  // Returns -1 with the outputs untouched. The check must come first, since both rows_ and
  // columns_ are indexed below.
  if (!IsDisplayedRow(row) || col < 0 || col >= static_cast<int>(columns_.size()))
    return -1;
  if (markup)
    *markup = false;
  const ZxgRowData& d = RowDataOf(row);
  const StockHqRecord& q = d.quote;
  const CWRecord& fin = d.finance;
  const int stock = StockIndex(row);
  // Code and name come from the group's record, not the quote, so they show even when RowDataOf
  // serves the empty record.
  const ZxgStockRecord& rec = rows_[static_cast<size_t>(stock)];
  const bool suspended = hq_fields::TradingStatus(q) == 9;
  // No price, no amount and no volume together mean there has been no trade yet. Most price
  // columns then show a dash instead of zeros.
  const bool not_traded = NearZero(q.lastPrice) && NearZero(q.amount) && q.volume == 0;
  const int id = columns_[static_cast<size_t>(col)];
  const int decimals = 2;
  double value = 0.0;
  std::wstring vtext;
  const int kind = GetColumnValue(id, &value, &vtext, q, fin);
  (void)kind;
  *format = kRight;
  *tint = 0;
  // Remembers that a price flash has set the tint, so that selection doesn't paint over it at the
  // end.
  bool back_set = false;
  auto set = [&](std::wstring t, COLORREF c) {
    *text = std::move(t);
    *textColor = c;
  };
  auto dash = [&](COLORREF c = kGrey) { set(kDash, c); };
  const bool gone = suspended || not_traded;
  switch (id) {
    case 0:
      *format = kLeft;
      set(rec.code, kCodeColor);
      break;
    case 1: {
      *format = kLeft;
      KeySearchStockInfo info;
      if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(rec.market, Gbk(rec.code),
                                                                     &info)) {
        set(Wide(info.name), kCodeColor);
      } else {
        fw::log::LogWarning(L"[ZiXuanGuDataModel] GetData GetMarketCodeInfoByCode[%s]失败了",
                            rec.code.c_str());
        set(L"", kCodeColor);
      }
      break;
    }
    case 2:
      if (gone || IsNo(q.changePercent)) {
        dash();
      } else {
        std::wstring t = Percent(value);
        // The colour follows the rounded text: 0.004 shows as "0.00%" and is grey, not red.
        const COLORREF c = t == L"0.00%" ? kGrey : q.changePercent > 0 ? kRise : kFall;
        set(std::move(t), c);
      }
      break;
    case 3:
      if (IsNo(q.lastPrice) || gone) {
        dash();
      } else {
        // The price takes its colour from the percentage change. A missing percentage is treated
        // as 0.00 and gives the neutral colour.
        const std::wstring pct = IsNo(q.changePercent) ? L"0.00" : Fmt2(q.changePercent);
        set(PriceText(q.lastPrice, decimals), pct == L"0.00"        ? kEqual
                                              : q.changePercent > 0 ? kRise
                                                                    : kFall);
        const double flash = hq_fields::FlashValue(q);
        if (!IsNo(flash) && flash > 0.00001) {
          *tint = kFlashUp;
          back_set = true;
        } else if (!IsNo(flash) && flash < -0.00001) {
          *tint = kFlashDown;
          back_set = true;
        }
      }
      break;
    case 4:
      if (gone || IsNo(q.change)) {
        dash();
      } else {
        std::wstring t = PriceText(q.change, decimals);
        const COLORREF c = (t == L"0.00" || t == L"0.000" || t == L"0.0") ? kGrey
                           : q.change > 0                                 ? kRise
                                                                          : kFall;
        set(std::move(t), c);
      }
      break;
    case 5: {
      bool none = q.volume == kNoCount;
      // For 000001 of market 1 a volume of zero counts as missing and shows a dash, where other
      // stocks show a grey zero.
      if (rec.market == 1 && rec.code == L"000001" && q.volume <= 0)
        none = true;
      if (gone || none)
        dash();
      else
        set(miscutil::FormatInt64WithUnit(q.volume) + L"手", q.volume == 0 ? kGrey : kVolumeColor);
      break;
    }
    case 6: {
      bool none = IsNo(q.amount);
      if (rec.market == 1 && rec.code == L"000001" && NearZero(q.amount))
        none = true;
      if (gone || none) {
        dash();
      } else {
        std::wstring t = miscutil::FormatAmountText(q.amount);
        const COLORREF c = t == L"0" ? kGrey : kAmountColor;
        set(std::move(t), c);
      }
      break;
    }
    case 16:
      if (gone || IsNo(value) || NearZero(value))
        dash(kEqual);
      else
        set(Percent(value), kEqual);
      break;
    case 17:
      if (gone || IsNo(value))
        dash(kVolumeColor);
      else
        set(Fmt2(value), kVolumeColor);
      break;
    case 18:
    case 19:
      if (gone || IsNo(value)) {
        dash();
      } else {
        std::wstring t = Percent(value);
        const COLORREF c = t == L"0.00%" ? kGrey
                           : id == 18    ? kVolumeColor
                           : value > 0   ? kRise
                                         : kFall;
        set(std::move(t), c);
      }
      break;
    case 20: {
      // Only not_traded is tested, so a suspended stock keeps its ratio. A negative ratio is
      // replaced by the word for a loss.
      const double pe = hq_fields::PeRatio(q);
      if (IsNo(pe) || not_traded)
        dash();
      else if (NearZero(pe))
        dash(kEqual);
      else if (pe < 0)
        set(L"亏损", kEqual);
      else
        set(Fmt2(pe), kEqual);
      break;
    }
    case 21:
    case 23: {
      const double v =
          fin.values[id == 21 ? FinanceRecord::kFloatShares : FinanceRecord::kTotalShares];
      const std::wstring t = IsNo(v) ? L"" : miscutil::FormatAmountText(v);
      if (IsNo(v) || t == L"0" || t.empty())
        dash();
      else
        set(t, kEqual);
      break;
    }
    case 22:
    case 24: {
      const double v =
          id == 22 ? hq_fields::CirculatingMarketValue(q) : hq_fields::TotalMarketValue(q);
      if ((q.volume == 0 && NearZero(q.openPrice)) || IsNo(v) || NearZero(v))
        dash();
      else
        set(miscutil::FormatAmountText(v), kEqual);
      break;
    }
    case 25:
      // Shows the text that came with the finance record, while sorting uses the numeric value
      // from GetColumnValue.
      if (fin.epsText.empty())
        dash();
      else
        set(Wide(fin.epsText), kEqual);
      break;
    case 26: {
      const double pb = hq_fields::PbRatio(q);
      if (IsNo(pb) || std::fabs(pb) < 0.000001)
        dash();
      else
        set(Fmt2(pb), kEqual);
      break;
    }
    case 28:
      if (IsNo(q.preClosePrice) || not_traded)
        dash();
      else
        set(PriceText(q.preClosePrice, decimals), kGrey);
      break;
    case 29:
    case 30:
    case 31:
      if (IsNo(value) || NearZero(value) || gone) {
        dash();
      } else {
        // The margin of 0.00001 around the previous close keeps floating-point noise from
        // colouring an unchanged price.
        const COLORREF c = value > q.preClosePrice + 0.00001   ? kRise
                           : value < q.preClosePrice - 0.00001 ? kFall
                                                               : kEqual;
        set(PriceText(value, decimals), c);
      }
      break;
    case 40:
      if (vtext.empty())
        dash(kCodeColor);
      else
        set(vtext, kCodeColor);
      break;
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63: {
      bool ok = false;
      // Asked a second time because GetColumnValue doesn't pass on whether the figure exists.
      const double v = NDayChange(id, q, &ok);
      if ((q.volume == 0 && NearZero(q.openPrice)) || !ok)
        dash();
      else
        set(NoNegativeZero(Percent(v)), SignColor(v, kGrey));
      break;
    }
    case 187:
      if (IsNo(q.openPrice) || NearZero(q.openPrice) || gone || IsNo(value))
        dash();
      else
        set(NoNegativeZero(Percent(value)), SignColor(value, kGrey));
      break;
    case 188:
    case 189:
      // These figures may carry the integer marker converted to double, so both markers have to be
      // ruled out before the cast to int64_t.
      if (IsNo(value) || value == static_cast<double>(kNoCount) || gone)
        dash();
      else
        set(miscutil::FormatInt64WithUnit(static_cast<int64_t>(value)), id == 188 ? kRise : kFall);
      break;
    case 215:
      if (vtext.empty())
        dash(kEqual);
      else
        set(vtext, kEqual);
      break;
    case 216: {
      bool ok = false;
      const double v = ChangeSinceAdded(q, &ok);
      // Only suspension is tested, not the lack of trades, because ChangeSinceAdded falls back on
      // the previous close.
      if (!ok || suspended)
        dash();
      else
        set(NoNegativeZero(Percent(v)), SignColor(v, kGrey));
      break;
    }
    case 7:
      if (gone || IsNo(value)) {
        dash();
      } else {
        // The magnitude is formatted first and the sign put back afterwards, so a figure that
        // rounds to "0" never gets a minus.
        std::wstring t = miscutil::FormatAmountText(std::fabs(value));
        if (t == L"0")
          t = L"0.00";
        else if (value < 0)
          t = L"-" + t;
        set(t, t == L"0.00" ? kGrey : value > 0 ? kRise : kFall);
      }
      break;
    case 12:
      if (gone || IsNo(value)) {
        dash();
      } else {
        std::wstring t = Percent(value);
        const COLORREF c = t == L"0.00%" ? kGrey : value > 0 ? kRise : kFall;
        set(std::move(t), c);
      }
      break;
    case 27:
      set(vtext, kEqual);
      break;
    default:
      set(L"", kEqual);
      break;
  }
  // A flash outranks the selection colour. An unselected price cell keeps its flash tint or 0,
  // while other unselected cells get the row colour.
  if (selected) {
    if (!back_set)
      *tint = kSelectedBack;
  } else if (id != 3) {
    *tint = kRowBack;
  }
  return 0;
}

// ---- Sorting ---------------------------------------------------------------

int ZiXuanGuDataModel::SortRows(int column,
                                bool ascending,
                                int* currentRow,
                                std::vector<int>* sel) {
  // Column -1 switches sorting off: StockIndex then ignores sort_index_, and the rows appear in
  // group order.
  sort_column_ = column;
  sort_ascending_ = ascending;
  fw::log::LogInfo(L"[ZiXuanGuDataModel] SortRows column[%d] ascending[%d]", column,
                   ascending ? 1 : 0);
  ClearCache();
  if (sort_column_ != -1) {
    // The grid's own current row and selection follow their stocks.
    GridCtrl* grid = grid_ ? grid_->grid() : nullptr;
    std::vector<int> selection = sel ? *sel : (grid ? grid->multi_selection : std::vector<int>{});
    int current = currentRow ? *currentRow : (grid ? grid->current_row : -1);
    // Row numbers are turned into stocks before SortByColumn replaces sort_index_. If row 2 stands
    // for stock 5 and the sort puts that stock first, the current row becomes 0.
    const int cur_stock = IsDisplayedRow(current) ? StockIndex(current) : -1;
    std::vector<int> sel_stocks;
    for (int r : selection) {
      if (IsDisplayedRow(r))
        sel_stocks.push_back(StockIndex(r));
    }
    SortByColumn();
    // Inverse of StockIndex by linear search; -1 when the stock isn't in the index.
    auto position = [&](int stock) {
      for (size_t i = 0; i < sort_index_.size(); ++i) {
        if (sort_index_[i].row == stock)
          return static_cast<int>(i);
      }
      return -1;
    };
    const int new_current = cur_stock >= 0 ? std::max(position(cur_stock), 0) : current;
    std::vector<int> new_sel;
    for (int s : sel_stocks) {
      const int p = position(s);
      if (p >= 0)
        new_sel.push_back(p);
    }
    std::sort(new_sel.begin(), new_sel.end());
    if (currentRow)
      *currentRow = new_current;
    if (sel)
      *sel = new_sel;
    // The grid is written only where the caller passed no pointer; otherwise the caller applies
    // the result itself.
    if (grid && !currentRow)
      grid->current_row = new_current;
    if (grid && !sel)
      grid->multi_selection = new_sel;
  }
  if (refresh_)
    refresh_(kAllRows);
  return 0;
}

// Reads every stock afresh, builds one key per stock and replaces sort_index_. A column outside
// the range leaves the present order alone.
void ZiXuanGuDataModel::SortByColumn() {
  if (sort_column_ < 0 || sort_column_ >= static_cast<int>(columns_.size()))
    return;
  const int id = columns_[static_cast<size_t>(sort_column_)];
  auto* store = data_center::CPTDBEngine::GetInstance();
  std::vector<ZxgSortItem> valued, empty;
  valued.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const ZxgStockRecord& r = rows_[i];
    const std::string& code = gbk_codes_[i];
    ZxgRowData& data = row_cache_[i];
    if (!ReadStock(r.market, code, &data)) {
      // Without this reset the key would be taken from whatever the slot held before.
      data.quote = data_center::StockHqRecord();
      data.finance = data_center::CWRecord();
    }
    // GetColumnValue looks up industry, dates and the added price by the quote's market and code,
    // so an empty quote still needs its identity.
    if (data.quote.code.empty()) {
      data.quote.market = r.market;
      data.quote.code = code;
    }
    // Only the name column reads the name (the code table's).
    KeySearchStockInfo info;
    if (id == 1 && store->GetMarketCodeInfo(r.market, code, &info))
      data.quote.name = info.name;
    double value = 0.0;
    std::wstring text;
    const int kind = GetColumnValue(id, &value, &text, data.quote, data.finance);
    // Keys are stored as float, about seven digits: 16777216 and 16777217 become equal and then
    // keep their group order.
    ZxgSortItem item{static_cast<int>(i), kind, static_cast<float>(value),
                     kind == 2 ? Gbk(text) : std::string()};
    // Same rule as in LoadRowCache, so painting after the sort can use these records without
    // reading them again.
    row_cached_[i] = data.quote.lastPrice != kNoValue;
    (kind == 0 ? empty : valued).push_back(std::move(item));
  }
  const bool asc = sort_ascending_;
  // Stable: rows with equal keys keep their group order.
  std::stable_sort(valued.begin(), valued.end(), [asc](const ZxgSortItem& a, const ZxgSortItem& b) {
    return CompareSortValues(a, b, asc);
  });
  // Stocks without a value stay last in both directions: 3, none, 1 becomes 1, 3, none ascending
  // and 3, 1, none descending.
  valued.insert(valued.end(), empty.begin(), empty.end());
  sort_index_ = std::move(valued);
  // The row number served last may now belong to another stock, so the remembered record must not
  // be reused.
  served_row_ = -1;
}
