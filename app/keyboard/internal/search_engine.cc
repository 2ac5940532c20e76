/*
 * Finds securities and shortcuts by code, name or pinyin: a per-character index narrows the
 * entries, the candidates are matched against their texts, and the hits are ranked and then
 * reordered by history. Texts lie in one pool and are addressed by offset and length, since the
 * pool moves as it grows. Securities go in through Add, and Finish must follow before Search,
 * which reads the tables it builds. Search works in member buffers, so two searches must not
 * overlap on one engine.
 */
#include "app/keyboard/internal/search_engine.h"

#include <algorithm>
#include <numeric>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/keyboard/internal/search_text.h"
#include "app/keyboard/py_name_mgr.h"

namespace keyboard::internal {

namespace {

// The first place of |needle| in |hay|, as std::u16string_view::find gives
// it: the places of the needle's first unit are found eight units at a
// time, then the rest compared.
size_t FindUnits(std::u16string_view hay, std::u16string_view needle) {
  const size_t m = needle.size();
  if (m == 0)
    return 0;
  if (m > hay.size())
    return std::u16string_view::npos;
  const size_t last = hay.size() - m;  // the last place the needle can start
  const char16_t first = needle[0];
  const char16_t* h = hay.data();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi16(static_cast<short>(first));
  // All eight places must be valid starts, which also keeps the load inside hay. With 20 units and
  // a needle of 3, last is 17: blocks run at 0 and 8, and the loop below takes 16 and 17.
  for (; i + 8 <= last + 1; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
    // The mask has two bits for each equal unit, hence the halved bit index and the two clearing
    // steps.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, want)));
    while (mask != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask)) / 2;
      if (std::char_traits<char16_t>::compare(h + at + 1, needle.data() + 1, m - 1) == 0)
        return at;
      mask &= mask - 1;
      mask &= mask - 1;  // both bytes of the unit
    }
  }
#endif
  for (; i <= last; ++i)
    if (h[i] == first &&
        std::char_traits<char16_t>::compare(h + i + 1, needle.data() + 1, m - 1) == 0)
      return i;
  return std::u16string_view::npos;
}

}  // namespace

// ---- SearchCharIndex ----

SearchCharIndex::SearchCharIndex() : lists_(0x10000) {}

// Entries must come in ascending dense order, all texts of one before the next. Testing back() is
// then enough to avoid duplicates, and the lists stay sorted as set_intersection needs. There is a
// list for each char16_t value, so lists_[c] needs no range check.
void SearchCharIndex::Insert(std::u16string_view text, uint32_t dense) {
  for (char16_t c : text) {
    if (c == 0)
      continue;
    std::vector<uint32_t>& list = lists_[c];
    if (list.empty() || list.back() != dense)
      list.push_back(dense);
  }
}

void SearchCharIndex::InsertWide(std::wstring_view text, uint32_t dense, bool skip_blanks) {
  auto put = [&](char16_t c) {
    if (c == 0)
      return;
    std::vector<uint32_t>& list = lists_[c];
    if (list.empty() || list.back() != dense)
      list.push_back(dense);
  };
  // The code units of ToU16(text).
  for (wchar_t wc : text) {
    if (skip_blanks && wc == L' ')
      continue;
    char32_t c = static_cast<char32_t>(wc);
    // A character above 0xFFFF is filed under both its surrogates: 0x20000 gives 0xD840 and
    // 0xDC00.
    if (c > 0xFFFF && c <= 0x10FFFF) {
      c -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (c >> 10)));
      put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      put(static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c));
    }
  }
}

// Swapping with an empty vector frees the memory that clear() would keep. The cached list goes
// too, as its dense numbers would name other entries after a rebuild.
void SearchCharIndex::Clear() {
  for (std::vector<uint32_t>& list : lists_)
    std::vector<uint32_t>().swap(list);
  cache_key_.clear();
  cache_list_.clear();
  rank_of_dense_.clear();
  dense_of_rank_.clear();
}

