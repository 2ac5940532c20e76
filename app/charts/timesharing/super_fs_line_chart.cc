// CSuperFSLineChartUI: binding, requests, answers, layout and scales.
#include "app/charts/timesharing/super_fs_line_chart.h"

#include <algorithm>
#include <cmath>

#include "app/charts/fxt_info_frame.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/timesharing/fs_line_services.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace fsline {

namespace structs = data_center::structs;

// Shared by all charts of this class. A date of 0 means the trading day is not known yet, and
// minute points arriving in that state are not stored.
CPTMinTime CSuperFSLineChartUI::s_curTradeTime;
// Minutes of the day by market: 630 is 10:30 and 840 is 14:00. The first chart constructed fills
// the map.
std::map<int16_t, std::vector<int>> CSuperFSLineChartUI::s_mapTimeMarks;

namespace {

// The tolerance is absolute, which suits prices. A real price is never near DBL_MAX, the mark for
// an unknown value, so a first value counts as a change.
bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-6;
}

// 10^-n: the smallest price step of |n| decimals.
double NegPow10(int n) {
  // Two decimals give 0.01; zero or a negative count gives 1.
  double v = 1.0;
  for (; n > 0; --n)
    v *= 0.1;
  return v;
}

// The minute-line subscription's request id: the code's value, as the data
// center marks the minute answers of a security.
int32_t MinuteAnswerId(const std::string& code) {
  // Only the leading digits count: "600000" gives 600000, "000001" gives 1, and a code that starts
  // with a letter gives 0. Different securities can therefore share an id, which is why
  // FSLineDataResponse compares market and code as well. An overflowing code is cut to one below
  // INT_MAX, because INT_MAX means that no request is open.
  int64_t v = 0;
  for (char c : code) {
    if (c < '0' || c > '9')
      break;
    v = v * 10 + (c - '0');
    if (v > INT32_MAX)
      return INT32_MAX - 1;
  }
  return static_cast<int32_t>(v);
}

}  // namespace

DuiLib::CControlUI* CSuperFSLineChartUI::Create() {
  return new CSuperFSLineChartUI;
}

CSuperFSLineChartUI::CSuperFSLineChartUI() {
  if (s_mapTimeMarks.empty())
    s_mapTimeMarks = {{0, {630, 840}}, {1, {630, 840}}};
  Regist();
}

// The quote subscription is cancelled while the chart is still bound to its security, and the
// signals are dropped after that. Each memory DC is deleted before its bitmap, since GDI does not
// delete a bitmap that is still selected into a DC.
CSuperFSLineChartUI::~CSuperFSLineChartUI() {
  if (!m_bCompact) {
    HideTip();
    m_nTipIndex = INT_MAX;
  }
  OnDisConnect();
  UnRegist();
  if (m_hBgDC)
    DeleteDC(m_hBgDC);
  if (m_hBgBitmap)
    DeleteObject(m_hBgBitmap);
  if (m_hPaintDC)
    DeleteDC(m_hPaintDC);
  if (m_hPaintBitmap)
    DeleteObject(m_hPaintBitmap);
  if (m_hFont)
    DeleteObject(m_hFont);
}

LPCTSTR CSuperFSLineChartUI::GetClass() const {
  return kClassName;
}

LPVOID CSuperFSLineChartUI::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, kClassName))
    return this;
  return CVerticalLayoutUI::GetInterface(name);
}

// Until this has stored the window, Invalidate does nothing, so earlier changes rely on m_bDirty
// and the first paint.
void CSuperFSLineChartUI::DoInit() {
  if (GetManager())
    m_hWnd = GetManager()->GetPaintWindow();
}

// A signal connected here also has to be disconnected in UnRegist, which the destructor calls
// before the chart goes away.
void CSuperFSLineChartUI::Regist() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->regCPTMin.connect(this, &CSuperFSLineChartUI::FSLineCPTMinResponse);
  hub->stockHq.connect(this, &CSuperFSLineChartUI::OnStockHq);
  hub->getPeriod.connect(this, &CSuperFSLineChartUI::OnTradePeriod);
  hub->rtMinData.connect(this, &CSuperFSLineChartUI::FSLineDataResponse);
}

void CSuperFSLineChartUI::UnRegist() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->regCPTMin.disconnect(this);
  hub->stockHq.disconnect(this);
  hub->getPeriod.disconnect(this);
  hub->rtMinData.disconnect(this);
}

bool CSuperFSLineChartUI::CodeExists() const {
  return quote_access::QuoteAccess().IsCodeExist(m_nMarket, m_strCodeA);
}

void CSuperFSLineChartUI::Invalidate() {
  if (m_hWnd && GetManager() && IsVisible()) {
    RECT r = m_rcItem;
    GetManager()->Invalidate(r);
  }
}

void CSuperFSLineChartUI::Repaint() {
  Invalidate();
}

// Puts back the marks for "nothing yet": INT_MAX for ids and positions, DBL_MAX for prices. With
// |all| false the quote subscription's id survives, so a new trading day keeps its running
// subscription. The volume maximum starts at 50 hands rather than 0, which gives a quiet day a
// usable scale. The maps are left to the callers.
void CSuperFSLineChartUI::ResetState(bool all) {
  m_dLimitUp = m_dLimitDown = 0;
  m_nAuctionReqId = m_nMinReqId = INT_MAX;
  if (all)
    m_nHqReqId = INT_MAX;
  m_dPriceStep = m_dVolumeStep = 2147483647.0;
  m_nDays = 1;
  m_bDirty = true;
  m_nKeyIndex = m_nTipIndex = INT_MAX;
  m_dRowHeight = m_dPreClose = m_dAxisTop = m_dAxisBottom = m_dMaxPrice = m_dMinPrice = DBL_MAX;
  m_llAxisMaxVolume = m_llMaxVolume = 50;
}

