// CKLineChartPanelUI: binding, periods and modes, the ex-rights tips, the
// display window's mapping and the stand-in paint (the header buttons are
// kline_header_buttons.cc, the requests and answers KLineData, the bars
// KLineSeries).
#include "app/charts/kline/kline_chart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwctype>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_compare.h"
#include "app/quote_access/quote_access.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "constants/startup_date.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/gdi.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

// Binds the K-line chart to one security and one period and maps the bars its data helper delivers
// onto the screen. A new stock or period takes a similar course: disconnect, clear or reselect the
// bars, connect again, then request a page. Answers come back through callbacks such as
// OnPageMerged and OnCycleBarsBuilt, which move the window from m_nShowBegin to m_nShowEnd and end
// in ResetCurShowData, where scaling, indicators and repaint follow. In a time-sharing period,
// connecting and disconnecting go to the embedded chart of m_fsEmbed instead. Market 0xFFFF means
// that no stock is bound, so disconnecting has to come before the market changes.
constexpr wchar_t kClassName[] = L"KLineChartPanelUI";

// Asks HasText first, so an id the loaded skin lacks yields the built-in fallback rather than
// whatever GetText gives for it.
std::wstring KText(const wchar_t* id, const wchar_t* fallback) {
  auto* rm = DuiLib::CResourceManager::GetInstance();
  if (rm->HasText(id))
    return rm->GetText(id).GetData();
  return fallback;
}

struct PeriodName {
  int period;
  const wchar_t* text_id;
  const wchar_t* fallback;
};
// Period 100 is the time-sharing view, the others are the numbers kline_calc works with. Number 6
// has no entry, so KLinePeriodText gives an empty name for it.
constexpr PeriodName kPeriodNames[] = {
    {100, L"IDR_TEXT_KLINE_CYCLE_TLINE", L"分时"}, {0, L"IDR_TEXT_KLINE_CYCLE_DAY", L"日线"},
    {1, L"IDR_TEXT_KLINE_CYCLE_1MIN", L"1分钟"},   {2, L"IDR_TEXT_KLINE_CYCLE_5MIN", L"5分钟"},
    {3, L"IDR_TEXT_KLINE_CYCLE_15MIN", L"15分钟"}, {4, L"IDR_TEXT_KLINE_CYCLE_30MIN", L"30分钟"},
    {5, L"IDR_TEXT_KLINE_CYCLE_60MIN", L"60分钟"}, {7, L"IDR_TEXT_KLINE_CYCLE_WEEK", L"周线"},
    {8, L"IDR_TEXT_KLINE_CYCLE_MONTH", L"月线"},   {9, L"IDR_TEXT_KLINE_CYCLE_SEASON", L"季线"},
    {10, L"IDR_TEXT_KLINE_CYCLE_YEAR", L"年线"},
};

}  // namespace

CKLineChartPanelUI::CKLineChartPanelUI() : m_pDrawMgr(std::make_unique<CDrawManager>(this)) {
  m_data.SetListener(this);
  // Every header button calls the chart once per click: the handler is
  // registered here, never again.
  for (EvntButton& b : m_controls.m_btnHeader) {
    b.paint_enabled = 0;
    b.visible = 0;
    AddHandler(b.click_handlers, &CKLineChartPanelUI::OnHeaderButton, this);
  }
  // The command goes above the low 16 bits, which stay zero: command 3 becomes id 196608.
  for (const HeaderButtonSpec& spec : HeaderButtonTable())
    m_controls.m_btnHeader[static_cast<size_t>(spec.index)].id = spec.command * 65536;
  ResetCycleData();
  InitInteraction();
  InitControls();
  // Connected here and not in Regist, because a lost connection runs UnRegist and the chart must
  // still hear of the reconnect afterwards.
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &CKLineChartPanelUI::OnNetStatusChangedCb);
}

