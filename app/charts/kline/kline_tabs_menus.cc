// The K-line chart's indicator controls, continued: the indicator tab bars
// with their group menus, the pane, graph-style and valuation-period menus,
// the money-flow settings, the explanation window, the introduction page,
// the trend-line switches, the overlay entry, the mark label window and the
// stock compare launcher.
#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/kline_controls.h"
#include "app/charts/kline/kline_menu.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_popup_wnds.h"
#include "app/charts/kline/kline_services.h"
#include "app/charts/kline/kline_setting_wnd.h"
#include "app/charts/kline/zb_setting_frame.h"
#include "app/charts/zb_set_wnd.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/msg_box_wnd.h"
#include "app/keyboard/search_market.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

// The header rectangle of a pane; false when the pane does not exist.
bool PaneHeaderRect(const ZBRegionMgr* mgr, int pane, RECT* h) {
  // The rectangle is zeroed even when the function returns false, so the caller never reads an
  // uninitialised one. A null manager counts as a missing pane.
  const _tagTREGION* r = mgr ? mgr->GetRegion(pane) : nullptr;
  *h = RECT{0, 0, 0, 0};
  if (r == nullptr)
    return false;
  r->GetHeaderRect(h);
  return true;
}

// The notification of a clicked menu item, or null for any other.
const DuiLib::TNotifyUI* MenuItemClick(void* param) {
  // The menu delegates receive an untyped pointer to a TNotifyUI. A null result covers a missing
  // sender as well, so handlers may use pSender without a test of their own.
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return nullptr;
  return msg;
}

// The option names of the K-line tab bar and its group buttons.
const wchar_t* const kZBTabOptions[] = {L"MA",  L"MA2", L"MACD", L"KDJ",  L"VOL", L"BOLL", L"RSI",
                                        L"WR",  L"DMI", L"QACD", L"WAD",  L"AMV", L"HMA",  L"LMA",
                                        L"VMA", L"OBV", L"DPO",  L"JLHB", L"BIAS"};
const wchar_t* const kZBTabButtons[] = {L"kline_zb_ct_btn", L"kline_zb_sbql_btn",
                                        L"kline_zb_dszy_btn", L"kline_zb_znfz_btn",
                                        L"kline_zb_zjjk_btn"};

// The search starts at the control itself and climbs to the root, so a control that carries the
// name counts too.
bool HasAncestorNamed(DuiLib::CControlUI* c, const wchar_t* name) {
  for (; c != nullptr; c = c->GetParent()) {
    if (c->GetName() == name)
      return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tab bars.

bool CKLineChartPanelUI::CreateZBTabs() {
  // Only chart mode 0 has tab bars. The K-line bar marks the work as done: once it exists, further
  // calls return true without adding controls.
  if (m_nChartMode != 0)
    return false;
  if (m_controls.m_pKLineZBTab != nullptr)
    return true;
  // Added ahead of both bars, so it precedes them in the child order; it takes no mouse input.
  auto* spacer = new DuiLib::CControlUI;
  spacer->SetMouseEnabled(false);
  Add(spacer);
  DuiLib::CPaintManagerUI* pm = GetManager();
  DuiLib::CDialogBuilder tline;
  m_controls.m_pTLineZBTab =
      static_cast<DuiLib::CContainerUI*>(tline.Create(L"zbtab_tline.xml", nullptr, nullptr, pm));
  if (m_controls.m_pTLineZBTab != nullptr) {
    // The embedded time-sharing chart binds its own indicator options.
    Add(m_controls.m_pTLineZBTab);
    if (m_fsEmbed.Chart() != nullptr)
      m_fsEmbed.Chart()->BindZBOptions(m_controls.m_pTLineZBTab);
  }
  DuiLib::CDialogBuilder kbar;
  m_controls.m_pKLineZBTab =
      static_cast<DuiLib::CContainerUI*>(kbar.Create(L"zbtab_kline.xml", nullptr, nullptr, pm));
  if (m_controls.m_pKLineZBTab == nullptr) {
    fw::log::LogError("CKLineChartPanelUI::CreateZBTabs,zbtab_kline.xml is not available");
    UpdateZBTabs();
    return false;
  }
  Add(m_controls.m_pKLineZBTab);
  // Names that the layout lacks are skipped, so a bar with fewer options or buttons still works.
  for (const wchar_t* name : kZBTabOptions) {
    if (DuiLib::CControlUI* c = m_controls.m_pKLineZBTab->FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &CKLineChartPanelUI::OnZBTabNotify);
  }
  for (const wchar_t* name : kZBTabButtons) {
    if (DuiLib::CControlUI* c = m_controls.m_pKLineZBTab->FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &CKLineChartPanelUI::OnZBTabNotify);
  }
  UpdateZBTabs();
  return true;
}

// Serves both the options and the group buttons. An option toggles the indicator of its own name;
// a click counts only for a button that has a menu layout.
bool CKLineChartPanelUI::OnZBTabNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  if (msg->sType == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender);
    // Only the change to selected toggles the indicator. UpdateZBTabs then clears the option, so
    // the next click on it is again a change to selected: the options act as push buttons and do
    // not show which indicators are on.
    if (option->IsSelected()) {
      ToggleZB(name);
      UpdateZBTabs();
    }
  } else if (msg->sType == DUI_MSGTYPE_CLICK && NavMenuLayout(name) != nullptr) {
    ShowNavMenu(name, msg->pSender->GetPos());
  }
  return true;
}

