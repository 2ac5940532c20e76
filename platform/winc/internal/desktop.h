// Shared state of the window layer: the window table, window classes, the
// per-thread message queues and the desktop's input state.
//
// Locks: Desktop::mu guards the window table, classes, the queue registry and
// the input state; ThreadQueue::mu guards one queue's messages and timers.
// When both are needed, Desktop::mu is taken first. No lock is held while a
// window procedure, hook or timer procedure runs.
#ifndef PLATFORM_WINC_INTERNAL_DESKTOP_H_
#define PLATFORM_WINC_INTERNAL_DESKTOP_H_

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/winc/backend.h"
#include "platform/winc/types.h"

namespace winc::internal {

struct ThreadQueue;

// A message sent from one thread to a window of another. The sender waits
// until |done|; |result| is written before |done| is set.
struct SentMessage {
  MSG msg{};
  LRESULT result = 0;
  std::atomic<bool> done{false};
  std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  int64_t period_us;
  int64_t due_us;
  TIMERPROC proc;
};

struct Hook {
  HHOOK handle;
  HOOKPROC proc;
};

// One thread's message queue. Created on the thread's first call and shut
// down when the thread ends; other threads hold it only through shared_ptr.
struct ThreadQueue {
  DWORD thread_id = 0;
  std::unique_ptr<WaitSource> wait;  // Set at creation; Signal() from any thread.

  std::mutex mu;
  std::deque<MSG> posted;                         // Guarded by mu.
  std::deque<MSG> input;                          // Guarded by mu.
  std::deque<std::shared_ptr<SentMessage>> sent;  // Guarded by mu.
  std::vector<Timer> timers;                      // Guarded by mu.
  bool quit_posted = false;                       // Guarded by mu.
  int quit_code = 0;                              // Guarded by mu.
  UINT new_bits = 0;  // QS_* kinds added since the last look. Guarded by mu.
  bool dead = false;  // Thread has ended: nothing more is queued. Guarded by mu.

  // Owner thread only.
  std::vector<Hook> hooks;
  int in_send = 0;             // Depth of cross-thread sent messages being handled.
  HWND caret_owner = nullptr;  // The thread's caret; null when there is none.
  RECT caret{};                // Its place in the owner's client coordinates.
};

struct WindowClass {
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  HICON icon_small = nullptr;
  ATOM atom = 0;
};

struct Window {
  HWND hwnd = nullptr;
  std::wstring class_name;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  std::shared_ptr<ThreadQueue> queue;
  HWND parent = nullptr;  // Child windows only.
  HWND owner = nullptr;   // Top-level windows only.
  std::vector<HWND> children;
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};  // Relative to the parent's client area, or screen for top-level.
  std::wstring text;
  LONG_PTR user_data = 0;
  LONG_PTR id = 0;
  std::map<std::wstring, HANDLE> props;
  bool destroying = false;
  // FlashWindow: the attention request and how many times it was made.
  bool urgent = false;
  int flashes = 0;
};

struct Desktop {
  std::mutex mu;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> windows;
  std::uintptr_t next_hwnd = 0x10010;
  std::map<std::wstring, WindowClass> classes;
  ATOM next_atom = 0xC000;
  std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
  std::uintptr_t next_hook = 1;
  UINT_PTR next_thread_timer = 1;
  // Input state.
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND foreground = nullptr;
  HWND capture = nullptr;
  POINT cursor{0, 0};
  bool cursor_clipped = false;  // ClipCursor with a rectangle is in force.
  RECT cursor_clip{};           // Screen coordinates; right and bottom excluded.
  BYTE keys[256] = {};          // Bit 0x80 down, bit 0x01 toggled.
  std::vector<MonitorSpec> monitors;
};

// The process's desktop; never destroyed, so threads ending late may use it.
Desktop& GetDesktop();

// Moves |screen| into the ClipCursor rectangle when one is in force.
// REQUIRES: Desktop::mu held.
void ClampToCursorClipLocked(const Desktop& desk, POINT* screen);

// The calling thread's queue, created on first use.
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueueRef();

// Window lookup. REQUIRES: Desktop::mu held.
Window* FindWindowLocked(HWND hwnd);

// Runs |fn(desktop)| with Desktop::mu held and returns what it returns.
// |fn| must not run a window procedure, hook or timer procedure, call the
// backend or call a function that takes Desktop::mu itself.
template <typename Fn>
auto WithDesktop(Fn&& fn) {
  Desktop& desk = GetDesktop();
  std::lock_guard<std::mutex> lock(desk.mu);
  return fn(desk);
}

namespace detail {
template <typename Fn>
using WindowFnResult = typename std::conditional_t<std::is_invocable_v<Fn&, Window&, Desktop&>,
                                                   std::invoke_result<Fn&, Window&, Desktop&>,
                                                   std::invoke_result<Fn&, Window&>>::type;
}  // namespace detail

// Runs |fn| on the window |hwnd| names with Desktop::mu held and returns
// what it returns, or |fail| when |hwnd| names no window. |fn| takes the
// Window& and, if it wants, the Desktop&; the rules of WithDesktop apply.
template <typename Fn, typename Result = detail::WindowFnResult<Fn>>
Result WithWindow(HWND hwnd, Fn&& fn, std::type_identity_t<Result> fail) {
  return WithDesktop([&](Desktop& desk) -> Result {
    Window* w = FindWindowLocked(hwnd);
    if (!w)
      return fail;
    if constexpr (std::is_invocable_v<Fn&, Window&, Desktop&>)
      return fn(*w, desk);
    else
      return fn(*w);
  });
}

// Adds |msg| to |queue|'s posted (or input) messages and wakes it. False when
// the queue's thread has ended.
bool Enqueue(ThreadQueue& queue, const MSG& msg, bool is_input);

// QS_* kind of a queued message.
UINT QueueBitsFor(const MSG& msg, bool is_input);

// Calls |hwnd|'s window procedure on the calling thread; 0 if not a window.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace winc::internal

#endif  // PLATFORM_WINC_INTERNAL_DESKTOP_H_
