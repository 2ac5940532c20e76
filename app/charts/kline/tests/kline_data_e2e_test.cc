// The chart's data features against the local web-API server
// (tools/wapi_sim): the dated mark files by their md5 (same md5, a changed
// one for two charts, a server error, a truncated gzip, a wrong md5, a file
// that does not parse), the chip year walk with a broken local year; and on
// recorded replies the web indicator checks and the CI reference
// registration's lifecycle.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <json/value.h>

#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_modul.h"
#include "app/charts/indicators/zb_region.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_compare.h"
#include "app/charts/kline/kline_marks.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/md5.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"

namespace kline {
namespace {

namespace fs = std::filesystem;
using testing::MakeChipFile;
using testing::MakeDays;
using testing::MakeMarkFile;
using testing::RecordingServices;

// The static inside the function makes the lambda run once, on the first call; later calls return
// the same folder. It points the four VSKA variables at subfolders of a fresh temporary folder, so
// the code under test reads and writes there and not in a real user's data.
const std::string& Root() {
  static const std::string root = [] {
    std::string templ =
        (std::filesystem::temp_directory_path() / "vska-kline-data.XXXXXX").string();
    // mkdtemp replaces the X characters inside templ itself and creates the folder, which is why
    // templ is a writable string and not a literal.
    const char* made = mkdtemp(templ.data());
    const std::string dir = made != nullptr ? made : "/tmp";
    setenv("VSKA_USER_DATA_DIR", (dir + "/user/").c_str(), 1);
    setenv("VSKA_INSTALL_DIR", (dir + "/install/").c_str(), 1);
    setenv("VSKA_LOCAL_DATA_DIR", (dir + "/local/").c_str(), 1);
    setenv("VSKA_RUNTIME_DIR", (dir + "/runtime/").c_str(), 1);
    // The exit handler needs its own copy of the path. atexit takes a plain function, so the
    // lambda cannot capture dir, and root's destructor is registered after this handler and
    // therefore runs before it. The copy on the heap is never freed and is still readable then.
    static const std::string* const kept = new std::string(dir);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return dir;
  }();
  return root;
}
// Exists for its initializer: it calls Root() during static initialization, so the environment
// variables are set before main starts and before a test body can ask for a path.
const bool kRootMoved = !Root().empty();
std::string UserDir() {
  return Root() + "/user/";
}
std::string Served() {
  return Root() + "/served/";
}

// Packs the bytes in one deflate call. The window bits 15 + 16 make zlib write a gzip header and
// trailer instead of the zlib ones. The tests take the md5 of this packed result, not of the XML
// inside it.
std::string Gzip(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size for the settings chosen in deflateInit2, so it has to
  // come after that call. With that much room a single deflate call with Z_FINISH can complete the
  // stream, and no output loop is needed.
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Cuts the buffer from its worst-case size to the bytes really written. Left uncut, the zero
  // padding would become part of the served file and of its md5.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Creates the missing parent folders first, because an ofstream does not, and replaces an existing
// file completely.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that is missing or cannot be opened gives an empty string, not an error, so a comparison
// with expected content fails in the calling test.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class KLineDataE2ETest : public ::testing::Test {
 public:
  // Public because ServerEnvironment calls it from outside the fixture. Clearing the pointer makes
  // a second call harmless and lets SetUpTestSuite start a new server afterwards.
  static void StopServer() {
    delete sim_;
    sim_ = nullptr;
  }

 protected:
  static void SetUpTestSuite() {
    // A server that is already running is kept, so the suite shares one process-wide server until
    // StopServer clears the pointer.
    if (sim_ != nullptr)
      return;
    sim_ = new wapi_test::WapiSim(nullptr, "", Served());
    ASSERT_TRUE(sim_->ok());
    wapi_test::UseRuntimeHttp("", "");
  }

  void SetUp() override {
    // Puts server, disk, settings, texts and mark store back to a known state before each test.
    // The server object itself is shared, so the request counts read through Gets are only
    // meaningful because of this reset.
    ASSERT_TRUE(sim_->Reset());
    std::error_code ignored;
    fs::remove_all(Served(), ignored);
    // Removes the stored md5 entries, mark files and chip years of the previous test. A leftover
    // md5 would suppress a download that the next test expects.
    fs::remove_all(UserDir(), ignored);
    fs::create_directories(Served() + "http");
    fs::create_directories(UserDir());
    data_wapi::FileSettings settings;
    // 16 << 20 is 16,777,216 bytes, a limit of 16 MiB for an unpacked file.
    settings.max_unpacked = size_t{16} << 20;
    DataWapi::GetInstance()->SetFileSettings(settings);
    // The URL texts: every mark and chip address on the plain listener.
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(sim_->http_port());
    std::wstring xml = L"<Language>";
    // Each mark kind gets two addresses. The md5 route is the text key itself, for example
    // /IDR_URL_LHB_MD5OfDateFile, and the packed file lies under /files/. The tests announce,
    // serve and count with exactly these paths.
    for (int k = 0; k < kMarkFileKinds; ++k) {
      const MarkFileSpec& spec = MarkFileSpecOf(static_cast<MarkFileKind>(k));
      xml += L"<Text id=\"" + std::wstring(spec.md5Key) + L"\" value=\"" + base + L"/" +
             spec.md5Key + L"\"/>";
      xml += L"<Text id=\"" + std::wstring(spec.fileKey) + L"\" value=\"" + base + L"/files/" +
             spec.file + L"\"/>";
    }
    xml += L"<Text id=\"IDR_URL_CDN\" value=\"" + base + L"\"/>";
    // The ampersand is written as an entity because this string is parsed as XML; the loaded text
    // holds a plain one. The names between dollar signs are placeholders, filled in when the
    // request is made.
    xml += L"<Text id=\"IDR_URL_GET_CIR_CHANGE_ZB_DATA\" value=\"" + base +
           L"/IDR_URL_GET_CIR_CHANGE_ZB_DATA?STOCKID=$STOCKID$&amp;HOLDERID=$HOLDERID$\"/>";
    // Gives each indicator key a fixed name, such as zb24 for key 24. ShowIndicators and
    // WebZB().Request pass the same names, so an indicator added to a test needs its key in this
    // list.
    for (int key : {23, 24, 27, 31, 40, 41, 42, 43, 44})
      xml += L"<Text id=\"IDR_TEXT_KLINE_ZBCOMM_" + std::to_wstring(key) + L"\" value=\"zb" +
             std::to_wstring(key) + L"\"/>";
    xml += L"</Language>";
    // The text map belongs to a singleton and outlives a test. Clearing it before loading drops
    // texts that an earlier test added, such as the compare address.
    DuiLib::CResourceManager::GetInstance()->ResetTextMap();
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(xml.c_str());
    // The mark store is a singleton too. It is reset last, when the folders are already empty and
    // the addresses already point at the local server.
    KLineMarkFiles::Instance().ResetForTesting();
  }

  // The path is relative and has no leading slash: "files/a.gz" is stored below served/http and is
  // requested as "/files/a.gz". That is why the tests put "/" in front when they pass the same
  // name to Gets.
  static void ServeFile(const std::string& path, const std::string& bytes) {
    WriteFile(fs::path(Served()) / "http" / path, bytes);
  }
  // Counts only the logged GET requests for this path; entries with another method add nothing.
  static int Gets(const std::string& path) {
    int n = 0;
    for (const auto& entry : sim_->Log(path))
      n += entry["method"].asString() == "GET" ? 1 : 0;
    return n;
  }
  // Makes the route answer with a small XML document holding the md5. The text goes in unescaped,
  // which is fine for hex digits. The result says whether the server took the order, so callers
  // assert it.
  static bool AnnounceMd5(const std::string& route, const std::string& md5) {
    Json::Value order;
    order["route"] = route;
    order["inline"]["body_text"] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><HeroTradeDate><md5>" + md5 +
        "</md5></HeroTradeDate>";
    order["inline"]["headers"]["Content-Type"] = "text/xml";
    return sim_->Control(order);
  }
  static bool RouteInline(const std::string& route, const Json::Value& fixture) {
    Json::Value order;
    order["route"] = route;
    order["inline"] = fixture;
    return sim_->Control(order);
  }
  // Runs the UI loop until the store took |md5_replies| md5 replies since
  // the test began and no download of the dragon-tiger file is pending.
  bool Settle(int md5_replies) {
    const KLineMarkFiles& files = KLineMarkFiles::Instance();
    // Both conditions are needed. An md5 reply may itself start a download, so the reply count
    // alone could be reached while the file is still on its way, and the pending request alone is
    // also zero before the first reply has come.
    return loops_.RunUntil([&] {
      return files.md5_replies(kMarkLhb) >= md5_replies && files.pending_request(kMarkLhb) == 0;
    });
  }
  static fs::path UserPath(const std::wstring& path) { return fs::path(sysapi::WideToUtf8(path)); }
  // Sorted because directory iteration has no defined order and the tests compare whole lists.
  // With the error code overload a missing folder gives an empty list instead of an exception.
  static std::vector<std::string> LhbFolderFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(UserDir() + "work/lhb", ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  wapi_test::AppLoopsEnv loops_;
  RecordingServices services_;
  static wapi_test::WapiSim* sim_;
};
wapi_test::WapiSim* KLineDataE2ETest::sim_ = nullptr;

class ServerEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // The order matters: the web API client is stopped before the server is deleted, so no request
    // is still running against a server that is gone. Environments are torn down after all tests
    // have finished.
    DataWapi::GetInstance()->Stop();
    KLineDataE2ETest::StopServer();
  }
};
// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const ::testing::Environment* const g_server =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Shows |names| on the chart's panes, one sub-pane each (instances without
// a formula behind them: the web indicators are looked up by name only).
void ShowIndicators(CKLineChartPanelUI* chart, const std::vector<std::wstring>& names) {
  if (chart->ZBPanes() == nullptr)
    chart->InitZB();
  ZBRegionMgr* panes = chart->ZBPanes();
  // Deletes from the back so that the remaining indexes do not shift while the loop runs.
  while (panes->region_count() > 1)
    panes->DeleteRegion(panes->region_count() - 1);
  if (panes->region_count() == 1)
    panes->DeleteRegion(0);
  else
    panes->NewRegion();
  for (const std::wstring& name : names) {
    auto* instance = new ZBModul;
    // The module keeps its name in GBK while the language texts are wide, so the name has to be
    // converted or the lookup by name would not match.
    instance->name = sysapi::WideToGbk(name);
    instance->refs = 1;
    panes->NewRegion()->moduls.push_back(instance);
  }
}

// Shows the stock first and then connects the data features. Connecting is what makes the chart
// ask for the mark md5, so each call adds one to the replies a test must wait for.
void FullChart(CKLineChartPanelUI* chart, int16_t market, const std::wstring& code) {
  testing::ShowChart(chart, kPeriodDay, market, code);
  chart->ConnectDataFeatures();
}

// Adds up the marks over all codes in the map, not just those of the shown stock, so a mark that
// landed under a wrong code is counted as well.
size_t LhbMarksOf(const CKLineChartPanelUI& chart) {
  size_t n = 0;
  for (const auto& [code, marks] : chart.Marks().m_mapLhbMarks)
    n += marks.size();
  return n;
}

TEST_F(KLineDataE2ETest, MarkFileFollowsItsMd5ForEveryChart) {
  const std::string route = "/IDR_URL_LHB_MD5OfDateFile";
  const std::string file = "files/Hero_Stock_Dates.xml.gz";
  // Codes 000001.. : Ping An (0/000001, an A share) has marks, the
  // Shanghai index 1/000001 must not get them.
  const std::string v1 = Gzip(MakeMarkFile(kMarkLhb, 3, 4, 1));
  // The announced md5 is that of the gzip bytes as served. Hashing the unpacked XML here would
  // make the download fail its check.
  const std::string md5_1 = AUtil::Md5Hex(v1);
  ServeFile(file, v1);
  ASSERT_TRUE(AnnounceMd5(route, md5_1));

  CKLineChartPanelUI a, b, index;
  FullChart(&a, 0, L"000001");
  FullChart(&b, 0, L"000001");
  FullChart(&index, 1, L"000001");
  // Three charts asked for the md5; one download served them all.
  ASSERT_TRUE(Settle(3));
  // Replies and downloads are counted apart: three md5 replies, but a single file request, and
  // that one download gave both charts of 000001 their four marks.
  EXPECT_EQ(1, Gets("/" + file));
  EXPECT_EQ(1, KLineMarkFiles::Instance().downloads_started(kMarkLhb));
  EXPECT_EQ(4u, LhbMarksOf(a));
  EXPECT_EQ(4u, LhbMarksOf(b));
  EXPECT_EQ(0u, LhbMarksOf(index));
  EXPECT_EQ(sysapi::Utf8ToWide(md5_1), StoredMarkMd5(kMarkLhb));
  EXPECT_EQ((std::vector<std::string>{"Hero_Stock_Dates.xml", "md5config.ini"}), LhbFolderFiles());

  // The same md5 again: no download.
  a.Marks().RequestLhbDateFileMd5();
  ASSERT_TRUE(Settle(4));
  EXPECT_EQ(1, Gets("/" + file));

  // Changed md5, but the download fails in every way: nothing changes, no
  // temporary file stays, and each later md5 reply tries again.
  const std::string v2 = Gzip(MakeMarkFile(kMarkLhb, 5, 2, 1));
  const std::string md5_2 = AUtil::Md5Hex(v2);
  Json::Value server_error;
  server_error["status"] = 500;
  server_error["body_text"] = "error";
  // Two empty strings have a special meaning. An empty served makes the route answer 500, and an
  // empty announced stands for the md5 of the served bytes. The "not XML" case uses the latter, so
  // its md5 matches and only the parse can reject it.
  struct Case {
    const char* name;
    std::string served;  // file bytes (empty: the route answers 500)
    std::string announced;
  };
  const Case failures[] = {
      {"500", "", md5_2},
      {"truncated gzip", v2.substr(0, v2.size() / 2), md5_2},
      {"wrong md5", v2, AUtil::Md5Hex("something else")},
      {"not XML", Gzip("<list><StockHeroOnListDate>"), ""},
  };
  // Three replies from showing the charts and one from the repeated request make 4. The four
  // failures bring it to 8, the two requests for the good file to 10 and the upper-case md5 to 11.
  int replies = 4;
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's file and route and starts the request log anew, so the count below
    // belongs to this case alone.
    ASSERT_TRUE(sim_->Reset());
    if (c.served.empty())
      ASSERT_TRUE(RouteInline("/" + file, server_error));
    else
      ServeFile(file, c.served);
    const std::string announced = c.announced.empty() ? AUtil::Md5Hex(c.served) : c.announced;
    ASSERT_TRUE(AnnounceMd5(route, announced));
    b.Marks().RequestLhbDateFileMd5();
    ASSERT_TRUE(Settle(++replies));
    // At least one request, not exactly one: the test leaves open how often a failed download is
    // tried.
    EXPECT_GE(Gets("/" + file), 1);
    // The stored md5 must stay the old one. Storing the announced one after a failure would make
    // the next reply look unchanged, and the new file would never be fetched.
    EXPECT_EQ(sysapi::Utf8ToWide(md5_1), StoredMarkMd5(kMarkLhb));
    EXPECT_EQ(4u, LhbMarksOf(a));
    EXPECT_EQ((std::vector<std::string>{"Hero_Stock_Dates.xml", "md5config.ini"}),
              LhbFolderFiles());
  }