CKLineChartPanelUI::~CKLineChartPanelUI() {
  // The container deletes the embedded chart after this chart's members.
  m_fsEmbed.ForgetOwner();
  // The drawings are saved while the chart is whole; the tool bar lets go.
  ReleaseDrawToolBars();
  m_pDrawMgr.reset();
  DestroyControls();
  DisconnectDataFeatures();
  RegisterShortcuts(false);
  UnRegist();
  m_painter.FreePaintObjects();
  // The region manager is held by a raw pointer and owned here. It is set to null after the delete
  // because other methods test it for null before using it.
  delete m_pZBRegionMgr;
  m_pZBRegionMgr = nullptr;
}

LPCTSTR CKLineChartPanelUI::GetClass() const {
  return kClassName;
}

// The result is a void pointer made from a CKLineChartPanelUI pointer. The class has more than one
// base, so a caller must cast it back to exactly this class, not to a base, or the address may be
// wrong.
LPVOID CKLineChartPanelUI::GetInterface(LPCTSTR name) {
  if (name != nullptr && std::wstring(name) == kClassName)
    return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void CKLineChartPanelUI::DoInit() {
  CreateChart();
  InitZB();
  m_painter.colours().back = 0xff090910;
  // The data features of a full chart (marks, web indicators, chips).
  ConnectDataFeatures();
  EnsureChipTimer();
  // The drawing files, one per security and period.
  m_pDrawMgr->SetFolder(miscutil::GetAppDataDir() + L"Draw");
}

// The rectangle is kept twice, in m_rcItem and in left to bottom. Both copies must be set before
// AdjustLayout and the period tabs are laid out.
void CKLineChartPanelUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  m_rcItem = rc;
  left = rc.left;
  top = rc.top;
  right = rc.right;
  bottom = rc.bottom;
  AdjustLayout();
  m_periodTabs.Layout(m_rcItem, m_nPeriod);
}

// Does nothing while the chart has no paint manager or is hidden, so other methods can call it at
// any time. Callers that need a full redraw set m_bRedrawAll beforehand.
void CKLineChartPanelUI::Invalidate() {
  if (GetManager() != nullptr && CBaseLine::m_bVisible) {
    RECT r = m_rcItem;
    GetManager()->Invalidate(r);
  }
}

void CKLineChartPanelUI::OnVisibleChanged(bool visible) {
  CBaseLine::OnVisibleChanged(visible);
  RegisterShortcuts(visible);
}

// ---------------------------------------------------------------------------
// Binding.

void CKLineChartPanelUI::SetShareCode(const std::wstring& code) {
  // The wide and the GBK form must change together: the drawing and button code tests the wide
  // one, while the quote lookups and indicators take the GBK one.
  m_strCode = code;
  m_strCodeA = sysapi::WideToGbk(code);
}

std::wstring CKLineChartPanelUI::GetStock(uint16_t* market) const {
  if (market)
    *market = m_nMarket;
  return m_strCode;
}

void CKLineChartPanelUI::SetStock(int market,
                                  const std::wstring& code,
                                  bool connect,
                                  int32_t nTLineDate,
                                  int32_t /*extra*/) {
  // Market -1 with an empty code unbinds the stock. An empty code with any other market is ignored
  // by the test below.
  const bool reset = market == -1 && code.empty();
  std::string gbk = sysapi::WideToGbk(code);
  if (!reset) {
    // The stock already shown is filtered out only when no time-sharing date is given (INT_MAX)
    // and the last bind was not refused. A refused code can therefore be tried again, and a date
    // for the same stock still reaches the embedded chart.
    if (code.empty() ||
        (m_series.IsShownStock(market, gbk) && nTLineDate == INT_MAX && !m_bStockRefused)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::SetStock,同一股票，过滤 market:%d shareCode:%S",
                       market, gbk.c_str());
      return;
    }
  }
  fw::log::LogInfo("CKLineChartPanelUI::SetStock,market:%d shareCode:%s", market, gbk.c_str());
  // Must run before Bind: the validity check and the release of the quotes work on the security
  // bound at that moment, which has to be the old one.
  if (m_nMarket != 0xFFFF)
    OnDisConnect();
  ClearStockData();
  m_chips.ForgetQuery();
  const bool known = m_data.Bind(market, code);
  SwitchDrawStock();
  m_bStockRefused = false;
  if (!reset) {
    if (!known) {
      // Remembered so that the same code passes the filter above when it is set again, for
      // instance once the code list knows it.
      m_bStockRefused = true;
      fw::log::LogInfo(L"CKLineChartPanelUI::SetStock,非法的 market:%d shareCode:%S", market,
                       m_strCodeA.c_str());
      return;
    }
    // A chart given its period before its stock shows the stock's buttons
    // now.
    UpdateHeaderButtonFlags();
    AdjustZB();
  }
  // The embedded chart gets the stock in K-line periods too, so a later switch to the time-sharing
  // view finds it already bound.
  if (!reset && m_fsEmbed.Chart() != nullptr)
    m_fsEmbed.Chart()->SetStock(static_cast<int16_t>(m_nMarket), code, nTLineDate, false);
  SelectShowData();
  OnStockBoundDataFeatures();
  // OnConnect comes first so that the answer signals are connected before the bars are requested.
  // Time-sharing periods request no bars here.
  if (connect && !reset) {
    OnConnect();
    if (!IsTimeSharing(m_nPeriod)) {
      m_bNoMoreHis = false;
      KLineDataReq(KLStruct::ePushRegist, true);
    }
  }
  m_bRedrawAll = true;
  Invalidate();
}

