#include "base/message_pump_for_ui.h"

#include "base/thread_switch.h"
#include "platform/winc/winc.h"

namespace async_task {

MessagePumpForUI::MessagePumpForUI(const TickClock* clock)
    : MessagePumpWin(clock), owner_thread_(GetCurrentThreadId()) {
  if (!CThreadSwitch::RegisterClassOnce())
    return;
  message_hwnd_ = CreateWindowExW(0, CThreadSwitch::kClassName, L"VskaTaskWnd", WS_POPUP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  GetDesktopWindow(), nullptr, nullptr, nullptr);
  if (!message_hwnd_)
    return;
  SetWindowLongPtrW(message_hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(message_hwnd_, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(&MessagePumpForUI::CALLBACK_WndProc));
}

MessagePumpForUI::~MessagePumpForUI() {
  if (!message_hwnd_)
    return;
  // Messages still queued for the window must not reach this pump any more.
  SetWindowLongPtrW(message_hwnd_, GWLP_USERDATA, 0);
  SetWindowLongPtrW(message_hwnd_, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(CThreadSwitch::GetWindowProc()));
  if (GetCurrentThreadId() == owner_thread_) {
    DestroyWindow(message_hwnd_);
  } else {
    // The last reference was a poster's on another thread; the window's own
    // thread closes it.
    PostMessageW(message_hwnd_, WM_CLOSE, 0, 0);
  }
  message_hwnd_ = nullptr;
}

void MessagePumpForUI::WakeUp() {
  if (have_work_.exchange(1, std::memory_order_acq_rel) == 1)
    return;  // Already pending.
  if (message_hwnd_) {
    PostMessageW(message_hwnd_, kMsgHaveWork, reinterpret_cast<WPARAM>(this), kHaveWorkParam);
  }
}

void MessagePumpForUI::SetWakeUpTime(int64_t time_us) {
  delayed_work_time_ = time_us;
  if (!message_hwnd_)
    return;
  int64_t delay = GetCurrentDelay();
  if (delay < USER_TIMER_MINIMUM)
    delay = USER_TIMER_MINIMUM;
  if (delay > USER_TIMER_MAXIMUM)
    delay = USER_TIMER_MAXIMUM;
  SetTimer(message_hwnd_, TimerId(), static_cast<UINT>(delay), nullptr);
}

LRESULT MessagePumpForUI::CALLBACK_WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* pump = reinterpret_cast<MessagePumpForUI*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (pump) {
    if (msg == WM_TIMER) {
      pump->HandleTimerMessage();
      return 0;
    }
    if (msg == kMsgHaveWork) {
      if (lparam == kTimerParam) {
        pump->HandleTimerMessage();
      } else if (lparam == kHaveWorkParam) {
        pump->HandleWorkMessage();
      }
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void MessagePumpForUI::HandleWorkMessage() {
  // Outside Run another loop pumps messages (a message box before the loop
  // starts): only clear the flag; tasks wait until Run.
  if (!state_) {
    have_work_.store(0, std::memory_order_release);
    return;
  }
  ProcessPumpReplacementMessage();
}

void MessagePumpForUI::HandleTimerMessage() {
  KillTimer(message_hwnd_, TimerId());
  if (!state_)
    return;
  state_->delegate->RunDelayedWork(delayed_work_time_);
  if (delayed_work_time_ != 0)
    SetWakeUpTime(delayed_work_time_);
}

void MessagePumpForUI::DoRunLoop() {
  for (;;) {
    bool more_work_is_plausible = ProcessNextWindowsMessage();
    if (state_->should_quit)
      break;

    more_work_is_plausible |= state_->delegate->RunImmediateWork();
    if (state_->should_quit)
      break;

    more_work_is_plausible |= state_->delegate->RunDelayedWork(delayed_work_time_);
    // No delayed work left: the modal-loop timer is not needed.
    if (more_work_is_plausible && delayed_work_time_ == 0)
      KillTimer(message_hwnd_, TimerId());
    if (state_->should_quit)
      break;

    if (more_work_is_plausible)
      continue;

    more_work_is_plausible = state_->delegate->RunIdleWork();
    if (state_->should_quit)
      break;
    if (more_work_is_plausible)
      continue;

    WaitForWork();
  }
}

void MessagePumpForUI::WaitForWork() {
  int64_t delay = GetCurrentDelay();
  DWORD timeout = delay < 0 ? INFINITE : static_cast<DWORD>(delay);
  DWORD result = MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result != WAIT_OBJECT_0)
    return;
  MSG msg{};
  DWORD queue_status = GetQueueStatus(QS_MOUSE);
  bool mouse_without_message =
      (HIWORD(queue_status) & QS_MOUSE) &&
      !PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) &&
      !PeekMessageW(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_NOREMOVE);
  // Input that no message shows belongs to an attached thread: wait for a
  // message of our own instead of spinning.
  if (mouse_without_message || !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
    WaitMessage();
}

bool MessagePumpForUI::ProcessNextWindowsMessage() {
  bool sent_messages_in_queue = (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
  MSG msg;
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    return ProcessMessageHelper(msg);
  return sent_messages_in_queue;
}

bool MessagePumpForUI::ProcessMessageHelper(const MSG& original) {
  MSG msg = original;
  if (msg.message == WM_QUIT) {
    // Ends this run; the outer loop sees the quit too.
    state_->should_quit = true;
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (msg.message == kMsgHaveWork && msg.hwnd == message_hwnd_) {
    return ProcessPumpReplacementMessage();
  }
  if (CallMsgFilterW(&msg, kMessageFilterCode))
    return true;

  observers_.ForEach([&msg](Observer* o) { o->BeforeMessage(msg); });
  TranslateMessage(&msg);
  // An observer may have changed the record into our own message.
  if (msg.message == kMsgHaveWork && msg.hwnd == message_hwnd_) {
    return ProcessPumpReplacementMessage();
  }
  DispatchMessageW(&msg);
  observers_.ForEach([&msg](Observer* o) { o->AfterMessage(msg); });
  return true;
}

bool MessagePumpForUI::ProcessPumpReplacementMessage() {
  // Let one other message through for each have-work message consumed, so
  // tasks never starve input and paint messages.
  MSG msg;
  bool have_message = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
  // Reset after the removal so that a new wake-up can be posted (and the
  // message taken cannot be one).
  have_work_.store(0, std::memory_order_release);
  // A task of this wake-up runs before the message let through: that
  // message may open a modal loop (a click that opens a dialog), which runs
  // tasks only on a wake-up, and the loop leaves one pending while tasks
  // remain (MessageLoop::RunImmediateWork).
  if (state_)
    state_->delegate->RunImmediateWork();
  if (!have_message)
    return false;
  if (msg.message == kRepostedMessage) {
    PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    MSG next;
    if (!PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE) || next.message == kRepostedMessage) {
      return false;
    }
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  }
  return ProcessMessageHelper(msg);
}

}  // namespace async_task
