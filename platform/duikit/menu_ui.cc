/*
 * Shows popup menus whose rows can open submenus, each in a window of its own. A root window
 * builds its rows from a layout, while a submenu window borrows the child elements of the row that
 * opened it and hands them back before it goes. All open windows register with one process-wide
 * observer, which also holds the main window's manager and the check states. Closing travels as
 * broadcasts through that observer: a chosen item or lost focus closes every menu, while moving to
 * another row closes only the submenus opened from that window. Window objects delete themselves
 * after their last message.
 */
#include "platform/duikit/menu_ui.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/render_engine.h"
#include "platform/sysapi/encoding.h"

namespace DuiLib {
namespace {

// Windows of the open menus (UI thread).
std::vector<HWND>& MenuWindows() {
  // Allocated once and never freed, so no destructor runs at program exit while a window might
  // still use the list. OnCreate adds a handle and OnFinalMessage takes it out.
  static auto* windows = new std::vector<HWND>;
  return *windows;
}

// A null handle is no menu window, so focus that goes to no window of this thread counts as
// leaving the menus.
bool IsMenuWindow(HWND hwnd) {
  const auto& w = MenuWindows();
  return hwnd && std::find(w.begin(), w.end(), hwnd) != w.end();
}

}  // namespace

// Takes an element's submenu elements out of its child list for the scope,
// so that its own layout, painting and hit testing never see them (they
// may be showing in the submenu window).
class CMenuElementUI::SubMenuAside {
 public:
  // Keeps a copy of the full child list, which the destructor puts back whole. Children must not
  // be added or removed while the object lives, since the restored copy would undo the change or
  // bring back a deleted pointer.
  explicit SubMenuAside(CMenuElementUI* e) : e_(e), saved_(e->m_items) {
    auto& items = e_->m_items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](CControlUI* c) { return c->GetInterface(_T("MenuElement")); }),
                items.end());
  }
  ~SubMenuAside() { e_->m_items = saved_; }

 private:
  CMenuElementUI* e_;
  std::vector<CControlUI*> saved_;
};

// ---- Observer --------------------------------------------------------------

void MenuObserverImpl::AddReceiver(MenuMenuReceiverImplBase* pReceiver) {
  // Null and already registered receivers are ignored, so a receiver gets each broadcast once.
  if (!pReceiver ||
      std::find(m_receivers.begin(), m_receivers.end(), pReceiver) != m_receivers.end())
    return;
  m_receivers.push_back(pReceiver);
  pReceiver->AddObserver(this);
}

// Does nothing for a receiver that is not registered, which lets OnFinalMessage and the destructor
// both call it.
void MenuObserverImpl::RemoveReceiver(MenuMenuReceiverImplBase* pReceiver) {
  auto it = std::find(m_receivers.begin(), m_receivers.end(), pReceiver);
  if (it == m_receivers.end())
    return;
  m_receivers.erase(it);
  pReceiver->RemoveObserver();
}

BOOL MenuObserverImpl::RBroadcast(ContextMenuParam param) {
  // Works on a copy because Receive can close windows and so change m_receivers. The newest
  // receiver comes first, so submenus hear a message before the menu they hang from. Pointers in
  // the copy are only compared until they are found to be still registered.
  std::vector<MenuMenuReceiverImplBase*> receivers = m_receivers;
  for (auto it = receivers.rbegin(); it != receivers.rend(); ++it) {
    // A receiver may have gone during an earlier call.
    if (std::find(m_receivers.begin(), m_receivers.end(), *it) != m_receivers.end())
      (*it)->Receive(param);
  }
  return TRUE;
}

// ---- CMenuUI ---------------------------------------------------------------

CMenuUI::CMenuUI() {
  m_pHeader->SetVisible(false);
  // Unscaled margins: 26 on the left leaves room for the check mark, 22 on the right for the
  // submenu arrow. DoPaint draws both there, so changes to either must match.
  m_ListInfo.rcTextPadding = RECT{26, 0, 22, 0};
  m_ListInfo.uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  m_ListInfo.dwHotBkColor = 0xFFE5F1FB;
}

