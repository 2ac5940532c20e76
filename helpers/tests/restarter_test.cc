// The restarter: the old program's end is waited for (a slow shutdown
// too), one that ignores SIGTERM is killed, a process of another program
// under the id is left alone, and the program starts again from a path
// with blanks with "-proname=Revive.exe" and the two switches.
#include "helpers/restarter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sysapi/process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class RestarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "revive_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    // The program's path holds a blank, which the restart writes as "*".
    fs::create_directories(dir_ / "my app" / "bin");
    program_ = (dir_ / "my app" / "bin" / "VSKAControl").string();
    fs::copy_file(VSKA_FAKE_MAIN, program_);
    fs::permissions(program_, fs::perms::owner_all);
    record_ = (dir_ / "record.txt").string();
    setenv("FAKE_MAIN_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    for (DWORD pid : started_) {
      sysapi::TerminateProcess(pid);
      sysapi::WaitForProcess(pid, 5000ms);
    }
    unsetenv("FAKE_MAIN_RECORD");
    fs::remove_all(dir_);
  }

  DWORD Start(const std::vector<std::string>& argv) {
    DWORD pid = 0;
    EXPECT_TRUE(sysapi::SpawnProcess(argv, {}, &pid));
    started_.push_back(pid);
    return pid;
  }

  std::string StarPath() const {
    std::string p = program_;
    for (char& c : p)
      c = c == ' ' ? '*' : c;
    return p;
  }

  // Runs bin/Revive and waits for its end (at most 30 s).
  int RunRevive(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VSKA_REVIVE};
    argv.insert(argv.end(), args.begin(), args.end());
    DWORD pid = Start(argv);
    int code = -100;
    EXPECT_EQ(sysapi::WaitResult::kExited, sysapi::WaitForProcess(pid, 30000ms, &code));
    return code;
  }

  // The record's lines once there are |n| (at most 10 s).
  std::vector<std::string> Lines(size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<std::string> lines;
    for (;;) {
      lines.clear();
      std::ifstream in(record_);
      for (std::string line; std::getline(in, line);)
        lines.push_back(line);
      if (lines.size() >= n || std::chrono::steady_clock::now() > deadline)
        return lines;
      std::this_thread::sleep_for(20ms);
    }
  }

  // The record line's pid and argv.
  static std::string Argv(const std::string& line) {
    size_t at = line.find(" argv=");
    return at == std::string::npos ? "?" : line.substr(at + 6);
  }
  static std::string Pid(const std::string& line) { return line.substr(4, line.find(' ') - 4); }

  fs::path dir_;
  std::string program_;
  std::string record_;
  std::vector<DWORD> started_;
};

TEST(RestarterParseTest, ProcessIdAndPath) {
  struct Case {
    const char* text;
    pid_t pid;
  } cases[] = {
      {"4242", 4242}, {"  +17x", 17}, {"abc", 0},         {"", 0},
      {"0", 0},       {"-5", 0},      {"99999999999", 0}, {"2147483647", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.pid, helpers::ParseProcessId(c.text));
  }
  EXPECT_EQ("/opt/my app/bin/VSKAControl", helpers::RestoreBlanks("/opt/my*app/bin/VSKAControl"));
  EXPECT_EQ("/opt/证券 软件/x", helpers::RestoreBlanks("/opt/证券*软件/x"));
  // The program's own shutdown may take 10 s: the kill comes after 15 s.
  const helpers::RestarterTimings defaults;
  EXPECT_EQ(3000ms, defaults.own_exit);
  EXPECT_EQ(12000ms, defaults.after_term);
}

// A program that ends 1 s after asking for the restart is waited for, not
// ended, and starts again from its path with blanks.
TEST_F(RestarterTest, TheOldProgramEndsByItselfAndStartsAgainWithTheSwitches) {
  const DWORD old = Start({program_, "--live-ms=1000"});
  ASSERT_EQ(1u, Lines(1).size());
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(0, RunRevive({std::to_string(old), StarPath(), "-clearcefcache=1", "-cleardatacahce=0",
                          "ignored"}));
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 900ms);
  int code = -100;
  ASSERT_EQ(sysapi::WaitResult::kExited, sysapi::WaitForProcess(old, 1000ms, &code));
  EXPECT_EQ(0, code);  // Not sent SIGTERM (15), not killed (137).
  const std::vector<std::string> lines = Lines(2);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("-proname=Revive.exe|-clearcefcache=1|-cleardatacahce=0", Argv(lines[1]));
  EXPECT_NE(Pid(lines[0]), Pid(lines[1]));
}

