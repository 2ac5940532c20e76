// The updater's controller: start-up checks, the version query and the
// decision, the two worker threads (download, replacement) and the end of
// an update. A process-wide singleton (GetInstance).
//
// The updater runs as root (pkexec), so it trusts nothing the user can
// change: the installation is the parent of the folder of its own
// executable, which must be root's alone (it and every folder above); it
// reads its settings (config/update.ini), its key (share/update-key.pem) and
// version.ini only from there, no HOME or XDG file; the cache folder
// data/update/cache is root's, 0700; the single-instance lock lies beside
// it.
//
// Threads: Init, RequestUpdateInfo and FinishUpdate on the main thread; the
// jobs DownLoad and UpdateLocalFiles on their workers (a forced update runs
// DownLoad on the main thread before the window exists). The workers talk
// to the window only by its messages.
#ifndef UPDATER_UPDATE_CONTROLLER_H_
#define UPDATER_UPDATE_CONTROLLER_H_

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/winc/types.h"
#include "updater/edition_profile.h"
#include "updater/file_engine.h"
#include "updater/file_list.h"
#include "updater/http_clients.h"
#include "updater/process_close.h"
#include "updater/update_version.h"

namespace updater {

// An auto-reset event: Set wakes one Wait, a Set while nobody waits is kept
// for the next.
class AutoResetEvent {
 public:
  void Set();
  void Wait();

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool signalled_ = false;  // Guarded by lock_.
};

// What tests and the stage may shorten; the designed values by default.
struct UpdateTimings {
  CloseTimings close;
  HttpLimits http;
  // Pauses after download rounds 1, 2 and 3.
  std::chrono::milliseconds round_pause{500};
};

class UpdateController {
 public:
  static UpdateController* GetInstance();
  // Tests make their own; the program uses GetInstance.
  UpdateController();
  ~UpdateController();

  // The start-up steps; false ends the program (an error line says why,
  // except for a second updater of the same edition). |args| are the
  // command line's arguments after the program name; |exe_path| the
  // running updater (/proc/self/exe).
  bool Init(const std::vector<std::wstring>& args, const std::string& exe_path);
  // The query (three attempts), the decision and, when an update is due,
  // the window's message loop. Returns when the window has closed or when
  // there is nothing to do.
  void RequestUpdateInfo();
  bool QueryUpdateInfo();
  bool IsNeedUpdate() const;
  bool LoadCurrentVersion(const std::vector<std::wstring>& args);
  // After the decision: the download folder of this upgrade and whether it
  // is forced.
  void PrepareDownload();

  // The download job: md5.txt and its signature, the list, up to three
  // rounds; 1004 with needDownload and haveDownload at the end.
  bool DownLoad();
  // The replacement job: closes the program, replaces the files (all or
  // none) and sends 1001: 0 on success, -1 on any failure, after which the
  // old program is started again.
  bool UpdateLocalFiles();
  // After a successful replacement: removes the cache folder and starts the
  // program as the user.
  bool FinishUpdate();
  void RemoveSecondExeEntry();

  UpdateVersionInfo GetVersionInfo() const { return versionInfo; }
  std::string GetInstallDir() const { return installDir; }
  std::string GetCacheDir() const { return cacheDir; }
  std::wstring GetFileServerUrl() const { return fileServerUrl; }
  std::string GetDownloadBase() const { return downloadBase; }
  const EditionProfile& profile() const { return profile_; }

  // Main thread, before the window runs its jobs.
  void SetWindow(HWND hwnd) { window = hwnd; }
  void set_timings(const UpdateTimings& timings) { timings_ = timings; }
  void set_move_fault(MoveFault fault) { move_fault_ = std::move(fault); }
  // A test's way to have a process of the program survive its close.
  void set_close_fault(std::function<bool()> fault) { close_fault_ = std::move(fault); }
  void SignalDownload() { downloadEvent.Set(); }
  void SignalReplace() {
    replacing_ = true;
    replaceEvent.Set();
  }

  // True while the replacement job runs: the window does not close then,
  // so the files are never left half replaced.
  bool replacing() const { return replacing_; }

  std::atomic<int> needDownload{0};
  std::atomic<int> haveDownload{0};

 private:
  void WorkerLoop(AutoResetEvent* event, bool replace);
  bool PrepareCacheFolder(std::string* why);
  bool DownloadListFile(const std::string& name, uint64_t cap, std::string* bytes);

  std::string installDir;  // No trailing "/".
  std::string cacheDir;
  std::wstring fileServerUrl;
  // The single-instance lock: a locked file data/update/<mutexName>.lock of
  // the installation (root's; never a shared temporary folder, where a
  // user could plant a link). -1 until held.
  int instanceMutex = -1;
  std::string downloadBase;
  int forcedUpdate = 0;
  std::mutex fileListLock;
  UpdateFileList fileList;  // Guarded by fileListLock within each job.
  int cachedCount = 0;
  UpdateVersionInfo versionInfo;
  std::wstring callerVersion;
  std::wstring localUpgradeCode;
  std::atomic<HWND> window{nullptr};
  std::thread replaceThread;
  AutoResetEvent replaceEvent;
  std::thread downloadThread;
  AutoResetEvent downloadEvent;
  std::atomic<bool> running{true};

  EditionProfile profile_;
  std::string ca_file_;
  std::string key_path_;
  int install_fd_ = -1;
  int cache_fd_ = -1;
  UpdateTimings timings_;
  MoveFault move_fault_;
  std::function<bool()> close_fault_;
  std::atomic<bool> replacing_{false};
};

// The installed upgrade code (data/update/version.ini), "last" when none
// is recorded.
std::wstring ReadCurrentVersion(const std::string& installDir);

// The installation folder of the updater |exe_path| (<root>/bin/Update):
// <root>; empty when the program is not in a folder named bin.
std::string InstallDirOfExe(const std::string& exe_path);

}  // namespace updater

#endif  // UPDATER_UPDATE_CONTROLLER_H_