// Ranks the dense numbers by search id, in both directions. Ids 30, 10, 20 give dense_of_rank_ 1,
// 2, 0 and rank_of_dense_ 2, 0, 1. bits_ gets one bit per rank, so 65 ids take two words.
void SearchCharIndex::SetSearchIds(const std::vector<int32_t>& ids) {
  dense_of_rank_.resize(ids.size());
  std::iota(dense_of_rank_.begin(), dense_of_rank_.end(), 0u);
  std::stable_sort(dense_of_rank_.begin(), dense_of_rank_.end(),
                   [&ids](uint32_t a, uint32_t b) { return ids[a] < ids[b]; });
  rank_of_dense_.assign(ids.size(), 0);
  for (uint32_t r = 0; r < dense_of_rank_.size(); ++r)
    rank_of_dense_[dense_of_rank_[r]] = r;
  bits_.assign((ids.size() + 63) / 64, 0);
}

// Puts candidates in search id order. A small list is sorted; a larger one sets a bit per rank and
// reads the bits back in order. With 1600 entries, 99 candidates are sorted and 100 go through the
// bits.
void SearchCharIndex::ToIdOrder(std::vector<uint32_t>* dense) {
  const size_t n = rank_of_dense_.size();
  if (dense->size() * 16 < n) {
    std::sort(dense->begin(), dense->end(),
              [this](uint32_t a, uint32_t b) { return rank_of_dense_[a] < rank_of_dense_[b]; });
    return;
  }
  for (uint32_t d : *dense) {
    uint32_t r = rank_of_dense_[d];
    bits_[r >> 6] |= uint64_t{1} << (r & 63);
  }
  dense->clear();
  for (size_t w = 0; w < bits_.size(); ++w) {
    uint64_t word = bits_[w];
    // Zeroed while read, because the next call expects all bits clear.
    bits_[w] = 0;
    while (word) {
      int b = __builtin_ctzll(word);
      word &= word - 1;
      dense->push_back(dense_of_rank_[(w << 6) + static_cast<size_t>(b)]);
    }
  }
}

// Gives the entries filed under the first three units of the query, whatever their order or text.
// It is only a filter: Search still has to match each candidate. Units without a list are left out
// of the intersection.
void SearchCharIndex::Lookup(std::u16string_view query, std::vector<uint32_t>* out) {
  out->clear();
  const size_t n3 = std::min<size_t>(3, query.size());
  char16_t sel[3];
  int count = 0;
  for (size_t i = 0; i < n3; ++i) {
    char16_t c = query[i];
    if (c != 0 && !lists_[c].empty())
      sel[count++] = c;
  }
  if (count == 0)
    return;
  // A query that contains the cached three units can reuse their list, since an entry that holds
  // the whole query holds those units too. After "600", the query "6005" takes the cached list.
  if (cache_on_ && query.size() >= 3) {
    const bool found = !cache_key_.empty() && query.find(cache_key_) != std::u16string_view::npos;
    if (count == 3 && found) {
      *out = cache_list_;
      return;
    }
    if (!found) {
      cache_key_.clear();
      cache_list_.clear();
    }
  }
  if (count == 1) {
    *out = lists_[sel[0]];
    return;
  }
  // The set is the same whichever list comes first: start with the
  // shortest, so each merge is as short as it can be.
  std::sort(sel, sel + count,
            [this](char16_t a, char16_t b) { return lists_[a].size() < lists_[b].size(); });
  const std::vector<uint32_t>& first = lists_[sel[0]];
  const std::vector<uint32_t>& second = lists_[sel[1]];
  std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                        std::back_inserter(*out));
  if (count == 3) {
    const std::vector<uint32_t>& third = lists_[sel[2]];
    scratch_.clear();
    std::set_intersection(out->begin(), out->end(), third.begin(), third.end(),
                          std::back_inserter(scratch_));
    out->swap(scratch_);
  }
  ToIdOrder(out);
  // Stored only when all three units were intersected, so that the key describes the list exactly.
  if (cache_on_ && count == 3) {
    cache_key_.assign(query.substr(0, 3));
    cache_list_ = *out;
  }
}

