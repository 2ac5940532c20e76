#include "base/log_backend.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <log4cplus/fileappender.h>
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/initializer.h>
#include <log4cplus/spi/loggingevent.h>

#include "base/log_layout.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace fw::log {
namespace {

// The buffered log files, for the flusher thread, the exit flush and the
// crash handler (which reads the slots without the lock).
constexpr int kMaxBufferedFiles = 32;
// Lock order: a file's own lock may be held when |wake_lock| is taken;
// |lock| is taken before a file's own lock and never with |wake_lock|.
struct BufferedFiles {
  std::mutex lock;  // Guards registration and every flush but the crash's.
  std::atomic<CheckedRollingFileAppender*> slots[kMaxBufferedFiles] = {};
  std::mutex wake_lock;  // Guards |urgent|, |stop| and |flusher|.
  std::condition_variable wake;
  bool urgent = false;  // An error line asks for a flush.
  std::atomic<bool> urgent_flag{false};
  bool stop = false;
  // Null until started, and in a child process after fork() (where the
  // parent's thread does not run; its handle is left alone).
  std::thread* flusher = nullptr;
};

BufferedFiles& Files() {
  static BufferedFiles* files = new BufferedFiles();  // Lives to the end.
  return *files;
}

constexpr auto kFlushPeriod = std::chrono::seconds(1);
// Error lines reach the file within this much of their writing.
constexpr auto kErrorFlushGap = std::chrono::milliseconds(50);

void FlushOnce();

void StopFlusherAtExit() {
  BufferedFiles& f = Files();
  std::thread* flusher = nullptr;
  {
    std::lock_guard<std::mutex> lock(f.wake_lock);
    f.stop = true;
    flusher = f.flusher;
    f.flusher = nullptr;
  }
  f.wake.notify_all();
  if (flusher != nullptr) {
    flusher->join();
    delete flusher;
  }
  FlushOnce();
}

void ForgetFlusherInChild() {
  Files().flusher = nullptr;
}

// Under |wake_lock|. Starts the flusher thread unless it runs.
void EnsureFlusher() {
  BufferedFiles& f = Files();
  if (f.flusher != nullptr || f.stop)
    return;
  static const bool once = [] {
    std::atexit(&StopFlusherAtExit);
    pthread_atfork(nullptr, nullptr, &ForgetFlusherInChild);
    return true;
  }();
  (void)once;
  f.flusher = new std::thread([&f] {
    std::unique_lock<std::mutex> lock(f.wake_lock);
    while (!f.stop) {
      f.wake.wait_for(lock, kFlushPeriod, [&f] { return f.stop || f.urgent; });
      f.urgent = false;
      f.urgent_flag.store(false, std::memory_order_relaxed);
      lock.unlock();
      FlushOnce();
      lock.lock();
      // The lines of a burst of errors gather for a moment before the next
      // flush, so that an error line stays a buffered append too.
      f.wake.wait_for(lock, kErrorFlushGap, [&f] { return f.stop; });
    }
  });
}

void FlushOnce() {
  BufferedFiles& f = Files();
  std::lock_guard<std::mutex> lock(f.lock);
  for (auto& slot : f.slots) {
    if (CheckedRollingFileAppender* a = slot.load())
      a->Flush();
  }
}

// The first failed write of the process and the hook that hears of it.
// Lock order: a file's own lock may be held when |lock| is taken.
struct WriteFailure {
  std::mutex lock;
  LogWriteFailureHook hook = nullptr;  // Guarded by |lock|.
  bool failed = false;                 // Guarded by |lock|.
  bool told = false;                   // Guarded by |lock|: the hook was called.
  std::string path;                    // Guarded by |lock|.
  int error = 0;                       // Guarded by |lock|.
};

WriteFailure& Failure() {
  static WriteFailure* failure = new WriteFailure();  // Lives to the end.
  return *failure;
}

// Under |f.lock|.
void TellHook(WriteFailure& f) {
  if (f.hook == nullptr || !f.failed || f.told)
    return;
  f.told = true;
  f.hook(f.path.c_str(), f.error);
}

// Under the failing file's lock: records the first failure and tells the hook.
void NoteWriteFailure(const std::string& path, int error) {
  WriteFailure& f = Failure();
  std::lock_guard<std::mutex> lock(f.lock);
  if (f.failed)
    return;
  f.failed = true;
  f.path = path;
  f.error = error;
  TellHook(f);
}

}  // namespace

