// The dated-file chain against the local web-API server: the files come
// from tools/fixtures/make_holder_files.py, served as the file CDN's
// "/manage/<date>/" (and the file source's copies); the server's request
// log tells which files each visit asked for.
#include "app/panels/holders/dated_file_chain.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/client_log_mgr.h"
#include "base/md5.h"
#include "base/tests/scoped_temp_dir.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"
#include "qnet/tests/http_test_util.h"

namespace holders {
namespace {

namespace fs = std::filesystem;
using qnet::http::testing::ReadFile;
using qnet::http::testing::RunCommand;
using qnet::http::testing::WriteFile;

// The folder is made once, on the first call, and the environment variable is set in the same
// step, so the user folder lies inside it from then on. The exit handler was registered before
// `root` finished its construction and therefore runs after `root` is destroyed; that is why it
// reads a separate heap copy that is never freed.
const std::string& Root() {
  static const std::string root = [] {
    std::string templ = (fs::temp_directory_path() / "vska-holder-chain.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    const std::string dir = made != nullptr ? made : "/tmp";
    setenv("VSKA_USER_DATA_DIR", (dir + "/user/").c_str(), 1);
    static const std::string* const kept = new std::string(dir);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return dir;
  }();
  return root;
}
// Calls Root() while the namespace's variables are initialised, so the user folder is redirected
// before a test in this program starts. Without it, the move would wait for the first test that
// happens to ask for a path.
const bool kRootMoved = !Root().empty();

// Ends with a slash, because callers append the listener's folder directly: "http" for the CDN,
// "source" for the file source.
std::string Served() {
  return Root() + "/served/";
}
// Where the chain leaves the executive families' files of one date: the time list, the packed and
// the unpacked data, and md5config.ini.
std::string UserExec(int date) {
  return Root() + "/user/work/exec/" + std::to_string(date) + "/";
}

// The generator's --date, the served folder and the user folder must all name the same day, so
// they take it from here.
constexpr int kDate = 20261218;

// The server is shared by the suite, while its state, the served files and the user folder are
// cleared before each test. The chain's two callbacks append to pages_ and ready_, which Settle()
// watches, and Asked() reads the server's log from a cursor. A test therefore follows the pattern
// Make(), Start(), Settle(), Asked().
class DatedFileChainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim_ = new wapi_test::WapiSim(nullptr, "", Served());
    ASSERT_TRUE(sim_->ok());
    wapi_test::UseRuntimeHttp("", "");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(sim_->Reset());
    std::error_code ignored;
    fs::remove_all(Served(), ignored);
    // Downloads and recorded MD5s of an earlier test would make a first visit look like a repeated
    // one and suppress its download.
    fs::remove_all(Root() + "/user", ignored);
    fs::create_directories(Served() + "http");
    fs::create_directories(Served() + "source");
    // The ports are known only once the server runs, so the address texts are put together here.
    // $DATE$ and $FILENAME$ stay as placeholders: for the short-term file the data address ends in
    // /manage/, the day, and /TopManagerTrade_Short.xml.gz.
    const std::wstring cdn = L"127.0.0.1:" + std::to_wstring(sim_->http_port());
    const std::wstring source = L"127.0.0.1:" + std::to_wstring(sim_->source_port());
    const std::wstring xml =
        L"<Language><Text id=\"IDR_URL_GET_EXEC_FILES\" value=\"http://" + cdn +
        L"/manage/$DATE$/$FILENAME$\"/><Text id=\"IDR_URL_FILE_CDN_DOMAIN_NAME\" value=\"" + cdn +
        L"\"/><Text id=\"IDR_URL_FILE_SOURCE_DOMAIN_NAME\" value=\"" + source +
        L"\"/><Text id=\"IDR_URL_GET_FOREIGN_TIME_FILES\" value=\"http://" + cdn +
        L"/foreign/$FILENAME$\"/><Text id=\"IDR_URL_GET_FOREIGN_FILES\" value=\"http://" + cdn +
        L"/foreign/$DATE$/$FILENAME$\"/><Text id=\"IDR_URL_GET_SM_TIME_FILES\" value=\"http://" +
        cdn + L"/simu/$FILENAME$\"/><Text id=\"IDR_URL_GET_SM_FILES\" value=\"http://" + cdn +
        L"/simu/$DATE$/$FILENAME$\"/></Language>";
    // The resource manager is one object for the whole process, so its texts are cleared before
    // this test's addresses are loaded.
    DuiLib::CResourceManager::GetInstance()->ResetTextMap();
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str());
    data_wapi::FileSettings settings;
    // 64 << 20 is 67,108,864 bytes, far above what the generated lists need, so the limit plays no
    // part in the chain tests.
    settings.max_unpacked = size_t{64} << 20;
    DataWapi::GetInstance()->SetFileSettings(settings);
    chain_ = std::make_unique<DatedFileChain>(
        HolderFamily::kExecMonitor,
        DatedFileChain::Events{[this](int page) { pages_.push_back(page); },
                               [this](const std::wstring& path) { ready_.push_back(path); }});
  }
  // The callbacks write to pages_ and ready_, which are declared after chain_ and would be
  // destroyed before it. Dropping the chain here keeps both alive for as long as it can call back.
  void TearDown() override { chain_.reset(); }

