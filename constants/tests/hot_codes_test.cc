#include "constants/hot_codes.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

static_assert(std::size(HotCodeTable) == 15);

namespace {

TEST(HotCodesTest, TableInWizardOrder) {
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"03", L"上证分时图"},      {L"04", L"深证分时图"},       {L"06", L"自选股"},
      {L"0", L"A股热点"},          {L"60", L"沪深A股涨幅排名"},  {L"61", L"沪市A股涨幅排名"},
      {L"63", L"深市A股涨幅排名"}, {L"67", L"上证基金涨幅排名"}, {L"68", L"深证基金涨幅排名"},
      {L"002", L"中小板涨幅排名"}, {L"300", L"创业板涨幅排名"},  {L"05", L"切换分时/日K"},
      {L"01", L"成交明细"},        {L"10", L"个股资料"},         {L"08", L"切换周期"}};
  std::vector<std::pair<std::wstring, std::wstring>> actual;
  for (const HotCodeEntry& entry : HotCodeTable)
    actual.emplace_back(entry.code, entry.title);
  EXPECT_EQ(expected, actual);
}

TEST(HotCodesTest, OnlyWholeCodesMatch) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* title;  // Null: no hot code.
  };
  const Case kCases[] = {
      {L"0", L"A股热点"},          {L"00", nullptr},
      {L"002", L"中小板涨幅排名"}, {L"0021", nullptr},
      {L"300", L"创业板涨幅排名"}, {L"300001", nullptr},
      {L"03", L"上证分时图"},      {L"3", nullptr},
      {L" 03", nullptr},           {L"", nullptr},
      {L"08", L"切换周期"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "typed " << c.typed);
    const HotCodeEntry* entry = FindHotCode(c.typed);
    if (c.title == nullptr) {
      EXPECT_EQ(nullptr, entry);
    } else {
      ASSERT_NE(nullptr, entry);
      EXPECT_EQ(std::wstring(c.typed), entry->code);
      EXPECT_EQ(std::wstring(c.title), entry->title);
    }
  }
}

}  // namespace
