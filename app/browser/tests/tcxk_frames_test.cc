/*
 * Tests a settings dialog that hands its options to a handler, and a theme list that passes a
 * chosen row to an opener through the message loop. In the dialog a choice lives in the option
 * controls until ok_btn applies it; default_btn changes the controls and nothing else. In the
 * list, names or block records become numbered rows, and HandOverRow posts a task that does not
 * keep the opener alive. The last test looks up a stock's themes in a block file written to a
 * temporary folder.
 */
#include "app/browser/tcxk_frames.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/tests/browser_test_util.h"
#include "app/store/block_file_data.h"
#include "base/message_loop.h"
#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

// Keeps a copy of each settings value it receives, so tests can check the number of calls as well
// as the content.
class RecordingHandler : public ITcxkSettingHandle {
 public:
  void OnTcxkSettingChanged(const TcxkSettings& s) override { applied.push_back(s); }
  std::vector<TcxkSettings> applied;
};

class TcxkSettingFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(browser_test::LoadSkin()); }
  void Click(TcxkSettingFrame* frame, const wchar_t* name) {
    DuiLib::CControlUI* c = frame->GetPaintManager()->FindControl(name);
    ASSERT_NE(nullptr, c) << name;
    frame->GetPaintManager()->SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  // Sets the option directly instead of sending a click. The cast is unchecked, so the name must
  // belong to an option control.
  void Select(TcxkSettingFrame* frame, const wchar_t* name) {
    static_cast<DuiLib::COptionUI*>(frame->GetPaintManager()->FindControl(name))->Selected(true);
  }
  browser_test::OwnerWindow owner_;
  RecordingHandler handler_;
};

// Each row opens a dialog with its start values, reads them back from the controls, selects
// options and presses OK. The second row flips all three values, and the third opens with them
// flipped already.
TEST_F(TcxkSettingFrameTest, OptionsShowTheSettingsAndOkAppliesTheChoice) {
  struct Case {
    const char* label;
    TcxkSettings start;
    // Unused places are null through aggregate initialisation, and the loop skips them.
    const wchar_t* clicks[3];
    TcxkSettings applied;
  };
  const Case kCases[] = {
      {"defaults kept", {false, true, false}, {}, {false, true, false}},
      {"others chosen",
       {false, true, false},
       {L"op_trade_time", L"op_v_limit_up_num", L"op_change_ratio"},
       {true, false, true}},
      {"opened with others", {true, false, true}, {}, {true, false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The handler is shared by the rows, so without this the count of one below would fail from
    // the second row on.
    handler_.applied.clear();
    TcxkSettingFrame frame(c.start, &handler_);
    ASSERT_TRUE(frame.CreateOver(owner_.GetHWND(), 100));
    TcxkSettings shown;
    ASSERT_TRUE(frame.ReadOptions(&shown));
    EXPECT_EQ(c.start, shown);
    for (const wchar_t* name : c.clicks) {
      if (name)
        Select(&frame, name);
    }
    Click(&frame, L"ok_btn");
    ASSERT_EQ(1u, handler_.applied.size());
    EXPECT_EQ(c.applied, handler_.applied[0]);
    EXPECT_EQ(1, frame.close_result());
  }
}

// Starts from the opposite of the defaults in all three values, so a default_btn that did nothing
// would be noticed.
TEST_F(TcxkSettingFrameTest, DefaultSelectsTheDefaultsWithoutApplyingAndCancelKeepsTheSettings) {
  TcxkSettingFrame frame({true, false, true}, &handler_);
  ASSERT_TRUE(frame.CreateOver(owner_.GetHWND(), 150));
  RECT rc{};
  ::GetWindowRect(frame.GetHWND(), &rc);
  EXPECT_GT(rc.right - rc.left, 0);
  Click(&frame, L"default_btn");
  EXPECT_TRUE(handler_.applied.empty()) << "the defaults are not applied yet";
  TcxkSettings shown;
  ASSERT_TRUE(frame.ReadOptions(&shown));
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ((TcxkSettings{false, true, false}), shown);
  Click(&frame, L"cancel_btn");
  EXPECT_TRUE(handler_.applied.empty());
  // Cancel closes with 0 where OK closes with 1; callers can tell the two apart by that.
  EXPECT_EQ(0, frame.close_result());
}

// Records the hand-overs of a non-modal theme pop-up.
class RecordingOpener : public ITcxkThemeOpener {
 public:
  // Takes the list by value and moves it in, so what the test inspects later is independent of the
  // pop-up.
  void OnShowSingleStock(const std::wstring& code, std::vector<TcxkThemeBlock> blocks) override {
    codes.push_back(code);
    lists.push_back(std::move(blocks));
  }
  std::vector<std::wstring> codes;
  std::vector<std::vector<TcxkThemeBlock>> lists;
};

// The loop is declared first and so destroyed last, after the pop-up that posts to it.
class MarketTcxkSstcFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(browser_test::LoadSkin());
    ASSERT_TRUE(frame_.CreateOver(owner_.GetHWND()));
  }
  // Runs the tasks the pop-up posted.
  void RunPosted() {
    // The quit task goes in behind those already waiting, so they run before the loop ends.
    // Without it Run would have no reason to return.
    loop_.PostTask(new async_task::FunctionTask([this] { loop_.Quit(); }));
    loop_.Run();
  }
  async_task::MessageLoop loop_;
  browser_test::OwnerWindow owner_;
  MarketTcxkSstcFrame frame_;
};

