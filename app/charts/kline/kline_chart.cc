// CKLineChartPanelUI: binding, periods, requests, answers, live bars,
// ex-rights copies, the display window and the header buttons.
#include "app/charts/kline/kline_chart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwctype>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/kline_services.h"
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

constexpr wchar_t kClassName[] = L"KLineChartPanelUI";

std::wstring KText(const wchar_t* id, const wchar_t* fallback) {
  auto* rm = DuiLib::CResourceManager::GetInstance();
  if (rm->HasText(id))
    return rm->GetText(id).GetData();
  return fallback;
}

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

struct PeriodName {
  int period;
  const wchar_t* text_id;
  const wchar_t* fallback;
};
constexpr PeriodName kPeriodNames[] = {
    {100, L"IDR_TEXT_KLINE_CYCLE_TLINE", L"分时"}, {0, L"IDR_TEXT_KLINE_CYCLE_DAY", L"日线"},
    {1, L"IDR_TEXT_KLINE_CYCLE_1MIN", L"1分钟"},   {2, L"IDR_TEXT_KLINE_CYCLE_5MIN", L"5分钟"},
    {3, L"IDR_TEXT_KLINE_CYCLE_15MIN", L"15分钟"}, {4, L"IDR_TEXT_KLINE_CYCLE_30MIN", L"30分钟"},
    {5, L"IDR_TEXT_KLINE_CYCLE_60MIN", L"60分钟"}, {7, L"IDR_TEXT_KLINE_CYCLE_WEEK", L"周线"},
    {8, L"IDR_TEXT_KLINE_CYCLE_MONTH", L"月线"},   {9, L"IDR_TEXT_KLINE_CYCLE_SEASON", L"季线"},
    {10, L"IDR_TEXT_KLINE_CYCLE_YEAR", L"年线"},
};

}  // namespace

const std::vector<HeaderButtonSpec>& HeaderButtonTable() {
  static const std::vector<HeaderButtonSpec> table = {
      {0,
       0,
       {L"drop_normal.png", L"drop_hover.png", L"drop_hover.png"},
       L"IDR_TEXT_KLINE_MAIN_DROP"},
      {1, 16, {L"zbjs_nor.png", L"zbjs_hover.png", L"zbjs_sel.png"}, L"IDR_TEXT_KLINE_ZBSET_COMM"},
      {2,
       2,
       {L"recover_normal.png", L"recover_hover.png", L"recover_hover.png"},
       L"IDR_TEXT_KLINE_DEFAULTNUM"},
      {3, 3, {L"add_normal.png", L"add_hover.png", L"add_hover.png"}, L"IDR_TEXT_KLINE_ADDNUM"},
      {4, 4, {L"dec_normal.png", L"dec_hover.png", L"dec_hover.png"}, L"IDR_TEXT_KLINE_DECNUM"},
      {5, 5, {L"llps_normal.png", L"llps_normal.png", L"llps_selected.png"}, nullptr},
      {6, 6, {L"trend_normal.png", L"trend_normal.png", L"trend_selected.png"}, nullptr},
      {7, 7, {L"dk_normal.png", L"dk_normal.png", L"dk_selected.png"}, nullptr},
      {10, 19, {L"gj_nor.png", L"gj_hover.png", L"gj_sel.png"}, nullptr},
      {14, 20, {L"kmark_normal.png", L"kmark_hover.png", L"kmark_selected.png"}, nullptr},
      {15, 21, {L"gnjx_normal.png", L"gnjx_hover.png", L"gnjx_selected.png"}, nullptr},
      {16, 22, {L"sz.png", L"sz_hover.png", L"sz_hover.png"}, nullptr},
      {19, 25, {L"xiala_nor.png", L"xiala_hover_sel.png", L"xiala_hover_sel.png"}, nullptr},
  };
  return table;
}

bool ButtonIdToIndex(int id, int* index) {
  static const std::map<int, int> table = {
      {100, 1},  {101, 2},  {102, 3}, {103, 4}, {104, 5}, {105, 6}, {106, 7}, {107, 10}, {108, 14},
      {109, 15}, {110, 16}, {200, 1}, {201, 2}, {202, 4}, {203, 5}, {204, 6}, {205, 7},  {206, 9},
  };
  auto it = table.find(id);
  if (it == table.end()) {
    *index = id;
    return false;
  }
  *index = it->second;
  return true;
}

CKLineChartPanelUI::CKLineChartPanelUI() : m_pDrawMgr(std::make_unique<CDrawManager>(this)) {
  m_bUseLocalCache = KLineServices().CacheEnabled();
  // Every header button calls the chart once per click: the handler is
  // registered here, never again.
  for (EvntButton& b : m_btnHeader) {
    b.paint_enabled = 0;
    b.visible = 0;
    AddHandler(b.click_handlers, &CKLineChartPanelUI::OnHeaderButton, this);
  }
  for (const HeaderButtonSpec& spec : HeaderButtonTable())
    m_btnHeader[static_cast<size_t>(spec.index)].id = spec.command * 65536;
  ResetCycleData();
  InitInteraction();
  InitControls();
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &CKLineChartPanelUI::OnNetStatusChangedCb);
}

