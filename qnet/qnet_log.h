// The network runtime's own log: the log4cplus logger "qnet", written to the
// rolling file qnet.log with the program's line layout, and its manager.
// The runtime never logs through the program's facade (base/log.h).
//
// Writing a line. Every line starts with the fully qualified name of the
// operation, then "|", then the text:
//
//   QNET_LOG_ERROR("qnet::util::IsAddrValid", "addr is empty");
//     -> "... ERROR qnet qnet::util::IsAddrValid|addr is empty"
//   QNET_LOG_INFO("qnet::connection::ConnectionManager::Connected",
//                 "conn_id=%I64d, addr=%s", conn_id, addr.c_str());
//   QNET_LOG_INFO("qnet::connection::Connection::Start", "");  // "...Start|"
//   QNET_LOG_WARN(name, L"path=%s", wide_path.c_str());       // wide format
//   QNET_LOGS_DEBUG("qnet::proxy::proxy_socks5::RecvProxyPacket")
//       << "len=" << len;                                       // stream form
//
// The formats are the MSVC dialect of platform/sysapi/format.h (`%s` is the
// format's own width, `%S` the other one, `%I64d` for 64-bit values, `%lu`
// for 32-bit ones). Pass outside text as an argument, never as the format.
// The level is tested first: a disabled line evaluates none of its arguments
// (and, in the stream form, nothing streamed). Narrow text that is valid
// UTF-8 is written as it is; other narrow text is read as GBK. The file is
// UTF-8. Lines may be written from any thread.
#ifndef QNET_QNET_LOG_H_
#define QNET_QNET_LOG_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <log4cplus/appender.h>

// Interface of the runtime's log manager.
class LogManager {
 public:
  virtual void Init(const std::wstring& path, int max_file_size, int max_backup_index) = 0;
  virtual void InitUpload(const std::wstring& path, int max_file_size, int max_backup_index) = 0;
  virtual ~LogManager() = default;
};

// Configures the logger "qnet": threshold from the command line (error unless
// an argument contains "info" or "warn"; "oc" is read but this manager never
// opens a console) and the rolling file. Created, initialised and destroyed on
// the thread that sets up the runtime configuration, which owns it. The
// logger keeps its own reference on the file appender.
class ClientLogMgr : public LogManager {
 public:
  // Reads the process's command line.
  static std::unique_ptr<ClientLogMgr> Create();
  // Reads |args|, the arguments after the program name.
  static std::unique_ptr<ClientLogMgr> Create(const std::vector<std::string>& args);

  ~ClientLogMgr() override;
  ClientLogMgr(const ClientLogMgr&) = delete;
  ClientLogMgr& operator=(const ClientLogMgr&) = delete;

  // Sets the "qnet" logger's threshold and attaches the rolling file at |path|
  // (its folder must exist), replacing the file this manager attached before.
  void Init(const std::wstring& path, int max_file_size, int max_backup_index) override;
  // The upload file on the logger "uclient" (threshold warning).
  void InitUpload(const std::wstring& path, int max_file_size, int max_backup_index) override;

  int threshold() const { return threshold_; }
  bool console_enabled() const { return console_; }

 private:
  ClientLogMgr() = default;

  FILE* console_stream_ = nullptr;  // Never opened by this manager.
  std::wstring log_file_path_;
  int32_t max_file_size_ = 0;
  int32_t max_backup_index_ = 0;
  bool console_ = false;
  log4cplus::SharedAppenderPtr console_appender_;
  log4cplus::SharedAppenderPtr rolling_appender_;
  int32_t threshold_ = 40000;
};

namespace qnet::log {

// log4cplus level numbers of the runtime's lines.
constexpr int kDebug = 10000;
constexpr int kInfo = 20000;
constexpr int kWarning = 30000;
constexpr int kError = 40000;

// Sets up qnet.log in "<app_folder>/logs" (created if missing): creates the
// manager and initialises it with 5,242,880 bytes and 3 backups. The caller
// keeps the manager.
std::shared_ptr<LogManager> InitRuntimeLog(std::string_view app_folder);

// True when a line of |level| reaches the "qnet" logger's appenders.
bool IsEnabled(int level);

// Writes "<name>|<formatted text>" at |level| without a further level test;
// |file|, |line| and |signature| describe the caller. Use the macros below.
void Write(int level,
           const char* file,
           int line,
           const char* signature,
           const char* name,
           const char* fmt,
           ...);
void Write(int level,
           const char* file,
           int line,
           const char* signature,
           const char* name,
           const wchar_t* fmt,
           ...);

// One info line "[<tag>]<text>".
void WriteLog(const char* tag, const char* text);

// The stream form: "<name>|" and the streamed text, written when the line
// goes out of scope. Made by the QNET_LOGS_* macros once the level passed.
class LogLine {
 public:
  LogLine(int level, const char* file, int line, const char* signature, const char* name);
  ~LogLine();
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;

  std::ostringstream& stream() { return stream_; }

 private:
  int level_;
  const char* file_;
  int line_;
  const char* signature_;
  std::ostringstream stream_;
};

}  // namespace qnet::log

#define QNET_LOG(level, name, ...)                                                           \
  do {                                                                                       \
    if (::qnet::log::IsEnabled(level))                                                       \
      ::qnet::log::Write(level, __FILE__, __LINE__, __PRETTY_FUNCTION__, name, __VA_ARGS__); \
  } while (0)
#define QNET_LOG_DEBUG(name, ...) QNET_LOG(::qnet::log::kDebug, name, __VA_ARGS__)
#define QNET_LOG_INFO(name, ...) QNET_LOG(::qnet::log::kInfo, name, __VA_ARGS__)
#define QNET_LOG_WARN(name, ...) QNET_LOG(::qnet::log::kWarning, name, __VA_ARGS__)
#define QNET_LOG_ERROR(name, ...) QNET_LOG(::qnet::log::kError, name, __VA_ARGS__)

#define QNET_LOGS(level, name)          \
  if (!::qnet::log::IsEnabled(level)) { \
  } else                                \
    ::qnet::log::LogLine(level, __FILE__, __LINE__, __PRETTY_FUNCTION__, name).stream()
#define QNET_LOGS_DEBUG(name) QNET_LOGS(::qnet::log::kDebug, name)
#define QNET_LOGS_INFO(name) QNET_LOGS(::qnet::log::kInfo, name)
#define QNET_LOGS_WARN(name) QNET_LOGS(::qnet::log::kWarning, name)
#define QNET_LOGS_ERROR(name) QNET_LOGS(::qnet::log::kError, name)

#endif  // QNET_QNET_LOG_H_