const std::vector<TcxkThemeBlock> kBlocks = {{"880101", "\xc8\xcb\xb9\xa4\xd6\xc7\xc4\xdc"},
                                             {"880102", "\xd0\xbe\xc6\xac"}};

// Feeds one window with plain names, then records, then an empty list. Numbers start at 1 and
// start again with each list: the second block alone is listed as 1, not 2.
TEST_F(MarketTcxkSstcFrameTest, NamesAndRecordsBecomeNumberedRowsAndASecondListReplacesTheFirst) {
  RECT rc{};
  ::GetWindowRect(frame_.GetHWND(), &rc);
  EXPECT_EQ(MarketTcxkSstcFrame::kWidth, rc.right - rc.left);
  EXPECT_EQ(MarketTcxkSstcFrame::kHeight, rc.bottom - rc.top);
  frame_.SetStockName(L"浦发银行");
  EXPECT_EQ(L"浦发银行", frame_.stock_name());
  frame_.SetThemeList({L"银行", L"上证50"});
  EXPECT_EQ((std::vector<std::wstring>{L"1 银行", L"2 上证50"}), frame_.RowTexts());
  // Plain names carry no block code, yet there is one empty entry per row, so rows and codes stay
  // in step.
  EXPECT_EQ((std::vector<std::wstring>{L"", L""}), frame_.RowCodes());
  frame_.SetThemeBlocks(kBlocks);
  frame_.SetThemeBlocks({kBlocks[1]});
  EXPECT_EQ((std::vector<std::wstring>{L"1 芯片"}), frame_.RowTexts());
  EXPECT_EQ((std::vector<std::wstring>{L"880102"}), frame_.RowCodes());
  // The records themselves are kept unchanged beside the row texts, since a hand-over passes them
  // on.
  EXPECT_EQ(std::vector<TcxkThemeBlock>{kBlocks[1]}, frame_.theme_blocks());
  frame_.SetThemeList({});
  EXPECT_TRUE(frame_.RowTexts().empty()) << "a stock without themes lists none";
}

TEST_F(MarketTcxkSstcFrameTest, ADoubleClickHandsTheThemeAndTheRecordsToTheOpenerLater) {
  frame_.SetThemeBlocks(kBlocks);
  EXPECT_FALSE(frame_.HandOverRow(0)) << "a modal pop-up has no opener: nothing happens";
  auto opener = std::make_shared<RecordingOpener>();
  frame_.SetOwner(opener);
  // Two blocks give the rows 0 and 1, so 2 is the first index past the end.
  EXPECT_FALSE(frame_.HandOverRow(2)) << "no such row";
  ASSERT_TRUE(frame_.HandOverRow(1));
  EXPECT_TRUE(opener->codes.empty()) << "handed over on the loop, not inside the click";
  RunPosted();
  ASSERT_EQ(1u, opener->codes.size());
  EXPECT_EQ(L"880102", opener->codes[0]);
  // The opener gets the whole list along with the chosen code, not just the row that was clicked.
  EXPECT_EQ(kBlocks, opener->lists[0]);
}

