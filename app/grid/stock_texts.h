// Texts of a stock's blocks from the market store's block data: the two
// industry levels ("level 1-level 2", "X-" or "-X" when one is missing) and
// the concept blocks joined by "|"; "---" when the store knows none.
// |market| is the 16-bit market number, |code| the six-digit code.
//
// Any thread (the block data copies out under its own lock). The forms
// without a BlockFileData read the process-wide one.
#ifndef APP_GRID_STOCK_TEXTS_H_
#define APP_GRID_STOCK_TEXTS_H_

#include <cstdint>
#include <string>

#include "app/store/block_file_data.h"

std::wstring GetStockIndustryText(int16_t market, const std::string& code);
std::wstring GetStockConceptBlocksText(int16_t market, const std::string& code);

std::wstring GetStockIndustryText(const data_center::BlockFileData& blocks,
                                  int16_t market,
                                  const std::string& code);
std::wstring GetStockConceptBlocksText(const data_center::BlockFileData& blocks,
                                       int16_t market,
                                       const std::string& code);

#endif  // APP_GRID_STOCK_TEXTS_H_
