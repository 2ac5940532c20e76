// Window geometry and state, focus, activation, capture, cursor, key state,
// monitors and the headless input injection.
#include <algorithm>
#include <utility>

#include "platform/winc/backend.h"
#include "platform/winc/headless.h"
#include "platform/winc/internal/desktop.h"
#include "platform/winc/winc.h"

using winc::internal::CallProc;
using winc::internal::Desktop;
using winc::internal::FindWindowLocked;
using winc::internal::GetDesktop;
using winc::internal::Window;
using winc::internal::WithDesktop;
using winc::internal::WithWindow;

namespace {

// Offset of |w|'s coordinate space (its parent's client area) on the screen.
// REQUIRES: Desktop::mu held.
POINT OriginLocked(const Window* w) {
  // The walk starts at the parent, so the window's own rect is left out and a top-level window
  // gets (0, 0). A window whose parent sits at (10, 20) inside a top-level window at (100, 50)
  // gets (110, 70).
  POINT origin{0, 0};
  for (Window* p = FindWindowLocked(w->parent); p; p = FindWindowLocked(p->parent)) {
    origin.x += p->rect.left;
    origin.y += p->rect.top;
  }
  return origin;
}

// Reads the window's queue, so it runs under the desktop lock like the other Locked helpers. A
// window without a queue belongs to no thread and gives false.
bool IsOwnThreadLocked(const Window* w) {
  return w->queue && w->queue->thread_id == GetCurrentThreadId();
}

// Overlap of two rectangles, 0 when they are apart or only touch. Both sides are tested for being
// positive because two negative ones would multiply to a positive area.
LONG Area(const RECT& a, const RECT& b) {
  LONG w = std::min(a.right, b.right) - std::max(a.left, b.left);
  LONG h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return (w > 0 && h > 0) ? w * h : 0;
}

// Squared distance from the point to the nearest pixel of the rectangle, 0 when the point is
// inside. The right and bottom edges are exclusive, hence the + 1: for a 1920x1080 monitor at (0,
// 0), the point (1920, 500) gives 1 and (-3, 1083) gives 9 + 16 = 25.
LONG DistanceTo(const RECT& r, POINT pt) {
  LONG dx = pt.x < r.left ? r.left - pt.x : (pt.x >= r.right ? pt.x - r.right + 1 : 0);
  LONG dy = pt.y < r.top ? r.top - pt.y : (pt.y >= r.bottom ? pt.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// A handle is the monitor's position in the backend's list plus one, so the first monitor does not
// become a null handle. GetMonitorInfoW undoes the shift.
HMONITOR MonitorHandle(size_t index) {
  return reinterpret_cast<HMONITOR>(index + 1);
}

// Falls back to the first monitor when none is marked primary. An empty list gives 0 as well, so
// callers test for that before they index.
size_t PrimaryIndex(const std::vector<winc::MonitorSpec>& monitors) {
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].primary)
      return i;
  }
  return 0;
}

}  // namespace

// ---- Geometry and state ---------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect)
    return FALSE;
  return WithWindow(
      hwnd,
      [rect](Window& w) {
        // The stored rect is relative to the parent's client area; adding the parents' offset
        // turns it into screen coordinates.
        POINT o = OriginLocked(&w);
        *rect = RECT{w.rect.left + o.x, w.rect.top + o.y, w.rect.right + o.x, w.rect.bottom + o.y};
        return TRUE;
      },
      FALSE);
}

// The client area is the whole window, with no frame or caption taken off. ClientToScreen and
// ScreenToClient rely on this when they use the window's top left corner as the client origin.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect)
    return FALSE;
  return WithWindow(
      hwnd,
      [rect](Window& w) {
        *rect = RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
        return TRUE;
      },
      FALSE);
}

