#include "app/webapi/data_wapi.h"

#include <functional>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/webapi/client_info.h"
#include "app/webapi/internal/worker_pool.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "base/number_format.h"
#include "base/param_builder.h"
#include "base/time_format.h"
#include "constants/domain_placeholder.h"
#include "edition/edition.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "qnet/qnet_factory.h"
#include "qnet/signed_in_user.h"

namespace {

// The process-wide holder: its reference is released at exit.
struct Holder {
  DataWapi* client = nullptr;
  ~Holder() {
    if (client != nullptr)
      client->Release();
  }
};

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

}  // namespace

DataWapi* DataWapi::GetInstance() {
  Holder& holder = TheHolder();
  if (holder.client == nullptr) {
    auto* client = new DataWapi();
    client->AddRef();
    holder.client = client;
  }
  return holder.client;
}

DataWapi::DataWapi() {
  pool_ = std::make_unique<data_wapi::WorkerPool>(kPoolThreads, "wapi_pool");
  LoadSettings(data_wapi::WapiSettingsPath(miscutil::GetModuleDir()));
  // The start-up check of the cipher of login secrets; its outcome is
  // logged once.
  data_wapi::DesAvailable();
  fw::log::LogInfo("DataWapi::GetInstance | created, %d worker threads", kPoolThreads);
}

DataWapi::~DataWapi() {
  Stop();
}

int64_t DataWapi::AllocTaskId() {
  return task_id_.fetch_add(1, std::memory_order_relaxed) + 1;
}

void DataWapi::AddRef() {
  refs_.fetch_add(1, std::memory_order_relaxed);
}

void DataWapi::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete this;
}

void DataWapi::Stop() {
  if (stopped_.exchange(true))
    return;
  result_factory_.RevokeAll();
  const size_t dropped = pool_->Clear();
  cancel_->store(true, std::memory_order_release);
  {
    std::lock_guard<std::mutex> hold(stop_wait_lock_);
    stop_wait_.notify_all();
  }
  const int left = pool_->Shutdown(kStopLimit);
  if (left > 0) {
    fw::log::LogError("DataWapi::Stop | %d worker(s) still busy after %d ms, left to end alone",
                      left, static_cast<int>(kStopLimit.count()));
    // Their threads still use the pool: it stays for the rest of the process.
    (void)pool_.release();
    workers_left_.store(true);
  }
  fw::log::LogInfoForce("DataWapi::Stop | stopped, %d queued request(s) dropped",
                        static_cast<int>(dropped));
}

void DataWapi::WaitIdle() {
  if (pool_ != nullptr)
    pool_->Wait();
}

bool DataWapi::WaitUnlessStopped(std::chrono::milliseconds pause) {
  std::unique_lock<std::mutex> hold(stop_wait_lock_);
  return !stop_wait_.wait_for(hold, pause, [this] { return stopped_.load(); });
}

data_wapi::FrameRetry DataWapi::TaskRetry(int attempts, std::chrono::milliseconds pause) {
  data_wapi::FrameRetry retry;
  retry.attempts = attempts;
  retry.pause = pause;
  retry.wait = [this](std::chrono::milliseconds p) { return WaitUnlessStopped(p); };
  return retry;
}

// --- Delivery -----------------------------------------------------------------

void DataWapi::NoteDropped(const char* what) {
  const int64_t count = dropped_results_.fetch_add(1) + 1;
  fw::log::LogDebug("DataWapi | result dropped (%s), %I64d so far", what, count);
}

#define WAPI_HUB_ACCESSOR_GetFilesDownloadedSignal(Member) \
  data_wapi_signal::GetFilesDownloadedSignal()
#define WAPI_HUB_ACCESSOR_GetSimulatedTradeUserInfoSignal(Member) \
  data_wapi_signal::GetSimulatedTradeUserInfoSignal()
