#include "app/webapi/response_frame.h"

#include <json/writer.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <exception>
#include <memory>
#include <sstream>
#include <vector>

#include "base/log.h"
#include "base/number_format.h"
#include "platform/sysapi/encoding.h"
#include "qnet/autil_net.h"
#include "qnet/url_redact.h"

namespace data_wapi {
namespace {

constexpr int kStatusSuccess = 1;
constexpr int kStatusTokenExpired = 200001;

bool TextVariant(FrameVariant variant) {
  return variant == FrameVariant::kText || variant == FrameVariant::kTextEarly ||
         variant == FrameVariant::kTextEnvelope;
}

// Status 1 alone gives success: "data" only fills the record.
bool LenientPayload(FrameVariant variant) {
  return variant == FrameVariant::kIntegerEarly || variant == FrameVariant::kTextEarly ||
         variant == FrameVariant::kIntegerEnvelope || variant == FrameVariant::kTextEnvelope;
}

void LogHttpFailure(const FrameSpec& spec, const HttpRequestInfo& request, int http_status) {
  const std::wstring url = LogRedactor::Url(request.url);
  if (spec.method == HttpMethod::kPost && !request.body.empty()) {
    fw::log::LogError(L"%S | 数据获取失败，%d, %s, %s", spec.task, http_status, url.c_str(),
                      LogRedactor::Body(request.body).c_str());
  } else {
    fw::log::LogError(L"%S | 数据获取失败，%d, %s", spec.task, http_status, url.c_str());
  }
}

}  // namespace

const JsonValue* JsonMember(const JsonValue& object, const char* name) {
  if (!object.IsObject())
    return nullptr;
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || it->value.IsNull())
    return nullptr;
  return &it->value;
}

std::string JsonText(const JsonValue& object, const char* name, const std::string& fallback) {
  const JsonValue* value = JsonMember(object, name);
  if (value == nullptr || !value->IsString())
    return fallback;
  return std::string(value->GetString(), value->GetStringLength());
}

std::wstring JsonWText(const JsonValue& object, const char* name, const std::wstring& fallback) {
  const JsonValue* value = JsonMember(object, name);
  if (value == nullptr || !value->IsString())
    return fallback;
  return sysapi::Utf8ToWide(std::string_view(value->GetString(), value->GetStringLength()));
}

double JsonNumber(const JsonValue& object, const char* name, double fallback) {
  const JsonValue* value = JsonMember(object, name);
  return value != nullptr && value->IsNumber() ? value->GetDouble() : fallback;
}

int JsonTruncatedInt(const JsonValue& value) {
  if (value.IsInt())
    return value.GetInt();
  const double d = value.IsNumber() ? value.GetDouble() : 0.0;
  return d > -2147483648.0 && d < 2147483648.0 ? static_cast<int>(d) : 0;
}

std::wstring LogRedactor::Url(const std::wstring& url) {
  return qnet::RedactUrl(url);
}

std::wstring LogRedactor::Body(const std::wstring& body) {
  return L"[body: " + std::to_wstring(sysapi::WideToUtf8(body).size()) + L" bytes]";
}

std::wstring LogRedactor::Reply(size_t bytes, const std::string& parse_error) {
  std::wstring text = L"[reply: " + std::to_wstring(bytes) + L" bytes";
  if (!parse_error.empty())
    text += L", " + sysapi::Utf8ToWide(parse_error);
  return text + L"]";
}

int64_t WStringToInt64(const std::wstring& text) {
  const wchar_t* begin = text.c_str();
  while (*begin != L'\0' && std::iswspace(static_cast<wint_t>(*begin)))
    ++begin;
  const wchar_t* digits = begin;
  if (*digits == L'+' || *digits == L'-')
    ++digits;
  if (*digits < L'0' || *digits > L'9')
    return 0;
  errno = 0;
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(begin, &end, 10);
  if (errno == ERANGE)
    return 0;
  return static_cast<int64_t>(value);
}

bool ReadStatus(const JsonValue& root, FrameVariant variant, int* status) {
  const JsonValue* member = JsonMember(root, "status");
  if (member == nullptr)
    return false;
  if (member->IsInt()) {
    *status = member->GetInt();
    return true;
  }
  if (TextVariant(variant) && member->IsString()) {
    *status = miscutil::WStringToInt(
        sysapi::Utf8ToWide(std::string_view(member->GetString(), member->GetStringLength())));
    return true;
  }
  return false;
}

FrameResult RunResponseFrame(qnet::IHttpManager* http,
                             const FrameSpec& spec,
                             const HttpRequestInfo& request,
                             const PayloadReader& read,
                             const PayloadReader& read_failure,
                             const FrameRetry& retry) {
  FrameResult result;
  const bool is_post = spec.method == HttpMethod::kPost;
  const int attempts = retry.wait ? std::max(1, retry.attempts) : 1;
  std::vector<char> reply;
  int http_status = 0;
  bool answered = false;
  while (true) {
    reply.clear();
    http_status = 0;
    ++result.attempts;
    answered = AUtil::Net::HttpRequestMethodWith(http, request.url, is_post ? request.body : L"",
                                                 &http_status, request.headers, reply, is_post);
    if (answered || result.attempts >= attempts || !retry.wait(retry.pause))
      break;
  }
  result.http_status = http_status;
  if (!answered) {
    LogHttpFailure(spec, request, http_status);
    return result;
  }
  try {
    // The reply ends at its first NUL.
    size_t length = 0;
    while (length < reply.size() && reply[length] != '\0')
      ++length;
    JsonDocument doc;
    if (!ParseWapiReplyOrLog(spec.task, std::string_view(reply.data(), length), &doc)) {
      result.outcome = FrameOutcome::kParseError;
      return result;
    }
    int status = 0;
    if (!doc.IsObject() || !ReadStatus(doc, spec.variant, &status)) {
      // A missing, null or unreadable status: an envelope failure, except
      // a number or text of another type under the integer reading, which
      // counts as "another value".
      const JsonValue* member = JsonMember(doc, "status");
      result.outcome = member == nullptr ? FrameOutcome::kNoEnvelope : FrameOutcome::kStatusFailure;
      return result;
    }
    result.status = status;
    if (status == kStatusTokenExpired && spec.token_check) {
      result.outcome = FrameOutcome::kTokenExpired;
      return result;
    }
    if (status != kStatusSuccess) {
      result.outcome = FrameOutcome::kStatusFailure;
      if (read_failure)
        read_failure(doc);
      return result;
    }
    const bool accepted = read ? read(doc) : true;
    if (accepted || LenientPayload(spec.variant)) {
      result.flag = 1;
      result.outcome = FrameOutcome::kSuccess;
    } else {
      result.outcome = FrameOutcome::kNoPayload;
    }
  } catch (const std::exception& e) {
    result.flag = 0;
    result.outcome = FrameOutcome::kException;
    fw::log::LogError(L"%S | response exception, reason:%S", spec.task, e.what());
  } catch (...) {
    result.flag = 0;
    result.outcome = FrameOutcome::kException;
    fw::log::LogError(L"%S | response exception", spec.task);
  }
  return result;
}

std::wstring WriteJsonBody(const Json::Value& root) {
  // One writer per thread: making the builder's settings and a writer for
  // each body costs more than writing a small body.
  thread_local const std::unique_ptr<Json::StreamWriter> writer = [] {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
  }();
  thread_local std::ostringstream out;
  out.str(std::string());
  writer->write(root, &out);
  out << '\n';
  return sysapi::Utf8ToWide(out.str());
}

}  // namespace data_wapi
