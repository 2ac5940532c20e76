// The event marks of the shown stock: the shared tables' entries, the
// per-stock lists of the web API and the dragon-tiger details.
#include "app/charts/kline/kline_event_marks.h"

#include "app/charts/kline/kline_series.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace kline {

// Stores the two references and nothing else: no slot is connected and no request goes out until
// Connect.
KLineEventMarks::KLineEventMarks(const KLineSeries& series, IKLineMarksHost& host)
    : series_(series), host_(host) {}

KLineEventMarks::~KLineEventMarks() = default;

// Looked up anew on each call, so a change through SetMarkFrames takes effect at the next window
// opened. A null pointer means the program's frames.
IKLineMarkFrames& KLineEventMarks::Frames() const {
  return m_pMarkFrames ? *m_pMarkFrames : ProgramMarkFramesOf();
}

void KLineEventMarks::Connect() {
  // A repeated call ends here, so the slots are not connected twice and the four md5 requests are
  // not sent again.
  if (connected_)
    return;
  connected_ = true;
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetSmChangeDate.connect(this, &KLineEventMarks::OnSmChangeDateRsp);
  common.sigGetKLineMarkDate.connect(this, &KLineEventMarks::OnKLineMarkDateRsp);
  data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStockInfo.connect(
      this, &KLineEventMarks::OnLhbLastestOnListStockInfoRsp);
  KLineMarkFiles::Instance().sigTableChanged.connect(this, &KLineEventMarks::TakeSharedMarks);
  // The signal tells of later table changes only. Entries loaded before this chart connected have
  // to be fetched here, one pass per kind, each ending in MarksChanged.
  for (int kind = 0; kind < kMarkFileKinds; ++kind)
    TakeSharedMarks(kind);
  RequestLhbDateFileMd5();
  RequestManagerDateFileMd5();
  RequestPublicOfferingDateFileMd5();
  RequestBlockTradeDateFileMd5();
}

// Undoes the four connections and leaves the marks already taken in their maps.
void KLineEventMarks::Disconnect() {
  if (!connected_)
    return;
  connected_ = false;
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetSmChangeDate.disconnect(this);
  common.sigGetKLineMarkDate.disconnect(this);
  data_wapi_signal::GetLhbSignals().sigGetLhbLastestOnListStockInfo.disconnect(this);
  KLineMarkFiles::Instance().sigTableChanged.disconnect(this);
}

void KLineEventMarks::OnStockBound() {
  // Only the per-stock lists are dropped by hand. The four shared maps are emptied and refilled by
  // TakeSharedMarks in the loop below.
  m_mapResearchMarks.clear();
  m_mapPrivateFundMarks.clear();
  m_vecSmHoverItems.clear();
  host_.HoverItemsCleared();
  if (!connected_)
    return;
  for (int kind = 0; kind < kMarkFileKinds; ++kind)
    TakeSharedMarks(kind);
  // Market 0xFFFF or an empty code means no stock is shown. The loop above has then already
  // emptied the shared maps, because the A-share test fails without a stock.
  if (series_.m_nMarket == 0xFFFF || series_.m_strCode.empty())
    return;
  RequestSmChangeDate(series_.m_nMarket, series_.m_strCode);
  RequestKLineMarkDate(series_.m_nMarket, series_.m_strCode);
}

// --- Dated mark files ----------------------------------------------------------

void KLineEventMarks::RequestLhbDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkLhb);
}
void KLineEventMarks::RequestManagerDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkExec);
}
void KLineEventMarks::RequestPublicOfferingDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkPublic);
}
void KLineEventMarks::RequestBlockTradeDateFileMd5() {
  KLineMarkFiles::Instance().RequestMd5(kMarkBlock);
}

void KLineEventMarks::TakeSharedMarks(int kind) {
  // The files name six-digit codes without market: A shares only.
  const bool a_share = series_.m_nMarket != 0xFFFF && !series_.m_strCodeA.empty() &&
                       quote_access::QuoteAccess()
                           .GetKind(static_cast<int16_t>(series_.m_nMarket), series_.m_strCodeA)
                           .a_share;
  // The tables are searched by a number, so leading zeros of a code play no part in the match.
  const int64_t key = ReadLeadingNumber(series_.m_strCodeA);
  const MarkTable& table = KLineMarkFiles::Instance().Table(static_cast<MarkFileKind>(kind));
  // Clears the target before any test, so a stock that is no A share, or has no entry, ends with
  // an empty map. A map therefore holds one entry at most.
  const auto copy_entry = [&](const auto& from, auto* to) {
    to->clear();
    if (!a_share)
      return;
    auto it = from.find(key);
    if (it != from.end())
      to->emplace(key, it->second);
  };
  // Public-fund reports and block trades both read the pairs member, but of different tables,
  // since the table was fetched by kind. Any kind not named here is taken as block trades.
  switch (kind) {
    case kMarkLhb:
      copy_entry(table.lhb, &m_mapLhbMarks);
      break;
    case kMarkExec:
      copy_entry(table.exec, &m_mapExecMarks);
      break;
    case kMarkPublic:
      copy_entry(table.pairs, &m_mapPublicFundMarks);
      break;
    default:
      copy_entry(table.pairs, &m_mapBlockTradeMarks);
      break;
  }
  // Told even when nothing was copied, so that marks of the previous stock leave the screen too.
  host_.MarksChanged();
}

