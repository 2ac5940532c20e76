/*
 * Routes a query reply to its decoder by the sub-code in the reply head.
 */
#include "datacenter/internal/query_reply_dispatch.h"

#include "base/byte_order.h"
#include "base/log.h"
#include "datacenter/frame_handler_registry.h"
#include "datacenter/internal/push_wire.h"

namespace data_center::net {

using byte_order::ReadLe;

void OnQueryReply(int32_t, int32_t, const char* body, int32_t len) {
  // A null registry or body returns without a log line.
  if (QueryReplyHandlerRegistry() == nullptr || body == nullptr)
    return;
  if (len < kQueryReplyHeadLen) {
    fw::log::LogWarning("[QUERY_REPLY]body too short, dropped. type=%d,len=%d",
                        kQueryReplyFrameType, len);
    return;
  }
  const int32_t sub_code = ReadLe<int32_t>(body, 12);
  // The handler gets the whole body, head included, so decoders count offsets from the head and
  // find their own data from 16 on.
  if (QueryReplyHandler handler = FindQueryReplyHandler(sub_code))
    handler(body, len);
}

}  // namespace data_center::net

DC_REGISTER_FRAME_HANDLER(data_center::net::kQueryReplyFrameType, data_center::net::OnQueryReply)
