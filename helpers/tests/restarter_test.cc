// The restarter: the old program's end is waited for (a slow shutdown
// too, and an exit under way that still holds the instance lock), one that
// ignores SIGTERM is killed, a process of another program under the id is
// left alone, and the program starts again from a path with blanks with
// "-proname=Revive.exe" and the two switches, with a clean signal state and
// no inherited descriptors.
#include "helpers/restarter.h"

#include <fcntl.h>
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
    unsetenv("FAKE_MAIN_LOCK");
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

  // The value of " <key>=" in a record line.
  static std::string Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
      return "?";
    const size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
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

// The old program's exit is under way when the restarter looks: its main
// thread has ended (the process names no executable any more) while its
// last thread still holds the instance lock. The restarter waits for the
// end; the new instance finds the lock free.
TEST_F(RestarterTest, AnExitUnderWayIsWaitedForUntilTheLockIsFree) {
  const std::string lock = (dir_ / "instance.lock").string();
  setenv("FAKE_MAIN_LOCK", lock.c_str(), 1);
  const DWORD old = Start({program_, "--exit-ms=1500"});
  ASSERT_EQ(1u, Lines(1).size());
  EXPECT_EQ("taken", Field(Lines(1)[0], "lock"));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!helpers::ProcessIsEnding(static_cast<pid_t>(old)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(helpers::ProcessIsEnding(static_cast<pid_t>(old)));
  EXPECT_FALSE(helpers::ProcessRunsExecutable(static_cast<pid_t>(old), program_));
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(0,
            RunRevive({std::to_string(old), StarPath(), "-clearcefcache=1", "-cleardatacahce=0"}));
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 500ms);
  int code = -100;
  ASSERT_EQ(sysapi::WaitResult::kExited, sysapi::WaitForProcess(old, 1000ms, &code));
  EXPECT_EQ(0, code);  // Not signalled.
  const std::vector<std::string> lines = Lines(2);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("taken", Field(lines[1], "lock"));
  EXPECT_EQ("-proname=Revive.exe|-clearcefcache=1|-cleardatacahce=0", Argv(lines[1]));
  // A running process and one of another program are not ending.
  EXPECT_FALSE(helpers::ProcessIsEnding(getpid()));
  EXPECT_FALSE(helpers::ProcessIsEnding(0));
}

// Whatever the restarter inherited (signals blocked or ignored, descriptors
// without close-on-exec), the program starts clean.
TEST_F(RestarterTest, TheProgramStartsWithCleanSignalsAndNoInheritedDescriptors) {
  const DWORD old = Start({program_});
  ASSERT_EQ(sysapi::WaitResult::kExited, sysapi::WaitForProcess(old, 5000ms));
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &blocked, &before));
  struct sigaction ignore {
  }, hup_before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(0, sigaction(SIGHUP, &ignore, &hup_before));
  const int leaked = open("/dev/null", O_RDONLY);  // No close-on-exec.
  ASSERT_GE(leaked, 0);
  std::string pid = std::to_string(old), path = StarPath(), a = "-clearcefcache=0",
              b = "-cleardatacahce=0";
  char* args[] = {
      const_cast<char*>("Revive"), pid.data(), path.data(), a.data(), b.data(), nullptr};
  pid_t started = 0;
  const int rc = helpers::RestarterMain(5, args, helpers::RestarterTimings{}, &started);
  close(leaked);
  sigaction(SIGHUP, &hup_before, nullptr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(0, rc);
  ASSERT_GT(started, 0);
  started_.push_back(static_cast<DWORD>(started));
  const std::vector<std::string> lines = Lines(2);
  ASSERT_EQ(2u, lines.size());
  // Signals 32 and 33 are the C library's own (posix_spawn ignores them in
  // the child before exec); every other bit must be clear.
  auto others = [](const std::string& hex) {
    return std::stoull(hex, nullptr, 16) & ~((1ull << 31) | (1ull << 32));
  };
  EXPECT_EQ(0u, others(Field(lines[1], "sigblk"))) << lines[1];
  EXPECT_EQ(0u, others(Field(lines[1], "sigign"))) << lines[1];
  EXPECT_EQ("0", Field(lines[1], "fds"));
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