LPCTSTR CMenuUI::GetClass() const {
  return _T("MenuUI");
}

// The pointer is cast to the exact class before it becomes void*, because callers cast it straight
// back to CMenuUI* and the class has several bases.
LPVOID CMenuUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Menu")))
    return static_cast<CMenuUI*>(this);
  return CListUI::GetInterface(pstrName);
}

// A fixed width or height wins; otherwise the width is that of the widest visible row and the
// height is the sum of the rows, both capped at szAvailable. With no inset or padding and a border
// of 1, rows of 120x30 and 150x30 give 152x62.
SIZE CMenuUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  RECT inset = GetInset();
  int cx = 0;
  int cy = 0;
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    CControlUI* c = m_pList->GetItemAt(i);
    if (!c->IsOwnVisible())
      continue;
    SIZE e = c->EstimateSize(szAvailable);
    RECT pad = c->GetPadding();
    cx = std::max<int>(cx, e.cx + pad.left + pad.right);
    // A row that reports no height counts as 25 scaled pixels, so it still takes up space.
    cy += (e.cy > 0 ? e.cy : Scale(25)) + pad.top + pad.bottom;
  }
  int border = 2 * GetBorderSize();
  if (sz.cx == 0)
    sz.cx = std::min<int>(cx + inset.left + inset.right + border, szAvailable.cx);
  if (sz.cy == 0)
    sz.cy = std::min<int>(cy + inset.top + inset.bottom + border, szAvailable.cy);
  return sz;
}

void CMenuUI::DoEvent(TEventUI& event) {
  CListUI::DoEvent(event);
}

// ---- CMenuElementUI --------------------------------------------------------

CMenuElementUI::CMenuElementUI() {
  // Controls inside a row get no mouse input of their own; the row itself is hit and activated.
  m_bMouseChildEnabled = false;
}

CMenuElementUI::~CMenuElementUI() {
  if (m_pWindow) {
    // ReleaseOwner clears m_pWindow, hence the local copy. It must run before Close, so that the
    // window gives the child elements back and drops its pointer to this element while the element
    // still exists.
    CMenuWnd* w = m_pWindow;
    w->ReleaseOwner();
    w->Close();
  }
}

LPCTSTR CMenuElementUI::GetClass() const {
  return _T("MenuElementUI");
}

LPVOID CMenuElementUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("MenuElement")))
    return static_cast<CMenuElementUI*>(this);
  return CListContainerElementUI::GetInterface(pstrName);
}

bool CMenuElementUI::Add(CControlUI* pControl) {
  return AddAt(pControl, GetCount());
}

bool CMenuElementUI::AddAt(CControlUI* pControl, int iIndex) {
  // Stays hidden until CMenuWnd::OnCreate shows it in a submenu; ReleaseOwner hides it again.
  if (pControl && pControl->GetInterface(_T("MenuElement")))
    pControl->SetVisible(false);  // Shown by the submenu only.
  return CListContainerElementUI::AddAt(pControl, iIndex);
}

// Reads m_items directly, so the result is empty while a SubMenuAside is alive on this element.
std::vector<CMenuElementUI*> CMenuElementUI::GetSubMenuElements() const {
  std::vector<CMenuElementUI*> subs;
  for (CControlUI* c : m_items) {
    if (auto* e = static_cast<CMenuElementUI*>(c->GetInterface(_T("MenuElement"))))
      subs.push_back(e);
  }
  return subs;
}

bool CMenuElementUI::HasSubMenu() const {
  return !GetSubMenuElements().empty();
}

HWND CMenuElementUI::GetMenuHWND() const {
  return m_pManager ? m_pManager->GetPaintWindow() : nullptr;
}

// For a named element the shared map, when there is one, decides alone: a name not in the map is
// unchecked even if m_bChecked is true. Without a map or a name the element's own flag counts.
bool CMenuElementUI::GetChecked() const {
  std::map<CDuiString, bool>* info = CMenuWnd::GetGlobalContextMenuObserver().GetMenuCheckInfo();
  if (info && !m_sName.IsEmpty()) {
    auto it = info->find(m_sName);
    return it != info->end() && it->second;
  }
  return m_bChecked;
}

