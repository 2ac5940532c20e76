// The web API client's data files against the local web-API server: the
// global data files (CDN, then the list's source), the dated files and their
// MD5 queries, the packed indicator files, and the version check with the
// updater's start. The files come from tools/wapi_sim/make_file_fixtures.py;
// the server serves them by listener and path.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/process.h"
#include "qnet/tests/http_test_util.h"

namespace {

namespace fs = std::filesystem;
using qnet::http::testing::FileExists;
using qnet::http::testing::LogCapture;
using qnet::http::testing::Md5OfFile;
using qnet::http::testing::ReadFile;
using qnet::http::testing::RunCommand;
using qnet::http::testing::WriteFile;

// The data roots of the program, moved before any singleton reads them.
const std::string& Root() {
  // A function-local static, so the folder is made and the variables are set once, on the first
  // call, whoever makes it.
  static const std::string root = [] {
    // mkdtemp writes the final name over the X characters, so it needs a buffer that can be
    // changed.
    std::string templ =
        (std::filesystem::temp_directory_path() / "vska-wapi-files.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    const std::string dir = made != nullptr ? made : "/tmp";
    setenv("VSKA_USER_DATA_DIR", (dir + "/user/").c_str(), 1);
    setenv("VSKA_INSTALL_DIR", (dir + "/install/").c_str(), 1);
    setenv("VSKA_LOCAL_DATA_DIR", (dir + "/local/").c_str(), 1);
    setenv("VSKA_RUNTIME_DIR", (dir + "/runtime/").c_str(), 1);
    // Allocated and not freed, because the exit handler below reads it at a time when static
    // objects may already be destroyed.
    static const std::string* const kept = new std::string(dir);
    // atexit takes a plain function pointer, so the lambda captures nothing and reaches the path
    // through the static pointer.
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return dir;
  }();
  return root;
}
// Exists for its initializer: it calls Root() while static objects are being set up, before main
// and so before a test touches a singleton that reads the folders.
const bool kRootMoved = !Root().empty();

std::string UserDir() {
  return Root() + "/user/";
}
std::string Fixtures() {
  return Root() + "/fx/";
}
// The folder the server serves from. Its subfolders "http" and "source" belong to the two
// listeners, the first playing the CDN and the second the list's source.
std::string Served() {
  return Root() + "/served/";
}

// Every signal's results of one record type, on the UI loop.
template <class Rsp>
class Results : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The signal's type is deduced, so one class serves every signal that passes an int and a const
  // Rsp&.
  template <class Signal>
  explicit Results(Signal& signal) {
    signal.connect(this, &Results::On);
  }
  void On(int flag, const Rsp& rsp) { got.emplace_back(flag, rsp); }
  std::vector<std::pair<int, Rsp>> got;
};

// A separate class because this signal passes its map by value, which does not match the slot of
// Results.
class FileMapResults : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  FileMapResults() {
    data_wapi_signal::GetFilesDownloadedSignal().connect(this, &FileMapResults::On);
  }
  void On(int flag, data_wapi_signal::FileMap map) { got.emplace_back(flag, map); }
  std::vector<std::pair<int, data_wapi_signal::FileMap>> got;
};

class DataFilesTest : public ::testing::Test {
 public:
  // Public, since the global environment calls it after the last test; the suites themselves do
  // not stop the server.
  static void StopServer() {
    delete sim_;
    sim_ = nullptr;
  }

 protected:
  // Both suites share the server and the fixtures; the client stops once,
  // when the program's tests end.
  static void SetUpTestSuite() {
    // gtest calls this once for DataFilesTest and once for ClientVersionTest, which inherits it.
    // The second call finds the server running and keeps it.
    if (sim_ != nullptr)
      return;
    // Fixtures are made afresh in the temporary folder. The stock number given here, 100600000, is
    // the one the fixture names and the indicator tasks below use.
    ASSERT_TRUE(RunCommand("python3 '" + std::string(VSKA_SOURCE_DIR) +
                           "/tools/wapi_sim/make_file_fixtures.py' '" + Fixtures() +
                           "' --stock 100600000 --bomb '" + Fixtures() + "bomb.gz'"));
    sim_ = new wapi_test::WapiSim(nullptr, "", Served());
    ASSERT_TRUE(sim_->ok());
    wapi_test::UseRuntimeHttp("", "");
  }

  // Brings the server, both folders and the client's settings back to a known state. Some tests
  // change the settings or sources without restoring them, and one test calls this itself between
  // its cases.
  void SetUp() override {
    ASSERT_TRUE(sim_->Reset());
    std::error_code ignored;
    fs::remove_all(Served(), ignored);
    fs::remove_all(UserDir(), ignored);
    fs::create_directories(Served() + "http");
    fs::create_directories(Served() + "source");
    DataWapi* wapi = DataWapi::GetInstance();
    data_wapi::FileSettings settings;
    settings.source_host = L"127.0.0.1";
    // 8 << 20 is 8,388,608 bytes, the most that a packed file may grow to in these tests.
    settings.max_unpacked = size_t{8} << 20;
    wapi->SetFileSettings(settings);
    // The quote day fills $DATE$ in the CDN template, so a file is asked for below /20261218/.
    wapi->SetQuoteDaySource([] { return 20261218u; });
    wapi->SetQuoteServerSource(nullptr);
    imported_.clear();
    import_ok_ = true;
    // Stands in for the import: it records the names it was given and answers one result per name,
    // all equal to import_ok_, so a test can make the import fail.
    wapi->SetFileImporter([this](const std::vector<std::string>& names) {
      imported_ = names;
      return std::vector<bool>(names.size(), import_ok_);
    });
  }