void CKLineChartPanelUI::UpdateZBTabs() {
  if (m_controls.m_pKLineZBTab == nullptr)
    return;
  const bool full = m_nChartMode == 0;
  // A time-sharing period shows the time-sharing bar and hides the other; the remaining periods do
  // the reverse. Outside chart mode 0 both end up hidden.
  if (IsTimeSharing(m_nPeriod)) {
    m_controls.m_pKLineZBTab->SetVisible(false);
    if (m_controls.m_pTLineZBTab != nullptr)
      m_controls.m_pTLineZBTab->SetVisible(full);
    return;
  }
  if (m_controls.m_pTLineZBTab != nullptr)
    m_controls.m_pTLineZBTab->SetVisible(false);
  m_controls.m_pKLineZBTab->SetVisible(full);
  auto* set =
      static_cast<DuiLib::CContainerUI*>(m_controls.m_pKLineZBTab->FindSubControl(L"zbset"));
  if (set == nullptr)
    return;
  for (int i = 0; i < set->GetCount(); ++i) {
    DuiLib::CControlUI* c = set->GetItemAt(i);
    auto* option = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
    // The options must come first in "zbset": the loop ends at the first child of another type,
    // and options after it would stay selected.
    if (option == nullptr)
      break;
    option->Selected(false, false);
  }
}

