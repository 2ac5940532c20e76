#include "datacenter/internal/chip_answer.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/byte_order.h"
#include "datacenter/dc_file_util.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/answer_common.h"

namespace data_center::answers {

using byte_order::ReadLe;

void OnChipReply(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head))
    return;
  const int64_t compressed = int64_t{len} - kQueryReplyHeadLen;
  if (compressed <= 0)
    return;
  int64_t room = compressed * 10 + 1024;
  if (room > kChipMaxInflated)
    room = kChipMaxInflated;
  std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[static_cast<size_t>(room)]);
  if (!out)
    return;
  uint32_t produced = static_cast<uint32_t>(room);
  const int32_t rc =
      InflateBuffer(reinterpret_cast<const unsigned char*>(body + kQueryReplyHeadLen),
                    static_cast<uint32_t>(compressed), out.get(), &produced);
  // A stream cut at the buffer's size still counts when its items fit.
  if (rc != kInflateOk && rc != kInflateOutputFull)
    return;
  const int64_t inflated = produced;
  if (inflated < 36)
    return;
  const char* p = reinterpret_cast<const char*>(out.get());
  const int32_t n = ReadLe<int32_t>(p + 32);
  if (n > 0 && !Fits(inflated, 36, int64_t{n} * 12))
    return;
  structs::GetChip_ans ans;
  std::memcpy(ans.head1, p, 16);
  std::memcpy(ans.head2, p + 16, 16);
  ans.count = n;
  if (n > 0) {
    ans.items.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const char* item = p + 36 + static_cast<ptrdiff_t>(i) * 12;
      std::memcpy(ans.items[static_cast<size_t>(i)].part8, item, 8);
      std::memcpy(ans.items[static_cast<size_t>(i)].part4, item + 8, 4);
    }
  }
  out.reset();
  Deliver(AnswerKind::getChip, ans, structs::GetChip_req(), MakeResult(0, -1, 0));
}

void OnNmxReply(const char* body, int32_t len) {
  QueryReplyHead head;
  if (!ReadQueryReplyHead(body, len, &head) || !Fits(len, 16, 12))
    return;
  if (ReadLe<int32_t>(body + 16) != kNmxSecurityId || ReadLe<int32_t>(body + 20) != 1)
    return;
  structs::GetMarketNMX_ans ans;
  ans.value = static_cast<int32_t>(ReadLe<int32_t>(body + 24) * 0.0001);
  Deliver(AnswerKind::nmx, ans, structs::GetMarketNMX_req(), MakeResult(0, -1, 0));
}

}  // namespace data_center::answers

DC_REGISTER_QUERY_REPLY_HANDLER(501, &data_center::answers::OnChipReply)
DC_REGISTER_QUERY_REPLY_HANDLER(98, &data_center::answers::OnNmxReply)
