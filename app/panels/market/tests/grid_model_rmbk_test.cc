// The hot-block list: the columns by kind (the style blocks' check box
// first), the box and the row number that neither sort nor move, the
// checked set and the filter to it, and the box image by DPI scale.
#include "app/panels/market/grid_model_rmbk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/controls/tests/dialog_test_util.h"
#include "app/store/block_file_data.h"
#include "platform/duikit/duilib.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace fs = std::filesystem;

// Three style blocks, two industry blocks and a concept block in the
// process's block store.
class GridModelRmbkTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("rmbk_model_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<SecurityBlocks>";
    const struct {
      const char* id;
      const char* name;
      const char* type;
    } kBlocks[] = {
        {"800885901", "大盘股", "风格板块"}, {"800885902", "中盘股", "风格板块"},
        {"800885903", "小盘股", "风格板块"}, {"800880301", "银行", "行业板块"},
        {"800880302", "证券", "行业板块"},   {"800885301", "芯片", "概念板块"},
    };
    for (const auto& b : kBlocks)
      xml += std::string("<SecurityBlock BlockID=\"") + b.id + "\" BlockName=\"" + b.name +
             "\" BlockTypeName=\"" + b.type + "\"><Security>100600000</Security></SecurityBlock>";
    xml += "</SecurityBlocks>";
    std::ofstream(root_ / "sector_SecuritySample.xml", std::ios::binary) << sysapi::Utf8ToGbk(xml);
    data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
    blocks->SetCodeKnown([](int16_t, const std::string&) { return true; });
    const std::wstring dir = sysapi::Utf8ToWide(root_.string() + "/");
    blocks->SetDirs(dir, dir);
    ASSERT_TRUE(blocks->LoadData());
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::vector<int> Ids(GridModelRMBK& m) {
    std::vector<int> ids;
    for (const GridColumnDef& c : m.columns)
      ids.push_back(c.id);
    return ids;
  }
  static std::vector<std::string> Codes(GridModelRMBK& m) {
    std::vector<std::string> out;
    for (const QuoteRow& r : m.rows)
      out.push_back(r.code);
    return out;
  }

  fs::path root_;
};

TEST_F(GridModelRmbkTest, ColumnsAndRowsByKind) {
  const struct {
    int kind;
    size_t columns;
    size_t rows;
  } kCases[] = {{4, 20, 3}, {1, 19, 2}, {2, 19, 1}, {0, 19, 6}, {6, 19, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    GridModelRMBK m;
    m.Configure(c.kind, {});
    ASSERT_EQ(m.columns.size(), c.columns);
    EXPECT_EQ(m.rows.size(), c.rows);
    const std::vector<int> ids = Ids(m);
    if (c.kind == 4) {
      EXPECT_EQ(ids[0], market::kRmbkCheckColumnId);
      EXPECT_EQ(ids[1], market::kRmbkRowNumberColumnId);
    } else {
      EXPECT_EQ(ids[0], market::kRmbkRowNumberColumnId);
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), market::kRmbkCheckColumnId), c.kind == 4 ? 1 : 0);
  }
  GridModelRMBK listed;
  listed.Configure(7, {"885903", "880301", "999999"});
  EXPECT_EQ(listed.rows.size(), 2u);
}

// A click on the box toggles the block; the box and the row number do not
// sort; showing only the checked keeps them in the list's order.
TEST_F(GridModelRmbkTest, TheBoxChecksAndTheFirstTwoColumnsDoNotSort) {
  GridModelRMBK m;
  m.Configure(4, {});
  const std::vector<std::string> before = Codes(m);
  ASSERT_EQ(before.size(), 3u);
  for (int column : {0, 1}) {
    int current = 1;
    EXPECT_EQ(m.SortRows(column, true, &current, nullptr), 0);
    EXPECT_EQ(Codes(m), before);
    EXPECT_EQ(current, 1);
  }
  EXPECT_FALSE(m.IsCellSelectable(0, 0));
  EXPECT_TRUE(m.IsCellSelectable(0, 2));
  m.OnCellClicked(2, 0);
  m.OnCellClicked(0, 0);
  m.OnCellClicked(1, 3);  // Not the box: nothing.
  EXPECT_EQ(m.checked(), (std::set<std::string>{before[0], before[2]}));
  m.OnCellClicked(0, 0);
  EXPECT_EQ(m.checked(), (std::set<std::string>{before[2]}));
  m.OnCellClicked(0, 0);
  m.SetShowCheckedOnly(true);
  EXPECT_EQ(Codes(m), (std::vector<std::string>{before[0], before[2]}));
  std::wstring text;
  EXPECT_EQ(m.GetDrawCellData(1, 1, false, &text, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(text, L"2");
  m.ClearChecked();
  EXPECT_FALSE(m.show_checked_only());
  EXPECT_EQ(Codes(m), before);
}

TEST_F(GridModelRmbkTest, BoxImageAndSideByScale) {
  const struct {
    int scale;
    const wchar_t* name;
    int side;
  } kCases[] = {{100, L"common\\check_box_1.png", 15},
                {125, L"common\\check_box_1@125.png", 18},
                {150, L"common\\check_box_1@150.png", 22},
                {75, L"common\\check_box_1@75.png", 12}};
  for (const auto& c : kCases) {
    EXPECT_EQ(market::CheckBoxImageName(c.scale), c.name) << c.scale;
    EXPECT_EQ(market::CheckBoxSide(c.scale), c.side) << c.scale;
  }
  // The skin carries the box of each scale the program offers: three
  // states (empty, hot, checked) side by side, one side each.
  ASSERT_TRUE(dialog_test::LoadSkin());
  for (int scale : {100, 125, 150}) {
    Gdiplus::Image* image =
        DuiLib::CRenderEngine::GetSkinImage(market::CheckBoxImageName(scale).c_str());
    ASSERT_NE(image, nullptr) << scale;
    EXPECT_EQ(static_cast<int>(image->GetWidth()), 3 * market::CheckBoxSide(scale)) << scale;
    EXPECT_EQ(static_cast<int>(image->GetHeight()), market::CheckBoxSide(scale)) << scale;
  }
}

// The saved filter's text and the answer's parameter that says what was
// saved.
TEST(RmbkFilterTest, IdsOfTheCheckedBlocksAndTheSavedParameter) {
  EXPECT_EQ(market::FilterIds({"885901", "885903"}), L"800885901,800885903");
  EXPECT_EQ(market::FilterIds({"885901", "88A901", "", "123456789", "0"}), L"800000000,800885901");
  EXPECT_EQ(market::FilterIds({}), L"");
  const struct {
    const wchar_t* request;
    bool found;
    const wchar_t* value;
    bool blank;
  } kCases[] = {
      {L"token=t&type=1", false, L"", true},
      {L"token=t&stockIdStr=", true, L"", true},
      {L"stockIdStr= \t\r\n&token=t", true, L" \t\r\n", true},
      {L"token=t&stockIdStr=800885901,800885903&type=1", true, L"800885901,800885903", false},
      {L"?stockIdStr=800885901", true, L"800885901", false},
      {L"token=t&oldstockIdStr=1", false, L"", true},
  };
  for (const auto& c : kCases) {
    std::wstring value;
    EXPECT_EQ(market::StockIdStrOf(c.request, &value), c.found) << c.request;
    EXPECT_EQ(value, c.value) << c.request;
    EXPECT_EQ(market::IsBlankFilter(value), c.blank) << c.request;
  }
}

}  // namespace