void CKLineChartPanelUI::ShowNavMenu(const std::wstring& button, const RECT& rc) {
  const wchar_t* layout = NavMenuLayout(button);
  // One logical pixel, rounded and never below 1: a scale of 1.25 gives 1, a scale of 1.5 gives 2.
  const int one = std::max(1, static_cast<int>(m_dDpiScale + 0.5));
  // The menu opens above the button already: one that showed over the
  // pointer and then moved away from it would hand the focus back to the
  // window under the pointer and close.
  if (layout == nullptr ||
      OpenPaneMenu(layout, POINT{rc.left, rc.top - one}, &CKLineChartPanelUI::OnNavMenuItem,
                   DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Bottom) == nullptr)
    return;
  // The button's corner is needed in screen coordinates, as the menu is measured and moved in
  // them.
  POINT pt{rc.left, rc.top};
  ::ClientToScreen(m_hWnd, &pt);
  // Above the button, centred on it.
  RECT wr{0, 0, 0, 0};
  ::GetWindowRect(m_controls.m_hPaneMenu, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  // A button 60 wide at screen x 300 with a menu 100 wide gives 300 + (60 - 100) / 2 = 280, so the
  // menu overhangs by 20 on each side.
  const int mx = pt.x + ((rc.right - rc.left) - w) / 2;
  // With the button's top at 500, a menu 200 high and a gap of 1, the menu starts at 299 and ends
  // at 499, just clear of the button.
  const int my = pt.y - h - one;
  ::MoveWindow(m_controls.m_hPaneMenu, mx, my, w, h, TRUE);
}

bool CKLineChartPanelUI::OnNavMenuItem(void* param) {
  const DuiLib::TNotifyUI* msg = MenuItemClick(param);
  if (msg == nullptr)
    return false;
  const std::wstring data = msg->pSender->GetUserData().GetData();
  // Items of this one menu toggle an indicator in the chart itself. Items of the other group menus
  // are passed on to the page owner below.
  if (HasAncestorNamed(msg->pSender, L"kline_zb_ct_menu")) {
    ToggleZB(data);
    UpdateZBTabs();
    return true;
  }
  // Both notify parameters are 0, so the owner's name is what carries the chosen item. It has to
  // be set before the notification is sent.
  if (m_controls.m_pNavOwner != nullptr) {
    m_controls.m_pNavOwner->SetName(data.c_str());
    if (m_controls.m_pNavOwner->GetManager() != nullptr)
      m_controls.m_pNavOwner->GetManager()->SendNotify(m_controls.m_pNavOwner, L"navzb", 0, 0,
                                                       true);
    return true;
  }
  fw::log::LogInfo(L"CKLineChartPanelUI::OnNavMenuItem,%ls: no page owner", data.c_str());
  return true;
}

// ---------------------------------------------------------------------------
// Pane menus.

DuiLib::CMenuUI* CKLineChartPanelUI::OpenPaneMenuList() const {
  // The handle and pointer stay set after a menu has closed, and a menu deletes itself with its
  // window. The window is therefore tested before the pointer is used.
  if (m_controls.m_hPaneMenu == nullptr || !::IsWindow(m_controls.m_hPaneMenu))
    return nullptr;
  return m_controls.m_pPaneMenu->GetMenuUI();
}

// Takes the point in client coordinates and converts it to the screen. An alignment of 0 stands
// for the chart's default one. The menu is remembered in m_hPaneMenu and m_pPaneMenu, which hold
// the latest menu only; the result is null when no window was created.
CCControlMenu* CKLineChartPanelUI::OpenPaneMenu(const wchar_t* layout,
                                                POINT client,
                                                bool (CKLineChartPanelUI::*handler)(void*),
                                                DWORD alignment) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (pm == nullptr || m_hWnd == nullptr)
    return nullptr;
  ::ClientToScreen(m_hWnd, &client);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  // The handler is attached before Init creates the window, so it is in place for the first
  // notification.
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, handler);
  menu->Init(nullptr, layout, client, pm, nullptr,
             alignment != 0 ? alignment : CCControlMenu::kChartAlignment);
  m_controls.m_hPaneMenu = menu->GetHWND();
  m_controls.m_pPaneMenu = menu;
  return m_controls.m_hPaneMenu != nullptr ? menu : nullptr;
}

void CKLineChartPanelUI::ShowPaneMenu(int pane) {
  RECT h;
  if (!PaneHeaderRect(m_pZBRegionMgr, pane, &h))
    return;
  CCControlMenu* menu = OpenPaneMenu(
      pane == 0 ? L"menu_layout/menu_kLine_mainzb.xml" : L"menu_layout/menu_kLine_subzb.xml",
      POINT{h.left, h.bottom}, &CKLineChartPanelUI::OnPaneMenuItem);
  DuiLib::CMenuUI* list = menu ? menu->GetMenuUI() : nullptr;
  if (list == nullptr)
    return;
  std::wstring own = FirstZBName(m_pZBRegionMgr, pane);
  // An empty pane is matched with the item called "none", so the menu still has a selected entry.
  if (own.empty())
    own = L"none";
  // Hides indicators that some pane already shows, except this pane's own, so that none can be
  // chosen twice. With MACD in pane 1 and KDJ in pane 2, the menu of pane 1 selects MACD and hides
  // KDJ.
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    if (item == nullptr)
      continue;
    const std::wstring name = item->GetName().GetData();
    if (name == own)
      list->SelectItem(i, false, false);
    else if (m_pZBRegionMgr->FindRegionByZB(name) >= 0)
      item->SetVisible(false);
  }
  // The layout was computed with all items visible, so it has to be done again once some are
  // hidden.
  menu->Relayout();
  fw::log::LogInfo(L"CKLineChartPanelUI::ShowPaneMenu,pane:%d indicator:%ls", pane, own.c_str());
}

