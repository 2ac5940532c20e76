// Pieces shared by the program's and the network runtime's log set-up: the
// log4cplus loggers, the reading of the command line's log words, the text
// conversion for the log files and the "logs" folder.
// Thread-safe.
#ifndef BASE_LOG_BACKEND_H_
#define BASE_LOG_BACKEND_H_

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include <log4cplus/fileappender.h>
#include <log4cplus/logger.h>

namespace fw::log {

// Rolling-file limits every log file of the program uses.
constexpr int kLogMaxFileSize = 5242880;
constexpr int kLogMaxBackupIndex = 3;

// A new handle on the logger |name| that is never destroyed (so lines written
// from static destructors still find it); callers fetch it once and keep it in
// a static. log4cplus is initialised on first use.
log4cplus::Logger& NamedLogger(const char* name);
// The facade's logger "client" and the upload logger "uclient".
log4cplus::Logger& ClientLogger();
log4cplus::Logger& UploadLogger();

// A rolling log file (|native_path|, the program's size and backup limits)
// whose lines collect in the file stream's buffer: a written line costs
// its formatting and an append. The buffers go to the files once a second,
// within 50 ms of an error line, at exit and from the crash handler
// (FlushLogFilesForCrash). The caller sets the name and the layout.
log4cplus::SharedAppenderPtr MakeBufferedRollingAppender(const std::string& native_path,
                                                         int max_file_size,
                                                         int max_backup_index);
// Any thread. Writes every buffered log file's lines out now.
void FlushLogFiles();
// The crash handler's flush: takes no lock and allocates nothing; a file
// another thread is appending to at that moment is left as it is.
void FlushLogFilesForCrash();

// Switches log4cplus's own diagnostics off (no internal debugging, quiet).
void SilenceLog4cplus();

// The rolling log file MakeBufferedRollingAppender makes. It also says when
// it cannot be written: the first line that cannot be written (a full disk,
// a removed folder) prints one line on stderr naming the file and the error,
// the lines that follow are counted, and the first line written after that
// is preceded by "<N> log lines were dropped while the log file could not be
// written". While writes fail, every line is flushed at once, and the file is
// opened again at most every |reopen_delay_s| seconds.
class CheckedRollingFileAppender : public log4cplus::RollingFileAppender {
 public:
  CheckedRollingFileAppender(const std::string& path,
                             long max_file_size,
                             int max_backup_index,
                             int reopen_delay_s = 1);
  ~CheckedRollingFileAppender() override;

  // Lines dropped since writing last worked.
  long dropped() const;
  // Writes the buffered lines out (any thread).
  void Flush();
  // The crash handler's flush: no lock; skipped while a line is appended.
  void FlushForCrash();

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override;

 private:
  bool FlushStream();
  void Fail(int error);
  void WriteLine(const log4cplus::spi::InternalLoggingEvent& event);
  // After a failed write the file may end inside a line; a line feed then
  // ends it, so that the next line starts on a line of its own.
  void EndCutLine();
  void RollOver();

  bool registered_ = false;
  std::atomic<bool> appending_{false};
  // The appender's lock guards these.
  long size_ = -1;                // Bytes in the current file; -1: not known yet.
  long pending_ = 0;              // Lines in the stream's buffer.
  std::atomic<long> dropped_{0};  // Read by dropped() without the lock.
  bool reported_ = false;
  bool maybe_cut_ = false;   // A write failed since the file last ended a line.
  log4cplus::tstring line_;  // The line being written (reused).
};

// Called once in the life of the process, for the first log line that cannot
// be written to its file (a full disk, a file-size limit, a removed folder),
// with the file's path (UTF-8) and the error (an errno value; 0 when not
// known). It runs on the writing thread while that file is locked, so it must
// neither log nor wait: it only hands the news on, e.g. posts a task to the
// UI thread. A hook set after such a failure is called at once, on the
// setting thread. One hook at a time; null removes it.
using LogWriteFailureHook = void (*)(const char* path, int error);
void SetLogWriteFailureHook(LogWriteFailureHook hook);

// What the command line asks of the logs.
struct LogArguments {
  int threshold = 40000;  // log4cplus level number; error by default.
  bool console = false;   // "oc": show the lines on a console.
};

// Reads |args| (the arguments after the program name) in order: an argument
// containing "oc" sets the console flag; otherwise one containing "info"
// sets the threshold to 20000, "warn" to 30000, "error" to 40000. Later
// arguments override earlier ones.
LogArguments ParseLogArguments(const std::vector<std::string>& args);

// The running process's arguments after the program name.
std::vector<std::string> ProcessArguments();

// Text for a log file (UTF-8) from wide text and from GBK text.
std::string WideToLogText(std::wstring_view text);
std::string GbkToLogText(std::string_view text);

// Creates "<data_dir>/logs" if missing and returns the path of |file_name| in
// it. Empty when the folder cannot be created.
std::wstring PrepareLogFilePath(std::string_view data_dir, std::string_view file_name);

// The facade's log file: "logs/client.log" in the per-user data folder
// (sysapi::UserDataDir()), its folder created if missing.
std::wstring ClientLogPath();

}  // namespace fw::log

#endif  // BASE_LOG_BACKEND_H_
