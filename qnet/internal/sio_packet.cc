#include "qnet/internal/sio_packet.h"

#include <exception>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include <json/json.h>

namespace sioclient::packet {
namespace {

// The longest acknowledgement id and attachment count read; longer digit
// runs are malformed (no overflow).
constexpr size_t kMaxDigits = 15;

Message FromJson(const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue:
      return Message();
    case Json::booleanValue:
      return Message::Boolean(value.asBool());
    case Json::intValue:
      return Message::Integer(value.asInt64());
    case Json::uintValue:
      if (value.isInt64())
        return Message::Integer(value.asInt64());
      return Message::Double(value.asDouble());
    case Json::realValue:
      return Message::Double(value.asDouble());
    case Json::stringValue:
      return Message::String(value.asString());
    case Json::arrayValue: {
      std::vector<Message> elements;
      elements.reserve(value.size());
      for (const Json::Value& element : value)
        elements.push_back(FromJson(element));
      return Message::Array(std::move(elements));
    }
    case Json::objectValue: {
      Message::Members members;
      for (auto it = value.begin(); it != value.end(); ++it)
        members.emplace_back(it.name(), FromJson(*it));
      return Message::Object(std::move(members));
    }
  }
  return Message();
}

Json::Value ToJsonValue(const Message& message) {
  switch (message.kind()) {
    case Message::Kind::kNull:
      return Json::Value();
    case Message::Kind::kBoolean:
      return Json::Value(message.bool_value());
    case Message::Kind::kInteger:
      return Json::Value(static_cast<Json::Int64>(message.int_value()));
    case Message::Kind::kDouble:
      return Json::Value(message.double_value());
    case Message::Kind::kString:
      return Json::Value(message.string_value());
    case Message::Kind::kArray: {
      Json::Value array(Json::arrayValue);
      for (const Message& element : message.elements())
        array.append(ToJsonValue(element));
      return array;
    }
    case Message::Kind::kObject: {
      Json::Value object(Json::objectValue);
      for (const auto& [name, value] : message.members())
        object[name] = ToJsonValue(value);
      return object;
    }
  }
  return Json::Value();
}

std::string WriteCompact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

// Reads a run of decimal digits at |*pos|; false when there is none or it
// is too long.
bool ReadNumber(std::string_view text, size_t* pos, int64_t* value) {
  size_t start = *pos;
  int64_t result = 0;
  while (*pos < text.size() && text[*pos] >= '0' && text[*pos] <= '9') {
    if (*pos - start >= kMaxDigits)
      return false;
    result = result * 10 + (text[*pos] - '0');
    ++*pos;
  }
  if (*pos == start)
    return false;
  *value = result;
  return true;
}

bool IsReservedEvent(const std::string& name) {
  // Names the socket.io protocol keeps for itself; a server never sends them.
  return name == "connect" || name == "connect_error" || name == "disconnect" ||
         name == "disconnecting" || name == "newListener" || name == "removeListener";
}

bool PayloadFits(const SioPacket& p) {
  const bool has = p.data.has_value();
  const Message::Kind kind = has ? p.data->kind() : Message::Kind::kNull;
  switch (p.type) {
    case SioType::kConnect:
      return !has || kind == Message::Kind::kObject;
    case SioType::kDisconnect:
      return !has;
    case SioType::kConnectError:
      return has && (kind == Message::Kind::kObject || kind == Message::Kind::kString);
    case SioType::kEvent:
    case SioType::kBinaryEvent: {
      if (!has || kind != Message::Kind::kArray || p.data->elements().empty())
        return false;
      const Message& first = p.data->elements().front();
      if (first.kind() == Message::Kind::kInteger)
        return true;
      return first.is_string() && !IsReservedEvent(first.string_value());
    }
    case SioType::kAck:
    case SioType::kBinaryAck:
      return has && kind == Message::Kind::kArray;
  }
  return false;
}

}  // namespace

