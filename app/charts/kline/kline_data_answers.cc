// KLineData: the table of the issued requests (booked, forgotten, given up
// after the time-out) and the answers taken into the bars: K-line pages of
// the shown period, of the overlays and of the day bars for long periods,
// quote snapshots, minute points and the daily money flow.
#include <chrono>
#include <climits>
#include <cstring>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/kline/kline_data.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace kline {

// Drops the table entry and frees each in-flight marker that still holds this id. The comparison
// with the id matters: a later request may have taken over the marker, and clearing it blindly
// would make that one look finished. An unknown id changes nothing, so callers need not check
// first. The entry is erased last because the steps above read it, and references into it are dead
// after the call.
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

// The steady clock keeps time-outs independent of changes to the system time.
int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The time stamp is set here whatever the caller passes, so a request copied from an earlier one
// starts with a fresh time-out.
void KLineData::Issue(int32_t id, IssuedRequest request) {
  request.issuedMs = SteadyNowMs();
  issued_[id] = std::move(request);
  last_issued_id_ = id;
}

void KLineData::ExpireIssued() {
  const int64_t now = SteadyNowMs();
  // Ids are gathered first and dropped in a second pass, because ForgetRequest erases from issued_
  // and would invalidate the iterator of the loop above.
  std::vector<int32_t> expired;
  for (const auto& [id, r] : issued_) {
    if (now - r.issuedMs >= issued_timeout_ms_)
      expired.push_back(id);
  }
  for (int32_t id : expired) {
    // This reference points into the table, so the log line must come before ForgetRequest.
    const IssuedRequest& r = issued_[id];
    fw::log::LogWarning(
        "CKLineChartPanelUI::ExpireIssued, reqID:%d purpose:%d market:%d shareCode:%s "
        "lineType:%d had no answer for %lld ms, given up",
        id, static_cast<int>(r.purpose), r.market, r.code.c_str(), r.lineType,
        static_cast<long long>(now - r.issuedMs));
    ForgetRequest(id);
  }
}

// |issued| must be a copy and not a reference into the table: its entry is erased in the first
// line and its fields are read until the end. Dropping the old request first also frees its
// in-flight marker before the repeat goes out.
void KLineData::OnKLineFailed(int32_t id, const IssuedRequest& issued) {
  ForgetRequest(id);
  const bool own_series = issued.purpose == Purpose::kHistory || issued.purpose == Purpose::kPush ||
                          issued.purpose == Purpose::kDayForCycle;
  // An overlay's failure ends here, without a repeat. So does one for a security or period that is
  // no longer shown.
  if (!own_series || !series_.IsShownStock(issued.market, issued.code) ||
      issued.period != series_.m_nPeriod)
    return;
  if (!series_.m_pCurPeriodData || series_.m_pCurPeriodData->empty())
    SetNoData(true);
  // The first failure arrives with failures 0 and is repeated; the repeat is booked with 1, so its
  // own failure stops here.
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
  // An unchanged last id means that the repeat booked nothing, and there is no entry to carry the
  // count.
  if (last_issued_id_ != before) {
    auto again = issued_.find(last_issued_id_);
    if (again != issued_.end())
      again->second.failures = issued.failures + 1;
  }
}

// Takes one page through a fixed order of gates: known id, error, cancel, cache, overlay, shown
// security and period, then the day bars for long periods or the period's own bars. The cache is
// written ahead of the shown check, so a page for a period just left is still stored.
void KLineData::KLineSyncResponse(const structs::RegKLine_ans& ans,
                                  const structs::RegKLine_req& req,
                                  const structs::ResultMsg& msg) {
  // Only answers to this chart's own requests count.
  auto it = issued_.find(msg.reqId);
  if (it == issued_.end())
    return;
  // Copied because ForgetRequest erases the entry on several paths below while these fields are
  // still needed.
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
  // Must come before the shown-security check, which would throw away the answers of overlaid
  // securities.
  if (issued.purpose == Purpose::kOverlay) {
    OverlaySyncResponse(ans, issued, msg);
    return;
  }
  if (!series_.IsShownStock(issued.market, issued.code) || issued.period != series_.m_nPeriod) {
    fw::log::LogInfo(L"CKLineChartPanelUI::KLineSyncResponse,非当前股票请求，过滤,reqID:%d",
                     msg.reqId);
    // With the id gone, further pages of this request stop at the table lookup.
    ForgetRequest(msg.reqId);
    return;
  }
  if (!ans.mapKLine.empty() && no_data_)
    SetNoData(false);
  if (issued.purpose == Purpose::kDayForCycle) {
    // emplace keeps a bar that is already there, so a repeated key does not replace it.
    for (const auto& [key, bar] : ans.mapKLine)
      series_.m_mapDayForCycle.emplace(key, bar);
    // The day line comes in pages under this request's id; the last one
    // carries the complete flag. A page short of bars that the server
    // dropped (no open) is no end.
    const bool complete = msg.flagB != 0 || !ans.code.empty();
    // The bars gather across pages and nothing is rebuilt yet; the request stays in the table so
    // that its next page is accepted.
    if (!complete)
      return;
    ForgetRequest(msg.reqId);
    if (series_.m_mapDayForCycle.empty() || !series_.GetCycleData(series_.m_nPeriod))
      return;
    series_.SelectShowData();
    series_.UpdateTodayItem();
    // Emptied before the rebuild, so that no entry made for the previous bars outlasts them.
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
  // Read out now, because ForgetRequest below invalidates |it|.
  const int32_t received = it->second.received;
  // A non-zero line type counts as complete with its first answer; line type 0 needs the flag or a
  // filled code.
  const bool complete = issued.lineType != 0 || msg.flagB != 0 || !ans.code.empty();
  const bool history = issued.purpose == Purpose::kHistory;
  // The markers are cleared at the first page, even if more pages follow. From then on
  // RefreshTodayBar, which waits for nSyncPushReqID, may work again, while the table entry goes on
  // accepting pages.
  if (cycle->nHisReqID == msg.reqId)
    cycle->nHisReqID = kNoId;
  if (cycle->nSyncPushReqID == msg.reqId)
    cycle->nSyncPushReqID = kNoId;
  // The test uses the sum of all pages: with 500 bars wanted, pages of 300 and 150 give 450 and
  // mean no more history, while 300 and 200 give 500 and leave it open. Judged page by page, the
  // first 300 would already end it.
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
  // The overlay may have been removed or the period changed since the request went out; the page
  // is then dropped.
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
    // Reached only by a full page. With 300 wanted, 300 received, the overlay starting at key 140
    // and the main series at 100, another page is asked for; 299 received would end the walk.
    structs::RegKLine_req req;
    req.market = issued.market;
    req.code = issued.code;
    req.eLineType = issued.lineType;
    // Each round starts from the oldest overlay bar held by now; a bar sent twice is ignored by
    // the emplace above.
    req.lDate = o.bars.begin()->first;
    req.iWantNum = issued.wantNum;
    req.ePushFlag = structs::E_HQ_PUSH_GET;
    req.extra = 1;
    int32_t id = msg.reqId;
    IssuedRequest again = issued;
    again.ePushFlag = structs::E_HQ_PUSH_GET;
    // Forgotten before the new request is booked, since doing it afterwards could remove the new
    // entry if the id stayed the same. When the request fails, the overlay is left with nothing in
    // flight.
    ForgetRequest(msg.reqId);
    if (quote_access::QuoteAccess().RegKLineOverlay(req, &id)) {
      again.date = req.lDate;
      Issue(id, std::move(again));
      overlay_his_req_[issued.overlayKey] = id;
    }
    return;
  }
  ForgetRequest(msg.reqId);
}

