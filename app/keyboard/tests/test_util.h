// Helpers of the keyboard module's tests: pinyin resources made from a few
// rows, temporary folders, and the fixture securities.
#ifndef APP_KEYBOARD_TESTS_TEST_UTIL_H_
#define APP_KEYBOARD_TESTS_TEST_UTIL_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/keyboard/code_list_file.h"
#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/py_name_mgr.h"
#include "base/tests/scoped_temp_dir.h"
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
class TempDir : public base_test::ScopedTempDir {
 public:
  TempDir() : ScopedTempDir("vska-keyboard-") {}
};

using FixtureSecurity = keyboard::CodeListEntry;
using FixtureSource = keyboard::CodeListSource;

// The fixture of about forty securities (tools/fixtures/codes_small.tsv).
std::vector<FixtureSecurity> SmallCodes();
// The generator's 15,000 securities (tools/fixtures/gen_codes.py).
std::vector<FixtureSecurity> GeneratedCodes();

// Builds |mgr|'s index over |source|, markets in ascending order as the
// store does.
void BuildIndex(KeyBoardSearchMgr* mgr, FixtureSource* source);

// Every security of |source| as (market, GBK code), the key-search list the
// quote access answers over it.
std::set<std::pair<int16_t, std::string>> KeySearchOf(const FixtureSource& source);

}  // namespace keyboard_test

#endif  // APP_KEYBOARD_TESTS_TEST_UTIL_H_
