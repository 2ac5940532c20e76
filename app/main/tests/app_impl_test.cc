#include "app/main/app_impl.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/data_center_adapter/tests/backbone_test_env.h"
#include "app/main/config_manager.h"
#include "app/main/process_entry.h"
#include "app/main/shutdown_watchdog.h"
#include "app/main/start_options.h"
#include "app/main/usage_statistics.h"
#include "base/miscutil_system.h"
#include "platform/crashrpt/crash_rpt.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/browser_startup.h"
#include "platform/webview/relay_window.h"
#include "platform/webview/web_page.h"
#include "platform/webview/web_view.h"

namespace app {
namespace {

// Records every step; |fail| names the step that fails.
class RecordingServices : public AppServices {
 public:
  explicit RecordingServices(std::vector<std::string>* log, std::string fail = "")
      : log_(log), fail_(std::move(fail)) {}
  bool FreeBytes(const std::wstring&, uint64_t* bytes) override {
    *bytes = free_mb << 20;
    return true;
  }
  void ShowLowDiskWarning(const std::wstring& text) override {
    log_->push_back("warning");
    warning = text;
  }
  std::wstring warning;
  bool ReadAutoStart() override { return Step("autostart"); }
  bool InitializeCef(bool) override { return Step("cef"); }
  bool QnetInit() override { return Step("qnet"); }
  bool PushInit() override { return Step("push"); }
  bool ZBMgrInit() override { return Step("zbmgr"); }
  void LoadShortcut() override { Step("shortcut"); }
  bool ConfigInit() override { return Step("config"); }
  void StopDataWapi() override { Step("stop-wapi"); }
  void StopWatchlist() override { Step("stop-watchlist"); }
  void StopDataCenter() override { Step("stop-datacenter"); }
  void StopServerManager() override { Step("stop-servers"); }
  void DeleteShortcuts() override { Step("stop-shortcuts"); }
  void StopZBMgr() override { Step("stop-zbmgr"); }
  void UninitCef() override { Step("uninit-cef"); }
  void QnetUninit() override { Step("uninit-qnet"); }
  void PushUninit() override { Step("uninit-push"); }
  void ConfigUninit() override { Step("uninit-config"); }
  // The user store stays out of the user's real data folder.
  void UserStoreInit() override {}
  void UserStoreUninit() override {}
  int RunUI(IMainWndDestroyHandler* handler) override {
    handler->OnMainWndDestroy();
    return 0;
  }
  void StartWatchdog() override { Step("watchdog"); }
  void ReportShutdownProgress() override { Step("progress"); }
  void DisableWatchdogLog() override { Step("watchdog-quiet"); }
  uint64_t free_mb = 5000;

