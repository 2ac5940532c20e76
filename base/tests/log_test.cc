#include "base/log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <log4cplus/helpers/timehelper.h>
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>
#include <log4cplus/ndc.h>
#include <log4cplus/spi/loggingevent.h>

#include "base/client_log_mgr.h"
#include "base/log_backend.h"
#include "base/log_layout.h"
#include "base/perf_log.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"

namespace fw::log {
namespace {

namespace fs = std::filesystem;

static_assert(!std::is_copy_constructible_v<ClientLogMgr>);
static_assert(std::has_virtual_destructor_v<LogManager>);

// The buffered lines first go to the files, as the flusher would do.
std::string ReadFile(const fs::path& path) {
  FlushLogFiles();
  std::string bytes;  // Empty when the file cannot be read.
  return sysapi::ReadFileToString(path.string(), &bytes) ? bytes : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The message part of a line: what follows "<level> client ".
std::string MessageOf(const std::string& line) {
  size_t pos = line.find(" client ");
  return pos == std::string::npos ? std::string() : line.substr(pos + 8);
}

// Moves the log files into a temporary folder and leaves the loggers without
// appenders afterwards, so every test starts from a clean "client" logger.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vska_log_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    log_path_ = dir_ / "client.log";
  }

  void TearDown() override {
    mgr_.reset();
    ClientLogger().removeAllAppenders();
    UploadLogger().removeAllAppenders();
    ClientLogger().setLogLevel(log4cplus::NOT_SET_LOG_LEVEL);
    ClientLogMgr::SetConsoleDeviceForTesting("/dev/tty");
    PerfLog::SetTickFunctionForTesting(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void InitWith(const std::vector<std::string>& args,
                int max_file_size = kLogMaxFileSize,
                int max_backup_index = kLogMaxBackupIndex) {
    mgr_ = ClientLogMgr::Create(args);
    mgr_->Init(log_path_.wstring(), max_file_size, max_backup_index);
  }

  std::vector<std::string> FileLines() { return Lines(ReadFile(log_path_)); }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const std::string& line : FileLines())
      out.push_back(MessageOf(line));
    return out;
  }

  fs::path dir_;
  fs::path log_path_;
  std::unique_ptr<ClientLogMgr> mgr_;
};

TEST_F(LogTest, LineHasTimeProcessThreadLevelLoggerAndMessage) {
  InitWith({});
  LogError("[ZxgMgrCenter] load failed, code=%d", 7);
  std::vector<std::string> lines = FileLines();
  ASSERT_EQ(1u, lines.size());
  std::regex layout("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2},\\d{3} \\[" +
                    std::to_string(getpid()) +
                    "\\.[^\\]]+\\] ERROR client \\[ZxgMgrCenter\\] load failed, code=7");
  EXPECT_TRUE(std::regex_match(lines[0], layout)) << lines[0];
  EXPECT_EQ('\n', ReadFile(log_path_).back());
}

TEST_F(LogTest, NestedContextIsWrittenInAngleBracketsBeforeADash) {
  InitWith({});
  log4cplus::NDCContextCreator context(LOG4CPLUS_TEXT("login"));
  LogError("wWinMain | Bye!");
  std::vector<std::string> lines = FileLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("] ERROR client <login> - wWinMain | Bye!"))
      << lines[0];
}

TEST_F(LogTest, ThresholdFollowsTheCommandLine) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    bool debug, info, warning, error;
  };
  const Case kCases[] = {
      {"default is error", {}, false, false, false, true},
      {"info", {"-info"}, false, true, true, true},
      {"warn", {"--warn"}, false, false, true, true},
      {"no word for debug", {"debug"}, false, false, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    InitWith(c.args);
    LogDebug("d");
    LogDebug(L"wd");
    LogInfo("i");
    LogInfo(L"wi");
    LogWarning("w");
    LogWarning(L"ww");
    LogError("e");
    LogError(L"we");
    LogFatal("f");
    LogInfoForce("force");
    LogInfoForce(L"wforce");
    std::vector<std::string> expected;
    if (c.debug)
      expected.insert(expected.end(), {"d", "wd"});
    if (c.info)
      expected.insert(expected.end(), {"i", "wi"});
    if (c.warning)
      expected.insert(expected.end(), {"w", "ww"});
    if (c.error)
      expected.insert(expected.end(), {"e", "we"});
    expected.insert(expected.end(), {"f", "force", "wforce"});
    EXPECT_EQ(expected, Messages());
    TearDown();
    SetUp();
  }
}

