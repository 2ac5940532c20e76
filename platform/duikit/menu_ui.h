// Pop-up menus of the window kit.
//
//   CMenuWnd        a menu window (pop-up, own paint manager) built from a
//                   layout whose root is a Menu, or, for a submenu, from the
//                   child elements of its owner element;
//   CMenuUI         the menu's list of elements (a list without header);
//   CMenuElementUI  one item: text, optional check mark ("checkitem"), a
//                   separator ("line"), and child elements that form its
//                   submenu (kept hidden in the element; the submenu window
//                   shows them while it is open).
//
// Every menu window registers with the global menu observer
// (CMenuWnd::GetGlobalContextMenuObserver). Broadcasting ContextMenuParam
// code 1 closes every menu; code 2 with a window handle closes the
// submenus opened from that window. The observer also holds the main
// paint manager given to Init and the check-mark map.
//
// A click on an element without submenu: a check item flips its check mark
// (in the observer's map under the element's name when there is a map),
// then "itemclick" goes through the menu window's paint manager (the
// element's OnNotify and the menu window's Notify see it), then "menuclick"
// (wParam 1 when checked, lParam the element's tag) goes through the main
// paint manager with the element as sender, and every menu closes.
// Hovering an element with children opens its submenu at its right; the
// other submenus of that menu close.
//
// UI thread only. A menu window object owns itself once Init has run and
// deletes itself when its window is destroyed (OnFinalMessage). The main
// paint manager must outlive the menus or be cleared from the observer.
#ifndef PLATFORM_DUIKIT_MENU_UI_H_
#define PLATFORM_DUIKIT_MENU_UI_H_

#include <map>
#include <vector>

#include "platform/duikit/list_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/window_wnd.h"

namespace DuiLib {

class CMenuWnd;
class CMenuElementUI;

// Where a menu opens relative to its point.
enum MenuAlignment {
  eMenuAlignment_Left = 1 << 1,    // Left edge at the point.
  eMenuAlignment_Top = 1 << 2,     // Top edge at the point.
  eMenuAlignment_Right = 1 << 3,   // Right edge at the point.
  eMenuAlignment_Bottom = 1 << 4,  // Bottom edge at the point.
};

// Codes of the menu observer's broadcast.
constexpr WPARAM kMenuCloseAll = 1;
constexpr WPARAM kMenuCloseSubMenus = 2;

struct ContextMenuParam {
  WPARAM wParam = 0;    // kMenuCloseAll or kMenuCloseSubMenus.
  HWND hWnd = nullptr;  // For kMenuCloseSubMenus: the menu whose submenus close.
};

// A layout named by text or by resource number.
class STRINGorID {
 public:
  STRINGorID(LPCTSTR lpString) : m_lpstr(lpString ? lpString : _T("")) {}  // NOLINT: implicit.
  STRINGorID(UINT nID) : m_lpstr(std::to_wstring(nID)) {}                  // NOLINT: implicit.
  LPCTSTR c_str() const { return m_lpstr.c_str(); }
  std::wstring m_lpstr;
};

class MenuMenuObserverImplBase;

class MenuMenuReceiverImplBase {
 public:
  virtual ~MenuMenuReceiverImplBase() = default;
  virtual void AddObserver(MenuMenuObserverImplBase* pObserver) = 0;
  virtual void RemoveObserver() = 0;
  virtual BOOL Receive(ContextMenuParam param) = 0;
};

class MenuMenuObserverImplBase {
 public:
  virtual ~MenuMenuObserverImplBase() = default;
  virtual void AddReceiver(MenuMenuReceiverImplBase* pReceiver) = 0;
  virtual void RemoveReceiver(MenuMenuReceiverImplBase* pReceiver) = 0;
  virtual BOOL RBroadcast(ContextMenuParam param) = 0;
};

class MenuReceiverImpl : public MenuMenuReceiverImplBase {
 public:
  void AddObserver(MenuMenuObserverImplBase* pObserver) override { m_pObserver = pObserver; }
  void RemoveObserver() override { m_pObserver = nullptr; }
  BOOL Receive(ContextMenuParam param) override { return FALSE; }

 protected:
  MenuMenuObserverImplBase* m_pObserver = nullptr;  // Not owned.
};

// The global menu observer.
class MenuObserverImpl : public MenuMenuObserverImplBase {
 public:
  void AddReceiver(MenuMenuReceiverImplBase* pReceiver) override;
  void RemoveReceiver(MenuMenuReceiverImplBase* pReceiver) override;
  // Calls every receiver (newest first) with |param|.
  BOOL RBroadcast(ContextMenuParam param) override;
  size_t GetReceiverCount() const { return m_receivers.size(); }