void CSuperFSLineChartUI::ResetDays() {
  ResetState(false);
  m_mapPreClose.clear();
  m_mapDayPoints.clear();
}

// Rebinds the chart, and the order matters. The old subscription is cancelled while m_nMarket,
// m_strCodeA and m_nHqReqId still describe it, because ResetState(true) wipes the id and the lines
// after it replace the names. A code unknown to the quote access still ends up bound, but with an
// empty chart and no request.
void CSuperFSLineChartUI::SetStock(int16_t market, const std::wstring& code, int) {
  if (market == m_nMarket && code == m_strCode)
    return;
  if (!m_bCompact)
    HideTip();
  // The security shown before keeps no quote subscription of this chart.
  if (m_nHqReqId != INT_MAX)
    UnRegFSLineHQDataReq(m_nMarket, m_strCodeA);
  // ResetState sets the day count to 1, so the user's number of days is carried across the change
  // of security.
  const int days = m_nDays;
  ResetState(true);
  m_mapPreClose.clear();
  m_mapDayPoints.clear();
  m_nDays = days;
  m_nMarket = market;
  m_strCode = code;
  m_strCodeA = m_strCodeA2 = sysapi::WideToGbk(code);
  const quote_access::SecurityKind kind = quote_access::QuoteAccess().GetKind(market, m_strCodeA);
  m_bIsIndex = kind.index;
  m_bIsBlock = kind.block;
  m_bIsABShare = kind.a_share || kind.b_share;
  // The auction area is only ever switched off here; going back to an A or B share does not bring
  // it back.
  if (!m_bIsABShare)
    m_bShowAuction = false;
  if (!CodeExists()) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::SetStock,非法的 market:%d shareCode:%ls", market,
                     code.c_str());
    return;
  }
  const data_center::TradeMinute t = quote_access::NewerMinute(quote_access::QuoteAccess(), market);
  fw::log::LogInfo(
      L"[CSuperFSLineChartUI] FSLineCPTMinResponse data_center::GetCPTMin,market:[%d],code:[%ls]",
      market, code.c_str());
  s_curTradeTime = CPTMinTime{t.dwTradeDate, t.dwTradeSequence, t.dwTradeTime};
  GetTradePeriod();
  m_bDirty = true;
  Repaint();
  // A chart on show asks for the new security's data at once.
  if (CBaseLine::m_bVisible)
    OnConnect();
}

// The new table is built aside and moved in at the end. For markets 0 and 1 a first period that
// does not begin at 570 (09:30) is logged, but the data is used all the same.
void CSuperFSLineChartUI::GetTradePeriod() {
  std::map<int16_t, std::vector<TradeTime>> periods;
  for (const auto& [market, list] : quote_access::QuoteAccess().GetAllTradePeriods()) {
    auto& out = periods[market];
    for (const structs::TradePeriod& p : list)
      out.push_back({p.first, p.beginMinute, p.endMinute});
  }
  for (int16_t market : {int16_t{0}, int16_t{1}}) {
    auto it = periods.find(market);
    if (it == periods.end() || it->second.empty() || it->second.front().begin == 570)
      continue;
    fw::log::LogError(
        L"CSuperFSLineChartUI::GetTradePeriod Data error: market:%d shareCode:%ls TradeTime "
        L"Count=%d",
        market, m_strCode.c_str(), static_cast<int>(it->second.size()));
    int n = 0;
    for (const TradeTime& t : it->second)
      fw::log::LogError(L"TradePeriod Data error: TradeTime%d BeginTime=%d EndTime=%d ", ++n,
                        t.begin, t.end);
  }
  m_mapTradePeriods = std::move(periods);
}

// Adds only markets the chart does not hold yet, so periods already loaded are not overwritten.
// The chart is recalculated only when its own market was among the new ones, since the horizontal
// step depends on PointsPerDay.
void CSuperFSLineChartUI::OnTradePeriod(const structs::GetTradePeriod_ans& ans,
                                        const structs::GetTradePeriod_req&,
                                        const structs::ResultMsg&) {
  bool own = false;
  for (const auto& [market, list] : ans.periods) {
    if (m_mapTradePeriods.count(market))
      continue;
    auto& out = m_mapTradePeriods[market];
    for (const structs::TradePeriod& p : list)
      out.push_back({p.first, p.beginMinute, p.endMinute});
    own = own || market == m_nMarket;
  }
  if (own)
    RefreshData();
}

// Counts the minutes of all periods plus one for the very first: 570 to 690 and 780 to 900 give
// 120 + 120 + 1 = 241. The begin of a later period gets no point of its own. An unknown market
// gives 0, which ResetCurData checks for before it divides.
int CSuperFSLineChartUI::PointsPerDay(int16_t market) const {
  auto it = m_mapTradePeriods.find(market);
  if (it == m_mapTradePeriods.end())
    return 0;
  int n = 1;
  for (const TradeTime& t : it->second)
    n += t.end - t.begin;
  return n;
}

// ---- Connecting ----

bool CSuperFSLineChartUI::OnConnect() {
  if (!CBaseLine::m_bVisible)
    return false;
  if (!CodeExists()) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::OnConnect,非法的 market:%d shareCode:%ls", m_nMarket,
                     m_strCode.c_str());
    return false;
  }
  fw::log::LogInfo(L"CSuperFSLineChartUI::OnConnect");
  // Clearing the minute id lets FSLineDataReq send again even if an earlier answer never came. The
  // quote id stays, so an existing subscription is not doubled.
  m_nAuctionReqId = m_nMinReqId = INT_MAX;
  FSLineDataReq(m_nMarket, m_strCodeA);
  return true;
}