namespace {

// Shows or hides without asking the window again.
BOOL ApplyShowWindow(HWND hwnd, int cmd);

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  if (!IsWindow(hwnd))
    return FALSE;
  WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
  // The window may rewrite the position, size and flags before anything is stored, so all of them
  // are read back below. The call stays outside the WithWindow callback, and the window is looked
  // up again afterwards because its procedure has run in between.
  CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  x = pos.x;
  y = pos.y;
  cx = pos.cx;
  cy = pos.cy;
  flags = pos.flags;
  RECT old_rect;
  RECT new_rect;
  RECT screen;
  const bool placed = WithWindow(
      hwnd,
      [&](Window& w) {
        // Only the thread that owns the window may place it; for another thread the call returns
        // FALSE and the rect stays as it was.
        if (!IsOwnThreadLocked(&w))
          return false;
        old_rect = w.rect;
        new_rect = old_rect;
        // A move keeps the old size: {10, 10, 110, 60} moved to (200, 300) becomes {200, 300, 300,
        // 350}.
        if (!(flags & SWP_NOMOVE)) {
          new_rect.right = x + (old_rect.right - old_rect.left);
          new_rect.bottom = y + (old_rect.bottom - old_rect.top);
          new_rect.left = x;
          new_rect.top = y;
        }
        // The size is measured from the new top left corner, so this has to follow the move.
        // Negative sizes become 0, which keeps right >= left and bottom >= top.
        if (!(flags & SWP_NOSIZE)) {
          new_rect.right = new_rect.left + std::max(cx, 0);
          new_rect.bottom = new_rect.top + std::max(cy, 0);
        }
        w.rect = new_rect;
        POINT o = OriginLocked(&w);
        // The backend takes screen coordinates, and the parent chain may only be walked here,
        // under the lock.
        screen = RECT{new_rect.left + o.x, new_rect.top + o.y, new_rect.right + o.x,
                      new_rect.bottom + o.y};
        return true;
      },
      false);
  if (!placed)
    return FALSE;
  // Comparing with the old rect keeps a call that changes nothing from notifying the backend or
  // sending WM_MOVE and WM_SIZE.
  bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
  bool sized = (new_rect.right - new_rect.left) != (old_rect.right - old_rect.left) ||
               (new_rect.bottom - new_rect.top) != (old_rect.bottom - old_rect.top);
  if (moved || sized)
    winc::GetBackend().WindowMoved(hwnd, screen);
  // The backend has already been told when the window hears of the change. WM_MOVE carries the
  // position relative to the parent, not the screen position given to the backend.
  if (moved)
    CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(new_rect.left, new_rect.top));
  if (sized) {
    CallProc(hwnd, WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(new_rect.right - new_rect.left, new_rect.bottom - new_rect.top));
  }
  // The window has already answered WM_WINDOWPOSCHANGING for these flags, and may have removed one
  // of them. ShowWindow would ask it a second time when hiding, so the inner function is called
  // directly.
  if (flags & SWP_SHOWWINDOW)
    ApplyShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW)
    ApplyShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Before a window with WS_VISIBLE is hidden it gets WM_WINDOWPOSCHANGING and can refuse by
// clearing SWP_HIDEWINDOW. The result is then TRUE, since the window was visible and still is.
// Showing, or hiding a hidden window, goes straight to ApplyShowWindow.
BOOL ShowWindow(HWND hwnd, int cmd) {
  if (cmd == SW_HIDE && IsWindow(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
    WINDOWPOS pos{hwnd,
                  nullptr,
                  0,
                  0,
                  0,
                  0,
                  SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE};
    CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(pos.flags & SWP_HIDEWINDOW))
      return TRUE;
  }
  return ApplyShowWindow(hwnd, cmd);
}

