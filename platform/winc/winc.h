// The Windows window and message-queue functions, for code written against
// them: window classes and windows with window procedures, per-thread message
// queues, posted and sent messages, timers, properties, the message-filter
// hook, focus, capture, cursor, key state and monitors.
//
// Threads: every thread gets a message queue on its first call. A window
// belongs to the thread that created it; its procedure runs only there.
// PostMessage and PostThreadMessage work from any thread. SendMessage to a
// window of another thread blocks until that thread has handled it; the
// message is served while the owner is inside GetMessage, PeekMessage,
// WaitMessage or MsgWaitForMultipleObjectsEx (or is itself blocked in a
// SendMessage). The other functions that change a window are for its own
// thread; calls from elsewhere fail.
#ifndef PLATFORM_WINC_WINC_H_
#define PLATFORM_WINC_WINC_H_

#include "platform/winc/constants.h"
#include "platform/winc/types.h"

// ---- Threads ----------------------------------------------------------------
DWORD GetCurrentThreadId();
// Milliseconds of the window clock (see platform/winc/clock.h), wrapping.
DWORD GetMessageTime();

// ---- Classes and windows ----------------------------------------------------
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
ATOM RegisterClassW(const WNDCLASSW* wc);
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR class_name, WNDCLASSEXW* out);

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
                     LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG GetWindowLongW(HWND hwnd, int index);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);
// Calls |proc| for each top-level window of |thread_id| in creation order
// until it returns FALSE.
BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lparam);
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
BOOL IsChild(HWND parent, HWND hwnd);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int max_count);

// Window properties: named handles attached to a window, dropped with it.
BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetPropW(HWND hwnd, LPCWSTR name);
HANDLE RemovePropW(HWND hwnd, LPCWSTR name);

// Geometry and state. The headless backend has no frame: the client area is
// the whole window.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// SetWindowPos first sends WM_WINDOWPOSCHANGING (lParam a WINDOWPOS the
// window may edit) and applies the request as the window left it; a
// ShowWindow(SW_HIDE) of a visible window sends the same with
// SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER and zero
// coordinates, and hides nothing when the window removed SWP_HIDEWINDOW.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
// Minimised: after ShowWindow with SW_MINIMIZE, SW_SHOWMINIMIZED,
// SW_SHOWMINNOACTIVE or SW_FORCEMINIMIZE, until SW_SHOWNORMAL, SW_RESTORE or
// SW_SHOWMAXIMIZED (the WS_MINIMIZE style bit).
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int max_count);
int GetWindowTextLengthW(HWND hwnd);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);

