/*
 * Supplies a probe handler and a hand-written codec for message frames. The registered handler
 * copies each body into the one shared ProbeRecord under its mutex and wakes WaitBodies.
 * MessageFrame and Decode build and split frames with the little-endian helpers here,
 * independently of the qnet encoder.
 */
#include "datacenter/tests/quote_test_util.h"

#include <chrono>

#include "datacenter/data_center_threads.h"
#include "datacenter/frame_handler_registry.h"

namespace data_center::test {

namespace {

void ProbeHandler(int32_t req_id, int32_t code, const char* body, int32_t len) {
  ProbeRecord& r = ProbeRecord::Get();
  const bool on_worker = AsyncTaskManager::GetInstance()->OnWorkerThread();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!on_worker || req_id != -1 || code != 0)
    ++r.off_worker;
  r.bodies.emplace_back(body, static_cast<size_t>(len));
  r.changed.notify_all();
}

void PutLe32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller ensures four bytes at |at|. Without the unsigned char cast, a byte such as 0xFF could
// sign-extend and overwrite the higher bytes.
int32_t GetLe32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

constexpr std::chrono::milliseconds kWait{15000};

}  // namespace

}  // namespace data_center::test

DC_REGISTER_FRAME_HANDLER(data_center::test::kProbeFrameType, data_center::test::ProbeHandler)

namespace data_center::test {

ProbeRecord& ProbeRecord::Get() {
  // Never deleted, so a handler still running at process exit finds it alive.
  static ProbeRecord* r = new ProbeRecord();
  return *r;
}

bool ProbeRecord::WaitBodies(size_t n) {
  std::unique_lock<std::mutex> lock(mutex);
  // |n| counts all bodies since process start, including those that arrived before the call; false
  // after 15 seconds.
  return changed.wait_for(lock, kWait, [&] { return bodies.size() >= n; });
}

size_t ProbeRecord::Count() {
  std::lock_guard<std::mutex> lock(mutex);
  return bodies.size();
}

std::string MessageFrame(int32_t type,
                         int32_t req_id,
                         int32_t kind,
                         int32_t time,
                         int32_t sub_code,
                         const std::string& text,
                         uint32_t mask) {
  // Head, text, NUL and check word: "abc" gives 16 + 3 + 1 + 4 = 24, in a frame of 36 bytes.
  const uint32_t body_len = static_cast<uint32_t>(16 + text.size() + 1 + 4);
  std::string out;
  PutLe32(&out, 0xFFFFFFFFu);
  PutLe32(&out, static_cast<uint32_t>(type));
  PutLe32(&out, body_len);
  PutLe32(&out, static_cast<uint32_t>(req_id));
  PutLe32(&out, static_cast<uint32_t>(kind));
  PutLe32(&out, static_cast<uint32_t>(time));
  PutLe32(&out, static_cast<uint32_t>(sub_code));
  out += text;
  out.push_back('\0');
  PutLe32(&out, body_len ^ mask);
  return out;
}

DecodedMessage Decode(const std::string& frame) {
  DecodedMessage m;
  // Shorter input yields a default message; otherwise the text length below could wrap around.
  // Flag, length and check word are not verified.
  if (frame.size() < 12 + 16 + 1 + 4)
    return m;
  m.type = GetLe32(frame, 4);
  m.req_id = GetLe32(frame, 12);
  m.kind = GetLe32(frame, 16);
  m.time = GetLe32(frame, 20);
  m.sub_code = GetLe32(frame, 24);
  m.text = std::string(frame.data() + 28, frame.size() - 28 - 4);
  if (!m.text.empty() && m.text.back() == '\0')
    m.text.pop_back();
  return m;
}

}  // namespace data_center::test