CKLineChartPanelUI::~CKLineChartPanelUI() {
  // The container deletes the embedded chart after this chart's members.
  if (m_fsChart != nullptr)
    m_fsChart->pOwnerKLine = nullptr;
  // The drawings are saved while the chart is whole; the tool bar lets go.
  ReleaseDrawToolBars();
  m_pDrawMgr.reset();
  DestroyControls();
  DisconnectDataFeatures();
  UnregisterPeriodStrip();
  RegisterShortcuts(false);
  UnRegist();
  FreePaintObjects();
  delete m_pZBRegionMgr;
  m_pZBRegionMgr = nullptr;
}

LPCTSTR CKLineChartPanelUI::GetClass() const {
  return kClassName;
}

LPVOID CKLineChartPanelUI::GetInterface(LPCTSTR name) {
  if (name != nullptr && std::wstring(name) == kClassName)
    return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void CKLineChartPanelUI::DoInit() {
  CreateChart();
  InitZB();
  m_clrBack = 0xff090910;
  // The data features of a full chart (marks, web indicators, chips).
  ConnectDataFeatures();
  EnsureChipTimer();
  // The drawing files, one per security and period.
  m_pDrawMgr->SetFolder(miscutil::GetAppDataDir() + L"Draw");
}

void CKLineChartPanelUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  m_rcItem = rc;
  left = rc.left;
  top = rc.top;
  right = rc.right;
  bottom = rc.bottom;
  AdjustLayout();
  LayoutPeriodStrip();
}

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
  m_strCode = code;
  m_strCodeA = sysapi::WideToGbk(code);
}

std::wstring CKLineChartPanelUI::GetStock(uint16_t* market) const {
  if (market)
    *market = m_nMarket;
  return m_strCode;
}

bool CKLineChartPanelUI::IsValidSecurity(const char* op) const {
  if (m_nMarket != 0xFFFF && !m_strCodeA.empty() &&
      KLineServices().IsCodeExist(static_cast<int16_t>(m_nMarket), m_strCodeA))
    return true;
  fw::log::LogInfo(L"CKLineChartPanelUI::%S,非法的 market:%d shareCode:%S", op, m_nMarket,
                   m_strCodeA.c_str());
  return false;
}

void CKLineChartPanelUI::SetStock(int market,
                                  const std::wstring& code,
                                  bool connect,
                                  int32_t nTLineDate,
                                  int32_t /*extra*/) {
  const bool reset = market == -1 && code.empty();
  std::string gbk = sysapi::WideToGbk(code);
  if (!reset) {
    if (code.empty() || (m_series.IsShownStock(market, gbk) && nTLineDate == INT_MAX)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::SetStock,同一股票，过滤 market:%d shareCode:%S",
                       market, gbk.c_str());
      return;
    }
  }
  fw::log::LogInfo("CKLineChartPanelUI::SetStock,market:%d shareCode:%s", market, gbk.c_str());
  if (m_nMarket != 0xFFFF)
    OnDisConnect();
  ClearStockData();
  m_mapIssued.clear();
  m_mapOverlayHisReq.clear();
  m_nMarket = static_cast<uint16_t>(market & 0xFFFF);
  SetShareCode(code);
  SwitchDrawStock();
  m_bNoMoreHis = false;
  std::string name;
  int decimals = 2;
  if (!reset &&
      KLineServices().GetCodeInfo(static_cast<int16_t>(m_nMarket), m_strCodeA, &name, &decimals)) {
    m_strName = sysapi::GbkToWide(name);
    m_nPriceDecimal = m_nPriceDecimal2 = static_cast<uint8_t>(decimals);
  } else {
    if (!reset)
      fw::log::LogError("CKLineChartPanelUI::SetStock,GetMarketCodeInfoByCode failed!");
    m_strName.clear();
    m_nPriceDecimal = m_nPriceDecimal2 = 2;
  }
  ResetCycleData();
  if (!reset) {
    if (!KLineServices().IsCodeExist(static_cast<int16_t>(m_nMarket), m_strCodeA)) {
      fw::log::LogInfo(L"CKLineChartPanelUI::SetStock,非法的 market:%d shareCode:%S", market,
                       m_strCodeA.c_str());
      return;
    }
    const IKLineServices::Kind kind =
        KLineServices().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA);
    if (!kind.block && !kind.index)
      GetCurShareInfo();
  }
  if (!reset && m_fsChart != nullptr)
    m_fsChart->SetStock(static_cast<int16_t>(m_nMarket), code, nTLineDate, false);
  SelectShowData();
  OnStockBoundDataFeatures();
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

