// The crash report of a crashing worker thread, in a child process each:
// the report folder holds the signal, the thread and a backtrace with the
// names of the functions that crashed, also when the thread died of a stack
// overflow; in sanitizer builds the sanitizer's own report follows.
#include "platform/crashrpt/crash_rpt.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace crashrpt {
namespace {

namespace fs = std::filesystem;

// Kept out of line so that each is a frame of its own in the backtrace.
// A write to the first page, which is never mapped (not through a null
// pointer, which the undefined-behaviour checks would stop first).
[[gnu::noinline]] void CrashOnPurposeInWorker() {
  volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t{64});
  *nowhere = 1;
}

int OverflowOnPurpose(int depth);
int (*volatile g_recurse)(int) = &OverflowOnPurpose;

[[gnu::noinline]] int OverflowOnPurpose(int depth) {
  volatile char room[4096];
  room[depth % sizeof(room)] = static_cast<char>(depth);
  return g_recurse(depth + 1) + room[0];
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base ? base : "/tmp") + "/vska_crashrpt_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(nullptr, mkdtemp(buffer.data())) << pattern;
    root_ = buffer.data();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs |crash| on a thread named "crash_worker" of a child process with
  // the handler installed; returns the one report's text and the child's
  // standard error.
  void RunChild(void (*crash)(), std::string* report, std::string* err) {
    const fs::path folder = root_ / "reports";
    const fs::path err_path = root_ / "stderr.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 2);
      InstallInfo info;
      info.app_name = "VSKAControl";
      info.report_folder = folder.string();
      if (crInstall(info) != 0)
        _exit(100);
      std::thread worker([crash] {
        pthread_setname_np(pthread_self(), "crash_worker");
        crPrepareThread();
        crash();
      });
      worker.join();
      _exit(101);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 100) << WEXITSTATUS(status);
    int reports = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      ++reports;
      *report = ReadAll(entry.path() / "crashrpt.txt");
      EXPECT_TRUE(fs::exists(entry.path() / "maps.txt"));
    }
    EXPECT_EQ(1, reports);
    *err = ReadAll(err_path);
  }

  fs::path root_;
};

TEST_F(CrashReportTest, AWorkerThreadsCrashIsReportedWithItsFunctionNames) {
  struct Case {
    const char* name;
    void (*crash)();
    const char* function;  // Part of the linker name of the crashing function.
  };
  const Case cases[] = {
      {"a write through a null pointer", &CrashOnPurposeInWorker, "CrashOnPurposeInWorker"},
      {"a stack overflow", [] { OverflowOnPurpose(0); }, "OverflowOnPurpose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string report, err;
    RunChild(c.crash, &report, &err);
    std::error_code ec;
    fs::remove_all(root_ / "reports", ec);
    EXPECT_NE(std::string::npos, report.find("signal=11")) << report;
    EXPECT_NE(std::string::npos, report.find(" crash_worker\n")) << report;
    EXPECT_NE(std::string::npos, report.find("backtrace=")) << report;
    EXPECT_NE(std::string::npos, report.find(c.function)) << report;
    // The handler's own frames are named too, also where the crash module
    // is a shared library of its own (the sanitizer tree).
    EXPECT_NE(std::string::npos, report.find("HandleSignal")) << report;

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's handler, installed before ours, still reports.
    EXPECT_NE(std::string::npos, err.find("AddressSanitizer")) << err;
#endif
  }
}

}  // namespace
}  // namespace crashrpt
