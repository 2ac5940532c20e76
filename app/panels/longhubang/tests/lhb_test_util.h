// Shared pieces of the dragon-tiger tests: a table of stock facts (code
// list, quotes, blocks, watchlist) installed as the pages' facts, and rows
// of the list.
#ifndef APP_PANELS_LONGHUBANG_TESTS_LHB_TEST_UTIL_H_
#define APP_PANELS_LONGHUBANG_TESTS_LHB_TEST_UTIL_H_

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/panels/longhubang/lhb_stock_facts.h"
#include "app/webapi/lhb_records.h"
#include "platform/sysapi/encoding.h"

namespace lhb_test {

// Serves the pages' stock lookups from plain in-memory maps that a test fills before it runs the
// code under test. Construction installs the object as the global facts and destruction sets them
// back to null rather than to an earlier table, so keep one alive at a time and let it outlive the
// page that asks it.
class TableFacts : public lhb::ILhbStockFacts {
 public:
  TableFacts() { lhb::SetStockFacts(this); }
  ~TableFacts() override { lhb::SetStockFacts(nullptr); }

  using Key = std::pair<int16_t, std::string>;
  // Lookups match market and code exactly, so the same code in two markets is two separate
  // entries.
  std::map<Key, data_center::KeySearchStockInfo> codes;
  std::map<Key, data_center::StockHqRecord> quotes;
  std::map<Key, std::vector<std::string>> blocks;
  // Keyed by the code alone, because BlockType is asked without a market.
  std::map<std::string, int32_t> block_types;
  std::map<std::string, std::vector<data_center::BlockItem>> categories;
  std::set<Key> watchlist;

  // A stock (GBK name from UTF-8) of security type |category|.
  void AddStock(int16_t market,
                const std::string& code,
                const char* utf8_name,
                int16_t category = 2) {
    data_center::KeySearchStockInfo info;
    info.code = code;
    // The record holds narrow GBK text, while the test sources pass UTF-8, hence the two
    // conversions.
    info.name = sysapi::WideToGbk(sysapi::Utf8ToWide(utf8_name));
    info.category = category;
    info.decimals = 2;
    // Adding the same market and code again replaces the earlier entry.
    codes[{market, code}] = info;
  }
  // A block of market 8 with its type.
  void AddBlock(const std::string& code, const char* utf8_name, int32_t type) {
    // Enters the block as a code of category 0 and records its type. Which stocks belong to it and
    // which category lists it are not set here; a test fills blocks and categories itself.
    AddStock(8, code, utf8_name, 0);
    block_types[code] = type;
  }

  bool GetCodeInfo(int16_t market,
                   const std::string& code,
                   data_center::KeySearchStockInfo* info) override {
    auto it = codes.find({market, code});
    if (it == codes.end())
      return false;
    *info = it->second;
    return true;
  }
  bool GetQuote(int16_t market,
                const std::string& code,
                data_center::StockHqRecord* record) override {
    // AddStock enters no quote, so this stays false for a stock until the test fills quotes. On
    // false the caller's record is left untouched.
    auto it = quotes.find({market, code});
    if (it == quotes.end())
      return false;
    *record = it->second;
    return true;
  }
  bool IsInWatchlist(int16_t market, const std::string& code) override {
    return watchlist.count({market, code}) != 0;
  }
  std::vector<std::string> BlocksOf(int16_t market, const std::string& code) override {
    auto it = blocks.find({market, code});
    return it == blocks.end() ? std::vector<std::string>{} : it->second;
  }
  int32_t BlockType(const std::string& block_code) override {
    auto it = block_types.find(block_code);
    // -1 stands for a block that was never added.
    return it == block_types.end() ? -1 : it->second;
  }
  std::vector<data_center::BlockItem> BlocksOfCategory(const std::string& category) override {
    auto it = categories.find(category);
    return it == categories.end() ? std::vector<data_center::BlockItem>{} : it->second;
  }
};

// Builds a list row with just its index, market, code and name set; the name derives from the
// code, so "600000" gives "N600000".
inline data_wapi_signal::LhbOnListStockItem Row(int index,
                                                int16_t market,
                                                const std::string& code) {
  data_wapi_signal::LhbOnListStockItem r;
  r.rowIndex = index;
  r.market = static_cast<uint16_t>(market);
  r.stockCode = code;
  r.stockName = "N" + code;
  return r;
}

}  // namespace lhb_test

#endif  // APP_PANELS_LONGHUBANG_TESTS_LHB_TEST_UTIL_H_