  // Places |bytes| at |path| of |listener| ("http" or "source").
  static void Serve(const std::string& listener,
                    const std::string& path,
                    const std::string& bytes) {
    // The path may name folders that do not exist yet, so they are made before the file is
    // written.
    const fs::path full = fs::path(Served() + listener) / path;
    fs::create_directories(full.parent_path());
    ASSERT_TRUE(WriteFile(full.string(), bytes));
  }
  static void ServeFixture(const std::string& listener,
                           const std::string& path,
                           const std::string& fixture) {
    Serve(listener, path, ReadFile(Fixtures() + fixture));
  }
  static std::wstring Http(const std::string& path) {
    return sysapi::Utf8ToWide("http://127.0.0.1:" + std::to_string(sim_->http_port()) + path);
  }
  static std::wstring CdnDomain() {
    return sysapi::Utf8ToWide("127.0.0.1:" + std::to_string(sim_->http_port()));
  }
  static std::wstring SourceDomain() {
    return sysapi::Utf8ToWide("127.0.0.1:" + std::to_string(sim_->source_port()));
  }
  // GET requests of |path| (a download may ask for the size first).
  static int Requests(const std::string& path) {
    // Counts entries by method, so a request that asks for the size alone does not disturb the
    // expected number of downloads.
    int n = 0;
    for (const auto& entry : sim_->Log(path))
      n += entry["method"].asString() == "GET" ? 1 : 0;
    return n;
  }
  // Every file below the user's data folder, relative to it.
  static std::vector<std::string> UserFiles() {
    std::vector<std::string> files;
    // With an error code, a user folder that does not exist gives an end iterator and thus an
    // empty list, where the throwing form would abort the test. Tests use the empty list to show
    // that nothing was left behind.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(UserDir(), ec), end; it != end; it.increment(ec)) {
      if (it->is_regular_file())
        files.push_back(fs::relative(it->path(), UserDir()).string());
    }
    return files;
  }

  wapi_test::AppLoopsEnv loops_;
  std::vector<std::string> imported_;
  bool import_ok_ = true;
  static wapi_test::WapiSim* sim_;
};
wapi_test::WapiSim* DataFilesTest::sim_ = nullptr;

// Runs after all suites. The client is stopped before the server is deleted, so no client task is
// left talking to a server that is gone.
class ServerEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    DataWapi::GetInstance()->Stop();
    DataFilesTest::StopServer();
  }
};
// Registered during static initialization, which is early enough for gtest to run it. gtest takes
// ownership of the object.
const ::testing::Environment* const g_server =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// --- Global data files ---------------------------------------------------------

const std::string kGood = "global file bytes";

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// The CDN first, the list's source once; the MD5 decides, without case.
TEST_F(DataFilesTest, GlobalFilesTakeTheCdnThenTheSource) {
  std::string md5;
  {
    // The helper hashes files, not strings, so the good bytes are written to a probe file outside
    // the folders that SetUp clears.
    WriteFile(Root() + "/md5probe", kGood);
    md5 = Md5OfFile(Root() + "/md5probe");
  }
  struct Case {
    const char* what;
    const char* cdn;     // Bytes on the CDN; null: 404.
    const char* source;  // Bytes at the source; null: 404.
    bool upper_id;
    bool import_ok;
    int flag;
    int cdn_requests;
    int source_requests;
    int error_lines;
    bool matched;  // Handed to the import.
  };
  // Differs from the good bytes, so it downloads without an error and fails at the MD5 comparison
  // alone.
  const std::string stale = kGood + " (yesterday)";
  const Case cases[] = {
      {"CDN good", kGood.c_str(), nullptr, false, true, 1, 1, 0, 0, true},
      {"CDN 404, source good", nullptr, kGood.c_str(), false, true, 1, 1, 1, 1, true},
      {"CDN stale, source good", stale.c_str(), kGood.c_str(), false, true, 1, 1, 1, 1, true},
      {"both fail", nullptr, nullptr, false, true, 0, 1, 1, 2, false},
      {"CDN stale, source stale", stale.c_str(), stale.c_str(), false, true, 0, 1, 1, 2, false},
      {"upper-case ID", kGood.c_str(), nullptr, true, true, 1, 1, 0, 0, true},
      {"failed import", kGood.c_str(), nullptr, false, false, 0, 1, 0, 0, true},
  };
  // Each case starts over through SetUp, which empties the server's log, the served files and the
  // imported names; otherwise the counts below would add up from case to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    import_ok_ = c.import_ok;
    // The place the template leads to: /cdn/$DATE$/$FILENAME$ with the pinned day and the file's
    // name. A case with null writes no file, and the server answers 404.
    if (c.cdn)
      Serve("http", "cdn/20261218/SecurityInfo.dat.gz", c.cdn);
    if (c.source)
      Serve("source", "SecurityInfo.dat.gz", c.source);
    const std::wstring id = sysapi::Utf8ToWide(md5);
    data_wapi::DataFileList files = {
        {L"SecurityInfo.dat.gz",
         {L"SecurityInfo.dat.gz", c.upper_id ? Upper(id) : id,
          L"http://127.0.0.1:" + std::to_wstring(sim_->source_port()) + L"/SecurityInfo.dat.gz"}}};
    // Declared inside the loop, so its destructor disconnects the slot and the next case gets a
    // list of its own.
    FileMapResults results;
    LogCapture log;
    DataWapi::GetInstance()->DoGetFile(files, Http("/cdn/$DATE$/$FILENAME$"));
    ASSERT_TRUE(loops_.RunUntil([&] { return !results.got.empty(); }));
    EXPECT_EQ(c.flag, results.got[0].first);
    // The map holds files that were fetched and imported. A failed import therefore leaves it
    // empty although the download matched.
    EXPECT_EQ(c.flag == 1 ? 1u : 0u, results.got[0].second.count(L"SecurityInfo.dat.gz"));
    if (c.flag == 1) {
      // The ID is handed back as the list gave it: the upper-case case succeeds and still reports
      // upper case.
      EXPECT_EQ(files.begin()->second.ID, results.got[0].second.begin()->second);
    }
    EXPECT_EQ(c.cdn_requests, Requests("/cdn/20261218/SecurityInfo.dat.gz"));
    EXPECT_EQ(c.source_requests, Requests("/SecurityInfo.dat.gz"));
    int errors = 0;
    for (const std::string& line : log.Lines()) {
      // One line is expected for each place that failed, whether by a failed download or by a
      // wrong MD5. With both places bad that makes 2; a failed import adds none.
      if (line.find("DataWapi::DoGetFile | download by") != std::string::npos &&
          (line.find(" fail") != std::string::npos || line.find("not same") != std::string::npos))
        ++errors;
    }
    EXPECT_EQ(c.error_lines, errors);
    // Only files whose MD5 matched go to the import.
    EXPECT_EQ(
        c.matched ? std::vector<std::string>{"SecurityInfo.dat.gz"} : std::vector<std::string>{},
        imported_);
  }
}

// A quote day of 0 means the day is not known yet. The task must end with flag 0 before a request
// is made, even though a file lies at the path that a day of 0 would give.
TEST_F(DataFilesTest, GlobalFilesWithoutAQuoteDayRequestNothing) {
  DataWapi::GetInstance()->SetQuoteDaySource([] { return 0u; });
  Serve("http", "cdn/0/a.dat.gz", kGood);
  FileMapResults results;
  DataWapi::GetInstance()->DoGetFile({{L"a.dat.gz", {L"a.dat.gz", L"00", Http("/a.dat.gz")}}},
                                     Http("/cdn/$DATE$/$FILENAME$"));
  ASSERT_TRUE(loops_.RunUntil([&] { return !results.got.empty(); }));
  EXPECT_EQ(0, results.got[0].first);
  EXPECT_TRUE(results.got[0].second.empty());
  EXPECT_EQ(0u, sim_->Log().size());
}

