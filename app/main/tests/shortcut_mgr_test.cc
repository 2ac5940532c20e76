#include "app/main/shortcut_mgr.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/hot_key.h"
#include "platform/winc/constants.h"
#include "platform/winc/winc.h"

namespace {

// Records each call as "name:id:phase" and answers |result|.
class Recorder : public shortcut_rel::IShortCutHandler {
 public:
  Recorder(std::string name, std::vector<std::string>* calls, bool result = true)
      : name_(std::move(name)), calls_(calls), result_(result) {}
  bool OnShortCut(int id, bool key_up, const shortcut_rel::ShortCutKey&) override {
    calls_->push_back(name_ + ":" + std::to_string(id) + ":" + (key_up ? "up" : "down"));
    return result_;
  }

 private:
  std::string name_;
  std::vector<std::string>* calls_;
  bool result_;
};

HWND MakeWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"ShortcutTestWindow";
  ::RegisterClassExW(&wc);  // once per process
  return ::CreateWindowExW(0, L"ShortcutTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
}

class ShortcutMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<desktop::FakeHotKeyBackend>();
    fake_ = fake.get();
    desktop::SetHotKeyBackend(std::move(fake));
    main_ = MakeWindow();
    other_ = MakeWindow();
    ASSERT_TRUE(main_ && other_);
    mgr_ = ShortcutMgr::GetInstance();
    mgr_->LoadShortcut();
    mgr_->set_window(main_);
    mgr_->SetModifierReader([this] { return modifiers_; });
    mgr_->SetClock([this] { return now_; });
  }
  void TearDown() override {
    ShortcutMgr::DestroyInstance();
    ::DestroyWindow(main_);
    ::DestroyWindow(other_);
    desktop::SetHotKeyBackend(nullptr);
  }
  void Key(UINT message, UINT vk, HWND target = nullptr) {
    MSG msg{};
    msg.hwnd = target ? target : main_;
    msg.message = message;
    msg.wParam = vk;
    mgr_->Dispatch(msg);
  }

  desktop::FakeHotKeyBackend* fake_ = nullptr;
  HWND main_ = nullptr;
  HWND other_ = nullptr;
  ShortcutMgr* mgr_ = nullptr;
  uint32_t modifiers_ = 0;
  uint64_t now_ = 10000;
  std::vector<std::string> calls_;
};

TEST_F(ShortcutMgrTest, TheTableHoldsThirtyShortcuts) {
  EXPECT_EQ(mgr_->shortcut_count(), 30);
  ASSERT_NE(mgr_->Binding(7, 1), nullptr);  // F5 or Enter
  EXPECT_EQ(mgr_->Binding(7, 1)->vk, 13u);
  EXPECT_EQ(mgr_->Binding(1)->text, L"vk_bosskey");
  EXPECT_EQ(mgr_->Binding(29)->vk, 57u);
  EXPECT_EQ(mgr_->Binding(0), nullptr);
}