bool ParseJson(std::string_view text, Message* out) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["strictRoot"] = false;
  builder["stackLimit"] = kMaxJsonDepth;
  builder["failIfExtra"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
      return false;
  } catch (const std::exception&) {
    return false;  // The nesting limit is reported by a throw.
  }
  *out = FromJson(value);
  return true;
}

std::string ToJson(const Message& message) {
  return WriteCompact(ToJsonValue(message));
}

bool DecodeEnginePacket(std::string_view frame, EnginePacket* out) {
  if (frame.empty() || frame[0] < '0' || frame[0] > '6')
    return false;
  out->type = static_cast<EngineType>(frame[0] - '0');
  out->data.assign(frame.substr(1));
  return true;
}

std::string EncodeEnginePacket(EngineType type, std::string_view data) {
  std::string frame(1, static_cast<char>('0' + static_cast<int>(type)));
  frame.append(data);
  return frame;
}

bool DecodeOpenInfo(std::string_view json, OpenInfo* out) {
  Message m;
  if (!ParseJson(json, &m) || m.kind() != Message::Kind::kObject)
    return false;
  const Message* sid = m.Find("sid");
  const Message* interval = m.Find("pingInterval");
  const Message* timeout = m.Find("pingTimeout");
  const Message* max_payload = m.Find("maxPayload");
  auto positive = [](const Message* v) {
    return v != nullptr && v->kind() == Message::Kind::kInteger && v->int_value() > 0;
  };
  if (sid == nullptr || !sid->is_string() || sid->string_value().empty() || !positive(interval) ||
      !positive(timeout))
    return false;
  if (max_payload != nullptr && !positive(max_payload))
    return false;
  OpenInfo info;
  info.sid = sid->string_value();
  info.ping_interval_ms = interval->int_value();
  info.ping_timeout_ms = timeout->int_value();
  info.max_payload = max_payload != nullptr ? max_payload->int_value() : 0;
  *out = std::move(info);
  return true;
}

bool DecodeSioPacket(std::string_view text, SioPacket* out) {
  if (text.empty() || text[0] < '0' || text[0] > '6')
    return false;
  SioPacket p;
  p.type = static_cast<SioType>(text[0] - '0');
  size_t pos = 1;
  if (p.type == SioType::kBinaryEvent || p.type == SioType::kBinaryAck) {
    int64_t count = 0;
    if (!ReadNumber(text, &pos, &count) || pos >= text.size() || text[pos] != '-')
      return false;
    ++pos;
    p.attachments = static_cast<int>(count > 1000000 ? 1000000 : count);
  }
  if (pos < text.size() && text[pos] == '/') {
    size_t comma = text.find(',', pos);
    size_t end = comma == std::string_view::npos ? text.size() : comma;
    p.nsp.assign(text.substr(pos, end - pos));
    pos = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (!ReadNumber(text, &pos, &p.id))
      return false;
  }
  if (pos < text.size()) {
    Message data;
    if (!ParseJson(text.substr(pos), &data))
      return false;
    p.data = std::move(data);
  }
  if (!PayloadFits(p))
    return false;
  *out = std::move(p);
  return true;
}

std::string EncodeConnect(const std::string& nsp, const std::map<std::string, std::string>& auth) {
  std::string text = "0";
  if (nsp != "/")
    text += nsp + ",";
  Json::Value object(Json::objectValue);
  for (const auto& [key, value] : auth)
    object[key] = value;
  text += WriteCompact(object);
  return text;
}

std::string EncodeDisconnect(const std::string& nsp) {
  return nsp == "/" ? std::string("1") : "1" + nsp + ",";
}

bool EventOf(const SioPacket& packet, std::string* name, Message* message) {
  if (packet.type != SioType::kEvent || !packet.data || packet.data->elements().empty())
    return false;
  const std::vector<Message>& args = packet.data->elements();
  if (!args.front().is_string())
    return false;
  *name = args.front().string_value();
  if (args.size() == 1)
    *message = Message();
  else if (args.size() == 2)
    *message = args[1];
  else
    *message = Message::Array(std::vector<Message>(args.begin() + 1, args.end()));
  return true;
}

}  // namespace sioclient::packet
