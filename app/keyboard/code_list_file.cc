/*
 * Reads securities from text and serves them to the search by market and position. CodeListSource
 * converts each record to GBK and appends it to its market's list. BuildSearchIndex hands the
 * manager each record with its list position, the pair GetMarketInfo resolves later, so the lists
 * must keep their order once an index is built on them.
 */
#include "app/keyboard/code_list_file.h"

#include <cstdlib>
#include <fstream>

#include "base/miscutil_text.h"
#include "platform/sysapi/encoding.h"

namespace keyboard {

std::vector<CodeListEntry> ReadCodeList(const std::string& path) {
  std::vector<CodeListEntry> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    const std::vector<std::string> fields = miscutil::SplitString(line, "\t", false);
    if (fields.size() < 4)
      continue;
    CodeListEntry s;
    // atoi gives 0 for text that is not a number, so such a line lands in market 0 instead of
    // being skipped.
    s.market = std::atoi(fields[0].c_str());
    s.code = sysapi::Utf8ToWide(fields[1]);
    s.name = sysapi::Utf8ToWide(fields[2]);
    s.type = std::atoi(fields[3].c_str());
    // The fifth field is optional; four fields make a full record.
    if (fields.size() > 4 && !fields[4].empty()) {
      for (const std::string& former : miscutil::SplitString(fields[4], "|", false))
        s.former.push_back(sysapi::Utf8ToWide(former));
    }
    out.push_back(std::move(s));
  }
  return out;
}

CodeListSource::CodeListSource(const std::vector<CodeListEntry>& securities) {
  for (const CodeListEntry& s : securities) {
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

// The negative test comes before the cast, which would turn -1 into a huge index. The pointer
// refers into markets_ and lives no longer than this object.
const data_center::KeySearchStockInfo* CodeListSource::GetMarketInfo(int16_t market, int position) {
  auto it = markets_.find(market);
  if (it == markets_.end() || position < 0 || static_cast<size_t>(position) >= it->second.size())
    return nullptr;
  return &it->second[static_cast<size_t>(position)];
}

// Scans the whole list, comparing GBK bytes exactly.
bool CodeListSource::IsListed(int16_t market, const std::string& gbk_code) const {
  auto it = markets_.find(market);
  if (it == markets_.end() || gbk_code.empty())
    return false;
  for (const data_center::KeySearchStockInfo& info : it->second) {
    if (info.code == gbk_code)
      return true;
  }
  return false;
}

size_t CodeListSource::size() const {
  size_t n = 0;
  for (const auto& [market, list] : markets_)
    n += list.size();
  return n;
}

void BuildSearchIndex(KeyBoardSearchMgr* mgr, CodeListSource* source) {
  mgr->BeginIndexBuild(source);
  for (const auto& [market, list] : source->markets()) {
    for (size_t i = 0; i < list.size(); ++i)
      mgr->AddSearchIndexItem(market, static_cast<int>(i), list[i]);
  }
  mgr->EndIndexBuild();
}

}  // namespace keyboard
