// The sign-in of the second login window (switching account), without its
// window: the password login, the phone-code login with its picture code,
// SMS code and 60-second resend countdown, and the guest login. The window
// shows what this reports (error text, code button text and colour) and
// closes with result() once it is 1.
//
// The ten-second time-outs of the logins and of the code request and the
// countdown (timer 1006) run on FlowTimers, so a test clock drives them; of
// a request's answer and its time-out only the first counts. Secrets go
// into bodies as DES texts under the web API client's key setting (an
// empty cipher text sends nothing); typed codes are percent-encoded.
//
// UI thread.
#ifndef APP_LOGIN_SECOND_LOGIN_H_
#define APP_LOGIN_SECOND_LOGIN_H_

#include <cstdint>
#include <functional>
#include <string>

#include "app/login/startup_sign_in.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

class UserDataMgr;

namespace login {

class SecondLogin : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kCountdownTimer = 1006;
  static constexpr int kPwdTimeoutTimer = 2100;
  static constexpr int kCodeTimeoutTimer = 2101;
  static constexpr int kPhoneLoginTimeoutTimer = 2102;
  static constexpr int kTimeoutMs = 10000;

  SecondLogin(UserDataMgr* store, FlowTimers* timers);
  ~SecondLogin() override;

  // The check of a tab before its login (0 account, 1 phone code): the
  // message, empty when the input is fine.
  static std::wstring ValidateInput(int tab,
                                    const std::wstring& account,
                                    const std::wstring& secret);

  void StartPwdLogin(const std::wstring& account,
                     const std::wstring& password,
                     bool remember,
                     bool autoLogin);
  // The picture code's answer confirmed: requests the SMS code.
  void OnAuthCodeOk(const std::wstring& phone, const std::wstring& pictureCode);
  void StartPhoneCodeLogin(const std::wstring& phone, const std::wstring& code);
  void OnGuestLogin();
  void OnTimer(int id);

  int result() const { return result_; }
  const std::wstring& error_text() const { return error_text_; }
  // The code of the last refused password login ("100006": the password
  // must be changed); empty after a success, a time-out or a new start.
  const std::string& pwd_refusal_code() const { return pwd_refusal_code_; }
  const std::wstring& code_button_text() const { return code_button_text_; }
  uint32_t code_button_color() const { return code_button_color_; }
  bool code_button_enabled() const { return resend_allowed_ && !code_pending_; }
  int countdown() const { return countdown_; }
  // A password or phone-code login is waiting for its answer.
  bool pwd_open() const { return pwd_id_ != 0; }
  bool phone_login_open() const { return phone_login_id_ != 0; }
  std::function<void()> on_change;  // After every answer and tick.

 private:
  void Changed();
  void OnTick(int id);
  void OnPwdLogin(int flag, data_wapi_signal::PwdLoginRsp& rsp);
  void OnSendCode(int flag, data_wapi_signal::SendPhoneAuthCodeRsp& rsp);
  void OnPhoneLogin(int flag, data_wapi_signal::PhoneAuthCodeLoginRsp& rsp);
  void DealPwdLoginResult(const data_wapi_signal::PwdLoginRsp& rsp);
  void DealSendPhoneAuthCodeResult(const data_wapi_signal::SendPhoneAuthCodeRsp& rsp);
  void DealPhoneAuthCodeLoginResult(const data_wapi_signal::PhoneAuthCodeLoginRsp& rsp);
  std::wstring FailureText(int httpStatus, const std::string& code) const;
  // The fields a login body ends with.
  static std::string ClientFields();

  UserDataMgr* store_;
  FlowTimers* timers_;
  int result_ = 0;
  std::wstring error_text_;
  std::string pwd_refusal_code_;
  std::wstring account_text_;
  std::wstring password_text_;
  std::wstring phone_text_;
  bool remember_ = false;
  bool auto_login_ = false;
  int64_t pwd_id_ = 0;
  int64_t code_id_ = 0;
  int64_t phone_login_id_ = 0;
  bool code_pending_ = false;
  bool resend_allowed_ = true;
  int countdown_ = 60;
  std::wstring code_button_text_ = L"获取验证码";
  uint32_t code_button_color_ = 0xFFEA2827;
};

}  // namespace login

#endif  // APP_LOGIN_SECOND_LOGIN_H_