void CSuperFSLineChartUI::OnDisConnect() {
  if (m_nMarket < 0)
    return;  // never bound
  if (!CodeExists()) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::OnDisConnect,非法的 market:%d shareCode:%ls", m_nMarket,
                     m_strCode.c_str());
    return;
  }
  fw::log::LogInfo(L"CSuperFSLineChartUI::OnDisConnect");
  UnRegFSLineHQDataReq(m_nMarket, m_strCodeA);
}

// First half of the loading sequence: the minutes so far are requested here, and
// FSLineDataResponse subscribes to the quotes once they arrive. One request may be open at a time.
// When the day already holds all its points (241 in the example of PointsPerDay), the minutes are
// skipped and the quotes are subscribed directly.
void CSuperFSLineChartUI::FSLineDataReq(int16_t market, const std::string& code) {
  const std::wstring wide = sysapi::GbkToWide(code);
  if (!quote_access::QuoteAccess().IsCodeExist(market, code)) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineDataReq,非法的 market:%d shareCode:%ls", market,
                     wide.c_str());
    return;
  }
  if (m_nMinReqId != INT_MAX)
    return;
  fw::log::LogInfo(
      L"CSuperFSLineChartUI::FSLineDataReq 准备请求当日分时历史数据 market:%d shareCode:%ls "
      L"日期:%d",
      market, wide.c_str(), s_curTradeTime.date);
  auto day = m_mapDayPoints.find(s_curTradeTime.date);
  if (day != m_mapDayPoints.end() &&
      static_cast<int>(day->second.size()) >= PointsPerDay(m_nMarket)) {
    fw::log::LogInfo(
        L"CSuperFSLineChartUI::FSLineDataReq 当日分时历史数据已拉满，无需重新请求 market:%d "
        L"shareCode:%ls",
        market, wide.c_str());
    FSLineHQDataReq(market, code);
    return;
  }
  // The data center hands today's minutes to the minute line of the
  // security: asking for it brings the day so far, marked with the code's
  // value.
  structs::GetMinData_req req;
  req.market = market;
  req.code = code;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  int32_t id = MinuteAnswerId(code);
  if (!quote_access::QuoteAccess().GetMinData(req, &id)) {
    m_nMinReqId = INT_MAX;
    fw::log::LogInfo(
        L"CSuperFSLineChartUI::FSLineDataReq 当日分时历史数据请求返回错误! market:%d "
        L"shareCode:%ls",
        market, wide.c_str());
    return;
  }
  // Computed from the code again instead of taken from |id|, which the call receives by pointer
  // and may change; the answers are matched against the code's value.
  m_nMinReqId = MinuteAnswerId(code);
}

data_center::structs::GetMinData_req CSuperFSLineChartUI::FSLineJHJJDataReq() const {
  structs::GetMinData_req req;
  req.market = m_nMarket;
  req.code = m_strCodeA;
  req.param0 = 91500;
  req.param1 = 92600;
  req.ePushFlag = structs::E_HQ_PUSH_GET;
  return req;
}

// Holds at most one subscription per chart. After a failure the id stays INT_MAX, so the next call
// tries again.
void CSuperFSLineChartUI::FSLineHQDataReq(int16_t market, const std::string& code) {
  if (m_nHqReqId != INT_MAX)
    return;
  if (!quote_access::QuoteAccess().IsCodeExist(market, code)) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::FSLineHQDataReq,非法的 market:%d shareCode:%ls", market,
                     sysapi::GbkToWide(code).c_str());
    return;
  }
  structs::RegStockHq_req req;
  req.stocks.push_back({market, code});
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_REG;
  int32_t id = MinuteAnswerId(code);
  if (quote_access::QuoteAccess().RegStockHq(req, &id))
    m_nHqReqId = id;
  else
    m_nHqReqId = INT_MAX;
}

// Repeats the stock and kind of the subscription and passes its id, so the three have to match
// FSLineHQDataReq.
void CSuperFSLineChartUI::UnRegFSLineHQDataReq(int16_t market, const std::string& code) {
  if (!quote_access::QuoteAccess().IsCodeExist(market, code)) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::UnRegFSLineHQDataReq,非法的 market:%d shareCode:%ls",
                     market, sysapi::GbkToWide(code).c_str());
    return;
  }
  if (m_nHqReqId == INT_MAX)
    return;
  structs::RegStockHq_req req;
  req.stocks.push_back({market, code});
  req.kind = 10;
  req.ePushFlag = structs::E_HQ_PUSH_CANCEL;
  int32_t id = m_nHqReqId;
  quote_access::QuoteAccess().RegStockHq(req, &id);
  m_nHqReqId = INT_MAX;
}

// ---- Answers ----

