#include "base/log_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <log4cplus/helpers/loglog.h>
#include <log4cplus/initializer.h>
#include <log4cplus/spi/loggingevent.h>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace fw::log {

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
                          /*immediateFlush=*/true,
                          /*createDirs=*/false) {
  reopenDelay = reopen_delay_s;
}

void CheckedRollingFileAppender::append(const log4cplus::spi::InternalLoggingEvent& event) {
  if (dropped_ > 0) {
    // Writing may work again (the base opens the file again when it is due): the count of
    // the lines lost goes first.
    const std::string text = std::to_string(dropped_) +
                             " log lines were dropped while the log file could not be written";
    log4cplus::spi::InternalLoggingEvent note(event.getLoggerName(), log4cplus::WARN_LOG_LEVEL,
                                              text, __FILE__, __LINE__, "");
    RollingFileAppender::append(note);
    if (!out.good()) {
      ++dropped_;
      return;
    }
    dropped_ = 0;
    reported_ = false;
  }
  errno = 0;
  RollingFileAppender::append(event);
  if (out.good())
    return;
  const int error = errno;
  ++dropped_;
  if (!reported_) {
    reported_ = true;
    std::fprintf(stderr, "log: cannot write %s (%s); log lines are dropped until it works again\n",
                 filename.c_str(), error != 0 ? std::strerror(error) : "write failed");
    std::fflush(stderr);
  }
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