TEST_F(LogTest, ForcedInfoLineCarriesTheInfoLevel) {
  InitWith({});
  LogInfoForce("[App] version %s", "1.0");
  std::vector<std::string> lines = FileLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("] INFO client [App] version 1.0")) << lines[0];
}

TEST(LogArgumentsTest, WordsAreReadInOrder) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int threshold;
    bool console;
  };
  const Case kCases[] = {
      {"nothing", {}, 40000, false},
      {"warn with a dash", {"-warn"}, 30000, false},
      {"warn inside a word", {"xwarning"}, 30000, false},
      {"info", {"info"}, 20000, false},
      {"later word wins", {"info", "error"}, 40000, false},
      {"later word wins back", {"error", "warn"}, 30000, false},
      {"oc opens the console", {"oc"}, 40000, true},
      {"oc hides the level word", {"ocinfo"}, 40000, true},
      {"oc and a separate level", {"-oc", "-info"}, 20000, true},
      {"unknown words", {"update.exe", "-debug"}, 40000, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    LogArguments parsed = ParseLogArguments(c.args);
    EXPECT_EQ(c.threshold, parsed.threshold);
    EXPECT_EQ(c.console, parsed.console);
    std::unique_ptr<ClientLogMgr> mgr = ClientLogMgr::Create(c.args);
    EXPECT_EQ(c.threshold, mgr->threshold());
    EXPECT_EQ(c.console, mgr->console_enabled());
  }
}

TEST_F(LogTest, NarrowTextIsCutAfter1023Bytes) {
  InitWith({});
  std::string long_text(2000, 'x');
  LogError("%s", long_text.c_str());
  // Longer format output than the arguments alone: the cut applies to the
  // formatted text.
  LogError("[T] %s", long_text.c_str());
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(std::string(1023, 'x'), messages[0]);
  EXPECT_EQ("[T] " + std::string(1019, 'x'), messages[1]);
}

TEST_F(LogTest, WideTextIsCutAfter1023Characters) {
  InitWith({});
  std::wstring long_text(2000, L'\x4E2D');  // Each is three bytes in the file.
  LogError(L"%s", long_text.c_str());
  std::string exact(1023, 'y');
  LogError("%s", exact.c_str());
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(std::wstring(1023, L'\x4E2D'), sysapi::Utf8ToWide(messages[0]));
  EXPECT_EQ(exact, messages[1]);
}

TEST_F(LogTest, NarrowIsReadAsGbkAndWideAsUnicode) {
  struct Case {
    const char* label;
    void (*write)();
    const char* expected_utf8;
  };
  const Case kCases[] = {
      {"narrow gbk", [] { LogError("[Stock] name=%s", "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0"); },
       "[Stock] name=\xE5\xB9\xB3\xE5\xAE\x89\xE9\x93\xB6\xE8\xA1\x8C"},
      {"narrow with wide argument", [] { LogError("[Stock] %S", L"\x5E73\x5B89"); },
       "[Stock] \xE5\xB9\xB3\xE5\xAE\x89"},
      {"wide", [] { LogError(L"[Stock] %s %d", L"\x5E73\x5B89", 3); },
       "[Stock] \xE5\xB9\xB3\xE5\xAE\x89 3"},
      {"wide with narrow argument", [] { LogError(L"[Stock] %S", "\xC6\xBD\xB0\xB2"); },
       "[Stock] \xE5\xB9\xB3\xE5\xAE\x89"},
      {"wide 64-bit", [] { LogError(L"[Id] %I64d", static_cast<long long>(1) << 40); },
       "[Id] 1099511627776"},
  };
  InitWith({});
  std::vector<std::string> expected;
  for (const Case& c : kCases) {
    c.write();
    expected.push_back(c.expected_utf8);
  }
  EXPECT_EQ(expected, Messages());
}

// A disabled line used to be formatted before the level test; now the
// arguments are never read. Formatting this one would read address 1.
TEST_F(LogTest, DisabledLineIsNotFormatted) {
  InitWith({});
  LogDebug("%s", reinterpret_cast<const char*>(1));
  LogInfo(L"%s", reinterpret_cast<const wchar_t*>(1));
  LogWarning("%s", reinterpret_cast<const char*>(1));
  EXPECT_TRUE(FileLines().empty());
  EXPECT_FALSE(IsLogEnabled(kLevelInfo));
  EXPECT_TRUE(IsLogEnabled(kLevelError));
}

