#include "base/param_builder.h"

#include <string>
#include <type_traits>

#include "gtest/gtest.h"

namespace {

static_assert(!std::is_copy_constructible_v<miscutil::ParamBuilder>);

TEST(ParamBuilderTest, ExpansionTable) {
  struct Case {
    const wchar_t* templ;
    const wchar_t* output;
  };
  const Case kCases[] = {
      {L"https://#DOMAINNAME#/q?code=$STOCKCODE$&v=$VERSIONCODE$",
       L"https://#DOMAINNAME#/q?code=600000&v=2.1"},
      {L"a$UNSET$b", L"ab"},        // Unset parameter disappears.
      {L"cost $$5", L"cost $5"},    // "$$" gives one "$".
      {L"x$1<word$>y", L"xwordy"},  // Section markers vanish.
      {L"$12<$STOCKCODE$$>", L"600000"},
      {L"pre$-post", L"pre"},  // Syntax error ends the output.
      {L"pre$ post", L"pre"},
      {L"end$", L"end"},                       // A lone trailing "$" is lost.
      {L"a$NAME", L"a"},                       // Unterminated name.
      {L"a$NAME-x$", L"a"},                    // Bad character inside a name.
      {L"a$1x", L"a"},                         // Bad section number.
      {L"$user.id$|$_x$", L"u.7|underscore"},  // Dots and "_" in names.
      {L"$stockcode$", L""},                   // Names are case-sensitive.
      {L"", L""},
      {L"plain", L"plain"},
      {L"中文$STOCKCODE$", L"中文600000"},
  };
  miscutil::ParamBuilder builder;
  EXPECT_EQ(1, builder.SetParam(L"STOCKCODE", L"600000"));
  EXPECT_EQ(1, builder.SetParam(L"VERSIONCODE", L"2.1"));
  EXPECT_EQ(1, builder.SetParam(L"user.id", L"u.7"));
  EXPECT_EQ(1, builder.SetParam(L"_x", L"underscore"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.templ)));
    EXPECT_EQ(std::wstring(c.output), builder.Build(c.templ));
  }
}

TEST(ParamBuilderTest, SetParamOverwritesAndHandlesNulls) {
  miscutil::ParamBuilder builder;
  EXPECT_EQ(0, builder.SetParam(nullptr, L"x"));
  EXPECT_EQ(1, builder.SetParam(L"TOKEN", L"first"));
  EXPECT_EQ(1, builder.SetParam(L"TOKEN", L"second"));
  EXPECT_EQ(L"t=second", builder.Build(L"t=$TOKEN$"));
  EXPECT_EQ(1, builder.SetParam(L"TOKEN", nullptr));
  EXPECT_EQ(L"t=", builder.Build(L"t=$TOKEN$"));
}

TEST(ParamBuilderTest, EveryBuildStartsFromEmptyOutput) {
  miscutil::ParamBuilder builder;
  builder.SetParam(L"A", L"1");
  EXPECT_EQ(L"x1", builder.Build(L"x$A$"));
  EXPECT_EQ(L"y1", builder.Build(L"y$A$"));
  EXPECT_EQ(L"", builder.Build(nullptr));
}

}  // namespace
