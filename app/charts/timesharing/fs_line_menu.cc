// The time-sharing chart's right-click menu window and its commands.
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/fs_line_services.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/share_name_dlg.h"
#include "base/log.h"

namespace fsline {

namespace {

constexpr const wchar_t kRightMenuLayout[] = L"menu_layout\\menu_fsLine_right.xml";

DuiLib::CMenuElementUI* AsElement(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CMenuElementUI*>(c->GetInterface(_T("MenuElement"))) : nullptr;
}

}  // namespace

bool CFSLineChartPanelUI::OpenRightMenu(int x, int y) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const HWND host = GetHostWnd();
  if (pm == nullptr || host == nullptr)
    return false;
  POINT pt{x + ControlLeft(), y + ControlTop() + 1};
  ::ClientToScreen(host, &pt);
  CCControlMenu* menu =
      OpenChartMenu(kRightMenuLayout, pt, &CFSLineChartPanelUI::OnRightMenuNotify);
  if (menu == nullptr)
    return false;
  right_menu_ = menu->GetHWND();
  right_menu_wnd_ = menu;
  IFsLineServices& services = FsLineServices();
  const bool in_watchlist = services.IsInZxg(nMarket, strCode, -1) != 0;
  const std::vector<IFsLineServices::WatchGroup> groups =
      in_watchlist ? std::vector<IFsLineServices::WatchGroup>{} : services.ZxgGroups();
  CLiveTimeBar* bar = LiveTimeBar();
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* item = AsElement(list->GetItemAt(i));
    if (item == nullptr)
      continue;
    int tag = -1;
    bool shown = RightMenuItem(item->GetText().GetData(), in_watchlist, bar != nullptr, &tag);
    // Without a group there is nowhere to add the security.
    if (tag == 0 && groups.empty())
      shown = false;
    // Offering the replay attaches the bar to this chart: the chart it
    // replayed before gets its minutes back, and both leave replay.
    if (tag == 11 && shown)
      bar->AttachChart(this);
    item->SetVisible(shown);
    item->SetTag(static_cast<UINT_PTR>(tag));
    if (tag == 0 && shown)
      tag = AddWatchGroupItems(item, groups);
    if (tag == 2 || tag == 3) {
      // The sub-items open in windows of their own; their clicks reach the
      // handler through the elements. The one of the current day count
      // (or period) is marked.
      const int current = tag == 2 ? nDayNum : nPeriod;
      for (DuiLib::CMenuElementUI* sub : item->GetSubMenuElements()) {
        sub->SetTag(static_cast<UINT_PTR>(tag));
        sub->OnNotify += DuiLib::MakeDelegate(this, &CFSLineChartPanelUI::OnRightMenuNotify);
        sub->SetCheckItem(true);
        sub->SetChecked(std::wcstol(sub->GetUserData().GetData(), nullptr, 10) == current);
      }
    }
  }
  menu->Relayout();
  return true;
}

int CFSLineChartPanelUI::AddWatchGroupItems(
    DuiLib::CMenuElementUI* add,
    const std::vector<IFsLineServices::WatchGroup>& groups) {
  for (DuiLib::CMenuElementUI* sub : add->GetSubMenuElements())
    add->Remove(sub);
  if (groups.size() == 1) {
    add->SetUserData(std::to_wstring(groups.front().id).c_str());
    add->SetTag(0);
    return 0;
  }
  // One item per group, in the watchlist's order; the parent only opens
  // them.
  DuiLib::CPaintManagerUI* pm = add->GetManager();
  const wchar_t* defaults =
      pm != nullptr ? pm->GetDefaultAttributeList(_T("MenuElement")) : nullptr;
  for (const IFsLineServices::WatchGroup& g : groups) {
    auto* sub = new DuiLib::CMenuElementUI;
    if (defaults != nullptr && *defaults != 0)
      sub->ApplyAttributeList(defaults);
    sub->SetText(g.name.c_str());
    sub->SetUserData(std::to_wstring(g.id).c_str());
    sub->SetTag(0);
    sub->OnNotify += DuiLib::MakeDelegate(this, &CFSLineChartPanelUI::OnRightMenuNotify);
    add->Add(sub);
  }
  add->SetTag(static_cast<UINT_PTR>(-1));
  return -1;
}

