// libFuzzer target of the push connection's packet decoder: every input is
// one WebSocket text frame as a server could send it. The decoders must not
// crash, leak or hang, and what they accept must encode back to JSON that
// parses again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qnet/internal/sio_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sioclient;
  std::string_view frame(reinterpret_cast<const char*>(data), size);
  packet::EnginePacket engine;
  if (!packet::DecodeEnginePacket(frame, &engine))
    return 0;
  if (engine.type == packet::EngineType::kOpen) {
    packet::OpenInfo info;
    packet::DecodeOpenInfo(engine.data, &info);
    return 0;
  }
  if (engine.type != packet::EngineType::kMessage)
    return 0;
  packet::SioPacket p;
  if (!packet::DecodeSioPacket(engine.data, &p))
    return 0;
  std::string name;
  Message message;
  packet::EventOf(p, &name, &message);
  if (p.data) {
    Message again;
    if (!packet::ParseJson(packet::ToJson(*p.data), &again))
      __builtin_trap();
  }
  return 0;
}