namespace {

// Returns whether the window was visible before the call, not whether the call worked: the first
// show of a hidden window gives FALSE, and so does an unknown window or one of another thread.
BOOL ApplyShowWindow(HWND hwnd, int cmd) {
  bool was_visible = false;
  bool show = cmd != SW_HIDE;
  const bool found = WithWindow(
      hwnd,
      [&](Window& w) {
        if (!IsOwnThreadLocked(&w))
          return false;
        // Taken before the style changes, because both the result and the test for a real change
        // need the old state.
        was_visible = (w.style & WS_VISIBLE) != 0;
        if (show) {
          w.style |= WS_VISIBLE;
        } else {
          w.style &= ~WS_VISIBLE;
        }
        // The minimised state: set by the minimising commands, cleared by
        // those that restore or maximise; the others keep it.
        switch (cmd) {
          case SW_SHOWMINIMIZED:
          case SW_MINIMIZE:
          case SW_SHOWMINNOACTIVE:
          case SW_FORCEMINIMIZE:
            w.style |= WS_MINIMIZE;
            break;
          case SW_SHOWNORMAL:
          case SW_SHOWMAXIMIZED:
          case SW_RESTORE:
            w.style &= ~WS_MINIMIZE;
            break;
          default:
            break;
        }
        return true;
      },
      false);
  if (!found)
    return FALSE;
  // Messages and backend calls run after the lock is released, and only when the visibility really
  // changed.
  if (was_visible != show) {
    CallProc(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    const bool activate = cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE;
    winc::GetBackend().WindowShown(hwnd, show, activate);
  }
  return was_visible ? TRUE : FALSE;
}

}  // namespace

// A window counts as visible only when it and all its parents have WS_VISIBLE, so a child with the
// style inside a hidden parent gives FALSE. ShowWindow tests the window's own style bit instead.
BOOL IsWindowVisible(HWND hwnd) {
  return WithWindow(
      hwnd,
      [](Window& start) -> BOOL {
        for (Window* w = &start; w; w = FindWindowLocked(w->parent)) {
          if (!(w->style & WS_VISIBLE))
            return FALSE;
        }
        return TRUE;
      },
      FALSE);
}

// Returns whether the window was disabled before the call; FALSE also stands for an unknown
// window.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool was_disabled = false;
  const bool found = WithWindow(
      hwnd,
      [&](Window& w) {
        was_disabled = (w.style & WS_DISABLED) != 0;
        if (enable) {
          w.style &= ~WS_DISABLED;
        } else {
          w.style |= WS_DISABLED;
        }
        return true;
      },
      false);
  if (!found)
    return FALSE;
  // Equality means a change here, since one side says disabled and the other asks for enabled.
  // Enabling a disabled window compares true with true and notifies; enabling an enabled one
  // compares false with true and stays silent. The cast makes every nonzero value count as TRUE.
  if (was_disabled == static_cast<bool>(enable)) {
    winc::GetBackend().WindowEnabled(hwnd, enable != FALSE);
    SendMessageW(hwnd, WM_ENABLE, enable, 0);
  }
  return was_disabled ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  return WithWindow(
      hwnd, [](Window& w) -> BOOL { return (w.style & WS_MINIMIZE) ? TRUE : FALSE; }, FALSE);
}

BOOL IsWindowEnabled(HWND hwnd) {
  return WithWindow(
      hwnd, [](Window& w) -> BOOL { return (w.style & WS_DISABLED) ? FALSE : TRUE; }, FALSE);
}

// The text travels as a message, so a window procedure that handles WM_SETTEXT decides what is
// kept. GetWindowTextW and GetWindowTextLengthW ask the window in the same way.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd))
    return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int max_count) {
  // A negative count would turn into a huge one when cast to the unsigned WPARAM.
  if (max_count <= 0)
    return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// The point is left untouched when the window is unknown.
BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  if (!pt)
    return FALSE;
  RECT r;
  if (!GetWindowRect(hwnd, &r))
    return FALSE;
  pt->x += r.left;
  pt->y += r.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  if (!pt)
    return FALSE;
  RECT r;
  if (!GetWindowRect(hwnd, &r))
    return FALSE;
  pt->x -= r.left;
  pt->y -= r.top;
  return TRUE;
}

