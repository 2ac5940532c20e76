/*
 * Spells names as space-separated Latin search keys, by pinyin initials or by full readings, and
 * caches the results. Spell drops the prefix, looks in the cache, loads the table on the first
 * miss and joins what Combos produces; the two Build methods differ in the step they hand to
 * Combos. Load and Save carry the initials and no-space caches between runs, while full spellings
 * are worked out anew. lock_ guards the tables and both spelling caches, no_space_lock_ the
 * no-space cache; code that needs both takes lock_ first.
 */
#include "app/keyboard/py_name_mgr.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

#include "app/keyboard/pinyin_resources.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

namespace {

// The lines of a UTF-16LE resource after its byte-order mark.
std::vector<std::wstring_view> ResourceLines(const std::wstring& text) {
  // The views point into |text|, which must outlive them. A last line without LF is still
  // returned, and a closing LF adds no empty line.
  std::vector<std::wstring_view> lines;
  std::wstring_view rest(text);
  if (!rest.empty() && rest.front() == 0xFEFF)
    rest.remove_prefix(1);
  while (!rest.empty()) {
    size_t lf = rest.find(L'\n');
    lines.push_back(rest.substr(0, lf));
    if (lf == std::wstring_view::npos)
      break;
    rest.remove_prefix(lf + 1);
  }
  return lines;
}

bool IsSpellingChar(wchar_t c) {
  return c >= static_cast<wchar_t>(PyNameMgrImpl::kFirstChar) &&
         c <= static_cast<wchar_t>(PyNameMgrImpl::kLastChar);
}

// What one character of a name contributes to the prefix outside the
// Chinese range; false when it contributes nothing.
bool LatinOf(wchar_t c, wchar_t* out) {
  // Letters come out in upper case: 'b' gives 'B', and full-width 0xFF21 less 0xFEE0 is 0x41, 'A'.
  // A space matches no range, so a name's own spaces cannot be mistaken for the separators Spell
  // puts between spellings.
  if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z')) {
    *out = c;
  } else if (c >= L'a' && c <= L'z') {
    *out = static_cast<wchar_t>(c - L'a' + L'A');
  } else if (c >= 0xFF21 && c <= 0xFF3B) {
    *out = static_cast<wchar_t>(c - 0xFEE0);
  } else if (c >= 0x21 && c <= 0x7F) {
    *out = c;
  } else {
    return false;
  }
  return true;
}

// A Chinese character's part of a spelling: stop the scan, append one text
// (maybe empty) or branch over several.
struct ChineseStep {
  enum Kind { kStop, kAppend, kBranch } kind = kAppend;
  // Views into storage of the step (its table or letter string), which must stay unchanged during
  // the scan.
  std::vector<std::wstring_view> choices;  // One for kAppend.
};

// The scan shared by both spellings: appends to |out| (at most |limit|
// entries) the spellings of |text|, each after |prefix|.
template <typename Step>
void Combos(std::wstring_view text,
            std::wstring prefix,
            size_t limit,
            const Step& step,
            std::vector<std::wstring>* out) {
  ChineseStep s;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (IsSpellingChar(c)) {
      step(c, &s);
      // Stopping keeps what has been collected: the code after the loop still emits the prefix.
      if (s.kind == ChineseStep::kStop)
        break;
      if (s.kind == ChineseStep::kAppend) {
        if (!s.choices.empty())
          prefix.append(s.choices.front());
        continue;
      }
      // The remainder spells the same after each choice: work it out once.
      std::vector<std::wstring> rest;
      // With prefix "A", choices C and Z and a remainder spelled "H" or "S", the output is ACH,
      // ACS, AZH, AZS, in that order.
      Combos(text.substr(i + 1), std::wstring(), limit, step, &rest);
      std::vector<std::wstring_view> choices = s.choices;
      for (std::wstring_view choice : choices) {
        // An empty list means the remainder contributes nothing. The choices must then be emitted
        // alone, or a name ending in a branching character would lose its spellings.
        if (rest.empty()) {
          if (out->size() >= limit)
            return;
          out->push_back(prefix + std::wstring(choice));
          continue;
        }
        for (const std::wstring& r : rest) {
          if (out->size() >= limit)
            return;
          std::wstring spelling = prefix;
          spelling.append(choice);
          spelling.append(r);
          out->push_back(std::move(spelling));
        }
      }
      // The recursion has already consumed the remainder, so the loop must not go on over it.
      return;
    }
    wchar_t latin;
    if (LatinOf(c, &latin))
      prefix.push_back(latin);
  }
  // An empty spelling is not emitted; the branch code above relies on this to recognise a
  // remainder without text.
  if (!prefix.empty() && out->size() < limit)
    out->push_back(std::move(prefix));
}

