// KLinePeriodTabs: the chart's period tab strip (set-up, place, clicks);
// and the chart's keyboard shortcuts.
#include <map>

#include "app/charts/base_line.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_period_tabs.h"
#include "app/grid/grid_services.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/gdi.h"

namespace kline {

namespace {

// The strips by the number their notification passes.
std::map<int, KLinePeriodTabs*>& Strips() {
  // A notification passes a plain int, so the map leads from that number back to the object. Being
  // a function-local static, it exists from the first use, whatever the order of static
  // initialisation.
  static std::map<int, KLinePeriodTabs*> strips;
  return strips;
}

// Starts at 1 because an id_ of 0 means that the strip is not registered.
int g_nextStripId = 1;

}  // namespace

KLinePeriodTabs::~KLinePeriodTabs() {
  if (id_ != 0)
    Strips().erase(id_);
}

void KLinePeriodTabs::Init(int period) {
  // The first number is the period id, which SelectItemById takes and a click reports to
  // PeriodTabChosen. Cells are added in this order, not by number.
  static constexpr std::pair<int, const wchar_t*> kCells[] = {
      {100, L"IDR_TEXT_KLINE_CYCLE_TLINE"}, {101, L"IDR_TEXT_KLINE_CYCLE_MOREDAYS"},
      {0, L"IDR_TEXT_KLINE_CYCLE_DAY"},     {1, L"IDR_TEXT_KLINE_CYCLE_1MIN"},
      {2, L"IDR_TEXT_KLINE_CYCLE_5MIN"},    {3, L"IDR_TEXT_KLINE_CYCLE_15MIN"},
      {4, L"IDR_TEXT_KLINE_CYCLE_30MIN"},   {5, L"IDR_TEXT_KLINE_CYCLE_60MIN"},
      {7, L"IDR_TEXT_KLINE_CYCLE_WEEK"},    {8, L"IDR_TEXT_KLINE_CYCLE_MONTH"},
      {9, L"IDR_TEXT_KLINE_CYCLE_SEASON"},  {10, L"IDR_TEXT_KLINE_CYCLE_YEAR"}};
  PeriodTabStrip& s = strip_;
  s.RemoveAllItems();
  s.m_clrBack = 0xFF2A2D36;
  s.m_clrNormal[0] = 0xFF2A2D36;
  s.m_clrNormal[1] = 0xFF949494;
  s.m_clrNormal[2] = 0xFF000000;
  s.m_clrHover[0] = 0xFF373C44;
  s.m_clrHover[1] = 0xFFE5E5E5;
  s.m_clrHover[2] = 0xFF000000;
  s.m_clrSelected[0] = 0xFF40464F;
  s.m_clrSelected[1] = 0xFFE5E5E5;
  s.m_clrSelected[2] = 0xFF000000;
  s.m_clrLine = 0xFF000000;
  s.m_nMarginLeft = s.m_nMarginTop = s.m_nSpacing = 0;
  s.m_bDrawLines = false;
  s.m_nPaintMode = 1;
  s.m_pfnNotify = &KLinePeriodTabs::OnNotify;
  // Init may run again. The old number has to leave the map first, since the destructor knows only
  // the latest id_ and would leave the older entry pointing at a deleted object.
  if (id_ != 0)
    Strips().erase(id_);
  id_ = g_nextStripId++;
  Strips()[id_] = this;
  s.m_nNotifyData = id_;
  auto* rm = DuiLib::CResourceManager::GetInstance();
  for (const auto& [id, text] : kCells) {
    // A missing text gives a blank cell rather than none, so the other cells keep their places.
    const std::wstring t = rm->HasText(text) ? rm->GetText(text).GetData() : L"";
    s.AddItem({t, id, kCellWidth, kCellHeight});
  }
  s.SelectItemById(period);
}

void KLinePeriodTabs::OnNotify(int code, int id, int data) {
  // A number whose strip has been destroyed or initialised anew is no longer in the map, and its
  // notification is dropped.
  auto it = Strips().find(data);
  if (it == Strips().end())
    return;
  IKLinePeriodTabsHost& host = it->second->host_;
  if (code == WM_PAINT)
    host.PeriodTabsRepaint();
  else if (code == WM_LBUTTONDOWN)
    host.PeriodTabChosen(id);
}

void KLinePeriodTabs::Layout(const RECT& item, int period) {
  if (!on_)
    return;
  strip_.SelectItemById(period);
  // The width follows the cells added by Init: twelve of them make 12 * kCellWidth.
  const int width = static_cast<int>(strip_.m_vecItems.size()) * kCellWidth;
  // The layout keeps the strip's row above the panes.
  strip_.SetPosition(item.left, item.top, width, kCellHeight);
}

void KLinePeriodTabs::Paint(HDC dc, int period) {
  if (!on_)
    return;
  // Selecting again before each paint keeps the highlight right when the period was changed by
  // something other than a click on the strip.
  strip_.SelectItemById(period);
  strip_.Paint(dc);
}

void KLinePeriodTabs::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (on_)
    strip_.HandleMessage(static_cast<int>(message), wParam, lParam);
}

void CKLineChartPanelUI::SetPeriodStripOn(bool on) {
  m_periodTabs.SetOn(on);
  // The rectangle is the old one; setting it again lays the chart out with or without the strip's
  // row.
  SetPos(m_rcItem, true);
}

void CKLineChartPanelUI::PaintInteraction(HDC dc) {
  m_periodTabs.Paint(dc, m_nPeriod);
  // The crosshair and the selection are drawn by the live layer.
}

}  // namespace kline

namespace kline {

// Calls that repeat the current state do nothing, so each register is matched by one unregister
// with the same id and object.
void CKLineChartPanelUI::RegisterShortcuts(bool shown) {
  // F5/Enter (7), Insert (11) and Delete (12) while the chart is shown.
  if (shown == m_bShortcutsRegistered)
    return;
  m_bShortcutsRegistered = shown;
  for (int id : {7, 11, 12}) {
    if (shown)
      grid::GridShellServices().RegisterShortcutHandler(id, this, m_hWnd);
    else
      grid::GridShellServices().UnRegisterShortcutHandler(id, this);
  }
}

}  // namespace kline
