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
#include <utility>
#include <vector>

#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/keyboard_services.h"
#include "app/quote_access/real_quote_access.h"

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

// The keyboard's services and the quote access over such a market for the
// tools and benchmarks: a code is in the key-search list when |source|
// lists it, and |account| is signed in; the rest are the defaults and the
// real access. It is the installed quote access while it lives. |source|
// outlives the object.
class CodeListServices : public IKeyboardServices, public quote_access::RealQuoteAccess {
 public:
  CodeListServices(const CodeListSource* source, std::wstring account)
      : source_(source),
        account_(std::move(account)),
        before_(quote_access::InstallQuoteAccess(this)) {}
  ~CodeListServices() override { quote_access::InstallQuoteAccess(before_); }
  CodeListServices(const CodeListServices&) = delete;
  CodeListServices& operator=(const CodeListServices&) = delete;
  bool IsInKeySearchList(int16_t market, const std::string& gbk_code) override {
    return source_->IsListed(market, gbk_code);
  }
  std::wstring CurrentAccountName() override { return account_; }

 private:
  const CodeListSource* source_;
  std::wstring account_;
  quote_access::IQuoteAccess* before_;
};

}  // namespace keyboard

#endif  // APP_KEYBOARD_CODE_LIST_FILE_H_
