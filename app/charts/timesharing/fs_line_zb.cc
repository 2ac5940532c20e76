// The time-sharing chart's choice of indicators: the option strip ("zbset")
// of its host, the toggle by name, the refresh after a pane changed, the
// saved set of names, and the volume pane's menu behind zbButton.
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/indicators/zb_region.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/option_controls.h"
#include "base/log.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/winc/winc.h"

namespace fsline {
namespace {

// Each string serves twice: BindZBOptions finds the control by it, and the control's text reaches
// ToggleZB as the indicator's name, so name and text have to agree. In the strip, 成交量 is the
// exception and drives bShowVolume instead of a pane.
constexpr const wchar_t* kStripOptions[] = {L"成交量", L"MACD",     L"KDJ",      L"RSI",     L"WR",
                                            L"DMI",    L"乾坤轨迹", L"资金潜伏", L"主力控盘"};
// OnVolumeZBMenuItem compares the clicked text with these labels and maps 潜伏 to 资金潜伏 and 控盘 to
// 主力控盘. The order matters as well: an item's index becomes its tag, and a count of 2 drops the
// last entry.
constexpr const wchar_t* kVolumeMenuItems[] = {L"VOL", L"潜伏", L"控盘"};

DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
}

}  // namespace

DuiLib::CControlUI* CFSLineChartPanelUI::FindStripControl(const wchar_t* name) const {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (pm == nullptr)
    return nullptr;
  // Without a bound strip the search covers the whole window from its root.
  DuiLib::CControlUI* under = pZBStrip != nullptr ? pZBStrip : pm->GetRoot();
  return under != nullptr ? pm->FindSubControlByName(under, name) : nullptr;
}

void CFSLineChartPanelUI::BindZBOptions(DuiLib::CControlUI* host) {
  pZBStrip = host;
  if (host == nullptr || GetManager() == nullptr)
    return;
  for (const wchar_t* name : kStripOptions) {
    if (DuiLib::CControlUI* option = FindStripControl(name))
      option->OnNotify += DuiLib::MakeDelegate(this, &CFSLineChartPanelUI::OnZBOptionNotify);
  }
  pOptZJQF = FindStripControl(L"资金潜伏");
  pOptZLKP = FindStripControl(L"主力控盘");
  // nPanelKind is read here and not watched, so it has to be set before the strip is bound.
  if (pOptZLKP != nullptr)
    pOptZLKP->SetVisible(nPanelKind != 2 && nPanelKind != 3);
}

bool CFSLineChartPanelUI::OnZBOptionNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != DUI_MSGTYPE_SELECTCHANGED)
    return false;
  const std::wstring text = msg->pSender->GetText().GetData();
  if (text == L"成交量") {
    DuiLib::COptionUI* option = AsOption(msg->pSender);
    const bool on = option != nullptr && option->IsSelected();
    // Acts only on a difference, so the notification does nothing when SelectZBOptions has already
    // set the flag before selecting the option.
    if (on != bShowVolume) {
      bShowVolume = on;
      LayoutAreas();
      ResetCurData();
      bDirty = true;
      Repaint();
    }
  } else if (text == L"主力控盘") {
    // The pair switches together when both were shown or both hidden.
    const bool main_shown = pRegionMgr && pRegionMgr->FindRegionByZB(L"主力控盘") >= 0;
    // Both states are read before the first toggle, which would change one of them. If only one of
    // the two panes is shown, the main indicator alone is toggled, which brings the pair back into
    // step.
    const bool second_shown = pRegionMgr && pRegionMgr->FindRegionByZB(L"主力控盘副") >= 0;
    ToggleZB(L"主力控盘");
    if (main_shown == second_shown)
      ToggleZB(L"主力控盘副");
  } else {
    ToggleZB(text);
  }
  return true;
}