  // The served files of |families| with |count| records; the MD5 printed
  // for the family's data file.
  static std::string Make(const std::string& families,
                          int seed,
                          const std::string& listener = "http",
                          int count = 20) {
    // Writes both the data files and their time list under one listener's folder. The checks
    // inside are EXPECT because gtest's ASSERT needs a function returning void.
    const std::string out = Served() + listener;
    const std::string list = Root() + "/md5.txt";
    EXPECT_TRUE(RunCommand(
        "python3 '" + std::string(VSKA_SOURCE_DIR) + "/tools/fixtures/make_holder_files.py' '" +
        out + "' --date " + std::to_string(kDate) + " --families " + families + " --count " +
        std::to_string(count) + " --seed " + std::to_string(seed) + " > '" + list + "'"));
    const std::string text = ReadFile(list);
    // Takes the 32 characters after the last space of the output, which leaves out the final
    // newline. With several families this is the MD5 printed last; output without a space gives an
    // empty string.
    const size_t at = text.rfind(' ');
    return at == std::string::npos ? "" : text.substr(at + 1, 32);
  }
  // Rewrites the served time list with |md5|.
  static void Announce(const std::string& md5) {
    // Changes only the CDN's copy, and must come after Make(), which writes its own time list over
    // it. A failed ASSERT here leaves this helper, not the test that called it.
    ASSERT_TRUE(
        WriteFile(Served() + "http/manage/" + std::to_string(kDate) + "/Top_Manage_Trade_Date.xml",
                  "<HeroTradeDate><newTradeDate>" + std::to_string(kDate) + "</newTradeDate><md5>" +
                      md5 + "</md5></HeroTradeDate>"));
  }
  // Runs until the chain is ready or failed again.
  bool Settle() {
    // The counts are taken on entry, so results of earlier visits do not end the wait. An outcome
    // reported inside Start() or Retry() itself would not be seen either: it has to arrive while
    // the loops run.
    const size_t ready = ready_.size(), pages = pages_.size();
    return loops_.RunUntil([&] {
      if (ready_.size() > ready)
        return true;
      // Page 3 is the failure page. With pages {1, 1} on entry and {1, 1, 1, 3} later, the new 1
      // is passed over and the 3 ends the wait.
      for (size_t i = pages; i < pages_.size(); ++i)
        if (pages_[i] == 3)
          return true;
      return false;
    });
  }
  // The file names the server was asked for since the last call.
  std::vector<std::string> Asked() {
    std::vector<std::string> names;
    const Json::Value log = sim_->Log();
    for (Json::ArrayIndex i = seen_; i < log.size(); ++i) {
      const std::string path = log[i]["path"].asString();
      // The server's own control paths begin with "/__" and are no part of the chain's traffic.
      if (path.rfind("/__", 0) == 0 || log[i]["method"].asString() != "GET")
        continue;
      // Keeps the listener and the last part of the path, as in
      // "source:TopManagerTrade_Short.xml.gz", so a test can tell a CDN request from one to the
      // file source.
      names.push_back(log[i]["listener"].asString() + ":" + path.substr(path.rfind('/') + 1));
    }
    // Moves past skipped entries too. Tests also call Asked() just to discard what was requested
    // so far.
    seen_ = log.size();
    return names;
  }
  // The file has a section per data file, named after it, with the recorded MD5 under "md5=".
  std::string Ini() { return ReadFile(UserExec(kDate) + "md5config.ini"); }

