/*
 * Drives the single CFsJhjjTip window through its life: creation, showing, moving, the option that
 * stops it from showing, and the loss of its window. The skin package is opened once for the
 * suite. Each test then gets the instance in SetUp and destroys it in TearDown, so a ticked option
 * or a destroyed window does not reach the next test.
 */
#include "app/charts/fs_jhjj_tip.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/duikit/duilib.h"
#include "platform/duikit/skin_package.h"

namespace {

class FsJhjjTipTest : public testing::Test {
 protected:
  // The built skin package, opened once for the suite.
  static void SetUpTestSuite() {
    opened_ = DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  }
  void SetUp() override {
    ASSERT_TRUE(opened_);
    tip_ = CFsJhjjTip::GetInstance();
    ASSERT_NE(nullptr, tip_->GetHWND());
  }
  void TearDown() override { CFsJhjjTip::DestroyInstance(); }

  // Returns null when the skin has no control of this name. Callers check for that before they use
  // the option.
  DuiLib::COptionUI* NoMoreOption() {
    DuiLib::CControlUI* c = tip_->GetPaintManager()->FindControl(_T("OptShowNomore"));
    return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
  }

  static bool opened_;
  CFsJhjjTip* tip_ = nullptr;
};

bool FsJhjjTipTest::opened_ = false;

TEST_F(FsJhjjTipTest, OneHiddenToolWindowOfItsSize) {
  EXPECT_EQ(tip_, CFsJhjjTip::GetInstance());
  HWND hwnd = tip_->GetHWND();
  wchar_t name[32] = {};
  ::GetWindowTextW(hwnd, name, 32);
  EXPECT_STREQ(L"JhjjTip", name);
  RECT rc;
  ASSERT_TRUE(::GetWindowRect(hwnd, &rc));
  EXPECT_EQ(330, rc.right - rc.left);
  EXPECT_EQ(148, rc.bottom - rc.top);
  EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(::GetWindowLongW(hwnd, GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(tip_->TipWndIsVisible());
  EXPECT_NE(nullptr, NoMoreOption());
}

TEST_F(FsJhjjTipTest, ShowsWithoutActivationAndMoves) {
  // The active window is noted before Show() and must be the same afterwards, as the tip must not
  // take the focus.
  const HWND active = ::GetActiveWindow();
  tip_->Show();
  EXPECT_TRUE(tip_->TipWndIsVisible());
  EXPECT_EQ(active, ::GetActiveWindow());
  EXPECT_NE(tip_->GetHWND(), ::GetForegroundWindow());
  tip_->TipWndMoveTo(400, 300);
  RECT rc;
  ::GetWindowRect(tip_->GetHWND(), &rc);
  EXPECT_EQ(400, rc.left);
  EXPECT_EQ(300, rc.top);
  EXPECT_EQ(330, rc.right - rc.left);  // Not resized.
  tip_->Hide();
  EXPECT_FALSE(tip_->TipWndIsVisible());
}

TEST_F(FsJhjjTipTest, TickedOptionHidesAndBlocksShow) {
  tip_->Show();
  ASSERT_NE(nullptr, NoMoreOption());
  // Selecting the option in code is enough to set no_more() and hide the tip, with no mouse input.
  NoMoreOption()->Selected(true);
  EXPECT_TRUE(tip_->no_more());
  EXPECT_FALSE(tip_->TipWndIsVisible());
  tip_->Show();
  EXPECT_FALSE(tip_->TipWndIsVisible());
  NoMoreOption()->Selected(false);  // Unticking lets it show again.
  tip_->Show();
  EXPECT_TRUE(tip_->TipWndIsVisible());
}

// Destroys only the window. The object stays valid until TearDown, so calls on it must do nothing
// rather than fail.
TEST_F(FsJhjjTipTest, NothingHappensOnceTheWindowIsGone) {
  ::DestroyWindow(tip_->GetHWND());
  tip_->TipWndMoveTo(10, 10);
  tip_->Show();
  EXPECT_FALSE(tip_->TipWndIsVisible());
}

}  // namespace