void CMenuElementUI::SetChecked(bool bCheck) {
  m_bChecked = bCheck;
  std::map<CDuiString, bool>* info = CMenuWnd::GetGlobalContextMenuObserver().GetMenuCheckInfo();
  if (info && !m_sName.IsEmpty())
    (*info)[m_sName] = bCheck;
  Invalidate();
}

void CMenuElementUI::CreateMenuWnd() {
  if (m_pWindow)
    return;
  MenuObserverImpl& observer = CMenuWnd::GetGlobalContextMenuObserver();
  // Closes a submenu already opened from another row of this window. This has to precede Init: the
  // new window will have an owner in the same window, so a later broadcast would close it too.
  observer.RBroadcast(ContextMenuParam{kMenuCloseSubMenus, GetMenuHWND()});
  // The window deletes itself in OnFinalMessage. m_pWindow is only a back reference, cleared by
  // ReleaseOwner, after which the submenu can be opened again.
  m_pWindow = new CMenuWnd;
  m_pWindow->Init(this, _T(""), POINT{0, 0}, nullptr, nullptr,
                  eMenuAlignment_Left | eMenuAlignment_Top);
}

// Separators refuse, and a row with a submenu only opens it, with no click sent. For other rows
// the order matters: the check state flips first, so that listeners see the new state, and the
// menus close only after both notifications are sent.
bool CMenuElementUI::Activate() {
  if (!CControlUI::Activate() || m_bDrawLine)
    return false;
  if (HasSubMenu()) {
    CreateMenuWnd();
    return true;
  }
  if (m_bCheckItem)
    SetChecked(!GetChecked());
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
  MenuObserverImpl& observer = CMenuWnd::GetGlobalContextMenuObserver();
  // The main window gets the new check state in wParam and the element's tag in lParam: a check
  // item that was off sends 1, and clicking it again sends 0.
  if (CPaintManagerUI* main = observer.GetManager())
    main->SendNotify(this, DUI_MSGTYPE_MENU_CLICK, GetChecked() ? 1 : 0,
                     static_cast<LPARAM>(GetTag()));
  observer.RBroadcast(ContextMenuParam{kMenuCloseAll, nullptr});
  return true;
}

void CMenuElementUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_MOUSEENTER:
      CListContainerElementUI::DoEvent(event);
      if (IsEnabled() && !m_bDrawLine) {
        // Hovering is enough to open a submenu. A row without one closes whatever submenu another
        // row of this window has open.
        if (HasSubMenu())
          CreateMenuWnd();
        else
          CMenuWnd::GetGlobalContextMenuObserver().RBroadcast(
              ContextMenuParam{kMenuCloseSubMenus, GetMenuHWND()});
      }
      return;
    case UIEVENT_BUTTONUP:
      // A release outside the row does nothing. The event is not passed to the base row, since
      // Activate already sends "itemclick".
      if (IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse))
        Activate();
      return;
    case UIEVENT_DBLCLICK:
      return;
    case UIEVENT_KEYDOWN:
      // The Right key opens a submenu; on a row without one it goes on to the base class like any
      // other key.
      if (event.chKey == VK_RETURN || (event.chKey == VK_RIGHT && HasSubMenu())) {
        Activate();
        return;
      }
      break;
    default:
      break;
  }
  CListContainerElementUI::DoEvent(event);
}

void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("line")))
    SetLine(ParseBool(pstrValue));
  else if (is(_T("linecolor")))
    SetLineColor(ParseColor(pstrValue));
  else if (is(_T("checkitem")))
    SetCheckItem(ParseBool(pstrValue));
  else if (is(_T("checked")))
    m_bChecked = ParseBool(pstrValue);
  else if (is(_T("expland")) || is(_T("showexplandicon")))
    SetShowExplandIcon(ParseBool(pstrValue));
  else if (is(_T("iconimage")))
    m_sIconImage = pstrValue ? pstrValue : _T("");
  else if (is(_T("iconselectedimage")))
    m_sIconSelectedImage = pstrValue ? pstrValue : _T("");
  else if (is(_T("iconwidth")))
    m_szIcon.cx = pstrValue ? static_cast<int>(std::wcstol(pstrValue, nullptr, 10)) : 0;
  else if (is(_T("iconheight")))
    m_szIcon.cy = pstrValue ? static_cast<int>(std::wcstol(pstrValue, nullptr, 10)) : 0;
  else
    CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

