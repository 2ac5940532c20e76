// A market of securities read from a text file, for the keyboard search's
// tools, benchmarks and tests: one security per line, tab-separated:
// market, code, name, security type and former names separated by "|"
// (may be empty); UTF-8; lines starting with "#" are comments
// (tools/fixtures/codes_small.tsv, tools/fixtures/gen_codes.py).
//
// CodeListSource holds the key-search lists of such a market and serves
// them as a search's info source; BuildSearchIndex runs an index build
// over it, markets in ascending order as the market store does.
// Not thread-safe.
#ifndef APP_KEYBOARD_CODE_LIST_FILE_H_
#define APP_KEYBOARD_CODE_LIST_FILE_H_

#include <map>
#include <string>
#include <vector>

#include "app/keyboard/key_board_search_mgr.h"

namespace keyboard {

struct CodeListEntry {
  int market = 0;
  std::wstring code;
  std::wstring name;
  int type = 0;
  std::vector<std::wstring> former;
};

// The securities of |path|; empty when it cannot be read.
std::vector<CodeListEntry> ReadCodeList(const std::string& path);

class CodeListSource : public KeyBoardSearchMgr::ISearchMarketInfoHandler {
 public:
  explicit CodeListSource(const std::vector<CodeListEntry>& securities);
  const data_center::KeySearchStockInfo* GetMarketInfo(int16_t market, int position) override;
  const std::map<int16_t, std::vector<data_center::KeySearchStockInfo>>& markets() const {
    return markets_;
  }
  // Whether |market|'s list has an entry of exactly that code.
  bool IsListed(int16_t market, const std::string& gbk_code) const;
  size_t size() const;

 private:
  std::map<int16_t, std::vector<data_center::KeySearchStockInfo>> markets_;
};

void BuildSearchIndex(KeyBoardSearchMgr* mgr, CodeListSource* source);

}  // namespace keyboard

#endif  // APP_KEYBOARD_CODE_LIST_FILE_H_
