// Formula tokenizer, parser and evaluator, and whole-workbook recalculation.
//
// Formulas are parsed into a small node vector. Operators of one precedence level form one node
// over all their operands, and runs of signs or percent marks one node, so the tree is only as
// deep as the formula nests parentheses and calls, which the parser limits. Evaluation of a
// formula recurses over that bounded tree. Functions live in one table (Evaluator::Functions):
// name, number of arguments and what computes each; the parser finds a call's entry there once,
// and evaluation dispatches through it. A calculation formula (OperandFormula) is parsed once into
// the same tree, its operands Bound nodes, and computed for each area with that area's values.
//
// A recalculation computes the cells in dependency order with an explicit stack, never by
// recursion from cell to cell, so a chain of any length resolves: a cell's references are
// computed before it, and a reference back into a cell still waiting for its references is
// circular and gives #VALUE!. A formula read from a file that calls a function the evaluator
// does not know keeps the file's result. A range whose formula cells are all computed is settled
// for the rest of the pass: no later formula looks through it again for cells to compute first,
// and MIN and MAX read it once, so a column's extremes in every row of that column cost one read
// of it, not one per row.
#include "platform/sheet/Formula.h"
#include "platform/sheet/NumberText.h"

#include "platform/sheet/Workbook.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <numbers>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qv::sheet {

namespace {

const QString kDiv0 = QStringLiteral("#DIV/0!");
const QString kValueErr = QStringLiteral("#VALUE!");
const QString kNameErr = QStringLiteral("#NAME?");
const QString kNumErr = QStringLiteral("#NUM!");
const QString kRefErr = QStringLiteral("#REF!");

// ---------------------------------------------------------------- tokens

// Operand: a value bound at evaluation (a calculation formula's operand), never read from text.
enum class Tok { Number, String, Error, Ref, Name, Op, LParen, RParen, Comma, Colon, End, Bad, Operand };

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
  int operand = -1;       // Operand: the index of its value
};

bool IsIdentStart(QChar c) { return c.isLetter() || c == '_' || c == '\\'; }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.' || c == '\\'; }

// Reads "$A$1"-style text at i; true with the parts filled.
bool ReadCellRef(const QString& s, int i, int* end, int* row, int* col, bool* rowAbs, bool* colAbs) {
  int j = i;
  *colAbs = j < s.size() && s[j] == '$';
  if (*colAbs) ++j;
  const int letters = j;
  int c = 0;  // the column letters' number, read as they pass (a formula has thousands of refs)
  for (; j < s.size() && s[j].isLetter() && s[j].unicode() < 128; ++j)
    if (j - letters < 3) c = c * 26 + (s[j].toUpper().unicode() - 'A' + 1);
  if (j == letters || j - letters > 3) return false;
  if (c > kMaxCols) c = 0;
  *rowAbs = j < s.size() && s[j] == '$';
  if (*rowAbs) ++j;
  const int digits = j;
  int r = 0;
  bool ascii = true;  // other digits make no row number
  for (; j < s.size() && s[j].isDigit(); ++j) {
    ascii = ascii && s[j].unicode() <= '9';
    if (j - digits < 7) r = r * 10 + (s[j].unicode() - '0');
  }
  if (j == digits || j - digits > 7) return false;
  if (!ascii) r = 0;
  if (j < s.size() && (IsIdentChar(s[j]) || s[j] == '(' || s[j] == '!')) return false;
  if (c < 1 || r < 1 || r > kMaxRows) return false;
  *row = r;
  *col = c;
  *end = j;
  return true;
}

// An operator's text, shared rather than made for each token.
QString OperatorText(QStringView op) {
  static const QString known[] = {QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),
                                  QStringLiteral("/"),  QStringLiteral("^"),  QStringLiteral("&"),
                                  QStringLiteral("%"),  QStringLiteral("="),  QStringLiteral("<"),
                                  QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">="),
                                  QStringLiteral("<>")};
  for (const QString& k : known)
    if (k == op) return k;
  return op.toString();
}