// An old process that has gone already: the program starts at once.
TEST_F(RestarterTest, AnEndedProcessStartsTheProgramAtOnce) {
  const DWORD old = Start({program_});
  ASSERT_EQ(sysapi::WaitResult::kExited, sysapi::WaitForProcess(old, 5000ms));
  EXPECT_EQ(0,
            RunRevive({std::to_string(old), StarPath(), "-clearcefcache=0", "-cleardatacahce=1"}));
  const std::vector<std::string> lines = Lines(2);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("-proname=Revive.exe|-clearcefcache=0|-cleardatacahce=1", Argv(lines[1]));
}

// A slow shutdown after SIGTERM is waited for; one that ignores SIGTERM
// is killed, and only then does the program start again.
TEST_F(RestarterTest, ASlowShutdownIsWaitedForAndOneIgnoringSigtermIsKilled) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int old_code;
  } cases[] = {
      {"slow shutdown", {"--live-ms=60000", "--term-ms=600"}, 15},
      {"SIGTERM ignored", {"--live-ms=60000", "--ignore-term"}, 128 + SIGKILL},
  };
  size_t lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{program_};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const DWORD old = Start(argv);
    ++lines;
    ASSERT_EQ(lines, Lines(lines).size());
    std::string pid = std::to_string(old), path = StarPath(), a = "-clearcefcache=1",
                b = "-cleardatacahce=1";
    char* args[] = {
        const_cast<char*>("Revive"), pid.data(), path.data(), a.data(), b.data(), nullptr};
    helpers::RestarterTimings timings;
    timings.own_exit = 200ms;
    timings.after_term = 3000ms;
    timings.after_kill = 2000ms;
    if (c.old_code != 15)
      timings.after_term = 300ms;
    pid_t started = 0;
    EXPECT_EQ(0, helpers::RestarterMain(5, args, timings, &started));
    ASSERT_GT(started, 0);
    started_.push_back(static_cast<DWORD>(started));
    int code = -100;
    ASSERT_EQ(sysapi::WaitResult::kExited, sysapi::WaitForProcess(old, 1000ms, &code));
    EXPECT_EQ(c.old_code, code);
    ++lines;
    ASSERT_EQ(lines, Lines(lines).size());
    EXPECT_EQ(sysapi::WaitResult::kExited,
              sysapi::WaitForProcess(static_cast<DWORD>(started), 5000ms));
  }
}

// The id now belongs to another program: it is neither waited for nor
// ended, and the program starts at once.
TEST_F(RestarterTest, AnotherProgramUnderTheIdIsLeftAlone) {
  const DWORD foreign = Start({"sleep", "30"});
  EXPECT_EQ(
      0, RunRevive({std::to_string(foreign), StarPath(), "-clearcefcache=1", "-cleardatacahce=0"}));
  EXPECT_TRUE(sysapi::IsProcessRunning(foreign));
  const std::vector<std::string> lines = Lines(1);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("-proname=Revive.exe|-clearcefcache=1|-cleardatacahce=0", Argv(lines[0]));
}

// Too few arguments or no process id: exit code -1 and nothing started.
TEST_F(RestarterTest, TooFewArgumentsOrNoIdStartNothing) {
  const std::vector<std::vector<std::string>> calls = {
      {"123", StarPath(), "-clearcefcache=1"},
      {"abc", StarPath(), "-clearcefcache=1", "-cleardatacahce=0"},
      {"0", StarPath(), "-clearcefcache=1", "-cleardatacahce=0"},
  };
  for (const auto& args : calls) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(255, RunRevive(args));  // -1
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(record_));
}

}  // namespace