 private:
  bool Step(const std::string& name) {
    log_->push_back(name);
    return name != fail_;
  }
  std::vector<std::string>* log_;
  std::string fail_;
};

TEST(AppImplTest, StartsInOrderAndShutsDownInOrder) {
  std::vector<std::string> log;
  AppImpl app(std::make_unique<RecordingServices>(&log));
  ASSERT_TRUE(app.Init());
  EXPECT_EQ(log, (std::vector<std::string>{"autostart", "cef", "qnet", "push", "zbmgr", "shortcut",
                                           "config"}));
  log.clear();
  EXPECT_EQ(app.ShowUI(), 0);
  app.Uninit();
  EXPECT_EQ(log, (std::vector<std::string>{"watchdog", "stop-wapi", "stop-watchlist",
                                           "stop-datacenter", "stop-servers", "stop-shortcuts",
                                           "stop-zbmgr", "progress", "uninit-cef", "uninit-qnet",
                                           "uninit-push", "uninit-config", "watchdog-quiet"}));
  EXPECT_FALSE(app.inited());
}

TEST(AppImplTest, StartUpStopsAtTheFirstFailingStep) {
  struct Case {
    const char* fail;
    std::vector<std::string> ran;
  };
  const Case kCases[] = {
      {"cef", {"autostart", "cef"}},
      {"qnet", {"autostart", "cef", "qnet"}},
      {"push", {"autostart", "cef", "qnet", "push"}},
      {"zbmgr", {"autostart", "cef", "qnet", "push", "zbmgr"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fail);
    std::vector<std::string> log;
    AppImpl app(std::make_unique<RecordingServices>(&log, c.fail));
    EXPECT_FALSE(app.Init());
    EXPECT_EQ(log, c.ran);
    EXPECT_FALSE(app.inited());
  }
}

TEST(AppImplTest, LowDiskWarnsAtOneHundredMegabytesAndGoesOn) {
  for (uint64_t mb : {100u, 101u}) {
    std::vector<std::string> log;
    auto services = std::make_unique<RecordingServices>(&log);
    services->free_mb = mb;
    RecordingServices* seen = services.get();
    AppImpl app(std::move(services));
    EXPECT_TRUE(app.Init());
    EXPECT_EQ(!log.empty() && log.front() == "warning", mb == 100) << mb;
    if (mb == 100) {
      // The warning names the data folder, not the first character of its path ("/").
      std::wstring folder = miscutil::GetAppDataDir();
      while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
      EXPECT_EQ(folder + L" 所在磁盘空间不足，请及时清理!", seen->warning);
      EXPECT_GT(folder.size(), 1u);
    }
  }
}

// The watchdog on a driven clock: each poll period advances it by 50 ms.
struct FakeTime {
  int64_t now = 1000;
  int exit_code = -12345;
  int64_t exit_at = 0;
  std::vector<std::pair<int64_t, ShutdownWatchdog*>> progress_at;  // Reported when reached.
};

TEST(ShutdownWatchdogTest, ProgressReArmsAndSilenceExpires) {
  FakeTime t;
  ShutdownWatchdog* self = nullptr;
  ShutdownWatchdog dog(ShutdownWatchdog::Hooks{
      [&] { return t.now; },
      [&](int ms) {
        t.now += ms;
        if (t.now == 1000 + 9000)
          self->ReportProgress();  // Uninit begins 9 s after the window went.
      },
      [&](int code) {
        t.exit_code = code;
        t.exit_at = t.now;
      }});
  self = &dog;
  dog.Run();
  EXPECT_EQ(t.exit_code, ShutdownWatchdog::kExitCode);
  EXPECT_NE(t.exit_code, 0);
  EXPECT_EQ(t.exit_at, 1000 + 9000 + 10000);
}

// A forced exit used to end the process with code 0.
TEST(ShutdownWatchdogDeathTest, ExpiryLogsAndExitsNonZero) {
  EXPECT_EXIT(
      {
        int64_t now = 0;
        ShutdownWatchdog dog(ShutdownWatchdog::Hooks{
            [&] { return now; }, [&](int ms) { now += ms; },
            [](int code) {
              fputs("[ShutdownWatchdog] exit timeout(10000 ms), force exit.\n", stderr);
              _exit(code);
            }});
        dog.Run();
      },
      ::testing::ExitedWithCode(ShutdownWatchdog::kExitCode), "force exit");
}

// Durations used to come from the time of day and went negative across
// midnight; they now come from the monotonic clock.
TEST(UsageStatisticsTest, PageUseIsTimedOnTheMonotonicClock) {
  int64_t mono = 0;
  SYSTEMTIME wall{};
  wall.wYear = 2024;
  wall.wMonth = 1;
  wall.wDay = 5;
  wall.wHour = 23;
  wall.wMinute = 59;
  wall.wSecond = 55;
  std::vector<std::string> sent;
  UsageStatistics stats(
      UsageStatistics::Clock{[&] { return mono; }, [&] { return wall; }},
      [&](const std::string& text) { sent.push_back(text); },
      [](int16_t, const std::string&) { return std::string(); });
  UsageState page;
  page.kind = 2;
  page.page_id = 43;
  stats.SetPage(page);
  stats.BeginPage();
  mono += 9000;  // Exactly 9 s: not used.
  stats.EndPage();
  EXPECT_TRUE(sent.empty());
  stats.BeginPage();
  mono += 12000;
  wall.wDay = 6;
  wall.wHour = 0;
  wall.wMinute = 0;
  wall.wSecond = 7;  // Past midnight.
  stats.EndPage();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("\"timeCost\":\"12000\""), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("\"endTime\":\"2024-01-06 00:00:07\""), std::string::npos);
}

// A web tag is not a tracked page: the feature page's use ends there and
// does not go on while the web tag shows (it used to start again).
TEST(UsageStatisticsTest, AnUntrackedPageEndsTheUseAndStartsNothing) {
  int64_t mono = 0;
  std::vector<std::string> sent;
  UsageStatistics stats(
      UsageStatistics::Clock{[&] { return mono; }, nullptr},
      [&](const std::string& text) { sent.push_back(text); },
      [](int16_t, const std::string&) { return std::string(); });
  stats.SwitchPage(2, 43);
  mono += 12000;
  stats.SwitchPage(0, 0);  // a web tag
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(sent[0].find("\"timeCost\":\"12000\""), std::string::npos) << sent[0];
  mono += 60000;  // a minute on the web tag
  stats.SwitchPage(2, 43);
  EXPECT_EQ(1u, sent.size()) << "the web tag's minute is nobody's use";
  mono += 10000;
  stats.SwitchPage(0, 0);
  ASSERT_EQ(2u, sent.size());
  EXPECT_NE(sent[1].find("\"timeCost\":\"10000\""), std::string::npos) << sent[1];
}

TEST(UsageStatisticsTest, GroupedTargetsReportOnce) {
  int64_t mono = 0;
  std::vector<std::string> sent;
  UsageStatistics stats(
      UsageStatistics::Clock{[&] { return mono; }, nullptr},
      [&](const std::string& text) { sent.push_back(text); },
      [](int16_t, const std::string&) { return std::string(); });
  UsageState chart;
  chart.market = 1;
  chart.code = "600000";
  chart.target_mask = 16 | 64;
  stats.OnPageSwitch(chart);
  mono += 12000;
  chart.code = "600001";
  stats.OnPageSwitch(chart);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("\"moduleCode\" : \"target\""), std::string::npos);
}

TEST(ConfigManagerTest, OptStockReadsOldLogic) {
  const std::string dir = backbone_test::TestRoot() + "/cfg";
  std::filesystem::create_directories(dir);
  for (auto [value, expected] : {std::pair{"0", false}, std::pair{"2", true}}) {
    std::ofstream(dir + "/qnet.ini")
        << "[config]\nurl=http://127.0.0.1/c\nplatform=3\n[optstock]\nold_logic=" << value << "\n";
    gconfig::ConfigManager mgr;
    EXPECT_TRUE(mgr.Init(sysapi::Utf8ToWide(dir + "/qnet.ini")));
    EXPECT_EQ(mgr.query_prefix(), "http://127.0.0.1/c?");
    EXPECT_EQ(mgr.platform(), 3);
    auto opt = std::dynamic_pointer_cast<gconfig::ConfigOptStock>(mgr.Find("OptStock"));
    ASSERT_TRUE(opt);
    EXPECT_EQ(opt->old_logic(), expected) << value;
  }
}

TEST(CommandLineTest, SwitchesAreReadOnlyInTheirPositions) {
  struct Case {
    const wchar_t* line;
    bool cef;
  };
  const Case kCases[] = {{L"update.exe", true},
                         {L"UPDATE.EXE", false},
                         {L"update.exe x", false},
                         {L"-proname=Revive.exe -clearcefcache=1 -cleardatacahce=0", true},
                         {L"-proname=Revive.exe -clearcefcache=0 -cleardatacahce=0", false},
                         {L"-proname=Revive.exe -cleardatacahce=0 -clearcefcache=1", false},
                         {L"-proname=Revive.exe -clearcefcache=1", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.line));
    ResetStartFlagsForTesting();
    InitCmdLine(c.line);
    EXPECT_EQ(ClearBrowserCacheFlag(), c.cef);
    EXPECT_FALSE(ClearDataFlag());
  }
  ResetStartFlagsForTesting();
}

