/*
 * Registers the window class through a function-local static, so the first call to
 * RegisterClassOnce does the work and later calls return its stored result, a failure included.
 */
#include "base/thread_switch.h"

#include "platform/winc/winc.h"

namespace async_task {
namespace {

// COLOR_WINDOW + 1, the window-colour background brush.
constexpr std::uintptr_t kWindowColorBrush = 5 + 1;

}  // namespace

bool CThreadSwitch::RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &CThreadSwitch::WindowProc;
    // Win32 takes a system colour index plus one, cast to a handle, in place of a real brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(kWindowColorBrush);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

WNDPROC CThreadSwitch::GetWindowProc() {
  return &CThreadSwitch::WindowProc;
}

LRESULT CThreadSwitch::WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace async_task
