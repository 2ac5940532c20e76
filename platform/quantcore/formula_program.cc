/*
 * Compiles a catalogue entry into a flat program: parameters are registered first, then the source
 * is parsed and its statements compiled in order. Each expression is compiled after its operands
 * into a node index, with equal nodes shared through a key map, so operands come earlier in the
 * list. Names resolve to a parameter, an earlier statement's node or a registry function, and
 * types are checked on the way. A negative index or false means that the error is already set, and
 * compilation stops there.
 */
#include "platform/quantcore/formula_program.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "platform/quantcore/formula_evaluator.h"
#include "platform/sysapi/encoding.h"

namespace quantcore {
namespace {

struct NamedColor {
  const char* word;
  uint32_t gdi;  // 0x00BBGGRR
};

// Red sits in the low byte: COLORORANGE, 0x0080FF, is red FF, green 80, blue 00.
constexpr NamedColor kColors[] = {
    {"COLORRED", 0x0000FF},       {"COLORGREEN", 0x00FF00},      {"COLORBLUE", 0xFF0000},
    {"COLORYELLOW", 0x00FFFF},    {"COLORWHITE", 0xFFFFFF},      {"COLORBLACK", 0x000000},
    {"COLORMAGENTA", 0xFF00FF},   {"COLORCYAN", 0xFFFF00},       {"COLORGRAY", 0x808080},
    {"COLORLIGHTRED", 0x8080FF},  {"COLORLIGHTGREEN", 0x80FF80}, {"COLORLIGHTBLUE", 0xFF8080},
    {"COLORLIGHTGRAY", 0xC0C0C0}, {"COLORBROWN", 0x004080},      {"COLORORANGE", 0x0080FF},
    {"COLORPURPLE", 0x800080},
};

struct StyleWord {
  const char* word;
  int32_t style;
};

constexpr StyleWord kStyles[] = {
    {"STICK", kLineStyleStick},       {"COLORSTICK", kLineStyleColorStick},
    {"VOLSTICK", kLineStyleVolStick}, {"POINTDOT", kLineStylePointDot},
    {"DOTLINE", kLineStyleDotLine},   {"NODRAW", kLineStyleNoDraw},
};

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsNumeric(ValueType t) {
  return t == ValueType::kScalar || t == ValueType::kSeries;
}

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

// Serves one compilation: the maps below hold indices into the program being filled, so that
// program must start empty.
class Compiler {
 public:
  Compiler(const CatalogueEntry& entry, const FunctionRegistry& registry, Program* out)
      : entry_(entry), registry_(registry), out_(out) {}

  bool Run(FormulaError* error) {
    error_ = error;
    std::set<std::string> param_names;
    for (const ParamSpec& p : entry_.params) {
      // Together with CheckNewName this keeps functions, parameters and variables disjoint, so the
      // lookup order in CompileName can't change what a name means.
      if (registry_.Has(p.name))
        return Fail(entry_.line, "parameter " + Quoted(p.name) + " is a function's name");
      if (!param_names.insert(p.name).second)
        return Fail(entry_.line, "parameter " + Quoted(p.name) + " is declared twice");
      // The program stores the GBK name, but params_ is keyed by the unconverted one, since that
      // is how names in the parsed source are spelled.
      ParamSpec gbk = p;
      gbk.name = sysapi::Utf8ToGbk(p.name);
      params_[p.name] = static_cast<int>(out_->params.size());
      out_->params.push_back(gbk);
    }
    std::vector<Statement> statements;
    // Kept apart from error_ because the parser counts lines from the start of the source; the
    // line is shifted before it is reported.
    FormulaError parse_error;
    if (!ParseFormula(entry_.source, &statements, &parse_error))
      return Fail(Line(parse_error.line), parse_error.message);
    if (statements.empty())
      return Fail(entry_.source_line, "the formula has no statement");
    for (const Statement& st : statements)
      if (!CompileStatement(st))
        return false;
    // Variables alone don't make a formula: "X:=1;" ends here.
    if (out_->outputs.empty())
      return Fail(entry_.source_line, "the formula has no output");
    return true;
  }

 private:
  int Line(int source_line) const { return entry_.source_line + source_line - 1; }

  bool Fail(int line, const std::string& message) {
    *error_ = {line, message};
    return false;
  }
  int FailNode(const Expr& e, const std::string& message) {
    Fail(Line(e.line), message);
    return -1;
  }

  bool CheckNewName(const Statement& st) {
    if (registry_.Has(st.name))
      return Fail(Line(st.line), Quoted(st.name) + " is a function's name");
    if (params_.count(st.name) != 0)
      return Fail(Line(st.line), Quoted(st.name) + " is a parameter");
    if (variables_.count(st.name) != 0)
      return Fail(Line(st.line), Quoted(st.name) + " is defined twice");
    return true;
  }