// ---- Focus, activation, capture ---------------------------------------------------

HWND SetFocus(HWND hwnd) {
  // Stays false for an unknown window too, so that case returns null below with the focus
  // unchanged and no messages sent. A null handle is valid and takes the focus away from every
  // window.
  bool changed = false;
  HWND old = WithDesktop([&](Desktop& desk) -> HWND {
    if (hwnd && !FindWindowLocked(hwnd))
      return nullptr;
    changed = desk.focus != hwnd;
    return std::exchange(desk.focus, hwnd);
  });
  if (!changed)
    return old;
  // The new focus is already stored and the lock released, so a handler that calls GetFocus sees
  // the new window. Each side is told about the other: the loser gets the new window as wParam,
  // the winner gets the old one.
  if (old)
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd)
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  return WithDesktop([](Desktop& desk) { return desk.focus; });
}

HWND SetActiveWindow(HWND hwnd) {
  bool changed = false;
  HWND old = WithDesktop([&](Desktop& desk) -> HWND {
    if (hwnd && !FindWindowLocked(hwnd))
      return nullptr;
    // As in SetFocus, an unknown window leaves this false and nothing changes, while null
    // deactivates.
    changed = desk.active != hwnd;
    return std::exchange(desk.active, hwnd);
  });
  if (!changed)
    return old;
  // Activation answers an attention request.
  const bool was_urgent =
      hwnd && WithWindow(
                  hwnd, [](Window& w, Desktop&) { return std::exchange(w.urgent, false); }, false);
  // The flag was cleared under the lock; the backend is called outside it, and only if a request
  // was pending. The flash count is kept.
  if (was_urgent)
    winc::GetBackend().WindowUrgencyChanged(hwnd, false);
  if (old)
    SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  if (hwnd)
    SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  return WithDesktop([](Desktop& desk) { return desk.active; });
}

// The foreground window is stored apart from the active one. Activation messages are sent only if
// the active window changes, but the backend is asked to raise the window on every successful
// call.
BOOL SetForegroundWindow(HWND hwnd) {
  const bool found = WithWindow(
      hwnd,
      [hwnd](Window&, Desktop& desk) {
        desk.foreground = hwnd;
        return true;
      },
      false);
  if (!found)
    return FALSE;
  SetActiveWindow(hwnd);
  winc::GetBackend().WindowBroughtToFront(hwnd);
  return TRUE;
}

// A nonzero invert sets the attention request and counts it, zero withdraws it, and the result is
// the state before. Calls with TRUE, TRUE, FALSE on a fresh window return FALSE, TRUE, TRUE and
// leave the count at 2.
BOOL FlashWindow(HWND hwnd, BOOL invert) {
  bool before = false;
  const bool found = WithWindow(
      hwnd,
      [&](Window& w, Desktop&) {
        before = w.urgent;
        w.urgent = invert != FALSE;
        if (w.urgent)
          ++w.flashes;
        return true;
      },
      false);
  if (!found)
    return FALSE;
  winc::GetBackend().WindowUrgencyChanged(hwnd, invert != FALSE);
  return before ? TRUE : FALSE;
}

HWND GetForegroundWindow() {
  return WithDesktop([](Desktop& desk) { return desk.foreground; });
}