// The port rewrite replaces every occurrence; the list's URL goes to the
// configured file source only, over http or https.
TEST_F(DataFilesTest, SourceUrlsAreRewrittenAndHeldToTheFileSource) {
  data_wapi::FileSettings settings = DataWapi::GetInstance()->file_settings();
  settings.source_port_to = L":" + std::to_wstring(sim_->source_port());
  DataWapi::GetInstance()->SetFileSettings(settings);
  WriteFile(Root() + "/md5probe", kGood);
  const std::wstring md5 = sysapi::Utf8ToWide(Md5OfFile(Root() + "/md5probe"));
  const std::string sp = std::to_string(sim_->source_port());
  Serve("source", "d:" + sp + "/a.dat.gz", kGood);
  struct Case {
    std::wstring url;
    int flag;
  };
  // The CDN has no such file, so each result depends on the source URL. The refused ones vary one
  // part at a time: the scheme, the host written as a name, a longer host that begins with the
  // right one, and a user part before the host.
  const Case cases[] = {
      {L"http://127.0.0.1:8602/d:8602/a.dat.gz", 1},
      {L"ftp://127.0.0.1:8602/d:8602/a.dat.gz", 0},
      {L"http://localhost:8602/d:8602/a.dat.gz", 0},
      {L"http://127.0.0.1.evil:8602/d:8602/a.dat.gz", 0},
      {L"http://u@127.0.0.1:8602/d:8602/a.dat.gz", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sysapi::WideToUtf8(c.url));
    ASSERT_TRUE(sim_->Reset());
    FileMapResults results;
    DataWapi::GetInstance()->DoGetFile({{L"a.dat.gz", {L"a.dat.gz", md5, c.url}}},
                                       Http("/cdn/$DATE$/$FILENAME$"));
    ASSERT_TRUE(loops_.RunUntil([&] { return !results.got.empty(); }));
    EXPECT_EQ(c.flag, results.got[0].first);
    // The flag doubles as the request count: an accepted URL is fetched once, and a refused one
    // must not reach the file at all.
    EXPECT_EQ(c.flag, Requests("/d:" + sp + "/a.dat.gz"));
  }
}

// --- Dated files -------------------------------------------------------------

std::wstring UserPath(const std::string& relative) {
  return sysapi::Utf8ToWide(UserDir() + relative);
}

