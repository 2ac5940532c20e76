// KLineData: the K-line chart's data part, without any window, paint or
// input: the bars of the shown security (KLineSeries), the requests of the
// shown period (history pages and the push registration), of the overlays,
// of the day bars that week to year bars are built from, of the daily money
// flow and of the quote snapshot, the table of the issued requests, the
// answers of the data center's hub taken into the bars, and the local
// caches. The chart (CKLineChartPanelUI) owns one and is its listener: it
// places its display window and repaints when the data tell it to.
//
// Many charts of one security run at once: every data part keeps a table
// of the requests it issued (period, purpose, market, code, line type) and
// takes a K-line or money-flow answer only when its request id is in that
// table, for that purpose; quote and minute pushes only for the shown or an
// overlaid security; only the part that asked writes the caches. An issued
// request that sees no answer (or no next page) for kIssuedTimeoutMs is
// given up, with a log line, before the next request, so that it may go
// again. A failed K-line answer of the own series is asked for once more;
// while the period then holds no bars the data say they have none.
//
// UI thread only: every slot runs on it (the data center's hub emits
// there).
#ifndef APP_CHARTS_KLINE_KLINE_DATA_H_
#define APP_CHARTS_KLINE_KLINE_DATA_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/charts/kline/kline_cache.h"
#include "app/charts/kline/kline_series.h"
#include "app/charts/kline/kline_types.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

namespace kline {

// What the data part tells its owner. Today's bar count changes come
// through the series observer.
class IKLineDataListener : public IKLineSeriesObserver {
 public:
  // A page of the shown period was merged: |history| for older bars.
  virtual void OnPageMerged(int period, bool history) = 0;
  // The week to year bars were built anew from the day bars.
  virtual void OnCycleBarsBuilt() = 0;
  // The shown bars, an overlay's bars or the money flow changed.
  virtual void OnShownDataChanged() = 0;
  // The "no data" state changed (a failed answer of an empty period sets
  // it, bars clear it).
  virtual void OnNoDataChanged(bool no_data) = 0;
  // An overlay's bars changed; false stops the walk over the overlays of
  // one snapshot.
  virtual bool OnOverlayBarsChanged() = 0;
};

class KLineData : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Why a request was issued; an answer is taken only for its purpose.
  enum class Purpose { kHistory, kPush, kDayForCycle, kOverlay, kMFlow, kMFlowEx };
  struct IssuedRequest {
    int32_t period = 0;
    Purpose purpose = Purpose::kHistory;
    int16_t market = 0;
    std::string code;
    int32_t lineType = 0;
    int32_t wantNum = 0;
    int32_t overlayKey = 0;
    int32_t ePushFlag = 0;
    int32_t received = 0;  // bars of the pages taken so far
    int64_t date = 0;      // the request's date (YYYYMMDDHHMM)
    int64_t issuedMs = 0;  // when it went out or its last page came
    int32_t failures = 0;  // failed answers before this request
  };
  using IssuedMap = std::unordered_map<int32_t, IssuedRequest>;
  // An issued request without an answer (or a next page) for this long is
  // given up: logged and forgotten, so that it may go again.
  static constexpr int64_t kIssuedTimeoutMs = 30000;

  // Reads the cache switch of the services.
  KLineData();
  ~KLineData() override;
  KLineData(const KLineData&) = delete;
  KLineData& operator=(const KLineData&) = delete;

  // Not owned; null for none.
  void SetListener(IKLineDataListener* listener);

  KLineSeries& Series() { return series_; }
  const KLineSeries& Series() const { return series_; }

  // The shown security is set and known to the code tables; logs |op|
  // when not.
  bool IsValidSecurity(const char* op) const;
  // Binds the data to |market| and |code| (-1 and an empty code: none):
  // the issued requests are forgotten, the name and decimals taken from
  // the code tables, the period maps made anew and, for a security that
  // is neither an index nor a block, its ex-rights events read. False when
  // the code tables do not know the security.
  bool Bind(int market, const std::wstring& code);
  // The shown security's ex-rights events, by date.
  void LoadQXInfo();
  // Empties the bars, the money flow (also the indicator manager's) and
  // the ex-rights events; the identity stays.
  void ClearBars();

  // The hub's K-line, quote and minute answers; the money-flow answers too
  // unless the chart is compact without money flow. Cuts an earlier
  // connection first, so that no answer is taken twice.
  void Connect();
  // Cuts whatever Connect connected.
  void Disconnect();
  bool connected() const { return connected_ || mflow_connected_; }
  bool mflow_connected() const { return mflow_connected_; }

  // Overlays (day period only): false when three are shown or |code| is.
  bool AddOverlay(int market, const std::wstring& code);

  // Requests.
  void KLineDataReq(KLStruct::EHisDataType reason, bool bKLineSyncPush);
  bool KLineSyncReq(int64_t date, int32_t count, bool push);
  void KLineOverlaySyncReq(int64_t date, int32_t count, bool push);
  void ReqDayForCycle(int64_t date);
  void ReqMFlowByDay() { ReqMFlow(false); }
  void ReqMFlowByDayEx() { ReqMFlow(true); }
  // The shown security's kind-10 quote record with |flag| (register or cancel).
  structs::RegStockHq_req ShownQuoteRequest(int32_t flag) const;
  bool HQReq();
  bool HQUnReq();
  void OverlayHQReq(int market, const std::string& code);
  void OverlayHQReqAll();
  void OverlayHQUnReq();
  // Forgets every issued request (a new stock, a cleared chart).
  void ForgetAllRequests();
  // A new connection: the registrations of the old one are gone.
  void OnReconnected();

