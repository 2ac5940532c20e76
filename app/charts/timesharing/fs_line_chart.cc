// The time-sharing chart control: construction, signals, the DuiLib
// control's operations, the layout, scales and coordinate mapping.
#include "app/charts/timesharing/fs_line_chart.h"

#include <algorithm>
#include <cmath>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_modul.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_services.h"
#include "app/charts/timesharing/fs_texts.h"
#include "app/charts/zb_set_wnd.h"
#include "app/controls/share_name_dlg.h"
#include "app/grid/grid_handler.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

constexpr wchar_t kClassName[] = L"CFSLineChartPanelUI";

// Number of price rows for an area of this height: rows of at least 20 pixels, rounded down to an
// even count so that the previous close falls on a row line, and at most 16. 150 pixels give 7,
// hence 6; 400 give 16; anything under 40 gives the single row that ResetCurData treats apart.
int PriceRows(int height) {
  int r = height / 20;
  r -= r % 2;
  if (r <= 0)
    r = 1;
  return std::min(r, 16);
}

}  // namespace

CFSLineChartPanelUI::CFSLineChartPanelUI() : drawLayer(std::make_unique<CDrawManager>(this)) {
  ResetValues();
  // Markets 0 and 1 label 10:30 and 14:00 on one- and two-day charts.
  vec_extra_labels_ = {630, 840};
  ConnectSignals();
  CBaseLine::m_bVisible = true;
  OnNotify += DuiLib::MakeDelegate(this, &CFSLineChartPanelUI::OnChartNotify);
}

CFSLineChartPanelUI::~CFSLineChartPanelUI() {
  // The bar must not call a chart that is gone; the tip it showed goes.
  if (IsReplayBarChart())
    LiveTimeBar()->ForgetChart(this);
  HideAuctionTip();
  // An open right-click or volume menu would call back into the chart.
  if (right_menu_ != nullptr && ::IsWindow(right_menu_))
    ::DestroyWindow(right_menu_);
  if (volume_menu_ != nullptr && ::IsWindow(volume_menu_))
    ::DestroyWindow(volume_menu_);
  if (pane_menu_ != nullptr && ::IsWindow(pane_menu_))
    ::DestroyWindow(pane_menu_);
  if (nCompactMode == 0) {
    nInfoIndex = INT_MAX;
    if (info_sink_ != nullptr)
      info_sink_->Hide();
  }
  if (IsValidSecurity())
    OnDisConnect();
  else
    fw::log::LogInfo(L"CFSLineChartPanelUI::OnDisConnect,非法的 market:%d shareCode:%ls", nMarket,
                     strCode.c_str());
  // No slot may run on the chart once its drawing objects start to go.
  DisconnectSignals();
  // Each DC goes before its bitmap, since a bitmap should not be deleted while it may still be
  // selected into a DC.
  if (hBackDC != nullptr)
    DeleteDC(hBackDC);
  if (hBackBitmap != nullptr)
    DeleteObject(hBackBitmap);
  if (hPaintDC != nullptr)
    DeleteDC(hPaintDC);
  if (hPaintBitmap != nullptr)
    DeleteObject(hPaintBitmap);
  if (hFont != nullptr)
    DeleteObject(hFont);
}

LPCTSTR CFSLineChartPanelUI::GetClass() const {
  return kClassName;
}

