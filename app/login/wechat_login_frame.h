// WeChatLoginFrame: the modal window in which the user signs in when the
// program starts (360 x 534, skin "frame_layout/login_frame/
// wechat_login_frame.xml"). It shows the loading page until the login and
// exit banners have answered (or timed out), then the login page with its
// two tabs: the QR code (fetched, shown, polled every second until the phone
// confirms it, expired after 300 s) and the account tab (account, password
// and the slider captcha of the web view h5web). A remembered token
// signs the user in without either tab. The window closes with 1 once the
// user information completed the sign-in into the user store, with 2 by
// its close button; the start-up goes on to the main window only on 1.
//
// The sign-in itself is StartupSignIn; this window drives its timers with
// window timers, passes the typed texts and the captcha result on, and
// shows what it reports. The captcha page shows in the web view control
// "h5web" (CCefWebUI, with its loading, failed and off-line layers): its
// "getCaptchaVerifyParam" command carries the captcha result, and the
// window is the view's frame handler (getToken) and pop-up receiver.
//
// UI thread only. Owned by the opener; the user store outlives the window.
#ifndef APP_LOGIN_WECHAT_LOGIN_FRAME_H_
#define APP_LOGIN_WECHAT_LOGIN_FRAME_H_

#include <memory>
#include <string>

#include "app/login/login_window_base.h"
#include "app/login/startup_sign_in.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

class UserDataMgr;

namespace login {

class WeChatLoginFrame : public LoginWindowBase {
 public:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 534;

  // |clock| null: the program's check (TimeToolFrame and the clock tool
  // through the elevated launcher). The captcha view makes its page with
  // webview::MakeWebPage (a WebKit page with a display, a FakeWebPage
  // without one).
  explicit WeChatLoginFrame(UserDataMgr* store, std::unique_ptr<ClockCheck> clock = nullptr);
  ~WeChatLoginFrame() override;

  LPCTSTR GetWindowClassName() const override { return _T("WeChatLoginFrame"); }

  // Creates the window titled "IDR_TEXT_LOGIN_FRAME_NAME"'s text, centred.
  bool CreateLoginWindow(HWND owner);

  // The input checks of the account tab: the message of the first failed
  // check, empty when the account and password may be sent.
  static std::wstring CheckInput(const std::wstring& account, const std::wstring& password);

  // A page command of the captcha page (command, JSON argument):
  // "getCaptchaVerifyParam" carries the captcha result; every command then
  // goes to the shared page-command handler (global::HandleSharedPageCommand).
  void OnJsCommand(const std::wstring& command, const std::wstring& json);
  // The captcha page's address: |templ| with the client-information
  // parameters and the web API's current domain filled in.
  static std::wstring CaptchaAddress(const std::wstring& templ);
  // The address the captcha page was loaded with ("" before).
  const std::wstring& captcha_address() const { return captcha_address_; }

  StartupSignIn* sign_in() { return sign_in_.get(); }
  // The captcha's web view (null before the window is made) and its page.
  CCefWebUI* captcha_view() const { return captcha_; }
  webview::IWebPage* captcha_page() const { return captcha_ ? captcha_->page() : nullptr; }
  bool captcha_set_up() const { return captcha_set_up_; }
  bool login_enabled() const;
  // The image name the QR code was registered under ("" before any).
  const std::wstring& qr_image_name() const { return qr_image_name_; }
  HBITMAP RenderToBitmap() { return m_pm.RenderToBitmap(); }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/login_frame/wechat_login_frame.xml");
  }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  LRESULT OnDestroy(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

  DUI_DECLARE_MESSAGE_MAP()

 private:
  void OnOfficialWeb(DuiLib::TNotifyUI& msg);
  void OnBannerClick(DuiLib::TNotifyUI& msg);
  void OnClose(DuiLib::TNotifyUI& msg);
  void OnRefreshCode(DuiLib::TNotifyUI& msg);
  void OnCaptchaRefresh(DuiLib::TNotifyUI& msg);
  void OnQrTab(DuiLib::TNotifyUI& msg);
  void OnAccountTab(DuiLib::TNotifyUI& msg);
  void OnLoginClick(DuiLib::TNotifyUI& msg);
  void OnPwdVisible(DuiLib::TNotifyUI& msg);

  void StartLogin();
  // The message of the input and captcha checks (empty: may log in).
  std::wstring LoginBlocker() const;
  void UpdateLoginButton();
  void ShowAccountError(const std::wstring& text);
  void SetUpCaptcha();
  void ResetCaptcha();
  void TakeCaptchaResult(const std::wstring& json);
  void SelectTab(int tab);
  // Shows what the sign-in reports; closes with 1 once it is done.
  void Refresh();
  void ShowQrImage();
  void SetInputsEnabled(bool enabled);
  DuiLib::CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

  UserDataMgr* store_;  // Not owned.
  std::unique_ptr<ClockCheck> clock_;
  CCefWebUI* captcha_ = nullptr;  // owned by the control tree
  // The captcha page's commands reach the window through it.
  cefrel::JsCallbackFunction captcha_receiver_{[this](const cefrel::JsonInfo& c, CCefWebUI*) {
    OnJsCommand(sysapi::Utf8ToWide(c.name), sysapi::Utf8ToWide(c.json));
  }};
  // A new window the page asks for: its address opens in the browser
  // (http and https only); the engine opens none.
  class CaptchaPopups : public cefrel::IOnBeforePopup {
   public:
    bool OnBeforePopup(const std::wstring& url, CCefWebUI* owner) override;
  } captcha_popups_;
  std::unique_ptr<StartupSignIn> sign_in_;
  bool captcha_set_up_ = false;
  bool login_running_ = false;
  bool closing_ = false;
  std::string captcha_verify_param_;
  std::string scene_id_;
  std::wstring captcha_url_;
  std::wstring captcha_address_;
  std::wstring official_url_;
  std::wstring qr_image_name_;
  HBITMAP__* qr_shown_ = nullptr;  // The image of the code shown (not owned).
  std::wstring error_shown_;
  std::wstring banner_shown_;
  int tab_shown_ = -1;
  int user_info_failures_seen_ = 0;
};

// The question whether to correct the computer's clock ("更新时间",
// "frame_layout\time_tool.xml"): ok_btn closes with 1, close_btn with 2.
class TimeToolFrame : public duilib_base::FrameBase {
 public:
  LPCTSTR GetWindowClassName() const override { return _T("TimeToolFrame"); }
  // Creates the window centred on |owner| and runs it modally.
  int Ask(HWND owner);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("frame_layout\\time_tool.xml"); }
  void Notify(DuiLib::TNotifyUI& msg) override;

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace login

#endif  // APP_LOGIN_WECHAT_LOGIN_FRAME_H_
