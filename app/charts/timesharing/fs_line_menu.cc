// The time-sharing chart's right-click menu window and its commands.
#include <cwchar>
#include <string>

#include "app/charts/base_line.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/ccontrol_menu.h"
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
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &CFSLineChartPanelUI::OnRightMenuNotify);
  menu->Init(nullptr, kRightMenuLayout, pt, pm, nullptr, CCControlMenu::kChartAlignment);
  const HWND window = menu->GetHWND();
  if (window == nullptr || !::IsWindow(window) || menu->GetMenuUI() == nullptr) {
    fw::log::LogError(L"CFSLineChartPanelUI: the right-click menu %ls could not be opened.",
                      kRightMenuLayout);
    if (window != nullptr && ::IsWindow(window))
      ::DestroyWindow(window);  // the menu deletes itself with its window
    return false;
  }
  right_menu_ = window;
  right_menu_wnd_ = menu;
  // The watchlist centre is not available here, so the security is in no
  // group and there is no group to add it to: neither watchlist item shows.
  constexpr bool kInWatchlist = false;
  constexpr bool kHasGroups = false;
  CLiveTimeBar* bar = LiveTimeBar();
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* item = AsElement(list->GetItemAt(i));
    if (item == nullptr)
      continue;
    int tag = -1;
    bool shown = RightMenuItem(item->GetText().GetData(), kInWatchlist, bar != nullptr, &tag);
    if (tag == 0 && !kHasGroups)
      shown = false;
    // Offering the replay attaches the bar to this chart: the chart it
    // replayed before gets its minutes back, and both leave replay.
    if (tag == 11 && shown)
      bar->AttachChart(this);
    item->SetVisible(shown);
    item->SetTag(static_cast<UINT_PTR>(tag));
    if (tag == 2 || tag == 3) {
      // The sub-items open in windows of their own; their clicks reach the
      // handler through the elements.
      for (DuiLib::CMenuElementUI* sub : item->GetSubMenuElements()) {
        sub->SetTag(static_cast<UINT_PTR>(tag));
        sub->OnNotify += DuiLib::MakeDelegate(this, &CFSLineChartPanelUI::OnRightMenuNotify);
      }
    }
  }
  menu->Relayout();
  return true;
}

DuiLib::CMenuUI* CFSLineChartPanelUI::RightMenuList() const {
  if (right_menu_ == nullptr || !::IsWindow(right_menu_))
    return nullptr;
  return right_menu_wnd_->GetMenuUI();
}

bool CFSLineChartPanelUI::OnRightMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender == nullptr)
    return false;
  if (msg->sType != DUI_MSGTYPE_ITEMCLICK)
    return true;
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
    case 1:
    case 3:
      // The watchlist centre and the owning K-line chart are not available
      // here.
      fw::log::LogInfo(L"CFSLineChartPanelUI: menu command %d is not available.", tag);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace fsline