// --- Per-stock mark lists ------------------------------------------------------

void KLineEventMarks::RequestSmChangeDate(uint16_t market, const std::wstring& code) {
  m_mapPrivateFundMarks.clear();
  m_vecSmHoverItems.clear();
  host_.HoverItemsCleared();
  const std::string gbk = sysapi::WideToGbk(code);
  const auto kind = quote_access::QuoteAccess().GetKind(static_cast<int16_t>(market), gbk);
  if (kind.index || kind.block)
    return;
  // The security id is kept beside the request id because the reply is compared with both before
  // it is taken.
  m_llSmChangeSecurityId = data_center::SecurityIdFromMarketCode(gbk, market);
  m_llSmChangeReqId =
      DataWapi::GetInstance()->GetSmChangeDate(static_cast<int>(m_llSmChangeSecurityId));
}

void KLineEventMarks::OnSmChangeDateRsp(int /*ok*/,
                                        const data_wapi_signal::GetSmChangeDateRsp& rsp) {
  if (rsp.request.requestId != m_llSmChangeReqId || rsp.stockId != m_llSmChangeSecurityId)
    return;
  // The reply replaces the list instead of adding to it. A matching reply without changes thus
  // empties the map, and the chart is still told.
  m_mapPrivateFundMarks.clear();
  for (const auto& [date, item] : rsp.changes) {
    PrivateFundMark& mark = m_mapPrivateFundMarks[date];
    mark.flags = item.kinds;
    mark.addValue = item.newAndAddValue;
    mark.decrValue = item.decrAndQuitValue;
    mark.addExtra = item.newAndAddExtra;
    mark.decrExtra = item.decrAndQuitExtra;
    mark.sharedValue = item.third;
  }
  host_.MarksChanged();
}

void KLineEventMarks::RequestKLineMarkDate(uint16_t market, const std::wstring& code) {
  m_mapResearchMarks.clear();
  const std::string gbk = sysapi::WideToGbk(code);
  const auto kind = quote_access::QuoteAccess().GetKind(static_cast<int16_t>(market), gbk);
  if (kind.index || kind.block)
    return;
  m_llResearchReqId =
      DataWapi::GetInstance()->GetKLineMarkDate(data_center::SecurityIdFromMarketCode(gbk, market));
}

void KLineEventMarks::OnKLineMarkDateRsp(int ok, const data_wapi_signal::GetKLineMarkDateRsp& rsp) {
  // A failed, outdated or empty reply changes nothing and causes no rebuild.
  if (ok == 0 || rsp.request.requestId != m_llResearchReqId || rsp.reports.empty())
    return;
  for (const KLineMarkReportDay& day : rsp.reports) {
    // Reports are appended under their day, so two reports of one day share one vector in the
    // order of the reply. The map was emptied when the request was made.
    std::vector<ReportMark>& marks = m_mapResearchMarks[day.day];
    for (const KLineMarkReportEntry& entry : day.entries) {
      ReportMark mark;
      mark.id = entry.id;
      marks.push_back(mark);
    }
  }
  host_.MarksChanged();
}

// --- Dragon-tiger details ----------------------------------------------------------

void KLineEventMarks::RequestLhbOnListInfo(int32_t date) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  if (!wapi->MakeLhbLastestOnListStockInfoRequest(date, series_.m_strCode, &request)) {
    // Not a stock code the list knows: nothing to ask, and no earlier
    // answer is taken either.
    m_llLhbInfoReqId = 0;
    fw::log::LogWarning(L"[KLineMarkClick] dragon-tiger details of %s: not a stock code",
                        series_.m_strCode.c_str());
    return;
  }
  // The id is stored before the request is posted, so the answer finds it in place however early
  // it comes. A second click overwrites it, and the answer to the first click is then dropped.
  m_llLhbInfoReqId = request.requestId;
  fw::log::LogInfo(
      "[KLineMarkClick] dragon-tiger details TRADEDATE=%d ONLISTCODE=%s (request %lld)", date,
      series_.m_strCodeA.c_str(), static_cast<long long>(m_llLhbInfoReqId));
  wapi->PostGetLhbLastestOnListStockInfo(request);
}

void KLineEventMarks::OnLhbLastestOnListStockInfoRsp(
    int ok,
    const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
  // Success must be exactly 1 here, whereas the research reply accepts any value but 0.
  if (ok != 1 || rsp.request.requestId != m_llLhbInfoReqId)
    return;
  ShowLongHuBangFrame(rsp);
}

// Goes through Frames(), so a chart with frames of its own gets the window from them.
void KLineEventMarks::ShowLongHuBangFrame(
    const data_wapi_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
  Frames().ShowLongHuBang(rsp);
}

}  // namespace kline