TEST_F(DataFilesTest, SingleFileRetriesOnlyTheDatedFoldersAndUnpacksBySuffix) {
  ServeFixture("source", "hero/x.xml.gz", "dated/x.xml.gz");
  ServeFixture("source", "other/x.xml.gz", "dated/x.xml.gz");
  ServeFixture("http", "hero/a.gz.xml", "dated/a.gz.xml");
  // This file and the next are on the CDN, so the download succeeds and the unpacking is what
  // fails. Such a failure does not lead to a second try at the source.
  ServeFixture("http", "hero/t.xml.gz", "zb_cases/truncated.dat.gz");
  Serve("http", "hero/bomb.xml.gz", ReadFile(Fixtures() + "bomb.gz"));
  struct Case {
    const char* path;
    const char* local;
    int ok;
    int source_requests;
    const char* unpacked;  // Expected unpacked file, or null for none.
  };
  const Case cases[] = {
      {"/hero/x.xml.gz", "work/d/x.xml.gz", 1, 1, "work/d/x.xml"},
      {"/other/x.xml.gz", "work/d/o.xml.gz", 0, 0, nullptr},
      {"/hero/a.gz.xml", "work/d/a.gz.xml", 1, 0, nullptr},
      {"/hero/t.xml.gz", "work/d/t.xml.gz", 0, 0, nullptr},
      {"/hero/bomb.xml.gz", "work/d/bomb.xml.gz", 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(sim_->Reset());
    Results<data_wapi_signal::HttpRequestFileRsp> results(
        data_wapi_signal::GetCommonSignals().sigGetSingleFile);
    HttpRequestFileInfo request;
    request.requestId = 7;
    request.url = Http(c.path);
    request.localPath = UserPath(c.local);
    DataWapi::GetInstance()->DoGetSingleFile(request, CdnDomain(), SourceDomain());
    ASSERT_TRUE(loops_.RunUntil([&] { return !results.got.empty(); }));
    EXPECT_EQ(c.ok, results.got[0].first);
    EXPECT_EQ(7, results.got[0].second.request.requestId);
    // Counts downloads at the source listener for any path, so a retry under an unexpected name
    // would be seen too.
    int source = 0;
    for (const auto& entry : sim_->Log())
      source += entry["listener"].asString() == "source" && entry["method"] == "GET" ? 1 : 0;
    EXPECT_EQ(c.source_requests, source);
    if (c.unpacked) {
      EXPECT_EQ("<r>数据</r>", ReadFile(UserDir() + c.unpacked));
    }
  }
  // Nothing unpacked beside the files that were asked for and x.xml.
  std::vector<std::string> files = UserFiles();
  // Directory order is not specified, so the names are sorted before comparing. The two packed
  // files that failed to unpack are still there, without partial output; /other/ left no file.
  std::sort(files.begin(), files.end());
  EXPECT_EQ((std::vector<std::string>{"work/d/a.gz.xml", "work/d/bomb.xml.gz", "work/d/t.xml.gz",
                                      "work/d/x.xml", "work/d/x.xml.gz"}),
            files);
}

// The same relative path exists at both places with different contents, and cdnFirst picks the one
// to use.
TEST_F(DataFilesTest, CdnFirstByChoiceThenTheQuoteServer) {
  DataWapi::GetInstance()->SetQuoteServerSource([] { return std::wstring(L"127.0.0.1"); });
  data_wapi::FileSettings settings = DataWapi::GetInstance()->file_settings();
  // The quote server is the source listener here: its port goes with the
  // prefix's host part.
  settings.quote_server_prefix = L"http://";
  DataWapi::GetInstance()->SetFileSettings(settings);
  const std::wstring relative = L":" + std::to_wstring(sim_->source_port()) + L"/KData/f.txt";
  Serve("source", "KData/f.txt", "server copy");
  // For the CDN the same path is appended to the /root/ address, so the colon and the port become
  // part of a folder name.
  Serve("http", "root/:" + std::to_string(sim_->source_port()) + "/KData/f.txt", "cdn copy");
  for (bool cdn_first : {false, true}) {
    SCOPED_TRACE(cdn_first);
    ASSERT_TRUE(sim_->Reset());
    Results<data_wapi_signal::HttpRequestFileCDNFirstRsp> results(
        data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst);
    HttpRequestFileCDNFirstInfo request;
    request.relativePath = relative;
    request.localPath = UserPath("work/f.txt");
    request.cdnFirst = cdn_first;
    DataWapi::GetInstance()->DoHttpRequestFileCDNFirst(request, Http("/root/"));
    ASSERT_TRUE(loops_.RunUntil([&] { return !results.got.empty(); }));
    EXPECT_EQ(1, results.got[0].first);
    // Both rounds write to the same local file, so the second also shows that an existing file is
    // replaced.
    EXPECT_EQ(cdn_first ? "cdn copy" : "server copy", ReadFile(UserDir() + "work/f.txt"));
  }
  // No chosen server and no CDN: nothing to fetch from.
  DataWapi::GetInstance()->SetQuoteServerSource(nullptr);
  Results<data_wapi_signal::HttpRequestFileCDNFirstRsp> results(
      data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst);
  HttpRequestFileCDNFirstInfo request;
  request.relativePath = relative;
  request.localPath = UserPath("work/g.txt");
  DataWapi::GetInstance()->DoHttpRequestFileCDNFirst(request, Http("/root/"));
  ASSERT_TRUE(loops_.RunUntil([&] { return !results.got.empty(); }));
  EXPECT_EQ(0, results.got[0].first);
}

// Runs two dated files through their readers, one found at the source after the CDN lacks it and
// one on the CDN itself, and checks how the texts inside become records per day.
TEST_F(DataFilesTest, SmChangeDatesAndKLineMarksAreReadFromTheDatedJson) {
  // On the source only: the CDN domain is replaced once.
  ServeFixture("source", "sm/Simu_Kline_File_100600000.gz", "dated/Simu_Kline_File_100600000.gz");
  ServeFixture("http", "mark/Stock_Onlist_File_100600000.gz",
               "dated/Stock_Onlist_File_100600000.gz");
  Results<data_wapi_signal::GetSmChangeDateRsp> sm(
      data_wapi_signal::GetCommonSignals().sigGetSmChangeDate);
  Results<data_wapi_signal::GetKLineMarkDateRsp> marks(
      data_wapi_signal::GetCommonSignals().sigGetKLineMarkDate);
  HttpRequestFileInfo request;
  request.url = Http("/sm/Simu_Kline_File_100600000.gz");
  request.localPath = UserPath("work/sm/Simu_Kline_File_100600000.gz");
  DataWapi::GetInstance()->DoGetSmChangeDate(request, 100600000, CdnDomain(), SourceDomain());
  request.url = Http("/mark/Stock_Onlist_File_100600000.gz");
  request.localPath = UserPath("work/KlineMark/Stock_Onlist_File_100600000.gz");
  DataWapi::GetInstance()->DoGetKLineMarkDate(request, 100600000, CdnDomain(), SourceDomain());
  // The two tasks answer on different signals, so the wait ends when both have delivered.
  ASSERT_TRUE(loops_.RunUntil([&] { return !sm.got.empty() && !marks.got.empty(); }));

  ASSERT_EQ(1, sm.got[0].first);
  EXPECT_EQ(100600000, sm.got[0].second.stockId);
  const auto& changes = sm.got[0].second.changes;
  struct Row {
    int key, kinds, add, decr, add_extra, decr_extra, third;
  };
  // newAndAdd "20260105-3-7,20260106-4-0-9,20260107-5-8-null,20260108-6",
  // decrAndQuit "20260105-2-0-11,20260109-1-6".
  const Row rows[] = {
      {20260105, 3, 3, 2, 0, 11, 7},
      {20260106, 1, 4, 0, 9, 0, 0},
      {20260107, 1, 5, 0, 0, 0, 8},
      {20260109, 2, 0, 1, 0, 0, 6},
  };
  // The texts name five days and four remain: "20260108-6" has no third value and is dropped
  // without failing the others.
  ASSERT_EQ(4u, changes.size());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    ASSERT_EQ(1u, changes.count(r.key));
    const SmChangeDateItem& item = changes.at(r.key);
    EXPECT_EQ(r.kinds, item.kinds);
    EXPECT_EQ(r.add, item.newAndAddValue);
    EXPECT_EQ(r.decr, item.decrAndQuitValue);
    EXPECT_EQ(r.add_extra, item.newAndAddExtra);
    EXPECT_EQ(r.decr_extra, item.decrAndQuitExtra);
    EXPECT_EQ(r.third, item.third);
  }

  ASSERT_EQ(1, marks.got[0].first);
  const auto& mark = marks.got[0].second;
  EXPECT_EQ((std::vector<std::pair<int, int>>{{20260105, 1}, {20260107, 0}}), mark.heroOnList);
  // Reports of one day are gathered under it, so the three reports give two entries: 11 and 12 on
  // the first day, 13 on the next.
  ASSERT_EQ(2u, mark.reports.size());
  EXPECT_EQ(20260105, mark.reports[0].day);
  ASSERT_EQ(2u, mark.reports[0].entries.size());
  EXPECT_EQ(11, mark.reports[0].entries[0].id);
  EXPECT_EQ(12, mark.reports[0].entries[1].id);
  EXPECT_EQ(13, mark.reports[1].entries[0].id);
}

// Each of the three files downloads without trouble and fails when read: at unpacking, at parsing,
// or because the root is an array. The signal must arrive regardless, with flag 0 and no changes.
TEST_F(DataFilesTest, DatedJsonThatIsCutShortOrNotJsonFails) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated gzip", ReadFile(Fixtures() + "zb_cases/truncated.dat.gz")},
      {"not JSON", "not json"},
      {"not an object", "[1,2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one URL and one local path, so a copy kept from an earlier case would have
    // to be replaced by the new download.
    Serve("http", "sm/Simu_Kline_File_1.gz", c.bytes);
    Results<data_wapi_signal::GetSmChangeDateRsp> sm(
        data_wapi_signal::GetCommonSignals().sigGetSmChangeDate);
    HttpRequestFileInfo request;
    request.url = Http("/sm/Simu_Kline_File_1.gz");
    request.localPath = UserPath("work/sm/Simu_Kline_File_1.gz");
    DataWapi::GetInstance()->DoGetSmChangeDate(request, 1, CdnDomain(), SourceDomain());
    ASSERT_TRUE(loops_.RunUntil([&] { return !sm.got.empty(); }));
    EXPECT_EQ(0, sm.got[0].first);
    EXPECT_TRUE(sm.got[0].second.changes.empty());
  }
}

