// The shell's services around the signed-in user: a sign-in through the
// local web-API server reaches the 沪深 list, whose column order lands in
// that user's folder; the user store's file goes on an expired sign-in; a
// restart without a restarter keeps the program; and the not-available
// notice shows once per request from the UI loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/controls/common_grid_ui.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/login/startup_sign_in.h"
#include "app/login/user_data_mgr.h"
#include "app/main/frame/program_controls.h"
#include "app/main/frame/tests/test_util.h"
#include "app/main/main_frame_services.h"
#include "app/main/notice_sink.h"
#include "app/panels/market/grid_model_hshq.h"
#include "app/panels/market/market_hushen_panels.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/webapi/current_user_info.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/app_loops.h"
#include "base/base64.h"
#include "base/not_available.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using wapi_test::Peers;

class TestTimers : public login::FlowTimers {
 public:
  void SetTimer(int id, int) override { active.insert(id); }
  void KillTimer(int id) override { active.erase(id); }
  std::set<int> active;
};

// The program's services with the process exit recorded.
class TestServices : public BackboneFrameServices {
 public:
  void ExitProcess(int code) override { exit_code = code; }
  int exit_code = -100;
};

class WindowPump : public DuiLib::CNotifyPump {};

// A folder of its own for the user's data, given back at the end.
class UserDataFolder {
 public:
  UserDataFolder() {
    std::string tmpl = (fs::temp_directory_path() / "shell_user_test_XXXXXX").string();
    EXPECT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    const char* old = std::getenv("VSKA_USER_DATA_DIR");
    had_ = old != nullptr;
    if (had_)
      old_ = old;
    setenv("VSKA_USER_DATA_DIR", dir_.c_str(), 1);
  }
  ~UserDataFolder() {
    if (had_)
      setenv("VSKA_USER_DATA_DIR", old_.c_str(), 1);
    else
      unsetenv("VSKA_USER_DATA_DIR");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string old_;
  bool had_ = false;
};

// The 沪深 list used to log "no user folder (guest)" after every sign-in
// and kept no column order: the folder the watchlist centre made was never
// the one it read.
TEST(ShellUserTest, TheHushenListKeepsItsColumnsInTheSignedInUsersFolder) {
  // The program's controls and the layouts; the URLs follow.
  app_main_frame::SupplyProgramControls();
  ASSERT_TRUE(frame_test::LoadPackage());
  ASSERT_TRUE(Peers().sim->ok());
  wapi_test::ResetPeers();
  UserDataFolder folder;
  wapi_test::AppLoopsEnv loops;
  for (const auto& [path, fixture] : std::vector<std::pair<std::string, std::string>>{
           {"/IDR_URL_GET_NOW_TIME_FROM_SERVER", "GetNowTimeFromServer/ok"},
           {"/IDR_URL_GET_AUTH_TOKEN", "GetAuthTokenAndXcxQrcode/ok"},
           {"/IDR_URL_GET_XCX_QRCODE", "GetXcxQrcode/png"},
           {"/IDR_URL_GET_ACCOUNT_PWD_LOGIN", "AccountPwdLogin/ok"},
           {"/IDR_URL_GET_USER_INFO", "GetUserInfo/ok"}}) {
    ASSERT_TRUE(Peers().sim->Route(path, fixture));
  }

  // The account login of the start-up window, through the server.
  UserDataMgr store(sysapi::Utf8ToWide(folder.dir() + "/work/"));
  UserDataMgr::SetInstance(&store);
  TestTimers timers;
  auto clock =
      std::make_unique<login::ClockCheck>([] { return 2; }, login::ProgramLauncher(),
                                          "/x/bin/VSKATool", [] { return int64_t{1720000000}; });
  auto flow = std::make_unique<login::StartupSignIn>(&store, &timers, std::move(clock));
  flow->Start();
  ASSERT_TRUE(loops.RunUntil([&] { return flow->started(); }));
  flow->StartAccountLogin(L"trader01", L"s3cret99", "cv", "sc");
  ASSERT_TRUE(loops.RunUntil([&] { return flow->result() == 1; }));
  flow.reset();
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  ASSERT_EQ(5, account.loginStatus);
  ASSERT_FALSE(account.currentUserId.empty());

  // The main window tells the services of the sign-in: the watchlist
  // centre makes the user's folder.
  TestServices services;
  services.EmitLoginState(5);
  const std::wstring user_dir = SignedInUser::GetInstance()->UserFolder();
  ASSERT_FALSE(user_dir.empty());
  EXPECT_EQ(user_dir, CurrentUserInfo::Instance().GetUserDir());
  std::string b64;
  const std::string gbk = sysapi::WideToGbk(account.currentUserId);
  miscutil::Base64Encode(gbk.data(), gbk.size(), &b64);
  EXPECT_EQ(folder.dir() + "/work/" + b64 + "/", sysapi::WideToUtf8(user_dir));

  // The 沪深 list of that user moves a column: the order goes to its file
  // in the user's folder.
  data_center::CPTDBMarketStore bridge{data_center::CPTDBEngine::GetInstance()};
  data_center::SetMarketStore(&bridge);
  WindowPump pump;  // Outlives the panels it serves.
  DuiLib::CPaintManagerUI pm;
  auto* host = new DuiLib::CVerticalLayoutUI;
  pm.AttachDialog(host);
  auto* panel = new MarketHushenPanel(&pm);
  ASSERT_TRUE(panel->Create(host, &pump));
  panel->ShowQuoteList(1);
  DuiLib::CControlUI* list_control = panel->FindPanel(1);
  ASSERT_NE(nullptr, list_control);
  auto* list = static_cast<MarketHushenHangqingBaojiaPanel*>(
      list_control->GetInterface(L"MarketHushenHangqingBaojiaPanel"));
  ASSERT_NE(nullptr, list);
  ASSERT_NE(nullptr, list->grid());
  auto* model = dynamic_cast<GridModelHSHQ*>(list->grid()->grid()->model());
  ASSERT_NE(nullptr, model);
  model->MoveColumn(2, 3);
  const fs::path file = sysapi::WideToUtf8(user_dir) + "gridcolumnorder_baojia.xml";
  EXPECT_TRUE(fs::is_regular_file(file)) << file;

  data_center::SetMarketStore(nullptr);
  UserDataMgr::SetInstance(nullptr);
  ZxgMgrCenter::GetInstance()->Exit();
  DataWapi::GetInstance()->WaitIdle();
  wapi_test::ResetPeers();
  SignedInUser::GetInstance()->SetAccount({});
  SignedInUser::GetInstance()->SetUserFolder(L"");
}

// An expired sign-in deletes the user store's file through the store: the
// next start has no remembered sign-in. Without a restarter the restart is
// refused and the program goes on.
TEST(ShellUserTest, TheStoresFileGoesAndARestartWithoutRestarterKeepsTheProgram) {
  UserDataFolder folder;
  UserDataMgr store(sysapi::Utf8ToWide(folder.dir() + "/work/"));
  ASSERT_TRUE(store.SaveUserData());
  ASSERT_TRUE(fs::exists(store.StorePath()));
  UserDataMgr::SetInstance(&store);
  TestServices services;
  services.DeleteUserCacheFile();
  EXPECT_FALSE(fs::exists(store.StorePath()));
  EXPECT_TRUE(store.storeDeleted);
  // The test program's folder has no bin/Revive.
  EXPECT_FALSE(services.RelaunchApp(false, false));
  EXPECT_EQ(-100, services.exit_code);
  UserDataMgr::SetInstance(nullptr);
}

// The notice comes from the UI loop, one box per request however often it
// is asked for meanwhile, over the window the sink names; a removed sink
// and an ended loop show nothing.
TEST(ShellUserTest, TheNoticeShowsOnceFromTheUiLoop) {
  std::vector<std::pair<HWND, std::wstring>> shown;
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  {
    wapi_test::AppLoopsEnv loops;
    InstallNotAvailableSink(
        [&](HWND o, const std::wstring& notice) {
          shown.push_back({o, notice});
        },
        [owner] { return owner; });
    fw::NotAvailableNotice("the simulated-trading client");
    fw::NotAvailableNotice("the simulated-trading client");
    EXPECT_TRUE(shown.empty());  // Never inside the click.
    loops.RunPending();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(owner, shown[0].first);
    EXPECT_EQ(std::wstring(fw::kNotAvailableNotice), shown[0].second);
    fw::NotAvailableNotice("the level-2 window");
    loops.RunPending();
    EXPECT_EQ(2u, shown.size());
    // A notice queued when the sink goes is not shown.
    fw::NotAvailableNotice("the level-2 window");
    RemoveNotAvailableSink();
    loops.RunPending();
    EXPECT_EQ(2u, shown.size());
    fw::NotAvailableNotice("the level-2 window");
    loops.RunPending();
    EXPECT_EQ(2u, shown.size());
    InstallNotAvailableSink(
        [&](HWND o, const std::wstring& notice) {
          shown.push_back({o, notice});
        },
        [owner] { return owner; });
  }
  // The loops have ended: dropped.
  ASSERT_FALSE(data_center::AppLoops::HasUiLoop());
  fw::NotAvailableNotice("the level-2 window");
  EXPECT_EQ(2u, shown.size());
  RemoveNotAvailableSink();
}

// Which window a notice goes over is its installer's to say (the UI run
// names the main window, else the login window): a sink installed without
// an owner shows it over none.
TEST(ShellUserTest, ASinkWithoutAnOwnerShowsTheNoticeOverNoWindow) {
  std::vector<HWND> owners;
  {
    wapi_test::AppLoopsEnv loops;
    InstallNotAvailableSink([&](HWND o, const std::wstring&) { owners.push_back(o); });
    fw::NotAvailableNotice("the level-2 window");
    loops.RunPending();
  }
  RemoveNotAvailableSink();
  EXPECT_EQ(owners, std::vector<HWND>{nullptr});
}

}  // namespace
}  // namespace app