  static wapi_test::WapiSim* sim_;
  // Declared before chain_, so the loops outlive the chain when the fixture is destroyed.
  wapi_test::AppLoopsEnv loops_;
  std::unique_ptr<DatedFileChain> chain_;
  std::vector<int> pages_;
  std::vector<std::wstring> ready_;
  Json::ArrayIndex seen_ = 0;
};
wapi_test::WapiSim* DatedFileChainTest::sim_ = nullptr;

// The second argument picks the term: 0 gives TopManagerTrade_Short.xml.gz, 1 gives
// TopManagerTrade_Long.xml.gz.
const DatedFileSet kShort = ExecFileSet(HolderFamily::kExecMonitor, 0);
const DatedFileSet kLong = ExecFileSet(HolderFamily::kExecMonitor, 1);

TEST_F(DatedFileChainTest, FirstVisitDownloadsAndRecordsThenTheSameMd5AsksOnlyTheTimeList) {
  const std::string md5 = Make("exec_short", 1);
  ASSERT_EQ(32u, md5.size());
  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(1u, ready_.size());
  EXPECT_EQ(sysapi::NativePath(chain_->XmlPath()), sysapi::NativePath(ready_[0]));
  EXPECT_TRUE(fs::exists(UserExec(kDate) + "TopManagerTrade_Short.xml"));
  EXPECT_TRUE(fs::exists(UserExec(kDate) + "exec_monitor_time_short.xml"));
  // The order is part of the expectation: the time list comes first because its MD5 decides
  // whether the data file is needed.
  EXPECT_EQ((std::vector<std::string>{"http:Top_Manage_Trade_Date.xml",
                                      "http:TopManagerTrade_Short.xml.gz"}),
            Asked());
  EXPECT_NE(std::string::npos, Ini().find("[TopManagerTrade_Short.xml.gz]"));
  EXPECT_NE(std::string::npos, Ini().find("md5=" + md5));
  // A successful visit shows page 1 twice and no other page; success is reported through the ready
  // callback alone.
  EXPECT_EQ((std::vector<int>{1, 1}), pages_);

  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  // The ready callback fires on a visit without a download as well, so its receiver needs no
  // second way to load the local copy.
  EXPECT_EQ(2u, ready_.size());
  EXPECT_EQ((std::vector<std::string>{"http:Top_Manage_Trade_Date.xml"}), Asked());

  // A new publication: downloaded again, its MD5 replaces the old one.
  const std::string next = Make("exec_short", 2);
  // If both seeds gave the same bytes, the third visit would rightly skip the download and the
  // checks below would fail for the wrong reason.
  ASSERT_NE(md5, next);
  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  EXPECT_EQ((std::vector<std::string>{"http:Top_Manage_Trade_Date.xml",
                                      "http:TopManagerTrade_Short.xml.gz"}),
            Asked());
  EXPECT_NE(std::string::npos, Ini().find("md5=" + next));
  EXPECT_EQ(std::string::npos, Ini().find(md5));
}

