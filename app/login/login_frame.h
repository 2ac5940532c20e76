// LoginFrame: the modal window in which a running program signs in as
// another user (800 x 572, skin "frame_layout/login_frame/login_frame.xml"):
// account and password on tab page 0, phone number and SMS code on page 1
// (the picture code asked first on "imageAuthCodelayout"), and the guest
// login. It closes with 1 after a successful login (the user store holds
// the new user) and with 2 by its close buttons.
//
// The sign-in itself is SecondLogin; this window drives its timers with
// window timers, applies the input checks to the login buttons and the
// option rules (auto-login checks remember, unchecking remember unchecks
// auto-login), and shows what the sign-in reports.
//
// UI thread only. Owned by the opener; the user store outlives the window.
#ifndef APP_LOGIN_LOGIN_FRAME_H_
#define APP_LOGIN_LOGIN_FRAME_H_

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/login/login_start.h"
#include "app/login/login_window_base.h"
#include "app/login/second_login.h"
#include "platform/webview/page_on_control.h"
#include "platform/webview/web_page.h"

class UserDataMgr;

namespace login {

class LoginFrame : public LoginWindowBase {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 572;

  explicit LoginFrame(UserDataMgr* store);
  ~LoginFrame() override;

  LPCTSTR GetWindowClassName() const override { return _T("LoginFrame"); }

  // Creates the window titled |caption|, centred on |owner|.
  bool CreateLoginWindow(HWND owner, const std::wstring& caption);
  // Creates, runs modally and destroys the window; its result (1 signed in).
  static int Run(UserDataMgr* store, HWND owner, const std::wstring& caption);

  // The login button's check of the account tab (not the one of Enter):
  // the account "^[0-9*]{1,11}$", the password "^[0-9A-Za-z]{6,20}$".
  static bool AccountButtonAllowed(const std::wstring& account, const std::wstring& password);

  SecondLogin* sign_in() { return sign_in_.get(); }
  // The start before the form: trading days, banners (LoginStartSequence).
  LoginStartSequence* start() { return start_.get(); }
  HBITMAP RenderToBitmap() { return m_pm.RenderToBitmap(); }

  // --- Account web pages ---------------------------------------------------
  // Registering, recovering a forgotten password and changing the password
  // show web pages of the service in place of the login form; each page is
  // loaded on its first opening and reloaded on later ones. The pages' page
  // controls come from webview::MakeWebPage when the window initialises.
  enum AccountPage { kRegisterPage = 0, kForgetPwdPage = 1, kChangePwdPage = 2 };
  // Shows the change-password page (after the refusal "100006").
  void ShowChangePwdPage();
  // The page commands of the account pages: "web_user_login" with type
  // "client_login" shows the login form again; "open.web" with type
  // "register.protocol" and popuptype 1 opens the agreement in the pop-up
  // web window. Malformed payloads are logged and dropped.
  void OnjsCallback(const std::wstring& command, const std::wstring& json);
  webview::IWebPage* account_page(AccountPage page) { return pages_[page].page.get(); }
  // The picture code's page ("authCodeCefWeb"): loaded with the typed
  // phone number on its first use, reloaded later ("refreshAuthCode" too).
  webview::IWebPage* picture_page() { return picture_page_.get(); }
  // The pop-up web window of the agreement link (title, address); without
  // one (before the program sets it) the link is logged and not opened.
  using PopWebOpener = std::function<void(const std::wstring& title, const std::wstring& url)>;
  static void SetPopWebOpener(PopWebOpener opener);
  // The OK-only message box of the refusal "100006" (title, body): 0 when
  // confirmed. Without one (before the program sets it) the box is logged
  // and the change-password page stays closed.
  using MsgBoxAsker =
      std::function<int(HWND owner, const std::wstring& title, const std::wstring& body)>;
  static void SetMsgBoxAsker(MsgBoxAsker asker);

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/login_frame/login_frame.xml");
  }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  LRESULT OnDestroy(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

  DUI_DECLARE_MESSAGE_MAP()

 private:
  void OnLogin(DuiLib::TNotifyUI& msg);
  void OnGuest(DuiLib::TNotifyUI& msg);
  void OnClose(DuiLib::TNotifyUI& msg);
  void OnGetVerificationCode(DuiLib::TNotifyUI& msg);
  void OnAuthCodeOk(DuiLib::TNotifyUI& msg);
  void OnAuthCodeCancel(DuiLib::TNotifyUI& msg);
  void OnRefreshAuthCode(DuiLib::TNotifyUI& msg);
  void OnPhoneLogin(DuiLib::TNotifyUI& msg);
  void OnRegister(DuiLib::TNotifyUI& msg);
  void OnForgetPwd(DuiLib::TNotifyUI& msg);
  void OnTextChanged(DuiLib::TNotifyUI& msg);
  // The focus highlight of the current tab page's two input frames.
  void OnSetFocus(DuiLib::TNotifyUI& msg);
  void OnRetryLoad(DuiLib::TNotifyUI& msg);
  void OnBannerClick(DuiLib::TNotifyUI& msg);
  void OnOfficialWeb(DuiLib::TNotifyUI& msg);
  // The layout of the start's state, and the banner picture once it came.
  void ShowStartState();
  void OnLoginBannerReady();
  // Enter in an enabled edit of either tab starts its login; true then.
  bool OnReturn(DuiLib::TNotifyUI& msg);

  void SetUpAccountPages();
  // Shows |page| in place of the login form and loads or reloads it.
  void OpenAccountPage(AccountPage page);
  // The login form again, the account pages hidden.
  void ShowLoginForm();
  // After the refusal "100006": the message box, then the change page.
  void AskChangePassword();
  std::wstring AccountPageUrl(AccountPage page) const;
  // Sends |page|'s commands to OnjsCallback and, with a page engine, lays
  // the page over |control|.
  void RoutePage(webview::IWebPage* page,
                 const wchar_t* control,
                 std::unique_ptr<webview::PageOnControl>* placement);

  void StartPwdLogin();
  void StartPhoneLogin();
  void SelectTab(int tab);
  void UpdateButtons();
  void ShowLoginError(const std::wstring& text);
  void EnableAccountControls(bool enable);
  void EnableQuickLoginControls(bool enable);
  void Refresh();
  std::wstring Text(LPCTSTR name);
  bool Checked(LPCTSTR name);
  DuiLib::CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

  UserDataMgr* store_;  // Not owned.
  std::unique_ptr<SecondLogin> sign_in_;
  std::unique_ptr<LoginStartSequence> start_;
  std::wstring banner_shown_;
  bool closing_ = false;
  bool pwd_running_ = false;
  bool phone_running_ = false;
  std::wstring error_shown_;

  struct PageSlot {
    const wchar_t* layout;
    const wchar_t* control;
    std::unique_ptr<webview::IWebPage> page;
    bool first_load = true;
    // Declared after its page so it goes first.
    std::unique_ptr<webview::PageOnControl> placement = nullptr;
  };
  std::unique_ptr<webview::IWebPage> picture_page_;
  std::unique_ptr<webview::PageOnControl> picture_placement_;
  bool picture_first_load_ = true;
  std::array<PageSlot, 3> pages_{{{L"registerPwdWebLayout", L"registerCefWeb", nullptr, true},
                                  {L"forgetPwdWebLayout", L"forgetPwdCefWeb", nullptr, true},
                                  {L"changePwdWebLayout", L"changePwdCefWeb", nullptr, true}}};
};

}  // namespace login

#endif  // APP_LOGIN_LOGIN_FRAME_H_
