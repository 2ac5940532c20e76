/*
 * Tests the key search against small hand-written markets, a large generated one and a history
 * database. The fixture's Build makes a source, indexes it in a new manager and installs the fake
 * services, after which Find runs queries. The first tests pin ranking, categories and history
 * promotion. The parameterised test then compares the engine with OracleSearch over generated
 * queries, under four cache and history settings. The last test works on the history file alone
 * and sets up its own services and clock.
 */
#include "app/keyboard/key_board_search_mgr.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "app/keyboard/jpjl_search_record_db_model.h"
#include "app/keyboard/keyboard_services.h"
#include "app/keyboard/pinyin_resources.h"
#include "app/keyboard/py_name_mgr.h"
#include "app/keyboard/tests/search_oracle.h"
#include "app/keyboard/tests/test_util.h"
#include "app/quote_access/tests/support/fake_quote_access.h"
#include "gtest/gtest.h"
#include "platform/quantcore/sqlite3_db.h"
#include "platform/sysapi/encoding.h"

namespace {

using keyboard_test::FixtureSecurity;
using keyboard_test::FixtureSource;

std::string Utf8(const std::wstring& s) {
  return sysapi::WideToUtf8(s);
}

// Prints the hits one per line for failure messages, so that a wrong order can be read from the
// test log.
std::string Describe(const std::vector<KeySearchHit>& hits) {
  std::string out;
  for (const KeySearchHit& h : hits) {
    out += "  {kind " + std::to_string(h.kind) + ", cat " + std::to_string(h.category) +
           ", exact " + std::to_string(h.exact) + ", former " + std::to_string(h.formerName) +
           ", id " + std::to_string(h.id) + ", pos " + std::to_string(h.position) + ", " +
           Utf8(h.code) + " " + Utf8(h.name) + ", hist " + std::to_string(h.fromHistory) + "}\n";
  }
  return out;
}

// The real tables, one name manager for the whole test program.
PyNameMgrImpl* Names() {
  // The instance is deliberately not a static object: PyNameMgrImpl saves its caches on
  // destruction, and a leaked one never tries to write below the made-up folder. Sharing it also
  // means the pinyin tables are filled once and spellings stay memoised from test to test.
  static PyNameMgrImpl* names = new PyNameMgrImpl(&keyboard::PinyinResource, L"/nonexistent/");
  return names;
}

// Signs |account| in for the history store's writes.
// The key-search lists of |source| in the quote access's fake.
class AccountServices : public quote_access::testing::FakeQuoteAccess,
                        public keyboard::IKeyboardServices {
 public:
  std::wstring CurrentAccountName() override { return account; }
  // Keeps a bare pointer, so the source must outlive its use here. The fixture owns it in source_.
  void Use(FixtureSource* market) {
    source = market;
    key_search = keyboard_test::KeySearchOf(*source);
  }
  std::wstring account = L"tester";
  FixtureSource* source = nullptr;
};

class KeyBoardSearchMgrTest : public ::testing::Test {
 protected:
  // May be called again within a test. The first line destroys the former source, so services_ has
  // to be pointed at the new one before anything searches through it.
  void Build(const std::vector<FixtureSecurity>& codes) {
    source_ = std::make_unique<FixtureSource>(codes);
    mgr_ = std::make_unique<KeyBoardSearchMgr>(Names());
    keyboard_test::BuildIndex(mgr_.get(), source_.get());
    services_.Use(source_.get());
    keyboard::SetKeyboardServices(&services_);
  }
  // Both globals refer to objects that are about to die: services_ is a member of this fixture,
  // and a test's clock usually captures a local variable by reference.
  void TearDown() override {
    keyboard::SetKeyboardServices(nullptr);
    SetSearchHistoryClockForTest(nullptr);
  }
  // Drops the return value, so a failed search and one without a match look the same to the
  // caller. The default empty db leaves the history out.
  std::vector<KeySearchHit> Find(const std::wstring& query, const std::wstring& db = L"") {
    std::vector<KeySearchHit> hits;
    mgr_->Search(query, &hits, db, services_.account);
    return hits;
  }
  static std::vector<std::wstring> Codes(const std::vector<KeySearchHit>& hits) {
    std::vector<std::wstring> codes;
    for (const KeySearchHit& h : hits)
      codes.push_back(h.code);
    return codes;
  }
  // Gives the rank of the first hit with that code, or -1. Callers assert that it is not negative
  // before using it as an index.
  static int IndexOf(const std::vector<KeySearchHit>& hits, const std::wstring& code) {
    for (size_t i = 0; i < hits.size(); ++i) {
      if (hits[i].code == code)
        return static_cast<int>(i);
    }
    return -1;
  }

