/*
 * Forwards tasks to the loop that was current on the creating thread, under a lock that also
 * guards the pointer to it. The loop announces its end through LoopDestroying, which clears that
 * pointer, so later posts fail. A proxy whose last reference drops on another thread posts its own
 * deletion to the loop.
 */
#include "base/message_loop_proxy_impl.h"

#include <memory>

namespace async_task {

void MessageLoopProxyTraits::Destruct(const MessageLoopProxy* proxy) {
  proxy->DestroySelf();
}

scoped_refptr<MessageLoopProxy> MessageLoopProxy::CreateForCurrentThread() {
  return scoped_refptr<MessageLoopProxy>(new MessageLoopProxyImpl());
}

MessageLoopProxyImpl::MessageLoopProxyImpl() : target_(MessageLoop::current()) {
  if (target_)
    target_->AddDestructionObserver(this);  // Adds once only.
}

MessageLoopProxyImpl::~MessageLoopProxyImpl() {
  std::lock_guard<std::mutex> lock(lock_);
  // Runs on the loop's thread while the loop lives (see DestroySelf).
  if (target_)
    target_->RemoveDestructionObserver(this);
}

bool MessageLoopProxyImpl::PostTask(Task* task) {
  return PostTaskHelper(task, 0, true);
}

bool MessageLoopProxyImpl::PostDelayedTask(Task* task, int64_t delay_ms) {
  return PostTaskHelper(task, delay_ms, true);
}

bool MessageLoopProxyImpl::PostNonNestableTask(Task* task) {
  return PostTaskHelper(task, 0, false);
}

bool MessageLoopProxyImpl::PostNonNestableDelayedTask(Task* task, int64_t delay_ms) {
  return PostTaskHelper(task, delay_ms, false);
}

bool MessageLoopProxyImpl::PostTaskHelper(Task* task, int64_t delay_ms, bool nestable) {
  std::unique_ptr<Task> owned(task);
  {
    // Holding the lock through the post keeps the loop alive: LoopDestroying has to wait for it
    // before the loop's destruction can go on.
    std::lock_guard<std::mutex> lock(lock_);
    if (target_) {
      if (nestable) {
        target_->PostTask(owned.release(), delay_ms);
      } else {
        target_->PostNonNestableDelayedTask(owned.release(), delay_ms);
      }
      return true;
    }
  }
  return false;  // |owned| deletes the task outside the lock.
}

bool MessageLoopProxyImpl::IsOnCurrentThread() {
  std::lock_guard<std::mutex> lock(lock_);
  return target_ && target_ == MessageLoop::current();
}

void MessageLoopProxyImpl::LoopDestroying() {
  std::lock_guard<std::mutex> lock(lock_);
  target_ = nullptr;
}

void MessageLoopProxyImpl::DestroySelf() const {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (target_ && target_ != MessageLoop::current()) {
      // The observer must be removed on the loop's thread, so the deletion travels as a task. An
      // immediate task also runs in the loop's final drain, where a delayed one would be dropped.
      target_->PostNonNestableTask(new DeleteTask<MessageLoopProxyImpl>(this));
      return;
    }
  }
  delete this;
}

}  // namespace async_task