size_t SearchCharIndex::Bytes() const {
  size_t bytes = lists_.capacity() * sizeof(lists_[0]);
  for (const std::vector<uint32_t>& l : lists_)
    bytes += l.capacity() * sizeof(uint32_t);
  bytes += (rank_of_dense_.capacity() + dense_of_rank_.capacity() + cache_list_.capacity()) *
           sizeof(uint32_t);
  bytes += bits_.capacity() * sizeof(uint64_t);
  return bytes;
}

// ---- SearchEngine ----

SearchEngine::SearchEngine(PyNameMgr* names) : names_(names) {}

SearchEngine::~SearchEngine() = default;

// Drops the securities but keeps the shortcuts. Their name ids refer to tables emptied here, so
// they get new ones, from 0 up, before any security is added.
void SearchEngine::Clear() {
  index_.Clear();
  pool_.clear();
  spellings_.clear();
  texts_.clear();
  entries_.clear();
  ids_.clear();
  name_ids_.clear();
  names_by_id_.clear();
  name_mark_.clear();
  // The titles' texts went with the pool.
  std::map<std::wstring, KeySearchHit> entries = shortcut_entries_;
  SetShortcuts(entries);
}

SearchEngine::Slice SearchEngine::Put(std::u16string_view text) {
  Slice s{static_cast<uint32_t>(pool_.size()), static_cast<uint32_t>(text.size())};
  pool_.append(text);
  return s;
}

// Equal names share one id, so a history name moves every hit that bears it. Ids run without gaps
// and serve as indexes into names_by_id_ and name_mark_.
int32_t SearchEngine::NameId(const std::u16string& name) {
  auto [it, added] = name_ids_.emplace(name, static_cast<int32_t>(names_by_id_.size()));
  if (added)
    names_by_id_.push_back(name);
  return it->second;
}

// The length is measured after the append, as one wide character can take two units.
SearchEngine::Slice SearchEngine::PutWide(std::wstring_view text) {
  Slice s{static_cast<uint32_t>(pool_.size()), 0};
  AppendU16(text, &pool_);
  s.length = static_cast<uint32_t>(pool_.size() - s.offset);
  return s;
}

// Stores one slice per word and skips runs of blanks. "AB C" put at offset 10 gives the slices
// (10,2) and (13,1), with kWordEnd at 12 and 14, outside both.
void SearchEngine::PutWords(std::wstring_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t sp = text.find(L' ', i);
    if (sp == std::wstring_view::npos)
      sp = text.size();
    if (sp > i) {
      spellings_.push_back(PutWide(text.substr(i, sp - i)));
      // A unit no query holds after each word: one search over a name's
      // words in a row finds what a search of each word finds.
      pool_.push_back(kWordEnd);
    }
    i = sp + 1;
  }
}

SearchEngine::Spelling SearchEngine::SpellingOf(const std::wstring& name) {
  Spelling sp;
  sp.initials = names_->GetPyName(name.c_str(), false);
  sp.full = names_->GetFullPyName(name.c_str(), false);
  UpperAscii(&sp.full);
  return sp;
}

// The stored form stays as given, because it is the one shown and the one history names are
// compared with. The spelling words go in a row, initials first, so MatchLight can tell the kind
// from a word's index.
SearchEngine::MatchText SearchEngine::MakeMatchText(const std::wstring& name,
                                                    const Spelling* name_spelling) {
  MatchText t;
  std::u16string stored = ToU16(name);
  t.stored = Put(stored);
  t.name_id = NameId(stored);
  std::wstring trimmed = TrimBlanks(name);
  if (HasInnerSpace(trimmed)) {
    const wchar_t* form = names_->GetNoSpaceName(trimmed, false);
    // A spaced name that was never indexed is normalised now.
    if (!form)
      form = names_->GetNoSpaceName(trimmed, true);
    if (form && *form)
      t.normalised = PutWide(form);
  } else {
    names_->MakeHalfWidth(&trimmed);
    if (!trimmed.empty())
      t.normalised = PutWide(trimmed);
  }
  // The spellings of the trimmed half-width name: those of the name itself
  // when the two are the same text.
  Spelling own;
  const Spelling* sp = name_spelling;
  if (sp == nullptr || trimmed != name) {
    own = SpellingOf(trimmed);
    sp = &own;
  }
  t.first_initials = static_cast<uint32_t>(spellings_.size());
  std::wstring initials = sp->initials;
  UpperAscii(&initials);
  PutWords(initials);
  t.initials_count = static_cast<uint16_t>(spellings_.size() - t.first_initials);
  PutWords(sp->full);
  t.full_count = static_cast<uint16_t>(spellings_.size() - t.first_initials - t.initials_count);
  return t;
}