  std::unique_ptr<FixtureSource> source_;
  std::unique_ptr<KeyBoardSearchMgr> mgr_;
  AccountServices services_;
};

TEST_F(KeyBoardSearchMgrTest, NoIndexOrEmptyQueryFindsNothing) {
  KeyBoardSearchMgr mgr(Names());
  std::vector<KeySearchHit> hits;
  // This manager was never given an index, so even a query that would match something has to fail
  // and leave hits empty.
  EXPECT_FALSE(mgr.Search(L"6", &hits, L"", L""));
  EXPECT_TRUE(hits.empty());
  Build(keyboard_test::SmallCodes());
  EXPECT_FALSE(mgr_->Search(L"", &hits, L"", L""));
  EXPECT_TRUE(hits.empty());
  // Outside a build, items are ignored.
  size_t before = mgr_->indexed_count();
  // The item itself is a real listed security. Only the missing build around the call makes it
  // ignored, which the unchanged count shows.
  mgr_->AddSearchIndexItem(0, 999, source_->markets().begin()->second[0]);
  EXPECT_EQ(mgr_->indexed_count(), before);
}

TEST_F(KeyBoardSearchMgrTest, BlanksGiveTheSixShortcutsInCodeOrder) {
  Build(keyboard_test::SmallCodes());
  // A query of blanks differs from the empty one above: it succeeds and lists the shortcuts alone,
  // with position 0 and id 0, although securities are indexed too.
  std::vector<KeySearchHit> hits = Find(L"   ");
  ASSERT_EQ(Codes(hits), (std::vector<std::wstring>{L"03", L"04", L"06", L"60", L"61", L"63"}))
      << Describe(hits);
  for (const KeySearchHit& h : hits) {
    EXPECT_EQ(h.kind, keyboard::KindCode);
    EXPECT_EQ(h.category, keyboard::CategoryFunction);
    EXPECT_EQ(h.position, 0);
    EXPECT_EQ(h.id, 0);
    EXPECT_FALSE(h.exact);
  }
  EXPECT_EQ(hits[2].name, L"自选股");
}

TEST_F(KeyBoardSearchMgrTest, DigitQueriesRankByTheLastOccurrenceFromTheEnd) {
  Build(keyboard_test::SmallCodes());
  // Position counts from the right, starting at 1: in 600001 the last 1 is the final character, so
  // 1, while in 100000 it is the leftmost of six, so 6. The smaller position ranks first.
  std::vector<KeySearchHit> hits = Find(L"1");
  int a = IndexOf(hits, L"600001");
  int b = IndexOf(hits, L"100000");
  ASSERT_GE(a, 0) << Describe(hits);
  EXPECT_EQ(hits[a].position, 1);
  // 100000 is checked only if it made it into the list, as a result holds at most twenty hits.
  if (b >= 0) {
    EXPECT_LT(a, b);
    EXPECT_EQ(hits[b].position, 6);
  }
  // An all-digit code equal to the query comes first of all.
  hits = Find(L"600000");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].code, L"600000");
  EXPECT_TRUE(hits[0].exact);
  // An exact code gets -1, below any position counted from the right, and so it sorts ahead of
  // partial matches.
  EXPECT_EQ(hits[0].position, -1);
  EXPECT_EQ(hits[0].id, keyboard::MakeSearchId(1, 2));
}

