// The controller's whole flow without the window, against the web-API server
// (version query and file folder) and an installation of root's in a
// temporary folder, with the stand-in program as bin/VSKAControl.
#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/webapi/tests/wapi_test_util.h"
#include "qnet/tests/http_test_util.h"
#include "updater/tests/update_test_util.h"
#include "updater/update_controller.h"

namespace updater {
namespace {

using namespace std::chrono_literals;
using qnet::http::testing::TempDir;
using testing::ReadFile;
using testing::WriteFile;

// Used in three places that have to agree: the query address written into the installation, the
// route the server answers, and the log the last checks read.
const char kQueryPath[] = "/vkgp/client/clientVersion/queryClientVersion.htm";

// Each test publishes a release, lets Start take the controller up to the download, and then calls
// DownLoad, UpdateLocalFiles and, after a success, FinishUpdate itself. SetUp prepares the server,
// the key, the installation and the version reply; the release is left to the test because it may
// be signed or not.
class UpdateFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "the updater takes only an installation of root's; not run as root";
    // The key comes first: MakeInstall gets it for the installation and Publish signs the list
    // with it.
    ASSERT_TRUE(key_.Make(dir_.path() + "/release-key.pem"));
    sim_ = std::make_unique<wapi_test::WapiSim>(nullptr, "", dir_.path() + "/files");
    ASSERT_TRUE(sim_->ok());
    install_ = dir_.path() + "/install";
    const std::string host = "http://127.0.0.1:" + std::to_string(sim_->http_port());
    // The port is known only once the server runs, so the installation with both addresses is made
    // after it.
    testing::MakeInstall(install_, host + "/update/", host + kQueryPath + "?", key_);
    ::chmod(dir_.path().c_str(), 0755);
    std::filesystem::copy_file(VSKA_FAKE_MAIN, install_ + "/bin/VSKAControl");
    // Thirty files, the program among them; ten installed in an old form.
    for (int i = 0; i < 29; ++i) {
      // Odd numbers give names like \bin\lib1.so, even ones like \data\d0.dat, so both folders get
      // files of either age.
      const std::string path = "\\" + std::string(i % 2 ? "bin\\lib" : "data\\d") +
                               std::to_string(i) + (i % 2 ? ".so" : ".dat");
      // The padding grows by 37 bytes per file, from none for file 0 to 1036 for file 28.
      release_[path] = "release bytes " + std::to_string(i) + std::string(i * 37, 'r');
      if (i < 10)
        WriteFile(install_ + "/" + testing::Slashed(path), "old " + std::to_string(i));
    }
    // The explicit length 4 is needed because the text starts with a zero byte; without it the
    // string would be empty. The bytes behind the end of the executable leave it runnable and
    // still make it differ from the installed one.
    release_["\\bin\\VSKAControl"] = ReadFile(VSKA_FAKE_MAIN) + std::string("\0new", 4);
    release_["\\data\\update\\version.ini"] = "[VersionInfo]\r\nCurrentVersion=20240101\r\n";
    record_ = dir_.path() + "/record.txt";
    ::setenv("FAKE_MAIN_RECORD", record_.c_str(), 1);
    ::setenv("PKEXEC_UID", "0", 1);
    Json::Value data;
    data["description"] = "修复若干问题\n";
    // Milliseconds since 1970 don't fit into 32 bits, hence the explicit 64-bit type.
    data["updateTime"] = Json::Int64(1700000000000);
    data["productName"] = "CorvelVeska";
    data["versionCode"] = "2.0.10";
    data["checkCode"] = "5";
    // The same number names the release folder in Publish, so the two have to change together.
    data["upgradeCode"] = Json::Int64(20240101);
    data["isUpgrade"] = 0;
    Json::Value order;
    order["route"] = kQueryPath;
    order["inline"] = wapi_test::Envelope("1", data);
    ASSERT_TRUE(sim_->Control(order));
  }
  void TearDown() override {
    ::unsetenv("FAKE_MAIN_RECORD");
    ::unsetenv("PKEXEC_UID");
    // The guard matters: kill with -1 would signal every process this user, here root, may signal.
    // Tests set program_ back to -1 once the process has been collected.
    if (program_ > 0) {
      ::kill(program_, SIGKILL);
      ::waitpid(program_, nullptr, 0);
    }
  }
  // The folder joins the update address of the installation, the edition's part "control" and the
  // upgrade code of the reply. Without a key the list is published unsigned.
  void Publish(bool signed_list) {
    testing::MakeRelease(dir_.path() + "/files/http/update/control/20240101", release_,
                         signed_list ? &key_ : nullptr);
  }
  // The timings are set before Init, then each step relies on the one before it. The checks are
  // EXPECT because a fatal assertion can't be used in a function that returns a value.
  std::unique_ptr<UpdateController> Start() {
    auto controller = std::make_unique<UpdateController>();
    UpdateTimings timings;
    timings.close.shutdown = 3s;
    timings.round_pause = 10ms;
    controller->set_timings(timings);
    EXPECT_TRUE(controller->Init({L"2.0.7.0", L"5", L"0"}, install_ + "/bin/Update"));
    EXPECT_TRUE(controller->QueryUpdateInfo());
    EXPECT_TRUE(controller->IsNeedUpdate());
    controller->PrepareDownload();
    return controller;
  }
  // The program holding its file while it runs.
  void RunProgram() {
    program_ = testing::Spawn({install_ + "/bin/VSKAControl", "--live-ms=60000"});
    ASSERT_TRUE(testing::WaitFor(
        [&] { return ReadFile(record_).find("argv=--live") != std::string::npos; }, 5s));
  }
  std::map<std::string, std::string> Installed() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(install_)) {
      const std::string p = e.path().string();
      // The log folder is left out, since writing a log is no change of the installation.
      if (e.is_regular_file() && p.find("/bin/log/") == std::string::npos)
        files[p] = ReadFile(p);
    }
    return files;
  }

  TempDir dir_;
  testing::TestKey key_;
  std::unique_ptr<wapi_test::WapiSim> sim_;
  std::string install_, record_;
  std::map<std::string, std::string> release_;
  pid_t program_ = -1;
};