// Opening and then creating the mutex let two simultaneous starts both
// run; the guard now tests and takes it in one step, and the second
// instance activates the first through the runtime folder's socket.
TEST(InstanceGuardTest, SecondProcessActivatesTheFirst) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[1]);
    char byte;
    if (read(ready[0], &byte, 1) != 1)
      _exit(3);
    InstanceGuard second("VSKA_TEST_MUTEX", false, false);
    if (!second.another_instance_running())
      _exit(1);
    _exit(ActivateRunningInstance("VSKA_TEST_MUTEX") ? 0 : 2);
  }
  close(ready[0]);
  std::mutex mu;
  std::condition_variable cv;
  int activations = 0;
  {
    InstanceGuard first("VSKA_TEST_MUTEX", false, false);
    ASSERT_FALSE(first.another_instance_running());
    ASSERT_TRUE(first.ListenForActivation([&] {
      std::lock_guard<std::mutex> lock(mu);
      ++activations;
      cv.notify_all();
    }));
    ASSERT_EQ(write(ready[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::unique_lock<std::mutex> lock(mu);
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return activations == 1; }));
  }
  close(ready[1]);
  // With the first gone, a new guard runs.
  InstanceGuard again("VSKA_TEST_MUTEX", false, false);
  EXPECT_FALSE(again.another_instance_running());
}

