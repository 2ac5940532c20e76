/*
 * Runs a loop's tasks and the handlers of ready file descriptors on one thread, with a single
 * epoll set to sleep on. Each epoll entry carries a pointer: the pump itself for the wake-up
 * eventfd, a Registration for a watched descriptor. Posters write to the eventfd, and have_work_
 * holds them to one write until the pump has consumed it.
 */
#include "base/message_pump_for_io.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace async_task {

MessagePumpForIO::MessagePumpForIO(const TickClock* clock) : MessagePumpWin(clock) {
  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_fd_ < 0 || wake_fd_ < 0) {
    if (epoll_fd_ >= 0)
      close(epoll_fd_);
    if (wake_fd_ >= 0)
      close(wake_fd_);
    epoll_fd_ = wake_fd_ = -1;
    return;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.ptr = this;  // The wake-up packet: key and record are the pump.
  if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &ev) != 0) {
    close(epoll_fd_);
    close(wake_fd_);
    epoll_fd_ = wake_fd_ = -1;
  }
}

MessagePumpForIO::~MessagePumpForIO() {
  if (epoll_fd_ >= 0)
    close(epoll_fd_);
  if (wake_fd_ >= 0)
    close(wake_fd_);
}

void MessagePumpForIO::WakeUp() {
  if (have_work_.exchange(1, std::memory_order_acq_rel) == 1)
    return;
  if (wake_fd_ < 0)
    return;
  uint64_t one = 1;
  ssize_t written = write(wake_fd_, &one, sizeof(one));
  (void)written;  // A full counter still wakes the pump.
}

void MessagePumpForIO::SetWakeUpTime(int64_t time_us) {
  delayed_work_time_ = time_us;
}

bool MessagePumpForIO::RegisterIOHandler(int fd, uint32_t events, IOHandler* handler) {
  if (epoll_fd_ < 0 || fd < 0 || !handler || registrations_.count(fd))
    return false;
  auto reg = std::make_unique<Registration>(Registration{fd, handler});
  epoll_event ev{};
  ev.events = events;
  // epoll keeps this raw pointer, so the record is on the heap, where its address survives the
  // move into the map.
  ev.data.ptr = reg.get();
  if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) != 0)
    return false;
  registrations_[fd] = std::move(reg);
  return true;
}

void MessagePumpForIO::UnregisterIOHandler(int fd) {
  auto it = registrations_.find(fd);
  if (it == registrations_.end())
    return;
  // Leaves epoll before the record is freed. Call this while |fd| is still open: once closed, the
  // number may name another file.
  epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
  registrations_.erase(it);
}

void MessagePumpForIO::DoRunLoop() {
  for (;;) {
    // Immediate work counts too: a loop with queued tasks must not sleep.
    bool more_work_is_plausible = state_->delegate->RunImmediateWork();
    if (state_->should_quit)
      break;

    more_work_is_plausible |= WaitForIOCompletion(0);
    if (state_->should_quit)
      break;

    more_work_is_plausible |= state_->delegate->RunDelayedWork(delayed_work_time_);
    if (state_->should_quit)
      break;
    if (more_work_is_plausible)
      continue;

    more_work_is_plausible = state_->delegate->RunIdleWork();
    if (state_->should_quit)
      break;
    if (more_work_is_plausible)
      continue;

    int64_t delay = GetCurrentDelay();
    // A negative delay waits without limit. One too long for int is cut, 3000000000 ms to
    // 2147483647, and the next pass computes the rest.
    WaitForIOCompletion(delay < 0 ? -1 : static_cast<int>(delay > INT_MAX ? INT_MAX : delay));
    if (state_->should_quit)
      break;
  }
}

bool MessagePumpForIO::WaitForIOCompletion(int timeout_ms) {
  if (epoll_fd_ < 0)
    return false;
  epoll_event ev{};
  // One event per call, so a handler may unregister any descriptor without leaving a fetched event
  // that points to a freed record.
  int n = epoll_wait(epoll_fd_, &ev, 1, timeout_ms);
  if (n <= 0)
    return false;
  if (ev.data.ptr == this) {
    uint64_t count;
    // Drain before clearing the flag. In the other order, a WakeUp in between would have its write
    // swallowed here while the flag stayed 1, and later wake-ups would write nothing.
    ssize_t got = read(wake_fd_, &count, sizeof(count));
    (void)got;
    have_work_.store(0, std::memory_order_release);
    return true;
  }
  auto* reg = static_cast<Registration*>(ev.data.ptr);
  int error = (ev.events & EPOLLERR) ? EIO : 0;
  reg->handler->OnIOCompleted(reg->fd, ev.events, error);
  return true;
}

}  // namespace async_task