  bool CompileStatement(const Statement& st) {
    if (st.kind != Statement::Kind::kUnnamed && !CheckNewName(st))
      return false;
    // Only outputs and unnamed statements may be a drawing call as a whole; the flag is not passed
    // on to operands or arguments.
    const int node = CompileExpr(*st.expr, /*top=*/st.kind != Statement::Kind::kVariable);
    if (node < 0)
      return false;
    const Node& n = out_->nodes[node];
    if (st.kind == Statement::Kind::kVariable) {
      if (!st.attributes.empty())
        return Fail(Line(st.line), "the variable " + Quoted(st.name) + " takes no attributes");
      // A variable gets no node of its own; its name just stands for the node of its expression.
      variables_[st.name] = node;
      return true;
    }
    if (!IsNumeric(n.type) && n.type != ValueType::kDrawing)
      return Fail(Line(st.line), "an output must be a number, a series or a drawing");
    OutputSpec spec;
    spec.name = sysapi::Utf8ToGbk(st.name);
    spec.node = node;
    // Tests the function and not n.type, because CompileCall gives the type kDrawing only for out
    // kind 'E'; a drawing function that yields a series is a directive too.
    if (n.op == NodeOp::kCall && n.fn->drawing) {
      spec.directive = true;
      spec.directive_name = n.fn->name;
    }
    for (const std::string& word : st.attributes)
      if (!ApplyAttribute(word, &spec))
        return Fail(Line(st.line), "unknown drawing attribute " + Quoted(word));
    // The name is entered only after its expression is compiled, so a statement can't refer to
    // itself, while later ones can use the output like a variable.
    if (st.kind == Statement::Kind::kOutput)
      variables_[st.name] = node;
    // Checked before the push, so 1000 outputs fit and the next one fails. Variables don't count.
    if (out_->outputs.size() >= 1000)
      return Fail(Line(st.line), "a formula has at most 1000 outputs");
    out_->outputs.push_back(spec);
    return true;
  }

  // Adds |n| unless an equal node exists; returns its index.
  int Intern(Node n) {
    // The key covers the fields that tell nodes apart; fields a kind doesn't use keep their
    // defaults. Since operands are interned first, equal operand indices mean equal subtrees: in
    // "X>1 AND X>1" the second comparison finds the first, and the AND node has a == b. Operand
    // order counts, so "X+Y" and "Y+X" stay separate.
    std::string key;
    key.push_back(static_cast<char>(n.op));
    key.push_back(static_cast<char>(n.type));
    // Bits are compared instead of values, so 0 and -0 remain different constants.
    const uint32_t bits = std::bit_cast<uint32_t>(n.constant);
    key.append(reinterpret_cast<const char*>(&bits), 4);
    key += std::to_string(n.param) + "," + std::to_string(n.a) + "," + std::to_string(n.b) + ",";
    key += n.fn != nullptr ? n.fn->name + "/" + n.fn->arg_kinds : "";
    for (int arg : n.args)
      key += "," + std::to_string(arg);
    // The text goes last because it may itself contain commas or bars.
    key += "|" + n.text;
    auto it = interned_.find(key);
    if (it != interned_.end())
      return it->second;
    const int index = static_cast<int>(out_->nodes.size());
    out_->nodes.push_back(std::move(n));
    interned_.emplace(std::move(key), index);
    return index;
  }

  int Constant(float v) {
    Node n;
    n.op = NodeOp::kConst;
    n.type = ValueType::kScalar;
    n.constant = v;
    return Intern(std::move(n));
  }

  int CompileExpr(const Expr& e, bool top = false) {
    switch (e.kind) {
      case Expr::Kind::kNumber:
        // Narrowed to float before interning, so "1" and "1.0" share one node.
        return Constant(static_cast<float>(e.number));
      case Expr::Kind::kText: {
        Node n;
        n.op = NodeOp::kText;
        n.type = ValueType::kText;
        n.text = sysapi::Utf8ToGbk(e.text);
        // The limit counts bytes after conversion to GBK and leaves one of the 256 bytes of a text
        // free. It is applied before interning, so texts that differ only beyond it share a node.
        if (n.text.size() > 255)
          n.text.resize(255);
        return Intern(std::move(n));
      }
      case Expr::Kind::kName:
        return CompileName(e);
      case Expr::Kind::kCall:
        return CompileCall(e, top);
      case Expr::Kind::kUnary:
        return CompileUnary(e);
      case Expr::Kind::kBinary:
        return CompileBinary(e);
    }
    return FailNode(e, "unknown expression");
  }