LPVOID CFSLineChartPanelUI::GetInterface(LPCTSTR name) {
  if (name != nullptr && std::wstring(name) == kClassName)
    return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void CFSLineChartPanelUI::ConnectSignals() {
  auto* hub = data_center::DataCenterSignals::GetInstance();
  hub->regCPTMin.connect(this, &CFSLineChartPanelUI::FSLineCPTMinResponse);
  hub->stockHq.connect(this, &CFSLineChartPanelUI::FSLineHQDataResponse);
  hub->getPeriod.connect(this, &CFSLineChartPanelUI::OnTradePeriod);
  hub->stockHqSnap.connect(this, &CFSLineChartPanelUI::OnStockHqSnap);
  hub->rtMinData.connect(this, &CFSLineChartPanelUI::FSLineDataResponse);
  hub->overlayMinData.connect(this, &CFSLineChartPanelUI::OnOverlayMinData);
  hub->hisMinBatch.connect(this, &CFSLineChartPanelUI::FSLineMultiDayMinResponse);
  hub->hisRtMinute.connect(this, &CFSLineChartPanelUI::FSLineHisTLineResponse);
  // A past day's minute file arrives through the web API's downloads.
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.connect(
      this, &CFSLineChartPanelUI::OnMinFileDownloaded);
}

void CFSLineChartPanelUI::DisconnectSignals() {
  disconnect_all();
}

void CFSLineChartPanelUI::Init() {
  fw::log::LogInfo(L"CFSLineChartPanelUI::Init");
  if (GetManager() != nullptr)
    m_hWnd = GetManager()->GetPaintWindow();
  fw::log::LogInfo(L"CFSLineChartPanelUI::CreateIt");
  CreateIt();
}

void CFSLineChartPanelUI::OnToolButtonClick(WPARAM id, LPARAM) {
  OnButtonClick(static_cast<int>(id));
}

// Makes the child buttons once. Without a window it returns before setting the flag, so a later
// Init can still create them, and an Init after that does not make a second set.
void CFSLineChartPanelUI::CreateIt() {
  if (m_hWnd == nullptr || buttons_made_)
    return;
  buttons_made_ = true;
  static const wchar_t* const kImages[5][3] = {
      {L"kline\\images\\drop_normal.png", L"kline\\images\\drop_hover.png",
       L"kline\\images\\drop_hover.png"},
      {L"kline\\images\\zbjs_nor.png", L"kline\\images\\zbjs_hover.png",
       L"kline\\images\\zbjs_sel.png"},
      {L"kline\\images\\recover_normal.png", L"kline\\images\\recover_hover.png",
       L"kline\\images\\recover_hover.png"},
      {L"kline\\images\\add_normal.png", L"kline\\images\\add_hover.png",
       L"kline\\images\\add_hover.png"},
      {L"kline\\images\\dec_normal.png", L"kline\\images\\dec_hover.png",
       L"kline\\images\\dec_hover.png"}};
  static const wchar_t* const kTips[5] = {L"IDR_TEXT_KLINE_MAIN_DROP", L"IDR_TEXT_KLINE_ZBSET_COMM",
                                          L"IDR_TEXT_TLINE_DEFAULTNUM", L"IDR_TEXT_TLINE_ADDNUM",
                                          L"IDR_TEXT_TLINE_DECNUM"};
  for (int i = 0; i < 5; ++i) {
    EvntButton& b = toolButtons[i];
    b.Create(m_hWnd, 0, 0, 0, 0, nullptr);
    // The high word is the command and the low word a pane index, which OnButtonClick splits
    // again. These buttons carry index 0: button 4 has the id 0x40000 and reaches case 4.
    b.id = i << 16;
    b.paint_enabled = 0;  // the chart paints them
    b.SetImages(kImages[i][0], kImages[i][1], kImages[i][2]);
    b.SetTipText(FsText(kTips[i], L"").c_str());
    AddHandler(b.click_handlers, &CFSLineChartPanelUI::OnToolButtonClick, this);
  }
  zbButton.Create(m_hWnd, 0, 0, 0, 0, "\xd6\xb8\xb1\xea");  // "指标" in GBK
  // 0x180000 has 24 in its high word, the case that opens the volume menu.
  zbButton.id = 0x180000;
  zbButton.text_color_normal = 0xC4BFBC;
  zbButton.text_color_hover = 0xFF7E2C;
  zbButton.text_color_pressed = 0xFFFFFF;
  zbButton.text_color_checked = 0xFF7E2C;
  zbButton.SetColors(0x443834, 0x292423, 0x292423);
  zbButton.paint_enabled = 0;
  zbButton.SetTipText(FsText(L"IDR_TEXT_KLINE_MAIN_DROP", L"").c_str());
  AddHandler(zbButton.click_handlers, &CFSLineChartPanelUI::OnToolButtonClick, this);
  LayoutButtons();
}

// Places the buttons. The layout rectangles start at 0,0 of the chart while the buttons are
// children of the host window, so the control's own offset is added to each position.
void CFSLineChartPanelUI::LayoutButtons() {
  if (!buttons_made_)
    return;
  const int cl = ControlLeft(), ct = ControlTop();
  if (nCompactMode == 1) {
    for (auto& b : toolButtons)
      b.SetVisible(0);
    const RECT r = CompactZbButtonRect();
    zbButton.Move(cl + r.left, ct + r.top, r.right - r.left, r.bottom - r.top);
    zbButton.SetVisible(1);
    return;
  }
  const int y = (kTitleHeight - 12) / 2 + rcControl.top + ct;
  // Placed from right to left, each from the rectangle its right neighbour has just received, so
  // the order matters. That rectangle already includes cl. With cl at 0 and a right edge of 800
  // the left edges are 780, 760, 740 and 658.
  toolButtons[4].Move(cl + rcControl.right - 20, y, 12, 12);
  toolButtons[3].Move(toolButtons[4].rect.left - 20, y, 12, 12);
  toolButtons[2].Move(toolButtons[3].rect.left - 20, y, 12, 12);
  // 74 × 12 in the 20-pixel header: a taller button would cover the chart
  // below it and swallow its clicks.
  toolButtons[1].Move(toolButtons[2].rect.left - 82, y, 74, 12);
  const bool help =
      pRegionMgr && pRegionMgr->region_count() > 0 && !pRegionMgr->GetRegion(0)->moduls.empty();
  // The help button needs an indicator in the first pane to explain, so it is hidden while there
  // is none.
  toolButtons[1].SetVisible(help ? 1 : 0);
  toolButtons[0].Move(cl + rcControl.left + 8, y, 12, 12);
  for (int i : {0, 2, 3, 4})
    toolButtons[i].SetVisible(1);
  zbButton.SetVisible(0);
}

RECT CFSLineChartPanelUI::CompactZbButtonRect() const {
  const int h = kAxisHeight;
  const int top = (h - 26) / 2 + rcControl.bottom - 2 * h + 10;
  return {rcControl.right - 55, top, rcControl.right - 15, top + 26};
}

void CFSLineChartPanelUI::DrawButtons(HDC target) {
  if (!buttons_made_)
    return;
  for (int i = 1; i < 5; ++i) {
    EvntButton& b = toolButtons[i];
    // The buttons are created with an empty rectangle, and one that has not been placed yet is
    // skipped.
    if (b.visible && b.rect.right > b.rect.left && b.rect.bottom > b.rect.top)
      b.Draw(target, 0, 0);
  }
  if (zbButton.visible && zbButton.rect.right > zbButton.rect.left)
    zbButton.Draw(target, 0, 0);
}

void CFSLineChartPanelUI::DoEvent(DuiLib::TEventUI& event) {
  // Mouse input reaches the chart through MessageHandler.
  (void)event;
}

void CFSLineChartPanelUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  m_rcItem = rc;
  left = rc.left;
  top = rc.top;
  right = rc.right;
  bottom = rc.bottom;
  // Must come before the steps below: they read the point width and the areas that this call
  // computes.
  SetChartRect(rc, true);
  // While the bar replays this chart, the new layout shows its prefix again.
  if (IsReplayBarChart() && ::IsWindowVisible(LiveTimeBar()->GetHWND()))
    SetReplayData(CLiveTimeBar::kNoPrice, CLiveTimeBar::kNoPrice, LiveTimeBar()->BuildReplayData());
  // The interval is kept as point indexes; nX1 and nX2 are just their pixels in the current layout
  // and go stale with each new size.
  if (bInterval && nIntervalBegin != INT_MAX && nIntervalEnd != INT_MAX) {
    nX1 = IndexToX(nIntervalBegin);
    nX2 = IndexToX(nIntervalEnd);
    if (nCompactMode == 0)
      UpdateIntervalStatistics(true);
  }
}

