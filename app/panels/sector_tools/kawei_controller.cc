/*
 * Supplies change ratios per sector for a chosen day and window from one of three sources: the
 * downloaded day file, the stored history or live quotes. SetDateAndPeriod picks the source; a
 * failed download or a day file without usable values sets live_ and registers the market lists.
 * In live mode each push makes the controller read the quotes of its watch list. All three paths
 * end in the handler's OnKaWeiData. live_ says whether quotes are wanted, started_ whether the
 * lists are registered now.
 */
#include "app/panels/sector_tools/kawei_controller.h"

#include <cmath>
#include <cwctype>

#include "app/panels/sector_tools/sector_services.h"
#include "app/quote_access/quote_access.h"
#include "app/store/hot_sector_data.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

namespace {

// The hot-sector groups that feed the watch list, in order (UTF-8 here; the
// store keeps GBK names).
constexpr const char* kGroups[] = {"五大战区",       "外来和尚会念经", "金融开放全球化",
                                   "一带一路红旗下", "青山绿水保护中", "自力更生创新层",
                                   "经济内循环"};
constexpr double kNoValue = 7654321.0;

// NaN compares unequal to both sentinels, so it would pass as a value without the isnan test.
bool HasValue(double v) {
  return v != kNoValue && v != data_center::kNoValueDouble && !std::isnan(v);
}

}  // namespace

CHsToolKaWeiController::CHsToolKaWeiController()
    : connected_(quote_access::QuoteAccess().IsQuoteConnected()) {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->netStatus.connect(this, &CHsToolKaWeiController::OnNetStatusChangedCallback);
  hub->regCodes.connect(this, &CHsToolKaWeiController::OnRegCodes);
  data_wapi_signal::GetCommonSignals().sigGetSingleFile.connect(
      this, &CHsToolKaWeiController::OnDayFileRsp);
  BuildWatchList();
}

CHsToolKaWeiController::~CHsToolKaWeiController() {
  // The answer connection goes with the controller; the registrations are
  // left to the connection's end.
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  disconnect_all();
}

// Runs again after construction whenever OnRegCodes accepts an answer, hence the clear. Each group
// is resolved to its subgroups and each subgroup to its sectors.
void CHsToolKaWeiController::BuildWatchList() {
  watch_.clear();
  watch_.emplace_back(1, "000001");
  const data_center::HotSectorData* store = data_center::HotSectorData::GetInstance();
  for (const char* group : kGroups) {
    for (const std::string& sub : store->SubGroups(sysapi::Utf8ToGbk(group))) {
      for (const data_center::HotSectorMember& m : store->Sectors(sub))
        watch_.emplace_back(m.market, m.code);
    }
  }
}

void CHsToolKaWeiController::SetDateAndPeriod(const std::wstring& date, int window) {
  date_ = date;
  // window_ later indexes the values of a HotSectorChange, so anything outside 0 to 3 becomes 3:
  // both -1 and 4 end as 3.
  window_ = window < 0 || window > 3 ? 3 : window;
  if (date_ == kToday)
    DownloadDayFile();
  else
    LoadHistory();
}

void CHsToolKaWeiController::DownloadDayFile() {
  const std::wstring path = miscutil::GetAppDataDir() + L"data\\BLOCK\\" + kDayFile;
  // A new request replaces the id, so a late answer to the previous one no longer matches in
  // OnDayFileRsp.
  download_id_ = sector_tools::SectorToolServices().RequestStaticFile(kDayFile, path);
}

void CHsToolKaWeiController::OnDayFileRsp(int ok, const data_wapi_signal::HttpRequestFileRsp& rsp) {
  // The signal also brings answers to other requests. An id of 0 means no download is pending.
  if (download_id_ == 0 || rsp.request.requestId != download_id_)
    return;
  download_id_ = 0;
  if (ok == 1) {
    LoadDayFile(rsp.request.localPath);
    return;
  }
  fw::log::LogInfo("[CHsToolKaWeiController] day file download failed (%d): live quotes", ok);
  // live_ must be set before the call, because StartRequest returns at once while it is false.
  live_ = true;
  StartRequest();
}

void CHsToolKaWeiController::LoadDayFile(const std::wstring& local_path) {
  data_center::HotSectorData* store = data_center::HotSectorData::GetInstance();
  std::string path = sysapi::WideToUtf8(local_path);
  for (char& c : path) {
    if (c == '\\')
      c = '/';
  }
  const bool whole = store->LoadDayFile(path);
  // The first row stands for the whole file in the test below: a 0 in its column for this window
  // counts as no value yet. The empty test has to come before front().
  const std::vector<data_center::HotSectorChange>& day = store->day();
  // A good file with a value for the window ends live mode; a cut or empty
  // one, or one without that value yet, keeps to the live quotes.
  if (!whole || day.empty() || day.front().values[window_] == 0) {
    live_ = true;
    StartRequest();
    return;
  }
  StopRequest();
  live_ = false;
  std::vector<KaWeiValue> entries;
  entries.reserve(day.size());
  for (const data_center::HotSectorChange& c : day)
    entries.push_back({c.market, c.code, c.values[window_]});
  if (handler_)
    handler_->OnKaWeiData(entries);
}

