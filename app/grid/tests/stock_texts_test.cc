#include "app/grid/stock_texts.h"

#include <unistd.h>
#include <filesystem>

#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "platform/sysapi/encoding.h"

namespace {

namespace fs = std::filesystem;

// A block data folder whose sector sample holds: concept blocks A and B,
// the first-level industry 银行 and the second-level industry 股份制银行.
// 600000 is in A, B and both industries; 600001 only in the second level;
// 600002 only in the first level; 600003 in A and a region block;
// 600004 in no block.
class StockTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("stock_texts_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    const std::string xml = sysapi::Utf8ToGbk(
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<SecurityBlocks>"
        "<SecurityBlock BlockID=\"800880401\" BlockName=\"A\" BlockTypeName=\"概念板块\">"
        "<Security>100600000</Security><Security>100600003</Security></SecurityBlock>"
        "<SecurityBlock BlockID=\"800880402\" BlockName=\"B\" BlockTypeName=\"概念板块\">"
        "<Security>100600000</Security></SecurityBlock>"
        "<SecurityBlock BlockID=\"800881001\" BlockName=\"银行\" BlockTypeName=\"申万一级行业\">"
        "<Security>100600000</Security><Security>100600002</Security></SecurityBlock>"
        "<SecurityBlock BlockID=\"800882001\" BlockName=\"股份制银行\" "
        "BlockTypeName=\"申万二级行业\">"
        "<Security>100600000</Security><Security>100600001</Security></SecurityBlock>"
        "<SecurityBlock BlockID=\"800880201\" BlockName=\"上海\" BlockTypeName=\"地区板块\">"
        "<Security>100600003</Security></SecurityBlock>"
        "</SecurityBlocks>");
    std::ofstream(root_ / "sector_SecuritySample.xml", std::ios::binary) << xml;
    blocks_.SetCodeKnown([](int16_t, const std::string&) { return true; });
    const std::wstring dir = sysapi::Utf8ToWide(root_.string() + "/");
    blocks_.SetDirs(dir, dir);
    ASSERT_TRUE(blocks_.LoadData());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  data_center::BlockFileData blocks_;
};

TEST_F(StockTextsTest, Table) {
  struct Case {
    const char* code;
    const wchar_t* industry;
    const wchar_t* concepts;
  };
  const Case kCases[] = {
      {"600000", L"银行-股份制银行", L"A|B"},
      {"600001", L"-股份制银行", L"---"},
      {"600002", L"银行-", L"---"},
      {"600003", L"---", L"A"},
      {"600004", L"---", L"---"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.industry, GetStockIndustryText(blocks_, 1, c.code));
    EXPECT_EQ(c.concepts, GetStockConceptBlocksText(blocks_, 1, c.code));
  }
  // The same code in another market is another stock.
  EXPECT_EQ(L"---", GetStockIndustryText(blocks_, 0, "600000"));
}

}  // namespace
