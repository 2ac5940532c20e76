// CKLineChartPanelUI: the requests of the shown period, of the overlays,
// of the day bars that week to year bars are built from, of the daily money
// flow and of the quote snapshot; the table of the issued requests; the
// answers taken into the bars.
#include <algorithm>
#include <chrono>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_services.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

// Gives the size of the first page for each period. Periods not listed, the day period among them,
// ask for 300 bars. The result is never zero, which the callers rely on when they test the count
// after a cache load.
int32_t RequestCount(int32_t period) {
  switch (period) {
    case kPeriod1Min:
      return 2;
    case kPeriod5Min:
      return 6;
    case kPeriod15Min:
      return 19;
    case kPeriod30Min:
      return 38;
    case kPeriod60Min:
      return 75;
    default:
      return 300;
  }
}

}  // namespace

// Adds a security to compare with the main one, at most three at a time, each with a drawing slot
// from the free list. The duplicate test comes before the slot is taken, so a refused call uses up
// no slot. Data is requested here only in the day period.
bool CKLineChartPanelUI::AddOverlay(int market, const std::wstring& code) {
  if (m_mapOverlay.size() >= 3 || m_dequeOverlaySlot.empty())
    return false;
  KLStruct::OverlayStock o;
  o.market = static_cast<uint16_t>(market);
  o.code = code;
  o.codeA = sysapi::WideToGbk(code);
  const int32_t key = OverlayKey(market, o.codeA);
  if (m_mapOverlay.count(key))
    return false;
  o.slot = m_dequeOverlaySlot.front();
  m_dequeOverlaySlot.pop_front();
  o.qx = KLineServices().GetQXInfo(static_cast<int16_t>(market), o.codeA);
  std::sort(o.qx.begin(), o.qx.end(),
            [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
  m_mapOverlay[key] = std::move(o);
  m_mapOverlaySaved = m_mapOverlay;
  SelectShowData();
  if (m_nPeriod == kPeriodDay && !m_mapOverlay.empty()) {
    // The code is read from the map because o was moved into it above and its strings can no
    // longer be relied on.
    OverlayHQReq(market, m_mapOverlay[key].codeA);
    // Bar keys are a date times 10000, so 20240105 becomes 202401050000. The product does not fit
    // in 32 bits, hence the widening before the multiplication.
    KLineOverlaySyncReq(int64_t{TodayDate()} * 10000, RequestCount(m_nPeriod), true);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Requests.

void CKLineChartPanelUI::EnsureCaches() {
  // The K-line cache pointer also tells whether all three caches exist, as they are created
  // together. With the local cache switched off they stay null, so callers test the pointer too.
  if (!m_bUseLocalCache || m_strKLineCacheDir)
    return;
  const std::wstring root = KLineServices().AppDataFolder();
  m_strKLineCacheDir = std::make_unique<KLineBarCache>(root);
  m_strMFlowCacheDir = std::make_unique<MFlowDayCache>(root, 0);
  m_strMFlowExCacheDir = std::make_unique<MFlowDayCache>(root, 1);
}

// Asks for bars of the shown period: with bKLineSyncPush the newest bars and a registration for
// updates, without it one page older than the oldest bar held. Cached day bars are used first and
// the server is asked only for what is left. The money-flow pages are requested along the way.
void CKLineChartPanelUI::KLineDataReq(KLStruct::EHisDataType reason, bool bKLineSyncPush) {
  if (!IsValidSecurity("KLineDataReq"))
    return;
  // Has to run before the test below: a request that was never answered would otherwise keep
  // nHisReqID set and block older pages for good.
  ExpireIssued();
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  // One older-bar round per period at a time: nothing is sent again while
  // the period's history page is out.
  if (!bKLineSyncPush && (!cycle || cycle->nHisReqID != kNoId))
    return;
  fw::log::LogInfo(L"CKLineChartPanelUI::KLineDataReq, market:%d shareCode:%S，bKLineSyncPush：%d",
                   m_nMarket, m_strCodeA.c_str(), bKLineSyncPush ? 1 : 0);
  // DisposeHisData reads this when the page arrives, to decide how the shown range moves. It is
  // set after the test above, so a refused call does not change the reason of the page still on
  // its way.
  m_eHisDataType = reason;
  ReqMFlowByDay();
  ReqMFlowByDayEx();
  int count = RequestCount(m_nPeriod);
  if (!cycle)
    return;
  EnsureCaches();
  const bool cache_day = m_bUseLocalCache && m_nPeriod == kPeriodDay && m_strKLineCacheDir;
  if (bKLineSyncPush) {
    // Week to year bars are not requested themselves; BuildCycleBars makes them from day bars. If
    // the day bars held already start before the first shown bar, there is nothing to ask for.
    if (IsCyclePeriod(m_nPeriod)) {
      if (!m_pShowData)
        return;
      if (!m_pShowData->empty() && !m_mapDayForCycle.empty() &&
          m_mapDayForCycle.begin()->first < m_pShowData->begin()->first)
        return;
      ReqDayForCycle(int64_t{TodayDate()} * 10000);
      return;
    }
    int64_t date = int64_t{TodayDate()} * 10000;
    if (m_bOverlayOn)
      KLineOverlaySyncReq(date, count, true);
    BarMap cached;
    if (cache_day)
      m_strKLineCacheDir->Load(m_nMarket, m_strCode.c_str(), &date, &count, &cached);
    // The push registration is never held back by "no more history".
    if (count > 0)
      KLineSyncReq(date, count, true);
    // Passing false for history makes DisposeHisData show the newest bars instead of keeping the
    // user's place.
    if (!cached.empty())
      InitData(m_nPeriod, cached, false);
    return;
  }
  // Starts from the oldest bar held, or from 0 when the period has no bars yet.
  int64_t date = cycle->bars.empty() ? 0 : cycle->bars.begin()->first;
  if (m_bOverlayOn)
    KLineOverlaySyncReq(date, 300, false);
  // Load receives date and count by pointer and can write both. As count starts above zero, the
  // test below fails on it only when Load has brought it down, and then no request goes out.
  BarMap cached;
  if (cache_day)
    m_strKLineCacheDir->Load(m_nMarket, m_strCode.c_str(), &date, &count, &cached);
  // m_bNoMoreHis stops only the server request; older bars found in the cache are still taken
  // below.
  if (count > 0 && !m_bNoMoreHis)
    KLineSyncReq(date, count, false);
  if (!cached.empty())
    InitData(m_nPeriod, cached, true);
}

// Sends one request for the main security and books it in the table of issued requests. Each
// period has one slot for a history page and one for a push registration, and a taken slot refuses
// the call. Returns true only when the request was accepted.
bool CKLineChartPanelUI::KLineSyncReq(int64_t date, int32_t count, bool push) {
  if (!IsValidSecurity("KLineSyncReq"))
    return false;
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  if (!cycle)
    return false;
  if (!push && cycle->nHisReqID != kNoId) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::KLineSyncReq, market:%d shareCode:%S,当前周期:%d "
        L"pCycleData->nHisReqID:%d 有效，这里不予进行历史数据拉取",
        m_nMarket, m_strCodeA.c_str(), m_nPeriod, cycle->nHisReqID);
    return false;
  }
  if (push && cycle->nSyncPushReqID != kNoId) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::KLineSyncReq, market:%d shareCode:%S,当前周期:%d "
        L"pCycleData->nSyncPushReqID:%d 有效，这里不予进行注册",
        m_nMarket, m_strCodeA.c_str(), m_nPeriod, cycle->nSyncPushReqID);
    return false;
  }
  structs::RegKLine_req req;
  req.market = static_cast<int16_t>(m_nMarket);
  req.code = m_strCodeA;
  // Every day-based period asks for the day line, type 0; minute periods use their own value.
  // KLineSyncResponse relies on this 0 to know answers that come in pages.
  req.eLineType = IsDayBased(m_nPeriod) ? 0 : m_nPeriod;
  req.lDate = date;
  req.iWantNum = count;
  req.ePushFlag = push ? structs::E_HQ_PUSH_REG : structs::E_HQ_PUSH_GET;
  req.extra = 1;
  int32_t id = kNoId;
  const bool ok = KLineServices().RegKLine(req, &id);
  if (ok) {
    fw::log::LogInfo(
        "CKLineChartPanelUI::KLineSyncReq succ, reqID:%d,market:%d shareCode:%s,date:%lld,"
        "period:%d,Num:%d",
        id, m_nMarket, m_strCodeA.c_str(), static_cast<long long>(date), m_nPeriod, count);
    IssuedRequest issued{m_nPeriod,
                         push ? Purpose::kPush : Purpose::kHistory,
                         req.market,
                         req.code,
                         req.eLineType,
                         count,
                         0,
                         req.ePushFlag};
    // Kept so that OnKLineFailed can send the same request again.
    issued.date = date;
    Issue(id, std::move(issued));
  } else {
    fw::log::LogError(
        "CKLineChartPanelUI::KLineSyncReq failed, reqID:%d,market:%d shareCode:%s,date:%lld,"
        "period:%d,Num:%d",
        id, m_nMarket, m_strCodeA.c_str(), static_cast<long long>(date), m_nPeriod, count);
    // A refused request must leave the slot empty, or no later call could get past the tests
    // above.
    id = kNoId;
  }
  (push ? cycle->nSyncPushReqID : cycle->nHisReqID) = id;
  return ok;
}