TEST_F(KeyBoardSearchMgrTest, LetterQueriesRankExactHitsFirstWhateverTheirKind) {
  // The lower-case query abc equals the second security's name and is merely the start of the
  // first one's code.
  std::vector<FixtureSecurity> codes = {
      {8, L"ABC001", L"甲板块", 22, {}},
      {0, L"000777", L"ABC", 7, {}},
  };
  Build(codes);
  std::vector<KeySearchHit> hits = Find(L"abc");
  ASSERT_EQ(hits.size(), 2u) << Describe(hits);
  EXPECT_EQ(hits[0].code, L"000777");
  EXPECT_EQ(hits[0].kind, keyboard::KindName);
  EXPECT_TRUE(hits[0].exact);
  // Both hits have position 6, so that field cannot order them. The exact flag has to put the name
  // match ahead of the code match.
  EXPECT_EQ(hits[0].position, 6);
  EXPECT_EQ(hits[1].code, L"ABC001");
  EXPECT_EQ(hits[1].kind, keyboard::KindCode);
  EXPECT_EQ(hits[1].position, 6);
  EXPECT_FALSE(hits[1].exact);
}

TEST_F(KeyBoardSearchMgrTest, SixMatchesTheShortcutsAndCutsThemOffBehindTwenty) {
  Build(keyboard_test::SmallCodes());
  std::vector<KeySearchHit> hits = Find(L"6");
  ASSERT_GE(hits.size(), 4u);
  // 06 ends in 6 and gets position 1, while in 60, 61 and 63 the digit stands second from the
  // right and gives 2.
  EXPECT_EQ(hits[0].position, 1);
  std::vector<std::wstring> codes = Codes(hits);
  EXPECT_EQ(std::vector<std::wstring>(codes.begin(), codes.begin() + 4),
            (std::vector<std::wstring>{L"06", L"60", L"61", L"63"}))
      << Describe(hits);
  EXPECT_EQ(hits[1].position, 2);
  // The securities ending in 6 follow, before those with 6 further left.
  EXPECT_EQ(hits[4].position, 1);

  // Twenty or more securities end in 6: 60, 61 and 63 fall behind them.
  Build(keyboard_test::GeneratedCodes());
  hits = Find(L"6");
  // 06 and nineteen securities, all with position 1, fill the twenty places. The three shortcuts
  // with position 2 no longer get in, although the shorter list above showed them near the top.
  ASSERT_EQ(hits.size(), 20u);
  EXPECT_EQ(hits[0].code, L"06");
  for (size_t i = 1; i < hits.size(); ++i) {
    EXPECT_NE(hits[i].category, keyboard::CategoryFunction) << Describe(hits);
    EXPECT_EQ(hits[i].position, 1);
    EXPECT_EQ(hits[i].code.back(), L'6');
  }
}