bool CFSLineChartPanelUI::DoPaint(HDC hDC, const RECT&, DuiLib::CControlUI*) {
  PaintChart(hDC);
  if (paint_log_) {
    LogPainted();
    LogStrip();
  }
  return true;
}

void CFSLineChartPanelUI::Invalidate() {
  // While m_bVisible is false a repaint request is dropped, not saved up for later.
  if (GetManager() != nullptr && CBaseLine::m_bVisible) {
    RECT r = m_rcItem;
    GetManager()->Invalidate(r);
  }
}

void CFSLineChartPanelUI::Repaint() {
  Invalidate();
}

void CFSLineChartPanelUI::OnVisibleChanged(bool visible) {
  // These are windows or states of their own that would stay on screen after the control is
  // hidden.
  if (!visible) {
    HideCursorInfo();
    ClearIntervalSelection();
    HideAuctionTip();
    CloseReplay();
  }
}

// Switches between the full and the compact forms. Mode 1 has no indicator panes and drops their
// manager, which is why the other methods test pRegionMgr before using it. The flags are set first
// because the layout calls below read them.
void CFSLineChartPanelUI::SetCompactMode(int mode) {
  nCompactMode = mode;
  bShowAuction = mode == 0 && bIsStock;
  if (mode != 1 && !pRegionMgr) {
    pRegionMgr = std::make_unique<ZBRegionMgr>(this, this, kZBChartTimeSharing);
    // GetDayPointCount is 0 until the market's trading periods are known, hence the minimum of 1.
    pRegionMgr->SetPointsPerDay(std::max(1, GetDayPointCount(nMarket)));
  } else if (mode == 1) {
    pRegionMgr.reset();
  }
  LayoutPanes();
  LayoutAreas();
  Recalculate(true);
}

void CFSLineChartPanelUI::OnButtonClick(int id) {
  // The largest command is 24, so 0x18FFFF is the highest id that can mean anything here.
  if (id > 0x18FFFF)
    return;
  // For example 0x80002 is command 8, remove a pane, for pane 2.
  switch (id >> 16) {
    case 0:
      ShowPaneZBMenu(id & 0xFFFF);
      break;
    case 1:
      ShowIndicatorHelp(id & 0xFFFF);
      break;
    case 2:
      ResetDayNum();
      break;
    case 3:
      AddDayNum();
      break;
    case 4:
      DecDayNum();
      break;
    case 8:
      RemovePane(id & 0xFFFF);
      break;
    case 24:
      ShowVolumeZBMenu();
      break;
    default:
      break;
  }
}