// The hand-over used to carry a raw opener pointer and a list only the
// opener freed: an opener gone before the message arrived was called after
// its end and the list leaked. The task now drops both (ASan checks).
TEST_F(MarketTcxkSstcFrameTest, AnOpenerGoneBeforeTheHandOverIsNotCalledAndTheListIsFreed) {
  frame_.SetThemeBlocks(kBlocks);
  auto opener = std::make_shared<RecordingOpener>();
  frame_.SetOwner(opener);
  ASSERT_TRUE(frame_.HandOverRow(0));
  std::weak_ptr<RecordingOpener> watch = opener;
  opener.reset();
  // Checked while the task is still waiting: an expired pointer shows that neither the pop-up nor
  // the task owns the opener.
  EXPECT_TRUE(watch.expired());
  RunPosted();  // Runs the task: nobody to call, the copy goes with it.
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A stock's themes are the names of its concept blocks, in the blocks'
// order; industry and region blocks are no themes.
TEST(ThemeNamesOfTest, OnlyTheConceptBlocksOfTheStockAreThemes) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("tcxk_themes_" + std::to_string(::getpid()));
  fs::create_directories(root);
  // The text is written here as UTF-8 and converted, so that the bytes agree with the GBK encoding
  // the XML header declares.
  const std::string xml = sysapi::Utf8ToGbk(
      "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<SecurityBlocks>"
      "<SecurityBlock BlockID=\"800880401\" BlockName=\"算力\" BlockTypeName=\"概念板块\">"
      "<Security>100600000</Security><Security>100600003</Security></SecurityBlock>"
      "<SecurityBlock BlockID=\"800880402\" BlockName=\"数据要素\" BlockTypeName=\"概念板块\">"
      "<Security>100600000</Security></SecurityBlock>"
      "<SecurityBlock BlockID=\"800881001\" BlockName=\"银行\" BlockTypeName=\"申万一级行业\">"
      "<Security>100600000</Security><Security>100600002</Security></SecurityBlock>"
      "<SecurityBlock BlockID=\"800880201\" BlockName=\"上海\" BlockTypeName=\"地区板块\">"
      "<Security>100600003</Security></SecurityBlock>"
      "</SecurityBlocks>");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // LoadData reads it.
  std::ofstream(root / "sector_SecuritySample.xml", std::ios::binary) << xml;
  data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
  // Accepts any code, so the result depends on the blocks in the file and not on a list of known
  // stocks.
  blocks->SetCodeKnown([](int16_t, const std::string&) { return true; });
  const std::wstring dir = sysapi::Utf8ToWide(root.string() + "/");
  // The folder is passed with its closing slash, and it has to be set before LoadData.
  blocks->SetDirs(dir, dir);
  ASSERT_TRUE(blocks->LoadData());
  // 600000 is listed in three blocks, two concepts and one industry, so two themes remain, in file
  // order. 600003 is in a concept and a region block and keeps one.
  struct Case {
    const char* code;
    std::vector<std::wstring> themes;
  } cases[] = {
      {"600000", {L"算力", L"数据要素"}},
      {"600002", {}},         // an industry only
      {"600003", {L"算力"}},  // the region block is left out
      {"600009", {}},         // in no block
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.themes, MarketTcxkSstcFrame::ThemeNamesOf(1, c.code)) << c.code;
  // The same digits under market 0 must find nothing, so the lookup has to compare the market as
  // well as the code.
  EXPECT_TRUE(MarketTcxkSstcFrame::ThemeNamesOf(0, "600000").empty());  // another market
  fs::remove_all(root);
}

}  // namespace