TEST_F(KeyBoardSearchMgrTest, FormerNamesAndShortcutTitles) {
  Build(keyboard_test::SmallCodes());
  // One query with the hit it must produce. The code finds the hit in the result, and the other
  // fields are compared with it.
  struct Case {
    const wchar_t* query;
    const wchar_t* code;
    int kind;
    int category;
    bool exact;
    bool former;
    const wchar_t* name;
  };
  // The rows cover the ways a text can match. A former name reports the old name and its own
  // category instead of the market's. 万科A equals 万 科Ａ exactly, because blanks, width and case do
  // not count, yet the hit keeps the listed spelling. ＴＣＬ is just the start of ＴＣＬ科技, so that hit
  // is not exact.
  const Case kCases[] = {
      {L"KMYY", L"600518", keyboard::KindFormerInitials, keyboard::CategoryFormerName, true, true,
       L"康美药业"},
      {L"三九医药", L"000999", keyboard::KindFormerName, keyboard::CategoryFormerName, true, true,
       L"三九医药"},
      {L"SZFST", L"03", keyboard::KindInitials, keyboard::CategoryFunction, true, false,
       L"上证分时图"},
      {L"zxg", L"06", keyboard::KindInitials, keyboard::CategoryFunction, true, false, L"自选股"},
      {L"万科A", L"000002", keyboard::KindName, keyboard::CategoryShenzhenA, true, false,
       L"万 科Ａ"},
      {L"ＴＣＬ", L"000039", keyboard::KindName, keyboard::CategoryShenzhenA, false, false,
       L"ＴＣＬ科技"},
      {L"ZGPA", L"601318", keyboard::KindInitials, keyboard::CategoryShanghaiA, true, false,
       L"中国平安"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Utf8(c.query));
    std::vector<KeySearchHit> hits = Find(c.query);
    int i = IndexOf(hits, c.code);
    // Has to be an assertion that ends the test: with -1 the lines below would index outside the
    // vector.
    ASSERT_GE(i, 0) << Describe(hits);
    EXPECT_EQ(hits[i].kind, c.kind);
    EXPECT_EQ(hits[i].category, c.category);
    EXPECT_EQ(hits[i].exact, c.exact);
    EXPECT_EQ(hits[i].formerName, c.former);
    EXPECT_EQ(hits[i].name, c.name);
  }
  // Both 上证分时图 and 深证分时图 spell SZFST.
  std::vector<KeySearchHit> hits = Find(L"SZFST");
  // Two exact initials matches are tied, and the lower code comes first.
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(Codes(hits)[0], L"03");
  EXPECT_EQ(Codes(hits)[1], L"04");
}

TEST_F(KeyBoardSearchMgrTest, EachSecurityAndShortcutHitsOnce) {
  Build(keyboard_test::SmallCodes());
  // These queries can match one security in several ways, for instance by code and by name, or at
  // more than one place in the same text.
  for (const wchar_t* q : {L"0", L"6", L"A", L"Y", L"CC", L"长", L"ZH"}) {
    std::vector<KeySearchHit> hits = Find(q);
    std::vector<std::pair<int, std::wstring>> keys;
    for (const KeySearchHit& h : hits)
      keys.emplace_back(h.id, h.code);
    // Sorting brings equal pairs next to each other, so adjacent_find returns the end exactly when
    // there is no duplicate.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << Utf8(q);
  }
}

// A character beyond U+FFFF used to index past the 65,536 posting lists.
TEST_F(KeyBoardSearchMgrTest, CharactersBeyondTheBmpNeverCrash) {
  std::vector<FixtureSecurity> codes = keyboard_test::SmallCodes();
  Build(codes);
  // A \U escape takes exactly eight hex digits, so the A and the 6 that follow are characters of
  // their own. The queries thus mix a character beyond U+FFFF with an ordinary one before or after
  // it, besides one that stands alone.
  for (const wchar_t* q : {L"\U0001F600", L"\U00020000A", L"A\U0010FFFF", L"\U0001F6006"}) {
    std::vector<KeySearchHit> hits = Find(q);
    for (const KeySearchHit& h : hits)
      EXPECT_NE(h.category, -1);
  }
  EXPECT_TRUE(Find(L"\U0001F600").empty());
}

