// Window classes, windows, message queues, sent messages, timers and hooks.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "platform/winc/backend.h"
#include "platform/winc/clock.h"
#include "platform/winc/internal/desktop.h"
#include "platform/winc/winc.h"

namespace winc::internal {
namespace {

// A window that goes away is no longer the focus, active or foreground
// window. Capture is left to the caller: DestroyWindow releases it so that
// the backend hears of it.
void ForgetInputWindowLocked(Desktop& desk, HWND hwnd) {
  for (HWND* slot : {&desk.focus, &desk.active, &desk.foreground}) {
    if (*slot == hwnd)
      *slot = nullptr;
  }
}

// Ends the thread's queue when the thread ends: pending sent messages are
// answered with 0 so no sender waits for ever, and the thread's windows are
// dropped without further messages (their owners are gone).
struct QueueHolder {
  // Null until the thread's first CurrentQueueRef; a thread that never asked for a queue has
  // nothing to end and the destructor returns at once.
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue)
      return;
    // Keeps the removed windows alive past the table walk, so that their records are released
    // after the desktop work is over.
    std::vector<std::shared_ptr<Window>> dropped;
    WithDesktop([&](Desktop& desk) {
      // From here PostThreadMessageW no longer finds the thread.
      desk.queues.erase(queue->thread_id);
      for (auto it = desk.windows.begin(); it != desk.windows.end();) {
        if (it->second->queue == queue) {
          HWND h = it->second->hwnd;
          ForgetInputWindowLocked(desk, h);
          if (desk.capture == h)
            desk.capture = nullptr;
          dropped.push_back(std::move(it->second));
          // erase hands back the next entry, so the loop advances here and steps by hand only when
          // it keeps a window.
          it = desk.windows.erase(it);
        } else {
          ++it;
        }
      }
    });
    std::deque<std::shared_ptr<SentMessage>> sent;
    {
      std::lock_guard<std::mutex> lock(queue->mu);
      // Enqueue and SendMessageW test dead under this same mutex. A message is therefore either
      // added before this point and dealt with below, or refused; none can slip in after the queue
      // was emptied.
      queue->dead = true;
      // The list is taken out under the lock and answered after it, so no sender is woken while
      // the mutex is still held.
      sent.swap(queue->sent);
      queue->posted.clear();
      queue->input.clear();
      queue->timers.clear();
    }
    for (auto& sm : sent) {
      // The result must be written before done: the release store pairs with the acquire load in
      // SendMessageW, which reads result as soon as it sees done set.
      sm->result = 0;
      sm->done.store(true, std::memory_order_release);
      sm->sender->wait->Signal();
    }
    // Break the window -> queue cycle.
    for (auto& w : dropped)
      w->queue.reset();
  }
};

// One holder per thread; its destructor is what runs the clean-up above when the thread exits.
thread_local QueueHolder t_queue;

int64_t NowUs() {
  return GetClock().NowUs();
}

// Waits on |q| until |deadline_us| of the window clock (negative: no limit).
void WaitOnQueue(ThreadQueue& q, int64_t deadline_us) {
  // Callers loop and look at their queue again after this returns, so it doesn't report whether a
  // signal or the deadline ended the wait. With a manual clock the distance to the deadline says
  // nothing about real time, so the wait is left without a limit. Otherwise a deadline of 5000 at
  // clock time 3000 waits 2000 microseconds, and one already reached returns at once.
  const Clock& clock = GetClock();
  if (deadline_us < 0 || clock.IsManual()) {
    q.wait->Wait(-1);
    return;
  }
  int64_t remaining = deadline_us - clock.NowUs();
  if (remaining <= 0)
    return;
  q.wait->Wait(remaining);
}

// A min and max of 0 mean no filter, as in GetMessage; otherwise both ends belong to the range.
bool InRange(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0)
    return true;
  return message >= min && message <= max;
}

// Windows that a hwnd filter accepts: the window and its descendants.
std::set<HWND> FilterSet(HWND filter) {
  // The null and -1 filters get an empty set because Filter::Matches decides them before it looks
  // at the set. For a real window the tree is walked with an explicit stack; a handle without a
  // record adds nothing, so a stale filter window accepts no message.
  std::set<HWND> out;
  if (!filter || filter == reinterpret_cast<HWND>(-1))
    return out;
  WithDesktop([&](Desktop&) {
    std::vector<HWND> todo{filter};
    while (!todo.empty()) {
      HWND h = todo.back();
      todo.pop_back();
      Window* w = FindWindowLocked(h);
      if (!w)
        continue;
      out.insert(h);
      todo.insert(todo.end(), w->children.begin(), w->children.end());
    }
  });
  return out;
}

// The test behind GetMessageW and PeekMessageW. A null hwnd accepts messages for any window and
// for the thread, -1 accepts just those without a window, and another handle accepts the windows
// that FilterSet collected. The message range must match in all three cases.
struct Filter {
  HWND hwnd;
  std::set<HWND> accepted;
  UINT min;
  UINT max;
  bool Matches(HWND h, UINT message) const {
    if (!InRange(message, min, max))
      return false;
    if (!hwnd)
      return true;
    if (hwnd == reinterpret_cast<HWND>(-1))
      return h == nullptr;
    return accepted.count(h) != 0;
  }
};

// Works out the kinds from what the queue holds now, whereas new_bits remembers what was added
// since the last look. The caller holds q.mu.
UINT CurrentBitsLocked(ThreadQueue& q, int64_t now) {
  UINT bits = 0;
  for (const MSG& m : q.posted)
    bits |= QueueBitsFor(m, false);
  for (const MSG& m : q.input)
    bits |= QueueBitsFor(m, true);
  if (!q.sent.empty())
    bits |= QS_SENDMESSAGE;
  // A pending quit is a flag and no entry in posted, so it has to be counted separately, as a
  // posted message.
  if (q.quit_posted)
    bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  for (const Timer& t : q.timers) {
    if (t.due_us <= now)
      bits |= QS_TIMER;
  }
  return bits;
}

// Returns -1 when there are no timers, which WaitOnQueue takes as no limit. The caller holds the
// queue's mutex.
int64_t NextTimerDueLocked(const ThreadQueue& q) {
  int64_t next = -1;
  for (const Timer& t : q.timers) {
    if (next < 0 || t.due_us < next)
      next = t.due_us;
  }
  return next;
}