void CKLineChartPanelUI::GetCurShareInfo() {
  m_vecQXData = KLineServices().GetQXInfo(static_cast<int16_t>(m_nMarket), m_strCodeA);
  std::sort(m_vecQXData.begin(), m_vecQXData.end(),
            [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
}

void CKLineChartPanelUI::Regist() {
  fw::log::LogInfo(L"CKLineChartPanelUI::Regist");
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.connect(this, &CKLineChartPanelUI::HQDataResponse);
  hub->rtMinData.connect(this, &CKLineChartPanelUI::MinDataResponse);
  hub->regKLine.connect(this, &CKLineChartPanelUI::KLineSyncResponse);
  hub->regKLineOverlay.connect(this, &CKLineChartPanelUI::KLineSyncResponse);
  hub->regCodes.connect(this, &CKLineChartPanelUI::RegCodesHandleData);
  m_bRegisted = true;
  if (m_nChartMode == 1 && !m_bMFlowInCompact)
    return;
  hub->stockMFlowByDay.connect(this, &CKLineChartPanelUI::MFlowByDayResponse);
  hub->stockMFlowByDayEx.connect(this, &CKLineChartPanelUI::MFlowByDayExResponse);
  hub->stockMFlow.connect(this, &CKLineChartPanelUI::MFlowPushResponse);
  hub->stockMFlowEx.connect(this, &CKLineChartPanelUI::MFlowExPushResponse);
  m_bMFlowConnected = true;
}

void CKLineChartPanelUI::UnRegist() {
  if (!m_bRegisted && !m_bMFlowConnected)
    return;
  fw::log::LogInfo(L"CKLineChartPanelUI::UnRegist");
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->stockHq.disconnect(this);
  hub->rtMinData.disconnect(this);
  hub->regKLine.disconnect(this);
  hub->regKLineOverlay.disconnect(this);
  hub->regCodes.disconnect(this);
  m_bRegisted = false;
  // Whatever Regist connected is cut, compact or not.
  if (m_bMFlowConnected) {
    hub->stockMFlowByDay.disconnect(this);
    hub->stockMFlowByDayEx.disconnect(this);
    hub->stockMFlow.disconnect(this);
    hub->stockMFlowEx.disconnect(this);
    m_bMFlowConnected = false;
  }
}

bool CKLineChartPanelUI::IsChartActive() {
  return IsVisible() && IsChartVisible();
}

bool CKLineChartPanelUI::OnConnect() {
  if (!CBaseLine::m_bVisible)
    return false;
  if (!IsValidSecurity("OnConnect"))
    return false;
  if (IsTimeSharing(m_nPeriod)) {
    if (m_fsChart != nullptr)
      m_fsChart->OnConnect();
    return true;
  }
  fw::log::LogInfo(L"CKLineChartPanelUI::OnConnect");
  UnRegist();
  Regist();
  HQReq();
  return true;
}

void CKLineChartPanelUI::OnDisConnect() {
  if (!IsValidSecurity("OnDisConnect"))
    return;
  fw::log::LogInfo(L"CKLineChartPanelUI::OnDisConnect");
  if (IsTimeSharing(m_nPeriod)) {
    if (m_fsChart != nullptr)
      m_fsChart->OnDisConnect();
    return;
  }
  UnRegist();
  HQUnReq();
}

void CKLineChartPanelUI::OnNetStatusChangedCb(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnNetStatusChangedCb connected");
    if (!CBaseLine::m_bVisible)
      return;
    // The registrations of the old connection are gone.
    m_mapIssued.clear();
    m_mapOverlayHisReq.clear();
    m_nHQReqID = kNoId;
    for (auto& [period, cycle] : m_mapCycleData)
      cycle.nHisReqID = cycle.nSyncPushReqID = kNoId;
    OnConnect();
    if (!IsTimeSharing(m_nPeriod)) {
      m_bNoMoreHis = false;
      KLineDataReq(KLStruct::ePushRegist, true);
    }
    OverlayHQReqAll();
  } else if (status.state == structs::NET_STATE_DISCONNECTED) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnNetStatusChangedCb disconnected");
    if (!CBaseLine::m_bVisible)
      return;
    OnDisConnect();
    OverlayHQUnReq();
    CancelCIRefSubscription();
  }
}

void CKLineChartPanelUI::RegCodesHandleData(const structs::RegCodes_ans& ans,
                                            const structs::RegCodes_req& req,
                                            const structs::ResultMsg&) {
  if (static_cast<uint16_t>(req.market) != m_nMarket || ans.fullFlag != 1)
    return;
  fw::log::LogInfo("CKLineChartPanelUI::RegCodesHandleData,market:%d code changed", m_nMarket);
  const auto kind = KLineServices().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA);
  if (!kind.block && !kind.index)
    GetCurShareInfo();
  m_bRedrawAll = true;
  Invalidate();
}

