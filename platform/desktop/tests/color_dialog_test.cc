#include "platform/desktop/color_dialog.h"

#include <gtest/gtest.h>

namespace {

class ColorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_ = desktop::InstallFakeColorDialog(); }
  void TearDown() override { desktop::SetColorDialogBackend(nullptr); }
  desktop::FakeColorDialog* fake_ = nullptr;
};

TEST_F(ColorDialogTest, OkReturnsTheScriptedColourAndRecordsTheRequest) {
  COLORREF custom[desktop::kCustomColorCount] = {};
  custom[3] = RGB(1, 2, 3);
  desktop::CHOOSECOLORW cc;
  cc.hwndOwner = reinterpret_cast<HWND>(0x1234);
  cc.rgbResult = 0xFFFFFF;
  cc.lpCustColors = custom;
  cc.Flags = desktop::CC_FULLOPEN | desktop::CC_RGBINIT;
  fake_->PushAnswer({true, RGB(200, 10, 20), {{0, RGB(9, 9, 9)}, {99, 1}}});

  ASSERT_TRUE(desktop::ChooseColorW(&cc));
  EXPECT_EQ(RGB(200, 10, 20), cc.rgbResult);
  EXPECT_EQ(RGB(9, 9, 9), custom[0]);  // A custom colour the user defined.
  EXPECT_EQ(RGB(1, 2, 3), custom[3]);  // The others stay.
  ASSERT_EQ(1u, fake_->requests().size());
  const auto& request = fake_->requests()[0];
  EXPECT_EQ(cc.hwndOwner, request.owner);
  EXPECT_EQ(desktop::CC_FULLOPEN | desktop::CC_RGBINIT, request.flags);
  EXPECT_EQ(0xFFFFFFu, request.initial);
  EXPECT_TRUE(request.has_custom);
  EXPECT_EQ(RGB(1, 2, 3), request.custom[3]);
}

TEST_F(ColorDialogTest, CancelAndAnUnscriptedCallLeaveTheColour) {
  desktop::CHOOSECOLORW cc;
  cc.rgbResult = RGB(5, 6, 7);
  fake_->PushCancel();
  EXPECT_FALSE(desktop::ChooseColorW(&cc));
  EXPECT_FALSE(desktop::ChooseColorW(&cc));
  EXPECT_EQ(RGB(5, 6, 7), cc.rgbResult);
  EXPECT_EQ(2u, fake_->requests().size());
  // Without CC_RGBINIT the dialog opens on black.
  EXPECT_EQ(0u, fake_->requests()[0].initial);
}

TEST_F(ColorDialogTest, BadRecordsAreRefusedWithoutRunning) {
  EXPECT_FALSE(desktop::ChooseColorW(nullptr));
  desktop::CHOOSECOLORW cc;
  cc.lStructSize = 4;
  fake_->PushOk(1);
  EXPECT_FALSE(desktop::ChooseColorW(&cc));
  EXPECT_TRUE(fake_->requests().empty());
  EXPECT_EQ(1u, fake_->pending_answers());
}

TEST_F(ColorDialogTest, HeadlessRunsKeepTheFake) {
  // No display is open in the test run: the GTK chooser does not install.
  if (desktop::InstallGtkColorDialog())
    GTEST_SKIP() << "a display is open";
  EXPECT_STREQ("fake", desktop::GetColorDialogBackend()->Name());
}

}  // namespace

namespace {

// A backend that looks at the owner while the dialog runs.
class OwnerProbe : public desktop::ColorDialogBackend {
 public:
  bool Run(desktop::CHOOSECOLORW* cc) override {
    owner_enabled_during_run = ::IsWindowEnabled(cc->hwndOwner) != FALSE;
    return false;
  }
  const char* Name() const override { return "probe"; }
  bool owner_enabled_during_run = true;
};

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(ColorDialogOwnerTest, TheOwnerIsDisabledOnlyWhileTheDialogRuns) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"ColorDialogOwner";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, L"ColorDialogOwner", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  auto probe = std::make_unique<OwnerProbe>();
  OwnerProbe* raw = probe.get();
  desktop::SetColorDialogBackend(std::move(probe));
  desktop::CHOOSECOLORW cc;
  cc.hwndOwner = owner;
  EXPECT_FALSE(desktop::ChooseColorW(&cc));
  EXPECT_FALSE(raw->owner_enabled_during_run);
  EXPECT_TRUE(IsWindowEnabled(owner));
  desktop::SetColorDialogBackend(nullptr);
  DestroyWindow(owner);
}

}  // namespace