// Requests the bars of each overlay for the shown period, at most 300 per request, after taking
// what the cache has. An overlay that is also the main security is skipped.
void CKLineChartPanelUI::KLineOverlaySyncReq(int64_t date, int32_t count, bool push) {
  EnsureCaches();
  ExpireIssued();
  for (auto& [key, o] : m_mapOverlay) {
    if (o.market == m_nMarket && o.codeA == m_strCodeA)
      continue;
    // One older-bar page per overlay at a time.
    if (!push && m_mapOverlayHisReq.count(key))
      continue;
    // Each overlay works on its own copies, because Load writes to them and one overlay's cache
    // must not change what the next one asks for.
    int64_t d = date;
    int n = count;
    BarMap cached;
    if (m_bUseLocalCache && m_nPeriod == kPeriodDay && m_strKLineCacheDir)
      m_strKLineCacheDir->Load(o.market, o.code.c_str(), &d, &n, &cached);
    n = std::min(n, 300);
    if (n > 0) {
      structs::RegKLine_req req;
      req.market = static_cast<int16_t>(o.market);
      req.code = o.codeA;
      req.eLineType = m_nPeriod;
      req.lDate = d;
      req.iWantNum = n;
      req.ePushFlag = push ? structs::E_HQ_PUSH_REG : structs::E_HQ_PUSH_GET;
      req.extra = 1;
      // Overlay requests take their ids from the data center's counter, so
      // they never meet the id of another chart's request.
      int32_t id = KLineServices().NextRequestId();
      // Only history pages are entered in m_mapOverlayHisReq. A push registration therefore never
      // holds back an older page of the same overlay.
      if (KLineServices().RegKLineOverlay(req, &id)) {
        fw::log::LogInfo(
            "CKLineChartPanelUI::KLineOverlaySyncReq succ, reqID:%d,market:%d shareCode:%s,"
            "date:%lld,period:%d,Num:%d",
            id, o.market, o.codeA.c_str(), static_cast<long long>(d), m_nPeriod, n);
        IssuedRequest issued{m_nPeriod, Purpose::kOverlay, req.market, req.code, req.eLineType, n,
                             key,       req.ePushFlag};
        issued.date = d;
        Issue(id, std::move(issued));
        if (!push)
          m_mapOverlayHisReq[key] = id;
      } else {
        fw::log::LogError(
            "CKLineChartPanelUI::KLineOverlaySyncReq failed, reqID:%d,market:%d shareCode:%s,"
            "date:%lld,period:%d,Num:%d",
            id, o.market, o.codeA.c_str(), static_cast<long long>(d), m_nPeriod, n);
      }
    }
    if (!cached.empty()) {
      // emplace keeps a bar that is already there, so an older cached copy never replaces one
      // received from the server.
      for (const auto& [k, bar] : cached)
        o.bars.emplace(k, bar);
      AddQXDataOverLay(&o);
      ResetCurShowData(true);
    }
  }
}