bool CFSLineChartPanelUI::ToggleZB(const std::wstring& name) {
  if (!pRegionMgr || name.empty())
    return false;
  int pane = -1;
  const int code = pRegionMgr->SetZB(name, &pane);
  // Code 3 and codes outside 0 to 6 leave the panes and the layout alone. After any other code the
  // chart is laid out again in the rectangle it already has.
  if (code >= 0 && code <= 6 && code != 3) {
    OnPaneZBChanged(pane, code);
    SetChartRect(m_rcItem, false);
  }
  // Runs whatever the code was: a click has already flipped the option on screen, so a refused
  // change has to be put right from the panes that exist.
  RefreshZBOptions();
  return true;
}

void CFSLineChartPanelUI::OnPaneZBChanged(int index, int code) {
  // Pane 0 is the price pane, so a change there calls for new price extremes first and then axes
  // built from them.
  if (index == 0) {
    CalcMaxMin();
    ResetCurData();
    bShowAverage = true;
    if (code != 2)
      toolButtons[1].visible = 1;
  }
  if (nCompactMode != 0)
    zbButton.visible = 1;
  // Code 2 stands for a removal, which leaves nothing to calculate; 6 is skipped too. CalcRegion
  // comes first because the range is taken from the values it produces.
  if (pRegionMgr && code != 2 && code != 6 && index >= 0) {
    pRegionMgr->CalcRegion(index);
    pRegionMgr->UpdateRegionMaxMin(index, static_cast<int>(mapDayPoints.size()), nDayNum, dTopPrice,
                                   dBottomPrice);
  }
  // With code 5 the pane takes over the mouse position and cursor bar at once instead of waiting
  // for the next mouse move. INT_MAX, the chart's mark for no cursor, is turned into the panes'
  // own kZBNoIndex.
  if (code == 5 && pRegionMgr) {
    if (_tagTREGION* pane = pRegionMgr->GetRegion(index)) {
      pane->mouse = ptMouse;
      pane->selected_bar = nCursorIndex == INT_MAX ? kZBNoIndex : nCursorIndex;
    }
    pRegionMgr->SetCursorMode(g_bShowCross);
  }
  bDirty = true;
  Repaint();
}

// The second argument false keeps the options from notifying; otherwise OnZBOptionNotify would
// toggle the indicators that the pane menu has just exchanged. A name without an option in the
// strip is skipped, since AsOption passes null on.
void CFSLineChartPanelUI::SwapZBOption(const std::wstring& old_name, const std::wstring& new_name) {
  if (!old_name.empty())
    if (DuiLib::COptionUI* o = AsOption(FindStripControl(old_name.c_str())))
      o->Selected(false, false);
  if (!new_name.empty())
    if (DuiLib::COptionUI* o = AsOption(FindStripControl(new_name.c_str())))
      o->Selected(true, false);
}

void CFSLineChartPanelUI::RefreshZBOptions() {
  if (!pRegionMgr || pZBStrip == nullptr)
    return;
  // One test covers both a missing control and one of another type, because dynamic_cast gives
  // null for either.
  auto* strip = dynamic_cast<DuiLib::CContainerUI*>(FindStripControl(L"zbset"));
  if (strip == nullptr)
    return;
  for (int i = 1; i < strip->GetCount(); ++i) {
    auto* option = static_cast<DuiLib::COptionSelectNoEventUI*>(
        strip->GetItemAt(i)->GetInterface(_T("OptionSelectNoEvent")));
    if (option == nullptr)
      return;  // the strip ends at the first other control
    option->Select(false, false);
  }
  for (int k = 0; k < pRegionMgr->region_count(); ++k) {
    _tagTREGION* pane = pRegionMgr->GetRegion(k);
    if (pane == nullptr || pane->moduls.empty())
      continue;
    const std::wstring name = pRegionMgr->GetRegionZBNames(k);
    if (DuiLib::COptionUI* o = AsOption(FindStripControl(name.c_str())))
      o->Selected(true, false);
  }
  if (bReplay)
    SetReplayData(-9.9, -9.9, nullptr);
}

