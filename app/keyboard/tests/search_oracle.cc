#include "app/keyboard/tests/search_oracle.h"

#include <algorithm>

#include "app/keyboard/jpjl_search_record_db_model.h"
#include "app/keyboard/py_name_mgr.h"
#include "constants/hot_codes.h"
#include "platform/sysapi/encoding.h"

namespace keyboard_test {

namespace {

std::u16string U16(const std::wstring& text) {
  std::u16string out;
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

template <typename S>
S Upper(S s) {
  for (auto& c : s) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<typename S::value_type>(c - 'a' + 'A');
  }
  return s;
}

bool AllDigits(const std::u16string& s) {
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
  return Upper(a) == Upper(b);
}

std::vector<std::wstring> Split(const std::wstring& s) {
  std::vector<std::wstring> out;
  std::wstring word;
  for (wchar_t c : s) {
    if (c == L' ') {
      if (!word.empty())
        out.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty())
    out.push_back(word);
  return out;
}

std::wstring Trim(const std::wstring& s) {
  size_t b = s.find_first_not_of(L' ');
  if (b == std::wstring::npos)
    return L"";
  return s.substr(b, s.find_last_not_of(L' ') - b + 1);
}

bool SpaceInside(const std::wstring& s) {
  return s.find(L' ') != std::wstring::npos || s.find(L'\u3000') != std::wstring::npos;
}

int CategoryOf(int type) {
  if (type == 2 || type == 4)
    return 1;
  if (type == 7 || type == 9 || type == 10)
    return 2;
  if (type == 1 || type == 6)
    return 3;
  if (type >= 22 && type <= 32)
    return 4;
  if (type >= 70 && type <= 75)
    return 5;
  if (type == 3)
    return 6;
  if (type == 8)
    return 7;
  return 8;
}

}  // namespace

struct OracleSearch::Index {
  std::vector<std::unique_ptr<std::vector<int>>> lists =
      std::vector<std::unique_ptr<std::vector<int>>>(65536);
  std::vector<int> last = std::vector<int>(65536, 0);
  std::vector<int> count = std::vector<int>(65536, 0);
  std::u16string cache_key;
  std::vector<int> cache_list;
};

OracleSearch::OracleSearch(PyNameMgr* names,
                           KeyBoardSearchMgr::ISearchMarketInfoHandler* source,
                           Listed listed)
    : names_(names), source_(source), listed_(std::move(listed)) {
  for (const wchar_t* code : {L"03", L"04", L"06", L"60", L"61", L"63"}) {
    KeySearchHit entry;
    entry.category = 0;
    entry.code = code;
    entry.name = FindHotCode(code)->title;
    shortcuts_[code] = entry;
  }
}

OracleSearch::~OracleSearch() = default;

void OracleSearch::BeginBuild() {
  if (!index_)
    index_ = std::make_unique<Index>();
  for (auto& l : index_->lists)
    l.reset();
  std::fill(index_->last.begin(), index_->last.end(), 0);
  std::fill(index_->count.begin(), index_->count.end(), 0);
  index_->cache_key.clear();
  building_ = true;
}

void OracleSearch::EndBuild() {
  building_ = false;
}

void OracleSearch::Insert(const std::u16string& text, int id) {
  for (char16_t c : text) {
    if (c == 0)
      continue;
    if (!index_->lists[c]) {
      index_->lists[c] = std::make_unique<std::vector<int>>(1, id);
    } else if (index_->last[c] == id) {
      continue;
    } else {
      index_->lists[c]->push_back(id);
    }
    ++index_->count[c];
    index_->last[c] = id;
  }
}

void OracleSearch::IndexName(const std::wstring& name, int id) {
  Insert(U16(name), id);
  std::wstring trimmed = Trim(name);
  if (SpaceInside(trimmed)) {
    const wchar_t* form = names_->GetNoSpaceName(trimmed, true);
    if (form && *form)
      Insert(U16(form), id);
  }
  for (const std::wstring& s : Split(names_->GetPyName(name.c_str(), false)))
    Insert(U16(s), id);
  for (const std::wstring& s : Split(names_->GetFullPyName(name.c_str(), false)))
    Insert(U16(Upper(s)), id);
}

void OracleSearch::AddSearchIndexItem(int market,
                                      int position,
                                      const data_center::KeySearchStockInfo& info) {
  if (!building_ || market < 0 || position < 0 || position > 0xFFFF || !index_)
    return;
  int id = keyboard::MakeSearchId(market, position);
  Insert(U16(sysapi::GbkToWide(info.code)), id);
  IndexName(sysapi::GbkToWide(info.name), id);
  for (const data_center::FormerNameItem& f : info.formerNames)
    IndexName(sysapi::GbkToWide(f.name), id);
}

std::vector<int> OracleSearch::Lookup(const std::u16string& q) {
  Index& ix = *index_;
  std::vector<char16_t> sel;
  for (size_t i = 0; i < std::min<size_t>(3, q.size()); ++i) {
    if (q[i] != 0 && ix.lists[q[i]])
      sel.push_back(q[i]);
  }
  if (sel.empty())
    return {};
  if (cache_on_ && q.size() >= 3) {
    bool found = !ix.cache_key.empty() && q.find(ix.cache_key) != std::u16string::npos;
    if (sel.size() == 3 && found)
      return ix.cache_list;
    if (!found) {
      ix.cache_key.clear();
      ix.cache_list.clear();
    }
  }
  if (sel.size() == 3)
    std::stable_sort(sel.begin(), sel.end(),
                     [&ix](char16_t a, char16_t b) { return ix.count[a] < ix.count[b]; });
  std::vector<int> result = *ix.lists[sel[0]];
  for (size_t k = 1; k < sel.size(); ++k) {
    std::vector<int> a = result;
    std::vector<int> b = *ix.lists[sel[k]];
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    result.clear();
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
  }
  if (cache_on_ && sel.size() == 3) {
    ix.cache_key = q.substr(0, 3);
    ix.cache_list = result;
  }
  return result;
}

bool OracleSearch::MatchName(const std::wstring& name,
                             const std::u16string& q,
                             bool former,
                             const KeySearchHit& hit,
                             std::vector<KeySearchHit>* results) {
  auto append = [&](int kind, const std::u16string& matched, size_t pos) {
    KeySearchHit h = hit;
    h.kind = kind;
    if (EqualNoCase(matched, q)) {
      h.exact = true;
      h.position = 6;
    } else {
      h.position = static_cast<int>(pos);
    }
    results->push_back(h);
    return true;
  };
  std::u16string stored = U16(name);
  size_t pos = stored.find(q);
  if (pos != std::u16string::npos)
    return append(former ? 6 : 3, stored, pos);
  std::wstring t = Trim(name);
  std::u16string normalised;
  if (SpaceInside(t)) {
    const wchar_t* form = names_->GetNoSpaceName(t, false);
    if (!form)
      form = names_->GetNoSpaceName(t, true);
    if (form)
      normalised = U16(form);
  } else {
    names_->MakeHalfWidth(&t);
    normalised = U16(t);
  }
  if (!normalised.empty() && (pos = normalised.find(q)) != std::u16string::npos)
    return append(former ? 6 : 3, normalised, pos);
  for (const std::wstring& s : Split(Upper(names_->GetPyName(t.c_str(), false)))) {
    std::u16string u = U16(s);
    if ((pos = u.find(q)) != std::u16string::npos)
      return append(former ? 4 : 1, u, pos);
  }
  for (const std::wstring& s : Split(Upper(names_->GetFullPyName(t.c_str(), false)))) {
    std::u16string u = U16(s);
    if ((pos = u.find(q)) != std::u16string::npos)
      return append(former ? 5 : 2, u, pos);
  }
  return false;
}

void OracleSearch::SearchShortcuts(const std::u16string& q, std::vector<KeySearchHit>* results) {
  const bool digits = AllDigits(q);
  for (const auto& [code, entry] : shortcuts_) {
    KeySearchHit hit = entry;
    std::u16string c = U16(code);
    size_t pos = digits ? c.rfind(q) : c.find(q);
    if (pos != std::u16string::npos) {
      hit.kind = 0;
      if (EqualNoCase(c, q)) {
        hit.exact = true;
        hit.position = -1;
      } else {
        hit.position = static_cast<int>(c.size() - pos);
      }
      results->push_back(hit);
    } else {
      MatchName(hit.name, q, false, hit, results);
    }
  }
}

bool OracleSearch::Search(const std::wstring& query,
                          std::vector<KeySearchHit>* results,
                          const std::wstring& db_path,
                          const std::wstring& account) {
  if (!index_ || query.empty() || !source_)
    return false;
  if (memo_on_) {
    auto key = std::make_tuple(query, db_path, account, index_->cache_key);
    auto it = memo_.find(key);
    if (it != memo_.end()) {
      ++memo_hits_;
      *results = it->second.results;
      index_->cache_key = it->second.cache_key;
      index_->cache_list = it->second.cache_list;
      return it->second.ok;
    }
    memo_on_ = false;
    MemoValue value;
    value.ok = Search(query, &value.results, db_path, account);
    memo_on_ = true;
    value.cache_key = index_->cache_key;
    value.cache_list = index_->cache_list;
    *results = value.results;
    memo_.emplace(std::move(key), value);
    return value.ok;
  }
  std::wstring w;
  for (wchar_t c : query) {
    if (c != L' ')
      w.push_back(c);
  }
  const std::u16string q = U16(Upper(w));
  const bool digits = AllDigits(q);
  for (int id : Lookup(q)) {
    int market = static_cast<int>(static_cast<uint32_t>(id) & 0xFFFF);
    int position = static_cast<int>(static_cast<uint32_t>(id) >> 16);
    const data_center::KeySearchStockInfo* info =
        source_->GetMarketInfo(static_cast<int16_t>(market), position);
    if (!info)
      continue;
    KeySearchHit hit;
    hit.id = id;
    hit.code = sysapi::GbkToWide(info->code);
    hit.category = CategoryOf(info->category);
    std::u16string code = U16(hit.code);
    size_t pos = digits ? code.rfind(q) : code.find(q);
    if (pos != std::u16string::npos) {
      hit.kind = 0;
      hit.name = sysapi::GbkToWide(info->name);
      if (EqualNoCase(code, q)) {
        hit.exact = true;
        hit.position = AllDigits(code) ? -1 : 6;
      } else {
        hit.position = static_cast<int>(code.size() - pos);
      }
      results->push_back(hit);
      continue;
    }
    hit.name = sysapi::GbkToWide(info->name);
    if (MatchName(hit.name, q, false, hit, results))
      continue;
    hit.category = 9;
    hit.formerName = true;
    hit.kind = 6;
    for (const data_center::FormerNameItem& f : info->formerNames) {
      hit.name = sysapi::GbkToWide(f.name);
      if (MatchName(hit.name, q, true, hit, results))
        break;
    }
  }
  SearchShortcuts(q, results);
  if (!results->empty()) {
    if (digits) {
      std::stable_sort(results->begin(), results->end(),
                       [](const KeySearchHit& a, const KeySearchHit& b) {
                         return std::tie(a.kind, a.position, a.category) <
                                std::tie(b.kind, b.position, b.category);
                       });
    } else {
      std::stable_sort(results->begin(), results->end(),
                       [](const KeySearchHit& a, const KeySearchHit& b) {
                         int ea = a.exact ? 0 : 1;
                         int eb = b.exact ? 0 : 1;
                         return std::tie(ea, a.kind, a.position, a.category) <
                                std::tie(eb, b.kind, b.position, b.category);
                       });
    }
  }
  const size_t keep = std::min<size_t>(results->size(), 20);
  const size_t limit = std::min<size_t>(keep, 3);
  auto front_end = std::stable_partition(results->begin(), results->begin() + keep,
                                         [](const KeySearchHit& h) { return h.category == 0; });
  size_t m = static_cast<size_t>(front_end - results->begin());
  if (m < keep) {
    std::vector<SearchHistoryEntry> history;
    ReadSearchHistory(sysapi::WideToGbk(db_path), account, 20, listed_, &history);
    if (!history.empty()) {
      std::stable_sort(history.begin(), history.end(),
                       [](const SearchHistoryEntry& a, const SearchHistoryEntry& b) {
                         return a.timestamp > b.timestamp;
                       });
      const size_t n = std::min(limit, keep - m);
      size_t promoted = 0;
      size_t e = 0;
      // Moves every hit from m on that |pred| accepts to m, in order.
      auto move = [&](auto pred, bool mark) {
        std::vector<KeySearchHit> picked;
        std::vector<KeySearchHit> rest;
        for (size_t i = m; i < results->size(); ++i) {
          if (pred((*results)[i]))
            picked.push_back((*results)[i]);
          else
            rest.push_back((*results)[i]);
        }
        for (KeySearchHit& h : picked)
          h.fromHistory = h.fromHistory || mark;
        results->resize(m);
        results->insert(results->end(), picked.begin(), picked.end());
        results->insert(results->end(), rest.begin(), rest.end());
        return picked.size();
      };
      for (; e < history.size() && promoted < n; ++e) {
        const std::wstring& name = history[e].name;
        size_t moved = move([&](const KeySearchHit& h) { return h.name == name; }, true);
        m += moved;
        promoted += moved;
      }
      if (e < history.size()) {
        std::vector<std::wstring> remaining;
        for (size_t r = e; r < history.size(); ++r)
          remaining.push_back(history[r].name);
        move(
            [&](const KeySearchHit& h) {
              return std::find(remaining.begin(), remaining.end(), h.name) != remaining.end();
            },
            false);
      }
    }
  }
  results->resize(keep);
  return !results->empty();
}

}  // namespace keyboard_test