TEST_F(LogTest, FileRollsOverKeepingExactlyThreeBackups) {
  // log4cplus does not roll files below 200 KiB; the program uses 5 MiB.
  const int kSize = 200 * 1024;
  InitWith({}, kSize, kLogMaxBackupIndex);
  std::string text(1000, 'r');
  for (int i = 0; i < 1200; ++i)  // About six files' worth.
    LogError("%04d %s", i, text.c_str());

  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(
      (std::vector<std::string>{"client.log", "client.log.1", "client.log.2", "client.log.3"}),
      names);
  for (const char* backup : {"client.log.1", "client.log.2", "client.log.3"}) {
    SCOPED_TRACE(backup);
    uintmax_t size = fs::file_size(dir_ / backup);
    EXPECT_GT(size, static_cast<uintmax_t>(kSize));
    EXPECT_LT(size, static_cast<uintmax_t>(kSize + 1200));
  }
  // The newest lines are in client.log, the older ones in .1, .2, .3.
  std::vector<std::string> current = FileLines();
  ASSERT_FALSE(current.empty());
  EXPECT_EQ("1199 ", MessageOf(current.back()).substr(0, 5));
  std::string first_of_1 = MessageOf(Lines(ReadFile(dir_ / "client.log.1")).front());
  std::string first_of_3 = MessageOf(Lines(ReadFile(dir_ / "client.log.3")).front());
  EXPECT_GT(first_of_1, first_of_3);
}

TEST_F(LogTest, SecondInitMovesTheFile) {
  InitWith({});
  LogError("first");
  fs::path second = dir_ / "second.log";
  mgr_->Init(second.wstring(), kLogMaxFileSize, kLogMaxBackupIndex);
  LogError("second");
  EXPECT_EQ(std::vector<std::string>{"first"}, Messages());
  std::vector<std::string> lines = Lines(ReadFile(second));
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ("second", MessageOf(lines[0]));
}

TEST_F(LogTest, LinesKeepReachingTheFileAfterTheManagerIsGone) {
  InitWith({});
  mgr_.reset();
  LogError("after");
  EXPECT_EQ(std::vector<std::string>{"after"}, Messages());
}

// A manager made after another one is gone takes the file over: the logger
// keeps one file appender, so a line is written once, to the new file.
TEST_F(LogTest, ALaterManagerReplacesTheFileOfAnEarlierOne) {
  InitWith({});
  mgr_.reset();
  fs::path second = dir_ / "second.log";
  for (int i = 0; i < 3; ++i) {
    mgr_ = ClientLogMgr::Create({});
    mgr_->Init(second.wstring(), kLogMaxFileSize, kLogMaxBackupIndex);
    mgr_.reset();
  }
  LogError("once");
  FlushLogFiles();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(std::vector<std::string>{"once"}, [&] {
    std::vector<std::string> out;
    for (const std::string& line : Lines(ReadFile(second)))
      out.push_back(MessageOf(line));
    return out;
  }());
  EXPECT_EQ(1u, ClientLogger().getAllAppenders().size());
}

TEST_F(LogTest, MissingFolderDropsLinesQuietly) {
  mgr_ = ClientLogMgr::Create({});
  mgr_->Init((dir_ / "absent" / "client.log").wstring(), kLogMaxFileSize, kLogMaxBackupIndex);
  LogError("dropped");
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

TEST_F(LogTest, ConsoleShowsTheLinesWhenAsked) {
  fs::path device = dir_ / "console";
  ClientLogMgr::SetConsoleDeviceForTesting(device.string());
  InitWith({"oc"});
  EXPECT_TRUE(mgr_->console_open());
  testing::internal::CaptureStdout();
  LogError("[Console] shown");
  std::cout.flush();
  std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, shown.find("] ERROR client [Console] shown\n")) << shown;
  EXPECT_EQ(std::vector<std::string>{"[Console] shown"}, Messages());
}

TEST_F(LogTest, WithoutAConsoleLinesGoToTheFileOnly) {
  ClientLogMgr::SetConsoleDeviceForTesting((dir_ / "absent" / "tty").string());
  InitWith({"oc"});
  EXPECT_TRUE(mgr_->console_enabled());
  EXPECT_FALSE(mgr_->console_open());
  LogError("file only");
  EXPECT_EQ(std::vector<std::string>{"file only"}, Messages());
}

