// Configures the facade's logger "client" once at start-up: the rolling file
// client.log, an optional console (command-line word "oc") and the threshold
// from the command line (error unless a word asks for "info" or "warn").
//
// Created, initialised and destroyed on the main thread. The manager holds one
// reference on each appender it created; the loggers hold their own, so lines
// keep reaching the file after the manager is gone.
#ifndef BASE_CLIENT_LOG_MGR_H_
#define BASE_CLIENT_LOG_MGR_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <log4cplus/appender.h>

#include "base/log_manager.h"

namespace fw::log {

class ClientLogMgr : public LogManager {
 public:
  // Reads the process's command line.
  static std::unique_ptr<ClientLogMgr> Create();
  // Reads |args|, the arguments after the program name.
  static std::unique_ptr<ClientLogMgr> Create(const std::vector<std::string>& args);

  ~ClientLogMgr() override;
  ClientLogMgr(const ClientLogMgr&) = delete;
  ClientLogMgr& operator=(const ClientLogMgr&) = delete;

  // Sets the "client" logger's threshold, opens the console when asked and
  // attaches the rolling file "client.log" at |path| (its folder must exist),
  // replacing the file this manager attached before.
  void Init(const std::wstring& path, int max_file_size, int max_backup_index) override;
  void InitUpload(const std::wstring& path, int max_file_size, int max_backup_index) override;

  int threshold() const { return threshold_; }
  bool console_enabled() const { return console_; }
  // True once Init opened the console.
  bool console_open() const { return console_stream_ != nullptr; }

  // The device the console is opened on; "/dev/tty" unless a test moves it.
  static void SetConsoleDeviceForTesting(const std::string& path);

 private:
  ClientLogMgr() = default;

  void OpenConsole();

  FILE* console_stream_ = nullptr;
  std::wstring log_file_path_;
  int32_t max_file_size_ = 0;
  int32_t max_backup_index_ = 0;
  bool console_ = false;
  log4cplus::SharedAppenderPtr console_appender_;
  log4cplus::SharedAppenderPtr rolling_appender_;
  int32_t threshold_ = 40000;
};

}  // namespace fw::log

#endif  // BASE_CLIENT_LOG_MGR_H_
