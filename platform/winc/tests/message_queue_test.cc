// Message queues: posting, retrieval order and filters, quit, cross-thread
// SendMessage, timers on a driven clock, waits and the message-filter hook.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/winc/clock.h"
#include "platform/winc/headless.h"
#include "platform/winc/tests/test_window.h"
#include "platform/winc/winc.h"

using winc_test::MakeWindow;
using winc_test::Recorder;

namespace {

// Installs a manual window clock for the test and restores the steady one.
class MessageQueueTest : public ::testing::Test {
 protected:
  // SetClock is given the address of clock_, a member of the fixture, so time stands still in a
  // test until it calls AdvanceMs.
  void SetUp() override { winc::SetClock(&clock_); }
  void TearDown() override {
    // Tests run on the same thread share its queue, so whatever a test left unread is removed
    // here, a pending WM_QUIT included, and cannot show up in the next test. Nothing removed here
    // is dispatched.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Must come before the fixture and its clock_ are destroyed, or the window code would keep a
    // pointer to a dead clock.
    winc::SetClock(nullptr);
  }
  winc::ManualClock clock_;
};

// Empties the calling thread's queue and returns the message numbers in the order they were
// retrieved. Each message is also dispatched, so a Recorder behind a window sees it and timer
// procedures run. A WM_QUIT ends the drain and is not in the result.
std::vector<UINT> DrainMessages() {
  std::vector<UINT> out;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessageW returns TRUE for WM_QUIT as for other messages, unlike GetMessageW, so the loop
    // has to test for it.
    if (msg.message == WM_QUIT)
      break;
    out.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  return out;
}

// Spins until |thread_id|'s queue exists and waits for a sent message. Used
// only where a peer must be known to be blocked; bounded by the peer's work.
void WaitUntilQueued(std::atomic<bool>& flag) {
  while (!flag.load())
    std::this_thread::yield();
}

}  // namespace

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndFiltersSelect) {
  Recorder rec;
  HWND a = MakeWindow(&rec);
  HWND b = MakeWindow(&rec);
  PostMessageW(a, WM_USER + 1, 0, 0);
  PostMessageW(b, WM_USER + 2, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  PostMessageW(a, WM_USER + 4, 0, 0);

  MSG msg;
  // PM_NOREMOVE leaves the message in the queue, which is why WM_USER + 2 turns up again in the
  // drain below.
  ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(WM_USER + 2, msg.message);
  // A window filter of -1 picks messages that have no window, so this one is taken although
  // WM_USER + 1 and WM_USER + 2 stand before it.
  ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_USER + 3, msg.message);  // Thread messages only.
  EXPECT_EQ(nullptr, msg.hwnd);
  // Equal lower and upper bounds select a single message number, again from behind older messages.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 4, WM_USER + 4, PM_REMOVE));
  EXPECT_EQ(a, msg.hwnd);
  // WM_USER + 3 and WM_USER + 4 are gone by now; the two left come in the order they were posted.
  EXPECT_EQ((std::vector<UINT>{WM_USER + 1, WM_USER + 2}), DrainMessages());
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(MessageQueueTest, PostsFromOtherThreadsWakeGetMessage) {
  DWORD self = GetCurrentThreadId();
  // A thread without a queue cannot be posted to. Were the posters to start first, early posts
  // could be lost and the loop below would wait for a 400th message that does not come.
  PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE);  // Make the queue.
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([self] {
      for (int j = 0; j < 100; ++j)
        PostThreadMessageW(self, WM_USER, 0, 0);
    });
  }
  int got = 0;
  MSG msg;
  // The count is tested before GetMessageW is called, so after 4 * 100 messages the loop ends
  // instead of blocking on an empty queue.
  while (got < 400 && GetMessageW(&msg, nullptr, 0, 0))
    ++got;
  for (auto& t : posters)
    t.join();
  EXPECT_EQ(400, got);
  EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0, WM_USER, 0, 0));  // No such thread.
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWithItsCode) {
  // Posted before WM_USER yet read after it: the quit request is held back until no posted message
  // is left.
  PostQuitMessage(42);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  MSG msg;
  EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_USER, msg.message);
  // GetMessageW returns FALSE for WM_QUIT but still fills in msg, and the exit code is in wParam.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_QUIT, msg.message);
  EXPECT_EQ(42u, msg.wParam);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // Taken once.
}

