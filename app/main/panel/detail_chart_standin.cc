#include "app/main/panel/detail_chart_standin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/charts/drawing/draw_tool_bar.h"
#include "app/charts/indicators/zb_modul.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_marks.h"
#include "app/charts/timesharing/fs_info_box.h"
#include "app/charts/timesharing/fs_interval_dlg.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/option_controls.h"
#include "app/main/panel/block_detail_host.h"
#include "app/panels/detail/index_stock_panel.h"
#include "app/panels/detail/single_stock_panel.h"
#include "base/log.h"
#include "base/not_available.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace mainpanel {
namespace {

// "screen rect[l,t,r,b]" of |r|, a rectangle of |pm|'s window.
std::wstring ScreenRectText(DuiLib::CPaintManagerUI* pm, const RECT& r) {
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ClientToScreen(pm->GetPaintWindow(), &tl);
  ClientToScreen(pm->GetPaintWindow(), &br);
  return sysapi::FormatW(L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                         static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
}

// Where each shown item of the open menu |list| is on the screen, one line
// "<kind> menu item[text] screen rect[l,t,r,b]" each.
void LogMenuItemRects(DuiLib::CMenuUI* list, const std::wstring& kind) {
  DuiLib::CPaintManagerUI* pm = list->GetManager();
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    if (!item || !item->IsVisible())
      continue;
    fw::log::LogInfo(L"[DetailChartStandIn] %ls menu item[%ls] %ls.", kind.c_str(),
                     item->GetText().GetData(), ScreenRectText(pm, item->GetPos()).c_str());
  }
}

// The chart with a line in the log whenever what it painted changed. Until
// the owning K-line chart forwards the window's input, the chart takes it
// from its window itself: keys while it is shown, mouse messages over it
// (and, once a button went down over it, until the button is up), and a
// mouse-leave when the pointer leaves it.
class StandInChart : public fsline::CFSLineChartPanelUI, public DuiLib::IMessageFilterUI {
 public:
  StandInChart() {
    SetCursorInfoSink(&info_box_);
    SetIntervalSink(&interval_box_);
  }
  ~StandInChart() override {
    if (filtering_ && filter_manager_)
      filter_manager_->RemoveMessageFilter(this);
    // The box goes before the sink does; the chart's own end finds none.
    info_box_.Hide();
    SetCursorInfoSink(nullptr);
    SetIntervalSink(nullptr);  // interval_box_ then lets go of the dialog
  }

  void StartInput() {
    if (filtering_ || !GetManager())
      return;
    filter_manager_ = GetManager();
    filtering_ = filter_manager_->AddMessageFilter(this);
  }

  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override {
    handled = false;
    if (!IsVisible() || !CBaseLine::m_bVisible) {
      inside_ = pressed_ = false;
      return 0;
    }
    switch (msg) {
      case WM_KEYDOWN:
        CFSLineChartPanelUI::MessageHandler(msg, wparam, lparam);
        return 0;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        break;
      case WM_MOUSELEAVE:
        // The pointer left the window (for another window, the chart's
        // menu among them): the chart gets the leave at the pointer's
        // place. Over the chart's price area it keeps its cursor, and the
        // next move outside the chart sends the leave again.
        if (inside_ && !pressed_) {
          POINT at{};
          ::GetCursorPos(&at);
          ::ScreenToClient(GetManager()->GetPaintWindow(), &at);
          CFSLineChartPanelUI::MessageHandler(WM_MOUSELEAVE, 0, MAKELPARAM(at.x, at.y));
          inside_ = ptMouse.x != INT_MAX;
        }
        return 0;
      default:
        return 0;
    }
    const POINT pt{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
    const RECT& pos = GetPos();
    const bool over = pt.x >= pos.left && pt.x < pos.right && pt.y >= pos.top && pt.y < pos.bottom;
    if (!over && !pressed_) {
      if (inside_) {
        inside_ = false;
        CFSLineChartPanelUI::MessageHandler(WM_MOUSELEAVE, 0, lparam);
      }
      return 0;
    }
    inside_ = over;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
      pressed_ = true;
    else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP)
      pressed_ = false;
    CFSLineChartPanelUI::MessageHandler(msg, wparam, lparam);
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP)
      fw::log::LogInfo(L"[DetailChartStandIn] right button %ls at [%d,%d]: interval[%d] %d-%d.",
                       msg == WM_RBUTTONDOWN ? L"down" : L"up", static_cast<int>(pt.x),
                       static_cast<int>(pt.y), bInterval ? 1 : 0, nIntervalBegin, nIntervalEnd);
    if (msg == WM_RBUTTONUP)
      LogMenuItems();
    return 0;
  }

  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override {
    const bool result = CFSLineChartPanelUI::DoPaint(hDC, rcPaint, pStopControl);
    LogPainted();
    LogStrip();
    return result;
  }