SIZE CMenuElementUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{GetFixedWidth(), GetFixedHeight()};
  if (m_bDrawLine) {
    if (sz.cy == 0)
      sz.cy = Scale(7);
    return sz;
  }
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  if (sz.cy == 0) {
    // The height comes from the fixed height, then the menu's shared row height, then the font
    // height plus 12 scaled pixels. At 100% a font 16 high gives 28. Without a manager it stays 0
    // and CMenuUI::EstimateSize uses its own default.
    sz.cy = info ? Scale(info->iFixedItemHeight) : 0;
    if (sz.cy == 0 && m_pManager) {
      const TFontInfo* f = m_pManager->GetFontInfo(info ? info->nFont : -1);
      sz.cy = (f ? f->tm.tmHeight : 12) + Scale(12);
    }
  }
  if (sz.cx == 0 && m_pManager) {
    RECT pad = info ? ScaleRect(info->rcTextPadding) : RECT{0, 0, 0, 0};
    SIZE text = CRenderEngine::GetTextSize(nullptr, m_pManager, GetText(), info ? info->nFont : -1,
                                           DT_SINGLELINE);
    // With the default margins at 100%, a text 60 wide needs 60 + 26 + 22 + 16 = 124.
    sz.cx = text.cx + pad.left + pad.right + Scale(16);
  }
  return sz;
}

void CMenuElementUI::SetPos(RECT rc, bool bNeedInvalidate) {
  SubMenuAside aside(this);
  CListContainerElementUI::SetPos(rc, bNeedInvalidate);
}

CControlUI* CMenuElementUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  // Searches other than hit tests still reach submenu elements, for example to find one by name.
  // Hit tests must skip them, because their rectangles may belong to the submenu window's
  // coordinates.
  if ((uFlags & UIFIND_HITTEST) == 0)
    return CListContainerElementUI::FindControl(Proc, pData, uFlags);
  SubMenuAside aside(this);
  return CListContainerElementUI::FindControl(Proc, pData, uFlags);
}

bool CMenuElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // Must be read before the aside takes the submenu elements out, or the arrow would never be
  // drawn for them.
  const bool has_sub = HasSubMenu();
  SubMenuAside aside(this);
  if (m_bDrawLine) {
    int y = (m_rcItem.top + m_rcItem.bottom) / 2;
    RECT line{m_rcItem.left + Scale(8), y, m_rcItem.right - Scale(8), y + 1};
    CRenderEngine::DrawColor(hDC, line, m_dwLineColor);
    return true;
  }
  CListContainerElementUI::DoPaint(hDC, rcPaint, pStopControl);
  const bool lit = m_bSelected || (m_uButtonState & UISTATE_HOT);
  const CDuiString& icon =
      lit && !m_sIconSelectedImage.IsEmpty() ? m_sIconSelectedImage : m_sIconImage;
  if (!icon.IsEmpty())
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, rcPaint, icon);
  const int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
  DWORD color = IsEnabled() ? 0xFF333333 : 0xFFAAAAAA;
  if (m_bCheckItem && GetChecked()) {
    // A check mark in the left margin.
    int x = m_rcItem.left + Scale(8);
    int s = Scale(3);
    // At 100%, x is 8 from the left edge and s is 3: the strokes run from (8, cy) to (11, cy + 3)
    // and on to (17, cy - 6), inside the left margin of 26.
    CRenderEngine::DrawLine(hDC, RECT{x, cy, x + s, cy + s}, std::max(1, Scale(2)), color);
    CRenderEngine::DrawLine(hDC, RECT{x + s, cy + s, x + 3 * s, cy - 2 * s}, std::max(1, Scale(2)),
                            color);
  }
  if (has_sub || m_bShowExplandIcon) {
    // An arrow at the right end.
    int size = std::max(2, Scale(4));
    int x = m_rcItem.right - Scale(12);
    // Draws a right-pointing triangle in one-pixel columns, each two pixels shorter than the last:
    // a size of 4 gives heights 8, 6, 4 and 2.
    for (int i = 0; i < size; ++i) {
      RECT col{x + i, cy - size + i, x + i + 1, cy + size - i};
      CRenderEngine::DrawColor(hDC, col, color);
    }
  }
  return true;
}

void CMenuElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
  if (!m_pManager)
    return;
  CDuiString text = GetText();
  if (text.IsEmpty())
    return;
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  // A colour of 0 in the shared looks means unset. The hot colour replaces the normal one, and the
  // disabled colour, checked last, overrides both.
  DWORD color = info && info->dwTextColor ? info->dwTextColor : m_pManager->GetDefaultFontColor();
  if ((m_uButtonState & UISTATE_HOT) && info && info->dwHotTextColor)
    color = info->dwHotTextColor;
  if (!IsEnabled())
    color = info && info->dwDisabledTextColor ? info->dwDisabledTextColor
                                              : m_pManager->GetDefaultDisabledColor();
  RECT pad = info ? ScaleRect(info->rcTextPadding) : RECT{0, 0, 0, 0};
  RECT rc{rcItem.left + pad.left, rcItem.top + pad.top, rcItem.right - pad.right,
          rcItem.bottom - pad.bottom};
  UINT style = info ? info->uTextStyle : (DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, info ? info->nFont : -1, style);
}

// ---- CMenuWnd --------------------------------------------------------------

CMenuWnd::CMenuWnd() = default;

CMenuWnd::~CMenuWnd() {
  GetGlobalContextMenuObserver().RemoveReceiver(this);
}

MenuObserverImpl& CMenuWnd::GetGlobalContextMenuObserver() {
  static auto* observer = new MenuObserverImpl;
  return *observer;
}

void CMenuWnd::Init(CMenuElementUI* pOwner,
                    STRINGorID xml,
                    POINT point,
                    CPaintManagerUI* pMainPaintManager,
                    std::map<CDuiString, bool>* pMenuCheckInfo,
                    DWORD dwAlignment) {
  // Everything OnCreate reads has to be stored before Create, because WM_CREATE is handled while
  // Create is still running.
  m_pOwner = pOwner;
  m_xml = xml.c_str();
  m_BasedPoint = point;
  m_dwAlignment = dwAlignment;
  MenuObserverImpl& observer = GetGlobalContextMenuObserver();
  // A submenu passes null for both and so keeps the root menu's manager and map. The observer
  // stores bare pointers, so the caller must keep both objects alive while menus use them.
  if (pMainPaintManager)
    observer.SetManger(pMainPaintManager);
  if (pMenuCheckInfo)
    observer.SetMenuCheckInfo(pMenuCheckInfo);
  observer.AddReceiver(this);
  HWND parent = nullptr;
  if (pOwner && pOwner->GetManager())
    parent = pOwner->GetManager()->GetPaintWindow();
  else if (pMainPaintManager)
    parent = pMainPaintManager->GetPaintWindow();
  if (!Create(parent, _T("DuiMenuWnd"), WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 0, 0))
    std::fprintf(stderr, "CMenuWnd::Init | the menu window was not created\n");
}

