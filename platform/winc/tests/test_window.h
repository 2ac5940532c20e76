// Test helpers: a window class whose procedure records what it receives and
// can run a handler per message.
#ifndef PLATFORM_WINC_TESTS_TEST_WINDOW_H_
#define PLATFORM_WINC_TESTS_TEST_WINDOW_H_

#include <functional>
#include <mutex>
#include <vector>

#include "platform/winc/winc.h"

namespace winc_test {

struct Recorder {
  std::mutex mu;
  std::vector<MSG> seen;       // Guarded by mu.
  std::vector<DWORD> threads;  // Thread of each message. Guarded by mu.
  // Handler for a message; returns true with *result set when it handled it.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;

  std::vector<UINT> Messages() {
    std::lock_guard<std::mutex> lock(mu);
    std::vector<UINT> out;
    for (const MSG& m : seen)
      out.push_back(m.message);
    return out;
  }
  size_t Count(UINT message) {
    std::lock_guard<std::mutex> lock(mu);
    size_t n = 0;
    for (const MSG& m : seen)
      n += m.message == message;
    return n;
  }
};

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* rec = reinterpret_cast<Recorder*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (rec) {
    {
      std::lock_guard<std::mutex> lock(rec->mu);
      rec->seen.push_back(MSG{hwnd, msg, wparam, lparam, 0, {}});
      rec->threads.push_back(GetCurrentThreadId());
    }
    LRESULT result = 0;
    if (rec->handler && rec->handler(hwnd, msg, wparam, lparam, &result))
      return result;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

inline const wchar_t* RecordingClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = L"WincTestRecorder";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return L"WincTestRecorder";
}

inline HWND MakeWindow(Recorder* rec,
                       HWND parent = nullptr,
                       DWORD style = WS_POPUP,
                       RECT r = RECT{10, 20, 110, 70}) {
  return CreateWindowExW(0, RecordingClass(), L"test", style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, nullptr, nullptr, rec);
}

}  // namespace winc_test

#endif  // PLATFORM_WINC_TESTS_TEST_WINDOW_H_
