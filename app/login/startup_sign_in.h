// The sign-in of the start-up login window, without its window: the
// server time with the clock check, the QR code with its confirmation
// poll (timer 1007, every second) and expiry (timer 1008, 300 s), the
// account-password login, the remembered token, and the user information
// that completes the sign-in into the user store. The window shows what
// this reports (QR image, expired picture, error text) and closes with
// result() once it is 1.
//
// Timers go through FlowTimers so a test clock can drive them. Answers
// arrive from the web API client's login hub on the UI loop; each kind is
// taken only with the id of its last request. Timer 1007 stops at
// confirmation, expiry and a failed QR request; every timer stops when the
// sign-in completes or the flow is destroyed. A tick while the last
// exchange is still unanswered sends nothing, so a server that hangs holds
// at most one exchange open.
//
// UI thread.
#ifndef APP_LOGIN_STARTUP_SIGN_IN_H_
#define APP_LOGIN_STARTUP_SIGN_IN_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/login/banner_sequence.h"
#include "app/login/clock_check.h"
#include "app/login/flow_timers.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

class UserDataMgr;

namespace login {

class StartupSignIn : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kExchangeTimer = 1007;
  static constexpr int kExpiryTimer = 1008;
  static constexpr int kServerTimeTimer = 1009;
  static constexpr int kExchangeMs = 1000;
  static constexpr int kExpiryMs = 300000;
  static constexpr int kServerTimeMs = 60000;
  // The two banners' time-outs: a banner not answered in 5 s counts as
  // answered without a picture.
  static constexpr int kLoginBannerTimer = 1010;
  static constexpr int kExitBannerTimer = 1011;
  static constexpr int kBannerTimeoutMs = BannerSequence::kTimeoutMs;

  StartupSignIn(UserDataMgr* store, FlowTimers* timers, std::unique_ptr<ClockCheck> clock);
  ~StartupSignIn() override;

  // The window's initialisation: timer 1009 and the server time.
  void Start();
  void OnTimer(int id);
  // The "refresh" button of the QR tab.
  void RequestQrCode();
  // The account tab's login; |remember| is the state of remember_pwd_opt.
  void StartAccountLogin(const std::wstring& account,
                         const std::wstring& password,
                         const std::string& captchaVerifyParam,
                         const std::string& sceneId);
  void SetRemember(bool remember) { remember_ = remember; }
  void SelectTab(int tab) { tab_index_ = tab; }

  // 0 while signing in, 1 signed in.
  int result() const { return result_; }
  const std::wstring& error_text() const { return error_text_; }
  bool qr_expired() const { return qr_expired_; }
  const std::shared_ptr<HBITMAP__>& qr_image() const { return qr_image_; }
  bool remembered_attempt() const { return remembered_attempt_; }
  int tab_index() const { return tab_index_; }
  bool exchange_open() const { return exchange_open_; }
  // The first server-time answer has started the sign-in.
  bool started() const { return !first_time_answer_; }
  // The exit banner answered (or timed out): the login page may show.
  bool banners_done() const { return banners_.done(); }
  // The login banner's picture (its path in the work folder, empty when
  // none came), its link and whether a click opens it.
  const std::wstring& banner_picture() const { return banners_.picture(); }
  const std::wstring& banner_link() const { return banners_.link(); }
  bool banner_clickable() const { return banners_.clickable(); }
  // An account login was sent and is not answered yet.
  bool account_open() const { return account_open_; }
  // The last account login was refused.
  bool account_refused() const { return account_refused_; }
  // How many user-information lookups failed (a remembered token that no
  // longer works among them): the window sets up and resets its captcha.
  int user_info_failures() const { return user_info_failures_; }
  std::function<void()> on_change;  // After every answer and tick.

  // The user-visible text of a login error code (empty when none).
  std::wstring ErrorText(int code) const;

 private:
  void OnGetNowTimeFromServerCallBack(int flag,
                                      const data_wapi_signal::GetNowTimeFromServerRsp& rsp);
  void OnQrCode(int flag, const data_wapi_signal::GetAuthTokenAndXcxQrcodeRsp& rsp);
  void OnExchange(int flag, const data_wapi_signal::GetAuthTokenExchangeTokenRsp& rsp);
  void OnAccountLogin(int flag, const data_wapi_signal::AccountPwdLoginRsp& rsp);
  void OnUserInfo(int flag, const data_wapi_signal::GetUserInfoRsp& rsp);
  void GotLoginToken(const std::wstring& token);
  void ReportFailure(int code, const std::wstring& reason);
  void Changed();
  void StopTimers();

  UserDataMgr* store_;
  FlowTimers* timers_;
  std::unique_ptr<ClockCheck> clock_;
  // The user-visible texts of the login error codes.
  const std::map<int, std::wstring> error_messages_;
  int frame_state_ = 0;  // 5: closing; every answer and tick is ignored.
  bool first_time_answer_ = true;
  int result_ = 0;
  int tab_index_ = 0;
  bool remember_ = true;
  bool remembered_attempt_ = false;
  std::string server_time_text_;
  std::wstring auth_token_;
  std::wstring login_token_;
  std::wstring account_text_;
  std::wstring ephone_text_;
  std::string captcha_verify_param_;
  std::string scene_id_;
  data_wapi_signal::LoginUserInfo login_user_info_;
  std::wstring error_text_;
  bool qr_expired_ = false;
  std::shared_ptr<HBITMAP__> qr_image_;
  int64_t time_id_ = 0;
  int64_t qr_id_ = 0;
  int64_t exchange_id_ = 0;
  bool exchange_open_ = false;
  BannerSequence banners_;
  int64_t account_id_ = 0;
  bool account_open_ = false;
  bool account_refused_ = false;
  int64_t user_info_id_ = 0;
  int user_info_failures_ = 0;
};

}  // namespace login

#endif  // APP_LOGIN_STARTUP_SIGN_IN_H_
