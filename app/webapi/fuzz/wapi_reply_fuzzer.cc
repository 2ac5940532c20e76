// libFuzzer target of the one parse every web-API reply goes through,
// data_wapi::ParseWapiReply (and its logging form): any input either gives
// a document no deeper than the nesting limit, which is then walked and
// written out and parses again, or a refusal with a reason
// and a null document; and RapidJSON's reader alone gives the same result,
// offset and document (written out byte for byte the same). A crash, a
// leak, undefined behaviour or a stack overflow is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/webapi/json_reply.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// The deepest nesting under |value| (1 for an object or array of scalars);
// recursion is safe here because the parse refused anything deeper.
int Depth(const data_wapi::JsonValue& value) {
  int deepest = 0;
  if (value.IsObject()) {
    for (const auto& member : value.GetObject()) {
      const int d = Depth(member.value);
      deepest = d > deepest ? d : deepest;
    }
    return deepest + 1;
  }
  if (value.IsArray()) {
    for (const auto& item : value.GetArray()) {
      const int d = Depth(item);
      deepest = d > deepest ? d : deepest;
    }
    return deepest + 1;
  }
  return 0;
}

std::string Write(const data_wapi::JsonValue& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  data_wapi::JsonDocument doc;
  const data_wapi::ReplyParse parsed = data_wapi::ParseWapiReply(text, &doc);
  if (!parsed) {
    if (!doc.IsNull() || parsed.reason.empty() || parsed.offset > size)
      std::abort();
  } else {
    if (Depth(doc) > data_wapi::kReplyMaxDepth)
      std::abort();
    // The envelope as the frame reads it.
    if (doc.IsObject()) {
      const data_wapi::JsonValue* status = doc.HasMember("status") ? &doc["status"] : nullptr;
      if (status != nullptr && status->IsString())
        (void)std::string(status->GetString(), status->GetStringLength());
    }
    // Written out, the document parses again (numbers may move by their
    // last digit through RapidJSON's fast number reading, so the texts are
    // not compared).
    data_wapi::JsonDocument again;
    if (!data_wapi::ParseWapiReply(Write(doc), &again))
      std::abort();
  }
  // RapidJSON's reader alone, to which the parse hands what its one-pass
  // reader does not take, agrees on every input.
  data_wapi::JsonDocument reference;
  const data_wapi::ReplyParse by_reader = data_wapi::ParseWapiReplyByReader(text, &reference);
  if (by_reader.ok != parsed.ok || by_reader.code != parsed.code ||
      by_reader.offset != parsed.offset || by_reader.reason != parsed.reason)
    std::abort();
  if (parsed && Write(doc) != Write(reference))
    std::abort();
  // The logging form refuses the same inputs.
  data_wapi::JsonDocument logged;
  if (static_cast<bool>(data_wapi::ParseWapiReplyOrLog("fuzz", text, &logged, size % 2 == 0)) !=
      static_cast<bool>(parsed))
    std::abort();
  return 0;
}