// Handles every message other threads have sent to this thread's windows.
// Returns how many were handled.
int ServeSentMessages(ThreadQueue& q) {
  // Takes one message per round and looks again, so messages that arrive while a procedure runs
  // are handled in the same call.
  int served = 0;
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      // The lock covers the removal alone. The window procedure runs without it, because it may
      // post or send to this same queue and a std::mutex cannot be locked twice by one thread.
      std::lock_guard<std::mutex> lock(q.mu);
      if (q.sent.empty())
        return served;
      sm = std::move(q.sent.front());
      q.sent.pop_front();
    }
    // A counter and not a flag: the procedure may itself send or peek and so serve another sent
    // message inside this one. InSendMessage must stay true until the outermost one is done.
    ++q.in_send;
    // If the window is gone by now, CallProc yields 0 and the sender still gets its answer.
    sm->result = CallProc(sm->msg.hwnd, sm->msg.message, sm->msg.wParam, sm->msg.lParam);
    --q.in_send;
    sm->done.store(true, std::memory_order_release);
    sm->sender->wait->Signal();
    ++served;
  }
}

// Takes the next message that |filter| accepts, in Windows order: posted,
// input, quit, timers. Serves sent messages first.
bool FetchMessage(ThreadQueue& q, MSG* out, const Filter& filter, bool remove) {
  // Must come before the lock, since it takes q.mu itself and runs window procedures.
  ServeSentMessages(q);
  std::lock_guard<std::mutex> lock(q.mu);
  // Cleared even if nothing matches the filter: whatever is in the queue now counts as seen, and
  // WaitMessage then waits for something newer.
  q.new_bits = 0;
  // The whole posted list is searched before the input list, so a matching posted message wins
  // over older input.
  for (auto* list : {&q.posted, &q.input}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (!filter.Matches(it->hwnd, it->message))
        continue;
      *out = *it;
      if (remove)
        list->erase(it);
      return true;
    }
  }
  // WM_QUIT has no window, so a filter on a real window holds it back; it stays pending until a
  // call with a null or -1 filter and a range that includes it.
  bool thread_filter = !filter.hwnd || filter.hwnd == reinterpret_cast<HWND>(-1);
  if (q.quit_posted && thread_filter && InRange(WM_QUIT, filter.min, filter.max)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, GetMessageTime(), {}};
    if (remove)
      q.quit_posted = false;
    return true;
  }
  // WM_TIMER is made here on demand and is not stored in the queue. Among the due timers that the
  // filter accepts, the one that has waited longest goes first.
  int64_t now = NowUs();
  Timer* due = nullptr;
  for (Timer& t : q.timers) {
    if (t.due_us > now || !filter.Matches(t.hwnd, WM_TIMER))
      continue;
    if (!due || t.due_us < due->due_us)
      due = &t;
  }
  if (due) {
    *out = MSG{due->hwnd,        WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc),
               GetMessageTime(), {}};
    // The next due time counts from now, so missed periods collapse into one message. With a
    // period of 10000, due at 50000 and fetched at 85000, the timer is next due at 95000. Without
    // removal the timer stays due and the next call reports it again.
    if (remove)
      due->due_us = now + due->period_us;
    return true;
  }
  return false;
}

// Returns 0 for an empty name, a null procedure or a name already registered; an existing class is
// not replaced. Because null procedures are refused here, CreateWindowExW can copy the class's
// procedure without a test.
ATOM RegisterClassCommon(const WindowClass& cls) {
  if (cls.name.empty() || !cls.proc)
    return 0;
  return WithDesktop([&](Desktop& desk) -> ATOM {
    if (desk.classes.count(cls.name))
      return 0;
    WindowClass copy = cls;
    copy.atom = desk.next_atom++;
    desk.classes.emplace(copy.name, copy);
    return copy.atom;
  });
}

HWND ScreenParent(HWND parent) {
  // The desktop window and the message-window parent are no real parents.
  if (parent == GetDesktopWindow() || parent == HWND_MESSAGE)
    return nullptr;
  return parent;
}

// Destroys |hwnd| and everything it owns or contains. Owner thread only.
BOOL DestroyTree(HWND hwnd) {
  // The order is: mark the window, destroy what it owns, release capture and caret, WM_DESTROY,
  // destroy the children, WM_NCDESTROY, remove the record and its timers, tell the backend. Window
  // procedures run at several of these steps, so handles are collected first and looked up again
  // later; no Window pointer is held across a call.
  std::vector<HWND> owned;
  std::vector<HWND> children;
  ThreadQueue* self = &CurrentQueue();
  const bool started = WithWindow(
      hwnd,
      [&](Window& w, Desktop& desk) {
        // The destroying mark stops recursion: a WM_DESTROY handler that calls DestroyWindow on
        // its own window gets FALSE. A window of another thread is refused as well.
        if (w.destroying || w.queue.get() != self)
          return false;
        w.destroying = true;
        // Owned windows are only listed here. Destroying them runs window procedures and edits
        // desk.windows, which must not happen during this walk.
        for (auto& entry : desk.windows) {
          if (entry.second->owner == hwnd)
            owned.push_back(entry.second->hwnd);
        }
        ForgetInputWindowLocked(desk, hwnd);
        return true;
      },
      false);
  if (!started)
    return FALSE;
  for (HWND h : owned)
    DestroyTree(h);
  // ReleaseCapture is called before WM_DESTROY, while the window still has its record.
  if (GetCapture() == hwnd)
    ReleaseCapture();
  if (CurrentQueue().caret_owner == hwnd)
    DestroyCaret();
  CallProc(hwnd, WM_DESTROY, 0, 0);
  // Read after WM_DESTROY, because its handler may have added or destroyed children. A copy is
  // needed: destroying a child removes it from the parent's own list while this loop runs.
  children = WithWindow(hwnd, [](Window& w) { return w.children; }, {});
  for (HWND h : children)
    DestroyTree(h);
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  // The returned reference keeps the record, and through it the queue, usable for the timer
  // clean-up below after the table has let go of it.
  std::shared_ptr<Window> gone = WithDesktop([&](Desktop& desk) {
    std::shared_ptr<Window> removed;
    auto it = desk.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it != desk.windows.end()) {
      removed = std::move(it->second);
      desk.windows.erase(it);
      // A child is struck from its parent's list, so that walks over children don't keep a dead
      // handle. For a top-level window the parent is null and the lookup finds nothing.
      if (Window* parent = FindWindowLocked(removed->parent)) {
        auto& c = parent->children;
        c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
      }
    }
    return removed;
  });
  if (gone) {
    // Timers live in the queue and not in the window, so they have to be removed here or they
    // would go on producing WM_TIMER for a dead handle. Messages already posted to the window stay
    // queued; DispatchMessageW gives 0 for them because CallProc finds no window.
    std::lock_guard<std::mutex> lock(gone->queue->mu);
    auto& timers = gone->queue->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
  }
  GetBackend().WindowDestroyed(hwnd);
  return TRUE;
}

}  // namespace

