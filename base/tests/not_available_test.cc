#include "base/not_available.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/client_log_mgr.h"
#include "base/log_backend.h"
#include "platform/sysapi/files.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Logs into a temporary file and collects what reaches the notice sink.
class NotAvailableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "vska_not_available_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    mgr_ = log::ClientLogMgr::Create({"info"});
    mgr_->Init((dir_ / "client.log").wstring(), log::kLogMaxFileSize, log::kLogMaxBackupIndex);
  }

  void TearDown() override {
    SetNotAvailableSink(nullptr);
    mgr_.reset();
    log::ClientLogger().removeAllAppenders();
    log::UploadLogger().removeAllAppenders();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string LogText() {
    log::FlushLogFiles();
    std::string bytes;
    return sysapi::ReadFileToString((dir_ / "client.log").string(), &bytes) ? bytes : "";
  }

  fs::path dir_;
  std::unique_ptr<log::ClientLogMgr> mgr_;
};

TEST_F(NotAvailableTest, LogsOneLineAndShowsTheNoticeOnlyWhenAsked) {
  std::vector<std::wstring> notices;
  SetNotAvailableSink([&](const std::wstring& notice) { notices.push_back(notice); });

  NotAvailable("the price-alert window");
  EXPECT_TRUE(notices.empty());
  NotAvailableNotice("the level-2 window");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], L"该功能暂未开放");

  std::string text = LogText();
  EXPECT_NE(text.find("the price-alert window is not available"), std::string::npos) << text;
  EXPECT_NE(text.find("the level-2 window is not available"), std::string::npos) << text;
}

TEST_F(NotAvailableTest, WithoutASinkTheNoticeOnlyLogs) {
  NotAvailableNotice("the updater");
  EXPECT_NE(LogText().find("the updater is not available"), std::string::npos);
}

TEST_F(NotAvailableTest, InstallingReturnsThePreviousSink) {
  int first = 0;
  EXPECT_FALSE(SetNotAvailableSink([&](const std::wstring&) { ++first; }));
  NotAvailableSink previous = SetNotAvailableSink(nullptr);
  ASSERT_TRUE(previous);
  previous(L"x");
  EXPECT_EQ(first, 1);
  NotAvailableNotice("the restarter");
  EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace fw
