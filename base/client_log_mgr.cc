#include "base/client_log_mgr.h"

#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/logger.h>

#include "base/log.h"
#include "base/log_backend.h"
#include "base/log_layout.h"
#include "platform/sysapi/diagnostics.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace fw::log {
namespace {

std::string& ConsoleDevice() {
  static std::string device = "/dev/tty";
  return device;
}

log4cplus::SharedAppenderPtr MakeRollingAppender(const std::wstring& path,
                                                 int max_file_size,
                                                 int max_backup_index,
                                                 const char* name) {
  log4cplus::SharedAppenderPtr appender =
      MakeBufferedRollingAppender(sysapi::NativePath(path), max_file_size, max_backup_index);
  appender->setName(name);
  appender->setLayout(std::make_unique<MultiProcessFileTTCCLayout>());
  return appender;
}

}  // namespace

std::unique_ptr<ClientLogMgr> ClientLogMgr::Create() {
  return Create(ProcessArguments());
}

std::unique_ptr<ClientLogMgr> ClientLogMgr::Create(const std::vector<std::string>& args) {
  std::unique_ptr<ClientLogMgr> mgr(new ClientLogMgr());
  LogArguments parsed = ParseLogArguments(args);
  mgr->threshold_ = parsed.threshold;
  mgr->console_ = parsed.console;
  SilenceLog4cplus();
  return mgr;
}

ClientLogMgr::~ClientLogMgr() {
  FlushLogFiles();
  if (console_stream_ != nullptr) {
    fclose(console_stream_);
    console_stream_ = nullptr;
  }
  rolling_appender_ = nullptr;
  console_appender_ = nullptr;
}

void ClientLogMgr::SetConsoleDeviceForTesting(const std::string& path) {
  ConsoleDevice() = path;
}

void ClientLogMgr::Init(const std::wstring& path, int max_file_size, int max_backup_index) {
  log_file_path_ = path;
  max_file_size_ = max_file_size;
  max_backup_index_ = max_backup_index;

  log4cplus::Logger& logger = ClientLogger();
  logger.setLogLevel(threshold_);

  if (console_)
    OpenConsole();

  // A second Init, or the Init of a later manager, moves the file: the
  // file appender attached before leaves the logger (the logger holds one
  // file appender whatever created it), so lines do not keep reaching the
  // old file, nor every file attached since.
  logger.removeAppender(LOG4CPLUS_TEXT("client.log"));
  rolling_appender_ = MakeRollingAppender(path, max_file_size, max_backup_index, "client.log");
  logger.addAppender(rolling_appender_);
  // What the platform layer found before and after (a store file moved aside) goes into
  // this file too.
  sysapi::SetDiagnosticSink(
      [](const char* line) { fw::log::LogError(L"%s", sysapi::Utf8ToWide(line).c_str()); });
}

void ClientLogMgr::OpenConsole() {
  // The process's console is its controlling terminal; without one the lines
  // go to the file only. The program's standard output already points at the
  // terminal it was started from, so the console appender writes there.
  if (console_stream_ == nullptr) {
    console_stream_ = fopen(ConsoleDevice().c_str(), "w+");
    if (console_stream_ == nullptr)
      return;
  }
  if (!console_appender_) {
    console_appender_ = log4cplus::SharedAppenderPtr(
        new log4cplus::ConsoleAppender(/*logToStdErr=*/false, /*immediateFlush=*/false));
    console_appender_->setName("console");
    console_appender_->setLayout(std::make_unique<MultiProcessFileTTCCLayout>());
  }
  ClientLogger().removeAppender(LOG4CPLUS_TEXT("console"));
  ClientLogger().addAppender(console_appender_);
}

void ClientLogMgr::InitUpload(const std::wstring& path, int max_file_size, int max_backup_index) {
  log4cplus::Logger& logger = UploadLogger();
  logger.removeAppender(LOG4CPLUS_TEXT("upload"));
  logger.addAppender(MakeRollingAppender(path, max_file_size, max_backup_index, "upload"));
  logger.setLogLevel(30000);
}

}  // namespace fw::log
