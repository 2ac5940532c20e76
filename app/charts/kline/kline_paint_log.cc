// The K-line chart's paint log: what it painted, where the items of its
// open menus are and its panes' indicators as calculated, each line only
// when it changed, for the program's stages.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/charts/drawing/draw_tool_bar.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_modul.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_marks.h"
#include "app/controls/ccontrol_menu.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace kline {
namespace {

// Where each shown item of the open menu |list| is on the screen, one line
// "<kind> menu item[text] screen rect[l,t,r,b]" each.
void LogMenuItemRects(DuiLib::CMenuUI* list, const std::wstring& kind) {
  DuiLib::CPaintManagerUI* pm = list->GetManager();
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    if (!item || !item->IsVisible())
      continue;
    fw::log::LogInfo(L"[CKLineChartPanelUI] %ls menu item[%ls] screen rect[%ls].", kind.c_str(),
                     item->GetText().GetData(),
                     ChartScreenRectText(pm->GetPaintWindow(), item->GetPos()).c_str());
  }
}

bool Shown(float v) {
  return std::isfinite(v) && std::fabs(v) < 1e30f;
}

}  // namespace

void CKLineChartPanelUI::LogPainted() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm)
    return;
  const int bars = m_pShowData ? static_cast<int>(m_pShowData->size()) : 0;
  const kline::KLineBar* newest = bars > 0 ? &m_pShowData->rbegin()->second : nullptr;
  const HWND window = pm->GetPaintWindow();
  std::wstring line = sysapi::FormatW(
      L"market[%d] code[%ls] period[%d] bars[%d] newest[%d %.4f] points[%d] cross[%d] "
      L"cursor[%d] screen rect[%ls]",
      static_cast<int>(m_nMarket), m_strCode.c_str(), m_nPeriod, bars, newest ? newest->date : 0,
      newest ? newest->close : 0.0, static_cast<int>(CloseLine().size()), g_bShowCross ? 1 : 0,
      m_nCursorIndex == kline::kNoneIndex ? -1 : m_nCursorIndex,
      ChartScreenRectText(window, GetPos()).c_str());
  // The panes as painted and how often the body picture was rebuilt.
  std::wstring panes;
  for (int i = 0; m_pZBRegionMgr && i < m_pZBRegionMgr->region_count(); ++i)
    panes += (i ? L"," : L"") + m_pZBRegionMgr->GetRegionZBNames(i);
  line += sysapi::FormatW(L" panes[%ls] bodies[%d]", panes.c_str(), m_painter.body_rebuilds());
  // The first sub pane's indicator-menu button and the tab bar, on the
  // screen.
  RECT menu{0, 0, 0, 0};
  if (!m_controls.m_vecZBButtons.empty() && !m_controls.m_vecZBButtons[0].empty())
    m_controls.m_vecZBButtons[0][0]->GetRect(&menu);
  line +=
      sysapi::FormatW(L" zbmenu[%ls] zbtab[%d]", ChartScreenRectText(window, menu).c_str(),
                      m_controls.m_pKLineZBTab && m_controls.m_pKLineZBTab->IsVisible() ? 1 : 0);
  // The first group button of the tab bar, on the screen.
  RECT ct{0, 0, 0, 0};
  if (DuiLib::CControlUI* b = m_controls.m_pKLineZBTab
                                  ? m_controls.m_pKLineZBTab->FindSubControl(L"kline_zb_ct_btn")
                                  : nullptr)
    ct = b->GetPos();
  line += sysapi::FormatW(L" zbct[%ls] menuopen[%d]", ChartScreenRectText(window, ct).c_str(),
                          LogOpenMenu());
  // The drawing tool bar: shown, its line tool and close buttons on
  // the screen, and the shapes drawn on this chart.
  line += DrawToolBarLogText();
  line += MarksLogText(window);
  LogMenuItems(OpenRightMenuList(), m_controls.m_hRightMenu, &logged_right_menu_, L"right");
  const HWND compare_menu = m_compare.m_hCompareMenu;
  LogMenuItems(compare_menu != nullptr && ::IsWindow(compare_menu)
                   ? m_compare.m_pCompareMenu->GetMenuUI()
                   : nullptr,
               compare_menu, &logged_compare_menu_, L"compare");
  if (line != logged_painted_) {
    logged_painted_ = line;
    fw::log::LogInfo(L"[CKLineChartPanelUI] painted %ls.", line.c_str());
  }
  LogFormulas();
}

// " marklabel[l,t,r,b] execmark[incr|decr date l,t,r,b]": the event-mark
// label button and the first executive mark drawn, on the screen
// ("execmark[none]" while the executive switch is off or no mark of the
// stock lies on the shown bars).
std::wstring CKLineChartPanelUI::MarksLogText(HWND window) {
  auto screen = [window](const RECT& r) { return ChartScreenRectText(window, r); };
  RECT label{0, 0, 0, 0};
  m_controls.m_btnMarkLabel.GetRect(&label);
  std::wstring text = L" marklabel[" + screen(label) + L"]";
  constexpr int kExecSwitch = 5;
  auto it = m_bMarkSwitch[kExecSwitch] ? m_marks.m_mapExecMarks.find(ReadLeadingNumber(m_strCodeA))
                                       : m_marks.m_mapExecMarks.end();
  if (it != m_marks.m_mapExecMarks.end()) {
    for (const auto& [kind, list] :
         {std::pair{L"incr", &it->second.increases}, std::pair{L"decr", &it->second.decreases}}) {
      for (const DateMark& m : *list) {
        if (m.rc.right > m.rc.left)
          return text + sysapi::FormatW(L" execmark[%ls %d ", kind, m.date) + screen(m.rc) + L"]";
      }
    }
  }
  return text + L" execmark[none]";
}

