/*
 * Builds display texts from the blocks a stock belongs to. BlocksOf turns market and code into
 * block items, and each public function then picks the items whose block type it wants and
 * converts their GBK names to wide text. The forms without a block store pass the process-wide one
 * to the forms that take it.
 */
#include "app/grid/stock_texts.h"

#include <vector>

#include "platform/sysapi/encoding.h"

namespace {

// Block kinds of BlockFileData::GetBlockType.
constexpr int32_t kConceptBlock = 3;
constexpr int32_t kIndustryLevel1 = 5;  // "SWYJHYBK"
constexpr int32_t kIndustryLevel2 = 6;  // "SWEJHYBK"

std::vector<data_center::BlockItem> BlocksOf(const data_center::BlockFileData& blocks,
                                             int16_t market,
                                             const std::string& code) {
  std::vector<std::string> codes;
  std::vector<data_center::BlockItem> items;
  // When the first lookup fails the list stays empty, which the callers turn into "---".
  if (blocks.GetBlocksByCode(market, code, &codes))
    blocks.GetBlksByBlkCodes(codes, &items);
  return items;
}

}  // namespace

std::wstring GetStockIndustryText(const data_center::BlockFileData& blocks,
                                  int16_t market,
                                  const std::string& code) {
  std::wstring level1;
  std::wstring level2;
  for (const data_center::BlockItem& item : BlocksOf(blocks, market, code)) {
    const int32_t type = blocks.GetBlockType(item.code);
    // Should a stock have several blocks of one level, the last one in the list wins.
    if (type == kIndustryLevel1)
      level1 = sysapi::GbkToWide(item.name);
    else if (type == kIndustryLevel2)
      level2 = sysapi::GbkToWide(item.name);
  }
  if (level1.empty() && level2.empty())
    return L"---";
  return level1 + L"-" + level2;
}

std::wstring GetStockConceptBlocksText(const data_center::BlockFileData& blocks,
                                       int16_t market,
                                       const std::string& code) {
  std::wstring text;
  for (const data_center::BlockItem& item : BlocksOf(blocks, market, code)) {
    if (blocks.GetBlockType(item.code) == kConceptBlock)
      text += sysapi::GbkToWide(item.name) + L"|";
  }
  if (text.empty())
    return L"---";
  // Every name was added with a bar after it, so A and B give "A|B|" and dropping the last
  // character leaves "A|B". The empty case has returned above, so there is a character to drop.
  text.pop_back();
  return text;
}

std::wstring GetStockIndustryText(int16_t market, const std::string& code) {
  return GetStockIndustryText(*data_center::BlockFileData::GetInstance(), market, code);
}

std::wstring GetStockConceptBlocksText(int16_t market, const std::string& code) {
  return GetStockConceptBlocksText(*data_center::BlockFileData::GetInstance(), market, code);
}