void CSuperFSLineChartUI::FSLineDataResponse(const structs::GetMinData_ans& ans,
                                             const structs::GetMinData_req& req,
                                             const structs::ResultMsg& msg) {
  // Charts share the signal, so answers meant for others arrive here too. The id alone does not
  // identify a security, hence the comparison of market and code.
  if (m_nMinReqId == INT_MAX || msg.reqId != m_nMinReqId || req.market != m_nMarket ||
      req.code != m_strCodeA)
    return;
  // Released before the answer is handled, so that CPTMinHanding and HqDataHanding can tell that
  // no request is open and may ask again.
  m_nMinReqId = INT_MAX;
  bool changed = false;
  if (!Near(ans.preClose, m_dPreClose) && std::fabs(ans.preClose) > 1e-6) {
    m_dPreClose = ans.preClose;
    if (s_curTradeTime.date != 0)
      m_mapPreClose[s_curTradeTime.date] = ans.preClose;
    changed = true;
  }
  // The day's trading minutes (the answer's opening point, minute 0, is
  // not a minute of the chart).
  std::vector<TLineData> points;
  points.reserve(ans.vecMinute.size());
  for (const structs::MinutePoint& p : ans.vecMinute) {
    if (p.minute <= 0)
      continue;
    points.push_back({p.minute, p.price, p.price2, p.volume, p.amount});
  }
  fw::log::LogInfo(
      L"CSuperFSLineChartUI::FSLineDataResponse:收到分时当日历史数据了,TradeDate=%d,"
      L"LineDataCount=%d,currentClose=%f,recvClose=%f)",
      s_curTradeTime.date, static_cast<int>(points.size()), m_dPreClose, ans.preClose);
  if (s_curTradeTime.date != 0)
    FSLineHQDataReq(m_nMarket, m_strCodeA);
  if (!points.empty()) {
    // Without a date there is no day to file the points under. They are dropped, and CPTMinHanding
    // requests them again when the first date arrives.
    if (s_curTradeTime.date == 0) {
      fw::log::LogDebug(L"CSuperFSLineChartUI::FSLineDataHanding:当前交易日期已请求但尚未获得)");
      return;
    }
    // The average of a minute the answer leaves unpriced is its own price.
    double amount = 0;
    int64_t volume = 0;
    // Fills in averages that are zero or merely repeat the price, using the day's running amount
    // over its running volume. After 100 shares for 1000 and 300 shares for 3060 the average is
    // 4060 / 400 = 10.15. While nothing has been traded, the price stands in.
    for (TLineData& p : points) {
      amount += p.amount;
      volume += p.volume;
      if (std::fabs(p.average) <= 1e-6 || Near(p.average, p.price))
        p.average = volume > 0 ? amount / static_cast<double>(volume) : p.price;
      // A minute whose volume and amount do not agree keeps its price.
      if (p.average <= 0 || !std::isfinite(p.average))
        p.average = p.price;
    }
    m_mapDayPoints[s_curTradeTime.date] = std::move(points);
    RefreshData();
    return;
  }
  // No minutes yet, but a new previous close. The empty day entry is needed because HqDataHanding
  // discards quotes for a day that is not in the map.
  if (changed) {
    if (s_curTradeTime.date != 0 && !m_mapDayPoints.count(s_curTradeTime.date))
      m_mapDayPoints[s_curTradeTime.date] = {};
    RefreshData();
  }
}

// CalcMaxMin has to run first, since ResetCurData builds the axes from the extremes it finds.
void CSuperFSLineChartUI::RefreshData() {
  CalcMaxMin();
  ResetCurData();
  m_bDirty = true;
  Invalidate();
}

// The answer serves only as a trigger: the time itself is read from the quote access, and a date
// of 0 is ignored.
void CSuperFSLineChartUI::FSLineCPTMinResponse(const structs::RegCPTMin_ans&,
                                               const structs::RegCPTMin_req& req,
                                               const structs::ResultMsg&) {
  if (m_nMarket < 0 || req.market != m_nMarket || !CodeExists())
    return;
  const data_center::TradeMinute t =
      quote_access::NewerMinute(quote_access::QuoteAccess(), m_nMarket);
  fw::log::LogInfo(
      L"[CSuperFSLineChartUI] FSLineCPTMinResponse data_center::GetCPTMin,market:[%d],code:[%ls]",
      m_nMarket, m_strCode.c_str());
  if (t.dwTradeDate != 0)
    CPTMinHanding(CPTMinTime{t.dwTradeDate, t.dwTradeSequence, t.dwTradeTime});
}

// Takes over the market's time and handles three cases. The first date ever requests the minutes
// again if no request is open. A different date clears the chart and loads the new day. The same
// date only makes sure that the day has an entry.
void CSuperFSLineChartUI::CPTMinHanding(const CPTMinTime& record) {
  const int32_t old_date = s_curTradeTime.date;
  s_curTradeTime = record;
  bool day_changed = false;
  if (old_date == 0) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::CPTMinHanding:首次获取交易时间,TradeDate:%d",
                     record.date);
    if (m_nMinReqId == INT_MAX) {
      fw::log::LogInfo(
          L"CSuperFSLineChartUI::CPTMinHanding:首次获取交易时间时，如果已处理历史分时数据请求回调，"
          L"为保证数据完整性，需要重新请求一遍历史分时,TradeDate:%d",
          record.date);
      FSLineDataReq(m_nMarket, m_strCodeA);
    }
  } else if (old_date != record.date) {
    fw::log::LogInfo(
        L"CSuperFSLineChartUI::CPTMinHanding:清盘处理,market:%d shareCode:%ls TradeDatePre:%d "
        L"TradeDateNow:%d",
        m_nMarket, m_strCode.c_str(), old_date, record.date);
    // The last price has to be saved before ResetDays empties the maps and sets m_dPreClose to
    // DBL_MAX. It then serves as the previous close until an answer or a quote brings a different
    // one.
    double last = 0;
    auto it = m_mapDayPoints.find(old_date);
    if (it != m_mapDayPoints.end() && !it->second.empty())
      last = it->second.back().price;
    ResetDays();
    FSLineDataReq(m_nMarket, m_strCodeA);
    if (last > 0)
      m_dPreClose = last;
    day_changed = true;
  }
  bool inserted = false;
  // Comes after ResetDays, which would remove the entry again. With it in place, quotes can add
  // the day's first minute.
  if (!m_mapDayPoints.count(record.date)) {
    m_mapDayPoints[record.date] = {};
    inserted = true;
  }
  if (day_changed)
    RefreshData();
  else if (inserted)
    Repaint();
}

