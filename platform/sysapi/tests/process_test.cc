#include "platform/sysapi/process.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/named_mutex.h"

namespace sysapi {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Built next to the tests; see system.cmake.
const char kHelper[] = SYSAPI_PROCESS_HELPER;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vska-proc-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    setenv("VSKA_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    for (DWORD pid : children_) {
      TerminateProcess(pid);
      WaitForProcess(pid, milliseconds(-1));
    }
    unsetenv("VSKA_RUNTIME_DIR");
    fs::remove_all(dir_);
  }
  DWORD Spawn(std::vector<std::string> argv, SpawnOptions options = {}) {
    DWORD pid = 0;
    EXPECT_TRUE(SpawnProcess(argv, options, &pid));
    if (pid != 0 && !options.detached)
      children_.push_back(pid);
    return pid;
  }

  std::string dir_;
  std::vector<DWORD> children_;
};

TEST_F(ProcessTest, SpawnPassesArgumentsWithoutAShell) {
  // The argument would do something in a shell; here it is one plain word.
  std::string marker = dir_ + "/made-by-shell";
  DWORD pid = Spawn({kHelper, "exit", "7; touch " + marker});
  int code = -2;
  EXPECT_EQ(WaitResult::kExited, WaitForProcess(pid, milliseconds(-1), &code));
  EXPECT_EQ(7, code);
  EXPECT_FALSE(fs::exists(marker));

  // Working folder and PATH search.
  pid = Spawn({"touch", "relative-file"}, SpawnOptions{dir_, false});
  EXPECT_EQ(WaitResult::kExited, WaitForProcess(pid, milliseconds(-1), &code));
  EXPECT_EQ(0, code);
  EXPECT_TRUE(fs::exists(dir_ + "/relative-file"));
}

TEST_F(ProcessTest, SpawnOfMissingProgramFails) {
  DWORD pid = 12345;
  int error = 0;
  EXPECT_FALSE(SpawnProcess({dir_ + "/no-such-program"}, {}, &pid, &error));
  EXPECT_EQ(ENOENT, error);
  EXPECT_EQ(12345u, pid);
  EXPECT_FALSE(SpawnProcess({}, {}, &pid, &error));
}

TEST_F(ProcessTest, WaitTimesOutAndTerminateEnds) {
  DWORD pid = Spawn({kHelper, "wait"});
  EXPECT_TRUE(IsProcessRunning(pid));
  EXPECT_EQ(WaitResult::kTimeout, WaitForProcess(pid, milliseconds(0)));
  EXPECT_TRUE(TerminateProcess(pid));
  int code = 0;
  EXPECT_EQ(WaitResult::kExited, WaitForProcess(pid, milliseconds(-1), &code));
  EXPECT_EQ(128 + SIGKILL, code);
  EXPECT_FALSE(IsProcessRunning(pid));
  EXPECT_FALSE(TerminateProcess(0));
}

TEST_F(ProcessTest, FindByNameMatchesWholeNameAndSkipsSelf) {
  // A copy of the helper under a name no other process has.
  std::string name = "vska-find-" + std::to_string(getpid());
  std::string exe = dir_ + "/" + name;
  fs::copy_file(kHelper, exe);
  DWORD pid = Spawn({exe, "wait"});
  EXPECT_EQ(name, ProcessExecutableName(pid));
  EXPECT_EQ(std::vector<DWORD>{pid}, FindProcessesByName(name));
  EXPECT_TRUE(FindProcessesByName(name.substr(0, name.size() - 1)).empty());
  EXPECT_TRUE(FindProcessesByName(name.substr(1)).empty());
  EXPECT_TRUE(FindProcessesByName("").empty());

  std::string self = ProcessExecutableName(CurrentProcessId());
  ASSERT_FALSE(self.empty());
  for (DWORD p : FindProcessesByName(self))
    EXPECT_NE(CurrentProcessId(), p);
}

class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    EXPECT_EQ(0, mkfifo(path.c_str(), 0600));
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~FifoReader() { close(fd_); }
  // Waits (bounded) for the writer's byte.
  bool ReadByte() {
    struct pollfd p = {fd_, POLLIN, 0};
    if (poll(&p, 1, 20000) != 1)
      return false;
    char c;
    return read(fd_, &c, 1) == 1;
  }

 private:
  int fd_ = -1;
};

TEST_F(ProcessTest, NamedMutexHeldByChildIsSeenAsHeld) {
  const std::string name = "Global\\VSKA_CONTROL_MUTEX";
  EXPECT_FALSE(NamedMutex::IsHeldElsewhere(name));
  FifoReader ready(dir_ + "/ready");
  DWORD pid = Spawn({kHelper, "hold", name, dir_ + "/ready"});
  ASSERT_TRUE(ready.ReadByte());

  EXPECT_TRUE(NamedMutex::IsHeldElsewhere(name));
  NamedMutex mine(name);
  EXPECT_FALSE(mine.TryLock());
  EXPECT_EQ(0, mine.error());
  EXPECT_FALSE(mine.LockFor(milliseconds(0)));
  NamedMutex other("Global\\VSKA_TRIAL_MUTEX");
  EXPECT_TRUE(other.TryLock());

  // The kernel drops the lock with its holder.
  ASSERT_TRUE(TerminateProcess(pid));
  ASSERT_EQ(WaitResult::kExited, WaitForProcess(pid, milliseconds(-1)));
  EXPECT_FALSE(NamedMutex::IsHeldElsewhere(name));
  EXPECT_TRUE(mine.TryLock());
  EXPECT_TRUE(mine.held());
  NamedMutex second(name);
  EXPECT_FALSE(second.TryLock());  // Objects of one process exclude each other.
  mine.Unlock();
  EXPECT_TRUE(second.TryLock());
}

TEST_F(ProcessTest, MutexNamesMapToSafeFileNames) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case kCases[] = {
      {"Global\\VSKA_CONTROL_MUTEX", "VSKA_CONTROL_MUTEX.lock"},
      {"Local\\a", "a.lock"},
      {"Global\\/opt/vska/bin/debug.log", "%2Fopt%2Fvska%2Fbin%2Fdebug.log.lock"},
      {"..", "%...lock"},
      {"", "%.lock"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dir_ + "/" + c.file, NamedMutex::LockFilePath(c.name));
  }
}

}  // namespace
}  // namespace sysapi
