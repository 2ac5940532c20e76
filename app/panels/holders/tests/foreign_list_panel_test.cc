// The foreign institution list: its records, filter and grid model, and
// the panel against the local web-API servers (the follows from the shared
// server, the hero files of tools/fixtures/make_holder_files.py from a file
// server of this program).
#include "app/panels/holders/foreign_list_panel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/controls/common_grid_ui.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/cir_holder_stock_models.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "qnet/tests/http_test_util.h"

namespace holders {
namespace {

namespace fs = std::filesystem;
using qnet::http::testing::RunCommand;

// Each value here sits exactly on a limit that a test sets: 12 stocks, 8.5, 55 and 6 percent, and
// 3e8, which the filter text "30000" reaches at 10000 a unit. Changing one of them shifts the
// filter cases and the formatted cells that rely on it. The name is stored in GBK, so comparisons
// with wide text go through sysapi.
CirHolderHeroDTO Hero(const std::string& code) {
  CirHolderHeroDTO r;
  r.orgCode = code;
  r.holderName = sysapi::WideToGbk(L"瑞士银行");
  r.stockNum = 12;
  r.avgProfitRatio = 8.5;
  r.maxInvestment = 3e8;
  r.yearPeriodProfitRatio = 6;
  r.allStat.declareAvgThirtyPriceChg = 1.2;
  r.allStat.declareAvgNinetyRatio = 55;
  return r;
}

TEST(CirHolderHeroTest, ReadsTheFileWithItsNoValueMarks) {
  // The file is UTF-8 while records hold GBK, so the name bytes must come back as the same four
  // characters after conversion. The first record has one statistic marked "---" and no stockNum
  // element at all, and both must end as the no-value constants. The unknown <other/> element
  // between the records must not end the list or count as a record.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list><cirHolderHeroDTO>"
      "<holderName>\xE7\x91\x9E\xE5\xA3\xAB\xE9\x93\xB6\xE8\xA1\x8C</holderName>"
      "<orgCode>80001001</orgCode><orgType>3</orgType><hasNew>true</hasNew>"
      "<allStat><declareAvgThirtyPriceChg>---</declareAvgThirtyPriceChg>"
      "<declareAvgNinetyRatio>61.5</declareAvgNinetyRatio></allStat>"
      "</cirHolderHeroDTO><other/><cirHolderHeroDTO><stockNum>7</stockNum>"
      "<orgType>2</orgType></cirHolderHeroDTO></list>";
  const HeroFileResult result = ParseHeroText(xml);
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(2u, result.records.size());
  const CirHolderHeroDTO& a = result.records[0];
  EXPECT_EQ(L"瑞士银行", sysapi::GbkToWide(a.holderName));
  EXPECT_EQ(1, a.orgType) << "an unknown type stays 1";
  EXPECT_TRUE(a.hasNew);
  EXPECT_EQ(kNoValueInt, a.stockNum);
  EXPECT_EQ(kNoValue, a.allStat.declareAvgThirtyPriceChg);
  EXPECT_DOUBLE_EQ(61.5, a.allStat.declareAvgNinetyRatio);
  EXPECT_EQ(7, result.records[1].stockNum);
  // Type 2 is kept as read, so only the unknown 3 above falls back to 1.
  EXPECT_EQ(2, result.records[1].orgType);
  // Elements left open make the whole text fail, rather than giving a list of the records read so
  // far.
  EXPECT_FALSE(ParseHeroText("<list><cirHolderHeroDTO>").ok);
}

// Each case runs HeroPasses with a record, a filter and the followed-only switch. A record must
// have its 30-day statistic, be in the follow map if the switch is on, contain the name text, and
// reach each minimum that is set.
TEST(CirHolderHeroTest, FilterNeedsValuesThatReachItsMinimums) {
  std::map<std::string, data_wapi_signal::LikeListItem> follows;
  follows["80001001"] = data_wapi_signal::LikeListItem();
  CirHolderHeroDTO no_count = Hero("80001002");
  no_count.stockNum = kNoValueInt;
  CirHolderHeroDTO no_ratio = Hero("80001003");
  no_ratio.avgProfitRatio = kNoValue;
  CirHolderHeroDTO unlisted = Hero("80001001");
  // This code is in the follow map, but without the 30-day statistic the record is dropped even by
  // an empty filter.
  unlisted.allStat.declareAvgThirtyPriceChg = kNoValue;
  // The row with all five minimums sets them equal to Hero's own values, so reaching a minimum is
  // enough. The next one asks for 30001, which is 3.0001e8 against a capital of 3e8, and fails. A
  // record without a profit ratio fails even the minimum -100, yet passes when that box is empty.
  // The last two rows differ only in the code: 80001001 is followed, 80001009 is not.
  const struct {
    CirHolderHeroDTO r;
    HeroFilter f;
    bool followed_only;
    bool passes;
  } kCases[] = {
      {Hero("80001001"), HeroFilter(), false, true},
      {unlisted, HeroFilter(), false, false},
      {Hero("80001001"), ReadHeroFilter(L"瑞士", L"", L"", L"", L"", L""), false, true},
      {Hero("80001001"), ReadHeroFilter(L"高盛", L"", L"", L"", L"", L""), false, false},
      {Hero("80001001"), ReadHeroFilter(L"", L"12", L"8.5", L"55", L"30000", L"6"), false, true},
      {Hero("80001001"), ReadHeroFilter(L"", L"", L"", L"", L"30001", L""), false, false},
      // Missing values never reach a set minimum.
      {no_count, ReadHeroFilter(L"", L"1", L"", L"", L"", L""), false, false},
      {no_ratio, ReadHeroFilter(L"", L"", L"-100", L"", L"", L""), false, false},
      {no_ratio, HeroFilter(), false, true},
      {Hero("80001001"), HeroFilter(), true, true},
      {Hero("80001009"), HeroFilter(), true, false},
  };
  int i = 0;
  for (const auto& c : kCases)
    EXPECT_EQ(c.passes, HeroPasses(c.r, c.f, c.followed_only, follows)) << "case " << i++;
  EXPECT_FALSE(ReadHeroFilter(L"", L"", L"", L"", L"", L"").any());
  // The capital box is in units of ten thousand: 50 becomes 50 * 10000 = 500000.
  EXPECT_DOUBLE_EQ(500000, ReadHeroFilter(L"", L"", L"", L"", L"50", L"").min_capital);
}

// Text and colour of a cell are decided separately, which is why the values are picked around
// zero. Record a holds -0.001, which rounds to nothing but is still a fall, and record b holds a
// true 0.
TEST(CirHolderHeroTest, ModelShowsSignedStatisticsAndEscapesNames) {
  CirHolderHeroDTO a = Hero("1");
  a.allStat.declareAvgNinetyPriceChg = -0.001;
  CirHolderHeroDTO b = Hero("2");
  b.allStat.declareAvgNinetyPriceChg = 0;
  b.hasNew = true;
  b.holderName = sysapi::WideToGbk(L"A{c #FF0000}B");
  b.stockNum = kNoValueInt;
  b.maxInvestment = kNoValue;
  GridModelCirHolderHero model;
  model.SetRecords({a, b});
  ASSERT_EQ(8, model.GetColumnCount());
  // The text loses its minus sign after rounding to two decimals, while the colour still follows
  // the raw value -0.001 and shows a fall.
  const GridCellData down = model.FormatRecordCell(a, 143);
  EXPECT_EQ(L"0.00%", down.text.str());
  // Colours are held with red in the low byte, so the skin's #31ED24 reads 0x24ED31 here.
  EXPECT_EQ(0x24ED31u, down.textColor) << "#31ED24";
  EXPECT_EQ(0x24u, down.format);
  const GridCellData zero = model.FormatRecordCell(b, 143);
  EXPECT_EQ(L"0.00%", zero.text.str());
  EXPECT_EQ(0x999999u, zero.textColor);
  EXPECT_EQ(L"---", model.FormatRecordCell(b, 138).text.str());
  EXPECT_EQ(L"---", model.FormatRecordCell(b, 141).text.str());
  EXPECT_EQ(L"3亿", model.FormatRecordCell(a, 141).text.str());
  // Names are put inside markup, so braces that belong to the name are replaced by full-width
  // ones. Otherwise the "{c #FF0000}" in this name would be taken as a colour tag. The icon in
  // front comes from hasNew.
  const GridCellData name = model.FormatRecordCell(b, 137);
  EXPECT_TRUE(name.isMarkup);
  EXPECT_EQ(L"{i util/new.png} {f 1400}{c #F4F636}A｛c #FF0000｝B{/c}{/f}", name.text.str());
  EXPECT_EQ(0x36F6F4u, model.FormatRecordCell(a, 137).textColor) << "#F4F636";
  // A missing count ranks as its mark, above every count.
  int current = 0;
  std::vector<int> selected;
  model.SortRows(5, false, &current, &selected);
  EXPECT_EQ("2", model.RecordOfRow(0)->orgCode);
  // Two records fill rows 0 and 1, so row 2 is the first index past the end and gives null.
  EXPECT_EQ(nullptr, model.RecordOfRow(2));
}

// The first half checks how four counts become bars with a scale, the second how a position's
// floating result is worked out from the declared price and the latest one, and what is shown when
// either is absent.
TEST(CirHolderDetailTest, ResultBarsAndTheFloatingResultOfAPosition) {
  data_wapi_signal::CirHolderBaseInfo info;
  // With no counts the scale still has a height of 10, so the axis is not left with an empty
  // range.
  EXPECT_DOUBLE_EQ(10, HolderResultBars(info).maximum) << "all counts 0";
  info.negativeProfitRatio = 4;
  info.lteThirtyProfitRatio = 8;
  info.lteHundredProfitRatio = 2;
  info.gtHundredProfitRatio = 1;
  const BarChartData bars = HolderResultBars(info);
  // The largest count is 8 and the scale ends at 12, which leaves room above the tallest bar.
  EXPECT_DOUBLE_EQ(12, bars.maximum);
  ASSERT_EQ(4u, bars.items.size());
  const wchar_t* const kCaptions[] = {L"亏损", L"0-30%", L"30-100%", L">100%"};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(kCaptions[i], bars.items[i].x_label);
  EXPECT_EQ(L"8", bars.items[1].value_text);

  data_wapi_signal::CirHolderLastPositionItem a;
  a.market = 1;
  a.stockCode = "600000";
  a.declareClosePrice = 8;
  a.holdNum = 1000;
  a.holdDirection = sysapi::WideToGbk(L"增持");
  data_wapi_signal::CirHolderLastPositionItem b = a;
  b.stockCode = "600001";
  b.declareClosePrice = 0;  // Not given.
  b.holdDirection.clear();
  GridModelCirHolderPositionStock model;
  // Sorting gets its latest price from this source, while FormatCell takes the quote passed to it.
  // Both give 10 here, so the two paths see the same price.
  model.set_price_source([](int, const std::string&) { return 10.0; });
  model.InitColumns({a, b, a});
  ASSERT_EQ(3, model.GetRowCount()) << "a stock listed twice keeps both rows";
  data_center::StockHqRecord quote;
  quote.lastPrice = 10;
  data_center::CWRecord finance;
  data_center::KeySearchStockInfo stock;
  // The result is measured against the declared price: (10 - 8) / 8 = 25.00%.
  const GridCellData up = model.FormatCell(model.rows[0], quote, finance, stock, 163);
  EXPECT_EQ(L"25.00%", up.text.str());
  EXPECT_EQ(0x2728EAu, up.textColor);
  const GridCellData none = model.FormatCell(model.rows[1], quote, finance, stock, 163);
  EXPECT_EQ(L"---", none.text.str()) << "no division by a missing price";
  EXPECT_EQ(0x999999u, none.textColor);
  // The row without a declared price reports no sort value, instead of a number that would rank it
  // among real results.
  EXPECT_FALSE(model.GetSortValue(1, 163).hasValue);
  EXPECT_TRUE(model.GetSortValue(0, 163).hasValue);
  EXPECT_EQ(L"---", model.FormatCell(model.rows[1], quote, finance, stock, 151).text.str());
  // The amount is the declared price times the shares held, 8 * 1000 = 8000. With the latest price
  // it would be 10000.
  EXPECT_EQ(L"8000", model.FormatCell(model.rows[0], quote, finance, stock, 147).text.str());
  quote.lastPrice = 0;  // Suspended.
  // A last price of 0 counts as absent. Taken as a price it would show (0 - 8) / 8, a loss of
  // 100%.
  EXPECT_EQ(L"---", model.FormatCell(model.rows[0], quote, finance, stock, 163).text.str());
}

// The folder is made on the first call and kept for the whole run, so the file server, the
// generated files and the panel's data root all agree on one path.
const std::string& Root() {
  static const std::string root = [] {
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // string.
    std::string templ = (fs::temp_directory_path() / "vska-foreign-list.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    const std::string dir = made != nullptr ? made : "/tmp";
    // atexit takes a plain function, so the lambda can't capture and reads the path from a static.
    // The string is on the heap and not deleted, so it still exists when the handler runs,
    // whatever order statics are destroyed in.
    static const std::string* const kept = new std::string(dir);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return dir;
  }();
  return root;
}

// Create needs a notify pump, and the base class behaviour is enough for these tests.
class WindowPump : public DuiLib::CNotifyPump {};

// One file server runs for the whole suite, while its folder, the panel's data folder and the
// shared web-API server's state are reset before each test. A test first prepares files with
// MakeFiles and answers with Follows, then calls Make, and then waits with Settled, because the
// answers arrive through loops_.
class ForeignListPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new wapi_test::WapiSim(nullptr, "", Root() + "/served");
    ASSERT_TRUE(files_->ok());
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      // The control factory is a singleton that outlives a test, so classes registered by an
      // earlier test are skipped.
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    wapi_test::Peers();
    wapi_test::ResetPeers();
    // The download addresses are language texts, so loading these two points the panel at the
    // local file server. The $DATE$ and $FILENAME$ marks stay in the text for the download code to
    // fill in.
    const std::wstring cdn = L"http://127.0.0.1:" + std::to_wstring(files_->http_port());
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        (L"<Language><Text id=\"IDR_URL_GET_FOREIGN_TIME_FILES\" value=\"" + cdn +
         L"/foreign/$FILENAME$\"/><Text id=\"IDR_URL_GET_FOREIGN_FILES\" value=\"" + cdn +
         L"/foreign/$DATE$/$FILENAME$\"/></Language>")
            .c_str());
    std::error_code ignored;
    // The server keeps running over the same path, so emptying it here is enough to change what it
    // serves. The user folder goes too, as it holds the md5config.ini and files of the previous
    // test's downloads.
    fs::remove_all(Root() + "/served", ignored);
    fs::remove_all(Root() + "/user", ignored);
    fs::create_directories(Root() + "/served/http");
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  // Writes the files under the date 20261218 with the given number of institutions. SetUp empties
  // the served folder, so this has to run inside the test body. A second call writes the files
  // again, which one test uses to repair a broken one.
  static void MakeFiles(int count) {
    ASSERT_TRUE(RunCommand("python3 '" + std::string(VSKA_SOURCE_DIR) +
                           "/tools/fixtures/make_holder_files.py' '" + Root() +
                           "/served/http' --date 20261218 --families foreign_hero --count " +
                           std::to_string(count) + " >/dev/null"));
  }
  // Sets the answer of the follow-list route: status 1 is a good reply, 0 a failed one. A later
  // call replaces the answer, which lets a retry succeed after a failure.
  static void Follows(int status, const std::vector<std::string>& codes) {
    Json::Value items(Json::arrayValue);
    for (const std::string& code : codes) {
      Json::Value item;
      item["moduleCode"] = "200";
      item["followContent"] = code;
      items.append(item);
    }
    Json::Value order;
    order["route"] = "/IDR_URL_GET_LIKE_LIST";
    order["inline"] = wapi_test::Envelope(status, items);
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  MarketForeignBranchListPanel* Make() {
    auto* panel = new MarketForeignBranchListPanel(&pm_, L"外资机构榜");
    // The data root is set before Create, so downloads and md5config.ini land in the test's folder
    // from the first request on.
    panel->chain().set_data_root(std::wstring(Root().begin(), Root().end()) + L"/user/");
    EXPECT_TRUE(panel->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1200, 700});
    return panel;
  }
  // Page 0 shows rows, 2 is the empty list and 3 a failed step, so the wait lasts while the page
  // is 1. It returns at once if the panel is already on one of the finished pages, so the call
  // before it must have put the panel back to loading.
  bool Settled(MarketForeignBranchListPanel* panel) {
    return loops_.RunUntil([&] { return panel->page() == 0 || panel->page() >= 2; });
  }
  // A missing file gives an empty string, so the caller's search fails as an ordinary expectation.
  static std::string Md5Config() {
    std::string text;
    FILE* f = std::fopen((Root() + "/user/work/foreign/md5config.ini").c_str(), "rb");
    if (f == nullptr)
      return text;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      text.append(buf, n);
    std::fclose(f);
    return text;
  }