void CSuperFSLineChartUI::OnStockHq(const structs::RegStockHq_ans& ans,
                                    const structs::RegStockHq_req&,
                                    const structs::ResultMsg&) {
  if (ans.stocks.empty() || m_nHqReqId == INT_MAX)
    return;
  for (const data_center::StockHqRecord& q : ans.stocks) {
    if (q.code == m_strCodeA2 && q.market == m_nMarket) {
      HqDataHanding(q);
      return;
    }
  }
}

// Merges one quote into the day: reference prices first, then the current minute, then the
// extremes and axes. Quotes without a price, or for a day the chart does not hold, are ignored.
void CSuperFSLineChartUI::HqDataHanding(const data_center::StockHqRecord& q) {
  const double now = q.lastPrice;
  if (std::fabs(now) <= 1e-6 || now == data_center::kNoValueDouble)
    return;
  auto day_it = m_mapDayPoints.find(q.tradeDate);
  if (day_it == m_mapDayPoints.end())
    return;
  bool changed = false;
  auto take = [&](double v, double* member) {
    if (v > 0 && v != data_center::kNoValueDouble && !Near(v, *member)) {
      *member = v;
      changed = true;
    }
  };
  if (q.preClosePrice > 0 && q.preClosePrice != data_center::kNoValueDouble &&
      !Near(q.preClosePrice, m_dPreClose)) {
    m_dPreClose = q.preClosePrice;
    m_mapPreClose[q.tradeDate] = q.preClosePrice;
    changed = true;
  }
  take(q.extPrices[0], &m_dLimitUp);
  take(q.extPrices[1], &m_dLimitDown);
  fw::log::LogDebug(
      L"CSuperFSLineChartUI::HqDataHanding,market:%d shareCode:%ls TradeMin:%d "
      L"NowPrice:%f",
      m_nMarket, m_strCode.c_str(), q.minuteOfDay, now);
  const int t = q.minuteOfDay;
  auto periods_it = m_mapTradePeriods.find(m_nMarket);
  bool trading = false;
  if (periods_it != m_mapTradePeriods.end() && !periods_it->second.empty()) {
    const auto& periods = periods_it->second;
    for (const TradeTime& p : periods)
      trading = trading || (t >= p.begin && t <= p.end);
    // Also counts the time from 555 (09:15) up to the first period as trading, so quotes before
    // the opening go through the minute logic.
    trading = trading || (t > 554 && t < periods.front().begin);
  }
  // Outside those hours the quote may still have brought a new previous close or price limits, but
  // it must not add or change a minute.
  if (!trading) {
    if (changed)
      ResetCurData();
    m_bDirty = true;
    Invalidate();
    return;
  }
  const auto& periods = periods_it->second;
  int64_t auction = 0;
  // From 555 to 564 (09:15 to 09:24) the volume scale also allows for the order book: the first
  // bid volume plus the second one, or the second ask volume if that is 0, raised by a tenth. For
  // example, 1000 and 200 give 1320.
  if (m_bIsABShare && t > 554 && t <= 564) {
    const data_center::QuoteBookLevels& book = *q.book;
    auto at = [](const std::vector<int64_t>& v, size_t i) -> int64_t {
      return i < v.size() ? v[i] : 0;
    };
    int64_t unmatched = at(book.bidVolumes, 1);
    if (unmatched == 0)
      unmatched = at(book.askVolumes, 1);
    auction = static_cast<int64_t>(1.1 * static_cast<double>(at(book.bidVolumes, 0) + unmatched));
  }
  // True when the cross cursor sits on the newest point. This is settled before a minute is added,
  // because TotalPoints grows with it; the cursor then moves on with the chart.
  const bool follow = g_bShowCross && m_nKeyIndex != INT_MAX && m_nKeyIndex == TotalPoints();
  std::vector<TLineData>& day = day_it->second;
  // The minutes before the newest, in shares, summed in 64 bits.
  double amount_sum = 0;
  int64_t shares_sum = 0;
  for (const TLineData& p : day) {
    amount_sum += p.amount;
    shares_sum += p.volume;
  }
  // A missing volume or amount counts as 0. The differences below are then held at 0, and the
  // minutes keep what they have.
  const int64_t cumulative_shares =
      q.volume == data_center::kNoValueInt64 ? 0 : q.volume * 100;  // hands to shares
  const double cumulative_amount = q.amount == data_center::kNoValueDouble ? 0 : q.amount;
  const int m = TradeTimeToMinute(m_nMarket, m_strCodeA2.c_str(), q.tradeTime);
  int64_t minute_candidate = 0;
  bool found = false;
  // Searches from the end, where the current minute normally is.
  for (size_t k = day.size(); k-- > 0;) {
    if (day[k].minute != m)
      continue;
    TLineData& p = day[k];
    // The day so far less every minute held, in shares (64-bit): the
    // quote's cumulative volume is in hands.
    p.price = now;
    if (q.avgPrice > 0 && q.avgPrice != data_center::kNoValueDouble)
      p.average = q.avgPrice;
    // Adds whatever the day's total has beyond the minutes held: a quote of 500 hands is 50000
    // shares, and with 48000 held this minute gains 2000. The lower bound of 0 keeps a late quote
    // with a smaller total from taking volume away.
    p.volume += std::max<int64_t>(0, cumulative_shares - shares_sum);
    p.amount += std::max(0.0, cumulative_amount - amount_sum);
    // Minutes are held in shares, while the volume scale is in hands of 100.
    minute_candidate = static_cast<int64_t>(p.volume * 0.01);
    found = true;
    changed = true;
    break;
  }
  if (!found) {
    bool append = false;
    if (!day.empty()) {
      const int last = day.back().minute;
      // A minute may be added only if it directly follows the last one. Across the break, 689 or
      // 690 may be followed by 781 when the next period begins at 780. An empty day accepts only
      // the first period's begin.
      append = m - last == 1;
      for (size_t k = 0; k + 1 < periods.size() && !append; ++k) {
        const TradeTime& p = periods[k];
        if ((last == p.end || last == p.end - 1) && m == periods[k + 1].begin + 1)
          append = true;
      }
    } else {
      append = m == periods.front().begin;
    }
    if (!append) {
      // There is a gap, say 603 after 600. If the minutes are already on their way their answer
      // will fill it; otherwise ReConnect is called instead of drawing across the hole.
      if (m_nMinReqId != INT_MAX)
        return;
      fw::log::LogInfo(
          L"CSuperFSLineChartUI::HqDataHanding,FSLine missing data, last HisData TradeMin is:%d, "
          L"current HQ TradeMin:%d",
          day.empty() ? periods.front().begin : static_cast<int>(day.back().minute), m);
      ReConnect();
      return;
    }
    TLineData p;
    p.minute = static_cast<int16_t>(m);
    p.price = now;
    p.average = q.avgPrice > 0 && q.avgPrice != data_center::kNoValueDouble ? q.avgPrice : now;
    p.volume = std::max<int64_t>(0, cumulative_shares - shares_sum);
    p.amount = std::max(0.0, cumulative_amount - amount_sum);
    day.push_back(p);
    minute_candidate = static_cast<int64_t>(p.volume * 0.01);
    changed = true;
    if (follow)
      ++m_nKeyIndex;
  }
  bool rebuild = false;
  if (q.highPrice != data_center::kNoValueDouble && m_dMaxPrice != DBL_MAX &&
      q.highPrice - m_dMaxPrice > 1e-6) {
    m_dMaxPrice = q.highPrice;
    rebuild = rebuild || m_dAxisTop == DBL_MAX || q.highPrice - m_dAxisTop > 1e-6;
  } else if (q.lowPrice != 0 && q.lowPrice != data_center::kNoValueDouble &&
             m_dMinPrice != DBL_MAX && m_dMinPrice - q.lowPrice > 1e-6) {
    m_dMinPrice = q.lowPrice;
    rebuild = rebuild || m_dAxisBottom == DBL_MAX || m_dAxisBottom - q.lowPrice > 1e-6;
  }
  const int64_t candidate = std::max(auction, minute_candidate);
  if (candidate > m_llMaxVolume) {
    m_llMaxVolume = candidate;
    rebuild = rebuild || candidate > m_llAxisMaxVolume;
  }
  // The extremes are still unset when no earlier pass had a previous close to start from; this has
  // to happen before the axes are built.
  if (m_dMaxPrice == DBL_MAX || m_dMinPrice == DBL_MAX)
    CalcMaxMin();
  if (rebuild || changed)
    ResetCurData();
  m_bDirty = true;
  Invalidate();
  if (follow)
    ShowTip();
}

