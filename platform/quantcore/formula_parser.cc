/*
 * Turns formula source into statements, each holding an expression tree, by recursive descent over
 * tokens read on demand. The lexer skips blanks and comments; the parser holds the current token
 * and at most one looked-ahead token. Each precedence level calls the next tighter one and folds
 * the results into the tree from the left. A failure at any depth fills the one shared error
 * object and returns false, which callers pass straight up, so the first error is the one
 * reported.
 */
#include "platform/quantcore/formula_parser.h"

#include <cstdlib>
#include <utility>

namespace quantcore {
namespace {

struct Token {
  enum class Kind { kEnd, kNumber, kText, kName, kPunct };
  Kind kind = Kind::kEnd;
  std::string text;
  double number = 0;
  int line = 1;
};

// Bytes from 0x80 up count as letters, so a non-ASCII UTF-8 name passes whole without being
// decoded. The parameter is unsigned because a plain char may be negative there and would fail the
// comparison.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

class Lexer {
 public:
  explicit Lexer(const std::string& s) : s_(s) {}

  // The next token; false with |error| set on a lexical error.
  bool Next(Token* t, FormulaError* error) {
    if (!SkipBlanks(error))
      return false;
    t->line = line_;
    t->text.clear();
    if (pos_ >= s_.size()) {
      t->kind = Token::Kind::kEnd;
      return true;
    }
    const unsigned char c = static_cast<unsigned char>(s_[pos_]);
    // A leading dot starts a number only when a digit follows, so ".5" is a number and a lone "."
    // is an unexpected character. The scan takes every digit and dot; strtod then has to use them
    // all, so "1.2.3" stops at the second dot and fails. There is no exponent form: "1e5" gives
    // the number 1 and the name "e5".
    if ((c >= '0' && c <= '9') ||
        (c == '.' && pos_ + 1 < s_.size() && s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9')) {
      size_t end = pos_;
      while (end < s_.size() && ((s_[end] >= '0' && s_[end] <= '9') || s_[end] == '.'))
        ++end;
      t->kind = Token::Kind::kNumber;
      t->text = s_.substr(pos_, end - pos_);
      char* stop = nullptr;
      t->number = std::strtod(t->text.c_str(), &stop);
      if (stop == nullptr || *stop != '\0') {
        *error = {line_, "bad number \"" + t->text + "\""};
        return false;
      }
      pos_ = end;
      return true;
    }
    if (IsNameStart(c)) {
      size_t end = pos_;
      while (end < s_.size() && IsNameChar(static_cast<unsigned char>(s_[end])))
        ++end;
      t->kind = Token::Kind::kName;
      t->text = s_.substr(pos_, end - pos_);
      pos_ = end;
      return true;
    }
    // The closing quote must be the same character as the opening one and on the same line. There
    // are no escapes, but a text in one kind of quote may contain the other kind.
    if (c == '\'' || c == '"') {
      const size_t end = s_.find(static_cast<char>(c), pos_ + 1);
      const size_t newline = s_.find('\n', pos_ + 1);
      if (end == std::string::npos || (newline != std::string::npos && newline < end)) {
        *error = {line_, "text without its closing quote"};
        return false;
      }
      t->kind = Token::Kind::kText;
      t->text = s_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return true;
    }
    // The pairs must be tried before the single characters, or ":=" would come out as ":" and "=".
    // With one character left, compare sees a shorter string and matches no pair. A lone "&", "|"
    // or "!" is in neither list and is an error.
    static const char* const kTwo[] = {":=", ">=", "<=", "<>", "!=", "==", "&&", "||"};
    for (const char* two : kTwo) {
      if (s_.compare(pos_, 2, two) == 0) {
        t->kind = Token::Kind::kPunct;
        t->text = two;
        pos_ += 2;
        return true;
      }
    }
    static const std::string kOne = ":;,()+-*/<>=";
    if (kOne.find(static_cast<char>(c)) != std::string::npos) {
      t->kind = Token::Kind::kPunct;
      t->text = std::string(1, static_cast<char>(c));
      ++pos_;
      return true;
    }
    *error = {line_, std::string("unexpected character \"") + static_cast<char>(c) + "\""};
    return false;
  }

 private:
  // Line counting happens here, inside brace comments too; no other token can span a newline. An
  // unclosed brace is reported at the line where it opened. A "//" comment stops before its
  // newline so that the next round counts it.
  bool SkipBlanks(FormulaError* error) {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '{') {
        const int start = line_;
        while (pos_ < s_.size() && s_[pos_] != '}') {
          if (s_[pos_] == '\n')
            ++line_;
          ++pos_;
        }
        if (pos_ >= s_.size()) {
          *error = {start, "comment without its closing \"}\""};
          return false;
        }
        ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n')
          ++pos_;
      } else {
        break;
      }
    }
    return true;
  }