void SetLogWriteFailureHook(LogWriteFailureHook hook) {
  WriteFailure& f = Failure();
  std::lock_guard<std::mutex> lock(f.lock);
  f.hook = hook;
  TellHook(f);
}

log4cplus::SharedAppenderPtr MakeBufferedRollingAppender(const std::string& native_path,
                                                         int max_file_size,
                                                         int max_backup_index) {
  return log4cplus::SharedAppenderPtr(
      new CheckedRollingFileAppender(native_path, max_file_size, max_backup_index));
}

void FlushLogFiles() {
  FlushOnce();
}

void FlushLogFilesForCrash() {
  for (auto& slot : Files().slots) {
    if (CheckedRollingFileAppender* a = slot.load(std::memory_order_acquire))
      a->FlushForCrash();
  }
}

log4cplus::Logger& NamedLogger(const char* name) {
  static const bool initialized = [] {
    log4cplus::initialize();
    return true;
  }();
  (void)initialized;
  // The handles are kept until process exit and never destroyed, so lines
  // written from static destructors of other objects still find them.
  return *new log4cplus::Logger(log4cplus::Logger::getInstance(name));
}

log4cplus::Logger& ClientLogger() {
  static log4cplus::Logger& logger = NamedLogger("client");
  return logger;
}

log4cplus::Logger& UploadLogger() {
  static log4cplus::Logger& logger = NamedLogger("uclient");
  return logger;
}

CheckedRollingFileAppender::CheckedRollingFileAppender(const std::string& path,
                                                       long max_file_size,
                                                       int max_backup_index,
                                                       int reopen_delay_s)
    : RollingFileAppender(path,
                          max_file_size,
                          max_backup_index,
                          /*immediateFlush=*/false,
                          /*createDirs=*/false) {
  reopenDelay = reopen_delay_s;
  BufferedFiles& f = Files();
  {
    std::lock_guard<std::mutex> lock(f.wake_lock);
    EnsureFlusher();
  }
  std::lock_guard<std::mutex> lock(f.lock);
  for (auto& slot : f.slots) {
    CheckedRollingFileAppender* empty = nullptr;
    if (slot.compare_exchange_strong(empty, this)) {
      registered_ = true;
      break;
    }
  }
  // No free slot: this file flushes every line.
  if (!registered_)
    immediateFlush = true;
}

CheckedRollingFileAppender::~CheckedRollingFileAppender() {
  {
    BufferedFiles& f = Files();
    std::lock_guard<std::mutex> lock(f.lock);
    for (auto& slot : f.slots) {
      CheckedRollingFileAppender* self = this;
      slot.compare_exchange_strong(self, nullptr);
    }
  }
  destructorImpl();
}

long CheckedRollingFileAppender::dropped() const {
  return dropped_.load();
}

void CheckedRollingFileAppender::Flush() {
  log4cplus::thread::MutexGuard guard(access_mutex);
  if (closed || pending_ == 0)
    return;
  FlushStream();
}

void CheckedRollingFileAppender::FlushForCrash() {
  if (!appending_.load(std::memory_order_acquire) && !closed)
    out.flush();
}

// Under the appender's lock.
bool CheckedRollingFileAppender::FlushStream() {
  errno = 0;
  out.flush();
  if (out.good()) {
    pending_ = 0;
    return true;
  }
  Fail(errno);
  return false;
}

// Under the appender's lock. The lines in the buffer that could not be
// written are counted as dropped; the first failure is said on stderr.
void CheckedRollingFileAppender::Fail(int error) {
  dropped_ += pending_;
  pending_ = 0;
  maybe_cut_ = true;
  if (reported_)
    return;
  reported_ = true;
  std::fprintf(stderr, "log: cannot write %s (%s); log lines are dropped until it works again\n",
               filename.c_str(), error != 0 ? std::strerror(error) : "write failed");
  std::fflush(stderr);
  NoteWriteFailure(filename, error);
}

