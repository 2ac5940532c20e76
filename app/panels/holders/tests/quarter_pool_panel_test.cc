// The quarterly holder stock pools: their records, grid models and the two
// panels against the local web-API servers (the quarter files of
// tools/fixtures/make_holder_files.py from a file server of this program).
#include "app/panels/holders/quarter_pool_panel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "qnet/tests/http_test_util.h"

namespace holders {
namespace {

namespace fs = std::filesystem;
using qnet::http::testing::RunCommand;

// Three elements for two stocks, since 100600000 comes twice. Foreign and retail fields sit side
// by side so that one text serves both parsers, and the holders inside cirHolderTotal have
// different element names, a and b, because they are told apart by their name field.
constexpr char kTwoRecords[] =
    "<list><cirStockStatVO><stockId>100600000</stockId><foreignAddHolderNum>0</foreignAddHolderNum>"
    "<retailAddHolderNum>0</retailAddHolderNum></cirStockStatVO>"
    "<cirStockStatVO><stockId>100600000</stockId><stockName>浦发银行</stockName>"
    "<declareDate>2023-09-30 00:00:00</declareDate><foreignAddHolderNum>2</foreignAddHolderNum>"
    "<holderForeignNum>3</holderForeignNum><foreignHoldPct>12.5</foreignHoldPct>"
    "<totalForeignInputCapital>123456789</totalForeignInputCapital>"
    "<cirHolderTotal><a><name>高盛国际</name><holdNum>3000000000</holdNum></a>"
    "<b><name>瑞士银行</name><holdNum>0</holdNum><newNum>5</newNum></b></cirHolderTotal>"
    "</cirStockStatVO><cirStockStatVO><stockId>200000001</stockId>"
    "<foreignNewHolderNum>1</foreignNewHolderNum><retailNewHolderNum>1</retailNewHolderNum>"
    "</cirStockStatVO></list>";

TEST(QuarterPoolTest, RecordsNamesAndTexts) {
  std::map<int32_t, ForeignCirStockStat> foreign;
  ASSERT_TRUE(ParseForeignPoolText(kTwoRecords, &foreign));
  ASSERT_EQ(2u, foreign.size()) << "the later record of 600000 replaces the earlier";
  const ForeignCirStockStat& r = foreign.at(SecurityIdOf(1, "600000"));
  EXPECT_EQ(2, r.foreignAddHolderNum);
  // The XML is UTF-8 but the records hold GBK, and so do the keys of cirHolderTotal: a lookup with
  // the unconverted name would find nothing.
  EXPECT_EQ(sysapi::WideToGbk(L"浦发银行"), r.stockName);
  const CirHolderTotalItem& gs = r.cirHolderTotal.at(sysapi::WideToGbk(L"高盛国际"));
  EXPECT_EQ(3000000000.0, gs.holdNum) << "above 2^31";
  EXPECT_EQ(kNoValue, gs.addNum) << "missing keeps the mark";
  // A failed parse empties the map, which held two records until now. A caller that wants to keep
  // its old records has to parse into another map.
  EXPECT_FALSE(ParseForeignPoolText("<list><cirStockStatVO>", &foreign));
  EXPECT_TRUE(foreign.empty());
  std::map<int32_t, SmCirStockStat> sm;
  ASSERT_TRUE(ParseSmPoolText(kTwoRecords, &sm));
  EXPECT_EQ(-1, SmCirStockStat().id);
  // The kind picks the count that must be above 0: kind 2 reads the new holders, 1 for stock
  // 000001, and kind 1 the added holders, of which 600000 has none on the retail side.
  EXPECT_TRUE(InPool(sm.at(SecurityIdOf(0, "000001")), 2));
  EXPECT_FALSE(InPool(sm.at(SecurityIdOf(1, "600000")), 1));

  // The flag picks the family's file name, foreign for true, and the year and quarter go in as
  // they are.
  EXPECT_EQ(L"foreign2022-S4.xml.gz", QuarterDataName(true, 2022, 4));
  EXPECT_EQ(L"dynamicCondition2023-S3.xml.gz", QuarterDataName(false, 2023, 3));
  EXPECT_EQ(L"2023年3季度", QuarterText(2023, 3));
  // Zero, a negative number and the missing mark share one text, so a cell does not show a volume
  // that is not there. Below the larger units the number stands in full: 9999 keeps its four
  // digits.
  const struct {
    double volume;
    const wchar_t* text;
  } kVolumes[] = {{0, L"---"}, {-5, L"---"}, {kNoValue, L"---"}, {9999, L"9999股"}};
  for (const auto& c : kVolumes)
    EXPECT_EQ(c.text, HolderVolumeText(c.volume)) << c.volume;
  EXPECT_NE(std::wstring::npos, HolderVolumeText(120000000).find(L"亿股"));
}

TEST(QuarterPoolTest, ModelsShowThePoolsCountsRatiosAndDates) {
  std::map<int32_t, ForeignCirStockStat> parsed;
  ASSERT_TRUE(ParseForeignPoolText(kTwoRecords, &parsed));
  std::vector<ForeignCirStockStat> records;
  for (const auto& [id, r] : parsed)
    records.push_back(r);
  GridModelForeignPoolStock model;
  // Kind 1 is the pool of added holders. Stock 000001 has a new holder but no added one, so one of
  // the two records becomes a row; the kind also sets the title of the count column.
  model.InitColumns(records, 1);
  ASSERT_EQ(9, model.GetColumnCount());
  EXPECT_EQ(L"加仓外资个数", model.columns[2].title);
  EXPECT_EQ(160, model.columns[2].width);
  ASSERT_EQ(1u, model.rows.size()) << "the foreign model drops stocks outside its pool";
  // Left at their defaults: FormatCell takes them for the quote columns, while the cells checked
  // here get their text from the pool record.
  data_center::StockHqRecord quote;
  data_center::CWRecord finance;
  data_center::KeySearchStockInfo info;
  // The last argument is a column's id, such as 134, not its position among the nine columns.
  auto cell = [&](int column) {
    return model.FormatCell(model.rows[0], quote, finance, info, column);
  };
  EXPECT_EQ(L"2", cell(134).text.str());
  // The value is a COLORREF, with blue in the high byte: BF red, C6 green and 57 blue make
  // 0x57C6BF.
  EXPECT_EQ(0x57C6BFu, cell(134).textColor) << "#BFC657";
  EXPECT_EQ(L"12.50%", cell(146).text.str());
  // 123456789 divided by 100000000 is 1.2345..., cut to two decimals.
  EXPECT_EQ(L"1.23亿", cell(147).text.str());
  EXPECT_EQ(L"2023-09-30", cell(149).text.str());
  EXPECT_EQ("2023-09-30 00:00:00", model.GetSortValue(0, 149).text) << "sorts by the whole text";
  // The key is a number, not the cell's text, so 10 sorts above 9.
  EXPECT_EQ(2, model.GetSortValue(0, 134).intValue);

  GridModelSmPoolStock sm;
  // These records are filled by hand with no new-holder count, although kind 2 is asked for. That
  // both become rows shows that this model does not filter by kind.
  std::vector<SmCirStockStat> sm_records(2);
  sm_records[0].market = 1;
  sm_records[0].code = "600000";
  sm_records[1].market = 0;
  sm_records[1].code = "000001";
  // A ratio of 0 is shown as missing, in grey, not as 0.00%.
  sm_records[1].retailHoldPct = 0;
  sm.InitColumns(sm_records, 2);
  EXPECT_EQ(L"新进私募个数", sm.columns[2].title);
  EXPECT_EQ(150, sm.columns[7].id);
  EXPECT_EQ(2u, sm.rows.size()) << "the private-fund model keeps all it is given";
  const GridCellData none = sm.FormatCell(sm.rows[1], quote, finance, info, 146);
  EXPECT_EQ(L"---", none.text.str());
  EXPECT_EQ(0x999999u, none.textColor);
}

// The pool's own columns sort their rows: the holder count, the ratio, the
// capital and the date, each in both directions (the count column is the
// panel's default sort column).
TEST(QuarterPoolTest, ThePoolsOwnColumnsSortTheRows) {
  std::vector<SmCirStockStat> records(4);
  // Counts and ratios run in opposite directions: stock 600002 has the largest count, 5, and the
  // smallest ratio, 0.5. A column that sorted by the other's value would give the reversed list.
  // The dates are already newest first, so for them it is the ascending case that moves rows.
  const int counts[] = {4, 2, 5, 3};
  const double pcts[] = {1.5, 9.25, 0.5, 4.0};
  const char* dates[] = {"2026-09-30", "2026-06-30", "2026-03-31", "2025-12-31"};
  for (int i = 0; i < 4; ++i) {
    records[i].market = 1;
    records[i].code = "60000" + std::to_string(i);
    records[i].totalRetailNum = counts[i];
    records[i].retailHoldPct = pcts[i];
    records[i].endDate = dates[i];
  }
  struct Case {
    // A position in the model's column list, as SortRows takes it, unlike the ids that FormatCell
    // takes.
    int column;
    bool ascending;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {2, false, {"600002", "600000", "600003", "600001"}},
      {2, true, {"600001", "600003", "600000", "600002"}},
      {3, false, {"600001", "600003", "600000", "600002"}},
      {3, true, {"600002", "600000", "600003", "600001"}},
      {7, false, {"600000", "600001", "600002", "600003"}},
      {7, true, {"600003", "600002", "600001", "600000"}},
  };
  for (const Case& c : cases) {
    // A new model for each case starts from the records' own order, so no result leans on the sort
    // before it.
    GridModelSmPoolStock model;
    model.InitColumns(records, 0);
    int current = 0;
    std::vector<int> selected;
    model.SortRows(c.column, c.ascending, &current, &selected);
    std::vector<std::string> codes;
    for (const auto& row : model.rows)
      codes.push_back(row.code);
    EXPECT_EQ(c.codes, codes) << "column " << c.column << (c.ascending ? " up" : " down");
  }
}

// The folder is made on the first call and shared by the whole process, so the server's files and
// the panel's data root lie under one parent.
const std::string& Root() {
  static const std::string root = [] {
    std::string templ = (fs::temp_directory_path() / "vska-quarter-pool.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    const std::string dir = made != nullptr ? made : "/tmp";
    // The exit handler is registered while root is still being built, so root is destroyed before
    // the handler runs. The handler reads this string instead, which is not destroyed at exit;
    // being static, it also needs no capture, which std::atexit could not accept.
    static const std::string* const kept = new std::string(dir);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return dir;
  }();
  return root;
}

// Adds nothing to the base: it is the notify pump that a panel's Create() asks for, without a
// window behind it.
class WindowPump : public DuiLib::CNotifyPump {};

// One file server lives for the whole suite, while the served files, the user folder and the
// control tree are set up anew for each case. The file server delivers the quarter files, and the
// peers' simulator answers the request for the list of quarters.
class QuarterPoolPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new wapi_test::WapiSim(nullptr, "", Root() + "/served");
    ASSERT_TRUE(files_->ok());
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  // Everything a panel reads during its first load has to be in place before Make(): the addresses
  // with the server's port, the served files and the fixed date.
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const app_controls::ControlClass& c : app_controls::LayoutControlClasses()) {
      if (!factory->IsRegistered(c.name))
        factory->RegistControl(c.name, c.create);
    }
    wapi_test::Peers();
    wapi_test::ResetPeers();
    const std::wstring cdn = L"http://127.0.0.1:" + std::to_wstring(files_->http_port());
    // A time file lies directly under its family's path, a data file one level deeper in a folder
    // named by date, hence two addresses for each family.
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        (L"<Language><Text id=\"IDR_URL_GET_FOREIGN_TIME_FILES\" value=\"" + cdn +
         L"/foreign/$FILENAME$\"/><Text id=\"IDR_URL_GET_FOREIGN_FILES\" value=\"" + cdn +
         L"/foreign/$DATE$/$FILENAME$\"/><Text id=\"IDR_URL_GET_SM_TIME_FILES\" value=\"" + cdn +
         L"/simu/$FILENAME$\"/><Text id=\"IDR_URL_GET_SM_FILES\" value=\"" + cdn +
         L"/simu/$DATE$/$FILENAME$\"/></Language>")
            .c_str());
    std::error_code ignored;
    // The server is already running; it is the folder beneath it that is emptied and filled again.
    // Removing the user folder too means that a panel finds nothing saved by an earlier case and
    // has to download.
    fs::remove_all(Root() + "/served", ignored);
    fs::remove_all(Root() + "/user", ignored);
    fs::create_directories(Root() + "/served/http");
    // AttachDialog makes this the root of pm_, which deletes it in DuiLib, so the fixture has no
    // delete of its own.
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    // Writes 14 stocks for each of two quarters, 2026-3 and 2026-2. The cases count on both
    // numbers, and on older quarters having no file.
    ASSERT_TRUE(RunCommand("python3 '" + std::string(VSKA_SOURCE_DIR) +
                           "/tools/fixtures/make_holder_files.py' '" + Root() +
                           "/served/http' --date 20261218 --families foreign_quarters,sm_quarters"
                           " --count 14 --quarters 2026-3,2026-2 >/dev/null"));
    Today();
  }
  // The holder service's own seasons: the ten before 2026-12-30, of which
  // the files of the newest two are served.
  static void Today() {
    // Pins the service's day so that the newest quarter is 2026 Q3 whatever the clock says, which
    // matches the served files.
    Json::Value order;
    order["screens"]["today"] = "20261230";
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  // A season list of |count| quarters with |status| in place of the service's.
  static void Quarters(int count, int status) {
    // Made as an array, so a count of 0 is sent as an empty list and not as null. The quarters run
    // 3, 2, 1 and then repeat within the same year.
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
      Json::Value q;
      q["YEAR"] = 2026;
      q["QUARTER"] = 3 - i % 3;
      list.append(q);
    }
    Json::Value order;
    order["route"] = "/IDR_URL_GET_CIRHOLDER_QUARTER";
    order["inline"] = wapi_test::Envelope(status, list);
    ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  }
  template <class Panel>
  Panel* Make(const wchar_t* title) {
    auto* panel = new Panel(&pm_, title);
    // Set before Create(), since the load starts without a further call and must already write
    // below the test's folder. Copying the path char by char into a wide string holds for ASCII
    // paths.
    panel->chain().set_data_root(std::wstring(Root().begin(), Root().end()) + L"/user/");
    EXPECT_TRUE(panel->Create(host_, &pump_));
    host_->SetPos(RECT{0, 0, 1200, 700});
    return panel;
  }
  template <class Panel>
  bool Settled(Panel* panel) {
    // Page 0 shows the rows and page 3 offers the retry, so a failed load ends the wait too and
    // the caller checks which one it was. A panel already on either page returns at once.
    return loops_.RunUntil([&] { return panel->page() == 0 || panel->page() == 3; });
  }
  static wapi_test::WapiSim* files_;
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};
wapi_test::WapiSim* QuarterPoolPanelTest::files_ = nullptr;

