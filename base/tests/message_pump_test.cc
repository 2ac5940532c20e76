// Pump-specific behaviour: the UI pump over the headless window layer (wake
// coalescing, timers in modal loops, WM_QUIT, the reposted message, hooks,
// observers, sent messages) and the I/O pump's handlers.
#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "base/message_loop.h"
#include "base/message_loop_proxy.h"
#include "base/message_pump_for_io.h"
#include "base/message_pump_for_ui.h"
#include "base/tests/async_test_util.h"
#include "platform/winc/clock.h"
#include "platform/winc/headless.h"
#include "platform/winc/winc.h"

using async_task::MessageLoop;
using async_task::MessageLoopForUI;
using async_task::MessagePumpForUI;
using async_test::Fn;
using async_test::RunUntilIdle;

namespace {

class UIPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winc::SetClock(&clock_);
    loop_ = std::make_unique<MessageLoopForUI>(&clock_);
  }
  void TearDown() override {
    loop_.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    winc::SetClock(nullptr);
  }
  size_t HaveWorkMessages() {
    return winc::headless::CountQueuedMessages(GetCurrentThreadId(),
                                               MessagePumpForUI::kMsgHaveWork);
  }
  MessagePumpForUI* pump() { return static_cast<MessagePumpForUI*>(loop_->pump_win()); }

  async_test::TestClock clock_;
  async_test::Log log_;
  std::unique_ptr<MessageLoopForUI> loop_;
};

// A plain window that records the messages it gets.
struct TestWindow {
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg >= WM_USER) {
      self->got.push_back(msg);
      if (self->on_message)
        return self->on_message(msg, w, l);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, w, l);
  }
  TestWindow() {
    static bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = &TestWindow::Proc;
      wc.lpszClassName = L"PumpTestWindow";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    hwnd = CreateWindowExW(0, L"PumpTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TestWindow() { DestroyWindow(hwnd); }
  HWND hwnd;
  std::vector<UINT> got;
  std::function<LRESULT(UINT, WPARAM, LPARAM)> on_message;
};

}  // namespace