  // The good new file: one download for both charts.
  ASSERT_TRUE(sim_->Reset());
  ServeFile(file, v2);
  ASSERT_TRUE(AnnounceMd5(route, md5_2));
  a.Marks().RequestLhbDateFileMd5();
  b.Marks().RequestLhbDateFileMd5();
  replies += 2;
  ASSERT_TRUE(Settle(replies));
  EXPECT_EQ(1, Gets("/" + file));
  EXPECT_EQ(2u, LhbMarksOf(a));
  EXPECT_EQ(2u, LhbMarksOf(b));
  EXPECT_EQ(sysapi::Utf8ToWide(md5_2), StoredMarkMd5(kMarkLhb));
  // The copy on disk is the unpacked XML, so it is compared with the generator's output without
  // Gzip.
  EXPECT_EQ(MakeMarkFile(kMarkLhb, 5, 2, 1), ReadFile(UserPath(MarkFilePath(kMarkLhb))));

  // An md5 that differs only in letter case is another md5.
  std::string upper = md5_2;
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& ch : upper)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ASSERT_TRUE(sim_->Reset());
  ServeFile(file, v2);
  ASSERT_TRUE(AnnounceMd5(route, upper));
  a.Marks().RequestLhbDateFileMd5();
  ASSERT_TRUE(Settle(++replies));
  EXPECT_EQ(1, Gets("/" + file));
}