Desktop& GetDesktop() {
  // Allocated once and never deleted, so that a QueueHolder destructor running during program exit
  // still finds the desktop.
  static Desktop* desk = new Desktop;
  return *desk;
}

// Makes the queue on the thread's first call and returns a counted reference, for callers that
// store it in a window or a sent message. It calls WithDesktop on that first call, so code that
// needs the queue fetches it before entering WithDesktop itself, as CreateWindowExW does.
std::shared_ptr<ThreadQueue> CurrentQueueRef() {
  if (!t_queue.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->thread_id = GetCurrentThreadId();
    q->wait = GetBackend().CreateWaitSource();
    // The table keeps a weak reference, which PostThreadMessageW locks when it posts; the thread's
    // holder and its windows are what keep the queue alive.
    WithDesktop([&](Desktop& desk) { desk.queues[q->thread_id] = q; });
    t_queue.queue = std::move(q);
  }
  return t_queue.queue;
}

// The reference outlives the temporary because t_queue holds the queue until the thread ends.
ThreadQueue& CurrentQueue() {
  return *CurrentQueueRef();
}

// For use inside a WithDesktop or WithWindow callback. The pointer belongs to the table, so it
// must not be kept after the callback; keep the HWND and look it up again. Null and unknown
// handles give nullptr.
Window* FindWindowLocked(HWND hwnd) {
  if (!hwnd)
    return nullptr;
  auto& windows = GetDesktop().windows;
  auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == windows.end() ? nullptr : it->second.get();
}

UINT QueueBitsFor(const MSG& msg, bool is_input) {
  // Where a message was queued decides before its number does: a posted WM_KEYDOWN counts as a
  // posted message and not as a key.
  if (!is_input)
    return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
    return QS_KEY;
  // Must be tested before the ranges below, which include the move messages and would report them
  // as buttons.
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
    return QS_MOUSEMOVE;
  if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
      (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK)) {
    return QS_MOUSEBUTTON;
  }
  return QS_RAWINPUT;
}

// Adds the message at the end and wakes the owner; false means the owning thread has ended. Any
// thread may call this.
bool Enqueue(ThreadQueue& queue, const MSG& msg, bool is_input) {
  {
    std::lock_guard<std::mutex> lock(queue.mu);
    if (queue.dead)
      return false;
    (is_input ? queue.input : queue.posted).push_back(msg);
    queue.new_bits |= QueueBitsFor(msg, is_input);
  }
  // Signalled after the lock is released, so that the woken thread doesn't run straight into a
  // held mutex.
  queue.wait->Signal();
  return true;
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The procedure is read under WithWindow but called after it, so it is free to create, destroy
  // or query windows. A procedure replaced through GWLP_WNDPROC takes effect from the next call.
  // An unknown window answers 0.
  WNDPROC proc = WithWindow(
      hwnd, [](Window& w) { return w.proc; }, nullptr);
  return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

}  // namespace winc::internal

using winc::internal::CurrentQueue;
using winc::internal::Desktop;
using winc::internal::FindWindowLocked;
using winc::internal::GetDesktop;
using winc::internal::ThreadQueue;
using winc::internal::Window;
using winc::internal::WithDesktop;
using winc::internal::WithWindow;

DWORD GetCurrentThreadId() {
  // The system call is made once per thread and its result kept.
  thread_local const DWORD tid = static_cast<DWORD>(::syscall(SYS_gettid));
  return tid;
}

DWORD GetMessageTime() {
  // Microseconds to milliseconds, 5000000 giving 5000. The cast to 32 bits wraps after about 49.7
  // days, so compare two times by their unsigned difference.
  return static_cast<DWORD>(winc::GetClock().NowUs() / 1000);
}

// ---- Classes ------------------------------------------------------------------

namespace {

// The class record of either registration form; the small icon only comes
// with the extended one.
template <typename ClassInfo>
winc::internal::WindowClass ClassFrom(const ClassInfo& wc) {
  // Works for both structures because the fields read here have the same names in each. The
  // extra-byte counts and the menu name are not carried over; GetClassInfoExW reports them as 0
  // and null.
  winc::internal::WindowClass cls;
  cls.name = wc.lpszClassName;
  cls.style = wc.style;
  cls.proc = wc.lpfnWndProc;
  cls.instance = wc.hInstance;
  cls.cursor = wc.hCursor;
  cls.background = wc.hbrBackground;
  cls.icon = wc.hIcon;
  return cls;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  // The name must be tested before ClassFrom, which builds a string from it, and that needs a
  // non-null pointer.
  if (!wc || !wc->lpszClassName)
    return 0;
  winc::internal::WindowClass cls = ClassFrom(*wc);
  cls.icon_small = wc->hIconSm;
  return winc::internal::RegisterClassCommon(cls);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName)
    return 0;
  return winc::internal::RegisterClassCommon(ClassFrom(*wc));
}

// The class is kept and FALSE returned while a window made from it still has a record. The
// instance plays no part: classes are found by name alone.
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
  if (!class_name)
    return FALSE;
  return WithDesktop([&](Desktop& desk) -> BOOL {
    for (auto& entry : desk.windows) {
      if (entry.second->class_name == class_name)
        return FALSE;  // Still in use.
    }
    return desk.classes.erase(class_name) ? TRUE : FALSE;
  });
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR class_name, WNDCLASSEXW* out) {
  if (!class_name || !out)
    return FALSE;
  return WithDesktop([&](Desktop& desk) -> BOOL {
    // The class name handed out points into the table's own key, so it stays valid only until the
    // class is unregistered.
    auto it = desk.classes.find(class_name);
    if (it == desk.classes.end())
      return FALSE;
    const auto& cls = it->second;
    *out = WNDCLASSEXW{sizeof(WNDCLASSEXW),
                       cls.style,
                       cls.proc,
                       0,
                       0,
                       cls.instance,
                       cls.icon,
                       cls.cursor,
                       cls.background,
                       nullptr,
                       it->first.c_str(),
                       cls.icon_small};
    return TRUE;
  });
}