  // Held by reference, so the source must outlive the lexer.
  const std::string& s_;
  size_t pos_ = 0;
  int line_ = 1;
};

class Parser {
 public:
  Parser(const std::string& source, FormulaError* error) : lexer_(source), error_(error) {}

  bool Run(std::vector<Statement>* out) {
    // Loads the first token. From here on each Parse method starts with tok_ on its first token
    // and, on success, leaves tok_ on the token after its construct.
    if (!Advance())
      return false;
    while (tok_.kind != Token::Kind::kEnd) {
      Statement st;
      if (!ParseStatement(&st))
        return false;
      out->push_back(std::move(st));
    }
    return true;
  }

 private:
  bool Advance() {
    if (have_peek_) {
      tok_ = std::move(peek_);
      have_peek_ = false;
      return true;
    }
    return lexer_.Next(&tok_, error_);
  }

  // Reads one token ahead without touching tok_; Advance later takes this token instead of calling
  // the lexer, so nothing is lost or read twice.
  bool Peek(Token** t) {
    if (!have_peek_) {
      if (!lexer_.Next(&peek_, error_))
        return false;
      have_peek_ = true;
    }
    *t = &peek_;
    return true;
  }

  bool IsPunct(const char* p) const { return tok_.kind == Token::Kind::kPunct && tok_.text == p; }
  // The comparison is exact, so "and" is an ordinary name and not the operator.
  bool IsWord(const char* w) const { return tok_.kind == Token::Kind::kName && tok_.text == w; }

  bool Fail(const std::string& message) {
    *error_ = {tok_.line, message};
    return false;
  }

  std::string Describe() const {
    switch (tok_.kind) {
      case Token::Kind::kEnd:
        return "the end of the formula";
      case Token::Kind::kText:
        return "'" + tok_.text + "'";
      default:
        return "\"" + tok_.text + "\"";
    }
  }

  bool Expect(const char* p) {
    if (!IsPunct(p))
      return Fail(std::string("expected \"") + p + "\" before " + Describe());
    return Advance();
  }

  bool ParseStatement(Statement* st) {
    st->line = tok_.line;
    if (tok_.kind == Token::Kind::kName) {
      Token* next = nullptr;
      if (!Peek(&next))
        return false;
      // Only the token after the name tells "A: X;" from a plain expression such as "A + X;". In
      // the second case nothing is consumed, and the name is parsed as the start of the
      // expression.
      if (next->kind == Token::Kind::kPunct && (next->text == ":" || next->text == ":=")) {
        // Kind and name must be stored before the Advance calls: the first moves the peeked token,
        // to which next points, into tok_, and the second steps past the colon.
        st->kind = next->text == ":" ? Statement::Kind::kOutput : Statement::Kind::kVariable;
        st->name = tok_.text;
        if (!Advance() || !Advance())
          return false;
      }
    }
    if (!ParseExpr(&st->expr))
      return false;
    // Commas between call arguments are consumed inside ParsePrimary, so a comma seen here begins
    // an attribute. Any name is accepted; its meaning is not checked.
    while (IsPunct(",")) {
      if (!Advance())
        return false;
      if (tok_.kind != Token::Kind::kName)
        return Fail("expected a drawing attribute before " + Describe());
      st->attributes.push_back(tok_.text);
      if (!Advance())
        return false;
    }
    return Expect(";");
  }

  std::unique_ptr<Expr> Make(Expr::Kind kind, std::string text, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->text = std::move(text);
    e->line = line;
    return e;
  }

  // The node takes its left operand's line, so an expression spread over several lines is reported
  // where it starts. That line is read before the operand is moved away.
  std::unique_ptr<Expr> Binary(std::string op, std::unique_ptr<Expr> a, std::unique_ptr<Expr> b) {
    auto e = Make(Expr::Kind::kBinary, std::move(op), a->line);
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
  }

  bool ParseExpr(std::unique_ptr<Expr>* out) { return ParseOr(out); }

  bool ParseOr(std::unique_ptr<Expr>* out) {
    if (!ParseAnd(out))
      return false;
    while (IsWord("OR") || IsPunct("||")) {
      std::unique_ptr<Expr> rhs;
      if (!Advance() || !ParseAnd(&rhs))
        return false;
      *out = Binary("OR", std::move(*out), std::move(rhs));
    }
    return true;
  }

  bool ParseAnd(std::unique_ptr<Expr>* out) {
    if (!ParseCompare(out))
      return false;
    while (IsWord("AND") || IsPunct("&&")) {
      std::unique_ptr<Expr> rhs;
      if (!Advance() || !ParseCompare(&rhs))
        return false;
      *out = Binary("AND", std::move(*out), std::move(rhs));
    }
    return true;
  }