void CKLineChartPanelUI::Regist() {
  fw::log::LogInfo(L"CKLineChartPanelUI::Regist");
  auto* hub = data_center::DataCenterSignals::GetInstance();
  m_data.Connect();
  hub->regCodes.connect(this, &CKLineChartPanelUI::RegCodesHandleData);
  m_bRegisted = true;
}

void CKLineChartPanelUI::UnRegist() {
  // Either sign of a connection is enough to go on. Only when the flag is clear and the data
  // helper is unconnected is there nothing to cut, which makes repeated calls harmless.
  if (!m_bRegisted && !m_data.connected())
    return;
  fw::log::LogInfo(L"CKLineChartPanelUI::UnRegist");
  data_center::DataCenterSignals::GetInstance()->regCodes.disconnect(this);
  m_bRegisted = false;
  // Whatever Regist connected is cut, compact or not.
  m_data.Disconnect();
}

bool CKLineChartPanelUI::IsChartActive() {
  return IsVisible() && IsChartVisible();
}

// False for a hidden chart or an invalid security. A time-sharing period gives true even when
// there is no embedded chart yet.
bool CKLineChartPanelUI::OnConnect() {
  if (!CBaseLine::m_bVisible)
    return false;
  if (!m_data.IsValidSecurity("OnConnect"))
    return false;
  if (IsTimeSharing(m_nPeriod)) {
    if (m_fsEmbed.Chart() != nullptr)
      m_fsEmbed.Chart()->OnConnect();
    return true;
  }
  fw::log::LogInfo(L"CKLineChartPanelUI::OnConnect");
  // Cuts before connecting, so calling OnConnect again without a disconnect leaves one connection
  // per signal, not two.
  UnRegist();
  Regist();
  m_data.HQReq();
  return true;
}

// Which side is disconnected depends on m_nPeriod, so it has to hold the period that was connected
// when this is called.
void CKLineChartPanelUI::OnDisConnect() {
  if (!m_data.IsValidSecurity("OnDisConnect"))
    return;
  fw::log::LogInfo(L"CKLineChartPanelUI::OnDisConnect");
  if (IsTimeSharing(m_nPeriod)) {
    if (m_fsEmbed.Chart() != nullptr)
      m_fsEmbed.Chart()->OnDisConnect();
    return;
  }
  UnRegist();
  m_data.HQUnReq();
}

void CKLineChartPanelUI::OnNetStatusChangedCb(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnNetStatusChangedCb connected");
    if (!CBaseLine::m_bVisible)
      return;
    // The registrations of the old connection are gone.
    m_data.OnReconnected();
    OnConnect();
    if (!IsTimeSharing(m_nPeriod)) {
      // A new connection may bring more history, so an earlier end-of-history mark must not block
      // the request that follows.
      m_bNoMoreHis = false;
      KLineDataReq(KLStruct::ePushRegist, true);
    }
    m_data.OverlayHQReqAll();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnNetStatusChangedCb disconnected");
    if (!CBaseLine::m_bVisible)
      return;
    OnDisConnect();
    m_data.OverlayHQUnReq();
    m_webZB.CancelCIRefSubscription();
  }
}