// ---- Windows ------------------------------------------------------------------

HWND CreateWindowExW(DWORD ex_style,
                     LPCWSTR class_name,
                     LPCWSTR window_name,
                     DWORD style,
                     int x,
                     int y,
                     int width,
                     int height,
                     HWND parent,
                     HMENU menu,
                     HINSTANCE instance,
                     LPVOID param) {
  if (!class_name)
    return nullptr;
  parent = winc::internal::ScreenParent(parent);
  // Fetched before WithDesktop because making a queue enters WithDesktop itself.
  auto queue = winc::internal::CurrentQueueRef();
  auto w = std::make_shared<Window>();
  HWND hwnd = WithDesktop([&](Desktop& desk) -> HWND {
    auto cls = desk.classes.find(class_name);
    if (cls == desk.classes.end())
      return nullptr;
    // All checks come before the handle is taken, so a failed call leaves the desktop unchanged. A
    // parent that is given must exist, and WS_CHILD needs a parent.
    Window* parent_window = FindWindowLocked(parent);
    if (parent && !parent_window)
      return nullptr;
    if ((style & WS_CHILD) && !parent_window)
      return nullptr;
    HWND made = reinterpret_cast<HWND>(desk.next_hwnd);
    // Handles only grow and are not given out again, so a stale one finds no record.
    // EnumThreadWindows relies on this growth for its creation order.
    desk.next_hwnd += 4;
    w->hwnd = made;
    w->class_name = cls->first;
    w->proc = cls->second.proc;
    w->instance = instance;
    w->queue = queue;
    // The window starts hidden; ShowWindow at the end does the showing once the creation messages
    // are through.
    w->style = style & ~WS_VISIBLE;
    w->ex_style = ex_style;
    // A default x also replaces y, and a default width also replaces the height, whatever the
    // caller gave for them.
    if (x == CW_USEDEFAULT)
      x = y = 0;
    if (width == CW_USEDEFAULT)
      width = height = 0;
    // Negative sizes become 0 so that right and bottom never lie before left and top: x 10 with
    // width -5 gives left 10 and right 10.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->text = window_name ? window_name : L"";
    // The same parameters mean different things by style. For a child, parent is the containing
    // window and menu carries the child's id; for other windows, parent becomes the owner, which
    // DestroyTree follows to destroy them together.
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
      parent_window->children.push_back(made);
    } else {
      w->owner = parent;
    }
    desk.windows.emplace(reinterpret_cast<std::uintptr_t>(made), w);
    return made;
  });
  if (!hwnd)
    return nullptr;
  // The backend learns of the window before its procedure sees the first message, and outside
  // WithDesktop.
  winc::GetBackend().WindowCreated(hwnd);
  // The record lists height before width and y before x, as on Windows. It holds the adjusted
  // position and size, but the style as the caller passed it, with WS_VISIBLE.
  CREATESTRUCTW cs{
      param,       instance,   menu,    parent, height, width, y, x, static_cast<LONG>(style),
      window_name, class_name, ex_style};
  // A zero from WM_NCCREATE or -1 from WM_CREATE refuses the window, and WM_CREATE isn't sent
  // after a refused WM_NCCREATE. The refused window goes through DestroyWindow, so its procedure
  // still gets WM_DESTROY and WM_NCDESTROY.
  if (!winc::internal::CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      winc::internal::CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A creation handler may have destroyed its own window and still returned success.
  if (!IsWindow(hwnd))
    return nullptr;
  winc::internal::CallProc(hwnd, WM_SIZE, SIZE_RESTORED,
                           MAKELPARAM(std::max(width, 0), std::max(height, 0)));
  winc::internal::CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  if (style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  return winc::internal::DestroyTree(hwnd);
}

BOOL IsWindow(HWND hwnd) {
  // Stays TRUE during destruction, up to and including WM_NCDESTROY, since DestroyTree removes the
  // record after that message.
  return WithWindow(
      hwnd, [](Window&) { return TRUE; }, FALSE);
}

namespace {
// Set when Alt+F4 closed a window: the F4 release that follows belongs to
// that close and would otherwise reach the window that has the keys next
// (as its own F4 shortcut).
thread_local bool alt_f4_release_pending = false;

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    // Needed for creation to succeed: CreateWindowExW takes 0 here as a refusal.
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    // The low four bits are masked off before the comparison, so 0xF062 still counts as SC_CLOSE,
    // 0xF060.
    case WM_SYSCOMMAND:
      // The system close command (the window menu's Close, Alt+F4) asks
      // the window to close.
      if ((wparam & 0xFFF0) == SC_CLOSE)
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 is the system close command of the window that has the keys
      // (no window manager needs to be running).
      if (wparam == VK_F4) {
        // Set before sending, because the close may run a message loop of its own, for instance
        // for a question to the user, and that loop may be the one that fetches the F4 release.
        alt_f4_release_pending = true;
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_SETTEXT: {
      const wchar_t* text = reinterpret_cast<const wchar_t*>(lparam);
      std::wstring next = text ? text : L"";
      bool changed = false;
      const bool found = WithWindow(
          hwnd,
          [&](Window& w) {
            // Compared before the move empties next. The backend is told after the callback, and
            // only if the text differs.
            changed = next != w.text;
            w.text = std::move(next);
            return true;
          },
          false);
      if (!found)
        return FALSE;
      if (changed)
        winc::GetBackend().WindowTextChanged(hwnd);
      return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      // Works on a copy, so the caller's buffer is written outside the window lookup. A missing
      // window leaves the buffer alone, while an empty text still writes the terminator.
      std::optional<std::wstring> found =
          WithWindow(hwnd, [](Window& w) { return std::optional<std::wstring>(w.text); }, {});
      if (!found)
        return 0;
      const std::wstring& text = *found;
      if (msg == WM_GETTEXTLENGTH)
        return static_cast<LRESULT>(text.size());
      wchar_t* buffer = reinterpret_cast<wchar_t*>(lparam);
      if (!buffer || wparam == 0)
        return 0;
      // One place is kept for the terminator: a text of 10 characters and a wparam of 4 copy 3,
      // end the string at index 3 and return 3. The test for 0 above keeps wparam - 1 from
      // wrapping.
      size_t n = std::min<size_t>(text.size(), wparam - 1);
      std::wmemcpy(buffer, text.data(), n);
      buffer[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  // Swaps one field and returns its old value. An unknown window or index changes nothing and
  // returns 0, which can't be told from an old value of 0.
  bool style_changed = false;
  LONG_PTR old = WithWindow(
      hwnd,
      [&](Window& w) -> LONG_PTR {
        LONG_PTR was = 0;
        switch (index) {
          case GWLP_WNDPROC:
            was = reinterpret_cast<LONG_PTR>(w.proc);
            // Zero is ignored, so a window can't lose its procedure.
            if (value)
              w.proc = reinterpret_cast<WNDPROC>(value);
            break;
          case GWLP_USERDATA:
            was = w.user_data;
            w.user_data = value;
            break;
          case GWLP_ID:
            was = w.id;
            w.id = value;
            break;
          case GWL_STYLE:
            was = static_cast<LONG_PTR>(w.style);
            w.style = static_cast<DWORD>(value);
            style_changed = static_cast<DWORD>(was) != w.style;
            break;
          case GWL_EXSTYLE:
            was = static_cast<LONG_PTR>(w.ex_style);
            w.ex_style = static_cast<DWORD>(value);
            style_changed = static_cast<DWORD>(was) != w.ex_style;
            break;
          case GWLP_HWNDPARENT:
            // Sets the owner of a top-level window; a window with a parent keeps its links as they
            // are.
            was = reinterpret_cast<LONG_PTR>(w.owner);
            if (!w.parent)
              w.owner = reinterpret_cast<HWND>(value);
            break;
          case GWLP_HINSTANCE:
            was = reinterpret_cast<LONG_PTR>(w.instance);
            w.instance = reinterpret_cast<HINSTANCE>(value);
            break;
          default:
            break;
        }
        return was;
      },
      0);
  // Called after the callback has ended, and only when a style word really changed.
  if (style_changed)
    winc::GetBackend().WindowStyleChanged(hwnd);
  return old;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  return WithWindow(
      hwnd,
      [index](Window& w) -> LONG_PTR {
        switch (index) {
          case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w.proc);
          case GWLP_USERDATA:
            return w.user_data;
          case GWLP_ID:
            return w.id;
          case GWL_STYLE:
            return static_cast<LONG_PTR>(w.style);
          case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w.ex_style);
          case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner);
          case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w.instance);
          default:
            return 0;
        }
      },
      0);
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  // Style words pass through DWORD so that the top bit isn't spread over the upper half:
  // 0x80000000 stays 0x80000000 on 64 bits. Other values keep their sign, so -1 stays -1.
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index,
                                             (index == GWL_STYLE || index == GWL_EXSTYLE)
                                                 ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                 : static_cast<LONG_PTR>(value)));
}