TEST_F(UpdateFlowTest, ASignedReleaseIsInstalledAndTheProgramRestarted) {
  Publish(true);
  RunProgram();
  auto controller = Start();
  ASSERT_TRUE(controller->DownLoad());
  // 29 numbered files, the program and version.ini make 31. The ten files in an old form count in
  // full, as their bytes differ from the list.
  EXPECT_EQ(31, controller->needDownload.load());
  EXPECT_EQ(31, controller->haveDownload.load());
  ASSERT_TRUE(controller->UpdateLocalFiles());
  // The old program was asked to end and has.
  EXPECT_TRUE(testing::WaitFor([&] { return testing::Reaped(program_); }, 5s));
  // The pid is free for reuse once collected, so TearDown must not signal it any more.
  program_ = -1;
  ASSERT_TRUE(controller->FinishUpdate());
  for (const auto& [path, bytes] : release_)
    EXPECT_EQ(bytes, ReadFile(install_ + "/" + testing::Slashed(path))) << path;
  EXPECT_FALSE(std::filesystem::exists(install_ + "/data/update/cache"));
  // The restarted program is no child of the test and can't be waited for; its line in the record
  // shows that it runs.
  ASSERT_TRUE(testing::WaitFor(
      [&] { return ReadFile(record_).find("argv=update.exe") != std::string::npos; }, 5s));
  const std::string line = ReadFile(record_);
  // The record also carries the started program's signal state and
  // descriptors between its folder and its arguments.
  EXPECT_NE(std::string::npos, line.find("uid=0 cwd=" + install_ + " ")) << line;
  EXPECT_NE(std::string::npos, line.find(" argv=update.exe")) << line;
}

TEST_F(UpdateFlowTest, AFailedReplacementRestoresTheOldTreeAndTheOldProgram) {
  Publish(true);
  RunProgram();
  // Taken after the program has started and before the controller exists, so nothing the updater
  // creates is part of it.
  const auto before = Installed();
  auto controller = Start();
  // Indexes 0 to 19 go through before the fault, so twenty of the 31 files have to be put back.
  controller->set_move_fault([](size_t index) { return index == 20; });
  ASSERT_TRUE(controller->DownLoad());
  // True although no new file stays: the result doesn't say whether the release was installed.
  // Only the comparison of the trees below does.
  ASSERT_TRUE(controller->UpdateLocalFiles());
  EXPECT_TRUE(testing::WaitFor([&] { return testing::Reaped(program_); }, 5s));
  program_ = -1;
  auto after = Installed();
  for (auto it = after.begin(); it != after.end();) {
    // The updater's own cache and lock are no installed files.
    const bool own = it->first.find("/data/update/cache/") != std::string::npos ||
                     it->first.find(".lock") != std::string::npos;
    // erase returns the next entry, which keeps the iterator valid while items are removed.
    it = own ? after.erase(it) : std::next(it);
  }
  EXPECT_EQ(before, after);
  // The old program is started again for the user.
  EXPECT_TRUE(testing::WaitFor(
      [&] { return ReadFile(record_).find("argv=update.exe") != std::string::npos; }, 5s));
}

