/*
 * Shows the quote context menu and turns a click on one of its items into a "gridlist_menu"
 * notification for the grid. ShowFor copies a request into a new menu, and Show builds the window,
 * chooses between the add and delete items, fills the group submenu and binds the handlers before
 * placing it. OnItemNotify later answers from the copies held in the members, so the request need
 * not outlive ShowFor. The grid is a bare pointer and has to outlive the menu.
 */
#include "app/controls/menu_hq.h"

#include "app/controls/common_grid_ui.h"
#include "base/log.h"
#include "platform/sysapi/encoding.h"

DWORD MenuHQAlignment(POINT point, SIZE menu, RECT client) {
  DWORD align = 0;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Only the right and bottom edges are tested. In a 1000 x 600 client area, a 200 x 300 menu at
  // (850, 295) reaches 1050 and 595, past 1000 and 590, and gets Right and Bottom; at (800, 290)
  // it just fits and gets Left and Top.
  align |= point.x + menu.cx > width ? DuiLib::eMenuAlignment_Right : DuiLib::eMenuAlignment_Left;
  align |=
      point.y + menu.cy > height - 10 ? DuiLib::eMenuAlignment_Bottom : DuiLib::eMenuAlignment_Top;
  return align;
}

CMenuHQ::CMenuHQ(const std::wstring& text,
                 int16_t market,
                 const std::wstring& code,
                 const std::wstring& name,
                 DuiLib::CControlUI* grid,
                 bool not_in_zxg,
                 std::vector<std::pair<std::wstring, int>> groups,
                 std::vector<HQRowIndex> selected)
    : text_(text),
      market_(market),
      code_(code),
      name_(name),
      grid_(grid),
      not_in_zxg_(not_in_zxg),
      groups_(std::move(groups)),
      selected_(std::move(selected)) {}

CMenuHQ* CMenuHQ::ShowFor(const common_grid::QuoteMenuRequest& request) {
  // The pointer returned is not the caller's to delete, as the menu window ends its own life.
  auto* menu = new CMenuHQ(L"", request.market, request.code, request.name, request.grid,
                           request.not_in_zxg, request.groups, request.selected);
  menu->Show(request.skin, request.screen_point, request.main_manager,
             static_cast<DWORD>(request.alignment));
  return menu;
}

void CMenuHQ::Bind(DuiLib::CControlUI* element) {
  if (element)
    element->OnNotify += DuiLib::MakeDelegate(this, &CMenuHQ::OnItemNotify);
}

void CMenuHQ::Show(const wchar_t* skin,
                   POINT point,
                   DuiLib::CPaintManagerUI* main_manager,
                   DWORD alignment) {
  Init(nullptr, skin, point, main_manager, nullptr, alignment);
  // Without a built menu there is nothing to bind or place.
  if (!GetMenuUI())
    return;
  auto element = [this](const wchar_t* name) { return m_pm.FindControl(name); };
  DuiLib::CControlUI* add = element(L"menu_add");
  DuiLib::CControlUI* remove = element(L"menu_delete");
  if (add)
    add->SetVisible(not_in_zxg_);
  if (remove)
    remove->SetVisible(!not_in_zxg_);
  // Several groups: 加入自选 opens a submenu of them.
  if (add && not_in_zxg_ && groups_.size() > 1) {
    auto* parent = static_cast<DuiLib::CMenuElementUI*>(add->GetInterface(_T("MenuElement")));
    for (const auto& group : groups_) {
      auto* child = new DuiLib::CMenuElementUI;
      // Children share the parent's name, so a group click arrives as the same command; the tag
      // tells the groups apart.
      child->SetName(L"menu_add");
      child->SetText(group.first.c_str());
      child->SetTag(static_cast<UINT_PTR>(group.second));
      child->SetFixedHeight(add->GetFixedHeight());
      child->SetFixedWidth(add->GetFixedWidth());
      // Add hands the child to the parent; an element that cannot take children leaves it to be
      // deleted here.
      if (parent)
        parent->Add(child);
      else
        delete child;
    }
  } else if (add && !groups_.empty()) {
    // With a single group no submenu is needed, and the item itself carries the group id.
    add->SetTag(static_cast<UINT_PTR>(groups_.front().second));
  }
  for (const wchar_t* name : {L"menu_check", L"menu_add", L"menu_delete", L"menu_check_tc"})
    Bind(element(name));
  // The submenu's children share one name and a lookup by name returns one control, so they are
  // bound one by one.
  if (add) {
    auto* parent = static_cast<DuiLib::CMenuElementUI*>(add->GetInterface(_T("MenuElement")));
    for (int i = 0; parent && i < parent->GetCount(); ++i)
      Bind(parent->GetItemAt(i));
  }
  // Placement against the main window's client area.
  if (main_manager && m_pLayout) {
    HWND main = main_manager->GetPaintWindow();
    RECT client{};
    ::GetClientRect(main, &client);
    // Converted in a copy: MenuHQAlignment wants client coordinates, while the log line below
    // still reports the screen point.
    POINT p = point;
    ::ScreenToClient(main, &p);
    SIZE size = m_pLayout->EstimateSize(SIZE{1000, 1000});
    // Replaces the alignment the caller passed, and must be set before ResizeMenu places the
    // window. Without a main manager the caller's value stays.
    m_dwAlignment = MenuHQAlignment(p, size, client);
  }
  ResizeMenu();
  RECT shown{};
  ::GetWindowRect(m_hWnd, &shown);
  fw::log::LogInfo(L"[CMenuHQ] quote menu of [%s] shown at [%d,%d] screen rect[%d,%d,%d,%d].",
                   code_.c_str(), point.x, point.y, static_cast<int>(shown.left),
                   static_cast<int>(shown.top), static_cast<int>(shown.right),
                   static_cast<int>(shown.bottom));
}

bool CMenuHQ::OnItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_ITEMCLICK || !msg->pSender || !grid_)
    return true;
  auto* element =
      static_cast<DuiLib::CMenuElementUI*>(msg->pSender->GetInterface(_T("MenuElement")));
  // An element with a submenu only opens it.
  if (element && element->GetCount() > 0)
    return true;
  // The record is a local and selected_ a member. The notification is sent synchronously (last
  // argument false), so both pointers hold for the length of the call, and a handler that needs
  // them later must copy.
  MenuClickInfo item;
  item.market = market_;
  item.code = sysapi::WideToGbk(code_);
  item.name = sysapi::WideToGbk(name_);
  item.command = msg->pSender->GetName().str();
  item.group_id = static_cast<int>(msg->pSender->GetTag());
  // A grid with no paint manager gets no notification, and the click has no effect.
  if (DuiLib::CPaintManagerUI* pm = grid_->GetManager()) {
    pm->SendNotify(grid_, L"gridlist_menu", reinterpret_cast<WPARAM>(&selected_),
                   reinterpret_cast<LPARAM>(&item), false);
  }
  return true;
}