TEST_F(DatedFileChainTest, ALocalCopyThatNoLongerMatchesIsDownloadedAgain) {
  const std::string md5 = Make("exec_short", 1);
  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  Asked();
  // The announced and the recorded MD5 stay equal throughout, so only the state of the local files
  // can cause the download. "gz" overwrites the packed file; "xml" removes the unpacked one and
  // leaves the packed one whole. The second round relies on the first having restored both.
  for (const char* damage : {"gz", "xml"}) {
    SCOPED_TRACE(damage);
    const std::string name =
        std::string("TopManagerTrade_Short.xml") + (damage[0] == 'g' ? ".gz" : "");
    if (damage[0] == 'g')
      ASSERT_TRUE(WriteFile(UserExec(kDate) + name, "other bytes"));
    else
      fs::remove(UserExec(kDate) + name);
    chain_->Start(kDate, kShort);
    ASSERT_TRUE(Settle());
    EXPECT_EQ((std::vector<std::string>{"http:Top_Manage_Trade_Date.xml",
                                        "http:TopManagerTrade_Short.xml.gz"}),
              Asked());
    EXPECT_TRUE(fs::exists(UserExec(kDate) + "TopManagerTrade_Short.xml"));
  }
}

TEST_F(DatedFileChainTest, AWholeDataListIsTakenWhateverItsMd5AndABrokenOneFailsItsStep) {
  const std::string log_path = Root() + "/client.log";
  auto logs = fw::log::ClientLogMgr::Create({"-info"});
  logs->Init(sysapi::GbkToWide(log_path), 1 << 20, 1);
  // Leaves a good local copy and a recorded MD5, which the refused downloads below must not
  // change.
  Make("exec_short", 1);
  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  const std::string path = "/manage/" + std::to_string(kDate) + "/TopManagerTrade_Short.xml.gz";
  const std::string gz = Served() + "http" + path;
  // Orders a fault for the data file's path only, so the time list is still answered and the
  // failure falls on the data step.
  auto fault = [&](const char* kind) {
    Json::Value order;
    order["file_fault"]["path"] = path;
    order["file_fault"]["fault"] = kind;
    order["file_fault"]["bytes"] = 40;
    ASSERT_TRUE(sim_->Control(order));
  };
  // The warning lines expected (the log is read once it is closed).
  std::vector<std::string> expected;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool taken;
  };
  // The order matters: each case starts from the local files and the recorded MD5 that the one
  // before it left.
  const Case cases[] = {
      {"same file, matching MD5", [&] { Make("exec_short", 5); }, true},
      // The shared time list announces the long-term file's MD5.
      {"whole gzip, another MD5", [&] { Make("exec_long,exec_short", 6); }, true},
      {"html page",
       [&] {
         // An MD5 unlike the recorded one forces a download; otherwise the local copy would be
         // used and the fault never met.
         Announce("0123456789abcdef0123456789abcdef");
         fault("html");
       },
       false},
      {"cut gzip",
       [&] {
         Make("exec_short", 9);  // A new publication, cut on its way.
         fault("cut");
       },
       false},
      {"plain body",
       [&] {
         // Ends the fault of the case before, so the plain body arrives whole. Its true MD5 is
         // announced below, which shows that a matching MD5 does not make up for a body that is
         // not gzip.
         ASSERT_TRUE(sim_->Reset());
         const std::string plain = "<list></list>";
         ASSERT_TRUE(WriteFile(gz, plain));
         Announce(AUtil::Md5Hex(plain));
       },
       false},
      {"gzip of another page",
       [&] {
         // This body unpacks without error, so it can be refused only for what it contains.
         ASSERT_TRUE(
             RunCommand("python3 -c \"import gzip,sys; open(sys.argv[1],'wb').write("
                        "gzip.compress(b'<html><body>busy</body></html>'))\" '" +
                        gz + "'"));
         Announce("fedcba9876543210fedcba9876543210");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before arrange() runs, as the state a refused download must leave in place.
    const std::string before_ini = ReadSavedMd5(chain_->Folder(), kShort.data_name);
    const std::string before_gz = ReadFile(UserExec(kDate) + "TopManagerTrade_Short.xml.gz");
    const std::string before_xml = ReadFile(UserExec(kDate) + "TopManagerTrade_Short.xml");
    c.arrange();
    TimeList announced;
    // Parsed after arrange(), since Make() and Announce() both rewrite the list; this is the MD5
    // the coming visit will be told.
    ASSERT_TRUE(
        ParseTimeListFile(sysapi::GbkToWide(Served() + "http/manage/" + std::to_string(kDate) +
                                            "/Top_Manage_Trade_Date.xml"),
                          &announced));
    const std::string served = ReadFile(gz);
    chain_->Start(kDate, kShort);
    ASSERT_TRUE(Settle());
    if (c.taken) {
      EXPECT_EQ(0, chain_->failed_step());
      EXPECT_EQ(served, ReadFile(UserExec(kDate) + "TopManagerTrade_Short.xml.gz"));
      // The record holds the announced MD5, not that of the bytes received. Recording the latter
      // would make the next visit differ from the time list and download the same file again.
      EXPECT_NE(std::string::npos, Ini().find("md5=" + announced.md5)) << "the announced MD5";
      if (AUtil::Md5Hex(served) != announced.md5)
        expected.push_back("TopManagerTrade_Short.xml.gz has MD5 " + AUtil::Md5Hex(served) +
                           ", the time list announced " + announced.md5);
      // The next visit of the same publication reads the local copy.
      Asked();
      // In the second case the kept file's own MD5 differs from the recorded one, and still only
      // the time list is asked for.
      chain_->Start(kDate, kShort);
      ASSERT_TRUE(Settle());
      EXPECT_EQ((std::vector<std::string>{"http:Top_Manage_Trade_Date.xml"}), Asked());
    } else {
      EXPECT_EQ(DatedFileChain::kDataFileStep, chain_->failed_step());
      EXPECT_EQ(3, pages_.back());
      EXPECT_EQ(before_ini, ReadSavedMd5(chain_->Folder(), kShort.data_name))
          << "the recorded MD5 stays";
      EXPECT_EQ(before_gz, ReadFile(UserExec(kDate) + "TopManagerTrade_Short.xml.gz"));
      EXPECT_EQ(before_xml, ReadFile(UserExec(kDate) + "TopManagerTrade_Short.xml"));
      // Nothing of a refused download may stay behind under incoming/ either.
      EXPECT_FALSE(fs::exists(UserExec(kDate) + "incoming/TopManagerTrade_Short.xml.gz"));
    }
  }
  // Destroying the log manager closes the log, so the file can be read in full.
  logs.reset();
  const std::string text = ReadFile(log_path);
  std::vector<std::string> warned;
  // Cuts each warning from the file name to the end of its line, which drops whatever the log puts
  // in front. Searching on from at + 1 keeps the same hit from being found again.
  for (size_t at = text.find("TopManagerTrade_Short.xml.gz has MD5"); at != std::string::npos;
       at = text.find("TopManagerTrade_Short.xml.gz has MD5", at + 1))
    warned.push_back(text.substr(at, text.find('\n', at) - at));
  // Only the case that announces another file's MD5 should add a line. Without this check, two
  // empty lists would compare equal and prove nothing.
  ASSERT_EQ(1u, expected.size());
  EXPECT_EQ(expected, warned) << text;
  // Mended on the server: the retry asks for the data file only, upper-case
  // MD5 and all.
  ASSERT_TRUE(sim_->Reset());
  // The cursor goes back together with the server's Reset(); at its old value, Asked() would pass
  // over the entries below it.
  seen_ = 0;
  const std::string next = Make("exec_short", 3);
  std::string upper = next;
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF.
  for (char& ch : upper)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Announce(upper);
  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(chain_->failed_step() == 0);
  Json::Value order;
  order["file_fault"]["path"] = path;
  order["file_fault"]["fault"] = "html";
  // A new seed changes the announced MD5, so the next visit has to download and runs into the
  // fault.
  Make("exec_short", 4);
  ASSERT_TRUE(sim_->Control(order));
  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(DatedFileChain::kDataFileStep, chain_->failed_step());
  // A null fault for the same path lifts the one ordered before.
  order["file_fault"]["fault"] = Json::Value();
  ASSERT_TRUE(sim_->Control(order));
  Asked();
  chain_->Retry();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(0, chain_->failed_step());
  // The retry resumes at the failed step: the time list already fetched is not asked for again.
  EXPECT_EQ((std::vector<std::string>{"http:TopManagerTrade_Short.xml.gz"}), Asked());
}

TEST_F(DatedFileChainTest, OneSharedTimeListServesEveryExecutivePool) {
  // As the server publishes it: one time list, its MD5 that of one file.
  Make("exec_incr,exec_decr,exec_short,exec_long", 1);
  TimeList announced;
  ASSERT_TRUE(
      ParseTimeListFile(sysapi::GbkToWide(Served() + "http/manage/" + std::to_string(kDate) +
                                          "/Top_Manage_Trade_Date.xml"),
                        &announced));
  const struct {
    HolderFamily family;
    int term;
  } pools[] = {{HolderFamily::kExecMonitor, 0},
               {HolderFamily::kExecMonitor, 1},
               {HolderFamily::kExecIncrease, 0},
               {HolderFamily::kExecDecrease, 0}};
  // Visit 0 downloads each pool's file, visit 1 finds them all in the user folder.
  for (int visit = 0; visit < 2; ++visit) {
    for (const auto& pool : pools) {
      const DatedFileSet files = ExecFileSet(pool.family, pool.term);
      SCOPED_TRACE(sysapi::WideToGbk(files.data_name) + " visit " + std::to_string(visit));
      // A fresh chain for each pool has no memory of earlier visits, so what it skips it can know
      // only from the files on disk.
      chain_ = std::make_unique<DatedFileChain>(
          pool.family,
          DatedFileChain::Events{[this](int page) { pages_.push_back(page); },
                                 [this](const std::wstring& path) { ready_.push_back(path); }});
      chain_->Start(kDate, files);
      ASSERT_TRUE(Settle());
      EXPECT_EQ(0, chain_->failed_step());
      ASSERT_FALSE(ready_.empty());
      EXPECT_TRUE(ParseExecStatFile(ready_.back(), nullptr).ok);
      // Each data file has its own record, though all of them hold the same MD5. With one record
      // for the shared time list, the first pool's download would make the others look up to date.
      EXPECT_EQ(announced.md5, ReadSavedMd5(chain_->Folder(), files.data_name));
      std::vector<std::string> asked{"http:Top_Manage_Trade_Date.xml"};
      if (visit == 0)
        asked.push_back("http:" + sysapi::WideToGbk(files.data_name));
      EXPECT_EQ(asked, Asked());
    }
  }
}

// A second start of the program: a new chain over the files the first
// one left in the user folder asks for the time list only.
TEST_F(DatedFileChainTest, ASecondStartAsksOnlyTheTimeListOfEveryOtherFamily) {
  const struct {
    HolderFamily family;
    const char* fixture;
    DatedFileSet files;
    const char* folder;  // Of the served files.
    // The time list's name on the server, which differs from the local name given in |files|.
    const char* time_name;
  } pools[] = {
      {HolderFamily::kForeignHero,
       "foreign_hero",
       {L"foreign_hero_time.xml", L"foreignorg-1.xml.gz"},
       "foreign",
       "FOREIGN_CIR_HOLDER_HERO.xml"},
      {HolderFamily::kForeignPool,
       "foreign_quarters",
       {L"foreign_pool_time.xml", L"foreign2026-S3.xml.gz"},
       "foreign",
       "Foreign_New_Query_Date.xml"},
      {HolderFamily::kSmTrends,
       "sm_quarters",
       {L"sm_trends_time.xml", L"dynamicCondition2026-S3.xml.gz"},
       "simu",
       "Simu_New_Query_Date.xml"},
      {HolderFamily::kSmHook,
       "sm_hook",
       {L"sm_hook_stock_time.xml", L"beddStock.xml.gz"},
       "simu",
       "Simu_New_Query_Date.xml"},
  };
  for (const auto& pool : pools) {
    const std::string data_name = sysapi::WideToGbk(pool.files.data_name);
    SCOPED_TRACE(data_name);
    std::error_code ignored;
    // Two of the families share the folder and the time list's name, so the served files of the
    // one before are removed. The user folder is kept.
    fs::remove_all(Served() + "http", ignored);
    Make(pool.fixture, 1);
    TimeList announced;
    ASSERT_TRUE(ParseTimeListFile(
        sysapi::GbkToWide(Served() + "http/" + pool.folder + "/" + pool.time_name), &announced));
    // An empty MD5 is not recorded, so the second run could not skip its download.
    ASSERT_EQ(32u, announced.md5.size());
    for (int run = 0; run < 2; ++run) {
      chain_ = std::make_unique<DatedFileChain>(
          pool.family,
          DatedFileChain::Events{[this](int page) { pages_.push_back(page); },
                                 [this](const std::wstring& path) { ready_.push_back(path); }});
      // The time-list addresses of these families contain no $DATE$, so they can start with date
      // 0, for which the executive family asks for nothing.
      chain_->Start(0, pool.files);
      ASSERT_TRUE(Settle());
      EXPECT_EQ(0, chain_->failed_step()) << "run " << run;
      ASSERT_FALSE(ready_.empty());
      EXPECT_TRUE(fs::exists(sysapi::NativePath(ready_.back()))) << "run " << run;
      EXPECT_EQ(announced.md5, ReadSavedMd5(chain_->Folder(), pool.files.data_name));
      std::vector<std::string> asked{std::string("http:") + pool.time_name};
      if (run == 0)
        asked.push_back("http:" + data_name);
      EXPECT_EQ(asked, Asked()) << "run " << run;
    }
  }
}

TEST_F(DatedFileChainTest, AnEmptyMd5IsNeverTrustedNorRecorded) {
  Make("exec_short", 1);
  // Has to follow Make(), which would otherwise put a real MD5 back into the list.
  Announce("");
  // The second visit is the telling one: a good local copy exists, yet the file is downloaded
  // again. A plain comparison of an empty MD5 with an absent record could take the two for equal.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    chain_->Start(kDate, kShort);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(0, chain_->failed_step());
    EXPECT_EQ((std::vector<std::string>{"http:Top_Manage_Trade_Date.xml",
                                        "http:TopManagerTrade_Short.xml.gz"}),
              Asked())
        << "downloaded once per visit";
    EXPECT_EQ(std::string::npos, Ini().find("md5=")) << Ini();
  }
}

