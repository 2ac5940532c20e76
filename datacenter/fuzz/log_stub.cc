// The logging facade reduced to nothing: the fuzz targets link the decoders
// without the logging back end (the formats are in the MSVC dialect of the
// real formatter, so they are not handed to the C library here).
#include <cstdarg>

#include "base/log.h"

namespace fw::log {

namespace {
void Drop(const char*, va_list) {}
void DropW(const wchar_t*, va_list) {}
}  // namespace

#define VSKA_STUB_LOG(name)            \
  void name(const char* fmt, ...) {    \
    va_list args;                      \
    va_start(args, fmt);               \
    Drop(fmt, args);                   \
    va_end(args);                      \
  }                                    \
  void name(const wchar_t* fmt, ...) { \
    va_list args;                      \
    va_start(args, fmt);               \
    DropW(fmt, args);                  \
    va_end(args);                      \
  }

VSKA_STUB_LOG(LogDebug)
VSKA_STUB_LOG(LogInfo)
VSKA_STUB_LOG(LogInfoForce)
VSKA_STUB_LOG(LogWarning)
VSKA_STUB_LOG(LogError)
#undef VSKA_STUB_LOG

void LogFatal(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  Drop(fmt, args);
  va_end(args);
}

bool IsLogEnabled(int) {
  return false;
}

LogMessage::LogMessage(const char* file, int line, const char* function, int severity)
    : severity_(severity), file_(file), line_(line), function_(function) {}
LogMessage::~LogMessage() = default;

}  // namespace fw::log
