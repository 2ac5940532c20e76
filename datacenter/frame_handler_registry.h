#ifndef DATACENTER_FRAME_HANDLER_REGISTRY_H_
#define DATACENTER_FRAME_HANDLER_REGISTRY_H_

// The two process-wide handler lists of the quote connection: frame handlers
// chosen by frame type (FrameTypeHandlerRegistry) and query-reply handlers
// chosen by the sub-code of a 10020 reply (QueryReplyHandlerRegistry).
//
// Each handler's source unit declares one static HandlerRegistryNode through
// DC_REGISTER_FRAME_HANDLER / DC_REGISTER_QUERY_REPLY_HANDLER; the node links
// itself into its list during static initialisation, before main runs. The
// units that register handlers are built into the OBJECT library
// `datacenter_handlers` so that the linker keeps nodes nothing refers to.
//
// Threads: registration runs during static initialisation on the main thread;
// afterwards the lists never change, so lookups take no lock (they run on
// data_worker_thread). Nodes are static objects and are never freed.

#include <cstdint>
#include <vector>

namespace data_center::net {

// Frame handler: (request id, code, frame body, body length). The receiving
// side passes request id -1 and code 0. |body| is valid only during the call.
using FrameHandler = void (*)(int32_t req_id, int32_t code, const char* body, int32_t len);
// Query-reply handler: (body of the 10020 frame, body length).
using QueryReplyHandler = void (*)(const char* body, int32_t len);

template <class Handler>
struct HandlerRegistryNode {
  const int32_t key;
  const Handler handler;
  HandlerRegistryNode* next;
};

using FrameHandlerNode = HandlerRegistryNode<FrameHandler>;
using QueryReplyHandlerNode = HandlerRegistryNode<QueryReplyHandler>;

// The list heads (null while empty).
FrameHandlerNode*& FrameTypeHandlerRegistry();
QueryReplyHandlerNode*& QueryReplyHandlerRegistry();

// Static initialisation: puts |node| at the head of its list. Returns a
// value for the registering static's initialiser.
bool RegisterFrameHandler(FrameHandlerNode* node);
bool RegisterQueryReplyHandler(QueryReplyHandlerNode* node);

// The handler registered for |key|, or null.
FrameHandler FindFrameHandler(int32_t frame_type);
QueryReplyHandler FindQueryReplyHandler(int32_t sub_code);

// The registered keys in list order (for checks of the registered set).
std::vector<int32_t> RegisteredFrameTypes();
std::vector<int32_t> RegisteredQueryReplySubCodes();

}  // namespace data_center::net

#define DC_REGISTRY_CONCAT_INNER(a, b) a##b
#define DC_REGISTRY_CONCAT(a, b) DC_REGISTRY_CONCAT_INNER(a, b)

// At namespace scope of a handler's unit: registers |handler| for frame type
// |key|.
#define DC_REGISTER_FRAME_HANDLER(key, handler)                                                \
  namespace {                                                                                  \
  ::data_center::net::FrameHandlerNode DC_REGISTRY_CONCAT(dc_frame_node_, __LINE__){           \
      (key), (handler), nullptr};                                                              \
  [[maybe_unused]] const bool DC_REGISTRY_CONCAT(dc_frame_registered_, __LINE__) =             \
      ::data_center::net::RegisterFrameHandler(&DC_REGISTRY_CONCAT(dc_frame_node_, __LINE__)); \
  }

// At namespace scope of a reply handler's unit: registers |handler| for the
// query-reply sub-code |key|.
#define DC_REGISTER_QUERY_REPLY_HANDLER(key, handler)                                     \
  namespace {                                                                             \
  ::data_center::net::QueryReplyHandlerNode DC_REGISTRY_CONCAT(dc_reply_node_, __LINE__){ \
      (key), (handler), nullptr};                                                         \
  [[maybe_unused]] const bool DC_REGISTRY_CONCAT(dc_reply_registered_, __LINE__) =        \
      ::data_center::net::RegisterQueryReplyHandler(&DC_REGISTRY_CONCAT(dc_reply_node_,   \
                                                                        __LINE__));       \
  }

#endif  // DATACENTER_FRAME_HANDLER_REGISTRY_H_