// Drops a leading XR, XD or DR, else a leading N.
std::wstring_view DropPrefix(std::wstring_view text) {
  // At most one prefix goes, and the two-letter ones are tried first: "XRNAB" becomes "NAB", not
  // "AB". The match is case-sensitive, and a bare "N" leaves an empty name, which Spell answers
  // with an empty string.
  if (text.size() >= 2) {
    std::wstring_view two = text.substr(0, 2);
    if (two == L"XR" || two == L"XD" || two == L"DR")
      return text.substr(2);
  }
  if (!text.empty() && text.front() == L'N')
    return text.substr(1);
  return text;
}

std::wstring Trim(std::wstring text) {
  size_t b = text.find_first_not_of(L' ');
  if (b == std::wstring::npos)
    return std::wstring();
  size_t e = text.find_last_not_of(L' ');
  return text.substr(b, e - b + 1);
}

}  // namespace

PyNameMgr* PyNameMgr::GetInstance() {
  // Nothing here deletes the instance, so the save in the destructor does not run for it; its
  // caches reach the disk through an explicit Save.
  static PyNameMgr* instance = new PyNameMgrImpl();
  return instance;
}

PyNameMgrImpl::PyNameMgrImpl() : PyNameMgrImpl(&keyboard::PinyinResource, std::wstring()) {}

PyNameMgrImpl::PyNameMgrImpl(ResourceLoader resources, std::wstring cache_dir)
    : resources_(std::move(resources)), cache_dir_(std::move(cache_dir)) {}

PyNameMgrImpl::~PyNameMgrImpl() {
  Save();
}

// Each line is a character followed by its initials; the entry's index is the character less
// kFirstChar. Letters outside A to Z are skipped, which BuildInitialsCombos needs because it uses
// them as offsets into its alphabet.
void PyNameMgrImpl::LoadInitialsTable(std::string_view resource) {
  initials_table_.assign(kTableSize, InitialsEntry());
  std::wstring text = sysapi::Utf16LeToWide(resource);
  for (std::wstring_view line : ResourceLines(text)) {
    if (line.empty())
      continue;
    size_t k = static_cast<size_t>(line[0]) - kFirstChar;
    // For a character below kFirstChar the unsigned subtraction wraps, so the character itself is
    // tested as well as the index.
    if (line[0] < static_cast<wchar_t>(kFirstChar) || k >= kTableSize)
      continue;
    InitialsEntry& e = initials_table_[k];
    // A repeated character replaces its earlier entry instead of adding to it.
    e = InitialsEntry();
    for (size_t i = 1; i < line.size() && e.count < 4; ++i) {
      if (line[i] < L'A' || line[i] > L'Z')
        continue;
      e.letters[static_cast<size_t>(e.count++)] = static_cast<char>(line[i]);
    }
  }
}

void PyNameMgrImpl::LoadFullPinyinTable(std::string_view resource) {
  full_table_.assign(kTableSize, {});
  std::wstring text = sysapi::Utf16LeToWide(resource);
  for (std::wstring_view line : ResourceLines(text)) {
    if (line.empty())
      continue;
    size_t k = static_cast<size_t>(line[0]) - kFirstChar;
    if (line[0] < static_cast<wchar_t>(kFirstChar) || k >= kTableSize)
      continue;
    auto& slots = full_table_[k];
    slots = {};
    size_t slot = 0;
    std::wstring_view rest = line.substr(1);
    // Empty words from doubled spaces are skipped, so readings fill the slots from 0 without gaps.
    // BuildFullPinyinCombos depends on that: an empty slot 1 means at most one reading, and the
    // first empty slot ends the list.
    while (!rest.empty() && slot < kMaxReadings) {
      size_t sp = rest.find(L' ');
      std::wstring_view word = rest.substr(0, sp);
      if (!word.empty())
        slots[slot++] = std::wstring(word);
      if (sp == std::wstring_view::npos)
        break;
      rest.remove_prefix(sp + 1);
    }
  }
}