LONG GetWindowLongW(HWND hwnd, int index) {
  // Keeps the low 32 bits, so pointers and procedures have to be read with GetWindowLongPtrW.
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
  return WithWindow(
      hwnd,
      [process_id](Window& w) {
        // Windows in the table belong to this process, so its own id is the answer. For an unknown
        // handle |process_id| is left untouched and 0 is returned.
        if (process_id)
          *process_id = static_cast<DWORD>(::getpid());
        return w.queue->thread_id;
      },
      0);
}

BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lparam) {
  if (!proc)
    return FALSE;
  // The list is taken first: |proc| may create or destroy windows.
  std::vector<HWND> windows = WithDesktop([thread_id](Desktop& desk) {
    std::vector<HWND> list;
    for (const auto& entry : desk.windows) {
      const Window& w = *entry.second;
      if (!w.parent && !w.destroying && w.queue && w.queue->thread_id == thread_id)
        list.push_back(w.hwnd);
    }
    return list;
  });
  // Handles grow with creation, so sorting them by value gives the creation order that the header
  // promises, whatever order the table has.
  std::sort(windows.begin(), windows.end(), [](HWND a, HWND b) {
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
  });
  for (HWND hwnd : windows) {
    // An earlier call of |proc| may have destroyed a window that is still on the list.
    if (IsWindow(hwnd) && !proc(hwnd, lparam))
      break;
  }
  return TRUE;
}

HWND GetDesktopWindow() {
  // A fixed value: ScreenParent turns it into no parent, and GetAncestor gives it as the parent of
  // a top-level window.
  return reinterpret_cast<HWND>(std::uintptr_t{0x10000});
}