HWND SetCapture(HWND hwnd) {
  // A null result from WithWindow can mean an unknown window or that no window had the capture;
  // this flag tells the two apart.
  bool found = false;
  HWND old = WithWindow(
      hwnd,
      [&](Window&, Desktop& desk) {
        found = true;
        return std::exchange(desk.capture, hwnd);
      },
      nullptr);
  if (!found)
    return nullptr;
  // Capturing again for the same window notifies nobody. Otherwise the backend hears of the change
  // first, then the window that lost the capture.
  if (old != hwnd)
    winc::GetBackend().CaptureChanged(old, hwnd);
  if (old && old != hwnd)
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  // The capture is cleared before anyone is told, so a WM_CAPTURECHANGED handler that calls
  // ReleaseCapture again finds nothing to release and the calls do not recurse.
  HWND old = WithDesktop([](Desktop& desk) { return std::exchange(desk.capture, nullptr); });
  if (old) {
    winc::GetBackend().CaptureChanged(old, nullptr);
    SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() {
  return WithDesktop([](Desktop& desk) { return desk.capture; });
}

// ---- Caret ----------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  // The caret lives in the calling thread's queue, so the window must belong to this thread.
  if (!WithWindow(
          hwnd, [](Window& w) { return IsOwnThreadLocked(&w); }, false))
    return FALSE;
  winc::internal::ThreadQueue& q = winc::internal::CurrentQueue();
  // A thread has one caret. Destroying the one of another window first lets the backend remove it
  // there; for the same window it is simply replaced.
  if (q.caret_owner && q.caret_owner != hwnd)
    DestroyCaret();
  // Width or height 0 means the system's caret size: one pixel wide, a line.
  width = width > 0 ? width : 1;
  height = height > 0 ? height : 16;
  q.caret_owner = hwnd;
  // A new caret starts at (0, 0), also when it replaces one that had been moved.
  q.caret = RECT{0, 0, width, height};
  RECT place = q.caret;
  winc::GetBackend().CaretChanged(hwnd, &place);
  return TRUE;
}

BOOL DestroyCaret() {
  winc::internal::ThreadQueue& q = winc::internal::CurrentQueue();
  HWND owner = q.caret_owner;
  if (!owner)
    return FALSE;
  // The owner is cleared before the backend is called; a null rect tells the backend that the
  // caret is gone.
  q.caret_owner = nullptr;
  q.caret = RECT{};
  winc::GetBackend().CaretChanged(owner, nullptr);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  winc::internal::ThreadQueue& q = winc::internal::CurrentQueue();
  if (!q.caret_owner)
    return FALSE;
  // An unchanged position succeeds without bothering the backend.
  if (q.caret.left == x && q.caret.top == y)
    return TRUE;
  // Moves the caret and keeps its size: a 1x16 caret set to (30, 8) becomes {30, 8, 31, 24}.
  q.caret = RECT{x, y, x + (q.caret.right - q.caret.left), y + (q.caret.bottom - q.caret.top)};
  RECT place = q.caret;
  winc::GetBackend().CaretChanged(q.caret_owner, &place);
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  winc::internal::ThreadQueue& q = winc::internal::CurrentQueue();
  if (!pt || !q.caret_owner)
    return FALSE;
  *pt = POINT{q.caret.left, q.caret.top};
  return TRUE;
}

// ---- Cursor and keys ----------------------------------------------------------------

BOOL GetCursorPos(POINT* pt) {
  if (!pt)
    return FALSE;
  *pt = WithDesktop([](Desktop& desk) { return desk.cursor; });
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  WithDesktop([x, y](Desktop& desk) {
    desk.cursor = POINT{x, y};
    // The clip applies here too, so GetCursorPos may afterwards report another point than the one
    // asked for.
    winc::internal::ClampToCursorClipLocked(desk, &desk.cursor);
  });
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  // An empty rectangle is refused because the clamp to left and right - 1 needs a range that is
  // not inverted; std::clamp is undefined otherwise.
  if (rect && (rect->right <= rect->left || rect->bottom <= rect->top))
    return FALSE;
  WithDesktop([rect](Desktop& desk) {
    // Null lifts the clip and leaves the cursor where it is; a rectangle pulls the cursor inside
    // at once.
    desk.cursor_clipped = rect != nullptr;
    if (rect) {
      desk.cursor_clip = *rect;
      winc::internal::ClampToCursorClipLocked(desk, &desk.cursor);
    }
  });
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect)
    return FALSE;
  const bool clipped = WithDesktop([rect](Desktop& desk) {
    if (desk.cursor_clipped)
      *rect = desk.cursor_clip;
    return desk.cursor_clipped;
  });
  // With no clip set, the answer is the monitor that holds (0, 0), or the primary one if none
  // does.
  if (clipped)
    return TRUE;
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
    return FALSE;
  *rect = info.rcMonitor;
  return TRUE;
}

