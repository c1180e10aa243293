// Formula tokenizer, parser and evaluator, and whole-workbook recalculation.
//
// Formulas are parsed into a small node vector and evaluated recursively. During a
// recalculation every formula cell is pending until computed; a reference to a pending cell
// computes it first (depth-first), a reference back into a cell being computed is circular and
// gives #VALUE!. Evaluation order is sheet order, row by row, so filled-down chains resolve
// without deep recursion.
#include "platform/sheet/Formula.h"

#include "platform/sheet/Workbook.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <limits>
#include <vector>

namespace qv::sheet {

namespace {

const QString kDiv0 = QStringLiteral("#DIV/0!");
const QString kValueErr = QStringLiteral("#VALUE!");
const QString kNameErr = QStringLiteral("#NAME?");
const QString kNumErr = QStringLiteral("#NUM!");
const QString kRefErr = QStringLiteral("#REF!");

// ---------------------------------------------------------------- tokens

enum class Tok { Number, String, Error, Ref, Name, Op, LParen, RParen, Comma, Colon, End, Bad };

struct Token {
  Tok type = Tok::End;
  int pos = 0, len = 0;  // span in the source text (a ref's span excludes its sheet prefix)
  QString text;          // operator, name, string contents, error name
  double number = 0;
  // Ref
  QString sheet;  // empty: the formula's own sheet
  bool hasSheet = false;
  int prefixPos = 0;  // start of the sheet prefix
  int row = 0, col = 0;
  bool rowAbs = false, colAbs = false;
  bool funcName = false;  // Name followed by "("
};

bool IsIdentStart(QChar c) { return c.isLetter() || c == '_' || c == '\\'; }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.' || c == '\\'; }

// Reads "$A$1"-style text at i; true with the parts filled.
bool ReadCellRef(const QString& s, int i, int* end, int* row, int* col, bool* rowAbs, bool* colAbs) {
  int j = i;
  *colAbs = j < s.size() && s[j] == '$';
  if (*colAbs) ++j;
  const int letters = j;
  while (j < s.size() && s[j].isLetter() && s[j].unicode() < 128) ++j;
  if (j == letters || j - letters > 3) return false;
  const int c = ColumnNumber(s.mid(letters, j - letters));
  *rowAbs = j < s.size() && s[j] == '$';
  if (*rowAbs) ++j;
  const int digits = j;
  while (j < s.size() && s[j].isDigit()) ++j;
  if (j == digits || j - digits > 7) return false;
  if (j < s.size() && (IsIdentChar(s[j]) || s[j] == '(' || s[j] == '!')) return false;
  const int r = s.mid(digits, j - digits).toInt();
  if (c < 1 || r < 1 || r > kMaxRows) return false;
  *row = r;
  *col = c;
  *end = j;
  return true;
}

std::vector<Token> Tokenize(const QString& s, QString* error) {
  std::vector<Token> out;
  int i = 0;
  const int n = int(s.size());
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    Token t;
    t.type = Tok::Bad;
    out.push_back(t);
    return out;
  };
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    t.pos = i;
    if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
      int j = i;
      while (j < n && s[j].isDigit()) ++j;
      if (j < n && s[j] == '.') {
        ++j;
        while (j < n && s[j].isDigit()) ++j;
      }
      if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        int k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && s[k].isDigit()) {
          while (k < n && s[k].isDigit()) ++k;
          j = k;
        }
      }
      // "1A" is neither a number nor a reference.
      if (j < n && (s[j].isLetter() || s[j] == '_')) return fail(QStringLiteral("bad number"));
      t.type = Tok::Number;
      t.number = QLocale::c().toDouble(s.mid(i, j - i));
      t.len = j - i;
      i = j;
      out.push_back(t);
      continue;
    }
    if (c == '"') {
      int j = i + 1;
      QString text;
      for (;;) {
        if (j >= n) return fail(QStringLiteral("unterminated text"));
        if (s[j] == '"') {
          if (j + 1 < n && s[j + 1] == '"') {
            text += '"';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        text += s[j++];
      }
      t.type = Tok::String;
      t.text = text;
      t.len = j - i;
      i = j;
      out.push_back(t);
      continue;
    }
    if (c == '#') {
      static const QStringList errs = {"#DIV/0!", "#VALUE!", "#NAME?", "#NUM!", "#REF!", "#N/A", "#NULL!"};
      bool found = false;
      for (const QString& e : errs) {
        if (s.mid(i, e.size()).compare(e, Qt::CaseInsensitive) == 0) {
          t.type = Tok::Error;
          t.text = e;
          t.len = int(e.size());
          i += int(e.size());
          found = true;
          break;
        }
      }
      if (!found) return fail(QStringLiteral("unknown error literal"));
      out.push_back(t);
      continue;
    }
    // Sheet prefix: 'quoted name'! or name!
    QString sheet;
    bool hasSheet = false;
    int prefixPos = i;
    int j = i;
    if (c == '\'') {
      int k = i + 1;
      QString name;
      for (;;) {
        if (k >= n) return fail(QStringLiteral("unterminated sheet name"));
        if (s[k] == '\'') {
          if (k + 1 < n && s[k + 1] == '\'') {
            name += '\'';
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        name += s[k++];
      }
      if (k >= n || s[k] != '!') return fail(QStringLiteral("expected ! after sheet name"));
      sheet = name;
      hasSheet = true;
      j = k + 1;
    } else if (IsIdentStart(c) || c == '$') {
      int k = i;
      while (k < n && IsIdentChar(s[k])) ++k;
      if (k > i && k < n && s[k] == '!') {
        sheet = s.mid(i, k - i);
        hasSheet = true;
        j = k + 1;
      }
    }
    if (hasSheet || c == '$' || IsIdentStart(c)) {
      int end = 0;
      if (ReadCellRef(s, j, &end, &t.row, &t.col, &t.rowAbs, &t.colAbs)) {
        t.type = Tok::Ref;
        t.sheet = sheet;
        t.hasSheet = hasSheet;
        t.prefixPos = prefixPos;
        t.pos = j;
        t.len = end - j;
        i = end;
        out.push_back(t);
        continue;
      }
      if (hasSheet) return fail(QStringLiteral("bad reference"));
      if (c == '$') return fail(QStringLiteral("bad reference"));
      int k = i;
      while (k < n && IsIdentChar(s[k])) ++k;
      t.type = Tok::Name;
      t.text = s.mid(i, k - i);
      t.len = k - i;
      int m = k;
      while (m < n && s[m].isSpace()) ++m;
      t.funcName = m < n && s[m] == '(';
      i = k;
      out.push_back(t);
      continue;
    }
    t.len = 1;
    switch (c.unicode()) {
      case '(':
        t.type = Tok::LParen;
        break;
      case ')':
        t.type = Tok::RParen;
        break;
      case ',':
        t.type = Tok::Comma;
        break;
      case ':':
        t.type = Tok::Colon;
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case '^':
      case '&':
      case '%':
      case '=':
        t.type = Tok::Op;
        t.text = c;
        break;
      case '<':
      case '>':
        t.type = Tok::Op;
        t.text = c;
        if (i + 1 < n && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) {
          t.text += s[i + 1];
          t.len = 2;
        }
        break;
      default:
        return fail(QStringLiteral("unexpected character '%1'").arg(c));
    }
    i += t.len;
    out.push_back(t);
  }
  Token end;
  end.type = Tok::End;
  end.pos = n;
  out.push_back(end);
  return out;
}

// ---------------------------------------------------------------- parse tree

enum class NodeType { Number, String, Bool, Error, Missing, Ref, Area, Func, Neg, Plus, Percent, Binary, BadName };

struct Node {
  NodeType type = NodeType::Missing;
  double number = 0;
  QString text;  // string, error, function name (upper), operator
  QString sheet;
  bool hasSheet = false;
  Range range;
  std::vector<int> kids;
};

class Parser {
 public:
  Parser(const std::vector<Token>& toks) : t_(toks) {}
  std::vector<Node> nodes;
  QString error;

  int ParseAll() {
    const int root = Comparison();
    if (root >= 0 && Peek().type != Tok::End) return Fail(QStringLiteral("unexpected text after the formula"));
    return root;
  }

 private:
  const Token& Peek() const { return t_[pos_]; }
  const Token& Next() { return t_[pos_++]; }
  bool IsOp(const char* op) const { return Peek().type == Tok::Op && Peek().text == QLatin1String(op); }
  int Fail(const QString& why) {
    if (error.isEmpty()) error = why;
    return -1;
  }
  int Add(Node n) {
    nodes.push_back(std::move(n));
    return int(nodes.size()) - 1;
  }
  int Binary(const QString& op, int a, int b) {
    Node n;
    n.type = NodeType::Binary;
    n.text = op;
    n.kids = {a, b};
    return Add(n);
  }

  int Comparison() {
    int a = Concat();
    while (a >= 0 && Peek().type == Tok::Op &&
           (IsOp("=") || IsOp("<>") || IsOp("<") || IsOp(">") || IsOp("<=") || IsOp(">="))) {
      const QString op = Next().text;
      const int b = Concat();
      if (b < 0) return -1;
      a = Binary(op, a, b);
    }
    return a;
  }
  int Concat() {
    int a = Additive();
    while (a >= 0 && IsOp("&")) {
      Next();
      const int b = Additive();
      if (b < 0) return -1;
      a = Binary(QStringLiteral("&"), a, b);
    }
    return a;
  }
  int Additive() {
    int a = Multiplicative();
    while (a >= 0 && (IsOp("+") || IsOp("-"))) {
      const QString op = Next().text;
      const int b = Multiplicative();
      if (b < 0) return -1;
      a = Binary(op, a, b);
    }
    return a;
  }
  int Multiplicative() {
    int a = Power();
    while (a >= 0 && (IsOp("*") || IsOp("/"))) {
      const QString op = Next().text;
      const int b = Power();
      if (b < 0) return -1;
      a = Binary(op, a, b);
    }
    return a;
  }
  int Power() {
    int a = Unary();
    while (a >= 0 && IsOp("^")) {
      Next();
      const int b = Unary();
      if (b < 0) return -1;
      a = Binary(QStringLiteral("^"), a, b);
    }
    return a;
  }
  int Unary() {
    if (IsOp("-") || IsOp("+")) {
      const bool neg = Next().text == '-';
      const int a = Unary();
      if (a < 0) return -1;
      Node n;
      n.type = neg ? NodeType::Neg : NodeType::Plus;
      n.kids = {a};
      return Add(n);
    }
    int a = Primary();
    while (a >= 0 && IsOp("%")) {
      Next();
      Node n;
      n.type = NodeType::Percent;
      n.kids = {a};
      a = Add(n);
    }
    return a;
  }
  int Primary() {
    const Token& tk = Peek();
    Node n;
    switch (tk.type) {
      case Tok::Number:
        Next();
        n.type = NodeType::Number;
        n.number = tk.number;
        return Add(n);
      case Tok::String:
        Next();
        n.type = NodeType::String;
        n.text = tk.text;
        return Add(n);
      case Tok::Error:
        Next();
        n.type = NodeType::Error;
        n.text = tk.text;
        return Add(n);
      case Tok::LParen: {
        Next();
        const int a = Comparison();
        if (a < 0) return -1;
        if (Peek().type != Tok::RParen) return Fail(QStringLiteral("missing )"));
        Next();
        return a;
      }
      case Tok::Ref: {
        const Token a = Next();
        n.sheet = a.sheet;
        n.hasSheet = a.hasSheet;
        n.range = Range::Cell(a.row, a.col);
        n.type = NodeType::Ref;
        if (Peek().type == Tok::Colon) {
          Next();
          if (Peek().type != Tok::Ref || Peek().hasSheet) return Fail(QStringLiteral("bad range"));
          const Token b = Next();
          n.type = NodeType::Area;
          n.range = {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
                     std::max(a.col, b.col)};
        }
        return Add(n);
      }
      case Tok::Name: {
        Next();
        const QString upper = tk.text.toUpper();
        if (!tk.funcName) {
          if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            n.type = NodeType::Bool;
            n.number = upper == QLatin1String("TRUE") ? 1 : 0;
            return Add(n);
          }
          n.type = NodeType::BadName;  // evaluates to #NAME?, as the spreadsheet shows it
          n.text = tk.text;
          return Add(n);
        }
        Next();  // "("
        n.type = NodeType::Func;
        n.text = upper;
        if (Peek().type == Tok::RParen) {
          Next();
          return Add(n);
        }
        for (;;) {
          if (Peek().type == Tok::Comma || Peek().type == Tok::RParen) {
            Node missing;
            missing.type = NodeType::Missing;
            n.kids.push_back(Add(missing));
          } else {
            const int a = Comparison();
            if (a < 0) return -1;
            n.kids.push_back(a);
          }
          if (Peek().type == Tok::Comma) {
            Next();
            continue;
          }
          if (Peek().type == Tok::RParen) {
            Next();
            break;
          }
          return Fail(QStringLiteral("missing ) after the arguments of %1").arg(tk.text));
        }
        return Add(n);
      }
      case Tok::Bad:
        return Fail(error.isEmpty() ? QStringLiteral("bad formula") : error);
      default:
        return Fail(tk.type == Tok::End ? QStringLiteral("the formula ends too early")
                                        : QStringLiteral("unexpected symbol"));
    }
  }

  const std::vector<Token>& t_;
  size_t pos_ = 0;
};

// Strips the leading "=" (one) and blanks; the body of the formula.
QString Body(const QString& text) {
  QString s = text.trimmed();
  if (s.startsWith('=')) s = s.mid(1);
  return s;
}

bool Parse(const QString& text, std::vector<Node>* nodes, int* root, QString* error) {
  QString tokError;
  const QString body = Body(text);
  if (body.trimmed().isEmpty()) {
    if (error) *error = QStringLiteral("empty formula");
    return false;
  }
  const std::vector<Token> toks = Tokenize(body, &tokError);
  Parser p(toks);
  p.error = tokError;
  const int r = p.ParseAll();
  if (r < 0) {
    if (error) *error = p.error.isEmpty() ? QStringLiteral("bad formula") : p.error;
    return false;
  }
  *nodes = std::move(p.nodes);
  *root = r;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- evaluation

class Evaluator {
 public:
  explicit Evaluator(const Workbook& wb, bool recalculating) : wb_(wb), recalc_(recalculating) {}

  void RecalculateAll() {
    for (const auto& sh : wb_.sheets_) {
      for (auto& [key, cell] : sh->cells_) {
        if (cell.HasFormula()) state_[&cell] = 0;
      }
    }
    for (const auto& sh : wb_.sheets_) {
      for (auto& [key, cell] : sh->cells_) {
        if (cell.HasFormula() && state_.value(&cell) == 0) Compute(*sh, cell);
      }
    }
  }

  Value EvalText(const Sheet& sheet, const QString& text) {
    std::vector<Node> nodes;
    int root = 0;
    if (!Parse(text, &nodes, &root, nullptr)) return Value::Err(kNameErr);
    return Final(Eval(sheet, nodes, root));
  }

 private:
  struct Result {
    Value v;
    bool isRef = false;
    const Sheet* sheet = nullptr;
    Range r;
  };

  void Compute(const Sheet& sheet, Cell& cell) {
    state_[&cell] = 1;
    if (++depth_ > 800) {
      cell.value = Value::Err(kValueErr);  // too deep a chain to follow safely
    } else {
      cell.value = EvalText(sheet, cell.formula);
    }
    --depth_;
    state_[&cell] = 2;
  }

  Value CellValue(const Sheet& sheet, int row, int col) {
    auto it = sheet.cells_.find(Sheet::Key(row, col));
    if (it == sheet.cells_.end()) return {};
    Cell& cell = const_cast<Cell&>(it->second);
    if (recalc_ && cell.HasFormula()) {
      const int st = state_.value(&cell, 2);
      if (st == 1) return Value::Err(kValueErr);  // circular
      if (st == 0) Compute(sheet, cell);
    }
    return cell.value;
  }

  // A reference's value as an operand: a single cell, else #VALUE!.
  Value Scalar(const Result& r) {
    if (!r.isRef) return r.v;
    if (!r.sheet) return Value::Err(kRefErr);
    if (r.r.row1 != r.r.row2 || r.r.col1 != r.r.col2) return Value::Err(kValueErr);
    return CellValue(*r.sheet, r.r.row1, r.r.col1);
  }

  Value Final(const Result& r) {
    Value v = Scalar(r);
    if (v.IsEmpty()) return Value::Num(0);
    if (v.IsNumber() && !std::isfinite(v.number)) return Value::Err(kNumErr);
    return v;
  }

  static bool ToNumber(const Value& v, double* d, Value* err) {
    switch (v.kind) {
      case Value::Kind::Empty:
        *d = 0;
        return true;
      case Value::Kind::Number:
      case Value::Kind::Boolean:
        *d = v.number;
        return true;
      case Value::Kind::Text:
        if (TextToNumber(v.text, d)) return true;
        *err = Value::Err(kValueErr);
        return false;
      case Value::Kind::Error:
        *err = v;
        return false;
    }
    return false;
  }

  static QString ToText(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Number:
        return FormatNumber(v.number, QStringLiteral("General"));
      case Value::Kind::Boolean:
        return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      case Value::Kind::Empty:
        return {};
      default:
        return v.text;
    }
  }

  static Value Number(double d) {
    if (!std::isfinite(d)) return Value::Err(kNumErr);
    return Value::Num(d);
  }

  // Every numeric value of the arguments, as SUM/MIN/MAX/AVERAGE see them.
  bool Collect(const Sheet& sheet, const std::vector<Node>& nodes, const Node& fn, std::vector<double>* out,
               Value* err, bool countOnly) {
    for (int k : fn.kids) {
      if (nodes[size_t(k)].type == NodeType::Missing) continue;
      const Result r = Eval(sheet, nodes, k);
      if (r.isRef) {
        if (!r.sheet) {
          *err = Value::Err(kRefErr);
          return false;
        }
        const auto& cells = r.sheet->cells_;
        for (int row = r.r.row1; row <= r.r.row2; ++row) {
          auto it = cells.lower_bound(Sheet::Key(row, r.r.col1));
          const auto end = cells.upper_bound(Sheet::Key(row, r.r.col2));
          for (; it != end; ++it) {
            const Value v = CellValue(*r.sheet, row, Sheet::KeyCol(it->first));
            if (v.IsNumber()) out->push_back(v.number);
            else if (v.IsError() && !countOnly) {
              *err = v;
              return false;
            }
          }
        }
        continue;
      }
      const Value& v = r.v;
      if (v.IsError()) {
        if (countOnly) continue;
        *err = v;
        return false;
      }
      double d = 0;
      Value e;
      if (v.IsEmpty()) continue;
      if (ToNumber(v, &d, &e)) out->push_back(d);
      else if (!countOnly) {
        *err = e;
        return false;
      }
    }
    return true;
  }

  Value Arg(const Sheet& sheet, const std::vector<Node>& nodes, const Node& fn, size_t i) {
    if (i >= fn.kids.size()) return {};
    return Scalar(Eval(sheet, nodes, fn.kids[i]));
  }

  bool NumArg(const Sheet& sheet, const std::vector<Node>& nodes, const Node& fn, size_t i, double* d, Value* err) {
    const Value v = Arg(sheet, nodes, fn, i);
    return ToNumber(v, d, err);
  }

  Value Function(const Sheet& sheet, const std::vector<Node>& nodes, const Node& fn) {
    const QString& f = fn.text;
    const size_t argc = fn.kids.size();
    auto needArgs = [&](size_t lo, size_t hi) { return argc >= lo && argc <= hi; };
    Value err;
    if (f == QLatin1String("SUM") || f == QLatin1String("AVERAGE") || f == QLatin1String("MIN") ||
        f == QLatin1String("MAX") || f == QLatin1String("COUNT")) {
      if (argc < 1) return Value::Err(kValueErr);
      std::vector<double> xs;
      const bool count = f == QLatin1String("COUNT");
      if (!Collect(sheet, nodes, fn, &xs, &err, count)) return err;
      if (count) return Value::Num(double(xs.size()));
      if (f == QLatin1String("SUM")) {
        double s = 0;
        for (double x : xs) s += x;
        return Number(s);
      }
      if (f == QLatin1String("AVERAGE")) {
        if (xs.empty()) return Value::Err(kDiv0);
        double s = 0;
        for (double x : xs) s += x;
        return Number(s / double(xs.size()));
      }
      if (xs.empty()) return Value::Num(0);
      double m = xs[0];
      for (double x : xs) m = f == QLatin1String("MIN") ? std::min(m, x) : std::max(m, x);
      return Value::Num(m);
    }
    if (f == QLatin1String("IF")) {
      if (!needArgs(1, 3)) return Value::Err(kValueErr);
      const Value c = Arg(sheet, nodes, fn, 0);
      bool cond = false;
      switch (c.kind) {
        case Value::Kind::Error:
          return c;
        case Value::Kind::Empty:
          cond = false;
          break;
        case Value::Kind::Number:
        case Value::Kind::Boolean:
          cond = c.number != 0;
          break;
        case Value::Kind::Text:
          if (c.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) cond = true;
          else if (c.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) cond = false;
          else return Value::Err(kValueErr);
          break;
      }
      const size_t branch = cond ? 1 : 2;
      if (branch >= argc) return Value::Bool(false);
      if (nodes[size_t(fn.kids[branch])].type == NodeType::Missing) return Value::Num(0);
      const Value v = Arg(sheet, nodes, fn, branch);
      return v;
    }
    // One- and two-argument numeric functions.
    double x = 0, y = 0;
    auto one = [&]() -> bool {
      if (!needArgs(1, 1)) {
        err = Value::Err(kValueErr);
        return false;
      }
      return NumArg(sheet, nodes, fn, 0, &x, &err);
    };
    auto two = [&](bool optionalSecond, double defaultSecond) -> bool {
      if (!needArgs(optionalSecond ? 1 : 2, 2)) {
        err = Value::Err(kValueErr);
        return false;
      }
      if (!NumArg(sheet, nodes, fn, 0, &x, &err)) return false;
      if (argc < 2) {
        y = defaultSecond;
        return true;
      }
      return NumArg(sheet, nodes, fn, 1, &y, &err);
    };
    if (f == QLatin1String("ROUND")) {
      if (!two(false, 0)) return err;
      return Number(RoundHalfAway(x, int(std::trunc(y))));
    }
    if (f == QLatin1String("ABS")) return one() ? Number(std::fabs(x)) : err;
    if (f == QLatin1String("SQRT")) {
      if (!one()) return err;
      return x < 0 ? Value::Err(kNumErr) : Number(std::sqrt(x));
    }
    if (f == QLatin1String("LN")) {
      if (!one()) return err;
      return x <= 0 ? Value::Err(kNumErr) : Number(std::log(x));
    }
    if (f == QLatin1String("LOG10")) {
      if (!one()) return err;
      return x <= 0 ? Value::Err(kNumErr) : Number(std::log10(x));
    }
    if (f == QLatin1String("LOG")) {
      if (!two(true, 10)) return err;
      if (x <= 0 || y <= 0) return Value::Err(kNumErr);
      if (y == 1) return Value::Err(kDiv0);
      return Number(std::log(x) / std::log(y));
    }
    if (f == QLatin1String("EXP")) return one() ? Number(std::exp(x)) : err;
    if (f == QLatin1String("INT")) return one() ? Number(std::floor(x)) : err;
    if (f == QLatin1String("POWER")) {
      if (!two(false, 0)) return err;
      return Pow(x, y);
    }
    if (f == QLatin1String("MOD")) {
      if (!two(false, 0)) return err;
      if (y == 0) return Value::Err(kDiv0);
      return Number(x - y * std::floor(x / y));
    }
    return Value::Err(kNameErr);
  }

  static Value Pow(double x, double y) {
    if (x == 0 && y < 0) return Value::Err(kDiv0);
    if (x == 0 && y == 0) return Value::Err(kNumErr);
    return Number(std::pow(x, y));
  }

  // -1, 0, 1 as the spreadsheet compares: numbers < text < Booleans; text without case.
  static int Compare(const Value& a, const Value& b) {
    Value x = a, y = b;
    if (x.IsEmpty() && y.IsEmpty()) return 0;
    if (x.IsEmpty()) x = y.IsText() ? Value::Str({}) : y.IsBool() ? Value::Bool(false) : Value::Num(0);
    if (y.IsEmpty()) y = x.IsText() ? Value::Str({}) : x.IsBool() ? Value::Bool(false) : Value::Num(0);
    const int ra = KindRank(x), rb = KindRank(y);  // blanks were replaced, errors handled before
    if (ra != rb) return ra < rb ? -1 : 1;
    if (x.IsText()) {
      const int c = x.text.compare(y.text, Qt::CaseInsensitive);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
  }

  Result Eval(const Sheet& sheet, const std::vector<Node>& nodes, int idx) {
    const Node& n = nodes[size_t(idx)];
    Result res;
    switch (n.type) {
      case NodeType::Number:
        res.v = Value::Num(n.number);
        return res;
      case NodeType::String:
        res.v = Value::Str(n.text);
        return res;
      case NodeType::Bool:
        res.v = Value::Bool(n.number != 0);
        return res;
      case NodeType::Error:
        res.v = Value::Err(n.text);
        return res;
      case NodeType::Missing:
        return res;
      case NodeType::BadName:
        res.v = Value::Err(kNameErr);
        return res;
      case NodeType::Ref:
      case NodeType::Area: {
        res.isRef = true;
        res.r = n.range;
        res.sheet = n.hasSheet ? wb_.SheetByName(n.sheet) : &sheet;
        if (res.sheet && res.sheet->IsChartSheet()) res.sheet = nullptr;
        if (!res.sheet) {
          res.isRef = false;
          res.v = Value::Err(kRefErr);
        }
        return res;
      }
      case NodeType::Func:
        res.v = Function(sheet, nodes, n);
        return res;
      case NodeType::Neg:
      case NodeType::Plus:
      case NodeType::Percent: {
        const Value v = Scalar(Eval(sheet, nodes, n.kids[0]));
        double d = 0;
        Value err;
        if (!ToNumber(v, &d, &err)) {
          res.v = err;
          return res;
        }
        res.v = Number(n.type == NodeType::Neg ? -d : n.type == NodeType::Percent ? d / 100 : d);
        return res;
      }
      case NodeType::Binary:
        break;
    }
    const Value a = Scalar(Eval(sheet, nodes, n.kids[0]));
    const Value b = Scalar(Eval(sheet, nodes, n.kids[1]));
    if (a.IsError()) {
      res.v = a;
      return res;
    }
    if (b.IsError()) {
      res.v = b;
      return res;
    }
    const QString& op = n.text;
    if (op == QLatin1String("&")) {
      res.v = Value::Str(ToText(a) + ToText(b));
      return res;
    }
    if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
        op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
      const int c = Compare(a, b);
      bool r = false;
      if (op == QLatin1String("=")) r = c == 0;
      else if (op == QLatin1String("<>")) r = c != 0;
      else if (op == QLatin1String("<")) r = c < 0;
      else if (op == QLatin1String(">")) r = c > 0;
      else if (op == QLatin1String("<=")) r = c <= 0;
      else r = c >= 0;
      res.v = Value::Bool(r);
      return res;
    }
    double x = 0, y = 0;
    Value err;
    if (!ToNumber(a, &x, &err) || !ToNumber(b, &y, &err)) {
      res.v = err;
      return res;
    }
    switch (op[0].unicode()) {
      case '+':
        res.v = Number(x + y);
        break;
      case '-':
        res.v = Number(x - y);
        break;
      case '*':
        res.v = Number(x * y);
        break;
      case '/':
        res.v = y == 0 ? Value::Err(kDiv0) : Number(x / y);
        break;
      case '^':
        res.v = Pow(x, y);
        break;
      default:
        res.v = Value::Err(kValueErr);
    }
    return res;
  }

  const Workbook& wb_;
  bool recalc_;
  QHash<const Cell*, int> state_;
  int depth_ = 0;
};

void Workbook::Recalculate() const {
  if (calculating_) return;
  calculating_ = true;
  Evaluator ev(*this, true);
  ev.RecalculateAll();
  calculating_ = false;
  dirty_ = false;
}

bool CheckFormula(const QString& text, QString* error) {
  std::vector<Node> nodes;
  int root = 0;
  return Parse(text, &nodes, &root, error);
}

Value EvaluateFormula(const Sheet& sheet, const QString& text) {
  sheet.Book().EnsureCalculated();
  Evaluator ev(sheet.Book(), false);
  return ev.EvalText(sheet, text);
}

QString ShiftFormula(const QString& text, int dRow, int dCol) {
  // The whole text is tokenised, so what precedes the body ("= ") stays as written.
  QString err;
  const std::vector<Token> toks = Tokenize(text, &err);
  if (!toks.empty() && toks.back().type == Tok::Bad) return text;
  QString out;
  int last = 0;
  for (const Token& t : toks) {
    if (t.type != Tok::Ref) continue;
    const int row = t.rowAbs ? t.row : t.row + dRow;
    const int col = t.colAbs ? t.col : t.col + dCol;
    out += text.mid(last, t.pos - last);
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols) {
      out += kRefErr;
    } else {
      out += (t.colAbs ? "$" : "") + ColumnLetters(col) + (t.rowAbs ? "$" : "") + QString::number(row);
    }
    last = t.pos + t.len;
  }
  out += text.mid(last);
  return out;
}

