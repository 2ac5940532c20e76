// What the dragon-tiger pages read of the market store and the watchlist
// for one stock of the list: its code-list entry, its quote snapshot, its
// blocks and whether it is in a watchlist group. The program's facts read
// CPTDBEngine, BlockFileData and ZxgMgrCenter; tests and benchmarks install
// tables of their own.
//
// UI thread only.
#ifndef APP_PANELS_LONGHUBANG_LHB_STOCK_FACTS_H_
#define APP_PANELS_LONGHUBANG_LHB_STOCK_FACTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/store/block_file_data.h"
#include "datacenter/market_store_records.h"
#include "datacenter/stock_hq_record.h"

namespace lhb {

class ILhbStockFacts {
 public:
  virtual ~ILhbStockFacts() = default;
  // False when the market's code list does not hold the code (blocks are
  // market 8).
  virtual bool GetCodeInfo(int16_t market,
                           const std::string& code,
                           data_center::KeySearchStockInfo* info) = 0;
  // False when the store has no snapshot of the stock.
  virtual bool GetQuote(int16_t market,
                        const std::string& code,
                        data_center::StockHqRecord* record) = 0;
  // In any watchlist group of the user.
  virtual bool IsInWatchlist(int16_t market, const std::string& code) = 0;
  // The codes of the stock's blocks (empty when it has none).
  virtual std::vector<std::string> BlocksOf(int16_t market, const std::string& code) = 0;
  // The block type of a block code (3 concept, 5 and 6 the two industry
  // levels); -1 when unknown.
  virtual int32_t BlockType(const std::string& block_code) = 0;
  // The blocks of a block category ("SWYJHYBK", "ALL_BLOCK", ...).
  virtual std::vector<data_center::BlockItem> BlocksOfCategory(const std::string& category) = 0;
};

// The program's facts, over the market store and the watchlist centre.
ILhbStockFacts& ProgramStockFacts();

// The facts the pages read: the program's unless SetStockFacts installed
// others (null puts the program's back). Not owned.
ILhbStockFacts& StockFacts();
void SetStockFacts(ILhbStockFacts* facts);

}  // namespace lhb

#endif  // APP_PANELS_LONGHUBANG_LHB_STOCK_FACTS_H_