// Files the name, its form without blanks and its spellings under the entry, since Lookup draws
// candidates from these lists alone. The spelling is returned so Add can hand it to MakeMatchText.
SearchEngine::Spelling SearchEngine::IndexName(const std::wstring& name, uint32_t dense) {
  index_.InsertWide(name, dense, false);
  std::wstring trimmed = TrimBlanks(name);
  if (HasInnerSpace(trimmed)) {
    const wchar_t* form = names_->GetNoSpaceName(trimmed, true);
    if (form && *form)
      index_.InsertWide(form, dense, false);
  }
  // Every code unit of every word of the spellings (the blanks between
  // them are no code unit of a word).
  Spelling sp = SpellingOf(name);
  index_.InsertWide(sp.initials, dense, true);
  index_.InsertWide(sp.full, dense, true);
  return sp;
}

// The dense number is the place the entry will take in entries_, so it is read before the push at
// the end. The current name sits at first_text with the former names behind it: if first_text is
// 7, two former names are at 8 and 9.
void SearchEngine::Add(int32_t search_id, const data_center::KeySearchStockInfo& info) {
  const uint32_t dense = static_cast<uint32_t>(entries_.size());
  Entry e;
  e.search_id = search_id;
  e.category = static_cast<int8_t>(CategoryOfSecurityType(info.category));
  std::u16string code = GbkToU16(info.code);
  index_.Insert(code, dense);
  e.code = Put(code);
  e.code_digits = IsAllAsciiDigits(code);
  std::wstring name = GbkToWideFast(info.name);
  const Spelling spelling = IndexName(name, dense);
  std::vector<std::wstring> former;
  std::vector<Spelling> former_spellings;
  former.reserve(info.formerNames.size());
  former_spellings.reserve(info.formerNames.size());
  for (const data_center::FormerNameItem& f : info.formerNames) {
    former.push_back(GbkToWideFast(f.name));
    former_spellings.push_back(IndexName(former.back(), dense));
  }
  e.first_text = static_cast<uint32_t>(texts_.size());
  texts_.push_back(MakeMatchText(name, &spelling));
  for (size_t k = 0; k < former.size(); ++k)
    texts_.push_back(MakeMatchText(former[k], &former_spellings[k]));
  e.former_count = static_cast<uint16_t>(former.size());
  entries_.push_back(e);
  ids_.push_back(search_id);
}

// Must follow the last Add: ToIdOrder indexes the rank tables by dense number and Promote indexes
// name_mark_ by name id, so both must cover all that was added.
void SearchEngine::Finish() {
  index_.SetSearchIds(ids_);
  name_mark_.assign(names_by_id_.size(), 0);
}

void SearchEngine::SetShortcuts(const std::map<std::wstring, KeySearchHit>& shortcuts) {
  shortcut_entries_ = shortcuts;
  shortcuts_.clear();
  for (const auto& [code, entry] : shortcuts) {
    Shortcut s;
    s.code_w = code;
    s.code = ToU16(code);
    s.entry = entry;
    s.title = MakeMatchText(entry.name);
    shortcuts_.push_back(std::move(s));
  }
  // The titles may have brought new name ids, so the marks are sized again.
  name_mark_.assign(names_by_id_.size(), 0);
}

