// The file engine against real files and a real server: the all-or-none
// replacement, links and swapped copies, the downloads' limits against the
// web-API server's file faults, the close of the program's processes and
// the restart as the user.
#include <fcntl.h>
#include <json/json.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/webapi/tests/wapi_test_util.h"
#include "qnet/tests/http_test_util.h"
#include "updater/file_engine.h"
#include "updater/file_list.h"
#include "updater/http_clients.h"
#include "updater/process_close.h"
#include "updater/restart.h"
#include "updater/tests/update_test_util.h"

namespace updater {
namespace {

using namespace std::chrono_literals;
using qnet::http::testing::TempDir;
using testing::ReadFile;
using testing::WriteFile;

// An installation folder and a cache folder with a list of five files:
// four installed in an old form, the fifth new; the new forms wait in the
// cache, checked.
class ReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = dir_.path() + "/install";
    cache_ = dir_.path() + "/cache";
    std::filesystem::create_directories(install_);
    std::filesystem::create_directories(cache_);
    // Files 0 to 2 go below bin/, 3 and 4 below data/. Only i < 4 gets an old copy, so data/f4
    // covers the creation of a file and the other four its replacement.
    for (int i = 0; i < 5; ++i) {
      const std::string rel = i < 3 ? "bin/file" + std::to_string(i) : "data/f" + std::to_string(i);
      rels_.push_back(rel);
      if (i < 4)
        WriteFile(install_ + "/" + rel, "old bytes of " + rel);
      // The padding gives each new form a size of its own: 26 bytes for file 0, 126 for file 1, up
      // to 424 for data/f4.
      const std::string fresh = "the new bytes of " + rel + std::string(100 * i, 'n');
      WriteFile(cache_ + "/" + rel, fresh);
      // The list writes paths with backslashes and a leading one: "bin/file0" becomes
      // "\bin\file0". Replacing one slash is enough because each name here holds exactly one.
      list_text_ +=
          testing::ListLine(fresh, "\\" + std::string(rel).replace(rel.find('/'), 1, "\\"));
    }
    std::string why;
    ASSERT_TRUE(ParseMd5List(list_text_, &list_, nullptr, &why)) << why;
    // The engine is given open folders, not path strings. O_DIRECTORY makes the open fail on
    // anything but a folder, and both descriptors have to stay open until TearDown.
    install_fd_ = ::open(install_.c_str(), O_RDONLY | O_DIRECTORY);
    cache_fd_ = ::open(cache_.c_str(), O_RDONLY | O_DIRECTORY);
    // Taken before anything is replaced: the tests of a refused replacement compare the tree with
    // this copy.
    before_ = Snapshot();
    // Zero to download means all five copies in the cache matched their list entries. The call
    // also settles the state of each entry, which the first test then expects to be Cached.
    ASSERT_EQ(0, CountFilesToDownload(install_fd_, cache_fd_, lock_, list_, nullptr));
  }
  // This also runs after a failed assertion in SetUp. A descriptor that was never opened is still
  // -1 then, and closing it merely fails.
  void TearDown() override {
    ::close(install_fd_);
    ::close(cache_fd_);
  }
  // Every file of the installation with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    // The keys are full paths, so an added or missing file makes two snapshots differ just as
    // changed bytes do. Folders are left out: an empty folder that appears or disappears goes
    // unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(install_)) {
      if (e.is_regular_file())
        files[e.path().string()] = ReadFile(e.path().string());
    }
    return files;
  }

  TempDir dir_;
  std::string install_, cache_, list_text_;
  std::vector<std::string> rels_;
  UpdateFileList list_;
  // Handed to the engine together with list_. The fixture starts no thread of its own, so the
  // tests read the entries without taking it.
  std::mutex lock_;
  int install_fd_ = -1, cache_fd_ = -1;
  std::map<std::string, std::string> before_;
};