// Requests 1000 day bars, from which the bars of a week to year period are built, and registers
// for updates. The booking carries the shown period, not the day period, so the answer is dropped
// if the user has switched meanwhile.
void CKLineChartPanelUI::ReqDayForCycle(int64_t date) {
  structs::RegKLine_req req;
  req.market = static_cast<int16_t>(m_nMarket);
  req.code = m_strCodeA;
  req.eLineType = 0;
  req.lDate = date;
  req.iWantNum = 1000;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  req.extra = 1;
  int32_t id = kNoId;
  if (KLineServices().RegKLine(req, &id)) {
    IssuedRequest issued{m_nPeriod, Purpose::kDayForCycle, req.market, req.code, 0, 1000,
                         0,         req.ePushFlag};
    issued.date = date;
    Issue(id, std::move(issued));
  }
  // The answer is added with emplace, which does not replace; bars left from an earlier round
  // would win over the new ones.
  m_mapDayForCycle.clear();
}

void CKLineChartPanelUI::ReqMFlowByDay() {
  ReqMFlow(false);
}

void CKLineChartPanelUI::ReqMFlowByDayEx() {
  ReqMFlow(true);
}

// Serves both kinds of daily money flow, which differ in their map, cache, purpose and service
// call. Works in the day period only, and in chart mode 1 only with m_bMFlowInCompact set.
void CKLineChartPanelUI::ReqMFlow(bool extended) {
  if ((m_nChartMode == 1 && !m_bMFlowInCompact) || m_nPeriod != kPeriodDay ||
      !GetCycleData(kPeriodDay))
    return;
  const Purpose purpose = extended ? Purpose::kMFlowEx : Purpose::kMFlow;
  ExpireIssued();
  // There is no id slot as for bars; the table itself shows whether a page of this kind is out.
  // Expiring old entries first keeps a lost answer from blocking this forever.
  for (const auto& [id, r] : m_mapIssued) {
    if (r.purpose == purpose)
      return;  // one page at a time
  }
  MFlowMap& map = extended ? m_mapMFlowByDayEx : m_mapMFlowByDay;
  // Money-flow records are keyed by the plain date, without the factor 10000 of the bars. With
  // records present the request goes back from the oldest one, otherwise from today.
  int date = map.empty() ? TodayDate() : map.begin()->first;
  int count = 300;
  MFlowMap cached;
  EnsureCaches();
  const MFlowDayCache* cache = extended ? m_strMFlowExCacheDir.get() : m_strMFlowCacheDir.get();
  if (m_bUseLocalCache && cache)
    cache->Load(m_nMarket, m_strCode.c_str(), &date, &count, &cached);
  if (count > 0) {
    structs::GetStockMFlowByDay_req req{static_cast<int16_t>(m_nMarket), m_strCodeA, date, count};
    int32_t id = kNoId;
    const bool ok = extended ? KLineServices().GetStockMFlowByDayEx(req, &id)
                             : KLineServices().GetStockMFlowByDay(req, &id);
    if (ok) {
      IssuedRequest issued{m_nPeriod, purpose, req.market, req.code, 0, count, 0, 0};
      // The table keeps dates in the form of bar keys, so the plain date is scaled here.
      issued.date = int64_t{date} * 10000;
      Issue(id, std::move(issued));
    }
  }
  // Records already in the map win over cached ones.
  for (const auto& [d, r] : cached)
    map.emplace(d, r);
  if (!cached.empty())
    HandMFlowToZB(extended);
}

