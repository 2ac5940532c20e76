// The pump of threads that own windows: runs the thread's window messages and
// the loop's tasks together. Wake-ups are a have-work message (0x8FFF) posted
// to a hidden "VskaTaskWnd" window, at most one pending at a time; delayed
// work uses the wait's time-out, and a window timer (at least 10 ms) keeps
// tasks running while a modal loop (message box, window drag) pumps messages.
#ifndef BASE_MESSAGE_PUMP_FOR_UI_H_
#define BASE_MESSAGE_PUMP_FOR_UI_H_

#include "base/message_pump_win.h"

namespace async_task {

class MessagePumpForUI : public MessagePumpWin {
 public:
  static constexpr UINT kMsgHaveWork = 0x8FFF;
  static constexpr LPARAM kHaveWorkParam = 0x401;
  static constexpr LPARAM kTimerParam = 0x113;
  static constexpr UINT kRepostedMessage = 0x93FE;
  static constexpr int kMessageFilterCode = 0x5001;

  // Loop thread. |clock|: the loop clock; not owned. Null: steady clock.
  explicit MessagePumpForUI(const TickClock* clock = nullptr);
  ~MessagePumpForUI() override;

  void WakeUp() override;
  void SetWakeUpTime(int64_t time_us) override;

  // The hidden message window; null when it could not be created.
  HWND message_window() const { return message_hwnd_; }

 private:
  static LRESULT CALLBACK_WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  UINT_PTR TimerId() const { return reinterpret_cast<UINT_PTR>(this); }

  void DoRunLoop() override;
  void WaitForWork();
  void HandleWorkMessage();
  void HandleTimerMessage();
  bool ProcessNextWindowsMessage();
  bool ProcessMessageHelper(const MSG& msg);
  bool ProcessPumpReplacementMessage();

  HWND message_hwnd_ = nullptr;  // Set in the constructor, cleared in the destructor.
  DWORD owner_thread_ = 0;
};

}  // namespace async_task

#endif  // BASE_MESSAGE_PUMP_FOR_UI_H_
