// WindowImplBase: a kit window built from a skin layout, with its own paint
// manager. OnCreate builds the layout (GetSkinFile, through the dialog
// builder with this window as builder callback), attaches it and calls
// InitWindow; notifications go to Notify and through the message map
// (the base map turns clicks on "closebtn", "minbtn", "maxbtn" and
// "restorebtn" into the usual window commands). UI thread only.
#ifndef PLATFORM_DUIKIT_WINDOW_IMPL_BASE_H_
#define PLATFORM_DUIKIT_WINDOW_IMPL_BASE_H_

#include "platform/duikit/notify_pump.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/window_wnd.h"

namespace DuiLib {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  virtual void InitWindow() {}
  void OnFinalMessage(HWND hWnd) override;
  void Notify(TNotifyUI& msg) override;
  CPaintManagerUI* GetPaintManager() { return &m_pm; }
  CControlUI* CreateControl(LPCTSTR pstrClass) override;
  LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

 protected:
  DUI_DECLARE_MESSAGE_MAP()
 protected:
  virtual CDuiString GetSkinType() { return _T(""); }
  virtual CDuiString GetSkinFolder() { return _T(""); }
  virtual CDuiString GetSkinFile() = 0;
  LPCTSTR GetWindowClassName() const override = 0;
  virtual int GetResourceType() const { return UILIB_FILE; }
  virtual LPCTSTR GetResourceID() const { return _T(""); }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }

  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  virtual void OnClick(TNotifyUI& msg);

  CPaintManagerUI m_pm;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_WINDOW_IMPL_BASE_H_
