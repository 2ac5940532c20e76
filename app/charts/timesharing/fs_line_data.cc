// The time-sharing chart's data: the security and mode, the requests, the
// answers of the data center and the minute file of a past day.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/fs_line_services.h"
#include "app/charts/timesharing/min_file.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/file_records.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace fsline {
namespace {

// The pair names the reference index. FSLineDataResponse uses both values to tell its answers from
// the charted security's, while the subscribe and unsubscribe calls skip the code lookup for its
// market.
constexpr char kRefIndexCode[] = "888004";
constexpr int16_t kRefIndexMarket = 9;

// Prices are compared with a tolerance of 1e-6, so 10.01 and a 10.01 that picked up rounding noise
// count as unchanged. NaN is near nothing, itself included.
bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-6;
}

// The price is written twice because the average is not known yet. Callers run CalcAverage over
// the result, directly or through FSLineDataHanding, before the points are drawn.
std::vector<MinutePoint> ToPoints(const std::vector<structs::MinutePoint>& in) {
  std::vector<MinutePoint> out;
  out.reserve(in.size());
  for (const auto& p : in)
    out.push_back({p.minute, p.price, p.price, p.volume, p.amount});
  return out;
}

// The returned pointer belongs to keep, so keep has to outlive the log call and must not be
// changed while the pointer is in use. Callers also reuse keep for later log lines.
const wchar_t* W(const std::string& s, std::wstring* keep) {
  *keep = sysapi::GbkToWide(s);
  return keep->c_str();
}

}  // namespace

// Turns the leading digits of a code into a number used as a request id and in logs: "600000"
// gives 600000, "000001" gives 1, and a code that starts with a letter gives 0. Different codes
// can therefore share a number, so answers also need checking by market and code.
int32_t CodeNumber(const std::string& code) {
  int64_t v = 0;
  for (char c : code) {
    if (c < '0' || c > '9')
      break;
    v = v * 10 + (c - '0');
    if (v > INT32_MAX / 10)
      break;
  }
  return static_cast<int32_t>(v);
}

// After ResetData the market is 0, which passes the first test, so it is the empty code that marks
// a panel without a security. The lookup comes last and runs only for a plausible pair.
bool CFSLineChartPanelUI::IsValidSecurity() const {
  return nMarket >= 0 && !strCodeA.empty() &&
         quote_access::QuoteAccess().IsCodeExist(nMarket, strCodeA);
}

// Switches the panel to another security or day. A date of INT_MAX selects the live chart, another
// value selects that past day. The old state is torn down first, then identity, kind, trading day
// and periods are set, and layout and calculation come last because they work on the new values.
void CFSLineChartPanelUI::SetStock(int16_t market,
                                   const std::wstring& code,
                                   int32_t date,
                                   bool ref_index) {
  // Selecting what is already shown costs nothing and keeps the loaded minutes. A change of date
  // alone is enough to go on and reload.
  if (market == nMarket && code == strCode && date == nTLineDate)
    return;
  const std::string gbk = sysapi::WideToGbk(code);
  // An unknown code is refused before anything is touched, so the panel goes on showing its former
  // security.
  if (!quote_access::QuoteAccess().IsCodeExist(market, gbk)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::SetStock,非法的 market:%d shareCode:%ls", market,
                     code.c_str());
    return;
  }
  // Another security: the bar stops and the chart leaves replay.
  ResetReplay();
  bReplay = false;
  nTLineDate = date;
  if (date != INT_MAX)
    fw::log::LogInfo(L"CFSLineChartPanelUI::SetStock,历史分时nTLineDate:%d market:%d shareCode:%ls",
                     date, market, code.c_str());
  bRefIndex = ref_index;
  HideCursorInfo();
  // The number of days is a choice of the user interface, not part of the security, so it is
  // carried over the reset and put back below.
  const int days = nDayNum;
  // Signals are cut while nMarket and strCodeA still name the old security; ResetData wipes both.
  DisconnectSignals();
  ResetData();
  ClearIntervalSelection();
  if (nPeriod == 100 || nPeriod == 101)
    ConnectSignals();
  nDayNum = days;
  nMarket = market;
  strCode = code;
  // The GBK form is what requests carry and what answers are compared with; strCode keeps the wide
  // form for logs and for spotting a repeated selection.
  strCodeA = gbk;
  strCodeKey = gbk;
  strName = sysapi::GbkToWide(quote_access::NameOf(quote_access::QuoteAccess(), market, gbk));
  const quote_access::SecurityKind kind = quote_access::QuoteAccess().GetKind(market, gbk);
  bIsIndex = kind.index;
  bIsBlock = kind.block;
  bIsAShare = kind.a_share;
  bIsStock = kind.a_share || kind.b_share;
  if (!bIsStock)
    bShowAuction = false;
  if (date == INT_MAX) {
    // The live chart takes the trading day already known for the market. With none known the
    // sequence may still be 0, and CPTMinHanding then fills it in when the trading minute arrives.
    const data_center::TradeMinute now =
        quote_access::NewerMinute(quote_access::QuoteAccess(), market);
    if (now.dwTradeSequence != 0)
      cptMin = {now.dwTradeSequence, now.dwTradeDate, now.dwTradeTime};
    fw::log::LogInfo(
        L"[CFSLineChartPanelUI] FSLineCPTMinResponse data_center::GetCPTMin,market:[%d],code:[%ls]",
        market, code.c_str());
  } else {
    // A past day serves as its own sequence, so code that keys data by cptMin.dwTradeSequence or
    // tests it for 0 finds a usable value.
    cptMin = {date, date, 0};
  }
  ResetTradePeriods();
  LayoutPanes();
  LayoutAreas();
  Recalculate(true);
}