// A text that cannot be tokenised ends in a Bad token whose text says why.
std::vector<Token> Tokenize(const QString& s) {
  std::vector<Token> out;
  int i = 0;
  const int n = int(s.size());
  auto fail = [&](const QString& why) {
    Token t;
    t.type = Tok::Bad;
    t.text = why;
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
      t.number = QLocale::c().toDouble(QStringView(s).mid(i, j - i));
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
      case '(': t.type = Tok::LParen; break;
      case ')': t.type = Tok::RParen; break;
      case ',': t.type = Tok::Comma; break;
      case ':': t.type = Tok::Colon; break;
      case '+':
      case '-':
      case '*':
      case '/':
      case '^':
      case '&':
      case '%':
      case '=':
        t.type = Tok::Op;
        t.text = OperatorText(QStringView(&c, 1));
        break;
      case '<':
      case '>':
        t.type = Tok::Op;
        if (i + 1 < n && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) t.len = 2;
        t.text = OperatorText(QStringView(s).mid(i, t.len));
        break;
      default: return fail(QStringLiteral("unexpected character '%1'").arg(c));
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

enum class NodeType { Number, String, Bool, Error, Missing, Ref, Area, Func, Neg, Plus, Percent, Binary, BadName, Bound };

struct Node {
  NodeType type = NodeType::Missing;
  double number = 0;  // Number; for Percent, how many "%" marks
  QString text;       // string, error, function name (upper)
  QString sheet;
  bool hasSheet = false;
  Range range;
  // Ref and Area: the two corners as written (one for Ref) and which of their parts are
  // absolute, so that a copy of the formula elsewhere finds its own range from this parse.
  CellRef a, b;
  bool aRowAbs = false, aColAbs = false, bRowAbs = false, bColAbs = false;
  std::vector<int> kids;
  QStringList ops;  // Binary: ops[i] stands between kids[i] and kids[i + 1]
  int index = -1;   // Func: its entry in the function table (-1: unknown); Bound: its value's index
};

// Parentheses and calls nested deeper than this are refused (the spreadsheet allows 64).
constexpr int kMaxNesting = 255;
// The longest text a cell may hold; a longer result is #VALUE!.
constexpr qsizetype kMaxText = 32767;

// The function's entry in the evaluator's table, -1 for a name it does not know (#NAME?).
int FunctionIndex(const QString& upper);

class Parser {
 public:
  Parser(const std::vector<Token>& toks) : t_(toks) {}
  std::vector<Node> nodes;
  QString error;
  bool unknownFunction = false;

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
  // One precedence level, left to right: operands of the next level joined by `isOp` operators.
  template <class Operand, class IsLevelOp>
  int Level(Operand operand, IsLevelOp isOp) {
    const int a = (this->*operand)();
    if (a < 0 || !isOp()) return a;
    Node n;
    n.type = NodeType::Binary;
    n.kids = {a};
    while (isOp()) {
      n.ops.push_back(Next().text);
      const int b = (this->*operand)();
      if (b < 0) return -1;
      n.kids.push_back(b);
    }
    return Add(std::move(n));
  }

  int Comparison() {
    return Level(&Parser::Concat,
                 [this] { return IsOp("=") || IsOp("<>") || IsOp("<") || IsOp(">") || IsOp("<=") || IsOp(">="); });
  }
  int Concat() {
    return Level(&Parser::Additive, [this] { return IsOp("&"); });
  }
  int Additive() {
    return Level(&Parser::Multiplicative, [this] { return IsOp("+") || IsOp("-"); });
  }
  int Multiplicative() {
    return Level(&Parser::Power, [this] { return IsOp("*") || IsOp("/"); });
  }
  int Power() {
    return Level(&Parser::Unary, [this] { return IsOp("^"); });
  }
  int Unary() {
    // A run of signs is one node: negative when it holds an odd number of "-".
    bool any = false, neg = false;
    while (IsOp("-") || IsOp("+")) {
      any = true;
      neg ^= Next().text == '-';
    }
    int a = Primary();
    if (a >= 0 && IsOp("%")) {
      Node n;
      n.type = NodeType::Percent;
      n.kids = {a};
      while (IsOp("%")) {
        Next();
        ++n.number;
      }
      a = Add(std::move(n));
    }
    if (a < 0 || !any) return a;
    Node n;
    n.type = neg ? NodeType::Neg : NodeType::Plus;
    n.kids = {a};
    return Add(std::move(n));
  }
  bool Enter() {
    if (++depth_ <= kMaxNesting) return true;
    Fail(QStringLiteral("the formula nests more than %1 levels of parentheses and functions").arg(kMaxNesting));
    return false;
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
        if (!Enter()) return -1;
        const int a = Comparison();
        if (a < 0) return -1;
        if (Peek().type != Tok::RParen) return Fail(QStringLiteral("missing )"));
        Next();
        --depth_;
        return a;
      }
      case Tok::Ref: {
        const Token a = Next();
        n.sheet = a.sheet;
        n.hasSheet = a.hasSheet;
        n.range = Range::Cell(a.row, a.col);
        n.type = NodeType::Ref;
        n.a = n.b = {a.row, a.col};
        n.aRowAbs = n.bRowAbs = a.rowAbs;
        n.aColAbs = n.bColAbs = a.colAbs;
        if (Peek().type == Tok::Colon) {
          Next();
          if (Peek().type != Tok::Ref || Peek().hasSheet) return Fail(QStringLiteral("bad range"));
          const Token b = Next();
          n.type = NodeType::Area;
          n.range = {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
          n.b = {b.row, b.col};
          n.bRowAbs = b.rowAbs;
          n.bColAbs = b.colAbs;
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
        if (!Enter()) return -1;
        n.type = NodeType::Func;
        n.text = upper;
        n.index = FunctionIndex(upper);
        if (n.index < 0) unknownFunction = true;
        if (Peek().type == Tok::RParen) {
          Next();
          --depth_;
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
        --depth_;
        return Add(n);
      }
      case Tok::Operand:
        Next();
        n.type = NodeType::Bound;
        n.index = tk.operand;
        return Add(n);
      case Tok::Bad: return Fail(error.isEmpty() ? QStringLiteral("bad formula") : error);
      default:
        return Fail(tk.type == Tok::End ? QStringLiteral("the formula ends too early")
                                        : QStringLiteral("unexpected symbol"));
    }
  }

  const std::vector<Token>& t_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// Strips the leading "=" (one) and blanks; the body of the formula.
QString Body(const QString& text) {
  QString s = text.trimmed();
  if (s.startsWith('=')) s = s.mid(1);
  return s;
}

qv::Error ParseTokens(const std::vector<Token>& toks, std::vector<Node>* nodes, int* root, bool* unknownFunction) {
  Parser p(toks);
  if (!toks.empty() && toks.back().type == Tok::Bad) p.error = toks.back().text;
  const int r = p.ParseAll();
  if (r < 0) return qv::Error(qv::kErrInvalidArgument, p.error.isEmpty() ? QStringLiteral("bad formula") : p.error);
  *nodes = std::move(p.nodes);
  *root = r;
  if (unknownFunction) *unknownFunction = p.unknownFunction;
  return {};
}

qv::Error Parse(const QString& text, std::vector<Node>* nodes, int* root, bool* unknownFunction = nullptr) {
  const QString body = Body(text);
  if (body.trimmed().isEmpty()) return qv::Error(qv::kErrInvalidArgument, QStringLiteral("empty formula"));
  return ParseTokens(Tokenize(body), nodes, root, unknownFunction);
}

// The formula's text with each reference's relative parts written as offsets from (row, col),
// behind a character no formula holds outside its texts: copies of one formula filled down or
// across share it, and with it one parse. Texts that differ elsewhere differ here.
QString ShapeKey(const QString& body, const std::vector<Token>& toks, int row, int col) {
  QString key;
  key.reserve(body.size() + 16);
  qsizetype last = 0;
  auto number = [&](int v, char16_t kind) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    key.append(QLatin1StringView(buf, end - buf));
    key.append(QChar(kind));
  };
  for (const Token& t : toks) {
    if (t.type != Tok::Ref) continue;
    key.append(QStringView(body).mid(last, t.pos - last));
    key.append(QChar(1));
    number(t.colAbs ? t.col : t.col - col, t.colAbs ? u'$' : u'~');
    number(t.rowAbs ? t.row : t.row - row, t.rowAbs ? u'$' : u'~');
    last = t.pos + t.len;
  }
  key.append(QStringView(body).mid(last));
  return key;
}

}  // namespace

// ---------------------------------------------------------------- evaluation

class Evaluator {
 public:
  // One function the evaluator computes: its name (upper case), how many arguments it takes
  // (maxArgs -1: any number) and what computes it. The table is the one list of functions: the
  // parser finds names in it, and a call dispatches through it.
  using FunctionImpl = Value (Evaluator::*)(const Sheet*, const std::vector<Node>&, const Node&);
  struct FunctionEntry {
    const char* name;
    int minArgs, maxArgs;
    FunctionImpl compute;
  };
  static std::span<const FunctionEntry> Functions();

  // `wb` may be null for a formula that refers to no cell (a calculation formula over bound
  // values): a reference then gives #REF!.
  explicit Evaluator(const Workbook* wb, bool recalculating) : wb_(wb), recalc_(recalculating) {}

  void RecalculateAll() {
    for (const auto& sh : wb_->sheets_)
      for (auto& [key, cell] : sh->cells_)
        if (cell.HasFormula()) formulas_.push_back({sh.get(), &cell, Sheet::KeyRow(key), Sheet::KeyCol(key)});
    index_.reserve(formulas_.size());
    for (size_t i = 0; i < formulas_.size(); ++i) index_.emplace(formulas_[i].cell, int(i));
    for (size_t i = 0; i < formulas_.size(); ++i)
      if (formulas_[i].state == kPending) Resolve(int(i));
  }

  Value EvalText(const Sheet* sheet, const QString& text) {
    std::vector<Node> nodes;
    int root = 0;
    if (!Parse(text, &nodes, &root).ok()) return Value::Err(kNameErr);
    return Final(Eval(sheet, nodes, root));
  }

  // A parsed formula without references, its Bound nodes standing for `values`.
  Value EvalBound(const std::vector<Node>& nodes, int root, const std::vector<double>& values) {
    bound_ = &values;
    const Value v = Final(Eval(nullptr, nodes, root));
    bound_ = nullptr;
    return v;
  }

 private:
  struct Result {
    Value v;
    bool isRef = false;
    const Sheet* sheet = nullptr;
    Range r;
  };

  // A formula cell during a recalculation: pending, its references being computed (on the
  // stack), or done.
  enum State { kPending = 0, kWaiting = 1, kDone = 2 };

  // One parse serves every formula of one shape (ShapeKey): the formula as parsed in its first
  // cell, whose relative references the others move by their distance from it.
  struct Shape {
    std::vector<Node> nodes;
    int root = -1;  // -1: the text does not parse
    bool unknownFunction = false;
    int row = 0, col = 0;
  };

  // A formula cell of the recalculation and where it stands.
  struct FormulaCell {
    const Sheet* sheet;
    Cell* cell;
    int row, col;
    int state = kPending;
    int shape = -1;  // into shapes_, once known
    // Every range it refers to held no formula still being computed below it (no circular
    // reference): once it is computed, those ranges are settled.
    bool rangesSettle = true;
  };

  // A range of one sheet, as a key.
  struct RangeKey {
    const Sheet* sheet;
    Range r;
    bool operator==(const RangeKey&) const = default;
  };
  struct RangeKeyHash {
    size_t operator()(const RangeKey& k) const {
      return qHashMulti(0, quintptr(k.sheet), k.r.row1, k.r.col1, k.r.row2, k.r.col2);
    }
  };
  // What MIN and MAX take of one range, read once: the first error in reading order, else how
  // many numbers and the least and greatest of them.
  struct Extremes {
    Value error;
    qint64 count = 0;
    double least = 0, greatest = 0;
  };

  // Calls f(row, col, cell) for every existing cell of the range, touching only cells that
  // exist: row by row when the range has fewer rows than the sheet has cells, else one walk.
  // Every cell handed to f counts in cellsRead_.
  template <class F>
  void ForEachCell(const Sheet& sheet, const Range& r, F f) {
    const auto& cells = sheet.cells_;
    if (cells.empty() || !r.IsValid()) return;
    if (quint64(r.Rows()) <= quint64(cells.size())) {
      for (int row = r.row1; row <= r.row2; ++row) {
        auto it = cells.lower_bound(Sheet::Key(row, r.col1));
        const auto end = cells.upper_bound(Sheet::Key(row, r.col2));
        for (; it != end; ++it) {
          ++cellsRead_;
          f(row, Sheet::KeyCol(it->first), it->second);
        }
      }
      return;
    }
    for (auto it = cells.lower_bound(Sheet::Key(r.row1, r.col1)); it != cells.end(); ++it) {
      const int row = Sheet::KeyRow(it->first), col = Sheet::KeyCol(it->first);
      if (row > r.row2) break;
      if (col >= r.col1 && col <= r.col2) {
        ++cellsRead_;
        f(row, col, it->second);
      }
    }
  }

  const Sheet* RefSheet(const Sheet* sheet, const Node& n) const {
    const Sheet* s = n.hasSheet ? (wb_ ? wb_->SheetByName(n.sheet) : nullptr) : sheet;
    return s && !s->IsChartSheet() ? s : nullptr;
  }

  // The range of a reference of a formula `dRow` rows and `dCol` columns from where it was
  // parsed.
  static Range RangeOf(const Node& n, int dRow, int dCol) {
    if (dRow == 0 && dCol == 0) return n.range;
    const int r1 = n.aRowAbs ? n.a.row : n.a.row + dRow, c1 = n.aColAbs ? n.a.col : n.a.col + dCol;
    const int r2 = n.bRowAbs ? n.b.row : n.b.row + dRow, c2 = n.bColAbs ? n.b.col : n.b.col + dCol;
    return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
  }

  int IndexOf(const Cell* cell) const {
    const auto it = index_.find(cell);
    return it == index_.end() ? -1 : it->second;
  }

  // Computes the formula after every formula cell it refers to, with an explicit stack.
  void Resolve(int start) {
    std::vector<int> stack{start};
    while (!stack.empty()) {
      const int at = stack.back();
      FormulaCell& f = formulas_[size_t(at)];
      if (f.state == kDone) {
        stack.pop_back();
        continue;
      }
      if (f.state == kPending) {
        // First visit: put the pending cells it refers to above it.
        f.state = kWaiting;
        const Shape& p = ShapeOf(f);
        const size_t before = stack.size();
        if (p.root >= 0) {
          walked_.clear();
          for (const Node& n : p.nodes) {
            if (n.type != NodeType::Ref && n.type != NodeType::Area) continue;
            const Sheet* target = RefSheet(f.sheet, n);
            if (!target) continue;
            const Range range = RangeOf(n, f.row - p.row, f.col - p.col);
            // A range another formula has seen computed, or this one has just looked at, needs no
            // second look: a column's MIN in every row of it would otherwise read the column once
            // per row.
            if (n.type == NodeType::Area) {
              const RangeKey key{target, range};
              if (settled_.contains(key) || std::find(walked_.begin(), walked_.end(), key) != walked_.end()) continue;
              walked_.push_back(key);
            }
            ForEachCell(*target, range, [&](int, int, const Cell& c) {
              if (!c.HasFormula()) return;
              const int k = IndexOf(&c);
              if (k < 0) return;
              const int st = formulas_[size_t(k)].state;
              if (st == kPending)
                stack.push_back(k);
              else if (st == kWaiting)
                f.rangesSettle = false;  // circular: it reads #VALUE! there
            });
          }
        }
        if (stack.size() > before) continue;
      }
      // Its references are done (or circular): compute it.
      stack.pop_back();
      Compute(at);
    }
  }

  const Shape& ShapeOf(FormulaCell& f) {
    if (f.shape >= 0) return shapes_[size_t(f.shape)];
    const QString body = Body(f.cell->formula);
    std::vector<Token> toks;
    if (!body.trimmed().isEmpty()) toks = Tokenize(body);
    if (toks.empty() || toks.back().type == Tok::Bad) {
      f.shape = FailedShape();
      return shapes_[size_t(f.shape)];
    }
    const QString key = ShapeKey(body, toks, f.row, f.col);
    const auto known = shapeByKey_.constFind(key);
    if (known != shapeByKey_.cend()) {
      f.shape = known.value();
      return shapes_[size_t(f.shape)];
    }
    Shape p;
    p.row = f.row;
    p.col = f.col;
    if (!ParseTokens(toks, &p.nodes, &p.root, &p.unknownFunction).ok()) p.root = -1;
    f.shape = int(shapes_.size());
    shapes_.push_back(std::move(p));
    shapeByKey_.insert(key, f.shape);
    return shapes_[size_t(f.shape)];
  }

  int FailedShape() {
    if (failedShape_ < 0) {
      failedShape_ = int(shapes_.size());
      shapes_.emplace_back();
    }
    return failedShape_;
  }

  void Compute(int at) {
    FormulaCell& f = formulas_[size_t(at)];
    f.state = kWaiting;
    const Shape& p = ShapeOf(f);
    Cell& cell = *f.cell;
    // Every formula cell of its ranges was computed before it (they stood above it on the
    // stack): their values are final for this pass, and what is read of them may be kept.
    if (recalc_ && f.rangesSettle && p.root >= 0)
      for (const Node& n : p.nodes)
        if (n.type == NodeType::Area)
          if (const Sheet* target = RefSheet(f.sheet, n))
            settled_.insert({target, RangeOf(n, f.row - p.row, f.col - p.col)});
    // A function the evaluator does not know: the result the file gave stands.
    if (!(p.unknownFunction && cell.fileResult)) {
      const int dRow = dRow_, dCol = dCol_;
      dRow_ = f.row - p.row;
      dCol_ = f.col - p.col;
      cell.value = p.root < 0 ? Value::Err(kNameErr) : Final(Eval(f.sheet, p.nodes, p.root));
      dRow_ = dRow;
      dCol_ = dCol;
      cell.fileResult = false;
      ++computed_;
    }
    f.state = kDone;
  }

  Value CellValue(const Sheet& sheet, int row, int col) {
    auto it = sheet.cells_.find(Sheet::Key(row, col));
    if (it == sheet.cells_.end()) return {};
    return CellValue(const_cast<Cell&>(it->second));
  }

  Value CellValue(Cell& cell) {
    if (recalc_ && cell.HasFormula()) {
      const int at = IndexOf(&cell);
      const int st = at < 0 ? int(kDone) : formulas_[size_t(at)].state;
      if (st == kWaiting) return Value::Err(kValueErr);  // circular
      if (st == kPending) Resolve(at);                   // not reached: references are resolved first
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
      case Value::Kind::Empty: *d = 0; return true;
      case Value::Kind::Number:
      case Value::Kind::Boolean: *d = v.number; return true;
      case Value::Kind::Text:
        if (TextToNumber(v.text, d)) return true;
        *err = Value::Err(kValueErr);
        return false;
      case Value::Kind::Error: *err = v; return false;
    }
    return false;
  }

  static QString ToText(const Value& v) {
    switch (v.kind) {
      case Value::Kind::Number: return FormatNumber(v.number, QStringLiteral("General"));
      case Value::Kind::Boolean: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      case Value::Kind::Empty: return {};
      default: return v.text;
    }
  }

  static Value Number(double d) {
    if (!std::isfinite(d)) return Value::Err(kNumErr);
    return Value::Num(d);
  }

  // Walks the arguments of `fn`: every cell of a range argument goes to `inRange`, any other
  // argument's value to `direct`; either returns false (having set *err) to end the walk.
  template <typename InRange, typename Direct>
  bool WalkArguments(const Sheet* sheet, const std::vector<Node>& nodes, const Node& fn, Value* err, InRange inRange,
                     Direct direct) {
    for (int k : fn.kids) {
      if (nodes[size_t(k)].type == NodeType::Missing) continue;
      const Result r = Eval(sheet, nodes, k);
      if (!r.isRef) {
        if (!direct(r.v)) return false;
        continue;
      }
      if (!r.sheet) {
        *err = Value::Err(kRefErr);
        return false;
      }
      bool failed = false;
      ForEachCell(*r.sheet, r.r, [&](int, int, const Cell& c) {
        if (!failed && !inRange(CellValue(const_cast<Cell&>(c)))) failed = true;
      });
      if (failed) return false;
    }
    return true;
  }

  // Every numeric value of the arguments, as SUM/MIN/MAX/AVERAGE see them.
  bool Collect(const Sheet* sheet, const std::vector<Node>& nodes, const Node& fn, std::vector<double>* out, Value* err,
               bool countOnly) {
    return WalkArguments(
        sheet, nodes, fn, err,
        [&](const Value& v) {
          if (v.IsNumber())
            out->push_back(v.number);
          else if (v.IsError() && !countOnly) {
            *err = v;
            return false;
          }
          return true;
        },
        [&](const Value& v) {
          if (v.IsError()) {
            if (countOnly) return true;
            *err = v;
            return false;
          }
          if (v.IsEmpty()) return true;
          double d = 0;
          Value e;
          if (ToNumber(v, &d, &e))
            out->push_back(d);
          else if (!countOnly) {
            *err = e;
            return false;
          }
          return true;
        });
  }

  Value Arg(const Sheet* sheet, const std::vector<Node>& nodes, const Node& fn, size_t i) {
    if (i >= fn.kids.size()) return {};
    return Scalar(Eval(sheet, nodes, fn.kids[i]));
  }

  bool NumArg(const Sheet* sheet, const std::vector<Node>& nodes, const Node& fn, size_t i, double* d, Value* err) {
    const Value v = Arg(sheet, nodes, fn, i);
    return ToNumber(v, d, err);
  }

  // A function call: its entry in the table (Functions()), its number of arguments checked
  // there; an unknown name gives #NAME?, a wrong number of arguments #VALUE!.
  Value Function(const Sheet* sheet, const std::vector<Node>& nodes, const Node& fn) {
    const std::span<const FunctionEntry> table = Functions();
    if (fn.index < 0 || size_t(fn.index) >= table.size()) return Value::Err(kNameErr);
    const FunctionEntry& f = table[size_t(fn.index)];
    const int argc = int(fn.kids.size());
    if (argc < f.minArgs || (f.maxArgs >= 0 && argc > f.maxArgs)) return Value::Err(kValueErr);
    return (this->*f.compute)(sheet, nodes, fn);
  }

  // ---- the functions, each as the table names it (Nodes: the formula's nodes; fn: the call)
  using Nodes = std::vector<Node>;

  Value Sum(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    std::vector<double> xs;
    Value err;
    if (!Collect(sheet, nodes, fn, &xs, &err, false)) return err;
    double s = 0;
    for (double x : xs) s += x;
    return Number(s);
  }
  Value Average(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    std::vector<double> xs;
    Value err;
    if (!Collect(sheet, nodes, fn, &xs, &err, false)) return err;
    if (xs.empty()) return Value::Err(kDiv0);
    double s = 0;
    for (double x : xs) s += x;
    return Number(s / double(xs.size()));
  }
  // A range's extremes, read once per pass where its values are final (a settled range during a
  // recalculation; any range while one formula is evaluated alone), else read again.
  Extremes RangeExtremes(const Sheet& sheet, const Range& r) {
    const RangeKey key{&sheet, r};
    const bool keep = !recalc_ || settled_.contains(key);
    if (keep)
      if (const auto it = extremes_.find(key); it != extremes_.end()) return it->second;
    Extremes e;
    ForEachCell(sheet, r, [&](int, int, const Cell& c) {
      if (e.error.IsError()) return;
      const Value v = CellValue(const_cast<Cell&>(c));
      if (v.IsError()) {
        e.error = v;
      } else if (v.IsNumber()) {
        e.least = e.count ? std::min(e.least, v.number) : v.number;
        e.greatest = e.count ? std::max(e.greatest, v.number) : v.number;
        ++e.count;
      }
    });
    if (keep) extremes_.emplace(key, e);
    return e;
  }

  // MIN and MAX: 0 without a number; the first error of the arguments, in order.
  Value Extreme(const Sheet* sheet, const Nodes& nodes, const Node& fn, bool least) {
    bool any = false;
    double m = 0;
    auto take = [&](double x) {
      m = !any ? x : least ? std::min(m, x) : std::max(m, x);
      any = true;
    };
    for (int k : fn.kids) {
      if (nodes[size_t(k)].type == NodeType::Missing) continue;
      const Result r = Eval(sheet, nodes, k);
      if (r.isRef) {
        if (!r.sheet) return Value::Err(kRefErr);
        const Extremes e = RangeExtremes(*r.sheet, r.r);
        if (e.error.IsError()) return e.error;
        if (e.count) take(least ? e.least : e.greatest);
        continue;
      }
      if (r.v.IsError()) return r.v;
      if (r.v.IsEmpty()) continue;
      double d = 0;
      Value err;
      if (!ToNumber(r.v, &d, &err)) return err;
      take(d);
    }
    return Value::Num(any ? m : 0);
  }
  Value Min(const Sheet* sheet, const Nodes& nodes, const Node& fn) { return Extreme(sheet, nodes, fn, true); }
  Value Max(const Sheet* sheet, const Nodes& nodes, const Node& fn) { return Extreme(sheet, nodes, fn, false); }
  Value Count(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    std::vector<double> xs;
    Value err;
    if (!Collect(sheet, nodes, fn, &xs, &err, true)) return err;
    return Value::Num(double(xs.size()));
  }
  Value CountA(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    double count = 0;
    for (int k : fn.kids) {
      if (nodes[size_t(k)].type == NodeType::Missing) continue;
      const Result r = Eval(sheet, nodes, k);
      if (!r.isRef) {
        ++count;
        continue;
      }
      if (!r.sheet) continue;
      ForEachCell(*r.sheet, r.r, [&](int, int, const Cell& c) {
        if (!CellValue(const_cast<Cell&>(c)).IsEmpty()) ++count;
      });
    }
    return Value::Num(count);
  }

  Value If(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    const Value c = Arg(sheet, nodes, fn, 0);
    bool cond = false;
    switch (c.kind) {
      case Value::Kind::Error: return c;
      case Value::Kind::Empty: cond = false; break;
      case Value::Kind::Number:
      case Value::Kind::Boolean: cond = c.number != 0; break;
      case Value::Kind::Text:
        if (c.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
          cond = true;
        else if (c.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
          cond = false;
        else
          return Value::Err(kValueErr);
        break;
    }
    const size_t branch = cond ? 1 : 2;
    if (branch >= fn.kids.size()) return Value::Bool(false);
    if (nodes[size_t(fn.kids[branch])].type == NodeType::Missing) return Value::Num(0);
    return Arg(sheet, nodes, fn, branch);
  }
  Value IfError(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    const Value v = Arg(sheet, nodes, fn, 0);
    return v.IsError() ? Arg(sheet, nodes, fn, 1) : v;
  }
  // AND and OR over the logical values of their arguments.
  Value Logical(const Sheet* sheet, const Nodes& nodes, const Node& fn, bool isAnd) {
    std::vector<double> xs;
    Value err;
    if (!CollectLogical(sheet, nodes, fn, &xs, &err)) return err;
    if (xs.empty()) return Value::Err(kValueErr);
    bool r = isAnd;
    for (double v : xs) r = isAnd ? (r && v != 0) : (r || v != 0);
    return Value::Bool(r);
  }
  Value And(const Sheet* sheet, const Nodes& nodes, const Node& fn) { return Logical(sheet, nodes, fn, true); }
  Value Or(const Sheet* sheet, const Nodes& nodes, const Node& fn) { return Logical(sheet, nodes, fn, false); }
  Value Not(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    const Value v = Arg(sheet, nodes, fn, 0);
    if (v.IsText()) return Value::Err(kValueErr);
    double x = 0;
    Value err;
    if (!ToNumber(v, &x, &err)) return err;
    return Value::Bool(x == 0);
  }

  // A function of one number: `f` gives its value, or an error for a number outside its domain.
  template <class F>
  Value OfOne(const Sheet* sheet, const Nodes& nodes, const Node& fn, F f) {
    double x = 0;
    Value err;
    if (!NumArg(sheet, nodes, fn, 0, &x, &err)) return err;
    return f(x);
  }
  // A function of two numbers; a missing second one is `second`.
  template <class F>
  Value OfTwo(const Sheet* sheet, const Nodes& nodes, const Node& fn, double second, F f) {
    double x = 0, y = second;
    Value err;
    if (!NumArg(sheet, nodes, fn, 0, &x, &err)) return err;
    if (fn.kids.size() >= 2 && !NumArg(sheet, nodes, fn, 1, &y, &err)) return err;
    return f(x, y);
  }
  Value Round(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfTwo(sheet, nodes, fn, 0, [](double x, double y) {
      return Number(SheetRound(x, int(std::clamp(std::trunc(y), -1000.0, 1000.0))));
    });
  }
  Value Abs(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfOne(sheet, nodes, fn, [](double x) { return Number(std::fabs(x)); });
  }
  Value Sqrt(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfOne(sheet, nodes, fn, [](double x) { return x < 0 ? Value::Err(kNumErr) : Number(std::sqrt(x)); });
  }
  Value Ln(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfOne(sheet, nodes, fn, [](double x) { return x <= 0 ? Value::Err(kNumErr) : Number(std::log(x)); });
  }
  Value Log10(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfOne(sheet, nodes, fn, [](double x) { return x <= 0 ? Value::Err(kNumErr) : Number(std::log10(x)); });
  }
  Value Log(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfTwo(sheet, nodes, fn, 10, [](double x, double y) {
      if (x <= 0 || y <= 0) return Value::Err(kNumErr);
      if (y == 1) return Value::Err(kDiv0);
      return Number(std::log(x) / std::log(y));
    });
  }
  Value Exp(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfOne(sheet, nodes, fn, [](double x) { return Number(std::exp(x)); });
  }
  Value Int(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfOne(sheet, nodes, fn, [](double x) { return Number(std::floor(x)); });
  }
  Value Power(const Sheet* sheet, const Nodes& nodes, const Node& fn) { return OfTwo(sheet, nodes, fn, 0, Pow); }
  Value Mod(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfTwo(sheet, nodes, fn, 0, [](double x, double y) {
      return y == 0 ? Value::Err(kDiv0) : Number(x - y * std::floor(x / y));
    });
  }
  Value Pi(const Sheet*, const Nodes&, const Node&) { return Value::Num(std::numbers::pi); }

  Value Now(const Sheet*, const Nodes&, const Node&) { return Value::Num(DateSerial(QDateTime::currentDateTime())); }
  Value Today(const Sheet*, const Nodes&, const Node&) {
    return Value::Num(std::floor(DateSerial(QDateTime::currentDateTime())));
  }
  Value Date(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    double y = 0, m = 0, d = 0;
    Value err;
    if (!NumArg(sheet, nodes, fn, 0, &y, &err) || !NumArg(sheet, nodes, fn, 1, &m, &err) ||
        !NumArg(sheet, nodes, fn, 2, &d, &err))
      return err;
    y = std::trunc(y);
    if (y >= 0 && y < 1900) y += 1900;  // two-digit and short years count from 1900
    // Months and days beyond their range roll over into the following years and months.
    if (y < 1900 || y > 9999 || std::fabs(m) > 120000 || std::fabs(d) > 3652500) return Value::Err(kNumErr);
    const QDate date = QDate(int(y), 1, 1).addMonths(int(std::trunc(m)) - 1).addDays(qint64(std::trunc(d)) - 1);
    const double serial = DateSerial(date.startOfDay());
    if (!date.isValid() || serial < kMinDateSerial || serial > kMaxDateSerial) return Value::Err(kNumErr);
    return Value::Num(serial);
  }
  // YEAR, MONTH and DAY: `part` of the date a serial number stands for.
  template <class Part>
  Value DatePart(const Sheet* sheet, const Nodes& nodes, const Node& fn, Part part) {
    return OfOne(sheet, nodes, fn, [&](double x) {
      const QDateTime dt = FromDateSerial(x);
      if (!dt.isValid()) return Value::Err(kNumErr);
      return Value::Num(part(dt.date()));
    });
  }
  Value Year(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return DatePart(sheet, nodes, fn, [](const QDate& d) { return d.year(); });
  }
  Value Month(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return DatePart(sheet, nodes, fn, [](const QDate& d) { return d.month(); });
  }
  Value Day(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return DatePart(sheet, nodes, fn, [](const QDate& d) { return d.day(); });
  }

  Value TextFn(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    const Value v = Arg(sheet, nodes, fn, 0), format = Arg(sheet, nodes, fn, 1);
    if (v.IsError()) return v;
    if (format.IsError()) return format;
    double d = 0;
    const QString text = v.IsText() && !TextToNumber(v.text, &d) ? v.text
                         : v.IsBool()                            ? ToText(v)
                                      : FormatNumber(v.IsText() ? d : v.number, ToText(format));
    return Text(text);
  }
  // LEFT and RIGHT: the first or last characters, one without a count.
  Value Side(const Sheet* sheet, const Nodes& nodes, const Node& fn, bool left) {
    const Value v = Arg(sheet, nodes, fn, 0);
    if (v.IsError()) return v;
    double n = 1;
    Value err;
    if (fn.kids.size() == 2 && !NumArg(sheet, nodes, fn, 1, &n, &err)) return err;
    if (n < 0) return Value::Err(kValueErr);
    const QString t = ToText(v);
    const qsizetype count = n >= double(t.size()) ? t.size() : qsizetype(n);
    return Value::Str(left ? t.left(count) : t.right(count));
  }
  Value Left(const Sheet* sheet, const Nodes& nodes, const Node& fn) { return Side(sheet, nodes, fn, true); }
  Value Right(const Sheet* sheet, const Nodes& nodes, const Node& fn) { return Side(sheet, nodes, fn, false); }
  Value Mid(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    const Value v = Arg(sheet, nodes, fn, 0);
    if (v.IsError()) return v;
    double start = 0, n = 0;
    Value err;
    if (!NumArg(sheet, nodes, fn, 1, &start, &err) || !NumArg(sheet, nodes, fn, 2, &n, &err)) return err;
    if (start < 1 || n < 0) return Value::Err(kValueErr);
    const QString t = ToText(v);
    if (start > double(t.size())) return Value::Str({});
    const qsizetype from = qsizetype(start) - 1;
    return Value::Str(t.mid(from, n >= double(t.size()) ? -1 : qsizetype(n)));
  }
  // A function of one argument's text (an error argument is the result): `f` of the value and its text.
  template <class F>
  Value OfText(const Sheet* sheet, const Nodes& nodes, const Node& fn, F f) {
    const Value v = Arg(sheet, nodes, fn, 0);
    if (v.IsError()) return v;
    return f(v, ToText(v));
  }
  Value Len(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfText(sheet, nodes, fn, [](const Value&, const QString& t) { return Value::Num(double(t.size())); });
  }
  Value Upper(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfText(sheet, nodes, fn, [](const Value&, const QString& t) { return Value::Str(t.toUpper()); });
  }
  Value Lower(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfText(sheet, nodes, fn, [](const Value&, const QString& t) { return Value::Str(t.toLower()); });
  }
  Value ValueFn(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfText(sheet, nodes, fn, [](const Value& v, const QString& t) {
      double d = 0;
      if (v.IsNumber()) return v;
      return TextToNumber(t, &d) ? Value::Num(d) : Value::Err(kValueErr);
    });
  }
  // TRIM: no blanks at either end, and single blanks between words.
  Value Trim(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    return OfText(sheet, nodes, fn, [](const Value&, const QString& t) {
      QString out;
      for (const QString& word : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += word;
      }
      return Value::Str(out);
    });
  }
  Value Concatenate(const Sheet* sheet, const Nodes& nodes, const Node& fn) {
    QString out;
    for (size_t i = 0; i < fn.kids.size(); ++i) {
      const Value v = Arg(sheet, nodes, fn, i);
      if (v.IsError()) return v;
      out += ToText(v);
      if (out.size() > kMaxText) return Value::Err(kValueErr);
    }
    return Value::Str(out);
  }

  static Value Text(const QString& t) { return t.size() > kMaxText ? Value::Err(kValueErr) : Value::Str(t); }

  // The logical values of AND and OR: numbers and Booleans; text and blanks in ranges are
  // skipped, text given directly is #VALUE! unless it reads TRUE or FALSE.
  bool CollectLogical(const Sheet* sheet, const std::vector<Node>& nodes, const Node& fn, std::vector<double>* out,
                      Value* err) {
    return WalkArguments(
        sheet, nodes, fn, err,
        [&](const Value& v) {
          if (v.IsError()) {
            *err = v;
            return false;
          }
          if (v.IsNumber() || v.IsBool()) out->push_back(v.number);
          return true;
        },
        [&](const Value& v) {
          if (v.IsError()) {
            *err = v;
            return false;
          }
          if (v.IsText()) {
            if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
              out->push_back(1);
            else if (v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
              out->push_back(0);
            else {
              *err = Value::Err(kValueErr);
              return false;
            }
          } else if (!v.IsEmpty()) {
            out->push_back(v.number);
          }
          return true;
        });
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

  Result Eval(const Sheet* sheet, const std::vector<Node>& nodes, int idx) {
    const Node& n = nodes[size_t(idx)];
    Result res;
    switch (n.type) {
      case NodeType::Number: res.v = Value::Num(n.number); return res;
      case NodeType::String: res.v = Value::Str(n.text); return res;
      case NodeType::Bool: res.v = Value::Bool(n.number != 0); return res;
      case NodeType::Error: res.v = Value::Err(n.text); return res;
      case NodeType::Missing: return res;
      case NodeType::BadName: res.v = Value::Err(kNameErr); return res;
      case NodeType::Ref:
      case NodeType::Area: {
        res.isRef = true;
        res.r = RangeOf(n, dRow_, dCol_);
        res.sheet = RefSheet(sheet, n);
        if (!res.sheet) {
          res.isRef = false;
          res.v = Value::Err(kRefErr);
        }
        return res;
      }
      case NodeType::Bound:
        res.v = bound_ && size_t(n.index) < bound_->size() ? Value::Num((*bound_)[size_t(n.index)]) : Value::Err(kRefErr);
        return res;
      case NodeType::Func: res.v = Function(sheet, nodes, n); return res;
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
        if (n.type == NodeType::Percent)
          for (int i = 0; i < int(n.number) && d != 0 && std::isfinite(d); ++i) d /= 100;
        res.v = Number(n.type == NodeType::Neg ? -d : d);
        return res;
      }
      case NodeType::Binary: break;
    }
    // Left to right over the operands of one precedence level.
    Value acc = Scalar(Eval(sheet, nodes, n.kids[0]));
    for (size_t i = 1; i < n.kids.size(); ++i) {
      const Value b = Scalar(Eval(sheet, nodes, n.kids[i]));
      acc = Apply(n.ops[qsizetype(i - 1)], acc, b);
    }
    res.v = acc;
    return res;
  }

  static Value Apply(const QString& op, const Value& a, const Value& b) {
    if (a.IsError()) return a;
    if (b.IsError()) return b;
    if (op == QLatin1String("&")) {
      const QString left = ToText(a), right = ToText(b);
      if (left.size() + right.size() > kMaxText) return Value::Err(kValueErr);
      return Value::Str(left + right);
    }
    if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">") ||
        op == QLatin1String("<=") || op == QLatin1String(">=")) {
      const int c = Compare(a, b);
      bool r = false;
      if (op == QLatin1String("="))
        r = c == 0;
      else if (op == QLatin1String("<>"))
        r = c != 0;
      else if (op == QLatin1String("<"))
        r = c < 0;
      else if (op == QLatin1String(">"))
        r = c > 0;
      else if (op == QLatin1String("<="))
        r = c <= 0;
      else
        r = c >= 0;
      return Value::Bool(r);
    }
    double x = 0, y = 0;
    Value err;
    if (!ToNumber(a, &x, &err) || !ToNumber(b, &y, &err)) return err;
    switch (op[0].unicode()) {
      case '+': return Number(x + y);
      case '-': return Number(x - y);
      case '*': return Number(x * y);
      case '/': return y == 0 ? Value::Err(kDiv0) : Number(x / y);
      case '^': return Pow(x, y);
      default: return Value::Err(kValueErr);
    }
  }

  const Workbook* wb_;
  bool recalc_;
  std::vector<FormulaCell> formulas_;
  std::unordered_map<const Cell*, int> index_;  // into formulas_
  std::deque<Shape> shapes_;                    // a deque keeps the shapes handed out in place
  QHash<QString, int> shapeByKey_;
  int failedShape_ = -1;
  // The distance of the formula being computed from where its shape was parsed.
  int dRow_ = 0, dCol_ = 0;
  // The values Bound nodes stand for, while EvalBound computes.
  const std::vector<double>* bound_ = nullptr;
  // Ranges whose formula cells are all computed in this pass, and the extremes read of them.
  std::unordered_set<RangeKey, RangeKeyHash> settled_;
  std::vector<RangeKey> walked_;  // the ranges of the formula being looked at
  std::unordered_map<RangeKey, Extremes, RangeKeyHash> extremes_;

 public:
  qint64 cellsRead_ = 0;  // cells read through references
  qint64 computed_ = 0;   // formulas computed
};

std::span<const Evaluator::FunctionEntry> Evaluator::Functions() {
  static const FunctionEntry kTable[] = {
      {"ABS", 1, 1, &Evaluator::Abs},
      {"AND", 1, -1, &Evaluator::And},
      {"AVERAGE", 1, -1, &Evaluator::Average},
      {"CONCATENATE", 1, -1, &Evaluator::Concatenate},
      {"COUNT", 1, -1, &Evaluator::Count},
      {"COUNTA", 1, -1, &Evaluator::CountA},
      {"DATE", 3, 3, &Evaluator::Date},
      {"DAY", 1, 1, &Evaluator::Day},
      {"EXP", 1, 1, &Evaluator::Exp},
      {"IF", 1, 3, &Evaluator::If},
      {"IFERROR", 2, 2, &Evaluator::IfError},
      {"INT", 1, 1, &Evaluator::Int},
      {"LEFT", 1, 2, &Evaluator::Left},
      {"LEN", 1, 1, &Evaluator::Len},
      {"LN", 1, 1, &Evaluator::Ln},
      {"LOG", 1, 2, &Evaluator::Log},
      {"LOG10", 1, 1, &Evaluator::Log10},
      {"LOWER", 1, 1, &Evaluator::Lower},
      {"MAX", 1, -1, &Evaluator::Max},
      {"MID", 3, 3, &Evaluator::Mid},
      {"MIN", 1, -1, &Evaluator::Min},
      {"MOD", 2, 2, &Evaluator::Mod},
      {"MONTH", 1, 1, &Evaluator::Month},
      {"NOT", 1, 1, &Evaluator::Not},
      {"NOW", 0, 0, &Evaluator::Now},
      {"OR", 1, -1, &Evaluator::Or},
      {"PI", 0, 0, &Evaluator::Pi},
      {"POWER", 2, 2, &Evaluator::Power},
      {"RIGHT", 1, 2, &Evaluator::Right},
      {"ROUND", 2, 2, &Evaluator::Round},
      {"SQRT", 1, 1, &Evaluator::Sqrt},
      {"SUM", 1, -1, &Evaluator::Sum},
      {"TEXT", 2, 2, &Evaluator::TextFn},
      {"TODAY", 0, 0, &Evaluator::Today},
      {"TRIM", 1, 1, &Evaluator::Trim},
      {"UPPER", 1, 1, &Evaluator::Upper},
      {"VALUE", 1, 1, &Evaluator::ValueFn},
      {"YEAR", 1, 1, &Evaluator::Year},
  };
  return kTable;
}

namespace {

int FunctionIndex(const QString& upper) {
  const std::span<const Evaluator::FunctionEntry> table = Evaluator::Functions();
  for (size_t i = 0; i < table.size(); ++i)
    if (upper == QLatin1String(table[i].name)) return int(i);
  return -1;
}

}  // namespace

void Workbook::Recalculate() const {
  if (calculating_) return;
  calculating_ = true;
  Evaluator ev(this, true);
  ev.RecalculateAll();
  calculating_ = false;
  dirty_ = false;
  ++cost_.recalculations;
  cost_.formulas = ev.computed_;
  cost_.cellsRead = ev.cellsRead_;
}

qv::Error CheckFormula(const QString& text) {
  std::vector<Node> nodes;
  int root = 0;
  return Parse(text, &nodes, &root);
}

Value EvaluateFormula(const Sheet& sheet, const QString& text) {
  sheet.Book().EnsureCalculated();
  Evaluator ev(&sheet.Book(), false);
  return ev.EvalText(&sheet, text);
}

QString ShiftFormula(const QString& text, int dRow, int dCol) { return FormulaShift(text).By(dRow, dCol); }

FormulaShift::FormulaShift(const QString& text) : text_(text) {
  // The whole text is tokenised, so what precedes the body ("= ") stays as written.
  const std::vector<Token> toks = Tokenize(text);
  if (!toks.empty() && toks.back().type == Tok::Bad) return;  // kept as it stands
  for (const Token& t : toks)
    if (t.type == Tok::Ref) refs_.push_back({t.pos, t.len, t.row, t.col, t.rowAbs, t.colAbs});
}

QString FormulaShift::By(int dRow, int dCol) const {
  if (refs_.empty()) return text_;
  // Written into a buffer and made a text once: a fill down shifts a formula per row.
  QVarLengthArray<char16_t, 256> out;
  const char16_t* text = reinterpret_cast<const char16_t*>(text_.utf16());
  const auto put = [&](const char16_t* from, qsizetype n) { out.append(from, n); };
  int last = 0;
  for (const Ref& t : refs_) {
    const int row = t.rowAbs ? t.row : t.row + dRow;
    const int col = t.colAbs ? t.col : t.col + dCol;
    put(text + last, t.pos - last);
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols) {
      put(reinterpret_cast<const char16_t*>(kRefErr.utf16()), kRefErr.size());
    } else {
      if (t.colAbs) out.append(u'$');
      char letters[4];  // at most three letters: kMaxCols is XFD
      int first = int(sizeof letters);
      for (int c = col; c > 0; c = (c - 1) / 26) letters[--first] = char('A' + (c - 1) % 26);
      for (int i = first; i < int(sizeof letters); ++i) out.append(char16_t(letters[i]));
      if (t.rowAbs) out.append(u'$');
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
      for (const char* d = digits; d != end; ++d) out.append(char16_t(*d));
    }
    last = t.pos + t.len;
  }
  put(text + last, text_.size() - last);
  return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

QString FileFormula(const QString& text) {
  const QString body = Body(text).trimmed();
  // Plain ASCII without a lower-case letter is already as a file holds it; a save meets
  // thousands of such formulas.
  if (std::all_of(body.cbegin(), body.cend(), [](QChar c) { return c.unicode() < 128 && !(c >= u'a' && c <= u'z'); }))
    return body;
  const std::vector<Token> toks = Tokenize(body);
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
  // The decimal digits the spreadsheet works with: 15 significant, "d.dddddddddddddde+XX"
  // (correctly rounded, as every number text here is; made without a QString, since ROUND and
  // every fixed-decimals number shown come here).
  char s[48];
  const char* end = s;
  if (ToCharsMeetsHalf(std::fabs(x), std::chars_format::scientific, 14)) {
    const QByteArray text = QByteArray::number(std::fabs(x), 'e', 14);
    end = std::copy(text.cbegin(), text.cend(), s);
  } else {
    end = std::to_chars(s, s + sizeof s, std::fabs(x), std::chars_format::scientific, 14).ptr;
  }
  const char* e = std::find(static_cast<const char*>(s), end, 'e');
  char mant[24];
  int m = 0;
  mant[m++] = s[0];
  for (const char* p = s + 2; p < e; ++p) mant[m++] = *p;  // 15 digits
  int exp10 = 0;                                            // value = 0.mant * 10^(exp10+1)
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exp10);
  const int keep = exp10 + 1 + digits;  // digits of mant kept
  if (keep >= m) return x;
  if (keep < 0) return 0.0 * x;
  // kept[1 .. keep]; kept[0] takes a carry out of the first digit.
  char kept[32];
  std::memcpy(kept + 1, mant, size_t(keep));
  int first = 1, extraExp = 0;
  if (mant[keep] >= '5') {
    int i = keep;
    while (i >= 1 && kept[i] == '9') kept[i--] = '0';
    if (i >= 1) {
      ++kept[i];
    } else {
      kept[0] = '1';
      first = 0;
      extraExp = 1;
    }
  }
  if (keep + 1 - first == 0) return 0.0 * x;
  char num[64];
  char* p = num;
  *p++ = '0';
  *p++ = '.';
  std::memcpy(p, kept + first, size_t(keep + 1 - first));
  p += keep + 1 - first;
  *p++ = 'e';
  p = std::to_chars(p, num + sizeof num, exp10 + 1 + extraExp).ptr;
  double r = 0;
  std::from_chars(num, p, r);
  return x < 0 ? -r : r;
}

namespace {

// 10^k for 0 <= k, exact up to 10^22.
double PowerOfTen(int k) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return k < int(std::size(kExact)) ? kExact[k] : std::pow(10.0, k);
}

// Bits of a positive finite value below its binary point.
int FractionBits(double v) {
  int e = 0;
  const double m = std::frexp(v, &e);  // v = m * 2^e, 0.5 <= m < 1
  const auto bits = static_cast<quint64>(std::ldexp(m, 53));
  const int significant = 53 - std::countr_zero(bits);
  return std::max(0, significant - e);
}

// A positive value taken to 15 significant digits by scaling (the spreadsheet's own way, which
// now and then lands a binary step away from the decimal rounding). Whole numbers, values above
// 2^41 and those with few bits below the point stay as they are.
double FifteenDigits(double v) {
  if (v > 0x1p41 || v == std::trunc(v) || FractionBits(v) <= 11) return v;
  const int n = 14 - int(std::floor(std::log10(v)));
  const double f = PowerOfTen(std::abs(n));
  double w = n < 0 ? v / f : v * f;
  if (!std::isfinite(w)) return v;
  w = std::round(w);
  w = n < 0 ? w * f : w / f;
  return std::isfinite(w) ? w : v;
}

}  // namespace

double SheetRound(double x, int digits) {
  if (!std::isfinite(x) || x == 0) return x;
  const bool negative = std::signbit(x);
  double v = std::fabs(x);
  if (digits == 0) {
    v = std::round(v);
    return negative ? -v : v;
  }
  if (digits > 0) {
    if (v >= 0x1p52 || v == std::trunc(v)) return x;
    // No more decimals than the binary value holds.
    int e = 0;
    std::frexp(v, &e);
    digits = std::min(digits, 53 - e);
    if (digits <= 0) return x;
  }
  const double factor = PowerOfTen(std::abs(digits));
  v = digits < 0 ? v / factor : v * factor;
  if (!std::isfinite(v)) return x;
  v = std::floor(FifteenDigits(v) + 0.5);
  v = digits < 0 ? v * factor : v / factor;
  if (!std::isfinite(v)) return x;
  return negative ? -v : v;
}

}  // namespace qv::sheet

