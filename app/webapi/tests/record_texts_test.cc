// The records' in-place texts: every length around the in-place capacity
// keeps its characters through copies, moves, assignments (also from a part
// of itself) and appends, ending in a NUL; a text list gives back its texts
// in order, empty ones, NULs and the lengths whose length bytes grow
// included.
#include "app/webapi/record_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace data_wapi_signal {
namespace {

static_assert(std::is_nothrow_move_constructible_v<InlineText<char, 7>>);
static_assert(std::is_nothrow_move_constructible_v<TextList<TextCode::kGbk, 7>>);

constexpr size_t kPlace = 7;

template <class Text>
class InlineTextTest : public ::testing::Test {};
using Texts = ::testing::Types<InlineText<char, kPlace>, InlineText<wchar_t, kPlace>>;
TYPED_TEST_SUITE(InlineTextTest, Texts);

// A text of |n| characters, each differing from its neighbours.
template <class Char>
std::basic_string<Char> Made(size_t n, int seed = 0) {
  std::basic_string<Char> s;
  for (size_t i = 0; i < n; ++i)
    s.push_back(static_cast<Char>('a' + (i * 7 + seed) % 26));
  return s;
}

template <class Text>
void ExpectHolds(const Text& text, const std::basic_string<typename Text::value_type>& want) {
  EXPECT_EQ(want.size(), text.size());
  EXPECT_TRUE(text == want);
  EXPECT_EQ(want, text.str());
  EXPECT_EQ(typename Text::value_type(), text.c_str()[text.size()]);
  // A short text may keep a heap buffer it had; a long one has one.
  if (want.size() > kPlace)
    EXPECT_FALSE(text.in_place());
}

TYPED_TEST(InlineTextTest, EveryLengthKeepsItsCharactersThroughCopiesAndMoves) {
  using Char = typename TypeParam::value_type;
  for (size_t n : {size_t{0}, size_t{1}, kPlace - 1, kPlace, kPlace + 1, 3 * kPlace, size_t{300}}) {
    SCOPED_TRACE(n);
    const std::basic_string<Char> want = Made<Char>(n);
    const TypeParam text(want);
    ExpectHolds(text, want);
    EXPECT_EQ(n <= kPlace, text.in_place());

    TypeParam copy(text);
    ExpectHolds(copy, want);
    TypeParam moved(std::move(copy));
    ExpectHolds(moved, want);
    ExpectHolds(copy, {});  // NOLINT: a moved-from text is empty.

    // Over a shorter and over a longer text, both ways.
    for (size_t other : {size_t{2}, 4 * kPlace}) {
      SCOPED_TRACE(other);
      TypeParam assigned(Made<Char>(other, 3));
      assigned = text;
      ExpectHolds(assigned, want);
      TypeParam move_assigned(Made<Char>(other, 5));
      TypeParam source(text);
      move_assigned = std::move(source);
      ExpectHolds(move_assigned, want);
    }
    TypeParam self(text);
    const TypeParam& same = self;
    self = same;
    ExpectHolds(self, want);
  }
}

TYPED_TEST(InlineTextTest, AssignFromItsOwnCharactersAndAppendAcrossThePlace) {
  using Char = typename TypeParam::value_type;
  for (size_t n : {size_t{3}, kPlace, 3 * kPlace}) {
    SCOPED_TRACE(n);
    const std::basic_string<Char> want = Made<Char>(n);
    TypeParam tail(want);
    tail.assign(tail.view().substr(1));
    ExpectHolds(tail, want.substr(1));
  }
  TypeParam grown;
  std::basic_string<Char> want;
  for (int i = 0; i < 40; ++i) {
    const std::basic_string<Char> piece = Made<Char>(static_cast<size_t>(i % 4), i);
    grown.append(piece);
    want += piece;
    ExpectHolds(grown, want);
  }
  grown.clear();
  ExpectHolds(grown, {});
}

TEST(TextListTest, GivesBackItsTextsInOrder) {
  const std::string nul_inside("a\0b", 3);
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    bool in_place;
  } const cases[] = {
      {"none", {}, true},
      {"one empty text", {""}, true},
      {"short kinds", {"1", "4", "2"}, true},
      {"a NUL inside", {nul_inside, ""}, true},
      {"one byte length at its end", {std::string(127, 'x'), "y"}, false},
      {"two length bytes", {std::string(128, 'x'), std::string(300, 'z'), ""}, false},
      {"three length bytes", {"q", std::string(16384, 'w')}, false},
      {"many", std::vector<std::string>(50, "中信"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextList<TextCode::kUtf8, 15> list;
    for (const std::string& t : c.texts)
      list.push_back(t);
    EXPECT_EQ(c.texts.size(), list.size());
    EXPECT_EQ(c.texts.empty(), list.empty());
    EXPECT_EQ(c.in_place, list.in_place());
    EXPECT_EQ(c.texts, std::vector<std::string>(list.begin(), list.end()));
    for (size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(c.texts[i], list[i]);
    const TextList<TextCode::kUtf8, 15> copy = list;
    EXPECT_TRUE(copy == list);
    EXPECT_EQ(c.texts, std::vector<std::string>(copy.begin(), copy.end()));
    list.push_back("one more");
    EXPECT_FALSE(copy == list);
    EXPECT_EQ("one more", list[c.texts.size()]);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
  }
  const TextList<TextCode::kGbk, 7> kinds = {"1", "", "3"};
  EXPECT_EQ("1", kinds.front());
  EXPECT_EQ((std::vector<std::string>{"1", "", "3"}),
            std::vector<std::string>(kinds.begin(), kinds.end()));
}

}  // namespace
}  // namespace data_wapi_signal
