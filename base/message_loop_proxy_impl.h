// The proxy of one loop. It forgets the loop when the loop is destroyed and is
// itself deleted on the loop's thread (or at once when the loop is gone).
#ifndef BASE_MESSAGE_LOOP_PROXY_IMPL_H_
#define BASE_MESSAGE_LOOP_PROXY_IMPL_H_

#include <mutex>

#include "base/message_loop.h"
#include "base/message_loop_proxy.h"
#include "base/task.h"

namespace async_task {

class MessageLoopProxyImpl : public MessageLoopProxy, public MessageLoop::DestructionObserver {
 public:
  bool PostTask(Task* task) override;
  bool PostDelayedTask(Task* task, int64_t delay_ms) override;
  bool PostNonNestableTask(Task* task) override;
  bool PostNonNestableDelayedTask(Task* task, int64_t delay_ms) override;
  bool IsOnCurrentThread() override;

  // MessageLoop::DestructionObserver.
  void LoopDestroying() override;

 private:
  friend class MessageLoopProxy;
  friend class DeleteTask<MessageLoopProxyImpl>;

  // Loop thread: targets the calling thread's current loop.
  MessageLoopProxyImpl();
  ~MessageLoopProxyImpl() override;
  void DestroySelf() const override;
  bool PostTaskHelper(Task* task, int64_t delay_ms, bool nestable);

  mutable std::mutex lock_;
  MessageLoop* target_;  // Null once the loop is destroyed. Guarded by lock_.
};

}  // namespace async_task

#endif  // BASE_MESSAGE_LOOP_PROXY_IMPL_H_