  // Answers (slots of the data center's hub).
  void KLineSyncResponse(const structs::RegKLine_ans& ans,
                         const structs::RegKLine_req& req,
                         const structs::ResultMsg& msg);
  void HQDataResponse(const structs::RegStockHq_ans& ans,
                      const structs::RegStockHq_req& req,
                      const structs::ResultMsg& msg);
  void MinDataResponse(const structs::GetMinData_ans& ans,
                       const structs::GetMinData_req& req,
                       const structs::ResultMsg& msg);
  void MFlowByDayResponse(const structs::GetStockMFlowByDay_ans& ans,
                          const structs::GetStockMFlowByDay_req& req,
                          const structs::ResultMsg& msg);
  void MFlowByDayExResponse(const structs::GetStockMFlowByDay_ans& ans,
                            const structs::GetStockMFlowByDay_req& req,
                            const structs::ResultMsg& msg);
  void MFlowPushResponse(const structs::GetStockMFlow_ans& ans,
                         const structs::GetStockMFlow_req& req,
                         const structs::ResultMsg& msg);
  void MFlowExPushResponse(const structs::GetStockMFlow_ans& ans,
                           const structs::GetStockMFlow_req& req,
                           const structs::ResultMsg& msg);
  // Rebuilds today's bar from the live quote or minutes, unless the
  // period's bars are still being asked for; tells the listener on change.
  void RefreshTodayBar();
  void OnHqSnapshot(const StockHqRecord& record);
  void OnOverlayHqSnapshot(const StockHqRecord& record);
  // Merges a page of |period| into its bars; the listener places the
  // window when it is the shown period.
  void InitData(int period, const BarMap& bars, bool history);
  // Hands the shown stock's daily (extended) money-flow map to the
  // indicator manager, whose data provider serves it to the formulas (an
  // empty map removes the stock's entry).
  void HandMFlowToZB(bool extended);

  // The issued requests not yet answered, and the id issued last (kNoId
  // before the first).
  const IssuedMap& issued() const { return issued_; }
  int32_t last_issued_id() const { return last_issued_id_; }
  // The time-out of an issued request (kIssuedTimeoutMs; tests shorten it).
  void set_issued_timeout_ms(int64_t ms) { issued_timeout_ms_ = ms; }
  // The quote registration's id; kNoId when none is held.
  int32_t hq_req_id() const { return hq_req_id_; }
  // A K-line answer of the shown period failed while it had no bars: the
  // chart says "暂无数据" until bars come.
  bool no_data() const { return no_data_; }
  void set_no_data(bool no_data) { no_data_ = no_data; }
  // The local caches' switch ("cache_enable" of the services).
  bool use_local_cache() const { return use_local_cache_; }
  // The compact chart asks for money flow too.
  bool mflow_in_compact() const { return mflow_in_compact_; }
  void set_mflow_in_compact(bool on) { mflow_in_compact_ = on; }
  // Overlays are asked for and drawn.
  bool overlay_on() const { return overlay_on_; }
  void set_overlay_on(bool on) { overlay_on_ = on; }

 private:
  void OverlaySyncResponse(const structs::RegKLine_ans& ans,
                           const IssuedRequest& issued,
                           const structs::ResultMsg& msg);
  void TakeMFlow(const structs::GetStockMFlowByDay_ans& ans,
                 const structs::ResultMsg& msg,
                 bool extended);
  void StoreMFlowRecord(const structs::MoneyFlowRecord& record, bool extended);
  void ReqMFlow(bool extended);
  void ForgetRequest(int32_t id);
  // Books |request| under |id|, stamped with the time.
  void Issue(int32_t id, IssuedRequest request);
  // Forgets, with a log line, the issued requests older than the time-out.
  void ExpireIssued();
  // A failed K-line answer of |issued| (|id|): the own series asks once
  // more, then gives up; with no bars the data say they have none.
  void OnKLineFailed(int32_t id, const IssuedRequest& issued);
  void EnsureCaches();
  void SetNoData(bool no_data);
  IKLineDataListener& Listener();

  KLineSeries series_;
  IKLineDataListener* listener_ = nullptr;
  bool connected_ = false;
  bool mflow_connected_ = false;
  int32_t hq_req_id_ = kNoId;
  bool use_local_cache_ = false;
  bool mflow_in_compact_ = false;
  bool overlay_on_ = true;
  IssuedMap issued_;
  int64_t issued_timeout_ms_ = kIssuedTimeoutMs;
  int32_t last_issued_id_ = kNoId;
  bool no_data_ = false;
  // Overlay keys with an older-bar page in flight.
  std::map<int32_t, int32_t> overlay_his_req_;
  // Caches (created on first use when the switch is on).
  std::unique_ptr<KLineBarCache> kline_cache_;
  std::unique_ptr<MFlowDayCache> mflow_cache_, mflow_ex_cache_;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_DATA_H_
