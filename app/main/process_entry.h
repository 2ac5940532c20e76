#ifndef APP_MAIN_PROCESS_ENTRY_H_
#define APP_MAIN_PROCESS_ENTRY_H_

// The process entry of the main program and its single-instance guard with
// the activation channel of the running instance. The start switches of the
// command line and the embedded-browser start are in start_options.h.
//
// Single instance: the guard takes the edition's named mutex
// (edition::kInstanceMutexName, a lock file of that name) with one atomic
// test-and-take (flock LOCK_NB), so of two simultaneous starts of one
// edition exactly one runs; the other edition has its own mutex. The holder listens on a Unix
// socket in the runtime folder; a second instance connects, sends "activate" and exits with -1; the
// holder answers "ok" and hands the request to its activation handler (the main window is brought
// to the front on the UI thread).
//
// Threads: everything on the main thread, except the activation listener,
// which runs on its own thread and calls the handler there.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/client_log_mgr.h"
#include "edition/edition.h"
#include "platform/sysapi/named_mutex.h"

namespace app {

inline constexpr int kExitFailure = -1;

// Listens for activation requests of later instances.
class ActivationServer {
 public:
  // |handler| runs on the listener thread for each request.
  explicit ActivationServer(std::function<void()> handler);
  ~ActivationServer();
  ActivationServer(const ActivationServer&) = delete;
  ActivationServer& operator=(const ActivationServer&) = delete;
  bool Start(const std::string& socket_path);
  void Stop();

 private:
  void Loop();
  std::function<void()> handler_;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  std::string path_;
  std::unique_ptr<std::thread> thread_;
};

// The socket of the activation channel of |mutex_name|.
std::string ActivationSocketPath(const std::string& mutex_name);
// Asks the running instance to come to the front; true when it answered.
bool ActivateRunningInstance(const std::string& mutex_name);

class InstanceGuard {
 public:
  // Installs crash reporting, sets the locale, opens client.log (when
  // |open_log|) and tests-and-takes the mutex.
  explicit InstanceGuard(const std::string& mutex_name = edition::kInstanceMutexName,
                         bool open_log = true,
                         bool install_crash_report = true);
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  bool another_instance_running() const { return another_running_; }
  // Holder only: starts the activation listener with |handler|.
  bool ListenForActivation(std::function<void()> handler);

 private:
  std::unique_ptr<fw::log::ClientLogMgr> log_mgr_;
  std::unique_ptr<sysapi::NamedMutex> mutex_;
  std::unique_ptr<ActivationServer> activation_;
  std::string mutex_name_;
  bool another_running_ = false;
  int crash_report_result_ = -1;
};

// The whole process entry; returns the exit code.
int VskaMain(const std::wstring& command_line);

}  // namespace app

#endif  // APP_MAIN_PROCESS_ENTRY_H_