// Registers for quote snapshots of the main security. One registration is held at a time, so
// HQUnReq has to come before a change to another one.
bool CKLineChartPanelUI::HQReq() {
  if (!IsValidSecurity("HQReq"))
    return false;
  if (m_nHQReqID != kNoId) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::HQReq, market:%d shareCode:%S,hqID:%d 有效，这里不予进行行情注册",
        m_nMarket, m_strCodeA.c_str(), m_nHQReqID);
    return false;
  }
  fw::log::LogInfo("CKLineChartPanelUI::HQReq, market:%d shareCode:%s", m_nMarket,
                   m_strCodeA.c_str());
  structs::RegStockHq_req req;
  req.stocks.push_back({static_cast<int16_t>(m_nMarket), m_strCodeA});
  req.level = 0;
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  // The registration keeps an id of the data center's counter: numeric
  // codes repeat across markets.
  int32_t id = KLineServices().NextRequestId();
  if (!KLineServices().RegStockHq(req, &id)) {
    fw::log::LogError(L"CKLineChartPanelUI::HQReq HQReq failed");
    m_nHQReqID = kNoId;
    return false;
  }
  m_nHQReqID = id;
  return true;
}

// Cancels the quote registration, using the id under which it was made.
bool CKLineChartPanelUI::HQUnReq() {
  if (!IsValidSecurity("HQUnReq"))
    return false;
  if (m_nHQReqID == kNoId)
    return false;
  fw::log::LogInfo("CKLineChartPanelUI::HQUnReq market:%d shareCode:%s", m_nMarket,
                   m_strCodeA.c_str());
  structs::RegStockHq_req req;
  req.stocks.push_back({static_cast<int16_t>(m_nMarket), m_strCodeA});
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  int32_t id = m_nHQReqID;
  const bool ok = KLineServices().RegStockHq(req, &id);
  if (!ok)
    fw::log::LogWarning(L"CKLineChartPanelUI::HQUnReq HQ_RegStockHq failed");
  // The id is dropped even when the cancel fails. HQReq can then register again, and
  // HQDataResponse ignores late snapshots while no id is set.
  m_nHQReqID = kNoId;
  return ok;
}

// Registers one overlay for quote snapshots. The id is not kept: snapshots are matched to overlays
// by market and code.
void CKLineChartPanelUI::OverlayHQReq(int market, const std::string& code) {
  if (!KLineServices().IsCodeExist(static_cast<int16_t>(market), code)) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OverlayHQReq,非法的 market:%d shareCode:%S", market,
                     code.c_str());
    return;
  }
  fw::log::LogInfo("CKLineChartPanelUI::OverlayHQReq, market:%d shareCode:%s", market,
                   code.c_str());
  structs::RegStockHq_req req;
  req.stocks.push_back({static_cast<int16_t>(market), code});
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  int32_t id = 0;
  if (!KLineServices().RegStockHq(req, &id))
    fw::log::LogError(L"CKLineChartPanelUI::OverlayHQReq HQReq failed");
}

namespace {

// Builds the request for both registering and cancelling, which differ only in the flag; op names
// the caller in the log.
structs::RegStockHq_req OverlayList(const std::map<int32_t, KLStruct::OverlayStock>& overlays,
                                    int32_t flag,
                                    const char* op) {
  structs::RegStockHq_req req;
  req.kind = 10;
  req.ePushFlag = flag;
  for (const auto& [key, o] : overlays) {
    if (!KLineServices().IsCodeExist(static_cast<int16_t>(o.market), o.codeA)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::%S,非法的 market:%d shareCode:%S", op, o.market,
                       o.codeA.c_str());
      break;
    }
    req.stocks.push_back({static_cast<int16_t>(o.market), o.codeA});
  }
  return req;
}

}  // namespace

// Registers the overlays in one request. Nothing is sent when the list comes back empty.
void CKLineChartPanelUI::OverlayHQReqAll() {
  if (m_mapOverlay.empty())
    return;
  auto req = OverlayList(m_mapOverlay, structs::E_HQ_PUSH_REG, "OverlayHQReq");
  int32_t id = 0;
  if (!req.stocks.empty() && !KLineServices().RegStockHq(req, &id))
    fw::log::LogError(L"CKLineChartPanelUI::OverlayHQReq HQReq failed");
}

void CKLineChartPanelUI::OverlayHQUnReq() {
  if (m_mapOverlay.empty())
    return;
  auto req = OverlayList(m_mapOverlay, structs::E_HQ_PUSH_CANCEL, "OverlayHQUnReq");
  int32_t id = 0;
  if (!req.stocks.empty() && !KLineServices().RegStockHq(req, &id))
    fw::log::LogWarning(L"CKLineChartPanelUI::OverlayHQUnReq HQ_RegStockHq failed");
}

// ---------------------------------------------------------------------------
// Answers.