bool CKLineChartPanelUI::OnPaneMenuItem(void* param) {
  const DuiLib::TNotifyUI* msg = MenuItemClick(param);
  // INT_MAX in m_nClickedPane means that no pane was clicked, so there is nothing to apply the
  // item to.
  if (msg == nullptr || m_controls.m_nClickedPane == INT_MAX)
    return false;
  SetZBByName(m_controls.m_nClickedPane, msg->pSender->GetName().GetData());
  return false;
}

void CKLineChartPanelUI::ShowGraphMenu(int pane) {
  RECT h;
  if (!PaneHeaderRect(m_pZBRegionMgr, pane, &h))
    return;
  OpenPaneMenu(L"menu_layout/menu_kLine_zb_graph.xml", POINT{h.left + 418, h.bottom},
               &CKLineChartPanelUI::OnGraphMenuItem);
}

// The item's user data holds the new value as decimal text; text that does not start with a number
// is read as 0. The value is stored under the name of the pane's first indicator, so an empty pane
// changes nothing.
bool CKLineChartPanelUI::OnGraphMenuItem(void* param) {
  const DuiLib::TNotifyUI* msg = MenuItemClick(param);
  if (msg == nullptr || m_controls.m_nClickedPane == INT_MAX)
    return false;
  const std::wstring name = FirstZBName(m_pZBRegionMgr, m_controls.m_nClickedPane);
  if (name.empty())
    return false;
  ZBParam(name).nValue =
      static_cast<int32_t>(std::wcstol(msg->pSender->GetUserData().GetData(), nullptr, 10));
  LayoutPaneButtons();
  // The recalculation comes after the parameter is stored, since it has to work with the new
  // value.
  CalcOneZB(m_controls.m_nClickedPane, true);
  m_bRedrawAll = true;
  Invalidate();
  return true;
}

void CKLineChartPanelUI::ShowMainRightMenu(int pane) {
  RECT h;
  if (pane != 0 || GetManager() == nullptr || !PaneHeaderRect(m_pZBRegionMgr, pane, &h))
    return;
  const POINT at{m_rcClient.right - 195, h.bottom};
  ShowRightMenu(&at);
}

// Only the main pane has this menu. Its entries are made here: the layout's own items are removed,
// and each new one carries its period as the tag that OnValuationMenuItem reads back.
void CKLineChartPanelUI::ShowValuationMenu(int pane) {
  RECT h;
  if (pane != 0 || !PaneHeaderRect(m_pZBRegionMgr, pane, &h))
    return;
  RECT b{0, 0, 0, 0};
  m_controls.m_btnValuationPeriod.GetRect(&b);
  CCControlMenu* menu = OpenPaneMenu(L"menu_layout/menu_kline.xml", POINT{b.left, h.bottom},
                                     &CKLineChartPanelUI::OnValuationMenuItem);
  if (menu == nullptr)
    return;
  menu->ClearItems();
  // Scaled and rounded to whole pixels: at a scale of 1.25, 26 becomes 32.5 and then 33.
  const int height = static_cast<int>(26 * m_dDpiScale + 0.5);
  for (int tag : {3, 5, 10})
    menu->AddItem(ValuationPeriodCaption(tag), static_cast<UINT_PTR>(tag), 74, height);
  menu->Relayout();
}

