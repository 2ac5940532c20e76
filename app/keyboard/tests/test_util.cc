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

TempDir::TempDir() {
  char pattern[] = "/tmp/vska-keyboard-XXXXXX";
  if (mkdtemp(pattern))
    path_ = pattern;
}

TempDir::~TempDir() {
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
}

std::wstring TempDir::wpath() const {
  return sysapi::Utf8ToWide(path_);
}

std::vector<FixtureSecurity> ReadCodes(const std::string& path) {
  std::vector<FixtureSecurity> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
      size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
      if (tab == std::string::npos)
        break;
      start = tab + 1;
    }
    if (fields.size() < 4)
      continue;
    FixtureSecurity s;
    s.market = std::atoi(fields[0].c_str());
    s.code = sysapi::Utf8ToWide(fields[1]);
    s.name = sysapi::Utf8ToWide(fields[2]);
    s.type = std::atoi(fields[3].c_str());
    if (fields.size() > 4 && !fields[4].empty()) {
      std::string former = fields[4];
      size_t p = 0;
      while (true) {
        size_t bar = former.find('|', p);
        s.former.push_back(
            sysapi::Utf8ToWide(former.substr(p, bar == std::string::npos ? bar : bar - p)));
        if (bar == std::string::npos)
          break;
        p = bar + 1;
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<FixtureSecurity> SmallCodes() {
  return ReadCodes(std::string(VSKA_SOURCE_DIR) + "/tools/fixtures/codes_small.tsv");
}

std::vector<FixtureSecurity> GeneratedCodes(int count, int seed) {
  return ReadCodes(VSKA_GENERATED_CODES);
}

FixtureSource::FixtureSource(const std::vector<FixtureSecurity>& securities) {
  for (const FixtureSecurity& s : securities) {
    data_center::KeySearchStockInfo info;
    info.code = sysapi::WideToGbk(s.code);
    info.name = sysapi::WideToGbk(s.name);
    info.category = static_cast<int16_t>(s.type);
    for (const std::wstring& f : s.former) {
      data_center::FormerNameItem item;
      item.name = sysapi::WideToGbk(f);
      info.formerNames.push_back(item);
    }
    markets_[static_cast<int16_t>(s.market)].push_back(std::move(info));
  }
}

const data_center::KeySearchStockInfo* FixtureSource::GetMarketInfo(int16_t market, int position) {
  auto it = markets_.find(market);
  if (it == markets_.end() || position < 0 || static_cast<size_t>(position) >= it->second.size())
    return nullptr;
  return &it->second[static_cast<size_t>(position)];
}

bool FixtureSource::IsListed(int16_t market, const std::string& gbk_code) const {
  auto it = markets_.find(market);
  if (it == markets_.end() || gbk_code.empty())
    return false;
  for (const data_center::KeySearchStockInfo& info : it->second) {
    if (info.code == gbk_code)
      return true;
  }
  return false;
}

void BuildIndex(KeyBoardSearchMgr* mgr, FixtureSource* source) {
  mgr->BeginIndexBuild(source);
  for (const auto& [market, list] : source->markets()) {
    for (size_t i = 0; i < list.size(); ++i)
      mgr->AddSearchIndexItem(market, static_cast<int>(i), list[i]);
  }
  mgr->EndIndexBuild();
}

}  // namespace keyboard_test