#define WAPI_HUB_ACCESSOR_GetBannerSignals(Member) data_wapi_signal::GetBannerSignals().Member
#define WAPI_HUB_ACCESSOR_GetLoginSignals(Member) data_wapi_signal::GetLoginSignals().Member
#define WAPI_HUB_ACCESSOR_GetZxgSignals(Member) data_wapi_signal::GetZxgSignals().Member
#define WAPI_HUB_ACCESSOR_GetLhbSignals(Member) data_wapi_signal::GetLhbSignals().Member
#define WAPI_HUB_ACCESSOR_GetJueceSignals(Member) data_wapi_signal::GetJueceSignals().Member
#define WAPI_HUB_ACCESSOR_GetCommonSignals(Member) data_wapi_signal::GetCommonSignals().Member

namespace {

// The flag an operation's emitter hands on: the task's, except for the
// alert-settings read, whose receivers take the record as it stands and
// whose emitter always hands on 0.
template <class Op>
int HandedOnFlag(int flag) {
  return flag;
}
template <>
int HandedOnFlag<data_wapi::ops::GetMineMonitorWarning>(int) {
  return 0;
}

}  // namespace

// The emitters of one hub; WAPI_HUB_FIRE names the member's signal.
#define WAPI_DEFINE_EMITTERS(Op, Task, Record, Member, Pass, Loop, ...)                       \
  void DataWapi::Op##Emit(int flag, const data_wapi_signal::Record& rsp) {                    \
    PostResult(WAPI_LOOP_##Loop, &DataWapi::Fire##Op, HandedOnFlag<data_wapi::ops::Op>(flag), \
               rsp);                                                                          \
  }                                                                                           \
  void DataWapi::Fire##Op(int flag, data_wapi_signal::Record& rsp) {                          \
    if (ShouldFire())                                                                         \
      WAPI_HUB_FIRE(Member)(flag, rsp);                                                       \
  }
#define WAPI_DEFINE_NO_EMITTER(Member, Record, Pass)

#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetFilesDownloadedSignal(Member)
WAPI_FILES_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE
#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetSimulatedTradeUserInfoSignal(Member)
WAPI_SIMULATED_TRADE_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE
#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetBannerSignals(Member)
WAPI_BANNER_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE
#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetLoginSignals(Member)
WAPI_LOGIN_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE
#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetZxgSignals(Member)
WAPI_ZXG_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE
#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetLhbSignals(Member)
WAPI_LHB_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE
#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetJueceSignals(Member)
WAPI_JUECE_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE
#define WAPI_HUB_FIRE(Member) WAPI_HUB_ACCESSOR_GetCommonSignals(Member)
WAPI_COMMON_HUB(WAPI_DEFINE_EMITTERS, WAPI_DEFINE_NO_EMITTER)
#undef WAPI_HUB_FIRE

// The records with one fixed emitter.
#define WAPI_FIXED_POSTER(Record, Op)                                                            \
  template <>                                                                                    \
  void DataWapi::PostToUiThread<data_wapi_signal::Record>(int& flag,                             \
                                                          const data_wapi_signal::Record& rsp) { \
    Op##Emit(flag, rsp);                                                                         \
  }
WAPI_FIXED_POSTERS(WAPI_FIXED_POSTER)
#undef WAPI_FIXED_POSTER

void DataWapi::TokenExpiredEmit() {
  fw::log::LogWarning("DataWapi::TokenExpiredEmit | token expired.");
  const uint64_t episode = SignedInUser::GetInstance()->SignInEpisode();
  uint64_t notified = notified_episode_.load();
  do {
    if (notified == episode) {
      fw::log::LogDebug("DataWapi::TokenExpiredEmit | already told in this sign-in episode");
      return;
    }
  } while (!notified_episode_.compare_exchange_weak(notified, episode));
  if (stopped_.load()) {
    NoteDropped("after stop");
    return;
  }
  if (!data_center::AppLoops::PostToUi(
          result_factory_.NewRunnableMethod(&DataWapi::FireTokenExpired))) {
    NoteDropped("no UI loop");
  }
}