void CKLineChartPanelUI::ForgetRequest(int32_t id) {
  // Frees everything that refers to the id, then the table entry itself. An unknown id changes
  // nothing, so callers need not check first.
  auto it = m_mapIssued.find(id);
  if (it == m_mapIssued.end())
    return;
  if (auto* cycle = GetCycleData(it->second.period)) {
    // The slot is cleared only while it still holds this id; by now a newer request may have taken
    // it, and clearing it would let a second one out beside that.
    if (cycle->nHisReqID == id)
      cycle->nHisReqID = kNoId;
    if (cycle->nSyncPushReqID == id)
      cycle->nSyncPushReqID = kNoId;
  }
  if (it->second.purpose == Purpose::kOverlay) {
    auto o = m_mapOverlayHisReq.find(it->second.overlayKey);
    if (o != m_mapOverlayHisReq.end() && o->second == id)
      m_mapOverlayHisReq.erase(o);
  }
  // Comes last because the steps above still read the entry.
  m_mapIssued.erase(it);
}

namespace {

// The steady clock is not moved when the system time is set, so such a change can neither expire
// requests nor keep them alive.
int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Books an accepted request and stamps its start time. OnKLineFailed compares m_nLastIssuedId
// before and after a retry to see whether one was really booked.
void CKLineChartPanelUI::Issue(int32_t id, IssuedRequest request) {
  request.issuedMs = SteadyNowMs();
  m_mapIssued[id] = std::move(request);
  m_nLastIssuedId = id;
}

// Gives up requests whose last sign of life is m_nIssuedTimeoutMs or more ago. No timer drives it
// here: it runs when bars or money flow are requested.
void CKLineChartPanelUI::ExpireIssued() {
  const int64_t now = SteadyNowMs();
  // The ids are collected first because ForgetRequest erases from m_mapIssued, which would break
  // the loop over it.
  std::vector<int32_t> expired;
  for (const auto& [id, r] : m_mapIssued) {
    if (now - r.issuedMs >= m_nIssuedTimeoutMs)
      expired.push_back(id);
  }
  for (int32_t id : expired) {
    const IssuedRequest& r = m_mapIssued[id];
    fw::log::LogWarning(
        "CKLineChartPanelUI::ExpireIssued, reqID:%d purpose:%d market:%d shareCode:%s "
        "lineType:%d had no answer for %lld ms, given up",
        id, static_cast<int>(r.purpose), r.market, r.code.c_str(), r.lineType,
        static_cast<long long>(now - r.issuedMs));
    ForgetRequest(id);
  }
}

// Handles an answer with an error code. The caller has to pass its own copy of the booking, since
// the table entry is erased in the first step and the copy is read afterwards.
void CKLineChartPanelUI::OnKLineFailed(int32_t id, const IssuedRequest& issued) {
  ForgetRequest(id);
  // A failed overlay request is only forgotten; the "no data" state and the retry belong to the
  // main security in the period still shown.
  const bool own_series = issued.purpose == Purpose::kHistory || issued.purpose == Purpose::kPush ||
                          issued.purpose == Purpose::kDayForCycle;
  if (!own_series || !IsShownStock(issued.market, issued.code) || issued.period != m_nPeriod)
    return;
  // Bars already on screen stay there; the chart turns to "no data" only when it has none.
  if (!m_pCurPeriodData || m_pCurPeriodData->empty()) {
    m_bNoData = true;
    m_bRedrawAll = true;
    Invalidate();
  }
  // The first request has failures 0 and its retry 1, so a failing series is asked for twice and
  // then left alone.
  if (issued.failures >= 1) {
    fw::log::LogError(
        "CKLineChartPanelUI::KLineSyncResponse, market:%d shareCode:%s period:%d failed again, "
        "no more requests",
        issued.market, issued.code.c_str(), issued.period);
    return;
  }
  // Once more, booked as a request that follows a failure.
  const int32_t before = m_nLastIssuedId;
  if (issued.purpose == Purpose::kDayForCycle)
    ReqDayForCycle(issued.date);
  else
    KLineSyncReq(issued.date, issued.wantNum, issued.purpose == Purpose::kPush);
  // An unchanged id means the retry was refused and there is no new booking to mark.
  if (m_nLastIssuedId != before) {
    auto again = m_mapIssued.find(m_nLastIssuedId);
    if (again != m_mapIssued.end())
      again->second.failures = issued.failures + 1;
  }
}

// Takes every bar answer. It finds the booking by id, stores day bars in the cache, passes overlay
// answers on, and drops those for a security or period no longer shown. What is left goes either
// to the day bars for week to year periods or into the shown series.
void CKLineChartPanelUI::KLineSyncResponse(const structs::RegKLine_ans& ans,
                                           const structs::RegKLine_req& req,
                                           const structs::ResultMsg& msg) {
  // Only answers to this chart's own requests count.
  auto it = m_mapIssued.find(msg.reqId);
  if (it == m_mapIssued.end())
    return;
  // A copy, because ForgetRequest erases the table entry while the fields are still needed below.
  const IssuedRequest issued = it->second;
  if (msg.code != 0) {
    fw::log::LogError("CKLineChartPanelUI::KLineSyncResponse,ErrCode:%d", msg.code);
    OnKLineFailed(msg.reqId, issued);
    return;
  }
  // A page keeps its request alive: the time-out counts from the last one.
  it->second.issuedMs = SteadyNowMs();
  if (req.ePushFlag == structs::E_HQ_PUSH_CANCEL) {
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineSyncResponse,E_HQ_PUSH_CANCEL k线反注册回应包");
    return;
  }
  // The chart that asked writes the cache.
  if (m_bUseLocalCache && issued.lineType == 0 && m_strKLineCacheDir && !ans.mapKLine.empty())
    m_strKLineCacheDir->Store(issued.market, sysapi::GbkToWide(issued.code).c_str(), ans.mapKLine);
  if (issued.purpose == Purpose::kOverlay) {
    OverlaySyncResponse(ans, issued, msg);
    return;
  }
  // Stands after the cache write on purpose: day bars of a security the user has left are still
  // stored for its next visit.
  if (!IsShownStock(issued.market, issued.code) || issued.period != m_nPeriod) {
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineSyncResponse,非当前股票请求，过滤,reqID:%d",
                     msg.reqId);
    ForgetRequest(msg.reqId);
    return;
  }
  if (!ans.mapKLine.empty() && m_bNoData) {
    m_bNoData = false;
    m_bRedrawAll = true;
  }
  if (issued.purpose == Purpose::kDayForCycle) {
    for (const auto& [key, bar] : ans.mapKLine)
      m_mapDayForCycle.emplace(key, bar);
    // The day line comes in pages under this request's id; the last one
    // carries the complete flag. A page short of bars that the server
    // dropped (no open) is no end.
    const bool complete = msg.flagB != 0 || !ans.code.empty();
    // The pages gather in m_mapDayForCycle until the last one; building earlier would make periods
    // from part of their days.
    if (!complete)
      return;
    ForgetRequest(msg.reqId);
    if (m_mapDayForCycle.empty() || !GetCycleData(m_nPeriod))
      return;
    SelectShowData();
    UpdateTodayItem();
    // These belong to the bars about to be replaced and have to go before BuildCycleBars makes the
    // new ones.
    m_mapFrontQX.clear();
    m_mapBackQX.clear();
    BuildCycleBars();
    if (m_pShowData)
      kline::ShowNewest(m_pShowData->size(), VisibleCount(), &m_window);
    ResetCurShowData(true);
    return;
  }
  KLStruct::CycleData* cycle = GetCycleData(issued.period);
  if (!cycle) {
    ForgetRequest(msg.reqId);
    return;
  }
  fw::log::LogInfo("CKLineChartPanelUI::KLineSyncResponse,nReqId:%d,get data num :%d", msg.reqId,
                   static_cast<int>(ans.mapKLine.size()));
  // A day line comes in pages under one id; its last page names the
  // security. Every page of the chart's own request is taken.
  it->second.received += static_cast<int32_t>(ans.mapKLine.size());
  // Read before ForgetRequest below erases the entry that holds the count.
  const int32_t received = it->second.received;
  // Minute lines count as complete with any answer. A day line is complete when flagB is set or
  // the answer names the security. With 300 bars wanted and pages of 120 and 100, the total of 220
  // is below 300, so m_bNoMoreHis becomes true at the second page.
  const bool complete = issued.lineType != 0 || msg.flagB != 0 || !ans.code.empty();
  const bool history = issued.purpose == Purpose::kHistory;
  // The slots are freed by the first page, not the last. OnHqSnapshot and MinDataResponse wait for
  // the push slot to be empty, so today's bar can follow the quotes from here on.
  if (cycle->nHisReqID == msg.reqId)
    cycle->nHisReqID = kNoId;
  if (cycle->nSyncPushReqID == msg.reqId)
    cycle->nSyncPushReqID = kNoId;
  if (complete) {
    // "No more history" comes only from this chart's own answer, whole.
    if (issued.period == kPeriodDay)
      m_bNoMoreHis = received < issued.wantNum;
    ForgetRequest(msg.reqId);
  }
  SelectShowData();
  // Each page is merged as it comes, so the chart fills up before the last page is in.
  InitData(issued.period, ans.mapKLine, history);
}

