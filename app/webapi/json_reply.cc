#include "app/webapi/json_reply.h"

#include <cmath>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "base/log.h"

namespace data_wapi {
namespace {

// Hands the reader's events to the document and refuses an object or array
// that would open deeper than kReplyMaxDepth; the reader then stops with a
// termination error at that place.
class DepthLimitedHandler {
 public:
  explicit DepthLimitedHandler(JsonDocument& doc) : doc_(doc) {}

  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned u) { return doc_.Uint(u); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t u) { return doc_.Uint64(u); }
  // A number beyond the range of a double would reach the readers as an
  // infinity: the reply is refused as RapidJSON refuses a too-big number.
  bool Double(double d) {
    if (!std::isfinite(d)) {
      too_big_ = true;
      return false;
    }
    return doc_.Double(d);
  }
  bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
    return doc_.RawNumber(str, length, copy);
  }
  bool String(const char* str, rapidjson::SizeType length, bool copy) {
    return doc_.String(str, length, copy);
  }
  bool Key(const char* str, rapidjson::SizeType length, bool copy) {
    return doc_.Key(str, length, copy);
  }
  bool StartObject() { return Open() && doc_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return doc_.EndObject(members);
  }
  bool StartArray() { return Open() && doc_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return doc_.EndArray(elements);
  }

  bool too_deep() const { return too_deep_; }
  bool too_big() const { return too_big_; }

 private:
  bool Open() {
    if (depth_ >= kReplyMaxDepth) {
      too_deep_ = true;
      return false;
    }
    ++depth_;
    return true;
  }

  JsonDocument& doc_;
  int depth_ = 0;
  bool too_deep_ = false;
  bool too_big_ = false;
};

std::wstring ReplyBySize(size_t bytes, const std::string& reason) {
  std::wstring text = L"[reply: " + std::to_wstring(bytes) + L" bytes";
  if (!reason.empty())
    text += L", " + std::wstring(reason.begin(), reason.end());
  return text + L"]";
}

}  // namespace

void ThrowJsonAccessError(const char* what) {
  throw JsonAccessError(what);
}

ReplyParse ParseWapiReply(std::string_view text, JsonDocument* doc) {
  ReplyParse result;
  rapidjson::MemoryStream bytes(text.data(), text.size());
  rapidjson::Reader reader;
  bool too_deep = false;
  bool too_big = false;
  auto generate = [&](JsonDocument& target) {
    DepthLimitedHandler handler(target);
    reader.Parse<rapidjson::kParseIterativeFlag>(bytes, handler);
    too_deep = handler.too_deep();
    too_big = handler.too_big();
    return !reader.HasParseError();
  };
  doc->SetNull();
  doc->Populate(generate);
  if (!reader.HasParseError()) {
    result.ok = true;
    return result;
  }
  doc->SetNull();
  result.offset = reader.GetErrorOffset();
  if (too_deep) {
    result.code = kReplyTooDeep;
    result.reason = "nested deeper than " + std::to_string(kReplyMaxDepth) + " at " +
                    std::to_string(result.offset);
  } else if (too_big) {
    result.code = static_cast<int>(rapidjson::kParseErrorNumberTooBig);
    result.reason = std::string(rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)) +
                    " at " + std::to_string(result.offset);
  } else {
    result.code = static_cast<int>(reader.GetParseErrorCode());
    result.reason = std::string(rapidjson::GetParseError_En(reader.GetParseErrorCode())) + " at " +
                    std::to_string(result.offset);
  }
  return result;
}

ReplyParse ParseWapiReplyOrLog(const char* task,
                               std::string_view text,
                               JsonDocument* doc,
                               bool with_code) {
  ReplyParse result = ParseWapiReply(text, doc);
  if (result)
    return result;
  if (with_code) {
    fw::log::LogError(L"%S | response error, parseErrorCode:%d, reason:%s", task, result.code,
                      ReplyBySize(text.size(), result.reason).c_str());
  } else {
    fw::log::LogError(L"%S | response error,reason:%s", task,
                      ReplyBySize(text.size(), result.reason).c_str());
  }
  return result;
}

}  // namespace data_wapi
