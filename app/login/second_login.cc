#include "app/login/second_login.h"

#include <regex>

#include "app/login/user_data_mgr.h"
#include "app/webapi/data_wapi.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"

namespace login {
namespace {

bool Matches(const std::wstring& text, const wchar_t* pattern) {
  return std::regex_match(text, std::wregex(pattern));
}

std::string Gbk(const std::wstring& text) {
  return sysapi::WideToGbk(text);
}

}  // namespace

SecondLogin::SecondLogin(UserDataMgr* store, FlowTimers* timers) : store_(store), timers_(timers) {
  data_wapi_signal::LoginSignals& hub = data_wapi_signal::GetLoginSignals();
  hub.sigPwdLogin.connect(this, &SecondLogin::OnPwdLogin);
  hub.sigSendPhoneAuthCode.connect(this, &SecondLogin::OnSendCode);
  hub.sigPhoneAuthCodeLogin.connect(this, &SecondLogin::OnPhoneLogin);
}

SecondLogin::~SecondLogin() {
  for (int id : {kCountdownTimer, kPwdTimeoutTimer, kCodeTimeoutTimer, kPhoneLoginTimeoutTimer})
    timers_->KillTimer(id);
}

std::wstring SecondLogin::ValidateInput(int tab,
                                        const std::wstring& account,
                                        const std::wstring& secret) {
  if (tab == 0) {
    if (!Matches(account, L"^[0-9*]{11}$"))
      return L"无效的手机号";
    if (!Matches(secret, L"^[0-9A-Za-z]{6,20}$"))
      return L"密码格式错误，6~20位密码";
    return L"";
  }
  if (!Matches(account, L"^[0-9]{11}$"))
    return L"无效的手机号";
  if (!Matches(secret, L"^[\\S]{1,6}$"))
    return L"验证码有误";
  return L"";
}

std::string SecondLogin::ClientFields() {
  const std::wstring module = miscutil::GetModuleFileName();
  const size_t slash = module.find_last_of(L"/\\");
  const std::wstring name = slash == std::wstring::npos ? module : module.substr(slash + 1);
  return "&loginVersion=" + std::to_string(edition::kFields.loginVersion) +
         "&clientVersion=" + miscutil::UrlEncodeA(Gbk(miscutil::GetProductVersion())) +
         "&clientDeviceId=" + miscutil::system::GetNetWorkAddress() +
         "&specialVersion=" + (name == L"vska.exe" ? "1" : "0");
}

std::wstring SecondLogin::FailureText(int httpStatus, const std::string& code) const {
  if (httpStatus != 0)
    return miscutil::GetHttpApiErrorText(code);
  return L"网络连接失败，请检查网络设置";
}

void SecondLogin::StartPwdLogin(const std::wstring& account,
                                const std::wstring& password,
                                bool remember,
                                bool autoLogin) {
  error_text_.clear();
  pwd_refusal_code_.clear();
  account_text_ = account;
  password_text_ = password;
  remember_ = remember;
  auto_login_ = autoLogin;
  DataWapi* wapi = DataWapi::GetInstance();
  const std::string phone = wapi->DesEncryptWithBuiltinKey(Gbk(account));
  const std::string secret = wapi->DesEncryptWithBuiltinKey(Gbk(password));
  if (phone.empty() || secret.empty()) {
    fw::log::LogError(
        "LoginFrame::StartPwdLogin | the DES key setting is not usable, nothing sent");
    error_text_ = L"网络连接失败，请检查网络设置";
    return;
  }
  const std::string body = "phoneNumber=" + phone + "&password=" + secret + ClientFields();
  HttpRequestInfo request =
      wapi->NewRequest(L"IDR_URL_PWD_LOGIN", nullptr, false, sysapi::GbkToWide(body));
  pwd_id_ = request.requestId;
  wapi->PwdLogin(request);
  timers_->SetTimer(kPwdTimeoutTimer, kTimeoutMs);
}

void SecondLogin::OnPwdLogin(int /*flag*/, data_wapi_signal::PwdLoginRsp& rsp) {
  if (pwd_id_ == 0 || rsp.request.requestId != pwd_id_)
    return;
  pwd_id_ = 0;
  timers_->KillTimer(kPwdTimeoutTimer);
  DealPwdLoginResult(rsp);
  Changed();
}

void SecondLogin::Changed() {
  if (on_change)
    on_change();
}

void SecondLogin::DealPwdLoginResult(const data_wapi_signal::PwdLoginRsp& rsp) {
  if (rsp.timedOut) {
    error_text_ = L"登录超时";
    fw::log::LogError("LoginFrame::DealPwdLoginResult | login fail timeout,errorcode:%s,reason:%s",
                      rsp.statusText.c_str(), "");
    return;
  }
  if (rsp.success) {
    error_text_.clear();
    // The token is what the store keeps; the typed password goes no
    // further than this sign-in.
    store_->SetLoginUser(rsp.userInfo, 5, true, account_text_, password_text_);
    store_->UpdateLoginUser(remember_ ? 1 : 0, auto_login_ ? 1 : 0);
    password_text_.clear();
    result_ = 1;
    return;
  }
  error_text_ = FailureText(rsp.httpStatus, rsp.statusText);
  pwd_refusal_code_ = rsp.statusText;
  fw::log::LogError(L"LoginFrame::DealPwdLoginResult | login fail,errorcode:%S,reason:%s",
                    rsp.statusText.c_str(), error_text_.c_str());
}

void SecondLogin::OnAuthCodeOk(const std::wstring& phone, const std::wstring& pictureCode) {
  if (!Matches(pictureCode, L"^[\\S]{1,10}$")) {
    error_text_ = L"图片验证码输入不能为空";
    return;
  }
  DataWapi* wapi = DataWapi::GetInstance();
  const std::string cipher = wapi->DesEncryptWithBuiltinKey(Gbk(phone));
  if (cipher.empty()) {
    error_text_ = L"获取验证码失败";
    return;
  }
  const std::string body =
      "phoneNumber=" + cipher + "&imageAuthcode=" + miscutil::UrlEncodeA(Gbk(pictureCode));
  HttpRequestInfo request =
      wapi->NewRequest(L"IDR_URL_SEND_AUTH_CODE", nullptr, false, sysapi::GbkToWide(body));
  code_id_ = request.requestId;
  code_pending_ = true;
  wapi->SendPhoneAuthCode(request);
  timers_->SetTimer(kCodeTimeoutTimer, kTimeoutMs);
}

void SecondLogin::OnSendCode(int /*flag*/, data_wapi_signal::SendPhoneAuthCodeRsp& rsp) {
  if (code_id_ == 0 || rsp.request.requestId != code_id_)
    return;
  code_id_ = 0;
  timers_->KillTimer(kCodeTimeoutTimer);
  DealSendPhoneAuthCodeResult(rsp);
  Changed();
}

void SecondLogin::DealSendPhoneAuthCodeResult(const data_wapi_signal::SendPhoneAuthCodeRsp& rsp) {
  code_pending_ = false;
  if (rsp.success && !rsp.timedOut) {
    error_text_.clear();
    countdown_ = 60;
    resend_allowed_ = false;
    code_button_text_ = L"60s重新获取";
    timers_->SetTimer(kCountdownTimer, 1000);
    return;
  }
  error_text_ =
      rsp.timedOut ? std::wstring(L"获取验证码失败") : FailureText(rsp.httpStatus, rsp.statusText);
  code_button_text_ = L"获取验证码";
}

void SecondLogin::StartPhoneCodeLogin(const std::wstring& phone, const std::wstring& code) {
  error_text_.clear();
  phone_text_ = phone;
  DataWapi* wapi = DataWapi::GetInstance();
  const std::string cipher = wapi->DesEncryptWithBuiltinKey(Gbk(phone));
  if (cipher.empty()) {
    error_text_ = L"网络连接失败，请检查网络设置";
    return;
  }
  const std::string body = "phoneNumber=" + cipher +
                           "&phoneAuthCode=" + miscutil::UrlEncodeA(Gbk(code)) + ClientFields();
  HttpRequestInfo request =
      wapi->NewRequest(L"IDR_URL_AUTH_LOGIN", nullptr, false, sysapi::GbkToWide(body));
  phone_login_id_ = request.requestId;
  wapi->PhoneAuthCodeLogin(request);
  timers_->SetTimer(kPhoneLoginTimeoutTimer, kTimeoutMs);
}

void SecondLogin::OnPhoneLogin(int /*flag*/, data_wapi_signal::PhoneAuthCodeLoginRsp& rsp) {
  if (phone_login_id_ == 0 || rsp.request.requestId != phone_login_id_)
    return;
  phone_login_id_ = 0;
  timers_->KillTimer(kPhoneLoginTimeoutTimer);
  DealPhoneAuthCodeLoginResult(rsp);
  Changed();
}

void SecondLogin::DealPhoneAuthCodeLoginResult(const data_wapi_signal::PhoneAuthCodeLoginRsp& rsp) {
  if (rsp.timedOut) {
    error_text_ = L"登录超时";
    return;
  }
  if (!rsp.success) {
    error_text_ = FailureText(rsp.httpStatus, rsp.statusText);
    return;
  }
  error_text_.clear();
  // The new user's own id and the phone as the account text, never the
  // previous user's: the token is filed under the account it belongs to.
  store_->SetLoginUser(rsp.userInfo, 5, true, phone_text_, L"");
  result_ = 1;
}

void SecondLogin::OnGuestLogin() {
  store_->SignInGuest();
  result_ = 1;
}

void SecondLogin::OnTimer(int id) {
  OnTick(id);
  Changed();
}

void SecondLogin::OnTick(int id) {
  if (id == kCountdownTimer) {
    if (countdown_ == 1) {
      timers_->KillTimer(kCountdownTimer);
      resend_allowed_ = true;
      countdown_ = 60;
      code_button_text_ = L"获取验证码";
      code_button_color_ = 0xFFEA2827;
      return;
    }
    --countdown_;
    code_button_text_ = std::to_wstring(countdown_) + L"s重新获取";
    code_button_color_ = 0xFF888888;
    return;
  }
  // A time-out answers in place of the server when it comes first.
  timers_->KillTimer(id);
  if (id == kPwdTimeoutTimer && pwd_id_ != 0) {
    data_wapi_signal::PwdLoginRsp rsp;
    rsp.timedOut = true;
    pwd_id_ = 0;
    DealPwdLoginResult(rsp);
  } else if (id == kCodeTimeoutTimer && code_id_ != 0) {
    data_wapi_signal::SendPhoneAuthCodeRsp rsp;
    rsp.timedOut = true;
    code_id_ = 0;
    DealSendPhoneAuthCodeResult(rsp);
  } else if (id == kPhoneLoginTimeoutTimer && phone_login_id_ != 0) {
    data_wapi_signal::PhoneAuthCodeLoginRsp rsp;
    rsp.timedOut = true;
    phone_login_id_ = 0;
    DealPhoneAuthCodeLoginResult(rsp);
  }
}

}  // namespace login
