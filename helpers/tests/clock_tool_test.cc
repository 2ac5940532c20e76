// The clock tool: which arguments set which moment (13 digits read as the
// same second), which give -1, a refused change gives -3 from the real
// tool, only the right to set the clock is kept, and the login window's
// waited elevated run counts only exit code 1 as a set clock (0, a refused
// prompt and a tool still running do not).
#include "helpers/clock_tool.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/login/clock_check.h"
#include "platform/sysapi/process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

int RunTool(std::vector<std::string> args, const helpers::ClockSetter& setter) {
  std::vector<char*> argv{const_cast<char*>("VSKATool")};
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  return helpers::ClockToolMain(static_cast<int>(argv.size() - 1), argv.data(), setter);
}

TEST(ClockToolTest, TheArgumentGivesTheMomentOrMinusOne) {
  struct Case {
    std::vector<std::string> args;
    int code;
    int64_t set;  // The moment set; 0 for none.
  } cases[] = {
      {{"1700000000"}, 1, 1700000000},
      {{"1700000000123"}, 1, 1700000000},  // Milliseconds: the same second.
      {{" +1700000000"}, 1, 17000000},     // The first ten characters: " +17000000".
      {{"2147483647"}, 1, 2147483647},
      {{"1700000000", "extra"}, 1, 1700000000},
      {{}, -1, 0},
      {{"0"}, -1, 0},
      {{"-5"}, -1, 0},
      {{"abc"}, -1, 0},
      {{""}, -1, 0},
      {{"2147483648"}, -1, 0},  // Beyond a signed 32-bit value.
      {{"9999999999"}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    std::vector<std::pair<helpers::SystemTime, int64_t>> calls;
    const int code = RunTool(c.args, [&](const helpers::SystemTime& t, int64_t s) {
      calls.push_back({t, s});
      return 0;
    });
    EXPECT_EQ(c.code, code);
    ASSERT_EQ(c.set != 0 ? 1u : 0u, calls.size());
    if (c.set == 0)
      continue;
    EXPECT_EQ(c.set, calls[0].second);
    const time_t t = static_cast<time_t>(c.set);
    struct tm local {};
    ASSERT_NE(nullptr, localtime_r(&t, &local));
    const helpers::SystemTime& got = calls[0].first;
    EXPECT_EQ(local.tm_year + 1900, got.year);
    EXPECT_EQ(local.tm_mon + 1, got.month);
    EXPECT_EQ(local.tm_wday, got.dayOfWeek);
    EXPECT_EQ(local.tm_mday, got.day);
    EXPECT_EQ(local.tm_hour, got.hour);
    EXPECT_EQ(local.tm_min, got.minute);
    EXPECT_EQ(local.tm_sec, got.second);
    EXPECT_EQ(0, got.milliseconds);
  }
  // The system refuses: -3.
  EXPECT_EQ(-3, RunTool({"1700000000"}, [](const helpers::SystemTime&, int64_t) { return EPERM; }));
}

// Exit status of bin/VSKATool with |arg|, run as a user without the right
// to set the clock (root's test drops to nobody first, so the machine's
// clock is never touched).
int RunRealTool(const std::string& arg) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0))
      _exit(100);
    if (arg.empty())
      execl(VSKA_CLOCK_TOOL, "VSKATool", static_cast<char*>(nullptr));
    else
      execl(VSKA_CLOCK_TOOL, "VSKATool", arg.c_str(), static_cast<char*>(nullptr));
    _exit(101);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -100;
}

TEST(ClockToolTest, TheRealToolReportsARefusedChangeAndBadArguments) {
  // The current second: even a change that went through would not move
  // the clock.
  const std::string now = std::to_string(time(nullptr));
  EXPECT_EQ(-3, RunRealTool(now));
  EXPECT_EQ(-1, RunRealTool(""));
  EXPECT_EQ(-1, RunRealTool("0"));
  EXPECT_EQ(-1, RunRealTool("x1700000000"));
}

// The tool gives up every right but setting the clock: a child process
// does what the tool does first and reports its capability sets.
// "CapEff:" or "CapPrm:" of this process.
unsigned long long Caps(const char* which) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(which, 0) == 0)
      return std::stoull(line.substr(std::strlen(which)), nullptr, 16);
  }
  return ~0ULL;
}