// ---- Layout and scales ----

void CSuperFSLineChartUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  left = rc.left;
  top = rc.top;
  right = rc.right;
  bottom = rc.bottom;
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  // From here on the rectangles are relative to the chart's own corner, not to the window.
  m_rcClient = {0, 0, w, h};
  m_rcMain = m_rcClient;
  m_rcMain.bottom -= m_nTimeAxisHeight;
  m_rcGrid = m_rcMain;
  // Rounds the height down to a multiple of 3, so 400 becomes 399.
  m_rcGrid.bottom = m_rcGrid.top + std::max<LONG>(0, m_rcMain.bottom - m_rcMain.top) / 3 * 3;
  m_rcPlot.left = m_rcGrid.left + m_nLeftAxisWidth;
  m_rcPlot.top = m_rcGrid.top + 10 + (m_bCompact ? 0 : m_nTitleHeight);
  m_rcPlot.right = m_rcGrid.right - m_nRightAxisWidth;
  m_rcPlot.bottom = m_rcGrid.bottom;
  const int plot_h = std::max<int>(0, m_rcPlot.bottom - m_rcPlot.top);
  const int lines_left = m_rcPlot.left + (m_bShowAuction ? 80 : 0);
  // Price and volume share the plot 5 to 2 after a gap of 20: a height of 720 gives 500 for price
  // and 200 for volume. Without volume the price takes all 700, and the volume area has no height,
  // which ResetCurData turns into zero rows.
  const int k = m_bShowVolume ? 5 : 7;
  m_rcPrice = {lines_left, m_rcPlot.top, m_rcPlot.right,
               m_rcPlot.top + std::max(0, (plot_h - 20) * k / 7)};
  m_rcVolume = {lines_left,
                m_rcPlot.bottom - (m_bShowVolume ? std::max(0, (2 * plot_h - 40) / 7) : 0),
                m_rcPlot.right, m_rcPlot.bottom};
  m_rcAuction = {m_rcPlot.left, m_rcPlot.top - 10, lines_left, m_rcMain.bottom};
  CalcMaxMin();
  ResetCurData();
  m_bDirty = true;
  Invalidate();
}