TEST(CrashReportTest, FatalSignalWritesAReportFolder) {
  const std::string folder = backbone_test::TestRoot() + "/crash";
  const std::string attached = backbone_test::TestRoot() + "/attached.log";
  std::ofstream(attached) << "last lines";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    crashrpt::InstallInfo info;
    info.app_name = "VSKAControl";
    info.report_folder = folder;
    if (crashrpt::crInstall(info) != 0)
      _exit(1);
    crashrpt::crAddFile2(attached, "client.log", "Client Log", 3);
    crashrpt::crAddProperty("ClientId", "AABBCC");
    raise(SIGABRT);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  int reports = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++reports;
    std::string all;
    EXPECT_TRUE(sysapi::ReadFileToString((entry.path() / "crashrpt.txt").string(), &all));
    EXPECT_NE(all.find("signal=6"), std::string::npos);
    EXPECT_NE(all.find("property.ClientId=AABBCC"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(entry.path() / "client.log"));
  }
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The installation's browser settings: pinned certificates per host (a
// relative file below the installation) and the developer tools' key.
TEST(BrowserOptionsTest, PinsAndTheDevToolsKeyComeFromTheInstallation) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("browser_options_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string ini = (dir / "browser.ini").string();
  std::ofstream(ini) << "[pinned_certificates]\nSvc.Example=certs/svc.pem\n"
                        "127.0.0.1=/etc/vska/local.pem\nempty=\n[devtools]\nf12=1\n";
  const BrowserOptions options = ReadBrowserOptions(ini, "/opt/vska/");
  EXPECT_EQ((std::map<std::string, std::string>{{"svc.example", "/opt/vska/certs/svc.pem"},
                                                {"127.0.0.1", "/etc/vska/local.pem"}}),
            options.pinned_certificates);
  EXPECT_TRUE(options.devtools_by_f12);
  // No file: nothing pinned, F12 does nothing.
  const BrowserOptions none = ReadBrowserOptions((dir / "missing.ini").string(), "/opt/vska/");
  EXPECT_TRUE(none.pinned_certificates.empty());
  EXPECT_FALSE(none.devtools_by_f12);
  std::filesystem::remove_all(dir);
}

// The browser's start: the user's own cache folder, the engine switches,
// the pinned certificates, the domain pair, the relay window, and no token
// for a frame off the service domains.
TEST(InitializeCefTest, TheEngineStartsWithTheUsersCacheSwitchesAndPins) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("initialize_cef_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "local");
  std::filesystem::create_directories(dir / "install/config");
  std::ofstream(dir / "install/config/browser.ini") << "[pinned_certificates]\n127.0.0.1=a.pem\n";
  const char* old_local = std::getenv("VSKA_LOCAL_DATA_DIR");
  const char* old_install = std::getenv("VSKA_INSTALL_DIR");
  const std::string keep_local = old_local ? old_local : "";
  const std::string keep_install = old_install ? old_install : "";
  setenv("VSKA_LOCAL_DATA_DIR", (dir / "local/").c_str(), 1);
  setenv("VSKA_INSTALL_DIR", (dir / "install/").c_str(), 1);
  ASSERT_TRUE(InitializeCef(false));
  auto* engine = dynamic_cast<webview::FakeEngine*>(webview::GetEngine());
  ASSERT_NE(nullptr, engine);
  const webview::Settings& s = engine->settings();
  const std::string exe = sysapi::ExecutablePath();
  const std::filesystem::path cache =
      dir / "local" / (std::filesystem::path(exe).stem().string() + "Browser");
  EXPECT_EQ(cache.string(), sysapi::WideToUtf8(s.cache_path));
  EXPECT_EQ(std::filesystem::perms::owner_all,
            std::filesystem::status(cache).permissions() & std::filesystem::perms::all);
  EXPECT_EQ(1u, s.switches.count("no-proxy-server"));
  EXPECT_EQ(1u, s.switches.count("ppapi-flash-version"));
  EXPECT_EQ((dir / "install/a.pem").string(), s.pinned_certificates.at("127.0.0.1"));
  EXPECT_EQ(L"zh-CN", s.accept_language_list);
  EXPECT_EQ(99, s.log_severity);
  EXPECT_NE(nullptr, ClientTempWindow());
  EXPECT_EQ(L"#DOMAINNAME#", CefSettingsHolder::GetInstance()->DomainPair().first);
  EXPECT_FALSE(webview::TokenFrameAllowed("https://elsewhere.test/page"));
  engine->Shutdown();
  setenv("VSKA_LOCAL_DATA_DIR", keep_local.c_str(), 1);
  setenv("VSKA_INSTALL_DIR", keep_install.c_str(), 1);
  if (!old_local)
    unsetenv("VSKA_LOCAL_DATA_DIR");
  if (!old_install)
    unsetenv("VSKA_INSTALL_DIR");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
