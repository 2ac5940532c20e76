/*
 * Checks how paths are joined and which folders come out of the environment. The joining tests are
 * pure string comparisons. The folder tests share a fixture that clears the relevant variables,
 * because the environment and the product folder name belong to the whole process and would
 * otherwise leak between tests. Later assertions build on variables set earlier in the same test.
 */
#include "platform/sysapi/paths.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace sysapi {
namespace {

TEST(PathsTest, JoinAcceptsBothSeparators) {
  struct Case {
    const char* head;
    const char* tail;
    const char* joined;
  };
  // Separators on both sides of the joint collapse into one, so "a//" and "//b" give "a/b". An
  // empty side adds no separator, and a head of "/" still yields an absolute path.
  const Case kCases[] = {
      {"/opt/vska", "config\\qnet.ini", "/opt/vska/config/qnet.ini"},
      {"/opt/vska/", "config/qnet.ini", "/opt/vska/config/qnet.ini"},
      {"C:\\vska\\", "\\bin\\x", "C:/vska/bin/x"},
      {"", "a/b", "a/b"},
      {"a", "", "a"},
      {"/", "etc", "/etc"},
      {"a//", "//b", "a/b"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.head) + " + " + c.tail);
    EXPECT_EQ(c.joined, JoinPath(c.head, c.tail));
  }
  EXPECT_EQ(L"/x/y/z", JoinPath(std::wstring_view(L"/x\\y"), std::wstring_view(L"z")));
}

TEST(PathsTest, TrailingSeparator) {
  EXPECT_EQ("a/", WithTrailingSeparator("a"));
  EXPECT_EQ("a/", WithTrailingSeparator("a\\"));
  // An empty path stays empty; adding a slash would turn "no folder" into the root folder.
  EXPECT_EQ("", WithTrailingSeparator(""));
}

// Saves each variable as an optional, since a variable that was unset must be unset again and not
// restored as an empty one. The product folder name cannot be cleared the same way, so TearDown
// sets it back to a fixed word.
class PathsEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : kVars) {
      const char* v = getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  void TearDown() override {
    for (auto& [n, v] : saved_) {
      if (v)
        setenv(n.c_str(), v->c_str(), 1);
      else
        unsetenv(n.c_str());
    }
    SetProductFolderName("VSKA-Control");
  }
  static constexpr const char* kVars[] = {"VSKA_USER_DATA_DIR",
                                          "VSKA_LOCAL_DATA_DIR",
                                          "VSKA_INSTALL_DIR",
                                          "VSKA_RUNTIME_DIR",
                                          "XDG_DATA_HOME",
                                          "XDG_CACHE_HOME",
                                          "HOME"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PathsEnvTest, DataFoldersFollowXdgAndOverrides) {
  setenv("HOME", "/home/u", 1);
  SetProductFolderName("");
  EXPECT_EQ("", UserDataDir());  // No word yet: no folder.
  SetProductFolderName("VSKA-Control");
  EXPECT_EQ("/home/u/.local/share/VSKA-Control/", UserDataDir());
  EXPECT_EQ("/home/u/.cache/", LocalAppDataDir());
  // Earlier variables stay set from here on, so each stage proves precedence: XDG wins over HOME,
  // and the VSKA variables win over XDG. An override is taken as the complete folder, so "/t/data"
  // gains a slash but no product name.
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
  EXPECT_EQ("/xdg/data/VSKA-Control/", UserDataDir());
  EXPECT_EQ("/xdg/cache/", LocalAppDataDir());
  SetProductFolderName("VSKA-Trial");
  EXPECT_EQ("/xdg/data/VSKA-Trial/", UserDataDir());
  setenv("VSKA_USER_DATA_DIR", "/t/data", 1);
  setenv("VSKA_LOCAL_DATA_DIR", "/t/local", 1);
  setenv("VSKA_INSTALL_DIR", "/t/install", 1);
  EXPECT_EQ("/t/data/", UserDataDir());
  EXPECT_EQ("/t/local/", LocalAppDataDir());
  EXPECT_EQ("/t/install/", InstallDir());
}

TEST_F(PathsEnvTest, InstallDirIsParentOfBin) {
  // The test binary does not lie in a `bin` folder: its own folder counts.
  std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  // The + 1 keeps the slash, as InstallDir() returns its folder with one.
  std::string dir = exe.substr(0, exe.rfind('/') + 1);
  EXPECT_EQ(dir, InstallDir());
}

TEST_F(PathsEnvTest, RuntimeDirIsCreatedPrivate) {
  // The process id keeps parallel runs apart, and removing the folder first clears what an aborted
  // run with the same id may have left.
  auto tmp = std::filesystem::temp_directory_path() / ("vska-paths-" + std::to_string(::getpid()));
  std::filesystem::remove_all(tmp);
  setenv("VSKA_RUNTIME_DIR", (tmp / "run").c_str(), 1);
  // Neither the base folder nor "run" exists yet, so the call has to create both levels.
  std::string dir = RuntimeDir();
  EXPECT_EQ((tmp / "run").string() + "/", dir);
  struct stat st;
  ASSERT_EQ(0, stat(dir.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  // The backslash must act as a separator here; taken literally it would make a single folder
  // named "a\b" and the next check would fail.
  EXPECT_TRUE(CreateDirectories((tmp / "a\\b/c").string()));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "a" / "b" / "c"));
  std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace sysapi
