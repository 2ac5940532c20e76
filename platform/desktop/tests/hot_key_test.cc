#include "platform/desktop/hot_key.h"

#include <gtest/gtest.h>

#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace desktop {
namespace {

TEST(HotKeyAcceleratorTest, ModifiersAndKeysBecomeAcceleratorText) {
  struct Case {
    UINT modifiers;
    UINT vk;
    const char* text;
  } cases[] = {{kModAlt, 'Z', "<Alt>z"},
               {kModControl, VK_F1 + 11, "<Control>F12"},
               {kModAlt | kModControl | kModShift | kModWin, '1', "<Alt><Control><Shift><Super>1"},
               {0, VK_ESCAPE, "Escape"},
               {kModAlt, 4, ""}};  // a code no key produces
  for (const Case& c : cases)
    EXPECT_EQ(HotKeyAccelerator(c.modifiers, c.vk), c.text);
}

class HotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<FakeHotKeyBackend>();
    fake_ = fake.get();
    SetHotKeyBackend(std::move(fake));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"HotKeyTestWindow";
    ::RegisterClassExW(&wc);  // once per process; later calls fail harmlessly
    hwnd_ = ::CreateWindowExW(0, L"HotKeyTestWindow", L"hotkey", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override {
    ::DestroyWindow(hwnd_);
    SetHotKeyBackend(nullptr);
  }
  FakeHotKeyBackend* fake_ = nullptr;
  HWND hwnd_ = nullptr;
};

// A press reaches the window as WM_HOTKEY (id, MAKELONG(modifiers, vk)); a
// combination another client holds, or one already taken here, fails with
// ERROR_HOTKEY_ALREADY_REGISTERED; without a grab the reason says so.
TEST_F(HotKeyTest, RegisteredKeyPostsWmHotkeyAndTakenKeysFail) {
  ASSERT_TRUE(RegisterHotKey(hwnd_, 7, kModAlt, 'Z'));
  ASSERT_TRUE(fake_->Press("<Alt>z"));
  MSG msg{};
  ASSERT_TRUE(::PeekMessageW(&msg, hwnd_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(LOWORD(msg.lParam), kModAlt);
  EXPECT_EQ(HIWORD(msg.lParam), 'Z');

  EXPECT_FALSE(RegisterHotKey(hwnd_, 8, kModAlt, 'Z'));
  EXPECT_EQ(HotKeyLastError(), kErrorHotkeyAlreadyRegistered);
  fake_->held_elsewhere.insert("<Control>F12");
  EXPECT_FALSE(RegisterHotKey(hwnd_, 9, kModControl, VK_F1 + 11));
  EXPECT_EQ(HotKeyLastError(), kErrorHotkeyAlreadyRegistered);
  fake_->can_grab = false;
  EXPECT_FALSE(RegisterHotKey(hwnd_, 10, kModControl, 'A'));
  EXPECT_EQ(HotKeyLastError(), kErrorNoGrab);

  EXPECT_TRUE(UnregisterHotKey(hwnd_, 7));
  EXPECT_FALSE(fake_->IsGrabbed("<Alt>z"));
  EXPECT_FALSE(UnregisterHotKey(hwnd_, 7));
  EXPECT_EQ(HotKeyLastError(), kErrorHotkeyNotRegistered);
}

TEST(GlobalAtomTest, AtomsStartAt0xC000AndCountTheirNames) {
  const size_t before = GlobalAtomCount();
  const ATOM a = GlobalAddAtom(L"vk_bosskey_test0");
  EXPECT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtom(L"vk_bosskey_test0"), a);
  const ATOM b = GlobalAddAtom(L"vk_bosskey_test1");
  EXPECT_NE(a, b);
  EXPECT_EQ(GlobalAddAtom(L""), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalAtomCount(), before + 2);  // a still counted once
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalDeleteAtom(b), 0);
  EXPECT_EQ(GlobalAtomCount(), before);
  EXPECT_EQ(GlobalDeleteAtom(a), a);  // gone: fails
}

}  // namespace
}  // namespace desktop