void CKLineChartPanelUI::ClearStockData() {
  m_bNoData = false;
  m_pCurPeriodData = nullptr;
  m_pShowData = nullptr;
  m_mapCycleData.clear();
  m_mapTodayMin.clear();
  m_mapMFlowByDay.clear();
  m_mapMFlowByDayEx.clear();
  HandMFlowToZB(false);
  HandMFlowToZB(true);
  m_mapTLineBars.clear();
  m_mapFrontQX.clear();
  m_mapBackQX.clear();
  m_vecQXData.clear();
  m_mapDayForCycle.clear();
  m_nShowBegin = m_nShowEnd = 0;
  m_nCursorIndex = INT_MAX;
  ResetCurShowData(false);
}

void CKLineChartPanelUI::ClearAll() {
  fw::log::LogInfo(L"CKLineChartPanelUI::ClearAll");
  if (m_nMarket != 0xFFFF)
    OnDisConnect();
  m_nMarket = 0xFFFF;
  SetShareCode(L"");
  m_strName.clear();
  ClearStockData();
  m_mapIssued.clear();
  Invalidate();
}

void CKLineChartPanelUI::RemoveAllOverlays() {
  OverlayHQUnReq();
  m_mapOverlay.clear();
  m_mapOverlaySaved.clear();
  m_dequeOverlaySlot = {0, 1, 2};
}

// ---------------------------------------------------------------------------
// Periods and modes.

int CKLineChartPanelUI::SetPeriod(int period) {
  if (period == m_nPeriod)
    return 0;
  fw::log::LogInfo("CKLineChartPanelUI::SetPeriod from %d --> %d", m_nPeriod, period);
  const int old = m_nPeriod;
  if (m_nMarket != 0xFFFF)
    OnDisConnect();
  m_nShowBegin = m_nShowEnd = 0;
  m_nPeriod = period;
  m_bNoData = false;
  UpdateFsChartVisibility();
  // The drawings of the new period, under the tool bar when it is shown.
  BindDrawToolBars();
  ShowDrawToolBar(CBaseLine::m_bVisible);
  SwitchDrawStock();
  // The special indicators' dwell: stopped in the time-sharing views, on
  // again when a K-line period comes back.
  if (IsTimeSharing(period) != IsTimeSharing(old))
    ReportZBStay(IsTimeSharing(period), false);
  InitHeaderButtons();
  KLStruct::CycleData* cycle = GetCycleData(period);
  m_pCurPeriodData = IsTimeSharing(period) ? &m_mapTLineBars : (cycle ? &cycle->bars : nullptr);
  if (period != kPeriodDay) {
    if (old == kPeriodDay)
      m_mapOverlaySaved = m_mapOverlay;
    OverlayHQUnReq();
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
      kline::ShowNewest(m_pShowData->size(), VisibleCount(), &m_window);
      ResetCurShowData(true);
    } else {
      m_bRedrawAll = true;
      Invalidate();
    }
    if (period == kPeriodDay && !m_mapOverlay.empty())
      OverlayHQReqAll();
  }
  return 0;
}

void CKLineChartPanelUI::SetQXType(int mode) {
  if (mode == m_nQXType)
    return;
  m_nQXType = mode;
  SelectShowData();
  ResetCurShowData(true);
}

bool CKLineChartPanelUI::GetConfig(KLineConfig* out) {
  if (!out)
    return false;
  out->nQXType = m_nQXType;
  out->nPeriod = m_nPeriod;
  if (m_fsChart != nullptr)
    out->nDayCount = m_fsChart->nDayNum;
  return true;
}