// Positions count from 1, which lies on the left edge. With 480 px and 241 points the step is 2
// px, so position 121 is 240 px in. XToIndex is the inverse and rounds down to the point on the
// left.
int CSuperFSLineChartUI::IndexToX(int index) const {
  if (std::fabs(m_dXStep) <= 1e-6 || index <= 0 || m_mapDayPoints.empty())
    return m_rcPrice.left;
  if (index > m_nDays * PointsPerDay(m_nMarket))
    return m_rcPrice.right;
  return m_rcPrice.left + static_cast<int>((index - 1) * m_dXStep);
}

int CSuperFSLineChartUI::XToIndex(int x) const {
  if (std::fabs(m_dXStep) <= 1e-6 || x < m_rcPrice.left || x > m_rcPrice.right)
    return INT_MAX;
  return static_cast<int>((x - m_rcPrice.left) / m_dXStep) + 1;
}

// INT_MAX means that the price is off the axis or the axis is not set yet, so callers have to test
// for it before drawing. An axis without height puts the price in the middle and avoids a division
// by zero.
int CSuperFSLineChartUI::PriceToY(double p) const {
  if (m_dAxisBottom == DBL_MAX || m_dAxisTop == DBL_MAX || p < m_dAxisBottom || p > m_dAxisTop)
    return INT_MAX;
  if (Near(m_dAxisTop, m_dAxisBottom))
    return (m_rcPrice.top + m_rcPrice.bottom) / 2;
  return m_rcPrice.bottom - static_cast<int>((p - m_dAxisBottom) / (m_dAxisTop - m_dAxisBottom) *
                                             (m_rcPrice.bottom - m_rcPrice.top));
}

int CSuperFSLineChartUI::VolumeToY(int64_t v) const {
  // Tested before the zero check, so with a maximum of 0 only a volume of 0 gets a position, at
  // the bottom.
  if (v < 0 || v > m_llAxisMaxVolume)
    return INT_MAX;
  if (m_llAxisMaxVolume == 0)
    return m_rcVolume.bottom;
  return m_rcVolume.bottom -
         static_cast<int>(static_cast<double>(m_rcVolume.bottom - m_rcVolume.top) *
                          static_cast<double>(v) / static_cast<double>(m_llAxisMaxVolume));
}

// Position of the newest point. Days asked for but not held count as full days in front of it:
// three days with one held at 100 points give 2 * 241 + 100 = 582. If the current date is not
// held, the latest day in the map stands in.
int CSuperFSLineChartUI::TotalPoints() const {
  int n = 0;
  auto it = m_mapDayPoints.find(s_curTradeTime.date);
  if (it != m_mapDayPoints.end())
    n = static_cast<int>(it->second.size());
  else if (!m_mapDayPoints.empty())
    n = static_cast<int>(m_mapDayPoints.rbegin()->second.size());
  const int missing = std::max(0, m_nDays - static_cast<int>(m_mapDayPoints.size()));
  return n + missing * PointsPerDay(m_nMarket);
}

// Finds the point at a chart position, or makes one that has only a minute when the position lies
// after the newest. The result is to be used at once: it points into the day's vector, which a new
// quote may reallocate, or at the static |blank|, which the next call for an empty position
// overwrites.
const TLineData* CSuperFSLineChartUI::GetTLineDataByOffset(int index, int32_t* date) {
  static TLineData blank;
  if (index < 0 || m_mapDayPoints.empty())
    return nullptr;
  const int per_day = PointsPerDay(m_nMarket);
  const int missing = std::max(0, m_nDays - static_cast<int>(m_mapDayPoints.size()));
  // Takes off the days that are not held, so that the rest counts from the start of the held day;
  // a position inside a missing day becomes negative and yields nothing.
  index -= missing * per_day;
  if (index < 0)
    return nullptr;
  if (index > m_nDays * per_day) {
    fw::log::LogDebug(L"CSuperFSLineChartUI::GetTLineDataByOffset,invalid offset : %d", index);
    return nullptr;
  }
  auto day = m_mapDayPoints.find(s_curTradeTime.date);
  if (day == m_mapDayPoints.end())
    day = std::prev(m_mapDayPoints.end());
  const std::vector<TLineData>& points = day->second;
  if (index <= static_cast<int>(points.size()) && !points.empty()) {
    if (date)
      *date = day->first;
    return &points[static_cast<size_t>(
        std::min(std::max(index - 1, 0), static_cast<int>(points.size()) - 1))];
  }
  // A position after the newest point: its minute alone. The first period
  // holds its begin and every minute to its end (570 to 690), each later
  // one the minutes after its begin (781 to 900).
  auto periods = m_mapTradePeriods.find(m_nMarket);
  if (periods != m_mapTradePeriods.end() && index >= 1) {
    int f = 0;
    for (size_t k = 0; k < periods->second.size(); ++k) {
      const TradeTime& p = periods->second[k];
      const int count = (p.end - p.begin) + (k == 0 ? 1 : 0);
      // |f| counts the positions of the periods already passed. With 570 to 690 and 780 to 900,
      // position 121 gives 690; position 125 falls in the second period with f = 121 and gives
      // 784.
      if (index > f && index <= f + count) {
        blank = TLineData{};
        blank.minute =
            static_cast<int16_t>(k == 0 ? p.begin + (index - f - 1) : p.begin + (index - f));
        if (date)
          *date = s_curTradeTime.date;
        return &blank;
      }
      f += count;
    }
  }
  fw::log::LogDebug(L"CSuperFSLineChartUI::GetTLineDataByIndex,not found index : %d", index);
  return nullptr;
}

// A position set in m_nKeyIndex takes precedence over the mouse.
int CSuperFSLineChartUI::CursorIndex() const {
  return m_nKeyIndex != INT_MAX ? m_nKeyIndex : XToIndex(m_ptMouse.x);
}