void CKLineChartPanelUI::RegCodesHandleData(const structs::RegCodes_ans& ans,
                                            const structs::RegCodes_req& req,
                                            const structs::ResultMsg&) {
  // The market is narrowed to 16 bits to compare like with like. Only a full code list (fullFlag
  // 1) of the chart's own market goes further.
  if (static_cast<uint16_t>(req.market) != m_nMarket || ans.fullFlag != 1)
    return;
  fw::log::LogInfo("CKLineChartPanelUI::RegCodesHandleData,market:%d code changed", m_nMarket);
  const auto kind =
      quote_access::QuoteAccess().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA);
  // Blocks and indices pay no dividends and issue no rights, so there is no ex-rights list to
  // reload for them.
  if (!kind.block && !kind.index)
    m_data.LoadQXInfo();
  m_bRedrawAll = true;
  Invalidate();
}

void CKLineChartPanelUI::ClearStockData() {
  m_data.ClearBars();
  m_nShowBegin = m_nShowEnd = 0;
  // INT_MAX means that no bar is under the cursor; code that moves the cursor tests for it before
  // doing arithmetic.
  m_nCursorIndex = INT_MAX;
  ResetCurShowData(false);
}

void CKLineChartPanelUI::ClearAll() {
  fw::log::LogInfo(L"CKLineChartPanelUI::ClearAll");
  // Needs the market still in place: after the next line sets 0xFFFF there is no valid security
  // left to disconnect.
  if (m_nMarket != 0xFFFF)
    OnDisConnect();
  m_nMarket = 0xFFFF;
  SetShareCode(L"");
  m_strName.clear();
  ClearStockData();
  m_data.ForgetAllRequests();
  Invalidate();
}

void CKLineChartPanelUI::RemoveAllOverlays() {
  // The quotes are released before the maps are emptied, while the overlays are still listed.
  m_data.OverlayHQUnReq();
  m_mapOverlay.clear();
  // The saved set must go too, or the next return to the day period would bring the removed
  // overlays back.
  m_mapOverlaySaved.clear();
  m_dequeOverlaySlot = {0, 1, 2};
}

// ---------------------------------------------------------------------------
// Periods and modes.