// Esc reaches ids 2 and 19; handlers run last registered first and one
// answering false stops its entry only; a key aimed at another window
// skips a handler bound to the main window of a window-bound id, while an
// id that is not window-bound ignores the window.
TEST_F(ShortcutMgrTest, DispatchTable) {
  Recorder first("first", &calls_), stopper("stopper", &calls_, false), esc("esc", &calls_),
      bound("bound", &calls_), f6("f6", &calls_);
  mgr_->RegisterShortcutHandler(2, &first, nullptr);
  mgr_->RegisterShortcutHandler(2, &stopper, nullptr);
  mgr_->RegisterShortcutHandler(19, &esc, nullptr);
  mgr_->RegisterShortcutHandler(19, &bound, main_);
  mgr_->RegisterShortcutHandler(8, &f6, main_);
  struct Case {
    UINT message;
    UINT vk;
    HWND target;
    std::vector<std::string> want;
  } cases[] = {
      {WM_KEYDOWN, VK_ESCAPE, main_, {"stopper:2:down", "bound:19:down", "esc:19:down"}},
      {WM_KEYUP, VK_ESCAPE, other_, {"stopper:2:up", "esc:19:up"}},
      {WM_KEYDOWN, VK_F1 + 5, other_, {"f6:8:down"}},
      {WM_CHAR, VK_ESCAPE, main_, {}},  // not a key message
      {WM_KEYDOWN, 'Q', main_, {}},
  };
  for (const Case& c : cases) {
    calls_.clear();
    Key(c.message, c.vk, c.target);
    EXPECT_EQ(calls_, c.want) << c.vk;
  }
  // No window set (or gone): nothing at all.
  mgr_->set_window(nullptr);
  calls_.clear();
  Key(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_TRUE(calls_.empty());
}

// Ctrl+Insert: the Insert key-up is dropped while Ctrl is down and for
// 499 ms after Ctrl went up; at 500 ms it is Insert again.
TEST_F(ShortcutMgrTest, CtrlInsertIsNotInsert) {
  Recorder insert("insert", &calls_);
  mgr_->RegisterShortcutHandler(11, &insert, nullptr);
  Key(WM_KEYDOWN, VK_CONTROL);
  modifiers_ = ShortcutMgr::kCtrl;
  Key(WM_KEYDOWN, VK_INSERT);  // Ctrl+Insert matches no binding
  modifiers_ = 0;              // the state of this moment may read Ctrl up already
  Key(WM_KEYUP, VK_INSERT);
  EXPECT_TRUE(calls_.empty());
  Key(WM_KEYUP, VK_CONTROL);
  for (uint64_t later : {0u, 499u}) {
    now_ = 10000 + later;
    Key(WM_KEYUP, VK_INSERT);
  }
  EXPECT_TRUE(calls_.empty());
  now_ = 10500;
  Key(WM_KEYUP, VK_INSERT);
  EXPECT_EQ(calls_, std::vector<std::string>{"insert:11:up"});
}

// Registration refusals leave the lists as they were.
TEST_F(ShortcutMgrTest, RefusedRegistrationsChangeNothing) {
  Recorder a("a", &calls_);
  mgr_->RegisterShortcutHandler(3, &a, nullptr);
  mgr_->RegisterShortcutHandler(3, &a, nullptr);   // already registered
  mgr_->RegisterShortcutHandler(31, &a, nullptr);  // no such shortcut
  mgr_->RegisterShortcutHandler(3, nullptr, nullptr);
  EXPECT_EQ(mgr_->handler_count(), 1u);
  mgr_->UnRegisterShortcutHandler(3, &a);
  mgr_->UnRegisterShortcutHandler(3, &a);  // hasn't registered: logged
  EXPECT_EQ(mgr_->handler_count(), 0u);
}

// The boss key and Ctrl+F12 register under their own ids and a press
// comes back as WM_HOTKEY (phase up); Alt+Z held by another client gives
// id 0; with no grab at all the atom tries end with 0 too, and every atom
// they took is given back.
TEST_F(ShortcutMgrTest, GlobalHotKeys) {
  Recorder boss("boss", &calls_);
  mgr_->RegisterShortcutHandler(1, &boss, nullptr);
  mgr_->RegisterGlobalHotKeys(main_);
  EXPECT_EQ(mgr_->Binding(1)->hotkey_id, 1u);
  EXPECT_EQ(mgr_->Binding(30)->hotkey_id, 30u);
  ASSERT_TRUE(fake_->Press("<Alt>z"));
  MSG msg{};
  ASSERT_TRUE(::PeekMessageW(&msg, main_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
  mgr_->Dispatch(msg);
  EXPECT_EQ(calls_, std::vector<std::string>{"boss:1:up"});
  desktop::UnregisterHotKey(main_, 1);
  desktop::UnregisterHotKey(main_, 30);

  ShortcutMgr::DestroyInstance();
  mgr_ = ShortcutMgr::GetInstance();
  mgr_->LoadShortcut();
  fake_->held_elsewhere.insert("<Alt>z");
  mgr_->RegisterGlobalHotKeys(main_);
  EXPECT_EQ(mgr_->Binding(1)->hotkey_id, 0u);
  EXPECT_EQ(mgr_->Binding(30)->hotkey_id, 30u);
  desktop::UnregisterHotKey(main_, 30);

  ShortcutMgr::DestroyInstance();
  mgr_ = ShortcutMgr::GetInstance();
  mgr_->LoadShortcut();
  fake_->can_grab = false;
  const size_t atoms = desktop::GlobalAtomCount();
  mgr_->RegisterGlobalHotKeys(main_);
  EXPECT_EQ(mgr_->Binding(1)->hotkey_id, 0u);
  EXPECT_EQ(mgr_->Binding(30)->hotkey_id, 0u);
  EXPECT_EQ(desktop::GlobalAtomCount(), atoms);
}

}  // namespace
