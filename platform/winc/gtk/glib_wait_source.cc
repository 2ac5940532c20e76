#include "platform/winc/gtk/glib_wait_source.h"

#include <glib.h>

#include <algorithm>
#include <atomic>

namespace winc::gtk {
namespace {

// Dispatch rounds one Poll() makes at most, so a source that is always
// ready cannot keep PeekMessage from returning.
constexpr int kMaxPollRounds = 64;

class GlibWaitSource : public WaitSource {
 public:
  explicit GlibWaitSource(GMainContext* context) : context_(context) {}

  void Wait(int64_t timeout_us) override {
    if (signalled_.exchange(false))
      return;
    bool timed_out = false;
    GSource* timer = nullptr;
    if (timeout_us >= 0) {
      guint ms = static_cast<guint>(std::min<int64_t>((timeout_us + 999) / 1000, G_MAXUINT));
      timer = g_timeout_source_new(ms);
      g_source_set_callback(
          timer,
          [](gpointer data) -> gboolean {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
          },
          &timed_out, nullptr);
      g_source_attach(timer, context_);
    }
    while (!timed_out && !signalled_.load())
      g_main_context_iteration(context_, TRUE);
    signalled_.store(false);
    if (timer) {
      g_source_destroy(timer);
      g_source_unref(timer);
    }
  }

  void Poll() override {
    // A handler dispatched here may itself peek; the outer round serves
    // what is ready, the nested call returns at once.
    if (polling_)
      return;
    polling_ = true;
    for (int i = 0; i < kMaxPollRounds && g_main_context_iteration(context_, FALSE); ++i) {
    }
    polling_ = false;
  }

  void Signal() override {
    signalled_.store(true);
    g_main_context_wakeup(context_);
  }

 private:
  GMainContext* context_;
  std::atomic<bool> signalled_{false};
  bool polling_ = false;  // Queue's thread only.
};

}  // namespace

std::unique_ptr<WaitSource> MakeGlibWaitSource(GMainContext* context) {
  return std::make_unique<GlibWaitSource>(context);
}

}  // namespace winc::gtk
