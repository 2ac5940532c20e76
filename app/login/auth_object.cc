#include "app/login/auth_object.h"

#include <unistd.h>

#include <ctime>
#include <vector>

#include "app/login/proxy_and_server_manager.h"
#include "app/webapi/data_wapi.h"
#include "base/base64.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

namespace login {
namespace {

CAuthObjectWapi* g_auth = nullptr;

std::wstring Text(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).GetData();
}

std::string Trim(const std::string& text) {
  const char* ws = " \t\r\n\v\f";
  const size_t b = text.find_first_not_of(ws);
  if (b == std::string::npos)
    return std::string();
  const size_t e = text.find_last_not_of(ws);
  return text.substr(b, e - b + 1);
}

// The program's quote side: the quote-server manager moves the connection,
// and the verification goes out on the connection the manager chose.
class ManagerQuotes : public Level2Quotes {
 public:
  bool FixedServer() override { return ProxyAndServerManager::GetInstance()->fixed_server(); }
  HqServerInfo CurrentServer() override {
    return ProxyAndServerManager::GetInstance()->current_server();
  }
  bool ReConnectLV2HqServer(bool* switched, HqServerInfo* server) override {
    return ProxyAndServerManager::GetInstance()->ReConnectLV2HqServer(switched, server);
  }
  bool ReConnectHqServerFromlv2Tolv1() override {
    return ProxyAndServerManager::GetInstance()->ReConnectHqServerFromlv2Tolv1();
  }
  bool SendLevel2Login(const Level2LoginReq& req, int32_t* reqId) override {
    // The data center hands out the request id (it sends nothing for the
    // request itself, and says so when the connection is down); the
    // message goes out on the connection as the level-2 verification.
    int32_t id = 0;
    datacenter::net::HQ_GetUserLogin(data_center::structs::GetUserLogin_req(), &id);
    data_center::net::HqConnection* connection = data_center::net::HqConnection::GetInstance();
    if (id == 0 || !connection->connected())
      return false;
    *reqId = id;
    return connection->SendLevel2Verification(id, req.first, req.second, req.userText,
                                              req.tokenBytes, req.blobBytes);
  }
};

}  // namespace

Level2Quotes* ProgramLevel2Quotes() {
  static ManagerQuotes quotes;
  return &quotes;
}

sigslot::signal2<int&, std::wstring&, sigslot::multi_threaded_local>& GetLv2LoginResultSignal() {
  static sigslot::signal2<int&, std::wstring&, sigslot::multi_threaded_local> signal;
  return signal;
}

sigslot::signal1<int&, sigslot::multi_threaded_local>& GetLv2LoginStatusSignal() {
  static sigslot::signal1<int&, sigslot::multi_threaded_local> signal;
  return signal;
}

Blowfish::Block DefaultLevel2Iv() {
  // Built at run time from two words, as the quote server expects.
  const uint32_t high = 0x56534B41u;
  const uint32_t low = 0x4C563249u;
  return Blowfish::Block{high, low};
}

std::string Base64Wrapped(const std::string& bytes) {
  std::string flat;
  miscutil::Base64Encode(bytes.data(), bytes.size(), &flat);
  std::string out;
  for (size_t i = 0; i < flat.size(); i += 76) {
    if (i > 0)
      out += "\r\n";
    out += flat.substr(i, 76);
  }
  return out.size() > 10240 ? out.substr(0, 10240) : out;
}

std::string Level2Token(const std::string& upId, const std::string& keyText, Blowfish::Block iv) {
  if (upId.empty() || keyText.empty())
    return std::string();
  std::string buffer = upId;
  if (buffer.size() % 8 != 0)
    buffer.append(8 - buffer.size() % 8, ' ');
  Blowfish cipher(reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size(), iv);
  cipher.Encrypt(reinterpret_cast<unsigned char*>(buffer.data()), buffer.size());
  return Trim(Base64Wrapped(buffer));
}