namespace winc::internal {

// The right and bottom edges are exclusive: with a clip from 100 to 200, x = 250 becomes 199. The
// caller holds the desktop lock, and the point may be the desktop's own cursor.
void ClampToCursorClipLocked(const Desktop& desk, POINT* screen) {
  if (!desk.cursor_clipped)
    return;
  const RECT& r = desk.cursor_clip;
  screen->x = std::clamp<LONG>(screen->x, r.left, r.right - 1);
  screen->y = std::clamp<LONG>(screen->y, r.top, r.bottom - 1);
}

}  // namespace winc::internal

// In the key table 0x80 means down and 0x01 toggled. The down bit moves to the sign bit of the
// result, so a held key reads as negative: 0x81 gives 0x8001, and a toggled key that is up gives
// 1.
SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255)
    return 0;
  BYTE k = WithDesktop([vk](Desktop& desk) { return desk.keys[vk]; });
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reads the same table as GetKeyState but leaves the toggle bit out.
SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255)
    return 0;
  BYTE k = WithDesktop([vk](Desktop& desk) { return desk.keys[vk]; });
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

// ---- Monitors -------------------------------------------------------------------------

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  auto monitors = winc::GetBackend().Monitors();
  if (monitors.empty())
    return nullptr;
  // The list size stands for no candidate yet, so the first monitor is taken whatever its
  // distance.
  size_t best = monitors.size();
  LONG best_distance = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    LONG d = DistanceTo(monitors[i].monitor, pt);
    if (d == 0)
      return MonitorHandle(i);
    // The strict comparison lets the earlier monitor win a tie.
    if (best == monitors.size() || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  if (flags == MONITOR_DEFAULTTONEAREST)
    return MonitorHandle(best);
  if (flags == MONITOR_DEFAULTTOPRIMARY)
    return MonitorHandle(PrimaryIndex(monitors));
  return nullptr;
}

