// The time-sharing chart's paint log: what it painted, its indicator strip
// and its right-click menu, each line only when it changed, for the
// program's stages.
#include <string>

#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "base/log.h"
#include "platform/sysapi/format.h"

namespace fsline {
namespace {

// "screen rect[l,t,r,b]" of |r|, a rectangle of |window|.
std::wstring ScreenRectText(HWND window, const RECT& r) {
  return L"screen rect[" + ChartScreenRectText(window, r) + L"]";
}

}  // namespace

// The whole line is built first and then compared with logged_painted_, so a repaint with the same
// market, code, days, points and rectangle writes nothing. The point count sums the days held in
// mapDayPoints, which can be more than the nDayNum on show.
void CFSLineChartPanelUI::LogPainted() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm)
    return;
  int points = 0;
  for (const auto& [day, list] : mapDayPoints)
    points += static_cast<int>(list.size());
  std::wstring line = sysapi::FormatW(L"market[%d] code[%ls] days[%d] points[%d] ",
                                      static_cast<int>(nMarket), strCode.c_str(), nDayNum, points) +
                      ScreenRectText(pm->GetPaintWindow(), GetPos());
  if (line == logged_painted_)
    return;
  logged_painted_ = line;
  fw::log::LogInfo(L"[CFSLineChartPanelUI] painted %ls.", line.c_str());
}

void CFSLineChartPanelUI::LogStrip() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  // A missing manager, strip or control leaves kdj null, and dynamic_cast turns null or a control
  // of another class into null, so the one test below covers those cases.
  DuiLib::CControlUI* kdj = pm && pZBStrip ? pm->FindSubControlByName(pZBStrip, L"KDJ") : nullptr;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(kdj);
  if (!option)
    return;
  std::wstring panes;
  // Without a region manager the loop ends at once and panes stays empty. A comma goes before each
  // name but the first: A and B give "A,B".
  for (int i = 0; pRegionMgr && i < pRegionMgr->region_count(); ++i)
    panes += (i ? L"," : L"") + pRegionMgr->GetRegionZBNames(i);
  std::wstring line =
      sysapi::FormatW(L"option[KDJ] selected[%d] volume[%d] panes[%ls] ",
                      option->IsSelected() ? 1 : 0, bShowVolume ? 1 : 0, panes.c_str()) +
      ScreenRectText(pm->GetPaintWindow(), option->GetPos());
  if (line == logged_strip_)
    return;
  logged_strip_ = line;
  fw::log::LogInfo(L"[CFSLineChartPanelUI] strip %ls.", line.c_str());
}

// WM_RBUTTONDOWN is logged as down and any other message as up, but the menu items follow on
// WM_RBUTTONUP alone.
void CFSLineChartPanelUI::LogRightButton(UINT msg, int x, int y) {
  fw::log::LogInfo(L"[CFSLineChartPanelUI] right button %ls at [%d,%d]: interval[%d] %d-%d.",
                   msg == WM_RBUTTONDOWN ? L"down" : L"up", x, y, bInterval ? 1 : 0, nIntervalBegin,
                   nIntervalEnd);
  if (msg == WM_RBUTTONUP)
    LogMenuItems();
}

// Lists nothing once the menu window is gone, since RightMenuList checks the window handle before
// it touches the menu.
void CFSLineChartPanelUI::LogMenuItems() {
  DuiLib::CMenuUI* list = RightMenuList();
  if (!list || !list->GetManager())
    return;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    const std::wstring text = item->GetText().GetData();
    if (!item->IsVisible() || (text != L"多日分时图" && text != L"分时重播" &&
                               text != L"开启集合竞价" && text != L"超级盘口"))
      continue;
    fw::log::LogInfo(L"[CFSLineChartPanelUI] menu item[%ls] %ls.", text.c_str(),
                     ScreenRectText(list->GetManager()->GetPaintWindow(), item->GetPos()).c_str());
  }
}

}  // namespace fsline