TEST_F(QuarterPoolPanelTest, ForeignPoolLoadsAQuarterSwitchesPoolsAndShowsHolders) {
  auto* panel = Make<MarketHuShenToolForeignStockPoolPanel>(L"外资股票池");
  ASSERT_TRUE(Settled(panel));
  ASSERT_EQ(0, panel->page());
  EXPECT_EQ(8u, panel->quarters().size()) << "ten seasons, eight kept";
  auto* combo = static_cast<DuiLib::CComboUI*>(panel->FindSubControl(L"com_period"));
  ASSERT_EQ(8, combo->GetCount());
  EXPECT_EQ(L"2026年3季度", std::wstring(combo->GetItemAt(0)->GetText().GetData()));
  // The data file is named by its quarter, the local time file by the position in the list: entry
  // 0 is S3 in one and s1 in the other.
  EXPECT_EQ(L"foreign2026-S3.xml.gz", panel->chain().files().data_name);
  EXPECT_EQ(L"foreign_s1_time.xml", panel->chain().files().local_time_name);
  ASSERT_EQ(14u, panel->records().size());
  EXPECT_EQ(14, panel->shown_rows());

  // The expected number is counted from the loaded records by the pool's own rule, more than 0
  // added holders, so it follows whatever the fixture script wrote.
  int added = 0;
  for (const auto& [id, r] : panel->records())
    added += r.foreignAddHolderNum > 0 ? 1 : 0;
  // Checked without running the loops in between: the rows are picked again from the records in
  // memory.
  panel->SetKind(1);
  EXPECT_EQ(0, panel->page()) << "no download for another pool";
  EXPECT_EQ(added, panel->shown_rows());

  // A holder of the add pool lacks no added volume.
  for (const auto& [id, r] : panel->records()) {
    // The first stock with an added holder is enough, and the break below ends the search. In its
    // holder map an addNum equal to the mark means a holder who added nothing and is left out of
    // the summary.
    if (r.foreignAddHolderNum == 0)
      continue;
    panel->OnStockSelected(r.market, r.code);
    int listed = 0;
    for (const auto& [name, h] : r.cirHolderTotal)
      listed += h.addNum != kNoValue ? 1 : 0;
    ASSERT_EQ(listed, panel->summary_rows());
    // The index shown counts from 1, while the rows are addressed from 0.
    EXPECT_EQ(L"1", panel->SummaryText(0, L"index"));
    EXPECT_NE(std::wstring::npos, panel->SummaryText(0, L"addvolume").find(L"股"));
    break;
  }

  // 2026 Q2, then back to the first quarter before its answer: only the
  // quarter now selected lands.
  panel->SelectQuarter(1);
  // The file names switch within SelectQuarter(), before any answer, so they can be checked
  // without waiting.
  EXPECT_EQ(L"foreign2026-S2.xml.gz", panel->chain().files().data_name);
  EXPECT_EQ(L"foreign_s2_time.xml", panel->chain().files().local_time_name);
  panel->SelectQuarter(0);
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(L"foreign2026-S3.xml.gz", panel->chain().files().data_name);
  // Entry 3 counts back from 2026 S3 over S2 and S1 to 2025 S4, which the script did not write, so
  // the download fails.
  panel->SelectQuarter(3);
  EXPECT_EQ(L"foreign2025-S4.xml.gz", panel->chain().files().data_name);
  ASSERT_TRUE(Settled(panel));
  EXPECT_EQ(3, panel->page()) << "a quarter whose file the server lacks";
  EXPECT_EQ(14u, panel->records().size()) << "the rows shown stay";
}