// Drops what belongs to the current security, its identity included. Until a caller sets market
// and code again, IsValidSecurity fails on the empty code and requests are refused.
void CFSLineChartPanelUI::ResetData() {
  ResetValues();
  dChangePct = 0;
  dNow = 0;
  mapPreClose.clear();
  mapDayPoints.clear();
  vecAuction.clear();
  mapIndexPoints.clear();
  nMarket = 0;
  strCode.clear();
  strCodeA.clear();
  strCodeKey.clear();
}

// Rebuilds the local copy of the trading sessions from the data center. TradeSlot counts minutes
// through this copy, and OnTradePeriod later adds markets that are absent from it.
void CFSLineChartPanelUI::ResetTradePeriods() {
  mapTradePeriods.clear();
  for (const auto& [market, list] : quote_access::QuoteAccess().GetAllTradePeriods()) {
    auto& out = mapTradePeriods[market];
    for (const auto& p : list)
      out.push_back({p.first, p.beginMinute, p.endMinute});
  }
}

// Chooses the data source. The live chart, and a past-day chart whose day is still the latest one,
// subscribe to quotes; an older day goes through the minute file instead. The result is also kept
// in last_connect_ok_.
bool CFSLineChartPanelUI::OnConnect() {
  // A new connection gets its own single chance to renew the subscription when minutes are
  // missing, see FSLineDataHanding.
  renewed_for_day_ = false;
  if (!IsValidSecurity()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::OnConnect,非法的 market:%d shareCode:%ls", nMarket,
                     strCode.c_str());
    last_connect_ok_ = false;
    return false;
  }
  // INT_MAX means that no request is pending. Without this reset a leftover nReqHisDay would make
  // FSLineHisTLineDataReq return without asking for the file.
  nReqSnap = nReqMinData = nReqHisDay = INT_MAX;
  // The order of the test matters: IsHisTLineDateLatest logs an error when it is called outside
  // history mode, and the short circuit keeps live charts away from it.
  if (!IsHistory() || IsHisTLineDateLatest()) {
    FSLineHQDataReq(nMarket, strCodeA);
    if (bRefIndex)
      FSLineHQDataReq(kRefIndexMarket, kRefIndexCode);
  } else {
    FSLineHisTLineDataReq();
    last_connect_ok_ = true;
    return true;
  }
  // Earlier days are fetched only for a live multi-day chart that lacks some of them and knows its
  // trading day. When the sequence is still 0, CPTMinHanding reconnects later and this step gets
  // its turn.
  if (nDayNum > 1 && static_cast<int>(mapDayPoints.size()) < nDayNum &&
      cptMin.dwTradeSequence != 0 && nTLineDate == INT_MAX) {
    // Starting from the current sequence gives the request a valid day even when nothing is
    // stored: with five days wanted and an empty map it asks for 5 days from the current one.
    int32_t remembered = cptMin.dwTradeSequence;
    int complete = 0;
    const int per_day = GetDayPointCount(nMarket);
    for (const auto& [day, points] : mapDayPoints) {
      remembered = day;
      // The current day is passed over by its sequence (the trading day's
      // key), not by its calendar date.
      if (day == cptMin.dwTradeSequence)
        continue;
      // A day with fewer points than a full session ends the count, and the request starts from
      // that day so that it is loaded again.
      if (static_cast<int>(points.size()) < per_day)
        break;
      ++complete;
    }
    // Today is not counted as complete, so it stays in the request. With five days wanted, and
    // today plus two full days held, 5 - 2 = 3 days are asked for.
    const int remaining = nDayNum - complete;
    if (remaining > 5)
      ResetDayNum();
    FSLineMultiDayMinReq(remembered, remaining);
  }
  last_connect_ok_ = true;
  return true;
}

// Counterpart of OnConnect for the quote subscriptions. It needs the old market and code, so it
// has to run before they are cleared or replaced; with an invalid security it does nothing.
void CFSLineChartPanelUI::OnDisConnect() {
  if (!IsValidSecurity()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::OnDisConnect,非法的 market:%d shareCode:%ls", nMarket,
                     strCode.c_str());
    return;
  }
  fw::log::LogInfo(L"CFSLineChartPanelUI::OnDisConnect");
  UnRegFSLineHQDataReq(nMarket, strCodeA);
  if (bRefIndex)
    UnRegFSLineHQDataReq(kRefIndexMarket, kRefIndexCode);
}

// Subscribes one security with the quote server. Besides OnConnect, the data handlers call it
// right after UnRegFSLineHQDataReq to have a day with missing minutes sent again.
bool CFSLineChartPanelUI::FSLineHQDataReq(int16_t market, const std::string& code) {
  std::wstring w;
  fw::log::LogInfo(L"[CFSLineChartPanelUI] Subscribe HQ market:%d shareCode:%ls", market,
                   W(code, &w));
  // The reference index is let through without the lookup; other markets need a known code.
  if (market != kRefIndexMarket && !quote_access::QuoteAccess().IsCodeExist(market, code)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHQDataReq,非法的 market:%d shareCode:%ls", market,
                     w.c_str());
    return false;
  }
  structs::RegStockHq_req req;
  req.stocks.push_back({market, code});
  req.level = 0;
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  nReqHq = CodeNumber(code);
  int32_t id = nReqHq;
  if (!quote_access::QuoteAccess().RegStockHq(req, &id)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHQDataReq,订阅失败 market:%d shareCode:%ls",
                     market, w.c_str());
    return false;
  }
  return true;
}