std::vector<std::wstring> PyNameMgrImpl::BuildInitialsCombos(std::wstring_view text) const {
  // The letters of the table as text, so that branches can share views.
  static const std::wstring kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  auto step = [this](wchar_t c, ChineseStep* s) {
    s->choices.clear();
    size_t k = static_cast<size_t>(c) - kFirstChar;
    const InitialsEntry* e = k < initials_table_.size() ? &initials_table_[k] : nullptr;
    int count = e ? e->count : 0;
    // A character without initials ends the spelling, so only the part before it is searchable.
    // The full-reading scan differs: it passes over such a character and goes on.
    if (count == 0) {
      s->kind = ChineseStep::kStop;
      return;
    }
    // A letter becomes a one-character view of kLetters: 'C' - 'A' is 2, so substr(2, 1) is "C".
    // The static string keeps the view valid after the step returns.
    for (int i = 0; i < count; ++i)
      s->choices.push_back(std::wstring_view(kLetters).substr(
          static_cast<size_t>(e->letters[static_cast<size_t>(i)] - 'A'), 1));
    s->kind = count == 1 ? ChineseStep::kAppend : ChineseStep::kBranch;
  };
  std::vector<std::wstring> out;
  Combos(text, std::wstring(), kMaxSpellings, step, &out);
  return out;
}

std::vector<std::wstring> PyNameMgrImpl::BuildFullPinyinCombos(std::wstring_view text) const {
  auto step = [this](wchar_t c, ChineseStep* s) {
    s->choices.clear();
    s->kind = ChineseStep::kAppend;
    size_t k = static_cast<size_t>(c) - kFirstChar;
    // Before the table is loaded it has no entries, and the character then adds nothing.
    if (k >= full_table_.size())
      return;
    const auto& slots = full_table_[k];
    if (slots[1].empty()) {
      if (!slots[0].empty())
        s->choices.push_back(slots[0]);
      return;
    }
    for (const std::wstring& r : slots) {
      if (r.empty())
        break;
      s->choices.push_back(r);
    }
    s->kind = ChineseStep::kBranch;
  };
  std::vector<std::wstring> out;
  Combos(text, std::wstring(), kMaxSpellings, step, &out);
  return out;
}

// The caller must hold lock_, as Spell does. Without resource bytes the loader still builds a
// full-size table of empty entries, so later look-ups stay in range.
void PyNameMgrImpl::EnsureTable(bool full) {
  bool& loaded = full ? full_loaded_ : initials_loaded_;
  if (loaded)
    return;
  loaded = true;  // Also when the resource is missing: it is tried once.
  std::string_view bytes =
      resources_ ? resources_(full ? kFullPinyinResource : kInitialsResource) : std::string_view();
  if (full)
    LoadFullPinyinTable(bytes);
  else
    LoadInitialsTable(bytes);
}

std::wstring PyNameMgrImpl::Spell(const wchar_t* text, bool drop_prefix, bool full) {
  if (!text || !*text)
    return std::wstring();
  std::wstring_view name(text);
  if (drop_prefix)
    name = DropPrefix(name);
  if (name.empty())
    return std::wstring();
  // Held through loading and spelling, so two threads cannot load a table twice or change a cache
  // during a look-up. The result is returned by value and needs no lock afterwards.
  std::lock_guard<std::mutex> guard(lock_);
  Cache& cache = full ? full_cache_ : initials_cache_;
  // The key is the name after the prefix is dropped, so "XRAB" with |drop_prefix| shares the entry
  // of "AB".
  std::wstring key(name);
  auto it = cache.find(key);
  if (it != cache.end())
    return it->second;
  EnsureTable(full);
  std::vector<std::wstring> combos = full ? BuildFullPinyinCombos(name) : BuildInitialsCombos(name);
  std::wstring joined;
  for (const std::wstring& c : combos) {
    if (!joined.empty())
      joined.push_back(L' ');
    joined.append(c);
  }
  joined = Trim(std::move(joined));
  // Empty results are cached too, so an unspellable name is scanned once.
  return cache.emplace(std::move(key), std::move(joined)).first->second;
}

std::wstring PyNameMgrImpl::GetPyName(const wchar_t* text, bool drop_prefix) {
  return Spell(text, drop_prefix, false);
}

