// The pump of worker threads: sleeps on an event until woken or until the
// earliest delayed task is due.
#ifndef BASE_MESSAGE_PUMP_DEFAULT_H_
#define BASE_MESSAGE_PUMP_DEFAULT_H_

#include "base/message_pump.h"
#include "base/tick_clock.h"
#include "base/waitable_event.h"

namespace async_task {

class MessagePumpDefault : public MessagePump {
 public:
  // |clock|: the loop clock; not owned, outlives the pump. Null: steady clock.
  explicit MessagePumpDefault(const TickClock* clock = nullptr);

  void Run(Delegate* delegate) override;
  void Quit() override;
  void WakeUp() override;
  void SetWakeUpTime(int64_t time_us) override;

 private:
  const TickClock& clock_;
  bool quit_ = false;              // Loop thread.
  int64_t delayed_work_time_ = 0;  // Loop thread; 0 = none.
  WaitableEvent event_{false, false};
};

}  // namespace async_task

#endif  // BASE_MESSAGE_PUMP_DEFAULT_H_