HWND GetParent(HWND hwnd) {
  return WithWindow(
      hwnd, [](Window& w) { return w.parent ? w.parent : w.owner; }, nullptr);
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  return WithWindow(
      hwnd,
      [flags](Window& start) -> HWND {
        Window* w = &start;
        switch (flags) {
          case GA_PARENT:
            // Unlike GetParent, this does not fall back to the owner.
            return w->parent ? w->parent : GetDesktopWindow();
          case GA_ROOT:
            while (w->parent)
              w = FindWindowLocked(w->parent);
            return w->hwnd;
          case GA_ROOTOWNER:
            // Climbs to the top of the parents, steps to the owner and repeats until there is
            // none. For a button in a dialog owned by a main window this gives the main window,
            // where GA_ROOT stops at the dialog.
            for (;;) {
              while (w->parent)
                w = FindWindowLocked(w->parent);
              Window* owner = FindWindowLocked(w->owner);
              if (!owner)
                return w->hwnd;
              w = owner;
            }
          default:
            return nullptr;
        }
      },
      nullptr);
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  return WithWindow(
      hwnd,
      [hwnd, cmd](Window& w) -> HWND {
        if (cmd == GW_OWNER)
          return w.owner;
        if (cmd == GW_CHILD)
          return w.children.empty() ? nullptr : w.children.front();
        Window* parent = FindWindowLocked(w.parent);
        if (!parent)
          return nullptr;  // Sibling order is kept for child windows only.
        const auto& sib = parent->children;
        // Compared with the ends before each step, so the first sibling has no previous one and
        // the last no next.
        auto it = std::find(sib.begin(), sib.end(), hwnd);
        switch (cmd) {
          case GW_HWNDFIRST:
            return sib.front();
          case GW_HWNDLAST:
            return sib.back();
          case GW_HWNDNEXT:
            return (it != sib.end() && it + 1 != sib.end()) ? *(it + 1) : nullptr;
          case GW_HWNDPREV:
            return (it != sib.begin() && it != sib.end()) ? *(it - 1) : nullptr;
          default:
            return nullptr;
        }
      },
      nullptr);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  return WithWindow(
      hwnd,
      [parent](Window& start) -> BOOL {
        // Follows parents and not owners. A window isn't its own child, and a null |parent| gives
        // FALSE because the walk ends at the first window without one.
        for (Window* w = &start; w && w->parent; w = FindWindowLocked(w->parent)) {
          if (w->parent == parent)
            return TRUE;
        }
        return FALSE;
      },
      FALSE);
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int max_count) {
  if (!buffer || max_count <= 0)
    return 0;
  return WithWindow(
      hwnd,
      [&](Window& w) {
        // Cuts long names to leave room for the terminator; a max_count of 1 writes an empty
        // string and returns 0.
        size_t n = std::min<size_t>(w.class_name.size(), static_cast<size_t>(max_count - 1));
        std::wmemcpy(buffer, w.class_name.data(), n);
        buffer[n] = L'\0';
        return static_cast<int>(n);
      },
      0);
}

// ---- Properties -----------------------------------------------------------------

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  if (!name)
    return FALSE;
  return WithWindow(
      hwnd,
      [&](Window& w) {
        // Replaces an earlier value of the same name. Only the handle value is stored and nothing
        // here frees what it refers to, so that stays with the caller.
        w.props[name] = data;
        return TRUE;
      },
      FALSE);
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  if (!name)
    return nullptr;
  return WithWindow(
      hwnd,
      [name](Window& w) -> HANDLE {
        auto it = w.props.find(name);
        // Null means either no such property or a stored null.
        return it == w.props.end() ? nullptr : it->second;
      },
      nullptr);
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  if (!name)
    return nullptr;
  return WithWindow(
      hwnd,
      [name](Window& w) -> HANDLE {
        auto it = w.props.find(name);
        if (it == w.props.end())
          return nullptr;
        HANDLE old = it->second;
        w.props.erase(it);
        return old;
      },
      nullptr);
}

// ---- Messages -------------------------------------------------------------------

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!hwnd)
    return PostThreadMessageW(GetCurrentThreadId(), msg, wparam, lparam);
  POINT pt{};
  // Holds its own reference, so the queue stays valid even if the owning thread ends before the
  // message is added; Enqueue then sees dead and the post fails. The cursor position is the one at
  // the time of posting.
  std::shared_ptr<ThreadQueue> queue = WithWindow(
      hwnd,
      [&pt](Window& w, Desktop& desk) {
        pt = desk.cursor;
        return w.queue;
      },
      nullptr);
  if (!queue)
    return FALSE;
  return winc::internal::Enqueue(*queue, MSG{hwnd, msg, wparam, lparam, GetMessageTime(), pt},
                                 false)
             ? TRUE
             : FALSE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Makes the caller's queue if need be, so a thread can post to itself as its first call. Another
  // thread must already have made its own, or the post fails.
  if (thread_id == GetCurrentThreadId())
    winc::internal::CurrentQueue();
  POINT pt{};
  std::shared_ptr<ThreadQueue> queue = WithDesktop([&](Desktop& desk) {
    std::shared_ptr<ThreadQueue> found;
    auto it = desk.queues.find(thread_id);
    if (it != desk.queues.end())
      found = it->second.lock();
    pt = desk.cursor;
    return found;
  });
  if (!queue)
    return FALSE;
  return winc::internal::Enqueue(*queue, MSG{nullptr, msg, wparam, lparam, GetMessageTime(), pt},
                                 false)
             ? TRUE
             : FALSE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto self = winc::internal::CurrentQueueRef();
  std::shared_ptr<ThreadQueue> target = WithWindow(
      hwnd, [](Window& w) { return w.queue; }, nullptr);
  if (!target)
    return 0;
  // Within one thread a send is a plain call: it overtakes queued messages and doesn't count for
  // InSendMessage.
  if (target == self)
    return winc::internal::CallProc(hwnd, msg, wparam, lparam);

  // Shared by both threads, since the receiver still uses the record after setting done, when the
  // sender may already have returned.
  auto sm = std::make_shared<winc::internal::SentMessage>();
  sm->msg = MSG{hwnd, msg, wparam, lparam, GetMessageTime(), {}};
  sm->sender = self;
  {
    std::lock_guard<std::mutex> lock(target->mu);
    // Tested under the lock that the ending thread takes, so a message that gets into sent is sure
    // to be answered.
    if (target->dead)
      return 0;
    target->sent.push_back(sm);
    target->new_bits |= QS_SENDMESSAGE;
  }
  target->wait->Signal();
  // While blocked, serve what other threads send to this one, so two threads
  // sending to each other do not deadlock.
  while (!sm->done.load(std::memory_order_acquire)) {
    if (winc::internal::ServeSentMessages(*self) > 0)
      continue;
    // The answer may have come while the queue was being looked at; without this test the thread
    // could go on to wait with nothing left to wait for.
    if (sm->done.load(std::memory_order_acquire))
      break;
    self->wait->Wait(-1);
  }
  return sm->result;
}

BOOL InSendMessage() {
  return CurrentQueue().in_send > 0 ? TRUE : FALSE;
}

