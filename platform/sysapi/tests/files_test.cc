/*
 * Exercises whole-file reads and atomic writes against real files in a fresh temporary folder per
 * test. Reads are checked for content, for leaving the caller's buffer alone on failure and for
 * surviving interrupted system calls. Writes go through WriteFileAtomically or directly through
 * AtomicFileWriter. After success, failure or a dropped writer, the tests check that the target
 * holds either the old or the new bytes, and Others() shows whether a temporary file was left
 * beside it.
 */
#include "platform/sysapi/files.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/sysapi/paths.h"

namespace sysapi {
namespace {

namespace fs = std::filesystem;

// A writer holds an open descriptor and cleans up when dropped, so two copies would both act on
// the same pending file.
static_assert(!std::is_copy_constructible_v<AtomicFileWriter>);

// Gives each test its own folder and removes it with everything inside afterwards. mkdtemp
// replaces the X's of the template in place, which is why it gets a writable string whose content
// then becomes dir_.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vska-files-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // Goes through ReadFileToString itself; a failed read is reported with the file's name and
  // yields an empty string, so the caller's comparison normally fails as well.
  std::string Get(const std::string& name) const {
    std::string bytes;
    EXPECT_TRUE(ReadFileToString(Path(name), &bytes)) << name;
    return bytes;
  }
  // Names in the folder other than |keep|: leftovers of a write.
  std::vector<std::string> Others(const std::string& keep) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename() != keep)
        out.push_back(e.path().filename().string());
    }
    return out;
  }

  std::string dir_;
};

TEST(NativePathTest, WidePathBecomesUtf8WithSlashes) {
  EXPECT_EQ("/tmp/a/b.txt", NativePath(L"/tmp\\a\\b.txt"));
  EXPECT_EQ("data/\xE8\xA1\x8C\xE6\x83\x85.dat", NativePath(L"data\\行情.dat"));
  EXPECT_EQ("", NativePath(L""));
}

TEST_F(FilesTest, ReadsWholeFilesOfEverySize) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  // 196615 bytes, seven past three blocks of 64 KiB, so the end does not fall on a block boundary.
  // As 131 is odd, the pattern runs through all 256 byte values before repeating, and a lost or
  // shifted piece shows up.
  std::string big(3 * 65536 + 7, '\0');
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i * 131);
  const Case kCases[] = {{"empty", ""}, {"nul bytes", std::string("a\0b", 3)}, {"large", big}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Put("f", c.bytes);
    // The buffers start with old content and the flag with true, so the checks catch a read that
    // appends instead of replacing or that forgets to clear the flag.
    std::string s = "old";
    std::vector<char> v = {'o'};
    bool missing = true;
    ASSERT_TRUE(ReadFileToString(Path("f"), &s, &missing));
    EXPECT_FALSE(missing);
    EXPECT_EQ(c.bytes, s);
    ASSERT_TRUE(ReadFileToString(Path("f"), &v));
    EXPECT_EQ(c.bytes, std::string(v.begin(), v.end()));
  }
}

TEST_F(FilesTest, FileThatClaimsNoSizeIsReadToItsEnd) {
  // Files of /proc report a size of 0.
  std::string cmdline;
  ASSERT_TRUE(ReadFileToString("/proc/self/cmdline", &cmdline));
  EXPECT_NE(std::string::npos, cmdline.find("sysapi_tests"));
}

TEST_F(FilesTest, FailedReadLeavesTheBufferAndSaysWhetherTheFileIsMissing) {
  Put("plain", "x");
  struct Case {
    const char* label;
    std::string path;
    bool missing;
  };
  const Case kCases[] = {{"no file", Path("absent"), true},
                         {"no folder", Path("absent/f"), true},
                         {"file as folder", Path("plain/f"), true},
                         {"a folder", dir_, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::string s = "kept";
    // Starts as the opposite of the expected value, so a call that never sets the flag fails the
    // check.
    bool missing = !c.missing;
    EXPECT_FALSE(ReadFileToString(c.path, &s, &missing));
    EXPECT_EQ(c.missing, missing);
    EXPECT_EQ("kept", s);
  }
}

std::atomic<int> g_signals{0};
void CountSignal(int) {
  g_signals.fetch_add(1);
}

// True once thread |tid| sits in a read() call (the pipe is then empty).
bool WaitUntilBlockedInRead(pid_t tid) {
  // The kernel's per-thread syscall file begins with the number of the call in which the thread is
  // blocked, or holds the word "running".
  const std::string file = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(file);
    long nr = -1;
    // The extraction itself must succeed: on "running" it fails and stores 0, which is the number
    // of read() on x86-64 and would look like a match.
    if (in >> nr && nr == SYS_read)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST_F(FilesTest, ReadSurvivesInterruptionsAndShortReads) {
  // A pipe hands the data over in pieces, and a signal without SA_RESTART
  // makes the blocked read() return EINTR between them.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  struct sigaction action {};
  struct sigaction old {};
  action.sa_handler = CountSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &old));

  std::atomic<pid_t> reader_tid{0};
  std::string got;
  bool ok = false;
  std::thread reader([&] {
    // Stored before the FIFO is opened for reading. The main thread's open for writing waits for
    // that, so the loop below cannot load a thread id of 0.
    reader_tid = static_cast<pid_t>(::syscall(SYS_gettid));
    ok = ReadFileToString(fifo, &got);
  });
  std::ofstream out(fifo, std::ios::binary);  // Opens once the reader has.
  std::string sent;
  for (const std::string piece : {"first piece;", "second piece;", "last"}) {
    // The order in each round matters. The reader must be blocked before the signal is sent, and
    // the handler must have run before data is written; otherwise read() could return the bytes
    // and never see the interruption.
    const int before = g_signals.load();
    ASSERT_TRUE(WaitUntilBlockedInRead(reader_tid.load()));
    ::pthread_kill(reader.native_handle(), SIGUSR1);
    while (g_signals.load() == before)
      std::this_thread::yield();
    out << piece << std::flush;
    sent += piece;
  }
  // Closing the only writing end gives the reader its end of file; without it ReadFileToString
  // would keep waiting and join() would not return.
  out.close();
  reader.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  ASSERT_TRUE(ok);
  EXPECT_EQ(sent, got);
}