 private:
  void LogPainted() {
    DuiLib::CPaintManagerUI* pm = GetManager();
    if (!pm)
      return;
    int points = 0;
    for (const auto& [day, list] : mapDayPoints)
      points += static_cast<int>(list.size());
    std::wstring line =
        sysapi::FormatW(L"market[%d] code[%ls] days[%d] points[%d] ", static_cast<int>(nMarket),
                        strCode.c_str(), nDayNum, points) +
        ScreenRectText(pm, GetPos());
    if (line == logged_)
      return;
    logged_ = line;
    fw::log::LogInfo(L"[DetailChartStandIn] chart painted %ls.", line.c_str());
  }

  // The indicator strip's KDJ option (its state and place on the screen)
  // and the panes as painted, each time that changes, for the program's
  // stages.
  void LogStrip() {
    DuiLib::CPaintManagerUI* pm = GetManager();
    DuiLib::CControlUI* kdj = pm && pZBStrip ? pm->FindSubControlByName(pZBStrip, L"KDJ") : nullptr;
    auto* option = dynamic_cast<DuiLib::COptionUI*>(kdj);
    if (!option)
      return;
    std::wstring panes;
    for (int i = 0; pRegionMgr && i < pRegionMgr->region_count(); ++i)
      panes += (i ? L"," : L"") + pRegionMgr->GetRegionZBNames(i);
    std::wstring line =
        sysapi::FormatW(L"option[KDJ] selected[%d] volume[%d] panes[%ls] ",
                        option->IsSelected() ? 1 : 0, bShowVolume ? 1 : 0, panes.c_str()) +
        ScreenRectText(pm, option->GetPos());
    if (line == strip_logged_)
      return;
    strip_logged_ = line;
    fw::log::LogInfo(L"[DetailChartStandIn] chart strip %ls.", line.c_str());
  }

  // Where the open menu shows "多日分时图", "分时重播", "开启集合竞价" and
  // "超级盘口", for the program's stages.
  void LogMenuItems() {
    DuiLib::CMenuUI* list = RightMenuList();
    if (!list || !list->GetManager())
      return;
    for (int i = 0; i < list->GetCount(); ++i) {
      DuiLib::CControlUI* item = list->GetItemAt(i);
      const std::wstring text = item->GetText().GetData();
      if (!item->IsVisible() || (text != L"多日分时图" && text != L"分时重播" &&
                                 text != L"开启集合竞价" && text != L"超级盘口"))
        continue;
      const RECT& r = item->GetPos();
      POINT tl{r.left, r.top};
      POINT br{r.right, r.bottom};
      const HWND menu = list->GetManager()->GetPaintWindow();
      ClientToScreen(menu, &tl);
      ClientToScreen(menu, &br);
      fw::log::LogInfo(L"[DetailChartStandIn] menu item[%ls] screen rect[%d,%d,%d,%d].",
                       text.c_str(), static_cast<int>(tl.x), static_cast<int>(tl.y),
                       static_cast<int>(br.x), static_cast<int>(br.y));
    }
  }

  std::wstring logged_;
  std::wstring strip_logged_;
  fsline::FxtInfoBoxSink info_box_{this};
  fsline::FsIntervalDialogSink interval_box_{this};
  DuiLib::CPaintManagerUI* filter_manager_ = nullptr;  // not owned
  bool filtering_ = false;
  bool inside_ = false;
  bool pressed_ = false;
};

