// The packet codec of the push connection: Engine.IO revision 4 packets in
// WebSocket text frames and, inside its message packets, socket.io revision
// 5 packets with JSON payloads.
//
//   Engine.IO:  <type digit><data>           "0{...}" open, "2" ping, "3" pong,
//                                             "4<socket.io packet>" message
//   socket.io:  <type>[<n>-][<nsp>,][<id>][<JSON>]
//               "0/client,{auth}" connect, "40/client,{"sid":..}" its answer,
//               "2/client,["push_event","..."]" event, "4/client,{...}" error
//
// Decoders read untrusted server text: they never read past the input, never
// throw, and bound the JSON nesting; malformed input gives false. Stateless;
// any thread.
#ifndef QNET_INTERNAL_SIO_PACKET_H_
#define QNET_INTERNAL_SIO_PACKET_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "qnet/sio_message.h"

namespace sioclient::packet {

// Engine.IO packet types (the digit that starts a text frame).
enum class EngineType { kOpen = 0, kClose, kPing, kPong, kMessage, kUpgrade, kNoop };

struct EnginePacket {
  EngineType type = EngineType::kNoop;
  std::string data;
};

// False for an empty frame or an unknown type digit.
bool DecodeEnginePacket(std::string_view frame, EnginePacket* out);
std::string EncodeEnginePacket(EngineType type, std::string_view data = {});

// The open packet's handshake values.
struct OpenInfo {
  std::string sid;
  int64_t ping_interval_ms = 0;
  int64_t ping_timeout_ms = 0;
  int64_t max_payload = 0;  // 0: the server announced no limit.
};

// False unless |json| is an object with a text "sid" and positive integers
// "pingInterval" and "pingTimeout" (what a revision 4 server sends); a
// "maxPayload" that is present must be a positive integer too.
bool DecodeOpenInfo(std::string_view json, OpenInfo* out);

// socket.io packet types.
enum class SioType {
  kConnect = 0,
  kDisconnect,
  kEvent,
  kAck,
  kConnectError,
  kBinaryEvent,
  kBinaryAck
};

struct SioPacket {
  SioType type = SioType::kConnect;
  std::string nsp = "/";
  int attachments = 0;  // Binary frames that follow a binary packet.
  int64_t id = -1;      // Acknowledgement id; -1 when none.
  std::optional<Message> data;
};

// Decodes and checks the payload against the type: connect an object (or
// none), disconnect none, connect error an object or a text, events a
// non-empty array starting with a text or a number, acknowledgements an
// array. False otherwise.
bool DecodeSioPacket(std::string_view text, SioPacket* out);

// The namespace connect, with |auth| as a JSON object of texts.
std::string EncodeConnect(const std::string& nsp, const std::map<std::string, std::string>& auth);
std::string EncodeDisconnect(const std::string& nsp);

// An event's name and its message: the single argument, null without one,
// an array of all arguments when there are several. False for a packet
// that is not an event, or whose name is not a text.
bool EventOf(const SioPacket& packet, std::string* name, Message* message);

// Compact JSON of |message|.
std::string ToJson(const Message& message);
// Parses one JSON value (nothing may follow it, nesting at most
// kMaxJsonDepth deep); false when it is not valid JSON.
inline constexpr int kMaxJsonDepth = 64;
bool ParseJson(std::string_view text, Message* out);

}  // namespace sioclient::packet

#endif  // QNET_INTERNAL_SIO_PACKET_H_
