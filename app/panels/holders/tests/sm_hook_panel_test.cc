// 私募被套股: its records, the hooked rule, its grid model, and the panel
// against the local web-API servers (the data file of
// tools/fixtures/make_holder_files.py from a file server of this program).
#include "app/panels/holders/sm_hook_panel.h"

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
#include "qnet/tests/http_test_util.h"

namespace holders {
namespace {

namespace fs = std::filesystem;
using qnet::http::testing::RunCommand;

TEST(SmHookTest, RecordsTheHookedRuleAndTheTitle) {
  std::vector<CirHolderRecordVO> records;
  ASSERT_TRUE(ParseSmHookText(
      "<list><cirHolderRecordVO><stockId>100600000</stockId><endDateStr>20230930</endDateStr>"
      "<declareClosePrice>8.12</declareClosePrice><totalHoldNum>3000000000</totalHoldNum>"
      "<totalNum>3</totalNum></cirHolderRecordVO><cirHolderRecordVO><stockId>200000001</stockId>"
      "</cirHolderRecordVO></list>",
      &records));
  // The second record has nothing but its stockId and is kept all the same.
  ASSERT_EQ(2u, records.size());
  // The stockId carries both market and code: 100600000 splits into market 1 and 600000, and the
  // prefix 2 of 200000001 stands for market 0.
  EXPECT_EQ(1, records[0].market);
  EXPECT_EQ("600000", records[0].code);
  EXPECT_EQ(3000000000LL, records[0].totalHoldNum) << "above 2^31";
  EXPECT_EQ(0, records[1].market);
  EXPECT_FALSE(ParseSmHookText("<list><cirHolderRecordVO>", &records));

  // Hooked means that the latest price is strictly below the declared one, so 8.12 against 8.12 is
  // not. A latest price of 0 is below 8.12 too, but it stands for no quote and must not count,
  // like the missing mark.
  const struct {
    double latest;
    double price;
    bool hooked;
  } kCases[] = {{8.11, 8.12, true},
                {8.12, 8.12, false},
                {8.13, 8.12, false},
                {0, 8.12, false},
                {kNoValue, 8.12, false}};
  for (const auto& c : kCases)
    EXPECT_EQ(c.hooked, IsHooked(c.latest, c.price)) << c.latest;
  // The quarter follows from the month of the report date: 09 gives 3, 12 gives 4 and 03 gives 1.
  EXPECT_EQ(L"当前私募分析（2023年3季报）", HookAnalysisTitle("20230930"));
  EXPECT_EQ(L"当前私募分析（2023年4季报）", HookAnalysisTitle("20231231"));
  EXPECT_EQ(L"当前私募分析（2023年1季报）", HookAnalysisTitle("20230331"));
}

TEST(SmHookTest, ModelShowsTheFundsAndSortsLargeHoldings) {
  CirHolderRecordVO a;
  a.market = 1;
  a.code = "600000";
  a.totalHoldNum = 120000000;
  a.totalNum = 3;
  a.endDateStr = "20230930";
  CirHolderRecordVO b = a;
  b.code = "600001";
  // Above 2147483647, so the holding survives only if it stays 64 bits wide from the record to the
  // sort key.
  b.totalHoldNum = 3000000000LL;
  GridModelSmHookStock model;
  model.InitColumns({a, b});
  ASSERT_EQ(15, model.GetColumnCount());
  data_center::StockHqRecord quote;
  data_center::CWRecord finance;
  data_center::KeySearchStockInfo info;
  // 120000000 divided by 100000000 is 1.2, and the share unit follows. The argument 135 is the
  // column's id.
  const GridCellData volume = model.FormatCell(model.rows[0], quote, finance, info, 135);
  EXPECT_EQ(L"1.2亿股", volume.text.str());
  EXPECT_EQ(0xF4E202u, volume.textColor) << "#02E2F4";
  EXPECT_EQ(L"3", model.FormatCell(model.rows[0], quote, finance, info, 133).text.str());
  // The key holds the raw number of row 1, not its rounded text, so holdings that look alike in
  // the cell still sort apart.
  const GridSortKey key = model.GetSortValue(1, 135);
  EXPECT_EQ(GridSortKey::kInt64, key.kind);
  EXPECT_EQ(3000000000LL, key.int64Value);
  // The row's user data carries the report date along with the stock; RequestTop10Holders takes
  // such a date next to market and code. The cast is unchecked, so it must name the type the model
  // stores.
  auto row = std::static_pointer_cast<HQSmHookStockRowIndex>(model.GetRowUserData(0));
  ASSERT_NE(nullptr, row);
  EXPECT_EQ("20230930", row->endDateStr);
  // Two rows have the indexes 0 and 1; an index past them gives null instead of reading beyond the
  // list.
  EXPECT_EQ(nullptr, model.GetRowUserData(2));
}

TEST(SmHookTest, TheFundCountAndHoldingColumnsSortTheRows) {
  // The two columns order the stocks in opposite ways: 600002 has the most funds, 5, and the
  // smallest holding, 500000. Sorting by the wrong field would therefore show as a reversed list.
  const int counts[] = {4, 2, 5, 3};
  const int64_t holdings[] = {3000000, 90000000, 500000, 12000000};
  std::vector<CirHolderRecordVO> records(4);
  for (int i = 0; i < 4; ++i) {
    records[i].market = 1;
    records[i].code = "60000" + std::to_string(i);
    records[i].totalNum = counts[i];
    records[i].totalHoldNum = holdings[i];
  }
  struct Case {
    int column;
    bool ascending;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {133, false, {"600002", "600000", "600003", "600001"}},
      {133, true, {"600001", "600003", "600000", "600002"}},
      {135, false, {"600001", "600003", "600000", "600002"}},
      {135, true, {"600002", "600000", "600003", "600001"}},
  };
  for (const Case& c : cases) {
    GridModelSmHookStock model;
    model.InitColumns(records);
    int index = 0;
    // SortRows takes a position, but the cases name columns by id, so the position is searched
    // first. An id that is not there leaves index at the column count, which the assertion catches
    // before it is used.
    while (index < model.GetColumnCount() && model.columns[index].id != c.column)
      ++index;
    ASSERT_LT(index, model.GetColumnCount()) << c.column;
    int current = 0;
    std::vector<int> selected;
    model.SortRows(index, c.ascending, &current, &selected);
    std::vector<std::string> codes;
    for (const auto& row : model.rows)
      codes.push_back(row.code);
    EXPECT_EQ(c.codes, codes) << "column " << c.column << (c.ascending ? " up" : " down");
  }
}

// Made on the first call and kept for the process, under a name of its own, so this folder is not
// shared with the quarterly pools' test.
const std::string& Root() {
  static const std::string root = [] {
    // mkdtemp writes the chosen letters over the X's, so it needs a writable string and not a
    // literal.
    std::string templ = (fs::temp_directory_path() / "vska-sm-hook.XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    const std::string dir = made != nullptr ? made : "/tmp";
    // Outlives root, whose destructor runs before the exit handler that reads this path.
    static const std::string* const kept = new std::string(dir);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*kept, ignored);
    });
    return dir;
  }();
  return root;
}