// Every reply posts: the chart waits for it.
TEST_F(DataFilesTest, Md5QueriesPostForEveryReply) {
  struct Case {
    const char* fixture;
    int ok;
    const wchar_t* md5;
  };
  const Case cases[] = {
      {"Md5OfDateFile/good", 1, L"0f343b0931126a20f133d67c2b018a3b"},
      {"Md5OfDateFile/wrong_root", 0, L""},
      {"Md5OfDateFile/no_md5", 0, L""},
      {"Md5OfDateFile/malformed", 0, L""},
      {"", 0, L""},  // 404.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_TRUE(sim_->Reset());
    // An empty fixture name sets no route. Reset has just removed the earlier ones, so the server
    // answers 404 for this case.
    if (*c.fixture) {
      ASSERT_TRUE(sim_->Route("/IDR_URL_LHB_MD5OfDateFile", c.fixture));
      ASSERT_TRUE(sim_->Route("/IDR_URL_BLOCKTRADE_MD5OFDATEFILE", c.fixture));
    }
    Results<data_wapi_signal::GetLhbMd5OfDateFileRsp> lhb(
        data_wapi_signal::GetLhbSignals().sigGetLhbMd5OfDateFile);
    Results<data_wapi_signal::GetBlockTradeMd5OfDateFileRsp> block(
        data_wapi_signal::GetCommonSignals().sigGetBlockTradeMd5OfDateFile);
    // One request record serves both queries with its URL exchanged between them; the id 41 must
    // come back in the reply, so the caller can match the two.
    HttpRequestInfo request;
    request.requestId = 41;
    request.url = Http("/IDR_URL_LHB_MD5OfDateFile");
    DataWapi::GetInstance()->DoGetLhbMd5OfDateFile(request);
    request.url = Http("/IDR_URL_BLOCKTRADE_MD5OFDATEFILE");
    DataWapi::GetInstance()->DoGetBlockTradeMd5OfDateFile(request);
    ASSERT_TRUE(loops_.RunUntil([&] { return !lhb.got.empty() && !block.got.empty(); }));
    EXPECT_EQ(c.ok, lhb.got[0].first);
    EXPECT_EQ(c.md5, lhb.got[0].second.md5);
    EXPECT_EQ(41, lhb.got[0].second.request.requestId);
    EXPECT_EQ(c.ok, block.got[0].first);
    EXPECT_EQ(c.md5, block.got[0].second.md5);
  }
}

// --- Indicator files ---------------------------------------------------------

template <class Rsp>
std::pair<int, Rsp> RunZb(wapi_test::AppLoopsEnv& loops,
                          sigslot::signal2<int, const Rsp&, sigslot::multi_threaded_local>& signal,
                          void (DataWapi::*task)(const HttpRequestFileInfo&,
                                                 int,
                                                 const std::wstring&,
                                                 const std::wstring&),
                          const std::wstring& url,
                          const std::wstring& local,
                          const std::wstring& cdn,
                          const std::wstring& source) {
  // Connected before the task starts, so the result cannot be missed. The task runs on the calling
  // thread and the loop is then turned until its signal has been handled.
  Results<Rsp> results(signal);
  HttpRequestFileInfo request;
  request.url = url;
  request.localPath = local;
  (DataWapi::GetInstance()->*task)(request, 100600000, cdn, source);
  EXPECT_TRUE(loops.RunUntil([&] { return !results.got.empty(); }));
  // The flag -1 stands for "no signal came" and differs from the 0 and 1 that tasks report, so a
  // caller's comparison fails cleanly instead of reading an empty list.
  return results.got.empty() ? std::pair<int, Rsp>{-1, Rsp()} : results.got[0];
}

