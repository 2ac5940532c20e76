// The account windows of the user menu: four pages of the account service
// in small modal windows (我的信息 UserInfoFrame, 我的积分 PointsFrame,
// 账号管理 ManagerAccountFrame, 微信绑定 WeChatBindFrame), the account-opening
// page OpenAccountFrame and the log-out confirmation LogOutFrame.
//
// Each page's address is a skin template with the signed-in user's token
// filled in (only on the service domains, URL-encoded); every frame is the
// frame handler of its web view, so its page can ask for the client
// information. The user-information and points windows carry their close
// button in a child window of their own (UserInfoFrameCloseBtn) at the top
// right, which closes its parent. The account manager's page logs the user
// out with "loginOut": type 1 marks it (the program restarts when the
// window is closed), type 2 also closes the window at once. The WeChat
// page confirms or cancels the binding with "click.id".
//
// Results: ManagerAccountFrame 1 (its close button); WeChatBindFrame 1
// confirmed, 2 cancelled or closed; LogOutFrame 1 confirmed, 2 closed;
// OpenAccountFrame 0.
//
// Threads: UI thread only. Ownership: the opener owns each frame for one
// modal run; the frame removes its page receivers before it goes.
#ifndef APP_BROWSER_ACCOUNT_FRAMES_H_
#define APP_BROWSER_ACCOUNT_FRAMES_H_

#include <memory>
#include <string>

#include "app/browser/js_dialog_handler_base.h"
#include "app/duilib_base/frame_base.h"
#include "platform/webview/cef_web_ui.h"

// A frame with one web view found by name, whose page commands it
// receives.
class WebFrameBase : public duilib_base::FrameBase, public CJsDialogHandlerBase {
 public:
  WebFrameBase(const wchar_t* layout, const wchar_t* web_name, HWND owner);
  ~WebFrameBase() override;

  CCefWebUI* web_view() const { return web_view_; }
  webview::IWebPage* page() const { return web_view_ ? web_view_->page() : nullptr; }
  // The filled page address (empty for the frames that load in InitWindow).
  const std::wstring& page_url() const { return page_url_; }
  // Loads the page address with the date parameter.
  void LoadPage();
  bool has_window() const { return m_hWnd != nullptr; }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return layout_.c_str(); }
  // Finds the web view and makes the frame its frame handler.
  CCefWebUI* FindWebView();
  // Registers |command| with the frame's receiver; logs |failure| when it
  // cannot.
  bool Register(const char* command, const wchar_t* failure);
  // Loads |url| after the loadable-address rule (refusals logged).
  void Load(const std::wstring& url);

  std::wstring page_url_;

 private:
  std::wstring layout_;
  std::wstring web_name_;
  CCefWebUI* web_view_ = nullptr;  // owned by the control tree
  bool registered_ = false;
};

// The close button over the user-information and points pages.
class UserInfoFrameCloseBtn : public duilib_base::FrameBase {
 public:
  // A visible child window of |parent| at (836, 0), 44 x 44.
  explicit UserInfoFrameCloseBtn(HWND parent);
  LPCTSTR GetWindowClassName() const override { return _T("CloseButton"); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout\\user_info_frame\\user_info_close_btn.xml");
  }
  void OnClick(DuiLib::TNotifyUI& msg) override;
};

// 我的信息 and 我的积分: the page under "IDR_URL_USER_INFO" or "IDR_URL_POINTS".
class UserInfoFrame : public WebFrameBase {
 public:
  explicit UserInfoFrame(HWND owner);
  ~UserInfoFrame() override;
  UserInfoFrameCloseBtn* close_button() const { return close_btn_.get(); }
  // Moves the close button to (836, 0), 44 x 44.
  void PlaceCloseButton();
  LPCTSTR GetWindowClassName() const override { return _T("UserInfoFrame"); }

 protected:
  // The title bar's close button (under the child's) closes the frame too.
  void OnClick(DuiLib::TNotifyUI& msg) override;
  UserInfoFrame(HWND owner,
                const wchar_t* title,
                const wchar_t* layout,
                const wchar_t* url_key,
                const wchar_t* failure);

 private:
  void Build(HWND owner, const wchar_t* title, const wchar_t* url_key, const wchar_t* failure);
  // Its window goes before the frame's.
  std::unique_ptr<UserInfoFrameCloseBtn> close_btn_;
};

class PointsFrame : public UserInfoFrame {
 public:
  explicit PointsFrame(HWND owner);
  LPCTSTR GetWindowClassName() const override { return _T("PointsFrame"); }
};

// 账号管理: "loginOut" type 1 marks the log-out, type 2 also closes (1).
class ManagerAccountFrame : public WebFrameBase {
 public:
  explicit ManagerAccountFrame(HWND owner);
  bool logged_out() const { return loggedOut; }
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  LPCTSTR GetWindowClassName() const override { return _T("ManagerAccountFrame"); }

 protected:
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  bool loggedOut = false;
};

// 微信绑定: "click.id" {"type":"onlineservice","status":"confirm"|"cancel"}.
class WeChatBindFrame : public WebFrameBase {
 public:
  explicit WeChatBindFrame(HWND owner);
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  LPCTSTR GetWindowClassName() const override { return _T("WeChatBindFrame"); }

 protected:
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
};

// The account-opening page (no token).
class OpenAccountFrame : public WebFrameBase {
 public:
  OpenAccountFrame();
  // Creates the window over |owner| at |dpi|, loads the page, centres it
  // and runs it modally; the result.
  UINT ShowOpenAccount(HWND owner, int dpi);
  // The steps of ShowOpenAccount before the modal run; false without a
  // window.
  bool Prepare(HWND owner, int dpi);
  LPCTSTR GetWindowClassName() const override { return _T("OpenAccountFrame"); }

 protected:
  void OnClick(DuiLib::TNotifyUI& msg) override;
};

// 退出登录: ok_btn 1, close_btn 2.
class LogOutFrame : public duilib_base::FrameBase {
 public:
  explicit LogOutFrame(HWND owner);
  LPCTSTR GetWindowClassName() const override { return _T("LogOutFrame"); }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout\\login_frame\\logout_frame.xml");
  }
  void OnClick(DuiLib::TNotifyUI& msg) override;
};

#endif  // APP_BROWSER_ACCOUNT_FRAMES_H_
