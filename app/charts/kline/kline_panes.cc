// The K-line chart's areas and its indicator panes: the division of the
// chart into title, panes, plot and date strip, the pane manager with its
// default panes, each pane's value range, grid step and decimals over the
// shown bars, indicator changes by name and the recompute chain after them.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_columns.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"

namespace kline {
namespace {

// A change of panes runs through OnZBChanged: it lays the panes out, hands the bars to the
// manager, scales one pane or all of them, and then copies the results into the main pane's
// geometry and the axis records. CalcOneZB is the centre of that chain: it takes a pane's raw
// extremes, widens them for display and stores them in the pane, with the grid data in
// m_vecPaneScale under the same index. BuildPaneAxes reads both places, so it has to run after the
// calculation. The stay reports hang on the same chain and compare the shown indicator names with
// the records still open.
constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 60;

// An n of 0 or less gives 1. The cap of 18 keeps the product inside int64_t, since 10^19 would
// overflow it.
int64_t IntPow10(int n) {
  int64_t m = 1;
  for (int i = 0; i < n && i < 18; ++i)
    m *= 10;
  return m;
}

// Only the first indicator decides, so a volume indicator added behind another one does not count.
// Null and empty panes give false, which lets callers pass a GetRegion result unchecked.
bool FirstIsVol(const _tagTREGION* pane) {
  return pane != nullptr && !pane->moduls.empty() && pane->moduls[0] != nullptr &&
         IsVolIndicator(pane->moduls[0]->name.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Areas.

void CKLineChartPanelUI::AdjustLayout() {
  fw::log::LogDebug(L"CKLineChartPanelUI::AdjustLayout");
  const RECT whole = m_rcItem;
  m_rcClient = whole;
  const int width = whole.right - whole.left, height = whole.bottom - whole.top;
  const RECT none{0, 0, 0, 0};
  // The two margins take 130 pixels, so a narrower chart has no useful plot. The shown extremes
  // are left inverted, high at the lowest double and low at the highest, so that they cannot pass
  // for a real range.
  if (width < 135 || height < 20) {
    m_rcTopBar = m_rcTitle = m_rcInfo = m_rcPanes = m_rcPlot = m_rcDateAxis = m_rcDateLabels = none;
    m_window.rcPlot = none;
    m_window.bValid = false;
    m_window.dShowHigh = -DBL_MAX;
    m_window.dShowLow = DBL_MAX;
    return;
  }
  const bool compact = m_nChartMode == 1;
  RECT work = whole;
  if (compact)
    work.top += 5;
  else
    work.bottom -= 25;
  // The strip's height follows the display scale: at 1.5 it is lround(30) = 30 pixels. A compact
  // chart puts it at the very bottom, the full chart 25 pixels higher.
  const int axis_height = static_cast<int>(std::lround(20 * m_dDpiScale));
  const int axis_bottom = compact ? whole.bottom : work.bottom;
  m_rcDateAxis = {whole.left, axis_bottom - axis_height, whole.right, axis_bottom};
  m_rcDateLabels = {m_rcDateAxis.left + kLeftMargin, m_rcDateAxis.top,
                    m_rcDateAxis.right - kRightMargin, m_rcDateAxis.bottom};
  if (compact) {
    // Without a title the rectangle has no width but keeps its place and height, because m_rcInfo
    // starts from its right edge and m_rcPanes from its bottom.
    const int strip_left = m_bShowTitle ? work.left + 15 : work.left;
    const int strip_right = m_bShowTitle ? work.left + 70 : work.left;
    m_rcTitle = {strip_left, work.top, strip_right, work.top + 18};
    m_rcInfo = {m_rcTitle.right + 10, work.top, work.right, work.top + 18};
    m_rcTopBar = {work.left, work.top, work.right, work.top + 18};
    m_rcPanes = {work.left, m_rcTitle.bottom, work.right, m_rcDateAxis.top};
  } else {
    m_rcTitle = m_rcInfo = none;
    const int bar = m_periodTabs.Height();
    m_rcTopBar = {work.left, work.top, work.right, work.top + bar};
    m_rcPanes = {work.left, work.top + bar, work.right, m_rcDateAxis.top};
  }
  // In a low chart the date strip can begin above the panes' top. A compact chart 24 pixels high
  // at scale 1 has its strip at 4 and its panes at 23, so the bottom is raised to 23 and the panes
  // are empty instead of inverted.
  if (m_rcPanes.bottom < m_rcPanes.top)
    m_rcPanes.bottom = m_rcPanes.top;
  m_rcPlot = {m_rcPanes.left + kLeftMargin, m_rcPanes.top, m_rcPanes.right - kRightMargin,
              m_rcPanes.bottom};
  // At the minimum width of 135 the plot is still 5 pixels wide, so this clamp acts only if that
  // limit or the margins change.
  if (m_rcPlot.right < m_rcPlot.left)
    m_rcPlot.right = m_rcPlot.left;
  m_window.rcPlot = m_rcPlot;
  // The embedded time-sharing chart: below the period strip to the
  // working rectangle's bottom.
  m_fsEmbed.Place(
      {work.left, compact ? m_rcTitle.bottom : m_rcTopBar.bottom, work.right, work.bottom});
  // AdjustZB reads m_rcPanes and m_rcPlot, so it must come after both have been clamped.
  AdjustZB();
  m_painter.interval().dirty = true;
  if (!IsTimeSharing(m_nPeriod))
    ResetCurShowData(false);
  // The main window's drawing tool bar follows the chart that laid out.
  BindDrawToolBars();
  ShowDrawToolBar(CBaseLine::m_bVisible);
  SwitchDrawStock();
}

// An empty rectangle stands for a missing manager or a missing pane 0.
RECT CKLineChartPanelUI::GetMainPaneRect() const {
  const _tagTREGION* pane = m_pZBRegionMgr ? m_pZBRegionMgr->GetRegion(0) : nullptr;
  return pane ? pane->rc : RECT{0, 0, 0, 0};
}

// ---------------------------------------------------------------------------
// Panes.

void CKLineChartPanelUI::InitZBRegions() {
  // The mode and the header flags come first because InitZB passes the mode to the new manager and
  // its AdjustZB call reads the flags. OnZBChanged comes after InitZB because it returns at once
  // without a manager.
  m_nChartMode = 0;
  m_bPriceHeaderShown = true;
  m_bShowMainZBHeader = 1;
  m_bShowSubZBHeader = 1;
  CreateZBTabs();
  InitZB();
  OnZBChanged(INT_MAX);
  m_fsEmbed.InitPanes(m_nChartMode);
}

void CKLineChartPanelUI::InitZB() {
  fw::log::LogDebug(L"CKLineChartPanelUI::InitZB");
  // A new manager replaces the old one.
  auto* mgr = new ZBRegionMgr(this, this, kZBChartKLine);
  delete m_pZBRegionMgr;
  m_pZBRegionMgr = mgr;
  m_pZBRegionMgr->SetChartKind(m_nChartMode);
  // The scales are found by pane index, so those of the old manager's panes must not be read for
  // the new ones.
  m_vecPaneScale.clear();
  CreatePaneButtons();
  AdjustZB();
}

// This moves rectangles only. Value ranges and scales depend on the pane heights, so a caller that
// changes the heights has to calculate afterwards, as OnZBChanged does.
void CKLineChartPanelUI::AdjustZB() {
  if (!m_pZBRegionMgr)
    return;
  fw::log::LogDebug(L"CKLineChartPanelUI::AdjustZB");
  m_pZBRegionMgr->Layout(m_rcPanes.left, m_rcPanes.top, m_rcPanes, m_bShowMainZBHeader != 0,
                         m_bShowSubZBHeader != 0, false);
  // The K-line plot keeps 70 pixels for the left scale and 60 for the right.
  for (int i = 0; i < m_pZBRegionMgr->region_count(); ++i) {
    _tagTREGION* pane = m_pZBRegionMgr->GetRegion(i);
    if (IsRectEmpty(&pane->rc))
      continue;
    // Every visible pane gets the plot's left and right edges, so that one bar stands in the same
    // column in all of them. The top and bottom stay as Layout left them.
    pane->inner.left = m_rcPlot.left;
    pane->inner.right = m_rcPlot.right;
  }
  if (const _tagTREGION* main = m_pZBRegionMgr->GetRegion(0)) {
    RECT header;
    main->GetHeaderRect(&header);
    AdjustMFButtons(header);
  }
  LayoutPaneButtons();
}

// True means that there were a manager, bars and a pane, not that a scale came out. A pane that
// could not be scaled also returns true, and only bScaled in its PaneScale tells the two apart.
bool CKLineChartPanelUI::CalcOneZB(int index, bool recalc) {
  fw::log::LogDebug(L"CKLineChartPanelUI::CalcOneZB");
  if (!m_pZBRegionMgr || !m_pShowData || m_pShowData->empty())
    return false;
  _tagTREGION* pane = m_pZBRegionMgr->GetRegion(index);
  if (!pane)
    return false;
  if (m_vecPaneScale.size() < static_cast<size_t>(m_pZBRegionMgr->region_count()))
    m_vecPaneScale.resize(static_cast<size_t>(m_pZBRegionMgr->region_count()));
  PaneScale& scale = m_vecPaneScale[static_cast<size_t>(index)];
  // The entry is cleared before the early returns below, so that none of them leaves the scale of
  // an earlier calculation behind.
  scale = PaneScale{};
  if (!m_window.bValid)
    return true;
  if (recalc)
    m_pZBRegionMgr->CalcRegion(index);
  const bool main = index == 0;
  m_pZBRegionMgr->UpdateRegionMaxMin(index, m_nShowBegin, m_nShowEnd + 1, m_window.dShowHigh,
                                     m_window.dShowLow);
  // The shown price extremes are kept apart from the pane's range, which indicators may have
  // stretched. The room around the prices is measured from them further down.
  if (main) {
    scale.dHigh = m_window.dShowHigh;
    scale.dLow = m_window.dShowLow;
  }
  if (ZBIsUnset(pane->max) || ZBIsUnset(pane->min) || !std::isfinite(pane->max) ||
      !std::isfinite(pane->min))
    return true;
  // A pane without height has no scale: it stays unscaled rather than
  // dividing by its height.
  const int height = std::abs(pane->inner.bottom - pane->inner.top);
  if (height <= 0)
    return true;
  double dmax = pane->max, dmin = pane->min;
  // The price pane is divided into eight grid steps. In the other panes the step starts as the
  // value of one pixel row, so their margin of five steps is about five rows.
  const int n = main ? 8 : height;
  double step = (dmax - dmin) / n;
  const int d = GetZBDecimal(index, false);
  // A large enough step is rounded to one decimal less than the pane shows. With two decimals and
  // a price range of 2.34, the step 0.2925 exceeds 0.05 and becomes 0.3, while 0.025 stays as it
  // is. The limit is half of the rounding unit, so rounding cannot turn a step into 0.
  if (step > 5.0 / static_cast<double>(IntPow10(d))) {
    const double m = d - 1 <= 0 ? 1.0 : static_cast<double>(IntPow10(d - 1));
    step = std::trunc(step * m + (step >= 0 ? 0.5 : -0.5)) / m;
  }
  const double margin = main ? step : 5 * step;
  // Volume bars stand on zero, so only the top is widened and aligned.
  if (FirstIsVol(pane)) {
    dmin = 0;
    dmax = AlignToStep(d, true, dmax + margin, step);
  } else if (main) {
    // Here g is the value of 15 pixel rows, the least room wanted below the lowest and above the
    // highest price. With a height of 300 and both ranges at 10 to 12 it is 0.1, and the pane
    // becomes 9.9 to 12.1. Where an indicator already stretches the range further than that, the
    // limit stays.
    const double g = (dmax - dmin) * 15 / height;
    if (g > scale.dLow - dmin)
      dmin = scale.dLow - g;
    if (g > dmax - scale.dHigh)
      dmax = scale.dHigh + g;
    // These switches ask for one more step above the prices, those of the next test for one more
    // below.
    if (m_bMarkSwitch[2] || m_bMarkSwitch[3] || m_bMarkSwitch[4] || m_bMarkSwitch[7])
      dmax += margin;
    if (m_bMarkSwitch[0] || m_bMarkSwitch[1] || m_bMarkSwitch[6])
      dmin -= margin;
    // The widening has changed the range, so the step is taken anew to keep eight equal parts: 9.9
    // to 12.1 gives 0.275.
    step = (dmax - dmin) / 8;
  } else {
    dmin = AlignToStep(d, false, dmin - margin, step);
    dmax = AlignToStep(d, true, dmax + margin, step);
  }
  // Written as negations so that a NaN fails as well. A lower pane whose maximum equals its
  // minimum has a step of 0 and ends here unscaled, before anything is divided by the step or the
  // range.
  if (!(step > 0) || !std::isfinite(step) || !(dmax > dmin))
    return true;
  const double grids = (dmax - dmin) / step;
  // Rounding absorbs small floating-point errors in the quotient. The lower limit of 1 matters
  // because the count divides the height below.
  int grid_count = static_cast<int>(std::trunc(grids + 0.5));
  if (grid_count < 1)
    grid_count = 1;
  // From here on the pane holds the widened range, which ResetMainPaneGeometry and BuildPaneAxes
  // copy.
  pane->max = dmax;
  pane->min = dmin;
  pane->scale = height / (dmax - dmin);
  scale.bScaled = true;
  scale.dStep = step;
  scale.nGridCount = grid_count;
  scale.dPixelsPerStep = static_cast<double>(height) / grid_count;
  return true;
}

// The results for single panes are dropped, so true does not promise that each of them has a
// scale.
bool CKLineChartPanelUI::CalcAllZB(bool recalc) {
  fw::log::LogDebug(L"CKLineChartPanelUI::CalcAllZB");
  if (!m_pZBRegionMgr || !m_pShowData || m_pShowData->empty())
    return false;
  for (int i = 0; i < m_pZBRegionMgr->region_count(); ++i)
    CalcOneZB(i, recalc);
  return true;
}

void CKLineChartPanelUI::RemoveAllZB() {
  if (!m_pZBRegionMgr)
    return;
  // Going from the last pane to the first keeps the remaining indexes valid while panes disappear.
  for (int i = m_pZBRegionMgr->region_count() - 1; i >= 0; --i)
    m_pZBRegionMgr->DeleteRegion(i);
}

bool CKLineChartPanelUI::DeleteZBPane(int pane) {
  // The state is taken before the deletion, since OnCIRemoved is meant for the change from shown
  // to not shown and the old state cannot be asked for afterwards.
  const bool ci = CIShown();
  if (!m_pZBRegionMgr || !m_pZBRegionMgr->DeleteRegion(pane))
    return false;
  OnZBChanged(INT_MAX);
  if (ci && !CIShown())
    OnCIRemoved();
  return true;
}

bool CKLineChartPanelUI::SetZBByName(int pane, const std::wstring& name) {
  if (!m_pZBRegionMgr)
    return false;
  const bool ci = CIShown();
  // The name "none" removes the pane, which concerns all panes and so needs the full update. A
  // replacement updates just the pane it happened in. The method returns true even if the manager
  // changed nothing.
  if (name == L"none") {
    if (m_pZBRegionMgr->DeleteRegion(pane))
      OnZBChanged(INT_MAX);
  } else {
    // A web indicator's data is asked for before the pane shows it.
    if (m_bDataFeaturesConnected)
      RequestWebZBData(name);
    if (m_pZBRegionMgr->ReplaceZB(pane, name))
      OnZBChanged(pane);
  }
  if (ci && !CIShown())
    OnCIRemoved();
  return true;
}

bool CKLineChartPanelUI::ToggleZB(const std::wstring& name) {
  if (!m_pZBRegionMgr || name.empty())
    return false;
  // This indicator is accepted only for an index or with front adjustment type kQXFront. The
  // refusal comes before the data request and before any pane is touched.
  if (name == L"估值通道") {
    const bool index =
        !m_strCodeA.empty() &&
        quote_access::QuoteAccess().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA).index;
    if (m_nQXType != kQXFront && !index)
      return false;
  }
  const bool ci = CIShown();
  if (m_bDataFeaturesConnected)
    RequestWebZBData(name);  // nothing when the toggle removes it
  int pane = 0;
  const int code = m_pZBRegionMgr->SetZB(name, &pane);
  // Code 0 recalculates the one pane reported back, while 2, 3, 5 and 6 take the whole set through
  // the update. With other codes the chart is not refreshed here, and the method still returns
  // true.
  if (code == 0)
    OnZBChanged(pane);
  else if (code == 2 || code == 3 || code == 5 || code == 6)
    OnZBChanged(INT_MAX);
  if (code >= 0 && pane == 0)
    m_bShowPrivateFundSpans = 0;
  if (ci && !CIShown())
    OnCIRemoved();
  return true;
}

// INT_MAX stands for a change of the whole set, which also rebuilds the pane buttons. The order
// matters: the layout gives the heights CalcOneZB divides by, the bars must be in place before the
// calculation, and the geometry is copied from its results.
void CKLineChartPanelUI::OnZBChanged(int pane) {
  fw::log::LogDebug(L"CKLineChartPanelUI::OnZBChanged");
  if (!m_pZBRegionMgr)
    return;
  m_vecPaneScale.clear();
  if (pane == INT_MAX)
    CreatePaneButtons();
  AdjustZB();
  // The indicators need the bars: a change of panes hands them over again.
  if (m_pShowData && !m_pShowData->empty())
    m_pZBRegionMgr->SetBarData(m_nPeriod, m_nMarket, m_strCodeA, m_pShowData,
                               static_cast<int>(m_pShowData->size()),
                               static_cast<uint8_t>(m_nQXType));
  if (pane == INT_MAX)
    CalcAllZB(false);
  else
    CalcOneZB(pane, false);
  ResetMainPaneGeometry();
  ReportZBStay(false, false);
  UpdateZBTabs();
  m_bRedrawAll = true;
  Invalidate();
}

int CKLineChartPanelUI::GetZBValueY(double value, int index) const {
  // No pane, no place (0 would draw at the chart's top).
  return m_pZBRegionMgr ? PaneRows(m_pZBRegionMgr->GetRegion(index)).Y(value) : INT_MAX;
}

// The flag is passed on inverted: keepDecimals turns off the compact rule, but a VOL pane still
// gets 2.
int CKLineChartPanelUI::GetZBDecimal(int index, bool keepDecimals) const {
  return PaneDecimals(index, !keepDecimals, m_nPriceDecimal);
}

int CKLineChartPanelUI::GetZBDecimal2(int index) const {
  return PaneDecimals(index, true, m_nPriceDecimal2);
}

// No decimals on the price pane of a compact block or index chart (when
// |compact_rule|), 2 in a VOL pane, else |price_decimals|.
int CKLineChartPanelUI::PaneDecimals(int index, bool compact_rule, int price_decimals) const {
  // This test comes before the VOL test, so pane 0 of a compact index chart gets 0 decimals even
  // when a volume indicator leads it.
  if (compact_rule && index == 0 && m_nChartMode == 1 && !m_strCodeA.empty()) {
    const auto kind =
        quote_access::QuoteAccess().GetKind(static_cast<int16_t>(m_nMarket), m_strCodeA);
    if (kind.block || kind.index)
      return 0;
  }
  const _tagTREGION* pane = m_pZBRegionMgr ? m_pZBRegionMgr->GetRegion(index) : nullptr;
  if (FirstIsVol(pane))
    return 2;
  return price_decimals;
}

void CKLineChartPanelUI::ResetMainPaneGeometry() {
  const _tagTREGION* pane = m_pZBRegionMgr ? m_pZBRegionMgr->GetRegion(0) : nullptr;
  if (pane && !ZBIsUnset(pane->min) && !ZBIsUnset(pane->max)) {
    m_rcMainPane = pane->inner;
    m_dMainPaneMin = pane->min;
    m_dMainPaneMax = pane->max;
  } else {
    // The empty rectangle and the DBL_MAX pair mark that there is no usable price range. The axes
    // are rebuilt in this case too, so that old ones do not remain.
    m_rcMainPane = RECT{0, 0, 0, 0};
    m_dMainPaneMin = m_dMainPaneMax = DBL_MAX;
  }
  BuildPaneAxes();
}

// One entry is added per pane, scaled or not, so that an index into m_vecPaneAxes is also the
// pane's index. Readers have to check bValid first.
void CKLineChartPanelUI::BuildPaneAxes() {
  m_vecPaneAxes.clear();
  if (!m_pZBRegionMgr)
    return;
  const bool percent =
      m_nChartMode == 0 && m_nPeriod == kPeriodDay && m_data.overlay_on() && !m_mapOverlay.empty();
  for (int i = 0; i < m_pZBRegionMgr->region_count(); ++i) {
    const _tagTREGION* pane = m_pZBRegionMgr->GetRegion(i);
    PaneAxis axis;
    axis.nPane = i;
    axis.bMain = i == 0;
    // The scales can be fewer than the panes, since they are cleared on a change and grown again
    // only by CalcOneZB.
    if (pane && static_cast<size_t>(i) < m_vecPaneScale.size() &&
        m_vecPaneScale[static_cast<size_t>(i)].bScaled) {
      const PaneScale& s = m_vecPaneScale[static_cast<size_t>(i)];
      axis.bValid = true;
      axis.rcPlot = pane->inner;
      axis.rcLeft = {pane->rc.left, pane->inner.top, pane->inner.left - 5, pane->rc.bottom};
      axis.rcRight = {pane->inner.right + 5, pane->inner.top, pane->rc.right, pane->rc.bottom};
      axis.dMin = pane->min;
      axis.dMax = pane->max;
      axis.dStep = s.dStep;
      axis.dPixelsPerStep = s.dPixelsPerStep;
      axis.nGridCount = s.nGridCount;
      axis.nDecimals = GetZBDecimal(i, false);
      axis.nPixelRemainder = pane->bottom_remainder;
      // Percentages are relative to the opening price of the reference bar. If its key is not
      // among the bars, the axis keeps showing prices.
      if (i == 0 && percent && m_pShowData) {
        auto ref = m_pShowData->find(m_window.llRefKey);
        if (ref != m_pShowData->end()) {
          axis.bPercent = true;
          axis.dRefPrice = ref->second.open;
        }
      }
    }
    m_vecPaneAxes.push_back(axis);
  }
}

namespace {

// The static inside the function is built on first use, so the order of global initialisation does
// not matter. All charts share this one sender.
CKLineChartPanelUI::ZBStaySender& StaySender() {
  static CKLineChartPanelUI::ZBStaySender sender;
  return sender;
}

// The kind word of a shown indicator name (its digits removed); empty for
// the others.
std::wstring StayKind(const std::wstring& name) {
  // Numbered variants count as one indicator, for example 四维共振2 is looked up as 四维共振. Several
  // names share a kind, so changing between them continues the same record.
  std::wstring plain;
  for (wchar_t ch : name) {
    if (ch < L'0' || ch > L'9')
      plain += ch;
  }
  static const std::pair<const wchar_t*, const wchar_t*> kKinds[] = {{L"冰火量能", L"swgz"},
                                                                     {L"多空决策", L"swgz"},
                                                                     {L"四维共振", L"swgz"},
                                                                     {L"趋势长盈", L"swgz"},
                                                                     {L"黄金筹码", L"hjcm"}};
  for (const auto& [n, kind] : kKinds) {
    if (plain == n)
      return kind;
  }
  return std::wstring();
}

}  // namespace

void CKLineChartPanelUI::SetZBStaySender(ZBStaySender sender) {
  StaySender() = std::move(sender);
}

void CKLineChartPanelUI::ReportZBStay(bool stopAll, bool keepRecords) {
  std::vector<std::wstring> names;
  if (!stopAll && !IsTimeSharing(m_nPeriod)) {
    // The manager is needed only for the names. With stopAll or a time-sharing period the list
    // stays empty, and the open records are closed even without a manager.
    if (!m_pZBRegionMgr)
      return;
    m_pZBRegionMgr->GetAllZBNames(&names);
  }
  auto send = [](const ZBStayRecord& r, int64_t now, int64_t duration_ms) {
    data_wapi::DurationStatisticInfo info;
    info.startTime = r.startTime;
    info.endTime = now;
    info.timeCost = static_cast<double>(duration_ms);
    info.id = r.sessionId;
    info.eventPage = r.page;
    info.moduleCode = r.module;
    info.eventId = r.guid;
    info.eventCode = r.event;
    return StaySender() ? StaySender()(info) : DataWapi::GetInstance()->DurationStatistic(info);
  };
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  std::set<std::wstring> shown;
  for (const std::wstring& name : names) {
    const std::wstring kind = StayKind(name);
    // The insertion must stand before the lookup in m_mapZBStay. A kind whose record is already
    // open still has to enter the shown set, or the loop below would close it.
    if (kind.empty() || !shown.insert(kind).second || m_mapZBStay.count(kind))
      continue;
    ZBStayRecord r;
    r.page = r.module = sysapi::WideToGbk(kind);
    r.guid = sysapi::WideToGbk(miscutil::NewGuidString());
    r.startTime = now;
    // The opening report carries a duration of 0. Its return value is kept because
    // TakeZBStaySession finds the record by it when the reply arrives.
    r.requestId = send(r, now, 0);
    m_mapZBStay.emplace(kind, std::move(r));
  }
  for (auto it = m_mapZBStay.begin(); it != m_mapZBStay.end();) {
    // Closed only once the opening's reply gave the session id.
    if (shown.count(it->first) || it->second.sessionId.empty()) {
      ++it;
      continue;
    }
    // The times are whole seconds and the report wants milliseconds, so a stay of 90 seconds is
    // sent as 90000.
    send(it->second, now, (now - it->second.startTime) * 1000);
    // A kept record still counts as open, so showing its kind again sends no new opening.
    if (keepRecords)
      ++it;
    else
      it = m_mapZBStay.erase(it);
  }
}

void CKLineChartPanelUI::TakeZBStaySession(int64_t requestId, const std::string& sessionId) {
  for (auto& [kind, r] : m_mapZBStay) {
    // An id already set is not overwritten, so the first matching reply counts.
    if (r.requestId == requestId && r.sessionId.empty())
      r.sessionId = sessionId;
  }
}

double CKLineChartPanelUI::AlignToStep(int decimals, bool up, double value, double step) {
  // A value not above the step, and with a positive step that includes zero and every negative
  // value, comes back unaligned.
  if (std::fabs(step) <= 1e-6 || step >= value)
    return value;
  // The alignment is done on integers scaled by the decimals. With 2 decimals, step 0.25 and value
  // 12.625, e is 25, f is 1262 and r is 12, which gives 12.75 upwards and 12.5 downwards.
  const int64_t s = IntPow10(decimals);
  const int64_t e = static_cast<int64_t>(static_cast<double>(s) * step);
  // A step finer than the last decimal, such as 0.004 with 2 decimals, is cut to 0 and would make
  // the remainder below divide by zero.
  if (e == 0)
    return value;
  const int64_t f = static_cast<int64_t>(static_cast<double>(s) * value);
  const int64_t r = f % e;  // the sign of f
  const double ds = static_cast<double>(s);
  // An exact multiple still moves up by a whole step, so 12.5 becomes 12.75, while downwards it
  // stays.
  return up ? static_cast<double>(e + f - r) / ds : static_cast<double>(f - r) / ds;
}

// Multiplies 1 by 0.1 n times, in groups of eight and then the rest. An n of 0 or less gives 1.
double CKLineChartPanelUI::NegPow10(int n) {
  double v = 1.0;
  while (n >= 8) {
    for (int k = 0; k < 8; ++k)
      v *= 0.1;
    n -= 8;
  }
  for (; n > 0; --n)
    v *= 0.1;
  return v;
}

}  // namespace kline
