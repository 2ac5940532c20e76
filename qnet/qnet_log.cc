/*
 * Turns the runtime's log calls into lines on one logger and attaches the rolling files behind it.
 * InitRuntimeLog makes a manager, whose Create reads the threshold and whose Init applies it
 * together with the file appender. Both Write overloads format their arguments, convert the result
 * to log text and meet in Emit, while WriteLog and LogLine build the line themselves. All of them
 * end in forcedLog, which does no level test, so the test has to come first: the macros make it
 * for Write and LogLine, WriteLog makes its own.
 */
#include "qnet/qnet_log.h"

#include <cstdarg>

#include <log4cplus/fileappender.h>
#include <log4cplus/logger.h>

#include "base/log_backend.h"
#include "base/log_layout.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

namespace {

log4cplus::Logger& QnetLogger() {
  static log4cplus::Logger& logger = fw::log::NamedLogger("qnet");
  return logger;
}

// Checks more than the byte pattern, since the answer decides whether text is kept or converted
// from GBK: overlong forms, surrogates and values above 0x10FFFF are refused too. Empty text is
// valid.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t min;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte. With E4 at index 0 of a two-byte text, 0
    // + 2 >= 2 refuses it before the loop could read past the end.
    if (i + extra >= text.size())
      return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. E4 BD A0 gives 0x4, then 0x13D, then 0x4F60.
    uint32_t cp = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80)
        return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // C0 AF decodes to 0x2F, below its min of 0x80, so this overlong form is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

// Decides for the text as a whole: one invalid sequence sends all of it through the GBK
// conversion.
std::string NarrowToLogText(std::string text) {
  if (IsValidUtf8(text))
    return text;
  return fw::log::GbkToLogText(text);
}

void Emit(int level,
          const char* file,
          int line,
          const char* signature,
          const char* name,
          const std::string& text_utf8) {
  std::string message = name != nullptr ? name : "";
  message += '|';
  message += text_utf8;
  QnetLogger().forcedLog(level, message, file, line, signature);
}

}  // namespace

std::unique_ptr<ClientLogMgr> ClientLogMgr::Create() {
  return Create(fw::log::ProcessArguments());
}

// The threshold is only stored here; the logger keeps its old level until Init.
std::unique_ptr<ClientLogMgr> ClientLogMgr::Create(const std::vector<std::string>& args) {
  std::unique_ptr<ClientLogMgr> mgr(new ClientLogMgr());
  fw::log::LogArguments parsed = fw::log::ParseLogArguments(args);
  mgr->threshold_ = parsed.threshold;
  mgr->console_ = parsed.console;
  fw::log::SilenceLog4cplus();
  return mgr;
}

// Drops only the manager's references. The logger may keep the file appender alive, so buffered
// lines are flushed here instead of waiting for its destruction.
ClientLogMgr::~ClientLogMgr() {
  fw::log::FlushLogFiles();
  if (console_stream_ != nullptr)
    fclose(console_stream_);
  rolling_appender_ = nullptr;
  console_appender_ = nullptr;
}

void ClientLogMgr::Init(const std::wstring& path, int max_file_size, int max_backup_index) {
  log_file_path_ = path;
  max_file_size_ = max_file_size;
  max_backup_index_ = max_backup_index;

  log4cplus::Logger& logger = QnetLogger();
  logger.setLogLevel(threshold_);
  // The file appender attached before, by this manager or an earlier one,
  // leaves the logger: it holds one file appender.
  logger.removeAppender(LOG4CPLUS_TEXT("client.log"));
  rolling_appender_ = fw::log::MakeBufferedRollingAppender(sysapi::NativePath(path), max_file_size,
                                                           max_backup_index);
  // Must match the name given to removeAppender above; otherwise a second Init would leave both
  // appenders attached and each line would be written to both.
  rolling_appender_->setName("client.log");
  rolling_appender_->setLayout(std::make_unique<fw::log::MultiProcessFileTTCCLayout>());
  logger.addAppender(rolling_appender_);
}

void ClientLogMgr::InitUpload(const std::wstring& path, int max_file_size, int max_backup_index) {
  log4cplus::SharedAppenderPtr appender = fw::log::MakeBufferedRollingAppender(
      sysapi::NativePath(path), max_file_size, max_backup_index);
  appender->setName("upload");
  appender->setLayout(std::make_unique<fw::log::MultiProcessFileTTCCLayout>());
  log4cplus::Logger& logger = fw::log::UploadLogger();
  logger.removeAppender(LOG4CPLUS_TEXT("upload"));
  logger.addAppender(appender);
  logger.setLogLevel(30000);
}

namespace qnet::log {

std::shared_ptr<LogManager> InitRuntimeLog(std::string_view app_folder) {
  std::string logs = sysapi::JoinPath(app_folder, "logs");
  // A folder that cannot be made leaves the file unopened; log4cplus then
  // drops the lines quietly.
  sysapi::CreateDirectories(logs);
  std::shared_ptr<ClientLogMgr> mgr = ClientLogMgr::Create();
  mgr->Init(sysapi::Utf8ToWide(sysapi::JoinPath(logs, "qnet.log")), fw::log::kLogMaxFileSize,
            fw::log::kLogMaxBackupIndex);
  return mgr;
}

bool IsEnabled(int level) {
  return QnetLogger().isEnabledFor(level);
}

void Write(int level,
           const char* file,
           int line,
           const char* signature,
           const char* name,
           const char* fmt,
           ...) {
  if (fmt == nullptr)
    return;
  va_list args;
  va_start(args, fmt);
  std::string text = sysapi::VFormatA(fmt, args);
  va_end(args);
  Emit(level, file, line, signature, name, NarrowToLogText(std::move(text)));
}

// The wide result is converted directly, with no UTF-8 test.
void Write(int level,
           const char* file,
           int line,
           const char* signature,
           const char* name,
           const wchar_t* fmt,
           ...) {
  if (fmt == nullptr)
    return;
  va_list args;
  va_start(args, fmt);
  std::wstring text = sysapi::VFormatW(fmt, args);
  va_end(args);
  Emit(level, file, line, signature, name, fw::log::WideToLogText(text));
}

void WriteLog(const char* tag, const char* text) {
  log4cplus::Logger& logger = QnetLogger();
  if (!logger.isEnabledFor(kInfo))
    return;
  std::string message = "[";
  message += tag != nullptr ? tag : "";
  message += "]";
  message += text != nullptr ? text : "";
  logger.forcedLog(kInfo, NarrowToLogText(std::move(message)), __FILE__, __LINE__,
                   __PRETTY_FUNCTION__);
}

LogLine::LogLine(int level, const char* file, int line, const char* signature, const char* name)
    : level_(level), file_(file), line_(line), signature_(signature) {
  // Keeps numbers independent of the global locale: 1234567 is never written with grouping marks.
  stream_.imbue(std::locale::classic());
  stream_ << (name != nullptr ? name : "") << '|';
}

// Name and streamed text are converted together, as one string.
LogLine::~LogLine() {
  QnetLogger().forcedLog(level_, NarrowToLogText(stream_.str()), file_, line_, signature_);
}

}  // namespace qnet::log