void DataWapi::FireTokenExpired() {
  if (ShouldFire())
    data_wapi_signal::GetCommonSignals().sigTokenExpired();
}

// --- Requests ---------------------------------------------------------------------

std::wstring DataWapi::UrlTemplate(const std::wstring& key) const {
  return DuiLib::CResourceManager::GetInstance()->GetText(key.c_str()).GetData();
}

HttpRequestInfo DataWapi::NewRequest(const std::wstring& key,
                                     miscutil::ParamBuilder* params,
                                     bool json,
                                     const std::wstring& body) {
  const std::wstring templ = UrlTemplate(key);
  HttpRequestInfo request;
  request.url = params != nullptr ? params->Build(templ.c_str()) : templ;
  request.requestId = AllocTaskId();
  request.headers = data_wapi::CurrentClientInfoParams();
  if (json)
    request.headers["Content-Type"] = "application/json";
  request.body = body;
  return request;
}

bool DataWapi::Schedule(std::function<void()> task) {
  if (stopped_.load() || !pool_->Schedule(std::move(task))) {
    fw::log::LogDebug("DataWapi::Schedule | stopped, request not sent");
    return false;
  }
  return true;
}

void DataWapi::SetHttpManager(qnet::IHttpManager* manager) {
  std::lock_guard<std::mutex> lock(lock_);
  http_ = manager;
}

qnet::IHttpManager* DataWapi::http_manager() const {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (http_ != nullptr)
      return http_;
  }
  return qnet::GetQnetFactory()->GetHttpManager();
}

data_wapi::CancelingHttpManager DataWapi::TaskHttp() const {
  return data_wapi::CancelingHttpManager(http_manager(), cancel_, file_settings().max_unpacked);
}

void DataWapi::LoadSettings(const std::wstring& path) {
  data_wapi::WapiSecrets secrets = data_wapi::LoadWapiSecrets(path);
  const size_t slash = path.find_last_of(L"/\\");
  const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
  data_wapi::FileSettings files = data_wapi::LoadFileSettings(path, folder + L"qnet.ini");
  data_wapi::QuoteServiceSettings quote_service = data_wapi::LoadQuoteServiceSettings(path);
  std::lock_guard<std::mutex> lock(lock_);
  secrets_ = std::move(secrets);
  file_settings_ = std::move(files);
  quote_service_ = std::move(quote_service);
}

void DataWapi::SetQuoteServiceSettings(const data_wapi::QuoteServiceSettings& settings) {
  std::lock_guard<std::mutex> lock(lock_);
  quote_service_ = settings;
}

data_wapi::QuoteServiceSettings DataWapi::quote_service_settings() const {
  std::lock_guard<std::mutex> lock(lock_);
  return quote_service_;
}

void DataWapi::LogRefusal(const char* builder, const char* why) {
  fw::log::LogError("DataWapi::%s | %s, nothing sent", builder, why);
}

data_wapi::WapiSecrets DataWapi::secrets() const {
  std::lock_guard<std::mutex> lock(lock_);
  return secrets_;
}

// --- Signing ------------------------------------------------------------------------

void DataWapi::SignParams(const SignParamMap& params,
                          std::wstring& sign,
                          std::wstring& query) const {
  const data_wapi::WapiSecrets s = secrets();
  if (!s.has_sign_key()) {
    sign.clear();
    query.clear();
    return;
  }
  data_wapi::SignQuery(params, s.sign_key, &sign, &query);
}

std::string DataWapi::DesEncrypt(const std::string& plain, const std::string& base64Key) const {
  return data_wapi::DesEncryptText(plain, base64Key);
}

std::string DataWapi::DesEncryptWithBuiltinKey(const std::string& plain) const {
  const data_wapi::WapiSecrets s = secrets();
  if (!s.has_des_key())
    return std::string();
  return DesEncrypt(plain, s.des_key);
}

namespace {

// The timestamp of a signed request: the caller's, else the local clock.
std::string TimestampOrNow(const std::string& timestamp) {
  return timestamp.empty() ? miscutil::Int64ToString(miscutil::NowMs()) : timestamp;
}

}  // namespace