// Adds a page to its overlay and asks for the next older one while the overlay starts later than
// the main series.
void CKLineChartPanelUI::OverlaySyncResponse(const structs::RegKLine_ans& ans,
                                             const IssuedRequest& issued,
                                             const structs::ResultMsg& msg) {
  auto found = m_mapOverlay.find(issued.overlayKey);
  // The overlay may have been removed, or the period changed, while the answer was on its way.
  if (found == m_mapOverlay.end() || issued.period != m_nPeriod) {
    ForgetRequest(msg.reqId);
    return;
  }
  KLStruct::OverlayStock& o = found->second;
  for (const auto& [key, bar] : ans.mapKLine)
    o.bars.emplace(key, bar);
  AddQXDataOverLay(&o);
  SelectShowData();
  ResetCurShowData(true);
  if (CompareWindowWaiting())
    UpdateCompareChange();
  // Older pages until the overlay reaches back as far as the main series.
  if (issued.wantNum >= 300 && static_cast<int32_t>(ans.mapKLine.size()) >= issued.wantNum &&
      m_pCurPeriodData && !m_pCurPeriodData->empty() && !o.bars.empty() &&
      o.bars.begin()->first > m_pCurPeriodData->begin()->first) {
    // Follows only a full page: with 300 wanted, an answer of 299 bars ends the chain, since the
    // server had no more to give. The new request starts at the oldest bar held, and emplace drops
    // a bar that comes twice.
    structs::RegKLine_req req;
    req.market = issued.market;
    req.code = issued.code;
    req.eLineType = issued.lineType;
    req.lDate = o.bars.begin()->first;
    req.iWantNum = issued.wantNum;
    req.ePushFlag = structs::E_HQ_PUSH_GET;
    req.extra = 1;
    int32_t id = msg.reqId;
    IssuedRequest again = issued;
    again.ePushFlag = structs::E_HQ_PUSH_GET;
    // Has to come before Issue: the new request may get the same id, and forgetting it afterwards
    // would erase the new booking. The reference issued stays valid, as it points to the copy made
    // in KLineSyncResponse.
    ForgetRequest(msg.reqId);
    if (KLineServices().RegKLineOverlay(req, &id)) {
      again.date = req.lDate;
      Issue(id, std::move(again));
      m_mapOverlayHisReq[issued.overlayKey] = id;
    }
    return;
  }
  ForgetRequest(msg.reqId);
}