TEST_F(KeyBoardSearchMgrTest, HistoryPromotesAtMostThreeFromBeyondTwenty) {
  keyboard_test::TempDir dir;
  const std::wstring db = dir.wpath() + L"/userinfo2.dat";
  Build(keyboard_test::GeneratedCodes());
  // Rank the plain result of a broad query, then pick four names from
  // far down the list.
  std::vector<KeySearchHit> plain;
  // No path and no account: this is the ranking without history, which serves as the baseline for
  // the picks and for the other account at the end.
  mgr_->Search(L"6", &plain, L"", L"");
  ASSERT_EQ(plain.size(), 20u);
  // Securities ending in 6 beyond the first twenty: they rank further down.
  std::vector<std::wstring> far_names;
  for (const auto& [market, list] : source_->markets()) {
    for (const data_center::KeySearchStockInfo& info : list) {
      std::wstring code = sysapi::GbkToWide(info.code);
      std::wstring name = sysapi::GbkToWide(info.name);
      // Takes securities that match the query as well as the leading ones but were cut off, so
      // that only the history can bring them into the result.
      if (code.back() != L'6' || IndexOf(plain, code) >= 0)
        continue;
      // Names must differ, or one pick could count for two of the five.
      if (std::find(far_names.begin(), far_names.end(), name) == far_names.end())
        far_names.push_back(name);
      if (far_names.size() == 5)
        break;
    }
    // The inner break leaves just one market's list. This one ends the walk over the markets.
    if (far_names.size() == 5)
      break;
  }
  ASSERT_EQ(far_names.size(), 5u);
  JpjlSearchRecordDbModel store(db);
  int64_t now = 1'700'000'000'000;
  // The clock reads now by reference, so moving the variable is enough to change the time of the
  // next pick.
  SetSearchHistoryClockForTest([&now] { return now; });
  for (const std::wstring& name : far_names) {
    SearchResultItem item;
    item.name = name;
    // The code of some listed security of that name.
    for (const auto& [market, list] : source_->markets()) {
      for (const data_center::KeySearchStockInfo& info : list) {
        // Several securities can share a name. The check for an empty code keeps the first one
        // found, so code and market belong together.
        if (sysapi::GbkToWide(info.name) == name && item.code.empty()) {
          item.code = sysapi::GbkToWide(info.code);
          item.market = market;
        }
      }
    }
    // Each pick is a second later than the one before, which makes far_names[4] the newest.
    now += 1000;
    ASSERT_TRUE(store.AddToSearchRecordDB(item));
  }
  std::vector<KeySearchHit> hits = Find(L"6", db);
  ASSERT_EQ(hits.size(), 20u);
  EXPECT_EQ(hits[0].code, L"06");
  // The three newest picks, marked, behind the shortcut; the other two
  // names move up unmarked behind them.
  int marked = 0;
  for (size_t i = 1; i < hits.size(); ++i) {
    if (hits[i].fromHistory) {
      // The marked hits must form one unbroken run right behind the shortcut: the first at index
      // 1, the second at 2 and so on.
      EXPECT_EQ(static_cast<int>(i), 1 + marked) << Describe(hits);
      ++marked;
    }
  }
  EXPECT_GE(marked, 3);
  // The newest pick leads the run, and the hit just after the run must be unmarked.
  EXPECT_EQ(hits[1].name, far_names[4]);
  EXPECT_EQ(hits[marked + 1].fromHistory, false);
  // Another account's picks are not seen.
  services_.account = L"somebody";
  // The same file is read under another account. Comparing whole hits also proves that no history
  // flag is set.
  std::vector<KeySearchHit> other = Find(L"6", db);
  EXPECT_EQ(other, plain);
}

// ---- The engine equals the plain build ----

struct Config {
  const char* label;
  bool lookup_cache;
  bool history;
  bool history_cache;
};

class SearchEqualityTest : public KeyBoardSearchMgrTest,
                           public ::testing::WithParamInterface<Config> {};

std::wstring FullWidth(const std::wstring& s) {
  std::wstring out;
  // The printable ASCII characters and their full-width forms lie 0xFEE0 apart: A is 0x41 and
  // becomes 0xFF21. The blank is left out because its wide form, U+3000, does not follow that
  // offset.
  for (wchar_t c : s)
    out.push_back(c > 0x20 && c < 0x7F ? static_cast<wchar_t>(c + 0xFEE0) : c);
  return out;
}

