#include "app/main/process_entry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <locale>
#include <thread>
#include <vector>

#include "app/main/app_impl.h"
#include "app/main/app_run.h"
#include "app/main/frame/main_frame.h"
#include "app/main/main_frame_services.h"
#include "app/main/start_options.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/log_backend.h"
#include "base/miscutil_system.h"
#include "platform/crashrpt/crash_rpt.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace app {

// ---------------------------------------------------------------------------
// Activation channel.

std::string ActivationSocketPath(const std::string& mutex_name) {
  return sysapi::RuntimeDir() + mutex_name + ".activate";
}

ActivationServer::ActivationServer(std::function<void()> handler) : handler_(std::move(handler)) {}

ActivationServer::~ActivationServer() {
  Stop();
}

bool ActivationServer::Start(const std::string& socket_path) {
  sockaddr_un addr{};
  if (socket_path.size() >= sizeof(addr.sun_path))
    return false;
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0)
    return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // Only the holder of the instance lock gets here, so a file left by a
  // crashed holder can be replaced.
  unlink(socket_path.c_str());
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      listen(listen_fd_, 4) != 0 || pipe2(wake_pipe_, O_CLOEXEC) != 0) {
    close(listen_fd_);
    listen_fd_ = -1;
    return false;
  }
  path_ = socket_path;
  thread_ = std::make_unique<std::thread>([this] { Loop(); });
  return true;
}

void ActivationServer::Stop() {
  if (thread_) {
    const char byte = 0;
    (void)!write(wake_pipe_[1], &byte, 1);
    thread_->join();
    thread_.reset();
  }
  for (int* fd : {&listen_fd_, &wake_pipe_[0], &wake_pipe_[1]}) {
    if (*fd >= 0)
      close(*fd);
    *fd = -1;
  }
  if (!path_.empty())
    unlink(path_.c_str());
  path_.clear();
}

void ActivationServer::Loop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    if (fds[1].revents != 0)
      return;
    if ((fds[0].revents & POLLIN) == 0)
      continue;
    const int conn = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0)
      continue;
    timeval tv{2, 0};
    setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char buf[16] = {};
    const ssize_t n = read(conn, buf, sizeof(buf) - 1);
    if (n > 0 && std::strncmp(buf, "activate", 8) == 0) {
      (void)!write(conn, "ok\n", 3);
      if (handler_)
        handler_();
    }
    close(conn);
  }
}

bool ActivateRunningInstance(const std::string& mutex_name) {
  const std::string path = ActivationSocketPath(mutex_name);
  sockaddr_un addr{};
  if (path.size() >= sizeof(addr.sun_path))
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  bool ok = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    if (write(fd, "activate\n", 9) == 9) {
      char buf[4] = {};
      ok = read(fd, buf, 3) == 3 && std::strncmp(buf, "ok\n", 3) == 0;
    }
  }
  close(fd);
  return ok;
}

// ---------------------------------------------------------------------------
// InstanceGuard.

namespace {

int InstallCrashReport() {
  crashrpt::InstallInfo info;
  std::wstring product = miscutil::GetProductName();
  if (product.empty())
    product = miscutil::GetModuleFileName();
  info.app_name = sysapi::WideToUtf8(product);
  info.app_version = sysapi::WideToUtf8(miscutil::GetFileVersion());
  info.email_subject = "ErrorReport";
  info.priorities[0] = 3;
  info.priorities[1] = 2;
  info.priorities[2] = -1;
  info.flags = 0x11FFF;
  info.report_folder = sysapi::LocalAppDataDir() + "CrashRpt/UnsentCrashReports/" + info.app_name;
  info.restart_cmd = "/restart";
  const int result = crashrpt::crInstall(info);
  if (result == 0) {
    crashrpt::crSetCrashHook(&fw::log::FlushLogFilesForCrash);
    const std::string log = sysapi::NativePath(miscutil::GetAppDataDir()) + "logs/client.log";
    crashrpt::crAddFile2(log, "client.log", "Client Log", 3);
    const std::string id = miscutil::system::GetNetWorkAddress();
    crashrpt::crAddProperty("ClientId", id);
    crashrpt::crSetClientId(id);
  }
  return result;
}

}  // namespace

InstanceGuard::InstanceGuard(const std::string& mutex_name,
                             bool open_log,
                             bool install_crash_report)
    : mutex_name_(mutex_name) {
  if (install_crash_report)
    crash_report_result_ = InstallCrashReport();
  // Texts are UTF-8 inside the program; numbers are read and written in the
  // C locale whatever the user's locale is, and streams keep the classic
  // C++ locale (no digit grouping in log lines).
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_CTYPE, "C.UTF-8");
  if (open_log) {
    log_mgr_ = fw::log::ClientLogMgr::Create();
    if (log_mgr_) {
      std::wstring folder = miscutil::GetAppDataDir() + L"logs";
      miscutil::CreateDirectories(folder.c_str());
      log_mgr_->Init(folder + L"/client.log", 0x500000, 3);
    }
  }
  mutex_ = std::make_unique<sysapi::NamedMutex>(mutex_name_);
  another_running_ = !mutex_->TryLock();
}

