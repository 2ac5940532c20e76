// KLineData: the requests of the shown period, of the overlays, of the day
// bars that week to year bars are built from, of the daily money flow and
// of the quote snapshot; the table of the issued requests; the answers
// taken into the bars.
#include "app/charts/kline/kline_data.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/kline/kline_services.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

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
  void OnTodayItemUpdated(int, int) override {}
  void OnPageMerged(int, bool) override {}
  void OnCycleBarsBuilt() override {}
  void OnShownDataChanged() override {}
  void OnNoDataChanged(bool) override {}
  bool OnOverlayBarsChanged() override { return true; }
};

}  // namespace

KLineData::KLineData() : use_local_cache_(KLineServices().CacheEnabled()) {}

KLineData::~KLineData() {
  Disconnect();
}

void KLineData::SetListener(IKLineDataListener* listener) {
  listener_ = listener;
  series_.SetObserver(listener);
}

IKLineDataListener& KLineData::Listener() {
  static NoDataListener none;
  return listener_ ? *listener_ : none;
}

void KLineData::SetNoData(bool no_data) {
  no_data_ = no_data;
  Listener().OnNoDataChanged(no_data);
}

bool KLineData::IsValidSecurity(const char* op) const {
  if (series_.m_nMarket != 0xFFFF && !series_.m_strCodeA.empty() &&
      KLineServices().IsCodeExist(static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA))
    return true;
  fw::log::LogInfo(L"CKLineChartPanelUI::%S,非法的 market:%d shareCode:%S", op, series_.m_nMarket,
                   series_.m_strCodeA.c_str());
  return false;
}

bool KLineData::Bind(int market, const std::wstring& code) {
  const bool reset = market == -1 && code.empty();
  ForgetAllRequests();
  series_.m_nMarket = static_cast<uint16_t>(market & 0xFFFF);
  series_.m_strCode = code;
  series_.m_strCodeA = sysapi::WideToGbk(code);
  series_.m_bNoMoreHis = false;
  std::string name;
  int decimals = 2;
  if (!reset && KLineServices().GetCodeInfo(static_cast<int16_t>(series_.m_nMarket),
                                            series_.m_strCodeA, &name, &decimals)) {
    series_.m_strName = sysapi::GbkToWide(name);
    series_.m_nPriceDecimal = series_.m_nPriceDecimal2 = static_cast<uint8_t>(decimals);
  } else {
    if (!reset)
      fw::log::LogError("CKLineChartPanelUI::SetStock,GetMarketCodeInfoByCode failed!");
    series_.m_strName.clear();
    series_.m_nPriceDecimal = series_.m_nPriceDecimal2 = 2;
  }
  series_.ResetCycleData();
  const auto market16 = static_cast<int16_t>(series_.m_nMarket);
  const bool known = !reset && KLineServices().IsCodeExist(market16, series_.m_strCodeA);
  if (known) {
    const IKLineServices::Kind kind = KLineServices().GetKind(market16, series_.m_strCodeA);
    if (!kind.block && !kind.index)
      LoadQXInfo();
  }
  return known;
}

