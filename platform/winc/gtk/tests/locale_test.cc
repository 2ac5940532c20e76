// Numbers and log lines do not follow the user's locale: a German locale
// (decimal comma, "." grouping) is built with localedef into a temporary
// folder, set for the process and for the C++ streams, and GTK is started
// with it in the environment.
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "base/client_log_mgr.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/format.h"
#include "platform/winc/gtk/gtk_backend.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGerman = "de_DE.UTF-8";

class LocaleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "vska_locale_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = new fs::path(tmpl);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (*dir_ / kGerman).string() + "' >/dev/null 2>&1";
    built_ = std::system(command.c_str()) == 0 && fs::exists(*dir_ / kGerman);
    setenv("LOCPATH", dir_->c_str(), 1);
  }

  static void TearDownTestSuite() {
    unsetenv("LOCPATH");
    std::error_code ec;
    fs::remove_all(*dir_, ec);
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(built_) << "localedef could not build " << kGerman;
    ASSERT_NE(std::setlocale(LC_ALL, kGerman), nullptr);
    // The locale really is German: the C library writes a decimal comma.
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
    ASSERT_STREQ("1,5", probe);
    std::locale::global(std::locale(kGerman));
  }

  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    unsetenv("LC_ALL");
  }

  // Every formatter and reader the program's texts go through.
  static void ExpectCNumbers() {
    struct Case {
      std::string got;
      std::string want;
    };
    const Case cases[] = {
        {sysapi::FormatA("%.2f", 12.3456), "12.35"},
        {sysapi::FormatA("%.2f%%", 3.5), "3.50%"},
        {sysapi::FormatA("%d", 67108864), "67108864"},
        {sysapi::FormatA("%g", 0.25), "0.25"},
    };
    for (const Case& c : cases)
      EXPECT_EQ(c.want, c.got);
    EXPECT_EQ(L"1.50万", sysapi::FormatW(L"%.2f万", 1.5));
    EXPECT_EQ(L"1.50万", miscutil::FormatAmountWithUnit(15000.0));
    EXPECT_EQ(L"3.50", miscutil::FormatFixed2(3.5));
    double value = 0;
    ASSERT_TRUE(miscutil::StringToDouble("12.75", &value));
    EXPECT_DOUBLE_EQ(12.75, value);
  }

  static fs::path* dir_;
  static bool built_;
};

fs::path* LocaleTest::dir_ = nullptr;
bool LocaleTest::built_ = false;

TEST_F(LocaleTest, FormattersAndReaderKeepThePointUnderAGermanLocale) {
  ExpectCNumbers();
}

TEST_F(LocaleTest, StreamedLogLinesAreNotGrouped) {
  const fs::path log = *dir_ / "client.log";
  {
    auto mgr = fw::log::ClientLogMgr::Create({"info"});
    mgr->Init(log.wstring(), 0x100000, 1);
    {
      fw::log::LogMessage(__FILE__, __LINE__, "Recv", 1).stream()
          << "body_len=" << 67108864 << " ratio=" << 1.5;
    }
    fw::log::LogInfo("len=%d ratio=%.2f", 67108864, 1.5);
  }
  std::string text;
  ASSERT_TRUE(sysapi::ReadFileToString(log.string(), &text));
  EXPECT_NE(text.find("Recv|body_len=67108864 ratio=1.5"), std::string::npos) << text;
  EXPECT_NE(text.find("len=67108864 ratio=1.50"), std::string::npos) << text;
  std::error_code ec;
  fs::remove(log, ec);
}

TEST_F(LocaleTest, GtkStartKeepsTheCNumericLocale) {
  // GTK takes its locale from the environment when it sets one.
  setenv("LC_ALL", kGerman, 1);
  std::setlocale(LC_ALL, "C");
  (void)winc::gtk::InstallGtkBackend();
  EXPECT_STREQ("C", std::setlocale(LC_NUMERIC, nullptr));
  char* end = nullptr;
  EXPECT_DOUBLE_EQ(12.75, std::strtod("12.75", &end));
  ExpectCNumbers();
}

}  // namespace