bool CKLineChartPanelUI::SetConfig(const KLineConfig* in) {
  if (!in)
    return false;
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
    OverlayHQReq(market, m_mapOverlay[key].codeA);
    KLineOverlaySyncReq(int64_t{TodayDate()} * 10000, RequestCount(m_nPeriod), true);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Requests.

void CKLineChartPanelUI::EnsureCaches() {
  if (!m_bUseLocalCache || m_strKLineCacheDir)
    return;
  const std::wstring root = KLineServices().AppDataFolder();
  m_strKLineCacheDir = std::make_unique<KLineBarCache>(root);
  m_strMFlowCacheDir = std::make_unique<MFlowDayCache>(root, 0);
  m_strMFlowExCacheDir = std::make_unique<MFlowDayCache>(root, 1);
}

void CKLineChartPanelUI::KLineDataReq(KLStruct::EHisDataType reason, bool bKLineSyncPush) {
  if (!IsValidSecurity("KLineDataReq"))
    return;
  ExpireIssued();
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  // One older-bar round per period at a time: nothing is sent again while
  // the period's history page is out.
  if (!bKLineSyncPush && (!cycle || cycle->nHisReqID != kNoId))
    return;
  fw::log::LogInfo(L"CKLineChartPanelUI::KLineDataReq, market:%d shareCode:%S，bKLineSyncPush：%d",
                   m_nMarket, m_strCodeA.c_str(), bKLineSyncPush ? 1 : 0);
  m_eHisDataType = reason;
  ReqMFlowByDay();
  ReqMFlowByDayEx();
  int count = RequestCount(m_nPeriod);
  if (!cycle)
    return;
  EnsureCaches();
  const bool cache_day = m_bUseLocalCache && m_nPeriod == kPeriodDay && m_strKLineCacheDir;
  if (bKLineSyncPush) {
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
    if (!cached.empty())
      InitData(m_nPeriod, cached, false);
    return;
  }
  int64_t date = cycle->bars.empty() ? 0 : cycle->bars.begin()->first;
  if (m_bOverlayOn)
    KLineOverlaySyncReq(date, 300, false);
  BarMap cached;
  if (cache_day)
    m_strKLineCacheDir->Load(m_nMarket, m_strCode.c_str(), &date, &count, &cached);
  if (count > 0 && !m_bNoMoreHis)
    KLineSyncReq(date, count, false);
  if (!cached.empty())
    InitData(m_nPeriod, cached, true);
}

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
    issued.date = date;
    Issue(id, std::move(issued));
  } else {
    fw::log::LogError(
        "CKLineChartPanelUI::KLineSyncReq failed, reqID:%d,market:%d shareCode:%s,date:%lld,"
        "period:%d,Num:%d",
        id, m_nMarket, m_strCodeA.c_str(), static_cast<long long>(date), m_nPeriod, count);
    id = kNoId;
  }
  (push ? cycle->nSyncPushReqID : cycle->nHisReqID) = id;
  return ok;
}

void CKLineChartPanelUI::KLineOverlaySyncReq(int64_t date, int32_t count, bool push) {
  EnsureCaches();
  ExpireIssued();
  for (auto& [key, o] : m_mapOverlay) {
    if (o.market == m_nMarket && o.codeA == m_strCodeA)
      continue;
    // One older-bar page per overlay at a time.
    if (!push && m_mapOverlayHisReq.count(key))
      continue;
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
      for (const auto& [k, bar] : cached)
        o.bars.emplace(k, bar);
      AddQXDataOverLay(&o);
      ResetCurShowData(true);
    }
  }
}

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
  m_mapDayForCycle.clear();
}

void CKLineChartPanelUI::ReqMFlowByDay() {
  ReqMFlow(false);
}

void CKLineChartPanelUI::ReqMFlowByDayEx() {
  ReqMFlow(true);
}

void CKLineChartPanelUI::ReqMFlow(bool extended) {
  if ((m_nChartMode == 1 && !m_bMFlowInCompact) || m_nPeriod != kPeriodDay ||
      !GetCycleData(kPeriodDay))
    return;
  const Purpose purpose = extended ? Purpose::kMFlowEx : Purpose::kMFlow;
  ExpireIssued();
  for (const auto& [id, r] : m_mapIssued) {
    if (r.purpose == purpose)
      return;  // one page at a time
  }
  MFlowMap& map = extended ? m_mapMFlowByDayEx : m_mapMFlowByDay;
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
      issued.date = int64_t{date} * 10000;
      Issue(id, std::move(issued));
    }
  }
  for (const auto& [d, r] : cached)
    map.emplace(d, r);
  if (!cached.empty())
    HandMFlowToZB(extended);
}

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
  m_nHQReqID = kNoId;
  return ok;
}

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
  auto it = m_mapIssued.find(id);
  if (it == m_mapIssued.end())
    return;
  if (auto* cycle = GetCycleData(it->second.period)) {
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
  m_mapIssued.erase(it);
}