LRESULT CMenuWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  m_pm.Init(m_hWnd);
  MenuWindows().push_back(m_hWnd);
  // A submenu takes the scale of the menu it hangs from, a root menu that of the main window, so
  // sizes agree across windows.
  CPaintManagerUI* scale_from =
      m_pOwner ? m_pOwner->GetManager() : GetGlobalContextMenuObserver().GetManager();
  if (scale_from)
    m_pm.GetDPIObj()->SetScalePercent(scale_from->GetScale());
  if (m_pOwner) {
    // A submenu shows its owner's child elements with the owner menu's looks.
    m_pLayout = new CMenuUI;
    // The rows still belong to the owner element, so emptying this body must not delete them.
    m_pLayout->GetBody()->SetAutoDestroy(false);
    // A row's parent is the list body, and the body's parent is the menu. If that chain does not
    // end in a CMenuUI, the constructor's default looks stay.
    CControlUI* body = m_pOwner->GetParent();
    CControlUI* list = body ? body->GetParent() : nullptr;
    if (auto* parent_menu =
            list ? static_cast<CMenuUI*>(list->GetInterface(_T("Menu"))) : nullptr) {
      *m_pLayout->GetListInfo() = *parent_menu->GetListInfo();
      m_pLayout->SetBkColor(parent_menu->GetBkColor());
      m_pLayout->SetBorderColor(parent_menu->GetBorderColor());
      m_pLayout->SetBorderSize(parent_menu->GetBorderSize());
      m_pLayout->SetInset(parent_menu->GetInset());
    }
    for (CMenuElementUI* sub : m_pOwner->GetSubMenuElements()) {
      m_pLayout->Add(sub);
      sub->SetVisible(true);
    }
  } else {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(m_xml, nullptr, this, &m_pm);
    m_pLayout = root ? static_cast<CMenuUI*>(root->GetInterface(_T("Menu"))) : nullptr;
    if (!m_pLayout) {
      std::fprintf(stderr, "CMenuWnd::OnCreate | the layout has no Menu root: %s\n",
                   sysapi::WideToUtf8(m_xml.str()).c_str());
      // The window goes on with an empty menu, so the code below can rely on m_pLayout. Deleting a
      // null root is harmless.
      delete root;
      m_pLayout = new CMenuUI;
    }
  }
  m_pm.AttachDialog(m_pLayout);
  m_pm.AddNotifier(this);
  m_pm.AddPreMessageFilter(this);
  if (m_pOwner)
    ResizeSubMenu();
  else
    ResizeMenu();
  return 0;
}

// Takes each dimension from the layout's initial size or, where that is not positive, from the
// estimate. The window takes the focus, which is what later lets WM_KILLFOCUS close the menus.
void CMenuWnd::ResizeMenu() {
  if (!m_pLayout || !::IsWindow(m_hWnd))
    return;
  SIZE sz = m_pm.GetInitSize();
  if (sz.cx <= 0 || sz.cy <= 0) {
    SIZE est = m_pLayout->EstimateSize(SIZE{1000, 1000});
    if (sz.cx <= 0)
      sz.cx = est.cx;
    if (sz.cy <= 0)
      sz.cy = est.cy;
  }
  int x = m_BasedPoint.x;
  int y = m_BasedPoint.y;
  // The base point is the corner named by the alignment: right alignment with x = 500 and a width
  // of 200 starts the menu at 300.
  if (m_dwAlignment & eMenuAlignment_Right)
    x -= sz.cx;
  if (m_dwAlignment & eMenuAlignment_Bottom)
    y -= sz.cy;
  int screen_w = ::GetSystemMetrics(SM_CXSCREEN);
  int screen_h = ::GetSystemMetrics(SM_CYSCREEN);
  if (screen_w > 0 && x + sz.cx > screen_w)
    x = screen_w - sz.cx;
  if (screen_h > 0 && y + sz.cy > screen_h)
    y = screen_h - sz.cy;
  // Clamping to 0 comes last, so a menu larger than the screen keeps its top left corner in view.
  x = std::max(x, 0);
  y = std::max(y, 0);
  ::MoveWindow(m_hWnd, x, y, sz.cx, sz.cy, FALSE);
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetFocus(m_hWnd);
  m_pm.NeedUpdate();
  m_pm.UpdateLayout();
}

