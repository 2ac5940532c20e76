/*
 * Runs the process, named-mutex and elevated-start functions against real children and real files
 * in a temporary folder made for each test. The fixture publishes that folder in VSKA_RUNTIME_DIR
 * before a child is spawned, so the test and its helper find the same lock files. Pids of attached
 * children collect in one list, and tear-down kills and waits for them before the folder goes. A
 * FIFO tells the mutex test when the helper really holds its lock. Elevated starts go to a
 * recording launcher, whose list shows which calls passed the checks.
 */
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
    // mkdtemp writes the final name over the six X's, so it needs the string's own writable
    // buffer.
    dir_ = mkdtemp(tmpl.data());
    setenv("VSKA_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    // The list may still hold children that a test has already ended and waited for, so the
    // results are ignored here.
    for (DWORD pid : children_) {
      TerminateProcess(pid);
      WaitForProcess(pid, milliseconds(-1));
    }
    unsetenv("VSKA_RUNTIME_DIR");
    fs::remove_all(dir_);
  }
  // A failed spawn only marks the test as failed and returns 0; such a pid must stay out of the
  // list. Detached children are left out too, as tear-down does not wait for them.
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
  // The helper's atoi stops at the semicolon and returns 7. A shell would also exit with 7 here,
  // so only the absent marker file proves that no shell ran.
  DWORD pid = Spawn({kHelper, "exit", "7; touch " + marker});
  int code = -2;
  EXPECT_EQ(WaitResult::kExited, WaitForProcess(pid, milliseconds(-1), &code));
  EXPECT_EQ(7, code);
  EXPECT_FALSE(fs::exists(marker));

  // Working folder and PATH search.
  pid = Spawn({"touch", "relative-file"}, SpawnOptions{dir_, false});
  // The program name has no slash, so it must be found through PATH, and the file shows up in dir_
  // only if the child's working folder was changed.
  EXPECT_EQ(WaitResult::kExited, WaitForProcess(pid, milliseconds(-1), &code));
  EXPECT_EQ(0, code);
  EXPECT_TRUE(fs::exists(dir_ + "/relative-file"));
}

TEST_F(ProcessTest, SpawnOfMissingProgramFails) {
  // A value to recognise: a failed spawn must leave the caller's pid as it was.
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
  // A zero wait only polls; the helper pauses until killed, so a timeout is the one right answer.
  EXPECT_EQ(WaitResult::kTimeout, WaitForProcess(pid, milliseconds(0)));
  EXPECT_TRUE(TerminateProcess(pid));
  int code = 0;
  EXPECT_EQ(WaitResult::kExited, WaitForProcess(pid, milliseconds(-1), &code));
  // Death by a signal is reported as a shell does it: 128 plus the signal number, so 137 for
  // SIGKILL, which is 9.
  EXPECT_EQ(128 + SIGKILL, code);
  EXPECT_FALSE(IsProcessRunning(pid));
  // To kill(), pid 0 means the caller's whole process group, so 0 has to be turned down.
  EXPECT_FALSE(TerminateProcess(0));
}

TEST_F(ProcessTest, FindByNameMatchesWholeNameAndSkipsSelf) {
  // A copy of the helper under a name no other process has.
  std::string name = "vska-find-" + std::to_string(getpid());
  std::string exe = dir_ + "/" + name;
  fs::copy_file(kHelper, exe);
  DWORD pid = Spawn({exe, "wait"});
  // The kernel's short command name holds 15 characters. With a six-digit pid this name has 16,
  // and it must still come back whole.
  EXPECT_EQ(name, ProcessExecutableName(pid));
  EXPECT_EQ(std::vector<DWORD>{pid}, FindProcessesByName(name));
  // Neither a missing last character nor a missing first one may match.
  EXPECT_TRUE(FindProcessesByName(name.substr(0, name.size() - 1)).empty());
  EXPECT_TRUE(FindProcessesByName(name.substr(1)).empty());
  EXPECT_TRUE(FindProcessesByName("").empty());

  std::string self = ProcessExecutableName(CurrentProcessId());
  ASSERT_FALSE(self.empty());
  for (DWORD p : FindProcessesByName(self))
    EXPECT_NE(CurrentProcessId(), p);
}

