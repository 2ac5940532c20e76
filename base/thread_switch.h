// The window class of the UI pump's hidden message window, "VskaTaskWnd".
// Its own procedure handles no message; the pump replaces it with its own
// once the window exists. The class is registered once per process and stays
// registered until the process ends.
#ifndef BASE_THREAD_SWITCH_H_
#define BASE_THREAD_SWITCH_H_

#include "platform/winc/types.h"

namespace async_task {

class CThreadSwitch {
 public:
  static constexpr const wchar_t* kClassName = L"VskaTaskWnd";

  // Any thread. Registers the class on first use; true when it is registered.
  static bool RegisterClassOnce();
  static WNDPROC GetWindowProc();

 private:
  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
};

}  // namespace async_task

#endif  // BASE_THREAD_SWITCH_H_