// The day K-line chart beside the time-sharing chart: logs what it painted
// (bars, the newest bar's date and close, its place on the screen) each
// time that changes.
class StandInKLine : public kline::CKLineChartPanelUI {
 public:
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override {
    const bool result = CKLineChartPanelUI::DoPaint(hDC, rcPaint, pStopControl);
    DuiLib::CPaintManagerUI* pm = GetManager();
    if (!pm)
      return result;
    const int bars = m_pShowData ? static_cast<int>(m_pShowData->size()) : 0;
    const kline::KLineBar* newest = bars > 0 ? &m_pShowData->rbegin()->second : nullptr;
    const RECT& pos = GetPos();
    POINT tl{pos.left, pos.top};
    POINT br{pos.right, pos.bottom};
    ClientToScreen(pm->GetPaintWindow(), &tl);
    ClientToScreen(pm->GetPaintWindow(), &br);
    std::wstring line = sysapi::FormatW(
        L"market[%d] code[%ls] period[%d] bars[%d] newest[%d %.4f] points[%d] cross[%d] "
        L"cursor[%d] screen rect[%d,%d,%d,%d]",
        static_cast<int>(m_nMarket), m_strCode.c_str(), m_nPeriod, bars, newest ? newest->date : 0,
        newest ? newest->close : 0.0, static_cast<int>(CloseLine().size()), g_bShowCross ? 1 : 0,
        m_nCursorIndex == kline::kNoneIndex ? -1 : m_nCursorIndex, static_cast<int>(tl.x),
        static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
    // The panes as painted and how often the body picture was rebuilt.
    std::wstring panes;
    for (int i = 0; m_pZBRegionMgr && i < m_pZBRegionMgr->region_count(); ++i)
      panes += (i ? L"," : L"") + m_pZBRegionMgr->GetRegionZBNames(i);
    line += sysapi::FormatW(L" panes[%ls] bodies[%d]", panes.c_str(), m_nBodyRebuilds);
    // The first sub pane's indicator-menu button and the tab bar, on the
    // screen.
    RECT menu{0, 0, 0, 0};
    if (!m_vecZBButtons.empty() && !m_vecZBButtons[0].empty())
      m_vecZBButtons[0][0]->GetRect(&menu);
    POINT ml{menu.left, menu.top}, mr{menu.right, menu.bottom};
    ClientToScreen(pm->GetPaintWindow(), &ml);
    ClientToScreen(pm->GetPaintWindow(), &mr);
    line += sysapi::FormatW(L" zbmenu[%d,%d,%d,%d] zbtab[%d]", static_cast<int>(ml.x),
                            static_cast<int>(ml.y), static_cast<int>(mr.x), static_cast<int>(mr.y),
                            m_pKLineZBTab && m_pKLineZBTab->IsVisible() ? 1 : 0);
    // The first group button of the tab bar, on the screen.
    RECT ct{0, 0, 0, 0};
    if (DuiLib::CControlUI* b =
            m_pKLineZBTab ? m_pKLineZBTab->FindSubControl(L"kline_zb_ct_btn") : nullptr)
      ct = b->GetPos();
    POINT cl{ct.left, ct.top}, cr{ct.right, ct.bottom};
    ClientToScreen(pm->GetPaintWindow(), &cl);
    ClientToScreen(pm->GetPaintWindow(), &cr);
    line += sysapi::FormatW(L" zbct[%d,%d,%d,%d] menuopen[%d]", static_cast<int>(cl.x),
                            static_cast<int>(cl.y), static_cast<int>(cr.x), static_cast<int>(cr.y),
                            LogOpenMenu());
    // The drawing tool bar: shown, its line tool and close buttons on
    // the screen, and the shapes drawn on this chart.
    line += DrawToolBarText();
    line += MarksText(pm->GetPaintWindow());
    LogMenuItems(OpenRightMenuList(), m_hRightMenu, &right_menu_logged_, L"right");
    LogMenuItems(m_hCompareMenu != nullptr && ::IsWindow(m_hCompareMenu)
                     ? m_pCompareMenu->GetMenuUI()
                     : nullptr,
                 m_hCompareMenu, &compare_menu_logged_, L"compare");
    if (line != logged_) {
      logged_ = line;
      fw::log::LogInfo(L"[DetailChartStandIn] kline painted %ls.", line.c_str());
    }
    LogFormulas();
    return result;
  }

 private:
  // " marklabel[l,t,r,b] execmark[incr|decr date l,t,r,b]": the event-mark
  // label button and the first executive mark drawn, on the screen
  // ("execmark[none]" while the executive switch is off or no mark of the
  // stock lies on the shown bars).
  std::wstring MarksText(HWND window) {
    auto screen = [window](const RECT& r) {
      POINT tl{r.left, r.top}, br{r.right, r.bottom};
      ClientToScreen(window, &tl);
      ClientToScreen(window, &br);
      return sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                             static_cast<int>(br.x), static_cast<int>(br.y));
    };
    RECT label{0, 0, 0, 0};
    m_btnMarkLabel.GetRect(&label);
    std::wstring text = L" marklabel[" + screen(label) + L"]";
    constexpr int kExecSwitch = 5;
    auto it = m_bMarkSwitch[kExecSwitch] ? m_mapExecMarks.find(kline::ReadLeadingNumber(m_strCodeA))
                                         : m_mapExecMarks.end();
    if (it != m_mapExecMarks.end()) {
      for (const auto& [kind, list] :
           {std::pair{L"incr", &it->second.increases}, std::pair{L"decr", &it->second.decreases}}) {
        for (const kline::DateMark& m : *list) {
          if (m.rc.right > m.rc.left)
            return text + sysapi::FormatW(L" execmark[%ls %d ", kind, m.date) + screen(m.rc) + L"]";
        }
      }
    }
    return text + L" execmark[none]";
  }