int CKLineChartPanelUI::SetPeriod(int period) {
  // An unchanged period is a no-op, so nothing is requested again. The result is 0 on every path,
  // including the one for an unknown period, and tells the caller nothing.
  if (period == m_nPeriod)
    return 0;
  fw::log::LogInfo("CKLineChartPanelUI::SetPeriod from %d --> %d", m_nPeriod, period);
  const int old = m_nPeriod;
  // Runs while m_nPeriod is still the old period. On a switch from day to 100 after the
  // assignment, OnDisConnect would address the embedded chart and leave the K-line signals
  // connected.
  if (m_nMarket != 0xFFFF)
    OnDisConnect();
  m_nShowBegin = m_nShowEnd = 0;
  m_nPeriod = period;
  m_data.set_no_data(false);
  m_fsEmbed.UpdateVisibility(m_nPeriod);
  // The drawings of the new period, under the tool bar when it is shown.
  BindDrawToolBars();
  ShowDrawToolBar(CBaseLine::m_bVisible);
  // Comes after m_nPeriod is set, because the drawings belong to a security and a period together.
  SwitchDrawStock();
  // The special indicators' dwell: stopped in the time-sharing views, on
  // again when a K-line period comes back.
  if (IsTimeSharing(period) != IsTimeSharing(old))
    ReportZBStay(IsTimeSharing(period), false);
  InitHeaderButtons();
  KLStruct::CycleData* cycle = GetCycleData(period);
  // Null for a period without cycle data. That case is logged and ends the switch further down,
  // before anything reads through the pointer.
  m_pCurPeriodData = IsTimeSharing(period) ? &m_mapTLineBars : (cycle ? &cycle->bars : nullptr);
  if (period != kPeriodDay) {
    // Overlays are shown on day bars only. They are saved just when leaving the day period, so
    // going day, week, month keeps the day's set instead of replacing it with the empty one of the
    // week.
    if (old == kPeriodDay)
      m_mapOverlaySaved = m_mapOverlay;
    m_data.OverlayHQUnReq();
    m_mapOverlay.clear();
  } else {
    m_mapOverlay = m_mapOverlaySaved;
  }
  SelectShowData();
  UpdateZBTabs();
  if (!m_pCurPeriodData) {
    fw::log::LogError(L"CKLineChartPanelUI::SetPeriod,m_pCurPeriodData = NULL");
    ResetCurShowData(false);
    return 0;
  }
  if (m_pCurPeriodData->size() > 300) {
    // Keeps the newest 301 bars: of 500, the iterator stands at position 199 and positions 0 to
    // 198 go. The size test guarantees at least 301 entries, so stepping back never passes the
    // beginning.
    auto cut = std::prev(m_pCurPeriodData->end(), 301);
    m_pCurPeriodData->erase(m_pCurPeriodData->begin(), cut);
  }
  OnConnect();
  if (!IsTimeSharing(period)) {
    m_bNoMoreHis = false;
    if (m_nMarket != 0xFFFF)
      KLineDataReq(KLStruct::ePushRegist, true);
    ResetQXData();
    if (!m_pCurPeriodData->empty() && m_pShowData) {
      // Selecting and trimming may have changed the number of bars, so the window is placed anew
      // at the newest ones before it is rescaled.
      kline::ShowNewest(m_pShowData->size(), VisibleCount(), &m_window);
      ResetCurShowData(true);
    } else {
      m_bRedrawAll = true;
      Invalidate();
    }
    if (period == kPeriodDay && !m_mapOverlay.empty())
      m_data.OverlayHQReqAll();
  }
  return 0;
}

void CKLineChartPanelUI::SetQXType(int mode) {
  if (mode == m_nQXType)
    return;
  m_nQXType = mode;
  // Picks the bars of the new mode. The window needs no move because adjusted copies hold the same
  // keys, but the prices differ, so the indicators are fed again.
  SelectShowData();
  ResetCurShowData(true);
}

bool CKLineChartPanelUI::GetConfig(KLineConfig* out) {
  if (!out)
    return false;
  out->nQXType = m_nQXType;
  out->nPeriod = m_nPeriod;
  // Without an embedded chart nDayCount is not written and the caller's value stays.
  if (m_fsEmbed.Chart() != nullptr)
    out->nDayCount = m_fsEmbed.Chart()->nDayNum;
  return true;
}

bool CKLineChartPanelUI::SetConfig(const KLineConfig* in) {
  if (!in)
    return false;
  // The mode goes first, so the new period selects its bars in that mode straight away.
  SetQXType(in->nQXType);
  SetPeriod(in->nPeriod);
  return true;
}

void CKLineChartPanelUI::SetCompact(bool compact) {
  m_nChartMode = compact ? 1 : 0;
  m_bPriceHeaderShown = !compact;
  // A chart that becomes full later starts its data features then.
  if (!compact && GetManager() != nullptr) {
    ConnectDataFeatures();
    EnsureChipTimer();
  }
}

// ---------------------------------------------------------------------------
// Live bars.

// ---------------------------------------------------------------------------
// Ex-rights.

QXTipTexts CKLineChartPanelUI::QXTexts() const {
  QXTipTexts texts;
  // Each default text doubles as its own fallback. KText returns a new string before the
  // assignment replaces the old one, so the pointer passed in is valid while it is read.
  texts.per10 = KText(L"IDR_TEXT_KLINE_MEI10GU", texts.per10.c_str());
  texts.paixi = KText(L"IDR_TEXT_KLINE_PAIXI", texts.paixi.c_str());
  texts.yuan = KText(L"IDR_TEXT_BIZ_YUAN", texts.yuan.c_str());
  texts.songgu = KText(L"IDR_TEXT_KLINE_SONGGU", texts.songgu.c_str());
  texts.gu = KText(L"IDR_TEXT_BIZ_GU", texts.gu.c_str());
  texts.zhuanzeng = KText(L"IDR_TEXT_KLINE_ZHUANZENG", texts.zhuanzeng.c_str());
  texts.peigu = KText(L"IDR_TEXT_KLINE_PEIGU", texts.peigu.c_str());
  texts.peiguprice = KText(L"IDR_TEXT_KLINE_PEIGUPRICE", texts.peiguprice.c_str());
  return texts;
}