// Cancels one subscription. The kind has to match the one used in FSLineHQDataReq, and the push
// flag is what turns the same request type into a cancellation.
bool CFSLineChartPanelUI::UnRegFSLineHQDataReq(int16_t market, const std::string& code) {
  std::wstring w;
  fw::log::LogInfo(L"[CFSLineChartPanelUI] Unsubscribe HQ market:%d shareCode:%ls", market,
                   W(code, &w));
  if (market != kRefIndexMarket && !quote_access::QuoteAccess().IsCodeExist(market, code)) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::UnRegFSLineHQDataReq,非法的 market:%d shareCode:%ls",
                     market, w.c_str());
    return false;
  }
  structs::RegStockHq_req req;
  req.stocks.push_back({market, code});
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  // The stored id is often gone by now, since FSLineHQDataResponse clears it on the first matching
  // quote and an earlier cancel clears it too. The id is then rebuilt from the code, just as the
  // subscription built it.
  int32_t id = nReqHq == INT_MAX ? CodeNumber(code) : nReqHq;
  const bool ok = quote_access::QuoteAccess().RegStockHq(req, &id);
  nReqHq = INT_MAX;
  return ok;
}

// Asks for the minutes of count days, with day as the anchor. Refused in history mode, where the
// chart shows a single day from another source. FSLineMultiDayMinResponse takes the answer.
bool CFSLineChartPanelUI::FSLineMultiDayMinReq(int32_t day, int32_t count) {
  if (IsHistory()) {
    fw::log::LogWarning(
        L"CFSLineChartPanelUI::FSLineMultiDayMinReq,历史分时模式  forbid market:%d shareCode:%ls",
        nMarket, strCode.c_str());
    return false;
  }
  nReqMultiDay = CodeNumber(strCodeA);
  structs::GetHisMinBatchData_req req;
  req.market = nMarket;
  req.code = strCodeA;
  req.date = day;
  req.count = count;
  int32_t id = nReqMultiDay;
  if (!quote_access::QuoteAccess().GetHisMinBatchData(req, &id)) {
    // A request that was not accepted gets no answer, so the pending mark is taken back here.
    nReqMultiDay = INT_MAX;
    return false;
  }
  return true;
}

// Loads a past day by file if it is really needed. It gives up in live mode, for an invalid
// security, when the day is already complete, when the day is the latest one, or while another
// request for a day is pending.
void CFSLineChartPanelUI::FSLineHisTLineDataReq() {
  if (!IsHistory()) {
    fw::log::LogInfo(
        L"CFSLineChartPanelUI::FSLineHisTLineDataReq,非历史分时模式 forbid market:%d shareCode:%ls",
        nMarket, strCode.c_str());
    return;
  }
  if (!IsValidSecurity()) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineHisTLineDataReq,非法的 market:%d shareCode:%ls",
                     nMarket, strCode.c_str());
    return;
  }
  fw::log::LogInfo(
      L"CFSLineChartPanelUI::FSLineHisTLineDataReq 准备请求his_Tline分时历史数据 market:%d "
      L"shareCode:%ls 日期:%d",
      nMarket, strCode.c_str(), nTLineDate);
  // Completeness is judged by the number of points against a full session of this market, so a
  // partly loaded day is asked for again.
  auto it = mapDayPoints.find(nTLineDate);
  if (it != mapDayPoints.end() &&
      static_cast<int>(it->second.size()) >= GetDayPointCount(nMarket)) {
    fw::log::LogInfo(
        L"CFSLineChartPanelUI::FSLineHisTLineDataReq 分时历史数据已拉满，无需重新请求 market:%d "
        L"shareCode:%ls",
        nMarket, strCode.c_str());
    return;
  }
  // The latest day is served by the subscription and FSLineDataResponse, so no file is requested
  // for it.
  if (nTLineDate ==
          quote_access::NewerMinute(quote_access::QuoteAccess(), nMarket).dwTradeSequence ||
      nReqHisDay != INT_MAX)
    return;
  RequestLocalMinFile(nMarket, strCodeA, nTLineDate);
}

void CFSLineChartPanelUI::RequestLocalMinFile(int16_t market,
                                              const std::string& code,
                                              int32_t day) {
  const std::wstring name = MinFileName(market, sysapi::GbkToWide(code));
  const std::wstring server = MinFileServerPath(day, name);
  // The download lands under a temporary name; LoadLocalMinFile renames it
  // once the file is checked, so a half-written file never takes the
  // final name.
  const std::wstring local =
      MinFileLocalPath(quote_access::QuoteAccess().HomeDir(), day, name) + L".part";
  // Only the newest id is remembered. When the user moves on to another day, the answer for the
  // earlier file no longer matches and is ignored.
  llFileReqId = FsLineServices().RequestFileCDNFirst(server, local, 0);
}

// Takes the answer of RequestLocalMinFile. Ids of 0 or below and INT_MAX mean that nothing is
// awaited; an answer for another id may belong to another chart or to an older request.
void CFSLineChartPanelUI::OnMinFileDownloaded(
    int ok,
    const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp) {
  if (llFileReqId == INT_MAX || llFileReqId <= 0 || rsp.request.requestId != llFileReqId)
    return;
  fw::log::LogInfo(L"CFSLineChartPanelUI::OnMinFileDownloaded ok[%d] %ls", ok,
                   rsp.request.localPath.c_str());
  if (LoadLocalMinFile(rsp.request.localPath, ok == 1))
    Invalidate();
}