// Volume is added separately because its state lives in bShowVolume, outside the region manager.
// SelectZBOptions takes such a list back.
void CFSLineChartPanelUI::GetZBNames(std::vector<std::wstring>* names) const {
  if (pRegionMgr)
    pRegionMgr->GetAllZBNames(names);
  if (bShowVolume)
    names->push_back(L"成交量");
}

void CFSLineChartPanelUI::SelectZBOptions(const std::vector<std::wstring>& names) {
  if (FindStripControl(L"zbset") == nullptr)
    return;
  bShowVolume = false;
  bool volume = false;
  for (const std::wstring& name : names) {
    if (name == L"成交量") {
      bShowVolume = true;
      volume = true;
    }
    // Unlike in SwapZBOption, the option does notify here: the notification is what makes
    // OnZBOptionNotify open the pane of a restored name.
    if (DuiLib::COptionUI* o = AsOption(FindStripControl(name.c_str())))
      o->Selected(true, true);
  }
  if (!volume)
    if (DuiLib::COptionUI* o = AsOption(FindStripControl(L"成交量")))
      o->Selected(false, false);
}

bool CFSLineChartPanelUI::ShowVolumeZBMenu() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const HWND host = GetHostWnd();
  if (pm == nullptr || host == nullptr)
    return false;
  const int scale = pm->GetScale() > 0 ? pm->GetScale() : 100;
  const int width = scale == 100 ? 62 : 71;
  // At 150 % this gives (4650 + 50) / 100 = 47, from 46.5.
  const int height = (31 * scale + 50) / 100;  // 31 px at 100 %, rounded
  const int count = bIsIndex || bIsBlock ? 2 : 3;
  const RECT button = zbButton.rect;
  POINT pt{button.left, button.bottom};
  RECT client{};
  ::GetClientRect(host, &client);
  // Both tests work in client coordinates, so ClientToScreen has to come after them. A menu that
  // is too wide is aligned to the button's right edge. One that is too tall opens upwards: three
  // rows of 31 need 92 px plus a margin of 10 below the button, otherwise pt.y becomes button.top
  // - 92.
  if (client.right < pt.x + width)
    pt.x = button.right - width;
  if (client.bottom - 10 < pt.y + count * height - 1)
    pt.y = button.top - count * height + 1;
  ::ClientToScreen(host, &pt);
  CCControlMenu* menu =
      OpenChartMenu(L"menu_layout\\menu_kline.xml", pt, &CFSLineChartPanelUI::OnVolumeZBMenuItem);
  if (menu == nullptr)
    return false;
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  list->RemoveAll();
  for (int i = 0; i < count; ++i) {
    auto* item = new DuiLib::CMenuElementUI;
    item->SetText(kVolumeMenuItems[i]);
    item->SetTag(static_cast<UINT_PTR>(i));
    item->SetFixedWidth(56);
    item->SetFixedHeight(height);
    item->OnNotify += DuiLib::MakeDelegate(this, &CFSLineChartPanelUI::OnVolumeZBMenuItem);
    list->Add(item);
  }
  list->SetInset(RECT{1, 1, 1, 1});
  list->SetBorderSize(1);
  list->SetBorderColor(0xff343844);
  list->SetAttribute(_T("itembkcolor"), _T("#ff343844"));
  list->SetAttribute(_T("itemhotbkcolor"), _T("#ff343844"));
  list->SetAttribute(_T("itemselectedbkcolor"), _T("#ff232429"));
  if (nVolumeMenuIndex >= 0 && nVolumeMenuIndex < count)
    list->SelectItem(nVolumeMenuIndex, false, false);
  menu->Relayout();
  // Handle and pointer are set together because VolumeMenuList hands both to OpenMenuList.
  volume_menu_ = menu->GetHWND();
  volume_menu_wnd_ = menu;
  return true;
}