bool DataWapi::MakeAuthTokenRequest(const std::string& timestamp,
                                    HttpRequestInfo* request,
                                    std::wstring* qr_url) {
  SignParamMap params;
  data_wapi::AddSignParam(&params, "deviceId", miscutil::system::GetNetWorkAddress());
  data_wapi::AddSignParam(&params, "timestamp", TimestampOrNow(timestamp));
  std::wstring sign;
  std::wstring query;
  SignParams(params, sign, query);
  if (sign.empty())
    return false;
  *request = NewRequest(L"IDR_URL_GET_AUTH_TOKEN", nullptr, false, query + L"&sign=" + sign);
  *qr_url = UrlTemplate(IDR_URL_GET_XCX_QRCODE);
  return true;
}

bool DataWapi::MakeTokenExchangeRequest(const std::string& auth_token,
                                        const std::string& timestamp,
                                        HttpRequestInfo* request) {
  const data_wapi::WapiSecrets s = secrets();
  if (!s.has_sign_key() || !s.has_client_type())
    return false;
  const std::string token_md5 = AUtil::Md5Hex(auth_token);
  const std::string time = TimestampOrNow(timestamp);
  SignParamMap params;
  data_wapi::AddSignParam(&params, "authToken", auth_token);
  data_wapi::AddSignParam(&params, "c", token_md5);
  data_wapi::AddSignParam(&params, "timestamp", time);
  data_wapi::AddSignParam(&params, "ts", s.client_type);
  std::wstring sign;
  std::wstring query;
  SignParams(params, sign, query);
  if (sign.empty())
    return false;
  miscutil::ParamBuilder builder;
  builder.SetParam(L"TOKENMD5", sysapi::GbkToWide(token_md5).c_str());
  *request = NewRequest(
      L"IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", &builder, false,
      sysapi::GbkToWide("authToken=" + auth_token + "&timestamp=" + time) + L"&sign=" + sign);
  return true;
}

template <class Rsp>
int64_t DataWapi::RefuseUnsent(const char* builder, const char* why) {
  fw::log::LogError("DataWapi::%s | %s, nothing sent", builder, why);
  Rsp rsp;
  rsp.request.requestId = AllocTaskId();
  int flag = 0;
  Schedule([this, rsp, flag]() mutable { PostToUiThread(flag, rsp); });
  return rsp.request.requestId;
}

int64_t DataWapi::GetNowTimeFromServer() {
  HttpRequestInfo request = NewRequest(L"IDR_URL_GET_NOW_TIME_FROM_SERVER", nullptr, false);
  const int64_t id = request.requestId;
  Schedule([this, request] { DoGetNowTimeFromServer(request); });
  return id;
}

int64_t DataWapi::GetAuthTokenAndXcxQrcode(const std::string& timestamp) {
  HttpRequestInfo request;
  std::wstring qr_url;
  if (!MakeAuthTokenRequest(timestamp, &request, &qr_url)) {
    // Said as such, not as an expired code: no code can come without the key.
    fw::log::LogError(
        "DataWapi::GetAuthTokenAndXcxQrcode | no signing key configured, nothing sent");
    data_wapi_signal::GetAuthTokenAndXcxQrcodeRsp rsp;
    rsp.request.requestId = AllocTaskId();
    rsp.configMissing = true;
    int flag = 0;
    Schedule([this, rsp, flag]() mutable { PostToUiThread(flag, rsp); });
    return rsp.request.requestId;
  }
  const std::string time = TimestampOrNow(timestamp);
  Schedule([this, request, time, qr_url] { DoGetAuthTokenAndXcxQrcode(request, time, qr_url); });
  return request.requestId;
}

