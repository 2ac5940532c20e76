// KLineData: binding to a security, the hub's connections, and the
// requests of the shown period, of the overlays, of the day bars that week
// to year bars are built from, of the daily money flow and of the quote
// snapshot.
#include "app/charts/kline/kline_data.h"

#include <algorithm>
#include <climits>
#include "app/charts/kline/kline_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

// Gives the count that goes into a bar request as iWantNum. The minute periods ask for small
// numbers that rise with the bar length, from 2 to 75; day and any other period get 300.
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

// The null listener of a data part driven on its own.
class NoDataListener : public IKLineDataListener {
 public:
  // Empty bodies let KLineData report changes without testing for a listener at each call.
  void OnTodayItemUpdated(int, int) override {}
  void OnPageMerged(int, bool) override {}
  void OnCycleBarsBuilt() override {}
  void OnShownDataChanged() override {}
  void OnNoDataChanged(bool) override {}
  bool OnOverlayBarsChanged() override { return true; }
};

}  // namespace

// The cache switch is read once, here. Turning it on or off later does not reach a KLineData that
// already exists.
KLineData::KLineData() : use_local_cache_(KLineServices().CacheEnabled()) {}

// The hub is a singleton reached through GetInstance, not owned by this object, so its connections
// to this object are cut before the object goes away.
KLineData::~KLineData() {
  Disconnect();
}

// The same pointer goes to the series as its observer, null included. A null listener is replaced
// by the silent one in Listener() for this class's own calls, while the series receives the null
// as it is.
void KLineData::SetListener(IKLineDataListener* listener) {
  listener_ = listener;
  series_.SetObserver(listener);
}

// Returns a usable reference in every case. The fallback is one static object shared by all
// instances, which is harmless because it has no state.
IKLineDataListener& KLineData::Listener() {
  static NoDataListener none;
  return listener_ ? *listener_ : none;
}

// The flag is stored before the call, so a listener that reads it back sees the new value. The
// call is made even when the value did not change.
void KLineData::SetNoData(bool no_data) {
  no_data_ = no_data;
  Listener().OnNoDataChanged(no_data);
}

// Gate in front of the request methods. The two cheap tests come first, so an unbound chart
// (market 0xFFFF or an empty code) does not reach the code lookup. |op| serves the log line and
// has no part in the result.
bool KLineData::IsValidSecurity(const char* op) const {
  if (series_.m_nMarket != 0xFFFF && !series_.m_strCodeA.empty() &&
      quote_access::QuoteAccess().IsCodeExist(static_cast<int16_t>(series_.m_nMarket),
                                              series_.m_strCodeA))
    return true;
  fw::log::LogInfo(L"CKLineChartPanelUI::%S,非法的 market:%d shareCode:%S", op, series_.m_nMarket,
                   series_.m_strCodeA.c_str());
  return false;
}

// Switches to another security, or unbinds with market -1 and an empty code. The members are
// replaced even when the result is false, which means a reset or a code that does not exist. It
// sends no bar or quote request, and it leaves hq_req_id_ alone: a quote registration has to be
// cancelled with HQUnReq before Bind, because the cancel is built from the market and code held at
// that moment.
bool KLineData::Bind(int market, const std::wstring& code) {
  const bool reset = market == -1 && code.empty();
  ForgetAllRequests();
  // -1 becomes 65535 (0xFFFF) here, the value IsValidSecurity treats as no security.
  series_.m_nMarket = static_cast<uint16_t>(market & 0xFFFF);
  series_.m_strCode = code;
  // The GBK form is what lookups and requests use; the wide form goes to the bar and money-flow
  // caches.
  series_.m_strCodeA = sysapi::WideToGbk(code);
  series_.m_bNoMoreHis = false;
  data_center::KeySearchStockInfo info;
  if (!reset && quote_access::QuoteAccess().GetMarketCodeInfo(
                    static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA, &info)) {
    // Both decimal counts start out equal. When the lookup fails or the chart is reset they fall
    // back to 2 and the name is emptied, so nothing of the previous security remains in them.
    series_.m_strName = sysapi::GbkToWide(info.name);
    series_.m_nPriceDecimal = series_.m_nPriceDecimal2 = static_cast<uint8_t>(info.decimals);
  } else {
    if (!reset)
      fw::log::LogError("CKLineChartPanelUI::SetStock,GetMarketCodeInfoByCode failed!");
    series_.m_strName.clear();
    series_.m_nPriceDecimal = series_.m_nPriceDecimal2 = 2;
  }
  series_.ResetCycleData();
  const auto market16 = static_cast<int16_t>(series_.m_nMarket);
  const bool known =
      !reset && quote_access::QuoteAccess().IsCodeExist(market16, series_.m_strCodeA);
  if (known) {
    // Blocks and indexes skip the ex-rights load; for other securities the events are read again
    // on each bind.
    const quote_access::SecurityKind kind =
        quote_access::QuoteAccess().GetKind(market16, series_.m_strCodeA);
    if (!kind.block && !kind.index)
      LoadQXInfo();
  }
  return known;
}

