/*
 * Keeps a map from (answer kind, request id) to the handler that owns the answers, and gives each
 * route a token that its subscription must present to query or end it. Dispatch finds a route and
 * calls its handler, while Add and Remove change the map. A subscription whose token no longer
 * matches can neither end a newer route nor run its cancel step.
 */
#include "datacenter/answer_router.h"

#include "base/log.h"

namespace data_center {

QuoteSubscription& QuoteSubscription::operator=(QuoteSubscription&& other) noexcept {
  if (this == &other)
    return *this;
  Cancel();
  kind_ = other.kind_;
  request_id_ = other.request_id_;
  token_ = other.token_;
  cancel_ = std::move(other.cancel_);
  // With the token left in place, the destructor of |other| would remove the route that has just
  // moved here.
  other.token_ = 0;
  other.cancel_ = nullptr;
  return *this;
}

void QuoteSubscription::Cancel() {
  if (token_ == 0)
    return;
  const uint64_t token = token_;
  // Cleared before any outside code runs, so a cancel step that calls back into Cancel finds
  // nothing to do.
  token_ = 0;
  std::function<void()> cancel = std::move(cancel_);
  cancel_ = nullptr;
  // A finished paged answer has nothing left to cancel at the server.
  if (AnswerRouter::GetInstance()->Remove(kind_, request_id_, token) && cancel)
    cancel();
}

bool QuoteSubscription::active() const {
  return token_ != 0 && AnswerRouter::GetInstance()->Has(kind_, request_id_, token_);
}

AnswerRouter* AnswerRouter::GetInstance() {
  static AnswerRouter* const router = new AnswerRouter();
  return router;
}

QuoteSubscription AnswerRouter::Add(AnswerKind kind,
                                    int32_t request_id,
                                    Handler handler,
                                    bool until_complete,
                                    std::function<void()> cancel) {
  const uint64_t token = next_token_++;
  const auto key = std::make_pair(static_cast<int>(kind), request_id);
  auto it = routes_.find(key);
  if (it != routes_.end()) {
    // One owner per request: a new route of the same id replaces the old one.
    fw::log::LogWarning("[AnswerRouter] request %d of %s routed again; the new owner takes it",
                        request_id, AnswerKindName(kind));
    // The old subscription still holds its token, say 1, while the new route gets 2. Its later
    // Cancel then fails the token check in Remove and skips the cancel step, leaving the new
    // owner's route alone.
    routes_.erase(it);
  }
  routes_.emplace(key, Entry{token, std::move(handler), until_complete});
  return QuoteSubscription(kind, request_id, token, std::move(cancel));
}

bool AnswerRouter::Remove(AnswerKind kind, int32_t request_id, uint64_t token) {
  auto it = routes_.find(std::make_pair(static_cast<int>(kind), request_id));
  if (it == routes_.end() || it->second.token != token)
    return false;
  routes_.erase(it);
  return true;
}

bool AnswerRouter::Has(AnswerKind kind, int32_t request_id, uint64_t token) const {
  auto it = routes_.find(std::make_pair(static_cast<int>(kind), request_id));
  return it != routes_.end() && it->second.token == token;
}

bool AnswerRouter::Dispatch(AnswerKind kind,
                            const void* ans,
                            const void* req,
                            const structs::ResultMsg& msg) {
  auto it = routes_.find(std::make_pair(static_cast<int>(kind), msg.reqId));
  if (it == routes_.end())
    return false;
  // The handler may end its own subscription (or another's): it runs from a
  // copy, and the route is looked up again afterwards.
  const uint64_t token = it->second.token;
  const bool until_complete = it->second.until_complete;
  Handler handler = it->second.handler;
  handler(ans, req, msg);
  // Removing by token spares a route that the handler made for the same id during the call.
  if (until_complete && msg.flagB != 0)
    Remove(kind, msg.reqId, token);
  return true;
}

}  // namespace data_center
