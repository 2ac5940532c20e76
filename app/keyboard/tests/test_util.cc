#include "app/keyboard/tests/test_util.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/keyboard/internal/search_text.h"
#include "platform/sysapi/encoding.h"

namespace keyboard_test {

std::string Utf16Resource(const std::vector<std::wstring>& lines) {
  std::wstring text = L"\uFEFF";
  for (const std::wstring& line : lines)
    text += line + L"\n";
  return sysapi::WideToUtf16Le(text);
}

namespace {

struct Row {
  const wchar_t* ch;
  const wchar_t* initials;  // Null: no initials line.
  const wchar_t* full;
};

// The rows the algorithm cases need, as the two tables give them.
const Row kRows[] = {
    {L"一", L"Y", L"yi"},
    {L"丁", L"D", L"ding"},
    {L"乐", L"LY", L"le yue"},
    {L"会", L"HK", L"hui kuai"},
    {L"行", L"HX", L"xing hang heng"},
    {L"长", L"CZ", L"zhang chang"},
    {L"濔", L"LMNZ", L"mi ni"},
    {L"参", L"CS", L"can cen shen"},
    {L"著", L"Z", L"zhu zhe zhao zi zhuo"},
    {L"城", L"C", L"cheng"},
    {L"汽", L"Q", L"qi"},
    {L"车", L"C", L"che ju"},
    {L"康", L"K", L"kang"},
    {L"美", L"M", L"mei"},
    {L"银", L"Y", L"yin"},
    {L"万", L"W", L"wan"},
    {L"科", L"K", L"ke"},
    {L"招", L"Z", L"zhao"},
    {L"商", L"S", L"shang"},
    {L"中", L"Z", L"zhong"},
    {L"国", L"G", L"guo"},
    {L"平", L"P", L"ping"},
    {L"安", L"A", L"an"},
    {L"丆", nullptr, L"mo"},
    {L"\u9FA5", L"Y", L"yu"},
};

}  // namespace

std::string FixtureInitials() {
  std::vector<std::wstring> lines;
  for (const Row& r : kRows) {
    if (r.initials)
      lines.push_back(std::wstring(r.ch) + r.initials);
  }
  return Utf16Resource(lines);
}

std::string FixtureFullPinyin() {
  std::vector<std::wstring> lines;
  for (const Row& r : kRows)
    lines.push_back(std::wstring(r.ch) + r.full);
  return Utf16Resource(lines);
}

std::unique_ptr<PyNameMgrImpl> MakeFixtureNames(const std::wstring& cache_dir) {
  static const std::string* initials = new std::string(FixtureInitials());
  static const std::string* full = new std::string(FixtureFullPinyin());
  return std::make_unique<PyNameMgrImpl>(
      [](int id) -> std::string_view {
        if (id == PyNameMgrImpl::kInitialsResource)
          return *initials;
        if (id == PyNameMgrImpl::kFullPinyinResource)
          return *full;
        return {};
      },
      cache_dir.empty() ? std::wstring(L"/nonexistent/") : cache_dir);
}

std::vector<FixtureSecurity> SmallCodes() {
  return keyboard::ReadCodeList(std::string(VSKA_SOURCE_DIR) + "/tools/fixtures/codes_small.tsv");
}

std::vector<FixtureSecurity> GeneratedCodes() {
  return keyboard::ReadCodeList(VSKA_GENERATED_CODES);
}

void BuildIndex(KeyBoardSearchMgr* mgr, FixtureSource* source) {
  keyboard::BuildSearchIndex(mgr, source);
}

std::set<std::pair<int16_t, std::string>> KeySearchOf(const FixtureSource& source) {
  std::set<std::pair<int16_t, std::string>> keys;
  for (const auto& [market, entries] : source.markets()) {
    for (const auto& entry : entries)
      keys.insert({market, entry.code});
  }
  return keys;
}

}  // namespace keyboard_test