  // Stores "==" as "=" and "!=" as "<>", so later stages meet one spelling per operator. Chains
  // group from the left: "3>2>1" is "(3>2)>1", comparing the first result with 1.
  bool ParseCompare(std::unique_ptr<Expr>* out) {
    if (!ParseSum(out))
      return false;
    for (;;) {
      std::string op;
      if (IsPunct("<") || IsPunct("<=") || IsPunct(">") || IsPunct(">=") || IsPunct("<>"))
        op = tok_.text;
      else if (IsPunct("=") || IsPunct("=="))
        op = "=";
      else if (IsPunct("!="))
        op = "<>";
      else
        return true;
      std::unique_ptr<Expr> rhs;
      if (!Advance() || !ParseSum(&rhs))
        return false;
      *out = Binary(op, std::move(*out), std::move(rhs));
    }
  }

  // Looping instead of recursing on the right operand makes the operators left-associative:
  // "10-4-3" becomes "(10-4)-3".
  bool ParseSum(std::unique_ptr<Expr>* out) {
    if (!ParseProduct(out))
      return false;
    while (IsPunct("+") || IsPunct("-")) {
      const std::string op = tok_.text;
      std::unique_ptr<Expr> rhs;
      if (!Advance() || !ParseProduct(&rhs))
        return false;
      *out = Binary(op, std::move(*out), std::move(rhs));
    }
    return true;
  }

  bool ParseProduct(std::unique_ptr<Expr>* out) {
    if (!ParseUnary(out))
      return false;
    while (IsPunct("*") || IsPunct("/")) {
      const std::string op = tok_.text;
      std::unique_ptr<Expr> rhs;
      if (!Advance() || !ParseUnary(&rhs))
        return false;
      *out = Binary(op, std::move(*out), std::move(rhs));
    }
    return true;
  }

  // Binds tighter than every binary operator, so "NOT A=B" means "(NOT A)=B". A plus sign yields
  // just its operand, which leaves "-" and "NOT" as the only unary operators in the tree.
  bool ParseUnary(std::unique_ptr<Expr>* out) {
    if (IsPunct("-") || IsPunct("+") || IsWord("NOT")) {
      const std::string op = tok_.kind == Token::Kind::kName ? "NOT" : tok_.text;
      const int line = tok_.line;
      std::unique_ptr<Expr> operand;
      if (!Advance() || !ParseUnary(&operand))
        return false;
      if (op == "+") {
        *out = std::move(operand);
        return true;
      }
      *out = Make(Expr::Kind::kUnary, op, line);
      (*out)->args.push_back(std::move(operand));
      return true;
    }
    return ParsePrimary(out);
  }

  bool ParsePrimary(std::unique_ptr<Expr>* out) {
    switch (tok_.kind) {
      case Token::Kind::kNumber:
        *out = Make(Expr::Kind::kNumber, tok_.text, tok_.line);
        (*out)->number = tok_.number;
        return Advance();
      case Token::Kind::kText:
        *out = Make(Expr::Kind::kText, tok_.text, tok_.line);
        return Advance();
      case Token::Kind::kName: {
        if (tok_.text == "AND" || tok_.text == "OR")
          return Fail("\"" + tok_.text + "\" needs a value on each side");
        *out = Make(Expr::Kind::kName, tok_.text, tok_.line);
        if (!Advance())
          return false;
        // A name without parentheses stays kName, while "F()" becomes kCall with no arguments.
        if (!IsPunct("("))
          return true;
        (*out)->kind = Expr::Kind::kCall;
        if (!Advance())
          return false;
        if (IsPunct(")"))
          return Advance();
        for (;;) {
          std::unique_ptr<Expr> arg;
          if (!ParseExpr(&arg))
            return false;
          (*out)->args.push_back(std::move(arg));
          if (IsPunct(",")) {
            if (!Advance())
              return false;
            continue;
          }
          return Expect(")");
        }
      }
      case Token::Kind::kPunct:
        // Parentheses only steer the grouping; they leave no node of their own.
        if (IsPunct("(")) {
          if (!Advance() || !ParseExpr(out))
            return false;
          return Expect(")");
        }
        break;
      case Token::Kind::kEnd:
        break;
    }
    return Fail("expected a value before " + Describe());
  }

  Lexer lexer_;
  FormulaError* error_;
  Token tok_;
  Token peek_;
  bool have_peek_ = false;
};

}  // namespace

// Statements are appended to |out|, which is not cleared first. An empty source succeeds and adds
// none.
bool ParseFormula(const std::string& source, std::vector<Statement>* out, FormulaError* error) {
  Parser parser(source, error);
  return parser.Run(out);
}

}  // namespace quantcore