TEST_F(KLineDataE2ETest, BrokenLocalMarkFileIsFetchedAgain) {
  const std::string route = "/IDR_URL_LHB_MD5OfDateFile";
  const std::string file = "files/Hero_Stock_Dates.xml.gz";
  const std::string good = Gzip(MakeMarkFile(kMarkLhb, 2, 3, 1));
  const std::string md5 = AUtil::Md5Hex(good);
  // A torn local copy whose md5 was stored.
  WriteFile(UserPath(MarkFilePath(kMarkLhb)), "<list><StockHero");
  // Writes the entry as the store would: the section is the packed file's name and the key is md5.
  // It equals the announced md5, so only the broken content can lead to a new download.
  sysapi::WritePrivateProfileStringW(L"Hero_Stock_Dates.xml.gz", L"md5",
                                     sysapi::Utf8ToWide(md5).c_str(),
                                     MarkMd5ConfigPath(kMarkLhb).c_str());
  ServeFile(file, good);
  ASSERT_TRUE(AnnounceMd5(route, md5));
  CKLineChartPanelUI chart;
  FullChart(&chart, 0, L"000001");
  ASSERT_TRUE(Settle(1));
  EXPECT_EQ(0, Gets("/" + file));  // the parse failed and dropped the md5
  EXPECT_EQ(L"", StoredMarkMd5(kMarkLhb));
  // The entry is now empty and differs from the announced md5, so this second reply starts the
  // download. A file that is readable but broken thus needs two replies, while an unreadable one
  // is replaced at the first, as the next test shows.
  chart.Marks().RequestLhbDateFileMd5();
  ASSERT_TRUE(Settle(2));
  EXPECT_EQ(1, Gets("/" + file));
  EXPECT_EQ(3u, LhbMarksOf(chart));
}