void CMenuWnd::ResizeSubMenu() {
  if (!m_pLayout || !m_pOwner || !::IsWindow(m_hWnd))
    return;
  SIZE sz = m_pLayout->EstimateSize(SIZE{1000, 1000});
  HWND owner_wnd = m_pOwner->GetMenuHWND();
  RECT r = m_pOwner->GetPos();
  POINT right_top{r.right, r.top};
  POINT left_top{r.left, r.top};
  ::ClientToScreen(owner_wnd, &right_top);
  ::ClientToScreen(owner_wnd, &left_top);
  int x = right_top.x;
  int y = right_top.y;
  int screen_w = ::GetSystemMetrics(SM_CXSCREEN);
  int screen_h = ::GetSystemMetrics(SM_CYSCREEN);
  // Flips to the left of the owner row when the right side has no room: for a row from 1600 to
  // 1800 on a screen 1920 wide, a submenu 200 wide would end at 2000, so it starts at 1400.
  // Showing it without activation leaves the focus where it is.
  if (screen_w > 0 && x + sz.cx > screen_w)
    x = left_top.x - sz.cx;
  if (screen_h > 0 && y + sz.cy > screen_h)
    y = screen_h - sz.cy;
  ::MoveWindow(m_hWnd, std::max(x, 0), std::max(y, 0), sz.cx, sz.cy, FALSE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  m_pm.NeedUpdate();
  m_pm.UpdateLayout();
}

// Undoes the borrowing done in OnCreate. It is reached from several closing paths, and the cleared
// m_pOwner turns repeated calls into no-ops.
void CMenuWnd::ReleaseOwner() {
  if (!m_pOwner)
    return;
  CMenuElementUI* owner = m_pOwner;
  m_pOwner = nullptr;
  std::vector<CMenuElementUI*> subs = owner->GetSubMenuElements();
  if (m_pLayout)
    m_pLayout->RemoveAll();  // The body does not destroy: the owner keeps them.
  for (CMenuElementUI* sub : subs) {
    // This window's manager must forget the row before the row goes back to the owner's manager
    // and parent, or it could keep pointing at a control it no longer shows.
    m_pm.ReapObjects(sub);
    sub->SetManager(owner->GetManager(), owner, false);
    sub->SetOwner(nullptr);
    sub->SetVisible(false);
  }
  owner->m_pWindow = nullptr;
  owner->Invalidate();
}

BOOL CMenuWnd::Receive(ContextMenuParam param) {
  if (param.wParam == kMenuCloseAll) {
    Close();
  } else if (param.wParam == kMenuCloseSubMenus) {
    // Matches the window that holds the owner row, not this window: a broadcast naming menu A
    // closes the submenus opened from A, while A itself stays.
    if (m_pOwner && m_pOwner->GetMenuHWND() == param.hWnd)
      Close();
  }
  return TRUE;
}

LRESULT CMenuWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // Escape closes any menu window, but Left closes only a submenu; in a root menu it passes on to
  // the controls.
  if (uMsg == WM_KEYDOWN && (wParam == VK_ESCAPE || (wParam == VK_LEFT && m_pOwner))) {
    bHandled = true;
    Close();
  }
  return 0;
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  BOOL handled = TRUE;
  switch (uMsg) {
    case WM_CREATE:
      return OnCreate(uMsg, wParam, lParam, handled);
    case WM_KILLFOCUS:
      // Focus leaving the menus closes them all.
      if (!IsMenuWindow(reinterpret_cast<HWND>(wParam)))
        GetGlobalContextMenuObserver().RBroadcast(ContextMenuParam{kMenuCloseAll, nullptr});
      break;
    case WM_CLOSE:
      // Must come before ReleaseOwner. A deeper submenu is recognised by its owner row sitting in
      // this window, and ReleaseOwner moves those rows to the parent menu's manager, after which
      // the handle would no longer match.
      GetGlobalContextMenuObserver().RBroadcast(ContextMenuParam{kMenuCloseSubMenus, m_hWnd});
      ReleaseOwner();
      break;
    case WM_DESTROY:
      // Covers a window destroyed without WM_CLOSE, such as when Windows destroys it along with
      // its owner window.
      ReleaseOwner();
      break;
    default:
      break;
  }
  LRESULT lRes = 0;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
    return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Runs after the window is gone and frees the object, so a CMenuWnd must be created with new and
// not be touched afterwards. The handle and the receiver are unregistered first, so that no later
// broadcast or focus check meets a dead window.
void CMenuWnd::OnFinalMessage(HWND hWnd) {
  ReleaseOwner();
  auto& w = MenuWindows();
  w.erase(std::remove(w.begin(), w.end(), hWnd), w.end());
  GetGlobalContextMenuObserver().RemoveReceiver(this);
  delete this;
}

}  // namespace DuiLib
