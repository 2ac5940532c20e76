#ifndef BASE_APP_LOOPS_H_
#define BASE_APP_LOOPS_H_

// The program's loop globals (data_center::AppLoops): the UI loop, the
// logic loop and the loops-ready flag. App::Run publishes them on the UI
// thread before the login window and clears them when the UI loop has
// ended. Other threads never see a raw loop pointer: they post through a
// reference-counted MessageLoopProxy copied under |lock_|, so a post made
// while (or after) the loop goes away fails cleanly and deletes its task
// instead of touching a dead loop.

#include <cstdint>
#include <mutex>

#include "base/message_loop.h"
#include "base/message_loop_proxy.h"
#include "base/ref_counted.h"
#include "base/task.h"

namespace data_center {

class AppLoops {
 public:
  // UI thread. |ui| (not owned) must be the calling thread's loop; |logic|
  // is the logic thread's proxy and may be null. Sets the loops-ready flag
  // once the logic loop exists (never cleared).
  static void Publish(async_task::MessageLoop* ui,
                      async_task::scoped_refptr<async_task::MessageLoopProxy> logic);
  // UI thread, after the UI loop ended: later posts fail.
  static void Clear();

  // Any thread.
  static bool LoopsReady();
  static bool HasUiLoop();
  static bool HasLogicLoop();
  // True on the UI loop's thread while it is published.
  static bool OnUiThread();
  // Each takes ownership of |task|. False (task deleted unrun) when the
  // loop is not published or already gone.
  static bool PostToUi(async_task::Task* task, int64_t delay_ms = 0);
  static bool PostToLogic(async_task::Task* task, int64_t delay_ms = 0);

 private:
  static async_task::scoped_refptr<async_task::MessageLoopProxy> Ui();
  static async_task::scoped_refptr<async_task::MessageLoopProxy> Logic();

  static std::mutex lock_;
  static async_task::scoped_refptr<async_task::MessageLoopProxy> ui_;     // Guarded by lock_.
  static async_task::scoped_refptr<async_task::MessageLoopProxy> logic_;  // Guarded by lock_.
  static bool ready_;                                                     // Guarded by lock_.
};

}  // namespace data_center

#endif  // BASE_APP_LOOPS_H_