// Queries as users type them: prefixes of codes, names, former names and
// spellings, random letters and digits, full-width forms, blanks and
// characters beyond U+FFFF.
std::vector<std::wstring> MakeQueries(const std::vector<FixtureSecurity>& codes,
                                      size_t count,
                                      uint32_t seed) {
  // A fixed seed repeats the same queries in each run, so a reported mismatch can be reproduced.
  // Taking the remainder avoids the standard distributions, whose results differ between
  // libraries. codes must not be empty, since pick(0) would divide by zero.
  std::mt19937 rng(seed);
  auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
  std::vector<std::wstring> out;
  out.reserve(count);
  const std::wstring alnum = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  while (out.size() < count) {
    const FixtureSecurity& s = codes[pick(codes.size())];
    std::wstring text;
    // Twelve equally likely draws weight the kinds: codes, names and initials have two cases each,
    // the others one.
    switch (pick(12)) {
      case 0:
      case 1:
        text = s.code;
        break;
      case 2:
      case 3:
        text = s.name;
        break;
      case 4:
        text = s.former.empty() ? s.name : s.former[pick(s.former.size())];
        break;
      case 5:
      case 6: {
        std::wstring sp = Names()->GetPyName(s.name.c_str(), false);
        std::vector<std::wstring> words;
        // Splits at blanks. For ZGPA ZHPA the words start at 0 and 5. After the second, q is the
        // size 9, p becomes 10 and the loop ends. The test before push_back drops empty words.
        for (size_t p = 0; p <= sp.size();) {
          size_t q = sp.find(L' ', p);
          if (q == std::wstring::npos)
            q = sp.size();
          if (q > p)
            words.push_back(sp.substr(p, q - p));
          p = q + 1;
        }
        text = words.empty() ? s.code : words[pick(words.size())];
        // Half of the initials are typed in lower case, to cover the folding of case.
        if (pick(2))
          std::transform(text.begin(), text.end(), text.begin(), ::towlower);
        break;
      }
      case 7: {
        std::wstring sp = Names()->GetFullPyName(s.name.c_str(), false);
        // Takes the first spelling. Without a blank, find returns npos and substr gives the whole
        // text.
        text = sp.substr(0, sp.find(L' '));
        break;
      }
      case 8:
        for (size_t n = 1 + pick(4); n; --n)
          text.push_back(alnum[pick(alnum.size())]);
        break;
      case 9:
        text = FullWidth(pick(2) ? s.code : Names()->GetPyName(s.name.c_str(), false));
        break;
      case 10:
        text = std::wstring(1 + pick(3), L' ');
        break;
      default:
        text = pick(2) ? L"\U0001F600" + s.code.substr(0, 2) : s.name.substr(0, 1) + L"\U00020000";
        break;
    }
    // A name without any spelling can leave the text empty. Nothing is added then, and the outer
    // loop draws again.
    if (text.empty())
      continue;
    // Type it out: every prefix in turn, sometimes with a blank.
    size_t start = pick(3) == 0 ? text.size() : 1;
    for (size_t len = start; len <= text.size() && out.size() < count; ++len) {
      std::wstring q = text.substr(0, len);
      // About one query in sixteen gets a blank. There is one more place than there are
      // characters, so it may also stand in front or at the end.
      if (pick(16) == 0)
        q.insert(pick(q.size() + 1), 1, L' ');
      out.push_back(q);
    }
  }
  return out;
}

// The plain build takes milliseconds per query: the default run checks a
// sample; VSKA_EQUALITY_QUERIES=26000 (four configurations, over 100,000
// queries) is the full comparison.
#ifdef NDEBUG
constexpr size_t kDefaultEqualityQueries = 2000;
#else
constexpr size_t kDefaultEqualityQueries = 30;
#endif

