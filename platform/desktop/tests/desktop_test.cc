#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop/autostart.h"
#include "platform/desktop/tray_icon.h"

namespace {

class AutoStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("desktop_autostart_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

constexpr char kRun[] = "VSKAControl_Starter";
constexpr char kOtherRun[] = "VSKATrial_Starter";

TEST_F(AutoStartTest, EntryLivesInTheXdgAutostartFolder) {
  EXPECT_EQ((root_ / "autostart" / "VSKAControl_Starter.desktop").string(),
            desktop::AutoStartEntryPath(kRun));
}

// Two programs (the two editions) keep their own entries.
TEST_F(AutoStartTest, RemovingOneEntryLeavesTheOther) {
  ASSERT_TRUE(desktop::WriteAutoStartEntry(kRun, "/opt/a/bin/VSKAControl"));
  ASSERT_TRUE(desktop::WriteAutoStartEntry(kOtherRun, "/opt/a/bin/VSKATrial"));
  EXPECT_TRUE(desktop::RemoveAutoStartEntry(kRun));
  EXPECT_FALSE(desktop::AutoStartEntryExists(kRun));
  std::string read;
  ASSERT_TRUE(desktop::ReadAutoStartProgram(kOtherRun, &read));
  EXPECT_EQ("/opt/a/bin/VSKATrial", read);
  EXPECT_FALSE(desktop::WriteAutoStartEntry("", "/opt/a/bin/VSKATrial"));
}

TEST_F(AutoStartTest, OnWritesTheProgramAndOffRemovesIt) {
  EXPECT_FALSE(desktop::AutoStartEntryExists(kRun));
  const std::string program = "/opt/VSKA Control/bin/VSKAControl";
  ASSERT_TRUE(desktop::WriteAutoStartEntry(kRun, program));
  EXPECT_TRUE(desktop::AutoStartEntryExists(kRun));
  std::string read;
  ASSERT_TRUE(desktop::ReadAutoStartProgram(kRun, &read));
  EXPECT_EQ(program, read);
  // Writing again replaces the entry.
  ASSERT_TRUE(desktop::WriteAutoStartEntry(kRun, "/usr/bin/other"));
  ASSERT_TRUE(desktop::ReadAutoStartProgram(kRun, &read));
  EXPECT_EQ("/usr/bin/other", read);
  EXPECT_TRUE(desktop::RemoveAutoStartEntry(kRun));
  EXPECT_FALSE(desktop::AutoStartEntryExists(kRun));
  EXPECT_TRUE(desktop::RemoveAutoStartEntry(kRun));  // Already gone.
  EXPECT_FALSE(desktop::ReadAutoStartProgram(kRun, &read));
}

TEST_F(AutoStartTest, ExecQuotingKeepsShellCharactersAndRefusesNewlines) {
  struct Case {
    const char* label;
    std::string path;
    std::string quoted;
  };
  const Case kCases[] = {
      {"plain", "/a/b", "\"/a/b\""},
      {"blank", "/a b/c", "\"/a b/c\""},
      {"specials", "/a$b`c\"d\\e", "\"/a\\$b\\`c\\\"d\\\\e\""},
      {"newline", "/a\nExec=/bin/evil", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.quoted, desktop::QuoteExecArgument(c.path));
  }
  // A path that would inject a key is refused and writes nothing.
  EXPECT_FALSE(desktop::WriteAutoStartEntry(kRun, "/a\nX=1"));
  EXPECT_FALSE(desktop::AutoStartEntryExists(kRun));
  ASSERT_TRUE(desktop::WriteAutoStartEntry(kRun, "/a$b`c\"d\\e"));
  std::string read;
  ASSERT_TRUE(desktop::ReadAutoStartProgram(kRun, &read));
  EXPECT_EQ("/a$b`c\"d\\e", read);
}

TEST(TrayIconTest, FakeRecordsAddModifyDelete) {
  desktop::SetTrayBackend(nullptr);
  auto* fake = static_cast<desktop::FakeTrayBackend*>(desktop::GetTrayBackend());
  ASSERT_STREQ("fake", fake->Name());
  HWND hwnd = reinterpret_cast<HWND>(0x10);
  desktop::NotifyIconData d;
  d.hWnd = hwnd;
  d.uID = 102;
  d.uFlags = desktop::NIF_TIP | desktop::NIF_ICON | desktop::NIF_MESSAGE;
  d.uCallbackMessage = 1125;
  d.icon = "png";
  d.szTip = std::wstring(200, L'x');
  EXPECT_TRUE(desktop::Shell_NotifyIcon(desktop::NIM_ADD, &d));
  EXPECT_FALSE(desktop::Shell_NotifyIcon(desktop::NIM_ADD, &d));  // Already there.
  ASSERT_EQ(1u, desktop::TrayIconCount());
  const desktop::TrayIconState& s = fake->icons().begin()->second;
  EXPECT_EQ(1125u, s.callback_message);
  EXPECT_EQ(desktop::kMaxTipChars, s.tip.size());
  // Blanking keeps the icon in place.
  desktop::NotifyIconData blank = d;
  blank.uFlags = desktop::NIF_ICON;
  blank.icon.clear();
  EXPECT_TRUE(desktop::Shell_NotifyIcon(desktop::NIM_MODIFY, &blank));
  EXPECT_TRUE(fake->icons().begin()->second.blank);
  EXPECT_TRUE(desktop::Shell_NotifyIcon(desktop::NIM_DELETE, &d));
  EXPECT_FALSE(desktop::Shell_NotifyIcon(desktop::NIM_DELETE, &d));
  EXPECT_FALSE(desktop::Shell_NotifyIcon(desktop::NIM_MODIFY, &d));
  EXPECT_EQ(0u, desktop::TrayIconCount());
  EXPECT_FALSE(desktop::Shell_NotifyIcon(desktop::NIM_ADD, nullptr));
}

TEST(TrayIconTest, GtkTrayNeedsAnOpenDisplay) {
  // No display is open in the headless test run: the fake stays installed.
  EXPECT_FALSE(desktop::InstallGtkTray());
  EXPECT_STREQ("fake", desktop::GetTrayBackend()->Name());
}

}  // namespace
