// bin/Update <version> <edition code> <exe-name flag>: the updater, started
// elevated (pkexec) by the program when a newer client is announced.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sysapi/encoding.h"
#include "platform/winc/gtk/gtk_backend.h"
#include "updater/update_controller.h"
#include "updater/update_log.h"

namespace {

// The program object: InitInstance does the whole run (start-up checks,
// the query, the window), ExitInstance nothing further.
class CUpdateApp {
 public:
  int InitInstance(int argc, char** argv);
  int ExitInstance(int code) { return code; }
};

int CUpdateApp::InitInstance(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(sysapi::Utf8ToWide(argv[i]));
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) {
    std::fprintf(stderr, "Update | the updater cannot find itself\n");
    return 1;
  }
  const std::string exe(self, static_cast<size_t>(n));
  updater::UpdateController* controller = updater::UpdateController::GetInstance();
  if (!controller->Init(args, exe))
    return 1;
  if (winc::gtk::InstallGtkBackend() != winc::gtk::GtkInstallStatus::kInstalled) {
    updater::WriteUpdateLog(L"[Main Fun]no display: the update window cannot be shown");
    return 1;
  }
  controller->RequestUpdateInfo();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CUpdateApp app;
  return app.ExitInstance(app.InitInstance(argc, argv));
}