TEST_P(SearchEqualityTest, EngineEqualsThePlainBuildFieldByField) {
  const Config& cfg = GetParam();
  keyboard_test::TempDir dir;
  const std::wstring db = dir.wpath() + L"/userinfo2.dat";
  std::vector<FixtureSecurity> codes = keyboard_test::GeneratedCodes();
  Build(codes);
  // Engine and oracle get the same lookup-cache setting here and below, so the two are compared
  // under like conditions. The oracle's memo stays on in all configurations.
  mgr_->SetLookupCacheEnabled(cfg.lookup_cache);
  mgr_->SetHistoryCacheEnabled(cfg.history_cache);
  keyboard_test::OracleSearch oracle(
      Names(), source_.get(),
      [this](int16_t market, const std::string& code) { return source_->IsListed(market, code); });
  oracle.SetCacheEnabled(cfg.lookup_cache);
  oracle.SetMemoEnabled(true);
  oracle.BeginBuild();
  for (const auto& [market, list] : source_->markets()) {
    // Hits are compared with their ids, so the oracle must be given each security under the same
    // market and list index as the engine's index.
    for (size_t i = 0; i < list.size(); ++i)
      oracle.AddSearchIndexItem(market, static_cast<int>(i), list[i]);
  }
  oracle.EndBuild();

  std::wstring db_path;
  if (cfg.history) {
    db_path = db;
    JpjlSearchRecordDbModel store(db);
    // A generator of its own keeps the picks the same whatever number of queries is asked for.
    std::mt19937 rng(7);
    int64_t now = 1'700'000'000'000;
    SetSearchHistoryClockForTest([&now] { return now; });
    for (int i = 0; i < 40; ++i) {
      const FixtureSecurity& s = codes[rng() % codes.size()];
      SearchResultItem item;
      item.market = static_cast<int16_t>(s.market);
      item.code = s.code;
      // If the security has former names, one pick in three is stored under the first of them, so
      // history is also matched by a name that is no longer current.
      item.name = !s.former.empty() && rng() % 3 == 0 ? s.former[0] : s.name;
      // A few share a time, a few are old time-of-day stamps.
      now += (rng() % 4 == 0) ? 0 : 1000;
      // True for i = 5, 18 and 31. These three picks get stamps of 40,000,005, 40,000,018 and
      // 40,000,031, far below those of the others, and the normal clock is put back after each.
      if (i % 13 == 5)
        SetSearchHistoryClockForTest([i] { return int64_t{40'000'000} + i; });
      ASSERT_TRUE(store.AddToSearchRecordDB(item));
      SetSearchHistoryClockForTest([&now] { return now; });
    }
  }

  // A value that is not a number reads as 0. No queries are made then, and the final check fails
  // instead of passing without having compared anything.
  const size_t count = std::getenv("VSKA_EQUALITY_QUERIES")
                           ? std::strtoul(std::getenv("VSKA_EQUALITY_QUERIES"), nullptr, 10)
                           : kDefaultEqualityQueries;
  std::vector<std::wstring> queries = MakeQueries(codes, count, 11);
  size_t with_hits = 0;
  for (const std::wstring& q : queries) {
    std::vector<KeySearchHit> want;
    std::vector<KeySearchHit> got;
    bool want_ok = oracle.Search(q, &want, db_path, services_.account);
    bool got_ok = mgr_->Search(q, &got, db_path, services_.account);
    // Stops at the first difference and names the query, rather than flooding the log with the
    // mismatches that follow from it.
    ASSERT_EQ(got_ok, want_ok) << "query [" << Utf8(q) << "]";
    ASSERT_EQ(got, want) << "query [" << Utf8(q) << "]\nwant:\n"
                         << Describe(want) << "got:\n"
                         << Describe(got);
    with_hits += want.empty() ? 0 : 1;
  }
  // Two empty results are equal as well. Asking for hits in more than half of the queries keeps
  // the comparison from passing on searches that find nothing.
  EXPECT_GT(with_hits, queries.size() / 2);
}

// From one row to the next a single switch is turned on, so the first configuration that fails
// points to the feature at fault.
INSTANTIATE_TEST_SUITE_P(Configs,
                         SearchEqualityTest,
                         ::testing::Values(Config{"plain", false, false, false},
                                           Config{"lookup_cache", true, false, false},
                                           Config{"history", true, true, false},
                                           Config{"history_cached", true, true, true}),
                         [](const ::testing::TestParamInfo<Config>& info) {
                           // Used as the suffix of the test name, so labels must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(info.param.label);
                         });

}  // namespace