// Tries the stored name, the normalised form and then the spelling words, and reports the first
// that holds the query. The light is written only on success, so Search can try the next text with
// the same one.
bool SearchEngine::MatchLight(const MatchText& t,
                              std::u16string_view q,
                              bool former,
                              Light* light) const {
  std::u16string_view matched;
  size_t pos = FindUnits(View(t.stored), q);
  int kind = former ? KindFormerName : KindName;
  if (pos != std::u16string_view::npos) {
    matched = View(t.stored);
  } else if (t.normalised.length &&
             (pos = FindUnits(View(t.normalised), q)) != std::u16string_view::npos) {
    matched = View(t.normalised);
  } else {
    const uint32_t end_initials = t.first_initials + t.initials_count;
    const uint32_t end = end_initials + t.full_count;
    if (end == t.first_initials)
      return false;
    // The words lie in a row, each ended by kWordEnd: the first place of the
    // query in the row is in the first word that holds it, at its first
    // place there.
    const uint32_t from = spellings_[t.first_initials].offset;
    const Slice& last = spellings_[end - 1];
    const std::u16string_view row =
        std::u16string_view(pool_).substr(from, last.offset + last.length - from);
    // A query holding the end unit could match across two words.
    if (q.find(kWordEnd) != std::u16string_view::npos)
      return false;
    const size_t at = FindUnits(row, q);
    if (at == std::u16string_view::npos)
      return false;
    const uint32_t global = from + static_cast<uint32_t>(at);
    // Takes the last word that starts at or before the match. With "PFYH" at 100 and "PFYX" at
    // 105, "YX" is found at 107: the second word, with pos 2.
    const auto word =
        std::upper_bound(spellings_.begin() + t.first_initials, spellings_.begin() + end, global,
                         [](uint32_t g, const Slice& w) { return g < w.offset; });
    const uint32_t i = static_cast<uint32_t>(word - spellings_.begin()) - 1;
    matched = View(spellings_[i]);
    pos = global - spellings_[i].offset;
    kind = i < end_initials ? (former ? KindFormerInitials : KindInitials)
                            : (former ? KindFormerFullPinyin : KindFullPinyin);
  }
  light->kind = static_cast<int8_t>(kind);
  light->exact = EqualsIgnoreAsciiCase(matched, q);
  light->position = light->exact ? 6 : static_cast<int32_t>(pos);
  return true;
}

// Packs the rank into one number, lower being better. Kind has 3 bits, position 20 and category 4,
// so a kind above 7 or a category above 15 would spill into the field above. Adding 1 makes
// position -1 sort first, as 0. A digit query ignores the exact flag; an exact all-digit code
// still leads the code hits through its position of -1.
uint64_t SearchEngine::KeyOf(const Light& l, uint32_t seq) const {
  const uint64_t not_exact = digits_ ? 0 : (l.exact ? 0 : 1);
  const uint64_t pos =
      static_cast<uint64_t>(std::clamp<int64_t>(int64_t{l.position} + 1, 0, 0xFFFFF));
  return (not_exact << 59) | (static_cast<uint64_t>(l.kind) << 56) | (pos << 36) |
         (static_cast<uint64_t>(l.category) << 32) | seq;
}

// Run only for the hits returned, as it builds strings. Sources from kShortcutBase up are
// shortcuts, so entry numbers must stay below it. A former-name hit shows the former name that
// matched.
void SearchEngine::Materialise(const Light& l, KeySearchHit* hit) const {
  if (l.source >= kShortcutBase) {
    *hit = shortcuts_[l.source - kShortcutBase].entry;
  } else {
    const Entry& e = entries_[l.source];
    *hit = KeySearchHit();
    hit->id = e.search_id;
    hit->code = FromU16(View(e.code));
    hit->name = FromU16(View(texts_[e.first_text + l.text].stored));
  }
  hit->kind = l.kind;
  hit->category = l.category;
  hit->exact = l.exact;
  hit->formerName = l.former;
  hit->position = l.position;
  hit->fromHistory = l.from_history;
}