bool CKLineChartPanelUI::OnValuationMenuItem(void* param) {
  const DuiLib::TNotifyUI* msg = MenuItemClick(param);
  if (msg == nullptr)
    return false;
  const int tag = static_cast<int>(msg->pSender->GetTag());
  // The parameter belongs to the indicator's name and not to a pane, so it is stored even when no
  // pane was clicked; only the recalculation needs the pane.
  ZBParam(L"估值通道").nValue = tag;
  m_controls.m_btnValuationPeriod.SetText(ValuationPeriodCaption(tag).c_str());
  if (m_controls.m_nClickedPane != INT_MAX)
    CalcOneZB(m_controls.m_nClickedPane, true);
  m_bRedrawAll = true;
  Invalidate();
  return true;
}

// ---------------------------------------------------------------------------
// Settings, explanation, introduction.

void CKLineChartPanelUI::ShowMFSetting(int pane) {
  const std::wstring name = FirstZBName(m_pZBRegionMgr, pane);
  const std::wstring plain = ZBPlainName(name);
  // The test uses the plain name, while the parameters are looked up under the full one.
  if (!IsMoneyFlowZB(plain))
    return;
  ZBParamRef param = ZBParam(name);
  MFSettingChoice choice = MFSettingStart(plain, param.nValue, param.nGraph);
  // The dialog edits a local copy. Any result other than 1 leaves the stored parameters and the
  // chart untouched.
  if (ControlHost().RunMFSetting(m_hWnd, &choice) != 1)
    return;
  param.nValue = choice.days;
  param.nGraph = choice.graph;
  LayoutPaneButtons();
  CalcOneZB(pane, true);
  ResetMainPaneGeometry();
  m_bRedrawAll = true;
  Invalidate();
}

void CKLineChartPanelUI::ShowZBIntro(int pane) {
  const _tagTREGION* r = m_pZBRegionMgr ? m_pZBRegionMgr->GetRegion(pane) : nullptr;
  // The pane may exist without an indicator, or its first entry may be null; both end here, before
  // the look-up by kind and name.
  if (r == nullptr || r->moduls.empty() || r->moduls[0] == nullptr || m_hWnd == nullptr)
    return;
  const CalcFormulaRecord* record =
      ZBMgr::GetInstance()->GetZB(r->moduls[0]->kind, r->moduls[0]->name.c_str());
  if (record == nullptr)
    return;
  const std::wstring title = sysapi::GbkToWide(record->name);
  // The record's texts are GBK and the window takes wide text. A null description is shown as an
  // empty one.
  const std::wstring content = sysapi::GbkToWide(record->description ? record->description : "");
  if (KLine_ZBSet* window = KLine_ZBSet::GetInstance(m_hWnd))
    window->ShowText(title, content);
}

void CKLineChartPanelUI::OpenFunctionIntro(int pane) {
  if (!m_pZBRegionMgr || m_pZBRegionMgr->GetRegion(pane) == nullptr)
    return;
  const int type = FunctionIntroTypeId(pane, ZBPlainName(FirstZBName(m_pZBRegionMgr, pane)));
  // A type of 0 means that this pane and indicator have no page.
  if (type == 0)
    return;
  const std::wstring base = KLineText(L"IDR_URL_FUNCTION_TECH", L"");
  if (base.empty()) {
    fw::log::LogInfo("CKLineChartPanelUI::OpenFunctionIntro,TYPEID:%d: no page address", type);
    return;
  }
  std::wstring url;
  const std::wstring id = std::to_wstring(type);
  // The configured address takes one of two forms. With the $TYPEID$ placeholder the number is
  // filled in; otherwise it is appended as a parameter, so for type 7 "page" becomes
  // "page?TYPEID=7" and "page?a=1" becomes "page?a=1&TYPEID=7".
  if (base.find(L"$TYPEID$") != std::wstring::npos) {
    miscutil::ParamBuilder builder;
    builder.SetParam(L"TYPEID", id.c_str());
    url = builder.Build(base.c_str());
  } else {
    url = base + (base.find(L'?') == std::wstring::npos ? L"?" : L"&") + L"TYPEID=" + id;
  }
  ControlHost().OpenUrl(url);
}

