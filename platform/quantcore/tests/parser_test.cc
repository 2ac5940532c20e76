/*
 * Tests ParseFormula on its own, without a plug-in or a kernel, so the names in the sources need
 * not exist. A source becomes either a list of statements or an error with a line and a message.
 * Expression trees are compared as text: Show walks a tree and brackets every operator, which
 * makes the grouping visible. One table holds sources that must parse to a single statement, a
 * second holds sources that must fail, and the last test follows line numbers through several
 * statements.
 */
#include "platform/quantcore/formula_parser.h"

#include <gtest/gtest.h>

namespace quantcore {
namespace {

// The expression back as text, fully bracketed, to see the precedence.
std::string Show(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::kNumber:
      return e.text;
    case Expr::Kind::kText:
      // The quotes keep a text apart from a name; without them 'C' and C would look the same.
      return "'" + e.text + "'";
    case Expr::Kind::kName:
      return e.text;
    case Expr::Kind::kCall: {
      std::string s = e.text + "(";
      for (size_t i = 0; i < e.args.size(); ++i)
        s += (i ? "," : "") + Show(*e.args[i]);
      return s + ")";
    }
    case Expr::Kind::kUnary:
      // The space after the operator gives "(NOT C)" for a word and "(- A)" for a sign.
      return "(" + e.text + " " + Show(*e.args[0]) + ")";
    case Expr::Kind::kBinary:
      // Every binary node gets its own brackets. For A>1 AND B<2 OR NOT C the root is OR and its
      // left side is AND, which gives "(((A > 1) AND (B < 2)) OR (NOT C))".
      return "(" + Show(*e.args[0]) + " " + e.text + " " + Show(*e.args[1]) + ")";
  }
  // Each case above returns, so "?" appears only for a kind the switch does not list.
  return "?";
}

TEST(FormulaParserTest, StatementsAndPrecedence) {
  // The shown text uses one spelling for each operator, whatever the source wrote: && becomes AND,
  // || becomes OR, == becomes = and != becomes <>. A unary plus leaves no trace in the tree.
  struct Case {
    const char* label;
    const char* source;
    Statement::Kind kind;
    const char* name;
    const char* shown;
    std::vector<std::string> attributes;
  };
  const Case kCases[] = {
      {"output",
       "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);",
       Statement::Kind::kOutput,
       "DIF",
       "(EMA(CLOSE,12) - EMA(CLOSE,26))",
       {}},
      {"variable",
       "RSV:=(C-L)/(H-L)*100;",
       Statement::Kind::kVariable,
       "RSV",
       "(((C - L) / (H - L)) * 100)",
       {}},
      {"unnamed with attributes",
       "STICKLINE(C>O,C,O,2,0),COLORRED,LINETHICK2;",
       Statement::Kind::kUnnamed,
       "",
       "STICKLINE((C > O),C,O,2,0)",
       {"COLORRED", "LINETHICK2"}},
      {"logic binds below comparison",
       "X:A>1 AND B<2 OR NOT C;",
       Statement::Kind::kOutput,
       "X",
       "(((A > 1) AND (B < 2)) OR (NOT C))",
       {}},
      {"symbols for logic", "X:A&&B||C;", Statement::Kind::kOutput, "X", "((A AND B) OR C)", {}},
      {"equality spellings",
       "X:A==B AND A!=C AND A=D AND A<>E;",
       Statement::Kind::kOutput,
       "X",
       "((((A = B) AND (A <> C)) AND (A = D)) AND (A <> E))",
       {}},
      {"unary minus and plus", "X:-A*+B;", Statement::Kind::kOutput, "X", "((- A) * B)", {}},
      {"chinese names and text",
       "主力:DRAWTEXT(C>0,C,'买');",
       Statement::Kind::kOutput,
       "主力",
       "DRAWTEXT((C > 0),C,'买')",
       {}},
      {"comments", "{ braces\n over lines } X:1; // rest", Statement::Kind::kOutput, "X", "1", {}},
      {"empty call", "X:DATACOUNT();", Statement::Kind::kOutput, "X", "DATACOUNT()", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<Statement> out;
    FormulaError error;
    ASSERT_TRUE(ParseFormula(c.source, &out, &error)) << error.message;
    // The checks below read out[0], so a wrong count has to stop here. It ends the whole test, not
    // just this case.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, c.kind);
    EXPECT_EQ(out[0].name, c.name);
    EXPECT_EQ(Show(*out[0].expr), c.shown);
    EXPECT_EQ(out[0].attributes, c.attributes);
  }
}

TEST(FormulaParserTest, ErrorsNameTheirLine) {
  struct Case {
    const char* label;
    const char* source;
    int line;
    const char* message_part;
  };
  const Case kCases[] = {
      {"missing semicolon", "A:1;\nB:2\nC:3;", 3, "expected \";\""},
      {"unclosed bracket", "A:(1+2;", 1, "expected \")\""},
      {"dangling operator", "A:1+;", 1, "expected a value"},
      {"unclosed text", "A:DRAWTEXT(1,1,'x);", 1, "closing quote"},
      {"unclosed comment", "A:1;\n{ never closed", 2, "closing \"}\""},
      {"bad character", "A:1 # 2;", 1, "unexpected character"},
      {"bad number", "A:1.2.3;", 1, "bad number"},
      {"attribute must be a word", "A:1,2;", 1, "drawing attribute"},
      {"lonely AND", "A:AND 1;", 1, "needs a value on each side"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<Statement> out;
    FormulaError error;
    EXPECT_FALSE(ParseFormula(c.source, &out, &error));
    EXPECT_EQ(error.line, c.line);
    // Only a part of the message is compared, so the wording around it may change; the full text
    // is printed on a mismatch.
    EXPECT_NE(error.message.find(c.message_part), std::string::npos) << error.message;
  }
}

TEST(FormulaParserTest, LinesCountAcrossStatements) {
  std::vector<Statement> out;
  FormulaError error;
  ASSERT_TRUE(ParseFormula("A:1;\n\nB:\n  2;\r\nC:3;", &out, &error));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].line, 1);
  EXPECT_EQ(out[1].line, 3);
  EXPECT_EQ(out[2].line, 5);
}

}  // namespace
}  // namespace quantcore