// Checks a downloaded file, gives it its final name and shows its minutes. It returns true once
// the file was read and accepted; failed downloads and rejected files are deleted so that they do
// not stay on disk.
bool CFSLineChartPanelUI::LoadLocalMinFile(const std::wstring& path, bool ok) {
  // The id is cleared before anything can fail, so a repeated answer for the same download is not
  // processed twice.
  llFileReqId = INT_MAX;
  vecHisDay.clear();
  const std::filesystem::path fs_path(sysapi::WideToUtf8(path));
  // Passing an error code keeps remove and rename from throwing. A failed rename leaves the
  // temporary name in place, and the minutes are still shown.
  std::error_code ec;
  if (!ok) {
    fw::log::LogWarning(L"CFSLineChartPanelUI::LoadLocalMinFile download failed: %ls",
                        path.c_str());
    std::filesystem::remove(fs_path, ec);
    return false;
  }
  std::ifstream in(fs_path, std::ios::binary);
  if (!in)
    return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is closed before it is removed or renamed, because some platforms refuse both on an
  // open file.
  in.close();
  std::string error;
  if (!ParseMinFile(bytes, GetDayPointCount(nMarket), &vecHisDay, &error)) {
    fw::log::LogWarning("CFSLineChartPanelUI::LoadLocalMinFile rejected %s: %s",
                        fs_path.string().c_str(), error.c_str());
    std::filesystem::remove(fs_path, ec);
    // A rejected file may have filled part of the list before the parser gave up, so the list is
    // emptied again.
    vecHisDay.clear();
    return false;
  }
  if (fs_path.extension() == ".part") {
    std::filesystem::path final_path = fs_path;
    // Called without an argument this strips the last extension: a.min.part becomes a.min.
    final_path.replace_extension();
    std::filesystem::rename(fs_path, final_path, ec);
  }
  CalcHisDayAverage();
  HisTLineHanding(daySummary.dRefPrice, vecHisDay);
  return true;
}

void CFSLineChartPanelUI::CalcHisDayAverage() {
  CalcAverage(&vecHisDay);
}

// Sets the average of each minute to the amount traded so far divided by the volume so far. With
// 100 units for 1000 and then 300 units for 3060, the second average is 4060 / 400 = 10.15. The
// sums start at zero, so the list has to begin with the day's first minute and be in time order.
void CFSLineChartPanelUI::CalcAverage(std::vector<MinutePoint>* points) const {
  int64_t volume = 0;
  double amount = 0;
  for (auto& p : *points) {
    volume += p.llVolume;
    amount += p.dAmount;
    // The price stands in while nothing has been traded, which also avoids a division by zero.
    // Indexes and blocks keep it throughout.
    p.dAvgPrice = p.dPrice;
    if (volume > 0 && !bIsIndex && !bIsBlock)
      p.dAvgPrice = amount / static_cast<double>(volume);
  }
}

// Sorts minute answers by what was asked: the reference index, the live chart, or a past-day chart
// whose day is the latest. Answers for other securities are dropped, as they can arrive after the
// user has switched.
void CFSLineChartPanelUI::FSLineDataResponse(const structs::GetMinData_ans& ans,
                                             const structs::GetMinData_req& req,
                                             const structs::ResultMsg&) {
  if (req.market == kRefIndexMarket && req.code == kRefIndexCode) {
    if (bRefIndex) {
      std::vector<IndexPoint> points;
      for (const auto& p : ans.vecPair)
        points.push_back({p.minute, static_cast<int16_t>(p.market), p.code, p.valueA,
                          static_cast<int16_t>(p.market), p.codeB, p.valueB});
      IndexDataHanding(points);
    }
    return;
  }
  if (req.market != nMarket || req.code != strCodeA)
    return;
  nReqMinData = INT_MAX;
  if (!IsHistory()) {
    bool changed = false;
    // A close near zero means that none was sent and must not replace a known one. While the
    // trading day is unknown, the value is kept in dPreClose but not filed under a day.
    if (std::fabs(ans.preClose) > 1e-6 && !Near(ans.preClose, dPreClose)) {
      dPreClose = ans.preClose;
      if (cptMin.dwTradeSequence != 0)
        mapPreClose[cptMin.dwTradeSequence] = ans.preClose;
      changed = true;
    }
    FSLineDataHanding(ToPoints(ans.vecMinute));
    // FSLineDataHanding can return without recalculating, for example on an empty list. A new
    // previous close still has to reach the chart.
    if (changed)
      Recalculate(true);
    return;
  }
  fw::log::LogInfo(
      L"CFSLineChartPanelUI::FSLineDataResponse,历史分时 FSLineDataResponse forbid market:%d "
      L"shareCode:%ls",
      nMarket, strCode.c_str());
  // In history mode these minutes are accepted only if the chosen day is the market's latest;
  // otherwise they would overwrite a past day with the minutes of another one.
  if (std::fabs(ans.preClose) <= 1e-6 || !IsHisTLineDateLatest())
    return;
  if (bCopyHisDay) {
    vecHisDay = ToPoints(ans.vecMinute);
    CalcHisDayAverage();
    HisTLineHanding(ans.preClose, vecHisDay);
  } else {
    std::vector<MinutePoint> pts = ToPoints(ans.vecMinute);
    CalcAverage(&pts);
    HisTLineHanding(ans.preClose, pts);
  }
}