// A stored md5 whose local file cannot be read (gone, or a link to nothing)
// no longer stands for a file: its entry is dropped and the file is
// downloaded at that md5 reply.
TEST_F(KLineDataE2ETest, UnreadableLocalMarkFileWithAStoredMd5IsDownloaded) {
  const std::string route = "/IDR_URL_LHB_MD5OfDateFile";
  const std::string file = "files/Hero_Stock_Dates.xml.gz";
  const std::string good = Gzip(MakeMarkFile(kMarkLhb, 2, 3, 1));
  const std::string md5 = AUtil::Md5Hex(good);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& p) { fs::create_directories(p.parent_path()); }},
      {"dangling link",
       [](const fs::path& p) {
         // create_symlink does not create folders, so the parent has to exist first.
         fs::create_directories(p.parent_path());
         // Nothing creates gone.xml, so the path exists as a link but cannot be opened for
         // reading.
         fs::create_symlink(p.parent_path() / "gone.xml", p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sim_->Reset());
    std::error_code ignored;
    fs::remove_all(UserDir() + "work", ignored);
    // Without this reset the second case could still hold the marks loaded by the first one and
    // pass without reading anything.
    KLineMarkFiles::Instance().ResetForTesting();
    const fs::path local = UserPath(MarkFilePath(kMarkLhb));
    c.spoil(local);
    sysapi::WritePrivateProfileStringW(L"Hero_Stock_Dates.xml.gz", L"md5",
                                       sysapi::Utf8ToWide(md5).c_str(),
                                       MarkMd5ConfigPath(kMarkLhb).c_str());
    ServeFile(file, good);
    ASSERT_TRUE(AnnounceMd5(route, md5));
    // Read before the chart is shown, so that the wait below is for one reply more than at this
    // point, whatever the counter stood at.
    const int replies = KLineMarkFiles::Instance().md5_replies(kMarkLhb);
    CKLineChartPanelUI chart;
    FullChart(&chart, 0, L"000001");
    ASSERT_TRUE(Settle(replies + 1));
    EXPECT_EQ(1, Gets("/" + file));
    EXPECT_EQ(3u, LhbMarksOf(chart));
    EXPECT_EQ(sysapi::Utf8ToWide(md5), StoredMarkMd5(kMarkLhb));
    EXPECT_EQ(MakeMarkFile(kMarkLhb, 2, 3, 1), ReadFile(local));
  }
}

// --- Chips ---------------------------------------------------------------------

