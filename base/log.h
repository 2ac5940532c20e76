// The program's logging facade. Every function writes to the log4cplus logger
// "client" (set up by `fw::log::ClientLogMgr`); before it is set up, lines are
// dropped.
//
// Printf-style functions take a format in the MSVC dialect of
// platform/sysapi/format.h (`%s` is wide in the wide forms, `%S` the other
// width, `%I64d`, `%lu` for 32-bit values). The formatted text is cut after
// 1023 characters (wide forms) or bytes (narrow forms). The level is tested
// before anything is formatted, so a disabled line costs only that test.
// `LogInfoForce` is written whatever the threshold. Narrow text is read as GBK
// (the "ANSI" code page of this build); the file is written in UTF-8.
//
// Callers begin their text with the class and method, as in
// "wWinMain | Bye!" or "[ZxgMgrCenter] ..."; the facade adds nothing.
//
// Thread-safe: any thread may write; log4cplus serialises appends.
#ifndef BASE_LOG_H_
#define BASE_LOG_H_

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace fw::log {

// log4cplus level numbers.
constexpr int kLevelDebug = 10000;
constexpr int kLevelInfo = 20000;
constexpr int kLevelWarning = 30000;
constexpr int kLevelError = 40000;
constexpr int kLevelFatal = 50000;

// Longest formatted text of one printf-style call, in characters.
constexpr std::size_t kMaxLogTextLength = 1023;

// An object's address for a log line's `%u`: its low 32 bits, enough to tell
// the instances of one run apart.
inline unsigned LogAddress(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

void LogDebug(const wchar_t* fmt, ...);
void LogDebug(const char* fmt, ...);
void LogInfo(const wchar_t* fmt, ...);
void LogInfo(const char* fmt, ...);
void LogInfoForce(const wchar_t* fmt, ...);
void LogInfoForce(const char* fmt, ...);
void LogWarning(const wchar_t* fmt, ...);
void LogWarning(const char* fmt, ...);
void LogError(const wchar_t* fmt, ...);
void LogError(const char* fmt, ...);
void LogFatal(const char* fmt, ...);

// True when a line of |level| would reach the "client" logger's appenders.
bool IsLogEnabled(int level);

// A stream-style record on the caller's stack: text streamed into stream() is
// written when the record goes out of scope, as "<function>|<text>" through
// the narrow function of the severity (0 debug, 1 info, 2 warning, 3 error,
// 4 fatal; any other severity writes nothing). The 1023-byte limit applies to
// the whole line. |file| and |function| must outlive the record.
class LogMessage {
 public:
  LogMessage(const char* file, int line, const char* function, int severity);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;

  std::ostringstream& stream() { return stream_; }

 private:
  int severity_;
  std::ostringstream stream_;
  const char* file_;
  int line_;
  const char* function_;
};

}  // namespace fw::log

#endif  // BASE_LOG_H_