TEST_F(DataFilesTest, EveryIndicatorKindReadsItsRecords) {
  // Every indicator fixture goes to the source listener alone, so each kind also has to pass
  // through the change from the CDN domain to the source domain.
  for (const fs::directory_entry& e : fs::directory_iterator(Fixtures() + "zb"))
    ServeFixture("source", "zb/" + e.path().filename().string(),
                 "zb/" + e.path().filename().string());
  auto& common = data_wapi_signal::GetCommonSignals();
  auto url = [&](const char* name) { return Http(std::string("/zb/") + name); };
  auto local = [&](const char* name) { return UserPath(std::string("work/zb/") + name); };
  const std::wstring cdn = CdnDomain(), source = SourceDomain();
  std::vector<std::vector<int>> keys;
  // Generic over the item type, since each kind has records of its own; the date is the key in all
  // of them.
  auto keys_of = [](const auto& items) {
    std::vector<int> k;
    for (const auto& [date, item] : items)
      k.push_back(date);
    return k;
  };
// A macro because three things vary with the kind: the signal member, the record type behind it
// and the task's name, which is joined as DoGetZbDataShx and so on. A new kind needs one more line
// below.
#define RUN_KIND(Op, Member, File)                                                                 \
  {                                                                                                \
    auto r = RunZb(loops_, common.Member, &DataWapi::Do##Op, url(File), local(File), cdn, source); \
    EXPECT_EQ(1, r.first) << #Op;                                                                  \
    keys.push_back(keys_of(r.second.items));                                                       \
  }
  RUN_KIND(GetZbDataMarginDelta, sigGetZbDataMarginDelta, "margin_data_100600000_0.dat.gz")
  RUN_KIND(GetZbDataShx, sigGetZbDataShx, "shx_100600000_0.dat.gz")
  RUN_KIND(GetZbDataCI, sigGetZbDataCI, "ci_100600000_0.dat.gz")
  RUN_KIND(GetZbDataGztd, sigGetZbDataGztd, "gztd_100600000_0.dat.gz")
  RUN_KIND(GetDataGzfw, sigGetDataGzfw, "gzfw_100600000_0.dat.gz")
  RUN_KIND(GetZbDataLtmxGzzz, sigGetZbDataLtmxGzzz, "gzzz_100600000_0.dat.gz")
  RUN_KIND(GetZbDataLtmxQsqb, sigGetZbDataLtmxQsqb, "qsqb_100600000_0.dat.gz")
  RUN_KIND(GetZbDataHcsw, sigGetZbDataHcsw, "phcsw_100600000_0.dat.gz")
#undef RUN_KIND
  for (const std::vector<int>& k : keys)
    EXPECT_EQ((std::vector<int>{20060102, 20060103, 20060104}), k);

  // Field placement of two layouts.
  auto shx = RunZb(loops_, common.sigGetZbDataShx, &DataWapi::DoGetZbDataShx,
                   url("shx_100600000_0.dat.gz"), local("shx_100600000_0.dat.gz"), cdn, source);
  // The fields are copied into int64_t variables before the comparison because EXPECT_EQ binds
  // references to its arguments, which a field of a packed record would not allow.
  const ZbShxItem shx_item = shx.second.items.at(20060103);
  const int64_t shx_value1 = shx_item.value1, shx_value2 = shx_item.value2;
  EXPECT_EQ(7001, shx_value1);
  EXPECT_EQ(90001, shx_value2);
  auto margin = RunZb(loops_, common.sigGetZbDataMarginDelta, &DataWapi::DoGetZbDataMarginDelta,
                      url("margin_data_100600000_0.dat.gz"),
                      local("margin_data_100600000_0.dat.gz"), cdn, source);
  const ZbMarginDeltaItem margin_item = margin.second.items.at(20060104);
  const int64_t margin_value2 = margin_item.value2;
  EXPECT_EQ(20002, margin_value2);

  // The market-wide PE file.
  Results<data_wapi_signal::GetDataPEDailyRsp> pe(common.sigGetDataPEDaily);
  HttpRequestFileInfo request;
  request.url = url("pe_daily.dat.gz");
  request.localPath = local("pe_daily.dat.gz");
  DataWapi::GetInstance()->DoGetDataPEDaily(request, cdn, source);
  ASSERT_TRUE(loops_.RunUntil([&] { return !pe.got.empty(); }));
  EXPECT_EQ(1, pe.got[0].first);
  EXPECT_EQ(3u, pe.got[0].second.items.size());

  // The valuation channel leaves no file behind; the others stay.
  const std::vector<std::string> files = UserFiles();
  // Looks for leftovers of the valuation channel by name, since the unpacked files of the other
  // kinds are expected to stay.
  for (const std::string& f : files)
    EXPECT_EQ(std::string::npos, f.find("gztd")) << f;
  EXPECT_TRUE(FileExists(UserDir() + "work/zb/shx_100600000_0.dat"));
  EXPECT_TRUE(FileExists(UserDir() + "work/zb/gzfw_100600000_0.dat"));
}

// A P/E band file that does not read is not kept for the next fetch.
TEST_F(DataFilesTest, AValuationBandFileThatDoesNotReadIsRemoved) {
  // The file exists on the CDN and cannot be unpacked, so the download succeeds and the reading
  // fails.
  ServeFixture("http", "zb/gzfw_1_0.dat.gz", "zb_cases/truncated.dat.gz");
  auto r = RunZb(loops_, data_wapi_signal::GetCommonSignals().sigGetDataGzfw,
                 &DataWapi::DoGetDataGzfw, Http("/zb/gzfw_1_0.dat.gz"),
                 UserPath("work/zb/gzfw_1_0.dat.gz"), CdnDomain(), SourceDomain());
  EXPECT_EQ(0, r.first);
  // The message after << is evaluated when the check fails, and then the list has a first element,
  // so front() is not called on an empty list.
  EXPECT_TRUE(UserFiles().empty()) << UserFiles().front();
}

// Sends damaged indicator files through one task. A bad header or record area gives flag 0 and no
// items. If the main records read well but the name of the further part is refused, the three
// records are still delivered, with flag 0 to show that the set is incomplete.
TEST_F(DataFilesTest, BadHeadersAndPartsFailSafely) {
  struct Case {
    const char* fixture;
    int ok;
    size_t items;
    const char* part_requested;  // A path the server must have been asked for.
  };
  // The first two rows mark the lower limit: short28 is refused, while min29 reads as a valid file
  // without records. In part_two the main file and its part give four dates together, and in
  // same_date the records fall on one key, which leaves one item.
  const Case cases[] = {
      {"short28", 0, 0, nullptr},
      {"min29", 1, 0, nullptr},
      {"neg_offset", 0, 0, nullptr},
      {"neg_length", 0, 0, nullptr},
      {"length_past_end", 0, 0, nullptr},
      {"offset_past_end", 0, 0, nullptr},
      {"small_record_size", 0, 0, nullptr},
      {"neg_record_size", 0, 0, nullptr},
      {"huge_count", 0, 0, nullptr},
      {"neg_count", 0, 0, nullptr},
      {"records_past_area", 0, 0, nullptr},
      {"part_length_huge", 0, 0, nullptr},
      {"part_all_zero", 0, 3, nullptr},
      {"part_dotdot", 0, 3, nullptr},
      {"part_slash", 0, 3, nullptr},
      {"part_long", 0, 3, nullptr},
      {"part_two", 1, 4, "/zb/gztd_1_a.dat.gz"},
      {"same_date", 1, 1, nullptr},
      {"truncated", 0, 0, nullptr},
  };
  // Both parts are served for all cases, so a request for the second one would succeed and be seen
  // in the log. The check below allows the first one alone.
  ServeFixture("http", "zb/gztd_1_a.dat.gz", "zb_cases/part_two_a.dat.gz");
  ServeFixture("http", "zb/gztd_1_b.dat.gz", "zb_cases/part_two_b.dat.gz");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ASSERT_TRUE(sim_->Reset());
    // Overwrites the same served file in each round. The client asks for an unchanged path, so any
    // difference in the result comes from the file's contents.
    ServeFixture("http", "zb/gztd_1_0.dat.gz", std::string("zb_cases/") + c.fixture + ".dat.gz");
    auto r = RunZb(loops_, data_wapi_signal::GetCommonSignals().sigGetZbDataGztd,
                   &DataWapi::DoGetZbDataGztd, Http("/zb/gztd_1_0.dat.gz"),
                   UserPath("work/zb/gztd_1_0.dat.gz"), CdnDomain(), SourceDomain());
    EXPECT_EQ(c.ok, r.first);
    EXPECT_EQ(c.items, r.second.items.size());
    // Only the main file and at most the one part were asked for.
    for (const auto& entry : sim_->Log()) {
      // Every logged path is compared with the allowed ones. A refused part name must not turn
      // into a request, whatever path it would have led to.
      const std::string path = entry["path"].asString();
      EXPECT_TRUE(path == "/zb/gztd_1_0.dat.gz" || (c.part_requested && path == c.part_requested))
          << path;
    }
    if (c.part_requested) {
      EXPECT_EQ(1, Requests(c.part_requested));
    }
    // The valuation channel's files are gone, and nothing was written
    // anywhere else.
    EXPECT_TRUE(UserFiles().empty()) << UserFiles().front();
  }
}

