/*
 * Parses small catalogue texts held in memory and checks the entries and error messages, then
 * opens whole program folders and checks what the root reports. The parser cases need no root:
 * ParseCatalogue takes the text and a file name, which it puts in front of its messages. The later
 * cases go through OpenRoot, where problems show up as log lines and counts, so a LogCapture is
 * set up before the root is opened.
 */
#include "platform/quantcore/formula_catalogue.h"

#include <gtest/gtest.h>

#include "platform/quantcore/tests/test_util.h"
#include "platform/sysapi/encoding.h"

namespace quantcore {
namespace {

TEST(CatalogueFileTest, EntriesWithTheirParts) {
  const std::string text =
      "\xEF\xBB\xBF# a comment\n"
      "[MACD]\nflags = 0x21\nparam = SHORT, 12, 2, 200\nparam = LONG,26,2,200\n"
      "description = 第一行\ndescription = 第二行\nsource =\nDIF:EMA(C,SHORT);\n\nDEA:DIF;\n"
      "[B]\nkind = 3\nsource =\nX:1;\n";
  std::vector<std::string> errors;
  std::vector<CatalogueEntry> entries = ParseCatalogue(text, "t.zbf", &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(entries.size(), 2u);
  const CatalogueEntry& m = entries[0];
  EXPECT_EQ(m.name, "MACD");
  EXPECT_EQ(m.kind, 0);
  EXPECT_EQ(m.flags, 0x21u);
  ASSERT_EQ(m.params.size(), 2u);
  EXPECT_EQ(m.params[1].name, "LONG");
  EXPECT_EQ(m.params[1].default_value, 26.0f);
  EXPECT_EQ(m.params[1].min_value, 2.0f);
  EXPECT_EQ(m.params[1].max_value, 200.0f);
  // Repeated description lines are joined with CRLF, while the source keeps its plain line feeds
  // and its blank line, up to the next header.
  EXPECT_EQ(m.description, "第一行\r\n第二行");
  EXPECT_EQ(m.source, "DIF:EMA(C,SHORT);\n\nDEA:DIF;\n");
  EXPECT_EQ(m.line, 2);
  EXPECT_EQ(m.source_line, 9);
  EXPECT_EQ(entries[1].kind, 3);
}

TEST(CatalogueFileTest, BrokenEntriesAreLeftOutWithTheirLine) {
  struct Case {
    const char* label;
    const char* text;
    const char* error;
  };
  const Case kCases[] = {
      {"no source", "[A]\nflags = 1\n", "t.zbf:1: formula A has no \"source =\""},
      {"bad parameter", "[A]\nparam = N, 5\nsource =\nX:1;\n", "t.zbf:2: a parameter is"},
      {"default out of bounds", "[A]\nparam = N, 500, 1, 100\nsource =\nX:1;\n",
       "t.zbf:2: parameter N: the default must lie"},
      {"unknown key", "[A]\ncolour = 1\nsource =\nX:1;\n", "t.zbf:2: unknown key \"colour\""},
      {"bad flags", "[A]\nflags = many\nsource =\nX:1;\n", "t.zbf:2: flags must be a number"},
      {"source on its line", "[A]\nsource = X:1;\n", "t.zbf:2: the source starts"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> errors;
    std::vector<CatalogueEntry> entries = ParseCatalogue(c.text, "t.zbf", &errors);
    ASSERT_FALSE(errors.empty());
    // A prefix test: rfind from position 0 gives 0 only if the message starts with the expected
    // text, so its ending may vary.
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    for (const CatalogueEntry& e : entries)
      EXPECT_NE(e.name, "A");
  }
}

TEST(CatalogueFileTest, ASecondFormulaOfOneNameIsRefused) {
  testing::LogCapture log;
  testing::TempProgram program("[A]\nsource =\nX:1;\n[A]\nsource =\nX:2;\n[B]\nsource =\nY:C;\n");
  testing::RootPtr root = testing::OpenRoot(program.folder());
  // The refused second A is not counted, which leaves A and B.
  EXPECT_EQ(root->GetFormulaCount(0), 2);
  EXPECT_TRUE(log.Contains("test.zbf:4: formula A is defined twice"));
}

// The shipped catalogue: every formula is found by its name and compiles.
TEST(ShippedCatalogueTest, EveryNameResolvesAndCompiles) {
  testing::LogCapture log;
  testing::RootPtr root = testing::OpenRoot(testing::BinDir());
  // An exact count, so a change in the number of functions must be matched here; formulas only
  // have a lower bound.
  EXPECT_EQ(root->GetFunctionCount(), 325);
  const int32_t count = root->GetFormulaCount(0);
  EXPECT_GE(count, 20);
  EXPECT_EQ(root->GetFailedCount(), 0) << (log.lines().empty() ? "" : log.lines()[0]);
  EXPECT_EQ(root->GetCompiledCount(), count);
  const CalcFormulaRecord* first = root->GetFormula(0, nullptr);
  for (int32_t i = 0; i < count; ++i) {
    const CalcFormulaRecord* r = root->GetFormulaAt(0, i);
    ASSERT_NE(r, nullptr);
    SCOPED_TRACE(sysapi::GbkToUtf8(r->name));
    EXPECT_EQ(r, first + i);  // the records of a kind lie 1155 bytes apart
    // The unary plus makes a temporary, since the macro would otherwise bind a reference to a
    // packed field.
    EXPECT_EQ(+r->kind, 0);
    // Getting i back also proves that no earlier record of this kind has the same name.
    EXPECT_EQ(root->FindFormula(0, r->name), i);
    EXPECT_NE(+r->description, nullptr);
    testing::KernelPtr kernel(NewCalcKernel());
    EXPECT_TRUE(kernel->Bind(r->id, 0, 0));
  }
  for (const char* name :
       {"MA",   "MA2", "VOL", "成交量", "MACD", "KDJ", "BOLL", "RSI", "WR",   "DMI",
        "QACD", "WAD", "AMV", "HMA",    "LMA",  "VMA", "OBV",  "DPO", "JLHB", "BIAS"}) {
    SCOPED_TRACE(name);
    // Record names are GBK, so these UTF-8 literals are converted before the lookup.
    EXPECT_GE(root->FindFormula(0, sysapi::Utf8ToGbk(name).c_str()), 0);
  }
  // Lookup respects case and kind, and an index of count or -1 gives null.
  EXPECT_EQ(root->FindFormula(0, "macd"), -1);
  EXPECT_EQ(root->FindFormula(1, "MACD"), -1);
  EXPECT_EQ(root->GetFormulaAt(0, count), nullptr);
  EXPECT_EQ(root->GetFormulaAt(0, -1), nullptr);
  EXPECT_EQ(root->SetGroup(3, 0), 0);
}

}  // namespace
}  // namespace quantcore
