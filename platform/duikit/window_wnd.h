// CWindowWnd: a kit window over a winc window: registers its class, creates
// the window with itself as the creation parameter, routes the window
// procedure to HandleMessage, runs modal loops and calls OnFinalMessage
// after the window's last message. UI thread (the window's) only. The
// object is owned by its creator; OnFinalMessage may delete it.
#ifndef PLATFORM_DUIKIT_WINDOW_WND_H_
#define PLATFORM_DUIKIT_WINDOW_WND_H_

#include "platform/duikit/ui_defs.h"

namespace DuiLib {

constexpr UINT UI_WNDSTYLE_CONTAINER = 0;
constexpr UINT UI_WNDSTYLE_FRAME = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr UINT UI_WNDSTYLE_CHILD = WS_VISIBLE | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr UINT UI_WNDSTYLE_DIALOG =
    WS_VISIBLE | WS_POPUP | WS_CAPTION | WS_DLGFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr UINT UI_WNDSTYLE_EX_FRAME = WS_EX_WINDOWEDGE;
constexpr UINT UI_WNDSTYLE_EX_DIALOG = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;
constexpr UINT UI_CLASSSTYLE_FRAME = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
constexpr UINT UI_CLASSSTYLE_DIALOG = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT: implicit.

  bool RegisterWindowClass();
  HWND Create(HWND hwndParent,
              LPCTSTR pstrName,
              DWORD dwStyle,
              DWORD dwExStyle,
              const RECT& rc,
              HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent,
              LPCTSTR pstrName,
              DWORD dwStyle,
              DWORD dwExStyle,
              int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT,
              int cx = CW_USEDEFAULT,
              int cy = CW_USEDEFAULT,
              HMENU hMenu = nullptr);
  HWND CreateDuiWindow(HWND hwndParent,
                       LPCTSTR pstrWindowName,
                       DWORD dwStyle = 0,
                       DWORD dwExStyle = 0);
  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Disables the owner and runs a message loop until the window is gone or
  // closed; returns the code given to Close (0 when none).
  UINT ShowModal();
  // Posts WM_CLOSE with |nRet| as wParam.
  void Close(UINT nRet = IDOK);
  void CenterWindow();
  void SetIcon(UINT nRes) {}
  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  void ResizeClient(int cx = -1, int cy = -1);

 protected:
  virtual LPCTSTR GetWindowClassName() const = 0;
  virtual LPCTSTR GetSuperClassName() const;
  virtual UINT GetClassStyle() const;
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hWnd);

  static LRESULT __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  WNDPROC m_OldWndProc = nullptr;
  bool m_bInModal = false;
  bool m_bExitModal = false;
  // What a running modal loop learns of the window's WM_CLOSE, whichever
  // loop dispatched it: a task pump running inside the modal loop may take
  // a queued message and dispatch it itself.
  struct ModalRun {
    UINT result = 0;      // the code of the last WM_CLOSE that reached it
    bool closed = false;  // a WM_CLOSE reached it
  };
  ModalRun* m_pModalRun = nullptr;  // null outside a modal loop
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_WINDOW_WND_H_