// Shows the help text of a pane's first indicator. Returns false, with nothing opened, when the
// pane, its indicator, the formula record or the window is missing.
bool CFSLineChartPanelUI::ShowIndicatorHelp(int index) {
  if (!pRegionMgr || index < 0 || index >= pRegionMgr->region_count())
    return false;
  _tagTREGION* pane = pRegionMgr->GetRegion(index);
  if (pane == nullptr || pane->moduls.empty() || pane->moduls.front() == nullptr)
    return false;
  const ZBModul* first = pane->moduls.front();
  const CalcFormulaRecord* record = ZBMgr::GetInstance()->GetZB(first->kind, first->name.c_str());
  if (record == nullptr)
    return false;
  KLine_ZBSet* window = KLine_ZBSet::GetInstance(GetHostWnd());
  if (window == nullptr)
    return false;
  window->ShowText(sysapi::GbkToWide(record->name),
                   sysapi::GbkToWide(record->description ? record->description : ""));
  return true;
}

bool CFSLineChartPanelUI::RemovePane(int index) {
  if (!pRegionMgr || index < 0)
    return false;
  // The names are read before the pane is deleted, as they cannot be asked for afterwards.
  const std::wstring name = pRegionMgr->GetRegionZBNames(index);
  if (!pRegionMgr->DeleteRegion(index))
    return false;
  SetChartRect(m_rcItem, false);
  // The option of its indicator is no longer selected.
  SwapZBOption(name, L"");
  return true;
}

// ---------------------------------------------------------------------------
// Layout, scales and mapping.

void CFSLineChartPanelUI::SetChartRect(const RECT& rect, bool with_indicators) {
  // From here on the areas are relative to the chart's own corner. The order is fixed: the panes
  // are laid out in rcChart, the areas depend on the pane count, and the scales depend on the
  // areas.
  rcControl = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
  rcAboveAxis = rcControl;
  rcAboveAxis.bottom -= kAxisHeight;
  rcChart = rcAboveAxis;
  rcChart.top += 10;
  LayoutPanes();
  LayoutAreas();
  Recalculate(with_indicators);
}

void CFSLineChartPanelUI::LayoutPanes() {
  if (pRegionMgr) {
    pRegionMgr->Layout(ControlLeft(), ControlTop(), rcChart, nCompactMode != 1, nCompactMode != 1,
                       bShowAuction);
  }
  LayoutButtons();
}

void CFSLineChartPanelUI::LayoutAreas() {
  const int panes = pRegionMgr && pRegionMgr->region_count() > 0 ? pRegionMgr->region_count() : 1;
  const int h = std::abs(rcChart.bottom - rcChart.top);
  // The height is cut into panes + 2 shares; the price and volume pane takes three and leaves one
  // for each further pane. With three panes and 500 pixels a share is 100 and this pane gets 300.
  rcAboveAxis.bottom = h / (panes + 2) * 3 + rcAboveAxis.top;
  rcMain = {rcAboveAxis.left + kLeftMargin, rcChart.top + (nCompactMode == 0 ? kTitleHeight : 0),
            rcAboveAxis.right - kRightMargin, rcAboveAxis.bottom};
  // Price and volume split the height 5 to 2 after a gap of 20 pixels. With H at 300 the price
  // area gets 200 and the volume area 80, and the gap between them is the remaining 20. Without
  // volume the price area takes H - 20.
  const int H = rcMain.bottom - rcMain.top;
  rcPrice = {rcMain.left + (bShowAuction ? kAuctionWidth : 0), rcMain.top, rcMain.right,
             rcMain.top + (bShowVolume ? (H - 20) * 5 / 7 : (H - 20))};
  const int t = bShowVolume ? (2 * H - 40) / 7 : 0;
  rcVolume = {rcPrice.left, rcMain.bottom - t, rcMain.right, rcMain.bottom};
  // The auction strip fills the room left of the price area, and has no width when the auction is
  // not shown.
  rcAuction = {rcMain.left, rcMain.top, rcPrice.left, rcChart.bottom};
  ptAxis[0] = {rcMain.left, rcControl.bottom - kAxisHeight};
  ptAxis[1] = {rcPrice.left, rcPrice.bottom};
  ptAxis[2] = {rcPrice.left, rcMain.bottom};
  LayoutButtons();
  if (pRegionMgr && pRegionMgr->region_count() > 0)
    pRegionMgr->GetRegion(0)->Place(
        {rcAboveAxis.left, rcAboveAxis.top, rcAboveAxis.right, rcPrice.bottom}, true, bShowAuction);
}