void CKLineChartPanelUI::BuildQXTips(int64_t from, int64_t to, std::vector<QXTipItem>* tips) const {
  // The chart's period decides the window. For weeks, from 20240110 to 20240117 covers events
  // dated 20240108 up to but not including 20240115, the Mondays of both weeks.
  kline::BuildQXTips(from, to, m_nPeriod, m_vecQXData, QXTexts(), tips);
}

// ---------------------------------------------------------------------------
// Display window and mapping.

void CKLineChartPanelUI::ResetCurShowData(bool inputZB) {
  if (IsTimeSharing(m_nPeriod))
    return;
  std::vector<OverlaySeries> overlays;
  // Runs parallel to the overlay list: entry i of both is the same overlay, which is how the
  // scales that ResetWindow works out find their way back into the map.
  std::vector<KLStruct::OverlayStock*> owners;
  for (auto& [key, o] : m_mapOverlay) {
    // An overlay with no selected series is drawn from its own unadjusted bars.
    overlays.push_back({o.shown ? o.shown : &o.bars, o.scale});
    owners.push_back(&o);
  }
  ResetWindow(m_pShowData, m_nPeriod, &overlays, &m_window);
  for (size_t i = 0; i < owners.size(); ++i)
    owners[i]->scale = overlays[i].scale;
  if (m_pZBRegionMgr) {
    // New bars go to the indicators (which recalculate); a moved window
    // only rescales the panes.
    if (inputZB && m_pShowData && !m_pShowData->empty())
      m_pZBRegionMgr->SetBarData(m_nPeriod, m_nMarket, m_strCodeA, m_pShowData,
                                 static_cast<int>(m_pShowData->size()),
                                 static_cast<uint8_t>(m_nQXType));
    CalcAllZB(false);
    ResetMainPaneGeometry();
  }
  m_painter.interval().dirty = true;
  m_chips.LoadChipFiles();
  m_bRedrawAll = true;
  Invalidate();
}