TEST_F(MessageQueueTest, CrossThreadSendBlocksUntilTheOwnerServesIt) {
  struct Case {
    const char* label;
    void (*serve)();
  };
  const Case kCases[] = {
      {"GetMessage",
       [] {
         MSG msg;
         GetMessageW(&msg, nullptr, 0, 0);
       }},
      {"WaitMessage", [] { WaitMessage(); }},
      {"MsgWaitForMultipleObjectsEx",
       [] { MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Recorder rec;
    DWORD sender_thread = 0;
    BOOL in_send = FALSE;
    // Runs on the thread that owns the window, inside the blocking call under test, so these
    // captured locals are written by the test's own thread and not by the sender.
    rec.handler = [&](HWND, UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
      if (msg != WM_USER)
        return false;
      sender_thread = GetCurrentThreadId();
      // TRUE only while the message being handled was sent by another thread.
      in_send = InSendMessage();
      *result = static_cast<LRESULT>(w + l);
      PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);  // Lets GetMessage return.
      return true;
    };
    HWND hwnd = MakeWindow(&rec);
    std::atomic<bool> sending{false};
    auto reply = std::async(std::launch::async, [&] {
      // Raised before the call because SendMessageW does not return until the owner has answered.
      sending = true;
      return SendMessageW(hwnd, WM_USER, 40, 2);
    });
    WaitUntilQueued(sending);
    c.serve();  // Returns once the sent message has been handled here.
    // 40 and 2 travel as wParam and lParam, and their sum comes back as the handler's result.
    EXPECT_EQ(42, reply.get());
    EXPECT_EQ(GetCurrentThreadId(), sender_thread);
    EXPECT_TRUE(in_send);
    // Removes a WM_NULL the served call did not take. Left in the queue, it could let the next
    // case's call return before its message was sent.
    DrainMessages();
    DestroyWindow(hwnd);
  }
}

TEST_F(MessageQueueTest, PeekMessageServesSentMessages) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  auto reply = std::async(std::launch::async, [&] { return SendMessageW(hwnd, WM_USER, 0, 0); });
  MSG msg;
  // Peeking runs the window procedure for a waiting sent message without reporting it as a result.
  // The loop is needed because the sender may not have got as far as sending.
  while (rec.Count(WM_USER) == 0)
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  // This Recorder has no handler, so the reply is what DefWindowProcW returns for WM_USER.
  EXPECT_EQ(0, reply.get());
  DestroyWindow(hwnd);
}

// Two threads that send to each other's windows at once must both finish:
// a thread blocked in SendMessage serves what is sent to it.
TEST_F(MessageQueueTest, MutualSendsDoNotDeadlock) {
  Recorder main_rec;
  main_rec.handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_USER)
      return false;
    *result = 1;
    return true;
  };
  HWND main_window = MakeWindow(&main_rec);
  std::promise<HWND> peer_window;
  std::atomic<bool> done{false};
  std::thread peer([&] {
    Recorder peer_rec;
    peer_rec.handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
      if (msg != WM_USER)
        return false;
      // While the main thread waits for this reply, call back into it.
      *result = 10 + SendMessageW(main_window, WM_USER, 0, 0);
      return true;
    };
    HWND hwnd = MakeWindow(&peer_rec);
    // The window has to be made on this thread for this thread to own it; the promise hands the
    // handle over once it exists.
    peer_window.set_value(hwnd);
    MSG msg;
    while (!done && GetMessageW(&msg, nullptr, 0, 0))
      DispatchMessageW(&msg);
    DestroyWindow(hwnd);
  });
  HWND peer_hwnd = peer_window.get_future().get();
  // The main thread waits here, the peer's handler sends back to main_window, and this blocked
  // call runs main_rec's handler, which answers 1. The peer then replies 10 + 1 = 11.
  EXPECT_EQ(11, SendMessageW(peer_hwnd, WM_USER, 0, 0));
  // Set before the post below. The other way round, the peer could take WM_NULL, still read false
  // and block in GetMessageW again.
  done = true;
  PostMessageW(peer_hwnd, WM_NULL, 0, 0);
  peer.join();
  DestroyWindow(main_window);
}