TEST(ClockToolTest, OnlyTheRightToSetTheClockIsKept) {
  const pid_t child = fork();
  if (child == 0) {
    const unsigned long long kSysTime = 1ULL << 25;  // CAP_SYS_TIME
    const unsigned long long want = Caps("CapPrm:") & kSysTime;
    if (!helpers::KeepOnlyClockCapability())
      _exit(2);
    _exit(Caps("CapEff:") == want && Caps("CapPrm:") == want ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// The login window's run of the tool through the elevation prompt
// (tools/fake_elevate as VSKA_ELEVATED_LAUNCHER) over a root-owned stand-in
// tool that ends with the code it is told.
class ElevatedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "the elevated start runs only root-owned tools: needs root";
    std::string tmpl = (fs::temp_directory_path() / "clock_run_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(dir_ / "bin");
    tool_ = (dir_ / "bin" / "VSKATool").string();
    std::ofstream(tool_) << "#!/bin/sh\n"
                            "echo $$ > \"$FAKE_TOOL_DIR/pid\"\n"
                            "echo \"$PKEXEC_UID $*\" > \"$FAKE_TOOL_DIR/args\"\n"
                            "[ \"$FAKE_TOOL_CODE\" = sleep ] && exec sleep 20\n"
                            "exit $FAKE_TOOL_CODE\n";
    fs::permissions(tool_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    setenv("VSKA_ELEVATED_LAUNCHER", VSKA_FAKE_ELEVATE, 1);
    setenv("FAKE_TOOL_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VSKA_ELEVATED_LAUNCHER");
    unsetenv("FAKE_TOOL_DIR");
    unsetenv("FAKE_TOOL_CODE");
    unsetenv("FAKE_ELEVATE");
    if (!dir_.empty())
      fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string tool_;
};

TEST_F(ElevatedRunTest, OnlyExitCodeOneCountsAsSet) {
  struct Case {
    const char* what;
    const char* prompt;
    const char* tool_code;
    login::LaunchResult::Kind kind;
    int exit_code;
    bool set;
  } cases[] = {
      {"set", "run", "1", login::LaunchResult::kStarted, 1, true},
      {"ended with 0", "run", "0", login::LaunchResult::kStarted, 0, false},
      {"refused by the system", "run", "253", login::LaunchResult::kStarted, -3, false},
      {"bad argument", "run", "255", login::LaunchResult::kStarted, -1, false},
      {"prompt dismissed", "126", "1", login::LaunchResult::kRefused, 0, false},
      {"not authorised", "127", "1", login::LaunchResult::kRefused, 0, false},
      {"prompt ends with 0, nothing ran", "0", "1", login::LaunchResult::kStarted, 0, false},
      {"still running", "run", "sleep", login::LaunchResult::kTimedOut, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("FAKE_ELEVATE", c.prompt, 1);
    setenv("FAKE_TOOL_CODE", c.tool_code, 1);
    fs::remove(dir_ / "pid");
    fs::remove(dir_ / "args");
    const login::LaunchResult r = login::ProgramLauncher()->Run(tool_, "1700000000123");
    EXPECT_EQ(c.kind, r.kind);
    if (r.kind == login::LaunchResult::kStarted) {
      EXPECT_EQ(c.exit_code, r.exitCode);
    }
    const bool ran = std::string(c.prompt) == "run";
    if (ran) {
      std::ifstream args(dir_ / "args");
      std::string line;
      std::getline(args, line);
      EXPECT_EQ(std::to_string(getuid()) + " 1700000000123", line);
    } else {
      EXPECT_FALSE(fs::exists(dir_ / "args"));
    }
    if (std::string(c.tool_code) == "sleep") {
      // Left running by the launcher: ended here.
      std::ifstream pid_file(dir_ / "pid");
      pid_t pid = 0;
      pid_file >> pid;
      ASSERT_GT(pid, 0);
      kill(pid, SIGKILL);
      continue;
    }
    setenv("FAKE_ELEVATE", c.prompt, 1);
    EXPECT_EQ(c.set, login::RunProcessAsAdmin(login::ProgramLauncher(), tool_, "1700000000123"));
  }
}

}  // namespace