  // " drawbar[shown] linebtn[l,t,r,b] drawclose[l,t,r,b] shapes[n]": the
  // line tool (the default button of its group).
  std::wstring DrawToolBarText() {
    CDrawToolBar* bar = CDrawToolBar::MainBar();
    const bool ours = bar != nullptr && bar->manager() == GetDrawManager();
    const bool shown = ours && ::IsWindow(bar->GetHWND()) && ::IsWindowVisible(bar->GetHWND());
    auto screen = [bar, shown](const wchar_t* name) {
      RECT r{0, 0, 0, 0};
      DuiLib::CControlUI* c = shown ? bar->GetPaintManager()->FindControl(name) : nullptr;
      if (c != nullptr)
        r = c->GetPos();
      POINT tl{r.left, r.top}, br{r.right, r.bottom};
      if (c != nullptr) {
        ClientToScreen(bar->GetHWND(), &tl);
        ClientToScreen(bar->GetHWND(), &br);
      }
      return sysapi::FormatW(L"[%d,%d,%d,%d]", static_cast<int>(tl.x), static_cast<int>(tl.y),
                             static_cast<int>(br.x), static_cast<int>(br.y));
    };
    return sysapi::FormatW(L" drawbar[%d] linebtn", shown ? 1 : 0) + screen(L"tb3_zx") +
           L" drawclose" + screen(L"close_btn") +
           sysapi::FormatW(L" shapes[%d]", static_cast<int>(GetDrawManager()->shapes().size())) +
           FirstShapeText();
  }

  // " line[x0,y0,x1,y1]": where the first shape's two points are on the
  // chart (-1 off screen).
  std::wstring FirstShapeText() {
    CDrawManager* m = GetDrawManager();
    if (m->shapes().empty() || m->shapes()[0]->count() < 2)
      return L"";
    const CDrawBase& s = *m->shapes()[0];
    const RECT& pane = m->pane_rect();
    return sysapi::FormatW(L" line[%d,%d,%d,%d] pane[%d,%d,%d,%d]", TimeToX(s.point(0).key),
                           PriceToY(s.point(0).price), TimeToX(s.point(1).key),
                           PriceToY(s.point(1).price), static_cast<int>(pane.left),
                           static_cast<int>(pane.top), static_cast<int>(pane.right),
                           static_cast<int>(pane.bottom));
  }

  // Where the items of the open right-click or stock compare menu are,
  // once per menu window.
  void LogMenuItems(DuiLib::CMenuUI* list, HWND window, HWND* logged, const wchar_t* kind) {
    if (!list || !list->GetManager()) {
      *logged = nullptr;  // a window handle may come again for the next menu
      return;
    }
    if (window == *logged)
      return;
    *logged = window;
    LogMenuItemRects(list, std::wstring(L"kline ") + kind);
  }