void CFSLineChartPanelUI::ResetValues() {
  dOpen = dPreClose = kNoPrice;
  nReqMultiDay = nReqSnap = nReqMinData = nReqHq = nReqHisDay = INT_MAX;
  dPriceStep = dVolumeStep = 2147483647.0;
  nDayNum = 1;
  bDirty = true;
  // INT_MAX stands for "no index"; GetCursorIndex then falls back to the mouse position.
  nCursorIndex = nAuctionCursor = nInfoIndex = INT_MAX;
  nMouseRegion = 0;
  dBottomPrice = dRowHeight = dTopPrice = dMaxPrice = dMinPrice = kNoPrice;
  llVolumeTop = 50;
  llMaxVolume = 50;
  dLimitUp = dLimitDown = 0;
  ClearIntervalSelection();
}

int CFSLineChartPanelUI::StoredShownDays() const {
  // With five days wanted and three stored, this gives 3 and MissingDays gives 2.
  return std::min(static_cast<int>(mapDayPoints.size()), nDayNum);
}

int CFSLineChartPanelUI::MissingDays() const {
  return std::max(0, nDayNum - static_cast<int>(mapDayPoints.size()));
}

// Rebuilds everything that depends on the points: first the price and volume range, then the
// scales made from it, and last the indicator panes, which are handed the new top and bottom
// price.
void CFSLineChartPanelUI::Recalculate(bool with_indicators) {
  CalcMaxMin();
  ResetCurData();
  if (with_indicators && pRegionMgr && !mapDayPoints.empty()) {
    pRegionMgr->SetPointsPerDay(std::max(1, GetDayPointCount(nMarket)));
    // The panes take the points in hands, like the volume area.
    ZBRegionMgr::MinuteDays days;
    // Passes over the first days of the map when more are stored than shown: seven stored and five
    // shown skip two. With fewer stored than shown the count is negative and nothing is skipped.
    // The other loops over mapDayPoints work the same way.
    int skip = static_cast<int>(mapDayPoints.size()) - nDayNum;
    for (const auto& [day, points] : mapDayPoints) {
      if (skip-- > 0)
        continue;
      auto& out = days[day];
      out.reserve(points.size());
      for (const auto& p : points)
        out.push_back(ToMinuteRecord(p));
    }
    pRegionMgr->SetBarData(nPeriod, nMarket, strCodeA, &days, nDayNum, 0);
    pRegionMgr->UpdateAllMaxMin(static_cast<int>(mapDayPoints.size()), nDayNum, dTopPrice,
                                dBottomPrice);
  }
  // The paint compares what the layer was drawn from and redraws the strip
  // that changed, or all of it.
  points_dirty_ = true;
  Repaint();
}

// Finds the highest and lowest price and the largest volume of the shown days. Without a previous
// close it changes nothing, since the default range is built around that price.
void CFSLineChartPanelUI::CalcMaxMin() {
  if (dPreClose == kNoPrice)
    return;
  // A range for a chart without usable points: a previous close of 10 gives 10.2 and 9.8.
  if (dMaxPrice == kNoPrice || dMinPrice == kNoPrice || dMaxPrice == 0 || dMinPrice == 0) {
    dMaxPrice = dPreClose * 1.02;
    dMinPrice = dPreClose * 0.98;
  }
  bool first = true;
  int skip = static_cast<int>(mapDayPoints.size()) - nDayNum;
  int64_t max_hands = 0;
  for (const auto& [day, points] : mapDayPoints) {
    if (skip-- > 0)
      continue;
    for (const auto& p : points) {
      if (p.dPrice <= 0)
        continue;
      // The first valid point replaces the old range instead of widening it, so the scale can
      // shrink again when fewer days are shown.
      if (first) {
        dMaxPrice = dMinPrice = p.dPrice;
        first = false;
      }
      // The average price counts too, so that its line stays inside the scale; an average of 0
      // means none, and the price stands in for it.
      dMaxPrice = std::max({dMaxPrice, p.dPrice, p.dAvgPrice > 0 ? p.dAvgPrice : p.dPrice});
      dMinPrice = std::min({dMinPrice, p.dPrice, p.dAvgPrice > 0 ? p.dAvgPrice : p.dPrice});
      // Volumes are kept in shares and shown in hands: the scale is in hands
      // like the bars.
      max_hands = std::max(max_hands, p.llVolume / 100);
    }
  }
  // With no valid point the old maximum stays. The minimum of 1 keeps the volume scale from
  // becoming zero when nothing was traded.
  if (!first)
    llMaxVolume = std::max<int64_t>(max_hands, 1);
  // Auction prices widen the range found above and do not restart it. The volume taken is the sum
  // of both auction volumes, in hands.
  if (bShowAuction && !vecAuction.empty()) {
    for (const auto& a : vecAuction) {
      if (a.dPrice <= 0)
        continue;
      dMaxPrice = std::max(dMaxPrice, a.dPrice);
      dMinPrice = std::min(dMinPrice, a.dPrice);
      llMaxVolume = std::max(llMaxVolume, (a.llVolume + a.llVolume2) / 100);
    }
  }
}