void PostQuitMessage(int exit_code) {
  ThreadQueue& q = CurrentQueue();
  {
    std::lock_guard<std::mutex> lock(q.mu);
    // Kept as a flag, so matching messages still queued, even ones posted later, are delivered
    // before WM_QUIT. A second call before it is fetched just replaces the exit code.
    q.quit_posted = true;
    q.quit_code = exit_code;
    q.new_bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  q.wait->Signal();
}

namespace {

// A fetched F4 release that belongs to an Alt+F4 becomes WM_NULL.
void DropAltF4Release(MSG* msg, bool removed) {
  // A message that was only peeked at stays in the queue and will be fetched again, so the mark
  // must last until the release is really taken out.
  if (!alt_f4_release_pending || !removed)
    return;
  if ((msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) && msg->wParam == VK_F4) {
    alt_f4_release_pending = false;
    msg->message = WM_NULL;
  } else if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    alt_f4_release_pending = false;  // Another key: the release went elsewhere.
  }
}

}  // namespace

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg)
    return -1;
  ThreadQueue& q = CurrentQueue();
  winc::internal::Filter filter{hwnd, winc::internal::FilterSet(hwnd), filter_min, filter_max};
  while (!winc::internal::FetchMessage(q, msg, filter, true)) {
    int64_t next_timer;
    {
      std::lock_guard<std::mutex> lock(q.mu);
      // With no timers this is -1 and the wait lasts until a signal; otherwise the thread wakes in
      // time for FetchMessage to make the WM_TIMER.
      next_timer = winc::internal::NextTimerDueLocked(q);
    }
    winc::internal::WaitOnQueue(q, next_timer);
  }
  DropAltF4Release(msg, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  ThreadQueue& q = CurrentQueue();  // Any call makes the thread's queue.
  if (!msg)
    return FALSE;
  // Window-system events that are ready become queue input first, so a loop
  // that only peeks still sees them.
  q.wait->Poll();
  winc::internal::Filter filter{hwnd, winc::internal::FilterSet(hwnd), filter_min, filter_max};
  const bool removed = (remove & PM_REMOVE) != 0;
  if (!winc::internal::FetchMessage(q, msg, filter, removed))
    return FALSE;
  DropAltF4Release(msg, removed);
  return TRUE;
}

BOOL WaitMessage() {
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    // A served sent message also ends the wait, so the caller's loop gets to see what its handler
    // changed.
    if (winc::internal::ServeSentMessages(q) > 0)
      return TRUE;
    int64_t next_timer;
    {
      std::lock_guard<std::mutex> lock(q.mu);
      int64_t now = winc::internal::NowUs();
      // Messages that an earlier fetch left in the queue don't count, because FetchMessage cleared
      // their bits.
      if (q.new_bits != 0)
        return TRUE;
      // Checked by due time, since SetTimer adds nothing to new_bits.
      for (const auto& t : q.timers) {
        if (t.due_us <= now)
          return TRUE;
      }
      next_timer = winc::internal::NextTimerDueLocked(q);
    }
    winc::internal::WaitOnQueue(q, next_timer);
  }
}

