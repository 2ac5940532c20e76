// Values carried by the push connection: the arguments of a socket.io event
// (a JSON value after decoding) and why a connection closed.
//
// A Message is a plain value: copy it freely, read it from any thread. It
// holds exactly one JSON value; the accessors of another kind return the
// neutral value (empty text, 0, false, no elements).
#ifndef QNET_SIO_MESSAGE_H_
#define QNET_SIO_MESSAGE_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sioclient {

class Message {
 public:
  enum class Kind { kNull, kBoolean, kInteger, kDouble, kString, kArray, kObject };
  using Members = std::vector<std::pair<std::string, Message>>;

  Message() = default;  // Null.
  static Message Boolean(bool value);
  static Message Integer(int64_t value);
  static Message Double(double value);
  static Message String(std::string value);
  static Message Array(std::vector<Message> elements);
  static Message Object(Members members);

  Kind kind() const { return kind_; }
  bool is_string() const { return kind_ == Kind::kString; }
  const std::string& string_value() const { return text_; }
  bool bool_value() const { return kind_ == Kind::kBoolean && integer_ != 0; }
  int64_t int_value() const { return kind_ == Kind::kInteger ? integer_ : 0; }
  double double_value() const;
  // Array elements; empty for other kinds.
  const std::vector<Message>& elements() const { return elements_; }
  // Object members, in the order of their names; empty for other kinds.
  const Members& members() const { return members_; }
  // The first member named |key|, or null.
  const Message* Find(const std::string& key) const;

 private:
  Kind kind_ = Kind::kNull;
  int64_t integer_ = 0;  // Also the boolean.
  double real_ = 0;
  std::string text_;
  std::vector<Message> elements_;
  Members members_;
};

using MessageList = std::vector<Message>;

// Why the connection closed: kNormal when this side closed it, kDrop for
// everything else (the peer closed it, the network failed, pings stopped).
enum class CloseReason { kNormal, kDrop };

}  // namespace sioclient

#endif  // QNET_SIO_MESSAGE_H_