// Counts trading minutes from the start of the day, leaving out breaks. Both ends of a session are
// included. With sessions 570-690 and 780-900, minute 570 is slot 0, 690 is slot 120 and 780 is
// slot 121; 720, in the break, is 121 as well, and 905 gives 242, one past the last slot.
int CFSLineChartPanelUI::TradeSlot(int minute) const {
  auto it = mapTradePeriods.find(nMarket);
  // Minute 0 means no time and gets a slot before the first one.
  if (minute == 0)
    return -1;
  // Without known sessions the minute itself is the slot, so neighbouring minutes still differ by
  // one.
  if (it == mapTradePeriods.end() || it->second.empty())
    return minute;
  int base = 0;
  for (const auto& p : it->second) {
    if (minute < p.nBegin)
      return base;  // between sessions: the next session's first slot
    if (minute <= p.nEnd)
      return base + (minute - p.nBegin);
    base += p.nEnd - p.nBegin + 1;
  }
  return base;
}

// Tells how minute t follows last: 0 for the same minute, 1 for the next one, -1 for a gap or a
// step back. With sessions 570-690 and 780-900, 690 to 780 is slot 120 to 121 and gives 1; 689 to
// 780 is 119 to 121 and gives 1 through the loop below; 600 to 602 gives -1.
int CFSLineChartPanelUI::PushStep(int last, int t) const {
  const int a = TradeSlot(last), b = TradeSlot(t);
  if (b == a)
    return 0;
  if (b == a + 1)
    return 1;
  // The feed numbers the morning's last minute 11:29 or 11:30; either is
  // followed by the afternoon's first minute.
  auto it = mapTradePeriods.find(nMarket);
  if (it != mapTradePeriods.end()) {
    const auto& periods = it->second;
    for (size_t k = 0; k + 1 < periods.size(); ++k)
      if (t == periods[k + 1].nBegin && last >= periods[k].nEnd - 1 && last <= periods[k].nEnd)
        return 1;
  }
  return -1;
}

// Merges live minutes into the current trading day. A single point is an update of the last minute
// or the next one; a list of another length replaces the day. Replay and an unknown trading day
// drop the data.
void CFSLineChartPanelUI::FSLineDataHanding(const std::vector<MinutePoint>& points) {
  if (cptMin.dwTradeSequence == 0 || bReplay) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineDataHanding:当前交易日期已请求但尚未获得)");
    return;
  }
  auto& day = mapDayPoints[cptMin.dwTradeSequence];
  if (points.size() == 1) {
    // A lone minute after a gap, or a later minute of a day whose minutes
    // never came (they went to the charts subscribed before this one, or
    // arrived before the trading day was known): the chart misses minutes
    // and asks for the day again by renewing its subscription, which the
    // server answers with the day so far. Once: when no day comes, the
    // minutes are taken as they arrive.
    const bool missed_day = day.empty() && TradeSlot(points[0].nTime) > 0;
    // An empty day has no last minute to compare with, so it counts as a normal next step and
    // back() is not called on an empty list.
    const int step = day.empty() ? 1 : PushStep(day.back().nTime, points[0].nTime);
    if ((missed_day || step < 0) && !renewed_for_day_) {
      // The mark is set before the subscription is renewed, so an answer that arrives during the
      // call already finds it.
      renewed_for_day_ = true;
      fw::log::LogInfo(
          L"CFSLineChartPanelUI::FSLineDataHanding minutes missed, asked again "
          L"market:%d shareCode:%ls",
          nMarket, strCode.c_str());
      // The partial day goes, so that minutes from before the gap are not mixed with those of the
      // new answer.
      day.clear();
      // The chart's own subscription goes first: a second one would only
      // add a reference.
      UnRegFSLineHQDataReq(nMarket, strCodeA);
      FSLineHQDataReq(nMarket, strCodeA);
      return;
    }
    if (day.empty())
      day = points;
    else if (step == 0)
      day.back() = points[0];
    else
      day.push_back(points[0]);
  } else {
    // A day answer settles the earlier request, and a later gap may ask once more.
    renewed_for_day_ = false;
    day = points;
  }
  // The averages are recomputed over the whole day, since they are running sums and the last
  // minute may have been replaced.
  CalcAverage(&day);
  if (g_bShowCross && nCursorIndex != INT_MAX && nCursorIndex == GetTotalPointCount())
    ShowCursorInfo();
  if (points.empty()) {
    Repaint();
    return;
  }
  Recalculate(true);
}

// Does for the reference index what FSLineDataHanding does for the security, but needs no renewal
// mark: after a gap the list is empty, and the next answer is taken as it is, whatever its length.
void CFSLineChartPanelUI::IndexDataHanding(const std::vector<IndexPoint>& points) {
  if (cptMin.dwTradeSequence == 0) {
    fw::log::LogInfo(L"CFSLineChartPanelUI::FSLineDataHanding:当前交易日期已请求但尚未获得)");
    return;
  }
  auto& list = mapIndexPoints[cptMin.dwTradeSequence];
  if (!list.empty() && points.size() == 1) {
    const int step = PushStep(list.back().nTime, points[0].nTime);
    if (step < 0) {
      list.clear();
      UnRegFSLineHQDataReq(kRefIndexMarket, kRefIndexCode);
      FSLineHQDataReq(kRefIndexMarket, kRefIndexCode);
      return;
    }
    if (step == 0)
      list.back() = points[0];
    else
      list.push_back(points[0]);
  } else {
    list = points;
  }
  if (points.empty())
    Repaint();
  else
    Recalculate(false);
}