TEST_F(UIPumpTest, HasAHiddenVskaTaskWndWindow) {
  HWND hwnd = pump()->message_window();
  ASSERT_TRUE(IsWindow(hwnd));
  wchar_t name[32];
  GetClassNameW(hwnd, name, 32);
  EXPECT_EQ(std::wstring(L"VskaTaskWnd"), name);
  GetWindowTextW(hwnd, name, 32);
  EXPECT_EQ(std::wstring(L"VskaTaskWnd"), name);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  WNDCLASSEXW wc{};
  ASSERT_TRUE(GetClassInfoExW(nullptr, L"VskaTaskWnd", &wc));
  EXPECT_EQ(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, wc.style);
  loop_.reset();
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(UIPumpTest, ManyWakeUpsMakeOneHaveWorkMessage) {
  std::thread([this] {
    for (int i = 0; i < 10; ++i)
      loop_->PostTask(log_.Record("task"));
  }).join();
  EXPECT_EQ(1u, HaveWorkMessages());
  RunUntilIdle(loop_.get());
  EXPECT_EQ(10u, log_.entries().size());
  EXPECT_EQ(0u, HaveWorkMessages());

  // The pump's own flag coalesces too, and re-arms once consumed.
  std::thread([this] {
    for (int i = 0; i < 10; ++i)
      pump()->WakeUp();
  }).join();
  EXPECT_EQ(1u, HaveWorkMessages());
  RunUntilIdle(loop_.get());
  pump()->WakeUp();
  EXPECT_EQ(1u, HaveWorkMessages());
}

TEST_F(UIPumpTest, DelayedTaskOnAnIdlePumpRunsAfterItsOwnDelay) {
  // 3 ms is below the 10 ms window-timer minimum: only the wait's time-out
  // can run it.
  loop_->PostTask(Fn([] { MessageLoop::current()->Quit(); }), 3);
  std::thread helper;
  loop_->PostTask(Fn([&] { helper = std::thread([this] { clock_.AdvanceMs(3); }); }));
  loop_->Run();
  helper.join();
}

TEST_F(UIPumpTest, ModalLoopInsideATaskKeepsRunningTasksAndTimers) {
  loop_->PostTask(Fn([this] {
    MessageLoop* loop = MessageLoop::current();
    loop->PostTask(Fn([this] {
                     log_.Add("delayed, by the window timer");
                     PostQuitMessage(0);  // Closes the "message box".
                   }),
                   20);
    loop->PostTask(Fn([this] {
      log_.Add("immediate, inside the modal loop");
      clock_.AdvanceMs(20);
    }));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {  // A message box's loop.
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    log_.Add("modal loop ended");
  }));
  RunUntilIdle(loop_.get());
  EXPECT_EQ((std::vector<std::string>{"immediate, inside the modal loop",
                                      "delayed, by the window timer", "modal loop ended"}),
            log_.entries());
}

// A dialog's message loop: runs until |done| or 2 s have passed; false on
// the time-out.
bool RunDialogLoop(HWND window, const bool& done) {
  std::atomic<bool> ended{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !ended; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!ended)
      PostMessageW(window, WM_USER + 9, 0, 0);
  });
  bool timed_out = false;
  MSG msg;
  while (!done && GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_USER + 9 && msg.hwnd == window) {
      timed_out = true;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ended = true;
  watchdog.join();
  return !timed_out;
}

TEST_F(UIPumpTest, DialogLoopsOpenedWhileTasksWaitStillRunThem) {
  TestWindow window;
  bool done = false;
  // A click (WM_USER) opens a dialog that waits for the answer of its
  // request, a task posted as it opens.
  window.on_message = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg != WM_USER)
      return 0;
    done = false;
    MessageLoop::current()->PostTask(Fn([&] {
      log_.Add("answer");
      done = true;
    }));
    log_.Add(RunDialogLoop(window.hwnd, done) ? "dialog closed" : "dialog timed out");
    return 0;
  };
  const std::vector<std::string> expected{"before the click", "answer", "dialog closed"};
  {
    SCOPED_TRACE("the click behind the wake-up of a task, in the loop's own run");
    loop_->PostTask(log_.Record("before the click"));
    PostMessageW(window.hwnd, WM_USER, 0, 0);
    RunUntilIdle(loop_.get());
    EXPECT_EQ(expected, log_.entries());
  }
  log_.Clear();
  {
    SCOPED_TRACE("the same inside another dialog's loop");
    bool outer_done = false;
    loop_->PostTask(Fn([&] {
      MessageLoop::current()->PostTask(log_.Record("before the click"));
      PostMessageW(window.hwnd, WM_USER, 0, 0);
      MessageLoop::current()->PostTask(Fn([&] { outer_done = true; }));
      RunDialogLoop(window.hwnd, outer_done);
    }));
    RunUntilIdle(loop_.get());
    EXPECT_EQ(expected, log_.entries());
  }
  log_.Clear();
  {
    SCOPED_TRACE("a task opens the dialog with a task queued behind it");
    loop_->PostTask(Fn([&] {
      done = false;
      log_.Add(RunDialogLoop(window.hwnd, done) ? "dialog closed" : "dialog timed out");
    }));
    loop_->PostTask(Fn([&] {
      log_.Add("queued behind");
      done = true;
    }));
    RunUntilIdle(loop_.get());
    EXPECT_EQ((std::vector<std::string>{"queued behind", "dialog closed"}), log_.entries());
  }
}

TEST_F(UIPumpTest, TasksWaitWhileAnotherLoopPumpsBeforeRun) {
  loop_->PostTask(log_.Record("early"));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&msg);  // A start-up box.
  EXPECT_TRUE(log_.entries().empty());
  // "early" is still waiting in the loop: Run takes both at its start.
  loop_->PostTask(log_.Record("later"));
  RunUntilIdle(loop_.get());
  EXPECT_EQ((std::vector<std::string>{"early", "later"}), log_.entries());
}

TEST_F(UIPumpTest, QuitMessageEndsTheInnermostRunAndReachesTheOuter) {
  loop_->PostTask(Fn([this] {
    PostQuitMessage(7);
    MessageLoop::current()->Run();  // Ended by WM_QUIT.
    log_.Add("nested ended");
  }));
  loop_->Run();  // Ended by the reposted WM_QUIT.
  EXPECT_EQ((std::vector<std::string>{"nested ended"}), log_.entries());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(7u, msg.wParam);
}