QString FileFormula(const QString& text) {
  const QString body = Body(text).trimmed();
  QString err;
  const std::vector<Token> toks = Tokenize(body, &err);
  if (!toks.empty() && toks.back().type == Tok::Bad) return body;
  QString out;
  int last = 0;
  for (const Token& t : toks) {
    if ((t.type == Tok::Name && t.funcName) || t.type == Tok::Ref) {
      out += body.mid(last, t.pos - last);
      out += body.mid(t.pos, t.len).toUpper();
      last = t.pos + t.len;
    }
  }
  out += body.mid(last);
  return out;
}

bool TextToNumber(const QString& text, double* out) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  double d = QLocale().toDouble(t, &ok);
  if (!ok) d = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

double RoundHalfAway(double x, int digits) {
  if (!std::isfinite(x) || x == 0) return x;
  // The decimal digits the spreadsheet works with: 15 significant.
  const QString s = QString::number(std::fabs(x), 'e', 14);  // d.dddddddddddddde+XX
  const int epos = int(s.indexOf('e'));
  QString mant = s.left(1) + s.mid(2, epos - 2);  // 15 digits
  const int exp10 = s.mid(epos + 1).toInt();       // value = 0.mant * 10^(exp10+1)
  const int keep = exp10 + 1 + digits;             // digits of mant kept
  if (keep >= mant.size()) return x;
  if (keep < 0) return 0.0 * x;
  QByteArray kept = mant.left(keep).toLatin1();
  const bool up = mant[keep] >= '5';
  int extraExp = 0;
  if (up) {
    int i = int(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') {
      kept[i] = '0';
      --i;
    }
    if (i >= 0) kept[i] = char(kept[i] + 1);
    else {
      kept.prepend('1');
      extraExp = 1;
    }
  }
  if (kept.isEmpty()) return 0.0 * x;
  const QString num = QStringLiteral("0.") + QString::fromLatin1(kept) + 'e' +
                      QString::number(exp10 + 1 + extraExp);
  const double r = QLocale::c().toDouble(num);
  return x < 0 ? -r : r;
}

}  // namespace qv::sheet