// Stores the minutes of the chosen past day, from the file or from an answer. The averages have to
// be set already, as they are not computed here.
void CFSLineChartPanelUI::HisTLineHanding(double pre_close,
                                          const std::vector<MinutePoint>& points) {
  if (!IsHistory()) {
    fw::log::LogError(L"CFSLineChartPanelUI::HisTLineHanding:非历史分时模式,Date=%d)", nTLineDate);
    return;
  }
  // A reference price of zero means that none is known and leaves the present previous close
  // alone.
  if (!Near(pre_close, dPreClose) && std::fabs(pre_close) > 1e-6) {
    dPreClose = pre_close;
    if (nTLineDate != 0)
      mapPreClose[nTLineDate] = pre_close;
  }
  fw::log::LogInfo(
      L"CFSLineChartPanelUI::HisTLineHanding:收到分时历史数据了,TradeDate=%d,LineDataCount=%d,"
      L"currentClose=%f,recvClose=%f)",
      nTLineDate, static_cast<int>(points.size()), dPreClose, pre_close);
  // An empty answer is dropped instead of stored, so minutes loaded earlier for that day stay
  // visible.
  if (points.empty()) {
    fw::log::LogError(L"CFSLineChartPanelUI::HisTLineHanding:收到空的分时历史数据了,Date=%d)",
                      nTLineDate);
    return;
  }
  mapDayPoints[nTLineDate] = points;
  Recalculate(true);
}

void CFSLineChartPanelUI::FSLineHisTLineResponse(const structs::GetHisMinData_ans& ans,
                                                 const structs::GetHisMinData_req&,
                                                 const structs::ResultMsg& msg) {
  if (!IsHistory()) {
    fw::log::LogInfo(
        L"CFSLineChartPanelUI::FSLineHisTLineResponse,非历史分时模式  FSLineHisTLineResponse "
        L"forbid market:%d shareCode:%ls",
        nMarket, strCode.c_str());
    return;
  }
  // The id alone ties the answer to its request; one that comes after a reconnect no longer
  // matches, because OnConnect resets nReqHisDay.
  if (msg.reqId != nReqHisDay)
    return;
  nReqHisDay = INT_MAX;
  std::vector<MinutePoint> pts;
  for (const auto& p : ans.points)
    pts.push_back({p.minute, p.price, p.price, p.volume, p.amount});
  CalcAverage(&pts);
  HisTLineHanding(ans.refPrice, pts);
}

void CFSLineChartPanelUI::FSLineHQDataResponse(const structs::RegStockHq_ans& ans,
                                               const structs::RegStockHq_req&,
                                               const structs::ResultMsg&) {
  if (IsHistory()) {
    fw::log::LogDebug(
        L"CFSLineChartPanelUI::FSLineHQDataResponse,历史分时 hq forbid market:%d shareCode:%ls",
        nMarket, strCode.c_str());
    return;
  }
  // One push may carry several securities. The first record for this chart is taken and the rest
  // are skipped.
  for (const auto& hq : ans.stocks) {
    if (hq.market == nMarket && hq.code == strCodeA) {
      HqDataHanding(hq);
      nReqHq = INT_MAX;
      break;
    }
  }
}

// Copies a quote into the chart's prices field by field and recalculates once at the end, and only
// if a price, the previous close, the open, the high or the low really moved.
void CFSLineChartPanelUI::HqDataHanding(const data_center::StockHqRecord& hq) {
  if (IsHistory()) {
    fw::log::LogDebug(
        L"CFSLineChartPanelUI::HqDataHanding,历史分时 hq forbid market:%d shareCode:%ls", nMarket,
        strCode.c_str());
    return;
  }
  // Zero, negative values and the two markers for a missing value are refused, so an incomplete
  // quote does not wipe out a known price.
  auto valid = [](double v) {
    return v > 0 && !Near(v, data_center::kNoValueDouble) && v != DBL_MAX;
  };
  bool changed = false;
  if (!Near(hq.lastPrice, dNow) && valid(hq.lastPrice)) {
    dChangePct = hq.changePercent;
    dNow = hq.lastPrice;
    changed = true;
  }
  if (!Near(hq.preClosePrice, dPreClose) && valid(hq.preClosePrice)) {
    dPreClose = hq.preClosePrice;
    // The close is filed under the quote's trading date. When the quote has none, the current
    // sequence takes its place.
    mapPreClose[hq.tradeDate == data_center::kNoValueInt ? cptMin.dwTradeSequence : hq.tradeDate] =
        hq.preClosePrice;
    changed = true;
  }
  const double open = Near(hq.openPrice, data_center::kNoValueDouble) ? 0 : hq.openPrice;
  // The open differs from the other prices: a missing or zero value is stored as kNoPrice, so an
  // open left from before is withdrawn.
  const double open_value = Near(open, 0) ? kNoPrice : open;
  if (!Near(open_value, dOpen) && hq.preClosePrice >= 0) {
    dOpen = open_value;
    changed = true;
  }
  if (!Near(hq.highPrice, dHigh) && valid(hq.highPrice)) {
    dHigh = hq.highPrice;
    changed = true;
  }
  if (!Near(hq.lowPrice, dLow) && valid(hq.lowPrice)) {
    dLow = hq.lowPrice;
    changed = true;
  }
  double up = 0, down = 0;
  if (quote_access::LimitPrices(quote_access::QuoteAccess(), nMarket, strCodeA, &up, &down) &&
      (!Near(up, dLimitUp) || !Near(down, dLimitDown))) {
    dLimitUp = up;
    dLimitDown = down;
  }
  if (changed)
    Recalculate(true);
}

