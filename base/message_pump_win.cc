#include "base/message_pump_win.h"

namespace async_task {

MessagePumpWin::MessagePumpWin(const TickClock* clock)
    : clock_(clock ? *clock : DefaultTickClock()) {}

void MessagePumpWin::Run(Delegate* delegate) {
  RunState state{delegate, false, state_ ? state_->run_depth + 1 : 1};
  RunState* previous = state_;
  state_ = &state;
  DoRunLoop();
  state_ = previous;
}

void MessagePumpWin::Quit() {
  if (state_)
    state_->should_quit = true;
}

int64_t MessagePumpWin::GetCurrentDelay() const {
  if (delayed_work_time_ == 0)
    return -1;
  int64_t remaining_us = delayed_work_time_ - clock_.NowUs();
  if (remaining_us <= 0)
    return 0;
  return (remaining_us + 999) / 1000;
}

}  // namespace async_task