TEST_F(LogTest, UploadLoggerTakesWarningsIntoItsOwnFile) {
  InitWith({});
  fs::path upload = dir_ / "upload.log";
  mgr_->InitUpload(upload.wstring(), kLogMaxFileSize, kLogMaxBackupIndex);
  UploadLogger().log(log4cplus::INFO_LOG_LEVEL, LOG4CPLUS_TEXT("info"));
  UploadLogger().log(log4cplus::WARN_LOG_LEVEL, LOG4CPLUS_TEXT("warn"));
  LogError("client only");
  std::vector<std::string> lines = Lines(ReadFile(upload));
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("] WARN uclient warn")) << lines[0];
  EXPECT_EQ(std::vector<std::string>{"client only"}, Messages());
}

TEST_F(LogTest, LogMessageWritesFunctionBarAndText) {
  InitWith({"info"});
  { LogMessage(__FILE__, __LINE__, "CMarket::LoadData", 3).stream() << "code=" << 600000; }
  { LogMessage(__FILE__, __LINE__, "CMarket::LoadData", 1).stream() << "info " << 1.5; }
  { LogMessage(__FILE__, __LINE__, "CMarket::LoadData", 0).stream() << "debug"; }
  { LogMessage(__FILE__, __LINE__, "CMarket::LoadData", 5).stream() << "never"; }
  {
    LogMessage message(__FILE__, __LINE__, "F", 2);
    message.stream() << std::string(2000, 'z');
  }
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(3u, messages.size());
  EXPECT_EQ("CMarket::LoadData|code=600000", messages[0]);
  EXPECT_EQ("CMarket::LoadData|info 1.5", messages[1]);
  EXPECT_EQ("F|" + std::string(1021, 'z'), messages[2]);
}

uint32_t g_fake_tick = 0;
uint32_t FakeTick() {
  return g_fake_tick;
}

TEST_F(LogTest, PerfLogMeasuresFromTheLastBegin) {
  InitWith({"info"});
  PerfLog::SetTickFunctionForTesting(&FakeTick);
  g_fake_tick = 100;
  PerfLog::Begin("LoadMarket");
  g_fake_tick = 150;
  PerfLog::Begin("LoadMarket");
  g_fake_tick = 162;
  PerfLog::End("LoadMarket");
  PerfLog::End("LoadMarket");  // Already ended: nothing.
  PerfLog::End("NeverBegun");
  PerfLog::Begin(nullptr);
  PerfLog::End(nullptr);
  // The counter wraps between Begin and End.
  g_fake_tick = 0xFFFFFFF0u;
  PerfLog::Begin("Wrap");
  g_fake_tick = 0x10;
  PerfLog::End("Wrap");
  EXPECT_EQ(
      (std::vector<std::string>{"PerfLog|LoadMarket|cost = 12 ms", "PerfLog|Wrap|cost = 32 ms"}),
      Messages());
}

TEST_F(LogTest, PerfLogEndForgetsTheNameEvenWhenInfoIsOff) {
  InitWith({});
  PerfLog::SetTickFunctionForTesting(&FakeTick);
  g_fake_tick = 1;
  PerfLog::Begin("Quiet");
  PerfLog::End("Quiet");
  EXPECT_TRUE(FileLines().empty());
  ClientLogger().setLogLevel(kLevelInfo);
  PerfLog::End("Quiet");
  EXPECT_TRUE(FileLines().empty());
}

TEST_F(LogTest, ClientLogPathIsInTheLogsFolderOfTheDataFolder) {
  const char* old = std::getenv("VSKA_USER_DATA_DIR");
  std::string saved = old != nullptr ? old : "";
  setenv("VSKA_USER_DATA_DIR", (dir_ / "data").c_str(), 1);
  std::wstring path = ClientLogPath();
  if (old != nullptr)
    setenv("VSKA_USER_DATA_DIR", saved.c_str(), 1);
  else
    unsetenv("VSKA_USER_DATA_DIR");
  EXPECT_EQ((dir_ / "data" / "logs" / "client.log").wstring(), path);
  EXPECT_TRUE(fs::is_directory(dir_ / "data" / "logs"));
}