// ---- Messages ---------------------------------------------------------------
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageW(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// True while the calling thread handles a message sent by another thread.
BOOL InSendMessage();
void PostQuitMessage(int exit_code);
// Returns FALSE for WM_QUIT, TRUE otherwise.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Blocks until a message arrives that no GetMessage/PeekMessage has seen yet.
BOOL WaitMessage();
// The high word holds the kinds of messages in the queue, the low word the
// kinds added since the last call, GetMessage or PeekMessage.
DWORD GetQueueStatus(UINT flags);
// Waits for queue input of the |wake_mask| kinds. Kernel handles do not
// exist on this backend: |count| must be 0. Returns WAIT_OBJECT_0 + count on
// input, WAIT_TIMEOUT, or WAIT_FAILED.
DWORD MsgWaitForMultipleObjectsEx(DWORD count,
                                  const HANDLE* handles,
                                  DWORD timeout_ms,
                                  DWORD wake_mask,
                                  DWORD flags);
DWORD MsgWaitForMultipleObjects(DWORD count,
                                const HANDLE* handles,
                                BOOL wait_all,
                                DWORD timeout_ms,
                                DWORD wake_mask);
// Key-down messages of printable keys post the matching character message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

// ---- Timers -----------------------------------------------------------------
// Timers of a window belong to its thread. Periods under USER_TIMER_MINIMUM
// are raised to it. WM_TIMER is generated when the queue holds nothing else.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Message-filter hooks (WH_MSGFILTER, per thread) -----------------------
HHOOK SetWindowsHookExW(int id_hook, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
// Passes |msg| to the thread's message-filter hooks; TRUE if one consumed it.
BOOL CallMsgFilterW(MSG* msg, int code);

// ---- Focus, activation, capture, cursor and keys ---------------------------
// One desktop for the process: focus, capture and the active window are
// process-wide on this backend.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// |invert| TRUE: the top-level |hwnd| asks for the user's attention (the
// window system's urgency hint) until it is activated; FALSE clears the
// request. Answers whether the window asked for attention before the call.
BOOL FlashWindow(HWND hwnd, BOOL invert);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
// Confines the cursor to |rect| (screen coordinates, right and bottom
// excluded) until ClipCursor(nullptr) or another rectangle: SetCursorPos,
// injected input and the window system's pointer events report positions
// clamped into it. A real pointer cannot be held inside a rectangle here,
// so code that confines a drag also takes the mouse capture, which keeps
// the messages coming wherever the pointer goes; capture and clamping
// together do what ClipCursor does on Windows. An empty |rect| is refused.
BOOL ClipCursor(const RECT* rect);
// The confining rectangle, or the primary monitor when the cursor is free.
BOOL GetClipCursor(RECT* rect);
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

// ---- Caret -------------------------------------------------------------------
// One caret per thread, owned by a window of that thread, as on Windows. The
// layer draws nothing: the caret's place tells the backend where text input
// happens (the input method's candidate window follows it). A bitmap is
// accepted and only its width and height are used. Positions are in the
// owner's client coordinates. A new caret replaces the thread's old one;
// destroying the owner destroys the caret.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* pt);

// ---- Monitors and metrics ---------------------------------------------------
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
int GetSystemMetrics(int index);

// ---- Unsuffixed names (the program is a wide-character build) --------------
inline ATOM RegisterClassEx(const WNDCLASSEXW* wc) {
  return RegisterClassExW(wc);
}
inline ATOM RegisterClass(const WNDCLASSW* wc) {
  return RegisterClassW(wc);
}
inline HWND CreateWindowEx(DWORD ex_style,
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
  return CreateWindowExW(ex_style, class_name, window_name, style, x, y, width, height, parent,
                         menu, instance, param);
}
inline LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}
inline LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(proc, hwnd, msg, wparam, lparam);
}
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetWindowLongPtrW(hwnd, index, value);
}
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return GetWindowLongPtrW(hwnd, index);
}
inline BOOL SetProp(HWND hwnd, LPCWSTR name, HANDLE data) {
  return SetPropW(hwnd, name, data);
}
inline HANDLE GetProp(HWND hwnd, LPCWSTR name) {
  return GetPropW(hwnd, name);
}
inline HANDLE RemoveProp(HWND hwnd, LPCWSTR name) {
  return RemovePropW(hwnd, name);
}
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return PostMessageW(hwnd, msg, wparam, lparam);
}
inline BOOL PostThreadMessage(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam) {
  return PostThreadMessageW(thread_id, msg, wparam, lparam);
}
inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(hwnd, msg, wparam, lparam);
}
inline BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  return GetMessageW(msg, hwnd, filter_min, filter_max);
}
inline BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  return PeekMessageW(msg, hwnd, filter_min, filter_max, remove);
}
inline LRESULT DispatchMessage(const MSG* msg) {
  return DispatchMessageW(msg);
}
inline BOOL CallMsgFilter(MSG* msg, int code) {
  return CallMsgFilterW(msg, code);
}
inline HHOOK SetWindowsHookEx(int id_hook, HOOKPROC proc, HINSTANCE module, DWORD thread_id) {
  return SetWindowsHookExW(id_hook, proc, module, thread_id);
}
inline BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
  return SetWindowTextW(hwnd, text);
}
inline int GetWindowText(HWND hwnd, LPWSTR buffer, int max_count) {
  return GetWindowTextW(hwnd, buffer, max_count);
}
inline BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  return GetMonitorInfoW(monitor, info);
}

#endif  // PLATFORM_WINC_WINC_H_