TEST_F(UIPumpTest, RepostedMessageMetAsReplacementGoesToTheBack) {
  TestWindow window;
  loop_->PostTask(new async_task::ThreadQuitTask());  // Queues the have-work message first.
  PostMessageW(window.hwnd, MessagePumpForUI::kRepostedMessage, 0, 0);
  PostMessageW(window.hwnd, WM_USER, 0, 0);
  loop_->Run();
  RunUntilIdle(loop_.get());
  EXPECT_EQ((std::vector<UINT>{WM_USER, MessagePumpForUI::kRepostedMessage}), window.got);
}

TEST_F(UIPumpTest, FilterHookAndObserversSeeDispatchedMessages) {
  TestWindow window;
  static int filtered;
  filtered = 0;
  HHOOK hook = SetWindowsHookExW(
      WH_MSGFILTER,
      [](int code, WPARAM, LPARAM l) -> LRESULT {
        auto* msg = reinterpret_cast<MSG*>(l);
        if (code != MessagePumpForUI::kMessageFilterCode || msg->message != WM_USER + 1)
          return 0;
        ++filtered;
        return 1;  // Consumed: not dispatched.
      },
      nullptr, GetCurrentThreadId());
  struct Observer : async_task::MessagePumpWin::Observer {
    std::vector<UINT> before, after;
    void BeforeMessage(const MSG& m) override { before.push_back(m.message); }
    void AfterMessage(const MSG& m) override { after.push_back(m.message); }
  } observer;
  loop_->pump_win()->AddObserver(&observer);
  PostMessageW(window.hwnd, WM_USER + 1, 0, 0);
  PostMessageW(window.hwnd, WM_USER + 2, 0, 0);
  RunUntilIdle(loop_.get());
  loop_->pump_win()->RemoveObserver(&observer);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(1, filtered);
  EXPECT_EQ((std::vector<UINT>{WM_USER + 2}), window.got);
  EXPECT_EQ((std::vector<UINT>{WM_USER + 2}), observer.before);
  EXPECT_EQ(observer.before, observer.after);
}

TEST_F(UIPumpTest, MessagesSentFromAnotherThreadAreServedWhileTheLoopWaits) {
  TestWindow window;
  window.on_message = [](UINT, WPARAM w, LPARAM) -> LRESULT { return static_cast<LRESULT>(w * 2); };
  auto proxy = async_task::MessageLoopProxy::CreateForCurrentThread();
  LRESULT reply = 0;
  std::thread sender([&] {
    reply = SendMessageW(window.hwnd, WM_USER, 21, 0);
    proxy->PostTask(new async_task::ThreadQuitTask());
  });
  loop_->Run();
  sender.join();
  EXPECT_EQ(42, reply);
}

TEST(IOPumpTest, ReadyDescriptorCallsItsHandlerOnTheLoopThread) {
  async_task::MessageLoopForIO loop;
  struct Handler : async_task::MessagePumpForIO::IOHandler {
    std::thread::id thread;
    std::string got;
    void OnIOCompleted(int fd, uint32_t events, int error) override {
      char buf[16];
      ssize_t n = read(fd, buf, sizeof(buf));
      if (n > 0)
        got.append(buf, static_cast<size_t>(n));
      thread = std::this_thread::get_id();
      MessageLoop::current()->Quit();
    }
  } handler;
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  async_task::MessagePumpForIO* pump = loop.pump_io();
  ASSERT_TRUE(pump->is_valid());
  ASSERT_TRUE(pump->RegisterIOHandler(fds[0], EPOLLIN, &handler));
  EXPECT_FALSE(pump->RegisterIOHandler(fds[0], EPOLLIN, &handler));  // Once only.
  std::thread writer([&] { EXPECT_EQ(4, write(fds[1], "ping", 4)); });
  loop.Run();
  writer.join();
  EXPECT_EQ("ping", handler.got);
  EXPECT_EQ(std::this_thread::get_id(), handler.thread);
  pump->UnregisterIOHandler(fds[0]);
  close(fds[0]);
  close(fds[1]);
}