TEST_F(KLineDataE2ETest, ChipYearWalkLoadsLocalYearsAndRefetchesBadOnes) {
  // The trade date fixes the newest year of the walk: 2023 is the first year requested.
  services_.SetTradeDate(20231218);
  CKLineChartPanelUI chart;
  FullChart(&chart, 1, L"600000");
  const RecordingServices::Request* req = services_.Last("kline");
  ASSERT_NE(nullptr, req);
  // The 1900 bars must reach back beyond March 2017. The two loops below that move the first shown
  // bar have no range check and rely on bars existing at the dates they look for.
  services_.EmitKLine(*req, MakeDays(20231215, 1900, 10, 3));
  ChipDistView view;
  chart.Chips().m_pChipView = &view;
  // The number in the file name is the security id: market 1 followed by the code padded to eight
  // digits gives 100600000.
  const std::string name = "cost_100600000.dat";
  const fs::path folder = fs::path(UserDir()) / "work" / "chip";
  // 2020 is a good local year, 2021 a broken one.
  WriteFile(folder / ("2020_" + name), MakeChipFile(2020, 3, 4));
  WriteFile(folder / ("2021_" + name), MakeChipFile(2021, 3, 4).substr(0, 50));
  // 2020 is left out because its local copy is good. 2018 and 2017 are served from the start, so
  // that the zero count for 2018 shows it was not asked for, not merely that it was unavailable.
  for (int year : {2017, 2018, 2019, 2021, 2022, 2023})
    ServeFile("tdata/cost_dist/" + std::to_string(year) + "/" + name + ".gz",
              Gzip(MakeChipFile(year, 2, 5)));
  // The first shown bar in 2019.
  int first = 0;
  // Series keys carry the time of day in their last four digits: 201906030000 / 10000 is the date
  // 20190603.
  while (chart.Data().Series().GetShowItemKey(first) / 10000 < 20190601)
    ++first;
  chart.Window().nShowBegin = first;
  // Makes the next call start again from the newest year, as if no year had been loaded.
  chart.Chips().m_chipData.m_nEarliestLoadedDate = kChipNothingLoaded;
  chart.Chips().LoadChipFiles();
  EXPECT_EQ(4u, chart.Chips().m_mmapChipReq.size());  // 2023, 2022, 2021 (broken) and 2019
  ASSERT_TRUE(loops_.RunUntil([&] { return chart.Chips().m_mmapChipReq.empty(); }));
  const auto gets = [&](int year) {
    return Gets("/tdata/cost_dist/" + std::to_string(year) + "/" + name + ".gz");
  };
  for (int year : {2019, 2021, 2022, 2023})
    EXPECT_EQ(1, gets(year)) << year;
  EXPECT_EQ(0, gets(2020));
  EXPECT_EQ(0, gets(2018));
  // 2 records of each fetched year and 3 of the local 2020.
  EXPECT_EQ(2u * 4 + 3, chart.Chips().m_chipData.m_mapRecords.size());
  EXPECT_EQ(MakeChipFile(2021, 2, 5), ReadFile(folder / ("2021_" + name)));
  // Scrolling back into 2017 handles 2018 and 2017 only.
  while (chart.Data().Series().GetShowItemKey(first) / 10000 > 20170301)
    --first;
  chart.Window().nShowBegin = first;
  chart.Chips().LoadChipFiles();
  ASSERT_TRUE(loops_.RunUntil([&] { return chart.Chips().m_mmapChipReq.empty(); }));
  EXPECT_EQ(1, gets(2018));
  EXPECT_EQ(1, gets(2017));
  EXPECT_EQ(1, gets(2023));
  // Two more fetched years bring the sum to 2 * 6 + 3 = 15. The single request for 2023 above
  // shows that years already loaded are not walked again.
  EXPECT_EQ(2u * 6 + 3, chart.Chips().m_chipData.m_mapRecords.size());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(7u, left.size());  // one file per year, no temporary one
}

TEST_F(KLineDataE2ETest, ChipViewPicksTheRecordAndTheNearestLevel) {
  services_.SetTradeDate(20231218);
  CKLineChartPanelUI chart;
  FullChart(&chart, 1, L"600000");
  services_.EmitKLine(*services_.Last("kline"), MakeDays(20231215, 200, 10, 3));
  ChipDistView view;
  chart.Chips().m_pChipView = &view;
  // A chip file generated with no records, followed by one record for 20231215 with five levels.
  // The cases below place the levels from 9.00 to 9.04.
  ASSERT_EQ(ChipFileError::kNone,
            chart.Chips().m_chipData.LoadBytes(MakeChipFile(2023, 0, 0) +
                                               testing::MakeChipRecord(20231215, 5)));
  int bar = chart.Window().nShowEnd;
  // Walks back to the last bar that is not later than the record's date; the assertion after it
  // requires an exact hit.
  while (bar > 0 && chart.Data().Series().GetShowItemKey(bar) / 10000 > 20231215)
    --bar;
  ASSERT_EQ(20231215, chart.Data().Series().GetShowItemKey(bar) / 10000);
  // A price above every level takes the highest, below every level the
  // lowest; the share is the cumulative volume over the total.
  struct Case {
    double price;
    double level;
  };
  for (const Case& c : {Case{100.0, 9.04}, Case{0.5, 9.0}, Case{9.021, 9.02}}) {
    SCOPED_TRACE(c.price);
    // The price is turned into a pixel row and back by the chart, so it is rounded to what one row
    // can show. The tolerance of 0.011 allows for being off by one level of 0.01.
    const int y = chart.PriceToY(c.price);
    chart.Chips().UpdateChipView(bar, y, false);
    ASSERT_NE(nullptr, view.m_pRecord);
    EXPECT_EQ(20231215u, view.m_pRecord->nDate);
    if (chart.YToPrice(y) > 0 && chart.YToPrice(y) < 1e9) {
      EXPECT_NEAR(c.level, view.m_dCursorPrice, 0.011);
    }
  }
  // A bar date without a record shows nothing new.
  chart.Chips().UpdateChipView(bar - 1, 0, false);
  // Still the record from the cases above: a bar without a record of its own leaves the view's
  // record in place.
  EXPECT_EQ(20231215u, view.m_pRecord->nDate);
}