  static wapi_test::WapiSim* files_;
  // Members are destroyed in reverse order: pm_ goes first, while the pump and the loops that its
  // controls were given still exist.
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};
wapi_test::WapiSim* ForeignListPanelTest::files_ = nullptr;

TEST_F(ForeignListPanelTest, FollowsThenTimeListThenTheFirstPeriodsFile) {
  MakeFiles(21);
  Follows(1, {"80001001", "80001003"});
  MarketForeignBranchListPanel* panel = Make();
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(0, panel->page());
  EXPECT_EQ(2u, panel->follows().size());
  EXPECT_EQ(L"foreignorg-1.xml.gz", panel->chain().files().data_name);
  EXPECT_EQ(21u, panel->records().size());
  // Every seventh institution has no 30-day statistic and is not listed.
  EXPECT_EQ(18, panel->shown_rows());
  const std::string ini = Md5Config();
  EXPECT_NE(std::string::npos, ini.find("[foreignorg-1.xml.gz]")) << ini;
  EXPECT_NE(std::string::npos, ini.find("md5=")) << ini;

  // The same period again asks for nothing.
  const int64_t time_id = panel->chain().time_list_id();
  panel->SelectPeriod(0);
  EXPECT_EQ(time_id, panel->chain().time_list_id());

  // The followed only.
  panel->SetFollowedOnly(true);
  // The switch works on the records already loaded: both followed institutions are among the 18
  // listed, so no wait is needed.
  EXPECT_EQ(2, panel->shown_rows());

  // Two periods chosen quickly: only the last one's file is shown.
  panel->SelectPeriod(1);
  panel->SelectPeriod(3);
  // Periods count from 0 and file names from 1, so period 3 is foreignorg-4. A late answer for
  // period 1 must not replace it.
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(3, panel->period());
  EXPECT_EQ(L"foreignorg-4.xml.gz", panel->chain().files().data_name);
  EXPECT_EQ(3, ForeignHeroPeriodOf(panel->chain().XmlPath()));
  EXPECT_EQ(-1, ForeignHeroPeriodOf(L"foreign1-S1.xml"));
}

TEST_F(ForeignListPanelTest, FailedFollowListRetriesAndFollowedOnlyWithoutDataIsEmpty) {
  MakeFiles(8);
  Follows(0, {});
  MarketForeignBranchListPanel* panel = Make();
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(3, panel->page());
  EXPECT_EQ(MarketForeignBranchListPanel::kFollowListStep, panel->failed_step());
  // No records are loaded yet, so the followed-only view turns the failure page into the empty
  // one.
  panel->SetFollowedOnly(true);
  EXPECT_EQ(2, panel->page()) << "no data yet";
  Follows(1, {"80001000"});
  panel->Retry();
  // Page 2 already counts as settled, so the wait is on the records. All eight arriving shows that
  // the retry went on from the follow list through to the data file.
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->records().size() == 8u; }));
  EXPECT_EQ(0, panel->page());
  // The followed-only switch set before the retry still holds, leaving one of the eight records.
  EXPECT_EQ(1, panel->shown_rows());
  // A filter nothing passes: page 2; clearing it lists the follow again.
  panel->SetFollowedOnly(false);
  if (DuiLib::CControlUI* c = panel->FindSubControl(L"edit_stock_num"))
    c->SetText(L"100000");
  panel->OnSearch();
  EXPECT_EQ(2, panel->page());
  panel->OnClearSearch();
  EXPECT_EQ(0, panel->page());
  EXPECT_FALSE(panel->filter().any());
}