// Picks the monitor with the largest overlap, the earlier one on a tie. Without any overlap, as
// with an empty rect, the centre point and the flags decide.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect)
    return nullptr;
  auto monitors = winc::GetBackend().Monitors();
  size_t best = monitors.size();
  LONG best_area = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    LONG a = Area(monitors[i].monitor, *rect);
    if (a > best_area) {
      best = i;
      best_area = a;
    }
  }
  if (best < monitors.size())
    return MonitorHandle(best);
  POINT center{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
  return MonitorFromPoint(center, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) {
    if (flags == MONITOR_DEFAULTTONULL)
      return nullptr;
    return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  }
  // An empty window overlaps nothing, so its top left corner stands in for it.
  if (r.right <= r.left || r.bottom <= r.top)
    return MonitorFromPoint(POINT{r.left, r.top}, flags);
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  if (!info)
    return FALSE;
  auto monitors = winc::GetBackend().Monitors();
  auto index = reinterpret_cast<std::uintptr_t>(monitor);
  // 0 is the null handle, and a larger number than the list holds can come from a time when there
  // were more monitors.
  if (index == 0 || index > monitors.size())
    return FALSE;
  const auto& m = monitors[index - 1];
  info->rcMonitor = m.monitor;
  info->rcWork = m.work;
  // Goes through PrimaryIndex rather than the monitor's own flag, so exactly one monitor is
  // reported as primary even when none or several are marked.
  info->dwFlags = (index - 1 == PrimaryIndex(monitors)) ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

int GetSystemMetrics(int index) {
  auto monitors = winc::GetBackend().Monitors();
  RECT primary = monitors.empty() ? RECT{0, 0, 0, 0} : monitors[PrimaryIndex(monitors)].monitor;
  RECT work = monitors.empty() ? RECT{0, 0, 0, 0} : monitors[PrimaryIndex(monitors)].work;
  // Grows from the primary monitor to the box around all of them. A primary at 0 to 1920 with a
  // second at -1280 to 0 gives a left edge of -1280 and a width of 3200.
  RECT virt = primary;
  for (const auto& m : monitors) {
    virt.left = std::min(virt.left, m.monitor.left);
    virt.top = std::min(virt.top, m.monitor.top);
    virt.right = std::max(virt.right, m.monitor.right);
    virt.bottom = std::max(virt.bottom, m.monitor.bottom);
  }
  switch (index) {
    case SM_CXSCREEN:
      return primary.right - primary.left;
    case SM_CYSCREEN:
      return primary.bottom - primary.top;
    case SM_CXFULLSCREEN:
      return work.right - work.left;
    case SM_CYFULLSCREEN:
      return work.bottom - work.top;
    case SM_XVIRTUALSCREEN:
      return virt.left;
    case SM_YVIRTUALSCREEN:
      return virt.top;
    case SM_CXVIRTUALSCREEN:
      return virt.right - virt.left;
    case SM_CYVIRTUALSCREEN:
      return virt.bottom - virt.top;
    case SM_CMONITORS:
      return static_cast<int>(monitors.size());
    // From here on the sizes are fixed and do not depend on the backend's monitors.
    case SM_CXVSCROLL:
      return 17;
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
      return 1;
    case SM_CYBORDER:
      return 1;
    case SM_CXICON:
      return 32;
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
      return 16;
    case SM_CYSMICON:
      return 16;
    case SM_CXDOUBLECLK:
      return 4;
    case SM_CYDOUBLECLK:
      return 4;
    // An unknown index gives 0, which callers cannot tell from a real 0 such as the virtual
    // screen's left edge.
    default:
      return 0;
  }
}

// ---- Headless injection -----------------------------------------------------------------

namespace winc::headless {

bool InjectKey(int vk, bool down) {
  if (vk < 0 || vk > 255)
    return false;
  MSG msg{};
  // Key state and message are made under one lock so that they agree. The shared pointer keeps the
  // queue alive after the lock is released, and the message is queued only then.
  std::shared_ptr<internal::ThreadQueue> queue = WithDesktop([&](Desktop& desk) {
    std::shared_ptr<internal::ThreadQueue> target;
    Window* w = FindWindowLocked(desk.focus);
    // Without a focus window the key table is left unchanged too.
    if (!w)
      return target;
    BYTE& k = desk.keys[vk];
    // Read before the table changes, because lParam reports the previous state.
    bool was_down = (k & 0x80) != 0;
    if (down) {
      // A repeat of a held key must not toggle it again.
      if (!was_down)
        k ^= 0x01;  // Toggle on each new press (Caps Lock).
      k |= 0x80;
    } else {
      k &= ~0x80;
    }
    // Left and right variants also move the shared key.
    int shared = (vk == VK_LSHIFT || vk == VK_RSHIFT)       ? VK_SHIFT
                 : (vk == VK_LCONTROL || vk == VK_RCONTROL) ? VK_CONTROL
                 : (vk == VK_LMENU || vk == VK_RMENU)       ? VK_MENU
                                                            : 0;
    if (shared)
      desk.keys[shared] = static_cast<BYTE>((desk.keys[shared] & 0x01) | (k & 0x80));
    // The table is already updated, so on the release of VK_MENU its down bit is gone; the second
    // test still makes that message a WM_SYSKEYUP.
    bool alt = (desk.keys[VK_MENU] & 0x80) != 0 || (vk == VK_MENU && !down);
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, bit 30 for a key that was down before, bit 31 for a release. A first press
    // gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001; Alt adds bit 29. The scan
    // code bits stay 0.
    LPARAM lparam = 1 | (was_down ? (1 << 30) : 0) | (down ? 0 : (1u << 31) | (1 << 30));
    if (alt)
      lparam |= 1 << 29;
    msg = MSG{w->hwnd, message, static_cast<WPARAM>(vk), lparam, GetMessageTime(), desk.cursor};
    target = w->queue;
    return target;
  });
  return queue && internal::Enqueue(*queue, msg, true);
}

bool InjectMouse(HWND hwnd, UINT message, POINT client_pt, WPARAM keys) {
  MSG msg{};
  std::shared_ptr<internal::ThreadQueue> queue = WithWindow(
      hwnd,
      [&](Window& w, Desktop& desk) {
        POINT o = OriginLocked(&w);
        POINT screen{client_pt.x + w.rect.left + o.x, client_pt.y + w.rect.top + o.y};
        // Clamped before use, so both the stored cursor and the point in the message respect the
        // clip and may differ from the point passed in.
        internal::ClampToCursorClipLocked(desk, &screen);
        desk.cursor = screen;
        // The button state comes from the keys argument, not from the message: a button whose flag
        // is missing becomes up. A press therefore needs its MK_ flag, and a release must leave it
        // out. The toggle bit is kept.
        auto set_button = [&](int vk, WPARAM flag) {
          desk.keys[vk] = static_cast<BYTE>((desk.keys[vk] & 0x01) | ((keys & flag) ? 0x80 : 0));
        };
        set_button(VK_LBUTTON, MK_LBUTTON);
        set_button(VK_RBUTTON, MK_RBUTTON);
        set_button(VK_MBUTTON, MK_MBUTTON);
        Window* target = &w;
        if (Window* cap = FindWindowLocked(desk.capture))
          target = cap;
        // The point is converted again for the window that receives the message. With top-level
        // windows, (5, 5) in one at (100, 100) is (105, 105) on the screen and reaches a capture
        // window at (50, 60) as (55, 45).
        POINT target_origin = OriginLocked(target);
        POINT pt{screen.x - target->rect.left - target_origin.x,
                 screen.y - target->rect.top - target_origin.y};
        msg = MSG{target->hwnd, message, keys, MAKELPARAM(pt.x, pt.y), GetMessageTime(), screen};
        // The capture window may belong to another thread, so its queue is used and not that of
        // the window passed in.
        return target->queue;
      },
      nullptr);
  return queue && internal::Enqueue(*queue, msg, true);
}

bool IsWindowUrgent(HWND hwnd) {
  return WithWindow(
      hwnd, [](Window& w, Desktop&) { return w.urgent; }, false);
}

// Counts requests, not pending ones: neither activation nor FlashWindow with FALSE lowers the
// number.
int WindowFlashCount(HWND hwnd) {
  return WithWindow(
      hwnd, [](Window& w, Desktop&) { return w.flashes; }, 0);
}

std::size_t CountQueuedMessages(DWORD thread_id, UINT message) {
  std::shared_ptr<internal::ThreadQueue> queue = WithDesktop([thread_id](Desktop& desk) {
    auto it = desk.queues.find(thread_id);
    // The desktop does not keep queues alive, so an entry whose queue is gone gives null and
    // counts as no queue.
    return it == desk.queues.end() ? nullptr : it->second.lock();
  });
  if (!queue)
    return 0;
  // The desktop lock is already released here, so the two locks are not held together. The queue's
  // own lock keeps both lists still while they are counted.
  std::lock_guard<std::mutex> lock(queue->mu);
  std::size_t n = 0;
  for (const MSG& m : queue->posted)
    n += m.message == message;
  for (const MSG& m : queue->input)
    n += m.message == message;
  return n;
}

}  // namespace winc::headless