// --- Web indicator replies ----------------------------------------------------------

TEST_F(KLineDataE2ETest, WebIndicatorRepliesAreCheckedBySecurity) {
  CKLineChartPanelUI chart;
  FullChart(&chart, 1, L"600000");
  ShowIndicators(&chart, {L"zb24", L"zb43", L"zb40", L"zb41"});
  chart.WebZB().RequestShown();
  // The expected security id, 100600000 for market 1 and code 600000. The replies below must carry
  // it to be stored.
  const int32_t shown = data_center::SecurityIdFromMarketCode("600000", 1);
  EXPECT_NE(0, chart.WebZB().requests().foreignHold);
  EXPECT_NE(0, chart.WebZB().requests().hcsw40);
  EXPECT_NE(0, chart.WebZB().requests().hcsw41);
  EXPECT_EQ(0, chart.WebZB().requests().ci);
  // The stores belong to a singleton, so they are emptied first; the sizes checked below then
  // count this test's replies only.
  ZBMgr::GetInstance()->ClearStores();
  data_wapi_signal::GetZbDataForeignHoldRsp hold;
  hold.request.requestId = chart.WebZB().requests().foreignHold;
  hold.items[20231215].date = 20231215;
  struct Case {
    const char* name;
    int ok;
    int64_t id;
    int32_t security;
    size_t stored;
  };
  // The accepted reply comes last because the store is not emptied between cases. Each of the
  // first three breaks one condition only, so an expected size of 0 shows that this condition
  // alone is enough to refuse the reply.
  const Case cases[] = {
      {"failed", 0, chart.WebZB().requests().foreignHold, shown, 0},
      {"foreign id", 1, chart.WebZB().requests().foreignHold + 100, shown, 0},
      {"previous stock", 1, chart.WebZB().requests().foreignHold, shown + 1, 0},
      {"good", 1, chart.WebZB().requests().foreignHold, shown, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hold.request.requestId = c.id;
    hold.stockId = c.security;
    chart.WebZB().OnZbDataForeignHoldRsp(c.ok, hold);
    EXPECT_EQ(c.stored, ZBMgr::GetInstance()->ForeignHold(1, "600000").size());
  }
  // The Ltmx series check the security too.
  data_wapi_signal::GetZbDataLtmxGzzzRsp gzzz;
  gzzz.request.requestId = chart.WebZB().requests().ltmxGzzz;
  gzzz.items[20231215].date = 20231215;
  gzzz.stockId = shown + 1;
  chart.WebZB().OnZbDataLtmxGzzzRsp(1, gzzz);
  EXPECT_TRUE(ZBMgr::GetInstance()->GzzzHistory(1, "600000").empty());
  gzzz.stockId = shown;
  chart.WebZB().OnZbDataLtmxGzzzRsp(1, gzzz);
  EXPECT_EQ(1u, ZBMgr::GetInstance()->GzzzHistory(1, "600000").size());
  // Adding key 40 again renews its id; a reply of the older 41 request
  // still counts.
  const int64_t old41 = chart.WebZB().requests().hcsw41;
  // The indicators are taken off the panes first because Request sends nothing for one that is
  // already shown, as the end of this test checks.
  ShowIndicators(&chart, {});
  chart.WebZB().Request(L"zb40");
  data_wapi_signal::GetZbDataHcswRsp hcsw;
  hcsw.request.requestId = old41;
  hcsw.stockId = shown;
  hcsw.items[20231215].date = 20231215;
  chart.WebZB().OnZbDataHcswRsp(1, hcsw);
  EXPECT_EQ(1u, ZBMgr::GetInstance()->Hcsw(1, "600000").size());
  // The real-time replies carry no security: the one of the request must
  // still be shown.
  chart.WebZB().Request(L"zb44");
  EXPECT_TRUE(chart.WebZB().TakeRealTimeReply(1, chart.WebZB().requests().rtQsqb,
                                              chart.WebZB().requests().rtQsqb));
  // The first call used up the request, so the same id is refused now. This keeps a repeated reply
  // from being applied twice.
  EXPECT_FALSE(chart.WebZB().TakeRealTimeReply(1, chart.WebZB().requests().rtQsqb,
                                               chart.WebZB().requests().rtQsqb));
  chart.WebZB().Request(L"zb44");
  const int64_t before_change = chart.WebZB().requests().rtQsqb;
  chart.SetStock(0, L"000001", true, INT_MAX, 0);
  EXPECT_FALSE(chart.WebZB().TakeRealTimeReply(1, before_change, before_change));
  // Back to 600000, since the real-time reply and the lookups below are for that stock.
  chart.SetStock(1, L"600000", true, INT_MAX, 0);
  // A real-time reply of the shown stock becomes the indicator's latest
  // record: the date, then the values in the file's order.
  chart.WebZB().Request(L"zb43");
  data_wapi_signal::GetLtmxZbDataRealTimeGzzzRsp rt;
  rt.request.requestId = chart.WebZB().requests().rtGzzz;
  rt.tradeDate = 20231218;
  rt.rd = 11;
  rt.gr = 22;
  rt.m1 = 33;
  rt.m2 = 44;
  rt.pu = 55;
  chart.WebZB().OnLtmxZbDataRealTimeGzzzRsp(1, rt);
  const ZBDayRecord& latest = ZBMgr::GetInstance()->GzzzLatest(1, "600000");
  // The record is kept as raw bytes. The size is asserted first because the memcpy below reads a
  // whole ZbGzzzItem from it.
  ASSERT_EQ(sizeof(ZbGzzzItem), latest.size());
  ZbGzzzItem stored;
  std::memcpy(&stored, latest.data(), sizeof(stored));
  EXPECT_EQ(20231218, stored.date);
  EXPECT_EQ((std::vector<int32_t>{11, 22, 33, 44, 55}),
            std::vector<int32_t>(std::begin(stored.values), std::end(stored.values)));
  // A second reply of the same request is not taken.
  rt.rd = 99;
  chart.WebZB().OnLtmxZbDataRealTimeGzzzRsp(1, rt);
  std::memcpy(&stored, ZBMgr::GetInstance()->GzzzLatest(1, "600000").data(), sizeof(stored));
  EXPECT_EQ(11, stored.values[0]);
  // An indicator already shown requests nothing.
  const int64_t ci_before = chart.WebZB().requests().ci;
  ShowIndicators(&chart, {L"zb31"});
  chart.WebZB().Request(L"zb31");
  EXPECT_EQ(ci_before, chart.WebZB().requests().ci);
}

TEST_F(KLineDataE2ETest, CIReferenceRegistrationLifecycle) {
  // Answers the chart's current request for its shown stock. The reference security travels as a
  // 32-bit id in the first four bytes of the item's reserved field; 100000300 is market 1, code
  // 000300.
  const auto ci_reply = [](CKLineChartPanelUI& chart, int32_t ref) {
    data_wapi_signal::GetZbDataCIRsp rsp;
    rsp.request.requestId = chart.WebZB().requests().ci;
    rsp.stockId = chart.ShownSecurityId();
    ZbCiItem item;
    item.date = 20231215;
    std::memcpy(item.reserved, &ref, 4);
    rsp.items[item.date] = item;
    chart.WebZB().OnZbDataCIRsp(1, rsp);
  };
  // Reduces the recorded quote requests to those for the reference 000300, in order. Registering
  // or cancelling is told from the push flag, not from the request kind, and requests for the
  // shown stock itself are left out.
  const auto hq = [&]() {
    std::vector<std::string> out;
    for (const auto& r : services_.requests) {
      if ((r.kind == "hq+" || r.kind == "hq-") && r.code == "000300")
        out.push_back(r.push_flag == structs::E_HQ_PUSH_CANCEL ? "cancel" : "reg");
    }
    return out;
  };
  {
    CKLineChartPanelUI chart;
    FullChart(&chart, 1, L"600000");
    chart.WebZB().Request(L"zb31");
    ci_reply(chart, 100000300);
    EXPECT_EQ((std::vector<std::string>{"reg"}), hq());
    // The next reply cancels first, then registers again.
    ci_reply(chart, 100000300);
    EXPECT_EQ((std::vector<std::string>{"reg", "cancel", "reg"}), hq());
    // Removing the indicator cancels.
    chart.WebZB().OnCIRemoved();
    EXPECT_EQ((std::vector<std::string>{"reg", "cancel", "reg", "cancel"}), hq());
    // A stock change cancels too; the old stock's reply is refused.
    chart.WebZB().Request(L"zb31");
    ci_reply(chart, 100000300);
    const int64_t old_id = chart.WebZB().requests().ci;
    chart.SetStock(0, L"000001", true, INT_MAX, 0);
    // The count so far: reg, cancel, reg, cancel, then reg from the new request and cancel from
    // the stock change, which makes 6.
    EXPECT_EQ(6u, hq().size());
    EXPECT_EQ("cancel", hq().back());
    data_wapi_signal::GetZbDataCIRsp late;
    // Built by hand because ci_reply would use the current request id and stock, while this reply
    // has to carry the old ones.
    late.request.requestId = old_id;
    late.stockId = data_center::SecurityIdFromMarketCode("600000", 1);
    chart.WebZB().OnZbDataCIRsp(1, late);
    EXPECT_EQ(6u, hq().size());
    // A disconnect cancels.
    chart.WebZB().Request(L"zb31");
    ci_reply(chart, 100000300);
    structs::NetStatus down;
    down.state = structs::NET_STATE_DISCONNECTED;
    chart.OnNetStatusChangedCb(down);
    EXPECT_EQ("cancel", hq().back());
    // The request after the late reply registered as the 7th entry and the disconnect cancelled as
    // the 8th. The next registration is the 9th, and the cancel by the destructor at the end of
    // the block is the 10th.
    EXPECT_EQ(8u, hq().size());
    // Destruction cancels.
    chart.WebZB().Request(L"zb31");
    ci_reply(chart, 100000300);
    EXPECT_EQ(9u, hq().size());
  }
  EXPECT_EQ(10u, hq().size());
  EXPECT_EQ("cancel", hq().back());
  // Market 8 never registers.
  services_.AddCode(8, "600000", "x");
  CKLineChartPanelUI chart8;
  FullChart(&chart8, 8, L"600000");
  chart8.WebZB().Request(L"zb31");
  ci_reply(chart8, 100000300);
  // The reply matches the request and the stock, yet the count stays at 10, so it is the market
  // that prevents the registration.
  EXPECT_EQ(10u, hq().size());
}

// A fund chosen from the private-fund change detail asks for its change
// series in the shown stock; the answer reaches the chart through the hub
// and becomes the indicator manager's holder-change records.
TEST_F(KLineDataE2ETest, PrivateFundChangeSeriesReachesTheIndicatorManager) {
  CKLineChartPanelUI chart;
  FullChart(&chart, 1, L"600000");
  ZBMgr::GetInstance()->ClearStores();
  Json::Value answer;
  answer["status"] = 200;
  answer["body"]["status"] = 1;
  // Two entries separated by a comma, each starting with its date. Together with the two added
  // quarter ends, 20260331 and 20260630, they give the four records waited for below.
  answer["body"]["data"] = "20260515-1200-200-9.5-2,20260815-0-~1200-9.1-4";
  ASSERT_TRUE(RouteInline("/IDR_URL_GET_CIR_CHANGE_ZB_DATA", answer));
  data_wapi_signal::SmChangeDetailItem fund;
  // The holder name is kept in GBK, so the UTF-8 literal has to be converted.
  fund.holderName = sysapi::Utf8ToGbk("高毅资产");
  fund.holderId = L"7";
  chart.ShowPrivateFundSpans(fund);
  EXPECT_EQ(1, chart.m_bShowPrivateFundSpans);
  ASSERT_TRUE(loops_.RunUntil([] { return ZBMgr::GetInstance()->HolderChange().size() == 4; }));
  const Json::Value log = sim_->Log("/IDR_URL_GET_CIR_CHANGE_ZB_DATA");
  ASSERT_EQ(1u, log.size());
  // Shows both placeholders replaced and the XML entity turned back into a plain ampersand.
  EXPECT_EQ("STOCKID=100600000&HOLDERID=7", log[0]["query"].asString());
  // The two dates and the quarter ends before them that the text left out.
  std::vector<int32_t> dates;
  for (const auto& [date, record] : ZBMgr::GetInstance()->HolderChange())
    dates.push_back(date);
  EXPECT_EQ((std::vector<int32_t>{20260331, 20260515, 20260630, 20260815}), dates);
}

// The compare window asks the web API for the two stocks' rows (hot money
// here) and shows the reply's values; a reply for an older request is not
// taken.
TEST_F(KLineDataE2ETest, CompareWindowShowsTheRowsOfItsReply) {
  const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(sim_->http_port());
  // Adds the compare address to the texts from SetUp; the map is not cleared here.
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      (L"<Language><Text id=\"IDR_URL_STOCK_COMPARE\" value=\"" + base +
       L"/IDR_URL_STOCK_COMPARE?COMPARETYPE=$COMPARETYPE$&amp;STOCKCODE1=$STOCKCODE1$&amp;"
       L"STOCKCODE2=$STOCKCODE2$&amp;BEGAINDATE=$BEGAINDATE$&amp;ENDDATE=$ENDDATE$\"/>"
       L"</Language>")
          .c_str());
  Json::Value first, second;
  first["stockId"] = 100600000;
  first["onlistNum"] = 3;
  first["newTradeDate"] = 20261211;
  second["stockId"] = 200000001;
  second["onlistNum"] = 0;
  second["operateBranchNum"] = 6;
  Json::Value fixture;
  fixture["body"]["status"] = 1;
  // The second stock's row is put first on purpose, so the values land in the right columns only
  // if rows are matched by stockId and not by position.
  fixture["body"]["data"].append(second);
  fixture["body"]["data"].append(first);
  ASSERT_TRUE(RouteInline("/IDR_URL_STOCK_COMPARE", fixture));

  KLine_Stock_Compare wnd(1);
  wnd.SetMessageBox([](const std::wstring&, const std::wstring&) {});
  // Stands in for the stock search and gives the same single hit for whatever text is typed.
  // Market 0 with code 000001 becomes the id 200000001 in the request.
  wnd.SetSearch([](const std::wstring&) {
    return std::vector<KLine_Stock_Compare::Hit>{{0, L"000001", L"平安银行"}};
  });
  wnd.SetStock1(1, L"600000", L"ABC银行");
  wnd.SetDates(20261201, 20261218);
  wnd.OnCompare(L"000001");
  // The cells hold "--" until a reply fills them, so a change in the first stock's cell is the
  // sign that the reply has arrived.
  ASSERT_TRUE(loops_.RunUntil([&] { return wnd.rows()[1].value1 != L"--"; }));
  EXPECT_EQ(L"3次", wnd.rows()[1].value1);  // 股票上榜次数
  EXPECT_EQ(L"--", wnd.rows()[1].value2);   // 0 times
  EXPECT_EQ(L"6家", wnd.rows()[2].value2);  // 操作席位
  EXPECT_EQ(L"2026年12月11日", wnd.rows()[3].value1);
  const Json::Value log = sim_->Log("/IDR_URL_STOCK_COMPARE");
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(
      "COMPARETYPE=heroStock&STOCKCODE1=100600000&STOCKCODE2=200000001&BEGAINDATE=20261201&"
      "ENDDATE=20261218",
      log[0]["query"].asString());
}

}  // namespace
}  // namespace kline