// Without hits it returns false and leaves the results as they were, so callers must go by the
// return value. An entry gives at most one hit: from its code, else its name, else its first
// matching former name.
bool SearchEngine::Search(const std::wstring& query,
                          const HistoryFn& history,
                          std::vector<KeySearchHit>* results) {
  std::wstring q;
  q.reserve(query.size());
  for (wchar_t c : query) {
    if (c != L' ')
      q.push_back(c);
  }
  UpperAscii(&q);
  query_.clear();
  AppendU16(q, &query_);
  const std::u16string_view qv(query_);
  // KeyOf reads digits_, so it is set before any key is made.
  digits_ = IsAllAsciiDigits(qv);

  index_.Lookup(qv, &candidates_);
  lights_.clear();
  for (uint32_t d : candidates_) {
    const Entry& e = entries_[d];
    Light l{};
    l.source = d;
    l.category = e.category;
    std::u16string_view code = View(e.code);
    // For digits the last occurrence counts, and the position is its distance from the code's end,
    // so matches nearer the end rank higher. "000" in "600000" is found at 3 and gets position 3;
    // the first occurrence, at 1, would give 5.
    size_t pos = digits_ ? code.rfind(qv) : code.find(qv);
    if (pos != std::u16string_view::npos) {
      l.kind = KindCode;
      l.name_id = texts_[e.first_text].name_id;
      if (EqualsIgnoreAsciiCase(code, qv)) {
        l.exact = true;
        l.position = e.code_digits ? -1 : 6;
      } else {
        l.position = static_cast<int32_t>(code.size() - pos);
      }
    } else if (MatchLight(texts_[e.first_text], qv, false, &l)) {
      l.name_id = texts_[e.first_text].name_id;
    } else {
      bool found = false;
      for (uint16_t k = 1; k <= e.former_count && !found; ++k) {
        const MatchText& t = texts_[e.first_text + k];
        if (MatchLight(t, qv, true, &l)) {
          l.text = k;
          l.name_id = t.name_id;
          l.category = CategoryFormerName;
          l.former = true;
          found = true;
        }
      }
      if (!found)
        continue;
    }
    l.key = KeyOf(l, static_cast<uint32_t>(lights_.size()));
    lights_.push_back(l);
  }
  // Shortcuts are not in the index, so each one is tried. They come after the securities and lose
  // ties on the sequence number.
  for (uint32_t i = 0; i < shortcuts_.size(); ++i) {
    const Shortcut& s = shortcuts_[i];
    Light l{};
    l.source = kShortcutBase + i;
    l.category = CategoryFunction;
    l.name_id = s.title.name_id;
    size_t pos = digits_ ? s.code.rfind(qv) : s.code.find(qv);
    if (pos != std::u16string::npos) {
      l.kind = KindCode;
      if (EqualsIgnoreAsciiCase(s.code, qv)) {
        l.exact = true;
        l.position = -1;
      } else {
        l.position = static_cast<int32_t>(s.code.size() - pos);
      }
    } else if (!MatchLight(s.title, qv, false, &l)) {
      continue;
    }
    l.key = KeyOf(l, static_cast<uint32_t>(lights_.size()));
    lights_.push_back(l);
  }
  if (lights_.empty())
    return false;

  // The first |keep| hits in rank order; keys are unique (the sequence
  // number is their last part), so this is the stable order.
  const size_t n = lights_.size();
  const size_t keep = std::min(n, kMaxHits);
  const size_t limit = std::min(keep, kMaxPromoted);
  auto by_key = [this](uint32_t a, uint32_t b) { return lights_[a].key < lights_[b].key; };
  top_.resize(n);
  std::iota(top_.begin(), top_.end(), 0u);
  // Gathers the best hits first, so only those need a full sort.
  if (n > keep)
    std::nth_element(top_.begin(), top_.begin() + static_cast<std::ptrdiff_t>(keep), top_.end(),
                     by_key);
  top_.resize(keep);
  std::sort(top_.begin(), top_.end(), by_key);

  // Shortcut hits of the first |keep| go in front, in their order.
  order_.clear();
  for (uint32_t i : top_) {
    if (lights_[i].category == CategoryFunction) {
      lights_[i].place = kFront;
      order_.push_back(i);
    }
  }
  const size_t front = order_.size();
  moved_.clear();
  if (front < keep && history) {
    const std::vector<SearchHistoryEntry>& rows = history();
    if (!rows.empty())
      Promote(rows, keep, limit, front);
  }

  // Front shortcut hits, the moved hits, then the rest of the first |keep|.
  for (uint32_t i : moved_) {
    if (order_.size() >= keep)
      break;
    order_.push_back(i);
  }
  for (uint32_t i : top_) {
    if (order_.size() >= keep)
      break;
    if (lights_[i].place == kRest)
      order_.push_back(i);
  }
  results->resize(order_.size());
  for (size_t i = 0; i < order_.size(); ++i)
    Materialise(lights_[order_[i]], &(*results)[i]);
  return !results->empty();
}