TEST_F(MessageQueueTest, SendToAThreadThatEndsReturnsZero) {
  std::promise<HWND> made;
  std::atomic<bool> sending{false};
  std::thread owner([&] {
    Recorder rec;
    made.set_value(MakeWindow(&rec));
    WaitUntilQueued(sending);
    // Wait until the message is queued, then end without serving it.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
      std::this_thread::yield();
  });
  HWND hwnd = made.get_future().get();
  auto reply = std::async(std::launch::async, [&] {
    sending = true;
    return SendMessageW(hwnd, WM_USER, 0, 0);
  });
  // The end of the owner thread is what releases the sender, so the reply is collected only after
  // the join.
  owner.join();
  EXPECT_EQ(0, reply.get());
  EXPECT_FALSE(IsWindow(hwnd));  // The thread's windows end with it.
}

TEST_F(MessageQueueTest, TimersFireOnTheDrivenClockAfterPostedMessages) {
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  // For a window's timer the caller's own id is used and returned.
  EXPECT_EQ(7u, SetTimer(hwnd, 7, 100, nullptr));
  MSG msg;
  clock_.AdvanceMs(99);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  clock_.AdvanceMs(1);
  // The timer fell due before this post, yet WM_USER is read first: timer messages rank behind
  // posted ones.
  PostMessageW(hwnd, WM_USER, 0, 0);
  EXPECT_EQ((std::vector<UINT>{WM_USER, WM_TIMER}), DrainMessages());
  // DrainMessages dispatched the WM_TIMER, so it is the last message the window recorded; wParam
  // carries the timer id.
  EXPECT_EQ(7u, rec.seen.back().wParam);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // Re-armed, not repeated.
  clock_.AdvanceMs(100);
  EXPECT_EQ((std::vector<UINT>{WM_TIMER}), DrainMessages());
  EXPECT_TRUE(KillTimer(hwnd, 7));
  clock_.AdvanceMs(500);
  EXPECT_TRUE(DrainMessages().empty());
  EXPECT_FALSE(KillTimer(hwnd, 7));

  // Periods under the minimum are raised to it.
  SetTimer(hwnd, 8, 1, nullptr);
  // The timer asked for 1 ms but stays silent at 9 ms and fires at 10, the shortest period
  // allowed.
  clock_.AdvanceMs(9);
  EXPECT_TRUE(DrainMessages().empty());
  clock_.AdvanceMs(1);
  EXPECT_EQ((std::vector<UINT>{WM_TIMER}), DrainMessages());
  DestroyWindow(hwnd);  // Its timers go with it.
  clock_.AdvanceMs(100);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, ThreadTimerCallsItsProcedureOnDispatch) {
  // A timer procedure is a plain function pointer and its lambda cannot capture, so the counter is
  // static and reset for repeated runs.
  static int calls;
  calls = 0;
  // With no window the id passed in is ignored and a new one is returned, which must be kept for
  // KillTimer.
  UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(0u, id);
  clock_.AdvanceMs(50);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_TIMER, msg.message);
  EXPECT_EQ(id, msg.wParam);
  // Retrieving the message does not run the procedure; dispatching does, even though the message
  // has no window.
  DispatchMessageW(&msg);
  EXPECT_EQ(1, calls);
  KillTimer(nullptr, id);
}