void CHsToolKaWeiController::LoadHistory() {
  // With live_ off, a reconnect or showing the page does not bring live quotes back over the
  // history day.
  live_ = false;
  StopRequest();
  int32_t day = 0;
  for (wchar_t c : date_) {
    if (!std::iswdigit(c))
      break;
    day = day * 10 + (c - L'0');
    // Keeps day within int32_t. At most 99999999 goes into the next round, giving 999999999 at the
    // largest; a longer number stops here and finds no eight-digit day.
    if (day > 99999999)
      break;
  }
  const auto& history = data_center::HotSectorData::GetInstance()->history();
  auto it = history.find(day);
  // For an unknown day the handler is not called, so the page keeps what it shows.
  if (it == history.end())
    return;
  std::vector<KaWeiValue> entries;
  entries.reserve(it->second.size());
  for (const data_center::HotSectorChange& c : it->second)
    entries.push_back({c.market, c.code, c.values[window_]});
  if (handler_)
    handler_->OnKaWeiData(entries);
}

// Serves both registering and cancelling, so lists_ must be filled before the first and cleared
// only after the second.
void CHsToolKaWeiController::SendLists(int32_t action) {
  for (const auto& [type, registered] : lists_) {
    if (!registered)
      continue;
    structs::RegType2StockSimple_req req;
    req.market = 0;
    req.blockType = type;
    req.reserved[0] = 15;
    req.ePushFlag = action;
    quote_access::QuoteAccess().RegType2StockSimple(req, nullptr);
  }
}

// The page may call this at every show; it has an effect only in live mode and when the lists are
// not registered yet.
void CHsToolKaWeiController::StartRequest() {
  if (!live_ || started_)
    return;
  // One answer connection whatever came before (a reconnect clears
  // "started" but leaves the connection).
  auto& answers = data_center::DataCenterSignals::GetInstance()->type2StockSimple;
  answers.disconnect(this);
  answers.connect(this, &CHsToolKaWeiController::RegType2StockSimpleHandleData);
  lists_ = {{0, true}, {2, true}, {30, true}};
  SendLists(structs::E_HQ_PUSH_REG);
  started_ = true;
}

// live_ is left as it is, so hiding the page pauses live mode and the next StartRequest resumes
// it.
void CHsToolKaWeiController::StopRequest() {
  if (!started_)
    return;
  data_center::DataCenterSignals::GetInstance()->type2StockSimple.disconnect(this);
  SendLists(structs::E_HQ_PUSH_CANCEL);
  lists_.clear();
  started_ = false;
}

void CHsToolKaWeiController::RegType2StockSimpleHandleData(
    const structs::RegType2StockSimple_ans& ans,
    const structs::RegType2StockSimple_req&,
    const structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogInfo(
        "CHsToolKaWeiController::RegType2StockSimpleHandleData|Enter, All market data ans "
        "size=%d",
        static_cast<int>(ans.stocks.size()));
    return;
  }
  // The push serves only as a signal: the values are read from the current quotes of the watched
  // sectors, not from the answer's own stocks.
  std::vector<KaWeiValue> entries;
  for (const auto& [market, code] : watch_) {
    data_center::StockHqRecord q;
    if (!quote_access::QuoteAccess().GetCurrStockData(market, code, &q))
      continue;
    // A sector counts only if both change and price hold values; a price within 0.000001 of zero
    // is taken as none.
    if (!HasValue(q.changePercent) || !HasValue(q.lastPrice) || std::fabs(q.lastPrice) <= 0.000001)
      continue;
    entries.push_back({market, code, q.changePercent});
  }
  // When no watched sector has a usable quote, the handler is left alone instead of getting an
  // empty list.
  if (handler_ && !entries.empty())
    handler_->OnKaWeiData(entries);
}

void CHsToolKaWeiController::OnNetStatusChangedCallback(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    fw::log::LogInfo(L"[CHsHqAgrdController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                     status.state, L"长连接正常");
    connected_ = true;
    // A hidden page is not registered on reconnect; it catches up when it is shown and calls
    // StartRequest itself.
    if (handler_ && handler_->IsPanelVisible()) {
      fw::log::LogInfo(L"[CHsHqAgrdController] HQ_RegStockHq . 网络连接上后继续发起请求...");
      StartRequest();
    }
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    fw::log::LogInfo(L"[CHsHqAgrdController] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                     status.state, L"网络断了？？？");
    // Without this the StartRequest after a reconnect would take the lists as still registered and
    // return.
    started_ = false;
    connected_ = false;
  }
}

void CHsToolKaWeiController::OnRegCodes(const structs::RegCodes_ans& ans,
                                        const structs::RegCodes_req&,
                                        const structs::ResultMsg& result) {
  // Only a successful full answer for market 8 rebuilds the list; partial ones and other markets
  // leave it alone.
  if (result.code == 0 && ans.market == 8 && ans.fullFlag != 0)
    BuildWatchList();
}