// Merges bars into the series of the period. The shown range is touched only when MergePage
// returns true.
void CKLineChartPanelUI::InitData(int period, const BarMap& bars, bool history) {
  if (m_series.MergePage(period, bars))
    DisposeHisData(period, history);
}

// Moves the shown range after a merge. New bars at the right end bring the newest ones into view;
// a history page moves the range by the reason stored in m_eHisDataType. A period other than the
// shown one is ignored.
void CKLineChartPanelUI::DisposeHisData(int period, bool history) {
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  if (!cycle) {
    fw::log::LogError(L"CKLineChartPanelUI::DisposeHisData,pCurPeriodData = NULL");
    return;
  }
  if (period != m_nPeriod)
    return;
  // The last valid index, -1 for an empty series; hence the limits at 0 below.
  const int n = static_cast<int>(m_pCurPeriodData->size()) - 1;
  if (history) {
    switch (m_eHisDataType) {
      case KLStruct::eHisDataNone:
        fw::log::LogError(
            L"CKLineChartPanelUI::DisposeHisData,GetHisDataType = KLStruct::eHisDataNone");
        break;
      case KLStruct::eShiftLeft:
      case KLStruct::eDragLeft:
        // The indices stay while older bars come in front of them, and that is the scroll: a range
        // of 0 to 99 now shows the first bars of the new page. They are only limited to the
        // series.
        m_nShowBegin = std::min(m_nShowBegin, std::max(n, 0));
        m_nShowEnd = std::min(m_nShowEnd, std::max(n, 0));
        if (m_nCursorIndex != INT_MAX)
          m_nCursorIndex = std::min(m_nCursorIndex, m_nShowEnd);
        break;
      case KLStruct::ePushRegist:
      case KLStruct::eZoomOut: {
        // The whole series is shown, and the cursor stays on its bar. With 0 to 299 shown, the
        // cursor at 250 and n = 599, the result is 250 + 0 + 599 - 299 = 550, the same bar behind
        // 300 older ones. INT_MAX is left out because adding to it would overflow.
        const int old_begin = m_nShowBegin, old_end = m_nShowEnd;
        m_nShowBegin = 0;
        m_nShowEnd = std::max(n, 0);
        if (m_nCursorIndex != INT_MAX)
          m_nCursorIndex = std::min(n, m_nCursorIndex + old_begin + n - old_end);
        break;
      }
    }
  } else if (m_pShowData) {
    kline::ShowNewest(m_pShowData->size(), VisibleCount(), &m_window);
  }
  ResetCurShowData(true);
}

// Hands out quote snapshots by security. One answer can hold records of the main security and of
// overlays together.
void CKLineChartPanelUI::HQDataResponse(const structs::RegStockHq_ans& ans,
                                        const structs::RegStockHq_req&,
                                        const structs::ResultMsg& msg) {
  if (msg.code != 0) {
    fw::log::LogError("CKLineChartPanelUI::HQDataResponse,ErrCode:%d", msg.code);
    return;
  }
  // The id of the main registration guards the overlay records too; without it they are ignored as
  // well.
  if (m_nHQReqID == kNoId || ans.stocks.empty())
    return;
  for (const auto& record : ans.stocks) {
    if (IsShownStock(record.market, record.code))
      OnHqSnapshot(record);
    else if (m_bOverlayOn && !m_mapOverlay.empty())
      OnOverlayHqSnapshot(record);
  }
}

// Keeps the snapshot in any case, but leaves the bars alone while the answer to the push
// registration is awaited. Today's bar is then built on the bars that answer brings.
void CKLineChartPanelUI::OnHqSnapshot(const StockHqRecord& record) {
  m_stHq = record;
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  if (!cycle || cycle->nSyncPushReqID != kNoId)
    return;
  if (UpdateTodayItem()) {
    AddQXDataLast();
    ResetCurShowData(true);
  }
}

// Brings the overlay's bar of today up to date. The shown data is rebuilt only in the day period,
// while a waiting compare window is served in every period.
void CKLineChartPanelUI::OnOverlayHqSnapshot(const StockHqRecord& record) {
  for (auto& [key, o] : m_mapOverlay) {
    if (o.market != static_cast<uint16_t>(record.market) || o.codeA != record.code)
      continue;
    UpdateOverlayTodayItem(&o, record);
    AddQXDataOverLay(&o);
    if (m_nPeriod == kPeriodDay)
      ResetCurShowData(true);
    if (CompareWindowWaiting()) {
      UpdateCompareChange();
      if (!m_bCompareDone)
        break;  // an interval bar is missing
    }
  }
}