// Derives point width, price rows and volume rows from the areas and the range of CalcMaxMin. It
// has to run after either of them changes, because the mapping methods below use its results.
void CFSLineChartPanelUI::ResetCurData() {
  // The smallest price difference shown, such as 0.01 with two decimals.
  const double unit = std::pow(10.0, -nDecimals);
  const int per_day = GetDayPointCount(nMarket);
  if (per_day * nDayNum == 0) {
    fw::log::LogDebug(L"CFSLineChartPanelUI::ResetCurData,nCurTotalNum = 0");
    dPointWidth = unit;
    return;
  }
  const int total = per_day * nDayNum;
  // The first and last points sit on the edges, so n points span n - 1 gaps: 241 points over 720
  // pixels are 3 pixels apart. A single point takes the whole width.
  dPointWidth = total > 1 ? std::abs(rcPrice.right - rcPrice.left) / static_cast<double>(total - 1)
                          : std::abs(rcPrice.right - rcPrice.left);
  // The layer's inputs hold the scales, so the paint redraws what changed.
  points_dirty_ = true;
  if (dPreClose == kNoPrice)
    return;
  double deviation;
  if (dMaxPrice == kNoPrice || dMinPrice == kNoPrice) {
    dMaxPrice = dPreClose * 1.02;
    dMinPrice = dPreClose * 0.98;
    deviation = dPreClose * 0.02;
  } else {
    // The larger distance is used both ways, which puts the previous close in the middle of the
    // scale. With a close of 10, a high of 10.3 and a low of 9.9 the distance is 0.3; over 240
    // pixels that makes 12 rows of 0.05, from 9.7 to 10.3.
    deviation = std::max(std::fabs(dMaxPrice - dPreClose), std::fabs(dMinPrice - dPreClose));
  }
  const int hp = std::abs(rcPrice.bottom - rcPrice.top);
  const int r = PriceRows(hp);
  nPriceRows = r;
  dRowHeight = hp / static_cast<double>(r);
  // At least one price unit per row, so a price that has not moved still gets a scale with some
  // height.
  dPriceStep = std::max(2 * deviation / r, unit);
  dTopPrice = dPreClose + (r / 2) * dPriceStep;
  dBottomPrice = dPreClose - (r / 2) * dPriceStep;
  // With one row r / 2 is 0 and both ends would fall on the previous close, so half a step is
  // taken each way.
  if (r == 1) {
    dTopPrice = dPreClose + dPriceStep / 2;
    dBottomPrice = dPreClose - dPriceStep / 2;
  }
  const int hv = std::abs(rcVolume.bottom - rcVolume.top);
  // A volume area under 20 pixels keeps one row, so the step never divides
  // by zero.
  nVolumeRows = std::max(1, std::min(hv / 20, 6));
  // A volume area of 80 pixels has 4 rows; a maximum of 1000 hands then gives steps of 250 and
  // rows 20 pixels high.
  dVolumeStep = static_cast<double>(llMaxVolume) / nVolumeRows;
  dVolumeRowHeight = hv / static_cast<double>(nVolumeRows);
  llVolumeTop = static_cast<int64_t>(dVolumeStep * nVolumeRows);
}

// Picks the unit step for volume labels by the top of the scale in hands: 0 below 10000 or without
// data, 1 below 100000000, and 2 from there on.
int CFSLineChartPanelUI::GetVolumeUnit() const {
  if (mapDayPoints.empty() || llVolumeTop < 10000)
    return 0;
  return llVolumeTop < 100000000 ? 1 : 2;
}

// Number of minute points in a trading day, both ends of each period included: periods 570 to 690
// and 781 to 900 give 121 + 120 = 241. It is 0 while the market's periods are unknown, so callers
// have to expect that.
int CFSLineChartPanelUI::GetDayPointCount(int16_t market) const {
  auto it = mapTradePeriods.find(market);
  if (it == mapTradePeriods.end())
    return 0;
  int n = 0;
  for (const auto& p : it->second)
    n += p.nEnd - p.nBegin + 1;
  return n;
}

int CFSLineChartPanelUI::GetTotalPointCount() const {
  const int per_day = GetDayPointCount(nMarket);
  // Missing days count with their full length and stored days with the points they have: with 241
  // points a day, two days wanted and one stored with 100 points, the total is 341.
  int total = per_day * MissingDays();
  int skip = static_cast<int>(mapDayPoints.size()) - nDayNum;
  for (const auto& [day, points] : mapDayPoints) {
    if (skip-- > 0)
      continue;
    total += static_cast<int>(points.size());
  }
  return total;
}

