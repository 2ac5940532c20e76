// The formula language's parser: source text (UTF-8) to statements.
//
//   statement := [NAME (":" | ":=")] expr ("," ATTRIBUTE)* ";"
//   expr      := or;  or := and ("OR" and)*;  and := cmp ("AND" cmp)*
//   cmp       := sum (("<" | "<=" | ">" | ">=" | "=" | "==" | "<>" | "!=") sum)*
//   sum       := product (("+" | "-") product)*
//   product   := unary (("*" | "/") unary)*
//   unary     := ("-" | "+" | "NOT") unary | primary
//   primary   := NUMBER | 'TEXT' | NAME ["(" [expr ("," expr)*] ")"] | "(" expr ")"
//
// Comments are "{ ... }" and "//" to the end of the line; "&&" and "||" may
// stand for AND and OR. Names are case-sensitive. The parser knows no
// function names: it leaves every name to the compiler.
//
// Threads: any; no state.
#ifndef PLATFORM_QUANTCORE_FORMULA_PARSER_H_
#define PLATFORM_QUANTCORE_FORMULA_PARSER_H_

#include <memory>
#include <string>
#include <vector>

namespace quantcore {

struct FormulaError {
  int line = 0;  // 1-based line of the source
  std::string message;
};

struct Expr {
  enum class Kind { kNumber, kText, kName, kCall, kUnary, kBinary };
  Kind kind = Kind::kNumber;
  int line = 0;
  double number = 0;  // kNumber
  std::string text;   // kText: the text; kName, kCall: the name; kUnary, kBinary: the operator
  std::vector<std::unique_ptr<Expr>> args;  // kCall arguments; operands
};

struct Statement {
  enum class Kind { kOutput, kVariable, kUnnamed };
  Kind kind = Kind::kUnnamed;
  int line = 0;
  std::string name;  // kOutput and kVariable
  std::unique_ptr<Expr> expr;
  std::vector<std::string> attributes;  // after the commas, as written
};

// Parses |source|. False on the first syntax error, which goes to |error|;
// |out| then holds the statements before it.
bool ParseFormula(const std::string& source, std::vector<Statement>* out, FormulaError* error);

}  // namespace quantcore

#endif  // PLATFORM_QUANTCORE_FORMULA_PARSER_H_
