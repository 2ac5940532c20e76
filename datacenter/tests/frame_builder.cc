/*
 * Builds quote bodies in memory as little-endian bytes and passes them straight to the registered
 * handlers, with no socket in between. The reply functions chain calls on a BodyBuilder, writing
 * the head first and then their fields in wire order. Body() has to come last, because the check
 * word it appends covers the length of all that precedes it. The finished string goes to
 * DispatchReply or DispatchFrame, while the deflate helpers stand apart and only produce
 * compressed payloads.
 */
#include "datacenter/tests/frame_builder.h"

#include <zlib.h>

#include <cstring>
#include <ctime>

#include "datacenter/frame_handler_registry.h"

namespace data_center::test {

// Shifting the value, rather than copying its memory, fixes the byte order whatever the host:
// 0x01020304 with n = 4 is stored as 04 03 02 01.
BodyBuilder& BodyBuilder::Le(uint64_t v, int n) {
  for (int i = 0; i < n; ++i)
    bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return *this;
}

BodyBuilder& BodyBuilder::Field(const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  // Text that fills the width gets no terminating NUL: a 64-character name in a 64-byte field
  // leaves no zero byte after it.
  f.resize(width, '\0');
  bytes_.append(f);
  return *this;
}

BodyBuilder& BodyBuilder::QueryHead(int32_t req_id,
                                    int32_t variant,
                                    int32_t sub_code,
                                    int32_t field3) {
  // The wire order differs from the parameter order: field3 goes to offset 8 and sub_code to
  // offset 12, where DispatchReply reads it.
  return I32(req_id).I32(variant).I32(field3).I32(sub_code);
}

// Overwrites bytes already appended and never grows the payload, so offset + 4 must not exceed
// size().
void BodyBuilder::PatchI32(size_t offset, int32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes_[offset + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

std::string BodyBuilder::Body(uint32_t mask) const {
  BodyBuilder b = *this;
  // The length counts the check word itself, so a 20-byte payload ends in 24 ^ mask. Appending to
  // a copy leaves this builder free to be patched or extended.
  b.U32(static_cast<uint32_t>(bytes_.size() + 4) ^ mask);
  return b.bytes_;
}

void AppendBar(BodyBuilder* b, const WireBar& bar) {
  b->I32(0)
      .I32(bar.time)
      .U32(bar.preClose)
      .U32(bar.open)
      .U32(bar.high)
      .U32(bar.low)
      .U32(bar.close)
      .I64(bar.volume)
      .I64(bar.amount);
}

std::string KLineReply(int32_t req_id,
                       int32_t variant,
                       int32_t sub_code,
                       int32_t security_id,
                       const std::vector<WireBar>& bars,
                       int32_t count) {
  BodyBuilder b;
  b.QueryHead(req_id, variant, sub_code).I32(security_id);
  // Only the count field changes, not the records: two bars with count 5 give a body that
  // announces more than it holds.
  b.I32(count == -1 ? static_cast<int32_t>(bars.size()) : count);
  for (const WireBar& bar : bars)
    AppendBar(&b, bar);
  return b.Body();
}

int32_t AddDays(int32_t date, int days) {
  std::tm tm{};
  tm.tm_year = date / 10000 - 1900;
  tm.tm_mon = date / 100 % 100 - 1;
  tm.tm_mday = date % 100 + days;
  tm.tm_hour = 12;
  // Called for its side effect of normalizing the fields: 20240130 plus 3 days is January 33,
  // which becomes 20240202.
  timegm(&tm);
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

std::vector<WireBar> DayBars(int32_t first_date, int n, uint32_t price) {
  std::vector<WireBar> bars;
  for (int i = 0; i < n; ++i) {
    WireBar bar;
    bar.time = AddDays(first_date, i);
    bar.preClose = price;
    bar.open = price + 100;
    bar.high = price + 500 + static_cast<uint32_t>(i);
    // The subtraction is unsigned, so price must be at least 500.
    bar.low = price - 500;
    bar.close = price + 200;
    bar.volume = 100000 + i;
    bar.amount = 5000000 + i;
    bars.push_back(bar);
  }
  return bars;
}

void AppendTick(BodyBuilder* b, const WireTick& t) {
  b->I32(t.securityId)
      .I32(t.time)
      .I32(t.serialNo)
      .I32(t.auxValue)
      .U32(t.price)
      .I64(t.volume)
      .Zeros(8)
      .I32(t.kind)
      .I32(t.alertSecurityId)
      .Zeros(4);
}

std::string TickPage(int32_t req_id,
                     int32_t start,
                     const std::vector<WireTick>& ticks,
                     int32_t count) {
  BodyBuilder b;
  b.QueryHead(req_id, 0, 61).I32(0).I32(start);
  b.I32(count == -1 ? static_cast<int32_t>(ticks.size()) : count);
  for (const WireTick& t : ticks)
    AppendTick(&b, t);
  return b.Body();
}

std::vector<WireTick> Ticks(int32_t security_id, int32_t first_serial, int n) {
  std::vector<WireTick> ticks;
  for (int i = 0; i < n; ++i) {
    WireTick t;
    t.securityId = security_id;
    t.serialNo = first_serial + i;
    // The modulo keeps the seconds within 0 to 59: serial 59 gives 93059000 and serial 60 returns
    // to 93000000, so times repeat while serials keep rising.
    t.time = 93000000 + (first_serial + i) % 60 * 1000;
    t.auxValue = i;
    t.price = 123400 + static_cast<uint32_t>(i);
    t.volume = 100 * (first_serial + i + 1);
    t.kind = 1;
    ticks.push_back(t);
  }
  return ticks;
}

std::string FileInfoReply(int32_t req_id, const std::string& name, int32_t size) {
  BodyBuilder b;
  b.QueryHead(req_id, 0, 77).Field(name, 64).I32(size);
  return b.Body();
}

std::string FilePieceReply(int32_t req_id,
                           int32_t variant,
                           const std::string& name,
                           int32_t offset,
                           std::string_view piece,
                           int32_t length) {
  BodyBuilder b;
  b.QueryHead(req_id, variant, 76).Field(name, 64).I32(offset);
  b.I32(length == -1 ? static_cast<int32_t>(piece.size()) : length).Raw(piece);
  return b.Body();
}

bool DispatchReply(const std::string& body) {
  // The sub-code fills bytes 12 to 15, so a shorter body is refused before the read.
  if (body.size() < 16)
    return false;
  int32_t sub_code = 0;
  std::memcpy(&sub_code, body.data() + 12, 4);
  net::QueryReplyHandler h = net::FindQueryReplyHandler(sub_code);
  if (h == nullptr)
    return false;
  h(body.data(), static_cast<int32_t>(body.size()));
  return true;
}

bool DispatchFrame(int32_t type, const std::string& body) {
  net::FrameHandler h = net::FindFrameHandler(type);
  if (h == nullptr)
    return false;
  h(-1, 0, body.data(), static_cast<int32_t>(body.size()));
  return true;
}

std::string Compress(std::string_view data, bool gzip) {
  return DeflateStream(data, gzip ? 31 : 15);
}

std::string DeflateStream(std::string_view data, int window_bits) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  // deflateBound depends on the parameters set by deflateInit2, so it comes after it. With room
  // for the worst case, a single Z_FINISH call completes the stream without a loop.
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace data_center::test