// Returns the point at offset i, counted from 1 at the left edge, and its day through day when
// that is given. Missing days take up the left part of the chart and yield null. The result points
// either into the stored days or at scratchPoint, which the next such call overwrites, so it is
// not for keeping.
const MinutePoint* CFSLineChartPanelUI::GetTLineDataByOffset(int i, int32_t* day) {
  if (i < 0 || mapDayPoints.empty())
    return nullptr;
  const int per_day = GetDayPointCount(nMarket);
  const int missing = MissingDays();
  if (missing > 0) {
    if (i <= per_day * missing)
      return nullptr;
    i -= per_day * missing;
  }
  if (i > nDayNum * per_day) {
    fw::log::LogDebug(L"CFSLineChartPanelUI::GetTLineDataByOffset,invalid offset : %d", i);
    return nullptr;
  }
  // From here i and total both refer to the stored days alone.
  const int total = GetTotalPointCount() - per_day * missing;
  int sum = 0;
  int skip = static_cast<int>(mapDayPoints.size()) - nDayNum;
  int seen = 0;
  const int shown = StoredShownDays();
  for (auto& [d, points] : mapDayPoints) {
    if (skip-- > 0)
      continue;
    ++seen;
    const int k = i - sum;
    // Past the last stored point of the last shown day there are minutes still without data. A
    // point with just its time is made up for them from the trading periods, dated with the
    // current trading day, so that the cursor can name a time there.
    if (i > total && seen == shown) {
      auto it = mapTradePeriods.find(nMarket);
      if (it == mapTradePeriods.end())
        return nullptr;
      int f = 0;
      // f is the offset at which the period starts. With periods 570 to 690 and 781 to 900, k =
      // 150 lies in the second, where f is 121, and gives 149 + 781 - 121 = 809.
      for (const auto& p : it->second) {
        const int h = p.nEnd - p.nBegin + f;
        if (f <= k && k <= h) {
          scratchPoint = MinutePoint{};
          scratchPoint.nTime = static_cast<int16_t>((k - 1) + p.nBegin - f);
          if (day != nullptr)
            *day = cptMin.dwTradeSequence;
          return &scratchPoint;
        }
        f = h + 1;
      }
      return nullptr;
    }
    if (static_cast<int>(points.size()) >= k && k >= 0) {
      if (day != nullptr)
        *day = d;
      // k counts from 1 inside the day, so k - 1 is the vector index; 0 is taken as the first
      // point.
      return &points[k == 0 ? 0 : k - 1];
    }
    sum += static_cast<int>(points.size());
  }
  fw::log::LogDebug(L"CFSLineChartPanelUI::GetTLineDataByIndex,not found index : %d", i);
  return nullptr;
}

// Index, from 1, of the point at or left of x; INT_MAX outside the price area or while there is no
// point width. With points 3 pixels apart, x 7 pixels from the left edge gives index 3.
int CFSLineChartPanelUI::XToIndex(int x) const {
  if (std::fabs(dPointWidth) <= 1e-6 || x < rcPrice.left || x > rcPrice.right)
    return INT_MAX;
  // A small bias keeps x of IndexToX(i) at i despite the truncation.
  return static_cast<int>((x - rcPrice.left) / dPointWidth + 1 + 1e-9);
}

// The reverse of XToIndex. With a width of 0.7 index 3 lies at 1.4 and is rounded up to 2, which
// maps back to 3; rounding down to 1 would give 2. An index of 0 or less, or a chart without days,
// gives the left edge, and one past the end the right edge.
int CFSLineChartPanelUI::IndexToX(int i) const {
  if (std::fabs(dPointWidth) <= 1e-6 || i <= 0 || mapDayPoints.empty())
    return rcPrice.left;
  if (i > GetDayPointCount(nMarket) * nDayNum)
    return rcPrice.right;
  // Round up so that XToIndex(IndexToX(i)) gives i back also for point
  // widths below one pixel.
  return rcPrice.left + static_cast<int>(std::ceil((i - 1) * dPointWidth - 1e-9));
}

int CFSLineChartPanelUI::XToAuctionIndex(int x) const {
  if (x < rcAuction.left || x > rcAuction.right || vecAuction.empty())
    return INT_MAX;
  // The auction strip has ten slots across its width; slots without a record yet fall back to the
  // last record there is.
  int i = (x - rcAuction.left) * 10 / kAuctionWidth;
  return std::clamp(i, 0, static_cast<int>(vecAuction.size()) - 1);
}

int CFSLineChartPanelUI::AuctionIndexToX(int i) const {
  if (i <= 0 || vecAuction.empty())
    return rcAuction.left;
  // Records past the tenth share the last slot.
  return (rcAuction.right - rcAuction.left) / 10 * std::min(i, 9) + rcAuction.left;
}

int CFSLineChartPanelUI::GetCursorIndex() const {
  // An index that has been set wins over the mouse position.
  return nCursorIndex != INT_MAX ? nCursorIndex : XToIndex(ptMouse.x);
}