void KLineData::LoadQXInfo() {
  series_.m_vecQXData = QXInfo(static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA);
  // Rising dates are needed by the folding of period bars: BucketCopiesByRuns walks days and
  // events side by side and refuses events out of order, which sends BuildCycleItems down its
  // day-by-day path.
  std::sort(series_.m_vecQXData.begin(), series_.m_vecQXData.end(),
            [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
}

// Empties the bars, money flow and ex-rights data of the main security; the overlays stay.
// no_data_ is set directly, so the listener gets no OnNoDataChanged from here.
void KLineData::ClearBars() {
  no_data_ = false;
  // The two pointers are nulled before the maps are cleared, so neither is left referring to bars
  // that are gone.
  series_.m_pCurPeriodData = nullptr;
  series_.m_pShowData = nullptr;
  series_.m_mapCycleData.clear();
  series_.m_mapTodayMin.clear();
  series_.m_mapMFlowByDay.clear();
  series_.m_mapMFlowByDayEx.clear();
  // Called after both money-flow maps are empty, once for each kind, so that the indicators are
  // handed the empty data too.
  HandMFlowToZB(false);
  HandMFlowToZB(true);
  series_.m_mapTLineBars.clear();
  series_.m_mapFrontQX.clear();
  series_.m_mapBackQX.clear();
  series_.m_vecQXData.clear();
  series_.m_mapDayForCycle.clear();
}

// Starts with Disconnect, so calling it again replaces the connections and does not deliver each
// signal twice. Overlay bars and main bars arrive at the same handler, KLineSyncResponse.
void KLineData::Connect() {
  Disconnect();
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &KLineData::HQDataResponse);
  hub->rtMinData.connect(this, &KLineData::MinDataResponse);
  hub->regKLine.connect(this, &KLineData::KLineSyncResponse);
  hub->regKLineOverlay.connect(this, &KLineData::KLineSyncResponse);
  connected_ = true;
  // Chart mode 1 without mflow_in_compact_ stops before the money-flow signals. ReqMFlow makes the
  // same test, so no such page is requested while nobody listens for it.
  if (series_.m_nChartMode == 1 && !mflow_in_compact_)
    return;
  hub->stockMFlowByDay.connect(this, &KLineData::MFlowByDayResponse);
  hub->stockMFlowByDayEx.connect(this, &KLineData::MFlowByDayExResponse);
  hub->stockMFlow.connect(this, &KLineData::MFlowPushResponse);
  hub->stockMFlowEx.connect(this, &KLineData::MFlowExPushResponse);
  mflow_connected_ = true;
}

// Can be called at any time and repeatedly; with nothing connected it does not touch the hub.
void KLineData::Disconnect() {
  if (!connected_ && !mflow_connected_)
    return;
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.disconnect(this);
  hub->rtMinData.disconnect(this);
  hub->regKLine.disconnect(this);
  hub->regKLineOverlay.disconnect(this);
  connected_ = false;
  // Whatever Connect connected is cut, compact or not.
  if (mflow_connected_) {
    hub->stockMFlowByDay.disconnect(this);
    hub->stockMFlowByDayEx.disconnect(this);
    hub->stockMFlow.disconnect(this);
    hub->stockMFlowEx.disconnect(this);
    mflow_connected_ = false;
  }
}

// Drops the local records of what was sent. Nothing is cancelled at the data center, and the
// request ids held in each period's CycleData stay until something else resets them.
void KLineData::ForgetAllRequests() {
  issued_.clear();
  overlay_his_req_.clear();
}

// Clears every id that would block a new request: HQReq and KLineSyncReq both refuse while their
// id is not kNoId. It sends nothing itself, so the caller has to request again afterwards.
void KLineData::OnReconnected() {
  ForgetAllRequests();
  hq_req_id_ = kNoId;
  for (auto& [period, cycle] : series_.m_mapCycleData)
    cycle.nHisReqID = cycle.nSyncPushReqID = kNoId;
}

// Adds a comparison security, at most three at once and none twice. All refusals come before the
// slot is popped, so a refused call does not use up a slot.
bool KLineData::AddOverlay(int market, const std::wstring& code) {
  if (series_.m_mapOverlay.size() >= 3 || series_.m_dequeOverlaySlot.empty())
    return false;
  KLStruct::OverlayStock o;
  o.market = static_cast<uint16_t>(market);
  o.code = code;
  o.codeA = sysapi::WideToGbk(code);
  const int32_t key = KLineSeries::OverlayKey(market, o.codeA);
  if (series_.m_mapOverlay.count(key))
    return false;
  o.slot = series_.m_dequeOverlaySlot.front();
  series_.m_dequeOverlaySlot.pop_front();
  o.qx = QXInfo(static_cast<int16_t>(market), o.codeA);
  std::sort(o.qx.begin(), o.qx.end(),
            [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
  series_.m_mapOverlay[key] = std::move(o);
  // The saved copy is taken after the insertion and therefore contains the new overlay.
  series_.m_mapOverlaySaved = series_.m_mapOverlay;
  series_.SelectShowData();
  // Quotes and bars are requested here for the day period alone. In other periods the overlay is
  // stored and the result is still true.
  if (series_.m_nPeriod == kPeriodDay && !series_.m_mapOverlay.empty()) {
    // |o| has been moved from by now, so the code is read from the map entry.
    OverlayHQReq(market, series_.m_mapOverlay[key].codeA);
    KLineOverlaySyncReq(int64_t{series_.TodayDate()} * 10000, RequestCount(series_.m_nPeriod),
                        true);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Requests.

void KLineData::EnsureCaches() {
  if (!use_local_cache_ || kline_cache_)
    return;
  // Caches are made on first use. kline_cache_ stands for all three in the test above, so they
  // have to be created together. The last argument separates the plain money flow (0) from the
  // extended one (1).
  const std::wstring root = KLineServices().AppDataFolder();
  kline_cache_ = std::make_unique<KLineBarCache>(root);
  mflow_cache_ = std::make_unique<MFlowDayCache>(root, 0);
  mflow_ex_cache_ = std::make_unique<MFlowDayCache>(root, 1);
}

// With |bKLineSyncPush| it loads the newest bars and registers for pushes; without it, it fetches
// a page of older bars. Day bars are looked up in the local cache first and the data center is
// asked for what remains. Week to year periods take a separate way on the push path, through their
// day bars.
void KLineData::KLineDataReq(KLStruct::EHisDataType reason, bool bKLineSyncPush) {
  if (!IsValidSecurity("KLineDataReq"))
    return;
  ExpireIssued();
  KLStruct::CycleData* cycle = series_.GetCycleData(series_.m_nPeriod);
  // One older-bar round per period at a time: nothing is sent again while
  // the period's history page is out.
  if (!bKLineSyncPush && (!cycle || cycle->nHisReqID != kNoId))
    return;
  fw::log::LogInfo(L"CKLineChartPanelUI::KLineDataReq, market:%d shareCode:%S，bKLineSyncPush：%d",
                   series_.m_nMarket, series_.m_strCodeA.c_str(), bKLineSyncPush ? 1 : 0);
  series_.m_eHisDataType = reason;
  // Both calls check period and chart mode themselves and return at once when money flow does not
  // apply, so they can be made before the period is examined.
  ReqMFlowByDay();
  ReqMFlowByDayEx();
  int count = RequestCount(series_.m_nPeriod);
  if (!cycle)
    return;
  EnsureCaches();
  // The local bar cache is used for the day period alone; the other periods go straight to the
  // data center.
  const bool cache_day = use_local_cache_ && series_.m_nPeriod == kPeriodDay && kline_cache_;
  if (bKLineSyncPush) {
    if (IsCyclePeriod(series_.m_nPeriod)) {
      if (!series_.m_pShowData)
        return;
      // Day bars that reach further back than the oldest shown bar make a new fetch needless. A
      // period bar is keyed by its newest day: a week from 20240108 to 20240112 has the key
      // 202401120000, so day bars starting at 202401080000 pass the test and the method returns.
      if (!series_.m_pShowData->empty() && !series_.m_mapDayForCycle.empty() &&
          series_.m_mapDayForCycle.begin()->first < series_.m_pShowData->begin()->first)
        return;
      ReqDayForCycle(int64_t{series_.TodayDate()} * 10000);
      return;
    }
    // Bar keys and request dates are the date times 10000, which leaves four digits for the time:
    // 20240112 becomes 202401120000.
    int64_t date = int64_t{series_.TodayDate()} * 10000;
    if (overlay_on_)
      KLineOverlaySyncReq(date, count, true);
    BarMap cached;
    // Date and count are passed by address, so the request below asks for whatever Load leaves in
    // them. A count of 0 or less sends no request.
    if (cache_day)
      kline_cache_->Load(series_.m_nMarket, series_.m_strCode.c_str(), &date, &count, &cached);
    // The push registration is never held back by "no more history".
    if (count > 0)
      KLineSyncReq(date, count, true);
    if (!cached.empty())
      InitData(series_.m_nPeriod, cached, false);
    return;
  }
  // Older bars are asked for from the oldest bar held so far; 0 means the period has none yet.
  int64_t date = cycle->bars.empty() ? 0 : cycle->bars.begin()->first;
  if (overlay_on_)
    KLineOverlaySyncReq(date, 300, false);
  BarMap cached;
  if (cache_day)
    kline_cache_->Load(series_.m_nMarket, series_.m_strCode.c_str(), &date, &count, &cached);
  // The end of history holds back just the data center request. The overlays and the cached bars
  // are still served.
  if (count > 0 && !series_.m_bNoMoreHis)
    KLineSyncReq(date, count, false);
  if (!cached.empty())
    InitData(series_.m_nPeriod, cached, true);
}

// Sends one request for the shown period and remembers its id in the period's CycleData.
// Registrations and history pages have separate ids, so one of each can be out at the same time,
// but not two of a kind.
bool KLineData::KLineSyncReq(int64_t date, int32_t count, bool push) {
  if (!IsValidSecurity("KLineSyncReq"))
    return false;
  KLStruct::CycleData* cycle = series_.GetCycleData(series_.m_nPeriod);
  if (!cycle)
    return false;
  if (!push && cycle->nHisReqID != kNoId) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::KLineSyncReq, market:%d shareCode:%S,当前周期:%d "
        L"pCycleData->nHisReqID:%d 有效，这里不予进行历史数据拉取",
        series_.m_nMarket, series_.m_strCodeA.c_str(), series_.m_nPeriod, cycle->nHisReqID);
    return false;
  }
  if (push && cycle->nSyncPushReqID != kNoId) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::KLineSyncReq, market:%d shareCode:%S,当前周期:%d "
        L"pCycleData->nSyncPushReqID:%d 有效，这里不予进行注册",
        series_.m_nMarket, series_.m_strCodeA.c_str(), series_.m_nPeriod, cycle->nSyncPushReqID);
    return false;
  }
  structs::RegKLine_req req;
  req.market = static_cast<int16_t>(series_.m_nMarket);
  req.code = series_.m_strCodeA;
  // Day-based periods request line type 0, the type ReqDayForCycle also uses for its day bars; the
  // others pass their own period number.
  req.eLineType = IsDayBased(series_.m_nPeriod) ? 0 : series_.m_nPeriod;
  req.lDate = date;
  req.iWantNum = count;
  req.ePushFlag = push ? structs::E_HQ_PUSH_REG : structs::E_HQ_PUSH_GET;
  req.extra = 1;
  int32_t id = kNoId;
  const bool ok = quote_access::QuoteAccess().RegKLine(req, &id);
  if (ok) {
    fw::log::LogInfo(
        "CKLineChartPanelUI::KLineSyncReq succ, reqID:%d,market:%d shareCode:%s,date:%lld,"
        "period:%d,Num:%d",
        id, series_.m_nMarket, series_.m_strCodeA.c_str(), static_cast<long long>(date),
        series_.m_nPeriod, count);
    // The record keeps what was asked, including the purpose and the date, under the request's id.
    IssuedRequest issued{series_.m_nPeriod,
                         push ? Purpose::kPush : Purpose::kHistory,
                         req.market,
                         req.code,
                         req.eLineType,
                         count,
                         0,
                         req.ePushFlag};
    issued.date = date;
    Issue(id, std::move(issued));
  } else {
    fw::log::LogError(
        "CKLineChartPanelUI::KLineSyncReq failed, reqID:%d,market:%d shareCode:%s,date:%lld,"
        "period:%d,Num:%d",
        id, series_.m_nMarket, series_.m_strCodeA.c_str(), static_cast<long long>(date),
        series_.m_nPeriod, count);
    // Whatever the failed call left in |id| is discarded. The value is stored in the CycleData
    // next, and anything but kNoId would make later requests be refused.
    id = kNoId;
  }
  (push ? cycle->nSyncPushReqID : cycle->nHisReqID) = id;
  return ok;
}

// Requests bars for each overlay in turn, not just for the newest one. An overlay equal to the
// main security is skipped.
void KLineData::KLineOverlaySyncReq(int64_t date, int32_t count, bool push) {
  EnsureCaches();
  ExpireIssued();
  for (auto& [key, o] : series_.m_mapOverlay) {
    if (o.market == series_.m_nMarket && o.codeA == series_.m_strCodeA)
      continue;
    // One older-bar page per overlay at a time.
    if (!push && overlay_his_req_.count(key))
      continue;
    // Each overlay works on its own copies, because the cache lookup may change them and the next
    // overlay must start from the caller's values.
    int64_t d = date;
    int n = count;
    BarMap cached;
    if (use_local_cache_ && series_.m_nPeriod == kPeriodDay && kline_cache_)
      kline_cache_->Load(o.market, o.code.c_str(), &d, &n, &cached);
    // The cache may leave any count, so it is capped at 300 per request.
    n = std::min(n, 300);
    if (n > 0) {
      structs::RegKLine_req req;
      req.market = static_cast<int16_t>(o.market);
      req.code = o.codeA;
      req.eLineType = series_.m_nPeriod;
      req.lDate = d;
      req.iWantNum = n;
      req.ePushFlag = push ? structs::E_HQ_PUSH_REG : structs::E_HQ_PUSH_GET;
      req.extra = 1;
      // Overlay requests take their ids from the data center's counter, so
      // they never meet the id of another chart's request.
      int32_t id = quote_access::QuoteAccess().NextRequestId();
      if (quote_access::QuoteAccess().RegKLineOverlay(req, &id)) {
        fw::log::LogInfo(
            "CKLineChartPanelUI::KLineOverlaySyncReq succ, reqID:%d,market:%d shareCode:%s,"
            "date:%lld,period:%d,Num:%d",
            id, o.market, o.codeA.c_str(), static_cast<long long>(d), series_.m_nPeriod, n);
        IssuedRequest issued{
            series_.m_nPeriod, Purpose::kOverlay, req.market, req.code, req.eLineType, n, key,
            req.ePushFlag};
        issued.date = d;
        Issue(id, std::move(issued));
        // Only history pages are entered here. A registration therefore does not hold back an
        // older-bar page for the same overlay.
        if (!push)
          overlay_his_req_[key] = id;
      } else {
        fw::log::LogError(
            "CKLineChartPanelUI::KLineOverlaySyncReq failed, reqID:%d,market:%d shareCode:%s,"
            "date:%lld,period:%d,Num:%d",
            id, o.market, o.codeA.c_str(), static_cast<long long>(d), series_.m_nPeriod, n);
      }
    }
    if (!cached.empty()) {
      // emplace keeps a bar that is already there, so a cached bar does not overwrite one received
      // earlier under the same key.
      for (const auto& [k, bar] : cached)
        o.bars.emplace(k, bar);
      series_.AddQXDataOverLay(&o);
      // This runs inside the loop over m_mapOverlay. A listener must not remove overlays from
      // here, since erasing the current entry would invalidate the loop's iterator.
      Listener().OnShownDataChanged();
    }
  }
}

// Registers for 1000 day bars, from which the week to year bars are folded. The record carries the
// shown period with line type 0, and its own purpose tells it apart from a normal registration.
void KLineData::ReqDayForCycle(int64_t date) {
  structs::RegKLine_req req;
  req.market = static_cast<int16_t>(series_.m_nMarket);
  req.code = series_.m_strCodeA;
  req.eLineType = 0;
  req.lDate = date;
  req.iWantNum = 1000;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  req.extra = 1;
  int32_t id = kNoId;
  if (quote_access::QuoteAccess().RegKLine(req, &id)) {
    IssuedRequest issued{series_.m_nPeriod, Purpose::kDayForCycle, req.market, req.code, 0, 1000, 0,
                         req.ePushFlag};
    issued.date = date;
    Issue(id, std::move(issued));
  }
  // Emptied even when the request failed. The empty map makes the next push call of KLineDataReq
  // ask again.
  series_.m_mapDayForCycle.clear();
}

// Loads one page of daily money flow, plain or extended, from the cache and then the data center.
// It does nothing outside the day period or before that period has its CycleData.
void KLineData::ReqMFlow(bool extended) {
  if ((series_.m_nChartMode == 1 && !mflow_in_compact_) || series_.m_nPeriod != kPeriodDay ||
      !series_.GetCycleData(kPeriodDay))
    return;
  const Purpose purpose = extended ? Purpose::kMFlowEx : Purpose::kMFlow;
  ExpireIssued();
  // Scans by purpose, so a plain page that is out does not hold back an extended one.
  for (const auto& [id, r] : issued_) {
    if (r.purpose == purpose)
      return;  // one page at a time
  }
  MFlowMap& map = extended ? series_.m_mapMFlowByDayEx : series_.m_mapMFlowByDay;
  // The next page starts at the oldest date held, or today for an empty map. These are plain dates
  // such as 20240112; the issued record below multiplies by 10000 to match the bar requests.
  int date = map.empty() ? series_.TodayDate() : map.begin()->first;
  int count = 300;
  MFlowMap cached;
  EnsureCaches();
  const MFlowDayCache* cache = extended ? mflow_ex_cache_.get() : mflow_cache_.get();
  if (use_local_cache_ && cache)
    cache->Load(series_.m_nMarket, series_.m_strCode.c_str(), &date, &count, &cached);
  if (count > 0) {
    structs::GetStockMFlowByDay_req req{static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA,
                                        date, count};
    int32_t id = kNoId;
    const bool ok = extended ? quote_access::QuoteAccess().GetStockMFlowByDayEx(req, &id)
                             : quote_access::QuoteAccess().GetStockMFlowByDay(req, &id);
    if (ok) {
      IssuedRequest issued{series_.m_nPeriod, purpose, req.market, req.code, 0, count, 0, 0};
      issued.date = int64_t{date} * 10000;
      Issue(id, std::move(issued));
    }
  }
  // Dates already in the map keep their values. The cached days are merged whether or not a
  // request went out or succeeded.
  for (const auto& [d, r] : cached)
    map.emplace(d, r);
  if (!cached.empty())
    HandMFlowToZB(extended);
}

// Registration and cancel both start from this request, so they name the same security and kind
// and differ in the flag.
structs::RegStockHq_req KLineData::ShownQuoteRequest(int32_t flag) const {
  structs::RegStockHq_req req;
  req.stocks.push_back({static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA});
  req.kind = 10;
  req.ePushFlag = flag;
  return req;
}

// Registers for the main security's quote pushes. One registration at a time: while an id is held,
// a second call returns false, so HQUnReq or OnReconnected has to come first.
bool KLineData::HQReq() {
  if (!IsValidSecurity("HQReq"))
    return false;
  if (hq_req_id_ != kNoId) {
    fw::log::LogWarning(
        L"CKLineChartPanelUI::HQReq, market:%d shareCode:%S,hqID:%d 有效，这里不予进行行情注册",
        series_.m_nMarket, series_.m_strCodeA.c_str(), hq_req_id_);
    return false;
  }
  fw::log::LogInfo("CKLineChartPanelUI::HQReq, market:%d shareCode:%s", series_.m_nMarket,
                   series_.m_strCodeA.c_str());
  structs::RegStockHq_req req = ShownQuoteRequest(structs::E_HQ_PUSH_REG);
  req.level = 0;
  // The registration keeps an id of the data center's counter: numeric
  // codes repeat across markets.
  int32_t id = quote_access::QuoteAccess().NextRequestId();
  if (!quote_access::QuoteAccess().RegStockHq(req, &id)) {
    fw::log::LogError(L"CKLineChartPanelUI::HQReq HQReq failed");
    hq_req_id_ = kNoId;
    return false;
  }
  // Stored after success, as the call takes the id by address and may have changed it.
  hq_req_id_ = id;
  return true;
}

// Cancels with the id kept by HQReq. When the security is not valid it returns early and the id
// stays.
bool KLineData::HQUnReq() {
  if (!IsValidSecurity("HQUnReq"))
    return false;
  if (hq_req_id_ == kNoId)
    return false;
  fw::log::LogInfo("CKLineChartPanelUI::HQUnReq market:%d shareCode:%s", series_.m_nMarket,
                   series_.m_strCodeA.c_str());
  const structs::RegStockHq_req req = ShownQuoteRequest(structs::E_HQ_PUSH_CANCEL);
  int32_t id = hq_req_id_;
  const bool ok = quote_access::QuoteAccess().RegStockHq(req, &id);
  if (!ok)
    fw::log::LogWarning(L"CKLineChartPanelUI::HQUnReq HQ_RegStockHq failed");
  // Cleared even when the cancel failed; otherwise the next HQReq would be refused.
  hq_req_id_ = kNoId;
  return ok;
}

// Registers one overlay's quotes. No id is kept, since OverlayHQUnReq cancels by listing the
// securities.
void KLineData::OverlayHQReq(int market, const std::string& code) {
  if (!quote_access::QuoteAccess().IsCodeExist(static_cast<int16_t>(market), code)) {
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
  if (!quote_access::QuoteAccess().RegStockHq(req, &id))
    fw::log::LogError(L"CKLineChartPanelUI::OverlayHQReq HQReq failed");
}

namespace {

// Builds one quote request for the overlays, in the order of their keys. The list can come back
// empty, which is why both callers test it before sending.
structs::RegStockHq_req OverlayList(const std::map<int32_t, KLStruct::OverlayStock>& overlays,
                                    int32_t flag,
                                    const char* op) {
  structs::RegStockHq_req req;
  req.kind = 10;
  req.ePushFlag = flag;
  for (const auto& [key, o] : overlays) {
    if (!quote_access::QuoteAccess().IsCodeExist(static_cast<int16_t>(o.market), o.codeA)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::%S,非法的 market:%d shareCode:%S", op, o.market,
                       o.codeA.c_str());
      break;
    }
    req.stocks.push_back({static_cast<int16_t>(o.market), o.codeA});
  }
  return req;
}

}  // namespace

// Registers the overlays' quotes in a single request, where AddOverlay registers just the one it
// adds.
void KLineData::OverlayHQReqAll() {
  if (series_.m_mapOverlay.empty())
    return;
  auto req = OverlayList(series_.m_mapOverlay, structs::E_HQ_PUSH_REG, "OverlayHQReq");
  int32_t id = 0;
  if (!req.stocks.empty() && !quote_access::QuoteAccess().RegStockHq(req, &id))
    fw::log::LogError(L"CKLineChartPanelUI::OverlayHQReq HQReq failed");
}

// Counterpart of OverlayHQReqAll with the cancel flag. It reads the current overlay map, so it has
// to run before the overlays are removed from it.
void KLineData::OverlayHQUnReq() {
  if (series_.m_mapOverlay.empty())
    return;
  auto req = OverlayList(series_.m_mapOverlay, structs::E_HQ_PUSH_CANCEL, "OverlayHQUnReq");
  int32_t id = 0;
  if (!req.stocks.empty() && !quote_access::QuoteAccess().RegStockHq(req, &id))
    fw::log::LogWarning(L"CKLineChartPanelUI::OverlayHQUnReq HQ_RegStockHq failed");
}

}  // namespace kline