TEST_F(QuarterPoolPanelTest, EmptyOrFailedQuarterListsOfferTheRetry) {
  // Two ways to have no usable list: a good status with no quarters, and three quarters under a
  // failed status. Both must end on the retry page at the same step.
  const struct {
    int count;
    int status;
  } kCases[] = {{0, 1}, {3, 0}};
  for (const auto& c : kCases) {
    Quarters(c.count, c.status);
    auto* panel = Make<MarketHuShenToolSmTrendsPanel>(L"私募动态");
    ASSERT_TRUE(Settled(panel));
    EXPECT_EQ(3, panel->page()) << c.count;
    EXPECT_EQ(1, panel->failed_step());
    ASSERT_TRUE(wapi_test::Peers().sim->Reset());  // the service's own seasons again
    // The date is set again after the reset and before the retry, which asks for the quarters
    // anew.
    Today();
    panel->Retry();
    // Settled() would not do here: the panel may still stand on page 3 from the failure, and that
    // would end the wait before the retry has done anything.
    ASSERT_TRUE(loops_.RunUntil([&] { return panel->page() == 0; }));
    EXPECT_EQ(L"dynamicCondition2026-S3.xml.gz", panel->chain().files().data_name);
    EXPECT_EQ(14, panel->shown_rows());
    // GetInterface returns an untyped pointer, so the cast must name the same interface as the
    // string does; the compiler cannot check that the two agree.
    auto* handler = static_cast<IMarketHushenSmPoolHandler*>(
        panel->GetInterface(L"IMarketHushenSmPoolHandler"));
    ASSERT_NE(nullptr, handler);
    // Kind 2 keeps the stocks with at least one new holder, which the loop below counts from the
    // records for comparison.
    handler->SetPoolKind(2);
    int entered = 0;
    for (const auto& [id, r] : panel->records())
      entered += r.retailNewHolderNum > 0 ? 1 : 0;
    EXPECT_EQ(entered, panel->shown_rows());
    // Deletes this round's panel, so the next round builds its own in an empty host.
    host_->RemoveAll();
  }
}

}  // namespace
}  // namespace holders
