// The tasks of the login and account operations: the server's clock, the
// QR login (authorisation token with its QR image, then the exchange for
// the user's token), the account-password login, the user information and
// the phone-number logins with password or SMS code.
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/json_reply.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "qnet/autil_net.h"
#include "qnet/signed_in_user.h"

namespace {

using data_wapi::JsonMember;
using data_wapi::JsonText;
using data_wapi::JsonValue;
using data_wapi::JsonWText;
using data_wapi::LogRedactor;

// The response frame with a reader for status 1 and one for a refusal,
// which keeps the refusal's "status" and "message". An exception leaves
// the record's defaults with the request copy.
template <class Op, class Reader, class Refusal>
void RunLoginTask(DataWapi* wapi, const HttpRequestInfo& request, Reader read, Refusal refusal) {
  using Record = typename Op::Record;
  Record rsp;
  rsp.request = request;
  data_wapi::CancelingHttpManager http = wapi->TaskHttp();
  const data_wapi::FrameResult result = data_wapi::RunResponseFrame(
      &http, Op::kFrame, request, [&](const JsonValue& root) { return read(root, &rsp); },
      [&](const JsonValue& root) {
        refusal(root, &rsp);
        return true;
      });
  if (result.outcome == data_wapi::FrameOutcome::kException) {
    rsp = Record();
    rsp.request = request;
  }
  Op::Emit(wapi, result.flag, rsp);
}

// The refusal of the token family: the status as read and "message".
template <class Record>
void ReadRefusal(const JsonValue& root, Record* rsp) {
  int status = 0;
  if (data_wapi::ReadStatus(root, data_wapi::FrameVariant::kInteger, &status))
    rsp->status = status;
  rsp->message = JsonWText(root, "message");
}

// Status 1 of the token exchange and the account login: "data" is the
// user's token (an empty text still counts); without "data" nothing is
// filled.
template <class Record>
bool ReadUserToken(const JsonValue& root, Record* rsp) {
  const JsonValue* data = JsonMember(root, "data");
  if (data == nullptr || !data->IsString())
    return false;
  rsp->data = sysapi::Utf8ToWide(std::string_view(data->GetString(), data->GetStringLength()));
  rsp->status = 1;
  rsp->message = JsonWText(root, "message");
  return true;
}

// A reply member read as text: a string as it stands, an integer in
// decimal; false for anything else.
bool MemberAsText(const JsonValue& object, const char* name, std::string* text) {
  const JsonValue* value = JsonMember(object, name);
  if (value == nullptr)
    return false;
  if (value->IsString()) {
    text->assign(value->GetString(), value->GetStringLength());
    return true;
  }
  if (value->IsInt64()) {
    *text = std::to_string(value->GetInt64());
    return true;
  }
  return false;
}

int MemberInt(const JsonValue& object, const char* name) {
  const JsonValue* value = JsonMember(object, name);
  return value != nullptr && value->IsInt() ? value->GetInt() : 0;
}

// The reply of a phone-number login (password or code) into |info| and the
// refusal's status text (UTF-8). False for a refusal, a reply without the
// user's fields or one that does not parse.
bool ReadLoginReply(const char* task,
                    const std::string& reply,
                    data_wapi_signal::LoginUserInfo* info,
                    std::string* status_text) {
  try {
    data_wapi::JsonDocument doc;
    if (!data_wapi::ParseWapiReplyOrLog(task, reply, &doc) || !doc.IsObject())
      return false;
    std::string status;
    if (!MemberAsText(doc, "status", &status))
      return false;
    const JsonValue* data = JsonMember(doc, "data");
    if (status != "1" || data == nullptr) {
      *status_text = status;
      if (data != nullptr && data->IsObject()) {
        if (JsonMember(*data, "contractState") == nullptr)
          return false;
        info->contractState = MemberInt(*data, "contractState");
        info->contractLink = JsonWText(*data, "contractLink", info->contractLink);
      }
      return false;
    }
    if (!data->IsObject())
      return false;
    for (const char* name :
         {"centralToken", "phone", "isInside", "userId", "ephone", "productId"}) {
      if (JsonMember(*data, name) == nullptr)
        return false;
    }
    info->centralToken = JsonWText(*data, "centralToken");
    info->phone = JsonWText(*data, "phone");
    info->ephone = JsonWText(*data, "ephone");
    info->userId = MemberInt(*data, "userId");
    info->nickname = JsonWText(*data, "nickname");
    info->photo = JsonWText(*data, "photo");
    info->productId = MemberInt(*data, "productId");
    info->isInside = MemberInt(*data, "isInside") > 0;
    std::string free_get;
    info->isFreeGet =
        MemberAsText(*data, "isFreeGet", &free_get) && std::atoll(free_get.c_str()) > 0;
    const JsonValue* rank = JsonMember(*data, "topRankOrder");
    if (rank != nullptr && rank->IsObject() && MemberInt(*rank, "productChange") == 0) {
      if (JsonMember(*rank, "contractState") != nullptr)
        info->contractState = MemberInt(*rank, "contractState");
      info->contractLink = JsonWText(*rank, "contractLink", info->contractLink);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The text reply of a POST; no log line (these tasks report by record).
bool PostForText(DataWapi* wapi,
                 const HttpRequestInfo& request,
                 std::string* reply,
                 int* http_status) {
  data_wapi::CancelingHttpManager http = wapi->TaskHttp();
  std::vector<char> bytes;
  const bool ok = AUtil::Net::HttpRequestMethodWith(&http, request.url, request.body, http_status,
                                                    request.headers, bytes, true);
  reply->assign(bytes.begin(), bytes.end());
  return ok;
}

template <class Rsp>
bool RunPhoneLogin(DataWapi* wapi, const char* task, const HttpRequestInfo& request) {
  Rsp rsp;
  rsp.request = request;
  std::string reply;
  bool ok = false;
  if (PostForText(wapi, request, &reply, &rsp.httpStatus)) {
    std::string status;
    ok = ReadLoginReply(task, reply, &rsp.userInfo, &status);
    rsp.statusText = ok ? std::string() : status;
  }
  rsp.timedOut = false;
  rsp.success = ok;
  int flag = ok ? 1 : 0;
  wapi->PostToUiThread(flag, rsp);
  return ok;
}

// A link or image address from the server: only http and https are kept.
bool WebAddress(const std::string& url) {
  auto starts = [&](const char* scheme) {
    const size_t n = std::strlen(scheme);
    if (url.size() <= n)
      return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
        return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

// One banner element: isSkip, link (GBK) and imgUrlClient; false when one
// is missing. Addresses of another scheme than http or https are dropped.
bool ReadBanner(const JsonValue& item, data_wapi_signal::BannerItem* banner) {
  if (!item.IsObject() || JsonMember(item, "isSkip") == nullptr ||
      JsonMember(item, "link") == nullptr || JsonMember(item, "imgUrlClient") == nullptr) {
    return false;
  }
  banner->isSkip = MemberInt(item, "isSkip");
  const std::string link = JsonText(item, "link");
  banner->link = WebAddress(link) ? sysapi::WideToGbk(sysapi::Utf8ToWide(link)) : std::string();
  const std::string image = JsonText(item, "imgUrlClient");
  banner->imgUrlClient = WebAddress(image) ? sysapi::Utf8ToWide(image) : std::wstring();
  return true;
}

// The GET of a banner request: the parsed reply, or false.
bool GetJson(DataWapi* wapi,
             const char* task,
             const HttpRequestInfo& request,
             int* http_status,
             data_wapi::JsonDocument* doc) {
  data_wapi::CancelingHttpManager http = wapi->TaskHttp();
  std::vector<char> bytes;
  if (!AUtil::Net::HttpRequestMethodWith(&http, request.url, L"", http_status, request.headers,
                                         bytes, false)) {
    return false;
  }
  return data_wapi::ParseWapiReplyOrLog(task, std::string_view(bytes.data(), bytes.size()), doc) &&
         doc->IsObject();
}

bool StatusTextIsOne(const JsonValue& root) {
  std::string status;
  return MemberAsText(root, "status", &status) && status == "1";
}

}  // namespace

bool DataWapi::DownloadBannerImage(const std::wstring& url, const std::wstring& fileName) {
  bool ok = false;
  if (WebAddress(sysapi::WideToUtf8(url))) {
    const std::wstring path = miscutil::GetAppDataDir() + L"work/" + fileName;
    data_wapi::CancelingHttpManager http = TaskHttp();
    ok = AUtil::Net::DownloadFileWith(&http, url, path, -1);
  }
  if (ok)
    fw::log::LogInfo("DataWapi::DownloadBannerImage | download login_banner ok!");
  else
    fw::log::LogError("DataWapi::DownloadBannerImage | download login_banner failed!");
  return ok;
}

std::wstring DataWapi::SimulatedTradeFile() {
  return miscutil::GetAppDataDir() + L"trade/HalcyxUserPrivate.ini";
}

void DataWapi::GetSimulatedTradeUserInfo() {
  miscutil::ParamBuilder builder;
  builder.SetParam(L"TOKEN", SignedInUser::GetInstance()->GetCentralToken().c_str());
  const std::wstring url = builder.Build(UrlTemplate(L"IDR_URL_GET_MONI_USER_INFO").c_str());
  Schedule([this, url] { SaveAccountInfo(url, L""); });
}

bool DataWapi::SaveAccountInfo(const std::wstring& url, const std::wstring& body) {
  data_wapi_signal::GetSimulatedTradeUserInfoRsp rsp;
  bool ok = false;
  std::wstring reply;
  {
    data_wapi::CancelingHttpManager http = TaskHttp();
    // No headers at all, as the trading service expects.
    if (AUtil::Net::HttpRequestMethodWith(&http, reply, false, url, body, &rsp.httpStatus,
                                          AUtil::Net::HeaderMap(), nullptr)) {
      data_wapi::JsonDocument doc;
      const std::string text = sysapi::WideToUtf8(reply);
      const JsonValue* status = nullptr;
      if (data_wapi::ParseWapiReplyOrLog("DataWapi::SaveAccountInfo", text, &doc) &&
          (status = JsonMember(doc, "status")) != nullptr && status->IsInt()) {
        // A member that is present, null included.
        auto has = [](const JsonValue& object, const char* name) {
          return object.IsObject() && object.FindMember(name) != object.MemberEnd();
        };
        auto gbk = [&](const JsonValue& object, const char* name) {
          const std::string value = JsonText(object, name);
          return value.empty() ? std::string() : sysapi::WideToGbk(sysapi::Utf8ToWide(value));
        };
        const JsonValue* data = JsonMember(doc, "data");
        if (status->GetInt() != 1) {
          rsp.message = gbk(doc, "message");
        } else if (data != nullptr && data->IsObject() && has(*data, "userAccount") &&
                   has(*data, "password")) {
          rsp.userAccount = gbk(*data, "userAccount");
          rsp.password = gbk(*data, "password");
          ok = true;
        }
      }
    }
  }
  if (ok) {
    const std::wstring path = SimulatedTradeFile();
    const std::string native = sysapi::NativePath(path);
    sysapi::CreateDirectories(native.substr(0, native.find_last_of('/')));
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      fw::log::LogError(L"DataWapi::SaveAccountInfo | 模拟交易配置文件创建失败 %s, Error=[%d]",
                        path.c_str(), errno);
      ok = false;
    } else {
      ::fchmod(fd, 0600);
      ::close(fd);
      const std::wstring account = sysapi::GbkToWide(rsp.userAccount);
      ok = sysapi::WritePrivateProfileStringW(L"User_Name", L"0", account.c_str(), path.c_str()) &&
           sysapi::WritePrivateProfileStringW(
               L"UsrPwd", account.c_str(), sysapi::GbkToWide(rsp.password).c_str(), path.c_str());
      ::chmod(native.c_str(), 0600);
    }
  }
  int flag = ok ? 1 : 0;
  PostToUiThread(flag, rsp);
  return ok;
}

bool DataWapi::DoGetLoginBanner(const HttpRequestInfo& request) {
  data_wapi_signal::GetLoginBannerRsp rsp;
  rsp.request = request;
  bool ok = false;
  try {
    data_wapi::JsonDocument doc;
    if (GetJson(this, "DataWapi::DoGetLoginBanner", request, &rsp.httpStatus, &doc) &&
        StatusTextIsOne(doc)) {
      const JsonValue* data = JsonMember(doc, "data");
      ok = data != nullptr && data->IsArray() && !data->Empty() &&
           ReadBanner((*data)[0], &rsp.banner);
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok && !rsp.banner.imgUrlClient.empty() &&
      DownloadBannerImage(rsp.banner.imgUrlClient, edition::kLoginBackgroundImage)) {
    rsp.imageDownloaded = 1;
  }
  int flag = ok ? 1 : 0;
  PostToUiThread(flag, rsp);
  return ok;
}

bool DataWapi::DoGetExitBanner(const HttpRequestInfo& request) {
  data_wapi_signal::GetBannerRsp rsp;
  rsp.request = request;
  bool ok = false;
  try {
    data_wapi::JsonDocument doc;
    const JsonValue* data = nullptr;
    if (GetJson(this, "DataWapi::DoGetExitBanner", request, &rsp.httpStatus, &doc) &&
        StatusTextIsOne(doc) && (data = JsonMember(doc, "data")) != nullptr && data->IsArray()) {
      int counted = 0;
      bool below_one = false;
      for (const JsonValue& item : data->GetArray()) {
        if (item.IsObject() && JsonMember(item, "isStart") != nullptr) {
          ++counted;
          below_one = below_one || MemberInt(item, "isStart") < 1;
        }
        data_wapi_signal::BannerItem banner;
        if (ReadBanner(item, &banner))
          rsp.banners.push_back(banner);
      }
      rsp.isStart = counted > 0 && !below_one;
      ok = !rsp.banners.empty();
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok && rsp.isStart) {
    for (size_t i = 0; i < rsp.banners.size(); ++i) {
      data_wapi_signal::BannerItem& banner = rsp.banners[i];
      const std::wstring name = L"Exit/exit_bk" + std::to_wstring(i) + L".png";
      if (!banner.imgUrlClient.empty() && DownloadBannerImage(banner.imgUrlClient, name)) {
        banner.imageDownloaded = 1;
        banner.localPath = miscutil::GetAppDataDir() + L"work/" + name;
        rsp.anyImageDownloaded = true;
      }
    }
  }
  int flag = ok ? 1 : 0;
  PostToUiThread(flag, rsp);
  return ok;
}

void DataWapi::DoGetNowTimeFromServer(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetNowTimeFromServer>(
      request, [](const JsonValue& root, data_wapi_signal::GetNowTimeFromServerRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr || !data->IsObject())
          return false;
        const JsonValue* time = JsonMember(*data, "time");
        if (time == nullptr || !time->IsInt64())
          return false;
        rsp->timeStr = JsonWText(*data, "timeStr");
        rsp->time = std::to_string(time->GetInt64());
        return true;
      });
}

void DataWapi::DoGetAuthTokenExchangeToken(const HttpRequestInfo& request) {
  RunLoginTask<data_wapi::ops::GetAuthTokenExchangeToken>(
      this, request, ReadUserToken<data_wapi_signal::GetAuthTokenExchangeTokenRsp>,
      ReadRefusal<data_wapi_signal::GetAuthTokenExchangeTokenRsp>);
}

void DataWapi::DoAccountPwdLogin(const HttpRequestInfo& request) {
  RunLoginTask<data_wapi::ops::AccountPwdLogin>(this, request,
                                                ReadUserToken<data_wapi_signal::AccountPwdLoginRsp>,
                                                ReadRefusal<data_wapi_signal::AccountPwdLoginRsp>);
}

void DataWapi::DoGetUserInfo(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetUserInfo>(
      request, [](const JsonValue& root, data_wapi_signal::GetUserInfoRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        if (data == nullptr || !data->IsObject())
          return false;
        const JsonValue* user_id = JsonMember(*data, "userId");
        if (user_id == nullptr || !user_id->IsInt() || JsonMember(*data, "nickName") == nullptr ||
            JsonMember(*data, "ynNo") == nullptr) {
          return false;
        }
        rsp->userId = user_id->GetInt();
        rsp->nickName = JsonWText(*data, "nickName");
        rsp->ynNo = JsonWText(*data, "ynNo");
        return true;
      });
}

void DataWapi::DoCrmLogin(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::CrmLogin>(
      request, [](const JsonValue& root, data_wapi_signal::CrmLoginRsp* rsp) {
        const JsonValue* data = JsonMember(root, "data");
        const JsonValue* answer =
            data != nullptr && data->IsObject() ? JsonMember(*data, "rsp") : nullptr;
        if (answer == nullptr || !answer->IsObject())
          return false;
        const JsonValue* code = JsonMember(*answer, "resultCode");
        if (code == nullptr || !code->IsInt())
          return false;
        rsp->resultCode = code->GetInt();
        // The service's texts are UTF-8 on the wire; the login object reads
        // them as GBK.
        rsp->reason = sysapi::WideToGbk(JsonWText(*answer, "reason"));
        rsp->upId = sysapi::WideToGbk(JsonWText(*answer, "upId"));
        rsp->level2Blob = JsonText(*answer, "level2Data");
        rsp->level2KeyText = JsonText(*answer, "level2Key");
        const JsonValue* time = JsonMember(*answer, "serverTime");
        if (time != nullptr && time->IsInt64())
          rsp->serverTimeMs = time->GetInt64();
        return true;
      });
}

bool DataWapi::DoPwdLogin(const HttpRequestInfo& request) {
  return RunPhoneLogin<data_wapi_signal::PwdLoginRsp>(this, "DataWapi::DoPwdLogin", request);
}

bool DataWapi::DoPhoneAuthCodeLogin(const HttpRequestInfo& request) {
  return RunPhoneLogin<data_wapi_signal::PhoneAuthCodeLoginRsp>(
      this, "DataWapi::DoPhoneAuthCodeLogin", request);
}

bool DataWapi::DoSendPhoneAuthCode(const HttpRequestInfo& request) {
  data_wapi_signal::SendPhoneAuthCodeRsp rsp;
  rsp.request = request;
  std::string reply;
  bool ok = false;
  if (PostForText(this, request, &reply, &rsp.httpStatus)) {
    try {
      data_wapi::JsonDocument doc;
      std::string status;
      if (data_wapi::ParseWapiReplyOrLog("DataWapi::DoSendPhoneAuthCode", reply, &doc) &&
          doc.IsObject() && MemberAsText(doc, "status", &status)) {
        ok = status == "1";
        if (!ok)
          rsp.statusText = sysapi::WideToGbk(sysapi::Utf8ToWide(status));
      }
    } catch (const std::exception&) {
      ok = false;
    }
  }
  rsp.success = ok;
  int flag = ok ? 1 : 0;
  PostToUiThread(flag, rsp);
  return ok;
}

void DataWapi::DoGetAuthTokenAndXcxQrcode(const HttpRequestInfo& request,
                                          const std::string& timestamp,
                                          const std::wstring& qrUrl) {
  using Rsp = data_wapi_signal::GetAuthTokenAndXcxQrcodeRsp;
  Rsp rsp;
  rsp.request = request;
  int flag = 0;
  {
    data_wapi::CancelingHttpManager http = TaskHttp();
    const data_wapi::FrameResult first = data_wapi::RunResponseFrame(
        &http, data_wapi::ops::GetAuthTokenAndXcxQrcode::kFrame, request,
        [&](const JsonValue& root) {
          const JsonValue* data = JsonMember(root, "data");
          rsp.status = 1;
          rsp.message = JsonWText(root, "message");
          if (data == nullptr || !data->IsString())
            return false;
          rsp.authToken =
              sysapi::Utf8ToWide(std::string_view(data->GetString(), data->GetStringLength()));
          return true;
        },
        [&](const JsonValue& root) {
          ReadRefusal(root, &rsp);
          return true;
        });
    fw::log::LogInfo(L"DataWapi::DoGetAuthTokenAndXcxQrcode | 获取AuthToken, %s, %s, %s",
                     LogRedactor::Url(request.url).c_str(), LogRedactor::Body(request.body).c_str(),
                     (L"[status " + std::to_wstring(rsp.status) + L"]").c_str());
    if (first.flag != 1) {
      fw::log::LogError(L"DataWapi::DoGetAuthTokenAndXcxQrcode | 获取AuthToken失败，%s, %s, %s",
                        LogRedactor::Body(rsp.message).c_str(),
                        LogRedactor::Url(request.url).c_str(),
                        LogRedactor::Body(request.body).c_str());
      PostToUiThread(flag, rsp);
      return;
    }
  }

  SignParamMap params;
  data_wapi::AddSignParam(&params, "authToken", sysapi::WideToGbk(rsp.authToken));
  data_wapi::AddSignParam(&params, "deviceId", miscutil::system::GetNetWorkAddress());
  data_wapi::AddSignParam(&params, "loginFunction", "0");
  data_wapi::AddSignParam(&params, "loginSource", "3");
  data_wapi::AddSignParam(&params, "loginVersion", std::to_string(edition::kFields.loginVersion));
  data_wapi::AddSignParam(&params, "os", "3");
  data_wapi::AddSignParam(&params, "timestamp", timestamp);
  data_wapi::AddSignParam(&params, "width", "50");
  std::wstring sign;
  std::wstring query;
  SignParams(params, sign, query);
  HttpRequestInfo qr;
  qr.requestId = request.requestId;
  qr.url = qrUrl;
  qr.headers = request.headers;
  qr.body = query + L"&sign=" + sign;
  rsp.request = qr;

  data_wapi::CancelingHttpManager http = TaskHttp();
  std::vector<char> bytes;
  int http_status = 0;
  const bool ok = AUtil::Net::HttpRequestMethodWith(&http, qr.url, qr.body, &http_status,
                                                    qr.headers, bytes, true);
  fw::log::LogInfo(L"DataWapi::DoGetAuthTokenAndXcxQrcode | 获取Qrcode, %s, %s",
                   LogRedactor::Url(qr.url).c_str(), LogRedactor::Body(qr.body).c_str());
  if (!ok) {
    fw::log::LogError(L"DataWapi::DoGetAuthTokenAndXcxQrcode | 数据获取失败，%d, %s, %s",
                      http_status, LogRedactor::Url(qr.url).c_str(),
                      LogRedactor::Body(qr.body).c_str());
    PostToUiThread(flag, rsp);
    return;
  }
  if (!bytes.empty()) {
    HBITMAP bitmap = gfx::LoadBitmapFromMemory(bytes.data(), bytes.size());
    if (bitmap != nullptr) {
      cairo_surface_t* surface = gfx::GetBitmapSurface(bitmap);
      rsp.width = surface != nullptr ? cairo_image_surface_get_width(surface) : 0;
      rsp.height = surface != nullptr ? cairo_image_surface_get_height(surface) : 0;
      rsp.qrBitmap.reset(bitmap, [](HBITMAP b) { ::DeleteObject(b); });
    }
  }
  flag = rsp.qrBitmap != nullptr ? 1 : 0;
  PostToUiThread(flag, rsp);
}
