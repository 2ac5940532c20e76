/*
 * Builds and reads JSON values. Each factory starts from a null Message and sets the kind and its
 * one matching field; the other fields keep their defaults, which the accessors return for a wrong
 * kind.
 */
#include "qnet/sio_message.h"

namespace sioclient {

Message Message::Boolean(bool value) {
  Message m;
  m.kind_ = Kind::kBoolean;
  m.integer_ = value ? 1 : 0;
  return m;
}

Message Message::Integer(int64_t value) {
  Message m;
  m.kind_ = Kind::kInteger;
  m.integer_ = value;
  return m;
}

Message Message::Double(double value) {
  Message m;
  m.kind_ = Kind::kDouble;
  m.real_ = value;
  return m;
}

Message Message::String(std::string value) {
  Message m;
  m.kind_ = Kind::kString;
  m.text_ = std::move(value);
  return m;
}

Message Message::Array(std::vector<Message> elements) {
  Message m;
  m.kind_ = Kind::kArray;
  m.elements_ = std::move(elements);
  return m;
}

Message Message::Object(Members members) {
  Message m;
  m.kind_ = Kind::kObject;
  m.members_ = std::move(members);
  return m;
}

// An integer is converted, so 3 reads as 3.0.
double Message::double_value() const {
  if (kind_ == Kind::kDouble)
    return real_;
  if (kind_ == Kind::kInteger)
    return static_cast<double>(integer_);
  return 0;
}

// Linear search. The pointer refers into this Message and must not outlive it.
const Message* Message::Find(const std::string& key) const {
  for (const auto& [name, value] : members_) {
    if (name == key)
      return &value;
  }
  return nullptr;
}

}  // namespace sioclient