void KLineData::LoadQXInfo() {
  series_.m_vecQXData =
      KLineServices().GetQXInfo(static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA);
  std::sort(series_.m_vecQXData.begin(), series_.m_vecQXData.end(),
            [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
}

void KLineData::ClearBars() {
  no_data_ = false;
  series_.m_pCurPeriodData = nullptr;
  series_.m_pShowData = nullptr;
  series_.m_mapCycleData.clear();
  series_.m_mapTodayMin.clear();
  series_.m_mapMFlowByDay.clear();
  series_.m_mapMFlowByDayEx.clear();
  HandMFlowToZB(false);
  HandMFlowToZB(true);
  series_.m_mapTLineBars.clear();
  series_.m_mapFrontQX.clear();
  series_.m_mapBackQX.clear();
  series_.m_vecQXData.clear();
  series_.m_mapDayForCycle.clear();
}

void KLineData::Connect() {
  Disconnect();
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &KLineData::HQDataResponse);
  hub->rtMinData.connect(this, &KLineData::MinDataResponse);
  hub->regKLine.connect(this, &KLineData::KLineSyncResponse);
  hub->regKLineOverlay.connect(this, &KLineData::KLineSyncResponse);
  connected_ = true;
  if (series_.m_nChartMode == 1 && !mflow_in_compact_)
    return;
  hub->stockMFlowByDay.connect(this, &KLineData::MFlowByDayResponse);
  hub->stockMFlowByDayEx.connect(this, &KLineData::MFlowByDayExResponse);
  hub->stockMFlow.connect(this, &KLineData::MFlowPushResponse);
  hub->stockMFlowEx.connect(this, &KLineData::MFlowExPushResponse);
  mflow_connected_ = true;
}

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

void KLineData::ForgetAllRequests() {
  issued_.clear();
  overlay_his_req_.clear();
}

void KLineData::OnReconnected() {
  ForgetAllRequests();
  hq_req_id_ = kNoId;
  for (auto& [period, cycle] : series_.m_mapCycleData)
    cycle.nHisReqID = cycle.nSyncPushReqID = kNoId;
}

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
  o.qx = KLineServices().GetQXInfo(static_cast<int16_t>(market), o.codeA);
  std::sort(o.qx.begin(), o.qx.end(),
            [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
  series_.m_mapOverlay[key] = std::move(o);
  series_.m_mapOverlaySaved = series_.m_mapOverlay;
  series_.SelectShowData();
  if (series_.m_nPeriod == kPeriodDay && !series_.m_mapOverlay.empty()) {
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
  const std::wstring root = KLineServices().AppDataFolder();
  kline_cache_ = std::make_unique<KLineBarCache>(root);
  mflow_cache_ = std::make_unique<MFlowDayCache>(root, 0);
  mflow_ex_cache_ = std::make_unique<MFlowDayCache>(root, 1);
}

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
  ReqMFlowByDay();
  ReqMFlowByDayEx();
  int count = RequestCount(series_.m_nPeriod);
  if (!cycle)
    return;
  EnsureCaches();
  const bool cache_day = use_local_cache_ && series_.m_nPeriod == kPeriodDay && kline_cache_;
  if (bKLineSyncPush) {
    if (IsCyclePeriod(series_.m_nPeriod)) {
      if (!series_.m_pShowData)
        return;
      if (!series_.m_pShowData->empty() && !series_.m_mapDayForCycle.empty() &&
          series_.m_mapDayForCycle.begin()->first < series_.m_pShowData->begin()->first)
        return;
      ReqDayForCycle(int64_t{series_.TodayDate()} * 10000);
      return;
    }
    int64_t date = int64_t{series_.TodayDate()} * 10000;
    if (overlay_on_)
      KLineOverlaySyncReq(date, count, true);
    BarMap cached;
    if (cache_day)
      kline_cache_->Load(series_.m_nMarket, series_.m_strCode.c_str(), &date, &count, &cached);
    // The push registration is never held back by "no more history".
    if (count > 0)
      KLineSyncReq(date, count, true);
    if (!cached.empty())
      InitData(series_.m_nPeriod, cached, false);
    return;
  }
  int64_t date = cycle->bars.empty() ? 0 : cycle->bars.begin()->first;
  if (overlay_on_)
    KLineOverlaySyncReq(date, 300, false);
  BarMap cached;
  if (cache_day)
    kline_cache_->Load(series_.m_nMarket, series_.m_strCode.c_str(), &date, &count, &cached);
  if (count > 0 && !series_.m_bNoMoreHis)
    KLineSyncReq(date, count, false);
  if (!cached.empty())
    InitData(series_.m_nPeriod, cached, true);
}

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
  req.eLineType = IsDayBased(series_.m_nPeriod) ? 0 : series_.m_nPeriod;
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
        id, series_.m_nMarket, series_.m_strCodeA.c_str(), static_cast<long long>(date),
        series_.m_nPeriod, count);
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
    id = kNoId;
  }
  (push ? cycle->nSyncPushReqID : cycle->nHisReqID) = id;
  return ok;
}