// The main file and its part both hold 20260107. Parts are merged after the main file and replace
// what is there, so the date appears once, with the part's values.
TEST_F(DataFilesTest, PartRecordsReplaceTheMainFilesOfTheSameDate) {
  ServeFixture("http", "zb/gztd_1_0.dat.gz", "zb_cases/part_two.dat.gz");
  ServeFixture("http", "zb/gztd_1_a.dat.gz", "zb_cases/part_two_a.dat.gz");
  auto r = RunZb(loops_, data_wapi_signal::GetCommonSignals().sigGetZbDataGztd,
                 &DataWapi::DoGetZbDataGztd, Http("/zb/gztd_1_0.dat.gz"),
                 UserPath("work/zb/gztd_1_0.dat.gz"), CdnDomain(), SourceDomain());
  ASSERT_EQ(1, r.first);
  std::vector<int> keys;
  for (const auto& [date, item] : r.second.items)
    keys.push_back(date);
  EXPECT_EQ((std::vector<int>{20260105, 20260106, 20260107, 20260108}), keys);
  // 20260107 is the part's first record (i = 0), not the main file's third.
  EXPECT_EQ(1, r.second.items.at(20260107).lines[0][0]);
  // The part's next record is for a date that the main file lacks, so it is added instead of
  // replacing one.
  EXPECT_EQ(8, r.second.items.at(20260108).lines[0][0]);
}

// A record gets the quarter end before it as an extra entry with value 0, unless a real record has
// that date. For 20260515 that is 20260331, and for a real 20260331 it is 20251231; the added
// entries do not produce further ones.
TEST_F(DataFilesTest, ForeignHoldingsGainQuarterEndsWithoutOverwritingRealOnes) {
  struct Case {
    const char* fixture;
    const char* part;           // Fixture of part "p", or null.
    std::map<int, int> value1;  // Date -> value1.
  };
  // In the third case the record of 20260331 comes from the part. Its value 1007 must win over an
  // added 0, so the quarter ends have to be filled in after the parts are merged.
  const Case cases[] = {
      {"foreign_may", nullptr, {{20260331, 0}, {20260515, 1000}}},
      {"foreign_march_may", nullptr, {{20251231, 0}, {20260331, 1000}, {20260515, 1001}}},
      {"foreign_main_march",
       "foreign_main_march_p",
       {{20251231, 0}, {20260331, 1007}, {20260515, 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ServeFixture("http", "zb/foreign_data_1_0.dat.gz",
                 std::string("zb_cases/") + c.fixture + ".dat.gz");
    // The part is served for the one case that has it; the other main files are read without one.
    if (c.part)
      ServeFixture("http", "zb/foreign_data_1_p.dat.gz",
                   std::string("zb_cases/") + c.part + ".dat.gz");
    auto r = RunZb(loops_, data_wapi_signal::GetCommonSignals().sigGetZbDataForeignHold,
                   &DataWapi::DoGetZbDataForeignHold, Http("/zb/foreign_data_1_0.dat.gz"),
                   UserPath("work/zb/foreign_data_1_0.dat.gz"), CdnDomain(), SourceDomain());
    ASSERT_EQ(1, r.first);
    std::map<int, int> got;
    for (const auto& [date, item] : r.second.items) {
      got[date] = item.value1;
      // In these fixtures the real values start at 1000, so 0 identifies an added entry. Its
      // record must carry its own date in head, like a record read from a file.
      if (item.value1 == 0) {
        EXPECT_EQ(date, item.head);
      }
    }
    EXPECT_EQ(c.value1, got);
  }
}

// Two tasks on one local path: the second waits for the first, which
// deletes its files, instead of reading them half-written or gone.
TEST_F(DataFilesTest, TwoTasksOnOnePathTakeTurns) {
  ServeFixture("http", "zb/gztd_100600000_0.dat.gz", "zb/gztd_100600000_0.dat.gz");
  // Slow enough that the two downloads would overlap.
  Json::Value order;
  // At 4000 bytes per second the first download is still running when the second task starts,
  // which is the overlap that the test needs.
  order["throttle_bps"] = 4000;
  ASSERT_TRUE(sim_->Control(order));
  Results<data_wapi_signal::GetZbDataGztdRsp> results(
      data_wapi_signal::GetCommonSignals().sigGetZbDataGztd);
  HttpRequestFileInfo request;
  request.url = Http("/zb/gztd_100600000_0.dat.gz");
  request.localPath = UserPath("work/zb/gztd_100600000_0.dat.gz");
  // The tasks are called directly on two threads instead of through the client's scheduler, so
  // they do run at the same time.
  std::vector<std::thread> tasks;
  for (int i = 0; i < 2; ++i) {
    tasks.emplace_back([&] {
      DataWapi::GetInstance()->DoGetZbDataGztd(request, 100600000, CdnDomain(), SourceDomain());
    });
  }
  for (std::thread& t : tasks)
    t.join();
  // The signals are handled on this thread's loop, so the results appear once it runs, after both
  // threads have ended.
  ASSERT_TRUE(loops_.RunUntil([&] { return results.got.size() == 2; }));
  for (const auto& [ok, rsp] : results.got) {
    EXPECT_EQ(1, ok);
    // Each task must report all three records. The first one deletes its files, so the second has
    // to fetch them again and cannot read what the first had.
    EXPECT_EQ(3u, rsp.items.size());
  }
  EXPECT_TRUE(UserFiles().empty());
}

// --- Client version ----------------------------------------------------------

TEST(UpdaterDecisionTest, VersionsAndUpgradeCodesDecide) {
  struct Case {
    const char* own;
    const char* server;
    int64_t installed;
    int64_t upgrade;
    bool start;
  };
  // Pieces are compared as numbers, so 3.2.9 is older than 3.2.10 although the text sorts the
  // other way. An empty piece counts as 0 and leading zeros are ignored. The fourth piece of the
  // own version takes no part.
  const Case cases[] = {
      {"3.2.9.100", "3.2.10", 5, 5, true},  // 9 < 10 with equal codes.
      {"3.2.10.0", "3.2.9", 5, 5, false},
      {"3.2.10.0", "3.2.9", 4, 5, true},  // Smaller installed code.
      {"3.2.1.57", "3.2", 5, 5, false},   // Not three pieces.
      {"3.2.1.57", "3.2.1.5", 5, 5, false},
      {"3.2.1.57", "3.2", 4, 5, true},
      {"3.2.9.1", "03.2.10", 5, 5, true},   // 3, 2, 10.
      {"3.1.9.1", "3..2.10", 5, 5, false},  // Three pieces: 3, 0, 2.
      {"3.2.1.57", "", 0, 9, false},        // Empty version code.
      {"3.2.1.57", "9.9.9", 0, 0, false},   // Upgrade code 0.
      {"3.2.1.57", "1.0.0", 0, 1, true},    // No version file.
      {"3.2.1.57", "1.0.0", 6, 6, false},
      {"3.2.1.57", "1.0.0", 5, 6, true},
      {"", "9.9.9", 6, 6, false},  // No own version.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " vs " + c.server);
    EXPECT_EQ(c.start, DataWapi::UpdaterWanted(c.own, c.server, c.installed, c.upgrade));
  }
}

// Reuses the server of DataFilesTest and replaces the launcher by one that records its calls, so
// no updater is run. Each test starts with an empty install folder.
class ClientVersionTest : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    sysapi::SetElevatedLauncher(&launcher_);
    std::error_code ignored;
    fs::remove_all(Root() + "/install", ignored);
    // The folders are made and then given mode 0755 explicitly, because the process umask and the
    // private mode of the mkdtemp folder would otherwise decide who can write or enter them.
    fs::create_directories(Root() + "/install/bin");
    ::chmod((Root() + "/install").c_str(), 0755);
    ::chmod((Root() + "/install/bin").c_str(), 0755);
    ::chmod(Root().c_str(), 0755);
  }
  // The launcher is a member of the fixture, so the global pointer to it has to be cleared before
  // the fixture is destroyed.
  void TearDown() override { sysapi::SetElevatedLauncher(nullptr); }
  // The mode is set after writing, because the mode of a newly made file depends on the umask.
  void InstallUpdater(mode_t mode) {
    const std::string path = Root() + "/install/bin/Update";
    ASSERT_TRUE(WriteFile(path, "#!/bin/sh\n"));
    ::chmod(path.c_str(), mode);
  }
  // The task runs on the calling thread, so the launcher's records and the log can be examined as
  // soon as this returns. The token notice is the exception: it comes through the loop.
  void Check(const char* fixture) {
    ASSERT_TRUE(sim_->Route("/IDR_URL_UPGRADE", fixture));
    HttpRequestInfo request;
    request.url = Http("/IDR_URL_UPGRADE?CHECKCODE=5");
    DataWapi::GetInstance()->DoGetClientVersion(request);
  }
  sysapi::RecordingElevatedLauncher launcher_;
};

TEST_F(ClientVersionTest, ANewerClientStartsTheInstalledUpdaterElevated) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "the launcher takes root-owned files only";
  InstallUpdater(0755);
  Check("ClientVersion/newer");
  ASSERT_EQ(1u, launcher_.starts().size());
  const std::string version = sysapi::WideToUtf8(miscutil::GetFileVersion());
  const std::string name = sysapi::WideToUtf8(miscutil::GetModuleFileName());
  // The updater is given its own path, the client's file version, the edition code, and "1" if the
  // running program is called vska, else "0". The test program normally gets "0".
  EXPECT_EQ(
      (std::vector<std::string>{Root() + "/install/bin/Update", version,
                                std::to_string(edition::kEditionCode), name == "vska" ? "1" : "0"}),
      launcher_.starts()[0]);
  // A status text holding 1 counts like the number.
  Check("ClientVersion/text_status");
  // The recorder adds up over the test, so 2 means one more start for the text status.
  EXPECT_EQ(2u, launcher_.starts().size());
}

