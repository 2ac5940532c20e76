// The notification-area icon record on the desktop layer's fake tray.
#include "app/controls/tray_icon_ex.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

desktop::FakeTrayBackend* FreshTray() {
  desktop::SetTrayBackend(nullptr);
  return static_cast<desktop::FakeTrayBackend*>(desktop::GetTrayBackend());
}

HWND const kOwner = reinterpret_cast<HWND>(0x1234);

void Fill(CTrayIconEx* tray) {
  tray->icon = "PNG-BYTES";
  tray->callback_message = WM_USER + 101;
  tray->notify_data.hWnd = kOwner;
  tray->notify_data.uID = 102;
  tray->notify_data.uFlags = desktop::NIF_TIP | desktop::NIF_ICON | desktop::NIF_MESSAGE;
  tray->notify_data.icon = tray->icon;
  tray->notify_data.szTip = L"CorvelVeska";
}

TEST(TrayIconExTest, DefaultsAndDestructionOfARecordNeverAdded) {
  desktop::FakeTrayBackend* fake = FreshTray();
  {
    CTrayIconEx tray;
    EXPECT_FALSE(tray.icon_added);
    EXPECT_FALSE(tray.blink_state);
    EXPECT_EQ(1025u, tray.callback_message);
    EXPECT_TRUE(tray.icon.empty());
    EXPECT_EQ(nullptr, tray.notify_data.hWnd);
    // Modifying or blinking a record that is not added sends nothing.
    Fill(&tray);
    EXPECT_FALSE(tray.Modify(tray.notify_data));
    EXPECT_FALSE(tray.SetBlink(true));
    EXPECT_TRUE(tray.blink_state);
    tray.Remove();
    EXPECT_EQ(0, fake->modify_calls());
    EXPECT_EQ(0, fake->delete_calls());
  }
  // The destructor still asks to delete; the call fails quietly.
  EXPECT_EQ(1, fake->delete_calls());
  EXPECT_EQ(0u, fake->Count());
}

TEST(TrayIconExTest, AddBlinkRemoveAndTheDestructorDeletesAgain) {
  desktop::FakeTrayBackend* fake = FreshTray();
  auto tray = std::make_unique<CTrayIconEx>();
  Fill(tray.get());
  ASSERT_TRUE(tray->Add());
  EXPECT_TRUE(tray->icon_added);
  ASSERT_EQ(1u, fake->Count());
  const desktop::TrayIconState& shown = fake->icons().begin()->second;
  EXPECT_EQ(1125u, shown.callback_message);
  EXPECT_EQ(L"CorvelVeska", shown.tip);
  EXPECT_EQ("PNG-BYTES", shown.icon);

  struct Step {
    bool blink;
    bool blank;
  };
  for (const Step& step : {Step{true, true}, Step{false, false}, Step{true, true}}) {
    EXPECT_TRUE(tray->SetBlink(step.blink));
    EXPECT_EQ(step.blink, tray->blink_state);
    EXPECT_EQ(step.blank, fake->icons().begin()->second.blank);
  }
  EXPECT_EQ(3, fake->modify_calls());
  // A second add of the same icon fails and clears the flag's claim.
  CTrayIconEx twin;
  Fill(&twin);
  EXPECT_FALSE(twin.Add());
  EXPECT_FALSE(twin.icon_added);

  tray->Remove();
  EXPECT_FALSE(tray->icon_added);
  EXPECT_EQ(0u, fake->Count());
  EXPECT_EQ(1, fake->delete_calls());
  EXPECT_FALSE(tray->SetBlink(false));
  EXPECT_EQ(3, fake->modify_calls());
  // Added again, then the destructor takes it out.
  ASSERT_TRUE(tray->Add());
  EXPECT_EQ(1u, fake->Count());
  tray.reset();
  EXPECT_EQ(0u, fake->Count());
  EXPECT_EQ(2, fake->delete_calls());
}

}  // namespace