DWORD GetQueueStatus(UINT flags) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.mu);
  // With one unseen posted message and flags 0x0008, the first call returns 0x00080008. The second
  // returns 0x00080000: the message is still there but no longer new. Bits outside |flags| stay in
  // new_bits for a later call.
  UINT current = winc::internal::CurrentBitsLocked(q, winc::internal::NowUs()) & flags;
  UINT added = q.new_bits & flags;
  q.new_bits &= ~flags;
  return static_cast<DWORD>(MAKELONG(added, current));
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count,
                                  const HANDLE*,
                                  DWORD timeout_ms,
                                  DWORD wake_mask,
                                  DWORD flags) {
  if (count != 0)
    return WAIT_FAILED;
  ThreadQueue& q = CurrentQueue();
  const winc::Clock& clock = winc::GetClock();
  // The cast comes before the multiplication, which would overflow 32 bits for timeouts above
  // about 71 minutes. A timeout of 250 ms becomes now + 250000; -1 stands for no limit.
  int64_t deadline =
      timeout_ms == INFINITE ? -1 : clock.NowUs() + static_cast<int64_t>(timeout_ms) * 1000;
  for (;;) {
    if ((wake_mask & QS_SENDMESSAGE) && winc::internal::ServeSentMessages(q) > 0) {
      return WAIT_OBJECT_0 + count;
    }
    int64_t wake_at = deadline;
    {
      std::lock_guard<std::mutex> lock(q.mu);
      int64_t now = clock.NowUs();
      // Read without clearing, so waiting alone doesn't mark input as seen. MWMO_INPUTAVAILABLE
      // adds messages that were seen earlier but are still queued.
      UINT bits = q.new_bits;
      if (flags & MWMO_INPUTAVAILABLE)
        bits |= winc::internal::CurrentBitsLocked(q, now);
      // Tested before the deadline, so a timeout of 0 works as a poll and reports input that is
      // already there.
      if (bits & wake_mask)
        return WAIT_OBJECT_0 + count;
      if (deadline >= 0 && now >= deadline)
        return WAIT_TIMEOUT;
      if (wake_mask & QS_TIMER) {
        int64_t next_timer = winc::internal::NextTimerDueLocked(q);
        if (next_timer >= 0 && (wake_at < 0 || next_timer < wake_at))
          wake_at = next_timer;
      }
    }
    winc::internal::WaitOnQueue(q, wake_at);
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count,
                                const HANDLE* handles,
                                BOOL wait_all,
                                DWORD timeout_ms,
                                DWORD wake_mask) {
  return MsgWaitForMultipleObjectsEx(count, handles, timeout_ms, wake_mask,
                                     wait_all ? MWMO_WAITALL : 0);
}

namespace {

// The character a key produces on a US layout, or 0.
wchar_t CharForKey(int vk, bool shift, bool caps) {
  // Letter key codes equal the capital letters. Shift and caps lock cancel each other: either one
  // gives 'A', both or neither give 'a' (65 - 65 + 97).
  if (vk >= 'A' && vk <= 'Z') {
    bool upper = shift != caps;
    return static_cast<wchar_t>(upper ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit, so shift with 2 gives '@'. Caps lock has no effect on digits.
    static const wchar_t kShifted[] = L")!@#$%^&*(";
    return shift ? kShifted[vk - '0'] : static_cast<wchar_t>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    return static_cast<wchar_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE:
      return L' ';
    case VK_RETURN:
      return L'\r';
    case VK_BACK:
      return L'\b';
    case VK_TAB:
      return L'\t';
    case VK_ESCAPE:
      return 0x1B;
    case VK_MULTIPLY:
      return L'*';
    case VK_ADD:
      return L'+';
    case VK_SUBTRACT:
      return L'-';
    case VK_DECIMAL:
      return L'.';
    case VK_DIVIDE:
      return L'/';
    case VK_OEM_1:
      return shift ? L':' : L';';
    case VK_OEM_PLUS:
      return shift ? L'+' : L'=';
    case VK_OEM_COMMA:
      return shift ? L'<' : L',';
    case VK_OEM_MINUS:
      return shift ? L'_' : L'-';
    case VK_OEM_PERIOD:
      return shift ? L'>' : L'.';
    case VK_OEM_2:
      return shift ? L'?' : L'/';
    case VK_OEM_3:
      return shift ? L'~' : L'`';
    case VK_OEM_4:
      return shift ? L'{' : L'[';
    case VK_OEM_5:
      return shift ? L'|' : L'\\';
    case VK_OEM_6:
      return shift ? L'}' : L']';
    case VK_OEM_7:
      return shift ? L'"' : L'\'';
    default:
      return 0;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    return FALSE;
  // The top bit of a key state means the key is down, which makes the SHORT negative; the lowest
  // bit is the toggle state, used for caps lock.
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  wchar_t ch = CharForKey(static_cast<int>(msg->wParam), shift, caps);
  // Replaces the letter whatever shift and caps lock say: Ctrl+C gives 67 - 65 + 1, which is 3.
  // Other keys keep their character with Ctrl held.
  if (ctrl && msg->wParam >= 'A' && msg->wParam <= 'Z') {
    ch = static_cast<wchar_t>(msg->wParam - 'A' + 1);  // Control characters.
  }
  // TRUE tells that this was a key-down message, even for a key such as an arrow that has no
  // character.
  if (ch == 0)
    return TRUE;
  ThreadQueue& q = CurrentQueue();
  {
    // Puts the character in directly, since Enqueue can only append. No signal is needed because
    // the queue belongs to the running thread.
    std::lock_guard<std::mutex> lock(q.mu);
    // The character comes next, before anything queued after the key.
    q.posted.push_front(MSG{msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                            static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
    q.new_bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg)
    return 0;
  // FetchMessage puts the timer's callback in lParam. It is called instead of the window
  // procedure, and comes before the window test because thread timers have no window.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetMessageTime());
    return 0;
  }
  if (!msg->hwnd)
    return 0;
  return winc::internal::CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// ---- Timers ---------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  ThreadQueue& self = CurrentQueue();
  // A window timer is accepted only from the thread that owns the window, as it is stored in that
  // thread's queue.
  if (hwnd && !WithWindow(
                  hwnd, [&self](Window& w) { return w.queue.get() == &self; }, false))
    return 0;
  // A period of 0 is raised to the minimum, so a timer can't be due again at the moment it is
  // fetched.
  elapse_ms = std::clamp(elapse_ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  int64_t period = static_cast<int64_t>(elapse_ms) * 1000;
  int64_t now = winc::internal::NowUs();
  UINT_PTR new_thread_id = 0;
  // Drawn before self.mu is taken, so the desktop isn't entered with the queue locked. The number
  // goes unused if an existing timer is found below.
  if (!hwnd)
    new_thread_id = WithDesktop([](Desktop& desk) { return desk.next_thread_timer++; });
  std::lock_guard<std::mutex> lock(self.mu);
  for (auto& t : self.timers) {
    // Setting an existing timer again restarts it with the new period and callback. A thread timer
    // with id 0 matches none and gets a fresh id; so does one with an unknown id, so callers must
    // keep the returned value.
    if (t.hwnd == hwnd && t.id == id && (hwnd || id != 0)) {
      t.period_us = period;
      t.due_us = now + period;
      t.proc = proc;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  UINT_PTR timer_id = hwnd ? id : new_thread_id;
  self.timers.push_back(winc::internal::Timer{hwnd, timer_id, period, now + period, proc});
  // A window timer with id 0 reports 1, because 0 means failure; it is still stored, and killed,
  // under id 0.
  return hwnd ? (id ? id : 1) : timer_id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  ThreadQueue& self = CurrentQueue();
  std::lock_guard<std::mutex> lock(self.mu);
  auto& timers = self.timers;
  // Since WM_TIMER is made when it is fetched, removing the entry also stops a tick that was due
  // but not yet fetched.
  auto it = std::find_if(timers.begin(), timers.end(), [&](const winc::internal::Timer& t) {
    return t.hwnd == hwnd && t.id == id;
  });
  if (it == timers.end())
    return FALSE;
  timers.erase(it);
  return TRUE;
}

// ---- Hooks ----------------------------------------------------------------------

HHOOK SetWindowsHookExW(int id_hook, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
  if (id_hook != WH_MSGFILTER || !proc)
    return nullptr;
  // A thread can hook only itself; a thread_id of 0 is taken as the calling thread.
  if (thread_id != 0 && thread_id != GetCurrentThreadId())
    return nullptr;
  HHOOK handle =
      WithDesktop([](Desktop& desk) { return reinterpret_cast<HHOOK>(desk.next_hook++); });
  // Appended, so the newest hook is last, which CallMsgFilterW and CallNextHookEx rely on.
  CurrentQueue().hooks.push_back(winc::internal::Hook{handle, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  // Searches the calling thread's hooks alone, so a hook has to be removed by the thread that set
  // it.
  auto& hooks = CurrentQueue().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(),
                         [hook](const winc::internal::Hook& h) { return h.handle == hook; });
  if (it == hooks.end())
    return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  // Hooks run newest first; the next one is the one installed before |hook|.
  auto hooks = CurrentQueue().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(),
                         [hook](const winc::internal::Hook& h) { return h.handle == hook; });
  // With A, B and C installed in that order, C passes on to B and B to A; after A, the oldest, or
  // for an unknown handle, the answer is 0. The search runs on a copy of the list, so the called
  // hook may unhook itself.
  if (it == hooks.end() || it == hooks.begin())
    return 0;
  return (it - 1)->proc(code, wparam, lparam);
}

BOOL CallMsgFilterW(MSG* msg, int code) {
  auto& hooks = CurrentQueue().hooks;
  if (hooks.empty() || !msg)
    return FALSE;
  // Only the newest hook is called; older ones see the message only if it passes the call on
  // through CallNextHookEx. The procedure is copied out first, as the hook may change the list.
  HOOKPROC newest = hooks.back().proc;
  return newest(code, 0, reinterpret_cast<LPARAM>(msg)) != 0 ? TRUE : FALSE;
}