// Buffered lines reach the file without anyone asking: an error line
// within a moment, every line when the process exits (also with its log
// manager never destroyed) and when the crash handler flushes. Each case
// runs in a child process that ends as the case says; the parent reads the
// file as written by then, with no flush of its own.
TEST_F(LogTest, BufferedLinesReachTheFileWithoutAnExplicitFlush) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer ends a forked child of a threaded process that starts a
  // thread (the log's flusher), so the cases run in the other builds only.
  GTEST_SKIP() << "fork-based cases do not run under ThreadSanitizer";
#endif
  struct Case {
    const char* label;
    void (*write_and_end)();
  };
  const Case kCases[] = {
      {"error line, process waits",
       [] {
         LogError("[Case] disk full");
         // Ends only once the line is in (the parent's deadline bounds it).
         for (;;)
           sleep(1);
       }},
      {"info line, exit() with the manager alive",
       [] {
         LogInfo("[Case] disk full");
         std::exit(0);
       }},
      {"info line, the crash handler's flush, then _exit()",
       [] {
         LogInfo("[Case] disk full");
         FlushLogFilesForCrash();
         _exit(0);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const fs::path path = dir_ / (std::to_string(&c - kCases) + ".log");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::unique_ptr<ClientLogMgr> mgr = ClientLogMgr::Create({"info"});
      mgr->Init(path.wstring(), kLogMaxFileSize, kLogMaxBackupIndex);
      mgr.release();  // Never destroyed: nothing flushes on its way out.
      c.write_and_end();
    }
    bool found = false;
    for (int i = 0; i < 200 && !found; ++i) {
      std::string text;
      found = sysapi::ReadFileToString(path.string(), &text) &&
              text.find("[Case] disk full") != std::string::npos;
      if (!found)
        usleep(50 * 1000);
    }
    EXPECT_TRUE(found);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

}  // namespace
}  // namespace fw::log

namespace fw::log {
namespace {

// Reads what |fn| writes on stderr.
template <typename F>
std::string CaptureStderr(const fs::path& scratch, F fn) {
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  ::close(fd);
  fn();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string text;
  return sysapi::ReadFileToString(scratch.string(), &text) ? text : std::string();
}

// With no space the program used to run with no log and nothing on stderr. The log file is
// a link to /dev/full (every write fails with ENOSPC) until space "returns" (the link is
// replaced by a real file).
TEST(CheckedLogFileTest, FullDiskIsSaidOnceOnStderrAndTheDroppedCountLoggedAfter) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vska_log_full_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const fs::path path = dir / "client.log";
  fs::create_symlink("/dev/full", path);
  auto* appender = new CheckedRollingFileAppender(path.string(), 1 << 20, 3, /*reopen=*/0);
  log4cplus::SharedAppenderPtr shared(appender);
  log4cplus::Logger logger = log4cplus::Logger::getInstance("full_disk_test");
  logger.setAdditivity(false);
  logger.addAppender(shared);
  const std::string said = CaptureStderr(dir / "stderr", [&] {
    for (int i = 0; i < 5; ++i)
      LOG4CPLUS_WARN(logger, "line while full " << i);
    // The lines wait in the buffer; the flush finds the disk full.
    appender->Flush();
    LOG4CPLUS_WARN(logger, "line after the failed flush");
  });
  EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
  EXPECT_NE(std::string::npos, said.find("cannot write " + path.string())) << said;
  EXPECT_NE(std::string::npos, said.find("No space left on device")) << said;
  EXPECT_EQ(6, appender->dropped());