void KLineData::KLineOverlaySyncReq(int64_t date, int32_t count, bool push) {
  EnsureCaches();
  ExpireIssued();
  for (auto& [key, o] : series_.m_mapOverlay) {
    if (o.market == series_.m_nMarket && o.codeA == series_.m_strCodeA)
      continue;
    // One older-bar page per overlay at a time.
    if (!push && overlay_his_req_.count(key))
      continue;
    int64_t d = date;
    int n = count;
    BarMap cached;
    if (use_local_cache_ && series_.m_nPeriod == kPeriodDay && kline_cache_)
      kline_cache_->Load(o.market, o.code.c_str(), &d, &n, &cached);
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
      int32_t id = KLineServices().NextRequestId();
      if (KLineServices().RegKLineOverlay(req, &id)) {
        fw::log::LogInfo(
            "CKLineChartPanelUI::KLineOverlaySyncReq succ, reqID:%d,market:%d shareCode:%s,"
            "date:%lld,period:%d,Num:%d",
            id, o.market, o.codeA.c_str(), static_cast<long long>(d), series_.m_nPeriod, n);
        IssuedRequest issued{
            series_.m_nPeriod, Purpose::kOverlay, req.market, req.code, req.eLineType, n, key,
            req.ePushFlag};
        issued.date = d;
        Issue(id, std::move(issued));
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
      for (const auto& [k, bar] : cached)
        o.bars.emplace(k, bar);
      series_.AddQXDataOverLay(&o);
      Listener().OnShownDataChanged();
    }
  }
}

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
  if (KLineServices().RegKLine(req, &id)) {
    IssuedRequest issued{series_.m_nPeriod, Purpose::kDayForCycle, req.market, req.code, 0, 1000, 0,
                         req.ePushFlag};
    issued.date = date;
    Issue(id, std::move(issued));
  }
  series_.m_mapDayForCycle.clear();
}

void KLineData::ReqMFlow(bool extended) {
  if ((series_.m_nChartMode == 1 && !mflow_in_compact_) || series_.m_nPeriod != kPeriodDay ||
      !series_.GetCycleData(kPeriodDay))
    return;
  const Purpose purpose = extended ? Purpose::kMFlowEx : Purpose::kMFlow;
  ExpireIssued();
  for (const auto& [id, r] : issued_) {
    if (r.purpose == purpose)
      return;  // one page at a time
  }
  MFlowMap& map = extended ? series_.m_mapMFlowByDayEx : series_.m_mapMFlowByDay;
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
    const bool ok = extended ? KLineServices().GetStockMFlowByDayEx(req, &id)
                             : KLineServices().GetStockMFlowByDay(req, &id);
    if (ok) {
      IssuedRequest issued{series_.m_nPeriod, purpose, req.market, req.code, 0, count, 0, 0};
      issued.date = int64_t{date} * 10000;
      Issue(id, std::move(issued));
    }
  }
  for (const auto& [d, r] : cached)
    map.emplace(d, r);
  if (!cached.empty())
    HandMFlowToZB(extended);
}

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
  structs::RegStockHq_req req;
  req.stocks.push_back({static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA});
  req.level = 0;
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  // The registration keeps an id of the data center's counter: numeric
  // codes repeat across markets.
  int32_t id = KLineServices().NextRequestId();
  if (!KLineServices().RegStockHq(req, &id)) {
    fw::log::LogError(L"CKLineChartPanelUI::HQReq HQReq failed");
    hq_req_id_ = kNoId;
    return false;
  }
  hq_req_id_ = id;
  return true;
}

bool KLineData::HQUnReq() {
  if (!IsValidSecurity("HQUnReq"))
    return false;
  if (hq_req_id_ == kNoId)
    return false;
  fw::log::LogInfo("CKLineChartPanelUI::HQUnReq market:%d shareCode:%s", series_.m_nMarket,
                   series_.m_strCodeA.c_str());
  structs::RegStockHq_req req;
  req.stocks.push_back({static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA});
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  int32_t id = hq_req_id_;
  const bool ok = KLineServices().RegStockHq(req, &id);
  if (!ok)
    fw::log::LogWarning(L"CKLineChartPanelUI::HQUnReq HQ_RegStockHq failed");
  hq_req_id_ = kNoId;
  return ok;
}