TEST_F(ReplaceTest, AllFilesAreReplacedAndNoBackupIsLeft) {
  for (auto& e : list_)
    EXPECT_EQ(Cached, e->state);
  // The result counts failures. Zero is the only full success; the tests below expect more than
  // zero and an unchanged tree.
  EXPECT_EQ(0, ReplaceUpdateFiles(install_fd_, cache_fd_, nullptr, list_, lock_));
  for (size_t i = 0; i < list_.size(); ++i) {
    EXPECT_EQ(Installed, list_[i]->state);
    // The state is only what the engine reports, so the installed bytes are compared with the
    // entry as well; 1 is the answer for a match.
    EXPECT_EQ(1, CompareFileMd5(install_fd_, *list_[i])) << rels_[i];
  }
  for (const auto& [path, bytes] : Snapshot())
    EXPECT_EQ(std::string::npos, path.find(".vska-")) << path;
  // A new data file is readable by all and writable by root only.
  struct stat st {};
  // data/f4 had no old copy, so its mode can't have been taken over from one. The mask 07777 also
  // covers the set-id and sticky bits, which must be clear.
  ASSERT_EQ(0, ::stat((install_ + "/data/f4").c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 07777);
}

// The last argument of ReplaceUpdateFiles is asked with the index of a move and makes that move
// fail. Indexes start at 0, so at index 2 two files are already in place and have to be taken
// back.
TEST_F(ReplaceTest, AFailedMoveLeavesTheOldTreeByteIdentical) {
  // The third of five moves fails: the two moved before it used to stay,
  // mixing old and new files.
  const int failures = ReplaceUpdateFiles(install_fd_, cache_fd_, nullptr, list_, lock_,
                                          [](size_t index) { return index == 2; });
  EXPECT_GT(failures, 0);
  // Equal maps prove three things at once: the replaced files have their old bytes again, data/f4
  // was not left behind, and no backup file remains.
  EXPECT_EQ(before_, Snapshot());
  // The states have to follow the rollback too: an entry still marked Installed would claim a new
  // file that is no longer there.
  for (auto& e : list_)
    EXPECT_NE(Installed, e->state);
}

TEST_F(ReplaceTest, ACopySwappedAfterItsCheckIsRefused) {
  // Same size, other bytes: only the check at the replacement sees it.
  std::string swapped = ReadFile(cache_ + "/" + rels_[1]);
  // Flips the lowest bit of the first byte, 't' to 'u'. The copy keeps its 126 bytes, so a
  // comparison of sizes alone would let it pass.
  swapped[0] ^= 1;
  WriteFile(cache_ + "/" + rels_[1], swapped);
  EXPECT_GT(ReplaceUpdateFiles(install_fd_, cache_fd_, nullptr, list_, lock_), 0);
  // Only one of the five copies is bad, yet the four good ones must not be installed either.
  EXPECT_EQ(before_, Snapshot());
}

TEST_F(ReplaceTest, ALinkInTheInstallationIsNotFollowed) {
  // The outside folder holds file1 but no file0. A followed link would therefore show in one of
  // two ways: file1 overwritten or file0 newly created.
  const std::string outside = dir_.path() + "/outside";
  WriteFile(outside + "/file1", "not the installation's");
  // bin/ itself becomes a link to a folder outside the installation.
  std::filesystem::rename(install_ + "/bin", dir_.path() + "/bin.moved");
  // From here the listed bin/file0 to bin/file2 lead out of the installation through a folder in
  // the middle of the path, not through the file itself.
  std::filesystem::create_directory_symlink(outside, install_ + "/bin");
  EXPECT_GT(ReplaceUpdateFiles(install_fd_, cache_fd_, nullptr, list_, lock_), 0);
  EXPECT_EQ("not the installation's", ReadFile(outside + "/file1"));
  EXPECT_FALSE(std::filesystem::exists(outside + "/file0"));
  // And a file that is a link.
  const std::vector<std::string> parts = {"data", "f3"};
  // The old file has to go first, as create_symlink throws when the name is taken.
  std::filesystem::remove(install_ + "/data/f3");
  std::filesystem::create_symlink(outside + "/file1", install_ + "/data/f3");
  // Here the link is the last part of the path, where the case above had it in a folder part. A
  // plain open would succeed, since the target exists.
  EXPECT_LT(OpenFileBelow(install_fd_, parts, O_RDONLY, 0), 0);
  // ELOOP tells a refused link from a missing file, which would give ENOENT. It is read right
  // after the call because later library calls may change errno.
  EXPECT_EQ(ELOOP, errno);
}

// The web-API server with a file folder; one file of 64 KiB on it.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body_.resize(64 << 10);
    // A pattern that runs through all 256 byte values, zero included: index 0 gives 3, index 36
    // gives 255, and index 37 gives 262, which is cut to 6. A transfer that treated the body as
    // text would show.
    for (size_t i = 0; i < body_.size(); ++i)
      body_[i] = static_cast<char>(i * 7 + 3);
    // The server gets the folder files/ and serves what lies below its http/ part, so this file
    // answers to /up/file.bin.
    WriteFile(dir_.path() + "/files/http/up/file.bin", body_);
    sim_ = std::make_unique<wapi_test::WapiSim>(nullptr, "", dir_.path() + "/files");
    ASSERT_TRUE(sim_->ok());
    url_ = "http://127.0.0.1:" + std::to_string(sim_->http_port()) + "/up/file.bin";
    fd_ = ::open((dir_.path() + "/out.bin").c_str(), O_RDWR | O_CREAT, 0600);
  }
  void TearDown() override { ::close(fd_); }
  // The path is added to the copy inside the order and the caller's value stays as it was, so one
  // fault can be set again later, as not_modified is.
  bool Fault(const Json::Value& fault) {
    Json::Value order;
    order["file_fault"] = fault;
    order["file_fault"]["path"] = "/up/file.bin";
    return sim_->Control(order);
  }
  off_t Written() const {
    struct stat st {};
    ::fstat(fd_, &st);
    return st.st_size;
  }

  TempDir dir_;
  std::string body_, url_;
  std::unique_ptr<wapi_test::WapiSim> sim_;
  int fd_ = -1;
};