  int CompileName(const Expr& e) {
    auto p = params_.find(e.text);
    if (p != params_.end()) {
      Node n;
      n.op = NodeOp::kParam;
      n.type = ValueType::kScalar;
      n.param = p->second;
      return Intern(std::move(n));
    }
    auto v = variables_.find(e.text);
    if (v != variables_.end())
      return v->second;
    // Any other bare name is tried as a function call without arguments, and CompileCall reports
    // it if it is unknown.
    return CompileCall(e, false);
  }

  // The registry entry for the call |e| with |argc| arguments, trying
  // "NAME(k)" for a first argument that is the whole number k.
  const RegisteredFunction* Resolve(const Expr& e, uint32_t argc) {
    // The plain name has priority. For "F(3,X)" the lookups are "F" and then "F(3)", both with two
    // arguments, as the leading number still counts.
    if (const RegisteredFunction* f = registry_.Find(e.text, argc))
      return f;
    // Only a literal qualifies: "-3" is a unary node and a variable equal to 3 is a name, so
    // neither selects an entry. The size bound keeps the conversion to long in range.
    if (!e.args.empty() && e.args[0]->kind == Expr::Kind::kNumber) {
      const double k = e.args[0]->number;
      if (k == std::floor(k) && std::fabs(k) < 1e6) {
        const std::string spelled = e.text + "(" + std::to_string(static_cast<long>(k)) + ")";
        if (const RegisteredFunction* f = registry_.Find(spelled, argc))
          return f;
      }
    }
    return nullptr;
  }

  int CompileCall(const Expr& e, bool top) {
    if (params_.count(e.text) != 0 || variables_.count(e.text) != 0)
      return FailNode(e, Quoted(e.text) + " is not a function");
    const uint32_t argc = static_cast<uint32_t>(e.args.size());
    const RegisteredFunction* fn = Resolve(e, argc);
    if (fn == nullptr) {
      std::vector<const RegisteredFunction*> entries = registry_.Entries(e.text);
      if (entries.empty())
        return FailNode(e, "unknown name " + Quoted(e.text));
      std::string counts;
      for (const RegisteredFunction* f : entries)
        counts += (counts.empty() ? "" : " or ") + f->ArgCountText();
      return FailNode(
          e, Quoted(e.text) + " takes " + counts + " arguments, not " + std::to_string(argc));
    }
    Node n;
    n.op = NodeOp::kCall;
    n.fn = fn;
    n.argc = fn->CallArgc(argc);
    for (uint32_t i = 0; i < argc; ++i) {
      const int arg = CompileExpr(*e.args[i]);
      if (arg < 0)
        return -1;
      // Copied, not referenced, because compiling the next argument may grow the node list and
      // move its elements.
      const ValueType t = out_->nodes[arg].type;
      const char kind = fn->arg_kind(i);
      const std::string where = "argument " + std::to_string(i + 1) + " of " + Quoted(e.text);
      // A nested drawing call already fails in its own CompileCall; this catches a drawing reached
      // through the name of an earlier output.
      if (t == ValueType::kDrawing)
        return FailNode(*e.args[i], where + " is a drawing");
      // Kind '1' takes a single text only, while 'B' also takes a text per bar. Every other kind
      // takes a scalar or a series.
      if (kind == '1' && t != ValueType::kText)
        return FailNode(*e.args[i], where + " must be a text");
      if (kind == 'B' && t != ValueType::kText && t != ValueType::kTextPerBar)
        return FailNode(*e.args[i], where + " must be a text");
      if (kind != '1' && kind != 'B' && !IsNumeric(t))
        return FailNode(*e.args[i], where + " must be a number or a series");
      n.args.push_back(arg);
    }
    switch (fn->out_kind()) {
      case '1':
        n.type = ValueType::kText;
        break;
      case 'B':
        n.type = ValueType::kTextPerBar;
        break;
      case 'E':
        n.type = fn->drawing ? ValueType::kDrawing : ValueType::kSeries;
        break;
      default:
        n.type = ValueType::kSeries;
        break;
    }
    if (fn->drawing && !top)
      return FailNode(e, Quoted(e.text) + " draws; it can only stand alone as an output");
    return Intern(std::move(n));
  }

  int CompileUnary(const Expr& e) {
    const int a = CompileExpr(*e.args[0]);
    if (a < 0)
      return -1;
    const Node& operand = out_->nodes[a];
    if (!IsNumeric(operand.type))
      return FailNode(e, Quoted(e.text) + " needs a number or a series");
    // A constant operand is folded: "-3" becomes the constant -3, and NOT gives 1 for zero and 0
    // for anything else. The operand's own node stays in the list.
    if (operand.op == NodeOp::kConst) {
      const float v = operand.constant;
      return Constant(e.text == "-" ? -v : (v == 0.0f ? 1.0f : 0.0f));
    }
    Node n;
    n.op = e.text == "-" ? NodeOp::kNeg : NodeOp::kNot;
    n.type = operand.type;
    n.a = a;
    return Intern(std::move(n));
  }

