#ifndef DATACENTER_INTERNAL_QUERY_REPLY_DISPATCH_H_
#define DATACENTER_INTERNAL_QUERY_REPLY_DISPATCH_H_

// OnQueryReply: the frame handler of query replies (frame type 10020). It
// reads the sub-code at offset 12 of the reply's 16-byte head and passes the
// body on to the reply handler registered for that sub-code in
// QueryReplyHandlerRegistry. A body shorter than the head is dropped with one
// warning; an unregistered sub-code is dropped silently.
//
// Threads: data_worker_thread (a registered frame handler); the registry is
// complete before main runs and only read here.

#include <cstdint>

namespace data_center::net {

inline constexpr int32_t kQueryReplyFrameType = 10020;
inline constexpr int32_t kQueryReplyHeadLen = 16;

void OnQueryReply(int32_t req_id, int32_t code, const char* body, int32_t len);

}  // namespace data_center::net

#endif  // DATACENTER_INTERNAL_QUERY_REPLY_DISPATCH_H_