void KLineData::OverlayHQReq(int market, const std::string& code) {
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

void KLineData::OverlayHQReqAll() {
  if (series_.m_mapOverlay.empty())
    return;
  auto req = OverlayList(series_.m_mapOverlay, structs::E_HQ_PUSH_REG, "OverlayHQReq");
  int32_t id = 0;
  if (!req.stocks.empty() && !KLineServices().RegStockHq(req, &id))
    fw::log::LogError(L"CKLineChartPanelUI::OverlayHQReq HQReq failed");
}

void KLineData::OverlayHQUnReq() {
  if (series_.m_mapOverlay.empty())
    return;
  auto req = OverlayList(series_.m_mapOverlay, structs::E_HQ_PUSH_CANCEL, "OverlayHQUnReq");
  int32_t id = 0;
  if (!req.stocks.empty() && !KLineServices().RegStockHq(req, &id))
    fw::log::LogWarning(L"CKLineChartPanelUI::OverlayHQUnReq HQ_RegStockHq failed");
}

// ---------------------------------------------------------------------------
// Answers.

void KLineData::ForgetRequest(int32_t id) {
  auto it = issued_.find(id);
  if (it == issued_.end())
    return;
  if (auto* cycle = series_.GetCycleData(it->second.period)) {
    if (cycle->nHisReqID == id)
      cycle->nHisReqID = kNoId;
    if (cycle->nSyncPushReqID == id)
      cycle->nSyncPushReqID = kNoId;
  }
  if (it->second.purpose == Purpose::kOverlay) {
    auto o = overlay_his_req_.find(it->second.overlayKey);
    if (o != overlay_his_req_.end() && o->second == id)
      overlay_his_req_.erase(o);
  }
  issued_.erase(it);
}

namespace {

int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void KLineData::Issue(int32_t id, IssuedRequest request) {
  request.issuedMs = SteadyNowMs();
  issued_[id] = std::move(request);
  last_issued_id_ = id;
}

void KLineData::ExpireIssued() {
  const int64_t now = SteadyNowMs();
  std::vector<int32_t> expired;
  for (const auto& [id, r] : issued_) {
    if (now - r.issuedMs >= issued_timeout_ms_)
      expired.push_back(id);
  }
  for (int32_t id : expired) {
    const IssuedRequest& r = issued_[id];
    fw::log::LogWarning(
        "CKLineChartPanelUI::ExpireIssued, reqID:%d purpose:%d market:%d shareCode:%s "
        "lineType:%d had no answer for %lld ms, given up",
        id, static_cast<int>(r.purpose), r.market, r.code.c_str(), r.lineType,
        static_cast<long long>(now - r.issuedMs));
    ForgetRequest(id);
  }
}

void KLineData::OnKLineFailed(int32_t id, const IssuedRequest& issued) {
  ForgetRequest(id);
  const bool own_series = issued.purpose == Purpose::kHistory || issued.purpose == Purpose::kPush ||
                          issued.purpose == Purpose::kDayForCycle;
  if (!own_series || !series_.IsShownStock(issued.market, issued.code) ||
      issued.period != series_.m_nPeriod)
    return;
  if (!series_.m_pCurPeriodData || series_.m_pCurPeriodData->empty())
    SetNoData(true);
  if (issued.failures >= 1) {
    fw::log::LogError(
        "CKLineChartPanelUI::KLineSyncResponse, market:%d shareCode:%s period:%d failed again, "
        "no more requests",
        issued.market, issued.code.c_str(), issued.period);
    return;
  }
  // Once more, booked as a request that follows a failure.
  const int32_t before = last_issued_id_;
  if (issued.purpose == Purpose::kDayForCycle)
    ReqDayForCycle(issued.date);
  else
    KLineSyncReq(issued.date, issued.wantNum, issued.purpose == Purpose::kPush);
  if (last_issued_id_ != before) {
    auto again = issued_.find(last_issued_id_);
    if (again != issued_.end())
      again->second.failures = issued.failures + 1;
  }
}

void KLineData::KLineSyncResponse(const structs::RegKLine_ans& ans,
                                  const structs::RegKLine_req& req,
                                  const structs::ResultMsg& msg) {
  // Only answers to this chart's own requests count.
  auto it = issued_.find(msg.reqId);
  if (it == issued_.end())
    return;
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
  if (use_local_cache_ && issued.lineType == 0 && kline_cache_ && !ans.mapKLine.empty())
    kline_cache_->Store(issued.market, sysapi::GbkToWide(issued.code).c_str(), ans.mapKLine);
  if (issued.purpose == Purpose::kOverlay) {
    OverlaySyncResponse(ans, issued, msg);
    return;
  }
  if (!series_.IsShownStock(issued.market, issued.code) || issued.period != series_.m_nPeriod) {
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineSyncResponse,非当前股票请求，过滤,reqID:%d",
                     msg.reqId);
    ForgetRequest(msg.reqId);
    return;
  }
  if (!ans.mapKLine.empty() && no_data_)
    SetNoData(false);
  if (issued.purpose == Purpose::kDayForCycle) {
    for (const auto& [key, bar] : ans.mapKLine)
      series_.m_mapDayForCycle.emplace(key, bar);
    // The day line comes in pages under this request's id; the last one
    // carries the complete flag. A page short of bars that the server
    // dropped (no open) is no end.
    const bool complete = msg.flagB != 0 || !ans.code.empty();
    if (!complete)
      return;
    ForgetRequest(msg.reqId);
    if (series_.m_mapDayForCycle.empty() || !series_.GetCycleData(series_.m_nPeriod))
      return;
    series_.SelectShowData();
    series_.UpdateTodayItem();
    series_.m_mapFrontQX.clear();
    series_.m_mapBackQX.clear();
    series_.BuildCycleBars();
    Listener().OnCycleBarsBuilt();
    return;
  }
  KLStruct::CycleData* cycle = series_.GetCycleData(issued.period);
  if (!cycle) {
    ForgetRequest(msg.reqId);
    return;
  }
  fw::log::LogInfo("CKLineChartPanelUI::KLineSyncResponse,nReqId:%d,get data num :%d", msg.reqId,
                   static_cast<int>(ans.mapKLine.size()));
  // A day line comes in pages under one id; its last page names the
  // security. Every page of the chart's own request is taken.
  it->second.received += static_cast<int32_t>(ans.mapKLine.size());
  const int32_t received = it->second.received;
  const bool complete = issued.lineType != 0 || msg.flagB != 0 || !ans.code.empty();
  const bool history = issued.purpose == Purpose::kHistory;
  if (cycle->nHisReqID == msg.reqId)
    cycle->nHisReqID = kNoId;
  if (cycle->nSyncPushReqID == msg.reqId)
    cycle->nSyncPushReqID = kNoId;
  if (complete) {
    // "No more history" comes only from this chart's own answer, whole.
    if (issued.period == kPeriodDay)
      series_.m_bNoMoreHis = received < issued.wantNum;
    ForgetRequest(msg.reqId);
  }
  series_.SelectShowData();
  InitData(issued.period, ans.mapKLine, history);
}

void KLineData::OverlaySyncResponse(const structs::RegKLine_ans& ans,
                                    const IssuedRequest& issued,
                                    const structs::ResultMsg& msg) {
  auto found = series_.m_mapOverlay.find(issued.overlayKey);
  if (found == series_.m_mapOverlay.end() || issued.period != series_.m_nPeriod) {
    ForgetRequest(msg.reqId);
    return;
  }
  KLStruct::OverlayStock& o = found->second;
  for (const auto& [key, bar] : ans.mapKLine)
    o.bars.emplace(key, bar);
  series_.AddQXDataOverLay(&o);
  series_.SelectShowData();
  Listener().OnShownDataChanged();
  Listener().OnOverlayBarsChanged();
  // Older pages until the overlay reaches back as far as the main series.
  if (issued.wantNum >= 300 && static_cast<int32_t>(ans.mapKLine.size()) >= issued.wantNum &&
      series_.m_pCurPeriodData && !series_.m_pCurPeriodData->empty() && !o.bars.empty() &&
      o.bars.begin()->first > series_.m_pCurPeriodData->begin()->first) {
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
    ForgetRequest(msg.reqId);
    if (KLineServices().RegKLineOverlay(req, &id)) {
      again.date = req.lDate;
      Issue(id, std::move(again));
      overlay_his_req_[issued.overlayKey] = id;
    }
    return;
  }
  ForgetRequest(msg.reqId);
}

void KLineData::InitData(int period, const BarMap& bars, bool history) {
  if (series_.MergePage(period, bars))
    Listener().OnPageMerged(period, history);
}

void KLineData::HQDataResponse(const structs::RegStockHq_ans& ans,
                               const structs::RegStockHq_req&,
                               const structs::ResultMsg& msg) {
  if (msg.code != 0) {
    fw::log::LogError("CKLineChartPanelUI::HQDataResponse,ErrCode:%d", msg.code);
    return;
  }
  if (hq_req_id_ == kNoId || ans.stocks.empty())
    return;
  for (const auto& record : ans.stocks) {
    if (series_.IsShownStock(record.market, record.code))
      OnHqSnapshot(record);
    else if (overlay_on_ && !series_.m_mapOverlay.empty())
      OnOverlayHqSnapshot(record);
  }
}

void KLineData::OnHqSnapshot(const StockHqRecord& record) {
  series_.m_stHq = record;
  KLStruct::CycleData* cycle = series_.GetCycleData(series_.m_nPeriod);
  if (!cycle || cycle->nSyncPushReqID != kNoId)
    return;
  if (series_.UpdateTodayItem()) {
    series_.AddQXDataLast();
    Listener().OnShownDataChanged();
  }
}

void KLineData::OnOverlayHqSnapshot(const StockHqRecord& record) {
  for (auto& [key, o] : series_.m_mapOverlay) {
    if (o.market != static_cast<uint16_t>(record.market) || o.codeA != record.code)
      continue;
    series_.UpdateOverlayTodayItem(&o, record);
    series_.AddQXDataOverLay(&o);
    if (series_.m_nPeriod == kPeriodDay)
      Listener().OnShownDataChanged();
    if (!Listener().OnOverlayBarsChanged())
      break;  // an interval bar is missing
  }
}

void KLineData::MinDataResponse(const structs::GetMinData_ans& ans,
                                const structs::GetMinData_req& req,
                                const structs::ResultMsg& msg) {
  if (msg.code != 0 || !series_.IsShownStock(req.market, req.code) ||
      !IsMinutePeriod(series_.m_nPeriod))
    return;
  if (!series_.m_mapTodayMin.empty() && ans.mapKLine.size() == 1)
    series_.m_mapTodayMin[ans.mapKLine.begin()->first] = ans.mapKLine.begin()->second;
  else
    series_.m_mapTodayMin = ans.mapKLine;
  KLStruct::CycleData* cycle = series_.GetCycleData(series_.m_nPeriod);
  if (!cycle || cycle->nSyncPushReqID != kNoId)
    return;
  if (series_.UpdateTodayItem()) {
    series_.AddQXDataLast();
    Listener().OnShownDataChanged();
  }
}

void KLineData::TakeMFlow(const structs::GetStockMFlowByDay_ans& ans,
                          const structs::ResultMsg& msg,
                          bool extended) {
  auto it = issued_.find(msg.reqId);
  if (it == issued_.end() || it->second.purpose != (extended ? Purpose::kMFlowEx : Purpose::kMFlow))
    return;
  const IssuedRequest issued = it->second;
  ForgetRequest(msg.reqId);
  if (msg.code != 0 || ans.records.empty())
    return;
  const MFlowDayCache* cache = extended ? mflow_ex_cache_.get() : mflow_cache_.get();
  if (use_local_cache_ && cache)
    cache->Store(issued.market, sysapi::GbkToWide(issued.code).c_str(), ans.records);
  if (!series_.IsShownStock(issued.market, issued.code))
    return;
  MFlowMap& map = extended ? series_.m_mapMFlowByDayEx : series_.m_mapMFlowByDay;
  for (const auto& r : ans.records)
    map[r.date] = r;
  HandMFlowToZB(extended);
  Listener().OnShownDataChanged();
}

void KLineData::MFlowByDayResponse(const structs::GetStockMFlowByDay_ans& ans,
                                   const structs::GetStockMFlowByDay_req&,
                                   const structs::ResultMsg& msg) {
  TakeMFlow(ans, msg, false);
}

void KLineData::MFlowByDayExResponse(const structs::GetStockMFlowByDay_ans& ans,
                                     const structs::GetStockMFlowByDay_req&,
                                     const structs::ResultMsg& msg) {
  TakeMFlow(ans, msg, true);
}

void KLineData::StoreMFlowRecord(const structs::MoneyFlowRecord& r, bool extended) {
  if (!series_.IsShownStock(r.market, std::string(r.code, strnlen(r.code, sizeof r.code))))
    return;
  (extended ? series_.m_mapMFlowByDayEx : series_.m_mapMFlowByDay)[r.date] = r;
  HandMFlowToZB(extended);
  Listener().OnShownDataChanged();
}

void KLineData::HandMFlowToZB(bool extended) {
  if (series_.m_strCodeA.empty())
    return;
  const MFlowMap& map = extended ? series_.m_mapMFlowByDayEx : series_.m_mapMFlowByDay;
  ZBDatedMap records;
  for (const auto& [date, r] : map)
    records.emplace(date, ZBDayRecord(reinterpret_cast<const char*>(&r), sizeof r));
  if (extended)
    ZBMgr::GetInstance()->SetMFlowByDayExData(series_.m_nMarket, series_.m_strCodeA, records);
  else
    ZBMgr::GetInstance()->SetMFlowByDayData(series_.m_nMarket, series_.m_strCodeA, records);
}

void KLineData::MFlowPushResponse(const structs::GetStockMFlow_ans& ans,
                                  const structs::GetStockMFlow_req&,
                                  const structs::ResultMsg& msg) {
  if (msg.code == 0)
    StoreMFlowRecord(ans, false);
}

void KLineData::MFlowExPushResponse(const structs::GetStockMFlow_ans& ans,
                                    const structs::GetStockMFlow_req&,
                                    const structs::ResultMsg& msg) {
  if (msg.code == 0)
    StoreMFlowRecord(ans, true);
}

}  // namespace kline
