#include "qnet/qnet_log.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <log4cplus/logger.h>

#include "base/client_log_mgr.h"
#include "base/log.h"
#include "base/log_backend.h"
#include "platform/sysapi/files.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const fs::path& path) {
  fw::log::FlushLogFiles();  // The buffered lines first go to the file.
  std::string text;
  if (!sysapi::ReadFileToString(path.string(), &text))
    text.clear();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// What follows "<LEVEL> qnet " in each line.
std::vector<std::string> Messages(const fs::path& path) {
  std::vector<std::string> out;
  for (const std::string& line : ReadLines(path)) {
    size_t pos = line.find(" qnet ");
    out.push_back(pos == std::string::npos ? "<" + line + ">" : line.substr(pos + 6));
  }
  return out;
}

class QnetLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "vska_qnet_log_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "qnet.log";
  }
  void TearDown() override {
    mgr_.reset();
    log4cplus::Logger::getInstance("qnet").removeAllAppenders();
    fw::log::ClientLogger().removeAllAppenders();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void InitWith(const std::vector<std::string>& args) {
    mgr_ = ClientLogMgr::Create(args);
    mgr_->Init(path_.wstring(), 5242880, 3);
  }

  fs::path dir_;
  fs::path path_;
  std::unique_ptr<ClientLogMgr> mgr_;
};

int g_evaluations = 0;
int Evaluated() {
  return ++g_evaluations;
}

TEST_F(QnetLogTest, LineStartsWithTheQualifiedNameAndABar) {
  InitWith({});
  QNET_LOG_ERROR("qnet::util::IsAddrValid", "addr is empty");
  std::vector<std::string> lines = ReadLines(path_);
  ASSERT_EQ(1u, lines.size());
  std::regex layout("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2},\\d{3} \\[" +
                    std::to_string(getpid()) +
                    "\\.[^\\]]+\\] ERROR qnet qnet::util::IsAddrValid\\|addr is empty");
  EXPECT_TRUE(std::regex_match(lines[0], layout)) << lines[0];
}

TEST_F(QnetLogTest, OnlyErrorLinesWithoutALevelWord) {
  InitWith({});
  g_evaluations = 0;
  QNET_LOG_DEBUG("qnet::a", "n=%d", Evaluated());
  QNET_LOG_INFO("qnet::b", "n=%d", Evaluated());
  QNET_LOG_WARN("qnet::c", L"n=%d", Evaluated());
  QNET_LOGS_INFO("qnet::d") << "n=" << Evaluated();
  qnet::log::WriteLog("Configuration", "skipped");
  QNET_LOG_ERROR("qnet::e", "n=%d", 7);
  QNET_LOGS_ERROR("qnet::f") << "conn_id=" << int64_t{1} << 40;
  EXPECT_EQ(0, g_evaluations);  // Disabled lines evaluate nothing.
  EXPECT_EQ((std::vector<std::string>{"qnet::e|n=7", "qnet::f|conn_id=140"}), Messages(path_));
}

TEST_F(QnetLogTest, LevelWordsOpenInfoAndWarningLines) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {"info", {"-info"}, {"qnet::i|", "[Configuration]loaded", "qnet::w|x", "qnet::e|y"}},
      {"warn", {"-warn"}, {"qnet::w|x", "qnet::e|y"}},
      {"oc only", {"-oc"}, {"qnet::e|y"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    InitWith(c.args);
    QNET_LOG_DEBUG("qnet::d", "");
    QNET_LOG_INFO("qnet::i", "");
    qnet::log::WriteLog("Configuration", "loaded");
    QNET_LOG_WARN("qnet::w", "x");
    QNET_LOG_ERROR("qnet::e", "y");
    EXPECT_EQ(c.expected, Messages(path_));
    TearDown();
    SetUp();
  }
}

TEST_F(QnetLogTest, OcNeverOpensAConsoleForTheRuntime) {
  InitWith({"oc"});
  EXPECT_TRUE(mgr_->console_enabled());
  testing::internal::CaptureStdout();
  QNET_LOG_ERROR("qnet::x", "not on the console");
  std::cout.flush();
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ(1u, ReadLines(path_).size());
}

TEST_F(QnetLogTest, TextFormsReachTheFileAsUtf8) {
  InitWith({});
  QNET_LOG_ERROR("qnet::n", "utf8=%s", "\xE5\xB9\xB3\xE5\xAE\x89");
  QNET_LOG_ERROR("qnet::n", "gbk=%s", "\xC6\xBD\xB0\xB2");
  QNET_LOG_ERROR("qnet::w", L"path=%s id=%I64d", L"/d/\x5E73\x5B89", int64_t{1} << 33);
  QNET_LOG_ERROR("qnet::w", L"%S", "ascii");
  QNET_LOGS_ERROR("qnet::s") << "guid=" << std::string("ab%sd");
  EXPECT_EQ((std::vector<std::string>{"qnet::n|utf8=\xE5\xB9\xB3\xE5\xAE\x89",
                                      "qnet::n|gbk=\xE5\xB9\xB3\xE5\xAE\x89",
                                      "qnet::w|path=/d/\xE5\xB9\xB3\xE5\xAE\x89 id=8589934592",
                                      "qnet::w|ascii", "qnet::s|guid=ab%sd"}),
            Messages(path_));
}

TEST_F(QnetLogTest, RuntimeAndProgramLogsStaySeparate) {
  InitWith({"info"});
  fs::path client = dir_ / "client.log";
  std::unique_ptr<fw::log::ClientLogMgr> program = fw::log::ClientLogMgr::Create({"info"});
  program->Init(client.wstring(), 5242880, 3);
  fw::log::LogError("[Program] line");
  QNET_LOG_ERROR("qnet::Runtime", "line");
  std::vector<std::string> runtime = Messages(path_);
  EXPECT_EQ(std::vector<std::string>{"qnet::Runtime|line"}, runtime);
  std::vector<std::string> program_lines = ReadLines(client);
  ASSERT_EQ(1u, program_lines.size());
  EXPECT_NE(std::string::npos, program_lines[0].find("ERROR client [Program] line"));
}

TEST_F(QnetLogTest, InitRuntimeLogMakesTheLogsFolderAndQnetLog) {
  fs::path app = dir_ / "VSKA-Control";
  fs::create_directories(app);
  std::shared_ptr<LogManager> mgr = qnet::log::InitRuntimeLog(app.string());
  ASSERT_NE(nullptr, mgr);
  QNET_LOG_ERROR("qnet::common::Configuration::Init", "ini missing");
  EXPECT_EQ(std::vector<std::string>{"qnet::common::Configuration::Init|ini missing"},
            Messages(app / "logs" / "qnet.log"));
  log4cplus::SharedAppenderPtr appender =
      log4cplus::Logger::getInstance("qnet").getAppender("client.log");
  EXPECT_TRUE(appender);
}

}  // namespace