TEST_F(MessageQueueTest, BlockedGetMessageWakesWhenTheClockReachesATimer) {
  std::atomic<bool> waiting{false};
  std::atomic<UINT> got{0};
  std::thread waiter([&] {
    // The timer is set before the flag goes up. If the clock moved first, the 30 ms would count
    // from the later time and the waiter would stay blocked.
    SetTimer(nullptr, 0, 30, nullptr);
    waiting = true;
    MSG msg;
    GetMessageW(&msg, nullptr, 0, 0);
    got = msg.message;
  });
  WaitUntilQueued(waiting);
  clock_.AdvanceMs(30);
  waiter.join();
  EXPECT_EQ(WM_TIMER, got.load());
}

TEST_F(MessageQueueTest, MsgWaitTimesOutOnTheClockAndSeesInput) {
  std::atomic<bool> waiting{false};
  // 1234 marks "no result yet"; it differs from WAIT_TIMEOUT, which is 0x102.
  std::atomic<DWORD> result{1234};
  std::thread waiter([&] {
    PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE);
    waiting = true;
    result = MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  });
  WaitUntilQueued(waiting);
  // The waiter may read the clock after any step, so step until it gives up.
  while (result.load() == 1234) {
    clock_.AdvanceMs(20);
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(WAIT_TIMEOUT, result.load());

  // Input already seen by a peek still counts with MWMO_INPUTAVAILABLE.
  Recorder rec;
  HWND hwnd = MakeWindow(&rec);
  winc::headless::InjectMouse(hwnd, WM_MOUSEMOVE, POINT{1, 1});
  MSG msg;
  // Leaves the mouse move queued but marks it as seen, which sets up the difference between the
  // next two waits.
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  // Without MWMO_INPUTAVAILABLE only input that arrived since the last look ends the wait, so a
  // zero timeout runs out.
  EXPECT_EQ(WAIT_TIMEOUT, MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0));
  EXPECT_EQ(WAIT_OBJECT_0,
            MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE));
  EXPECT_EQ(WAIT_FAILED, MsgWaitForMultipleObjectsEx(1, nullptr, 0, QS_ALLINPUT, 0));
  DWORD status = GetQueueStatus(QS_MOUSE);
  // The high word tells what is still in the queue, seen or not.
  EXPECT_EQ(QS_MOUSEMOVE, HIWORD(status));
  DestroyWindow(hwnd);
}

TEST_F(MessageQueueTest, MessageFilterHooksChainNewestFirst) {
  static std::vector<int> calls;
  // Hook procedures cannot capture either, and the second one needs its own handle to pass the
  // call on.
  static HHOOK first, second;
  calls.clear();
  first = SetWindowsHookExW(
      WH_MSGFILTER,
      [](int code, WPARAM, LPARAM lparam) -> LRESULT {
        calls.push_back(1);
        return reinterpret_cast<MSG*>(lparam)->message == WM_USER + 1 ? 1 : 0;
      },
      nullptr, GetCurrentThreadId());
  second = SetWindowsHookExW(
      WH_MSGFILTER,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        calls.push_back(2);
        // Returning the older hook's answer lets that hook decide whether the message is consumed.
        return CallNextHookEx(second, code, w, l);
      },
      nullptr, 0);
  ASSERT_TRUE(first && second);
  MSG consumed{nullptr, WM_USER + 1, 0, 0, 0, {}};
  MSG passed{nullptr, WM_USER + 2, 0, 0, 0, {}};
  EXPECT_TRUE(CallMsgFilterW(&consumed, 0x5001));
  EXPECT_FALSE(CallMsgFilterW(&passed, 0x5001));
  // Each CallMsgFilterW runs the newer hook, which then calls the older one: 2, 1 for the consumed
  // message and 2, 1 for the passed one.
  EXPECT_EQ((std::vector<int>{2, 1, 2, 1}), calls);
  EXPECT_TRUE(UnhookWindowsHookEx(second));
  EXPECT_TRUE(UnhookWindowsHookEx(first));
  EXPECT_FALSE(CallMsgFilterW(&consumed, 0x5001));
  EXPECT_EQ(nullptr, SetWindowsHookExW(WH_MSGFILTER + 100, nullptr, nullptr, 0));
}