// Keeps the auction ticks in time order. Several ticks, or a first answer, replace the list; a
// single later tick is appended; a single tick with a known time replaces its entry, and one with
// an earlier unknown time is dropped.
void CFSLineChartPanelUI::OnStockHqSnap(const structs::GetStockHqSnap_ans& ans,
                                        const structs::GetStockHqSnap_req& req,
                                        const structs::ResultMsg&) {
  if (req.market != nMarket || req.code != strCodeA)
    return;
  nReqSnap = INT_MAX;
  auto to_point = [](const structs::StockHqSnapPoint& s) {
    AuctionPoint a;
    a.nTime = s.tick.time;
    a.dPrice = s.tick.price;
    a.llVolume = s.tick.volume;
    return a;
  };
  if (vecAuction.empty() || ans.points.size() > 1) {
    vecAuction.clear();
    for (const auto& s : ans.points)
      vecAuction.push_back(to_point(s));
  } else if (ans.points.size() == 1) {
    const AuctionPoint a = to_point(ans.points[0]);
    if (a.nTime > vecAuction.back().nTime) {
      vecAuction.push_back(a);
    } else {
      for (auto& p : vecAuction)
        if (p.nTime == a.nTime)
          p = a;
    }
  }
  Recalculate(false);
}

void CFSLineChartPanelUI::OnTradePeriod(const structs::GetTradePeriod_ans& ans,
                                        const structs::GetTradePeriod_req&,
                                        const structs::ResultMsg&) {
  bool mine = false;
  for (const auto& [market, list] : ans.periods) {
    // Sessions already held stay as they are, so a repeated answer causes no recalculation.
    if (mapTradePeriods.count(market))
      continue;
    auto& out = mapTradePeriods[market];
    for (const auto& p : list)
      out.push_back({p.first, p.beginMinute, p.endMinute});
    mine = mine || market == nMarket;
  }
  if (mine)
    Recalculate(true);
}

void CFSLineChartPanelUI::FSLineCPTMinResponse(const structs::RegCPTMin_ans& ans,
                                               const structs::RegCPTMin_req& req,
                                               const structs::ResultMsg&) {
  CPTMinHanding(req.market, ans);
}

// Follows the market's trading day. The first known day triggers a reconnect, the same day just
// moves the clock, and a new day makes room and starts with empty data.
void CFSLineChartPanelUI::CPTMinHanding(int16_t market, const structs::RegCPTMin_ans& ans) {
  if (IsHistory()) {
    fw::log::LogDebug(
        L"CFSLineChartPanelUI::FSLineCPTMinResponse,历史分时 forbid market:%d "
        L"shareCode:%ls",
        nMarket, strCode.c_str());
    return;
  }
  if (nMarket < 0 || market != nMarket || !IsValidSecurity())
    return;
  if (ans.dwTradeSequence == 0)
    return;
  // Minutes that came while the sequence was 0 were dropped and earlier days were not requested.
  // Connecting again, now with a day to file them under, fetches both.
  if (cptMin.dwTradeSequence == 0 && nReqMinData == INT_MAX) {
    cptMin = {ans.dwTradeSequence, ans.dwTradeDate, ans.dwTradeTime};
    ReConnect();
    return;
  }
  // A new trading day is a new sequence; the calendar date of a trading
  // day may differ from its sequence (a night session).
  if (ans.dwTradeSequence == cptMin.dwTradeSequence) {
    cptMin.dwTradeTime = ans.dwTradeTime;
    return;
  }
  cptMin = {ans.dwTradeSequence, ans.dwTradeDate, ans.dwTradeTime};
  // A multi-day chart gives up one stored day for the new one and keeps the others; a single-day
  // chart starts from nothing.
  if (nDayNum > 1) {
    if (!mapPreClose.empty())
      mapPreClose.erase(mapPreClose.begin());
    if (!mapDayPoints.empty())
      mapDayPoints.erase(mapDayPoints.begin());
  } else {
    mapPreClose.clear();
    mapDayPoints.clear();
  }
  // Auction ticks and index minutes belong to the day that has ended.
  vecAuction.clear();
  mapIndexPoints.clear();
  Recalculate(true);
}

void CFSLineChartPanelUI::FSLineMultiDayMinResponse(const structs::GetHisMinBatchData_ans& ans,
                                                    const structs::GetHisMinBatchData_req& req,
                                                    const structs::ResultMsg& msg) {
  if (nCompactMode == 1 && pOwnerKLine != nullptr)
    return;
  if (req.market != nMarket || req.code != strCodeA)
    return;
  // The pending mark is cleared before the checks below, so a failed or empty answer also ends the
  // request.
  nReqMultiDay = INT_MAX;
  if (IsHistory()) {
    fw::log::LogWarning(
        L"CFSLineChartPanelUI::FSLineMultiDayMinResponse,历史分时模式  forbid "
        L"market:%d shareCode:%ls",
        nMarket, strCode.c_str());
    return;
  }
  if (msg.code != 0 || ans.points.empty())
    return;
  // try_emplace leaves a close that is already there, so values from the live feed win over those
  // of the batch.
  for (const auto& [day, ref] : ans.refPrices)
    mapPreClose.try_emplace(day, ref);
  ApplyMultiDayData(ans);
  Recalculate(true);
}