// The y of a price on the current scale, or INT_MAX outside it. On a scale from 8 to 12 over y 0
// to 240, a price of 11 lies 180 pixels above the bottom, at 60.
int CFSLineChartPanelUI::PriceToYValue(double p) const {
  if (dTopPrice == kNoPrice || dBottomPrice == kNoPrice || p < dBottomPrice || p > dTopPrice)
    return INT_MAX;
  if (dTopPrice == dBottomPrice)
    return (rcPrice.top + rcPrice.bottom) / 2;
  return static_cast<int>(rcPrice.bottom - (p - dBottomPrice) / (dTopPrice - dBottomPrice) *
                                               (rcPrice.bottom - rcPrice.top));
}

double CFSLineChartPanelUI::YToPriceValue(int y) const {
  if (dRowHeight == 0 || dRowHeight == kNoPrice || y < rcPrice.top || y > rcPrice.bottom)
    return kNoPrice;
  // Pixels above the bottom edge, turned into rows and then into price. With the bottom at y 240
  // and 9.7, rows of 20 pixels and steps of 0.05, y 120 is 6 rows up, at 10.
  return (std::abs(rcPrice.bottom - rcPrice.top) + rcPrice.top - y) / dRowHeight * dPriceStep +
         dBottomPrice;
}

// Places a price of an overlaid security on a scale of its own, centred on its reference price
// ref, so that ref falls at the middle of the price area, where the chart has its previous close.
// Returns INT_MAX for a price beyond that scale.
int CFSLineChartPanelUI::OverlayPriceToY(double p, double ref, double high, double low) const {
  double g, d;
  if (high == kNoPrice || low == kNoPrice) {
    g = ref * 0.02;
    d = 0;
  } else {
    d = std::fabs(high - ref);
    g = std::max(d, std::fabs(low - ref));
  }
  // Tests the chart's own range, not the overlay's: when it touches a price limit, the headroom
  // below is left out.
  const bool at_limit = (dLimitUp > 0 && std::fabs(dMaxPrice - dLimitUp) <= 0.01) ||
                        (dLimitDown > 0 && std::fabs(dMinPrice - dLimitDown) <= 0.01);
  if (!at_limit && ref > 0) {
    const double l = ref * 0.1;
    if (std::fabs(g - l) > 0.01 && d / ref <= 0.11) {
      // A tenth more room at both ends, capped at 10 percent of ref on a one-day chart. With ref
      // 20, high 20.6 and low 19.8, g grows from 0.6 to 0.66, well under the cap of 2.
      g *= 1.1;
      if (nDayNum == 1)
        g = std::min(g, l);
    }
  }
  const int r = PriceRows(std::abs(rcPrice.bottom - rcPrice.top));
  // Half the height of the scale, built from rows as in ResetCurData, including the half step for
  // a single row.
  const double t = std::max(std::pow(10.0, -nDecimals), 2 * g / r) * (r / 2 == 0 ? 0.5 : r / 2);
  if (p < ref - t || p > ref + t)
    return INT_MAX;
  if (2 * t < 1e-12)
    return (rcPrice.top + rcPrice.bottom) / 2;
  return static_cast<int>(rcPrice.bottom -
                          (p - (ref - t)) / (2 * t) * (rcPrice.bottom - rcPrice.top));
}

// Takes the key as minutes since midnight. Times after 11:30 (690) move back by the 90 minutes of
// the midday break: 14:00 is 840, becomes 750 and lies 180 points right of 9:30. The result is
// held within the chart's width, then shifted by half a point.
int CFSLineChartPanelUI::TimeToX(int64_t key) {
  int m = static_cast<int>(key);
  if (m > 690)
    m -= 90;
  const int x = static_cast<int>((m - 570) * dPointWidth + rcPrice.left);
  return static_cast<int>(std::clamp(x, rcPrice.left, rcMain.right) + dPointWidth / 2);
}

// Gives the day of the point under x, not its minute. Where there is no point, x itself comes
// back.
int64_t CFSLineChartPanelUI::XToTime(int x) {
  const int i = XToIndex(x);
  if (i == INT_MAX)
    return x;
  int32_t day = 0;
  const MinutePoint* p = GetTLineDataByOffset(i, &day);
  return p == nullptr ? x : day;
}

// Points from x2 to x1, positive when x1 is further right. An x outside the price area counts as
// index INT_MAX, so one such x gives a very large distance and two give 0. Indexes start at 1, so
// the subtractions cannot overflow.
int CFSLineChartPanelUI::BarsBetween(int x1, int x2) {
  const int a = XToIndex(x1), b = XToIndex(x2);
  if (a == INT_MAX)
    return b == INT_MAX ? 0 : INT_MAX - b;
  if (b == INT_MAX)
    return a - INT_MAX;
  return a - b;
}

void CFSLineChartPanelUI::Redraw(const RECT*) {
  Repaint();
}

HWND CFSLineChartPanelUI::GetHostWnd() {
  // The window kept by Init serves as the fallback while no manager is attached.
  return GetManager() != nullptr ? GetManager()->GetPaintWindow() : m_hWnd;
}

}  // namespace fsline