// Moves hits with history names ahead of the rest, in two passes. The newest rows first take their
// hits name by name and flag them, until the room is used; hits of the remaining names then follow
// in plain rank order. It fills moved_, and Search builds the final order.
void SearchEngine::Promote(const std::vector<SearchHistoryEntry>& rows,
                           size_t keep,
                           size_t limit,
                           size_t front) {
  // Newest first; rows of one time keep their order.
  std::vector<size_t> by_time(rows.size());
  std::iota(by_time.begin(), by_time.end(), size_t{0});
  std::stable_sort(by_time.begin(), by_time.end(),
                   [&rows](size_t a, size_t b) { return rows[a].timestamp > rows[b].timestamp; });
  std::vector<int32_t> row_names(rows.size(), -1);
  // A new serial makes all earlier marks stale at once, so they need no clearing per search.
  ++serial_;
  for (size_t r = 0; r < rows.size(); ++r) {
    auto it = name_ids_.find(ToU16(rows[r].name));
    if (it != name_ids_.end()) {
      row_names[r] = it->second;
      name_mark_[static_cast<size_t>(it->second)] = serial_;
    }
  }
  // Every hit behind the front that a history name can move, in rank order.
  movable_.clear();
  for (uint32_t i = 0; i < lights_.size(); ++i) {
    const Light& l = lights_[i];
    if (l.place == kRest && l.name_id >= 0 && name_mark_[static_cast<size_t>(l.name_id)] == serial_)
      movable_.push_back(i);
  }
  if (movable_.empty())
    return;
  std::sort(movable_.begin(), movable_.end(),
            [this](uint32_t a, uint32_t b) { return lights_[a].key < lights_[b].key; });
  const size_t room = std::min(limit, keep - front);
  size_t promoted = 0;
  size_t next = 0;
  // Room is tested per row, not per hit: with room 5 and 4 promoted, a name with three hits moves
  // them all and ends at 7. A repeated name finds nothing left to move.
  for (; next < by_time.size() && promoted < room; ++next) {
    const int32_t name = row_names[by_time[next]];
    if (name < 0)
      continue;
    for (uint32_t i : movable_) {
      Light& l = lights_[i];
      if (l.place == kRest && l.name_id == name) {
        l.place = kMoved;
        l.from_history = true;
        moved_.push_back(i);
        ++promoted;
      }
    }
  }
  if (next >= by_time.size())
    return;
  // The names of the rows left move their hits too, unmarked.
  ++serial_;
  // A name already served may be marked again, but its hits are no longer kRest and stay where
  // they are.
  for (size_t r = next; r < by_time.size(); ++r) {
    const int32_t name = row_names[by_time[r]];
    if (name >= 0)
      name_mark_[static_cast<size_t>(name)] = serial_;
  }
  for (uint32_t i : movable_) {
    Light& l = lights_[i];
    if (l.place == kRest && name_mark_[static_cast<size_t>(l.name_id)] == serial_) {
      l.place = kMoved;
      moved_.push_back(i);
    }
  }
}

// Counts capacity, the memory really held. Names count twice because names_by_id_ and the keys of
// name_ids_ each hold a copy.
size_t SearchEngine::Bytes() const {
  size_t bytes = index_.Bytes() + pool_.capacity() * sizeof(char16_t) +
                 spellings_.capacity() * sizeof(Slice) + texts_.capacity() * sizeof(MatchText) +
                 entries_.capacity() * sizeof(Entry) + ids_.capacity() * sizeof(int32_t);
  for (const std::u16string& s : names_by_id_)
    bytes += 2 * (s.capacity() * sizeof(char16_t) + 48);
  return bytes;
}

}  // namespace keyboard::internal