CAuthObjectWapi::CAuthObjectWapi(std::string installDir, Level2Quotes* quotes, Blowfish::Block iv)
    : install_dir_(std::move(installDir)), quotes_(quotes), iv_(iv) {
  if (!install_dir_.empty() && chdir(install_dir_.c_str()) != 0)
    fw::log::LogError("[CAuthObjectWapi] cannot enter the installation folder");
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  hub->userLogin.connect(this, &CAuthObjectWapi::GetUserLoginHandleData);
  hub->netStatus.connect(this, &CAuthObjectWapi::GetNetStatusHandleData);
  data_wapi_signal::GetLoginSignals().sigCrmLogin.connect(this, &CAuthObjectWapi::OnCrmLogin);
}

CAuthObjectWapi::~CAuthObjectWapi() {
  if (g_auth == this)
    g_auth = nullptr;
}

CAuthObjectWapi* CAuthObjectWapi::GetInstance() {
  return g_auth;
}

void CAuthObjectWapi::SetInstance(CAuthObjectWapi* object) {
  g_auth = object;
}

void CAuthObjectWapi::SetPendingLogin(int mode, int reqId, const std::wstring& key) {
  login_mode_ = mode;
  if (mode == 0) {
    common_login_req_id_ = reqId;
    common_login_key_ = key;
  } else if (mode == 1) {
    open_login_req_id_ = reqId;
    open_login_key_ = key;
  }
}

long CAuthObjectWapi::SendOpenLogin(const std::wstring& centralToken) {
  if (centralToken.empty())
    return 0;
  OpenLoginInterface.request.openId = sysapi::WideToUtf8(centralToken);
  const int64_t id = DataWapi::GetInstance()->CrmLogin(
      OpenLoginInterface.function, {{"openId", OpenLoginInterface.request.openId}});
  SetPendingLogin(1, static_cast<int>(id), centralToken);
  fw::log::LogInfo("[CAuthObjectWapi]SendOpenLogin req_id=%ld", static_cast<long>(id));
  return static_cast<long>(id);
}

void CAuthObjectWapi::OnCrmLogin(int flag, const data_wapi_signal::CrmLoginRsp& rsp) {
  const long id = static_cast<long>(rsp.request.requestId);
  if (flag != 1) {
    OnWapiError(id, flag);
    return;
  }
  CRM::LoginRsp answer;
  answer.resultCode = rsp.resultCode;
  answer.reason = rsp.reason;
  answer.upId = rsp.upId;
  answer.level2Blob = rsp.level2Blob;
  answer.level2KeyText = rsp.level2KeyText;
  answer.serverTimeMs = rsp.serverTimeMs;
  OnWapiSucc(id, answer);
}

bool CAuthObjectWapi::IsPending(long reqId) const {
  // Only the pending login's answer counts; a mode without a pending
  // request accepts none.
  if (login_mode_ == 0)
    return common_login_req_id_ != 0 && reqId == common_login_req_id_;
  if (login_mode_ == 1)
    return open_login_req_id_ != 0 && reqId == open_login_req_id_;
  return false;
}

void CAuthObjectWapi::EmitResult(int status, const std::wstring& message) {
  int s = status;
  std::wstring m = message;
  GetLv2LoginResultSignal()(s, m);
}

void CAuthObjectWapi::OnWapiError(long reqId, int error) {
  fw::log::LogInfo("[CAuthObjectWapi]OnWapiError req_id=%ld, error=%d", reqId, error);
  if (!IsPending(reqId))
    return;
  EmitResult(LOGIN_FAIL, Text(L"IDR_LOGIN_NO_NET_CONNECT"));
}