TEST_F(FilesTest, WriteCreatesAndReplacesWithoutLeftovers) {
  ASSERT_TRUE(WriteFileAtomically(Path("f"), "first"));
  EXPECT_EQ("first", Get("f"));
  ASSERT_TRUE(WriteFileAtomically(Path("f"), "second, longer"));
  EXPECT_EQ("second, longer", Get("f"));
  ASSERT_TRUE(WriteFileAtomically(Path("f"), ""));
  EXPECT_EQ("", Get("f"));
  EXPECT_TRUE(Others("f").empty());
}

TEST_F(FilesTest, FailureAtAnyStepKeepsTheOldFile) {
  // Count-based: fail step n for n = 1.. until the write succeeds.
  Put("f", "old");
  std::vector<FileWriteStep> steps;
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 10);
    steps.clear();
    AtomicWriteOptions options;
    // The counter lives inside the lambda and starts from 0 in each round, because a new lambda is
    // made each time. Returning true makes the current step fail, so round 2 passes kCreate and
    // fails at kWrite.
    options.fail_step = [&, count = 0](FileWriteStep step) mutable {
      steps.push_back(step);
      return ++count == n;
    };
    bool ok = WriteFileAtomically(Path("f"), "new", options);
    EXPECT_TRUE(Others("f").empty());
    if (ok) {
      EXPECT_EQ("new", Get("f"));
      break;
    }
    EXPECT_EQ(EIO, errno);
    EXPECT_EQ("old", Get("f"));
  }
  // Four steps can fail, in rounds 1 to 4, so round 5 is the first to succeed. The steps list is
  // cleared per round and therefore holds the full sequence of that last one.
  EXPECT_EQ(5, n);
  const std::vector<FileWriteStep> kOrder = {FileWriteStep::kCreate, FileWriteStep::kWrite,
                                             FileWriteStep::kSync, FileWriteStep::kRename};
  EXPECT_EQ(kOrder, steps);
}

// Covers a refusal by the real file system instead of the injected failures: the temporary file
// has already been made by then and must still be removed.
TEST_F(FilesTest, RenameRefusedByTheSystemKeepsTheTarget) {
  // A folder with content cannot be replaced by a file.
  fs::create_directories(Path("target/inner"));
  EXPECT_FALSE(WriteFileAtomically(Path("target"), "data"));
  EXPECT_TRUE(fs::is_directory(Path("target/inner")));
  EXPECT_TRUE(Others("target").empty());
  // A missing folder fails at once.
  EXPECT_FALSE(WriteFileAtomically(Path("absent/f"), "data"));
  EXPECT_EQ(ENOENT, errno);
}

TEST_F(FilesTest, ModeIsKeptOrSet) {
  Put("f", "x");
  ASSERT_EQ(0, ::chmod(Path("f").c_str(), 0640));
  // Without a mode in the options the replacement takes over the old file's 0640; the second write
  // shows that an explicit mode wins over it. The mask 07777 drops the file type bits from
  // st_mode.
  ASSERT_TRUE(WriteFileAtomically(Path("f"), "y"));
  struct stat st;
  ASSERT_EQ(0, ::stat(Path("f").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  AtomicWriteOptions options;
  options.mode = 0600;
  ASSERT_TRUE(WriteFileAtomically(Path("f"), "z", options));
  ASSERT_EQ(0, ::stat(Path("f").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
}

TEST_F(FilesTest, CreateOnlyKeepsAnExistingFile) {
  AtomicWriteOptions options;
  options.replace = false;
  ASSERT_TRUE(WriteFileAtomically(Path("f"), "first", options));
  // Returns true although nothing is stored: with replace off, an existing file counts as success,
  // so the result does not tell a caller whose bytes are in the file.
  ASSERT_TRUE(WriteFileAtomically(Path("f"), "second", options));
  EXPECT_EQ("first", Get("f"));
  EXPECT_TRUE(Others("f").empty());
}

TEST_F(FilesTest, WriterWritesPiecesAndPositionsAndCleansUpWhenDropped) {
  {
    AtomicFileWriter writer(Path("f"));
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Append("head|"));
    // Written out of order through the descriptor: "head|" fills offsets 0 to 4, "tail" goes to 9
    // to 12, and "body" then closes the gap at 5 to 8. The inner block ends the writer's life
    // before the file is checked.
    ASSERT_EQ(4, ::pwrite(writer.fd(), "tail", 4, 9));
    ASSERT_EQ(4, ::pwrite(writer.fd(), "body", 4, 5));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(-1, writer.fd());
  }
  EXPECT_EQ("head|bodytail", Get("f"));
  {
    AtomicFileWriter dropped(Path("f"));
    ASSERT_TRUE(dropped.Open());
    ASSERT_TRUE(dropped.Append("never committed"));
  }
  EXPECT_EQ("head|bodytail", Get("f"));
  EXPECT_TRUE(Others("f").empty());
}

}  // namespace
}  // namespace sysapi