namespace {

int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void CKLineChartPanelUI::Issue(int32_t id, IssuedRequest request) {
  request.issuedMs = SteadyNowMs();
  m_mapIssued[id] = std::move(request);
  m_nLastIssuedId = id;
}

void CKLineChartPanelUI::ExpireIssued() {
  const int64_t now = SteadyNowMs();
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

void CKLineChartPanelUI::OnKLineFailed(int32_t id, const IssuedRequest& issued) {
  ForgetRequest(id);
  const bool own_series = issued.purpose == Purpose::kHistory || issued.purpose == Purpose::kPush ||
                          issued.purpose == Purpose::kDayForCycle;
  if (!own_series || !IsShownStock(issued.market, issued.code) || issued.period != m_nPeriod)
    return;
  if (!m_pCurPeriodData || m_pCurPeriodData->empty()) {
    m_bNoData = true;
    m_bRedrawAll = true;
    Invalidate();
  }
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
  if (m_nLastIssuedId != before) {
    auto again = m_mapIssued.find(m_nLastIssuedId);
    if (again != m_mapIssued.end())
      again->second.failures = issued.failures + 1;
  }
}

void CKLineChartPanelUI::KLineSyncResponse(const structs::RegKLine_ans& ans,
                                           const structs::RegKLine_req& req,
                                           const structs::ResultMsg& msg) {
  // Only answers to this chart's own requests count.
  auto it = m_mapIssued.find(msg.reqId);
  if (it == m_mapIssued.end())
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
  if (m_bUseLocalCache && issued.lineType == 0 && m_strKLineCacheDir && !ans.mapKLine.empty())
    m_strKLineCacheDir->Store(issued.market, sysapi::GbkToWide(issued.code).c_str(), ans.mapKLine);
  if (issued.purpose == Purpose::kOverlay) {
    OverlaySyncResponse(ans, issued, msg);
    return;
  }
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
    if (!complete)
      return;
    ForgetRequest(msg.reqId);
    if (m_mapDayForCycle.empty() || !GetCycleData(m_nPeriod))
      return;
    SelectShowData();
    UpdateTodayItem();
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
      m_bNoMoreHis = received < issued.wantNum;
    ForgetRequest(msg.reqId);
  }
  SelectShowData();
  InitData(issued.period, ans.mapKLine, history);
}

void CKLineChartPanelUI::OverlaySyncResponse(const structs::RegKLine_ans& ans,
                                             const IssuedRequest& issued,
                                             const structs::ResultMsg& msg) {
  auto found = m_mapOverlay.find(issued.overlayKey);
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
      m_mapOverlayHisReq[issued.overlayKey] = id;
    }
    return;
  }
  ForgetRequest(msg.reqId);
}

void CKLineChartPanelUI::InitData(int period, const BarMap& bars, bool history) {
  if (m_series.MergePage(period, bars))
    DisposeHisData(period, history);
}