void CAuthObjectWapi::OnWapiSucc(long reqId, const CRM::LoginRsp& rsp) {
  fw::log::LogInfo("[CAuthObjectWapi]OnWapiSucc req_id=%ld", reqId);
  if (!IsPending(reqId))
    return;
  if (rsp.resultCode != 0) {
    result_code_ = rsp.resultCode;
    reason_ = sysapi::GbkToWide(rsp.reason);
    fw::log::LogInfo(L"[CAuthObjectWapi]OnWapiSucc result_code_=%d, reason=%s", result_code_,
                     reason_.c_str());
    std::wstring message;
    if (rsp.resultCode == -1)
      message = Text(L"IDR_TEXT_LOGIN_INVALID_INFO");
    else if (rsp.resultCode == -3)
      message = Text(L"IDR_TEXT_LOGIN_USER_PASSWORD_ERROR");
    else if (rsp.resultCode == -100)
      message = Text(L"IDR_TEXT_LOGIN_SERVER_ERROR");
    EmitResult(LOGIN_FAIL, message);
    return;
  }
  if (rsp.level2Blob.empty() && rsp.level2KeyText.empty()) {
    // A user without level-2 quotes: the login holds, the quotes stay
    // level-1 and nothing is reported.
    up_id_ = sysapi::GbkToWide(rsp.upId);
    fw::log::LogInfo("[CAuthObjectWapi]OnWapiSucc the user holds no level-2 quotes");
    return;
  }
  up_id_ = sysapi::GbkToWide(rsp.upId);
  level2_blob_ = sysapi::GbkToWide(rsp.level2Blob);
  level2_key_text_ = sysapi::GbkToWide(rsp.level2KeyText);

  const std::string secret =
      sysapi::WideToGbk(login_mode_ != 0 ? open_login_key_ : common_login_key_);
  if (!secret.empty() && !level2_key_text_.empty()) {
    std::string bytes;
    if (miscutil::Base64DecodeString(sysapi::WideToGbk(level2_key_text_), &bytes) &&
        !bytes.empty()) {
      if (bytes.size() % 8 != 0)
        bytes.append(8 - bytes.size() % 8, '\0');
      Blowfish cipher(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), iv_);
      cipher.Decrypt(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
      level2_key_text_ = sysapi::GbkToWide(Trim(std::string(bytes.c_str())));
    } else {
      level2_key_text_.clear();
    }
  }
  // Without a key text there is no level-2 token: the quote server would
  // refuse it, so level-2 quotes are reported as failed.
  const std::string key = sysapi::WideToGbk(level2_key_text_);
  if (key.empty()) {
    EmitResult(LOGIN_LV2_HQ_FAIL, Text(L"IDR_TEXT_LOGIN_SERVER_ERROR"));
    return;
  }
  level2_token_ = sysapi::GbkToWide(Level2Token(sysapi::WideToGbk(up_id_), key, iv_));

  const time_t seconds = static_cast<time_t>(rsp.serverTimeMs / 1000);
  struct tm parts {};
  localtime_r(&seconds, &parts);
  wchar_t text[32];
  swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
           parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  login_time_text_ = text;
  is_level2_ = true;

  if (quotes_->FixedServer()) {
    fw::log::LogInfo("[CAuthObjectWapi]OnWapiSucc connect test_server!!!");
    current_level2_server_ = quotes_->CurrentServer();
    SendLevel2("OnWapiSucc");
    return;
  }
  level2_connecting_ = true;
  bool switched = false;
  if (!quotes_->ReConnectLV2HqServer(&switched, &current_level2_server_)) {
    EmitResult(LOGIN_LV2_HQ_FAIL, Text(L"IDR_TEXT_LOGIN_SERVER_ERROR"));
    level2_connecting_ = false;
    return;
  }
  if (!switched)
    SendLevel2("OnWapiSucc");
}