// " drawbar[shown] linebtn[l,t,r,b] drawclose[l,t,r,b] shapes[n]": the
// line tool (the default button of its group).
std::wstring CKLineChartPanelUI::DrawToolBarLogText() {
  CDrawToolBar* bar = CDrawToolBar::MainBar();
  const bool ours = bar != nullptr && bar->manager() == GetDrawManager();
  const bool shown = ours && ::IsWindow(bar->GetHWND()) && ::IsWindowVisible(bar->GetHWND());
  auto screen = [bar, shown](const wchar_t* name) {
    DuiLib::CControlUI* c = shown ? bar->GetPaintManager()->FindControl(name) : nullptr;
    return c != nullptr ? L"[" + ChartScreenRectText(bar->GetHWND(), c->GetPos()) + L"]"
                        : std::wstring(L"[0,0,0,0]");
  };
  return sysapi::FormatW(L" drawbar[%d] linebtn", shown ? 1 : 0) + screen(L"tb3_zx") +
         L" drawclose" + screen(L"close_btn") +
         sysapi::FormatW(L" shapes[%d]", static_cast<int>(GetDrawManager()->shapes().size())) +
         FirstShapeLogText();
}

// " line[x0,y0,x1,y1]": where the first shape's two points are on the
// chart (-1 off screen).
std::wstring CKLineChartPanelUI::FirstShapeLogText() {
  CDrawManager* m = GetDrawManager();
  if (m->shapes().empty() || m->shapes()[0]->count() < 2)
    return L"";
  const CDrawBase& s = *m->shapes()[0];
  const RECT& pane = m->pane_rect();
  return sysapi::FormatW(
      L" line[%d,%d,%d,%d] pane[%d,%d,%d,%d]", TimeToX(s.point(0).key), PriceToY(s.point(0).price),
      TimeToX(s.point(1).key), PriceToY(s.point(1).price), static_cast<int>(pane.left),
      static_cast<int>(pane.top), static_cast<int>(pane.right), static_cast<int>(pane.bottom));
}

// Where the items of the open right-click or stock compare menu are,
// once per menu window.
void CKLineChartPanelUI::LogMenuItems(DuiLib::CMenuUI* list,
                                      HWND window,
                                      HWND* logged,
                                      const wchar_t* kind) {
  if (!list || !list->GetManager()) {
    *logged = nullptr;  // a window handle may come again for the next menu
    return;
  }
  if (window == *logged)
    return;
  *logged = window;
  LogMenuItemRects(list, kind);
}

// Where the items of the chart's open pane or group menu are, once per
// menu window; 0 without an open menu.
int CKLineChartPanelUI::LogOpenMenu() {
  if (m_controls.m_hPaneMenu == nullptr || !::IsWindow(m_controls.m_hPaneMenu))
    return 0;
  DuiLib::CMenuUI* list = OpenPaneMenuList();
  if (!list || !list->GetManager() || m_controls.m_hPaneMenu == logged_pane_menu_)
    return 1;
  logged_pane_menu_ = m_controls.m_hPaneMenu;
  LogMenuItemRects(list, L"pane");
  return 1;
}

// Each indicator of the panes as calculated: its outputs, the shown bars
// where one of its lines has a value other than 0, the shown bars its
// drawings (STICKLINE, DRAWTEXT ...) mark, and their names.
void CKLineChartPanelUI::LogFormulas() {
  std::wstring line;
  for (int p = 0; m_pZBRegionMgr && p < m_pZBRegionMgr->region_count(); ++p) {
    const _tagTREGION* pane = m_pZBRegionMgr->GetRegion(p);
    for (size_t z = 0; pane && z < pane->moduls.size(); ++z) {
      ZBModul* m = pane->moduls[z];
      if (!m || !m->kernel)
        continue;
      int32_t n = 0;
      const CalcOutputDesc* d = m->kernel->GetOutputs(&n);
      n = d ? std::min(n, m->output_count) : 0;
      int values = 0, marks = 0;
      std::string drawings;
      for (int i = m_nShowBegin; i <= m_nShowEnd && i >= 0; ++i) {
        bool value = false, mark = false;
        for (int k = 0; k < n; ++k) {
          if (d[k].directive) {
            const auto* cond = static_cast<const float*>(d[k].params[0]);
            mark = mark || (cond && i < m->bar_count && Shown(cond[i]) && cond[i] > 0.001f);
          } else if (static_cast<size_t>(k) < m->outputs.size()) {
            const std::vector<float>& b = m->outputs[static_cast<size_t>(k)];
            value =
                value || (static_cast<size_t>(i) < b.size() && i < m->bar_count &&
                          Shown(b[static_cast<size_t>(i)]) && b[static_cast<size_t>(i)] != 0.0f);
          }
        }
        values += value ? 1 : 0;
        marks += mark ? 1 : 0;
      }
      for (int k = 0; k < n; ++k) {
        const std::string name(d[k].directiveName,
                               strnlen(d[k].directiveName, sizeof d[k].directiveName));
        if (d[k].directive && drawings.find(name) == std::string::npos)
          drawings += (drawings.empty() ? "" : ",") + name;
      }
      line += sysapi::FormatW(L" %ls{pane:%d outputs:%d values:%d marks:%d drawings:%ls}",
                              sysapi::GbkToWide(m->name).c_str(), p, n, values, marks,
                              sysapi::GbkToWide(drawings).c_str());
    }
  }
  if (line == logged_formulas_)
    return;
  logged_formulas_ = line;
  fw::log::LogInfo(L"[CKLineChartPanelUI] formulas%ls.", line.c_str());
}

}  // namespace kline
