#ifndef APP_MAIN_APP_IMPL_H_
#define APP_MAIN_APP_IMPL_H_

// AppImpl: the one application object. Init brings the process-wide
// services up in a fixed order and stops at the first failure; ShowUI runs
// the UI (App::Run); the main window's destruction calls OnMainWndDestroy,
// which arms the shutdown watchdog and stops what the window used; Uninit
// shuts down what Init brought up.
//
// The services are reached through AppServices so that a test can watch
// the order and make a step fail; the default calls the real services.
// Threads: UI thread only (the watchdog runs on its own thread).
// Ownership: created and deleted by the process entry.

#include <memory>
#include <string>
#include <vector>

#include "app/main/app.h"

namespace app {

// The auto-start flag (read at start-up, changed by the settings window).
class CfgCenterMgr {
 public:
  static CfgCenterMgr* GetInstance();  // Created on first use (flag 1).
  static void DeleteInstance();
  static bool Exists();
  bool auto_start() const { return auto_start_; }
  void set_auto_start(bool on) { auto_start_ = on; }

 private:
  bool auto_start_ = true;
};

// The steps of start-up and shutdown.
class AppServices {
 public:
  virtual ~AppServices() = default;
  // Free bytes available on the volume of |path|; false when unknown.
  virtual bool FreeBytes(const std::wstring& path, uint64_t* bytes);
  virtual void ShowLowDiskWarning(const std::wstring& text);
  // The auto-start flag: the user's XDG autostart entry exists (read only).
  virtual bool ReadAutoStart();
  virtual bool InitializeCef(bool clear_cache);
  virtual bool QnetInit();
  virtual bool PushInit();
  virtual bool ZBMgrInit();
  virtual void LoadShortcut();
  virtual bool ConfigInit();
  // Shutdown, early part (main window gone).
  virtual void StopDataWapi();
  virtual void StopWatchlist();
  virtual void StopDataCenter();
  virtual void StopServerManager();
  virtual void DeleteShortcuts();
  virtual void StopZBMgr();
  // Shutdown, late part.
  virtual void UninitCef();
  virtual void QnetUninit();
  virtual void PushUninit();
  virtual void ConfigUninit();
  // The local user store (custom.xml in the data folder's "work/"): made
  // before the login window, saved and released at exit.
  virtual void UserStoreInit();
  virtual void UserStoreUninit();
  // The UI run.
  virtual int RunUI(IMainWndDestroyHandler* handler);
  // Arms the shutdown watchdog once; reports progress.
  virtual void StartWatchdog();
  virtual void ReportShutdownProgress();
  virtual void DisableWatchdogLog();
};

class AppImpl : public App, public IMainWndDestroyHandler {
 public:
  // |services| null: the real services.
  explicit AppImpl(std::unique_ptr<AppServices> services = nullptr);
  ~AppImpl() override;

  bool Init() override;
  void Uninit() override;
  int ShowUI() override;
  void OnMainWndDestroy() override;

  bool inited() const { return inited_; }
  // "<data folder> 所在磁盘空间不足，请及时清理!" shown for 100 MB or less.
  static constexpr uint64_t kLowDiskMb = 100;

 private:
  void CheckFreeSpaceInDisk();
  bool InitData();
  void UninitAfterWndDestroy();

  std::unique_ptr<AppServices> services_;
  bool inited_ = false;
};

// The user's autostart entry ("VSKAControl_Starter.desktop" in the XDG
// autostart folder).
std::string AutoStartEntryPath();

}  // namespace app

#endif  // APP_MAIN_APP_IMPL_H_
