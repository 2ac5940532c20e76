// Helpers of the keyboard module's tests: pinyin resources made from a few
// rows, temporary folders, and the fixture securities.
#ifndef APP_KEYBOARD_TESTS_TEST_UTIL_H_
#define APP_KEYBOARD_TESTS_TEST_UTIL_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/py_name_mgr.h"
#include "datacenter/market_store_records.h"

namespace keyboard_test {

// A UTF-16LE resource with a byte-order mark: each line ended by LF.
std::string Utf16Resource(const std::vector<std::wstring>& lines);

// The telling rows of the pinyin tables as small resources: initials and
// full readings of the characters the algorithm cases use.
std::string FixtureInitials();
std::string FixtureFullPinyin();
// A name manager over the fixture rows, caching in |cache_dir| (may be
// empty: no cache files).
std::unique_ptr<PyNameMgrImpl> MakeFixtureNames(const std::wstring& cache_dir = L"");

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::wstring wpath() const;

 private:
  std::string path_;
};

// One security of a fixture code list.
struct FixtureSecurity {
  int market = 0;
  std::wstring code;
  std::wstring name;
  int type = 0;
  std::vector<std::wstring> former;
};

// Reads a code list of tab-separated lines: market, code, name, type and
// former names separated by "|" (may be empty); '#' starts a comment.
std::vector<FixtureSecurity> ReadCodes(const std::string& path);
// The fixture of about forty securities (tools/fixtures/codes_small.tsv).
std::vector<FixtureSecurity> SmallCodes();
// The generator's 15,000 securities (tools/fixtures/gen_codes.py).
std::vector<FixtureSecurity> GeneratedCodes(int count = 15000, int seed = 1);

// The key-search lists of a fixture, by market, as the store holds them.
class FixtureSource : public KeyBoardSearchMgr::ISearchMarketInfoHandler {
 public:
  explicit FixtureSource(const std::vector<FixtureSecurity>& securities);
  const data_center::KeySearchStockInfo* GetMarketInfo(int16_t market, int position) override;
  const std::map<int16_t, std::vector<data_center::KeySearchStockInfo>>& markets() const {
    return markets_;
  }
  bool IsListed(int16_t market, const std::string& gbk_code) const;

 private:
  std::map<int16_t, std::vector<data_center::KeySearchStockInfo>> markets_;
};

// Builds |mgr|'s index over |source|, markets in ascending order as the
// store does.
void BuildIndex(KeyBoardSearchMgr* mgr, FixtureSource* source);

}  // namespace keyboard_test

#endif  // APP_KEYBOARD_TESTS_TEST_UTIL_H_
