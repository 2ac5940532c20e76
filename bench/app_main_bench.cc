// The shortcut manager's dispatch of one UI-loop message with the 30
// shortcuts loaded and 20 handlers registered: a message that is not a key
// (the common case, checked and dropped) and a key that matches.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/main/shortcut_mgr.h"
#include "platform/desktop/hot_key.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

class Counting : public shortcut_rel::IShortCutHandler {
 public:
  bool OnShortCut(int, bool, const shortcut_rel::ShortCutKey&) override {
    ++calls;
    return true;
  }
  int64_t calls = 0;
};

struct Setup {
  Setup() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"ShortcutBenchWindow";
    ::RegisterClassExW(&wc);
    hwnd = ::CreateWindowExW(0, L"ShortcutBenchWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, nullptr, nullptr);
    mgr = ShortcutMgr::GetInstance();
    mgr->LoadShortcut();
    mgr->set_window(hwnd);
    mgr->SetModifierReader([] { return 0u; });
    handlers.resize(20);
    // 20 handlers over the ids the panels use, two on Esc (2 and 19).
    const int ids[] = {2, 19, 3, 4, 7, 9, 10, 11, 12, 15, 16, 17, 20, 5, 6, 8, 13, 14, 21, 22};
    for (int i = 0; i < 20; ++i)
      mgr->RegisterShortcutHandler(ids[i], &handlers[i], i % 2 ? hwnd : nullptr);
  }
  ~Setup() {
    ShortcutMgr::DestroyInstance();
    ::DestroyWindow(hwnd);
  }
  HWND hwnd = nullptr;
  ShortcutMgr* mgr = nullptr;
  std::vector<Counting> handlers;
};

void BM_DispatchNonKeyMessage(benchmark::State& state) {
  Setup s;
  MSG msg{};
  msg.hwnd = s.hwnd;
  msg.message = WM_MOUSEMOVE;
  for (auto _ : state)
    s.mgr->Dispatch(msg);
}
BENCHMARK(BM_DispatchNonKeyMessage);

void BM_DispatchEscKey(benchmark::State& state) {
  Setup s;
  MSG msg{};
  msg.hwnd = s.hwnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_ESCAPE;
  for (auto _ : state)
    s.mgr->Dispatch(msg);
  benchmark::DoNotOptimize(s.handlers[0].calls);
}
BENCHMARK(BM_DispatchEscKey);

}  // namespace
