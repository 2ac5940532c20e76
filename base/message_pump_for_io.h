// The pump of I/O threads: waits on an epoll set that holds a wake-up event
// and the file descriptors of registered I/O handlers.
#ifndef BASE_MESSAGE_PUMP_FOR_IO_H_
#define BASE_MESSAGE_PUMP_FOR_IO_H_

#include <cstdint>
#include <map>
#include <memory>

#include "base/message_pump_win.h"

namespace async_task {

class MessagePumpForIO : public MessagePumpWin {
 public:
  // Called on the pump's thread when a registered descriptor is ready.
  class IOHandler {
   public:
    virtual ~IOHandler() = default;
    // |events|: the epoll events that are ready; |error|: errno of a failed
    // descriptor (EPOLLERR), else 0.
    virtual void OnIOCompleted(int fd, uint32_t events, int error) = 0;
  };

  // Loop thread. |clock|: the loop clock; not owned. Null: steady clock.
  explicit MessagePumpForIO(const TickClock* clock = nullptr);
  ~MessagePumpForIO() override;

  void WakeUp() override;
  void SetWakeUpTime(int64_t time_us) override;

  // Pump thread. Watches |fd| for |events| (EPOLLIN, EPOLLOUT …) and calls
  // |handler| (not owned; outlives the registration). False when the pump has
  // no epoll set or the descriptor cannot be watched.
  [[nodiscard]] bool RegisterIOHandler(int fd, uint32_t events, IOHandler* handler);
  void UnregisterIOHandler(int fd);

  bool is_valid() const { return epoll_fd_ >= 0; }

 private:
  struct Registration {
    int fd;
    IOHandler* handler;
  };

  void DoRunLoop() override;
  // Waits up to |timeout_ms| (-1: no limit) for one event and handles it.
  bool WaitForIOCompletion(int timeout_ms);

  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  std::map<int, std::unique_ptr<Registration>> registrations_;  // Pump thread.
};

}  // namespace async_task

#endif  // BASE_MESSAGE_PUMP_FOR_IO_H_