TEST_F(DownloadTest, TheFileArrivesWithinItsListedSize) {
  HttpLimits limits;
  // The limit equals the size of the file, so it has to be inclusive: 65536 bytes pass with a
  // limit of 65536.
  limits.max_bytes = body_.size();
  int curl = -1, http = 0;
  EXPECT_TRUE(CurlDownload(nullptr, url_, fd_, limits, &curl, &http));
  EXPECT_EQ(200, http);
  EXPECT_EQ(static_cast<off_t>(body_.size()), Written());
}

TEST_F(DownloadTest, FaultsOfTheServerEndTheDownload) {
  struct Case {
    const char* label;
    Json::Value fault;
    bool ok;
    int http;  // Expected status, 0: any.
  };
  Json::Value not_modified;
  not_modified["fault"] = "status";
  not_modified["status"] = 304;
  Json::Value five;
  five["fault"] = "redirects";
  five["count"] = 5;
  // Copies the five-redirect fault and changes only the count, so the two cases differ by one hop:
  // five are followed, six end the download.
  Json::Value six = five;
  six["count"] = 6;
  Json::Value cut;
  cut["fault"] = "cut";
  cut["bytes"] = 1000;
  Json::Value oversize;
  oversize["fault"] = "oversize";
  // 4 MiB more than the listed 64 KiB, far beyond what one read buffer could hide.
  oversize["extra"] = 4 << 20;
  Json::Value stall;
  stall["fault"] = "stall";
  stall["bytes"] = 10;
  const Case kCases[] = {
      // A 304 counts as a download; its empty file then fails the check.
      {"304", not_modified, true, 304},
      {"5 redirects", five, true, 200},
      {"6 redirects", six, false, 0},
      {"cut", cut, false, 0},
      {"over the listed size", oversize, false, 0},
      {"stall", stall, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(Fault(c.fault));
    HttpLimits limits;
    limits.max_bytes = body_.size();
    // The stalled case runs until this time is over. With the program's own value it would break
    // the 20 s bound below.
    limits.low_speed_time = 2s;  // 60 s in the program.
    int curl = -1, http = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(c.ok, CurlDownload(nullptr, url_, fd_, limits, &curl, &http)) << curl;
    if (c.http != 0)
      EXPECT_EQ(c.http, http);
    // All cases write to the same descriptor. A download appended to the bytes of the case before
    // would go past this bound: after the five redirects the file already holds the full 65536
    // bytes.
    EXPECT_LE(Written(), static_cast<off_t>(body_.size()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  }
  UpdateFileEntry entry;
  std::string why;
  UpdateFileList list;
  // The entry is made from the real body, so it expects 65536 bytes and their checksum.
  ASSERT_TRUE(ParseMd5List(testing::ListLine(body_, "\\up\\file.bin"), &list, nullptr, &why));
  ASSERT_TRUE(Fault(not_modified));
  int curl = -1, http = 0;
  ASSERT_TRUE(CurlDownload(nullptr, url_, fd_, HttpLimits(), &curl, &http));
  // CurlDownload reports success for a 304, so its result alone is no proof of a file. Callers
  // have to compare the written bytes with the list entry.
  EXPECT_FALSE(FileMatchesEntry(fd_, *list[0]));
}

// Copies of the stand-in program as the installation's bin/VSKAControl.
class CloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = dir_.path() + "/bin";
    std::filesystem::create_directories(bin_);
    // The second copy has the same file name in another folder, so only the folder can tell the
    // two kinds of process apart.
    std::filesystem::create_directories(dir_.path() + "/other");
    std::filesystem::copy_file(VSKA_FAKE_MAIN, bin_ + "/VSKAControl");
    std::filesystem::copy_file(VSKA_FAKE_MAIN, dir_.path() + "/other/VSKAControl");
    record_ = dir_.path() + "/record.txt";
    ::setenv("FAKE_MAIN_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("FAKE_MAIN_RECORD");
    // SIGKILL also ends the copies that ignore SIGTERM, and waitpid collects them so that no
    // zombies stay behind for the next test.
    for (pid_t pid : started_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  pid_t Start(const std::string& exe, const std::string& option) {
    const pid_t pid = testing::Spawn({exe, "--live-ms=60000", option});
    // Noted before the wait, so TearDown ends the process even if its line never appears.
    started_.push_back(pid);
    // Its line is written once its SIGTERM handling is set up.
    const std::string mark = "pid=" + std::to_string(pid) + " ";
    // Without this wait a SIGTERM could arrive before the handler is set and end the process by
    // default, whatever its option says. The blank at the end of the mark keeps pid 12 from
    // matching the line of pid 123.
    EXPECT_TRUE(
        testing::WaitFor([&] { return ReadFile(record_).find(mark) != std::string::npos; }, 5s));
    return pid;
  }
  TempDir dir_;
  std::string bin_, record_;
  std::vector<pid_t> started_;
};

TEST_F(CloseTest, EveryOwnProcessEndsAndForeignOnesAreKept) {
  const pid_t polite = Start(bin_ + "/VSKAControl", "--term-ms=0");
  const pid_t stubborn1 = Start(bin_ + "/VSKAControl", "--ignore-term");
  const pid_t stubborn2 = Start(bin_ + "/VSKAControl", "--ignore-term");
  const pid_t foreign = Start(dir_.path() + "/other/VSKAControl", "--ignore-term");
  ASSERT_TRUE(testing::WaitFor(
      [&] { return FindInstalledProcesses(bin_, "VSKAControl", "").size() == 3; }, 5s));
  CloseTimings timings;
  // The two copies that ignore SIGTERM use up this time before they are ended by force, so a short
  // value keeps the test quick.
  timings.shutdown = 500ms;
  std::vector<pid_t> closed;
  // The first match ending at once used to end the loop: the others stayed.
  EXPECT_TRUE(KillProcessByName(bin_, "VSKAControl", "", timings, &closed));
  // The comparison includes the order: the pids are expected in the order in which the processes
  // were started.
  EXPECT_EQ((std::vector<pid_t>{polite, stubborn1, stubborn2}), closed);
  for (pid_t pid : {polite, stubborn1, stubborn2})
    EXPECT_TRUE(testing::WaitFor([&] { return testing::Reaped(pid); }, 3s)) << pid;
  EXPECT_FALSE(testing::Reaped(foreign));
  // Signal 0 delivers nothing and only asks whether the pid exists. It would succeed for a zombie
  // too, hence the Reaped check before it.
  EXPECT_EQ(0, ::kill(foreign, 0));
}

TEST_F(CloseTest, ASlowShutdownGetsItsTime) {
  // Killed 3 s after the request, a 4 s shutdown was cut.
  const pid_t slow = Start(bin_ + "/VSKAControl", "--term-ms=1500");
  ASSERT_TRUE(testing::WaitFor(
      [&] { return FindInstalledProcesses(bin_, "VSKAControl", "").size() == 1; }, 5s));
  CloseTimings timings;
  timings.shutdown = 10s;
  EXPECT_TRUE(KillProcessByName(bin_, "VSKAControl", "", timings));
  int status = 0;
  ASSERT_EQ(slow, ::waitpid(slow, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(15, WEXITSTATUS(status));  // Its own end after SIGTERM, not SIGKILL.
}

TEST(RestartTest, TheProgramRunsAsTheUserOfPkexecUid) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "changing to another user needs root; not run as uid " << ::geteuid();
  struct passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr)
    GTEST_SKIP() << "no user nobody";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string install = dir.path() + "/install";
  std::filesystem::create_directories(install + "/bin");
  std::filesystem::copy_file(VSKA_FAKE_MAIN, install + "/bin/VSKAControl");
  ::chmod(install.c_str(), 0755);
  const std::string record = dir.path() + "/record.txt";
  // Created in advance and writable by all: the folder is 0755 and root's, so the user nobody
  // could not create the file there.
  WriteFile(record, "", 0666);
  ::setenv("FAKE_MAIN_RECORD", record.c_str(), 1);
  ::setenv("PKEXEC_UID", std::to_string(nobody->pw_uid).c_str(), 1);
  ::setenv("SOME_ROOT_SECRET", "x", 1);
  std::string why;
  pid_t started = 0;
  ASSERT_TRUE(RunMainProgram(install, "VSKAControl", "VeskaVantor版", "CorvelVeskaVantor版.desktop",
                             &why, &started))
      << why;
  EXPECT_GT(started, 0);
  // The call returns without waiting for the program's first output, and the program is no child
  // of the test, so its record is the sign that it runs.
  ASSERT_TRUE(testing::WaitFor([&] { return !ReadFile(record).empty(); }, 5s));
  const std::string line = ReadFile(record);
  // The blanks on both sides make this an exact match; a longer number that begins with the same
  // digits does not pass.
  EXPECT_NE(std::string::npos, line.find(" uid=" + std::to_string(nobody->pw_uid) + " ")) << line;
  EXPECT_NE(std::string::npos, line.find(" cwd=" + install + " ")) << line;
  EXPECT_NE(std::string::npos, line.find(" argv=update.exe")) << line;
  // Asked while PKEXEC_UID and SOME_ROOT_SECRET are still set in this process; after the unsetenv
  // below the check for the secret would prove nothing.
  const std::vector<std::string> env = RestartEnvironment(nobody->pw_uid, environ);
  bool home = false;
  for (const std::string& e : env) {
    EXPECT_EQ(std::string::npos, e.find("SOME_ROOT_SECRET")) << e;
    home |= e == std::string("HOME=") + nobody->pw_dir;
  }
  EXPECT_TRUE(home);
  ::unsetenv("SOME_ROOT_SECRET");

  // Without a user nothing starts.
  ::unsetenv("PKEXEC_UID");
  // The reason has to name the variable, so that a failed start can be told from a missing user.
  EXPECT_FALSE(RunMainProgram(install, "VSKAControl", "V", "V.desktop", &why));
  EXPECT_NE(std::string::npos, why.find("PKEXEC_UID"));
  ::setenv("PKEXEC_UID", "12abc", 1);
  // A lenient number parser would stop at the letter and take this for user 12.
  EXPECT_FALSE(RunMainProgram(install, "VSKAControl", "V", "V.desktop", &why));
  ::unsetenv("PKEXEC_UID");
  ::unsetenv("FAKE_MAIN_RECORD");
}

TEST(RestartTest, TheEnvironmentKeepsTheSessionAndTheCheckedBuildsSettingsOnly) {
  // item of the updater's environment, handed on to the restarted program
  const std::pair<const char*, bool> cases[] = {
      {"DISPLAY=:3", true},
      {"XAUTHORITY=/tmp/x/auth", true},
      {"LANG=zh_CN.UTF-8", true},
      {"LC_ALL=zh_CN.UTF-8", true},
      {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", true},
      {"XDG_RUNTIME_DIR=/run/user/1000", true},
      {"TMPDIR=/tmp/run", true},
      {"VSKA_USER_DATA_DIR=/tmp/run/user/", true},
      {"GDK_BACKEND=x11", true},
      {"NO_AT_BRIDGE=1", true},
      {"ASAN_OPTIONS=detect_leaks=0", true},
      {"UBSAN_OPTIONS=halt_on_error=1", true},
      {"LSAN_OPTIONS=suppressions=/x", true},
      {"TSAN_OPTIONS=halt_on_error=1", true},
      {"LD_PRELOAD=/tmp/evil.so", false},
      {"PATH=/tmp/evil:/usr/bin", false},  // a fixed one instead
      {"HOME=/tmp/elsewhere", false},      // the user's own instead
      {"PKEXEC_UID=0", false},
      {"SOME_ROOT_SECRET=x", false},
  };
  // Two passes on purpose: all strings are stored before a pointer to one is taken. Growing the
  // vector moves the strings, and pointers taken earlier would dangle.
  std::vector<char*> current;
  std::vector<std::string> items;
  for (const auto& [item, kept] : cases)
    items.emplace_back(item);
  for (std::string& item : items)
    current.push_back(item.data());
  // The null pointer ends the array, as in environ; without it the reader would run past the last
  // item.
  current.push_back(nullptr);
  // The test's own user is enough here, so this case needs no root.
  struct passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(nullptr, me);
  const std::vector<std::string> env = RestartEnvironment(::geteuid(), current.data());
  // Whole items are compared, not names. PATH and HOME do appear in the result, but with other
  // values, so the entries given here count as not kept.
  for (const auto& [item, kept] : cases) {
    const bool found = std::find(env.begin(), env.end(), item) != env.end();
    EXPECT_EQ(kept, found) << item;
  }
  EXPECT_NE(env.end(), std::find(env.begin(), env.end(), std::string("HOME=") + me->pw_dir));
  EXPECT_NE(env.end(), std::find(env.begin(), env.end(), "PATH=/usr/local/bin:/usr/bin:/bin"));
}

TEST(RestartTest, TheShortcutNamesTheInstalledProgram) {
  const std::string text = DesktopEntryText("/opt/vska", "VSKAControl", "VeskaVantor版");
  EXPECT_NE(std::string::npos, text.find("Exec=\"/opt/vska/bin/VSKAControl\"\n"));
  EXPECT_NE(std::string::npos, text.find("Name=VeskaVantor版\n"));
  // Inside the quotes a dollar sign gets a backslash: the folder /a$b is written as /a\$b, which
  // keeps it from being read as a variable.
  EXPECT_NE(std::string::npos, DesktopEntryText("/a$b", "x", "y").find("Exec=\"/a\\$b/bin/x\""));
}

}  // namespace
}  // namespace updater