int64_t DataWapi::GetAuthTokenExchangeToken(const std::string& authToken,
                                            const std::string& timestamp) {
  HttpRequestInfo request;
  if (!MakeTokenExchangeRequest(authToken, timestamp, &request)) {
    return RefuseUnsent<data_wapi_signal::GetAuthTokenExchangeTokenRsp>(
        "GetAuthTokenExchangeToken", "no signing key or client type configured");
  }
  Schedule([this, request] { DoGetAuthTokenExchangeToken(request); });
  return request.requestId;
}

int64_t DataWapi::GetUserInfo(const std::wstring& centralToken) {
  HttpRequestInfo request =
      NewRequest(L"IDR_URL_GET_USER_INFO", nullptr, false, L"centralToken=" + centralToken);
  const int64_t id = request.requestId;
  Schedule([this, request] { DoGetUserInfo(request); });
  return id;
}

int64_t DataWapi::CrmLogin(const std::string& function,
                           const std::map<std::string, std::string>& request) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartObject();
  writer.Key("servant");
  writer.String("crm_login");
  writer.Key("func");
  writer.String(function.c_str(), static_cast<rapidjson::SizeType>(function.size()));
  writer.Key("req");
  writer.StartObject();
  for (const auto& [name, value] : request) {
    writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
  }
  writer.EndObject();
  writer.EndObject();
  HttpRequestInfo built =
      NewRequest(L"IDR_URL_CRM_LOGIN", nullptr, true,
                 sysapi::Utf8ToWide(std::string(text.GetString(), text.GetSize())));
  const int64_t id = built.requestId;
  Schedule([this, built] { DoCrmLogin(built); });
  return id;
}

int64_t DataWapi::AccountPwdLogin(const std::string& accountName,
                                  const std::string& pwd,
                                  const std::string& timestamp,
                                  const std::string& captchaVerifyParam,
                                  const std::string& sceneId) {
  // An empty cipher text means the encryption failed: the server would
  // only refuse it, so nothing goes out.
  if (accountName.empty() || pwd.empty()) {
    return RefuseUnsent<data_wapi_signal::AccountPwdLoginRsp>("AccountPwdLogin",
                                                              "account or password not encrypted");
  }
  SignParamMap params;
  data_wapi::AddSignParam(&params, "accountName", accountName);
  data_wapi::AddSignParam(&params, "captchaVerifyParam", captchaVerifyParam);
  data_wapi::AddSignParam(&params, "deviceId", miscutil::system::GetNetWorkAddress());
  data_wapi::AddSignParam(&params, "loginSource", "3");
  data_wapi::AddSignParam(&params, "loginVersion", std::to_string(edition::kFields.loginVersion));
  data_wapi::AddSignParam(&params, "pwd", pwd);
  data_wapi::AddSignParam(&params, "sceneId", sceneId);
  data_wapi::AddSignParam(&params, "timestamp", TimestampOrNow(timestamp));
  std::wstring sign;
  std::wstring query;
  SignParams(params, sign, query);
  if (sign.empty()) {
    return RefuseUnsent<data_wapi_signal::AccountPwdLoginRsp>("AccountPwdLogin",
                                                              "no signing key configured");
  }
  HttpRequestInfo request =
      NewRequest(L"IDR_URL_GET_ACCOUNT_PWD_LOGIN", nullptr, false, query + L"&sign=" + sign);
  request.headers["Content-Type"] = "application/x-www-form-urlencoded";
  const int64_t id = request.requestId;
  Schedule([this, request] { DoAccountPwdLogin(request); });
  return id;
}

void DataWapi::GetLoginBanner(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLoginBanner(request); });
}

void DataWapi::GetExitBanner(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetExitBanner(request); });
}

void DataWapi::PwdLogin(const HttpRequestInfo& request) {
  Schedule([this, request] { DoPwdLogin(request); });
}

void DataWapi::SendPhoneAuthCode(const HttpRequestInfo& request) {
  Schedule([this, request] { DoSendPhoneAuthCode(request); });
}

void DataWapi::PhoneAuthCodeLogin(const HttpRequestInfo& request) {
  Schedule([this, request] { DoPhoneAuthCodeLogin(request); });
}