  fs::remove(path);
  const std::string quiet =
      CaptureStderr(dir / "stderr", [&] { LOG4CPLUS_WARN(logger, "space is back"); });
  EXPECT_EQ("", quiet);
  EXPECT_EQ(0, appender->dropped());
  std::string text;
  ASSERT_TRUE(sysapi::ReadFileToString(path.string(), &text));
  const size_t note = text.find("6 log lines were dropped while the log file could not be written");
  const size_t back = text.find("space is back");
  ASSERT_NE(std::string::npos, note) << text;
  ASSERT_NE(std::string::npos, back) << text;
  EXPECT_LT(note, back);
  EXPECT_EQ(std::string::npos, text.find("line while full"));
  logger.removeAllAppenders();
  fs::remove_all(dir);
}

// The write-failure hook's calls in a child process.
int g_hook_calls = 0;
std::string g_hook_path;
int g_hook_error = 0;

void CountHookCall(const char* path, int error) {
  ++g_hook_calls;
  g_hook_path = path;
  g_hook_error = error;
}

void SetFileSizeLimit(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  setrlimit(RLIMIT_FSIZE, &limit);
}

// In a process of its own (the hook is called once per process): a log file
// under a file-size limit (SIGXFSZ ignored, so writes past it fail with EFBIG
// as on a full disk) fails, works again once the limit is lifted, and fails a
// second time. Exits 0 when the hook was called once, for the first failure.
[[noreturn]] void FailTwiceUnderAFileSizeLimit(bool hook_first) {
  auto check = [](bool ok, int code, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "check %d failed: %s (calls %d, path %s, error %d)\n", code, what,
                   g_hook_calls, g_hook_path.c_str(), g_hook_error);
      std::_Exit(code);
    }
  };
  signal(SIGXFSZ, SIG_IGN);
  std::string tmpl = (std::filesystem::temp_directory_path() / "vska_log_limit_XXXXXX").string();
  check(mkdtemp(tmpl.data()) != nullptr, 2, "temporary folder");
  const fs::path path = fs::path(tmpl) / "client.log";
  auto* appender = new CheckedRollingFileAppender(path.string(), 1 << 20, 3, /*reopen=*/0);
  log4cplus::SharedAppenderPtr shared(appender);
  log4cplus::Logger logger = log4cplus::Logger::getInstance("file_size_limit_test");
  logger.setAdditivity(false);
  logger.addAppender(shared);
  auto write_lines = [&](int count) {
    for (int i = 0; i < count; ++i)
      LOG4CPLUS_WARN(logger, "line " << i << " " << std::string(80, 'x'));
    appender->Flush();
  };
  if (hook_first)
    SetLogWriteFailureHook(&CountHookCall);
  SetFileSizeLimit(4096);
  write_lines(100);
  check(appender->dropped() > 0, 3, "lines past the limit are dropped");
  if (!hook_first) {
    check(g_hook_calls == 0, 4, "no call without a hook");
    SetLogWriteFailureHook(&CountHookCall);  // called at once
  }
  check(g_hook_calls == 1, 5, "one call for the first failure");
  check(g_hook_path == path.string(), 6, "the hook names the file");
  check(g_hook_error == EFBIG, 7, "the hook gets the error");
  // Writing works again, then fails again: no second call.
  SetFileSizeLimit(RLIM_INFINITY);
  write_lines(1);
  check(appender->dropped() == 0, 8, "writing works again");
  SetFileSizeLimit(static_cast<rlim_t>(fs::file_size(path)) + 100);
  write_lines(100);
  check(appender->dropped() > 0, 9, "the second failure drops lines");
  SetLogWriteFailureHook(&CountHookCall);
  check(g_hook_calls == 1, 10, "still one call");
  SetFileSizeLimit(RLIM_INFINITY);
  logger.removeAllAppenders();
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  std::_Exit(0);
}

TEST(CheckedLogFileTest, FirstFailedWriteOfTheProcessCallsTheHookOnce) {
  // Each case runs in a new process of this program, with no failure before it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* label;
    bool hook_first;
  };
  const Case kCases[] = {{"hook set before the failure", true},
                         {"hook set after the failure", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EXIT(FailTwiceUnderAFileSizeLimit(c.hook_first), ::testing::ExitedWithCode(0), "");
  }
}