TEST_F(DatedFileChainTest, TheSourceServesWhatTheCdnLacksAndAFailedTimeListIsRetriedAlone) {
  // The files go only to the source's folder, so the CDN has neither of them.
  Make("exec_short", 1, "source");
  chain_->Start(kDate, kShort);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(0, chain_->failed_step());
  // The CDN is tried first for each file; having fallen back for the time list does not send the
  // data file straight to the source.
  EXPECT_EQ((std::vector<std::string>{
                "http:Top_Manage_Trade_Date.xml", "source:Top_Manage_Trade_Date.xml",
                "http:TopManagerTrade_Short.xml.gz", "source:TopManagerTrade_Short.xml.gz"}),
            Asked());
  std::error_code ignored;
  // Now neither listener has the time list, so the visit fails at its first step.
  fs::remove_all(Served() + "source", ignored);
  chain_->Start(kDate, kLong);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(DatedFileChain::kTimeListStep, chain_->failed_step());
  EXPECT_EQ(3, pages_.back());
  Make("exec_long", 2);
  Asked();
  chain_->Retry();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(0, chain_->failed_step());
  // After a failure at the time list, the retry fetches it and goes on to the data file by itself.
  EXPECT_EQ((std::vector<std::string>{"http:Top_Manage_Trade_Date.xml",
                                      "http:TopManagerTrade_Long.xml.gz"}),
            Asked());
}