  int CompileBinary(const Expr& e) {
    static const std::map<std::string, NodeOp> kOps = {
        {"+", NodeOp::kAdd}, {"-", NodeOp::kSub}, {"*", NodeOp::kMul},   {"/", NodeOp::kDiv},
        {"<", NodeOp::kLt},  {"<=", NodeOp::kLe}, {">", NodeOp::kGt},    {">=", NodeOp::kGe},
        {"=", NodeOp::kEq},  {"<>", NodeOp::kNe}, {"AND", NodeOp::kAnd}, {"OR", NodeOp::kOr},
    };
    // Both sides are compiled before references to their nodes are taken, since compiling the
    // second may reallocate the list.
    const int a = CompileExpr(*e.args[0]);
    if (a < 0)
      return -1;
    const int b = CompileExpr(*e.args[1]);
    if (b < 0)
      return -1;
    const Node& x = out_->nodes[a];
    const Node& y = out_->nodes[b];
    if (!IsNumeric(x.type) || !IsNumeric(y.type))
      return FailNode(e, Quoted(e.text) + " needs a number or a series on each side");
    Node n;
    // The lookup can't miss: the parser has already reduced "==", "!=", "&&" and "||" to spellings
    // in this table.
    n.op = kOps.at(e.text);
    n.a = a;
    n.b = b;
    n.type = (x.type == ValueType::kScalar && y.type == ValueType::kScalar) ? ValueType::kScalar
                                                                            : ValueType::kSeries;
    // Only two constants fold, and grouping is from the left: "1+2+X" becomes "3+X", but "X+1+2"
    // keeps both additions. A parameter is a scalar too, yet it stays a node because only its
    // index is known here.
    if (x.op == NodeOp::kConst && y.op == NodeOp::kConst)
      return Constant(FoldBinary(n.op, x.constant, y.constant));
    return Intern(std::move(n));
  }

  static float FoldBinary(NodeOp op, float x, float y);

  const CatalogueEntry& entry_;
  const FunctionRegistry& registry_;
  Program* out_;
  FormulaError* error_ = nullptr;
  std::map<std::string, int> params_;
  std::map<std::string, int> variables_;
  std::map<std::string, int> interned_;
};

}  // namespace

// Uses ApplyBinary rather than arithmetic of its own, so folded constants follow that function's
// rules.
float Compiler::FoldBinary(NodeOp op, float x, float y) {
  return ApplyBinary(op, x, y);
}

// Later words overwrite earlier ones of the same sort, while colour, style and width are
// independent. A rejected word leaves |spec| unchanged.
bool ApplyAttribute(const std::string& word, OutputSpec* spec) {
  // Named colours come before the hex form because some, such as COLORYELLOW, also have 11
  // characters and would be refused there as bad hex.
  for (const NamedColor& c : kColors) {
    if (word == c.word) {
      spec->own_color = true;
      spec->color = c.gdi;
      return true;
    }
  }
  for (const StyleWord& s : kStyles) {
    if (word == s.word) {
      spec->style = s.style;
      return true;
    }
  }
  // Exactly one digit from 1 to 9 is accepted: LINETHICK3 sets width 3, while LINETHICK0 and
  // LINETHICK12 are refused.
  if (word.size() == 10 && word.compare(0, 9, "LINETHICK") == 0 && word[9] >= '1' &&
      word[9] <= '9') {
    spec->width = word[9] - '0';
    return true;
  }
  if (word.size() == 11 && word.compare(0, 5, "COLOR") == 0) {
    // With all six digits checked, stoul can neither throw nor stop early.
    for (size_t i = 5; i < 11; ++i)
      if (!IsHex(word[i]))
        return false;
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(word.substr(5), nullptr, 16));
    spec->own_color = true;
    // The word is written red first, so the outer bytes are swapped: COLORFF8000 gives 0x0080FF,
    // the same as COLORORANGE.
    spec->color = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return true;
  }
  return false;
}

// |out| is reset first, dropping any earlier program. After a failure it holds whatever was
// compiled before the error. Call nodes point at registry entries, so the registry must outlive
// the program.
bool CompileFormula(const CatalogueEntry& entry,
                    const FunctionRegistry& registry,
                    Program* out,
                    FormulaError* error) {
  *out = Program();
  Compiler compiler(entry, registry, out);
  return compiler.Run(error);
}

}  // namespace quantcore
