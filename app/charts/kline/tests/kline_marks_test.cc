// The dated mark files' readers: tokens, element walks, and a corpus of
// malformed files that must never give a table.
#include <gtest/gtest.h>

#include <string>

#include "app/charts/kline/kline_marks.h"
#include "app/charts/kline/tests/support/kline_fixture.h"

namespace kline {
namespace {

// A dragon-tiger token is judged by its length before its digits: under eight characters or
// exactly nine gives date 0 and star 0, eight gives a date alone, and from ten on the number after
// the dash is the star.
TEST(KLineMarksTest, TokenRules) {
  struct Lhb {
    const char* token;
    int32_t date, star;
  };
  // Length is the only gate, so bad digits still give a mark: "2023x105-3" has ten characters, its
  // date stops at the x as 2023, and the star is still read as 3.
  const Lhb lhb[] = {{"20230105", 20230105, 0},
                     {"20230105-2", 20230105, 2},
                     {"20230105-12", 20230105, 12},
                     {"2023010", 0, 0},
                     {"", 0, 0},
                     {"20230105-", 0, 0},  // 9 characters
                     {"2023x105-3", 2023, 3},
                     {" 2023010-1", 2023010, 1}};
  for (const Lhb& c : lhb) {
    SCOPED_TRACE(c.token);
    const LhbMark mark = ReadLhbToken(c.token);
    EXPECT_EQ(c.date, mark.date);
    EXPECT_EQ(c.star, mark.star);
  }
  struct Pair {
    const char* token;
    bool ok;
    int32_t first, second;
  };
  // A pair token needs exactly one dash, and what stands on either side may be empty or no number:
  // "-" succeeds as 0 and 0, and " +7-x" as 7 and 0.
  const Pair pairs[] = {{"20230105-3", true, 20230105, 3},
                        {"20230105", false, 0, 0},
                        {"1-2-3", false, 0, 0},
                        {"-", true, 0, 0},
                        {" +7-x", true, 7, 0}};
  for (const Pair& c : pairs) {
    SCOPED_TRACE(c.token);
    PairMark mark;
    EXPECT_EQ(c.ok, ReadPairToken(c.token, &mark));
    // The numbers are compared only on success; a refused token promises nothing about what is
    // left in the mark.
    if (c.ok) {
      EXPECT_EQ(c.first, mark.first);
      EXPECT_EQ(c.second, mark.second);
    }
  }
  // A number too large to hold reads as 0 rather than as a clamped or wrapped value.
  EXPECT_EQ(0, ReadLeadingNumber("99999999999999999999999"));
  EXPECT_EQ(-12, ReadLeadingNumber("  -12abc"));
}

// Returns "" only for success. A failure that left no message becomes "?", so it can't pass for a
// good parse.
std::string Parse(MarkFileKind kind, const std::string& xml, MarkTable* table) {
  std::string error;
  return ParseMarkFile(kind, xml, table, &error) ? "" : (error.empty() ? "?" : error);
}

TEST(KLineMarksTest, DragonTigerWalk) {
  MarkTable t;
  ASSERT_EQ("", Parse(kMarkLhb,
                      "<list><x/><StockHeroOnListDate><stockCode>000001</stockCode>"
                      "<listDates>20230105,20230106-2,,2023</listDates></StockHeroOnListDate>"
                      "<Other><stockCode>000001</stockCode><listDates>20230201-1</listDates>"
                      "</Other>"
                      "<StockHeroOnListDate><listDates>20230301</listDates></StockHeroOnListDate>"
                      "<StockHeroOnListDate><stockCode>600000</stockCode></StockHeroOnListDate>"
                      "<StockHeroOnListDate><stockCode>600001</stockCode>"
                      "<listDates>20230401</listDates></StockHeroOnListDate></list>",
                      &t));
  // The same code twice gets both elements' marks in order; an element of
  // another name counts; one without a code is skipped; one without
  // listDates ends the reading.
  ASSERT_EQ(1u, t.lhb.size());
  // Codes are keyed as numbers, so "000001" is found under 1.
  const auto& marks = t.lhb.at(1);
  // Four tokens from the first element plus one from the second: empty and short tokens keep their
  // place as marks with date 0.
  ASSERT_EQ(5u, marks.size());
  EXPECT_EQ(20230106, marks[1].date);
  EXPECT_EQ(2, marks[1].star);
  EXPECT_EQ(0, marks[2].date);  // empty token
  EXPECT_EQ(0, marks[3].date);  // short token
  EXPECT_EQ(20230201, marks[4].date);
  EXPECT_EQ(1, marks[4].star);
}

TEST(KLineMarksTest, ExecutivesAndPairs) {
  MarkTable e;
  // Each element carries just one of the two lists. The missing one doesn't end the reading, and
  // both elements add to the same code's entry.
  ASSERT_EQ("", Parse(kMarkExec,
                      "<list><manageOnListDate><stockCode>600000</stockCode>"
                      "<incrListDates>20230105,20230107</incrListDates></manageOnListDate>"
                      "<manageOnListDate><stockCode>600000</stockCode>"
                      "<decrListDates>20230108</decrListDates></manageOnListDate></list>",
                      &e));
  ASSERT_EQ(1u, e.exec.size());
  EXPECT_EQ(2u, e.exec.at(600000).increases.size());
  ASSERT_EQ(1u, e.exec.at(600000).decreases.size());
  EXPECT_EQ(20230108, e.exec.at(600000).decreases[0].date);

  MarkTable p;
  ASSERT_EQ("", Parse(kMarkBlock,
                      "<list><BlockTradeOnListDate><stockCode>000002</stockCode>"
                      "<listDates>20230105-1,20230106,20230107-2-3,20230108-3</listDates>"
                      "</BlockTradeOnListDate><BlockTradeOnListDate><listDates>1-1</listDates>"
                      "</BlockTradeOnListDate></list>",
                      &p));
  ASSERT_EQ(2u, p.pairs.size());
  // Unlike dragon-tiger tokens, refused pair tokens are dropped: 20230106 has no dash and
  // 20230107-2-3 has two, so 20230108 moves up to index 1.
  ASSERT_EQ(2u, p.pairs.at(2).size());
  EXPECT_EQ(20230108, p.pairs.at(2)[1].first);
  EXPECT_EQ(3, p.pairs.at(2)[1].second);
  EXPECT_EQ(1u, p.pairs.at(0).size());  // no code reads as code 0
}

TEST(KLineMarksTest, MalformedCorpusGivesNoTable) {
  const std::string good = testing::MakeMarkFile(0, 3, 5);
  const char* const corpus[] = {
      "",
      "not xml at all",
      "<list><StockHeroOnListDate><stockCode>1</stockCode>",  // cut
      "<other><StockHeroOnListDate/></other>",                // no list root
      "<list><a></b></list>",
      "\xff\xfe<\0l\0",
      "<list><StockHeroOnListDate>",
  };
  for (const char* xml : corpus) {
    SCOPED_TRACE(xml);
    MarkTable t;
    // An entry made beforehand shows that a failed parse leaves the caller's table as it was.
    t.lhb[7].push_back(LhbMark{});
    EXPECT_NE("", Parse(kMarkLhb, xml, &t));
    EXPECT_EQ(1u, t.lhb.count(7));  // untouched
  }
  // A good file cut anywhere inside never parses as a table.
  for (size_t cut : {good.size() / 3, good.size() / 2, good.size() - 9}) {
    MarkTable t;
    EXPECT_NE("", Parse(kMarkLhb, good.substr(0, cut), &t)) << cut;
  }
  MarkTable t;
  // The uncut file must parse, or the refusals above would prove nothing about the cuts.
  EXPECT_EQ("", Parse(kMarkLhb, good, &t));
  EXPECT_EQ(3u, t.lhb.size());
}

}  // namespace
}  // namespace kline