void KLineData::InitData(int period, const BarMap& bars, bool history) {
  // The listener hears nothing when MergePage returns false.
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
  // Without a held quote registration, snapshots are ignored.
  if (hq_req_id_ == kNoId || ans.stocks.empty())
    return;
  for (const auto& record : ans.stocks) {
    if (series_.IsShownStock(record.market, record.code))
      OnHqSnapshot(record);
    else if (overlay_on_ && !series_.m_mapOverlay.empty())
      OnOverlayHqSnapshot(record);
  }
}

void KLineData::RefreshTodayBar() {
  KLStruct::CycleData* cycle = series_.GetCycleData(series_.m_nPeriod);
  if (!cycle || cycle->nSyncPushReqID != kNoId)
    return;  // the period's bars are still being asked for
  if (series_.UpdateTodayItem()) {
    // Runs before the listener is told, so that a repaint finds the last bar's data already
    // brought up to date.
    series_.AddQXDataLast();
    Listener().OnShownDataChanged();
  }
}

void KLineData::OnHqSnapshot(const StockHqRecord& record) {
  // The record is kept even when the refresh returns early, so the next refresh has the newest
  // quote.
  series_.m_stHq = record;
  RefreshTodayBar();
}

void KLineData::OnOverlayHqSnapshot(const StockHqRecord& record) {
  for (auto& [key, o] : series_.m_mapOverlay) {
    if (o.market != static_cast<uint16_t>(record.market) || o.codeA != record.code)
      continue;
    series_.UpdateOverlayTodayItem(&o, record);
    series_.AddQXDataOverLay(&o);
    // Outside the day period only the overlay call below is made.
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
  // A single point is patched into the minutes held: with 120 points, a new key makes 121 and a
  // known key overwrites its point. Any other answer replaces the whole map, so an empty one
  // clears it, and a single point starts it when none are held.
  if (!series_.m_mapTodayMin.empty() && ans.mapKLine.size() == 1)
    series_.m_mapTodayMin[ans.mapKLine.begin()->first] = ans.mapKLine.begin()->second;
  else
    series_.m_mapTodayMin = ans.mapKLine;
  RefreshTodayBar();
}

// Unlike K-line pages, a money-flow request ends with its first answer, failed or not, and is not
// repeated here. An id booked for the other purpose is left untouched.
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
  // Stored under the security of the request, not the shown one, hence before the shown check.
  if (use_local_cache_ && cache)
    cache->Store(issued.market, sysapi::GbkToWide(issued.code).c_str(), ans.records);
  if (!series_.IsShownStock(issued.market, issued.code))
    return;
  MFlowMap& map = extended ? series_.m_mapMFlowByDayEx : series_.m_mapMFlowByDay;
  // A later record for the same date replaces the earlier one.
  for (const auto& r : ans.records)
    map[r.date] = r;
  // Handed over before the listener is told, so that formulas run by a repaint can read the new
  // records.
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
  // Pushes are not looked up in the request table, so this check alone keeps out other securities.
  // strnlen bounds the read, as a code that fills its array has no terminating zero.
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
  // The whole map is copied again on each call, even for one pushed record. Each entry holds the
  // raw bytes of a record, so whoever reads it must use the same struct layout.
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