// The updater is installed with an acceptable mode, so it is the reply that prevents the start.
// Four replies fail on their status, envelope, upgrade code or format; the last one reads well and
// is not newer.
TEST_F(ClientVersionTest, RepliesThatAreNotANewerClientStartNothing) {
  InstallUpdater(0755);
  fs::create_directories(Root() + "/install/data/update");
  for (const char* fixture : {"ClientVersion/text_no_digits", "ClientVersion/expired_no_data",
                              "ClientVersion/no_upgrade_code", "ClientVersion/not_json"}) {
    SCOPED_TRACE(fixture);
    Check(fixture);
  }
  EXPECT_TRUE(launcher_.starts().empty());
  // The installed upgrade code equals the reply's and the reply's version
  // is older: nothing to do.
  WriteFile(Root() + "/install/data/update/version.ini", "[VersionInfo]\nCurrentVersion=999\n");
  // Needs the version file written just above. Without it the installed code would count as 0, and
  // the reply's upgrade code would then ask for the updater.
  Check("ClientVersion/older_same_code");
  EXPECT_TRUE(launcher_.starts().empty());
}

class TokenNotices : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  TokenNotices() {
    data_wapi_signal::GetCommonSignals().sigTokenExpired.connect(this, &TokenNotices::On);
  }
  void On() { ++count; }
  int count = 0;
};

// Status 200001 is the token-expiry notice only when the reply has "data".
TEST_F(ClientVersionTest, AnExpiredTokenNeedsTheEnvelope) {
  TokenNotices notices;
  // Notices are held back after the first until this reset, so one given by an earlier test would
  // hide the one expected here.
  DataWapi::GetInstance()->ResetTokenNoticeForTesting();
  Check("ClientVersion/expired_no_data");
  // The predicate stays false, so the loop runs for the whole 100 ms. That gives an unwanted
  // notice time to arrive before the count is compared with 0.
  loops_.RunUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(0, notices.count);
  Check("ClientVersion/expired");
  // Waits for a count of exactly 1. An expired token is also no reason to start the updater, which
  // the next check covers.
  EXPECT_TRUE(loops_.RunUntil([&] { return notices.count == 1; }));
  EXPECT_TRUE(launcher_.starts().empty());
}

// The reply asks for an update in both cases, so the refusal depends on the file alone. It has to
// leave a line in the log, as the task gives the caller no result.
TEST_F(ClientVersionTest, AnUpdaterOthersCouldChangeOrNoUpdaterIsNotStarted) {
  struct Case {
    const char* what;
    mode_t mode;  // 0: no updater.
  };
  // In 0757 the last digit, 7, includes write permission for other users; that bit is the
  // difference from the accepted 0755.
  const Case cases[] = {{"no updater", 0}, {"writable by others", 0757}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    // Removes the updater of the previous round, so a case with mode 0 really has none.
    fs::remove(Root() + "/install/bin/Update", ignored);
    if (c.mode != 0)
      InstallUpdater(c.mode);
    LogCapture log;
    Check("ClientVersion/newer");
    EXPECT_TRUE(launcher_.starts().empty());
    bool logged = false;
    for (const std::string& line : log.Lines())
      logged |= line.find("DataWapi::RunUpdater | the updater") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

}  // namespace
