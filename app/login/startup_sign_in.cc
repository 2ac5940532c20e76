#include "app/login/startup_sign_in.h"

#include "app/login/user_data_mgr.h"
#include "app/webapi/data_wapi.h"

#include "base/log.h"
#include "platform/sysapi/encoding.h"

namespace login {
namespace {

std::map<int, std::wstring> LoginErrorTexts() {
  return {
      {100001, L"参数为空"},       {200001, L"请重新登录"}, {200002, L"账号或密码错误"},
      {200014, L"账号或密码错误"}, {201001, L"参数错误"},   {201002, L"账号或密码错误"},
      {901001, L"登录源不合法"},   {-1, L"验签失败"},       {-12, L"二维码过期，请刷新"},
  };
}

// The installation has no signing key: no code can be asked for.
constexpr const wchar_t* kConfigMissingText = L"登录配置缺失，无法获取二维码";

}  // namespace

StartupSignIn::StartupSignIn(UserDataMgr* store,
                             FlowTimers* timers,
                             std::unique_ptr<ClockCheck> clock)
    : store_(store),
      timers_(timers),
      clock_(std::move(clock)),
      error_messages_(LoginErrorTexts()),
      banners_(store, timers, kLoginBannerTimer, kExitBannerTimer) {
  banners_.on_change = [this] { Changed(); };
  data_wapi_signal::LoginSignals& hub = data_wapi_signal::GetLoginSignals();
  hub.sigGetNowTimeFromServer.connect(this, &StartupSignIn::OnGetNowTimeFromServerCallBack);
  hub.sigGetAuthTokenAndXcxQrcode.connect(this, &StartupSignIn::OnQrCode);
  hub.sigGetAuthTokenExchangeToken.connect(this, &StartupSignIn::OnExchange);
  hub.sigAccountPwdLogin.connect(this, &StartupSignIn::OnAccountLogin);
  hub.sigGetUserInfo.connect(this, &StartupSignIn::OnUserInfo);
}

StartupSignIn::~StartupSignIn() {
  frame_state_ = 5;
  StopTimers();
}

std::wstring StartupSignIn::ErrorText(int code) const {
  auto it = error_messages_.find(code);
  return it == error_messages_.end() ? std::wstring() : it->second;
}

void StartupSignIn::StopTimers() {
  timers_->KillTimer(kServerTimeTimer);
  timers_->KillTimer(kExchangeTimer);
  timers_->KillTimer(kExpiryTimer);
  banners_.Stop();
}

void StartupSignIn::Changed() {
  if (on_change)
    on_change();
}

void StartupSignIn::Start() {
  timers_->SetTimer(kServerTimeTimer, kServerTimeMs);
  time_id_ = DataWapi::GetInstance()->GetNowTimeFromServer();
}

void StartupSignIn::OnTimer(int id) {
  if (frame_state_ == 5)
    return;
  if (id == kServerTimeTimer) {
    time_id_ = DataWapi::GetInstance()->GetNowTimeFromServer();
  } else if (id == kExchangeTimer) {
    if (!exchange_open_) {
      exchange_open_ = true;
      exchange_id_ = DataWapi::GetInstance()->GetAuthTokenExchangeToken(
          sysapi::WideToGbk(auth_token_), server_time_text_);
    }
  } else if (banners_.OnTimer(id)) {
    return;  // The banners report their own change.
  } else if (id == kExpiryTimer) {
    timers_->KillTimer(kExpiryTimer);
    timers_->KillTimer(kExchangeTimer);
    ReportFailure(-12, L"");
  }
  Changed();
}

void StartupSignIn::OnGetNowTimeFromServerCallBack(
    int flag,
    const data_wapi_signal::GetNowTimeFromServerRsp& rsp) {
  if (frame_state_ == 5 || rsp.request.requestId != time_id_)
    return;
  if (flag == 1) {
    server_time_text_ = rsp.time;
  } else {
    fw::log::LogError(L"[WeChatLoginFrame] OnGetNowTimeFromServerCallBack 获取时间服务器时间失败");
    server_time_text_.clear();
  }
  clock_->OnServerTime(server_time_text_);
  if (!first_time_answer_)
    return;  // Timer 1009's answers only refresh the timestamp.
  first_time_answer_ = false;
  banners_.Start();
  RequestQrCode();
  const UserItem* item = store_->GetLoginUserItem();
  if (item != nullptr && !item->pwd.empty() && item->remember == 1) {
    remembered_attempt_ = true;
    user_info_id_ = DataWapi::GetInstance()->GetUserInfo(item->pwd);
  }
  Changed();
}

void StartupSignIn::RequestQrCode() {
  if (frame_state_ == 5)
    return;
  qr_id_ = DataWapi::GetInstance()->GetAuthTokenAndXcxQrcode(server_time_text_);
}

void StartupSignIn::OnQrCode(int flag, const data_wapi_signal::GetAuthTokenAndXcxQrcodeRsp& rsp) {
  if (frame_state_ == 5 || rsp.request.requestId != qr_id_)
    return;
  if (flag == 1) {
    auth_token_ = rsp.authToken;
    qr_image_ = rsp.qrBitmap;
    qr_expired_ = false;
    error_text_.clear();
    timers_->SetTimer(kExchangeTimer, kExchangeMs);
    timers_->SetTimer(kExpiryTimer, kExpiryMs);
  } else {
    // No code to confirm: nothing to poll for.
    timers_->KillTimer(kExpiryTimer);
    timers_->KillTimer(kExchangeTimer);
    qr_expired_ = true;
    if (rsp.configMissing)
      error_text_ = kConfigMissingText;
  }
  Changed();
}

void StartupSignIn::OnExchange(int flag,
                               const data_wapi_signal::GetAuthTokenExchangeTokenRsp& rsp) {
  if (frame_state_ == 5 || rsp.request.requestId != exchange_id_)
    return;
  exchange_open_ = false;
  if (flag != 1 || rsp.status != 1)
    return;  // Not confirmed yet: the next tick asks again.
  timers_->KillTimer(kExchangeTimer);
  timers_->KillTimer(kExpiryTimer);
  GotLoginToken(rsp.data);
  Changed();
}

void StartupSignIn::StartAccountLogin(const std::wstring& account,
                                      const std::wstring& password,
                                      const std::string& captchaVerifyParam,
                                      const std::string& sceneId) {
  if (frame_state_ == 5)
    return;
  DataWapi* wapi = DataWapi::GetInstance();
  account_text_ = account;
  captcha_verify_param_ = captchaVerifyParam;
  scene_id_ = sceneId;
  account_refused_ = false;
  // Under the DES key setting; an empty cipher text is refused unsent.
  account_id_ = wapi->AccountPwdLogin(wapi->DesEncryptWithBuiltinKey(sysapi::WideToGbk(account)),
                                      wapi->DesEncryptWithBuiltinKey(sysapi::WideToGbk(password)),
                                      server_time_text_, captcha_verify_param_, scene_id_);
  // Also a login refused unsent is answered (as a failure).
  account_open_ = true;
}

void StartupSignIn::OnAccountLogin(int flag, const data_wapi_signal::AccountPwdLoginRsp& rsp) {
  if (frame_state_ == 5 || rsp.request.requestId != account_id_)
    return;
  account_open_ = false;
  account_refused_ = flag != 1;
  if (flag == 1) {
    error_text_.clear();
    GotLoginToken(rsp.data);
  } else {
    ReportFailure(rsp.status, L"");
    fw::log::LogError(
        L"WeChatLoginFrame::UiAccountPwdLoginResult | login fail,errorcode:%d,reason:%s",
        rsp.status, rsp.message.c_str());
  }
  Changed();
}

void StartupSignIn::GotLoginToken(const std::wstring& token) {
  login_token_ = token;
  login_user_info_.centralToken = login_token_;
  store_->SetLoginUser(login_user_info_, 5, true, account_text_, login_token_);
  user_info_id_ = DataWapi::GetInstance()->GetUserInfo(login_token_);
}

void StartupSignIn::OnUserInfo(int flag, const data_wapi_signal::GetUserInfoRsp& rsp) {
  if (frame_state_ == 5 || rsp.request.requestId != user_info_id_)
    return;
  if (flag != 1) {
    // A remembered token that no longer works, or a failed lookup: the QR
    // tab takes over.
    remembered_attempt_ = false;
    ++user_info_failures_;
    tab_index_ = 0;
    RequestQrCode();
    Changed();
    return;
  }
  if (login_token_.empty()) {
    // The remembered sign-in: the stored token is the login token.
    if (const UserItem* item = store_->GetLoginUserItem())
      login_token_ = item->pwd;
    login_user_info_.centralToken = login_token_;
  }
  account_text_ = rsp.nickName;
  ephone_text_ = rsp.ynNo;
  login_user_info_.userId = rsp.userId;
  login_user_info_.nickname = account_text_;
  login_user_info_.ephone = ephone_text_;
  login_user_info_.reserved = ephone_text_;
  store_->SetLoginUser(login_user_info_, 5, true, account_text_, login_token_);
  store_->UpdateLoginUser(remember_ ? 1 : 0, 0);
  result_ = 1;
  frame_state_ = 5;
  StopTimers();
  Changed();
}

void StartupSignIn::ReportFailure(int code, const std::wstring& reason) {
  std::wstring text = ErrorText(code);
  if (text.empty())
    text = reason;
  if (code == -12)
    qr_expired_ = true;
  if (code == 200001) {
    RequestQrCode();
    return;
  }
  if (tab_index_ == 0 || code != -12)
    error_text_ = text;
  fw::log::LogInfo(L"WeChatLoginFrame::DealWebChartLoginFail | login fail,errorcode:%d,reason:%s",
                   code, text.c_str());
}

}  // namespace login
