/*
 * Passes the loop on to async_task::Thread and stops the thread on destruction.
 */
#include "base/logic_thread.h"

CLogicThread::CLogicThread(const std::string& name) : async_task::Thread(name) {}

CLogicThread::~CLogicThread() {
  // Called here because the RunLoop override no longer applies once this destructor has finished.
  Stop();
}

void CLogicThread::RunLoop(async_task::MessageLoop* loop) {
  async_task::Thread::RunLoop(loop);
}