std::wstring PyNameMgrImpl::GetFullPyName(const wchar_t* text, bool drop_prefix) {
  return Spell(text, drop_prefix, true);
}

// The pointer refers either to a cache entry or to |name|'s own buffer, so the caller must keep
// |name| alive while using it. Adding entries does not move cached strings, but a later Load may
// overwrite one and invalidate its pointer.
const wchar_t* PyNameMgrImpl::GetNoSpaceName(const std::wstring& name, bool compute) {
  std::lock_guard<std::mutex> guard(no_space_lock_);
  auto it = no_space_cache_.find(name);
  if (it != no_space_cache_.end())
    return it->second.c_str();
  // Null does not mean that the name has no spaces: unchanged names are never put in the cache by
  // this method.
  if (!compute)
    return nullptr;
  std::wstring form;
  form.reserve(name.size());
  for (wchar_t c : name) {
    if (c != L' ')
      form.push_back(c);
  }
  MakeHalfWidth(&form);
  // "A B" is cached as "AB", while "AB" itself comes straight back and takes no cache space.
  if (form == name)
    return name.c_str();
  return no_space_cache_.emplace(name, std::move(form)).first->second.c_str();
}

int PyNameMgrImpl::MakeHalfWidth(std::wstring* text) {
  return miscutil::ToHalfWidth(text) ? 1 : 0;
}

size_t PyNameMgrImpl::initials_cache_size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return initials_cache_.size();
}

size_t PyNameMgrImpl::no_space_cache_size() const {
  std::lock_guard<std::mutex> guard(no_space_lock_);
  return no_space_cache_.size();
}

std::string PyNameMgrImpl::CachePath(const char* file) const {
  // Looked up at each call. The "data" directory must already exist, since opening the file for
  // writing does not create it and WritePairs then returns without writing.
  std::wstring dir = cache_dir_.empty() ? miscutil::GetAppDataDir() : cache_dir_;
  if (dir.empty())
    return std::string();
  return sysapi::JoinPath(sysapi::NativePath(dir), std::string("data/") + file);
}

namespace {

// The file alternates a name line and a value line, in GBK. Entries read replace cached ones of
// the same name and leave the others; a last name without a value line is ignored.
void ReadPairs(const std::string& path, std::unordered_map<std::wstring, std::wstring>* cache) {
  if (path.empty())
    return;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return;
  auto next = [&in](std::string* line) {
    if (!std::getline(in, *line))
      return false;
    // The file is opened in binary mode, so the CR of each CRLF arrives with the line and would
    // otherwise become part of the name or value.
    if (!line->empty() && line->back() == '\r')
      line->pop_back();
    return true;
  };
  std::string name;
  std::string value;
  while (next(&name) && next(&value))
    (*cache)[sysapi::GbkToWide(name)] = sysapi::GbkToWide(value);
}

void WritePairs(const std::string& path,
                const std::unordered_map<std::wstring, std::wstring>& cache) {
  if (path.empty())
    return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    return;
  // Sorting by name makes the file's order independent of the hash map. The pointers refer to the
  // cache's own strings, so the caller's lock must cover the whole write.
  std::map<std::wstring, const std::wstring*> ordered;
  for (const auto& [k, v] : cache)
    ordered.emplace(k, &v);
  for (const auto& [k, v] : ordered)
    out << sysapi::WideToGbk(k) << "\r\n" << sysapi::WideToGbk(*v) << "\r\n";
}

}  // namespace

void PyNameMgrImpl::Load() {
  std::lock_guard<std::mutex> guard(lock_);
  ReadPairs(CachePath("py.map"), &initials_cache_);
  std::lock_guard<std::mutex> no_space(no_space_lock_);
  ReadPairs(CachePath("pySpace.map"), &no_space_cache_);
}

// Each file is replaced by the present cache, not merged with it, so Load must come first if
// earlier entries are to be kept. The locks are taken in the same order as in Load, which prevents
// a deadlock between the two.
void PyNameMgrImpl::Save() {
  std::lock_guard<std::mutex> guard(lock_);
  WritePairs(CachePath("py.map"), initials_cache_);
  std::lock_guard<std::mutex> no_space(no_space_lock_);
  WritePairs(CachePath("pySpace.map"), no_space_cache_);
}
