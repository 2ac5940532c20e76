// The usage events and the function explanations: DataWapi::BuriedPoint
// reports one use of the program (the main panel going online, a page or an
// indicator used) to the usage-log service and reads nothing back;
// DataWapi::GetFunctionExplainInfo asks for a tool panel's help link, which
// the panel opens through mainpanel::OpenExplainLink.
#include <string>

#include "app/webapi/data_wapi.h"
#include "app/webapi/holder_readers.h"
#include "app/webapi/internal/reply_fields.h"
#include "app/webapi/internal/request_params.h"
#include "app/webapi/json_reply.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/param_builder.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "qnet/autil_net.h"
#include "qnet/signed_in_user.h"

// After json_reply.h, which sets RapidJSON's checks.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace data_wapi {

bool ReadGetFunctionExplainInfo(const JsonValue& root,
                                data_wapi_signal::GetFunctionExplainInfoRsp* rsp) {
  // "data" must be there (null too); the link is the first element's.
  if (!reply::Has(root, "data"))
    return false;
  const JsonValue* data = reply::Array(root, "data");
  if (data != nullptr && !data->Empty()) {
    const JsonValue* link = JsonMember(*data->Begin(), "link");
    if (link != nullptr && link->IsString())
      rsp->link.assign(link->GetString(), link->GetStringLength());
  }
  return true;
}

}  // namespace data_wapi

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Text(Writer* w, const char* name, const std::string& utf8) {
  w->Key(name);
  w->String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

}  // namespace

DataWapi::UsageIdentity DataWapi::CurrentUsageIdentity() {
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  UsageIdentity who;
  who.centralToken = sysapi::WideToUtf8(account.centralToken);
  who.userId = account.userId < 0 ? 0 : account.userId;
  who.productId = account.productId < 0 ? 0 : account.productId;
  who.deviceId = sysapi::GbkToUtf8(miscutil::system::GetNetWorkAddress());
  who.os = sysapi::GbkToUtf8(miscutil::system::GetOSVersionName());
  who.productVersion = sysapi::WideToUtf8(miscutil::GetProductVersion());
  return who;
}

bool DataWapi::BuildBuriedPointBody(const std::string& event_text,
                                    const UsageIdentity& who,
                                    std::string* body) {
  // The caller's fragment ("eventInfo" and the members beside it) must be
  // members of an object; it is read, not pasted, so the body stays JSON.
  data_wapi::JsonDocument fragment;
  const std::string object = "{" + sysapi::GbkToUtf8(event_text) + "}";
  fragment.Parse(object.data(), object.size());
  if (fragment.HasParseError() || !fragment.IsObject())
    return false;
  rapidjson::StringBuffer out;
  Writer w(out);
  w.StartObject();
  Text(&w, "centralToken", who.centralToken);
  w.Key("userId");
  w.Int(who.userId);
  Text(&w, "deviceId", who.deviceId);
  w.Key("deviceInfo");
  w.StartObject();
  Text(&w, "deviceType", "pc");
  Text(&w, "os", who.os);
  w.EndObject();
  w.Key("networkInfo");
  w.StartObject();
  Text(&w, "clientIp", "");
  w.EndObject();
  w.Key("appInfo");
  w.StartObject();
  Text(&w, "productType", "vska_pc");
  Text(&w, "productId", std::to_string(who.productId));
  Text(&w, "productVersion", who.productVersion);
  Text(&w, "checkcode", edition::CodeText());
  w.EndObject();
  for (auto m = fragment.MemberBegin(); m != fragment.MemberEnd(); ++m) {
    w.Key(m->name.GetString(), m->name.GetStringLength());
    m->value.Accept(w);
  }
  w.EndObject();
  *body = std::string(out.GetString(), out.GetSize()) + "\n";
  return true;
}

void DataWapi::BuriedPoint(const std::string& event_text) {
  std::string body;
  if (!BuildBuriedPointBody(event_text, CurrentUsageIdentity(), &body)) {
    fw::log::LogError(
        "DataWapi::BuriedPoint | the event is no JSON member list (%d bytes), "
        "nothing sent",
        static_cast<int>(event_text.size()));
    return;
  }
  const HttpRequestInfo request =
      NewRequest(L"IDR_URL_BURIED_POINT_ADD_LOG", nullptr, true, sysapi::Utf8ToWide(body));
  if (!Schedule([this, request] { DoBuriedPoint(request); }))
    fw::log::LogInfo("DataWapi::BuriedPoint | event dropped after stop");
}

void DataWapi::DoBuriedPoint(const HttpRequestInfo& request) {
  // Fire and forget: the reply is not read and nothing is emitted.
  data_wapi::CancelingHttpManager http = TaskHttp();
  std::vector<char> reply;
  int status = 0;
  if (!AUtil::Net::HttpRequestMethodWith(&http, request.url, request.body, &status, request.headers,
                                         reply, true)) {
    fw::log::LogError(L"DataWapi::DoBuriedPoint | 数据获取失败，%d, %s, %s", status,
                      data_wapi::LogRedactor::Url(request.url).c_str(),
                      data_wapi::LogRedactor::Body(request.body).c_str());
  }
}

int64_t DataWapi::GetFunctionExplainInfo(const std::wstring& place) {
  miscutil::ParamBuilder params;
  params.SetParam(L"PLACE", data_wapi::params::EncodeText(place).c_str());
  return SendOp<data_wapi::ops::GetFunctionExplainInfo>(&params, false);
}

void DataWapi::DoGetFunctionExplainInfo(const HttpRequestInfo& request) {
  RunJsonTask<data_wapi::ops::GetFunctionExplainInfo>(request,
                                                      &data_wapi::ReadGetFunctionExplainInfo);
}

namespace mainpanel {

bool OpenExplainLink(int ok,
                     int64_t asked_id,
                     const data_wapi_signal::GetFunctionExplainInfoRsp& rsp,
                     const SpawnFn& spawn) {
  if (ok == 0 || asked_id == 0 || rsp.request.requestId != asked_id || rsp.link.empty())
    return false;
  return OpenInBrowser(sysapi::Utf8ToWide(rsp.link), spawn);
}

}  // namespace mainpanel