// Needs the previous close and changes nothing without it. The range of 2 % either way is
// provisional: the day's first point replaces it, so the extremes are rebuilt from the points each
// time. The volume maximum, in contrast, only grows until ResetState. Averages are included so
// that their line stays inside the pane.
void CSuperFSLineChartUI::CalcMaxMin() {
  if (m_dPreClose == DBL_MAX)
    return;
  if (m_dMaxPrice == DBL_MAX || m_dMinPrice == DBL_MAX) {
    m_dMaxPrice = m_dPreClose * 1.02;
    m_dMinPrice = m_dPreClose * 0.98;
  }
  auto it = m_mapDayPoints.find(s_curTradeTime.date);
  if (it == m_mapDayPoints.end())
    return;
  bool first = true;
  for (const TLineData& p : it->second) {
    const int64_t hands = static_cast<int64_t>(p.volume * 0.01);
    if (first) {
      m_dMaxPrice = m_dMinPrice = p.price;
      first = false;
    } else {
      m_dMaxPrice = std::max(m_dMaxPrice, p.price);
      m_dMinPrice = std::min(m_dMinPrice, p.price);
    }
    if (p.average > 0) {
      m_dMaxPrice = std::max(m_dMaxPrice, p.average);
      m_dMinPrice = std::min(m_dMinPrice, p.average);
    }
    m_llMaxVolume = std::max(m_llMaxVolume, hands);
  }
}

// Works out the horizontal step, the price axis around the previous close and the volume axis. It
// needs the areas set by SetPos and the extremes from CalcMaxMin, so it is called after both.
// Without a previous close only the horizontal step is renewed.
void CSuperFSLineChartUI::ResetCurData() {
  const int n = m_nDays * PointsPerDay(m_nMarket);
  if (n == 0) {
    fw::log::LogInfo(L"CSuperFSLineChartUI::ResetCurData,nCurTotalNum = 0");
    m_dXStep = NegPow10(m_nPriceDecimals);
    return;
  }
  // Below two points there is no step between them.
  m_dXStep = n < 2 ? 0 : std::fabs(static_cast<double>(m_rcPrice.right - m_rcPrice.left)) / (n - 1);
  m_bDirty = true;
  if (m_dPreClose == DBL_MAX)
    return;
  const double pre = m_dPreClose;
  double r = 0;
  if (m_dMaxPrice == DBL_MAX || m_dMinPrice == DBL_MAX) {
    m_dMaxPrice = pre * 1.02;
    m_dMinPrice = pre * 0.98;
    r = pre * 0.02;
  } else {
    // The larger distance from the previous close is used on both sides, which keeps that price in
    // the middle of the axis.
    r = std::max(std::fabs(m_dMaxPrice - pre), std::fabs(m_dMinPrice - pre));
  }
  // At a price limit the range gets no extra room, so the limit price lies on the edge of the
  // axis.
  const bool at_limit = (m_dLimitUp > 0 && Near(m_dMaxPrice, m_dLimitUp)) ||
                        (m_dLimitDown > 0 && Near(m_dMinPrice, m_dLimitDown));
  if (!at_limit && std::fabs(r - pre * 0.1) >= 0.01 && pre != 0 &&
      std::fabs(m_dMaxPrice - pre) / pre <= 0.11)
    r = std::min(r * 1.1, pre * 0.1);
  const int price_h = std::abs(static_cast<int>(m_rcPrice.bottom - m_rcPrice.top));
  // About 20 px a row, at most 16, and even so that the previous close falls on a grid line: 500
  // px give 25, then 24, then 16. Below 40 px one row remains, q / 2 is 0, top and bottom
  // coincide, and PriceToY returns the middle.
  int q = price_h / 20;
  if (q % 2 == 1)
    q -= 1;
  q = std::clamp(q, 1, 16);
  m_nPriceRows = q;
  m_dRowHeight = static_cast<double>(price_h) / q;
  // At least one price unit, so a day without movement still has an axis. With a range of 0.33
  // around 10 and 16 rows the step is 0.04125 and the top is 10 + 8 * 0.04125 = 10.33.
  m_dPriceStep = std::max(2 * r / q, NegPow10(m_nPriceDecimals));
  m_dAxisTop = pre + (q / 2) * m_dPriceStep;
  m_dAxisBottom = pre - (q / 2) * m_dPriceStep;
  const int volume_h = std::abs(static_cast<int>(m_rcVolume.bottom - m_rcVolume.top));
  // 200 px would allow 10 rows, and the limit makes it 6. Below 20 px, or with volume hidden, none
  // is left.
  m_nVolumeRows = std::min(volume_h / 20, 6);
  if (m_nVolumeRows <= 0) {
    // A pane too small for a row: no step and no maximum (nothing drawn).
    m_nVolumeRows = 0;
    m_dVolumeStep = 0;
    m_dVolumeRowHeight = 0;
    m_llAxisMaxVolume = 0;
    return;
  }
  m_dVolumeStep = static_cast<double>(m_llMaxVolume) / m_nVolumeRows;
  m_dVolumeRowHeight = static_cast<double>(volume_h) / m_nVolumeRows;
  m_llAxisMaxVolume = static_cast<int64_t>(m_dVolumeStep * m_nVolumeRows);
}

// One unit for the whole axis, chosen by its maximum: 9999 gives 0, 250000 gives 1, and 100000000
// or more gives 2.
int CSuperFSLineChartUI::VolumeUnit() const {
  if (m_mapDayPoints.empty() || m_llAxisMaxVolume < 10000)
    return 0;
  return m_llAxisMaxVolume < 100000000 ? 1 : 2;
}

}  // namespace fsline