TEST_F(ForeignListPanelTest, AFileThatDoesNotParseFailsTheStepAndKeepsTheRows) {
  MakeFiles(8);
  Follows(1, {});
  // The second period's file is cut short on the server.
  {
    FILE* f =
        std::fopen((Root() + "/served/http/foreign/20261218/foreignorg-2.xml.gz").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // The first two bytes are the gzip signature, so the file looks like gzip at its start and
    // fails only when unpacked.
    std::fputs("\x1f\x8b not a whole gzip", f);
    std::fclose(f);
  }
  MarketForeignBranchListPanel* panel = Make();
  ASSERT_TRUE(Settled(panel));
  ASSERT_EQ(8u, panel->records().size());
  const int rows = panel->shown_rows();
  panel->SelectPeriod(1);
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(3, panel->page());
  EXPECT_EQ(MarketForeignBranchListPanel::kDataFileStep, panel->failed_step());
  EXPECT_EQ(8u, panel->records().size()) << "the rows shown before stay";
  EXPECT_EQ(rows, panel->shown_rows());
  // Once the server has the file, the retry asks for the data file again.
  MakeFiles(8);
  panel->Retry();
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(0, panel->page());
  // The chosen period survives the failure, so the retry fetches the second file and not the
  // first.
  EXPECT_EQ(L"foreignorg-2.xml.gz", panel->chain().files().data_name);
}

TEST_F(ForeignListPanelTest, SelectedInstitutionShowsItsDetailsAndIsFollowed) {
  MakeFiles(8);
  Follows(1, {});
  auto route = [](const char* path, const Json::Value& inline_fixture) {
    Json::Value order;
    order["route"] = path;
    order["inline"] = inline_fixture;
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  };
  Json::Value base;
  base["route"] = "/IDR_URL_GET_CIRHOLDER_BASE_INFO";
  base["fixture"] = "GetCirHolderBaseInfo/ok";
  ASSERT_TRUE(wapi_test::Peers().sim->Control(base));
  // The positions request alone answers with HTTP 500, to show that one failed part leaves the
  // other details working.
  Json::Value failed;
  failed["status"] = 500;
  failed["body"] = Json::Value(Json::objectValue);
  route("/IDR_URL_GET_CIRHOLDER_LAST_POSITION", failed);
  Json::Value trades;
  trades["route"] = "/IDR_URL_GET_CIRHOLDER_TRADE_RECORD";
  trades["fixture"] = "GetCirHolderTradeRecord/ok";
  ASSERT_TRUE(wapi_test::Peers().sim->Control(trades));
  Json::Value added;
  added["followContent"] = "80001001";
  route("/IDR_URL_ADD_LIKE", wapi_test::Envelope(1, added));

  MarketForeignBranchListPanel* panel = Make();
  std::vector<std::wstring> notices;
  panel->set_notice([&](const std::wstring& body, int) { notices.push_back(body); });
  ASSERT_TRUE(Settled(panel));
  ASSERT_GE(panel->records().size(), 2u);
  panel->OnHolderSelected(panel->records()[1]);
  EXPECT_EQ("80001001", panel->selected_code());
  // The follow list was empty, so the selected institution offers the add button and hides the
  // delete one.
  EXPECT_TRUE(panel->FindSubControl(L"btn_add_like")->IsVisible());
  EXPECT_FALSE(panel->FindSubControl(L"btn_del_like")->IsVisible());
  // The details come from separate requests whose answers may arrive in any order, so the wait
  // names a sign of each: tab_1 on its failed page, tab_2 off page 1, and the industry label no
  // longer "--".
  ASSERT_TRUE(loops_.RunUntil([&] {
    return panel->TabPage(L"tab_1") == 3 && panel->TabPage(L"tab_2") != 1 &&
           panel->ControlText(L"label_industry_1") != L"--";
  }));
  EXPECT_FALSE(panel->FindSubControl(L"pageinfolayout1")->IsVisible()) << "failed positions";
  EXPECT_EQ(0, panel->TabPage(L"tab_2"));
  // In the order of the GBK industry texts.
  EXPECT_EQ(L"食品饮料", panel->ControlText(L"label_industry_1"));
  EXPECT_EQ(L"银行", panel->ControlText(L"label_industry_2"));
  ASSERT_NE(nullptr, panel->bars());
  EXPECT_EQ(4u, panel->bars()->data.items.size());

  panel->Follow();
  ASSERT_TRUE(loops_.RunUntil([&] { return !notices.empty(); }));
  EXPECT_EQ(L"关注成功", notices[0]);
  // The follow map and the buttons are already up to date when the notice is given, so they are
  // checked without another wait.
  EXPECT_EQ(1u, panel->follows().count("80001001"));
  EXPECT_FALSE(panel->FindSubControl(L"btn_add_like")->IsVisible());
  EXPECT_TRUE(panel->FindSubControl(L"btn_del_like")->IsVisible());
  const Json::Value log = wapi_test::Peers().sim->Log("/IDR_URL_ADD_LIKE");
  ASSERT_EQ(1u, log.size());
  EXPECT_NE(std::string::npos, log[0]["body"].asString().find("moduleCode=200"));
}

}  // namespace
}  // namespace holders
