// Common part of the UI and I/O pumps: nested run states, the have-work flag
// that turns many wake-ups into one, the delayed-work time and the observers
// of dispatched window messages.
#ifndef BASE_MESSAGE_PUMP_WIN_H_
#define BASE_MESSAGE_PUMP_WIN_H_

#include <atomic>
#include <cstdint>

#include "base/message_pump.h"
#include "base/observer_list.h"
#include "base/tick_clock.h"
#include "platform/winc/types.h"

namespace async_task {

class MessagePumpWin : public MessagePump {
 public:
  // Told about every window message the pump dispatches. Pump thread.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void BeforeMessage(const MSG& msg) = 0;
    virtual void AfterMessage(const MSG& msg) = 0;
  };

  // Pump thread. |observer| is not owned and must outlive its registration.
  void AddObserver(Observer* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(Observer* observer) { observers_.RemoveObserver(observer); }

  void Run(Delegate* delegate) override;
  void Quit() override;

 protected:
  struct RunState {
    Delegate* delegate;
    bool should_quit;
    int run_depth;
  };

  explicit MessagePumpWin(const TickClock* clock);

  // The pump's own loop; returns when the current state's should_quit is set.
  virtual void DoRunLoop() = 0;

  // Milliseconds until the delayed work is due, rounded up and at least 0;
  // -1 when there is none.
  int64_t GetCurrentDelay() const;

  const TickClock& clock_;
  ObserverList<Observer> observers_;
  std::atomic<int32_t> have_work_{0};  // Any thread, by exchange.
  int64_t delayed_work_time_ = 0;      // Pump thread; 0 = none.
  RunState* state_ = nullptr;          // Pump thread; null outside Run.
};

}  // namespace async_task

#endif  // BASE_MESSAGE_PUMP_WIN_H_