void CAuthObjectWapi::SendLevel2(const char* from) {
  Level2LoginReq req;
  req.userText = sysapi::WideToGbk(login_time_text_);
  miscutil::Base64DecodeString(sysapi::WideToGbk(level2_token_), &req.tokenBytes);
  miscutil::Base64DecodeString(sysapi::WideToGbk(level2_blob_), &req.blobBytes);
  int32_t id = 0;
  const bool sent = quotes_->SendLevel2Login(req, &id);
  req_hqlogin_id_ = id;
  hqlogin_sent_ = sent;
  fw::log::LogInfo(L"[CAuthObjectWapi]%S req_hqlogin_id_=[%d], LV2发送验证消息到行情服务器", from,
                   req_hqlogin_id_);
  if (!sent) {
    fw::log::LogError(L"[CAuthObjectWapi]%S LV2发送验证消息到行情服务器失败！！！", from);
    EmitResult(LOGIN_LV2_HQ_FAIL, Text(L"IDR_TEXT_LOGIN_SERVER_ERROR"));
  }
}

void CAuthObjectWapi::GetNetStatusHandleData(const data_center::structs::NetStatus& status) {
  if (!is_level2_) {
    fw::log::LogInfo(
        L"[CAuthObjectWapi]GetNetStatusHandleData当前不是LV2,不需要进行行情验证！！！");
    return;
  }
  if (status.state == 0) {
    fw::log::LogInfo(
        "CAuthObjectWapi::GetNetStatusHandleData connect hq server succ!Addr=%s,"
        "ServerName=%s",
        status.addr.c_str(), status.serverName.c_str());
    level2_connecting_ = false;
    level2_fail_reports_ = 0;
    SendLevel2("GetNetStatusHandleData");
    return;
  }
  if (status.state != 1)
    return;
  fw::log::LogInfo(
      L"[CAuthObjectWapi]GetNetStatusHandleData LV2连接行情服务器失败或者行情接连断开！！！");
  if (status.addr != current_level2_server_.addr ||
      status.serverName != current_level2_server_.serverName || !level2_connecting_) {
    return;
  }
  if (++level2_fail_reports_ >= 2) {
    EmitResult(LOGIN_LV2_HQ_FAIL, Text(L"IDR_TEXT_LOGIN_SERVER_ERROR"));
    level2_fail_reports_ = 0;
    level2_connecting_ = false;
  }
}

void CAuthObjectWapi::GetUserLoginHandleData(const data_center::structs::GetUserLogin_ans& ans,
                                             const data_center::structs::GetUserLogin_req&,
                                             const data_center::structs::ResultMsg& result) {
  fw::log::LogInfo(L"[CAuthObjectWapi]GetUserLoginHandleData收到了GetUserLogin_ans的信号！！！");
  if (result.code != 0)
    return;
  // Every status, success and repeated login included, must answer the
  // verification this object sent.
  if (!hqlogin_sent_ || result.reqId != req_hqlogin_id_)
    return;
  const int status = ans.result;
  if (status == 0) {
    fw::log::LogInfo("[CAuthObjectWapi]GetUserLoginHandleData success");
    EmitResult(LOGIN_SUCCESS, L"");
    return;
  }
  if (status == 3) {
    fw::log::LogInfo(L"[CAuthObjectWapi]GetUserLoginHandleData收到了重复登陆的信号！！！");
    if (!quotes_->ReConnectHqServerFromlv2Tolv1())
      fw::log::LogError(L"[CAuthObjectWapi]GetUserLoginHandleData LV2行情降到Lv1行情失败！！！");
    is_level2_ = false;
    EmitResult(LOGIN_LV2_REPEAT_TO_LV1, L"");
    int s = LOGIN_LV2_REPEAT_TO_LV1;
    GetLv2LoginStatusSignal()(s);
    return;
  }
  fw::log::LogInfo("[CAuthObjectWapi]GetUserLoginHandleData fail, eStatus=[%d]", status);
  EmitResult(LOGIN_LV2_HQ_FAIL, Text(L"IDR_TEXT_LOGIN_SERVER_ERROR"));
}

}  // namespace login