// RollingFileAppender::append asks the stream for the file size before and
// after every line (a seek each); this keeps the size itself and asks once
// per file. Lines collect in the stream's buffer; while writing fails, each
// line is flushed at once so that the file's return is seen at the next line.
void CheckedRollingFileAppender::append(const log4cplus::spi::InternalLoggingEvent& event) {
  appending_.store(true, std::memory_order_release);
  if (!out.good() && !reopen()) {
    ++dropped_;
    Fail(errno);
    appending_.store(false, std::memory_order_release);
    return;
  }
  if (size_ < 0)
    size_ = std::max<long>(0, static_cast<long>(out.tellp()));
  if (size_ > maxFileSize)
    RollOver();
  if (maybe_cut_ && pending_ == 0)
    EndCutLine();
  const bool recovering = dropped_ > 0;
  if (recovering) {
    // Writing may work again: the count of the lines lost goes first.
    const std::string text = std::to_string(dropped_.load()) +
                             " log lines were dropped while the log file could not be written";
    log4cplus::spi::InternalLoggingEvent note(event.getLoggerName(), log4cplus::WARN_LOG_LEVEL,
                                              text, __FILE__, __LINE__, "");
    WriteLine(note);
  }
  WriteLine(event);
  if (size_ > maxFileSize)
    RollOver();
  if (immediateFlush || recovering) {
    const long lost_before = dropped_;
    if (FlushStream() && recovering) {
      dropped_ = 0;
      reported_ = false;
    } else if (recovering) {
      // The note was not written either: it is not a lost line of its own.
      dropped_ = lost_before + 1;
    }
  }
  appending_.store(false, std::memory_order_release);
  if (event.getLogLevel() >= log4cplus::ERROR_LOG_LEVEL) {
    // One wake of the flusher per flush, however many error lines.
    BufferedFiles& f = Files();
    if (!f.urgent_flag.exchange(true, std::memory_order_relaxed)) {
      {
        std::lock_guard<std::mutex> lock(f.wake_lock);
        EnsureFlusher();
        f.urgent = true;
      }
      f.wake.notify_one();
    }
  }
}

void CheckedRollingFileAppender::WriteLine(const log4cplus::spi::InternalLoggingEvent& event) {
  // The program's layout writes the line straight into a string; another
  // layout goes through log4cplus's stream.
  const log4cplus::tstring* line = &line_;
  if (auto* own = dynamic_cast<MultiProcessFileTTCCLayout*>(layout.get())) {
    line_.clear();
    own->AppendLine(&line_, event);
  } else {
    line = &formatEvent(event);
  }
  const log4cplus::tstring& text = *line;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  size_ += static_cast<long>(text.size());
  ++pending_;
}

// Under the appender's lock, with nothing in the stream's buffer.
void CheckedRollingFileAppender::EndCutLine() {
  maybe_cut_ = false;
  struct stat st {};
  if (::stat(filename.c_str(), &st) != 0 || st.st_size == 0)
    return;
  char last = '\n';
  const int fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  const bool read = ::pread(fd, &last, 1, st.st_size - 1) == 1;
  ::close(fd);
  if (read && last != '\n') {
    // Written with the next line; if that fails too, the next try checks again.
    out.write("\n", 1);
    ++size_;
  }
}

void CheckedRollingFileAppender::RollOver() {
  rollover(/*alreadyLocked=*/true);
  size_ = -1;  // A new file: asked again at the next line.
}

void SilenceLog4cplus() {
  log4cplus::helpers::LogLog& loglog = log4cplus::helpers::getLogLog();
  loglog.setInternalDebugging(false);
  loglog.setQuietMode(true);
}

LogArguments ParseLogArguments(const std::vector<std::string>& args) {
  LogArguments result;
  for (const std::string& arg : args) {
    if (arg.find("oc") != std::string::npos)
      result.console = true;
    else if (arg.find("info") != std::string::npos)
      result.threshold = 20000;
    else if (arg.find("warn") != std::string::npos)
      result.threshold = 30000;
    else if (arg.find("error") != std::string::npos)
      result.threshold = 40000;
  }
  return result;
}

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> args;
  std::string all;
  if (!sysapi::ReadFileToString("/proc/self/cmdline", &all))
    return args;
  size_t start = 0;
  bool first = true;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos)
      end = all.size();
    if (!first)
      args.emplace_back(all, start, end - start);
    first = false;
    start = end + 1;
  }
  return args;
}

std::string WideToLogText(std::wstring_view text) {
  return sysapi::WideToUtf8(text);
}

std::string GbkToLogText(std::string_view text) {
  if (sysapi::IsAscii(text))
    return std::string(text);
  return sysapi::GbkToUtf8(text);
}

std::wstring PrepareLogFilePath(std::string_view data_dir, std::string_view file_name) {
  if (data_dir.empty())
    return std::wstring();  // No data folder named yet: no log file.
  std::string folder = sysapi::JoinPath(data_dir, "logs");
  if (!sysapi::CreateDirectories(folder))
    return std::wstring();
  return sysapi::Utf8ToWide(sysapi::JoinPath(folder, file_name));
}

std::wstring ClientLogPath() {
  return PrepareLogFilePath(sysapi::UserDataDir(), "client.log");
}

}  // namespace fw::log