class WindowPump : public DuiLib::CNotifyPump {};

// The file server is shared by the suite and each case fills its folder anew. The stock list comes
// from that server, while the holders of one stock are answered by the peers' simulator.
class SmHookPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new wapi_test::WapiSim(nullptr, "", Root() + "/served");
    ASSERT_TRUE(files_->ok());
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  // The server runs before this, so its port can go into the addresses. The files must be written
  // before a panel is created, as its first load asks for them.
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
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(
        (L"<Language><Text id=\"IDR_URL_GET_SM_TIME_FILES\" value=\"" + cdn +
         L"/simu/$FILENAME$\"/><Text id=\"IDR_URL_GET_SM_FILES\" value=\"" + cdn +
         L"/simu/$DATE$/$FILENAME$\"/></Language>")
            .c_str());
    std::error_code ignored;
    fs::remove_all(Root() + "/served", ignored);
    // Without the user folder of an earlier case the panel has no saved copy to fall back on and
    // must fetch the file.
    fs::remove_all(Root() + "/user", ignored);
    fs::create_directories(Root() + "/served/http");
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    // Writes the one family this panel reads, with the 14 records that the case expects.
    ASSERT_TRUE(RunCommand(
        "python3 '" + std::string(VSKA_SOURCE_DIR) + "/tools/fixtures/make_holder_files.py' '" +
        Root() + "/served/http' --date 20261218 --families sm_hook --count 14 >/dev/null"));
  }
  static wapi_test::WapiSim* files_;
  wapi_test::AppLoopsEnv loops_;
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};
wapi_test::WapiSim* SmHookPanelTest::files_ = nullptr;

TEST_F(SmHookPanelTest, ListsTheStocksBelowTheFundsPriceAndSplitsTheirHolders) {
  Json::Value order;
  // Sets the answer for the holder request ahead of time; it is not asked for until the list has
  // been checked.
  order["route"] = "/IDR_URL_GET_SM_STOCK_TOP10_HOLDERS";
  order["fixture"] = "GetLastSeasonTop10Holders/ok";
  ASSERT_TRUE(wapi_test::Peers().sim->Control(order));
  auto* panel = new MarketSmHookStockPanel(&pm_, L"私募被套股");
  // Every share at 10.00: the records above it are hooked.
  panel->set_price_source([](int, const std::string&) { return 10.0; });
  panel->chain().set_data_root(std::wstring(Root().begin(), Root().end()) + L"/user/");
  ASSERT_TRUE(panel->Create(host_, &pump_));
  host_->SetPos(RECT{0, 0, 1200, 700});
  // Page 3, the failed load, ends the wait as well; the check after it tells the two apart without
  // waiting for a timeout.
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->page() == 0 || panel->page() == 3; }));
  EXPECT_EQ(0, panel->page());
  ASSERT_EQ(14u, panel->records().size());
  // All 14 records stay in records(), and the rows shown are the hooked ones among them. The
  // expected number is counted with IsHooked at the same 10.00, as the declared prices are the
  // script's choice.
  int hooked = 0;
  for (const CirHolderRecordVO& r : panel->records())
    hooked += IsHooked(10.0, r.declareClosePrice) ? 1 : 0;
  EXPECT_EQ(hooked, panel->shown_rows());
  // No holders have been requested yet, so the count still shows the placeholder; the last check
  // of this case relies on that to see a change.
  EXPECT_EQ(L"---", panel->LabelText(L"label_sm_count"));

  // Calls the request directly instead of selecting a row. The date passed here is the source of
  // the title below: 20260930 falls in quarter 3 of 2026.
  panel->RequestTop10Holders(1, "600000", "20260930");
  ASSERT_TRUE(loops_.RunUntil([&] { return panel->holder_rows() > 0; }));
  EXPECT_EQ(L"当前私募分析（2026年3季报）", panel->LabelText(L"label_sm_analysis_title"));
  EXPECT_NE(L"---", panel->LabelText(L"label_sm_count"));
}

}  // namespace
}  // namespace holders