  // Where the items of the chart's open pane or group menu are, once per
  // menu window; 0 without an open menu.
  int LogOpenMenu() {
    if (m_hPaneMenu == nullptr || !::IsWindow(m_hPaneMenu))
      return 0;
    DuiLib::CMenuUI* list = OpenPaneMenuList();
    if (!list || !list->GetManager() || m_hPaneMenu == menu_logged_)
      return 1;
    menu_logged_ = m_hPaneMenu;
    LogMenuItemRects(list, L"kline");
    return 1;
  }

  // Each indicator of the panes as calculated: its outputs, the shown bars
  // where one of its lines has a value other than 0, the shown bars its
  // drawings (STICKLINE, DRAWTEXT ...) mark, and their names.
  void LogFormulas() {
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
    if (line == formulas_)
      return;
    formulas_ = line;
    fw::log::LogInfo(L"[DetailChartStandIn] kline formulas%ls.", line.c_str());
  }

  static bool Shown(float v) { return std::isfinite(v) && std::fabs(v) < 1e30f; }

  std::wstring logged_;
  std::wstring formulas_;
  HWND menu_logged_ = nullptr;
  HWND right_menu_logged_ = nullptr;
  HWND compare_menu_logged_ = nullptr;
};

}  // namespace

// ---- The time-sharing chart's indicator strip ----

void DetailChartStandInPanel::BindIndicatorStrip(fsline::CFSLineChartPanelUI* chart,
                                                 DuiLib::CControlUI* strip) {
  if (!strip)
    return;
  // "主力控盘" is for single stocks only.
  chart->nPanelKind = kind();
  chart->BindZBOptions(strip);
  // The options show what the chart shows: its panes' indicators and the
  // volume pane.
  chart->RefreshZBOptions();
  if (DuiLib::CPaintManagerUI* pm = chart->GetManager())
    if (auto* volume = dynamic_cast<DuiLib::COptionUI*>(pm->FindSubControlByName(strip, L"成交量")))
      volume->Selected(chart->bShowVolume, false);
}

DetailChartStandInPanel::DetailChartStandInPanel(DuiLib::CPaintManagerUI* pm, int kind)
    : DetailPlaceholderPanel(pm, kind) {}

bool DetailChartStandInPanel::Create(DuiLib::CContainerUI* parent) {
  // The strip's option class, for layouts built before the program's
  // control table was registered (tests build the page alone).
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  if (!factory->IsRegistered(L"COptionSelectNoEventUI"))
    factory->RegistControl(L"COptionSelectNoEventUI", []() -> DuiLib::CControlUI* {
      return new DuiLib::COptionSelectNoEventUI;
    });
  if (!CreateFromXml(parent, kLayout, nullptr))
    return false;
  auto* box = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"detail_chart_box"));
  if (!box)
    return false;
  auto* chart = new StandInChart;
  chart->SetName(L"detail_fs_chart");
  // Above its indicator strip, when the layout has one.
  DuiLib::CControlUI* strip = FindSubControl(L"fs_zb_strip");
  const int strip_at = strip ? box->GetItemIndex(strip) : -1;
  if (!(strip_at >= 0 ? box->AddAt(chart, strip_at) : box->Add(chart))) {
    delete chart;
    return false;
  }
  chart->StartInput();
  // The full chart (header, auction strip, indicator panes) with a MACD
  // pane under the volume, as the detail page opens.
  chart->SetCompactMode(0);
  if (chart->pRegionMgr) {
    chart->pRegionMgr->NewRegion();
    int pane = -1;
    if (chart->pRegionMgr->SetZB(L"MACD", &pane) < 0) {
      fw::log::LogError(L"[DetailChartStandIn] the indicator MACD is not available.");
      chart->pRegionMgr->DeleteRegion(chart->pRegionMgr->region_count() - 1);
    }
  }
  BindIndicatorStrip(chart, strip);
  chart_ = chart;
  auto* day = new StandInKLine;
  day->SetName(L"detail_kline_chart");
  if (!box->Add(day)) {
    delete day;
    return true;
  }
  day->SetCompact(false);
  day->SetPeriod(kline::kPeriodDay);
  // The period tab strip over the K-line chart.
  day->SetPeriodStripOn(true);
  // The full chart's panes: MA on the price pane, VOL, and MACD below.
  day->InitZBRegions();
  if (!day->ToggleZB(L"MACD"))
    fw::log::LogError(L"[DetailChartStandIn] the K-line indicator MACD is not available.");
  kline_ = day;
  return true;
}

