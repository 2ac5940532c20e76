// The clock check: the 300 s tolerance both ways, the 13-digit and empty
// texts, and that only a confirmed dialog on the first answer starts the
// clock tool.
#include "app/login/clock_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sysapi/process.h"

namespace {

using login::ClockCheck;
using login::LaunchResult;

TEST(ClockCheckTest, CorrectionOnlyBeyondThreeHundredSeconds) {
  struct Case {
    const char* text;
    int64_t now;
    bool needed;
  } cases[] = {
      {"1700000000", 1700000300, false},     // Exactly 300: no correction.
      {"1700000000", 1699999699, true},      // 301, PC behind.
      {"1700000000", 1700000301, true},      // 301, PC ahead.
      {"1700000000", 1699999700, false},     // 300, PC behind.
      {"1700000000123", 1700000000, false},  // Milliseconds: the first 10 digits.
      {"1700000000123", 1700000500, true},
      {"", 1700000000, false},
      {"0", 1700000000, false},
      {"-5", 1700000000, false},
      {"abc", 1700000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.now));
    EXPECT_EQ(c.needed, login::NeedsClockCorrection(c.text, c.now));
  }
}

class RecordingLauncher : public login::ElevatedLauncher {
 public:
  LaunchResult Run(const std::string& path, const std::string& parameters) override {
    calls.push_back(path + " " + parameters);
    LaunchResult r;
    r.kind = LaunchResult::kStarted;
    r.exitCode = 1;
    return r;
  }
  std::vector<std::string> calls;
};

TEST(ClockCheckTest, OnlyAConfirmedDialogOnTheFirstAnswerStartsTheTool) {
  struct Case {
    const char* name;
    const char* first_time;
    int dialog_result;
    int dialogs;
    bool launched;
  } cases[] = {
      {"confirmed", "1700000000123", 1, 1, true},
      {"closed", "1700000000123", 2, 1, false},
      {"other result", "1700000000123", 0, 1, false},
      {"clock right", "1700009990000", 1, 0, false},
      {"request failed", "", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLauncher launcher;
    int dialogs = 0;
    ClockCheck check(
        [&] {
          ++dialogs;
          return c.dialog_result;
        },
        &launcher, login::ClockToolPath("/opt/vska/"), [] { return int64_t{1700010000}; });
    EXPECT_EQ(c.launched, check.OnServerTime(c.first_time));
    // A later answer (every 60 s) only refreshes the time text.
    EXPECT_FALSE(check.OnServerTime("1600000000000"));
    EXPECT_EQ("1600000000000", check.timeText());
    EXPECT_EQ(c.dialogs, dialogs);
    ASSERT_EQ(c.launched ? 1u : 0u, launcher.calls.size());
    if (c.launched) {
      EXPECT_EQ("/opt/vska/bin/VSKATool 1700000000123", launcher.calls[0]);
    }
  }
}

// Only exit code 1 means the clock was set: a tool that ended with 0, any
// other code, a refused prompt or a tool still running do not.
TEST(ClockCheckTest, OnlyExitCodeOneCountsAsASetClock) {
  struct Answer : login::ElevatedLauncher {
    LaunchResult r;
    LaunchResult Run(const std::string&, const std::string&) override { return r; }
  };
  struct Case {
    LaunchResult::Kind kind;
    int exit_code;
    bool set;
  } cases[] = {
      {LaunchResult::kStarted, 1, true},   {LaunchResult::kStarted, 0, false},
      {LaunchResult::kStarted, -1, false}, {LaunchResult::kStarted, -2, false},
      {LaunchResult::kStarted, -3, false}, {LaunchResult::kStarted, 126, false},
      {LaunchResult::kRefused, 0, false},  {LaunchResult::kTimedOut, 0, false},
      {LaunchResult::kNotFound, 0, false}, {LaunchResult::kFailed, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.exit_code));
    Answer launcher;
    launcher.r.kind = c.kind;
    launcher.r.exitCode = c.exit_code;
    EXPECT_EQ(c.set, login::RunProcessAsAdmin(&launcher, "/opt/vska/bin/VSKATool", "1700000000"));
  }
}

// The program's launcher hands the tool and the server time to the
// platform's elevated launcher (a recorder here), and refuses a missing
// tool or one another user could have changed before anything is started.
TEST(ClockCheckTest, TheProgramsLauncherStartsOnlyARootOwnedTool) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "clock_tool_XXXXXX").string();
  ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
  const std::string own_tool = std::string(tmpl) + "/VSKATool";
  { std::ofstream(own_tool) << "#!/bin/sh\n"; }
  // Writable by anyone: refused whoever runs the test.
  std::filesystem::permissions(own_tool, std::filesystem::perms::all);
  const std::string root_tool =
      std::filesystem::exists("/usr/bin/true") ? "/usr/bin/true" : "/bin/true";
  struct Case {
    const char* label;
    std::string path;
    LaunchResult::Kind kind;
    bool runs;
  };
  const Case kCases[] = {
      {"root's tool", root_tool, LaunchResult::kStarted, true},
      {"missing tool", "/nonexistent/bin/VSKATool", LaunchResult::kNotFound, false},
      {"a file anyone may change", own_tool, LaunchResult::kRefused, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    sysapi::RecordingElevatedLauncher recorder;
    sysapi::SetElevatedLauncher(&recorder);
    EXPECT_EQ(c.kind, login::ProgramLauncher()->Run(c.path, "1700000000").kind);
    EXPECT_EQ(c.runs, login::RunProcessAsAdmin(login::ProgramLauncher(), c.path, "1700000000"));
    sysapi::SetElevatedLauncher(nullptr);
    const auto starts = recorder.starts();
    ASSERT_EQ(c.runs ? 2u : 0u, starts.size());
    if (c.runs) {
      EXPECT_EQ((std::vector<std::string>{c.path, "1700000000"}), starts[0]);
    }
  }
  std::filesystem::remove_all(tmpl);
}

}  // namespace