// Create this before spawning the helper: the helper opens the FIFO for writing, which blocks
// until a reader exists. O_NONBLOCK lets this end open at once without a writer.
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
    // A writer that closes without writing also wakes poll, but read then returns 0 and the result
    // is false.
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
  // The helper writes its byte only after TryLock succeeded, so from here on the lock is known to
  // be held.
  ASSERT_TRUE(ready.ReadByte());

  EXPECT_TRUE(NamedMutex::IsHeldElsewhere(name));
  NamedMutex mine(name);
  EXPECT_FALSE(mine.TryLock());
  // A lock that is merely busy is no error: TryLock gives false and error() stays 0.
  EXPECT_EQ(0, mine.error());
  EXPECT_FALSE(mine.LockFor(milliseconds(0)));
  NamedMutex other("Global\\VSKA_TRIAL_MUTEX");
  EXPECT_TRUE(other.TryLock());

  // The kernel drops the lock with its holder.
  ASSERT_TRUE(TerminateProcess(pid));
  // The kill only sends a signal. Waiting for the exit makes sure the lock is gone before it is
  // tested.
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
  // The Global or Local prefix is dropped, a slash becomes %2F and .lock is added. A percent sign
  // goes in front of ".." and of the empty name, so neither yields a bare dot name.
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

// The elevated start refuses a program that another user could have
// replaced, and hands the exact argument vector to the launcher otherwise.
TEST_F(ProcessTest, ElevatedStartRefusesWhatOtherUsersCouldChange) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root-owned files";
  RecordingElevatedLauncher launcher;
  SetElevatedLauncher(&launcher);
  const fs::path folder = fs::path(dir_) / "install" / "bin";
  fs::create_directories(folder);
  const std::string program = (folder / "Update").string();
  {
    std::FILE* f = std::fopen(program.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
  }
  struct Case {
    const char* what;
    mode_t file_mode;
    mode_t folder_mode;
    ElevatedResult want;
  };
  // The group's or others' write bit on the file or its folder is enough for a refusal. The sticky
  // bit makes the exception: in such a folder others cannot rename or remove a file they do not
  // own.
  const Case cases[] = {
      {"root's alone", 0755, 0755, ElevatedResult::kStarted},
      {"file writable by others", 0757, 0755, ElevatedResult::kRefused},
      {"file writable by the group", 0775, 0755, ElevatedResult::kRefused},
      {"folder writable by others", 0755, 0777, ElevatedResult::kRefused},
      {"sticky folder writable by others", 0755, 01777, ElevatedResult::kStarted},
  };
  size_t started = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(program.c_str(), c.file_mode);
    ::chmod(folder.c_str(), c.folder_mode);
    std::string why;
    EXPECT_EQ(c.want, LaunchElevated({program, "3.2.1.57", "5", "0"}, &why)) << why;
    if (c.want == ElevatedResult::kStarted)
      ++started;
    // The launcher's list may grow only on a started row, so the count runs 1, 1, 1, 1, 2.
    ASSERT_EQ(started, launcher.starts().size());
  }
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ((std::vector<std::string>{program, "3.2.1.57", "5", "0"}), launcher.starts().back());
  std::string why;
  EXPECT_EQ(ElevatedResult::kFailed, LaunchElevated({program + ".missing"}, &why));
  EXPECT_EQ("missing", why);
  // A bare name without a folder is refused, not searched for in PATH.
  EXPECT_EQ(ElevatedResult::kRefused, LaunchElevated({"Update"}, &why));
  EXPECT_EQ(started, launcher.starts().size());
  SetElevatedLauncher(nullptr);
}

// The waited elevated run checks the program as the detached start does,
// before any launcher is asked, and hands back the launcher's outcome.
TEST_F(ProcessTest, WaitedElevatedRunChecksTheProgramFirst) {
  RecordingElevatedLauncher launcher;
  SetElevatedLauncher(&launcher);
  std::string why;
  EXPECT_EQ(ElevatedRun::kFailed,
            RunElevated({dir_ + "/missing/VSKATool"}, std::chrono::milliseconds(1000), &why).kind);
  EXPECT_EQ("missing", why);
  EXPECT_EQ(ElevatedRun::kRefused,
            RunElevated({"VSKATool"}, std::chrono::milliseconds(1000), &why).kind);
  EXPECT_EQ(ElevatedRun::kFailed, RunElevated({}, std::chrono::milliseconds(1000), &why).kind);
  EXPECT_TRUE(launcher.starts().empty());
  if (::geteuid() == 0) {
    const fs::path folder = fs::path(dir_) / "install" / "bin";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    const std::string program = (folder / "VSKATool").string();
    std::FILE* f = std::fopen(program.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    ::chmod(program.c_str(), 0755);
    // The launcher answers with this outcome; the negative code shows that the value is passed on
    // unaltered.
    launcher.set_run_answer(ElevatedRun{ElevatedRun::kExited, -3});
    const ElevatedRun run =
        RunElevated({program, "1700000000"}, std::chrono::milliseconds(1000), &why);
    EXPECT_EQ(ElevatedRun::kExited, run.kind);
    EXPECT_EQ(-3, run.exit_code);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{program, "1700000000"}}), launcher.starts());
  }
  SetElevatedLauncher(nullptr);
}

}  // namespace
}  // namespace sysapi