void CFSLineChartPanelUI::ApplyMultiDayData(const structs::GetHisMinBatchData_ans& ans) {
  for (const auto& [day, points] : ans.points) {
    // Today's minutes come from the live line, which is newer.
    if (day == cptMin.dwTradeSequence && mapDayPoints.count(day) && !mapDayPoints[day].empty())
      continue;
    auto& out = mapDayPoints[day];
    out = ToPoints(points);
    CalcAverage(&out);
  }
}

// Compares the chosen day with the market's current trading sequence, not with the calendar. Meant
// for history mode; a live chart logs an error and gets true.
bool CFSLineChartPanelUI::IsHisTLineDateLatest() {
  if (!IsHistory()) {
    fw::log::LogError(L"CFSLineChartPanelUI::IsHisTLineDateLatest,非法调用 market:%d shareCode:%ls",
                      nMarket, strCode.c_str());
    return true;
  }
  return nTLineDate ==
         quote_access::NewerMinute(quote_access::QuoteAccess(), nMarket).dwTradeSequence;
}

// Adds another security to compare with, up to four. A repeated one counts as success without a
// second request, and a fifth is refused with false.
bool CFSLineChartPanelUI::RequestOverlay(int16_t market, const std::string& code) {
  const OverlayKey key{market, code};
  if (mapOverlays.count(key))
    return true;
  if (mapOverlays.size() >= 4)
    return false;
  mapOverlays.insert(key);
  const int32_t id = nNextOverlayReq++;
  // The id has to be on record before the request goes out, because OnOverlayMinData finds the
  // overlay through it.
  mapOverlayReq[id] = key;
  bOverlay = true;
  structs::GetMinData_req req;
  req.market = market;
  req.code = code;
  req.param0 = 0;
  // Asked once: the chart expects one answer per overlay.
  req.ePushFlag = 2;
  int32_t rid = id;
  if (!quote_access::QuoteAccess().GetMinData(req, &rid)) {
    nReqMinData = INT_MAX;
    fw::log::LogInfo(
        L"CFSLineChartPanelUI::FSLineRequestOverlay 当日分时历史数据请求返回错误! "
        L"market:%d shareCode:%d",
        market, CodeNumber(code));
  }
  LayoutPanes();
  LayoutAreas();
  Recalculate(false);
  return true;
}

// Sends the request for an overlay under an id chosen by the caller. The id must be in
// mapOverlayReq, otherwise OnOverlayMinData drops the answer.
bool CFSLineChartPanelUI::FSLineRequestOverlay(int32_t id, const OverlayKey& key) {
  structs::GetMinData_req req;
  req.market = key.first;
  req.code = key.second;
  req.param0 = 0;
  // Asked once: the chart expects one answer per overlay.
  req.ePushFlag = 2;
  int32_t rid = id;
  if (quote_access::QuoteAccess().GetMinData(req, &rid))
    return true;
  nReqMinData = INT_MAX;
  fw::log::LogInfo(
      L"CFSLineChartPanelUI::FSLineRequestOverlay 当日分时历史数据请求返回错误! "
      L"market:%d shareCode:%d",
      key.first, CodeNumber(key.second));
  return false;
}

void CFSLineChartPanelUI::RemoveAllOverlays() {
  mapOverlayData.clear();
  mapOverlays.clear();
  // Answers still on their way find no entry and are ignored. The id counter is not set back, so
  // an old answer cannot pass for one of a new overlay.
  mapOverlayReq.clear();
  mapOverlayPreClose.clear();
  mapOverlayMax.clear();
  mapOverlayMin.clear();
  bOverlay = false;
  LayoutPanes();
  LayoutAreas();
  Recalculate(false);
}

// Merges an answer into the overlay's minutes by time, so a minute that comes again replaces its
// older value. The highest and lowest prices are widened with the new points.
void CFSLineChartPanelUI::OnOverlayMinData(const structs::GetOverlayMinData_ans& ans,
                                           const structs::GetMinData_req&,
                                           const structs::ResultMsg& msg) {
  auto req = mapOverlayReq.find(msg.reqId);
  if (req == mapOverlayReq.end() || !mapOverlays.count(req->second))
    return;  // removed overlays: later answers are dropped
  const OverlayKey key = req->second;
  auto& data = mapOverlayData[key];
  const bool fresh = data.empty();
  for (const auto& [minute, p] : ans.points)
    data[minute] = {p.minute, p.price, p.price, p.volume, p.amount};
  // The previous close is taken from the first answer that meets an empty overlay and is left
  // alone while minutes are held.
  if (fresh)
    mapOverlayPreClose[key] = ans.preClose;
  // The start values are chosen so that any real price replaces both. If no positive price came,
  // hi stays below lo and the test further down stores nothing.
  double hi = mapOverlayMax.count(key) ? mapOverlayMax[key] : -DBL_MAX;
  double lo = mapOverlayMin.count(key) ? mapOverlayMin[key] : DBL_MAX;
  for (const auto& [minute, p] : ans.points) {
    if (p.price <= 0)
      continue;
    hi = std::max(hi, p.price);
    lo = std::min(lo, p.price);
  }
  if (hi >= lo) {
    mapOverlayMax[key] = hi;
    mapOverlayMin[key] = lo;
  }
  bDirty = true;
  Repaint();
}

}  // namespace fsline
