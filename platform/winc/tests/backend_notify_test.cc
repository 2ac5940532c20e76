// What the window layer tells its backend: style, enable, capture and text
// changes, each once per real change, made with no window-layer lock held
// (the recording backend reads the window's state back inside each call).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/winc/backend.h"
#include "platform/winc/headless.h"
#include "platform/winc/tests/test_window.h"
#include "platform/winc/winc.h"

namespace {

struct Note {
  std::string kind;
  HWND hwnd;
  HWND other;  // Capture: the new capture window.
  LONG_PTR value;
};

// Runs on the polling thread inside each Poll(), when set. Tests set it
// before starting the thread that peeks and clear it after joining.
std::function<void()> g_on_poll;
std::atomic<int> g_polls{0};

// The headless wait with its polls counted.
class CountingWaitSource : public winc::WaitSource {
 public:
  explicit CountingWaitSource(std::unique_ptr<winc::WaitSource> inner) : inner_(std::move(inner)) {}
  void Wait(int64_t timeout_us) override { inner_->Wait(timeout_us); }
  void Signal() override { inner_->Signal(); }
  void Poll() override {
    ++g_polls;
    if (g_on_poll)
      g_on_poll();
  }

 private:
  std::unique_ptr<winc::WaitSource> inner_;
};

// The headless backend with every notification recorded.
class RecordingBackend : public winc::Backend {
 public:
  RecordingBackend() : inner_(winc::headless::MakeHeadlessBackend()) {}

  std::unique_ptr<winc::WaitSource> CreateWaitSource() override {
    return std::make_unique<CountingWaitSource>(inner_->CreateWaitSource());
  }
  std::vector<winc::MonitorSpec> Monitors() const override { return inner_->Monitors(); }

  void WindowStyleChanged(HWND hwnd) override {
    Add({"style", hwnd, nullptr, GetWindowLongPtrW(hwnd, GWL_STYLE)});
  }
  void WindowEnabled(HWND hwnd, bool enabled) override {
    // The new state is already visible to the backend.
    Add({"enabled", hwnd, nullptr, (enabled ? 2 : 0) + (IsWindowEnabled(hwnd) ? 1 : 0)});
  }
  void CaptureChanged(HWND old_capture, HWND new_capture) override {
    Add({"capture", old_capture, new_capture, reinterpret_cast<LONG_PTR>(GetCapture())});
  }
  void CaretChanged(HWND hwnd, const RECT* r) override {
    POINT pt{-1, -1};
    bool has = GetCaretPos(&pt) != FALSE;  // The thread's state is already updated.
    Add({"caret", hwnd, nullptr,
         r ? (r->left * 1000000 + r->top * 1000 + (r->bottom - r->top)) : -1});
    if (r)
      EXPECT_TRUE(has && pt.x == r->left && pt.y == r->top);
    else
      EXPECT_FALSE(has);
  }
  void WindowShown(HWND hwnd, bool visible, bool activate) override {
    Add({"shown", hwnd, nullptr, (visible ? 2 : 0) + (activate ? 1 : 0)});
  }
  void WindowTextChanged(HWND hwnd) override {
    Add({"text", hwnd, nullptr, GetWindowTextLengthW(hwnd)});
  }
  void WindowUrgencyChanged(HWND hwnd, bool urgent) override {
    Add({"urgent", hwnd, nullptr, urgent ? 1 : 0});
  }
  void WindowBroughtToFront(HWND hwnd) override {
    Add({"front", hwnd, nullptr, GetForegroundWindow() == hwnd ? 1 : 0});
  }

  std::vector<Note> Take() {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<Note> out;
    out.swap(notes_);
    return out;
  }

 private:
  void Add(Note n) {
    std::lock_guard<std::mutex> lock(mu_);
    notes_.push_back(std::move(n));
  }

  std::unique_ptr<winc::Backend> inner_;
  std::mutex mu_;
  std::vector<Note> notes_;
};

// Installed before main(), while no message queue exists yet.
RecordingBackend* const g_recording = [] {
  auto backend = std::make_unique<RecordingBackend>();
  RecordingBackend* raw = backend.get();
  return winc::SetBackend(std::move(backend)) ? raw : nullptr;
}();

class BackendNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, g_recording) << "the recording backend was not installed";
    hwnd_ = winc_test::MakeWindow(&rec_, nullptr, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(hwnd_);
    g_recording->Take();
  }
  void TearDown() override {
    if (IsWindow(hwnd_))
      DestroyWindow(hwnd_);
  }

  winc_test::Recorder rec_;
  HWND hwnd_ = nullptr;
};