// In a process of its own: a log line cut by a full disk (a file-size limit
// in the middle of a line) is not glued to the next line once writing works
// again. Exits 0 when every line of the file is one whole line.
[[noreturn]] void CutLineThenRecover() {
  auto check = [](bool ok, int code, const std::string& what) {
    if (!ok) {
      std::fprintf(stderr, "check %d failed: %s\n", code, what.c_str());
      std::_Exit(code);
    }
  };
  signal(SIGXFSZ, SIG_IGN);
  std::string tmpl = (std::filesystem::temp_directory_path() / "vska_log_cut_XXXXXX").string();
  check(mkdtemp(tmpl.data()) != nullptr, 2, "temporary folder");
  const fs::path path = fs::path(tmpl) / "client.log";
  auto* appender = new CheckedRollingFileAppender(path.string(), 1 << 20, 3, /*reopen=*/0);
  log4cplus::SharedAppenderPtr shared(appender);
  log4cplus::Logger logger = log4cplus::Logger::getInstance("cut_line_test");
  logger.setAdditivity(false);
  logger.addAppender(shared);
  const std::string tail(80, 'x');
  // The limit falls inside a line: 4,000 bytes are no whole number of them.
  SetFileSizeLimit(4000);
  for (int i = 0; i < 100; ++i) {
    LOG4CPLUS_WARN(logger, "line " << i << " " << tail);
    appender->Flush();
  }
  check(appender->dropped() > 0, 3, "lines past the limit are dropped");
  check(fs::file_size(path) == 4000, 4, "the file ends inside a line");
  SetFileSizeLimit(RLIM_INFINITY);
  for (int i = 100; i < 103; ++i)
    LOG4CPLUS_WARN(logger, "line " << i << " " << tail);
  appender->Flush();
  logger.removeAllAppenders();
  std::ifstream in(path);
  std::string line, last;
  int whole = 0, cut = 0;
  bool note = false;
  while (std::getline(in, line)) {
    last = line;
    const size_t first = line.find(" line ");
    const bool dropped_note = line.find("log lines were dropped") != std::string::npos;
    note = note || dropped_note;
    check(first == std::string::npos || line.find(" line ", first + 1) == std::string::npos, 5,
          "two lines in one: " + line);
    check(!(dropped_note && line.find(tail.substr(0, 8)) != std::string::npos), 6,
          "the note glued to a cut line: " + line);
    if (first != std::string::npos)
      (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0
           ? whole
           : cut)++;
  }
  check(note, 7, "the dropped-line note is written");
  check(cut <= 1, 8, "at most the one cut line");
  check(last.find("line 102 " + tail) != std::string::npos, 9, "the last line is whole: " + last);
  check(whole >= 30, 10, "the lines before the limit are there");
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  std::_Exit(0);
}

TEST(CheckedLogFileTest, ALineCutByAFullDiskIsNotGluedToTheNext) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CutLineThenRecover(), ::testing::ExitedWithCode(0), "");
}

// The line as the program's layout wrote it through a stream before it
// built lines itself: the reference the new path must match byte for byte.
std::string StreamLine(const log4cplus::spi::InternalLoggingEvent& e) {
  std::ostringstream out;
  const auto& when = e.getTimestamp();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  char millis[8];
  std::snprintf(millis, sizeof(millis), ",%03d", static_cast<int>(ms));
  out << log4cplus::helpers::getFormattedTime("%Y-%m-%d %H:%M:%S", when, false) << millis << " ["
      << static_cast<int32_t>(getpid()) << "." << e.getThread() << "] "
      << log4cplus::getLogLevelManager().toString(e.getLogLevel()) << " " << e.getLoggerName();
  if (e.getNDC().empty())
    out << " ";
  else
    out << " <" << e.getNDC() << "> - ";
  out << e.getMessage() << "\n";
  return out.str();
}

TEST(LogLayoutTest, LinesAreByteForByteTheStreamLayoutsLines) {
  using Clock = log4cplus::helpers::Time;
  const Clock base = log4cplus::helpers::from_time_t(1766131200);  // a whole second
  struct Case {
    const char* name;
    int level;
    std::string ndc, thread, logger, message;
    int ms;
  } const cases[] = {
      {"error, no context", log4cplus::ERROR_LOG_LEVEL, "", "1402", "client", "load failed", 0},
      {"info with a context", log4cplus::INFO_LOG_LEVEL, "login", "main", "client", "Bye!", 7},
      {"warn, late in the second", log4cplus::WARN_LOG_LEVEL, "", "io", "qnet", "x=1", 999},
      {"debug, empty message", log4cplus::DEBUG_LOG_LEVEL, "", "7", "client", "", 42},
      {"GBK turned UTF-8 and a percent", log4cplus::FATAL_LOG_LEVEL, "a b", "t", "client",
       "\xE5\xB9\xB3\xE5\xAE\x89 100%", 100},
  };
  MultiProcessFileTTCCLayout layout;
  std::string line;
  for (int second = 0; second < 2; ++second) {  // the cached time text, then a new second
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Clock when = base + std::chrono::seconds(second) + std::chrono::milliseconds(c.ms);
      log4cplus::spi::InternalLoggingEvent e(c.logger, c.level, c.ndc, {}, c.message, c.thread,
                                             c.thread, when, "f.cc", 1);
      line.clear();
      layout.AppendLine(&line, e);
      EXPECT_EQ(StreamLine(e), line);
      std::ostringstream through_stream;
      layout.formatAndAppend(through_stream, e);
      EXPECT_EQ(line, through_stream.str());
    }
  }
}

}  // namespace
}  // namespace fw::log