  // The main paint manager (not owned) that menu clicks go through.
  void SetManger(CPaintManagerUI* pManager) { m_pMainWndPaintManager = pManager; }
  CPaintManagerUI* GetManager() const { return m_pMainWndPaintManager; }
  // Check marks by element name (not owned; null: each element keeps its own).
  void SetMenuCheckInfo(std::map<CDuiString, bool>* pInfo) { m_pMenuCheckInfo = pInfo; }
  std::map<CDuiString, bool>* GetMenuCheckInfo() const { return m_pMenuCheckInfo; }

 private:
  std::vector<MenuMenuReceiverImplBase*> m_receivers;
  CPaintManagerUI* m_pMainWndPaintManager = nullptr;
  std::map<CDuiString, bool>* m_pMenuCheckInfo = nullptr;
};

class CMenuUI : public CListUI {
 public:
  CMenuUI();
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // The width of the widest element (or the fixed width) and the height of
  // all visible elements, plus the inset.
  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;
};

class CMenuElementUI : public CListContainerElementUI {
 public:
  CMenuElementUI();
  ~CMenuElementUI() override;
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  // Child menu elements are the submenu; they stay hidden here.
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Add(CControlUI* pControl) override;
  bool HasSubMenu() const;
  std::vector<CMenuElementUI*> GetSubMenuElements() const;
  CMenuWnd* GetMenuWnd() const { return m_pWindow; }
  // Opens the submenu window (once; later calls keep it).
  virtual void CreateMenuWnd();

  bool GetCheckItem() const { return m_bCheckItem; }
  void SetCheckItem(bool bCheckItem = true) {
    m_bCheckItem = bCheckItem;
    Invalidate();
  }
  bool GetChecked() const;
  void SetChecked(bool bCheck = true);
  bool IsLine() const { return m_bDrawLine; }
  void SetLine(bool bLine = true) {
    m_bDrawLine = bLine;
    NeedParentUpdate();
  }
  void SetLineColor(DWORD color) {
    m_dwLineColor = color;
    Invalidate();
  }
  void SetShowExplandIcon(bool bShow) {
    m_bShowExplandIcon = bShow;
    Invalidate();
  }

  bool Activate() override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void DrawItemText(HDC hDC, const RECT& rcItem) override;

 protected:
  friend class CMenuWnd;
  class SubMenuAside;
  // The window of the menu this element is in.
  HWND GetMenuHWND() const;

  CMenuWnd* m_pWindow = nullptr;  // The open submenu; deletes itself.
  bool m_bDrawLine = false;
  DWORD m_dwLineColor = 0xFFDCDCDC;
  bool m_bCheckItem = false;
  bool m_bChecked = false;
  bool m_bShowExplandIcon = false;
  // The item's icon ("iconimage"; "iconselectedimage" while hot or
  // selected), image texts whose dest is relative to the item, and its
  // size ("iconwidth", "iconheight").
  CDuiString m_sIconImage;
  CDuiString m_sIconSelectedImage;
  SIZE m_szIcon{0, 0};
};

class CMenuWnd : public CWindowWnd,
                 public MenuReceiverImpl,
                 public INotifyUI,
                 public IMessageFilterUI,
                 public IDialogBuilderCallback {
 public:
  CMenuWnd();
  ~CMenuWnd() override;

  static MenuObserverImpl& GetGlobalContextMenuObserver();

  // Builds and shows the menu: from |xml| (a skin path, an IDR_ id or
  // inline XML whose root control is a Menu) or, with |pOwner|, as the
  // submenu of that element. |point| is in screen coordinates.
  // |pMainPaintManager| and |pMenuCheckInfo|, when given, go to the global
  // observer. The window object owns itself from here on.
  virtual void Init(CMenuElementUI* pOwner,
                    STRINGorID xml,
                    POINT point,
                    CPaintManagerUI* pMainPaintManager,
                    std::map<CDuiString, bool>* pMenuCheckInfo = nullptr,
                    DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
  CPaintManagerUI* GetManager() { return &m_pm; }
  CMenuUI* GetMenuUI() const { return m_pLayout; }
  CMenuElementUI* GetOwner() const { return m_pOwner; }
  // Sizes and places the menu for its point and alignment, then shows it.
  void ResizeMenu();
  // Places a submenu at its owner's right (or left, at the screen edge).
  void ResizeSubMenu();

  BOOL Receive(ContextMenuParam param) override;
  void Notify(TNotifyUI& msg) override {}
  // Escape (and Left in a submenu) close the menu before the windows that
  // opened it see the key.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  CControlUI* CreateControl(LPCTSTR pstrClassName) override { return nullptr; }

 protected:
  friend class CMenuElementUI;
  LPCTSTR GetWindowClassName() const override { return _T("DuiMenuWnd"); }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // Hands a submenu's elements back to their owner element; idempotent.
  void ReleaseOwner();

  CPaintManagerUI m_pm;
  CMenuElementUI* m_pOwner = nullptr;  // Not owned.
  CMenuUI* m_pLayout = nullptr;        // Owned by m_pm once attached.
  CDuiString m_xml;
  POINT m_BasedPoint{0, 0};
  DWORD m_dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_MENU_UI_H_
