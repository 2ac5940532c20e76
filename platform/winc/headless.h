// Test helpers of the headless backend: the desktop's monitors, input
// injection (keys and mouse arrive as queue input, as from a real device) and
// a look into a thread's queue.
#ifndef PLATFORM_WINC_HEADLESS_H_
#define PLATFORM_WINC_HEADLESS_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/winc/backend.h"
#include "platform/winc/types.h"

namespace winc::headless {

// The backend used when no other is installed: no real windows, one
// 1920x1080 monitor unless SetMonitors() says otherwise.
std::unique_ptr<Backend> MakeHeadlessBackend();

// Replaces the monitors the headless backend reports. Any thread.
void SetMonitors(std::vector<MonitorSpec> monitors);

// A key press or release for the focus window: updates the key state and
// queues WM_KEYDOWN/WM_KEYUP (WM_SYSKEY… while Alt is down). Returns false
// when no window has the focus.
bool InjectKey(int vk, bool down);

// A mouse message for |hwnd| (or the capture window, when one is set) at
// |client_pt| of |hwnd|: moves the cursor, updates the button state and
// queues the message with |keys| (MK_* flags) as wParam. Returns false when
// |hwnd| is not a window.
bool InjectMouse(HWND hwnd, UINT message, POINT client_pt, WPARAM keys = 0);

// How many messages with |message| wait in the queue of |thread_id| (posted
// and input messages). 0 when that thread has no queue.
std::size_t CountQueuedMessages(DWORD thread_id, UINT message);

// Whether |hwnd| asks for attention (FlashWindow, until activated), and how
// many times FlashWindow asked for it.
bool IsWindowUrgent(HWND hwnd);
int WindowFlashCount(HWND hwnd);

}  // namespace winc::headless

#endif  // PLATFORM_WINC_HEADLESS_H_
