// A compiled formula: its values as a list of nodes in evaluation order (a
// node's operands come before it; equal subexpressions share one node), its
// outputs and its parameters.
//
// Compilation resolves every name a formula calls in the function registry
// (the plug-in's table): no function of the kernel's own, no shadowing of a
// registered name by a variable or a parameter, and each argument checked
// against the kind its function declares.
//
// Threads: a Program is read-only once compiled and may be shared.
#ifndef PLATFORM_QUANTCORE_FORMULA_PROGRAM_H_
#define PLATFORM_QUANTCORE_FORMULA_PROGRAM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/quantcore/formula_catalogue.h"
#include "platform/quantcore/formula_parser.h"
#include "platform/quantcore/function_registry.h"

namespace quantcore {

enum class ValueType : uint8_t {
  kScalar,      // one value for every bar (a number or a parameter)
  kSeries,      // one float per bar
  kText,        // one 256-byte text
  kTextPerBar,  // one 256-byte text per bar
  kDrawing,     // a drawing record (only as a whole output)
};

enum class NodeOp : uint8_t {
  kConst,
  kParam,
  kText,
  kNeg,
  kNot,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kLt,
  kLe,
  kGt,
  kGe,
  kEq,
  kNe,
  kAnd,
  kOr,
  kCall,
};

struct Node {
  NodeOp op = NodeOp::kConst;
  ValueType type = ValueType::kScalar;
  float constant = 0;  // kConst
  int param = -1;      // kParam: index into Program::params
  std::string text;    // kText: GBK
  int a = -1;          // unary and binary operands
  int b = -1;
  const RegisteredFunction* fn = nullptr;  // kCall; owned by the registry
  std::vector<int> args;                   // kCall: operand nodes in order
  uint32_t argc = 0;                       // kCall: the count the handler is called with
};

struct OutputSpec {
  std::string name;  // GBK; empty for an unnamed output
  int node = -1;
  bool directive = false;      // a drawing function's record or DRAWRECTREL
  std::string directive_name;  // the function's name
  bool own_color = false;
  uint32_t color = 0;  // GDI 0x00BBGGRR
  int32_t style = 0;   // kLineStyle*
  int32_t width = 1;
};

struct Program {
  std::vector<Node> nodes;
  std::vector<OutputSpec> outputs;
  std::vector<ParamSpec> params;  // names GBK
};

// Compiles |entry|'s source against |registry|. False on the first error,
// whose line is the line in the catalogue file.
bool CompileFormula(const CatalogueEntry& entry,
                    const FunctionRegistry& registry,
                    Program* out,
                    FormulaError* error);

// The drawing attribute |word| applied to |spec|; false for a word that is
// no attribute.
bool ApplyAttribute(const std::string& word, OutputSpec* spec);

}  // namespace quantcore

#endif  // PLATFORM_QUANTCORE_FORMULA_PROGRAM_H_