CCControlMenu* CFSLineChartPanelUI::OpenChartMenu(const wchar_t* layout,
                                                  POINT screen,
                                                  bool (CFSLineChartPanelUI::*handler)(void*)) {
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, handler);
  menu->Init(nullptr, layout, screen, GetManager(), nullptr, CCControlMenu::kChartAlignment);
  const HWND window = menu->GetHWND();
  if (window == nullptr || !::IsWindow(window) || menu->GetMenuUI() == nullptr) {
    fw::log::LogError(L"CFSLineChartPanelUI: the menu %ls could not be opened.", layout);
    if (window != nullptr && ::IsWindow(window))
      ::DestroyWindow(window);  // the menu deletes itself with its window
    return nullptr;
  }
  return menu;
}

DuiLib::CMenuUI* CFSLineChartPanelUI::OpenMenuList(HWND window, DuiLib::CMenuWnd* menu) {
  if (window == nullptr || !::IsWindow(window))
    return nullptr;
  return menu->GetMenuUI();
}

DuiLib::CMenuUI* CFSLineChartPanelUI::RightMenuList() const {
  return OpenMenuList(right_menu_, right_menu_wnd_);
}

bool CFSLineChartPanelUI::OnRightMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr)
    return false;
  if (msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
  // The pointer is on the menu, not over the chart: the crosshair and labels
  // of the point where the menu was opened go, also when the command
  // changes what the chart shows; the next mouse move over the chart brings
  // them back.
  ForgetMouse();
  Repaint();
  const int tag = static_cast<int>(msg->pSender->GetTag());
  const int arg = static_cast<int>(std::wcstol(msg->pSender->GetUserData().GetData(), nullptr, 10));
  switch (tag) {
    case 2:
      if (arg >= 1 && arg != nDayNum)
        SetDayNum(arg, true);
      break;
    case 4:
      if (!g_bShowCross) {
        g_bShowCross = true;
        ShowCursorInfo();
        if (pRegionMgr)
          pRegionMgr->SetCursorMode(true);
        Repaint();
      }
      break;
    case 5:
      g_bShowCross = false;
      HideCursorInfo();
      if (pRegionMgr)
        pRegionMgr->SetCursorMode(false);
      Repaint();
      break;
    case 6:
    case 7:
      if (bShowAuction != (tag == 6)) {
        bShowAuction = tag == 6;
        LayoutPanes();
        LayoutAreas();
        Recalculate(false);
        Repaint();
      }
      break;
    case 8:
      if (GetManager())
        GetManager()->SendNotify(this, L"custom_message_asyn_open_super_handicap", 0, 0, true);
      break;
    case 9:
      if (GetManager())
        GetManager()->SendNotify(this, L"single_fs_share_name", 0, 0, true);
      break;
    case 10:
      RemoveAllOverlays();
      Repaint();
      break;
    case 11:
      if (CLiveTimeBar* bar = LiveTimeBar()) {
        // The menu attached the bar; showing it takes the minutes and
        // shows the first one.
        if (bar->chart() != static_cast<IFsReplayChart*>(this))
          bar->AttachChart(this);
        if (GetManager() != nullptr)
          bar->pm()->SetDPI(GetManager()->GetDPIObj()->GetDPI());
        ::ShowWindow(bar->GetHWND(), SW_SHOWNOACTIVATE);
      }
      break;
    case 0:
      FsLineServices().AddToZxg(nMarket, strCode, arg);
      break;
    case 1:
      FsLineServices().DelFromZxg(nMarket, strCode);
      break;
    case 3: {
      // The period belongs to the owning K-line chart. The parent item
      // carries the tag too but no period: it switches nothing.
      const bool given = !msg->pSender->GetUserData().IsEmpty();
      if (pOwnerKLine != nullptr && given && ((arg >= 0 && arg <= 10) || arg == 100 || arg == 101))
        pOwnerKLine->SetOwnerPeriod(arg);
      break;
    }
    default:
      break;
  }
  return true;
}

bool CFSLineChartPanelUI::OnChartNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg != nullptr && msg->pSender == this && msg->sType == L"single_fs_share_name")
    OpenOverlayPicker();
  return true;
}

bool CFSLineChartPanelUI::OpenOverlayPicker() {
  if (!pShareNameDlg)
    pShareNameDlg = std::make_unique<CShare_Name_Dlg>();
  int16_t market = 0;
  std::string code;
  IFsLineServices& services = FsLineServices();
  if (!services.PickShare(pShareNameDlg.get(), GetHostWnd(), &market, &code))
    return false;
  if (mapOverlays.size() >= 4) {
    services.ShowWarning(GetHostWnd(), L"警告", L"叠加个数超过4个，请先删除");
    return false;
  }
  const bool added = !mapOverlays.count({market, code});
  RequestOverlay(market, code);
  Repaint();
  return added;
}

}  // namespace fsline
