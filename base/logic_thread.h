// The program's "logic_thread": a named task thread with a default loop,
// started before the login window. The watchlist centre and login time-outs
// post work to it.
#ifndef BASE_LOGIC_THREAD_H_
#define BASE_LOGIC_THREAD_H_

#include <string>

#include "base/thread.h"

class CLogicThread : public async_task::Thread {
 public:
  explicit CLogicThread(const std::string& name = "logic_thread");
  ~CLogicThread() override;

 protected:
  // Runs the loop. On Windows this is wrapped in per-thread OLE set-up; OLE
  // has no counterpart on this platform.
  void RunLoop(async_task::MessageLoop* loop) override;
};

#endif  // BASE_LOGIC_THREAD_H_