TEST_F(DatedFileChainTest, AStaleAnswerOfAnEarlierDateOrTermChangesNothing) {
  Make("exec_short", 1);
  chain_->Start(kDate, kShort);
  // Another term before the answers: both ids are new.
  const int64_t old_time = chain_->time_list_id();
  // Follows without running the loops, so the first visit's request is still unanswered when it is
  // replaced.
  chain_->Start(0, kLong);
  EXPECT_NE(old_time, chain_->time_list_id());
  EXPECT_EQ(0, chain_->time_list_id()) << "date 0 asks for nothing";
  // The condition is never true, so the loops run for the full 800 ms, time for the old answer to
  // arrive and be ignored.
  loops_.RunUntil([] { return false; }, std::chrono::milliseconds(800));
  EXPECT_TRUE(ready_.empty());
  EXPECT_FALSE(fs::exists(UserExec(kDate) + "md5config.ini"));
  EXPECT_FALSE(fs::exists(UserExec(kDate) + "TopManagerTrade_Short.xml"));
}

TEST(DatedFileGzTest, OnlyAWholeGzipOfTheDataListPasses) {
  base_test::ScopedTempDir dir;
  // Within the script, "\\n" reaches Python as an escape inside the bytes literal, while "\n" ends
  // a script line. Cutting 6 bytes falls within gzip's 8-byte trailer of checksum and length: the
  // packed data is complete and only the trailer shows the damage.
  const std::string script =
      "import gzip,sys\n"
      "d=sys.argv[1]\n"
      "lst=b'<?xml version=\"1.0\" encoding=\"GBK\"?>\\n<list><TopManagerTradeStockStat/></list>'\n"
      "open(d+'/list.gz','wb').write(gzip.compress(lst, mtime=0))\n"
      "open(d+'/cut.gz','wb').write(gzip.compress(lst, mtime=0)[:-6])\n"
      "open(d+'/html.gz','wb').write(gzip.compress(b'<html><body>busy</body></html>'))\n"
      "open(d+'/broken.gz','wb').write(gzip.compress(b'<list><a></list>'))\n"
      "open(d+'/plain.gz','wb').write(lst)\n";
  ASSERT_TRUE(WriteFile(dir.path() + "/make.py", script));
  ASSERT_TRUE(RunCommand("python3 '" + dir.path() + "/make.py' '" + dir.path() + "'"));
  // The same list.gz passes with a limit of 1,048,576 bytes and fails with 16, which is less than
  // the list takes. broken.gz has the right root element but is not well-formed, and none.gz is
  // never written.
  const struct {
    const char* name;
    size_t max;
    bool whole;
  } cases[] = {
      {"list.gz", 1 << 20, true},  {"list.gz", 16, false},        {"cut.gz", 1 << 20, false},
      {"html.gz", 1 << 20, false}, {"broken.gz", 1 << 20, false}, {"plain.gz", 1 << 20, false},
      {"none.gz", 1 << 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.path() + "/" + c.name;
    // A refused file must leave the caller's string as it was, which the marker text makes
    // visible.
    std::string md5 = "untouched";
    EXPECT_EQ(c.whole, CheckDataGz(sysapi::GbkToWide(file), c.max, &md5));
    EXPECT_EQ(c.whole ? AUtil::Md5Hex(ReadFile(file)) : "untouched", md5);
  }
}

}  // namespace
}  // namespace holders