void DetailChartStandInPanel::Show(int market, const std::wstring& code, const std::wstring& name) {
  DetailPlaceholderPanel::Show(market, code, name);
  if (!chart_)
    return;
  fw::NotAvailable("the index and block detail pages");
  fw::log::LogInfo(
      L"[DetailChartStandIn] kind[%d] shows market[%d] code[%ls] name[%ls] in the charts.", kind(),
      market, code.c_str(), name.c_str());
  chart_->SetStock(static_cast<int16_t>(market), code, INT_MAX, false);
  if (kline_) {
    kline_->CBaseLine::m_bVisible = true;
    kline_->SetStock(market, code, true, INT_MAX, 0);
  }
  // Requests go out now when the quote connection is up; otherwise the
  // chart's own connection handling sends them later.
  chart_->ReConnect();
}

IndexStockHostPanel::IndexStockHostPanel(DuiLib::CPaintManagerUI* pm)
    : DetailPlaceholderPanel(pm, 3) {}

bool IndexStockHostPanel::Create(DuiLib::CContainerUI* parent) {
  // The page's notifications reach it through the window's pump.
  if (!CreateFromXml(parent, L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\"/></Window>",
                     PumpAbove(parent)))
    return false;
  auto* box = static_cast<DuiLib::CContainerUI*>(root_control());
  if (!box)
    return false;
  auto* page = new IndexStockPanel(GetManager());
  page->set_holder(static_cast<single_detail_interface::ISingleDetailHolder*>(
      parent->GetInterface(L"single_detail_holder")));
  if (!page->CreateContent(box)) {
    if (box->GetItemIndex(page) < 0)
      delete page;
    return false;
  }
  page_ = page;
  return true;
}

void IndexStockHostPanel::Show(int market, const std::wstring& code, const std::wstring& name) {
  DetailPlaceholderPanel::Show(market, code, name);
  if (!page_)
    return;
  page_->BindDetail(market, code, entry_id_);
  if (!name.empty())
    page_->SetStockName(name);
}

LPVOID IndexStockHostPanel::GetInterface(LPCTSTR name) {
  if (page_ && std::wstring(name) == L"single_detail_panel_base")
    return page_->GetInterface(name);
  return DetailPlaceholderPanel::GetInterface(name);
}

DetailPanelMaker ChartStandInMaker(bool index_page) {
  return [index_page](int kind, DuiLib::CPaintManagerUI* pm) -> DetailPlaceholderPanel* {
    if (kind == 3 && index_page)
      return new IndexStockHostPanel(pm);
    if (kind == 1 || kind == 3)
      return new DetailChartStandInPanel(pm, kind);
    if (kind == 2)
      return new BlockDetailHostPanel(pm);
    return new DetailPlaceholderPanel(pm, kind);
  };
}

void InstallSingleStockTimeSharingHost() {
  SingleStockPanel::SetTimeSharingHost([](DuiLib::CContainerUI* box, int market,
                                          const std::wstring& code, const std::wstring& name) {
    DetailChartStandInPanel* standin = nullptr;
    if (box->GetCount() > 0)
      standin = dynamic_cast<DetailChartStandInPanel*>(box->GetItemAt(0));
    if (!standin) {
      standin = new DetailChartStandInPanel(box->GetManager(), 1);
      if (!standin->Create(box)) {
        if (box->GetItemIndex(standin) < 0)
          delete standin;
        return;
      }
    }
    standin->Show(market, code, name);
    // The page names the stock itself.
    if (DuiLib::CControlUI* text = standin->FindSubControl(L"detail_text"))
      text->SetVisible(false);
  });
}

}  // namespace mainpanel