void CKLineChartPanelUI::DisposeHisData(int period, bool history) {
  KLStruct::CycleData* cycle = GetCycleData(m_nPeriod);
  if (!cycle) {
    fw::log::LogError(L"CKLineChartPanelUI::DisposeHisData,pCurPeriodData = NULL");
    return;
  }
  if (period != m_nPeriod)
    return;
  const int n = static_cast<int>(m_pCurPeriodData->size()) - 1;
  if (history) {
    switch (m_eHisDataType) {
      case KLStruct::eHisDataNone:
        fw::log::LogError(
            L"CKLineChartPanelUI::DisposeHisData,GetHisDataType = KLStruct::eHisDataNone");
        break;
      case KLStruct::eShiftLeft:
      case KLStruct::eDragLeft:
        m_nShowBegin = std::min(m_nShowBegin, std::max(n, 0));
        m_nShowEnd = std::min(m_nShowEnd, std::max(n, 0));
        if (m_nCursorIndex != INT_MAX)
          m_nCursorIndex = std::min(m_nCursorIndex, m_nShowEnd);
        break;
      case KLStruct::ePushRegist:
      case KLStruct::eZoomOut: {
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

void CKLineChartPanelUI::HQDataResponse(const structs::RegStockHq_ans& ans,
                                        const structs::RegStockHq_req&,
                                        const structs::ResultMsg& msg) {
  if (msg.code != 0) {
    fw::log::LogError("CKLineChartPanelUI::HQDataResponse,ErrCode:%d", msg.code);
    return;
  }
  if (m_nHQReqID == kNoId || ans.stocks.empty())
    return;
  for (const auto& record : ans.stocks) {
    if (IsShownStock(record.market, record.code))
      OnHqSnapshot(record);
    else if (m_bOverlayOn && !m_mapOverlay.empty())
      OnOverlayHqSnapshot(record);
  }
}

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

void CKLineChartPanelUI::TakeMFlow(const structs::GetStockMFlowByDay_ans& ans,
                                   const structs::ResultMsg& msg,
                                   bool extended) {
  auto it = m_mapIssued.find(msg.reqId);
  if (it == m_mapIssued.end() ||
      it->second.purpose != (extended ? Purpose::kMFlowEx : Purpose::kMFlow))
    return;
  const IssuedRequest issued = it->second;
  ForgetRequest(msg.reqId);
  if (msg.code != 0 || ans.records.empty())
    return;
  const MFlowDayCache* cache = extended ? m_strMFlowExCacheDir.get() : m_strMFlowCacheDir.get();
  if (m_bUseLocalCache && cache)
    cache->Store(issued.market, sysapi::GbkToWide(issued.code).c_str(), ans.records);
  if (!IsShownStock(issued.market, issued.code))
    return;
  MFlowMap& map = extended ? m_mapMFlowByDayEx : m_mapMFlowByDay;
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

void CKLineChartPanelUI::StoreMFlowRecord(const structs::MoneyFlowRecord& r, bool extended) {
  if (!IsShownStock(r.market, std::string(r.code, strnlen(r.code, sizeof r.code))))
    return;
  (extended ? m_mapMFlowByDayEx : m_mapMFlowByDay)[r.date] = r;
  HandMFlowToZB(extended);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::HandMFlowToZB(bool extended) {
  if (m_strCodeA.empty())
    return;
  const MFlowMap& map = extended ? m_mapMFlowByDayEx : m_mapMFlowByDay;
  ZBDatedMap records;
  for (const auto& [date, r] : map)
    records.emplace(date, ZBDayRecord(reinterpret_cast<const char*>(&r), sizeof r));
  if (extended)
    ZBMgr::GetInstance()->SetMFlowByDayExData(m_nMarket, m_strCodeA, records);
  else
    ZBMgr::GetInstance()->SetMFlowByDayData(m_nMarket, m_strCodeA, records);
}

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

// ---------------------------------------------------------------------------
// Live bars.

// ---------------------------------------------------------------------------
// Ex-rights.

QXTipTexts CKLineChartPanelUI::QXTexts() const {
  QXTipTexts texts;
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
  kline::BuildQXTips(from, to, m_nPeriod, m_vecQXData, QXTexts(), tips);
}

// ---------------------------------------------------------------------------
// Display window and mapping.

void CKLineChartPanelUI::ResetCurShowData(bool inputZB) {
  if (IsTimeSharing(m_nPeriod))
    return;
  std::vector<OverlaySeries> overlays;
  std::vector<KLStruct::OverlayStock*> owners;
  for (auto& [key, o] : m_mapOverlay) {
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
  m_bIntervalDirty = true;
  LoadChipFiles();
  m_bRedrawAll = true;
  Invalidate();
}

double CKLineChartPanelUI::YToValue(int y, int pane) const {
  // Without panes (no indicators yet) the price mapping of the display window serves.
  if (!m_pZBRegionMgr || !m_pZBRegionMgr->GetRegion(0)) {
    if (pane != 0)
      return DBL_MAX;
    return kline::YToPrice(m_window, y);
  }
  const _tagTREGION* region = m_pZBRegionMgr->GetRegion(pane);
  if (!region || ZBIsUnset(region->min) || ZBIsUnset(region->max))
    return DBL_MAX;
  const int height = std::abs(region->inner.bottom - region->inner.top);
  if (height < 1 || y < region->inner.top || y > region->inner.bottom)
    return DBL_MAX;
  return region->min + (region->inner.bottom - y) * (region->max - region->min) / height;
}

int CKLineChartPanelUI::ValueToYInPane(double value, int pane) const {
  if (!m_pZBRegionMgr || !m_pZBRegionMgr->GetRegion(0))
    return pane == 0 ? kline::PriceToY(m_window, value) : INT_MAX;
  return GetZBValueY(value, pane);
}

int CKLineChartPanelUI::TimeToX(int64_t key) {
  const int index = IndexOfKey(m_pShowData, key);
  if (index < 0 || index < m_nShowBegin || index > m_nShowEnd)
    return -1;
  return static_cast<int>((index - m_nShowBegin) * m_window.dItemWidth + m_window.rcPlot.left +
                          m_window.dItemWidth * 0.5);
}

int64_t CKLineChartPanelUI::XToTime(int x) {
  const int index = XToIndex(x);
  if (index == INT_MAX)
    return -1;
  const int64_t key = GetShowItemKey(index);
  return key == 0 ? -1 : key;
}

int CKLineChartPanelUI::BarsBetween(int x1, int x2) {
  return XToIndex(x1) - XToIndex(x2);
}

int CKLineChartPanelUI::PriceToY(double price) {
  const int y = ValueToYInPane(price, 0);
  return y == INT_MAX ? -1 : y;
}

double CKLineChartPanelUI::PriceToYUnclamped(double price) {
  const bool pane = m_dMainPaneMin != DBL_MAX && m_dMainPaneMax != DBL_MAX;
  const RECT& r = pane ? m_rcMainPane : m_window.rcPlot;
  const int height = r.bottom - r.top;
  if (!m_window.bValid || height < 1)
    return 0;
  const double lo = pane ? m_dMainPaneMin : m_window.dShowLow;
  const double hi = pane ? m_dMainPaneMax : m_window.dShowHigh;
  if (hi == lo)
    return r.top + height / 2;
  return r.bottom - std::trunc((price - lo) / (hi - lo) * height + 0.5);
}

double CKLineChartPanelUI::YToPrice(int y) {
  const double v = YToValue(y, 0);
  return v > 1e10 ? -1 : v;
}

void CKLineChartPanelUI::Redraw(const RECT*) {
  Invalidate();
}

// ---------------------------------------------------------------------------
// Header buttons.

void CKLineChartPanelUI::InitHeaderButtons() {
  for (const HeaderButtonSpec& spec : HeaderButtonTable()) {
    EvntButton& b = m_btnHeader[static_cast<size_t>(spec.index)];
    if (m_hWnd != nullptr && b.Create(m_hWnd, 0, 0, 0, 0, nullptr))
      b.paint_enabled = 0;
    b.id = spec.command * 65536;
    std::wstring paths[3];
    for (int i = 0; i < 3; ++i)
      paths[i] = std::wstring(L"kline/images/") + spec.images[i];
    b.SetImages(paths[0].c_str(), paths[1].c_str(), paths[2].c_str());
    if (spec.tip)
      b.SetTipText(KText(spec.tip, L"").c_str());
  }
  const auto kind = m_strCodeA.empty()
                        ? IKLineServices::Kind{}
                        : KLineServices().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA);
  m_bShowMarkButton = m_nPeriod == kPeriodDay && !m_strCode.empty() && kind.a_share;
  m_bShowExplainButton = true;
  m_bShowSettingButton = m_nPeriod == kPeriodDay;
}

void CKLineChartPanelUI::AdjustMFButtons(const RECT& r) {
  fw::log::LogDebug(L"CKLineChartPanelUI::AdjustMFButtons");
  for (EvntButton& b : m_btnHeader)
    b.Move(0, 0, 0, 0);
  const int y = (r.bottom - r.top - 12) / 2 + r.top;
  if (m_nChartMode == 1 || !m_bPriceHeaderShown)
    return;
  for (EvntButton& b : m_btnHeader)
    b.visible = 1;
  const int g = r.right - 20;
  m_btnHeader[4].Move(g, y, 12, 12);
  m_btnHeader[3].Move(g - 20, y, 12, 12);
  m_btnHeader[2].Move(g - 40, y, 12, 12);
  int x = g - 88;
  m_btnHeader[10].Move(x, y, 40, 12);
  if (m_bShowMarkButton) {
    x -= 80;
    m_btnHeader[14].Move(x, y, 65, 12);
  }
  if (m_bShowExplainButton) {
    x -= 70;
    m_btnHeader[15].Move(x, y - 3, 61, 12);
  }
  if (m_bShowSettingButton) {
    x -= 34;
    m_btnHeader[16].Move(x, y, 26, 12);
  }
}

void CKLineChartPanelUI::OnHeaderButton(WPARAM id, LPARAM) {
  OnHeaderButtonClick(static_cast<int>(id));
}

void CKLineChartPanelUI::OnHeaderButtonClick(int id) {
  const int command = id / 65536;
  const int pane = id % 65536;
  m_nLastButtonPane = pane;
  if (command >= 26 || command == 11 || command == 24)
    return;
  if (m_pCommandSink) {
    if (command == 6 || command == 7) {
      EvntButton& b = m_btnHeader[static_cast<size_t>(command)];
      b.checked = b.checked ? 0 : 1;
    }
    m_pCommandSink->OnKLineCommand(command, pane);
    return;
  }
  OnChartButtonClick(id);
}

void CKLineChartPanelUI::SetButtonsVisible(const std::vector<int>& ids, bool visible, bool panes) {
  if (panes)
    return;  // the panes' buttons come with the chart's features
  for (EvntButton& b : m_btnHeader)
    b.visible = visible ? 0 : 1;
  for (int id : ids) {
    int index = 0;
    ButtonIdToIndex(id, &index);
    if (index >= 0 && index < 20)
      m_btnHeader[static_cast<size_t>(index)].visible = visible ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------
// The stand-in paint.

std::vector<POINT> CKLineChartPanelUI::CloseLine() const {
  std::vector<POINT> out;
  if (!m_window.bValid || !m_pShowData)
    return out;
  auto it = Nth(*m_pShowData, m_nShowBegin);
  for (int i = m_nShowBegin; i <= m_nShowEnd && it != m_pShowData->end(); ++i, ++it) {
    const int x = IndexToCenterX(i);
    const int y = ValueToYInPane(it->second.close, 0);
    if (x != INT_MAX && y != INT_MAX)
      out.push_back({x, y});
  }
  return out;
}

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
  const int m = std::clamp(m_nQXType, 0, 2);
  return period + L" " + KText(kModes[m][0], kModes[m][1]);
}

bool CKLineChartPanelUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  // A layout's colour or image lies under the chart, never over it.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintChart(hDC);
  PaintInteraction(hDC);
  // The children (the embedded time-sharing chart, buttons) only for the
  // time-sharing periods or over a chart with bars; the container's pass
  // paints them and the border, not its background again.
  if (IsTimeSharing(m_nPeriod) || (m_pShowData && !m_pShowData->empty())) {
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
