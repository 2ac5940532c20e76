// The timers of a sign-in flow: the window's timers in the program, a
// recording clock in tests.
//
// UI thread.
#ifndef APP_LOGIN_FLOW_TIMERS_H_
#define APP_LOGIN_FLOW_TIMERS_H_

namespace login {

class FlowTimers {
 public:
  virtual ~FlowTimers() = default;
  virtual void SetTimer(int id, int ms) = 0;
  virtual void KillTimer(int id) = 0;
};

}  // namespace login

#endif  // APP_LOGIN_FLOW_TIMERS_H_