InstanceGuard::~InstanceGuard() {
  activation_.reset();
  if (crash_report_result_ == 0)
    crashrpt::crUninstall();
  mutex_.reset();
  log_mgr_.reset();
}

bool InstanceGuard::ListenForActivation(std::function<void()> handler) {
  if (another_running_)
    return false;
  activation_ = std::make_unique<ActivationServer>(std::move(handler));
  if (!activation_->Start(ActivationSocketPath(mutex_name_))) {
    activation_.reset();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The process entry.

namespace {

// How often a signal's close waits for modal windows to go (every 200 ms).
constexpr int kModalCloseTries = 25;

// Posts WM_CLOSE to each shown top-level window of the UI thread that is
// owned, directly or through other windows, by the disabled main window:
// its modal windows, which run their own loops over it.
BOOL CloseOwnedModal(HWND hwnd, LPARAM main) {
  const HWND main_wnd = reinterpret_cast<HWND>(main);
  if (hwnd == main_wnd || !::IsWindowVisible(hwnd) || !::IsWindowEnabled(hwnd))
    return TRUE;
  for (HWND owner = ::GetWindow(hwnd, GW_OWNER); owner; owner = ::GetWindow(owner, GW_OWNER)) {
    if (owner == main_wnd) {
      ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
      break;
    }
  }
  return TRUE;
}

// Closed by the program: no confirmation, no hiding to the tray. Before the
// sign-in the login window goes, and the program with it; with neither
// window the UI loop ends. The main window keeps itself while a modal
// window is open over it (it is disabled then), so a signal closes those
// first, as their own close buttons would, and asks again.
void CloseForSignal(int tries_left) {
  if (HWND hwnd = GetMainWndHandle()) {
    if (!::IsWindowEnabled(hwnd) && tries_left > 0) {
      fw::log::LogInfoForce("wWinMain | a modal window is open: closing it first");
      ::EnumThreadWindows(::GetCurrentThreadId(), &CloseOwnedModal, reinterpret_cast<LPARAM>(hwnd));
      data_center::AppLoops::PostToUi(new FnTask([tries_left] { CloseForSignal(tries_left - 1); }),
                                      200);
      return;
    }
    ::PostMessageW(hwnd, WM_CLOSE, 0, kCloseByProgram);
  } else if (HWND login = GetLoginWndHandle()) {
    ::PostMessageW(login, WM_CLOSE, 0, 0);
  } else {
    ::PostQuitMessage(0);
  }
}

// Stops the main window on SIGTERM or SIGINT: the signals are blocked in
// every thread and taken here, then the close runs on the UI thread.
void WatchTerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    for (;;) {
      int sig = 0;
      if (sigwait(&set, &sig) != 0)
        continue;
      fw::log::LogInfoForce("wWinMain | signal %d, closing the main window", sig);
      // Early in start-up the UI loop may not take tasks yet: the request waits for it
      // (the start-up then ends as soon as the loop runs) instead of ending the process
      // with a failure code.
      auto close = [] { CloseForSignal(kModalCloseTries); };
      while (!data_center::AppLoops::PostToUi(new FnTask(close)))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }).detach();
}

}  // namespace

int VskaMain(const std::wstring& command_line) {
  WatchTerminationSignals();
  int exit_code = 0;
  InstanceGuard guard;
  fw::log::LogInfoForce("wWinMain | ********************************");
  fw::log::LogInfoForce(L"wWinMain | Start, checkcode: %d, version %s", edition::kEditionCode,
                        miscutil::GetProductVersion().c_str());
  if (guard.another_instance_running()) {
    fw::log::LogInfo("wWinMain | The main program already exists,exit here and activate !");
    if (!ActivateRunningInstance(edition::kInstanceMutexName)) {
      fw::log::LogError("[ActivateMainAPP]::Get already main app processID failed!");
      fw::log::LogError("wWinMain | activate already main App failed !");
    }
    return kExitFailure;
  }
  guard.ListenForActivation([] {
    fw::log::LogInfoForce("[ActivateMainAPP] activation request from a second instance");
    data_center::AppLoops::PostToUi(new FnTask([] {
      if (HWND hwnd = GetMainWndHandle())
        ::PostMessageW(hwnd, kMsgBringToFront, 0, 0);
    }));
  });
  // The UI thread's window backend, before any window or message queue.
  InstallUiBackend();
  fw::log::LogInfoForce("wWinMain | InitCmdLine");
  InitCmdLine(command_line);
  fw::log::LogInfoForce("wWinMain | SysInit::InitCOM");
  fw::log::LogInfoForce("wWinMain | Create App");
  {
    AppImpl app;
    fw::log::LogInfoForce("wWinMain | App init");
    if (app.Init()) {
      fw::log::LogInfoForce("wWinMain | App run");
      exit_code = app.ShowUI();
      fw::log::LogInfoForce("wWinMain | App uninit");
      app.Uninit();
    } else {
      exit_code = kExitFailure;
    }
  }
  fw::log::LogInfoForce("wWinMain | UninitCOM");
  fw::log::LogInfoForce("wWinMain | Bye!");
  return exit_code;
}

}  // namespace app
