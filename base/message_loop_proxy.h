// A reference-counted handle for posting to a loop that may already be gone.
// Posts to a destroyed loop report false and delete the task.
#ifndef BASE_MESSAGE_LOOP_PROXY_H_
#define BASE_MESSAGE_LOOP_PROXY_H_

#include <cstdint>

#include "base/ref_counted.h"

namespace async_task {

class MessageLoopProxy;
class Task;

// Releasing the last reference calls the proxy's DestroySelf.
struct MessageLoopProxyTraits {
  static void Destruct(const MessageLoopProxy* proxy);
};

// Any thread.
class MessageLoopProxy : public RefCountedThreadSafe<MessageLoopProxy, MessageLoopProxyTraits> {
 public:
  // Each takes ownership of |task|; false (task deleted) when the loop is gone.
  virtual bool PostTask(Task* task) = 0;
  virtual bool PostDelayedTask(Task* task, int64_t delay_ms) = 0;
  virtual bool PostNonNestableTask(Task* task) = 0;
  virtual bool PostNonNestableDelayedTask(Task* task, int64_t delay_ms) = 0;
  // True on the loop's own thread while the loop lives.
  virtual bool IsOnCurrentThread() = 0;

  // A proxy for the calling thread's current loop. REQUIRES: a current loop.
  static scoped_refptr<MessageLoopProxy> CreateForCurrentThread();

 protected:
  friend struct MessageLoopProxyTraits;
  virtual ~MessageLoopProxy() = default;
  virtual void DestroySelf() const { delete this; }
};

}  // namespace async_task

#endif  // BASE_MESSAGE_LOOP_PROXY_H_
