// The browser's start-up pieces: the cache folder's place, mode and
// refusals, its clearing without following links, the folder helpers and
// the process applications.
#include "platform/webview/browser_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/sysapi/encoding.h"

namespace {

namespace fs = std::filesystem;

// Gives a test a scratch tree in the temporary folder, with "local" playing the user's local data
// folder. The process id in the name keeps test processes running side by side apart, and the
// removal in SetUp clears what an earlier run with the same id may have left.
class CacheFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("browser_startup_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "local");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports a failure instead of throwing out of the teardown.
    fs::remove_all(dir_, ec);
  }
  bool Set(bool clear,
           const std::string& program = "/opt/vska/bin/VSKAControl",
           unsigned uid = ::geteuid()) {
    // Fresh settings for each call, so a cache path seen afterwards was written by this call, and
    // an empty one shows a refusal.
    settings_ = webview::Settings{};
    return CCefWebBrower::SetCacheDirPathIn(&settings_, clear, (dir_ / "local/").string(), program,
                                            uid);
  }
  // lstat looks at the entry itself, not at what a link points to. The mask drops the file type,
  // so a folder of mode 040700 gives 0700.
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
  }

  fs::path dir_;
  webview::Settings settings_;
};

TEST_F(CacheFolderTest, TheFolderIsTheUsersOwnBesideTheLocalData) {
  ASSERT_TRUE(Set(false));
  const fs::path folder = dir_ / "local/VSKAControlBrowser";
  EXPECT_EQ(folder.string(), sysapi::WideToUtf8(settings_.cache_path));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(0700u, Mode(folder));
  // An existing folder with a looser mode is tightened and kept.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  // This file proves that the second call keeps the folder: deleting and recreating it would also
  // give mode 0700, but lose the file.
  std::ofstream(folder / "cookies.sqlite") << "kept";
  ASSERT_TRUE(Set(false));
  EXPECT_EQ(0700u, Mode(folder));
  EXPECT_TRUE(fs::exists(folder / "cookies.sqlite"));
  // Program names: the extension goes; without a folder part the helper's
  // own name is used.
  ASSERT_TRUE(Set(false, "/opt/vska/bin/VSKATrial.bin"));
  // "/opt/vska/bin/VSKATrial.bin" loses its folder and ".bin", and "Browser" is added:
  // "VSKATrialBrowser".
  EXPECT_EQ((dir_ / "local/VSKATrialBrowser").string(), sysapi::WideToUtf8(settings_.cache_path));
  ASSERT_TRUE(Set(false, "VSKAControl"));
  EXPECT_EQ((dir_ / "local/VSKABrowser").string(), sysapi::WideToUtf8(settings_.cache_path));
  // No local folder: nothing is set.
  settings_ = webview::Settings{};
  EXPECT_FALSE(CCefWebBrower::SetCacheDirPathIn(&settings_, false, "", "/x/VSKAControl", 0));
  EXPECT_TRUE(settings_.cache_path.empty());
}

TEST_F(CacheFolderTest, ALinkAFileOrAnotherOwnerIsRefused) {
  const fs::path folder = dir_ / "local/VSKAControlBrowser";
  // A link to a folder elsewhere.
  fs::create_directories(dir_ / "elsewhere");
  std::ofstream(dir_ / "elsewhere/precious") << "keep";
  fs::create_directory_symlink(dir_ / "elsewhere", folder);
  // Called with clearing on, the harder case: if the link were followed, the file behind it would
  // be deleted.
  EXPECT_FALSE(Set(true));
  EXPECT_TRUE(settings_.cache_path.empty());
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere/precious"));  // the clear did not run
  // Removes the link alone; the folder it points to stays.
  fs::remove(folder);
  // A file of that name.
  std::ofstream(folder) << "x";
  EXPECT_FALSE(Set(false));
  fs::remove(folder);
  // A folder of another user.
  ASSERT_TRUE(Set(false));
  // The folder belongs to the test's own user, so expecting the next user id makes it look like
  // someone else's without needing the right to change owners.
  EXPECT_FALSE(Set(false, "/opt/vska/bin/VSKAControl", ::geteuid() + 1));
  EXPECT_TRUE(settings_.cache_path.empty());
}

TEST_F(CacheFolderTest, ClearingRemovesTheEntriesWithoutFollowingLinks) {
  ASSERT_TRUE(Set(false));
  const fs::path folder = dir_ / "local/VSKAControlBrowser";
  fs::create_directories(folder / "storage/deep");
  std::ofstream(folder / "storage/deep/data") << "x";
  fs::create_directories(dir_ / "outside");
  std::ofstream(dir_ / "outside/file") << "keep";
  fs::create_directory_symlink(dir_ / "outside", folder / "link");
  // The folder holds a nested tree and a link. Both have to go while the folder itself stays, and
  // the file behind the link must survive.
  ASSERT_TRUE(Set(true));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(fs::exists(dir_ / "outside/file"));
}

TEST_F(CacheFolderTest, FolderHelpers) {
  const std::wstring base = sysapi::Utf8ToWide(dir_.string());
  EXPECT_TRUE(CreateDirectoryRecursive(base + L"/a/b/"));
  EXPECT_TRUE(DirectoryExists(base + L"/a/b"));
  // The parent "c" does not exist yet either, so this covers the recursion as well as the
  // backslashes.
  EXPECT_TRUE(CreateDirectoryRecursive(base + L"\\c\\d"));  // either separator
  EXPECT_TRUE(DirectoryExists(base + L"/c/d"));
  EXPECT_TRUE(CreateDirectoryRecursive(base + L"/a/b"));  // exists already
  EXPECT_FALSE(CreateDirectoryRecursive(L""));
  EXPECT_FALSE(CreateDirectoryRecursive(L"x"));
  EXPECT_FALSE(CreateDirectoryRecursive(L"zz"));                // short, no such folder
  EXPECT_FALSE(CreateDirectoryRecursive(L"no_such_folder_x"));  // no separator
  EXPECT_FALSE(DirectoryExists(base + L"/a/b/none"));
  std::ofstream(dir_ / "file") << "x";
  // The path exists but is a plain file, so existence alone is not enough.
  EXPECT_FALSE(DirectoryExists(base + L"/file"));
}

TEST(ClientAppTest, TheTypeSwitchChoosesTheApplication) {
  EXPECT_STREQ("ClientAppBrowser", ChooseClientApp({}, "/opt/bin/")->name());
  // Arguments without a type switch leave the choice at the browser application.
  EXPECT_STREQ("ClientAppBrowser", ChooseClientApp({"info", "oc"}, "/opt/bin/")->name());
  EXPECT_STREQ("ClientAppRenderer", ChooseClientApp({"--type=renderer"}, "/opt/bin/")->name());
  // A type other than the renderer's falls to the third application.
  EXPECT_STREQ("ClientAppOther", ChooseClientApp({"--type=gpu-process"}, "/opt/bin/")->name());
  std::map<std::string, std::string> switches;
  // The process type is empty here. The plug-in path is built from the program folder given to
  // ChooseClientApp, which already ends in a slash.
  ChooseClientApp({}, "/opt/bin/")->OnBeforeCommandLineProcessing("", &switches);
  EXPECT_EQ(1u, switches.count("ppapi-out-of-process"));
  EXPECT_EQ("49.0.2623.112", switches["ppapi-flash-version"]);
  EXPECT_EQ("/opt/bin/plugins/49.0.2623.112/pepflashplayer.dll", switches["ppapi-flash-path"]);
}

}  // namespace
