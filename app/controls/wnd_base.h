// CWndBase: the base of the program's small self-contained modal windows
// (the message boxes). It sits on the kit's plain window, owns its paint
// manager, builds its content from its layout file when the window is
// created, draws its own caption (the system caption is removed: no
// non-client area, the layout's caption rectangle drags the window and its
// size box sizes it) and runs its own modal loop.
//
// Lifetime: the object is made with new and frees itself when its window is
// destroyed (OnFinalMessage), unless a ModalScope holds it: a window that
// is destroyed while its modal loop or its caller still uses the object
// (Alt+F4, a WM_CLOSE sent from inside the loop) is freed when the last
// scope ends. A caller never deletes a box.
//
// UI thread only.
#ifndef APP_CONTROLS_WND_BASE_H_
#define APP_CONTROLS_WND_BASE_H_

#include "platform/duikit/duilib.h"

class CWndBase : public DuiLib::CWindowWnd {
 public:
  // Keeps |wnd| alive while it is in scope: a window destroyed meanwhile
  // (or never created) frees its object when the last scope ends.
  class ModalScope {
   public:
    explicit ModalScope(CWndBase* wnd);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    CWndBase* wnd_;
  };

  CWndBase();
  ~CWndBase() override;

  // Creates the window with GetWindowTitle, GetStyle and GetExStyle at
  // (x, y) with zero size, owned by |owner|; true when it exists.
  virtual bool CreateWnd(HWND owner, int x, int y);
  virtual LPCTSTR GetWindowTitle() const = 0;
  // The layout file in the skin package.
  virtual LPCTSTR GetSkinFile() const = 0;
  // WS_POPUP, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_CAPTION,
  // WS_SYSMENU and WS_MINIMIZEBOX.
  virtual DWORD GetStyle() const;
  // WS_EX_STATICEDGE and WS_EX_APPWINDOW.
  virtual DWORD GetExStyle() const;
  // Shows the window, disables its owner and runs the thread's messages
  // until the window is gone or Close was called; then enables the owner
  // and gives it the focus. A WM_QUIT seen here ends the loop and is posted
  // again. Returns the wParam of the WM_CLOSE seen for this window (0 when
  // none).
  virtual int ShowModal();
  // Ends the modal loop after the current message and posts WM_CLOSE with
  // |code|; nothing when the window is gone.
  virtual void Close(int code);

  DuiLib::CPaintManagerUI* GetPaintManager() { return &m_pm; }
  bool in_modal_loop() const { return in_modal_loop_; }
  bool close_requested() const { return close_requested_; }

  // The window of the innermost modal loop that runs (null when none), so
  // that code running inside the loop (and tests) can reach the box.
  static CWndBase* ModalTop();

 protected:
  LPCTSTR GetSuperClassName() const override;
  // CS_VREDRAW, CS_HREDRAW, CS_DBLCLKS and CS_SAVEBITS.
  UINT GetClassStyle() const override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Frees the object (or leaves that to the last ModalScope).
  void OnFinalMessage(HWND hWnd) override;

  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // Called once the layout is attached.
  virtual void InitWindow() {}
  // False swallows the system close command.
  virtual bool IsCloseAllowed() { return true; }

  DuiLib::CPaintManagerUI m_pm;
  bool in_modal_loop_ = false;
  bool close_requested_ = false;

 private:
  int scopes_ = 0;
  bool had_window_ = false;
  bool window_gone_ = false;
  CWndBase* outer_modal_ = nullptr;
};

#endif  // APP_CONTROLS_WND_BASE_H_