// ---------------------------------------------------------------- calculation formulas

namespace qv::sheet {

namespace {

const QString kOperandSeparator = QStringLiteral("  ~  ");

qv::Error Refuse(const QString& why) { return qv::Error(qv::kErrInvalidArgument, why); }

bool IsArithmetic(QChar c) {
  return c.isSpace() || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' ||
         c == '^';
}

}  // namespace

// The parsed formula: the evaluator's nodes, each operand a Bound node.
struct OperandFormula::Tree {
  std::vector<Node> nodes;
  int root = -1;
};

qv::Result<OperandFormula> OperandFormula::Parse(const QString& text) {
  OperandFormula f;
  const int n = int(text.size());
  // The first "{" and "}" at or after each character, found in one pass from the end, so an
  // operand is found without searching the rest of the text again.
  std::vector<int> openFrom(size_t(n) + 1, -1), closeFrom(size_t(n) + 1, -1);
  for (int i = n - 1; i >= 0; --i) {
    openFrom[size_t(i)] = text[i] == '{' ? i : openFrom[size_t(i) + 1];
    closeFrom[size_t(i)] = text[i] == '}' ? i : closeFrom[size_t(i) + 1];
  }
  QString run;  // arithmetic text since the last bracket or operand
  auto flush = [&] {
    if (!run.isEmpty()) f.pieces_.append(Piece{run, -1});
    run.clear();
  };
  QString closers;  // the bracket each open one expects
  for (int i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (IsArithmetic(c)) {
      run += c;
      continue;
    }
    if (c == '(') {
      run += '(';
      closers += ')';
      continue;
    }
    if (c == ')' || c == '}') {
      if (closers.isEmpty() || closers.back() != c)
        return Refuse(QStringLiteral("unbalanced brackets at character %1").arg(i + 1));
      closers.chop(1);
      run += ')';
      continue;
    }
    if (c == '{') {
      // An operand runs to the next "}" and holds the separator "~"; any other "{" groups.
      const int close = closeFrom[size_t(i) + 1];
      const int open = openFrom[size_t(i) + 1];
      const QStringView inside = close < 0 ? QStringView() : QStringView(text).mid(i + 1, close - i - 1);
      if (close >= 0 && (open < 0 || open > close) && inside.contains(u'~')) {
        qsizetype sep = inside.indexOf(kOperandSeparator);
        qsizetype sepLen = kOperandSeparator.size();
        if (sep < 0) {
          sep = inside.indexOf(u'~');
          sepLen = 1;
        }
        const Operand o{inside.left(sep).trimmed().toString(), inside.mid(sep + sepLen).trimmed().toString()};
        if (o.indicator.isEmpty() || o.subgroup.isEmpty())
          return Refuse(QStringLiteral("an operand without its indicator or subgroup at character %1").arg(i + 1));
        const auto known = f.index_.constFind(o);
        int index = 0;
        if (known != f.index_.cend()) {
          index = known.value();
        } else {
          index = int(f.operands_.size());
          f.operands_.append(o);
          f.index_.insert(o, index);
        }
        flush();
        f.pieces_.append(Piece{QString(), index});
        i = close;
        continue;
      }
      run += '(';
      closers += '}';
      continue;
    }
    return Refuse(QStringLiteral("\"%1\" at character %2 is not part of a formula").arg(c).arg(i + 1));
  }
  if (!closers.isEmpty()) return Refuse(QStringLiteral("unbalanced brackets: %1 not closed").arg(closers.size()));
  flush();
  // The grammar is the sheet's: the arithmetic pieces' tokens, each operand a token of its own
  // between them (as a reference stands alone between blanks in the sheet formula).
  std::vector<Token> toks;
  bool bad = false;
  for (const Piece& p : std::as_const(f.pieces_)) {
    if (p.operand >= 0) {
      Token t;
      t.type = Tok::Operand;
      t.operand = p.operand;
      toks.push_back(std::move(t));
      continue;
    }
    std::vector<Token> part = Tokenize(p.text);
    bad = !part.empty() && part.back().type == Tok::Bad;
    if (!bad) part.pop_back();  // its End
    toks.insert(toks.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    if (bad) break;
  }
  if (!bad) {
    if (toks.empty()) return Refuse(QStringLiteral("empty formula"));
    Token end;
    end.type = Tok::End;
    toks.push_back(std::move(end));
  }
  auto tree = std::make_shared<Tree>();
  const qv::Error parsed = ParseTokens(toks, &tree->nodes, &tree->root, nullptr);
  if (!parsed.ok()) return parsed;
  f.tree_ = std::move(tree);
  return f;
}

int OperandFormula::IndexOf(const QString& indicator, const QString& subgroup) const {
  return index_.value(Operand{indicator.trimmed(), subgroup.trimmed()}, -1);
}

QString OperandFormula::SheetFormula(const QStringList& refs) const {
  QString out;
  // Blanks around each ref keep it a token of its own: "2{A  ~  x}" is refused, never read as "2C12".
  for (const Piece& p : pieces_)
    out += p.operand < 0 ? p.text : QStringLiteral(" ") + refs.value(p.operand) + QStringLiteral(" ");
  return out.simplified();
}

qv::Error OperandFormula::Evaluate(const std::vector<double>& values, double* out) const {
  if (values.size() != size_t(operands_.size())) return Refuse(QStringLiteral("one value per operand"));
  for (double v : values)
    if (!std::isfinite(v)) return qv::Error(qv::kErrOverflow, QStringLiteral("an operand is not a finite number"));
  if (!tree_) return Refuse(QStringLiteral("the formula gives %1").arg(kNameErr));
  Evaluator ev(nullptr, false);
  const Value v = ev.EvalBound(tree_->nodes, tree_->root, values);
  if (v.IsError()) {
    if (v.text == kDiv0) return Refuse(QStringLiteral("division by zero"));
    if (v.text == kNumErr) return qv::Error(qv::kErrOverflow, QStringLiteral("the result is not a finite number"));
    return Refuse(QStringLiteral("the formula gives %1").arg(v.text));
  }
  if (!v.IsNumber()) return Refuse(QStringLiteral("the formula gives no number"));
  if (!std::isfinite(v.number)) return qv::Error(qv::kErrOverflow, QStringLiteral("the result is not a finite number"));
  *out = v.number;
  return {};
}

}  // namespace qv::sheet