void CKLineChartPanelUI::DisposeHisData(int period, bool history) {
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  if (!cycle) {
    fw::log::LogError(L"CKLineChartPanelUI::DisposeHisData,pCurPeriodData = NULL");
    return;
  }
  // An answer may arrive after the user has moved to another period; it must not move the window
  // of the bars now shown.
  if (period != m_nPeriod)
    return;
  // Position of the last bar, -1 for an empty map; hence the clamps to 0 below.
  const int n = static_cast<int>(m_pCurPeriodData->size()) - 1;
  if (history) {
    switch (m_eHisDataType) {
      case KLStruct::eHisDataNone:
        fw::log::LogError(
            L"CKLineChartPanelUI::DisposeHisData,GetHisDataType = KLStruct::eHisDataNone");
        break;
      case KLStruct::eShiftLeft:
      case KLStruct::eDragLeft:
        // The positions stay while older bars come in before them, so the view moves back in time.
        // With 0 to 99 shown and 300 older bars merged, 0 to 99 are now the oldest hundred.
        m_nShowBegin = std::min(m_nShowBegin, std::max(n, 0));
        m_nShowEnd = std::min(m_nShowEnd, std::max(n, 0));
        if (m_nCursorIndex != INT_MAX)
          m_nCursorIndex = std::min(m_nCursorIndex, m_nShowEnd);
        break;
      case KLStruct::ePushRegist:
      case KLStruct::eZoomOut: {
        const int old_begin = m_nShowBegin, old_end = m_nShowEnd;
        // A first page or a zoom-out opens the window over all the bars held.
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

void CKLineChartPanelUI::OnTodayItemUpdated(int old_count, int new_count) {
  // Only moves the window. Scaling, indicators and repaint belong to ResetCurShowData, which is
  // not called here.
  kline::FollowTodayItem(old_count, new_count, VisibleCount(), &m_window);
}

void CKLineChartPanelUI::OnPageMerged(int period, bool history) {
  DisposeHisData(period, history);
}

void CKLineChartPanelUI::OnCycleBarsBuilt() {
  // Rebuilt period bars may differ in number, so old positions mean nothing and the window returns
  // to the newest bars.
  if (m_pShowData)
    kline::ShowNewest(m_pShowData->size(), VisibleCount(), &m_window);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnShownDataChanged() {
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnNoDataChanged(bool no_data) {
  m_bRedrawAll = true;
  // Only the arrival of the no-data state asks for a repaint. When it ends, just the full-redraw
  // flag is set.
  if (no_data)
    Invalidate();
}

bool CKLineChartPanelUI::OnOverlayBarsChanged() {
  return m_compare.OnOverlayBars();
}

double CKLineChartPanelUI::YToValue(int y, int pane) const {
  return m_painter.YToValue(y, pane);
}

int CKLineChartPanelUI::ValueToYInPane(double value, int pane) const {
  // Until the indicator manager has a main region, pane 0 uses the window's own price scale and
  // other panes have no position, given as INT_MAX.
  if (!m_pZBRegionMgr || !m_pZBRegionMgr->GetRegion(0))
    return pane == 0 ? kline::PriceToY(m_window, value) : INT_MAX;
  return GetZBValueY(value, pane);
}

int CKLineChartPanelUI::TimeToX(int64_t key) {
  const int index = IndexOfKey(m_pShowData, key);
  // Both a key that is not held and a bar outside the window give -1.
  if (index < 0 || index < m_nShowBegin || index > m_nShowEnd)
    return -1;
  // The centre of the bar's slot: with begin 100, item width 8 and plot left 50, bar 103 lies at 3
  // * 8 + 50 + 4 = 78.
  return static_cast<int>((index - m_nShowBegin) * m_window.dItemWidth + m_window.rcPlot.left +
                          m_window.dItemWidth * 0.5);
}

int64_t CKLineChartPanelUI::XToTime(int x) {
  const int index = XToIndex(x);
  if (index == INT_MAX)
    return -1;
  const int64_t key = GetShowItemKey(index);
  // Key 0 means no bar at that position and is reported as -1, like an x outside the bars.
  return key == 0 ? -1 : key;
}

int CKLineChartPanelUI::BarsBetween(int x1, int x2) {
  return XToIndex(x1) - XToIndex(x2);
}

int CKLineChartPanelUI::PriceToY(double price) {
  const int y = ValueToYInPane(price, 0);
  // Translates INT_MAX, used inside the chart for no position, to -1 as TimeToX does.
  return y == INT_MAX ? -1 : y;
}

double CKLineChartPanelUI::PriceToYUnclamped(double price) {
  // DBL_MAX marks a main pane whose range has not been set; the window's plot and price range then
  // stand in for it. Rectangle and range must come from the same source or the mapping is skewed.
  const bool pane = m_dMainPaneMin != DBL_MAX && m_dMainPaneMax != DBL_MAX;
  const RECT& r = pane ? m_rcMainPane : m_window.rcPlot;
  const int height = r.bottom - r.top;
  if (!m_window.bValid || height < 1)
    return 0;
  const double lo = pane ? m_dMainPaneMin : m_window.dShowLow;
  const double hi = pane ? m_dMainPaneMax : m_window.dShowHigh;
  // A flat range would divide by zero, so every price is put at half height.
  if (hi == lo)
    return r.top + height / 2;
  // Rounds to whole pixels but may leave the pane. With top 100, bottom 300 and a range of 10 to
  // 20, price 12.5 gives 250 and price 25 gives 0, above the top. The result stays a double, so a
  // far-off price does not overflow an int.
  return r.bottom - std::trunc((price - lo) / (hi - lo) * height + 0.5);
}

double CKLineChartPanelUI::YToPrice(int y) {
  const double v = YToValue(y, 0);
  // Values above 1e10 are taken as no price and become -1.
  return v > 1e10 ? -1 : v;
}

void CKLineChartPanelUI::Redraw(const RECT*) {
  Invalidate();
}

// ---------------------------------------------------------------------------
// Header buttons (the rest are kline_header_buttons.cc).

void CKLineChartPanelUI::UpdateHeaderButtonFlags() {
  // Without a code the lookup is skipped and a default kind is used; the mark button is off then
  // in any case.
  const auto kind = m_strCodeA.empty() ? quote_access::SecurityKind{}
                                       : quote_access::QuoteAccess().GetKind(
                                             static_cast<int16_t>(m_nMarket), m_strCodeA);
  m_controls.m_bShowMarkButton = m_nPeriod == kPeriodDay && !m_strCode.empty() && kind.a_share;
  m_controls.m_bShowExplainButton = true;
  m_controls.m_bShowSettingButton = m_nPeriod == kPeriodDay;
}

// ---------------------------------------------------------------------------
// The stand-in paint.

std::vector<POINT> CKLineChartPanelUI::CloseLine() const {
  std::vector<POINT> out;
  if (!m_window.bValid || !m_pShowData)
    return out;
  // Finds the first shown bar once and then steps the iterator along with the index. The loop also
  // stops at the end of the map, in case the window reaches beyond the bars held.
  auto it = Nth(*m_pShowData, m_nShowBegin);
  for (int i = m_nShowBegin; i <= m_nShowEnd && it != m_pShowData->end(); ++i, ++it) {
    const int x = IndexToCenterX(i);
    const int y = ValueToYInPane(it->second.close, 0);
    if (x != INT_MAX && y != INT_MAX)
      out.push_back({x, y});
  }
  return out;
}

// Gives other source files access to KText, which is local to this one.
std::wstring KLineText(const wchar_t* id, const wchar_t* fallback) {
  return KText(id, fallback);
}

std::wstring KLinePeriodText(int period) {
  for (const PeriodName& p : kPeriodNames) {
    if (p.period == period)
      return KText(p.text_id, p.fallback);
  }
  return std::wstring();
}

std::wstring CKLineChartPanelUI::ModeLabel() const {
  const std::wstring period = KLinePeriodText(m_nPeriod);
  static const wchar_t* kModes[][2] = {{L"IDR_TEXT_KLINE_NOQX", L"不复权"},
                                       {L"IDR_TEXT_KLINE_FRONTQX", L"前复权"},
                                       {L"IDR_TEXT_KLINE_BACKQX", L"后复权"}};
  // SetQXType stores any number it is given, so the mode is forced into the table's range before
  // it is used as an index.
  const int m = std::clamp(m_nQXType, 0, 2);
  return period + L" " + KText(kModes[m][0], kModes[m][1]);
}

bool CKLineChartPanelUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  const bool done = PaintWithChildren(hDC, rcPaint, pStopControl);
  if (paint_log_)
    LogPainted();
  return done;
}

bool CKLineChartPanelUI::PaintWithChildren(HDC hDC,
                                           const RECT& rcPaint,
                                           DuiLib::CControlUI* pStopControl) {
  // A layout's colour or image lies under the chart, never over it.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintChart(hDC);
  PaintInteraction(hDC);
  // The children (the embedded time-sharing chart, buttons) only for the
  // time-sharing periods or over a chart with bars; the container's pass
  // paints them and the border, not its background again.
  if (IsTimeSharing(m_nPeriod) || (m_pShowData && !m_pShowData->empty())) {
    // The container's DoPaint calls the two background methods again. The flag turns them off for
    // that pass, or they would cover the chart just painted, and it is cleared right after so that
    // the next paint has its background.
    painting_children_ = true;
    const bool done = CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
    painting_children_ = false;
    return done;
  }
  return true;
}

void CKLineChartPanelUI::PaintBkColor(HDC hDC) {
  if (!painting_children_)
    CVerticalLayoutUI::PaintBkColor(hDC);
}

void CKLineChartPanelUI::PaintBkImage(HDC hDC) {
  if (!painting_children_)
    CVerticalLayoutUI::PaintBkImage(hDC);
}

}  // namespace kline