// ---------------------------------------------------------------------------
// Trend lines.

void CKLineChartPanelUI::ToggleTrendLine(int line, int pane) {
  EvntButton* lines[3] = {&m_controls.m_btnTrendLine1, &m_controls.m_btnTrendLine2,
                          &m_controls.m_btnTrendLine3};
  // A line outside 0..2 flips no button, yet the pane is still set from the present button states.
  if (line >= 0 && line <= 2) {
    lines[line]->checked = lines[line]->checked ? 0 : 1;
    lines[line]->Invalidate();
  }
  SetZBByName(pane, TrendLineZBName(m_controls.m_btnTrendLine1.checked != 0,
                                    m_controls.m_btnTrendLine2.checked != 0,
                                    m_controls.m_btnTrendLine3.checked != 0));
}

// Changes the buttons alone and never the pane's indicator, unlike ToggleTrendLine. Buttons that
// already have the wanted state are not redrawn.
void CKLineChartPanelUI::SetMFButtonsCheck(bool line1, bool line2, bool line3) {
  EvntButton* lines[3] = {&m_controls.m_btnTrendLine1, &m_controls.m_btnTrendLine2,
                          &m_controls.m_btnTrendLine3};
  const bool want[3] = {line1, line2, line3};
  for (int i = 0; i < 3; ++i) {
    if ((lines[i]->checked != 0) != want[i]) {
      lines[i]->checked = want[i] ? 1 : 0;
      lines[i]->Invalidate();
    }
  }
}

// ---------------------------------------------------------------------------
// Overlay entry.

void CKLineChartPanelUI::AddOverlayByInput() {
  if (!m_pZBRegionMgr || m_pZBRegionMgr->region_count() < 1)
    return;
  IKLineControlHost& host = ControlHost();
  // Three overlays are the limit: with three in the map the fourth is refused before the input is
  // even opened.
  if (m_mapOverlay.size() > 2) {
    host.ShowOverlayLimit(m_hWnd);
    return;
  }
  std::wstring text;
  if (host.RunOverlayInput(m_hWnd, &text) != 1)
    return;
  // Full-width letters and digits, as an input method may produce, are converted first so that the
  // search sees the ordinary forms.
  miscutil::ToHalfWidth(&text);
  if (text.empty())
    return;
  const std::vector<OverlayHit> hits = host.SearchMarket(text);
  // Only the first hit counts. When it is a program function ("功能") rather than a security,
  // nothing is added, even if a security follows it.
  if (hits.empty() || hits.front().type == L"功能")
    return;
  const OverlayHit& hit = hits.front();
  const std::string code = sysapi::WideToGbk(hit.code);
  const int32_t key = OverlayKey(hit.market, code);
  // Tested before a slot is taken: a duplicate that got further would use up a free slot and
  // replace the existing entry.
  if (m_mapOverlay.count(key) || m_dequeOverlaySlot.empty())
    return;
  KLStruct::OverlayStock o;
  o.market = static_cast<uint16_t>(hit.market);
  o.code = hit.code;
  o.codeA = code;
  o.name = hit.name;
  // The slot moves from the free list to the overlay, so reading and removing it belong together;
  // otherwise the next overlay would get the same one.
  o.slot = m_dequeOverlaySlot.back();
  m_dequeOverlaySlot.pop_back();
  o.qx = QXInfo(hit.market, code);
  // Puts the events in ascending date order, whatever order the store returned them in.
  std::sort(o.qx.begin(), o.qx.end(),
            [](const KLStruct::QXItem& a, const KLStruct::QXItem& b) { return a.date < b.date; });
  m_mapOverlay[key] = std::move(o);
  // The saved set is refreshed after the insertion, so it includes the new overlay.
  m_mapOverlaySaved = m_mapOverlay;
  SelectShowData();
  if (m_pCurPeriodData != nullptr && !m_pCurPeriodData->empty()) {
    m_input.ShowNewest(false);
    // The date is widened before the multiplication: eight digits times 10000 make twelve, which
    // no longer fit in 32 bits. The count asks for as many overlay bars as the shown series has.
    KLineOverlaySyncReq(int64_t{TodayDate()} * 10000,
                        static_cast<int32_t>(m_pCurPeriodData->size()), true);
  }
  m_data.OverlayHQReq(hit.market, code);
}