TEST_F(BackendNotifyTest, StyleChangesAreReportedOnceWithTheNewStyle) {
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style | WS_CAPTION);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style | WS_CAPTION);  // No change.
  SetWindowLongW(hwnd_, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, GetWindowLongPtrW(hwnd_, GWLP_USERDATA));
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(2u, notes.size());
  EXPECT_EQ("style", notes[0].kind);
  EXPECT_EQ(hwnd_, notes[0].hwnd);
  EXPECT_EQ(style | WS_CAPTION, notes[0].value);
  EXPECT_EQ("style", notes[1].kind);
}

TEST_F(BackendNotifyTest, AttentionRequestsEndOnActivation) {
  winc_test::Recorder other_rec;
  HWND other = winc_test::MakeWindow(&other_rec, nullptr, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(other);
  SetActiveWindow(other);
  g_recording->Take();
  EXPECT_FALSE(FlashWindow(hwnd_, TRUE)) << "no request before";
  EXPECT_TRUE(FlashWindow(hwnd_, TRUE));
  EXPECT_TRUE(winc::headless::IsWindowUrgent(hwnd_));
  EXPECT_EQ(2, winc::headless::WindowFlashCount(hwnd_));
  // Activation clears it, once; the foreground step brings the window to
  // the front after it is the foreground window.
  SetForegroundWindow(hwnd_);
  EXPECT_FALSE(winc::headless::IsWindowUrgent(hwnd_));
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(4u, notes.size());
  EXPECT_EQ("urgent", notes[0].kind);
  EXPECT_EQ(1, notes[0].value);
  EXPECT_EQ("urgent", notes[2].kind);
  EXPECT_EQ(0, notes[2].value);
  EXPECT_EQ("front", notes[3].kind);
  EXPECT_EQ(1, notes[3].value);
  EXPECT_FALSE(FlashWindow(nullptr, TRUE));
  DestroyWindow(other);
}

TEST_F(BackendNotifyTest, EnableChangesAreReportedBeforeWmEnable) {
  EnableWindow(hwnd_, FALSE);
  EnableWindow(hwnd_, FALSE);  // Already disabled.
  EnableWindow(hwnd_, TRUE);
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(2u, notes.size());
  EXPECT_EQ("enabled", notes[0].kind);
  EXPECT_EQ(0, notes[0].value);  // Told "disabled" and the window is disabled.
  EXPECT_EQ(3, notes[1].value);
  EXPECT_EQ(2u, rec_.Count(WM_ENABLE));
}

TEST_F(BackendNotifyTest, CaptureMovesAndReleasesAreReported) {
  winc_test::Recorder other_rec;
  HWND other = winc_test::MakeWindow(&other_rec, nullptr, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(other);
  g_recording->Take();
  SetCapture(hwnd_);
  SetCapture(hwnd_);  // Already the capture window.
  SetCapture(other);
  ReleaseCapture();
  ReleaseCapture();  // Nothing captured.
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(3u, notes.size());
  EXPECT_EQ(nullptr, notes[0].hwnd);
  EXPECT_EQ(hwnd_, notes[0].other);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(hwnd_), notes[0].value);
  EXPECT_EQ(hwnd_, notes[1].hwnd);
  EXPECT_EQ(other, notes[1].other);
  EXPECT_EQ(other, notes[2].hwnd);
  EXPECT_EQ(nullptr, notes[2].other);
  EXPECT_EQ(0, notes[2].value);
  DestroyWindow(other);
}

TEST_F(BackendNotifyTest, DestroyingTheCaptureWindowReportsTheRelease) {
  SetCapture(hwnd_);
  g_recording->Take();
  DestroyWindow(hwnd_);
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ("capture", notes[0].kind);
  EXPECT_EQ(nullptr, notes[0].other);
}

TEST_F(BackendNotifyTest, TextChangesAreReportedWithTheNewText) {
  SetWindowTextW(hwnd_, L"行情");
  SetWindowTextW(hwnd_, L"行情");  // Same text.
  SetWindowTextW(hwnd_, nullptr);
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(2u, notes.size());
  EXPECT_EQ("text", notes[0].kind);
  EXPECT_EQ(2, notes[0].value);
  EXPECT_EQ(0, notes[1].value);
}

TEST_F(BackendNotifyTest, ShowCommandsWithoutActivationSaySo) {
  const struct {
    int cmd;
    LONG_PTR value;  // 2 shown, + 1 activated
  } cases[] = {{SW_SHOW, 3},
               {SW_SHOWNORMAL, 3},
               {SW_SHOWNOACTIVATE, 2},
               {SW_SHOWNA, 2},
               {SW_SHOWMINNOACTIVE, 2}};
  for (const auto& c : cases) {
    ShowWindow(hwnd_, SW_HIDE);
    g_recording->Take();
    ShowWindow(hwnd_, c.cmd);
    std::vector<Note> notes = g_recording->Take();
    ASSERT_EQ(1u, notes.size()) << c.cmd;
    EXPECT_EQ("shown", notes[0].kind);
    EXPECT_EQ(c.value, notes[0].value) << c.cmd;
  }
}

TEST(PeekMessagePollTest, PeekPollsTheWaitSourceBeforeLookingAtTheQueue) {
  ASSERT_NE(nullptr, g_recording);
  // What the poll turns into queue input is seen by the same PeekMessage,
  // as GTK events are under the GTK backend.
  bool polled_on_own_thread = false;
  MSG first{};
  BOOL got = FALSE;
  std::thread peeker([&] {
    DWORD me = GetCurrentThreadId();
    MSG none{};
    PeekMessageW(&none, nullptr, 0, 0, PM_NOREMOVE);  // Makes the queue.
    int before = g_polls.load();
    g_on_poll = [&, me] {
      polled_on_own_thread = GetCurrentThreadId() == me;
      g_on_poll = nullptr;
      PostThreadMessageW(me, WM_USER + 7, 1, 2);
    };
    got = PeekMessageW(&first, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(before + 1, g_polls.load());
  });
  peeker.join();
  g_on_poll = nullptr;
  EXPECT_TRUE(polled_on_own_thread);
  ASSERT_TRUE(got);
  EXPECT_EQ(static_cast<UINT>(WM_USER + 7), first.message);
}

TEST_F(BackendNotifyTest, CaretIsPerThreadAndItsMovesAreReported) {
  POINT pt{};
  EXPECT_FALSE(GetCaretPos(&pt));
  EXPECT_FALSE(SetCaretPos(3, 4));  // No caret yet.
  EXPECT_FALSE(DestroyCaret());
  ASSERT_TRUE(CreateCaret(hwnd_, nullptr, 1, 14));
  EXPECT_TRUE(SetCaretPos(20, 5));
  EXPECT_TRUE(SetCaretPos(20, 5));  // Same place: no new report.
  ASSERT_TRUE(GetCaretPos(&pt));
  EXPECT_EQ(20, pt.x);
  EXPECT_EQ(5, pt.y);
  // Another thread has its own (no) caret and cannot take this window's.
  std::thread other([&] {
    POINT p{};
    EXPECT_FALSE(GetCaretPos(&p));
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(CreateCaret(hwnd_, nullptr, 1, 10));
  });
  other.join();
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(GetCaretPos(&pt));
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(3u, notes.size());
  EXPECT_EQ("caret", notes[0].kind);
  EXPECT_EQ(14, notes[0].value);  // At 0,0, 14 high.
  EXPECT_EQ(20 * 1000000 + 5 * 1000 + 14, notes[1].value);
  EXPECT_EQ(-1, notes[2].value);
}

TEST_F(BackendNotifyTest, DestroyingTheCaretOwnerDestroysTheCaret) {
  ASSERT_TRUE(CreateCaret(hwnd_, nullptr, 2, 12));
  g_recording->Take();
  DestroyWindow(hwnd_);
  POINT pt{};
  EXPECT_FALSE(GetCaretPos(&pt));
  std::vector<Note> notes = g_recording->Take();
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ(-1, notes[0].value);
}

}  // namespace
