// The K-line settings dialog's store over the local user store: OK keeps
// the three values in the current user's record on disk at once, a user
// without a record keeps nothing, and the charts' values follow the current
// settings at install and after a sign-in.
#include "app/main/kline_user_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/charts/kline/kline_interaction.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/login/user_data_mgr.h"

namespace app {
namespace {

class KLineUserSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "kline_user_settings_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir_ = tmpl;
    work_ = dir_ + "/work/";
    std::filesystem::create_directories(work_);
    // The program's data root before the case, put back after it: a case
    // after this one must find the root it had, not none.
    if (const char* old = std::getenv("VSKA_USER_DATA_DIR"))
      old_root_ = old;
    setenv("VSKA_USER_DATA_DIR", dir_.c_str(), 1);
    // User 22 is current with qjtj 1; user 11 keeps its own values.
    std::ofstream(work_ + "custom.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userdata count=\"2\" crt_user=\"22\">"
        << "<useritem><id>11</id><name>a</name><kline_setting_gpdb>3</kline_setting_gpdb>"
           "</useritem>"
        << "<useritem><id>22</id><name>b</name><kline_setting_qjtj>1</kline_setting_qjtj>"
           "</useritem></userdata>";
    kline::g_nKLineSettingQjtj = kline::g_nKLineSettingKxdq = kline::g_nKLineSettingGpdb = 0;
  }
  void TearDown() override {
    kline::g_nKLineSettingQjtj = kline::g_nKLineSettingKxdq = kline::g_nKLineSettingGpdb = 0;
    if (old_root_)
      setenv("VSKA_USER_DATA_DIR", old_root_->c_str(), 1);
    else
      unsetenv("VSKA_USER_DATA_DIR");
    std::filesystem::remove_all(dir_);
  }
  std::optional<std::string> old_root_;
  std::unique_ptr<UserDataMgr> Open() {
    return std::make_unique<UserDataMgr>(std::wstring(work_.begin(), work_.end()));
  }

  std::string dir_, work_;
};

TEST_F(KLineUserSettingsTest, OkKeepsTheValuesInTheCurrentUsersRecordOnDisk) {
  auto store = Open();
  {
    KLineUserSettings settings(store.get());
    EXPECT_EQ(&settings, &kline::KLineSettingStore());
    EXPECT_EQ(1, kline::g_nKLineSettingQjtj);  // the current user's at install
    ASSERT_TRUE(kline::KLineSettingStore().StoreKLineSettings(0, 1, 2));
    EXPECT_EQ(2, store->current.kline_setting_gpdb);
  }
  EXPECT_EQ(&kline::UnboundSettingStore(), &kline::KLineSettingStore());
  store->storeDeleted = true;  // no save at the end: the file is as OK left it

  auto reread = Open();
  EXPECT_EQ(0, reread->current.kline_setting_qjtj);
  EXPECT_EQ(1, reread->current.kline_setting_kxdq);
  EXPECT_EQ(2, reread->current.kline_setting_gpdb);
  ASSERT_NE(nullptr, reread->FindUserItem(L"11"));
  EXPECT_EQ(3, reread->FindUserItem(L"11")->kline_setting_gpdb);
  EXPECT_EQ(0, reread->FindUserItem(L"11")->kline_setting_kxdq);
  reread->storeDeleted = true;
}

TEST_F(KLineUserSettingsTest, AUserWithoutARecordKeepsNothing) {
  auto store = Open();
  store->currentUserId = L"33";
  KLineUserSettings settings(store.get());
  const auto before = std::filesystem::last_write_time(work_ + "custom.xml");
  EXPECT_FALSE(settings.StoreKLineSettings(1, 1, 1));
  EXPECT_EQ(0, store->current.kline_setting_kxdq);
  EXPECT_EQ(before, std::filesystem::last_write_time(work_ + "custom.xml"));
  store->storeDeleted = true;
}

TEST_F(KLineUserSettingsTest, TheChartsValuesFollowASignIn) {
  auto store = Open();
  KLineUserSettings settings(store.get());
  store->current.kline_setting_gpdb = 2;
  store->current.kline_setting_kxdq = 1;
  LoginStateSignal()(5);
  EXPECT_EQ(2, kline::g_nKLineSettingGpdb);
  EXPECT_EQ(1, kline::g_nKLineSettingKxdq);
  store->storeDeleted = true;
}

}  // namespace
}  // namespace app
