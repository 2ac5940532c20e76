#ifndef DATACENTER_ANSWER_ROUTER_H_
#define DATACENTER_ANSWER_ROUTER_H_

// Answers routed by request to their owner.
//
// QuoteSubscription: what a request or a registration gives its owner. It
// is move-only; destroying it (or Cancel) removes its route, so no answer of
// it reaches the owner afterwards, and runs its cancel step once (for a
// registration: the cancelling request to the server).
//
// AnswerRouter: the owners of (answer kind, request id). The data-center
// adapter's emitters hand every answer to Dispatch after the hub's signal;
// the owner of the answer's request id gets it, every page of a paged answer
// (a K-line history's continuation pages included) in arrival order. A route
// made for a one-time paged answer ends by itself after the page that carries
// the complete flag.
//
// Threads: UI thread only (the emitters, the owners and their
// subscriptions). Ownership: one router, created on first use, lives to
// process exit; a route holds its handler until it ends.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "datacenter/answer_kinds.h"
#include "datacenter/structs.h"

namespace data_center {

class AnswerRouter;

class QuoteSubscription {
 public:
  QuoteSubscription() = default;
  ~QuoteSubscription() { Cancel(); }
  QuoteSubscription(QuoteSubscription&& other) noexcept { *this = std::move(other); }
  QuoteSubscription& operator=(QuoteSubscription&& other) noexcept;
  QuoteSubscription(const QuoteSubscription&) = delete;
  QuoteSubscription& operator=(const QuoteSubscription&) = delete;

  // Removes the route and runs the cancel step (once; nothing when inactive).
  void Cancel();
  // True while the route is there (a finished paged answer has none).
  bool active() const;
  int32_t request_id() const { return request_id_; }
  AnswerKind kind() const { return kind_; }

 private:
  friend class AnswerRouter;
  QuoteSubscription(AnswerKind kind,
                    int32_t request_id,
                    uint64_t token,
                    std::function<void()> cancel)
      : kind_(kind), request_id_(request_id), token_(token), cancel_(std::move(cancel)) {}

  AnswerKind kind_ = AnswerKind::kCount;
  int32_t request_id_ = 0;
  uint64_t token_ = 0;  // 0: nothing to cancel.
  std::function<void()> cancel_;
};

class AnswerRouter {
 public:
  static AnswerRouter* GetInstance();

  AnswerRouter(const AnswerRouter&) = delete;
  AnswerRouter& operator=(const AnswerRouter&) = delete;

  // Routes the answers of |kind| with |request_id| to |handler| until the
  // subscription ends; with |until_complete| also until the page carrying
  // the complete flag (ResultMsg::flagB) has been handed on. |cancel| (may be empty) runs when
  // the subscription is cancelled while its route is there.
  template <AnswerKind K, class Ans, class Req>
  QuoteSubscription Route(
      int32_t request_id,
      std::function<void(const Ans&, const Req&, const structs::ResultMsg&)> handler,
      bool until_complete = false,
      std::function<void()> cancel = {}) {
    auto erased = [h = std::move(handler)](const void* a, const void* r,
                                           const structs::ResultMsg& m) {
      h(*static_cast<const Ans*>(a), *static_cast<const Req*>(r), m);
    };
    return Add(K, request_id, std::move(erased), until_complete, std::move(cancel));
  }

  // Hands an answer to the owner of (kind, msg.reqId); false when none.
  bool Dispatch(AnswerKind kind, const void* ans, const void* req, const structs::ResultMsg& msg);

  size_t route_count() const { return routes_.size(); }

 private:
  friend class QuoteSubscription;
  using Handler = std::function<void(const void*, const void*, const structs::ResultMsg&)>;
  struct Entry {
    uint64_t token = 0;
    Handler handler;
    bool until_complete = false;
  };
  AnswerRouter() = default;
  QuoteSubscription Add(AnswerKind kind,
                        int32_t request_id,
                        Handler handler,
                        bool until_complete,
                        std::function<void()> cancel);
  // Removes the route of |token|; false when it had already ended.
  bool Remove(AnswerKind kind, int32_t request_id, uint64_t token);
  bool Has(AnswerKind kind, int32_t request_id, uint64_t token) const;

  std::map<std::pair<int, int32_t>, Entry> routes_;
  uint64_t next_token_ = 1;
};

}  // namespace data_center

#endif  // DATACENTER_ANSWER_ROUTER_H_
