/*
 * Formats log lines and hands them to the "client" logger. Each printf-style function tests the
 * level, then passes its arguments to WriteWide or WriteNarrow, which format, cut, convert and
 * append. LogMessage gathers streamed text and sends it through a narrow function on destruction,
 * so its lines meet the same threshold and length limit.
 */
#include "base/log.h"

#include <cstdarg>
#include <string>

#include <log4cplus/logger.h>

#include "base/log_backend.h"
#include "platform/sysapi/format.h"

namespace fw::log {
namespace {

// Cuts |text| where a C buffer of kMaxLogTextLength + 1 characters would:
// at the first NUL or after kMaxLogTextLength characters.
template <typename String>
void Truncate(String* text) {
  // Without a NUL, find returns npos, the largest size_t, which the limit below also brings down.
  size_t end = text->find(typename String::value_type(0));
  if (end > kMaxLogTextLength)
    end = kMaxLogTextLength;
  // Only ever shortens: for a 10-character text |end| is 1023 here, and resizing to that would pad
  // it with NULs.
  if (end < text->size())
    text->resize(end);
}

void WriteWide(log4cplus::Logger& logger,
               int level,
               const wchar_t* fmt,
               va_list args,
               const char* function) {
  std::wstring text = sysapi::VFormatW(fmt, args);
  // Cut before the conversion, so the limit counts wide characters and not the bytes of the
  // converted text.
  Truncate(&text);
  // forcedLog skips the logger's level test; the macro below has made that decision, and
  // LogInfoForce relies on getting past the threshold.
  logger.forcedLog(level, WideToLogText(text), __FILE__, __LINE__, function);
}

void WriteNarrow(log4cplus::Logger& logger,
                 int level,
                 const char* fmt,
                 va_list args,
                 const char* function) {
  std::string text = sysapi::VFormatA(fmt, args);
  Truncate(&text);
  logger.forcedLog(level, GbkToLogText(text), __FILE__, __LINE__, function);
}

}  // namespace

// Reflects the threshold only: LogInfoForce writes even where this is false.
bool IsLogEnabled(int level) {
  return ClientLogger().isEnabledFor(level);
}

// The level is tested before the arguments are even fetched: a disabled line
// costs one test of the logger.
#define FW_LOG_DEFINE(name, char_type, writer, level, forced)         \
  void name(const char_type* fmt, ...) {                              \
    log4cplus::Logger& logger = ClientLogger();                       \
    if (fmt == nullptr || (!(forced) && !logger.isEnabledFor(level))) \
      return;                                                         \
    va_list args;                                                     \
    va_start(args, fmt);                                              \
    writer(logger, level, fmt, args, __PRETTY_FUNCTION__);            \
    va_end(args);                                                     \
  }

// A true last argument skips the level test, but a null format still writes nothing. LogFatal only
// logs; it does not end the process.
FW_LOG_DEFINE(LogDebug, wchar_t, WriteWide, kLevelDebug, false)
FW_LOG_DEFINE(LogDebug, char, WriteNarrow, kLevelDebug, false)
FW_LOG_DEFINE(LogInfo, wchar_t, WriteWide, kLevelInfo, false)
FW_LOG_DEFINE(LogInfo, char, WriteNarrow, kLevelInfo, false)
FW_LOG_DEFINE(LogInfoForce, wchar_t, WriteWide, kLevelInfo, true)
FW_LOG_DEFINE(LogInfoForce, char, WriteNarrow, kLevelInfo, true)
FW_LOG_DEFINE(LogWarning, wchar_t, WriteWide, kLevelWarning, false)
FW_LOG_DEFINE(LogWarning, char, WriteNarrow, kLevelWarning, false)
FW_LOG_DEFINE(LogError, wchar_t, WriteWide, kLevelError, false)
FW_LOG_DEFINE(LogError, char, WriteNarrow, kLevelError, false)
FW_LOG_DEFINE(LogFatal, char, WriteNarrow, kLevelFatal, false)

#undef FW_LOG_DEFINE

LogMessage::LogMessage(const char* file, int line, const char* function, int severity)
    : severity_(severity), file_(file), line_(line), function_(function) {
  // Log lines read the same under every user locale: no digit grouping.
  stream_.imbue(std::locale::classic());
}

LogMessage::~LogMessage() {
  // The pointer's type selects the narrow overload of each function assigned below.
  void (*write)(const char*, ...) = nullptr;
  switch (severity_) {
    case 0:
      write = &LogDebug;
      break;
    case 1:
      write = &LogInfo;
      break;
    case 2:
      write = &LogWarning;
      break;
    case 3:
      write = &LogError;
      break;
    case 4:
      write = &LogFatal;
      break;
    default:
      return;
  }
  std::string text = function_ != nullptr ? function_ : "";
  text += '|';
  text += stream_.str();
  // Passed as an argument, so a percent sign in the streamed text is not taken for a conversion.
  // The function name uses up part of the limit: a 23-byte name and the bar leave 999 bytes.
  write("%s", text.c_str());
}

}  // namespace fw::log