void CKLineChartPanelUI::MinDataResponse(const structs::GetMinData_ans& ans,
                                         const structs::GetMinData_req& req,
                                         const structs::ResultMsg& msg) {
  if (msg.code != 0 || !IsShownStock(req.market, req.code) || !IsMinutePeriod(m_nPeriod))
    return;
  // A single bar is an update of the minutes already held and replaces just its own key. Any other
  // answer, or a single bar when nothing is held yet, becomes the whole set.
  if (!m_mapTodayMin.empty() && ans.mapKLine.size() == 1)
    m_mapTodayMin[ans.mapKLine.begin()->first] = ans.mapKLine.begin()->second;
  else
    m_mapTodayMin = ans.mapKLine;
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  if (!cycle || cycle->nSyncPushReqID != kNoId)
    return;
  if (UpdateTodayItem()) {
    AddQXDataLast();
    ResetCurShowData(true);
  }
}

// Takes the answer to a page requested by ReqMFlow. The purpose is checked along with the id, so
// an ordinary answer cannot land in the extended map or the other way round.
void CKLineChartPanelUI::TakeMFlow(const structs::GetStockMFlowByDay_ans& ans,
                                   const structs::ResultMsg& msg,
                                   bool extended) {
  auto it = m_mapIssued.find(msg.reqId);
  if (it == m_mapIssued.end() ||
      it->second.purpose != (extended ? Purpose::kMFlowEx : Purpose::kMFlow))
    return;
  const IssuedRequest issued = it->second;
  // Done before the error check, because a booking left in the table would keep ReqMFlow from
  // asking again until it expires.
  ForgetRequest(msg.reqId);
  if (msg.code != 0 || ans.records.empty())
    return;
  const MFlowDayCache* cache = extended ? m_strMFlowExCacheDir.get() : m_strMFlowCacheDir.get();
  if (m_bUseLocalCache && cache)
    cache->Store(issued.market, sysapi::GbkToWide(issued.code).c_str(), ans.records);
  // The cache has its records by now; only the map of the shown security must not receive those of
  // another.
  if (!IsShownStock(issued.market, issued.code))
    return;
  MFlowMap& map = extended ? m_mapMFlowByDayEx : m_mapMFlowByDay;
  // Assignment, unlike the emplace used for cached records: what the server sends replaces what is
  // held.
  for (const auto& r : ans.records)
    map[r.date] = r;
  HandMFlowToZB(extended);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::MFlowByDayResponse(const structs::GetStockMFlowByDay_ans& ans,
                                            const structs::GetStockMFlowByDay_req&,
                                            const structs::ResultMsg& msg) {
  TakeMFlow(ans, msg, false);
}

void CKLineChartPanelUI::MFlowByDayExResponse(const structs::GetStockMFlowByDay_ans& ans,
                                              const structs::GetStockMFlowByDay_req&,
                                              const structs::ResultMsg& msg) {
  TakeMFlow(ans, msg, true);
}

// Takes one pushed record. Pushes have no entry in m_mapIssued, so market and code decide whether
// they belong here. The length is limited because the code field may be full and lack a
// terminating zero.
void CKLineChartPanelUI::StoreMFlowRecord(const structs::MoneyFlowRecord& r, bool extended) {
  if (!IsShownStock(r.market, std::string(r.code, strnlen(r.code, sizeof r.code))))
    return;
  (extended ? m_mapMFlowByDayEx : m_mapMFlowByDay)[r.date] = r;
  HandMFlowToZB(extended);
  ResetCurShowData(true);
}

// Gives the indicator manager the complete map each time, not just the new records.
void CKLineChartPanelUI::HandMFlowToZB(bool extended) {
  if (m_strCodeA.empty())
    return;
  const MFlowMap& map = extended ? m_mapMFlowByDayEx : m_mapMFlowByDay;
  ZBDatedMap records;
  // Each record goes over as its raw bytes, so a reader depends on the exact layout of the
  // structure; a changed field there changes what the indicators read.
  for (const auto& [date, r] : map)
    records.emplace(date, ZBDayRecord(reinterpret_cast<const char*>(&r), sizeof r));
  if (extended)
    ZBMgr::GetInstance()->SetMFlowByDayExData(m_nMarket, m_strCodeA, records);
  else
    ZBMgr::GetInstance()->SetMFlowByDayData(m_nMarket, m_strCodeA, records);
}

// A push with an error code is dropped and the records held stay as they are.
void CKLineChartPanelUI::MFlowPushResponse(const structs::GetStockMFlow_ans& ans,
                                           const structs::GetStockMFlow_req&,
                                           const structs::ResultMsg& msg) {
  if (msg.code == 0)
    StoreMFlowRecord(ans, false);
}

void CKLineChartPanelUI::MFlowExPushResponse(const structs::GetStockMFlow_ans& ans,
                                             const structs::GetStockMFlow_req&,
                                             const structs::ResultMsg& msg) {
  if (msg.code == 0)
    StoreMFlowRecord(ans, true);
}

}  // namespace kline