TEST_F(UpdateFlowTest, AProgramThatSurvivesItsCloseStopsTheReplacement) {
  Publish(true);
  const auto before = Installed();
  auto controller = Start();
  // Makes the close count as failed without a real process, so no program is started in this test.
  controller->set_close_fault([] { return true; });
  ASSERT_TRUE(controller->DownLoad());
  // Unlike after a failed move, the result is false here: the replacement was never begun.
  EXPECT_FALSE(controller->UpdateLocalFiles());
  auto after = Installed();
  for (auto it = after.begin(); it != after.end();) {
    const bool own = it->first.find("/data/update/cache/") != std::string::npos ||
                     it->first.find(".lock") != std::string::npos;
    it = own ? after.erase(it) : std::next(it);
  }
  EXPECT_EQ(before, after);
  // No restart either, since the old program is taken to be still running.
  EXPECT_EQ(std::string::npos, ReadFile(record_).find("argv=update.exe"));
}

TEST_F(UpdateFlowTest, AnUnsignedOrForgedListIsNotRead) {
  Publish(false);
  // Start passes even without a signature: the version reply is enough to offer the update, and
  // the list is checked only in DownLoad.
  auto controller = Start();
  EXPECT_FALSE(controller->DownLoad());
  // -1 marks a failed download, as opposed to 0 files fetched so far.
  EXPECT_EQ(-1, controller->haveDownload.load());
  // A signature of other bytes.
  WriteFile(dir_.path() + "/files/http/update/control/20240101/md5.txt.sig", key_.Sign("other"));
  // The signature was made with the right key but over other bytes, so checking the key alone
  // would accept it. The second call also shows that a refusal can be followed by another try on
  // the same controller.
  EXPECT_FALSE(controller->DownLoad());
  EXPECT_EQ(-1, controller->haveDownload.load());
  // The version query went with the client's agent name and the edition.
  const Json::Value queries = sim_->Log(kQueryPath);
  // Has to be fatal, because the next lines read the first entry of the log.
  ASSERT_GE(queries.size(), 1u);
  EXPECT_EQ("restclient for cpp v1.0", queries[0]["headers"]["User-Agent"].asString());
  EXPECT_EQ("checkCode=5&clientCode=5", queries[0]["query"].asString());
  // No file of the list was fetched.
  EXPECT_FALSE(std::filesystem::exists(install_ + "/data/update/cache/bin"));
}

TEST_F(UpdateFlowTest, ArgumentsAreCheckedAndASecondUpdaterEnds) {
  {
    // The inner scope destroys this controller before the next one starts, so its refusals can't
    // affect the lock tried below.
    UpdateController bad;
    EXPECT_FALSE(bad.Init({L"2.0.x", L"5", L"0"}, install_ + "/bin/Update"));
    EXPECT_FALSE(bad.Init({L"2.0.7", L"77", L"0"}, install_ + "/bin/Update"));
  }
  UpdateController first;
  ASSERT_TRUE(first.Init({L"2.0.7", L"5", L"0"}, install_ + "/bin/Update"));
  // The first controller is still alive and holds the lock of this edition, so the same arguments
  // that just passed are now refused.
  UpdateController second;
  EXPECT_FALSE(second.Init({L"2.0.7", L"5", L"0"}, install_ + "/bin/Update"));
  // A link planted as the lock is not followed: the updater stops instead.
  WriteFile(dir_.path() + "/elsewhere", "not the lock");
  std::filesystem::create_symlink(dir_.path() + "/elsewhere",
                                  install_ + "/data/update/VERSION_LITE.lock");
  // Edition 7 has a lock of its own, the planted VERSION_LITE.lock. The refusal therefore comes
  // from the link and not from the lock the first controller holds.
  UpdateController linked;
  EXPECT_FALSE(linked.Init({L"2.0.7", L"7", L"0"}, install_ + "/bin/Update"));
  EXPECT_EQ("not the lock", ReadFile(dir_.path() + "/elsewhere"));
  // A user-writable installation is refused.
  UpdateController loose;
  ::chmod((install_ + "/bin").c_str(), 0777);
  // Again an edition not used above, so that no lock is in the way and the folder's mode alone
  // decides.
  EXPECT_FALSE(loose.Init({L"2.0.7", L"8", L"0"}, install_ + "/bin/Update"));
  ::chmod((install_ + "/bin").c_str(), 0755);
}

}  // namespace
}  // namespace updater