// ---------------------------------------------------------------------------
// Label window.

void CKLineChartPanelUI::ShowLabelSelectWnd() {
  if (m_hWnd == nullptr)
    return;
  // An open label window is closed before its successor is built from m_bMarkSwitch, which
  // OnLabelSelectWndClose fills from the window that closes.
  if (m_controls.m_pLabelWnd != nullptr)
    m_controls.m_pLabelWnd->CloseAndReport();
  RECT b{0, 0, 0, 0};
  m_controls.m_btnMarkLabel.GetRect(&b);
  POINT pt{b.left, b.bottom + 5};
  ::ClientToScreen(m_hWnd, &pt);
  auto* window = new CKLineLabelSelectWnd(m_bMarkSwitch, this, this, GetManager());
  if (window->Create(m_hWnd, _T("KLineLabelSelect"), WS_POPUP, WS_EX_TOOLWINDOW, pt.x, pt.y,
                     CKLineLabelSelectWnd::kWidth, CKLineLabelSelectWnd::kHeight) == nullptr) {
    // The tie to the chart is cut before the object is deleted.
    window->ForgetOwner();
    // No window came: nothing will delete it but us.
    window->DeleteWithoutWindow();
    return;
  }
  m_controls.m_pLabelWnd = window;
  window->ShowWindow(true, false);
  fw::log::LogInfo("[CKLineChartPanelUI] label window at [%ld,%ld] size [%d,%d]", pt.x, pt.y,
                   CKLineLabelSelectWnd::kWidth, CKLineLabelSelectWnd::kHeight);
}

void CKLineChartPanelUI::OnLabelSelectWndClose(CKLineLabelSelectWnd* window) {
  if (window == nullptr)
    return;
  // Only the current window clears the pointer. A replaced window that reports late must not wipe
  // out its successor.
  if (window == m_controls.m_pLabelWnd)
    m_controls.m_pLabelWnd = nullptr;
  const std::array<uint8_t, 8>& now = window->switches();
  // A copy, not a reference: the member is overwritten below while the tests still need the old
  // switches.
  const std::array<uint8_t, 8> before = m_bMarkSwitch;
  m_bMarkSwitch[0] = now[0];
  m_bMarkSwitch[1] = now[1];
  const bool valid = m_nMarket != 0xFFFF && !m_strCode.empty();
  // Mark data is requested only when a switch goes from off to on. Switches 2 and 3 share one
  // request, so turning on both together sends it once, and a nonzero m_llSmChangeSecurityId holds
  // it back.
  if (valid && m_marks.m_llSmChangeSecurityId == 0 &&
      ((!before[2] && now[2]) || (!before[3] && now[3])))
    m_marks.RequestSmChangeDate(m_nMarket, m_strCode);
  if (valid && !before[7] && now[7])
    m_marks.RequestKLineMarkDate(m_nMarket, m_strCode);
  m_bMarkSwitch = now;
  fw::log::LogInfo("[CKLineChartPanelUI] mark switches[%d%d%d%d%d%d%d%d] from the label window",
                   now[0], now[1], now[2], now[3], now[4], now[5], now[6], now[7]);
  // The new switches are in place by now, so the main pane is recalculated and redrawn with them.
  CalcOneZB(0, false);
  ResetMainPaneGeometry();
  m_bRedrawAll = true;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Stock compare.

void CKLineChartPanelUI::CompareNotify(const std::wstring& type, int param) {
  // The chart is the sender, and the last argument makes the call synchronous: the listeners have
  // run when it returns. Without a paint manager nothing is sent.
  if (DuiLib::CPaintManagerUI* pm = GetManager())
    pm->SendNotify(this, type.c_str(), static_cast<WPARAM>(param), 0, false);
}

}  // namespace kline