DuiLib::CMenuUI* CFSLineChartPanelUI::VolumeMenuList() const {
  return OpenMenuList(volume_menu_, volume_menu_wnd_);
}

bool CFSLineChartPanelUI::OnVolumeZBMenuItem(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  nVolumeMenuIndex = static_cast<int>(msg->pSender->GetTag());
  const std::wstring name = msg->pSender->GetText().GetData();
  if (name == L"VOL")
    bShowVolume = !bShowVolume;
  LayoutAreas();
  ResetCurData();
  bDirty = true;
  Repaint();
  ToggleZB(name == L"潜伏" ? L"资金潜伏" : name == L"控盘" ? L"主力控盘" : L"成交量");
  return true;
}

bool CFSLineChartPanelUI::ShowPaneZBMenu(int n) {
  if (!pRegionMgr)
    return false;
  _tagTREGION* pane = pRegionMgr->GetRegion(n);
  DuiLib::CPaintManagerUI* pm = GetManager();
  const HWND host = GetHostWnd();
  if (pane == nullptr || pm == nullptr || host == nullptr)
    return false;
  RECT header{};
  pane->GetHeaderRect(&header);
  // The header is relative to the chart; adding the control's corner gives the client coordinates
  // that ClientToScreen expects.
  POINT pt{header.left + ControlLeft(), header.bottom + ControlTop()};
  ::ClientToScreen(host, &pt);
  const wchar_t* layout =
      n == 0 ? L"menu_layout\\menu_fsLine_mainzb.xml" : L"menu_layout\\menu_fsLine_suzb.xml";
  CCControlMenu* menu = OpenChartMenu(layout, pt, &CFSLineChartPanelUI::OnPaneZBMenuItem);
  if (menu == nullptr)
    return false;
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  std::wstring current = pRegionMgr->GetRegionZBNames(n);
  if (current.empty())
    current = L"不显示";
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    // The tag carries the pane, not the row, and is how OnPaneZBMenuItem learns which pane the
    // menu was opened for.
    item->SetTag(static_cast<UINT_PTR>(n));
    const std::wstring text = item->GetText().GetData();
    if (text == current)
      list->SelectItem(i, false, false);
    else if (text != L"不显示" && pRegionMgr->FindRegionByZB(text) >= 0)
      item->SetVisible(false);  // another pane shows it
  }
  menu->Relayout();
  pane_menu_ = menu->GetHWND();
  pane_menu_wnd_ = menu;
  return true;
}

DuiLib::CMenuUI* CFSLineChartPanelUI::PaneMenuList() const {
  return OpenMenuList(pane_menu_, pane_menu_wnd_);
}

bool CFSLineChartPanelUI::OnPaneZBMenuItem(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr || msg->sType != DUI_MSGTYPE_ITEMCLICK ||
      !pRegionMgr)
    return false;
  const std::wstring text = msg->pSender->GetText().GetData();
  const int n = static_cast<int>(msg->pSender->GetTag());
  // Read before ReplaceZB or DeleteRegion, since afterwards the pane no longer holds the name
  // whose option SwapZBOption has to switch off.
  const std::wstring old_name = pRegionMgr->GetRegionZBNames(n);
  // Uses the codes OnPaneZBChanged understands: 0 for a new indicator in the price pane, 4 for one
  // in a lower pane, 2 for a removal. With -1 the options and the layout stay as they were.
  int code;
  if (text != L"不显示")
    code = pRegionMgr->ReplaceZB(n, text) ? (n > 0 ? 4 : 0) : -1;
  else
    code = pRegionMgr->DeleteRegion(n) ? 2 : -1;  // the price pane is only emptied
  bShowAverage = true;
  if (code != -1) {
    SwapZBOption(old_name, text);
    OnPaneZBChanged(n, code);
    if (code == 2)
      SetChartRect(m_rcItem, false);
  }
  return false;  // the menu closes
}

}  // namespace fsline