namespace {

// The history file: picks are read back by another store over the same
// file, also after the file was replaced by one that is no database (the
// next pick makes it anew) or removed and made again, and a pick while
// another connection holds the file locked fails without losing the
// earlier ones. The file keeps a write-ahead log.
TEST(SearchHistoryFileTest, PicksSurviveReplacedLockedAndRecreatedFiles) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  const std::string dir = testing::TempDir() + "vska_history_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::wstring path = sysapi::Utf8ToWide(dir + "/userinfo2.dat");
  AccountServices services;
  keyboard::SetKeyboardServices(&services);
  auto pick = [](JpjlSearchRecordDbModel& store, const wchar_t* code) {
    SearchResultItem item;
    item.market = 1;
    item.code = code;
    item.name = std::wstring(L"name ") + code;
    item.categoryText = L"A";
    return store.AddToSearchRecordDB(item);
  };
  auto codes = [&path] {
    std::vector<SearchHistoryEntry> list;
    // Reads through the free function instead of a store, for the account the services sign in.
    // The callback accepts every security, so nothing is filtered out as unlisted.
    ReadSearchHistory(
        sysapi::WideToGbk(path), L"tester", 10, [](int16_t, const std::string&) { return true; },
        &list);
    std::vector<std::wstring> out;
    for (const SearchHistoryEntry& e : list)
      out.push_back(e.code);
    // Sorted by code, so the comparisons below do not depend on the order in which the picks are
    // returned.
    std::sort(out.begin(), out.end());
    return out;
  };
  int64_t now = 1'700'000'000'000;
  // Moves on by a second whenever it is read, so no two picks share a time.
  SetSearchHistoryClockForTest([&now] { return now += 1000; });
  {
    JpjlSearchRecordDbModel store(path);
    ASSERT_TRUE(pick(store, L"600000"));
    ASSERT_TRUE(pick(store, L"600001"));
  }
  EXPECT_EQ(codes(), (std::vector<std::wstring>{L"600000", L"600001"}));
  EXPECT_TRUE(std::filesystem::exists(sysapi::WideToUtf8(path) + "-wal"));
  // Locked by another connection: this pick fails, the others stay.
  {
    SQLite3DB holder;
    holder.open(path.c_str());
    // An exclusive transaction keeps other connections from writing until it ends, which is what
    // makes the pick below fail.
    holder.execDML("begin exclusive;");
    JpjlSearchRecordDbModel store(path);
    EXPECT_FALSE(pick(store, L"600002"));
    // Releases the lock without having changed anything, so the two earlier picks must read back
    // as they were.
    holder.execDML("rollback;");
  }
  EXPECT_EQ(codes(), (std::vector<std::wstring>{L"600000", L"600001"}));
  // Replaced by bytes that are no database: the next pick makes it anew.
  {
    // Removing first gives the path a new file. Opening the old one for writing would empty the
    // very file that an earlier connection may still hold.
    std::filesystem::remove(sysapi::WideToUtf8(path));
    std::FILE* f = std::fopen(sysapi::WideToUtf8(path).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a database at all, not at all, not at all", f);
    std::fclose(f);
    JpjlSearchRecordDbModel store(path);
    EXPECT_TRUE(pick(store, L"600003"));
  }
  // The earlier picks went with the replaced file, so the new one alone is left.
  EXPECT_EQ(codes(), (std::vector<std::wstring>{L"600003"}));
  // Removed: a new store makes the file and its table again.
  std::filesystem::remove(sysapi::WideToUtf8(path));
  {
    JpjlSearchRecordDbModel store(path);
    EXPECT_TRUE(pick(store, L"600004"));
  }
  EXPECT_EQ(codes(), (std::vector<std::wstring>{L"600004"}));
  // The clock captures the local now and the services are a local object, so both are unhooked
  // before the function returns.
  SetSearchHistoryClockForTest(nullptr);
  keyboard::SetKeyboardServices(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
